// DBInterfaceThread: the request path. The queue loop, the control packets, one request
// and its answer, running one query with its reconnection and retry, the answer document
// and the output parameters.
#include <charconv>
#include <chrono>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "DBInterfaceListType.h"
#include "DBInterfaceThread.h"
#include "DBInterfaceType.h"
#include "DataEventPacket.h"
#include "DataPacketManager.h"
#include "DataProcessorMethodListType.h"
#include "DataProcessorMethodType.h"
#include "DataRequestPacket.h"
#include "DataResultProcessorBase.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"
#include "XMLRequestPacket.h"

namespace
{

// The failure document's frame; the error and retry texts are set as element text, so a
// driver text holding markup characters keeps the document well-formed.
const char kFailureFrame[] = "<DBRequestResponse><DBResponse>Query Failed</DBResponse><DBError/><RetryRequest/>"
                             "</DBRequestResponse>";
const char kNotInitialized[] = "DBManager Not Initialized";

// A packet's id against a known id, whose length is known where it is compiled: ids that
// differ in length, as most do, differ at once.
constexpr bool IsId(std::string_view svId, std::string_view svKnown)
{
    return svId == svKnown;
}

// The packet as a T when it is one; a packet of exactly that class, as a request mostly
// is, is told by its type alone, without a search of its class tree.
template <class T>
T* PacketAs(EventPacket* pEvt)
{
    if (pEvt != nullptr && typeid(*pEvt) == typeid(T))
        return static_cast<T*>(pEvt);
    return dynamic_cast<T*>(pEvt);
}

bool IsLoaded(XMLDataWrapper* pDoc)
{
    return pDoc != nullptr && pDoc->Loaded();
}

void AddOwnedDocument(ParameterList* pList, XMLDataWrapper* pDoc)
{
    if (pDoc != nullptr)
        pList->Add(pDoc, "", true);
}

// The variable holds the value while this lives, and its earlier one again afterwards.
template <class T>
class ValueScope
{
public:
    ValueScope(T& rValue, T value) : m_rValue(rValue), m_was(rValue) { m_rValue = value; }
    ~ValueScope() { m_rValue = m_was; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

private:
    T& m_rValue;
    const T m_was;
};

// One of the thread's kept lists while this lives, or a list of its own when the kept one
// is in use; the list is cleared at the end, and a kept one that grew long is let go of, so
// that one large answer does not hold its room for good.
class RequestList
{
public:
    RequestList(ParameterList& rKept, bool& bKeptInUse) : m_pInUse(bKeptInUse ? nullptr : &bKeptInUse)
    {
        if (m_pInUse == nullptr)
        {
            m_pOwn = std::make_unique<ParameterList>();
            m_pList = m_pOwn.get();
            return;
        }
        m_pList = &rKept;
        *m_pInUse = true;
    }
    ~RequestList()
    {
        if (m_pInUse == nullptr)
            return;
        if (m_pList->size() > kKeptEntries)
            *m_pList = ParameterList();
        else
            m_pList->Clear();
        *m_pInUse = false;
    }
    RequestList(const RequestList&) = delete;
    RequestList& operator=(const RequestList&) = delete;

    ParameterList* get() { return m_pList; }

private:
    static constexpr unsigned int kKeptEntries = 8;
    bool* m_pInUse;
    // Made only when the kept list is in use: most requests never need it.
    std::unique_ptr<ParameterList> m_pOwn;
    ParameterList* m_pList;
};

// The packet carries no document while this lives, and its own one again afterwards.
class DocumentSetAside
{
public:
    explicit DocumentSetAside(XMLRequestPacket* pPacket) : m_pPacket(pPacket), m_pDoc(pPacket->GetContainedDataPtr())
    {
        m_pPacket->SetContainedDataPtr(nullptr, false);
    }
    ~DocumentSetAside() { m_pPacket->SetContainedDataPtr(m_pDoc, false); }
    DocumentSetAside(const DocumentSetAside&) = delete;
    DocumentSetAside& operator=(const DocumentSetAside&) = delete;

private:
    XMLRequestPacket* m_pPacket;
    XMLDataWrapper* m_pDoc;
};

} // namespace

void DBInterfaceThread::Initialize()
{
    try
    {
        m_bMethodLookedUp = false;
        m_dbConfig.InitializeConfig(GetInitializeString().c_str(), nullptr);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in DBInterfaceThread::Initialize");
    }
}

void DBInterfaceThread::ThreadQueueImpl()
{
    InitializeDBConnection(false);
    for (;;)
    {
        m_requestLook.LookForTheNext(m_Eventque);
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        m_requestLook.Taken();
        // Read before the answer changes it, while the packet is held.
        const zelkString& strId = pEvent->GetPacketIDRef();
        if (IsId(strId, EventPacket::SHUTDOWN_PACKET_ID))
        {
            m_bShutdownInProgress = true;
            delete pEvent;
            break;
        }
        if (IsId(strId, REFRESH_CONTAINERS_EVENT))
            RefreshContainers();
        else if (Serve(pEvent, strId, true))
            continue;
        delete pEvent;
    }
    // Requests queued behind the shut-down still run (a write still reaches the database);
    // their answers are not posted.
    while (EventPacket* pEvent = m_Eventque.dequeue(false))
    {
        if (!Serve(pEvent, pEvent->GetPacketIDRef(), true))
            delete pEvent;
    }
}

void DBInterfaceThread::HandleEvent(EventPacket* evt)
{
    Serve(evt, evt->GetPacketID(), false);
}

bool DBInterfaceThread::Serve(EventPacket* evt, const zelkString& strId, bool bMayAnswerInPlace)
{
    const zelkString strSource = evt->GetSourceName();
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "DBInterfaceThread Received Event: %s, %s", strId.c_str(),
                   strSource.c_str());
    EventPacket* pAnswer = nullptr;
    if (IsId(strId, DataRequestPacket::DATA_REQUEST_PACKET))
    {
        if (DataRequestPacket* pRequest = PacketAs<DataRequestPacket>(evt))
            pAnswer = AnswerDBRequest(pRequest, bMayAnswerInPlace);
    }
    else if (IsId(strId, XMLRequestPacket::XML_REQUEST_PACKET))
    {
        if (XMLRequestPacket* pRequest = PacketAs<XMLRequestPacket>(evt))
            pAnswer = ProcessDBRequest(pRequest);
    }
    else
        pAnswer = AnswerControlPacket(evt);
    if (pAnswer == nullptr)
        return false;
    PostAnswer(strSource.c_str(), pAnswer);
    return pAnswer == evt;
}

EventPacket* DBInterfaceThread::AnswerControlPacket(EventPacket* pEvt)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    const zelkString& strId = pEvt->GetPacketIDRef();
    const zelkString strName = GetUniqueName();
    if (IsId(strId, EventPacket::THREAD_NOTIFY_PACKET_ID))
        return pFactory->GetNewSimpleEventPacket(EventPacket::THREAD_NOTIFY_PACKET_ID, strName.c_str(), strName.c_str());
    if (IsId(strId, EventPacket::INTERFACE_READY_PACKET_ID))
        return pFactory->GetNewSimpleEventPacket(EventPacket::INTERFACE_READY_PACKET_ID, strName.c_str());
    if (IsId(strId, DB_INTERFACE_CLOSE_CONNECTIONS))
    {
        if (!m_bDBConnectionsActive)
            return nullptr;
        ReleaseDBConnections();
        return pFactory->GetNewEventPacket(DB_INTERFACE_CONNECTIONS_CLOSED, strName.c_str());
    }
    if (IsId(strId, DB_INTERFACE_OPEN_CONNECTIONS))
    {
        if (m_bDBConnectionsActive || ReOpenDBConnections())
            return pFactory->GetNewEventPacket(DB_INTERFACE_CONNECTIONS_OPENED, strName.c_str());
        SendFailedConnectionMsg(pEvt->GetSourceName().c_str());
    }
    return nullptr;
}

void DBInterfaceThread::PostAnswer(const char* szTarget, EventPacket* pAnswer)
{
    if (m_bShutdownInProgress)
    {
        delete pAnswer;
        return;
    }
    PostProxyMessage(szTarget, pAnswer);
}

DataRequestPacket* DBInterfaceThread::ProcessDBRequest(DataRequestPacket* pData)
{
    return AnswerDBRequest(pData, false);
}

DataRequestPacket* DBInterfaceThread::AnswerDBRequest(DataRequestPacket* pData, bool bInPlace)
{
    DataRequestPacket* pAnswer = nullptr;
    try
    {
        const zelkString& strSource = pData->GetSourceNameRef();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Process Data Request, Source = %s", strSource.c_str());
        const zelkString& strType = pData->GetRequestTypeRef();
        // The request's properties go to the query's result processor alone: without one
        // nothing reads their copy.
        ParameterList extra;
        const bool bResultProcessor = FindResultMethod(strType) != nullptr;
        if (bResultProcessor)
            pData->GetCustomProperties(extra);
        const bool bAnswerInPlace = bInPlace && typeid(*pData) == typeid(DataRequestPacket);
        // Answered in place by this class itself, the request takes the query's values as
        // its properties straight from the query (no list of them copied and let go), as
        // AddParametersToEvent would add them from the list: a class made from this one
        // may add them its own way, and gets the list, and so does a query with a result
        // processor (whose queries of its own run while this request is answered). A
        // request whose query did not run is let go with what it was given.
        const bool bEchoInPlace = bAnswerInPlace && !bResultProcessor && typeid(*this) == typeid(DBInterfaceThread);
        RequestList outputs(m_requestValues, m_bRequestValuesInUse);
        XMLDataWrapper* pResult = nullptr;
        bool bRan = false;
        {
            const ValueScope<DataEventPacket*> input(m_pRequestData, pData);
            const ValueScope<EventPacket*> echo(m_pEchoTo, bEchoInPlace ? pData : nullptr);
            bRan = ExecuteDBQuery(pData->GetRequestIDRef(), strType, pData->GetRequestParametersPtr(), &extra, nullptr,
                                  pResult, bEchoInPlace ? nullptr : outputs.get(), strSource.c_str());
        }
        if (!bRan)
            return nullptr;
        std::unique_ptr<XMLDataWrapper> result(pResult);
        if (bAnswerInPlace)
        {
            // What a clone would not carry over goes; the data object stays, as the clone
            // would take it over.
            pAnswer = pData;
            pAnswer->SetRefPtr(nullptr);
            if (pAnswer->GetLastErrorNum() != 0 || !pAnswer->GetLastError().empty())
                pAnswer->SetLastError(0, "%s", "");
        }
        else
        {
            // The request is deleted once handled: its data object moves to the answer
            // instead of a copy whose document the result would replace at once. Without an
            // answer the request gets it back.
            TypedDataContainer* pCarried = pData->TakeContainedData();
            try
            {
                pAnswer = dynamic_cast<DataRequestPacket*>(pData->ClonePacket());
            }
            catch (...)
            {
                pData->AdoptContainedData(pCarried);
                throw;
            }
            if (pAnswer == nullptr)
            {
                pData->AdoptContainedData(pCarried);
                return nullptr;
            }
            pAnswer->AdoptContainedData(pCarried);
        }
        pAnswer->SetPacketID(DataRequestPacket::DATA_RESPONSE_PACKET);
        // Without a data object the answer has nowhere to carry the document.
        if (result != nullptr)
            pAnswer->SetContainedDocument(result.release());
        AddParametersToEvent(pAnswer, outputs.get());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in ProcessDBRequest");
    }
    return pAnswer;
}

XMLDataWrapper* DBInterfaceThread::InputDocument(XMLDataWrapper* pInput)
{
    if (pInput != nullptr || m_pRequestData == nullptr)
        return pInput;
    return m_pRequestData->GetContainedDataPtr();
}

XMLRequestPacket* DBInterfaceThread::ProcessDBRequest(XMLRequestPacket* pData)
{
    XMLRequestPacket* pAnswer = nullptr;
    try
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Process XML  Data Request, Source = %s",
                       pData->GetSourceName().c_str());
        ParameterList extra;
        pData->GetCustomProperties(extra);
        RequestList outputs(m_requestValues, m_bRequestValuesInUse);
        XMLDataWrapper* pResult = nullptr;
        if (!ExecuteDBQuery(pData->GetRequestID(), pData->GetRequestType(), pData->GetRequestParametersPtr(), &extra,
                            pData->GetContainedDataPtr(), pResult, outputs.get(), pData->GetSourceName().c_str()))
            return nullptr;
        std::unique_ptr<XMLDataWrapper> result(pResult);
        {
            // The answer carries the result, not a copy of the input that it would delete at once.
            const DocumentSetAside aside(pData);
            pAnswer = dynamic_cast<XMLRequestPacket*>(pData->ClonePacket());
        }
        if (pAnswer == nullptr)
            return nullptr;
        pAnswer->SetPacketID(XMLRequestPacket::XML_RESPONSE_PACKET);
        pAnswer->SetContainedDataPtr(result.release(), true);
        AddParametersToEvent(pAnswer, outputs.get());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in ProcessDBRequest");
    }
    return pAnswer;
}

bool DBInterfaceThread::ExecuteDBQuery(const zelkString& sRequestID, const zelkString& sRequestType,
                                       ParameterList* pParmsList, ParameterList* pExtraList, XMLDataWrapper* pInput,
                                       XMLDataWrapper*& pResult, ParameterList* pParameters, const char* szSource)
{
    pResult = nullptr;
    bool bResult = true;
    try
    {
        RequestList retrieved(m_requestRows, m_bRequestRowsInUse);
        ParameterList* pRetrieved = retrieved.get();
        bool bRan = false;
        // Looked up once for the request: it decides how the rows are read and who builds
        // the answer from them.
        const ValueScope<DataProcessorMethodType*> method(m_pResultMethod, FindResultMethod(sRequestType));
        const ValueScope<const zelkString*> methodOf(m_pResultMethodOf, &sRequestType);
        {
            // Only a processor method reads the rows after the first.
            const ValueScope<bool> firstRowOnly(m_bFirstRowOnly, m_pResultMethod == nullptr);
            bRan = InternalExecuteQuery(sRequestID, sRequestType, pParmsList, pInput, pRetrieved, pParameters, szSource);
        }
        if (bRan)
            pResult = BuildResultXML(sRequestType, pRetrieved, pExtraList);
        else
            bResult = false;
        if (!m_bStandaloneOperation && pResult != nullptr)
        {
            CaptureSupport* pCapture = GetCaptureSupport();
            if (pCapture != nullptr)
                pCapture->DebugCaptureXMLContent(pResult, 0, __FILE__, __LINE__,
                                                 "DB request - %s - generated response: RequestID = %s:  ",
                                                 sRequestType.c_str(), sRequestID.c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in ExecuteDBQuery");
    }
    return bResult;
}

void DBInterfaceThread::AddFailureDocument(ParameterList* pList, const zelkString& sError, const char* szRetry)
{
    XMLDataWrapper* pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(kFailureFrame, false);
    if (pDoc == nullptr)
        return;
    pDoc->SetDataStr("DBError", sError.c_str(), TRUE);
    pDoc->SetDataStr("RetryRequest", szRetry, TRUE);
    AddOwnedDocument(pList, pDoc);
}

bool DBInterfaceThread::Reconnect(const char* szSource)
{
    ReleaseDBConnections();
    if (ReOpenDBConnections())
        return true;
    SendFailedConnectionMsg(szSource);
    return false;
}

bool DBInterfaceThread::OfflineResult(DataPacketManager* pManager, XMLDataWrapper* pInput, ParameterList* pList,
                                      const zelkString& sRequestType, const zelkString& sRequestID)
{
    if (pManager == nullptr || !pManager->SupportOfflineDB() || pManager->GetInputQuery())
        return false;
    if (IsLoaded(pInput))
        AddOwnedDocument(pList, pInput->Clone());
    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                   "DB request - %s - No Record Retrieved due to invalid connection: RequestID = %s.",
                   sRequestType.c_str(), sRequestID.c_str());
    return true;
}

bool DBInterfaceThread::BindRequestValues(DataPacketManager* pManager, ParameterList* pList, zelkString* pLog)
{
    if (pList == nullptr)
        return true;
    // Each name is taken as it stands before its value is bound, and the entries are not
    // copied: the list of values is built once the query ran.
    for (int nEntry = 0; nEntry < pManager->GetParameterCount(); ++nEntry)
    {
        const zelkString& sName = pManager->GetParameterName(nEntry);
        ParameterList::ParameterDataType* pValue = pList->ItemDataByName(sName.c_str());
        if (pValue == nullptr)
            continue;
        zelkString sPart;
        bool bBound = true;
        if (pValue->dcType == ParameterList::dcString)
        {
            bBound = pManager->SetStringParameter(sName.c_str(), pValue->strValue.c_str());
            if (pLog != nullptr)
                sPart.Format(" %s=%s", sName.c_str(), pValue->strValue.c_str());
        }
        else if (pValue->dcType == ParameterList::dcInt)
        {
            bBound = pManager->ResetParameter(pValue);
            if (pLog != nullptr)
                sPart.Format(" %s=%d", sName.c_str(), pValue->iValue);
        }
        if (pLog != nullptr)
            *pLog += sPart;
        if (!bBound)
            return false;
    }
    return true;
}

bool DBInterfaceThread::InternalExecuteQuery(const zelkString& sRequestID, const zelkString& sRequestType,
                                             ParameterList* pList, XMLDataWrapper* pInput,
                                             ParameterList*& pRetrievedDataList, ParameterList* pParameters,
                                             const char* szSource)
{
    bool bResult = true;
    // The request to take the values as its properties is this query's alone.
    EventPacket* const pEchoTo = pParameters == nullptr ? m_pEchoTo : nullptr;
    const ValueScope<EventPacket*> echoTaken(m_pEchoTo, nullptr);
    try
    {
        DataPacketManager* pManager = GetActiveDPM(sRequestType);
        if (pManager == nullptr)
        {
            // No manager even after a rebuild (or a name no entry configures): reconnecting
            // cannot help, the requester learns that the query is not available.
            AddFailureDocument(pRetrievedDataList, kNotInitialized, "true");
            return true;
        }
        if (!pManager->Valid())
        {
            if (!Reconnect(szSource))
                return OfflineResult(pManager, InputDocument(pInput), pRetrievedDataList, sRequestType, sRequestID);
            if (!pManager->Valid())
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "DataManager For Request Type %s Not loaded: %s !!!",
                               sRequestType.c_str(), pManager->GetLastError().c_str());
                AddFailureDocument(pRetrievedDataList, kNotInitialized, "true");
                return true;
            }
        }

        const char* szRetry = "false";
        bool bRetry = true;
        bool bExecuted = false;
        // The line of the bound values is built only where debug capture takes it.
        CaptureSupport* pLogCapture = GetCaptureSupport();
        const bool bLogBinding = pLogCapture != nullptr && pLogCapture->TakesLevel(CaptureLevelType::CAPTURE_LEVEL_DEBUG);
        zelkString strLog;
        for (int nAttempt = 0; bRetry && nAttempt < 2; ++nAttempt)
        {
            if (bLogBinding)
                strLog.Format("DBInterfaceThread Execute Query %s: ", sRequestType.c_str());
            if (!BindRequestValues(pManager, pList, bLogBinding ? &strLog : nullptr))
            {
                // Fails as a failed run does, with the refusal as the error.
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "DB request - %s - value refused, query not run: %s",
                               sRequestType.c_str(), pManager->GetLastError().c_str());
                bExecuted = false;
                break;
            }
            if (!pManager->GetInputQuery())
                THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Executing Output only query.");
            else if (pManager->GetXMLParmBound())
            {
                bResult = false;
                pInput = InputDocument(pInput);
                if (IsLoaded(pInput))
                {
                    CaptureSupport* pCapture = GetCaptureSupport();
                    if (pCapture != nullptr)
                        pCapture->DebugCaptureXMLContent(pInput, 0, __FILE__, __LINE__, "Input XML Bound: ");
                    // A document that does not fit the buffer is not written at all: running
                    // the query would store an empty value in its place.
                    if (!pManager->SetOutputXMLDATA(pInput))
                    {
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "DB request - %s - Input XML not bound: %s",
                                       sRequestType.c_str(), pManager->GetLastError().c_str());
                        return false;
                    }
                }
                else
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL,
                                   "DB request - %s - Input Query Specified, but no data provided: RequestID = %s.  "
                                   "May actually be a not found scenario.",
                                   sRequestType.c_str(), sRequestID.c_str());
            }
            else
            {
                bResult = false;
                THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Executing Input query with no bound XML Parameter");
            }

            bExecuted = pManager->ExecuteQuery(bRetry);
            if (bRetry || !bExecuted)
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "ExecuteQuery():: GetLastError = '%s'",
                               pManager->GetLastError().c_str());
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "InternalExecuteQuery::ExecuteQuery Set bRetry to true");
            }
            if (pManager->DatabaseDamaged())
                m_DatabaseDamaged = true;
            if (bRetry)
            {
                if (!Reconnect(szSource))
                    return OfflineResult(pManager, InputDocument(pInput), pRetrievedDataList, sRequestType,
                                         sRequestID);
                szRetry = "true";
            }
        }
        if (bLogBinding)
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "%s", strLog.c_str());

        if (bExecuted)
        {
            // The parameters tell the caller that the query ran, also for a write, which
            // answers nothing else.
            // Copied straight into the caller's list: the manager's own list of them would
            // be one more copy of each, made only to be copied again.
            if (pParameters != nullptr)
            {
                const unsigned int nFirst = pParameters->size();
                pManager->AppendQueryValues(*pParameters);
                for (unsigned int i = nFirst; i < pParameters->size(); ++i)
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Adding parameter to output: %s",
                                   pParameters->ItemData(i)->ElementName.c_str());
            }
            else if (pEchoTo != nullptr)
            {
                // The request answered in place (AnswerDBRequest): its properties once
                // the query ran, in the query's order.
                for (int i = 0; i < pManager->GetParameterCount(); ++i)
                {
                    const ParameterList::ParameterDataType* pEntry = pManager->QueryValue(i);
                    if (pEntry == nullptr)
                        continue;
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Adding parameter to output: %s",
                                   pEntry->ElementName.c_str());
                    AddParameterToEvent(pEchoTo, *pEntry);
                }
            }
            if (pManager->GetInputQuery())
                return false;
            const bool bFirstRowOnly = m_bFirstRowOnly;
            for (bool bMore = true; bMore;)
            {
                XMLDataWrapper* pRow = nullptr;
                // Only a processor method reads the rows after the first: the others are let
                // go unfetched, the result closed after the first row (not even the second
                // is fetched).
                if (bFirstRowOnly)
                {
                    if (!pManager->GetOnlyXMLDATA(pRow, false))
                        ReportRowsNotClosed(pManager);
                    bMore = false;
                }
                else
                    bMore = pManager->GetNextXMLDATA(pRow, false);
                if (pRow == nullptr)
                    break;
                if (!pRow->Loaded())
                {
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Bad XML returned from query, query aborted: !!!");
                    delete pRow;
                    break;
                }
                AddOwnedDocument(pRetrievedDataList, pRow);
            }
            if (pRetrievedDataList->size() == 0)
            {
                pInput = InputDocument(pInput);
                if (IsLoaded(pInput))
                    AddOwnedDocument(pRetrievedDataList, pInput->Clone());
                if (!pManager->GetDataQuery())
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                                   "DB request - %s - No Record Found or generated response with Bad XML: RequestID = "
                                   "%s.",
                                   sRequestType.c_str(), sRequestID.c_str());
            }
            return true;
        }

        const zelkString sError = pManager->GetLastError();
        if (m_bStandaloneOperation)
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "DataManager For Request Type %s Returned False for ExecuteQuery: %s !!!",
                           sRequestType.c_str(), sError.c_str());
        else
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "DataManager For Request Type %s Returned False for ExecuteQuery: %s !!!",
                           sRequestType.c_str(), sError.c_str());
        if (pManager->GetInputQuery())
            return false;
        // A failure answers with the failure document also when the request carried an
        // input document: a copy of the input would read as success.
        if (IsErrorFoundInOptionList(sError, "DBDisconnectSQLStateList"))
            szRetry = "true";
        if (IsErrorFoundInOptionList(sError, "DBDamagedSQLStateList"))
            m_DatabaseDamaged = true;
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "SQL Error Parsed: %s, sRetry = %s, DB Damaged = %s",
                       sError.c_str(), szRetry, m_DatabaseDamaged ? "true" : "false");
        AddFailureDocument(pRetrievedDataList, sError, szRetry);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in InternalExecuteDBQuery");
    }
    return bResult;
}

XMLDataWrapper* DBInterfaceThread::BuildResultXML(const zelkString& sRequestType, ParameterList* pDataList,
                                                  ParameterList* pExtraList)
{
    try
    {
        const bool bKnown = m_pResultMethodOf != nullptr && *m_pResultMethodOf == sRequestType;
        if (DataProcessorMethodType* pMethod = bKnown ? m_pResultMethod : FindResultMethod(sRequestType))
        {
            XMLDataWrapper* pDoc = CallProcessorFunc(pMethod->GetClassName(), pMethod->GetMethod(), pDataList, pExtraList);
            if (pDoc != nullptr)
                return pDoc;
        }
        ParameterList::ParameterDataType* pFirst = pDataList != nullptr ? pDataList->ItemData(0) : nullptr;
        if (pFirst != nullptr && pFirst->dcType == ParameterList::dcXMLDataPtr && IsLoaded(pFirst->pXMLData))
        {
            if (!pFirst->RequiresDelete)
                return pFirst->pXMLData->Clone();
            // The list is this request's own and is cleared once the answer is built: its
            // document goes to the answer itself instead of a copy of it.
            pFirst->RequiresDelete = false;
            return pFirst->pXMLData;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in BuildResultXML");
    }
    return nullptr;
}

DataProcessorMethodType* DBInterfaceThread::FindResultMethod(const zelkString& sRequestType)
{
    if (m_bMethodLookedUp && m_strMethodLookedUp == sRequestType)
        return m_pMethodLookedUp;
    DBInterfaceListType* pInterfaces = m_dbConfig.GetDBInterfaceList();
    DBInterfaceType* pEntry = pInterfaces != nullptr ? pInterfaces->GetDBInterface(sRequestType) : nullptr;
    DataProcessorMethodListType* pMethods = m_dbConfig.GetDataProcessorMethodList();
    DataProcessorMethodType* pMethod = nullptr;
    if (pEntry != nullptr && !pEntry->GetDataResultProcessor().empty() && pMethods != nullptr)
        pMethod = pMethods->GetDataProcessorMethod(pEntry->GetDataResultProcessor());
    m_bMethodLookedUp = false;
    m_strMethodLookedUp = sRequestType;
    m_pMethodLookedUp = pMethod;
    m_bMethodLookedUp = true;
    return pMethod;
}

void DBInterfaceThread::ReportRowsNotClosed(DataPacketManager* pManager)
{
    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "The result of %s did not close after its first row",
                   pManager->GetConfigName().c_str());
}

XMLDataWrapper* DBInterfaceThread::CallProcessorFunc(const zelkString& sClass, const zelkString& sFunc,
                                                     ParameterList* pDataList, ParameterList* pExtraList)
{
    try
    {
        DataResultProcessorBase* pProcessor = nullptr;
        m_DataProcessors.getValue(sClass, pProcessor);
        if (pProcessor != nullptr && pProcessor->MethodExists(sFunc.c_str()))
        {
            XMLDataWrapper* pResult = nullptr;
            if (!pProcessor->InvokeMethod(sFunc.c_str(), pDataList, pExtraList, pResult))
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Data Result processor Method returned false - %s::%s",
                               sClass.c_str(), sFunc.c_str());
            return pResult;
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Method not found in Data Result processor - %s::%s",
                       sClass.c_str(), sFunc.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Error in Invoke: %s::%s", sClass.c_str(), sFunc.c_str());
    }
    return nullptr;
}

void DBInterfaceThread::AddParametersToEvent(EventPacket* pResp, ParameterList* pOutputParameters)
{
    if (pResp == nullptr || pOutputParameters == nullptr)
        return;
    for (unsigned int i = 0; i < pOutputParameters->size(); ++i)
        AddParameterToEvent(pResp, *pOutputParameters->ItemData(i));
}

void DBInterfaceThread::AddParameterToEvent(EventPacket* pResp, const ParameterList::ParameterDataType& entry)
{
    const char* szName = entry.ElementName.c_str();
    switch (entry.dcType)
    {
    case ParameterList::dcLong:
    {
        // The "%d" text, without a string made for it.
        char szText[16];
        const std::to_chars_result written = std::to_chars(szText, szText + sizeof(szText) - 1,
                                                           static_cast<int>(entry.lValue));
        *written.ptr = '\0';
        pResp->AddCustomProperty(szName, szText);
        break;
    }
    case ParameterList::dcBool:
        pResp->AddCustomProperty(szName, entry.bValue ? "true" : "false");
        break;
    case ParameterList::dcFixedChar:
        pResp->AddCustomProperty(szName, entry.tcValue != nullptr ? entry.tcValue : "");
        break;
    case ParameterList::dcXMLDataPtr:
        break;
    default:
        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Non-supported data query parameter encountered: %s", szName);
        break;
    }
}

// The event-packet, logging, systems-management, database-request, capture, process and
// file functions of the utility worker.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "CaptureSupport.h"
#include "DataRequestPacket.h"
#include "FrameworkLoader.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"
#include "XMLRequestPacket.h"

namespace
{

const char kEventsSourceFile[] = "UtilityWorkerEvents.cpp";

// The packet's XML document when it has a loaded one, else null; owned by the packet.
XMLDataWrapper* LoadedDocument(EventPacket* pPacket)
{
    XMLDataWrapper* pXML = pPacket != nullptr ? pPacket->GetContainedDataPtr() : nullptr;
    return pXML != nullptr && pXML->Loaded() ? pXML : nullptr;
}

// Writes the whole text with one appending write, so that lines of writers in other
// threads or processes never interleave with it; false when the file cannot be opened or
// written.
bool AppendWhole(const zelkString& strPath, const zelkString& strText)
{
    const int nFile = ::open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (nFile < 0)
        return false;
    ssize_t nWritten;
    do
        nWritten = ::write(nFile, strText.data(), strText.size());
    while (nWritten < 0 && errno == EINTR);
    const bool bClosed = ::close(nFile) == 0;
    return nWritten == static_cast<ssize_t>(strText.size()) && bClosed;
}

} // namespace

// ---- Event packets ----

long UtilityWorkerBase::SetEventPacketNode(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        XMLDataWrapper* pDocument = LoadedDocument(Packet(pIn, "EventPacket"));
        if (pDocument == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "SetEventPacketNode: Cannot set data in XML.  Either invalid packet or no xml contained");
            return 0;
        }
        XMLDataWrapper* pInput = Xml(pIn, "Input");
        if (!IsLoaded(pInput))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "SetEventPacketNode: Cannot set data in XML.  Invalid source data provided");
            return 0;
        }
        const zelkString strQuery = Text(pIn, "XPathQuery");
        if (!pDocument->CheckIfNodeExists(strQuery.c_str(), TRUE))
            pDocument->CreateNewNode(strQuery.c_str(), TRUE);
        if (!pDocument->ReplaceDataContents(strQuery.c_str(), pInput, TRUE))
        {
            WORKER_TRACE(
                CAPTURE_LEVEL_WARNING,
                "SetEventPacketNode: Error Setting Data in XML contained in Event Packet: Xpath = %s, Error = %s",
                strQuery.c_str(), pDocument->GetLastError().c_str());
            return 0;
        }
        GetCaptureSupport()->DebugCaptureXMLContent(pDocument, 0, kEventsSourceFile, __LINE__,
                                                    "SetEventPacketNode:  Update XML Data Success.  Resulting XML = ");
        return 1;
    };
    return DeclaredWorker("SetEventPacketNode",
                          {{"EventPacket", ParameterList::dcEventPtr},
                           {"XPathQuery", ParameterList::dcString},
                           {"Input", ParameterList::dcXMLDataPtr}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in SetEventPacketNode", run);
}

long UtilityWorkerBase::SetEventPacketData(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        XMLDataWrapper* pDocument = LoadedDocument(Packet(pIn, "EventPacket"));
        if (pDocument == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "SetEventPacketData: Cannot set data in XML.  Either invalid packet or no xml contained");
            return 0;
        }
        const zelkString strQuery = Text(pIn, "XPathQuery");
        if (!pDocument->SetDataStr(strQuery.c_str(), Text(pIn, "Input").c_str(), TRUE))
        {
            WORKER_TRACE(
                CAPTURE_LEVEL_WARNING,
                "SetEventPacketData: Error Setting Data in XML contained in Event Packet: Xpath = %s, Error = %s",
                strQuery.c_str(), pDocument->GetLastError().c_str());
            return 0;
        }
        GetCaptureSupport()->DebugCaptureXMLContent(pDocument, 0, kEventsSourceFile, __LINE__,
                                                    "SetEventPacketData:  Update XML Data Success.  Resulting XML = ");
        return 1;
    };
    return DeclaredWorker("SetEventPacketData",
                          {{"EventPacket", ParameterList::dcEventPtr},
                           {"XPathQuery", ParameterList::dcString},
                           {"Input", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in SetEventPacketData", run);
}

long UtilityWorkerBase::SetEventPacketProperty(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        EventPacket* pPacket = Packet(pIn, "EventPacket");
        const zelkString strName = Text(pIn, "PropertyName");
        if (pPacket == nullptr || strName.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "SetEventPacketProperty: Invalid packet or property name!!!");
            return 0;
        }
        pPacket->SetCustomProperty(strName.c_str(), Text(pIn, "Input").c_str());
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Event Property [%s] updated with value = %s", strName.c_str(),
                     pPacket->GetCustomPropertyValue(strName.c_str()).c_str());
        return 1;
    };
    return DeclaredWorker("SetEventPacketProperty",
                          {{"EventPacket", ParameterList::dcEventPtr},
                           {"PropertyName", ParameterList::dcString},
                           {"Input", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in SetEventPacketProperty", run);
}

zelkString UtilityWorkerBase::GetEventPacketRootElement(ParameterList*, bool bValidate)
{
    try
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        EventPacket* pEvent = pClient != nullptr ? pClient->GetTriggerEvent() : nullptr;
        XMLDataWrapper* pXML = pEvent != nullptr ? pEvent->GetContainedDataPtr() : nullptr;
        if (bValidate || pXML == nullptr)
            return "";
        return pXML->GetRootElementName();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetEventPacketRootElement");
        return "";
    }
}

zelkString UtilityWorkerBase::GetEventProperty(ParameterList* pIn, bool bValidate)
{
    zelkString strValue;
    try
    {
        if (!PreProcessorLookUp("GetEventProperty", {{"PropertyName", ParameterList::dcString}}, pIn, true) ||
            bValidate)
            return strValue;
        const zelkString strName = Text(pIn, "PropertyName");
        StateProcessingClient* pClient = StateProcessingClientPtr();
        EventPacket* pEvent = pClient != nullptr ? pClient->GetTriggerEvent() : nullptr;
        if (pEvent != nullptr)
        {
            ParameterList properties;
            pEvent->GetPropertiesList(properties);
            ParameterList::ParameterDataType* pItem = Entry(&properties, strName.c_str(), ParameterList::dcString);
            if (pItem == nullptr)
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetEventProperty) Property requested not found: %s",
                             strName.c_str());
            else if (pItem->strValue.empty())
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetEventProperty) Property requested returned Empty String: %s",
                             strName.c_str());
            else
                strValue = pItem->strValue;
        }
        else
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetEventProperty) No Active Event Packet ");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GetEventProperty (%s) returning --%s--", strName.c_str(), strValue.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetEventProperty");
    }
    return strValue;
}

// ---- Logging, systems management and database requests ----

long UtilityWorkerBase::LogMessage(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!DeclaredValid("LogMessage",
                           {{"MsgDescription", ParameterList::dcString},
                            {"MsgNumber", ParameterList::dcLong},
                            {"MsgType", ParameterList::dcString}},
                           pIn))
            return 0;
        if (bValidate)
            return 1;
        const zelkString strText = Text(pIn, "MsgDescription");
        const int nNumber = static_cast<int>(Number(pIn, "MsgNumber"));
        const zelkString strType = Text(pIn, "MsgType");
        if (strType == "CAPTURE_DEBUG")
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "State Processing Debug Msg: %s - %d", strText.c_str(), nNumber);
        else if (strType == "CAPTURE_NORMAL")
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "State Processing Msg: %s - %d", strText.c_str(), nNumber);
        else if (strType == "CAPTURE_WARNING")
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "State Processing Warning: %s - %d", strText.c_str(), nNumber);
        else if (strType == "CAPTURE_ERROR")
            WORKER_TRACE(CAPTURE_LEVEL_ERROR, "State Processing Error: %s - %d", strText.c_str(), nNumber);
        else if (strType == "CAPTURE_ERROR_SHUTDOWN")
            WORKER_TRACE(CAPTURE_LEVEL_ERROR_SHUTDOWN, "State Processing Error: %s - %d", strText.c_str(), nNumber);
        else if (strType != "LOG_WARNING" && strType != "LOG_ERROR")
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "State Processing Message of unknown Type: %s - %d - %s",
                         strText.c_str(), nNumber, strType.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled Exception in LogMessage");
    }
    return 1;
}

long UtilityWorkerBase::LogErrorState(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!DeclaredValid("LogErrorState",
                           {{"ErrorDescription", ParameterList::dcString},
                            {"ErrorNumber", ParameterList::dcLong},
                            {"RecoveryState", ParameterList::dcString},
                            {"ErrorType", ParameterList::dcString}},
                           pIn))
            return 0;
        if (bValidate)
            return 1;
        const zelkString strText = Text(pIn, "ErrorDescription");
        const int nNumber = static_cast<int>(Number(pIn, "ErrorNumber"));
        const zelkString strType = Text(pIn, "ErrorType");
        if (strType == "CAPTURE_WARNING")
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "State Processing Error: %s - %d", strText.c_str(), nNumber);
        else if (strType == "CAPTURE_ERROR")
            WORKER_TRACE(CAPTURE_LEVEL_ERROR, "State Processing Error: %s - %d", strText.c_str(), nNumber);
        const zelkString strRecovery = Text(pIn, "RecoveryState");
        StateProcessingEngine* pEngine = Engine();
        if (!strRecovery.empty() && pEngine != nullptr)
            pEngine->SetNewState(strRecovery, true, false, true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return 1;
}

long UtilityWorkerBase::SendSystemsManagementLoggingPacket(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!WorkerLookUp({{"LogType", ParameterList::dcString}}, pIn))
            return 0;
        if (bValidate)
            return 1;
        const zelkString strType = Text(pIn, "LogType");
        ParameterList::ParameterDataType* pSeverity = Entry(pIn, "LogSeverity", ParameterList::dcString);
        if (pSeverity != nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG,
                         "Sending systems managements logging packet, LogType=\"%s\", LogSeverity=\"%s\"",
                         strType.c_str(), pSeverity->strValue.c_str());
        else
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Sending systems managements logging packet, LogType=\"%s\"",
                         strType.c_str());
        WORKER_TRACE(CAPTURE_LEVEL_MARKPOINT, "Sending systems managements logging packet, LogType=\"%s\"",
                     strType.c_str());
        XMLDataWrapper* pXML = Xml(pIn, "DefaultData");
        if (pXML != nullptr)
            GetCaptureSupport()->DebugCaptureXMLContent(pXML, 0, kEventsSourceFile, __LINE__, "XML for logging request: ");
        else
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "XML for logging request: NULL!");
        const int nSeverity = pSeverity != nullptr
                                  ? SysmgmtLogEventSeverityDefinition(pSeverity->strValue.c_str()).Value()
                                  : static_cast<int>(SysmgmtLogEventSeverityDefinition::SYSMGMT_INFO);
        GetSystemsManagementSupport()->SystemLoggingExt(strType.c_str(), pXML, nSeverity);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in SendSystemsManagementLoggingPacket");
    }
    // Tables branch on this result: 0 after running.
    return 0;
}

long UtilityWorkerBase::IssueDBRequest(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!WorkerLookUp({{"ThreadId", ParameterList::dcString},
                           {"RequestType", ParameterList::dcString},
                           {"RequestID", ParameterList::dcString},
                           {"ResponseContainer", ParameterList::dcTypdeDCPtr}},
                          pIn))
            return 0;
        for (int i = 0; pIn != nullptr && i < pIn->DataListSize(); ++i)
        {
            ParameterList::ParameterDataType* pItem = pIn->DataListItem(i);
            if (pItem == nullptr || pItem->ElementName.compare(0, 7, "Custom-") == 0)
                continue;
            if (pItem->dcType != ParameterList::dcString && pItem->dcType != ParameterList::dcInt)
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                             "IssueDBRequest: data list entry %s is neither text nor integer nor a Custom- property",
                             pItem->ElementName.c_str());
                return 0;
            }
        }
        if (bValidate)
            return 1;
        const zelkString strRequestId = Text(pIn, "RequestID");
        const zelkString strRequestType = Text(pIn, "RequestType");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Issue DB Request RequestID = %s , RequestType = %s", strRequestId.c_str(),
                     strRequestType.c_str());
        WORKER_TRACE(CAPTURE_LEVEL_MARKPOINT, "Request ID %s, Database Request, Type = %s", strRequestId.c_str(),
                     strRequestType.c_str());
        XMLDataWrapper* pXML = Xml(pIn, "DefaultData");
        const bool bLoaded = IsLoaded(pXML);
        StateProcessingClient* pClient = StateProcessingClientPtr();
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pClient == nullptr || pFactory == nullptr)
            return 0;
        TypedDataContainer* pContainer = pIn->ItemDataByName("ResponseContainer")->pTDC;
        EventPacket* pPacket = nullptr;
        ParameterList* pParameters = nullptr;
        if (pContainer != nullptr)
        {
            if (bLoaded)
                pContainer->LoadFromDataPacket(nullptr, pXML, false);
            DataRequestPacket* pRequest = pFactory->GetNewDataRequestPacket(
                DataRequestPacket::DATA_REQUEST_PACKET, ClientName().c_str(), pContainer, strRequestType.c_str());
            if (pRequest != nullptr)
            {
                pRequest->SetRequestID(strRequestId.c_str());
                pParameters = pRequest->GetRequestParametersPtr();
            }
            pPacket = pRequest;
        }
        else
        {
            std::unique_ptr<XMLDataWrapper> pDocument(bLoaded ? pXML->Clone() : pFactory->GetNewXMLDataWrapper());
            XMLRequestPacket* pRequest = pFactory->GetNewXMLRequestPacket(
                XMLRequestPacket::XML_REQUEST_PACKET, ClientName().c_str(), pDocument.get(), strRequestType.c_str());
            if (pRequest != nullptr)
            {
                pDocument.release();
                pRequest->SetRequestID(strRequestId.c_str());
                pParameters = pRequest->GetRequestParametersPtr();
            }
            pPacket = pRequest;
        }
        if (pPacket == nullptr)
            return 0;
        if (CaptureSupport::GetEnableDebugCapture() && bLoaded)
            GetCaptureSupport()->DebugCaptureXMLContent(pXML, 0, kEventsSourceFile, __LINE__, "XML for DB Request: ");
        for (int i = 0; i < pIn->DataListSize(); ++i)
        {
            ParameterList::ParameterDataType* pItem = pIn->DataListItem(i);
            if (pItem == nullptr)
                continue;
            if (pItem->ElementName.compare(0, 7, "Custom-") == 0)
                pPacket->AddCustomProperty(pItem->ElementName.substr(7).c_str(), pItem->strValue.c_str());
            else if (pParameters != nullptr)
                pParameters->Add(pItem, false);
        }
        const zelkString strTarget = ResolveTarget(Text(pIn, "ThreadId"));
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Sending DB Request ");
        LogMessageSent(pPacket, strTarget);
        return pClient->LocateTargeAndPostThreadMessage(strTarget.c_str(), pPacket, false) ? 1 : 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in IssueDBRequest");
        return 0;
    }
}

// ---- Capture, processes and files ----

long UtilityWorkerBase::SetCaptureMarkPoint(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // The name is the capture thread's command: text, never a format.
        WORKER_TRACE(CAPTURE_LEVEL_MARKPOINT, "%s", Text(pIn, "MarkPointName").c_str());
        return 1;
    };
    return DeclaredWorker("SetCaptureMarkPoint", {{"MarkPointName", ParameterList::dcString}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in SetCaptureMarkPoint", run);
}

long UtilityWorkerBase::StartConsoleProcess(ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    try
    {
        if (!DeclaredValid("StartConsoleProcess",
                           {{"ProcessName", ParameterList::dcString}, {"ProcessConsoleTitle", ParameterList::dcString}},
                           pIn))
            return 0;
        if (bValidate)
            return 1;
        zelkString strName;
        zelkString strTitle;
        if (!ConsoleProcessNamed(pIn, strName, strTitle))
            return 0;
        if (FrameworkLoader* pLoader = FrameworkLoader::GetFrameworkLoader())
            pLoader->StartNewConsoleProcess(strName, strTitle);
        nResult = 1;
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "StartConsoleProcess Started Process: %s   Console Title: %s",
                     strName.c_str(), strTitle.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in StartConsoleProcess");
    }
    return nResult;
}

long UtilityWorkerBase::WriteMessageToFile(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // A file that cannot be written is a failure the table can branch on.
        return AppendWhole(SupportFunc::GetPlatformPath(Text(pIn, "FileName").c_str()), Text(pIn, "Message") + "\n")
                   ? 1
                   : 0;
    };
    return DeclaredWorker("WriteMessageToFile",
                          {{"FileName", ParameterList::dcString}, {"Message", ParameterList::dcString}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unknown Exception in WriteMessageToFile", run);
}

#include "DBInterfaceThread.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "BasicClassFactoryType.h"
#include "CaptureSupport.h"
#include "DBInterfaceListType.h"
#include "DBInterfaceType.h"
#include "DataPacketManager.h"
#include "DataProcessorClassFactoryListType.h"
#include "DataProcessorMethodListType.h"
#include "DataProcessorMethodType.h"
#include "DataRequestPacket.h"
#include "DataResultProcessorBase.h"
#include "DataResultProcessorFactory.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "TypedDataContainer.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"
#include "XMLRequestPacket.h"

namespace
{

// The option text that is read: longer values are cut.
const size_t kMaxOptionListLength = 1023;

// A capture support of the test's own, carrying the thread class's names; null without
// the core factory.
std::unique_ptr<CaptureSupport> NewListCaptureSupport()
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<CaptureSupport> pCapture(pFactory->CreateNewCaptureSupport(false));
    if (pCapture != nullptr)
    {
        pCapture->SetClassName("");
        pCapture->SetSubSystemName("DBInterfaceThread");
        pCapture->SetUniqueName("DBInterfaceThread");
    }
    return pCapture;
}

zelkString ReadOptionList(const zelkString& OptionName)
{
    zelkString strValue;
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    if (pOptions == nullptr)
        return strValue;
    zelkString strSource;
    pOptions->GetStringValue(OptionName, strValue, strSource);
    if (strValue.size() > kMaxOptionListLength)
        strValue.resize(kMaxOptionListLength);
    return strValue;
}

// The pieces between ";" separators, trimmed of spaces; pieces that trim to nothing are
// dropped, since the empty text would occur in every error text.
std::vector<zelkString> SplitOptionList(const zelkString& strList)
{
    std::vector<zelkString> pieces;
    size_t nStart = 0;
    while (nStart <= strList.size())
    {
        size_t nEnd = strList.find(';', nStart);
        if (nEnd == zelkString::npos)
            nEnd = strList.size();
        const size_t nFirst = strList.find_first_not_of(' ', nStart);
        if (nFirst != zelkString::npos && nFirst < nEnd)
        {
            const size_t nLast = strList.find_last_not_of(' ', nEnd - 1);
            pieces.push_back(zelkString(strList.substr(nFirst, nLast - nFirst + 1)));
        }
        nStart = nEnd + 1;
    }
    return pieces;
}

} // namespace

bool DBInterfaceThread::IsErrorFoundInOptionList(zelkString sError, zelkString OptionName)
{
    std::unique_ptr<CaptureSupport> pCapture;
    bool bFound = false;
    try
    {
        pCapture = NewListCaptureSupport();
        for (const zelkString& strPiece : SplitOptionList(ReadOptionList(OptionName)))
        {
            if (sError.find(strPiece) == zelkString::npos)
                continue;
            bFound = true;
            if (pCapture != nullptr)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__,
                                     "[%s] IsErrorFoundInOptionList returning true because of SQL Error: %s",
                                     OptionName.c_str(), strPiece.c_str());
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "[%s] Unknown Exception Processing SQL State Error ", OptionName.c_str());
    }
    return bFound;
}

DBInterfaceThread::DBInterfaceThread()
    : m_dbConfig(false), m_DatabaseDamaged(false), m_EnvHandle(nullptr), m_ConHandle(nullptr),
      m_bStandaloneOperation(false), m_bShutdownInProgress(false), m_bDBConnectionsActive(false)
{
    GenerateClassName("DBInterfaceThread");
}

DBInterfaceThread::~DBInterfaceThread()
{
    if (m_bDBConnectionsActive)
        ReleaseDBConnections();
    m_PacketManagerList.clearMap(true);
    m_DataProcessors.clearMap(true);
}

bool DBInterfaceThread::IsConfiguredQuery(const zelkString& sName)
{
    DBInterfaceListType* pList = m_dbConfig.GetDBInterfaceList();
    return pList != nullptr && pList->GetDBInterface(sName) != nullptr;
}

void DBInterfaceThread::InitializeDBConnection(bool bReInit)
{
    try
    {
        if (!m_dbConfig.Valid())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error loading DB Manager Config");
            return;
        }
        if (m_dbConfig.GetDBInterfaceList() != nullptr)
            LoadQueryManagers(bReInit);
        if (m_dbConfig.GetDataProcessorClassFactoryList() != nullptr)
            LoadResultProcessors();
        m_bDBConnectionsActive = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unknown Exception in DBInterfaceThread::Initialize");
    }
}

void DBInterfaceThread::LoadQueryManagers(bool bReInit)
{
    if (bReInit)
        ReOpenDBConnections();
    DBInterfaceListType* pList = m_dbConfig.GetDBInterfaceList();
    for (int i = 0; i < pList->GetDBInterfaceLength(); ++i)
    {
        DBInterfaceType* pEntry = pList->GetDBInterface(i);
        if (pEntry != nullptr)
            LoadQueryManager(pEntry, bReInit);
    }
}

void DBInterfaceThread::LoadQueryManager(DBInterfaceType* pEntry, bool bReInit)
{
    const zelkString sDBName = pEntry->GetDBConfig();
    const zelkString sName = pEntry->GetName();
    DataPacketManager* pManager = nullptr;
    if (bReInit)
        m_PacketManagerList.getValue(sName, pManager);
    else
        pManager = GetNewDataPacketManager(sDBName, sName);

    if (pManager == nullptr || !pManager->Valid() || sName.empty())
    {
        zelkString strText;
        strText.Format("DBInterfaceThread Cannot Load %s!!!!", sName.c_str());
        std::fputs(strText.c_str(), stdout);
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "%s", strText.c_str());
        if (pManager != nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Data Packet Manager Error (%s); Status = %s; Error = %s",
                           sName.c_str(), pManager->GetStatusMessage().c_str(), pManager->GetLastError().c_str());
            if (!bReInit)
                delete pManager;
        }
        return;
    }

    if (!pManager->GetInputQuery())
    {
        // A first run at load time shows a damaged database before any request comes.
        bool bRetry = false;
        const bool bRan = pManager->ExecuteQuery(bRetry);
        if (bRetry)
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "InitializeDBConnection::ExecuteQuery Set bRetry to true");
        if (pManager->DatabaseDamaged())
            m_DatabaseDamaged = true;
        if (bRan)
        {
            XMLDataWrapper* pRow = nullptr;
            pManager->GetNextXMLDATA(pRow, true);
            delete pRow;
        }
    }

    if (bReInit)
        return;
    if (!m_PacketManagerList.setValue(sName, pManager))
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Data Packet Manager Added to List: %s; status = %s", sName.c_str(),
                       pManager->GetStatusMessage().c_str());
    else
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Data Packet Manager already in List: %s; status = %s",
                       sName.c_str(), pManager->GetStatusMessage().c_str());
}

void DBInterfaceThread::LoadResultProcessors()
{
    DataProcessorClassFactoryListType* pList = m_dbConfig.GetDataProcessorClassFactoryList();
    for (int i = 0; i < pList->GetDataProcessorClassFactoryLength(); ++i)
    {
        BasicClassFactoryType* pEntry = pList->GetDataProcessorClassFactory(i);
        if (pEntry == nullptr)
            continue;
        const zelkString sClassName = pEntry->GetClassName();
        const zelkString sCreator = pEntry->GetClassFactoryName();
        const zelkString sFactory = pEntry->GetFactoryLoaderName();
        DataResultProcessorFactory* pFactory = FactoryBase::LoadFactory<DataResultProcessorFactory>(sFactory);
        if (pFactory == nullptr)
            continue;
        DataResultProcessorBase* pProcessor =
            pFactory->CreateNewDataResultProcessor(sCreator, pEntry->GetInitializationString());
        if (pProcessor == nullptr)
            continue;
        pProcessor->SetSubSystemName(GetSubSystemName().c_str());
        zelkString sUnique;
        sUnique.Format("%s-%s", GetUniqueName().c_str(), sCreator.c_str());
        pProcessor->SetUniqueName(sUnique.c_str());
        pProcessor->SetParent(this);
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL,
                       "(%s)  DataResult Processor  Class - Logical Name = %s, Class Factory = %s, Class Factory "
                       "Method = %s",
                       GetUniqueName().c_str(), sClassName.c_str(), sFactory.c_str(), sCreator.c_str());
        m_DataProcessors.setValue(sClassName, pProcessor);
    }
}

DataPacketManager* DBInterfaceThread::GetNewDataPacketManager(const zelkString& sDBName, const zelkString& sObjName)
{
    DataPacketManager* pManager = nullptr;
    try
    {
        if (m_EnvHandle != nullptr && m_ConHandle != nullptr)
            return new DataPacketManager(sDBName.c_str(), m_EnvHandle, m_ConHandle);
        pManager = new DataPacketManager(sDBName.c_str(), DBAccessBase::LANE_STORE_DB);
        m_EnvHandle = pManager->GetEnvHandle();
        m_ConHandle = pManager->GetConHandle();
        m_ConnectionOwner = sObjName;
        return pManager;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unhandled Exception Opening New DPM: %s", sDBName.c_str());
        delete pManager;
        return nullptr;
    }
}

void DBInterfaceThread::DeleteQueryManagers()
{
    m_PacketManagerList.clearMap(true);
}

DataPacketManager* DBInterfaceThread::GetActiveDPM(const zelkString& sName)
{
    try
    {
        DataPacketManager* pManager = nullptr;
        if (m_PacketManagerList.getValue(sName, pManager))
            return pManager;
        // Only a configured query whose manager went missing is worth a rebuild; any other
        // name would tear down every manager and the connection for nothing.
        if (IsConfiguredQuery(sName))
        {
            ReleaseDBConnections();
            DeleteQueryManagers();
            InitializeDBConnection(false);
            if (m_PacketManagerList.getValue(sName, pManager))
                return pManager;
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                       "GetActiveDPM()::Cannot Find Config Matching Requested Query, Name = %s", sName.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "GetActiveDPM()::Unhandled Exception with GetActiveDPM, Name = %s",
                       sName.c_str());
    }
    return nullptr;
}

void DBInterfaceThread::ReleaseDBConnections()
{
    try
    {
        std::vector<zelkString> vNames;
        m_PacketManagerList.getListOfNames(vNames);
        for (const zelkString& sName : vNames)
        {
            DataPacketManager* pManager = nullptr;
            if (sName == m_ConnectionOwner || !m_PacketManagerList.getValue(sName, pManager) || pManager == nullptr)
                continue;
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Release DB Connection for %s",
                           pManager->GetConfigName().c_str());
            pManager->ReleaseDBConnection();
        }
        for (size_t i = 0; i < m_ExternalRefreshList.size(); ++i)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Releasing Datapacket Manager: %d ", static_cast<int>(i));
            DataPacketManager* pManager = m_ExternalRefreshList[i];
            if (pManager == nullptr)
                continue;
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Releasing Datapacket Manager: %s",
                           pManager->GetConfigName().c_str());
            pManager->ReleaseDBConnection();
        }
        DataPacketManager* pOwner = nullptr;
        if (!m_ConnectionOwner.empty() && m_PacketManagerList.getValue(m_ConnectionOwner, pOwner) && pOwner != nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Release DB Connection for %s", m_ConnectionOwner.c_str());
            pOwner->ReleaseDBConnection();
        }
        m_EnvHandle = nullptr;
        m_ConHandle = nullptr;
        m_bDBConnectionsActive = false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "UnHandled Exception in DBInterface Thread");
    }
}

bool DBInterfaceThread::ReOpenDBConnections()
{
    bool bResult = true;
    try
    {
        DataPacketManager* pOwner = nullptr;
        if (m_ConnectionOwner.empty())
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Connection Owner Not Specified - Must be in Debug mode");
        else if (!m_PacketManagerList.getValue(m_ConnectionOwner, pOwner) || pOwner == nullptr)
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Connection Owner Specified, but not found: %s",
                           m_ConnectionOwner.c_str());
        else
        {
            pOwner->ReleaseDBConnection();
            if (pOwner->ResetDBConnection(nullptr, nullptr))
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL,
                               "Successfully re-established connection to Database: DB Owner Config = %s; Status = %s",
                               m_ConnectionOwner.c_str(), pOwner->GetStatusMessage().c_str());
                m_EnvHandle = pOwner->GetEnvHandle();
                m_ConHandle = pOwner->GetConHandle();
            }
            else
            {
                // An unreachable database is an outage, not damage: only a listed state
                // marks the database damaged for good.
                const zelkString sError = pOwner->GetLastError();
                if (pOwner->DatabaseDamaged() || IsErrorFoundInOptionList(sError, "DBDamagedSQLStateList"))
                    m_DatabaseDamaged = true;
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                               "Failed to re-established connection to Database: DB Owner Config = %s; Error = %s",
                               m_ConnectionOwner.c_str(), sError.c_str());
            }
        }

        zelkString sErrors;
        std::vector<zelkString> vNames;
        m_PacketManagerList.getListOfNames(vNames);
        for (const zelkString& sName : vNames)
        {
            if (sName == m_ConnectionOwner)
                continue;
            DataPacketManager* pManager = nullptr;
            if (!m_PacketManagerList.getValue(sName, pManager) || pManager == nullptr)
            {
                zelkString sMissing;
                sMissing.Format("Packet Manager Not Found: %s; \n", sName.c_str());
                sErrors += sMissing;
                bResult = false;
                continue;
            }
            pManager->ReleaseDBConnection();
            if (pManager->ResetDBConnection(m_EnvHandle, m_ConHandle))
                THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Successfully Reloaded DB Config = %s; Status = %s",
                               pManager->GetConfigName().c_str(), pManager->GetStatusMessage().c_str());
            else
            {
                sErrors += pManager->GetLastError() + ";\n";
                bResult = false;
            }
        }

        for (size_t i = 0; i < m_ExternalRefreshList.size(); ++i)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Reloading Datapacket Manager: %d ", static_cast<int>(i));
            DataPacketManager* pManager = m_ExternalRefreshList[i];
            if (pManager == nullptr)
                continue;
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Reloading Datapacket Manager: %s",
                           pManager->GetConfigName().c_str());
            pManager->ReleaseDBConnection();
            if (pManager->ResetDBConnection(m_EnvHandle, m_ConHandle))
                THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Successfully Reloaded DB Config = %s; Status = %s",
                               pManager->GetConfigName().c_str(), pManager->GetStatusMessage().c_str());
            else
            {
                sErrors += pManager->GetLastError() + ";\n";
                THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Error Reloading Datapacket Manager: %s",
                               pManager->GetConfigName().c_str());
                bResult = false;
            }
        }

        if (bResult)
        {
            m_bDBConnectionsActive = true;
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "DB Connections Successfully re-loaded.");
        }
        else
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "Error Occurred while attempting to reconnect DB connections: %s", sErrors.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "UnHandled Exception in DBInterface Thread");
    }
    return bResult;
}

void DBInterfaceThread::AddExternalRefreshPacket(DataPacketManager* pDM)
{
    if (pDM != nullptr)
        m_ExternalRefreshList.push_back(pDM);
}

void DBInterfaceThread::SendFailedConnectionMsg(const char* szSource)
{
    try
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Sending Database connection error to %s", szSource);
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return;
        SimpleEventPacket* pPacket =
            pFactory->GetNewSimpleEventPacket("CATASTROPHIC_DB_CONNECT_ERROR", GetUniqueName().c_str());
        if (m_DatabaseDamaged)
            pPacket->SetData("DATABASE_DAMAGED");
        PostProxyMessage(szSource, pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unhandled Exception in SendFailedConnectionMsg()");
    }
}

extern "C" ThreadBase* CreateNewDBInterfaceThread()
{
    return new DBInterfaceThread();
}

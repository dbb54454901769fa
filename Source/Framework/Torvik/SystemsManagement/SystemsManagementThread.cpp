// SystemsManagementThread: status flags, records for the remote management agent and the
// agent's callbacks.
#include "SystemsManagementThread.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "AvailabilityType.h"
#include "CallBackEventPacket.h"
#include "CancelPause.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "EventPacket.h"
#include "OptionView.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLMarkup.h"

namespace
{

const char kSystemsManagementThreadSourceFile[] = "SystemsManagementThread.cpp";
const char kStatusFile[] = "..\\Config\\SystemConfig.Ini";
const char kStatusSection[] = "SystemStatus";
const char kCommChild[] = "JMXCommInterfaceThread";
const char kCallbackEvent[] = "SMS_CALLBACK_EVENT";
const int kDefaultSeverity = 6;

#define SM_CAPTURE(level, ...)                                                                                         \
    m_pCaptureSupport->CaptureExt(CaptureLevelType::level, 0, kSystemsManagementThreadSourceFile, __LINE__, __VA_ARGS__)

// Texts placed in a record are character data: markup in them is escaped, never taken as
// elements of the record.
std::string Element(const char* szName, const std::string& strText)
{
    std::string strElement;
    XMLMarkup::AppendStartTag(strElement, szName);
    XMLMarkup::AppendEscaped(strElement, strText.data(), strText.size(), XMLMarkup::Context::Entities);
    XMLMarkup::AppendEndTag(strElement, szName);
    return strElement;
}

zelkString TimeStamp()
{
    return SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
}

// A custom property's text; false when it is absent or not a text entry.
bool PropertyText(EventPacket* pEvent, const char* szName, zelkString& strValue)
{
    ParameterList properties;
    pEvent->GetCustomProperties(properties);
    ParameterList::ParameterDataType* pEntry = properties.ItemDataByName(szName);
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcString)
        return false;
    strValue = pEntry->strValue;
    return true;
}

int PropertyInt(EventPacket* pEvent, const char* szName, int nDefault)
{
    zelkString strValue;
    return PropertyText(pEvent, szName, strValue) ? SupportFunc::GetIntValue(strValue) : nDefault;
}

bool IsSet(const zelkString& strFlag)
{
    return strFlag != "false";
}

} // namespace

SystemsManagementThread::SystemsManagementThread()
    : m_PESK_Socket_Connected(false),
      m_pOption(nullptr),
      m_InterfaceDllLoaded(false),
      m_SolicitedExtract("TakeExtract-PeskSolicited"),
      m_SaActivity("NONE"),
      m_SaReferenceId("-1"),
      m_QuorTransactionID("-1")
{
    GenerateClassName("SystemsManagementThread");
    SystemsManagementSupport::SetSystemsManagementThread(this);
    m_CallBackHandlers.AddMethodPointer("JMX_EVENT_CALLBACK_CAPTURE", &SystemsManagementThread::TakeCapture, this);
    m_CallBackHandlers.AddMethodPointer("JMX_EVENT_CALLBACK_SOFTWARE_DISTRIBUTION",
                                        &SystemsManagementThread::HandleSoftwareDistributionEvent, this);
    char szHost[256] = {0};
    if (gethostname(szHost, sizeof(szHost) - 1) == 0)
        m_ComputerName = szHost;
    UpdateSystemAvailabilityStatus(true);
}

SystemsManagementThread::~SystemsManagementThread()
{
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    try
    {
        delete m_pOption;
    }
    catch (...)
    {
        SM_CAPTURE(CAPTURE_LEVEL_ERROR, "Caught Error Closing Systems Management Library");
    }
    m_pOption = nullptr;
    for (SimpleEventPacket* pPacket : m_ForwardList)
        delete pPacket;
    m_ForwardList.clear();
    if (SystemsManagementSupport::GetSystemsManagementThread() == this)
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
}

void SystemsManagementThread::Initialize()
{
    // Started, so listed with the validator: posts from now on carry this listing's
    // generation.
    if (SystemsManagementSupport::GetSystemsManagementThread() == this)
        SystemsManagementSupport::SetSystemsManagementThread(this);
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    if (pFactory != nullptr)
        m_pOption = pFactory->GetNewOptionView();
    if (m_pOption != nullptr && m_pOption->Initialize("SystemsManagement", Torvik::GetSystemConfigOptions()))
        SM_CAPTURE(CAPTURE_LEVEL_NORMAL, "SystemsManagement Config Initialized.");
    else
        SM_CAPTURE(CAPTURE_LEVEL_ERROR, "Error Initializing SystemsManagement Option View !!! ");
}

bool SystemsManagementThread::GetOptionBool(const char* szName)
{
    return m_pOption != nullptr && m_pOption->GetOptionBool(szName);
}

void SystemsManagementThread::InitializeJMX()
{
    try
    {
        m_InterfaceDllLoaded = !GetOptionBool("DisableAvailabilityLogging") && !GetOptionBool("DisableEventLogging") &&
                               GetOptionBool("EnableJMXCommInterface") && ChildThreadExists(kCommChild);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_InterfaceDllLoaded = false;
        SM_CAPTURE(CAPTURE_LEVEL_ERROR, "Caught Error Loading Systems Management Library");
    }
}

void SystemsManagementThread::ThreadQueueImpl()
{
    InitializeJMX();
    EventPacket* pShutdown = nullptr;
    while (pShutdown == nullptr)
    {
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        const zelkString strId = pEvent->GetPacketID();
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
        {
            pShutdown = pEvent;
            break;
        }
        try
        {
            if (strId == REFRESH_CONTAINERS_EVENT)
                RefreshContainers();
            else
                HandleEvent(pEvent);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        delete pEvent;
    }
    // From now on the supports delete their packets instead of posting them here.
    if (SystemsManagementSupport::GetSystemsManagementThread() == this)
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
    delete pShutdown;
    while (EventPacket* pLeft = m_Eventque.dequeue(false))
        delete pLeft;
}

void SystemsManagementThread::HandleEvent(EventPacket* pEvent)
{
    if (pEvent == nullptr)
        return;
    const zelkString strId = pEvent->GetPacketID();
    if (strId == EventPacket::COMM_CONNECTED_PACKET_ID)
    {
        SM_CAPTURE(CAPTURE_LEVEL_NORMAL, "SystemsManagement Comm Connected");
        m_PESK_Socket_Connected = true;
    }
    else if (strId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        SM_CAPTURE(CAPTURE_LEVEL_NORMAL, "SystemsManagement Comm Disconnected");
        m_PESK_Socket_Connected = false;
    }
    else if (strId == EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
    {
        SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pEvent);
        if (pSimple != nullptr && pSimple->GetData() == "JMX_CALLBACK_EVENT")
            HandleJMXCallBack(pEvent);
    }
    else if (HandleStatusPacket(strId, pEvent))
    {
    }
    else if (strId == EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID)
    {
        if (XMLEventPacket* pLogging = dynamic_cast<XMLEventPacket*>(pEvent))
            HandleLogging(pLogging);
        else if (SystemsManagementPacket* pPacket = dynamic_cast<SystemsManagementPacket*>(pEvent))
            HandleSystemsManagementPacket(pPacket);
    }
    else if (strId == CallBackEventPacket::REGISTER_CALLBACK)
    {
        HandleRegisterCallback(pEvent);
    }
    else if (strId == CallBackEventPacket::UNREGISTER_CALLBACK)
    {
        if (CallBackEventPacket* pCallBack = dynamic_cast<CallBackEventPacket*>(pEvent))
            UnRegisterCallBackListener(pCallBack->GetData());
    }
    else if (strId == kCallbackEvent)
    {
        if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pEvent))
            HandleCallbackEvent(pSimple);
    }
    else
    {
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "Invalid Packet Id ( '%s' ) Sent to SystemsManagementThread", strId.c_str());
    }
}

bool SystemsManagementThread::HandleStatusPacket(const zelkString& strId, EventPacket* pEvent)
{
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pEvent);
    // Packets that set one text from their data, then write the status.
    const std::pair<const char*, zelkString*> errorTexts[] = {
        {"REGISTER_LANE_ERROR_STATE", &m_LaneErrorStateText},
        {"REGISTER_LANEMANAGER_ERROR_STATE", &m_LaneManagerErrorStateText},
        {"REGISTER_POSCONTROLLER_ERROR_STATE", &m_PosControllerErrorStateText},
    };
    const std::pair<const char*, zelkString*> clearTexts[] = {
        {"CLEAR_LANE_ERROR_STATE", &m_LaneErrorStateText},
        {"CLEAR_LANEMANAGER_ERROR_STATE", &m_LaneManagerErrorStateText},
        {"CLEAR_POSCONTROLLER_ERROR_STATE", &m_PosControllerErrorStateText},
    };
    if (strId == "REGISTER_TRANSACTION_ID")
    {
        if (pSimple != nullptr)
            m_QuorTransactionID = pSimple->GetData();
        return true;
    }
    for (const auto& entry : clearTexts)
    {
        if (strId != entry.first)
            continue;
        entry.second->clear();
        UpdateSystemAvailabilityStatus(false);
        return true;
    }
    for (const auto& entry : errorTexts)
    {
        if (strId != entry.first)
            continue;
        if (pSimple != nullptr)
        {
            *entry.second = pSimple->GetData();
            UpdateSystemAvailabilityStatus(false);
        }
        return true;
    }
    if (strId == "REGISTER_CASH_HARDWARE_STATUS")
    {
        if (pSimple != nullptr && pSimple->GetData() != m_LimitedCapability_CashHardware)
        {
            m_LimitedCapability_CashHardware = pSimple->GetData();
            UpdateSystemAvailabilityStatus(false);
        }
        return true;
    }
    if (strId == "UPDATE_HARDWARE_STATUS")
    {
        UpdateSystemAvailabilityStatus(true);
        return true;
    }
    if (strId == "REGISTER_LOCAL_SHOPPER_ASSISTANT")
    {
        if (pSimple != nullptr)
        {
            m_SaActivity = "LOCAL";
            m_SaReferenceId = pSimple->GetData();
        }
        return true;
    }
    if (strId == "UPDATE_EXTRACT_MARKPOINT")
    {
        if (pSimple != nullptr)
            m_SolicitedExtract = pSimple->GetData();
        return true;
    }
    if (strId == "CLEAR_SHOPPER_ASSISTANT")
    {
        m_SaActivity = "NONE";
        m_SaReferenceId = "-1";
        return true;
    }
    return false;
}

// ---- Status flags ----

void SystemsManagementThread::UpdateSystemStatus(LPCTSTR KeyLookup, LPCTSTR KeyData)
{
    SupportFunc::SetConfigDataValue(kStatusFile, kStatusSection, KeyLookup, KeyData);
}

zelkString SystemsManagementThread::RetreiveSystemStatus(LPCTSTR KeyLookup, LPCTSTR KeyDefault)
{
    return SupportFunc::GetConfigDataValue(kStatusFile, kStatusSection, KeyLookup, KeyDefault);
}

void SystemsManagementThread::UpdateSystemAvailabilityStatus(bool bReadValues)
{
    // The keys in the order they are written.
    const std::pair<const char*, zelkString*> keys[] = {
        {"LimitedCapability", &m_LimitedCapability},
        {"LimitedCapability_CashHardware", &m_LimitedCapability_CashHardware},
        {"LimitedCapability_SignatureCapture", &m_LimitedCapability_SignatureCapture},
        {"LimitedCapability_PinPad", &m_LimitedCapability_PinPad},
        {"LimitedCapability_MagStripeReader", &m_LimitedCapability_MagStripeReader},
        {"ErrorState", &m_ErrorState},
        {"ErrorStateLaneText", &m_LaneErrorStateText},
        {"ErrorStateLaneManagerText", &m_LaneManagerErrorStateText},
        {"ErrorPosControllerText", &m_PosControllerErrorStateText},
        {"HaltedState", &m_HaltedState},
        {"SAHaltedStateText", &m_SAHaltedStateText},
    };
    if (bReadValues)
    {
        // "LimitedCapability" is read after the four capabilities; texts default to empty,
        // flags to "false".
        for (size_t n : {1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10})
        {
            const bool bText = n == 0 || n == 6 || n == 7 || n == 8 || n == 10;
            *keys[n].second = RetreiveSystemStatus(keys[n].first, bText ? "" : "false");
        }
    }
    const bool bLimited = m_LimitedCapability_CashHardware != "false" || m_LimitedCapability_SignatureCapture != "false" ||
                          m_LimitedCapability_PinPad != "false" || m_LimitedCapability_MagStripeReader != "false";
    m_LimitedCapability = bLimited ? "true" : "false";
    const bool bError = !m_LaneErrorStateText.empty() || !m_LaneManagerErrorStateText.empty() ||
                        !m_PosControllerErrorStateText.empty();
    m_ErrorState = bError ? "true" : "false";
    m_HaltedState = m_SAHaltedStateText.empty() ? "false" : "true";
    if (bReadValues)
        return;
    // The keys are written into a copy that then replaces the file in one rename, so that a
    // crash or another reader never finds the section half written.
    const zelkString strCopy = zelkString(kStatusFile) + ".writing";
    SupportFunc::DeleteFilesWithWildcards(strCopy);
    if (SupportFunc::FileExists(kStatusFile) && !SupportFunc::CopyFile(kStatusFile, strCopy, false))
        return;
    for (const auto& key : keys)
    {
        if (!SupportFunc::SetConfigDataValue(strCopy, kStatusSection, key.first, *key.second))
        {
            SupportFunc::DeleteFilesWithWildcards(strCopy);
            return;
        }
    }
    SupportFunc::RenameFile(strCopy, kStatusFile, false);
}

zelkString SystemsManagementThread::CheckForUpdateOfAvailabilityBasedOnMemberData(zelkString InputAvailabilityState)
{
    zelkString strResult = InputAvailabilityState;
    if (IsSet(m_HaltedState))
    {
        if (InputAvailabilityState == "IDLE")
            strResult = "IDLE_SA_HALTED";
        else if (InputAvailabilityState == "BUSY")
            strResult = "BUSY_SA_HALTED";
    }
    if (IsSet(m_ErrorState))
    {
        if (InputAvailabilityState == "CLOSED")
            strResult = "CLOSED_ERROR";
        else if (InputAvailabilityState == "OFFLINE")
            strResult = "OFFLINE_ERROR";
    }
    else if (IsSet(m_LimitedCapability))
    {
        for (const char* szState : {"IDLE", "BUSY", "CLOSED", "OFFLINE"})
        {
            if (InputAvailabilityState == szState)
                strResult = zelkString(szState) + "_LIMITED";
        }
    }
    return strResult;
}

// ---- Records ----

void SystemsManagementThread::HandleSystemsManagementPacket(SystemsManagementPacket* pPacket)
{
    SystemsManagementPacketType* pData = dynamic_cast<SystemsManagementPacketType*>(pPacket->GetPacketDataPtr());
    // A packet rebuilt from its XML form carries no typed data: nothing to report.
    if (pData == nullptr)
        return;
    const int nType = pData->GetPacketType().Value();
    if (nType == SystemsManagementPacketTypeEnum::LANE_EVENT)
        HandleLaneEvent(pPacket);
    else if (nType == SystemsManagementPacketTypeEnum::LANE_AVAILABILITY)
        HandleAvailability(pPacket);
    else
        SM_CAPTURE(CAPTURE_LEVEL_ERROR, "Unsupported Systems Management Packet Received");
}

void SystemsManagementThread::HandleLaneEvent(SystemsManagementPacket* pPacket)
{
    try
    {
        SystemsManagementPacketType* pData = dynamic_cast<SystemsManagementPacketType*>(pPacket->GetPacketDataPtr());
        SystemEventPacketType* pEvent = pData->GetSystemEvent();
        if (pEvent == nullptr)
            return;
        const int nSeverity = PropertyInt(pPacket, "LogSeverity", kDefaultSeverity);
        if (!pEvent->GetQuorTransactionID().empty())
            m_QuorTransactionID = pEvent->GetQuorTransactionID();
        const zelkString strSaActivity = pEvent->GetSaActivity();
        const zelkString strSaReference = pEvent->GetSaReferenceID();
        std::string strRecord = "<LogLaneEvent>";
        strRecord += Element("EventID", pEvent->GetEventId().StringOf());
        strRecord += Element("LaneType", m_pOption != nullptr ? std::string(m_pOption->GetOptionStr("LaneType")) : "");
        strRecord += Element("QuorTransactionID", m_QuorTransactionID);
        strRecord += Element("SaActivity", strSaActivity.empty() ? m_SaActivity : strSaActivity);
        strRecord += Element("SaReferenceID", strSaReference.empty() ? m_SaReferenceId : strSaReference);
        strRecord += Element("SystemHalted", pEvent->GetSystemHalted() == "true" ? "true" : "false");
        const std::pair<const char*, zelkString> optional[] = {
            {"DBItemID", pEvent->GetDBItemID()},
            {"Weight", pEvent->GetWeight()},
            {"AgeEntered", pEvent->GetAgeEntered()},
            {"EventSpecificData", pEvent->GetEventSpecificData()},
        };
        for (const auto& field : optional)
        {
            if (!field.second.empty())
                strRecord += Element(field.first, field.second);
        }
        strRecord += Element("AdditionalInformation", pEvent->GetAdditionalInformation());
        // A "]]>" in the text would end the section early: it is split across two.
        XMLMarkup::AppendStartTag(strRecord, "DebugContextData");
        XMLMarkup::AppendCDataSection(strRecord, std::string(pEvent->GetDebugContextData()) + "<TimeStamp>" +
                                                     std::string(TimeStamp()) + "</TimeStamp><Computer>" +
                                                     std::string(m_ComputerName) + "</Computer>");
        strRecord += "</DebugContextData></LogLaneEvent>";
        if (m_InterfaceDllLoaded && !GetOptionBool("DisableEventLogging"))
            SendJMXEvent(nSeverity, "LANE_EVENT", strRecord.c_str());
        else
            SM_CAPTURE(CAPTURE_LEVEL_WARNING, "**** Tossing System Management Event Message, PESK DLL not loaded ***");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SM_CAPTURE(CAPTURE_LEVEL_ERROR, "Caught Error Sending Event Data to Systems Management Library");
        m_InterfaceDllLoaded = false;
    }
}

void SystemsManagementThread::HandleAvailability(SystemsManagementPacket* pPacket)
{
    try
    {
        SystemsManagementPacketType* pData = dynamic_cast<SystemsManagementPacketType*>(pPacket->GetPacketDataPtr());
        AvailabilityType* pAvailability = pData->GetAvailability();
        if (pAvailability == nullptr)
            return;
        zelkString strState = pAvailability->GetAvailabilityState().StringOf();
        if (strState == "__CLEAR__")
        {
            SM_CAPTURE(CAPTURE_LEVEL_NORMAL, "Received __CLEAR__ message");
            m_LastConvertedAvailabilityState.clear();
            return;
        }
        if (strState == "__REFRESH__")
        {
            if (m_LastPassedAvailabilityState.empty())
            {
                if (!GetOptionBool("DisableEventLogging"))
                    SM_CAPTURE(CAPTURE_LEVEL_WARNING,
                               "**** IGNORE AVAILABILITY PACKET - First Packet is a Refresh Packet ****");
                return;
            }
            strState = m_LastPassedAvailabilityState;
        }
        else
        {
            m_LastPassedAvailabilityState = strState;
        }
        const zelkString strConverted = CheckForUpdateOfAvailabilityBasedOnMemberData(strState);
        if (strConverted == m_LastConvertedAvailabilityState)
            return;
        m_LastConvertedAvailabilityState = strConverted;
        const std::string strRecord =
            "<LogAvailability>" + Element("LaneState", strConverted) + "<AdditionalInformation>" +
            Element("Info", pAvailability->GetAdditionalInformation()) + Element("TimeStamp", TimeStamp()) +
            Element("Computer", m_ComputerName) + "</AdditionalInformation></LogAvailability>";
        if (m_InterfaceDllLoaded && !GetOptionBool("DisableAvailabilityLogging"))
            SendJMXEvent(kDefaultSeverity, "LANE_AVAILABILITY", strRecord.c_str());
        else
            SM_CAPTURE(CAPTURE_LEVEL_WARNING,
                       "**** Tossing System Management Availability Message, PESK DLL not loaded ***");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SM_CAPTURE(CAPTURE_LEVEL_ERROR, "Caught Error Sending Availability to Systems Management Library");
        m_InterfaceDllLoaded = false;
    }
}

void SystemsManagementThread::HandleLogging(XMLEventPacket* pPacket)
{
    XMLDataWrapper* pDocument = pPacket->GetContainedDataPtr();
    if (pDocument == nullptr || !pDocument->Loaded())
    {
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "Unable to process systems management logging packet - XML not initialized.");
        return;
    }
    zelkString strLogType;
    if (!PropertyText(pPacket, "LogType", strLogType))
    {
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "LogType not found in parameter list");
        return;
    }
    const int nSeverity = PropertyInt(pPacket, "LogSeverity", kDefaultSeverity);
    const zelkString strContent = pDocument->GetContainedXML(TRUE, false);
    SM_CAPTURE(CAPTURE_LEVEL_NORMAL, "Logging Systems Mgmt Packet: type=%s, content=%s", strLogType.c_str(),
               strContent.c_str());
    const bool bDisabled = GetOptionBool("DisableEventLogging");
    if (m_InterfaceDllLoaded && !bDisabled)
        SendJMXEvent(nSeverity, strLogType.c_str(), strContent.c_str());
    else if (!bDisabled)
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "**** Tossing System Management Logging Message, PESK DLL not loaded ***");
}

void SystemsManagementThread::SendJMXEvent(int NotificationSeverity, LPCTSTR Type, LPCTSTR Data)
{
    const char* szType = Type != nullptr ? Type : "";
    const char* szData = Data != nullptr ? Data : "";
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        EventPacket* pPacket = pFactory != nullptr ? pFactory->GetNewEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                                GetUniqueName().c_str())
                                                   : nullptr;
        if (pPacket == nullptr)
            return;
        pPacket->AddCustomProperty("xml_event_data", szData);
        pPacket->AddCustomProperty("event_type", szType);
        pPacket->AddCustomProperty("notification_severity",
                                   SupportFunc::GetStrValue(static_cast<LONG>(NotificationSeverity)).c_str());
        pPacket->AddCustomProperty("component_name", "LaneApp");
        PostChildMessage(kCommChild, pPacket, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "Unhandled Exception in SendJMXEvent: Severity=%d, Type=%s, Data=%s",
                   NotificationSeverity, szType, szData);
    }
}

// ---- Callbacks ----

bool SystemsManagementThread::HandleJMXCallBack(EventPacket* Evt)
{
    try
    {
        zelkString strType;
        PropertyText(Evt, "CallBackType", strType);
        const int nOpCode = PropertyInt(Evt, "opCode", -1);
        const int nVersion = PropertyInt(Evt, "Version", -1);
        const int nQualifier = PropertyInt(Evt, "Qualifier", -1);
        const int nCommandId = PropertyInt(Evt, "CommandID", -1);
        SM_CAPTURE(CAPTURE_LEVEL_NORMAL,
                   "JMX Event Callback Received: CallBackType=%s, OpCode=%d, Version=%d, qualifier=%d, cmd_id=%d ",
                   strType.c_str(), nOpCode, nVersion, nQualifier, nCommandId);
        int nResult = 0;
        if (m_CallBackHandlers.CallMethod(nResult, strType.c_str(), nQualifier, nCommandId))
            return true;
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "Sending custom callback[%s] qual=%d, id=%d", strType.c_str(), nQualifier,
                   nCommandId);
        m_pSystemsManagementSupport->SystemsMgmtCallback(strType.c_str(), nQualifier, nCommandId);
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

int SystemsManagementThread::TakeCapture(int qual, int id)
{
    SM_CAPTURE(CAPTURE_LEVEL_WARNING, "CaptureRequested from Systems Management: id = %d", id);
    // Through the validator: the capture thread may be ending while the request comes.
    const bool bCaptureThread = CaptureSupport::CallCaptureThread([id](ThreadBase& thread) {
        if (CaptureThread* pCapture = dynamic_cast<CaptureThread*>(&thread))
        {
            pCapture->SetTakeExtractID(id);
            pCapture->SetThreadPriorityLevel(ThreadPriorityType::PRIORITY_HIGH);
        }
    });
    if (!bCaptureThread)
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "CaptureRequested: no capture thread is running to take extract %d", id);
    zelkString strInformation;
    strInformation.Format("SystemsManagementThread::TakeCapture( qual=%d, id=%d )", qual, id);
    m_pSystemsManagementSupport->SystemEventExtWithFieldData(SystemEventIdEnum::EXTRACT_PESK_REQUESTED, "",
                                                             strInformation.c_str(), "", "", "", "", "", "",
                                                             kDefaultSeverity);
    SM_CAPTURE(CAPTURE_LEVEL_MARKPOINT, "%s", m_SolicitedExtract.c_str());
    return 1;
}

int SystemsManagementThread::HandleSoftwareDistributionEvent(int qual, int id)
{
    SM_CAPTURE(CAPTURE_LEVEL_WARNING, "SD_CallbackFunction qual=%d, id=%d", qual, id);
    m_pSystemsManagementSupport->SystemsMgmtCallback("SMS_CALLBACK_SOFTWARE_DISTRIBUTION", qual, id);
    return 1;
}

void SystemsManagementThread::HandleRegisterCallback(EventPacket* pEvent)
{
    CallBackEventPacket* pCallBack = dynamic_cast<CallBackEventPacket*>(pEvent);
    if (pCallBack == nullptr)
        return;
    const zelkString strName = pCallBack->GetData();
    RegisterCallBackListener(strName, pCallBack->GetThreadId());
    std::vector<SimpleEventPacket*> vKept;
    for (SimpleEventPacket* pSaved : m_ForwardList)
    {
        if (pSaved->GetData() == strName)
            PostMessage(pSaved, false);
        else
            vKept.push_back(pSaved);
    }
    m_ForwardList.swap(vKept);
}

void SystemsManagementThread::HandleCallbackEvent(SimpleEventPacket* pPacket)
{
    const zelkString strName = pPacket->GetData();
    ThreadBase* pListener = nullptr;
    std::uint64_t nGeneration = 0;
    // The listener may have ended since it registered: it is reached only through the
    // validator, with the generation it registered under.
    ThreadValidator* pValidator = ThreadValidator::GetThreadValidator();
    if (pValidator != nullptr && GetCallBackListenerListing(strName, pListener, nGeneration))
    {
        SM_CAPTURE(CAPTURE_LEVEL_NORMAL, "SMS Callback Event Received: CB_Event = %s, Listener = %s", strName.c_str(),
                   pValidator->GetSafeUniqueName(pListener, nGeneration).c_str());
        try
        {
            EventPacket* pClone = pPacket->ClonePacket();
            if (pClone == nullptr)
                return;
            pClone->SetSourceName(GetUniqueName().c_str());
            pValidator->SafePost(pListener, nGeneration, pClone, false);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        return;
    }
    SimpleEventPacket* pSaved = dynamic_cast<SimpleEventPacket*>(pPacket->ClonePacket());
    if (pSaved == nullptr)
        return;
    // Callbacks for a name that never registers must not pile up without bound.
    if (m_ForwardList.size() >= MAX_FORWARDED_CALLBACKS)
    {
        SM_CAPTURE(CAPTURE_LEVEL_WARNING, "Too many SMS Events waiting for listeners, oldest dropped - %s",
                   m_ForwardList.front()->GetData().c_str());
        delete m_ForwardList.front();
        m_ForwardList.erase(m_ForwardList.begin());
    }
    m_ForwardList.push_back(pSaved);
    SM_CAPTURE(CAPTURE_LEVEL_WARNING, "Registered Listener not found for SMS Event - %s, save and deal with it later!!!",
               strName.c_str());
}

extern "C" ThreadBase* CreateNewSystemsManagementThread()
{
    return new SystemsManagementThread();
}

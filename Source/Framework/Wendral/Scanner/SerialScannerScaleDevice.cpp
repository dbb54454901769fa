#include "SerialScannerScaleDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"
#include "nls.h"

#define SERIAL_SCANNER_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char kDatalogicScaleId[] = "DirectAttached_Scale_DATALOGIC_DUAL_CABLE";
const char kBizerbaScaleId[] = "DirectAttached_Scale_BIZERBA_DUAL_CABLE";
// Where the Bizerba weight record's reply text starts, and its longest length.
const size_t kBizerbaReplyAt = 17;
const size_t kBizerbaReplyLength = 25;

struct SerialModelRow
{
    const char* Name;
    ScannerScaleType Type;
    const char* ScannerID;
    const char* ScaleID;
    bool NeedsInitResponse;
};

const SerialModelRow kSerialModels[] = {
    {"KESTA_7870", SS_KESTA_7870, "", "", true},
    {"MAGELLAN", SS_MAGELLAN, "", "", true},
    {"MAGELLAN_SCANNER_ONLY", SS_MAGELLAN_SCANNER_ONLY, "", "", false},
    {"MAGELLAN_DUAL_CABLE", SS_MAGELLAN_DUAL_CABLE, "DirectAttached_Scanner_DATALOGIC_SCANNER_ONLY", kDatalogicScaleId,
     false},
    {"BIZERBA_DUAL_CABLE", SS_BIZERBA_DUAL_CABLE, "DirectAttached_Scanner_BIZERBA_DUAL_CABLE", kBizerbaScaleId, false},
};

bool Named(const zelkString& strText, const char* szValue)
{
    return strText == szValue;
}

// Commands that expect an answer: weight polls, scanner polls and status requests.
// The response time-out of a command that gets no answer. A request without one of its own
// keeps the serial link's time-out of the request before it, so after a keep-alive the
// re-enable would wait for an answer that never comes, be given up, and the link reconnect.
const long kNoAnswerAwaited = 0;

bool ExpectsAnswer(const char* pData, int nLen)
{
    if (nLen < 1)
        return false;
    if (pData[0] == '1' || pData[0] == 'W' || pData[0] == 's')
        return true;
    return nLen >= 2 && pData[0] == '0' && pData[1] == '3';
}

} // namespace

SerialScannerScaleDevice::Waits SerialScannerScaleDevice::s_Waits;

const char* const SerialScannerScaleDevice::Scale_Weight_Response_Template =
    "<WeightEntry>\n"
    "   <ScaleWeightStatus>ScaleUnknown</ScaleWeightStatus>\n"
    "   <ScaleWeightValue>0</ScaleWeightValue>\n"
    "   <DuplicateEntryCount>0</DuplicateEntryCount>\n"
    "   <TimeStamp></TimeStamp>\n"
    "   <ScaleWeightDisplay></ScaleWeightDisplay>\n"
    "</WeightEntry>\n";

const SSCommandMap SerialScannerScaleDevice::SerialCommandMapTable[24] = {
    {SS_MAGELLAN, SC_Enable, {'0', '1'}, 2},
    {SS_MAGELLAN, SC_Wakeup, {'0', '1'}, 2},
    {SS_MAGELLAN, SC_Disable, {'0', '6'}, 2},
    {SS_MAGELLAN, SC_PollScale, {'1', '4'}, 2},
    {SS_MAGELLAN, SC_Initialize, {'3', '3', '6'}, 3},
    {SS_MAGELLAN, SC_PollScanner, {'0', '3'}, 2},
    {SS_KESTA_7870, SC_Enable, {'0', '1'}, 2},
    {SS_KESTA_7870, SC_Wakeup, {'0', '1'}, 2},
    {SS_KESTA_7870, SC_Disable, {'0', '6'}, 2},
    {SS_KESTA_7870, SC_PollScale, {'1', '4'}, 2},
    {SS_KESTA_7870, SC_Initialize, {'3', '3', '6'}, 3},
    {SS_MAGELLAN_DUAL_CABLE, SC_Enable, {'E'}, 1},
    {SS_MAGELLAN_DUAL_CABLE, SC_Wakeup, {'E'}, 1},
    {SS_MAGELLAN_DUAL_CABLE, SC_Disable, {'D'}, 1},
    {SS_MAGELLAN_DUAL_CABLE, SC_PollScale, {'W'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_Enable, {'E'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_Wakeup, {'E'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_Disable, {'D'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_PollScale, {0}, 0},
    {SS_BIZERBA_DUAL_CABLE, SC_Enable, {'E'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_Wakeup, {'E'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_Disable, {'D'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_PollScale, {0x05}, 1},
    {SS_UNDEFINED, SC_Undefined, {0}, 0},
};

SerialScannerScaleDevice::SerialScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                   const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem),
      m_bWaitingForPollResponse(false),
      m_bReEnableAfterOnlineMsg(false),
      m_bInitResponseReceived(false),
      m_bExplicitScaleRequestWhileInitializing(false),
      m_ScannerType(SS_MAGELLAN),
      m_bScannerEnabled(false),
      m_bScannerTemporarilyDisabled(false),
      m_nTimeoutForScannerTemporarilyDisabled(1000),
      CurrentScaleWeightStatus(ESS_SSC_ScaleUnKnown),
      CurrentScaleWeightValue(-5),
      m_nls(ThesselFactory::GetThesselFactory()->GetNewCNLS(false)),
      m_bExpandAndProcessBarcodeData(false),
      m_bAutoDisableScanner(false),
      m_bHandScanner(false),
      m_ScannerDeviceName("Scanner")
{
    GenerateClassName("SerialScannerScaleDevice");
    SetUniqueName(szUniqueName);
    m_AlternateStatusPacketSource.reset(ScannerTemplateDocument(Basic_Status_Template, "//DeviceStatus"));
    m_AlternateErrorPacketSource.reset(ScannerTemplateDocument(Basic_Error_Template, "//DeviceError"));
    m_AlternateWeightDataPacketSource.reset(ScannerTemplateDocument(Scale_Weight_Response_Template, "//WeightEntry"));
    if (!m_AlternateWeightDataPacketSource)
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Error Loading Scale_Weight_Response_Template");
    else if (!m_AlternateWeightDataPacketSource->Loaded())
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Error Loading Scale_Weight_Response_Template: %s",
                           m_AlternateWeightDataPacketSource->GetLastError().c_str());
}

SerialScannerScaleDevice::~SerialScannerScaleDevice()
{
    delete m_nls;
}

// ---- Set-up ----

void SerialScannerScaleDevice::InitializeDevice(zelkString strInitializeString)
{
    m_DeviceInitializing = true;
    if (strInitializeString == "HandScanner")
    {
        m_bHandScanner = true;
        m_ScannerDeviceName = "HandScanner";
    }
    m_ScanValidator.SetSubSystemName(GetSubSystemName().c_str());
    if (!m_scannerConfigs.Initialize("ScannerScaleDevice", Torvik::GetSystemConfigOptions()))
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Unable to load options view for '%s'.", "SerialScannerScaleDevice");
        Initialize(SS_MAGELLAN);
        return;
    }
    m_bAutoDisableScanner = m_scannerConfigs.GetOptionBool("AutoDisableScanner");
    m_bExpandAndProcessBarcodeData = m_scannerConfigs.GetOptionBool("ExpandAndProcessBarcodeData");
    m_sItemHandlerThread = m_scannerConfigs.GetOptionStr("ItemHandlerThread");
    if (m_nls != nullptr)
        m_nls->Init(m_scannerConfigs.GetOptionStr("DefaultLocaleID").c_str(),
                    m_scannerConfigs.GetOptionStr("CurrencyFormatCommand").c_str());
    m_nTimeoutForScannerTemporarilyDisabled = m_scannerConfigs.GetOptionInt("ScannerTemporaryDisableTimeout");
    SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = Timeout Config = %d",
                       m_nTimeoutForScannerTemporarilyDisabled);
    ScannerScaleType eType = SS_MAGELLAN;
    if (m_bHandScanner)
    {
        const zelkString strHand = m_scannerConfigs.GetOptionStr("HandScannerType");
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Inializing Serial Hand Scanner: %s", strHand.c_str());
        if (Named(strHand, "SYMBOL_LS4071"))
            eType = HS_SYMBOL_LS4071;
        else if (Named(strHand, "SYMBOL_LS9100"))
            eType = HS_SYMBOL_LS9100;
        else if (Named(strHand, "DATALOGIC_GD4400"))
            eType = HS_DATALOGIC_GD4400;
        m_bInitResponseReceived = true;
    }
    else
    {
        const zelkString strType = m_scannerConfigs.GetOptionStr("ScannerScaleType");
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Inializing Serial Scanner (/Scale) device: %s", strType.c_str());
        const SerialModelRow* pModel = nullptr;
        for (const SerialModelRow& row : kSerialModels)
            if (Named(strType, row.Name))
                pModel = &row;
        if (pModel == nullptr)
        {
            SERIAL_SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid scanner/scale type, '%s'", strType.c_str());
            pModel = &kSerialModels[1];
        }
        eType = pModel->Type;
        m_ScannerID = pModel->ScannerID;
        m_ScaleID = pModel->ScaleID;
        if (!pModel->NeedsInitResponse)
            m_bInitResponseReceived = true;
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "SerialScannerScaleDevice - m_ScannerID = '%s'", m_ScannerID.c_str());
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "SerialScannerScaleDevice - m_ScaleID = '%s'", m_ScaleID.c_str());
    }
    Initialize(eType);
}

void SerialScannerScaleDevice::Initialize(ScannerScaleType ScannerType)
{
    m_ScannerType = ScannerType;
    const bool bScannerOnly = ScannerType == SS_MAGELLAN_SCANNER_ONLY || ScannerType == HS_SYMBOL_LS4071 ||
                              ScannerType == HS_SYMBOL_LS9100 || ScannerType == HS_DATALOGIC_GD4400;
    SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "%s",
                       bScannerOnly ? "Serial Scanner only device Initialized" : "Serial Scanner/Scale device Initialized");
    m_bScaleExists = !bScannerOnly;
}

// ---- Logical devices ----

void SerialScannerScaleDevice::GetDeviceList(ParameterList& list)
{
    list.Add("Scanner", ParameterList::dcString, m_ScannerDeviceName.c_str(), false);
    if (m_bScaleExists)
        list.Add("Scale", ParameterList::dcString, "Scale", false);
}

bool SerialScannerScaleDevice::SimpleDevice(const char*, const char*)
{
    return false;
}

bool SerialScannerScaleDevice::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    const zelkString strClass = TextOrEmpty(szDeviceClass);
    const zelkString strName = TextOrEmpty(szDeviceName);
    if (Named(strClass, "Scanner") && strName == m_ScannerDeviceName)
        return m_bScannerEnabled;
    if (Named(strClass, "Scale") && Named(strName, "Scale"))
        return m_bScaleEnabled;
    return false;
}

// ---- Requests ----

bool SerialScannerScaleDevice::ProcessControlData(DeviceControlPacket* pData)
{
    try
    {
        if (FrameworkDeviceBase::ProcessControlData(pData))
            return true;
        const zelkString strClass = pData->GetDeviceClass();
        const zelkString strName = pData->GetDeviceName();
        const zelkString strId = pData->GetPacketID();
        if (Named(strClass, "Scale") && Named(strName, "Scale"))
        {
            AnswerScaleRequest(pData, *this);
        }
        else if (Named(strClass, "Scanner") && strName == m_ScannerDeviceName)
        {
            if (Named(strId, DeviceControlPacket::DEVICE_ENABLE_PACKET_ID))
            {
                SendScannerCommand(SC_Enable, m_ScannerType, m_ScannerID);
                m_bScannerEnabled = true;
                CloseScanWindow("(Canceling timer - received enable)");
                ArmKeepAlive();
            }
            else if (Named(strId, DeviceControlPacket::DEVICE_DISABLE_PACKET_ID))
            {
                SendScannerCommand(SC_Disable, m_ScannerType, m_ScannerID);
                m_bScannerEnabled = false;
                // The application turned the scanner off: a reconnection leaves it off.
                m_bReEnableAfterOnlineMsg = false;
                CloseScanWindow("(Canceling timer - received disable)");
                ArmKeepAlive();
            }
            else if (Named(strId, DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID))
            {
                if (m_bScannerEnabled)
                    SendScannerCommand(SC_Wakeup, m_ScannerType, m_ScannerID);
                SendGenericStatusResponse("Scanner", m_ScannerDeviceName.c_str());
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception in SerialScannerScaleDevice::ProcessControlData(");
    }
    return true;
}

void SerialScannerScaleDevice::SetScalePollTimer()
{
    SetTimer(kPollTimer, m_ScaleID == kBizerbaScaleId ? s_Waits.bizerbaFirstPoll : s_Waits.pollInterval);
}

void SerialScannerScaleDevice::KillScalePollTimer()
{
    KillTimer(kPollTimer);
}

void SerialScannerScaleDevice::PollScaleForStatus()
{
    if (m_bInitResponseReceived)
    {
        ++m_nWaitingForExplicitPollResponse;
        SendScannerCommand(SC_PollScale, m_ScannerType, m_ScaleID);
    }
    else
    {
        m_bExplicitScaleRequestWhileInitializing = true;
    }
}

void SerialScannerScaleDevice::SendScaleStatus()
{
    SendGenericStatusResponse("Scale", "Scale");
}

void SerialScannerScaleDevice::CloseScanWindow(const char* szWhy)
{
    if (!m_bScannerTemporarilyDisabled)
        return;
    SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = %s", szWhy);
    KillTimer(kScanWindowTimer);
    m_bScannerTemporarilyDisabled = false;
}

void SerialScannerScaleDevice::ArmKeepAlive()
{
    if (!m_bScalePollingContinuous)
        SetTimer(kKeepAliveTimer, s_Waits.keepAlive);
}

void SerialScannerScaleDevice::SetTimer(unsigned int nId, unsigned long nLength)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, nId, nLength, 0, 1);
}

void SerialScannerScaleDevice::KillTimer(unsigned int nId)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, nId, 0, 0, 0);
}

// ---- Timers ----

bool SerialScannerScaleDevice::ProcessTimerData(TimerEventPacket* pData)
{
    if (pData == nullptr || pData->GetPacketID() != TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
        return false;
    switch (pData->GetTimerId())
    {
    case kPollTimer:
        if (!m_bScalePollingContinuous || GetHardwarePortOffline())
        {
            SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Polling timer triggered, but unable to handle request.");
            if (!m_bScalePollingContinuous)
                return true;
        }
        else
        {
            if (PollsUnanswered())
            {
                SendUnknownScaleMessage();
                m_bSendScaleResolutionEvent = true;
                LogDeviceEvent("Scale", CONDITION_MINOR_ERROR,
                               "Scale Device Not responding to poll request...Maybe disconnected.");
            }
            if (m_bInitResponseReceived)
            {
                ++m_PendingPollRequest;
                SendScannerCommand(SC_PollScale, m_ScannerType, m_ScaleID);
            }
        }
        SetTimer(kPollTimer, s_Waits.pollInterval);
        return true;
    case kScanWindowTimer:
        if (m_bScannerEnabled && m_bScannerTemporarilyDisabled)
        {
            SendScannerCommand(SC_Enable, m_ScannerType, m_ScannerID);
            SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = TIMER FIRED - Re-Enabling scanner!");
        }
        else
        {
            SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG,
                               "Temporary Scanner Disable = TIMER FIRED - ( no need to re-enable scanner... )");
        }
        m_bScannerTemporarilyDisabled = false;
        return true;
    case kKeepAliveTimer:
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Scanner polling timer received.");
        if (!m_bScalePollingContinuous)
        {
            SendScannerCommand(SC_PollScanner, m_ScannerType, m_ScannerID);
            m_bWaitingForPollResponse = true;
        }
        return false;
    default:
        return false;
    }
}

// ---- Port state and errors ----

bool SerialScannerScaleDevice::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    // The serial comm thread reports a lost port as a plain disconnection: handled as the
    // port's disconnection, so the port is offline (and said to be) until its next
    // connection packet.
    if (pData->GetPacketID() == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Serial port lost: %s", pData->GetSourceName().c_str());
        std::unique_ptr<EventPacket> pLost(pData->ClonePacket());
        if (pLost)
        {
            pLost->SetPacketID(EventPacket::DEVICE_DISCONNECTED_PACKET_ID);
            ManagePortStatus(pLost.get());
        }
        else
        {
            SetHardwarePortOffline(true);
        }
        return true;
    }
    SimpleEventPacket* pError = dynamic_cast<SimpleEventPacket*>(pData);
    if (pError == nullptr || pData->GetPacketID() != EventPacket::COMM_ERROR_PACKET_ID)
        return false;
    const zelkString strText = pError->GetData();
    SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "COMM_ERROR received: %s", strText.c_str());
    if (strText != "ERROR_NO_DEVICE_RESPONSE")
        return false;
    m_bWaitingForPollResponse = false;
    if (!m_bScannerEnabled)
        return false;
    m_bReEnableAfterOnlineMsg = true;
    return true;
}

bool SerialScannerScaleDevice::ManagePortStatus(EventPacket* pData)
{
    const bool bComingBack = pData != nullptr && pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID &&
                             GetHardwarePortOffline();
    const bool bResult = FrameworkDeviceBase::ManagePortStatus(pData);
    if (bResult && bComingBack && !GetHardwarePortOffline() && m_bReEnableAfterOnlineMsg)
    {
        SendScannerCommand(SC_Enable, m_ScannerType, m_ScannerID);
        m_bScannerEnabled = true;
        ArmKeepAlive();
    }
    return bResult;
}

// ---- Serial data ----

bool SerialScannerScaleDevice::ProcessSerialData(SerialDataPacket* pData)
{
    try
    {
        if (pData == nullptr)
            return true;
        if (FrameworkDeviceBase::ProcessSerialData(pData))
        {
            if (pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID && m_DeviceInitializing)
            {
                m_DeviceInitializing = false;
                SendScannerCommand(SC_Disable, m_ScannerType, m_ScannerID);
                SendScannerCommand(SC_Initialize, m_ScannerType, m_ScannerID);
            }
            SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "SSSD:ProcessSerialData() Message Handled by Base Class");
            return true;
        }
        if (m_bWaitingForPollResponse && !m_bScalePollingContinuous)
            SetTimer(kKeepAliveTimer, s_Waits.keepAlive);
        ScannerScaleContent eContent = SSR_IgnorePacket;
        int nProtocol = 0;
        zelkString strLastPacket;
        zelkString strScan;
        ProcessScannerScaleData(pData, eContent, nProtocol, strLastPacket, strScan, CurrentScaleWeightStatus,
                                CurrentScaleWeightValue);
        switch (eContent)
        {
        case SSR_IgnorePacket:
        {
            const BYTE* pBytes = pData->GetData();
            if (pData->GetDataSize() >= 2 && pBytes[0] == '0' && pBytes[1] == '0' && !m_bInitResponseReceived)
            {
                SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Initial Response from scanner scale device received.");
                m_bInitResponseReceived = true;
                if (m_bExplicitScaleRequestWhileInitializing)
                {
                    ++m_nWaitingForExplicitPollResponse;
                    SendScannerCommand(SC_PollScale, m_ScannerType, m_ScaleID);
                    m_bExplicitScaleRequestWhileInitializing = false;
                }
            }
            break;
        }
        case SSR_Scanner_Data:
            ProcessScannedData(strScan);
            break;
        case SSR_Scale_Data:
        case SSR_ProcessProtocolOnly:
            ProcessScaleData(eContent, nProtocol, strLastPacket);
            break;
        default:
            SERIAL_SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid Response %d From ProcessScannerScaleData()", eContent);
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Unknown Exception Occured in SerialScannerScaleDevice::ProcessSerialData");
    }
    return true;
}

void SerialScannerScaleDevice::ProcessScannedData(const zelkString& strScan)
{
    SERIAL_SCANNER_LOG(CAPTURE_LEVEL_MARKPOINT, "Scanner Data Received: '%s'", strScan.c_str());
    if (bDStd)
        printf("Scanner Data Received: '%s', (T:%1lu)\n", strScan.c_str(),
               static_cast<unsigned long>(static_cast<DWORD>(SupportFunc::getTickCount()) % 100000));
    if (!m_bScannerEnabled)
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "IGNORING Barcode: '%s' ( Scanner Scale is in disabled state)",
                           strScan.c_str());
        SendBarcodeRejectMessage();
        return;
    }
    SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Scanned Barcode: '%s' ( Scanner Scale )", strScan.c_str());
    if (m_bAutoDisableScanner)
    {
        SendScannerCommand(SC_Disable, m_ScannerType, m_ScannerID);
        m_bScannerTemporarilyDisabled = true;
        SetTimer(kScanWindowTimer, static_cast<unsigned long>(m_nTimeoutForScannerTemporarilyDisabled));
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = SETTING TIMER!");
    }
    if (!m_sItemHandlerThread.empty())
        PostItemPurchaseStarted(m_ControllingSource, "SerialScannerScaleDevice");
    DeviceControlPacket* pEvent = nullptr;
    if (m_bExpandAndProcessBarcodeData)
    {
        XMLDataWrapper* pItem = nullptr;
        XMLDataWrapper* pExtra = nullptr;
        const bool bMade = m_ScanValidator.GenerateBarcodeData(strScan, pItem, pExtra, true);
        std::unique_ptr<XMLDataWrapper> item(pItem);
        std::unique_ptr<XMLDataWrapper> extra(pExtra);
        if (!bMade)
            return;
        pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), true);
        if (pEvent == nullptr)
            return;
        if (XMLDataWrapper* pData = pEvent->GetContainedDataPtr())
        {
            pData->SetDataBool("//TarviaItemEntry/HandScannerInput", m_bHandScanner, TRUE);
            if (item)
                pData->ReplaceDataContents("//TarviaItemEntry/ItemIdentifier", item.get(), TRUE);
            if (extra)
                pData->ReplaceDataContents("//TarviaItemEntry/ExtraData", extra.get(), TRUE);
        }
    }
    else
    {
        pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
        if (pEvent == nullptr)
            return;
        pEvent->SetData("<ScannedInputData></ScannedInputData>");
        if (XMLDataWrapper* pData = pEvent->GetContainedDataPtr())
        {
            pData->SetDataBool("//ScannedInputData/HandScannerInput", m_bHandScanner, TRUE);
            pData->SetDataStr("//ScannedInputData/BarcodeData", strScan.c_str(), TRUE);
        }
    }
    pEvent->SetDeviceName(m_ScannerDeviceName.c_str());
    SendMessageToSource(pEvent, false, false);
}

bool SerialScannerScaleDevice::SendBizerbaReply(const zelkString& strLastPacket)
{
    if (strLastPacket.size() < kBizerbaReplyAt)
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING,
                           "Bizerba weight record unreadable: %d characters, its reply starts at %d",
                           static_cast<int>(strLastPacket.size()), static_cast<int>(kBizerbaReplyAt));
        return false;
    }
    zelkString strReply = strLastPacket.substr(kBizerbaReplyAt, kBizerbaReplyLength);
    strReply.Trim(false);
    BYTE bytes[kBizerbaReplyLength] = {};
    int nLen = 0;
    SupportFunc::ConvertHexStringToBinary(strReply, bytes, nLen, static_cast<int>(sizeof(bytes)));
    if (nLen > 0)
        SendScannerCommand_Protocol(reinterpret_cast<const char*>(bytes), nLen, m_ScaleID);
    return true;
}

void SerialScannerScaleDevice::ProcessScaleData(ScannerScaleContent eContent, int nProtocol,
                                                const zelkString& strLastPacket)
{
    if (nProtocol == 1)
    {
        const char cDC1 = 0x11;
        SendScannerCommand_Protocol(&cDC1, 1, m_ScaleID);
    }
    else if (nProtocol == 2 && !SendBizerbaReply(strLastPacket))
    {
        // Reported as a reading the scale could not give.
        CurrentScaleWeightStatus = ESS_SSC_ScaleUnKnown;
        CurrentScaleWeightValue = -1;
    }
    if (eContent == SSR_ProcessProtocolOnly)
        return;
    if (m_LastScaleWeightStatus == ESS_SSC_ScaleUnKnown)
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Previous scale status is unknown.  Pending poll requests = %d",
                           m_PendingPollRequest);
    CountReading(CurrentScaleWeightStatus, CurrentScaleWeightValue);
    if (!TakeSendDecision())
        return;
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scale", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), true);
    if (pEvent == nullptr)
        return;
    pEvent->SetDeviceName("Scale");
    XMLDataWrapper* pData = pEvent->GetContainedDataPtr();
    if ((pData == nullptr || !pData->Loaded()) && m_AlternateWeightDataPacketSource &&
        m_AlternateWeightDataPacketSource->Loaded())
        pEvent->SetData(m_AlternateWeightDataPacketSource.get(), true);
    FillScaleEvent(pEvent, ScannerDataContainer::GetScaleStatusString(CurrentScaleWeightStatus),
                   CurrentScaleWeightValue, m_ScaleDuplicateReading,
                   CreateScaleValueCustomerDisplay(CurrentScaleWeightStatus, CurrentScaleWeightValue));
    if (m_bSendScaleResolutionEvent && CurrentScaleWeightStatus != ESS_SSC_ScaleStable)
    {
        LogDeviceEvent("Scale", CONDITION_OK, "Scale Device is OK.");
        m_bSendScaleResolutionEvent = false;
    }
    SendMessageToSource(pEvent, false, false);
}

void SerialScannerScaleDevice::ProcessScannerScaleData(SerialDataPacket* pData, ScannerScaleContent& Response,
                                                       int& iNextProtocolCommand, zelkString& sLastDataPacketReceived,
                                                       zelkString& DataBuffer,
                                                       Enum_ScannerScale_ScaleStatusCodes& ScaleStatus, int& ScaleWeight)
{
    Response = SSR_IgnorePacket;
    iNextProtocolCommand = 0;
    sLastDataPacketReceived.clear();
    DataBuffer.clear();
    ScaleStatus = ESS_SSC_ScaleUnKnown;
    ScaleWeight = -1;
    if (pData == nullptr)
        return;
    char* pBytes = reinterpret_cast<char*>(pData->GetData());
    int nLen = static_cast<int>(pData->GetDataSize());
    if (pBytes == nullptr)
        nLen = 0;
    const zelkString strSource = pData->GetSourceName();
    char cAddress = 1;
    const bool bBizerba = strSource == kBizerbaScaleId;
    if (strSource == kDatalogicScaleId)
    {
        cAddress = 2;
        if (nLen > 0 && pBytes[0] == 0x02)
        {
            ++pBytes;
            --nLen;
        }
    }
    else if (bBizerba)
    {
        cAddress = 2;
    }
    else if (nLen > 0 && pBytes[0] == 'S')
    {
        ++pBytes;
        --nLen;
    }
    else if (nLen > 1 && pBytes[1] == 'S')
    {
        pBytes += 2;
        nLen -= 2;
    }
    ScannerDataContainer container(cAddress, pBytes, nLen, m_ScannerType);
    if (bBizerba)
    {
        iNextProtocolCommand = container.GetNextProtocolCommand();
        sLastDataPacketReceived = container.GetLastDataPacket();
    }
    DataBuffer = container.GetScanData();
    ScaleWeight = container.GetScaleWeight();
    ScaleStatus = container.GetScaleStatus();
    Response = container.GetPacketContent();
}

// ---- Output ----

void SerialScannerScaleDevice::SendScannerCommand(ScannerCommand Command, ScannerScaleType eType, zelkString ComponentID)
{
    if (GetHardwarePortOffline())
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Scanner Command Ignored: Port offline. %d ", Command);
        return;
    }
    const SSCommandMap* pRow = FindScannerCommand(SerialCommandMapTable, eType, Command);
    if (pRow == nullptr || pRow->DataLen < 1)
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Skipping Scanner Command Output: Command = %d, ScannerType = %d",
                           Command, eType);
        return;
    }
    SerialDataPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::COMM_SEND_DATA_PACKET_ID, GetUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    pPacket->SetData(reinterpret_cast<const BYTE*>(pRow->Data), pRow->DataLen);
    if (ExpectsAnswer(pRow->Data, pRow->DataLen))
    {
        pPacket->setResponseTimeout(s_Waits.responseTimeout);
        pPacket->setMaxRetryCount(s_Waits.maxRetries);
    }
    else
        pPacket->setResponseTimeout(kNoAnswerAwaited);
    SendMessageToSerialPort(pPacket, ComponentID);
}

void SerialScannerScaleDevice::SendScannerCommand_Protocol(const char* ProtocolData, int ProtocolDataLen,
                                                           zelkString ComponentID)
{
    if (GetHardwarePortOffline())
    {
        SERIAL_SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Scanner Command Protocol Ignored: Port offline");
        return;
    }
    SerialDataPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::COMM_SEND_DATA_PACKET_ID, GetUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    pPacket->SetData(reinterpret_cast<const BYTE*>(ProtocolData), ProtocolDataLen);
    pPacket->setResponseTimeout(kNoAnswerAwaited);
    SendMessageToSerialPort(pPacket, ComponentID);
}

zelkString SerialScannerScaleDevice::CreateScaleValueCustomerDisplay(Enum_ScannerScale_ScaleStatusCodes ScaleWeightStatus,
                                                                    int ScaleWeightValue)
{
    return ScaleDisplayText(m_nls, m_scannerConfigs, ScaleWeightStatus, ScaleWeightValue);
}

void SerialScannerScaleDevice::SendBarcodeRejectMessage()
{
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pEvent == nullptr)
        return;
    pEvent->SetDeviceName(m_ScannerDeviceName.c_str());
    pEvent->SetCommand("BARCODE_IGNORED_DUE_TO_DISABLE");
    SendMessageToSource(pEvent, false, false);
}

void SerialScannerScaleDevice::SendUnknownScaleMessage()
{
    if (!EnterUnknown())
        return;
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scale", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), true);
    if (pEvent == nullptr)
        return;
    pEvent->SetDeviceName("Scale");
    FillScaleEvent(pEvent, "ScaleUnknown", 0, 0, " ? ? ? ");
    SendMessageToSource(pEvent, false, false);
}

zelkString SerialScannerScaleDevice::GetCurrentTimeStamp()
{
    return ScannerScaleTimeStamp();
}

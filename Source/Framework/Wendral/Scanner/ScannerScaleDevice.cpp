#include "ScannerScaleDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"
#include "nls.h"

#define SCANNER_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const unsigned char kBoardPacketData = 6;
const unsigned char kBoardCommError = 15;

// Board port set-up codes (mode, baud, data bits, parity) by model, passed as they stand.
struct BoardPortSetup
{
    ScannerScaleType Type;
    int Port; // 0: the hand scanner port
    unsigned char Mode, Baud, DataBits, Parity;
};

const BoardPortSetup kScannerPorts[] = {
    {SS_KESTA_7870, 1, 3, 6, 1, 3},
    {SS_MAGELLAN, 1, 2, 6, 1, 3},
    {SS_MAGELLAN_DUAL_CABLE, 1, 8, 6, 1, 3},
    {SS_MAGELLAN_DUAL_CABLE, 2, 9, 5, 1, 2},
    {SS_MAGELLAN_SCANNER_ONLY, 1, 8, 6, 1, 3},
    {HS_SYMBOL_LS4071, 0, 11, 5, 2, 1},
    {HS_SYMBOL_LS9100, 0, 11, 5, 2, 1},
    {HS_DATALOGIC_GD4400, 0, 5, 5, 2, 1},
};

struct TypeName
{
    const char* Name;
    ScannerScaleType Type;
};

const TypeName kBoardScannerTypes[] = {{"KESTA_7870", SS_KESTA_7870},
                                       {"MAGELLAN", SS_MAGELLAN},
                                       {"MAGELLAN_DUAL_CABLE", SS_MAGELLAN_DUAL_CABLE},
                                       {"MAGELLAN_SCANNER_ONLY", SS_MAGELLAN_SCANNER_ONLY}};
const TypeName kBoardHandScannerTypes[] = {{"NONE", HS_NONE},
                                           {"SYMBOL_LS4071", HS_SYMBOL_LS4071},
                                           {"SYMBOL_LS9100", HS_SYMBOL_LS9100},
                                           {"DATALOGIC_GD4400", HS_DATALOGIC_GD4400}};

template <size_t N>
bool BoardTypeOf(const TypeName (&table)[N], const zelkString& strName, ScannerScaleType& eType)
{
    for (const TypeName& row : table)
    {
        if (strName == row.Name)
        {
            eType = row.Type;
            return true;
        }
    }
    return false;
}

bool Is(const zelkString& strText, const char* szValue)
{
    return strText == szValue;
}

} // namespace

const SSCommandMap ScannerScaleDevice::CommandMapTable[21] = {
    {SS_MAGELLAN, SC_Enable, {'0', '1'}, 2},
    {SS_MAGELLAN, SC_Wakeup, {'0', '1'}, 2},
    {SS_MAGELLAN, SC_Disable, {'0', '6'}, 2},
    {SS_MAGELLAN, SC_PollScale, {'1', '4'}, 2},
    {SS_KESTA_7870, SC_Enable, {'0', '1'}, 2},
    {SS_KESTA_7870, SC_Wakeup, {'0', '1'}, 2},
    {SS_KESTA_7870, SC_Disable, {'0', '6'}, 2},
    {SS_KESTA_7870, SC_PollScale, {'1', '4'}, 2},
    {SS_MAGELLAN_SCANNER_ONLY, SC_Enable, {'E'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_Wakeup, {'E'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_Disable, {'D'}, 1},
    {SS_MAGELLAN_SCANNER_ONLY, SC_PollScale, {0}, 0},
    {SS_MAGELLAN_DUAL_CABLE, SC_Enable, {'E'}, 1},
    {SS_MAGELLAN_DUAL_CABLE, SC_Wakeup, {'E'}, 1},
    {SS_MAGELLAN_DUAL_CABLE, SC_Disable, {'D'}, 1},
    {SS_MAGELLAN_DUAL_CABLE, SC_PollScale, {'W'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_Enable, {'E'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_Wakeup, {'E'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_Disable, {'D'}, 1},
    {SS_BIZERBA_DUAL_CABLE, SC_PollScale, {'W'}, 1},
    {SS_UNDEFINED, SC_Undefined, {0}, 0},
};

ScannerScaleDevice::ScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem),
      m_HandScannerType(HS_NONE),
      m_ScannerType(SS_MAGELLAN),
      m_HandScannerPort(2),
      m_bScannerEnabled(false),
      m_bScannerTemporarilyDisabled(false),
      m_nTimeoutForScannerTemporarilyDisabled(1000),
      CurrentScaleWeightStatus(ESS_SSC_ScaleUnKnown),
      CurrentScaleWeightValue(-5),
      m_nls(ThesselFactory::GetThesselFactory()->GetNewCNLS(false)),
      m_bHandScannerEnabled(false)
{
    GenerateClassName("ScannerScaleDevice");
    SetUniqueName(szUniqueName);
}

ScannerScaleDevice::~ScannerScaleDevice()
{
    delete m_nls;
}

// ---- Set-up ----

void ScannerScaleDevice::InitializeDevice(zelkString)
{
    m_DeviceInitializing = true;
    m_ScanValidator.SetSubSystemName(GetSubSystemName().c_str());
    if (!m_scannerConfigs.Initialize("ScannerScaleDevice", Torvik::GetSystemConfigOptions()))
    {
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Unable to load options view for '%s'.", "ScannerScaleDevice");
        Initialize(HS_NONE, SS_MAGELLAN, 2);
        return;
    }
    if (m_nls != nullptr)
        m_nls->Init(m_scannerConfigs.GetOptionStr("DefaultLocaleID").c_str(),
                    m_scannerConfigs.GetOptionStr("CurrencyFormatCommand").c_str());
    const zelkString strScanner = m_scannerConfigs.GetOptionStr("ScannerScaleType");
    const zelkString strHand = m_scannerConfigs.GetOptionStr("HandScannerType");
    const zelkString strFamily = m_scannerConfigs.GetOptionStr("LaneHardwareFamily");
    const int nHandPort = m_scannerConfigs.GetOptionInt("HandScannerPort");
    m_nTimeoutForScannerTemporarilyDisabled = m_scannerConfigs.GetOptionInt("ScannerTemporaryDisableTimeout");
    SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = Timeout Config = %d",
                m_nTimeoutForScannerTemporarilyDisabled);
    SCANNER_LOG(CAPTURE_LEVEL_NORMAL,
                "Initializing scanner/scale devices: Scanner = '%s', HandScanner = '%s', HandScannerPort = '%d'",
                strScanner.c_str(), strHand.c_str(), nHandPort);
    ScannerScaleType eScanner = SS_MAGELLAN;
    if (!BoardTypeOf(kBoardScannerTypes, strScanner, eScanner))
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid scanner/scale type, '%s'", strScanner.c_str());
    ScannerScaleType eHand = HS_NONE;
    if (!BoardTypeOf(kBoardHandScannerTypes, strHand, eHand))
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid hand scanner type, '%s'", strHand.c_str());
    char cPort = static_cast<char>(nHandPort & 0xFF);
    if (Is(strFamily, "fennock") && eHand != HS_NONE && cPort != 2 && cPort != 4)
    {
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid configuration for hand scanner port (%d) - must be %d or %d",
                    nHandPort, 2, 4);
        eHand = HS_NONE;
        cPort = 2;
    }
    Initialize(eHand, eScanner, cPort);
}

void ScannerScaleDevice::Initialize(ScannerScaleType HandScannerType, ScannerScaleType ScannerType, char HandScannerPort)
{
    m_HandScannerType = HandScannerType;
    m_ScannerType = ScannerType;
    m_HandScannerPort = static_cast<signed char>(HandScannerPort);
    m_bScaleExists = ScannerType != SS_MAGELLAN_SCANNER_ONLY;
    // The scanner ports first, then the hand scanner's.
    for (ScannerScaleType eType : {ScannerType, HandScannerType})
    {
        for (const BoardPortSetup& setup : kScannerPorts)
        {
            if (setup.Type != eType)
                continue;
            const int nPort = setup.Port != 0 ? setup.Port : m_HandScannerPort;
            OpenSecurityModulePort(nPort, setup.Mode, setup.Baud, setup.DataBits, setup.Parity);
        }
    }
}

// ---- Logical devices ----

void ScannerScaleDevice::GetDeviceList(ParameterList& list)
{
    list.Add("Scanner", ParameterList::dcString, "Scanner", false);
    if (m_bScaleExists)
        list.Add("Scale", ParameterList::dcString, "Scale", false);
    if (m_HandScannerType != HS_NONE)
        list.Add("Scanner", ParameterList::dcString, "HandScanner", false);
}

bool ScannerScaleDevice::SimpleDevice(const char* szDeviceClass, const char* szDeviceName)
{
    return Is(TextOrEmpty(szDeviceClass), "Scanner") && Is(TextOrEmpty(szDeviceName), "HandScanner");
}

bool ScannerScaleDevice::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    const zelkString strClass = TextOrEmpty(szDeviceClass);
    const zelkString strName = TextOrEmpty(szDeviceName);
    if (Is(strClass, "Scanner") && Is(strName, "Scanner"))
        return m_bScannerEnabled;
    if (Is(strClass, "Scale") && Is(strName, "Scale"))
        return m_bScaleEnabled;
    if (Is(strClass, "Scanner") && Is(strName, "HandScanner"))
        return m_bHandScannerEnabled;
    return false;
}

// ---- Requests ----

bool ScannerScaleDevice::ProcessControlData(DeviceControlPacket* pData)
{
    try
    {
        if (FrameworkDeviceBase::ProcessControlData(pData))
            return true;
        const zelkString strClass = pData->GetDeviceClass();
        const zelkString strName = pData->GetDeviceName();
        const zelkString strId = pData->GetPacketID();
        if (Is(strClass, "Scale") && Is(strName, "Scale"))
        {
            AnswerScaleRequest(pData, *this);
        }
        else if (Is(strClass, "Scanner") && Is(strName, "Scanner"))
        {
            if (Is(strId, DeviceControlPacket::DEVICE_ENABLE_PACKET_ID))
            {
                SendScannerCommand(SC_Enable, m_ScannerType);
                m_bScannerEnabled = true;
                CloseScanWindow("(Canceling timer - received enable)");
            }
            else if (Is(strId, DeviceControlPacket::DEVICE_DISABLE_PACKET_ID))
            {
                SendScannerCommand(SC_Disable, m_ScannerType);
                m_bScannerEnabled = false;
                CloseScanWindow("(Canceling timer - received disable)");
            }
            else if (Is(strId, DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID))
            {
                if (m_bScannerEnabled)
                    SendScannerCommand(SC_Wakeup, m_ScannerType);
                SendGenericStatusResponse("Scanner", "Scanner");
            }
        }
        else if (Is(strClass, "Scanner") && Is(strName, "HandScanner"))
        {
            if (Is(strId, DeviceControlPacket::DEVICE_ENABLE_PACKET_ID))
                m_bHandScannerEnabled = true;
            else if (Is(strId, DeviceControlPacket::DEVICE_DISABLE_PACKET_ID))
                m_bHandScannerEnabled = false;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception in ScannerScaleDevice::ProcessControlData(");
    }
    return true;
}

void ScannerScaleDevice::SetScalePollTimer()
{
    SetTimer(kPollTimer, kPollInterval);
}

void ScannerScaleDevice::KillScalePollTimer()
{
    KillTimer(kPollTimer);
}

void ScannerScaleDevice::PollScaleForStatus()
{
    ++m_nWaitingForExplicitPollResponse;
    SendScannerCommand(SC_PollScale, m_ScannerType);
}

void ScannerScaleDevice::SendScaleStatus()
{
    SendGenericStatusResponse("Scale", "Scale");
}

void ScannerScaleDevice::CloseScanWindow(const char* szWhy)
{
    if (!m_bScannerTemporarilyDisabled)
        return;
    SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = %s", szWhy);
    KillTimer(kScanWindowTimer);
    m_bScannerTemporarilyDisabled = false;
}

void ScannerScaleDevice::SetTimer(unsigned int nId, unsigned long nLength)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, nId, nLength, 0, 1);
}

void ScannerScaleDevice::KillTimer(unsigned int nId)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, nId, 0, 0, 0);
}

// ---- Timers ----

bool ScannerScaleDevice::ProcessTimerData(TimerEventPacket* pData)
{
    if (pData == nullptr || pData->GetPacketID() != TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
        return false;
    switch (pData->GetTimerId())
    {
    case kPollTimer:
        if (!m_bScalePollingContinuous || GetHardwarePortOffline())
            return true;
        if (PollsUnanswered())
        {
            SendUnknownScaleMessage();
            m_bSendScaleResolutionEvent = true;
            LogDeviceEvent("Scale", CONDITION_MINOR_ERROR,
                           "Scale Device Not responding to poll request...Maybe disconnected.");
        }
        ++m_PendingPollRequest;
        SendScannerCommand(SC_PollScale, m_ScannerType);
        SetTimer(kPollTimer, kPollInterval);
        return true;
    case kScanWindowTimer:
        if (m_bScannerEnabled && m_bScannerTemporarilyDisabled)
        {
            SendScannerCommand(SC_Enable, m_ScannerType);
            SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = TIMER FIRED - Re-Enabling scanner!");
        }
        else
        {
            SCANNER_LOG(CAPTURE_LEVEL_DEBUG,
                        "Temporary Scanner Disable = TIMER FIRED - ( no need to re-enable scanner... )");
        }
        m_bScannerTemporarilyDisabled = false;
        return true;
    default:
        return false;
    }
}

// ---- Board data ----

bool ScannerScaleDevice::ProcessDeviceData(DevicePacket* pData)
{
    try
    {
        if (pData == nullptr)
            return true;
        SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "SS Device Data Received: %s", pData->GetPacketID().c_str());
        const bool bWasOffline = GetHardwarePortOffline();
        if (FrameworkDeviceBase::ProcessDeviceData(pData))
        {
            if (pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID && m_DeviceInitializing)
            {
                m_DeviceInitializing = false;
                SendScannerCommand(SC_Disable, m_ScannerType);
            }
            else if (pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID && bWasOffline)
                RestoreScannerAfterLinkBack();
            return true;
        }
        DevicePacket::DataMsgStr* pMsg = pData->GetContainedData();
        zelkString strDump;
        SupportFunc support;
        support.DecodeBinaryData(strDump, reinterpret_cast<const BYTE*>(pMsg), DevicePacket::DATA_MSG_SIZE, false);
        SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "SS Deviced Received DeviceData: %s", strDump.c_str());
        if (pMsg->DeviceCommand == kBoardCommError)
        {
            SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Communications Error From Scanner Scale: DA:%u, :DC:%u, DL:%u, DD0:%u",
                        pMsg->DeviceAddress, pMsg->DeviceCommand, pMsg->DataLength, pMsg->DeviceData[0]);
            return true;
        }
        if (pMsg->DeviceCommand != kBoardPacketData)
        {
            SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Invalid Device Command in VRAX Packet: DA:%u, :DC:%u, DL:%u, DD0:%u",
                        pMsg->DeviceAddress, pMsg->DeviceCommand, pMsg->DataLength, pMsg->DeviceData[0]);
            return true;
        }
        ScannerScaleContent eContent = SSR_IgnorePacket;
        zelkString strScan;
        bool bFromHand = false;
        ProcessScannerScaleData(pData, eContent, strScan, CurrentScaleWeightStatus, CurrentScaleWeightValue, bFromHand);
        switch (eContent)
        {
        case SSR_Scanner_Data:
            ProcessScannedData(strScan, bFromHand);
            break;
        case SSR_Scale_Data:
            ProcessScaleData();
            break;
        case SSR_IgnorePacket:
            break;
        default:
            SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid Response %d From ProcessScannerScaleData()", eContent);
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Unknown Exception Occured in ScannerScaleDevice::ProcessDeviceData");
    }
    return true;
}

void ScannerScaleDevice::RestoreScannerAfterLinkBack()
{
    // The board is back as after power-up, and what was sent to its scanner while it was
    // away (an enable, the end of a post-scan window) went nowhere.
    const bool bEnable = m_bScannerEnabled && !m_bScannerTemporarilyDisabled;
    SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "The board is back: the scanner is %s again, as the lane has it",
                bEnable ? "enabled" : "disabled");
    SendScannerCommand(bEnable ? SC_Enable : SC_Disable, m_ScannerType);
}

void ScannerScaleDevice::ProcessScannedData(const zelkString& strScan, bool bFromHand)
{
    SCANNER_LOG(CAPTURE_LEVEL_MARKPOINT, "Scanner Data Received: '%s'", strScan.c_str());
    if (bDStd)
        printf("Scanner Data Received: '%s', (T:%1lu)\n", strScan.c_str(),
               static_cast<unsigned long>(static_cast<DWORD>(SupportFunc::getTickCount()) % 100000));
    if (bFromHand)
    {
        if (!m_bHandScannerEnabled)
        {
            SCANNER_LOG(CAPTURE_LEVEL_WARNING, "IGNORING Barcode: '%s' ( Hand Scanner is in disabled state )",
                        strScan.c_str());
            SendBarcodeRejectMessage(true);
            return;
        }
        SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Scanned Barcode: '%s' ( Hand Scanner )", strScan.c_str());
    }
    else
    {
        if (!m_bScannerEnabled)
        {
            SCANNER_LOG(CAPTURE_LEVEL_WARNING, "IGNORING Barcode: '%s' ( Scanner Scale is in disabled state)",
                        strScan.c_str());
            SendBarcodeRejectMessage(false);
            return;
        }
        SCANNER_LOG(CAPTURE_LEVEL_NORMAL, "Scanned Barcode: '%s' ( Scanner Scale )", strScan.c_str());
        SendScannerCommand(SC_Disable, m_ScannerType);
        m_bScannerTemporarilyDisabled = true;
        SetTimer(kScanWindowTimer, static_cast<unsigned long>(m_nTimeoutForScannerTemporarilyDisabled));
        SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Temporary Scanner Disable = SETTING TIMER!");
    }
    PostItemPurchaseStarted(m_ControllingSource, "ScannerScaleDevice");
    XMLDataWrapper* pItem = nullptr;
    XMLDataWrapper* pExtra = nullptr;
    const bool bMade = m_ScanValidator.GenerateBarcodeData(strScan, pItem, pExtra, true);
    std::unique_ptr<XMLDataWrapper> item(pItem);
    std::unique_ptr<XMLDataWrapper> extra(pExtra);
    if (!bMade)
        return;
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), true);
    if (pEvent == nullptr)
        return;
    pEvent->SetDeviceName(bFromHand ? "HandScanner" : "Scanner");
    if (XMLDataWrapper* pData = pEvent->GetContainedDataPtr())
    {
        pData->SetDataBool("//TarviaItemEntry/HandScannerInput", bFromHand, TRUE);
        if (item)
            pData->ReplaceDataContents("//TarviaItemEntry/ItemIdentifier", item.get(), TRUE);
        if (extra)
            pData->ReplaceDataContents("//TarviaItemEntry/ExtraData", extra.get(), TRUE);
    }
    SendMessageToSource(pEvent, false, false);
}

void ScannerScaleDevice::ProcessScaleData()
{
    if (m_LastScaleWeightStatus == ESS_SSC_ScaleUnKnown)
        SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Previous scale status is unknown.  Pending poll requests = %d",
                    m_PendingPollRequest);
    CountReading(CurrentScaleWeightStatus, CurrentScaleWeightValue);
    if (!TakeSendDecision())
        return;
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scale", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), true);
    if (pEvent == nullptr)
        return;
    pEvent->SetDeviceName("Scale");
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

void ScannerScaleDevice::ProcessScannerScaleData(DevicePacket* pData, ScannerScaleContent& Response,
                                                 zelkString& DataBuffer,
                                                 Enum_ScannerScale_ScaleStatusCodes& ScaleStatus, int& ScaleWeight,
                                                 bool& DataFromHandScanner)
{
    Response = SSR_IgnorePacket;
    DataBuffer.clear();
    ScaleStatus = ESS_SSC_ScaleUnKnown;
    ScaleWeight = -1;
    DataFromHandScanner = false;
    DevicePacket::DataMsgStr* pMsg = pData != nullptr ? pData->GetContainedData() : nullptr;
    if (pMsg == nullptr || pMsg->DeviceCommand != kBoardPacketData)
    {
        SCANNER_LOG(CAPTURE_LEVEL_ERROR, "Invalid Data Packer Sent to ProcessScannerScaleData()");
        return;
    }
    ScannerScaleType eParse = m_ScannerType;
    // The dual-cable Magellan's port 2 is its scale cable, whatever the hand scanner port.
    if (pMsg->DeviceAddress == static_cast<uint8_t>(m_HandScannerPort) &&
        !(m_ScannerType == SS_MAGELLAN_DUAL_CABLE && pMsg->DeviceAddress == 2))
    {
        eParse = m_HandScannerType;
        DataFromHandScanner = true;
    }
    ScannerDataContainer container(static_cast<char>(pMsg->DeviceAddress), reinterpret_cast<char*>(pMsg->DeviceData),
                                   pMsg->DataLength, eParse);
    DataBuffer = container.GetScanData();
    ScaleWeight = container.GetScaleWeight();
    ScaleStatus = container.GetScaleStatus();
    Response = container.GetPacketContent();
}

// ---- Output ----

void ScannerScaleDevice::SendScannerCommand(ScannerCommand Command, ScannerScaleType eType)
{
    if (GetHardwarePortOffline())
    {
        SCANNER_LOG(CAPTURE_LEVEL_DEBUG, "Scanner Command Ignored: Security Module offline. %d ", Command);
        return;
    }
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket(GetUniqueName().c_str()));
    if (!pPacket)
        return;
    DevicePacket::DataMsgStr record;
    std::memset(&record, 0, sizeof(record));
    record.DeviceAddress = (eType == SS_MAGELLAN_DUAL_CABLE && Command == SC_PollScale) ? 2 : 1;
    record.DeviceCommand = kBoardPacketData;
    const SSCommandMap* pRow = FindScannerCommand(CommandMapTable, eType, Command);
    if (pRow != nullptr && pRow->DataLen >= 1)
    {
        std::memcpy(record.DeviceData, pRow->Data, static_cast<size_t>(pRow->DataLen));
        record.DataLength = static_cast<uint8_t>(pRow->DataLen);
    }
    if (record.DataLength == 0)
    {
        SCANNER_LOG(CAPTURE_LEVEL_WARNING, "Skipping Scanner Command Output: Command = %d, ScannerType = %d", Command,
                    eType);
        return;
    }
    pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
    SendMessageToDevice(pPacket.release(), "");
}

zelkString ScannerScaleDevice::CreateScaleValueCustomerDisplay(Enum_ScannerScale_ScaleStatusCodes ScaleWeightStatus,
                                                              int ScaleWeightValue)
{
    return ScaleDisplayText(m_nls, m_scannerConfigs, ScaleWeightStatus, ScaleWeightValue);
}

void ScannerScaleDevice::SendBarcodeRejectMessage(bool DataFromHandScanner)
{
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pEvent == nullptr)
        return;
    pEvent->SetDeviceName(DataFromHandScanner ? "HandScanner" : "Scanner");
    pEvent->SetCommand("BARCODE_IGNORED_DUE_TO_DISABLE");
    SendMessageToSource(pEvent, false, false);
}

void ScannerScaleDevice::SendUnknownScaleMessage()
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

zelkString ScannerScaleDevice::GetCurrentTimeStamp()
{
    return ScannerScaleTimeStamp();
}

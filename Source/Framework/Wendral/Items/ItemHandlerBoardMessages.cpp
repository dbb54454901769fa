// ItemHandlerDeviceBase: the security-module board's item messages on port 6 and the
// handler's commands to the board.
#include <cstdio>
#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerDeviceContainer.h"
#include "ItemSecuritySurrogateDevice.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// A hexadecimal time character of a scale message: 'A'..'F' (bit 0x40) give 10..15.
char ItemScaleTimeDigit(char cDigit)
{
    if (cDigit & 0x40)
        cDigit = static_cast<char>(cDigit + 9);
    return static_cast<char>(cDigit & 0x0F);
}

} // namespace

bool ItemHandlerDeviceBase::ProcessDeviceData(DevicePacket* pData)
{
    if (pData == nullptr)
        return false;
    if (pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID && m_DeviceInitializing)
    {
        m_DeviceInitializing = false;
        for (IHDeviceStr& device : m_IHDevices)
            if (device.devPtr != nullptr)
            {
                IH_LOG(CAPTURE_LEVEL_DEBUG, "Initializing %s", device.DeviceClass.c_str());
                device.devPtr->Initialize();
            }
        // The held commands go out once the port tracking below has the port online
        // (ManagePortStatus); sent now they would meet the port still offline and be lost.
    }
    CaptureDeviceData(pData);
    if (FrameworkDeviceBase::ProcessDeviceData(pData))
        return true;
    bool bHandled = false;
    try
    {
        DevicePacket::DataMsgStr* pRecord = pData->GetContainedData();
        if (pRecord->DeviceCommand == BOARD_PACKET_DATA)
        {
            // The terminating zero needs a byte of its own inside the record.
            if (pRecord->DataLength >= DevicePacket::MAX_DEVICE_DATA_LEN)
            {
                zelkString strError;
                strError.Format("Invalid Item Message Length Received..%d", static_cast<int>(pRecord->DataLength));
                PostItemHandlerError(-1, "ITEM_HANDLER_ERROR", strError.c_str(), __LINE__);
                InitForceValidateModeImpl(false, __FILE__, __LINE__);
                return true;
            }
            pRecord->DeviceData[pRecord->DataLength] = 0;
            return DispatchItemMessage(pRecord, bHandled);
        }
        if (pRecord->DeviceCommand == BOARD_COMM_ERROR_REPORT)
        {
            IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Comm Error Received from Security Module - Error Code %d",
                   pRecord->DataLength > 0 ? static_cast<int>(pRecord->DeviceData[0]) : 0);
            if (LaneState() != ItemHandlerBaseStateEnum::LANE_STARTUP)
            {
                PostItemHandlerError(-1, "COMM_ERROR", "Comm Error Received from Security Module", __LINE__);
                InitForceValidateModeImpl(false, __FILE__, __LINE__);
            }
        }
        else
        {
            zelkString strError;
            strError.Format("IH:  Received an INVALID Device Command from VRAX - %d ",
                            static_cast<int>(pRecord->DeviceCommand));
            PostItemHandlerError(-1, "SECURITY_MODULE_ERROR", strError.c_str(), __LINE__);
            InitForceValidateModeImpl(false, __FILE__, __LINE__);
        }
        bHandled = true;
        m_ItemControlPtr->CommError = true;
        MotionControlImpl(__FILE__, __LINE__);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostItemHandlerError(-1, "UNSPECIFIED_ERROR", "Unknown Exception Occured in ProcessDeviceData", __LINE__);
        InitForceValidateModeImpl(false, __FILE__, __LINE__);
        m_ItemControlPtr->CommError = true;
        if (bHandled)
            MotionControlImpl(__FILE__, __LINE__);
    }
    return bHandled;
}

// One item message (command 6, terminated); bHandled is set once the message counts as
// handled, so an exception after that still runs the motion control.
bool ItemHandlerDeviceBase::DispatchItemMessage(DevicePacket::DataMsgStr* pRecord, bool& bHandled)
{
    ItemHandlerDeviceContainer container(reinterpret_cast<char*>(pRecord->DeviceData),
                                         static_cast<int>(pRecord->DataLength));
    if (container.GetLastErrorNum() != 0)
    {
        PostItemHandlerError(container.GetLastErrorNum(), "ITEM_HANDLER_ERROR", container.GetLastError().c_str(),
                             __LINE__);
        InitForceValidateModeImpl(false, __FILE__, __LINE__);
        return true;
    }
    switch (container.SecModDevice())
    {
    case 'x':
        ProcessEASData(container.GetSecModuleDataPtr());
        if (CurrentEventActive())
            ItemSecurity(nullptr);
        return false;
    case 'z':
        ProcessSecurityModuleData(container.GetSystemDataPtr());
        break;
    case 's':
        ProcessScaleData(container.GetWeightDataPtr());
        if (CurrentEventActive())
            ItemSecurity(nullptr);
        break;
    default:
    {
        ItemSecuritySurrogateDevice* pDevice = nullptr;
        for (IHDeviceStr& device : m_IHDevices)
            if (device.devPtr != nullptr && device.devId == container.SecModDevice())
            {
                pDevice = device.devPtr;
                break;
            }
        if (pDevice == nullptr)
            return false;
        pDevice->ProcessDataEvent(&container);
        break;
    }
    }
    bHandled = true;
    MotionControlImpl(__FILE__, __LINE__);
    return true;
}

void ItemHandlerDeviceBase::ProcessScaleData(ItemHandlerDeviceContainer::SecModItemWeightMsgStr* pMsg)
{
    if (pMsg == nullptr)
        return;
    pMsg->time1 = ItemScaleTimeDigit(pMsg->time1);
    pMsg->time2 = ItemScaleTimeDigit(pMsg->time2);
    const int nTime = pMsg->time1 * 16 + pMsg->time2;
    // The board's messages were refused by the container already when their digits do not
    // read; a record from elsewhere gives no weight either.
    int nWeight = 0;
    bool bMinus = false;
    if (!ItemHandlerDeviceContainer::ReadScaleWeight(*pMsg, nWeight, bMinus))
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Scale weight digits do not read: %.6s", pMsg->WeightData);
        return;
    }
    UpdateItemWeight(pMsg->WeigherStatus, nWeight, nTime);
}

void ItemHandlerDeviceBase::ProcessEASData(ItemHandlerDeviceContainer::SecModItemMsgStr* pMsg)
{
    if (pMsg == nullptr || m_Config.GetOptionStr("LaneHardwareFamily") != "vantrel")
        return;
    UpdateCurrentEvent(0, 0, 0);
    if (pMsg->SecModCommand != '4' || pMsg->DeviceStatus != '1')
        return;
    SendDeviceDataCommand("SecurityLights", "RedLight", "On");
    if (m_ControllingSource == nullptr)
        return;
    m_ControllingSource->TimerControl(KILL_TIMER, EAS_RED_LIGHT_TIMER, 0, 0, 0);
    const int nSeconds = m_Config.GetOptionInt("EASRedLightTimerLength");
    m_ControllingSource->TimerControl(SET_TIMER, EAS_RED_LIGHT_TIMER,
                                      static_cast<unsigned long>(nSeconds > 0 ? nSeconds : 0) * 1000UL, 0, 1);
}

void ItemHandlerDeviceBase::ProcessSecurityModuleData(ItemHandlerDeviceContainer::SecModSystemMsgStr* pMsg)
{
    if (pMsg == nullptr)
        return;
    switch (pMsg->Command)
    {
    case SEC_MOD_RESET:
    case SEC_MOD_ROM_CHECKSUM_TEST:
    case SEC_MOD_RAM_NON_DESTRUCT_TEST:
        IH_LOG(CAPTURE_LEVEL_ERROR, "NEW Security Module Response Message Recv'd - Message ID - %d  THIS SHOULD NOT HAPPEN!!",
               static_cast<int>(pMsg->Command));
        break;
    case SEC_MOD_REQUEST_VER_NO:
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Security Module Request Version  %c%c%c%c", pMsg->DeviceData[0],
               pMsg->DeviceData[1], pMsg->DeviceData[2], pMsg->DeviceData[3]);
        EventPacket* pReady = ThesselFactory::GetThesselFactory()->GetNewEventPacket(
            EventPacket::INTERFACE_READY_PACKET_ID, GetUniqueName().c_str());
        if (pReady != nullptr && m_ControllingSource != nullptr)
            m_ControllingSource->SendMessageToSelf(pReady, false);
        else
            delete pReady;
        SetDevicesReady();
        SendDeviceDataCommand("ItemHandler", "ItemHandler", "ChksumTest");
        break;
    }
    case SEC_MOD_ONLINE:
    {
        DeviceControlPacket* pStatus = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "SecurityModule", DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, GetUniqueName().c_str(), true);
        if (pStatus == nullptr)
            break;
        XMLDataWrapper* pDoc = pStatus->GetContainedDataPtr();
        if (pDoc != nullptr && pDoc->Loaded())
        {
            pStatus->SetDeviceName("SecurityModule");
            pDoc->SetDataBool("Initialized", true, TRUE);
            pDoc->SetDataBool("Online", true, TRUE);
            pDoc->SetDataBool("Enabled", GetDeviceEnabled("SecurityModule", "SecurityModule"), TRUE);
            pDoc->SetDataStr("SecurityModuleStatus/SecModuleStatus", "Online", TRUE);
        }
        SendMessageToSource(pStatus, false);
        break;
    }
    case SEC_MOD_TRACING:
        if (pMsg->Device != 'z')
            IH_LOG(CAPTURE_LEVEL_WARNING, "Bad Security Mofule Tracing Command Recv'd from Security Module System");
        break;
    default:
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unknown Message Recv'd from Security Module System");
        break;
    }
}

void ItemHandlerDeviceBase::SendMsg2SecModule(char Peripheral, char Command, zelkString altThread)
{
    if (!GetHardwarePortOffline())
    {
        const bool bWeightRequest = Peripheral == 'S' && Command == SEC_SCALE_REQUEST_WEIGHT;
        if (bWeightRequest)
        {
            if (m_bRequestWeightPending)
                printf("--->Send SEC_SCALE_REQUEST_WEIGHT, DUPLICATE <--- (T:%1lu)\n",
                       static_cast<unsigned long>(SupportFunc::getTickCount() % 100000));
            m_bRequestWeightPending = true;
        }
        DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(GetUniqueName().c_str());
        if (pPacket != nullptr)
        {
            DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
            pRecord->DeviceAddress = SECURITY_SENSOR_PORT;
            pRecord->DeviceCommand = BOARD_PACKET_DATA;
            pRecord->DataLength = 2;
            pRecord->DeviceData[0] = static_cast<uint8_t>(Peripheral);
            pRecord->DeviceData[1] = static_cast<uint8_t>(Command);
            pRecord->DeviceData[2] = 0;
            SendMessageToDevice(pPacket, altThread);
            IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: Sent to the security module: %c%c", Peripheral, Command);
        }
    }
    IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: SendMsg2SecModule     Periph - %x     Command - %x", Peripheral, Command);
    if (m_Config.GetOptionBool("SimulateSecurityResponse") || !m_Config.GetOptionBool("SecurityModuleAvailable"))
    {
        if (Peripheral == 'S' && Command == SEC_SCALE_REQUEST_WEIGHT)
            Simulate_SecurityModule_Response(1);
        else if (Peripheral == 'Z')
            Simulate_SecurityModule_Response(2);
        return;
    }
    if (m_DeviceInitializing && Peripheral == 'Z')
    {
        CommandMap row{};
        row.SecModID = Peripheral;
        row.SecModCmd = Command;
        m_CachedCommands.push_back(row);
    }
}

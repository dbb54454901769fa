// ItemHandlerDeviceBase: initialisation, the sub-device list, the start-up handshake, the
// entry points of the device thread and the item timers.
#include <cstdio>
#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerDeviceConfig.h"
#include "ItemHandlerSupport.h"
#include "ItemSecuritySurrogateDevice.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

// Carries an item handler from configuration to a running lane and dispatches what its device
// thread receives. InitializeDevice reads the settings, builds the sub-device list and leaves the
// lane waiting for an open request. ProcessGenericPacket, ProcessControlData and ManagePortStatus
// then move it on through the lane action, which decides whether an arriving packet has an effect.
// Handled generic and control packets end in MotionControlImpl, which gives the lane logic its
// turn. The port and start-up flags are shared between these methods, so a status request made
// while the port is down is taken up again when the port comes online. The timer methods keep a
// list of running timers so that an identical one is not started twice.
#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

constexpr const char* kOpenLaneInit = "OPEN_LANE_INIT";
// Stands for both the device class and the device name when the handler itself is addressed,
// rather than one of its sub-devices.
constexpr const char* kItemHandlerClass = "ItemHandler";

} // namespace

// The configuration is loaded first because the later steps read their options from it. A
// configuration view that cannot be found is only logged and the steps still run. An exception
// ends the sequence where it was thrown, and the steps after it are skipped.
void ItemHandlerDeviceBase::InitializeDevice(zelkString strInitializeString)
{
    try
    {
        m_DeviceInitializing = true;
        if (!m_Config.Initialize(strInitializeString, Torvik::GetSystemConfigOptions()))
            IH_LOG(CAPTURE_LEVEL_ERROR,
                   "Cannot Find Device Configuration View - %s!!!!! Please insure that configuration is consistent "
                   "and restart application.",
                   strInitializeString.c_str());
        IH_LOG(CAPTURE_LEVEL_NORMAL, "Using Configuration View : %s for ItemHandlerDeviceBase",
               strInitializeString.c_str());
        LoadIHDevices();
        if (m_IH_Support)
            m_IH_Support->Initialize();
        if (!m_Config.GetOptionBool("SecurityModuleAvailable"))
            DisableSecurityModuleThroughputTesting();
        if (m_Config.GetOptionBool("SimulateSecurityResponse") && m_SimulatedSecurityResponses)
            m_SimulatedSecurityResponses->Load("..\\Config\\SimulatedSecurityResponses.xml");
        // Stays false until an interface-ready packet arrives in ProcessGenericPacket.
        m_ItemControlPtr->ControllingSourceConnected = false;
        // Stored before InitItemStructure, which takes the mode as its argument.
        m_ItemControlPtr->SecurityMode = GetSecurityMode();
        InitItemStructure(m_ItemControlPtr->SecurityMode);
        WarnWhenEverySecurityCheckIsSkipped();
        // Comes last because ProcessGenericPacket accepts OPEN_LANE_INIT only in this action, so
        // the lane cannot be opened before the steps above have run.
        SetLaneActions(ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN);
    }
    catch (...)
    {
        // Precedes the logging because catch (...) also takes in a thread cancellation where that
        // is delivered by unwinding the stack.
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_ERROR, "Unknown Exception in ItemHandlerDeviceBase::InitializeDevice");
    }
}

void ItemHandlerDeviceBase::LoadIHDevices()
{
    // The text goes through "%s" so that a percent sign inside it is not read as a format
    // directive.
    const ItemHandlerDeviceClasses classes = ReadItemHandlerDeviceClasses(
        m_Config, GetCaptureSupport(), [this](CaptureLevelType::ContainedValues eLevel, unsigned int nLine,
                                              const zelkString& strText) { Log(eLevel, nLine, "%s", strText.c_str()); });
    if (!classes.bMakeDevices)
        return;
    // An empty name means the conveyor has no port of its own: OPEN_LANE_INIT then opens one port
    // instead of two, and ManagePortStatus lets the conveyor's online flag follow the main port.
    m_sConveyorSecurityModuleThread = classes.strConveyorThread;
    // Zero or a negative port keeps the address already held.
    if (classes.nConveyorPort > 0)
        m_nConveyorAddress = classes.nConveyorPort;
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    // Adds one sub-device under its message letter and class. An unwanted name adds nothing, but
    // without a factory the entry is still added with a null devPtr, which is why FindSubDevice
    // tests the pointer.
    auto add = [&](char cId, const char* szClass, const zelkString& strName) {
        if (!ItemSubDeviceWanted(strName))
            return;
        IHDeviceStr entry;
        entry.devId = cId;
        entry.DeviceClass = szClass;
        entry.devPtr = pFactory != nullptr ? pFactory->GetNewItemHandlerSurrogate(strName.c_str(), this) : nullptr;
        m_IHDevices.push_back(entry);
    };
    add('l', "SecurityLights", classes.strLights);
    add('m', "ProximitySensor", classes.strProximity);
    if (m_Config.GetOptionBool("CouponBoxNotInstalled"))
        IH_LOG(CAPTURE_LEVEL_DEBUG, "Not Including Coupon Reader in Device list -- CouponBox is Not Installed!!!");
    else
        add('p', "CouponReader", classes.strCoupon);
}

// Returns true when the packet was handled here, and only then runs the lane logic. A null packet,
// an unknown ID and an open request at the wrong moment return false.
bool ItemHandlerDeviceBase::ProcessGenericPacket(EventPacket* pData)
{
    bool bHandled = false;
    try
    {
        if (pData == nullptr)
            return false;
        const zelkString strId = pData->GetPacketID();
        if (strId == kOpenLaneInit)
        {
            IH_LOG(CAPTURE_LEVEL_NORMAL, "Lane Open Requested...");
            // Only the first open request passes. Once the action has moved on, a repeat returns
            // here without opening the ports again.
            if (LaneAction() != ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN)
                return false;
            OpenSecurityModulePort(SECURITY_SENSOR_PORT, 1, 6, 2, 1);
            if (!m_sConveyorSecurityModuleThread.empty())
                OpenSecurityModulePort(m_nConveyorAddress, 1, 6, 2, 1);
            // Leaving WAIT_FOR_LANE_OPEN is also what lets a later device-notify packet start the
            // start-up timer in ProcessControlData.
            SetLaneActions(ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY);
            bHandled = true;
        }
        else if (strId == EventPacket::TRANSACTION_STARTED_MSG || strId == EventPacket::TRANSACTION_COMPLETED_MSG)
        {
            const bool bStarted = strId == EventPacket::TRANSACTION_STARTED_MSG;
            IH_LOG(CAPTURE_LEVEL_NORMAL, bStarted ? "Item Handler Received Transaction Started Message"
                                                  : "Item Handler Received Transaction Completed Message");
            // Console trace with the last five digits of the tick count, so 1234567 prints as
            // 34567.
            if (bDStd)
                printf("IH: %s, L=%u (T:%1lu)\n", strId.c_str(), static_cast<unsigned>(__LINE__),
                       static_cast<unsigned long>(SupportFunc::getTickCount() % 100000));
            bHandled = true;
        }
        else if (strId == EventPacket::INTERFACE_READY_PACKET_ID)
        {
            bHandled = true;
            if (LaneAction() == ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP)
                IH_LOG(CAPTURE_LEVEL_DEBUG, "Item Handler Received ERROR_LANE_STARTUP");
            else
            {
                // Recorded before the action is looked at, so an interface that reports ready
                // early is still remembered as connected.
                m_ItemControlPtr->ControllingSourceConnected = true;
                if (LaneAction() == ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY)
                {
                    // With a communication error pending, the error is posted and force-validate
                    // mode is set up; the exit from start-up is requested only when there is none.
                    if (m_ItemControlPtr->CommError)
                    {
                        PostItemHandlerError(-1, "COMM_ERROR", "Comm Error Received from VRAX", __LINE__);
                        InitForceValidateModeImpl(false, __FILE__, __LINE__);
                    }
                    else if (m_ItemControlPtr->NewActionPtr != nullptr)
                        *m_ItemControlPtr->NewActionPtr = ItemHandlerActionBaseEnum::EXIT_LANE_STARTUP;
                }
            }
        }
        if (bHandled)
            MotionControlImpl(__FILE__, __LINE__);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception Occured in ItemHandlerDeviceBase::ProcessGenericPacket");
        // A packet marked as handled before the exception still gives the lane logic its turn.
        if (bHandled)
            MotionControlImpl(__FILE__, __LINE__);
    }
    return bHandled;
}

// Conveyor notices are recognised by their source thread and end here, so the base class does not
// take them for a change of the main port. Other notices go to the base, and the offline state
// before and after that call shows whether the port has just come online.
bool ItemHandlerDeviceBase::ManagePortStatus(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    const zelkString strId = pData->GetPacketID();
    const bool bPortNotice =
        strId == EventPacket::DEVICE_CONNECTED_PACKET_ID || strId == EventPacket::DEVICE_DISCONNECTED_PACKET_ID;
    if (bPortNotice && !m_sConveyorSecurityModuleThread.empty() &&
        pData->GetSourceName() == m_sConveyorSecurityModuleThread)
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "Conveyor Thread status: %s", strId.c_str());
        m_bConveyorOnline = strId == EventPacket::DEVICE_CONNECTED_PACKET_ID;
        return true;
    }
    // Must be read before the base class call, which may change it; the tests below need the old
    // value to see the change from offline to online.
    const bool bWasOffline = GetHardwarePortOffline();
    const bool bResult = FrameworkDeviceBase::ManagePortStatus(pData);
    if (bWasOffline && !GetHardwarePortOffline() && !m_CachedCommands.empty())
    {
        std::vector<CommandMap> cached;
        // Swapping empties the member before the first send, so a command cached during the loop
        // goes into the new list and does not disturb the vector being walked.
        cached.swap(m_CachedCommands);
        for (const CommandMap& row : cached)
            SendMsg2SecModule(row.SecModID, row.SecModCmd, "");
    }
    // Takes up the status request that ProcessControlData put off while the port was offline.
    // While the flag stays set, each change from offline to online asks again.
    if (m_bRequestStatusOnConnect && bWasOffline && !GetHardwarePortOffline())
    {
        IH_LOG(CAPTURE_LEVEL_DEBUG, "Requesting Security Module Status after port online received.");
        SendStatusRequestCommand(kItemHandlerClass, kItemHandlerClass, "");
    }
    if (m_sConveyorSecurityModuleThread.empty())
        m_bConveyorOnline = !GetHardwarePortOffline();
    return bResult;
}

// Start-up notices are looked at first, then the base class gets the packet, and only what it
// declines is dispatched here. A packet the base accepts returns true without running
// MotionControlImpl from this method.
bool ItemHandlerDeviceBase::ProcessControlData(DeviceControlPacket* pData)
{
    bool bResult = false;
    try
    {
        if (pData == nullptr)
            return false;
        const zelkString strId = pData->GetPacketID();
        const zelkString strClass = pData->GetDeviceClass();
        const zelkString strName = pData->GetDeviceName();
        if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
        {
            IH_LOG(CAPTURE_LEVEL_DEBUG, "Device notify packet received");
            // Starts the timer once, on the first notice after the lane open request;
            // m_bInitializationStarted keeps further notices from restarting it.
            if (LaneState() == ItemHandlerBaseStateEnum::LANE_STARTUP && !m_bInitializationStarted &&
                LaneAction() != ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN)
            {
                m_bInitializationStarted = true;
                if (m_ControllingSource != nullptr)
                    m_ControllingSource->TimerControl(SET_TIMER, LANE_SM_STARTUP_TIMER, LANE_SM_STARTUP_TIMER_LENGTH,
                                                      0, 1);
            }
        }
        else if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID)
            IH_LOG(CAPTURE_LEVEL_DEBUG, "Status request received for class '%s' / '%s' from thread '%s'",
                   strClass.c_str(), strName.c_str(), pData->GetSourceName().c_str());
        if (FrameworkDeviceBase::ProcessControlData(pData))
            return true;
        if (strId == DeviceControlPacket::DEVICE_ENABLE_PACKET_ID)
        {
            // The wanted state is noted even if no sub-device has this class; in that case bResult
            // stays false.
            m_bEnabledDevices[strClass][strName] = true;
            ItemSecuritySurrogateDevice* pDevice = FindSubDevice(strClass);
            bResult = pDevice != nullptr && pDevice->EnableDevice(strName);
        }
        else if (strId == DeviceControlPacket::DEVICE_DISABLE_PACKET_ID)
        {
            m_bEnabledDevices[strClass][strName] = false;
            ItemSecuritySurrogateDevice* pDevice = FindSubDevice(strClass);
            bResult = pDevice != nullptr && pDevice->DisableAllDevices();
        }
        else if (strId == DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID)
        {
            m_bEnabledDevices[strClass][strName] = true;
            bResult = SendDeviceDataCommand(strClass, strName, pData->GetCommand());
            // Commands for the handler itself are tried as device data first. Only if that fails
            // do they go to ProcessItemHandlerCommand, and they then count as handled.
            if (!bResult && strClass == kItemHandlerClass)
            {
                ProcessItemHandlerCommand(pData);
                bResult = true;
            }
        }
        else if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID && strClass == kItemHandlerClass &&
                 strName == kItemHandlerClass)
        {
            const zelkString strSource = pData->GetSourceName();
            if (GetHardwarePortOffline())
            {
                // With a security module configured, the reply waits until the port is online;
                // without one there is nothing to wait for and the status is sent at once.
                if (m_Config.GetOptionBool("SecurityModuleAvailable"))
                {
                    IH_LOG(CAPTURE_LEVEL_NORMAL, "Port offline during initial request for status");
                    m_bRequestStatusOnConnect = true;
                }
                else
                    SendItemHandlerStatusMessage(strSource);
            }
            else
            {
                // A status request after a failed start-up begins it again: the action goes back
                // to waiting for the module and the timer is set anew. The next test then also
                // asks the module for its status.
                if (LaneAction() == ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP)
                {
                    SetLaneActions(ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY);
                    m_bInitializationStarted = true;
                    if (m_ControllingSource != nullptr)
                        m_ControllingSource->TimerControl(SET_TIMER, LANE_SM_STARTUP_TIMER,
                                                          LANE_SM_STARTUP_TIMER_LENGTH, 0, 1);
                }
                if (LaneAction() == ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY)
                {
                    IH_LOG(CAPTURE_LEVEL_DEBUG, "Requesting Security Module Status due to client request for status.");
                    SendStatusRequestCommand(kItemHandlerClass, kItemHandlerClass, "");
                }
                else
                    SendItemHandlerStatusMessage(strSource);
            }
            // Reports the request as not handled and skips MotionControlImpl, whichever reply was
            // chosen above.
            return false;
        }
        else if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID)
        {
            bResult = SendStatusRequestCommand(strClass, strName, pData->GetCommand());
            // An offline port gets the requester a generic response in addition to the request
            // above.
            if (GetHardwarePortOffline())
                SendGenericStatusResponse(strClass.c_str(), strName.c_str());
        }
        if (bResult)
            MotionControlImpl(__FILE__, __LINE__);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ItemHandlerDeviceBase::ProcessControlData");
        if (bResult)
            MotionControlImpl(__FILE__, __LINE__);
    }
    return bResult;
}

bool ItemHandlerDeviceBase::ProcessTimerData(TimerEventPacket* pData)
{
    if (pData == nullptr)
        return false;
    const unsigned int nId = static_cast<unsigned int>(pData->GetTimerId());
    // Done for every timer ID, also those not handled here. An expired timer left in the list
    // would make SetItemActionTimer take the next request of the same length for one already
    // running.
    RemoveTimerSet(nId);
    if (nId != PLAYBACK_TIMER)
        return false;
    ProcessPlayBackTimer();
    return true;
}

// ---- Item timers ----

bool ItemHandlerDeviceBase::TimerSet(unsigned int TimerId, unsigned long TimerLen)
{
    // Both ID and length must match. The same ID with another length counts as not set, so
    // SetItemActionTimer sets it again with the new length.
    for (const SetTimerStr& entry : m_SetTimerList)
        if (entry.TimerId == TimerId && entry.TimerLen == TimerLen)
            return true;
    return false;
}

void ItemHandlerDeviceBase::AddTimerSet(unsigned int TimerId, unsigned long TimerLen)
{
    // Keeps at most one entry per ID, which is why RemoveTimerSet can stop at the first match.
    RemoveTimerSet(TimerId);
    m_SetTimerList.push_back(SetTimerStr{TimerId, static_cast<uint32_t>(TimerLen)});
}

void ItemHandlerDeviceBase::RemoveTimerSet(unsigned int TimerId)
{
    for (auto it = m_SetTimerList.begin(); it != m_SetTimerList.end(); ++it)
        if (it->TimerId == TimerId)
        {
            // erase invalidates the iterator, so the loop must not go on after it.
            m_SetTimerList.erase(it);
            return;
        }
}

unsigned int ItemHandlerDeviceBase::SetItemActionTimer(unsigned int TimeoutType, unsigned int Index,
                                                       unsigned long TimerLength)
{
    // The remainder is taken before the addition, giving three IDs per timeout type. Index 7
    // yields TimeoutType + 1, the same ID as index 1 or 4, so timeout types need base values at
    // least 3 apart to stay distinct.
    const unsigned int nId = TimeoutType + Index % 3;
    if (TimerSet(nId, TimerLength))
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:SET Timer Requested, but Timer already active: ID = %d, len = %d",
               static_cast<int>(nId), static_cast<int>(TimerLength));
        return nId;
    }
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, nId, TimerLength, 0, 1);
    IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:SET Timer  ID - %d  length - %d", static_cast<int>(nId),
           static_cast<int>(TimerLength));
    AddTimerSet(nId, TimerLength);
    return nId;
}

// Zero stands for no timer. The result is 0 on both paths, so a caller can assign it back to the
// variable that held the ID.
unsigned int ItemHandlerDeviceBase::KillItemActionTimer(unsigned int TimeoutID)
{
    if (TimeoutID == 0)
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: KILL Timer ID - %d, Timer already INACTIVE", 0);
        return 0;
    }
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, TimeoutID, 0, 0, 0);
    RemoveTimerSet(TimeoutID);
    IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:KILL Timer  ID - %d", static_cast<int>(TimeoutID));
    return 0;
}

// ---- Small lane-state operations ----

SecurityModeEnum ItemHandlerDeviceBase::GetSecurityMode()
{
    const zelkString strMode = m_Config.GetOptionStr("SecurityMode");
    SecurityModeEnum eMode;
    if (strMode == "FULL_SECURITY")
        eMode = SecurityModeEnum::FULL_SECURITY;
    else if (strMode == "CUSTOMER_SPEED_MODE")
        eMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    else if (strMode == "CASHIER_SPEED_MODE")
        eMode = SecurityModeEnum::CASHIER_SPEED_MODE;
    const zelkString strLane = m_Config.GetOptionStr("LaneType");
    // A kiosk lane overrides the configured mode: CASHIER_SPEED_MODE on a kiosk still gives
    // CUSTOMER_SPEED_MODE.
    if (!strLane.empty() && LaneTypeEnum(strLane.c_str()) == LaneTypeEnum::LTYPE_KIOSK)
        eMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    return eMode;
}

void ItemHandlerDeviceBase::EnableScannerImpl()
{
    SendMsg2Ctrl(READY_NEXT_ITEM_MSG, "");
}

void ItemHandlerDeviceBase::DisableScannerImpl()
{
    SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
}

// Puts the saved return state back through the pointers. If either is null the state stays as it
// is, but the pending lane action is cleared all the same.
void ItemHandlerDeviceBase::InitRecovery()
{
    if (m_ItemControlPtr->StatePtr != nullptr && m_ItemControlPtr->RecoveryReturnStatePtr != nullptr)
        *m_ItemControlPtr->StatePtr = *m_ItemControlPtr->RecoveryReturnStatePtr;
    SetLaneActions(ItemHandlerActionBaseEnum::NO_LANE_ACTION);
}

// Unlike InitRecovery, leaves the lane action untouched.
void ItemHandlerDeviceBase::ExitPrescanState()
{
    if (m_ItemControlPtr->StatePtr != nullptr && m_ItemControlPtr->PreScanReturnStatePtr != nullptr)
        *m_ItemControlPtr->StatePtr = *m_ItemControlPtr->PreScanReturnStatePtr;
}

bool ItemHandlerDeviceBase::CheckForPurchaseStartedValid()
{
    // Compares the base view of the state, so any lane state that maps to INACTIVE counts as well.
    return GetBaseViewOfItemHandlerState(LaneState()) == ItemHandlerBaseStateEnum::INACTIVE;
}

// ---- Helpers ----

void ItemHandlerDeviceBase::PostItemHandlerError(int nErrorNum, const char* szKey, const char* szMessage, long nLine)
{
    PostDeviceErrorMessageImpl("", kItemHandlerClass, kItemHandlerClass, SECURITY_SENSOR_PORT, nErrorNum, szKey,
                               szMessage, nLine, __FILE__);
}

// Returns the first entry of the class that has a device, or null if there is none, so callers
// must test the result.
ItemSecuritySurrogateDevice* ItemHandlerDeviceBase::FindSubDevice(const zelkString& strClass)
{
    for (IHDeviceStr& device : m_IHDevices)
        if (device.devPtr != nullptr && device.DeviceClass == strClass)
            return device.devPtr;
    return nullptr;
}

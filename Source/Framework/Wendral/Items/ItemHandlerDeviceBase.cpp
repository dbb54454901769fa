// ItemHandlerDeviceBase: construction, destruction, the records and the small accessors.
#include "ItemHandlerDeviceBase.h"

#include "CaptureSupport.h"
#include "ItemHandlerSupport.h"
#include "ItemSecuritySurrogateDevice.h"
#include "ThesselFactory.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"
#include "nls.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

bool DebugItemHandler = false;

#define IH_NAME_CONSTANT(name) const char* const ItemHandlerDeviceBase::name = #name
IH_NAME_CONSTANT(CANCEL_SHOPPER_ENTRY_DIALOGS_MSG);
IH_NAME_CONSTANT(DISABLE_ITEM_PROCESSING_MSG);
IH_NAME_CONSTANT(READY_NEXT_ITEM_MSG);
IH_NAME_CONSTANT(BELTS_CLEAR_MSG);
IH_NAME_CONSTANT(POWER_EVENT_CASHIER_REQUIRED_MSG);
IH_NAME_CONSTANT(ITEM_SCANNED_MSG);
IH_NAME_CONSTANT(ITEM_OVERRIDE_MSG);
IH_NAME_CONSTANT(SECURITY_RECORD_RECEIVED_MSG);
IH_NAME_CONSTANT(POS_ITEM_RECEIVED_MSG);
IH_NAME_CONSTANT(ABORT_ITEM_MSG);
IH_NAME_CONSTANT(ITEM_TYPE_CHANGED_MSG);
IH_NAME_CONSTANT(ASSISTANT_CARD_SCANNED_MSG);
IH_NAME_CONSTANT(START_TENDER_MODE);
IH_NAME_CONSTANT(STOP_TENDER_MODE);
IH_NAME_CONSTANT(START_SA_MODE);
IH_NAME_CONSTANT(STOP_SA_MODE);
IH_NAME_CONSTANT(ITEM_PURCHASE_STARTED_MSG);
IH_NAME_CONSTANT(CANCEL_ITEM_PURCHASE_MSG);
IH_NAME_CONSTANT(CONFIG_CHANGED_MSG);
IH_NAME_CONSTANT(PLAY_NOT_ON_BELT_AUDIO1_MSG);
IH_NAME_CONSTANT(PLAY_NOT_ON_BELT_AUDIO2_MSG);
IH_NAME_CONSTANT(POWER_STATUS_MSG);
IH_NAME_CONSTANT(POWER_EVENT_CLEARED_MSG);
IH_NAME_CONSTANT(FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG);
IH_NAME_CONSTANT(SUSPEND_OPERATION);
IH_NAME_CONSTANT(RESUME_OPERATION);
IH_NAME_CONSTANT(START_SA_RESPONSE);
IH_NAME_CONSTANT(STOP_SA_RESPONSE);
IH_NAME_CONSTANT(START_TENDER_RESPONSE);
IH_NAME_CONSTANT(STOP_TENDER_RESPONSE);
IH_NAME_CONSTANT(CLEAR_EAS_PROCESS);
#undef IH_NAME_CONSTANT

ItemHandlerDeviceBase::ItemMotionBaseStr::ItemMotionBaseStr()
{
    for (MotionControlEventStr& entry : MotionHistory)
        entry.Motion = MotionEventBaseEnum::NO_EVENT;
}

ItemHandlerDeviceBase::ItemHandlerDeviceBase(DeviceThreadBase* pSource, const char* SubSystem)
    : FrameworkDeviceBase(pSource, SubSystem)
{
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    ConstructCommon(pFactory != nullptr ? pFactory->GetNewItemHandlerSupport(SubSystem) : nullptr);
}

ItemHandlerDeviceBase::ItemHandlerDeviceBase(DeviceThreadBase* pSource, const char* SubSystem,
                                             ItemHandlerSupport* pSupport)
    : FrameworkDeviceBase(pSource, SubSystem)
{
    ConstructCommon(pSupport);
}

void ItemHandlerDeviceBase::ConstructCommon(ItemHandlerSupport* pSupport)
{
    m_ItemControlPtr = nullptr;
    m_nPlayBackCount = 1;
    m_bInPlayBackMode = false;
    m_bOperationSuspended = false;
    m_bInitializationStarted = false;
    m_bRequestStatusOnConnect = false;
    m_bRequestWeightPending = false;
    m_bConveyorOnline = false;
    m_nConveyorAddress = SECURITY_SENSOR_PORT;
    m_IH_Support.reset(pSupport);
    ThesselFactory* pUtility = ThesselFactory::GetThesselFactory();
    m_nls.reset(pUtility->GetNewCNLS(false));
    m_SimulatedSecurityResponses.reset(pUtility->GetNewXMLDataWrapper());
    GenerateClassName("ItemHandlerDeviceBase");
    if (m_IH_Support)
        m_IH_Support->SetControllingItemHandler(this);
}

ItemHandlerDeviceBase::~ItemHandlerDeviceBase()
{
    for (IHDeviceStr& device : m_IHDevices)
    {
        delete device.devPtr;
        device.devPtr = nullptr;
    }
}

// ---- Records ----

void ItemHandlerDeviceBase::AddEvent(ItemMotionBaseStr* Item, MotionEventBaseEnum Event, int32_t EventData,
                                     int32_t EventTime)
{
    if (Item == nullptr)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "Item No longer in List!!!");
        m_ItemControlPtr->LinkedItem = nullptr;
        return;
    }
    m_ItemControlPtr->LinkedItem = Item;
    Item->CurrentState |= Event.Value();
    const int32_t i = Item->HistoryCount;
    if (i >= 0 && i < MAX_MOTION_HISTORY && !Item->MotionHistory[i].Active)
    {
        MotionControlEventStr& entry = Item->MotionHistory[i];
        entry.Active = true;
        entry.Motion = Event;
        entry.EventData = EventData;
        entry.EventTime = EventTime;
        ++Item->HistoryCount;
    }
    else
        IH_LOG(CAPTURE_LEVEL_NORMAL, "Out of Item History Buffers !!!");
}

void ItemHandlerDeviceBase::InitItemStructure(SecurityModeEnum eMode)
{
    ItemControlBaseStr& control = *m_ItemControlPtr;
    control.DelayedSaExit = false;
    control.CommError = false;
    control.PowerFailedEvent = false;
    control.ScannerEnabled = true;
    control.SecurityMode = eMode;
    if (control.StatePtr != nullptr)
        *control.StatePtr = ItemHandlerBaseStateEnum::LANE_STARTUP;
    if (control.ReturnStatePtr != nullptr)
        *control.ReturnStatePtr = ItemHandlerBaseStateEnum::LANE_STARTUP;
    control.WeightStatus = '1';
    control.TotalWeight = 0;
    control.NumItems = 0;
    control.IHItemCount = 0;
    control.LinkedItem = nullptr;
    const int nSlots = GetMaxItemLen();
    control.Item.resize(nSlots > 0 ? static_cast<size_t>(nSlots) : 0, nullptr);
    control.ValidatedItemsInTheOrder = false;
}

int ItemHandlerDeviceBase::GetBaseViewOfItemHandlerState(int eState)
{
    return eState == GetInactiveStateValue() ? static_cast<int>(ItemHandlerBaseStateEnum::INACTIVE) : eState;
}

OptionView* ItemHandlerDeviceBase::GetConfig()
{
    return &m_Config;
}

int ItemHandlerDeviceBase::GetMaxItemLen()
{
    return 1;
}

void ItemHandlerDeviceBase::SetItemControl(ItemControlBaseStr* pControl)
{
    m_ItemControlPtr = pControl;
}

LastItemSecurity* ItemHandlerDeviceBase::GetLateItemSecurityPtr()
{
    return nullptr;
}

void ItemHandlerDeviceBase::TransitionPreScanState()
{
}

void ItemHandlerDeviceBase::InitIdleMode(bool)
{
}

zelkString ItemHandlerDeviceBase::GetMeasuredWeightDisplay(ItemMotionBaseStr*)
{
    return zelkString();
}

// ---- The lane's state through the control record ----

int ItemHandlerDeviceBase::LaneState()
{
    return m_ItemControlPtr != nullptr && m_ItemControlPtr->StatePtr != nullptr ? m_ItemControlPtr->StatePtr->Value()
                                                                                 : -1;
}

int ItemHandlerDeviceBase::LaneAction()
{
    return m_ItemControlPtr != nullptr && m_ItemControlPtr->ActionPtr != nullptr ? m_ItemControlPtr->ActionPtr->Value()
                                                                                  : -1;
}

void ItemHandlerDeviceBase::SetLaneActions(int eAction)
{
    if (m_ItemControlPtr == nullptr)
        return;
    if (m_ItemControlPtr->ActionPtr != nullptr)
        *m_ItemControlPtr->ActionPtr = eAction;
    if (m_ItemControlPtr->NewActionPtr != nullptr)
        *m_ItemControlPtr->NewActionPtr = eAction;
}

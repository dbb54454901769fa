// The mini lane's decision step: every lane event ends here and is judged by the lane
// state; the item states hand the item to its processor. Decisions are the lane's next
// action; the motion control that follows acts on them.
#include <cstdlib>

#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"

#define MLS_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

zelkString MiniSecurityEventName(int nMotion)
{
    return MiniLaneMotionEventEnum(nMotion).StringOf();
}

bool MiniSecuritySpeedMode(const SecurityModeEnum& eMode)
{
    return eMode.Value() == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode.Value() == SecurityModeEnum::CASHIER_SPEED_MODE;
}

} // namespace

void MiniLaneItemHandler::ItemSecurity(ItemMotionBaseStr* pItem)
{
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (pItem == nullptr)
        Item = LinkEventToItem();
    const zelkString strState = ItemList.State.StringOf();
    if (DebugItemHandler)
    {
        if (Item != nullptr)
        {
            const zelkString strMethod = m_MiniLaneIHSupport->GetTransportMethod(Item, &ItemList).StringOf();
            MLS_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ItemSecurity(): %s : %s ", strState.c_str(), strMethod.c_str());
            LogItemHandlerDebugEvents("IH:TRC:C:ItemSecurity(): %s : %s ", strState.c_str(), strMethod.c_str());
        }
        else
        {
            MLS_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ItemSecurity(): %s : NULL", strState.c_str());
            LogItemHandlerDebugEvents("IH:TRC:C:ItemSecurity(): %s : NULL", strState.c_str());
        }
    }
    MLS_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: State - %s  Num of items - %d", strState.c_str(),
            static_cast<int>(ItemList.NumItems));

    switch (ItemList.State.Value())
    {
    case MiniLaneItemHandlerStateEnum::LANE_STARTUP:
        TraceSecurityEvent();
        StartupSecurity();
        break;
    case MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
        ItemStateSecurity(Item, CaptureLevelType::CAPTURE_LEVEL_ERROR);
        break;
    case MiniLaneItemHandlerStateEnum::REJECT_ONE:
        if (Item != nullptr)
        {
            TraceSecurityEvent();
            RejectSecurity(Item);
        }
        break;
    case MiniLaneItemHandlerStateEnum::FORCE_VALIDATE:
        TraceSecurityEvent();
        ForceValidateSecurity(Item);
        break;
    case MiniLaneItemHandlerStateEnum::SPEED_MODE:
        if (Item != nullptr)
            Process1SpeedModeItem(Item);
        break;
    case MiniLaneItemHandlerStateEnum::TENDERING:
    case MiniLaneItemHandlerStateEnum::SA_MODE:
    case MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION:
    case MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM:
    case MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA:
        TraceSecurityEvent();
        BaggingAreaSecurity();
        break;
    case MiniLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS:
        if (Item == nullptr)
            MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: No Active Item in SA_MODE_ITEM_PROCESS");
        else
            ItemStateSecurity(Item, CaptureLevelType::CAPTURE_LEVEL_WARNING);
        break;
    case MiniLaneItemHandlerStateEnum::PRE_SCAN:
        TraceSecurityEvent();
        if (ItemList.CurrentEvent.Motion.Value() == MotionEventBaseEnum::VALID_WEIGHT)
        {
            const int nExtra = std::abs(ItemList.NoActiveItemWeight - ItemList.TotalWeight);
            ItemList.ActiveTransaction = true;
            ItemList.LastExtraItemWeightReported = nExtra;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
            ItemList.Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
            ItemList.BagRemovalStartWeight = ItemList.NoActiveItemWeight;
            MLS_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:ItemSecurity: Weight increase encountered during PRE_SCAN, ExtraWgt=%d, UnvalidatedWeight=%d",
                    nExtra, ItemList.UnvalidatedWeight);
        }
        ItemStateSecurity(Item, CaptureLevelType::CAPTURE_LEVEL_ERROR);
        break;
    case MiniLaneItemHandlerStateEnum::SA_MODE_LEARN_ITEM:
        if (Item == nullptr)
        {
            MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: No Active Item in SA_MODE_ITEM_PROCESS");
            break;
        }
        if (Item->ItemHandlingType == PASS_AROUND_HANDLING)
        {
            Process1PassAroundItem(Item);
            break;
        }
        CheckHandlingType(Item);
        LearnItemSecurity(Item);
        break;
    default:
        // INACTIVE, MULTIPLE_ITEMS, REJECTING_ALL, LEARN_SECURITY and unknown states.
        break;
    }

    if (DebugItemHandler)
        MLS_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ItemSecurity()");
}

void MiniLaneItemHandler::TraceSecurityEvent()
{
    MLS_LOG(CAPTURE_LEVEL_DEBUG, "IH:ItemSecurity: ItemList.CurrentEvent.Motion = %s",
            MiniSecurityEventName(ItemList.CurrentEvent.Motion.Value()).c_str());
}

void MiniLaneItemHandler::CheckHandlingType(ItemMotionStr* Item)
{
    if (Item->ItemHandlingType == NORMAL_HANDLING || Item->ItemHandlingType == SHOPPER_ENTRY_HANDLING ||
        Item->ItemHandlingType == PASS_AROUND_HANDLING)
        return;
    MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: INVALID Item Type - %d - force to normal",
            static_cast<int>(Item->ItemHandlingType));
    Item->ItemHandlingType = NORMAL_HANDLING;
}

void MiniLaneItemHandler::ItemStateSecurity(ItemMotionStr* Item, CaptureLevelType::ContainedValues eModeTraceLevel)
{
    if (Item == nullptr)
        return;
    if (MiniSecuritySpeedMode(ItemList.SecurityMode))
    {
        Process1SpeedModeItem(Item);
        return;
    }
    if (ItemList.SecurityMode.Value() != SecurityModeEnum::FULL_SECURITY)
    {
        // A mode outside the known three: the item is processed under full security.
        Log(CaptureLevelType(eModeTraceLevel), __LINE__,
            "IH:ItemSecurity: Invalid Security Mode !! Force Default Full Security - %s",
            ItemList.SecurityMode.StringOf().c_str());
        ItemList.SecurityMode = SecurityModeEnum::FULL_SECURITY;
    }
    CheckHandlingType(Item);
    if (Item->ItemHandlingType == PASS_AROUND_HANDLING)
        Process1PassAroundItem(Item);
    else
        Process1NormalItem(Item);
}

void MiniLaneItemHandler::StartupSecurity()
{
    const int nMotion = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    if (nMotion == MotionEventBaseEnum::TIMEOUT)
    {
        switch (nData)
        {
        case LANE_SCALE_STARTUP_TIMER:
            MLS_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: LANE_SCALE_STARTUP_TIMER Timeout event - LANE_STARTUP "
                                          "Failed!!! - Abort Startup");
            break;
        case LANE_ARCH_STARTUP_TIMER:
            MLS_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: LANE_ARCH_STARTUP_TIMER Timeout event - LANE_STARTUP "
                                          "Failed!!! - Abort Startup");
            break;
        case LANE_SM_STARTUP_TIMER:
            MLS_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: LANE_SM_STARTUP_TIMER Timeout event - LANE_STARTUP "
                                          "Failed!!! - Abort Startup");
            if (m_Config.GetOptionBool("SecurityModuleAvailable"))
            {
                ItemList.NewAction = MiniLaneItemHandlerActionEnum::ERROR_LANE_STARTUP;
            }
            else
            {
                // No board: the lane runs on simulated answers.
                ItemList.NewAction = MiniLaneItemHandlerActionEnum::EXIT_LANE_STARTUP;
                Simulate_SecurityModule_Response(1);
            }
            break;
        default:
            MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Unexpected Timeout event sent to LANE_STARTUP state");
            break;
        }
        return;
    }
    if (nMotion == MotionEventBaseEnum::IN_MOTION || nMotion == MotionEventBaseEnum::VALID_WEIGHT)
    {
        if (ItemList.Action.Value() == MiniLaneItemHandlerActionEnum::LANE_STARTUP_SCALE)
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::WAIT_FOR_DEVICES_READY;
        return;
    }
    MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Unexpected Event sent to LANE_STARTUP state   Event - %s   Data - %d",
            MiniSecurityEventName(nMotion).c_str(), nData);
}

void MiniLaneItemHandler::RejectSecurity(ItemMotionStr* Item)
{
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    AddEvent(Item, event.Motion, event.EventData, event.EventTime);
    switch (event.Motion.Value())
    {
    case MotionEventBaseEnum::TIMEOUT:
        MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: REJECT -Unknown timer recv'd  Timer ID - %d",
                static_cast<int>(event.EventData));
        break;
    case MotionEventBaseEnum::ABORT_RCV:
    case MotionEventBaseEnum::POS_REC_RCV:
        // No log record: nothing to set or send, the item still finishes below.
        if (Item->ItemLog == nullptr)
        {
            MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: REJECT - item without a log record");
            break;
        }
        if (event.Motion.Value() == MotionEventBaseEnum::ABORT_RCV)
            Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem, __LINE__));
        SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), Item->ItemLog->GetValidationStatus());
        break;
    case MotionEventBaseEnum::VALID_WEIGHT:
        MLS_LOG(CAPTURE_LEVEL_DEBUG, "IH:ItemSecurity: REJECT_ITEM: VALID_WEIGHT = %d",
                static_cast<int>(ItemList.TotalWeight));
        break;
    default:
        break;
    }
    if ((Item->CurrentState & (MotionEventBaseEnum::POS_REC_RCV | MotionEventBaseEnum::ABORT_RCV)) != 0)
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::REJECT_COMPLETE;
}

void MiniLaneItemHandler::ForceValidateSecurity(ItemMotionStr* Item)
{
    const int nMotion = ItemList.CurrentEvent.Motion.Value();
    switch (nMotion)
    {
    case MotionEventBaseEnum::TIMEOUT:
    case MotionEventBaseEnum::IN_MOTION:
    case MotionEventBaseEnum::ASSISTANT_SCAN:
        break;
    case MotionEventBaseEnum::SEC_REC_RCV:
        if (Item != nullptr)
            Item->CurrentState |= MotionEventBaseEnum::SEC_REC_RCV;
        break;
    case MotionEventBaseEnum::POS_REC_RCV:
        if (Item != nullptr)
        {
            Item->CurrentState |= MotionEventBaseEnum::POS_REC_RCV;
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
            ItemList.ValidatedItemsInTheOrder = true;
        }
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        if (Item != nullptr)
        {
            Item->CurrentState |= MotionEventBaseEnum::ABORT_RCV;
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem, __LINE__));
        }
        break;
    case MotionEventBaseEnum::VALID_WEIGHT:
    {
        const int nExtra = std::abs(ItemList.NoActiveItemWeight - ItemList.TotalWeight);
        if (nExtra > ToleranceForZeroWeight && ItemList.SecurityMode.Value() == SecurityModeEnum::FULL_SECURITY)
        {
            MLS_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: Extra Item Received in force validate mode.");
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::EXTRA_ITEM_HANDLING;
            ItemList.LastExtraItemWeightReported = nExtra;
        }
        break;
    }
    default:
        MLS_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: FORCE_VALIDATE - Received UNKNOWN Event -  %s",
                MiniSecurityEventName(nMotion).c_str());
        break;
    }
}

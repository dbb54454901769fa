// The mini lane's motion control: decisions leave the next lane action in NewAction; this
// step carries a new action out once, when it differs from the action last carried out.
// The item states complete or reject the lead item, the idle states handle extra items,
// bag removal and the return to the base weight.
#include <cstdio>

#include "AddItemResponseType.h"
#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "ItemInfoType.h"
#include "MiniLaneItemHandler.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"

// Level is pasted after CaptureLevelType::, so callers pass the bare enumerator name. A level held
// in a variable can't go through the macro; ForceScannerReEnable calls Log directly for that
// reason. __LINE__ expands at the call, so the log shows the line of the step that wrote it.
#define MLM_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

using MotionState = MiniLaneItemHandlerStateEnum;
using MotionAction = MiniLaneItemHandlerActionEnum;

// Gives a short tick value for the printed traces by keeping the last five decimal digits: 1234567
// becomes 34567. The cast to uint32_t must come before the modulo, since a count of -1 then
// becomes 4294967295 and yields 67295 instead of a negative remainder. The value wraps, so it
// suits reading traces, not measuring long spans.
unsigned long MotionControlTicks()
{
    return static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000);
}

const char* MotionTrueFalse(bool bValue)
{
    return bValue ? "True" : "False";
}

// True for the two speed modes, in which BagLeadItem logs the item as not checked and skips the
// last item security tests.
bool MotionSpeedMode(const SecurityModeEnum& eMode)
{
    return eMode.Value() == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode.Value() == SecurityModeEnum::CASHIER_SPEED_MODE;
}

} // namespace

// nStatement goes no further than the printed line. Each caller in this file passes its own
// number, so the output tells which step asked for the weight; give a new call an unused number.
void MiniLaneItemHandler::RequestLaneWeight(unsigned int nStatement)
{
    if (bDStd)
        printf("IH: SEC_SCALE_REQUEST_WEIGHT, L=%u (T:%1lu)\n", nStatement, MotionControlTicks());
    RequestScaleWeight();
}

void MiniLaneItemHandler::SetLaneTimer(unsigned int nId, unsigned long nLength)
{
    m_ControllingSource->TimerControl(SET_TIMER, nId, nLength, 0, 1);
}

void MiniLaneItemHandler::KillLaneTimer(unsigned int nId)
{
    m_ControllingSource->TimerControl(KILL_TIMER, nId, 0, 0, 0);
}

// Index 0 is the lead item. The counter and the vector are both tested because either one being
// empty makes the access invalid, and the dynamic_cast gives null when the slot is null or holds
// another record type. Callers therefore have to handle null even while NumItems is above zero.
MiniLaneItemHandler::ItemMotionStr* MiniLaneItemHandler::LeadItem()
{
    if (ItemList.NumItems <= 0 || ItemList.Item.empty())
        return nullptr;
    return dynamic_cast<ItemMotionStr*>(ItemList.Item[0]);
}

// Lookup for steps that can't go on without a lead item. On null the callers leave before they
// touch base weights or State, but Action has already been taken over by then, so the step isn't
// tried again until a different NewAction arrives.
MiniLaneItemHandler::ItemMotionStr* MiniLaneItemHandler::LeadItemOrTrace(const char* szStep)
{
    ItemMotionStr* pLead = LeadItem();
    if (pLead == nullptr)
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: %s without an active item - nothing done", szStep);
    return pLead;
}

// Logs first and removes second, because the log message is built from the record that the removal
// clears. Callers must read what they need from Item before this call and not touch it afterwards.
void MiniLaneItemHandler::SendItemLogAndRemove(ItemMotionStr* Item, ItemValidationStatusType eStatus)
{
    // The record is cleared by its removal: keep the id.
    const zelkString strRequestId = Item->RequestID;
    SendLogMsg2Ctrl(Item, strRequestId.c_str(), eStatus);
    RemoveItemRecord(strRequestId.c_str());
}

// Dispatches on State and works on a change of action: a call with NewAction equal to Action does
// nothing in most states, so repeated events don't repeat a step. FORCE_VALIDATE is the exception
// and runs on every call. The file and line arguments serve the trace alone.
void MiniLaneItemHandler::MotionControlImpl(const char* szFile, long lLine)
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:MotionControlImpl()");
    MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: State = %s, Action = %s, NewAction =  %s :: file = %s, line = %d",
            ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str(),
            ItemList.NewAction.StringOf().c_str(), szFile != nullptr ? szFile : "", static_cast<int>(lLine));
    // A count without a usable record is reported and nothing more; the steps below do their own
    // null checks.
    if (ItemList.NumItems != 0)
    {
        ItemMotionStr* pLead = LeadItem();
        if (pLead != nullptr)
            MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Lead Item Action -  %d, NewAction -  %d ",
                    static_cast<int>(pLead->Action), static_cast<int>(pLead->NewAction));
        else
            MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: %d items counted but no lead item record",
                    static_cast<int>(ItemList.NumItems));
    }

    // Taken before the switch, since the branches overwrite Action. The idle states don't use it,
    // because IdleStateMotion makes its own comparison and logs the duplicate.
    const bool bSameAction = ItemList.NewAction.Value() == ItemList.Action.Value();
    switch (ItemList.State.Value())
    {
    case MotionState::LANE_STARTUP:
        if (!bSameAction)
        {
            // Action is taken over before the step runs, here and in the branches below, because
            // the step switches on Action and may then replace both Action and NewAction with a
            // follow-up pair. Copying afterwards would overwrite that result.
            ItemList.Action = ItemList.NewAction;
            StartupMotion();
        }
        break;
    case MotionState::ITEM_IN_PROCESS:
    case MotionState::SPEED_MODE:
        if (!bSameAction)
        {
            ItemList.Action = ItemList.NewAction;
            // Has to precede ItemStateMotion: BagLeadItem tests the lead item's Action for
            // PASS_AROUND_COMPLETE and would otherwise see the previous value.
            CopyLeadItemAction();
            ItemStateMotion();
        }
        break;
    case MotionState::SA_MODE_ITEM_PROCESS:
    case MotionState::SA_MODE_LEARN_ITEM:
        if (bSameAction)
        {
            MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Event Ocurred but no change in Action   State -  %s    Action - %s",
                    ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
            break;
        }
        ItemList.Action = ItemList.NewAction;
        CopyLeadItemAction();
        if (ItemList.State.Value() == MotionState::SA_MODE_ITEM_PROCESS)
        {
            AssistantItemMotion();
            // Runs after the item step because it looks at the State that step leaves: a completed
            // item has moved it to SA_MODE, while an item still in process has not, and then
            // nothing happens here.
            ExitAssistantModeAfterItem();
        }
        else
            LearnItemMotion();
        break;
    case MotionState::REJECT_ONE:
    case MotionState::REJECTING_ALL:
        // Action isn't copied here, unlike in the other branches: RejectStateMotion switches on
        // NewAction and copies it at its end.
        if (!bSameAction)
            RejectStateMotion();
        break;
    case MotionState::FORCE_VALIDATE:
        ProcessItemsInForceValidateMode();
        break;
    case MotionState::CLEARING_BAGGING_AREA:
        if (!bSameAction)
        {
            ItemList.Action = ItemList.NewAction;
            ClearingMotion();
        }
        break;
    case MotionState::TENDERING:
    case MotionState::PRE_SCAN:
    case MotionState::NO_ACTIVE_TRANSACTION:
    case MotionState::ACTIVE_TRANS_NO_ITEM:
        IdleStateMotion();
        break;
    default:
        // INACTIVE, MULTIPLE_ITEMS, SA_MODE, LEARN_SECURITY and unknown states.
        break;
    }

    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:MotionControlImpl()");
}

// Brings the lead item's own action pair in line, as was just done for the list. Without a lead
// item there is nothing to copy, and the step that follows finds that out for itself.
void MiniLaneItemHandler::CopyLeadItemAction()
{
    ItemMotionStr* pLead = LeadItem();
    if (pLead != nullptr)
        pLead->Action = pLead->NewAction;
}

// Carries out the startup actions. LANE_STARTUP_SCALE starts the scale timer and
// WAIT_FOR_DEVICES_READY stops it; EXIT_LANE_STARTUP leaves for CLEARING_BAGGING_AREA, so the lane
// doesn't go straight from startup to idle.
void MiniLaneItemHandler::StartupMotion()
{
    switch (ItemList.Action.Value())
    {
    case MotionAction::WAIT_FOR_DEVICES_READY:
        KillLaneTimer(LANE_SCALE_STARTUP_TIMER);
        RequestLaneWeight(1501);
        break;
    case MotionAction::EXIT_LANE_STARTUP:
        InitIdleMode(true);
        RequestLaneWeight(1502);
        // Set after InitIdleMode, so that CLEARING_BAGGING_AREA stands whatever state that call
        // leaves behind.
        ItemList.State = MotionState::CLEARING_BAGGING_AREA;
        // The flag is used up here, so an early clear shortens one startup and not the next. With
        // it the lane goes directly to waiting for the platter; without it the lane first waits
        // for the bag clear request.
        if (m_bReceivedClearEarly)
        {
            m_bReceivedClearEarly = false;
            // Action stays NO_LANE_ACTION, so the next call asks the scale again.
            ItemList.NewAction = MotionAction::WAIT_FOR_PLATTER_CLEAR;
            RequestLaneWeight(1503);
        }
        else
        {
            // With both fields equal, the following calls see no change and ClearingMotion isn't
            // entered until a decision writes another action.
            ItemList.Action = MotionAction::WAIT_FOR_BAG_CLEAR_REQUEST;
            ItemList.NewAction = MotionAction::WAIT_FOR_BAG_CLEAR_REQUEST;
        }
        break;
    case MotionAction::LANE_STARTUP_SCALE:
        KillLaneTimer(LANE_SM_STARTUP_TIMER);
        SendMsg2SecModule('S', SEC_SCALE_NET_MODE, "");
        SendMsg2SecModule('S', SEC_SCALE_REPORT_UNSTABLE, "");
        // The timer is started before the weight is requested, so the wait for the scale is
        // already covered when the request goes out.
        SetLaneTimer(LANE_SCALE_STARTUP_TIMER, 15000);
        RequestLaneWeight(1504);
        break;
    // These actions need no work at this point and are listed so that they don't fall into the
    // warning below.
    case MotionAction::INIT_LANE_STARTUP:
    case MotionAction::ERROR_LANE_STARTUP:
    case MotionAction::WAIT_FOR_SECURITY_MODULE_READY:
        break;
    default:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Unknown Action in LANE_STARTUP state");
        break;
    }
}

// Steps for an item in process, in normal and speed mode. AssistantItemMotion also comes here, but
// just for the first three actions, because completing an item there must end in SA_MODE and not
// in the idle mode set by ItemCompleteIdleStep.
void MiniLaneItemHandler::ItemStateMotion()
{
    switch (ItemList.Action.Value())
    {
    case MotionAction::PROCESS_LEAD_ITEM:
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: PROCESS_ITEM");
        break;
    case MotionAction::STOP_FOR_VALIDATION:
        RequestLaneWeight(1510);
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: HOLD_FOR_VALIDATION");
        break;
    case MotionAction::VALIDATION:
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: FINAL_VALIDATION");
        break;
    case MotionAction::EVALUATE_NEW_LEAD:
    {
        ItemMotionStr* pLead = LeadItemOrTrace("EVALUATE_NEW_LEAD");
        if (pLead == nullptr)
            break;
        // The item is logged and removed before the base weights move and the idle mode begins, so
        // the idle step starts with the lead item already gone.
        BagLeadItem(pLead);
        ItemCompleteIdleStep();
        break;
    }
    case MotionAction::REJECT:
        InitReject();
        break;
    case MotionAction::ACCEPT_INVALID_SECURITY:
    {
        ItemMotionStr* pLead = LeadItemOrTrace("ACCEPT_INVALID_SECURITY");
        if (pLead == nullptr)
            break;
        AcceptLeadItemInvalid(pLead);
        ItemCompleteIdleStep();
        break;
    }
    default:
        break;
    }
}

// Completes the lead item in one of three ways: speed modes log it as not checked, a completed
// pass around is also logged as not checked but may arm last item security, and other items count
// as validated. The record is gone on return in each case.
void MiniLaneItemHandler::BagLeadItem(ItemMotionStr* Lead)
{
    if (MotionSpeedMode(ItemList.SecurityMode))
    {
        SendItemLogAndRemove(Lead, ItemValidationStatusType::VALIDATED_NO_CHECK);
    }
    else if (Lead->Action == PASS_AROUND_COMPLETE)
    {
        // SendItemLogAndRemove can't be used here, because the transport method and the last item
        // security still need the record between the log and the removal. The id is copied for the
        // removal at the end.
        const zelkString strRequestId = Lead->RequestID;
        SendLogMsg2Ctrl(Lead, strRequestId.c_str(), ItemValidationStatusType::VALIDATED_NO_CHECK);
        const int eMethod = m_MiniLaneIHSupport->GetTransportMethod(Lead, &ItemList).Value();
        if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL ||
            eMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK ||
            eMethod == TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE)
        {
            MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Optional Pass Around - Activate Last item security!!");
            ActivateLastItemSecurity(Lead);
        }
        RemoveItemRecord(strRequestId.c_str());
    }
    else
    {
        // A quantity item counts as a multiple when its first line item has a quantity above 1:
        // quantity 3 arms last item security, quantity 1 doesn't. The pointer, the length and the
        // line are checked first, since an item may come without POS data.
        if (Lead->ItemType.Value() == ItemTypeDefinitionEnum::QUANTITY_REQUIRED && Lead->PosPtr != nullptr &&
            Lead->PosPtr->GetLineItemLength() > 0)
        {
            ItemInfoType* pLine = Lead->PosPtr->GetLineItem(0);
            if (pLine != nullptr && pLine->GetQuantity() > 1)
            {
                MLM_LOG(CAPTURE_LEVEL_DEBUG,
                        "IH:MotionControl: Activating Last Item Security for Quantity required item.");
                ActivateLastItemSecurity(Lead);
            }
        }
        // An item can pass validation while its measured weight is below the zero tolerance, so
        // the weight alone doesn't show that it reached the bag. It is still logged as validated,
        // but last item security is armed for it. Items without a log record skip this test.
        if (Lead->ItemLog != nullptr && Lead->ItemLog->GetMeasuredWeight() < ToleranceForZeroWeight)
        {
            MLM_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:MotionControl: Item validated with zero weight - Activate LateValidate item security!!");
            ActivateLastItemSecurity(Lead);
        }
        // Comes last because both tests above read the record that this call clears.
        SendItemLogAndRemove(Lead, ItemValidationStatusType::VALIDATED);
    }
    ItemList.ValidatedItemsInTheOrder = true;
    MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: BAG_ITEM");
}

// Lets an item leave the lane although its security check failed. It may arm last item security,
// then settles the validation status in the log record, and finally sends and removes the item.
void MiniLaneItemHandler::AcceptLeadItemInvalid(ItemMotionStr* Lead)
{
    if (Lead->ItemLog == nullptr)
    {
        // Nothing to log: the item still leaves the lane.
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: ACCEPT_INVALID_SECURITY item without a log record");
        // The temporary string lives until the end of the whole statement, so the id stays
        // readable while the removal clears the record it was copied from.
        RemoveItemRecord(zelkString(Lead->RequestID).c_str());
        return;
    }
    const int nWeight = static_cast<int>(Lead->ItemLog->GetMeasuredWeight());
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "(EBR-F:IH:MotionControl ACCEPT_INVALID_SECURITY : GMW = %d, BRNWD = %s", nWeight,
                Lead->BagRemovalNegativeWeightDetected ? "true" : "false");
    // Both ends are included: a measured weight of 2 counts as not placed in the bag, a weight of
    // 3 doesn't and goes on to the early bag removal test. As the two are chained, last item
    // security is armed at most once here.
    if (nWeight >= BAG_REMOVAL_TOLERANCE && nWeight <= 2)
    {
        MLM_LOG(CAPTURE_LEVEL_WARNING,
                "IH:MotionControl: Item was not placed in the bag  - Activate Last item security!!");
        ActivateLastItemSecurity(Lead);
    }
    else if (Lead->BagRemovalNegativeWeightDetected && m_bConfig_AllowEarlyBagRemoval)
    {
        MLM_LOG(CAPTURE_LEVEL_WARNING,
                "IH:MotionControl: (EBR_F) Early bag removal detected, Activate Last item security!!");
        ActivateLastItemSecurity(Lead);
    }
    // Depends on the detected negative weight alone and not on m_bConfig_AllowEarlyBagRemoval. The
    // setting decides whether last item security is armed above, not which status is logged.
    if (Lead->BagRemovalNegativeWeightDetected)
    {
        LogItemHandlerDebugEvents("Convert validation Status to VALIDATED_NO_CHECK on Early Bag Removal Forgiveness");
        Lead->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
    }
    else
        Lead->ItemLog->SetValidationStatus(ConvertRejectReason(Lead, Lead->ValidItem, __LINE__));
    // The status is read back from the log record, so the status sent matches the one just stored.
    // It is evaluated before the call starts, hence before the removal.
    SendItemLogAndRemove(Lead, Lead->ItemLog->GetValidationStatus());
    MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: Send Log to Ctrl - VALIDATION_STATUS_VALIDATE_SECURITY_FAILED");
}

// Makes the current total the new base, so the weight of the finished item stops counting as a
// difference. With a base of 500 and a total of 850 after bagging, the base becomes 850 and a
// later comparison gives 0 until something else changes. Leaving the old base would make the
// bagged item look like an extra item of 350.
void MiniLaneItemHandler::ItemCompleteIdleStep()
{
    ItemList.NoActiveItemWeight = ItemList.TotalWeight;
    ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
    InTransIdleMode();
}

// Counterpart of ItemCompleteIdleStep for assistant mode: the base weights move the same way, but
// the lane returns to SA_MODE, where MotionControlImpl carries out nothing. Both actions are reset
// so that the next item's first action counts as a change.
void MiniLaneItemHandler::AssistantModeItemDone()
{
    ItemList.NoActiveItemWeight = ItemList.TotalWeight;
    ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
    ItemList.State = MotionState::SA_MODE;
    ItemList.Action = MotionAction::NO_LANE_ACTION;
    ItemList.NewAction = MotionAction::NO_LANE_ACTION;
}

// Steps for an item handled in assistant mode. EVALUATE_NEW_LEAD and ACCEPT_INVALID_SECURITY
// finish through AssistantModeItemDone, and the SA_MODE they leave is what
// ExitAssistantModeAfterItem looks for.
void MiniLaneItemHandler::AssistantItemMotion()
{
    switch (ItemList.Action.Value())
    {
    case MotionAction::NO_LANE_ACTION:
        break;
    case MotionAction::PROCESS_LEAD_ITEM:
    case MotionAction::STOP_FOR_VALIDATION:
    case MotionAction::VALIDATION:
        // Action has been taken over already, so ItemStateMotion switches on the same value and
        // runs the matching case.
        ItemStateMotion();
        break;
    case MotionAction::EVALUATE_NEW_LEAD:
    {
        ItemMotionStr* pLead = LeadItemOrTrace("EVALUATE_NEW_LEAD");
        if (pLead == nullptr)
            break;
        // The status is worked out from the record before the call removes it. Unlike BagLeadItem,
        // this path makes no last item security tests.
        SendItemLogAndRemove(pLead, pLead->NewAction == PASS_AROUND_COMPLETE
                                        ? ItemValidationStatusType::VALIDATED_NO_CHECK
                                        : ItemValidationStatusType::VALIDATED);
        ItemList.ValidatedItemsInTheOrder = true;
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: BAG_ITEM");
        AssistantModeItemDone();
        break;
    }
    case MotionAction::REJECT:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: REJECT item");
        InitReject();
        break;
    case MotionAction::ACCEPT_INVALID_SECURITY:
    {
        ItemMotionStr* pLead = LeadItemOrTrace("ACCEPT_INVALID_SECURITY");
        if (pLead == nullptr)
            break;
        // Converted before the log record is tested, so the status is available for the message
        // even when the item has no log record to store it in.
        const ItemValidationStatusType eStatus = ConvertRejectReason(pLead, pLead->ValidItem, __LINE__);
        if (pLead->ItemLog != nullptr)
            pLead->ItemLog->SetValidationStatus(eStatus);
        SendItemLogAndRemove(pLead, eStatus);
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: Send Log to Ctrl - VALIDATION_STATUS_VALIDATE_SECURITY_FAILED");
        AssistantModeItemDone();
        break;
    }
    default:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Unknown Action in ITEM_IN_PROCESS state");
        break;
    }
}

// Leaves assistant mode once the item is done, if that was asked for earlier. The request is
// dropped on the first use, so it can't end a later assistant session. Both branches end in the
// idle mode and a fresh weight request.
void MiniLaneItemHandler::ExitAssistantModeAfterItem()
{
    if (ItemList.State.Value() != MotionState::SA_MODE || !m_bExitSAModeAfterItemComplete)
        return;
    m_bExitSAModeAfterItemComplete = false;
    // The total is accepted as the new base just when the weight status is '0' and the total isn't
    // negative. A total of -5 with status '0' therefore takes the other branch, which disables
    // item processing and leaves the base weights alone.
    if (ItemList.WeightStatus == '0' && ItemList.TotalWeight >= 0)
    {
        ItemList.NoActiveItemWeight = ItemList.TotalWeight;
        ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Exiting SA_MODE  set new base weight - old = %d     new = %d",
                ItemList.NoActiveItemWeight, ItemList.NoActiveItemWeight);
    }
    else
    {
        // No wait for a stable weight is kept here; the exit through ReturnMode keeps one.
        SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
        MLM_LOG(CAPTURE_LEVEL_WARNING,
                "IH:MotionControl: Waiting for stable weight to Set new base weight, current scale status - %d",
                static_cast<int>(ItemList.WeightStatus));
    }
    InTransIdleMode();
    RequestLaneWeight(1520);
}

// Steps for an item being learned. The actions match those of ItemStateMotion, but
// PROCESS_LEAD_ITEM also asks for a weight, and completion returns to SA_MODE.
void MiniLaneItemHandler::LearnItemMotion()
{
    switch (ItemList.Action.Value())
    {
    case MotionAction::NO_LANE_ACTION:
        break;
    case MotionAction::PROCESS_LEAD_ITEM:
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: PROCESS_ITEM - Learn Mode");
        RequestLaneWeight(1530);
        break;
    case MotionAction::STOP_FOR_VALIDATION:
        RequestLaneWeight(1531);
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: HOLD_FOR_VALIDATION - Learn Mode");
        break;
    case MotionAction::VALIDATION:
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: FINAL_VALIDATION - Learn Mode");
        break;
    case MotionAction::EVALUATE_NEW_LEAD:
    {
        ItemMotionStr* pLead = LeadItemOrTrace("EVALUATE_NEW_LEAD");
        if (pLead == nullptr)
            break;
        // Read before the removal clears the record. Only these two results count as weighed; with
        // any other value the item is completed all the same but logged as not checked.
        const bool bWeighed =
            pLead->ValidItem == MiniLaneItemHandlerSupport::VALID || pLead->ValidItem == MiniLaneItemHandlerSupport::VALIDATED_WEIGHT;
        SendItemLogAndRemove(pLead, bWeighed ? ItemValidationStatusType::VALIDATED
                                             : ItemValidationStatusType::VALIDATED_NO_CHECK);
        ItemList.ValidatedItemsInTheOrder = true;
        // The learned item's weight joins the base here, as in AssistantModeItemDone, so it isn't
        // taken for an extra item later.
        ItemList.NoActiveItemWeight = ItemList.TotalWeight;
        ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: BAG_ITEM - Learn Mode");
        ItemList.State = MotionState::SA_MODE;
        ItemList.Action = MotionAction::NO_LANE_ACTION;
        ItemList.NewAction = MotionAction::NO_LANE_ACTION;
        break;
    }
    case MotionAction::REJECT:
        InitReject();
        break;
    default:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Unknown Action in ITEM_IN_PROCESS state");
        break;
    }
}

// Handles the end of a reject. It switches on NewAction, because Action still holds the previous
// step until the copy at the end.
void MiniLaneItemHandler::RejectStateMotion()
{
    ItemMotionStr* pLead = LeadItem();
    switch (ItemList.NewAction.Value())
    {
    case MotionAction::REJECT_COMPLETE:
    {
        // The count is fixed before the loop because each removal lowers NumItems. Testing against
        // the live count would stop halfway: with 4 items it would end after two passes and leave
        // 2. The fixed bound also ends the loop if a removal doesn't lower the count.
        const int nAtEntry = ItemList.NumItems;
        for (int n = 0; n < nAtEntry; ++n)
        {
            // Fetched anew on each pass, since the previous lead item was removed and another one
            // may have moved to the front.
            ItemMotionStr* pFirst = LeadItem();
            if (pFirst == nullptr)
            {
                MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: REJECT_COMPLETE - no lead item record to remove");
                break;
            }
            RemoveItemRecord(zelkString(pFirst->RequestID).c_str());
            // Reached with the last item removed, so the weight request, the scanner and the idle
            // mode come once and not per item. If items remain, the scanner isn't enabled here and
            // the warning below reports the count.
            if (ItemList.NumItems == 0)
            {
                RequestLaneWeight(1540);
                MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
                EnableScannerImpl();
                InTransIdleMode();
            }
        }
        if (ItemList.NumItems > 0)
            MLM_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:MotionControl: Rejecting All items tried to remove all but still has %d number of Active Items",
                    static_cast<int>(ItemList.NumItems));
        // The lead item is gone: its record was cleared by the removal.
        pLead = nullptr;
        break;
    }
    case MotionAction::REJECT_FAIL:
        MLM_LOG(CAPTURE_LEVEL_ERROR, "IH:MotionControl: Received NewAction of REJECT_FAIL - SHould never happen");
        break;
    // The reject is still running; this records the action below and does nothing else.
    case MotionAction::REJECT:
        break;
    default:
        MLM_LOG(CAPTURE_LEVEL_ERROR, "IH:MotionControl: REJECT_ONE -Unknown Reject Action recv'd - %s",
                ItemList.NewAction.StringOf().c_str());
        break;
    }
    // Copied after the steps, so it takes NewAction as they left it, including what
    // InTransIdleMode may have set after a completed reject.
    ItemList.Action = ItemList.NewAction;
    if (pLead != nullptr)
        pLead->Action = pLead->NewAction;
}

// Steps while the bagging area has to be emptied. Waiting keeps asking the scale for weights, and
// PLATTER_CLEAR ends the state.
void MiniLaneItemHandler::ClearingMotion()
{
    switch (ItemList.Action.Value())
    {
    case MotionAction::PLATTER_CLEAR:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: CLEARING_BAGGING_AREA - Got ZERO - Exit CLEARING_BAGGING_AREA");
        KillLaneTimer(AUTO_ZERO_NEGATIVE_TIMER);
        m_bAutoZeroTimerRunning = false;
        ItemList.LastExtraItemWeightReported = 0;
        // Whatever weight remains at the clear becomes the base, so a small rest on the scale
        // isn't counted as an extra item afterwards. This is done before the idle mode starts.
        ItemList.NoActiveItemWeight = ItemList.TotalWeight;
        ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
        InitIdleMode(true);
        SendCBAstatus('0', 0);
        break;
    case MotionAction::WAIT_FOR_PLATTER_CLEAR:
        // A request is still open, so its answer will do and no second one is sent. The trace is
        // still printed, marked as suppressed.
        if (m_bRequestWeightPending)
        {
            MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Suppressed - Rerequesting scale weight!");
            if (bDStd)
                printf("IH: (Suppressed):SEC_SCALE_REQUEST_WEIGHT, L=%u (T:%1lu)\n", 1550u, MotionControlTicks());
        }
        else
        {
            MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Rerequesting scale weight!");
            RequestLaneWeight(1551);
        }
        break;
    case MotionAction::NO_LANE_ACTION:
        break;
    default:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Unknown Action in NO_ACTIVE_TRANSACTION mode - %s",
                ItemList.Action.StringOf().c_str());
        break;
    }
}

// ---- The states without an active item ----

void MiniLaneItemHandler::IdleStateMotion()
{
    // The comparison is made here so that the duplicate can be logged. It is also why finished
    // steps below reset both fields: if BAG_REMOVAL_HANDLING stayed in Action, a second bag
    // removal would be dropped as a duplicate.
    if (ItemList.NewAction.Value() == ItemList.Action.Value())
    {
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Ignore Duplicate Actions  State=%s, Action=%s",
                ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
        return;
    }
    ItemList.Action = ItemList.NewAction;
    switch (ItemList.Action.Value())
    {
    case MotionAction::NO_LANE_ACTION:
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Nothing to Do.  State=%s, Action=%s",
                ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
        break;
    case MotionAction::EXTRA_ITEM_HANDLING:
        ExtraItemMotion();
        break;
    case MotionAction::BAG_REMOVAL_HANDLING:
    {
        // Measured from the weight at which removal started, not from the running base. With a
        // start of 1200, a total of 300 gives 900; if the total then drops to 100, the next report
        // gives 1100, because this step moves NoActiveItemWeight but leaves BagRemovalStartWeight
        // alone.
        const int nRemoved = ItemList.BagRemovalStartWeight - ItemList.TotalWeight;
        ItemList.BagRemovalActive = true;
        SendSecurityMonitorMessage(BAG_REMOVAL_DETECTED, nRemoved, ItemList.NoActiveItemWeight, true);
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Bag Removal Detected - wgt = %d   base = %d", nRemoved,
                ItemList.NoActiveItemWeight);
        LogItemHandlerDebugEvents("Bag Removal: weight= %d", nRemoved);
        // Moved after the message and the log, which both report the base as it was before the
        // removal.
        ItemList.NoActiveItemWeight = ItemList.TotalWeight;
        ItemList.Action = MotionAction::NO_LANE_ACTION;
        ItemList.NewAction = MotionAction::NO_LANE_ACTION;
        break;
    }
    case MotionAction::BAG_REPLACED:
        ItemList.BagRemovalActive = false;
        SendSecurityMonitorMessage(BAG_REPLACED, ItemList.TotalWeight, ItemList.NoActiveItemWeight, false);
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Bag Replaced - wgt = %d   base = %d", ItemList.TotalWeight,
                ItemList.NoActiveItemWeight);
        LogItemHandlerDebugEvents("Bag Replaced Total Weight = %d", ItemList.TotalWeight);
        // The replaced bag's weight becomes part of the base, again after the old base has been
        // reported.
        ItemList.NoActiveItemWeight = ItemList.TotalWeight;
        ItemList.Action = MotionAction::NO_LANE_ACTION;
        ItemList.NewAction = MotionAction::NO_LANE_ACTION;
        break;
    case MotionAction::PLATTER_CLEAR:
        PlatterClearMotion();
        break;
    // Waiting actions: taking them over is all that is needed, and the lane stays so until a
    // decision writes another action.
    case MotionAction::WAIT_FOR_EXTRA_ITEM_CLEAR:
    case MotionAction::WAIT_TO_SET_NEW_BASE_WEIGHT:
    case MotionAction::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK:
        break;
    default:
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Unknown Action - %s   in mode %s",
                ItemList.Action.StringOf().c_str(), ItemList.State.StringOf().c_str());
        break;
    }
}

// The extra weight is what lies above the base: a total of 1250 over a base of 1000 reports 250.
// The base is left unchanged, so later steps can still tell whether the extra weight has gone.
void MiniLaneItemHandler::ReportExtraItem()
{
    const int nExtra = ItemList.TotalWeight - ItemList.NoActiveItemWeight;
    ItemList.m_bIsExtraItemDetected = true;
    SendSecurityMonitorMessage(EXTRA_ITEM_DETECTED, nExtra, ItemList.NoActiveItemWeight, false);
    MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Extra Item Detected - wgt = %d   base = %d", nExtra,
            ItemList.NoActiveItemWeight);
    LogItemHandlerDebugEvents("Extra Item Detect; Weight = %d", nExtra);
}

// Decides by state what an extra weight means. PRE_SCAN drops it, NO_ACTIVE_TRANSACTION moves to
// CLEARING_BAGGING_AREA, and a running transaction waits for it to clear. In the last case a
// weight below the base is treated as an early bag removal.
void MiniLaneItemHandler::ExtraItemMotion()
{
    const int nState = ItemList.State.Value();
    MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: State=%s, Action=%s", ItemList.State.StringOf().c_str(),
            ItemList.Action.StringOf().c_str());
    MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: ItemList.TotalWeight=%d, ItemList.NoActiveItemWeight=%d",
            ItemList.TotalWeight, ItemList.NoActiveItemWeight);
    MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: m_bConfig_ItemSecurityAfterFinishAndPay=%s, m_bForceTransactionComplete=%s",
            MotionTrueFalse(m_bConfig_ItemSecurityAfterFinishAndPay), MotionTrueFalse(m_bForceTransactionComplete));
    if (nState == MotionState::PRE_SCAN)
    {
        // Action remains EXTRA_ITEM_HANDLING, so the next call sees a change, finds nothing to do
        // and sets Action back as well. After that a new extra item is noticed again.
        ItemList.NewAction = MotionAction::NO_LANE_ACTION;
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: Extra Item Handling Skipped due to PRE_SCAN state");
        return;
    }
    if (nState == MotionState::TENDERING && !m_bConfig_ItemSecurityAfterFinishAndPay)
    {
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: No Action Security After Finish and Pay Disabled");
        // Both fields keep EXTRA_ITEM_HANDLING, so further calls with it are ignored as duplicates
        // until a decision writes another action.
        return;
    }
    if (nState == MotionState::NO_ACTIVE_TRANSACTION)
    {
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:MotionControl: Process Extra Item in NO_ACTIVE_TRANSACTION / TENDERING");
        ReportExtraItem();
        if (bDStd)
            printf("IH: Entering CLEARING_BAGGING_AREA / WAIT_FOR_BAG_CLEAR_REQUEST, L=%u (T:%1lu)\n", 1560u,
                   MotionControlTicks());
        // From here on ClearingMotion takes over. Both actions are set alike so that the lane
        // waits for the bag clear request instead of acting on the next call.
        ItemList.State = MotionState::CLEARING_BAGGING_AREA;
        ItemList.Action = MotionAction::WAIT_FOR_BAG_CLEAR_REQUEST;
        ItemList.NewAction = MotionAction::WAIT_FOR_BAG_CLEAR_REQUEST;
        ItemList.ClearingExtraItemOutsideTransaction = true;
        MLM_LOG(CAPTURE_LEVEL_WARNING,
                "IH:MotionControl: NO_ACTIVE_TRANSACTION/TENDERING - Extra Item Detected, switch to CLEARING_BAGGING_AREA");
        return;
    }
    // ACTIVE_TRANS_NO_ITEM, and TENDERING with security after finish and pay.
    if (ItemList.TotalWeight - ItemList.NoActiveItemWeight < 0)
    {
        // The total lies below the base, for example 700 against 1000, which is -300: something
        // was taken off and nothing was added.
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: - TotalWeight = %d, ItemList.NoActiveItemWeight = %d",
                ItemList.TotalWeight, ItemList.NoActiveItemWeight);
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControl: Check for ProcessEarlyBagRemoval()  State=%s, Action=%s",
                ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
        // Early removal is allowed, so it isn't reported and the lane doesn't enter the wait for
        // the extra item to clear.
        if (m_bConfig_AllowEarlyBagRemoval)
            return;
        ProcessEarlyBagRemoval();
        // Remembered so that the return of the weight is answered with EARLY_BAG_REPLACED, here or
        // in one of the steps that report a clear.
        m_bEarlyBagRemovalAsExtraItem = true;
    }
    else
    {
        // The total is back at or above the base after an early removal. The replacement is
        // reported before the extra item, and the flag is cleared so that it's reported once. A
        // difference of exactly 0 also comes this way.
        if (m_bEarlyBagRemovalAsExtraItem)
        {
            MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: Send : EARLY_BAG_REPLACED m_bEarlyBagRemovalAsExtraItem = %s", "True");
            SendSecurityMonitorMessage(EARLY_BAG_REPLACED, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                       ItemList.NoActiveItemWeight, false);
            m_bEarlyBagRemovalAsExtraItem = false;
        }
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:MotionControlImpl() EXTRA_ITEM_DETECTED at start of timer, not logged to PESK");
        ReportExtraItem();
    }
    // Reached by both the early removal and the extra item. Equal fields keep this step from being
    // repeated while the weight stays on the scale.
    ItemList.Action = MotionAction::WAIT_FOR_EXTRA_ITEM_CLEAR;
    ItemList.NewAction = MotionAction::WAIT_FOR_EXTRA_ITEM_CLEAR;
    MLM_LOG(CAPTURE_LEVEL_WARNING,
            "IH:MotionControl: ACTIVE_TRANS_NO_ITEM - Extra Item Detected, wait for extra item to clear");
}

// Closes an extra item report with the message that fits how it began: EARLY_BAG_REPLACED if it
// was an early bag removal, EXTRA_ITEM_CORRECTED otherwise. The two parameters matter just for the
// first case, when the scanner has to be enabled again.
void MiniLaneItemHandler::ReportExtraItemCorrected(CaptureLevelType::ContainedValues eReEnableLevel,
                                                   const char* szReEnable)
{
    if (m_bEarlyBagRemovalAsExtraItem)
    {
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: Send : EARLY_BAG_REPLACED m_bEarlyBagRemovalAsExtraItem = %s", "True");
        SendSecurityMonitorMessage(EARLY_BAG_REPLACED, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                   ItemList.NoActiveItemWeight, false);
        m_bEarlyBagRemovalAsExtraItem = false;
        if (m_bItemProcessingDisabled)
            ForceScannerReEnable(eReEnableLevel, szReEnable);
    }
    else
        SendSecurityMonitorMessage(EXTRA_ITEM_CORRECTED, ItemList.NoActiveItemWeight,
                                   ItemList.TotalWeight - ItemList.NoActiveItemWeight, true);
}

void MiniLaneItemHandler::ForceScannerReEnable(CaptureLevelType::ContainedValues eLevel, const char* szText)
{
    // The text is passed as an argument to "%s" and not as the format, so a percent sign in it is
    // printed as it stands.
    Log(eLevel, __LINE__, "%s", szText);
    MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
    EnableScannerImpl();
}

// Ends the wait for an extra item in the idle states. The base weight is not moved, unlike in
// ClearingMotion, so weight that remains still counts as a difference from the old base.
void MiniLaneItemHandler::PlatterClearMotion()
{
    KillLaneTimer(AUTO_ZERO_NEGATIVE_TIMER);
    m_bAutoZeroTimerRunning = false;
    // Computed once, so the message and the tolerance test use the same difference.
    const int nExtra = ItemList.TotalWeight - ItemList.NoActiveItemWeight;
    if (m_bEarlyBagRemovalAsExtraItem)
    {
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI: Send : EARLY_BAG_REPLACED m_bEarlyBagRemovalAsExtraItem = %s", "True");
        SendSecurityMonitorMessage(EARLY_BAG_REPLACED, nExtra, ItemList.NoActiveItemWeight, false);
        // A difference above the tolerance means there is still extra weight after the bag came
        // back, so m_bIsExtraItemDetected stays set and a new weight is requested. A difference
        // equal to the tolerance counts as clear.
        if (nExtra > ToleranceForZeroWeight)
        {
            RequestLaneWeight(1570);
            ItemList.NewAction = MotionAction::WAIT_FOR_PLATTER_CLEAR;
        }
        else
        {
            ItemList.m_bIsExtraItemDetected = false;
            ItemList.Action = MotionAction::NO_LANE_ACTION;
            ItemList.NewAction = MotionAction::NO_LANE_ACTION;
            ForceScannerReEnable();
        }
        m_bEarlyBagRemovalAsExtraItem = false;
        if (m_bItemProcessingDisabled)
            ForceScannerReEnable();
        return;
    }
    SendSecurityMonitorMessage(EXTRA_ITEM_CORRECTED, ItemList.NoActiveItemWeight, nExtra, true);
    ItemList.m_bIsExtraItemDetected = false;
    LogItemHandlerDebugEvents("Extra Item Corrected ");
    // Both fields are reset, so a later extra item or another clear is seen as a change and
    // carried out.
    ItemList.Action = MotionAction::NO_LANE_ACTION;
    ItemList.NewAction = MotionAction::NO_LANE_ACTION;
    MLM_LOG(CAPTURE_LEVEL_WARNING, "IH:MotionControl: Platter Clear!! - wgt = %d   base = %d", ItemList.TotalWeight,
            ItemList.NoActiveItemWeight);
}

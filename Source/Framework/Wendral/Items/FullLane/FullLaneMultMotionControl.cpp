// Motion control with several items on the lane: the belts follow the item the event was
// linked to, and when the lead is bagged it is removed and the next item becomes the lead
// by the action it held while it followed.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using MultMcAct = FullLaneItemHandlerActionEnum;
using MultMcSt = FullLaneItemHandlerStateEnum;
constexpr unsigned long kMultRearBeltRunLength = 4000;
} // namespace

bool FullLaneItemHandler::IsActiveItem(const ItemMotionBaseStr* Item) const
{
    if (Item == nullptr)
        return false;
    for (const ItemMotionBaseStr* pActive : ItemList.Item)
        if (pActive == Item)
            return true;
    return false;
}

void FullLaneItemHandler::SetLaneActionNow(int eAction, int nLine)
{
    SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", eAction, nLine, "");
    SetAndDisplay_ItemHanderAction(&ItemList.NewAction, "ItemList.NewAction", eAction, nLine, "");
}

void FullLaneItemHandler::MultipleItemsMotion()
{
    // A link to a record already removed counts as none: it is never touched again.
    auto* pLinked = IsActiveItem(ItemList.LinkedItem) ? dynamic_cast<ItemMotionStr*>(ItemList.LinkedItem) : nullptr;
    if (pLinked == nullptr)
    {
        Trace(2, __LINE__, "IH:MC: Multiple item handling but no LINK!!!");
        return;
    }
    if (ItemList.NewAction.Value() == ItemList.Action.Value())
    {
        Trace(4, __LINE__, "IH:MC: Event Ocurred but no change in Action   State -  %s   Action - %s",
              ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
        return;
    }
    pLinked->Action = pLinked->NewAction;
    ItemList.Action = ItemList.NewAction.Value();
    pLinked->Position = pLinked->NewPosition;
    switch (ItemList.Action.Value())
    {
    case MultMcAct::NO_LANE_ACTION:
        break;
    case MultMcAct::PROCESS_LEAD_ITEM:
        SendMsg2Conveyor('2', '0', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC: PROCESS_ITEM - Start Front Belt");
        break;
    case MultMcAct::STOP_FOR_VALIDATION:
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC: HOLD_FOR_VALIDATION - Stop Front Belt");
        break;
    case MultMcAct::VALIDATION:
        EnableEASDeactivator();
        SendMsg2Conveyor('2', '2', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC: FINAL_VALIDATION - Start Rear Belt");
        break;
    case MultMcAct::START_REAR_BELT:
        EnableEASDeactivator();
        SendMsg2Conveyor('2', '2', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC: START_REAR_BELT - Start Rear Belt");
        break;
    case MultMcAct::EVALUATE_NEW_LEAD:
        PromoteNewLead(pLinked);
        break;
    case MultMcAct::REJECT:
        InitReject(pLinked);
        break;
    default:
        Trace(2, __LINE__, "Unknown Action in MULTIPLE_ITEMS state");
        break;
    }
}

void FullLaneItemHandler::PromoteNewLead(ItemMotionStr* Bagged)
{
    RearBeltTimerControl(1, kMultRearBeltRunLength);
    const std::string strBagged = Bagged->RequestID.c_str();
    RemoveItemRecord(strBagged.c_str());
    if (ItemList.LinkedItem == Bagged)
        ItemList.LinkedItem = nullptr;

    // The new lead is read afresh from the list; the removed record is not looked at again.
    ItemMotionStr* pLead = LeadItem();
    if (pLead == nullptr)
    {
        Trace(1, __LINE__, "IH:MC:Mult item handling - NO Items!!!");
        InitIdleMode(true);
        return;
    }
    if (ItemList.NumItems == 1)
    {
        ItemList.State = MultMcSt::ITEM_IN_PROCESS;
        Trace(3, __LINE__, "IH:MC: Return to Single Item Processing!!!");
    }

    const int nPosition = static_cast<int>(pLead->Position);
    auto confused = [this, pLead] { InitConfusedMode(ECS_ItemSpecificValidated, pLead); };
    auto unhandled = [this, nPosition] { Trace(2, __LINE__, "Uhandled Position: %d", nPosition); };
    auto validateNow = [this] {
        SetLaneActionNow(MultMcAct::VALIDATION, __LINE__);
        EnableEASDeactivator();
        SendMsg2Conveyor('2', '2', '0', __LINE__);
    };
    auto processNow = [this] {
        SetLaneActionNow(MultMcAct::PROCESS_LEAD_ITEM, __LINE__);
        SendMsg2Conveyor('2', '0', '0', __LINE__);
    };
    const char* const szMismatch =
        "IH:MC: Evaluating NEW Lead item - Current Position - %d  & MultActionHold State  - %d   Do NOT match";

    switch (pLead->MultActionHold)
    {
    case NO_ITEM_ACTION:
        SetLaneActionNow(MultMcAct::NO_LANE_ACTION, __LINE__);
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        if (pLead->Position == REAR_BELT || pLead->Position == BAGGING_AREA)
            confused();
        unhandled();
        break;

    case PROCESS_ITEM:
        switch (pLead->Position)
        {
        case NO_POSITION:
        case SCANNED:
        case FRONT_BELT:
        case IN_FRONT_ARCH:
        case BETWEEN_ARCHES:
            processNow();
            break;
        case IN_REAR_ARCH:
            validateNow();
            break;
        case REAR_BELT:
        case BAGGING_AREA:
            Trace(3, __LINE__,
                  "IH:MC: Evaluating NEW Lead item - Current Position - %d  & MultActionHold State  - %d   Do NOT match - Go "
                  "To Confused Dialog",
                  nPosition, static_cast<int>(PROCESS_ITEM));
            confused();
            break;
        default:
            unhandled();
            break;
        }
        break;

    case VALIDATE_ITEM:
        switch (pLead->Position)
        {
        case NO_POSITION:
        case SCANNED:
        case FRONT_BELT:
        case IN_FRONT_ARCH:
            Trace(2, __LINE__, szMismatch, nPosition, static_cast<int>(VALIDATE_ITEM));
            break;
        case BETWEEN_ARCHES:
            processNow();
            break;
        case IN_REAR_ARCH:
            validateNow();
            break;
        case REAR_BELT:
        case BAGGING_AREA:
            Trace(2, __LINE__, szMismatch, nPosition, static_cast<int>(VALIDATE_ITEM));
            confused();
            break;
        default:
            unhandled();
            break;
        }
        break;

    case HOLD_FOR_VALIDATION:
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        Trace(4, __LINE__,
              "IH:MC: HOLD_FOR_VALIDATION - Evaluating NEW Lead item - Current Position - %d  & MultActionHold State  - %d",
              nPosition, static_cast<int>(HOLD_FOR_VALIDATION));
        switch (pLead->Position)
        {
        case NO_POSITION:
        case SCANNED:
        case FRONT_BELT:
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
            break;
        case IN_FRONT_ARCH:
        case BETWEEN_ARCHES:
            if (pLead->ItemHandlingType == SHOPPER_ENTRY_HANDLING || pLead->ItemHandlingType == PASS_AROUND_HANDLING)
            {
                ItemList.State = MultMcSt::RETRIEVE_ITEM;
                SetLaneActionNow(MultMcAct::RETRIEVE_WAIT_FOR_TIMEOUT, __LINE__);
                LaneTimer(true, FullLaneTimers::WAIT_TIMER, 900);
                SendMsg2Conveyor('1', '0', '0', __LINE__);
                break;
            }
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
            if (pLead->ValidWeight != FullLaneItemHandlerSupport::NOT_VALIDATED)
            {
                StartItemTimer(pLead, &pLead->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 2000);
                pLead->ValidItem = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
                pLead->ValidWeight = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
                Trace(4, __LINE__, "IH:MC: Follow Item has INVALID weight -- Init pause for valid wgt!");
            }
            else
            {
                StartItemTimer(pLead, &pLead->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
                Trace(4, __LINE__, "IH:Weight NOT validated - STOP belt");
            }
            break;
        case IN_REAR_ARCH:
        case REAR_BELT:
        case BAGGING_AREA:
            confused();
            break;
        default:
            unhandled();
            break;
        }
        break;

    case FINAL_VALIDATION:
        Trace(3, __LINE__, "IH:MC: FOLLOW item is in rear arch when promoted!!!");
        validateNow();
        break;

    case REJECT_ITEM:
        InitReject(pLead);
        break;

    case BAG_ITEM:
    {
        Trace(3, __LINE__, "IH:MC: FOLLOW item is in Bagged when promoted!!!");
        if (pLead->Action != PASS_AROUND_COMPLETE)
        {
            EnableEASDeactivator();
            SendMsg2Conveyor('1', '2', '0', __LINE__);
            RearBeltTimerControl(1, kMultRearBeltRunLength);
        }
        if (pLead->ItemLog != nullptr)
            SendLogMsg2Ctrl(pLead, pLead->RequestID.c_str(), pLead->ItemLog->GetValidationStatus());
        const std::string strLead = pLead->RequestID.c_str();
        RemoveItemRecord(strLead.c_str());
        // The last item gone: the lane is at rest again, as after a bagged lone item, rather
        // than busy with no item until the next scan.
        if (ItemList.NumItems == 0)
            InitIdleMode(true);
        break;
    }

    case RE_VALIDATE:
        break;

    case PASS_AROUND_COMPLETE:
        PassAroundLeadComplete(pLead);
        break;

    case CONFUSE_ITEM:
        confused();
        break;

    default:
        Trace(2, __LINE__, "Follow Item has invalid MultActionHold State - %d", static_cast<int>(pLead->MultActionHold));
        break;
    }
}

void FullLaneItemHandler::PassAroundLeadComplete(ItemMotionStr* Item)
{
    auto method = [this, Item] { return m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value(); };
    auto status = [](int eStatus) { return ItemValidationStatusType(eStatus); };
    if (method() == TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE ||
        method() == TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY)
        SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), status(ItemValidationStatusType::VALIDATED_NO_CHECK));
    else if (method() == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
    {
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetSkippedItemSecurityCheck(true);
        SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), status(ItemValidationStatusType::VALIDATED_NO_SECURITY));
    }
    else
    {
        MarkPassAround(Item);
        SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), status(ItemValidationStatusType::VALIDATED));
    }
    ItemList.ValidatedItemsInTheOrder = true;
    ReadyNextItem();
    const std::string strId = Item->RequestID.c_str();
    RemoveItemRecord(strId.c_str());
    Trace(3, __LINE__, "Pass Around COMPLETE - Validate Item");
    InitIdleMode(true);
}

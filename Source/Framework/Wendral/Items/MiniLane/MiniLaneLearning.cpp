// The mini lane's item learning: an item's weight is not judged against its record but
// recorded once a security record is in and a weight above 2 was placed (or the item-on-belt
// timer ran out twice); motion control then finishes the item.
#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"

#define MLL_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// SEC_REC_RCV | VALID_WEIGHT: what a learned weight needs.
constexpr int kLearnRequiredEvents = 0x204;
constexpr unsigned long kLearnWeightWaitMs = 7000;

} // namespace

// A negative weight is recorded as nothing at all.
void MiniLaneItemHandler::AcceptLearnedItem(ItemMotionStr* Item)
{
    if (Item->ItemLog != nullptr && Item->ItemLog->GetMeasuredWeight() < 0)
    {
        Item->ItemLog->SetMeasuredWeight(0);
        Item->ItemLog->SetBaseWeight(0);
    }
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
}

void MiniLaneItemHandler::LearnItemTimeout(ItemMotionStr* Item, int nTimer)
{
    if (nTimer != static_cast<int>(ITEM_ON_BELT_TIMER))
    {
        MLL_LOG(CAPTURE_LEVEL_ERROR, "IH: Received Unknown Timeout - %d", nTimer);
        return;
    }
    ++Item->ItemNotInBagTimeoutCount;
    if (Item->ItemNotInBagTimeoutCount > 1)
    {
        AcceptLearnedItem(Item);
        return;
    }
    Item->ItemTimeoutID = SetItemActionTimer(ITEM_ON_BELT_TIMER, Item->IHItemIndex, 0);
    const TransportMethodDefinition eMethod = m_MiniLaneIHSupport->GetTransportMethod(Item, &ItemList);
    const bool bMayPassAround = eMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL ||
                                eMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK ||
                                eMethod == TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE;
    const int nMeasured = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
    if (!bMayPassAround && nMeasured < 3)
        SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO1_MSG, "");
}

void MiniLaneItemHandler::LearnItemSecurity(ItemMotionBaseStr* pItem)
{
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item == nullptr)
        return;
    if (DebugItemHandler)
        MLL_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:LearnItemSecurity()");
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    const int nMotion = event.Motion.Value();
    AddEvent(Item, event.Motion, event.EventData, event.EventTime);
    if ((nMotion == MotionEventBaseEnum::SEC_REC_RCV || nMotion == MotionEventBaseEnum::VALID_WEIGHT) &&
        Item->ValidWeight == MiniLaneItemHandlerSupport::NOT_VALIDATED)
    {
        Item->ValidWeight = ValidateLearnedWeight(Item, &ItemList.CurrentEvent, kLearnRequiredEvents);
        Item->ValidItem = static_cast<ValidationState>(m_MiniLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }
    MLL_LOG(CAPTURE_LEVEL_DEBUG, "IH:LearnItemSecurity: ItemList.CurrentEvent.Motion = %s",
            MiniLaneMotionEventEnum(nMotion).StringOf().c_str());
    switch (nMotion)
    {
    case MotionEventBaseEnum::TIMEOUT:
        LearnItemTimeout(Item, event.EventData);
        break;
    case MotionEventBaseEnum::SEC_REC_RCV:
    case MotionEventBaseEnum::ITEM_TYPE_CHANGE:
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
        Item->ItemTimeoutID = SetItemActionTimer(ITEM_ON_BELT_TIMER, Item->IHItemIndex, kLearnWeightWaitMs);
        break;
    case MotionEventBaseEnum::POS_REC_RCV:
        MLL_LOG(CAPTURE_LEVEL_ERROR, "IH: Received POS record in Learn Item Security - THIS SHOULD NEVER HAPPEN!!!!");
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        Item->NewAction = REJECT_ITEM;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::REJECT;
        break;
    case MotionEventBaseEnum::VALID_WEIGHT:
        switch (Item->ValidItem)
        {
        case MiniLaneItemHandlerSupport::VALID:
        case MiniLaneItemHandlerSupport::VALIDATED_WEIGHT:
            AcceptLearnedItem(Item);
            break;
        case MiniLaneItemHandlerSupport::NOT_VALIDATED:
        case MiniLaneItemHandlerSupport::INVALID:
        case MiniLaneItemHandlerSupport::INVALID_WEIGHT:
        case MiniLaneItemHandlerSupport::RECHECK_WEIGHT:
            break;
        default:
            MLL_LOG(CAPTURE_LEVEL_WARNING,
                    "MotionEventBaseEnum::VALID_WEIGHT:: Item Validation Not Handled in LearnItemSecurity: %d",
                    static_cast<int>(Item->ValidItem));
            break;
        }
        break;
    default:
        break;
    }
    if (Item->NewAction == REJECT_ITEM)
    {
        Item->ItemTimeoutID = KillItemActionTimer(Item->ItemTimeoutID);
        Item->BetweenArchesTimeoutID = KillItemActionTimer(Item->BetweenArchesTimeoutID);
        LogItemReject(Item, "IH: Reject Item  ItemID - %d,  Reject Type - %s");
    }
    if (DebugItemHandler)
        MLL_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:LearnItemSecurity()");
}

// Throw-through: an object that crossed the arches with no scanned item to take the events.
// One item record (ItemList.ThrowThru) stands for it; while the lane waits for it to settle
// its arch passages are counted, and the reverse run undoes them one by one until the
// object is back out through the front arch.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"

namespace
{
using ThruAct = FullLaneItemHandlerActionEnum;
using ThruEv = FullLaneMotionEventEnum;

// The name is stored in the caller's buffer and the returned pointer points into it. The pointer
// stays good only while that buffer lives and is left unchanged, so each caller keeps its own
// zelkString for the length of the Trace call.
const char* FullLaneThruEventName(int nEvent, zelkString* pBuffer)
{
    *pBuffer = FullLaneMotionEventEnum(nEvent).StringOf();
    return pBuffer->c_str();
}
} // namespace

// Opens a throw-through with a fresh record. The message goes to the controller before the record
// is activated, so it is sent even when activation fails and the lane state stays as it was.
// InitType becomes the lane's next action and decides which branch of ProcessNoItemThrowThru takes
// the following events.
void FullLaneItemHandler::InitThrowThruReject(ItemPosition Position, int InitType)
{
    LogItemHandlerEvent(SystemEventIdEnum::TOSS_THROUGH, false, nullptr, "FULLLaneItemHandler(%0u)::InitThrowThruReject()",
                        static_cast<unsigned>(__LINE__));
    SendMsg2Ctrl(NO_ITEM_REJECT_MSG, "");
    // The cast gives null both when no record could be activated and when the record is not a full
    // lane item, so one test covers the two cases.
    ItemList.ThrowThru = dynamic_cast<ItemMotionStr*>(ActivateItemRecord("", ""));
    if (ItemList.ThrowThru == nullptr)
    {
        Trace(2, __LINE__, "Cannot Activate Throw thru Item !!!");
        return;
    }
    ItemMotionStr* pThru = ItemList.ThrowThru;
    RecordEventOnItem(pThru);
    // The front break that started this is counted here as one whole passage: break and unbreak
    // counts rise together, because a blocked arch has to clear again. A new record with counts of
    // 0 thus starts at 1 and 1, which is what the way back must count off.
    ++pThru->FrontBreakCount;
    ++pThru->FrontUnBreakCount;
    Trace(3, __LINE__, "IH:ThrowThruReject: Init Throw Thru Reject:ARCH_BREAK - FB Count = %d", pThru->FrontBreakCount);
    ItemList.State = FullLaneItemHandlerStateEnum::THROW_THRU_REJECT;
    pThru->NewPosition = Position;
    SetLaneNewAction(InitType, __LINE__, "InitThrowThruReject");
}

// Begins the throw-through on a record that already exists. Unlike InitThrowThruReject it leaves
// the counts and the position alone and always asks for INIT_THROW_THRU. Without a record nothing
// is sent and the state does not change.
void FullLaneItemHandler::StartThrowThruReject()
{
    if (ItemList.ThrowThru == nullptr)
    {
        Trace(1, __LINE__, "Throw thru record is NOT already active !!!");
        return;
    }
    SendMsg2Ctrl(NO_ITEM_REJECT_MSG, "");
    Trace(3, __LINE__, "IH:ThrowThruReject: Init Throw Thru Reject:ARCH_BREAK - FB Count = %d",
          ItemList.ThrowThru->FrontBreakCount);
    ItemList.State = FullLaneItemHandlerStateEnum::THROW_THRU_REJECT;
    SetLaneNewAction(ThruAct::INIT_THROW_THRU, __LINE__, "StartThrowThruReject");
}

// Handles one event in two phases chosen by the lane's action. While waiting, breaks count up and
// the wait timer fixes how far the object got; while rejecting, the same counts run down as it
// comes back. Positions are written to NewPosition but tested through Position, and this method
// never copies one to the other, so a step counts for later tests only once Position has been
// updated.
void FullLaneItemHandler::ProcessNoItemThrowThru(ItemMotionStr* Item)
{
    ItemMotionStr* pThru = ItemList.ThrowThru;
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    const bool bSaleAnswer = nEvent == ThruEv::POS_REC_RCV || nEvent == ThruEv::ABORT_RCV;
    if (pThru == nullptr)
    {
        // The state is entered only with a record; without one there is nothing to follow.
        Trace(1, __LINE__, "IH: Event in THROW_THRU_REJECT without a throw thru record - ignored");
        return;
    }
    // Sale answers belong to the scanned item; other events go on the throw-through record even
    // when an item was passed in. The EventSeen tests below depend on that, since they look for
    // arch events on pThru.
    RecordEventOnItem(Item != nullptr && bSaleAnswer ? Item : pThru);
    // A scanned item whose answer comes during the throw-through is sent back as rejected.
    auto removeRejected = [this, Item] {
        // The throw-through record must survive a sale answer, because the lane still follows the
        // object through it.
        if (Item == nullptr || Item == ItemList.ThrowThru)
            return;
        // The ID is copied first because RequestID belongs to the record that is about to be
        // removed.
        const std::string strId = Item->RequestID.c_str();
        SendLogMsg2Ctrl(Item, strId.c_str(), ItemValidationStatusType(ItemValidationStatusType::REJECT_OTHER_ITEM));
        RemoveItemRecord(strId.c_str());
    };
    zelkString sName;

    switch (ItemList.NewAction.Value())
    {
    case ThruAct::WAIT_FOR_TT_TIMEOUT:
    case ThruAct::INIT_THROW_THRU:
    case ThruAct::INIT_VAL_CLEAR:
        switch (nEvent)
        {
        case ThruEv::TIMEOUT:
            if (nData == FullLaneTimers::WAIT_TIMER)
            {
                SetLaneNewAction(ThruAct::BEGIN_REJECT_THROW_THRU, __LINE__, "ProcessNoItemThrowThru");
                // The farthest event is tested first, since an object at the rear has normally
                // left front events on the record too. With FRONT_BREAK, FRONT_UNBREAK and
                // REAR_BREAK seen, the first test fails and the second gives IN_REAR_ARCH; testing
                // the front first would place it too near. If none was seen, NewPosition keeps its
                // value.
                if (EventSeen(pThru, ThruEv::REAR_UNBREAK))
                    pThru->NewPosition = REAR_BELT;
                else if (EventSeen(pThru, ThruEv::REAR_BREAK))
                    pThru->NewPosition = IN_REAR_ARCH;
                else if (EventSeen(pThru, ThruEv::FRONT_UNBREAK))
                    pThru->NewPosition = BETWEEN_ARCHES;
                else if (EventSeen(pThru, ThruEv::FRONT_BREAK))
                    pThru->NewPosition = IN_FRONT_ARCH;
            }
            else if (nData == FullLaneTimers::RETRIEVE_ITEM_TIMER)
                pThru->NewPosition = REMOVED;
            else
                Trace(2, __LINE__, "IH:  Throw thru - Unknown timer recv'd  Timer ID - %d", nData);
            break;
        case ThruEv::POS_REC_RCV:
        case ThruEv::ABORT_RCV:
            removeRejected();
            break;
        case ThruEv::FRONT_BREAK:
            // Both counts rise on the break, and the unbreak below is only traced. Raising the
            // count there as well would count the passage twice, and the way back would never
            // reach 0.
            ++pThru->FrontBreakCount;
            ++pThru->FrontUnBreakCount;
            Trace(4, __LINE__, "IH:  ThrowThruReject: WAIT_FOR_TT_TIMEOUT: FRONT_ARCH_BREAK - FB Count = %d",
                  pThru->FrontBreakCount);
            break;
        case ThruEv::FRONT_UNBREAK:
            Trace(4, __LINE__, "IH:  ThrowThruReject: WAIT_FOR_TT_TIMEOUT: FRONT_ARCH_UNBREAK - FU Count = %d",
                  pThru->FrontUnBreakCount);
            break;
        case ThruEv::REAR_BREAK:
            // The rear arch follows the same rule: after two rear breaks both rear counts are 2,
            // whether or not the arch has cleared yet.
            ++pThru->RearBreakCount;
            ++pThru->RearUnBreakCount;
            Trace(4, __LINE__, "IH:  ThrowThruReject: WAIT_FOR_TT_TIMEOUT: REAR_ARCH_BREAK - RB Count = %d",
                  pThru->RearBreakCount);
            break;
        case ThruEv::REAR_UNBREAK:
            Trace(4, __LINE__, "IH:  ThrowThruReject: WAIT_FOR_TT_TIMEOUT: REAR_ARCH_UNBREAK - RU Count = %d",
                  pThru->RearUnBreakCount);
            break;
        default:
            Trace(4, __LINE__, "IH:  Unused Event sent to THROW_THRU_REJECT state   Event - %s",
                  FullLaneThruEventName(nEvent, &sName));
            break;
        }
        break;

    case ThruAct::BEGIN_REJECT_THROW_THRU:
        // The event is already recorded on the record, but it changes no count or position in this
        // action.
        Trace(1, __LINE__, "IH:  Event Received while in BEGIN_REJECT_THROW_THRU - IMPOSSIBLE!!!  Event - %s",
              FullLaneThruEventName(nEvent, &sName));
        break;

    case ThruAct::REJECT_THROW_THRU:
        switch (nEvent)
        {
        case ThruEv::TIMEOUT:
            // The object was not retrieved in time. If it ever broke the rear arch the lane gives
            // up on it; otherwise it is taken as removed at the front.
            if (nData == FullLaneTimers::RETRIEVE_ITEM_TIMER)
                pThru->NewPosition = EventSeen(pThru, ThruEv::REAR_BREAK) ? GIVE_UP : REMOVED;
            else
                Trace(4, __LINE__, "IH: Throw thru - Unknown timer recv'd  Timer ID - %d", nData);
            break;
        case ThruEv::POS_REC_RCV:
        case ThruEv::ABORT_RCV:
            removeRejected();
            break;
        case ThruEv::IN_MOTION:
        case ThruEv::VALID_WEIGHT:
            break;
        case ThruEv::FRONT_BREAK:
            if (pThru->Position == BETWEEN_ARCHES)
            {
                // Only the last expected break moves the object. With FrontBreakCount at 2, the
                // first break leaves 1 and the position stays; the second leaves 0 and gives
                // IN_FRONT_ARCH.
                if (--pThru->FrontBreakCount == 0)
                {
                    pThru->NewPosition = IN_FRONT_ARCH;
                    Trace(4, __LINE__, "IH:  ThrowThruReject: REJECT_THROW_THRU: FRONT_ARCH_BREAK - FB Count = %d",
                          pThru->FrontBreakCount);
                }
            }
            else
            {
                Trace(4, __LINE__, "IH:  ThrowThruReject: REJECT_THROW_THRU: FRONT_ARCH_BREAK - Possible NEW throw thru!!!");
                // A front break from any other position is taken as something entering, so it is
                // added to what must come back: counts of 1 and 1 become 2 and 2.
                ++pThru->FrontBreakCount;
                ++pThru->FrontUnBreakCount;
            }
            break;
        case ThruEv::FRONT_UNBREAK:
            // The position is tested first, so the count drops only while the object is in the
            // front arch. From 1 it falls to 0 and the object is out. The other trace also appears
            // when a drop leaves the count above 0.
            if (pThru->Position == IN_FRONT_ARCH && --pThru->FrontUnBreakCount == 0)
            {
                pThru->NewPosition = REMOVED;
                Trace(4, __LINE__, "IH:  ThrowThruReject: REJECT_THROW_THRU: FRONT_ARCH_UNBREAK - FU Count = %d",
                      pThru->FrontUnBreakCount);
            }
            else
                Trace(4, __LINE__,
                      "IH:  ThrowThruReject: REJECT_THROW_THRU: FRONT_ARCH_UNBREAK - Possible NEW throw thru!!!");
            break;
        case ThruEv::REAR_BREAK:
            if (pThru->Position == REAR_BELT)
            {
                // The way back starts here for an object on the rear belt: its last counted rear
                // break puts it in the rear arch, and the unbreak below then puts it between the
                // arches.
                if (--pThru->RearBreakCount == 0)
                    pThru->NewPosition = IN_REAR_ARCH;
                Trace(4, __LINE__, "IH:  ThrowThruReject: REJECT_THROW_THRU: REAR_ARCH_BREAK - RB Count = %d",
                      pThru->RearBreakCount);
            }
            else
            {
                Trace(4, __LINE__, "IH:  ThrowThruReject: REJECT_THROW_THRU: REAR_ARCH_BREAK - NEW throw thru!!!");
                ++pThru->RearBreakCount;
                ++pThru->RearUnBreakCount;
            }
            break;
        case ThruEv::REAR_UNBREAK:
            if (pThru->Position == IN_REAR_ARCH && --pThru->RearUnBreakCount == 0)
            {
                pThru->NewPosition = BETWEEN_ARCHES;
                Trace(4, __LINE__, "IH:ThrowThruReject: REJECT_THROW_THRU: REAR_ARCH_UNBREAK - RU Count = %d",
                      pThru->RearUnBreakCount);
            }
            else
                Trace(4, __LINE__, "IH:ThrowThruReject: REJECT_THROW_THRU: REAR_ARCH_UNBREAK - NEW throw thru!!!");
            break;
        default:
            Trace(4, __LINE__, "IH: Unused Event sent to THROW_THRU_REJECT state   Event - %s",
                  FullLaneThruEventName(nEvent, &sName));
            break;
        }
        break;

    default:
        // With any other lane action the event is recorded and traced, but no count or position
        // changes.
        Trace(4, __LINE__, "IH: Unknown State in THROW_THRU_REJECT     Event - %s", FullLaneThruEventName(nEvent, &sName));
        break;
    }
}

// Item security: every event the lane records is handed to the processor of its item (by
// lane state and the item's handling type) or to the lane-level branch of the state.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "ThreadCancel.h"

// Runs one event through one branch. The item is settled before the state is looked at, and the
// state is read once for the outer switch, so a state change made by a processor selects a
// different branch only from the next call on.
void FullLaneItemHandler::ItemSecurity(ItemMotionBaseStr* BaseItem)
{
    try
    {
        // A null argument means that the item has to be found from the event. A record that is
        // passed in but is not a full-lane item becomes null here and is not linked again; it is
        // then treated as an event without an item.
        ItemMotionStr* Item = BaseItem != nullptr ? dynamic_cast<ItemMotionStr*>(BaseItem) : LinkEventToItem();
        if (Item != nullptr)
        {
            Trace(3, __LINE__, "IH: ItemSecurity   State - %s  Num of items - %d", ItemList.State.StringOf().c_str(),
                  ItemList.NumItems);
            // A bad log record is only traced; the event is still processed.
            if (Item->ItemLog != nullptr && !Item->ItemLog->Valid())
                Trace(1, __LINE__, "Error with Item Log Data Record: RequestID = %s", Item->RequestID.c_str());
        }

        // An invalid handling type is reported and the item goes on as a normal item.
        auto invalidType = [this, Item](const char* szFormat, bool bConvert) {
            // The text is built before the type is overwritten, so it shows the bad value: an
            // unknown type 99 gives "IH: INVALID Item Type - 99, Converted to NORMAL_HANDLING".
            zelkString sText;
            sText.Format(szFormat, static_cast<int>(Item->ItemHandlingType));
            if (bConvert)
                Item->ItemHandlingType = NORMAL_HANDLING;
            // Item is used without a test here and in the next lambda, so both may be called only
            // from branches that have ruled out null.
            PostDeviceErrorMessageImpl(Item->ProxyName.c_str(), "ItemHandler", "ItemHandler", 0, 0, "INVALID_ITEM_TYPE",
                                       sText.c_str(), __LINE__, __FILE__);
        };
        // A flat item that its processor hands over to normal handling.
        auto convertFlat = [this, Item](bool bKillStartRear, bool bKillFlatLaneTimer, bool bKillFlatItemTimer,
                                        const char* szTrace) {
            // The flags let each caller choose which timers end with the flat handling. This one
            // belongs to the lane, the other two are identified by IDs kept in the item.
            if (bKillFlatLaneTimer)
                LaneTimer(false, FullLaneTimers::FLAT_ITEM_VALIDATE_TIMER, 0);
            if (bKillStartRear)
                KillItemTimer(&Item->StartRearBeltTimeoutID);
            if (bKillFlatItemTimer)
                KillItemTimer(&Item->FlatItemValidateTimerID);
            // The new type stays on the item, so its later events go straight to the normal
            // branches. The height verdict is reset so that an answer reached under flat handling
            // is not carried over, while the weight verdict is kept.
            Item->ItemHandlingType = NORMAL_HANDLING;
            Item->ValidHeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
            if (Item->ValidWeight == FullLaneItemHandlerSupport::VALID &&
                (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK))
                Trace(3, __LINE__, "IH: Ready Next Item Requested.- EnableScanner()");
            EnableScannerImpl();
            Trace(3, __LINE__, "%s", szTrace);
        };
        const char* const szInvalidConverted = "IH: INVALID Item Type - %d, Converted to NORMAL_HANDLING";

        switch (ItemList.State.Value())
        {
        case FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
            // Without an item there is nothing to process in this state, and the event is dropped
            // without a trace.
            if (Item == nullptr)
                break;
            switch (Item->ItemHandlingType)
            {
            case NORMAL_HANDLING:
                Process1NormalItem(Item);
                break;
            case SHOPPER_ENTRY_HANDLING:
                ShopperEntryPreProcess(Item);
                break;
            case PASS_AROUND_HANDLING:
                Process1PassAroundItem(Item);
                break;
            case FLAT_NO_WT_HANDLING:
                // True means that the item can no longer be handled as flat. The same event then
                // goes through the normal processor as well, otherwise normal handling would start
                // without having seen it.
                if (Process1FlatNoWeightItem(Item))
                {
                    convertFlat(true, false, true, "IH:  CONVERTED from Flat/NoWgt handling to NORMAL!!!!");
                    Process1NormalItem(Item);
                }
                break;
            case FLAT_HANDLING:
                if (Process1FlatItem(Item))
                {
                    // Here the rear belt timeout is left running, and the lane's flat item timer
                    // is stopped along with the item's own.
                    convertFlat(false, true, true, "IH:  CONVERTED from Flat handling to NORMAL!!!!");
                    Process1NormalItem(Item);
                }
                break;
            default:
                // After the conversion the next event finds NORMAL_HANDLING, so one bad value is
                // reported once and not at each event.
                invalidType(szInvalidConverted, true);
                Process1NormalItem(Item);
                break;
            }
            break;

        case FullLaneItemHandlerStateEnum::MULTIPLE_ITEMS:
            if (Item == nullptr)
            {
                Trace(3, __LINE__, "IH: Multiple_Items mode - Event occurred and was linked to an item with NULL in it!!!!!!");
                break;
            }
            // The lead item is picked out before its handling type is looked at, so whatever its
            // type it goes to the one lead processor, and the flat conversions below apply to
            // following items only.
            if (Item == LeadItem())
            {
                Trace(3, __LINE__, "IH: Multiple_Items - Now processing LEAD item!   item  -  %s", Item->RequestID.c_str());
                ProcessMultLeadItem(Item);
                break;
            }
            Trace(3, __LINE__, "IH: Multiple_Items - Now processing Follow item!!   item  -  %s", Item->RequestID.c_str());
            switch (Item->ItemHandlingType)
            {
            // A shopper entry item has a processor of its own when it is alone on the lane, but as
            // a following item it shares the normal one.
            case NORMAL_HANDLING:
            case SHOPPER_ENTRY_HANDLING:
                ProcessMultFollowNormalItem(Item);
                break;
            case PASS_AROUND_HANDLING:
                ProcessMultFollowPassAroundItem(Item);
                break;
            case FLAT_NO_WT_HANDLING:
                if (ProcessMultFollowFlatNoWeightItem(Item))
                {
                    convertFlat(true, false, true, "IH:  CONVERTED from Flat/NoWgt handling to NORMAL!!!!");
                    ProcessMultFollowNormalItem(Item);
                }
                break;
            case FLAT_HANDLING:
                if (ProcessMultFollowFlatItem(Item))
                {
                    // This conversion stops the rear belt timeout and the lane's flat item timer,
                    // but leaves the timer held in FlatItemValidateTimerID alone.
                    convertFlat(true, true, false,
                                "IH:  CONVERTED from MultFollowFlat handling to MULTFOLLOWNORMAL!!!!");
                    ProcessMultFollowNormalItem(Item);
                }
                break;
            default:
                invalidType(szInvalidConverted, true);
                ProcessMultFollowNormalItem(Item);
                break;
            }
            break;

        case FullLaneItemHandlerStateEnum::REJECT_ONE:
            // This state and the next two act on an item only, so an event that could not be
            // linked is ignored.
            if (Item != nullptr)
                Reject1NormalItem(Item);
            break;
        case FullLaneItemHandlerStateEnum::REJECTING_ALL:
            if (Item != nullptr)
                ProcessRejectAll(Item);
            break;
        case FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2:
            if (Item != nullptr)
                Process1Clear2Item(Item);
            break;
        case FullLaneItemHandlerStateEnum::THROW_THRU_REJECT:
            // From here to CONFUSED the item is passed on untested, so these four processors can
            // be entered with null.
            ProcessNoItemThrowThru(Item);
            break;
        case FullLaneItemHandlerStateEnum::MULTI_ITEM_BAF:
            ProcessMultiItemBAF(Item);
            break;
        case FullLaneItemHandlerStateEnum::NO_ITEM_BAF:
            NoItemBafEvent(Item);
            break;
        case FullLaneItemHandlerStateEnum::CONFUSED:
            ConfusedEvent(Item);
            break;

        case FullLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS:
            if (Item == nullptr)
            {
                Trace(2, __LINE__, "No Active Item in SA_MODE_ITEM_PROCESS");
                break;
            }
            // Under any other security mode the handling type plays no part, and the item goes to
            // the supervisor speed branch.
            if (ItemList.SecurityMode.Value() != SecurityModeEnum::FULL_SECURITY)
            {
                SupervisorSpeedItemEvent(Item);
                break;
            }
            switch (Item->ItemHandlingType)
            {
            // Flat types share the override processor with normal ones here, so no conversion
            // takes place and their timers are not touched by this branch.
            case NORMAL_HANDLING:
            case SHOPPER_ENTRY_HANDLING:
            case FLAT_NO_WT_HANDLING:
            case FLAT_HANDLING:
                Process1OverrideItem(Item);
                break;
            case PASS_AROUND_HANDLING:
                Process1PassAroundItem(Item);
                break;
            default:
                // The type is reported but left as it is, so each further event of the item in
                // this state reports it again.
                invalidType("IH: INVALID Item Type - %d", false);
                Process1OverrideItem(Item);
                break;
            }
            break;

        case FullLaneItemHandlerStateEnum::LANE_STARTUP:
            // The branches called without an argument do not get the item, although linking has
            // already run if the caller passed null.
            LaneStartupEvent();
            break;
        case FullLaneItemHandlerStateEnum::NO_ACTIVE_ITEMS:
            IdleLaneEvent();
            break;
        case FullLaneItemHandlerStateEnum::CLEARING_BELTS:
            ClearingBeltsEvent();
            break;
        case FullLaneItemHandlerStateEnum::RETRIEVE_ITEM:
            // This branch and the next two also take the item untested and can receive null.
            RetrieveItemEvent(Item);
            break;
        case FullLaneItemHandlerStateEnum::FORCE_VALIDATE:
            ForceValidateEvent(Item);
            break;
        case FullLaneItemHandlerStateEnum::SPEED_MODE:
            SpeedModeEvent(Item);
            break;
        case FullLaneItemHandlerStateEnum::TENDERING:
            TenderingEvent();
            break;
        case FullLaneItemHandlerStateEnum::SA_MODE:
        case FullLaneItemHandlerStateEnum::PRE_SCAN:
            SupervisorModeEvent();
            break;

        default:
            // The lane-level states come with their own branches; INACTIVE does nothing.
            break;
        }
    }
    catch (...)
    {
        // An exception from the linking or from a processor ends the handling of this event here;
        // steps already taken, such as stopped timers or a changed handling type, are not undone.
        // The call has to stay inside the handler, the only place where the caught exception is
        // still current.
        ThreadCancel::PassOn();
    }
}

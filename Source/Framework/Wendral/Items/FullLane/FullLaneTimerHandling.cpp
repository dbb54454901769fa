// The full lane's timer expiries.
#include "FullLaneItemHandler.h"

#include "FullLaneBoardMessages.h"
#include "FullLaneTimers.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"

namespace
{
// Maps a field tag from ClassifyExpiry to the member of this item that holds the timer id. It
// returns the address, not the value, so the caller can both compare the id and clear it.
// FIELD_NONE and unlisted tags give null, which the caller takes as no match.
unsigned int* FullLaneTimerField(FullLaneItemHandler::ItemMotionStr& item, FullLaneTimers::ItemTimerField eField)
{
    switch (eField)
    {
    case FullLaneTimers::FIELD_ItemTimeoutID:
        return &item.ItemTimeoutID;
    case FullLaneTimers::FIELD_BetweenArchesTimeoutID:
        return &item.BetweenArchesTimeoutID;
    case FullLaneTimers::FIELD_WaitForStableWgtTimeoutID:
        return &item.WaitForStableWgtTimeoutID;
    case FullLaneTimers::FIELD_PauseForValidWgtTimeoutID:
        return &item.PauseForValidWgtTimeoutID;
    case FullLaneTimers::FIELD_RearArchBlockedTimeoutID:
        return &item.RearArchBlockedTimeoutID;
    case FullLaneTimers::FIELD_BreadtailFinalValidateTimerID:
        return &item.BreadtailFinalValidateTimerID;
    case FullLaneTimers::FIELD_FrontMBTimeoutID:
        return &item.FrontMBTimeoutID;
    case FullLaneTimers::FIELD_BreadtailHeightValidateTimerID:
        return &item.BreadtailHeightValidateTimerID;
    case FullLaneTimers::FIELD_FlatItemValidateTimerID:
        return &item.FlatItemValidateTimerID;
    case FullLaneTimers::FIELD_StartRearBeltTimeoutID:
        return &item.StartRearBeltTimeoutID;
    case FullLaneTimers::FIELD_IgnoreWeightTimeoutID:
        return &item.IgnoreWeightTimeoutID;
    case FullLaneTimers::FIELD_ValidatePFITimeoutID:
        return &item.ValidatePFITimeoutID;
    default:
        return nullptr;
    }
}
} // namespace

// Turns an expired timer into an event or a direct device action, then runs motion control. The
// base class gets the packet first and whatever it accepts goes no further. The result is true on
// every normal return, so an unknown id or a failed step still counts as handled.
bool FullLaneItemHandler::ProcessTimerData(TimerEventPacket* pData)
{
    if (ItemHandlerDeviceBase::ProcessTimerData(pData))
        return true;
    if (pData == nullptr)
        return true;
    try
    {
        if (pData->GetPacketID() == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
        {
            const unsigned int nId = static_cast<unsigned int>(pData->GetTimerId());
            const FullLaneTimers::Expiry expiry = FullLaneTimers::ClassifyExpiry(nId);
            switch (expiry.eKind)
            {
            case FullLaneTimers::EXPIRY_ITEM:
            {
                // The event carries the first id of the kind, so later code need not know which of
                // the three ids ran. Id 25, for example, is recorded as 24,
                // FRONT_TO_REAR_ARCH_TIMER. It is recorded even if no owner is found below.
                UpdateCurrentEvent(expiry.nEvent, static_cast<int>(expiry.nBaseId), 0);
                ItemMotionStr* pOwner = nullptr;
                for (ItemMotionBaseStr* pBase : ItemList.Item)
                {
                    // Gives null for an empty entry or a record of another type, and such entries
                    // are skipped.
                    auto* pItem = dynamic_cast<ItemMotionStr*>(pBase);
                    unsigned int* pField = pItem != nullptr ? FullLaneTimerField(*pItem, expiry.eField) : nullptr;
                    // The full id is compared, not the kind, since several items can have a timer
                    // of the same kind running. Clearing the field marks the timer as no longer
                    // running, so a second expiry of that id finds no owner.
                    if (pField != nullptr && *pField == nId)
                    {
                        *pField = 0;
                        pOwner = pItem;
                        break;
                    }
                }
                // An expiry can arrive after its item has gone or dropped the timer. It is then
                // only traced, and ItemSecurity is not called.
                if (pOwner != nullptr)
                    ItemSecurity(pOwner);
                else
                    Trace(4, __LINE__, "IH: Item timer %u expired with no item holding it", nId);
                break;
            }
            case FullLaneTimers::EXPIRY_REAR_BELT:
                // Each rear belt run has its own id, and only the current one may stop the belt.
                // With RearBeltTimerID at 2, id 6 stops it, while a late 5 from an earlier run is
                // ignored and the newer run goes on.
                if (nId != FullLaneTimers::REAR_BELT_TIMER + ItemList.RearBeltTimerID)
                {
                    Trace(4, __LINE__, "IH:RearBeltTimer - Did not match so Let Belt RUN!!");
                    break;
                }
                // One-time request to stop the front belt together with the rear one. It is
                // cleared at once, so the next expiry stops only the rear belt.
                if (m_StopFrontBeltWithRear)
                {
                    m_StopFrontBeltWithRear = false;
                    SendMsg2Conveyor('1', '1', '0', __LINE__);
                    if (ItemList.BafSensorBlocked)
                        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 3000);
                    // The belts have stopped with the rear arch still blocked although no item is
                    // in process. State and NewAction are set here, so the motion control call at
                    // the end of this method already works with NO_ITEM_BAF.
                    if (ItemList.RearArchBlocked)
                    {
                        Trace(3, __LINE__, "BAF encountered in InitIdle Mode!");
                        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                        DisableScannerImpl();
                        ItemList.State = FullLaneItemHandlerStateEnum::NO_ITEM_BAF;
                        SetAndDisplay_ItemHanderAction(&ItemList.NewAction, "ItemList.NewAction",
                                                       FullLaneItemHandlerActionEnum::WAIT_FOR_NO_ITEM_BAF_TIMEOUT,
                                                       __LINE__, "");
                        LaneTimer(true, FullLaneTimers::BAF_TIMER, 2000);
                        SendBAFMsg(ItemList.BafSensorBlocked, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen,
                                   ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
                    }
                }
                else
                    SendMsg2Conveyor('0', '1', '0', __LINE__);
                EnableEASDeactivatorTimer();
                Trace(4, __LINE__, "IH:Timer Stop Rear Belt!!!");
                break;
            case FullLaneTimers::EXPIRY_END_ORDER:
                m_bStartupBeltsRunning = false;
                // The stop is dropped, not postponed: nothing here starts the timer again, so in
                // these states the belts keep running until other code stops them.
                if (!FullLaneTimers::EndOrderStopsBeltsIn(ItemList.State))
                {
                    LaneTimer(false, FullLaneTimers::END_ORDER_TIMER, 0);
                    Trace(2, __LINE__, "End Order Stop Conveyor Timer triggered in inappropriate State - %s",
                          ItemList.State.StringOf().c_str());
                    break;
                }
                // The first expiry stops the belts and starts a second timer of 5000, whose expiry
                // repeats the stop. The second starts nothing further, so the sequence 18, 71 ends
                // there.
                if (nId == FullLaneTimers::END_ORDER_TIMER)
                {
                    Trace(3, __LINE__, "Stopping Conveyors - On End Order Timer");
                    LaneTimer(true, FullLaneTimers::SECOND_END_ORDER_TIMER, 5000);
                }
                else
                    Trace(3, __LINE__, "Stopping Conveyors on 2nd End Order Timer");
                SendMsg2Conveyor('1', '1', '0', __LINE__);
                EnableEASDeactivatorTimer();
                break;
            case FullLaneTimers::EXPIRY_FLAT_VALIDATE:
                // A lane-wide event without an item. It differs from FLAT_ITEM_VALIDATION_TIMER,
                // ids 58 to 60, which belongs to one item and is recorded as TIMEOUT.
                UpdateCurrentEvent(FullLaneMotionEventEnum::FLAT_ITEM_VALIDATE, static_cast<int>(nId), 0);
                ItemSecurity(nullptr);
                break;
            // The light and deactivator timers only send a device command. They record no event
            // and do not call ItemSecurity.
            case FullLaneTimers::EXPIRY_EAS_RED_LIGHT:
                SendDeviceDataCommand("SecurityLights", "RedLight", "Off");
                break;
            case FullLaneTimers::EXPIRY_EAS_DEACTIVATOR:
            {
                const auto message = FullLaneBoardMessages::BuildEasDeactivatorMessage(false);
                SendToConveyor(message.data(), message.size());
                break;
            }
            case FullLaneTimers::EXPIRY_YELLOW_LIGHT:
                SendDeviceDataCommand("SecurityLights", "YellowLight", "Off");
                break;
            case FullLaneTimers::EXPIRY_LANE_TIMEOUT:
                // Lane timers have one id each, so the id itself is the event's data and tells
                // which timer ran out.
                UpdateCurrentEvent(FullLaneMotionEventEnum::TIMEOUT, static_cast<int>(nId), 0);
                ItemSecurity(nullptr);
                break;
            case FullLaneTimers::EXPIRY_UNKNOWN:
                Trace(2, __LINE__, "IH: Unknown Timer ID received  ID - %d", static_cast<int>(nId));
                break;
            }
        }
        // Runs for each packet that gets this far, including those whose expiry was ignored above.
        MotionControlImpl(__FILE__, __LINE__);
    }
    catch (...)
    {
        // Called inside the handler, while the caught exception is still current. If it returns,
        // the exception ends here and the packet counts as handled.
        ThreadCancel::PassOn();
    }
    return true;
}

// Bagging area full: the status message to the application, the events while no item is
// active (NO_ITEM_BAF) and while items are on the lane (MULTI_ITEM_BAF), and how motion
// control starts and ends the two states.
#include "FullLaneItemHandler.h"

#include "DeviceControlPacket.h"
#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{
using BafEv = FullLaneMotionEventEnum;
using BafAct = FullLaneItemHandlerActionEnum;
using BafState = FullLaneItemHandlerStateEnum;

const char* BafBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}
} // namespace

void FullLaneItemHandler::SendBAFMsg(bool BaggingAreaFull, bool RearBlocked, bool SafTFrontOpen, bool SafTRearOpen,
                                     bool CustomerClearable)
{
    try
    {
        if (ItemList.SecurityMode != SecurityModeEnum::FULL_SECURITY)
        {
            Trace(3, __LINE__, "BAF message overriden due to Speed Mode (We are only concerned about safety sensors");
            BaggingAreaFull = false;
            RearBlocked = false;
            CustomerClearable = true;
        }
        Trace(2, __LINE__,
              "SendBAFMsg :: BaggingAreaFull=%s, RearBlocked=%s, SafTFrontOpen=%s, SafTRearOpen=%s CustomerClearable=%s",
              BafBoolText(BaggingAreaFull), BafBoolText(RearBlocked), BafBoolText(SafTFrontOpen),
              BafBoolText(SafTRearOpen), BafBoolText(CustomerClearable));
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "BaggingAreaSensor", DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, GetUniqueName().c_str(), true);
        if (pPacket == nullptr)
            return;
        XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
        if (pDoc != nullptr && pDoc->Loaded())
        {
            pPacket->SetDeviceName("BaggingAreaSensor");
            pDoc->SetDataBool("Initialized", true, TRUE);
            pDoc->SetDataBool("Online", GetDeviceOnline("BaggingAreaSensor", "BaggingAreaSensor"), TRUE);
            pDoc->SetDataBool("Enabled", GetDeviceEnabled("BaggingAreaSensor", "BaggingAreaSensor"), TRUE);
            pDoc->SetDataBool("BaggingAreaStatus/BaggingAreaBlocked", BaggingAreaFull, TRUE);
            pDoc->SetDataBool("BaggingAreaStatus/BaggingAreaRearArch", RearBlocked, TRUE);
            pDoc->SetDataBool("BaggingAreaStatus/SafTFrontOpen", SafTFrontOpen, TRUE);
            pDoc->SetDataBool("BaggingAreaStatus/SafTRearOpen", SafTRearOpen, TRUE);
            pDoc->SetDataBool("BaggingAreaStatus/BaggingAreaCustomerClear", CustomerClearable, TRUE);
        }
        SendMessageToSource(pPacket, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace(2, __LINE__, "Unknown Exception occured in ProcessProximitySensor");
    }
}

bool FullLaneItemHandler::BafSensorsClear() const
{
    return !ItemList.BafSensorBlocked && !ItemList.RearArchBlocked && !ItemList.FrontSafetySensorOpen &&
           !ItemList.RearSafetySensorOpen;
}

void FullLaneItemHandler::SendLiveBafMsg(bool CustomerClearable)
{
    SendBAFMsg(ItemList.BafSensorBlocked, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen,
               ItemList.RearSafetySensorOpen, CustomerClearable);
}

void FullLaneItemHandler::ResetBaf()
{
    ItemList.RearArchBaf = false;
    ItemList.CustomerClearableBAF = true;
    ItemList.AssistantClearedBAF = false;
}

void FullLaneItemHandler::NoItemBafEvent(ItemMotionStr* Item)
{
    ItemList.Action = ItemList.NewAction.Value();
    Trace(4, __LINE__, "IH:Set ItemList.Action from NewAction, Line = %d", __LINE__);
    const int eAction = ItemList.Action.Value();
    if (eAction == BafAct::INIT_NO_ITEM_BAF)
    {
        Trace(2, __LINE__, "IH: This Should NEVER happen!! INIT_NO_ITEM_BAF Should change on 1st Pass!!!");
        return;
    }
    const bool bConfirming = eAction == BafAct::WAIT_FOR_NO_ITEM_BAF_TIMEOUT;
    if (!bConfirming && eAction != BafAct::WAIT_FOR_NO_ITEM_BAF_CLEAR)
        return;

    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    const int nData = ItemList.CurrentEvent.EventData;
    const bool bIgnoreRearBreaks = GetConfig()->GetOptionBool("IgnoreRearArchBreaksDuringCustomClearBaggingArea");
    // A safety-sensor condition outside plain full security ends once both sensors close.
    auto safetyClosedExit = [this] {
        const bool bFullSecurityOnly =
            ItemList.SecurityMode == SecurityModeEnum::FULL_SECURITY && !m_bReturnToSAModeAfterClearingBelts;
        if (bFullSecurityOnly || ItemList.FrontSafetySensorOpen || ItemList.RearSafetySensorOpen)
            return;
        Trace(3, __LINE__, "Safety Sensor induced Baf cleared due to speed mode!!!");
        SetLaneNewAction(BafAct::EXIT_NO_ITEM_BAF, __LINE__);
    };

    switch (nEvent)
    {
    case BafEv::SEC_REC_RCV:
    case BafEv::POS_REC_RCV:
    case BafEv::ABORT_RCV:
    {
        if (Item == nullptr)
        {
            Trace(2, __LINE__, "IH: NO_ITEM_BAF - %s without an item - ignored",
                  ItemList.CurrentEvent.Motion.StringOf().c_str());
            break;
        }
        RecordEventOnItem(Item);
        if (nEvent == BafEv::SEC_REC_RCV)
            break;
        // An item scanned while the bagging area is full is not taken.
        const ItemValidationStatusType eStatus = nEvent == BafEv::POS_REC_RCV
                                                     ? ItemValidationStatusType(ItemValidationStatusType::REJECT_OTHER_ITEM)
                                                     : ConvertRejectReason(Item, Item->ValidItem);
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(eStatus);
        const std::string strId = Item->RequestID.c_str();
        SendLogMsg2Ctrl(Item, strId.c_str(), Item->ItemLog != nullptr ? Item->ItemLog->GetValidationStatus() : eStatus);
        RemoveItemRecord(strId.c_str());
        break;
    }
    case BafEv::ASSISTANT_SCAN:
        if (bConfirming || BafSensorsClear())
            ItemList.AssistantClearedBAF = true;
        else
            Trace(2, __LINE__, "IGNORING assistant scan in NO_ITEM_BAF!!!");
        break;
    case BafEv::FRONT_BREAK:
    case BafEv::FRONT_UNBREAK:
        if (bConfirming)
            ItemList.CustomerClearableBAF = false;
        else if (ItemList.CustomerClearableBAF)
        {
            ItemList.CustomerClearableBAF = false;
            SendLiveBafMsg(false);
        }
        break;
    case BafEv::REAR_BREAK:
        if (bIgnoreRearBreaks)
            break;
        if (ItemList.CustomerClearableBAF)
            Trace(4, __LINE__, "IH: Converting from Customer Clearable to SA Required - BAF");
        ItemList.CustomerClearableBAF = false;
        if (bConfirming)
            LaneTimer(true, FullLaneTimers::BAF_TIMER, 1000);
        else
            SendLiveBafMsg(false);
        break;
    case BafEv::REAR_UNBREAK:
    case BafEv::BAG_SENSOR_UNBREAK:
    case BafEv::BAG_SENSOR_BREAK:
        if (!bConfirming)
            SendLiveBafMsg(ItemList.CustomerClearableBAF);
        else if (nEvent == BafEv::BAG_SENSOR_BREAK)
            LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        else if (ItemList.BafSensorBlocked || ItemList.RearArchBlocked ||
                 (!ItemList.CustomerClearableBAF && !ItemList.AssistantClearedBAF))
            Trace(3, __LINE__,
                  "IH:   One of the BAF sensor's cleared but other sensor still blocked or NOT Customer clearable");
        else
        {
            LaneTimer(false, FullLaneTimers::BAF_TIMER, 0);
            SetLaneNewAction(BafAct::EXIT_NO_ITEM_BAF, __LINE__);
        }
        break;
    case BafEv::SAFETY_SENSOR_OPEN:
        if (bConfirming)
        {
            ItemList.CustomerClearableBAF = false;
            SetLaneNewAction(BafAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
            SendBAFMsg(ItemList.BafSensorBaf, ItemList.RearArchBaf, ItemList.FrontSafetySensorOpen,
                       ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
            Trace(3, __LINE__, "Start BAF Dialog because Safety Sensor OPEN");
        }
        else
        {
            ItemList.CustomerClearableBAF = m_bReturnToSAModeAfterClearingBelts;
            SendLiveBafMsg(ItemList.CustomerClearableBAF);
        }
        break;
    case BafEv::SAFETY_SENSOR_CLOSED:
        if (bConfirming)
        {
            Trace(3, __LINE__, "IH: Received Safety Sensor closed in NO_ITEM_BAF");
            SetLaneNewAction(BafAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
            SendBAFMsg(ItemList.BafSensorBaf, ItemList.RearArchBaf, ItemList.FrontSafetySensorOpen,
                       ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
        }
        else
        {
            ItemList.CustomerClearableBAF = m_bReturnToSAModeAfterClearingBelts;
            SendLiveBafMsg(ItemList.CustomerClearableBAF);
        }
        safetyClosedExit();
        break;
    case BafEv::TIMEOUT:
        if (!bConfirming)
            break;
        if (nData == FullLaneTimers::BAF_TIMER)
        {
            if (BafSensorsClear())
            {
                Trace(3, __LINE__, "A BAF Timeout but both Rear Arch & BAF sensors were CLEAR!! - Ignore.");
                SetLaneNewAction(BafAct::EXIT_NO_ITEM_BAF, __LINE__);
                break;
            }
            ItemList.RearArchBaf = true;
            ItemList.CustomerClearableBAF = false;
            SendLiveBafMsg(false);
            SetLaneNewAction(BafAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
            Trace(3, __LINE__, "Start BAF Dialog");
        }
        else if (nData == FullLaneTimers::BAG_AREA_SENSOR_TIMER)
        {
            if (BafSensorsClear())
            {
                Trace(4, __LINE__, "A BAF Timeout but both Rear Arch & BAF sensors were CLEAR!! - Ignore.");
                SetLaneNewAction(BafAct::EXIT_NO_ITEM_BAF, __LINE__);
                break;
            }
            ItemList.BafSensorBaf = true;
            if (ItemList.RearArchBlocked || ItemList.FrontSafetySensorOpen || ItemList.RearSafetySensorOpen)
                ItemList.CustomerClearableBAF = false;
            SendLiveBafMsg(ItemList.CustomerClearableBAF);
            SetLaneNewAction(BafAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
            Trace(3, __LINE__, "Bagging Area Sensor Blocked!! - Start BAF Dialog");
        }
        else
            Trace(2, __LINE__, "IH: NO_ITEM_BAF - Unknown Timer ID Recv'd  ID - %d", nData);
        break;
    default:
        break;
    }

    // The dialog ends once the lane is empty and clear and someone cleared it.
    if (!bConfirming && ItemList.NumItems == 0 && BafSensorsClear() &&
        (ItemList.CustomerClearableBAF || ItemList.AssistantClearedBAF))
        SetLaneNewAction(BafAct::EXIT_NO_ITEM_BAF, __LINE__);
}

void FullLaneItemHandler::ProcessMultiItemBAF(ItemMotionStr* Item)
{
    ItemList.Action = ItemList.NewAction.Value();
    const int eAction = ItemList.Action.Value();
    if (eAction == BafAct::INIT_MULTI_ITEM_BAF)
    {
        Trace(1, __LINE__, "IH: This Should NEVER happen!! INIT_MULTI_ITEM_BAF Should change on 1st Pass!!!");
        return;
    }
    if (eAction != BafAct::MULTI_ITEM_BAF_PROCESS)
        return;

    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    switch (nEvent)
    {
    case BafEv::POS_REC_RCV:
    case BafEv::ABORT_RCV:
    {
        if (Item == nullptr)
        {
            Trace(2, __LINE__, "IH: MULTI_ITEM_BAF - %s without an item - ignored",
                  ItemList.CurrentEvent.Motion.StringOf().c_str());
            break;
        }
        const bool bSold = nEvent == BafEv::POS_REC_RCV;
        const std::string strId = Item->RequestID.c_str();
        SendLogMsg2Ctrl(Item, strId.c_str(),
                        ItemValidationStatusType(bSold ? ItemValidationStatusType::VALIDATED_NO_CHECK
                                                       : ItemValidationStatusType::REJECT_OTHER_ITEM));
        if (bSold)
            ItemList.ValidatedItemsInTheOrder = true;
        RemoveItemRecord(strId.c_str());
        break;
    }
    case BafEv::ASSISTANT_SCAN:
        if (BafSensorsClear())
            ItemList.AssistantClearedBAF = true;
        else
            Trace(2, __LINE__, "IGNORING assistant scan in MULTI_ITEM_BAF!!!");
        break;
    case BafEv::REAR_BREAK:
        ItemList.CustomerClearableBAF = false;
        SendLiveBafMsg(false);
        break;
    case BafEv::REAR_UNBREAK:
    case BafEv::BAG_SENSOR_BREAK:
    case BafEv::BAG_SENSOR_UNBREAK:
        SendLiveBafMsg(ItemList.CustomerClearableBAF);
        break;
    case BafEv::SAFETY_SENSOR_OPEN:
        ItemList.CustomerClearableBAF = m_bReturnToSAModeAfterClearingBelts;
        SendBAFMsg(ItemList.BafSensorBaf, ItemList.RearArchBaf, ItemList.FrontSafetySensorOpen,
                   ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
        Trace(3, __LINE__, "MULTI_ITEM_BAF_PROCESS - Safety Sensor OPEN");
        break;
    case BafEv::SAFETY_SENSOR_CLOSED:
        ItemList.CustomerClearableBAF = m_bReturnToSAModeAfterClearingBelts;
        SendLiveBafMsg(ItemList.CustomerClearableBAF);
        break;
    default:
        break;
    }

    if (ItemList.NumItems == 0 && BafSensorsClear() && (ItemList.CustomerClearableBAF || ItemList.AssistantClearedBAF))
        SetLaneNewAction(BafAct::EXIT_MULTI_ITEM_BAF, __LINE__);
}

// ---- Motion control ----

void FullLaneItemHandler::ReadyForNextItem()
{
    SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
    ReadyNextItem();
}

bool FullLaneItemHandler::ReturnToSaModeAfterClearing()
{
    if (!m_bReturnToSAModeAfterClearingBelts)
        return false;
    m_bReturnToSAModeAfterClearingBelts = false;
    ItemList.State = BafState::SA_MODE;
    SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", BafAct::NO_LANE_ACTION, __LINE__, "");
    SetLaneNewAction(BafAct::NO_LANE_ACTION, __LINE__);
    return true;
}

void FullLaneItemHandler::SettleLaneAtRest()
{
    ItemList.State = BafState::NO_ACTIVE_ITEMS;
    SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", BafAct::NO_LANE_ACTION, __LINE__, "");
    SetLaneNewAction(BafAct::NO_LANE_ACTION, __LINE__);
}

void FullLaneItemHandler::ClearBeltsRearForward()
{
    SendMsg2Ctrl(ENTERING_CLEARING_BELTS_MSG, "");
    ItemList.State = BafState::CLEARING_BELTS;
    EnableEASDeactivator();
    SendMsg2Conveyor('0', '2', '0', __LINE__);
    RearBeltTimerControl(1, 4000);
    LaneTimer(true, FullLaneTimers::CLEARING_BELTS_TIMER, 2500);
}

bool FullLaneItemHandler::LogAndRemoveSettledItems()
{
    while (ItemList.NumItems != 0)
    {
        ItemMotionStr* pLead = LeadItem();
        if (pLead == nullptr)
            return true;
        if ((pLead->CurrentState & (BafEv::POS_REC_RCV | BafEv::ABORT_RCV)) == 0)
        {
            Trace(4, __LINE__, "IH:   Do NOTHING until POS or Abort is received!!!!!!");
            return false;
        }
        if ((pLead->CurrentState & BafEv::POS_REC_RCV) != 0 && pLead->ItemLog != nullptr)
            pLead->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
        const std::string strId = pLead->RequestID.c_str();
        SendLogMsg2Ctrl(pLead, strId.c_str(),
                        pLead->ItemLog != nullptr ? pLead->ItemLog->GetValidationStatus()
                                                  : ItemValidationStatusType(ItemValidationStatusType::VALIDATED_NO_CHECK));
        RemoveItemRecord(strId.c_str());
    }
    return true;
}

void FullLaneItemHandler::ClearingBeltsMotion()
{
    ItemList.Action = ItemList.NewAction.Value();
    if (BeltsEmpty())
    {
        Trace(3, __LINE__, "IH: CLEARING_BELTS - Got ZERO - Exit CLEARING_BELTS");
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        ReadyForNextItem();
        SendBAFMsg(ItemList.BafSensorBaf, ItemList.RearArchBaf, ItemList.FrontSafetySensorOpen,
                   ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
        if (!ReturnToSaModeAfterClearing())
            InitIdleMode(true);
        LaneTimer(false, FullLaneTimers::CLEARING_BELTS_TIMER, 0);
        LaneTimer(false, FullLaneTimers::REMOVE_ITEM_BELT_TIMER, 0);
        LaneTimer(false, FullLaneTimers::LANE_TIMER_13, 0);
        return;
    }
    Trace(4, __LINE__, "IH:MC: CLEARING_BELTS - Active but Not Zero");
    if (ItemList.Action.Value() != BafAct::BELT_TIMEOUT)
        return;
    SendMsg2Conveyor('1', '1', '0', __LINE__);
    EnableEASDeactivatorTimer();
    SetLaneNewAction(BafAct::NO_LANE_ACTION, __LINE__);
    Trace(3, __LINE__, "IH: CLEARING_BELTS - BELT_TIMEOUT");
}

void FullLaneItemHandler::NoItemBafMotion()
{
    ItemList.Action = ItemList.NewAction.Value();
    switch (ItemList.Action.Value())
    {
    case BafAct::REJECT:
        InitReject(LeadItem());
        break;
    case BafAct::INIT_NO_ITEM_BAF:
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        SetLaneNewAction(BafAct::WAIT_FOR_NO_ITEM_BAF_TIMEOUT, __LINE__);
        break;
    case BafAct::WAIT_FOR_NO_ITEM_BAF_TIMEOUT:
    case BafAct::WAIT_FOR_NO_ITEM_BAF_CLEAR:
        break;
    case BafAct::EXIT_NO_ITEM_BAF:
        if (ItemList.NumItems != 0)
            InitReject(LeadItem());
        else if (ItemList.BafSensorBaf && ItemList.CustomerClearableBAF)
        {
            ItemList.BafSensorBaf = false;
            ReadyForNextItem();
            SettleLaneAtRest();
            Trace(3, __LINE__, "BAF sensor cleared!! - End Wait for BAF TIMEOUT");
        }
        else
        {
            ItemList.BafSensorBaf = false;
            if (BeltsEmpty())
            {
                ReadyForNextItem();
                if (ReturnToSaModeAfterClearing())
                    Trace(3, __LINE__, "BAF dialog cleared, return to SA_MODE");
                else
                    SettleLaneAtRest();
                Trace(3, __LINE__, "Rear Arch Cleared!! - End Wait for BAF TIMEOUT");
            }
            else
            {
                // Only the front belt runs back; nothing was bagged, so the rear belt stays.
                SendMsg2Conveyor('3', '0', '0', __LINE__);
                SendMsg2Ctrl(ENTERING_CLEARING_BELTS_MSG, "");
                ItemList.State = BafState::CLEARING_BELTS;
                LaneTimer(true, FullLaneTimers::CLEARING_BELTS_TIMER, 2500);
                Trace(3, __LINE__, "NO_ITEM_BAF events cleared - But Something still on Front Belt - Clear Belts");
            }
        }
        ResetBaf();
        break;
    default:
        Trace(2, __LINE__, "Unknown Action in NO_ITEM_BAF state");
        break;
    }
}

void FullLaneItemHandler::MultiItemBafMotion()
{
    ItemList.Action = ItemList.NewAction.Value();
    const int eAction = ItemList.Action.Value();
    switch (eAction)
    {
    case BafAct::REJECT_COMPLETE:
    case BafAct::INIT_MULTI_ITEM_BAF:
        if (eAction == BafAct::REJECT_COMPLETE)
        {
            LaneTimer(false, FullLaneTimers::GROSS_BELT_TIMER, 0);
            for (int n = ItemList.NumItems - 1; n >= 0; --n)
                if (ItemMotionBaseStr* pItem = ItemList.Item[static_cast<std::size_t>(n)])
                {
                    const std::string strId = pItem->RequestID.c_str();
                    RemoveItemRecord(strId.c_str());
                }
            if (ItemList.NumItems != 0)
                Trace(2, __LINE__, "IH: Rejecting All items tried to remove all but still has %d number of Active Items",
                      ItemList.NumItems);
        }
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        SendMsg2Conveyor('1', '1', '0', __LINE__);
        EnableEASDeactivatorTimer();
        ItemList.CustomerClearableBAF = m_bReturnToSAModeAfterClearingBelts;
        SendLiveBafMsg(ItemList.CustomerClearableBAF);
        LogAndRemoveSettledItems();
        SetLaneNewAction(BafAct::MULTI_ITEM_BAF_PROCESS, __LINE__);
        break;
    case BafAct::MULTI_ITEM_BAF_PROCESS:
        break;
    case BafAct::EXIT_MULTI_ITEM_BAF:
        ItemList.BafSensorBaf = false;
        if (BeltsEmpty())
        {
            ReadyForNextItem();
            if (ReturnToSaModeAfterClearing())
                Trace(3, __LINE__, "MULTI_ITEM_BAF dialog cleared, return to SA_MODE");
            else
                SettleLaneAtRest();
            Trace(3, __LINE__, "MULTI_ITEM_BAF dialog cleared!! - End BAF Dialog");
        }
        else
        {
            SendMsg2Conveyor('3', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            ClearBeltsRearForward();
            Trace(3, __LINE__, "MULTI_ITEM_BAF events cleared - But Something still on Front Belt - Clear Belts");
        }
        ResetBaf();
        break;
    default:
        Trace(2, __LINE__, "Unknown Action in MULTI_ITEM_BAF state: %d", eAction);
        break;
    }
}

// Confused mode: the lane cannot tell which item caused what it saw, stops, settles the
// items already decided, and asks the application for an attendant ("CONFUSED_MSG"); an
// attendant's card scan ends it.
#include "FullLaneItemHandler.h"

#include "AddItemResponseType.h"
#include "DeviceControlPacket.h"
#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "ItemInfoType.h"
#include "SecurityRecordType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{
using ConfusedEv = FullLaneMotionEventEnum;
using ConfusedAct = FullLaneItemHandlerActionEnum;

const char* ConfusedReasonText(int eReason)
{
    switch (eReason)
    {
    case FullLaneItemEnums::ECS_ThrowThru:
        return "THROW_THRU";
    case FullLaneItemEnums::ECS_ItemSpecificRejected:
        return "ITEM_SPECIFIC_REJECT";
    case FullLaneItemEnums::ECS_ItemSpecificValidated:
        return "ITEM_SPECIFIC_VALIDATE";
    default:
        return "DEFAULT";
    }
}

const char kConfusedTemplate[] =
    "<LaneConfused><Reason></Reason><ItemID></ItemID><POSDescription></POSDescription></LaneConfused>";
} // namespace

void FullLaneItemHandler::InitConfusedMode(Enum_ConfusedState ConfusedState, ItemMotionStr* Item)
{
    LogItemHandlerEvent(SystemEventIdEnum::CONFUSED, true, Item,
                        "FULLLaneItemHandler(%0u)::InitConfusedMode( ConfusedState=%d )", __LINE__,
                        static_cast<int>(ConfusedState));
    if (ItemList.PowerFailedEvent)
    {
        InitForceValidateModeImpl(true, __FILE__, __LINE__);
        return;
    }
    Trace(3, __LINE__, "IH: Entering CONFUSED!!!");
    Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
    DisableScannerImpl();
    SendMsg2Conveyor('1', '1', '0', __LINE__);
    EnableEASDeactivatorTimer();

    // The texts are copied now: settling below may remove the item.
    std::string strDescription;
    std::string strItemID;
    if (Item != nullptr)
    {
        if (Item->PosPtr != nullptr && Item->PosPtr->GetLineItemLength() > 0)
            if (ItemInfoType* pLine = Item->PosPtr->GetLineItem(0))
                strDescription = pLine->GetDescription().c_str();
        if (Item->SecPtr != nullptr)
            strItemID = Item->SecPtr->GetItemID().c_str();
    }

    while (ItemList.NumItems != 0)
    {
        ItemMotionStr* pLead = LeadItem();
        if (pLead == nullptr)
            break;
        if ((pLead->CurrentState & (ConfusedEv::POS_REC_RCV | ConfusedEv::ABORT_RCV)) == 0)
        {
            if (ConfusedState != ECS_Default)
            {
                Trace(2, __LINE__, "IH:  CONFUSED initiated with reason - %d  when the item has NOT recv'd POS or ABORT",
                      static_cast<int>(ConfusedState));
                ConfusedState = ECS_Default;
            }
            break;
        }
        if ((pLead->CurrentState & ConfusedEv::POS_REC_RCV) != 0)
        {
            const ItemValidationStatusType eStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
            if (pLead->ItemLog != nullptr)
                pLead->ItemLog->SetValidationStatus(eStatus);
            SendLogMsg2Ctrl(pLead, pLead->RequestID.c_str(),
                            pLead->ItemLog != nullptr ? pLead->ItemLog->GetValidationStatus() : eStatus);
            ItemList.ValidatedItemsInTheOrder = true;
        }
        const std::string strId = pLead->RequestID.c_str();
        RemoveItemRecord(strId.c_str());
    }

    SendConfusedMsg2Ctrl(ConfusedState, strItemID.c_str(), strDescription.c_str());
    ItemList.State = FullLaneItemHandlerStateEnum::CONFUSED;
    SetLaneNewAction(ConfusedAct::WAIT_FOR_SHOPPER_ASSIST_SCAN, __LINE__, "InitConfusedMode");
}

void FullLaneItemHandler::SendConfusedMsg2Ctrl(Enum_ConfusedState ConfusedState, const char* szItemID,
                                               const char* szDescription)
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "ItemHandler", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pPacket == nullptr)
    {
        Trace(2, __LINE__, "Cannot Create new Device Contol Packet for confused msg!!!!");
        return;
    }
    pPacket->SetDeviceName("ItemHandler");
    pPacket->SetCommand("CONFUSED_MSG");
    const std::string strItemID = szItemID != nullptr ? szItemID : "";
    const std::string strDescription = szDescription != nullptr ? szDescription : "";
    const char* szReason = ConfusedReasonText(static_cast<int>(ConfusedState));
    // The host's texts go in as text nodes, so markup in a description stays text.
    pPacket->SetData(kConfusedTemplate);
    XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
    if (pDoc != nullptr && pDoc->Loaded())
    {
        pDoc->SetDataStr("//LaneConfused/Reason", szReason, TRUE);
        pDoc->SetDataStr("//LaneConfused/ItemID", strItemID.c_str(), TRUE);
        pDoc->SetDataStr("//LaneConfused/POSDescription", strDescription.c_str(), TRUE);
    }
    Trace(2, __LINE__, "Item Handler CONFUSED Message: %s", kConfusedTemplate);
    SendItemHandlerMessageOnly(pPacket);
}

void FullLaneItemHandler::ConfusedEvent(ItemMotionStr* Item)
{
    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    switch (nEvent)
    {
    case ConfusedEv::SEC_REC_RCV:
    case ConfusedEv::POS_REC_RCV:
    case ConfusedEv::ABORT_RCV:
        if (Item == nullptr)
        {
            Trace(2, __LINE__, "IH: CONFUSED - %s without an item - ignored",
                  ItemList.CurrentEvent.Motion.StringOf().c_str());
            break;
        }
        RecordEventOnItem(Item);
        if (nEvent == ConfusedEv::ABORT_RCV && Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem));
        break;
    case ConfusedEv::ASSISTANT_SCAN:
        Trace(3, __LINE__, "IH: Confused State - Recv'd Assistant Shopper Scan!!");
        SetLaneNewAction(ConfusedAct::EXIT_CONFUSED, __LINE__);
        break;
    case ConfusedEv::ITEM_TYPE_CHANGE:
        Trace(3, __LINE__, "IH:  Confused State - Recv'd ItemTypeChange - Wait For POS or ABORT");
        break;
    case ConfusedEv::SAFETY_SENSOR_OPEN:
        m_GotoBAFAfterConfused = true;
        break;
    case ConfusedEv::SAFETY_SENSOR_CLOSED:
        m_GotoBAFAfterConfused = false;
        break;
    default:
        break;
    }
}

void FullLaneItemHandler::ConfusedMotion()
{
    ItemList.Action = ItemList.NewAction.Value();
    if (ItemList.Action.Value() != ConfusedAct::EXIT_CONFUSED)
        return;
    if (!LogAndRemoveSettledItems())
    {
        Trace(3, __LINE__, "IH:MC: Trying to EXIT Confused Dialog - But Still Active Item!!");
        return;
    }
    if (m_GotoBAFAfterConfused && (ItemList.RearSafetySensorOpen || ItemList.FrontSafetySensorOpen))
    {
        m_GotoBAFAfterConfused = false;
        ItemList.CustomerClearableBAF = false;
        ItemList.State = FullLaneItemHandlerStateEnum::NO_ITEM_BAF;
        SetLaneNewAction(ConfusedAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
        SendLiveBafMsg(ItemList.CustomerClearableBAF);
        Trace(2, __LINE__, "Confused - Safety Sensor Event - transition to NO_ITEM_BAF");
        return;
    }
    m_GotoBAFAfterConfused = false;
    if (BeltsEmpty())
    {
        ReadyForNextItem();
        InitIdleMode(true);
        Trace(3, __LINE__, "Assist Shopper Scan - Exit Confused Dialog");
        return;
    }
    SendMsg2Conveyor('3', '0', '0', __LINE__);
    ClearBeltsRearForward();
    Trace(3, __LINE__, "Assist Shopper Scan - Exiting Confused Dialog - Clear Belts");
}

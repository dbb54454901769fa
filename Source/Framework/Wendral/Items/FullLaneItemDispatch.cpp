// Linking the current event to an item, and the full lane's operations whose behaviour
// comes with item security, motion control, the commands and the per-item processors:
// until then they keep the base's behaviour or do nothing.
#include "FullLaneItemHandler.h"

#include "FullLaneEventLinking.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"

// Copies what the linker needs from each record into plain facts, lets it choose, and turns the
// chosen index back into a record. The choice itself is made in FullLaneEventLinking, which sees
// the records only through these facts. A null result means that the event belongs to no item.
FullLaneItemHandler::ItemMotionStr* FullLaneItemHandler::LinkEventToItem()
{
    FullLaneEventLinking::LinkRequest request;
    request.eLaneState = ItemList.State;
    request.nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    request.nEventTime = ItemList.CurrentEvent.EventTime;
    // Weight and event data go in by address, unlike the state and time above, so anything written
    // through them lands in the lane's own ItemList and is seen by the code that runs after
    // linking.
    request.pUnvalidatedWeight = &ItemList.UnvalidatedWeight;
    request.pEventData = &ItemList.CurrentEvent.EventData;
    // The option is read only if the linker calls this, and then with its value at that moment.
    request.ToleranceForWeightRequiredItems = [this] { return GetConfig()->GetOptionInt("ToleranceForWeightRequiredItems"); };
    std::vector<ItemMotionStr*> active;
    for (ItemMotionBaseStr* pBase : ItemList.Item)
    {
        // Records of another type are left out of both lists. If the second of three is skipped,
        // the third gets index 1 in Items and in active, so a returned index must be looked up in
        // active and never in ItemList.Item.
        auto* pItem = dynamic_cast<ItemMotionStr*>(pBase);
        if (pItem == nullptr)
            continue;
        FullLaneEventLinking::LinkItemFacts facts;
        facts.nCurrentState = pItem->CurrentState;
        facts.nFrontBreakCount = pItem->FrontBreakCount;
        facts.nFrontUnBreakCount = pItem->FrontUnBreakCount;
        facts.nRearBreakCount = pItem->RearBreakCount;
        facts.nRearUnBreakCount = pItem->RearUnBreakCount;
        facts.eMultiBreakType = pItem->MultiBreakType;
        facts.bFrontMultBreakItemDone = pItem->FrontMultBreakItemDone;
        facts.eValidItem = pItem->ValidItem;
        facts.ePosition = pItem->Position;
        facts.bPfiWindowActive = pItem->PfiWindowActive;
        // Only the presence of a security record is passed on, not its content.
        facts.bHasSecurityRecord = pItem->SecPtr != nullptr;
        facts.eHandlingType = pItem->ItemHandlingType;
        // A missing log gives 0, which the linker cannot tell from a measured weight of 0.
        facts.nMeasuredWeight = pItem->ItemLog != nullptr ? pItem->ItemLog->GetMeasuredWeight() : 0;
        request.Items.push_back(facts);
        // Must stay paired with the push to Items above: one entry in each list per record, in the
        // same order.
        active.push_back(pItem);
    }
    FullLaneEventLinking::TraceList traces;
    const int nIndex = FullLaneEventLinking::LinkEventToItem(request, &traces);
    // The linker only collects its traces; they are written here, with this place as their line.
    ApplyTraces(traces, __LINE__);
    // NO_ITEM has to be tested before the cast, since it is a marker and not a position in the
    // list.
    return nIndex == FullLaneEventLinking::NO_ITEM ? nullptr : active[static_cast<std::size_t>(nIndex)];
}

// The event is linked and recorded on its item; the processors that judge it come with
// item security.
void FullLaneItemHandler::ItemSecurity(ItemMotionBaseStr* Item)
{
    // An item given by the caller is taken as it is, and linking runs only when none is given.
    if (Item == nullptr)
        Item = LinkEventToItem();
    // Linking can still find nothing, and then the event is recorded on no item.
    if (Item != nullptr)
        AddEvent(Item, ItemList.CurrentEvent.Motion, ItemList.CurrentEvent.EventData, ItemList.CurrentEvent.EventTime);
}

void FullLaneItemHandler::MotionControlImpl(const char*, long)
{
}

// This and the following forwarding methods add nothing to the base's result, so full lane
// behaviour added later has to decide whether the base call still runs, and whether before or
// after it.
bool FullLaneItemHandler::ProcessControlData(DeviceControlPacket* pData)
{
    return ItemHandlerDeviceBase::ProcessControlData(pData);
}

bool FullLaneItemHandler::ProcessGenericPacket(EventPacket* pData)
{
    return ItemHandlerDeviceBase::ProcessGenericPacket(pData);
}

void FullLaneItemHandler::GetDeviceList(ParameterList& list)
{
    ItemHandlerDeviceBase::GetDeviceList(list);
}

// Class and name go to the base unchanged, here and in the online and enabled queries below, so
// the base decides what an unknown device yields.
bool FullLaneItemHandler::SimpleDevice(const char* szDeviceClass, const char* szDeviceName)
{
    return ItemHandlerDeviceBase::SimpleDevice(szDeviceClass, szDeviceName);
}

bool FullLaneItemHandler::GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName)
{
    return ItemHandlerDeviceBase::GetDeviceOnline(szDeviceClass, szDeviceName);
}

bool FullLaneItemHandler::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    return ItemHandlerDeviceBase::GetDeviceEnabled(szDeviceClass, szDeviceName);
}

// Only the base recovers here. Full lane state such as the throw-through record is not touched by
// this override itself.
void FullLaneItemHandler::InitRecovery()
{
    ItemHandlerDeviceBase::InitRecovery();
}

// Reads the state through the pointer and never writes to it. A null pointer gives
// NO_ACTIVE_ITEMS, so callers without a saved state return to an empty lane.
int FullLaneItemHandler::GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr)
{
    return pStatePtr != nullptr ? static_cast<int>(*pStatePtr) : static_cast<int>(FullLaneItemHandlerStateEnum::NO_ACTIVE_ITEMS);
}

zelkString FullLaneItemHandler::GetMeasuredWeightDisplay(ItemMotionBaseStr* Item)
{
    return ItemHandlerDeviceBase::GetMeasuredWeightDisplay(Item);
}

void FullLaneItemHandler::ExitPrescanState()
{
    ItemHandlerDeviceBase::ExitPrescanState();
}

void FullLaneItemHandler::TransitionPreScanState()
{
    ItemHandlerDeviceBase::TransitionPreScanState();
}

bool FullLaneItemHandler::ProcessItemHandlerCommand(DeviceControlPacket* pData)
{
    return ItemHandlerDeviceBase::ProcessItemHandlerCommand(pData);
}

bool FullLaneItemHandler::StartNewItemHandling(ItemMotionBaseStr* Item)
{
    return ItemHandlerDeviceBase::StartNewItemHandling(Item);
}

// The record returned is the one the base supplies, typed as the base record; code that needs full
// lane fields has to cast it and test for null, as LinkEventToItem does.
ItemHandlerDeviceBase::ItemMotionBaseStr* FullLaneItemHandler::SetItemSecurity(const char* szRequestId,
                                                                               const char* szSource,
                                                                               SecurityRecordType* pSec)
{
    return ItemHandlerDeviceBase::SetItemSecurity(szRequestId, szSource, pSec);
}

// File and line are handed on as received, so they still name the place that asked for the mode
// and not this method.
void FullLaneItemHandler::InitForceValidateModeImpl(bool recover, const char* szFile, long lLine)
{
    ItemHandlerDeviceBase::InitForceValidateModeImpl(recover, szFile, lLine);
}

void FullLaneItemHandler::InitIdleMode(bool bForceReset)
{
    ItemHandlerDeviceBase::InitIdleMode(bForceReset);
}

bool FullLaneItemHandler::SendStatusRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                                   const zelkString& Command)
{
    return ItemHandlerDeviceBase::SendStatusRequestCommand(DeviceClass, DeviceName, Command);
}

zelkString FullLaneItemHandler::GetItemHandlerDeviceStatus(int eState)
{
    return ItemHandlerDeviceBase::GetItemHandlerDeviceStatus(eState);
}

// Both arguments are ignored, so every reject reason comes out as NOT_APPLICABLE and callers
// cannot tell reasons apart by this result.
ItemValidationStatusType FullLaneItemHandler::ConvertRejectReason(ItemMotionStr*, ValidationState)
{
    return ItemValidationStatusType(ItemValidationStatusType::NOT_APPLICABLE);
}

void FullLaneItemHandler::ProcessMultiItemBAF() {}
void FullLaneItemHandler::InitThrowThruReject(ItemPosition, int) {}
void FullLaneItemHandler::StartThrowThruReject() {}
void FullLaneItemHandler::Process1Clear2Item(ItemMotionStr*) {}
// Leaves the lane as it is. Process1Clear2Item returns straight after its call, so with this body
// nothing further happens to that item on that event.
void FullLaneItemHandler::InitConfusedMode(Enum_ConfusedState, ItemMotionStr*) {}
void FullLaneItemHandler::Process1FlatItem(ItemMotionStr*) {}
void FullLaneItemHandler::Process1NormalItem(ItemMotionStr*) {}
void FullLaneItemHandler::Process1OverrideItem(ItemMotionStr*) {}
void FullLaneItemHandler::Process1PassAroundItem(ItemMotionStr*) {}
void FullLaneItemHandler::ProcessMultFollowFlatItem(ItemMotionStr*) {}
void FullLaneItemHandler::ProcessMultFollowFlatNoWeightItem(ItemMotionStr*) {}
void FullLaneItemHandler::ProcessMultFollowPassAroundItem(ItemMotionStr*) {}
void FullLaneItemHandler::ProcessMultLeadItem(ItemMotionStr*) {}
void FullLaneItemHandler::ProcessNoItemThrowThru() {}
void FullLaneItemHandler::ProcessRejectAll(ItemMotionStr*) {}
void FullLaneItemHandler::SetupNormalItemNewAction(ItemMotionStr*) {}
void FullLaneItemHandler::ProcessItemsInForceValidateMode() {}
void FullLaneItemHandler::SaModeRecordUpdate() {}
// Sends nothing, whatever flags are passed, so a caller must not count on the controller having
// been told.
void FullLaneItemHandler::SendBAFMsg(bool, bool, bool, bool, bool) {}
void FullLaneItemHandler::UpdateMultItemState(ItemMotionStr*, ItemAction) {}

// The caller's default always comes back and the item is never looked at, so it may even be null.
// A call with a given default therefore acts as that default alone.
FullLaneItemHandler::ItemAction FullLaneItemHandler::DetermineItemAction(ItemMotionStr*, ItemAction DefaultAction)
{
    return DefaultAction;
}

void FullLaneItemHandler::SendConfusedMsg2Ctrl(Enum_ConfusedState, const char*, const char*) {}

// Reports that nothing is ready whatever the list holds, so code that tests it always takes the
// not-ready path.
bool FullLaneItemHandler::ItemsReadyToReject()
{
    return false;
}

void FullLaneItemHandler::ProcessMultFollowNormalItem(ItemMotionStr*) {}
void FullLaneItemHandler::Process1FlatNoWeightItem(ItemMotionStr*) {}
void FullLaneItemHandler::ShopperEntryPreProcess(ItemMotionStr*) {}
void FullLaneItemHandler::Reject1NormalItem(ItemMotionStr*) {}
// Changes no state, sends no message and starts no timer; the item stays exactly as the caller
// left it.
void FullLaneItemHandler::InitReject(ItemMotionStr*) {}
void FullLaneItemHandler::SkippingSecurityOnItem(bool) {}

// Linking the current event to an item, and the control packets the full lane leaves to the
// base.
#include "FullLaneItemHandler.h"

#include "FullLaneEventLinking.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"

// Returns the item the current event belongs to, or null when there is none, which callers must
// expect.
FullLaneItemHandler::ItemMotionStr* FullLaneItemHandler::LinkEventToItem()
{
    FullLaneEventLinking::LinkRequest request;
    request.eLaneState = ItemList.State;
    request.nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    request.nEventTime = ItemList.CurrentEvent.EventTime;
    // These two point into ItemList, so what the linking writes through them changes the lane's
    // own data.
    request.pUnvalidatedWeight = &ItemList.UnvalidatedWeight;
    request.pEventData = &ItemList.CurrentEvent.EventData;
    request.ToleranceForWeightRequiredItems = [this] { return GetConfig()->GetOptionInt("ToleranceForWeightRequiredItems"); };
    std::vector<ItemMotionStr*> active;
    for (ItemMotionBaseStr* pBase : ItemList.Item)
    {
        auto* pItem = dynamic_cast<ItemMotionStr*>(pBase);
        // Skipped entries enter neither request.Items nor active, which keeps both in step. With a
        // list of A, a skipped entry and B, index 1 means B, so the result must index active and
        // not ItemList.Item.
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
        facts.bHasSecurityRecord = pItem->SecPtr != nullptr;
        facts.eHandlingType = pItem->ItemHandlingType;
        // An item without a log counts as weighing 0.
        facts.nMeasuredWeight = pItem->ItemLog != nullptr ? pItem->ItemLog->GetMeasuredWeight() : 0;
        request.Items.push_back(facts);
        active.push_back(pItem);
    }
    FullLaneEventLinking::TraceList traces;
    const int nIndex = FullLaneEventLinking::LinkEventToItem(request, &traces);
    ApplyTraces(traces, __LINE__);
    // NO_ITEM is -1 and must be tested before the cast, which would turn it into a huge index.
    return nIndex == FullLaneEventLinking::NO_ITEM ? nullptr : active[static_cast<std::size_t>(nIndex)];
}

bool FullLaneItemHandler::ProcessControlData(DeviceControlPacket* pData)
{
    return ItemHandlerDeviceBase::ProcessControlData(pData);
}

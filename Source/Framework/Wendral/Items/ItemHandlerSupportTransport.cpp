// ItemHandlerSupport: the transport questions of the item records, answered by the
// transport rules on the item's records, the lane's security mode and order state, and
// the controlling handler's options.
#include "ItemHandlerSupport.h"

#include "TransportMethodRules.h"

namespace
{

// The view of pItem the rules read; null for no item.
const TransportItemView* SupportTransportItemView(ItemHandlerSupport::ItemMotionBaseStr* pItem,
                                                  TransportItemView& view)
{
    // A missing item stays null instead of becoming an empty view, so the rules can tell "no item"
    // from an item whose fields are unset; view is then left untouched.
    if (pItem == nullptr)
        return nullptr;
    view.SecPtr = pItem->SecPtr;
    view.ItemLog = pItem->ItemLog;
    view.HandScannerInput = pItem->HandScannerInput;
    view.MobileTerminalInput = pItem->MobileTerminalInput;
    return &view;
}

// The lane counterpart. It fills the caller's view and returns that same address, so the result
// may be used only while the caller's view lives; null for no control record.
const TransportLaneView* SupportTransportLaneView(ItemHandlerSupport::ItemControlBaseStr* pControl,
                                                  TransportLaneView& view)
{
    if (pControl == nullptr)
        return nullptr;
    view.SecurityMode = pControl->SecurityMode;
    view.ValidatedItemsInTheOrder = pControl->ValidatedItemsInTheOrder;
    return &view;
}

} // namespace

// Builds a new rules object on each call from the current capture support and the handler's
// current options. Without a controlling handler the options pointer is null, and the rules object
// is built all the same.
TransportMethodRules ItemHandlerSupport::GetTransportRules()
{
    return TransportMethodRules(GetCaptureSupport(), m_pIHPtr != nullptr ? m_pIHPtr->GetConfig() : nullptr,
                                "./ItemHandlerSupport.cpp");
}

TransportMethodDefinition ItemHandlerSupport::GetTransportMethod(ItemMotionBaseStr* Item,
                                                                 ItemControlBaseStr* ItemControlBase)
{
    // The views are locals of this method because the rules call receives their addresses; they
    // have to live until it returns.
    TransportItemView item;
    TransportLaneView lane;
    return GetTransportRules().GetTransportMethod(SupportTransportItemView(Item, item),
                                                  SupportTransportLaneView(ItemControlBase, lane), m_ForcePassaround);
}

bool ItemHandlerSupport::ChangeSecurityRecordSettingsForSkipSecurity(ItemMotionBaseStr* Item,
                                                                     ItemControlBaseStr* ItemControlBase)
{
    TransportItemView item;
    TransportLaneView lane;
    // m_ForcePassaround is not handed over here; of the three questions only GetTransportMethod
    // passes it to the rules.
    return GetTransportRules().ChangeSecurityRecordSettingsForSkipSecurity(
        SupportTransportItemView(Item, item), SupportTransportLaneView(ItemControlBase, lane));
}

void ItemHandlerSupport::DumpSecurityRecordData(zelkString sCallDescription, ItemMotionBaseStr* Item,
                                                ItemControlBaseStr* ItemControlBase)
{
    TransportItemView item;
    TransportLaneView lane;
    GetTransportRules().DumpSecurityRecordData(sCallDescription, SupportTransportItemView(Item, item),
                                               SupportTransportLaneView(ItemControlBase, lane));
}

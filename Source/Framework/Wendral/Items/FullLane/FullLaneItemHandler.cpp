// The full lane's records: construction, the ten item buckets and the active list, the
// current event and the traced lane action.
#include "FullLaneItemHandler.h"

#include <cstdarg>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "AddItemResponseType.h"
#include "ThreadCancel.h"
#include "WendralFactory.h"

namespace
{
// Gives null when the factory cannot be loaded, and the constructor copes with that. It is a free
// function because it runs in the initialiser of the base, before any member of the handler
// exists.
ItemHandlerSupport* NewFullLaneSupport(const char* SubSystem)
{
    WendralFactory* pFactory = FactoryBase::LoadFactory<WendralFactory>("WendralFactory");
    return pFactory != nullptr ? pFactory->GetNewFullLaneItemHandlerSupport(SubSystem) : nullptr;
}

// Frees the four records an item owns.
void FullLaneReleaseOwnedRecords(ItemHandlerDeviceBase::ItemMotionBaseStr& item)
{
    // Each pointer is cleared after its delete, so releasing the same bucket twice does no harm:
    // deleting null does nothing.
    delete item.SecPtr;
    item.SecPtr = nullptr;
    delete item.ItemLog;
    item.ItemLog = nullptr;
    delete item.ValidationDataPtr;
    item.ValidationDataPtr = nullptr;
    delete item.PosPtr;
    item.PosPtr = nullptr;
}

// The full lane's own fields as an activation sets them; the belt ticks keep their values.
void FullLaneResetOwnFields(FullLaneItemHandler::ItemMotionStr& item)
{
    using H = FullLaneItemHandler;
    item.Flatpack = false;
    item.NoWeight = false;
    item.MultiBreakType = H::NO_MULTI_BREAK;
    item.FrontMultBreakItemDone = false;
    item.RearMultBreakItemDone = false;
    item.FrontBreakCount = 0;
    item.FrontUnBreakCount = 0;
    item.RearBreakCount = 0;
    item.RearUnBreakCount = 0;
    item.ClearBeltAfterValid = false;
    // Setting a timer id to 0 only forgets it. No timer is stopped in this function, here or in
    // the ids below.
    item.BetweenArchesTimeoutID = 0;
    item.WaitForStableWgtTimeoutID = 0;
    item.PauseForValidWgtTimeoutID = 0;
    item.RearArchBlockedTimeoutID = 0;
    item.BreadtailFinalValidateTimerID = 0;
    item.BreadtailHeightValidateTimerID = 0;
    item.FlatItemValidateTimerID = 0;
    item.FrontMBTimeoutID = 0;
    item.PassAroundRetryCount = 0;
    item.ItemNotOnBeltTimeoutCount = 0;
    item.OverrideZeroWeightTimeout = 0;
    item.ValidItem = FullLaneItemHandlerSupport::NOT_VALIDATED;
    item.ValidHeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
    item.ValidWeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
    item.StartRearBeltTimeoutID = 0;
    item.ReceivedPFI = false;
    item.PfiWindowActive = false;
    item.SecModTimeInvalid = false;
    item.TicksAtFrontBreak = 0;
    item.TicksAtFrontUnBreak = 0;
    item.TimeInFrontArch = 0;
    item.IgnoreWeightTimeoutID = 0;
    item.ValidatePFITimeoutID = 0;
    // Unlike Position and NewPosition, which start at SCANNED, this one starts at NO_POSITION
    // because no reject has begun.
    item.RejectStartPosition = H::NO_POSITION;
    item.Position = H::SCANNED;
    item.NewPosition = H::SCANNED;
    item.Action = H::NO_ITEM_ACTION;
    item.NewAction = H::NO_ITEM_ACTION;
    item.MultActionHold = H::NO_ITEM_ACTION;
    item.ItemHandlingType = H::NORMAL_HANDLING;
}
} // namespace

// The base takes the support object first. The body then checks its kind and hands the base the
// address of ItemList, which is already constructed by that time.
FullLaneItemHandler::FullLaneItemHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* UniqueName)
    : ItemHandlerDeviceBase(pSource, SubSystem, NewFullLaneSupport(SubSystem)), CurrentItem(nullptr),
      m_FullLaneIHSupport(nullptr), m_bReturnToSAModeAfterClearingBelts(false), m_VirtualPreScanStateActive(false),
      m_LastReadyNextIgnored(false), m_GotoBAFAfterConfused(false), m_IgnoreHardwareMessages(false),
      m_StopFrontBeltWithRear(false), m_bStartupBeltsRunning(false),
      m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem(false), m_nItemMessageLength(0)
{
    ItemList.CurrentEvent.Motion = FullLaneMotionEventEnum::NO_EVENT;
    // A second view of the object m_IH_Support holds, not a second owner: it must be set again
    // whenever m_IH_Support is. The cast gives null for a support of another kind and also for no
    // support at all, so both end in the branch below.
    m_FullLaneIHSupport = dynamic_cast<FullLaneItemHandlerSupport*>(m_IH_Support.get());
    if (m_FullLaneIHSupport == nullptr)
    {
        // The factory gave a support of another kind: this lane cannot work without its own.
        m_IH_Support.reset(new FullLaneItemHandlerSupport(SubSystem));
        // This support did not pass through the base constructor, so it has to be told its handler
        // here.
        m_IH_Support->SetControllingItemHandler(this);
        m_FullLaneIHSupport = static_cast<FullLaneItemHandlerSupport*>(m_IH_Support.get());
    }
    // The base works on the lane through this pointer. ItemList is a member, so it lives as long
    // as the handler does.
    SetItemControl(&ItemList);
    GenerateClassName("FullLaneItemHandler");
    SetUniqueName(UniqueName);
}

FullLaneItemHandler::~FullLaneItemHandler()
{
    // The buckets hold plain pointers that no destructor of theirs is shown to free, so the
    // records are released while ItemBuffer still exists. Called from a destructor, the virtual
    // call runs this class's version.
    ClearItemBuffer();
}

void FullLaneItemHandler::Trace(int nLevel, long nLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    // Without capture support the trace is dropped silently, so callers need no check of their
    // own.
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString sText;
    sText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign inside it is not taken for a format a
    // second time. nLine is the caller's line, while the file name is the one this function is
    // compiled in.
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, nLine, "%s", sText.c_str());
}

// Each pair is a trace level and its text. They are written in order and all carry the same line
// number.
void FullLaneItemHandler::ApplyTraces(const std::vector<std::pair<int, std::string>>& traces, long nLine)
{
    for (const auto& trace : traces)
        Trace(trace.first, nLine, "%s", trace.second.c_str());
}

void FullLaneItemHandler::InitializeDevice(zelkString strInitializeString)
{
    ItemHandlerDeviceBase::InitializeDevice(strInitializeString);
    // The flag is false from construction until this line has run.
    m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem =
        GetConfig()->GetOptionBool("TurnOnYellowSecurityLightWhenSkippingSecurityOnItem");
    Trace(4, __LINE__, "IH:InitializeDevice: m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem = %s",
          m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem ? "true" : "false");
}

void FullLaneItemHandler::InitItemStructure(SecurityModeEnum SecMode)
{
    // These pointers are set before the base call below, so that the base finds the lane's own
    // fields if it reaches for state or action through them.
    ItemList.StatePtr = &ItemList.State;
    ItemList.ReturnStatePtr = &ItemList.ReturnState;
    ItemList.PreScanReturnStatePtr = &ItemList.PreScanReturnState;
    ItemList.RecoveryReturnStatePtr = &ItemList.RecoveryReturnState;
    ItemList.ActionPtr = &ItemList.Action;
    ItemList.NewActionPtr = &ItemList.NewAction;

    ItemHandlerDeviceBase::InitItemStructure(SecMode);

    SetAndDisplay_ItemHanderAction(&ItemList.NewAction, "ItemList.NewAction", FullLaneItemHandlerActionEnum::NO_LANE_ACTION,
                                   __LINE__, "");
    ItemList.Action = FullLaneItemHandlerActionEnum::NO_LANE_ACTION;

    ItemList.NumItems = 0;
    // '1' is the conveyor's code for a stopped belt. This only records the state; no belt message
    // is sent here.
    ItemList.FrontBelt = '1';
    ItemList.RearBelt = '1';
    ItemList.BaggingBelt = '1';
    ItemList.CommError = false;
    ItemList.FrontArchBlocked = false;
    ItemList.RearArchBlocked = false;
    ItemList.BafSensorBlocked = false;
    ItemList.FrontSafetySensorOpen = false;
    ItemList.RearSafetySensorOpen = false;
    ItemList.CustomerClearableBAF = true;
    ItemList.AssistantClearedBAF = false;
    ItemList.BafSensorBaf = false;
    ItemList.RearArchBaf = false;

    // With Active off, CurrentEventActive answers false until UpdateCurrentEvent stores the next
    // event.
    ItemList.CurrentEvent.Active = false;
    ItemList.CurrentEvent.Motion = FullLaneMotionEventEnum::NO_EVENT;
    ItemList.CurrentEvent.EventData = 0;
    ItemList.CurrentEvent.EventTime = 0;

    ItemList.RearBeltTimerID = 0;
    ItemList.ActiveRearBeltTimerID = 0;
    ItemList.ThrowThru = nullptr;
    // Numbering restarts, so the next item activated gets IHItemIndex 0.
    ItemList.IHItemCount = 0;
    ItemList.SAModeValidationInEffect = false;
    ItemList.SAModeValidationCount = 0;
    ItemList.ValidatedItemsInTheOrder = false;

    // Only the marks are cleared. Records a bucket still owns stay with it until
    // ActivateItemRecord takes it again or ClearItemBuffer frees them.
    for (ItemMotionStr& bucket : ItemBuffer)
        bucket.RecordActive = false;
    for (ItemMotionBaseStr*& slot : ItemList.Item)
        slot = nullptr;
}

void FullLaneItemHandler::ClearItemBuffer()
{
    try
    {
        // Every bucket is visited, active or not, because an inactive one can still own records
        // after a re-initialisation.
        for (ItemMotionStr& bucket : ItemBuffer)
        {
            bucket.RecordActive = false;
            FullLaneReleaseOwnedRecords(bucket);
        }
        for (ItemMotionBaseStr*& slot : ItemList.Item)
            slot = nullptr;
    }
    catch (...)
    {
        // This comes first in the handler because catch (...) also catches the unwinding of a
        // cancelled thread under glibc, which must not be swallowed.
        ThreadCancel::PassOn();
        Trace(2, __LINE__, "Unknown Exception occured in ClearItemBuffer");
    }
}

// Works in two stages: first a free bucket, then a free slot in the active list. Every failure
// after the bucket is marked must undo the mark. With three items active, a fourth still gets a
// bucket and a log, finds no slot, gives both back and returns null.
ItemHandlerDeviceBase::ItemMotionBaseStr* FullLaneItemHandler::ActivateItemRecord(const char* szRequestID,
                                                                                  const char* szProxy)
{
    // -1 means none found. The lowest free bucket is taken, so a bucket's index says nothing about
    // the item's place on the lane.
    int nBucket = -1;
    for (int i = 0; i < ITEM_BUFFER_SIZE; ++i)
    {
        if (!ItemBuffer[i].RecordActive)
        {
            nBucket = i;
            break;
        }
    }
    if (nBucket < 0)
    {
        Trace(1, __LINE__, "Not Enough Item Buckets!!!");
        return nullptr;
    }
    Trace(4, __LINE__, "IH:ActivateItem  Bucket Index - %d", nBucket);
    ItemMotionStr& item = ItemBuffer[nBucket];
    // A null id becomes empty text, because szId is also printed with %s in the traces below.
    const char* szId = szRequestID != nullptr ? szRequestID : "";
    item.RecordActive = true;
    item.ProxyName = szProxy != nullptr ? szProxy : "";
    item.RequestID = szId;

    item.Override = false;
    item.OverrideIgnoreEvents = false;
    item.HandScannerInput = false;
    item.MobileTerminalInput = false;
    item.OverrideWeightSecurityWithPosWeight = false;
    item.ItemType = ItemTypeDefinitionEnum::NOT_FILLED_IN;
    item.CurrentState = 0;
    item.HistoryCount = 0;
    item.ItemTimeoutID = 0;
    // Records left by an item that was never removed (a re-initialisation frees buckets
    // without removing their items) belong to the bucket: free them rather than lose them.
    delete item.SecPtr;
    // Must be cleared, not just deleted: the failure paths below release the owned records again
    // and would otherwise free this one twice.
    item.SecPtr = nullptr;
    delete item.PosPtr;
    item.PosPtr = nullptr;
    delete item.ValidationDataPtr;
    item.ValidationDataPtr = nullptr;
    item.AbortReason = ItemValidationStatusType::NOT_APPLICABLE;
    FullLaneResetOwnFields(item);

    // An old log record is normally gone with its item; one left behind is replaced.
    try
    {
        delete item.ItemLog;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace(2, __LINE__, "Unknown Exception Deleting Existing Item Log Record, RequestID = %s, Index = %d", szId, nBucket);
    }
    item.ItemLog = m_IH_Support->GetNewItemLogRecord(nullptr);
    // A missing record and one that reports itself invalid are treated alike, as an item cannot
    // run without its log.
    if (item.ItemLog == nullptr || !item.ItemLog->Valid())
    {
        Trace(1, __LINE__, "Error Creating New Item Log Record for RequestID = %s, Index = %d!!!!", szId, nBucket);
        // Freed at once: a bucket left marked would stay lost until the next initialisation.
        FullLaneReleaseOwnedRecords(item);
        item.RecordActive = false;
        return nullptr;
    }
    Trace(4, __LINE__, "IH:Calling SetPassAround(false)");
    ItemHandlerSupport::StartItemLog(*item.ItemLog, szId);

    // Old entries are only marked unused; their other values stay. HistoryCount was set to 0 above
    // to match.
    for (MotionControlEventStr& entry : item.MotionHistory)
        entry.Active = false;

    int nSlot = -1;
    // Bounded by both the real list size and MAX_ACTIVE_ITEMS, so a list of another length is
    // neither overrun nor filled past three.
    for (int i = 0; i < static_cast<int>(ItemList.Item.size()) && i < MAX_ACTIVE_ITEMS; ++i)
    {
        if (ItemList.Item[i] == nullptr)
        {
            nSlot = i;
            break;
        }
    }
    if (nSlot < 0)
    {
        Trace(1, __LINE__, "Not Enough Item Handler Pointer Buckets!!!");
        // Also frees the log record created a few steps above.
        FullLaneReleaseOwnedRecords(item);
        item.RecordActive = false;
        return nullptr;
    }
    Trace(3, __LINE__, "IH:ActivateItem  ListIndex - %d", nSlot);
    // The list only borrows the pointer; the record itself lives in ItemBuffer. On an empty list
    // this is slot 0, which makes the item the lead.
    ItemList.Item[nSlot] = &item;
    ++ItemList.NumItems;
    // The number is taken before the count goes up: the third item activated since initialisation
    // gets 2. Failed activations return earlier and use up no number.
    item.IHItemIndex = ItemList.IHItemCount;
    ++ItemList.IHItemCount;
    return &item;
}

void FullLaneItemHandler::AbortItem(ItemMotionBaseStr* Item)
{
    // The event is stored before ItemSecurity is called, since item security works on the lane's
    // current event.
    UpdateCurrentEvent(FullLaneMotionEventEnum::ABORT_RCV, 3, 0);
    // A null item or one of another type gets no verdict or abort reason, but ItemSecurity still
    // runs with it.
    if (auto* pItem = dynamic_cast<ItemMotionStr*>(Item))
    {
        pItem->ValidItem = FullLaneItemHandlerSupport::ABORT_ITEM;
        pItem->AbortReason = ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE;
    }
    ItemSecurity(Item);
}

void FullLaneItemHandler::UpdateCurrentEvent(int Event, int EventData, int Time)
{
    // There is one event slot and no queue: a new event overwrites the previous one, whether or
    // not it was handled.
    ItemList.CurrentEvent.Active = true;
    ItemList.CurrentEvent.Motion = Event;
    ItemList.CurrentEvent.EventData = EventData;
    ItemList.CurrentEvent.EventTime = Time;
}

bool FullLaneItemHandler::CurrentEventActive()
{
    return ItemList.CurrentEvent.Active;
}

int FullLaneItemHandler::GetMaxItemLen()
{
    return MAX_ACTIVE_ITEMS;
}

int FullLaneItemHandler::GetInactiveStateValue()
{
    return FullLaneItemHandlerStateEnum::NO_ACTIVE_ITEMS;
}

FullLaneItemHandlerActionEnum FullLaneItemHandler::SetAndDisplay_ItemHanderAction(FullLaneItemHandlerActionEnum* ActionEnum,
                                                                                   const char* sDspString, int eValue,
                                                                                   int iLineNum, const char* sCalledBy)
{
    const FullLaneItemHandlerActionEnum eNew(eValue);
    // Traced before the assignment, because the text shows the new value and then the old one,
    // which is still in *ActionEnum. The two strings may be null, but ActionEnum may not. The
    // caller's line is iLineNum, inside the text.
    Trace(4, __LINE__, "IH:Setting %s to %s from %s, L=%d : %s", sDspString != nullptr ? sDspString : "",
          eNew.StringOf().c_str(), ActionEnum->StringOf().c_str(), iLineNum, sCalledBy != nullptr ? sCalledBy : "");
    *ActionEnum = eNew;
    return eNew;
}

const char* FullLaneItemHandler::GetValidationStateString(int eState)
{
    return FullLaneValidationStates::GetValidationStateString(eState);
}

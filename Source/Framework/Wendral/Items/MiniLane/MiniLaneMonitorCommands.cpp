// The security monitor's commands to the mini lane: new base weights, the scale status,
// warm-start recovery, keeping a transaction open, an attendant's override, skip bagging,
// late item validation and the zero-weight wait. Most of them set fields and raise an
// event for the lane's item security, which decides.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"
#include "SecurityRecordType.h"
#include "ThesselFactory.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"
#include "AddItemResponseType.h"
#include "ItemInfoType.h"
#include "XMLDataWrapper.h"

// Recognises a monitor command by its text and hands it to one handler, which chooses its action
// by the lane's present state. The handlers work on the shared item list: the total weight, the
// base weight it is compared with, and the active items. Where the lane has no item in work, a new
// base weight is raised as the current event and item security runs on it straight away. With an
// item in progress, the item's verdict and base are reset first and just the event is set.
// Base-weight commands that arrive in an unsuitable state produce an error message and a request
// for a fresh weight.
#define MLMC_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

using MlmcState = MiniLaneItemHandlerStateEnum;
using MlmcAction = MiniLaneItemHandlerActionEnum;

const char* const kShopperAddEcologyBag = "SHOPPER_ADD_ECOLOGY_BAG";
// Used for both timers of the restart, so that they run out at about the same time.
constexpr unsigned long kMlmcNotInBagRestartMs = 100;
// The item action timer the restart uses: kind 15 at index 0, id 15.
constexpr unsigned int kMlmcNotInBagRestartKind = 15;

// A whole decimal number in the monitor's document, or nothing: a missing or unreadable
// value leaves what it would set unchanged.
bool MlmcReadInt(XMLDataWrapper* pDoc, const char* szPath, int& nValue)
{
    // On this and the other false return nValue is left alone, so the caller must use it only
    // after true.
    if (!pDoc->NodeExists(szPath, 1))
        return false;
    // The string has to stay alive to the end, because szText and pEnd point into it.
    const zelkString sText = pDoc->GetDataStr(szPath, 1);
    const char* szText = sText.c_str();
    char* pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it on success. An ERANGE left from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    const long lValue = std::strtol(szText, &pEnd, 10);
    // strtol skips blanks before the number but not after it. "450" followed by a line break is
    // thus accepted, while "450g" stops at the g and is rejected below.
    while (pEnd != nullptr && (*pEnd == ' ' || *pEnd == '\t' || *pEnd == '\n' || *pEnd == '\r'))
        ++pEnd;
    // The two limits matter where long is wider than int: 3000000000 then fits strtol's result but
    // not nValue. Where long has 32 bits, ERANGE catches the same text.
    if (pEnd == szText || pEnd == nullptr || *pEnd != '\0' || errno == ERANGE || lValue < INT32_MIN ||
        lValue > INT32_MAX)
        return false;
    nValue = static_cast<int>(lValue);
    return true;
}

// CurrentState collects received events as bits. With a state of binary 0110, asking for 0010
// gives true and asking for 0001 gives false.
bool MlmcHad(const ItemHandlerDeviceBase::ItemMotionBaseStr* pItem, int nBit)
{
    return (pItem->CurrentState & nBit) != 0;
}

} // namespace

// The return value tells whether the command belongs to the monitor's set; bResult is the outcome
// to report for it. It is false for each of them except skip bagging. For an unknown command
// bResult is not touched.
bool MiniLaneItemHandler::RunMonitorCommand(const zelkString& sCommand, DeviceControlPacket* pData, bool& bResult)
{
    // This table and the chain below must be kept in step. The last else takes whatever the chain
    // does not name, so a command added only here would run the ecology-bag handler.
    static const char* const kMonitorCommands[] = {SET_NEW_BASE_WEIGHT,
                                                   SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM,
                                                   SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM,
                                                   REQUEST_SCALE_STATUS,
                                                   SET_WARMSTART_RECOVER_STATE,
                                                   SET_FORCE_TRANSACTION_COMPLETE,
                                                   RELEASE_FORCE_TRANSACTION_COMPLETE,
                                                   SA_OVERRIDE_CURRENT_ITEM,
                                                   SKIP_BAGGING_REQUEST,
                                                   CLEAR_LATE_ITEM_VALIDATION_DATA,
                                                   DISABLE_LATE_ITEM_VALIDATION_LOGGING,
                                                   SKIP_ZERO_WGT_ITEM_TIMER,
                                                   kShopperAddEcologyBag};
    bool bKnown = false;
    for (const char* szName : kMonitorCommands)
        bKnown = bKnown || sCommand == szName;
    if (!bKnown)
        return false;
    LogItemHandlerDebugEvents("ProcessItemHandlerCommand() : %s", sCommand.c_str());
    bResult = false;
    if (sCommand == SET_NEW_BASE_WEIGHT)
        SetNewBaseWeightCommand();
    else if (sCommand == SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM)
        ContinueItemCommand();
    else if (sCommand == SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM)
        ActivateNibItemCommand(pData);
    else if (sCommand == REQUEST_SCALE_STATUS)
        ScaleStatusCommand();
    else if (sCommand == SET_WARMSTART_RECOVER_STATE)
        WarmstartRecoverCommand();
    else if (sCommand == SET_FORCE_TRANSACTION_COMPLETE)
    {
        // Setting the flag needs full security, and in another mode the command has no effect. The
        // release below has no such condition, so the flag can still be cleared after the mode has
        // changed.
        if (GetSecurityMode() == SecurityModeEnum::FULL_SECURITY)
        {
            m_bForceTransactionComplete = true;
            MLMC_LOG(CAPTURE_LEVEL_NORMAL,
                     "IH: Force Transaction Complete set - no items, but this transaction must be completed.");
        }
    }
    else if (sCommand == RELEASE_FORCE_TRANSACTION_COMPLETE)
    {
        m_bForceTransactionComplete = false;
        MLMC_LOG(CAPTURE_LEVEL_NORMAL, "IH: Force Transaction Complete reset - no items, and no other entities either.");
    }
    else if (sCommand == SA_OVERRIDE_CURRENT_ITEM)
        SaOverrideCommand();
    else if (sCommand == SKIP_BAGGING_REQUEST)
    {
        SkipBaggingCommand();
        bResult = true;
    }
    else if (sCommand == CLEAR_LATE_ITEM_VALIDATION_DATA)
    {
        MLMC_LOG(CAPTURE_LEVEL_DEBUG, "Client Requested late Item Validation be cleared...(LIV)");
        ResetLastItemSecurity(true);
        // Bag removal is measured afresh from the present total, so weight taken off before this
        // command no longer counts.
        ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
    }
    else if (sCommand == DISABLE_LATE_ITEM_VALIDATION_LOGGING)
    {
        MLMC_LOG(CAPTURE_LEVEL_DEBUG, "Late Item Validation Logging is temporarily disabled.(LIV)");
        // No branch here turns the logging on again.
        m_LogLateItemValidationData = false;
    }
    else if (sCommand == SKIP_ZERO_WGT_ITEM_TIMER)
    {
        MLMC_LOG(CAPTURE_LEVEL_DEBUG, "Item Security requested to speed up zero wgt item timer");
        // Without an item there is no wait to shorten.
        if (ItemList.NumItems >= 1)
            RestartNotInBagWait();
    }
    else
        EcologyBagCommand();
    return true;
}

// Tender counts as a state the monitor may act in only while the bagging area stays
// watched after finish-and-pay.
bool MiniLaneItemHandler::InTenderWatch()
{
    return ItemList.State == MlmcState::TENDERING && m_bConfig_ItemSecurityAfterFinishAndPay;
}

// szTrace is used as a format string and gets one argument, the state's name. Each caller's text
// must therefore hold exactly one %s. No weight is changed here; the lane merely asks for a new
// reading.
void MiniLaneItemHandler::BaseWeightError(const char* szTrace)
{
    SendSecurityMonitorMessage(SET_BASE_WEIGHT_ERROR, ItemList.TotalWeight, ItemList.NoActiveItemWeight, true);
    RequestItemBaseWeight();
    MLMC_LOG(CAPTURE_LEVEL_WARNING, szTrace, ItemList.State.StringOf().c_str());
}

// The event has to be set first, because item security runs right after it. The null argument
// means that no particular item is concerned.
void MiniLaneItemHandler::NewBaseWeightEvent()
{
    UpdateCurrentEvent(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, 0, 0);
    ItemSecurity(nullptr);
}

// Gives null both for an empty list and for a first entry of another type, so callers have to test
// the result.
MiniLaneItemHandler::ItemMotionStr* MiniLaneItemHandler::FirstActiveItem()
{
    return ItemList.Item.empty() ? nullptr : dynamic_cast<ItemMotionStr*>(ItemList.Item[0]);
}

// Both the zero-weight timer and the item's not-in-bag timer expire at once: the item's
// processing then decides as if its wait had run out.
void MiniLaneItemHandler::RestartNotInBagWait()
{
    // Both running timers are stopped before the fields change. They stay stopped if there is no
    // item, as the method then returns before starting new ones.
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, ZERO_WGT_SECURITY_TIMER, 0, 0, 0);
    KillItemActionTimer(kMlmcNotInBagRestartKind);
    ItemMotionStr* pItem = FirstActiveItem();
    if (pItem == nullptr)
    {
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: No active item to restart the not-in-bag wait of");
        return;
    }
    // The audio and validation waits are cleared, and the counts and the elapsed flag set, before
    // either timer starts, so an expiry finds the item fully prepared.
    pItem->NIBTimeoutAudio1 = 0;
    pItem->NIBTimeoutAudio2 = 0;
    pItem->NumTimesToPlayNIBAudio = 0;
    pItem->AddlValidationT = 0;
    pItem->ItemExceptionTimerCount = 3;
    pItem->ItemNotInBagTimeoutCount = 3;
    pItem->bNIBBufferElapsed = true;
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, ZERO_WGT_SECURITY_TIMER, kMlmcNotInBagRestartMs, 0, 1);
    // The new timer's ID replaces that of the one just killed.
    pItem->ItemTimeoutID = SetItemActionTimer(kMlmcNotInBagRestartKind, 0, kMlmcNotInBagRestartMs);
}

// Takes the item back to "not validated" and "not in bag", so that it is judged again from the
// start. bWithLog also sets the logged measured weight to 0; the NIB command passes false because
// it resets the log itself after preparing the weight range.
void MiniLaneItemHandler::ClearItemWeightVerdict(bool bWithLog)
{
    ItemMotionStr* pItem = FirstActiveItem();
    if (pItem == nullptr)
        return;
    pItem->ValidItem = MiniLaneItemHandlerSupport::NOT_VALIDATED;
    pItem->CorrectionState = MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG;
    if (bWithLog && pItem->ItemLog != nullptr)
        pItem->ItemLog->SetMeasuredWeight(0);
}

// Makes what now lies on the scale the new zero point. With base 500 and total 620 the base
// becomes 620 and the difference 0. An ongoing bag removal and a reported extra item are dropped
// as well, since both were measured against the old base.
void MiniLaneItemHandler::TakeTotalAsBase()
{
    ItemList.BagRemovalActive = false;
    ItemList.LastExtraItemWeightReported = 0;
    ItemList.NoActiveItemWeight = ItemList.TotalWeight;
    ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
}

void MiniLaneItemHandler::SetNewBaseWeightCommand()
{
    // Done before the state is checked, so it also applies when the command ends in an error. With
    // no bag removal active, the base is left to the event's processing.
    if (ItemList.BagRemovalActive)
    {
        ItemList.BagRemovalActive = false;
        ItemList.NoActiveItemWeight = ItemList.TotalWeight;
        ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
    }
    const int eState = ItemList.State.Value();
    if (eState == MlmcState::SA_MODE || eState == MlmcState::ACTIVE_TRANS_NO_ITEM || InTenderWatch())
    {
        // Reports an extra item that was detected but held back until now. The excess is sent as
        // the measured weight: total 620 and base 500 give 120. This must come before the new base
        // weight event, after which the old base may be gone.
        if (ItemList.m_bIsExtraItemDetected)
        {
            MLMC_LOG(CAPTURE_LEVEL_DEBUG,
                     "IH:ProcessItemHandlerCommand() EXTRA_ITEM_DETECTED at end of timer, logged to PESK");
            SendSecurityMonitorMessage(EXTRA_ITEM_DETECTED, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                       ItemList.NoActiveItemWeight, true);
        }
        ItemList.m_bIsExtraItemDetected = false;
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received ( SET_NEW / UPDATE ) _BASE_WEIGHT message");
        NewBaseWeightEvent();
        return;
    }
    BaseWeightError("IH: Received WM_ACM_SECMON2IH_ ( SET_NEW / UPDATE ) _BASE_WEIGHT message in INVALID State - %s ");
}

// Accepts the present weight while an item is in work and lets that item go on. Its exception
// count and weight verdict start again, and the event is set without running item security here.
void MiniLaneItemHandler::ContinueItemCommand()
{
    const int eState = ItemList.State.Value();
    if (eState == MlmcState::ITEM_IN_PROCESS || eState == MlmcState::SA_MODE_ITEM_PROCESS ||
        eState == MlmcState::PRE_SCAN)
    {
        ItemMotionStr* pItem = FirstActiveItem();
        if (pItem != nullptr)
        {
            pItem->ItemExceptionTimerCount = 0;
            ClearItemWeightVerdict(true);
        }
        else
        {
            MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: %s with no active item", SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM);
        }
        // Done with or without an active item, so the base follows the total even when the warning
        // above was logged.
        TakeTotalAsBase();
        UpdateCurrentEvent(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, 0, 0);
    }
    else if (eState == MlmcState::ACTIVE_TRANS_NO_ITEM || InTenderWatch())
    {
        // With no item to continue, the command acts as a plain new base weight.
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received ( SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM while not processing an item ");
        NewBaseWeightEvent();
    }
    else
    {
        BaseWeightError(
            "IH: Received WM_ACM_SECMON2IH_ ( SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM message in INVALID State - %s ");
    }
}

// Like the continue command, but the item also gets a weight range from the monitor's document and
// its not-in-bag wait is cut short.
void MiniLaneItemHandler::ActivateNibItemCommand(DeviceControlPacket* pData)
{
    const int eState = ItemList.State.Value();
    if (eState == MlmcState::ACTIVE_TRANS_NO_ITEM || InTenderWatch())
    {
        MLMC_LOG(CAPTURE_LEVEL_WARNING,
                 "IH: Received ( SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM while not processing an item ");
        NewBaseWeightEvent();
        return;
    }
    if (eState != MlmcState::ITEM_IN_PROCESS && eState != MlmcState::SA_MODE_ITEM_PROCESS &&
        eState != MlmcState::PRE_SCAN)
    {
        BaseWeightError(
            "IH: Received WM_ACM_SECMON2IH_ ( SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM message in INVALID State - %s ");
        return;
    }
    // pData must not be null on this path, since it is used without a test.
    XMLDataWrapper* pDoc = pData->GetContainedDataPtr();
    ItemMotionStr* pItem = FirstActiveItem();
    // A missing or unreadable document skips only the item's part; the base weight, the event and
    // the timer restart below still happen.
    if (pDoc != nullptr && pDoc->Loaded() && pItem != nullptr)
    {
        ClearItemWeightVerdict(false);
        // Without a valid security record there is nowhere to put the range, so the document's
        // limits are not used.
        if (pItem->SecPtr != nullptr && pItem->SecPtr->Valid())
        {
            // A record without a weight list gets one: the monitor's range is its only range.
            if (pItem->SecPtr->GetWeights() == nullptr)
                pItem->SecPtr->SetWeights(new WeightsListType(true));
            WeightsListType* pWeights = pItem->SecPtr->GetWeights();
            if (pWeights != nullptr)
            {
                // Makes sure that record 0 exists before it is fetched.
                if (pWeights->GetWeightRecordLength() == 0)
                    pWeights->AddNewWeightRecord(new WeightRecordType(true));
                WeightRecordType* pRange = pWeights->GetWeightRecord(0);
                int nValue = 0;
                // Each limit is taken by itself: a document with only a maxWeight of 450 sets the
                // maximum and leaves the record's minimum as it was.
                if (MlmcReadInt(pDoc, "//ActivateNIBItem/minWeight", nValue))
                    pRange->SetWeightMin(nValue);
                if (MlmcReadInt(pDoc, "//ActivateNIBItem/maxWeight", nValue))
                    pRange->SetWeightMax(nValue);
                pRange->SetActive(true);
                if (pItem->PosPtr != nullptr && pItem->PosPtr->GetLineItemLength() >= 1)
                    pItem->PosPtr->GetLineItem(0)->SetQuantity(1);
                // Asked after the new range is in place, because the answer is worked out from the
                // item as it stands.
                pItem->NoWeight = m_MiniLaneIHSupport->IsItemWeightLess(pItem);
                MLMC_LOG(CAPTURE_LEVEL_NORMAL, "NIB_ITEM late item data: min = %d, max = %d (LIV)",
                         pRange->GetWeightMin(), pRange->GetWeightMax());
            }
        }
        if (pItem->ItemLog != nullptr)
            pItem->ItemLog->SetMeasuredWeight(0);
    }
    else if (pItem == nullptr)
    {
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: %s with no active item", SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM);
    }
    TakeTotalAsBase();
    UpdateCurrentEvent(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, 0, 0);
    MLMC_LOG(CAPTURE_LEVEL_NORMAL, "Item Security requested to ignore negative weight");
    // The restart comes last, so that the short timers cannot start before the new range, base and
    // event are set.
    if (ItemList.NumItems >= 1)
        RestartNotInBagWait();
}

// The answer depends on the lane's state: before scanning the request is only noted, in assistant
// mode it is answered at once, and around a transaction it starts or continues the clearing of the
// bagging area. In other states just a new base weight is requested.
void MiniLaneItemHandler::ScaleStatusCommand()
{
    switch (ItemList.State.Value())
    {
    case MlmcState::LANE_STARTUP:
    case MlmcState::PRE_SCAN:
        m_bReceivedClearEarly = true;
        break;
    case MlmcState::SA_MODE:
        // Assistant mode reports zero whatever the total weight is.
        SendSecurityMonitorMessage(SCALE_ZERO, 0, 0, false);
        break;
    case MlmcState::NO_ACTIVE_TRANSACTION:
    case MlmcState::ACTIVE_TRANS_NO_ITEM:
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received REQUEST_SCALE_STATUS");
        RequestItemBaseWeight();
        // The lane enters the clearing state before the event is raised, so item security handles
        // the request in that state.
        EnterLaneState(MlmcState::CLEARING_BAGGING_AREA);
        SetLaneActions(MlmcAction::NO_LANE_ACTION);
        UpdateCurrentEvent(MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST, 0, 0);
        ItemSecurity(nullptr);
        break;
    case MlmcState::CLEARING_BAGGING_AREA:
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received REQUEST_SCALE_STATUS");
        // The lane is already clearing, so neither the state nor the base weight request is
        // repeated.
        UpdateCurrentEvent(MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST, 0, 0);
        ItemSecurity(nullptr);
        break;
    default:
        RequestItemBaseWeight();
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received WM_ACM_SECMON2IH_REQUEST_SCALE_STATUS in INVALID state - %s",
                 ItemList.State.StringOf().c_str());
        break;
    }
}

// Puts a lane that lost its transaction in a restart back into one. If it is already there, only a
// log line is written; any other state is left alone without a trace.
void MiniLaneItemHandler::WarmstartRecoverCommand()
{
    const int eState = ItemList.State.Value();
    if (eState == MlmcState::NO_ACTIVE_TRANSACTION || eState == MlmcState::CLEARING_BAGGING_AREA)
    {
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Warmstart recovery -- Forcing active trans no item");
        EnterLaneState(MlmcState::ACTIVE_TRANS_NO_ITEM);
        // The transaction fields are set before the base weight event, because item security runs
        // inside that call and must find the transaction active.
        ItemList.ActiveTransaction = true;
        ItemList.ClearingExtraItemOutsideTransaction = false;
        SetLaneActions(MlmcAction::NO_LANE_ACTION);
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Automatic ( SET_NEW / UPDATE ) _BASE_WEIGHT message");
        NewBaseWeightEvent();
    }
    else if (eState == MlmcState::ACTIVE_TRANS_NO_ITEM)
    {
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: Warmstart recovery -- Already in active trans no item");
    }
}

// An attendant's override means different things by state: with no item in work it accepts the
// present weight as base, with an item in process it accepts the items, and otherwise it just
// requests a new base weight.
void MiniLaneItemHandler::SaOverrideCommand()
{
    const int eState = ItemList.State.Value();
    if (eState == MlmcState::ACTIVE_TRANS_NO_ITEM || eState == MlmcState::PRE_SCAN || InTenderWatch())
    {
        if (eState == MlmcState::PRE_SCAN)
        {
            // A scale request noted during pre-scan is dropped before the lane leaves that state.
            m_bReceivedClearEarly = false;
            ExitPrescanState();
        }
        LogItemHandlerDebugEvents("SA Security Override");
        LogSysmgmtEvent(SystemEventIdEnum::SA_SECURITY_OVERRIDE, "BaseWeight: %d, MeasuredWeight: %d",
                        ItemList.TotalWeight - ItemList.NoActiveItemWeight, ItemList.NoActiveItemWeight);
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: issuing ( SET_NEW / UPDATE ) _BASE_WEIGHT as a result of an SA scan");
        NewBaseWeightEvent();
    }
    else if (eState == MlmcState::ITEM_IN_PROCESS)
    {
        SaOverrideItems();
    }
    else
    {
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: OVerride SCAN ignored...Not sure what to override %s - %d",
                 ItemList.State.StringOf().c_str(), static_cast<int>(ItemList.TotalWeight));
        RequestItemBaseWeight();
    }
}

// The attendant accepts the item being validated; assistant mode ends with it.
void MiniLaneItemHandler::SaOverrideItems()
{
    // The state changes before the loop, so that item security already runs in assistant mode for
    // each item.
    ItemList.State = MlmcState::SA_MODE_ITEM_PROCESS;
    m_bExitSAModeAfterItemComplete = true;
    bool bPosReceived = false;
    // Limits the loop by both the count and the list. With NumItems 3 but two entries it runs
    // twice and does not read past the end.
    const int nItems = std::min<int>(ItemList.NumItems, static_cast<int>(ItemList.Item.size()));
    for (int n = 0; n < nItems; ++n)
    {
        ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(ItemList.Item[n]);
        if (pItem == nullptr)
            continue;
        LogItemHandlerDebugEvents("SA Security Override");
        if (pItem->SecPtr != nullptr)
            LogSysmgmtEvent(SystemEventIdEnum::SA_SECURITY_OVERRIDE, "ActiveItem: Id = %s",
                            pItem->SecPtr->GetItemID().c_str());
        else
            LogSysmgmtEvent(SystemEventIdEnum::SA_SECURITY_OVERRIDE, "ActiveItem: RequestID = %s",
                            pItem->RequestID.c_str());
        pItem->Override = true;
        pItem->NewAction = NO_ITEM_ACTION;
        const int nMeasured = pItem->ItemLog != nullptr ? pItem->ItemLog->GetMeasuredWeight() : 0;
        // An item without a log counts as weight 0. The field is overwritten on each pass, so it
        // holds one item's weight and not a sum.
        ItemList.ItemWeight = nMeasured;
        // One item with both its security and its POS record is enough to let the lane go on.
        if (MlmcHad(pItem, MotionEventBaseEnum::SEC_REC_RCV) && MlmcHad(pItem, MotionEventBaseEnum::POS_REC_RCV))
            bPosReceived = true;
        // The event must be set before item security runs for this item. With no measured weight,
        // the current event stays as it is.
        if (nMeasured >= 1)
            UpdateCurrentEvent(MotionEventBaseEnum::VALID_WEIGHT, ItemList.TotalWeight, 0);
        ItemSecurity(pItem);
    }
    // With the records in, the lane is told to look for its next lead item; otherwise it takes no
    // action until the POS record comes.
    if (bPosReceived)
    {
        ItemList.NewAction = MlmcAction::EVALUATE_NEW_LEAD;
        MLMC_LOG(CAPTURE_LEVEL_NORMAL, "IH: Forced SA Override - Pos Record Received - Validate Item");
    }
    else
    {
        MLMC_LOG(CAPTURE_LEVEL_NORMAL, "IH: Forced SA Override - Pos Record NOT Received - wait to Validate Item");
        SetLaneActions(MlmcAction::NO_LANE_ACTION);
    }
    // When no weight was measured, each item's own base moves to the present total, so that later
    // weight is counted from here.
    if (ItemList.ItemWeight <= 0)
    {
        for (int n = 0; n < nItems; ++n)
        {
            ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(ItemList.Item[n]);
            if (pItem != nullptr)
                pItem->ItemBaseWeight = ItemList.TotalWeight;
        }
    }
    MLMC_LOG(CAPTURE_LEVEL_WARNING, "IH: OVerride SCAN, during item processing - %d",
             static_cast<int>(ItemList.TotalWeight));
    // A total below the limit cannot serve as a base. Both weights are set to 0 and the scale is
    // zeroed again; a total equal to the limit or above it leads to the ordinary base weight
    // request.
    if (ItemList.TotalWeight < MAX_NEG_WEIGHT)
    {
        ItemList.TotalWeight = 0;
        ItemList.NoActiveItemWeight = 0;
        RezeroScale();
        MLMC_LOG(CAPTURE_LEVEL_WARNING, "SET_NEW_BASE_WEIGHT & Scale is NEGATIVE - FORCE REZERO");
    }
    else
    {
        RequestItemBaseWeight();
    }
}

// Lets items in process complete without being put in the bag. Items that already show a weight
// are passed over, and what happens next depends on whether the POS record has arrived for one of
// the others.
void MiniLaneItemHandler::SkipBaggingCommand()
{
    if (ItemList.State != MlmcState::ITEM_IN_PROCESS)
    {
        MLMC_LOG(CAPTURE_LEVEL_NORMAL, "Skip Bagging Request Ignored.  Item Weight has already been detected.");
        return;
    }
    bool bPosReceived = false;
    bool bSetToPassAround = false;
    const int nItems = std::min<int>(ItemList.NumItems, static_cast<int>(ItemList.Item.size()));
    for (int n = 0; n < nItems; ++n)
    {
        ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(ItemList.Item[n]);
        if (pItem == nullptr)
            continue;
        const int nMeasured = pItem->ItemLog != nullptr ? pItem->ItemLog->GetMeasuredWeight() : 0;
        // Readings of 0, 1 and 2 still count as not bagged; from 3 on the item is taken as weighed
        // and skipped. No item log counts as 0.
        if (nMeasured > 2)
            continue;
        // Set only once an item qualifies, so a request that changes no item leaves the flag
        // alone.
        m_SkipBaggingActive = true;
        ItemList.ItemWeight = nMeasured;
        // With a security record the choice is stored on the item's own record. Before that record
        // arrives there is nothing on the item to hold it, so the support object is told instead,
        // if there is one.
        if (pItem->SecPtr != nullptr)
        {
            pItem->SecPtr->SetPassaroundSBag(2);
            LogItemHandlerDebugEvents("Skip Bagging - PASSAROUND_OPTIONAL");
            LogSysmgmtEvent(SystemEventIdEnum::ITEM_SKIP_BAGGING, "ActiveItem: Id = %s",
                            pItem->SecPtr->GetItemID().c_str());
        }
        else
        {
            if (m_IH_Support)
                m_IH_Support->SetForcedPassaround(TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL);
            LogItemHandlerDebugEvents("Skip Bagging - TRANSPORT_METHOD_OPTIONAL");
            LogSysmgmtEvent(SystemEventIdEnum::ITEM_SKIP_BAGGING, "ActiveItem: RequestID = %s",
                            pItem->RequestID.c_str());
        }
        if (MlmcHad(pItem, MotionEventBaseEnum::SEC_REC_RCV))
        {
            if (pItem->ItemLog != nullptr)
                pItem->ItemLog->SetPassAround(true);
            pItem->ItemHandlingType = PASS_AROUND_HANDLING;
        }
        // An item known to the POS can complete as pass-around at once, and its late validation is
        // started before item security runs. One still waiting for its POS record takes no action
        // yet.
        if (MlmcHad(pItem, MotionEventBaseEnum::POS_REC_RCV))
        {
            pItem->NewAction = PASS_AROUND_COMPLETE;
            ActivateLastItemSecurity(pItem);
            bPosReceived = true;
        }
        else
        {
            pItem->NewAction = NO_ITEM_ACTION;
        }
        ItemSecurity(pItem);
        bSetToPassAround = true;
    }
    // One completed item is enough to move the lane on, and this path returns without requesting a
    // base weight.
    if (bPosReceived)
    {
        ItemList.NewAction = MlmcAction::EVALUATE_NEW_LEAD;
        MLMC_LOG(CAPTURE_LEVEL_NORMAL, "IH: Pass Around COMPLETE - Validate Item");
        return;
    }
    // Reached when no item had its POS record, and also when each was already weighed; the log
    // text tells the two apart by bSetToPassAround.
    ItemList.NewAction = MlmcAction::NO_LANE_ACTION;
    MLMC_LOG(CAPTURE_LEVEL_NORMAL,
             "Skip Bagging Requested - %s - No Lane MOTION    Item Handling is forced to Normal",
             bSetToPassAround ? "Item is set to Pass Around" : "Weight received for Item--Request Ignored");
    RequestItemBaseWeight();
}

// Starts a transaction with the shopper's own bag already on the scale. It acts only while the
// area is being cleared or the transaction has no item; elsewhere the command is dropped without a
// log line.
void MiniLaneItemHandler::EcologyBagCommand()
{
    const int eState = ItemList.State.Value();
    if (eState != MlmcState::CLEARING_BAGGING_AREA && eState != MlmcState::ACTIVE_TRANS_NO_ITEM)
        return;
    MLMC_LOG(CAPTURE_LEVEL_WARNING, "Shopper placed EcoBag in bagging area to Start eco bag processing");
    ItemList.ActiveTransaction = true;
    // Set before the message below, because the monitor's document carries the lane's current
    // state and should show pre-scan.
    ItemList.State = MlmcState::PRE_SCAN;
    SetLaneActions(MlmcAction::NO_LANE_ACTION);
    SendSecurityMonitorMessage(EXTRA_ITEM_REMOVED, ItemList.TotalWeight, ItemList.NoActiveItemWeight, true);
    LogItemHandlerDebugEvents("Special Case -SHOPPER_ADD_ECOLOGY_BAG- Extra Item Removed ");
}

// The coin recycler's replies about what it does and holds: the activity register, the
// money-in total and the acceptor's inhibit state, the coin identifiers, the payout and
// its verification, the hopper balances and manifests, and the audit counters.
//
// Every handler reads within its reply: a reply shorter than what it carries changes
// nothing. The money-in total last tendered and the hoppers' payout counters last booked
// are kept in the persisted cash data, each change in one grouped save made before what
// it books, so that a restarted lane neither tenders a total again nor takes coins
// accepted or paid meanwhile into a new baseline.
#include <algorithm>
#include <cstring>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "MoneyControlsCoinRecycler.h"
#include "StateDeviceThread.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"

// Expanded at the calling line, so __LINE__ names the place that logs; a wrapper function would
// give its own line for each message.
#define MMC_PAYOUT_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

// Handed back through sEvent by the activity, inhibit and hopper counter handlers when their reply
// counts as a status answer.
const char kPayoutStatusEvent[] = "EVT_DEVICE_STATUS";
// Both paths go through GetPersistDataPath before use. A changed text would orphan the counters
// already on file, and the next load would find none.
const char kMoneyInPath[] = "/CoinRecyclerMoneyIn";
// HopperCounterPath fills in the hopper number: hopper 3 is kept under
// "/CoinRecyclerHopperPayout/Hopper3".
const char kHopperCounterPath[] = "/CoinRecyclerHopperPayout/Hopper%d";

// R1 and R2 of the activity register.
const unsigned char kSingulatorRunning = 1;
// Same value as kHopperChange, which is no clash as long as this one is tested against r1 and the
// other against r2.
const unsigned char kConveyorRunning = 2;
const unsigned char kAccepting = 4;
const unsigned char kPayingOut = 8;
// Tested in both registers; the other bits here belong to one of them.
const unsigned char kFaultPresent = 16;
const unsigned char kDeviceInitialising = 64;
// An r2 bit, like kCarouselRunning.
const unsigned char kHopperChange = 2;
const unsigned char kCarouselRunning = 32;

// The text of the first n reply bytes, up to the first zero byte.
zelkString PayoutReplyText(const unsigned char* pBytes, int n)
{
    // Zero-filled, and the copy stops at 255 bytes, so a terminating zero remains whatever the
    // reply holds. A negative n copies nothing and gives an empty text.
    char szText[256] = {};
    std::memcpy(szText, pBytes, static_cast<size_t>(std::max(0, std::min(n, 255))));
    return zelkString(szText);
}

} // namespace

// ---- Persisted counters ----

namespace
{

// One value written in one grouped save; false (and the value as before) when it failed.
bool SaveRecyclerCounter(DataStorageContainer* pStore, const zelkString& sPath, unsigned int nValue)
{
    // Without a store nothing can fail, so the caller goes on with its counters in memory and logs
    // no error. LoadRecyclerCounter answers false in the same case.
    if (pStore == nullptr)
        return true;
    // The old text is read inside the group, so that a failed write can be put back before the
    // group closes.
    pStore->BeginGroup();
    const zelkString sOld = pStore->GetStrDataContent(sPath.c_str());
    zelkString sValue;
    sValue.Format("%u", nValue);
    const bool bWritten = pStore->SetStrDataContent(sPath.c_str(), sValue.c_str());
    if (!bWritten)
        pStore->SetStrDataContent(sPath.c_str(), sOld.c_str());
    // EndGroup stands on the left of && on purpose: it has to run after a failed write too. With
    // the operands swapped, the group would stay open.
    return pStore->EndGroup() && bWritten;
}

// nValue is set on success alone; on false the caller's value stands, so it needs a sensible start
// value.
bool LoadRecyclerCounter(DataStorageContainer* pStore, const zelkString& sPath, unsigned int& nValue)
{
    if (pStore == nullptr)
        return false;
    const zelkString sText = pStore->GetStrDataContent(sPath.c_str());
    // With digits alone and at most ten of them, std::stoull below can neither throw nor overflow.
    // An empty text, a sign or a blank counts as no value on file.
    if (sText.empty() || sText.find_first_not_of("0123456789") != std::string::npos || sText.size() > 10)
        return false;
    const unsigned long long nRead = std::stoull(sText);
    // Ten digits can still exceed 32 bits: "4294967295" is taken, "4294967296" passes the length
    // test and is refused here instead of being cut to 0.
    if (nRead > 0xFFFFFFFFull)
        return false;
    nValue = static_cast<unsigned int>(nRead);
    return true;
}

zelkString HopperCounterPath(int iHopper)
{
    zelkString sPath;
    sPath.Format(kHopperCounterPath, iHopper);
    return sPath;
}

} // namespace

// Opens a group of its own, so it is for totals that no booking carries: a refused amount and a
// cleared counter. The total of a tender is written by OwnMoneyReportBooking within the booking's
// group.
bool MoneyControlsCoinRecycler::SaveLastAcceptedAmount(unsigned int nTotal)
{
    return SaveRecyclerCounter(PersistedContainer(), GetPersistDataPath(kMoneyInPath), nTotal);
}

bool MoneyControlsCoinRecycler::LoadLastAcceptedAmount(unsigned int& nTotal)
{
    return LoadRecyclerCounter(PersistedContainer(), GetPersistDataPath(kMoneyInPath), nTotal);
}

// Used for the start-up baseline. Counters with coins to report are written by
// OwnMoneyReportBooking instead, as a save here would put them on file ahead of their detail.
bool MoneyControlsCoinRecycler::SaveHopperPayoutCounter(int iHopper, unsigned int nCounter)
{
    return SaveRecyclerCounter(PersistedContainer(), GetPersistDataPath(HopperCounterPath(iHopper)), nCounter);
}

// On false nCounter is unchanged, and the caller must take its baseline from elsewhere.
bool MoneyControlsCoinRecycler::LoadHopperPayoutCounter(int iHopper, unsigned int& nCounter)
{
    return LoadRecyclerCounter(PersistedContainer(), GetPersistDataPath(HopperCounterPath(iHopper)), nCounter);
}

// A failed dispense counts as a result as well, since it may still carry coins that left the
// hoppers. A null report or another packet type gives false through the dynamic_cast.
bool MoneyControlsCoinRecycler::IsDispenseResult(EventPacket* pReport)
{
    DeviceControlPacket* pResult = dynamic_cast<DeviceControlPacket*>(pReport);
    return pResult != nullptr &&
           (pResult->GetCommand() == "DispenseChangeComplete" || pResult->GetCommand() == "DispenseChangeFailed");
}

// Runs while the booking of a report is being saved and adds the counter that belongs to it. It
// opens no group and changes nothing in memory; the pending entries stay until
// OwnMoneyReportBooked learns how the save ended.
void MoneyControlsCoinRecycler::OwnMoneyReportBooking(EventPacket* pReport)
{
    if (IsDispenseResult(pReport))
    {
        // The counters behind the detail the result carries: on file with its booking or
        // not at all, so a kill can neither lose the detail nor book it twice.
        DataStorageContainer* pStore = PersistedContainer();
        // All hoppers with coins in the detail are written, as one dispense may draw from several.
        // A failed write is logged and the loop goes on with the next hopper.
        for (const auto& pending : m_PendingHopperCounters)
        {
            zelkString sValue;
            sValue.Format("%u", pending.second);
            if (pStore != nullptr &&
                !pStore->SetStrDataContent(GetPersistDataPath(HopperCounterPath(pending.first)).c_str(), sValue.c_str()))
                MMC_PAYOUT_LOG(1, "MMC: The payout counter %u of hopper %d could not be written with its booking",
                               pending.second, pending.first);
        }
        return;
    }
    // Tenders are matched to the queue by order alone: the front entry belongs to the oldest
    // tender not yet booked. Reports of other kinds must leave the queue as it is.
    DeviceControlPacket* pTender = dynamic_cast<DeviceControlPacket*>(pReport);
    if (pTender == nullptr || pTender->GetCommand() != "MultipleCashCollected" || m_vPendingMoneyIn.empty())
        return;
    // Inside the booking's group: saved with it or not at all.
    DataStorageContainer* pStore = PersistedContainer();
    zelkString sTotal;
    // The total of this tender, not m_iLastAcceptedAmount, which may be ahead. With totals 500 and
    // 700 waiting, booking the first writes 500, so that a restart at that point still tenders the
    // remaining 200.
    sTotal.Format("%u", m_vPendingMoneyIn.front().nTotal);
    if (pStore != nullptr && !pStore->SetStrDataContent(GetPersistDataPath(kMoneyInPath).c_str(), sTotal.c_str()))
        MMC_PAYOUT_LOG(1, "MMC: The money-in total %s could not be written with its tender", sTotal.c_str());
}

// Second half of OwnMoneyReportBooking, called with the outcome of the save. On success it just
// drops the pending entry; on failure it winds the counters in memory back, so that the device's
// next reply shows the same difference again.
void MoneyControlsCoinRecycler::OwnMoneyReportBooked(EventPacket* pReport, bool bSaved)
{
    if (IsDispenseResult(pReport))
    {
        if (!bSaved && !m_PendingHopperCounters.empty())
        {
            // Nothing of the booking is kept: the counters go back to what is on file and
            // the detail is dropped, so the next pass books those coins again, once.
            for (const auto& pending : m_PendingHopperCounters)
            {
                // A copy of the hopper's record: the changes count once SetHopperbyData has
                // written them back.
                MMCHopperData hopper = FindHopperbyNumber(pending.first);
                unsigned int nBooked = 0;
                // A booked counter above the pending one would make the subtraction below wrap, so
                // such a hopper is left as it is, as are an unknown hopper and one without a
                // counter on file.
                if (hopper.iNumber == -1 || !LoadHopperPayoutCounter(pending.first, nBooked) ||
                    nBooked > pending.second)
                    continue;
                // Reverses what ProcessHopperPayoutCounter did. With 100 on file and 107 pending,
                // the 7 coins go back into the inventory and the counter returns to 100; the next
                // reply of 107 then books 7 again.
                hopper.iInventory += static_cast<int>(pending.second - nBooked);
                hopper.nCoinsDispensed = nBooked;
                SetHopperbyData(hopper);
            }
            // Has to go together with the counters: a detail left standing would be added to when
            // the same coins are booked again.
            ClearDispenseDetail();
            MMC_PAYOUT_LOG(1, "MMC: The dispense detail was not booked; the hoppers' counters are taken again");
        }
        // Done after success and failure alike; an entry left here would be written with the next
        // dispense result.
        m_PendingHopperCounters.clear();
        return;
    }
    DeviceControlPacket* pTender = dynamic_cast<DeviceControlPacket*>(pReport);
    if (pTender == nullptr || pTender->GetCommand() != "MultipleCashCollected" || m_vPendingMoneyIn.empty())
        return;
    // Copied, because pop_front ends the life of the front entry and its step is needed below.
    const PendingMoneyIn booked = m_vPendingMoneyIn.front();
    m_vPendingMoneyIn.pop_front();
    if (bSaved)
        return;
    // The tender was not booked: its step counts as not taken, so the next money-in
    // reply tenders it again (and a restart, from the total on file, as well).
    MMC_PAYOUT_LOG(1, "MMC: The tender of %u counting units was not booked; it is tendered again", booked.nStep);
    // Example with 300 on file and totals 500 and 800 waiting, steps 200 and 300. When the first
    // fails, the last amount drops from 800 to 600, so the device's 800 differs by 200 and those
    // are tendered again.
    m_iLastAcceptedAmount -= booked.nStep;
    // The tenders behind it were counted on top of the failed step. In the example above the
    // second total falls from 800 to 600; once it is booked, the file says 600 and a restart still
    // finds the missing 200.
    for (PendingMoneyIn& pending : m_vPendingMoneyIn)
        pending.nTotal -= booked.nStep;
}

// ---- Activity register ----

void MoneyControlsCoinRecycler::ProcessActivityRegister(const Exchange& ex, zelkString& sEvent)
{
    // The checks below depend on their order, and many end the handler: hopper change, start-up, a
    // device still initialising, faults, a running payout, a pending disable, then the hopper
    // validation. A reply that passes them all reaches the end, where the error list is cleared.
    LogStatusMessage(__FILE__, __LINE__, true, true, "ACTIVITY_STATUS");
    if (ex.iReplyLength != 2)
    {
        MMC_PAYOUT_LOG(2, "MMC: Coin Acceptor Activity Status returned with wrong size data: %d", ex.iReplyLength);
        m_RespondedToStatusRequest = false;
        return;
    }
    const unsigned char r1 = ex.Reply(0);
    const unsigned char r2 = ex.Reply(1);
    MMC_PAYOUT_LOG(2, "MMC: Received Coin Acceptor status - %x, %x", r1, r2);
    // The registers are kept as char. Where char is signed, 0x90 is kept as -112 while r1 is 144,
    // so without the casts such a register would look changed on each poll.
    const bool bChanged = static_cast<char>(r1) != csRegister1 || static_cast<char>(r2) != csRegister2;
    if (bChanged)
    {
        csRegister1 = static_cast<char>(r1);
        csRegister2 = static_cast<char>(r2);
    }
    // A changed hopper makes the hopper data in memory doubtful, so the start-up is begun again
    // and the rest of this reply is dropped. During a start-up the bit is passed over, as acting
    // on it would begin the start-up anew with each reply.
    if ((r2 & kHopperChange) != 0 && !bInitilizing)
    {
        InitializeLocalData();
        MMC_PAYOUT_LOG(3, "MMC: Re-Initializing Data on a Hopper Change Status");
        SetDeviceInitialized(false);
        return;
    }
    // Accepting and paying out both count as processing. These flags outlive the reply:
    // ProcessVerifyMoneyOut, for one, looks at m_bConveyorMoving to decide when to ask for the
    // hopper counters.
    m_bProcessing = (r1 & (kAccepting | kPayingOut)) != 0;
    m_bSingulatorMoving = (r1 & kSingulatorRunning) != 0;
    m_bConveyorMoving = (r1 & kConveyorRunning) != 0;
    m_bCarouselMoving = (r2 & kCarouselRunning) != 0;
    if (m_bProcessing)
        MMC_PAYOUT_LOG(4, "MMC: Device is processing coins");
    if (m_bSingulatorMoving)
        MMC_PAYOUT_LOG(4, "MMC: Singulator is running");
    if (m_bConveyorMoving)
        MMC_PAYOUT_LOG(4, "MMC: Conveyor is running");
    if (m_bCarouselMoving)
        MMC_PAYOUT_LOG(4, "MMC: Carousel is running");
    // The motors alone, without m_bProcessing; the tests below add that where it matters.
    const bool bAnythingRuns = m_bCarouselMoving || m_bConveyorMoving || m_bSingulatorMoving;
    // The wait is for the carousel to start, so the first reply that shows it running ends it.
    if (m_bWaitCarouselMoving && m_bCarouselMoving)
        m_bWaitCarouselMoving = false;
    // With an error listed the hardware status stays as the error left it; BUSY or OK here would
    // hide it.
    if (m_vErrorList.empty() && !bInitilizing)
        UpdateHardwareStatus(bAnythingRuns || m_bProcessing ? CoinHandler_BUSY : CoinHandler_OK, false);
    // The stop of a manual load is reported once the motors rest and no coin is being accepted or
    // paid. The flag goes off with it, so the answer is sent once for each load.
    if (m_bProcessingLoadCup && !bAnythingRuns && !m_bProcessing)
    {
        SendCashDeviceHardwareMessage("CoinHandler_ManualLoadStopResponse", "");
        m_bProcessingLoadCup = false;
    }
    if (bInitilizing && (r1 & kFaultPresent) != 0)
        MMC_PAYOUT_LOG(2, "MMC: Major Fault during Init, attempting to finish init before handling error");

    // The device is still busy with its own reset, so queued requests are dropped and the register
    // is polled again after a short wait. The flag remembers that the local data must be rebuilt
    // when the bit goes off.
    if (bInitilizing && (r1 & kDeviceInitialising) != 0)
    {
        EmptyQueue();
        bReInitLocalAfterInitClears = true;
        MMC_PAYOUT_LOG(3, "MMC: Device is Initializing during reset, clearing queue and looping till clear.");
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 200);
        return;
    }
    // Reached with the initialising bit clear, as the branch above returns otherwise. Replies of
    // r1 = 64, 64, 0 thus empty the queue twice and rebuild the data once, on the third.
    if (bReInitLocalAfterInitClears && bInitilizing)
    {
        bReInitLocalAfterInitClears = false;
        InitializeLocalData();
        MMC_PAYOUT_LOG(3, "MMC: Re-Initializing Data after Device Init flag cleared");
        SetDeviceInitialized(false);
        return;
    }
    // During start-up the remaining steps do not apply: faults, payout polls and hopper validation
    // wait until ProcessVerifyMoneyOut has ended it.
    if (bInitilizing)
        return;
    // The same bit outside a start-up: the local data is kept, but the device is reported busy and
    // polled until it is ready.
    if ((r1 & kDeviceInitialising) != 0)
    {
        MMC_PAYOUT_LOG(3, "MMC: Coin Acceptor still intializing");
        EmptyQueue();
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 200);
        LogStatusMessage(__FILE__, __LINE__, true, true, "CHANGER_INTIALIZING");
        AddDeviceErrorDetail("CH_BUSY");
        return;
    }

    // A payout whose coins are not yet reported. The hopper counters are asked for when the
    // conveyor has stopped; until then the register is polled again. There is no return here, so
    // faults and a running payout are still handled below.
    if (IsDispenseDetailPending())
    {
        if (m_bConveyorMoving)
        {
            SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 500);
            MMC_PAYOUT_LOG(4, "Still waiting for the carousel to stop before marking the dispense complete...");
        }
        else
        {
            MMC_PAYOUT_LOG(3, "Conveyor stopped -- detail received should follow shortly...");
            // The timer stands for the same request made later, so it is stopped before the
            // counters are asked for now.
            KillRecyclerTimer(CashMachineTimers::CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER);
            RequestHopperAuditCount();
        }
    }

    // An error noted by an earlier payout counts as a fault even when neither register shows one.
    const zelkString sLastDispenseError = GetLastDispenseError();
    if ((r1 & kFaultPresent) != 0 || (r2 & kFaultPresent) != 0 || !sLastDispenseError.empty())
    {
        MMC_PAYOUT_LOG(2, "MMC: Coin Acceptor status resulted in a fault, requesting Error Processing");
        if (!sLastDispenseError.empty())
            AddDeviceErrorDetail("DISPENSE_FAILED", sLastDispenseError.c_str());
        AddQueueCommand(122, nullptr, 0, true, 0, false);
        // The event goes out on a change or when a status was asked for from outside, so a lasting
        // fault does not raise it with each poll.
        if (bChanged || m_bReturnExternalStatusRequest)
        {
            AddDeviceErrorDetail("CH_BUSY");
            sEvent = kPayoutStatusEvent;
            m_RespondedToStatusRequest = true;
        }
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 5000);
        LogStatusMessage(__FILE__, __LINE__, true, true, "FAULT_DETECTED");
        // An enable waiting for the coin inventory is given up. Otherwise ProcessAuditCounter
        // would switch the acceptor on again in the middle of the fault.
        m_bReEnablePendingInventory = false;
        if (m_bExternalAccepting)
        {
            KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
            MMC_PAYOUT_LOG(4, "MMC: killing Timer CMC_MMC_REQ_MONEY_IN_TIMER");
            m_bExternalAccepting = false;
        }
        // A fault ends the payout poll even if r1 still shows paying out, so that the payout is
        // followed up instead of being polled for as long as the fault lasts.
        if (m_bDispensing)
            FinishPayoutPoll(false);
        return;
    }

    // While a payout runs, the paying-out bit alone decides. r1 = 10 (conveyor 2 and paying out 8)
    // goes on polling; r1 = 2 ends the payout although the conveyor still moves.
    if (m_bDispensing)
    {
        FinishPayoutPoll((r1 & kPayingOut) != 0);
        return;
    }

    // The purge itself is ended elsewhere, by the last hopper counter or the verification reply;
    // this just keeps the polls close together while the carousel turns. The handler goes on
    // afterwards.
    if (m_bWaitForPurgeComplete)
    {
        if (m_bCarouselMoving)
        {
            SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 500);
            MMC_PAYOUT_LOG(4, "Still waiting for the carousel to stop before marking the dispense complete...");
        }
        else
            MMC_PAYOUT_LOG(3, "Carousel stopped -- Coin Inventory should follow shortly...");
    }
    // A disable takes effect when no coin is under way. One last money-in request is queued first:
    // with m_bExternalAccepting off, ProcessMoneyIn still tenders what that reply adds but does
    // not start its timer again.
    if (m_bDisableAcceptingPending && !m_bProcessing)
    {
        MMC_PAYOUT_LOG(3, "MMC: Processing Last Request Money check, and requesting Coin Info");
        AddQueueCommand(128, nullptr, 0, false, 0, true);
        RequestCoinInByType();
        m_bExternalAccepting = false;
        m_bDisableAcceptingPending = false;
        // ProcessInhibitStatus leaves this state on while a disable is pending, so it is switched
        // off here, where the disable completes.
        if (!m_bAcceptorDeviceEnabled && GetAcceptorDeviceEnabled())
        {
            SetAcceptorDeviceEnabled(false);
            MMC_PAYOUT_LOG(3, "MMC: Disable process complete.  Setting AcceptorDeviceEnabled = false");
        }
        KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 5000);
        return;
    }
    if ((r1 & kAccepting) == 0 && m_bExternalAccepting)
        MMC_PAYOUT_LOG(2, "MMC: Device in Accepting Mode, however the device has stopped accepting. Restarting");
    // The slow idle poll. While coins are accepted the timer is left as it stands, and the
    // money-in timer does the frequent polling.
    if (!m_bDispensing && !m_bExternalAccepting)
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 5000);

    // Two passes, so that an invalid hopper is reported ahead of a missing one. The denomination
    // filled in by the failing pass goes into the error detail.
    int iDenomination = 0;
    const char* szHopperError = nullptr;
    if (!ValidateHoppers(&iDenomination, true))
        szHopperError = "CH_INVALID_HOPPER";
    else if (!ValidateHoppers(&iDenomination, false))
        szHopperError = "CH_MISSING_HOPPER";
    if (szHopperError != nullptr)
    {
        zelkString sValue;
        sValue.Format("%d", iDenomination);
        AddDeviceErrorDetail(szHopperError, sValue.c_str());
        UpdateHardwareStatus(CoinHandler_HARDWARE_ERROR, false);
        sEvent = kPayoutStatusEvent;
        m_RespondedToStatusRequest = true;
        // Returns ahead of the end of the handler, so the error list survives and a request for
        // the status from outside stays open.
        return;
    }
    if (m_bRequestVersionOnErrorClear)
        RequestVersionInfo();
    if ((r1 & kAccepting) == 0)
        MMC_PAYOUT_LOG(4, "MMC: Request activity register reports no accepting");
    if (bChanged || m_bReturnExternalStatusRequest)
    {
        sEvent = kPayoutStatusEvent;
        m_RespondedToStatusRequest = true;
        // An idle dispenser alone moves on; any other state belongs to a payout and must not be
        // overwritten by a status reply.
        if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE)
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV);
        MMC_PAYOUT_LOG(4, "MMC: Returning Response to MMC:RequestStatus() RESS: %s : Cleared After Debug",
                       m_bReturnExternalStatusRequest ? "true" : "false");
        m_bReturnExternalStatusRequest = false;
    }
    if ((r1 & (kAccepting | kPayingOut)) != 0)
        MMC_PAYOUT_LOG(2, "MMC: Coin Acceptor BUSY");
    KillRecyclerTimer(CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT);
    MMC_PAYOUT_LOG(3, "MMC: CM-1: CR status is %x, %x", r1, r2);
    // No fault, no running payout and valid hoppers: older errors no longer hold. The OK or BUSY
    // that line-up withheld near the top of this handler is set by the next reply, which finds the
    // list empty.
    m_vErrorList.clear();
}

// Reached from ProcessActivityRegister while m_bDispensing is set. Either it sets the next poll or
// it closes the payout; both ways it marks the dispense detail as pending, which later makes the
// activity reply ask for the hopper counters.
void MoneyControlsCoinRecycler::FinishPayoutPoll(bool bStillDispensing)
{
    // Taken once, before the flag changes. A detail already pending needs no second mark, and a
    // run for the totals pays nobody, so it must not lead to a dispense report.
    const bool bMarkPending = !IsDispenseDetailPending() && !m_bRequestTotals;
    if (bStillDispensing)
    {
        MMC_PAYOUT_LOG(4, "MMC: Request activity register reports still dispensing");
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 500);
        LogStatusMessage(__FILE__, __LINE__, false, true, "DISPENSING_COINS");
        if (bMarkPending)
        {
            SetDispenseDetailPending(true);
            MMC_PAYOUT_LOG(2, "MMC: SetDispenseDetailPending(true)");
        }
        return;
    }
    MMC_PAYOUT_LOG(4, "MMC: Request activity register reports done dispensing");
    // Off before the follow-up command is queued: the next activity reply then no longer comes
    // here, and the command is queued once for the payout.
    m_bDispensing = false;
    LogStatusMessage(__FILE__, __LINE__, false, true, "DISPENSING_DONE");
    m_bInventoryChanged = false;
    if (bMarkPending)
    {
        SetDispenseDetailPending(true);
        MMC_PAYOUT_LOG(2, "MMC: SetDispenseDetailPending(true)");
    }
    AddQueueCommand(124, nullptr, 0, false, 0, false);
}

// ---- Acceptance ----

void MoneyControlsCoinRecycler::ProcessMoneyIn(const Exchange& ex)
{
    LogStatusMessage(__FILE__, __LINE__, true, false, "COIN_MONEY_IN_CHECK");
    // The total takes four bytes; a shorter reply would mix old buffer content into it.
    if (ex.iReplyLength < 4)
    {
        MMC_PAYOUT_LOG(2, "MMC: Money In responded with %d data bytes, 4 needed", ex.iReplyLength);
        return;
    }
    // Reply data starts at offset 4 of chResponseData, here and in the other handlers. The value
    // is a running total of the device in counting units, not the amount of one coin.
    m_nCashAmount = Convert4byteLSBToMSBChartoUnsignedInt(ex.chResponseData + 4);
    // No new coin. The timer is set again just while accepting, so polling ends by itself after a
    // disable.
    if (m_nCashAmount == m_iLastAcceptedAmount)
    {
        if (m_bExternalAccepting)
            SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, 200);
        return;
    }
    // Money is the difference of two totals times the report factor: from 500 to 525 with a factor
    // of 5 the step is 25 and the amount 125.
    const unsigned int nStep = m_nCashAmount - m_iLastAcceptedAmount;
    const unsigned int nAmount = nStep * static_cast<unsigned int>(m_iCoinReportFactor);
    MMC_PAYOUT_LOG(3, "MMC: Accepted Coin at CashAmount: %d, Factor: %d", static_cast<int>(nStep), m_iCoinReportFactor);
    // A total below the last one wraps to a huge step and lands here as well.
    const unsigned long long nLimit = 3ull * static_cast<unsigned long long>(std::max(0L, m_MaxCoinDispense));
    // Multiplied in 64 bits, as the 32-bit nAmount could wrap to a small, plausible sum. With
    // m_MaxCoinDispense at 1000 the limit is 3000; a total falling from 500 to 400 gives a step of
    // 4294967196 and is refused. With a maximum of 0 or less, each step is refused.
    if (static_cast<unsigned long long>(nStep) * static_cast<unsigned int>(m_iCoinReportFactor) >= nLimit)
    {
        MMC_PAYOUT_LOG(2, "MMC: Invalid Coin amount accepted LastAcceptedAmount: %d CashAmount %d ConvertedAmount %d",
                       static_cast<int>(m_iLastAcceptedAmount), static_cast<int>(m_nCashAmount),
                       static_cast<int>(nAmount));
        zelkString sAmount;
        sAmount.Format("%u", nAmount);
        AddDeviceErrorDetail("CH_INVALID_COIN_ACCEPTED", sAmount.c_str());
        // The refused total still becomes the new baseline, or the next poll would report the same
        // coins again. No tender follows that could carry it, so it is saved on its own.
        if (!SaveLastAcceptedAmount(m_nCashAmount))
            MMC_PAYOUT_LOG(1, "MMC: The money-in total %u could not be saved", m_nCashAmount);
        m_iLastAcceptedAmount = m_nCashAmount;
        // The client and the engine may both be absent; the state in the log is then empty, and
        // the refused coin is logged all the same.
        StateProcessingEngine* pEngine =
            StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
        const zelkString sState = pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
        LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - Coin Received of unknown VALUE: %s", sState.c_str(),
                           sAmount.c_str());
        AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT, sState.c_str(), "UNKNOWN",
                             CashDeviceClass().c_str(), nullptr, nullptr);
        if (m_Parent != nullptr)
            m_Parent->SetForceCashMaint(true);
        return;
    }
    // The total goes on file with the tender's booking (OwnMoneyReportBooking), so that a
    // restart neither tenders it again nor takes it into a new baseline unbooked.
    m_bInventoryChanged = true;
    m_iLastAcceptedAmount = m_nCashAmount;
    // Queued before the tender is raised, because the booking looks for its total at the front of
    // the queue. With an empty queue OwnMoneyReportBooking writes nothing and the old total would
    // stay on file.
    m_vPendingMoneyIn.push_back(PendingMoneyIn{m_nCashAmount, nStep});
    MultipleTenderWithAmount(static_cast<long>(nAmount));
    LogStatusMessage(__FILE__, __LINE__, true, false, "COIN_MONEY_IN_CHANGED");
    // A coin that arrives after the disable is tendered as well; it just does not start the
    // polling again.
    if (m_bExternalAccepting)
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, 200);
    else
        MMC_PAYOUT_LOG(4, "MMC: Received a Coin in after we have disabled the Coin Handler");
}

// The device now counts from 0, so the file, the waiting tenders and both totals in memory have to
// follow together.
void MoneyControlsCoinRecycler::ProcessClearMoneyCounter()
{
    MMC_PAYOUT_LOG(3, "MMC: Received Clear Money Counter Simple Status Ack");
    if (!SaveLastAcceptedAmount(0))
        MMC_PAYOUT_LOG(1, "MMC: The cleared money-in total could not be saved");
    // Tenders still to be booked bring the books to the cleared count.
    for (PendingMoneyIn& pending : m_vPendingMoneyIn)
        pending.nTotal = 0;
    // With 700 left here, the next total of 25 would wrap in ProcessMoneyIn and be refused as an
    // invalid amount.
    m_iLastAcceptedAmount = 0;
    m_nCashAmount = 0;
    LogStatusMessage(__FILE__, __LINE__, true, false, "COIN_CLEAR_MONEY_COUNTER");
}

// Two flags describe the acceptor: m_bAcceptorDeviceEnabled follows the device's mask at once,
// while the state set through SetAcceptorDeviceEnabled stays on until a pending disable has
// completed.
void MoneyControlsCoinRecycler::ProcessInhibitStatus(const Exchange& ex, zelkString& sEvent)
{
    if (ex.iReplyLength != 2)
    {
        MMC_PAYOUT_LOG(2, "MMC: Warning, Inhibit Response with no sending data, unable to determine Dispenser State");
        return;
    }
    const unsigned char m1 = ex.Reply(0);
    const unsigned char m2 = ex.Reply(1);
    MMC_PAYOUT_LOG(3, "MMC: Received Modify Inhibit Status Ack - %x, %x", m1, m2);
    // Cast for the same reason as the activity registers: the stored masks are char.
    const bool bChanged = static_cast<char>(m1) != csCoinMask1 || static_cast<char>(m2) != csCoinMask2;
    if (bChanged)
    {
        csCoinMask1 = static_cast<char>(m1);
        csCoinMask2 = static_cast<char>(m2);
    }
    // One bit in either mask byte is enough to count as enabled; disabled means both are zero.
    if (m1 != 0 || m2 != 0)
    {
        SetAcceptorDeviceEnabled(true);
        m_bAcceptorDeviceEnabled = true;
        MMC_PAYOUT_LOG(3, "MMC: Coin Acceptor enabled");
        LogStatusMessage(__FILE__, __LINE__, true, false, "COIN_INHIBIT_ENABLED");
    }
    else
    {
        // With a disable pending, coins may still be on their way. ProcessActivityRegister reports
        // the acceptor off once the device has stopped processing.
        if (m_bDisableAcceptingPending)
            MMC_PAYOUT_LOG(3, "MMC: Coin Acceptor device disabled, but still waiting on completion");
        else
        {
            SetAcceptorDeviceEnabled(false);
            MMC_PAYOUT_LOG(3, "MMC: Coin Acceptor disabled");
        }
        m_bAcceptorDeviceEnabled = false;
        LogStatusMessage(__FILE__, __LINE__, true, false, "COIN_INHIBIT_DISABLED");
    }
    // The lane still means to accept but the device has stopped, so the activity register is asked
    // soon. The queue is emptied only when no disable is pending; a pending one keeps its queued
    // requests.
    if (m_bExternalAccepting && !m_bAcceptorDeviceEnabled)
    {
        if (m_bDisableAcceptingPending)
            MMC_PAYOUT_LOG(3, "MMC: Device waiting to disable...the device has stopped accepting. Sending a Status "
                              "request in order to continue");
        else
        {
            MMC_PAYOUT_LOG(3, "MMC: Device in Accepting Mode, however the device has stopped accepting. Sending a "
                              "Status request, that will rety accept");
            EmptyQueue();
        }
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 200);
    }
    if (bChanged)
    {
        sEvent = kPayoutStatusEvent;
        m_RespondedToStatusRequest = true;
    }
}

// Builds the coin list one position at a time. Position 1 clears it, so the positions have to be
// asked for from 1 upwards; a later reply for 1 starts the list again.
void MoneyControlsCoinRecycler::ProcessCoinID(const Exchange& ex)
{
    // The reply does not name its position, so it is taken from the request. A request without
    // data gives position 0.
    const int iPosition = ex.iRequestLength >= 1 ? ex.Request(0) : 0;
    if (iPosition == 1)
        m_vCoinID.clear();
    MMCCoinData coin = InitializeBlankCoinData();
    coin.iNumber = iPosition;
    // An identifier has at most six characters; a shorter reply gives a shorter text.
    coin.sCoinInfo = PayoutReplyText(ex.chResponseData + 4, std::min(ex.iReplyLength, 6));
    coin.iDenomination = ValueFromIdentifier(coin.sCoinInfo);
    MMC_PAYOUT_LOG(3, "MMC: Received Coin Position Data - Pos %d Data %s ", iPosition, coin.sCoinInfo.c_str());
    LogStatusMessage(__FILE__, __LINE__, true, false, "ACCEPTOR_COIN_INFO");
    auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    // An identifier must start with two capitals to enter the list: "US025A" is kept, "025USA" and
    // an empty text are not. The size is tested first, as the two characters are read after it.
    if (coin.sCoinInfo.size() >= 2 && isCapital(coin.sCoinInfo[0]) && isCapital(coin.sCoinInfo[1]))
        m_vCoinID.push_back(coin);
}

// ---- Payout ----

void MoneyControlsCoinRecycler::ProcessPayMoneyOutAck()
{
    // The acknowledgement says that the payout has begun, not that it is paid. From here the
    // activity replies go to FinishPayoutPoll until the paying-out bit is gone.
    m_bDispensing = true;
    SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 500);
    LogStatusMessage(__FILE__, __LINE__, false, true, "PAY_MONEY_OUT");
    MMC_PAYOUT_LOG(3, "MMC: Pay Money Out Response with Simple Ack");
}

// Serves two cases. During a start-up the reply ends it and sets the event count to compare with;
// afterwards it is the result of a payout, judged by whether the device's event count moved on by
// one.
void MoneyControlsCoinRecycler::ProcessVerifyMoneyOut(const Exchange& ex, zelkString& sEvent)
{
    // One byte for the event count, then four each for the amount paid and the amount unpaid.
    if (ex.iReplyLength != 9)
    {
        MMC_PAYOUT_LOG(2, "MMC: Verify Money Out responded with incorrect Respose Data size should be 9 is %d",
                       ex.iReplyLength);
        return;
    }
    const int iEvent = ex.Reply(0);
    const unsigned int nPaid = Convert4byteLSBToMSBChartoUnsignedInt(ex.chResponseData + 5);
    const unsigned int nUnpaid = Convert4byteLSBToMSBChartoUnsignedInt(ex.chResponseData + 9);
    MMC_PAYOUT_LOG(3, "MMC: Verify Money Out Event info:  Returned Event Count %d, Last Event Count %d", iEvent,
                   siLastEventCount);
    if (bInitilizing)
    {
        MMC_PAYOUT_LOG(3, "MMC: Starting up and siLastEventCount = 0 or the device has had a power event");
        // A payout sent before the port was lost and never verified: this reply is its result.
        const bool bCutPayout = siLastEventCount >= 0 && m_PendingDispenseAmount <= 0 &&
                                GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT;
        // Kept before the next line overwrites it; TakeUpCutPayout needs the old count to tell
        // whether the cut payout ran.
        const int iLastBeforeStartUp = siLastEventCount;
        siLastEventCount = iEvent;
        sEvent = "CAD_COIN_DISPENSER_MODEL_IDENTIFIED";
        MMC_PAYOUT_LOG(2, "MMC: Return CAD_COIN_DISPENSER_MODEL_IDENTIFIED");
        // CH_BUSY comes from the activity replies while the device was initialising or at fault.
        // Now that it answers, the whole list goes, not just that entry.
        const bool bBusy = std::any_of(m_vErrorList.begin(), m_vErrorList.end(),
                                       [](const MMCErrorData& error) { return error.sErrorDescriptor == "CH_BUSY"; });
        if (bBusy)
        {
            MMC_PAYOUT_LOG(3, "MMC: Fault found in Perform Error Check, purging all previous errors.");
            m_vErrorList.clear();
            RemoveDeviceErrorStatus("CH_BUSY");
            VersionInfoCollectionComplete();
        }
        SetDeviceInitialized(true);
        // From here on ProcessHopperPayoutCounter books differences instead of setting baselines.
        bInitilizing = false;
        // The device answers again: the offline report of a lost port no longer holds (left
        // listed, it marks every later reply an error and hides the dispense detail).
        RemoveDeviceErrorStatus("OFFLINE");
        UpdateHoppersData();
        AddQueueCommand(230, nullptr, 0, false, 0, false);
        AddQueueCommand(123, nullptr, 0, false, 0, false);
        if (bCutPayout)
            TakeUpCutPayout(iLastBeforeStartUp, iEvent, nPaid, nUnpaid);
        // A dispense asked for during the start-up is sent now, but not between queued or
        // unanswered messages; in that case the timer brings it back a little later.
        if (m_PendingDispenseAmount > 0)
        {
            if (m_bWaitResponseLastMessage || !m_vCommandList.empty())
            {
                SetRecyclerTimer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER, 250);
                MMC_PAYOUT_LOG(4, "CMC_MMC_PENDING_DISPENSE_TIMER waiting for Idle so dispense can continue.");
            }
            else
                Dispense(static_cast<int>(m_PendingDispenseAmount));
        }
        if (m_bReportTotalsRequired)
        {
            MMC_PAYOUT_LOG(3, "MMC: Re-Requesting Totals on Init, because the device needs it.");
            RequestDeviceManagedTotals();
        }
        return;
    }
    // A purge leaves the event count as it was, so the test for a step of one below would call it
    // a failed payout. The count is taken over without comparison.
    if (m_bRequestTotals)
    {
        MMC_PAYOUT_LOG(3, "MMC: Requesting Totals - Purge response, ignoring because the device does not bump the "
                          "EventCount");
        siLastEventCount = iEvent;
        m_bWaitForPurgeComplete = false;
        return;
    }
    // With a last count of 7, an event of 8 is the expected result, 0 means the device lost power
    // in between and is not a failure, and 7 or 9 is one. After 255 the count goes on with 1, so 0
    // and 1 are accepted there and 2 or more fails.
    const int iLast = siLastEventCount;
    bool bFailed = false;
    bool bReportPaid = true;
    if (iLast == 255)
    {
        if (iEvent > 1)
        {
            bFailed = true;
            bReportPaid = false;
        }
        else
            MMC_PAYOUT_LOG(3, "MMC: Switching from last accepted event of 255 to 1");
    }
    else if (iEvent == 0)
        MMC_PAYOUT_LOG(3, "MMC: Powerevent has occured since last Dispense, event counter back to 0");
    else if (iEvent != iLast + 1)
        bFailed = true;
    if (bFailed)
    {
        SetLastDispenseError("DISPENSE_FAILED");
        const zelkString sLastError = GetLastDispenseError();
        AddDeviceErrorDetail("DISPENSE_FAILED", sLastError.c_str());
        m_DispensedValue = m_lPaidBeforeAttempt;
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    }
    sEvent = "EVT_DISPENSE_RESPONSE";
    LogStatusMessage(__FILE__, __LINE__, false, true, "VERIFY_MONEY_OUT");
    // While the conveyor moves, the counters wait: the poll asks for them as soon as it stops, and
    // the longer timer stands behind that poll. With the conveyor at rest they are asked for at
    // once.
    if (m_bConveyorMoving)
    {
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 500);
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER, 1000);
    }
    else
        RequestHopperAuditCount();
    // A payout may take several attempts, so the amount of this one is added to what the earlier
    // ones paid. With 300 paid before, 40 units and a factor of 5, the value is 500.
    if (bReportPaid)
        m_DispensedValue = m_lPaidBeforeAttempt + static_cast<long>(nPaid) * m_iCoinReportFactor;
    MMC_PAYOUT_LOG(3, "MMC: CMC_DISPENSE_COMPLETE with a value of %d", static_cast<int>(m_DispensedValue));
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
    // The basis for judging the next payout; without it the next correct count would look like a
    // jump of two.
    siLastEventCount = iEvent;
}

// Called at the end of a start-up to settle a payout whose result was lost with the port. It works
// out what was paid and whether more may be asked for, but leaves the dispenser's state to
// ProcessHopperPayoutCounter.
void MoneyControlsCoinRecycler::TakeUpCutPayout(int iLast, int iEvent, unsigned int nPaid, unsigned int nUnpaid)
{
    // The payout ran if the count moved on by exactly one: 7 to 8, or 255 to 1. Otherwise nPaid
    // belongs to an earlier payout and must not be added.
    const bool bRan = iEvent == (iLast == 255 ? 1 : iLast + 1);
    m_DispensedValue = m_lPaidBeforeAttempt + (bRan ? static_cast<long>(nPaid) * m_iCoinReportFactor : 0);
    // Taken up: a second loss of the port before the result is set finds the counter
    // unchanged and must keep what this payout paid.
    m_lPaidBeforeAttempt = m_DispensedValue;
    // Paid what the device says (or, its counter unchanged, nothing): the rest may be asked
    // for again. A counter that moved otherwise leaves what was paid unknown.
    m_bRetryAllowed = !(bRan && nUnpaid == 0) && (bRan || iEvent == iLast);
    // Complete needs both: the payout ran and nothing is left unpaid. The last hopper counter
    // turns this into COMPLETE or ERROR.
    m_bCutPayoutComplete = bRan && nUnpaid == 0;
    m_bCutPayoutPending = true;
    MMC_PAYOUT_LOG(2, "MMC: A payout cut off by the port: event %d after %d, %u paid, %u unpaid, retry %s", iEvent,
                   iLast, nPaid, nUnpaid, m_bRetryAllowed ? "allowed" : "not allowed");
    // The hopper counters book the coins that left (the activity reply asks for them); the
    // result is the dispenser's once they are in, as status replies meanwhile would clear an
    // error state.
    SetDispenseDetailPending(true);
}

// ---- Audit counters ----

void MoneyControlsCoinRecycler::ProcessAuditCounter(const Exchange& ex, zelkString& sEvent)
{
    LogStatusMessage(__FILE__, __LINE__, false, true, "AUDIT_HOPPER_COUNTER");
    // While a log file is generated, the audit replies belong to the dump. Booking them as well
    // would change inventories because of a mere printout.
    if (m_bGeneratingLogFile)
    {
        ProcessDumpAuditCounter(ex);
        return;
    }
    if (ex.iReplyLength != 4 || ex.iRequestLength < 2)
        return;
    // The reply carries a bare value; which audit and which counter it answers is known from the
    // request alone.
    const int iAudit = ex.Request(0);
    const int iCounter = ex.Request(1);
    const unsigned int nValue = Convert4byteLSBToMSBChartoUnsignedInt(ex.chResponseData + 4);
    switch (iAudit)
    {
    case 80:
        ProcessHopperPayoutCounter(iCounter, nValue, sEvent);
        break;
    // The coin is a copy, so the new count is written back through SetCoinIDbyData. An unknown
    // number is logged and nothing is changed.
    case 93:
    {
        MMCCoinData coin = FindCoinIDbyNumber(iCounter);
        if (coin.iNumber == -1)
        {
            MMC_PAYOUT_LOG(2, "MMC: Processing Audit Cashbox Session unknown index at %d", iCounter);
            break;
        }
        coin.iCashboxInventory = static_cast<int>(nValue);
        SetCoinIDbyData(coin);
        break;
    }
    case 92:
        MMC_PAYOUT_LOG(4, "MMC: Audit Cashbox Life Called, not currently processed");
        break;
    // Coins accepted by type, asked for one coin number after another.
    case 70:
    {
        MMCCoinData coin = FindCoinIDbyNumber(iCounter);
        if (coin.iNumber == -1)
            MMC_PAYOUT_LOG(2, "MMC: Processing Audit Cashbox Session unknown index at %d", iCounter);
        else
        {
            coin.iLastNumberAccepted = static_cast<int>(nValue);
            SetCoinIDbyData(coin);
        }
        // Tested outside the branch above, so the pass also ends when the last coin itself is
        // unknown. The detail is sent first, and an acceptor that waited for it is enabled after
        // that.
        if (iCounter == MaxCoinIDNumber())
        {
            MMC_PAYOUT_LOG(4, "MMC: Done checking inventory received");
            SendCoinInDetail();
            if (m_bReEnablePendingInventory)
            {
                m_bReEnablePendingInventory = false;
                EnableAcceptor();
            }
        }
        break;
    }
    default:
        break;
    }
}

// One reply of a pass over the hoppers. During start-up it sets the hopper's baseline; later it
// books the coins paid since. The reply of the highest hopper closes the pass and sends the
// dispense report, so that hopper has to be asked last.
void MoneyControlsCoinRecycler::ProcessHopperPayoutCounter(int iHopper, unsigned int nCounter, zelkString& sEvent)
{
    MMCHopperData hopper = FindHopperbyNumber(iHopper);
    if (hopper.iNumber == -1)
        return;
    if (bInitilizing)
    {
        // The counter booked before a restart: coins paid since then are booked by the
        // next pass, not taken into the baseline.
        // A start-up again in the same run keeps the counter whose detail awaits its booking.
        unsigned int nBooked = 0;
        // The pending counter goes ahead of the one on file, which is still behind: its coins are
        // already in the detail and would be booked twice.
        const auto pending = m_PendingHopperCounters.find(iHopper);
        // A baseline above the device's counter is not used. With 100 on file and 107 from the
        // device the baseline is 100, and the next pass books 7 coins; with 3 from the device, its
        // counter went back and the baseline is 3.
        if (pending != m_PendingHopperCounters.end() && pending->second <= nCounter)
            hopper.nCoinsDispensed = pending->second;
        else
            hopper.nCoinsDispensed =
                LoadHopperPayoutCounter(iHopper, nBooked) && nBooked <= nCounter ? nBooked : nCounter;
        SetHopperbyData(hopper);
        // Saved only when the baseline is the device's own counter. A lower baseline stands for
        // coins not yet booked, and writing nCounter now would lose them at the next restart.
        if (hopper.nCoinsDispensed == nCounter && !SaveHopperPayoutCounter(iHopper, nCounter))
            MMC_PAYOUT_LOG(1, "MMC: The payout counter of hopper %d could not be saved", iHopper);
    }
    else if (m_bWaitForPurgeComplete)
        MMC_PAYOUT_LOG(4, "MMC: Dispense Info Received while waiting for PurgeTrack to Complete.");
    else if (nCounter == hopper.nCoinsDispensed)
        MMC_PAYOUT_LOG(4, "MMC: HopperName: %s did not change value", hopper.sHopperDenomination.c_str());
    else
    {
        // The counter goes on file with the booking of the detail (OwnMoneyReportBooking).
        m_PendingHopperCounters[iHopper] = nCounter;
        // Counters are running totals: from 100 to 107 means 7 coins, and an inventory of 40
        // becomes 33 below. OwnMoneyReportBooked undoes exactly this if the booking fails.
        const unsigned int nCoins = nCounter - hopper.nCoinsDispensed;
        // The value of one coin: the hopper's denomination is in counting units, so 5 units with a
        // factor of 5 make 25.
        const long lValue = static_cast<long>(m_iCoinReportFactor) * hopper.iDenomination;
        AddDispenseDetail(lValue, static_cast<long>(nCoins), 0, false);
        MMC_PAYOUT_LOG(3, "MMC: Added DispenseDetail HopperName: %s Amount: %d", hopper.sHopperDenomination.c_str(),
                       static_cast<int>(nCoins));
        LogStatusMessage(__FILE__, __LINE__, false, true, "Dispense-Count:%d,Dispense-Denom:%d,Dispense-Hopper:%d",
                         static_cast<int>(nCoins), static_cast<int>(lValue), iHopper);
        hopper.iInventory -= static_cast<int>(nCoins);
        // Moved on in memory at once, so a second reply with the same counter books nothing, even
        // while the booking is still to come.
        hopper.nCoinsDispensed = nCounter;
        SetHopperbyData(hopper);
    }
    if (iHopper != MaxHopperNumber())
    {
        sEvent = kPayoutStatusEvent;
        return;
    }
    // A start-up pass has set baselines and has nothing to report. A pending detail stays pending
    // for the next pass.
    if (bInitilizing)
        return;
    m_bWaitForPurgeComplete = false;
    if (IsDispenseDetailPending())
    {
        // The state held back by TakeUpCutPayout is set before the report goes out, now that the
        // coins of all hoppers are in the detail.
        if (m_bCutPayoutPending)
        {
            m_bCutPayoutPending = false;
            SetDispenserState(m_bCutPayoutComplete ? CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE
                                                   : CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        }
        // Sent while the detail is still marked as pending; the mark goes off afterwards, so later
        // passes send no second report for this payout.
        if (m_Parent != nullptr)
            m_Parent->SendDispenseComplete(-1, -1, GetDispensedDetail(), "", GetRejectDetail(), "", "",
                                           "InterimCoinDispenseComplete");
        SetDispenseDetailPending(false);
        MMC_PAYOUT_LOG(2, "MMC: SetDispenseDetailPending(false)");
        sEvent = "EVT_DISPENSE_DETAIL_RECEIVED";
        MMC_PAYOUT_LOG(3, "MMC: RequestHopperAuditCount is complete, dispense Detail reported");
    }
    else
        MMC_PAYOUT_LOG(3, "MMC: RequestHopperAuditCount is complete, device status reported...");
    if (!m_bCashCountingEnabled)
    {
        UpdateMaxHopperInventory();
        MMC_PAYOUT_LOG(2, "MMC: Attempted to refill Hopper values");
    }
}

// An acknowledgement without effect on the counters in memory: the index and counter are logged
// from the request.
void MoneyControlsCoinRecycler::ProcessClearAuditCounter(const Exchange& ex)
{
    LogStatusMessage(__FILE__, __LINE__, false, true, "CLEAR_AUDIT_COUNTER");
    MMC_PAYOUT_LOG(4, "MMC: Received Clear Audit Counter ACK for Index:%d, Counter:%d", ex.Request(0), ex.Request(1));
}

// ---- Hoppers ----

void MoneyControlsCoinRecycler::ProcessHopperBalance(const Exchange& ex)
{
    LogStatusMessage(__FILE__, __LINE__, false, true, "REQUEST_HOPPER_BALANCE");
    const int iPosition = ex.iRequestLength >= 1 ? ex.Request(0) : 0;
    // Six bytes of identifier and two of count. A shorter reply changes no hopper, but the steps
    // after it still run.
    if (ex.iReplyLength >= 8)
    {
        const zelkString sIdentifier = PayoutReplyText(ex.chResponseData + 4, 6);
        const int iCount = Convert2byteLSBToMSBChartoInt(ex.chResponseData + 10);
        MMCHopperData hopper = FindHopperbyNumber(iPosition);
        // A hopper first seen here starts with a paid counter of 0, which the start-up pass over
        // the counters then replaces by its baseline.
        if (hopper.iNumber == -1)
        {
            hopper.iNumber = iPosition;
            hopper.nCoinsDispensed = 0;
            hopper.iInventory = iCount;
            hopper.iDenomination = ValueFromIdentifier(sIdentifier);
            hopper.sHopperDenomination = sIdentifier;
            // A position without an identifier holds no hopper and stays out of the list, as does
            // a number outside 1 to 8.
            if (!sIdentifier.empty() && iPosition >= 1 && iPosition <= 8)
                m_vHopperInfo.push_back(hopper);
        }
        else
        {
            // For a known hopper the count alone is renewed; its denomination and name stay as
            // they are.
            hopper.iInventory = iCount;
            SetHopperbyData(hopper);
        }
        MMC_PAYOUT_LOG(3, "MMC Received Hopper Ballance Data - Pos %d Cur %s Bal %d ", iPosition,
                       sIdentifier.c_str(), iCount);
    }
    else
        MMC_PAYOUT_LOG(2, "MMC: Hopper Balance responded with %d data bytes, 8 needed", ex.iReplyLength);
    // Reached after a short reply too, so one bad balance does not bring the start-up to a halt.
    if (bInitilizing)
    {
        // The balance of hopper 8 is the last request of the start-up's first half.
        if (iPosition == 8)
            RequestMMCDeviceInfo();
        return;
    }
    // The totals are complete with the highest hopper. The flag goes off first, as
    // ProcessVerifyMoneyOut and FinishPayoutPoll would otherwise take the next payout for part of
    // the totals run.
    if (iPosition == MaxHopperNumber() && m_bRequestTotals)
    {
        m_bRequestTotals = false;
        MMC_PAYOUT_LOG(4, "MMC: Reporting Totals to Cash Tracking");
        ReportTotals(true);
        InternalRequestStatus();
    }
}

void MoneyControlsCoinRecycler::ProcessModifyHopperBalance(const Exchange& ex)
{
    LogStatusMessage(__FILE__, __LINE__, false, true, "MODIFY_HOPPER_BALANCE");
    // The new count stands in the request, in its second and third data bytes, because the reply
    // just acknowledges it.
    if (ex.iRequestLength < 3)
        return;
    MMCHopperData hopper = FindHopperbyNumber(ex.Request(0));
    if (hopper.iNumber == -1)
        return;
    hopper.iInventory = Convert2byteLSBToMSBChartoInt(ex.chCallingData + 5);
    SetHopperbyData(hopper);
    MMC_PAYOUT_LOG(4, "MMC: Modify Hopper Returned for Hopper: %s Inventory: %d", hopper.sHopperDenomination.c_str(),
                   hopper.iInventory);
}

// One handler for the manifest items of the acceptor and the hoppers. The request names the
// position and the item, and the reply holds the value alone.
void MoneyControlsCoinRecycler::ProcessManifest(const Exchange& ex)
{
    if (ex.iRequestLength < 2)
        return;
    const int iPosition = ex.Request(0);
    const int iItem = ex.Request(1);
    const bool bAcceptor = iPosition == 2;
    const bool bHopperPosition = iPosition >= 3 && iPosition <= 10;
    // Positions 3 to 10 are hoppers 1 to 8, so position 5 is hopper 3. For other positions this
    // number means nothing, and the tests on bHopperPosition keep it from being used as a hopper.
    const int iHopper = iPosition - 2;
    MMCHopperData hopper = bHopperPosition ? FindHopperbyNumber(iHopper) : InitializeBlankHopperData();
    const bool bKnownHopper = hopper.iNumber != -1;
    const zelkString sText = ex.ReplyText();
    // hopper is a copy; a case that changes it sets this flag, and the record is written back once
    // after the switch.
    bool bWriteBack = false;
    // Mind the sense of the result: true means that the position is a hopper and is known, so its
    // record may be changed. For a missing hopper it logs and gives false; for another position it
    // gives false silently.
    auto unknownHopper = [&]() {
        if (bHopperPosition && !bKnownHopper)
            MMC_PAYOUT_LOG(2, "MMC: Unable to find hopper in Vector for index %d", iHopper);
        return bHopperPosition && bKnownHopper;
    };
    switch (iItem)
    {
    case 1:
        if (bAcceptor)
        {
            MMC_PAYOUT_LOG(3, "MMC: Acceptor Firmware Response");
            m_sDeviceInfo.sAcceptorSoftwareRevision = sText;
            MMC_PAYOUT_LOG(3, "MMC: Request Acceptor Firmware returned: %s", sText.c_str());
        }
        else if (unknownHopper())
        {
            hopper.sFirmware = sText;
            bWriteBack = true;
            MMC_PAYOUT_LOG(3, "MMC: Hopper Firmware Response %d", iHopper);
        }
        LogStatusMessage(__FILE__, __LINE__, true, false, "ACCEPTOR_SOFTWARE");
        break;
    case 5:
    {
        // Three bytes make the serial number; fewer leave the old number in place.
        if (ex.iReplyLength < 3)
        {
            MMC_PAYOUT_LOG(2, "MMC: Serial Number Response with %d data bytes, 3 needed", ex.iReplyLength);
            break;
        }
        const int iSerial = Convert3byteLSBToMSBChartoInt(ex.chResponseData + 4);
        if (bAcceptor)
        {
            MMC_PAYOUT_LOG(3, "MMC: Acceptor Serial Number Response");
            m_sDeviceInfo.iAcceptorSerialNumber = iSerial;
            MMC_PAYOUT_LOG(3, "MMC: Request Acceptor Firmware returned: %d", iSerial);
        }
        else if (unknownHopper())
        {
            hopper.iSerialNumber = iSerial;
            bWriteBack = true;
            MMC_PAYOUT_LOG(3, "MMC: Hopper Serial Number Response %d", iSerial);
        }
        break;
    }
    case 6:
    {
        // An empty reply reads as 0 but does not count as a level: the condition below then leaves
        // both flags alone.
        const unsigned char cLevel = ex.iReplyLength >= 1 ? ex.Reply(0) : 0;
        if (ex.iReplyLength >= 1 && unknownHopper())
        {
            // Bit 0 is low and bit 1 is high, so a level of 2 gives a high hopper that is not low.
            hopper.bLow = (cLevel & 1) != 0;
            hopper.bHigh = (cLevel & 2) != 0;
            bWriteBack = true;
            MMC_PAYOUT_LOG(3, "MMC: Hopper High Low returned: %X for Hopper: %d", cLevel, iHopper);
        }
        LogStatusMessage(__FILE__, __LINE__, false, true, "HOPPER_HIGHLOW");
        // While version information is collected, the level is added even if the reply was empty,
        // from the flags already held. High wins if both are set, and the highest hopper ends the
        // collection.
        if (m_bUpdateVersionInfo)
        {
            zelkString sKey;
            sKey.Format("Hopper-%d-Level", iHopper);
            AddVersionInfo(sKey.c_str(), hopper.bHigh ? "HIGH" : hopper.bLow ? "LOW" : "");
            if (iHopper == MaxHopperNumber())
            {
                m_bUpdateVersionInfo = false;
                VersionInfoCollectionComplete();
            }
        }
        break;
    }
    case 7:
        if (unknownHopper())
        {
            hopper.sHopperDenomination = sText;
            bWriteBack = true;
            MMC_PAYOUT_LOG(3, "MMC: Hopper Extended Name Response Hopper: %d Name: %s", iHopper, sText.c_str());
        }
        LogStatusMessage(__FILE__, __LINE__, false, true, "HOPPER_EXTENDED_NAME");
        break;
    case 8:
        // Exactly two bytes are taken as a capacity; any other length keeps the old one.
        if (ex.iReplyLength == 2 && unknownHopper())
        {
            hopper.iCapacity = Convert2byteLSBToMSBChartoInt(ex.chResponseData + 4);
            bWriteBack = true;
            MMC_PAYOUT_LOG(3, "MMC: Hopper Capacity Response Hopper: %d Capacity: %d", iHopper, hopper.iCapacity);
        }
        LogStatusMessage(__FILE__, __LINE__, false, true, "HOPPER_CAPACITY");
        break;
    case 9:
        if (bAcceptor)
        {
            MMC_PAYOUT_LOG(3, "MMC: Acceptor BuildCode Response");
            m_sDeviceInfo.sBootLoaderFirmware = sText;
            MMC_PAYOUT_LOG(3, "MMC: Request Bootloader Firmware returned: %s", sText.c_str());
        }
        LogStatusMessage(__FILE__, __LINE__, true, false, "BOOTLOADER_FIRMWARE");
        break;
    case 12:
        if (bAcceptor)
        {
            MMC_PAYOUT_LOG(3, "MMC: Acceptor BuildCode Response");
            m_sDeviceInfo.sAcceptorBuildCode = sText;
            MMC_PAYOUT_LOG(3, "MMC: Request Acceptor BuildCode returned: %s", sText.c_str());
        }
        LogStatusMessage(__FILE__, __LINE__, true, false, "ACCEPTOR_SOFTWARE");
        break;
    default:
        break;
    }
    // Skipped when no case changed the hopper, so a blank record made for the acceptor's position
    // is not stored.
    if (bWriteBack)
        SetHopperbyData(hopper);
}

// The note dispenser's dispense cycle: the note amount split over the cassettes, the
// command, the response judged into dispensed and rejected notes, completion or failure
// to the cash machine, the cached last dispense error and the dispenser's timers.
//
// What one response books (the dispensed and rejected detail and the last error text) is
// written in one grouped save of the persisted cash data before anything is reported.
#include "OrrinMultimediaDispenser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "SavedPayouts.h"
#include "DeviceThreadBase.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

#define ORRIN_DISP_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char kOrrinSeparator = 0x1C;
const int kOrrinEntrySize = 9;
const int kOrrinMaxBills = 999;
const char* const kOrrinLastErrorPath = "/LastDispenseErrorText";
const char* const kOrrinLastDetailPath = "/LastNoteDispenseDetail";
const char* const kOrrinLastRejectPath = "/LastNoteRejectDetail";
// An earlier version kept the dispense on record here, apart from its share: read and cleared.
const char* const kOrrinOnRecordPath = "/NoteDispenseOnRecord";

// Three ASCII digits as a number; a byte that is no digit counts as 0.
int OrrinThreeDigits(const unsigned char* p)
{
    int n = 0;
    for (int i = 0; i < 3; ++i)
        n = n * 10 + ((p[i] >= '0' && p[i] <= '9') ? p[i] - '0' : 0);
    return n;
}

// Every slot commands nothing.
void OrrinClearCommanded(ActiveCassetteStr* pSlots, int nSlots)
{
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        std::memcpy(pSlots[nSlot].NumOfBills, "000", sizeof(pSlots[nSlot].NumOfBills));
        pSlots[nSlot].BillCount = 0;
    }
}

char OrrinUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}

// The slots commanded for lAmount, greedy from the highest slot down over the active
// cassettes but those of nSkipped (a bit a slot: ran out in this payout). What no slot could
// pay is returned; -1 when one cassette would need more notes than a command carries.
long OrrinFillSlots(ActiveCassetteStr* pSlots, int nSlots, long lAmount, unsigned nSkipped)
{
    long lRemaining = lAmount;
    for (int nSlot = nSlots - 1; nSlot >= 0; --nSlot)
    {
        ActiveCassetteStr& cassette = pSlots[nSlot];
        std::memcpy(cassette.NumOfBills, "000", sizeof(cassette.NumOfBills));
        cassette.BillCount = 0;
        if (!cassette.CassetteActive || (nSkipped & (1u << nSlot)) != 0 || cassette.CassetteValue <= 0 ||
            lRemaining < cassette.CassetteValue)
            continue;
        const long lCount = lRemaining / cassette.CassetteValue;
        // Three digits carry the count: more notes than that from one cassette cannot be
        // commanded, and a cut count would pay a wrong amount.
        if (lCount > kOrrinMaxBills)
            return -1;
        char szDigits[8];
        std::snprintf(szDigits, sizeof(szDigits), "%03ld", lCount);
        std::memcpy(cassette.NumOfBills, szDigits, sizeof(cassette.NumOfBills));
        cassette.BillCount = static_cast<int32_t>(lCount);
        lRemaining -= lCount * cassette.CassetteValue;
    }
    return lRemaining;
}

} // namespace

// ---- Preparing ----

bool OrrinMultimediaDispenser::PrepareForDispense()
{
    // A new dispense: the notes of the last one do not count as this one's, also after a
    // failed one (its report named them already).
    m_DispensedValue = 0;
    m_lPaidBeforeAttempt = 0;
    m_bStoppedByDispense = false;
    m_nRanOutSlots = 0;
    m_lRestAfterDiag = 0;
    m_dispenseWatch.NewDispense();
    ClearDispenseDetail();
    ClearRejectDetail();
    // A dispense in doubt keeps the slots its record is judged against until it is settled.
    if (m_dispenseWatch.InDoubt() > 0 || GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
        return false;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
    return true;
}

long OrrinMultimediaDispenser::EnableDispenser()
{
    ResetDispensedAmount();
    m_lPaidBeforeAttempt = 0;
    SetDispenserDeviceEnabled(true);
    return 0;
}

long OrrinMultimediaDispenser::DisableDispenser()
{
    SetDispenserDeviceEnabled(false);
    return 0;
}

// ---- Dispense ----

long OrrinMultimediaDispenser::Dispense(int Value)
{
    // A retry of the same dispense: what the earlier attempts paid is still paid.
    m_lPaidBeforeAttempt = m_DispensedValue;
    // A new command supersedes the one on record; a dispense in doubt keeps its record until
    // it is settled (nothing is sent meanwhile).
    if (m_dispenseWatch.InDoubt() <= 0)
        ForgetDispenseOnRecord();
    std::memset(deviceData.CAD_BillDispenseResponseStatus, 0, kOrrinDispenseResponseSize);
    const long lNotes = static_cast<long>(ValueOfBillsToDispense(static_cast<unsigned int>(std::max(Value, 0))));
    const CashMachineDeviceDispenserStateEnum eState = GetDispenserState();
    ORRIN_DISP_LOG(3, "OrrinMultimediaDispenser::Dispense( v=%d: r=%ld: s=%d:%.25s )", Value, lNotes, eState.Value(),
                   eState.StringOf().c_str());
    if (lNotes <= 0)
    {
        SetDispenseDetailPending(false);
        ORRIN_DISP_LOG(3, "Dispense Bills amt - %ld", lNotes);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
        return -1;
    }
    // The record of the dispense in doubt is still to be judged against the slots it
    // commanded: nothing is sent.
    if (m_dispenseWatch.InDoubt() > 0)
    {
        ORRIN_DISP_LOG(2, "Note portion of DISPENSE refused: %ld of the last dispense is in doubt",
                       m_dispenseWatch.InDoubt());
        SetDispenseDetailPending(false);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        return -1;
    }
    // No cassette known and no diagnostic answered (it went into a silence): it is asked
    // again, and the dispense waits for it within the bound.
    if (m_nDispenseAfterDiag == 0 && !AnyCassetteActive() && !GetRespondedToDiagRequest())
    {
        ORRIN_DISP_LOG(2, "Bill Dispenser: no cassette known; the diagnostic is asked before the dispense");
        SetRespondedToDiagRequest(true);
        if (SendRequestDispenseStatus())
        {
            m_nDispenseAfterDiag = Value;
            m_diagAskedAt = std::chrono::steady_clock::now();
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
            SetDispenseDetailPending(true);
            SetDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, m_dispenseWatch.FirstWaitMs());
            return Value;
        }
    }
    ORRIN_DISP_LOG(3, "Send Dispense Bills Msg for amt - %ld", lNotes);
    // A refused dispense commands no slot and sends nothing.
    auto refuse = [this] {
        OrrinClearCommanded(deviceData.CD_BillDispenserActiveCassette, kSlots);
        SetDispenseDetailPending(false);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        return -1L;
    };
    const long lRemaining = OrrinFillSlots(deviceData.CD_BillDispenserActiveCassette, kSlots, lNotes, 0);
    if (lRemaining < 0)
    {
        ORRIN_DISP_LOG(1, "Note portion of DISPENSE refused: %ld needs more than %d notes from one cassette", lNotes,
                       kOrrinMaxBills);
        return refuse();
    }
    ORRIN_DISP_LOG(3, "Send Dispense Bills: %s, %ld left", CommandToKeep().c_str(), lRemaining);
    // The cassettes there pay what they can (a cassette out, its share not to be made of the
    // others): the rest is the machine's to retry or owe.
    if (lRemaining == lNotes)
    {
        ORRIN_DISP_LOG(2, "Bill Dispenser: no cassette there can pay any of %ld", lNotes);
        return refuse();
    }
    if (lRemaining != 0)
        ORRIN_DISP_LOG(2, "Bill Dispenser: the cassettes there cannot pay %ld of %ld", lRemaining, lNotes);
    m_strDispenseCommand = BuildDispenseCommand();
    m_lCommandedValue = lNotes - lRemaining;
    // Saved with its payout, its slots with it, before it goes: a lane started again judges
    // its record, and books the response the board repeats, against these slots.
    if (!SaveDispenseShare())
    {
        ORRIN_DISP_LOG(1, "Note portion of DISPENSE refused: the dispense could not be put on record (%s)",
                       CommandToKeep().c_str());
        return refuse();
    }
    LogCommandedNotes();
    ORRIN_DISP_LOG(3, "Bill Dispenser  DISPENSE msg - %s",
                   SupportFunc::FormatStringForDataCapture(m_strDispenseCommand.data(),
                                                           static_cast<int>(m_strDispenseCommand.size()))
                       .c_str());
    SendDispenseCommand(false);
    return Value;
}

void OrrinMultimediaDispenser::LogCommandedNotes()
{
    const zelkString sState = CurrentEngineState();
    for (const ActiveCassetteStr& cassette : deviceData.CD_BillDispenserActiveCassette)
        if (cassette.BillCount > 0)
            AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED, sState.c_str(),
                                 std::to_string(cassette.BillCount).c_str(), cassette.CassetteDisplay.c_str(),
                                 m_csCashDeviceClass.c_str(), nullptr);
}

std::string OrrinMultimediaDispenser::BuildDispenseCommand() const
{
    std::string strData = "8B";
    strData += kOrrinSeparator;
    strData += '0';
    for (const ActiveCassetteStr& cassette : deviceData.CD_BillDispenserActiveCassette)
    {
        if (std::memcmp(cassette.NumOfBills, "000", 3) == 0)
            continue;
        strData += kOrrinSeparator;
        strData += cassette.CassetteName;
        strData.append(cassette.NumOfBills, 3);
    }
    return strData;
}

bool OrrinMultimediaDispenser::RestoreSavedDispense(const SavedShare& share)
{
    if (RestoreDispenseOnRecord(&share))
        m_strDispenseCommand = BuildDispenseCommand();
    else
    {
        // Its response came before the stop (the dispense on record is cleared with it): the
        // record the dispenser keeps is that response, judged by cassette; there is nothing
        // to send again.
        OrrinClearCommanded(deviceData.CD_BillDispenserActiveCassette, kSlots);
        m_strDispenseCommand.clear();
        ClearDispenseDetail();
        ClearRejectDetail();
    }
    std::memset(deviceData.CAD_BillDispenseResponseStatus, 0, kOrrinDispenseResponseSize);
    m_lCommandedValue = share.lAsked;
    m_lPaidBeforeAttempt = share.lPaidBefore;
    m_DispensedValue = share.lPaidBefore;
    return true;
}

bool OrrinMultimediaDispenser::CanRestoreSavedDispense(const SavedShare& share)
{
    return share.lAsked > 0;
}

void OrrinMultimediaDispenser::DispenseCommandGoes(bool)
{
    m_bRecordIsResponse = false;
    SetDispenseDetailPending(true);
}

void OrrinMultimediaDispenser::SendDispenseBytes()
{
    SendDeviceCommand('3', reinterpret_cast<unsigned char*>(&m_strDispenseCommand[0]),
                      static_cast<int>(m_strDispenseCommand.size()) + 2);
}

void OrrinMultimediaDispenser::ArmDispenseTimer(unsigned long ulMs)
{
    SetDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, ulMs);
}

void OrrinMultimediaDispenser::KillDispenseTimer()
{
    KillDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
}

long OrrinMultimediaDispenser::AmountOfDispenseInFlight()
{
    return m_lCommandedValue;
}

// ---- The response ----

long OrrinMultimediaDispenser::DispenseResponse(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "DispenseResponse"))
        return *answer;
    try
    {
        // The response of a dispense in doubt settles it.
        if (m_dispenseWatch.InDoubt() > 0)
        {
            SettleFromResponse();
            return 0;
        }
        // No dispense outstanding here: the response answers the one on record, sent by
        // the lane before its restart.
        if (!IsDispenseDetailPending())
            RestoreDispenseOnRecord();
        if (m_bRecordIsResponse)
            ORRIN_DISP_LOG(2, "Bill Dispenser: the dispense on record answers the dispense in progress");
        m_dispenseWatch.Answered();
        m_bRecordIsResponse = false;
        DetermineStateAction(DeviceStateEnum(pIn->ItemDataByName("DeviceState")->strValue.c_str()));
        SetDispenseDetailPending(false);
        // One save for all the response books; nested in the reply's own group when there is one.
        DataStorageContainer* pStore = PersistedContainer();
        if (pStore != nullptr)
            pStore->BeginGroup();
        const int nFirstEntry = ResponseEntriesStart();
        m_bStoppedByDispense = nFirstEntry != 0;
        if (nFirstEntry < 0)
        {
            ForgetDispenseOnRecord();
            if (pStore != nullptr)
                pStore->EndGroup();
            KillDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
            SetDispenserDeviceOnline(false);
            SendErrorToUI("OFFLINE");
            return 0;
        }
        const bool bNormal = DeviceStateEnum(pIn->ItemDataByName("DeviceState")->strValue.c_str()) ==
                             DeviceStateEnum::DEVICE_NORMAL;
        const bool bOnlyRanOut = EvaluateDispenseEntries(nFirstEntry);
        bool bSaved = true;
        if (pStore != nullptr)
        {
            bSaved = pStore->SetStrDataContent(GetPersistDataPath(kOrrinLastDetailPath).c_str(),
                                               GetDispensedDetail().c_str()) &&
                     pStore->SetStrDataContent(GetPersistDataPath(kOrrinLastRejectPath).c_str(),
                                               GetRejectDetail().c_str()) &&
                     ForgetDispenseOnRecord();
            bSaved = pStore->EndGroup() && bSaved;
        }
        if (!bSaved)
        {
            // The share's note of the command is what the file holds.
            PayoutRecord().TakenBack();
            // Nothing is reported that the files do not hold; the time-out fails the dispense.
            ORRIN_DISP_LOG(1, "Bill Dispenser dispense response could not be saved; nothing reported");
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            return 0;
        }
        // The answer came: the watch's time-out has nothing left to wait for.
        KillDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
        if (m_bStoppedByDispense)
        {
            // The dispenser stopped with its error codes: it is offline until it is found
            // well again. A cassette that ran out (no codes) leaves it paying on.
            SetDispenserDeviceOnline(false);
            SendErrorToUI("OFFLINE");
        }
        // A dispense answered without a stop finds a dispenser that stopped before well again,
        // also one that ran a cassette out: it pays on, and is not the reason of what is owed.
        if (!m_bStoppedByDispense && !GetDispenserDeviceOnline())
            SetDispenserDeviceOnline(true);
        // What a cassette that ran out could not pay goes to the others within the payout.
        if (bOnlyRanOut && bNormal && !m_bStoppedByDispense && HandRestOn())
            return 0;
        if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
            return 0;
        if (m_Parent != nullptr)
            m_Parent->SendDispenseComplete(-1, -1, "", GetDispensedDetail(), GetRejectDetail(), "", "",
                                           "InterimNoteDispenseComplete");
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
        ORRIN_DISP_LOG(3, "Bill Dispense Completed OK!!");
        return 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ORRIN_DISP_LOG(1, "Unhandled Exception in OrrinMultimediaDispenser::DispenseResponse");
        return 0;
    }
}

int OrrinMultimediaDispenser::ResponseEntriesStart()
{
    const unsigned char* pBody = deviceData.CAD_BillDispenseResponseStatus;
    if (pBody[0] == kOrrinSeparator)
        return 0;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    if (pBody[3] == kOrrinSeparator)
    {
        ORRIN_DISP_LOG(2, "Bill Dispenser Dispense Complete ERROR !!!!   -   %c    %c    %c", pBody[0], pBody[1],
                       pBody[2]);
        SetLastDispenserDispenseError(static_cast<char>(pBody[0]), static_cast<char>(pBody[1]),
                                      static_cast<char>(pBody[2]));
        return 3;
    }
    LogStatusMessage(__FILE__, __LINE__, false, true,
                     "Bill Dispenser Dispense Complete ERROR !!!! Error codes  -   %x    %x    %x", pBody[0], pBody[1],
                     pBody[2]);
    SetLastDispenserDispenseError(static_cast<char>(pBody[0]), static_cast<char>(pBody[1]),
                                  static_cast<char>(pBody[2]));
    return -1;
}

bool OrrinMultimediaDispenser::EvaluateDispenseEntries(int nFirstEntry)
{
    bool bRanOut = false;
    bool bOtherwiseWrong = false;
    const unsigned char* pBody = deviceData.CAD_BillDispenseResponseStatus;
    deviceData.CD_BillDispensedValue = 0;
    zelkString sDispensed;
    zelkString sRejected;
    const zelkString sState = CurrentEngineState();
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
    {
        const ActiveCassetteStr& cassette = deviceData.CD_BillDispenserActiveCassette[nSlot];
        bool bMatched = false;
        for (int nEntry = 0; nEntry < 4; ++nEntry)
        {
            const int nAt = nFirstEntry + nEntry * kOrrinEntrySize;
            if (nAt + kOrrinEntrySize > kOrrinDispenseResponseSize)
                break;
            const BD_DispensedFeedModuleStr* pEntry = reinterpret_cast<const BD_DispensedFeedModuleStr*>(pBody + nAt);
            if (OrrinUpper(pEntry->CassetteName) != cassette.CassetteName)
                continue;
            bMatched = true;
            if (std::memcmp(pEntry->BillsDispensed, cassette.NumOfBills, 3) == 0)
                ORRIN_DISP_LOG(3, "Cassette %c's dispense VALID", cassette.CassetteName);
            else
            {
                ORRIN_DISP_LOG(2, "CASH MACHINE CASSETTE DISPENSE ERROR '%c%c%c' '%c%c%c' cassette %c",
                               pEntry->BillsDispensed[0], pEntry->BillsDispensed[1], pEntry->BillsDispensed[2],
                               cassette.NumOfBills[0], cassette.NumOfBills[1], cassette.NumOfBills[2],
                               cassette.CassetteName);
                SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            }
            const int nDispensed = OrrinThreeDigits(pEntry->BillsDispensed);
            const int nRejected = OrrinThreeDigits(pEntry->BillsRejected);
            // A dispense that ended without an error code and picked fewer notes from a
            // cassette than it was asked for ran that cassette out: it is named.
            if (nFirstEntry == 0 && nDispensed < cassette.BillCount)
            {
                ReportCassetteShort(cassette, nDispensed);
                m_nRanOutSlots |= 1u << nSlot;
                bRanOut = true;
            }
            else if (nDispensed != cassette.BillCount)
                bOtherwiseWrong = true;
            zelkString sPart;
            sPart.Format("[%.02f]=%d~", cassette.CassetteValue / 100.0, nRejected);
            sRejected += sPart;
            sPart.Format("[%.02f]=%d~", cassette.CassetteValue / 100.0, nDispensed);
            sDispensed += sPart;
            deviceData.CD_BillDispensedValue += static_cast<uint32_t>(nDispensed * cassette.CassetteValue);
            if (nDispensed > 0)
                AddDispenseDetail(cassette.CassetteValue, nDispensed, 0, false);
            if (nRejected > 0)
                AddRejectDetail(cassette.CassetteValue, nRejected, 0, false);
            AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_VERIFIED_EXPANDED, sState.c_str(),
                                 std::to_string(nDispensed).c_str(), cassette.CassetteDisplay.c_str(),
                                 m_csCashDeviceClass.c_str(), nullptr);
            if (nRejected > 0)
                AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_REJECTED_EXPANDED,
                                     sState.c_str(), std::to_string(nRejected).c_str(),
                                     cassette.CassetteDisplay.c_str(), m_csCashDeviceClass.c_str(), nullptr);
        }
        if (bMatched)
            continue;
        if (std::memcmp(cassette.NumOfBills, "000", 3) == 0)
            ORRIN_DISP_LOG(4, "No Match for Cassette %c and NO bill dispense command", cassette.CassetteName);
        else
        {
            ORRIN_DISP_LOG(2, "   NO RESP TO DISP %c%c%c BILLS FROM CASS %c", cassette.NumOfBills[0],
                           cassette.NumOfBills[1], cassette.NumOfBills[2], cassette.CassetteName);
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            bOtherwiseWrong = true;
        }
    }
    m_DispensedValue = m_lPaidBeforeAttempt + static_cast<long>(deviceData.CD_BillDispensedValue);
    LogStatusMessage(__FILE__, __LINE__, false, true, "Dispense Response: Reject Response=%s DispenseResponse=%s",
                     sRejected.c_str(), sDispensed.c_str());
    return bRanOut && !bOtherwiseWrong;
}

bool OrrinMultimediaDispenser::HandRestOn()
{
    const long lRest = m_lCommandedValue - static_cast<long>(deviceData.CD_BillDispensedValue);
    if (lRest <= 0)
        return false;
    // Worked out on a copy: the slots of the command answered stay as they are unless the
    // other cassettes can pay the rest whole.
    ActiveCassetteStr slots[kSlots];
    std::copy(std::begin(deviceData.CD_BillDispenserActiveCassette), std::end(deviceData.CD_BillDispenserActiveCassette),
              slots);
    if (OrrinFillSlots(slots, kSlots, lRest, m_nRanOutSlots) != 0)
    {
        if (!m_bCassettesLearnt && m_lRestAfterDiag == 0)
        {
            // Heard before the cassettes were learnt in this run: the rest waits for them.
            ORRIN_DISP_LOG(2, "Bill Dispenser: the %ld a cassette could not pay waits for the diagnostic that tells "
                              "the other cassettes",
                           lRest);
            m_lRestAfterDiag = lRest;
            SetRespondedToDiagRequest(true);
            SendRequestDispenseStatus();
            m_diagAskedAt = std::chrono::steady_clock::now();
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
            SetDispenseDetailPending(true);
            SetDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, m_dispenseWatch.FirstWaitMs());
            return true;
        }
        ORRIN_DISP_LOG(2, "Bill Dispenser: the %ld a cassette could not pay cannot be paid by the others", lRest);
        return false;
    }
    ActiveCassetteStr answered[kSlots];
    std::copy(std::begin(deviceData.CD_BillDispenserActiveCassette), std::end(deviceData.CD_BillDispenserActiveCassette),
              answered);
    const long lAnswered = m_lCommandedValue;
    std::copy(std::begin(slots), std::end(slots), deviceData.CD_BillDispenserActiveCassette);
    m_lPaidBeforeAttempt = m_DispensedValue;
    m_lCommandedValue = lRest;
    // Saved with its payout before it goes, as every command: a lane stopped meanwhile takes
    // the rest up by its record, and never pays it twice.
    if (!SaveDispenseShare())
    {
        std::copy(std::begin(answered), std::end(answered), deviceData.CD_BillDispenserActiveCassette);
        m_lCommandedValue = lAnswered;
        return false;
    }
    m_strDispenseCommand = BuildDispenseCommand();
    ORRIN_DISP_LOG(2, "Bill Dispenser: the %ld a cassette could not pay goes to the other cassettes (%s)", lRest,
                   CommandToKeep().c_str());
    LogCommandedNotes();
    SendDispenseCommand(false);
    return true;
}

long OrrinMultimediaDispenser::CommandReject(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    // The machine's forwarder hands on the packet alone; the phase is not needed here.
    if (pIn == nullptr || pIn->ItemDataByName("EventPacket") == nullptr)
    {
        ORRIN_DISP_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "CommandReject", "no EventPacket");
        return 0;
    }
    if (m_Parent != nullptr)
    {
        m_Parent->SetDispenserFail(true);
        m_Parent->SetForceCashMaint(true);
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_ERROR, false);
    }
    m_bStoppedByDispense = true;
    ORRIN_DISP_LOG(2, "Command Reject Generated Failed Dispense");
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    SetDispenseDetailPending(false);
    if (m_Parent != nullptr)
        m_Parent->FailDispense(CashMachineStates::CMC_ERROR, CashMachineErrorEvents::CME_NO_ERROR);
    return 0;
}

void OrrinMultimediaDispenser::DetermineStateAction(DeviceStateEnum DevState)
{
    if (DevState == DeviceStateEnum::DEVICE_NORMAL)
        return;
    if (m_Parent != nullptr)
    {
        m_Parent->SetForceCashMaint(true);
        m_Parent->SetDispenserFail(true);
    }
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
}

// ---- The wait for the response ----

namespace
{

// Reply "3","8","L": sequence, letter, command, '8', 'L', the tag, three digits.
const long kOrrinRecordHeader = 9;

} // namespace

void OrrinMultimediaDispenser::SendRecordAsk(char cTag)
{
    unsigned char data[] = {'8', 'L', static_cast<unsigned char>(cTag)};
    SendDeviceCommand('3', data, static_cast<int>(sizeof(data)) + 2);
}

zelkString OrrinMultimediaDispenser::ProcessDispenseRecord(const unsigned char* chData, long nLength)
{
    if (nLength < kOrrinRecordHeader)
    {
        ORRIN_DISP_LOG(1, "Bill Dispenser dispense record too short - %ld", nLength);
        return zelkString();
    }
    DispenseRecord record;
    record.nNumber = chData[0];
    record.cTag = static_cast<char>(chData[5]);
    record.nCount = OrrinThreeDigits(chData + 6);
    record.strBody.assign(reinterpret_cast<const char*>(chData) + kOrrinRecordHeader,
                          static_cast<size_t>(nLength - kOrrinRecordHeader));
    return ActOnRecord(record);
}

void OrrinMultimediaDispenser::StoreRecordAsResponse(const DispenseRecord& record)
{
    unsigned char* pBody = deviceData.CAD_BillDispenseResponseStatus;
    std::memset(pBody, 0, kOrrinDispenseResponseSize);
    const size_t nBody = std::min<size_t>(record.strBody.size(), kOrrinDispenseResponseSize);
    std::memcpy(pBody, record.strBody.data(), nBody);
    ORRIN_DISP_LOG(2, "Bill Dispenser: the dispense is on record - %s",
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pBody), static_cast<int>(nBody))
                       .c_str());
}

zelkString OrrinMultimediaDispenser::TakeRecordAsAnswer(const DispenseRecord& record)
{
    StoreRecordAsResponse(record);
    // Judged as its response would have been.
    m_bRecordIsResponse = true;
    return "EVT_DISPENSE_RESPONSE";
}

void OrrinMultimediaDispenser::SettleFromRecord(const DispenseRecord& record)
{
    StoreRecordAsResponse(record);
    SettleFromResponse();
}

void OrrinMultimediaDispenser::DispenseInDoubtSettled()
{
    m_bRecordIsResponse = false;
    ForgetDispenseOnRecord();
}

void OrrinMultimediaDispenser::SettleFromResponse()
{
    // The dispense in doubt has been reported: what the dispense now in progress paid stays.
    const long lKept = m_DispensedValue;
    deviceData.CD_BillDispensedValue = 0;
    const int nFirst = ResponseEntriesStart();
    if (nFirst >= 0)
        EvaluateDispenseEntries(nFirst);
    m_DispensedValue = lKept;
    SettleDispenseInDoubt(static_cast<long>(deviceData.CD_BillDispensedValue));
}

void OrrinMultimediaDispenser::ReportCassetteShort(const ActiveCassetteStr& cassette, int nPaid)
{
    ORRIN_DISP_LOG(2, "Bill Dispenser: cassette %c (%s) paid %d of %d notes: it is empty or low", cassette.CassetteName,
                   cassette.CassetteDisplay.c_str(), nPaid, cassette.BillCount);
    SendCashDeviceErrorNaming("", {{"ErrorKey", "CASSETTE_EMPTY_OR_LOW"},
                                   {"CassetteName", zelkString(1, cassette.CassetteName)},
                                   {"CassetteDisplay", cassette.CassetteDisplay},
                                   {"CassetteValue", std::to_string(cassette.CassetteValue).c_str()},
                                   {"NotesPaid", std::to_string(nPaid).c_str()},
                                   {"NotesAsked", std::to_string(cassette.BillCount).c_str()}});
}

bool OrrinMultimediaDispenser::AnyCassetteActive() const
{
    for (const ActiveCassetteStr& cassette : deviceData.CD_BillDispenserActiveCassette)
        if (cassette.CassetteActive)
            return true;
    return false;
}

void OrrinMultimediaDispenser::DispenseAfterDiagnostic()
{
    if (m_nDispenseAfterDiag <= 0)
        return;
    const int nValue = m_nDispenseAfterDiag;
    KillDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    ORRIN_DISP_LOG(2, "Bill Dispenser: the cassettes are known; the dispense of %d goes", nValue);
    Dispense(nValue);
    m_nDispenseAfterDiag = 0;
}

void OrrinMultimediaDispenser::RestAfterDiagnostic()
{
    if (m_lRestAfterDiag <= 0)
        return;
    KillDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    const long lRest = m_lRestAfterDiag;
    m_lRestAfterDiag = 0;
    ORRIN_DISP_LOG(2, "Bill Dispenser: the cassettes are known; the %ld a cassette could not pay is handed on", lRest);
    if (!HandRestOn())
        RestNotHandedOn();
}

void OrrinMultimediaDispenser::RestWaitExpired()
{
    if (m_dispenseWatch.MsSincePayoutStart() >= static_cast<long>(m_dispenseWatch.SilentMs()))
    {
        ORRIN_DISP_LOG(1, "Bill Dispenser: no diagnostic within the payout's bound; the %ld a cassette could not pay is "
                          "not paid",
                       m_lRestAfterDiag);
        m_lRestAfterDiag = 0;
        RestNotHandedOn();
        return;
    }
    SetRespondedToDiagRequest(true);
    SendRequestDispenseStatus();
    SetDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, m_dispenseWatch.FirstWaitMs());
}

void OrrinMultimediaDispenser::RestNotHandedOn()
{
    // As the response's own end without a hand-on: a cassette ran out, the rest is owed.
    SetDispenseDetailPending(false);
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    PayoutRecord().PartDone();
}

void OrrinMultimediaDispenser::DiagnosticWaitExpired()
{
    const long lWaitedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - m_diagAskedAt)
                                                 .count());
    if (lWaitedMs >= static_cast<long>(m_dispenseWatch.SilentMs()))
    {
        // Nothing was sent: nothing of the dispense is paid.
        ORRIN_DISP_LOG(1, "Bill Dispenser: no diagnostic within %ld ms; the dispense of %d is not sent", lWaitedMs,
                       m_nDispenseAfterDiag);
        m_nDispenseAfterDiag = 0;
        SetDispenseDetailPending(false);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        return;
    }
    SetRespondedToDiagRequest(true);
    SendRequestDispenseStatus();
    SetDispenserTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, m_dispenseWatch.FirstWaitMs());
}

bool OrrinMultimediaDispenser::DispenserStopped()
{
    return m_dispenseWatch.InDoubt() > 0 ||
           (m_bStoppedByDispense && GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
}

void OrrinMultimediaDispenser::LinkBack()
{
    // The diagnostic asked before the loss went nowhere: the cassettes are learnt again.
    SetRespondedToDiagRequest(true);
    SendRequestDispenseStatus();
    BoardDispenser::LinkBack();
}

void OrrinMultimediaDispenser::ModuleAnswersAgain(bool bLong)
{
    if (GetHardwarePortOffline())
        return;
    BoardDispenser::ModuleAnswersAgain(bLong);
    // Both acceptors tell the same return: one diagnostic is enough for it.
    const auto now = std::chrono::steady_clock::now();
    if (!GetRespondedToDiagRequest() && now - m_diagAfterSilenceAt < std::chrono::milliseconds(m_dispenseWatch.FirstWaitMs()))
        return;
    if (bLong)
        SetRespondedToDiagRequest(true);
    if (!SendRequestDispenseStatus())
        return;
    m_diagAfterSilenceAt = now;
    ORRIN_DISP_LOG(2, "Bill Dispenser: the cash module answers after a silence; its cassettes are asked again");
}

// ---- The dispense on record ----

std::string OrrinMultimediaDispenser::CommandToKeep() const
{
    std::string strNote;
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
    {
        const ActiveCassetteStr& cassette = deviceData.CD_BillDispenserActiveCassette[nSlot];
        if (cassette.BillCount <= 0)
            continue;
        if (!strNote.empty())
            strNote += '+';
        strNote += std::to_string(nSlot) + "." + cassette.CassetteName + "." + std::to_string(cassette.CassetteValue) +
                   "." + std::to_string(cassette.BillCount);
    }
    return strNote;
}

bool OrrinMultimediaDispenser::ForgetDispenseOnRecord()
{
    bool bDone = PayoutRecord().CommandAnswered();
    DataStorageContainer* pStore = PersistedContainer();
    const zelkString sOldPath = GetPersistDataPath(kOrrinOnRecordPath);
    if (pStore != nullptr && !pStore->GetStrDataContent(sOldPath.c_str()).empty() &&
        !pStore->SetStrDataContent(sOldPath.c_str(), ""))
        bDone = false;
    if (!bDone)
        ORRIN_DISP_LOG(1, "Bill Dispenser: the dispense on record could not be cleared");
    return bDone;
}

bool OrrinMultimediaDispenser::RestoreDispenseOnRecord(const SavedShare* pShare)
{
    std::string strRecord = pShare != nullptr ? pShare->strCommand : std::string();
    if (strRecord.empty() && pShare == nullptr)
        strRecord = PayoutRecord().CommandOnRecord();
    if (strRecord.empty())
    {
        // A file an earlier version left: "slot:letter:value:count;" each, kept apart.
        DataStorageContainer* pStore = PersistedContainer();
        if (pStore != nullptr)
            strRecord = pStore->GetStrDataContent(GetPersistDataPath(kOrrinOnRecordPath).c_str()).c_str();
        if (!strRecord.empty() && strRecord.back() == ';')
            strRecord.pop_back();
        std::replace(strRecord.begin(), strRecord.end(), ':', '.');
        std::replace(strRecord.begin(), strRecord.end(), ';', '+');
    }
    if (strRecord.empty())
        return false;
    ActiveCassetteStr restored[kSlots];
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        restored[nSlot] = deviceData.CD_BillDispenserActiveCassette[nSlot];
    OrrinClearCommanded(restored, kSlots);
    size_t nAt = 0;
    while (nAt <= strRecord.size())
    {
        size_t nEnd = strRecord.find('+', nAt);
        if (nEnd == std::string::npos)
            nEnd = strRecord.size();
        int nSlot = -1;
        char cLetter = 0;
        int nValue = 0;
        int nCount = 0;
        char cRest = 0;
        if (std::sscanf(strRecord.substr(nAt, nEnd - nAt).c_str(), "%d.%c.%d.%d%c", &nSlot, &cLetter, &nValue, &nCount,
                        &cRest) != 4 ||
            nSlot < 0 || nSlot >= kSlots || cLetter < 'A' || cLetter > 'H' || nValue <= 0 || nCount <= 0 ||
            nCount > kOrrinMaxBills)
        {
            ORRIN_DISP_LOG(1, "Bill Dispenser: the dispense on record is not readable (%s)", strRecord.c_str());
            return false;
        }
        ActiveCassetteStr& cassette = restored[nSlot];
        cassette.CassetteName = cLetter;
        cassette.CassetteValue = nValue;
        cassette.BillCount = nCount;
        char szDigits[8];
        std::snprintf(szDigits, sizeof(szDigits), "%03d", nCount);
        std::memcpy(cassette.NumOfBills, szDigits, sizeof(cassette.NumOfBills));
        nAt = nEnd + 1;
    }
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        deviceData.CD_BillDispenserActiveCassette[nSlot] = restored[nSlot];
    // The dispense starts from nothing, as a prepared one does.
    m_DispensedValue = 0;
    m_lPaidBeforeAttempt = 0;
    ClearDispenseDetail();
    ClearRejectDetail();
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
    ORRIN_DISP_LOG(2, "Bill Dispenser: the response answers the dispense on record %s", strRecord.c_str());
    return true;
}

// ---- The cached last dispense error ----

void OrrinMultimediaDispenser::SetLastDispenserDispenseError(char ErrCode1, char ErrCode2, char ErrCode3)
{
    DataStorageContainer* pStore = PersistedContainer();
    if (pStore == nullptr)
    {
        ORRIN_DISP_LOG(2, "Cannot Update Last Dispenser Error -- Container not found: %s", m_PersistData.c_str());
        return;
    }
    const zelkString sText = LookupCashMachineErrorCode(static_cast<signed char>(ErrCode1),
                                                        static_cast<signed char>(ErrCode2),
                                                        static_cast<signed char>(ErrCode3));
    pStore->SetStrDataContent(GetPersistDataPath(kOrrinLastErrorPath).c_str(), sText.c_str());
}

zelkString OrrinMultimediaDispenser::GetLastDispenserDispenseError()
{
    DataStorageContainer* pStore = PersistedContainer();
    return pStore != nullptr ? pStore->GetStrDataContent(GetPersistDataPath(kOrrinLastErrorPath).c_str())
                             : zelkString();
}

void OrrinMultimediaDispenser::ClearGetLastDispenserDispenseError()
{
    if (DataStorageContainer* pStore = PersistedContainer())
        pStore->RemoveNode(GetPersistDataPath(kOrrinLastErrorPath).c_str(), TRUE);
}

void OrrinMultimediaDispenser::ResetCachedDispenseError()
{
    ClearGetLastDispenserDispenseError();
}

// ---- Timers ----

void OrrinMultimediaDispenser::SetDispenserTimer(CashMachineTimers Timer, unsigned long ulMs)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, Timer.Value(), ulMs, 0, 1);
}

void OrrinMultimediaDispenser::KillDispenserTimer(CashMachineTimers Timer)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, Timer.Value(), 0, 0, 0);
}

void OrrinMultimediaDispenser::ProcessTimerEvent(CashMachineTimers Timer)
{
    const bool bBusyStartup = (ResponseBits() & CAD_BILL_DISPENSER_BUSY_STARTUP) != 0;
    if (Timer == CashMachineTimers::CMC_DEVICE_STARTUP_TIMER)
    {
        if (!bBusyStartup)
            return;
        KillDispenserTimer(CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER);
        ClearResponseBits(0xEFDF);
        SetResponseBits(CAD_BILL_DISPENSER_RESPONDED);
        SetResponseBits(m_DeviceErrorList.GetStatusDetailLength() == 0 ? CAD_BILL_DISPENSER_OK
                                                                      : CAD_BILL_DISPENSER_ERROR);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISP_STATE_BUSY);
        SetDispenserTimer(CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER, m_ulInTransitStatusMs);
        return;
    }
    if (Timer == CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER ||
        Timer == CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER)
    {
        if (!bBusyStartup)
        {
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            return;
        }
        if (GetDispenserState() != CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV &&
            !GetDeviceInitialized())
        {
            RequestStatus();
            ORRIN_DISP_LOG(3, "CAD Bill Disp BUSY TIMEOUT - request status NOW");
        }
        else
        {
            SendRequestDispenseStatus();
            ORRIN_DISP_LOG(3, "CAD Bill Disp BUSY TIMEOUT - Got general status request Dispense status NOW");
        }
        return;
    }
    if (Timer == CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT)
    {
        if (m_nDispenseAfterDiag > 0)
        {
            DiagnosticWaitExpired();
            return;
        }
        if (m_lRestAfterDiag > 0)
        {
            RestWaitExpired();
            return;
        }
        if (m_dispenseWatch.Awaiting() || m_dispenseWatch.InDoubt() > 0)
        {
            DispenseWaitExpired();
            return;
        }
        if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE)
            return;
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        m_bStoppedByDispense = true;
        // No response is coming: the machine must not wait for one to decide.
        SetDispenseDetailPending(false);
        ForgetDispenseOnRecord();
        SetDispenserDeviceOnline(false);
        SendErrorToUI("OFFLINE");
        ORRIN_DISP_LOG(2, "CMC_WAIT_FOR_DISPENSE_RESPONSES - Timeout Waiting for Bill Dispenser Response!!");
        return;
    }
    ORRIN_DISP_LOG(2, "Unhandled Timer passed to OrrinMultimediaDispenser: %s", Timer.StringOf().c_str());
}

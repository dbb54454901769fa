// A board dispenser's watch on its dispense, acted on once for both dispensers
// (BoardDispenser.h).
#include "BoardDispenser.h"

#include <string>

#include "CashDeviceManager.h"
#include "SavedPayouts.h"

#define BOARD_DISP_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

BoardDispenser::BoardDispenser(DeviceThreadBase* pSource, const char* SubSystem, const char* szLabel)
    : CashDevice(pSource, SubSystem), m_szLabel(szLabel)
{
}

void BoardDispenser::SendDispenseCommand(bool bResend)
{
    m_dispenseWatch.Sent(bResend);
    DispenseCommandGoes(bResend);
    // The record asked first tells how many dispenses the dispenser took before this one.
    if (!AskDispenseOnRecord(true))
    {
        // The transport drops the command too: the record asked once the port is back shows it
        // not taken, and it is sent again.
        m_dispenseWatch.WentNowhere();
        BOARD_DISP_LOG(2, "%s: the port is offline: the dispense goes nowhere; it is sent again once the port is back",
                       m_szLabel);
    }
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
    SendDispenseBytes();
    ArmDispenseTimer(m_dispenseWatch.FirstWaitMs());
}

bool BoardDispenser::AskDispenseOnRecord(bool bBefore)
{
    // The transport drops what it is given while the port is offline.
    if (GetHardwarePortOffline())
        return false;
    SendRecordAsk(m_dispenseWatch.NextTag(bBefore));
    return true;
}

bool BoardDispenser::SaveDispenseShare()
{
    if (m_shareRecord.CommandGoes(AmountOfDispenseInFlight(), DispensedAmount(), m_dispenseWatch.RecordCount(),
                                  CommandToKeep(), m_dispenseWatch.FirstTagAfterCommand()))
        return true;
    BOARD_DISP_LOG(1, "%s: the dispense of %ld could not be saved with its payout; it is not sent", m_szLabel,
                   AmountOfDispenseInFlight());
    return false;
}

bool BoardDispenser::LearnCountIfUnknown()
{
    if (GetHardwarePortOffline() || m_dispenseWatch.Awaiting() || !m_dispenseWatch.LearnAskDue())
        return false;
    return AskDispenseOnRecord(false);
}

void BoardDispenser::ReadModuleStart(const DispenseRecord& record)
{
    // Nobody sent it anything since the start: a count above 0 is the module's of before.
    if (m_Parent != nullptr && record.nCount > 0 && !m_dispenseWatch.SentInRun() && m_Parent->ModuleStartUntold())
        m_Parent->ModuleStartTold(m_szLabel);
}

bool BoardDispenser::LeftToCountAsStartUntold(const DispenseRecord& record, bool bAwaiting)
{
    if (m_Parent == nullptr || record.nCount != 0 || !m_dispenseWatch.OfEarlierStart() ||
        !m_Parent->ModuleStartUntold())
        return false;
    BOARD_DISP_LOG(2, "%s: 0 dispenses on record, as a module started afresh would show: whether the dispense sent "
                      "before the start was taken cannot be told",
                   m_szLabel);
    const long lAmount = bAwaiting ? AmountOfDispenseInFlight() : m_dispenseWatch.InDoubt();
    m_dispenseWatch.StartedAfresh();
    PutDispenseToCount(lAmount, true);
    // Its count now, whichever it was.
    m_dispenseWatch.Judge(0, record.nCount);
    if (bAwaiting)
        m_shareRecord.PartDone();
    return true;
}

zelkString BoardDispenser::ActOnRecord(const DispenseRecord& record)
{
    const bool bAwaiting = m_dispenseWatch.Awaiting();
    ReadModuleStart(record);
    switch (m_dispenseWatch.Judge(record.cTag, record.nCount, record.nNumber))
    {
    case DispenseWatch::Verdict::Learnt:
        BOARD_DISP_LOG(3, "%s: %d dispenses on record%s", m_szLabel, record.nCount,
                       m_dispenseWatch.RecordCount() == record.nCount
                           ? ""
                           : " (the reply of an ask sent before the last command: its count is not taken)");
        return zelkString();
    case DispenseWatch::Verdict::CountBefore:
        BOARD_DISP_LOG(3, "%s: %d dispenses on record before this one", m_szLabel, record.nCount);
        // Saved with the payout, in case the count was not known when its command went.
        m_shareRecord.CountBeforeLearnt(record.nCount);
        return zelkString();
    case DispenseWatch::Verdict::Unknown:
        BOARD_DISP_LOG(1, "%s: %d dispenses on record: whether the dispense was taken cannot be told", m_szLabel,
                       record.nCount);
        return zelkString();
    case DispenseWatch::Verdict::Restarted:
    {
        BOARD_DISP_LOG(2, "%s: %d dispenses on record, fewer than before the dispense: the module started afresh",
                       m_szLabel, record.nCount);
        const long lAmount = bAwaiting ? AmountOfDispenseInFlight() : m_dispenseWatch.InDoubt();
        m_dispenseWatch.StartedAfresh();
        PutDispenseToCount(lAmount);
        // It was counted before: the module's count now.
        m_dispenseWatch.Judge(0, record.nCount);
        if (bAwaiting)
            m_shareRecord.PartDone();
        return zelkString();
    }
    case DispenseWatch::Verdict::NotTaken:
        if (!LeftToCountAsStartUntold(record, bAwaiting))
            ActOnNotTaken(bAwaiting, record.nCount);
        return zelkString();
    case DispenseWatch::Verdict::Taken:
        break;
    }
    if (m_dispenseWatch.InDoubt() > 0)
    {
        SettleFromRecord(record);
        return zelkString();
    }
    return TakeRecordAsAnswer(record);
}

bool BoardDispenser::ResponseIsTheDispenses(int nNumber, bool& bRepeat)
{
    bRepeat = false;
    if (m_Parent != nullptr && m_Parent->RoutingReplyLostAtWrap() && m_dispenseWatch.AnswersToCount(nNumber))
    {
        // The module lost this reply at its number wrap and was never afresh: the answer of the
        // dispense the wrap left to the count, which it settles now.
        BOARD_DISP_LOG(2, "%s: the dispense response lost at the module's number wrap (reply %x) comes after the record "
                          "asked with its command: it answers the dispense left to the attendant's count",
                       m_szLabel, nNumber);
        m_dispenseWatch.ToCountAnswered();
        return true;
    }
    switch (m_dispenseWatch.JudgeResponse(nNumber))
    {
    case DispenseWatch::Response::Answer:
        return true;
    case DispenseWatch::Response::Repeat:
        bRepeat = true;
        return false;
    case DispenseWatch::Response::FromBefore:
        break;
    }
    // Made before the command went (an earlier send's answer, repeated or late): the record
    // asked after the command tells what became of it. The state is read before the ask goes,
    // since the ask may change it.
    const bool bAwaiting = m_dispenseWatch.Awaiting();
    const bool bAsked = AskDispenseOnRecord(false);
    BOARD_DISP_LOG(2, "%s: a dispense response (reply %x) made before the dispense %s was sent is not its answer; %s",
                   m_szLabel, nNumber, bAwaiting ? "in progress" : "in doubt",
                   bAsked ? "asking for the dispense on record" : "the link is down");
    return false;
}

void BoardDispenser::ActOnNotTaken(bool bAwaiting, int nCount)
{
    if (bAwaiting && !CanSendAgain())
    {
        BOARD_DISP_LOG(1, "%s: the dispense is not on record (%d taken) and cannot be sent again: nothing paid",
                       m_szLabel, nCount);
        DispenseNotSent();
        return;
    }
    if (!bAwaiting)
    {
        BOARD_DISP_LOG(2, "%s: the dispense in doubt is not on record (%d taken): nothing was paid", m_szLabel, nCount);
        SettleDispenseInDoubt(0);
        return;
    }
    // The command never reached the dispenser: nothing of it was paid. The asks sent before it
    // goes again can no longer tell of it, at the next start either.
    if (!m_shareRecord.CommandGoesAgain(m_dispenseWatch.FirstTagAfterCommand()))
    {
        BOARD_DISP_LOG(1, "%s: the dispense is not on record (%d taken) and its sending again could not be saved: it "
                          "is not sent, nothing paid",
                       m_szLabel, nCount);
        DispenseNotSent();
        return;
    }
    BOARD_DISP_LOG(2, "%s: the dispense is not on record (%d taken): it is sent again", m_szLabel, nCount);
    SendDispenseCommand(true);
}

void BoardDispenser::DispenseWaitExpired()
{
    unsigned long ulNextMs = 0;
    switch (m_dispenseWatch.Expired(ulNextMs))
    {
    case DispenseWatch::Step::Poll:
        AskDispenseOnRecord(false);
        break;
    case DispenseWatch::Step::PutInDoubt:
        PutDispenseInDoubt();
        break;
    case DispenseWatch::Step::AskRecord:
        BOARD_DISP_LOG(2, "%s: no dispense answer within %ld ms; %s", GetLogicalName().c_str(),
                       m_dispenseWatch.MsSinceSent(),
                       AskDispenseOnRecord(false) ? "asking for the dispense on record"
                                                  : "the link is down, the dispense is asked after when it is back");
        break;
    }
    ArmDispenseTimer(ulNextMs);
}

void BoardDispenser::PutDispenseInDoubt()
{
    m_dispenseWatch.PutInDoubt(AmountOfDispenseInFlight());
    DispenseGoesInDoubt();
    m_shareRecord.InDoubt(m_dispenseWatch.InDoubt());
    BOARD_DISP_LOG(2, "CMC_WAIT_FOR_DISPENSE_RESPONSES - Timeout Waiting for %s Response!!", m_szLabel);
    ReportDispenseInDoubt(m_dispenseWatch.InDoubt());
    AskDispenseOnRecord(false);
}

void BoardDispenser::SettleDispenseInDoubt(long lPaid)
{
    const bool bWasToCount = m_dispenseWatch.DoubtWasLeftToCount();
    const long lInDoubt = m_dispenseWatch.Settle();
    KillDispenseTimer();
    DispenseInDoubtSettled();
    ClearDispenseInDoubt();
    BOARD_DISP_LOG(2, "%s: the dispense %s is settled: %ld of %ld paid", m_szLabel,
                   bWasToCount ? "left to the attendant's count" : "in doubt", lPaid, lInDoubt);
    // The application was told the doubt waits for a count: it is told settled as a count settles it.
    if (bWasToCount)
        m_shareRecord.LeftToCountSettled(lInDoubt, lPaid);
    else
        m_shareRecord.Settled(lInDoubt, lPaid);
}

void BoardDispenser::ReportDispenseInDoubt(long lInDoubt)
{
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    // No answer is coming in time: the machine must not wait for one to decide.
    SetDispenseDetailPending(false);
    SetDispenserDeviceOnline(false);
    const zelkString sName = GetLogicalName();
    BOARD_DISP_LOG(1, "%s: no dispense answer in time: what it paid of %ld is unknown until its record is read",
                   sName.c_str(), lInDoubt);
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - the dispenser does not answer; %ld in doubt", sName.c_str(), lInDoubt);
    AddDeviceErrorDetail(DispenseWatch::kInDoubtError);
    SendCashDeviceErrorNaming("CME_CAD_REQUEST_STATUS_FAIL", {{"ErrorKey", DispenseWatch::kInDoubtError},
                                                              {"AmountInDoubt", std::to_string(lInDoubt).c_str()}});
}

void BoardDispenser::ClearDispenseInDoubt()
{
    RemoveDeviceErrorStatus(DispenseWatch::kInDoubtError);
    SetDispenserDeviceOnline(true);
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
    // The module answers after a silence past the bound.
    if (m_Parent != nullptr)
        m_Parent->CashModuleAnswersAgain(true);
}

void BoardDispenser::ModuleStartedAfresh()
{
    const bool bAwaiting = m_dispenseWatch.Awaiting();
    const long lAmount = bAwaiting ? AmountOfDispenseInFlight() : m_dispenseWatch.InDoubt();
    m_dispenseWatch.StartedAfresh();
    if (!bAwaiting && lAmount <= 0)
        return;
    PutDispenseToCount(lAmount);
    if (m_Parent != nullptr && m_Parent->ReplyLostAtWrapMayCome())
        m_dispenseWatch.AnswerMayComeAfterWrap();
}

void BoardDispenser::PutDispenseToCount(long lAmount, bool bStartUntold)
{
    KillDispenseTimer();
    m_dispenseWatch.PutToCount(lAmount);
    // What it kept of the dispense's record no longer tells anything.
    DispenseInDoubtSettled();
    // Done with the dispense: the machine decides without it, a retry is not made (the
    // amount counts as in doubt) and the next payout is paid.
    SetDispenseDetailPending(false);
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    RemoveDeviceErrorStatus(DispenseWatch::kInDoubtError);
    SetDispenserDeviceOnline(true);
    const zelkString sName = GetLogicalName();
    // Told to the application; the lane runs on (not an error of the lane's own).
    const char* szWhy = bStartUntold ? "the module may have started afresh" : "the module started afresh";
    BOARD_DISP_LOG(2, "%s: %s: what it paid of %ld cannot be told by its records; it is not sent again and is left to "
                      "an attendant's count",
                   sName.c_str(), szWhy, lAmount);
    LogCashDeviceEvent(DEVICE_EVENT_WARNING, "%s - %s; %ld in doubt until counted", sName.c_str(), szWhy, lAmount);
    m_shareRecord.LeftToCount(lAmount, bStartUntold);
}

long BoardDispenser::DispenseInDoubt()
{
    return m_dispenseWatch.InDoubtOfCurrent();
}

bool BoardDispenser::DispenseAnswerAwaited()
{
    return m_dispenseWatch.Awaiting();
}

void BoardDispenser::LinkBack()
{
    CashDevice::LinkBack();
    if (m_dispenseWatch.Awaiting() || m_dispenseWatch.InDoubt() > 0)
        BOARD_DISP_LOG(2, "%s: the link is back during a dispense; asking for the dispense on record", m_szLabel);
    // The answer of an ask that went into the loss never comes: one more asks now.
    AskDispenseOnRecord(false);
}

void BoardDispenser::PortConnected()
{
    // A dispense taken up at the start waits for the port to ask its record.
    if (m_dispenseWatch.Awaiting() || m_dispenseWatch.InDoubt() > 0)
        AskDispenseOnRecord(false);
    else
        LearnCountIfUnknown();
}

bool BoardDispenser::CanTakeUpSavedDispense(const SavedShare* pShare)
{
    return pShare == nullptr || (pShare->nCountBefore >= 0 && CanRestoreSavedDispense(*pShare));
}

void BoardDispenser::TakeUpSavedDispense(const SavedShare* pShare, bool bInDoubt)
{
    if (pShare == nullptr)
    {
        // It sent nothing of the payout: its part is done, nothing of it paid.
        m_DispensedValue = 0;
        SetDispenseDetailPending(false);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
        return;
    }
    if (!RestoreSavedDispense(*pShare))
    {
        // Its record cannot be judged: it is in doubt, told as such.
        BOARD_DISP_LOG(1, "%s: the dispense of %ld a stop cut off cannot be taken up", m_szLabel, pShare->lAsked);
        m_dispenseWatch.TakeUp(pShare->nCountBefore, pShare->lAsked, pShare->cFirstTagAfter);
        ReportDispenseInDoubt(pShare->lAsked);
        return;
    }
    m_DispensedValue = pShare->lPaidBefore;
    m_dispenseWatch.TakeUp(pShare->nCountBefore, bInDoubt ? pShare->lInDoubt : 0, pShare->cFirstTagAfter);
    BOARD_DISP_LOG(2, "%s: the dispense of %ld (%d on record before it) a stop cut off is taken up%s", m_szLabel,
                   pShare->lAsked, pShare->nCountBefore, bInDoubt ? " in doubt" : "");
    if (bInDoubt)
    {
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        SetDispenseDetailPending(false);
        SetDispenserDeviceOnline(false);
        AddDeviceErrorDetail(DispenseWatch::kInDoubtError);
    }
    else
    {
        DispenseCommandGoes(true);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
    }
    ArmDispenseTimer(m_dispenseWatch.FirstWaitMs());
    AskDispenseOnRecord(false);
}

void BoardDispenser::DispenseNotSent()
{
    if (!m_dispenseWatch.Awaiting())
        return;
    m_dispenseWatch.Abandon();
    KillDispenseTimer();
    SetDispenseDetailPending(false);
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
}

void BoardDispenser::ModuleAnswersAgain(bool bLong)
{
    (void)bLong;
    LearnCountIfUnknown();
}

// AcceptorWatch: what one acceptor keeps of its module's word, beside what the design's
// device keeps: the enable or disable last asked and whether the module answered it, the
// recovery after a lost link or a silence, the acceptor's own part of the start's check, and
// the timing of the watch on the commands of a module that answers each with a status.
//
// The rules that need only this state are here; what the acceptor sends, logs or tells
// because of them is its own (CashDeviceAcceptorWatch.cpp), which drives it.
//
// Ownership: a member of each cash device (only an acceptor uses it). Threads: the cash device
// thread only.
#pragma once

#include <chrono>

#include "StartCheck.h"

class AcceptorWatch
{
public:
    // The bounds of the watch (CashDevice::SetAcceptorReplyBounds).
    struct Bounds
    {
        unsigned long ulReplyMs = 2000;
        unsigned long ulSilentMs = 15000;
        unsigned long ulPollMs = 5000;
    };

    // ---- The ask ----
    bool WasAsked() const { return m_eAsked != Asked::Nothing; }
    bool AskedToEnable() const { return m_eAsked == Asked::Enable; }
    bool AskAnswered() const { return m_timing.bAskAnswered; }
    // The acceptor is asked to enable (or disable): not answered until its status shows it,
    // unless the same ask goes again (a refresh) to a module that had answered it.
    void KeepAsked(bool bEnable);
    // A status shows the acceptor as asked: true when that confirms an ask not answered yet.
    bool AskShown();

    // ---- The recovery after a loss ----
    void RecoveryDue(const char* szCause);
    bool RecoveryStatusDue() const { return m_bRecoveryStatusDue; }
    const char* RecoveryCause() const { return m_szRecoveryCause; }
    // The recovery's status is being handled.
    void RecoveryDone();
    // Whether the ask about to go again after a loss goes to a module that had answered it
    // (it stays answered), and the refresh's end.
    void BeginRefresh() { m_bRefreshingAsk = m_bAskHeldAtLoss && m_timing.bAskAnswered; }
    void EndRefresh() { m_bRefreshingAsk = false; }
    // The link is back, or the module answers after a long silence: what the module held
    // before the loss says nothing any more.
    void ForgetAskHeldAtLoss() { m_bAskHeldAtLoss = false; }

    // ---- The acceptor's part of the start's check ----
    // The check begins: the ask made before it (sent while the port was offline) goes at its end.
    void StartCheckBegins();
    StartCheck StartCheckStage() const { return m_eStartCheck; }
    // From the check's begin until the status that answers its last command.
    bool StartCheckDue() const
    {
        return m_eStartCheck == StartCheck::Checking || m_eStartCheck == StartCheck::DisableLost;
    }
    // The status being handled answers the check's last command (a module that repeats what
    // the lane before left unacknowledged sends that first: a status earlier than the check's
    // last answer may be one of those).
    bool StartCheckEnding() const { return StartCheckDue() && m_timing.nAwaited == 0; }
    // The check ended with that status: bNoteHeld when the note from before is still in
    // escrow or on its way. True when the ask made before the check goes now.
    bool StartCheckEnds(bool bNoteHeld);
    // The note from before was told (tendered, or gone): the check tells nothing more of it.
    void NoteFromBeforeTold();
    bool NoteFromBeforeWasTold() const { return m_bNoteTold; }
    // The start's disable went into a silent module and no status has answered it since, nor
    // has an enable gone: what the acceptor reports may have been taken after the start. So
    // it is from this run's start, when the run before stopped so (bLeftTakingBefore), until
    // this run's check has ended or an enable has gone: a module that repeats what that run
    // did not acknowledge brings such cash to this one.
    bool TakesBeforeStartDisable(bool bLeftTakingBefore = false) const
    {
        return m_eAsked != Asked::Enable &&
               (m_eStartCheck == StartCheck::DisableLost || (bLeftTakingBefore && !m_bStartCheckEnded));
    }
    // Whether the status handled after a loss during the check must bring the start's
    // disable again (nothing asked since, and the status shows the acceptor not disabled).
    bool StartDisableToSendAgain(bool bShownDisabled) const
    {
        return StartCheckDue() && m_eAsked == Asked::Nothing && !bShownDisabled;
    }

    // ---- The watch's timing ----
    void Watch(int nTimer) { m_timing.nTimer = nTimer; }
    int Timer() const { return m_timing.nTimer; }
    bool Watched() const { return m_timing.nTimer != 0; }
    void SetBounds(const Bounds& bounds) { m_timing.bounds = bounds; }
    const Bounds& GetBounds() const { return m_timing.bounds; }
    int Awaited() const { return m_timing.nAwaited; }
    bool NotAnswering() const { return m_timing.bNotAnswering; }
    bool Armed() const { return m_timing.bArmed; }
    bool IdlePollArmed() const { return m_timing.bIdlePoll; }
    bool PollAwaited() const { return m_timing.bPollAwaited; }
    // The timer set for ulLength from now, and its expiry.
    void Armed(unsigned long ulLength);
    void Expired() { m_timing.bArmed = false; }
    // What was sent is not awaited any more. True when the timer was armed (the caller kills it).
    bool ForgetUnanswered();
    // Whether an enabled acceptor with nothing awaited, on a port online, has its status
    // asked by the idle poll.
    bool IdlePollWanted(bool bPortOffline) const;
    // The idle poll is armed (from now).
    void IdlePollArmed(bool bArmed);
    // The poll's request is all that is awaited (its silence counts from the last answer).
    void PollRequestAwaited() { m_timing.bPollAwaited = true; }
    // The watch's next expiry while the poll's request is awaited: the reply bound, or the
    // rest of the silence bound when that is shorter.
    unsigned long PollReplyWait() const;
    // A command went out: the length to arm the timer for, 0 when it runs already.
    unsigned long CommandSent();
    // A status came. bLongSilence: it ends a silence told as not answering; bSilence: a
    // silence past a reply's bound. What it leaves awaited is Awaited().
    void StatusArrived(bool& bLongSilence, bool& bSilence);
    // After a status that leaves nothing awaited: true when the timer running serves as the
    // idle poll (it is then that), false when the watch is to be forgotten and the poll armed.
    bool AnsweredServesAsPoll(bool bPortOffline);
    // The timer expired while the idle poll was armed: the milliseconds it waits on from the
    // last answer meanwhile, 0 when the poll is due now.
    unsigned long IdlePollLeft(bool bPortOffline) const;
    // The timer expired with a command unanswered: the silence so far, in milliseconds, and
    // whether only the poll's request was awaited. What came late answers the next command.
    long CommandLost(bool& bPoll);
    // The module is told as not answering.
    void TellNotAnswering();
    // The module sent a reply the lane could not take: it answers, though what it brings is
    // not this acceptor's status (a module that repeats sends the reply not taken again, and
    // the rest wait behind it). Its silence counts from now.
    void ModuleReplied();

private:
    enum class Asked
    {
        Nothing,
        Enable,
        Disable
    };
    Asked m_eAsked = Asked::Nothing;
    // The ask goes again after a loss that came once the module had answered it: the
    // module answers late, and the ask stays confirmed while it goes again.
    bool m_bAskHeldAtLoss = false;
    bool m_bRefreshingAsk = false;
    bool m_bRecoveryStatusDue = false;
    const char* m_szRecoveryCause = "";
    StartCheck m_eStartCheck = StartCheck::Over;
    // An ask made before the start's check (sent while the port was offline) goes at its end.
    bool m_bAskAfterStartCheck = false;
    // The note from before was told during the check (stacked and tendered).
    bool m_bNoteTold = false;
    // This run's check has ended.
    bool m_bStartCheckEnded = false;

    // The timing of the watch on a board acceptor's commands.
    struct Timing
    {
        int nTimer = 0; // 0: not watched
        Bounds bounds;
        // Commands sent whose status has not come.
        int nAwaited = 0;
        bool bArmed = false;
        // Since the first command still unanswered.
        bool bUnanswered = false;
        std::chrono::steady_clock::time_point unansweredSince;
        // Told as not answering, and not answered since.
        bool bNotAnswering = false;
        // A reply's bound ran out since the module last answered.
        bool bPastReplyBound = false;
        // The ask last kept has been answered.
        bool bAskAnswered = false;
        // Armed for the poll of an enabled acceptor with nothing awaited.
        bool bIdlePoll = false;
        // The poll's status request is all that is awaited: its silence counts from the
        // module's last answer, not from the request (PollSilentSince).
        bool bPollAwaited = false;
        std::chrono::steady_clock::time_point lastAnswer;
        // When the timer armed last is due.
        std::chrono::steady_clock::time_point armedUntil;
        // The last answer while the idle poll was armed: the poll, when due, waits on
        // from it instead of being set again at every answer.
        std::chrono::steady_clock::time_point lastIdleAnswer;
    };
    Timing m_timing;
    // Since when the module counts as silent while the poll's request is awaited.
    std::chrono::steady_clock::time_point PollSilentSince() const;
};

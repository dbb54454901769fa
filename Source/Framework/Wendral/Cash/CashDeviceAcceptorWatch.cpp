// What an acceptor was last asked (enable or disable), what it is asked again after a loss,
// and the watch on the commands of an acceptor whose module answers each with a status.
#include "CashDevice.h"

#include <algorithm>

#include "CashDeviceManager.h"
#include "DeviceThreadBase.h"

#define WATCH_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

constexpr const char* kCauseLinkDown = "while the link was down";
constexpr const char* kCauseNoAnswer = "while the cash module did not answer";
// The error of an acceptor whose module stopped answering.
constexpr const char* kNotAnswering = "NOT_ANSWERING";

long MillisecondsSince(std::chrono::steady_clock::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

} // namespace

void CashDevice::LinkBack()
{
    if (!CanAcceptCash())
        return;
    WATCH_LOG(2, "%s: the link is back, asking for the acceptor's status before it is enabled again",
              GetLogicalName().c_str());
    // What was sent while the link was down went nowhere, and the module may have lost
    // what it was asked.
    ForgetUnansweredCommands();
    m_bAskHeldAtLoss = false;
    AskStatusAfterLoss(kCauseLinkDown);
}

void CashDevice::CheckAcceptorAtStart()
{
    if (!CanAcceptCash())
        return;
    WATCH_LOG(2, "%s: the cash port is connected: the acceptor is disabled until it is asked", GetLogicalName().c_str());
    // An ask sent while the port was offline went nowhere: it goes again once the check ends.
    ForgetUnansweredCommands();
    m_bAskHeldAtLoss = false;
    m_bStartCheckDue = true;
    m_bStartDisableLost = false;
    m_bAskAfterStartCheck = m_eAcceptorAsked != AcceptorAsked::Nothing;
    SendStartCommands();
}

bool CashDevice::StartCheckEnding() const
{
    // A module that repeats what the lane before left unacknowledged sends that first: a
    // status earlier than the check's last answer may be one of those.
    return m_bStartCheckDue && m_watch.nAwaited == 0;
}

bool CashDevice::AcceptorWasAsked() const
{
    return m_eAcceptorAsked != AcceptorAsked::Nothing;
}

bool CashDevice::AcceptorAskedToEnable() const
{
    return m_eAcceptorAsked == AcceptorAsked::Enable;
}

bool CashDevice::AcceptorAskAnswered() const
{
    return m_watch.bAskAnswered;
}

void CashDevice::KeepAcceptorAsked(bool bEnable)
{
    const AcceptorAsked eAsked = bEnable ? AcceptorAsked::Enable : AcceptorAsked::Disable;
    // The same ask sent again to a module that had answered it is still answered.
    if (!m_bRefreshingAsk || eAsked != m_eAcceptorAsked)
        m_watch.bAskAnswered = false;
    m_eAcceptorAsked = eAsked;
    // Sent now, after the start's check commands.
    m_bAskAfterStartCheck = false;
    TellManagerOfAcceptorAsks();
}

bool CashDevice::StatusShowsAcceptor(bool) const
{
    return false;
}

void CashDevice::AskStatusAfterLoss(const char* szCause)
{
    m_bRecoveryStatusDue = true;
    m_szRecoveryCause = szCause;
    RequestStatus();
}

void CashDevice::AcceptorStatusHandled()
{
    // A module that answers late: its status, whichever request it answers, shows the ask
    // taken.
    const bool bShown =
        m_eAcceptorAsked != AcceptorAsked::Nothing && StatusShowsAcceptor(m_eAcceptorAsked == AcceptorAsked::Enable);
    const char* szAsk = m_eAcceptorAsked == AcceptorAsked::Enable ? "enable" : "disable";
    if (bShown && !m_watch.bAskAnswered)
    {
        WATCH_LOG(2, "%s: the status shows the acceptor as asked: that confirms the %s", GetLogicalName().c_str(), szAsk);
        m_watch.bAskAnswered = true;
    }
    if (m_bRecoveryStatusDue)
    {
        m_bRecoveryStatusDue = false;
        // After a lost link the ask goes again whatever the status shows: the board may
        // have been powered down with it.
        if (bShown && m_szRecoveryCause == kCauseNoAnswer)
            WATCH_LOG(2, "%s: status handled after a loss (%s) shows the acceptor as asked; the %s is not sent again",
                      GetLogicalName().c_str(), m_szRecoveryCause, szAsk);
        else if (m_bStartCheckDue && m_eAcceptorAsked == AcceptorAsked::Nothing && !StatusShowsAcceptor(false))
        {
            // The start's disable went into the loss: it counts as carried out only once a
            // status answers it, and the check ends with that status.
            WATCH_LOG(2, "%s: status handled after a loss (%s) during the start's check, sending its disable again",
                      GetLogicalName().c_str(), m_szRecoveryCause);
            SendDisableCommand();
        }
        else if (m_eAcceptorAsked != AcceptorAsked::Nothing)
        {
            const bool bEnable = m_eAcceptorAsked == AcceptorAsked::Enable;
            WATCH_LOG(2, "%s: status handled after a loss (%s), sending the %s again", GetLogicalName().c_str(),
                      m_szRecoveryCause, bEnable ? "enable" : "disable");
            m_bRefreshingAsk = m_bAskHeldAtLoss && m_watch.bAskAnswered;
            if (bEnable)
                EnableAcceptor();
            else
                DisableAcceptor();
            m_bRefreshingAsk = false;
        }
        m_bAskHeldAtLoss = false;
    }
    if (StartCheckEnding())
    {
        m_bStartCheckDue = false;
        m_bStartDisableLost = false;
        if (m_bAskAfterStartCheck && m_eAcceptorAsked != AcceptorAsked::Nothing)
        {
            const bool bEnable = m_eAcceptorAsked == AcceptorAsked::Enable;
            WATCH_LOG(2, "%s: the start's check is answered, sending the %s asked", GetLogicalName().c_str(),
                      bEnable ? "enable" : "disable");
            if (bEnable)
                EnableAcceptor();
            else
                DisableAcceptor();
        }
    }
    TellManagerOfAcceptorAsks();
}

void CashDevice::TellManagerOfAcceptorAsks()
{
    if (m_Parent != nullptr && m_Parent != this)
        m_Parent->AcceptorAsksChanged();
}

std::vector<std::pair<const char*, zelkString>> CashDevice::HeldNoteNaming()
{
    return {};
}

// ---- The watch ----

void CashDevice::WatchAcceptorReplies(int nTimer)
{
    m_watch.nTimer = nTimer;
    if (m_Parent != nullptr)
        m_Parent->RegisterForTimerEvent(nTimer, this);
}

void CashDevice::SetAcceptorReplyBounds(const AcceptorReplyBounds& bounds)
{
    m_watch.bounds = bounds;
}

void CashDevice::ArmAcceptorWatch(unsigned long ulLength)
{
    m_watch.bArmed = true;
    m_watch.armedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(ulLength);
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, static_cast<unsigned int>(m_watch.nTimer), ulLength, 0, 1);
}

void CashDevice::ForgetUnansweredCommands()
{
    m_watch.nAwaited = 0;
    m_watch.bUnanswered = false;
    if (m_watch.bArmed && m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, static_cast<unsigned int>(m_watch.nTimer), 0, 0, 0);
    m_watch.bArmed = false;
    m_watch.bIdlePoll = false;
    m_watch.bPollAwaited = false;
}

bool CashDevice::IdlePollWanted()
{
    return m_watch.nTimer != 0 && m_watch.nAwaited == 0 && !m_watch.bNotAnswering && m_watch.bAskAnswered &&
           m_eAcceptorAsked == AcceptorAsked::Enable && !GetHardwarePortOffline();
}

void CashDevice::ArmIdlePoll()
{
    if (!IdlePollWanted())
        return;
    m_watch.lastIdleAnswer = std::chrono::steady_clock::now();
    ArmAcceptorWatch(m_watch.bounds.ulPollMs);
    m_watch.bIdlePoll = true;
}

void CashDevice::PollIdleAcceptor()
{
    m_watch.bIdlePoll = false;
    if (m_watch.nAwaited > 0 || m_watch.bNotAnswering || m_eAcceptorAsked != AcceptorAsked::Enable ||
        GetHardwarePortOffline())
        return;
    WATCH_LOG(4, "%s: enabled and idle, asking for the acceptor's status", GetLogicalName().c_str());
    RequestStatus();
    if (m_watch.nAwaited != 1)
        return;
    // A module silent since its last answer is told within the silence bound of that
    // answer, not of this request ulPollMs later (PollSilentSince).
    m_watch.bPollAwaited = true;
    ArmAcceptorWatch(PollReplyWait());
}

std::chrono::steady_clock::time_point CashDevice::PollSilentSince() const
{
    // Counted from the last answer, but from no earlier than a poll's time before the poll
    // asked: a poll that came late (a loaded lane's timer) counts its lateness, when nothing
    // was asked, as no silence of the module's.
    return std::max(m_watch.lastAnswer, m_watch.unansweredSince - std::chrono::milliseconds(m_watch.bounds.ulPollMs));
}

unsigned long CashDevice::PollReplyWait() const
{
    const long lLeftMs = static_cast<long>(m_watch.bounds.ulSilentMs) - MillisecondsSince(PollSilentSince());
    // A request just sent gets a moment to be answered, even from a lane whose timer came late.
    const long lLeastMs = static_cast<long>(m_watch.bounds.ulReplyMs / 4);
    return static_cast<unsigned long>(std::min(static_cast<long>(m_watch.bounds.ulReplyMs), std::max(lLeftMs, lLeastMs)));
}

void CashDevice::AcceptorCommandSent()
{
    // The transport drops what it is given while the port is offline: the link's return
    // asks after the acceptor instead.
    if (m_watch.nTimer == 0 || GetHardwarePortOffline())
        return;
    if (m_watch.bIdlePoll)
    {
        // The poll waits no command: the command's own bound starts now.
        m_watch.bIdlePoll = false;
        m_watch.bArmed = false;
    }
    // A command behind the poll's request is watched as a command: its silence counts from
    // the first request unanswered, as every command's.
    m_watch.bPollAwaited = false;
    ++m_watch.nAwaited;
    if (!m_watch.bUnanswered)
    {
        m_watch.bUnanswered = true;
        m_watch.unansweredSince = std::chrono::steady_clock::now();
    }
    if (!m_watch.bArmed)
        ArmAcceptorWatch(m_watch.bNotAnswering ? m_watch.bounds.ulPollMs : m_watch.bounds.ulReplyMs);
}

void CashDevice::AcceptorStatusArrived()
{
    if (m_watch.nTimer == 0)
        return;
    m_watch.lastAnswer = std::chrono::steady_clock::now();
    const bool bLongSilence = m_watch.bNotAnswering;
    const bool bSilence = bLongSilence || m_watch.bPastReplyBound;
    m_watch.bPastReplyBound = false;
    if (m_watch.bNotAnswering)
    {
        m_watch.bNotAnswering = false;
        WATCH_LOG(2, "%s: the cash module answers again; the acceptor's state is found out as after a lost link",
                  GetLogicalName().c_str());
        RemoveDeviceErrorStatus(kNotAnswering);
        // Silent that long, the module may have lost what it was asked.
        m_bAskHeldAtLoss = false;
        m_bRecoveryStatusDue = true;
        m_szRecoveryCause = kCauseNoAnswer;
    }
    // Silent for a while, the module may have been refilled or emptied meanwhile.
    if (bSilence && m_Parent != nullptr)
        m_Parent->CashModuleAnswersAgain(bLongSilence);
    if (m_watch.nAwaited > 0)
        --m_watch.nAwaited;
    if (m_watch.nAwaited > 0)
    {
        // The module answers: the next status is awaited within the bound from now.
        m_watch.unansweredSince = std::chrono::steady_clock::now();
        ArmAcceptorWatch(m_watch.bounds.ulReplyMs);
        return;
    }
    if (m_eAcceptorAsked != AcceptorAsked::Nothing)
        m_watch.bAskAnswered = true;
    // The timer running (an idle poll's, or the bound of the command just answered) that
    // is due within the poll's time serves as the idle poll: when due it waits on from
    // this answer. No kill and set of the timer at every answer: two posts to the timer
    // thread, and its wake-up, in the handling of every note.
    const auto now = std::chrono::steady_clock::now();
    if (m_watch.bArmed && IdlePollWanted() &&
        m_watch.armedUntil <= now + std::chrono::milliseconds(m_watch.bounds.ulPollMs))
    {
        m_watch.bUnanswered = false;
        m_watch.bPollAwaited = false;
        m_watch.bIdlePoll = true;
        m_watch.lastIdleAnswer = now;
        return;
    }
    ForgetUnansweredCommands();
    ArmIdlePoll();
}

bool CashDevice::TakeAcceptorWatchTimer(const CashMachineTimers& Timer)
{
    if (m_watch.nTimer == 0 || static_cast<int>(Timer.Value()) != m_watch.nTimer)
        return false;
    AcceptorWatchExpired();
    return true;
}

void CashDevice::AcceptorWatchExpired()
{
    m_watch.bArmed = false;
    if (m_watch.bIdlePoll)
    {
        // Answered since the poll was set: it waits the rest of its time from that answer.
        const long lSinceAnswer = MillisecondsSince(m_watch.lastIdleAnswer);
        if (lSinceAnswer >= 0 && lSinceAnswer < static_cast<long>(m_watch.bounds.ulPollMs) && IdlePollWanted())
        {
            ArmAcceptorWatch(m_watch.bounds.ulPollMs - static_cast<unsigned long>(lSinceAnswer));
            return;
        }
        PollIdleAcceptor();
        return;
    }
    if (m_watch.nAwaited == 0 && !m_watch.bNotAnswering)
        return;
    if (GetHardwarePortOffline())
    {
        // Gone with the link: its return asks after the acceptor.
        ForgetUnansweredCommands();
        return;
    }
    const bool bPoll = m_watch.bPollAwaited;
    const long lSilentMs = MillisecondsSince(bPoll ? PollSilentSince() : m_watch.unansweredSince);
    m_watch.bPastReplyBound = true;
    m_bStartDisableLost = m_bStartDisableLost || m_bStartCheckDue;
    // A status that comes late answers the next command.
    m_watch.nAwaited = 0;
    // Whether the module had answered the ask before this loss (a late module), unless an
    // earlier loss not yet recovered from says otherwise.
    if (!m_bRecoveryStatusDue)
        m_bAskHeldAtLoss = m_watch.bAskAnswered;
    if (!m_watch.bNotAnswering && lSilentMs >= static_cast<long>(m_watch.bounds.ulSilentMs))
        ReportAcceptorNotAnswering(lSilentMs);
    else if (m_watch.bNotAnswering)
        WATCH_LOG(3, "%s: the cash module still does not answer (%ld ms); asking for the acceptor's status again",
                  GetLogicalName().c_str(), lSilentMs);
    else
        WATCH_LOG(2, "%s: no status from the cash module within %lu ms of a command; asking for it", GetLogicalName().c_str(),
                  m_watch.bounds.ulReplyMs);
    AskStatusAfterLoss(kCauseNoAnswer);
    if (bPoll && !m_watch.bNotAnswering && m_watch.nAwaited == 1)
    {
        // Still only the poll asked: the silence goes on counting from the last answer.
        m_watch.bPollAwaited = true;
        ArmAcceptorWatch(PollReplyWait());
    }
}

void CashDevice::ReportAcceptorNotAnswering(long lSilentMs)
{
    m_watch.bNotAnswering = true;
    m_bAskHeldAtLoss = false;
    const zelkString sName = GetLogicalName();
    WATCH_LOG(1, "%s: the cash module has not answered for %ld ms: the acceptor is offline until it answers, asked every %lu ms",
              sName.c_str(), lSilentMs, m_watch.bounds.ulPollMs);
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - the cash module does not answer", sName.c_str());
    SetAcceptorDeviceOnline(false);
    AddDeviceErrorDetail(kNotAnswering);
    std::vector<std::pair<const char*, zelkString>> vNamed = {{"ErrorKey", kNotAnswering}};
    const std::vector<std::pair<const char*, zelkString>> vNote = HeldNoteNaming();
    vNamed.insert(vNamed.end(), vNote.begin(), vNote.end());
    SendCashDeviceErrorNaming("CME_CAD_REQUEST_STATUS_FAIL", vNamed);
}

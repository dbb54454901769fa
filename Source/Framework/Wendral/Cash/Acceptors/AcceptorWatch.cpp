// The rules of an acceptor's watch that need only its state (AcceptorWatch.h).
#include "AcceptorWatch.h"

#include <algorithm>

namespace
{

long MillisecondsSince(std::chrono::steady_clock::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

} // namespace

void AcceptorWatch::KeepAsked(bool bEnable)
{
    const Asked eAsked = bEnable ? Asked::Enable : Asked::Disable;
    // The same ask sent again to a module that had answered it is still answered.
    if (!m_bRefreshingAsk || eAsked != m_eAsked)
        m_timing.bAskAnswered = false;
    m_eAsked = eAsked;
    // Sent now, after the start's check commands.
    m_bAskAfterStartCheck = false;
}

bool AcceptorWatch::AskShown()
{
    if (m_timing.bAskAnswered)
        return false;
    m_timing.bAskAnswered = true;
    return true;
}

void AcceptorWatch::RecoveryDue(const char* szCause)
{
    m_bRecoveryStatusDue = true;
    m_szRecoveryCause = szCause;
}

void AcceptorWatch::RecoveryDone()
{
    m_bRecoveryStatusDue = false;
}

void AcceptorWatch::StartCheckBegins()
{
    m_bAskHeldAtLoss = false;
    m_eStartCheck = StartCheck::Checking;
    m_bNoteTold = false;
    m_bAskAfterStartCheck = m_eAsked != Asked::Nothing;
}

bool AcceptorWatch::StartCheckEnds(bool bNoteHeld)
{
    m_bStartCheckEnded = true;
    m_eStartCheck = bNoteHeld && !m_bNoteTold ? StartCheck::NoteAwaited : StartCheck::Over;
    const bool bAskGoes = m_bAskAfterStartCheck && m_eAsked != Asked::Nothing;
    m_bAskAfterStartCheck = false;
    return bAskGoes;
}

void AcceptorWatch::NoteFromBeforeTold()
{
    m_bNoteTold = true;
    if (m_eStartCheck == StartCheck::NoteAwaited)
        m_eStartCheck = StartCheck::Over;
}

void AcceptorWatch::Armed(unsigned long ulLength)
{
    m_timing.bArmed = true;
    m_timing.armedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(ulLength);
}

bool AcceptorWatch::ForgetUnanswered()
{
    const bool bWasArmed = m_timing.bArmed;
    m_timing.nAwaited = 0;
    m_timing.bUnanswered = false;
    m_timing.bArmed = false;
    m_timing.bIdlePoll = false;
    m_timing.bPollAwaited = false;
    return bWasArmed;
}

bool AcceptorWatch::IdlePollWanted(bool bPortOffline) const
{
    return m_timing.nTimer != 0 && m_timing.nAwaited == 0 && !m_timing.bNotAnswering && m_timing.bAskAnswered &&
           m_eAsked == Asked::Enable && !bPortOffline;
}

void AcceptorWatch::IdlePollArmed(bool bArmed)
{
    m_timing.bIdlePoll = bArmed;
    if (bArmed)
        m_timing.lastIdleAnswer = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point AcceptorWatch::PollSilentSince() const
{
    // Counted from the last answer, but from no earlier than a poll's time before the poll
    // asked: a poll that came late (a loaded lane's timer) counts its lateness, when nothing
    // was asked, as no silence of the module's.
    return std::max(m_timing.lastAnswer,
                    m_timing.unansweredSince - std::chrono::milliseconds(m_timing.bounds.ulPollMs));
}

unsigned long AcceptorWatch::PollReplyWait() const
{
    const long lLeftMs = static_cast<long>(m_timing.bounds.ulSilentMs) - MillisecondsSince(PollSilentSince());
    // A request just sent gets a moment to be answered, even from a lane whose timer came late.
    const long lLeastMs = static_cast<long>(m_timing.bounds.ulReplyMs / 4);
    return static_cast<unsigned long>(
        std::min(static_cast<long>(m_timing.bounds.ulReplyMs), std::max(lLeftMs, lLeastMs)));
}

unsigned long AcceptorWatch::CommandSent()
{
    if (m_timing.bIdlePoll)
    {
        // The poll waits no command: the command's own bound starts now.
        m_timing.bIdlePoll = false;
        m_timing.bArmed = false;
    }
    // A command behind the poll's request is watched as a command: its silence counts from
    // the first request unanswered, as every command's.
    m_timing.bPollAwaited = false;
    ++m_timing.nAwaited;
    if (!m_timing.bUnanswered)
    {
        m_timing.bUnanswered = true;
        m_timing.unansweredSince = std::chrono::steady_clock::now();
    }
    if (m_timing.bArmed)
        return 0;
    return m_timing.bNotAnswering ? m_timing.bounds.ulPollMs : m_timing.bounds.ulReplyMs;
}

void AcceptorWatch::StatusArrived(bool& bLongSilence, bool& bSilence)
{
    m_timing.lastAnswer = std::chrono::steady_clock::now();
    bLongSilence = m_timing.bNotAnswering;
    bSilence = bLongSilence || m_timing.bPastReplyBound;
    m_timing.bPastReplyBound = false;
    if (m_timing.bNotAnswering)
    {
        m_timing.bNotAnswering = false;
        // Silent that long, the module may have lost what it was asked.
        m_bAskHeldAtLoss = false;
    }
    if (m_timing.nAwaited > 0)
        --m_timing.nAwaited;
    if (m_timing.nAwaited > 0)
    {
        // The module answers: the next status is awaited within the bound from now.
        m_timing.unansweredSince = std::chrono::steady_clock::now();
        return;
    }
    if (m_eAsked != Asked::Nothing)
        m_timing.bAskAnswered = true;
}

bool AcceptorWatch::AnsweredServesAsPoll(bool bPortOffline)
{
    // The timer running (an idle poll's, or the bound of the command just answered) that
    // is due within the poll's time serves as the idle poll: when due it waits on from
    // this answer. No kill and set of the timer at every answer: two posts to the timer
    // thread, and its wake-up, in the handling of every note.
    const auto now = std::chrono::steady_clock::now();
    if (!m_timing.bArmed || !IdlePollWanted(bPortOffline) ||
        m_timing.armedUntil > now + std::chrono::milliseconds(m_timing.bounds.ulPollMs))
        return false;
    m_timing.bUnanswered = false;
    m_timing.bPollAwaited = false;
    m_timing.bIdlePoll = true;
    m_timing.lastIdleAnswer = now;
    return true;
}

unsigned long AcceptorWatch::IdlePollLeft(bool bPortOffline) const
{
    // Answered since the poll was set: it waits the rest of its time from that answer.
    const long lSinceAnswer = MillisecondsSince(m_timing.lastIdleAnswer);
    if (lSinceAnswer >= 0 && lSinceAnswer < static_cast<long>(m_timing.bounds.ulPollMs) &&
        IdlePollWanted(bPortOffline))
        return m_timing.bounds.ulPollMs - static_cast<unsigned long>(lSinceAnswer);
    return 0;
}

long AcceptorWatch::CommandLost(bool& bPoll)
{
    bPoll = m_timing.bPollAwaited;
    const long lSilentMs = MillisecondsSince(bPoll ? PollSilentSince() : m_timing.unansweredSince);
    m_timing.bPastReplyBound = true;
    if (StartCheckDue())
        m_eStartCheck = StartCheck::DisableLost;
    // A status that comes late answers the next command.
    m_timing.nAwaited = 0;
    // Whether the module had answered the ask before this loss (a late module), unless an
    // earlier loss not yet recovered from says otherwise.
    if (!m_bRecoveryStatusDue)
        m_bAskHeldAtLoss = m_timing.bAskAnswered;
    return lSilentMs;
}

void AcceptorWatch::ModuleReplied()
{
    const auto now = std::chrono::steady_clock::now();
    m_timing.lastAnswer = now;
    if (m_timing.bUnanswered)
        m_timing.unansweredSince = now;
}

void AcceptorWatch::TellNotAnswering()
{
    m_timing.bNotAnswering = true;
    m_bAskHeldAtLoss = false;
}

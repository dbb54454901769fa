// What an acceptor was last asked (enable or disable), what it is asked again after a loss,
// and the watch on the commands of an acceptor whose module answers each with a status: what
// the acceptor sends, logs and tells as its watch (AcceptorWatch.h) finds it.
#include "CashDevice.h"

#include "CashDeviceManager.h"
#include "DeviceThreadBase.h"

#define WATCH_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

constexpr const char* kCauseLinkDown = "while the link was down";
constexpr const char* kCauseNoAnswer = "while the cash module did not answer";
// The error of an acceptor whose module stopped answering.
constexpr const char* kNotAnswering = "NOT_ANSWERING";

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
    m_acceptorWatch.ForgetAskHeldAtLoss();
    AskStatusAfterLoss(kCauseLinkDown);
}

void CashDevice::CheckAcceptorAtStart()
{
    if (!CanAcceptCash())
        return;
    WATCH_LOG(2, "%s: the cash port is connected: the acceptor is disabled until it is asked", GetLogicalName().c_str());
    // An ask sent while the port was offline went nowhere: it goes again once the check ends.
    ForgetUnansweredCommands();
    m_acceptorWatch.StartCheckBegins();
    SendStartCommands();
}

bool CashDevice::StartCheckEnding() const
{
    return m_acceptorWatch.StartCheckEnding();
}

bool CashDevice::TakesBeforeStartDisable()
{
    const bool bLeftTakingBefore =
        m_Parent != nullptr && m_Parent != this && m_Parent->AcceptorLeftTakingBefore(GetLogicalName().c_str());
    return m_acceptorWatch.TakesBeforeStartDisable(bLeftTakingBefore);
}

void CashDevice::CashModuleReplied()
{
    if (CanAcceptCash())
        m_acceptorWatch.ModuleReplied();
}

bool CashDevice::AcceptorWasAsked() const
{
    return m_acceptorWatch.WasAsked();
}

bool CashDevice::AcceptorAskedToEnable() const
{
    return m_acceptorWatch.AskedToEnable();
}

bool CashDevice::AcceptorAskAnswered() const
{
    return m_acceptorWatch.AskAnswered();
}

void CashDevice::KeepAcceptorAsked(bool bEnable)
{
    m_acceptorWatch.KeepAsked(bEnable);
    TellManagerOfAcceptorAsks();
}

bool CashDevice::StatusShowsAcceptor(bool) const
{
    return false;
}

bool CashDevice::HoldsNoteFromBefore() const
{
    return false;
}

void CashDevice::AskStatusAfterLoss(const char* szCause)
{
    m_acceptorWatch.RecoveryDue(szCause);
    RequestStatus();
}

void CashDevice::SendAskAgain()
{
    if (m_acceptorWatch.AskedToEnable())
        EnableAcceptor();
    else
        DisableAcceptor();
}

void CashDevice::RecoverAfterLoss(bool bShown)
{
    m_acceptorWatch.RecoveryDone();
    const char* szCause = m_acceptorWatch.RecoveryCause();
    // After a lost link the ask goes again whatever the status shows: the board may
    // have been powered down with it.
    if (bShown && szCause == kCauseNoAnswer)
        WATCH_LOG(2, "%s: status handled after a loss (%s) shows the acceptor as asked; the %s is not sent again",
                  GetLogicalName().c_str(), szCause, m_acceptorWatch.AskedToEnable() ? "enable" : "disable");
    else if (m_acceptorWatch.StartDisableToSendAgain(StatusShowsAcceptor(false)))
    {
        // The start's disable went into the loss: it counts as carried out only once a
        // status answers it, and the check ends with that status.
        WATCH_LOG(2, "%s: status handled after a loss (%s) during the start's check, sending its disable again",
                  GetLogicalName().c_str(), szCause);
        SendDisableCommand();
    }
    else if (m_acceptorWatch.WasAsked())
    {
        WATCH_LOG(2, "%s: status handled after a loss (%s), sending the %s again", GetLogicalName().c_str(), szCause,
                  m_acceptorWatch.AskedToEnable() ? "enable" : "disable");
        m_acceptorWatch.BeginRefresh();
        SendAskAgain();
        m_acceptorWatch.EndRefresh();
    }
    m_acceptorWatch.ForgetAskHeldAtLoss();
}

void CashDevice::AcceptorStatusHandled()
{
    // A module that answers late: its status, whichever request it answers, shows the ask
    // taken.
    const bool bShown = m_acceptorWatch.WasAsked() && StatusShowsAcceptor(m_acceptorWatch.AskedToEnable());
    if (bShown && m_acceptorWatch.AskShown())
        WATCH_LOG(2, "%s: the status shows the acceptor as asked: that confirms the %s", GetLogicalName().c_str(),
                  m_acceptorWatch.AskedToEnable() ? "enable" : "disable");
    if (m_acceptorWatch.RecoveryStatusDue())
        RecoverAfterLoss(bShown);
    if (m_acceptorWatch.StartCheckEnding() && m_acceptorWatch.StartCheckEnds(HoldsNoteFromBefore()))
    {
        WATCH_LOG(2, "%s: the start's check is answered, sending the %s asked", GetLogicalName().c_str(),
                  m_acceptorWatch.AskedToEnable() ? "enable" : "disable");
        SendAskAgain();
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
    m_acceptorWatch.Watch(nTimer);
    if (m_Parent != nullptr)
        m_Parent->RegisterForTimerEvent(nTimer, this);
}

void CashDevice::SetAcceptorReplyBounds(const AcceptorReplyBounds& bounds)
{
    m_acceptorWatch.SetBounds(bounds);
}

void CashDevice::ArmAcceptorWatch(unsigned long ulLength)
{
    m_acceptorWatch.Armed(ulLength);
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, static_cast<unsigned int>(m_acceptorWatch.Timer()), ulLength, 0,
                                          1);
}

void CashDevice::ForgetUnansweredCommands()
{
    if (m_acceptorWatch.ForgetUnanswered() && m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, static_cast<unsigned int>(m_acceptorWatch.Timer()), 0, 0, 0);
}

void CashDevice::ArmIdlePoll()
{
    if (!m_acceptorWatch.IdlePollWanted(GetHardwarePortOffline()))
        return;
    ArmAcceptorWatch(m_acceptorWatch.GetBounds().ulPollMs);
    m_acceptorWatch.IdlePollArmed(true);
}

void CashDevice::PollIdleAcceptor()
{
    m_acceptorWatch.IdlePollArmed(false);
    if (m_acceptorWatch.Awaited() > 0 || m_acceptorWatch.NotAnswering() || !m_acceptorWatch.AskedToEnable() ||
        GetHardwarePortOffline())
        return;
    WATCH_LOG(4, "%s: enabled and idle, asking for the acceptor's status", GetLogicalName().c_str());
    RequestStatus();
    if (m_acceptorWatch.Awaited() != 1)
        return;
    // A module silent since its last answer is told within the silence bound of that
    // answer, not of this request ulPollMs later (PollSilentSince).
    m_acceptorWatch.PollRequestAwaited();
    ArmAcceptorWatch(m_acceptorWatch.PollReplyWait());
}

void CashDevice::AcceptorCommandSent()
{
    // The transport drops what it is given while the port is offline: the link's return
    // asks after the acceptor instead.
    if (!m_acceptorWatch.Watched() || GetHardwarePortOffline())
        return;
    const unsigned long ulArm = m_acceptorWatch.CommandSent();
    if (ulArm != 0)
        ArmAcceptorWatch(ulArm);
}

void CashDevice::AcceptorStatusArrived()
{
    if (!m_acceptorWatch.Watched())
        return;
    bool bLongSilence = false;
    bool bSilence = false;
    m_acceptorWatch.StatusArrived(bLongSilence, bSilence);
    if (bLongSilence)
    {
        WATCH_LOG(2, "%s: the cash module answers again; the acceptor's state is found out as after a lost link",
                  GetLogicalName().c_str());
        RemoveDeviceErrorStatus(kNotAnswering);
        m_acceptorWatch.RecoveryDue(kCauseNoAnswer);
    }
    // Silent for a while, the module may have been refilled or emptied meanwhile.
    if (bSilence && m_Parent != nullptr)
        m_Parent->CashModuleAnswersAgain(bLongSilence);
    if (m_acceptorWatch.Awaited() > 0)
    {
        ArmAcceptorWatch(m_acceptorWatch.GetBounds().ulReplyMs);
        return;
    }
    if (m_acceptorWatch.AnsweredServesAsPoll(GetHardwarePortOffline()))
        return;
    ForgetUnansweredCommands();
    ArmIdlePoll();
}

bool CashDevice::TakeAcceptorWatchTimer(const CashMachineTimers& Timer)
{
    if (!m_acceptorWatch.Watched() || static_cast<int>(Timer.Value()) != m_acceptorWatch.Timer())
        return false;
    AcceptorWatchExpired();
    return true;
}

void CashDevice::AcceptorWatchExpired()
{
    m_acceptorWatch.Expired();
    if (m_acceptorWatch.IdlePollArmed())
    {
        const unsigned long ulLeft = m_acceptorWatch.IdlePollLeft(GetHardwarePortOffline());
        if (ulLeft != 0)
            ArmAcceptorWatch(ulLeft);
        else
            PollIdleAcceptor();
        return;
    }
    if (m_acceptorWatch.Awaited() == 0 && !m_acceptorWatch.NotAnswering())
        return;
    if (GetHardwarePortOffline())
    {
        // Gone with the link: its return asks after the acceptor.
        ForgetUnansweredCommands();
        return;
    }
    bool bPoll = false;
    const long lSilentMs = m_acceptorWatch.CommandLost(bPoll);
    const AcceptorReplyBounds& bounds = m_acceptorWatch.GetBounds();
    if (!m_acceptorWatch.NotAnswering() && lSilentMs >= static_cast<long>(bounds.ulSilentMs))
        ReportAcceptorNotAnswering(lSilentMs);
    else if (m_acceptorWatch.NotAnswering())
        WATCH_LOG(3, "%s: the cash module still does not answer (%ld ms); asking for the acceptor's status again",
                  GetLogicalName().c_str(), lSilentMs);
    else
        WATCH_LOG(2, "%s: no status from the cash module within %lu ms of a command; asking for it",
                  GetLogicalName().c_str(), bounds.ulReplyMs);
    AskStatusAfterLoss(kCauseNoAnswer);
    if (bPoll && !m_acceptorWatch.NotAnswering() && m_acceptorWatch.Awaited() == 1)
    {
        // Still only the poll asked: the silence goes on counting from the last answer.
        m_acceptorWatch.PollRequestAwaited();
        ArmAcceptorWatch(m_acceptorWatch.PollReplyWait());
    }
    // The start's disable may be found lost now: the books keep it before the module answers.
    TellManagerOfAcceptorAsks();
}

void CashDevice::ReportAcceptorNotAnswering(long lSilentMs)
{
    m_acceptorWatch.TellNotAnswering();
    const zelkString sName = GetLogicalName();
    WATCH_LOG(1, "%s: the cash module has not answered for %ld ms: the acceptor is offline until it answers, asked every %lu ms",
              sName.c_str(), lSilentMs, m_acceptorWatch.GetBounds().ulPollMs);
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - the cash module does not answer", sName.c_str());
    SetAcceptorDeviceOnline(false);
    AddDeviceErrorDetail(kNotAnswering);
    std::vector<std::pair<const char*, zelkString>> vNamed = {{"ErrorKey", kNotAnswering}};
    const std::vector<std::pair<const char*, zelkString>> vNote = HeldNoteNaming();
    vNamed.insert(vNamed.end(), vNote.begin(), vNote.end());
    SendCashDeviceErrorNaming("CME_CAD_REQUEST_STATUS_FAIL", vNamed);
}

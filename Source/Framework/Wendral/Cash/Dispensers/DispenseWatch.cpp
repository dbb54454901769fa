// A board dispenser's wait for its dispense's answer and the reading of its record
// (DispenseWatch.h).
#include "DispenseWatch.h"

#include <algorithm>

#include "SavedPayouts.h"

namespace
{

// The tags an ask of the record carries, in turn.
constexpr const char* kRecordTags = SavedPayouts::kRecordTags;
// Asks after the command still looked for; an older one's reply is left alone.
const size_t kAfterAsksKept = 8;
// The record's count runs over three digits.
const int kRecordCountModulo = 1000;
// The module's reply numbers, in turn; a reply is told to follow another within half of them.
const int kFirstReplyNumber = 128;
const int kReplyNumbers = 128;

bool IsReplyNumber(int nNumber)
{
    return nNumber >= kFirstReplyNumber && nNumber < kFirstReplyNumber + kReplyNumbers;
}

// Whether reply nNumber was made after reply nEarlier.
bool FollowsReply(int nNumber, int nEarlier)
{
    if (!IsReplyNumber(nNumber) || !IsReplyNumber(nEarlier))
        return false;
    const int nAhead = (nNumber - nEarlier + kReplyNumbers) % kReplyNumbers;
    return nAhead > 0 && nAhead < kReplyNumbers / 2;
}

} // namespace

unsigned long DispenseWatch::FirstWaitMs() const
{
    const long lLeft = static_cast<long>(m_bounds.ulSilentMs) - MsSinceSent();
    return std::min(m_bounds.ulReplyMs, static_cast<unsigned long>(std::max(lLeft, 1L)));
}

long DispenseWatch::MsSincePayoutStart() const
{
    const auto start = m_payoutStart != std::chrono::steady_clock::time_point() ? m_payoutStart : m_sentAt;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void DispenseWatch::NewDispense()
{
    m_bDoubtOfCurrent = false;
    m_lToCount = 0;
    m_payoutStart = std::chrono::steady_clock::now();
}

void DispenseWatch::Sent(bool bResend)
{
    m_bAwaiting = true;
    m_bAnswerAfterWrap = false;
    m_bDoubtWasToCount = false;
    m_bOfEarlierStart = false;
    m_bSentInRun = true;
    m_bWentNowhere = false;
    m_bAnswerTaken = false;
    // A module whose record never answered cannot tell a response's command: its responses
    // are taken as ever.
    m_bEarlierMayCome = m_bSentBefore && m_nRecordCount >= 0;
    m_bSentBefore = true;
    m_nAskWithCommandNumber = -1;
    m_nCountBefore = m_nRecordCount;
    m_strAfterTags.clear();
    if (!bResend)
    {
        // A dispense of a payout runs on the payout's bound; one outside a payout (none began
        // within the bound) on its own.
        const auto now = std::chrono::steady_clock::now();
        const bool bOfPayout = m_payoutStart != std::chrono::steady_clock::time_point() &&
                               now - m_payoutStart < std::chrono::milliseconds(m_bounds.ulSilentMs);
        m_sentAt = bOfPayout ? m_payoutStart : now;
        m_lInDoubt = 0;
        m_lToCount = 0;
        m_bDoubtOfCurrent = false;
    }
}

bool DispenseWatch::LearnAskDue()
{
    if (m_nRecordCount >= 0)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (m_learnAskedAt != std::chrono::steady_clock::time_point() &&
        now - m_learnAskedAt < std::chrono::milliseconds(m_bounds.ulReplyMs))
        return false;
    m_learnAskedAt = now;
    return true;
}

void DispenseWatch::TakeUp(int nCountBefore, long lInDoubt, char cFirstTagAfter)
{
    if (IsTag(cFirstTagAfter))
        m_cNextTag = cFirstTagAfter;
    m_nCountBefore = nCountBefore;
    m_cBeforeTag = 0;
    m_strAfterTags.clear();
    m_sentAt = m_payoutStart = std::chrono::steady_clock::now();
    m_lInDoubt = std::max(lInDoubt, 0L);
    m_bAwaiting = m_lInDoubt == 0;
    m_bAnswerTaken = false;
    m_bDoubtOfCurrent = false;
    m_bAnswerAfterWrap = false;
    m_bDoubtWasToCount = false;
    // Sent by the lane before this start: what the module repeats to the new lane is its.
    m_bSentBefore = true;
    m_bOfEarlierStart = true;
    m_bWentNowhere = false;
    m_bEarlierMayCome = false;
    m_nAskWithCommandNumber = -1;
}

void DispenseWatch::Abandon()
{
    m_bAwaiting = false;
    m_strAfterTags.clear();
}

void DispenseWatch::Answered()
{
    m_bAnswerTaken = true;
    m_bAwaiting = false;
    if (m_nCountBefore >= 0)
        m_nRecordCount = (m_nCountBefore + 1) % kRecordCountModulo;
}

long DispenseWatch::MsSinceSent() const
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_sentAt).count());
}

char DispenseWatch::NextTag(bool bBefore)
{
    const std::string strTags = kRecordTags;
    size_t nAt = strTags.find(m_cNextTag);
    if (nAt == std::string::npos)
        nAt = 0;
    // An ask after the command never takes the tag of the one sent with it.
    if (!bBefore && strTags[nAt] == m_cBeforeTag)
        nAt = (nAt + 1) % strTags.size();
    const char cTag = strTags[nAt];
    m_cNextTag = strTags[(nAt + 1) % strTags.size()];
    if (bBefore)
        m_cBeforeTag = cTag;
    else
    {
        m_strAfterTags += cTag;
        if (m_strAfterTags.size() > kAfterAsksKept)
            m_strAfterTags.erase(0, m_strAfterTags.size() - kAfterAsksKept);
    }
    return cTag;
}

char DispenseWatch::FirstTagAfterCommand() const
{
    // The ask sent with the command takes the next tag; the first after it the one after.
    const std::string strTags = kRecordTags;
    size_t nAt = strTags.find(m_cNextTag);
    if (nAt == std::string::npos)
        nAt = 0;
    return strTags[(nAt + 1) % strTags.size()];
}

bool DispenseWatch::IsTag(char cTag)
{
    return SavedPayouts::IsRecordTag(cTag);
}

DispenseWatch::Response DispenseWatch::JudgeResponse(int nNumber) const
{
    if (!m_bAwaiting && m_lInDoubt <= 0)
        return m_bAnswerTaken ? Response::Repeat : Response::Answer;
    if (m_bWentNowhere)
        return Response::FromBefore;
    if (m_bEarlierMayCome && !FollowsReply(nNumber, m_nAskWithCommandNumber))
        return Response::FromBefore;
    return m_bAnswerTaken ? Response::Repeat : Response::Answer;
}

DispenseWatch::Verdict DispenseWatch::Judge(char cTag, int nCount, int nNumber)
{
    if (m_bAwaiting && cTag != 0 && cTag == m_cBeforeTag)
    {
        m_nAskWithCommandNumber = nNumber;
        m_nRecordCount = nCount;
        m_cBeforeTag = 0;
        m_nCountBefore = nCount;
        return Verdict::CountBefore;
    }
    const bool bAsked = cTag != 0 && m_strAfterTags.find(cTag) != std::string::npos;
    // A reply to an ask sent before the last command (coming late, or repeated) tells the count
    // before it: taken as the count now, the next dispense would be judged against it.
    if (bAsked || cTag == 0)
        m_nRecordCount = nCount;
    if (!bAsked || (!m_bAwaiting && m_lInDoubt <= 0))
        return Verdict::Learnt;
    m_strAfterTags.clear();
    if (m_bWentNowhere)
        return Verdict::NotTaken;
    if (m_nCountBefore < 0)
        return Verdict::Unknown;
    if (nCount == m_nCountBefore)
        return Verdict::NotTaken;
    if (nCount == (m_nCountBefore + 1) % kRecordCountModulo)
        return Verdict::Taken;
    // Fewer dispenses taken than before this one: the module's counters started again.
    if (nCount < m_nCountBefore)
        return Verdict::Restarted;
    return Verdict::Unknown;
}

DispenseWatch::Step DispenseWatch::Expired(unsigned long& ulNextMs)
{
    if (m_lInDoubt > 0)
    {
        ulNextMs = m_bounds.ulPollMs;
        return Step::Poll;
    }
    const long lWaitedMs = MsSinceSent();
    if (lWaitedMs >= static_cast<long>(m_bounds.ulSilentMs))
    {
        ulNextMs = m_bounds.ulPollMs;
        return Step::PutInDoubt;
    }
    ulNextMs = std::min(m_bounds.ulReplyMs, m_bounds.ulSilentMs - static_cast<unsigned long>(lWaitedMs));
    return Step::AskRecord;
}

void DispenseWatch::PutInDoubt(long lAmount)
{
    m_bAwaiting = false;
    m_lInDoubt = std::max(lAmount, 1L);
    m_bDoubtOfCurrent = true;
}

void DispenseWatch::StartedAfresh()
{
    m_bAnswerAfterWrap = false;
    m_nRecordCount = -1;
    m_nCountBefore = -1;
    m_cBeforeTag = 0;
    m_strAfterTags.clear();
    m_learnAskedAt = std::chrono::steady_clock::time_point();
}

void DispenseWatch::PutToCount(long lAmount)
{
    m_bAwaiting = false;
    m_bAnswerAfterWrap = false;
    m_strAfterTags.clear();
    m_lInDoubt = 0;
    m_lToCount = std::max(lAmount, 1L);
    m_bDoubtOfCurrent = true;
}

bool DispenseWatch::AnswersToCount(int nNumber) const
{
    return m_bAnswerAfterWrap && m_lToCount > 0 && !m_bAnswerTaken && FollowsReply(nNumber, m_nAskWithCommandNumber);
}

void DispenseWatch::ToCountAnswered()
{
    m_lInDoubt = m_lToCount;
    m_lToCount = 0;
    m_bAnswerAfterWrap = false;
    m_bDoubtWasToCount = true;
    m_bAnswerTaken = true;
}

long DispenseWatch::Settle()
{
    const long lInDoubt = m_lInDoubt;
    m_lInDoubt = 0;
    m_bDoubtOfCurrent = false;
    m_bDoubtWasToCount = false;
    return lInDoubt;
}

// The attendant's counts of dispensers in doubt (AttendantCounts.h).
#include "AttendantCounts.h"

#include <algorithm>

#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "LanePayouts.h"

namespace LaneHostApplication
{

// Both callbacks are called without a check for an empty function, so each needs a target; calling
// an empty std::function throws.
AttendantCounts::AttendantCounts(std::function<void(const std::string&)> fnSay,
                                 std::function<bool(const std::string&, long)> fnSend)
    : m_fnSay(std::move(fnSay)), m_fnSend(std::move(fnSend))
{
}

// Raises the awaited number before anything is sent, so a doubt told between this call and the
// answer is already held. Two counts for one dispenser make it 2, and both answers are needed
// before its lines are told.
void AttendantCounts::Set(std::vector<std::pair<std::string, long>> counts)
{
    // The loop below reads m_counts, since the parameter is moved from here.
    m_counts = std::move(counts);
    for (const auto& count : m_counts)
        ++m_awaited[count.first];
}

void AttendantCounts::Send()
{
    for (const auto& count : m_counts)
    {
        // Only the sending holds now: the lane books the count, or refuses it and says why.
        if (m_fnSend(count.first, count.second))
            m_fnSay("cash: the attendant's count of " + count.first + " (" + Dollars(count.second) +
                    " paid) is sent; the lane books it or refuses it");
        else
        {
            // No answer will come for a count that did not go, so it is closed here as not
            // settled; otherwise the dispenser's held lines would wait until the stop.
            m_fnSay("error: the attendant's count of " + count.first + " was not sent (no link to the device manager)");
            Answered(count.first, false);
        }
    }
    // A second Send sends nothing; the awaited numbers stay until the answers come.
    m_counts.clear();
}

void AttendantCounts::LeftToCount(const std::string& strDispenser, long nCents, const std::string& strLine)
{
    // The amount is added whether the line is told or held, so ToCount includes doubts not yet
    // told.
    m_toCount[strDispenser] += nCents;
    if (m_awaited[strDispenser] > 0)
        m_held[strDispenser].push_back(strLine);
    else
        m_fnSay(strLine);
}

void AttendantCounts::Refused(DeviceControlPacket& control)
{
    const std::string strDispenser = PropertyOf(control, "Dispenser");
    long nInDoubt = 0;
    ReadCents(PropertyOf(control, "AmountInDoubt"), nInDoubt);
    // A recount names the count it would have corrected, which stays.
    const std::string strAmount = PropertyOf(control, "Amount");
    const std::string strBooked = PropertyOf(control, "CountBooked");
    const std::string strCounted = "the " + CentsText(PropertyOf(control, "CountedInDoubt")) + " in doubt settled last";
    long nAmount = -1;
    long nBooked = -1;
    std::string strStays;
    // An amount still in doubt goes before a booked count. With none in doubt, Amount 500 and
    // CountBooked 500 read as the same count entered twice, while 500 against 700 says that the
    // 700 stays. With no booked count nothing is added.
    if (nInDoubt > 0)
        strStays = ", and the " + Dollars(nInDoubt) + " stays in doubt until a right count is entered";
    else if (ReadCents(strAmount, nAmount) && ReadCents(strBooked, nBooked) && nAmount == nBooked)
        strStays = ": it is the count booked already of " + strCounted;
    else if (!strBooked.empty())
        strStays = ", and the count booked of " + strCounted + " stays " + CentsText(strBooked) + " paid";
    m_fnSay("error: cash: the attendant's count of " + strDispenser + " (" + CentsText(strAmount) + " paid) is refused: " +
            PropertyOf(control, "ErrorMessage") + "; nothing of it is booked" + strStays);
    Answered(strDispenser, false);
}

void AttendantCounts::Corrected(DeviceControlPacket& control)
{
    Answered(PropertyOf(control, "Dispenser"), false);
}

void AttendantCounts::Settled(DeviceControlPacket& control)
{
    // A doubt told left to the count, settled by the count or by the module's own answer
    // after all, waits for no count any more; only the count's is a count's answer.
    const bool bCounted = PropertyOf(control, "Counted") == "true";
    // A settlement with neither mark concerns a doubt that was never left to the count, so there
    // is nothing to take off.
    if (!bCounted && PropertyOf(control, "LeftToCount") != "true")
        return;
    const std::string strDispenser = PropertyOf(control, "Dispenser");
    long nCounted = 0;
    // With 500 and 300 cents left to the count, settling the 500 leaves 300.
    if (ReadCents(PropertyOf(control, "RequestedDispenseAmount"), nCounted))
        m_toCount[strDispenser] -= nCounted;
    if (bCounted)
        Answered(strDispenser, true);
}

void AttendantCounts::Answered(const std::string& strDispenser, bool bSettled)
{
    std::vector<std::string>& held = m_held[strDispenser];
    // The oldest doubt is the one a count settles.
    if (bSettled && !held.empty())
        held.erase(held.begin());
    // With two counts awaited, the first answer brings 2 to 1 and the lines stay held; the second
    // brings 1 to 0 and what is left is told. An answer with none awaited leaves the number at 0
    // and goes straight on to the telling.
    if (m_awaited[strDispenser] > 0 && --m_awaited[strDispenser] > 0)
        return;
    for (const std::string& strLine : held)
        m_fnSay(strLine);
    held.clear();
}

long AttendantCounts::ToCount() const
{
    // Each dispenser is floored at zero by itself, so one at -200 does not hide another's 500: the
    // sum is 500, not 300.
    long nToCount = 0;
    for (const auto& doubt : m_toCount)
        nToCount += std::max(0L, doubt.second);
    return nToCount;
}

void AttendantCounts::TellAtStop()
{
    // Counts never answered: the doubts told meanwhile are told now.
    for (auto& held : m_held)
        for (const std::string& strLine : held.second)
            m_fnSay(strLine);
    m_held.clear();
    std::string strDoubts;
    long nAll = 0;
    for (const auto& doubt : m_toCount)
    {
        if (doubt.second <= 0)
            continue;
        strDoubts += (strDoubts.empty() ? "" : ", ") + doubt.first + " " + Dollars(doubt.second);
        nAll += doubt.second;
    }
    if (nAll > 0)
        m_fnSay("error: pay: the lane stops with " + Dollars(nAll) + " of payouts in doubt until the attendant counts (" +
                strDoubts + "): " + m_strCommand + " --count <dispenser>=<cents paid> enters a count");
}

} // namespace LaneHostApplication

/*
 * Refusal and Makeable judge a count from their arguments alone and touch no state. The other
 * methods share one map entry per dispenser: Taken and Recounted raise its tallies, and a later
 * Booked with the matching bRecount lowers them. The entry goes with its last booking.
 */
#include "AttendantCount.h"

#include <algorithm>

std::string AttendantCount::Refusal(long lPaid, long lInDoubt, const std::vector<long>& vValues,
                                    const std::function<std::string(long)>& fnAmount)
{
    if (lPaid > lInDoubt)
        return fnAmount(lPaid) + " is more than the " + fnAmount(lInDoubt) + " in doubt";
    // Denominations not known cannot be checked against.
    if (vValues.empty() || Makeable(lPaid, vValues))
        return std::string();
    std::vector<long> vSorted(vValues);
    std::sort(vSorted.begin(), vSorted.end());
    std::string strValues;
    // Three values join as "a, b and c", two as "a and b".
    for (size_t n = 0; n < vSorted.size(); ++n)
        strValues += (n == 0 ? "" : n + 1 == vSorted.size() ? " and " : ", ") + fnAmount(vSorted[n]);
    return fnAmount(lPaid) + " cannot be paid in " + strValues + " alone";
}

bool AttendantCount::Makeable(long lPaid, const std::vector<long>& vValues)
{
    if (lPaid < 0)
        return false;
    // Reachable sums up to the count: a count is never more than its doubt, a payout's share.
    std::vector<bool> vReached(static_cast<size_t>(lPaid) + 1, false);
    vReached[0] = true;
    for (long lValue : vValues)
    {
        // A negative value would start lSum below zero and index outside vReached.
        if (lValue <= 0)
            continue;
        // Going upwards lets one value be used repeatedly: for 300 with value 100, sum 100 marks
        // 200, which marks 300.
        for (long lSum = lValue; lSum <= lPaid; ++lSum)
            if (vReached[static_cast<size_t>(lSum - lValue)])
                vReached[static_cast<size_t>(lSum)] = true;
    }
    return vReached[static_cast<size_t>(lPaid)];
}

void AttendantCount::Taken(const std::string& strDispenser, const Counted& count)
{
    Pending& pending = m_pending[strDispenser];
    ++pending.nSettlements;
    ++pending.nAll;
    pending.latest = count;
}

void AttendantCount::Recounted(const std::string& strDispenser, const Counted& count)
{
    Pending& pending = m_pending[strDispenser];
    ++pending.nAll;
    pending.latest = count;
}

void AttendantCount::Booked(const std::string& strDispenser, bool bRecount)
{
    auto it = m_pending.find(strDispenser);
    if (it == m_pending.end())
        return;
    // A recount was added to nAll only, so its booking must leave nSettlements alone.
    if (!bRecount && it->second.nSettlements > 0)
        --it->second.nSettlements;
    if (--it->second.nAll <= 0)
        m_pending.erase(it);
}

int AttendantCount::NotBooked(const std::string& strDispenser) const
{
    const auto it = m_pending.find(strDispenser);
    return it == m_pending.end() ? 0 : it->second.nSettlements;
}

// The pointer leads into the map entry, so it dangles once Booked erases that entry.
const AttendantCount::Counted* AttendantCount::Latest(const std::string& strDispenser) const
{
    const auto it = m_pending.find(strDispenser);
    return it == m_pending.end() ? nullptr : &it->second.latest;
}

// AttendantCount: the attendant's count of a dispenser's payout left to a count (the
// application's "SettleCountedDoubt"), checked before anything of it is booked, and the
// counts the machine took and has not booked yet.
//
// A count is what the attendant found paid of the dispenser's oldest doubt left to a count. It
// cannot be right when it is more than that doubt, or when the dispenser's denominations
// cannot make it (a $2.50 count of a dispenser of $1 and $5 notes); a dispenser with no doubt
// left to a count has nothing a count can settle. A count taken goes to the books as the
// settlement of that doubt ("DispenseChangeSettled" with "Counted") through the cash thread's
// queue: until its booking takes the doubt off the saved payouts, a second count of the same
// dispenser is for its next doubt, never the same one again.
//
// A count of a dispenser that has no doubt left at all is a recount of the doubt its count
// settled last (CountsBooked.h; or of the count taken last and not booked yet, which is the
// latest): checked as a count of that doubt, it is booked as a correction of that count
// ("DispenseCountCorrected"), and one equal to the count booked changes nothing.
//
// Threads: the cash device thread (the manager's).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class AttendantCount
{
public:
    // Why a count of lPaid cents cannot settle a doubt of lInDoubt cents of a dispenser that
    // pays in vValues (cents, any order; none known: not checked against them); empty when it
    // can. fnAmount formats an amount.
    static std::string Refusal(long lPaid, long lInDoubt, const std::vector<long>& vValues,
                               const std::function<std::string(long)>& fnAmount);
    // Whether notes or coins of vValues, as many of each as needed, make lPaid exactly.
    static bool Makeable(long lPaid, const std::vector<long>& vValues);

    // A count: the doubt it settles, what it found paid of it, and the doubt's sale.
    struct Counted
    {
        long lInDoubt = 0;
        long lPaid = 0;
        std::string strSale;
    };
    // A count of the dispenser went to be booked as the settlement of that doubt.
    void Taken(const std::string& strDispenser, const Counted& count);
    // A recount of the dispenser's latest count went to be booked: that count, as corrected.
    void Recounted(const std::string& strDispenser, const Counted& count);
    // The booking of a count of the dispenser began (its doubt goes from the saved payouts), or
    // of a recount (bRecount).
    void Booked(const std::string& strDispenser, bool bRecount = false);
    // How many of the dispenser's oldest doubts left to a count are counted already.
    int NotBooked(const std::string& strDispenser) const;
    // The count of the dispenser taken last, as its recounts left it, while some count or
    // recount of it is not booked yet; null when all are (the books hold the latest).
    const Counted* Latest(const std::string& strDispenser) const;

private:
    struct Pending
    {
        int nSettlements = 0;
        int nAll = 0;
        Counted latest;
    };
    std::map<std::string, Pending> m_pending;
};

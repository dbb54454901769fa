// AttendantCounts: the attendant's counts of the dispensers whose payouts are in doubt beyond
// their records. It owns the counts given at the start (each dispenser's logical name and the
// cents the count found paid of its doubt), sent to the cash machine ("SettleCountedDoubt") once
// it has announced itself; per dispenser what the cash machine told is in doubt until counted
// and no count has settled yet; and the lines of those doubts told while a count of the same
// dispenser is awaited, which wait for its answer: a doubt a count settles is told settled, not
// told again before. The stop tells what is still to count, with the command that enters a count.
//
// Threads: the owner's one thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DeviceControlPacket;

namespace LaneHostApplication
{

class AttendantCounts
{
public:
    // fnSay tells a line; fnSend sends one count (the dispenser, the cents), false when it did
    // not go.
    AttendantCounts(std::function<void(const std::string&)> fnSay,
                    std::function<bool(const std::string&, long)> fnSend);

    // The counts to send. Before the first Send.
    void Set(std::vector<std::pair<std::string, long>> counts);
    // The command the attendant runs to enter a count (default "lanehost").
    void SetCommand(std::string strCommand) { m_strCommand = std::move(strCommand); }
    const std::string& Command() const { return m_strCommand; }
    // Sends the counts, once the cash machine is known.
    void Send();
    // A dispenser's doubt of nCents left to the count ("DISPENSE_TO_COUNT"), told by strLine.
    void LeftToCount(const std::string& strDispenser, long nCents, const std::string& strLine);
    // The cash machine refused a count ("COUNT_REFUSED").
    void Refused(DeviceControlPacket& control);
    // A payout in doubt settled ("DispenseChangeSettled"): a count's answer when "Counted"; what
    // was left to the count ("Counted" or "LeftToCount") waits for none any more.
    void Settled(DeviceControlPacket& control);
    // A recount corrected a count booked before ("DispenseCountCorrected"): a count's answer,
    // which settles no doubt.
    void Corrected(DeviceControlPacket& control);
    // What waits for the attendant's count, in all.
    long ToCount() const;
    // The stop: the doubts told meanwhile, then what is still to count.
    void TellAtStop();

private:
    // The cash machine answered a count of the dispenser: booked (bSettled) or refused.
    void Answered(const std::string& strDispenser, bool bSettled);

    std::function<void(const std::string&)> m_fnSay;
    std::function<bool(const std::string&, long)> m_fnSend;
    std::vector<std::pair<std::string, long>> m_counts;
    std::map<std::string, long> m_toCount;
    std::string m_strCommand = "lanehost";
    std::map<std::string, int> m_awaited;
    std::map<std::string, std::vector<std::string>> m_held;
};

} // namespace LaneHostApplication

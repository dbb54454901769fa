// LanePayouts: the application stand-in's payouts through the cash machine (change, and what
// is paid back). One payout is in progress at a time; what is to be paid out meanwhile waits
// and goes once its report came. Each report is told with every part of what was asked: what
// was paid, what is in doubt until a dispenser answers, and what could not be paid out and is
// owed to the shopper; a payout in doubt is told again once it is settled. A lane started
// again reports a payout its stop cut off ("TakenUpAtStart"): it is told with its amount,
// though this stand-in never asked it. A report that does not come within the wait, one that
// comes when none is in progress, and one whose amounts do not read as cents are told as
// errors; the stop tells a payout in progress, in doubt or not yet sent.
//
// Amounts are read by ReadCents only: a number of cents, written in decimal digits.
//
// Threads: the owner's one thread, except SetWait (any thread).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

class DeviceControlPacket;

namespace LaneHostApplication
{

// strText as a whole number of cents, at least 0; false (nCents unchanged) for text that is
// not only decimal digits, or too large.
bool ReadCents(const std::string& strText, long& nCents);
// An amount in cents as dollars ("$1.25"), or, for text that is no amount, says so.
std::string CentsText(const std::string& strText);

class LanePayouts
{
public:
    // fnSend asks the cash machine to pay out its cents; false when it was not sent, with the
    // reason in its text. fnSay tells one line.
    LanePayouts(std::function<bool(long, std::string&)> fnSend, std::function<void(const std::string&)> fnSay);

    // How long a payout waits for its report (default 90 s), from the next payout on.
    void SetWait(std::chrono::milliseconds wait) { m_nWaitMs = wait.count(); }
    // Pays nCents out (strWhat names it: "change", "paid back"), after the payout in progress.
    void PayOut(long nCents, const std::string& strWhat);
    // The cash machine's report of a payout ("DispenseChangeComplete", "DispenseChangeFailed").
    void HandleReport(DeviceControlPacket& control);
    // A payout in doubt settled ("DispenseChangeSettled"): what of it was paid.
    void HandleSettled(DeviceControlPacket& control);
    // A payout whose report did not come within its wait is told.
    void CheckWait();
    // The lane stops: what of the payouts it leaves is told, once.
    void TellAtStop();

private:
    // Where the payouts stand: none in progress, or one being paid out (its amount and when
    // its report is due). What waits to be paid out and what is in doubt are beside it.
    enum class Stage
    {
        Idle,
        Paying
    };
    void StartNext();
    // The report's amount named szName (szWhat in words): 0 when absent; false (and it is
    // told) when present but no cents.
    bool ReportAmount(DeviceControlPacket& control, const char* szName, const char* szWhat, long nAsked, long& nCents);

    std::function<bool(long, std::string&)> m_fnSend;
    std::function<void(const std::string&)> m_fnSay;
    std::atomic<long long> m_nWaitMs{90000};
    Stage m_eStage = Stage::Idle;
    long m_nAsked = 0;
    std::chrono::steady_clock::time_point m_due;
    // To pay out once the payout in progress is reported.
    long m_nWaiting = 0;
    // What of the payouts reported is in doubt until their dispensers answer.
    long m_nInDoubt = 0;
    bool m_bStopTold = false;
};

} // namespace LaneHostApplication

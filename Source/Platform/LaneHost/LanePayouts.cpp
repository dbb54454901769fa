#include "LanePayouts.h"

#include <algorithm>

#include "DeviceControlPacket.h"
#include "LaneApplication.h"

namespace LaneHostApplication
{

namespace
{

// A payout's report names what of it is cut off by the lane's stop this way.
constexpr const char* kTakenUpPrefix = "the payout cut off by the lane's stop: ";

std::string Property(DeviceControlPacket& control, const char* szName)
{
    return control.GetCustomPropertyValue(szName).c_str();
}

} // namespace

bool ReadCents(const std::string& strText, long& nCents)
{
    // Nine digits: more than any cash of a lane, and within a long of any width.
    if (strText.empty() || strText.size() > 9)
        return false;
    long n = 0;
    for (char c : strText)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    nCents = n;
    return true;
}

std::string CentsText(const std::string& strText)
{
    long nCents = 0;
    if (ReadCents(strText, nCents))
        return Dollars(nCents);
    return "an amount that is no number of cents (\"" + strText + "\")";
}

LanePayouts::LanePayouts(std::function<bool(long, std::string&)> fnSend, std::function<void(const std::string&)> fnSay)
    : m_fnSend(std::move(fnSend)), m_fnSay(std::move(fnSay))
{
}

void LanePayouts::PayOut(long nCents, const std::string& strWhat)
{
    m_nWaiting += nCents;
    if (m_eStage == Stage::Paying)
    {
        m_fnSay("pay: " + strWhat + " " + Dollars(nCents) + " is paid out after the payout in progress");
        return;
    }
    StartNext();
}

void LanePayouts::StartNext()
{
    const long nCents = m_nWaiting;
    if (nCents <= 0)
        return;
    m_nWaiting = 0;
    std::string strWhy;
    if (!m_fnSend(nCents, strWhy))
    {
        m_fnSay("error: pay: " + Dollars(nCents) + " to pay out was not sent to the cash machine (" + strWhy +
                "); the shopper is owed " + Dollars(nCents));
        return;
    }
    m_eStage = Stage::Paying;
    m_nAsked = nCents;
    m_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nWaitMs.load());
    m_fnSay("pay: paying out " + Dollars(nCents));
}

bool LanePayouts::ReportAmount(DeviceControlPacket& control, const char* szName, const char* szWhat, long nAsked,
                               long& nCents)
{
    const std::string strText = Property(control, szName);
    nCents = 0;
    if (strText.empty() || ReadCents(strText, nCents))
        return true;
    m_fnSay("error: pay: the cash machine's report of paying out " + Dollars(nAsked) + " gives " + szWhat + " as \"" +
            strText + "\", no number of cents; what it paid is unknown");
    return false;
}

void LanePayouts::HandleReport(DeviceControlPacket& control)
{
    const bool bTakenUp = Property(control, "TakenUpAtStart") == "true";
    long nRequested = 0;
    const bool bRequested = ReadCents(Property(control, "RequestedDispenseAmount"), nRequested);
    if (!bTakenUp && m_eStage != Stage::Paying)
    {
        // A report after its wait ran out: what it tells is still the shopper's.
        long nPaid = 0;
        const std::string strPaid = Property(control, "DispensedActual");
        m_fnSay("pay: the cash machine reported late: " +
                (ReadCents(strPaid, nPaid) ? Dollars(nPaid) : std::string("an unknown amount")) + " paid out of " +
                CentsText(Property(control, "RequestedDispenseAmount")));
        return;
    }
    // A payout this stand-in asked, or the one a stop cut off, which the lane now reports.
    const long nAsked = bTakenUp ? nRequested : m_nAsked;
    const std::string strPrefix = bTakenUp ? kTakenUpPrefix : "";
    if (!bTakenUp)
        m_eStage = Stage::Idle;
    long nPaid = 0;
    long nInDoubt = 0;
    long nToCount = 0;
    long nOwed = 0;
    if (bTakenUp && !bRequested)
        m_fnSay("error: pay: " + strPrefix + "the cash machine's report gives the amount asked as \"" +
                Property(control, "RequestedDispenseAmount") + "\", no number of cents; what it paid is unknown");
    else if (Property(control, "DispensedActual").empty())
        m_fnSay("error: pay: " + strPrefix + "the cash machine's report of paying out " + Dollars(nAsked) +
                " names no amount paid; what it paid is unknown");
    else if (ReportAmount(control, "DispensedActual", "the amount paid", nAsked, nPaid) &&
             ReportAmount(control, "AmountInDoubt", "the amount in doubt", nAsked, nInDoubt) &&
             ReportAmount(control, "AmountOwed", "the amount owed", nAsked, nOwed) &&
             ReportAmount(control, "AmountToCount", "the amount to count", nAsked, nToCount))
    {
        // What waits for the attendant's count is no dispenser's to answer, and holds none back.
        nToCount = std::min(nToCount, nInDoubt);
        // A lane that names no amount owed leaves it to be counted from the rest.
        if (Property(control, "AmountOwed").empty())
            nOwed = std::max(0L, nAsked - nPaid - nInDoubt);
        const long nEarlierInDoubt = m_nInDoubt;
        m_nInDoubt += nInDoubt - nToCount;
        if (nPaid + nInDoubt + nOwed != nAsked)
            m_fnSay("error: pay: " + strPrefix + "the cash machine's report of paying out " + Dollars(nAsked) +
                    " does not add up: " + Dollars(nPaid) + " paid, " + Dollars(nInDoubt) + " in doubt, " +
                    Dollars(nOwed) + " owed; the attendant counts the dispensers");
        else if (nInDoubt == 0 && nOwed == 0)
            m_fnSay("pay: " + strPrefix + "paid out " + Dollars(nPaid));
        else
        {
            std::string strLine = "error: pay: " + strPrefix + "the lane paid out " + Dollars(nPaid) + " of " +
                                  Dollars(nAsked);
            if (nInDoubt > nToCount)
                strLine += "; what it paid of " + Dollars(nInDoubt - nToCount) + " is unknown until the dispenser answers";
            if (nToCount > 0)
                strLine += "; what it paid of " + Dollars(nToCount) + " is unknown until the attendant counts the dispenser";
            if (nOwed > 0)
                strLine += "; " + Dollars(nOwed) + " could not be paid out: the shopper is owed it";
            // A dispenser in doubt takes no dispense until it answers.
            if (nOwed > 0 && nEarlierInDoubt > 0)
                strLine += " (" + Dollars(nEarlierInDoubt) + " of an earlier payout is still in doubt)";
            m_fnSay(strLine);
        }
    }
    if (!bTakenUp)
        StartNext();
}

void LanePayouts::HandleSettled(DeviceControlPacket& control)
{
    long nInDoubt = 0;
    long nPaid = 0;
    if (!ReadCents(Property(control, "RequestedDispenseAmount"), nInDoubt) ||
        !ReadCents(Property(control, "DispensedActual"), nPaid))
    {
        m_fnSay("error: pay: the payout in doubt is settled, but the cash machine's report gives " +
                CentsText(Property(control, "DispensedActual")) + " paid of " +
                CentsText(Property(control, "RequestedDispenseAmount")) + "; the attendant counts the dispensers");
        return;
    }
    const std::string strSettled =
        "pay: the payout in doubt is settled: " + Dollars(nPaid) + " of " + Dollars(nInDoubt) + " paid out";
    m_nInDoubt = std::max(0L, m_nInDoubt - nInDoubt);
    if (nPaid >= nInDoubt)
        m_fnSay(strSettled);
    else
        m_fnSay("error: " + strSettled + "; " + Dollars(nInDoubt - nPaid) +
                " could not be paid out: the shopper is owed it");
}

void LanePayouts::CheckWait()
{
    if (m_eStage != Stage::Paying || std::chrono::steady_clock::now() < m_due)
        return;
    m_eStage = Stage::Idle;
    m_fnSay("error: pay: the cash machine did not report paying out " + Dollars(m_nAsked) + " within " +
            std::to_string((m_nWaitMs.load() + 999) / 1000) + " s; what it paid is unknown");
    StartNext();
}

void LanePayouts::TellAtStop()
{
    if (m_bStopTold)
        return;
    m_bStopTold = true;
    if (m_eStage == Stage::Paying)
        m_fnSay("error: pay: the lane stops while paying out " + Dollars(m_nAsked) + "; what it paid of " +
                Dollars(m_nAsked) + " is unknown: the attendant counts the dispensers");
    if (m_nInDoubt > 0)
        m_fnSay("error: pay: the lane stops with " + Dollars(m_nInDoubt) +
                " of its payouts in doubt, their dispensers not having answered: the attendant counts the dispensers");
    if (m_nWaiting > 0)
        m_fnSay("error: pay: the lane stops before paying out " + Dollars(m_nWaiting) + ": the shopper is owed it");
}

} // namespace LaneHostApplication

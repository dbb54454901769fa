#include "LaneDay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "LaneApplication.h"
#include "SaleJournal.h"

namespace LaneHostApplication
{

namespace
{

// A record's name: "-" stands for none, and a name holds no space.
std::string Name(const std::string& strName)
{
    if (strName.empty())
        return "-";
    std::string strOut = strName;
    std::replace(strOut.begin(), strOut.end(), ' ', '_');
    return strOut;
}

} // namespace

LaneDay::LaneDay(std::string strPath) : m_strPath(std::move(strPath)) {}

LaneDay::~LaneDay()
{
    if (m_nFile >= 0)
        ::close(m_nFile);
}

bool LaneDay::Open(std::string& strError)
{
    std::ifstream in(m_strPath);
    for (std::string strLine; std::getline(in, strLine);)
        Read(strLine);
    m_nFile = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_nFile < 0)
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        ++m_unnamed.nStarts;
        return false;
    }
    // A line a kill cut off ends where this start's records begin.
    const off_t nSize = ::lseek(m_nFile, 0, SEEK_END);
    char chLast = '\n';
    if (nSize > 0 && ::pread(m_nFile, &chLast, 1, nSize - 1) != 1)
        chLast = '\n';
    if (chLast != '\n')
        (void)!::write(m_nFile, "\n", 1);
    Write("S");
    const bool bWritten = m_strWriteError.empty();
    if (!bWritten)
        strError = TakeWriteError();
    return bWritten;
}

bool LaneDay::Read(const std::string& strLine)
{
    std::istringstream in(strLine);
    std::string strKind;
    std::string strName;
    std::vector<std::string> fields;
    in >> strKind;
    if (strKind == "S")
    {
        ++m_unnamed.nStarts;
        return true;
    }
    if (strKind != "X")
        in >> strName;
    for (std::string strField; in >> strField;)
        fields.push_back(strField);
    std::vector<long> amounts;
    for (const std::string& strField : fields)
    {
        long nCents = 0;
        if (!ReadCents(strField, nCents))
            return false;
        amounts.push_back(nCents);
    }
    const bool bNamed = !strName.empty() && strName != "-";
    if (strKind == "T" && amounts.size() == 1)
    {
        if (bNamed)
            m_tenders[strName] = amounts[0];
        else
            m_unnamed.nTaken += amounts[0];
    }
    else if (strKind == "E" && amounts.size() == 1)
    {
        if (bNamed)
            m_sold[strName] = amounts[0];
        else
            m_unnamed.nSold += amounts[0];
    }
    else if ((strKind == "P" || strKind == "D") && amounts.size() == 4)
    {
        const PayoutWord word{amounts[0], amounts[1], amounts[2], amounts[3]};
        if (bNamed && strKind == "P")
            m_reported.insert(strName);
        if (bNamed)
            m_payouts[strName] = word;
        else
        {
            m_unnamed.nPaid += word.nPaid;
            m_unnamed.nInDoubt += word.nInDoubt;
            m_unnamed.nOwed += word.nOwed;
        }
    }
    else if (strKind == "X" && amounts.size() == 2)
    {
        m_unnamed.nPaid += amounts[0];
        m_unnamed.nOwed += amounts[1];
        m_unnamed.nInDoubt -= amounts[0] + amounts[1];
    }
    else
        return false;
    return true;
}

void LaneDay::Write(const std::string& strRecord)
{
    Read(strRecord);
    if (m_nFile < 0)
        return;
    const std::string strLine = strRecord + "\n";
    // One append a record, not synced: a kill keeps it, and the money itself is in the sale
    // journal and the lane's books, which are; a growing file's sync would wait for the file
    // system's journal at every step of a sale. The stop syncs it (Sum).
    if (::write(m_nFile, strLine.data(), strLine.size()) != static_cast<ssize_t>(strLine.size()))
    {
        if (m_strWriteError.empty())
            m_strWriteError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
    }
}

std::string LaneDay::TakeWriteError()
{
    if (m_bWriteErrorTold || m_strWriteError.empty())
        return std::string();
    m_bWriteErrorTold = true;
    return m_strWriteError;
}

void LaneDay::Tender(const std::string& strTender, long nCents)
{
    Write("T " + Name(strTender) + " " + std::to_string(nCents));
}

void LaneDay::Sold(const std::string& strSale, long nCents)
{
    Write("E " + Name(strSale) + " " + std::to_string(nCents));
}

void LaneDay::Payout(const std::string& strPayout, long nAsked, long nPaid, long nInDoubt, long nOwed, bool bReport)
{
    Write((bReport ? "P " : "D ") + Name(strPayout) + " " + std::to_string(nAsked) + " " + std::to_string(nPaid) + " " +
          std::to_string(nInDoubt) + " " + std::to_string(nOwed));
}

void LaneDay::Settled(long nPaid, long nOwed)
{
    Write("X " + std::to_string(nPaid) + " " + std::to_string(nOwed));
}

bool LaneDay::ReportTold(const std::string& strPayout) const
{
    return !strPayout.empty() && m_reported.count(Name(strPayout)) > 0;
}

LaneDay::Totals LaneDay::Sum()
{
    if (m_nFile >= 0 && ::fdatasync(m_nFile) != 0 && m_strWriteError.empty())
        m_strWriteError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
    Totals totals = m_unnamed;
    for (const auto& tender : m_tenders)
        totals.nTaken += tender.second;
    for (const auto& sale : m_sold)
        totals.nSold += sale.second;
    for (const auto& payout : m_payouts)
    {
        totals.nPaid += payout.second.nPaid;
        totals.nInDoubt += payout.second.nInDoubt;
        totals.nOwed += payout.second.nOwed;
    }
    // A doubt of an earlier day settled today.
    totals.nInDoubt = std::max(0L, totals.nInDoubt);
    return totals;
}

std::string LaneDay::SummaryLine(const Totals& totals, long nToCount)
{
    const long nToCountOfDay = std::min(std::max(nToCount, 0L), totals.nInDoubt);
    return "day: " + std::to_string(totals.nStarts) + (totals.nStarts == 1 ? " start" : " starts") + " so far: taken " +
           Dollars(totals.nTaken) + ", sold " + Dollars(totals.nSold) + ", change paid " + Dollars(totals.nPaid) +
           ", owed " + Dollars(totals.nOwed) + ", in doubt " + Dollars(totals.nInDoubt - nToCountOfDay) +
           ", to count " + Dollars(nToCountOfDay);
}

} // namespace LaneHostApplication

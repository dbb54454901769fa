#include "LaneDay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "LaneApplication.h"
#include "SafeFileWriter.h"
#include "SaleJournal.h"
#include "SyncedAppend.h"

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
    std::ifstream in(m_strPath, std::ios::binary);
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string strRecords = strText.substr(0, strText.find('\0'));
    std::istringstream records(strRecords);
    for (std::string strLine; std::getline(records, strLine);)
        Read(strLine);
    m_nFile = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_nFile < 0)
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        ++m_unnamed.nStarts;
        return false;
    }
    m_nEnd = static_cast<off_t>(strRecords.size());
    m_nSize = static_cast<off_t>(strText.size());
    // A line a kill cut off ends where this start's records begin.
    Write(!strRecords.empty() && strRecords.back() != '\n' ? "\nS" : "S");
    // The file's name lasts through a power cut, as its records do.
    if (m_strWriteError.empty() && !SafeFileWriter::SyncFolder(FolderOf(m_strPath).c_str()))
        m_strWriteError = "cannot sync the folder of " + m_strPath + " (" + std::strerror(errno) + ")";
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
    if (strKind != "X" && strKind != "R")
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
    else if (strKind == "R" && amounts.size() == 3 && amounts[1] <= amounts[0] && amounts[2] <= amounts[0])
    {
        m_unnamed.nPaid += amounts[2] - amounts[1];
        m_unnamed.nOwed += amounts[1] - amounts[2];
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
    // One synced write a record, over the zeros kept beyond them (a sync that waits for no file
    // system journal): a power cut keeps every step told before it, as the sale journal keeps
    // what it wrote, and the next start's summary adds up against the ledgers.
    if (!AppendSynced(m_nFile, m_nEnd, m_nSize, strRecord + "\n"))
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

void LaneDay::Recounted(long nInDoubt, long nPaidBefore, long nPaid)
{
    Write("R " + std::to_string(nInDoubt) + " " + std::to_string(nPaidBefore) + " " + std::to_string(nPaid));
}

bool LaneDay::ReportTold(const std::string& strPayout) const
{
    return !strPayout.empty() && m_reported.count(Name(strPayout)) > 0;
}

LaneDay::Totals LaneDay::Sum()
{
    // The zeros kept beyond the records go: the file a stop in order leaves is the records
    // alone (a later record keeps new ones).
    if (m_nFile >= 0 && m_nSize > m_nEnd)
    {
        if (::ftruncate(m_nFile, m_nEnd) == 0 && ::fdatasync(m_nFile) == 0)
            m_nSize = m_nEnd;
        else if (m_strWriteError.empty())
            m_strWriteError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
    }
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

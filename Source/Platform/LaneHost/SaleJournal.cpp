// The application stand-in's journal of its sales' money (SaleJournal.h).
#include "SaleJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "SafeFileWriter.h"
#include "SyncedAppend.h"

namespace LaneHostApplication
{

namespace
{

std::uint32_t Check(const std::string& strText)
{
    std::uint32_t nHash = 2166136261u;
    for (unsigned char c : strText)
    {
        nHash ^= c;
        nHash *= 16777619u;
    }
    return nHash;
}

// An ask's A; bPaysBack marks it as followed by its B (a leading 0, which a reader without
// the mark still reads as the cents).
std::string AskText(const std::string& strPayout, long nCents, bool bPaysBack)
{
    return "A " + strPayout + " " + (bPaysBack ? "0" : "") + std::to_string(nCents);
}

bool Done(const JournalSale& sale)
{
    if (!sale.bEnded)
        return false;
    // Ended owing the shopper, its payout not asked yet.
    if (sale.payouts.empty() && SaleJournal::OwedAtEnd(sale) > 0)
        return false;
    for (const JournalPayout& payout : sale.payouts)
        if (!payout.bDone)
            return false;
    return true;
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

SaleJournal::SaleJournal(std::string strPath) : m_strPath(std::move(strPath)) {}

SaleJournal::~SaleJournal()
{
    if (m_nFile >= 0)
        ::close(m_nFile);
}

std::string SaleJournal::Checked(const std::string& strText)
{
    char szCheck[16];
    std::snprintf(szCheck, sizeof(szCheck), " #%08x", static_cast<unsigned>(Check(strText)));
    return strText + szCheck;
}

bool SaleJournal::ReadPayoutId(const std::string& strPayout, long& nSale, long& nNumber)
{
    const size_t nDot = strPayout.find('.');
    return nDot != std::string::npos && ReadCents(strPayout.substr(0, nDot), nSale) &&
           ReadCents(strPayout.substr(nDot + 1), nNumber) && nSale > 0 && nNumber > 0;
}

bool SaleJournal::ReadRecord(const std::string& strLine, std::map<long, JournalSale>& sales, long& nLastSale)
{
    const size_t nMark = strLine.rfind(" #");
    if (nMark == std::string::npos || Checked(strLine.substr(0, nMark)) != strLine)
        return false;
    std::istringstream in(strLine.substr(0, nMark));
    std::vector<std::string> fields;
    for (std::string strField; in >> strField;)
        fields.push_back(strField);
    if (fields.empty() || fields[0].size() != 1)
        return false;
    const char cKind = fields[0][0];
    long n[4] = {0, 0, 0, 0};
    auto numbers = [&](size_t nFrom, size_t nCount) {
        if (fields.size() != nFrom + nCount)
            return false;
        for (size_t i = 0; i < nCount; ++i)
            if (!ReadCents(fields[nFrom + i], n[i]))
                return false;
        return true;
    };
    auto saleOf = [&](long nSale) -> JournalSale& {
        JournalSale& sale = sales[nSale];
        sale.nNumber = nSale;
        if (nSale > nLastSale)
            nLastSale = nSale;
        return sale;
    };
    long nSale = 0;
    long nNumber = 0;
    switch (cKind)
    {
    case 'T':
    {
        long nTender = 0;
        if (fields.size() == 6 && (!ReadCents(fields[5], nTender) || nTender == 0))
            return false;
        if (fields.size() == 6)
            fields.pop_back();
        if (!numbers(1, 4) || n[0] == 0)
            return false;
        JournalSale& sale = saleOf(n[0]);
        sale.nPaid = n[2];
        sale.nTotal = n[3];
        sale.nTenders = std::max(sale.nTenders, nTender);
        return true;
    }
    case 'E':
        if (!numbers(1, 1) || n[0] == 0)
            return false;
        saleOf(n[0]).bEnded = true;
        return true;
    case 'N':
        if (!numbers(1, 1))
            return false;
        if (n[0] > nLastSale)
            nLastSale = n[0];
        return true;
    case 'A':
    {
        if (fields.size() < 2 || !ReadPayoutId(fields[1], nSale, nNumber) || !numbers(2, 1))
            return false;
        JournalSale& sale = saleOf(nSale);
        JournalPayout payout;
        payout.strId = fields[1];
        payout.nCents = n[0];
        // Marked: its B follows, and until it reads what the ask pays back is not known.
        payout.bPaysBackUnknown = fields[2].size() > 1 && fields[2][0] == '0';
        sale.payouts.push_back(payout);
        return true;
    }
    case 'B':
    {
        // Of an ask that did not read, nothing is known to be paid back.
        std::vector<std::pair<long, long>> tenders;
        if (fields.size() != 3 || !ReadPayoutId(fields[1], nSale, nNumber) || !ReadNoSale(fields[2], tenders))
            return false;
        auto found = sales.find(nSale);
        if (found != sales.end())
            for (JournalPayout& payout : found->second.payouts)
                if (payout.strId == fields[1] && !payout.bAskUnread)
                {
                    payout.paysBack = tenders;
                    payout.bPaysBackUnknown = false;
                }
        return true;
    }
    case 'R':
    case 'U':
    {
        if (fields.size() < 2 || !ReadPayoutId(fields[1], nSale, nNumber) || !numbers(2, cKind == 'R' ? 3 : 0))
            return false;
        JournalSale& sale = saleOf(nSale);
        auto found = std::find_if(sale.payouts.begin(), sale.payouts.end(),
                                  [&fields](const JournalPayout& payout) { return payout.strId == fields[1]; });
        if (found == sale.payouts.end())
        {
            // Its ask did not read (a damaged line): the report still says it was asked, of
            // what its parts add up to, and told.
            JournalPayout payout;
            payout.strId = fields[1];
            payout.nCents = cKind == 'R' ? n[0] + n[1] + n[2] : 0;
            payout.bAskUnread = true;
            sale.payouts.push_back(payout);
            found = std::prev(sale.payouts.end());
        }
        found->bDone = true;
        found->bReportTaken = found->bReportTaken || cKind == 'R';
        return true;
    }
    default:
        return false;
    }
}

bool SaleJournal::Open(std::string& strError)
{
    m_sales.clear();
    m_nLastSale = 0;
    m_bDamaged = false;
    bool bDamaged = false;
    std::ifstream in(m_strPath, std::ios::binary);
    if (in)
    {
        std::stringstream text;
        text << in.rdbuf();
        std::string strText = text.str();
        // The records end where the zeros kept beyond them begin.
        strText.erase(std::min(strText.size(), strText.find('\0')));
        size_t nAt = 0;
        int nLine = 0;
        while (nAt < strText.size())
        {
            const size_t nEnd = strText.find('\n', nAt);
            ++nLine;
            // A last line without its newline was cut off by a stop before it was synced.
            if (nEnd == std::string::npos)
                break;
            const std::string strLine = strText.substr(nAt, nEnd - nAt);
            nAt = nEnd + 1;
            const bool bLast = nAt >= strText.size();
            if (!ReadRecord(strLine, m_sales, m_nLastSale) && !bLast && !bDamaged)
            {
                bDamaged = true;
                strError = "line " + std::to_string(nLine) + " of " + m_strPath + " is no record: \"" +
                           strLine.substr(0, 80) + "\"";
            }
        }
    }
    else if (errno != ENOENT)
    {
        strError = "cannot read " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_bDamaged = bDamaged;
    // Only what is still open is kept, with the last sale's number.
    std::string strKept = Checked("N " + std::to_string(m_nLastSale)) + "\n";
    for (auto it = m_sales.begin(); it != m_sales.end();)
    {
        const JournalSale& sale = it->second;
        if (Done(sale))
        {
            it = m_sales.erase(it);
            continue;
        }
        const std::string strSale = std::to_string(sale.nNumber);
        if (sale.nPaid > 0 || sale.nTotal > 0 || sale.nTenders > 0)
            strKept += Checked("T " + strSale + " 0 " + std::to_string(sale.nPaid) + " " + std::to_string(sale.nTotal) +
                               (sale.nTenders > 0 ? " " + std::to_string(sale.nTenders) : std::string())) +
                       "\n";
        if (sale.bEnded)
            strKept += Checked("E " + strSale) + "\n";
        for (const JournalPayout& payout : sale.payouts)
        {
            strKept += Checked(AskText(payout.strId, payout.nCents, !payout.paysBack.empty() || payout.bPaysBackUnknown)) +
                       "\n";
            if (!payout.paysBack.empty())
                strKept += Checked("B " + payout.strId + " " + NoSaleText(payout.paysBack)) + "\n";
            if (payout.bReportTaken)
                strKept += Checked("R " + payout.strId + " 0 0 0") + "\n";
            else if (payout.bDone)
                strKept += Checked("U " + payout.strId) + "\n";
        }
        ++it;
    }
    if (!SafeFileWriter::ReplaceFileContents(m_strPath.c_str(), strKept + std::string(kKeptZeroBytes, '\0')))
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_bFolderSynced = true;
    m_nFile = ::open(m_strPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_nFile < 0)
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_nEnd = static_cast<off_t>(strKept.size());
    m_nSize = static_cast<off_t>(strKept.size() + kKeptZeroBytes);
    return !bDamaged;
}

bool SaleJournal::Append(const std::vector<std::string>& records, std::string& strError)
{
    if (m_nFile < 0)
    {
        // Not opened (or its rewrite failed): appended to whatever the file holds.
        m_nFile = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (m_nFile < 0)
        {
            strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
            return false;
        }
        std::ifstream in(m_strPath, std::ios::binary);
        const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_nSize = static_cast<off_t>(strText.size());
        m_nEnd = static_cast<off_t>(std::min(strText.size(), strText.find('\0')));
    }
    // One write and one sync: a stop cuts off its lines from some point on (the one it tears is
    // dropped as the last line; a record that needs the next names it, as a marked A). Written
    // over the zeros kept beyond the records, it changes no size, so its sync writes its
    // block only; the zeros are renewed when they run out.
    std::string strLines;
    for (const std::string& strText : records)
        strLines += Checked(strText) + "\n";
    if (!AppendSynced(m_nFile, m_nEnd, m_nSize, strLines))
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (!m_bFolderSynced)
    {
        if (!SafeFileWriter::SyncFolder(FolderOf(m_strPath).c_str()))
        {
            strError = "cannot sync the folder of " + m_strPath + " (" + std::strerror(errno) + ")";
            return false;
        }
        m_bFolderSynced = true;
    }
    // What is on disk is what the journal holds.
    long nLastSale = m_nLastSale;
    for (const std::string& strText : records)
        ReadRecord(Checked(strText), m_sales, nLastSale);
    m_nLastSale = nLastSale;
    // A sale done is forgotten, but for the last, whose payouts may still be asked (a tender
    // taken after its payment ended is paid back).
    for (auto it = m_sales.begin(); it != m_sales.end();)
        it = it->first < m_nLastSale && Done(it->second) ? m_sales.erase(it) : std::next(it);
    return true;
}

const JournalPayout* SaleJournal::PayoutOf(const std::string& strPayout) const
{
    long nSale = 0;
    long nNumber = 0;
    if (!ReadPayoutId(strPayout, nSale, nNumber))
        return nullptr;
    auto found = m_sales.find(nSale);
    if (found == m_sales.end())
        return nullptr;
    for (const JournalPayout& payout : found->second.payouts)
        if (payout.strId == strPayout)
            return &payout;
    return nullptr;
}

bool SaleJournal::Tender(long nSale, long nTender, long nPaid, long nTotal, std::string& strError, long nNumber)
{
    return Append("T " + std::to_string(nSale) + " " + std::to_string(nTender) + " " + std::to_string(nPaid) + " " +
                      std::to_string(nTotal) + (nNumber > 0 ? " " + std::to_string(nNumber) : std::string()),
                  strError);
}

bool SaleJournal::Ended(long nSale, std::string& strError)
{
    return Append("E " + std::to_string(nSale), strError);
}

bool SaleJournal::Asked(const std::string& strPayout, long nCents, std::string& strError,
                        const std::vector<std::pair<long, long>>& paysBack)
{
    // In the ask's own write, its A marked: a stop that tears the write between them leaves
    // an ask known to pay back what the journal lost, never one read as paying back nothing.
    std::vector<std::string> records{AskText(strPayout, nCents, !paysBack.empty())};
    if (!paysBack.empty())
        records.push_back("B " + strPayout + " " + NoSaleText(paysBack));
    return Append(records, strError);
}

std::string SaleJournal::NoSaleText(const std::vector<std::pair<long, long>>& tenders)
{
    std::string strText;
    for (const std::pair<long, long>& tender : tenders)
        strText += (strText.empty() ? "" : ",") + std::to_string(tender.first) + "/" + std::to_string(tender.second);
    return strText;
}

bool SaleJournal::ReadNoSale(const std::string& strText, std::vector<std::pair<long, long>>& tenders)
{
    std::vector<std::pair<long, long>> read;
    size_t nFrom = 0;
    while (nFrom <= strText.size())
    {
        const size_t nEnd = std::min(strText.find(',', nFrom), strText.size());
        const std::string strTender = strText.substr(nFrom, nEnd - nFrom);
        nFrom = nEnd + 1;
        const size_t nSlash = strTender.find('/');
        long nNumber = 0;
        long nCents = 0;
        if (nSlash == std::string::npos || !ReadCents(strTender.substr(0, nSlash), nNumber) || nNumber == 0 ||
            !ReadCents(strTender.substr(nSlash + 1), nCents))
            return false;
        read.emplace_back(nNumber, nCents);
    }
    tenders = read;
    return true;
}

std::vector<std::pair<long, long>> SaleJournal::PaysBack(const std::string& strPayout) const
{
    const JournalPayout* pPayout = PayoutOf(strPayout);
    return pPayout != nullptr ? pPayout->paysBack : std::vector<std::pair<long, long>>();
}

bool SaleJournal::PaysBackUnknown(const std::string& strPayout) const
{
    const JournalPayout* pPayout = PayoutOf(strPayout);
    return pPayout != nullptr && pPayout->bPaysBackUnknown;
}

bool SaleJournal::Reported(const std::string& strPayout, long nPaid, long nInDoubt, long nOwed, std::string& strError)
{
    return Append("R " + strPayout + " " + std::to_string(nPaid) + " " + std::to_string(nInDoubt) + " " +
                      std::to_string(nOwed),
                  strError);
}

bool SaleJournal::ToldWithoutReport(const std::string& strPayout, std::string& strError)
{
    return Append("U " + strPayout, strError);
}

std::string SaleJournal::NextPayoutId(long nSale) const
{
    auto found = m_sales.find(nSale);
    const size_t nAsked = found == m_sales.end() ? 0 : found->second.payouts.size();
    return std::to_string(nSale) + "." + std::to_string(nAsked + 1);
}

std::vector<JournalSale> SaleJournal::OpenSales() const
{
    std::vector<JournalSale> open;
    for (const auto& entry : m_sales)
        if (!Done(entry.second))
            open.push_back(entry.second);
    return open;
}

bool SaleJournal::Awaited(const std::string& strPayout) const
{
    const JournalPayout* pPayout = PayoutOf(strPayout);
    return pPayout != nullptr && !pPayout->bDone;
}

long SaleJournal::OwedAtEnd(const JournalSale& sale)
{
    return sale.nPaid >= sale.nTotal ? sale.nPaid - sale.nTotal : sale.nPaid;
}

bool SaleJournal::ToldOwed(long nSale, long nCents, std::string& strError)
{
    const std::string strId = NextPayoutId(nSale);
    return Asked(strId, nCents, strError) && ToldWithoutReport(strId, strError);
}

const JournalSale* SaleJournal::SaleOf(long nSale) const
{
    auto found = m_sales.find(nSale);
    return found == m_sales.end() ? nullptr : &found->second;
}

bool SaleJournal::TenderTaken(long nSale, long nNumber) const
{
    if (const JournalSale* pSale = SaleOf(nSale))
        return nNumber <= pSale->nTenders;
    // A sale is forgotten only once done: all it took was taken.
    return nSale <= m_nLastSale;
}

bool SaleJournal::ReportTaken(const std::string& strPayout) const
{
    const JournalPayout* pPayout = PayoutOf(strPayout);
    return pPayout != nullptr && pPayout->bReportTaken;
}

} // namespace LaneHostApplication

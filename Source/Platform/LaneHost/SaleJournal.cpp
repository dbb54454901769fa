// The application stand-in's journal of its sales' money (SaleJournal.h).
#include "SaleJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Tells whether a sale can be forgotten: it has ended, each payout asked for it is done, and
// nothing it owes is left unspoken. An ended sale with 1500 paid of 2000, no payout and nothing
// told owes 1500 and so stays open. Once a payout is asked, the payouts alone decide.
bool Done(const JournalSale& sale)
{
    if (!sale.bEnded)
        return false;
    // Ended owing the shopper, its payout not asked yet and what it owes not told.
    if (sale.payouts.empty() && !sale.bOwedTold && SaleJournal::OwedAtEnd(sale) > 0)
        return false;
    for (const JournalPayout& payout : sale.payouts)
        if (!payout.bDone)
            return false;
    return true;
}

// bRead tells only whether the file could be opened; a missing file gives empty text. Open looks
// at errno right afterwards to tell a missing file from one it may not read. Binary mode keeps the
// zero bytes, which mark where the records end.
std::string ReadAll(const std::string& strPath, bool& bRead)
{
    std::ifstream in(strPath, std::ios::binary);
    bRead = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file that keeps the records of a closed day: "SaleJournal.<date>.txt" beside the journal.
std::string DayFileOf(const std::string& strPath, const std::string& strDate)
{
    const size_t nSlash = strPath.rfind('/');
    // A dot counts as the start of the extension only after the last slash: "/a.b/journal" has
    // none, so the date goes at its end.
    const size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return strPath + "." + strDate;
    return strPath.substr(0, nDot) + "." + strDate + strPath.substr(nDot);
}

} // namespace

SaleJournal::SaleJournal(std::string strPath, std::function<std::time_t()> fnNow)
    : m_strPath(std::move(strPath)), m_fnNow(fnNow ? std::move(fnNow) : [] { return std::time(nullptr); })
{
}

SaleJournal::~SaleJournal()
{
    if (m_nFile >= 0)
        ::close(m_nFile);
}

std::string SaleJournal::Now() const
{
    return RecordTime(WallTimeNow(m_fnNow).seconds);
}

std::string SaleJournal::Today() const
{
    // Cut from the same text the records carry as their time, so that the day compares equal with
    // the day of a record.
    return DateOf(Now());
}

// Finds the sale or starts an empty entry for it, and raises the last sale's number. As it
// creates, it is for applying records; a mere question goes through SaleOf or PayoutOf, which
// leave the journal as it is.
JournalSale& SaleJournal::SaleHeld(long nSale)
{
    JournalSale& sale = m_sales[nSale];
    sale.nNumber = nSale;
    m_nLastSale = std::max(m_nLastSale, nSale);
    return sale;
}

// Turns one record into the state held in memory. ReadLines uses it for what the file holds and
// Append for what was just written, so a restart rebuilds the state by the same rules. A kind of
// record not named here, such as a start or a stop, changes nothing.
void SaleJournal::Apply(const JournalRecord& record)
{
    if (const auto* pTender = std::get_if<TenderRecord>(&record))
    {
        // A tender booked under sale 0 makes no sale entry; its record can still stay among the
        // day's.
        if (pTender->nSale == 0)
            return;
        JournalSale& sale = SaleHeld(pTender->nSale);
        // Paid and total are the sale's sums after this tender and replace the earlier ones.
        // Tenders of 500 and 300 come with 500 and then 800 paid, and the sale holds 800, not
        // 1300.
        sale.nPaid = pTender->nPaid;
        sale.nTotal = pTender->nTotal;
        // The highest number seen stays, so a record with a lower number, or with 0, does not make
        // a tender already taken look new.
        sale.nTenders = std::max(sale.nTenders, pTender->nNumber);
    }
    else if (const auto* pEnd = std::get_if<EndRecord>(&record))
        SaleHeld(pEnd->nSale).bEnded = true;
    else if (const auto* pOwed = std::get_if<OwedRecord>(&record))
    {
        // Only number 0 speaks for the whole sale. An owed record with another number leaves the
        // sale's own debt as untold, so Done still waits for it.
        if (pOwed->nNumber == 0)
            SaleHeld(pOwed->nSale).bOwedTold = true;
    }
    else if (const auto* pLast = std::get_if<LastSaleRecord>(&record))
        m_nLastSale = std::max(m_nLastSale, pLast->nSale);
    else if (ApplyToPayout(record))
        return;
    else if (const auto* pNoSale = std::get_if<NoSaleRecord>(&record))
    {
        // The lane never keeps two of one number: one told again is the same tender.
        const bool bOpen = std::any_of(m_noSaleOpen.begin(), m_noSaleOpen.end(), [pNoSale](const auto& tender) {
            return tender.first == pNoSale->nNumber;
        });
        if (!bOpen)
            m_noSaleOpen.emplace_back(pNoSale->nNumber, pNoSale->nCents);
    }
    else if (const auto* pClosed = std::get_if<ClosedRecord>(&record))
        m_closedDays.insert(pClosed->strDay);
}

// Finds a payout by its id, starting an entry for it, and for its sale, when there is none.
// nUnreadCents counts only for a new entry; a payout already held keeps the amount it was asked
// with.
JournalPayout& SaleJournal::PayoutHeld(const std::string& strPayout, long nUnreadCents)
{
    long nSale = 0;
    long nNumber = 0;
    ReadPayoutId(strPayout, nSale, nNumber);
    JournalSale& sale = SaleHeld(nSale);
    auto found = std::find_if(sale.payouts.begin(), sale.payouts.end(),
                              [&strPayout](const JournalPayout& payout) { return payout.strId == strPayout; });
    if (found != sale.payouts.end())
        return *found;
    // Its ask did not read (a damaged line): held as asked of what its report's parts add up to.
    JournalPayout payout;
    payout.strId = strPayout;
    payout.nCents = nUnreadCents;
    payout.bAskUnread = true;
    sale.payouts.push_back(payout);
    return sale.payouts.back();
}

void SaleJournal::ApplyAsk(const AskRecord& ask)
{
    long nSale = 0;
    long nNumber = 0;
    ReadPayoutId(ask.strPayout, nSale, nNumber);
    // Looked up without creating the sale, so that the test for a known payout changes nothing.
    const JournalSale* pSale = SaleOf(nSale);
    const bool bKnown = pSale != nullptr && std::any_of(pSale->payouts.begin(), pSale->payouts.end(),
                                                        [&ask](const JournalPayout& payout) {
                                                            return payout.strId == ask.strPayout;
                                                        });
    // Read again after a rewrite carried it over: the first is the one.
    if (bKnown)
        return;
    // The new entry starts out marked as one whose ask did not read; here the ask did, so the mark
    // is taken off.
    JournalPayout& payout = PayoutHeld(ask.strPayout, ask.nCents);
    payout.bAskUnread = false;
    payout.paysBack = ask.paysBack;
    payout.bPaysBackUnknown = ask.bPaysBackUnknown;
    // The tenders booked for no sale it pays back are no longer waiting for an ask.
    for (const std::pair<long, long>& tender : ask.paysBack)
    {
        // Number and amount must both match, and one entry is removed for each tender paid back.
        // NoSaleTenderTaken is false for it from then on.
        auto open = std::find(m_noSaleOpen.begin(), m_noSaleOpen.end(), tender);
        if (open != m_noSaleOpen.end())
            m_noSaleOpen.erase(open);
    }
}

// Returns true for the four kinds of record about payouts, even when one changes nothing, and
// false for the rest, which tells Apply to go on trying the other kinds.
bool SaleJournal::ApplyToPayout(const JournalRecord& record)
{
    if (const auto* pAsk = std::get_if<AskRecord>(&record))
        ApplyAsk(*pAsk);
    else if (const auto* pPaysBack = std::get_if<PaysBackRecord>(&record))
    {
        // Of an ask that did not read, nothing is known to be paid back.
        long nSale = 0;
        long nNumber = 0;
        ReadPayoutId(pPaysBack->strPayout, nSale, nNumber);
        auto found = m_sales.find(nSale);
        if (found != m_sales.end())
            for (JournalPayout& payout : found->second.payouts)
                if (payout.strId == pPaysBack->strPayout && !payout.bAskUnread)
                {
                    payout.paysBack = pPaysBack->tenders;
                    payout.bPaysBackUnknown = false;
                }
    }
    else if (const auto* pReport = std::get_if<ReportRecord>(&record))
    {
        // A report without a payout id settles no payout, but counts as handled.
        if (pReport->strPayout.empty())
            return true;
        const PayoutAmounts& amounts = pReport->amounts;
        // The sum matters only if the ask is not held: 700 paid, 100 in doubt and 200 owed then
        // give a payout of 1000.
        JournalPayout& payout = PayoutHeld(pReport->strPayout, amounts.nPaid + amounts.nInDoubt + amounts.nOwed);
        payout.bDone = true;
        // Kept apart from bDone: a payout told without a report is done too, but ReportTaken stays
        // false for it.
        payout.bReportTaken = true;
    }
    else if (const auto* pTold = std::get_if<ToldRecord>(&record))
    {
        if (!pTold->strPayout.empty())
            PayoutHeld(pTold->strPayout, 0).bDone = true;
    }
    else
        return false;
    return true;
}

// Writes the state in memory as the fewest records from which Apply builds it again: one tender
// record stands for all of a sale's tenders. No time is set on them, and ReadLines keeps only
// timed records for the day, so the carried ones do not count there a second time.
std::vector<JournalRecord> SaleJournal::CarriedOver() const
{
    std::vector<JournalRecord> carried{LastSaleRecord{m_nLastSale}};
    for (const auto& entry : m_sales)
    {
        const JournalSale& sale = entry.second;
        if (sale.nPaid > 0 || sale.nTotal > 0 || sale.nTenders > 0)
        {
            TenderRecord tender;
            tender.nSale = sale.nNumber;
            tender.nPaid = sale.nPaid;
            tender.nTotal = sale.nTotal;
            // The highest tender number goes along, so TenderTaken gives the same answers after a
            // restart.
            tender.nNumber = sale.nTenders;
            carried.push_back(tender);
        }
        if (sale.bEnded)
        {
            EndRecord end;
            end.nSale = sale.nNumber;
            end.bSoldTold = false;
            carried.push_back(end);
        }
        if (sale.bOwedTold)
        {
            OwedRecord owed;
            owed.nSale = sale.nNumber;
            carried.push_back(owed);
        }
        for (const JournalPayout& payout : sale.payouts)
        {
            AskRecord ask;
            ask.strPayout = payout.strId;
            ask.nCents = payout.nCents;
            ask.paysBack = payout.paysBack;
            ask.bPaysBackUnknown = payout.bPaysBackUnknown;
            // The ask must come before its report or told record. Read the other way round, the
            // report would start the payout as one with an unread ask, and the ask would then be
            // passed over as already known.
            carried.push_back(ask);
            // A report marks the payout both done and reported, so a told record is needed only
            // for one that is done without a report.
            if (payout.bReportTaken)
            {
                ReportRecord report;
                report.strPayout = payout.strId;
                carried.push_back(report);
            }
            else if (payout.bDone)
            {
                ToldRecord told;
                told.strPayout = payout.strId;
                told.bAmountsTold = false;
                carried.push_back(told);
            }
        }
    }
    for (const std::pair<long, long>& tender : m_noSaleOpen)
    {
        NoSaleRecord noSale;
        noSale.nNumber = tender.first;
        noSale.nCents = tender.second;
        carried.push_back(noSale);
    }
    return carried;
}

// Moves the records of closed days out of the journal into a file for each day. A day whose file
// cannot be written stays in the journal while the others go on. strError must be empty on entry,
// as the result is read from it.
bool SaleJournal::KeepClosedDays(std::string& strError)
{
    const std::string strToday = Today();
    // A day counts as closed only with its closing record and once it is past. Today's records
    // stay even after today was closed, as more may follow.
    const auto closed = [&](const std::string& strDay) { return strDay < strToday && m_closedDays.count(strDay) > 0; };
    // A sale whose payment goes on in a day not closed (it did not end in the closed days) keeps
    // its records of the closed days here too, so that the day it goes on in can tell what it
    // had taken before; and a day whose records stay keeps the record that closed it.
    std::set<long> endedBefore;
    for (const JournalRecord& record : m_dayRecords)
        if (closed(DateOf(TimeOf(record))) && std::holds_alternative<EndRecord>(record))
            endedBefore.insert(SaleOfRecord(record));
    // Sale 7 takes 500 on a closed day without ending and 300 on the next, open one. It goes on,
    // so its records of the closed day stay here, along with the record that closed that day; the
    // closed day's other records leave.
    std::set<long> goingOn;
    for (const JournalRecord& record : m_dayRecords)
        if (!closed(DateOf(TimeOf(record))) && SaleOfRecord(record) > 0 && endedBefore.count(SaleOfRecord(record)) == 0)
            goingOn.insert(SaleOfRecord(record));
    std::set<std::string> staying;
    for (const JournalRecord& record : m_dayRecords)
        if (goingOn.count(SaleOfRecord(record)) > 0)
            staying.insert(DateOf(TimeOf(record)));
    const auto stays = [&](const JournalRecord& record) {
        const auto* pClosed = std::get_if<ClosedRecord>(&record);
        return goingOn.count(SaleOfRecord(record)) > 0 || (pClosed && staying.count(pClosed->strDay) > 0);
    };
    std::map<std::string, std::vector<std::string>> byDay;
    for (const JournalRecord& record : m_dayRecords)
    {
        const std::string strDay = DateOf(TimeOf(record));
        // Records that stay in the journal are written to the day's file as well, so that file
        // holds the whole day.
        if (closed(strDay))
            byDay[strDay].push_back(JournalLine(record));
    }
    std::set<std::string> kept;
    for (const auto& day : byDay)
    {
        // Written again after a stop between this and the journal's rewrite: each line once.
        const std::string strFile = DayFileOf(m_strPath, day.first);
        bool bRead = false;
        std::string strText = ReadAll(strFile, bRead);
        std::set<std::string> held;
        std::istringstream lines(strText);
        for (std::string strLine; std::getline(lines, strLine);)
            held.insert(strLine);
        for (const std::string& strLine : day.second)
            if (held.insert(strLine).second)
                strText += strLine + "\n";
        // The day's file is written before its records leave memory, and the journal is rewritten
        // only after that. A stop in between leaves the records in both places, not in neither.
        if (!SafeFileWriter::ReplaceFileContents(strFile.c_str(), strText))
        {
            strError = "cannot write " + strFile + " (" + std::strerror(errno) + "); its day's records stay in " +
                       m_strPath;
            continue;
        }
        kept.insert(day.first);
    }
    // Only days whose file was written lose records, and even there those that stay are spared.
    m_dayRecords.erase(std::remove_if(m_dayRecords.begin(), m_dayRecords.end(),
                                      [&](const JournalRecord& record) {
                                          return kept.count(DateOf(TimeOf(record))) > 0 && !stays(record);
                                      }),
                       m_dayRecords.end());
    return strError.empty();
}

// Reads the journal's text line by line and applies each record in order. A bad line does not end
// the reading: the records after it still count. The result is false, with the first bad line in
// strError, when one was found before the last line.
bool SaleJournal::ReadLines(std::string strText, std::string& strError)
{
    bool bDamaged = false;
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
        // A whole last line that does not read is passed over without counting as damage; a bad
        // line with others after it does count.
        const bool bLast = nAt >= strText.size();
        JournalRecord record;
        if (ReadJournalLine(strLine, record))
        {
            m_lastRead = record;
            m_bLastRead = true;
            if (const auto* pStart = std::get_if<StartRecord>(&record))
            {
                // A start clears the stopped mark and a stop sets it, so the last of them decides:
                // start, stop, start leaves the last run as not stopped.
                m_nLastRunProcess = pStart->nProcess;
                m_bLastRunStopped = false;
            }
            else if (std::holds_alternative<StopRecord>(record))
                m_bLastRunStopped = true;
            Apply(record);
            // Carried-over records have no time and build up the state only; those with a time are
            // also kept for their day.
            if (!TimeOf(record).empty())
                m_dayRecords.push_back(record);
        }
        else if (!bLast && !bDamaged)
        {
            bDamaged = true;
            strError = "line " + std::to_string(nLine) + " of " + m_strPath + " is no record: \"" +
                       strLine.substr(0, 80) + "\"";
        }
    }
    return !bDamaged;
}

// Rebuilds the state from the file, rewrites the file without what is settled, and opens it for
// appending. False does not always mean unusable: after a damaged line or a day file that failed,
// the journal is open and strError says what happened. Only a failed read, rewrite or open returns
// early.
bool SaleJournal::Open(std::string& strError)
{
    // The state is cleared first, so opening again does not add the same records to what was held
    // before.
    m_sales.clear();
    m_noSaleOpen.clear();
    m_dayRecords.clear();
    m_closedDays.clear();
    m_nLastSale = 0;
    m_bDamaged = false;
    m_bLastRead = false;
    m_nLastRunProcess = 0;
    m_bLastRunStopped = false;
    bool bRead = false;
    std::string strText = ReadAll(m_strPath, bRead);
    // A missing file is an empty journal, as on a first run; any other failure to read stops here,
    // before the rewrite could replace records that were not seen.
    if (!bRead && errno != ENOENT)
    {
        strError = "cannot read " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    const bool bDamaged = !ReadLines(strText, strError);
    m_bDamaged = bDamaged;
    // Here the last sale goes too if it is done; its number lives on in the carried last-sale
    // record.
    for (auto it = m_sales.begin(); it != m_sales.end();)
        it = Done(it->second) ? m_sales.erase(it) : std::next(it);
    std::string strKeepError;
    KeepClosedDays(strKeepError);
    // Only what is still open is carried over, with the last sale's number, then the records
    // of the days not closed.
    std::string strKept;
    for (const JournalRecord& record : CarriedOver())
        strKept += JournalLine(record) + "\n";
    for (const JournalRecord& record : m_dayRecords)
        strKept += JournalLine(record) + "\n";
    // The zeros after the records are the room that later appends write into.
    if (!SafeFileWriter::ReplaceFileContents(m_strPath.c_str(), strKept + std::string(kKeptZeroBytes, '\0')))
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_bFolderSynced = true;
    // Opened only after the rewrite, so the descriptor belongs to the file now at that path. It is
    // not in append mode, since new lines go to m_nEnd, before the end of the file.
    m_nFile = ::open(m_strPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_nFile < 0)
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    // m_nEnd is where the records stop and m_nSize where the file does: 300 bytes of records give
    // 300 and 300 plus kKeptZeroBytes.
    m_nEnd = static_cast<off_t>(strKept.size());
    m_nSize = static_cast<off_t>(strKept.size() + kKeptZeroBytes);
    // Damage in the journal itself goes before a day file's failure, as there is room for one
    // message.
    if (!strKeepError.empty() && strError.empty())
        strError = strKeepError;
    return !bDamaged && strKeepError.empty();
}

// Each change to the journal comes through here: the records are timed, written and synced, and
// only then applied. On a failed write the sales and payouts stay as they were, so the state does
// not run ahead of the disk.
bool SaleJournal::Append(std::vector<JournalRecord> records, std::string& strError)
{
    const std::string strNow = Now();
    for (JournalRecord& record : records)
    {
        // These two kinds get no time here, so they do not join the day's records. The others
        // share one time for the whole call, unless they came with their own.
        const bool bTimed = !std::holds_alternative<LastSaleRecord>(record) &&
                            !std::holds_alternative<PaysBackRecord>(record);
        if (bTimed && TimeOf(record).empty())
            SetTime(record, strNow);
    }
    if (!Write(records, strError))
    {
        // Told, though not kept: the day's summary counts what was told.
        for (const JournalRecord& record : records)
            if (!TimeOf(record).empty())
                m_dayRecords.push_back(record);
        return false;
    }
    // What is on disk is what the journal holds.
    for (const JournalRecord& record : records)
    {
        Apply(record);
        if (!TimeOf(record).empty())
            m_dayRecords.push_back(record);
    }
    // A sale done is forgotten, but for the last, whose payouts may still be asked (a tender
    // taken after its payment ended is paid back).
    for (auto it = m_sales.begin(); it != m_sales.end();)
        it = it->first < m_nLastSale && Done(it->second) ? m_sales.erase(it) : std::next(it);
    return true;
}

bool SaleJournal::Write(const std::vector<JournalRecord>& records, std::string& strError)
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
        bool bRead = false;
        const std::string strText = ReadAll(m_strPath, bRead);
        // The same two offsets that Open sets, found from the file itself: its whole size, and the
        // first zero byte or, without one, its end.
        m_nSize = static_cast<off_t>(strText.size());
        m_nEnd = static_cast<off_t>(std::min(strText.size(), strText.find('\0')));
    }
    // One write and one sync: a stop cuts off its lines from some point on (the one it tears is
    // dropped as the last line). Written over the zeros kept beyond the records, it changes no
    // size, so its sync writes its block only; the zeros are renewed when they run out.
    std::string strLines;
    for (const JournalRecord& record : records)
        strLines += JournalLine(record) + "\n";
    if (!AppendSynced(m_nFile, m_nEnd, m_nSize, strLines))
    {
        strError = "cannot write " + m_strPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (!m_bFolderSynced)
    {
        // A file just created can vanish in a power cut until its folder is synced. If the sync
        // fails, the mark stays unset and the next write tries again.
        if (!SafeFileWriter::SyncFolder(FolderOf(m_strPath).c_str()))
        {
            strError = "cannot sync the folder of " + m_strPath + " (" + std::strerror(errno) + ")";
            return false;
        }
        m_bFolderSynced = true;
    }
    return true;
}

// Null for an id that does not read, a sale not held or a payout not asked. The pointer leads into
// the journal's own state, so it must not be kept across a call that appends, which may drop the
// sale.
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

// nTender is this tender's own amount, while nPaid and nTotal are the sale's sums after it; the
// sale in memory takes only the sums and the number.
bool SaleJournal::Tender(long nSale, long nTender, long nPaid, long nTotal, std::string& strError, long nNumber)
{
    TenderRecord tender;
    tender.nSale = nSale;
    tender.nCents = nTender;
    tender.nPaid = nPaid;
    tender.nTotal = nTotal;
    tender.nNumber = nNumber;
    return Append({tender}, strError);
}

bool SaleJournal::Ended(long nSale, std::string& strError, long nSold)
{
    EndRecord end;
    end.nSale = nSale;
    end.nSold = nSold;
    return Append({end}, strError);
}

bool SaleJournal::Asked(const std::string& strPayout, long nCents, std::string& strError,
                        const std::vector<std::pair<long, long>>& paysBack)
{
    // The tenders it pays back in the ask's own record: no stop leaves one without the other.
    AskRecord ask;
    ask.strPayout = strPayout;
    ask.nCents = nCents;
    ask.paysBack = paysBack;
    return Append({ask}, strError);
}

// An empty list can mean that nothing is paid back, that the payout is not held, or that its
// tenders are not known; PaysBackUnknown tells the last case.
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
    ReportRecord report;
    report.strPayout = strPayout;
    report.amounts = {nPaid, nInDoubt, nOwed};
    return Append({report}, strError);
}

// Closes a payout for which no report was taken: it is no longer awaited, yet ReportTaken still
// says false.
bool SaleJournal::ToldWithoutReport(const std::string& strPayout, std::string& strError, const PayoutAmounts& amounts)
{
    ToldRecord told;
    told.strPayout = strPayout;
    told.amounts = amounts;
    return Append({told}, strError);
}

std::string SaleJournal::NextPayoutId(long nSale) const
{
    auto found = m_sales.find(nSale);
    // Payouts leave only together with their sale, so the count gives the next free number: sale
    // 12 with two payouts gets "12.3", and a sale not held gets ".1".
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

// False both for a payout that is done and for one the journal does not hold.
bool SaleJournal::Awaited(const std::string& strPayout) const
{
    const JournalPayout* pPayout = PayoutOf(strPayout);
    return pPayout != nullptr && !pPayout->bDone;
}

// A sale paid in full owes the change, one not paid in full owes all it took: 2500 paid of 2000
// owes 500, 1500 of 2000 owes 1500, and an exact 2000 owes 0.
long SaleJournal::OwedAtEnd(const JournalSale& sale)
{
    return sale.nPaid >= sale.nTotal ? sale.nPaid - sale.nTotal : sale.nPaid;
}

bool SaleJournal::ToldOwed(long nSale, long nCents, std::string& strError, long nNumber)
{
    OwedRecord owed;
    owed.nSale = nSale;
    owed.nCents = nCents;
    owed.nNumber = nNumber;
    return Append({owed}, strError);
}

const JournalSale* SaleJournal::SaleOf(long nSale) const
{
    auto found = m_sales.find(nSale);
    return found == m_sales.end() ? nullptr : &found->second;
}

// For a sale held with three tenders, number 3 was taken and 4 was not. For one no longer held,
// the last sale's number decides: with 12 as the last, any tender of sale 9 was taken and none of
// sale 13.
bool SaleJournal::TenderTaken(long nSale, long nNumber) const
{
    if (const JournalSale* pSale = SaleOf(nSale))
        return nNumber <= pSale->nTenders;
    // A sale is forgotten only once done: all it took was taken.
    return nSale <= m_nLastSale;
}

// Looks in the day's records, which outlast the sale's entry. Tenders numbered 0 are left out;
// nHighest is 0 when the result is false.
bool SaleJournal::DayTendersOf(long nSale, long& nHighest) const
{
    bool bAny = false;
    nHighest = 0;
    for (const JournalRecord& record : m_dayRecords)
        if (const auto* pTender = std::get_if<TenderRecord>(&record))
            if (pTender->nSale == nSale && pTender->nNumber > 0)
            {
                bAny = true;
                nHighest = std::max(nHighest, pTender->nNumber);
            }
    return bAny;
}

// Sharper than TenderTaken for a forgotten sale: if the day's records show tender 2 as its
// highest, number 3 is not taken here, where TenderTaken would say it was. Without such records it
// falls back to TenderTaken.
bool SaleJournal::KeptTenderTaken(long nSale, long nNumber) const
{
    long nHighest = 0;
    if (SaleOf(nSale) == nullptr && DayTendersOf(nSale, nHighest))
        return nNumber <= nHighest;
    return TenderTaken(nSale, nNumber);
}

// True only while the tender waits for an ask that pays it back, and only if both number and
// amount match.
bool SaleJournal::NoSaleTenderTaken(long nNumber, long nCents) const
{
    return std::find(m_noSaleOpen.begin(), m_noSaleOpen.end(), std::make_pair(nNumber, nCents)) != m_noSaleOpen.end();
}

bool SaleJournal::ReportTaken(const std::string& strPayout) const
{
    const JournalPayout* pPayout = PayoutOf(strPayout);
    return pPayout != nullptr && pPayout->bReportTaken;
}

} // namespace LaneHostApplication

// The journal's notes to reconcile: the cash-ins whose notes it cannot account for (damaged
// records, a journal lost or not matching the recycler's), kept on file beside it until a
// lane has heard them, each with what the recycler took and what the lane credits of it.
#include "NoteJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "AppLogging.h"
#include "ReadAll.h"
#include "SafeFileWriter.h"
#include "carvell.h"

namespace
{

const char RECONCILE_SOURCE[] = "src/NoteJournal";
const char DAMAGED_REASON[] = "the Note Journal is Damaged";
// One reconcile a line, its fields parted by tabs: identity, cash-in number, notes, amount
// (empty when unknown), booked notes, booked amount, booked identities, reason.
const size_t RECONCILE_FIELDS = 8;

bool ReadNumber(const std::string& strText, uint32_t& ulNumber)
{
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long ullNumber = std::strtoull(strText.c_str(), &pEnd, 10);
    if (strText.empty() || *pEnd != 0 || errno != 0 || strText[0] < '0' || strText[0] > '9' || ullNumber > 0xFFFFFFFFull)
        return false;
    ulNumber = static_cast<uint32_t>(ullNumber);
    return true;
}

// Tabs and line ends never reach a field: the reason is the server's own text.
std::string FieldText(std::string strText)
{
    for (char& ch : strText)
    {
        if (ch == '\t' || ch == '\n' || ch == '\r')
            ch = ' ';
    }
    return strText;
}

} // namespace

// ---- The file

namespace
{

const char HEADER_TAG[] = "#carvellNotesToReconcile";
const char UNREADABLE_REASON[] = "a Line of the Notes to Reconcile File that does not Read: ";
const char MISSING_REASON[] = " Lines of the Notes to Reconcile File are Missing, what they held is not Known";
// A reconcile filed before the recovery ended its cash-in, told as it stands when the
// server stopped before it read the end.
const char BEFORE_END_REASON[] =
    "the Recovery Ended the Recycler's Cash-In and the Server Stopped before it Read what the Cash-In took";
// Carried by a reconcile filed before the recovery ended its cash-in until the end is read,
// or a later start finds that cash-in ended.
const char FILED_BEFORE_END[] = " ( Filed before the Recovery Ended the Cash-In )";

// The whole file; false with errno set when it cannot be read (ENOENT: there is none).
bool ReadWholeFile(const std::string& strPath, std::string& strText)
{
    strText.clear();
    const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    char buffer[4096];
    for (;;)
    {
        const ssize_t nRead = ReadSome(nFd, buffer, sizeof(buffer));
        if (nRead <= 0)
        {
            const int nError = errno;
            ::close(nFd);
            errno = nError;
            return nRead == 0;
        }
        strText.append(buffer, static_cast<size_t>(nRead));
    }
}

std::vector<std::string> SplitTabs(const std::string& strLine)
{
    std::vector<std::string> fields;
    size_t nAt = 0;
    for (size_t nTab; (nTab = strLine.find('\t', nAt)) != std::string::npos; nAt = nTab + 1)
        fields.push_back(strLine.substr(nAt, nTab - nAt));
    fields.push_back(strLine.substr(nAt));
    return fields;
}

std::string CheckText(const std::string& strText)
{
    char check[9];
    std::snprintf(check, sizeof(check), "%08x", JournalCrc32(strText.data(), strText.size()));
    return check;
}

// What a line that does not read shows in a reason: printable characters alone, none that
// the lane's XML reader would take for markup.
std::string ShownText(const std::string& strText)
{
    std::string strShown;
    for (char ch : strText)
        strShown += ch >= ' ' && ch <= '~' && ch != '<' && ch != '>' && ch != '&' ? ch : '?';
    return strShown;
}

// The eight fields of a reconcile; false when any does not read.
bool ReadFields(const std::vector<std::string>& fields, NotesToReconcile& reconcile)
{
    if (fields.size() < RECONCILE_FIELDS)
        return false;
    reconcile.strId = fields[0];
    reconcile.bAmountKnown = !fields[3].empty();
    reconcile.strBookedIds = fields[6];
    reconcile.strReason = fields[7];
    return !reconcile.strId.empty() && ReadNumber(fields[1], reconcile.ulCashInNumber) && ReadNumber(fields[2], reconcile.ulNotes) &&
           (!reconcile.bAmountKnown || ReadNumber(fields[3], reconcile.ulAmount)) && ReadNumber(fields[4], reconcile.ulBookedNotes) &&
           ReadNumber(fields[5], reconcile.ulBookedAmount);
}

// A reconcile for the cash office of what the file held and cannot tell.
NotesToReconcile UnreadableNotice(const std::string& strId, const std::string& strReason)
{
    NotesToReconcile reconcile;
    reconcile.strId = strId;
    reconcile.bAmountKnown = false;
    reconcile.strReason = strReason;
    return reconcile;
}

// The number of an identity "R<seconds>-<n>", 0 for any other text.
uint32_t IdentityNumber(const std::string& strId)
{
    const size_t nDash = strId.find('-');
    uint32_t ulNumber = 0;
    return strId.size() > 1 && strId[0] == 'R' && strId.compare(0, 3, "R0-") != 0 && nDash != std::string::npos &&
                   ReadNumber(strId.substr(nDash + 1), ulNumber)
               ? ulNumber
               : 0;
}

} // namespace

std::vector<NotesToReconcile> NoteJournal::ReadReconcilesLocked(uint32_t* pLastNumber) const
{
    std::vector<NotesToReconcile> reconciles;
    uint32_t ulLastNumber = 0;
    if (pLastNumber != nullptr)
        *pLastNumber = 0;
    std::string strText;
    if (!ReadWholeFile(ReconcilePath(), strText))
    {
        if (errno != ENOENT)
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile File %s cannot be Read : %s", ReconcilePath().c_str(),
                                std::strerror(errno));
        return reconciles;
    }
    std::vector<std::string> lines;
    size_t nAt = 0;
    for (size_t nEnd; nAt < strText.size(); nAt = nEnd + 1)
    {
        nEnd = strText.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size(); // a last line without its end does not read as one whole
        lines.push_back(strText.substr(nAt, nEnd - nAt) + (nEnd < strText.size() ? "" : "\x01"));
    }
    // A file of the earlier version has no first line of its own and no checks.
    const bool bEarlier = !lines.empty() && lines[0].compare(0, sizeof(HEADER_TAG) - 1, HEADER_TAG) != 0 &&
                          std::none_of(lines.begin(), lines.end(), [](const std::string& strLine) {
                              return SplitTabs(strLine).size() > RECONCILE_FIELDS;
                          });
    // A file written by this version is never empty: what is left of it is told.
    if (strText.empty())
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile File %s is Empty", ReconcilePath().c_str());
        reconciles.push_back(UnreadableNotice("R0-0", "the Notes to Reconcile File is Empty, what it held is not Known"));
    }
    size_t nCounted = 0;
    bool bCountKnown = false;
    size_t nFirstLine = 0;
    if (!bEarlier && !lines.empty())
    {
        const std::vector<std::string> header = SplitTabs(lines[0]);
        uint32_t ulCount = 0;
        bCountKnown = header.size() == 3 && header[0] == HEADER_TAG && ReadNumber(header[1], ulCount) &&
                      ReadNumber(header[2], ulLastNumber);
        nCounted = ulCount;
        // A first line that does not read is told as one: it may have counted lines now missing.
        nFirstLine = bCountKnown ? 1 : 0;
    }
    for (size_t nLine = nFirstLine; nLine < lines.size(); ++nLine)
    {
        const std::string& strLine = lines[nLine];
        std::vector<std::string> fields = SplitTabs(strLine);
        NotesToReconcile reconcile;
        bool bRead = false;
        if (bEarlier)
            bRead = fields.size() == RECONCILE_FIELDS && strLine.back() != '\x01' && ReadFields(fields, reconcile);
        else if (nLine > 0 || !bCountKnown)
        {
            const size_t nCheckAt = strLine.rfind('\t');
            bRead = fields.size() == RECONCILE_FIELDS + 1 && nCheckAt != std::string::npos &&
                    fields.back() == CheckText(strLine.substr(0, nCheckAt)) && ReadFields(fields, reconcile);
        }
        if (!bRead)
        {
            // Kept as it stands for the cash office, never dropped nor read for numbers it
            // may not hold: it is told as a line that does not read.
            std::string strRaw = strLine;
            if (!strRaw.empty() && strRaw.back() == '\x01')
                strRaw.pop_back();
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile Line %zu of %s does not Read : '%s'", nLine + 1,
                                ReconcilePath().c_str(), ShownText(strRaw).c_str());
            reconcile = UnreadableNotice("R0-" + std::to_string(JournalCrc32(strRaw.data(), strRaw.size())),
                                         UNREADABLE_REASON + ShownText(strRaw));
            reconcile.strDamagedLine = strRaw;
        }
        else
            ulLastNumber = std::max(ulLastNumber, IdentityNumber(reconcile.strId));
        reconciles.push_back(reconcile);
    }
    if (bCountKnown && nCounted > lines.size() - 1)
    {
        const size_t nMissing = nCounted - (lines.size() - 1);
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile File %s lacks %zu of its %zu Lines",
                            ReconcilePath().c_str(), nMissing, nCounted);
        reconciles.push_back(UnreadableNotice("R0-" + std::to_string(JournalCrc32(lines[0].data(), lines[0].size())),
                                              std::to_string(nMissing) + MISSING_REASON));
    }
    if (pLastNumber != nullptr)
        *pLastNumber = ulLastNumber;
    return reconciles;
}

bool NoteJournal::WriteReconcilesLocked(const std::vector<NotesToReconcile>& reconciles, uint32_t ulLastNumber)
{
    std::string strText = std::string(HEADER_TAG) + '\t' + std::to_string(reconciles.size()) + '\t' +
                          std::to_string(std::max(ulLastNumber, m_ulLastReconcileNumber)) + '\n';
    for (const NotesToReconcile& reconcile : reconciles)
    {
        if (!reconcile.strDamagedLine.empty())
        {
            strText += reconcile.strDamagedLine + '\n';
            continue;
        }
        const std::string strLine = FieldText(reconcile.strId) + '\t' + std::to_string(reconcile.ulCashInNumber) + '\t' +
                                    std::to_string(reconcile.ulNotes) + '\t' +
                                    (reconcile.bAmountKnown ? std::to_string(reconcile.ulAmount) : "") + '\t' +
                                    std::to_string(reconcile.ulBookedNotes) + '\t' + std::to_string(reconcile.ulBookedAmount) +
                                    '\t' + FieldText(reconcile.strBookedIds) + '\t' + FieldText(reconcile.strReason);
        strText += strLine + '\t' + CheckText(strLine) + '\n';
    }
    if (SafeFileWriter::ReplaceFileContents(ReconcilePath().c_str(), strText))
        return true;
    LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile cannot be Written to %s : %s", ReconcilePath().c_str(),
                        std::strerror(errno));
    return false;
}

bool NoteJournal::FileReconcileLocked(NotesToReconcile reconcile, const std::string& strInPlaceOf, bool bKeepUnfiled)
{
    uint32_t ulLastNumber = 0;
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked(&ulLastNumber);
    auto inPlace = std::find_if(reconciles.begin(), reconciles.end(), [&](const NotesToReconcile& filed) {
        return !strInPlaceOf.empty() && filed.strId == strInPlaceOf;
    });
    uint32_t ulNumber = std::max(ulLastNumber, m_ulLastReconcileNumber);
    if (inPlace != reconciles.end())
    {
        reconcile.strId = inPlace->strId;
        *inPlace = reconcile;
    }
    else
    {
        // The identity is the time of filing and a number never given before on the
        // installation (as far as the file or this run knows).
        reconcile.strId =
            "R" + std::to_string(static_cast<unsigned long long>(std::time(nullptr))) + "-" + std::to_string(++ulNumber);
        reconciles.push_back(reconcile);
    }
    const bool bWritten = WriteReconcilesLocked(reconciles, ulNumber);
    if (bWritten)
        m_ulLastReconcileNumber = ulNumber;
    else
    {
        // Where its evidence stays in the journal, the next start makes it again; else this
        // run files it at the next call that can.
        if (bKeepUnfiled)
        {
            m_unfiled.push_back(reconcile);
            m_unfiled.back().strId = strInPlaceOf;
        }
        reconcile.strId.clear();
        // Told once a run while it cannot be filed, however often it is made again.
        if (!m_toldUnfiled.insert(std::to_string(reconcile.ulCashInNumber) + '\t' + reconcile.strReason).second)
            return false;
        reconcile.strReason += " ( not Kept on File : it is Told again once it is )";
    }
    m_newReconciles.push_back(reconcile);
    return bWritten;
}

bool NoteJournal::FileUnfiledLocked()
{
    std::vector<NotesToReconcile> unfiled;
    unfiled.swap(m_unfiled);
    for (size_t n = 0; n < unfiled.size(); ++n)
    {
        // A failure again keeps it, and those after it, as they were (told once already).
        if (!FileReconcileLocked(unfiled[n], unfiled[n].strId, false))
        {
            m_unfiled.insert(m_unfiled.end(), unfiled.begin() + static_cast<long>(n), unfiled.end());
            return false;
        }
    }
    return true;
}

std::vector<NotesToReconcile> NoteJournal::TakeNewReconciles()
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileUnfiledLocked();
    std::vector<NotesToReconcile> reconciles;
    reconciles.swap(m_newReconciles);
    return reconciles;
}

std::vector<NotesToReconcile> NoteJournal::ReconcilesNotHeard()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked();
    // The one filed before this run's recovery ended its cash-in is told once the end is read.
    reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                    [&](const NotesToReconcile& reconcile) {
                                        return !m_strHeldBeforeEnd.empty() && reconcile.strId == m_strHeldBeforeEnd;
                                    }),
                     reconciles.end());
    return reconciles;
}

bool NoteJournal::RemoveReconcileLocked(const std::string& strId)
{
    uint32_t ulLastNumber = 0;
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked(&ulLastNumber);
    const size_t nBefore = reconciles.size();
    reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                    [&](const NotesToReconcile& reconcile) { return reconcile.strId == strId; }),
                     reconciles.end());
    return reconciles.size() != nBefore && WriteReconcilesLocked(reconciles, ulLastNumber);
}

bool NoteJournal::ReconcileHeard(const std::string& strId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked();
    if (std::none_of(reconciles.begin(), reconciles.end(),
                     [&](const NotesToReconcile& reconcile) { return reconcile.strId == strId; }))
        return true;
    if (!RemoveReconcileLocked(strId))
    {
        m_heardButKept.insert(strId);
        return false;
    }
    m_heardButKept.erase(strId);
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s Heard by the Lane", strId.c_str());
    return true;
}

std::set<std::string> NoteJournal::TakeHeardButKept()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::set<std::string> heard;
    heard.swap(m_heardButKept);
    return heard;
}

// ---- The journal's cash-ins

std::vector<NoteJournal::Segment> NoteJournal::SegmentsLocked() const
{
    std::vector<Segment> segments(1);
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        const JournalSlot& slot = m_slots[n];
        // A damaged record right before counts of a cash-in other than the open one's was
        // that cash-in's mark.
        const bool bDamagedMark = slot.eKind == JournalSlot::DAMAGED && n + 1 < m_slots.size() &&
                                  m_slots[n + 1].eKind == JournalSlot::COUNT && m_slots[n + 1].record.ulCashInNumber != 0 &&
                                  m_slots[n + 1].record.ulCashInNumber != segments.back().ulCashInNumber;
        if (slot.eKind != JournalSlot::MARK && !bDamagedMark)
            continue;
        segments.back().nEnd = n;
        Segment segment;
        segment.nFirst = n;
        segment.bMarkWhole = !bDamagedMark;
        segment.ulCashInNumber = bDamagedMark ? m_slots[n + 1].record.ulCashInNumber : slot.record.ulCashInNumber;
        // Its counts: as many slots as the mark names, or (of a damaged mark) the counts
        // that follow it.
        const size_t nNamed = bDamagedMark ? m_slots.size() : slot.record.ulTotal;
        size_t nAt = n + 1;
        for (; nAt < m_slots.size() && nAt <= n + nNamed; ++nAt)
        {
            const JournalSlot& count = m_slots[nAt];
            const bool bCount = count.eKind == JournalSlot::COUNT && count.record.ulCashInNumber == segment.ulCashInNumber;
            if (!bCount && (bDamagedMark || count.eKind != JournalSlot::DAMAGED))
                break;
            if (bCount)
                segment.countAtStart[count.record.ulValue] = count.record.ulTotal;
        }
        segment.nCountsEnd = nAt;
        segment.bCountsComplete = !bDamagedMark && nNamed != 0 && segment.countAtStart.size() == nNamed;
        segments.push_back(segment);
    }
    segments.back().nEnd = m_slots.size();
    if (segments.size() > 1 && segments[0].nEnd == 0)
        segments.erase(segments.begin());
    return segments;
}

void NoteJournal::NameBookedNotesLocked(const Segment& segment, NotesToReconcile& reconcile) const
{
    for (size_t n = segment.nFirst; n < segment.nEnd; ++n)
    {
        const JournalRecord& record = m_slots[n].record;
        if (m_slots[n].eKind != JournalSlot::NOTE)
            continue;
        ++reconcile.ulBookedNotes;
        reconcile.ulBookedAmount += record.ulValue;
        const zelkString strIdentity = NoteIdentity(record);
        reconcile.strBookedIds += (reconcile.strBookedIds.empty() ? "" : " ") +
                                  std::string(strIdentity.empty() ? "none" : strIdentity.c_str()) + ":" +
                                  std::to_string(record.ulValue);
    }
}

void NoteJournal::SetDamagedAsideLocked(const Segment& segment)
{
    for (size_t n = segment.nFirst; n < segment.nEnd && m_nFd >= 0; ++n)
    {
        if (m_slots[n].eKind != JournalSlot::DAMAGED)
            continue;
        JournalSlot aside = JournalCountSlot(0, 0, 0);
        aside.record.ulNumber = static_cast<uint32_t>(n + 1);
        const std::string strText = FormatJournalSlot(aside);
        const int nError = WriteAtLocked(strText.data(), strText.size(), RecordOffset(aside.record.ulNumber));
        if (nError != 0)
        {
            // It stays damaged: the next start reconciles it again rather than lose it.
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Note Journal Record %zu cannot be Set Aside : %s", n + 1,
                                std::strerror(nError));
            continue;
        }
        m_slots[n] = aside;
    }
}

NoteJournal::Segment NoteJournal::LastSegmentLocked() const
{
    // The notes after the last whole mark, as the recovery read the cash-in.
    Segment last;
    last.nEnd = m_slots.size();
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        if (m_slots[n].eKind == JournalSlot::MARK)
            last.nFirst = n;
    }
    return last;
}

bool NoteJournal::DamagedInLocked(const Segment& segment) const
{
    return std::any_of(m_slots.begin() + static_cast<long>(segment.nFirst), m_slots.begin() + static_cast<long>(segment.nEnd),
                       [](const JournalSlot& slot) { return slot.eKind == JournalSlot::DAMAGED; });
}

std::string NoteJournal::ReconcileBeforeCashInEnd(const char* szReason, bool bCounted, uint32_t ulNotes, uint32_t ulAmount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileUnfiledLocked();
    NotesToReconcile reconcile;
    reconcile.strReason = szReason;
    if (OpenLocked(false))
    {
        reconcile.ulCashInNumber = ScanLocked().last.ulCashInNumber;
        NameBookedNotesLocked(LastSegmentLocked(), reconcile);
    }
    if (bCounted)
    {
        reconcile.ulNotes = ulNotes;
        reconcile.ulAmount = ulAmount;
    }
    else
    {
        // Until the end is read, the notes known are those on file.
        reconcile.ulNotes = reconcile.ulBookedNotes;
        reconcile.bAmountKnown = false;
        reconcile.strReason += std::string("; ") + BEFORE_END_REASON;
    }
    reconcile.strReason += FILED_BEFORE_END;
    // An earlier run filed it and stopped before the end: it is made again in its place.
    std::string strInPlaceOf;
    for (const NotesToReconcile& filed : ReadReconcilesLocked())
    {
        if (filed.strDamagedLine.empty() && filed.ulCashInNumber == reconcile.ulCashInNumber &&
            filed.strReason.find(FILED_BEFORE_END) != std::string::npos)
            strInPlaceOf = filed.strId;
    }
    const bool bFiled = FileReconcileLocked(reconcile, strInPlaceOf, false);
    // Told once the end is read, with what it took.
    const std::string strId = m_newReconciles.back().strId;
    m_newReconciles.pop_back();
    if (!bFiled)
        return "";
    m_strHeldBeforeEnd = strId;
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s Filed before the Cash-In's End : %s", strId.c_str(),
           reconcile.strReason.c_str());
    return strId;
}

void NoteJournal::SettleReconcilesBeforeEnd()
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t ulLastNumber = 0;
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked(&ulLastNumber);
    bool bSettled = false;
    for (NotesToReconcile& reconcile : reconciles)
    {
        const size_t nAt = reconcile.strReason.find(FILED_BEFORE_END);
        if (!reconcile.strDamagedLine.empty() || nAt == std::string::npos)
            continue;
        reconcile.strReason.erase(nAt, std::strlen(FILED_BEFORE_END));
        bSettled = true;
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s : its Cash-In was Ended before the Server Stopped",
               reconcile.strId.c_str());
    }
    if (bSettled)
        WriteReconcilesLocked(reconciles, ulLastNumber);
}

void NoteJournal::WithdrawReconcile(const std::string& strFiledBefore)
{
    if (strFiledBefore.empty())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_strHeldBeforeEnd.clear();
    if (RemoveReconcileLocked(strFiledBefore))
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
               "Notes to Reconcile %s Withdrawn : the Journal holds every Note of the Cash-In", strFiledBefore.c_str());
}

void NoteJournal::ReconcileLastCashIn(const char* szReason, uint32_t ulNotes, uint32_t ulAmount, const std::string& strFiledBefore)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strHeldBeforeEnd.clear();
    FileUnfiledLocked();
    NotesToReconcile reconcile;
    reconcile.ulNotes = ulNotes;
    reconcile.ulAmount = ulAmount;
    reconcile.strReason = szReason;
    if (OpenLocked(false))
    {
        const Segment last = LastSegmentLocked();
        reconcile.ulCashInNumber = ScanLocked().last.ulCashInNumber;
        NameBookedNotesLocked(last, reconcile);
        // Damaged records are the evidence the next start reconciles again: they stay until
        // the reconcile is on file.
        if (FileReconcileLocked(reconcile, strFiledBefore, !DamagedInLocked(last)))
            SetDamagedAsideLocked(last);
        return;
    }
    FileReconcileLocked(reconcile, strFiledBefore, true);
}

void NoteJournal::ReconcileDamagedCashIns(const std::map<uint32_t, uint32_t>* pCountsNow)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!OpenLocked(false) ||
        std::none_of(m_slots.begin(), m_slots.end(), [](const JournalSlot& slot) { return slot.eKind == JournalSlot::DAMAGED; }))
        return;
    FileUnfiledLocked();
    const std::vector<Segment> segments = SegmentsLocked();
    const std::vector<NotesToReconcile> filed = ReadReconcilesLocked();
    for (size_t nSegment = 0; nSegment < segments.size(); ++nSegment)
    {
        const Segment& segment = segments[nSegment];
        const bool bLast = nSegment + 1 == segments.size();
        if (bLast && pCountsNow == nullptr)
            break;
        // Damaged records among the notes may be notes; in the mark and its counts they are not.
        uint32_t ulDamagedNotes = 0;
        bool bDamaged = false;
        // An emptied journal begins with the mark it kept: damaged and alone before the next
        // mark (or the file's end), it is that mark, not a note.
        const bool bLoneKeptMark = segment.nFirst == 0 && segment.nEnd == 1 && !segment.bMarkWhole &&
                                   m_slots[0].eKind == JournalSlot::DAMAGED;
        bool bSetAside = false;
        std::map<uint32_t, uint32_t> whole;
        for (size_t n = segment.nFirst; n < segment.nEnd; ++n)
        {
            const JournalSlot& slot = m_slots[n];
            bDamaged = bDamaged || slot.eKind == JournalSlot::DAMAGED;
            bSetAside = bSetAside || (slot.eKind == JournalSlot::COUNT && slot.record.ulCashInNumber == 0);
            if (slot.eKind == JournalSlot::DAMAGED && n >= segment.nCountsEnd && !bLoneKeptMark)
                ++ulDamagedNotes;
            if (slot.eKind == JournalSlot::NOTE)
                ++whole[slot.record.ulValue];
        }
        if (!bDamaged)
            continue;
        NotesToReconcile reconcile;
        reconcile.ulCashInNumber = segment.ulCashInNumber;
        reconcile.strReason = DAMAGED_REASON;
        NameBookedNotesLocked(segment, reconcile);
        bool bAlready = false;
        for (const NotesToReconcile& earlier : filed)
            bAlready = bAlready || (earlier.ulCashInNumber == segment.ulCashInNumber && segment.ulCashInNumber != 0 &&
                                    earlier.strReason.compare(0, reconcile.strReason.size(), reconcile.strReason) == 0);
        // What the recycler took: its counts at the next start less those at this one, where
        // both are whole and no part of the cash-in was reconciled before.
        const std::map<uint32_t, uint32_t>* pClose = bLast ? pCountsNow : &segments[nSegment + 1].countAtStart;
        const bool bCloseWhole = bLast || (segments[nSegment + 1].bMarkWhole && segments[nSegment + 1].bCountsComplete);
        bool bCounted = !bSetAside && bCloseWhole && !pClose->empty() &&
                        (segment.bCountsComplete || (!segment.bMarkWhole && !segment.countAtStart.empty()));
        std::map<uint32_t, uint32_t> taken;
        for (auto it = pClose->begin(); bCounted && it != pClose->end(); ++it)
        {
            const auto start = segment.countAtStart.find(it->first);
            bCounted = start != segment.countAtStart.end() && start->second <= it->second;
            if (bCounted)
                taken[it->first] = it->second - start->second;
        }
        for (auto it = whole.begin(); bCounted && it != whole.end(); ++it)
            bCounted = taken.count(it->first) != 0;
        if (bCounted)
        {
            for (const auto& value : taken)
            {
                const uint32_t ulNotes = std::max(value.second, whole[value.first]);
                reconcile.ulNotes += ulNotes;
                reconcile.ulAmount += ulNotes * value.first;
            }
        }
        else
        {
            // The notes on file and a note for each damaged record that may be one.
            reconcile.ulNotes = reconcile.ulBookedNotes + ulDamagedNotes;
            reconcile.ulAmount = reconcile.ulBookedAmount;
            reconcile.bAmountKnown = ulDamagedNotes == 0;
        }
        // The lone kept mark of an emptied journal names no note: set aside, nothing to tell.
        if (bLoneKeptMark && reconcile.ulBookedNotes == 0)
        {
            AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
                   "Note Journal Record 1, the Mark Kept by an Emptying, is Damaged : Set Aside");
            SetDamagedAsideLocked(segment);
            continue;
        }
        // Set aside only once it is on file: else the next start reconciles it again.
        if (bAlready || FileReconcileLocked(reconcile))
            SetDamagedAsideLocked(segment);
    }
}

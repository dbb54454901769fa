// The journal's notes to reconcile: the cash-ins whose notes it cannot account for (damaged
// records, a journal lost or not matching the recycler's), kept on file beside it until a
// lane has heard them, each with what the recycler took and what the lane credits of it.
#include "NoteJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "AppLogging.h"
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

std::vector<NotesToReconcile> NoteJournal::ReadReconcilesLocked() const
{
    std::vector<NotesToReconcile> reconciles;
    std::ifstream stInput(ReconcilePath());
    std::string strLine;
    for (size_t nLine = 1; std::getline(stInput, strLine); ++nLine)
    {
        std::vector<std::string> fields;
        std::istringstream stLine(strLine);
        for (std::string strField; fields.size() < RECONCILE_FIELDS && std::getline(stLine, strField, '\t');)
            fields.push_back(strField);
        NotesToReconcile reconcile;
        if (fields.size() == RECONCILE_FIELDS)
        {
            reconcile.strId = fields[0];
            reconcile.bAmountKnown = !fields[3].empty();
            reconcile.strBookedIds = fields[6];
            reconcile.strReason = fields[7];
        }
        if (fields.size() != RECONCILE_FIELDS || reconcile.strId.empty() || !ReadNumber(fields[1], reconcile.ulCashInNumber) ||
            !ReadNumber(fields[2], reconcile.ulNotes) || (reconcile.bAmountKnown && !ReadNumber(fields[3], reconcile.ulAmount)) ||
            !ReadNumber(fields[4], reconcile.ulBookedNotes) || !ReadNumber(fields[5], reconcile.ulBookedAmount))
        {
            // Kept as it stands for the cash office, never dropped: it names what it can.
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile Line %zu of %s does not Read : '%s'", nLine,
                                ReconcilePath().c_str(), strLine.c_str());
            reconcile = NotesToReconcile();
            reconcile.strId = "R0-" + std::to_string(nLine);
            reconcile.bAmountKnown = false;
            reconcile.strReason = "a Line of the Notes to Reconcile File that does not Read: " + FieldText(strLine);
        }
        reconciles.push_back(reconcile);
    }
    return reconciles;
}

bool NoteJournal::WriteReconcilesLocked(const std::vector<NotesToReconcile>& reconciles)
{
    std::string strText;
    for (const NotesToReconcile& reconcile : reconciles)
    {
        strText += FieldText(reconcile.strId) + '\t' + std::to_string(reconcile.ulCashInNumber) + '\t' +
                   std::to_string(reconcile.ulNotes) + '\t' + (reconcile.bAmountKnown ? std::to_string(reconcile.ulAmount) : "") +
                   '\t' + std::to_string(reconcile.ulBookedNotes) + '\t' + std::to_string(reconcile.ulBookedAmount) + '\t' +
                   FieldText(reconcile.strBookedIds) + '\t' + FieldText(reconcile.strReason) + '\n';
    }
    if (SafeFileWriter::ReplaceFileContents(ReconcilePath().c_str(), strText))
        return true;
    LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile cannot be Written to %s : %s", ReconcilePath().c_str(),
                        std::strerror(errno));
    return false;
}

void NoteJournal::FileReconcileLocked(NotesToReconcile reconcile)
{
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked();
    // The identity is the time of filing and a number of that second.
    const std::string strPrefix = "R" + std::to_string(static_cast<unsigned long long>(std::time(nullptr))) + "-";
    unsigned long ulLast = 0;
    for (const NotesToReconcile& filed : reconciles)
    {
        if (filed.strId.compare(0, strPrefix.size(), strPrefix) == 0)
            ulLast = std::max(ulLast, std::strtoul(filed.strId.c_str() + strPrefix.size(), nullptr, 10));
    }
    reconcile.strId = strPrefix + std::to_string(ulLast + 1);
    reconciles.push_back(reconcile);
    if (!WriteReconcilesLocked(reconciles))
        reconcile.strId.clear();
    m_newReconciles.push_back(reconcile);
}

std::vector<NotesToReconcile> NoteJournal::TakeNewReconciles()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<NotesToReconcile> reconciles;
    reconciles.swap(m_newReconciles);
    return reconciles;
}

std::vector<NotesToReconcile> NoteJournal::ReconcilesNotHeard()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return ReadReconcilesLocked();
}

bool NoteJournal::ReconcileHeard(const std::string& strId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked();
    const size_t nBefore = reconciles.size();
    reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                    [&](const NotesToReconcile& reconcile) { return reconcile.strId == strId; }),
                     reconciles.end());
    if (reconciles.size() == nBefore)
        return true;
    if (!WriteReconcilesLocked(reconciles))
        return false;
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s Heard by the Lane", strId.c_str());
    return true;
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

void NoteJournal::ReconcileLastCashIn(const char* szReason, uint32_t ulNotes, uint32_t ulAmount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    NotesToReconcile reconcile;
    reconcile.ulNotes = ulNotes;
    reconcile.ulAmount = ulAmount;
    reconcile.strReason = szReason;
    if (OpenLocked(false))
    {
        // The notes after the last whole mark, as the recovery read the cash-in.
        const Scan scan = ScanLocked();
        Segment last;
        last.nEnd = m_slots.size();
        for (size_t n = 0; n < m_slots.size(); ++n)
        {
            if (m_slots[n].eKind == JournalSlot::MARK)
                last.nFirst = n;
        }
        reconcile.ulCashInNumber = scan.last.ulCashInNumber;
        NameBookedNotesLocked(last, reconcile);
        FileReconcileLocked(reconcile);
        SetDamagedAsideLocked(last);
        return;
    }
    FileReconcileLocked(reconcile);
}

void NoteJournal::ReconcileDamagedCashIns(const std::map<uint32_t, uint32_t>* pCountsNow)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!OpenLocked(false) ||
        std::none_of(m_slots.begin(), m_slots.end(), [](const JournalSlot& slot) { return slot.eKind == JournalSlot::DAMAGED; }))
        return;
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
        bool bSetAside = false;
        std::map<uint32_t, uint32_t> whole;
        for (size_t n = segment.nFirst; n < segment.nEnd; ++n)
        {
            const JournalSlot& slot = m_slots[n];
            bDamaged = bDamaged || slot.eKind == JournalSlot::DAMAGED;
            bSetAside = bSetAside || (slot.eKind == JournalSlot::COUNT && slot.record.ulCashInNumber == 0);
            if (slot.eKind == JournalSlot::DAMAGED && n >= segment.nCountsEnd)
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
                                    earlier.strReason == reconcile.strReason);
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
        if (!bAlready)
            FileReconcileLocked(reconcile);
        SetDamagedAsideLocked(segment);
    }
}

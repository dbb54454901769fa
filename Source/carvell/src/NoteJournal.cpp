#include "NoteJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppLogging.h"
#include "ReadAll.h"
#include "SafeFileWriter.h"
#include "WriteAll.h"
#include "carvell.h"

const char NoteJournal::JOURNAL_FILE_NAME[] = "carvellNoteJournal.dat";
const char NoteJournal::CASH_IN_NUMBER_FILE_NAME[] = "carvellCashInNumber.dat";
const char NoteJournal::RECONCILE_FILE_NAME[] = "carvellNotesToReconcile.dat";
const char NoteJournal::RECONCILE_NUMBER_FILE_NAME[] = "carvellReconcileNumber.dat";
const char NoteJournal::RECONCILE_BOOKED_FILE_NAME[] = "carvellReconcileBookedNotes.dat";

namespace
{

const char NOTE_JOURNAL_SOURCE[] = "src/NoteJournal";
const char STATE_TAKEN = 'T';
const char STATE_REPORTED = 'R';
const char STATE_CASH_IN_START = 'S';
const char STATE_COUNT = 'C';
const char STATE_RECONCILE = 'N';
const char STATE_ASIDE = 'A';
const int RECORD_SIZE = NoteJournal::RECORD_SIZE;
const int EARLIER_RECORD_SIZE = NoteJournal::EARLIER_RECORD_SIZE;
const int FIELD_COUNT = 6;
// Where the check begins: the state and six fields, each field a blank and ten digits.
const int CHECK_AT = 1 + FIELD_COUNT * 11;
// The random step of the cash-in numbers where Config may have been lost: up to 2^22 s,
// about 48 days; the numbers last for some thousand such steps.
const uint32_t RANDOM_STEP_LIMIT = 1u << 22;

uint32_t Crc32(const char* pData, size_t nSize)
{
    uint32_t ulCrc = 0xFFFFFFFFu;
    for (size_t n = 0; n < nSize; ++n)
    {
        ulCrc ^= static_cast<unsigned char>(pData[n]);
        for (int nBit = 0; nBit < 8; ++nBit)
            ulCrc = (ulCrc >> 1) ^ (0xEDB88320u & (0u - (ulCrc & 1u)));
    }
    return ~ulCrc;
}

// The check of a record's text up to its check field: a report changes the state byte
// alone, so a reported note is checked as taken; so does the setting aside of a kept
// reconcile, so a record set aside is checked as kept.
uint32_t RecordCheck(const char* pSlot)
{
    char text[CHECK_AT];
    std::memcpy(text, pSlot, CHECK_AT);
    if (text[0] == STATE_REPORTED)
        text[0] = STATE_TAKEN;
    if (text[0] == STATE_ASIDE)
        text[0] = STATE_RECONCILE;
    return Crc32(text, CHECK_AT);
}

std::string FormatFields(char chState, const uint32_t* pFields)
{
    char slot[RECORD_SIZE + 1];
    std::snprintf(slot, sizeof(slot), "%c %010u %010u %010u %010u %010u %010u ", chState, pFields[0], pFields[1], pFields[2],
                  pFields[3], pFields[4], pFields[5]);
    std::snprintf(slot + CHECK_AT + 1, sizeof(slot) - CHECK_AT - 1, "%08x\n", RecordCheck(slot));
    return std::string(slot, RECORD_SIZE);
}

// nFields blank-led ten-digit decimals from pText on.
bool ParseFields(const char* pText, int nFields, uint32_t* pFields)
{
    for (int nField = 0; nField < nFields; ++nField)
    {
        const char* pField = pText + nField * 11;
        if (*pField != ' ')
            return false;
        uint64_t ullValue = 0;
        for (int nDigit = 1; nDigit <= 10; ++nDigit)
        {
            if (pField[nDigit] < '0' || pField[nDigit] > '9')
                return false;
            ullValue = ullValue * 10 + static_cast<uint64_t>(pField[nDigit] - '0');
        }
        if (ullValue > 0xFFFFFFFFull)
            return false;
        pFields[nField] = static_cast<uint32_t>(ullValue);
    }
    return true;
}

bool ParseSlot(const char* pSlot, char& chState, uint32_t* pFields)
{
    chState = pSlot[0];
    if ((chState != STATE_TAKEN && chState != STATE_REPORTED && chState != STATE_CASH_IN_START && chState != STATE_COUNT &&
         chState != STATE_RECONCILE && chState != STATE_ASIDE) ||
        pSlot[RECORD_SIZE - 1] != '\n' || pSlot[CHECK_AT] != ' ' || !ParseFields(pSlot + 1, FIELD_COUNT, pFields))
        return false;
    char check[9];
    std::memcpy(check, pSlot + CHECK_AT + 1, 8);
    check[8] = 0;
    char* pEnd = nullptr;
    const unsigned long ulCheck = std::strtoul(check, &pEnd, 16);
    return pEnd == check + 8 && std::strspn(check, "0123456789abcdef") == 8 && ulCheck == RecordCheck(pSlot);
}

JournalSlot SlotOfRecord(char chState, const uint32_t* pFields)
{
    JournalSlot slot;
    // An earlier version set a record aside as a count of no cash-in.
    slot.eKind = chState == STATE_ASIDE || (chState == STATE_COUNT && pFields[4] == 0) ? JournalSlot::ASIDE
                 : chState == STATE_COUNT                                             ? JournalSlot::COUNT
                 : chState == STATE_CASH_IN_START                                     ? JournalSlot::MARK
                 : chState == STATE_RECONCILE                                         ? JournalSlot::RECONCILE
                                                                                      : JournalSlot::NOTE;
    JournalRecord& record = slot.record;
    record.ulNumber = pFields[0];
    record.bReported = chState == STATE_REPORTED;
    record.bCashInStart = chState == STATE_CASH_IN_START;
    record.nCashInId = static_cast<int32_t>(pFields[1]);
    record.ulValue = pFields[2];
    record.ulTotal = pFields[3];
    record.ulCashInNumber = pFields[4];
    record.ulPlace = pFields[5];
    return slot;
}

// Up to nSize bytes of the file from nOffset on, retrying after interruptions; what was
// read, or -1 with errno set.
ssize_t ReadAt(int nFd, char* pData, size_t nSize, off_t nOffset)
{
    return ReadAllAt(nFd, pData, nSize, nOffset);
}

} // namespace

uint32_t JournalCrc32(const char* pData, size_t nSize)
{
    return Crc32(pData, nSize);
}

std::string FormatJournalSlot(const JournalSlot& slot)
{
    const JournalRecord& record = slot.record;
    const char chState = slot.eKind == JournalSlot::MARK        ? STATE_CASH_IN_START
                         : slot.eKind == JournalSlot::COUNT     ? STATE_COUNT
                         : slot.eKind == JournalSlot::RECONCILE ? STATE_RECONCILE
                         : slot.eKind == JournalSlot::ASIDE     ? STATE_ASIDE
                         : record.bReported                     ? STATE_REPORTED
                                                                : STATE_TAKEN;
    const uint32_t fields[FIELD_COUNT] = {record.ulNumber,       static_cast<uint32_t>(record.nCashInId), record.ulValue,
                                          record.ulTotal,        record.ulCashInNumber,                   record.ulPlace};
    return FormatFields(chState, fields);
}

JournalSlot JournalNoteSlot(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal, uint32_t ulCashInNumber, uint32_t ulPlace)
{
    JournalSlot slot;
    slot.eKind = JournalSlot::NOTE;
    slot.record = {0, false, false, nCashInId, ulValue, ulTotal, ulCashInNumber, ulPlace};
    return slot;
}

JournalSlot JournalMarkSlot(uint32_t ulCashInNumber, uint32_t ulNotesBefore, uint32_t ulCounts)
{
    JournalSlot slot;
    slot.eKind = JournalSlot::MARK;
    slot.record = {0, false, true, static_cast<int32_t>(ulCashInNumber), ulNotesBefore, ulCounts, ulCashInNumber, ulNotesBefore};
    return slot;
}

JournalSlot JournalCountSlot(uint32_t ulCashInNumber, uint32_t ulValue, uint32_t ulCount)
{
    JournalSlot slot;
    slot.eKind = JournalSlot::COUNT;
    slot.record = {0, false, false, 0, ulValue, ulCount, ulCashInNumber, 0};
    return slot;
}

JournalSlot JournalAsideSlot()
{
    JournalSlot slot;
    slot.eKind = JournalSlot::ASIDE;
    return slot;
}

JournalSlot JournalReconcileSlot(uint32_t ulIdentityNumber, uint32_t ulIdentitySeconds, uint32_t ulNotes, uint32_t ulAmount,
                                 uint32_t ulReasonAndFlags)
{
    JournalSlot slot;
    slot.eKind = JournalSlot::RECONCILE;
    slot.record = {0, false, false, static_cast<int32_t>(ulIdentityNumber), ulNotes, ulAmount, ulIdentitySeconds, ulReasonAndFlags};
    return slot;
}

std::vector<JournalSlot> ReadJournalSlots(const std::string& strText)
{
    std::vector<JournalSlot> slots;
    for (size_t nAt = 0; nAt < strText.size(); nAt += RECORD_SIZE)
    {
        JournalSlot slot;
        char chState = 0;
        uint32_t fields[FIELD_COUNT];
        if (strText.size() - nAt < static_cast<size_t>(RECORD_SIZE))
            slot.eKind = JournalSlot::TORN;
        else if (ParseSlot(strText.data() + nAt, chState, fields) && fields[0] == slots.size() + 1)
            slot = SlotOfRecord(chState, fields);
        slots.push_back(slot);
    }
    // A write whose size a power loss kept without its data leaves zeros: never written.
    for (size_t n = slots.size(); n > 0 && (slots[n - 1].eKind == JournalSlot::DAMAGED || slots[n - 1].eKind == JournalSlot::TORN);
         --n)
    {
        const size_t nAt = (n - 1) * RECORD_SIZE;
        if (strText.find_first_not_of('\0', nAt) < std::min(strText.size(), nAt + RECORD_SIZE))
            break;
        slots[n - 1].eKind = JournalSlot::TORN;
    }
    return slots;
}

NoteJournal::NoteJournal(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

NoteJournal::~NoteJournal()
{
    {
        std::lock_guard<std::mutex> lock(m_heardLock);
        m_bHeardStop = true;
    }
    m_heardWake.notify_all();
    if (m_heardTaker.joinable())
        m_heardTaker.join();
    if (m_nFd >= 0)
        ::close(m_nFd);
}

zelkString NoteJournal::NoteIdentity(const JournalRecord& record)
{
    zelkString strIdentity;
    if (record.ulCashInNumber != 0 && record.ulPlace != 0 && !record.bCashInStart)
        strIdentity.Format("%u-%u", record.ulCashInNumber, record.ulPlace);
    return strIdentity;
}

// ---- Opening

std::string NoteJournal::ConvertEarlierLayout(int nFd, uint64_t ullSize)
{
    std::string strText;
    uint32_t ulCashInNumber = 0;
    uint32_t ulPlace = 0;
    uint32_t ulNumber = 0;
    char slot[EARLIER_RECORD_SIZE];
    for (uint64_t ullAt = 0; ullAt + EARLIER_RECORD_SIZE <= ullSize; ullAt += EARLIER_RECORD_SIZE)
    {
        if (ReadAt(nFd, slot, EARLIER_RECORD_SIZE, static_cast<off_t>(ullAt)) != EARLIER_RECORD_SIZE)
            break;
        uint32_t fields[4];
        const char chState = slot[0];
        if ((chState != STATE_TAKEN && chState != STATE_REPORTED && chState != STATE_CASH_IN_START) ||
            slot[EARLIER_RECORD_SIZE - 1] != '\n' || !ParseFields(slot + 1, 4, fields))
        {
            AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record of the Earlier Layout at %llu is not Whole, Skipped",
                   static_cast<unsigned long long>(ullAt));
            continue;
        }
        uint32_t raw[FIELD_COUNT] = {++ulNumber, fields[1], fields[2], fields[3], 0, 0};
        if (chState == STATE_CASH_IN_START)
        {
            ulCashInNumber = fields[1];
            ulPlace = fields[2];
            raw[4] = ulCashInNumber;
            raw[5] = ulPlace;
        }
        else if (ulCashInNumber != 0)
        {
            raw[4] = ulCashInNumber;
            raw[5] = ++ulPlace;
        }
        strText += FormatFields(chState, raw);
    }
    return strText;
}

// Whether the file begins with a whole record of the earlier layout.
bool NoteJournal::IsEarlierLayout(int nFd, uint64_t ullSize)
{
    char slot[EARLIER_RECORD_SIZE];
    uint32_t fields[4];
    return ullSize >= EARLIER_RECORD_SIZE && ReadAt(nFd, slot, EARLIER_RECORD_SIZE, 0) == EARLIER_RECORD_SIZE &&
           slot[EARLIER_RECORD_SIZE - 1] == '\n' && ParseFields(slot + 1, 4, fields);
}

bool NoteJournal::OpenLocked(bool bCreate)
{
    if (m_nFd >= 0)
        return true;
    const std::string strPath = JournalPath();
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt)
    {
        const int nFd = ::open(strPath.c_str(), O_RDWR | O_CLOEXEC | (bCreate ? O_CREAT : 0), 0644);
        if (nFd < 0 && !bCreate && errno == ENOENT)
        {
            m_nOpenError = 0;
            return false;
        }
        if (nFd < 0)
        {
            // Told once for each reason: every call that needs the journal tries again.
            if (errno != m_nOpenError)
                LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s cannot be Opened : %s", strPath.c_str(),
                                    std::strerror(errno));
            m_nOpenError = errno;
            return false;
        }
        m_nOpenError = 0;
        struct stat fileStatus;
        std::string strText;
        bool bRead = ::fstat(nFd, &fileStatus) == 0;
        const uint64_t ullSize = bRead ? static_cast<uint64_t>(fileStatus.st_size) : 0;
        if (bRead && nAttempt == 0 && IsEarlierLayout(nFd, ullSize))
        {
            // Rewritten whole, or not at all: a stop meanwhile leaves the earlier file.
            strText = ConvertEarlierLayout(nFd, ullSize);
            ::close(nFd);
            if (!SafeFileWriter::ReplaceFileContents(strPath.c_str(), strText))
            {
                m_nOpenError = errno != 0 ? errno : EIO;
                LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s of the Earlier Layout cannot be Rewritten : %s",
                                    strPath.c_str(), std::strerror(m_nOpenError));
                return false;
            }
            AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal of the Earlier Layout Rewritten : %zu Records",
                   strText.size() / RECORD_SIZE);
            continue;
        }
        if (bRead)
        {
            strText.resize(static_cast<size_t>(ullSize));
            bRead = ReadAt(nFd, &strText[0], strText.size(), 0) == static_cast<ssize_t>(strText.size());
        }
        if (!bRead)
        {
            m_nOpenError = errno != 0 ? errno : EIO;
            LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s cannot be Read : %s", strPath.c_str(),
                                std::strerror(m_nOpenError));
            ::close(nFd);
            return false;
        }
        m_slots = ReadJournalSlots(strText);
        // A last record cut short, or records of zeros at the end, are notes never sent:
        // their bytes go, so that the next record takes their slot and no part of them is
        // left among whole records. Where they cannot go, each stays a note never sent, also
        // once records follow it.
        size_t nWhole = m_slots.size();
        while (nWhole > 0 && m_slots[nWhole - 1].eKind == JournalSlot::TORN)
            --nWhole;
        if (nWhole < m_slots.size())
        {
            AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Records %zu to %zu were not Written Whole, Cut off",
                   nWhole + 1, m_slots.size());
            if (::ftruncate(nFd, static_cast<off_t>(nWhole) * RECORD_SIZE) == 0 && ::fdatasync(nFd) == 0)
                m_slots.resize(nWhole);
        }
        for (size_t n = 0; n < m_slots.size(); ++n)
        {
            if (m_slots[n].eKind == JournalSlot::DAMAGED)
                AppLog(LogError, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %zu is Damaged, Skipped", n + 1);
        }
        m_ulFirstNumberOfRun = static_cast<uint32_t>(m_slots.size()) + 1;
        m_nFd = nFd;
        m_bNameLasting = false;
        break;
    }
    if (m_nFd < 0)
        return false;
    // The identities go on from the last cash-in on file.
    const Scan scan = ScanLocked();
    m_ulCashInNumber = scan.last.ulCashInNumber;
    m_usedOrdinals.clear();
    m_sentUnjournaled.clear();
    m_ulOrdinalFloor = 0;
    for (const JournalRecord& record : scan.records)
    {
        if (record.bCashInStart)
            m_ulOrdinalFloor = record.ulPlace;
    }
    for (const JournalRecord& record : scan.last.notes)
    {
        const uint32_t ulOrdinal = OrdinalOf(record);
        if (ulOrdinal != 0)
            m_usedOrdinals[record.ulValue].insert(ulOrdinal);
        else
            m_ulOrdinalFloor = std::max(m_ulOrdinalFloor, record.ulPlace); // a place of an earlier version
    }
    return true;
}

NoteJournal::Scan NoteJournal::ScanLocked() const
{
    Scan scan;
    // The counts written with the last mark, and how many it says there are: a start
    // written only in part counts nothing, so that no value reads as counted from 0.
    std::map<uint32_t, uint32_t> counts;
    uint32_t ulCountsOfMark = 0;
    bool bCountsOpen = false;
    for (const JournalSlot& slot : m_slots)
    {
        const JournalRecord& record = slot.record;
        const bool bCountOfMark = slot.eKind == JournalSlot::COUNT && record.ulCashInNumber == scan.last.ulCashInNumber &&
                                  scan.last.ulCashInNumber != 0;
        if (bCountsOpen && bCountOfMark)
        {
            counts[record.ulValue] = record.ulTotal;
            if (counts.size() == ulCountsOfMark)
            {
                scan.last.bCounted = true;
                scan.last.countAtStart = counts;
                bCountsOpen = false;
            }
            continue;
        }
        // The counts follow their mark in one write: anything else ends them.
        bCountsOpen = false;
        if (slot.eKind == JournalSlot::DAMAGED)
            ++scan.last.ulDamaged;
        // A count of no other mark counts nothing, nor does a record set aside once it was
        // reconciled.
        if (slot.eKind != JournalSlot::NOTE && slot.eKind != JournalSlot::MARK)
            continue;
        if (slot.eKind == JournalSlot::MARK)
        {
            scan.last.ulCashInNumber = record.ulCashInNumber;
            scan.last.notes.clear();
            scan.last.bCounted = false;
            scan.last.countAtStart.clear();
            scan.last.ulDamaged = 0;
            counts.clear();
            ulCountsOfMark = record.ulTotal;
            bCountsOpen = ulCountsOfMark != 0;
        }
        else
            scan.last.notes.push_back(record);
        scan.records.push_back(record);
    }
    return scan;
}

// ---- Writing

int NoteJournal::WriteAtLocked(const char* pData, size_t nSize, off_t nOffset)
{
    if (!WriteAllAt(m_nFd, pData, nSize, nOffset) || ::fdatasync(m_nFd) != 0)
        return errno;
    // A journal made anew (or by a run killed before it synced the folder) may have no name
    // after a power loss, records and all: a record counts as written once its name lasts.
    if (!m_bNameLasting && !SafeFileWriter::SyncFolder(m_strFolder.c_str()))
        return errno;
    m_bNameLasting = true;
    return 0;
}

uint32_t NoteJournal::AppendRecordsLocked(std::vector<JournalSlot> slots, int& nError)
{
    const uint32_t ulFirst = static_cast<uint32_t>(m_slots.size()) + 1;
    std::string strText;
    for (size_t n = 0; n < slots.size(); ++n)
    {
        slots[n].record.ulNumber = ulFirst + static_cast<uint32_t>(n);
        strText += FormatJournalSlot(slots[n]);
    }
    nError = WriteAtLocked(strText.data(), strText.size(), RecordOffset(ulFirst));
    if (nError != 0)
        return 0;
    m_slots.insert(m_slots.end(), slots.begin(), slots.end());
    return ulFirst;
}

uint32_t NoteJournal::PlaceOf(uint32_t ulValue, uint32_t ulOrdinal)
{
    if (ulValue == 0 || ulOrdinal == 0)
        return 0;
    if (ulOrdinal < PLACE_FACTOR)
        return ulValue * PLACE_FACTOR + ulOrdinal;
    // Past the value's own thousand: above every value's range, the value in the low bits.
    const uint64_t ullStep = ulOrdinal - PLACE_FACTOR;
    if (ulValue >= LATE_PLACE_VALUES || ullStep >= LATE_PLACE_STEPS)
        return 0;
    return static_cast<uint32_t>(LATE_PLACE_BASE + ullStep * LATE_PLACE_VALUES + ulValue);
}

uint32_t NoteJournal::OrdinalOf(const JournalRecord& record)
{
    const uint64_t ullFirst = static_cast<uint64_t>(record.ulValue) * PLACE_FACTOR;
    if (record.ulValue != 0 && record.ulPlace > ullFirst && record.ulPlace < ullFirst + PLACE_FACTOR)
        return static_cast<uint32_t>(record.ulPlace - ullFirst);
    if (record.ulValue != 0 && record.ulPlace >= LATE_PLACE_BASE &&
        (record.ulPlace - LATE_PLACE_BASE) % LATE_PLACE_VALUES == record.ulValue)
        return PLACE_FACTOR + (record.ulPlace - LATE_PLACE_BASE) / LATE_PLACE_VALUES;
    return 0;
}

uint32_t NoteJournal::TakeOrdinalLocked(uint32_t ulValue, bool bFirstFree)
{
    std::set<uint32_t>& used = m_usedOrdinals[ulValue];
    uint32_t ulOrdinal = m_ulOrdinalFloor + 1;
    if (bFirstFree)
    {
        while (used.count(ulOrdinal) != 0)
            ++ulOrdinal;
    }
    else if (!used.empty())
        ulOrdinal = std::max(ulOrdinal, *used.rbegin() + 1);
    used.insert(ulOrdinal);
    const uint32_t ulPlace = PlaceOf(ulValue, ulOrdinal);
    if (ulPlace == 0)
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__,
                            "Note Journal has no Place for Note %u of %u in its Cash-In : it has no Identity", ulOrdinal, ulValue);
    return ulPlace;
}

uint32_t NoteJournal::HighestOrdinalLocked() const
{
    uint32_t ulHighest = m_ulOrdinalFloor;
    for (const auto& used : m_usedOrdinals)
    {
        if (!used.second.empty())
            ulHighest = std::max(ulHighest, *used.second.rbegin());
    }
    return ulHighest;
}

bool NoteJournal::AllReportedLocked(bool& bNotes) const
{
    bNotes = false;
    // A reconcile not yet on file has only this run's memory, or the journal's; an earlier
    // run's reconcile filed before its end is settled by what the journal holds: the
    // journal stays as it is.
    if (!m_unfiled.empty() || m_bSettlePending)
        return false;
    // A damaged record may be a note the lane never booked: it goes only once it is
    // reconciled.
    for (const JournalSlot& slot : m_slots)
    {
        if (slot.eKind == JournalSlot::DAMAGED || slot.eKind == JournalSlot::RECONCILE)
            return false;
    }
    for (const JournalRecord& record : ScanLocked().records)
    {
        if (record.bCashInStart)
            continue;
        if (!record.bReported)
            return false;
        bNotes = true;
    }
    return true;
}

bool NoteJournal::EmptyLocked(bool bKeepMark)
{
    if (::ftruncate(m_nFd, 0) != 0 || ::fdatasync(m_nFd) != 0)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s cannot be Emptied : %s", JournalPath().c_str(),
                            std::strerror(errno));
        // What the file now holds is unknown: it is read again at the next call.
        ::close(m_nFd);
        m_nFd = -1;
        return false;
    }
    m_slots.clear();
    m_ulFirstNumberOfRun = 1;
    int nError = 0;
    if (bKeepMark && m_ulCashInNumber != 0 &&
        AppendRecordsLocked({JournalMarkSlot(m_ulCashInNumber, HighestOrdinalLocked(), 0)}, nError) == 0)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In %u Mark cannot be Kept : %s", m_ulCashInNumber,
                            std::strerror(nError));
        m_ulCashInNumber = 0;
        return false;
    }
    m_ulFirstNumberOfRun = static_cast<uint32_t>(m_slots.size()) + 1;
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Emptied : every Note Reported");
    return true;
}

bool NoteJournal::CashInNumberOnFile(uint32_t& ulNumber, bool& bUnreadable, std::string& strText) const
{
    ulNumber = 0;
    bUnreadable = false;
    strText.clear();
    FILE* pFile = std::fopen(CashInNumberPath().c_str(), "r");
    if (pFile == nullptr)
    {
        // Any other reason than its absence leaves the number unknown.
        bUnreadable = errno != ENOENT;
        strText = std::strerror(errno);
        return false;
    }
    char text[24] = {};
    const size_t nRead = std::fread(text, 1, sizeof(text) - 1, pFile);
    std::fclose(pFile);
    // Shown in a log line: what does not print is shown as '?'.
    for (size_t n = 0; n < nRead; ++n)
        strText += text[n] >= ' ' && text[n] <= '~' ? text[n] : '?';
    // Its writer writes the number and a line end, nothing else.
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long ullNumber = std::strtoull(text, &pEnd, 10);
    if (nRead == 0 || pEnd == text || std::strcmp(pEnd, "\n") != 0 || errno != 0 || text[0] < '0' || text[0] > '9' ||
        ullNumber > 0xFFFFFFFFull)
    {
        bUnreadable = true;
        return false;
    }
    ulNumber = static_cast<uint32_t>(ullNumber);
    return true;
}

uint32_t NoteJournal::NextCashInNumber(uint32_t ulLast, bool bDoubt)
{
    const uint64_t ullNow = static_cast<uint64_t>(std::time(nullptr));
    uint64_t ullNext = ulLast >= ullNow ? static_cast<uint64_t>(ulLast) + 1 : ullNow;
    if (bDoubt)
    {
        std::random_device device;
        ullNext += 1 + device() % RANDOM_STEP_LIMIT;
    }
    return ullNext > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(ullNext);
}

// ---- The calls

std::vector<JournalRecord> NoteJournal::ReadRecords()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!OpenLocked(false))
        return {};
    return ScanLocked().records;
}

uint32_t NoteJournal::DamagedRecords()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!OpenLocked(false))
        return 0;
    return static_cast<uint32_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const JournalSlot& slot) { return slot.eKind == JournalSlot::DAMAGED; }));
}

std::vector<JournalRecord> NoteJournal::UnreportedFromEarlierRuns()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!OpenLocked(false))
        return {};
    std::vector<JournalRecord> unreported;
    for (const JournalRecord& record : ScanLocked().records)
    {
        if (!record.bReported && !record.bCashInStart && record.ulNumber < m_ulFirstNumberOfRun)
            unreported.push_back(record);
    }
    return unreported;
}

bool NoteJournal::EmptyWhenAllReported()
{
    std::lock_guard<std::mutex> lock(m_lock);
    bool bNotes = false;
    // A journal of a mark alone has nothing to empty.
    if (!OpenLocked(false) || !AllReportedLocked(bNotes) || (!bNotes && m_slots.size() <= 1))
        return false;
    return EmptyLocked(true);
}

bool NoteJournal::RecordCashInStarted(const std::map<uint32_t, uint32_t>& countAtStart)
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t ulLast = m_ulCashInNumber;
    const bool bOpen = OpenLocked();
    ulLast = std::max(ulLast, m_ulCashInNumber);
    // Notes of this cash-in have no identity until its mark is on file.
    m_ulCashInNumber = 0;
    if (!bOpen)
        return false;
    // The new mark's number outgrows the last: a journal of reported notes keeps no mark.
    bool bNotes = false;
    uint32_t ulLastMark = 0;
    for (const JournalRecord& record : ScanLocked().records)
    {
        ulLast = std::max(ulLast, record.ulCashInNumber);
        if (record.bCashInStart)
            ulLastMark = std::max(ulLastMark, record.ulCashInNumber);
    }
    // Numbers only grow, also from a journal lost or of an earlier version: the last one
    // given is on file apart from the journal, and is written before the journal uses it.
    // Where the two cannot vouch for each other (either is missing, the number file is
    // older than the journal or does not read), Config may have been lost or restored: the
    // numbers go on from a random step further, never from what is on file alone.
    uint32_t ulOnFile = 0;
    bool bUnreadable = false;
    std::string strNumberText;
    const bool bNumberOnFile = CashInNumberOnFile(ulOnFile, bUnreadable, strNumberText);
    const bool bDoubt = !bNumberOnFile || ulLastMark == 0 || ulOnFile < ulLastMark;
    if (bUnreadable)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__,
                            "Note Journal Cash-In Number File %s is Unreadable ( '%s' ) : the Cash-In Numbers go on from a Random Step",
                            CashInNumberPath().c_str(), strNumberText.c_str());
        NotesToReconcile notice;
        notice.strReason = "the Cash-In Number File is Unreadable, the Cash-In Numbers go on from a Random Step";
        // Told once while no lane has heard it, however often the starts find it so.
        const std::vector<NotesToReconcile> filed = ReconcilesLocked();
        if (std::none_of(filed.begin(), filed.end(),
                         [&](const NotesToReconcile& earlier) { return earlier.strReason == notice.strReason; }))
            FileReconcileLocked(notice);
    }
    else if (bDoubt)
        AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__,
               "Note Journal Cash-In Number File and Journal Marks do not Vouch for Each Other ( %u, %u ) : the Cash-In Numbers go on "
               "from a Random Step",
               ulOnFile, ulLastMark);
    ulLast = std::max(ulLast, ulOnFile);
    if (AllReportedLocked(bNotes) && !m_slots.empty() && !EmptyLocked(false))
        return false;
    const uint32_t ulCashInNumber = NextCashInNumber(ulLast, bDoubt);
    if (ulCashInNumber == 0)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In Numbers are Used up after %u", ulLast);
        return false;
    }
    char number[16];
    std::snprintf(number, sizeof(number), "%u\n", ulCashInNumber);
    if (!SafeFileWriter::ReplaceFileContents(CashInNumberPath().c_str(), number))
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In Number %u cannot be Written to %s : %s", ulCashInNumber,
                            CashInNumberPath().c_str(), std::strerror(errno));
        return false;
    }
    std::vector<JournalSlot> raws{JournalMarkSlot(ulCashInNumber, 0, static_cast<uint32_t>(countAtStart.size()))};
    for (const auto& count : countAtStart)
        raws.push_back(JournalCountSlot(ulCashInNumber, count.first, count.second));
    int nError = 0;
    const uint32_t ulNumber = AppendRecordsLocked(raws, nError);
    if (ulNumber == 0)
    {
        // Notes without a mark of their own have no identity: the acceptor is not enabled.
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In Start cannot be Written : %s", std::strerror(nError));
        return false;
    }
    m_ulCashInNumber = ulCashInNumber;
    m_usedOrdinals.clear();
    m_sentUnjournaled.clear();
    m_ulOrdinalFloor = 0;
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : Cash-In %u Started", ulNumber, ulCashInNumber);
    return true;
}

bool NoteJournal::CashInMarkOnFile()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return OpenLocked(false) && m_ulCashInNumber != 0;
}

bool NoteJournal::CashInHasPlacesFor(uint32_t ulNotes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return OpenLocked(false) && static_cast<uint64_t>(HighestOrdinalLocked()) + ulNotes <= LAST_ORDINAL;
}

std::vector<JournalRecord> NoteJournal::NotesOfLastCashIn()
{
    return ReadLastCashIn().notes;
}

LastCashIn NoteJournal::ReadLastCashIn()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!OpenLocked(false))
        return LastCashIn();
    LastCashIn last = ScanLocked().last;
    last.sentUnjournaled = m_sentUnjournaled;
    return last;
}

JournalRecord NoteJournal::RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal)
{
    JournalRecord record{0, false, false, nCashInId, ulValue, ulTotal, 0, 0};
    std::lock_guard<std::mutex> lock(m_lock);
    const bool bOpen = OpenLocked();
    // A note taken goes after every note of its value given so far: one the recovery finds
    // missing may still fill a place before it.
    const uint32_t ulPlace = m_ulCashInNumber != 0 ? TakeOrdinalLocked(ulValue, false) : 0;
    if (bOpen)
    {
        int nError = 0;
        record.ulNumber = AppendRecordsLocked({JournalNoteSlot(nCashInId, ulValue, ulTotal, m_ulCashInNumber, ulPlace)}, nError);
        if (record.ulNumber != 0)
        {
            record.ulCashInNumber = m_ulCashInNumber;
            record.ulPlace = ulPlace;
            AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : %u / %u, Note %s", record.ulNumber,
                   ulValue, ulTotal, NoteIdentity(record).c_str());
            return record;
        }
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %zu ( %u / %u ) cannot be Written : %s",
                            m_slots.size() + 1, ulValue, ulTotal, std::strerror(nError));
    }
    // Not on file: the recovery finds the note missing from the journal and gives it this
    // place, the first of its value not on file, so that a note sent again is one the lane
    // has credited already.
    if (m_ulCashInNumber != 0)
    {
        record.ulCashInNumber = m_ulCashInNumber;
        record.ulPlace = ulPlace;
        ++m_sentUnjournaled[ulValue];
    }
    return record;
}

std::vector<JournalRecord> NoteJournal::RecordNotesRecovered(int32_t nCashInId, const std::vector<uint32_t>& values,
                                                             uint32_t ulTotalBefore, bool bEndChecked, bool* pWritten)
{
    if (pWritten != nullptr)
        *pWritten = false;
    std::vector<JournalRecord> records;
    std::lock_guard<std::mutex> lock(m_lock);
    const bool bOpen = OpenLocked();
    std::vector<JournalSlot> raws;
    uint32_t ulTotal = ulTotalBefore;
    for (uint32_t ulValue : values)
    {
        ulTotal += ulValue;
        // The first place of its value the cash-in's notes on file leave free: the place a
        // note lost from the journal's end had, or the next.
        const uint32_t ulPlace = m_ulCashInNumber != 0 ? TakeOrdinalLocked(ulValue, true) : 0;
        records.push_back({0, false, false, nCashInId, ulValue, ulTotal, m_ulCashInNumber, ulPlace});
        raws.push_back(JournalNoteSlot(nCashInId, ulValue, ulTotal, m_ulCashInNumber, ulPlace));
    }
    // In the same write as the notes: a stop after it leaves both on file, or neither.
    if (bEndChecked && m_ulCashInNumber != 0)
        raws.push_back(JournalCountSlot(m_ulCashInNumber, 0, static_cast<uint32_t>(ScanLocked().last.notes.size() + values.size())));
    if (raws.empty())
    {
        if (pWritten != nullptr)
            *pWritten = true;
        return records;
    }
    int nError = 0;
    const uint32_t ulFirst = bOpen ? AppendRecordsLocked(raws, nError) : 0;
    if (pWritten != nullptr)
        *pWritten = ulFirst != 0;
    for (size_t n = 0; n < records.size(); ++n)
    {
        if (ulFirst != 0)
            records[n].ulNumber = ulFirst + static_cast<uint32_t>(n);
        else if (records[n].ulCashInNumber != 0)
            ++m_sentUnjournaled[records[n].ulValue];
    }
    if (ulFirst == 0)
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Records of %zu Recovered Notes cannot be Written : %s",
                            records.size(), bOpen ? std::strerror(nError) : "not open");
    else
        AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Records %u to %u Written : %zu Recovered Notes%s", ulFirst,
               ulFirst + static_cast<uint32_t>(raws.size()) - 1, records.size(),
               bEndChecked ? ", the Cash-In's End Checked" : "");
    return records;
}

bool NoteJournal::MarkNoteReported(uint32_t ulJournalNumber)
{
    if (ulJournalNumber == 0)
        return true;
    std::lock_guard<std::mutex> lock(m_lock);
    const char* szWhy = nullptr;
    int nError = 0;
    if (m_nFd < 0)
        szWhy = "not open";
    else if (ulJournalNumber > m_slots.size() || m_slots[ulJournalNumber - 1].eKind != JournalSlot::NOTE)
        szWhy = "not a Note of the Journal";
    else if ((nError = WriteAtLocked(&STATE_REPORTED, 1, RecordOffset(ulJournalNumber))) != 0)
        szWhy = std::strerror(nError);
    if (szWhy != nullptr)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u cannot be Marked as Reported : %s", ulJournalNumber,
                            szWhy);
        return false;
    }
    m_slots[ulJournalNumber - 1].record.bReported = true;
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Marked as Reported", ulJournalNumber);
    return true;
}

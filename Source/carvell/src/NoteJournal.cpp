#include "NoteJournal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppLogging.h"
#include "SafeFileWriter.h"
#include "carvell.h"

namespace NoteJournal
{

const char JOURNAL_FILE_NAME[] = "../Config/carvellNoteJournal.dat";
const char CASH_IN_NUMBER_FILE_NAME[] = "../Config/carvellCashInNumber.dat";

namespace
{

const char NOTE_JOURNAL_SOURCE[] = "src/NoteJournal";
const char STATE_TAKEN = 'T';
const char STATE_REPORTED = 'R';
const char STATE_CASH_IN_START = 'S';
const char STATE_COUNT = 'C';
const int FIELD_COUNT = 6;
// Where the check begins: the state and six fields, each field a blank and ten digits.
const int CHECK_AT = 1 + FIELD_COUNT * 11;

std::mutex g_noteJournalLock;
int g_nNoteJournalFd = -1;
uint32_t g_ulNextJournalNumber = 0;
// The first journal number of this run's records; those before it are an earlier run's.
uint32_t g_ulFirstNumberOfRun = 0;
// The record a stop cut short in mid-write, found when the journal was opened (0: none): its
// slot stays a note never sent, also once records follow it.
uint32_t g_ulTornNumber = 0;
// The cash-in number of the last mark (0: none, or one of an earlier version), the place of
// its cash-in's last note the journal took, and per note value the places of notes it did
// not take given so far (on file, or sent while the journal could not be written).
uint32_t g_ulCashInNumber = 0;
uint32_t g_ulLastPlace = 0;
std::map<uint32_t, uint32_t> g_unjournaledPlaces;
std::map<uint32_t, uint32_t> g_sentUnjournaled;

// One record as written: the state and its six fields.
struct RawRecord
{
    char chState;
    uint32_t fields[FIELD_COUNT];
};

// What a scan of the file found.
struct Scan
{
    std::vector<JournalRecord> records; // notes and marks
    LastCashIn last;
};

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
// alone, so a reported note is checked as taken.
uint32_t RecordCheck(const char* pSlot)
{
    char text[CHECK_AT];
    std::memcpy(text, pSlot, CHECK_AT);
    if (text[0] == STATE_REPORTED)
        text[0] = STATE_TAKEN;
    return Crc32(text, CHECK_AT);
}

std::string FormatRecord(const RawRecord& raw)
{
    char slot[RECORD_SIZE + 1];
    std::snprintf(slot, sizeof(slot), "%c %010u %010u %010u %010u %010u %010u ", raw.chState, raw.fields[0], raw.fields[1],
                  raw.fields[2], raw.fields[3], raw.fields[4], raw.fields[5]);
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

bool ParseSlot(const char* pSlot, RawRecord& raw)
{
    raw.chState = pSlot[0];
    if ((raw.chState != STATE_TAKEN && raw.chState != STATE_REPORTED && raw.chState != STATE_CASH_IN_START &&
         raw.chState != STATE_COUNT) ||
        pSlot[RECORD_SIZE - 1] != '\n' || pSlot[CHECK_AT] != ' ' || !ParseFields(pSlot + 1, FIELD_COUNT, raw.fields))
        return false;
    char check[9];
    std::memcpy(check, pSlot + CHECK_AT + 1, 8);
    check[8] = 0;
    char* pEnd = nullptr;
    const unsigned long ulCheck = std::strtoul(check, &pEnd, 16);
    return pEnd == check + 8 && std::strspn(check, "0123456789abcdef") == 8 && ulCheck == RecordCheck(pSlot);
}

JournalRecord RecordOfRaw(const RawRecord& raw)
{
    JournalRecord record;
    record.ulNumber = raw.fields[0];
    record.bReported = raw.chState == STATE_REPORTED;
    record.bCashInStart = raw.chState == STATE_CASH_IN_START;
    record.nCashInId = static_cast<int32_t>(raw.fields[1]);
    record.ulValue = raw.fields[2];
    record.ulTotal = raw.fields[3];
    record.ulCashInNumber = raw.fields[4];
    record.ulPlace = raw.fields[5];
    return record;
}

bool ReadSlot(int nFd, uint32_t ulNumber, char* pSlot, ssize_t& nRead)
{
    do
        nRead = ::pread(nFd, pSlot, RECORD_SIZE, static_cast<off_t>(ulNumber - 1) * RECORD_SIZE);
    while (nRead < 0 && errno == EINTR);
    return nRead == RECORD_SIZE;
}

// Under the lock, with the journal open: every record, and what they say of the last cash-in.
Scan ScanLocked()
{
    Scan scan;
    char slot[RECORD_SIZE];
    for (uint32_t ulNumber = 1; ulNumber < g_ulNextJournalNumber; ++ulNumber)
    {
        ssize_t nRead = 0;
        RawRecord raw;
        if (!ReadSlot(g_nNoteJournalFd, ulNumber, slot, nRead) || !ParseSlot(slot, raw) || raw.fields[0] != ulNumber)
        {
            // A last record cut short is a stop in mid-write: its note was never reported.
            const bool bTorn = ulNumber == g_ulTornNumber || (ulNumber + 1 == g_ulNextJournalNumber && nRead >= 0 && nRead < RECORD_SIZE);
            if (!bTorn)
                ++scan.last.ulDamaged;
            AppLog(bTorn ? LogImportant : LogError, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u is %s, Skipped", ulNumber,
                   bTorn ? "not Whole" : "Damaged");
            continue;
        }
        const JournalRecord record = RecordOfRaw(raw);
        if (raw.chState == STATE_COUNT)
        {
            if (record.ulCashInNumber == scan.last.ulCashInNumber && scan.last.ulCashInNumber != 0)
            {
                scan.last.bCounted = true;
                scan.last.countAtStart[record.ulValue] = record.ulTotal;
            }
            continue;
        }
        if (record.bCashInStart)
        {
            scan.last.ulCashInNumber = record.ulCashInNumber;
            scan.last.notes.clear();
            scan.last.bCounted = false;
            scan.last.countAtStart.clear();
        }
        else
            scan.last.notes.push_back(record);
        scan.records.push_back(record);
    }
    return scan;
}

// A journal of the earlier layout, read as that version did: each note's identity counted
// from the mark before it. The text of its whole records in this layout, numbered anew.
std::string ConvertEarlierLayout(int nFd, uint64_t ullSize)
{
    std::string strText;
    uint32_t ulCashInNumber = 0;
    uint32_t ulPlace = 0;
    uint32_t ulNumber = 0;
    char slot[EARLIER_RECORD_SIZE];
    for (uint64_t ullAt = 0; ullAt + EARLIER_RECORD_SIZE <= ullSize; ullAt += EARLIER_RECORD_SIZE)
    {
        if (::pread(nFd, slot, EARLIER_RECORD_SIZE, static_cast<off_t>(ullAt)) != EARLIER_RECORD_SIZE)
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
        RawRecord raw{chState, {++ulNumber, fields[1], fields[2], fields[3], 0, 0}};
        if (chState == STATE_CASH_IN_START)
        {
            ulCashInNumber = fields[1];
            ulPlace = fields[2];
            raw.fields[4] = ulCashInNumber;
            raw.fields[5] = ulPlace;
        }
        else if (ulCashInNumber != 0)
        {
            raw.fields[4] = ulCashInNumber;
            raw.fields[5] = ++ulPlace;
        }
        strText += FormatRecord(raw);
    }
    return strText;
}

// Whether the file begins with a whole record of the earlier layout.
bool IsEarlierLayout(int nFd, uint64_t ullSize)
{
    char slot[EARLIER_RECORD_SIZE];
    uint32_t fields[4];
    return ullSize >= EARLIER_RECORD_SIZE && ::pread(nFd, slot, EARLIER_RECORD_SIZE, 0) == EARLIER_RECORD_SIZE &&
           slot[EARLIER_RECORD_SIZE - 1] == '\n' && ParseFields(slot + 1, 4, fields);
}

// Under the lock: the open file, opened on first use with its numbering read from its size.
// A torn last record (a stop in mid-write) keeps its bytes; the next record follows it.
// A reader (bCreate false) finds no journal when there is no file yet: no note was taken.
bool OpenJournalLocked(bool bCreate = true)
{
    if (g_nNoteJournalFd >= 0)
        return true;
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt)
    {
        const int nFd = ::open(JOURNAL_FILE_NAME, O_RDWR | O_CLOEXEC | (bCreate ? O_CREAT : 0), 0644);
        if (nFd < 0 && !bCreate && errno == ENOENT)
            return false;
        if (nFd < 0)
        {
            LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s cannot be Opened : %s", JOURNAL_FILE_NAME,
                                std::strerror(errno));
            return false;
        }
        struct stat fileStatus;
        if (::fstat(nFd, &fileStatus) != 0)
        {
            LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s cannot be Read : %s", JOURNAL_FILE_NAME,
                                std::strerror(errno));
            ::close(nFd);
            return false;
        }
        const uint64_t ullSize = static_cast<uint64_t>(fileStatus.st_size);
        if (nAttempt == 0 && IsEarlierLayout(nFd, ullSize))
        {
            // Rewritten whole, or not at all: a stop meanwhile leaves the earlier file.
            const std::string strText = ConvertEarlierLayout(nFd, ullSize);
            ::close(nFd);
            if (!SafeFileWriter::ReplaceFileContents(JOURNAL_FILE_NAME, strText))
            {
                LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s of the Earlier Layout cannot be Rewritten : %s",
                                    JOURNAL_FILE_NAME, std::strerror(errno));
                return false;
            }
            AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal of the Earlier Layout Rewritten : %zu Records",
                   strText.size() / RECORD_SIZE);
            continue;
        }
        g_ulNextJournalNumber = static_cast<uint32_t>((ullSize + RECORD_SIZE - 1) / RECORD_SIZE) + 1;
        g_ulFirstNumberOfRun = g_ulNextJournalNumber;
        // A last record cut short is a note never sent: its bytes go, so that the next
        // record takes its slot and no part of it is left among whole records.
        if (ullSize % RECORD_SIZE != 0)
        {
            AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u is not Whole, Cut off", g_ulNextJournalNumber - 1);
            if (::ftruncate(nFd, static_cast<off_t>(ullSize - ullSize % RECORD_SIZE)) == 0 && ::fdatasync(nFd) == 0)
                --g_ulNextJournalNumber;
            else
                g_ulTornNumber = g_ulNextJournalNumber - 1;
        }
        g_ulFirstNumberOfRun = g_ulNextJournalNumber;
        g_nNoteJournalFd = nFd;
        break;
    }
    if (g_nNoteJournalFd < 0)
        return false;
    // The identities go on from the last cash-in on file.
    const Scan scan = ScanLocked();
    g_ulCashInNumber = scan.last.ulCashInNumber;
    g_ulLastPlace = 0;
    g_unjournaledPlaces.clear();
    g_sentUnjournaled.clear();
    for (const JournalRecord& record : scan.records)
    {
        if (record.bCashInStart)
            g_ulLastPlace = record.ulPlace;
    }
    for (const JournalRecord& record : scan.last.notes)
    {
        if (record.ulPlace >= UNJOURNALED_PLACE_FACTOR)
            ++g_unjournaledPlaces[record.ulValue];
        else if (record.ulPlace > g_ulLastPlace)
            g_ulLastPlace = record.ulPlace;
    }
    return true;
}

bool WriteAtLocked(const char* pData, size_t nSize, off_t nOffset)
{
    while (nSize > 0)
    {
        const ssize_t nWritten = ::pwrite(g_nNoteJournalFd, pData, nSize, nOffset);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
        nOffset += nWritten;
    }
    return ::fdatasync(g_nNoteJournalFd) == 0;
}

off_t RecordOffset(uint32_t ulJournalNumber)
{
    return static_cast<off_t>(ulJournalNumber - 1) * RECORD_SIZE;
}

// Under the lock, with the journal open: appends the records in one write and syncs them;
// the number of the first, or 0. Each record's number is set here.
uint32_t AppendRecordsLocked(std::vector<RawRecord> raws)
{
    const uint32_t ulFirst = g_ulNextJournalNumber;
    std::string strText;
    for (size_t n = 0; n < raws.size(); ++n)
    {
        raws[n].fields[0] = ulFirst + static_cast<uint32_t>(n);
        strText += FormatRecord(raws[n]);
    }
    if (!WriteAtLocked(strText.data(), strText.size(), RecordOffset(ulFirst)))
        return 0;
    g_ulNextJournalNumber += static_cast<uint32_t>(raws.size());
    return ulFirst;
}

// The place of the next note of that value the journal does not take.
uint32_t NextUnjournaledPlaceLocked(uint32_t ulValue)
{
    return ulValue * UNJOURNALED_PLACE_FACTOR + ++g_unjournaledPlaces[ulValue];
}

// Under the lock, with the journal open: every whole record is a mark, a count or a
// reported note.
bool AllReportedLocked(bool& bNotes)
{
    bNotes = false;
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

// Under the lock, with the journal open and every note reported: the file is emptied (false,
// logged and recorded, when it cannot be) and, with bKeepMark, holds the mark of the last
// cash-in counting its notes so far, so that its number and its notes' places go on after
// a restart.
bool EmptyLocked(bool bKeepMark)
{
    if (::ftruncate(g_nNoteJournalFd, 0) != 0 || ::fdatasync(g_nNoteJournalFd) != 0)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal %s cannot be Emptied : %s", JOURNAL_FILE_NAME,
                            std::strerror(errno));
        return false;
    }
    g_ulNextJournalNumber = 1;
    g_ulFirstNumberOfRun = 1;
    g_ulTornNumber = 0;
    if (bKeepMark && g_ulCashInNumber != 0 &&
        AppendRecordsLocked({{STATE_CASH_IN_START, {0, g_ulCashInNumber, g_ulLastPlace, 0, g_ulCashInNumber, g_ulLastPlace}}}) == 0)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In %u Mark cannot be Kept : %s", g_ulCashInNumber,
                            std::strerror(errno));
        g_ulCashInNumber = 0;
        g_ulLastPlace = 0;
        return false;
    }
    g_ulFirstNumberOfRun = g_ulNextJournalNumber;
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Emptied : every Note Reported");
    return true;
}

// The last cash-in number given on this installation, kept apart from the journal; 0 when
// none is on file.
uint32_t CashInNumberOnFile()
{
    FILE* pFile = std::fopen(CASH_IN_NUMBER_FILE_NAME, "r");
    if (pFile == nullptr)
        return 0;
    unsigned long ulNumber = 0;
    if (std::fscanf(pFile, "%lu", &ulNumber) != 1 || ulNumber > 0xFFFFFFFFul)
        ulNumber = 0;
    std::fclose(pFile);
    return static_cast<uint32_t>(ulNumber);
}

} // namespace

zelkString NoteIdentity(const JournalRecord& record)
{
    zelkString strIdentity;
    if (record.ulCashInNumber != 0 && !record.bCashInStart)
        strIdentity.Format("%u-%u", record.ulCashInNumber, record.ulPlace);
    return strIdentity;
}

std::vector<JournalRecord> ReadRecords()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked(false))
        return {};
    return ScanLocked().records;
}

uint32_t DamagedRecords()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked(false))
        return 0;
    return ScanLocked().last.ulDamaged;
}

std::vector<JournalRecord> UnreportedFromEarlierRuns()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked(false))
        return {};
    std::vector<JournalRecord> unreported;
    for (const JournalRecord& record : ScanLocked().records)
    {
        if (!record.bReported && !record.bCashInStart && record.ulNumber < g_ulFirstNumberOfRun)
            unreported.push_back(record);
    }
    return unreported;
}

bool EmptyWhenAllReported()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    bool bNotes = false;
    // A journal of a mark alone has nothing to empty.
    if (!OpenJournalLocked(false) || !AllReportedLocked(bNotes) || (!bNotes && g_ulNextJournalNumber <= 2))
        return false;
    return EmptyLocked(true);
}

bool RecordCashInStarted()
{
    return RecordCashInStarted({});
}

bool RecordCashInStarted(const std::map<uint32_t, uint32_t>& countAtStart)
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    uint32_t ulLast = g_ulCashInNumber;
    const bool bOpen = OpenJournalLocked();
    ulLast = std::max(ulLast, g_ulCashInNumber);
    // Notes of this cash-in have no identity until its mark is on file.
    g_ulCashInNumber = 0;
    if (!bOpen)
        return false;
    // The new mark's number outgrows the last: a journal of reported notes keeps no mark.
    bool bNotes = false;
    for (const JournalRecord& record : ScanLocked().records)
        ulLast = std::max(ulLast, record.ulCashInNumber);
    if (AllReportedLocked(bNotes) && g_ulNextJournalNumber > 1 && !EmptyLocked(false))
        return false;
    // Numbers only grow, also from a journal lost or of an earlier version: the last one
    // given is on file apart from the journal, and is written before the journal uses it.
    ulLast = std::max(ulLast, CashInNumberOnFile());
    const uint32_t ulNow = static_cast<uint32_t>(std::time(nullptr));
    const uint32_t ulCashInNumber = ulLast >= ulNow ? ulLast + 1 : ulNow;
    char number[16];
    std::snprintf(number, sizeof(number), "%u\n", ulCashInNumber);
    if (!SafeFileWriter::ReplaceFileContents(CASH_IN_NUMBER_FILE_NAME, number))
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In Number %u cannot be Written to %s : %s", ulCashInNumber,
                            CASH_IN_NUMBER_FILE_NAME, std::strerror(errno));
        return false;
    }
    std::vector<RawRecord> raws{{STATE_CASH_IN_START, {0, ulCashInNumber, 0, 0, ulCashInNumber, 0}}};
    for (const auto& count : countAtStart)
        raws.push_back({STATE_COUNT, {0, 0, count.first, count.second, ulCashInNumber, 0}});
    const uint32_t ulNumber = AppendRecordsLocked(raws);
    if (ulNumber == 0)
    {
        // Notes without a mark of their own have no identity: the acceptor is not enabled.
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In Start cannot be Written : %s", std::strerror(errno));
        return false;
    }
    g_ulCashInNumber = ulCashInNumber;
    g_ulLastPlace = 0;
    g_unjournaledPlaces.clear();
    g_sentUnjournaled.clear();
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : Cash-In %u Started", ulNumber, ulCashInNumber);
    return true;
}

bool CashInMarkOnFile()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    return OpenJournalLocked(false) && g_ulCashInNumber != 0;
}

std::vector<JournalRecord> NotesOfLastCashIn()
{
    return ReadLastCashIn().notes;
}

LastCashIn ReadLastCashIn()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked(false))
        return LastCashIn();
    LastCashIn last = ScanLocked().last;
    last.sentUnjournaled = g_sentUnjournaled;
    return last;
}

JournalRecord RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal)
{
    JournalRecord record{0, false, false, nCashInId, ulValue, ulTotal, 0, 0};
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (OpenJournalLocked())
    {
        const uint32_t ulPlace = g_ulCashInNumber != 0 ? g_ulLastPlace + 1 : 0;
        record.ulNumber =
            AppendRecordsLocked({{STATE_TAKEN, {0, static_cast<uint32_t>(nCashInId), ulValue, ulTotal, g_ulCashInNumber, ulPlace}}});
        if (record.ulNumber != 0)
        {
            record.ulCashInNumber = g_ulCashInNumber;
            record.ulPlace = ulPlace;
            g_ulLastPlace = ulPlace;
            AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : %u / %u, Note %s", record.ulNumber,
                   ulValue, ulTotal, NoteIdentity(record).c_str());
            return record;
        }
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u ( %u / %u ) cannot be Written : %s",
                            g_ulNextJournalNumber, ulValue, ulTotal, std::strerror(errno));
    }
    // Not on file: the recovery finds the note missing from the journal and gives it this
    // place, so that a note sent again is one the lane has credited already.
    if (g_ulCashInNumber != 0)
    {
        record.ulCashInNumber = g_ulCashInNumber;
        record.ulPlace = NextUnjournaledPlaceLocked(ulValue);
        ++g_sentUnjournaled[ulValue];
    }
    return record;
}

std::vector<JournalRecord> RecordNotesRecovered(int32_t nCashInId, const std::vector<uint32_t>& values, uint32_t ulTotalBefore)
{
    std::vector<JournalRecord> records;
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    const bool bOpen = OpenJournalLocked();
    std::vector<RawRecord> raws;
    uint32_t ulTotal = ulTotalBefore;
    for (uint32_t ulValue : values)
    {
        ulTotal += ulValue;
        const uint32_t ulPlace = g_ulCashInNumber != 0 ? NextUnjournaledPlaceLocked(ulValue) : 0;
        records.push_back({0, false, false, nCashInId, ulValue, ulTotal, g_ulCashInNumber, ulPlace});
        raws.push_back({STATE_TAKEN, {0, static_cast<uint32_t>(nCashInId), ulValue, ulTotal, g_ulCashInNumber, ulPlace}});
    }
    if (records.empty())
        return records;
    const uint32_t ulFirst = bOpen ? AppendRecordsLocked(raws) : 0;
    for (size_t n = 0; n < records.size(); ++n)
    {
        if (ulFirst != 0)
            records[n].ulNumber = ulFirst + static_cast<uint32_t>(n);
        else if (records[n].ulCashInNumber != 0)
            ++g_sentUnjournaled[records[n].ulValue];
    }
    if (ulFirst == 0)
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Records of %zu Recovered Notes cannot be Written : %s",
                            records.size(), bOpen ? std::strerror(errno) : "not open");
    else
        AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Records %u to %u Written : %zu Recovered Notes", ulFirst,
               ulFirst + static_cast<uint32_t>(records.size()) - 1, records.size());
    return records;
}

bool MarkNoteReported(uint32_t ulJournalNumber)
{
    if (ulJournalNumber == 0)
        return true;
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (g_nNoteJournalFd < 0 || ulJournalNumber >= g_ulNextJournalNumber ||
        !WriteAtLocked(&STATE_REPORTED, 1, RecordOffset(ulJournalNumber)))
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u cannot be Marked as Reported : %s",
                            ulJournalNumber, g_nNoteJournalFd < 0 ? "not open" : std::strerror(errno));
        return false;
    }
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Marked as Reported", ulJournalNumber);
    return true;
}

void CloseJournal()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (g_nNoteJournalFd >= 0)
        ::close(g_nNoteJournalFd);
    g_nNoteJournalFd = -1;
    g_ulNextJournalNumber = 0;
    g_ulTornNumber = 0;
    g_ulFirstNumberOfRun = 0;
    g_ulCashInNumber = 0;
    g_ulLastPlace = 0;
    g_unjournaledPlaces.clear();
    g_sentUnjournaled.clear();
}

} // namespace NoteJournal

#include "NoteJournal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppLogging.h"
#include "carvell.h"

namespace NoteJournal
{

const char JOURNAL_FILE_NAME[] = "../Config/carvellNoteJournal.dat";

namespace
{

const char NOTE_JOURNAL_SOURCE[] = "src/NoteJournal";
const char STATE_TAKEN = 'T';
const char STATE_REPORTED = 'R';
const char STATE_CASH_IN_START = 'S';

std::mutex g_noteJournalLock;
int g_nNoteJournalFd = -1;
uint32_t g_ulNextJournalNumber = 0;
// The first journal number of this run's records; those before it are an earlier run's.
uint32_t g_ulFirstNumberOfRun = 0;
// The cash-in number of the last mark (0: none, or one of an earlier version) and the place
// of its cash-in's last note.
uint32_t g_ulCashInNumber = 0;
uint32_t g_ulLastPlace = 0;

std::vector<JournalRecord> ReadRecordsLocked();

// Under the lock: the open file, opened on first use with its numbering read from its size.
// A torn last record (a stop in mid-write) keeps its bytes; the next record follows it.
// A reader (bCreate false) finds no journal when there is no file yet: no note was taken.
bool OpenJournalLocked(bool bCreate = true)
{
    if (g_nNoteJournalFd >= 0)
        return true;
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
    g_ulNextJournalNumber = static_cast<uint32_t>((ullSize + RECORD_SIZE - 1) / RECORD_SIZE) + 1;
    g_ulFirstNumberOfRun = g_ulNextJournalNumber;
    g_nNoteJournalFd = nFd;
    g_ulCashInNumber = 0;
    g_ulLastPlace = 0;
    // The identities go on from the last cash-in on file.
    for (const JournalRecord& record : ReadRecordsLocked())
    {
        g_ulCashInNumber = record.ulCashInNumber;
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

// One slot of the file as a record: "<T|R> " and four ten-digit numbers, each followed by
// a blank, the last by the line end.
bool ParseRecord(const char* pSlot, JournalRecord& record)
{
    if ((pSlot[0] != STATE_TAKEN && pSlot[0] != STATE_REPORTED && pSlot[0] != STATE_CASH_IN_START) ||
        pSlot[RECORD_SIZE - 1] != '\n')
        return false;
    uint32_t fields[4];
    for (int nField = 0; nField < 4; ++nField)
    {
        const char* pField = pSlot + 1 + nField * 11;
        if (*pField != ' ')
            return false;
        uint32_t ulValue = 0;
        for (int nDigit = 1; nDigit <= 10; ++nDigit)
        {
            if (pField[nDigit] < '0' || pField[nDigit] > '9')
                return false;
            ulValue = ulValue * 10 + static_cast<uint32_t>(pField[nDigit] - '0');
        }
        fields[nField] = ulValue;
    }
    record.bReported = pSlot[0] == STATE_REPORTED;
    record.bCashInStart = pSlot[0] == STATE_CASH_IN_START;
    record.ulNumber = fields[0];
    record.nCashInId = static_cast<int32_t>(fields[1]);
    record.ulValue = fields[2];
    record.ulTotal = fields[3];
    record.ulCashInNumber = 0;
    record.ulPlace = 0;
    return true;
}

// Under the lock, with the journal open. Each note's identity is counted from the mark before it.
std::vector<JournalRecord> ReadRecordsLocked()
{
    std::vector<JournalRecord> records;
    uint32_t ulCashInNumber = 0;
    uint32_t ulPlace = 0;
    char slot[RECORD_SIZE];
    for (uint32_t ulNumber = 1; ulNumber < g_ulNextJournalNumber; ++ulNumber)
    {
        ssize_t nRead = 0;
        do
            nRead = ::pread(g_nNoteJournalFd, slot, RECORD_SIZE, RecordOffset(ulNumber));
        while (nRead < 0 && errno == EINTR);
        JournalRecord record;
        if (nRead == RECORD_SIZE && ParseRecord(slot, record) && record.ulNumber == ulNumber)
        {
            if (record.bCashInStart)
            {
                ulCashInNumber = static_cast<uint32_t>(record.nCashInId);
                ulPlace = record.ulValue;
            }
            else if (ulCashInNumber != 0)
                ++ulPlace;
            record.ulCashInNumber = ulCashInNumber;
            record.ulPlace = ulCashInNumber != 0 ? ulPlace : 0;
            records.push_back(record);
        }
        else
            AppLog(LogImportant, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u is not Whole, Skipped", ulNumber);
    }
    return records;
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
    return ReadRecordsLocked();
}

std::vector<JournalRecord> UnreportedFromEarlierRuns()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked(false))
        return {};
    std::vector<JournalRecord> unreported;
    for (const JournalRecord& record : ReadRecordsLocked())
    {
        if (!record.bReported && !record.bCashInStart && record.ulNumber < g_ulFirstNumberOfRun)
            unreported.push_back(record);
    }
    return unreported;
}

namespace
{

uint32_t AppendRecordLocked(char chState, int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal);

// Under the lock, with the journal open: every whole record is a mark or a reported note.
bool AllReportedLocked(bool& bNotes)
{
    bNotes = false;
    for (const JournalRecord& record : ReadRecordsLocked())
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
    if (bKeepMark && g_ulCashInNumber != 0 &&
        AppendRecordLocked(STATE_CASH_IN_START, static_cast<int32_t>(g_ulCashInNumber), g_ulLastPlace, 0) == 0)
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

// Under the lock, with the journal open: appends one record and syncs it; its number, or 0.
uint32_t AppendRecordLocked(char chState, int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal)
{
    const uint32_t ulNumber = g_ulNextJournalNumber;
    char record[RECORD_SIZE + 1];
    std::snprintf(record, sizeof(record), "%c %010u %010u %010u %010u\n", chState, ulNumber, static_cast<uint32_t>(nCashInId),
                  ulValue, ulTotal);
    if (!WriteAtLocked(record, RECORD_SIZE, RecordOffset(ulNumber)))
        return 0;
    ++g_ulNextJournalNumber;
    return ulNumber;
}

} // namespace

bool EmptyWhenAllReported()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    bool bNotes = false;
    // A journal of marks only has nothing to empty.
    if (!OpenJournalLocked(false) || !AllReportedLocked(bNotes) || (!bNotes && g_ulNextJournalNumber <= 2))
        return false;
    return EmptyLocked(true);
}

bool RecordCashInStarted()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked())
        return false;
    // The new mark's number outgrows the last: a journal of reported notes keeps no mark.
    bool bNotes = false;
    if (AllReportedLocked(bNotes) && g_ulNextJournalNumber > 1 && !EmptyLocked(false))
        return false;
    // Numbers only grow, also from a journal lost or of an earlier version.
    const uint32_t ulNow = static_cast<uint32_t>(std::time(nullptr));
    const uint32_t ulCashInNumber = g_ulCashInNumber >= ulNow ? g_ulCashInNumber + 1 : ulNow;
    const uint32_t ulNumber = AppendRecordLocked(STATE_CASH_IN_START, static_cast<int32_t>(ulCashInNumber), 0, 0);
    if (ulNumber == 0)
    {
        // Notes without a mark of their own have no identity: a lane credits them as sent.
        g_ulCashInNumber = 0;
        g_ulLastPlace = 0;
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Cash-In Start cannot be Written : %s", std::strerror(errno));
        return false;
    }
    g_ulCashInNumber = ulCashInNumber;
    g_ulLastPlace = 0;
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : Cash-In %u Started", ulNumber, ulCashInNumber);
    return true;
}

std::vector<JournalRecord> NotesOfLastCashIn()
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked(false))
        return {};
    std::vector<JournalRecord> notes;
    for (const JournalRecord& record : ReadRecordsLocked())
    {
        if (record.bCashInStart)
            notes.clear();
        else
            notes.push_back(record);
    }
    return notes;
}

JournalRecord RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal)
{
    JournalRecord record{0, false, false, nCashInId, ulValue, ulTotal, 0, 0};
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked())
        return record;
    record.ulNumber = AppendRecordLocked(STATE_TAKEN, nCashInId, ulValue, ulTotal);
    if (record.ulNumber == 0)
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u ( %u / %u ) cannot be Written : %s",
                            g_ulNextJournalNumber, ulValue, ulTotal, std::strerror(errno));
        return record;
    }
    if (g_ulCashInNumber != 0)
    {
        record.ulCashInNumber = g_ulCashInNumber;
        record.ulPlace = ++g_ulLastPlace;
    }
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : %u / %u, Note %s", record.ulNumber, ulValue,
           ulTotal, NoteIdentity(record).c_str());
    return record;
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
    g_ulFirstNumberOfRun = 0;
    g_ulCashInNumber = 0;
    g_ulLastPlace = 0;
}

} // namespace NoteJournal

#include "NoteJournal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::mutex g_noteJournalLock;
int g_nNoteJournalFd = -1;
uint32_t g_ulNextJournalNumber = 0;

// Under the lock: the open file, opened on first use with its numbering read from its size.
// A torn last record (a stop in mid-write) keeps its bytes; the next record follows it.
bool OpenJournalLocked()
{
    if (g_nNoteJournalFd >= 0)
        return true;
    const int nFd = ::open(JOURNAL_FILE_NAME, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    g_nNoteJournalFd = nFd;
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

} // namespace

uint32_t RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal)
{
    std::lock_guard<std::mutex> lock(g_noteJournalLock);
    if (!OpenJournalLocked())
        return 0;
    const uint32_t ulNumber = g_ulNextJournalNumber;
    char record[RECORD_SIZE + 1];
    std::snprintf(record, sizeof(record), "%c %010u %010u %010u %010u\n", STATE_TAKEN, ulNumber,
                  static_cast<uint32_t>(nCashInId), ulValue, ulTotal);
    if (!WriteAtLocked(record, RECORD_SIZE, RecordOffset(ulNumber)))
    {
        LogAndRecordFailure(NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u ( %u / %u ) cannot be Written : %s", ulNumber,
                            ulValue, ulTotal, std::strerror(errno));
        return 0;
    }
    ++g_ulNextJournalNumber;
    AppLog(LogNormal, NOTE_JOURNAL_SOURCE, __LINE__, "Note Journal Record %u Written : %u / %u", ulNumber, ulValue, ulTotal);
    return ulNumber;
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
}

} // namespace NoteJournal

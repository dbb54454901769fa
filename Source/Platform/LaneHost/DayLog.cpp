// One of lanehost's files of the day's lines (DayLog.h).
#include "DayLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "JournalRecords.h"

namespace LaneHostApplication
{

namespace
{

// The date a line of the file begins with, or empty.
std::string DateOfLine(const std::string& strLine)
{
    // The log separates date and time by a space where a record has a T, so the T is put in before
    // the form is checked. The length test must come first: substr(11, 8) throws on a line of
    // fewer than 11 characters.
    return strLine.size() > 10 && IsRecordTime(strLine.substr(0, 10) + "T" + strLine.substr(11, 8))
               ? strLine.substr(0, 10)
               : std::string();
}

// The day the file at strPath holds: its first line's date, or its last write's.
std::string DayOfFile(const std::string& strPath)
{
    std::ifstream in(strPath);
    std::string strLine;
    if (std::getline(in, strLine) && !DateOfLine(strLine).empty())
        return DateOfLine(strLine);
    // Reached when the file is missing, empty or begins with a line of another form. A missing
    // file fails stat too, and the empty day it gives tells KeepEarlierDay there is nothing to
    // move.
    struct stat info = {};
    if (::stat(strPath.c_str(), &info) != 0)
        return std::string();
    return DateOf(RecordTime(info.st_mtime));
}

} // namespace

// An empty fnNow is replaced here because WallTimeNow calls it unchecked. No file is opened yet:
// until Open succeeds, Say writes nothing.
DayLog::DayLog(std::string strStem, std::string strSuffix, std::function<std::time_t()> fnNow)
    : m_strStem(std::move(strStem)), m_strSuffix(std::move(strSuffix)),
      m_fnNow(fnNow ? std::move(fnNow) : [] { return std::time(nullptr); })
{
}

DayLog::~DayLog()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

std::string DayLog::Today() const
{
    return DateOf(RecordTime(WallTimeNow(m_fnNow).seconds));
}

std::string DayLog::PathOf(const std::string& strDay) const
{
    // Takes no lock, so Count and SayOfDay can call it while holding m_lock, which a std::mutex
    // does not let one thread take twice.
    return strDay == Today() ? Path() : m_strStem + "." + strDay + m_strSuffix;
}

std::string DayLog::LineTime(std::time_t seconds, long nMs)
{
    std::tm local = {};
    char szTime[32] = "";
    if (::localtime_r(&seconds, &local) != nullptr)
        std::strftime(szTime, sizeof(szTime), "%Y-%m-%d %H:%M:%S", &local);
    char szLine[48];
    std::snprintf(szLine, sizeof(szLine), "%s.%03ld", szTime, nMs);
    return szLine;
}

void DayLog::KeepUnderDate(const std::string& strPath, const std::string& strDay, const std::string& strDated)
{
    // rename() would replace a file already kept under the date, so it is tried only when none is
    // there. A rename that fails goes on to the copy below.
    if (::access(strDated.c_str(), F_OK) != 0 && ::rename(strPath.c_str(), strDated.c_str()) == 0)
        return;
    // A file kept under that date before: this one goes on at its end.
    FILE* pFrom = std::fopen(strPath.c_str(), "rbe");
    FILE* pTo = std::fopen(strDated.c_str(), "abe");
    bool bKept = pFrom != nullptr && pTo != nullptr;
    char buffer[65536];
    for (size_t nRead = 0; bKept && (nRead = std::fread(buffer, 1, sizeof(buffer), pFrom)) > 0;)
        bKept = std::fwrite(buffer, 1, nRead, pTo) == nRead;
    bKept = bKept && !std::ferror(pFrom);
    // Saved before the closes, which may change errno.
    const int nError = errno;
    if (pFrom != nullptr)
        std::fclose(pFrom);
    // The close writes out what is still buffered, so a full disk may show only here; the source
    // is unlinked only once this has succeeded.
    if (pTo != nullptr && std::fclose(pTo) != 0)
        bKept = false;
    if (bKept)
        ::unlink(strPath.c_str());
    else
        std::fprintf(stderr, "lanehost: cannot keep %s of %s as %s (%s); this day's lines go on after it\n",
                     strPath.c_str(), strDay.c_str(), strDated.c_str(), std::strerror(nError));
}

void DayLog::KeepEarlierDay()
{
    // Year-first dates sort as text, "2026-12-31" before "2027-01-01". A file dated today or later
    // stays where it is.
    const std::string strDay = DayOfFile(Path());
    if (!strDay.empty() && strDay < Today())
        KeepUnderDate(Path(), strDay, m_strStem + "." + strDay + m_strSuffix);
}

bool DayLog::OpenToday(std::string& strError)
{
    // Must come before the fopen, which would otherwise append today's lines to the earlier day's
    // file. m_pFile is overwritten below, so Say closes the old one first.
    KeepEarlierDay();
    m_strDay = Today();
    m_pFile = std::fopen(Path().c_str(), "ae");
    if (m_pFile == nullptr)
    {
        strError = "cannot write " + Path() + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool DayLog::Open(std::string& strError)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return OpenToday(strError);
}

void DayLog::Say(const std::string& strLine, bool bSync)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Read under the lock: no line's time is before the one written before it.
    const WallTime now = WallTimeNow(m_fnNow);
    // The first line of a new day: the day before keeps its own file.
    if (m_pFile != nullptr && DateOf(RecordTime(now.seconds)) != m_strDay)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        std::string strError;
        if (!OpenToday(strError))
            std::fprintf(stderr, "lanehost: %s; the day's lines go to the terminal only\n", strError.c_str());
    }
    if (m_pFile == nullptr)
        return;
    std::fprintf(m_pFile, "%s %s\n", LineTime(now.seconds, now.nMs).c_str(), strLine.c_str());
    // The flush hands the line to the system, so it outlives the process and Count can read it;
    // only the sync below waits for the disk.
    std::fflush(m_pFile);
    if (bSync)
        (void)::fdatasync(::fileno(m_pFile));
}

void DayLog::SayOfDay(const std::string& strDay, const std::string& strLine)
{
    // Tested before the lock is taken, because Say takes m_lock itself.
    if (strDay == Today())
    {
        Say(strLine);
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    FILE* pFile = std::fopen(PathOf(strDay).c_str(), "ae");
    if (pFile == nullptr)
        return;
    // Its own time, as every other line's: told now, after what caused it.
    const WallTime now = WallTimeNow(m_fnNow);
    std::fprintf(pFile, "%s %s\n", LineTime(now.seconds, now.nMs).c_str(), strLine.c_str());
    std::fclose(pFile);
}

long DayLog::Count(const std::string& strDay, const std::string& strMark) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::ifstream in(PathOf(strDay));
    long nCount = 0;
    // Counts lines, not occurrences: a line that holds the mark twice adds one. A file that cannot
    // be opened gives 0.
    for (std::string strLine; std::getline(in, strLine);)
        nCount += strLine.find(strMark) != std::string::npos ? 1 : 0;
    return nCount;
}

} // namespace LaneHostApplication

// DayLog: one of lanehost's files of the day's lines (Application.log, Application.packets.log),
// each line with its local time to the millisecond. It owns the open file and the day it holds:
// every line goes to the file of its own day, so <stem><suffix> holds the lines of one day only.
// At its open, and at the first line of a new day (a lane that runs past midnight), the file of
// an earlier day goes to <stem>.<date><suffix> (added to the end of one kept there before), and
// the day goes on in a file of its own. The day a file holds is the date of its first line
// (its last write's, for a file of no such line).
//
// Threads: any; one line at a time.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

namespace LaneHostApplication
{

class DayLog
{
public:
    // fnNow gives the time each line carries (the clock's by default).
    DayLog(std::string strStem, std::string strSuffix, std::function<std::time_t()> fnNow = nullptr);
    ~DayLog();
    DayLog(const DayLog&) = delete;
    DayLog& operator=(const DayLog&) = delete;

    // Keeps an earlier day's file under its date and opens today's to add to; false, with
    // strError, when it cannot be written (the lines then go nowhere but where the caller says).
    bool Open(std::string& strError);
    // The file of today's lines.
    std::string Path() const { return m_strStem + m_strSuffix; }
    // The file of the lines of strDay ("2027-01-01"): today's, or one kept under its date.
    std::string PathOf(const std::string& strDay) const;

    // strLine, after the time now; synced to disk when bSync.
    void Say(const std::string& strLine, bool bSync = false);
    // strLine to the file of the day strDay (today's: as Say).
    void SayOfDay(const std::string& strDay, const std::string& strLine);
    // How many lines of the day strDay's file hold strMark.
    long Count(const std::string& strDay, const std::string& strMark) const;
    // Today's date, as the lines carry it.
    std::string Today() const;

    // The time of a line: "2027-01-01 09:12:03.123".
    static std::string LineTime(std::time_t seconds, long nMs);
    // The file strPath of the day strDay kept as strDated: moved there, or added to the end of
    // one kept there before; a file that cannot be kept is told, and stays.
    static void KeepUnderDate(const std::string& strPath, const std::string& strDay, const std::string& strDated);

private:
    // Keeps the file of today's lines under its date when it holds an earlier day's. Under
    // m_lock.
    void KeepEarlierDay();
    // Opens today's file. Under m_lock.
    bool OpenToday(std::string& strError);

    std::string m_strStem;
    std::string m_strSuffix;
    std::function<std::time_t()> m_fnNow;
    mutable std::mutex m_lock;
    FILE* m_pFile = nullptr;
    // The day the open file holds.
    std::string m_strDay;
};

} // namespace LaneHostApplication

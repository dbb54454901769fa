// Reading what the loader's objects wrote to standard output: capture lines (the fallback
// line printed while no capture thread runs) and system events (written the same way
// while no systems-management thread runs).
#pragma once

#include <sstream>
#include <string>

#include <gtest/gtest.h>

// Standard output of the call.
template <class F>
std::string CapturedOutputOf(F call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

// Counts the occurrences of strPart in strText.
inline int CountOf(const std::string& strText, const std::string& strPart)
{
    int nCount = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}

// The number of fallback capture lines whose text is exactly strText. The fallback line
// carries no level: strLevel ("CAPTURE_LEVEL_WARNING") only says what the caller logged.
inline int CaptureLines(const std::string& strOut, const std::string& /*strLevel*/, const std::string& strText)
{
    std::istringstream in(strOut);
    const std::string strEnd = "] " + strText + " ";
    int nCount = 0;
    for (std::string strLine; std::getline(in, strLine);)
    {
        if (strLine.find("Capture Thread not running :: (") != std::string::npos &&
            strLine.size() >= strEnd.size() && strLine.compare(strLine.size() - strEnd.size(), strEnd.size(), strEnd) == 0)
            ++nCount;
    }
    return nCount;
}

// The number of capture lines of any level.
inline int AllCaptureLines(const std::string& strOut)
{
    return CountOf(strOut, "Capture Thread not running :: ");
}

// The text of a system event line, as the systems-management support writes it.
inline std::string EventLine(const std::string& strId, int nId, int nSeverity, const std::string& strData,
                             const std::string& strInformation)
{
    return "Systems Management Thread not running :: SystemEvent " + strId + "(" + std::to_string(nId) +
           ") Severity=" + std::to_string(nSeverity) + " Data=" + strData + " Information=" + strInformation + "\n";
}

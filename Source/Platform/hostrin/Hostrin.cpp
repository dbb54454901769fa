// The stand-in for the access library: no framework runs. Every call is appended to the
// log file named by HOSTRIN_LOG, and the records a call brings are taken from the script
// named by HOSTRIN_SCRIPT and delivered from the library's own thread after their delay.
//
// Script: one rule a line, '#' starts a comment line, fields separated by '|':
//   Call|Argument|Times|DelayMs|Source|Message|Data
// Call is InitializeFramework, SendCashMachineCommands, SendCashDeviceCommandWithData or
// RetrieveCashDeviceStatusProperty. Argument "*" matches any call; otherwise it must equal
// the configuration name, one command name of the array (the rule fires for each), the
// command name, or "Media/DeviceType/Property". For SendCashDeviceCommandWithData it may
// also be "Command~Part": the command, with a data text that holds Part. Times limits
// how often the rule fires in the life of the process (0: no limit). Data is the rest of
// the line and may hold '|'. A text longer than its field is cut without its NUL. A call
// that no rule matches brings no record. Records are delivered only while the framework
// is started.
//
// Log: one line a call, the call's name and its arguments joined by '|'.
#include "Hostrin.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

struct Rule
{
    std::string strCall;
    std::string strArgument;
    int nTimesLeft = 0; // < 0: no limit
    long nDelayMs = 0;
    std::string strSource;
    std::string strMessage;
    std::string strData;
};

struct PendingRecord
{
    std::string strSource;
    std::string strMessage;
    std::string strData;
};

std::string GetEnv(const char* szName)
{
    const char* szValue = std::getenv(szName);
    return szValue != nullptr ? szValue : "";
}

// Splits at the first nFields - 1 separators; the last field keeps the rest.
std::vector<std::string> SplitFields(const std::string& strLine, size_t nFields)
{
    std::vector<std::string> fields;
    size_t nStart = 0;
    while (fields.size() + 1 < nFields)
    {
        const size_t nBar = strLine.find('|', nStart);
        if (nBar == std::string::npos)
            break;
        fields.push_back(strLine.substr(nStart, nBar - nStart));
        nStart = nBar + 1;
    }
    fields.push_back(strLine.substr(nStart));
    return fields;
}

std::vector<Rule> ReadScript(const std::string& strPath)
{
    std::vector<Rule> rules;
    std::ifstream stScript(strPath);
    if (!stScript)
        std::fprintf(stderr, "hostrin: cannot read the script %s: no device will answer\n", strPath.c_str());
    std::string strLine;
    while (std::getline(stScript, strLine))
    {
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (strLine.empty() || strLine[0] == '#')
            continue;
        const std::vector<std::string> fields = SplitFields(strLine, 7);
        if (fields.size() != 7)
        {
            std::fprintf(stderr, "hostrin: script line ignored: %s\n", strLine.c_str());
            continue;
        }
        Rule rule;
        rule.strCall = fields[0];
        rule.strArgument = fields[1];
        const int nTimes = std::atoi(fields[2].c_str());
        rule.nTimesLeft = nTimes > 0 ? nTimes : -1;
        rule.nDelayMs = std::max(0L, std::atol(fields[3].c_str()));
        rule.strSource = fields[4];
        rule.strMessage = fields[5];
        rule.strData = fields[6];
        rules.push_back(rule);
    }
    return rules;
}

// Copies as much of strText as fits; the NUL only when there is room for it.
void CopyField(char* pField, size_t nSize, const std::string& strText)
{
    std::memset(pField, 0, nSize);
    std::memcpy(pField, strText.data(), std::min(nSize, strText.size()));
}

class StandInHost
{
public:
    ~StandInHost()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bQuit = true;
            m_queue.clear();
        }
        m_wakeUp.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    void Log(const std::vector<std::string>& parts)
    {
        std::string strLine;
        for (size_t i = 0; i < parts.size(); ++i)
        {
            if (i > 0)
                strLine += '|';
            strLine += parts[i];
        }
        std::lock_guard<std::mutex> lock(m_logMutex);
        const std::string strPath = GetEnv("HOSTRIN_LOG");
        if (strPath.empty())
            return;
        std::ofstream stLog(strPath, std::ios::app);
        stLog << strLine << '\n';
    }

    void SetListener(HostrinCashThreadMessageListener pListener)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pListener = pListener;
    }

    void Start(const std::string& strConfig)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStarted = true;
        if (!m_worker.joinable())
            m_worker = std::thread(&StandInHost::Deliver, this);
        Fire("InitializeFramework", {strConfig});
    }

    void Stop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_bStarted = false;
        m_queue.clear();
        // The listener itself may stop the framework; it cannot wait for its own return.
        if (std::this_thread::get_id() != m_worker.get_id())
            m_idle.wait(lock, [this] { return !m_bDelivering; });
    }

    // Schedules the records of every rule of strCall that matches one of the arguments.
    void Call(const std::string& strCall, const std::vector<std::string>& arguments, const std::string& strData = "")
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Fire(strCall, arguments, strData);
    }

private:
    void LoadScript()
    {
        const std::string strPath = GetEnv("HOSTRIN_SCRIPT");
        if (strPath == m_strScriptPath && m_bScriptLoaded)
            return;
        m_strScriptPath = strPath;
        m_bScriptLoaded = true;
        if (strPath.empty())
            std::fprintf(stderr, "hostrin: HOSTRIN_SCRIPT is not set: no device will answer\n");
        m_rules = strPath.empty() ? std::vector<Rule>() : ReadScript(strPath);
    }

    // m_mutex held.
    static bool Matches(const Rule& rule, const std::string& strArgument, const std::string& strData)
    {
        if (rule.strArgument == "*" || rule.strArgument == strArgument)
            return true;
        const size_t nTilde = rule.strArgument.find('~');
        return nTilde != std::string::npos && rule.strArgument.compare(0, nTilde, strArgument) == 0 &&
               nTilde == strArgument.size() && strData.find(rule.strArgument.substr(nTilde + 1)) != std::string::npos;
    }

    void Fire(const std::string& strCall, const std::vector<std::string>& arguments, const std::string& strData = "")
    {
        LoadScript();
        if (!m_bStarted)
            return;
        const Clock::time_point now = Clock::now();
        for (const std::string& strArgument : arguments)
        {
            for (Rule& rule : m_rules)
            {
                if (rule.strCall != strCall || rule.nTimesLeft == 0)
                    continue;
                if (!Matches(rule, strArgument, strData))
                    continue;
                if (rule.nTimesLeft > 0)
                    --rule.nTimesLeft;
                m_queue.emplace(now + std::chrono::milliseconds(rule.nDelayMs),
                                PendingRecord{rule.strSource, rule.strMessage, rule.strData});
            }
        }
        m_wakeUp.notify_all();
    }

    void Deliver()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_bQuit)
        {
            if (m_queue.empty())
            {
                m_wakeUp.wait(lock);
                continue;
            }
            const auto itFirst = m_queue.begin();
            if (itFirst->first > Clock::now())
            {
                m_wakeUp.wait_until(lock, itFirst->first);
                continue;
            }
            const PendingRecord pending = itFirst->second;
            m_queue.erase(itFirst);
            const HostrinCashThreadMessageListener pListener = m_pListener;
            if (!m_bStarted || pListener == nullptr)
                continue;
            HostrinCashThreadMessage* pRecord = new HostrinCashThreadMessage;
            CopyField(pRecord->Source, sizeof(pRecord->Source), pending.strSource);
            CopyField(pRecord->Message, sizeof(pRecord->Message), pending.strMessage);
            CopyField(pRecord->Data, sizeof(pRecord->Data), pending.strData);
            m_bDelivering = true;
            lock.unlock();
            pListener(pRecord); // the listener owns and frees the record
            lock.lock();
            m_bDelivering = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::condition_variable m_idle;
    std::mutex m_logMutex;
    HostrinCashThreadMessageListener m_pListener = nullptr;
    bool m_bStarted = false;
    bool m_bQuit = false;
    bool m_bDelivering = false;
    std::string m_strScriptPath;
    bool m_bScriptLoaded = false;
    std::vector<Rule> m_rules;
    // Due time; records due at the same time keep the order they were scheduled in.
    std::multimap<Clock::time_point, PendingRecord> m_queue;
    std::thread m_worker;
};

StandInHost& Host()
{
    static StandInHost s_host;
    return s_host;
}

std::string Text(const char* szText)
{
    return szText != nullptr ? szText : "";
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void SetCashThreadMessageEventListener(HostrinCashThreadMessageListener pListener)
{
    Host().Log({"SetCashThreadMessageEventListener"});
    Host().SetListener(pListener);
}

__attribute__((visibility("default"))) void InitializeFramework(const char* szConfigName)
{
    Host().Log({"InitializeFramework", Text(szConfigName)});
    Host().Start(Text(szConfigName));
}

__attribute__((visibility("default"))) void ShutdownFramework()
{
    Host().Log({"ShutdownFramework"});
    Host().Stop();
}

__attribute__((visibility("default"))) void SendCashMachineCommands(const char** pszCommands, int nCount)
{
    std::vector<std::string> commands;
    for (int i = 0; pszCommands != nullptr && i < nCount; ++i)
        commands.push_back(Text(pszCommands[i]));
    std::vector<std::string> parts{"SendCashMachineCommands"};
    parts.insert(parts.end(), commands.begin(), commands.end());
    Host().Log(parts);
    Host().Call("SendCashMachineCommands", commands);
}

__attribute__((visibility("default"))) void SendCashDeviceCommandWithData(const char* szCommand, const char* szData)
{
    Host().Log({"SendCashDeviceCommandWithData", Text(szCommand), Text(szData)});
    Host().Call("SendCashDeviceCommandWithData", {Text(szCommand)}, Text(szData));
}

__attribute__((visibility("default"))) void RetrieveCashDeviceStatusProperty(const char* szMedia, const char* szDeviceType,
                                                                             const char* szProperty)
{
    Host().Log({"RetrieveCashDeviceStatusProperty", Text(szMedia), Text(szDeviceType), Text(szProperty)});
    Host().Call("RetrieveCashDeviceStatusProperty",
                {Text(szMedia) + "/" + Text(szDeviceType) + "/" + Text(szProperty)});
}

} // extern "C"

// Reading what the loader's objects wrote to standard output: capture lines (the fallback
// line printed while no capture thread runs) and system events (posted to a stand-in
// systems-management thread while a SystemEventRecorder is installed, and written out as
// EventLine gives them).
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "SystemsManagementSupport.h"
#include "TestThread.h"
#include "ThreadValidator.h"

inline std::string EventLine(const std::string& strId, int nId, int nSeverity, const std::string& strData,
                      const std::string& strInformation);

// An unstarted test thread, listed with the validator, stands in as the systems-management
// thread while the recorder lives; the system events posted to it stay in its queue until
// drained.
class SystemEventRecorder
{
public:
    SystemEventRecorder() : m_pThread(new TestThread())
    {
        // Listed as a started thread is: posts to the systems-management thread go through
        // the validator.
        ThreadValidator::GetThreadValidator()->AddValidThreadPtr(m_pThread.get());
        SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
        Current() = this;
    }
    ~SystemEventRecorder()
    {
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
        Drain();
        Current() = nullptr;
    }

    // The installed recorder, or null.
    static SystemEventRecorder*& Current()
    {
        static SystemEventRecorder* s_pCurrent = nullptr;
        return s_pCurrent;
    }

    // The system events received since the last call, one EventLine each; other packets
    // are dropped.
    std::string Drain()
    {
        std::string strLines;
        while (EventPacket* pPacket = m_pThread->m_Eventque.dequeue(false))
        {
            SystemsManagementPacket* pSystems = dynamic_cast<SystemsManagementPacket*>(pPacket);
            SystemsManagementPacketType* pData =
                pSystems != nullptr ? dynamic_cast<SystemsManagementPacketType*>(pSystems->GetPacketDataPtr()) : nullptr;
            SystemEventPacketType* pEvent = pData != nullptr ? pData->GetSystemEvent() : nullptr;
            if (pEvent != nullptr)
                strLines += EventLine(pEvent->GetEventId().StringOf(), pEvent->GetEventId().Value(),
                                      std::stoi(std::string(pPacket->GetCustomPropertyValue("LogSeverity"))),
                                      pEvent->GetEventSpecificData(), pEvent->GetAdditionalInformation());
            delete pPacket;
        }
        return strLines;
    }

private:
    std::unique_ptr<TestThread> m_pThread;
};

// Standard output of the call, followed by the system events it raised while a recorder
// is installed.
template <class F>
std::string CapturedOutputOf(F call)
{
    testing::internal::CaptureStdout();
    call();
    std::string strOut = testing::internal::GetCapturedStdout();
    if (SystemEventRecorder* pRecorder = SystemEventRecorder::Current())
        strOut += pRecorder->Drain();
    return strOut;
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

// The text of a system event line, as a recorder writes it.
inline std::string EventLine(const std::string& strId, int nId, int nSeverity, const std::string& strData,
                             const std::string& strInformation)
{
    return "Systems Management Thread not running :: SystemEvent " + strId + "(" + std::to_string(nId) +
           ") Severity=" + std::to_string(nSeverity) + " Data=" + strData + " Information=" + strInformation + "\n";
}

/*
 * Gives tests a device that records what reaches it, and a process-wide log through which the test
 * thread and device threads keep in step. Device methods append an entry and then handle the call
 * or pass it to the base class. The test waits for entries with WaitFor or WaitUntil, and can hold
 * a device thread at a gate until OpenGate. One mutex and one condition variable serve both log
 * and gate, and Clear resets both between uses.
 */
#include "TestDevice.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>

#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "StateProcessingClient.h"
#include "StateWorkerBase.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "TimerEventPacket.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

// Guards g_deviceLog and g_bGateOpen. It is not recursive, so code holding it must not call
// DeviceLog methods that lock it.
std::mutex g_deviceLogMutex;
std::condition_variable g_deviceLogChanged;
std::vector<std::string> g_deviceLog;
bool g_bGateOpen = false;
// Atomic because it is read and written without the mutex.
std::atomic<bool> g_bLogInitializePolicy{false};

// The scheduling policy of the calling thread, as the log tells it.
void AppendPolicy()
{
    // A failed query returns -1 and so is logged as "Policy(other)".
    DeviceLog::Append(::sched_getscheduler(0) == SCHED_RR ? "Policy(round-robin)" : "Policy(other)");
}

// The caller owns the result, which may be null.
XMLDataWrapper* NewDocument(const char* szText, const char* szQuery)
{
    XMLDataWrapper* pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szText, false);
    if (pDoc != nullptr)
        pDoc->SetDataAccessQuery(szQuery);
    return pDoc;
}

} // namespace

void DeviceLog::Append(const std::string& strEntry)
{
    {
        std::lock_guard<std::mutex> lock(g_deviceLogMutex);
        g_deviceLog.push_back(strEntry);
    }
    // Waiters have different conditions, so all are woken: waking just one could pick a thread
    // whose entry is still absent and leave the right one asleep. The lock is released first so
    // that woken threads can take it.
    g_deviceLogChanged.notify_all();
}

std::vector<std::string> DeviceLog::Entries()
{
    std::lock_guard<std::mutex> lock(g_deviceLogMutex);
    // Returns a copy made under the lock, so the caller can walk it while devices go on logging.
    return g_deviceLog;
}

void DeviceLog::Clear()
{
    std::lock_guard<std::mutex> lock(g_deviceLogMutex);
    g_deviceLog.clear();
    // Closes the gate again. Call this after a held device has moved on: one that has not yet
    // rechecked the gate would find it closed and keep waiting.
    g_bGateOpen = false;
}

bool DeviceLog::WaitFor(const std::string& strEntry, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(g_deviceLogMutex);
    // Checked before the first sleep, so an entry already present returns at once, even one from
    // an earlier step. The whole text must match: "Timer(7)" is not found in "Timer(70)".
    return g_deviceLogChanged.wait_for(lock, limit, [&strEntry] {
        return std::find(g_deviceLog.begin(), g_deviceLog.end(), strEntry) != g_deviceLog.end();
    });
}

bool DeviceLog::WaitUntil(const std::function<bool(const std::vector<std::string>&)>& fnDone,
                          std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(g_deviceLogMutex);
    // fnDone runs with the mutex held, possibly many times. It must use the vector it is given,
    // since calling DeviceLog::Entries from it would deadlock.
    return g_deviceLogChanged.wait_for(lock, limit, [&fnDone] { return fnDone(g_deviceLog); });
}

void DeviceLog::OpenGate()
{
    {
        std::lock_guard<std::mutex> lock(g_deviceLogMutex);
        // Set under the mutex so that a thread between its check and its sleep cannot miss the
        // wake-up.
        g_bGateOpen = true;
    }
    g_deviceLogChanged.notify_all();
}

void DeviceLog::LogInitializePolicy(bool bLog)
{
    g_bLogInitializePolicy.store(bLog);
}

void DeviceLog::WaitAtGate()
{
    std::unique_lock<std::mutex> lock(g_deviceLogMutex);
    // Has no time limit; passes straight through if the gate is already open.
    g_deviceLogChanged.wait(lock, [] { return g_bGateOpen; });
}

TestDevice::TestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem)
{
    GenerateClassName("TestDevice");
    SetUniqueName(szUniqueName);
    m_AlternateStatusPacketSource.reset(NewDocument(Basic_Status_Template, "//DeviceStatus"));
    m_AlternateErrorPacketSource.reset(NewDocument(Basic_Error_Template, "//DeviceError"));
    // Makes Record callable by name as a worker function.
    m_WorkerFunctions.AddMethodPointer("Record", &TestDevice::Record, this);
}

void TestDevice::InitializeDevice(zelkString strInitializeString)
{
    if (g_bLogInitializePolicy.load())
        AppendPolicy();
    std::stringstream stList(strInitializeString);
    std::string strPair;
    while (std::getline(stList, strPair, ';'))
    {
        // Splits at the first '=': "Printer=Lane=1" gives class "Printer" and name "Lane=1". Parts
        // without '=' are skipped. Pairs are appended, so a second call adds to the list.
        const size_t nEquals = strPair.find('=');
        if (nEquals != std::string::npos)
            m_devices.emplace_back(strPair.substr(0, nEquals), strPair.substr(nEquals + 1));
    }
    DeviceLog::Append("Initialize(" + std::string(strInitializeString) + ")");
    // The cast gives null when the controlling source is not a state client, and the two entries
    // below are then left out.
    if (StateProcessingClient* pClient = dynamic_cast<StateProcessingClient*>(m_ControllingSource))
    {
        std::vector<StateWorkerBase*> vWorkers;
        pClient->GetWorkerlist(vWorkers);
        DeviceLog::Append("Workers(" + std::to_string(vWorkers.size()) + ")");
        DeviceLog::Append("Logical(" + std::string(GetLogicalName()) + ")");
    }
}

zelkString TestDevice::FilterDeviceData(DevicePacket* pData)
{
    return pData->GetContainedData()->DeviceCommand == 0x42 ? zelkString("BoardData") : zelkString();
}

zelkString TestDevice::FilterXMLData(XMLEventPacket* pData)
{
    DeviceLog::Append("FilterXML(" + std::string(pData->GetPacketID()) + ")");
    return "XmlData";
}

long TestDevice::Record(ParameterList* pIn, bool bValidate)
{
    // Validation returns before pIn is read or anything is logged, so only real runs leave an
    // entry.
    if (bValidate)
        return 1;
    // A missing list or a missing "Tag" is logged as "Record()".
    ParameterList::ParameterDataType* pTag = pIn != nullptr ? pIn->ItemDataByName("Tag") : nullptr;
    const std::string strTag = pTag != nullptr ? std::string(pTag->strValue) : std::string();
    // The tag "policy": the scheduling policy of the thread that runs the table.
    if (strTag == "policy")
        AppendPolicy();
    else
        DeviceLog::Append("Record(" + strTag + ")");
    return 1;
}

bool TestDevice::ProcessDeviceData(DevicePacket* pData)
{
    DeviceLog::Append("Device(" + std::string(pData->GetPacketID()) + ")");
    return FrameworkDeviceBase::ProcessDeviceData(pData);
}

bool TestDevice::ProcessControlData(DeviceControlPacket* pData)
{
    // Logged before the command runs, so a test can see that "BLOCK" has arrived while the thread
    // is held.
    DeviceLog::Append("Control(" + std::string(pData->GetPacketID()) + "," + std::string(pData->GetDeviceClass()) +
                      "," + std::string(pData->GetDeviceName()) + "," + std::string(pData->GetCommand()) + ")");
    // Commands run only for this packet id; the same text under another id goes on to the checks
    // below.
    if (pData->GetPacketID() == DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID && RunCommand(pData->GetCommand()))
        return true;
    if (pData->GetCommand() == "UNHANDLED")
        return false;
    return FrameworkDeviceBase::ProcessControlData(pData);
}

// Looks at the first word, case-sensitively. True means handled, and false, also for an empty
// command, lets ProcessControlData go on.
bool TestDevice::RunCommand(const std::string& strCommand)
{
    std::istringstream stWords(strCommand);
    std::string strVerb;
    stWords >> strVerb;
    ThreadBase* pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
    if (strVerb == "WAIT" || strVerb == "RELEASE")
    {
        // Without a ThreadBase behind the device nothing is set, yet the command still counts as
        // handled.
        if (pThread != nullptr)
            pThread->SetWaitingOnShutdownResponse(strVerb == "WAIT");
        return true;
    }
    if (strVerb == "NOTE")
        return true;
    if (strVerb == "POLICY")
    {
        AppendPolicy();
        return true;
    }
    if (strVerb == "BLOCK")
    {
        DeviceLog::WaitAtGate();
        return true;
    }
    if (strVerb == "SET_TIMER" || strVerb == "KILL_TIMER")
    {
        unsigned int nId = 0;
        unsigned long nLength = 0;
        // Missing numbers stay 0: "SET_TIMER 7 200" gives id 7 and length 200, "KILL_TIMER 7"
        // gives id 7 and length 0.
        stWords >> nId >> nLength;
        m_ControllingSource->TimerControl(strVerb == "SET_TIMER" ? SET_TIMER : KILL_TIMER, nId, nLength, 0, 1);
        return true;
    }
    if (strVerb == "EMIT")
    {
        std::string strClass;
        std::string strName;
        stWords >> strClass >> strName;
        // The event carries this device's unique name but the logical device's class and name from
        // the command, so one device can speak for any of its logical devices.
        DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            strClass.c_str(), DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
        pEvent->SetDeviceName(strName.c_str());
        SendMessageToSource(pEvent, false, false);
        return true;
    }
    return false;
}

bool TestDevice::ProcessTimerData(TimerEventPacket* pData)
{
    DeviceLog::Append("Timer(" + std::to_string(pData->GetTimerId()) + ")");
    // Reported as handled without asking the base class.
    return true;
}

bool TestDevice::ProcessGenericPacket(EventPacket* pData)
{
    DeviceLog::Append("Generic(" + std::string(pData->GetPacketID()) + ")");
    return true;
}

void TestDevice::ShutdownDevice()
{
    DeviceLog::Append("Shutdown");
}

void TestDevice::CompactData()
{
    DeviceLog::Append("Compact");
}

void TestDevice::GetDeviceList(ParameterList& list)
{
    // Follows initialize-string order, and is empty until InitializeDevice has run.
    for (const auto& device : m_devices)
        list.Add(device.first.c_str(), device.second.c_str());
}

bool TestDevice::SimpleDevice(const char*, const char*)
{
    return true;
}

// Each string is the name its maker is asked for by, so it must stay equal to the name used by
// whoever requests the device.
TestDeviceFactory::TestDeviceFactory()
{
    m_devices.AddMethodPointer("GetNewTestDevice", &TestDeviceFactory::GetNewTestDevice, this);
    m_devices.AddMethodPointer("GetNewStopWaitingTestDevice", &TestDeviceFactory::GetNewStopWaitingTestDevice, this);
    m_devices.AddMethodPointer("GetNewHeldDeviceManager", &TestDeviceFactory::GetNewHeldDeviceManager, this);
}

FrameworkDeviceBase* TestDeviceFactory::GetNewTestDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName)
{
    return new TestDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* TestDeviceFactory::GetNewStopWaitingTestDevice(DeviceThreadBase* pSource,
                                                                    const char* szSubSystem,
                                                                    const char* szUniqueName)
{
    return new StopWaitingTestDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* TestDeviceFactory::GetNewHeldDeviceManager(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                const char* szUniqueName)
{
    return new HeldDeviceManager(pSource, szSubSystem, szUniqueName);
}

void HeldDeviceManager::SendEventToDevice(DeviceControlPacket* pEvt)
{
    if (pEvt != nullptr && std::string(pEvt->GetCommand()) == "HOLD")
    {
        // On "HOLD" this method disposes of the packet itself, so it must return without passing
        // it on. The entry is written before the wait, which tells the test that the thread is
        // about to be held.
        delete pEvt;
        DeviceLog::Append("Manager(HOLD)");
        DeviceLog::WaitAtGate();
        return;
    }
    DeviceManagerDevice::SendEventToDevice(pEvt);
}

FactoryBase* CreateNewTestDeviceFactory()
{
    return new TestDeviceFactory();
}

// The test device library: a factory "TestDeviceFactory" (exported
// CreateNewTestDeviceFactory) that adds the device maker "GetNewTestDevice" to the devices
// factory's own. The test device writes what reaches it to one process-wide log and acts
// on a few commands of "DEVICE_SEND_DATA_PACKET_ID" control packets.
//
// Its initialize string lists its logical devices: "Class=Name;Class=Name;...". Its
// status and error documents are the base class's templates, so replies carry data.
//
// Commands (the device's command text, words separated by spaces):
// - "WAIT" / "RELEASE": sets or clears the thread's waiting-on-shutdown flag;
// - "NOTE": handled, nothing else;
// - "POLICY": logs "Policy(round-robin)" or "Policy(other)", the policy of the thread
//   handling it;
// - "BLOCK": waits until DeviceLog::OpenGate is called (from the test's thread);
// - "SET_TIMER id ms" / "KILL_TIMER id": the thread's timer control;
// - "EMIT class name": sends a "DEVICE_DATA_RECEIVED_PACKET_ID" event for that logical
//   device to its sources;
// - "UNHANDLED": reported as not handled, so it reaches ProcessGenericPacket;
// - anything else goes to the base class's control processing.
//
// In a state device thread: its worker function "Record" logs "Record(<Tag>)" (for the Tag
// "policy", "Policy(round-robin)" or "Policy(other)": the policy of the thread running it);
// its board filter names the trigger "BoardData" for a record whose command byte is 0x42 (else
// none); its XML filter logs "FilterXML(<id>)" and names "XmlData"; InitializeDevice also
// logs "Workers(<count>)" and "Logical(<name>)". While DeviceLog::LogInitializePolicy is
// on, InitializeDevice first logs the policy of the thread that runs it, as "POLICY" does.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DeviceManagerDevice.h"
#include "FrameworkDeviceBase.h"
#include "WendralFactory.h"

// What every test device of the process saw, in order. Any thread.
class DeviceLog
{
public:
    static void Append(const std::string& strEntry);
    static std::vector<std::string> Entries();
    static void Clear();
    // True once the log holds strEntry; false when the time ran out.
    static bool WaitFor(const std::string& strEntry, std::chrono::milliseconds limit);
    // True once fnDone holds of the log's entries; false when the time ran out.
    static bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& fnDone,
                          std::chrono::milliseconds limit);
    // Lets a device waiting on "BLOCK" go on; the gate then stays open until Clear.
    static void OpenGate();
    // Off until a test turns it on; stays as set for the process.
    static void LogInitializePolicy(bool bLog);
    static void WaitAtGate();
};

class TestDevice : public FrameworkDeviceBase
{
public:
    TestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void ShutdownDevice() override;
    void CompactData() override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    zelkString FilterDeviceData(DevicePacket* pData) override;
    zelkString FilterXMLData(XMLEventPacket* pData) override;

    long Record(ParameterList* pIn, bool bValidate);

private:
    bool RunCommand(const std::string& strCommand);

    // (class, name) in initialize-string order.
    std::vector<std::pair<std::string, std::string>> m_devices;
};

// A test device whose thread may be handed work the stop waits for after the shut-down
// warning ("GetNewStopWaitingTestDevice"), as the cash machine's is.
class StopWaitingTestDevice : public TestDevice
{
public:
    using TestDevice::TestDevice;
    bool MayStartWorkBeforeShutdown() override { return true; }
};

// The device manager, holding its thread on a host packet whose command is "HOLD" until
// DeviceLog::OpenGate (logged "Manager(HOLD)" first; the packet goes nowhere):
// "GetNewHeldDeviceManager".
class HeldDeviceManager : public DeviceManagerDevice
{
public:
    using DeviceManagerDevice::DeviceManagerDevice;
    void SendEventToDevice(DeviceControlPacket* pEvt) override;
};

class TestDeviceFactory : public WendralFactory
{
public:
    TestDeviceFactory();
    virtual FrameworkDeviceBase* GetNewTestDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                  const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewStopWaitingTestDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                             const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewHeldDeviceManager(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestDeviceFactory();

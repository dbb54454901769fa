// A device thread for the lanehost tests whose device starts late, as one does on a loaded
// machine: the lane's LoadConfig.xml names it (library LaneLateDeviceThread.dll, creator
// CreateNewLateDeviceThread) in place of a plain device thread. While the file that
// LANE_LATE_DEVICE_SWITCH names is there, the thread holds its device's start (its
// InitializeDevice and everything queued to it); it goes on once the test removes the file,
// or after 60 s at the most. Every other thread of the lane runs on meanwhile.
// CreateNewLateSecurityModuleThread does the same for the board's security module thread: the
// board's link connects, but no port is told connected until the file is gone, so the devices
// behind the board (the cash port's) are offline while the application already asks them.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "DeviceThread.h"
#include "SecurityModuleThread.h"

namespace
{

// While the switch file is there, 60 s at the most.
void HoldWhileSwitched()
{
    const char* szSwitch = std::getenv("LANE_LATE_DEVICE_SWITCH");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (szSwitch != nullptr && *szSwitch != '\0' && ::access(szSwitch, F_OK) == 0 &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class LateDeviceThread : public DeviceThread
{
protected:
    void ThreadQueueImpl() override
    {
        HoldWhileSwitched();
        DeviceThread::ThreadQueueImpl();
    }
};

class LateSecurityModuleThread : public SecurityModuleThread
{
public:
    void ThreadQueueImpl() override
    {
        HoldWhileSwitched();
        SecurityModuleThread::ThreadQueueImpl();
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewLateDeviceThread()
{
    return new LateDeviceThread();
}

extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewLateSecurityModuleThread()
{
    return new LateSecurityModuleThread();
}

// The simulated board's scanner/scale module on ports 1, 2 and 4: it records the commands,
// sends labels on a test's word and answers weight polls. Its state is guarded by the
// simulator's one lock.
#include <mutex>

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"

namespace
{

struct ScannerModuleState
{
    std::vector<UsbBoardSim::ScannerCommand> commands;
    std::vector<uint8_t> reading;
    bool bSilent = false;
};

ScannerModuleState& Scanner()
{
    static ScannerModuleState* pState = new ScannerModuleState(); // lives to the process end, as the board does
    return *pState;
}

bool IsWeightPoll(uint8_t uPort, const std::vector<uint8_t>& data)
{
    if (uPort == 1)
        return data == std::vector<uint8_t>{'1', '4'};
    return uPort == 2 && data == std::vector<uint8_t>{'W'};
}

} // namespace

namespace UsbBoardSimInternal
{

void ScannerCommandLocked(uint8_t uPort, const std::vector<uint8_t>& data)
{
    ScannerModuleState& scanner = Scanner();
    scanner.commands.push_back({uPort, data});
    if (IsWeightPoll(uPort, data) && !scanner.bSilent && !scanner.reading.empty())
        QueueBoardDataLocked(uPort, scanner.reading);
    NotifyLocked();
}

void ResetScannerLocked()
{
    Scanner() = ScannerModuleState();
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

bool ScannerSends(uint8_t uPort, const std::vector<uint8_t>& data)
{
    std::unique_lock<std::mutex> guard = UsbBoardSimInternal::LockDevices();
    if (!UsbBoardSimInternal::PortOpenLocked(uPort))
        return false;
    UsbBoardSimInternal::QueueBoardDataLocked(uPort, data);
    return true;
}

void SetScaleReading(const std::vector<uint8_t>& reading)
{
    std::unique_lock<std::mutex> guard = UsbBoardSimInternal::LockDevices();
    Scanner().reading = reading;
}

void SetScaleSilent(bool bSilent)
{
    std::unique_lock<std::mutex> guard = UsbBoardSimInternal::LockDevices();
    Scanner().bSilent = bSilent;
}

std::vector<ScannerCommand> ScannerCommands()
{
    std::unique_lock<std::mutex> guard = UsbBoardSimInternal::LockDevices();
    return Scanner().commands;
}

bool WaitForScannerCommands(size_t nCount, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard = UsbBoardSimInternal::LockDevices();
    return UsbBoardSimInternal::Changed().wait_for(guard, limit, [&] { return Scanner().commands.size() >= nCount; });
}

} // namespace UsbBoardSim

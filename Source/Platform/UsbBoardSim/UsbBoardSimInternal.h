// The simulator's own hooks between its board core (UsbBoardSim.cpp) and its modules
// (UsbBoardSimScanner.cpp). Not for tests: they use UsbBoardSim.h.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace UsbBoardSimInternal
{

// The process-wide lock of the simulated devices.
std::unique_lock<std::mutex> LockDevices();
// Under the lock: whether that board port is open.
bool PortOpenLocked(uint8_t uPort);
// Under the lock: a data record (command 6) of that port for the board's devices IN
// endpoint; waiters are woken.
void QueueBoardDataLocked(uint8_t uPort, const std::vector<uint8_t>& data);
// Under the lock: wakes every waiter of the simulator.
void NotifyLocked();
// The condition the simulator signals on every change; wait on it with LockDevices' lock.
std::condition_variable& Changed();

// The scanner/scale module: a data command for port 1, 2 or 4 (under the lock), and its
// reset (under the lock).
void ScannerCommandLocked(uint8_t uPort, const std::vector<uint8_t>& data);
void ResetScannerLocked();

} // namespace UsbBoardSimInternal

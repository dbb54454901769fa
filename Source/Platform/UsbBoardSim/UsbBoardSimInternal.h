// The simulator's own hooks between its board core (UsbBoardSim.cpp) and its modules: the
// scanner/scale module (UsbBoardSimScanner.cpp), the peripherals and the synchronous calls
// (UsbBoardSimPeripherals.cpp). Not for tests: they use UsbBoardSim.h.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "UsbBoardSim.h"

struct libusb_device_handle;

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

// ---- The cash module's replies, given by the core (under the lock) ----
// A reply numbered and sent as the module's mode says; its number.
uint8_t CashReplyLocked(char cLetter, char cCode, const std::vector<uint8_t>& data);
// A reply numbered and sent when its time has come (a peripheral's work done), unless the
// module has fallen silent by then; at once for no time.
void CashReplyLaterLocked(char cLetter, char cCode, const std::vector<uint8_t>& data, std::chrono::milliseconds after);
void SetCashModeLocked(UsbBoardSim::CashMode eMode);
UsbBoardSim::CashMode CashModeLocked();

// The coin and note acceptors behind the cash port (UsbBoardSimAcceptors.cpp): a command
// of 'C' or 'B' while they are switched on, answered through CashReplyLocked (true when
// they took it); and their reset. Both under the lock.
bool AcceptorCommandLocked(const std::vector<uint8_t>& command);
void ResetAcceptorsLocked();
// The coin dispenser behind the cash port (UsbBoardSimCoinDispenser.cpp): a command of
// 'A' while it is switched on (true when it took it); and its reset. Both under the lock.
bool CoinDispenserCommandLocked(const std::vector<uint8_t>& command);
void ResetCoinDispenserLocked();
// The note dispenser behind the cash port (UsbBoardSimNoteDispenser.cpp): a command of 'D'
// while it is switched on (true when it took it); and its reset. Both under the lock.
bool NoteDispenserCommandLocked(const std::vector<uint8_t>& command);
void ResetNoteDispenserLocked();

// The system port module (UsbBoardSimSystem.cpp): the controller's version reply data,
// and its reset. Both under the lock.
std::vector<uint8_t> CashVersionReplyLocked();
void ResetSystemPortLocked();

// The conveyor controller (UsbBoardSimConveyor.cpp): the data of a port-6 packet written to
// it, and its reset. Both under the lock.
void ConveyorCommandLocked(const std::vector<uint8_t>& data);
void ResetConveyorLocked();

// ---- The cash module's memory (UsbBoardSim::CashModuleMemory), under the lock ----
// Each part adds its lines ("key value ..."); and takes back what the lines of its keys
// hold (a missing key keeps what it has), false when a line of its keys does not read.
using MemoryLines = std::map<std::string, std::vector<std::string>>;
void AddAcceptorsMemoryLocked(MemoryLines& lines);
bool RestoreAcceptorsMemoryLocked(const MemoryLines& lines);
void AddCoinDispenserMemoryLocked(MemoryLines& lines);
bool RestoreCoinDispenserMemoryLocked(const MemoryLines& lines);
void AddNoteDispenserMemoryLocked(MemoryLines& lines);
bool RestoreNoteDispenserMemoryLocked(const MemoryLines& lines);
// A whole number of one line's value; false for text that is not one.
bool MemoryNumber(const std::string& strText, long lMin, long lMax, long& lValue);

// ---- Synchronous transfers, given by the core ----
// A record written to a device by a synchronous transfer: kept and answered here, or sent
// to the served board, which says whether it took it. LIBUSB_ERROR_NO_DEVICE when the
// device is gone (unplugged, or the board's process ended), as libusb answers.
int Write(const libusb_device_handle* pHandle, uint8_t uEndpoint, const std::vector<uint8_t>& bytes);
// The next record waiting for that IN endpoint; LIBUSB_ERROR_TIMEOUT when none is there,
// LIBUSB_ERROR_NO_DEVICE when the device is gone. With a served board, the board first
// hands over everything it has.
int TakeRead(const libusb_device_handle* pHandle, uint8_t uEndpoint, std::vector<uint8_t>& bytes);
uint16_t ProductOf(const libusb_device_handle* pHandle);

// ---- The peripherals (called with the core's lock held) ----
// A port-6 request: the data of the replies (port 6, command 6) the board sends.
std::vector<std::vector<uint8_t>> BoardRequest(const std::vector<uint8_t>& request);
// A port-5 command for a peripheral (not the cash module's own 'S'): the replies (letter,
// command character, data) the module numbers and sends.
std::vector<std::vector<uint8_t>> PeripheralCommand(const std::vector<uint8_t>& command);
void ResetPeripherals();

} // namespace UsbBoardSimInternal

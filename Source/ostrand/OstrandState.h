// The program-wide state of ostrand, shared by the main thread and the access library's
// callback thread (the cash-thread listener).
#pragma once

#include <atomic>
#include <mutex>

#include "ZelkString.h"

// The install root used when LANE_HOME is unset or empty (Windows-style).
extern const char* const DEFAULT_INSTALL_ROOT;
// The configuration the framework is started on.
extern const char* const HOSTRIN_CONFIG_NAME;

// A version text reported by a device: written by the listener, read by the main thread.
class DeviceVersionText
{
public:
    void Set(const zelkString& strVersion)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strVersion = strVersion;
    }
    zelkString Get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strVersion;
    }

private:
    mutable std::mutex m_mutex;
    zelkString m_strVersion;
};

// Main thread only, set before the framework starts.
extern zelkString sRoot;
extern zelkString sSecurityModuleVersionFormatted;

// The mode flags: written once by the entry point before the framework is started and
// only read afterwards (also by the listener), so they need no lock.
extern bool BillDispenserFlash;
extern bool BillAcceptorFlash;
extern bool CoinHandlerFlash;
extern bool CoinHandlerLog;

// Device states 0 to 7 (see CashThreadListener.h); both threads read and write them.
extern std::atomic<int> billAcceptorState;
extern std::atomic<int> billDispenserState;
extern std::atomic<int> billHandlerState;
extern std::atomic<int> coinAcceptorState;
extern std::atomic<int> coinDispenserState;
extern std::atomic<int> coinHandlerState;
extern std::atomic<int> coinHandlerLogState;

extern DeviceVersionText billAcceptorVersion;
extern DeviceVersionText billDispenserVersion;
extern DeviceVersionText billHandlerVersion;
extern DeviceVersionText coinAcceptorVersion;
extern DeviceVersionText coinDispenserVersion;
extern DeviceVersionText coinHandlerVersion;

// The flash routines' own values; main thread only.
// Result of the last flash step of the coin handler, raised by its coin set updates.
extern int returnValue;
// Stage of an interrupted bill acceptor flash read from its lock file: 1 application,
// 2 variant, 3 combined; 0 when not set.
extern int BAFlash;
extern zelkString BAModel;
// The bill acceptor's variant or combined file chosen for flashing.
extern zelkString BAFileName;
// The file kinds handed to the bill acceptor's variant-or-combined flash.
extern const char* const VAR;
extern const char* const COMBINED;

// Puts every value above back to its start: mode flags, device states, version texts and
// the flash routines' values. For tests that run several cases in one process; the
// program never calls it. Main thread, with the framework stopped.
void ResetOstrandStateForTests();

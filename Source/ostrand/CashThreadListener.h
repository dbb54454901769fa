// What the cash devices report while the framework runs inside ostrand, turned into
// device states and version texts (OstrandState.h).
//
// Device states: 0 nothing reported yet (or asked anew by a flash routine), 1 initialised,
// 2 version reported, 3 update or log request sent, 4 update succeeded / log made,
// 5 update failed / coin set emptied (coin handler) / log failed, 6 emptying the coin set
// failed, 7 coin handler update failed. The listener moves states to 1, 2 and 4 to 7;
// the main thread sets 0 and 3.
#pragma once

#include <functional>

#include "ZelkString.h"

// The access library's callback; runs on the library's thread. Owns pRecord (a
// HostrinCashThreadMessage, allocated with plain new) and deletes it before returning.
// A null pointer is ignored.
void SendMsgForFrameworkCashDlgReceived(void* pRecord);

// Whether the devices of kind ("bill", "coin", anything else: both sides) have reached
// nLevel (1 initialised, 2 version reported); asks the "Initialized" property again of
// every device still at 0. Main thread only.
bool isReadyState(int nLevel, zelkString kind);

// Asks "Initialized" of each device still at state 0: coin acceptor, bill acceptor, coin
// dispenser, bill dispenser.
void RequestInitializedOfWaitingDevices();

// Polls the readiness of isReadyState(nLevel, kind) once a second until it holds (and
// also(), when given) or nMaxCalls polls have been made. The device states are printed at
// the first poll and when they change, not at every poll; a wait that ends without
// readiness says so. True when ready. Main thread only.
bool WaitForReadyState(int nLevel, const zelkString& kind, int nMaxCalls, const std::function<bool()>& also = {});

// Asks "Initialized" of the acceptor and then the dispenser of szMedia ("Note" or "Coin"),
// each only while its state is still 0.
void RequestInitializedOfMedia(const char* szMedia);

// One command, or two in one array, to the cash device manager.
void SendCashCommand(const char* szCommand);
void SendCashCommandPair(const char* szFirst, const char* szSecond);

// Collecting the versions of the lane's directly connected cash devices into the hardware
// versions file ("Version\HardwareVersions.Ini" below the lane root). Main thread only.
#pragma once

// What a collection or report could not do (its message printed when it happened): 0
// nothing; REPORT_NOT_WRITTEN a file was not written; REPORT_DEVICES_SILENT a wait for
// the cash devices ended without them.
const int REPORT_NOT_WRITTEN = 100;
const int REPORT_DEVICES_SILENT = 101;

// Records the note recycler's presence, and on a supported lane with a model number of
// 500 or more starts the framework, waits for the cash devices and writes their versions.
// The framework stays up when this returns. Gives the first shortfall met, or 0.
int getCashInfo(int nModelNumber);

// Whether "Config\SystemConfig.ini" names the "vantrel" family with direct-connected cash
// hardware enabled.
bool isVantrelCashSupported();

// The polls of one wait: at most this many calls of isReadyState, one second apart.
const int CASH_READY_POLLS = 61;

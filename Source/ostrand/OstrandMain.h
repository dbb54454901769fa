// The entry of ostrand: reads the lane root and the mode, collects the versions, runs at
// most one device action, stops the framework and gives the exit status.
#pragma once

// argv holds argc texts, the program's name first; they stay the caller's. A version
// report exits with 0, 100 when a file could not be written, 101 when the cash devices
// did not report their versions, each failure with its own last line; a device action
// exits with its routine's status (FlashRoutines.h).
int OstrandMain(int argc, char** argv);

// Sets the mode flag that szSelector names exactly; any other text sets none.
void SetModeFromSelector(const char* szSelector);

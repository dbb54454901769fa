// The entry of ostrand: reads the lane root and the mode, collects the versions, runs at
// most one device action, stops the framework and gives the exit status.
#pragma once

// argv holds argc texts, the program's name first; they stay the caller's. A version
// report exits with 0, 100 when a file could not be written, 101 when the cash devices
// did not report their versions, each failure with its own last line; a device action
// exits with its routine's status (FlashRoutines.h). An unknown selector, or an argument
// after it, exits with USAGE_ERROR_STATUS and one line, before anything is started;
// "--help" or "-h" prints the usage and exits with 0.
int OstrandMain(int argc, char** argv);

const int USAGE_ERROR_STATUS = 104;

// Sets the mode flag that szSelector names exactly; false (no flag set) for any other text.
bool SetModeFromSelector(const char* szSelector);

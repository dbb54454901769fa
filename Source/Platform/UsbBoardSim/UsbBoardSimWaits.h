// The USB link's waits shortened for the simulated board, as tests, benchmarks and a lane
// started by a test use them: a search, an event wait or a poll of tens of milliseconds.
#pragma once

#include "LinuxUsbThread.h"

namespace UsbBoardSim
{

inline void ShortenWaits(LinuxUsbThread::Waits& waits)
{
    waits.searchRetry = 100;
    waits.eventWait = 50;
    waits.idlePoll = 50;
    waits.workerWake = 50;
    waits.cleanupPause = 50;
    waits.controllerWrite = 20;
}

} // namespace UsbBoardSim

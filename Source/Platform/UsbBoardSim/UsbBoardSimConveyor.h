// The simulated conveyor controller (product kConveyorControllerProductId): it keeps the
// commands the lane writes to it on port 6 and answers belt commands ('C', front, rear,
// bagging codes: '0' as is, '1' stop, '2' forward, '3' reverse) with a scripted passage.
// A test arms a passage for a front-belt code; the next belt command with that front code
// starts it, and its steps go out in order as board messages on port 6 (arch breaks and
// unbreaks, scale messages), each after its delay. The delays count only while the item
// moves: a forward passage while the front or rear belt runs forward, a reverse passage
// while the front belt runs in reverse. A command that runs a belt the other way ends the
// passage. A scale message in a passage is also what the scale answers later polls with.
//
// Threads: any thread; a started passage runs on a thread of its own, and a reset ends it.
#pragma once

#include <string>
#include <vector>

namespace UsbBoardSim
{

struct ConveyorStep
{
    int nAfterMs;           // moving time after the step before (or the passage's start)
    std::string strMessage; // the port-6 message ("aF1000000", "s0000025000")
};

// The passage the next belt command with that front code starts (replacing one armed).
void SetConveyorPassage(char cFrontCode, const std::vector<ConveyorStep>& steps);
// A passage is armed for that front code and not yet started.
bool ConveyorPassageArmed(char cFrontCode);
// How many passages started.
int ConveyorPassagesStarted();
// The data of each port-6 packet the controller took, oldest first ("C200", "A2").
std::vector<std::string> ConveyorCommands();

} // namespace UsbBoardSim

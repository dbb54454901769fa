/*
 * Plays a scripted conveyor passage on a detached thread for as long as the belt codes say the
 * item moves. A command is recorded, updates the belts, may end the passage under way and may
 * start an armed one, whose thread then queues its steps on port 6. The generation number ties a
 * thread to its passage: raising it makes an older thread leave at its next check. Where both
 * locks are held, the devices' lock is taken before the conveyor's, and new code must keep that
 * order.
 */
#include "UsbBoardSimConveyor.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"

namespace
{

// The board port the arches and the scale report on.
constexpr uint8_t kPassagePort = 6;

struct ConveyorState
{
    std::mutex lock;
    char cFront = '1';
    char cRear = '1';
    std::map<char, std::vector<UsbBoardSim::ConveyorStep>> armed;
    // A passage runs while its generation is the current one; 0 as its code: none runs.
    unsigned long nGeneration = 0;
    char cRunning = 0;
    int nStarted = 0;
    std::vector<std::string> commands;
};

ConveyorState& Conveyor()
{
    static ConveyorState* pState = new ConveyorState(); // passage threads may outlive a test
    return *pState;
}

// Under the conveyor's lock.
bool PassageMoving(const ConveyorState& state, char cCode)
{
    return cCode == '3' ? state.cFront == '3' : state.cFront == '2' || state.cRear == '2';
}

void RunConveyorPassage(unsigned long nGeneration, char cCode, std::vector<UsbBoardSim::ConveyorStep> steps)
{
    ConveyorState& state = Conveyor();
    const std::chrono::milliseconds tick(2);
    for (const UsbBoardSim::ConveyorStep& step : steps)
    {
        // Only time measured while a belt moves is taken off: with a delay of 100 ms and a stop
        // after 40, about 60 ms stay due until the belt runs again. A step with no delay still
        // waits for movement.
        std::chrono::steady_clock::duration left = std::chrono::milliseconds(step.nAfterMs);
        for (;;)
        {
            bool bMoving = false;
            {
                std::lock_guard<std::mutex> guard(state.lock);
                if (state.nGeneration != nGeneration)
                    return;
                bMoving = PassageMoving(state, cCode);
            }
            if (bMoving && left <= std::chrono::steady_clock::duration::zero())
                break;
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(tick);
            if (bMoving)
                left -= std::chrono::steady_clock::now() - start;
        }
        // Sent under the devices' lock, so that a reset between the check and the send
        // cannot let a passage of an earlier test reach the next one.
        std::unique_lock<std::mutex> devices = UsbBoardSimInternal::LockDevices();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.nGeneration != nGeneration)
            return;
        if (step.strMessage.rfind("s0", 0) == 0)
            UsbBoardSim::SetBoardAnswer("S0", step.strMessage);
        if (UsbBoardSimInternal::PortOpenLocked(kPassagePort))
            UsbBoardSimInternal::QueueBoardDataLocked(
                kPassagePort, std::vector<uint8_t>(step.strMessage.begin(), step.strMessage.end()));
    }
    // The code is cleared only by the thread that is still current; otherwise a superseded thread
    // would wipe the code of the passage that replaced it.
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.nGeneration == nGeneration)
        state.cRunning = 0;
}

} // namespace

namespace UsbBoardSim
{

void SetConveyorPassage(char cFrontCode, const std::vector<ConveyorStep>& steps)
{
    ConveyorState& state = Conveyor();
    std::lock_guard<std::mutex> guard(state.lock);
    state.armed[cFrontCode] = steps;
}

bool ConveyorPassageArmed(char cFrontCode)
{
    ConveyorState& state = Conveyor();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.armed.count(cFrontCode) != 0;
}

int ConveyorPassagesStarted()
{
    ConveyorState& state = Conveyor();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.nStarted;
}

std::vector<std::string> ConveyorCommands()
{
    ConveyorState& state = Conveyor();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.commands;
}

} // namespace UsbBoardSim

namespace UsbBoardSimInternal
{

void ConveyorCommandLocked(const std::vector<uint8_t>& data)
{
    ConveyorState& state = Conveyor();
    std::lock_guard<std::mutex> guard(state.lock);
    // Recorded before the checks, so packets that are no belt command are listed too.
    state.commands.emplace_back(data.begin(), data.end());
    NotifyLocked();
    if (data.size() < 4 || data[0] != 'C')
        return;
    const char cFront = static_cast<char>(data[1]);
    const char cRear = static_cast<char>(data[2]);
    if (cFront != '0')
        state.cFront = cFront;
    if (cRear != '0')
        state.cRear = cRear;
    // A belt run the other way ends the passage under way.
    const bool bReverse = cFront == '3' || cRear == '3';
    // The tests differ because a forward passage may be carried by either belt, so reversing
    // either ends it, while a reverse passage depends on the front belt alone and a forward rear
    // belt leaves it running.
    if ((state.cRunning == '2' && bReverse) || (state.cRunning == '3' && cFront == '2'))
    {
        ++state.nGeneration;
        state.cRunning = 0;
    }
    const auto it = state.armed.find(cFront);
    if (it == state.armed.end())
        return;
    // The steps are taken out and the entry erased, so one arming gives one passage. Raising the
    // generation below also ends a passage still under way, whatever its direction.
    std::vector<UsbBoardSim::ConveyorStep> steps = std::move(it->second);
    state.armed.erase(it);
    const unsigned long nGeneration = ++state.nGeneration;
    state.cRunning = cFront;
    ++state.nStarted;
    std::thread(RunConveyorPassage, nGeneration, cFront, std::move(steps)).detach();
}

void ResetConveyorLocked()
{
    ConveyorState& state = Conveyor();
    std::lock_guard<std::mutex> guard(state.lock);
    // Raised, not set back to 0: a thread started as generation 3 must find 4 here, and a
    // restarted count could match it again.
    ++state.nGeneration;
    state.cRunning = 0;
    state.cFront = '1';
    state.cRear = '1';
    state.armed.clear();
    state.commands.clear();
    state.nStarted = 0;
}

} // namespace UsbBoardSimInternal

// Steps of the wall clock as this test program sees them: the program's own clock_gettime
// adds the step to CLOCK_REALTIME and passes every clock through unchanged otherwise.
// Not in sanitizer builds, whose runtimes watch the same call.
#pragma once

namespace CarvellTesting
{

// Moves CLOCK_REALTIME by that many seconds (negative: backwards) for this process.
void StepWallClock(long long llSeconds);

} // namespace CarvellTesting

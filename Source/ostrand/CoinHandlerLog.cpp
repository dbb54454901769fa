// The "CHGenerateLog" mode: has the coin handler write its non-critical log.
#include <cstdio>

#include "CashThreadListener.h"
#include "FlashRoutines.h"
#include "FlashStep.h"
#include "OstrandState.h"
#include "PlatformFile.h"

namespace
{

const int LOG_READY_CALLS = 16;

} // namespace

int GenerateCoinHandlerLog()
{
    WaitForReadyState(1, "coin", LOG_READY_CALLS);
    // Set before the request goes out, so that an answer that comes at once is kept.
    coinHandlerLogState.store(3);
    SendCashCommand("GenerateNonCriticalLogFile");
    OstrandSleep(1000);
    int nResult = 100;
    if (PollWhile([] { return coinHandlerLogState.load() == 3; }, FLASH_OUTCOME_LIMIT_MS))
    {
        const int nState = coinHandlerLogState.load();
        nResult = nState == 4 ? 1 : (nState == 5 ? 100 : 0);
    }
    else
        std::printf("No outcome of the log request within %lu minutes\n", FLASH_OUTCOME_LIMIT_MS / 60000ul);
    coinHandlerLogState.store(0);
    return nResult;
}

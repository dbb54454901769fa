#include "OstrandMain.h"

#include <cstdio>
#include <cstring>

#include "CashInfo.h"
#include "FlashRoutines.h"
#include "Hostrin.h"
#include "OstrandState.h"
#include "SecModInfo.h"
#include "SupportFunc.h"

void SetModeFromSelector(const char* szSelector)
{
    if (std::strcmp(szSelector, "BillDispenser") == 0)
        BillDispenserFlash = true;
    else if (std::strcmp(szSelector, "BillAcceptor") == 0)
        BillAcceptorFlash = true;
    else if (std::strcmp(szSelector, "CoinHandler") == 0)
        CoinHandlerFlash = true;
    else if (std::strcmp(szSelector, "CHGenerateLog") == 0)
        CoinHandlerLog = true;
}

namespace
{

int RunSelectedAction(int nModelNumber)
{
    if (BillDispenserFlash)
        return flashBillDispenser();
    if (BillAcceptorFlash)
        return flashBillAcceptorFlow();
    if (CoinHandlerFlash)
        return flashCoinHandler();
    if (CoinHandlerLog)
        return GenerateCoinHandlerLog();
    putGuiInfo(nModelNumber);
    return 0;
}

} // namespace

int OstrandMain(int argc, char** argv)
{
    sRoot = SupportFunc::GetEnvironmentVariable("LANE_HOME");
    if (sRoot.empty())
        sRoot = DEFAULT_INSTALL_ROOT;
    if (argc > 1 && argv[1] != nullptr)
        SetModeFromSelector(argv[1]);

    const int nModelNumber = getSecurityModuleInfo();
    getCashInfo(nModelNumber);
    const int nStatus = RunSelectedAction(nModelNumber);
    std::fflush(stdout);
    ShutdownFramework();
    return nStatus;
}

#include "OstrandMain.h"

#include <cstdio>
#include <cstring>

#include "CashInfo.h"
#include "FlashRoutines.h"
#include "Hostrin.h"
#include "OstrandState.h"
#include "SecModInfo.h"
#include "SupportFunc.h"

bool SetModeFromSelector(const char* szSelector)
{
    if (std::strcmp(szSelector, "BillDispenser") == 0)
        BillDispenserFlash = true;
    else if (std::strcmp(szSelector, "BillAcceptor") == 0)
        BillAcceptorFlash = true;
    else if (std::strcmp(szSelector, "CoinHandler") == 0)
        CoinHandlerFlash = true;
    else if (std::strcmp(szSelector, "CHGenerateLog") == 0)
        CoinHandlerLog = true;
    else
        return false;
    return true;
}

namespace
{

const char* const SELECTORS_ACCEPTED =
    "BillDispenser, BillAcceptor, CoinHandler or CHGenerateLog (or nothing, for the version report)";

const char* const USAGE = "usage: ostrand [BillDispenser | BillAcceptor | CoinHandler | CHGenerateLog]\n";
const char* const HELP =
    "Collects the versions of the security module and the cash devices into the lane's hardware\n"
    "versions file and its display information files, starting the framework through the access\n"
    "library where the cash devices are connected directly; with a selector it then flashes the\n"
    "bill dispenser, the bill acceptor or the coin handler from Bin/Flash-<device>/Firmware, or\n"
    "has the coin handler write its log (CHGenerateLog). LANE_HOME names the lane's root folder.\n"
    "Exit status: 0 the report written (with a selector, 0 to 4 say what was flashed), 100 a\n"
    "file not written or a flash failed, 101 the devices silent or not ready, 102 a device not\n"
    "back after a re-initialisation, 103 the coin set not cleared, 104 a usage error; a failure\n"
    "ends with an ERROR: line.\n";

bool AsksForHelp(const char* szArgument)
{
    return std::strcmp(szArgument, "--help") == 0 || std::strcmp(szArgument, "-h") == 0;
}

// A version report that fell short ends with a line that says so.
const char* ReportShortfallLine(int nShortfall)
{
    return nShortfall == REPORT_DEVICES_SILENT
               ? "ERROR: Version report incomplete: the cash devices did not report their versions"
               : "ERROR: Version report incomplete: not every file could be written";
}

// The action's exit status; a version report's shortfalls of the collection count as its own.
int RunSelectedAction(int nModelNumber, int nCollectionShortfall)
{
    if (BillDispenserFlash)
        return flashBillDispenser();
    if (BillAcceptorFlash)
        return flashBillAcceptorFlow();
    if (CoinHandlerFlash)
        return flashCoinHandler();
    if (CoinHandlerLog)
        return GenerateCoinHandlerLog();
    const bool bWritten = putGuiInfo(nModelNumber);
    if (nCollectionShortfall != 0)
        return nCollectionShortfall;
    return bWritten ? 0 : REPORT_NOT_WRITTEN;
}

bool IsVersionReport()
{
    return !BillDispenserFlash && !BillAcceptorFlash && !CoinHandlerFlash && !CoinHandlerLog;
}

} // namespace

int OstrandMain(int argc, char** argv)
{
    if (argc > 1 && AsksForHelp(argv[1]))
    {
        std::printf("%s%s", USAGE, HELP);
        return 0;
    }
    sRoot = SupportFunc::GetEnvironmentVariable("LANE_HOME");
    if (sRoot.empty())
        sRoot = DEFAULT_INSTALL_ROOT;
    // A misspelt selector or a word too many is refused before anything starts: a service
    // script must not take a plain report for the flash it asked for.
    if (argc > 1 && !SetModeFromSelector(argv[1]))
    {
        std::printf("ERROR: Usage: unknown selector \"%s\"; ostrand takes %s\n", argv[1], SELECTORS_ACCEPTED);
        return USAGE_ERROR_STATUS;
    }
    if (argc > 2)
    {
        std::printf("ERROR: Usage: unexpected argument \"%s\" after the selector %s; ostrand takes one selector of %s\n",
                    argv[2], argv[1], SELECTORS_ACCEPTED);
        return USAGE_ERROR_STATUS;
    }

    const int nModelNumber = getSecurityModuleInfo();
    const int nShortfall = getCashInfo(nModelNumber);
    const int nStatus = RunSelectedAction(nModelNumber, nShortfall);
    std::fflush(stdout);
    ShutdownFramework();
    if (IsVersionReport() && nStatus != 0)
        std::printf("%s\n", ReportShortfallLine(nStatus));
    return nStatus;
}

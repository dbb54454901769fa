/*
 * Updates the firmware of the coin handler's acceptor and controller, then hands over to the coin
 * set phase. flashCoinHandler settles once whether the handler is a recycler, runs
 * RunCoinFirmwarePhase for the units in turn and stops at the first result that is not 0. A phase
 * finds a file, compares its name with the reported version, loads it and brings the handler back
 * through ReinitializeCoinHandler. The phases share coinHandlerState and coinHandlerVersion, which
 * reports from the devices change, and returnValue, which a completed update sets to 1.
 */
#include "CoinHandlerFlash.h"

#include <cstdio>
#include <memory>

#include "CashThreadListener.h"
#include "FirmwareSearch.h"
#include "FlashRoutines.h"
#include "FlashStep.h"
#include "OstrandState.h"
#include "PlatformFile.h"

// Relative to sRoot: the firmware search puts the root before it and the tier and the pattern
// behind it.
const char* const COIN_FIRMWARE_FOLDER = "Bin\\Flash-CoinHandler\\Firmware";
const char* const COIN_NOT_READY_LINE = "Coin Handler not in proper state for firmware update!";

namespace
{

// Polls are a second apart, so each of the two waits in ReinitializeCoinHandler gives up after
// about 16 seconds.
const int COIN_READY_CALLS = 16;
const unsigned long COIN_RESET_PAUSE_MS = 20000;

struct CoinUnit
{
    const char* szFolder;
    const char* szRecyclerPattern;
    const char* szPairPattern;
    const char* szKey;
    const char* szNoFileLine;
    // Handed to printf as the format with one text argument, so it must hold exactly one %s.
    const char* szVersionLine;
    const char* szNotRequiredLine;
    const char* szFlashLine;
    const char* szCommand;
};

const CoinUnit COIN_ACCEPTOR_UNIT = {"Acceptor",
                                     "TOR*.bin",
                                     "CRS*.bin",
                                     "AcceptorFirmware:",
                                     "No acceptor firmware update file found for coin handler",
                                     "Current Acceptor Firmware Version: %s\n",
                                     "Acceptor firmware update not required",
                                     "Flashing coin handler acceptor using file %s\n",
                                     "FirmwareUpdateAcceptorCoinHandler"};
const CoinUnit COIN_CONTROLLER_UNIT = {"Controller",
                                       "PTO*.bin",
                                       "ARI*.bin",
                                       "ControllerFirmware:",
                                       "No controller firmware update file found for coin handler",
                                       "Current Controller Firmware Version: %s\n",
                                       "Controller firmware update not required",
                                       "Flashing coin handler controller using file %s\n",
                                       "FirmwareUpdateControllerCoinHandler"};

void ResetCoinHandlerAndPause()
{
    SendCashCommand("ResetCoinHandler");
    OstrandSleep(COIN_RESET_PAUSE_MS);
}

// -1 when neither the version text nor a lock file tells.
int CoinRecyclerFlag(const zelkString& strVersionText)
{
    // The handler's own report outranks the lock file, which is opened only when the text names
    // neither value.
    if (strVersionText.find("IsRecycler:true") != zelkString::npos)
        return 1;
    if (strVersionText.find("IsRecycler:false") != zelkString::npos)
        return 0;
    std::unique_ptr<FILE, int (*)(FILE*)> pLock(OpenPlatformFile(COIN_HANDLER_LOCK, "r"), &std::fclose);
    if (!pLock)
        return -1;
    char szWord[32] = {0};
    // The width 31 leaves room for the closing zero. A lock file without a word counts as "not a
    // recycler", not as unknown.
    if (std::fscanf(pLock.get(), "%31s", szWord) != 1)
        return 0;
    return zelkString(szWord) == "IsRecycler:true" ? 1 : 0;
}

// 0 when the routine goes on with the next phase, else the routine's result.
int RunCoinFirmwarePhase(const CoinUnit& unit, bool bRecycler)
{
    zelkString strDeviceFolder;
    strDeviceFolder.Format("%s\\%s", COIN_FIRMWARE_FOLDER, unit.szFolder);
    // The kind of handler selects the file: an acceptor takes TOR*.bin on a recycler and CRS*.bin
    // otherwise.
    const char* szPattern = bRecycler ? unit.szRecyclerPattern : unit.szPairPattern;
    const FirmwareChoice choice = SearchFirmwareTiers(strDeviceFolder, {szPattern});
    if (choice.SayRefusal())
        return COIN_UPDATE_FAILED;
    if (!choice.Found())
    {
        // A missing file is no failure: 0 lets the next unit and the coin sets still be handled.
        std::printf("%s\n", unit.szNoFileLine);
        return 0;
    }
    // Read now: the acceptor phase's re-initialisation may have replaced the text.
    const CoinUnitFirmware firmware = ReadCoinUnitFirmware(coinHandlerVersion.Get(), unit.szKey);
    std::printf(unit.szVersionLine, firmware.strVersion.c_str());
    // The unit is recognised by its address, so callers must pass the constant itself, not a copy.
    // The reset happens before the version check, hence also when no update follows.
    if (&unit == &COIN_ACCEPTOR_UNIT && firmware.strCode == "B1")
        ResetCoinHandlerAndPause();
    // An empty version is in every name: it never makes an update "not required".
    if (FirmwareNameHoldsVersion(choice.strPath, firmware.strVersion, szPattern))
    {
        std::printf("%s\n", unit.szNotRequiredLine);
        return 0;
    }
    // Asked only once a load is known to be needed, so a handler that is not ready does not end
    // the mode when there is nothing to load.
    if (!FlashGateOpen(coinHandlerState, COIN_HANDLER_LOCK))
    {
        std::printf("%s\n", COIN_NOT_READY_LINE);
        return COIN_NOT_READY;
    }
    if (!RunCoinHandlerFlashStep(unit.szCommand, choice.strPath, bRecycler, unit.szFlashLine, FLASH_STARTED_LINE))
        return COIN_UPDATE_FAILED;
    // Set before the re-initialisation because the update itself is done. The coin set phase
    // builds on it: a completed coin set load turns 1 into 3, and 0 into 2.
    returnValue = 1;
    return ReinitializeCoinHandler() ? 0 : COIN_REINITIALIZE_FAILED;
}

} // namespace

// With the key "AcceptorFirmware:" and the text "AcceptorFirmware:A5-B102,..." the version is
// "A5-B102" and the code "B1".
CoinUnitFirmware ReadCoinUnitFirmware(const zelkString& strVersionText, const char* szKey)
{
    CoinUnitFirmware firmware;
    const zelkString strTail = TextAfterLabel(strVersionText, szKey);
    const size_t nComma = strTail.find(',');
    if (nComma != zelkString::npos)
        firmware.strVersion = strTail.substr(0, nComma);
    const size_t nDash = firmware.strVersion.find('-');
    // Without a dash "B102" also gives "B1"; an empty version gives an empty code.
    firmware.strCode = nDash == zelkString::npos ? zelkString(firmware.strVersion.substr(0, 2))
                                                 : TextAfterLabel(firmware.strVersion, "-", 0, 2);
    return firmware;
}

bool RunCoinHandlerFlashStep(const char* szCommand, const zelkString& strPath, bool bRecycler,
                             const char* szFlashLine, const char* szStartLine)
{
    const FlashStep step{&coinHandlerState,
                         szCommand,
                         strPath,
                         szFlashLine,
                         szStartLine,
                         COIN_HANDLER_LOCK,
                         bRecycler ? "IsRecycler:true" : "IsRecycler:false"};
    // A step that ran to its end may still have failed: state 7 is the listener's report of that.
    return RunFlashStep(step) == FlashStepEnd::Ended && coinHandlerState.load() != 7;
}

bool ReinitializeCoinHandler()
{
    OstrandSleep(COIN_RESET_PAUSE_MS);
    // Cleared before anything is requested, so that a 2 seen below stems from a new version report
    // and not from the one before the reset.
    coinHandlerState.store(0);
    SendCashCommandPair("DisableCoinAcceptor", "DisableCoinDispenser");
    RequestInitializedOfMedia("Coin");
    std::printf("\nWaiting for devices to become ready\n");
    std::fflush(stdout);
    OstrandSleep(1000);
    // The outcome is not used: the versions are requested even when this wait runs out, and the
    // second wait decides.
    WaitForReadyState(1, "coin", COIN_READY_CALLS);
    SendCashCommandPair("RequestCoinAcceptorVersion", "RequestCoinDispenserVersion");
    std::printf("\nWaiting for version info\n");
    std::fflush(stdout);
    // The coin acceptor and dispenser may still stand at their versions from before the
    // reset, which makes the coin side look ready at once: the handler's own version decides.
    WaitForReadyState(2, "coin", COIN_READY_CALLS, [] { return coinHandlerState.load() == 2; });
    if (coinHandlerState.load() == 2)
        return true;
    std::printf("%s", REINITIALIZE_FAILED_TEXT);
    return false;
}

int flashCoinHandler()
{
    returnValue = 0;
    const zelkString strVersionText = coinHandlerVersion.Get();
    const int nRecycler = CoinRecyclerFlag(strVersionText);
    // Without the kind neither the file patterns nor the coin set folder can be chosen, so the
    // mode ends before anything is sent.
    if (nRecycler < 0)
    {
        std::printf("Coin Handler in error state...cannot update firmware on device!!!");
        return COIN_NOT_READY;
    }
    const bool bRecycler = nRecycler == 1;
    // A controller with code B1 costs one reset with its pause and leaves the acceptor phase out
    // of this run; the controller phase still follows.
    const bool bControllerB1 = ReadCoinUnitFirmware(strVersionText, "ControllerFirmware:").strCode == "B1";
    if (bControllerB1)
        ResetCoinHandlerAndPause();
    for (const CoinUnit* pUnit : {&COIN_ACCEPTOR_UNIT, &COIN_CONTROLLER_UNIT})
    {
        if (pUnit == &COIN_ACCEPTOR_UNIT && bControllerB1)
            continue;
        const int nResult = RunCoinFirmwarePhase(*pUnit, bRecycler);
        if (nResult != 0)
            return nResult;
    }
    // Reached also when neither unit needed firmware; returnValue is then still 0.
    return UpdateCoinSets(bRecycler);
}

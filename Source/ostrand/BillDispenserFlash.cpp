// The "BillDispenser" mode: brings the note dispenser up to the newest "*.prg" file.
#include <cstdio>

#include "FirmwareSearch.h"
#include "FlashRoutines.h"
#include "FlashStep.h"
#include "OstrandState.h"
#include "PlatformFile.h"

namespace
{

const int DISPENSER_FLASH_DONE = 1;
const int DISPENSER_FLASH_FAILED = 100;
const int DISPENSER_NOT_READY = 101;
const char* const DISPENSER_PATTERN = "*.prg";
// The dispenser's download counts the program's bytes in 32 bits.
const long long DISPENSER_MOST_BYTES = 0xFFFFFFFFll;

} // namespace

int flashBillDispenser()
{
    const FirmwareChoice choice = SearchFirmwareTiers("Bin\\Flash-BillDispenser\\Firmware", {DISPENSER_PATTERN});
    if (choice.SayRefusal())
        return DISPENSER_FLASH_FAILED;
    if (!choice.Found())
    {
        std::printf("No firmware update file found for bill dispenser\n");
        return 0;
    }
    const zelkString strVersion = TextAfterLabel(billDispenserVersion.Get(), "FirmwareVersion:");
    std::printf("Current Firmware Version: %s\n", strVersion.c_str());
    if (FirmwareNameHoldsVersion(choice.strPath, strVersion, DISPENSER_PATTERN))
    {
        std::printf("Firmware update not required\n");
        // The dispenser holds the file's version: a lock left by an interrupted flash has
        // nothing more to resume, and would open the readiness gate on later runs.
        RemovePlatformFile(BILL_DISPENSER_LOCK);
        return 0;
    }
    if (!FlashGateOpen(billDispenserState, BILL_DISPENSER_LOCK))
    {
        std::printf("Bill Dispenser not in proper state for firmware update!\n");
        return DISPENSER_NOT_READY;
    }
    const FlashStep step{&billDispenserState,
                         "FirmwareUpdateBillDispenser",
                         choice.strPath,
                         "Flashing bill dispenser using file %s\n",
                         FLASH_STARTED_LINE,
                         BILL_DISPENSER_LOCK,
                         "Update in progress...",
                         1,
                         DISPENSER_MOST_BYTES};
    if (RunFlashStep(step) != FlashStepEnd::Ended)
        return DISPENSER_FLASH_FAILED;
    return billDispenserState.load() == 5 ? DISPENSER_FLASH_FAILED : DISPENSER_FLASH_DONE;
}

#include "BillAcceptorFlash.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "CashThreadListener.h"
#include "FirmwareSearch.h"
#include "FlashRoutines.h"
#include "FlashStep.h"
#include "Hostrin.h"
#include "OstrandState.h"
#include "PlatformFile.h"
#include "SupportFunc.h"

namespace
{

const char* const ACCEPTOR_FIRMWARE_FOLDER = "Bin\\Flash-BillAcceptor\\Firmware";
const char* const ACCEPTOR_MODELS[] = {"SCN66", "SCN83", "SC66", "SC83"};
const char* const ACCEPTOR_ERROR_TEXT = "Bill Acceptor in error state...cannot update firmware on device!!!";
const char* const ACCEPTOR_NOT_READY_LINE = "Bill Acceptor not in proper state for firmware update!";
const char* const ACCEPTOR_NOT_NEEDED_LINE = "Firmware update not needed";
const int ACCEPTOR_MODEL_KNOWN = 100;
const int ACCEPTOR_FAILED = 100;
const int ACCEPTOR_NOT_READY = 101;
const int ACCEPTOR_READY_CALLS = 61;
// The acceptor takes its firmware in blocks of 32 bytes: a shorter file holds none, and a
// file of more blocks than the block number counts (0xFFFF) is more than it takes.
const long ACCEPTOR_BLOCK_BYTES = 32;
const long long ACCEPTOR_MOST_BYTES = 0xFFFFll * ACCEPTOR_BLOCK_BYTES;

// Set when a flash step timed out or was refused: the run ends at once with 100, without
// the refresh, the restart or a further flash.
bool s_bAcceptorRunAborted = false;
// The pattern that found BAFileName: its version field is where the file's version stands.
zelkString s_strAcceptorFilePattern;

zelkString AcceptorLocalCurrency()
{
    zelkString strConfig;
    strConfig.Format("%s\\%s", sRoot.c_str(), "Config\\SystemConfig.ini");
    return SupportFunc::GetConfigDataValue(strConfig, "SystemConfig", "LocalCurrency", "0");
}

bool IsAcceptorModel(const zelkString& strWord)
{
    for (const char* szModel : ACCEPTOR_MODELS)
    {
        if (strWord == szModel)
            return true;
    }
    return false;
}

// Flash step with the stage written into the lock (1 application, 2 variant, 3 combined);
// the result on success is nDoneResult.
int FlashAcceptorFile(const zelkString& strPath, int nStage, int nDoneResult)
{
    zelkString strLockText;
    strLockText.Format("%s %d", BAModel.c_str(), nStage);
    const FlashStep step{&billAcceptorState,
                         "FirmwareUpdateBillAcceptor",
                         strPath,
                         "Flashing bill acceptor using file %s\n",
                         FLASH_STARTED_LINE,
                         BILL_ACCEPTOR_LOCK,
                         strLockText,
                         ACCEPTOR_BLOCK_BYTES,
                         ACCEPTOR_MOST_BYTES};
    if (RunFlashStep(step) != FlashStepEnd::Ended)
    {
        s_bAcceptorRunAborted = true;
        return ACCEPTOR_FAILED;
    }
    return billAcceptorState.load() == 5 ? ACCEPTOR_FAILED : nDoneResult;
}

// The acceptor holds the file's version: a lock left by an interrupted flash has nothing
// more to resume (its model and stage were read at the start), and would open the readiness
// gate on later runs.
void AcceptorFileNotNeeded()
{
    RemovePlatformFile(BILL_ACCEPTOR_LOCK);
}

bool AcceptorGateOpen()
{
    if (FlashGateOpen(billAcceptorState, BILL_ACCEPTOR_LOCK))
        return true;
    std::printf("%s\n", ACCEPTOR_NOT_READY_LINE);
    return false;
}

// The note devices asked anew after a flash or a restart, with the bounded readiness waits.
void RefreshNoteDevices()
{
    billAcceptorState.store(0);
    SendCashCommandPair("DisableNoteAcceptor", "DisableNoteDispenser");
    RequestInitializedOfMedia("Note");
    std::printf("\nWaiting for devices to become ready\n");
    std::fflush(stdout);
    OstrandSleep(1000);
    WaitForReadyState(1, "note", ACCEPTOR_READY_CALLS);
    SendCashCommandPair("RequestNoteAcceptorVersion", "RequestNoteDispenserVersion");
    std::printf("\nWaiting for version info\n");
    std::fflush(stdout);
    WaitForReadyState(2, "note", ACCEPTOR_READY_CALLS);
}

bool AcceptorCameBack()
{
    if (billAcceptorState.load() == 2)
        return true;
    std::printf("%s", REINITIALIZE_FAILED_TEXT);
    return false;
}

int CombineSeparateResults(int nApplication, int nVariant)
{
    if (nApplication == 100 || nApplication == 101 || nVariant == 100 || nVariant == 101 || nApplication == -1)
        return ACCEPTOR_FAILED;
    if (nApplication == 2)
        return nVariant == 3 ? 1 : 2;
    return nVariant == 3 ? 3 : 0;
}

} // namespace

int getBillAcceptorModelType()
{
    const zelkString strVersion = billAcceptorVersion.Get();
    for (const char* szModel : ACCEPTOR_MODELS)
    {
        if (strVersion.find(zelkString("Model:") + szModel) != zelkString::npos)
        {
            BAModel = szModel;
            return ACCEPTOR_MODEL_KNOWN;
        }
    }
    std::unique_ptr<FILE, int (*)(FILE*)> pLock(OpenPlatformFile(BILL_ACCEPTOR_LOCK, "r"), &std::fclose);
    if (!pLock)
    {
        std::printf("%s", ACCEPTOR_ERROR_TEXT);
        return ACCEPTOR_NOT_READY;
    }
    char szWord[32] = {0};
    int nStage = 0;
    if (std::fscanf(pLock.get(), "%31s", szWord) == 1 && std::fscanf(pLock.get(), "%d", &nStage) != 1)
        nStage = 0;
    pLock.reset();
    if (!IsAcceptorModel(szWord))
    {
        std::printf("%s", ACCEPTOR_ERROR_TEXT);
        return ACCEPTOR_NOT_READY;
    }
    BAModel = szWord;
    if (nStage >= 1 && nStage <= 3)
        BAFlash = nStage;
    return ACCEPTOR_MODEL_KNOWN;
}

int billAcceptorFileSeparateOrCombined()
{
    const zelkString strCurrency = ConvertCurrencyCode(AcceptorLocalCurrency());
    zelkString strVariant;
    strVariant.Format("%s_VAR_*%s_*.BIN", BAModel.c_str(), strCurrency.c_str());
    zelkString strCombined;
    strCombined.Format("%s*_%s_*.BIN", BAModel.c_str(), strCurrency.c_str());
    const FirmwareChoice choice = SearchFirmwareTiers(ACCEPTOR_FIRMWARE_FOLDER, {strVariant, strCombined});
    // No file chosen ends the run with a failure either way.
    if (choice.SayRefusal())
        return 0;
    if (!choice.Found())
    {
        std::printf("No firmware update file found for bill acceptor\n");
        return 0;
    }
    BAFileName = choice.strPath;
    s_strAcceptorFilePattern = choice.nPattern == 0 ? strVariant : strCombined;
    return choice.nPattern == 0 ? 1 : 2;
}

int flashBillAcceptorApplication()
{
    zelkString strPattern = "SCN_APP_*.BIN";
    if (BAModel != "SCN83" && BAModel != "SCN66")
        strPattern.Format("%s_APP_*.BIN", BAModel.c_str());
    const FirmwareChoice choice = SearchFirmwareTiers(ACCEPTOR_FIRMWARE_FOLDER, {strPattern});
    if (choice.SayRefusal())
    {
        s_bAcceptorRunAborted = true;
        return ACCEPTOR_FAILED;
    }
    if (!choice.Found())
    {
        std::printf("No firmware update file found for bill acceptor application\n");
        return -1;
    }
    const zelkString strVersion = TextAfterLabel(billAcceptorVersion.Get(), "FirmwareVersion:", 0, 3);
    std::printf("Current Firmware Version: %s\n", strVersion.c_str());
    if (FirmwareNameHoldsVersion(choice.strPath, strVersion, strPattern))
    {
        std::printf("%s\n", ACCEPTOR_NOT_NEEDED_LINE);
        AcceptorFileNotNeeded();
        return 0;
    }
    if (!AcceptorGateOpen())
        return ACCEPTOR_NOT_READY;
    const int nResult = FlashAcceptorFile(choice.strPath, 1, 2);
    if (s_bAcceptorRunAborted)
        return nResult;
    OstrandSleep(20000);
    RefreshNoteDevices();
    return AcceptorCameBack() ? nResult : ACCEPTOR_NOT_READY;
}

int flashBillAcceptorVariantOrCombined(zelkString kind)
{
    const bool bVariant = kind == VAR;
    const int nStage = bVariant ? 2 : 3;
    const int nDone = bVariant ? 3 : 1;
    const zelkString strConfigured = AcceptorLocalCurrency();
    const zelkString strVersionText = billAcceptorVersion.Get();
    const zelkString strAcceptorCurrency = TextAfterLabel(strVersionText, "Currency:", 0, 3);
    std::printf("Currency currently configured for bill acceptor: %s\n", strAcceptorCurrency.c_str());
    if (strAcceptorCurrency.find(strConfigured) == zelkString::npos)
    {
        if (!AcceptorGateOpen())
            return ACCEPTOR_NOT_READY;
        std::printf("Updating currency to %s\n", strConfigured.c_str());
        return FlashAcceptorFile(BAFileName, nStage, nDone);
    }
    std::printf("Currency type unchanged, checking firmware difference\n");
    const zelkString strVersion = bVariant ? TextAfterLabel(strVersionText, "FirmwareVersion:", 4, 3)
                                           : TextAfterLabel(strVersionText, "FirmwareVersion:", 0, 7);
    std::printf("Current Firmware Version: %s\n", strVersion.c_str());
    if (FirmwareNameHoldsVersion(BAFileName, strVersion, s_strAcceptorFilePattern))
    {
        std::printf("%s\n", ACCEPTOR_NOT_NEEDED_LINE);
        AcceptorFileNotNeeded();
        return 0;
    }
    if (!AcceptorGateOpen())
        return ACCEPTOR_NOT_READY;
    return FlashAcceptorFile(BAFileName, nStage, nDone);
}

int flashSeparateFiles()
{
    const int nApplication = flashBillAcceptorApplication();
    if (s_bAcceptorRunAborted)
        return ACCEPTOR_FAILED;
    if (nApplication == 2 || nApplication == 100)
    {
        ShutdownFramework();
        InitializeFramework(HOSTRIN_CONFIG_NAME);
        OstrandSleep(30000);
        RefreshNoteDevices();
        if (!AcceptorCameBack())
            return ACCEPTOR_FAILED;
    }
    const int nVariant = flashBillAcceptorVariantOrCombined(VAR);
    if (s_bAcceptorRunAborted)
        return ACCEPTOR_FAILED;
    return CombineSeparateResults(nApplication, nVariant);
}

int flashBillAcceptorFlow()
{
    const int nModel = getBillAcceptorModelType();
    const int nFiles = billAcceptorFileSeparateOrCombined();
    if (nModel == ACCEPTOR_NOT_READY)
        return ACCEPTOR_NOT_READY;
    if (nFiles == 0)
        return ACCEPTOR_FAILED;
    if (BAFlash == 2)
    {
        if (nFiles == 2)
            return flashBillAcceptorVariantOrCombined(COMBINED);
        const int nVariant = flashBillAcceptorVariantOrCombined(VAR);
        return nVariant == 3 ? 4 : nVariant;
    }
    return nFiles == 2 ? flashBillAcceptorVariantOrCombined(COMBINED) : flashSeparateFiles();
}

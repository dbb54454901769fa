// The coin set phase of the "CoinHandler" mode: makes the coin handler's coin sets match
// the lane's currency, loading changed or missing sets, or clearing them all and loading
// every set of a new currency.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CashThreadListener.h"
#include "CoinHandlerFlash.h"
#include "FirmwareSearch.h"
#include "FlashStep.h"
#include "OstrandState.h"
#include "PlatformFile.h"
#include "SupportFunc.h"

namespace
{

// The issue number is five bytes at this offset of a coin set file.
const long COIN_SET_ISSUE_OFFSET = 18;
const size_t COIN_SET_ISSUE_SIZE = 5;
const char* const CURRENCY_UPDATE_COMMAND = "CurrencyUpdateCoinHandler";

// The tier folder a coin set search chose and the files of it that qualify.
struct CoinSetFolder
{
    bool bRecycler = false;
    zelkString strSetFolder; // "CoinSets-Recycler" or "CoinSets-Standard"
    zelkString strPattern;   // the currency and "*.bin"
    zelkString strTier;
    std::vector<std::string> names;
    bool bListed = false;
};

zelkString CoinSetLaneCurrency()
{
    zelkString strConfig;
    strConfig.Format("%s\\%s", sRoot.c_str(), "Config\\SystemConfig.ini");
    const zelkString strCurrency = SupportFunc::GetConfigDataValue(SupportFunc::GetPlatformPath(strConfig.c_str()),
                                                                   "SystemConfig", "LocalCurrency", "0");
    return strCurrency.substr(0, 2);
}

// False (with its message) when no tier holds a file of the pattern (nEnd: the result so
// far) or the search was refused (nEnd: COIN_UPDATE_FAILED).
bool ChooseCoinSetTier(const zelkString& strCurrency, CoinSetFolder& folder, int& nEnd)
{
    nEnd = returnValue;
    folder.strPattern.Format("%s*.bin", strCurrency.c_str());
    zelkString strDeviceFolder;
    strDeviceFolder.Format("%s\\%s", COIN_FIRMWARE_FOLDER, folder.strSetFolder.c_str());
    const FirmwareChoice choice = SearchFirmwareTiers(strDeviceFolder, {folder.strPattern});
    if (choice.SayRefusal())
    {
        nEnd = COIN_UPDATE_FAILED;
        return false;
    }
    if (!choice.Found())
    {
        std::printf("No currency update file found for coin handler\n");
        return false;
    }
    folder.strTier = FIRMWARE_TIERS[choice.nTier];
    return true;
}

// Every qualifying file of the chosen tier folder is handled, in listing order, not by date.
void ListCoinSetTier(CoinSetFolder& folder)
{
    zelkString strTierFolder;
    strTierFolder.Format("%s/%s/%s/%s", sRoot.c_str(), COIN_FIRMWARE_FOLDER, folder.strSetFolder.c_str(),
                         folder.strTier.c_str());
    folder.names.clear();
    folder.bListed =
        ListMatchingEntries(SupportFunc::GetPlatformPath(strTierFolder.c_str()), folder.strPattern, folder.names);
}

zelkString CoinSetFilePath(const CoinSetFolder& folder, const std::string& strName)
{
    zelkString strPath;
    strPath.Format("%s\\%s\\%s\\%s\\%s", sRoot.c_str(), COIN_FIRMWARE_FOLDER, folder.strSetFolder.c_str(),
                   folder.strTier.c_str(), strName.c_str());
    return SupportFunc::GetPlatformPath(strPath.c_str());
}

// The five bytes at offset 18 up to the first zero byte; fewer for a short file, and
// empty when the file cannot be read, so that such a file is loaded.
zelkString ReadCoinSetIssue(const zelkString& strPath)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pFile(OpenPlatformFile(strPath.c_str(), "rb"), &std::fclose);
    char szIssue[COIN_SET_ISSUE_SIZE + 1] = {0};
    if (pFile && std::fseek(pFile.get(), COIN_SET_ISSUE_OFFSET, SEEK_SET) == 0)
    {
        const size_t nRead = std::fread(szIssue, 1, COIN_SET_ISSUE_SIZE, pFile.get());
        szIssue[nRead] = '\0';
    }
    return szIssue;
}

// Completed coin set loads raise the result: 0 to 2, 1 to 3.
void RaiseCoinSetResult()
{
    if (returnValue == 0 || returnValue == 1)
        returnValue += 2;
}

int CloseCoinSetUpdate()
{
    SendCashCommand("ResetCoinHandler");
    return ReinitializeCoinHandler() ? returnValue : COIN_REINITIALIZE_FAILED;
}

int UpdateUnchangedCurrency(const zelkString& strCurrency, const zelkString& strVersionText, CoinSetFolder& folder)
{
    std::printf("Currency not changed, checking for updates\n");
    int nEnd = 0;
    if (!ChooseCoinSetTier(strCurrency, folder, nEnd))
        return nEnd;
    ListCoinSetTier(folder);
    const bool bLock = FlashLockExists(COIN_HANDLER_LOCK);
    if (!folder.bListed || folder.names.empty())
        return returnValue;
    if (coinHandlerState.load() != 2 && !bLock)
    {
        std::printf("%s\n", COIN_NOT_READY_LINE);
        return COIN_NOT_READY;
    }
    for (const std::string& strName : folder.names)
    {
        coinHandlerState.store(3);
        // The identifier is six characters from eight before the first "."; a shorter
        // name ends the handling of the folder.
        const size_t nDot = strName.find('.');
        if (nDot == std::string::npos || nDot < 8)
            break;
        const zelkString strPath = CoinSetFilePath(folder, strName);
        const zelkString strFileIssue = ReadCoinSetIssue(strPath);
        const zelkString strIdentifier = strName.substr(nDot - 8, 6);
        std::printf("Checking version of denomination %s\n", strIdentifier.c_str());
        const zelkString strKey = zelkString("ISSUE-") + strIdentifier + ":";
        const size_t nKey = strVersionText.find(strKey);
        bool bCompleted = true;
        if (nKey == zelkString::npos)
        {
            std::printf("Currency not in current configuration, automatically adding!\n");
            bCompleted = RunCoinHandlerFlashStep(CURRENCY_UPDATE_COMMAND, strPath, folder.bRecycler, nullptr, nullptr);
        }
        else
        {
            const zelkString strHandlerIssue = strVersionText.substr(nKey + strKey.size(), COIN_SET_ISSUE_SIZE);
            std::printf("Current version for denomination %s:   %s\n", strIdentifier.c_str(), strHandlerIssue.c_str());
            if (strHandlerIssue == strFileIssue)
                continue;
            std::printf("Flashing coin handler using file %s\\%s\\CoinSets\\%s\\%s\n", sRoot.c_str(),
                        COIN_FIRMWARE_FOLDER, folder.strTier.c_str(), strName.c_str());
            bCompleted =
                RunCoinHandlerFlashStep(CURRENCY_UPDATE_COMMAND, strPath, folder.bRecycler, nullptr, FLASH_STARTED_LINE);
        }
        if (!bCompleted)
            return COIN_UPDATE_FAILED;
        RaiseCoinSetResult();
    }
    return CloseCoinSetUpdate();
}

int UpdateChangedCurrency(const zelkString& strCurrency, CoinSetFolder& folder)
{
    int nEnd = 0;
    if (!ChooseCoinSetTier(strCurrency, folder, nEnd))
        return nEnd;
    for (const char* szCommand : {"ClearCoinSet", "ClearCoinHandlerCollectedTotals", "ClearCoinHandlerDispensedTotals",
                                  "ClearCoinHandlerPositionTotals"})
        SendCashCommand(szCommand);
    if (!PollWhile([] { return coinHandlerState.load() <= 4; }, FLASH_OUTCOME_LIMIT_MS))
    {
        std::printf("No outcome of clearing the coin set within %lu minutes\n", FLASH_OUTCOME_LIMIT_MS / 60000ul);
        return COIN_SET_CLEAR_FAILED;
    }
    if (coinHandlerState.load() == 6)
    {
        std::printf("Error clearing coinset...exiting!!!");
        return COIN_SET_CLEAR_FAILED;
    }
    if (!ReinitializeCoinHandler())
        return COIN_REINITIALIZE_FAILED;
    ListCoinSetTier(folder);
    const bool bLock = FlashLockExists(COIN_HANDLER_LOCK);
    if (!folder.bListed || folder.names.empty() || (coinHandlerState.load() != 2 && !bLock))
        return returnValue;
    for (const std::string& strName : folder.names)
    {
        if (!RunCoinHandlerFlashStep(CURRENCY_UPDATE_COMMAND, CoinSetFilePath(folder, strName), folder.bRecycler, nullptr,
                                     nullptr))
            return COIN_UPDATE_FAILED;
        RaiseCoinSetResult();
    }
    return CloseCoinSetUpdate();
}

} // namespace

int UpdateCoinSets(bool bRecycler)
{
    const zelkString strVersionText = coinHandlerVersion.Get();
    const zelkString strLaneCurrency = CoinSetLaneCurrency();
    const zelkString strHandlerCurrency = TextAfterLabel(strVersionText, "ISSUE-", 0, 2);
    std::printf("Currency currently configured for coin handler: %s\n", strHandlerCurrency.c_str());
    CoinSetFolder folder;
    folder.bRecycler = bRecycler;
    folder.strSetFolder = bRecycler ? "CoinSets-Recycler" : "CoinSets-Standard";
    if (strLaneCurrency == strHandlerCurrency)
        return UpdateUnchangedCurrency(strHandlerCurrency, strVersionText, folder);
    return UpdateChangedCurrency(strLaneCurrency, folder);
}

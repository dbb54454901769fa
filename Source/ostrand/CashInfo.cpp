#include "CashInfo.h"

#include <cstdio>

#include "CashThreadListener.h"
#include "Hostrin.h"
#include "OstrandState.h"
#include "PlatformFile.h"
#include "SupportFunc.h"

namespace
{

const char* const HARDWARE_VERSIONS_SECTION = "HardwareVersions";

zelkString RootPath(const char* szRelative)
{
    zelkString strPath;
    strPath.Format("%s\\%s", sRoot.c_str(), szRelative);
    return strPath;
}

zelkString Local(const zelkString& strPath)
{
    return SupportFunc::GetPlatformPath(strPath.c_str());
}

// The note recycler's version log: the default install root and the log's place below it,
// every separator written as two backslashes.
zelkString RecyclerVersionLogPath()
{
    zelkString strPath(DEFAULT_INSTALL_ROOT);
    strPath += "\\Bin\\Flash-carvell\\BnrVersion.Log";
    strPath.ReplaceStr("\\", "\\\\");
    return strPath;
}

// False (and said) when the key could not be written.
bool WriteVersionKey(const zelkString& strVersionsPath, const char* szKey, const zelkString& strValue)
{
    if (SupportFunc::SetConfigDataValue(Local(strVersionsPath), HARDWARE_VERSIONS_SECTION, szKey, strValue))
        return true;
    std::printf("Unable to write %s to %s\n", szKey, Local(strVersionsPath).c_str());
    return false;
}

// The three keys of one device in order; false when any could not be written.
bool WriteVersionKeys(const zelkString& strVersionsPath, const char* const szKeys[3], const zelkString values[3])
{
    bool bWritten = true;
    for (int i = 0; i < 3; ++i)
        bWritten = WriteVersionKey(strVersionsPath, szKeys[i], values[i]) && bWritten;
    return bWritten;
}

const char* const BILL_HANDLER_KEYS[3] = {"BillHandler_Manufacturer", "BillHandler_Version_File",
                                          "BillHandler_Description"};

bool WriteBillHandlerKeys(const zelkString& strMarkerPath, const zelkString& strVersionsPath, bool bRecycler)
{
    if (bRecycler)
    {
        std::printf("Detected Bill Handler presence via %s\n", Local(strMarkerPath).c_str());
        std::printf("Writing BillHandler version info to %s\n", Local(strVersionsPath).c_str());
        const zelkString values[3] = {"MEI", RecyclerVersionLogPath(), "Bill Recycler"};
        return WriteVersionKeys(strVersionsPath, BILL_HANDLER_KEYS, values);
    }
    std::printf("Clearing BillHandler version info from %s\n", Local(strVersionsPath).c_str());
    const zelkString values[3];
    return WriteVersionKeys(strVersionsPath, BILL_HANDLER_KEYS, values);
}

void SendToDevices(const zelkString& strDevices, const char* szCoin1, const char* szCoin2, const char* szNote1,
                   const char* szNote2)
{
    if (strDevices == "coin" || strDevices == "both")
        SendCashCommandPair(szCoin1, szCoin2);
    if (strDevices == "both")
        SendCashCommandPair(szNote1, szNote2);
}

struct VersionGroup
{
    const char* szLine;
    DeviceVersionText* pVersion;
    const char* szManufacturerKey;
    const char* szManufacturer;
    const char* szVersionKey;
    const char* szDescriptionKey;
    const char* szDescription;
};

const VersionGroup VERSION_GROUPS[] = {
    {"\nWriting CoinHandler version info to %s\n", &coinHandlerVersion, "CoinHandler_Manufacturer", "Money Controls",
     "CoinHandler_Version", "CoinHandler_Description", "Coin Handler"},
    {"Writing BillAcceptor version info to %s\n", &billAcceptorVersion, "BillAcceptor_Manufacturer", "MEI",
     "BillAcceptor_Version", "BillAcceptor_Description", "Bill Acceptor"},
    {"Writing BillDispenser version info to %s\n", &billDispenserVersion, "BillDispenser_Manufacturer", "Brannock",
     "BillDispenser_Version", "BillDispenser_Description", "Bill Dispenser"},
};

bool WriteReportedVersions(const zelkString& strVersionsPath)
{
    bool bWritten = true;
    for (const VersionGroup& group : VERSION_GROUPS)
    {
        const zelkString strVersion = group.pVersion->Get();
        if (strVersion.empty())
            continue;
        std::printf(group.szLine, Local(strVersionsPath).c_str());
        const char* const szKeys[3] = {group.szManufacturerKey, group.szVersionKey, group.szDescriptionKey};
        const zelkString values[3] = {group.szManufacturer, strVersion, group.szDescription};
        bWritten = WriteVersionKeys(strVersionsPath, szKeys, values) && bWritten;
    }
    return bWritten;
}

} // namespace

bool isVantrelCashSupported()
{
    const zelkString strConfig = RootPath("Config\\SystemConfig.ini");
    const zelkString strFamily =
        SupportFunc::GetConfigDataValue(strConfig, "SystemConfig", "LaneHardwareFamily", "notsetyet");
    const zelkString strCash =
        SupportFunc::GetConfigDataValue(strConfig, "CashHardwareSupport", "EnableCashHardwareSupport", "false");
    const zelkString strDirect =
        SupportFunc::GetConfigDataValue(strConfig, "CashHardwareSupport", "EnableDirectConnectedCashDevices", "false");
    return strCash == "true" && strDirect == "true" && strFamily == "vantrel";
}

int getCashInfo(int nModelNumber)
{
    const zelkString strMarkerPath = RootPath("DeviceList\\carvell");
    const zelkString strVersionsPath = RootPath("Version\\HardwareVersions.Ini");
    const bool bRecycler = SupportFunc::FileExists(strMarkerPath);
    zelkString strDevices = "none";
    if (nModelNumber > 499)
        strDevices = bRecycler ? "coin" : "both";

    int nShortfall = WriteBillHandlerKeys(strMarkerPath, strVersionsPath, bRecycler) ? 0 : REPORT_NOT_WRITTEN;

    if (strDevices == "none" || !isVantrelCashSupported())
    {
        std::printf("\nno direct connected cash devices or not vantrel \n");
        return nShortfall;
    }
    std::printf("\nQuery framework for following cash devices: %s\n", strDevices.c_str());
    std::fflush(stdout);
    SetCashThreadMessageEventListener(&SendMsgForFrameworkCashDlgReceived);
    InitializeFramework(HOSTRIN_CONFIG_NAME);

    SendToDevices(strDevices, "DisableCoinAcceptor", "DisableCoinDispenser", "DisableNoteAcceptor",
                  "DisableNoteDispenser");
    RequestInitializedOfWaitingDevices();

    std::printf("\nWaiting for devices to become ready\n");
    std::fflush(stdout);
    OstrandSleep(1000);
    // Devices that are not ready may still report a version: the collection goes on.
    WaitForReadyState(1, strDevices, CASH_READY_POLLS);

    SendToDevices(strDevices, "RequestCoinAcceptorVersion", "RequestCoinDispenserVersion",
                  "RequestNoteAcceptorVersion", "RequestNoteDispenserVersion");
    std::printf("\nWaiting for version info\n");
    std::fflush(stdout);
    if (!WaitForReadyState(2, strDevices, CASH_READY_POLLS) && nShortfall == 0)
        nShortfall = REPORT_DEVICES_SILENT;

    if (!WriteReportedVersions(strVersionsPath) && nShortfall == 0)
        nShortfall = REPORT_NOT_WRITTEN;
    return nShortfall;
}

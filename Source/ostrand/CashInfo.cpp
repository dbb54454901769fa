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

void WriteVersionKey(const zelkString& strVersionsPath, const char* szKey, const zelkString& strValue)
{
    SupportFunc::SetConfigDataValue(Local(strVersionsPath), HARDWARE_VERSIONS_SECTION, szKey, strValue);
}

void WriteBillHandlerKeys(const zelkString& strMarkerPath, const zelkString& strVersionsPath, bool bRecycler)
{
    if (bRecycler)
    {
        std::printf("Detected Bill Handler presence via %s\n", Local(strMarkerPath).c_str());
        std::printf("Writing BillHandler version info to %s\n", Local(strVersionsPath).c_str());
        WriteVersionKey(strVersionsPath, "BillHandler_Manufacturer", "MEI");
        WriteVersionKey(strVersionsPath, "BillHandler_Version_File", RecyclerVersionLogPath());
        WriteVersionKey(strVersionsPath, "BillHandler_Description", "Bill Recycler");
        return;
    }
    std::printf("Clearing BillHandler version info from %s\n", Local(strVersionsPath).c_str());
    WriteVersionKey(strVersionsPath, "BillHandler_Manufacturer", "");
    WriteVersionKey(strVersionsPath, "BillHandler_Version_File", "");
    WriteVersionKey(strVersionsPath, "BillHandler_Description", "");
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

void WriteReportedVersions(const zelkString& strVersionsPath)
{
    for (const VersionGroup& group : VERSION_GROUPS)
    {
        const zelkString strVersion = group.pVersion->Get();
        if (strVersion.empty())
            continue;
        std::printf(group.szLine, Local(strVersionsPath).c_str());
        WriteVersionKey(strVersionsPath, group.szManufacturerKey, group.szManufacturer);
        WriteVersionKey(strVersionsPath, group.szVersionKey, strVersion);
        WriteVersionKey(strVersionsPath, group.szDescriptionKey, group.szDescription);
    }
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

void getCashInfo(int nModelNumber)
{
    const zelkString strMarkerPath = RootPath("DeviceList\\carvell");
    const zelkString strVersionsPath = RootPath("Version\\HardwareVersions.Ini");
    const bool bRecycler = SupportFunc::FileExists(strMarkerPath);
    zelkString strDevices = "none";
    if (nModelNumber > 499)
        strDevices = bRecycler ? "coin" : "both";

    WriteBillHandlerKeys(strMarkerPath, strVersionsPath, bRecycler);

    if (strDevices == "none" || !isVantrelCashSupported())
    {
        std::printf("\nno direct connected cash devices or not vantrel \n");
        return;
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
    WaitForReadyState(1, strDevices, CASH_READY_POLLS);

    SendToDevices(strDevices, "RequestCoinAcceptorVersion", "RequestCoinDispenserVersion",
                  "RequestNoteAcceptorVersion", "RequestNoteDispenserVersion");
    std::printf("\nWaiting for version info\n");
    std::fflush(stdout);
    WaitForReadyState(2, strDevices, CASH_READY_POLLS);

    WriteReportedVersions(strVersionsPath);
}

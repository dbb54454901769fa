#include "CashThreadListener.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "Hostrin.h"
#include "OstrandState.h"
#include "PlatformFile.h"
#include "SupportFunc.h"

namespace
{

const char* const CASH_DEVICE_MANAGER = "CashDeviceManager";
const char* const VERSION_MARKER = "VersionInfo=";
const char* const PROGRESS_MARKER = "FirmwareUpdate_MeiNoteAcceptor_PercentDone";
const char* const RESTART_MARKER = "FirmwareUpdateRestart_MeiNoteAcceptor";
const char* const FLASH_STATUS_FILE = "..\\Logs\\FLASHSTATUS.TXT";
// The percentage starts behind the progress marker and one separator.
const size_t PROGRESS_OFFSET = 43;

struct DeviceEntry
{
    const char* szSource;
    std::atomic<int>* pState;
    DeviceVersionText* pVersion;
};

const DeviceEntry VERSION_SOURCES[] = {
    {"CoinAcceptor", &coinAcceptorState, &coinAcceptorVersion},
    {"CoinDispenser", &coinDispenserState, &coinDispenserVersion},
    {"NoteAcceptor", &billAcceptorState, &billAcceptorVersion},
    {"NoteDispenser", &billDispenserState, &billDispenserVersion},
    {"NoteHandler", &billHandlerState, &billHandlerVersion},
    {"CoinHandler", &coinHandlerState, &coinHandlerVersion},
};

struct InitializedEntry
{
    const char* szDevice;
    std::atomic<int>* pState;
};

const InitializedEntry INITIALIZED_DEVICES[] = {
    {"Media=Note~DeviceType=DISPENSER", &billDispenserState},
    {"Media=Note~DeviceType=ACCEPTOR", &billAcceptorState},
    {"Media=Coin~DeviceType=DISPENSER", &coinDispenserState},
    {"Media=Coin~DeviceType=ACCEPTOR", &coinAcceptorState},
};

// An outcome marker; a null state means the marker has its own handling.
struct OutcomeEntry
{
    const char* szMarker;
    std::atomic<int>* pState;
    int nNewState;
    const char* szLine;
};

// Table order decides when Data holds several markers.
const OutcomeEntry OUTCOMES[] = {
    {"FirmwareUpdateSuccessful_MeiNoteAcceptor", &billAcceptorState, 4, "Bill Acceptor update completed successfully!"},
    {"FirmwareUpdateSuccessful_MoneyControlsCoinRecycler", &coinHandlerState, 4, "Coin Handler update completed successfully!"},
    {"LogCreationSuccessful_MoneyControlsCoinRecycler", &coinHandlerLogState, 4, "Coin Handler Log completed successfully!"},
    {"LogCreationFailed_MoneyControlsCoinRecycler", &coinHandlerLogState, 5, "Coin Handler Log Failed!!!!!"},
    {"FirmwareUpdateSuccessful_BrannockMultimediaDispenser", &billDispenserState, 4, "Bill Dispenser update completed successfully!"},
    {"FirmwareUpdateFailed_MeiNoteAcceptor", &billAcceptorState, 5, "Bill Acceptor update failed!!!!"},
    {"FirmwareUpdateFailed_MoneyControlsCoinRecycler", &coinHandlerState, 7, "Coin Handler update failed!!!!"},
    {"FirmwareUpdateFailed_BrannockMultimediaDispenser", &billDispenserState, 5, "Bill Dispenser update failed!!!!"},
    {RESTART_MARKER, nullptr, 0, nullptr},
    {"CoinSetEmptyFailed_MoneyControlsCoinRecycler", &coinHandlerState, 6, "Coin Handler clear failed!!!!"},
    {"CoinSetEmptySuccessful_MoneyControlsCoinRecycler", &coinHandlerState, 5, "Coin Handler clear completed successfully!"},
    {PROGRESS_MARKER, nullptr, 0, nullptr},
};

bool Contains(const zelkString& strText, const char* szPart)
{
    return strText.find(szPart) != zelkString::npos;
}

// The field's text, or false when it fills its field without a NUL (it was cut).
bool ReadField(const char* pField, size_t nSize, zelkString& strText)
{
    const size_t nLength = strnlen(pField, nSize);
    if (nLength == nSize)
        return false;
    strText.assign(pField, nLength);
    return true;
}

void HandleInitialized(const zelkString& strSource, const zelkString& strMessage, const zelkString& strData)
{
    if (strSource != CASH_DEVICE_MANAGER || strMessage != "CashDeviceStatusProperty" ||
        !Contains(strData, "Property=Initialized~Value=true"))
        return;
    for (const InitializedEntry& device : INITIALIZED_DEVICES)
    {
        if (Contains(strData, device.szDevice))
            device.pState->store(1);
    }
}

void HandleVersion(const zelkString& strSource, const zelkString& strData)
{
    const size_t nMarker = strData.find(VERSION_MARKER);
    if (nMarker == zelkString::npos)
        return;
    const size_t nStart = nMarker + std::strlen(VERSION_MARKER);
    const size_t nTilde = strData.find('~', nStart);
    const zelkString strVersion = nTilde == zelkString::npos ? zelkString() : zelkString(strData.substr(nStart, nTilde - nStart));
    std::printf("%s:%s\n", strSource.c_str(), strVersion.c_str());
    for (const DeviceEntry& device : VERSION_SOURCES)
    {
        if (strSource != device.szSource)
            continue;
        device.pVersion->Set(strVersion);
        // Only a device that has not gone further (a flash routine's 3 and above) moves to 2.
        int nState = device.pState->load();
        while (nState <= 1 && !device.pState->compare_exchange_weak(nState, 2))
        {
        }
        return;
    }
}

void RestartFramework()
{
    ShutdownFramework();
    for (int i = 0; i < 3; ++i)
    {
        zelkString strCapture;
        strCapture.Format("..\\Capture\\Hostrin%d.cpt", i);
        zelkString strPrevious;
        strPrevious.Format("..\\Capture\\Hostrin%dprev.cpt", i);
        if (SupportFunc::FileExists(strCapture))
            SupportFunc::CopyFile(strCapture, strPrevious, false);
    }
    InitializeFramework(HOSTRIN_CONFIG_NAME);
}

void WriteProgress(const zelkString& strData, size_t nMarker)
{
    const size_t nStart = nMarker + PROGRESS_OFFSET;
    const zelkString strPercent = nStart < strData.size() ? zelkString(strData.substr(nStart, 3)) : zelkString();
    std::unique_ptr<FILE, int (*)(FILE*)> pFile(OpenPlatformFile(FLASH_STATUS_FILE, "w+"), &std::fclose);
    if (!pFile)
    {
        std::printf("Flash status file does not exist, not writing percent complete message!!\n");
        return;
    }
    if (std::fprintf(pFile.get(), "BillAcceptorFirmwareUpdatePercentDone%s", strPercent.c_str()) < 0 ||
        std::fclose(pFile.release()) != 0)
        std::printf("Error opening or writing to FLASHSTATUS file, not writing percent complete message!!\n");
}

void HandleOutcome(const zelkString& strSource, const zelkString& strMessage, const zelkString& strData)
{
    if (strSource != CASH_DEVICE_MANAGER || strMessage != "CMC_CASH_HARDWARE_MESSAGE")
        return;
    for (const OutcomeEntry& outcome : OUTCOMES)
    {
        const size_t nMarker = strData.find(outcome.szMarker);
        if (nMarker == zelkString::npos)
            continue;
        if (outcome.pState != nullptr)
        {
            outcome.pState->store(outcome.nNewState);
            std::printf("%s\n", outcome.szLine);
        }
        else if (outcome.szMarker == RESTART_MARKER)
            RestartFramework();
        else
            WriteProgress(strData, nMarker);
        return;
    }
}

void HandleRecord(const HostrinCashThreadMessage& record)
{
    zelkString strSource;
    zelkString strMessage;
    zelkString strData;
    if (!ReadField(record.Source, sizeof(record.Source), strSource) ||
        !ReadField(record.Message, sizeof(record.Message), strMessage) ||
        !ReadField(record.Data, sizeof(record.Data), strData))
    {
        std::printf("Cash thread message with a cut text ignored\n");
        return;
    }
    if (!BillDispenserFlash && !BillAcceptorFlash && !CoinHandlerFlash)
        std::printf(">>> %s (%s/%s)\n", strSource.c_str(), strMessage.c_str(), strData.c_str());
    strSource.Trim(false);
    HandleInitialized(strSource, strMessage, strData);
    HandleVersion(strSource, strData);
    HandleOutcome(strSource, strMessage, strData);
}

// A side is ready when its handler has reached the level (and reported at all), or else
// when both its acceptor and its dispenser have.
bool SideReady(int nLevel, int nHandler, int nDispenser, int nAcceptor)
{
    if (nHandler >= nLevel)
        return nHandler != 0;
    return nDispenser >= nLevel && nAcceptor >= nLevel;
}

} // namespace

void SendMsgForFrameworkCashDlgReceived(void* pRecord)
{
    std::unique_ptr<HostrinCashThreadMessage> pMessage(static_cast<HostrinCashThreadMessage*>(pRecord));
    if (!pMessage)
        return;
    // The library's thread has no one to report to: a failure is printed and the record dropped.
    try
    {
        HandleRecord(*pMessage);
    }
    catch (const std::exception& e)
    {
        std::printf("Cash thread message not handled: %s\n", e.what());
    }
    std::fflush(stdout);
}

void RequestInitializedOfWaitingDevices()
{
    if (coinAcceptorState.load() == 0)
        RetrieveCashDeviceStatusProperty("Coin", "ACCEPTOR_AND_DONT_CARE", "Initialized");
    if (billAcceptorState.load() == 0)
        RetrieveCashDeviceStatusProperty("Note", "ACCEPTOR_AND_DONT_CARE", "Initialized");
    if (coinDispenserState.load() == 0)
        RetrieveCashDeviceStatusProperty("Coin", "DISPENSER_AND_DONT_CARE", "Initialized");
    if (billDispenserState.load() == 0)
        RetrieveCashDeviceStatusProperty("Note", "DISPENSER_AND_DONT_CARE", "Initialized");
}

namespace
{

// The readiness of isReadyState; prints the states line unless it equals *pstrLastLine
// (when given), which then keeps the line printed.
bool CheckReadyState(int nLevel, const zelkString& kind, std::string* pstrLastLine)
{
    const int nBillAcceptor = billAcceptorState.load();
    const int nBillDispenser = billDispenserState.load();
    const int nBillHandler = billHandlerState.load();
    const int nCoinAcceptor = coinAcceptorState.load();
    const int nCoinDispenser = coinDispenserState.load();
    const int nCoinHandler = coinHandlerState.load();
    char szLine[160];
    std::snprintf(szLine, sizeof(szLine),
                  "\nbill acceptor=%d  dispenser=%d handler=%d  coin acceptor=%d dispenser=%d handler=%d\n",
                  nBillAcceptor, nBillDispenser, nBillHandler, nCoinAcceptor, nCoinDispenser, nCoinHandler);
    if (pstrLastLine == nullptr || *pstrLastLine != szLine)
    {
        std::fputs(szLine, stdout);
        if (pstrLastLine != nullptr)
            *pstrLastLine = szLine;
    }
    const bool bBillReady = SideReady(nLevel, nBillHandler, nBillDispenser, nBillAcceptor);
    const bool bCoinReady = SideReady(nLevel, nCoinHandler, nCoinDispenser, nCoinAcceptor);
    bool bReady = bBillReady && bCoinReady;
    if (kind == "bill")
        bReady = bBillReady;
    else if (kind == "coin")
        bReady = bCoinReady;
    RequestInitializedOfWaitingDevices();
    std::fflush(stdout);
    return bReady;
}

} // namespace

bool isReadyState(int nLevel, zelkString kind)
{
    return CheckReadyState(nLevel, kind, nullptr);
}

bool WaitForReadyState(int nLevel, const zelkString& kind, int nMaxCalls, const std::function<bool()>& also)
{
    std::string strLastLine;
    auto ready = [&] { return CheckReadyState(nLevel, kind, &strLastLine) && (!also || also()); };
    for (int nCall = 1; !ready(); ++nCall)
    {
        if (nCall >= nMaxCalls)
        {
            std::printf("Gave up waiting for %s after %d seconds\n",
                        nLevel == 1 ? "the devices to become ready" : "the version info", nMaxCalls - 1);
            std::fflush(stdout);
            return false;
        }
        OstrandSleep(1000);
    }
    return true;
}

void RequestInitializedOfMedia(const char* szMedia)
{
    const bool bNote = std::strcmp(szMedia, "Note") == 0;
    if ((bNote ? billAcceptorState : coinAcceptorState).load() == 0)
        RetrieveCashDeviceStatusProperty(szMedia, "ACCEPTOR_AND_DONT_CARE", "Initialized");
    if ((bNote ? billDispenserState : coinDispenserState).load() == 0)
        RetrieveCashDeviceStatusProperty(szMedia, "DISPENSER_AND_DONT_CARE", "Initialized");
}

void SendCashCommand(const char* szCommand)
{
    const char* commands[] = {szCommand};
    SendCashMachineCommands(commands, 1);
}

void SendCashCommandPair(const char* szFirst, const char* szSecond)
{
    const char* commands[] = {szFirst, szSecond};
    SendCashMachineCommands(commands, 2);
}

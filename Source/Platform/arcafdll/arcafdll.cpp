// The calls of libarcafdll over the simulated dispenser; see arcafdll.h and arcafdll_sim.h.
#include "arcafdll.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "arcafdll_sim.h"

namespace
{

constexpr int kSimPositions = 4;
constexpr int kSimHandle = 7;

struct SimCassette
{
    uint8_t uType = 0;
    int nNotes = 0;
    bool bLow = false;
    // The cassette register the status reports and the cassette request names.
    uint8_t uRegister = 0;
};

uint8_t DefaultRegister(int nPosition)
{
    return static_cast<uint8_t>('1' + nPosition);
}

struct SimState
{
    bool bOpen = false;
    std::string strPort;
    SimCassette cassettes[kSimPositions];
    bool bPositive = true;
    char szErrorText[6] = {};
    uint8_t uSensReg3 = 0;
    uint8_t uPomLevel = 231;
    std::map<std::string, std::vector<int>> scripted;
    int nStopAfter = -1;
    int nStopResult = ARF_ERR_MECHERR;
    int nRejectPosition = 0;
    int nRejected = 0;
    std::vector<int> vProgressSteps;
    std::vector<std::string> vCalls;
    ARFInitPrm_t lastInit = {};
    ARFLogControl_t lastLog = {};
    uint32_t uLastDownloadSize = 0;
    // Pick operations and auto-rejects per position since the last clear (without a
    // ledger file).
    uint32_t aPicks[kSimPositions] = {};
    bool bPicksCleared = false;
    uint16_t aRejects[kSimPositions] = {};
    bool bRejectsCleared = false;
    // Scripted: the next dispense waits this long after its first note is paid.
    int nPauseAfterFirstNoteMs = 0;
    bool bLedgerNamed = false;
    std::string strLedger;
    // Sensor transit: the caller's records, while it runs.
    ARFCommonRepl_t* pTransitCommon = nullptr;
    uint32_t* pTransitCount = nullptr;
};

std::mutex& SimLock()
{
    static std::mutex lock;
    return lock;
}

SimState& Sim()
{
    static SimState state;
    return state;
}

void ResetLocked(SimState& sim)
{
    const bool bLedgerNamed = sim.bLedgerNamed;
    const std::string strLedger = sim.strLedger;
    sim = SimState();
    sim.bLedgerNamed = bLedgerNamed;
    sim.strLedger = strLedger;
    for (int nPos = 0; nPos < kSimPositions; ++nPos)
        sim.cassettes[nPos] = SimCassette{static_cast<uint8_t>(nPos + 1), 50, false, DefaultRegister(nPos)};
    sim.vProgressSteps = {1, 2, 3};
    // "<position>:<count>": the first dispense of the process rejects that many notes first.
    const char* szReject = std::getenv("ARCAFDLL_REJECT_FIRST");
    int nPosition = 0;
    int nCount = 0;
    if (szReject != nullptr && std::sscanf(szReject, "%d:%d", &nPosition, &nCount) == 2 && nPosition >= 0 &&
        nPosition < kSimPositions && nCount > 0)
    {
        sim.nRejectPosition = nPosition;
        sim.nRejected = nCount;
    }
}

SimState& LockedSim(std::unique_lock<std::mutex>& lock)
{
    lock = std::unique_lock<std::mutex>(SimLock());
    static bool bStarted = false;
    if (!bStarted)
    {
        bStarted = true;
        ResetLocked(Sim());
    }
    return Sim();
}

std::string LedgerPathLocked(const SimState& sim)
{
    if (sim.bLedgerNamed)
        return sim.strLedger;
    const char* szEnv = std::getenv("ARCAFDLL_LEDGER");
    return szEnv != nullptr ? szEnv : "";
}

// One line, appended and synced before the call goes on.
void AppendLedgerLocked(const SimState& sim, const std::string& strLine)
{
    const std::string strPath = LedgerPathLocked(sim);
    if (strPath.empty())
        return;
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string strText = strLine + "\n";
    if (write(fd, strText.data(), strText.size()) == static_cast<ssize_t>(strText.size()))
        fsync(fd);
    close(fd);
}

// The dispenser's pick counters: a note picked counts whether it was paid or rejected;
// its auto-reject counters (each rejected note is retried) count the rejected ones. With a
// ledger file they are counted from it (the counters outlive the lane as the dispenser
// does), from a starting count per position until the first clear.
uint32_t StartingPicks(int nPosition)
{
    return static_cast<uint32_t>(100 * (nPosition + 1));
}

uint16_t StartingRejects(int nPosition)
{
    return static_cast<uint16_t>(10 * (nPosition + 1));
}

void CountersLocked(const SimState& sim, uint32_t* pPicks, uint16_t* pRejects)
{
    const std::string strPath = LedgerPathLocked(sim);
    std::ifstream file;
    if (!strPath.empty())
        file.open(strPath);
    if (!file.is_open())
    {
        for (int nPos = 0; nPos < kSimPositions; ++nPos)
        {
            pPicks[nPos] = (sim.bPicksCleared ? 0 : StartingPicks(nPos)) + sim.aPicks[nPos];
            pRejects[nPos] = static_cast<uint16_t>((sim.bRejectsCleared ? 0 : StartingRejects(nPos)) + sim.aRejects[nPos]);
        }
        return;
    }
    for (int nPos = 0; nPos < kSimPositions; ++nPos)
    {
        pPicks[nPos] = StartingPicks(nPos);
        pRejects[nPos] = StartingRejects(nPos);
    }
    std::string strLine;
    while (std::getline(file, strLine))
    {
        int nPos = -1;
        if (strLine == "CLEAR_PICK")
            std::fill(pPicks, pPicks + kSimPositions, 0u);
        else if (strLine == "CLEAR_RETR")
            std::fill(pRejects, pRejects + kSimPositions, static_cast<uint16_t>(0));
        else if (std::sscanf(strLine.c_str(), "PAID %d", &nPos) == 1 && nPos >= 0 && nPos < kSimPositions)
            ++pPicks[nPos];
        else if (std::sscanf(strLine.c_str(), "REJECT %d", &nPos) == 1 && nPos >= 0 && nPos < kSimPositions)
        {
            ++pPicks[nPos];
            ++pRejects[nPos];
        }
    }
}

// The scripted result of that call, consumed; -1 when none.
int TakeScriptedLocked(SimState& sim, const char* szCall)
{
    sim.vCalls.push_back(szCall);
    auto it = sim.scripted.find(szCall);
    if (it == sim.scripted.end() || it->second.empty())
        return -1;
    const int nResult = it->second.front();
    it->second.erase(it->second.begin());
    return nResult;
}

void FillCommonLocked(const SimState& sim, ARFCommonRepl_t& common)
{
    std::memset(&common, 0, sizeof(common));
    common.positive = sim.bPositive ? 1 : 0;
    std::memcpy(common.chErrCode, sim.szErrorText, sizeof(common.chErrCode));
    std::snprintf(common.version, sizeof(common.version), "%s", "BKD-SIM 1.00");
    std::snprintf(common.firmwareDate, sizeof(common.firmwareDate), "%s", "2026-01-01");
    common.sensReg3 = sim.uSensReg3;
    common.pomLevel = sim.uPomLevel;
    for (int nPos = 0; nPos < kARFPositions; ++nPos)
    {
        const bool bPresent = nPos < kSimPositions && sim.cassettes[nPos].uType != 0;
        common.cassReg[nPos] = bPresent ? sim.cassettes[nPos].uRegister : '0';
        common.emptyFlags[nPos] = bPresent && sim.cassettes[nPos].nNotes == 0 ? 1 : 0;
    }
}

// The open check every call but open, close and logging makes.
int CheckHandleLocked(const SimState& sim, int nHandle)
{
    return sim.bOpen && nHandle == kSimHandle ? ARF_OK : ARF_ERR_INVALID_HANDLE;
}

// Notes per position for the amount, largest value first; false when it cannot be paid.
bool PlanDispenseLocked(const SimState& sim, const ARFDispByAmountPrm_t& prm, int (&aNotes)[kSimPositions])
{
    int aOrder[kSimPositions] = {0, 1, 2, 3};
    auto value = [&](int nPos) -> uint32_t {
        const uint8_t uType = sim.cassettes[nPos].uType;
        return uType >= 1 && uType <= kARFDenominations ? prm.denominations[uType - 1] : 0;
    };
    std::stable_sort(aOrder, aOrder + kSimPositions, [&](int a, int b) { return value(a) > value(b); });
    uint32_t uLeft = prm.dispenseAmount;
    for (int nPos : aOrder)
    {
        aNotes[nPos] = 0;
        const uint32_t uValue = value(nPos);
        if (uValue == 0)
            continue;
        const uint32_t uWanted = uLeft / uValue;
        const int nTaken = static_cast<int>(std::min<uint32_t>(uWanted, static_cast<uint32_t>(sim.cassettes[nPos].nNotes)));
        aNotes[nPos] = nTaken;
        uLeft -= static_cast<uint32_t>(nTaken) * uValue;
    }
    return uLeft == 0;
}

} // namespace

ARCAFDLL_API int ARFSetLogging(ARFLogControl_t* pLog)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFSetLogging");
    if (pLog != nullptr)
        sim.lastLog = *pLog;
    return nScripted >= 0 ? nScripted : ARF_OK;
}

ARCAFDLL_API int ARFDeviceOpen(int* pHandle, ARFCommSet_t* pComm)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFDeviceOpen");
    if (nScripted >= 0)
        return nScripted;
    if (pHandle == nullptr || pComm == nullptr || pComm->comPort == nullptr)
        return ARF_ERR_BADPARAMETER;
    if (sim.bOpen)
        return ARF_ERR_ALREADYOPEN;
    sim.bOpen = true;
    sim.strPort = pComm->comPort;
    *pHandle = kSimHandle;
    return ARF_OK;
}

ARCAFDLL_API int ARFDeviceClose(int* pHandle)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFDeviceClose");
    sim.bOpen = false;
    sim.pTransitCommon = nullptr;
    sim.pTransitCount = nullptr;
    if (pHandle != nullptr)
        *pHandle = 0;
    return nScripted >= 0 ? nScripted : ARF_OK;
}

ARCAFDLL_API int ARFDeviceInit(int nHandle, ARFInitPrm_t* pPrm, ARFDevInitRepl_t* pRepl)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFDeviceInit");
    if (pPrm != nullptr)
        sim.lastInit = *pPrm;
    if (pRepl == nullptr)
        return ARF_ERR_BADPARAMETER;
    std::memset(pRepl, 0, sizeof(*pRepl));
    FillCommonLocked(sim, pRepl->common);
    for (size_t i = 0; i < sizeof(pRepl->sensor.sensor); ++i)
        pRepl->sensor.sensor[i] = static_cast<uint8_t>(0x40 + i);
    if (nScripted >= 0)
        return nScripted;
    return CheckHandleLocked(sim, nHandle);
}

ARCAFDLL_API int ARFDeviceStatus(int nHandle, ARFStatusRepl_t* pRepl)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFDeviceStatus");
    if (pRepl == nullptr)
        return ARF_ERR_BADPARAMETER;
    FillCommonLocked(sim, pRepl->common);
    if (nScripted >= 0)
        return nScripted;
    return CheckHandleLocked(sim, nHandle);
}

ARCAFDLL_API int ARFGetCassetteInfo(int nHandle, uint8_t uCassette, ARFCassInfo_t* pInfo)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFGetCassetteInfo");
    if (nScripted >= 0)
        return nScripted;
    if (pInfo == nullptr)
        return ARF_ERR_BADPARAMETER;
    const int nResult = CheckHandleLocked(sim, nHandle);
    if (nResult != ARF_OK)
        return nResult;
    // The lane names the cassette by the register byte the status reported for it.
    for (const SimCassette& cassette : sim.cassettes)
    {
        if (cassette.uType != 0 && cassette.uRegister == uCassette)
        {
            pInfo->lowSensor = cassette.bLow ? 1 : 0;
            pInfo->cassType = cassette.uType;
            return ARF_OK;
        }
    }
    pInfo->lowSensor = 0;
    pInfo->cassType = 0;
    return ARF_OK;
}

ARCAFDLL_API int ARFGetSensorHealthEx(int nHandle, ARFSensorHealth_t* pHealth)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFGetSensorHealthEx");
    if (nScripted >= 0)
        return nScripted;
    if (pHealth == nullptr)
        return ARF_ERR_BADPARAMETER;
    for (size_t i = 0; i < sizeof(pHealth->sensor); ++i)
        pHealth->sensor[i] = static_cast<uint8_t>(0x40 + i);
    return CheckHandleLocked(sim, nHandle);
}

ARCAFDLL_API int ARFReadInitLog(int nHandle, ARFReadInitLogPrm_t* pPrm, ARFReadInitLogRepl_t* pRepl)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFReadInitLog");
    if (nScripted >= 0)
        return nScripted;
    if (pPrm == nullptr || pRepl == nullptr || pPrm->operation < ARF_RIL_READ_ONLY || pPrm->operation > ARF_RIL_CLEAR_ALL)
        return ARF_ERR_BADPARAMETER;
    std::memset(pRepl, 0, sizeof(*pRepl));
    FillCommonLocked(sim, pRepl->common);
    std::snprintf(reinterpret_cast<char*>(pRepl->userData), sizeof(pRepl->userData), "%s", "SIMULATED DISPENSER");
    const int nResult = CheckHandleLocked(sim, nHandle);
    if (nResult != ARF_OK)
        return nResult;
    CountersLocked(sim, pRepl->totPickOpers, pRepl->totRetrAutoRej);
    // The log is read, then cleared.
    if (pPrm->operation == ARF_RIL_CLEAR_PICK || pPrm->operation == ARF_RIL_CLEAR_ALL)
    {
        std::fill(std::begin(sim.aPicks), std::end(sim.aPicks), 0u);
        sim.bPicksCleared = true;
        AppendLedgerLocked(sim, "CLEAR_PICK");
    }
    if (pPrm->operation == ARF_RIL_CLEAR_ERR_RETR || pPrm->operation == ARF_RIL_CLEAR_ALL)
    {
        std::fill(std::begin(sim.aRejects), std::end(sim.aRejects), static_cast<uint16_t>(0));
        sim.bRejectsCleared = true;
        AppendLedgerLocked(sim, "CLEAR_RETR");
    }
    return ARF_OK;
}

ARCAFDLL_API int ARFDispByAmount(int nHandle, ARFDispByAmountPrm_t* pPrm, ARFDispByAmountRepl_t* pRepl)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFDispByAmount");
    if (pPrm == nullptr || pRepl == nullptr)
        return ARF_ERR_BADPARAMETER;
    std::memset(pRepl, 0, sizeof(*pRepl));
    FillCommonLocked(sim, pRepl->common);
    const int nStopAfter = sim.nStopAfter;
    const int nStopResult = sim.nStopResult;
    sim.nStopAfter = -1;
    if (nScripted >= 0 && nStopAfter < 0)
        return nScripted;
    int nResult = CheckHandleLocked(sim, nHandle);
    if (nResult != ARF_OK)
        return nResult;
    int aNotes[kSimPositions];
    if (!PlanDispenseLocked(sim, *pPrm, aNotes))
        return ARF_ERR_CANTMIX;
    for (int nStep : sim.vProgressSteps)
    {
        if (pPrm->progress != nullptr)
            __atomic_store_n(pPrm->progress, nStep, __ATOMIC_RELEASE);
    }
    AppendLedgerLocked(sim, "DISPENSE " + std::to_string(pPrm->dispenseAmount));
    if (sim.nRejected > 0 && sim.cassettes[sim.nRejectPosition].nNotes >= sim.nRejected)
    {
        sim.cassettes[sim.nRejectPosition].nNotes -= sim.nRejected;
        pRepl->rejected[sim.nRejectPosition] = static_cast<uint8_t>(sim.nRejected);
        sim.aPicks[sim.nRejectPosition] += static_cast<uint32_t>(sim.nRejected);
        sim.aRejects[sim.nRejectPosition] = static_cast<uint16_t>(sim.aRejects[sim.nRejectPosition] + sim.nRejected);
        for (int i = 0; i < sim.nRejected; ++i)
            AppendLedgerLocked(sim, "REJECT " + std::to_string(sim.nRejectPosition));
    }
    sim.nRejected = 0;
    int nPaid = 0;
    for (int nPos = 0; nPos < kSimPositions && nResult == ARF_OK; ++nPos)
    {
        if (aNotes[nPos] == 0)
            continue;
        const uint32_t uValue = pPrm->denominations[sim.cassettes[nPos].uType - 1];
        for (int i = 0; i < aNotes[nPos]; ++i)
        {
            if (nStopAfter >= 0 && nPaid >= nStopAfter)
            {
                nResult = nScripted >= 0 ? nScripted : nStopResult;
                break;
            }
            --sim.cassettes[nPos].nNotes;
            ++pRepl->dispensed[nPos];
            pRepl->amountDispensed += uValue;
            ++nPaid;
            ++sim.aPicks[nPos];
            AppendLedgerLocked(sim, "PAID " + std::to_string(nPos) + " " + std::to_string(uValue));
            const char* szPause = std::getenv("ARCAFDLL_PAUSE_AFTER_FIRST_NOTE_MS");
            const int nPauseMs = sim.nPauseAfterFirstNoteMs > 0 ? sim.nPauseAfterFirstNoteMs
                                 : szPause != nullptr          ? std::atoi(szPause)
                                                               : 0;
            if (nPaid == 1 && nPauseMs > 0)
            {
                // A lane may be killed here, between notes: the lock is released meanwhile.
                sim.nPauseAfterFirstNoteMs = 0;
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(nPauseMs));
                lock.lock();
            }
        }
    }
    if (nResult == ARF_OK && nStopAfter >= 0 && nPaid >= nStopAfter)
        nResult = nScripted >= 0 ? nScripted : nStopResult;
    FillCommonLocked(sim, pRepl->common);
    AppendLedgerLocked(sim, "END " + std::to_string(nResult) + " " + std::to_string(pRepl->amountDispensed));
    return nResult;
}

ARCAFDLL_API int ARFDownloadProg(int nHandle, ARFDownloadPrm_t* pPrm, ARFDownloadRepl_t* pRepl)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFDownloadProg");
    if (pPrm == nullptr || pRepl == nullptr)
        return ARF_ERR_BADPARAMETER;
    FillCommonLocked(sim, pRepl->common);
    if (nScripted >= 0)
        return nScripted;
    const int nResult = CheckHandleLocked(sim, nHandle);
    if (nResult != ARF_OK)
        return nResult;
    if (pPrm->lpProgramData == nullptr || pPrm->progSize == 0)
        return ARF_ERR_FRMFILE;
    sim.uLastDownloadSize = pPrm->progSize;
    for (int nPercent = 0; nPercent <= 100; nPercent += 25)
    {
        if (pPrm->progress != nullptr)
            __atomic_store_n(pPrm->progress, static_cast<uint8_t>(nPercent), __ATOMIC_RELEASE);
    }
    return ARF_OK;
}

ARCAFDLL_API int ARFSensTransit(int nHandle, ARFSensTransPrm_t* pPrm)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFSensTransit");
    if (nScripted >= 0)
        return nScripted;
    if (pPrm == nullptr || pPrm->lpCommon == nullptr || pPrm->numOfChanges == nullptr)
        return ARF_ERR_BADPARAMETER;
    const int nResult = CheckHandleLocked(sim, nHandle);
    if (nResult != ARF_OK)
        return nResult;
    sim.pTransitCommon = pPrm->lpCommon;
    sim.pTransitCount = pPrm->numOfChanges;
    return ARF_OK;
}

ARCAFDLL_API int ARFCancel(int nHandle, ARFCancelRepl_t* pRepl)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    const int nScripted = TakeScriptedLocked(sim, "ARFCancel");
    if (pRepl != nullptr)
        FillCommonLocked(sim, pRepl->common);
    if (nScripted >= 0)
        return nScripted;
    const int nResult = CheckHandleLocked(sim, nHandle);
    if (nResult != ARF_OK)
        return nResult;
    sim.pTransitCommon = nullptr;
    sim.pTransitCount = nullptr;
    return ARF_OK;
}

namespace ArcaFSim
{

void Reset()
{
    std::unique_lock<std::mutex> lock;
    ResetLocked(LockedSim(lock));
}

void SetLedgerPath(const std::string& strPath)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    sim.bLedgerNamed = true;
    sim.strLedger = strPath;
}

void SetResult(const char* szCall, int nResult, int nTimes)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    for (int i = 0; i < nTimes; ++i)
        sim.scripted[szCall].push_back(nResult);
}

void SetPositive(bool bPositive)
{
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).bPositive = bPositive;
}

void SetErrorText(const char* szText)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    std::memset(sim.szErrorText, 0, sizeof(sim.szErrorText));
    std::strncpy(sim.szErrorText, szText != nullptr ? szText : "", 5);
}

void SetCassette(int nPosition, uint8_t uType, int nNotes, bool bLow, uint8_t uRegister)
{
    if (nPosition < 0 || nPosition >= kSimPositions)
        return;
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).cassettes[nPosition] =
        SimCassette{uType, uType == 0 ? 0 : nNotes, bLow, uRegister != 0 ? uRegister : DefaultRegister(nPosition)};
}

int NotesLeft(int nPosition)
{
    if (nPosition < 0 || nPosition >= kSimPositions)
        return 0;
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).cassettes[nPosition].nNotes;
}

void SetSensReg3(uint8_t uValue)
{
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).uSensReg3 = uValue;
}

void SetPomLevel(uint8_t uValue)
{
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).uPomLevel = uValue;
}

void StopDispenseAfter(int nNotes, int nResult)
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    sim.nStopAfter = nNotes;
    sim.nStopResult = nResult;
}

void RejectNext(int nRejectPosition, int nRejected)
{
    if (nRejectPosition < 0 || nRejectPosition >= kSimPositions)
        return;
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    sim.nRejectPosition = nRejectPosition;
    sim.nRejected = nRejected;
}

void SetProgressSteps(const std::vector<int>& vSteps)
{
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).vProgressSteps = vSteps;
}

void SignalSensorChange()
{
    std::unique_lock<std::mutex> lock;
    SimState& sim = LockedSim(lock);
    if (sim.pTransitCommon == nullptr || sim.pTransitCount == nullptr)
        return;
    FillCommonLocked(sim, *sim.pTransitCommon);
    __atomic_add_fetch(sim.pTransitCount, 1, __ATOMIC_RELEASE);
}

std::vector<std::string> Calls()
{
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).vCalls;
}

int CountCalls(const char* szCall)
{
    std::unique_lock<std::mutex> lock;
    const std::vector<std::string>& vCalls = LockedSim(lock).vCalls;
    return static_cast<int>(std::count(vCalls.begin(), vCalls.end(), std::string(szCall)));
}

void ClearCalls()
{
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).vCalls.clear();
}

bool IsOpen()
{
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).bOpen;
}

std::string LastPort()
{
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).strPort;
}

ARFInitPrm_t LastInitPrm()
{
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).lastInit;
}

ARFLogControl_t LastLogControl()
{
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).lastLog;
}

uint32_t LastDownloadSize()
{
    std::unique_lock<std::mutex> lock;
    return LockedSim(lock).uLastDownloadSize;
}

void PauseAfterFirstNote(int nMilliseconds)
{
    std::unique_lock<std::mutex> lock;
    LockedSim(lock).nPauseAfterFirstNoteMs = nMilliseconds;
}

uint32_t PickCount(int nPosition)
{
    std::unique_lock<std::mutex> lock;
    uint32_t aPicks[kSimPositions] = {};
    uint16_t aRejects[kSimPositions] = {};
    CountersLocked(LockedSim(lock), aPicks, aRejects);
    return nPosition >= 0 && nPosition < kSimPositions ? aPicks[nPosition] : 0;
}

uint16_t RejectCount(int nPosition)
{
    std::unique_lock<std::mutex> lock;
    uint32_t aPicks[kSimPositions] = {};
    uint16_t aRejects[kSimPositions] = {};
    CountersLocked(LockedSim(lock), aPicks, aRejects);
    return nPosition >= 0 && nPosition < kSimPositions ? aRejects[nPosition] : 0;
}

int LedgerNotesPaid(int nPosition)
{
    std::string strPath;
    {
        std::unique_lock<std::mutex> lock;
        strPath = LedgerPathLocked(LockedSim(lock));
    }
    std::ifstream file(strPath);
    std::string strLine;
    int nPaid = 0;
    const std::string strPrefix = "PAID " + std::to_string(nPosition) + " ";
    while (std::getline(file, strLine))
    {
        if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
            ++nPaid;
    }
    return nPaid;
}

} // namespace ArcaFSim

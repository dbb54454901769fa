// Feeds arbitrary vendor records (system status, base status, cash units, denominations,
// and a dispense result) through the note-recycler server's hardware side: the copies of
// the status query with its re-linking, the learning of the note list and the recycler
// rows, the status report with its code tables, the totals rebuild with the low-note
// evaluation, and both fragments. The records
// reach the interface object as the recycler's answers, through the control library
// stand-in from an in-process simulator. Runs in a fresh "Bin" folder without "Capture" or
// "Config" beside it, so log lines, learned keys and failure records are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BnrInterface.h"
#include "NoteJournal.h"
#include "BnrSimulator.h"
#include "CarvellFuzzFolder.h"

namespace
{

BnrSimulator* g_pSimulator = nullptr;
BnrInterface* g_pInterface = nullptr;

int DropReport(ControlMessagePacket*)
{
    return 0;
}

// The next nSize bytes of the input, zero-padded when it runs short.
std::vector<unsigned char> TakeRecord(const uint8_t*& pData, size_t& nLeft, size_t nSize)
{
    std::vector<unsigned char> record(nSize, 0);
    const size_t nTaken = nLeft < nSize ? nLeft : nSize;
    if (nTaken > 0)
        std::memcpy(record.data(), pData, nTaken);
    pData += nTaken;
    nLeft -= nTaken;
    return record;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("CARVELL_TEST_TIME_SCALE", "1000", 1);
    CarvellFuzz::EnterFreshBinFolder("carvell-record-fuzz");
    const std::string strSocket = std::string("/tmp/carvell-record-fuzz-") + std::to_string(::getpid()) + "/bnr.sock";
    ::setenv("BNRSIM_SOCKET", strSocket.c_str(), 1);
    // They and the journal live until the fuzzer ends the process.
    g_pSimulator = new BnrSimulator(strSocket);
    if (!g_pSimulator->Start())
        std::abort();
    g_pInterface = new BnrInterface(DropReport, *new NoteJournal("../Config"));
    if (!g_pSimulator->WaitForCalls("bnr_Open", 1))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const uint8_t chFlags = *pData++;
    --nSize;
    BnrInterface& bnr = *g_pInterface;
    // Each run starts from a clean error condition; the flags choose what is learned.
    bnr.m_bNonRecoverableHardwareError = false;
    bnr.m_bHardwareError = false;
    bnr.m_bNotesConfigured = (chFlags & 1) != 0;
    bnr.m_bRecyclersConfigured = (chFlags & 2) != 0;
    if ((chFlags & 4) == 0)
        std::memset(bnr.m_RecyclerConfig, 0, sizeof(bnr.m_RecyclerConfig));

    g_pSimulator->OverrideRecord(BnrSim::CALL_GET_SYSTEM_STATUS, TakeRecord(pData, nSize, BNR_SYSTEM_STATUS_SIZE));
    g_pSimulator->OverrideRecord(BnrSim::CALL_GET_STATUS, TakeRecord(pData, nSize, BNR_BASE_STATUS_SIZE));
    g_pSimulator->OverrideRecord(BnrSim::CALL_QUERY_CASH_UNIT, TakeRecord(pData, nSize, BNR_CASH_UNIT_SIZE));
    g_pSimulator->OverrideRecord(BnrSim::CALL_QUERY_DENOMINATIONS, TakeRecord(pData, nSize, BNR_DENOMINATION_LIST_SIZE));
    const std::vector<unsigned char> dispensed = TakeRecord(pData, nSize, BNR_CASH_ORDER_SIZE);
    std::memcpy(bnr.m_OpComplete_CashDispensed.bytes, dispensed.data(), dispensed.size());

    g_pSimulator->ClearJournal();
    zelkString strError;
    bnr.UpdateBNRHardwareStatus((chFlags & 8) != 0, strError, 1);
    bnr.m_eInterfaceStatus = BNR_READY_FOR_COMMAND;
    bnr.m_bSendDetailedStatus = true;
    bnr.m_bClientConnected = true;
    bnr.CheckAndReportHardwareStatusInformation();
    bnr.PopulateCashTrackingDataFromCashUnitQuery();
    zelkString strTracking;
    bnr.FormatCashTrackingData(true, true, (chFlags & 16) != 0, strTracking);
    zelkString strWarnings;
    bnr.FormatWarningAndErrorData(strWarnings, false);
    if (bnr.m_iDenominationCount < 1 || bnr.m_iDenominationCount > DENOMINATION_TABLE_SIZE)
        std::abort();
    return 0;
}

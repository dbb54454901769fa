// Feeds arbitrary events through the note-recycler server's three vendor callbacks: any
// identification ids, operation ids, reasons, results and 180-byte cash orders, as the
// library's thread would deliver them to the interface object, with the completion
// processing behind them. The library calls they make (present, cancel, queries) go to an
// in-process simulator. A collection event never adds more than one note's limit to the
// running total. Runs in a fresh "Bin" folder without "Capture" or "Config" beside it, so
// log lines, journal records and failure records are dropped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "BnrInterface.h"
#include "NoteJournal.h"
#include "BnrSimulator.h"
#include "CarvellFuzzFolder.h"

namespace
{

BnrSimulator* g_pCallbackSimulator = nullptr;
BnrInterface* g_pCallbackInterface = nullptr;

int DropCallbackReport(ControlMessagePacket*)
{
    return 0;
}

// The operations, statuses and reasons the callbacks know, so that most events reach
// their processing; a selector past the table's end takes the raw value.
const int32_t KNOWN_CODES[] = {XFS_O_CDR_DISPENSE,
                               XFS_O_CDR_RESET,
                               XFS_O_CDR_CASH_IN_START,
                               XFS_O_CDR_CASH_IN,
                               XFS_O_CDR_CASH_IN_END,
                               XFS_O_CDR_EMPTY,
                               XFS_O_CDR_PRESENT,
                               BNRXFS_O_CDR_PARK,
                               XFS_S_CDR_DEVICE_STATUS_CHANGED,
                               XFS_S_CDR_CASH_TAKEN,
                               XFS_S_CDR_CASH_AVAILABLE,
                               XFS_I_CDR_BILL_REFUSED,
                               XFS_E_CANCELLED,
                               XFS_E_ILLEGAL,
                               0};
const size_t KNOWN_CODE_COUNT = sizeof(KNOWN_CODES) / sizeof(KNOWN_CODES[0]);

class EventReader
{
public:
    EventReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nLeft(nSize) {}
    bool Empty() const { return m_nLeft == 0; }
    uint8_t Byte()
    {
        if (m_nLeft == 0)
            return 0;
        --m_nLeft;
        return *m_pData++;
    }
    int32_t Value()
    {
        uint32_t ulValue = 0;
        for (int n = 0; n < 4; ++n)
            ulValue |= static_cast<uint32_t>(Byte()) << (8 * n);
        return static_cast<int32_t>(ulValue);
    }
    // A known code by a selector byte, or the raw value that follows.
    int32_t Code()
    {
        const uint8_t chSelector = Byte();
        return chSelector < KNOWN_CODE_COUNT ? KNOWN_CODES[chSelector] : Value();
    }
    // A cash order: zero-padded when the input runs short.
    void Order(std::vector<unsigned char>& order)
    {
        std::fill(order.begin(), order.end(), 0);
        const size_t nTaken = m_nLeft < order.size() ? m_nLeft : order.size();
        if (nTaken > 0)
            std::memcpy(order.data(), m_pData, nTaken);
        m_pData += nTaken;
        m_nLeft -= nTaken;
    }

private:
    const uint8_t* m_pData;
    size_t m_nLeft;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("CARVELL_TEST_TIME_SCALE", "1000", 1);
    CarvellFuzz::EnterFreshBinFolder("carvell-callback-fuzz");
    const std::string strSocket = std::string("/tmp/carvell-callback-fuzz-") + std::to_string(::getpid()) + "/bnr.sock";
    ::setenv("BNRSIM_SOCKET", strSocket.c_str(), 1);
    // They and the journal live until the fuzzer ends the process.
    g_pCallbackSimulator = new BnrSimulator(strSocket);
    if (!g_pCallbackSimulator->Start())
        std::abort();
    g_pCallbackInterface = new BnrInterface(DropCallbackReport, *new NoteJournal("../Config"));
    if (!g_pCallbackSimulator->WaitForCalls("bnr_Open", 1))
        std::abort();
    // At the fuzzer's exit the interface thread and the library's thread end before the
    // statics they log through go away.
    std::atexit([] {
        ControlMessagePacketPtr pShutdown(
            NewControlMessagePacket(CMT_REQUEST_SHUTDOWN, "<BNRCommand><Command>ShutdownInterface</Command></BNRCommand>"));
        BnrInterface::AddInterfaceMessageAndSetEvent(pShutdown.get());
        for (int n = 0; n < 500 && !BnrInterface::m_bBnrInterfaceThreadExited; ++n)
            ::usleep(10000);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    BnrInterface& bnr = *g_pCallbackInterface;
    bnr.m_eInterfaceStatus = BNR_READY_FOR_COMMAND;
    bnr.m_bNonRecoverableHardwareError = false;
    bnr.m_bHardwareError = false;
    EventReader reader(pData, nSize);
    std::vector<unsigned char> order(BNR_CASH_ORDER_SIZE);
    // At most a few events per input, so that each run stays short.
    for (int nEvent = 0; nEvent < 8 && !reader.Empty(); ++nEvent)
    {
        const uint8_t chKind = reader.Byte();
        const bool bWithData = (chKind & 4) != 0;
        switch (chKind % 3)
        {
        case 0:
        {
            const int32_t nId = reader.Value();
            const int32_t nOperation = reader.Code();
            const int32_t nReason = reader.Code();
            reader.Order(order);
            const uint32_t ulBefore = bnr.m_TotalCollected;
            BnrInterface::intermediateOccured(nId, nOperation, nReason, bWithData ? order.data() : nullptr);
            if (bnr.m_TotalCollected - ulBefore > 500000u)
                std::abort();
            break;
        }
        case 1:
        {
            const int32_t nId = reader.Value();
            const int32_t nOperation = reader.Code();
            const int32_t nResult = reader.Code();
            const int32_t nExtended = reader.Value();
            reader.Order(order);
            BnrInterface::operationCompleteOccured(nId, nOperation, nResult, nExtended, bWithData ? order.data() : nullptr);
            break;
        }
        default:
        {
            const int32_t nStatus = reader.Code();
            int32_t nDeviceStatus = reader.Value();
            const int32_t nResult = reader.Value();
            const int32_t nExtended = reader.Value();
            BnrInterface::statusOccured(nStatus, nResult, nExtended, bWithData ? &nDeviceStatus : nullptr);
            break;
        }
        }
    }
    if (bnr.m_iDenominationCount < 1 || bnr.m_iDenominationCount > DENOMINATION_TABLE_SIZE)
        std::abort();
    return 0;
}

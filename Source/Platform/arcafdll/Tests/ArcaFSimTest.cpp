// The dispenser library stand-in on its own: opening, a dispense paid from the cassettes
// with its ledger, a dispense cut short, scripted results.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "arcafdll.h"
#include "arcafdll_sim.h"

namespace
{

class ArcaFSimTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ledger = std::filesystem::temp_directory_path() / ("arcafsim-" + std::to_string(getpid()) + ".ledger");
        std::filesystem::remove(m_ledger);
        ArcaFSim::SetLedgerPath(m_ledger.string());
        ArcaFSim::Reset();
    }
    void TearDown() override { std::filesystem::remove(m_ledger); }

    int Open()
    {
        ARFCommSet_t comm = {};
        comm.comPort = "/dev/disp0";
        comm.modelDispenser = 53;
        return ARFDeviceOpen(&m_nHandle, &comm);
    }

    // Notes of 5 for type 1 and of 20 for type 2 (major units).
    static ARFDispByAmountPrm_t Amount(uint32_t uAmount, int32_t* pProgress)
    {
        ARFDispByAmountPrm_t prm = {};
        prm.dispenseAmount = uAmount;
        prm.denominations[0] = 5;
        prm.denominations[1] = 20;
        prm.progress = pProgress;
        return prm;
    }

    std::filesystem::path m_ledger;
    int m_nHandle = 0;
};

TEST_F(ArcaFSimTest, OpensOnceAndAnswersOnlyAnOpenHandle)
{
    ARFStatusRepl_t status = {};
    EXPECT_EQ(ARF_ERR_INVALID_HANDLE, ARFDeviceStatus(7, &status));
    ASSERT_EQ(ARF_OK, Open());
    EXPECT_EQ("/dev/disp0", ArcaFSim::LastPort());
    int nSecond = 0;
    ARFCommSet_t comm = {};
    comm.comPort = "/dev/disp0";
    EXPECT_EQ(ARF_ERR_ALREADYOPEN, ARFDeviceOpen(&nSecond, &comm));
    EXPECT_EQ(ARF_OK, ARFDeviceStatus(m_nHandle, &status));
    EXPECT_EQ(1, status.common.positive);
    EXPECT_EQ('1', status.common.cassReg[0]);
    EXPECT_EQ('4', status.common.cassReg[3]);
    EXPECT_EQ('0', status.common.cassReg[4]);
    // A cassette is named by its register byte.
    ArcaFSim::SetCassette(2, 7, 10, true);
    ARFCassInfo_t info = {};
    EXPECT_EQ(ARF_OK, ARFGetCassetteInfo(m_nHandle, '3', &info));
    EXPECT_EQ(7, info.cassType);
    EXPECT_EQ(1, info.lowSensor);
    EXPECT_EQ(ARF_OK, ARFGetCassetteInfo(m_nHandle, 2, &info));
    EXPECT_EQ(0, info.cassType);
    ARFDeviceClose(&m_nHandle);
    EXPECT_EQ(0, m_nHandle);
    EXPECT_FALSE(ArcaFSim::IsOpen());
}

TEST_F(ArcaFSimTest, ADispensePaysTheFewestNotesAndLedgersEachOne)
{
    ASSERT_EQ(ARF_OK, Open());
    int32_t nProgress = 0;
    ArcaFSim::SetProgressSteps({1, 2, 3});
    ArcaFSim::RejectNext(1, 1);
    ARFDispByAmountPrm_t prm = Amount(45, &nProgress);
    ARFDispByAmountRepl_t repl = {};
    EXPECT_EQ(ARF_OK, ARFDispByAmount(m_nHandle, &prm, &repl));
    EXPECT_EQ(45u, repl.amountDispensed);
    EXPECT_EQ(1, repl.dispensed[0]);
    EXPECT_EQ(2, repl.dispensed[1]);
    EXPECT_EQ(1, repl.rejected[1]);
    EXPECT_EQ(3, nProgress);
    EXPECT_EQ(1, ArcaFSim::LedgerNotesPaid(0));
    EXPECT_EQ(2, ArcaFSim::LedgerNotesPaid(1));
    EXPECT_EQ(49, ArcaFSim::NotesLeft(0));
    EXPECT_EQ(47, ArcaFSim::NotesLeft(1));

    ARFDispByAmountPrm_t odd = Amount(7, &nProgress);
    EXPECT_EQ(ARF_ERR_CANTMIX, ARFDispByAmount(m_nHandle, &odd, &repl));
    EXPECT_EQ(0u, repl.amountDispensed);
}

TEST_F(ArcaFSimTest, ADispenseCutShortReportsWhatLeftAndTheLedgerAgrees)
{
    ASSERT_EQ(ARF_OK, Open());
    ArcaFSim::StopDispenseAfter(1);
    ARFDispByAmountPrm_t prm = Amount(40, nullptr);
    ARFDispByAmountRepl_t repl = {};
    EXPECT_EQ(ARF_ERR_MECHERR, ARFDispByAmount(m_nHandle, &prm, &repl));
    EXPECT_EQ(20u, repl.amountDispensed);
    EXPECT_EQ(1, repl.dispensed[1]);
    EXPECT_EQ(1, ArcaFSim::LedgerNotesPaid(1));
    // The stop applies to one dispense only.
    EXPECT_EQ(ARF_OK, ARFDispByAmount(m_nHandle, &prm, &repl));
    EXPECT_EQ(3, ArcaFSim::LedgerNotesPaid(1));
}

TEST_F(ArcaFSimTest, ScriptedResultsAndRepliesComeOnceEach)
{
    ASSERT_EQ(ARF_OK, Open());
    ArcaFSim::SetResult("ARFDeviceStatus", ARF_ERR_TIMEOUT, 2);
    ArcaFSim::SetPositive(false);
    ArcaFSim::SetErrorText("F809");
    ARFStatusRepl_t status = {};
    EXPECT_EQ(ARF_ERR_TIMEOUT, ARFDeviceStatus(m_nHandle, &status));
    EXPECT_EQ(ARF_ERR_TIMEOUT, ARFDeviceStatus(m_nHandle, &status));
    EXPECT_EQ(ARF_OK, ARFDeviceStatus(m_nHandle, &status));
    EXPECT_EQ(0, status.common.positive);
    EXPECT_EQ(0, std::strncmp("F809", status.common.chErrCode, 5));
    EXPECT_EQ(3, ArcaFSim::CountCalls("ARFDeviceStatus"));

    uint8_t aProgram[10] = {};
    uint8_t uProgress = 0;
    ARFDownloadPrm_t download = {aProgram, sizeof(aProgram), &uProgress};
    ARFDownloadRepl_t downloadRepl = {};
    EXPECT_EQ(ARF_OK, ARFDownloadProg(m_nHandle, &download, &downloadRepl));
    EXPECT_EQ(100, uProgress);
    EXPECT_EQ(10u, ArcaFSim::LastDownloadSize());
}

} // namespace

namespace
{

TEST_F(ArcaFSimTest, PickCountersCountEveryNotePickedAndOutliveTheProcessInTheLedger)
{
    ASSERT_EQ(ARF_OK, Open());
    ARFReadInitLogPrm_t readOnly = {};
    ARFReadInitLogRepl_t log = {};
    ASSERT_EQ(ARF_OK, ARFReadInitLog(m_nHandle, &readOnly, &log));
    EXPECT_EQ(100u, log.totPickOpers[0]);
    EXPECT_EQ(200u, log.totPickOpers[1]);
    EXPECT_EQ(10u, log.totRetrAutoRej[0]);
    // 45 = 20 + 20 + 5, and one note of position 0 rejected first: picked too, and counted
    // as an auto-reject.
    int32_t nProgress = 0;
    ARFDispByAmountPrm_t prm = Amount(45, &nProgress);
    ARFDispByAmountRepl_t reply = {};
    ArcaFSim::RejectNext(0, 1);
    ASSERT_EQ(ARF_OK, ARFDispByAmount(m_nHandle, &prm, &reply));
    ASSERT_EQ(ARF_OK, ARFReadInitLog(m_nHandle, &readOnly, &log));
    EXPECT_EQ(102u, log.totPickOpers[0]);
    EXPECT_EQ(202u, log.totPickOpers[1]);
    EXPECT_EQ(300u, log.totPickOpers[2]);
    EXPECT_EQ(11u, log.totRetrAutoRej[0]);
    EXPECT_EQ(20u, log.totRetrAutoRej[1]);
    // A new process (Reset) reads the same counters from the ledger.
    ArcaFSim::Reset();
    EXPECT_EQ(102u, ArcaFSim::PickCount(0));
    EXPECT_EQ(202u, ArcaFSim::PickCount(1));
    EXPECT_EQ(11u, ArcaFSim::RejectCount(0));
    // A clear reports the counters, then they start from nothing, also for the next process.
    ASSERT_EQ(ARF_OK, Open());
    ARFReadInitLogPrm_t clear = {};
    clear.operation = ARF_RIL_CLEAR_PICK;
    ASSERT_EQ(ARF_OK, ARFReadInitLog(m_nHandle, &clear, &log));
    EXPECT_EQ(102u, log.totPickOpers[0]);
    ArcaFSim::Reset();
    EXPECT_EQ(0u, ArcaFSim::PickCount(0));
    EXPECT_EQ(0u, ArcaFSim::PickCount(3));
    // Clearing the picks leaves the auto-rejects; clearing errors and retries clears them.
    EXPECT_EQ(11u, ArcaFSim::RejectCount(0));
    ASSERT_EQ(ARF_OK, Open());
    clear.operation = ARF_RIL_CLEAR_ERR_RETR;
    ASSERT_EQ(ARF_OK, ARFReadInitLog(m_nHandle, &clear, &log));
    EXPECT_EQ(11u, log.totRetrAutoRej[0]);
    ArcaFSim::Reset();
    EXPECT_EQ(0u, ArcaFSim::RejectCount(0));
    EXPECT_EQ(0u, ArcaFSim::PickCount(0));
    // Without a ledger file they are kept in the process.
    ArcaFSim::SetLedgerPath("");
    ArcaFSim::Reset();
    ASSERT_EQ(ARF_OK, Open());
    prm = Amount(5, &nProgress);
    ASSERT_EQ(ARF_OK, ARFDispByAmount(m_nHandle, &prm, &reply));
    EXPECT_EQ(101u, ArcaFSim::PickCount(0));
    ArcaFSim::SetLedgerPath(m_ledger.string());
}

} // namespace

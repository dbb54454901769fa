// The Brannock note dispenser in use: its cassettes checked against the configuration, the
// dispense by amount with its progress poll and time-out, the thread's error replies and
// the keys they become, the version entries, the firmware download, the maintenance
// functions and the initialisation-log report. The device runs beside the real dispenser
// thread over the library stand-in (BrannockDeviceFixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <chrono>

#include "Brannock/BrannockDeviceFixture.h"
#include "DataStorageContainer.h"
#include "ThesselFactory.h"

using BrannockTesting::BrannockDeviceTest;

namespace
{

bool Has(const std::vector<std::string>& vItems, const std::string& strItem)
{
    return std::find(vItems.begin(), vItems.end(), strItem) != vItems.end();
}

// Used where an entry must be present exactly once; Has would let a duplicate pass.
size_t CountOf(const std::vector<std::string>& vItems, const std::string& strItem)
{
    return static_cast<size_t>(std::count(vItems.begin(), vItems.end(), strItem));
}

// An error record as the thread sends it. A code shorter than the field keeps the zeros behind it,
// and one that fills the field is copied without a closing zero.
BKDErrorStr BrannockError(unsigned char cCode, int nReturn, const char* szCode, bool bRetry = false)
{
    BKDErrorStr error = {};
    error.cMessageType = cCode;
    error.iErrorCode = nReturn;
    std::memcpy(error.chErrCode, szCode, strnlen(szCode, sizeof(error.chErrCode)));
    error.bRetry = bRetry ? 1 : 0;
    return error;
}

// A file that is missing or cannot be opened reads as "", so a check on its text fails with a
// message instead of an exception.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Adds to the device fixture what the money tests need: a coin dispenser, a persisted store on
// disk and a lane restart. The fixture owns the coin dispenser and the store, while the cash
// thread holds only raw pointers to them, which decides the order in TearDown.
class BrannockInUseTest : public BrannockDeviceTest
{
protected:
    // The parameters of a by-name call.
    static ParameterList Params(const char* szName, const zelkString& strValue)
    {
        ParameterList params;
        params.Add(strValue, szName);
        return params;
    }
    // Plays the poll timer running out and follows every request this sets off, including a new
    // cassette collection, until all are answered. The triggers stay in m_vTriggers for the test
    // to look at.
    void ExpireStatusPoll()
    {
        m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER);
        m_vTriggers = Pump();
    }
    // A coin dispenser beside the note dispenser: the manager reports dispenses only then.
    void AddCoinDispenser()
    {
        WendralFactory* pFactory = WendralFactory::GetWendralFactory("TestCashDeviceFactory");
        ASSERT_NE(nullptr, pFactory);
        m_pCoin.reset(dynamic_cast<CashDevice*>(
            pFactory->GetNewDevice("GetNewTestCoinDispenser", m_pCashThread.get(), "Tests", "CoinOut")));
        ASSERT_NE(nullptr, m_pCoin.get());
        m_pCoin->SetLogicalName("CoinOut");
        // The manager finds its devices through the cash thread's worker list, so the coin
        // dispenser has to be on the list before the device objects are created a second time.
        m_pCashThread->m_vWorkers.push_back(m_pCoin.get());
        m_pManager->CreateDeviceObjects();
    }
    // A dispense answered by an error reply and then the dispense reply.
    std::vector<std::string> PumpTwoReplies()
    {
        // The cash thread counts one answer per request, but a failed dispense brings two, E and
        // then '2'. Without the extra count Pump would stop after the E and its Clear would drop
        // the dispense reply.
        ++m_pCashThread->m_nOutstanding;
        return Pump();
    }
    // The persisted cash data, in a file of its own that a restart keeps.
    void UsePersistedStore()
    {
        // The file is made only on the first call. After a restart the same path is loaded again
        // with whatever the old lane saved in it.
        if (m_persisted.empty())
        {
            // The process id keeps test programs that run side by side from sharing one file.
            m_persisted = std::filesystem::temp_directory_path() / ("brannock-persisted-" + std::to_string(getpid()) + ".xml");
            WriteFile(m_persisted, "<PersistedCashData/>");
        }
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load(m_persisted.c_str()));
        // Each change has to reach the file by itself, because Persisted reads the file and a
        // restart has nothing else to go on.
        m_pStore->SetAutoPersist(true);
        m_pCashThread->m_pStore = m_pStore.get();
    }
    // Reads the file and not the container, so a value counts only once it is really saved. The
    // text between the opening tag and the next '<' is returned; a node that is missing, empty or
    // written as a single closed tag gives "" alike.
    std::string Persisted(const char* szNode)
    {
        const std::string strFile = ReadText(m_persisted);
        const std::string strOpen = std::string("<") + szNode + ">";
        const size_t nAt = strFile.find(strOpen);
        if (nAt == std::string::npos)
            return "";
        const size_t nFrom = nAt + strOpen.size();
        return strFile.substr(nFrom, strFile.find('<', nFrom) - nFrom);
    }
    // The lane goes down and comes up again: a new device and dispenser thread over the same
    // persisted file and the same dispenser (its ledger and counters), the library reopened.
    void RestartLane()
    {
        const std::filesystem::path ledger = m_root / "Extract" / "dispenser.ledger";
        // The ledger lies in the lane's own folder tree, so its text is carried over in memory
        // while TearDown and SetUp run.
        const std::string strLedger = ReadText(ledger);
        // What the old lane never saw is gone with it.
        Clear();
        // Requests of the old lane will never be answered here; left in the count they would make
        // Pump wait in vain.
        m_pCashThread->m_nOutstanding = 0;
        m_pCashThread->m_pStore = nullptr;
        m_pStore.reset();
        // Tells TearDown to leave the persisted file in place, since it is what the new lane has
        // to recover from.
        m_bRestarting = true;
        TearDown();
        SetUp();
        m_bRestarting = false;
        // The ledger must be back before StartDevice and the start-up's log request; otherwise the
        // counters would not show the notes paid before the restart.
        WriteFile(m_root / "Extract" / "dispenser.ledger", strLedger);
        // An ASSERT inside a helper ends only that helper. The wrapper makes the caller stop as
        // well, so no test goes on with a device that was never built.
        ASSERT_NO_FATAL_FAILURE(StartDevice());
        ASSERT_NO_FATAL_FAILURE(AddCoinDispenser());
        ASSERT_NO_FATAL_FAILURE(UsePersistedStore());
    }
    // The cash thread lets go of the store and the workers before their owners are released, and
    // only then does the base fixture destroy the device, the manager and the thread. The thread
    // is null when the test ended before StartDevice got that far.
    void TearDown() override
    {
        if (m_pCashThread)
        {
            m_pCashThread->m_pStore = nullptr;
            m_pCashThread->m_vWorkers.clear();
        }
        m_pStore.reset();
        m_pCoin.reset();
        BrannockDeviceTest::TearDown();
        if (!m_bRestarting && !m_persisted.empty())
            std::filesystem::remove(m_persisted);
    }
    bool m_bRestarting = false;
    std::vector<std::string> m_vTriggers;
    std::unique_ptr<CashDevice> m_pCoin;
    std::unique_ptr<DataStorageContainer> m_pStore;
    std::filesystem::path m_persisted;
};

// ---- Cassettes ----

TEST_F(BrannockInUseTest, CassettesAreNamedByTypeAndCheckedAgainstTheConfiguration)
{
    // Types 1, 2, 3, 5: 'E' is configured but disabled, and no cassette pays D's 5000.
    ArcaFSim::SetCassette(3, 5, 50);
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    ASSERT_EQ(4u, m_pDevice->Cassettes().size());
    // The last position holds type 5, letter E. Though disabled in the configuration, it still
    // gets its name, value and display; the disabled setting shows only as an error further down.
    const struct
    {
        const char* szLetter;
        int nValue;
        const char* szDisplay;
    } expected[] = {{"A", 500, "$5"}, {"B", 2000, "$20"}, {"C", 1000, "$10"}, {"E", 10000, "$100"}};
    for (size_t nPos = 0; nPos < 4; ++nPos)
    {
        const BKDCassetteStr& cassette = m_pDevice->Cassettes()[nPos];
        EXPECT_EQ(expected[nPos].szLetter, std::string(cassette.sCassetteConfigDecode)) << nPos;
        EXPECT_EQ(expected[nPos].nValue, cassette.iCassetteDenomination) << nPos;
        EXPECT_EQ(expected[nPos].szDisplay, std::string(cassette.sDisplay)) << nPos;
        // 300 does not fit a byte, where it would be left as 300 - 256 = 44. The cassette record
        // has to keep the full value.
        EXPECT_EQ(nPos == 0 ? 300 : 150, cassette.iLongThreshold) << nPos;
        EXPECT_EQ(12, cassette.iBillThickness) << nPos;
    }
    const std::vector<std::string> vErrors = m_pDevice->ErrorDetails();
    // The two errors come from opposite checks: D is configured and enabled but no position holds
    // it, so its $50 is reported out; E is in the machine but not enabled, so it is invalid.
    EXPECT_TRUE(Has(vErrors, "CASSETTE_OUT($50)")) << ::testing::PrintToString(vErrors);
    EXPECT_TRUE(Has(vErrors, "INVALID_CASSETTE()")) << ::testing::PrintToString(vErrors);
    // Checked again on the next reply: each error stays listed once.
    ExpireStatusPoll();
    const std::vector<std::string> vAgain = m_pDevice->ErrorKeys();
    // A plain append on each check would give 2 here after the second status reply.
    EXPECT_EQ(1u, CountOf(vAgain, "CASSETTE_OUT"));
    EXPECT_EQ(1u, CountOf(vAgain, "INVALID_CASSETTE"));
}

TEST_F(BrannockInUseTest, AnEmptyCassetteIsAPickerFaultWithItsPositionCode)
{
    // Position 2 holds type 3, the $10 cassette C, with no notes in it. The display text and the
    // code in the error below both follow from this one cassette.
    ArcaFSim::SetCassette(2, 3, 0);
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    ExpireStatusPoll();
    const std::vector<std::string> vErrors = m_pDevice->ErrorDetails();
    EXPECT_TRUE(Has(vErrors, "CASSETTE_PICKER_FAULT($10,3100)")) << ::testing::PrintToString(vErrors);
}

TEST_F(BrannockInUseTest, AChangedRegisterOrCountStartsTheCollectionOver)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    // Position 1 reported under another register byte.
    ArcaFSim::SetCassette(1, 2, 50, false, 'X');
    m_pCashThread->m_strRequests.clear();
    ExpireStatusPoll();
    // Read in order: one status request, whose reply shows the changed register, then a cassette
    // request for each of the four positions, then one device initialisation.
    EXPECT_EQ("011113", m_pCashThread->m_strRequests);
    EXPECT_EQ(4u, m_pDevice->Cassettes().size());
    // The new register byte must be kept; compared with the old one it would start the collection
    // again on each status reply.
    EXPECT_EQ('X', m_pDevice->FindCassettebyNumber(1).cassReg);
    // A cassette taken out: old 4, new 3, collected again with three records.
    ArcaFSim::SetCassette(3, 0, 0);
    testing::internal::CaptureStdout();
    ExpireStatusPoll();
    const std::string strOutput = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOutput, {"BKD: Cassette count has changed from last status old: 4, new: 3"}))
        << strOutput;
    // The list is built anew instead of being added to, or the removed cassette would still be
    // among the records.
    EXPECT_EQ(3u, m_pDevice->Cassettes().size());
}

// ---- Dispense ----

TEST_F(BrannockInUseTest, ADispenseAsksForTheNoteAmountWithEachCassetteTypesValue)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(AddCoinDispenser());
    RunStartUp();
    m_pCashThread->m_vTimers.clear();
    m_pCashThread->m_vSelf.clear();
    // Amounts are in cents and the smallest note is 500. Of 4730 the notes can pay 4500, and the
    // 230 left over is returned for the caller to pay another way.
    EXPECT_EQ(230, m_pDevice->Dispense(4730));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT, m_pDevice->GetDispenserState().Value());
    EXPECT_TRUE(m_pDevice->IsDispensing());
    ARFDispByAmountPrm_t prm;
    ASSERT_TRUE(m_pDevice->LastRequest(*m_pCashThread, '2', prm));
    // The library is asked in whole dollars: 4500 cents become 45.
    EXPECT_EQ(45u, prm.dispenseAmount);
    // The index is the cassette type less one, not the size of the note, so 20 stands before 10.
    // Types without a cassette ask for 0.
    const uint32_t aDenominations[kARFDenominations] = {5, 20, 10, 50};
    for (int nType = 0; nType < kARFDenominations; ++nType)
        EXPECT_EQ(aDenominations[nType], prm.denominations[nType]) << nType;
    EXPECT_EQ(1, prm.autoSubstitute);
    EXPECT_EQ(ARF_MIX_MINBILLS, prm.mixType);
    // Only the first six weights are set; the rest of the array stays 0.
    for (int nWeight = 0; nWeight < kARFDenominations; ++nWeight)
        EXPECT_EQ(nWeight < 6 ? 1 : 0, prm.weights[nWeight]) << nWeight;
    // A reference, so the KILL entries that the reply adds later are seen through it too.
    const std::vector<std::string>& vTimers = m_pCashThread->m_vTimers;
    // Two timers guard a dispense: 2006 polls the progress every 250 ms, and 1011 fails the
    // dispense after 180000 ms, three minutes, if no reply comes.
    EXPECT_TRUE(Has(vTimers, "SET 2006 250"));
    EXPECT_TRUE(Has(vTimers, "SET 1011 180000"));
    // The stand-in pays 2000 2000 500: booked per cassette, reported with those notes.
    const std::vector<std::string> vTriggers = Pump();
    EXPECT_TRUE(Has(vTriggers, "EVT_DISPENSE_RESPONSE")) << ::testing::PrintToString(vTriggers);
    // 2 x 2000 + 1 x 500 = 4500: the booked value, the ledger and the reported detail must all
    // tell the same story.
    EXPECT_EQ(4500, m_pDevice->DispensedValue());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE, m_pDevice->GetDispenserState().Value());
    EXPECT_FALSE(m_pDevice->IsDispensing());
    EXPECT_EQ(1, ArcaFSim::LedgerNotesPaid(0));
    EXPECT_EQ(2, ArcaFSim::LedgerNotesPaid(1));
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "InterimNoteDispenseComplete " + std::string(m_pDevice->GetDispensedDetail())))
        << ::testing::PrintToString(m_pCashThread->m_vSelf);
    EXPECT_NE(std::string::npos, std::string(m_pDevice->GetDispensedDetail()).find("2000:2"));
    // Both timers have to be stopped by the reply; a time-out still running would put a finished
    // dispense into the error state.
    EXPECT_TRUE(Has(vTimers, "KILL 2006"));
    EXPECT_TRUE(Has(vTimers, "KILL 1011"));

    // Notes pay all of 4500; a new dispense starts from nothing booked.
    EXPECT_TRUE(m_pDevice->PrepareForDispense());
    // PrepareForDispense empties the detail of the dispense before, so its notes cannot be counted
    // again with the next one.
    EXPECT_EQ("", std::string(m_pDevice->GetDispensedDetail()));
    EXPECT_EQ(0, m_pDevice->Dispense(4500));
    Pump();
    m_pCashThread->m_strRequests.clear();
    m_pCashThread->m_vTimers.clear();
    // -1 means refused, which differs from 0, nothing left over. 499 is below the smallest note. A
    // refusal comes before any change: the state, the requests and the timers stay as they were.
    EXPECT_EQ(-1, m_pDevice->Dispense(0));
    EXPECT_EQ(-1, m_pDevice->Dispense(499));
    // A negative amount is refused alike; near INT_MIN it once asked for 21474836.
    EXPECT_EQ(-1, m_pDevice->Dispense(-4500));
    EXPECT_EQ(-1, m_pDevice->Dispense(INT_MIN));
    EXPECT_FALSE(m_pDevice->IsDispensing());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE, m_pDevice->GetDispenserState().Value());
    EXPECT_EQ("", m_pCashThread->m_strRequests);
    EXPECT_FALSE(Has(m_pCashThread->m_vTimers, "SET 2006 250"));
}

// The order is save, then report. If the report went first and the save failed, the cash side
// would know of notes that are gone from the records after a restart.
TEST_F(BrannockInUseTest, AReplyIsSavedInOneGroupBeforeItIsReportedAndAFailedSaveReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(AddCoinDispenser());
    RunStartUp();
    const std::filesystem::path file = m_root / "Config" / "PersistedCashData.xml";
    WriteFile(file, "<PersistedCashData/>");
    std::unique_ptr<DataStorageContainer> pStore(
        ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
    ASSERT_TRUE(pStore->Load(file.c_str()));
    pStore->SetAutoPersist(true);
    m_pCashThread->m_pStore = pStore.get();
    ARFDispByAmountRepl_t reply = {};
    // A reply that is not positive can still have paid: here one 20 left before error F809. The
    // note and the error code must both reach the file.
    reply.common.positive = 0;
    std::memcpy(reply.common.chErrCode, "F809", 4);
    reply.dispensed[1] = 1;
    reply.amountDispensed = 20;
    m_pCashThread->m_vSelf.clear();
    m_pCashThread->m_vTimers.clear();
    // The reply is booked and raises the dispense trigger although the dispense failed, because
    // the notes it names are gone.
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Reply('2', reply));
    const std::string strSaved = ReadText(file);
    EXPECT_NE(std::string::npos, strSaved.find("2000:1:0;")) << strSaved;
    EXPECT_NE(std::string::npos, strSaved.find("F809")) << strSaved;
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "InterimNoteDispenseComplete 2000:1:0;"));
    EXPECT_TRUE(Has(m_pCashThread->m_vTimers, "KILL 1011"));
    // The next reply cannot be saved: the file keeps the last one, nothing is reported and
    // the time-out stays to fail the dispense.
    m_pCashThread->m_vSelf.clear();
    m_pCashThread->m_vTimers.clear();
    reply.dispensed[1] = 0;
    reply.dispensed[0] = 3;
    std::string strTrigger;
    {
        // The limit is the file's present size and holds only inside this block, so the checks
        // that follow work with normal files again.
        CashTesting::FileSizeLimit limit(strSaved.size());
        strTrigger = Reply('2', reply);
    }
    // No trigger, no completion and no stopped time-out: a reply that could not be saved looks to
    // the cash side as if it had not come, while the device itself goes into the error state.
    EXPECT_EQ("", strTrigger);
    EXPECT_EQ(strSaved, ReadText(file));
    EXPECT_TRUE(m_pCashThread->m_vSelf.empty()) << ::testing::PrintToString(m_pCashThread->m_vSelf);
    EXPECT_FALSE(Has(m_pCashThread->m_vTimers, "KILL 1011"));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    m_pCashThread->m_pStore = nullptr;
}

TEST_F(BrannockInUseTest, TheProgressPollReportsEachChangeAndStopsWhenPresentedOrUnknown)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    // One round of the poll: sets the progress the library would have written, empties the
    // messages and timers, and lets the timer run out. It gives back the text reported and whether
    // the poll was set again.
    const auto expire = [this](int nProgress) {
        m_pDevice->SetDispenseProgress(nProgress);
        m_pDevice->ClearStatusMessages();
        m_pCashThread->m_vTimers.clear();
        m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER);
        return std::make_pair(std::string(m_pDevice->GetGeneralDispenserStatus()),
                              Has(m_pCashThread->m_vTimers, "SET 2006 250"));
    };
    // An unknown value stops the poll (and leaves the shared last value at 9).
    auto unknown = expire(9);
    EXPECT_NE(std::string::npos, unknown.first.find("DISPENSE_UNKNOWN_STATE")) << unknown.first;
    EXPECT_FALSE(unknown.second);
    // Starting from 9 makes the first 0 a change, so it is reported. The second 0 is no change;
    // nullptr marks that nothing may be reported although the poll goes on. 3 is reported and ends
    // it.
    const struct
    {
        int nProgress;
        const char* szText;
        bool bGoesOn;
    } steps[] = {{0, "DISPENSE_NOT_STARTED", true},
                 {0, nullptr, true},
                 {1, "DISPENSE_STACKING", true},
                 {2, "DISPENSE_STACKED", true},
                 {3, "DISPENSE_PRESENTED", false}};
    for (const auto& step : steps)
    {
        const auto result = expire(step.nProgress);
        if (step.szText == nullptr)
            EXPECT_EQ("", result.first) << step.nProgress;
        else
            EXPECT_NE(std::string::npos, result.first.find(step.szText)) << result.first;
        EXPECT_EQ(step.bGoesOn, result.second) << step.nProgress;
    }
}

TEST_F(BrannockInUseTest, ADispenseWhoseReplyNeverComesFailsAtTheTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    m_pCashThread->m_pTarget = nullptr; // the reply never comes
    EXPECT_EQ(0, m_pDevice->Dispense(2000));
    // The time-out is the only thing left that can end this dispense, so it has to clear the
    // dispensing flag as well as set the error.
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    EXPECT_FALSE(m_pDevice->IsDispensing());
    EXPECT_TRUE(Has(m_pDevice->ErrorKeys(), "OFFLINE"));
    // The state table's handler then leaves the error as it is.
    ParameterList params;
    params.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
    params.Add(zelkString("DEVICE_NORMAL"), "DeviceState");
    // The handler is given a normal device state and still must not turn the error into a
    // completed dispense.
    EXPECT_EQ(0, m_pDevice->DispenseResponse(&params, false));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
}

// A time-out does not prove that nothing was paid. The amount and counters put on record before
// sending stay there until a log of the dispenser's counters tells which notes left, and until
// then no other dispense may replace them.
TEST_F(BrannockInUseTest, NotesPaidInATimedOutDispenseAreBookedFromTheCountersBeforeAnotherDispenseGoes)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(AddCoinDispenser());
    ASSERT_NO_FATAL_FAILURE(UsePersistedStore());
    RunStartUp();
    // 45 = 20 + 20 + 5: the library pays the 5 and one 20, then times out.
    ArcaFSim::StopDispenseAfter(2, ARF_ERR_TIMEOUT);
    ArcaFSim::ClearCalls();
    EXPECT_EQ(0, m_pDevice->Dispense(4500));
    // Its error and dispense replies never reach the lane: its time-out comes first.
    ASSERT_TRUE(WaitForCount(2));
    // Drops both replies and their count, so that the Pump further down handles only the counter
    // requests.
    Clear();
    m_pCashThread->m_nOutstanding = 0;
    ASSERT_EQ(1, ArcaFSim::LedgerNotesPaid(0));
    ASSERT_EQ(1, ArcaFSim::LedgerNotesPaid(1));
    m_pCashThread->m_strRequests.clear();
    m_pCashThread->m_vSelf.clear();
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    // The counters are asked for; until they come no dispense goes (it would cover the
    // one on record), and the refusal asks for them again.
    EXPECT_EQ("7", m_pCashThread->m_strRequests);
    EXPECT_FALSE(m_pDevice->PickCountersKnown());
    EXPECT_EQ(-1, m_pDevice->Dispense(2000));
    EXPECT_EQ("77", m_pCashThread->m_strRequests);
    // The refused 2000 would have gone on record as "20:"; the record still begins with "45:", so
    // it is the first dispense that waits to be settled.
    EXPECT_EQ(0, Persisted("BrannockDispenseOnRecord").find("45:"));
    // The log books the two notes once, as the lost reply would have (the errors of the
    // time-out still listed, the reply's trigger is the device status).
    Pump();
    // Pump handled two counter logs, one for each '7'. The first books the notes and clears the
    // record, so the second finds nothing to book.
    EXPECT_EQ("", Persisted("BrannockDispenseOnRecord"));
    const std::string strBooked = Persisted("LastNoteDispenseDetail");
    EXPECT_NE(std::string::npos, strBooked.find("2000:1:0;")) << strBooked;
    EXPECT_NE(std::string::npos, strBooked.find("500:1:0;")) << strBooked;
    // The two notes really paid, 2000 + 500, and not the 4500 asked for.
    EXPECT_EQ(2500, m_pDevice->DispensedValue());
    EXPECT_EQ(1u, CountOf(m_pCashThread->m_vSelf, "InterimNoteDispenseComplete " + strBooked))
        << ::testing::PrintToString(m_pCashThread->m_vSelf);
    // Counts completions with any detail, so a second booking with other notes, or with none,
    // would be caught as well.
    EXPECT_EQ(1u, static_cast<size_t>(std::count_if(m_pCashThread->m_vSelf.begin(), m_pCashThread->m_vSelf.end(),
                                                    [](const std::string& strPost) {
                                                        return strPost.rfind("InterimNoteDispenseComplete", 0) == 0;
                                                    })));
    EXPECT_EQ(1, ArcaFSim::CountCalls("ARFDispByAmount"));
    // The next dispense goes on record from the counters as they now stand, and is paid.
    EXPECT_TRUE(m_pDevice->PickCountersKnown());
    EXPECT_TRUE(m_pDevice->PrepareForDispense());
    EXPECT_EQ(0, m_pDevice->Dispense(2000));
    // The amount in dollars, then the picks of each position, then the auto-rejects. The picks
    // were 100 and 200 at the start; one note from each of the first two positions makes them 101
    // and 201, and no reject counter moved.
    EXPECT_EQ("20:101,201,300,400,0,0,0,0;10,20,30,40,0,0,0,0", Persisted("BrannockDispenseOnRecord"));
    Pump();
    EXPECT_EQ("", Persisted("BrannockDispenseOnRecord"));
    EXPECT_EQ(2, ArcaFSim::LedgerNotesPaid(1));
}

TEST_F(BrannockInUseTest, AMechanicalErrorWithNothingPaidIsTriedThreeTimesAndPaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    // All three tries fail, so the thread answers with the error and then a dispense reply that
    // names no notes.
    ArcaFSim::SetResult("ARFDispByAmount", ARF_ERR_MECHERR, 3);
    ArcaFSim::SetErrorText("F123");
    ArcaFSim::ClearCalls();
    m_pDevice->Dispense(2000);
    const std::vector<std::string> vTriggers = PumpTwoReplies();
    EXPECT_EQ(3, ArcaFSim::CountCalls("ARFDispByAmount"));
    // The dispense must still be brought to an end with its trigger, even though nothing was paid.
    EXPECT_TRUE(Has(vTriggers, "EVT_DISPENSE_RESPONSE")) << ::testing::PrintToString(vTriggers);
    EXPECT_EQ(0, m_pDevice->DispensedValue());
    EXPECT_EQ("", std::string(m_pDevice->GetDispensedDetail()));
    for (int nPos = 0; nPos < 4; ++nPos)
        EXPECT_EQ(0, ArcaFSim::LedgerNotesPaid(nPos));
    // F123 has no key of its own, so the error is named after the request that failed and carries
    // the code as its parameter.
    EXPECT_TRUE(Has(m_pDevice->ErrorDetails(), "DISPENSE_FAILED(F123)"))
        << ::testing::PrintToString(m_pDevice->ErrorDetails());
}

TEST_F(BrannockInUseTest, AMechanicalErrorAfterNotesLeftBooksExactlyThoseNotes)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    ArcaFSim::StopDispenseAfter(1);
    ArcaFSim::SetErrorText("F809");
    ArcaFSim::ClearCalls();
    // 4000 means two notes of 2000; the error comes after the first, so only 2000 may be booked
    // and no second call made.
    m_pDevice->Dispense(4000);
    PumpTwoReplies();
    EXPECT_EQ(1, ArcaFSim::CountCalls("ARFDispByAmount"));
    EXPECT_EQ(1, ArcaFSim::LedgerNotesPaid(1));
    EXPECT_EQ(2000, m_pDevice->DispensedValue());
    EXPECT_EQ("2000:1:0;", std::string(m_pDevice->GetDispensedDetail()));
    // F809 is recognised by its code and takes the place of the general dispense error; the two
    // are not listed together.
    EXPECT_TRUE(Has(m_pDevice->ErrorKeys(), "EXIT_SENSOR_BLOCK"));
    EXPECT_FALSE(Has(m_pDevice->ErrorKeys(), "DISPENSE_FAILED"));
}

TEST_F(BrannockInUseTest, TheStateTableHandlersKeepToTheirOwnBits)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ParameterList params;
    params.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
    params.Add(zelkString("DEVICE_NORMAL"), "DeviceState");
    // ConfigResponse with one listed error and no busy start-up: responded only.
    m_pDevice->AddDeviceErrorDetail("DISPENSE_FAILED");
    // Clears the lower sixteen bits, so whatever is found there afterwards was set by the handler
    // called next.
    m_pManager->ClearDevicesResponse(0xFFFF);
    EXPECT_EQ(0, m_pDevice->ConfigResponse(&params, false));
    // An error is listed, so the OK bit may not be set; the error bit stays clear too, since only
    // the responded bit belongs to this handler.
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_DISPENSER_RESPONDED),
              m_pManager->GetDevicesResponse() & (CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK |
                                                  CAD_BILL_DISPENSER_ERROR));
    // A busy start-up: the startup timer sets responded and error whatever the list holds.
    m_pDevice->ClearErrorDetail();
    m_pManager->ClearDevicesResponse(0xFFFF);
    // With false the value is added to the bits already set; with true, used further down, it is a
    // mask and only the bits in it are kept.
    m_pManager->UpdateDevicesResponse(CAD_BILL_DISPENSER_BUSY_STARTUP, false);
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_DEVICE_STARTUP_TIMER);
    EXPECT_NE(0u, m_pManager->GetDevicesResponse() & CAD_BILL_DISPENSER_ERROR);
    EXPECT_NE(0u, m_pManager->GetDevicesResponse() & CAD_BILL_DISPENSER_RESPONDED);
    // CommandReject: off line and in error, the forced maintenance left as it was.
    const bool bForced = m_pManager->GetForceCashMaint();
    // With true the handler only checks its parameters and answers 1 for acceptable; with false it
    // does the work, and 0 is then its normal result.
    EXPECT_EQ(1, m_pDevice->CommandReject(nullptr, true));
    EXPECT_EQ(0, m_pDevice->CommandReject(&params, false));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    EXPECT_FALSE(m_pDevice->GetDispenserDeviceOnline());
    // Maintenance is the manager's decision; a rejected command may not switch it on or off.
    EXPECT_EQ(bForced, m_pManager->GetForceCashMaint());
    // The dispenser's three bits cleared, the others kept.
    m_pManager->UpdateDevicesResponse(0x0038 | CAD_BILL_DISPENSER_BUSY_STARTUP, false);
    m_pDevice->ResetDeviceResponse();
    EXPECT_EQ(0u, m_pManager->GetDevicesResponse() & 0x0038);
    EXPECT_NE(0u, m_pManager->GetDevicesResponse() & CAD_BILL_DISPENSER_BUSY_STARTUP);
    // No new dispense out of the error state.
    EXPECT_FALSE(m_pDevice->PrepareForDispense());
    // UpdateStatus only marks the status request answered.
    EXPECT_EQ(1, m_pDevice->UpdateStatus(&params, false));
    // Without parameters there is no request to mark as answered, which the 0 tells.
    EXPECT_EQ(0, m_pDevice->UpdateStatus(nullptr, false));
}

// ---- Status requests ----

TEST_F(BrannockInUseTest, StatusRequestsOpenTheLinkFirstAndWaitForTheCollection)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_pCashThread->m_pTarget = nullptr; // nothing answers: each step is the device's own
    // The link not open: an initialise attempt every 5000 ms.
    m_pDevice->RequestStatus();
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER);
    // One attempt comes from the request and one from the timer. Until the link is open both paths
    // send 'I' instead of a status request, and each sets the timer for the next attempt.
    EXPECT_EQ("II", m_pCashThread->m_strRequests);
    EXPECT_EQ(2, std::count(m_pCashThread->m_vTimers.begin(), m_pCashThread->m_vTimers.end(), "SET 2007 5000"));
    // Opened, not yet initialised: the status reply is to start the collection.
    unsigned char uOpened = 'I';
    // The opening reply is the code byte alone, so a length of 1 is complete.
    m_pDevice->ProcessDeviceData(&uOpened, 1);
    m_pCashThread->m_strRequests.clear();
    m_pCashThread->m_vTimers.clear();
    m_pDevice->RequestStatus();
    EXPECT_EQ("0", m_pCashThread->m_strRequests);
    // The flag goes up with the request itself, before any reply, so that a second request cannot
    // start a second collection.
    EXPECT_TRUE(m_pDevice->IsRequestingCassetteInfo());
    // While it runs nothing is sent; the poll comes back in 1000 ms.
    m_pDevice->RequestStatus();
    EXPECT_EQ("0", m_pCashThread->m_strRequests);
    // The request is put off, not lost: the poll set here asks again once the collection has had
    // time to finish.
    EXPECT_EQ("SET 2007 1000", m_pCashThread->m_vTimers.back());
}

TEST_F(BrannockInUseTest, OnlyAnExternalRequestReportsAnUnchangedStatus)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    // Two dispense-status requests without a reply between them: both go out.
    m_pCashThread->m_strRequests.clear();
    EXPECT_TRUE(m_pDevice->SendRequestDispenseStatus());
    EXPECT_TRUE(m_pDevice->SendRequestDispenseStatus());
    // A status request still waiting for its reply does not hold back the next one.
    EXPECT_EQ("00", m_pCashThread->m_strRequests);
    EXPECT_TRUE(m_pDevice->IsReturningExternalStatus());
    std::vector<std::string> vTriggers = Pump();
    // Nothing in the status has changed, yet the trigger is raised, because someone outside the
    // device is waiting for the answer.
    EXPECT_EQ("EVT_DEVICE_STATUS", vTriggers.back());
    // The poll's own request clears the flag: the same status again raises nothing.
    ExpireStatusPoll();
    EXPECT_FALSE(m_pDevice->IsReturningExternalStatus());
    ASSERT_FALSE(m_vTriggers.empty());
    // The poll would otherwise raise a status trigger each time it runs, with nothing new to tell.
    EXPECT_EQ("", m_vTriggers.back());
}

TEST_F(BrannockInUseTest, TheBusyTimersAskForStatusAsTheStartUpStandsAndOtherTimersAreLogged)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_pCashThread->m_pTarget = nullptr;
    unsigned char uOpened = 'I';
    // Marks the link as open without a dispenser thread; otherwise the busy timer would send 'I'
    // instead of '0'.
    m_pDevice->ProcessDeviceData(&uOpened, 1);
    m_pManager->UpdateDevicesResponse(CAD_BILL_DISPENSER_BUSY_STARTUP, false);
    // Idle and not initialised: an internal request.
    m_pDevice->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
    m_pCashThread->m_strRequests.clear();
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER);
    EXPECT_EQ("0", m_pCashThread->m_strRequests);
    // The device asks on its own account here, so an unchanged status need not be reported.
    EXPECT_FALSE(m_pDevice->IsReturningExternalStatus());
    // Without the busy start-up the expiry is an error.
    m_pManager->UpdateDevicesResponse(static_cast<unsigned int>(~CAD_BILL_DISPENSER_BUSY_STARTUP), true);
    // The mask before this call removed only the busy bit. The same kind of expiry that asked for
    // status a moment ago is now taken as a fault.
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER);
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    testing::internal::CaptureStdout();
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT);
    const std::string strOutput = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOutput, {"Unhandled Timer passed to BrannockMultimediaDispenser: CMC_DEVICE_REQUEST_TIMEOUT"}))
        << strOutput;
}

// ---- Errors, versions, firmware, maintenance ----

TEST_F(BrannockInUseTest, ReturnCodesHaveTheirNamesAndDescriptions)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    const struct
    {
        int nCode;
        const char* szName;
        const char* szDetail;
    } cases[] = {{1, "ARF_ERR_SYSTEM", "Send, Receive, etc. error"},
                 {9, "ARF_ERR_CANTMIX", "Impossible to mix the amount specified from denomincation specified"},
                 {18, "ARF_ERR_INVALID_HANDLE", "Unknown"},
                 {0, "NOT_DEFINED", "NOT_DEFINED"},
                 {19, "NOT_DEFINED", "NOT_DEFINED"},
                 {-1, "NOT_DEFINED", "NOT_DEFINED"}};
    for (const auto& entry : cases)
    {
        // A new string for each code, so a text left from the code before cannot pass for the
        // answer.
        zelkString strDetail;
        EXPECT_EQ(entry.szName, std::string(m_pDevice->TranslateErrorMessage(entry.nCode, strDetail))) << entry.nCode;
        EXPECT_EQ(entry.szDetail, std::string(strDetail)) << entry.nCode;
    }
}

// An error is told apart by its dispenser code alone. The key it becomes depends on the request
// that failed, except for codes that name a sensor and take their own key whatever the request.
TEST_F(BrannockInUseTest, ErrorRepliesAreListedOnceAndBecomeTheKeyOfTheirRequest)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    const struct
    {
        unsigned char cCode;
        const char* szErr;
        const char* szExpected;
    } cases[] = {{'0', "E001", "REQUEST_STATUS_ERROR(E001)"},  {'2', "E002", "DISPENSE_FAILED(E002)"},
                 {'3', "E003", "DEVICE_INIT_ERROR(E003)"},     {'I', "E004", "INITIALIZE_ERROR(E004)"},
                 {'4', "E005", "UNKNOWN_MESSAGE_ERROR(E005)"}, {'2', "F809", "EXIT_SENSOR_BLOCK()"},
                 {'7', "E\xC1", "UNKNOWN_MESSAGE_ERROR(E?)"}};
    for (const auto& entry : cases)
        Reply('E', BrannockError(entry.cCode, ARF_ERR_MECHERR, entry.szErr));
    const std::vector<std::string> vErrors = m_pDevice->ErrorDetails();
    for (const auto& entry : cases)
        EXPECT_TRUE(Has(vErrors, entry.szExpected)) << entry.szExpected << " in " << ::testing::PrintToString(vErrors);
    // Seven different codes, so seven entries, although two requests share the unknown key and two
    // came from a dispense.
    EXPECT_EQ(7u, m_pDevice->Errors().size());
    // The same dispenser code again: not listed twice, nothing changed.
    Reply('0', m_pDevice->LastStatusReply());
    // The status reply above took the change mark down; without that step the check after the
    // repeated code would prove nothing.
    EXPECT_FALSE(m_pDevice->IsChanged());
    EXPECT_FALSE(m_pDevice->AddErrorDetail(m_pDevice->Errors()[0]));
    Reply('E', BrannockError('3', 4, "E001"));
    // E001 comes back with another request and another return code and is still the same error.
    EXPECT_EQ(7u, m_pDevice->Errors().size());
    EXPECT_FALSE(m_pDevice->IsChanged());
    // F8A9 on a firmware download: the sensor key only, the download not ended.
    Reply('E', BrannockError('5', ARF_ERR_MECHERR, "F8A9"));
    // Only an error that really ends the download may report it failed; E011 below does so and the
    // sensor code does not.
    EXPECT_FALSE(Has(m_pCashThread->m_vSelf, "FirmwareUpdateFailed_BrannockMultimediaDispenser"));
    Reply('E', BrannockError('5', ARF_ERR_FRMFILE, "E011"));
    EXPECT_TRUE(Has(m_pDevice->ErrorKeys(), "FIRMWARE_UPDATE_ERROR"));
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "FirmwareUpdateFailed_BrannockMultimediaDispenser"));
}

TEST_F(BrannockInUseTest, FC00SendsTheEmptyDispenseAndOpensTheLinkAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    m_pCashThread->m_pTarget = nullptr;
    m_pCashThread->m_strRequests.clear();
    Reply('E', BrannockError('2', ARF_ERR_MECHERR, "FC00"));
    // The empty dispense goes first, then the attempt to open the link; the order of the two codes
    // is part of the check.
    EXPECT_EQ("2I", m_pCashThread->m_strRequests);
    ARFDispByAmountPrm_t prm;
    ASSERT_TRUE(m_pDevice->LastRequest(*m_pCashThread, '2', prm));
    // Amount and denominations are 0, so this request can pay nothing. Its weights are set as for
    // a real dispense.
    EXPECT_EQ(0u, prm.dispenseAmount);
    for (int nType = 0; nType < kARFDenominations; ++nType)
    {
        EXPECT_EQ(0u, prm.denominations[nType]);
        EXPECT_EQ(nType < 6 ? 1 : 0, prm.weights[nType]);
    }
    // With the link marked closed, later status requests go through the opening again.
    EXPECT_FALSE(m_pDevice->IsCommInitialized());
    // FC00 is handled by this recovery and is not listed, so it raises no error key of its own.
    EXPECT_TRUE(m_pDevice->Errors().empty());
}

TEST_F(BrannockInUseTest, AFailedOpeningTakesTheDispenserOffLine)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    // The error allows a retry and has no dispenser code, yet the device goes off line at once
    // instead of waiting for the next attempt.
    Reply('E', BrannockError('I', ARF_ERR_CANTOPENPORT, "", true));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    EXPECT_FALSE(m_pDevice->GetDispenserDeviceOnline());
    EXPECT_TRUE(Has(m_pDevice->ErrorKeys(), "OFFLINE"));
}

TEST_F(BrannockInUseTest, VersionsComeAfterTheFirstInitialisationWithEmptyPositions)
{
    ArcaFSim::SetCassette(1, 0, 0);
    ArcaFSim::SetCassette(3, 0, 0);
    // The fourth argument switches the low sensor on; it is what gives position 2 its LOW entry
    // below.
    ArcaFSim::SetCassette(2, 3, 50, true);
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    m_pDevice->RequestVersionInfo();
    // Before the first initialisation there is nothing to report, and no entries with empty values
    // are made up.
    EXPECT_TRUE(m_pDevice->VersionEntries().empty());
    RunStartUp();
    m_pDevice->RequestVersionInfo();
    const std::vector<std::string> vEntries = m_pDevice->VersionEntries();
    // Two firmware entries and three for each of the four positions: 2 + 4 x 3 = 14.
    ASSERT_EQ(14u, vEntries.size()) << ::testing::PrintToString(vEntries);
    EXPECT_EQ(0u, vEntries[0].find("FirmwareVersion="));
    EXPECT_EQ(0u, vEntries[1].find("FirmwareDate="));
    const std::vector<std::string> vCassettes(vEntries.begin() + 2, vEntries.end());
    // Positions 1 and 3 have no cassette but keep their three entries with empty values, so a
    // position always stands at the same place in the list. A cassette that is not low has an
    // empty Low entry too.
    EXPECT_EQ((std::vector<std::string>{"Cassette-0-Letter=A", "Cassette-0-Denom=500", "Cassette-0-Low=",
                                        "Cassette-1-Letter=", "Cassette-1-Denom=", "Cassette-1-Low=",
                                        "Cassette-2-Letter=C", "Cassette-2-Denom=1000", "Cassette-2-Low=LOW",
                                        "Cassette-3-Letter=", "Cassette-3-Denom=", "Cassette-3-Low="}),
              vCassettes);
}

TEST_F(BrannockInUseTest, UpdateFirmwareSendsOnlyAReadableFileWhoseNameFits)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    m_pCashThread->m_pTarget = nullptr;
    // A name of 259 characters: nested folders under the lane tree.
    std::filesystem::path file = m_root / "fw";
    // Each folder adds 41 characters with its separator, until the path has 158 or more. The file
    // name then fills the rest to exactly 259, one character being its separator. With at most 100
    // characters left, no single name becomes too long for the file system.
    while (file.string().size() < 259 - 101)
        file /= std::string(40, 'd');
    std::filesystem::create_directories(file);
    file /= std::string(259 - file.string().size() - 1, 'f');
    ASSERT_EQ(259u, file.string().size());
    WriteFile(file, "firmware");
    // The run itself, not the check of the parameters: 1 means the request was sent, 0 that it was
    // refused. Requests and own posts are emptied first, so each name is judged alone.
    const auto call = [this](const std::string& strName) {
        m_pCashThread->m_strRequests.clear();
        m_pCashThread->m_vSelf.clear();
        ParameterList params = Params("FileName", strName.c_str());
        return m_pDevice->UpdateFirmware(&params, false);
    };
    const std::string strFailed = "FirmwareUpdateFailed_BrannockMultimediaDispenser";
    EXPECT_EQ(1, call(file.string()));
    EXPECT_EQ("5", m_pCashThread->m_strRequests);
    EXPECT_TRUE(m_pDevice->IsProcessingFirmwareUpdate());
    BKDFirmwareUpdateStr request;
    ASSERT_TRUE(m_pDevice->LastRequest(*m_pCashThread, '5', request));
    // The longest name that fits has to arrive whole; one cut short could name another file.
    EXPECT_EQ(file.string(), std::string(request.cFirmwareName));
    // 260 characters, an empty name, a folder, a missing file: nothing sent, failure told.
    for (const std::string& strName : {file.string() + "x", std::string(), (m_root / "fw").string(),
                                        (m_root / "missing.bin").string()})
    {
        // The refusal must also be posted as a failure, since whoever asked for the update waits
        // for one of the two results.
        EXPECT_EQ(0, call(strName)) << strName;
        EXPECT_EQ("", m_pCashThread->m_strRequests) << strName;
        EXPECT_TRUE(Has(m_pCashThread->m_vSelf, strFailed)) << strName;
    }
    // Validation looks only at the parameters.
    ParameterList two = Params("FileName", "a");
    two.Add(zelkString("b"), "Other");
    // The check counts the parameters and does not look at the name: two are refused, while a
    // single empty name passes here and is refused only when the update runs.
    EXPECT_EQ(0, m_pDevice->UpdateFirmware(&two, true));
    ParameterList one = Params("FileName", "");
    EXPECT_EQ(1, m_pDevice->UpdateFirmware(&one, true));
}

TEST_F(BrannockInUseTest, TheFirmwareProgressPollEndsAtOneHundredOrAtItsBound)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    const std::filesystem::path file = m_root / "fw.bin";
    WriteFile(file, std::string(1000, 'x'));
    // Through the thread: the stand-in writes 100, the poll then stops.
    ParameterList params = Params("FileName", file.string().c_str());
    m_pCashThread->m_vTimers.clear();
    EXPECT_EQ(1, m_pDevice->UpdateFirmware(&params, false));
    // The first look at the progress comes after 500 ms; later ones follow every 250 ms.
    EXPECT_TRUE(Has(m_pCashThread->m_vTimers, "SET 2006 500"));
    Pump();
    // Success is told by the download's reply, not by the poll, so it is already posted while the
    // poll still has to run once more.
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "FirmwareUpdateSuccessful_BrannockMultimediaDispenser"));
    m_pCashThread->m_vTimers.clear();
    m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER);
    EXPECT_FALSE(m_pDevice->IsProcessingFirmwareUpdate());
    EXPECT_TRUE(m_pCashThread->m_vTimers.empty());
    // A download that never moves: failed after the bound.
    m_pCashThread->m_pTarget = nullptr;
    // The bound counts polls. Set to 3, the first two runs set the timer again and the third gives
    // the download up.
    m_pDevice->SetFirmwarePollBound(3);
    EXPECT_EQ(1, m_pDevice->UpdateFirmware(&params, false));
    m_pCashThread->m_vSelf.clear();
    for (int nPoll = 1; nPoll <= 3; ++nPoll)
    {
        m_pCashThread->m_vTimers.clear();
        m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER);
        EXPECT_EQ(nPoll < 3, Has(m_pCashThread->m_vTimers, "SET 2006 250")) << nPoll;
    }
    EXPECT_FALSE(m_pDevice->IsProcessingFirmwareUpdate());
    // Without the bound a download that never answers would keep the device in its update state
    // for good.
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "FirmwareUpdateFailed_BrannockMultimediaDispenser"));
}

TEST_F(BrannockInUseTest, MaintenanceFunctionsTakeOneParameter)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    m_pCashThread->m_pTarget = nullptr;
    const struct
    {
        long lCommand;
        ARF_RILog_cmd eExpected;
    } cases[] = {{2, ARF_RIL_CLEAR_PICK}, {3, ARF_RIL_CLEAR_ALL}, {7, ARF_RIL_READ_ONLY}, {-1, ARF_RIL_READ_ONLY}};
    for (const auto& entry : cases)
    {
        ParameterList params;
        params.Add(entry.lCommand, "CommandNumber");
        EXPECT_EQ(0, m_pDevice->ProcessDispenseLog(&params, false));
        ARFReadInitLogPrm_t prm;
        ASSERT_TRUE(m_pDevice->LastRequest(*m_pCashThread, '7', prm));
        EXPECT_EQ(entry.eExpected, prm.operation) << entry.lCommand;
        EXPECT_EQ(0, prm.replaceUserData);
    }
    ParameterList two;
    two.Add(true, "EnableMode");
    two.Add(true, "Other");
    // The check refuses two parameters, and the run refuses them as well instead of relying on the
    // check having been made.
    EXPECT_EQ(0, m_pDevice->CalibrationMode(&two, true));
    EXPECT_EQ(0, m_pDevice->CalibrationMode(&two, false));
    ParameterList on;
    on.Add(true, "EnableMode");
    EXPECT_EQ(1, m_pDevice->CalibrationMode(&on, true));
    m_pCashThread->m_strRequests.clear();
    EXPECT_EQ(0, m_pDevice->CalibrationMode(&on, false));
    // Switching the mode sends an ordinary status request straight away.
    EXPECT_EQ("0", m_pCashThread->m_strRequests);
}

// ---- The initialisation-log report ----

TEST_F(BrannockInUseTest, TheLogReportPrintsTheCassettesCountersAndMessageAndKeepsEarlierReports)
{
    // Cassette A at position 1 under register 0x31, C at 2 with its low sensor on.
    ArcaFSim::SetCassette(0, 0, 0);
    ArcaFSim::SetCassette(3, 0, 0);
    ArcaFSim::SetCassette(1, 1, 50, false, 0x31);
    ArcaFSim::SetCassette(2, 3, 50, true);
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp(); // the first device initialisation reads the log once
    const std::filesystem::path capture = m_root / "Capture";
    ARFReadInitLogRepl_t log = {};
    // Exactly 40 characters are copied and no closing zero; the report has to print all of them
    // and stop there.
    std::memcpy(log.userData, "0123456789012345678901234567890123456789", 40);
    for (int nPos = 0; nPos < kARFPositions; ++nPos)
    {
        // Each position gets its own numbers, 1000 to 1007 and 7 to 14, so a column printed from
        // the wrong position is seen at once.
        log.totPickOpers[nPos] = static_cast<uint32_t>(1000 + nPos);
        log.totJamErr[nPos] = static_cast<uint16_t>(7 + nPos);
    }
    Reply('7', log);
    // Only this value differs between the two reports, 1000 and then 5, which tells the newest
    // file from the one before.
    log.totPickOpers[0] = 5;
    Reply('7', log);
    const std::string strReport = ReadText(capture / "BillDispenserLog.log");
    EXPECT_NE(std::string::npos, strReport.find("Brannock Bill Dispenser Log Information\n" + std::string(79, '=') + "\n"));
    // The register byte is printed in hexadecimal: 0x31 appears as 31. The low sensor adds "Bills
    // Low" to the second line only.
    EXPECT_NE(std::string::npos, strReport.find("\nCassette 1 Status:31 - A Cassette\n\nCassette 2 Status:33 - C Cassette, "
                                                "Bills Low\n\nStatus Register  : "))
        << strReport;
    // Positions 0 and 3 are empty and get no status line.
    EXPECT_EQ(std::string::npos, strReport.find("Cassette 0 Status"));
    EXPECT_EQ(std::string::npos, strReport.find("Cassette 3 Status"));
    // The columns run from position 0 to 2, the last one with a cassette. Position 0 is empty but
    // keeps its column, so the numbers stay under the right heading; 1003 of position 3 must not
    // appear.
    EXPECT_NE(std::string::npos,
              strReport.find("Pick Operations                        5             1001            1002\n\n"))
        << strReport;
    EXPECT_NE(std::string::npos,
              strReport.find("Jam Errors                             7                8               9\n\n"));
    EXPECT_EQ(std::string::npos, strReport.find("1003"));
    EXPECT_NE(std::string::npos,
              strReport.find("Bill Dispenser Stored Message:   0123456789012345678901234567890123456789\n"));
    // Three reports: the newest, the one before, the first.
    EXPECT_NE(std::string::npos, ReadText(capture / "BillDispenserLog_002.log").find("   1000  "));
    EXPECT_TRUE(std::filesystem::exists(capture / "BillDispenserLog_003.log"));
    // Reports are written by the start-up and by the two replies, three in all, so a fourth file
    // would mean one log was reported twice.
    EXPECT_FALSE(std::filesystem::exists(capture / "BillDispenserLog_004.log"));
}

// ---- A dispense whose reply is lost with the lane ----

TEST_F(BrannockInUseTest, ADispenseWhoseReplyIsLostIsBookedOnceFromTheDispensersCountersAtTheNextStartUp)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(AddCoinDispenser());
    ASSERT_NO_FATAL_FAILURE(UsePersistedStore());
    RunStartUp();
    ASSERT_TRUE(m_pDevice->PickCountersKnown());
    // On record before it is sent: the amount and the counters the start-up's log reported
    // (picks, then auto-rejects).
    EXPECT_EQ(230, m_pDevice->Dispense(4730));
    // The record is written before the request goes out. If it came after, a lane lost in between
    // would have paid notes with nothing to compare the counters with.
    EXPECT_EQ("45:100,200,300,400,0,0,0,0;10,20,30,40,0,0,0,0", Persisted("BrannockDispenseOnRecord"));
    // The dispenser pays (20 + 20 + 5); the lane goes down before it sees the reply.
    ASSERT_TRUE(WaitForCount(1));
    // The reply has reached the partner but is never handed to the cash machine, so for this lane
    // the dispense is still open when it goes down.
    ASSERT_EQ('2', Received_()[0].Code());
    ASSERT_NO_FATAL_FAILURE(RestartLane());
    EXPECT_EQ(2, ArcaFSim::LedgerNotesPaid(1));

    RunStartUp();
    // Nothing paid again; the counters' difference booked once, as a reply would have been.
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDispByAmount"));
    // The restart may only settle the old dispense, not repeat it: no '2' is sent by the new
    // device and no dispense call reaches the library.
    EXPECT_EQ(std::string::npos, m_pCashThread->m_strRequests.find('2')) << m_pCashThread->m_strRequests;
    EXPECT_EQ("", Persisted("BrannockDispenseOnRecord"));
    const std::string strBooked = Persisted("LastNoteDispenseDetail");
    // The detail is worked out from the counters: the second position went from 200 to 202, two
    // notes of 2000, and the first from 100 to 101, one note of 500.
    EXPECT_NE(std::string::npos, strBooked.find("2000:2:0;")) << strBooked;
    EXPECT_NE(std::string::npos, strBooked.find("500:1:0;")) << strBooked;
    EXPECT_EQ(strBooked, std::string(m_pDevice->GetDispensedDetail()));
    EXPECT_EQ(4500, m_pDevice->DispensedValue());
    EXPECT_EQ(1, ArcaFSim::LedgerNotesPaid(0));
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "InterimNoteDispenseComplete " + strBooked))
        << ::testing::PrintToString(m_pCashThread->m_vSelf);

    // Once: a further log (maintenance, or another start-up) books nothing.
    m_pCashThread->m_vSelf.clear();
    ParameterList readOnly;
    // Command 0 only reads the counters, so this log looks just like the one that did the booking.
    readOnly.Add(0L, "CommandNumber");
    m_pDevice->ProcessDispenseLog(&readOnly, false);
    Pump();
    // Booking cleared the record, and without a record a log has nothing to be compared with.
    EXPECT_TRUE(m_pCashThread->m_vSelf.empty()) << ::testing::PrintToString(m_pCashThread->m_vSelf);
    // The next dispense goes on record with the counters as they now stand.
    EXPECT_TRUE(m_pDevice->PrepareForDispense());
    EXPECT_EQ(0, m_pDevice->Dispense(2000));
    // The starting point has moved on to 101 and 202; the old 100 and 200 would book the first
    // dispense's notes a second time if this one were lost too.
    EXPECT_EQ("20:101,202,300,400,0,0,0,0;10,20,30,40,0,0,0,0", Persisted("BrannockDispenseOnRecord"));
    Pump();
    EXPECT_EQ("", Persisted("BrannockDispenseOnRecord"));
}

// No record, no money: a dispense that could not be settled after a lost reply is refused before
// anything is sent, whether the counters or the disk space are missing.
TEST_F(BrannockInUseTest, ADispenseThatCannotBePutOnRecordIsNotSent)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(UsePersistedStore());
    // Before the first log the counters are unknown: nothing to reconcile against.
    EXPECT_EQ(-1, m_pDevice->Dispense(4500));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    EXPECT_FALSE(m_pDevice->IsDispensing());
    EXPECT_EQ("", m_pCashThread->m_strRequests);
    RunStartUp();
    // The file cannot take the record.
    m_pCashThread->m_strRequests.clear();
    const std::string strSaved = ReadText(m_persisted);
    long lResult = 0;
    {
        // The file is held to its present size, so adding the record cannot succeed. The limit
        // ends with the block, before the file is read again.
        CashTesting::FileSizeLimit limit(strSaved.size());
        lResult = m_pDevice->Dispense(4500);
    }
    EXPECT_EQ(-1, lResult);
    EXPECT_EQ(strSaved, ReadText(m_persisted));
    // Only the dispense code is looked for, since the refusal may send other requests.
    EXPECT_EQ(std::string::npos, m_pCashThread->m_strRequests.find('2')) << m_pCashThread->m_strRequests;
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDispByAmount"));
}

// Counters that cannot be the result of the dispense on record say nothing certain about the
// money. The device then books nothing, keeps the record and goes into the error state instead of
// guessing.
TEST_F(BrannockInUseTest, CountersThatDoNotFollowTheRecordBookNothingAndKeepIt)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(AddCoinDispenser());
    ASSERT_NO_FATAL_FAILURE(UsePersistedStore());
    RunStartUp();
    ARFReadInitLogRepl_t log = {};
    // The pick counters the log reports in each refused case; the reject counters stay 0.
    const uint32_t aCounters[kARFPositions] = {100, 100, 100, 1000, 0, 0, 0, 0};
    std::copy(std::begin(aCounters), std::end(aCounters), log.totPickOpers);
    const struct
    {
        const char* szRecord;
        // In the fourth case D went from 100 to 1000, 900 picks. In the last it went from 999 to
        // 1000, one pick, while its rejects went from 2 to 0; taken across the 16-bit wrap that is
        // 65534 rejects, far more than the single pick.
        const char* szWhy;
    } refused[] = {{"45:101,100,100,1000,0,0,0,0", "a counter went back (cleared)"},
                   {"45:100,100,100,1000", "too few counters"},
                   {"45:100,100,100,1000,0,0,0,0,", "more than a counter per position"},
                   {"45:100,100,100,100,0,0,0,0", "moved more than one reply can hold"},
                   {"45:100,100,100,999,0,0,0,0;0,0,0,0", "too few reject counters"},
                   {"45:100,100,100,999,0,0,0,0;0,0,0,2,0,0,0,0", "more rejects than picks (the counter went back)"}};
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.szWhy);
        m_pStore->SetStrDataContent("//PersistedCashData/BrannockDispenseOnRecord", c.szRecord);
        m_pCashThread->m_vSelf.clear();
        EXPECT_EQ("", Reply('7', log));
        // The record must survive the refusal, as it is the only trace of a dispense that is still
        // to be settled.
        EXPECT_EQ(c.szRecord, Persisted("BrannockDispenseOnRecord"));
        EXPECT_TRUE(m_pCashThread->m_vSelf.empty()) << ::testing::PrintToString(m_pCashThread->m_vSelf);
        EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pDevice->GetDispenserState().Value());
    }
    // Counters that did not move: nothing was paid, and that is booked.
    m_pStore->SetStrDataContent("//PersistedCashData/BrannockDispenseOnRecord", "45:100,100,100,1000,0,0,0,0");
    // A record without the part after the semicolon is accepted and compared by its picks alone.
    // Equal counters mean nothing left the cassettes, so the dispense is closed with an empty
    // detail.
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Reply('7', log));
    EXPECT_EQ("", Persisted("BrannockDispenseOnRecord"));
    EXPECT_EQ("", Persisted("LastNoteDispenseDetail"));
    EXPECT_TRUE(Has(m_pCashThread->m_vSelf, "InterimNoteDispenseComplete ")) << ::testing::PrintToString(m_pCashThread->m_vSelf);
    // Two picks from D, one of them into the reject bin (its auto-reject counter rose by one,
    // across the 16-bit wrap): one note paid, one rejected.
    log.totPickOpers[3] = 1002;
    // The reject counter went from 65535 to 0, which is one step in 16 bits. The picks went from
    // 1000 to 1002, so 2 - 1 = 1 note was paid.
    log.totRetrAutoRej[3] = 0;
    m_pStore->SetStrDataContent("//PersistedCashData/BrannockDispenseOnRecord", "45:100,100,100,1000,0,0,0,0;0,0,0,65535,0,0,0,0");
    m_pCashThread->m_vSelf.clear();
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Reply('7', log));
    EXPECT_EQ("", Persisted("BrannockDispenseOnRecord"));
    EXPECT_EQ("5000:1:0;", Persisted("LastNoteDispenseDetail"));
    // The rejected note is booked apart from the paid one; it left its cassette but did not reach
    // the customer, so the value below is 5000 and not 10000.
    EXPECT_EQ("5000:1;", Persisted("LastNoteRejectDetail"));
    EXPECT_EQ(5000, m_pDevice->DispensedValue());
}

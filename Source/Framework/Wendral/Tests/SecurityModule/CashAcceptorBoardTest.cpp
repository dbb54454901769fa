// Coins and notes through the board's cash port (CashAcceptorBoardFixture.h). What the board
// took must equal what the root was told, each once, also when the board's cash module goes
// silent in the middle of a note's stacking and comes back.
#include "CashAcceptorBoardFixture.h"

#include <libusb.h>

#include "NoteRecycler/ScriptedRecyclerServer.h"

namespace
{

using namespace std::chrono_literals;
using CashAcceptorBoardTesting::CashAcceptorBoardTest;

// Once every reply the board sent since it had heard nAcks acknowledgements and its next
// number was uNextBefore is acknowledged (an acceptor's poll may come meanwhile: the
// acknowledgements are read between two equal next numbers), it has heard one
// acknowledgement each.
void ExpectOneAcknowledgementEachSince(size_t nAcks, uint8_t uNextBefore)
{
    std::vector<uint8_t> vAcks;
    uint8_t uNext = 0;
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] {
            uNext = UsbBoardSim::CashNextNumber();
            vAcks = UsbBoardSim::CashAcks();
            const uint8_t uLast = static_cast<uint8_t>(uNext == 128 ? 255 : uNext - 1);
            return UsbBoardSim::CashRepliesLater() == 0 && UsbBoardSim::CashUnacked() == 0 && vAcks.size() > nAcks &&
                   vAcks.back() == uLast && UsbBoardSim::CashNextNumber() == uNext;
        },
        10s));
    const size_t nReplies = static_cast<size_t>((uNext + 128 - uNextBefore) % 128);
    EXPECT_EQ(nReplies, vAcks.size() - nAcks)
        << "acknowledged before the failed save: " << int(vAcks[nAcks - 1]) << ", first after: " << int(vAcks[nAcks]);
}

TEST_F(CashAcceptorBoardTest, CoinsAndNotesTheBoardTakesAreTenderedOnceAndANoteNotStackedGoesBack)
{
    StartAcceptorLane();
    EXPECT_TRUE(UsbBoardSim::InsertCoin(0x21));
    ASSERT_TRUE(WaitForTenders(1));
    // A coin the acceptor rejects comes back and is not tendered.
    EXPECT_FALSE(UsbBoardSim::InsertCoin(0x07));
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(WaitForTenders(2));
    EXPECT_TRUE(UsbBoardSim::InsertCoin(0x22));
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x08));
    ASSERT_TRUE(WaitForTenders(4));
    EXPECT_EQ((std::vector<std::string>{"25c", "$10", "10c", "$1"}), Tenders());
    EXPECT_EQ(Taken(), Tenders());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "4"; }, 5s)) << PersistedCount();

    // The module goes silent with a note in escrow: the stack command is lost. Back again,
    // the lane disables the acceptors (before the acceptor's own watch asks after the note)
    // and the board returns the note. The lane, which never heard the stack answered, cannot
    // tell that from a stacked note whose report was lost: it tells the note, credits nothing.
    SetReplyBounds({60000, 600000, 60000});
    UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::BeforeStack);
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return UsbBoardSim::GetCashMode() == UsbBoardSim::CashMode::Silent; },
        10s));
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    Post("DISABLE");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::NoteInEscrow() < 0; }, 10s));
    const std::vector<UsbBoardSim::AcceptorLedgerEntry> vLedger = UsbBoardSim::AcceptorLedger();
    ASSERT_FALSE(vLedger.empty());
    EXPECT_EQ('B', vLedger.back().cDevice);
    EXPECT_FALSE(vLedger.back().bTaken);
    Post("STATUS");
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(UsbBoardSim::CashAcks().size() + 2, 10s));
    EXPECT_EQ(Taken(), Tenders());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return ToldOf().size() == 1; }, 10s));
    EXPECT_EQ("$10", ToldOf()[0].strDisplay);
}

// The escrow report's handling acknowledges the report and stacks the note: the board gets
// the acknowledgement first, then the stack command (both after the handling's save), as a
// reply is acknowledged before what the lane does about it goes out.
TEST_F(CashAcceptorBoardTest, AReplyIsAcknowledgedBeforeTheCommandItsHandlingMadeGoesOut)
{
    StartAcceptorLane();
    const size_t nBefore = UsbBoardSim::Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut).size();
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(WaitForTenders(1));
    // The cash port's data of each record the board got since: address, command, length, data.
    std::vector<std::string> vSent;
    const std::vector<UsbBoardSim::WrittenRecord> vWritten =
        UsbBoardSim::Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut);
    for (size_t n = nBefore; n < vWritten.size(); ++n)
    {
        const std::vector<uint8_t>& bytes = vWritten[n].bytes;
        if (bytes.size() >= 6 && bytes[0] == 5)
            vSent.push_back(std::string(bytes.begin() + 3, bytes.begin() + 5));
    }
    const auto itAck = std::find(vSent.begin(), vSent.end(), "S0");
    const auto itStack = std::find(vSent.begin(), vSent.end(), "B3");
    ASSERT_NE(vSent.end(), itAck);
    ASSERT_NE(vSent.end(), itStack);
    EXPECT_LT(itAck - vSent.begin(), itStack - vSent.begin());
}

// Silent before the stack, after it and after the stacked report: when the module comes
// back (and, with the repeat switch on, sends its lost report again) each note the board
// took is tendered once.
TEST_F(CashAcceptorBoardTest, ANoteCutAnywhereInItsStackingIsTenderedOnceWhenTheBoardComesBack)
{
    UsbBoardSim::SetCashRepeat(true, 150ms);
    StartAcceptorLane();
    // Before the stack: the note stays in escrow; a status request finds it and the lane
    // stacks it then.
    UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::BeforeStack);
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x08));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return UsbBoardSim::GetCashMode() == UsbBoardSim::CashMode::Silent; }, 10s));
    EXPECT_EQ(0x08, UsbBoardSim::NoteInEscrow());
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    Post("STATUS");
    ASSERT_TRUE(WaitForTenders(1));

    // After the stack: the stacked report is lost with the module; the board sends it again.
    UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::AfterStack);
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(WaitForTenders(2));
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);

    // After the stacked report: tendered; a status request afterwards reports no stacked
    // note, so nothing is tendered again.
    UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::AfterStackedReport);
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x08));
    ASSERT_TRUE(WaitForTenders(3));
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    Post("STATUS");
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
    EXPECT_EQ((std::vector<std::string>{"$1", "$10", "$1"}), Tenders());
    EXPECT_EQ(Taken(), Tenders());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "3"; }, 5s)) << PersistedCount();
}

// Without the repeat switch the stacked report lost in the cut is not heard again: the first
// status after it (here one the root asks for, before the acceptor's own watch would ask)
// finds the escrow empty although the stack was never answered. Nothing is tendered, and the
// root is told of the note with its amount, once.
TEST_F(CashAcceptorBoardTest, WithoutRepeatsAStackedReportLostInTheCutIsToldWithItsNoteByTheNextStatus)
{
    StartAcceptorLane();
    SetReplyBounds({60000, 600000, 60000});
    UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::AfterStack);
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return Taken().size() == 1; }, 10s));
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    Post("STATUS");
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ToldOf().empty(); }, 10s));
    EXPECT_TRUE(Tenders().empty());
    ASSERT_EQ(1u, ToldOf().size());
    EXPECT_EQ("NoteIn", ToldOf()[0].strDevice);
    EXPECT_EQ("1000", ToldOf()[0].strAmount);
    EXPECT_EQ(std::vector<std::string>{"$10"}, Taken());
    EXPECT_EQ(Taken(), Accounted());
    EXPECT_TRUE(ForcedMaintenance());
}

// Mended: a coin whose reply could not be saved reached nobody, and only the board's repeat
// brought it again, once the disk took writes (on a full disk: never), while the acceptors
// took more. Now the coin is passed on at once, said unsaved, and its reply is taken (its own
// number acknowledged, so it never comes again); the acceptors are disabled and the root told
// that the books cannot be saved; the first save that goes through tells it and enables them
// again.
TEST_F(CashAcceptorBoardTest, ATenderWhoseReplyCannotBeSavedIsPassedOnUnsavedOnceAndTheAcceptorsWaitForASave)
{
    StartAcceptorLane();
    EXPECT_TRUE(UsbBoardSim::InsertCoin(0x21));
    ASSERT_TRUE(WaitForTenders(1));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "1"; }, 5s));
    // The first coin's acknowledgement follows its booking: it must be in before the count.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::CashUnacked() == 0; }, 10s));
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    const size_t nErrors = ErrorsHeard().size();
    {
        CashTesting::FileSizeLimit limit(16);
        EXPECT_TRUE(UsbBoardSim::InsertCoin(0x22));
        ASSERT_TRUE(WaitForTenders(2));
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 1, 10s));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return !UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() == 0x80; }, 10s));
    }
    EXPECT_NE(UsbBoardSim::CashAcks()[nAcks - 1], UsbBoardSim::CashAcks()[nAcks]) << "the coin's reply is taken";
    EXPECT_EQ((std::vector<std::string>{"25c", "10c"}), Tenders());
    EXPECT_EQ(std::vector<std::string>{"10c"}, Unsaved());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ErrorsHeard("CASH_DATA_NOT_SAVED", nErrors).empty(); }, 10s));

    // A save that goes through (the next status's) gives the acceptors back.
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ErrorsHeard("CASH_DATA_SAVED", nErrors).empty(); }, 10s));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() == 0x85; }, 10s));
    EXPECT_EQ(1u, ErrorsHeard("CASH_DATA_NOT_SAVED", nErrors).size());
    // The repeat brings nothing again.
    UsbBoardSim::SetCashRepeat(true, 50ms);
    const size_t nNow = UsbBoardSim::CashAcks().size();
    Post("STATUS");
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nNow + 2, 10s));
    UsbBoardSim::SetCashRepeat(false);
    EXPECT_EQ((std::vector<std::string>{"25c", "10c"}), Tenders());
    EXPECT_EQ(Taken(), Tenders());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "2"; }, 5s)) << PersistedCount();
}

// No board: the simulated cash port announces the port itself, so the acceptors' commands
// are not dropped as offline, and answers them with its canned replies, which the machine
// checks, keeps and routes as the board's.
TEST_F(CashAcceptorBoardTest, WithoutABoardTheSimulatedCashPortBringsTheAcceptorsOnlineAndAnswersThem)
{
    StartAcceptorLane(false);
    CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
    ASSERT_NE(nullptr, pManager);
    CashDevice* pCoin = nullptr;
    CashDevice* pNote = nullptr;
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
        m_pCash,
        [&] {
            pCoin = pManager->GetDevicePtrByName("CoinIn");
            pNote = pManager->GetDevicePtrByName("NoteIn");
            return pCoin != nullptr && pNote != nullptr && pNote->GetDeviceInitialized();
        },
        10s));
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return !pNote->GetHardwarePortOffline(); }, 10s));
    EXPECT_NE(nullptr, dynamic_cast<SimSecModCashIOImpl*>(pCoin->GetCashIOImpl()));
    Post("ENABLE");
    // The coin acceptor's enable is answered with status 0x88: enabled.
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return pCoin->GetAcceptorDeviceEnabled(); }, 10s));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return PersistedFile().find("<CAD-CommSequenceNum>") != std::string::npos; }, 10s))
        << PersistedFile();
    EXPECT_TRUE(Tenders().empty());
}

// The application may enable the acceptors as soon as the cash machine has announced
// itself, before the machine has heard that its cash port is connected (on a loaded lane the
// port's notice can come after the application's request; here the board is plugged in
// only after it). The enable, ignored while the port is offline, is kept: once the port
// connects the acceptors are asked for their status and then enabled, each once.
TEST_F(CashAcceptorBoardTest, AnEnableAskedBeforeTheCashPortFirstConnectsReachesTheBoardOnceItConnects)
{
    StartAcceptorLane(true, false);
    Post("ENABLE");
    CashDevice* pNote = nullptr;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { pNote = Manager()->GetDevicePtrByName("NoteIn"); }));
    ASSERT_NE(nullptr, pNote);
    bool bOffline = false;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { bOffline = pNote->GetHardwarePortOffline(); }));
    ASSERT_TRUE(bOffline);
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(10s));
    EXPECT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() == 0x85; }, 10s))
        << "coin acceptor enabled " << UsbBoardSim::CoinAcceptorEnabled() << ", note mask "
        << static_cast<int>(UsbBoardSim::NoteEnableMask());
    // The start's check first (a note in escrow stacked, the acceptor disabled), then the
    // enable, and nothing twice.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::CashUnacked() == 0; }, 10s));
    std::vector<std::vector<uint8_t>> vNote;
    for (const std::vector<uint8_t>& command : UsbBoardSim::CashCommands())
        if (!command.empty() && command[0] == 'B')
            vNote.push_back(command);
    const std::vector<uint8_t> stack{'B', '3', '2'};
    const std::vector<uint8_t> disable{'B', '2', 0x80};
    const std::vector<uint8_t> enable{'B', '2', 0x85};
    EXPECT_EQ(1, std::count(vNote.begin(), vNote.end(), enable));
    const auto itEnable = std::find(vNote.begin(), vNote.end(), enable);
    const auto itDisable = std::find(vNote.begin(), itEnable, disable);
    EXPECT_NE(itEnable, itDisable);
    EXPECT_NE(itDisable, std::find(vNote.begin(), itDisable, stack));
    // The enabled acceptor takes a note and it is tendered.
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(WaitForTenders(1));
    EXPECT_EQ(std::vector<std::string>{"$10"}, Tenders());
}

// A jam starts the jam timer (shortened here); when it expires with the jam still there the
// note acceptor fails collecting and the acceptors are reset on the board.
TEST_F(CashAcceptorBoardTest, AJamThatOutlastsItsTimerFailsTheNoteAcceptorAndResetsTheAcceptors)
{
    StartAcceptorLane();
    CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
    GenericNoteAcceptor* pNote = dynamic_cast<GenericNoteAcceptor*>(pManager->GetDevicePtrByName("NoteIn"));
    ASSERT_NE(nullptr, pNote);
    pNote->SetTimerLengths(GenericNoteAcceptor::kStopCollectTimerMs, GenericNoteAcceptor::kBillStuckTimerMs, 100);
    UsbBoardSim::SetNoteAcceptorFaults(0x400);
    const size_t nCommands = UsbBoardSim::CashCommands().size();
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
        m_pCash,
        [&] { return pNote->GetAcceptorState().Value() == CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR; },
        10s));
    // The status request, then the reset: disable and a status request of each acceptor.
    const std::vector<std::vector<uint8_t>> vExpected{
        {'C', '1'}, {'B', '1'}, {'C', '3'}, {'C', '1'}, {'B', '2', 0x80}, {'B', '1'}};
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return UsbBoardSim::CashCommands().size() >= nCommands + vExpected.size(); }, 10s));
    const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
    EXPECT_EQ(vExpected, std::vector<std::vector<uint8_t>>(vCommands.begin() + nCommands,
                                                           vCommands.begin() + nCommands + vExpected.size()));
    bool bOnline = true;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { bOnline = pNote->GetAcceptorDeviceOnline(); }));
    EXPECT_FALSE(bOnline);
    EXPECT_TRUE(Tenders().empty());
}

// The USB link drops in the middle of a note's stacking: the landed link does not
// reconnect, so the acceptors go offline and the lane is started again. Silent before the
// stack, the note waits in escrow and the restarted lane stacks and tenders it; silent after
// the stacked report, the note was tendered and is not tendered again.
TEST_F(CashAcceptorBoardTest, AUsbLinkDroppedInAStackingTakesTheAcceptorsOfflineAndTheRestartedLaneTendersOnce)
{
    UsbBoardSim::SetCashRepeat(true, 150ms);
    StartAcceptorLane();
    struct Stage
    {
        UsbBoardSim::AcceptorCut eCut;
        uint8_t uCode;
    };
    for (const Stage& stage : {Stage{UsbBoardSim::AcceptorCut::BeforeStack, 0x08},
                               Stage{UsbBoardSim::AcceptorCut::AfterStackedReport, 0x18}})
    {
        SCOPED_TRACE(static_cast<int>(stage.eCut));
        const size_t nTenders = Tenders().size();
        UsbBoardSim::CutAtNextStack(stage.eCut);
        const size_t nAcks = UsbBoardSim::CashAcks().size();
        EXPECT_TRUE(UsbBoardSim::InsertNote(stage.uCode));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return UsbBoardSim::GetCashMode() == UsbBoardSim::CashMode::Silent; }, 10s));
        if (stage.eCut == UsbBoardSim::AcceptorCut::AfterStackedReport)
        {
            // The escrow and the stacked report are acknowledged before the link drops.
            ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
            ASSERT_TRUE(WaitForTenders(nTenders + 1));
        }
        CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
        CashDevice* pNote = pManager->GetDevicePtrByName("NoteIn");
        UsbBoardSim::Detach(UsbDeviceIds::kBoardProductId);
        EXPECT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return pNote->GetHardwarePortOffline(); }, 10s));
        StopTree();
        UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        ASSERT_NO_FATAL_FAILURE(RunAcceptorLane());
        ASSERT_TRUE(WaitForTenders(nTenders + 1));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return UsbBoardSim::NoteInEscrow() < 0 && UsbBoardSim::CashUnacked() == 0; }, 10s));
        const size_t nAfter = UsbBoardSim::CashAcks().size();
        Post("STATUS");
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAfter + 2, 10s));
        EXPECT_EQ(Taken(), Tenders());
    }
    EXPECT_EQ((std::vector<std::string>{"$1", "$10"}), Tenders());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "2"; }, 5s)) << PersistedCount();
}

// The board pulled before a note, at many points after one and right after a stack whose
// stacked report it lost, then plugged in again; three rounds. As the link comes back the
// lane asks each acceptor for its status before it enables it again. Against the board's
// ledger after every pull, each note is accounted for once: taken and tendered, taken and
// told to the application (the acceptor and the note's value, maintenance forced) when its
// stacked report went with the board, or returned when it was put in while the board was
// away; and the next note is taken and tendered.
TEST_F(CashAcceptorBoardTest, ANoteAcrossAnUnplugIsTenderedOnceToldOnceOrReturnedTheBoardIsBack)
{
    StartAcceptorLane();
    struct Pull
    {
        const char* szWhen;
        int nAfterMs; // -1: before the note
        bool bCutAfterStack;
        uint8_t uCode;
    };
    const Pull aPulls[] = {{"before the note", -1, false, 0x18},
                           {"at once after the note", 0, false, 0x18},
                           {"5 ms after the note", 5, false, 0x08},
                           {"10 ms after the note", 10, false, 0x18},
                           {"20 ms after the note", 20, false, 0x08},
                           {"50 ms after the note", 50, false, 0x18},
                           {"100 ms after the note", 100, false, 0x08},
                           {"300 ms after the note", 300, false, 0x18},
                           {"after a stack whose report was lost", 0, true, 0x18}};
    const std::map<uint8_t, std::pair<std::string, std::string>> kNotes{{0x08, {"$1", "100"}},
                                                                        {0x18, {"$10", "1000"}}};
    std::map<std::string, int> outcomes;
    for (int nRound = 1; nRound <= 3; ++nRound)
    {
        for (const Pull& pull : aPulls)
        {
            SCOPED_TRACE(std::string(pull.szWhen) + ", round " + std::to_string(nRound));
            const size_t nLedger = UsbBoardSim::AcceptorLedger().size();
            const size_t nTenders = Tenders().size();
            const size_t nTold = ToldOf().size();
            if (pull.bCutAfterStack)
                UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::AfterStack);
            if (pull.nAfterMs >= 0)
            {
                EXPECT_TRUE(UsbBoardSim::InsertNote(pull.uCode));
                if (pull.bCutAfterStack)
                    ASSERT_TRUE(UsbBoardSim::WaitForLedger(nLedger + 1, 10s));
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(pull.nAfterMs));
            }
            ASSERT_NO_FATAL_FAILURE(Unplug());
            UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
            if (pull.nAfterMs < 0)
            {
                EXPECT_FALSE(UsbBoardSim::InsertNote(pull.uCode));
            }
            const size_t nCommands = UsbBoardSim::CashCommands().size();
            UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
            // Back: each acceptor's status request, then its enable, and nothing left in
            // escrow or unacknowledged.
            const std::vector<std::vector<uint8_t>> vInOrder{{'B', '1'}, {'B', '2', 0x85}};
            const std::vector<std::vector<uint8_t>> vCoinInOrder{{'C', '1'}, {'C', '2'}};
            auto backInOrder = [&](const std::vector<std::vector<uint8_t>>& vExpected) {
                const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
                size_t nNext = 0;
                for (size_t n = nCommands; n < vCommands.size() && nNext < vExpected.size(); ++n)
                    nNext += vCommands[n] == vExpected[nNext] ? 1 : 0;
                return nNext == vExpected.size();
            };
            ASSERT_TRUE(ThreadTestSupport::WaitUntil(
                [&] {
                    return backInOrder(vInOrder) && backInOrder(vCoinInOrder) && UsbBoardSim::NoteInEscrow() < 0 &&
                           UsbBoardSim::CashUnacked() == 0;
                },
                20s));
            ASSERT_EQ(nLedger + 1, UsbBoardSim::AcceptorLedger().size());
            const UsbBoardSim::AcceptorLedgerEntry entry = UsbBoardSim::AcceptorLedger().back();
            EXPECT_EQ(pull.nAfterMs >= 0, entry.bTaken);
            const size_t nHeard = entry.bTaken ? 1 : 0;
            ASSERT_TRUE(ThreadTestSupport::WaitUntil(
                [&] { return Tenders().size() + ToldOf().size() >= nTenders + nTold + nHeard; }, 20s));
            // A status round trip later nothing more is heard of the note.
            const size_t nAcks = UsbBoardSim::CashAcks().size();
            Post("STATUS");
            ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
            ASSERT_EQ(nTenders + nTold + nHeard, Tenders().size() + ToldOf().size());
            const std::pair<std::string, std::string>& note = kNotes.at(entry.uCode);
            if (!entry.bTaken)
                ++outcomes["returned"];
            else if (Tenders().size() > nTenders)
            {
                EXPECT_EQ(note.first, Tenders().back());
                ++outcomes["tendered"];
            }
            else
            {
                const Told told = ToldOf().back();
                EXPECT_EQ("NoteIn", told.strDevice);
                EXPECT_EQ(note.first, told.strDisplay);
                EXPECT_EQ(note.second, told.strAmount);
                EXPECT_TRUE(ForcedMaintenance(true));
                ++outcomes["told"];
            }
            EXPECT_FALSE(ForcedMaintenance());
            if (pull.bCutAfterStack)
            {
                EXPECT_EQ(nTold + 1, ToldOf().size()) << "the stack the board lost the report of";
            }
            // The acceptor takes the next note, and it is tendered.
            const size_t nNext = Tenders().size();
            EXPECT_TRUE(UsbBoardSim::InsertNote(0x08));
            ASSERT_TRUE(WaitForTenders(nNext + 1));
            EXPECT_EQ("$1", Tenders().back());
        }
    }
    // Every note the board took was heard of once, tendered or told, in the order taken.
    EXPECT_EQ(Taken(), Accounted());
    std::cout << "unplugged " << 3 * (sizeof(aPulls) / sizeof(aPulls[0])) << " times: " << outcomes["tendered"]
              << " tendered, " << outcomes["told"] << " told, " << outcomes["returned"] << " returned; "
              << Taken().size() << " notes taken in all" << std::endl;
}

// The board stacks the note and its stacked report is lost, then the board is pulled. Back,
// the status finds the escrow empty although the stack was never answered: nothing is
// tendered; the application hears a device error of the note acceptor naming the note, the
// acceptor lists the error with the note's value, the machine reports cash maintenance as
// required; the acceptor is enabled again and takes the next note.
TEST_F(CashAcceptorBoardTest, AStackWhoseReportWentWithTheBoardIsToldWithTheNoteAndForcesMaintenance)
{
    StartAcceptorLane();
    UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::AfterStack);
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return Taken().size() == 1; }, 10s));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_FALSE(ForcedMaintenance());
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ToldOf().empty(); }, 20s));
    const Told told = ToldOf().front();
    EXPECT_EQ("NoteIn", told.strDevice);
    EXPECT_EQ("$10", told.strDisplay);
    EXPECT_EQ("1000", told.strAmount);
    EXPECT_TRUE(ForcedMaintenance());
    std::vector<std::string> vErrors;
    bool bOnline = true;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
        CashDevice* pNote = Manager()->GetDevicePtrByName("NoteIn");
        bOnline = pNote->GetAcceptorDeviceOnline();
        DeviceStatusListType* pList = pNote->GetDeviceErrorList();
        for (int n = 0; pList != nullptr && n < pList->GetStatusDetailLength(); ++n)
        {
            StatusDetailType* pDetail = pList->GetStatusDetail(n);
            ParmListType* pParms = pDetail->GetParmList();
            vErrors.push_back(std::string(pDetail->GetStatus().c_str()) + " " +
                              (pParms != nullptr && pParms->GetParmLength() > 1
                                   ? std::string(pParms->GetParm(0).c_str()) + " " + pParms->GetParm(1).c_str()
                                   : std::string()));
        }
    }));
    EXPECT_EQ(std::vector<std::string>{"BILL_NOT_REPORTED 1000 $10"}, vErrors);
    EXPECT_FALSE(bOnline);
    EXPECT_TRUE(Tenders().empty());
    EXPECT_TRUE(UsbBoardSim::InsertNote(0x08));
    ASSERT_TRUE(WaitForTenders(1));
    EXPECT_EQ(std::vector<std::string>{"$1"}, Tenders());
    EXPECT_EQ((std::vector<std::string>{"$10", "$1"}), Taken());
    EXPECT_EQ(1u, ToldOf().size());
}

// A note recycler's event saved whole ("NotesToReconcile") and the money error its handling
// makes are no replies of the board. When their save fails, what they posted is dropped (the
// application and the server hear nothing of it, and the server, not told it is heard, tells
// it again, heard once),
// but the board hears nothing either: an acknowledgement answers a reply, one each. The coins
// around it are taken and tendered once, as the board's ledger shows.
TEST_F(CashAcceptorBoardTest, AFailedSaveOfARecyclersEventIsNoReplyAndSendsTheBoardNoAcknowledgement)
{
    NoteRecyclerTesting::ScriptedRecyclerServer server;
    StartAcceptorLane(true, true, server.Port());
    ASSERT_TRUE(server.WaitForConnections(1));
    EXPECT_TRUE(UsbBoardSim::InsertCoin(0x21));
    ASSERT_TRUE(WaitForTenders(1));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "1"; }, 5s));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::CashUnacked() == 0; }, 10s));
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    const uint8_t uNextBefore = UsbBoardSim::CashNextNumber();
    const size_t nErrors = ErrorsHeard().size();
    const std::string strReconcile = "<BNRReconcile><Notes>2</Notes><Amount>3000</Amount><Reason>the Note Journal is "
                                     "Damaged</Reason><ReconcileId>R1800000100-1</ReconcileId></BNRReconcile>";
    {
        CashTesting::FileSizeLimit limit(16);
        ASSERT_TRUE(server.SendEvent("NotesToReconcile", strReconcile));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ErrorsHeard("CASH_DATA_NOT_SAVED", nErrors).empty(); }, 10s));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return !UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() == 0x80; }, 10s));
    }
    EXPECT_TRUE(ErrorsHeard("BNR_NOTES_TO_RECONCILE", nErrors).empty());
    EXPECT_EQ(0u, server.Count("NoteBooked"));

    // A save that goes through gives the acceptors back; the server tells the reconcile again.
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ErrorsHeard("CASH_DATA_SAVED", nErrors).empty(); }, 10s));
    ASSERT_TRUE(server.SendEvent("NotesToReconcile", strReconcile));
    ASSERT_TRUE(server.WaitForCommand("NoteBooked"));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return !ErrorsHeard("BNR_NOTES_TO_RECONCILE", nErrors).empty(); }, 10s));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() == 0x85; }, 10s));
    EXPECT_TRUE(UsbBoardSim::InsertCoin(0x22));
    ASSERT_TRUE(WaitForTenders(2));

    ExpectOneAcknowledgementEachSince(nAcks, uNextBefore);
    EXPECT_EQ((std::vector<std::string>{"25c", "10c"}), Tenders());
    EXPECT_EQ(Taken(), Tenders());
    EXPECT_TRUE(Unsaved().empty());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCount() == "2"; }, 5s)) << PersistedCount();
    EXPECT_EQ(1u, ErrorsHeard("BNR_NOTES_TO_RECONCILE", nErrors).size());
    EXPECT_EQ(1u, server.Count("NoteBooked"));
}

// A note under an identity credited with another value is a money error that the lane keeps
// nowhere and tells the server nothing of. While the books cannot be saved its handling changes
// nothing of them, so its save is not refused and the application hears it at once, once; a
// save of it that fails passes it on unsaved (moneyAtRisk). The board and the server are told
// nothing that was not saved.
TEST_F(CashAcceptorBoardTest, ANoteCreditedWithAnotherValueWhileTheBooksCannotBeSavedIsToldOnceAndAcknowledgedToNoOne)
{
    NoteRecyclerTesting::ScriptedRecyclerServer server;
    StartAcceptorLane(true, true, server.Port());
    ASSERT_TRUE(server.WaitForConnections(1));
    const auto note = [](long lValue) {
        return "<BNRCollected><Collected>" + std::to_string(lValue) + "</Collected><TotalCollected>" +
               std::to_string(lValue) + "</TotalCollected><NoteId>1800000000-1</NoteId></BNRCollected>";
    };
    // Credited and booked: the server hears so.
    ASSERT_TRUE(server.SendEvent("BillCollected", note(2000)));
    ASSERT_TRUE(server.WaitForCommand("NoteBooked"));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::CashUnacked() == 0; }, 10s));
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    const uint8_t uNextBefore = UsbBoardSim::CashNextNumber();
    const size_t nErrors = ErrorsHeard().size();
    {
        // The books cannot be saved (a coin's reply found it first): the note's handling,
        // which changes nothing of them, is saved with what is unsaved, and fails too.
        CashTesting::FileSizeLimit limit(16);
        EXPECT_TRUE(UsbBoardSim::InsertCoin(0x22));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ErrorsHeard("CASH_DATA_NOT_SAVED", nErrors).empty(); }, 10s));
        ASSERT_TRUE(server.SendEvent("BillCollected", note(5000)));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [&] { return !ErrorsHeard("BNR_NOTE_CREDITED_WITH_ANOTHER_VALUE", nErrors).empty(); }, 10s));
    }

    // A save that goes through (the status's): nothing told again, the board and the server
    // told nothing more.
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !ErrorsHeard("CASH_DATA_SAVED", nErrors).empty(); }, 10s));
    ExpectOneAcknowledgementEachSince(nAcks, uNextBefore);
    EXPECT_EQ(1u, ErrorsHeard("BNR_NOTE_CREDITED_WITH_ANOTHER_VALUE", nErrors).size());
    EXPECT_EQ(1u, server.Count("NoteBooked"));
    EXPECT_EQ(std::vector<std::string>{"10c"}, Unsaved());
}

// A devices write that fails as the board goes holds the link's devices lock through the
// failed-write pause, and the link cannot let its workers go before it ends. A lane stopped
// meanwhile still ends every thread within its allowance: an abandoned link would keep its
// parent, the security module, and the packets the module held while the board was away.
TEST_F(CashAcceptorBoardTest, ALaneStoppedWhileAFailedWriteHoldsTheLinkEndsEveryThread)
{
    StartAcceptorLane();
    UsbBoardSim::EndNextTransfer(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut,
                                 LIBUSB_TRANSFER_NO_DEVICE);
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return UsbBoardSim::EndsPending(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut) == 0; },
        10s));
    UsbBoardSim::Detach(UsbDeviceIds::kBoardProductId);
    StopTree();
    EXPECT_EQ(0, NewFrameworkObjects());
}

} // namespace

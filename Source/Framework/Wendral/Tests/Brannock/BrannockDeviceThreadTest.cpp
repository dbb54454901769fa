// The Brannock dispenser thread over the library stand-in: its port, the partner's notice
// with the port announcement, the search and the log rotation, and the answers to each
// request, on success and on failure.
#include <gtest/gtest.h>

#include <fstream>

#include "Brannock/BrannockThreadFixture.h"

using BrannockTesting::BrannockThreadTest;
using BrannockTesting::Seen;

namespace
{

// The code field may be filled to its last byte with no closing zero, so strnlen stops at the
// field size; a shorter code ends at its first zero, and an empty field gives "".
std::string ErrorText(const BKDErrorStr& error)
{
    return std::string(error.chErrCode, strnlen(error.chErrCode, sizeof(error.chErrCode)));
}

} // namespace

// LoadPortID runs here on a thread object that is never started, so each case is settled at once.
// "COM3" keeps only its number, a path is taken as it stands, and the search gives disp0's full
// path only while the ttyUSB-04c5:1090 node stands beside it; disp0 alone still gives "0".
TEST_F(BrannockThreadTest, ThePortComesFromTheInitialiseStringOrTheSearch)
{
    struct Case
    {
        const char* szInitialize;
        std::vector<const char*> vNodes;
        std::string strPort;
    };
    const Case cases[] = {
        {"COM3", {}, "3"},
        {"/dev/disp0", {}, "/dev/disp0"},
        {"Auto-detect", {"ttyUSB-04c5:1090", "disp0"}, (m_devices / "disp0").string()},
        {"Auto-detect", {"disp0"}, "0"},
        {"Auto-detect", {}, "0"},
    };
    for (const Case& c : cases)
    {
        // Nodes left from the case before would change the search: the third case's ttyUSB node
        // would let the fourth find disp0, where "0" is expected.
        std::filesystem::remove_all(m_devices);
        std::filesystem::create_directory(m_devices);
        for (const char* szNode : c.vNodes)
            WriteFile(m_devices / szNode, "");
        BrannockDeviceThread thread;
        // "0" means no port, both before anything is loaded and after a search that finds nothing.
        EXPECT_EQ("0", std::string(thread.GetPortIdInUse()));
        thread.SetInitializeString(c.szInitialize);
        thread.LoadPortID();
        EXPECT_EQ(c.strPort, std::string(thread.GetPortIdInUse())) << c.szInitialize;
    }
}

// The rotation moves each log one place up: the current file becomes _002, _002 becomes _003, and
// so on to _005, whose old text is lost. Numbering starts at _002, so no _001 may appear.
TEST_F(BrannockThreadTest, TheNoticeNamesThePartnerAnnouncesThePortAndRotatesTheLibraryLogs)
{
    const std::filesystem::path capture = m_root / "Capture";
    // Each file holds its own suffix as its text, so the contents read back later tell which file
    // ended up under which name.
    for (const char* szSuffix : {".log", "_002.log", "_003.log", "_004.log", "_005.log"})
        WriteFile(capture / (std::string("rs232_disp0") + szSuffix), szSuffix);
    // This family has a gap from _002 to _004. The current file moves to _002 and _005 keeps its
    // text, because no _004 exists to move over it.
    WriteFile(capture / "arcafdll_disp0.log", "current");
    WriteFile(capture / "arcafdll_disp0_005.log", "oldest");
    ASSERT_NE(nullptr, StartBkd("COM3"));
    Notify();
    // The dispenser is closed: the status request's error answer shows the notice served.
    Request('0');
    // The second answer is also the barrier for the file checks below: requests are served in
    // order, so the rotation made with the notice is finished by then and needs no wait of its
    // own.
    ASSERT_TRUE(WaitForCount(2));
    const Seen connected = Received_()[0];
    EXPECT_EQ(EventPacket::DEVICE_CONNECTED_PACKET_ID, connected.strId);
    EXPECT_EQ("Bkd", connected.strSource);
    EXPECT_EQ("3", connected.strPort);
    EXPECT_TRUE(connected.data.empty());
    EXPECT_EQ("Partner", std::string(m_pBkd->GetPartnerName()));
    EXPECT_EQ('E', Received_()[1].Code());

    EXPECT_FALSE(std::filesystem::exists(capture / "rs232_disp0.log"));
    EXPECT_EQ(".log", ReadFile(capture / "rs232_disp0_002.log"));
    EXPECT_EQ("_002.log", ReadFile(capture / "rs232_disp0_003.log"));
    EXPECT_EQ("_003.log", ReadFile(capture / "rs232_disp0_004.log"));
    EXPECT_EQ("_004.log", ReadFile(capture / "rs232_disp0_005.log"));
    EXPECT_FALSE(std::filesystem::exists(capture / "rs232_disp0_001.log"));
    EXPECT_FALSE(std::filesystem::exists(capture / "arcafdll_disp0.log"));
    EXPECT_EQ("current", ReadFile(capture / "arcafdll_disp0_002.log"));
    EXPECT_EQ("oldest", ReadFile(capture / "arcafdll_disp0_005.log"));
}

TEST_F(BrannockThreadTest, WithoutAPortTheThreadSearchesEveryHalfSecondUntilItAnnouncesOnce)
{
    ASSERT_NE(nullptr, StartBkd("Auto-detect"));
    Notify();
    Request(0x01); // an unknown code: nothing back, it only shows the notice was served
    // The search finds nothing for a while.
    EXPECT_FALSE(ThreadTestSupport::WaitUntil([&] { return !Received_().empty(); }, std::chrono::milliseconds(700)));
    WriteFile(m_devices / "ttyUSB-04c5:1090", "");
    WriteFile(m_devices / "disp0", "");
    ASSERT_TRUE(WaitForCount(1));
    EXPECT_EQ(EventPacket::DEVICE_CONNECTED_PACKET_ID, Received_()[0].strId);
    EXPECT_EQ((m_devices / "disp0").string(), Received_()[0].strPort);
    // Found: no further search announces again.
    EXPECT_FALSE(ThreadTestSupport::WaitUntil([&] { return Received_().size() > 1; }, std::chrono::milliseconds(1200)));
    // A timer of another id is ignored.
    TimerEventPacket* pOther = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket();
    pOther->SetTimerId(7);
    m_pBkd->PostMessage(pOther, false);
    // Codes shows a packet without data as "*", here the port announcement; an answer to the
    // foreign timer or to the unknown code would add to it.
    EXPECT_EQ("*", Codes(AnswersSoFar()));
}

// The forced result is used up by one library call, so the first attempt fails and the second
// opens the dispenser. The device can therefore repeat 'I' freely: once open, a further attempt is
// only confirmed.
TEST_F(BrannockThreadTest, TheInitialiseAttemptOpensTheDispenserOnceAndAFailureAsksForARetry)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    ArcaFSim::SetResult("ARFDeviceOpen", ARF_ERR_CANTOPENPORT);
    Notify();
    Request('I');
    Request('I');
    Request('I');
    std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("*EII", Codes(v));
    BKDErrorStr error = {};
    ASSERT_TRUE(v[1].As(error));
    EXPECT_EQ('I', error.cMessageType);
    EXPECT_EQ(ARF_ERR_CANTOPENPORT, error.iErrorCode);
    EXPECT_EQ(1, error.bRetry);
    EXPECT_EQ("", ErrorText(error));
    EXPECT_EQ("Partner", v[2].strSource);
    EXPECT_EQ("3", v[2].strPort);
    // A successful opening carries nothing but its code byte, with no record behind it.
    EXPECT_EQ(1u, v[2].data.size());
    // Opened once: the third attempt is answered without the library.
    EXPECT_EQ(2, ArcaFSim::CountCalls("ARFDeviceOpen"));
    EXPECT_EQ("3", ArcaFSim::LastPort());
    EXPECT_TRUE(m_pBkd->IsDispenserOpen());
    const ARFLogControl_t log = ArcaFSim::LastLogControl();
    EXPECT_EQ(1, log.fRecords);
    EXPECT_EQ(0, log.fRS232);
    EXPECT_EQ(1, log.logLevel);
    EXPECT_STREQ("../Capture", log.filePath);
}

// The thread makes up the error itself, with the same code and retry flag as a failed opening by
// the library, so the device can treat both alike and simply try again.
TEST_F(BrannockThreadTest, WithNoPortTheInitialiseAttemptFailsWithoutTheLibrary)
{
    ASSERT_NE(nullptr, StartBkd("Auto-detect"));
    Notify();
    Request('I');
    ASSERT_TRUE(WaitForCount(1));
    const Seen seen = Received_()[0];
    BKDErrorStr error = {};
    ASSERT_EQ('E', seen.Code());
    ASSERT_TRUE(seen.As(error));
    EXPECT_EQ(ARF_ERR_CANTOPENPORT, error.iErrorCode);
    EXPECT_EQ(1, error.bRetry);
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDeviceOpen"));
}

TEST_F(BrannockThreadTest, AStatusFailureAnswersAnErrorAndOnlyASystemErrorClosesTheDispenser)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    struct Case
    {
        int nResult;
        int nRetry;
        bool bStillOpen;
    };
    // The retry flag and the closing are independent: a time-out may be retried on the open
    // handle, a decoding error may not, and a system error may be retried but only after a new
    // opening. The system error comes last because the reopening below starts from the closed
    // state it leaves.
    for (const Case& c : {Case{ARF_ERR_TIMEOUT, 1, true}, Case{ARF_ERR_DECODING, 0, true}, Case{ARF_ERR_SYSTEM, 1, false}})
    {
        ArcaFSim::SetResult("ARFDeviceStatus", c.nResult);
        ArcaFSim::SetErrorText("FC00");
        Request('0');
        const std::vector<Seen> v = AnswersSoFar();
        ASSERT_EQ("E", Codes(v)) << c.nResult;
        BKDErrorStr error = {};
        ASSERT_TRUE(v[0].As(error));
        EXPECT_EQ('0', error.cMessageType);
        EXPECT_EQ(c.nResult, error.iErrorCode);
        EXPECT_EQ(c.nRetry, error.bRetry) << c.nResult;
        EXPECT_EQ("FC00", ErrorText(error));
        EXPECT_EQ(c.bStillOpen, m_pBkd->IsDispenserOpen()) << c.nResult;
    }
    // Marked closed: the next attempt closes the old handle and opens anew.
    ArcaFSim::ClearCalls();
    ArcaFSim::SetErrorText("");
    Request('I');
    Request('0');
    const std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("I0", Codes(v));
    // The order matters here: logging is set first, and the old handle is closed before a new one
    // is opened. The status request that follows then uses the new handle.
    EXPECT_EQ((std::vector<std::string>{"ARFSetLogging", "ARFDeviceClose", "ARFDeviceOpen", "ARFDeviceStatus"}),
              ArcaFSim::Calls());
    ARFStatusRepl_t status = {};
    ASSERT_TRUE(v[1].As(status));
    // Replies are one code byte followed by the whole library record, which is why the expected
    // sizes in these tests are 1 + sizeof.
    EXPECT_EQ(1 + sizeof(ARFStatusRepl_t), v[1].data.size());
    EXPECT_EQ(1, status.common.positive);
    EXPECT_EQ('1', status.common.cassReg[0]);
}

TEST_F(BrannockThreadTest, AMechanicalErrorWithNothingPaidIsTriedThreeTimesThenAnswered)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    ArcaFSim::ClearCalls();
    // The count makes three dispense calls in a row fail, exactly the number of tries the thread
    // allows, so no try is left that could pay.
    ArcaFSim::SetResult("ARFDispByAmount", ARF_ERR_MECHERR, 3);
    ARFDispByAmountPrm_t prm = {};
    prm.dispenseAmount = 45;
    prm.denominations[0] = 5;
    prm.denominations[1] = 20;
    Request('2', prm);
    const std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("E2", Codes(v));
    // Each failed try is followed by a device initialisation, the last one too, so the dispenser
    // is reset even when the thread gives up: three pairs, six calls.
    EXPECT_EQ((std::vector<std::string>{"ARFDispByAmount", "ARFDeviceInit", "ARFDispByAmount", "ARFDeviceInit",
                                        "ARFDispByAmount", "ARFDeviceInit"}),
              ArcaFSim::Calls());
    BKDErrorStr error = {};
    ASSERT_TRUE(v[0].As(error));
    EXPECT_EQ('2', error.cMessageType);
    EXPECT_EQ(ARF_ERR_MECHERR, error.iErrorCode);
    // No retry is asked of the device, since the thread has already used up its own tries.
    EXPECT_EQ(0, error.bRetry);
    EXPECT_EQ(1 + sizeof(ARFDispByAmountRepl_t), v[1].data.size());
    // The retry count is static and so outlives the request; if it were not back at 0, the next
    // dispense would start with fewer tries.
    EXPECT_EQ(0, BrannockDeviceThread::GetDispenseRetryCount());
    EXPECT_EQ(0, ArcaFSim::LedgerNotesPaid(0) + ArcaFSim::LedgerNotesPaid(1));

    // A retry that succeeds answers once, with what it paid.
    ArcaFSim::ClearCalls();
    // One failure only: the second call pays 20 + 20 + 5 = 45. The device sees a single '2' and no
    // E, so a retry that works leaves no trace in the replies.
    ArcaFSim::SetResult("ARFDispByAmount", ARF_ERR_MECHERR, 1);
    Request('2', prm);
    const std::vector<Seen> w = AnswersSoFar();
    ASSERT_EQ("2", Codes(w));
    ARFDispByAmountRepl_t repl = {};
    ASSERT_TRUE(w[0].As(repl));
    EXPECT_EQ(45u, repl.amountDispensed);
    EXPECT_EQ(2, ArcaFSim::CountCalls("ARFDispByAmount"));
    EXPECT_EQ(0, BrannockDeviceThread::GetDispenseRetryCount());
}

// Trying again after a note has left would pay it twice. Of the two 20s asked for, one is out when
// the error comes, so the thread reports 20 and stops.
TEST_F(BrannockThreadTest, AMechanicalErrorAfterNotesLeftIsNotRetried)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    ArcaFSim::ClearCalls();
    ArcaFSim::StopDispenseAfter(1);
    ArcaFSim::SetErrorText("F809");
    int32_t nProgress = 0;
    ARFDispByAmountPrm_t prm = {};
    prm.dispenseAmount = 40;
    prm.denominations[1] = 20;
    // The request carries only the pointer and the progress is written through it from the other
    // side, so the variable must live until the answer is in and is read atomically.
    prm.progress = &nProgress;
    Request('2', prm);
    const std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("E2", Codes(v));
    BKDErrorStr error = {};
    ASSERT_TRUE(v[0].As(error));
    EXPECT_EQ("F809", ErrorText(error));
    ARFDispByAmountRepl_t repl = {};
    ASSERT_TRUE(v[1].As(repl));
    EXPECT_EQ(20u, repl.amountDispensed);
    EXPECT_EQ(1, repl.dispensed[1]);
    // No initialisation call means no retry was begun; the ledger agrees with the reply on one
    // note from the second position.
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDeviceInit"));
    EXPECT_EQ(1, ArcaFSim::LedgerNotesPaid(1));
    EXPECT_EQ(3, __atomic_load_n(&nProgress, __ATOMIC_ACQUIRE));
}

TEST_F(BrannockThreadTest, TheDeviceInitialisationAnswersWithTheWholeReplyAndAnErrorWhenNotPositive)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    ARFInitPrm_t prm = {};
    prm.billLengthLongThr[0] = 44;
    prm.specialSpecification = 1;
    Request('3', prm);
    std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("3", Codes(v));
    EXPECT_EQ(1 + sizeof(ARFDevInitRepl_t), v[0].data.size());
    EXPECT_EQ(44, ArcaFSim::LastInitPrm().billLengthLongThr[0]);
    EXPECT_EQ(1, ArcaFSim::LastInitPrm().specialSpecification);

    // The library call itself returns no error here; only the reply is not positive. The thread
    // then puts an E ahead of the reply, with -1 in place of a library return code.
    ArcaFSim::SetPositive(false);
    ArcaFSim::SetErrorText("3100");
    Request('3', prm);
    v = AnswersSoFar();
    ASSERT_EQ("E3", Codes(v));
    BKDErrorStr error = {};
    ASSERT_TRUE(v[0].As(error));
    EXPECT_EQ('3', error.cMessageType);
    EXPECT_EQ(-1, error.iErrorCode);
    EXPECT_EQ(0, error.bRetry);
    EXPECT_EQ("3100", ErrorText(error));
}

TEST_F(BrannockThreadTest, RequestsThatFailQuietlyOrAreMalformedGetNoAnswer)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    // Each forced failure is used up by its single request, which is why the same three requests
    // are answered further down.
    ArcaFSim::SetResult("ARFGetCassetteInfo", ARF_ERR_TIMEOUT);
    ArcaFSim::SetResult("ARFGetSensorHealthEx", ARF_ERR_TIMEOUT);
    ArcaFSim::SetResult("ARFReadInitLog", ARF_ERR_TIMEOUT);
    const unsigned char uPosition = '1';
    Request('1', uPosition);
    Request('6');
    Request('7', ARFReadInitLogPrm_t{});
    Request('Z');
    Request('E');
    BKDFirmwareUpdateStr missing = {};
    std::snprintf(missing.cFirmwareName, sizeof(missing.cFirmwareName), "%s", (m_root / "none.bin").string().c_str());
    Request('5', missing);
    // Shorter than their records, or without any code: refused unread.
    const unsigned char aShort[10] = {};
    // Ten bytes are fewer than either record holds. The thread must check the length before it
    // copies a record, or a dispense could be made from bytes that were never sent.
    Request('2', aShort, sizeof(aShort));
    Request('3', aShort, sizeof(aShort));
    Request('1');
    SerialDataPacket* pEmpty = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::COMM_SEND_DATA_PACKET_ID, "Dev");
    m_pBkd->PostMessage(pEmpty, false);
    // Not a serial data packet.
    m_pBkd->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                              "Dev"),
                        false);
    EXPECT_EQ("", Codes(AnswersSoFar()));
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDispByAmount"));
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDeviceInit"));
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDownloadProg"));
    // Two '1' requests went out, but only the one with a position byte reached the library.
    EXPECT_EQ(1, ArcaFSim::CountCalls("ARFGetCassetteInfo"));

    // The same requests answered when the library succeeds.
    Request('1', uPosition);
    Request('6');
    Request('7', ARFReadInitLogPrm_t{});
    const std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("167", Codes(v));
    ARFCassInfo_t info = {};
    ASSERT_TRUE(v[0].As(info));
    EXPECT_EQ(1, info.cassType);
    EXPECT_EQ(1 + sizeof(ARFSensorHealth_t), v[1].data.size());
    EXPECT_EQ(1 + sizeof(ARFReadInitLogRepl_t), v[2].data.size());
}

TEST_F(BrannockThreadTest, AFirmwareDownloadReadsTheFileAndWritesProgressThroughTheDevicesPointer)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    const std::filesystem::path firmware = m_root / "Extract" / "bdu.bin";
    WriteFile(firmware, std::string(1000, 'x'));
    // The thread side writes the percentage straight into this byte through lpProgress, so it has
    // to outlive the request.
    uint8_t uProgress = 0;
    BKDFirmwareUpdateStr update = {};
    std::snprintf(update.cFirmwareName, sizeof(update.cFirmwareName), "%s", firmware.string().c_str());
    update.lpProgress = &uProgress;
    Request('5', update);
    std::vector<Seen> v = AnswersSoFar();
    ASSERT_EQ("5", Codes(v));
    EXPECT_EQ(1 + sizeof(ARFDownloadRepl_t), v[0].data.size());
    EXPECT_EQ(1000u, ArcaFSim::LastDownloadSize());
    EXPECT_EQ(100, __atomic_load_n(&uProgress, __ATOMIC_ACQUIRE));

    ArcaFSim::SetResult("ARFDownloadProg", ARF_ERR_COMMS);
    Request('5', update);
    v = AnswersSoFar();
    // A failed download answers twice, the error first and then the '5' reply, as a failed
    // dispense does.
    ASSERT_EQ("E5", Codes(v));
    BKDErrorStr error = {};
    ASSERT_TRUE(v[0].As(error));
    EXPECT_EQ(ARF_ERR_COMMS, error.iErrorCode);

    // A name that fills its field without an end is refused unread.
    std::memset(update.cFirmwareName, 'a', sizeof(update.cFirmwareName));
    Request('5', update);
    EXPECT_EQ("", Codes(AnswersSoFar()));
}

// Sensor transit occupies the library, so status requests are served from the last status it
// reported, while other requests must cancel it first. Only the dispense starts it again.
TEST_F(BrannockThreadTest, WhileSensorTransitRunsStatusComesFromItsChangesAndOtherRequestsCancelIt)
{
    ASSERT_NE(nullptr, StartBkd("COM3"));
    OpenDispenser();
    Request('4');
    Request('4');
    // Neither '4' is answered, and the second starts nothing because a transit is already running:
    // one library call for two requests.
    EXPECT_EQ("", Codes(AnswersSoFar()));
    EXPECT_EQ(1, ArcaFSim::CountCalls("ARFSensTransit"));
    EXPECT_TRUE(m_pBkd->IsSensorTransActive());
    ArcaFSim::ClearCalls();
    ArcaFSim::SetSensReg3(0x10);
    ArcaFSim::SignalSensorChange();
    Request('0');
    Request('0');
    std::vector<Seen> v = AnswersSoFar();
    // The change once, then the last status with each request.
    ASSERT_EQ("000", Codes(v));
    ARFStatusRepl_t status = {};
    ASSERT_TRUE(v[0].As(status));
    EXPECT_EQ(0x10, status.common.sensReg3);
    EXPECT_EQ(0, ArcaFSim::CountCalls("ARFDeviceStatus"));

    // A dispense cancels the transit and starts it again afterwards.
    ARFDispByAmountPrm_t prm = {};
    prm.dispenseAmount = 5;
    prm.denominations[0] = 5;
    Request('2', prm);
    EXPECT_EQ("2", Codes(AnswersSoFar()));
    // The exact sequence is the rule to keep: cancel, dispense, then a new transit. The following
    // cassette request shows the other path, a cancel with no restart.
    EXPECT_EQ((std::vector<std::string>{"ARFCancel", "ARFDispByAmount", "ARFSensTransit"}), ArcaFSim::Calls());
    EXPECT_TRUE(m_pBkd->IsSensorTransActive());
    // A cassette request cancels it for good.
    ArcaFSim::ClearCalls();
    const unsigned char uPosition = '2';
    Request('1', uPosition);
    EXPECT_EQ("1", Codes(AnswersSoFar()));
    EXPECT_EQ((std::vector<std::string>{"ARFCancel", "ARFGetCassetteInfo"}), ArcaFSim::Calls());
    EXPECT_FALSE(m_pBkd->IsSensorTransActive());
}

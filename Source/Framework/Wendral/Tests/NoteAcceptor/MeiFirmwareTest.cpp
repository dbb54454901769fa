// The MEI note acceptor's firmware download: the refusals, one block per firmware reply
// with its nibbles, the acknowledgement of a refused frame, progress, the end, the
// watchdog, the start in download mode and the restart from the persisted record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CapturedOutput.h"
#include "MeiAcceptorFixture.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

using MeiTesting::Bytes;
using MeiTesting::MeiThread;
using MeiTesting::TestMei;
using ThreadTreeTesting::HasLine;

class MeiFirmwareTest : public MeiTesting::MeiAcceptorTest
{
protected:
    // A file in the working folder; byte n is n, the first 0xA7.
    static void FirmwareFile(const std::string& strName, size_t nBytes)
    {
        std::string strData(nBytes, '\0');
        for (size_t n = 0; n < nBytes; ++n)
            strData[n] = static_cast<char>(n & 0xFF);
        if (nBytes > 0)
            strData[0] = static_cast<char>(0xA7);
        std::ofstream(strName, std::ios::binary) << strData;
    }

    long Update(const std::string& strName)
    {
        ParameterList in;
        in.Add(strName.c_str(), "FileName");
        return m_pDevice->UpdateFirmware(&in, false);
    }

    std::string Record() { return m_pMei->m_pStore->GetStrDataContent("//PersistedCashData/MEINoteAcceptorFirmware").c_str(); }

    // Hardware messages the acceptor sent to its own queue.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> vMessages;
        for (const std::string& strCommand : SelfCommands())
            if (strCommand.compare(0, 14, "FirmwareUpdate") == 0)
                vMessages.push_back(strCommand);
        return vMessages;
    }

    // A firmware reply reporting nBlock, its bit equal to that of the frame last written
    // (0x50) unless bNak.
    std::string Block(int nBlock, bool bNak = false)
    {
        return Reply(Bytes({bNak ? 0x51 : 0x50, (nBlock >> 12) & 0xF, (nBlock >> 8) & 0xF, (nBlock >> 4) & 0xF,
                            nBlock & 0xF}),
                     0x50);
    }

    // The acceptor started, its model SC83, the download of that file requested and started.
    void Running(const std::string& strName)
    {
        TestMei& mei = Acceptor();
        Started();
        mei.SetModel("SC83 MODEL");
        ASSERT_EQ(1, Update(strName));
        Reply(Status(0x01, 0x10, 0x00));
        TakeSent();
        // Download mode: the reply's p4 bit 1.
        EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Bytes({0x50, 0x00, 0x00, 0x00, 0x02}), 0x50));
        EXPECT_TRUE(mei.FirmwareUpdateInProgress());
    }
};

TEST_F(MeiFirmwareTest, AFileTheDownloadCouldNotFinishIsRefusedBeforeTheAcceptorIsAsked)
{
    TestMei& mei = Acceptor();
    Started();
    mei.SetModel("SC83 MODEL");
    TakeSent();
    FirmwareFile("SC83_APP.bin", 64);
    FirmwareFile("SC83_ODD.bin", 33);
    FirmwareFile("SC83_EMPTY.bin", 0);
    FirmwareFile("SC66_APP.bin", 64);
    std::filesystem::create_directory("SC83_DIR.bin");
    const struct
    {
        const char* szName;
        const char* szLine;
    } rows[] = {
        {"", "BASTATUS:UpdateFirmware called with blank file name."},
        {"SC83_NONE.bin", "is not a readable file of whole 32-byte blocks"},
        {"SC83_DIR.bin", "is not a readable file of whole 32-byte blocks"},
        {"SC83_ODD.bin", "is not a readable file of whole 32-byte blocks"},
        {"SC83_EMPTY.bin", "is not a readable file of whole 32-byte blocks"},
        {"SC66_APP.bin", "called invalid file type: FileType - SC6  AcceptorType - SC8"},
    };
    for (const auto& row : rows)
    {
        m_pMei->m_vSelf.clear();
        long lResult = 1;
        const std::string strOut = CapturedOutputOf([&] { lResult = Update(row.szName); });
        EXPECT_EQ(0, lResult) << row.szName;
        EXPECT_TRUE(HasLine(strOut, {row.szLine})) << strOut;
        EXPECT_EQ((std::vector<std::string>{"FirmwareUpdateFailed_MeiNoteAcceptor"}), Messages()) << row.szName;
        EXPECT_TRUE(TakeSent().empty()) << row.szName;
        EXPECT_EQ("", Record()) << row.szName;
    }
    // Without "SC" in the model the types cannot be compared: only logged.
    mei.SetModel("UNKNOWN");
    m_pMei->m_vSelf.clear();
    const std::string strOut = CapturedOutputOf([&] { EXPECT_EQ(0, Update("SC83_APP.bin")); });
    EXPECT_TRUE(HasLine(strOut, {"BKD: UnhandledException in UpdateFirmware"})) << strOut;
    EXPECT_TRUE(Messages().empty());
    // The file fits the acceptor: kept in the record, the start poll sent.
    mei.SetModel("SC83 MODEL");
    ParameterList check;
    EXPECT_EQ(0, mei.UpdateFirmware(&check, true));
    EXPECT_EQ(1, Update("SC83_APP.bin"));
    EXPECT_EQ("SC83_APP.bin", Record());
    EXPECT_EQ((std::vector<std::string>{"10 00 00 00"}), TakeSent());
}

TEST_F(MeiFirmwareTest, ASixtyFourByteFileGoesInTwoBlocksAndEndsTheDownload)
{
    FirmwareFile("SC83_APP.bin", 64);
    Running("SC83_APP.bin");
    std::vector<std::unique_ptr<SerialDataPacket>>& sent = m_pMei->m_vSerial;
    ASSERT_EQ(1u, sent.size());
    std::string strBlock0 = "50 00 00 00 00 0A 07 00 01 00 02 00 03";
    EXPECT_EQ(strBlock0, Sent()[0].substr(0, strBlock0.size()));
    EXPECT_EQ(69, sent[0]->GetDataSize());
    EXPECT_EQ("false", std::string(sent[0]->GetCustomPropertyValue("RetryDueToError")));
    EXPECT_FALSE(sent[0]->getDuplicateAllowed());
    EXPECT_EQ(0, sent[0]->getMaxRetryCount());
    // The 32nd byte of block 0 (0x1F) ends it.
    EXPECT_EQ("01 0F", Sent()[0].substr(Sent()[0].size() - 5));
    TakeSent();

    // Block 0 taken: block 1; the acceptor refused it: block 1 again, on the old bit.
    EXPECT_EQ("EVT_DEVICE_STATUS", Block(0));
    EXPECT_EQ("50 00 00 00 01 02 00 02 01", Sent()[0].substr(0, 26));
    EXPECT_EQ("false", std::string(sent[0]->GetCustomPropertyValue("RetryDueToError")));
    TakeSent();
    Block(0, true);
    EXPECT_EQ("50 00 00 00 01 02 00 02 01", Sent()[0].substr(0, 26));
    EXPECT_EQ("true", std::string(sent[0]->GetCustomPropertyValue("RetryDueToError")));
    TakeSent();
    TakeTimers();

    Block(1);
    EXPECT_TRUE(TakeSent().empty());
    // Block 1 (offset 32 of 64) reported the first twentieth, once for each sending.
    EXPECT_EQ((std::vector<std::string>{"FirmwareUpdate_MeiNoteAcceptor_PercentDone_005",
                                        "FirmwareUpdate_MeiNoteAcceptor_PercentDone_010",
                                        "FirmwareUpdateSuccessful_MeiNoteAcceptor",
                                        "FirmwareUpdate_MeiNoteAcceptor_PercentDone_100"}),
              Messages());
    EXPECT_FALSE(m_pDevice->FirmwareUpdateInProgress());
    EXPECT_EQ("", Record());
    SerialCashIOImpl* pTransport = dynamic_cast<SerialCashIOImpl*>(m_pDevice->GetCashIOImpl());
    EXPECT_TRUE(pTransport->GetDuplicatesAllowed());
    EXPECT_EQ(5, pTransport->GetMaxRetryCount());
    const std::vector<MeiThread::Timer> vTimers = TakeTimers();
    ASSERT_EQ(2u, vTimers.size());
    EXPECT_EQ(KILL_TIMER, vTimers[0].option);
    EXPECT_EQ(SET_TIMER, vTimers[1].option);
    EXPECT_EQ(60000u, vTimers[1].ulLength);
    // The acceptor is polled again when that timer ends.
    m_pDevice->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER));
    EXPECT_EQ((std::vector<std::string>{"10 00 0C 00 poll 1000/1000"}), TakeSent());
}

TEST_F(MeiFirmwareTest, ProgressIsReportedForEachFurtherTwentiethOfTheFile)
{
    FirmwareFile("SC83_APP.bin", 3200);
    Running("SC83_APP.bin");
    std::vector<std::string> vProgress;
    for (int nBlock = 0; nBlock < 12; ++nBlock)
    {
        m_pMei->m_vSelf.clear();
        Block(nBlock);
        for (const std::string& strMessage : Messages())
            vProgress.push_back(std::to_string(nBlock + 1) + " " + strMessage.substr(strMessage.size() - 3));
    }
    EXPECT_EQ((std::vector<std::string>{"5 005", "10 010"}), vProgress);
}

TEST_F(MeiFirmwareTest, TheBlockNumberTravelsAsFourNibbles)
{
    FirmwareFile("SC83_APP.bin", 0x1300 * 32);
    Running("SC83_APP.bin");
    TakeSent();
    Block(0x1233);
    EXPECT_EQ("50 01 02 03 04", Sent()[0].substr(0, 14));
}

TEST_F(MeiFirmwareTest, TheWatchdogSendsTheRestartMessageOnceWhenTheRepliesStop)
{
    FirmwareFile("SC83_APP.bin", 64);
    Running("SC83_APP.bin");
    m_pMei->m_vSelf.clear();
    TakeTimers();
    int nRearms = 0;
    for (int nExpiry = 0; nExpiry < 6; ++nExpiry)
    {
        m_lNow += 5000;
        m_pDevice->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER));
        const std::vector<MeiThread::Timer> vTimers = TakeTimers();
        nRearms += static_cast<int>(vTimers.size());
        if (vTimers.empty())
            break;
        EXPECT_EQ(5000u, vTimers[0].ulLength);
    }
    // 5, 10, 15 and 20 s are not more than 20 s: four re-arms, then the message.
    EXPECT_EQ(4, nRearms);
    EXPECT_EQ((std::vector<std::string>{"FirmwareUpdateRestart_MeiNoteAcceptor"}), Messages());
    // A port lost meanwhile stops the watchdog.
    std::unique_ptr<EventPacket> pLost(ThesselFactory::GetThesselFactory()->GetNewEventPacket(
        EventPacket::COMM_DISCONNECTED_PACKET_ID, "MeiLink"));
    m_pDevice->ProcessGenericPacket(pLost.get());
    const std::vector<MeiThread::Timer> vTimers = TakeTimers();
    ASSERT_FALSE(vTimers.empty());
    EXPECT_EQ(KILL_TIMER, vTimers[0].option);
    EXPECT_EQ(2008u, vTimers[0].nId);
}

TEST_F(MeiFirmwareTest, AnAcceptorInDownloadModeAtStartUpIsTakenStraightIntoTheDownload)
{
    FirmwareFile("SC83_APP.bin", 64);
    m_pMei->m_pStore->SetStrDataContent("//PersistedCashData/MEINoteAcceptorFirmware", "SC83_APP.bin");
    TestMei& mei = Acceptor();
    // A lane restarted during a download: the first status request starts it again, once.
    mei.RequestStatus();
    mei.RequestStatus();
    EXPECT_EQ((std::vector<std::string>{"50 00 00 00"}), TakeSent());
    // The acceptor's first reply is a firmware reply: download start, not a block.
    Reply(Bytes({0x50, 0x00, 0x00, 0x00, 0x00}), 0x50);
    EXPECT_TRUE(mei.FirmwareUpdateInProgress());
    EXPECT_EQ((std::vector<std::string>{"50 00 00 00"}), TakeSent());
    // It reports the last block it took before the restart (0): block 1 from the record's file.
    Block(0);
    EXPECT_EQ("50 00 00 00 01", Sent()[0].substr(0, 14));
}

TEST_F(MeiFirmwareTest, AFirmwareReplyBeforeDownloadModeRepeatsTheDownloadStart)
{
    TestMei& mei = Acceptor();
    Started();
    TakeSent();
    Reply(Bytes({0x50, 0x00, 0x00, 0x00, 0x00}), 0x50);
    EXPECT_FALSE(mei.FirmwareUpdateInProgress());
    EXPECT_EQ((std::vector<std::string>{"50 00 00 00"}), TakeSent());
}

} // namespace

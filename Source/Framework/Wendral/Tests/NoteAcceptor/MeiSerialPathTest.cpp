// The MEI note acceptor on its real path: the simulated acceptor on a pseudo-terminal, the
// comm thread with the MEI framer, the cash thread with the machine, the acceptor and a
// table. Notes go from the bezel to a booked tender; unplugging the acceptor with a note in
// escrow or right after it stacked neither loses nor doubles a tender; the version query
// and a firmware download run over the link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "EventPacket.h"
#include "MeiAcceptorSim.h"
#include "MeiSerialLane.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "ThesselFactory.h"

namespace
{

using namespace std::chrono_literals;

class MeiSerialPathTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    void StartLane()
    {
        ASSERT_TRUE(m_acceptor.Valid());
        SetOption("CashDeviceCurrency", "EUR");
        std::map<std::string, std::string> texts =
            MeiSerialLane::Texts(m_acceptor.SlavePath(), CashTesting::CashFactoryConfigText());
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            if (std::string(packet.GetPacketID().c_str()) != std::string("BOOKED-") + MeiSerialLane::kTender)
                return;
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_nTenders;
            m_booked.notify_all();
        });
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        // The port takes a moment to open: ask for the status until the acceptor hears it.
        bool bHeard = false;
        for (int nTry = 0; nTry < 40 && !bHeard; ++nTry)
        {
            Post("STATUS");
            bHeard = m_acceptor.WaitForRequests(1, 500ms);
        }
        ASSERT_TRUE(bHeard);
    }

    void Post(const char* szTrigger)
    {
        m_pCash->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szTrigger, "Test"), false);
    }

    int Tenders()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nTenders;
    }
    bool WaitForTenders(int nCount, std::chrono::milliseconds limit = 20s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_booked.wait_for(lock, limit, [&] { return m_nTenders >= nCount; });
    }
    // The acceptor acted on nMore further requests.
    bool AcceptorAnswered(int nMore)
    {
        const int nNow = m_acceptor.Requests();
        return m_acceptor.WaitForRequests(nNow + nMore, 20000ms);
    }
    // The enable poll reached the acceptor (the lane is accepting).
    void Enable()
    {
        Post("ENABLE");
        const bool bEnabled =
            m_acceptor.WaitUntil([](MeiAcceptorSim::Acceptor& sim) { return sim.EnabledLocked(); }, 20000ms);
        ASSERT_TRUE(bEnabled) << RequestsHeard();
    }

    // What the acceptor heard, in hex, for failure messages.
    std::string RequestsHeard()
    {
        std::string strText;
        for (const std::string& strRequest : m_acceptor.RequestLog())
        {
            for (unsigned char c : strRequest)
            {
                char szByte[4];
                std::snprintf(szByte, sizeof(szByte), "%02X ", c);
                strText += szByte;
            }
            strText += "| ";
        }
        return strText;
    }

    std::string PersistedFile()
    {
        std::ifstream file((m_root / "Config" / "PersistedCashData.xml").string());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    MeiAcceptorSim::Acceptor m_acceptor;
    StateDeviceThread* m_pCash = nullptr;
    std::mutex m_lock;
    std::condition_variable m_booked;
    int m_nTenders = 0;
};

TEST_F(MeiSerialPathTest, ANoteAtTheBezelIsStackedAndTenderedOnce)
{
    StartLane();
    Enable();
    m_acceptor.InsertNote(5);
    ASSERT_TRUE(m_acceptor.WaitForStacked(1, 20000ms));
    ASSERT_TRUE(WaitForTenders(1));
    m_acceptor.InsertNote(1);
    Post("ENABLE");
    ASSERT_TRUE(m_acceptor.WaitForStacked(2, 20000ms));
    ASSERT_TRUE(WaitForTenders(2));
    // Further polls bring no further tender.
    ASSERT_TRUE(AcceptorAnswered(4));
    EXPECT_EQ(2, Tenders());
    EXPECT_EQ((std::vector<int>{5, 1}), m_acceptor.Stacked());
    EXPECT_NE(std::string::npos, PersistedFile().find("<DEVICE_DATA_RECEIVED_PACKET_ID>2<")) << PersistedFile();
}

TEST_F(MeiSerialPathTest, AnAcceptorUnpluggedWithANoteInEscrowReturnsItAndNothingIsTendered)
{
    StartLane();
    Enable();
    m_acceptor.InsertNote(5);
    ASSERT_TRUE(m_acceptor.WaitUntil([](MeiAcceptorSim::Acceptor& sim) { return sim.EscrowLocked(); }, 20000ms));
    m_acceptor.Unplug();
    EXPECT_EQ(1, m_acceptor.Returned());
    const size_t nHeard = m_acceptor.RequestLog().size();
    ASSERT_TRUE(m_acceptor.WaitUntil(
        [nHeard](MeiAcceptorSim::Acceptor& sim) { return sim.HeardLocked() >= nHeard + 2; }, 20000ms));
    m_acceptor.Replug();
    ASSERT_TRUE(AcceptorAnswered(6)) << RequestsHeard();
    EXPECT_TRUE(m_acceptor.Stacked().empty());
    EXPECT_EQ(0, Tenders());
}

TEST_F(MeiSerialPathTest, AStackedReportLostToAnUnplugComesBackWithTheRepeatAndIsTenderedOnce)
{
    StartLane();
    Enable();
    m_acceptor.UnplugAfterNextStack();
    m_acceptor.InsertNote(5);
    ASSERT_TRUE(m_acceptor.WaitForStacked(1, 20000ms));
    // The lane resends the unanswered poll with the same bit while the acceptor is away.
    const size_t nHeard = m_acceptor.RequestLog().size();
    ASSERT_TRUE(m_acceptor.WaitUntil(
        [nHeard](MeiAcceptorSim::Acceptor& sim) { return sim.HeardLocked() >= nHeard + 1; }, 20000ms));
    EXPECT_EQ(0, Tenders());
    const int nRepeats = m_acceptor.Repeats();
    m_acceptor.Replug();
    ASSERT_TRUE(WaitForTenders(1));
    ASSERT_TRUE(AcceptorAnswered(6)) << RequestsHeard();
    EXPECT_EQ(1, Tenders());
    EXPECT_GT(m_acceptor.Repeats(), nRepeats);
    EXPECT_EQ((std::vector<int>{5}), m_acceptor.Stacked());
}

TEST_F(MeiSerialPathTest, AStrayEnqIsAnsweredWithTheRequestSentAgain)
{
    StartLane();
    Enable();
    const int nRequests = m_acceptor.Requests();
    m_acceptor.SendEnq();
    ASSERT_TRUE(AcceptorAnswered(3));
    EXPECT_GT(m_acceptor.Requests(), nRequests);
    m_acceptor.InsertNote(1);
    ASSERT_TRUE(WaitForTenders(1));
}

TEST_F(MeiSerialPathTest, TheVersionIsReadAndAFirmwareFileDownloadedOverTheLink)
{
    std::string strFile(96, '\0');
    for (size_t n = 0; n < strFile.size(); ++n)
        strFile[n] = static_cast<char>((n * 7 + 0xA7) & 0xFF);
    std::ofstream("SC83_APP.bin", std::ios::binary) << strFile;
    StartLane();
    // The version query waits for the start-up's bezel answer (one 0x60 request at a time).
    ASSERT_TRUE(AcceptorAnswered(3));
    Post("VERSION");
    ASSERT_TRUE(m_acceptor.WaitUntil([](MeiAcceptorSim::Acceptor& sim) { return sim.VersionRequestsLocked() >= 1; },
                                     20000ms))
        << RequestsHeard();
    // The model "SC83 ..." fits the file: the download runs block by block.
    ASSERT_TRUE(AcceptorAnswered(2));
    Post("FIRMWARE");
    ASSERT_TRUE(m_acceptor.WaitUntil([&](MeiAcceptorSim::Acceptor& sim) { return sim.FirmwareLocked() >= 96; },
                                     20000ms))
        << RequestsHeard();
    EXPECT_EQ(strFile, m_acceptor.Firmware());
    EXPECT_EQ(2, m_acceptor.LastBlock());
    // The record of the pending download is cleared once the last block is taken.
    const bool bCleared = ThreadTestSupport::WaitUntil(
        [&] {
            return PersistedFile().find("<MEINoteAcceptorFirmware/>") != std::string::npos ||
                   PersistedFile().find("<MEINoteAcceptorFirmware></MEINoteAcceptorFirmware>") != std::string::npos;
        },
        10s);
    EXPECT_TRUE(bCleared) << PersistedFile();
}

} // namespace

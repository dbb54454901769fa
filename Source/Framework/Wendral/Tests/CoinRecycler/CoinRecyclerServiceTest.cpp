// The coin recycler's service work against a scripted device: coin-set and firmware
// uploads block by block from real files, emptying the coin sets, the audit data and the
// dump's text and binary files in a temporary lane tree, the critical dump and its hold
// on the cash thread's shut-down, and a dump whose device stops answering.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "CoinRecycler/CoinRecyclerFixture.h"

namespace CoinRecyclerTesting
{
namespace
{

namespace fs = std::filesystem;

// Runs the recycler's uploads, coin-set emptying, audit counters and dumps against answers written
// in the tests. A call such as UpdateCoinSet puts a first request in m_vSent; Serve takes it
// apart, asks the test for an answer and hands both back through ProcessDeviceData, which may make
// the recycler send its next request. The work is over when no new request appears.
// ServiceRecycler keeps the messages and counts the acceptor calls, the recording thread keeps the
// timer calls, and written files are read back from the temporary tree. m_nAnswered must stay in
// step with m_vSent.
class ServiceRecycler : public RecordingRecycler
{
public:
    using RecordingRecycler::RecordingRecycler;

    // Keeps the message text and drops the second argument. Several tests compare the whole list,
    // so one extra message fails them.
    void SendCashDeviceHardwareMessage(const zelkString& sMessage, const zelkString&) override
    {
        m_vMessages.push_back(sMessage.c_str());
    }
    // Counts the call and still runs the real reset, so requests from it may appear among those
    // served.
    void ResetAcceptor() override
    {
        ++m_nResets;
        MoneyControlsCoinRecycler::ResetAcceptor();
    }
    // Counts the call without running the real one, so nothing from it mixes with the requests
    // whose order the tests check.
    long DisableAcceptor() override
    {
        ++m_nDisables;
        return 1;
    }
    MMCDeviceInfo& Info() { return m_sDeviceInfo; }
    // Adds a loaded coin set at the given position without looking for duplicates. Positions may
    // have gaps, as with coins 1 and 3.
    void AddCoin(int iNumber, const std::string& strName)
    {
        MMCCoinData coin;
        coin.iNumber = iNumber;
        coin.sCoinInfo = strName;
        m_vCoinID.push_back(coin);
    }
    // Gives each hopper its own serial number, 1002 for hopper 2, while capacity and firmware are
    // the same for all.
    void AddHopper(int iNumber, const std::string& strName, int iInventory)
    {
        MMCHopperData hopper;
        hopper.iNumber = iNumber;
        hopper.sHopperDenomination = strName;
        hopper.iInventory = iInventory;
        hopper.iCapacity = 2500;
        hopper.iSerialNumber = 1000 + iNumber;
        hopper.sFirmware = "HF1";
        m_vHopperInfo.push_back(hopper);
    }
    void PortOnline() { m_HardwarePortOffline = false; }
    // Tests set this before a dump and then expect a started dump to disable the acceptor once.
    void SetAccepting() { m_bExternalAccepting = true; }
    void StartedUp() { bInitilizing = false; }

    std::vector<std::string> m_vMessages;
    int m_nResets = 0;
    int m_nDisables = 0;
};

// One request as the recycler put it on the line.
struct SentRequest
{
    int nHeader;
    std::string strData;
};

// A result of 0 acknowledges the request. The tests use other values, such as 5, as refusals.
struct DeviceReply
{
    int nResult;
    std::string strData;
};

class CoinRecyclerServiceTest : public CashTesting::CashMachineTest
{
protected:
    // The thread and the manager come first, as the recycler is given pointers to both. The queue
    // is emptied before the port goes online, so a test's first request finds nothing ahead of it.
    void SetUp() override
    {
        CashMachineTest::SetUp();
        m_pThread.reset(new TimerRecordingThread());
        MakeManager();
        m_pManager->SetStateClient(m_pThread.get());
        m_pRecycler.reset(new ServiceRecycler(m_pThread.get(), "Tests", "Coins"));
        m_pRecycler->SetLogicalName("Coins");
        m_pRecycler->SetParent(m_pManager.get());
        m_pThread->m_vWorkers.push_back(m_pRecycler.get());
        Gather();
        m_pRecycler->EmptyQueue();
        m_pRecycler->PortOnline();
        // The dump's trigger file is looked for in this folder.
        fs::create_directory(m_root / "Logs");
    }

    // The thread's worker list holds a plain pointer to the recycler, so it is cleared before the
    // recycler is deleted. The base class goes last, after the objects made on top of it.
    void TearDown() override
    {
        m_pThread->m_vWorkers.clear();
        m_pRecycler.reset();
        CashMachineTest::TearDown();
    }

    // The cast holds because SetUp puts a TimerRecordingThread in m_pThread.
    TimerRecordingThread& Timers() { return static_cast<TimerRecordingThread&>(*m_pThread); }

    static SentRequest Parse(const std::string& strFrame)
    {
        // Address character, length, lane address, header, data.
        const size_t nLength = static_cast<unsigned char>(strFrame[1]);
        // The data starts at offset 4 and is cut to the length, which leaves out what follows it.
        // The length is read as unsigned because a coin-set block has 250 data bytes, which a
        // signed char would turn into -6.
        return {static_cast<unsigned char>(strFrame[3]), strFrame.substr(4, nLength)};
    }

    // Answers each request the recycler sends, in order, until it sends no more.
    std::vector<SentRequest> Serve(const std::function<DeviceReply(const SentRequest&)>& answer)
    {
        std::vector<SentRequest> vServed;
        // The size is read again on each pass, as handling a reply can add a request. m_nAnswered
        // lasts between calls, so a later Serve starts at the first request not yet answered.
        while (m_nAnswered < m_pRecycler->m_vSent.size())
        {
            const SentRequest request = Parse(m_pRecycler->m_vSent[m_nAnswered++]);
            vServed.push_back(request);
            const DeviceReply reply = answer(request);
            // The exchange holds the request as well as the reply, since a reply alone does not
            // say which counter or block it answers. It is a local copy because ProcessDeviceData
            // takes bytes that are not const.
            std::string strExchange = ExchangeOf(request.nHeader, request.strData, reply.strData, reply.nResult);
            m_pRecycler->ProcessDeviceData(reinterpret_cast<unsigned char*>(&strExchange[0]),
                                           static_cast<long>(strExchange.size()));
        }
        return vServed;
    }

    static DeviceReply Ack(const SentRequest&) { return {0, ""}; }

    // The bytes go 1, 8, 15 and so on, and repeat after 256. A block of 249 bytes that is lost,
    // doubled or out of place therefore changes the result. A shorter file holds the same bytes as
    // the beginning of a longer one.
    std::string WriteUpload(const std::string& strName, size_t nBytes)
    {
        std::string strContents;
        for (size_t n = 0; n < nBytes; ++n)
            strContents += static_cast<char>(n * 7 + 1);
        const fs::path path = m_root / strName;
        WriteFile(path, strContents);
        return path.string();
    }

    // Matches a part of the text and keeps the order of the messages. An empty result means that
    // none of them has the part.
    std::vector<std::string> MessagesContaining(const std::string& strPart) const
    {
        std::vector<std::string> vOut;
        for (const std::string& strMessage : m_pRecycler->m_vMessages)
            if (strMessage.find(strPart) != std::string::npos)
                vOut.push_back(strMessage);
        return vOut;
    }

    // Compares whole entries such as "KILL 2002", so a timer stopped twice counts as two.
    size_t Killed(int nTimer) const
    {
        const std::vector<std::string>& v = static_cast<TimerRecordingThread&>(*m_pThread).m_vTimers;
        return static_cast<size_t>(std::count(v.begin(), v.end(), "KILL " + std::to_string(nTimer)));
    }

    // A recycler that may be dumped: 3 coins, 2 hoppers, controller firmware 28.11.
    void DumpableRecycler()
    {
        MMCDeviceInfo& info = m_pRecycler->Info();
        info.bRecycler = true;
        info.sSoftwareRevision = "CR.28.11";
        info.nSerialNumber = 197121;
        info.sProductCode = "SCH3E";
        info.stCommRevision.iMajorRevision = 4;
        info.stCommRevision.iMinorRevision = 2;
        m_pRecycler->AddCoin(1, "EU010A");
        m_pRecycler->AddCoin(2, "EU020A");
        m_pRecycler->AddCoin(3, "EU050A");
        m_pRecycler->AddHopper(1, "EU010A", 40);
        m_pRecycler->AddHopper(2, "EU020A", 17);
    }

    // The device's answers to a dump: audit counter (a, c) holds a * 1000 + c, (70, 1) 12;
    // log block (i, k) is 225 bytes starting with i, k and then 0xA5.
    static DeviceReply DumpDevice(const SentRequest& request)
    {
        // The request data is the audit index and the counter index, so (1, 0) gives 1000 and
        // (103, 0) gives 103000. The value differs from counter to counter, so one stored in the
        // wrong row shows up in the text file.
        if (request.nHeader == 86)
        {
            const unsigned int nValue = request.strData == BytesOf({70, 1})
                                            ? 12u
                                            : static_cast<unsigned char>(request.strData[0]) * 1000u +
                                                  static_cast<unsigned char>(request.strData[1]);
            // The counter goes out as four bytes, lowest first: 103000 becomes 88, 146, 1, 0.
            return {0, BytesOf({static_cast<int>(nValue & 0xFF), static_cast<int>((nValue >> 8) & 0xFF),
                                static_cast<int>((nValue >> 16) & 0xFF), static_cast<int>(nValue >> 24)})};
        }
        // The block repeats its own two request bytes at its start, so a block written to the
        // wrong place in the file can be told apart.
        if (request.nHeader == 65)
            return {0, request.strData + std::string(223, '\xA5')};
        return {0, ""};
    }

    std::unique_ptr<ServiceRecycler> m_pRecycler;
    // Index of the next request in m_vSent to answer. A test that clears m_vSent and then serves
    // again has to set this back to 0, or Serve would skip requests.
    size_t m_nAnswered = 0;
};

// A newline at the end of the text adds no empty line, so the count is that of the written lines.
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> vLines;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
        vLines.push_back(strLine);
    return vLines;
}

// The upload is one request with 255, data blocks that start with 254, and one with 253 and the
// position. A block with fewer than 249 file bytes is the last. When the size is a multiple of
// 249, that last block is empty: 498 bytes give 249, 249 and 0, and each length is one more for
// the sub-command byte.
TEST_F(CoinRecyclerServiceTest, ACoinSetGoesInBlocksOf249BytesWithItsProgressIntoItsPosition)
{
    struct Case
    {
        size_t nBytes;
        std::vector<size_t> vDataLengths;  // of the data blocks, sub-command byte included
        // A block moves the progress on by one step at most. For 500 bytes the first block already
        // holds nearly half, yet "10" is reported for it, and the end of the upload brings "100".
        std::vector<std::string> vProgress;
    };
    const std::vector<Case> vCases{
        {500, {250, 250, 3}, {"10", "20", "30", "100"}},
        {498, {250, 250, 1}, {"10", "20", "30", "100"}},
        {5, {6}, {"100"}},  // under ten bytes: no tenths, but whole and 100
    };
    // Position 2 stays free, so a set that went to the next free position would not end up at 3.
    m_pRecycler->AddCoin(1, "EU010A");
    m_pRecycler->AddCoin(3, "EU200A");
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.nBytes);
        m_pRecycler->m_vMessages.clear();
        const std::string strFile = WriteUpload("EU200A.bin", c.nBytes);
        const std::string strContents = ReadFile(strFile);
        ParameterList in;
        in.Add(zelkString(strFile), "FileName");
        ASSERT_EQ(1, m_pRecycler->UpdateCoinSet(&in, false));
        const std::vector<SentRequest> vServed = Serve(Ack);
        // Two more requests than data blocks: the one that begins the upload and the one that ends
        // it.
        ASSERT_EQ(c.vDataLengths.size() + 2, vServed.size());
        EXPECT_EQ(BytesOf({255}), vServed.front().strData);
        std::string strUploaded;
        for (size_t n = 0; n < c.vDataLengths.size(); ++n)
        {
            const SentRequest& block = vServed[n + 1];
            EXPECT_EQ(96, block.nHeader);
            EXPECT_EQ(c.vDataLengths[n], block.strData.size());
            EXPECT_EQ('\xFE', block.strData[0]);
            strUploaded += block.strData.substr(1);
        }
        EXPECT_EQ(strContents, strUploaded);
        // The name's six characters match the coin at position 3: the set replaces it.
        EXPECT_EQ(BytesOf({253, 3}), vServed.back().strData);
        // Keeps what follows the last underscore, so a message that ends in PercentDone_100 gives
        // "100".
        std::vector<std::string> vProgress;
        for (const std::string& strMessage : MessagesContaining("PercentDone_"))
            vProgress.push_back(strMessage.substr(strMessage.rfind('_') + 1));
        EXPECT_EQ(c.vProgress, vProgress);
        EXPECT_EQ(std::vector<std::string>{"FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"},
                  MessagesContaining("Successful"));
    }
    // Every polling timer was stopped for the exchange.
    for (int nTimer : {2001, 2002, 2003, 2004, 2005, 2009, 2010})
        EXPECT_LE(1u, Killed(nTimer)) << nTimer;
}

// A name that matches no loaded coin goes after the loaded ones. The first new set gets position 3
// and counts as loaded from then on, which is why the second gets 4 and does not replace it.
TEST_F(CoinRecyclerServiceTest, UnknownCoinSetsTakeTheNextFreePositionsAndARefusedOneFails)
{
    m_pRecycler->AddCoin(1, "EU010A");
    m_pRecycler->AddCoin(2, "EU020A");
    std::vector<std::string> vFinish;
    for (const char* szName : {"XX001A.bin", "XX002A.bin"})
    {
        ParameterList in;
        in.Add(zelkString(WriteUpload(szName, 20)), "FileName");
        ASSERT_EQ(1, m_pRecycler->UpdateCoinSet(&in, false));
        vFinish.push_back(Serve(Ack).back().strData);
    }
    EXPECT_EQ((std::vector<std::string>{BytesOf({253, 3}), BytesOf({253, 4})}), vFinish);

    // The device refuses to program the set.
    m_pRecycler->m_vMessages.clear();
    ParameterList in;
    in.Add(zelkString(WriteUpload("EU010A", 20)), "FileName");
    ASSERT_EQ(1, m_pRecycler->UpdateCoinSet(&in, false));
    // Only the closing request, sub-command 253, is refused. The data has gone through by then,
    // and the upload still has to end as failed, without a success message.
    Serve([](const SentRequest& r) { return DeviceReply{r.strData[0] == '\xFD' ? 5 : 0, ""}; });
    EXPECT_EQ(std::vector<std::string>{"FirmwareUpdateFailed_MoneyControlsCoinRecycler"},
              MessagesContaining("Failed"));
    EXPECT_TRUE(MessagesContaining("Successful").empty());
}

TEST_F(CoinRecyclerServiceTest, AnUploadRefusedPartWayFailsAndTheNextStartsFromItsOwnFilesBeginning)
{
    m_pRecycler->AddCoin(1, "EU010A");
    ParameterList first;
    // 1000 bytes make five blocks, four of 249 and one of 4, so a refusal of the second leaves
    // three that must not be sent.
    first.Add(zelkString(WriteUpload("EU010A.bin", 1000)), "FileName");
    ASSERT_EQ(1, m_pRecycler->UpdateCoinSet(&first, false));
    int nBlocks = 0;
    // The count goes up for data blocks alone, because the first half of the condition is tested
    // before it.
    Serve([&](const SentRequest& r) { return DeviceReply{r.strData[0] == '\xFE' && ++nBlocks == 2 ? 7 : 0, ""}; });
    EXPECT_EQ(std::vector<std::string>{"FirmwareUpdateFailed_MoneyControlsCoinRecycler"},
              MessagesContaining("Failed"));
    EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());

    // A new upload reads its own file from its first byte.
    m_pRecycler->m_vMessages.clear();
    const std::string strSecond = WriteUpload("EU010A-second.bin", 300);
    // As written, the second file would begin with the same bytes as the first. Turned round, it
    // differs, so bytes left over from the first upload would be noticed.
    std::string strOther = ReadFile(strSecond);
    std::reverse(strOther.begin(), strOther.end());
    WriteFile(strSecond, strOther);
    ParameterList second;
    second.Add(zelkString(strSecond), "FileName");
    ASSERT_EQ(1, m_pRecycler->UpdateCoinSet(&second, false));
    const std::vector<SentRequest> vServed = Serve(Ack);
    // 300 bytes make blocks of 249 and 51, and with the request before and the one after them that
    // is four.
    ASSERT_EQ(4u, vServed.size());
    EXPECT_EQ(strOther, vServed[1].strData.substr(1) + vServed[2].strData.substr(1));
    EXPECT_EQ(std::vector<std::string>{"FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"},
              MessagesContaining("Successful"));
}

// A missing parameter list gives 0 without a message, while a name that cannot be read gives 0
// with the failure message. Validation alone gives 1 and sends nothing, even for a good file.
TEST_F(CoinRecyclerServiceTest, AnUploadIsRefusedBeforeAnythingIsSentForParametersOrAFileItCannotRead)
{
    const std::string strGood = WriteUpload("EU010A.bin", 20);
    const std::string strUnreadable = WriteUpload("locked.bin", 20);
    ::chmod(strUnreadable.c_str(), 0);
    // A user with root rights can read the file in spite of its mode. The case for an unreadable
    // file is then left out, as it would start a real upload.
    const bool bRootReadsAnyway = ::access(strUnreadable.c_str(), R_OK) == 0;
    struct Case
    {
        const char* szWhat;
        std::function<long()> call;
        long lResult;
        bool bFailureMessage;
    };
    ServiceRecycler& r = *m_pRecycler;
    const auto coinSet = [&r](const std::string& strFile, bool bValidate)
    {
        ParameterList in;
        in.Add(zelkString(strFile), "FileName");
        return r.UpdateCoinSet(&in, bValidate);
    };
    const auto firmware = [&r](const std::string& strFile)
    {
        ParameterList in;
        in.Add(zelkString(strFile), "FileName");
        in.Add(2, "UpdateType");
        return r.UpdateFirmware(&in, false);
    };
    std::vector<Case> vCases{
        {"validation only", [&] { return coinSet(strGood, true); }, 1, false},
        {"no parameters", [&] { return r.UpdateCoinSet(nullptr, false); }, 0, false},
        {"firmware without parameters", [&] { return r.UpdateFirmware(nullptr, false); }, 0, false},
        {"blank name", [&] { return coinSet("", false); }, 0, true},
        {"missing file", [&] { return coinSet((m_root / "none.bin").string(), false); }, 0, true},
        {"a folder", [&] { return firmware(m_root.string()); }, 0, true},
        {"blank firmware name", [&] { return firmware(""); }, 0, true},
    };
    if (!bRootReadsAnyway)
        vCases.push_back({"unreadable file", [&] { return firmware(strUnreadable); }, 0, true});
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.szWhat);
        r.m_vMessages.clear();
        r.m_vSent.clear();
        r.EmptyQueue();
        // The record of requests has just been cleared, so the index into it goes back to the
        // start too.
        m_nAnswered = 0;
        const long lResult = c.call();
        EXPECT_EQ(c.lResult, lResult);
        EXPECT_TRUE(r.m_vSent.empty());
        EXPECT_EQ(c.bFailureMessage, !MessagesContaining("FirmwareUpdateFailed").empty());
    }
}

// A packet is a block number, a line number and up to 128 file bytes, and one with fewer bytes
// ends the file. 32769 bytes fill 256 packets and leave 1 byte, so the last has 3 bytes and the
// number 1, 0, which tests the step to the next block. 1280 bytes fill ten packets exactly and
// need an empty eleventh of 2 bytes.
TEST_F(CoinRecyclerServiceTest, FirmwareGoesInPacketsOf128BytesByBlockAndLineAndTheFinishReplyDecides)
{
    struct Case
    {
        size_t nBytes;
        int nFinishResult;
        size_t nPackets;
        size_t nLastLength;
        const char* szOutcome;
    };
    const std::vector<Case> vCases{
        {256 * 128 + 1, 0, 257, 3, "FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"},
        {1280, 5, 11, 2, "FirmwareUpdateFailed_MoneyControlsCoinRecycler"},
        {1280, 9, 11, 2, "FirmwareUpdateFailed_MoneyControlsCoinRecycler"},  // not a result the device defines
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(std::to_string(c.nBytes) + " bytes, finish " + std::to_string(c.nFinishResult));
        m_pRecycler->m_vMessages.clear();
        const std::string strFile = WriteUpload("firmware.bin", c.nBytes);
        ParameterList in;
        in.Add(zelkString(strFile), "FileName");
        in.Add(2, "UpdateType");
        ASSERT_EQ(1, m_pRecycler->UpdateFirmware(&in, false));
        // A capability reply of "not ready" is logged and the upload goes on.
        const std::vector<SentRequest> vServed = Serve(
            [&](const SentRequest& r)
            {
                if (r.nHeader == 141)
                    return DeviceReply{0, BytesOf({0})};
                return DeviceReply{r.nHeader == 138 ? c.nFinishResult : 0, ""};
            });
        // The three others are the capability request 141, the start 139 and the finish 138.
        ASSERT_EQ(c.nPackets + 3, vServed.size());
        EXPECT_EQ(141, vServed[0].nHeader);
        EXPECT_EQ(BytesOf({2}), vServed[0].strData);
        EXPECT_EQ(139, vServed[1].nHeader);
        EXPECT_EQ(BytesOf({2}), vServed[1].strData);
        std::string strUploaded;
        for (size_t n = 0; n < c.nPackets; ++n)
        {
            const SentRequest& packet = vServed[n + 2];
            ASSERT_EQ(140, packet.nHeader);
            // Both sides are cast to char, so line numbers above 127 compare equal as well.
            EXPECT_EQ(static_cast<char>(n / 256), packet.strData[0]) << n;
            EXPECT_EQ(static_cast<char>(n % 256), packet.strData[1]) << n;
            EXPECT_EQ(n + 1 < c.nPackets ? 130u : c.nLastLength, packet.strData.size()) << n;
            strUploaded += packet.strData.substr(2);
        }
        EXPECT_EQ(ReadFile(strFile), strUploaded);
        EXPECT_EQ(138, vServed.back().nHeader);
        EXPECT_TRUE(vServed.back().strData.empty());
        EXPECT_EQ(std::vector<std::string>{c.szOutcome}, MessagesContaining("FirmwareUpdate" + std::string(
                                                                            c.nFinishResult == 0 ? "Successful" : "Failed")));
        const std::vector<std::string> vProgress = MessagesContaining("PercentDone_");
        // Ten messages come for either size, and the last is 100 even when the finish is refused.
        // Progress tells how much was sent, not whether the device took it.
        ASSERT_EQ(10u, vProgress.size());
        EXPECT_EQ("FirmwareUpdate_MoneyControlsCoinRecycler_PercentDone_100", vProgress.back());
        EXPECT_EQ(0, m_pRecycler->FirmwareUpdateType());
    }

    // A capability reply of the wrong size stops the upload there.
    m_pRecycler->m_vMessages.clear();
    ParameterList in;
    in.Add(zelkString(WriteUpload("firmware.bin", 300)), "FileName");
    in.Add(1, "UpdateType");
    ASSERT_EQ(1, m_pRecycler->UpdateFirmware(&in, false));
    // Two bytes come back where the accepted reply above had one. The capability request is then
    // the only one sent.
    const std::vector<SentRequest> vServed = Serve([](const SentRequest&) { return DeviceReply{0, BytesOf({1, 1})}; });
    ASSERT_EQ(1u, vServed.size());
    EXPECT_TRUE(m_pRecycler->m_vMessages.empty());
}

// A refused position does not stop the pass. Positions 2 and 3 are refused, 4 is still emptied,
// and one message at the end stands for the whole pass.
TEST_F(CoinRecyclerServiceTest, EmptyingTheCoinSetsReportsOneFailureForThePassAndResetsTheAcceptor)
{
    for (int n = 1; n <= 4; ++n)
        m_pRecycler->AddCoin(n, "EU0" + std::to_string(n) + "0A");
    ASSERT_EQ(1, m_pRecycler->EmptyCoinSet(nullptr, false));
    std::vector<std::string> vEmptied;
    Serve(
        [&](const SentRequest& r)
        {
            // The header is checked first, as other requests, such as those of the reset, may have
            // no second data byte.
            if (r.nHeader == 96)
                vEmptied.push_back(std::to_string(static_cast<unsigned char>(r.strData[1])));
            return DeviceReply{r.nHeader == 96 && (r.strData[1] == 2 || r.strData[1] == 3) ? 5 : 0, ""};
        });
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), vEmptied);
    EXPECT_EQ(std::vector<std::string>{"CoinSetEmptyFailed_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
    EXPECT_EQ(1, m_pRecycler->m_nResets);

    // The failure mark ends with its pass: the next pass succeeds.
    m_pRecycler->m_vMessages.clear();
    ASSERT_EQ(1, m_pRecycler->EmptyCoinSet(nullptr, false));
    Serve(Ack);
    EXPECT_EQ(std::vector<std::string>{"CoinSetEmptySuccessful_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
    EXPECT_EQ(2, m_pRecycler->m_nResets);
    ParameterList stray;
    stray.Add(1, "Position");
    // The call takes no parameters, so a list with an entry in it is turned down.
    EXPECT_EQ(0, m_pRecycler->EmptyCoinSet(&stray, false));
}

TEST_F(CoinRecyclerServiceTest, EmptyingWithNoCoinSetsLoadedSucceedsAtOnce)
{
    // There is no request whose reply could end the pass, so the message and the reset have to
    // come within the call itself.
    ASSERT_EQ(1, m_pRecycler->EmptyCoinSet(nullptr, false));
    EXPECT_EQ(std::vector<std::string>{"CoinSetEmptySuccessful_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
    EXPECT_EQ(1, m_pRecycler->m_nResets);
}

TEST_F(CoinRecyclerServiceTest, TheAuditContainerHoldsItsCountersInTableOrderAndStoresOnlyKnownOnes)
{
    // Built twice on purpose: the second call must not add the rows again, so the count below
    // stays at 176.
    m_pRecycler->BuildAuditContainerData();
    m_pRecycler->BuildAuditContainerData();
    // This is a reference to the recycler's own table, so the updates made further down are seen
    // through it.
    const std::vector<MCCDeviceAuditInfoStruct>& v = m_pRecycler->AuditTable();
    ASSERT_EQ(176u, v.size());
    EXPECT_EQ(1, v[0].iAuditIndex);
    EXPECT_EQ("Operating lifetime", std::string(v[0].sDisplayString.c_str()));
    EXPECT_EQ(2, v[1].iAuditIndex);
    EXPECT_EQ(70, v[45].iAuditIndex);
    EXPECT_EQ(1, v[45].iCounterIndex);
    EXPECT_EQ(103, v.back().iAuditIndex);
    EXPECT_EQ(0, v.back().iCounterIndex);
    // Rows go up by audit index, and within one index the counter numbers follow each other
    // without a gap: (83, 5) comes right after (83, 4).
    for (size_t n = 1; n < v.size(); ++n)
        EXPECT_TRUE(v[n - 1].iAuditIndex < v[n].iAuditIndex ||
                    (v[n - 1].iAuditIndex == v[n].iAuditIndex && v[n - 1].iCounterIndex + 1 == v[n].iCounterIndex))
            << n;
    const auto rejects = std::find_if(v.begin(), v.end(), [](const MCCDeviceAuditInfoStruct& e) { return e.iAuditIndex == 74; });
    ASSERT_NE(v.end(), rejects);
    // The text is split after \x91 because the C that follows is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ("No. of times coin acceptor notifies \x91" "Continuous rejects\x92", std::string(rejects->sDisplayString.c_str()));

    m_pRecycler->UpdateAuditDataContainer(83, 5, 77);
    m_pRecycler->UpdateAuditDataContainer(70, 17, 9);
    // (83, 5) has a row and takes 77. (70, 17) has none, and its 9 must not land in another row or
    // add one.
    for (const MCCDeviceAuditInfoStruct& entry : v)
        EXPECT_EQ(entry.iAuditIndex == 83 && entry.iCounterIndex == 5 ? 77u : 0u, entry.nCounterUnit);

    // On an idle queue the first request goes at once, the rest wait their turn.
    m_pRecycler->RequestAuditData();
    ASSERT_EQ(1u, m_pRecycler->m_vSent.size());
    EXPECT_EQ(BytesOf({1, 0}), Parse(m_pRecycler->m_vSent[0]).strData);
    // One request is on the line and 175 wait, which makes the 176 rows of the table.
    EXPECT_EQ(175u, m_pRecycler->QueuedCommands().size());
}

TEST_F(CoinRecyclerServiceTest, ADumpWritesTheTextAndTheFixedSizeBinaryFileAndEndsWithItsSuccess)
{
    // The two numbers go into the file name padded with zeros, 42 as 0042 and 7 as 007.
    WriteFile(m_root / "Config" / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=42\nPESKIDENTIFIER=7\n");
    DumpableRecycler();
    m_pRecycler->SetAccepting();
    ParameterList in;
    in.Add(1, "LogType");
    // With the validation flag the call answers 1 and sends nothing. The call that starts the dump
    // answers 0, so the result does not tell whether a dump is running.
    EXPECT_EQ(1, m_pRecycler->GenerateLogFile(&in, true));
    EXPECT_TRUE(m_pRecycler->m_vSent.empty());
    EXPECT_EQ(0, m_pRecycler->GenerateLogFile(&in, false));
    const std::string strStem = m_pRecycler->DumpStem().c_str();
    EXPECT_EQ(0u, strStem.find("CoinHandler-NonCriticalLog-0042-007-")) << strStem;
    EXPECT_TRUE(m_pRecycler->IsGeneratingLogFile());
    EXPECT_EQ(1, m_pRecycler->m_nDisables);

    // One block comes back short: its place is zeros.
    const std::vector<SentRequest> vServed = Serve(
        [](const SentRequest& r)
        {
            if (r.nHeader == 65 && r.strData == BytesOf({3, 17}))
                return DeviceReply{0, std::string(100, '\x11')};
            return DumpDevice(r);
        });
    // The dump asks for 176 counters and then 8 * 200 = 1600 log blocks, 1776 requests in all. The
    // first block is therefore at index 176 and the last, (7, 199), at 1775. More may follow, as
    // the status is asked for again.
    ASSERT_LE(1776u, vServed.size());
    EXPECT_EQ(65, vServed[176].nHeader);
    EXPECT_EQ(BytesOf({0, 0}), vServed[176].strData);
    EXPECT_EQ(BytesOf({7, 199}), vServed[1775].strData);
    EXPECT_EQ(std::vector<std::string>{"LogCreationSuccessful_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
    EXPECT_FALSE(m_pRecycler->IsGeneratingLogFile());
    EXPECT_EQ(123, vServed.back().nHeader);  // the status asked for again

    const std::vector<std::string> vLines = Lines(ReadFile(m_root / "Capture" / (strStem + ".txt")));
    ASSERT_EQ(206u, vLines.size());
    EXPECT_EQ("Firmware Version  : CR.28.11 ", vLines[1]);
    EXPECT_EQ("Serial Number     : 197121 ", vLines[2]);
    EXPECT_EQ("Comms Rev.        : Version 4.2 ", vLines[5]);
    EXPECT_EQ(std::string(42, '~'), vLines[6]);
    EXPECT_EQ("Channel  3        : EU050A Issue : 00000", vLines[13]);
    EXPECT_EQ("Hopper 2 ", vLines[22]);
    EXPECT_EQ("Balance           : 17 ", vLines[26]);
    EXPECT_EQ("Audit Data ", vLines[29]);
    EXPECT_EQ("001.000 Operating lifetime :  1000", vLines[30]);
    EXPECT_EQ("070.001 No. of coins accepted by coin acceptor by coin type :  12", vLines[75]);
    EXPECT_EQ("103.000 No. of avalanches detected during refill :  103000", vLines[205]);

    const std::string strBinary = ReadFile(m_root / "Capture" / (strStem + ".bin"));
    // 1600 blocks of 225 bytes. The size stays the same although one block came back short.
    ASSERT_EQ(360000u, strBinary.size());
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 200; ++k)
        {
            // The place of a block follows from its number: (3, 17) is block 3 * 200 + 17 = 617
            // and starts at byte 138825.
            const std::string strBlock = strBinary.substr((i * 200 + k) * 225, 225);
            if (i == 3 && k == 17)
            {
                EXPECT_EQ(std::string(225, '\0'), strBlock);
            }
            else
                ASSERT_EQ(BytesOf({i, k}) + std::string(223, '\xA5'), strBlock) << i << "," << k;
        }
}

// The first number is compared before the second: 29.00 passes although 0 is less than 11, and
// 28.10 fails on its second number. A device that is not a recycler is refused whatever its
// firmware.
TEST_F(CoinRecyclerServiceTest, ADumpIsRefusedBelowControllerFirmware2811AndForADeviceThatIsNotARecycler)
{
    struct Case
    {
        const char* szRevision;
        bool bRecycler;
        bool bStarts;
    };
    const std::vector<Case> vCases{
        {"CR.28.10", true, false}, {"CR.28.11", true, true}, {"CR.29.00", true, true},
        {"28.11", true, false},  // one "." gives 11 for both numbers
        {"CR.29.00", false, false},
    };
    const fs::path trigger = m_root / "Logs" / "CoinHandler-NonCriticalTrigger.trg";
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(std::string(c.szRevision) + (c.bRecycler ? "" : " not a recycler"));
        // A dump the previous case started is abandoned by the re-initialisation.
        m_pRecycler->InitializeLocalData();
        // A trigger file left by a refused case would otherwise be taken for one written by the
        // next.
        fs::remove(trigger);
        m_pRecycler->EmptyQueue();
        m_pRecycler->PortOnline();
        Timers().m_vTimers.clear();
        m_pRecycler->m_vMessages.clear();
        m_pRecycler->m_nDisables = 0;
        m_pRecycler->Info().bRecycler = c.bRecycler;
        m_pRecycler->Info().sSoftwareRevision = c.szRevision;
        m_pRecycler->SetAccepting();
        m_pRecycler->RequestDumpFile("CoinHandler-ExternalLog");
        EXPECT_EQ(c.bStarts, m_pRecycler->IsGeneratingLogFile());
        // No reply is served here, so a dump that has started has no outcome to report yet, while
        // a refusal reports at once.
        EXPECT_EQ(c.bStarts, m_pRecycler->m_vMessages.empty());
        EXPECT_EQ(!c.bStarts, fs::exists(trigger));
        // A refusal leaves the polling and the acceptor as they were.
        EXPECT_EQ(c.bStarts ? 1u : 0u, Killed(2002));
        EXPECT_EQ(c.bStarts ? 1 : 0, m_pRecycler->m_nDisables);
        if (!c.bStarts)
        {
            EXPECT_EQ(std::vector<std::string>{"LogCreationFailed_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
        }
    }
}

// While the dump runs, the cash thread is marked as waiting before it may shut down. Success and
// failure must both lift that mark.
TEST_F(CoinRecyclerServiceTest, AMajorFaultStartsOneCriticalDumpThatHoldsTheShutDownUntilItEnds)
{
    DumpableRecycler();
    m_pRecycler->StartedUp();
    // The self-check reports a critical fault (credit sensor) twice.
    const auto selfCheck = [this](int nCode, int nFault)
    {
        std::string strExchange = ExchangeOf(232, "", BytesOf({nCode, nFault}));
        m_pRecycler->ProcessDeviceData(reinterpret_cast<unsigned char*>(&strExchange[0]),
                                       static_cast<long>(strExchange.size()));
    };
    selfCheck(3, 1);
    selfCheck(3, 1);
    // The configuration file of the earlier test is not written here, and the name carries 0000
    // and 999 in place of its numbers.
    EXPECT_EQ(0u, std::string(m_pRecycler->DumpStem().c_str()).find("CoinHandler-CriticalLog-0000-999-"));
    EXPECT_TRUE(m_pThread->GetWaitingOnShutdownResponse());
    size_t nAuditRequests = 0;
    Serve(
        [&](const SentRequest& r)
        {
            nAuditRequests += r.nHeader == 86;
            return DumpDevice(r);
        });
    // One dump asks for 176 counters. A second dump for the repeated fault would have asked for
    // them again.
    EXPECT_EQ(176u, nAuditRequests);
    EXPECT_EQ(std::vector<std::string>{"LogCreationSuccessful_MoneyControlsCoinRecycler"}, MessagesContaining("LogCreation"));
    EXPECT_FALSE(m_pThread->GetWaitingOnShutdownResponse());

    // Another fault detail starts another; a failed one lets the shut-down go.
    m_pRecycler->m_vMessages.clear();
    // The same code with another detail counts as a new fault, so it starts a dump of its own.
    selfCheck(3, 2);
    EXPECT_TRUE(m_pRecycler->IsGeneratingLogFile());
    EXPECT_TRUE(m_pThread->GetWaitingOnShutdownResponse());
    // The counters are answered as usual and the log blocks are refused, so the dump fails in its
    // second part.
    Serve([](const SentRequest& r) { return DeviceReply{r.nHeader == 65 ? 5 : DumpDevice(r).nResult, DumpDevice(r).strData}; });
    EXPECT_EQ(std::vector<std::string>{"LogCreationFailed_MoneyControlsCoinRecycler"}, MessagesContaining("LogCreation"));
    EXPECT_FALSE(m_pThread->GetWaitingOnShutdownResponse());
    EXPECT_FALSE(m_pRecycler->IsGeneratingLogFile());
    // The trigger file has this name for a critical dump as well.
    EXPECT_TRUE(fs::exists(m_root / "Logs" / "CoinHandler-NonCriticalTrigger.trg"));
}

// The refused second dump must leave the running one as it is: its file name, its running state
// and its hold on the shut-down. The refusal sends the same failure message as the time-out, so
// the messages are cleared in between to tell the two apart.
TEST_F(CoinRecyclerServiceTest, ADumpWhoseDeviceStopsAnsweringEndsAtItsTimeOutAndASecondDumpIsRefusedMeanwhile)
{
    DumpableRecycler();
    ASSERT_TRUE(m_pRecycler->ProcessErrorAutoDumpRequest(true, false));
    EXPECT_NE(Timers().m_vTimers.end(),
              std::find(Timers().m_vTimers.begin(), Timers().m_vTimers.end(), "SET 2011 30000"));
    // Some counters come, then nothing.
    int nAnswers = 0;
    m_nAnswered = 0;
    // Served by hand because Serve would go on until the dump is complete. The loop also ends if
    // no request is left, and the check after it then fails on the count.
    for (; nAnswers < 10 && m_nAnswered < m_pRecycler->m_vSent.size(); ++nAnswers)
    {
        const SentRequest r = Parse(m_pRecycler->m_vSent[m_nAnswered++]);
        std::string strExchange = ExchangeOf(r.nHeader, r.strData, DumpDevice(r).strData);
        m_pRecycler->ProcessDeviceData(reinterpret_cast<unsigned char*>(&strExchange[0]),
                                       static_cast<long>(strExchange.size()));
    }
    ASSERT_EQ(10, nAnswers);

    // A dump asked for now is refused and the running one goes on.
    ParameterList in;
    in.Add(0, "LogType");
    m_pRecycler->GenerateLogFile(&in, false);
    EXPECT_EQ(std::vector<std::string>{"LogCreationFailed_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
    EXPECT_TRUE(m_pRecycler->IsGeneratingLogFile());
    EXPECT_EQ(0u, std::string(m_pRecycler->DumpStem().c_str()).find("CoinHandler-CriticalLog"));
    EXPECT_TRUE(m_pThread->GetWaitingOnShutdownResponse());

    m_pRecycler->m_vMessages.clear();
    // The timer event is handed over directly, so the test does not have to wait for the time-out.
    m_pRecycler->ProcessTimerEvent(CashMachineTimers(MoneyControlsCoinRecycler::kDumpStallTimer));
    EXPECT_EQ(std::vector<std::string>{"LogCreationFailed_MoneyControlsCoinRecycler"}, m_pRecycler->m_vMessages);
    EXPECT_FALSE(m_pRecycler->IsGeneratingLogFile());
    EXPECT_FALSE(m_pThread->GetWaitingOnShutdownResponse());
    EXPECT_TRUE(fs::exists(m_root / "Logs" / "CoinHandler-NonCriticalTrigger.trg"));
    // The queue holds no more of the dump; the device is asked for its status.
    for (const MMCCommandDataStruct& command : m_pRecycler->QueuedCommands())
        EXPECT_NE(86, command.iCommand);
    // The last request sent is for the activity register, so normal status work goes on after the
    // failed dump.
    EXPECT_EQ(123, Parse(m_pRecycler->m_vSent.back()).nHeader);
}

TEST_F(CoinRecyclerServiceTest, DumpRepliesOutsideTheDumpAreWrittenNowhere)
{
    DumpableRecycler();
    // Outside a dump an audit counter of the cashbox updates the coin table, a log block
    // is only logged.
    const auto feed = [this](int nHeader, const std::string& strRequest, const std::string& strReply)
    {
        std::string strExchange = ExchangeOf(nHeader, strRequest, strReply);
        m_pRecycler->ProcessDeviceData(reinterpret_cast<unsigned char*>(&strExchange[0]),
                                       static_cast<long>(strExchange.size()));
    };
    // Index 93 is the cashbox counter and 2 the coin number, so the reply 9, 0, 0, 0 sets the
    // cashbox inventory of coin 2 to 9.
    feed(86, BytesOf({93, 2}), BytesOf({9, 0, 0, 0}));
    EXPECT_EQ(9, m_pRecycler->FindCoinIDbyNumber(2).iCashboxInventory);
    feed(65, BytesOf({0, 0}), std::string(225, 'x'));
    for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "Capture"))
    {
        EXPECT_NE(".bin", entry.path().extension()) << entry.path();
    }

    // During a dump the counter goes to the container only, and a block number outside
    // the 1600 blocks is not written.
    m_pRecycler->RequestDumpFile("CoinHandler-ExternalLog");
    feed(86, BytesOf({93, 2}), BytesOf({4, 0, 0, 0}));
    // The 9 from before the dump must still be there, and the 4 is found in the audit table alone.
    EXPECT_EQ(9, m_pRecycler->FindCoinIDbyNumber(2).iCashboxInventory);
    for (const MCCDeviceAuditInfoStruct& entry : m_pRecycler->AuditTable())
    {
        if (entry.iAuditIndex == 93 && entry.iCounterIndex == 2)
        {
            EXPECT_EQ(4u, entry.nCounterUnit);
        }
    }
    // The second number must be below 200 as well as the first below 8. By the place rule, (0,
    // 200) would fall on block (1, 0) inside the file and overwrite it, while (8, 0) would fall
    // behind the end.
    feed(65, BytesOf({8, 0}), std::string(225, 'x'));
    feed(65, BytesOf({0, 200}), std::string(225, 'y'));
    m_pRecycler->m_vSent.clear();
    m_pRecycler->EmptyQueue();
    // These replies carry a valid number and nothing but zeros, so a byte other than zero in the
    // file could come only from the two blocks outside the range.
    for (int n = 0; n < 1599; ++n)
        feed(65, BytesOf({0, 0}), std::string(225, '\0'));
    const std::string strBinary =
        ReadFile(m_root / "Capture" / (std::string(m_pRecycler->DumpStem().c_str()) + ".bin"));
    ASSERT_EQ(360000u, strBinary.size());
    EXPECT_EQ(std::string::npos, strBinary.find_first_not_of('\0'));
}

} // namespace
} // namespace CoinRecyclerTesting

// Cash-port replies into the cash machine and commands out through the cash-port
// transport: the sequence-number check and its acknowledgement, routing by reply letter,
// the module's own replies, serial and generic routing by port, and the command packets
// the transport builds. The cash thread here is unstarted: it keeps its persisted values
// in memory (a switch makes every write fail) and records what the devices send to its
// children, the security-module thread's place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CapturedOutput.h"
#include "DataStorageContainer.h"
#include "CashMachineFixture.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "ParameterList.h"
#include "SecModCashIOImpl.h"
#include "SerialCashIOImpl.h"
#include "SerialDataPacket.h"
#include "ThesselFactory.h"
#include "XMLEventPacket.h"

namespace
{

using CashTesting::CashMachineTest;

// One board message as the cash thread handed it to a child.
struct SentBoardMessage
{
    int nAddress;
    int nCommand;
    std::vector<unsigned char> vData; // the counted bytes, then the byte after them
};

// Stands in for the cash thread with two kinds of storage. While m_pStore is null, values live in
// m_store; once a test sets m_pStore, reads and writes go to that container instead. Outgoing
// packets are split by type: serial packets are kept as objects, board packets are reduced to a
// SentBoardMessage and freed.
class CashPortThread : public CashTesting::WorkerListThread
{
public:
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        // Only this name is redirected to the test's container; a request for another name still
        // goes to the base class.
        if (m_pStore != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStore;
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }
    zelkString GetContainerStringValue(LPCTSTR szName, LPCTSTR xPath) override
    {
        // The container name plays no part once m_pStore is set: the path alone finds the value,
        // so a test using m_pStore should touch only persisted cash data paths.
        if (m_pStore != nullptr)
            return m_pStore->GetStrDataContent(xPath);
        // Keys are the container name and the path joined by a bar, the same form as kKeptPath. A
        // missing key reads as an empty string, so a caller cannot tell "never written" from
        // "written empty"; Kept() can.
        auto it = m_store.find(std::string(szName) + "|" + xPath);
        return it == m_store.end() ? zelkString() : zelkString(it->second.c_str());
    }
    bool SetContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szData) override
    {
        // The real container is asked before the switch, so m_bFailWrites has no effect while
        // m_pStore is set. A test that uses m_pStore has to make the save itself fail, for example
        // with a file size limit.
        if (m_pStore != nullptr)
            return m_pStore->SetStrDataContent(xPath, szData);
        // A refused write leaves the old value in the map, which lets a test check that the number
        // kept before survived.
        if (m_bFailWrites)
            return false;
        m_store[std::string(szName) + "|" + xPath] = szData;
        return true;
    }
    void SendMessageToChild(const char* szChild, EventPacket* pPacket) override
    {
        // Serial packets must be tried first, because whatever gets past this branch has to be a
        // DevicePacket. The whole object is kept, since the tests later read its timeout, retry
        // and polling settings as well as its bytes.
        if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket))
        {
            m_vSerial.emplace_back(szChild, std::unique_ptr<SerialDataPacket>(pSerial));
            return;
        }
        // The thread takes ownership of what it is sent. The owner is set up ahead of the
        // assertion below, which returns from this method on failure, so the packet is freed on
        // that path too.
        std::unique_ptr<EventPacket> pOwned(pPacket);
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket);
        ASSERT_NE(nullptr, pDevice);
        const DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
        SentBoardMessage sent{pMsg->DeviceAddress, pMsg->DeviceCommand, {}};
        // One byte more than DataLength is copied so that tests can see what follows the counted
        // bytes. An acknowledgement with DataLength 3 is stored as four entries, 'S', '0', the
        // number and a 0.
        sent.vData.assign(pMsg->DeviceData, pMsg->DeviceData + pMsg->DataLength + 1);
        m_vSent.push_back(sent);
    }

    std::map<std::string, std::string> m_store;
    bool m_bFailWrites = false;
    // A real persisted cash data container, when the test sets one; not owned.
    DataStorageContainer* m_pStore = nullptr;
    std::vector<SentBoardMessage> m_vSent;
    // The child's name and the packet sent to it, in sending order. The packets are owned here and
    // live until the thread is destroyed.
    std::vector<std::pair<std::string, std::unique_ptr<SerialDataPacket>>> m_vSerial;
};

// Joined key under which the last accepted sequence number sits in m_store, as two uppercase hex
// digits such as "81".
const char* const kKeptPath = "PersistedCashData|//PersistedCashData/CAD-CommSequenceNum";

// Swaps the fixture's thread for a recording CashPortThread and adds helpers to build board
// replies and to read back the acknowledgements and the kept number. Tests feed replies in through
// the manager and judge them by what the thread recorded.
class CashPortIntakeTest : public CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        // m_pThread owns the thread; m_pPort is the same object under its derived type, for
        // reaching the recorded messages. It follows the base SetUp so that this thread is the one
        // in place when a test builds its manager.
        m_pPort = new CashPortThread();
        m_pThread.reset(m_pPort);
    }

    // The manager on the cash-port transport, its port online, with the given members.
    CashDeviceManager& PortManager()
    {
        CashDeviceManager& manager = MakeManager();
        manager.InitializeSupportObjects("GetNewSecModCashIOImpl");
        // This letter is the first byte of the manager's own commands, and Acks() looks for it
        // when it picks out acknowledgements.
        manager.SetDeviceID('S');
        manager.SetHardwarePortOffline(false);
        return manager;
    }

    // A port-5 reply: number, letter, code and data, DataLength counting all of them.
    static std::unique_ptr<DevicePacket> Reply(unsigned char cSeq, char cLetter, char cCode, const std::string& strData)
    {
        // Clearing the whole message first makes the bytes after the data zero. Reply(0x81, 'c',
        // '1', "EVT_X") gives 81, 'c', '1', then five characters, with DataLength 8. The length is
        // stored in one byte, so strData must stay short. Tests for cut replies lower DataLength
        // afterwards and leave the bytes in place.
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
        std::memset(pMsg, 0, sizeof(*pMsg));
        pMsg->DeviceAddress = 5;
        pMsg->DeviceCommand = 6;
        pMsg->DeviceData[0] = cSeq;
        pMsg->DeviceData[1] = static_cast<unsigned char>(cLetter);
        pMsg->DeviceData[2] = static_cast<unsigned char>(cCode);
        std::memcpy(pMsg->DeviceData + 3, strData.data(), strData.size());
        pMsg->DataLength = static_cast<uint8_t>(3 + strData.size());
        return pPacket;
    }

    // The acknowledgements sent so far: the number each carried.
    std::vector<int> Acks()
    {
        // Picks acknowledgements out of the recorded messages by shape: 'S', '0', the number, and
        // a 0 after the counted bytes. {'S', '0', 0x81, 0} yields 129. Messages of another shape
        // are passed over without failing, but each message must still be addressed to 5 with
        // command 6.
        std::vector<int> vAcks;
        for (const SentBoardMessage& sent : m_pPort->m_vSent)
        {
            EXPECT_EQ(5, sent.nAddress);
            EXPECT_EQ(6, sent.nCommand);
            if (sent.vData.size() == 4 && sent.vData[0] == 'S' && sent.vData[1] == '0' && sent.vData[3] == 0)
                vAcks.push_back(sent.vData[2]);
        }
        return vAcks;
    }

    std::string Kept() { return m_pPort->m_store.count(kKeptPath) ? m_pPort->m_store[kKeptPath] : std::string("<none>"); }

    CashPortThread* m_pPort = nullptr;
};

// Runs each case against one manager, with the kept number set afresh per row. The result, the
// number kept afterwards, the number acknowledged and the routing are checked separately because
// they differ: a duplicate is acknowledged but not routed, and a mismatch is still accepted.
TEST_F(CashPortIntakeTest, TheSequenceCheckKeepsTheBoardsCountAcknowledgesAndRoutesOnlyNewReplies)
{
    struct Row
    {
        const char* szKept; // nullptr: nothing kept
        bool bFailWrites;
        unsigned char cReceived;
        bool bReset;
        CashSyncResultEnum::ContainedValues eResult;
        const char* szKeptAfter;
        int nAck; // -1: none
        bool bRouted;
        const char* szLine;
    };
    // Numbers run from 0x80 to 0xFF and wrap, so 128 is the successor of a kept FF. A jump such as
    // 200 after 80 is logged, yet the board's number is adopted as C8. A reset reply takes its
    // number even when it equals the kept one. When the write fails, the old number is
    // acknowledged: 128 for a kept 80, and none at all if nothing was kept.
    const Row rows[] = {
        {"80", false, 129, false, CashSyncResultEnum::CMC_SEQ_NUMBER_OK, "81", 129, true, "New CAD - 81   Saved CMC - 80"},
        {"FF", false, 128, false, CashSyncResultEnum::CMC_SEQ_NUMBER_OK, "80", 128, true, nullptr},
        {"80", false, 128, false, CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE, "80", 128, false, "DUPLICATE SEQNUM - 80"},
        {"80", false, 200, false, CashSyncResultEnum::CMC_SEQ_NUMBER_OK, "C8", 200, true, "SEQNUM MISMATCH  CM- 80 CAD - c8"},
        {nullptr, false, 150, false, CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, "96", 150, true,
         "Seq Num was ZERO - Use CAD SeqNum - 96"},
        {"", false, 150, false, CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, "96", 150, true, nullptr},
        {"C8", false, 130, true, CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, "82", 130, true, "Seq Num Reset - 82"},
        {"82", false, 130, true, CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, "82", 130, true, nullptr},
        {"80", true, 129, false, CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, "80", 128, false,
         "Error Writing Sequence Number back to Storage Container: Sequence Validation = CMC_SEQ_NUMBER_OK, "
         "Sequence Number = 81"},
        {"C8", true, 130, true, CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, "C8", 200, false, nullptr},
        {nullptr, true, 150, false, CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, "<none>", -1, false,
         "Cannot Send Acknowledge Packet for Empty Sequence Number"},
    };
    CashDeviceManager& manager = PortManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    Gather();
    // Before the first reply there is no check result yet, and the manager reports that as
    // VALUE_UNKNOWN.
    EXPECT_EQ(CashSyncResultEnum::VALUE_UNKNOWN, manager.GetSequenceCheck().Value());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szKept ? row.szKept : "<none>") + " got " + std::to_string(row.cReceived));
        // The manager lives on across the rows, so the stored number, the sent messages and the
        // device log are emptied each time to keep one row's effects out of the next.
        m_pPort->m_store.clear();
        m_pPort->m_vSent.clear();
        DeviceLog::Clear();
        if (row.szKept != nullptr)
            m_pPort->m_store[kKeptPath] = row.szKept;
        // The starting number was put straight into the map, past SetContainerStringValue, so the
        // switch blocks only the manager's own write.
        m_pPort->m_bFailWrites = row.bFailWrites;
        // A reset is the module's own reply, letter 's' with code '1', and yields a fixed trigger.
        // The other rows go to the coin acceptor under letter 'c', whose trigger is the data text
        // itself.
        std::unique_ptr<DevicePacket> pReply =
            row.bReset ? Reply(row.cReceived, 's', '1', "") : Reply(row.cReceived, 'c', '1', "EVT_X");
        testing::internal::CaptureStdout();
        const zelkString sTrigger = manager.FilterDeviceData(pReply.get());
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.eResult, manager.GetSequenceCheck().Value());
        EXPECT_EQ(row.szKeptAfter, Kept());
        EXPECT_EQ(row.nAck < 0 ? std::vector<int>{} : std::vector<int>{row.nAck}, Acks());
        const std::string strRouted = row.bReset ? "CAD_SYSTEM_RESET_RECV" : "EVT_X";
        EXPECT_EQ(row.bRouted ? strRouted : std::string(), std::string(sTrigger));
        // The device log counts replies that reached a member. A reset is answered by the manager
        // and not by a member, so the log says nothing about its routing; the trigger above covers
        // that.
        if (!row.bReset)
        {
            EXPECT_EQ(row.bRouted ? 1u : 0u, DeviceLog::Entries().size());
        }
        if (row.szLine != nullptr)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine})) << strOut;
        }
    }
}

// Shows that acknowledgement depends on the sequence number alone, while the letter decides who
// handles the reply. A reply nobody handles must still be acknowledged, and its packet must stay
// without a logical name.
TEST_F(CashPortIntakeTest, RepliesGoToTheMemberTheirLetterNamesAndAreAcknowledgedWhateverTheLetter)
{
    CashDeviceManager& manager = PortManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    TestCashDevice* pHopper = AddDevice("GetNewTestCoinDispenser", "Hopper");
    AddDevice("GetNewTestNoteAcceptor", "NoteIn");
    Gather();
    m_pPort->m_store[kKeptPath] = "80";

    struct Row
    {
        char cLetter;
        const char* szLogical; // nullptr: nobody
    };
    // 'd' and 'x' both reach nobody here. Only for 'x' is the log line about an invalid address
    // required.
    const Row rows[] = {{'a', "Hopper"}, {'b', "NoteIn"}, {'c', "CoinIn"}, {'d', nullptr}, {'x', nullptr}};
    // Starts one above the kept 80 and rises by one per row, 81 to 85, so every reply counts as
    // new. A repeated number would be dropped as a duplicate before routing and the letter would
    // not be tested.
    unsigned char cSeq = 0x81;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(1, row.cLetter));
        DeviceLog::Clear();
        m_pPort->m_vSent.clear();
        std::unique_ptr<DevicePacket> pReply = Reply(cSeq, row.cLetter, '1', "EVT_DEVICE_STATUS");
        testing::internal::CaptureStdout();
        const zelkString sTrigger = manager.FilterDeviceData(pReply.get());
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::vector<int>{cSeq}, Acks());
        if (row.szLogical != nullptr)
        {
            EXPECT_EQ("EVT_DEVICE_STATUS", std::string(sTrigger));
            ASSERT_EQ(1u, DeviceLog::Entries().size());
            // Position 0 means the entry must begin with this text; the data after the comma is
            // left open.
            EXPECT_EQ(0u, DeviceLog::Entries()[0].find(std::string("CashReply(") + row.szLogical + ","));
            // Routing writes the member's identity onto the packet itself, so later handlers of
            // the same packet can tell which device it came from.
            EXPECT_EQ(row.szLogical, std::string(pReply->GetCustomPropertyValue("LogicalName")));
            EXPECT_FALSE(std::string(pReply->GetCustomPropertyValue("TargetDeviceClass")).empty());
            EXPECT_NE(std::string::npos,
                      std::string(pReply->GetCustomPropertyValue("TargetDeviceClass")).find("Test"));
            EXPECT_EQ(row.cLetter == 'b' ? "Note" : "Coin", std::string(pReply->GetCustomPropertyValue("DeviceMedia")));
        }
        else
        {
            EXPECT_TRUE(std::string(sTrigger).empty());
            EXPECT_TRUE(DeviceLog::Entries().empty());
            EXPECT_TRUE(std::string(pReply->GetCustomPropertyValue("LogicalName")).empty());
        }
        if (row.cLetter == 'x')
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"CashMach: Invalid Message Address  -  x(78) "})) << strOut;
        }
        ++cSeq;
    }
    // The first row gave the hopper an EVT_DEVICE_STATUS reply under letter 'a', and handling that
    // reply marks the status request as answered.
    EXPECT_TRUE(pHopper->GetRespondedToStatusRequest());
}

TEST_F(CashPortIntakeTest, TheModulesOwnRepliesFillItsDataAndNameTheirTriggers)
{
    struct Row
    {
        char cCode;
        const char* szData;
        const char* szTrigger;
    };
    // For code '3' the first data character is the verdict: '0' gives the received trigger and '1'
    // the failed one. The good checksum comes before the bad one so that the failure flag can be
    // seen clear first and set afterwards. The unknown code '9' gives an empty trigger and a log
    // line with its character value, 57.
    const Row rows[] = {
        {'1', "", "CAD_SYSTEM_RESET_RECV"},
        {'2', "012320261217", "CAD_SYSTEM_VERSION_RECV"},
        {'3', "0ABCD", "CAD_SYSTEM_CHECKSUM_RECV"},
        {'4', "", "CAD_SYSTEM_SYNC_COMPLETE_RECV"},
        {'3', "1ABCD", "CAD_SYSTEM_CHECKSUM_FAILED"},
        {'9', "", ""},
    };
    CashDeviceManager& manager = PortManager();
    Gather();
    // Nothing is kept at the start, so the first reply sets the count at 80 and the rest follow it
    // up to 85; each one is new and gets handled.
    unsigned char cSeq = 0x80;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(1, row.cCode) + row.szData);
        std::unique_ptr<DevicePacket> pReply = Reply(cSeq++, 's', row.cCode, row.szData);
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.szTrigger, std::string(manager.FilterDeviceData(pReply.get())));
        const std::string strOut = testing::internal::GetCapturedStdout();
        if (row.cCode == '9')
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"CashMach: Invalid Response Message Type  -  57 "}))
                << strOut;
        }
        if (row.cCode == '3' && row.szData[0] == '0')
        {
            EXPECT_EQ(0u, manager.GetDevicesResponse() & CAD_SYSTEM_CHECKSUM_FAILED);
        }
    }
    // The version comes from the leading "0123" of the version reply, read as a decimal number, so
    // the leading zero is lost.
    EXPECT_EQ(123L, manager.GetSystemVersionNumber());
    // The flag set by the failed checksum is still there after the later, unknown reply.
    EXPECT_NE(0u, manager.GetDevicesResponse() & CAD_SYSTEM_CHECKSUM_FAILED);
    // Six rows, six acknowledgements: the failed checksum and the unknown code are acknowledged
    // like the others.
    EXPECT_EQ(6u, Acks().size());
}

TEST_F(CashPortIntakeTest, AReplyIsReadOnlyWithinItsLengthAndOneWithoutItsHeaderIsNotRouted)
{
    CashDeviceManager& manager = PortManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    Gather();
    m_pPort->m_store[kKeptPath] = "80";

    // Bytes past DataLength are never read: the checksum ends where the reply does.
    std::unique_ptr<DevicePacket> pShortSum = Reply(0x81, 's', '3', "0ABCD");
    // Built with eight bytes, the reply now ends after the number, the letter, the code, '0' and
    // 'A'. The verdict '0' is still inside, so the trigger is the good one although the checksum
    // text is cut.
    pShortSum->GetContainedData()->DataLength = 5;
    EXPECT_EQ("CAD_SYSTEM_CHECKSUM_RECV", std::string(manager.FilterDeviceData(pShortSum.get())));

    // Two bytes: a number, so acknowledged and kept; no code, so not routed.
    DeviceLog::Clear();
    std::unique_ptr<DevicePacket> pTwo = Reply(0x82, 'c', '1', "EVT_X");
    pTwo->GetContainedData()->DataLength = 2;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(std::string(manager.FilterDeviceData(pTwo.get())).empty());
    std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"shorter than its header"})) << strOut;
    EXPECT_TRUE(DeviceLog::Entries().empty());
    EXPECT_EQ("82", Kept());

    // Nothing at all: no number, so no acknowledgement either.
    m_pPort->m_vSent.clear();
    // The buffer still holds 83, which would be the next valid number. That the kept number stays
    // at 82 shows that the length is checked before the first byte is read.
    std::unique_ptr<DevicePacket> pEmpty = Reply(0x83, 'c', '1', "");
    pEmpty->GetContainedData()->DataLength = 0;
    EXPECT_TRUE(std::string(manager.FilterDeviceData(pEmpty.get())).empty());
    EXPECT_TRUE(m_pPort->m_vSent.empty());
    EXPECT_EQ("82", Kept());
}

TEST_F(CashPortIntakeTest, SerialAndGenericPacketsReachTheMemberOfTheirPort)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pFirst = AddDevice("GetNewTestNoteAcceptor", "A-Notes");
    TestCashDevice* pSecond = AddDevice("GetNewTestCoinAcceptor", "B-Coins");
    // Both members are put on the same port on purpose: a packet for COM3 must reach just one of
    // them, here A-Notes, and not be handled twice.
    pFirst->InitializeDevice("COM3");
    pSecond->InitializeDevice("COM3");
    Gather();

    std::unique_ptr<SerialDataPacket> pSerial(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket("Comm"));
    const unsigned char bytes[] = {0x02, 0x01, 'R', 'E', 'A', 'D', 'Y'};
    pSerial->SetData(bytes, sizeof(bytes));
    pSerial->SetPortNum("COM3");
    DeviceLog::Clear();
    // The trigger leaves out the first three bytes, 02, 01 and 'R', while the device log shows
    // that the member was given all seven.
    EXPECT_EQ("EADY", std::string(manager.FilterSerialData(pSerial.get())));
    EXPECT_EQ((std::vector<std::string>{"CashReply(A-Notes,02015245414459)"}), DeviceLog::Entries());
    EXPECT_EQ("A-Notes", std::string(pSerial->GetCustomPropertyValue("LogicalName")));

    // No member sits on this port, so the packet is dropped quietly with an empty trigger and no
    // member is called.
    pSerial->SetPortNum("COM4");
    DeviceLog::Clear();
    EXPECT_TRUE(std::string(manager.FilterSerialData(pSerial.get())).empty());
    EXPECT_TRUE(DeviceLog::Entries().empty());

    std::unique_ptr<EventPacket> pGeneric(ThesselFactory::GetThesselFactory()->GetNewEventPacket("SOMETHING", "Comm"));
    // A generic packet has no port setter of its own; its port travels as the custom property
    // PortNum, and routing looks there.
    pGeneric->SetCustomProperty("PortNum", "COM3");
    DeviceLog::Clear();
    manager.ProcessGenericPacket(pGeneric.get());
    EXPECT_EQ((std::vector<std::string>{"CashGeneric(A-Notes,SOMETHING)"}), DeviceLog::Entries());
}

// Drives the transport directly, with the manager only as its parent for the offline state and the
// way to the thread. Each packet holds the device letter, the command and then the data. Several
// calls return 1 although nothing is sent, so the recorded messages are the proof and not the
// return value.
TEST_F(CashPortIntakeTest, TheCashPortTransportFramesEachCommandForPortFive)
{
    CashDeviceManager& manager = MakeManager();
    manager.SetHardwarePortOffline(false);
    SecModCashIOImpl transport(&manager);
    std::vector<SentBoardMessage>& sent = m_pPort->m_vSent;

    // A simple command takes the letter in force when it is added, not when it is sent.
    // SetDeviceID('B') comes later, so "Early" still goes out as {0, '7'}.
    transport.AddSimpleDeviceCommand("Early", '7'); // before any letter: letter 0
    transport.SetDeviceID('B');
    unsigned char cData = 0x80;
    // The size argument counts the letter and the command as well as the data: 3 means one data
    // byte. With 2 there is no data, which is why the next call may pass a null pointer.
    EXPECT_EQ(1, transport.SendDeviceCommand('2', &cData, 3));
    EXPECT_EQ(1, transport.SendDeviceCommand('5', nullptr, 2));
    transport.AddSimpleDeviceCommand("RequestStatus", '9');
    // Adding a name again replaces the earlier command, so '1' is sent and not '9'.
    transport.AddSimpleDeviceCommand("RequestStatus", '1');
    EXPECT_EQ(1, transport.SendSimpleDeviceCommand("RequestStatus"));
    EXPECT_EQ(1, transport.SendSimpleDeviceCommand("Early"));
    testing::internal::CaptureStdout();
    // Names are matched by exact case. An unknown name returns 0, unlike the refused and offline
    // commands further down, which return 1.
    EXPECT_EQ(0, transport.SendSimpleDeviceCommand("requeststatus"));
    std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Device Command Not Found: requeststatus"})) << strOut;

    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ((std::vector<unsigned char>{'B', '2', 0x80, 0}), sent[0].vData);
    EXPECT_EQ((std::vector<unsigned char>{'B', '5', 0}), sent[1].vData);
    EXPECT_EQ((std::vector<unsigned char>{'B', '1', 0}), sent[2].vData);
    EXPECT_EQ((std::vector<unsigned char>{0, '7', 0}), sent[3].vData);
    for (const SentBoardMessage& one : sent)
    {
        EXPECT_EQ(5, one.nAddress);
        EXPECT_EQ(6, one.nCommand);
    }

    // 118 data bytes go; 119 are refused whole, never cut.
    sent.clear();
    std::vector<unsigned char> vLong(119, 'z');
    // 118 data bytes plus letter and command make 120 counted bytes; the thread records one more,
    // hence 121 below.
    EXPECT_EQ(1, transport.SendDeviceCommand('4', vLong.data(), 118 + 2));
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(121u, sent[0].vData.size());
    sent.clear();
    testing::internal::CaptureStdout();
    // One data byte over the limit. The refusal shows only in the log and in the empty list, as
    // the call still returns 1.
    EXPECT_EQ(1, transport.SendDeviceCommand('4', vLong.data(), 119 + 2));
    strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Device Command Message Refused, 119 data bytes"})) << strOut;

    // Offline: dropped and logged.
    manager.SetHardwarePortOffline(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, transport.SendDeviceCommand('2', &cData, 3));
    EXPECT_EQ(1, transport.SendSimpleDeviceCommand("RequestStatus"));
    strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Device Command Message Ignored, Security Module offline: Peripheral B, Command 2 Message[0] "}))
        << strOut;

    // No parent: logged, nothing sent.
    SecModCashIOImpl orphan(nullptr);
    EXPECT_EQ(1, orphan.SendDeviceCommand('2', &cData, 3));
    EXPECT_TRUE(sent.empty());

    // Opening the port: close, init with the cash port's codes, open.
    transport.OpenPort();
    // The manager is still offline from the step above, yet the three messages go out: opening the
    // port is not held back by the offline state that drops device commands.
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(3, sent[0].nCommand);
    EXPECT_EQ(1, sent[1].nCommand);
    // Four counted bytes and the 0 recorded after them.
    EXPECT_EQ((std::vector<unsigned char>{10, 5, 2, 1, 0}), sent[1].vData);
    EXPECT_EQ(2, sent[2].nCommand);
    for (const SentBoardMessage& one : sent)
        EXPECT_EQ(5, one.nAddress);
}

// Checks a device's commands through its serial transport: first the refusals, then which bytes
// and settings each posted packet carries. It differs from the cash-port transport in ways the
// tests pin down: an offline port returns 0, and adding a command name twice keeps the first.
TEST_F(CashPortIntakeTest, TheSerialTransportPostsEachCommandWithItsSettingsToThePortsCommThread)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pDevice = AddDevice("GetNewTestNoteAcceptor", "NoteIn");
    pDevice->InitializeSupportObjects("GetNewSerialCashIOImpl");
    SerialCashIOImpl* pTransport = dynamic_cast<SerialCashIOImpl*>(pDevice->GetCashIOImpl());
    ASSERT_NE(nullptr, pTransport);
    // These are the transport's defaults. The device overrides both before the packets checked
    // below are sent, so the values found there can only have come from the device's setters.
    EXPECT_TRUE(pTransport->GetDuplicatesAllowed());
    EXPECT_EQ(5, pTransport->GetMaxRetryCount());
    auto& sent = m_pPort->m_vSerial;
    auto bytesOf = [](SerialDataPacket& packet) {
        return std::vector<unsigned char>(packet.GetData(), packet.GetData() + packet.GetDataSize());
    };

    // Port offline: refused, nothing built.
    pDevice->SetHardwarePortOffline(true);
    unsigned char message[] = {0x02, 0x01, 0xFE};
    testing::internal::CaptureStdout();
    // Offline returns 0 here, where the cash-port transport returns 1. The logged bytes are the
    // message alone, without the command 37.
    EXPECT_EQ(0, pDevice->SendDeviceCommand(0x37, message, 3));
    EXPECT_EQ(0, pDevice->SendSimpleDeviceCommand("Poll"));
    std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"BuildSerialDataPacket returning NULL 0201FE; Port offline"}))
        << strOut;

    // Online without a target: accepted and dropped.
    pDevice->SetHardwarePortOffline(false);
    testing::internal::CaptureStdout();
    // Returns 1 although nothing is posted: without a target thread the request is dropped, not
    // queued for later.
    EXPECT_EQ(1, pDevice->SendDeviceCommand(0x37, message, 3));
    strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Request ignored...thread id not set yet."})) << strOut;
    EXPECT_TRUE(sent.empty());

    pTransport->SetTargetThreadID("NoteLink");
    // These three are set before the first packet that is posted, because the loop below expects
    // them on all five.
    pDevice->SetSerialIOTimeout(750);
    pDevice->SetSerialMaxRetryCount(2);
    pDevice->SetDuplicatePacketsAllowed(false);
    EXPECT_EQ(1, pDevice->SendDeviceCommand(0x37, message, 3));
    // Command 0 means "no command byte": the message goes out as 02 01 FE, where the call before
    // puts 37 in front of it.
    EXPECT_EQ(1, pDevice->SendDeviceCommand(0, message, 3));
    ParameterList extra;
    // The value comes first and the name second. This adds a property named Stack with the value
    // Action, and the next line adds Count with the value 3, stored as the text "3".
    extra.Add("Action", "Stack");
    extra.Add(3L, "Count");
    // With no message the packet is the command byte alone, 11, and the extra parameters travel as
    // custom properties beside it, not in the data.
    EXPECT_EQ(1, pDevice->SendDeviceCommandWithExtraInfo(0x11, nullptr, 0, &extra));
    // The two flags are "send changes only" and "resend on error"; the two numbers are the polling
    // interval and the poll timeout. The checks on sent[3] confirm that order.
    EXPECT_EQ(1, pDevice->PollDeviceCommand(0x12, message, 1, true, false, 500, 1000));
    pDevice->AddSimpleDeviceCommand("Poll", 0x21);
    // The second add under the same name is ignored: the packet checked last carries 21, not 22.
    pDevice->AddSimpleDeviceCommand("Poll", 0x22);
    // A simple command registered as 0 cannot be sent and returns 0, although SendDeviceCommand
    // accepts 0 along with a message.
    pDevice->AddSimpleDeviceCommand("Never", 0);
    EXPECT_EQ(1, pDevice->SendSimpleDeviceCommand("Poll"));
    EXPECT_EQ(0, pDevice->SendSimpleDeviceCommand("Never"));
    EXPECT_EQ(0, pDevice->SendSimpleDeviceCommand("poll"));

    // Two plain commands, one with extra parameters, one poll and the simple "Poll". The two sends
    // that returned 0 leave no packet.
    ASSERT_EQ(5u, sent.size());
    for (auto& entry : sent)
    {
        EXPECT_EQ("NoteLink", entry.first);
        EXPECT_EQ(EventPacket::COMM_SEND_DATA_PACKET_ID, std::string(entry.second->GetPacketID()));
        EXPECT_EQ(std::string(pDevice->GetUniqueName()), std::string(entry.second->GetSourceName()));
        EXPECT_EQ(750, entry.second->getResponseTimeout());
        EXPECT_EQ(2, entry.second->getMaxRetryCount());
        EXPECT_FALSE(entry.second->getDuplicateAllowed());
    }
    EXPECT_EQ((std::vector<unsigned char>{0x37, 0x02, 0x01, 0xFE}), bytesOf(*sent[0].second));
    EXPECT_EQ((std::vector<unsigned char>{0x02, 0x01, 0xFE}), bytesOf(*sent[1].second));
    EXPECT_EQ((std::vector<unsigned char>{0x11}), bytesOf(*sent[2].second));
    EXPECT_EQ("Action", std::string(sent[2].second->GetCustomPropertyValue("Stack")));
    EXPECT_EQ("3", std::string(sent[2].second->GetCustomPropertyValue("Count")));
    EXPECT_FALSE(sent[1].second->getPollingRequest());
    EXPECT_TRUE(sent[3].second->getPollingRequest());
    EXPECT_TRUE(sent[3].second->getSendchangesOnly());
    EXPECT_FALSE(sent[3].second->getResendOnError());
    EXPECT_EQ(500, sent[3].second->getPollingInterval());
    EXPECT_EQ(1000, sent[3].second->getPollTimeout());
    EXPECT_EQ((std::vector<unsigned char>{0x21}), bytesOf(*sent[4].second));
    (void)manager;
}

// While it lives, no file of this process grows beyond nBytes (the write fails instead).
std::string IntakeReadFile(const std::filesystem::path& file)
{
    // Returns the file's whole text, so that a test can compare it byte for byte. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kept number and the reply's handling are saved in one group before the reply is
// acknowledged; when that save fails the reply is not taken: the number kept before is
// acknowledged, nothing is routed on, and the board's next sending of it is new.
TEST_F(CashPortIntakeTest, AReplyWhoseSaveFailsIsAcknowledgedWithTheNumberKeptBeforeAndNotTaken)
{
    const std::filesystem::path file = m_root / "Config" / "PersistedCashData.xml";
    // The padding makes the file much larger than the limit of 64 bytes used below, so a rewrite
    // of it cannot succeed while that limit holds.
    const std::string strOld = "<PersistedCashData><CAD-CommSequenceNum>80</CAD-CommSequenceNum><Padding>" +
                               std::string(300, 'p') + "</Padding></PersistedCashData>";
    WriteFile(file, strOld);
    std::unique_ptr<DataStorageContainer> pStore(
        ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
    ASSERT_TRUE(pStore->Load(file.c_str()));
    pStore->SetAutoPersist(true);
    m_pPort->m_pStore = pStore.get();
    CashDeviceManager& manager = PortManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    Gather();

    std::unique_ptr<DevicePacket> pReply = Reply(0x81, 'c', '1', "EVT_X");
    zelkString sTrigger;
    {
        // The limit covers this one reply and ends with the block, so the second sending can be
        // saved.
        CashTesting::FileSizeLimit limit(64);
        sTrigger = manager.FilterDeviceData(pReply.get());
    }
    EXPECT_TRUE(std::string(sTrigger).empty());
    EXPECT_EQ(CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, manager.GetSequenceCheck().Value());
    EXPECT_EQ(std::vector<int>{0x80}, Acks());
    EXPECT_EQ(strOld, IntakeReadFile(file));
    // The value in memory has to go back to 80 as well as the file. If 81 stayed there, the
    // board's next sending of 81 would be taken for a duplicate and its event lost.
    EXPECT_EQ("80", std::string(pStore->GetStrDataContent("//PersistedCashData/CAD-CommSequenceNum")));

    // Sent again, it is taken: kept, saved and acknowledged with its own number.
    m_pPort->m_vSent.clear();
    std::unique_ptr<DevicePacket> pAgain = Reply(0x81, 'c', '1', "EVT_X");
    EXPECT_EQ("EVT_X", std::string(manager.FilterDeviceData(pAgain.get())));
    // The result is OK and not duplicate, because 81 directly follows the restored 80.
    EXPECT_EQ(CashSyncResultEnum::CMC_SEQ_NUMBER_OK, manager.GetSequenceCheck().Value());
    EXPECT_EQ(std::vector<int>{0x81}, Acks());
    EXPECT_NE(std::string::npos, IntakeReadFile(file).find("<CAD-CommSequenceNum>81</CAD-CommSequenceNum>"));
}

// A failed save of a handling that is no board reply (a member's money error, an XML event a
// member saves whole, a board record without a number) answers no reply: nothing is
// acknowledged and the last reply's check stands. Only a reply's failed save acknowledges the
// number kept before and marks its check failed.
TEST_F(CashPortIntakeTest, AFailedSaveOfAHandlingThatIsNoReplyAcknowledgesNothing)
{
    // HandlingSaveEnded is called directly with false, so no real save takes place; the packet
    // passed in is what decides whether there is a reply to answer.
    CashDeviceManager& manager = PortManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    Gather();
    const auto moneyError = [&] {
        DeviceControlPacket* pError = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            DeviceControlPacket::DEVICE_ERROR_PACKET_ID, m_pThread->GetThreadUniqueName().c_str());
        pError->SetCommand("CashDeviceContainsErrors");
        pError->SetCustomProperty("ErrorKey", "BNR_NOTES_TO_RECONCILE");
        pError->SetCustomProperty(CashDevice::kMoneyNotCreditedProperty, "1");
        return std::unique_ptr<EventPacket>(pError);
    };
    const auto xmlEvent = [] {
        return std::unique_ptr<EventPacket>(ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(
            EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "BnrLink"));
    };
    const auto emptyRecord = [] {
        std::unique_ptr<DevicePacket> pRecord = Reply(0x82, 'c', '1', "");
        // The buffer holds 82 and a letter, but with a length of 0 they do not count, so this
        // board packet is treated as carrying no number.
        pRecord->GetContainedData()->DataLength = 0;
        return std::unique_ptr<EventPacket>(pRecord.release());
    };
    struct Row
    {
        const char* szKind;
        // std::function lets lambdas with and without captures share one table, and each row
        // builds its event only when its turn comes.
        std::function<std::unique_ptr<EventPacket>()> make;
    };
    const Row rows[] = {{"a member's money error", moneyError},
                        {"an XML event saved whole", xmlEvent},
                        {"a board record without a number", emptyRecord}};
    m_pPort->m_store[kKeptPath] = "80";
    std::unique_ptr<DevicePacket> pTaken = Reply(0x81, 'c', '1', "EVT_X");
    // One good reply first: it leaves 81 kept and the check at OK, giving the rows below a
    // definite state that must not change.
    ASSERT_EQ("EVT_X", std::string(manager.FilterDeviceData(pTaken.get())));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szKind);
        m_pPort->m_vSent.clear();
        std::unique_ptr<EventPacket> pEvent = row.make();
        testing::internal::CaptureStdout();
        manager.HandlingSaveEnded(pEvent.get(), false);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::vector<int>{}, Acks());
        EXPECT_EQ(CashSyncResultEnum::CMC_SEQ_NUMBER_OK, manager.GetSequenceCheck().Value());
        EXPECT_EQ(std::string::npos, strOut.find("not taken")) << strOut;
    }

    // A reply's: the number kept before, and the reply counts as not received.
    m_pPort->m_vSent.clear();
    // This packet has not gone through FilterDeviceData, so 81 is still the kept number and is the
    // one acknowledged. It differs from the last row above only in having its length intact.
    std::unique_ptr<DevicePacket> pReply = Reply(0x82, 'c', '1', "EVT_X");
    testing::internal::CaptureStdout();
    manager.HandlingSaveEnded(pReply.get(), false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<int>{0x81}, Acks());
    EXPECT_EQ(CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, manager.GetSequenceCheck().Value());
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Reply 82 not taken, the cash data could not be saved"})) << strOut;
}

} // namespace

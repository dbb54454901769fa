// The cash port master device on its own: board packets handed to ProcessDeviceData, its
// sends recorded instead of reaching a thread. The sequence check against a real persisted
// file, the controller's version and the coin dispenser's model, the EEPROM exchange, the
// host's persisted path, and the security-module reset with its sub-device list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ItemSecuritySurrogateDevice.h"
#include "SecurityModule/PortDevicesFixture.h"
#include "TimerEventPacket.h"
#include "UserMasterPortDevice.h"

namespace MasterPortTests
{

typedef std::vector<uint8_t> Bytes;

// Board packets become "port:text" lines (bytes outside printable as <n>); events their
// packet id and command.
class RecordingMaster : public UserMasterPortDevice
{
public:
    RecordingMaster() : UserMasterPortDevice(nullptr, "Tests", "Master") {}

    using UserMasterPortDevice::SendMessageToSource;
    void SendMessageToDevice(DevicePacket* pMsg, zelkString) override
    {
        std::unique_ptr<DevicePacket> pOwned(pMsg);
        if (m_nThrowAfter >= 0 && m_nThrowAfter-- == 0)
            throw std::runtime_error("board gone");
        const DevicePacket::DataMsgStr* pRecord = pMsg->GetContainedData();
        std::string strLine = std::to_string(pRecord->DeviceAddress) + ":";
        for (int i = 0; i < pRecord->DataLength; ++i)
        {
            const uint8_t b = pRecord->DeviceData[i];
            strLine += (b >= 0x20 && b < 0x7F) ? std::string(1, static_cast<char>(b)) : "<" + std::to_string(b) + ">";
        }
        m_sent.push_back(strLine);
    }
    void SendMessageToSource(DeviceControlPacket* pMsg, bool, bool) override
    {
        std::unique_ptr<DeviceControlPacket> pOwned(pMsg);
        m_events.push_back(std::string(pMsg->GetPacketID()) + " " + std::string(pMsg->GetCommand()));
    }
    bool GetHardwarePortOffline() override { return false; }

    // A controller message on port 5 (or another port).
    bool Reply(const Bytes& reply, int nPort = 5)
    {
        DevicePacket::DataMsgStr record{};
        record.DeviceAddress = static_cast<uint8_t>(nPort);
        record.DeviceCommand = 6;
        record.DataLength = static_cast<uint8_t>(reply.size());
        std::memcpy(record.DeviceData, reply.data(), reply.size());
        std::unique_ptr<DevicePacket> pPacket(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_DATA_PACKET_ID, "SecMod"));
        pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
        return ProcessDeviceData(pPacket.get());
    }

    void Timer(unsigned int nId)
    {
        std::unique_ptr<TimerEventPacket> pTimer(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("Clock"));
        pTimer->SetTimerId(nId);
        ProcessTimerData(pTimer.get());
    }

    void Control(const char* szCommand, const std::string& strOperation, const std::string& strData,
                 const std::string& strDevice = "CashMachine")
    {
        std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(
            ("<ConfigureCash><DeviceName>" + strDevice + "</DeviceName><Operation>" + strOperation +
             "</Operation><Data>" + strData + "</Data></ConfigureCash>")
                .c_str(),
            false));
        if (std::string(szCommand) == "InitializeCashHardware")
            InitializeCashHardware(pDoc.get());
        else
            ConfigureCashHardware(pDoc.get());
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> sent;
        sent.swap(m_sent);
        return sent;
    }

    std::vector<std::string> m_sent;
    std::vector<std::string> m_events;
    int m_nThrowAfter = -1;
};

const char kModelIdentified[] = "DEVICE_DATA_RECEIVED_PACKET_ID COIN_DISPENSER_MODEL_IDENTIFIED";
const char kWarningDone[] = "DEVICE_DATA_RECEIVED_PACKET_ID COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE";

class UserMasterPortDeviceTest : public PortDevicesTesting::PortDevicesTest
{
protected:
    void SetUp() override
    {
        PortDevicesTest::SetUp();
        ServeConfigs();
    }

    std::filesystem::path CashFile() { return m_root / "Config" / "Cash.xml"; }

    void WriteCashFile(const std::string& strNumber, const std::string& strMore = "")
    {
        std::ofstream(CashFile()) << "<PersistedCashData><CAD-CommSequenceNum>" << strNumber
                                  << "</CAD-CommSequenceNum>" << strMore << "</PersistedCashData>";
    }

    std::string ReadCashFile()
    {
        std::ifstream in(CashFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The text of the file's element (empty for none).
    std::string Element(const std::string& strName)
    {
        const std::string strText = ReadCashFile();
        const size_t nStart = strText.find("<" + strName + ">");
        const size_t nEnd = strText.find("</" + strName + ">");
        if (nStart == std::string::npos || nEnd == std::string::npos)
            return std::string();
        return strText.substr(nStart + strName.size() + 2, nEnd - nStart - strName.size() - 2);
    }
    std::string SavedNumber()
    {
        const std::string strNumber = Element("CAD-CommSequenceNum");
        return strNumber.empty() ? "?" : strNumber;
    }

    // A master that holds the cash port on Cash.xml, its sends so far dropped.
    std::unique_ptr<RecordingMaster> MasterOnFile()
    {
        std::unique_ptr<RecordingMaster> pMaster(new RecordingMaster());
        pMaster->Control("InitializeCashHardware", "SetPersistedCashPath", "Config/Cash.xml");
        EXPECT_EQ(std::vector<std::string>{"5:S4"}, pMaster->Take());
        return pMaster;
    }

    static size_t Lines(const std::string& strPart, int nLevel = 0) { return CaptureCount(strPart, nLevel); }

    // Cash.xml kept as the cash device manager's thread keeps its "PersistedCashData": loaded
    // from its own spelling of the path, saved after every change.
    static std::unique_ptr<DataStorageContainer> ManagersContainer()
    {
        std::unique_ptr<DataStorageContainer> pKept(
            ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        EXPECT_TRUE(pKept->Load("..\\Config\\Cash.xml")) << pKept->GetLastError();
        pKept->SetAutoPersist(true);
        return pKept;
    }
};

// Each controller message is checked against the saved number, the number kept, the
// message acknowledged with it, and acted upon only when it is new and the controller's
// or the coin dispenser's. What the run's first reply tells of the module's start is marked
// for the cash machine: started afresh (numbered 128 after another number), or untold (128 at
// the wrap after 255, or after a kept 128, as the module of before numbers it too).
TEST_F(UserMasterPortDeviceTest, TheSequenceCheckKeepsTheNumberAcknowledgesAndActsOnNewReplies)
{
    struct Row
    {
        const char* szSaved;
        Bytes reply;
        const char* szStored;
        CashSyncResultEnum::ContainedValues eCheck;
        std::vector<std::string> sent;
        const char* szLine;
        const char* szMark;
    };
    const Row rows[] = {
        {"FF", {0x80, 's', '4'}, "80", CashSyncResultEnum::CMC_SEQ_NUMBER_OK, {"5:S0<128>", "5:S1"}, "", "0,1"},
        {"80", {0x80, 's', '4'}, "80", CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE, {"5:S0<128>"},
         "DUPLICATE SEQNUM - 80", "0,1"},
        {"90", {0x80, 's', '4'}, "80", CashSyncResultEnum::CMC_SEQ_NUMBER_OK, {"5:S0<128>", "5:S1"},
         "The cash module started afresh (90 kept, 80 now)", "1"},
        {"90", {0x95, 's', '4'}, "95", CashSyncResultEnum::CMC_SEQ_NUMBER_OK, {"5:S0<149>", "5:S1"},
         "SEQNUM MISMATCH  CM- 90 CAD - 95", ""},
        {"", {0x85, 's', '4'}, "85", CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, {"5:S0<133>", "5:S1"}, "", ""},
        {"90", {0x85, 's', '1'}, "85", CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, {"5:S0<133>", "5:S3"},
         "Seq Num Reset - 85", ""},
        {"FF", {0x80, 's', '1'}, "80", CashSyncResultEnum::CMC_SEQ_NUMBER_INIT, {"5:S0<128>", "5:S3"},
         "Seq Num Reset - 80", ""},
        {"7F", {0x80, 's', '4'}, "80", CashSyncResultEnum::CMC_SEQ_NUMBER_OK, {"5:S0<128>", "5:S1"}, "", ""},
        // Another peripheral's message while the port is held here: acknowledged, not acted upon.
        {"81", {0x82, 'c', '1', 0x80}, "82", CashSyncResultEnum::CMC_SEQ_NUMBER_OK, {"5:S0<130>"},
         "not acted upon: peripheral c, command 1, sequence number 82", ""},
        // Not hexadecimal: ignored, nothing saved or sent.
        {"ZZ", {0x81, 's', '4'}, "ZZ", CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL, {},
         "Saved sequence number is not hexadecimal, message ignored: ZZ", ""},
        // Shorter than a controller message: ignored.
        {"81", {0x82, 's'}, "81", CashSyncResultEnum::VALUE_UNKNOWN, {}, "too short (2 bytes), ignored", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szSaved) + " " + std::to_string(row.reply[0]));
        CaptureRecord::Get().Clear();
        WriteCashFile(row.szSaved);
        std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
        pMaster->Reply(row.reply);
        EXPECT_EQ(row.szStored, SavedNumber());
        EXPECT_EQ(row.szMark, Element("CashModuleStartedAfresh"));
        EXPECT_EQ(static_cast<int>(row.eCheck), pMaster->SequenceCheck().Value());
        EXPECT_EQ(row.sent, pMaster->Take());
        if (*row.szLine != '\0')
        {
            EXPECT_EQ(1u, Lines(row.szLine)) << row.szLine;
        }
        if (row.reply[1] == 'c')
        {
            EXPECT_EQ(1u, Lines(row.szLine, 1)) << "the lost cash event shows at level 1";
        }
    }
}

// Only the run's first reply can leave the module's start untold: a later 128 after 255 is the
// ordinary wrap of the module the master talks to.
TEST_F(UserMasterPortDeviceTest, OnlyTheFirstReplyTheMasterTakesCanLeaveTheStartUntold)
{
    WriteCashFile("FE");
    std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
    pMaster->Reply({0xFF, 's', '4'});
    pMaster->Reply({0x80, 's', '3', '0'});
    EXPECT_EQ("80", SavedNumber());
    EXPECT_EQ("", Element("CashModuleStartedAfresh"));
}

// The number outlives the device object; a value another writer saved meanwhile is kept.
TEST_F(UserMasterPortDeviceTest, TheSavedNumberOutlivesTheDeviceAndAnotherWritersValueIsKept)
{
    WriteCashFile("80");
    {
        std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
        pMaster->Reply({0x81, 's', '4'});
    }
    EXPECT_EQ("81", SavedNumber());
    std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
    pMaster->Reply({0x81, 's', '4'});
    EXPECT_EQ(CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE, pMaster->SequenceCheck().Value());
    WriteCashFile("81", "<LastCoinDispenseError>7</LastCoinDispenseError>");
    pMaster->Reply({0x82, 's', '1'});
    EXPECT_EQ("82", SavedNumber());
    EXPECT_NE(std::string::npos, ReadCashFile().find("<LastCoinDispenseError>7</LastCoinDispenseError>"))
        << ReadCashFile();
    EXPECT_EQ((std::vector<std::string>{"5:S0<129>", "5:S0<130>", "5:S3"}), pMaster->Take());
}

// With the manager's container alive, the number goes into it: the manager reads it, and
// neither its later saves nor the master's lose the other's values.
TEST_F(UserMasterPortDeviceTest, WithTheManagersContainerAliveTheNumberGoesIntoItAndNeitherLosesTheOthersValue)
{
    WriteCashFile("80");
    std::unique_ptr<DataStorageContainer> pKept = ManagersContainer();
    std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
    pMaster->Reply({0x81, 's', '4'});
    EXPECT_EQ("81", std::string(pKept->GetStrDataContent("//PersistedCashData/CAD-CommSequenceNum")))
        << "the manager's own document holds the master's number";
    EXPECT_EQ("81", SavedNumber());
    // The manager's later save keeps the master's number.
    ASSERT_TRUE(pKept->SetStrDataContent("//PersistedCashData/LastCoinDispenseError", "7"));
    EXPECT_EQ("81", SavedNumber());
    // The master's next number keeps the manager's value, in the file and in the manager.
    pMaster->Reply({0x82, 's', '1'});
    EXPECT_EQ("82", SavedNumber());
    EXPECT_NE(std::string::npos, ReadCashFile().find("<LastCoinDispenseError>7</LastCoinDispenseError>"))
        << ReadCashFile();
    EXPECT_EQ("82", std::string(pKept->GetStrDataContent("//PersistedCashData/CAD-CommSequenceNum")));
    // A number the manager writes after the master's is what the file keeps.
    ASSERT_TRUE(pKept->SetStrDataContent("//PersistedCashData/CAD-CommSequenceNum", "90"));
    EXPECT_EQ("90", SavedNumber());
    // Once the manager's container is gone, the master writes the file itself again.
    pKept.reset();
    std::unique_ptr<RecordingMaster> pNext = MasterOnFile();
    pNext->Reply({0x91, 's', '4'});
    EXPECT_EQ("91", SavedNumber());
    EXPECT_NE(std::string::npos, ReadCashFile().find("<LastCoinDispenseError>7</LastCoinDispenseError>"));
}

// The manager's thread saving its grouped handling while the master's thread keeps numbers:
// the file ends with the master's last number and every one of the manager's values.
TEST_F(UserMasterPortDeviceTest, TheManagersGroupedSavesAndTheMastersNumbersInTurnLoseNothing)
{
    WriteCashFile("80");
    std::unique_ptr<DataStorageContainer> pKept = ManagersContainer();
    std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
    const int nRounds = 100;
    std::thread manager([&pKept] {
        for (int i = 1; i <= nRounds; ++i)
        {
            pKept->BeginGroup();
            pKept->SetStrDataContent("//PersistedCashData/CashTotals/Coins", std::to_string(i).c_str());
            pKept->SetStrDataContent("//PersistedCashData/CashTotals/Notes", std::to_string(2 * i).c_str());
            pKept->EndGroup();
        }
    });
    // 0x81 .. 0xE4, each in order.
    unsigned char cNumber = 0x80;
    for (int i = 1; i <= nRounds; ++i)
        pMaster->Reply({++cNumber, 's', '4'});
    manager.join();
    char szLast[3];
    std::snprintf(szLast, sizeof(szLast), "%02X", cNumber);
    EXPECT_EQ(szLast, SavedNumber());
    EXPECT_EQ(CashSyncResultEnum::CMC_SEQ_NUMBER_OK, pMaster->SequenceCheck().Value());
    const std::string strFile = ReadCashFile();
    EXPECT_NE(std::string::npos, strFile.find("<Coins>100</Coins>")) << strFile;
    EXPECT_NE(std::string::npos, strFile.find("<Notes>200</Notes>")) << strFile;
    EXPECT_EQ(szLast, std::string(pKept->GetStrDataContent("//PersistedCashData/CAD-CommSequenceNum")));
}

// Only a relative path without ".." is taken, from the lane's tree; any other is refused
// with a line and the device works on its in-memory document, saving nothing.
TEST_F(UserMasterPortDeviceTest, ThePersistedPathIsTakenOnlyInsideTheLanesTree)
{
    const char* const refused[] = {"/tmp/Cash.xml", "../Config/Cash.xml", "Config/../../Cash.xml",
                                   "Config\\..\\..\\Cash.xml", "C:\\Cash.xml", ".."};
    for (const char* szPath : refused)
    {
        SCOPED_TRACE(szPath);
        CaptureRecord::Get().Clear();
        RecordingMaster master;
        master.Control("InitializeCashHardware", "SetPersistedCashPath", szPath);
        EXPECT_EQ("", std::string(master.PersistedCashPath()));
        EXPECT_EQ(1u, Lines("SetPersistedCashPath refused, the path is not inside the lane's tree", 1));
        master.Reply({0x85, 's', '4'});
        EXPECT_EQ((std::vector<std::string>{"5:S4", "5:S0<133>", "5:S1"}), master.Take());
    }
    EXPECT_FALSE(std::filesystem::exists(m_root / "Cash.xml"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/Cash.xml") && Lines("Cash.xml") == 0);
    WriteCashFile("90");
    std::unique_ptr<RecordingMaster> pMaster = MasterOnFile();
    EXPECT_EQ("..\\Config/Cash.xml", std::string(pMaster->PersistedCashPath()));
    pMaster->Reply({0x91, 's', '4'});
    EXPECT_EQ("91", SavedNumber());
}

// The version decides whether the coin dispenser is asked; its model whether the cash port
// stays held.
TEST_F(UserMasterPortDeviceTest, TheInitialisationEndsByTheVersionOrTheModel)
{
    {
        RecordingMaster master;
        master.Control("InitializeCashHardware", "", "");
        master.Reply({0x81, 's', '2', '0', '4', '4', '3', '2', '0', '2', '6', '0', '1', '0', '1'});
        EXPECT_EQ(std::vector<std::string>{kModelIdentified}, master.m_events);
        EXPECT_FALSE(master.CashModulePortOpen());
    }
    RecordingMaster master;
    master.Control("InitializeCashHardware", "", "");
    master.Take();
    // Too short to carry the date: ignored.
    master.Reply({0x81, 's', '2', '0', '4', '4', '4'});
    EXPECT_EQ(std::vector<std::string>{"5:S0<129>"}, master.Take());
    master.Reply({0x82, 's', '2', '0', '4', '4', '4', '2', '0', '2', '6', '0', '1', '0', '1'});
    master.Reply({0x83, 'a', '1'});
    master.Reply({0x84, 'a', '3'});
    EXPECT_EQ((std::vector<std::string>{"5:S0<130>", "5:A1", "5:S0<131>", "5:A3", "5:S0<132>", "5:A5"}),
              master.Take());
    EXPECT_TRUE(master.m_events.empty());
    struct Row
    {
        uint8_t uModel;
        const char* szName;
        bool bHeld;
        std::vector<std::string> sent;
    };
    const Row rows[] = {{'2', "CX25/Hopper", false, {"5:S0<133>"}},
                        {'0', "T-Flex", false, {"5:S0<133>"}},
                        {'1', "CoinExpress/Hopper", true, {"5:S0<133>", "5:A4"}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szName);
        RecordingMaster model;
        model.Control("InitializeCashHardware", "", "");
        model.Take();
        model.Reply({0x85, 'a', '5', '0', row.uModel});
        EXPECT_EQ(row.sent, model.Take());
        EXPECT_EQ(row.bHeld, model.CashModulePortOpen());
        EXPECT_EQ(row.bHeld ? 0u : 1u, model.m_events.size());
        EXPECT_GE(Lines(std::string("Coin Dispenser Model Info: ") + row.szName), 1u);
    }
}

// The EEPROM block lands at its offset only when all of it fits the image; a warning
// staged during initialisation runs once after identification and gives both events.
TEST_F(UserMasterPortDeviceTest, AStagedWarningRunsItsEepromExchangeOnceWithinTheImage)
{
    RecordingMaster master;
    master.Control("InitializeCashHardware", "", "");
    master.Control("ConfigureCashHardware", "EnableDisableLowWarningMessage", "true", "CoinDispenser");
    EXPECT_EQ(1u, Lines("EnableDisableLowWarningMessage staged...init in progress."));
    master.Reply({0x81, 'a', '5', '0', '1'});
    master.Take();
    master.Reply({0x82, 'a', '4'});
    EXPECT_EQ((std::vector<std::string>{"5:S0<130>", "5:A7"}), master.Take());
    EXPECT_EQ(std::vector<std::string>{kModelIdentified}, master.m_events);

    Bytes block(UserMasterPortDevice::kEepromBlock);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(0xA0 + i);
    auto eeprom = [&](uint8_t uSeq, uint8_t uOffset, size_t nBytes) {
        Bytes reply = {uSeq, 'a', '7', uOffset};
        reply.insert(reply.end(), block.begin(), block.begin() + nBytes);
        master.Reply(reply);
    };
    // Past the image, or a block cut short: refused, the read still pending.
    eeprom(0x83, 207, block.size());
    eeprom(0x84, 0, 10);
    EXPECT_EQ(2u, Lines("Error processing eprom response:"));
    EXPECT_EQ((std::vector<std::string>{"5:S0<131>", "5:S0<132>"}), master.Take());
    EXPECT_TRUE(master.PendingEepromRequests());
    // The last block that fits fills bytes 206 to 253.
    eeprom(0x85, 206, block.size());
    EXPECT_EQ(0, master.DeviceEEPROM()[205]);
    EXPECT_EQ(0, std::memcmp(master.DeviceEEPROM() + 206, block.data(), block.size()));
    EXPECT_EQ(0, master.DeviceEEPROM()[254]);
    EXPECT_EQ((std::vector<std::string>{"5:S0<133>", "5:A8Y<4>"}), master.Take());

    master.Reply({0x86, 'a', '8'});
    EXPECT_EQ(std::vector<std::string>{"5:S0<134>"}, master.Take());
    EXPECT_EQ((std::vector<std::string>{kModelIdentified, kWarningDone}), master.m_events);
    EXPECT_FALSE(master.CashModulePortOpen());
    EXPECT_FALSE(master.PendingWarningCommand());
    EXPECT_FALSE(master.PendingEepromRequests());
    // A later identification does not repeat the exchange.
    master.Reply({0x87, 'a', '4'});
    EXPECT_EQ(std::vector<std::string>{}, master.Take());
    EXPECT_FALSE(master.PendingEepromRequests());
}

// Timer 503 ends a pending exchange, so the next warning command is taken; while it is
// pending a second one is refused.
TEST_F(UserMasterPortDeviceTest, TheEepromTimerClearsBothPendingFlags)
{
    RecordingMaster master;
    master.Control("InitializeCashHardware", "", "");
    master.Reply({0x81, 'a', '5', '0', '1'});
    master.Take();
    master.Control("ConfigureCashHardware", "EnableDisableLowWarningMessage", "false", "CoinDispenser");
    EXPECT_EQ(std::vector<std::string>{"5:A7"}, master.Take());
    master.Control("ConfigureCashHardware", "EnableDisableLowWarningMessage", "true", "CoinDispenser");
    EXPECT_EQ(1u, Lines("EnableDisableLowWarningMessage ignored...only one allowed at a time!!!"));
    EXPECT_TRUE(master.Take().empty());
    master.Timer(UserMasterPortDevice::kEepromTimer);
    EXPECT_FALSE(master.PendingEepromRequests());
    EXPECT_EQ(std::vector<std::string>{kWarningDone}, master.m_events);
    master.Control("ConfigureCashHardware", "EnableDisableLowWarningMessage", "true", "CoinDispenser");
    EXPECT_EQ(std::vector<std::string>{"5:A7"}, master.Take());
}

// The host's control commands: the initialisation only for the board's cash set, a reset
// refused while the initialisation runs.
TEST_F(UserMasterPortDeviceTest, TheHostsCashCommandsFollowTheCashSetAndTheWorkInHand)
{
    auto command = [](RecordingMaster& master, const char* szCommand) {
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "UserMasterPortDevice", "UserMasterPortDevice", szCommand));
        return master.ProcessControlData(pPacket.get());
    };
    m_options["CashOptionSet"] = "LCASH_SERIAL";
    ServeConfigs();
    {
        RecordingMaster master;
        master.InitializeDevice("PortDevices");
        EXPECT_FALSE(command(master, "InitializeCashHardware"));
        EXPECT_TRUE(master.Take().empty());
        EXPECT_EQ(std::vector<std::string>{kWarningDone}, master.m_events);
        EXPECT_FALSE(master.CashModulePortOpen());
    }
    m_options["CashOptionSet"] = "LCASH_SECMODULE";
    ServeConfigs();
    RecordingMaster master;
    master.InitializeDevice("PortDevices");
    EXPECT_FALSE(command(master, "InitializeCashHardware"));
    EXPECT_EQ(std::vector<std::string>{"5:S4"}, master.Take());
    EXPECT_TRUE(command(master, "ResetCashHardware"));
    EXPECT_EQ(1u, Lines("Reset ignored, pending request being processed!!!"));
    EXPECT_TRUE(master.Take().empty());
    master.Timer(UserMasterPortDevice::kInitTimer);
    EXPECT_EQ(std::vector<std::string>{kModelIdentified}, master.m_events);
    EXPECT_TRUE(command(master, "ResetCashHardware"));
    EXPECT_EQ(std::vector<std::string>{"5:S4"}, master.Take());
}

// The sub-device list by the lane's hardware family, each told to switch off, then the
// module's reset message.
TEST_F(UserMasterPortDeviceTest, TheResetSwitchesOffTheFamilysSubDevicesThenResetsTheModule)
{
    const std::string strConfig =
        "<IHConfig><IHDevices hardwarefamily=\"tollmar\"><SecurityLights>None</SecurityLights>"
        "<ProximitySensor>VantrelProximitySensorDevice</ProximitySensor></IHDevices>"
        "<IHDevices hardwarefamily=\"fennock\"><SecurityLights>FancyLights</SecurityLights>"
        "<CouponReader>VantrelCouponDevice</CouponReader><ProximitySensor></ProximitySensor></IHDevices></IHConfig>";
    const std::vector<std::string> defaults = {"6:L0", "6:L3", "6:L6", "6:L9", "6:M3", "6:P2", "6:P0", "6:C111"};
    struct Row
    {
        const char* szCase;
        std::string strConfig;
        std::map<std::string, std::string> options;
        std::vector<std::string> sent;
        const char* szLine;
    };
    const Row rows[] = {
        {"entry with None and no coupon child", strConfig, {}, {"6:M3", "6:C111"}, ""},
        {"no entry for the family", strConfig, {{"LaneHardwareFamily", "vantrel"}}, defaults,
         "Query failed in ItemHandlerDeviceConfig: query = .//IHDevices[@hardwarefamily='vantrel']"},
        {"no configuration", "", {}, defaults, "Error loading option ItemHandlerDeviceConfig"},
        {"unknown class", strConfig, {{"LaneHardwareFamily", "fennock"}}, {"6:P2", "6:P0", "6:C111"},
         "Cannot load IH light device: FancyLights"},
        {"coupon box not installed", strConfig,
         {{"LaneHardwareFamily", "fennock"}, {"CouponBoxNotInstalled", "true"}}, {"6:C111"},
         "Not Including Coupon Reader in Device list -- CouponBox is Not Installed!!!"},
        {"simulated", strConfig, {{"SimulateItemHandlerDevices", "true"}}, {"6:C111"},
         "Not Including Lights in Device list -- SimulateItemHandlerDevices is set to true."},
        {"family with a quote", strConfig, {{"LaneHardwareFamily", "x' or '1'='1"}}, defaults, "Query failed"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        m_options["LaneHardwareFamily"] = "tollmar";
        m_options["CouponBoxNotInstalled"] = "false";
        m_options["SimulateItemHandlerDevices"] = "false";
        for (const auto& option : row.options)
            m_options[option.first] = option.second;
        m_strDeviceConfig = row.strConfig;
        ServeConfigs();
        CaptureRecord::Get().Clear();
        RecordingMaster master;
        master.InitializeDevice("PortDevices");
        EXPECT_TRUE(master.ResetSecurityModule());
        EXPECT_EQ(row.sent, master.Take());
        if (*row.szLine != '\0')
        {
            EXPECT_EQ(1u, Lines(row.szLine)) << row.szLine;
        }
        EXPECT_EQ(0, ItemSecuritySurrogateDevice::s_nLiveSubDevices.load());
    }
}

// Configured absent before the first status request: online and a status answer, nothing
// to the board. A sub-device that fails mid-reset leaves none of the list alive.
TEST_F(UserMasterPortDeviceTest, AnAbsentModuleOnlyReportsAndAFailedResetFreesItsSubDevices)
{
    m_options["SecurityModuleAvailable"] = "false";
    ServeConfigs();
    {
        RecordingMaster master;
        master.InitializeDevice("PortDevices");
        EXPECT_TRUE(master.ResetSecurityModule());
        EXPECT_TRUE(master.Take().empty());
        ASSERT_EQ(1u, master.m_events.size());
        EXPECT_NE(std::string::npos, master.m_events[0].find("STATUS")) << master.m_events[0];
        EXPECT_EQ(1u, Lines("User Master Port device Initialized with Security Module Available = false"));
    }
    m_options["SecurityModuleAvailable"] = "true";
    ServeConfigs();
    RecordingMaster master;
    master.InitializeDevice("PortDevices");
    master.m_nThrowAfter = 4; // the proximity sensor's off command
    EXPECT_FALSE(master.ResetSecurityModule());
    EXPECT_EQ((std::vector<std::string>{"6:L0", "6:L3", "6:L6", "6:L9"}), master.Take());
    EXPECT_EQ(0, ItemSecuritySurrogateDevice::s_nLiveSubDevices.load());
}

} // namespace MasterPortTests

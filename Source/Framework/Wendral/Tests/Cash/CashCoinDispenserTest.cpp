// The board's coin dispenser on an unstarted cash thread: the dispense command it puts on
// the cash port, the layout its configuration reply gives, the version gate, how each
// status is judged, its timers, the persisted dispense error, and the dispense detail it
// asks for and books. The thread records commands, timers and its own posts and serves a
// real "PersistedCashData" container.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CashMachineFixture.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "ParmListType.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceStatusListType.h"
#include "GenericCoinDispenser.h"
#include "ParameterList.h"
#include "StatusDetailType.h"
#include "SimpleEventPacket.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"

namespace
{

using CashTesting::CashMachineTest;

// Coin cassettes 25, 10, 5, 1 and 50; the largest dispense and the factor vary.
std::string DispenserDevices(long lMaxDispense, long lFactor)
{
    return "<CashDevices><CassetteDefinition>"
           "<CassetteMap id='USCoins' Type='Coin' Currency='USD' Factor='" +
           std::to_string(lFactor) + "' DirectFactor='" + std::to_string(lFactor) + "' MaxDispense='" +
           std::to_string(lMaxDispense) +
           "'>"
           "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette>"
           "<Cassette id='D'><Enabled>true</Enabled><Value>10</Value></Cassette>"
           "<Cassette id='N'><Enabled>true</Enabled><Value>5</Value></Cassette>"
           "<Cassette id='P'><Enabled>true</Enabled><Value>1</Value></Cassette>"
           "<Cassette id='H'><Enabled>true</Enabled><Value>50</Value></Cassette>"
           "</CassetteMap></CassetteDefinition></CashDevices>";
}

// The cash thread, never started: commands, timers and own posts are kept.
class DispenserThread : public CashTesting::WorkerListThread
{
public:
    void SendMessageToChild(const char*, EventPacket* pPacket) override
    {
        std::unique_ptr<EventPacket> pOwned(pPacket);
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket);
        if (pDevice == nullptr)
            return;
        const DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
        // Only the dispenser's commands; the acknowledgements of the manager are left out.
        if (pMsg->DeviceData[0] != 'A')
            return;
        const std::string strCommand(reinterpret_cast<const char*>(pMsg->DeviceData), pMsg->DataLength);
        // The asks of the dispense on record are the watch's, kept apart.
        (strCommand.compare(0, 2, "A8") == 0 ? m_vRecordAsks : m_vCommands).push_back(strCommand);
    }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { m_vSelf.emplace_back(pPacket); }
    void TimerControl(TimerOption eOption, unsigned int nType, unsigned long ulLength, unsigned long,
                      long) override
    {
        // The watch on a dispense's answer has a timer of its own.
        if (nType == GenericCoinDispenser::kDispenseWatchTimer)
            return;
        m_vTimers.push_back((eOption == SET_TIMER ? "SET " : "KILL ") + std::to_string(nType) +
                            (eOption == SET_TIMER ? " " + std::to_string(ulLength) : std::string()));
    }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (m_pStore != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStore;
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }
    zelkString GetContainerStringValue(LPCTSTR szName, LPCTSTR xPath) override
    {
        DataStorageContainer* pStore = GetContainer(szName, false);
        return pStore != nullptr ? pStore->GetStrDataContent(xPath) : zelkString();
    }
    bool SetContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szData) override
    {
        DataStorageContainer* pStore = GetContainer(szName, false);
        return pStore != nullptr && pStore->SetStrDataContent(xPath, szData);
    }

    // Own posts: "command" or, for reports, "command detail".
    std::vector<std::string> SelfCommands()
    {
        std::vector<std::string> vCommands;
        for (const auto& pPacket : m_vSelf)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
            {
                std::string strCommand(pControl->GetCommand());
                if (strCommand == "InterimCoinDispenseComplete")
                    strCommand += " " + std::string(pControl->GetCustomPropertyValue("CoinDispenseDetail"));
                // A tube told empty or low, with its coin and what was short.
                else if (std::string(pControl->GetCustomPropertyValue("ErrorKey")) == "TUBE_EMPTY_OR_LOW")
                    strCommand += " " + std::string(pControl->GetCustomPropertyValue("TubeValue")) + " " +
                                  std::string(pControl->GetCustomPropertyValue("AmountShort"));
                vCommands.push_back(strCommand);
            }
        return vCommands;
    }
    void Clear()
    {
        m_vCommands.clear();
        m_vRecordAsks.clear();
        m_vSelf.clear();
        m_vTimers.clear();
    }

    std::vector<std::string> m_vCommands;
    std::vector<std::string> m_vRecordAsks;
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::string> m_vTimers;
    DataStorageContainer* m_pStore = nullptr;
};

class RecordingSystems : public SystemsManagementSupport
{
public:
    RecordingSystems() : SystemsManagementSupport(false) {}
    void SystemEventExt(SystemEventIdEnum, const char* szSpecific, const char* szAdditional, int) override
    {
        m_vEvents.push_back(std::string(szSpecific) + " " + szAdditional);
    }
    std::vector<std::string> m_vEvents;
};

// The real dispenser on the cash port, currency USD, its accounting entries, device
// events and systems-management events kept.
class DispenserProbe : public GenericCoinDispenser
{
public:
    DispenserProbe(DeviceThreadBase* pThread) : GenericCoinDispenser(pThread, "Tests", "CoinOut")
    {
        SetLogicalName("CoinOut");
    }
    void InitializeSupportObjects(const char*) override
    {
        GenericCoinDispenser::InitializeSupportObjects("GetNewSecModCashIOImpl");
    }
    void AddCashAccountingLog(CashAccountinglogEntryEnum eType, const char*, const char* szParm2, const char*,
                              const char*, const char*) override
    {
        m_vAccounting.push_back(std::string(eType.StringOf()) + " " + (szParm2 != nullptr ? szParm2 : "-"));
    }
    void LogDeviceEvent(zelkString, DeviceCondition cond, const char* szFormat, ...) override
    {
        va_list args;
        va_start(args, szFormat);
        zelkString sText;
        sText.FormatWithArgumentList(szFormat, args);
        va_end(args);
        m_vEvents.push_back(std::to_string(static_cast<int>(cond)) + " " + std::string(sText));
    }
    using GenericCoinDispenser::LogDeviceEvent;
    SystemsManagementSupport* GetSystemsManagementSupport() override { return &m_systems; }
    std::vector<std::string> Errors()
    {
        std::vector<std::string> vKeys;
        DeviceStatusListType* pList = GetDeviceErrorList();
        for (int nIndex = 0; nIndex < pList->GetStatusDetailLength(); ++nIndex)
            vKeys.push_back(std::string(pList->GetStatusDetail(nIndex)->GetStatus()));
        return vKeys;
    }

    std::vector<std::string> m_vAccounting;
    std::vector<std::string> m_vEvents;
    RecordingSystems m_systems;

protected:
    zelkString CashOption(const char* szName) override
    {
        return std::string(szName) == "CashDeviceCurrency" ? zelkString("USD")
                                                           : GenericCoinDispenser::CashOption(szName);
    }
};

class CashCoinDispenserTest : public CashMachineTest
{
protected:
    void TearDown() override
    {
        m_pCoin.reset();
        if (m_pDispThread != nullptr)
            m_pDispThread->m_pStore = nullptr;
        m_pStore.reset();
        CashMachineTest::TearDown();
    }

    // The machine with this dispenser and a test note dispenser, gathered and initialised,
    // the port online; nothing recorded yet.
    void Dispenser(long lMaxDispense = 99, long lFactor = 1)
    {
        m_pCoin.reset();
        m_vDevices.clear();
        m_pManager.reset();
        WriteFile(m_root / "Config" / "CashDevices.xml", DispenserDevices(lMaxDispense, lFactor));
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pDispThread = new DispenserThread();
        m_pThread.reset(m_pDispThread);
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load((m_root / "Config" / "PersistedCashData.xml").c_str()));
        m_pDispThread->m_pStore = m_pStore.get();
        MakeManager();
        m_pCoin.reset(new DispenserProbe(m_pThread.get()));
        m_pThread->m_vWorkers = {m_pCoin.get()};
        AddDevice("GetNewTestNoteDispenser", "NoteOut");
        Gather();
        m_pCoin->Initialize();
        m_pCoin->SetHardwarePortOffline(false);
        m_pCoin->SetDetailRetryLength(20);
        m_pDispThread->Clear();
    }

    // The cash module's version reply to the manager ("0400" gives 400).
    void ModuleVersion(const char* szFour)
    {
        std::vector<unsigned char> vReply{0x81, 's', '2'};
        vReply.insert(vReply.end(), szFour, szFour + 4);
        const std::string strDate = "01012011";
        vReply.insert(vReply.end(), strDate.begin(), strDate.end());
        m_pManager->ProcessDeviceData(vReply.data(), static_cast<long>(vReply.size()));
    }

    // A reply [seq]['a'][code][data] through the dispenser's parser, numbered as the module
    // numbers its replies, in the order it makes them.
    std::string Reply(char cCode, const std::string& strData)
    {
        const unsigned char cNumber = m_cNextNumber;
        m_cNextNumber = m_cNextNumber == 0xFF ? 0x80 : static_cast<unsigned char>(m_cNextNumber + 1);
        return NumberedReply(cNumber, cCode, strData);
    }
    std::string NumberedReply(unsigned char cNumber, char cCode, const std::string& strData)
    {
        m_pCoin->ClearStatusMessages();
        std::vector<unsigned char> vReply{cNumber, 'a', static_cast<unsigned char>(cCode)};
        vReply.insert(vReply.end(), strData.begin(), strData.end());
        return m_pCoin->ProcessDeviceData(vReply.data(), static_cast<long>(vReply.size())).c_str();
    }

    // A status reply and "UpdateStatus" in that state, as the state table runs them.
    long Status(unsigned char cStatus, const char* szState)
    {
        EXPECT_EQ("EVT_DEVICE_STATUS", Reply('1', std::string(1, static_cast<char>(cStatus))));
        std::unique_ptr<EventPacket> pEvent(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket());
        ParameterList list;
        list.Add(pEvent.get(), "EventPacket");
        list.Add(zelkString(szState), "DeviceState");
        return m_pCoin->UpdateStatus(&list, false);
    }

    long Detail()
    {
        ParameterList list;
        return m_pCoin->UpdateDispenseDetail(&list, false);
    }

    // A detail-capable cassette dispenser with the positions 25, 10, 5, 1.
    void CassetteWithDetail()
    {
        ModuleVersion("0352");
        Status(0x80, "DEVICE_INITIALIZE");
        ASSERT_TRUE(m_pCoin->IsDetailCapable());
        EXPECT_EQ("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", Reply('4', "B=25-10-5-1"));
        m_pDispThread->Clear();
    }

    std::string State() { return m_pCoin->GetDispenserState().StringOf().c_str(); }
    size_t DetailRequests()
    {
        return static_cast<size_t>(
            std::count(m_pDispThread->m_vCommands.begin(), m_pDispThread->m_vCommands.end(), std::string("A9")));
    }

    unsigned char m_cNextNumber = 0x81;
    DispenserThread* m_pDispThread = nullptr;
    std::unique_ptr<DispenserProbe> m_pCoin;
    std::unique_ptr<DataStorageContainer> m_pStore;
};

TEST_F(CashCoinDispenserTest, TheDispenseCommandCarriesTheCoinValueInDigitsThatFitOrNothingIsSent)
{
    struct Row
    {
        long lMax;
        int nValue;
        long lResult;
        const char* szCommand; // null: nothing sent
        const char* szState;
    };
    const Row kRows[] = {
        {99, 7, 7, "A207", "CMC_DISPENSE_CMD_SENT"},
        {99, 99, 99, "A299", "CMC_DISPENSE_CMD_SENT"},
        {150, 120, 120, "A2120", "CMC_DISPENSE_CMD_SENT"},
        {150, 5, 5, "A2005", "CMC_DISPENSE_CMD_SENT"},
        // Refused: more than two digits carry, more than the map allows, more than three digits.
        {99, 100, -1, nullptr, "CMC_DISPENSER_ERROR"},
        {150, 151, -1, nullptr, "CMC_DISPENSER_ERROR"},
        {5000, 1000, -1, nullptr, "CMC_DISPENSER_ERROR"},
        // Nothing to pay.
        {99, 0, -1, nullptr, "CMC_DISPENSE_COMPLETE"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::to_string(row.lMax) + "/" + std::to_string(row.nValue));
        Dispenser(row.lMax);
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.lResult, m_pCoin->Dispense(row.nValue));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.szCommand != nullptr ? std::vector<std::string>{row.szCommand} : std::vector<std::string>{},
                  m_pDispThread->m_vCommands);
        EXPECT_EQ(row.szState, State());
        if (row.lResult == -1 && row.nValue != 0)
        {
            EXPECT_NE(std::string::npos, strOut.find("Coin portion of DISPENSE refused")) << strOut;
            EXPECT_TRUE(m_pCoin->m_vAccounting.empty());
        }
        if (row.szCommand != nullptr)
        {
            EXPECT_EQ(std::vector<std::string>{"CASH_SEQ_TOKEN_DISPENSE_COMMAND " +
                                               std::string(std::to_string(row.nValue / 100) + "." +
                                                           (row.nValue % 100 < 10 ? "0" : "") +
                                                           std::to_string(row.nValue % 100))},
                      m_pCoin->m_vAccounting);
        }
    }

    // The coin part already paid: skipped once.
    Dispenser(99);
    m_pCoin->Dispense(7);
    Status(0x20, "DEVICE_NORMAL");
    m_pDispThread->Clear();
    EXPECT_EQ(-1, m_pCoin->Dispense(7));
    EXPECT_TRUE(m_pDispThread->m_vCommands.empty());
    EXPECT_EQ(7, m_pCoin->Dispense(7));
    EXPECT_EQ(std::vector<std::string>{"A207"}, m_pDispThread->m_vCommands);
}

TEST_F(CashCoinDispenserTest, TheConfigurationReplyLaysOutOnePositionPerDenominationOrPerHopper)
{
    struct Row
    {
        const char* szModel; // model reply data
        long lFactor;
        const char* szConfig;
        std::vector<int> vPositions;
        int nExpected;
    };
    const Row kRows[] = {
        {"00", 1, "B=25-10-5-1", {25, 10, 5, 1, 0, 0, 0, 0}, 4},
        {"00", 1, "B=10-25-5", {25, 10, 5, 0, 0, 0, 0, 0}, 4},
        {"01", 1, "B=5-5-10", {5, 5, 10, 0, 0, 0, 0, 0}, 4},
        {"00", 5, "B=5-1-0", {25, 5, 0, 0, 0, 0, 0, 0}, 4},
        // Smaller first: every larger one moves down, and the detail must cover all five.
        {"00", 1, "B=1-5-10-25-50", {50, 25, 10, 5, 1, 0, 0, 0}, 5},
        // At most eight pieces; text after a number is ignored.
        {"01", 1, "B=1-2-3-4-5-6-7-8-9", {1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"01", 1, "B=5x-y-10", {5, 0, 10, 0, 0, 0, 0, 0}, 4},
        {"00", 1, "B", {0, 0, 0, 0, 0, 0, 0, 0}, 4},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szConfig);
        Dispenser(99, row.lFactor);
        ModuleVersion("0444");
        Status(0x80, "DEVICE_INITIALIZE");
        ASSERT_TRUE(m_pCoin->IsDetailCapable());
        EXPECT_EQ("", Reply('3', "Ver 4.1"));
        EXPECT_EQ("", Reply('5', row.szModel));
        EXPECT_EQ((std::vector<std::string>{"A3", "A5", "A4"}), m_pDispThread->m_vCommands);
        EXPECT_EQ("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", Reply('4', row.szConfig));
        EXPECT_EQ(row.vPositions, m_pCoin->GetPositionDenominations());
        EXPECT_EQ(row.nExpected, m_pCoin->GetExpectedDetailLength());
        EXPECT_TRUE(m_pCoin->IsModelIdentified());
        EXPECT_TRUE(m_pCoin->GetDeviceInitialized());
        const std::string strVersions(m_pCoin->GetFormattedVersionString().c_str());
        EXPECT_NE(std::string::npos,
                  strVersions.find(row.szModel[1] == '0' ? "Model:T-Flex" : "Model:CoinXpress/Hopper"))
            << strVersions;
        EXPECT_EQ(row.szModel[1] == '0' ? "CASSETTE" : "HOPPER", std::string(m_pCoin->GetContainerTypeLabel()));
        // A cassette whose value no position holds is disabled.
        CassetteMapType* pMap = m_pCoin->GetCassetteConfig("Coin");
        ASSERT_NE(nullptr, pMap);
        for (int nIndex = 0; nIndex < pMap->GetCassetteLength(); ++nIndex)
        {
            const int nValue = static_cast<int>(pMap->GetCassette(nIndex)->GetValue());
            EXPECT_EQ(std::find(row.vPositions.begin(), row.vPositions.end(), nValue) != row.vPositions.end(),
                      pMap->GetCassette(nIndex)->GetEnabled())
                << nValue;
        }
    }
}

TEST_F(CashCoinDispenserTest, TheVersionGateEnablesDetailFromItsBaseLevelAndWarnsOnceBelowIt)
{
    // A later module below its base level: the version is asked for, detail stays off,
    // one warning however often the gate runs.
    Dispenser();
    ModuleVersion("0400");
    Status(0x80, "DEVICE_INITIALIZE");
    Status(0x80, "DEVICE_INITIALIZE");
    EXPECT_FALSE(m_pCoin->IsDetailCapable());
    EXPECT_EQ((std::vector<std::string>{"A3", "A3"}), m_pDispThread->m_vCommands);
    EXPECT_EQ(std::vector<std::string>{"<LaneEventData>CoinDispenser</LaneEventData> ConditionValue=WARNING~TextData="
                                       "Cash system version does not support Coin Dispense Detail: 400.  Coin "
                                       "Dispense detail disabled."},
              m_pCoin->m_systems.m_vEvents);
    EXPECT_EQ(unsigned(CAD_COIN_DISPENSER_RESPONDED | CAD_COIN_DISPENSER_OK),
              m_pManager->GetDevicesResponse() & 0x0E00);
    EXPECT_EQ("CMC_DISPENSER_RESP_RECV", State());
    // Without detail a model reply identifies the model alone.
    EXPECT_EQ("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", Reply('5', "01"));
    EXPECT_EQ(2, m_pCoin->GetCoinDispenserModel());

    // An early module at its base level: detail on, cassette assumed, configuration asked.
    Dispenser();
    ModuleVersion("0352");
    Status(0x80, "DEVICE_INITIALIZE");
    EXPECT_TRUE(m_pCoin->IsDetailCapable());
    EXPECT_EQ(1, m_pCoin->GetCoinDispenserModel());
    EXPECT_EQ(std::vector<std::string>{"A4"}, m_pDispThread->m_vCommands);
    EXPECT_TRUE(m_pCoin->m_systems.m_vEvents.empty());
    EXPECT_NE(std::string::npos, std::string(m_pCoin->GetFormattedVersionString().c_str()).find("Model:T-Flex"));

    // Before the module's version nothing is asked; a model reply is ignored.
    Dispenser();
    Status(0x80, "DEVICE_INITIALIZE");
    EXPECT_EQ("", Reply('5', "00"));
    EXPECT_TRUE(m_pDispThread->m_vCommands.empty());
    EXPECT_FALSE(m_pCoin->IsModelIdentified());
}

TEST_F(CashCoinDispenserTest, EachStatusIsJudgedByTheStateItArrivesIn)
{
    struct Row
    {
        unsigned char cStatus;
        const char* szDeviceState;
        const char* szAfter;
        std::vector<std::string> vErrors;
        std::vector<std::string> vPosted;
        const char* szLastError;
    };
    const Row kRows[] = {
        {0x20, "DEVICE_NORMAL", "CMC_DISPENSE_COMPLETE", {}, {"LATE_DISPENSE_RECEIVED"}, ""},
        {0x30, "DEVICE_NORMAL", "CMC_DISPENSER_ERROR", {"LOW_COIN_WARNING"},
         {"CashDeviceContainsErrors", "LATE_DISPENSE_RECEIVED"}, ""},
        {0x20, "DEVICE_INITIALIZE", "CMC_DISPENSER_ERROR", {}, {}, ""},
        {0x02, "DEVICE_NORMAL", "CMC_DISPENSER_ERROR", {"FUNCTION_ERROR"}, {"CashDeviceContainsErrors"}, "0x02"},
        {0x05, "DEVICE_NORMAL", "CMC_DISPENSER_ERROR", {"COMMUNICATION_ERROR", "OFFLINE"},
         {"CashDeviceContainsErrors"}, "0x05"},
        {0x80, "DEVICE_NORMAL", "CMC_DISPENSE_CMD_SENT", {}, {}, ""},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::to_string(row.cStatus) + " " + row.szDeviceState);
        Dispenser();
        EXPECT_EQ(7, m_pCoin->Dispense(7));
        m_pDispThread->Clear();
        EXPECT_EQ(0, Status(row.cStatus, row.szDeviceState));
        EXPECT_EQ(row.szAfter, State());
        EXPECT_EQ(row.vErrors, m_pCoin->Errors());
        EXPECT_EQ(row.vPosted, m_pDispThread->SelfCommands());
        EXPECT_EQ(row.szLastError, std::string(m_pCoin->GetLastDispenseError().c_str()));
        const bool bValid = (row.cStatus & 0x20) != 0 && std::string(row.szDeviceState) == "DEVICE_NORMAL";
        if (bValid)
        {
            EXPECT_EQ(std::vector<std::string>{"CASH_SEQ_TOKEN_DISPENSE_COMMAND 0.07"},
                      std::vector<std::string>{m_pCoin->m_vAccounting.front()});
            EXPECT_EQ("CASH_SEQ_TOKEN_DISPENSE_VERIFIED 0.07", m_pCoin->m_vAccounting.back());
            EXPECT_NE(m_pDispThread->m_vTimers.end(),
                      std::find(m_pDispThread->m_vTimers.begin(), m_pDispThread->m_vTimers.end(), "KILL 1010"));
            // Without detail the coins asked for are what was paid.
            EXPECT_EQ(7, m_pCoin->DispensedAmount());
        }
        if (std::string(row.szAfter) == "CMC_DISPENSER_ERROR" && !bValid)
        {
            EXPECT_EQ(0, m_pCoin->DispensedAmount());
        }
    }

    // The persisted error comes back with every status request until it is reset.
    Dispenser();
    m_pCoin->Dispense(7);
    Status(0x02, "DEVICE_NORMAL");
    m_pCoin->GetDeviceErrorList()->ClearStatusDetail();
    m_pCoin->RequestStatus();
    m_pCoin->RequestStatus();
    EXPECT_EQ(std::vector<std::string>{"DISPENSE_FAILED"}, m_pCoin->Errors());
    EXPECT_EQ("0x02", std::string(m_pCoin->GetDeviceErrorList()->GetStatusDetail(0)->GetParmList()->GetParm(0).c_str()));
    m_pDispThread->Clear();
    m_pCoin->ResetCachedDispenseError();
    EXPECT_TRUE(m_pCoin->Errors().empty());
    EXPECT_EQ("", std::string(m_pCoin->GetLastDispenseError().c_str()));
    EXPECT_EQ(std::vector<std::string>{"A1"}, m_pDispThread->m_vCommands);
    // A clean status takes the dispenser out of its error state.
    Status(0x80, "DEVICE_NORMAL");
    EXPECT_EQ("CMC_DISPENSER_IDLE", State());

    // A reply the manager found to be a duplicate is not judged.
    Dispenser();
    m_pCoin->Dispense(7);
    ASSERT_TRUE(m_pManager->ProcessSeqNum(0x85, false));
    ASSERT_TRUE(m_pManager->ProcessSeqNum(0x85, false));
    EXPECT_EQ(-1, Status(0x20, "DEVICE_NORMAL"));
    EXPECT_EQ("CMC_DISPENSE_CMD_SENT", State());
    EXPECT_EQ("2 Dispense Coins - CMC_SEQ_NUMBER_DUPLICATE", m_pCoin->m_vEvents.back());
}

// The machine's time-out is ignored after a complete dispense; on an open one it leaves the
// dispense to the watch on its answer, which past its bound puts the coins in doubt: a
// dispense whose outcome is not known is never booked as nothing paid.
TEST_F(CashCoinDispenserTest, TheDispenseTimeOutIsIgnoredAfterACompleteDispenseAndAnOpenOneGoesInDoubt)
{
    Dispenser();
    m_pCoin->Dispense(7);
    Status(0x20, "DEVICE_NORMAL");
    testing::internal::CaptureStdout();
    m_pCoin->ProcessTimerEvent(CashMachineTimers::CMC_COIN_DISPENSER_TIMEOUT);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("Coins were already done correctly")) << strOut;
    EXPECT_EQ("CMC_DISPENSE_COMPLETE", State());
    EXPECT_EQ(7, m_pCoin->DispensedAmount());

    EXPECT_TRUE(m_pCoin->PrepareForDispense());
    m_pCoin->SetDispenseReplyBounds({1, 0, 1});
    EXPECT_EQ(9, m_pCoin->Dispense(9));
    m_pCoin->ProcessTimerEvent(CashMachineTimers::CMC_COIN_DISPENSER_TIMEOUT);
    EXPECT_EQ("CMC_DISPENSE_CMD_SENT", State());
    EXPECT_EQ(0, m_pCoin->DispenseInDoubt());
    m_pCoin->ProcessTimerEvent(CashMachineTimers(GenericCoinDispenser::kDispenseWatchTimer));
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_EQ(9, m_pCoin->DispenseInDoubt());
    EXPECT_EQ(0, m_pCoin->DispensedAmount());
    EXPECT_FALSE(m_pCoin->IsDispenseDetailPending());
    // The next dispense is not the one in doubt, and sends no coins while it is.
    EXPECT_FALSE(m_pCoin->PrepareForDispense());
    EXPECT_EQ(0, m_pCoin->DispenseInDoubt());
    m_pDispThread->Clear();
    EXPECT_EQ(-1, m_pCoin->Dispense(5));
    EXPECT_TRUE(m_pDispThread->m_vCommands.empty());
}

TEST_F(CashCoinDispenserTest, WithoutDetailTheCoinsPaidAreCountedInTheMachinesAmountUnits)
{
    // Factor 5: 125 is 25 coin units on the wire, and 125 paid.
    Dispenser(99, 5);
    EXPECT_EQ(125, m_pCoin->Dispense(125));
    EXPECT_EQ(std::vector<std::string>{"A225"}, m_pDispThread->m_vCommands);
    Status(0x20, "DEVICE_NORMAL");
    EXPECT_EQ(125, m_pCoin->DispensedAmount());
}

// A dispense whose detail shows it paid less than asked names the tube it ran out of (the
// smallest coin that fits what was short) when its status has the low bit; a stop alone
// names none.
TEST_F(CashCoinDispenserTest, AShortDispenseWithTheLowBitNamesTheTubeItRanOutOf)
{
    struct Row
    {
        unsigned char cStatus;
        const char* szDetail;
        std::vector<std::string> vNamed;
    };
    const Row kRows[] = {
        // 58: two quarters and a nickel, then out of pennies.
        {0x94, "2010", {"CashDeviceContainsErrors 1 3"}},
        // 58: two quarters, then no nickel nor penny: the penny tube is named.
        {0x94, "2000", {"CashDeviceContainsErrors 1 8"}},
        // Paid whole although a tube is low: nothing ran out.
        {0xB0, "2013", {}},
        // Stopped short without the low bit: no tube is out.
        {0x84, "2010", {}},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szDetail);
        Dispenser();
        ModuleVersion("0444");
        Status(0x80, "DEVICE_INITIALIZE");
        Reply('5', "00");
        Reply('4', "B=25-10-5-1");
        m_pCoin->PrepareForDispense();
        m_pCoin->Dispense(58);
        m_pDispThread->Clear();
        Status(row.cStatus, "DEVICE_NORMAL");
        Reply('9', row.szDetail);
        Detail();
        std::vector<std::string> vNamed;
        for (const std::string& strPosted : m_pDispThread->SelfCommands())
            if (strPosted.rfind("CashDeviceContainsErrors ", 0) == 0)
                vNamed.push_back(strPosted);
        EXPECT_EQ(row.vNamed, vNamed);
    }
}

TEST_F(CashCoinDispenserTest, TheDetailBooksEachPositionsCoinsOnceAndEndsTheRequests)
{
    struct Row
    {
        const char* szModel;
        const char* szConfig;
        const char* szDetail;
        const char* szBooked;
        long lPaid;
    };
    const Row kRows[] = {
        {"00", "B=25-10-5-1", "2013", "25:2:0;5:1:0;1:3:0;", 58},
        {"01", "B=5-5-10", "1200", "5:3:0;", 15},
        // A complete detail of zeros books nothing and still settles the dispense.
        {"00", "B=25-10-5-1", "0000", "", 0},
        // Cut to ten characters; only the checked positions count.
        {"00", "B=25-10-5-1", "100099999999", "25:1:0;", 25},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szDetail);
        Dispenser();
        ModuleVersion("0444");
        Status(0x80, "DEVICE_INITIALIZE");
        Reply('5', row.szModel);
        Reply('4', row.szConfig);
        m_pCoin->Dispense(58);
        m_pDispThread->Clear();
        Status(0x20, "DEVICE_NORMAL");
        EXPECT_EQ(1u, DetailRequests());
        // A request whose answer never comes is asked again.
        EXPECT_NE(m_pDispThread->m_vTimers.end(),
                  std::find(m_pDispThread->m_vTimers.begin(), m_pDispThread->m_vTimers.end(), "SET 1017 20"));
        EXPECT_TRUE(m_pCoin->IsDispenseDetailPending());
        EXPECT_EQ(0, m_pCoin->DispensedAmount());
        EXPECT_EQ("EVT_DISPENSE_DETAIL_RECEIVED", Reply('9', row.szDetail));
        EXPECT_EQ(1, Detail());
        EXPECT_EQ(row.lPaid, m_pCoin->DispensedAmount());
        EXPECT_FALSE(m_pCoin->IsDispenseDetailPending());
        const std::vector<std::string> vPosted = m_pDispThread->SelfCommands();
        EXPECT_EQ(1, std::count(vPosted.begin(), vPosted.end(),
                                std::string("InterimCoinDispenseComplete ") + row.szBooked));
        // Settled: no retry armed, no later request, a late detail books nothing.
        m_pDispThread->m_vTimers.clear();
        m_pDispThread->m_vCommands.clear();
        m_pCoin->ProcessTimerEvent(CashMachineTimers::CMC_COIN_DISPENSER_DETAIL_TIMER);
        EXPECT_EQ("EVT_DISPENSE_DETAIL_RECEIVED", Reply('9', row.szDetail));
        EXPECT_EQ(0, Detail());
        EXPECT_TRUE(m_pDispThread->m_vCommands.empty());
        EXPECT_TRUE(m_pDispThread->m_vTimers.empty());
        EXPECT_EQ(row.lPaid, m_pCoin->DispensedAmount());
    }
}

TEST_F(CashCoinDispenserTest, ABusyOrShortDetailIsAskedAgainAtMostFortyTimes)
{
    Dispenser();
    CassetteWithDetail();
    m_pCoin->Dispense(58);
    Status(0x20, "DEVICE_NORMAL");
    m_pDispThread->m_vTimers.clear();
    // Busy: the retry is armed, no trigger.
    EXPECT_EQ("", Reply('9', "?"));
    EXPECT_EQ(std::vector<std::string>{"SET 1017 20"}, m_pDispThread->m_vTimers);
    // Three digits of four, a non-digit: not processed, armed again.
    for (const char* szDetail : {"201", "20x1", ""})
    {
        SCOPED_TRACE(szDetail);
        m_pDispThread->m_vTimers.clear();
        Reply('9', szDetail);
        EXPECT_EQ(0, Detail());
        EXPECT_EQ(std::vector<std::string>{"SET 1017 20"}, m_pDispThread->m_vTimers);
        EXPECT_EQ(0, m_pCoin->DispensedAmount());
        EXPECT_TRUE(m_pCoin->IsDispenseDetailPending());
    }
    // Forty requests in all, then the time-out event and the value asked for.
    for (int n = 0; n < 45; ++n)
        m_pCoin->ProcessTimerEvent(CashMachineTimers::CMC_COIN_DISPENSER_DETAIL_TIMER);
    EXPECT_EQ(40u, DetailRequests());
    EXPECT_EQ("2 Coins Dispense Detail Request Timed out: amount dispensed = 58", m_pCoin->m_vEvents.back());
    EXPECT_FALSE(m_pCoin->IsDispenseDetailPending());
    EXPECT_EQ(58, m_pCoin->DispensedAmount());

    // A failed dispense still asks for what was paid, and books it.
    Dispenser();
    CassetteWithDetail();
    m_pCoin->Dispense(70);
    Status(0x02, "DEVICE_NORMAL");
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_EQ(1u, DetailRequests());
    Reply('9', "2000");
    EXPECT_EQ(1, Detail());
    EXPECT_EQ(50, m_pCoin->DispensedAmount());
}

// A dispense cut short is retried for the rest; both attempts' coins count for the one
// dispense, and a new dispense starts from nothing.
TEST_F(CashCoinDispenserTest, ARetryOfTheSameDispenseAddsToWhatTheEarlierAttemptPaid)
{
    Dispenser();
    CassetteWithDetail();
    ASSERT_TRUE(m_pCoin->PrepareForDispense());
    EXPECT_EQ(7, m_pCoin->Dispense(7));
    Status(0x04, "DEVICE_NORMAL");
    Reply('9', "0003");
    EXPECT_EQ(1, Detail());
    EXPECT_EQ(3, m_pCoin->DispensedAmount());
    m_pDispThread->Clear();
    EXPECT_EQ(4, m_pCoin->Dispense(4));
    EXPECT_EQ((std::vector<std::string>{"A204"}), m_pDispThread->m_vCommands);
    Status(0x20, "DEVICE_NORMAL");
    Reply('9', "0004");
    EXPECT_EQ(1, Detail());
    EXPECT_EQ(7, m_pCoin->DispensedAmount());
    EXPECT_EQ("1:7:0;", std::string(m_pCoin->GetDispensedDetail().c_str()));

    Status(0x80, "DEVICE_NORMAL");
    ASSERT_TRUE(m_pCoin->PrepareForDispense());
    EXPECT_EQ(0, m_pCoin->DispensedAmount());
    EXPECT_EQ("", std::string(m_pCoin->GetDispensedDetail().c_str()));
    // The coins of the last dispense were paid; the new one's are still sent.
    m_pDispThread->Clear();
    EXPECT_EQ(7, m_pCoin->Dispense(7));
    EXPECT_EQ((std::vector<std::string>{"A207"}), m_pDispThread->m_vCommands);
}

// The status that answered a dispense cut short, sent again by the module while the retry of
// its rest is awaited, is not the retry's answer: taken so, the retry's coins would be told
// unpaid and paid once more.
TEST_F(CashCoinDispenserTest, AStatusMadeBeforeTheRetryWentIsNotItsAnswer)
{
    Dispenser();
    auto record = [this](const char* szCount) {
        const char cTag = m_pDispThread->m_vRecordAsks.back()[2];
        return Reply('8', std::string(1, cTag) + szCount + "\x80" + "0000");
    };
    // The count of dispenses is learnt as the dispenser first answers.
    ModuleVersion("0352");
    Status(0x80, "DEVICE_INITIALIZE");
    ASSERT_FALSE(m_pDispThread->m_vRecordAsks.empty());
    record("004");
    EXPECT_EQ("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", Reply('4', "B=25-10-5-1"));
    ASSERT_TRUE(m_pCoin->PrepareForDispense());
    EXPECT_EQ(7, m_pCoin->Dispense(7));
    record("004");
    const unsigned char cStopped = m_cNextNumber;
    Status(0x04, "DEVICE_NORMAL");
    Reply('9', "0003");
    EXPECT_EQ(1, Detail());
    EXPECT_EQ(3, m_pCoin->DispensedAmount());

    EXPECT_EQ(4, m_pCoin->Dispense(4));
    record("005");
    m_pDispThread->m_vRecordAsks.clear();
    EXPECT_EQ("", NumberedReply(cStopped, '1', "\x04"));
    EXPECT_TRUE(m_pCoin->DispenseAnswerAwaited());
    EXPECT_EQ(1u, m_pDispThread->m_vRecordAsks.size()) << "the record is not asked";
    Status(0x20, "DEVICE_NORMAL");
    Reply('9', "0004");
    EXPECT_EQ(1, Detail());
    EXPECT_EQ(7, m_pCoin->DispensedAmount());
}

// A dispense asked before the cash port is told connected (an application that asks as soon
// as the lane announces itself, on a loaded machine) goes nowhere, and so does the record ask
// sent with it; no count was learnt yet. The record asked once the port is connected shows it
// not taken: it is sent then, and paid once. Read as a record that cannot tell, it went in
// doubt at its bound with nothing paid; and a status the module sends first (one from before,
// repeated) is not its answer, which booked coins never sent as paid.
TEST_F(CashCoinDispenserTest, ADispenseAskedBeforeThePortIsConnectedIsSentOnceItIsAndPaidOnce)
{
    for (bool bStatusFirst : {false, true})
    {
        SCOPED_TRACE(bStatusFirst ? "a status from before comes first" : "the record comes first");
        Dispenser();
        auto answerAsk = [this](size_t nAsk, const char* szCount) {
            const char cTag = m_pDispThread->m_vRecordAsks.at(nAsk)[2];
            return Reply('8', std::string(1, cTag) + szCount + "\x80" + "0000");
        };
        m_pCoin->SetHardwarePortOffline(true);
        ASSERT_TRUE(m_pCoin->PrepareForDispense());
        EXPECT_EQ(7, m_pCoin->Dispense(7));
        EXPECT_TRUE(m_pDispThread->m_vCommands.empty());
        EXPECT_TRUE(m_pDispThread->m_vRecordAsks.empty());

        m_pCoin->SetHardwarePortOffline(false);
        m_pCoin->PortConnected();
        ASSERT_EQ(1u, m_pDispThread->m_vRecordAsks.size());
        size_t nAsked = 0;
        if (bStatusFirst)
        {
            EXPECT_EQ("", Reply('1', "\x20"));
            EXPECT_TRUE(m_pCoin->DispenseAnswerAwaited());
            EXPECT_EQ(0, m_pCoin->DispensedAmount());
            ASSERT_EQ(2u, m_pDispThread->m_vRecordAsks.size()) << "the record is not asked";
        }
        // The replies in the order of their asks: the first tells the command not taken.
        answerAsk(nAsked++, "000");
        EXPECT_EQ((std::vector<std::string>{"A207"}), m_pDispThread->m_vCommands);
        while (nAsked < m_pDispThread->m_vRecordAsks.size())
            answerAsk(nAsked++, "000");
        Status(0x20, "DEVICE_NORMAL");
        EXPECT_FALSE(m_pCoin->DispenseAnswerAwaited());
        EXPECT_EQ(0, m_pCoin->DispenseInDoubt());
        EXPECT_EQ(7, m_pCoin->DispensedAmount());
        EXPECT_EQ((std::vector<std::string>{"A207"}), m_pDispThread->m_vCommands);
    }
}

} // namespace

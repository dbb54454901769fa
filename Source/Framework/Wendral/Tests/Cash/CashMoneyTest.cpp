// Money in and out of the cash machine without a running thread: token and cassette
// lookups, the acceptor enable command, tendering, the note and coin split, the detail
// lists, the dispense decisions, the collect acknowledgement and the persisted totals
// (a real "PersistedCashData" container saved to a file).
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CapturedOutput.h"
#include "CashMachineFixture.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "KeptPayoutReport.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

using CashTesting::CashMachineTest;

// Coin and note token maps for USD (and a coin map for another currency that must not
// be taken), a note cassette map with a disabled and a zero cassette, a coin cassette
// map with Factor 5 and DirectFactor 2.
const char* const kMoneyDevices =
    "<CashDevices><TokenDefinition>"
    "<TokenMap id='CAD' Type='Coin' Currency='CAD'>"
    "<Token id='0x05'><Enabled>true</Enabled><Value>99</Value><Display>C99</Display>"
    "<EnableCommand>40</EnableCommand></Token></TokenMap>"
    "<TokenMap id='USCoins' Type='Coin' Currency='USD'>"
    "<Token id='0x05'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0xAB'><Enabled>true</Enabled><Value>100</Value><Display>$1</Display>"
    "<EnableCommand>02</EnableCommand></Token>"
    "<Token id='0x0C'><Enabled>false</Enabled><Value>10</Value><Display>10c</Display>"
    "<EnableCommand>20</EnableCommand></Token>"
    "<Token id='0x0D'><Enabled>true</Enabled><Value>25</Value><Display>25c again</Display>"
    "<EnableCommand>08</EnableCommand></Token>"
    "<Token id='0x0E'><Enabled>true</Enabled><Value>5</Value><Display>5c</Display>"
    "<EnableCommand>1</EnableCommand></Token>"
    "<Token id='0x0F'><Enabled>true</Enabled><Value>50</Value><Display>50c</Display>"
    "<EnableCommand>0004</EnableCommand></Token>"
    "</TokenMap>"
    "<TokenMap id='USNotes' Type='Note' Currency='USD'>"
    "<Token id='0x01'><Enabled>false</Enabled><Value>500</Value><Display>$5</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "</TokenDefinition><CassetteDefinition>"
    "<CassetteMap id='USNotes' Type='Note' Currency='USD' Factor='1' DirectFactor='1'>"
    "<Cassette id='A'><Enabled>true</Enabled><Value>1000</Value></Cassette>"
    "<Cassette id='B'><Enabled>true</Enabled><Value>2000</Value></Cassette>"
    "<Cassette id='C'><Enabled>true</Enabled><Value>500</Value></Cassette>"
    "<Cassette id='D'><Enabled>false</Enabled><Value>5000</Value></Cassette>"
    "<Cassette id='E'><Enabled>true</Enabled><Value>0</Value></Cassette>"
    "<Cassette id='F'><Enabled>true</Enabled><Value>2000</Value></Cassette>"
    "</CassetteMap>"
    "<CassetteMap id='USCoins' Type='Coin' Currency='USD' Factor='5' DirectFactor='2'>"
    "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette></CassetteMap>"
    "</CassetteDefinition></CashDevices>";

// The cash thread, never started: what it posts is kept, "PersistedCashData" is a real
// container the test loads.
class MoneyThread : public CashTesting::WorkerListThread
{
public:
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    void SendMessageToSource(EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    void SendMessageToSource(const char*, EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (m_pStore != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStore;
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }

    DeviceControlPacket* LastSelf()
    {
        return m_vSelf.empty() ? nullptr : dynamic_cast<DeviceControlPacket*>(m_vSelf.back().get());
    }

    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::unique_ptr<EventPacket>> m_vSource;
    DataStorageContainer* m_pStore = nullptr;
};

// The manager with a settable override note list and its accounting entries kept.
class MoneyManager : public CashDeviceManager
{
public:
    explicit MoneyManager(DeviceThreadBase* pSource) : CashDeviceManager(pSource, "Tests", "Cash") {}
    void SetOverride(std::vector<long> vValues) { m_OverrideBillDenominationList = std::move(vValues); }
    void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2, const char*,
                                        const char*, const char*) override
    {
        m_vAccounting.push_back(std::string(sLogType) + " " + (Param1 != nullptr ? Param1 : "") + " " +
                                (Param2 != nullptr ? Param2 : ""));
    }
    bool SetCashDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType, zelkString sDenom,
                          zelkString sCnt, zelkString sAltCnt, int opp) override
    {
        m_vDetails.push_back(std::string(sPlacement) + " " + sPath.c_str() + " " + sType.c_str() + " " +
                             sDenom.c_str() + " " + sCnt.c_str() + " " + sAltCnt.c_str() + " " + std::to_string(opp));
        return true;
    }
    std::vector<std::string> m_vAccounting;
    std::vector<std::string> m_vDetails;
};

std::string MoneyReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The packet's custom properties as "name=value", in their order.
std::vector<std::string> PropertiesOf(EventPacket* pPacket)
{
    ParameterList list;
    pPacket->GetCustomProperties(list);
    std::vector<std::string> vProps;
    for (unsigned int nIndex = 0; nIndex < list.size(); ++nIndex)
        vProps.push_back(std::string(list.ItemData(nIndex)->ElementName) + "=" + list.ItemData(nIndex)->strValue.c_str());
    return vProps;
}

bool DeviceLogHas(const std::string& strFragment)
{
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.find(strFragment) != std::string::npos)
            return true;
    return false;
}

class CashMoneyTest : public CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        WriteFile(m_root / "Config" / "CashDevices.xml", kMoneyDevices);
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pMoney = new MoneyThread();
        m_pThread.reset(m_pMoney);
        m_pMoneyManager = new MoneyManager(m_pMoney);
        m_pManager.reset(m_pMoneyManager);
        m_pMoneyManager->SetLogicalName("CashManager");
    }

    void TearDown() override
    {
        m_pMoney->m_pStore = nullptr;
        m_pStore.reset();
        CashMachineTest::TearDown();
    }

    TestCashDevice* Member(const char* szMaker, const char* szName)
    {
        TestCashDevice* pDevice = AddDevice(szMaker, szName);
        if (pDevice != nullptr)
            pDevice->SetCashOption("CashDeviceCurrency", "USD");
        return pDevice;
    }

    // A coin dispenser and a note dispenser, gathered.
    void Dispensers()
    {
        m_pCoin = Member("GetNewTestCoinDispenser", "CoinOut");
        m_pNote = Member("GetNewTestNoteDispenser", "NoteOut");
        Gather();
    }

    // "PersistedCashData" from that text, saved to its file on every change.
    DataStorageContainer& Store(const std::string& strDocument)
    {
        m_file = m_root / "Config" / "PersistedCashData.xml";
        WriteFile(m_file, strDocument);
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        EXPECT_TRUE(m_pStore->Load(m_file.c_str()));
        m_pStore->SetAutoPersist(true);
        m_pMoney->m_pStore = m_pStore.get();
        return *m_pStore;
    }
    std::string Kept(const char* szPath)
    {
        return m_pStore->GetStrDataContent((std::string("//PersistedCashData") + szPath).c_str()).c_str();
    }
    // The attendant's count of the dispenser, szAmount cents paid: what "SettleCountedDoubt" returns.
    long Count(const char* szDispenser, const char* szAmount);
    // The payout being paid decided with the coin dispenser's 25 paid and the note dispenser in
    // error: its report goes, and the settlements held behind it.
    void DecideWithTheCoinsPaid();
    // The kept report's fields as read through its type, joined by ',' ("?" when it does not read).
    std::string KeptReport()
    {
        KeptPayoutReport kept;
        if (!KeptPayoutReport::Read(Kept("/PayoutReportKept"), kept))
            return "?";
        return kept.strSale + "," + kept.strCommand + "," + kept.strAsked + "," + kept.strPaid + "," +
               kept.strInDoubt + "," + kept.strOwed + (kept.strOwedBecause.empty() ? "" : "," + kept.strOwedBecause);
    }

    MoneyThread* m_pMoney = nullptr;
    MoneyManager* m_pMoneyManager = nullptr;
    TestCashDevice* m_pCoin = nullptr;
    TestCashDevice* m_pNote = nullptr;
    std::unique_ptr<DataStorageContainer> m_pStore;
    std::filesystem::path m_file;
};

// ---- Tokens and maps ----

TEST_F(CashMoneyTest, ATokenByteIsLookedUpAsTwoUpperCaseHexDigitsInTheDevicesOwnMap)
{
    TestCashDevice* pCoinIn = Member("GetNewTestCoinAcceptor", "CoinIn");
    struct Row
    {
        unsigned char ucToken;
        bool bFound;
        int nValue;
        const char* szDisplay;
        const char* szLine;
    };
    const Row kRows[] = {
        {5, true, 25, "25c", nullptr},
        {171, true, 100, "$1", nullptr},
        // A disabled token still answers; it is reported as a warning event.
        {12, true, 10, "10c", "Disabled Token Received at lane: Currency=USD, Type = Coin, TokenId = 0x0C"},
        {0x99, false, 0, "Unknown", "Token Entry Not Found: Type = Coin, Currency = USD, Token = 0x99"},
    };
    for (const Row& row : kRows)
    {
        DeviceLog::Clear();
        int nValue = -1;
        zelkString sDisplay;
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.bFound, pCoinIn->GetTokenValue(row.ucToken, nValue, sDisplay)) << int(row.ucToken);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.nValue, nValue) << int(row.ucToken);
        EXPECT_EQ(row.szDisplay, std::string(sDisplay)) << int(row.ucToken);
        if (row.szLine != nullptr)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine}) || DeviceLogHas(row.szLine)) << strOut;
        }
    }
    // The disabled token's warning is a device event of condition 2.
    DeviceLog::Clear();
    int nValue = 0;
    zelkString sDisplay;
    pCoinIn->GetTokenValue(12, nValue, sDisplay);
    EXPECT_EQ(1u, DeviceLog::Entries().size());
    EXPECT_NE(std::string::npos, DeviceLog::Entries().front().find("CashDeviceEvent(CoinIn,2,"));

    // Another currency's map is never taken; no map: false and its line.
    EXPECT_TRUE(pCoinIn->GetTokenValue(5, "Coin", "CAD", nValue, sDisplay));
    EXPECT_EQ(99, nValue);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pCoinIn->GetTokenValue(5, "Coin", "EUR", nValue, sDisplay));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"TokenMap Not Found: Type = Coin, Currency = EUR"}));
    EXPECT_EQ(0, nValue);

    // Lookups by amount and the denomination list see enabled tokens only, each value once.
    EXPECT_EQ("25c", std::string(pCoinIn->FindTenderDisplaybyAmount(25)));
    EXPECT_EQ("", std::string(pCoinIn->FindTenderDisplaybyAmount(10)));
    EXPECT_EQ((std::vector<long>{5, 25, 50, 100}), pCoinIn->GetRevSortedAcceptorDenominationValue(""));
}

TEST_F(CashMoneyTest, TheEnableCommandSetsTheBitOfEveryEnabledTokenWithATwoDigitCommand)
{
    TestCashDevice* pCoinIn = Member("GetNewTestCoinAcceptor", "CoinIn");
    // 0x80 | 01 | 02 | 08; the disabled token's 20, "1" and "0004" add nothing.
    EXPECT_EQ(0x8B, pCoinIn->GetDeviceEnableCommand("Coin"));
    // The note map's only token is disabled; no map at all.
    EXPECT_EQ(128, pCoinIn->GetDeviceEnableCommand("Note"));
    EXPECT_EQ(128, pCoinIn->GetDeviceEnableCommand("Token"));
}

TEST_F(CashMoneyTest, ATenderIsPostedToTheBackOfTheDevicesOwnQueue)
{
    TestCashDevice* pCoinIn = Member("GetNewTestCoinAcceptor", "CoinIn");
    pCoinIn->TenderWithToken(25, "25c");
    pCoinIn->MultipleTenderWithAmount(75);
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    DeviceControlPacket* pTender = dynamic_cast<DeviceControlPacket*>(m_pMoney->m_vSelf[0].get());
    ASSERT_NE(nullptr, pTender);
    EXPECT_EQ(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, std::string(pTender->GetPacketID()));
    EXPECT_EQ("CashAcceptor", std::string(pTender->GetDeviceClass()));
    EXPECT_EQ("CoinIn", std::string(pTender->GetDeviceName()));
    EXPECT_EQ("CashCollected", std::string(pTender->GetCommand()));
    EXPECT_EQ((std::vector<std::string>{"DeviceClassType=Coin", "LogicalName=CoinIn",
                                        "TargetDeviceClass=TestCoinAcceptor", "DeviceMedia=Coin", "Amount=25",
                                        "Display=25c"}),
              PropertiesOf(pTender));
    DeviceControlPacket* pMultiple = dynamic_cast<DeviceControlPacket*>(m_pMoney->m_vSelf[1].get());
    ASSERT_NE(nullptr, pMultiple);
    EXPECT_EQ("MultipleCashCollected", std::string(pMultiple->GetCommand()));
    EXPECT_EQ((std::vector<std::string>{"DeviceClassType=Coin", "LogicalName=CoinIn",
                                        "TargetDeviceClass=TestCoinAcceptor", "DeviceMedia=Coin", "Amount=75"}),
              PropertiesOf(pMultiple));
}

TEST_F(CashMoneyTest, CassetteListsAreDistinctAndSortedTheSortedListLeavesOutZero)
{
    TestCashDevice* pNoteOut = Member("GetNewTestNoteDispenser", "NoteOut");
    EXPECT_EQ((std::vector<long>{0, 500, 1000, 2000}), pNoteOut->GetRevSortedDispenserDenominationValue(""));
    EXPECT_EQ((std::vector<long>{2000, 1000, 500}), pNoteOut->GetSortedCassetteValue(""));
    EXPECT_EQ((std::vector<long>{25}), pNoteOut->GetSortedCassetteValue("Coin"));
    pNoteOut->SetCashOption("CashDeviceCurrency", "EUR");
    EXPECT_EQ(nullptr, pNoteOut->GetCassetteConfig(""));
    EXPECT_TRUE(pNoteOut->GetSortedCassetteValue("").empty());
}

// ---- Note and coin split ----

// The base's denomination document (the test devices replace it for the enumeration).
TEST_F(CashMoneyTest, TheDenominationDocumentListsTheValuesSmallestFirstAndTheReportHoldsEachOnce)
{
    TestCashDevice* pCoinIn = Member("GetNewTestCoinAcceptor", "CoinIn");
    TestCashDevice* pCoinOut = Member("GetNewTestCoinDispenser", "CoinOut");
    TestCashDevice* pRecycler = Member("GetNewTestNoteRecycler", "Recycler");
    Gather();
    struct Row
    {
        TestCashDevice* pDevice;
        const char* szDocument;
        std::vector<std::string> vDetails;
    };
    const Row kRows[] = {
        {pCoinIn,
         "<CoinAcceptorDenominations ContainerType=\"CASSETTE\"><Denomination>5</Denomination>"
         "<Denomination>25</Denomination><Denomination>50</Denomination><Denomination>100</Denomination>"
         "</CoinAcceptorDenominations>",
         {"Total CollectedDetailList/CollectedDetail Coin 5 0 0 1",
          "Total CollectedDetailList/CollectedDetail Coin 25 0 0 1",
          "Total CollectedDetailList/CollectedDetail Coin 50 0 0 1",
          "Total CollectedDetailList/CollectedDetail Coin 100 0 0 1"}},
        {pCoinOut,
         "<CoinDispenserDenominations ContainerType=\"CASSETTE\"><Denomination>25</Denomination>"
         "</CoinDispenserDenominations>",
         {"Total DispenserDetailList/DispensedDetail Coin 25 0 0 1"}},
        // A recycler lists its cassettes as a dispenser; the zero cassette is listed too.
        {pRecycler,
         "<NoteDispenserDenominations ContainerType=\"CASSETTE\"><Denomination>0</Denomination>"
         "<Denomination>500</Denomination><Denomination>1000</Denomination><Denomination>2000</Denomination>"
         "</NoteDispenserDenominations>",
         {"Total DispenserDetailList/DispensedDetail Note 0 0 0 1",
          "Total DispenserDetailList/DispensedDetail Note 500 0 0 1",
          "Total DispenserDetailList/DispensedDetail Note 1000 0 0 1",
          "Total DispenserDetailList/DispensedDetail Note 2000 0 0 1"}},
    };
    for (const Row& row : kRows)
    {
        m_pMoneyManager->m_vDetails.clear();
        std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        row.pDevice->CashDevice::GetDenominationList(pDoc.get());
        EXPECT_EQ(row.szDocument, std::string(pDoc->GetContainedXML(TRUE, false))) << row.pDevice->GetLogicalName();
        EXPECT_EQ(row.vDetails, m_pMoneyManager->m_vDetails) << row.pDevice->GetLogicalName();
    }

    // A device keeping its own cash position leaves the report alone.
    m_pMoneyManager->m_vDetails.clear();
    pCoinOut->SetMaintainsCashPosition(true);
    std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    pCoinOut->CashDevice::GetDenominationList(pDoc.get());
    EXPECT_NE(std::string::npos, std::string(pDoc->GetContainedXML(TRUE, false)).find("<Denomination>25<"));
    EXPECT_TRUE(m_pMoneyManager->m_vDetails.empty());

    // No cassette map for the currency: an empty list with the map's line; no document: its line.
    pCoinOut->SetCashOption("CashDeviceCurrency", "EUR");
    testing::internal::CaptureStdout();
    pCoinOut->CashDevice::GetDenominationList(pDoc.get());
    pCoinOut->CashDevice::GetDenominationList(nullptr);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ("<CoinDispenserDenominations ContainerType=\"CASSETTE\"/>", std::string(pDoc->GetContainedXML(TRUE, false)));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Invalid Cassette Map in GetRevSortedDenominationValue!!!"})) << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Coin dispenser cannot load denomination list: pData is null"}))
        << strOut;
}

// The lane's locale and number format are the system options read when the device is made.
TEST_F(CashMoneyTest, AnAmountInCentsIsFormattedInTheLanesLocale)
{
    const std::string strLocaleBefore = setlocale(LC_ALL, nullptr);
    struct Row
    {
        const char* szLocale; // null: no options
        const char* szFormat;
        long lAmount;
        const char* szWithSymbol;
        const char* szNumber;
    };
    const Row kRows[] = {
        {nullptr, nullptr, 123450, "$1,234.50", "1,234.50"},
        {"de_DE", "locale", 123450, "1.234,50 \u20ac", "1.234,50"},
        {"en_US", "standard", 5, "$0.05", "0.05"},
    };
    int nDevice = 0;
    for (const Row& row : kRows)
    {
        if (row.szLocale != nullptr)
        {
            SetOption("DefaultLocaleID", row.szLocale);
            SetOption("CurrencyFormatCommand", row.szFormat);
        }
        TestCashDevice* pDevice = Member("GetNewTestCoinDispenser", ("Coin" + std::to_string(++nDevice)).c_str());
        EXPECT_EQ(row.szWithSymbol, std::string(pDevice->GetFormattedCurrencyString(row.lAmount, true))) << nDevice;
        EXPECT_EQ(row.szNumber, std::string(pDevice->GetFormattedCurrencyString(row.lAmount, false))) << nDevice;
    }
    setlocale(LC_ALL, strLocaleBefore.c_str());
}

TEST_F(CashMoneyTest, TheNotePartIsGreedyAndTheCoinRestIsCountedInCassetteUnits)
{
    Dispensers();
    struct Row
    {
        std::vector<long> vOverride;
        unsigned int nAmount;
        unsigned int nNotes;
    };
    const Row kRows[] = {
        {{}, 3750, 3500},         // 2000, 1000, 500 from the cassettes
        {{}, 499, 0},             // below the smallest note
        {{500, 2000}, 2500, 2500}, // five 500s: the override order, not the largest first
        {{0, 1000}, 2500, 2000},  // a zero entry is skipped
    };
    for (const Row& row : kRows)
    {
        m_pMoneyManager->SetOverride(row.vOverride);
        EXPECT_EQ(row.nNotes, m_pCoin->ValueOfBillsToDispense(row.nAmount)) << row.nAmount;
    }
    m_pMoneyManager->SetOverride({});
    // 3785 - 3500 = 285 in coins: Factor 5 gives 57, DirectFactor 2 on "vantrel" 142.
    EXPECT_EQ(57u, m_pCoin->ValueOfCoinsToDispense(3785));
    m_pCoin->SetCashOption("LaneHardwareFamily", "vantrel");
    EXPECT_EQ(142u, m_pCoin->ValueOfCoinsToDispense(3785));
    m_pCoin->SetCashOption("LaneHardwareFamily", "Vantrel");
    EXPECT_EQ(57u, m_pCoin->ValueOfCoinsToDispense(3785));
    // Without a coin cassette map the coin amount is given undivided.
    m_pCoin->SetCashOption("CashDeviceCurrency", "EUR");
    EXPECT_EQ(3785u, m_pCoin->ValueOfCoinsToDispense(3785));
}

// ---- Detail lists ----

TEST_F(CashMoneyTest, ADetailListKeepsOneEntryPerDenominationTheLastChangedLast)
{
    TestCashDevice* pNoteOut = Member("GetNewTestNoteDispenser", "NoteOut");
    EXPECT_EQ("", std::string(pNoteOut->GetDispensedDetail()));
    EXPECT_EQ(1, pNoteOut->AddDispenseDetail(100, 3, 0, false));
    EXPECT_EQ(1, pNoteOut->AddDispenseDetail(500, 1, 0, false));
    EXPECT_EQ("100:3:0;500:1:0;", std::string(pNoteOut->GetDispensedDetail()));
    EXPECT_EQ(1, pNoteOut->AddDispenseDetail(100, 2, 0, false));
    EXPECT_EQ("500:1:0;100:5:0;", std::string(pNoteOut->GetDispensedDetail()));
    EXPECT_EQ(0, pNoteOut->AddDispenseDetail(500, 1, 0, true));
    EXPECT_EQ("100:5:0;500:1:0;", std::string(pNoteOut->GetDispensedDetail()));
    EXPECT_EQ(1, pNoteOut->UpdateCashPositionDetail(2000, 4, -1, true));
    EXPECT_EQ("2000:4:-1;", std::string(pNoteOut->GetCashPositionDetail()));
    pNoteOut->AddRejectDetail(100, 1, 7, false);
    EXPECT_EQ("100:1;", std::string(pNoteOut->GetRejectDetail()));
    pNoteOut->ClearDispenseDetail();
    pNoteOut->ClearCashPositionDetail();
    pNoteOut->ClearRejectDetail();
    EXPECT_EQ("", std::string(pNoteOut->GetDispensedDetail() + pNoteOut->GetCashPositionDetail() +
                              pNoteOut->GetRejectDetail()));

    // Thresholds: strictly below is low; an equal count is not.
    EXPECT_FALSE(pNoteOut->ISSoftwareThresholdEnabled());
    pNoteOut->SetSoftwareLowThreshold(500, 10);
    pNoteOut->AddSoftwareLowThreshold(500, 20);
    EXPECT_TRUE(pNoteOut->ISSoftwareThresholdEnabled());
    EXPECT_TRUE(pNoteOut->CheckSoftwareLowThreshold(500, 19));
    EXPECT_FALSE(pNoteOut->CheckSoftwareLowThreshold(500, 20));
    EXPECT_FALSE(pNoteOut->CheckSoftwareLowThreshold(1000, 0));
}

// ---- Dispense flow ----

long CallWorker(CashDeviceManager& manager, const char* szWorker, ParameterList* pIn, bool bValidate = false)
{
    return manager.InvokeMethod(szWorker, pIn, bValidate);
}

void CashMoneyTest::DecideWithTheCoinsPaid()
{
    m_pCoin->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
    m_pCoin->SetDispensed(25);
    m_pNote->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    EXPECT_EQ(1, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr));
}

long CashMoneyTest::Count(const char* szDispenser, const char* szAmount)
{
    std::unique_ptr<DeviceControlPacket> pCount(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "CashDeviceManager", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "", false));
    pCount->SetCommand("SettleCountedDoubt");
    pCount->AddCustomProperty("Dispenser", szDispenser);
    pCount->AddCustomProperty("Amount", szAmount);
    ParameterList in;
    in.Add(static_cast<EventPacket*>(pCount.get()), "EventPacket");
    return CallWorker(*m_pManager, "SettleCountedDoubt", &in);
}

TEST_F(CashMoneyTest, PrepareForDispensePreparesTheCoinThenTheNoteDispenserAndTakesNoParameters)
{
    Dispensers();
    ParameterList extra;
    extra.Add(zelkString("x"), "Amount");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CallWorker(*m_pManager, "PrepareForDispense", &extra, true));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Invalid Parameters specified for PrepareForDispense.  Error = "}));
    EXPECT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr, true));
    EXPECT_TRUE(DeviceLog::Entries().empty());

    EXPECT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_EQ((std::vector<std::string>{"CashCall(CoinOut,PrepareForDispense)", "CashCall(NoteOut,PrepareForDispense)"}),
              DeviceLog::Entries());

    // A coin dispenser that refuses fails the preparation, and the note dispenser is still
    // prepared: a dispenser left unprepared would count the last dispense's cash as this one's.
    DeviceLog::Clear();
    m_pCoin->SetPrepareResult(false);
    EXPECT_EQ(0, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_EQ((std::vector<std::string>{"CashCall(CoinOut,PrepareForDispense)", "CashCall(NoteOut,PrepareForDispense)"}),
              DeviceLog::Entries());

    // A preparation that throws is no preparation.
    m_pCoin->SetPrepareResult(true);
    m_pNote->SetThrows(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"UnhandledException in PrepareForDispense"}));
}

TEST_F(CashMoneyTest, PrepareForDispenseNeedsBothDispensers)
{
    m_pCoin = Member("GetNewTestCoinDispenser", "CoinOut");
    Gather();
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Device Pointer is NULL: PrepareForDispense()"}));
    EXPECT_EQ(0, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr));
    EXPECT_TRUE(m_pMoney->m_vSelf.empty());
}

// What the wait worker decides from the two dispensers and the stored retry count.
TEST_F(CashMoneyTest, TheWaitWorkerWaitsCompletesRetriesOrFailsTheDispense)
{
    using DS = CashMachineDeviceDispenserStateEnum;
    struct Row
    {
        const char* szName;
        int nCoinState;
        int nNoteState;
        long lCoinPaid;
        long lNotePaid;
        bool bNotePending;
        bool bRetryAllowed;
        const char* szStoredCount; // nullptr: none stored
        bool bIgnore;
        long lResult;
        const char* szCommand;     // the report posted, "" for none
        const char* szNewState;    // of a failure report
        const char* szCountAfter;
        const char* szRetryAmount; // "" when none written
        const char* szLine;
    };
    const Row kRows[] = {
        {"note busy", DS::CMC_DISPENSE_COMPLETE, DS::CMC_DISP_STATE_BUSY, 500, 0, false, true, nullptr, false, 0, "",
         "", "", "", "Still awaiting Dispense Response: Coin Dispenser state = CMC_DISPENSE_COMPLETE"},
        {"detail pending", DS::CMC_DISPENSE_COMPLETE, DS::CMC_DISPENSE_COMPLETE, 500, 1000, true, true, nullptr,
         false, 0, "", "", "", "", "Dispense Response but device is waiting for detail"},
        {"paid in full", DS::CMC_DISPENSE_COMPLETE, DS::CMC_DISPENSE_COMPLETE, 500, 1000, false, true, nullptr, false,
         1, "DispenseChangeComplete", "", "", "", nullptr},
        {"short, not retried", DS::CMC_DISPENSE_COMPLETE, DS::CMC_DISPENSE_COMPLETE, 0, 1000, false, true, nullptr,
         false, 1, "DispenseChangeFailed", "CMC_IDLE", "", "",
         "Dispensed failed because actual amount does not match requested: requested=1500, actual = 1000"},
        {"first retry", DS::CMC_DISPENSE_COMPLETE, DS::CMC_DISPENSER_ERROR, 500, 200, false, true, nullptr, false, 2,
         "", "", "1", "800", "Dispense Failed with Retry enabled, Retry Count = 1."},
        {"third retry", DS::CMC_DISPENSER_ERROR, DS::CMC_DISPENSE_COMPLETE, 0, 1000, false, true, "2", false, 2, "",
         "", "3", "500", "Fail Dispense - Start Retry for amount: 500"},
        {"retries used up", DS::CMC_DISPENSER_ERROR, DS::CMC_DISPENSE_COMPLETE, 0, 1000, false, true, "3", false, 1,
         "DispenseChangeFailed", "CMC_ERROR", "3", "", "Max Dispense Retries reached (4), Failing Dispense"},
        {"no retry allowed", DS::CMC_DISPENSER_ERROR, DS::CMC_DISPENSE_COMPLETE, 0, 0, false, false, nullptr, false,
         1, "DispenseChangeFailed", "CMC_ERROR", "", "", "Fail Dispense, Retries Not availiable"},
        {"state ignored", DS::CMC_DISP_STATE_BUSY, DS::CMC_DISP_STATE_BUSY, 0, 0, false, false, nullptr, true, 2, "",
         "", "1", "1500", nullptr},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szName);
        m_vDevices.clear();
        m_pThread->m_vWorkers.clear();
        m_pMoney->m_vSelf.clear();
        Dispensers();
        std::string strDoc = "<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>1500"
                             "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport>";
        if (row.szStoredCount != nullptr)
            strDoc += std::string("<DispenseRetryCount>") + row.szStoredCount + "</DispenseRetryCount>";
        Store(strDoc + "</PersistedCashData>");
        m_pCoin->SetDispenserState(CashMachineDeviceDispenserStateEnum(row.nCoinState));
        m_pNote->SetDispenserState(CashMachineDeviceDispenserStateEnum(row.nNoteState));
        m_pCoin->SetDispensed(row.lCoinPaid);
        m_pNote->SetDispensed(row.lNotePaid);
        m_pNote->SetDispenseDetailPending(row.bNotePending);
        m_pNote->SetRetryAllowed(row.bRetryAllowed);
        m_pCoin->SetIgnoreNextDispense(true);
        m_pCoin->SetDispenserDeviceOnline(true);
        m_pNote->SetDispenserDeviceOnline(true);
        m_pCoin->AddDispenseDetail(25, 20, 0, false);
        ParameterList in;
        if (row.bIgnore)
            in.Add(true, "IgnoreDispenserState");
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.lResult, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", &in));
        const std::string strOut = testing::internal::GetCapturedStdout();
        if (row.szLine != nullptr)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine})) << strOut;
        }
        DeviceControlPacket* pReport = m_pMoney->LastSelf();
        EXPECT_EQ(row.szCommand, pReport != nullptr ? std::string(pReport->GetCommand()) : std::string());
        if (pReport != nullptr)
        {
            const long lPaid = row.lCoinPaid + row.lNotePaid;
            EXPECT_EQ("CashDispenser", std::string(pReport->GetDeviceClass()));
            EXPECT_EQ("1500", std::string(pReport->GetCustomPropertyValue("RequestedDispenseAmount")));
            EXPECT_EQ(std::to_string(lPaid), std::string(pReport->GetCustomPropertyValue("DispensedActual")));
            EXPECT_EQ("25:20:0;", std::string(pReport->GetCustomPropertyValue("CoinDispenseDetail")));
            EXPECT_EQ(row.szNewState, std::string(pReport->GetCustomPropertyValue("NewState")));
            if (std::string(row.szNewState).empty())
                EXPECT_EQ("", std::string(pReport->GetCustomPropertyValue("ErrorEvent")));
            else
                EXPECT_EQ("CME_CAD_DISPENSER_FAIL_DURING_DISPENSE",
                          std::string(pReport->GetCustomPropertyValue("ErrorEvent")));
        }
        EXPECT_EQ(row.szCountAfter, Kept("/DispenseRetryCount"));
        EXPECT_EQ(row.szRetryAmount, Kept("/DispenseRetryAmount"));
        if (*row.szRetryAmount != '\0')
        {
            EXPECT_EQ(std::to_string(row.lCoinPaid + row.lNotePaid), Kept("/DispenseRetryData/DispensedActual"));
            // The retry is on file before the table starts it.
            EXPECT_NE(std::string::npos,
                      MoneyReadFile(m_file).find(std::string("<DispenseRetryAmount>") + row.szRetryAmount));
        }
        // A failed dispense with a dispenser error clears the ignore flag and takes the
        // dispenser that stopped offline; a short one leaves both paying on.
        const bool bFailed = std::string(row.szCommand) == "DispenseChangeFailed";
        EXPECT_EQ(bFailed && std::string(row.szNewState) == "CMC_ERROR" ? false : true, m_pCoin->IgnoresNextDispense());
        EXPECT_EQ(!(bFailed && row.nCoinState == DS::CMC_DISPENSER_ERROR), m_pCoin->GetDispenserDeviceOnline());
        EXPECT_TRUE(m_pNote->GetDispenserDeviceOnline());
    }
}

// A payout gets one report: a dispenser whose answer is still awaited has not finished, a
// decision after the report (another dispenser's bound running out before the report was
// booked) sends nothing, and a payout paid whole is told complete though a dispenser
// reported an error beside it (a tube gone low). The next payout prepared gets its own.
TEST_F(CashMoneyTest, APayoutGetsOneReportAndPaidWholeIsComplete)
{
    using DS = CashMachineDeviceDispenserStateEnum;
    Dispensers();
    Store("<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>1500"
          "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport></PersistedCashData>");
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    m_pCoin->SetDispenserState(DS::CMC_DISPENSER_ERROR);
    m_pCoin->SetDispensed(500);
    m_pNote->SetDispenserState(DS::CMC_DISPENSER_ERROR);
    m_pNote->SetAnswerAwaited(true);
    EXPECT_EQ(0, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr));
    EXPECT_TRUE(m_pMoney->m_vSelf.empty()) << "decided while the note dispenser's answer was awaited";

    m_pNote->SetAnswerAwaited(false);
    m_pNote->SetInDoubt(1000);
    EXPECT_EQ(1, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr));
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("DispenseChangeFailed", std::string(m_pMoney->LastSelf()->GetCommand()));
    EXPECT_EQ("1000", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("AmountInDoubt")));
    EXPECT_EQ("", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("AmountOwed")));
    EXPECT_EQ(1, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr));
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    m_pMoneyManager->SendDispenseComplete(1500, 1500, "", "", "", "", "", "DispenseChangeComplete");
    EXPECT_EQ(1u, m_pMoney->m_vSelf.size()) << "a second report of the payout";

    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    m_pCoin->SetDispenserState(DS::CMC_DISPENSE_COMPLETE);
    m_pCoin->SetDispensed(1000);
    m_pNote->SetInDoubt(0);
    m_pNote->SetDispensed(500);
    EXPECT_EQ(1, CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr));
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("DispenseChangeComplete", std::string(m_pMoney->LastSelf()->GetCommand()));
    EXPECT_EQ("1500", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("DispensedActual")));
}

// A doubt of the payout being paid that is settled before the payout is reported (the module
// answered between the bound of one dispenser and the other's answer): the report comes first
// and counts what the settlement settles as in doubt, then the settlement, so every amount is
// told once and in order.
TEST_F(CashMoneyTest, ASettlementBeforeItsPayoutsReportGoesAfterItAndTheReportCountsIt)
{
    Dispensers();
    Store("<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>925"
          "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport></PersistedCashData>");
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    m_pMoneyManager->Payouts().RecordOf(m_pNote).Settled(900, 200);
    EXPECT_TRUE(m_pMoney->m_vSelf.empty()) << "settled before its payout was reported";
    DecideWithTheCoinsPaid();
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    EventPacket* pReport = m_pMoney->m_vSelf[0].get();
    EXPECT_EQ("DispenseChangeFailed", std::string(dynamic_cast<DeviceControlPacket*>(pReport)->GetCommand()));
    EXPECT_EQ("25", std::string(pReport->GetCustomPropertyValue("DispensedActual")));
    EXPECT_EQ("900", std::string(pReport->GetCustomPropertyValue("AmountInDoubt")));
    EXPECT_EQ("", std::string(pReport->GetCustomPropertyValue("AmountOwed")));
    EXPECT_EQ("DispenseChangeSettled", std::string(m_pMoney->LastSelf()->GetCommand()));
    EXPECT_EQ("200", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("DispensedActual")));
    // Outside a payout being paid, a settlement goes at once.
    m_pMoneyManager->Payouts().RecordOf(m_pCoin).Settled(25, 0);
    EXPECT_EQ(3u, m_pMoney->m_vSelf.size());
}

// A doubt told left to the attendant's count and settled after all by the module's own answer
// (its reply lost at the number wrap) while its payout is being paid: the report comes first
// and names it to count, as the application was told, then the settlement, marked as one of a
// doubt left to the count; its booking takes that doubt, the latest the dispenser left to a
// count, and leaves an older one, which a count taken may be for.
TEST_F(CashMoneyTest, ADoubtLeftToTheCountAndSettledAfterAllIsToldSoAndTakesItsOwnShare)
{
    Dispensers();
    Store("<PersistedCashData><SavedPayouts>500:R|NoteOut,500,0,C,500</SavedPayouts><CashTotalsReport>"
          "<CashDispensedData><RequestedDispenseAmount>925</RequestedDispenseAmount></CashDispensedData>"
          "</CashTotalsReport></PersistedCashData>");
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    ShareRecord record = m_pMoneyManager->Payouts().RecordOf(m_pNote);
    ASSERT_TRUE(record.CommandGoes(900, 0, 3, "", 0));
    record.LeftToCount(900);
    record.LeftToCountSettled(900, 900);
    EXPECT_TRUE(m_pMoney->m_vSelf.empty()) << "settled before its payout was reported";
    DecideWithTheCoinsPaid();
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    EventPacket* pReport = m_pMoney->m_vSelf[0].get();
    EXPECT_EQ("DispenseChangeFailed", std::string(dynamic_cast<DeviceControlPacket*>(pReport)->GetCommand()));
    for (const char* szProperty : {"DispensedActual=25", "AmountInDoubt=900", "AmountToCount=900"})
    {
        const std::vector<std::string> vProperties = PropertiesOf(pReport);
        EXPECT_NE(vProperties.end(), std::find(vProperties.begin(), vProperties.end(), szProperty)) << szProperty;
    }
    EventPacket* pSettled = m_pMoney->m_vSelf[1].get();
    EXPECT_EQ("DispenseChangeSettled", std::string(dynamic_cast<DeviceControlPacket*>(pSettled)->GetCommand()));
    for (const char* szProperty : {"RequestedDispenseAmount=900", "DispensedActual=900", "LeftToCount=true"})
    {
        const std::vector<std::string> vProperties = PropertiesOf(pSettled);
        EXPECT_NE(vProperties.end(), std::find(vProperties.begin(), vProperties.end(), szProperty)) << szProperty;
    }
    EXPECT_EQ("", std::string(pSettled->GetCustomPropertyValue("Counted")));
    m_pMoneyManager->HandlingSaveBegun(pReport);
    EXPECT_EQ("500:R|NoteOut,500,0,C,500;925:R|NoteOut,900,0,C,900", Kept("/SavedPayouts"));
    m_pMoneyManager->HandlingSaveBegun(pSettled);
    EXPECT_EQ("500:R|NoteOut,500,0,C,500", Kept("/SavedPayouts"));
}

// A payout saved by a stop it cut off, at the next start: dispensers that keep no record of
// their dispenses cannot take it up, so it is reported in doubt whole (what its shares paid
// before known), with its amount, once; each share, and a doubt left by an earlier payout that
// no dispenser can settle, is told once the application asks the devices to announce
// themselves (never before, when nobody hears it) and stays on the books until the
// attendant's count settles it; saved text that is not payouts is told and settles nothing.
TEST_F(CashMoneyTest, ASavedPayoutNoDispenserCanTakeUpIsReportedInDoubtOnce)
{
    Dispensers();
    Store("<PersistedCashData><SavedPayouts>900:R|NoteOut,900,0,4,900;925:P|CoinOut,25,0,3,0|NoteOut,900,0,7,0"
          "</SavedPayouts></PersistedCashData>");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CallWorker(*m_pManager, "TakeUpSavedPayouts", nullptr));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"NoteOut: the 900 in doubt of a payout of 900 waits for the "
                                                    "attendant's count"}))
        << strOut;
    // The report goes; the words of the count wait for the application, which has not asked
    // the devices to announce themselves yet: told then, the earlier doubt and both shares.
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    EventPacket* pReport = m_pMoney->LastSelf();
    EXPECT_EQ("DispenseChangeFailed", std::string(m_pMoney->LastSelf()->GetCommand()));
    for (const char* szProperty : {"RequestedDispenseAmount=925", "DispensedActual=0", "TakenUpAtStart=true",
                                   "AmountInDoubt=925"})
    {
        const std::vector<std::string> vProperties = PropertiesOf(pReport);
        EXPECT_NE(vProperties.end(), std::find(vProperties.begin(), vProperties.end(), szProperty)) << szProperty;
    }
    EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    ASSERT_EQ(5u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("PayoutRecords", std::string(dynamic_cast<DeviceControlPacket*>(m_pMoney->m_vSelf[1].get())->GetCommand()));
    std::vector<std::string> vToCount;
    for (size_t n = 2; n < m_pMoney->m_vSelf.size(); ++n)
    {
        EventPacket* pTold = m_pMoney->m_vSelf[n].get();
        EXPECT_EQ("DISPENSE_TO_COUNT", std::string(pTold->GetCustomPropertyValue("ErrorKey")));
        vToCount.push_back(pTold->GetCustomPropertyValue("AmountInDoubt").c_str());
    }
    EXPECT_EQ((std::vector<std::string>{"900", "25", "900"}), vToCount);
    EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    EXPECT_EQ(6u, m_pMoney->m_vSelf.size()) << "told twice";
    EXPECT_EQ("900:R|NoteOut,900,0,C,900;925:P|CoinOut,25,0,C,25|NoteOut,900,0,C,900", Kept("/SavedPayouts"));
    // Its report's booking keeps its shares in doubt: they wait for a count, not asked after.
    m_pMoneyManager->HandlingSaveBegun(pReport);
    EXPECT_EQ("900:R|NoteOut,900,0,C,900;925:R|CoinOut,25,0,C,25|NoteOut,900,0,C,900", Kept("/SavedPayouts"));
    EXPECT_EQ(0, CallWorker(*m_pManager, "TakeUpSavedPayouts", nullptr));
    EXPECT_EQ(6u, m_pMoney->m_vSelf.size()) << "taken up twice in one run";

    // The attendant's count settles the oldest doubt of that dispenser, and only a count does.
    // One that cannot be right is refused and told why, nothing of it booked.
    const struct
    {
        const char* szDispenser;
        const char* szAmount;
        const char* szWhy;
    } refused[] = {{"NoteIn", "200", "NoteIn is no dispenser of the lane"},
                   {"NoteOut", "2x", "\"2x\" is no amount in cents"},
                   {"NoteOut", "5000", "$50.00 is more than the $9.00 in doubt"},
                   {"NoteOut", "700", "$7.00 cannot be paid in $5.00, $10.00 and $20.00 alone"}};
    for (const auto& count : refused)
    {
        EXPECT_EQ(0, Count(count.szDispenser, count.szAmount)) << count.szAmount;
        ASSERT_EQ(7u, m_pMoney->m_vSelf.size()) << count.szAmount;
        EXPECT_EQ("COUNT_REFUSED", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("ErrorKey")));
        EXPECT_EQ(count.szWhy, std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("ErrorMessage")));
        m_pMoney->m_vSelf.pop_back();
    }
    EXPECT_EQ(1, Count("NoteOut", "500"));
    ASSERT_EQ(7u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("DispenseChangeSettled", std::string(m_pMoney->LastSelf()->GetCommand()));
    for (const char* szProperty : {"RequestedDispenseAmount=900", "DispensedActual=500", "Dispenser=NoteOut", "Counted=true"})
    {
        const std::vector<std::string> vProperties = PropertiesOf(m_pMoney->LastSelf());
        EXPECT_NE(vProperties.end(), std::find(vProperties.begin(), vProperties.end(), szProperty)) << szProperty;
    }
    // A second count before the first is booked is for the next doubt, never the same one.
    EXPECT_EQ(1, Count("NoteOut", "0"));
    ASSERT_EQ(8u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("DispenseChangeSettled", std::string(m_pMoney->LastSelf()->GetCommand()));
    m_pMoneyManager->HandlingSaveBegun(m_pMoney->m_vSelf[6].get());
    EXPECT_EQ("925:R|CoinOut,25,0,C,25|NoteOut,900,0,C,900", Kept("/SavedPayouts"));
    m_pMoneyManager->HandlingSaveBegun(m_pMoney->LastSelf());
    EXPECT_EQ("925:R|CoinOut,25,0,C,25", Kept("/SavedPayouts"));
    EXPECT_EQ(0, Count("NoteOut", "0"));
    EXPECT_EQ("NoteOut has no payout in doubt left to a count",
              std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("ErrorMessage")));

    m_vDevices.clear();
    m_pThread->m_vWorkers.clear();
    m_pMoney->m_vSelf.clear();
    m_pManager.reset(m_pMoneyManager = new MoneyManager(m_pMoney));
    m_pMoneyManager->SetLogicalName("CashManager");
    Dispensers();
    Store("<PersistedCashData><SavedPayouts>925:P|CoinOut,2x</SavedPayouts></PersistedCashData>");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CallWorker(*m_pManager, "TakeUpSavedPayouts", nullptr));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"The saved payouts cannot be read (the share \"CoinOut,2x\""}));
    EXPECT_TRUE(m_pMoney->m_vSelf.empty());
}

// The application's payout whose save failed: the dispense commands its handling posted were
// dropped with it, so nothing of it was paid, and it is reported so; the saved payouts are
// what the file holds.
TEST_F(CashMoneyTest, APayoutWhoseSaveFailedIsReportedUnpaidAndLeavesTheFileAsItWas)
{
    Dispensers();
    Store("<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>700"
          "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport></PersistedCashData>");
    std::unique_ptr<DeviceControlPacket> pRequest(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "CashDeviceManager", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Application", false));
    pRequest->SetCommand("Dispense");
    EXPECT_EQ(m_pStore.get(), m_pMoneyManager->HandlingSaveGroup(pRequest.get()));
    m_pStore->BeginGroup();
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_TRUE(m_pMoneyManager->Payouts().RecordOf(m_pCoin).CommandGoes(700, 0, 3, "", 0));
    EXPECT_EQ("700:P|CoinOut,700,0,3,0", Kept("/SavedPayouts"));
    {
        CashTesting::FileSizeLimit limit(64);
        EXPECT_FALSE(m_pStore->EndGroup());
    }
    m_pMoneyManager->HandlingSaveEnded(pRequest.get(), false);
    // The payout is reported, then the books that cannot be saved are told (the acceptors go off).
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    EventPacket* pReport = m_pMoney->m_vSelf[0].get();
    EXPECT_EQ("CASH_DATA_NOT_SAVED", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("ErrorKey")));
    EXPECT_EQ("DispenseChangeFailed", std::string(dynamic_cast<DeviceControlPacket*>(pReport)->GetCommand()));
    EXPECT_EQ("0", std::string(pReport->GetCustomPropertyValue("DispensedActual")));
    EXPECT_EQ("700", std::string(pReport->GetCustomPropertyValue("AmountOwed")));
    EXPECT_EQ("", Kept("/SavedPayouts"));
    EXPECT_EQ(std::string::npos, MoneyReadFile(m_file).find("SavedPayouts"));
}

// A share the module's start afresh left to the attendant's count stays so: a count of
// dispenses learnt after it is the fresh module's and tells nothing of the command before, so
// once its payout is reported only the count settles its doubt.
TEST_F(CashMoneyTest, AShareLeftToTheCountStaysSoWhenACountIsLearntAfter)
{
    Dispensers();
    Store("<PersistedCashData/>");
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    ShareRecord record = m_pMoneyManager->Payouts().RecordOf(m_pCoin);
    EXPECT_TRUE(record.CommandGoes(700, 0, 3, "", 0));
    record.CountBeforeLearnt(4);
    EXPECT_EQ("0:P|CoinOut,700,0,4,0", Kept("/SavedPayouts")) << "a count learnt after the command went is kept";
    m_pMoneyManager->Payouts().VoidCounts();
    record.CountBeforeLearnt(0);
    record.InDoubt(700);
    std::unique_ptr<DeviceControlPacket> pReport(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "CashDispenser", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "", false));
    pReport->SetSourceName(m_pMoney->GetThreadUniqueName());
    pReport->SetCommand("DispenseChangeFailed");
    m_pMoneyManager->HandlingSaveBegun(pReport.get());
    EXPECT_EQ("0:R|CoinOut,700,0,C,700", Kept("/SavedPayouts"));
    EXPECT_EQ(1, Count("CoinOut", "700")) << m_pMoney->LastSelf()->GetCustomPropertyValue("ErrorMessage").c_str();
}

// The attendant's count can come before the cash port connects (the application is there
// first on a loaded lane): the take-up after it, while the count is being booked, neither asks
// after that doubt nor tells it to be counted again; the other dispenser's doubt is told.
TEST_F(CashMoneyTest, ADoubtWhoseCountIsBeingBookedIsNotToldToBeCountedAgainAtTheTakeUp)
{
    Dispensers();
    Store("<PersistedCashData><SavedPayouts>925:R|CoinOut,25,0,C,25|NoteOut,900,0,C,900</SavedPayouts>"
          "</PersistedCashData>");
    ASSERT_EQ(1, Count("NoteOut", "500"));
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    EventPacket* pSettled = m_pMoney->LastSelf();
    EXPECT_EQ("DispenseChangeSettled", std::string(dynamic_cast<DeviceControlPacket*>(pSettled)->GetCommand()));
    EXPECT_EQ(0, CallWorker(*m_pManager, "TakeUpSavedPayouts", nullptr));
    EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    std::vector<std::string> vToCount;
    for (size_t n = 1; n < m_pMoney->m_vSelf.size(); ++n)
    {
        DeviceControlPacket* pTold = dynamic_cast<DeviceControlPacket*>(m_pMoney->m_vSelf[n].get());
        if (pTold != nullptr && std::string(pTold->GetCustomPropertyValue("ErrorKey")) == "DISPENSE_TO_COUNT")
            vToCount.push_back(std::string(pTold->GetDeviceName()) + " " +
                               pTold->GetCustomPropertyValue("AmountInDoubt").c_str());
    }
    EXPECT_EQ((std::vector<std::string>{"CoinOut 25"}), vToCount);
    EXPECT_EQ("925:R|CoinOut,25,0,C,25|NoteOut,900,0,C,900", Kept("/SavedPayouts"));
    // Its booking settles it; the coins' doubt stays for its own count.
    m_pMoneyManager->HandlingSaveBegun(pSettled);
    EXPECT_EQ("925:R|CoinOut,25,0,C,25", Kept("/SavedPayouts"));
}

// A wrong count the denominations can make is booked as any other; a recount of the same
// doubt (the dispenser has no other) corrects it: checked against the doubt it settled, posted
// as a correction of the latest count (one not booked yet too), booked as the difference to the
// totals, less or more, with the count the books keep. A recount equal to that count, or one
// that cannot be right, is refused naming the count, which stays; a correction of a count the
// books no longer hold books nothing.
TEST_F(CashMoneyTest, ARecountCorrectsTheCountBookedByItsDifference)
{
    Dispensers();
    Store("<PersistedCashData><CashTotalsReport><Total><AmountDispensed>2000</AmountDispensed></Total>"
          "<CurrentTransaction><AmountDispensed>2000</AmountDispensed></CurrentTransaction></CashTotalsReport>"
          "<SavedPayouts>1525:R:2.1|NoteOut,1500,0,C,1500</SavedPayouts></PersistedCashData>");
    auto Property = [](EventPacket* pPacket, const char* szName) {
        return std::string(pPacket->GetCustomPropertyValue(szName).c_str());
    };
    ASSERT_EQ(1, Count("NoteOut", "500"));
    m_pMoneyManager->HandlingSaveBegun(m_pMoney->LastSelf());
    EXPECT_EQ("", Kept("/SavedPayouts"));
    EXPECT_EQ("NoteOut,1500,500,2.1", Kept("/CountsBooked"));
    m_pMoney->m_vSelf.clear();

    const struct
    {
        const char* szAmount;
        const char* szWhy;
    } refused[] = {{"1600", "$16.00 is more than the $15.00 in doubt"},
                   {"700", "$7.00 cannot be paid in $5.00, $10.00 and $20.00 alone"},
                   {"500", "NoteOut has no payout in doubt left to a count"}};
    for (const auto& count : refused)
    {
        EXPECT_EQ(0, Count("NoteOut", count.szAmount)) << count.szAmount;
        ASSERT_EQ(1u, m_pMoney->m_vSelf.size()) << count.szAmount;
        EventPacket* pTold = m_pMoney->LastSelf();
        EXPECT_EQ("COUNT_REFUSED", Property(pTold, "ErrorKey"));
        EXPECT_EQ(count.szWhy, Property(pTold, "ErrorMessage"));
        EXPECT_EQ("0", Property(pTold, "AmountInDoubt"));
        EXPECT_EQ("1500", Property(pTold, "CountedInDoubt"));
        EXPECT_EQ("500", Property(pTold, "CountBooked"));
        m_pMoney->m_vSelf.clear();
    }
    EXPECT_EQ("NoteOut,1500,500,2.1", Kept("/CountsBooked"));

    // Less, then more before the first is booked: each corrects the latest count.
    ASSERT_EQ(1, Count("NoteOut", "0"));
    ASSERT_EQ(1, Count("NoteOut", "1500"));
    EXPECT_EQ(0, Count("NoteOut", "1500"));
    ASSERT_EQ(3u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("1500", Property(m_pMoney->LastSelf(), "CountBooked"));
    const std::vector<std::string> vFirst = PropertiesOf(m_pMoney->m_vSelf[0].get());
    for (const char* szProperty : {"RequestedDispenseAmount=1500", "DispensedActual=0", "CountedBefore=500",
                                   "Dispenser=NoteOut", "SaleId=2.1", "Counted=true"})
        EXPECT_NE(vFirst.end(), std::find(vFirst.begin(), vFirst.end(), szProperty)) << szProperty;
    for (size_t n = 0; n < 2; ++n)
        EXPECT_EQ("DispenseCountCorrected",
                  std::string(dynamic_cast<DeviceControlPacket*>(m_pMoney->m_vSelf[n].get())->GetCommand()));
    EXPECT_EQ("0", Property(m_pMoney->m_vSelf[1].get(), "CountedBefore"));
    auto Book = [this](EventPacket* pCorrection) {
        EXPECT_EQ(m_pStore.get(), m_pMoneyManager->HandlingSaveGroup(pCorrection)) << "booked in one save";
        ParameterList in;
        in.Add(pCorrection, "EventPacket");
        return CallWorker(*m_pManager, "BookRecount", &in);
    };
    std::vector<std::unique_ptr<EventPacket>> vCorrections;
    vCorrections.push_back(std::move(m_pMoney->m_vSelf[0]));
    vCorrections.push_back(std::move(m_pMoney->m_vSelf[1]));
    m_pMoney->m_vSelf.clear();
    EXPECT_EQ(1, Book(vCorrections[0].get()));
    EXPECT_EQ("1500", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ("1500", Kept("/CashTotalsReport/CurrentTransaction/AmountDispensed"));
    EXPECT_EQ("NoteOut,1500,0,2.1", Kept("/CountsBooked"));
    EXPECT_EQ(1, Book(vCorrections[1].get()));
    EXPECT_EQ("3000", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ("3000", Kept("/CashTotalsReport/CurrentTransaction/AmountDispensed"));
    EXPECT_EQ("NoteOut,1500,1500,2.1", Kept("/CountsBooked"));
    EXPECT_TRUE(m_pMoney->m_vSelf.empty());
    EXPECT_NE(std::string::npos, MoneyReadFile(m_file).find("<CountsBooked>NoteOut,1500,1500,2.1</CountsBooked>"));

    // The first again: the count it corrects is gone from the books.
    EXPECT_EQ(0, Book(vCorrections[0].get()));
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("the count it corrects is not the one the books hold", Property(m_pMoney->LastSelf(), "ErrorMessage"));
    EXPECT_EQ("3000", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ("NoteOut,1500,1500,2.1", Kept("/CountsBooked"));
}

// A count while a doubt of the dispenser still waits for its records is no recount of the count
// booked before; a correction takes nothing off totals that hold less than the count it corrects.
TEST_F(CashMoneyTest, ACountIsNoRecountWhileADoubtWaitsAndACorrectionKeepsTheTotalsAtZeroOrMore)
{
    Dispensers();
    Store("<PersistedCashData><CashTotalsReport><Total><AmountDispensed>10</AmountDispensed></Total>"
          "<CurrentTransaction><AmountDispensed>10</AmountDispensed></CurrentTransaction></CashTotalsReport>"
          "<SavedPayouts>963:R:3.1|NoteOut,900,0,7,900</SavedPayouts>"
          "<CountsBooked>CoinOut,25,25,1.1;NoteOut,900,500,2.1</CountsBooked></PersistedCashData>");
    EXPECT_EQ(0, Count("NoteOut", "1000"));
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("NoteOut has no payout in doubt left to a count",
              std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("ErrorMessage")));
    EXPECT_EQ("", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("CountBooked")));
    m_pMoney->m_vSelf.clear();

    ASSERT_EQ(1, Count("CoinOut", "0"));
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    ParameterList in;
    in.Add(m_pMoney->m_vSelf[0].get(), "EventPacket");
    EXPECT_EQ(0, CallWorker(*m_pManager, "BookRecount", &in));
    EXPECT_EQ("10", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ("10", Kept("/CashTotalsReport/CurrentTransaction/AmountDispensed"));
    EXPECT_EQ("CoinOut,25,25,1.1;NoteOut,900,500,2.1", Kept("/CountsBooked"));
    EXPECT_EQ("963:R:3.1|NoteOut,900,0,7,900", Kept("/SavedPayouts"));
}

// The payout whose own save failed while the disk still refuses: its report names what was
// asked and why none of it was paid, the books' error names the disk's word, and the report,
// whose own booking cannot be saved either, still goes to the application, said unsaved
// ("CashDataSaved" "false", booked ungrouped).
TEST_F(CashMoneyTest, APayoutRefusedAsItsSaveFailedIsReportedWithWhyThoughItsReportCannotBeSaved)
{
    Dispensers();
    Store("<PersistedCashData/>");
    std::unique_ptr<DeviceControlPacket> pRequest(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "CashDeviceManager", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Application", false));
    pRequest->SetCommand("Dispense");
    pRequest->AddCustomProperty("Amount", "700");
    pRequest->AddCustomProperty("SaleId", "3.1");
    ASSERT_EQ(m_pStore.get(), m_pMoneyManager->HandlingSaveGroup(pRequest.get()));
    m_pStore->BeginGroup();
    m_pMoneyManager->HandlingSaveBegun(pRequest.get());
    m_pStore->SetStrDataContent("//PersistedCashData/CashTotalsReport/CashDispensedData/RequestedDispenseAmount", "700");
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_TRUE(m_pMoneyManager->Payouts().RecordOf(m_pCoin).CommandGoes(700, 0, 3, "", 0));
    CashTesting::FileSizeLimit limit(64);
    EXPECT_FALSE(m_pStore->EndGroup());
    m_pMoneyManager->HandlingSaveEnded(pRequest.get(), false);
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    std::unique_ptr<EventPacket> pReport(std::move(m_pMoney->m_vSelf[0]));
    const std::string strWhy = m_pMoney->LastSelf()->GetCustomPropertyValue("CashDataNote").c_str();
    EXPECT_EQ(0u, strWhy.find("Cannot Save Contents to File")) << strWhy;
    EXPECT_EQ("700", std::string(pReport->GetCustomPropertyValue("RequestedDispenseAmount")));
    EXPECT_EQ("0", std::string(pReport->GetCustomPropertyValue("DispensedActual")));
    EXPECT_EQ("700", std::string(pReport->GetCustomPropertyValue("AmountOwed")));
    EXPECT_EQ("its payout could not be saved (" + strWhy + ")",
              std::string(pReport->GetCustomPropertyValue("OwedBecause")));

    // The report's booking, its save refused too.
    m_pMoney->m_vSelf.clear();
    ASSERT_EQ(m_pStore.get(), m_pMoneyManager->HandlingSaveGroup(pReport.get()));
    m_pStore->BeginGroup();
    m_pMoneyManager->HandlingSaveBegun(pReport.get());
    EXPECT_FALSE(m_pStore->EndGroup());
    m_pMoneyManager->HandlingSaveEnded(pReport.get(), false);
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    DeviceControlPacket* pPassedOn = m_pMoney->LastSelf();
    EXPECT_EQ("DispenseChangeFailed", std::string(pPassedOn->GetCommand()));
    EXPECT_EQ("false", std::string(pPassedOn->GetCustomPropertyValue("CashDataSaved")));
    EXPECT_EQ("700", std::string(pPassedOn->GetCustomPropertyValue("AmountOwed")));
    EXPECT_EQ("3.1", std::string(pPassedOn->GetCustomPropertyValue("SaleId")));
    EXPECT_EQ(nullptr, m_pMoneyManager->HandlingSaveGroup(pPassedOn)) << "booked in a group again";
}

// Books read from their copy, or lost, are not the lane's latest: "PayoutRecords" names them
// so ("CashDataNotLatest") from that start on, the mark saved with the books (a start after
// reads the same books as the latest), until the application's next payout clears it.
TEST_F(CashMoneyTest, BooksNotTheLatestAreNamedInThePayoutRecordsUntilTheApplicationsNextPayout)
{
    Dispensers();
    auto notLatest = [this]() {
        EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
        return std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("CashDataNotLatest"));
    };
    Store("<PersistedCashData/>").SetLoadOutcome(DataStorageContainer::LoadOutcome::READ, "", "");
    EXPECT_EQ("", notLatest());
    Store("<PersistedCashData/>").SetLoadOutcome(DataStorageContainer::LoadOutcome::LOST, "lost", "");
    // Marked once a run: this run's start read the latest books.
    EXPECT_EQ("", notLatest());

    MoneyManager next(m_pMoney);
    next.SetLogicalName("CashManager");
    auto nextNotLatest = [this, &next]() {
        EXPECT_EQ(1, CallWorker(next, "TellPayoutRecords", nullptr));
        return std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("CashDataNotLatest"));
    };
    EXPECT_EQ("CASH_DATA_LOST", nextNotLatest());
    EXPECT_NE(std::string::npos, MoneyReadFile(m_file).find("<CashDataNotLatest>CASH_DATA_LOST</CashDataNotLatest>"));
    Store(MoneyReadFile(m_file));
    EXPECT_EQ("CASH_DATA_LOST", nextNotLatest()) << "the mark is gone with a stop";

    std::unique_ptr<DeviceControlPacket> pRequest(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "CashDeviceManager", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Application", false));
    pRequest->SetCommand("Dispense");
    next.HandlingSaveBegun(pRequest.get());
    EXPECT_EQ("", Kept("/CashDataNotLatest"));
    EXPECT_EQ("", nextNotLatest());
}

// The application's sale of a payout ("SaleId" of its ask) goes into its saved payout and its
// report; the report booked is kept for the application until its next ask and told when it
// asks what the machine holds ("PayoutRecords"). An ask while a payout is being paid (the
// table takes none then) leaves the sale of the one in progress and the report kept.
TEST_F(CashMoneyTest, APayoutsSaleGoesIntoItsRecordAndReportAndTheReportIsKeptUntilTheNextAsk)
{
    Dispensers();
    // Both offline: the report's reason is kept with it.
    m_pCoin->SetDispenserDeviceOnline(false);
    m_pNote->SetDispenserDeviceOnline(false);
    Store("<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>700"
          "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport></PersistedCashData>");
    auto ask = [](const char* szSale) {
        std::unique_ptr<DeviceControlPacket> pRequest(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "CashDeviceManager", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Application", false));
        pRequest->SetCommand("Dispense");
        pRequest->AddCustomProperty("Amount", "700");
        pRequest->AddCustomProperty("SaleId", szSale);
        return pRequest;
    };
    auto has = [](EventPacket* pPacket, const char* szProperty) {
        const std::vector<std::string> vProperties = PropertiesOf(pPacket);
        return std::find(vProperties.begin(), vProperties.end(), szProperty) != vProperties.end();
    };
    std::unique_ptr<DeviceControlPacket> pFirst = ask("4.1");
    m_pMoneyManager->HandlingSaveBegun(pFirst.get());
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_EQ("700:P:4.1", Kept("/SavedPayouts"));
    std::unique_ptr<DeviceControlPacket> pWhilePaying = ask("5.1");
    m_pMoneyManager->HandlingSaveBegun(pWhilePaying.get());
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    ASSERT_EQ(1u, m_pMoney->m_vSelf.size());
    EXPECT_TRUE(has(m_pMoney->LastSelf(), "SaleId=4.1")) << "the report names the sale of its payout";
    m_pMoneyManager->HandlingSaveBegun(m_pMoney->LastSelf());
    EXPECT_EQ("4.1,DispenseChangeFailed,700,0,,700,CoinOut is offline; NoteOut is offline", KeptReport());
    EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    ASSERT_EQ(2u, m_pMoney->m_vSelf.size());
    EXPECT_EQ("PayoutRecords", std::string(m_pMoney->LastSelf()->GetCommand()));
    for (const char* szProperty : {"SaleId=4.1", "Report=DispenseChangeFailed", "RequestedDispenseAmount=700",
                                   "DispensedActual=0", "AmountOwed=700", "OwedBecause=CoinOut is offline; NoteOut is offline"})
        EXPECT_TRUE(has(m_pMoney->LastSelf(), szProperty)) << szProperty;
    EXPECT_EQ("", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("PayingSaleId")));
    std::unique_ptr<DeviceControlPacket> pNext = ask("6.1");
    m_pMoneyManager->HandlingSaveBegun(pNext.get());
    EXPECT_EQ("", Kept("/PayoutReportKept")) << "the next ask says the report was taken";
    ASSERT_EQ(1, CallWorker(*m_pManager, "PrepareForDispense", nullptr));
    EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    EXPECT_TRUE(has(m_pMoney->LastSelf(), "PayingSaleId=6.1"));
}

// The acceptors' enable names the application's sale: each tender booked from then on is kept
// in the same save, named by the sale and its number in it, and told again when the
// application asks what the machine holds, until the acceptors are enabled for another sale.
TEST_F(CashMoneyTest, TheTendersOfTheAcceptorsSaleAreKeptNumberedAndToldUntilAnotherSaleIsEnabled)
{
    Store("<PersistedCashData/>");
    TestCashDevice* pCoinIn = Member("GetNewTestCoinAcceptor", "CoinIn");
    auto enable = [](const char* szSale) {
        std::unique_ptr<DeviceControlPacket> pRequest(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "CashDeviceManager", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Application", false));
        pRequest->SetCommand("EnableAcceptor");
        if (szSale != nullptr)
            pRequest->AddCustomProperty("SaleId", szSale);
        return pRequest;
    };
    auto book = [this](DeviceControlPacket* pPacket) {
        if (pPacket->GetCommand() == "EnableAcceptor")
        {
            // The table's "TenderSale" before its enable goes.
            ParameterList in;
            in.Add(static_cast<EventPacket*>(pPacket), "EventPacket");
            EXPECT_EQ(1, CallWorker(*m_pManager, "KeepTenderSale", &in));
            return;
        }
        EXPECT_EQ(m_pStore.get(), m_pMoneyManager->HandlingSaveGroup(pPacket)) << "booked in one save";
        m_pMoneyManager->HandlingSaveBegun(pPacket);
    };
    auto records = [this]() {
        EXPECT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
        return m_pMoney->LastSelf();
    };
    // Without a sale named nothing is kept, and the tender names none.
    pCoinIn->TenderWithToken(25, "25c");
    book(m_pMoney->LastSelf());
    EXPECT_EQ("", Kept("/TendersKept"));
    EXPECT_EQ("", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("SaleId")));
    book(enable(nullptr).get());
    EXPECT_EQ("", Kept("/TendersKept")) << "an enable naming no sale";

    std::unique_ptr<DeviceControlPacket> pEnable = enable("7");
    book(pEnable.get());
    EXPECT_EQ("7:", Kept("/TendersKept"));
    EXPECT_NE(std::string::npos, MoneyReadFile(m_file).find("7:")) << "saved before the enable goes";
    pCoinIn->TenderWithToken(25, "25c");
    book(m_pMoney->LastSelf());
    pCoinIn->MultipleTenderWithAmount(100);
    book(m_pMoney->LastSelf());
    EXPECT_EQ("7:25,100", Kept("/TendersKept"));
    EXPECT_EQ("7", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("SaleId")));
    EXPECT_EQ("2", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("TenderNumber")));
    // Enabled again for the same sale (a second pay press): its tenders stay.
    book(enable("7").get());
    EXPECT_EQ("7:25,100", Kept("/TendersKept"));
    DeviceControlPacket* pRecords = records();
    EXPECT_EQ("PayoutRecords", std::string(pRecords->GetCommand()));
    EXPECT_EQ("7", std::string(pRecords->GetCustomPropertyValue("TenderSaleId")));
    // One property per tender, after how many there are.
    EXPECT_EQ("2", std::string(pRecords->GetCustomPropertyValue("TendersKept")));
    EXPECT_EQ("25", std::string(pRecords->GetCustomPropertyValue("TenderKept1")));
    EXPECT_EQ("100", std::string(pRecords->GetCustomPropertyValue("TenderKept2")));
    // Kept in the file, for the next start.
    EXPECT_NE(std::string::npos, MoneyReadFile(m_file).find("7:25,100"));

    book(enable("8").get());
    EXPECT_EQ("8:", Kept("/TendersKept")) << "the application has taken the tenders before";
    EXPECT_EQ("8", std::string(records()->GetCustomPropertyValue("TenderSaleId")));
    EXPECT_EQ("", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("TendersKept")));
    // Kept text that does not read is told nowhere as tenders (and logged).
    for (const char* szKept : {"8:2x", "8:25,", "8", "no sale!:25"})
    {
        SCOPED_TRACE(szKept);
        Store(std::string("<PersistedCashData><TendersKept>") + szKept + "</TendersKept></PersistedCashData>");
        EXPECT_EQ("", std::string(records()->GetCustomPropertyValue("TenderSaleId")));
    }
}

// The report kept for the application names why its owed part could not be paid, as the
// report told live does; a report kept by an older lane, without it, still reads.
TEST_F(CashMoneyTest, AKeptReportTellsWhyItsOwedPartWasNotPaidAndAnOlderOneStillReads)
{
    Dispensers();
    Store("<PersistedCashData/>");
    std::unique_ptr<DeviceControlPacket> pReport(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "CashDispenser", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "", false));
    pReport->SetSourceName(m_pMoney->GetThreadUniqueName());
    pReport->SetCommand("DispenseChangeFailed");
    for (const auto& property : std::vector<std::pair<const char*, const char*>>{
             {"SaleId", "4.1"}, {"RequestedDispenseAmount", "925"}, {"DispensedActual", "225"},
             {"AmountOwed", "700"}, {"OwedBecause", "NoteOut stopped part way, with an error"}})
        pReport->AddCustomProperty(property.first, property.second);
    m_pMoneyManager->HandlingSaveBegun(pReport.get());
    EXPECT_EQ("4.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way, with an error", KeptReport());
    ASSERT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    EXPECT_EQ("NoteOut stopped part way, with an error",
              std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("OwedBecause")));
    EXPECT_EQ("700", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("AmountOwed")));

    Store("<PersistedCashData><PayoutReportKept>4.1,DispenseChangeFailed,925,225,,700</PayoutReportKept>"
          "</PersistedCashData>");
    ASSERT_EQ(1, CallWorker(*m_pManager, "TellPayoutRecords", nullptr));
    EXPECT_EQ("4.1", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("SaleId")));
    EXPECT_EQ("700", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("AmountOwed")));
    EXPECT_EQ("", std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("OwedBecause")));
}

// A member that fails to learn again what the module changed in a silence is told; the
// others still learn.
TEST_F(CashMoneyTest, AMemberThatCannotLearnAgainAfterASilenceIsToldAndTheOthersStillLearn)
{
    Dispensers();
    m_pCoin->SetThrows(true);
    DeviceLog::Clear();
    testing::internal::CaptureStdout();
    m_pMoneyManager->CashModuleAnswersAgain(true);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(DeviceLogHas("CashCall(NoteOut,ModuleAnswersAgain)"));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"CoinOut could not learn again what the cash module changed in its silence: the diagnostic could not "
                 "be asked"}))
        << strOut;
}

// Dispensers that pay a scripted part of each request and keep a ledger: every retry asks
// for exactly what is still unpaid, there are at most three, and the final report says
// what the ledgers paid.
TEST_F(CashMoneyTest, RetriesAskForExactlyTheUnpaidRestAndTheReportMatchesTheLedgers)
{
    struct Round
    {
        long lCoin;
        long lNote;
        bool bComplete; // both complete; otherwise the note dispenser fails
    };
    struct Script
    {
        const char* szName;
        std::vector<Round> vRounds;
        const char* szFinal;
        size_t nRetries;
    };
    const Script kScripts[] = {
        {"paid after one retry", {{500, 300, false}, {0, 700, true}}, "DispenseChangeComplete", 1},
        {"retries used up", {{100, 0, false}, {100, 0, false}, {100, 0, false}, {100, 0, false}},
         "DispenseChangeFailed", 3},
        {"short after a retry", {{0, 1000, false}, {200, 0, true}}, "DispenseChangeFailed", 1},
    };
    for (const Script& script : kScripts)
    {
        SCOPED_TRACE(script.szName);
        m_vDevices.clear();
        m_pThread->m_vWorkers.clear();
        m_pMoney->m_vSelf.clear();
        Dispensers();
        m_pNote->SetRetryAllowed(true);
        // As the table does at each dispense start: the requested amount, no retries yet.
        Store("<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>1500"
              "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport>"
              "<DispenseRetryCount>0</DispenseRetryCount></PersistedCashData>");
        std::vector<long> vCoinLedger;
        std::vector<long> vNoteLedger;
        auto Paid = [&]() {
            long lSum = 0;
            for (long l : vCoinLedger)
                lSum += l;
            for (long l : vNoteLedger)
                lSum += l;
            return lSum;
        };
        std::vector<std::string> vRetryAmounts;
        long lResult = 0;
        for (const Round& round : script.vRounds)
        {
            vCoinLedger.push_back(round.lCoin);
            vNoteLedger.push_back(round.lNote);
            m_pCoin->SetDispensed(m_pCoin->DispensedAmount() + round.lCoin);
            m_pNote->SetDispensed(m_pNote->DispensedAmount() + round.lNote);
            m_pCoin->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
            m_pNote->SetDispenserState(round.bComplete ? CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE
                                                       : CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            testing::internal::CaptureStdout();
            lResult = CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr);
            testing::internal::GetCapturedStdout();
            if (lResult != 2)
                break;
            vRetryAmounts.push_back(Kept("/DispenseRetryAmount"));
            EXPECT_EQ(std::to_string(1500 - Paid()), vRetryAmounts.back());
            EXPECT_EQ(std::to_string(Paid()), Kept("/DispenseRetryData/DispensedActual"));
        }
        EXPECT_EQ(1, lResult);
        EXPECT_EQ(script.nRetries, vRetryAmounts.size());
        DeviceControlPacket* pReport = m_pMoney->LastSelf();
        ASSERT_NE(nullptr, pReport);
        EXPECT_EQ(script.szFinal, std::string(pReport->GetCommand()));
        EXPECT_EQ(std::to_string(Paid()), std::string(pReport->GetCustomPropertyValue("DispensedActual")));
        EXPECT_EQ("1500", std::string(pReport->GetCustomPropertyValue("RequestedDispenseAmount")));
    }
}

// A retry whose record cannot be saved is not started: the dispense fails instead.
TEST_F(CashMoneyTest, ARetryThatCannotBeSavedFailsTheDispenseAndLeavesTheRecordAsItWas)
{
    Dispensers();
    const std::string strOld = "<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>1500"
                               "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport><DispenseRetryCount>1"
                               "</DispenseRetryCount><Padding>" + std::string(300, 'p') + "</Padding></PersistedCashData>";
    Store(strOld);
    m_pCoin->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    m_pNote->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
    m_pNote->SetDispensed(1000);
    m_pCoin->SetRetryAllowed(true);
    long lResult = 0;
    {
        CashTesting::FileSizeLimit limit(64);
        lResult = CallWorker(*m_pManager, "DefaultWaitForDispenseResponse", nullptr);
    }
    EXPECT_EQ(1, lResult);
    ASSERT_NE(nullptr, m_pMoney->LastSelf());
    EXPECT_EQ("DispenseChangeFailed", std::string(m_pMoney->LastSelf()->GetCommand()));
    EXPECT_EQ("1", Kept("/DispenseRetryCount"));
    EXPECT_EQ("", Kept("/DispenseRetryAmount"));
    EXPECT_EQ(strOld, MoneyReadFile(m_file));
}

TEST_F(CashMoneyTest, FailDispenseReportsWhatEachDispenserThatExistsPaidAndCompleteNeedsBoth)
{
    m_pCoin = Member("GetNewTestCoinDispenser", "CoinOut");
    Gather();
    Store("<PersistedCashData><CashTotalsReport><CashDispensedData><RequestedDispenseAmount>700"
          "</RequestedDispenseAmount></CashDispensedData></CashTotalsReport></PersistedCashData>");
    m_pCoin->SetDispensed(300);
    m_pCoin->SetMaintainsCashPosition(true);
    m_pCoin->UpdateCashPositionDetail(25, 40, 0, true);
    m_pMoneyManager->SendDispenseComplete(700, 700, "", "", "", "", "", "DispenseChangeComplete");
    EXPECT_TRUE(m_pMoney->m_vSelf.empty());
    // What was neither paid nor in doubt is named owed; a dispenser whose state was never told
    // (no status asked or answered yet) gives no reason, one set offline does.
    const std::vector<std::string> vOwed{"DeviceClassType=", "RequestedDispenseAmount=700", "DispensedActual=300",
                                         "CoinDispenseDetail=", "CoinPositionDetail=25:40:0;", "AmountOwed=400"};
    const std::vector<std::string> vEnd{"NewState=CMC_IDLE", "ErrorEvent=CME_CAD_DISPENSER_FAIL_DURING_DISPENSE"};
    auto with = [&](std::vector<std::string> vMiddle) {
        std::vector<std::string> vAll = vOwed;
        vAll.insert(vAll.end(), vMiddle.begin(), vMiddle.end());
        vAll.insert(vAll.end(), vEnd.begin(), vEnd.end());
        return vAll;
    };
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE,
                                  CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    ASSERT_NE(nullptr, m_pMoney->LastSelf());
    EXPECT_EQ(with({}), PropertiesOf(m_pMoney->LastSelf()));
    m_pCoin->SetDispenserDeviceOnline(false);
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE,
                                  CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    ASSERT_NE(nullptr, m_pMoney->LastSelf());
    EXPECT_EQ(with({"OwedBecause=CoinOut is offline"}), PropertiesOf(m_pMoney->LastSelf()));
    // Back online, it is no reason again.
    m_pCoin->SetDispenserDeviceOnline(true);
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE,
                                  CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    ASSERT_NE(nullptr, m_pMoney->LastSelf());
    EXPECT_EQ(with({}), PropertiesOf(m_pMoney->LastSelf()));
    // One that stopped in the dispense is named so.
    m_pCoin->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE,
                                  CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    ASSERT_NE(nullptr, m_pMoney->LastSelf());
    EXPECT_EQ("CoinOut stopped part way with an error",
              std::string(m_pMoney->LastSelf()->GetCustomPropertyValue("OwedBecause").c_str()));
}

// ---- Collect acknowledgement and totals ----

TEST_F(CashMoneyTest, CollectACKBooksTheEscrowOrTheSmallerPartAskedForAndAcknowledgesIt)
{
    struct Row
    {
        const char* szRequest; // the packet's data, "" for none
        long lCollected;
    };
    const Row kRows[] = {
        {"", 1000},
        {"<AcceptCashCollected><AcceptPartialAmount>true</AcceptPartialAmount><PartialAmount>400</PartialAmount>"
         "</AcceptCashCollected>",
         400},
        {"<AcceptCashCollected><AcceptPartialAmount>true</AcceptPartialAmount><PartialAmount>1200</PartialAmount>"
         "</AcceptCashCollected>",
         1000},
        {"<AcceptCashCollected><AcceptPartialAmount>true</AcceptPartialAmount><PartialAmount>0</PartialAmount>"
         "</AcceptCashCollected>",
         1000},
        // A negative part would add to the escrow: the whole escrow is collected instead.
        {"<AcceptCashCollected><AcceptPartialAmount>true</AcceptPartialAmount><PartialAmount>-300</PartialAmount>"
         "</AcceptCashCollected>",
         1000},
        {"<AcceptCashCollected><AcceptPartialAmount>false</AcceptPartialAmount><PartialAmount>400</PartialAmount>"
         "</AcceptCashCollected>",
         1000},
    };
    Gather();
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szRequest);
        m_pMoney->m_vSource.clear();
        m_pMoneyManager->m_vAccounting.clear();
        Store("<PersistedCashData><CashTotalsReport><Total><AmountCollected>5000</AmountCollected></Total>"
              "<CashEscrowData><EscrowAmount>1000</EscrowAmount></CashEscrowData></CashTotalsReport>"
              "</PersistedCashData>");
        std::unique_ptr<DeviceControlPacket> pRequest(
            ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("AcceptCashCollected", "Host"));
        if (*row.szRequest != '\0')
            pRequest->SetData(row.szRequest);
        ParameterList in;
        in.Add(static_cast<EventPacket*>(pRequest.get()), "EventPacket");
        EXPECT_EQ(1, CallWorker(*m_pManager, "CollectACK", &in));
        EXPECT_EQ(std::to_string(5000 + row.lCollected), Kept("/CashTotalsReport/Total/AmountCollected"));
        EXPECT_EQ(std::to_string(row.lCollected), Kept("/CashTotalsReport/CurrentTransaction/AmountCollected"));
        EXPECT_EQ(std::to_string(1000 - row.lCollected), Kept("/CashTotalsReport/CashEscrowData/EscrowAmount"));
        // The entry names the (here unset) state and the amount collected.
        EXPECT_EQ(std::vector<std::string>{"CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED  " + std::to_string(row.lCollected)},
                  m_pMoneyManager->m_vAccounting);
        ASSERT_EQ(1u, m_pMoney->m_vSource.size());
        DeviceControlPacket* pAck = dynamic_cast<DeviceControlPacket*>(m_pMoney->m_vSource[0].get());
        ASSERT_NE(nullptr, pAck);
        EXPECT_EQ(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, std::string(pAck->GetPacketID()));
        EXPECT_EQ("CashDeviceManager", std::string(pAck->GetDeviceClass()));
        EXPECT_EQ("ACCEPT_CASH_COLLECTED_ACK", std::string(pAck->GetCommand()));
        XMLDataWrapper* pData = pAck->GetContainedDataPtr();
        ASSERT_NE(nullptr, pData);
        EXPECT_EQ(std::to_string(row.lCollected),
                  std::string(pData->GetSingleValue("//CashCollectedData/CollectedAmount", TRUE)));
        EXPECT_EQ(std::to_string(1000 - row.lCollected),
                  std::string(pData->GetSingleValue("//CashCollectedData/EscrowAmount", TRUE)));
    }

    // Without the event packet: refused, also when validating.
    ParameterList none;
    EXPECT_EQ(0, CallWorker(*m_pManager, "CollectACK", &none, true));
}

// What the table books on a tender, a dispense result or a note dispenser's interim
// report the thread's own devices posted is saved as one, as a cash-port reply's handling is; other packets are not grouped.
TEST_F(CashMoneyTest, TheHandlingOfATenderOrADispenseResultTheDevicesPostedIsOneSave)
{
    Store("<PersistedCashData/>");
    TestCashDevice* pCoinIn = Member("GetNewTestCoinAcceptor", "CoinIn");
    Dispensers();
    pCoinIn->TenderWithToken(25, "25c");
    pCoinIn->MultipleTenderWithAmount(50);
    m_pMoneyManager->SendDispenseComplete(100, 100, "", "", "", "", "", "DispenseChangeComplete");
    m_pMoneyManager->FailDispense(CashMachineStates::CMC_IDLE, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    pCoinIn->SendCashDeviceWarning();
    // A note dispenser's interim report is booked with the reply that carried it.
    m_pMoneyManager->SendDispenseComplete(-1, -1, "", "500:1:0;", "", "", "", "InterimNoteDispenseComplete");
    ASSERT_EQ(6u, m_pMoney->m_vSelf.size());
    const bool kGrouped[] = {true, true, true, true, false, true};
    for (size_t n = 0; n < m_pMoney->m_vSelf.size(); ++n)
    {
        EventPacket* pPacket = m_pMoney->m_vSelf[n].get();
        EXPECT_EQ(kGrouped[n] ? m_pStore.get() : nullptr, m_pMoneyManager->HandlingSaveGroup(pPacket))
            << pPacket->GetPacketID();
    }
    // The same report from another thread is not the machine's own.
    m_pMoney->m_vSelf[2]->SetSourceName("Elsewhere");
    EXPECT_EQ(nullptr, m_pMoneyManager->HandlingSaveGroup(m_pMoney->m_vSelf[2].get()));
}

TEST_F(CashMoneyTest, UpdateTotalsAddsToTheTotalsAndTakesTheCollectOffTheEscrowInOneSave)
{
    Gather();
    Store("<PersistedCashData><CashTotalsReport><Total><AmountCollected>1000</AmountCollected></Total>"
          "<CurrentTransaction><AmountCollected>200</AmountCollected></CurrentTransaction>"
          "<CashEscrowData><EscrowAmount>500</EscrowAmount></CashEscrowData></CashTotalsReport></PersistedCashData>");
    EXPECT_TRUE(m_pManager->UpdateTotals(150, 0));
    EXPECT_EQ("1150", Kept("/CashTotalsReport/Total/AmountCollected"));
    EXPECT_EQ("350", Kept("/CashTotalsReport/CurrentTransaction/AmountCollected"));
    EXPECT_EQ("350", Kept("/CashTotalsReport/CashEscrowData/EscrowAmount"));
    EXPECT_TRUE(m_pManager->UpdateTotals(0, 80));
    EXPECT_EQ("80", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ("80", Kept("/CashTotalsReport/CurrentTransaction/AmountDispensed"));
    const std::string strSaved = MoneyReadFile(m_file);
    EXPECT_NE(std::string::npos, strSaved.find("<AmountCollected>1150</AmountCollected>"));
    EXPECT_NE(std::string::npos, strSaved.find("<AmountDispensed>80</AmountDispensed>"));

    // Nothing to book (zero or negative amounts): true, nothing changes.
    EXPECT_TRUE(m_pManager->UpdateTotals(0, 0));
    EXPECT_TRUE(m_pManager->UpdateTotals(-5, -5));
    EXPECT_EQ(strSaved, MoneyReadFile(m_file));

    // A save that fails books none of it: false, document and file as they were.
    WriteFile(m_file, strSaved + std::string(300, ' '));
    {
        CashTesting::FileSizeLimit limit(64);
        EXPECT_FALSE(m_pManager->UpdateTotals(100, 100));
    }
    EXPECT_EQ("1150", Kept("/CashTotalsReport/Total/AmountCollected"));
    EXPECT_EQ("350", Kept("/CashTotalsReport/CashEscrowData/EscrowAmount"));
    EXPECT_EQ("80", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ(strSaved + std::string(300, ' '), MoneyReadFile(m_file));
}

// A collect whose booking fails is not acknowledged.
TEST_F(CashMoneyTest, ACollectWhoseTotalsCannotBeSavedIsNotAcknowledged)
{
    Gather();
    Store("<PersistedCashData><CashTotalsReport><CashEscrowData><EscrowAmount>600</EscrowAmount></CashEscrowData>"
          "</CashTotalsReport><Padding>" + std::string(300, 'p') + "</Padding></PersistedCashData>");
    std::unique_ptr<DeviceControlPacket> pRequest(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("AcceptCashCollected", "Host"));
    ParameterList in;
    in.Add(static_cast<EventPacket*>(pRequest.get()), "EventPacket");
    testing::internal::CaptureStdout();
    {
        CashTesting::FileSizeLimit limit(64);
        EXPECT_EQ(0, CallWorker(*m_pManager, "CollectACK", &in));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_pMoney->m_vSource.empty());
    EXPECT_EQ("600", Kept("/CashTotalsReport/CashEscrowData/EscrowAmount"));
    EXPECT_EQ("", Kept("/CashTotalsReport/Total/AmountCollected"));
}

TEST_F(CashMoneyTest, UpdateDispenseTotalBooksOnlyWithItsSevenParametersAndNoNegativeAmount)
{
    Dispensers();
    Store("<PersistedCashData><CashTotalsReport/></PersistedCashData>");
    auto Inputs = [](long lDispense, long lCollect) {
        ParameterList in;
        in.Add(lDispense, "DispenseAmt");
        in.Add(lCollect, "CollectAmt");
        for (const char* szName : {"CoinDispenseDetail", "NoteDispenseDetail", "NoteRejectDetail",
                                   "CoinPositionDetail", "NotePositionDetail"})
            in.Add(zelkString(), szName);
        return in;
    };
    ParameterList wrongKind;
    wrongKind.Add(zelkString("700"), "DispenseAmt");
    wrongKind.Add(0L, "CollectAmt");
    for (const char* szName : {"CoinDispenseDetail", "NoteDispenseDetail", "NoteRejectDetail", "CoinPositionDetail",
                               "NotePositionDetail"})
        wrongKind.Add(zelkString(), szName);
    ParameterList missing = Inputs(700, 0);
    ParameterList shortList;
    shortList.Add(700L, "DispenseAmt");
    ParameterList negative = Inputs(-700, 0);
    for (ParameterList* pBad : {&wrongKind, &shortList, &negative})
        EXPECT_EQ(0, CallWorker(*m_pManager, "UpdateDispenseTotal", pBad));
    EXPECT_EQ(0, CallWorker(*m_pManager, "UpdateDispenseTotal", &wrongKind, true));
    EXPECT_EQ("", Kept("/CashTotalsReport/Total/AmountDispensed"));

    // Blank detail: both blank-input lines, the amounts still booked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, CallWorker(*m_pManager, "UpdateDispenseTotal", &missing));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"UpdateDispenseTotal skipping Coin detail -- input is blank"}));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"UpdateDispenseTotal skipping Note detail -- input is blank"}));
    EXPECT_EQ("700", Kept("/CashTotalsReport/Total/AmountDispensed"));
    EXPECT_EQ("700", Kept("/CashTotalsReport/CurrentTransaction/AmountDispensed"));
}

} // namespace

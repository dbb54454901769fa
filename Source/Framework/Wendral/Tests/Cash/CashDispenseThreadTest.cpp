// Money in and out through the running cash device thread: the cash machine, two test
// dispensers that pay a scripted part of each request and keep a ledger, and a test coin
// acceptor, driven by the cash dispense table of Tests/data ("CashDispenseTable": it puts
// each dispense's amount on record and resets the retry count, asks the dispensers,
// retries with the rest on record, books what each dispense paid, holds tenders in escrow
// and collects them). "PersistedCashData" is saved to its file in the lane tree on every
// change.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "CashMachineFixture.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

std::string DispenseChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>Cash</SubSystemName></ChildThread>";
}

std::string DispenseEntry(const char* szName, const char* szFactory, const char* szMethod, const char* szInit = "")
{
    return std::string("<DeviceEntry name=\"") + szName + "\"><FactoryName>" + szFactory +
           "</FactoryName><FactoryMethod>" + szMethod + "</FactoryMethod><InitializeString>" + szInit +
           "</InitializeString></DeviceEntry>";
}

class CashDispenseThreadTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Starts Top with the timer thread and the cash device thread "Cash" on the cash
    // dispense table, "PersistedCashData" loaded from that text.
    void StartCash(const std::string& strPersisted = "<PersistedCashData/>")
    {
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            DispenseChild("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            DispenseChild("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Cash\">"
            "<DataStorageContainer><StorageName>CashDevicesData</StorageName></DataStorageContainer>"
            "<DataStorageContainer><StorageName>PersistedCashData</StorageName>"
            "<LoadPath>..\\Config\\PersistedCashData.xml</LoadPath>"
            "<PersistenceModel>Automatic</PersistenceModel></DataStorageContainer>"
            "<DataStorageContainer><StorageName>CashMachineTemplates</StorageName><ReadOnly>true</ReadOnly>"
            "</DataStorageContainer></ThreadChildList></LoadConfig>";
        const std::string strDevices =
            "<DeviceConfig>" +
            DispenseEntry("CashMachine", "WendralFactory", "GetNewCashDeviceManager", "CashDispenseTable") +
            DispenseEntry("CoinOutEntry", "TestCashDeviceFactory", "GetNewTestCoinDispenser") +
            DispenseEntry("NoteOutEntry", "TestCashDeviceFactory", "GetNewTestNoteDispenser") +
            DispenseEntry("CoinInEntry", "TestCashDeviceFactory", "GetNewTestCoinAcceptor") + "</DeviceConfig>";
        std::string strFactories = CashTesting::CashFactoryConfigText();
        strFactories.insert(strFactories.rfind("</FactoryConfig>"),
                            "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
                            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>");
        const std::map<std::string, std::string> texts{
            {"DispenseLoad", strLoad},
            {"DispenseDevices", strDevices},
            {"DispenseFactories", strFactories},
            {"DispenseCashDevices",
             "<CashDevices><TokenDefinition><TokenMap id='USCoins' Type='Coin' Currency='USD'>"
             "<Token id='0x05'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display></Token>"
             "<Token id='0xAB'><Enabled>true</Enabled><Value>100</Value><Display>$1</Display></Token>"
             "</TokenMap></TokenDefinition></CashDevices>"},
        };
        for (const auto& text : texts)
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
        WriteFile(PersistedFile(), strPersisted);
        std::map<std::string, std::vector<std::string>> configs{
            {"LoadConfig", {"..\\Config\\DispenseLoad.xml"}},
            {"DeviceConfig", {"..\\Config\\DispenseDevices.xml"}},
            {"FactoryConfig", {"..\\Config\\DispenseFactories.xml"}},
            {"CashDevices", {"..\\Config\\DispenseCashDevices.xml"}},
        };
        for (const char* szName : {"CashDispenseTable", "CashDispenseActions", "CashDispenseFilters"})
            configs[szName] = {std::string("..\\Config\\") + szName + ".xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        ASSERT_TRUE(DeviceLog::WaitFor("CashInit(NoteOut)", ThreadTestSupport::kSoon));
        m_pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
        ASSERT_NE(nullptr, m_pManager);
        m_pCoinOut = dynamic_cast<TestCashDevice*>(m_pManager->GetDevicePtrByName("CoinOut"));
        m_pNoteOut = dynamic_cast<TestCashDevice*>(m_pManager->GetDevicePtrByName("NoteOut"));
        m_pCoinIn = dynamic_cast<TestCashDevice*>(m_pManager->GetDevicePtrByName("CoinIn"));
        ASSERT_TRUE(m_pCoinOut != nullptr && m_pNoteOut != nullptr && m_pCoinIn != nullptr);
        m_pCoinIn->SetCashOption("CashDeviceCurrency", "USD");
        RecordingThread* pTop = Find("Top");
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
            if (pControl == nullptr)
                return;
            XMLDataWrapper* pData = pControl->GetContainedDataPtr();
            std::lock_guard<std::mutex> lock(m_topLock);
            m_vTop.push_back(std::string(pControl->GetCommand()) + " " +
                             (pData != nullptr && pData->Loaded() ? std::string(pData->GetContainedXML(TRUE, false))
                                                                  : std::string()));
        });
    }

    std::filesystem::path PersistedFile() { return m_root / "Config" / "PersistedCashData.xml"; }

    // A packet of that id with those properties into the back of the cash thread's queue.
    void Post(const char* szId, const std::vector<std::pair<const char*, std::string>>& vProperties,
              const char* szData = nullptr)
    {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szId, "Test");
        for (const auto& property : vProperties)
            pPacket->AddCustomProperty(property.first, property.second.c_str());
        if (szData != nullptr)
            pPacket->SetData(szData);
        m_pCash->PostMessage(pPacket, false);
    }

    // Posts "SYNC" and waits until the table served it: everything before it was served.
    void Sync()
    {
        const size_t nBefore = Matching("CashRecord(CoinIn,sync)").size();
        Post("SYNC", {});
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Matching("CashRecord(CoinIn,sync)").size() > nBefore; }));
    }

    // Starts a dispense of coin + note and waits for its report.
    std::string Dispense(long lCoin, long lNote)
    {
        const size_t nBefore = Matching("CashReport(DispenseChange").size();
        Post("DISPENSE", {{"Amount", std::to_string(lCoin + lNote)},
                          {"CoinAmount", std::to_string(lCoin)},
                          {"NoteAmount", std::to_string(lNote)}});
        EXPECT_TRUE(
            ThreadTestSupport::WaitUntil([&] { return Matching("CashReport(DispenseChange").size() > nBefore; }));
        const std::vector<std::string> vReports = Matching("CashReport(DispenseChange");
        return vReports.size() > nBefore ? vReports[nBefore] : std::string();
    }

    static std::vector<std::string> Matching(const std::string& strPrefix)
    {
        std::vector<std::string> vFound;
        for (const std::string& strEntry : DeviceLog::Entries())
            if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0)
                vFound.push_back(strEntry);
        return vFound;
    }

    // A value of the saved file (not the container): what a restart would find.
    std::string Saved(const char* szPath)
    {
        std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        if (!pDoc->Load(PersistedFile().c_str()))
            return "<unreadable>";
        return pDoc->GetSingleValue((std::string("//PersistedCashData") + szPath).c_str(), TRUE).c_str();
    }

    std::vector<std::string> Top()
    {
        std::lock_guard<std::mutex> lock(m_topLock);
        return m_vTop;
    }

    static long Sum(const std::vector<long>& vLedger)
    {
        long lSum = 0;
        for (long lPaid : vLedger)
            lSum += lPaid;
        return lSum;
    }

    StateDeviceThread* m_pCash = nullptr;
    CashDeviceManager* m_pManager = nullptr;
    TestCashDevice* m_pCoinOut = nullptr;
    TestCashDevice* m_pNoteOut = nullptr;
    TestCashDevice* m_pCoinIn = nullptr;
    std::mutex m_topLock;
    std::vector<std::string> m_vTop;
};

// Each dispense asks the coin dispenser for its part and the note dispenser for the rest;
// a short payment is retried for exactly what is still unpaid, at most three times, and
// the books hold what the ledgers paid.
TEST_F(CashDispenseThreadTest, AShortPaymentIsRetriedForExactlyTheUnpaidRestAndTheBooksHoldTheLedgers)
{
    StartCash();
    struct Row
    {
        const char* szName;
        long lCoin;
        long lNote;
        std::vector<long> vCoinScript;
        std::vector<long> vNoteScript;
        // What each dispenser is asked, in order: the first part, then every retry.
        std::vector<std::string> vCoinAsked;
        std::vector<std::string> vNoteAsked;
        const char* szReport; // the report's command and what it says was paid
        const char* szRetries;
    };
    const Row kRows[] = {
        {"paid at once", 500, 1000, {}, {}, {"500"}, {"1000"}, "DispenseChangeComplete DispensedActual=1500;", "0"},
        {"coin short once", 500, 1000, {200}, {}, {"500", "300"}, {"1000", "0"},
         "DispenseChangeComplete DispensedActual=1500;", "1"},
        {"note short, then coin short", 500, 1000, {-1, 100}, {600}, {"500", "400", "300"}, {"1000", "0", "0"},
         "DispenseChangeComplete DispensedActual=1500;", "2"},
        // Three retries, still short: the fourth failure ends the dispense; the report
        // says what the ledgers paid.
        {"retries used up", 500, 1000, {100, 100, 100, 100}, {}, {"500", "400", "300", "200"},
         {"1000", "0", "0", "0"}, "DispenseChangeFailed DispensedActual=1400;", "3"},
    };
    long lBooked = 0;
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szName);
        m_pCoinOut->SetPayScript(row.vCoinScript);
        m_pNoteOut->SetPayScript(row.vNoteScript);
        const std::vector<long> vCoinBefore = m_pCoinOut->Ledger();
        const std::vector<long> vNoteBefore = m_pNoteOut->Ledger();
        DeviceLog::Clear();
        const std::string strReport = Dispense(row.lCoin, row.lNote);
        Sync();

        auto Asked = [](const char* szName) {
            std::vector<std::string> vAsked;
            const std::string strPrefix = std::string("CashCall(") + szName + ",Dispense ";
            for (const std::string& strEntry : Matching(strPrefix))
                vAsked.push_back(strEntry.substr(strPrefix.size(), strEntry.size() - strPrefix.size() - 1));
            return vAsked;
        };
        EXPECT_EQ(row.vCoinAsked, Asked("CoinOut"));
        EXPECT_EQ(row.vNoteAsked, Asked("NoteOut"));
        const long lPaid = Sum(m_pCoinOut->Ledger()) - Sum(vCoinBefore) + Sum(m_pNoteOut->Ledger()) - Sum(vNoteBefore);
        const std::string strCommand = std::string(row.szReport).substr(0, std::string(row.szReport).find(' '));
        EXPECT_EQ(0u, strReport.find("CashReport(" + strCommand + ",")) << strReport;
        EXPECT_NE(std::string::npos, strReport.find(std::string(row.szReport).substr(strCommand.size() + 1)))
            << strReport;
        EXPECT_NE(std::string::npos, strReport.find("DispensedActual=" + std::to_string(lPaid) + ";")) << strReport;
        EXPECT_NE(std::string::npos, strReport.find("RequestedDispenseAmount=1500;")) << strReport;
        EXPECT_EQ(1u, Matching("CashReport(DispenseChange").size()) << "one decision per dispense";

        lBooked += lPaid;
        EXPECT_EQ(row.szRetries, Saved("/DispenseRetryCount"));
        EXPECT_EQ("1500", Saved("/CashTotalsReport/CashDispensedData/RequestedDispenseAmount"));
        EXPECT_EQ(std::to_string(lBooked), Saved("/CashTotalsReport/Total/AmountDispensed"));
        EXPECT_EQ(std::to_string(lBooked), Saved("/CashTotalsReport/CurrentTransaction/AmountDispensed"));
    }
    // The failed dispense took the coin dispenser, which failed, offline; the note
    // dispenser, which paid its part, pays on. The last retry is on record.
    EXPECT_FALSE(m_pCoinOut->GetDispenserDeviceOnline());
    EXPECT_TRUE(m_pNoteOut->GetDispenserDeviceOnline());
    EXPECT_EQ("200", Saved("/DispenseRetryAmount"));
    EXPECT_EQ("1300", Saved("/DispenseRetryData/DispensedActual"));
}

// Tokens become tenders held in escrow; a collect books the escrow, or the part asked
// for, into the collected totals in the saved file and is acknowledged to the source.
TEST_F(CashDispenseThreadTest, TendersAreHeldInEscrowAndACollectBooksThemAndIsAcknowledged)
{
    StartCash("<PersistedCashData><CashTotalsReport><Total><AmountCollected>1000</AmountCollected></Total>"
              "<CurrentTransaction><AmountCollected>200</AmountCollected></CurrentTransaction>"
              "<CashEscrowData><EscrowAmount>375</EscrowAmount></CashEscrowData></CashTotalsReport>"
              "</PersistedCashData>");
    Post("TOKEN", {{"Token", "5"}});
    Post("TOKEN", {{"Token", "171"}});
    Post("TOKEN", {{"Token", "153"}}); // no map names 0x99: nothing tendered
    Sync();
    Sync(); // the tenders queued behind the first
    EXPECT_EQ((std::vector<std::string>{
                  "CashReport(CashCollected,DeviceClassType=Coin;LogicalName=CoinIn;TargetDeviceClass=TestCoinAcceptor;"
                  "DeviceMedia=Coin;Amount=25;Display=25c;)",
                  "CashReport(CashCollected,DeviceClassType=Coin;LogicalName=CoinIn;TargetDeviceClass=TestCoinAcceptor;"
                  "DeviceMedia=Coin;Amount=100;Display=$1;)"}),
              Matching("CashReport("));
    EXPECT_EQ("500", Saved("/CashTotalsReport/CashEscrowData/EscrowAmount"));

    struct Row
    {
        const char* szRequest; // the collect request's data, null for none
        const char* szCollected;
        const char* szLeft;
        const char* szTotal;
        const char* szTransaction;
    };
    const Row kRows[] = {
        {"<AcceptCashCollected><AcceptPartialAmount>true</AcceptPartialAmount><PartialAmount>150</PartialAmount>"
         "</AcceptCashCollected>",
         "150", "350", "1150", "350"},
        {"<AcceptCashCollected><AcceptPartialAmount>true</AcceptPartialAmount><PartialAmount>-5</PartialAmount>"
         "</AcceptCashCollected>",
         "350", "0", "1500", "700"},
        {nullptr, "0", "0", "1500", "700"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szCollected);
        const size_t nBefore = Top().size();
        Post("COLLECT", {}, row.szRequest);
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Top().size() > nBefore; }));
        EXPECT_EQ(std::string("ACCEPT_CASH_COLLECTED_ACK <CashCollectedData><CollectedAmount>") + row.szCollected +
                      "</CollectedAmount><EscrowAmount>" + row.szLeft + "</EscrowAmount></CashCollectedData>",
                  Top()[nBefore]);
        EXPECT_EQ(row.szTotal, Saved("/CashTotalsReport/Total/AmountCollected"));
        EXPECT_EQ(row.szTransaction, Saved("/CashTotalsReport/CurrentTransaction/AmountCollected"));
        EXPECT_EQ(row.szLeft, Saved("/CashTotalsReport/CashEscrowData/EscrowAmount"));
    }
}

} // namespace

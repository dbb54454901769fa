// The coin recycler with money: the frame of CoinRecyclerFixture.h, plus the coin
// cassette map of "CashDevices" (USD, report factor 5, largest payout 100, cassettes A to
// H with the cases the hopper checks need) and a real "PersistedCashData" container saved
// to a file in the temporary lane tree. What the recycler posts to its own thread
// (tenders, error reports) is kept.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "CoinRecycler/CoinRecyclerFixture.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "ThesselFactory.h"

namespace CoinRecyclerTesting
{

// Values are lane units: factor 5 times the hoppers' device units. A (5) and B (10) are
// enabled, C (25) is disabled, D (50) is for coins only, E (250) is enabled.
const char kRecyclerCashDevices[] =
    "<CashDevices><CassetteDefinition>"
    "<CassetteMap id='USCoins' Type='Coin' Currency='USD' Factor='5' DirectFactor='5' MaxDispense='100'>"
    "<Cassette id='A'><Enabled>true</Enabled><Value>5</Value><Display>5c</Display></Cassette>"
    "<Cassette id='B'><Enabled>true</Enabled><Value>10</Value><Display>10c</Display></Cassette>"
    "<Cassette id='C'><Enabled>false</Enabled><Value>25</Value><Display>25c</Display></Cassette>"
    "<Cassette id='D'><Enabled>true</Enabled><Value>50</Value><Display>50c</Display>"
    "<CoinCassetteOnly>true</CoinCassetteOnly></Cassette>"
    "<Cassette id='E'><Enabled>true</Enabled><Value>250</Value><Display>$2.50</Display></Cassette>"
    "</CassetteMap></CassetteDefinition></CashDevices>";

// The cash thread that records timers and keeps what the devices post to it.
class MoneyTimerThread : public TimerRecordingThread
{
public:
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (m_pStore != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStore;
        return TimerRecordingThread::GetContainer(szName, bCreate);
    }
    // The "Amount" of every tender posted, in order.
    std::vector<std::string> Tenders() const
    {
        std::vector<std::string> vAmounts;
        for (const auto& pPacket : m_vSelf)
        {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get());
            if (pControl != nullptr && pControl->GetCommand() == "MultipleCashCollected")
                vAmounts.push_back(pControl->GetCustomPropertyValue("Amount").c_str());
        }
        return vAmounts;
    }
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    DataStorageContainer* m_pStore = nullptr;
};

// The recording recycler in a currency the test chooses ("" leaves it without a map).
class MoneyRecycler : public RecordingRecycler
{
public:
    using RecordingRecycler::RecordingRecycler;
    zelkString CashOption(const char* szName) override
    {
        return std::string(szName) == "CashDeviceCurrency" ? zelkString(m_strCurrency) : zelkString();
    }
    long DispensedValue() const { return m_DispensedValue; }
    int ReportFactor() const { return m_iCoinReportFactor; }
    void SetCashCounting(bool bOn) { m_bCashCountingEnabled = bOn; }
    // States the device's replies or other parts would set.
    void SetFatalError(bool bOn) { m_bFatalError = bOn; }
    void SetGeneratingLogFile(bool bOn) { m_bGeneratingLogFile = bOn; }
    void SetDispensing(bool bOn) { m_bDispensing = bOn; }
    void SetCarouselMoving(bool bOn) { m_bCarouselMoving = bOn; }
    void SetPortOffline(bool bOn) { m_HardwarePortOffline = bOn; }
    void SetRecycler(bool bOn) { m_sDeviceInfo.bRecycler = bOn; }
    bool ReportTotalsRequired() const { return m_bReportTotalsRequired; }
    bool StaleTotals() const { return m_StaleTotalsPresent; }
    bool WaitingForCarousel() const { return m_bWaitCarouselMoving; }
    bool ExternalAccepting() const { return m_bExternalAccepting; }
    // The major fault collections asked for.
    bool ProcessErrorAutoDumpRequest(bool bMajor, bool bMinor) override
    {
        if (bMajor)
            ++m_nMajorDumps;
        return RecordingRecycler::ProcessErrorAutoDumpRequest(bMajor, bMinor);
    }
    int m_nMajorDumps = 0;
    std::string m_strCurrency = "USD";
};

class CoinRecyclerMoneyTest : public CashTesting::CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        WriteFile(m_root / "Config" / "RecyclerCashDevices.xml", kRecyclerCashDevices);
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\RecyclerCashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pMoney = new MoneyTimerThread();
        m_pThread.reset(m_pMoney);
        MakeManager();
        m_file = m_root / "Config" / "PersistedCashData.xml";
        WriteFile(m_file, "<PersistedCashData/>");
        OpenStore();
        m_pThread->m_vWorkers.push_back(m_pManager.get());
        MakeRecycler("USD");
    }

    void TearDown() override
    {
        m_pThread->m_vWorkers.clear();
        m_pRecycler.reset();
        m_pMoney->m_pStore = nullptr;
        m_pStore.reset();
        CashMachineTest::TearDown();
    }

    // "PersistedCashData" loaded from its file, saved on every change.
    void OpenStore()
    {
        m_pMoney->m_pStore = nullptr;
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load(m_file.c_str()));
        m_pStore->SetAutoPersist(true);
        m_pMoney->m_pStore = m_pStore.get();
    }

    // A new recycler (a restarted lane's), initialised, its port online, the start-up's
    // queue emptied so that only what a test does is queued.
    void MakeRecycler(const std::string& strCurrency)
    {
        if (m_pRecycler != nullptr)
        {
            auto& vWorkers = m_pThread->m_vWorkers;
            vWorkers.erase(std::remove(vWorkers.begin(), vWorkers.end(), m_pRecycler.get()), vWorkers.end());
        }
        m_pRecycler.reset(new MoneyRecycler(m_pThread.get(), "Tests", "Coins"));
        m_pRecycler->m_strCurrency = strCurrency;
        m_pRecycler->SetLogicalName("Coins");
        m_pRecycler->SetParent(m_pManager.get());
        m_pRecycler->Initialize();
        m_pRecycler->InitializeLocalData();
        m_pRecycler->EmptyQueue();
        m_pThread->m_vWorkers.push_back(m_pRecycler.get());
        // The manager takes the new member in place of the old one of the same name.
        m_pManager->CreateDeviceObjects();
    }

    zelkString Feed(const std::string& strExchange)
    {
        std::string strCopy = strExchange;
        return m_pRecycler->ProcessDeviceData(reinterpret_cast<unsigned char*>(&strCopy[0]),
                                              static_cast<long>(strCopy.size()));
    }

    // Hopper balance replies: identifier and count per hopper number.
    void Hoppers(const std::vector<std::tuple<int, std::string, int>>& vRows)
    {
        for (const auto& row : vRows)
            Feed(ExchangeOf(119, BytesOf({std::get<0>(row)}),
                            std::get<1>(row) + BytesOf({std::get<2>(row) & 0xFF, (std::get<2>(row) >> 8) & 0xFF})));
    }

    // The verification reply that ends the start-up, with the payout event counter E.
    zelkString EndStartUp(int nEvent) { return Feed(ExchangeOf(124, "", VerifyReply(nEvent, 0))); }

    static std::string VerifyReply(int nEvent, unsigned int nPaid)
    {
        return BytesOf({nEvent, static_cast<int>(nPaid & 0xFF), static_cast<int>((nPaid >> 8) & 0xFF),
                        static_cast<int>((nPaid >> 16) & 0xFF), static_cast<int>(nPaid >> 24), 0, 0, 0, 0});
    }
    static std::string LittleEndian4(unsigned int nValue)
    {
        return BytesOf({static_cast<int>(nValue & 0xFF), static_cast<int>((nValue >> 8) & 0xFF),
                        static_cast<int>((nValue >> 16) & 0xFF), static_cast<int>(nValue >> 24)});
    }

    // The request frames queued (header and data bytes), in order.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> vOut;
        for (const MMCCommandDataStruct& command : m_pRecycler->QueuedCommands())
        {
            std::string strOut = std::to_string(command.iCommand);
            for (int n = 0; n < command.iDataLength; ++n)
                strOut += " " + std::to_string(command.cData[n]);
            vOut.push_back(strOut);
        }
        return vOut;
    }

    // The cash thread's handling of each tender posted and not yet handled, as the thread
    // runs it: the machine's grouped save around the booking, its result passed back. The
    // amounts of the tenders whose booking was saved are kept in m_vBooked.
    void BookTenders()
    {
        if (m_nHandled > m_pMoney->m_vSelf.size())
            m_nHandled = 0;
        for (; m_nHandled < m_pMoney->m_vSelf.size(); ++m_nHandled)
        {
            EventPacket* pPacket = m_pMoney->m_vSelf[m_nHandled].get();
            DataStorageContainer* pStore = m_pManager->HandlingSaveGroup(pPacket);
            if (pStore == nullptr)
                continue;
            pStore->BeginGroup();
            m_pManager->HandlingSaveBegun(pPacket);
            const bool bSaved = pStore->EndGroup();
            m_pManager->HandlingSaveEnded(pPacket, bSaved);
            DeviceControlPacket* pTender = dynamic_cast<DeviceControlPacket*>(pPacket);
            if (bSaved && pTender != nullptr && pTender->GetCommand() == "MultipleCashCollected")
                m_vBooked.push_back(pTender->GetCustomPropertyValue("Amount").c_str());
        }
    }

    // What was asked of the device: the frames handed on (header and data bytes), then the
    // queued requests; the record of frames handed on is emptied.
    std::vector<std::string> Asked()
    {
        std::vector<std::string> vOut;
        for (const std::string& strFrame : m_pRecycler->m_vSent)
        {
            if (strFrame.size() < 4 || strFrame.compare(0, 4, "poll") == 0)
                continue;
            std::string strOut = std::to_string(static_cast<unsigned char>(strFrame[3]));
            const size_t nLength = static_cast<unsigned char>(strFrame[1]);
            for (size_t n = 0; n < nLength && 4 + n < strFrame.size(); ++n)
                strOut += " " + std::to_string(static_cast<unsigned char>(strFrame[4 + n]));
            vOut.push_back(strOut);
        }
        m_pRecycler->m_vSent.clear();
        for (const std::string& strQueued : Queued())
            vOut.push_back(strQueued);
        return vOut;
    }

    // The commands of the packets the devices posted to the thread, with the property
    // szProperty when given ("<command>:<value>").
    std::vector<std::string> Posted(const char* szProperty = nullptr) const
    {
        std::vector<std::string> vOut;
        for (const auto& pPacket : m_pMoney->m_vSelf)
        {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get());
            if (pControl == nullptr)
                continue;
            std::string strOut = pControl->GetCommand().c_str();
            if (szProperty != nullptr)
                strOut += std::string(":") + pControl->GetCustomPropertyValue(szProperty).c_str();
            vOut.push_back(strOut);
        }
        return vOut;
    }

    static std::string FileText(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Kept(const char* szPath)
    {
        return m_pStore->GetStrDataContent((std::string("//PersistedCashData") + szPath).c_str()).c_str();
    }

    MoneyTimerThread& Thread() { return *m_pMoney; }

    MoneyTimerThread* m_pMoney = nullptr;
    std::unique_ptr<MoneyRecycler> m_pRecycler;
    std::unique_ptr<DataStorageContainer> m_pStore;
    std::filesystem::path m_file;
    size_t m_nHandled = 0;
    std::vector<std::string> m_vBooked;
};

} // namespace CoinRecyclerTesting

// The cash machine's reports without a running thread: detail texts and recycler reports
// booked into the cash activity report of a real "PersistedCashData" container saved to a
// file, the dispensers' low levels, the hardware totals notification, the status reports
// from the lane's templates, status properties, error details and the accounting entry.
// The containers come from the configuration files in the tests' data folder.
#include <gtest/gtest.h>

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
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

namespace fs = std::filesystem;
using CashTesting::CashMachineTest;

const char* const kReportDevices =
    "<CashDevices><CassetteDefinition>"
    "<CassetteMap id='USNotes' Type='Note' Currency='USD' Factor='1' DirectFactor='1'>"
    "<Cassette id='A'><Enabled>true</Enabled><Value>1000</Value></Cassette>"
    "<Cassette id='B'><Enabled>true</Enabled><Value>500</Value></Cassette></CassetteMap>"
    "<CassetteMap id='USCoins' Type='Coin' Currency='USD' Factor='1' DirectFactor='1'>"
    "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette></CassetteMap>"
    "</CassetteDefinition></CashDevices>";

std::string ReportReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cash thread, never started: what it sends is kept.
class ReportThread : public CashTesting::WorkerListThread
{
public:
    using ThreadBase::AddNewContainer;
    using ThreadBase::ClearContainerList;
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    void SendMessageToSource(EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    void SendMessageToSource(const char*, EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    DeviceControlPacket* LastSource()
    {
        return m_vSource.empty() ? nullptr : dynamic_cast<DeviceControlPacket*>(m_vSource.back().get());
    }
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::unique_ptr<EventPacket>> m_vSource;
};

// A test cash device with what the reports ask of a real one settable, and calls logged.
class ReportDevice : public TestCashDevice
{
public:
    ReportDevice(DeviceThreadBase* pThread, const char* szClass, const char* szMedia, bool bAcceptor, bool bDispenser)
        : TestCashDevice(pThread, "Tests", szClass, szClass, szMedia, bAcceptor, bDispenser)
    {
        SetCashOption("CashDeviceCurrency", "USD");
    }
    zelkString GetLowWarningLabel() override { return "LOW_" + CashDeviceClass(); }
    bool OverrideHardwareWarning(bool bEnable) override
    {
        m_vOverrides.push_back(bEnable);
        return m_bAcceptOverride;
    }
    bool TotalsAreStale() override { return m_bStale; }
    void ResetCachedDispenseError() override { ++m_nCacheResets; }
    void RequestDeviceManagedTotals() override { ++m_nTotalsRequests; }
    zelkString UpdateRecyclerInformation() override { return m_sRecyclerReport; }
    long UpdateDispenseDetail(ParameterList*, bool) override { return ++m_nDetailCalls, 7; }
    // The real accounting way, not the plugin's recording.
    void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2,
                                        const char* Param3, const char* Param4, const char* Param5) override
    {
        CashDevice::AddCashAccountingLogWithString(sLogType, Param1, Param2, Param3, Param4, Param5);
    }
    void SetMultipath(bool bMultipath) { m_IsMultipath = bMultipath; }
    void AddDetail(long lDenom, long lCount) { AddDispenseDetail(lDenom, lCount, 0, true); }
    void AddPosition(long lDenom, long lCount) { UpdateCashPositionDetail(lDenom, lCount, 0, true); }

    std::vector<bool> m_vOverrides;
    bool m_bAcceptOverride = true;
    bool m_bStale = false;
    int m_nCacheResets = 0;
    int m_nTotalsRequests = 0;
    int m_nDetailCalls = 0;
    zelkString m_sRecyclerReport;
};

class CashDetailReportTest : public CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        WriteFile(m_root / "Config" / "CashDevices.xml", kReportDevices);
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pReports = new ReportThread();
        m_pThread.reset(m_pReports);
        m_pManager.reset(new CashDeviceManager(m_pReports, "Tests", "Cash"));
        m_pManager->SetLogicalName("CashManager");
        const fs::path data = fs::path(LANE_TEST_DATA_DIR) / "cash";
        m_file = m_root / "Config" / "PersistedCashData.xml";
        fs::copy_file(data / "CashActivityReport.xml", m_file, fs::copy_options::overwrite_existing);
        m_pStore = m_pReports->AddNewContainer("PersistedCashData", m_file.c_str(), true, "");
        ASSERT_TRUE(m_pStore != nullptr && m_pStore->Loaded());
        m_pStore->SetAutoPersist(true);
        ASSERT_NE(nullptr, m_pReports->AddNewContainer("CashMachineTemplates",
                                                         (data / "CashMachineTemplates.xml").c_str(), false, ""));
        ASSERT_NE(nullptr, m_pReports->AddNewContainer("CashDevicesData", "", false, ""));
        m_pOptions.reset(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        m_pOptions->LoadFromXML(ReportReadFile(data / "DispenserLowLevelOptions.xml").c_str());
        ASSERT_TRUE(m_pOptions->Loaded());
    }

    void TearDown() override
    {
        m_pOptions.reset();
        m_pReports->ClearContainerList();
        CashMachineTest::TearDown();
    }

    ReportDevice* Device(const char* szName, const char* szMedia, bool bAcceptor, bool bDispenser)
    {
        ReportDevice* pDevice = new ReportDevice(m_pReports, szName, szMedia, bAcceptor, bDispenser);
        pDevice->SetLogicalName(szName);
        m_vDevices.emplace_back(pDevice);
        m_pThread->m_vWorkers.push_back(pDevice);
        return pDevice;
    }
    // A coin and a note dispenser, gathered.
    void Dispensers()
    {
        m_pCoin = Device("CoinOut", "Coin", false, true);
        m_pNote = Device("NoteOut", "Note", false, true);
        Gather();
    }

    // A count of the report: placement, list path, type, denomination, element.
    std::string Count(const char* szPlacement, const char* szList, const char* szType, const char* szDenom,
                      const char* szElement = "Count")
    {
        return m_pStore
            ->GetStrDataContent((std::string("//PersistedCashData/CashActivityReport/") + szPlacement + "/" + szList +
                                 "[@type='" + szType + "']/Entry[Denomination='" + szDenom + "']/" + szElement)
                                    .c_str())
            .c_str();
    }
    std::string Working(const std::string& strPath)
    {
        return m_pReports->GetContainerStringValue("CashDevicesData", ("//CashDevicesData" + strPath).c_str()).c_str();
    }
    std::unique_ptr<XMLDataWrapper> Report()
    {
        return std::unique_ptr<XMLDataWrapper>(
            m_pStore->GetXMLDataContent("//PersistedCashData/CashActivityReport", false));
    }
    long Worker(const char* szName, ParameterList* pIn, bool bValidate = false)
    {
        return m_pManager->InvokeMethod(szName, pIn, bValidate);
    }

    ReportThread* m_pReports = nullptr;
    DataStorageContainer* m_pStore = nullptr;
    ReportDevice* m_pCoin = nullptr;
    ReportDevice* m_pNote = nullptr;
    fs::path m_file;
    std::unique_ptr<XMLDataWrapper> m_pOptions;
};

// ---- Detail texts ----

// Each row starts from the lane's empty report with Total dispensed counts of 50 (500),
// 20 (1000) and a coin position of 7/3 (25).
TEST_F(CashDetailReportTest, DetailTextsBookEachEntryByTheirReadersRowsAndStopAtAMalformedOne)
{
    Dispensers();
    const char* const kNoteDispensed = "DispenserDetailList/DispensedDetail";
    const char* const kNoteRejects = "RejectDetailList/RejectDetail";
    const char* const kPosition = "CashPositionList/CashPositionDetail";
    struct Row
    {
        const char* szReader;
        const char* szType;
        const char* szDetail;
        bool bTotal;
        bool bTransaction;
        bool bResult;
        // Total 500, Total 1000, transaction 500, transaction 1000 dispensed counts.
        std::vector<std::string> vDispensed;
        const char* szLine;
    } rows[] = {
        {"dispense", "Note", "500:2:0;1000:1:0;", true, true, true, {"48", "19", "2", "1"}, nullptr},
        {"dispense", "Note", "500:2:0;1000:1:0", true, true, false, {"48", "20", "2", ""},
         "Invalid entry encountered in processing dispense detail: detail = 500:2:0;1000:1:0, working=1000:1:0"},
        {"dispense", "Note", "500;", true, true, true, {"50", "20", "", ""}, nullptr},
        {"dispense", "Note", "500:3;", false, true, true, {"50", "20", "3", ""}, nullptr},
        {"dispense", "Note", " 500 : 3 : 1 ;", true, false, true, {"47", "20", "", ""}, nullptr},
        {"dispense", "Note", "", true, true, true, {"50", "20", "", ""}, nullptr},
        // Numbers only: the malformed entry stops the read, the entry before it stays.
        {"dispense", "Note", "1000:1:0;500']:2:0;", true, true, false, {"50", "19", "", "1"},
         "working=500']:2:0;"},
        {"dispense", "Note", "500:x:0;", true, true, false, {"50", "20", "", ""}, "working=500:x:0;"},
        {"dispense", "Note", ";500:1:0;", true, true, false, {"50", "20", "", ""}, "working=;500:1:0;"},
        {"reject", "Note", "500:1;", true, false, true, {"49", "20", "", ""}, nullptr},
        {"position", "Coin", "25:40:0;", false, false, true, {"50", "20", "", ""}, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szReader) + " '" + row.szDetail + "'");
        for (const char* szPath : {"/Total/DispenserDetailList/DispensedDetail[@type='Note']",
                                   "/CurrentTransaction/DispenserDetailList/DispensedDetail[@type='Note']",
                                   "/Total/RejectDetailList/RejectDetail[@type='Note']",
                                   "/CurrentTransaction/RejectDetailList/RejectDetail[@type='Note']"})
            while (m_pStore->RemoveNode(
                (std::string("//PersistedCashData/CashActivityReport") + szPath + "/Entry").c_str(), TRUE))
            {
            }
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kNoteDispensed, "Note", "500", "50", "0", 0));
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kNoteDispensed, "Note", "1000", "20", "0", 0));
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kPosition, "Coin", "25", "7", "3", 0));
        testing::internal::CaptureStdout();
        bool bResult = false;
        if (std::string(row.szReader) == "dispense")
            bResult = m_pManager->UpdateDispenseDetail(row.szType, row.szDetail, row.bTotal, row.bTransaction);
        else if (std::string(row.szReader) == "reject")
            bResult = m_pManager->UpdateRejectDetail(row.szType, row.szDetail, row.bTotal, row.bTransaction);
        else
            bResult = m_pManager->UpdateCashPositionDetail(zelkString(row.szType), zelkString(row.szDetail));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.bResult, bResult);
        EXPECT_EQ(row.vDispensed,
                  (std::vector<std::string>{Count("Total", kNoteDispensed, "Note", "500"),
                                            Count("Total", kNoteDispensed, "Note", "1000"),
                                            Count("CurrentTransaction", kNoteDispensed, "Note", "500"),
                                            Count("CurrentTransaction", kNoteDispensed, "Note", "1000")}));
        if (row.szLine != nullptr)
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine})) << strOut;
        if (std::string(row.szDetail) == "500:3;")
            EXPECT_EQ("0", Count("CurrentTransaction", kNoteDispensed, "Note", "500", "RejectCount"));
        if (std::string(row.szReader) == "reject")
        {
            EXPECT_EQ("1", Count("Total", kNoteRejects, "Note", "500"));
            EXPECT_EQ("", Count("CurrentTransaction", kNoteRejects, "Note", "500"));
        }
        const bool bPosition = std::string(row.szReader) == "position";
        EXPECT_EQ(bPosition ? "40" : "7", Count("Total", kPosition, "Coin", "25"));
        EXPECT_EQ(bPosition ? "0" : "3", Count("Total", kPosition, "Coin", "25", "RejectCount"));
    }
    // What the container holds is what the file holds.
    EXPECT_NE(std::string::npos, ReportReadFile(m_file).find("<Count>40</Count>"));
}

TEST_F(CashDetailReportTest, SetCashDetailXMLAddsSubtractsOrSetsOnNewAndExistingEntries)
{
    Dispensers();
    const char* const kList = "CashPositionList/CashPositionDetail";
    struct Row
    {
        int nOpp;
        bool bExisting;
        const char* szCount;
        const char* szAlt;
        const char* szNewCount;
        const char* szNewAlt;
    } rows[] = {
        {-1, true, "3", "1", "2", "1"},   {1, true, "3", "1", "8", "3"},    {0, true, "3", "1", "3", "1"},
        {-1, false, "3", "1", "-3", "-1"}, {1, false, "3", "1", "3", "1"},  {0, false, "3", "", "3", "0"},
        {1, true, "abc", "1", "5", "3"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.nOpp) + (row.bExisting ? " existing" : " new") + " " + row.szCount);
        m_pStore->RemoveNode("//PersistedCashData/CashActivityReport/CurrentTransaction/CashPositionList", TRUE);
        if (row.bExisting)
            ASSERT_TRUE(m_pManager->SetCashDetailXML("CurrentTransaction", kList, "Note", "2000", "5", "2", 0));
        EXPECT_TRUE(m_pManager->SetCashDetailXML("CurrentTransaction", kList, "Note", "2000", row.szCount, row.szAlt,
                                                 row.nOpp));
        EXPECT_EQ(row.szNewCount, Count("CurrentTransaction", kList, "Note", "2000"));
        EXPECT_EQ(row.szNewAlt, Count("CurrentTransaction", kList, "Note", "2000", "RejectCount"));
        // One entry per denomination.
        EXPECT_FALSE(m_pStore->NodeExists("//PersistedCashData/CashActivityReport/CurrentTransaction/"
                                          "CashPositionList/CashPositionDetail[@type='Note']/Entry[2]",
                                          TRUE));
    }
}

// Denominations and types reach the report's queries only as numbers or quoted texts; an
// entry is built as elements, never from the text given.
TEST_F(CashDetailReportTest, ADenominationMustBeANumberAndATypeIsQuotedWhereverItGoes)
{
    Dispensers();
    const std::string strBefore = ReportReadFile(m_file);
    testing::internal::CaptureStdout();
    for (const char* szDenom : {"500'] | //Total[x='", "<b>1</b>", "", "12abc", "99999999999"})
        EXPECT_FALSE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "Note", szDenom, "1",
                                                  "0", 1))
            << szDenom;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"SetCashDetailXML(Note):Denomination is not a number"}));
    EXPECT_EQ(strBefore, ReportReadFile(m_file));

    // A type with both quotes is one attribute value; the list is made for it alone.
    EXPECT_TRUE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "It's \"odd\"", " 25 ",
                                             "4", "0", 1));
    std::unique_ptr<XMLDataWrapper> pReport = Report();
    ASSERT_NE(nullptr, pReport);
    EXPECT_TRUE(pReport->NodeExists("//DispensedDetail[@type=concat('It',\"'\",'s \"odd\"')]/Entry[Denomination='25']"
                                    "[Count='4']",
                                    TRUE))
        << pReport->GetContainedXML(TRUE, false).c_str();
    EXPECT_EQ("", Count("Total", "DispenserDetailList/DispensedDetail", "Note", "25"));
}

TEST_F(CashDetailReportTest, ABookingThatCannotBeSavedLeavesTheReportAndItsFileAsTheyWere)
{
    Dispensers();
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "Note", "500", "50", "0", 0));
    const std::string strBefore = ReportReadFile(m_file);
    const std::string strDocument = m_pStore->GetContainedXML(TRUE, false).c_str();
    {
        CashTesting::FileSizeLimit limit(strBefore.size() / 2);
        EXPECT_FALSE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "Note", "1000", "3",
                                                  "1", 1));
        EXPECT_FALSE(m_pManager->UpdateDispenseDetail("Note", "500:2:0;1000:1:0;", true, true));
        EXPECT_FALSE(m_pManager->SetRecyclerDetailXML(
            "Total", "CashPositionList/CashPositionDetail", "Note",
            "<R><CashPositionDetail><Entry><Denomination>500</Denomination><MaxCount>9</MaxCount></Entry>"
            "</CashPositionDetail></R>"));
    }
    EXPECT_EQ(strBefore, ReportReadFile(m_file));
    EXPECT_EQ(strDocument, std::string(m_pStore->GetContainedXML(TRUE, false).c_str()));
    EXPECT_EQ("50", Count("Total", "DispenserDetailList/DispensedDetail", "Note", "500"));
}

TEST_F(CashDetailReportTest, ARecyclerReportSetsCapacityAndLowLevelAndKeepsTheStoredCounts)
{
    Dispensers();
    const char* const kList = "CashPositionList/CashPositionDetail";
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kList, "Note", "2000", "12", "1", 0));
    EXPECT_TRUE(m_pManager->SetRecyclerDetailXML(
        "Total", kList, "Note",
        "<RecyclerInfo><CashPositionDetail type='Note'>"
        "<Entry><Denomination>2000</Denomination><Count>30</Count><RejectCount>4</RejectCount>"
        "<MaxCount>60</MaxCount><LowLevel>5</LowLevel></Entry>"
        "<Entry><Denomination>1000</Denomination><Count>8</Count><MaxCount>&lt;80&gt;</MaxCount><LowLevel/></Entry>"
        "</CashPositionDetail></RecyclerInfo>"));
    EXPECT_EQ((std::vector<std::string>{"12", "1", "60", "5"}),
              (std::vector<std::string>{Count("Total", kList, "Note", "2000"),
                                        Count("Total", kList, "Note", "2000", "RejectCount"),
                                        Count("Total", kList, "Note", "2000", "MaxCount"),
                                        Count("Total", kList, "Note", "2000", "LowLevel")}));
    // A new entry: count 0, no reject count (none reported), the capacity as reported text.
    EXPECT_EQ((std::vector<std::string>{"0", "", "<80>", ""}),
              (std::vector<std::string>{Count("Total", kList, "Note", "1000"),
                                        Count("Total", kList, "Note", "1000", "RejectCount"),
                                        Count("Total", kList, "Note", "1000", "MaxCount"),
                                        Count("Total", kList, "Note", "1000", "LowLevel")}));

    // Empty MaxCount and LowLevel leave them.
    EXPECT_TRUE(m_pManager->SetRecyclerDetailXML(
        "Total", kList, "Note",
        "<R><CashPositionDetail><Entry><Denomination>2000</Denomination><MaxCount/><LowLevel></LowLevel>"
        "</Entry></CashPositionDetail></R>"));
    EXPECT_EQ("60", Count("Total", kList, "Note", "2000", "MaxCount"));
    EXPECT_EQ("5", Count("Total", kList, "Note", "2000", "LowLevel"));

    // No entries: nothing to do. Not readable: refused, nothing written.
    const std::string strBefore = ReportReadFile(m_file);
    EXPECT_TRUE(m_pManager->SetRecyclerDetailXML("Total", kList, "Note", "<R/>"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_pManager->SetRecyclerDetailXML("Total", kList, "Coin", "<R><CashPositionDetail>"));
    EXPECT_FALSE(m_pManager->SetRecyclerDetailXML(
        "Total", kList, "Note", "<R><CashPositionDetail><Entry><Denomination>x</Denomination></Entry></CashPositionDetail></R>"));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"SetRecyclerDetailXML(): Error Processing Recycler Data"}));
    EXPECT_EQ(strBefore, ReportReadFile(m_file));

    // "UpdateRecyclerInformation" merges the report of every recycler, and only theirs.
    ReportDevice* pRecycler = Device("NoteRecycler", "Note", true, true);
    Gather();
    pRecycler->m_sRecyclerReport =
        "<R><CashPositionDetail><Entry><Denomination>500</Denomination><MaxCount>70</MaxCount></Entry>"
        "</CashPositionDetail></R>";
    m_pCoin->m_sRecyclerReport = "<R><CashPositionDetail><Entry><Denomination>25</Denomination><MaxCount>1</MaxCount>"
                                 "</Entry></CashPositionDetail></R>";
    ParameterList none;
    EXPECT_EQ(1, Worker("UpdateRecyclerInformation", &none));
    EXPECT_EQ("70", Count("Total", kList, "Note", "500", "MaxCount"));
    EXPECT_EQ("", Count("Total", kList, "Coin", "25", "MaxCount"));
}

TEST_F(CashDetailReportTest, DetailPacketsGoToTheMembersTheirTargetClassNames)
{
    Dispensers();
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Cash"));
    pPacket->AddCustomProperty("TargetDeviceClass", "NoteOut");
    ParameterList in;
    in.Add(static_cast<EventPacket*>(pPacket.get()), "EventPacket");
    EXPECT_EQ(7, Worker("UpdateDispenseDetail", &in));
    EXPECT_EQ(1, m_pNote->m_nDetailCalls);
    EXPECT_EQ(0, m_pCoin->m_nDetailCalls);
    // The base's worker answers 1; a class that names no member gives 0.
    EXPECT_EQ(1, Worker("UpdateCashPositionDetail", &in));
    std::unique_ptr<DeviceControlPacket> pNobody(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Cash"));
    pNobody->AddCustomProperty("TargetDeviceClass", "Nobody");
    ParameterList nobody;
    nobody.Add(static_cast<EventPacket*>(pNobody.get()), "EventPacket");
    EXPECT_EQ(0, Worker("UpdateCashPositionDetail", &nobody));
    ParameterList none;
    EXPECT_EQ(0, Worker("UpdateDispenseDetail", &none, true));
}

} // namespace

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
#include "StatusDetailType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

namespace fs = std::filesystem;
using CashTesting::CashMachineTest;

// The devices file that SetUp writes for the CashDevices configuration: two note cassettes worth
// 1000 and 500 and a coin cassette worth 25, in USD with factor 1. The bookings below are not
// limited to these values; several tests book a note of 2000, which has no cassette here.
const char* const kReportDevices =
    "<CashDevices><CassetteDefinition>"
    "<CassetteMap id='USNotes' Type='Note' Currency='USD' Factor='1' DirectFactor='1'>"
    "<Cassette id='A'><Enabled>true</Enabled><Value>1000</Value></Cassette>"
    "<Cassette id='B'><Enabled>true</Enabled><Value>500</Value></Cassette></CassetteMap>"
    "<CassetteMap id='USCoins' Type='Coin' Currency='USD' Factor='1' DirectFactor='1'>"
    "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette></CassetteMap>"
    "</CassetteDefinition></CashDevices>";

// Reads a whole file as text, so two calls can be compared to show whether a booking changed the
// file between them. A file that cannot be opened gives an empty text instead of an error, so a
// comparison of two failed reads would pass.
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
    // The three send overrides take ownership of the packet and queue it instead of delivering it.
    // Nothing is removed from the two lists, so a test can count sends by their size and keep a
    // pointer into an earlier packet while later ones arrive.
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    void SendMessageToSource(EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    void SendMessageToSource(const char*, EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (m_pStandIn != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStandIn;
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }
    // Gives the packet most recently sent to the source, or null when nothing was sent or the last
    // one is of another packet type. The thread keeps ownership, so callers must not delete it.
    DeviceControlPacket* LastSource()
    {
        return m_vSource.empty() ? nullptr : dynamic_cast<DeviceControlPacket*>(m_vSource.back().get());
    }
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::unique_ptr<EventPacket>> m_vSource;
    // Borrowed, not owned: the test that sets it must set it back to null before its container is
    // destroyed, because the thread lives longer than the test body.
    DataStorageContainer* m_pStandIn = nullptr;
};

// A persisted container whose writes of one element name fail.
class RefusingStore : public DataStorageContainer
{
public:
    // The store is built from XML text rather than from a file, so a test compares the document in
    // memory when it checks what a refused write left behind.
    RefusingStore(HANDLE heap, LPCTSTR szName, LPCTSTR szXML) : DataStorageContainer(heap, szName, szXML, false) {}
    // Refuses a write when the path ends with m_strRefused, and passes it on otherwise. The
    // leading slash in the tests' values matters: "/Count" matches ".../Entry/Count" but not
    // ".../Entry/RejectCount", whose last six characters are "tCount". The size check comes first
    // because the subtraction is unsigned and would wrap for a path shorter than the refused name.
    bool SetStrDataContent(LPCTSTR szXPath, LPCTSTR szData) override
    {
        const std::string strPath = szXPath;
        if (!m_strRefused.empty() && strPath.size() >= m_strRefused.size() &&
            strPath.compare(strPath.size() - m_strRefused.size(), m_strRefused.size(), m_strRefused) == 0)
            return false;
        return DataStorageContainer::SetStrDataContent(szXPath, szData);
    }
    // While this is empty no write is refused, which is how a test puts its starting counts in
    // place before it turns the refusal on.
    std::string m_strRefused;
};

// A test cash device with what the reports ask of a real one settable, and calls logged.
class ReportDevice : public TestCashDevice
{
public:
    // One name serves as both class arguments of the base, and Device() sets it as the logical
    // name too, so tests can address a device by the same text in either role. The currency
    // matches the USD cassette maps of kReportDevices.
    ReportDevice(DeviceThreadBase* pThread, const char* szClass, const char* szMedia, bool bAcceptor, bool bDispenser)
        : TestCashDevice(pThread, "Tests", szClass, szClass, szMedia, bAcceptor, bDispenser)
    {
        SetCashOption("CashDeviceCurrency", "USD");
    }
    // The label is built from the device's cash class, so a warning shows which kind of device
    // raised it: a note dispenser gives "LOW_Note". The low level and status tests look for
    // exactly this text.
    zelkString GetLowWarningLabel() override { return "LOW_" + CashDeviceClass(); }
    // Keeps each requested setting in call order and answers with m_bAcceptOverride, so a test can
    // check what was asked and also play a device that refuses.
    bool OverrideHardwareWarning(bool bEnable) override
    {
        m_vOverrides.push_back(bEnable);
        return m_bAcceptOverride;
    }
    bool TotalsAreStale() override { return m_bStale; }
    void ResetCachedDispenseError() override { ++m_nCacheResets; }
    void RequestDeviceManagedTotals() override { ++m_nTotalsRequests; }
    zelkString UpdateRecyclerInformation() override { return m_sRecyclerReport; }
    // The comma expression counts the call and then returns 7. As the manager's own workers answer
    // 0 or 1 in these tests, a 7 coming back shows that the device's answer was passed through.
    long UpdateDispenseDetail(ParameterList*, bool) override { return ++m_nDetailCalls, 7; }
    // The real accounting way, not the plugin's recording.
    void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2,
                                        const char* Param3, const char* Param4, const char* Param5) override
    {
        CashDevice::AddCashAccountingLogWithString(sLogType, Param1, Param2, Param3, Param4, Param5);
    }
    void SetMultipath(bool bMultipath) { m_IsMultipath = bMultipath; }
    // These two open the base's booking methods to the tests with a third number of 0.
    // AddDetail(500, 2) therefore shows up as "500:2:0;" in the totals notification, and
    // AddPosition(500, 40) as "500:40:0;".
    void AddDetail(long lDenom, long lCount) { AddDispenseDetail(lDenom, lCount, 0, true); }
    void AddPosition(long lDenom, long lCount) { UpdateCashPositionDetail(lDenom, lCount, 0, true); }

    std::vector<bool> m_vOverrides;
    // True lets VerifyDispenserWarningSettings succeed; one device answering false is enough to
    // turn the worker's result into 0.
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
    // The order matters. The base prepares the test's folder, the configuration is written and its
    // loader installed, and only then are the thread and the manager created. The containers are
    // added last, because they belong to that thread.
    void SetUp() override
    {
        CashMachineTest::SetUp();
        WriteFile(m_root / "Config" / "CashDevices.xml", kReportDevices);
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pReports = new ReportThread();
        // The fixture's m_pThread becomes the owner. m_pReports is a second, typed pointer to the
        // same object and must not be deleted through.
        m_pThread.reset(m_pReports);
        m_pManager.reset(new CashDeviceManager(m_pReports, "Tests", "Cash"));
        m_pManager->SetLogicalName("CashManager");
        const fs::path data = fs::path(LANE_TEST_DATA_DIR) / "cash";
        m_file = m_root / "Config" / "PersistedCashData.xml";
        // The store writes back to its file, so it works on a copy. Opening the report in the data
        // folder directly would let one test's bookings become the next test's starting counts.
        fs::copy_file(data / "CashActivityReport.xml", m_file, fs::copy_options::overwrite_existing);
        m_pStore = m_pReports->AddNewContainer("PersistedCashData", m_file.c_str(), true, "");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_pStore without checking it again. TearDown still runs.
        ASSERT_TRUE(m_pStore != nullptr && m_pStore->Loaded());
        // With this on, a booking reaches the file without a separate save. The tests that compare
        // the file before and after a call depend on it.
        m_pStore->SetAutoPersist(true);
        ASSERT_NE(nullptr, m_pReports->AddNewContainer("CashMachineTemplates",
                                                         (data / "CashMachineTemplates.xml").c_str(), false, ""));
        // The working data that Working() reads: the low marks and the accounting entry are
        // written here, apart from the persisted report.
        ASSERT_NE(nullptr, m_pReports->AddNewContainer("CashDevicesData", "", false, ""));
        m_pOptions.reset(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        m_pOptions->LoadFromXML(ReportReadFile(data / "DispenserLowLevelOptions.xml").c_str());
        ASSERT_TRUE(m_pOptions->Loaded());
    }

    // The containers are released while the thread that holds them still exists, and the base's
    // clean-up comes last. After ClearContainerList the plain pointer m_pStore must not be used.
    void TearDown() override
    {
        m_pOptions.reset();
        m_pReports->ClearContainerList();
        CashMachineTest::TearDown();
    }

    // Creates a device and registers it with the fixture and among the thread's workers. That
    // alone does not make it known to the manager: the tests call Gather() afterwards, and again
    // whenever they add a device later.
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
        // Builds the query from its parts. Placement "Total", list
        // "DispenserDetailList/DispensedDetail", type "Note" and denomination "500" read
        // .../Total/DispenserDetailList/DispensedDetail[@type='Note']/Entry[Denomination='500']/Count.
        // The type is placed between single quotes as it is, so a type that contains one needs a
        // query of its own.
        return m_pStore
            ->GetStrDataContent((std::string("//PersistedCashData/CashActivityReport/") + szPlacement + "/" + szList +
                                 "[@type='" + szType + "']/Entry[Denomination='" + szDenom + "']/" + szElement)
                                    .c_str())
            .c_str();
    }
    // Reads one value of the working data through the thread, in the same way as other code finds
    // a container by name. The path given must start with a slash, as it is appended directly to
    // the root element.
    std::string Working(const std::string& strPath)
    {
        return m_pReports->GetContainerStringValue("CashDevicesData", ("//CashDevicesData" + strPath).c_str()).c_str();
    }
    // Hands the report to the caller as an object of its own, which the caller must keep alive for
    // as long as a parameter list refers to it.
    std::unique_ptr<XMLDataWrapper> Report()
    {
        return std::unique_ptr<XMLDataWrapper>(
            m_pStore->GetXMLDataContent("//PersistedCashData/CashActivityReport", false));
    }
    // Calls a worker by name, as the state tables do. With bValidate true only the parameters are
    // judged: SetDeviceErrorDetail then answers 1 and leaves the device's error list empty.
    long Worker(const char* szName, ParameterList* pIn, bool bValidate = false)
    {
        return m_pManager->InvokeMethod(szName, pIn, bValidate);
    }

    ReportThread* m_pReports = nullptr;
    DataStorageContainer* m_pStore = nullptr;
    // Both device pointers are borrowed and stay null until Dispensers() or the test itself sets
    // them; a test that creates only a note dispenser must not touch m_pCoin.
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
    // These paths name the list and its entry group below a placement. The same path under "Total"
    // and "CurrentTransaction" gives the two places a detail can be booked to.
    const char* const kNoteDispensed = "DispenserDetailList/DispensedDetail";
    const char* const kNoteRejects = "RejectDetailList/RejectDetail";
    const char* const kPosition = "CashPositionList/CashPositionDetail";
    struct Row
    {
        const char* szReader;
        const char* szType;
        // Entries have the form denomination:count:rejects, and each one must end with a
        // semicolon. In "500:2:0;1000:1:0" the last one does not, so 500 is booked (50 to 48),
        // 1000 stays at 20 and the call fails. Blanks around the numbers are accepted, a missing
        // reject count is taken as 0, and "500;" succeeds without changing a count.
        const char* szDetail;
        // The two flags choose the placements independently. Dispensing lowers the total and
        // raises the transaction: "500:2:0;" with both set takes the total from 50 to 48 and gives
        // the transaction a count of 2. With only bTransaction set, "500:3;" leaves the total at
        // 50.
        bool bTotal;
        bool bTransaction;
        bool bResult;
        // Total 500, Total 1000, transaction 500, transaction 1000 dispensed counts.
        std::vector<std::string> vDispensed;
        // The line that must appear in the output. Null means the output is not examined, not that
        // it must be silent.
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
        // The rows share one store, so the note entries of the previous row are removed first. The
        // inner loop has no body: it repeats RemoveNode until the call reports that nothing was
        // left to remove. The coin position needs no clearing, because it is overwritten below.
        for (const char* szPath : {"/Total/DispenserDetailList/DispensedDetail[@type='Note']",
                                   "/CurrentTransaction/DispenserDetailList/DispensedDetail[@type='Note']",
                                   "/Total/RejectDetailList/RejectDetail[@type='Note']",
                                   "/CurrentTransaction/RejectDetailList/RejectDetail[@type='Note']"})
            while (m_pStore->RemoveNode(
                (std::string("//PersistedCashData/CashActivityReport") + szPath + "/Entry").c_str(), TRUE))
            {
            }
        // The final 0 sets the counts instead of adding to them, so each row begins with the same
        // numbers whatever the row before it left behind.
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kNoteDispensed, "Note", "500", "50", "0", 0));
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kNoteDispensed, "Note", "1000", "20", "0", 0));
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kPosition, "Coin", "25", "7", "3", 0));
        // GoogleTest allows one capture at a time, so it starts right before the call under test
        // and is fetched right after it, before any check can end the test.
        testing::internal::CaptureStdout();
        bool bResult = false;
        // The position reader takes no placement flags; it works on the total. That is why the
        // flags of the position row are both false and its count still changes.
        if (std::string(row.szReader) == "dispense")
            bResult = m_pManager->UpdateDispenseDetail(row.szType, row.szDetail, row.bTotal, row.bTransaction);
        else if (std::string(row.szReader) == "reject")
            bResult = m_pManager->UpdateRejectDetail(row.szType, row.szDetail, row.bTotal, row.bTransaction);
        else
            bResult = m_pManager->UpdateCashPositionDetail(zelkString(row.szType), zelkString(row.szDetail));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.bResult, bResult);
        // The four counts are compared as one list, so a failure prints all of them and shows
        // whether an entry went to the wrong placement or to the wrong denomination.
        EXPECT_EQ(row.vDispensed,
                  (std::vector<std::string>{Count("Total", kNoteDispensed, "Note", "500"),
                                            Count("Total", kNoteDispensed, "Note", "1000"),
                                            Count("CurrentTransaction", kNoteDispensed, "Note", "500"),
                                            Count("CurrentTransaction", kNoteDispensed, "Note", "1000")}));
        if (row.szLine != nullptr)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine})) << strOut;
        }
        if (std::string(row.szDetail) == "500:3;")
        {
            EXPECT_EQ("0", Count("CurrentTransaction", kNoteDispensed, "Note", "500", "RejectCount"));
        }
        // A reject is booked twice: the note leaves the dispenser, so the dispensed total falls
        // from 50 to 49, and the reject list gains 1. The transaction flag is off in this row, so
        // the transaction's reject list gets no entry.
        if (std::string(row.szReader) == "reject")
        {
            EXPECT_EQ("1", Count("Total", kNoteRejects, "Note", "500"));
            EXPECT_EQ("", Count("CurrentTransaction", kNoteRejects, "Note", "500"));
        }
        // A position replaces the stored numbers where a dispense subtracts: "25:40:0;" turns 7/3
        // into 40/0, not into a sum or difference. In all the other rows the check shows that the
        // note readers leave the coin position alone.
        const bool bPosition = std::string(row.szReader) == "position";
        EXPECT_EQ(bPosition ? "40" : "7", Count("Total", kPosition, "Coin", "25"));
        EXPECT_EQ(bPosition ? "0" : "3", Count("Total", kPosition, "Coin", "25", "RejectCount"));
    }
    // What the container holds is what the file holds.
    EXPECT_NE(std::string::npos, ReportReadFile(m_file).find("<Count>40</Count>"));
}

// The last argument picks the arithmetic for both counts. Starting from 5/2 and given 3/1, -1
// leaves 2/1, 1 gives 8/3 and 0 gives 3/1. A new entry starts from 0, so subtracting from it
// stores -3/-1: the counts are signed and not stopped at zero. A count that is no number adds
// nothing, so "abc"/1 leaves 5/3.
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
        // Removing the whole list, not just its entry, makes the rows without an existing entry
        // also prove that the missing list is created on the way.
        m_pStore->RemoveNode("//PersistedCashData/CashActivityReport/CurrentTransaction/CashPositionList", TRUE);
        if (row.bExisting)
        {
            ASSERT_TRUE(m_pManager->SetCashDetailXML("CurrentTransaction", kList, "Note", "2000", "5", "2", 0));
        }
        // Both results are checked because the two counts are stored as separate elements, and the
        // operation has to be applied to each of them.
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
    // None of these is accepted as a whole number: one carries query text, one markup, one has
    // letters after its digits, and 99999999999 is larger than a 32-bit integer can hold.
    // Denominations become part of a query and of an entry, so they have to be refused before
    // either is built.
    for (const char* szDenom : {"500'] | //Total[x='", "<b>1</b>", "", "12abc", "99999999999"})
        EXPECT_FALSE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "Note", szDenom, "1",
                                                  "0", 1))
            << szDenom;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"SetCashDetailXML(Note):Denomination is not a number"}));
    // Comparing the whole file also catches a list or an entry that a refused call might have
    // created before it gave up.
    EXPECT_EQ(strBefore, ReportReadFile(m_file));

    // A type with both quotes is one attribute value; the list is made for it alone.
    EXPECT_TRUE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "It's \"odd\"", " 25 ",
                                             "4", "0", 1));
    // The report is fetched after the booking because the query below has to see the new entry.
    // The denomination was given as " 25 " and is stored without its blanks, which is why the
    // query can ask for '25'.
    std::unique_ptr<XMLDataWrapper> pReport = Report();
    ASSERT_NE(nullptr, pReport);
    // XPath 1.0 has no escape for quotes inside a text, so a value that holds both kinds must be
    // put together with concat(). The same form is needed wherever such a type is looked up.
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
    // The file and the document in memory are recorded separately, because a failed save could
    // leave them different: the file untouched but the booking still in memory, to be written with
    // the next save.
    const std::string strBefore = ReportReadFile(m_file);
    const std::string strDocument = m_pStore->GetContainedXML(TRUE, false).c_str();
    {
        // Half the present size is too small for the report, so saving it must fail. The inner
        // block ends the limit before the file and the document are compared.
        CashTesting::FileSizeLimit limit(strBefore.size() / 2);
        EXPECT_FALSE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "Note", "1000", "3",
                                                  "1", 1));
        // Two entries and two placements mean several changes within one call. When nothing can be
        // saved, the document has to come back to its earlier state for all of them, not just for
        // the last one.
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

// Either count failing fails the booking, and what it wrote is taken back.
TEST_F(CashDetailReportTest, ACountThatCannotBeWrittenFailsTheBookingAndLeavesNothingOfIt)
{
    Dispensers();
    const std::string strReport = ReportReadFile(m_file);
    std::unique_ptr<RefusingStore> pStandIn(
        NewOnClassHeap<RefusingStore>("PersistedCashData", strReport.c_str()));
    ASSERT_TRUE(pStandIn->Loaded());
    m_pReports->m_pStandIn = pStandIn.get();
    const char* const kList = "DispenserDetailList/DispensedDetail";
    // The two counts are separate writes. Refusing each in turn covers both the failure of the
    // first write and the failure of the second, where the count already written has to be undone.
    for (const char* szRefused : {"/Count", "/RejectCount"})
    {
        SCOPED_TRACE(szRefused);
        // The refusal left from the previous round must be lifted first, or the starting entry of
        // 50/5 could not be set again.
        pStandIn->m_strRefused.clear();
        ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kList, "Note", "500", "50", "5", 0));
        const std::string strBefore = pStandIn->GetContainedXML(TRUE, false).c_str();
        pStandIn->m_strRefused = szRefused;
        // Subtracting from the existing 500 must bring back 50/5, and adding the new 2000 must
        // leave no half-made entry. The comparison of the whole document covers both.
        EXPECT_FALSE(m_pManager->SetCashDetailXML("Total", kList, "Note", "500", "2", "1", -1));
        EXPECT_FALSE(m_pManager->SetCashDetailXML("Total", kList, "Note", "2000", "2", "1", 1));
        EXPECT_EQ(strBefore, std::string(pStandIn->GetContainedXML(TRUE, false).c_str()));
    }
    m_pReports->m_pStandIn = nullptr;
}

TEST_F(CashDetailReportTest, ARecyclerReportSetsCapacityAndLowLevelAndKeepsTheStoredCounts)
{
    Dispensers();
    const char* const kList = "CashPositionList/CashPositionDetail";
    // The stored 12/1 differs from the 30/4 of the report below, so a count wrongly taken over
    // from the recycler would show at once.
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kList, "Note", "2000", "12", "1", 0));
    // From an entry that is already stored only the capacity and the low level are taken: 2000
    // keeps 12/1 and gains MaxCount 60 and LowLevel 5. The counts are kept by the bookings, so the
    // reported 30 and 4 must not replace them.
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
    // A report without entries counts as success, unlike one that cannot be read: a recycler with
    // nothing to tell must not make the worker fail.
    EXPECT_TRUE(m_pManager->SetRecyclerDetailXML("Total", kList, "Note", "<R/>"));
    testing::internal::CaptureStdout();
    // Two ways to be unreadable: XML that ends before its elements are closed, and well-formed XML
    // whose denomination is not a number. Both return false, and the file comparison below covers
    // both.
    EXPECT_FALSE(m_pManager->SetRecyclerDetailXML("Total", kList, "Coin", "<R><CashPositionDetail>"));
    EXPECT_FALSE(m_pManager->SetRecyclerDetailXML(
        "Total", kList, "Note", "<R><CashPositionDetail><Entry><Denomination>x</Denomination></Entry></CashPositionDetail></R>"));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"SetRecyclerDetailXML(): Error Processing Recycler Data"}));
    EXPECT_EQ(strBefore, ReportReadFile(m_file));

    // "UpdateRecyclerInformation" merges the report of every recycler, and only theirs.
    ReportDevice* pRecycler = Device("NoteRecycler", "Note", true, true);
    // The new device accepts and dispenses, which is what makes it a recycler here. It has to be
    // gathered before the worker can find it.
    Gather();
    pRecycler->m_sRecyclerReport =
        "<R><CashPositionDetail><Entry><Denomination>500</Denomination><MaxCount>70</MaxCount></Entry>"
        "</CashPositionDetail></R>";
    // The coin dispenser gets a report as well, although it cannot accept. Its capacity of 1 must
    // not turn up in the coin list, which proves that the worker chooses by ability and not by who
    // has something to report.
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
    // The property decides who receives the packet. Only the note dispenser bears this name, so
    // the coin dispenser's call count has to stay 0.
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
    // Without a packet in the list there is no target to read, so the check of the parameters
    // already refuses the call.
    EXPECT_EQ(0, Worker("UpdateDispenseDetail", &none, true));
}

// ---- Low levels ----

TEST_F(CashDetailReportTest, ACountBelowItsThresholdIsMarkedLowOnceWarnedAndClearedWhenItRecovers)
{
    Dispensers();
    SetOption("EnableCashTracking", "Yes");
    ParameterList options;
    options.Add(m_pOptions.get(), "DispenserLowLevelOptions");
    EXPECT_EQ(1, Worker("UpdateDispenserLowLevels", &options));
    // The levels come from the options file. The comparison is strict: 9 is below the note level
    // of 10 and 39 below the coin level of 40, while a count equal to its level is not low, as the
    // checks of 1000 and 25 show further down.
    EXPECT_TRUE(m_pNote->CheckSoftwareLowThreshold(500, 9));
    EXPECT_FALSE(m_pNote->CheckSoftwareLowThreshold(2000, 0)) << "the recycler's level is not the cassette's";
    EXPECT_TRUE(m_pCoin->CheckSoftwareLowThreshold(25, 39));

    // Note 500 below its 10, 1000 at its 5; coin 25 at its 40.
    const char* const kDispensed = "DispenserDetailList/DispensedDetail";
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kDispensed, "Note", "500", "9", "0", 0));
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kDispensed, "Note", "1000", "5", "0", 0));
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kDispensed, "Coin", "25", "40", "0", 0));
    // Takes the report afresh on each call, so that it sees the counts booked just before. pReport
    // owns the document and the list only refers to it, so both have to last until the worker has
    // returned.
    auto Check = [&]() {
        std::unique_ptr<XMLDataWrapper> pReport = Report();
        ParameterList in;
        in.Add(pReport.get(), "DispenserDetailList");
        return Worker("CheckSoftwareThresholds", &in);
    };
    const std::string strLow500 = "/DispenserLowList/DispenserLow[@type='Note']/Entry[Denomination='500']/IsLow";
    // The second round runs on unchanged counts. It must neither add a second low entry for 500
    // nor a second warning, because this check is repeated during normal work.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE(nRound);
        EXPECT_EQ(1, Check());
        EXPECT_EQ("true", Working(strLow500));
        EXPECT_EQ("", Working("/DispenserLowList/DispenserLow[@type='Note']/Entry[Denomination='1000']/IsLow"));
        EXPECT_EQ("", Working("/DispenserLowList/DispenserLow[@type='Note']/Entry[2]/IsLow")) << "marked once";
        EXPECT_EQ("", Working("/DispenserLowList/DispenserLow[@type='Coin']/Entry/IsLow"));
        // A fatal check, because the next line reads the first detail and needs it to exist.
        ASSERT_EQ(1, m_pNote->GetDeviceWarningList()->GetStatusDetailLength()) << "the list is rebuilt each time";
        EXPECT_EQ("LOW_Note", std::string(m_pNote->GetDeviceWarningList()->GetStatusDetail(0)->GetStatus()));
        EXPECT_EQ(0, m_pCoin->GetDeviceWarningList()->GetStatusDetailLength());
    }
    // The first question is about a media type as a whole and is true as soon as one of its
    // denominations is marked; the second is about a single denomination. With only 500 marked,
    // Note is low while 1000 is not.
    EXPECT_TRUE(m_pManager->CheckForDispenserLow("Note"));
    EXPECT_FALSE(m_pManager->CheckForDispenserLow("Coin"));
    EXPECT_TRUE(m_pManager->IsDenominationLow("Note", 500));
    EXPECT_FALSE(m_pManager->IsDenominationLow("Note", 1000));
    // A media text with quotes is one attribute value of the list, never a piece of a query.
    m_pManager->SetDenominationLow("It's \"x\"", 5);
    EXPECT_TRUE(m_pManager->IsDenominationLow("It's \"x\"", 5));
    EXPECT_TRUE(m_pManager->CheckForDispenserLow("It's \"x\""));
    // Pasted unquoted into a query, this text would turn the condition into one that matches any
    // type and would find the mark on Note. Treated as one value it names no list, so the answer
    // is false.
    EXPECT_FALSE(m_pManager->CheckForDispenserLow("x' or '1'='1"));
    m_pManager->ClearDenominationLow("It's \"x\"", 5);
    EXPECT_FALSE(m_pManager->IsDenominationLow("It's \"x\"", 5));

    // The status document shows it.
    m_pManager->SendCashMachStatus(true, nullptr);
    DeviceControlPacket* pStatus = m_pReports->LastSource();
    ASSERT_NE(nullptr, pStatus);
    ASSERT_NE(nullptr, pStatus->GetContainedDataPtr());
    // The status takes its flags from the marks set above and not from a new count, so note is low
    // and coin is not.
    EXPECT_EQ("true", std::string(pStatus->GetContainedDataPtr()->GetSingleValue("//DispenserStatus/NoteDispenserLow", TRUE).c_str()));
    EXPECT_EQ("false", std::string(pStatus->GetContainedDataPtr()->GetSingleValue("//DispenserStatus/CoinDispenserLow", TRUE).c_str()));

    // Back at the threshold: the mark goes, the warning with it.
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kDispensed, "Note", "500", "10", "0", 0));
    EXPECT_EQ(1, Check());
    EXPECT_EQ("", Working(strLow500));
    EXPECT_FALSE(m_pManager->CheckForDispenserLow("Note"));
    EXPECT_EQ(0, m_pNote->GetDeviceWarningList()->GetStatusDetailLength());

    // Without cash tracking nothing is judged; without a report only the lists are emptied.
    SetOption("EnableCashTracking", "No");
    // A count of 1 is far below the level of 10, so the missing mark can only come from the
    // switched-off tracking. The worker still answers 1, since having nothing to judge is no
    // failure.
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", kDispensed, "Note", "500", "1", "0", 0));
    EXPECT_EQ(1, Check());
    EXPECT_EQ("", Working(strLow500));
    ParameterList none;
    EXPECT_EQ(0, Worker("CheckSoftwareThresholds", &none));
    EXPECT_EQ(1, Worker("CheckSoftwareThresholds", nullptr, true));
}

// A position-keeping dispenser is judged by its cash position; a missing coin dispenser
// does not stop the note check.
TEST_F(CashDetailReportTest, APositionKeepingDispenserIsJudgedByItsPositionAndAMissingOneIsSkipped)
{
    m_pNote = Device("NoteOut", "Note", false, true);
    // This setting moves the judgement from the dispensed count to the cash position.
    m_pNote->SetMaintainsCashPosition(true);
    Gather();
    SetOption("EnableCashTracking", "Yes");
    // The two counts are chosen to disagree about the level of 5: the dispensed count of 50 is
    // well above it, the position of 4 below it. The mark on 1000 at the end can therefore only
    // come from the position.
    m_pNote->SetSoftwareLowThreshold(1000, 5);
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", "DispenserDetailList/DispensedDetail", "Note", "1000", "50", "0", 0));
    ASSERT_TRUE(m_pManager->SetCashDetailXML("Total", "CashPositionList/CashPositionDetail", "Note", "1000", "4", "0", 0));
    std::unique_ptr<XMLDataWrapper> pReport = Report();
    ParameterList in;
    in.Add(pReport.get(), "DispenserDetailList");
    testing::internal::CaptureStdout();
    // The coin half finds no device and writes its line, yet the worker still goes on to the notes
    // and answers 1.
    EXPECT_EQ(1, Worker("CheckSoftwareThresholds", &in));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Unable to access Coin Device in CheckSoftwareThresholds"}));
    EXPECT_TRUE(m_pManager->IsDenominationLow("Note", 1000));
}

TEST_F(CashDetailReportTest, DispenserWarningsMaintenanceAndDeviceTotals)
{
    Dispensers();
    ParameterList none;
    // Thresholds all 0 count as none: that dispenser restores its hardware warning.
    m_pNote->SetSoftwareLowThreshold(500, 0);
    // A single level above 0 is enough for the software to do the warning. The coin dispenser is
    // therefore told false and the note dispenser, which has none, true.
    m_pCoin->SetSoftwareLowThreshold(25, 3);
    EXPECT_EQ(1, Worker("VerifyDispenserWarningSettings", &none));
    EXPECT_EQ(std::vector<bool>{true}, m_pNote->m_vOverrides);
    EXPECT_EQ(std::vector<bool>{false}, m_pCoin->m_vOverrides);
    // The settings are the same as before; only the device's refusal makes the worker report 0.
    m_pCoin->m_bAcceptOverride = false;
    EXPECT_EQ(0, Worker("VerifyDispenserWarningSettings", &none));
    ParameterList one;
    // Both workers take no parameters, so one extra entry is refused whether the call is a check
    // or a real one.
    one.Add(zelkString("x"), "Extra");
    EXPECT_EQ(0, Worker("VerifyDispenserWarningSettings", &one, true));
    EXPECT_EQ(0, Worker("MaintenanceApplied", &one));

    // Maintenance: an empty list is done at once; a device whose errors went out in its
    // own report has its cached dispense error reset, once.
    EXPECT_EQ(1, Worker("MaintenanceApplied", &none));
    // The error alone does not lead to a reset. It has to go out in the device's own report first,
    // which the next line sends; only then does MaintenanceApplied have a device to deal with.
    m_pNote->AddDeviceErrorDetail("DISPENSE_FAILED", "1", nullptr, nullptr, false);
    m_pManager->SendCashMachineDeviceStatus("NoteOut", nullptr);
    EXPECT_EQ(1, Worker("MaintenanceApplied", &none));
    EXPECT_EQ(1, m_pNote->m_nCacheResets);
    // The first call used up the list, so this one succeeds with nothing to do and the reset count
    // stays at 1.
    EXPECT_EQ(1, Worker("MaintenanceApplied", &none));
    EXPECT_EQ(1, m_pNote->m_nCacheResets);

    // Devices that keep their own totals are asked for them.
    EXPECT_EQ(0, Worker("RequestDeviceManagedTotals", &none));
    // Keeping a cash position is what marks a device as one with its own totals. Before this line
    // the worker finds none and answers 0; after it only the note dispenser is asked.
    m_pNote->SetMaintainsCashPosition(true);
    EXPECT_EQ(1, Worker("RequestDeviceManagedTotals", &none));
    EXPECT_EQ(1, m_pNote->m_nTotalsRequests);
    EXPECT_EQ(0, m_pCoin->m_nTotalsRequests);
}

TEST_F(CashDetailReportTest, HardwareTotalsAreSentOnlyWhenNoPositionKeepingDispenserIsStale)
{
    Dispensers();
    m_pNote->AddDetail(500, 2);
    m_pCoin->AddDetail(25, 3);
    m_pNote->AddRejectDetail(500, 1, 0, true);
    // The position is filled although the device does not yet keep one, so the first notification
    // proves that it is left out because of the setting and not because there was nothing to send.
    m_pNote->AddPosition(500, 40);
    // Turns a packet's properties into "name=value" texts in the order of the list, so the
    // comparison also fixes their order. The last check depends on that when it takes the final
    // property.
    auto Properties = [](EventPacket* pPacket) {
        ParameterList list;
        pPacket->GetCustomProperties(list);
        std::vector<std::string> vProps;
        for (unsigned int i = 0; i < list.size(); ++i)
            vProps.push_back(std::string(list.ItemData(i)->ElementName) + "=" + list.ItemData(i)->strValue.c_str());
        return vProps;
    };
    // Neither keeps a position: both position details empty.
    EXPECT_TRUE(m_pManager->SendUpdatedCashHardwareTotals());
    // The notification goes to the thread's own queue, not to the source, so m_vSelf is the list
    // to look at.
    ASSERT_EQ(1u, m_pReports->m_vSelf.size());
    DeviceControlPacket* pTotals = dynamic_cast<DeviceControlPacket*>(m_pReports->m_vSelf.back().get());
    ASSERT_NE(nullptr, pTotals);
    EXPECT_EQ("CashDispenser", std::string(pTotals->GetDeviceClass()));
    EXPECT_EQ("CashManager", std::string(pTotals->GetDeviceName()));
    EXPECT_EQ("UpdateCashHardwareTotals", std::string(pTotals->GetCommand()));
    // A dispense detail has three numbers and a reject detail two: 2 notes of 500 give "500:2:0;"
    // and 1 rejected note gives "500:1;". These are the forms the detail readers tested above take
    // apart again.
    EXPECT_EQ((std::vector<std::string>{"DeviceClassType=", "CoinDispenseDetail=25:3:0;",
                                        "NoteDispenseDetail=500:2:0;", "NoteRejectDetail=500:1;",
                                        "CoinPositionDetail=", "NotePositionDetail="}),
              Properties(pTotals));

    // A stale position keeper: nothing goes.
    m_pNote->SetMaintainsCashPosition(true);
    // Staleness counts only together with the line above: it is the position-keeping dispenser
    // whose old totals hold the whole notification back.
    m_pNote->m_bStale = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_pManager->SendUpdatedCashHardwareTotals());
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Note Handler totals are stale, continue waiting"}));
    // Still the one packet from before, so the refused call sent nothing, not even the totals of
    // the coin dispenser.
    EXPECT_EQ(1u, m_pReports->m_vSelf.size());
    m_pNote->m_bStale = false;
    EXPECT_TRUE(m_pManager->SendUpdatedCashHardwareTotals());
    EXPECT_EQ("NotePositionDetail=500:40:0;", Properties(m_pReports->m_vSelf.back().get()).back());
}

// ---- Status reports ----

TEST_F(CashDetailReportTest, TheDeviceStatusListShowsEveryMemberOrOneAndTheirDefaultResponses)
{
    Dispensers();
    ReportDevice* pCoinIn = Device("CoinIn", "Coin", true, false);
    Gather();
    // One device with only a warning, one with only an error and the note dispenser with neither,
    // so each form of the entry is seen once.
    pCoinIn->AddDeviceWarningDetail(false, "LOW_Coin", "$0.25", "3");
    m_pCoin->AddDeviceErrorDetail("JAM", "A", nullptr, nullptr, false);
    std::unique_ptr<XMLDataWrapper> pDefaults(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    // The second response belongs to a name that is no member here. It serves to show that a
    // default response is found by name alone, even when that name contains a quote.
    ASSERT_TRUE(pDefaults->LoadFromXML(
        "<DefaultStatusResponseList>"
        "<DefaultStatusResponse device='NoteOut'><StatusDetail><Severity>Severe</Severity><Status>DOOR</Status>"
        "</StatusDetail></DefaultStatusResponse>"
        "<DefaultStatusResponse device=\"It's\"><StatusDetail><Severity>Warning</Severity></StatusDetail>"
        "</DefaultStatusResponse></DefaultStatusResponseList>"));

    // Checks the packet's command and class each time and returns its document. The packet still
    // owns it, so the pointer must not be freed. Non-fatal checks are used because GoogleTest's
    // ASSERT macros need a function that returns nothing; the explicit null return takes their
    // place.
    auto Sent = [&]() -> XMLDataWrapper* {
        DeviceControlPacket* pPacket = m_pReports->LastSource();
        EXPECT_NE(nullptr, pPacket);
        if (pPacket == nullptr)
            return nullptr;
        EXPECT_EQ("CASH_DEVICE_STATUS", std::string(pPacket->GetCommand()));
        EXPECT_EQ("CashDeviceManager", std::string(pPacket->GetDeviceClass()));
        return pPacket->GetContainedDataPtr();
    };
    // Reads the six values in a fixed order, so that one comparison describes the whole entry of a
    // device.
    auto Entry = [](XMLDataWrapper* pDoc, const char* szId) {
        std::vector<std::string> vValues;
        for (const char* szChild : {"Severity", "StatusMessage", "Status", "DetailsAvailable", "IsError", "IsLow"})
            vValues.push_back(pDoc->GetSingleValue((std::string("//DeviceStatusEntry[ID='") + szId + "']/" + szChild).c_str(), TRUE).c_str());
        return vValues;
    };
    // The manager's own class name asks for the list of all members; any other name asks for the
    // report of that single device.
    m_pManager->SendCashMachineDeviceStatus("CashDeviceManager", pDefaults.get());
    XMLDataWrapper* pAll = Sent();
    ASSERT_NE(nullptr, pAll);
    EXPECT_EQ("true", std::string(pAll->GetSingleValue("//DeviceStatus/@list", TRUE).c_str()));
    EXPECT_EQ((std::vector<std::string>{"Severe", "Problem", "PROBLEM", "true", "true", "false"}), Entry(pAll, "CoinOut"));
    // IsError and IsLow are separate flags. The jammed coin dispenser has the first and this
    // acceptor, with its low warning, the second. A severe default response makes an entry severe
    // without setting either of them.
    EXPECT_EQ((std::vector<std::string>{"Warning", "Device Warning", "WARNING", "true", "false", "true"}),
              Entry(pAll, "CoinIn"));
    // No detail of its own, but a severe default response.
    EXPECT_EQ((std::vector<std::string>{"Severe", "Problem", "PROBLEM", "true", "false", "false"}), Entry(pAll, "NoteOut"));

    // One device: its errors, else its warnings, else its default responses.
    m_pManager->SendCashMachineDeviceStatus("CoinOut", pDefaults.get());
    EXPECT_EQ("JAM", std::string(Sent()->GetSingleValue("//IndividualDeviceStatus/DeviceStatus/DeviceStatusList/StatusDetail/Status", TRUE).c_str()));
    EXPECT_EQ("CoinOut", std::string(Sent()->GetSingleValue("//IndividualDeviceStatus/DeviceStatus/ID", TRUE).c_str()));
    m_pManager->SendCashMachineDeviceStatus("CoinIn", pDefaults.get());
    EXPECT_EQ("LOW_Coin", std::string(Sent()->GetSingleValue("//DeviceStatusList/StatusDetail/Status", TRUE).c_str()));
    m_pManager->SendCashMachineDeviceStatus("NoteOut", pDefaults.get());
    EXPECT_EQ("DOOR", std::string(Sent()->GetSingleValue("//DeviceStatusList/StatusDetail/Status", TRUE).c_str()));
    EXPECT_EQ("true", std::string(Sent()->GetSingleValue("//DeviceStatusList/@list", TRUE).c_str()));
    // A name with a quote is a name, not a piece of the query.
    m_pManager->SendCashMachineDeviceStatus("It's", pDefaults.get());
    EXPECT_EQ("Warning", std::string(Sent()->GetSingleValue("//DeviceStatusList/StatusDetail/Severity", TRUE).c_str()));
    m_pManager->SendCashMachineDeviceStatus("x' or '1'='1", pDefaults.get());
    // No device and no default response has this name. If its quotes were read as part of the
    // query, the severity of some other response would appear here.
    EXPECT_EQ("", std::string(Sent()->GetSingleValue("//DeviceStatusList/StatusDetail/Severity", TRUE).c_str()));

    // Every member disabled: the disabled form in both reports.
    for (ReportDevice* pDevice : {m_pCoin, m_pNote, pCoinIn})
        pDevice->AddDeviceErrorDetail("DISABLED", nullptr, nullptr, nullptr, false);
    m_pManager->SendCashMachineDeviceStatus("CashDeviceManager", pDefaults.get());
    // A disabled device outranks its other details: the coin dispenser still has its JAM error but
    // shows "Cash Disabled" with no details on offer. The low flag is independent of this, so
    // CoinIn keeps the true that its earlier warning gave it.
    for (const char* szId : {"CoinOut", "NoteOut", "CoinIn"})
        EXPECT_EQ((std::vector<std::string>{"Severe", "Cash Disabled", "DISABLED", "false", "true", szId == std::string("CoinIn") ? "true" : "false"}),
                  Entry(Sent(), szId))
            << szId;
    m_pManager->SendCashMachStatus(true, pDefaults.get());
    XMLDataWrapper* pMachine = m_pReports->LastSource()->GetContainedDataPtr();
    ASSERT_NE(nullptr, pMachine);
    std::vector<std::string> vMaintenance;
    for (const char* szName : {"CashMaintenanceRequired", "CashMaintenanceWarning", "CashMaintenanceWarningDesc",
                               "CashMaintenanceErrorDesc"})
        vMaintenance.push_back(pMachine->GetSingleValue((std::string("/DeviceStatus/") + szName).c_str(), TRUE).c_str());
    // With every member disabled no maintenance is asked for, although there are errors and a
    // severe default response. Disabling alone must not look like a fault that somebody has to
    // repair.
    EXPECT_EQ((std::vector<std::string>{"false", "false", "", ""}), vMaintenance);
}

TEST_F(CashDetailReportTest, TheCashMachineStatusNamesMaintenanceFromErrorsAndSevereDefaults)
{
    Dispensers();
    m_pNote->SetMultipath(false);
    // Sends a new status for each value asked, so a change made between two calls is seen. With
    // false as the first argument the packet must carry the status update identifier, which is
    // checked every time.
    auto Machine = [&](XMLDataWrapper* pDefaults, const char* szName) {
        m_pManager->SendCashMachStatus(false, pDefaults);
        DeviceControlPacket* pPacket = m_pReports->LastSource();
        EXPECT_EQ(std::string(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID), std::string(pPacket->GetPacketID()));
        return std::string(pPacket->GetContainedDataPtr()->GetSingleValue((std::string("/DeviceStatus/") + szName).c_str(), TRUE).c_str());
    };
    EXPECT_EQ("false", Machine(nullptr, "CashMaintenanceRequired"));
    // Forced maintenance is reported without any error detail.
    m_pManager->SetForceCashMaint(true);
    EXPECT_EQ("true", Machine(nullptr, "CashMaintenanceRequired"));
    // Taken back so that the later "true" can only come from the severe default response.
    m_pManager->SetForceCashMaint(false);
    EXPECT_EQ("false", Machine(nullptr, "Online")) << "no security module";
    EXPECT_EQ("false", Machine(nullptr, "MultipathingFeatureAvailable")) << "the note dispenser cannot";
    std::unique_ptr<XMLDataWrapper> pDefaults(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pDefaults->LoadFromXML("<DefaultStatusResponseList><DefaultStatusResponse device='NoteOut'>"
                                       "<StatusDetail><Severity>Severe</Severity></StatusDetail>"
                                       "</DefaultStatusResponse></DefaultStatusResponseList>"));
    // The note dispenser has no error of its own at this point; the severe response given for it
    // is enough.
    EXPECT_EQ("true", Machine(pDefaults.get(), "CashMaintenanceRequired"));
    m_pNote->AddDeviceWarningDetail(false, "LOW_Note", "$5.00", "2");
    EXPECT_EQ("true", Machine(nullptr, "CashMaintenanceWarning"));
    EXPECT_NE("", Machine(nullptr, "CashMaintenanceWarningDesc"));
}

// ---- Workers of the state tables ----

TEST_F(CashDetailReportTest, AStatusPropertyIsAnsweredForTheDeviceNamedOrSelected)
{
    Dispensers();
    ReportDevice* pCoinIn = Device("CoinIn", "Coin", true, false);
    Gather();
    // One error, so that the first row has a count other than 0 to find.
    pCoinIn->AddDeviceErrorDetail("JAM", nullptr, nullptr, nullptr, false);
    struct Row
    {
        const char* szClass;
        const char* szMedia;
        const char* szProperty;
        // The specifier tells apart devices of the same media: for Coin, ACCEPTOR_AND_DONT_CARE
        // selects CoinIn and DISPENSER_AND_DONT_CARE selects CoinOut. It also decides which
        // properties exist, as MaxCoinDispense gives 99 for the dispenser and is not found for the
        // acceptor.
        const char* szSpecifier;
        const char* szAnswer;
        const char* szLine;
    } rows[] = {
        {"CoinIn", "", "ErrorListCount", "", "1", nullptr},
        {"CoinIn", "", "LogicalName", "", "CoinIn", nullptr},
        {"", "Coin", "LogicalName", "ACCEPTOR_AND_DONT_CARE", "CoinIn", nullptr},
        {"", "Coin", "LogicalName", "DISPENSER_AND_DONT_CARE", "CoinOut", nullptr},
        {"CoinOut", "", "MaxCoinDispense", "DISPENSER_AND_DONT_CARE", "99", nullptr},
        {"CoinIn", "", "MaxCoinDispense", "ACCEPTOR_AND_DONT_CARE", "", "Property Type not found in Device Status"},
        {"CoinIn", "", "Online", "ACCEPTOR_AND_DONT_CARE", "false", nullptr},
        {"CoinIn", "", "Online", "ACCEPTOR_AND_DISPENSER", "", "Cannot load status pointer"},
        {"CoinIn", "", "CanRecycle", "", "false", nullptr},
        {"", "Coin", "LogicalName", "", "", "Device Class not found in Device Status"},
        {"Nobody", "", "LogicalName", "", "", "Device Class not found in Device Status"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szClass) + "/" + row.szMedia + "/" + row.szProperty + "/" + row.szSpecifier);
        ParameterList in;
        in.Add(zelkString(row.szClass), "DeviceClass");
        in.Add(zelkString(row.szMedia), "MediaType");
        in.Add(zelkString(row.szProperty), "Property");
        in.Add(zelkString(row.szSpecifier), "FunctionSpecifier");
        testing::internal::CaptureStdout();
        // This way of calling returns a text instead of a number, so a failure cannot be told by
        // the result code. The rows that fail are recognised by the line they write.
        const zelkString sAnswer = m_pManager->InvokePreProcessorMethod("GetDeviceStatusProperty", &in, false);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.szAnswer, std::string(sAnswer.c_str()));
        if (row.szLine != nullptr)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine})) << strOut;
        }
    }
}

TEST_F(CashDetailReportTest, SetDeviceErrorDetailTakesExactlyItsFiveTexts)
{
    Dispensers();
    // Builds the complete set of five parameters with only the device name left open. Each call
    // makes a new list, so one that was extended or used does not affect the next.
    auto Inputs = [](const char* szName) {
        auto pIn = std::make_unique<ParameterList>();
        pIn->Add(zelkString(szName), "LogicalName");
        pIn->Add(zelkString("DISABLED"), "ErrorMessage");
        pIn->Add(zelkString(""), "Parm1");
        pIn->Add(zelkString(""), "Parm2");
        pIn->Add(zelkString(""), "Parm3");
        return pIn;
    };
    std::unique_ptr<ParameterList> pSix = Inputs("CoinOut");
    pSix->Add(zelkString("more"), "Parm4");
    testing::internal::CaptureStdout();
    // The count must match exactly: a sixth text is refused, both when only checking and when
    // running, and the error list checked below stays empty.
    EXPECT_EQ(0, Worker("SetDeviceErrorDetail", pSix.get(), true));
    EXPECT_EQ(0, Worker("SetDeviceErrorDetail", pSix.get()));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Invalid Parameters specified for SetDeviceErrorDetail", "number of parameters incorrect"}));
    EXPECT_EQ(0, m_pCoin->GetDeviceErrorList()->GetStatusDetailLength());
    EXPECT_EQ(1, Worker("SetDeviceErrorDetail", Inputs("CoinOut").get(), true));
    EXPECT_EQ(0, m_pCoin->GetDeviceErrorList()->GetStatusDetailLength()) << "validating only";
    // The parameters are well formed, so this 0 comes from the lookup: no member has that name.
    EXPECT_EQ(0, Worker("SetDeviceErrorDetail", Inputs("Nobody").get()));
    EXPECT_EQ(1, Worker("SetDeviceErrorDetail", Inputs("").get()));
    EXPECT_TRUE(m_pManager->GetDevicesDisabled());
}

TEST_F(CashDetailReportTest, TheAccountingEntryFillsTheTemplatesParametersWithoutGaps)
{
    Dispensers();
    // Turns pairs of name and text into a parameter list. A name left out of the pairs is really
    // absent from the list, which is what the missing Parm2 and the missing Key below need.
    auto Record = [](std::vector<std::pair<const char*, const char*>> vEntries) {
        auto pIn = std::make_unique<ParameterList>();
        for (const auto& entry : vEntries)
            pIn->Add(zelkString(entry.second), entry.first);
        return pIn;
    };
    const char* const kPath = "//CashDevicesData/DBRequestData/CashAccountingLogEntry";
    // Parm2 is not given, and the numbering stops at the first gap: 100 becomes the first
    // parameter and the 300 of Parm3 is not written at all, neither in third place nor moved up to
    // second.
    EXPECT_EQ(1, Worker("BuildCashAccountingLogEntry",
                        Record({{"ContainerName", "CashDevicesData"}, {"XPathQuery", kPath}, {"Key", "CASH_IN"},
                                {"Parm1", "100"}, {"Parm3", "300"}})
                            .get()));
    EXPECT_EQ("CASH_IN", Working("/DBRequestData/CashAccountingLogEntry/Key"));
    EXPECT_EQ("100", Working("/DBRequestData/CashAccountingLogEntry/ParmList/Parm[1]"));
    EXPECT_EQ("", Working("/DBRequestData/CashAccountingLogEntry/ParmList/Parm[2]"));
    EXPECT_EQ("", Working("/DBRequestData/CashAccountingLogEntry/ParmList/Parm[3]"));

    // A device's entry: given parameters numbered from 1, empty and absent ones left out.
    m_pManager->InvokeMethod("EnableDatabaseThreadSupport", nullptr, false);
    // Here the device closes the gaps itself before the entry is built. Of its five parameters
    // only "b" and "d" have a text, so they become numbers 1 and 2 and nothing is lost after the
    // first gap.
    m_pCoin->AddCashAccountingLogWithString("CASH_OUT", "", "b", nullptr, "d", nullptr);
    // The entry is written to the same place as the one before, so the old key CASH_IN has to be
    // gone.
    EXPECT_EQ("CASH_OUT", Working("/DBRequestData/CashAccountingLogEntry/Key"));
    EXPECT_EQ("b", Working("/DBRequestData/CashAccountingLogEntry/ParmList/Parm[1]"));
    EXPECT_EQ("d", Working("/DBRequestData/CashAccountingLogEntry/ParmList/Parm[2]"));

    testing::internal::CaptureStdout();
    // The container and the path are there but the key is not, and an entry without one is refused
    // while the parameters are still being checked.
    EXPECT_EQ(0, Worker("BuildCashAccountingLogEntry", Record({{"ContainerName", "CashDevicesData"}, {"XPathQuery", kPath}}).get(), true));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Key not found in parameter list"})) << strOut;
}

} // namespace

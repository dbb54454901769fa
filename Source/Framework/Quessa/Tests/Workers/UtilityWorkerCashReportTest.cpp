// The cash machine activity record on a running tree: two denomination snapshots in
// containers of the root thread "Top" (or of the client), compared by the client's worker,
// which appends one record per change to the container "Report".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StorageWorkerFixture.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

// A test stores two snapshots, describes one call in a CashCall and lets Run pass it to the worker
// function named here. Then it compares the "Report" container as text and searches the captured
// lines in m_strOut. The results to tell apart are 1 for a finished comparison, even one without
// changes, 0 for a failure and 2 for a first list that holds no document.
const char kWorker[] = "UpdateCashMachineActivityReportData";

// The rows of a snapshot: "Entry" elements with the three read children and one more.
std::string Rows(const std::vector<std::vector<const char*>>& vRows)
{
    // Each row needs at least three texts, in the order denomination, count, rejects, because they
    // are read by index without a check. They go into the markup as they are, so a test can pass
    // an empty or non-numeric value.
    std::string strRows;
    for (const auto& row : vRows)
        strRows += std::string("<Entry><Denomination>") + row[0] + "</Denomination><Count>" + row[1] +
                   "</Count><RejectCount>" + row[2] + "</RejectCount><Currency>USD</Currency></Entry>";
    return strRows;
}

// A record as the worker appends it, with the default device and media texts.
std::string Record(int nDenomination, int nCount, int nReject, const char* szAction)
{
    // The numbers are differences between the snapshots, not their values. The order of the
    // elements matters, as the whole container is compared as text.
    return "<Entry><Denomination>" + std::to_string(nDenomination) + "</Denomination><Count>" + std::to_string(nCount) +
           "</Count><RejectCount>" + std::to_string(nReject) + "</RejectCount><Device>Recycler</Device><Type>Notes</Type>" +
           "<Action>" + szAction + "</Action></Entry>";
}

// The parameters of one call; every text and flag the worker declares.
struct CashCall
{
    // The defaults describe a complete valid call within the root thread, so a test changes just
    // the fields it is about.
    std::string strContainer1 = "Before";
    bool bRoot1 = true;
    std::string strQuery1 = "/Before/Denoms";
    std::string strContainer2 = "After";
    bool bRoot2 = true;
    std::string strQuery2 = "/After/Denoms";
    std::string strTarget = "Report";
    bool bTargetRoot = true;
    std::string strTargetQuery = "/Report";
    std::string strDevice = "Recycler";
    std::string strMedia = "Notes";
    // The three texts label the direction of a change: additions when the first count is higher,
    // subtractions when the second reject count is higher, and transfer for the two opposite
    // cases.
    std::string strAdditions = "Added";
    std::string strSubtractions = "Rejected";
    std::string strTransfer = "Moved";
    bool bTargetRootAsText = false; // "TargetRootNode" given as text


    void Fill(ParameterList& list) const
    {
        list.Add(strContainer1.c_str(), "ContainerName_1");
        list.Add(bRoot1, "RootNode_1");
        list.Add(strQuery1.c_str(), "XPathQuery_1");
        list.Add(strContainer2.c_str(), "ContainerName_2");
        list.Add(bRoot2, "RootNode_2");
        list.Add(strQuery2.c_str(), "XPathQuery_2");
        list.Add(strTarget.c_str(), "TargetContainer");
        // The value means the same in both branches; what differs is its type, which is what the
        // parameter check has to reject.
        if (bTargetRootAsText)
            list.Add("true", "TargetRootNode");
        else
            list.Add(bTargetRoot, "TargetRootNode");
        list.Add(strTargetQuery.c_str(), "TargetXPathQuery");
        list.Add(strDevice.c_str(), "TargetDeviceType");
        list.Add(strMedia.c_str(), "TargetMediaType");
        list.Add(strAdditions.c_str(), "TargetLogAdditions");
        list.Add(strSubtractions.c_str(), "TargetLogSubtractions");
        list.Add(strTransfer.c_str(), "TargetLogTransfer");
    }
};

class UtilityWorkerCashReportTest : public StorageWorkerTest
{
protected:
    // The ASSERT macros return from this helper only. The test that called it goes on, with the
    // failure recorded.
    void SetContainer(ThreadBase* pThread, const char* szName, const std::string& strXML)
    {
        // Removing the container first makes sure that nothing from an earlier case remains; the
        // true in the next call then creates it anew.
        pThread->RemoveContainer(szName);
        DataStorageContainer* pContainer = pThread->GetContainer(szName, true);
        ASSERT_NE(nullptr, pContainer);
        ASSERT_TRUE(pContainer->LoadFromXML(strXML.c_str())) << strXML;
    }

    // The two snapshots in Top, as "Denoms" lists of the containers "Before" and "After".
    void SetSnapshots(const std::string& strRows1, const std::string& strRows2)
    {
        // The root element has the container's name because the default queries, such as
        // /Before/Denoms, start with it.
        SetContainer(m_pTop, "Before", "<Before><Denoms>" + strRows1 + "</Denoms></Before>");
        SetContainer(m_pTop, "After", "<After><Denoms>" + strRows2 + "</Denoms></After>");
    }

    // The call's result; its capture lines in m_strOut.
    long Run(const CashCall& call, bool bValidate = false)
    {
        // With bValidate true the parameters are checked without doing the work. The output goes
        // to m_strOut, which the tests also print when an expectation fails.
        ParameterList params;
        call.Fill(params);
        return CallWorker(*m_pWorker, kWorker, params, &m_strOut, bValidate);
    }

    // The thread's container as text, "<none>" without one.
    std::string Text(ThreadBase* pThread, const char* szName)
    {
        // The false keeps this lookup from creating the container; otherwise a test could not show
        // that the worker made none.
        DataStorageContainer* pContainer = pThread->GetContainer(szName, false);
        return pContainer != nullptr ? std::string(pContainer->GetContainedXML(TRUE, false)) : std::string("<none>");
    }

    void TearDown() override
    {
        // Debug capture is a global switch. Turning it off here keeps it from reaching the next
        // test if this one ended early.
        CaptureSupport::SetEnableDebugCapture(false);
        StorageWorkerTest::TearDown();
    }

    std::string m_strOut;
};

struct RowCase
{
    const char* szWhat;
    std::string strRows1;
    std::string strRows2;
    // 1 also covers equal or empty lists, where nothing is appended; 0 stands for lists whose
    // lengths differ.
    long nResult;
    std::string strReport; // "Report" of Top afterwards; "<none>": no container made
};

TEST_F(UtilityWorkerCashReportTest, EachChangeOfARowAppendsItsRecordAsTheTableSays)
{
    // In the second case the count goes from 10 to 7, giving 3 "Added", and the rejects from 1 to
    // 3, giving 2 "Rejected". In the case with odd texts "12abc" reads as 12 against 10, giving 2
    // "Added", and an empty reject count reads as 0 against -2, giving 2 "Moved". Rows with
    // different denominations but equal counts append nothing.
    const std::vector<RowCase> cases = {
        {"equal rows", Rows({{"500", "10", "1"}, {"1000", "4", "0"}}), Rows({{"500", "10", "1"}, {"1000", "4", "0"}}), 1,
         "<none>"},
        {"more items and fewer rejects in the first: count record, then reject record", Rows({{"500", "10", "1"}}),
         Rows({{"500", "7", "3"}}), 1,
         ("<Report>" + Record(500, 3, 0, "Added") + Record(500, 0, 2, "Rejected") + "</Report>")},
        {"fewer items and more rejects in the first: both moved", Rows({{"100", "2", "5"}}), Rows({{"100", "6", "1"}}), 1,
         ("<Report>" + Record(100, 4, 0, "Moved") + Record(100, 0, 4, "Moved") + "</Report>")},
        {"rows pair by position, the record carries the first list's denomination",
         Rows({{"500", "1", "0"}, {"2000", "3", "0"}}), Rows({{"1000", "1", "0"}, {"5000", "1", "0"}}), 1,
         ("<Report>" + Record(2000, 2, 0, "Added") + "</Report>")},
        {"counts read up to the first other character; empty as 0", Rows({{" 20x", "12abc", ""}}),
         Rows({{"20", "10", "-2"}}), 1,
         ("<Report>" + Record(20, 2, 0, "Added") + Record(20, 0, 2, "Moved") + "</Report>")},
        {"no rows in either list", "", "", 1, "<none>"},
        {"no rows in the first only", "", Rows({{"500", "1", "0"}}), 0, "<none>"},
        {"lists of different lengths", Rows({{"500", "1", "0"}, {"100", "9", "0"}}), Rows({{"500", "2", "0"}}), 0,
         "<none>"},
    };
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        m_pTop->RemoveContainer("Report");
        SetSnapshots(c.strRows1, c.strRows2);
        EXPECT_EQ(c.nResult, Run(CashCall())) << m_strOut;
        EXPECT_EQ(c.strReport != "<none>" ? Expected(c.strReport.c_str()) : "<none>", Text(m_pTop, "Report"));
        EXPECT_TRUE(HasLine(m_strOut, {"CAPTURE_LEVEL_WARNING", "UpdateCashMachineActivityReportData(): Called"}))
            << m_strOut;
        const bool bSizes = HasLine(m_strOut, {"UpdateCashMachineActivityReportData(): List Sizes do not match !!! "});
        const bool bFailed = HasLine(m_strOut, {"CAPTURE_LEVEL_WARNING",
                                                "UpdateCashMachineActivityReportData Failed: Container = Report, "
                                                "TargetXPathQuery = /Report"});
        // In this table a result of 0 has one cause, the differing lengths, so both messages must
        // appear exactly when the result is 0.
        EXPECT_EQ(c.nResult == 0, bSizes) << m_strOut;
        EXPECT_EQ(c.nResult == 0, bFailed) << m_strOut;
    }
}

TEST_F(UtilityWorkerCashReportTest, RecordsAreAppendedAfterWhatTheTargetHolds)
{
    // The count rises from 40 to 41, which gives one record of 1 labelled "Moved" and none for the
    // unchanged rejects.
    SetSnapshots(Rows({{"25", "40", "0"}}), Rows({{"25", "41", "0"}}));
    SetContainer(m_pTop, "Report", "<Report><Day>1</Day><Log><Old/></Log></Report>");
    CashCall call;
    // The query points at an inner element, so the record must land after Old within Log and leave
    // Day alone.
    call.strTargetQuery = "/Report/Log";
    CaptureSupport::SetEnableDebugCapture(true);
    const long nResult = Run(call);
    CaptureSupport::SetEnableDebugCapture(false);
    EXPECT_EQ(1, nResult) << m_strOut;
    EXPECT_EQ(Expected(("<Report><Day>1</Day><Log><Old/>" + Record(25, 1, 0, "Moved") + "</Log></Report>").c_str()),
              Text(m_pTop, "Report"));
    // With debug capture on, both snapshots and each row are traced.
    EXPECT_TRUE(HasLine(m_strOut, {"CAPTURE_LEVEL_DEBUG", "ContainerName_1:<Denoms><Entry><Denomination>25"})) << m_strOut;
    EXPECT_TRUE(HasLine(m_strOut, {"CAPTURE_LEVEL_DEBUG", "ContainerName_2:<Denoms><Entry><Denomination>25"})) << m_strOut;
    // The traced row shows pairs of first and second value for denomination, count and rejects.
    EXPECT_TRUE(HasLine(m_strOut, {"CAPTURE_LEVEL_DEBUG", "Data Entry: 25/25, 40/41, 0/0"})) << m_strOut;
}

TEST_F(UtilityWorkerCashReportTest, TargetTextsWithMarkupAreStoredAsText)
{
    SetSnapshots(Rows({{"5", "3", "0"}}), Rows({{"5", "1", "0"}}));
    CashCall call;
    call.strDevice = "Coin & Note";
    call.strMedia = "<Coins>";
    // If this text were pasted into the markup unescaped, it would close Action early and add an
    // element Evil to the record. The count falls from 3 to 1, so the addition text is the one
    // that gets used.
    call.strAdditions = "x</Action><Evil/><Action>";
    EXPECT_EQ(1, Run(call)) << m_strOut;
    EXPECT_EQ(Expected("<Report><Entry><Denomination>5</Denomination><Count>2</Count><RejectCount>0</RejectCount>"
                       "<Device>Coin &amp; Note</Device><Type>&lt;Coins&gt;</Type>"
                       "<Action>x&lt;/Action&gt;&lt;Evil/&gt;&lt;Action&gt;</Action></Entry></Report>"),
              Text(m_pTop, "Report"));
    // Reading the value back gives the original text, so the escaping exists only in the written
    // form.
    EXPECT_EQ("x</Action><Evil/><Action>", std::string(m_pTop->GetContainerStringValue("Report", "/Report/Entry/Action")));
    EXPECT_FALSE(HasLine(m_strOut, {"Error loading Cash Template"})) << m_strOut;
}

TEST_F(UtilityWorkerCashReportTest, EachFlagChoosesTheRootThreadOrTheClient)
{
    // The first list in Top, the second and the target in the client.
    SetContainer(m_pTop, "Before", "<Before><Denoms>" + Rows({{"100", "8", "0"}}) + "</Denoms></Before>");
    // The right pair is 8 in Top against 5 in the client, giving 3 "Added". With one flag ignored
    // the worker would compare 8 with 8 or 5 with 5 and append nothing; with both swapped it would
    // compare 5 with 8 and write "Moved".
    SetContainer(m_pClient, "After", "<After><Denoms>" + Rows({{"100", "5", "0"}}) + "</Denoms></After>");
    // Decoys of the same names where the flags do not point.
    SetContainer(m_pClient, "Before", "<Before><Denoms>" + Rows({{"100", "5", "0"}}) + "</Denoms></Before>");
    SetContainer(m_pTop, "After", "<After><Denoms>" + Rows({{"100", "8", "0"}}) + "</Denoms></After>");
    CashCall call;
    call.bRoot1 = true;
    call.bRoot2 = false;
    call.bTargetRoot = false;
    EXPECT_EQ(1, Run(call)) << m_strOut;
    EXPECT_EQ(Expected(("<Report>" + Record(100, 3, 0, "Added") + "</Report>").c_str()), Text(m_pClient, "Report"));
    EXPECT_EQ("<none>", Text(m_pTop, "Report"));
}

TEST_F(UtilityWorkerCashReportTest, AMissingSnapshotIsReportedWithItsContainersError)
{
    SetSnapshots(Rows({{"500", "1", "0"}}), Rows({{"500", "2", "0"}}));
    m_pTop->RemoveContainer("After");
    // The error text is read before the call, because the worker has to repeat exactly this text
    // in its own message.
    const std::string strError = std::string(m_pTop->GetContainerLastError("After"));
    EXPECT_FALSE(strError.empty());
    EXPECT_EQ(0, Run(CashCall())) << m_strOut;
    EXPECT_TRUE(HasLine(m_strOut, {"CAPTURE_LEVEL_WARNING",
                                   "No Data in Container-After XPath-/After/Denoms; Error = " + strError + " !!! "}))
        << m_strOut;
    // Missing data also answers 0, but without the general failure line that differing list
    // lengths produce.
    EXPECT_FALSE(HasLine(m_strOut, {"UpdateCashMachineActivityReportData Failed"})) << m_strOut;
    EXPECT_EQ("<none>", Text(m_pTop, "Report"));

    // A query that selects nothing in an existing container is no data either.
    CashCall call;
    // Here the container exists and just the path finds nothing, so the test checks the message up
    // to "Error = " and leaves the rest open.
    call.strQuery1 = "/Before/Missing";
    EXPECT_EQ(0, Run(call)) << m_strOut;
    EXPECT_TRUE(HasLine(m_strOut, {"No Data in Container-Before XPath-/Before/Missing; Error = "})) << m_strOut;
}

TEST_F(UtilityWorkerCashReportTest, AFirstListThatIsNoDocumentAnswersTwoWithoutAFailure)
{
    // The query selects an attribute: a copy comes back, but it holds no document.
    SetContainer(m_pTop, "Before", "<Before Kind='notes'><Denoms>" + Rows({{"500", "1", "0"}}) + "</Denoms></Before>");
    SetContainer(m_pTop, "After", "<After><Denoms>" + Rows({{"500", "2", "0"}}) + "</Denoms></After>");
    CashCall call;
    call.strQuery1 = "/Before/@Kind";
    // 2 is neither success nor failure: no failure line is written and no report is made, so a
    // caller that tests only for 0 would take it for success.
    EXPECT_EQ(2, Run(call)) << m_strOut;
    EXPECT_FALSE(HasLine(m_strOut, {"UpdateCashMachineActivityReportData Failed"})) << m_strOut;
    EXPECT_EQ("<none>", Text(m_pTop, "Report"));

    // The same for the second list is a failure.
    call = CashCall();
    // The reset above restores the valid first list, so this time the second one alone has no
    // document.
    call.strQuery2 = "/Before/@Kind";
    // The Kind attribute exists only in "Before", so the second query has to read from that
    // container.
    call.strContainer2 = "Before";
    EXPECT_EQ(0, Run(call)) << m_strOut;
    EXPECT_TRUE(HasLine(m_strOut, {"UpdateCashMachineActivityReportData(): No Data in List 2 !!! "})) << m_strOut;
    EXPECT_TRUE(HasLine(m_strOut, {"UpdateCashMachineActivityReportData Failed: Container = Report"})) << m_strOut;
}

TEST_F(UtilityWorkerCashReportTest, ValidationChecksTheParametersAndReadsNothing)
{
    // The counts differ by 3, so a real run would create "Report". That it does not exist
    // afterwards shows that validation did no work.
    SetSnapshots(Rows({{"500", "10", "0"}}), Rows({{"500", "7", "0"}}));
    EXPECT_EQ(1, Run(CashCall(), true)) << m_strOut;
    EXPECT_EQ("<none>", Text(m_pTop, "Report"));
    EXPECT_FALSE(HasLine(m_strOut, {"UpdateCashMachineActivityReportData(): Called"})) << m_strOut;

    // A flag given as text fails in both modes.
    for (const bool bValidate : {true, false})
    {
        CashCall call;
        call.bTargetRootAsText = true;
        EXPECT_EQ(0, Run(call, bValidate));
        EXPECT_TRUE(HasLine(m_strOut, {"Invalid Parameters specified for UpdateCashMachineActivityReportData.  Error = "
                                       "Input parameter type mismatch: TargetRootNode"}))
            << m_strOut;
    }
    // The snapshots still differ, so the missing container shows that the type check stops a real
    // call before it writes.
    EXPECT_EQ("<none>", Text(m_pTop, "Report"));
}

} // namespace

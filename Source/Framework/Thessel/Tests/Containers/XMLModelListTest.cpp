// The model list: loading named documents from files, documents and texts, refusing names
// already stored, handing out copies of whole models or of selected nodes, the error texts
// it records, and extraction from several threads at once.
#include "XMLWrapperTestFixture.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "XMLModelList.h"

namespace
{

// The tests load small documents into a list and compare what it hands out as serialized text, so
// a result is judged by its content and not by its pointer. The fixture counts live wrappers
// around each test, so a document the list or a test fails to free shows up in TearDown. Where a
// message contains the parser's own words, the expected text comes from a separate wrapper given
// the same input. This shared model has no whitespace between elements, because the comparisons
// are exact.
const char* const kModel = "<Lane><Tender Type=\"Cash\"><Limit>50</Limit></Tender>"
                           "<Tender Type=\"Card\"><Limit>900</Limit></Tender></Lane>";

// The list with its protected look-up opened for the tests.
class TestModelList : public XMLModelList
{
public:
    using XMLModelList::ModelExists;
};

// A list whose existence test always finds the name free, as a load does when another
// thread stores the same new name between its test and its store.
class RacedModelList : public XMLModelList
{
protected:
    // The loads ask this virtual before storing, so answering false here lets a second load of a
    // name get past the refusal and reach the store.
    bool ModelExists(const char*) override { return false; }
};

class XMLModelListTest : public XMLWrapperTestFixture
{
protected:
    // The wrapper count is taken before the list is created, so every wrapper the list makes later
    // counts on top of it.
    void SetUp() override
    {
        XMLWrapperTestFixture::SetUp();
        m_nWrappersBefore = XMLDataWrapper::s_nXMLDataWrapperCnt;
        m_pList.reset(new TestModelList());
    }

    // The order matters: stored models are live wrappers, so counting before the list is gone
    // would report them as leaks. Wrappers local to a test body have already been destroyed by
    // then.
    void TearDown() override
    {
        // The list frees every stored document with itself.
        m_pList.reset();
        EXPECT_EQ(m_nWrappersBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
        XMLWrapperTestFixture::TearDown();
    }

    // Maps null to a marker text, so a missing result can be compared like any other and a failure
    // prints readably. The document stays the caller's.
    static std::string Text(XMLDataWrapper* pDocument)
    {
        return pDocument != nullptr ? std::string(pDocument->GetContainedXML(TRUE, false)) : std::string("(null)");
    }

    // The list hands over ownership of the extracted document. The Wrapper frees it on return,
    // after its text has been copied into the result; dropping it instead would break the count in
    // TearDown.
    std::string Extract(const char* szName, const char* szXPath)
    {
        Wrapper pCopy(m_pList->GetXMLFromModel(szName, szXPath));
        return Text(pCopy.get());
    }

    // Returns its own string, so a message saved by a test stays as it was when later calls record
    // another.
    std::string LastError() { return std::string(m_pList->GetLastError()); }

    std::unique_ptr<TestModelList> m_pList;
    LONG m_nWrappersBefore = 0;
};

} // namespace

TEST_F(XMLModelListTest, StartsWithoutAnError)
{
    EXPECT_EQ(0, m_pList->GetLastErrorNum());
    EXPECT_EQ("", LastError());
}

TEST_F(XMLModelListTest, EachLoadRefusesANameAlreadyStoredAndKeepsTheStoredModel)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", "<First/>"));
    const std::string strFile = (TempFolder() / "other.xml").string();
    WriteFile(strFile, "<Other/>");
    Wrapper pOther = FromText("<Other/>");
    // Gives the source document an error of its own, which the refusal in the third case must
    // quote after "Src Error".
    pOther->SetLastError("src trouble");

    // The lambdas capture by reference and run only in the loop below, so the file path and the
    // source document must outlive the table.
    const struct
    {
        std::function<bool()> load;
        std::string strError;
    } cases[] = {
        {[&] { return m_pList->LoadModelFromStream("Lane", "<Other/>"); },
         "Error in (LoadModelFromStream), Model already exists, Name = Lane, Src = <Other/>."},
        {[&] { return m_pList->LoadModelFromFile("Lane", strFile.c_str()); },
         "Error in (LoadModelFromFile), Model already exists, Name = Lane, File = " + strFile + "."},
        {[&] { return m_pList->LoadModelFromPacket("Lane", pOther.get()); },
         "Error in (LoadModelFromPacket), Model already exists, Name = Lane, Src Error = src trouble."},
    };
    for (const auto& c : cases)
    {
        // Overwrites the number and text left by the previous case, so a load that refused without
        // recording anything would fail the checks.
        m_pList->SetLastError(0, "%s", "");
        EXPECT_FALSE(c.load());
        EXPECT_EQ(c.strError, LastError());
        EXPECT_EQ(-1, m_pList->GetLastErrorNum());
        EXPECT_EQ("<First/>", Extract("Lane", ""));
    }
}

TEST_F(XMLModelListTest, NamesDifferingOnlyInCaseNameTwoModels)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", "<Upper/>"));
    ASSERT_TRUE(m_pList->LoadModelFromStream("lane", "<Lower/>"));
    EXPECT_EQ("<Upper/>", Extract("Lane", ""));
    EXPECT_EQ("<Lower/>", Extract("lane", ""));
    // A third spelling matches neither stored name, so the look-up does not fold case.
    EXPECT_FALSE(m_pList->ModelExists("LANE"));
    EXPECT_EQ("(null)", Extract("LANE", ""));
}

TEST_F(XMLModelListTest, AnUnknownNameGivesNullAndLeavesTheLastErrorAlone)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", kModel));
    // Leaves a known message and -1 behind. The unknown names below must not touch them, so a null
    // result alone does not tell a caller that the last error belongs to that call.
    ASSERT_EQ("(null)", Extract("Lane", "//Missing"));
    const std::string strError = LastError();

    EXPECT_EQ("(null)", Extract("Unknown", ""));
    EXPECT_EQ("(null)", Extract("Unknown", "//Tender"));
    EXPECT_EQ(strError, LastError());
    EXPECT_EQ(-1, m_pList->GetLastErrorNum());
}

TEST_F(XMLModelListTest, AnEmptyXPathCopiesTheWholeModelWhichTheCopyCannotChange)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", kModel));
    Wrapper pCopy(m_pList->GetXMLFromModel("Lane", ""));
    ASSERT_TRUE(pCopy && pCopy->Loaded());
    EXPECT_EQ(kModel, Text(pCopy.get()));

    // Changes one branch of the copy and removes the other, so a node shared with the stored model
    // would show in the comparison.
    ASSERT_TRUE(pCopy->SetDataStr("//Tender[@Type='Cash']/Limit", "1", TRUE));
    ASSERT_TRUE(pCopy->RemoveNode("//Tender[@Type='Card']", TRUE));
    EXPECT_EQ(kModel, Extract("Lane", ""));
}

TEST_F(XMLModelListTest, AnXPathGivesADocumentRootedAtACopyOfTheSelectedNode)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", kModel));
    const struct
    {
        const char* szXPath;
        const char* szExpected;
    } cases[] = {
        {"//Tender[@Type='Card']", "<Tender Type=\"Card\"><Limit>900</Limit></Tender>"},
        {"Tender", "<Tender Type=\"Cash\"><Limit>50</Limit></Tender>"}, // from the root element
        {"/Lane", kModel},
        {"//Tender[@Type='Cash']/Limit", "<Limit>50</Limit>"},
    };
    // Where a path matches several nodes the first in document order is taken: "Tender" matches
    // both tenders and gives the Cash one.
    for (const auto& c : cases)
        EXPECT_EQ(c.szExpected, Extract("Lane", c.szXPath)) << c.szXPath;

    // Each extraction starts from the root, whatever an earlier one selected.
    EXPECT_EQ("<Limit>900</Limit>", Extract("Lane", "//Tender[@Type='Card']/Limit"));
    // Searched from the Card limit selected just before, this relative path would find nothing.
    // From the root it matches 50 and 900, and the first wins.
    EXPECT_EQ("<Limit>50</Limit>", Extract("Lane", "Tender/Limit"));
}

TEST_F(XMLModelListTest, AnXPathSelectingNothingRecordsNodeNotFoundWithTheModelsOwnError)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", kModel));
    // Three ways to select nothing: an element that does not occur, an expression that is
    // malformed, and a predicate no tender meets. All must end in null and the same form of
    // message.
    for (const char* szXPath : {"//Missing", "//Tender[", "Tender[@Type='Coupon']"})
    {
        // The model's error as a document of the same text reports it for that query.
        Wrapper pSame = FromText(kModel);
        pSame->SelectNode(szXPath, TRUE);
        const std::string strModelError(pSame->GetLastError());

        EXPECT_EQ("(null)", Extract("Lane", szXPath));
        EXPECT_EQ(std::string("GetXMLFromModel: Node Not Found: Lane, ") + szXPath + "; LastError = " + strModelError,
                  LastError());
        EXPECT_EQ(-1, m_pList->GetLastErrorNum());
    }
}

TEST_F(XMLModelListTest, ExtractionFromAGivenDocumentLeavesItTheCallersAndStoresNothing)
{
    Wrapper pSource = FromText(kModel);
    Wrapper pNode(m_pList->GetXMLFromModel(pSource.get(), "//Tender[@Type='Card']"));
    EXPECT_EQ("<Tender Type=\"Card\"><Limit>900</Limit></Tender>", Text(pNode.get()));
    Wrapper pWhole(m_pList->GetXMLFromModel(pSource.get(), ""));
    EXPECT_EQ(kModel, Text(pWhole.get()));
    EXPECT_EQ(kModel, Text(pSource.get()));

    // The cast picks the overload taking a document; a bare nullptr would be ambiguous with the
    // one taking a name.
    EXPECT_EQ(nullptr, m_pList->GetXMLFromModel(static_cast<XMLDataWrapper*>(nullptr), "//Tender"));
    Wrapper pUnloaded(Factory().GetNewXMLDataWrapper());
    EXPECT_EQ(nullptr, m_pList->GetXMLFromModel(pUnloaded.get(), ""));
    // A null or unloaded document gives null without recording an error, so the number is still
    // the initial 0.
    EXPECT_EQ(0, m_pList->GetLastErrorNum());

    EXPECT_EQ(nullptr, m_pList->GetXMLFromModel(pSource.get(), "//Missing"));
    // This overload has no model name to report, so its message holds only the path and the
    // document's error.
    EXPECT_EQ("GetXMLFromModel: Node Not Found: //Missing; LastError = ", LastError());
    EXPECT_EQ(-1, m_pList->GetLastErrorNum());
}

TEST_F(XMLModelListTest, ALoadFromADocumentStoresACopy)
{
    Wrapper pSource = FromText(kModel);
    ASSERT_TRUE(m_pList->LoadModelFromPacket("Lane", pSource.get()));
    ASSERT_TRUE(pSource->SetDataStr("//Tender[@Type='Cash']/Limit", "1", TRUE));
    // The source is edited and then freed before the model is read. Reading 50 and not 1 shows
    // that the list kept nodes of its own.
    pSource.reset();
    EXPECT_EQ("<Limit>50</Limit>", Extract("Lane", "//Tender[@Type='Cash']/Limit"));
}

TEST_F(XMLModelListTest, ADocumentThatCannotBeCopiedIsRefusedAndTheNameStaysFree)
{
    Wrapper pUnloaded(Factory().GetNewXMLDataWrapper());
    pUnloaded->SetLastError("never loaded");
    Wrapper pReadOnly(Factory().GetNewXMLDataWrapper(kModel, true));
    ASSERT_TRUE(pReadOnly->Loaded());

    EXPECT_FALSE(m_pList->LoadModelFromPacket("Lane", pUnloaded.get()));
    EXPECT_EQ("Error in (LoadModelFromPacket), Clone Error = No copy of the document could be made, Name = Lane, "
              "Src Error = never loaded.",
              LastError());
    // A null document takes the same route as an unloaded one, with nothing after "Src Error"
    // because there is no document to ask.
    EXPECT_FALSE(m_pList->LoadModelFromPacket("Lane", nullptr));
    EXPECT_EQ("Error in (LoadModelFromPacket), Clone Error = No copy of the document could be made, Name = Lane, "
              "Src Error = .",
              LastError());
    // This document is loaded and still refused, so being loaded is not enough for a load to
    // succeed.
    EXPECT_FALSE(m_pList->LoadModelFromPacket("Lane", pReadOnly.get()));
    EXPECT_EQ(-1, m_pList->GetLastErrorNum());
    EXPECT_FALSE(m_pList->ModelExists("Lane"));

    EXPECT_TRUE(m_pList->LoadModelFromStream("Lane", "<Later/>"));
}

TEST_F(XMLModelListTest, AFileIsLoadedByPathAndAFailedParseStoresNothing)
{
    const std::string strGood = (TempFolder() / "lane.xml").string();
    const std::string strBroken = (TempFolder() / "broken.xml").string();
    const std::string strMissing = (TempFolder() / "missing.xml").string();
    WriteFile(strGood, kModel);
    WriteFile(strBroken, "<Lane><Tender>");

    // One file exists but is malformed, the other does not exist; both are reported as parse
    // errors.
    for (const std::string& strPath : {strBroken, strMissing})
    {
        Wrapper pSame(Factory().GetNewXMLDataWrapper());
        pSame->Load(strPath.c_str());
        const std::string strParseError(pSame->GetLastError());
        // With no parser message the comparison below would still pass, yet show nothing about the
        // error being passed on.
        ASSERT_FALSE(strParseError.empty());

        EXPECT_FALSE(m_pList->LoadModelFromFile("Lane", strPath.c_str()));
        EXPECT_EQ("Error in (LoadModelFromFile), Parse Error = " + strParseError + ", Name = Lane, File = " +
                      strPath + ".",
                  LastError());
        EXPECT_FALSE(m_pList->ModelExists("Lane"));
    }

    ASSERT_TRUE(m_pList->LoadModelFromFile("Lane", strGood.c_str()));
    EXPECT_TRUE(m_pList->ModelExists("Lane"));
    EXPECT_EQ("<Limit>900</Limit>", Extract("Lane", "//Tender[@Type='Card']/Limit"));
}

TEST_F(XMLModelListTest, TextThatDoesNotParseStoresNothingAndTheNameCanBeLoadedLater)
{
    Wrapper pSame(Factory().GetNewXMLDataWrapper());
    pSame->LoadFromXML("<Lane><Tender>");
    const std::string strParseError(pSame->GetLastError());

    EXPECT_FALSE(m_pList->LoadModelFromStream("Lane", "<Lane><Tender>"));
    EXPECT_EQ("Error in (LoadModelFromStream), Parse Error = " + strParseError + ", Name = Lane, Src = <Lane><Tender>.",
              LastError());
    EXPECT_EQ(-1, m_pList->GetLastErrorNum());
    EXPECT_FALSE(m_pList->ModelExists("Lane"));

    // Would be refused as already existing if the failed load had left an entry under the name.
    EXPECT_TRUE(m_pList->LoadModelFromStream("Lane", kModel));
    EXPECT_EQ(kModel, Extract("Lane", ""));
}

TEST_F(XMLModelListTest, ALoadThatLosesTheRaceForANameReplacesTheStoredDocumentAndFreesIt)
{
    const LONG nWrappers = XMLDataWrapper::s_nXMLDataWrapperCnt;
    {
        RacedModelList list;
        ASSERT_TRUE(list.LoadModelFromStream("Lane", "<Earlier/>"));
        // The second store meets an entry under the same name and must still report success.
        ASSERT_TRUE(list.LoadModelFromStream("Lane", "<Later/>"));
        Wrapper pCopy(list.GetXMLFromModel("Lane", ""));
        EXPECT_EQ("<Later/>", Text(pCopy.get()));
        // The two extra wrappers are the stored later document and pCopy. Had the earlier one not
        // been freed, the count would be three higher.
        EXPECT_EQ(nWrappers + 2, XMLDataWrapper::s_nXMLDataWrapperCnt);
    }
    EXPECT_EQ(nWrappers, XMLDataWrapper::s_nXMLDataWrapperCnt);
}

TEST_F(XMLModelListTest, SetLastErrorKeepsLongTextsWholeAndANullFormatChangesOnlyTheNumber)
{
    // With its prefix the message is 306 characters, enough to expose truncation in a short fixed
    // buffer.
    const std::string strLong(300, 'x');
    m_pList->SetLastError(-1, "long: %s", strLong.c_str());
    EXPECT_EQ("long: " + strLong, LastError());
    m_pList->SetLastError(7, nullptr);
    EXPECT_EQ(7, m_pList->GetLastErrorNum());
    EXPECT_EQ("long: " + strLong, LastError());
}

// Every extraction selects in the shared model and copies the selection: without the
// list's lock around both, one thread's selection would be copied by another.
TEST_F(XMLModelListTest, ThreadsExtractingAtOnceEachGetTheNodeTheyAskedFor)
{
    ASSERT_TRUE(m_pList->LoadModelFromStream("Lane", kModel));
    const struct
    {
        const char* szXPath;
        const char* szExpected;
    } asks[] = {
        {"//Tender[@Type='Cash']/Limit", "<Limit>50</Limit>"},
        {"//Tender[@Type='Card']/Limit", "<Limit>900</Limit>"},
        {"//Tender[@Type='Card']", "<Tender Type=\"Card\"><Limit>900</Limit></Tender>"},
        {"", kModel},
    };
    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    std::vector<std::thread> threads;
    for (const auto& ask : asks)
    {
        // The row is captured by value, so a thread does not depend on the loop variable, which
        // moves on while it runs.
        threads.emplace_back([&, ask] {
            ++nReady;
            // A start gate: each thread counts itself in and waits for the others, so the
            // extractions overlap. The 4 must match the rows of asks; with fewer rows the threads
            // would wait forever.
            while (nReady < 4)
                std::this_thread::yield();
            for (int i = 0; i < 150; ++i)
            {
                Wrapper pCopy(m_pList->GetXMLFromModel("Lane", ask.szXPath));
                if (Text(pCopy.get()) != ask.szExpected)
                    ++nWrong;
            }
        });
    }
    // The threads use locals of this test by reference, so they must all end before the tally is
    // read and the locals go. Destroying an unjoined thread would also terminate the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, nWrong);
}

TEST_F(XMLModelListTest, ThreadsLoadingDifferentNamesAtOnceAllStoreTheirModels)
{
    std::vector<std::thread> threads;
    std::atomic<int> nFailed{0};
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
            {
                // Thread and round make 100 distinct names, M0_0 to M3_24, so no load may be
                // refused as a duplicate. The name is also the root element, which ties each
                // stored document to its key.
                const std::string strName = "M" + std::to_string(t) + "_" + std::to_string(i);
                const std::string strText = "<" + strName + "/>";
                if (!m_pList->LoadModelFromStream(strName.c_str(), strText.c_str()))
                    ++nFailed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, nFailed);
    EXPECT_EQ("<M3_24/>", Extract("M3_24", ""));
    EXPECT_EQ("<M0_0/>", Extract("M0_0", ""));
}

// The document manager: pooled supports handed to one wrapper at a time, transform templates
// read along the TransformerConfig.dat search chain, memory workers, and the garbage
// collection with its logs.
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <xalanc/XPath/XObject.hpp>
#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

#include "DocMTestSupport.h"
#include "DocumentManager.h"
#include "MemoryTracker.h"

// These tests drive one DocumentManager through its life: supports are requested, freed, requested
// again and collected, and the counters and logs show what became of them. The fixture builds a
// fresh program tree for each test and makes the manager on first use, so a test writes its config
// files before its first call of Manager(). The search paths sit in a static list that deleting
// the manager empties, which is why teardown deletes it even when a test is done with it. Small
// helpers split logs into lines, check time stamps and run an XPath on a parsed or transformed
// record.
XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;
using DocMTestSupport::StandInParent;

namespace
{

const char kDocumentManagerSeparator[] = "-----------------------------------------";

// The order matters: a template name defined in an earlier file hides the same name in a later
// one. The tests write these files as Config/... in the program tree.
const char* const kChain[] = {
    "..\\Config\\StoreExtensions\\TransformerConfig.dat", "..\\Config\\CompanyExtensions\\TransformerConfig.dat",
    "..\\Config\\WexoExtensions\\TransformerConfig.dat", "..\\Config\\ZELKExtensions\\TransformerConfig.dat",
    "..\\Config\\TransformerConfig.dat"};

// The newline ending the last line adds no empty entry, so a log of six ended lines gives exactly
// six strings, and an empty text gives none.
std::vector<std::string> DocumentManagerLines(const std::string& strText)
{
    std::vector<std::string> vLines;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine))
        vLines.push_back(strLine);
    return vLines;
}

// "   Time: yyyy-mm-dd hh:mm:ss.mmm"
bool DocumentManagerIsTimeLine(const std::string& strLine)
{
    const std::string strHead = "   Time: ";
    const std::string strShape = "dddd-dd-dd dd:dd:dd.ddd";
    // The length must match exactly, so the indexing in the loop below stays inside the line.
    if (strLine.size() != strHead.size() + strShape.size() || strLine.compare(0, strHead.size(), strHead) != 0)
        return false;
    for (size_t i = 0; i < strShape.size(); ++i)
    {
        const char ch = strLine[strHead.size() + i];
        // A 'd' in the shape stands for one digit; other characters must match themselves. The
        // cast is needed because isdigit is undefined for negative char values.
        if (strShape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(ch)) == 0 : ch != strShape[i])
            return false;
    }
    return true;
}

// The evaluator is local to the call, so threads that evaluate at the same time share none.
std::u16string Evaluate(DocMInterface& support, const zelkDOMDocumentType& record, const char16_t* szXPath)
{
    XPathEvaluator evaluator;
    const XObjectPtr result =
        evaluator.evaluate(*support.GetDOMSupport(), RootQueryNode(record), szXPath, *record.pPrefixResolver);
    const XalanDOMString& strValue = result->str();
    // The string is copied by pointer and length while result still lives, because strValue is a
    // reference into it. A path that selects nothing gives an empty string.
    return std::u16string(strValue.c_str(), strValue.length());
}

class DocumentManagerTest : public DocMTestSupport::XMLEngineTest
{
protected:
    void SetUp() override
    {
        DocMTestSupport::XMLEngineTest::SetUp();
        m_pTree.reset(new DocMTestSupport::ProgramTree());
    }

    // The manager goes first, while the tracker settings and the files it was built on are still
    // in place. Then the tracker is reset so that a test which turned it on does not affect the
    // next one, and the tree is removed last.
    void TearDown() override
    {
        m_pManager.reset();
        MemoryTracker::ResetForTesting();
        m_pTree.reset();
        DocMTestSupport::XMLEngineTest::TearDown();
    }

    // The manager reads its templates along the five files of the chain, as the framework
    // loader appends them.
    DocumentManager& Manager()
    {
        // Made late on purpose: a test can put TransformerConfig.dat files in the tree first.
        // Later calls return the same manager and append no path again.
        if (!m_pManager)
        {
            for (const char* szPath : kChain)
                DocumentManager::AppendTransformerConfigPath(szPath);
            m_pManager.reset(new DocumentManager());
        }
        return *m_pManager;
    }

    std::string CaptureLog(const char* szName) { return DocMTestSupport::ReadFile(m_pTree->Path(std::string("Capture/") + szName)); }

    // Declared before the manager, so that member destruction, which runs in reverse order, also
    // deletes the manager before the tree.
    std::unique_ptr<DocMTestSupport::ProgramTree> m_pTree;
    std::unique_ptr<DocumentManager> m_pManager;
};

// ---- Parsed pools ----

TEST_F(DocumentManagerTest, ParsedPoolsHandOutDifferentSupportsAndReuseAFreedOne)
{
    // A pointer to member lets the same steps run against the parsed pool and the read-only pool.
    typedef DocMParserInterface* (DocumentManager::*Getter)(XMLDataWrapper*);
    const Getter kGetters[] = {&DocumentManager::GetDocMParsed, &DocumentManager::GetReadOnlyDocMParsed};
    DocumentManager& manager = Manager();
    for (Getter pGet : kGetters)
    {
        DocMParserInterface* p1 = (manager.*pGet)(StandInParent(1));
        DocMParserInterface* p2 = (manager.*pGet)(StandInParent(2));
        ASSERT_NE(nullptr, p1);
        ASSERT_NE(nullptr, p2);
        EXPECT_NE(p1, p2);
        EXPECT_EQ(StandInParent(1), p1->GetParent());
        // A pooled support stays with the manager after FreeClient, which is what makes the reuse
        // below possible.
        EXPECT_FALSE(p1->DeleteWhenReleased());

        p1->FreeClient();
        DocMParserInterface* p3 = (manager.*pGet)(StandInParent(3));
        // p2 is still in use, so the freed p1 is the one support that can be reused, and it must
        // carry the new parent rather than the old one.
        EXPECT_EQ(p1, p3);
        EXPECT_EQ(StandInParent(3), p3->GetParent());
        EXPECT_TRUE(p3->InUse());
        p2->FreeClient();
        p3->FreeClient();
    }
    // Two supports for each of the two getters: the third request made none, freeing removes none
    // from the count, and the read-only getter did not take the freed parsed ones.
    EXPECT_EQ(4u, manager.GetPooledSupportCountForTesting());
    EXPECT_TRUE(manager.RemainingDocumentList().empty());
}

// With many documents alive, a new one gets its support without a look at each support in
// use: n documents cost work in proportion to n, not n squared. A support let go twice
// still goes to one wrapper only.
TEST_F(DocumentManagerTest, ASupportIsHandedOutWithoutASearchThroughThoseInUse)
{
    typedef DocMParserInterface* (DocumentManager::*Getter)(XMLDataWrapper*);
    const Getter kGetters[] = {&DocumentManager::GetDocMParsed, &DocumentManager::GetReadOnlyDocMParsed};
    const std::size_t kAlive = 3000;
    DocumentManager& manager = Manager();
    for (Getter pGet : kGetters)
    {
        // Both counters run on across the getters, so the checks compare differences. The first
        // round leaves 3001 supports pooled: 3000 from the loop and one for pSecond.
        const std::size_t nPooledBefore = manager.GetPooledSupportCountForTesting();
        const std::size_t nExaminedBefore = manager.GetSupportsExaminedForTesting();
        std::vector<DocMParserInterface*> vAlive;
        for (std::size_t i = 0; i < kAlive; ++i)
        {
            vAlive.push_back((manager.*pGet)(StandInParent(1)));
            ASSERT_NE(nullptr, vAlive.back());
        }
        // At most one support looked at per request. A scan over those in use would look at 0 + 1
        // + ... + 2999 = 4498500 for the same 3000 requests.
        EXPECT_LE(manager.GetSupportsExaminedForTesting() - nExaminedBefore, kAlive);
        EXPECT_EQ(nPooledBefore + kAlive, manager.GetPooledSupportCountForTesting());

        // Every other one freed and asked for again: the freed ones come back, no new ones.
        std::set<DocMParserInterface*> freed;
        for (std::size_t i = 0; i < kAlive; i += 2)
        {
            vAlive[i]->FreeClient();
            freed.insert(vAlive[i]);
        }
        const std::size_t nExaminedFreed = manager.GetSupportsExaminedForTesting();
        for (std::size_t i = 0; i < kAlive; i += 2)
        {
            vAlive[i] = (manager.*pGet)(StandInParent(2));
            // erase returns 1 only if the support was among those freed and has not come back
            // already, so this catches both a new support and one handed out twice.
            EXPECT_EQ(1u, freed.erase(vAlive[i]));
        }
        EXPECT_TRUE(freed.empty());
        // Here 1500 requests may look at 3000 supports, two for each request.
        EXPECT_LE(manager.GetSupportsExaminedForTesting() - nExaminedFreed, kAlive);
        EXPECT_EQ(nPooledBefore + kAlive, manager.GetPooledSupportCountForTesting());

        // Index 1 is odd, so the loops above left this support in use. After the double release it
        // is the only free one: the first request gets it, and the second must get a new support
        // instead of the same pointer again.
        DocMParserInterface* pTwice = vAlive[1];
        pTwice->FreeClient();
        pTwice->FreeClient();
        DocMParserInterface* pFirst = (manager.*pGet)(StandInParent(3));
        DocMParserInterface* pSecond = (manager.*pGet)(StandInParent(4));
        EXPECT_EQ(pTwice, pFirst);
        EXPECT_NE(pFirst, pSecond);
        EXPECT_EQ(StandInParent(3), pFirst->GetParent());
        // pSecond is not in vAlive and needs its own release. pFirst is vAlive[1], which the loop
        // below frees.
        pSecond->FreeClient();
        for (DocMParserInterface* pSupport : vAlive)
            pSupport->FreeClient();
    }
    // All free: the collection takes every one, and the pools hand out new ones afterwards.
    manager.ClearDocumentInterfaces(false, false);
    EXPECT_EQ(0u, manager.GetPooledSupportCountForTesting());
    // A request straight after the collection shows that the pool kept no pointer to a deleted
    // support: the count goes from 0 to 1.
    DocMParserInterface* pAfter = manager.GetDocMParsed(StandInParent(5));
    ASSERT_NE(nullptr, pAfter);
    EXPECT_EQ(1u, manager.GetPooledSupportCountForTesting());
    pAfter->FreeClient();
}

TEST_F(DocumentManagerTest, SupportsAreNeverSharedBetweenThreads)
{
    DocumentManager& manager = Manager();
    std::mutex ownersLock;
    // Maps a support to the thread that holds it at the moment. Access goes through ownersLock.
    std::map<DocMInterface*, int> owners;
    std::atomic<int> nShared(0);
    std::atomic<int> nFailed(0);
    // Must equal the number of threads started below, since the collector stops when it reaches
    // zero.
    std::atomic<int> nRunning(6);

    auto work = [&](int nThread) {
        for (int i = 0; i < 40; ++i)
        {
            const bool bReadOnly = (i % 2) == 1;
            DocMParserInterface* pSupport = bReadOnly ? manager.GetReadOnlyDocMParsed(StandInParent(nThread))
                                                      : manager.GetDocMParsed(StandInParent(nThread));
            if (pSupport == nullptr)
            {
                ++nFailed;
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(ownersLock);
                // emplace fails when the support is already in the map, which means that another
                // thread holds it too.
                if (!owners.emplace(pSupport, nThread).second)
                    ++nShared;
            }
            zelkDOMDocumentType record;
            const std::string strXML = "<T n='" + std::to_string(nThread) + "'/>";
            // The order of the conditions matters: the record is evaluated only after a successful
            // parse. Thread 3 parses <T n='3'/> and must read back "3"; building the expected text
            // from one character works for thread numbers up to 9.
            if (pSupport->GetParent() != StandInParent(nThread) || !pSupport->ParseStream(strXML.c_str(), record) ||
                Evaluate(*pSupport, record, u"/T/@n") != std::u16string(1, u'0' + nThread))
                ++nFailed;
            // The document is given back while this thread still owns the support.
            pSupport->ClearDOMDocument(record);
            {
                std::lock_guard<std::mutex> lock(ownersLock);
                // The entry goes before FreeClient. In the other order another thread could
                // receive the support and record it while the old entry was still there, and be
                // counted as sharing it.
                owners.erase(pSupport);
            }
            pSupport->FreeClient(); // after this the support may go to another thread, or be deleted
        }
        --nRunning;
    };
    std::vector<std::thread> vThreads;
    for (int nThread = 1; nThread <= 6; ++nThread)
        vThreads.emplace_back(work, nThread);
    // Garbage collection runs alongside, deleting whatever is free at the moment, the idle
    // parsers the parsed supports borrow as well.
    std::thread collector([&]() {
        while (nRunning.load() > 0)
        {
            manager.ClearDocumentInterfaces(false, false);
            DocMParsed::ReleasePooledParsers();
        }
    });
    for (std::thread& thread : vThreads)
        thread.join();
    // The workers are joined first; by then nRunning is zero, so the collector leaves its loop and
    // this join ends.
    collector.join();

    EXPECT_EQ(0, nShared.load());
    EXPECT_EQ(0, nFailed.load());
    // The workers have freed what they took, so one more collection with no thread running must
    // leave the pools empty.
    manager.ClearDocumentInterfaces(false, false);
    EXPECT_EQ(0u, manager.GetPooledSupportCountForTesting());
}

// ---- Parser-free supports and workers ----

// Parser-free supports are pooled with their memory workers, as the parsing ones are: one
// let go comes back to the next request with its worker and a new empty document, so a run
// of requests makes no support or worker and no document passes from one to the next; the
// collection deletes a free one with its worker and keeps one in use.
TEST_F(DocumentManagerTest, ParserFreeSupportsArePooledWithTheirWorkersAndEachRequestGetsAnEmptyDocument)
{
    DocumentManager& manager = Manager();
    zelkMemoryManager* pRegistry = manager.GetMemoryManager();
    ParserFreeDocumentInterface* p1 = manager.GetParserFreeDocumentInterface(nullptr);
    ParserFreeDocumentInterface* p2 = manager.GetParserFreeDocumentInterface(nullptr);
    ASSERT_NE(nullptr, p1);
    ASSERT_NE(nullptr, p2);
    EXPECT_NE(p1, p2);
    EXPECT_FALSE(p1->DeleteWhenReleased());
    EXPECT_TRUE(p1->InUse());
    EXPECT_EQ(2u, manager.GetPooledSupportCountForTesting());
    // One worker for each parser-free support.
    EXPECT_EQ(2u, manager.GetMemoryWorkerCountForTesting());
    zelkMemoryWorker* pWorker = p1->GetMemoryWorker();
    ASSERT_NE(nullptr, pWorker);
    DOMDocument* pFirst = p1->GetDocument();
    ASSERT_NE(nullptr, pFirst);
    pFirst->appendChild(pFirst->createElement(u"First"));
    // The new element takes its memory from the support's worker, so the registry counts blocks
    // under that worker's id.
    EXPECT_GT(pRegistry->GetAllocationCount(pWorker->GetWorkerID()), 0);
    p1->FreeClient();
    EXPECT_FALSE(p1->InUse());
    // Freeing the support returns the document's memory at once, without waiting for a collection.
    // The worker itself stays alive with the pooled support, so its id can still be read.
    EXPECT_EQ(0, pRegistry->GetAllocationCount(pWorker->GetWorkerID()));

    for (int i = 0; i < 100; ++i)
    {
        ParserFreeDocumentInterface* p = manager.GetParserFreeDocumentInterface(nullptr);
        // p2 is held throughout, so p1 is the one free support and must come back each time. A
        // failure stops the test, since later steps rely on it.
        ASSERT_EQ(p1, p);
        EXPECT_TRUE(p->InUse());
        EXPECT_EQ(pWorker, p->GetMemoryWorker());
        DOMDocument* pDocument = p->GetDocument();
        ASSERT_NE(nullptr, pDocument);
        // The previous turn appended an element, so a child here would mean that its document was
        // passed on.
        ASSERT_EQ(nullptr, pDocument->getFirstChild());
        pDocument->appendChild(pDocument->createElement(u"Next"));
        p->FreeClient();
    }
    EXPECT_EQ(2u, manager.GetPooledSupportCountForTesting());
    EXPECT_EQ(2u, manager.GetMemoryWorkerCountForTesting());
    EXPECT_EQ(0, pRegistry->GetAllocationCount(pWorker->GetWorkerID()));

    // p1 is free and is deleted with its worker, so p1 and pWorker must not be used from here on;
    // p2 is in use and stays.
    manager.ClearDocumentInterfaces(false, false);
    EXPECT_EQ(1u, manager.GetPooledSupportCountForTesting());
    EXPECT_EQ(1u, manager.GetMemoryWorkerCountForTesting());
    EXPECT_TRUE(p2->InUse());
    p2->FreeClient();
}

// ---- Transform templates ----

class TransformTemplateTest : public DocumentManagerTest
{
protected:
    // The root tag tells which style sheet ran, the attributes show the two parameters, and Count
    // shows that the input was read.
    void WriteStyleSheet(const std::string& strRelative, const std::string& strTag)
    {
        m_pTree->Write(strRelative,
                       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                       "<xsl:param name='Greeting'/><xsl:param name='Lane'/>"
                       "<xsl:template match='/'><" + strTag + " greeting='{$Greeting}' lane='{$Lane}'>"
                       "<Count><xsl:value-of select='count(//Item)'/></Count></" + strTag + ">"
                       "</xsl:template></xsl:stylesheet>");
    }

    // A template line has the form name:input:style, optionally followed by ~ and parameter names
    // that each end in a semicolon. Summary is defined in both files with different style sheets,
    // Other only in the last file of the chain.
    void WriteTemplateFiles()
    {
        m_pTree->Write("Config/input.xml", "<Order><Item/><Item/></Order>");
        WriteStyleSheet("Config/store.xsl", "Store");
        WriteStyleSheet("Config/base.xsl", "Base");
        m_pTree->Write("Config/StoreExtensions/TransformerConfig.dat",
                       "Summary:..\\Config\\input.xml:..\\Config\\store.xsl~Greeting;Lane;\n");
        m_pTree->Write("Config/TransformerConfig.dat",
                       "Summary:..\\Config\\input.xml:..\\Config\\base.xsl~Greeting;Lane;\n"
                       "Other:..\\Config\\input.xml:..\\Config\\base.xsl\n");
    }
};

TEST_F(TransformTemplateTest, TheFirstDefinitionAlongTheChainIsTheOneTransformed)
{
    WriteTemplateFiles();
    DocumentManager& manager = Manager();
    DocMTransformInterface* pSupport = manager.GetTransFormSupport(StandInParent(1), "Summary");
    ASSERT_NE(nullptr, pSupport) << manager.GetLastError();
    EXPECT_EQ("Summary", pSupport->TransformerName());
    EXPECT_EQ(StandInParent(1), pSupport->GetParent());
    EXPECT_FALSE(pSupport->DeleteWhenReleased());

    // Parameters are set by their position in the template line: 0 is Greeting and 1 is Lane.
    pSupport->SetParameter(0, "hello");
    pSupport->SetParameter(1, "12");
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->TransforDOM(record)) << pSupport->GetLastError();
    // The path starts at Store. Had the later definition been used, the root would be Base and the
    // result an empty string.
    EXPECT_EQ(u"hello", Evaluate(*pSupport, record, u"/Store/@greeting"));
    EXPECT_EQ(u"12", Evaluate(*pSupport, record, u"/Store/@lane"));
    EXPECT_EQ(u"2", Evaluate(*pSupport, record, u"/Store/Count"));
    pSupport->ClearDOMDocument(record);
    pSupport->FreeClient();
}

TEST_F(TransformTemplateTest, APooledTransformIsReusedOnlyForItsOwnTemplate)
{
    WriteTemplateFiles();
    DocumentManager& manager = Manager();
    DocMTransformInterface* pSummary = manager.GetTransFormSupport(StandInParent(1), "Summary");
    ASSERT_NE(nullptr, pSummary);
    pSummary->FreeClient();

    DocMTransformInterface* pOther = manager.GetTransFormSupport(StandInParent(2), "Other");
    ASSERT_NE(nullptr, pOther);
    // The free Summary support is passed over, because a transform support is tied to its
    // template.
    EXPECT_NE(pSummary, pOther);
    EXPECT_EQ("Other", pOther->GetTemplateName());
    // The returned pointer is not kept: it equals pSummary, which is released through that
    // variable at the end.
    EXPECT_EQ(pSummary, manager.GetTransFormSupport(StandInParent(3), "Summary"));
    // The name matches exactly.
    EXPECT_EQ(nullptr, manager.GetTransFormSupport(StandInParent(4), "summary"));
    EXPECT_EQ("Cannot Find Transform Template: summary", manager.GetLastError());
    // The failed request for "summary" has added no support.
    EXPECT_EQ(2u, manager.GetPooledSupportCountForTesting());

    pSummary->FreeClient();
    pOther->FreeClient();
}

TEST_F(DocumentManagerTest, TemplateLinesAreReadAsTheFilesDefineThem)
{
    // A file of worked examples, with CR LF line ends in part.
    m_pTree->Write("Config/ZELKExtensions/TransformerConfig.dat",
                   "Full:In.xml:Style.xsl~ParamName1;ParamName2;\n"
                   "NoLastSemicolon:In.xml:Style.xsl~ParamName1;ParamName2\n"
                   "NoInput::Style.xsl\n"
                   "OnlyOneColon:Style.xsl\n"
                   ":Input:Style.xsl\n"
                   "\n"
                   "ColonInStyle:In.xml:C:\\Styles\\a.xsl\n"
                   "EmptyParam:In.xml:S.xsl~A;;B;\n"
                   "CrLfPlain:In.xml:Plain.xsl\r\n"
                   "CrLfParams:In.xml:P.xsl~X;\r\n"
                   "Full:Second.xml:Ignored.xsl\n");
    // A line too long for the buffer ends this file; the next file is still read.
    m_pTree->Write("Config/WexoExtensions/TransformerConfig.dat",
                   "BeforeLong::Before.xsl\n"
                   "Long::" + std::string(300, 'x') + "\n"
                   "AfterLong::After.xsl\n");
    m_pTree->Write("Config/TransformerConfig.dat", "Base::Base.xsl\nNoInput:Other.xml:Other.xsl\n");

    // This first call of Manager() comes after the three files are written, so they are there to
    // be read.
    const std::vector<DocumentManager::TransformDataType> vTemplates = Manager().GetTransformTemplatesForTesting();
    std::map<std::string, DocumentManager::TransformDataType> byName;
    std::vector<std::string> vOrder;
    for (const auto& t : vTemplates)
    {
        vOrder.push_back(t.TemplateName);
        // A repeated name would overwrite the earlier entry here, so it is the comparison of
        // vOrder that shows each name is kept once.
        byName[t.TemplateName] = t;
    }
    // The long line is processed cut to 254 characters.
    const std::string strLongName = "Long";
    // Wexo comes before ZELK in the chain, so its names lead. Missing are AfterLong, which follows
    // the overlong line, the lines with one colon, an empty name or no text, and the second
    // definitions of Full and NoInput.
    EXPECT_EQ((std::vector<std::string>{"BeforeLong", strLongName, "Full", "NoLastSemicolon", "NoInput",
                                        "ColonInStyle", "EmptyParam", "CrLfPlain", "CrLfParams", "Base"}),
              vOrder);

    // Only the first two colons separate fields, so C:\Styles\a.xsl stays whole. A parameter
    // counts when a semicolon ends it: A;;B; gives A, an empty name and B, while the last name
    // without one is dropped, as is the lone carriage return after X;. "Long::" takes 6 of the 254
    // characters, leaving 248 for the style.
    const struct
    {
        const char* szName;
        const char* szInput;
        std::string strStyle;
        std::vector<zelkString> vParams;
    } kExpected[] = {
        {"Full", "In.xml", "Style.xsl", {"ParamName1", "ParamName2"}},
        {"NoLastSemicolon", "In.xml", "Style.xsl", {"ParamName1"}},
        {"NoInput", "", "Style.xsl", {}},
        {"ColonInStyle", "In.xml", "C:\\Styles\\a.xsl", {}},
        {"EmptyParam", "In.xml", "S.xsl", {"A", "", "B"}},
        {"CrLfPlain", "In.xml", "Plain.xsl\r", {}},
        {"CrLfParams", "In.xml", "P.xsl", {"X"}},
        {"Long", "", std::string(254 - 6, 'x'), {}},
        {"Base", "", "Base.xsl", {}},
    };
    for (const auto& e : kExpected)
    {
        // A name that was not read yields a default entry here, so the comparisons below report it
        // instead of the test stopping.
        const auto& t = byName[e.szName];
        EXPECT_EQ(e.szInput, t.InputSource) << e.szName;
        EXPECT_EQ(e.strStyle, t.StyleSheet) << e.szName;
        EXPECT_EQ(e.vParams, t.stParmList) << e.szName;
    }
}

TEST_F(DocumentManagerTest, DeletingTheManagerEmptiesThePathList)
{
    Manager();
    // The list is static, so it can be read without the manager and would outlive it if the
    // destructor did not clear it.
    EXPECT_EQ(5u, DocumentManager::GetTransformerConfigPathsForTesting().size());
    m_pManager.reset();
    EXPECT_TRUE(DocumentManager::GetTransformerConfigPathsForTesting().empty());
}

// ---- Garbage collection ----

TEST_F(DocumentManagerTest, CollectionDeletesFreeSupportsAndKeepsThoseInUse)
{
    DocumentManager& manager = Manager();
    DocMParserInterface* pBusy = manager.GetDocMParsed(StandInParent(1));
    DocMParserInterface* pIdle = manager.GetDocMParsed(StandInParent(2));
    DocMParserInterface* pReadOnly = manager.GetReadOnlyDocMParsed(StandInParent(3));
    pIdle->FreeClient();
    pReadOnly->FreeClient();
    // A worker taken directly belongs to no support here. It is still attached, which is what
    // keeps it through the collection.
    zelkMemoryWorker* pAttached = manager.GetNewMemoryWorker();

    manager.ClearDocumentInterfaces(false, false);
    EXPECT_EQ(1u, manager.GetPooledSupportCountForTesting());
    // The list names the parents of supports still in use, here the one of pBusy.
    EXPECT_EQ((std::vector<XMLDataWrapper*>{StandInParent(1)}), manager.RemainingDocumentList());
    EXPECT_EQ(StandInParent(1), pBusy->GetParent());
    EXPECT_EQ(1u, manager.GetMemoryWorkerCountForTesting());
    EXPECT_TRUE(pAttached->IsAttached());
    pBusy->FreeClient();
}

TEST_F(DocumentManagerTest, CollectionFreesAndLogsWhatADeadWorkerLeftBehind)
{
    DocumentManager& manager = Manager();
    zelkMemoryManager* pRegistry = manager.GetMemoryManager();

    // A document whose owner went away without releasing it.
    zelkMemoryWorker* pLeaky = manager.GetNewMemoryWorker();
    // The worker is passed as the document's memory manager, so the document's blocks are counted
    // under the worker's id.
    DOMDocument* pLeft = DOMImplementation::getImplementation()->createDocument(pLeaky);
    pLeft->appendChild(pLeft->createElement(u"Basket"));
    pLeaky->SetDesc("Basket");
    // The id and the block count are taken now, because the collection deletes the worker and the
    // log is checked against both values afterwards.
    const int nLeakyId = pLeaky->GetWorkerID();
    const int nLeftBlocks = pRegistry->GetAllocationCount(nLeakyId);
    ASSERT_GT(nLeftBlocks, 0);

    // A parser-free support that cleaned up after itself.
    ParserFreeDocumentInterface* pClean = manager.GetParserFreeDocumentInterface(nullptr);
    DOMDocument* pDocument = pClean->GetDocument();
    pDocument->appendChild(pDocument->createElement(u"Root"));
    pClean->FreeClient();
    // The support is deleted by hand, yet its worker remains listed until the collection, hence
    // the count of 2 below.
    delete pClean;

    // Detaching marks the worker as having no owner, so the collection may take it although it
    // still holds blocks. pLeaky and pLeft are not to be used after that collection.
    pLeaky->detatch();
    EXPECT_EQ(2u, manager.GetMemoryWorkerCountForTesting());
    manager.ClearDocumentInterfaces(false, true);
    EXPECT_EQ(0u, manager.GetMemoryWorkerCountForTesting());
    EXPECT_EQ(0, pRegistry->GetAllocationCount(nLeakyId));
    std::vector<unsigned int> vLive;
    pRegistry->GetCurrentMemoryAlloc(vLive);
    EXPECT_TRUE(vLive.empty());

    // One record, for the leaky worker only; no status report (no sealed ids).
    const std::vector<std::string> vLines = DocumentManagerLines(CaptureLog("MemoryManagerError.log"));
    // Six lines make one record: two separators with four lines between them. A record for the
    // worker of pClean, which held no blocks, would make the log longer.
    ASSERT_EQ(6u, vLines.size());
    EXPECT_EQ(kDocumentManagerSeparator, vLines[0]);
    EXPECT_EQ(" Memory Manager Garbage Collection Required: ", vLines[1]);
    EXPECT_EQ("   Desc: Basket:" + std::to_string(nLeakyId), vLines[2]);
    EXPECT_TRUE(DocumentManagerIsTimeLine(vLines[3])) << vLines[3];
    EXPECT_EQ("   Allocations: " + std::to_string(nLeftBlocks), vLines[4]);
    EXPECT_EQ(kDocumentManagerSeparator, vLines[5]);
    EXPECT_FALSE(std::filesystem::exists(m_pTree->Path("Capture/MemoryManagerStatus.log")));
    EXPECT_FALSE(std::filesystem::exists(m_pTree->Path("Capture/DocumentManagerError.log")));
}

TEST_F(DocumentManagerTest, ClearingAllDeletesEverySupportAndWorkerButNoWrapperWhileTracking)
{
    // With tracking on, the wrappers still attached are left to their owners.
    MemoryTracker::SetEnableMemoryTracker(true);
    // The test writes no none.xsl, so the request for "Only" depends on the template line alone
    // and not on the style sheet being there.
    m_pTree->Write("Config/TransformerConfig.dat", "Only::..\\Config\\none.xsl\n");
    DocumentManager& manager = Manager();
    manager.GetDocMParsed(StandInParent(1));
    manager.GetReadOnlyDocMParsed(StandInParent(2));
    ASSERT_NE(nullptr, manager.GetTransFormSupport(StandInParent(3), "Only"));
    manager.GetNewMemoryWorker();

    // With the first argument true the collection also takes supports in use and attached workers,
    // none of which were released above.
    manager.ClearDocumentInterfaces(true, false);
    EXPECT_EQ(0u, manager.GetPooledSupportCountForTesting());
    EXPECT_EQ(0u, manager.GetMemoryWorkerCountForTesting());
    EXPECT_TRUE(manager.GetTransformTemplatesForTesting().empty());
    // The config file is still in the tree, but the template list was emptied and is not read
    // again, so the name is no longer found.
    EXPECT_EQ(nullptr, manager.GetTransFormSupport(StandInParent(4), "Only"));
}

} // namespace

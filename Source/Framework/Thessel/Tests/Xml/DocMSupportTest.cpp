// The document supports: the client protocol of the base, the parsed and read-only parsed
// supports with the declaration rule for in-memory data, the parser-free support and the
// XSLT transform support, each read back through a real Xalan XPath evaluation.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <xalanc/XPath/XObject.hpp>
#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "DocMParsed.h"
#include "DocMParsedReadOnly.h"
#include "DocMTestSupport.h"
#include "DocMTransformInterface.h"
#include "MemoryManager.h"
#include "MemoryTracker.h"
#include "ParserFreeDocumentInterface.h"

// Drives each kind of document support through one cycle. MakeSupport constructs the support, a
// parse, a transform or GetDocument supplies a document for a zelkDOMDocumentType record, Evaluate
// queries that record through the same support, and ClearDOMDocument empties it again. The record
// carries the state between these calls, and the reason for a failed call is read from the
// support's GetLastError. Supports that work on a zelkMemoryWorker are declared after the manager
// and the worker, so they are destroyed first, and the manager's allocation count shows what a
// document still holds. The fixtures build on one another: the base has the record helpers, one
// adds a file tree for documents with external references, and one adds a ready transform support.
XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;
using DocMTestSupport::StandInParent;

namespace
{

// Deletes a support through the class heap's operator delete.
struct SupportDeleter
{
    // Takes the base pointer, so one deleter type serves every support class; unique_ptr converts
    // its own pointer on the call and does not call the deleter for null.
    void operator()(DocMInterface* pSupport) const { delete pSupport; }
};
template <class Support>
using SupportPtr = std::unique_ptr<Support, SupportDeleter>;

// The arguments are taken by value, so string literals arrive as const char* and a worker as a
// plain pointer, as the constructors want them.
template <class Support, class... Args>
SupportPtr<Support> MakeSupport(Args... args)
{
    // The handle starts null and is filled in by the new expression. The allocation runs before
    // the constructor's arguments are evaluated (a C++17 guarantee), so the constructor is handed
    // the heap its object was allocated from; the check below confirms that a handle came back.
    HANDLE hHeap = nullptr;
    Support* pSupport = new (hHeap) Support(hHeap, args...);
    EXPECT_NE(nullptr, hHeap);
    return SupportPtr<Support>(pSupport);
}

class DocMSupportTest : public DocMTestSupport::XMLEngineTest
{
protected:
    // Runs after the test body's locals are gone, so no support or worker of the test is alive
    // when the tracker is reset. The reset comes first, while the engine is still up, and keeps a
    // test that switched the tracker on from affecting the next one.
    void TearDown() override
    {
        MemoryTracker::ResetForTesting();
        DocMTestSupport::XMLEngineTest::TearDown();
    }

    // The string value of an XPath over the record's document, as the wrapper reads it.
    static std::u16string Evaluate(DocMInterface& support, const zelkDOMDocumentType& record, const char16_t* szXPath)
    {
        // The record must come from a successful call: its prefix resolver is dereferenced without
        // a check. The evaluator is declared before the result, so it outlives it.
        XPathEvaluator evaluator;
        const XObjectPtr result =
            evaluator.evaluate(*support.GetDOMSupport(), RootQueryNode(record), szXPath, *record.pPrefixResolver);
        // The string is a reference into the result, so its text is copied out before the result
        // goes. By XPath's rules a node set gives the text of its first node in document order,
        // and an empty set gives an empty string; a non-empty expected value therefore also proves
        // that the path matched.
        const XalanDOMString& strValue = result->str();
        return std::u16string(strValue.c_str(), strValue.length());
    }

    // Checks all seven pointers whatever the support, because each kind fills a different part of
    // the record: a writable parse the DOM document and its wrapper, a read-only parse the two
    // Xalan documents, a transform the formatter as well.
    static void ExpectEmpty(const zelkDOMDocumentType& record)
    {
        EXPECT_EQ(nullptr, record.pDOMDocument);
        EXPECT_EQ(nullptr, record.pDocumentWrapper);
        EXPECT_EQ(nullptr, record.pViewRoom);
        EXPECT_EQ(nullptr, record.pPrefixResolver);
        EXPECT_EQ(nullptr, record.pXalanDocument);
        EXPECT_EQ(nullptr, record.pXalanMainDoc);
        EXPECT_EQ(nullptr, record.pXMLFormatter);
    }

    // Gives a writable pointer to the string's own buffer, valid until the string changes or goes.
    // It takes a non-const reference because LPBYTE is not const, so callers copy constant data
    // into a local string first.
    static LPBYTE Bytes(std::string& str) { return reinterpret_cast<LPBYTE>(&str[0]); }
};

// ---- Client protocol ----

TEST_F(DocMSupportTest, ClientProtocolAttachFreeAndAttachAgain)
{
    // Being in use and having a parent are two separate states: a new support counts as in use
    // with no parent attached, and only FreeClient makes it deletable.
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    EXPECT_TRUE(pSupport->InUse());
    EXPECT_FALSE(pSupport->CanDelete());
    EXPECT_EQ(nullptr, pSupport->GetParent());
    EXPECT_FALSE(pSupport->DeleteWhenReleased());
    EXPECT_EQ(nullptr, pSupport->GetDocument());

    pSupport->AttachClient(StandInParent(1));
    EXPECT_EQ(StandInParent(1), pSupport->GetParent());
    // Freeing drops the parent and the use together; the support itself stays alive and can be
    // attached again.
    pSupport->FreeClient();
    EXPECT_FALSE(pSupport->InUse());
    EXPECT_EQ(nullptr, pSupport->GetParent());
    EXPECT_TRUE(pSupport->CanDelete());

    // The error is set while no client is attached and must outlast the next AttachClient:
    // attaching does not clear the last error, so a non-empty text alone does not mean that the
    // new client's call failed.
    pSupport->SetLastError("kept");
    pSupport->AttachClient(StandInParent(2));
    EXPECT_TRUE(pSupport->InUse());
    EXPECT_EQ(StandInParent(2), pSupport->GetParent());
    EXPECT_EQ("kept", pSupport->GetLastError());
}

TEST_F(DocMSupportTest, DeletingASupportDetachesButKeepsItsWorker)
{
    // The manager and worker live outside the inner block, so their state can still be read once
    // the support has been deleted at its end.
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 1);
    {
        // Constructing the support is enough to register it with the worker; no client or document
        // is needed.
        SupportPtr<ParserFreeDocumentInterface> pSupport = MakeSupport<ParserFreeDocumentInterface>(&worker);
        EXPECT_EQ(pSupport.get(), worker.GetInterface());
        EXPECT_TRUE(worker.IsAttached());
        // Pooled with its worker: the manager, not the wrapper, deletes it.
        EXPECT_FALSE(pSupport->DeleteWhenReleased());
    }
    EXPECT_FALSE(worker.IsAttached());
    // The count is kept under the number the worker was constructed with, here 1. Zero means that
    // everything the support had allocated on the worker was returned.
    EXPECT_EQ(0, manager.GetAllocationCount(1));
}

// ---- Parsed support ----

TEST_F(DocMSupportTest, ParsedSupportParsesAFileIntoAModifiableDOM)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->ParseFile(DocMTestSupport::TestXMLFile("h1_order.xml").c_str(), record))
        << pSupport->GetLastError();
    ASSERT_NE(nullptr, record.pDOMDocument);
    EXPECT_EQ("Order", zelkString(record.pDOMDocument->getDocumentElement()->getTagName()));
    EXPECT_NE(nullptr, record.pDocumentWrapper);
    // This field belongs to the read-only kind; a writable parse leaves it null and gives a DOM
    // document with a view over it instead.
    EXPECT_EQ(nullptr, record.pXalanMainDoc);
    EXPECT_EQ(u"Apple", Evaluate(*pSupport, record, u"//Item[@type='cash']"));
    EXPECT_EQ(u"42", Evaluate(*pSupport, record, u"/Order/@id"));

    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
}

// The view walks the DOM on its first use, not at the parse: a document nobody queries
// never pays for one. The first use builds it once whichever threads ask at the same time,
// and a rebuild shows the DOM as it is at the next use.
TEST_F(DocMSupportTest, AWritableViewIsBuiltOnItsFirstUseOnly)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->ParseStream("<r:Root xmlns:r='urn:r'><r:A>1</r:A><B>2</B></r:Root>", record));
    ASSERT_NE(nullptr, record.pDocumentWrapper);
    // Checked before any query, since Evaluate itself is a first use and would build the view. The
    // prefix r in the query resolves through the document's own declaration.
    EXPECT_FALSE(record.pDocumentWrapper->IsBuilt());
    EXPECT_EQ(u"1", Evaluate(*pSupport, record, u"/r:Root/r:A"));
    EXPECT_TRUE(record.pDocumentWrapper->IsBuilt());

    // The record is parsed into again without a clear. The new document comes with a view that is
    // unbuilt once more, which the threads below need for their race.
    ASSERT_TRUE(pSupport->ParseStream("<Root><A>1</A><B>2</B></Root>", record));
    zelkXercesDocumentView* pView = record.pDocumentWrapper;
    ASSERT_FALSE(pView->IsBuilt());
    // Looked up before the threads start, so that they do nothing but ask the view for the node.
    const DOMNode* pB = record.pDOMDocument->getDocumentElement()->getLastChild();
    // One slot for each thread, sized beforehand: every thread writes only its own element and the
    // vector does not grow, so the slots need no lock.
    std::vector<XalanNode*> found(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while earlier threads
    // run. The rest is captured by reference, which holds because all threads are joined before
    // these locals go.
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = zelkXercesDocumentView::ViewNodeOf(pView, pB); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(nullptr, found[0]);
    // One pointer in all eight slots means one build: had two threads each built a view, their
    // nodes for the same element would differ.
    for (XalanNode* pNode : found)
        EXPECT_EQ(found[0], pNode);
    EXPECT_EQ(pB, pView->DOMNodeOf(found[0]));

    DOMElement* pC = record.pDOMDocument->createElement(u"C");
    record.pDOMDocument->getDocumentElement()->appendChild(pC);
    // A built view is a snapshot: an element appended later has no view node, and the look-up
    // answers null instead of building one for it.
    EXPECT_EQ(nullptr, zelkXercesDocumentView::ViewNodeOf(pView, pC));
    pView->RebuildOnNextUse();
    // The request takes effect at once as a state, but the walk waits for the look-up on the next
    // line. The nodes in found came from the previous build and are not touched after this.
    EXPECT_FALSE(pView->IsBuilt());
    EXPECT_NE(nullptr, zelkXercesDocumentView::ViewNodeOf(pView, pC));
    // The elements under Root are now A, B and C, so the third one is the appended C.
    EXPECT_EQ(u"C", Evaluate(*pSupport, record, u"name(/Root/*[3])"));

    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
}

// A support makes the view of its document, with the view's own prefix resolver, in a room
// of its own memory, so a pooled support's next document makes no block for them; a second
// view of the same document while the room is taken is a block of its own, and both go with
// their records. A rebuild lets go of the prefixes gathered from the old view's nodes: a
// prefix a change declared resolves on the next look-up.
TEST_F(DocMSupportTest, AViewLivesInItsSupportsRoomAndGathersItsPrefixesAgainAfterARebuild)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->ParseStream("<r:Root xmlns:r='urn:r'><r:A>1</r:A></r:Root>", record));
    ASSERT_NE(nullptr, record.pViewRoom);
    // Equal addresses show that the view was constructed in place in the room's bytes and not in a
    // block of its own.
    ASSERT_EQ(static_cast<void*>(record.pViewRoom->bytes), static_cast<void*>(record.pDocumentWrapper));
    EXPECT_EQ(record.pDocumentWrapper->Prefixes(), record.pPrefixResolver);
    EXPECT_EQ(u"1", Evaluate(*pSupport, record, u"/r:Root/r:A"));

    zelkDOMDocumentType second;
    // A second record over the same DOM document. The room is still taken by the first view, so
    // this one gets none and its pViewRoom stays null.
    second.pDOMDocument = record.pDOMDocument;
    ASSERT_TRUE(pSupport->GetDocumentWrapper(second));
    EXPECT_EQ(nullptr, second.pViewRoom);
    EXPECT_NE(record.pDocumentWrapper, second.pDocumentWrapper);
    EXPECT_EQ(u"1", Evaluate(*pSupport, second, u"/r:Root/r:A"));

    DOMElement* pRoot = record.pDOMDocument->getDocumentElement();
    DOMElement* pB = record.pDOMDocument->createElementNS(u"urn:q", u"q:B");
    // Creating an element with a namespace does not add the declaration as an attribute, and the
    // prefix is to be found as a declaration in the tree, so xmlns:q is set by hand.
    pB->setAttributeNS(u"http://www.w3.org/2000/xmlns/", u"xmlns:q", u"urn:q");
    pB->setTextContent(u"2");
    pRoot->appendChild(pB);
    // Only this record's view is asked to rebuild; the second record's view is not queried again
    // after the change. Both prefixes must resolve afterwards, the new q and the earlier r.
    record.pDocumentWrapper->RebuildOnNextUse();
    EXPECT_EQ(u"2", Evaluate(*pSupport, record, u"/r:Root/q:B"));
    EXPECT_EQ(u"1", Evaluate(*pSupport, record, u"/r:Root/r:A"));

    // The second record lets go of its view alone: the document is the first one's.
    pSupport->DocMInterface::ClearDOMDocument(second);
    // The call above names the base class, which switches virtual dispatch off: the base version
    // runs and leaves the shared document to the first record, whose own clear follows.
    ExpectEmpty(second);
    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);

    ASSERT_TRUE(pSupport->ParseStream("<Root><A>3</A></Root>", record));
    // Having a room again proves that the clear gave it back; had it still been taken, this view
    // would have been made as the second one was, with a null pViewRoom.
    EXPECT_NE(nullptr, record.pViewRoom);
    EXPECT_EQ(u"3", Evaluate(*pSupport, record, u"/Root/A"));
    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
}

// Every DOM node finds its view node, which points back at it and has its name: elements and
// attributes of more names than the walk keeps at hand, a comment, an instruction, and each
// piece of a run of text and CDATA, which all give the run's one node. The same after a
// rebuild that renamed an element.
TEST_F(DocMSupportTest, EveryNodeOfAWritableViewMapsBothWaysWithItsName)
{
    std::string strXML = "<Root><!--note--><?step go?><T>one<![CDATA[two]]>three</T>";
    for (int i = 0; i < 150; ++i)
    {
        // For i = 6 this adds <N6 b6='1' a6='2'>6</N6>: four nodes, with names that occur nowhere
        // else in the document.
        const std::string strId = std::to_string(i);
        strXML += "<N" + strId + " b" + strId + "='1' a" + strId + "='2'>" + strId + "</N" + strId + ">";
    }
    strXML += "</Root>";
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->ParseStream(strXML.c_str(), record));
    zelkXercesDocumentView* pView = record.pDocumentWrapper;
    ASSERT_NE(nullptr, pView);

    // Checks one node in both directions. A failed ASSERT leaves only this lambda, so the walk
    // goes on to the other nodes.
    const auto expectMapped = [pView](const DOMNode* pNode) {
        SCOPED_TRACE(zelkString(pNode->getNodeName()));
        const XalanNode* pViewNode = zelkXercesDocumentView::ViewNodeOf(pView, pNode);
        ASSERT_NE(nullptr, pViewNode);
        const bool bPiece = zelkXercesDocumentView::IsTextPiece(pNode);
        // A view node stands for a whole run, so a piece maps back to the run's first piece and
        // any other node to itself. For one, CDATA two and three, all three lead back to the text
        // one. The const_casts only satisfy the signatures.
        EXPECT_EQ(bPiece ? zelkXercesDocumentView::RunStart(const_cast<DOMNode*>(pNode)) : pNode,
                  pView->DOMNodeOf(const_cast<XalanNode*>(pViewNode)));
        // Names are not compared for pieces: a CDATA section is named #cdata-section in the DOM,
        // while it shares its view node with the plain text around it.
        if (!bPiece)
        {
            EXPECT_EQ(std::u16string(pNode->getNodeName()),
                      std::u16string(pViewNode->getNodeName().c_str(), pViewNode->getNodeName().size()));
        }
    };
    size_t nChecked = 0;
    const auto checkAll = [&](const DOMNode* pTop) {
        // An explicit stack in place of recursion. The order of visits does not matter, since each
        // node is checked by itself and only the total is compared.
        std::vector<const DOMNode*> pending{pTop};
        while (!pending.empty())
        {
            const DOMNode* pNode = pending.back();
            pending.pop_back();
            expectMapped(pNode);
            ++nChecked;
            // Attributes are not children in the DOM and have to be visited separately; the map is
            // null for nodes that are not elements.
            if (const DOMNamedNodeMap* pAttributes = pNode->getAttributes())
            {
                for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i)
                {
                    expectMapped(pAttributes->item(i));
                    ++nChecked;
                }
            }
            for (const DOMNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
                pending.push_back(pChild);
        }
    };
    checkAll(record.pDOMDocument->getDocumentElement());
    // The root, the comment, the instruction, T and its three pieces; each N, its two
    // attributes and its text.
    EXPECT_EQ(7u + 150u * 4u, nChecked);
    // T holds three DOM nodes, yet XPath sees a single text node: the first query reads all of it
    // from one node, and the second counts exactly one child.
    EXPECT_EQ(u"onetwothree", Evaluate(*pSupport, record, u"string(/Root/T/text())"));
    EXPECT_EQ(u"1", Evaluate(*pSupport, record, u"string(count(/Root/T/node()))"));

    // Child positions count every node: the comment is 0, the instruction 1, T 2 and N0 3, so N6
    // is at 9. The assertion below guards this arithmetic should the document change.
    DOMElement* pN6 = static_cast<DOMElement*>(record.pDOMDocument->getDocumentElement()->getChildNodes()->item(9));
    ASSERT_EQ(u"N6", std::u16string(pN6->getTagName()));
    record.pDOMDocument->renameNode(pN6, nullptr, u"Renamed");
    pView->RebuildOnNextUse();
    // The full walk is repeated because a rebuild replaces the view's nodes; the count starts
    // again and must reach the same 607.
    nChecked = 0;
    checkAll(record.pDOMDocument->getDocumentElement());
    EXPECT_EQ(7u + 150u * 4u, nChecked);
    // This position counts elements only: T is 1 and N0 is 2, so the former N6 is 8, against child
    // index 9 in the DOM.
    EXPECT_EQ(u"Renamed", Evaluate(*pSupport, record, u"name(/Root/*[8])"));

    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
}

TEST_F(DocMSupportTest, ParsedSupportParsesTextAndALaterParseReplacesTheFirst)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->ParseStream("<Root><A>1</A></Root>", record));
    EXPECT_EQ(u"1", Evaluate(*pSupport, record, u"/Root/A"));

    // The length passed below is that of the document alone: 7 for <Other>, 10 for the B element
    // with its text and 8 for </Other>, 25 in all. Text after the root would make the data
    // malformed, so success shows that the parse stops at the length.
    std::string strBytes = "<Other><B>two</B></Other>trailing bytes not parsed";
    ASSERT_TRUE(pSupport->ParseStream(Bytes(strBytes), record, 25));
    EXPECT_EQ("Other", zelkString(record.pDOMDocument->getDocumentElement()->getTagName()));
    EXPECT_EQ(u"two", Evaluate(*pSupport, record, u"/Other/B"));
    pSupport->ClearDOMDocument(record);
}

TEST_F(DocMSupportTest, ParsedSupportReportsMalformedDataAndRecoversOnTheNextParse)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    // A good parse comes first so that the record is full when the next one fails: the failure has
    // to empty it, not merely leave it as it was.
    ASSERT_TRUE(pSupport->ParseStream("<Root>fine</Root>", record));

    EXPECT_FALSE(pSupport->ParseStream("<Root><Open></Root>", record));
    const zelkString strError = pSupport->GetLastError();
    // Finding the text at position 0 pins it as the start of the message. In-memory data has no
    // file name, so the report gives XML_DATA with the line and column.
    EXPECT_EQ(0u, strError.find("XML Rules Fatal Error: Document - ")) << strError;
    EXPECT_NE(std::string::npos, strError.find("XML_DATA(line 1:")) << strError;
    ExpectEmpty(record);

    // The problem of one parse does not fail the next.
    ASSERT_TRUE(pSupport->ParseStream("<Root>again</Root>", record)) << pSupport->GetLastError();
    EXPECT_EQ(u"again", Evaluate(*pSupport, record, u"/Root"));
    pSupport->ClearDOMDocument(record);
}

// Data is named in the report by its first 30 bytes; each parse by its own, nothing of a
// longer one before it.
TEST_F(DocMSupportTest, MalformedDataIsNamedByItsOwnFirstBytes)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    // The order matters: the long text goes first, so that bytes left from it would show in the
    // second name. The first is cut at 30 bytes (6 for <Root>, 6 for <Open>, 18 of the text); the
    // second has 13 and is named whole.
    const struct
    {
        std::string strData;
        const char* szName;
    } kCases[] = {
        {"<Root><Open>0123456789abcdefghij</Root>", "<Root><Open>0123456789abcdefgh"},
        {"<R><Open></R>", "<R><Open></R>"},
    };
    for (const auto& c : kCases)
    {
        std::string strBytes = c.strData;
        EXPECT_FALSE(pSupport->ParseStream(Bytes(strBytes), record, static_cast<int>(strBytes.size()))) << c.szName;
        const std::string strError = pSupport->GetLastError().c_str();
        // The separator is part of the searched text, so the name must end exactly there; a longer
        // cut or leftover bytes would not match.
        const std::string strNamed = std::string("Document - ") + c.szName + " -- ";
        EXPECT_NE(std::string::npos, strError.find(strNamed)) << strError;
    }
    pSupport->ClearDOMDocument(record);
}

// The header put in front of a text without one does not move the columns of the first
// line: the fault is reported where the caller's text has it, as on any later line.
TEST_F(DocMSupportTest, AParseErrorOnTheFirstLineHasTheColumnOfTheCallersText)
{
    const std::string strFaulty = "<Open></Clos>";
    auto ColumnOf = [](const zelkString& strError, const std::string& strLine) {
        const size_t nAt = strError.find("(line " + strLine + ":");
        return nAt == std::string::npos ? -1 : std::atoi(strError.c_str() + nAt + 7 + strLine.size());
    };
    for (const bool bReadOnly : {false, true})
    {
        SCOPED_TRACE(bReadOnly ? "read-only" : "parsed");
        // Uses a new support and record for each text, so nothing from one parse can reach the
        // message of the next. The error is returned by value because the support goes with the
        // call.
        auto Error = [&](const std::string& strText) {
            zelkDOMDocumentType record;
            if (bReadOnly)
            {
                SupportPtr<DocMParsedReadOnly> pSupport = MakeSupport<DocMParsedReadOnly>();
                EXPECT_FALSE(pSupport->ParseStream(strText.c_str(), record));
                return pSupport->GetLastError();
            }
            SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
            EXPECT_FALSE(pSupport->ParseStream(strText.c_str(), record));
            return pSupport->GetLastError();
        };
        const zelkString strFirstLine = Error(strFaulty);
        const zelkString strSecondLine = Error("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + strFaulty);
        const int nColumn = ColumnOf(strSecondLine, "2");
        ASSERT_GT(nColumn, 0) << strSecondLine;
        // Bounds the yardstick itself: the faulty line has 13 characters, so a column past 14
        // could not come from it.
        EXPECT_LE(nColumn, static_cast<int>(strFaulty.size()) + 1) << strSecondLine;
        EXPECT_EQ(nColumn, ColumnOf(strFirstLine, "1")) << strFirstLine;
    }
}

TEST_F(DocMSupportTest, ParsedSupportFailures)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;

    std::string strData = "<Root/>";
    // Zero and negative lengths are refused with the same message, although the buffer holds a
    // well-formed document.
    EXPECT_FALSE(pSupport->ParseStream(Bytes(strData), record, 0));
    EXPECT_EQ("Invalid Data Length for Byte Stream Parse", pSupport->GetLastError());
    EXPECT_FALSE(pSupport->ParseStream(Bytes(strData), record, -5));
    EXPECT_EQ("Invalid Data Length for Byte Stream Parse", pSupport->GetLastError());

    EXPECT_FALSE(pSupport->ParseFile("/no/such/folder/missing.xml", record));
    EXPECT_NE(std::string::npos, pSupport->GetLastError().find("missing.xml")) << pSupport->GetLastError();
    ExpectEmpty(record);

    // A document without a root element has no Xalan view.
    DOMDocument* pEmpty = DOMImplementation::getImplementation()->createDocument();
    // The document is put into the record by hand and remembered in pEmpty, because the clear
    // below sets the record's pointer to null.
    record.pDOMDocument = pEmpty;
    EXPECT_FALSE(pSupport->GetDocumentWrapper(record));
    EXPECT_EQ("Invalid Document", pSupport->GetLastError());
    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
    // This kind's clear only lets go of a document it did not parse, so the test still owns it and
    // releases it here. The parser-free support behaves differently and releases a foreign
    // document itself.
    pEmpty->release();
}

// ---- The declaration rule for in-memory data ----

TEST_F(DocMSupportTest, InMemoryDataGetsTheStandardDeclarationUnlessItsOwnNamesAnEncoding)
{
    // Used for the expected results below; its 38 bytes are also the length that the table's
    // comments measure against.
    const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    ASSERT_EQ(38u, kHeader.size());
    const struct
    {
        const char* szData;
        bool bNeedsHeader;
        const char* szResultBehindHeader; // null: PrependXMLHeader fails
    } kCases[] = {
        // 37 bytes or less: always, even with an encoding of its own.
        {"<?xml encoding=\"ISO-8859-1\"?><R/>", true, "<R/>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root/>", false, "<Root/>"},
        {"<?XML VERSION=\"1.0\" ENCODING=\"UTF-8\"?><Root>x</Root>", false, "<Root>x</Root>"},
        {"<?xml version=\"1.0\"?><Root>abcdefghijklmnopqrst</Root>", true, "<Root>abcdefghijklmnopqrst</Root>"},
        {"<Root>abcdefghijklmnopqrstuvwxyz0123456789</Root>", true,
         "<Root>abcdefghijklmnopqrstuvwxyz0123456789</Root>"},
        // The encoding attribute begins after byte 38.
        {"<?xml version = \"1.0\"          encoding=\"utf-8\"?><Root/>", true, "<Root/>"},
        // A leading xml-stylesheet instruction goes with the declaration part.
        {"<?xml-stylesheet href=\"a.xsl\" type=\"text/xsl\"?><Root/>", true, "<Root/>"},
        {"<?xml version=\"1.0\" <Root>not closed anywhere</Root>", true, nullptr},
        {"  <?xml version=\"1.0\"?><Root/>", true, "<Root/>"},
        // "?xml" inside the document is its text, not a declaration.
        {"<R>&lt;?xml a</R>", true, "<R>&lt;?xml a</R>"},
        {"<Root>a text that quotes &lt;?xml version=\"1.0\"?&gt;</Root>", true,
         "<Root>a text that quotes &lt;?xml version=\"1.0\"?&gt;</Root>"},
        {"<R><!-- ?xml --><?pi x?></R>", true, "<R><!-- ?xml --><?pi x?></R>"},
    };
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    for (const auto& c : kCases)
    {
        // Copied into a string for each case, because the calls take a writable byte pointer.
        std::string strData = c.szData;
        const int nOriginal = static_cast<int>(strData.size());
        // True means that a header has to be put in front, not that one was found.
        EXPECT_EQ(c.bNeedsHeader, pSupport->VerifyXMLHeader(Bytes(strData), nOriginal)) << c.szData;
        // The length goes in as the data's size and comes back as the result's, so it gets a
        // variable of its own.
        int nLen = nOriginal;
        // Called for every case, also where no header is needed, and then it replaces the data's
        // own declaration: the ISO-8859-1 case comes back as the UTF-8 header plus <Root/>, 38 + 7
        // = 45 bytes. Callers that want to keep an encoding must ask VerifyXMLHeader first. The
        // array belongs to the caller.
        std::unique_ptr<BYTE[]> pResult(pSupport->PrependXMLHeader(Bytes(strData), nLen));
        if (c.szResultBehindHeader == nullptr)
        {
            EXPECT_EQ(nullptr, pResult.get()) << c.szData;
            EXPECT_EQ("XML String Contains Invalid header!!!!!", pSupport->GetLastError());
            continue;
        }
        ASSERT_NE(nullptr, pResult.get()) << c.szData;
        const std::string strExpected = kHeader + c.szResultBehindHeader;
        EXPECT_EQ(static_cast<int>(strExpected.size()), nLen) << c.szData;
        // Building a string from the bare pointer relies on a terminating zero behind the result,
        // which the returned length does not count.
        EXPECT_EQ(strExpected, std::string(reinterpret_cast<char*>(pResult.get()))) << c.szData;
    }
}

// Data that begins with its root element is parsed as it is, without the standard header,
// and reads as the header would have it: UTF-8, with a byte that is no UTF-8 refused.
TEST_F(DocMSupportTest, DataThatBeginsWithItsRootElementIsReadAsUTF8)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    // C3 A9 is U+00E9 and E2 82 AC is U+20AC in UTF-8; read as a single-byte encoding, the five
    // bytes would give five characters instead of two.
    ASSERT_TRUE(pSupport->ParseStream("<R>\xC3\xA9\xE2\x82\xAC</R>", record)) << pSupport->GetLastError();
    EXPECT_EQ(u"\u00E9\u20AC", Evaluate(*pSupport, record, u"/R"));
    // E9 opens a three-byte UTF-8 sequence, so the parser expects a continuation byte and meets
    // '<' as the second one. That is why the message names '<' and not E9.
    EXPECT_FALSE(pSupport->ParseStream("<R>\xE9</R>", record));
    // The text, line and column are those the header's parse gave.
    EXPECT_EQ("XML Rules Fatal Error: Document - <R>\xE9</R> -- XML_DATA(line 1:1): invalid byte '<' at position 2 "
              "of a 3-byte sequence",
              std::string(pSupport->GetLastError().c_str()));
    pSupport->ClearDOMDocument(record);
}

TEST_F(DocMSupportTest, DataThatNamesItsEncodingIsParsedInThatEncoding)
{
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    // 0xE9 is e-acute in Latin-1 and no valid UTF-8: the declaration must stay.
    std::string strData = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Name>Ren\xE9</Name>";
    ASSERT_TRUE(pSupport->ParseStream(Bytes(strData), record, static_cast<int>(strData.size())))
        << pSupport->GetLastError();
    // The e-acute arrives as one character, which shows that the byte was decoded by the declared
    // encoding and the declaration was not exchanged for the standard one.
    EXPECT_EQ(u"Ren\u00E9", Evaluate(*pSupport, record, u"/Name"));
    pSupport->ClearDOMDocument(record);

    // The declaration has no closing "?>", so its end cannot be found and the text is refused with
    // the header's message, not with a parser's report.
    EXPECT_FALSE(pSupport->ParseStream("<?xml version=\"1.0\" <Root/>", record));
    EXPECT_EQ("XML String Contains Invalid header!!!!!", pSupport->GetLastError());
}

// ---- Read-only parsed support ----

TEST_F(DocMSupportTest, ReadOnlySupportParsesIntoASourceTree)
{
    SupportPtr<DocMParsedReadOnly> pSupport = MakeSupport<DocMParsedReadOnly>();
    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->ParseFile(DocMTestSupport::TestXMLFile("h1_order.xml").c_str(), record));
    // No DOM is made here, so code that changes nodes has nothing to work on; queries still run,
    // through the Xalan documents in the record.
    EXPECT_EQ(nullptr, record.pDOMDocument);
    EXPECT_EQ(nullptr, record.pDocumentWrapper);
    ASSERT_NE(nullptr, record.pXalanMainDoc);
    ASSERT_NE(nullptr, record.pXalanDocument);
    EXPECT_EQ(u"Pear", Evaluate(*pSupport, record, u"//Item[@type='card']"));

    ASSERT_TRUE(pSupport->ParseStream("<Root><A>read only</A></Root>", record));
    EXPECT_EQ(u"read only", Evaluate(*pSupport, record, u"/Root/A"));

    // An empty string still has a terminating character to point at, so the pointer is not null
    // and it is the zero length that is refused.
    std::string strEmpty;
    EXPECT_FALSE(pSupport->ParseStream(reinterpret_cast<LPBYTE>(&strEmpty[0]), record, 0));
    EXPECT_EQ("Invalid Data Length for Byte Stream Parse", pSupport->GetLastError());
    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
}

// ---- Data from outside never opens files ----

class ExternalEntityTest : public DocMSupportTest
{
protected:
    // A document whose external entity points at a file holding a secret. (No external DTD
    // subset: Xerces 3.2 leaks a few bytes whenever it reads one, which the leak checker
    // would report; the resolver answers DTDs the same way as entities.)
    std::string HostileDocument()
    {
        // Write gives back the path of the file it made, which becomes the entity's address. The
        // file is written anew on each call, with the same content.
        const std::string strSecret = m_tree.Write("Capture/secret.txt", "SECRET-CONTENT");
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<!DOCTYPE Root [\n"
               "  <!ELEMENT Root (#PCDATA)>\n"
               "  <!ENTITY secret SYSTEM \"file://" + strSecret + "\">\n"
               "]>\n"
               "<Root>[&secret;]</Root>";
    }

    // A member, so that the files it holds stay in place for the whole test, whichever helper
    // wrote them.
    DocMTestSupport::ProgramTree m_tree;
};

// The control for the tests below: a plain parser does read the file into the text. Without this,
// a wrong path in the fixture would make the refusals look effective for the wrong reason.
TEST_F(ExternalEntityTest, TheFixtureWouldLeakThroughADefaultParser)
{
    const std::string strXML = HostileDocument();
    XercesDOMParser parser;
    // The last argument says that the source does not take over the buffer, so strXML has to live
    // until the parse is done.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "XML_DATA", false);
    parser.parse(source);
    ASSERT_NE(nullptr, parser.getDocument());
    EXPECT_EQ("[SECRET-CONTENT]", zelkString(parser.getDocument()->getDocumentElement()->getTextContent()));
}

TEST_F(ExternalEntityTest, ParsedSupportsRefuseTheDocumentBeforeReadingAnyEntity)
{
    const std::string strXML = HostileDocument();
    SupportPtr<DocMParsed> pParsed = MakeSupport<DocMParsed>();
    SupportPtr<DocMParsedReadOnly> pReadOnly = MakeSupport<DocMParsedReadOnly>();
    // Both kinds are driven through their common parser interface, so the expectations are the
    // same for each.
    DocMParserInterface* kSupports[] = {pParsed.get(), pReadOnly.get()};
    const std::string strFile = m_tree.Write("Config/hostile.xml", strXML);
    for (DocMParserInterface* pSupport : kSupports)
    {
        zelkDOMDocumentType record;
        EXPECT_FALSE(pSupport->ParseStream(strXML.c_str(), record));
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("XML_DATA(line 2:")) << pSupport->GetLastError();
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("Document type declarations are not allowed"));
        ExpectEmpty(record);

        EXPECT_FALSE(pSupport->ParseFile(strFile.c_str(), record));
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("hostile.xml(line 2:")) << pSupport->GetLastError();
        ExpectEmpty(record);

        // The support serves the next document as usual.
        ASSERT_TRUE(pSupport->ParseStream("<Root>fine</Root>", record)) << pSupport->GetLastError();
        EXPECT_EQ(u"fine", Evaluate(*pSupport, record, u"/Root"));
        pSupport->ClearDOMDocument(record);
    }
}

TEST_F(ExternalEntityTest, ParsedSupportDoesNotFetchTheSchemaADocumentNames)
{
    // Were the schema read, "abc" would fail its integer type.
    const std::string strSchema = m_tree.Write(
        "Capture/int.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t'>"
                           "<xs:element name='R' type='xs:int'/></xs:schema>");
    const std::string strXML = "<q:R xmlns:q='urn:t' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                               "xsi:schemaLocation='urn:t file://" + strSchema + "'>abc</q:R>";
    SupportPtr<DocMParsed> pSupport = MakeSupport<DocMParsed>();
    zelkDOMDocumentType record;
    // The parse has to succeed: the schema's address is ignored, not treated as an error. The
    // document is then an ordinary one, whose root the next line reads without needing a prefix.
    ASSERT_TRUE(pSupport->ParseStream(strXML.c_str(), record)) << pSupport->GetLastError();
    EXPECT_EQ(u"abc", Evaluate(*pSupport, record, u"/*"));
    pSupport->ClearDOMDocument(record);
}

namespace
{

const char kXslOpen[] = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>";
const char kXslClose[] = "</xsl:stylesheet>";

// An internal entity that expands ten-thousand-fold: "30000" characters once read.
std::string EntityBomb()
{
    // Each level repeats the one before it ten times: a has 3 characters, b 30, c 300, d 3000 and
    // e 30000, all from a few hundred bytes of text.
    return "<!DOCTYPE r [<!ENTITY a 'xxx'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
           "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
           "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>]><r>&e;</r>";
}

// Writes start tags only. A caller that wants a well-formed document appends as many end tags; for
// the depth refusal they are not needed, since the bound is reached long before the text ends.
std::string Nested(int nDepth)
{
    std::string strXML;
    for (int i = 0; i < nDepth; ++i)
        strXML += "<a>";
    return strXML;
}

} // namespace

// Every way a document reaches the transform engine: the stylesheet (text, file), its
// includes and imports, document() targets, and the input (text, path, URL). Each is read
// once and checked whole, and a refusal says why.
TEST_F(ExternalEntityTest, EveryDocumentTheTransformEngineOpensIsGuarded)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 1);
    SupportPtr<DocMTransformInterface> pSupport = MakeSupport<DocMTransformInterface>(&worker);
    const std::string strCopy =
        std::string(kXslOpen) + "<xsl:template match='/'><Out><xsl:value-of select='/Root'/></Out></xsl:template>" +
        kXslClose;
    const std::string strBomb = m_tree.Write("Config/ent.xml", EntityBomb());
    const std::string strHostileInput = m_tree.Write("Config/hostile.xml", HostileDocument());
    const std::string strHostileXsl = m_tree.Write("Config/hostile.xsl", "<!DOCTYPE x [<!ENTITY e 'x'>]>" + strCopy);
    zelkDOMDocumentType record;

    // document(): the entity is never expanded; the engine reads nothing of the file.
    pSupport->SetStyleSheet((std::string(kXslOpen) +
                             "<xsl:template match='/'><Out><xsl:value-of select=\"string-length(document('file://" +
                             strBomb + "')/r)\"/></Out></xsl:template>" + kXslClose)
                                .c_str());
    pSupport->SetInputSource("<Root/>");
    // Unlike a refused include or input, a refused document() target does not fail the transform:
    // it gives an empty node set. Its string length is 0, where an expansion would have given
    // 30000.
    ASSERT_TRUE(pSupport->TransforDOM(record)) << pSupport->GetLastError();
    EXPECT_EQ(u"0", Evaluate(*pSupport, record, u"/Out"));
    pSupport->ClearDOMDocument(record);

    struct StyleCase
    {
        const char* szName;
        std::string strStyleSheet;
    };
    // The relative addresses are resolved against the including stylesheet, so these sheets are
    // written into Config, beside hostile.xsl.
    const std::vector<StyleCase> vIncluded = {
        {"include", std::string(kXslOpen) + "<xsl:include href='hostile.xsl'/>" + kXslClose},
        {"import", std::string(kXslOpen) + "<xsl:import href='hostile.xsl'/>" + kXslClose},
    };
    for (const StyleCase& c : vIncluded)
    {
        SCOPED_TRACE(c.szName);
        // The outcome of loading is read from the last error alone. The message must name
        // hostile.xsl, the file at fault, and not just the sheet that includes it.
        pSupport->LoadStyleSheet(m_tree.Write(std::string("Config/") + c.szName + ".xsl", c.strStyleSheet).c_str());
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("Document type declarations are not allowed"))
            << pSupport->GetLastError();
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("hostile.xsl")) << pSupport->GetLastError();
        // The input set earlier is still there, so this failure comes from the stylesheet. It also
        // shows that a refused sheet does not leave the one before it in use.
        EXPECT_FALSE(pSupport->TransforDOM(record));
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("Document type declarations are not allowed"))
            << pSupport->GetLastError();
        pSupport->ClearDOMDocument(record);
    }

    pSupport->SetStyleSheet(("<!DOCTYPE xsl:stylesheet [<!ENTITY e 'x'>]>" + strCopy).c_str());
    EXPECT_EQ(0u, pSupport->GetLastError().find("Cannot load StyleSheet: Document type declarations are not allowed"))
        << pSupport->GetLastError();
    pSupport->LoadStyleSheet(strHostileXsl.c_str());
    EXPECT_NE(std::string::npos, pSupport->GetLastError().find("Document type declarations are not allowed (line 1:"))
        << pSupport->GetLastError();

    // The input, by text, by path and by URL: the transform names the refusal.
    pSupport->SetStyleSheet(strCopy.c_str());
    // Each entry is a call to be run in the loop. In the text case the string is a temporary that
    // dies with the statement, so the support must be done with the pointer when SetInputSource
    // returns.
    const std::vector<std::pair<const char*, std::function<void()>>> vInputs = {
        {"text", [&] { pSupport->SetInputSource(HostileDocument().c_str()); }},
        {"path", [&] { pSupport->LoadInputSource(strHostileInput.c_str()); }},
        {"URL", [&] { pSupport->LoadInputSource(("file://" + strHostileInput).c_str()); }},
    };
    for (const auto& input : vInputs)
    {
        SCOPED_TRACE(input.first);
        input.second();
        // The stylesheet is a good one, so only the input can fail the transform. Each round
        // replaces the input of the round before.
        EXPECT_FALSE(pSupport->TransforDOM(record));
        EXPECT_EQ(0u, pSupport->GetLastError().find("Cannot Transform Document: ")) << pSupport->GetLastError();
        EXPECT_NE(std::string::npos, pSupport->GetLastError().find("Document type declarations are not allowed (line 2:"))
            << pSupport->GetLastError();
        pSupport->ClearDOMDocument(record);
    }

    // Ordinary includes and documents still serve.
    m_tree.Write("Config/part.xsl", std::string(kXslOpen) +
                                        "<xsl:template name='part'><Part><xsl:value-of select=\"document('data.xml')/d\"/>"
                                        "</Part></xsl:template>" + kXslClose);
    // The data file lies beside part.xsl, because the relative address in document() is resolved
    // against the stylesheet that contains the call.
    m_tree.Write("Config/data.xml", "<d>from data</d>");
    pSupport->LoadStyleSheet(
        m_tree.Write("Config/main.xsl", std::string(kXslOpen) + "<xsl:include href='part.xsl'/>"
                                            "<xsl:template match='/'><xsl:call-template name='part'/></xsl:template>" +
                                            kXslClose)
            .c_str());
    pSupport->SetInputSource("<Root/>");
    ASSERT_TRUE(pSupport->TransforDOM(record)) << pSupport->GetLastError();
    // Passing needs both steps: the template comes from the included sheet and its text from the
    // document that template opens.
    EXPECT_EQ(u"from data", Evaluate(*pSupport, record, u"/Part"));
    pSupport->ClearDOMDocument(record);
}

// Absurd nesting is refused at once, by text and by file, as every other parser refuses it;
// ordinary depth transforms.
TEST_F(ExternalEntityTest, TransformInputsHaveTheSameDepthBound)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 1);
    SupportPtr<DocMTransformInterface> pSupport = MakeSupport<DocMTransformInterface>(&worker);
    pSupport->SetStyleSheet((std::string(kXslOpen) + "<xsl:template match='/'><Out><xsl:value-of "
                                                     "select='count(//a)'/></Out></xsl:template>" + kXslClose)
                                .c_str());
    // A hundred thousand open elements, one hundred times the bound, so a parser that descended
    // the whole way before checking would show in the time measured below.
    const std::string strDeep = Nested(100000);
    const std::string strDeepFile = m_tree.Write("Config/deep.xml", strDeep);
    zelkDOMDocumentType record;
    // A steady clock, so a change of the system time cannot upset the difference. The limit of two
    // seconds covers the refusals by text and by file together.
    const auto start = std::chrono::steady_clock::now();
    pSupport->SetInputSource(strDeep.c_str());
    EXPECT_FALSE(pSupport->TransforDOM(record));
    EXPECT_NE(std::string::npos, pSupport->GetLastError().find("nested deeper than 1000")) << pSupport->GetLastError();
    pSupport->LoadInputSource(strDeepFile.c_str());
    EXPECT_FALSE(pSupport->TransforDOM(record));
    EXPECT_NE(std::string::npos, pSupport->GetLastError().find("nested deeper than 1000")) << pSupport->GetLastError();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    pSupport->ClearDOMDocument(record);

    // 200 levels are well under the bound of 1000, and with their end tags they are well formed;
    // the stylesheet counts the elements, so the result is 200. The same support is used, so a
    // refusal does not stay with it.
    std::string strFine = Nested(200);
    for (int i = 0; i < 200; ++i)
        strFine += "</a>";
    pSupport->SetInputSource(strFine.c_str());
    ASSERT_TRUE(pSupport->TransforDOM(record)) << pSupport->GetLastError();
    EXPECT_EQ(u"200", Evaluate(*pSupport, record, u"/Out"));
    pSupport->ClearDOMDocument(record);
}

// ---- Parser-free support ----

TEST_F(DocMSupportTest, ParserFreeDocumentIsBuiltInMemoryAndWrapped)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 4);
    SupportPtr<ParserFreeDocumentInterface> pSupport = MakeSupport<ParserFreeDocumentInterface>(&worker);
    pSupport->FreeClient(); // no parent: the clear asks no wrapper for its name

    zelkDOMDocumentType record;
    DOMDocument* pDocument = pSupport->GetDocument();
    ASSERT_NE(nullptr, pDocument);
    EXPECT_EQ(nullptr, pDocument->getFirstChild());
    // The record only refers to the support's own document; there is no root element yet, so the
    // request for a view below is refused.
    record.pDOMDocument = pDocument;
    EXPECT_FALSE(pSupport->GetDocumentWrapper(record));
    EXPECT_EQ("Invalid Document", pSupport->GetLastError());

    DOMElement* pRoot = pDocument->createElement(u"Root");
    pDocument->appendChild(pRoot);
    DOMElement* pItem = pDocument->createElement(u"Item");
    pItem->appendChild(pDocument->createTextNode(u"built"));
    pRoot->appendChild(pItem);
    // Rebuild the view as the wrapper does after a change.
    delete record.pDocumentWrapper;
    record.pDocumentWrapper = nullptr;
    ASSERT_TRUE(pSupport->GetDocumentWrapper(record));
    EXPECT_EQ(u"built", Evaluate(*pSupport, record, u"/Root/Item"));
    // The document's nodes are allocated on the support's worker, number 4, so the count shows
    // that it holds memory now and reaches zero after the clear.
    EXPECT_GT(manager.GetAllocationCount(4), 0);

    // Clearing releases the support's own document whole, and its memory with it.
    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
    EXPECT_EQ(0, manager.GetAllocationCount(4));

    // The next one is a new empty document on the same worker; asking again while it is
    // held gives it back, emptied.
    DOMDocument* pNext = pSupport->GetDocument();
    ASSERT_NE(nullptr, pNext);
    EXPECT_EQ(nullptr, pNext->getFirstChild());
    pNext->appendChild(pNext->createElement(u"Again"));
    EXPECT_GT(manager.GetAllocationCount(4), 0);
    // Asking again gives the same pointer but throws the content away, here the Again element.
    // GetDocument is therefore no way to look at a document under construction: keep the first
    // pointer.
    EXPECT_EQ(pNext, pSupport->GetDocument());
    EXPECT_EQ(nullptr, pNext->getFirstChild());
}

TEST_F(DocMSupportTest, ParserFreeClearReleasesAForeignDocument)
{
    zelkMemoryManager manager;
    zelkMemoryWorker own(&manager, 1);
    zelkMemoryWorker foreign(&manager, 2);
    SupportPtr<ParserFreeDocumentInterface> pSupport = MakeSupport<ParserFreeDocumentInterface>(&own);
    pSupport->FreeClient(); // no parent: the clear asks no wrapper for its name

    zelkDOMDocumentType record;
    // The document is created on the second worker, so its memory is counted under number 2, apart
    // from whatever the support allocates on its own worker.
    record.pDOMDocument = DOMImplementation::getImplementation()->createDocument(&foreign);
    record.pDOMDocument->appendChild(record.pDOMDocument->createElement(u"Foreign"));
    EXPECT_GT(manager.GetAllocationCount(2), 0);
    // This support releases the record's document even though it did not make it, so a caller must
    // not release it again. The count of the foreign worker going to zero proves that the whole
    // document went.
    pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
    EXPECT_EQ(0, manager.GetAllocationCount(2));
}

TEST_F(DocMSupportTest, ParserFreeFreeClientGivesAFreshEmptyDocument)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 1);
    SupportPtr<ParserFreeDocumentInterface> pSupport = MakeSupport<ParserFreeDocumentInterface>(&worker);
    pSupport->AttachClient(StandInParent(3));
    DOMDocument* pDocument = pSupport->GetDocument();
    pDocument->appendChild(pDocument->createElement(u"Root"));

    // The document is given up with the client, so pDocument is not used beyond this point; the
    // checks below ask for the current one instead.
    pSupport->FreeClient();
    EXPECT_FALSE(pSupport->InUse());
    EXPECT_EQ(nullptr, pSupport->GetParent());
    EXPECT_TRUE(pSupport->CanDelete());
    ASSERT_NE(nullptr, pSupport->GetDocument());
    EXPECT_EQ(nullptr, pSupport->GetDocument()->getFirstChild());
}

TEST_F(DocMSupportTest, ParserFreeTrackerDataDescribesTheWorkerAndTheTrackedObject)
{
    // Switched on before the manager, the worker and the support are made, so that all of them are
    // created with tracking enabled. TearDown resets the tracker.
    MemoryTracker::SetEnableMemoryTracker(true);
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 1);
    SupportPtr<ParserFreeDocumentInterface> pSupport = MakeSupport<ParserFreeDocumentInterface>(&worker);
    pSupport->UpdateTrackerData("Basket");
    EXPECT_EQ("Basket", worker.GetDesc());

    // The parsed kinds take no description.
    SupportPtr<DocMParsed> pParsed = MakeSupport<DocMParsed>();
    // There is nothing to compare here: the call only has to be accepted without effect on a
    // support that was made without a worker.
    pParsed->UpdateTrackerData("ignored");
}

// ---- XSLT transform support ----

const char kStyleSheet[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:param name='Greeting'/><xsl:param name='Lane'/>"
    "<xsl:template match='/'>"
    "<Result greeting='{$Greeting}' lane='{$Lane}'><Count><xsl:value-of select='count(//Item)'/></Count></Result>"
    "</xsl:template></xsl:stylesheet>";
// The three Item elements are what the stylesheet counts, hence the 3 expected in /Result/Count.
const char kInput[] = "<Order><Item/><Item/><Item/></Order>";

// Holds the support as a member instead of a local. Members outlive the test body and TearDown, so
// the support has to be let go by hand at the right moment.
class TransformSupportTest : public DocMSupportTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first, so the XML engine is running when the support is
        // constructed.
        DocMSupportTest::SetUp();
        m_pSupport = MakeSupport<DocMTransformInterface>(&m_worker);
    }
    void TearDown() override
    {
        // Resets the support before the base TearDown stops the engine; left to the destructor, it
        // would go only after the engine had been shut down.
        m_pSupport.reset();
        DocMSupportTest::TearDown();
    }

    // The order of the members is the order of construction: the worker needs the manager and the
    // support needs the worker. Destruction runs the other way round.
    zelkMemoryManager m_manager;
    zelkMemoryWorker m_worker{&m_manager, 9};
    SupportPtr<DocMTransformInterface> m_pSupport;
};

TEST_F(TransformSupportTest, TransformsWithParametersIntoADocumentOnTheWorker)
{
    // A support made with just a worker belongs to its user and goes when released; one made as a
    // named template reports false, as the template test checks.
    EXPECT_TRUE(m_pSupport->DeleteWhenReleased());
    EXPECT_TRUE(m_pSupport->GetTemplateName().empty());
    EXPECT_TRUE(m_pSupport->TransformerName().empty());

    m_pSupport->SetStyleSheet(kStyleSheet);
    m_pSupport->SetInputSource(kInput);
    // The list fixes names and positions: Greeting is 0 and Lane is 1. Values are then set by
    // position, not by name.
    m_pSupport->SetParamList({"Greeting", "Lane"});
    m_pSupport->SetParameter(0, "abc");
    m_pSupport->SetParameter(1, "7");

    zelkDOMDocumentType record;
    ASSERT_TRUE(m_pSupport->TransforDOM(record)) << m_pSupport->GetLastError();
    EXPECT_NE(nullptr, record.pXMLFormatter);
    EXPECT_EQ(u"abc", Evaluate(*m_pSupport, record, u"/Result/@greeting"));
    EXPECT_EQ(u"7", Evaluate(*m_pSupport, record, u"/Result/@lane"));
    EXPECT_EQ(u"3", Evaluate(*m_pSupport, record, u"/Result/Count"));
    EXPECT_GT(m_manager.GetAllocationCount(9), 0);

    // A second transform: the first parameter changes, the second keeps its value.
    m_pSupport->SetParameter(0, "it's \"quoted\"");
    // With two names the valid positions are 0 and 1. Both -1 and 2 are outside, and such calls
    // are ignored without failing the next transform.
    m_pSupport->SetParameter(-1, "ignored");
    m_pSupport->SetParameter(2, "ignored");
    ASSERT_TRUE(m_pSupport->TransforDOM(record)) << m_pSupport->GetLastError();
    // The value holds both kinds of quote, which no XPath 1.0 string literal can express. It comes
    // through unchanged, so values are passed as plain text and callers need not quote or escape
    // them.
    EXPECT_EQ(u"it's \"quoted\"", Evaluate(*m_pSupport, record, u"/Result/@greeting"));
    EXPECT_EQ(u"7", Evaluate(*m_pSupport, record, u"/Result/@lane"));

    m_pSupport->ClearDOMDocument(record);
    ExpectEmpty(record);
    // Two transforms ran into the same record without a clear between them; a zero count shows
    // that the first result was released as well as the second.
    EXPECT_EQ(0, m_manager.GetAllocationCount(9));
}

TEST_F(TransformSupportTest, MissingPartsAndBadInputs)
{
    zelkDOMDocumentType record;
    // Both parts are absent here and the message names the source, so the source is checked before
    // the stylesheet.
    EXPECT_FALSE(m_pSupport->TransforDOM(record));
    EXPECT_EQ("Cannot Transform Document: Source not provided!", m_pSupport->GetLastError());

    m_pSupport->SetInputSource(kInput);
    EXPECT_FALSE(m_pSupport->TransforDOM(record));
    EXPECT_EQ("Cannot Transform Document: Stylesheet not provided!", m_pSupport->GetLastError());

    // A valid stylesheet whose output is only a comment. The result has no root element, so it is
    // refused with the same message as an empty DOM document.
    m_pSupport->SetStyleSheet("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              "<xsl:template match='/'><xsl:comment>no element</xsl:comment></xsl:template>"
                              "</xsl:stylesheet>");
    EXPECT_FALSE(m_pSupport->TransforDOM(record));
    EXPECT_EQ("Invalid Document", m_pSupport->GetLastError());
    m_pSupport->ClearDOMDocument(record);

    // The failure is noted when the sheet is set and kept: the transform below fails with that
    // same message behind its own prefix, so a caller that checks only the transform still learns
    // the cause.
    m_pSupport->SetStyleSheet("<not a stylesheet");
    EXPECT_EQ(0u, m_pSupport->GetLastError().find("Cannot load StyleSheet: ")) << m_pSupport->GetLastError();
    EXPECT_FALSE(m_pSupport->TransforDOM(record));
    EXPECT_EQ(0u, m_pSupport->GetLastError().find("Cannot Transform Document: Cannot load StyleSheet: "))
        << m_pSupport->GetLastError();

    // An empty file name keeps the input; an empty text leaves none.
    m_pSupport->SetStyleSheet(kStyleSheet);
    // The input given near the start of the test is still in place after this call, which is why
    // the transform succeeds.
    m_pSupport->LoadInputSource("");
    ASSERT_TRUE(m_pSupport->TransforDOM(record)) << m_pSupport->GetLastError();
    // Unlike the empty file name, this replaces the input: the empty text cannot be parsed, the
    // error is noted at once, and the transform reports it again.
    m_pSupport->SetInputSource("");
    EXPECT_EQ(0u, m_pSupport->GetLastError().find("Cannot Preload Parsed Input Source: ")) << m_pSupport->GetLastError();
    EXPECT_FALSE(m_pSupport->TransforDOM(record));
    EXPECT_EQ(0u, m_pSupport->GetLastError().find("Cannot Transform Document: Cannot Preload Parsed Input Source: "))
        << m_pSupport->GetLastError();
    m_pSupport->ClearDOMDocument(record);
}

TEST_F(DocMSupportTest, TemplateSupportLoadsItsFilesAndKeepsItsName)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 2);
    const std::string strStyle = DocMTestSupport::TestXMLFile("h1_identity.xsl");
    const std::string strInput = DocMTestSupport::TestXMLFile("h1_order.xml");
    // The template form loads both files in its constructor, so a transform can follow with no
    // further calls.
    SupportPtr<DocMTransformInterface> pSupport =
        MakeSupport<DocMTransformInterface>("Summary", strStyle.c_str(), strInput.c_str(), &worker);
    // A template is meant to serve again under its name, so the wrapper that releases it must not
    // delete it.
    EXPECT_FALSE(pSupport->DeleteWhenReleased());
    EXPECT_EQ("Summary", pSupport->GetTemplateName());
    EXPECT_EQ("Summary", pSupport->TransformerName());
    // The worker is described by the stylesheet's path and not by the template's name.
    EXPECT_EQ(strStyle, worker.GetDesc());

    zelkDOMDocumentType record;
    ASSERT_TRUE(pSupport->TransforDOM(record)) << pSupport->GetLastError();
    EXPECT_EQ(u"2", Evaluate(*pSupport, record, u"/Result/Count"));
    pSupport->ClearDOMDocument(record);
}

TEST_F(DocMSupportTest, TemplateWithABadStylesheetFailsEveryTransform)
{
    const std::string strInput = DocMTestSupport::TestXMLFile("h1_order.xml");
    // A worker is optional: null is accepted here. The constructor has no result to return, so a
    // stylesheet that cannot be loaded shows only in the last error.
    SupportPtr<DocMTransformInterface> pSupport =
        MakeSupport<DocMTransformInterface>("Broken", "/no/such/style.xsl", strInput.c_str(), nullptr);
    const zelkString strError = pSupport->GetLastError();
    EXPECT_EQ(0u, strError.find("Cannot load StyleSheet: /no/such/style.xsl ")) << strError;

    zelkDOMDocumentType record;
    // The input file is good and the support exists, yet the transform fails with the error kept
    // from construction, so a broken template reports its own cause wherever it is used.
    EXPECT_FALSE(pSupport->TransforDOM(record));
    EXPECT_EQ(0u, pSupport->GetLastError().find("Cannot Transform Document: Cannot load StyleSheet: /no/such/style.xsl "))
        << pSupport->GetLastError();
    pSupport->ClearDOMDocument(record);
}

} // namespace

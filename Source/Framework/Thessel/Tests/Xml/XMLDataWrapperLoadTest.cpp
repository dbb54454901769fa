/*
 * Exercises how an XMLDataWrapper is built, loaded, reloaded and destroyed, and which document
 * support it holds at each stage. Wrappers are made by MakeWrapper as a ProbeWrapper, a subclass
 * that opens the protected supports to the checks, and tests compare those pointers and their
 * dynamic types. The supports come from a pool in the static DocumentManager, so a support
 * outlives its wrapper and can turn up again in the next one. The fixture starts the engine before
 * a test and unloads templates, manager and engine after it. Wrappers are locals of the test
 * bodies, so they are gone before that teardown begins. A derived fixture adds the memory tracker
 * and reads its report back as text.
 */
#include "XMLDataWrapper.h"

#include "DocMParsed.h"
#include "DocMParsedReadOnly.h"
#include "DocumentManager.h"
#include "MemoryTracker.h"
#include "ParserFreeDocumentInterface.h"
#include "ScratchFolder.h"
#include "ThesselFactory.h"
#include "XercesDocumentView.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace
{

// Ends in a slash, so a bare file name can be appended directly. Loads from a file report this
// full path as their source.
const std::string kDataDir = std::string(LANE_TEST_DATA_DIR) + "/xml/";

// Shows which supports a wrapper holds.
class ProbeWrapper : public XMLDataWrapper
{
public:
    using XMLDataWrapper::XMLDataWrapper;

    // Hands out the wrapper's own pointer without passing ownership. Tests keep it past the
    // wrapper's end to see whether the same support is handed out again.
    DocMInterface* DocumentSupport() { return m_DocumentSupport; }
    DocMParserInterface* ParserSupport() { return m_ParserSupport; }
    // Whether the writable document's Xalan view has been walked.
    bool ViewBuilt() const
    {
        // A wrapper may have no writable document view at all; that counts as not built rather
        // than being dereferenced.
        return m_ActiveDocument.pDocumentWrapper != nullptr && m_ActiveDocument.pDocumentWrapper->IsBuilt();
    }
};

// Resetting the pointer or leaving its scope ends the wrapper, and several tests time their checks
// around that moment: the live count, the pool and the tracker all react to it.
typedef std::unique_ptr<ProbeWrapper> WrapperPtr;

// Made as the factory makes wrappers: the class operator new reports the heap handle,
// which the constructor receives first.
template <class... Args>
WrapperPtr MakeWrapper(Args... args)
{
    // Allocation comes before the constructor arguments are evaluated (guaranteed since C++17), so
    // the constructor receives the handle that operator new stored here and not this nullptr.
    HANDLE hHeap = nullptr;
    // The arguments are taken by value, so a string literal arrives as const char* and a byte
    // array as unsigned char*. These decayed types select the constructor overload.
    ProbeWrapper* pWrapper = new (hHeap) ProbeWrapper(hHeap, args...);
    return WrapperPtr(pWrapper);
}

// The document element's name, or "<none>".
std::string RootName(XMLDataWrapper& wrapper)
{
    DOMDocument* pDocument = wrapper.GetContainedDocument();
    if (pDocument == nullptr || pDocument->getDocumentElement() == nullptr)
        return "<none>";
    return zelkString(pDocument->getDocumentElement()->getTagName());
}

class XMLDataWrapperLoadTest : public ::testing::Test
{
protected:
    void SetUp() override { XMLDataWrapper::InitializeXMLEngine(); }

    void TearDown() override
    {
        // Order matters: the templates and the manager hold objects that belong to the engine, so
        // they are released while it is still running, and the engine stops last.
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
    }
};

TEST_F(XMLDataWrapperLoadTest, EngineStartMakesTheManagerAndUnloadForgetsIt)
{
    ASSERT_TRUE(XMLDataWrapper::bInitialized);
    ASSERT_NE(nullptr, XMLDataWrapper::GetDocumentManager());
    EXPECT_NE(nullptr, XMLDataWrapper::m_pLoadedSchemaTemplates);

    XMLDataWrapper::UnloadSchemaTemplates();
    EXPECT_EQ(nullptr, XMLDataWrapper::m_pLoadedSchemaTemplates);
    XMLDataWrapper::UnloadDocumentManager();
    EXPECT_EQ(nullptr, XMLDataWrapper::GetDocumentManager());
    // From here on nothing is loaded any more. The second round shows that collecting and
    // unloading are harmless with no manager and no templates, which TearDown relies on when it
    // repeats the unloads after this test.
    XMLDataWrapper::ReleaseUnusedParsers(true);
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    EXPECT_EQ(nullptr, XMLDataWrapper::GetDocumentManager());
}

// One row of the constructor table: how to make the wrapper, then what it must report straight
// after construction, before any other call.
struct ConstructorCase
{
    const char* szName;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The node for
    // the "node" row is therefore passed in at call time; the other rows ignore it.
    WrapperPtr (*make)(DOMNode* pNode);
    bool bLoaded;
    // What GetSourceFile must return: "Inline" for text and bytes, "Clone" for a copied node,
    // empty while nothing is loaded.
    const char* szSource;
    bool bReadOnly;
    const char* szSupport; // "parsed", "read-only", "parser-free" or "none"
};

// Names the support by its dynamic type and also checks the parser pointer beside it. The two
// parsing kinds must be the parser support themselves, and the parser-free kind must leave it
// null. A mismatch gives a different string, such as "parsed, not as parser", so a single
// comparison in the caller catches both errors.
std::string SupportKind(ProbeWrapper& wrapper)
{
    DocMInterface* pSupport = wrapper.DocumentSupport();
    if (pSupport == nullptr)
        return "none";
    if (dynamic_cast<DocMParsedReadOnly*>(pSupport) != nullptr)
        return wrapper.ParserSupport() == pSupport ? "read-only" : "read-only, not as parser";
    if (dynamic_cast<DocMParsed*>(pSupport) != nullptr)
        return wrapper.ParserSupport() == pSupport ? "parsed" : "parsed, not as parser";
    if (dynamic_cast<ParserFreeDocumentInterface*>(pSupport) != nullptr)
        return wrapper.ParserSupport() == nullptr ? "parser-free" : "parser-free, as parser";
    return "other";
}

// Not const, because the byte constructor takes unsigned char*, and global, because the
// captureless lambdas below must reach it. The array has 30 elements, so sizeof minus 1 passes the
// 29 bytes of markup without the terminator.
unsigned char g_bytes[] = "<Bytes><Item>b</Item></Bytes>";

// Watch the argument order: (true, "") means read-only flag and template, while ("<Text/>", true)
// means text and read-only flag. The null row needs its cast, since a bare nullptr would be
// deduced as std::nullptr_t and no longer name the DOMNode* overload.
const ConstructorCase kConstructorCases[] = {
    {"heap only", [](DOMNode*) { return MakeWrapper(); }, false, "", false, "parsed"},
    {"read-only, no template", [](DOMNode*) { return MakeWrapper(true, ""); }, false, "", true, "read-only"},
    {"writable, empty template", [](DOMNode*) { return MakeWrapper(false, ""); }, false, "", false, "parsed"},
    {"bytes", [](DOMNode*) { return MakeWrapper(g_bytes, int(sizeof(g_bytes) - 1)); }, true, "Inline", false,
     "parsed"},
    {"text", [](DOMNode*) { return MakeWrapper("<Text/>", false); }, true, "Inline", false, "parsed"},
    {"read-only text", [](DOMNode*) { return MakeWrapper("<Text/>", true); }, true, "Inline", true, "read-only"},
    {"node", [](DOMNode* pNode) { return MakeWrapper(pNode); }, true, "Clone", false, "parser-free"},
    {"null node", [](DOMNode*) { return MakeWrapper(static_cast<DOMNode*>(nullptr)); }, false, "", false, "none"},
};

TEST_F(XMLDataWrapperLoadTest, EachConstructorChoosesItsSupportAndLoads)
{
    // Must outlive the loop, because pNode points into this wrapper's document.
    WrapperPtr source = MakeWrapper("<Node><Item>n</Item></Node>", false);
    ASSERT_TRUE(source->Loaded());
    DOMNode* pNode = source->GetContainedDocument()->getDocumentElement();
    // Counted after the source wrapper exists. One wrapper lives per pass and dies at the end of
    // it, so the count is this value plus one inside the loop and this value again after it.
    const LONG nLiveBefore = XMLDataWrapper::s_nXMLDataWrapperCnt;

    for (const ConstructorCase& c : kConstructorCases)
    {
        SCOPED_TRACE(c.szName);
        WrapperPtr wrapper = c.make(pNode);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_NE(nullptr, wrapper->GetHeap());
        EXPECT_EQ(nLiveBefore + 1, XMLDataWrapper::s_nXMLDataWrapperCnt);
        EXPECT_EQ(c.bLoaded ? TRUE : FALSE, wrapper->Loaded()) << wrapper->GetLastError();
        EXPECT_EQ(c.szSource, wrapper->GetSourceFile());
        EXPECT_EQ(c.bReadOnly, wrapper->GetReadOnly());
        EXPECT_EQ(c.szSupport, SupportKind(*wrapper));
        EXPECT_EQ("", wrapper->GetLastError());
        // A read-only document exists only as a Xalan source tree.
        if (c.bLoaded)
        {
            // Compares two conditions: a read-only wrapper must have no DOM document, and a
            // writable one must have one.
            EXPECT_EQ(c.bReadOnly, wrapper->GetContainedDocument() == nullptr);
        }
        // The defaults must be the same whichever constructor ran: trimming on, the no-create
        // option off, no active list and no active node.
        EXPECT_TRUE(wrapper->GetTrimWhiteSpace());
        EXPECT_FALSE(wrapper->GetNoCreateUnchangedNodes());
        EXPECT_FALSE(wrapper->NodeListActive());
        EXPECT_FALSE(wrapper->SingleNodeActive());
    }
    EXPECT_EQ(nLiveBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
}

TEST_F(XMLDataWrapperLoadTest, EachLoadReplacesTheDocumentBefore)
{
    // Supplies the node for the copy further down. One wrapper then goes through file, file, text,
    // bytes and node in turn, so each load starts with the previous document still in place.
    WrapperPtr other = MakeWrapper("<Copied><Item>c</Item></Copied>", false);
    WrapperPtr wrapper = MakeWrapper();

    ASSERT_TRUE(wrapper->Load((kDataDir + "h2_first.xml").c_str())) << wrapper->GetLastError();
    EXPECT_EQ(kDataDir + "h2_first.xml", wrapper->GetSourceFile());
    EXPECT_EQ("First", RootName(*wrapper));

    ASSERT_TRUE(wrapper->Load((kDataDir + "h2_second.xml").c_str())) << wrapper->GetLastError();
    EXPECT_EQ(kDataDir + "h2_second.xml", wrapper->GetSourceFile());
    EXPECT_EQ("Second", RootName(*wrapper));

    ASSERT_TRUE(wrapper->LoadFromXML("<Text><Item>t</Item></Text>")) << wrapper->GetLastError();
    EXPECT_EQ("Inline", wrapper->GetSourceFile());
    EXPECT_EQ("Text", RootName(*wrapper));

    unsigned char bytes[] = "<Bytes/>";
    // The length is given without the terminator: "<Bytes/>" is 8 characters.
    ASSERT_TRUE(wrapper->LoadFromXML(bytes, 8)) << wrapper->GetLastError();
    EXPECT_EQ("Inline", wrapper->GetSourceFile());
    EXPECT_EQ("Bytes", RootName(*wrapper));

    // From a node the wrapper moves to a parser-free support of its own.
    ASSERT_TRUE(wrapper->LoadFromDOM(other->GetContainedDocument()->getDocumentElement()));
    EXPECT_TRUE(wrapper->Loaded()) << wrapper->GetLastError();
    EXPECT_EQ("Clone", wrapper->GetSourceFile());
    EXPECT_EQ("Copied", RootName(*wrapper));
    EXPECT_EQ("parser-free", SupportKind(*wrapper));

    // A second copy replaces the first in the same support.
    WrapperPtr third = MakeWrapper("<Third/>", false);
    ASSERT_TRUE(wrapper->LoadFromDOM(third->GetContainedDocument()->getDocumentElement()));
    EXPECT_TRUE(wrapper->Loaded()) << wrapper->GetLastError();
    EXPECT_EQ("Third", RootName(*wrapper));
    // Exactly one child shows that the first copy's root was taken out of the document and not
    // left beside the new one.
    EXPECT_EQ(1u, wrapper->GetContainedDocument()->getChildNodes()->getLength());
}

TEST_F(XMLDataWrapperLoadTest, LoadFromDOMCopiesTheNodeDeeply)
{
    WrapperPtr source = MakeWrapper("<Root><Item>x</Item></Root>", false);
    // The source is changed through its own document later, while pCopyRoot is fetched once and
    // read before and after. The copy must keep "x" although the source then says "changed".
    DOMElement* pSourceRoot = source->GetContainedDocument()->getDocumentElement();
    WrapperPtr copy = MakeWrapper(static_cast<DOMNode*>(pSourceRoot));
    ASSERT_TRUE(copy->Loaded()) << copy->GetLastError();

    DOMElement* pCopyRoot = copy->GetContainedDocument()->getDocumentElement();
    EXPECT_NE(source->GetContainedDocument(), copy->GetContainedDocument());
    EXPECT_EQ("x", zelkString(pCopyRoot->getFirstChild()->getTextContent()));

    // Later changes on the source never reach the copy.
    source->GetContainedDocument()->getDocumentElement()->getFirstChild()->setTextContent(u"changed");
    EXPECT_EQ("x", zelkString(pCopyRoot->getFirstChild()->getTextContent()));
}

TEST_F(XMLDataWrapperLoadTest, NullNodeWrapperGetsItsSupportFromLoadFromDOM)
{
    WrapperPtr source = MakeWrapper("<Root><Item>x</Item></Root>", false);
    WrapperPtr wrapper = MakeWrapper(static_cast<DOMNode*>(nullptr));
    // Precondition for the rest: a null node gives a wrapper with no support at all, so whatever
    // support appears later was made by LoadFromDOM.
    ASSERT_EQ("none", SupportKind(*wrapper));

    // Loads that need a parser fail without one.
    EXPECT_FALSE(wrapper->Load((kDataDir + "h2_first.xml").c_str()));
    EXPECT_EQ("Document Support not loaded.", wrapper->GetLastError());
    EXPECT_FALSE(wrapper->LoadFromXML("<Root/>"));
    EXPECT_EQ("Document Support not loaded.", wrapper->GetLastError());

    // A marker text. Finding it again after the null node shows that the refusal neither set a
    // message nor cleared the old one, so a caller learns of it from the return value alone.
    wrapper->SetLastError("before");
    EXPECT_FALSE(wrapper->LoadFromDOM(nullptr));
    EXPECT_EQ("none", SupportKind(*wrapper));
    EXPECT_EQ("before", wrapper->GetLastError());

    EXPECT_TRUE(wrapper->LoadFromDOM(source->GetContainedDocument()->getDocumentElement()));
    EXPECT_TRUE(wrapper->Loaded()) << wrapper->GetLastError();
    EXPECT_EQ("Clone", wrapper->GetSourceFile());
    EXPECT_EQ("Root", RootName(*wrapper));
    EXPECT_EQ("parser-free", SupportKind(*wrapper));
}

TEST_F(XMLDataWrapperLoadTest, LoadFromDOMOfANullNodeLeavesTheWrapperAsItWas)
{
    WrapperPtr wrapper = MakeWrapper("<Root/>", false);
    // Kept to compare identity at the end: a null node must be turned away before the wrapper
    // gives up its current support or document.
    DocMInterface* pSupport = wrapper->DocumentSupport();
    wrapper->SetLastError("before");

    EXPECT_FALSE(wrapper->LoadFromDOM(nullptr));
    EXPECT_TRUE(wrapper->Loaded());
    EXPECT_EQ("Inline", wrapper->GetSourceFile());
    EXPECT_EQ("Root", RootName(*wrapper));
    EXPECT_EQ("before", wrapper->GetLastError());
    EXPECT_EQ(pSupport, wrapper->DocumentSupport());
}

TEST_F(XMLDataWrapperLoadTest, LoadFromDOMReportsSuccessEvenWhenTheCopyFails)
{
    // A text node cannot be a document's child: the DOM refuses it.
    WrapperPtr source = MakeWrapper("<Root>text</Root>", false);
    // The first child of Root is the text "text", a valid node to pass in, so the failure comes
    // from inserting it into the new document and not from a null check.
    DOMNode* pText = source->GetContainedDocument()->getDocumentElement()->getFirstChild();
    WrapperPtr wrapper = MakeWrapper(static_cast<DOMNode*>(nullptr));

    // The return value says that a node was given and a copy attempted, not that it worked.
    // Callers have to ask Loaded() and read the last error for the outcome.
    EXPECT_TRUE(wrapper->LoadFromDOM(pText));
    EXPECT_FALSE(wrapper->Loaded());
    EXPECT_EQ("Unhandled exception in LoadFromDOM!!!", wrapper->GetLastError());
    EXPECT_EQ("", wrapper->GetSourceFile());
}

TEST_F(XMLDataWrapperLoadTest, FailedLoadsLeaveTheWrapperEmpty)
{
    unsigned char bytes[] = "<Root/>";
    const std::string strMissing = kDataDir + "h2_missing.xml";
    // The loads are captureless lambdas stored as function pointers, so the byte buffer and the
    // path of the missing file are passed to each row.
    struct Case
    {
        const char* szName;
        BOOL (*load)(ProbeWrapper& wrapper, unsigned char* pBytes, const char* szMissing);
        const char* szError; // null: the parser support's own text, not empty
    };
    const Case cases[] = {
        {"bytes of length 0", [](ProbeWrapper& w, unsigned char* p, const char*) { return w.LoadFromXML(p, 0); },
         "Empty Byte stream supplied to Load From XML"},
        {"bytes of negative length",
         [](ProbeWrapper& w, unsigned char* p, const char*) { return w.LoadFromXML(p, -1); },
         "Empty Byte stream supplied to Load From XML"},
        {"missing file", [](ProbeWrapper& w, unsigned char*, const char* s) { return w.Load(s); }, nullptr},
        {"malformed text", [](ProbeWrapper& w, unsigned char*, const char*) { return w.LoadFromXML("<Root>"); },
         nullptr},
        {"malformed bytes",
         [](ProbeWrapper& w, unsigned char*, const char*) {
             // Item is never closed, which makes the text malformed. The length leaves out the
             // terminator, so the parser fails on the markup itself and not on a trailing zero
             // byte.
             unsigned char broken[] = "<Root><Item></Root>";
             return w.LoadFromXML(broken, int(sizeof(broken) - 1));
         },
         nullptr},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        WrapperPtr wrapper = MakeWrapper();
        // A good document goes in first. Without it the empty state checked below would also hold
        // for a wrapper that had never loaded anything, and the test would prove nothing about the
        // failed load.
        ASSERT_TRUE(wrapper->Load((kDataDir + "h2_first.xml").c_str())) << wrapper->GetLastError();

        EXPECT_FALSE(c.load(*wrapper, bytes, strMissing.c_str()));
        EXPECT_FALSE(wrapper->Loaded());
        EXPECT_EQ("", wrapper->GetSourceFile());
        EXPECT_EQ(nullptr, wrapper->GetContainedDocument());
        if (c.szError != nullptr)
        {
            EXPECT_EQ(c.szError, wrapper->GetLastError());
        }
        else
        {
            // The parser's wording is not fixed here. The message only has to be non-empty and
            // equal to what the parser support itself reports.
            EXPECT_NE("", wrapper->GetLastError());
            EXPECT_EQ(wrapper->ParserSupport()->GetLastError(), wrapper->GetLastError());
        }
    }
}

// An empty text is refused in one message whichever way it comes: as text, as bytes, kept
// by a wrapper, or read-only.
TEST_F(XMLDataWrapperLoadTest, AnEmptyTextIsRefusedInOneMessageFromTextAndBytes)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    // One byte, the terminator, so the pointer is valid and the length 0 passed with it is what
    // marks the text as empty.
    unsigned char bytes[] = "";
    std::unique_ptr<XMLDataWrapper> pLoaded(pFactory->GetNewXMLDataWrapper());
    pLoaded->LoadFromXML("");
    std::unique_ptr<XMLDataWrapper> pNull(pFactory->GetNewXMLDataWrapper());
    pNull->LoadFromXML(static_cast<const char*>(nullptr));
    // Five ways in: empty text and null text given to an existing wrapper, empty text to the
    // writable and the read-only constructor, and zero bytes to the byte constructor. All must end
    // with the same message.
    std::unique_ptr<XMLDataWrapper> wrappers[] = {
        std::move(pLoaded), std::move(pNull),
        std::unique_ptr<XMLDataWrapper>(pFactory->GetNewXMLDataWrapper("", false)),
        std::unique_ptr<XMLDataWrapper>(pFactory->GetNewXMLDataWrapper("", true)),
        std::unique_ptr<XMLDataWrapper>(pFactory->GetNewXMLDataWrapper(bytes, 0)),
    };
    for (std::unique_ptr<XMLDataWrapper>& pWrapper : wrappers)
    {
        // The distance from the array's start is the index, so a failure names which of the five
        // wrappers it came from.
        SCOPED_TRACE(&pWrapper - wrappers);
        ASSERT_NE(nullptr, pWrapper);
        EXPECT_FALSE(pWrapper->Loaded());
        EXPECT_EQ("Empty Byte stream supplied to Load From XML", std::string(pWrapper->GetLastError()));
    }
}

TEST_F(XMLDataWrapperLoadTest, AWrapperLoadsAgainAfterAFailedParse)
{
    WrapperPtr wrapper = MakeWrapper();
    // An unclosed root makes the parse fail. The same wrapper must then take both a text and a
    // file, so the failure may leave nothing behind that blocks either route.
    ASSERT_FALSE(wrapper->LoadFromXML("<Root>"));

    EXPECT_TRUE(wrapper->LoadFromXML("<Again/>")) << wrapper->GetLastError();
    EXPECT_EQ("Again", RootName(*wrapper));
    EXPECT_TRUE(wrapper->Load((kDataDir + "h2_first.xml").c_str())) << wrapper->GetLastError();
    EXPECT_EQ("First", RootName(*wrapper));
}

// A list of row documents held at once, as a query's rows are: each keeps its document and
// its support, not a parser, so a small one costs a few KiB (it cost about 50 KiB while each
// support kept a parser of its own, and its document's first heap block was 32 KiB). Each
// support is made for its row, as for a list longer than any before. The documents still
// read and change, each on its own.
TEST_F(XMLDataWrapperLoadTest, HeldSmallDocumentsCostAFewKilobytesEach)
{
    // Adds the bytes in use in the heap arenas and the bytes in directly mapped blocks. Large
    // allocations are served by mapping, so the first figure alone would miss them.
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // Has to come before the baseline. A pooled support reused by a row would already be counted
    // in nBefore and make that row look cheaper than it is.
    XMLDataWrapper::ReleaseUnusedParsers(false);
    const size_t nBefore = inUse();
    const int kRows = 500;
    std::vector<WrapperPtr> rows;
    for (int i = 0; i < kRows; ++i)
    {
        rows.push_back(MakeWrapper());
        // A modifiable string, because the byte load takes unsigned char*. Row 7 is
        // "<Item><Id>7</Id></Item>", 23 bytes. The buffer dies at the end of the pass, while the
        // document is still read after the loop.
        std::string strRow = "<Item><Id>" + std::to_string(i) + "</Id></Item>";
        ASSERT_TRUE(rows.back()->LoadFromXML(reinterpret_cast<unsigned char*>(&strRow[0]), static_cast<int>(strRow.size())))
            << rows.back()->GetLastError();
    }
    const size_t nHeld = inUse();
    if (nHeld <= nBefore)
        GTEST_SKIP() << "the allocator does not count its blocks (a sanitizer's)";
    // An average over 500 rows, so one-time costs are spread thin. The limit of 8 KiB a row allows
    // 4,096,000 bytes in all.
    const double fPerRow = static_cast<double>(nHeld - nBefore) / kRows;
    EXPECT_LT(fPerRow, 8.0 * 1024) << "bytes a held row";
    // Samples rows 0, 250 and 499: the first, the middle and the last.
    for (int i : {0, kRows / 2, kRows - 1})
    {
        EXPECT_EQ(std::to_string(i), std::string(rows[i]->GetDataStr("/Item/Id", TRUE).c_str()));
        rows[i]->SetDataStr("/Item/Id", "changed", TRUE);
        EXPECT_EQ("changed", std::string(rows[i]->GetDataStr("/Item/Id", TRUE).c_str()));
    }
    // Row 1 is not among the changed rows, so it must still hold its own number after the others
    // were written.
    EXPECT_EQ("1", std::string(rows[1]->GetDataStr("/Item/Id", TRUE).c_str()));
}

// A large packet's fields read by plain paths from its root (from anywhere, from the root
// and from the document element) are found in its DOM: no Xalan view is built, which cost
// about three quarters of what the DOM does (a 16 MB packet's first read peaked at 1.8 times
// a bare parse's memory). The first query that needs an evaluation builds the view then, and
// the held memory shows it.
TEST_F(XMLDataWrapperLoadTest, FieldsReadByPlainPathsFromTheRootBuildNoViewOfTheDocument)
{
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    std::string strXML = "<EventPacket><PacketID>ITEM_LIST</PacketID><SourceName>ItemThread</SourceName>"
                         "<ContainedData><Items>";
    for (int i = 0; i < 4000; ++i)
    {
        // Item 7 gets Id "7", Code "4007" and Description "Item number 7"; item 0 gets Code
        // "4000". The expected values below follow from this pattern.
        const std::string strId = std::to_string(i);
        strXML += "<Item Id=\"" + strId + "\"><Code>400" + strId + "</Code><Description>Item number " + strId +
                  "</Description><Price>1.99</Price></Item>";
    }
    strXML += "</Items></ContainedData></EventPacket>";

    WrapperPtr wrapper = MakeWrapper();
    // Taken after the wrapper is made, so the difference to nLoaded measures the load and not the
    // wrapper and its support.
    const size_t nBefore = inUse();
    ASSERT_TRUE(wrapper->LoadFromXML(strXML.c_str())) << wrapper->GetLastError();
    const size_t nLoaded = inUse();
    if (nLoaded <= nBefore)
        GTEST_SKIP() << "the allocator does not count its blocks (a sanitizer's)";
    // The size of the loaded document is the yardstick for both limits below, which keeps them
    // independent of the node sizes on a given platform.
    const size_t nDocument = nLoaded - nBefore;

    // Four plain forms: from anywhere, from the root, relative to the document element, and from
    // anywhere below it. With 4000 items matching, the value read is that of the first one in
    // document order.
    EXPECT_EQ("ITEM_LIST", std::string(wrapper->GetDataStr("//EventPacket/PacketID", TRUE).c_str()));
    EXPECT_EQ("ItemThread", std::string(wrapper->GetDataStr("/EventPacket/SourceName", TRUE).c_str()));
    EXPECT_EQ("4000", std::string(wrapper->GetDataStr("ContainedData/Items/Item/Code", TRUE).c_str()));
    EXPECT_EQ("Item number 0", std::string(wrapper->GetDataStr("//Items/Item/Description", TRUE).c_str()));
    EXPECT_FALSE(wrapper->ViewBuilt());
    const size_t nRead = inUse();
    // The reads may add at most a twentieth of the document's size. Written as a sum, because
    // nRead - nLoaded would wrap around if the reads left less memory in use than before.
    EXPECT_LT(nRead, nLoaded + nDocument / 20) << "bytes held by the reads, of a document of " << nDocument;

    // The predicate on Id cannot be answered by following element names alone, so this is the
    // query that forces the view to be built.
    EXPECT_EQ("4007", std::string(wrapper->GetDataStr("//Item[@Id='7']/Code", TRUE).c_str()));
    EXPECT_TRUE(wrapper->ViewBuilt());
    // The view must add more than a quarter of the document. For a document of 8 MB, the plain
    // reads must stay below 0.4 MB and the view must take more than 2 MB.
    EXPECT_GT(inUse(), nRead + nDocument / 4) << "the view of a document of " << nDocument;
}

// A text of one empty element is made without a parse: it must give what the parse gives.
// Each text is loaded as it is and behind a declaration (always parsed); the two documents
// read, change and write out the same, and a text that does not parse fails either way.
TEST_F(XMLDataWrapperLoadTest, AnEmptyElementLoadsAsItsParseWould)
{
    // A mix of well-formed elements, spaces in odd places, prefixes, unusual names, mismatched
    // tags and trailing text. No row states whether it should load: the parsed twin decides, so a
    // new text can be added without working out the answer.
    const char* const texts[] = {"<EventPacket></EventPacket>", "<A/>", "<a_1.b-c></a_1.b-c>", "<_/>",
                                 "<A></B>", "<A></A >", "<A ></A>", "<p:A/>", "<xmlA/>", "<A>", "<A></A>x",
                                 "<1A/>", "<A/ >", "<AB></A>"};
    for (const char* szText : texts)
    {
        SCOPED_TRACE(szText);
        WrapperPtr made = MakeWrapper(szText, false);
        // The temporary string lives until the end of the full statement, so the pointer from
        // c_str() stays valid while the wrapper is constructed.
        WrapperPtr parsed = MakeWrapper((std::string("<?xml version=\"1.0\"?>") + szText).c_str(), false);
        ASSERT_EQ(parsed->Loaded(), made->Loaded()) << parsed->GetLastError() << " / " << made->GetLastError();
        // Both sides have failed at this point, as the assertion above requires them to agree.
        // There is no document to compare, so a non-empty message is all that is left to check.
        if (!parsed->Loaded())
        {
            EXPECT_NE("", made->GetLastError());
            continue;
        }
        EXPECT_EQ("Inline", made->GetSourceFile());
        const DOMElement* pMade = made->GetContainedDocument()->getDocumentElement();
        const DOMElement* pParsed = parsed->GetContainedDocument()->getDocumentElement();
        EXPECT_TRUE(xercesc::XMLString::equals(pParsed->getTagName(), pMade->getTagName()));
        // In the DOM, an element created without namespace handling has a null local name even
        // when its tag name is right. Comparing local names therefore shows that the element was
        // created in the way the parser creates its own.
        EXPECT_TRUE(xercesc::XMLString::equals(pParsed->getLocalName(), pMade->getLocalName()));
        EXPECT_EQ(nullptr, pMade->getNamespaceURI());
        EXPECT_EQ(nullptr, pMade->getFirstChild());
        const std::string strRoot = "/" + RootName(*parsed);
        for (ProbeWrapper* pWrapper : {made.get(), parsed.get()})
        {
            EXPECT_TRUE(pWrapper->NodeExists(strRoot.c_str(), TRUE));
            pWrapper->SetDataAccessQuery(strRoot.c_str());
            // The child is added under the document element of both wrappers, so the element made
            // without a parse has to accept changes too. The "<" in the value has to be escaped
            // when the document is written out.
            EXPECT_TRUE(pWrapper->AppendDataToRawNode(pWrapper->GetRawDOM(TRUE, false), "Child", "1 < 2", true));
        }
        // Read relative to the data access query set above, so "Child" is looked up under the
        // root, and the value comes back unescaped.
        EXPECT_EQ("1 < 2", made->GetDataStr("Child", TRUE));
        // The parsed twin began with a declaration and the other did not, yet both must be written
        // out identically.
        EXPECT_EQ(std::string(parsed->GetContainedXML(TRUE, true)), std::string(made->GetContainedXML(TRUE, true)));
    }
}

TEST_F(XMLDataWrapperLoadTest, ALoadDropsTheNodesHeldFromTheOldDocument)
{
    const char* szDocument = "<Root><Item>a</Item><Item>b</Item></Root>";
    WrapperPtr source = MakeWrapper("<Other><Item>c</Item></Other>", false);
    DOMNode* pOther = source->GetContainedDocument()->getDocumentElement();
    WrapperPtr parsed = MakeWrapper(szDocument, false);
    // Points into the document of the wrapper "parsed", which must stay alive through the loop
    // because the last case copies from this node.
    DOMNode* pDocumentRoot = parsed->GetContainedDocument()->getDocumentElement();
    struct Case
    {
        const char* szName;
        bool bFromNode; // the wrapper holds a copy (parser-free support) rather than a parse
        BOOL (*load)(ProbeWrapper& wrapper, DOMNode* pOther);
    };
    const Case cases[] = {
        {"file", false, [](ProbeWrapper& w, DOMNode*) { return w.Load((kDataDir + "h2_second.xml").c_str()); }},
        {"text", false, [](ProbeWrapper& w, DOMNode*) { return w.LoadFromXML("<Other/>"); }},
        {"failed text", false, [](ProbeWrapper& w, DOMNode*) { return w.LoadFromXML("<Other>"); }},
        {"node into a parsed wrapper", false, [](ProbeWrapper& w, DOMNode* p) { return w.LoadFromDOM(p); }},
        {"node into a copy", true, [](ProbeWrapper& w, DOMNode* p) { return w.LoadFromDOM(p); }},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        WrapperPtr wrapper = c.bFromNode ? MakeWrapper(pDocumentRoot) : MakeWrapper(szDocument, false);
        ASSERT_TRUE(wrapper->Loaded());
        // Sets up three separate holders of nodes of the old document: the active list, a named
        // list and the active node. Each would be left dangling if a load replaced the document
        // without clearing it.
        ASSERT_TRUE(wrapper->LoadNodeList("//Item", TRUE));
        ASSERT_TRUE(wrapper->LoadNodeList("//Item", "items", TRUE));
        ASSERT_TRUE(wrapper->SelectNode("//Item", TRUE));

        // The result is ignored on purpose: the failed text must drop the old nodes just as the
        // successful loads do.
        c.load(*wrapper, pOther);
        EXPECT_FALSE(wrapper->SingleNodeActive());
        EXPECT_EQ("", wrapper->GetSingleValue("", FALSE));
        EXPECT_FALSE(wrapper->NodeListActive());
        // -1 means that there is no list, whereas a list that merely matched nothing would report
        // 0.
        EXPECT_EQ(-1, wrapper->GetNodeListlength());
        EXPECT_EQ(-1, wrapper->GetNodeListlength("items"));
    }
}

TEST_F(XMLDataWrapperLoadTest, ParsedSupportGoesBackToThePoolForTheNextWrapper)
{
    DocumentManager* pManager = XMLDataWrapper::GetDocumentManager();
    DocMInterface* pFirstSupport = nullptr;
    {
        WrapperPtr first = MakeWrapper("<Root/>", false);
        pFirstSupport = first->DocumentSupport();
        ASSERT_NE(nullptr, pFirstSupport);
        EXPECT_TRUE(pFirstSupport->InUse());
        EXPECT_EQ(first.get(), pFirstSupport->GetParent());
    }
    // The wrapper is gone but the pointer may still be followed, because the pool keeps the
    // support alive. A returned support is free and has no parent, so nothing in it leads back to
    // the destroyed wrapper.
    EXPECT_FALSE(pFirstSupport->InUse());
    EXPECT_EQ(nullptr, pFirstSupport->GetParent());
    const std::size_t nPooled = pManager->GetPooledSupportCountForTesting();

    WrapperPtr second = MakeWrapper();
    EXPECT_EQ(pFirstSupport, second->DocumentSupport());
    // Taking the support again leaves the count unchanged: no second one was made, and the count
    // includes supports in use as well as free ones.
    EXPECT_EQ(nPooled, pManager->GetPooledSupportCountForTesting());
    ASSERT_TRUE(second->LoadFromXML("<Second/>")) << second->GetLastError();
    EXPECT_EQ("Second", RootName(*second));
}

TEST_F(XMLDataWrapperLoadTest, LoadFromDOMHandsTheParsedSupportBack)
{
    WrapperPtr source = MakeWrapper("<Root/>", false);
    WrapperPtr wrapper = MakeWrapper("<Old/>", false);
    DocMInterface* pParsed = wrapper->DocumentSupport();

    ASSERT_TRUE(wrapper->LoadFromDOM(source->GetContainedDocument()->getDocumentElement()));
    ASSERT_TRUE(wrapper->Loaded()) << wrapper->GetLastError();
    // The support must be free while the wrapper still lives. It is handed back when the wrapper
    // changes to its parser-free support, not when the wrapper is destroyed.
    EXPECT_FALSE(pParsed->InUse());

    WrapperPtr next = MakeWrapper();
    EXPECT_EQ(pParsed, next->DocumentSupport());
}

// A copy's parser-free support goes back to the pool with its memory worker when the copy
// goes: a run of copies reuses one support and one worker, each copy reading its own source
// only, and the collection deletes them once free.
TEST_F(XMLDataWrapperLoadTest, ACopysSupportGoesBackToThePoolWithItsWorkerAndCarriesNothingToTheNext)
{
    DocumentManager* pManager = XMLDataWrapper::GetDocumentManager();
    WrapperPtr first = MakeWrapper("<Root><A>1</A></Root>", false);
    WrapperPtr second = MakeWrapper("<Other><B>2</B></Other>", false);
    // Collects what is free first, so that nWorkers is a steady baseline and later counts can be
    // stated as that number plus the copies' workers.
    XMLDataWrapper::ReleaseUnusedParsers(false);
    const std::size_t nWorkers = pManager->GetMemoryWorkerCountForTesting();
    auto makeCopy = [](WrapperPtr& source) {
        WrapperPtr copy = MakeWrapper(static_cast<DOMNode*>(source->GetContainedDocument()->getDocumentElement()));
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and would not
        // compile in a lambda that returns a wrapper.
        EXPECT_TRUE(copy->Loaded()) << copy->GetLastError();
        return copy;
    };

    DocMInterface* pSupport = nullptr;
    for (int i = 0; i < 50; ++i)
    {
        // Even passes copy the first source and odd passes the second, so every copy after the
        // first follows one with different content. Reading the other source's path as empty shows
        // that nothing was carried over.
        WrapperPtr copy = makeCopy(i % 2 == 0 ? first : second);
        if (i % 2 == 0)
        {
            EXPECT_EQ("Root", RootName(*copy));
            EXPECT_EQ("1", copy->GetDataStr("/Root/A", TRUE));
            EXPECT_EQ("", copy->GetDataStr("/Other/B", TRUE));
        }
        else
        {
            EXPECT_EQ("Other", RootName(*copy));
            EXPECT_EQ("2", copy->GetDataStr("/Other/B", TRUE));
            EXPECT_EQ("", copy->GetDataStr("/Root/A", TRUE));
        }
        if (pSupport == nullptr)
            pSupport = copy->DocumentSupport();
        EXPECT_EQ(pSupport, copy->DocumentSupport());
        // One extra worker in every pass and not one more per pass: after 50 copies the count is
        // still the baseline plus one.
        EXPECT_EQ(nWorkers + 1, pManager->GetMemoryWorkerCountForTesting());
    }
    // Two copies alive at once have a support each.
    {
        WrapperPtr one = makeCopy(first);
        WrapperPtr two = makeCopy(second);
        EXPECT_NE(one->DocumentSupport(), two->DocumentSupport());
        EXPECT_EQ("1", one->GetDataStr("/Root/A", TRUE));
        EXPECT_EQ("2", two->GetDataStr("/Other/B", TRUE));
        EXPECT_EQ(nWorkers + 2, pManager->GetMemoryWorkerCountForTesting());
    }
    XMLDataWrapper::ReleaseUnusedParsers(false);
    EXPECT_EQ(nWorkers, pManager->GetMemoryWorkerCountForTesting());

    // A document cloned from a copy's lives on the copy's worker, past the copy: the worker
    // stays with its pooled support, and the collection takes both once that document is gone.
    WrapperPtr copy = makeCopy(first);
    // Cloning a document node gives a separate document that the caller owns and must release.
    DOMNode* pKept = copy->GetContainedDocument()->cloneNode(true);
    ASSERT_NE(nullptr, pKept);
    copy.reset();
    EXPECT_EQ(nWorkers + 1, pManager->GetMemoryWorkerCountForTesting());
    // The release has to come before the collection, since the worker cannot be taken while a
    // document still lives on it.
    pKept->release();
    XMLDataWrapper::ReleaseUnusedParsers(false);
    EXPECT_EQ(nWorkers, pManager->GetMemoryWorkerCountForTesting());
}

class XMLDataWrapperTrackingTest : public XMLDataWrapperLoadTest
{
protected:
    void SetUp() override
    {
        // The tracker is static and shared by the whole process, so it is reset before the engine
        // starts and again after it has stopped. Records of one test then never reach the totals
        // of the next.
        MemoryTracker::ResetForTesting();
        m_strFolder = MakeScratchFolder("h2_track");
        m_strReport = m_strFolder + "/report.txt";
        XMLDataWrapperLoadTest::SetUp();
    }

    void TearDown() override
    {
        XMLDataWrapperLoadTest::TearDown();
        MemoryTracker::ResetForTesting();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn into a test failure.
        std::filesystem::remove_all(m_strFolder, error);
    }

    // Returns an empty string if the report could not be written or opened. A check that some text
    // is absent would pass on that, so the tests also look for a total that has to be present.
    std::string Report()
    {
        MemoryTracker::GetMemoryTracker()->DumpToFile(m_strReport.c_str(), false);
        std::ifstream in(m_strReport);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_strFolder;
    std::string m_strReport;
};

TEST_F(XMLDataWrapperTrackingTest, TrackedWrapperRecordsItsSourceAndItsEnd)
{
    // Tracking must be on before the wrapper is made: what counts is the state at construction, as
    // the next test shows from the other side.
    MemoryTracker::SetEnableMemoryTracker(true);
    const std::string strFile = kDataDir + "h2_first.xml";
    WrapperPtr wrapper = MakeWrapper();
    ASSERT_TRUE(wrapper->Load(strFile.c_str()));

    std::string strReport = Report();
    EXPECT_NE(std::string::npos, strReport.find(strFile)) << strReport;
    EXPECT_NE(std::string::npos, strReport.find("TOTAL XMLDataWrapper: 1")) << strReport;

    // Ends the wrapper while the tracker is still on, so the total has to fall from 1 to 0.
    wrapper.reset();
    strReport = Report();
    EXPECT_NE(std::string::npos, strReport.find("TOTAL XMLDataWrapper: 0")) << strReport;
}

TEST_F(XMLDataWrapperTrackingTest, WrapperMadeWhileTrackingIsOffIsNeverTracked)
{
    // Made before tracking is switched on. The later load happens with tracking on, yet neither
    // its file name nor the wrapper may appear in the report.
    WrapperPtr wrapper = MakeWrapper();
    MemoryTracker::SetEnableMemoryTracker(true);

    const std::string strFile = kDataDir + "h2_second.xml";
    ASSERT_TRUE(wrapper->Load(strFile.c_str()));
    std::string strReport = Report();
    EXPECT_EQ(std::string::npos, strReport.find(strFile)) << strReport;
    EXPECT_NE(std::string::npos, strReport.find("TOTAL XMLDataWrapper: 0")) << strReport;

    // A tracked wrapper made now takes the first number; the untracked one's end is not
    // reported against it.
    WrapperPtr tracked = MakeWrapper();
    // Of the two wrappers the untracked one ends. The total must stay 1; if this end were booked
    // against the tracked wrapper, the report would say 0.
    wrapper.reset();
    strReport = Report();
    EXPECT_NE(std::string::npos, strReport.find("TOTAL XMLDataWrapper: 1")) << strReport;
}

} // namespace

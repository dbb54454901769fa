// Serialisation as the text documents travel in, saving through a temporary file, the
// rebuild of the Xalan view after changes, refresh and clone, on real documents and files.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "XMLWrapperTestFixture.h"

namespace
{

class XMLDataWrapperSaveTest : public XMLWrapperTestFixture
{
};

// No line break ends the declaration, so the expected text is this string with the document
// element directly after it.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The content the tests expect from h4_save.xml. It covers an escaped ampersand in an attribute,
// escaped angle brackets in text, a CDATA section whose "<" must stay unescaped, and an empty
// element that must stay in its short form.
const char kOrderText[] = "<Order no=\"5\"><Line note=\"a&amp;b\">Tea &lt;green&gt;</Line>"
                          "<Memo><![CDATA[x<y]]></Memo><Mark/></Order>";

// The files of a folder, by name.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    // The iterator gives entries in no fixed order and doesn't go into subfolders. The result is
    // compared only with lists of one name, so no sort is needed; a comparison with several names
    // would need one.
    std::vector<std::string> vNames;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        vNames.push_back(entry.path().filename().string());
    return vNames;
}

} // namespace

TEST_F(XMLDataWrapperSaveTest, ContainedXMLIsTheDocumentElementAloneWithoutAddedBreaks)
{
    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);

    // TRUE as the first argument asks for the whole document whatever node is active; the second
    // argument puts the declaration in front.
    EXPECT_EQ(kOrderText, p->GetContainedXML(TRUE, false));
    EXPECT_EQ(std::string(kDeclaration) + kOrderText, p->GetContainedXML(TRUE, true));
    EXPECT_EQ(std::string(kDeclaration) + kOrderText, p->GetBinaryXML(TRUE, true));

    // With nothing loaded the result is empty even though the declaration is asked for.
    Wrapper pEmpty(Factory().GetNewXMLDataWrapper());
    EXPECT_EQ("", pEmpty->GetContainedXML(TRUE, true));
    EXPECT_EQ("", pEmpty->GetBinaryXML(TRUE, true));
}

TEST_F(XMLDataWrapperSaveTest, CrLfLfCollapsesToCrLf)
{
    Wrapper p = FromText("<Root><Memo/></Root>");
    ASSERT_TRUE(p);
    // Each CR LF LF loses one LF in a single pass. The first break, CR LF LF, becomes CR LF; the
    // second, CR LF LF LF, becomes CR LF LF and isn't collapsed again, although it has the same
    // pattern once more.
    ASSERT_TRUE(p->SetCDATAValue("//Root/Memo", "a\r\n\nb\r\n\n\nc", 1, false));

    EXPECT_EQ("<Root><Memo><![CDATA[a\r\nb\r\n\nc]]></Memo></Root>", p->GetContainedXML(TRUE, false));
    EXPECT_EQ("<Root><Memo><![CDATA[a\r\nb\r\n\nc]]></Memo></Root>", p->GetBinaryXML(TRUE, false));
}

TEST_F(XMLDataWrapperSaveTest, ActiveNodeSerialisesWithItsTagsOrAsItsInside)
{
    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);

    struct Row
    {
        const char* szQuery;
        bool bHeader;
        const char* szContained;
        std::string strBinary;
    };
    // For the active node, GetContainedXML gives the element with its own tags and GetBinaryXML
    // only what lies between them. An empty element therefore has an empty binary form, and with
    // the header that form is the declaration alone.
    const std::vector<Row> rows = {
        {"//Order/Line", false, "<Line note=\"a&amp;b\">Tea &lt;green&gt;</Line>", "Tea &lt;green&gt;"},
        {"/Order", false, kOrderText,
         "<Line note=\"a&amp;b\">Tea &lt;green&gt;</Line><Memo><![CDATA[x<y]]></Memo><Mark/>"},
        {"//Order/Mark", false, "<Mark/>", ""},
        {"//Order/Mark", true, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Mark/>", kDeclaration},
    };
    for (const Row& row : rows)
    {
        // The selected node is what the FALSE in the next two calls refers to, so each row must
        // select before it reads.
        ASSERT_TRUE(p->SelectNode(row.szQuery, 1)) << row.szQuery;
        EXPECT_EQ(row.szContained, p->GetContainedXML(FALSE, row.bHeader)) << row.szQuery;
        EXPECT_EQ(row.strBinary, p->GetBinaryXML(FALSE, row.bHeader)) << row.szQuery;
    }
}

TEST_F(XMLDataWrapperSaveTest, ContainedXMLOfAQueryLeavesTheNodeActive)
{
    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    // Later relative queries are put under this one: "Mark" is looked up as "//Order/Mark", which
    // the active query below confirms.
    p->SetDataAccessQuery("//Order");

    EXPECT_EQ("<Mark/>", p->GetContainedXML("Mark", 1, false));
    EXPECT_TRUE(p->SingleNodeActive());
    EXPECT_EQ("//Order/Mark", p->GetActiveSelectQuery());

    // A query that finds nothing also clears the node left active by the call before it.
    EXPECT_EQ("", p->GetContainedXML("Nothing", 1, false));
    EXPECT_FALSE(p->SingleNodeActive());
}

TEST_F(XMLDataWrapperSaveTest, SaveContentsWritesTheDeclarationAndTheDocument)
{
    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    const std::filesystem::path target = TempFolder() / "Capture" / "Order.xml"; // folder made on the way

    ASSERT_TRUE(p->SaveContents(target.c_str())) << p->GetLastError();
    const std::string strFile = ReadFile(target);
    EXPECT_EQ(std::string(kDeclaration) + kOrderText, strFile);
    // The find would catch a terminator or two-byte characters written along with the text.
    EXPECT_EQ(std::string::npos, strFile.find('\0'));
    // The single entry shows that the temporary file was renamed or removed, not left beside the
    // target.
    EXPECT_EQ(std::vector<std::string>{"Order.xml"}, FolderEntries(target.parent_path()));

    Wrapper pBack(Factory().GetNewXMLDataWrapper());
    ASSERT_TRUE(pBack->Load(target.c_str()));
    EXPECT_EQ(kOrderText, pBack->GetContainedXML(TRUE, false));
}

TEST_F(XMLDataWrapperSaveTest, SaveContentsReportsWhatStopsIt)
{
    Wrapper pEmpty(Factory().GetNewXMLDataWrapper());
    EXPECT_FALSE(pEmpty->SaveContents((TempFolder() / "a.xml").c_str()));
    EXPECT_EQ("DOM Not loaded", pEmpty->GetLastError());

    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    // A bare file name without a folder part is refused. The whole message is compared, so nothing
    // follows "Error = " in this case.
    EXPECT_FALSE(p->SaveContents("NoFolder.xml"));
    EXPECT_EQ("Cannot Save Contents to File NoFolder.xml; Error = ", p->GetLastError());

    ASSERT_TRUE(p->RemoveNode("//Order", 1)); // still loaded, nothing to write
    EXPECT_FALSE(p->SaveContents((TempFolder() / "a.xml").c_str()));
    EXPECT_EQ("Empty Container", p->GetLastError());
    EXPECT_FALSE(std::filesystem::exists(TempFolder() / "a.xml"));
}

TEST_F(XMLDataWrapperSaveTest, SaveOverADirectoryFailsAndLeavesNoTemporaryFile)
{
    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    // The target is a directory with a file in it, so the finished contents can't be put in its
    // place.
    const std::filesystem::path target = TempFolder() / "Busy";
    std::filesystem::create_directory(target);
    WriteFile(target / "inside.txt", "kept");

    EXPECT_FALSE(p->SaveContents(target.c_str()));
    // Position 0 means the message starts with this text; the rest isn't compared.
    EXPECT_EQ(0u, p->GetLastError().find("Cannot Save Contents to File ")) << p->GetLastError();
    EXPECT_EQ("kept", ReadFile(target / "inside.txt"));
    EXPECT_EQ(std::vector<std::string>{"Busy"}, FolderEntries(TempFolder()));
}

TEST_F(XMLDataWrapperSaveTest, FailedWriteKeepsTheOldFile)
{
    const std::filesystem::path target = TempFolder() / "Order.xml";
    // The old contents are 6 bytes, below the 16-byte limit set later, and are written before that
    // limit applies.
    const std::string strOld = "<Old/>";
    WriteFile(target, strOld);

    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    // The file-size limit stops the write of the new, longer contents part-way; this test
    // runs in a process of its own.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
    // Only the soft limit is lowered, so the process can raise it again. The declaration alone is
    // 38 bytes, so the save must pass 16. With SIGXFSZ ignored, that write returns an error
    // instead of ending the process.
    limit.rlim_cur = 16;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));

    // The result is kept and checked only after the limit is lifted, so that the limit can't
    // affect the test's own reporting.
    const bool bSaved = p->SaveContents(target.c_str());

    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(0u, p->GetLastError().find("Cannot Save Contents to File ")) << p->GetLastError();
    EXPECT_EQ(strOld, ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"Order.xml"}, FolderEntries(TempFolder()));
}

TEST_F(XMLDataWrapperSaveTest, CloneIsADeepCopyThatGoesItsOwnWay)
{
    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    p->SetDataAccessQuery("//Order");

    Wrapper pCopy(p->Clone());
    ASSERT_TRUE(pCopy);
    EXPECT_TRUE(pCopy->Loaded());
    // A copy doesn't keep the name of the file its source came from, but it does keep the data
    // access query.
    EXPECT_EQ("Clone", pCopy->GetSourceFile());
    EXPECT_EQ("//Order", pCopy->GetDataAccessQuery());
    EXPECT_EQ(kOrderText, pCopy->GetContainedXML(TRUE, false));

    // Both sides are changed before either is checked: the copy gets a new value and a new
    // element, the source loses one. A node shared by the two would show up in one of the three
    // checks that follow.
    ASSERT_TRUE(pCopy->SetDataStr("Line", "Coffee", 1));
    ASSERT_TRUE(pCopy->SetDataInt("Added", 1, 1));
    ASSERT_TRUE(p->RemoveNode("//Order/Mark", 1));
    EXPECT_EQ("Tea <green>", p->GetDataStr("Line", 1));
    EXPECT_FALSE(p->NodeExists("//Order/Added", 1));
    EXPECT_TRUE(pCopy->NodeExists("//Order/Mark", 1));

    p.reset(); // the copy outlives its source
    EXPECT_EQ("Coffee", pCopy->GetDataStr("Line", 1));

    Wrapper pSecond(pCopy->Clone("ignored"));
    ASSERT_TRUE(pSecond);
    EXPECT_EQ(pCopy->GetContainedXML(TRUE, false), pSecond->GetContainedXML(TRUE, false));
}

// The parsers refuse nesting past 1000 levels, but writes may nest further: a document
// 100,000 levels deep is copied whole by every copy (the library's deep copy recursed once a
// level and ended the process), and the copies write out as the document does.
// "<r>" holding 100,000 levels of "<a>" around the text "t", written into the DOM.
static void WriteFarDeeperThanTheParsersAllow(XMLDataWrapper& wrapper)
{
    xercesc::DOMDocument* pDocument = wrapper.GetContainedDocument();
    // A failed assertion returns from this helper only, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(nullptr, pDocument);
    // Made from the bottom up, each level put under a parent not yet in the document, so
    // that no step walks the levels above it.
    xercesc::DOMNode* pTop = pDocument->createTextNode(u"t");
    for (int i = 0; i < 100000; ++i)
    {
        xercesc::DOMElement* pLevel = pDocument->createElement(u"a");
        pLevel->appendChild(pTop);
        pTop = pLevel;
    }
    pDocument->getDocumentElement()->appendChild(pTop);
    // The levels were added straight to the DOM, past the wrapper's own write methods, so the
    // Xalan view has to be rebuilt before any query runs.
    wrapper.RebuildDocumentWrapper();
}

TEST_F(XMLDataWrapperSaveTest, ADocumentWrittenFarDeeperThanTheParsersAllowIsCopiedWhole)
{
    Wrapper p(Factory().GetNewXMLDataWrapper("<r/>", false));
    ASSERT_TRUE(p->Loaded()) << p->GetLastError();
    ASSERT_NO_FATAL_FAILURE(WriteFarDeeperThanTheParsersAllow(*p));
    const std::string strText = p->GetContainedXML(TRUE, false);

    Wrapper pClone(p->Clone());
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ(strText, std::string(pClone->GetContainedXML(TRUE, false)));
    Wrapper pInner(p->GetDataXML("/r/a", TRUE, false));
    ASSERT_NE(nullptr, pInner);
    // Cuts off "<r>" (3 characters) and "</r>" (4), 7 in all. With one level, "<r><a>t</a></r>"
    // has 15 characters, and the 8 from position 3 are "<a>t</a>".
    EXPECT_EQ(strText.substr(3, strText.size() - 7), std::string(pInner->GetContainedXML(TRUE, false)));
    ASSERT_TRUE(p->SelectNode("/r/a", TRUE));
    // The copy of the active node comes back without a parent, and the caller has to release it.
    // Xerces refuses to release a node that still has a parent, so that is checked first.
    xercesc::DOMNode* pCopy = p->GetRawDOM(FALSE, true);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(nullptr, pCopy->getParentNode());
    pCopy->release();
}

// Plain paths walk such a document with stacks of their own, not a call a level: a value
// read from the root (the string value of every level below), a path from anywhere, and a
// list of every level.
TEST_F(XMLDataWrapperSaveTest, ADocumentWrittenFarDeeperThanTheParsersAllowReadsByPlainPaths)
{
    Wrapper p(Factory().GetNewXMLDataWrapper("<r/>", false));
    ASSERT_TRUE(p->Loaded()) << p->GetLastError();
    ASSERT_NO_FATAL_FAILURE(WriteFarDeeperThanTheParsersAllow(*p));
    EXPECT_EQ("t", std::string(p->GetDataStr("/r", TRUE)));
    EXPECT_EQ("t", std::string(p->GetDataStr("//a/a/a", TRUE)));
    EXPECT_EQ("", std::string(p->GetDataStr("//a/b", TRUE)));
    ASSERT_TRUE(p->LoadNodeList("//a", TRUE));
    // One entry for each "a" level; the root "r" and the text aren't counted.
    EXPECT_EQ(100000, p->GetNodeListlength());
}

TEST_F(XMLDataWrapperSaveTest, CloneOfNothingIsNull)
{
    Wrapper pEmpty(Factory().GetNewXMLDataWrapper());
    EXPECT_EQ(nullptr, pEmpty->Clone());

    // A read-only document is loaded and still gives no clone. Loaded() is checked first so that a
    // failed load can't pass for this case.
    Wrapper pReadOnly(Factory().GetNewXMLDataWrapper("<Root/>", true));
    ASSERT_TRUE(pReadOnly->Loaded());
    EXPECT_EQ(nullptr, pReadOnly->Clone());
}

TEST_F(XMLDataWrapperSaveTest, NodeListsReadAfterAStructuralChangeStayValid)
{
    Wrapper p = FromText("<Root><Item>a</Item><Item>b</Item></Root>");
    ASSERT_TRUE(p);
    // The unnamed list and the one named "items" are kept side by side, and both must survive the
    // rebuilds.
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", 1));
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", "items", 1));

    // Each of these rebuilds the Xalan view.
    ASSERT_TRUE(p->SetDataStr("//Root/Extra/Deep", "x", 1));
    ASSERT_TRUE(p->RemoveNode("//Root/Extra", 1));
    ASSERT_TRUE(p->SetDataStr("//Root/Item[2]", "b2", 1));

    // Both lists were loaded before the write and still show the new value. XPath counts from 1
    // and the lists from 0, so Item[2] is entry 1.
    ASSERT_EQ(2, p->GetNodeListlength());
    EXPECT_EQ("a", p->GetListItemValue(0));
    EXPECT_EQ("b2", p->GetListItemValue(1));
    ASSERT_EQ(2, p->GetNodeListlength("items"));
    ASSERT_TRUE(p->SetActiveNodeFromListItem(1, "items"));
    // An empty query reads the active node, here the one just set from the list.
    EXPECT_EQ("b2", p->GetDataStr("", 0));
    EXPECT_NE(nullptr, p->GetListItemNode(0, "items"));
}

TEST_F(XMLDataWrapperSaveTest, PrefixedQueriesStillResolveAfterARebuild)
{
    Wrapper p = FromDataFile("h4_namespaces.xml");
    ASSERT_TRUE(p);
    // The prefix is resolved once before the change, so a failure after it can only come from the
    // rebuild.
    ASSERT_EQ("one", p->GetSingleValue("//p:Item", 1)) << p->GetLastError();

    ASSERT_TRUE(p->SetDataStr("//Root/Added", "x", 1)); // rebuilds the view
    EXPECT_EQ("one", p->GetSingleValue("//p:Item", 1)) << p->GetLastError();
    EXPECT_EQ("", p->GetLastError());
}

TEST_F(XMLDataWrapperSaveTest, RefreshKeepsTheContentInANewDocument)
{
    Wrapper pEmpty(Factory().GetNewXMLDataWrapper());
    EXPECT_FALSE(pEmpty->RefreshDocument());
    EXPECT_FALSE(pEmpty->Loaded());

    Wrapper p = FromDataFile("h4_save.xml");
    ASSERT_TRUE(p);
    // An unnamed list, a named list and an active node are set up here because all three point
    // into the old document and must be gone after the refresh.
    ASSERT_TRUE(p->LoadNodeList("//Order/*", 1));
    ASSERT_TRUE(p->LoadNodeList("//Order/*", "all", 1));
    ASSERT_TRUE(p->SelectNode("//Order/Line", 1));

    ASSERT_TRUE(p->RefreshDocument()) << p->GetLastError();
    EXPECT_TRUE(p->Loaded());
    EXPECT_EQ("Clone", p->GetSourceFile());
    EXPECT_EQ(kOrderText, p->GetContainedXML(TRUE, false));
    EXPECT_FALSE(p->SingleNodeActive());
    EXPECT_FALSE(p->NodeListActive());
    // A named list that no longer exists has length -1, not 0.
    EXPECT_EQ(-1, p->GetNodeListlength("all"));

    // The new document takes changes like the old one.
    ASSERT_TRUE(p->SetDataStr("//Order/Line", "Coffee", 1));
    EXPECT_EQ("Coffee", p->GetDataStr("//Order/Line", 1));
    // The second refresh has to carry over the value written since the first, not the text once
    // loaded from the file.
    ASSERT_TRUE(p->RefreshDocument());
    EXPECT_EQ("Coffee", p->GetDataStr("//Order/Line", 1));
}

// Typed values as node text, writing values and creating the nodes they need, attributes,
// CDATA sections and node removal, on real documents through Xerces and Xalan.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "XMLWrapperTestFixture.h"

using xercesc::DOMNode;

namespace
{

class XMLDataWrapperWriteTest : public XMLWrapperTestFixture
{
};

const char kWriteDoc[] = "h4_write.xml";

std::string Str(const zelkString& s)
{
    return std::string(s.c_str());
}

} // namespace

TEST_F(XMLDataWrapperWriteTest, TypedGettersConvertTheTextsOtherProgramsWrite)
{
    Wrapper p = FromDataFile("h4_typed.xml");
    ASSERT_TRUE(p);
    p->SetDataAccessQuery("//Values");

    struct IntRow
    {
        const char* szName;
        int nValue;
    };
    for (const IntRow& row : std::vector<IntRow>{{"Spaced", 42},
                                                 {"Prefixed", 12},
                                                 {"Letters", 0},
                                                 {"HexPrefixed", 0},
                                                 {"Huge", INT32_MAX},
                                                 {"Minus", -1},
                                                 {"Decimal", 3},
                                                 {"Empty", 0},
                                                 {"Missing", 0}})
    {
        EXPECT_EQ(row.nValue, p->GetDataInt(row.szName, 1)) << row.szName;
        EXPECT_EQ(row.nValue, p->GetDataLong(row.szName, 1)) << row.szName;
    }

    struct BoolRow
    {
        const char* szName;
        bool bValue;
    };
    for (const BoolRow& row : std::vector<BoolRow>{{"TrueWord", true},
                                                   {"TrueUpper", true},
                                                   {"T", true},
                                                   {"Yes", true},
                                                   {"Y", true},
                                                   {"One", true},
                                                   {"Minus", true},
                                                   {"Prefixed", true},
                                                   {"FalseWord", false},
                                                   {"No", false},
                                                   {"Off", false},
                                                   {"Zero", false},
                                                   {"HexPrefixed", false},
                                                   {"Empty", false},
                                                   {"Missing", false}})
        EXPECT_EQ(row.bValue, p->GetDataBool(row.szName, 1)) << row.szName;

    struct CharRow
    {
        const char* szName;
        unsigned char nValue;
    };
    for (const CharRow& row : std::vector<CharRow>{
             {"Hex41", 0x41}, {"Hex41FF", 0x41}, {"HexLower", 0xE9}, {"NotHex", 0}, {"Empty", 0}, {"Missing", 0}})
        EXPECT_EQ(row.nValue, static_cast<unsigned char>(p->GetDataChar(row.szName, 1))) << row.szName;

    struct DoubleRow
    {
        const char* szName;
        double dValue;
    };
    for (const DoubleRow& row : std::vector<DoubleRow>{
             {"Decimal", 3.5}, {"Exponent", 1000.0}, {"Letters", 0.0}, {"Empty", 0.0}, {"Missing", 0.0}})
        EXPECT_DOUBLE_EQ(row.dValue, p->GetDataDouble(row.szName, 1)) << row.szName;
}

TEST_F(XMLDataWrapperWriteTest, TypedSettersStoreTheAgreedTextAndReadBack)
{
    typedef std::function<bool(XMLDataWrapper&, const char*)> Action;
    struct Row
    {
        const char* szCase;
        Action set;
        const char* szText;
        Action readsBack;
    };
    const std::vector<Row> rows = {
        {"int", [](XMLDataWrapper& w, const char* n) { return w.SetDataInt(n, -42, 1); }, "-42",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataInt(n, 1) == -42; }},
        {"long", [](XMLDataWrapper& w, const char* n) { return w.SetDataLong(n, INT32_MIN, 1); }, "-2147483648",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataLong(n, 1) == INT32_MIN; }},
        {"double", [](XMLDataWrapper& w, const char* n) { return w.SetDataDouble(n, 3.5, 1); }, "3.500000",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataDouble(n, 1) == 3.5; }},
        {"true", [](XMLDataWrapper& w, const char* n) { return w.SetDataBool(n, true, 1); }, "true",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataBool(n, 1); }},
        {"false", [](XMLDataWrapper& w, const char* n) { return w.SetDataBool(n, false, 1); }, "false",
         [](XMLDataWrapper& w, const char* n) { return !w.GetDataBool(n, 1); }},
        {"char", [](XMLDataWrapper& w, const char* n) { return w.SetDataChar(n, 'A', 1); }, "41",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataChar(n, 1) == 'A'; }},
        {"high char", [](XMLDataWrapper& w, const char* n) { return w.SetDataChar(n, static_cast<char>(0xE9), 1); },
         "E9", [](XMLDataWrapper& w, const char* n) { return w.GetDataChar(n, 1) == static_cast<char>(0xE9); }},
        {"low char", [](XMLDataWrapper& w, const char* n) { return w.SetDataChar(n, '\x06', 1); }, "06",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataChar(n, 1) == '\x06'; }},
        {"bytes",
         [](XMLDataWrapper& w, const char* n) {
             BYTE bytes[] = {0x00, 0xAB, 0x5c};
             return w.SetDataBinary(n, bytes, 3, 1);
         },
         "00AB5C",
         [](XMLDataWrapper& w, const char* n) {
             BYTE buffer[3] = {1, 1, 1};
             return w.GetDataBinary(n, buffer, 1, 3) == 3 && buffer[0] == 0x00 && buffer[1] == 0xAB &&
                    buffer[2] == 0x5C;
         }},
        {"text", [](XMLDataWrapper& w, const char* n) { return w.SetDataStr(n, "a < b", 1); }, "a < b",
         [](XMLDataWrapper& w, const char* n) { return w.GetDataStr(n, 1) == "a < b"; }},
    };

    for (const Row& row : rows)
    {
        Wrapper p = FromDataFile(kWriteDoc);
        ASSERT_TRUE(p);
        // First into a node that does not exist yet, then over the text it now holds.
        for (const char* szName : {"//Root/Value", "//Root/Value"})
        {
            ASSERT_TRUE(row.set(*p, szName)) << row.szCase << ": " << p->GetLastError();
            EXPECT_EQ(row.szText, p->GetSingleValue("//Root/Value", 1)) << row.szCase;
            EXPECT_TRUE(row.readsBack(*p, szName)) << row.szCase;
        }
        p->LoadNodeList("//Root/Value", 1);
        EXPECT_EQ(1, p->GetNodeListlength()) << row.szCase;
    }
}

TEST_F(XMLDataWrapperWriteTest, GetDataBinaryWritesNoMoreThanTheCallersBuffer)
{
    Wrapper p = FromDataFile("h4_typed.xml");
    ASSERT_TRUE(p);

    BYTE buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(2, p->GetDataBinary("//Values/Bytes", buffer, 1, 2));
    EXPECT_EQ(0x00, buffer[0]);
    EXPECT_EQ(0xAB, buffer[1]);
    EXPECT_EQ(0xEE, buffer[2]);

    EXPECT_EQ(0, p->GetDataBinary("//Values/Bytes", buffer, 1, 0));
    EXPECT_EQ(0, p->GetDataBinary("//Values/Missing", buffer, 1, 4));
    EXPECT_EQ(0xEE, buffer[3]);
}

TEST_F(XMLDataWrapperWriteTest, SetDataBinaryWithoutBytesChangesNothing)
{
    Wrapper p = FromDataFile(kWriteDoc);
    ASSERT_TRUE(p);
    const zelkString strBefore = p->GetContainedXML(TRUE, false);
    BYTE bytes[] = {1};

    EXPECT_FALSE(p->SetDataBinary("//Root/Value", bytes, 0, 1));
    EXPECT_FALSE(p->SetDataBinary("//Root/Value", nullptr, 1, 1));
    EXPECT_EQ(strBefore, p->GetContainedXML(TRUE, false));
}

TEST_F(XMLDataWrapperWriteTest, RelativeNamesAreCreatedUnderTheDataAccessQuery)
{
    Wrapper p = FromText("<Root><A/></Root><!-- -->");
    ASSERT_TRUE(p);

    EXPECT_FALSE(p->SetDataStr("Header/Id", "7", 1));
    EXPECT_EQ("Xpath Query must be fully qualified for the Create New Node function to work", p->GetLastError());

    p->SetDataAccessQuery("//Root");
    EXPECT_TRUE(p->SetDataStr("Header/Id", "7", 1));
    EXPECT_TRUE(p->SetDataInt("Header/Count", 3, 1));
    EXPECT_EQ("<Root><A/><Header><Id>7</Id><Count>3</Count></Header></Root>", p->GetContainedXML(TRUE, false));
    EXPECT_EQ("7", p->GetDataStr("Header/Id", 1));
}

TEST_F(XMLDataWrapperWriteTest, NoCreateFlagSkipsOnlyMissingNodesThatWouldReadTheSame)
{
    struct Row
    {
        const char* szCase;
        std::function<bool(XMLDataWrapper&)> set;
        const char* szExpected;
    };
    const std::vector<Row> rows = {
        {"zero to a missing node", [](XMLDataWrapper& w) { return w.SetDataInt("//Root/New", 0, 1); },
         "<Root><Number>7</Number></Root>"},
        {"five to a missing node", [](XMLDataWrapper& w) { return w.SetDataInt("//Root/New", 5, 1); },
         "<Root><Number>7</Number><New>5</New></Root>"},
        {"zero over seven", [](XMLDataWrapper& w) { return w.SetDataInt("//Root/Number", 0, 1); },
         "<Root><Number>0</Number></Root>"},
        {"empty text to a missing node", [](XMLDataWrapper& w) { return w.SetDataStr("//Root/New", "", 1); },
         "<Root><Number>7</Number></Root>"},
        {"false to a missing node", [](XMLDataWrapper& w) { return w.SetDataBool("//Root/New", false, 1); },
         "<Root><Number>7</Number></Root>"},
        {"zero bytes still written",
         [](XMLDataWrapper& w) {
             BYTE b[] = {0};
             return w.SetDataBinary("//Root/New", b, 1, 1);
         },
         "<Root><Number>7</Number><New>00</New></Root>"},
    };
    for (const Row& row : rows)
    {
        Wrapper p = FromText("<Root><Number>7</Number></Root>");
        ASSERT_TRUE(p);
        p->SetNoCreateUnchangedNodes(true);
        EXPECT_TRUE(row.set(*p)) << row.szCase;
        EXPECT_EQ(row.szExpected, p->GetContainedXML(TRUE, false)) << row.szCase;
    }
}

TEST_F(XMLDataWrapperWriteTest, IncrementDataIntCountsFromTheDocumentWhateverBRootSays)
{
    Wrapper p = FromText("<Root><Other/></Root>");
    ASSERT_TRUE(p);
    p->SetDataAccessQuery("//Root");
    ASSERT_TRUE(p->SelectNode("//Root/Other", 1));

    EXPECT_EQ(1, p->IncrementDataInt("Count", 0));
    EXPECT_EQ(2, p->IncrementDataInt("Count", 0));
    EXPECT_EQ("<Root><Other/><Count>2</Count></Root>", p->GetContainedXML(TRUE, false));
}

TEST_F(XMLDataWrapperWriteTest, CreateNewNodeBuildsOnlyTheMissingEndOfThePath)
{
    Wrapper p = FromText("<Root id=\"1\"><Keep/></Root>");
    ASSERT_TRUE(p);

    DOMNode* pB = p->CreateNewNode("//Root/A/B", 1);
    ASSERT_NE(nullptr, pB);
    EXPECT_EQ("B", zelkString(pB->getNodeName()));
    EXPECT_EQ("A", zelkString(pB->getParentNode()->getNodeName()));

    DOMNode* pC = p->CreateNewNode("  //Root/A/C ", 1);
    ASSERT_NE(nullptr, pC);
    EXPECT_EQ("<Root id=\"1\"><Keep/><A><B/><C/></A></Root>", p->GetContainedXML(TRUE, false));

    EXPECT_EQ(nullptr, p->CreateNewNode("//Root/A/B", 1));
    EXPECT_EQ("<Root id=\"1\"><Keep/><A><B/><C/></A></Root>", p->GetContainedXML(TRUE, false));

    // An existing ancestor may be named with a predicate.
    ASSERT_NE(nullptr, p->CreateNewNode("//Root[@id=1]/New", 1));
    EXPECT_TRUE(p->NodeExists("//Root/New", 1));

    DOMNode* pAttr = p->CreateNewNode("//Root/Keep/@code", 1);
    ASSERT_NE(nullptr, pAttr);
    EXPECT_EQ(DOMNode::ATTRIBUTE_NODE, pAttr->getNodeType());
    EXPECT_EQ("<Root id=\"1\"><Keep code=\"\"/><A><B/><C/></A><New/></Root>", p->GetContainedXML(TRUE, false));
}

TEST_F(XMLDataWrapperWriteTest, CreateNewNodeRefusesWhatItCannotBuild)
{
    struct Row
    {
        const char* szQuery;
        const char* szError; // null: whatever the selection left
    };
    const std::vector<Row> rows = {
        {"Root/A", "Xpath Query must be fully qualified for the Create New Node function to work"},
        {"//Root/Item[2]", "Auto Create Node not supported with Complexed Queries"},
        {"//Root/Item[@n='x']/Sub", "Auto Create Node not supported with Complexed Queries"},
        {"//Missing/A", nullptr},
    };
    for (const Row& row : rows)
    {
        Wrapper p = FromText("<Root><Item/></Root>");
        ASSERT_TRUE(p);
        EXPECT_EQ(nullptr, p->CreateNewNode(row.szQuery, 1)) << row.szQuery;
        if (row.szError != nullptr)
        {
            EXPECT_EQ(row.szError, p->GetLastError()) << row.szQuery;
        }
        EXPECT_EQ("<Root><Item/></Root>", p->GetContainedXML(TRUE, false)) << row.szQuery;
    }

    Wrapper pReadOnly(Factory().GetNewXMLDataWrapper("<Root/>", true));
    ASSERT_TRUE(pReadOnly->Loaded());
    EXPECT_EQ(nullptr, pReadOnly->CreateNewNode("//Root/A", 1));
    EXPECT_EQ("Contained Data is Read Only", pReadOnly->GetLastError());
}

TEST_F(XMLDataWrapperWriteTest, RelativePathsAreCreatedUnderTheActiveNode)
{
    Wrapper p = FromText("<Root><Item n=\"1\"/><Item n=\"2\"/></Root>");
    ASSERT_TRUE(p);

    EXPECT_EQ(nullptr, p->CreateNewNode("A/B", 0)); // no active node

    ASSERT_TRUE(p->SelectNode("//Root/Item[@n='2']", 1));
    DOMNode* pB = p->CreateNewNode("A/B", 0);
    ASSERT_NE(nullptr, pB);
    EXPECT_FALSE(p->SingleNodeActive()); // its Xalan node went with the rebuilt view
    EXPECT_EQ("<Root><Item n=\"1\"/><Item n=\"2\"><A><B/></A></Item></Root>", p->GetContainedXML(TRUE, false));
}

TEST_F(XMLDataWrapperWriteTest, UpdateRawNodeKeepsTheActiveNodeUnlessItAddsANode)
{
    Wrapper p = FromDataFile(kWriteDoc);
    ASSERT_TRUE(p);

    ASSERT_TRUE(p->SelectNode("//Root/Holder", 1));
    EXPECT_TRUE(p->UpdateRawNode(p->GetRawDOM("//Root/Holder", 1), "new"));
    EXPECT_TRUE(p->SingleNodeActive());
    EXPECT_EQ("<Holder>new<Old>x</Old></Holder>", p->GetContainedXML(FALSE, false));

    DOMNode* pOld = p->GetRawDOM("//Root/Holder/Old", 1);
    ASSERT_NE(nullptr, pOld);
    ASSERT_TRUE(p->RemoveNode("//Root/Holder/Old/text()", 1));
    ASSERT_TRUE(p->SelectNode("//Root/Holder", 1));
    EXPECT_TRUE(p->UpdateRawNode(p->GetRawDOM("//Root/Holder/Old", 1), "y"));
    EXPECT_FALSE(p->SingleNodeActive());
    EXPECT_EQ("y", p->GetDataStr("//Root/Holder/Old", 1));

    EXPECT_FALSE(p->UpdateRawNode(nullptr, "z"));
}

TEST_F(XMLDataWrapperWriteTest, SetCDATAValueReplacesTheChildrenAndConvertsTagsOnRequest)
{
    struct Row
    {
        bool bConvert;
        const char* szExpected;
    };
    for (const Row& row : {Row{true, "<Holder><![CDATA[a<b & c]]></Holder>"},
                           Row{false, "<Holder><![CDATA[a&lt;b &amp; c]]></Holder>"}})
    {
        Wrapper p = FromDataFile(kWriteDoc);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->SetCDATAValue("//Root/Holder", "a&lt;b &amp; c", 1, row.bConvert));
        EXPECT_EQ(row.szExpected, p->GetContainedXML("//Root/Holder", 1, false));
    }

    Wrapper p = FromDataFile(kWriteDoc);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->SetCDATAValue("//Root/Notes/Note", "created", 1, false));
    EXPECT_EQ("created", p->GetDataStr("//Root/Notes/Note", 1));
}

TEST_F(XMLDataWrapperWriteTest, SetCDATAValueEmbedsAnotherWrappersDocument)
{
    Wrapper p = FromDataFile(kWriteDoc);
    Wrapper pInner = FromText("<Inner a=\"1\">x</Inner>");
    ASSERT_TRUE(p && pInner);

    EXPECT_TRUE(p->SetCDATAValue("//Root/Payload", pInner.get(), 1, false, false));
    EXPECT_EQ("<Inner a=\"1\">x</Inner>", p->GetDataStr("//Root/Payload", 1));

    EXPECT_TRUE(p->SetCDATAValue("//Root/Payload", pInner.get(), 1, false, true));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Inner a=\"1\">x</Inner>",
              p->GetDataStr("//Root/Payload", 1));

    Wrapper pEmpty(Factory().GetNewXMLDataWrapper());
    EXPECT_FALSE(p->SetCDATAValue("//Root/Payload", pEmpty.get(), 1, false, false));
    EXPECT_EQ("SetCDATAValue: Invalid XML Provided!!!", p->GetLastError());
    EXPECT_FALSE(p->SetCDATAValue("//Root/Payload", static_cast<XMLDataWrapper*>(nullptr), 1, false, false));
    EXPECT_EQ("SetCDATAValue: Invalid XML Provided!!!", p->GetLastError());
}

TEST_F(XMLDataWrapperWriteTest, RemoveNodeTakesElementsOutButNotAttributes)
{
    Wrapper p = FromDataFile(kWriteDoc);
    ASSERT_TRUE(p);

    ASSERT_TRUE(p->LoadNodeList("//Root/Item", 1));
    EXPECT_TRUE(p->RemoveNode("//Root/Item[1]", 1));
    EXPECT_EQ("<Root id=\"1\"><Item>b</Item><Holder>text<Old>x</Old></Holder><Number>7</Number></Root>",
              p->GetContainedXML(TRUE, false));

    EXPECT_FALSE(p->RemoveNode("//Root/Nothing", 1));

    EXPECT_FALSE(p->RemoveNode("//Root/@id", 1));
    EXPECT_EQ("Cannot Remove Root Node!!!", p->GetLastError());

    EXPECT_TRUE(p->RemoveNode("//Root", 1));
    EXPECT_EQ("", p->GetContainedXML(TRUE, false));
}

// A query's text node in a writable wrapper is the whole run of text and CDATA sections
// side by side: it reads as the run, through the wrapper and through its DOM node; a write
// through it leaves one piece of the first piece's kind holding the new text, and removing
// it removes the run. The document itself writes back as it did.
TEST_F(XMLDataWrapperWriteTest, ATextNodeOfTextAndCDATAIsReadWrittenAndRemovedWhole)
{
    const std::string strXml = "<r><e>a<![CDATA[b]]>c</e><d><![CDATA[x]]>y</d><f>p<![CDATA[q]]><g/>z</f>"
                               "<h><![CDATA[]]></h></r>";
    Wrapper p(Factory().GetNewXMLDataWrapper(strXml.c_str(), false));
    ASSERT_TRUE(p->Loaded()) << p->GetLastError();
    // As before: an empty CDATA section writes nothing.
    EXPECT_EQ("<r><e>a<![CDATA[b]]>c</e><d><![CDATA[x]]>y</d><f>p<![CDATA[q]]><g/>z</f><h/></r>",
              Str(p->GetContainedXML(1, false)));

    EXPECT_EQ("abc", Str(p->GetStringValue(p->RetrieveNode("//e/text()", 1, false))));
    ASSERT_TRUE(p->LoadNodeList("//f/text()", 1));
    ASSERT_EQ(2, p->GetNodeListlength());
    EXPECT_EQ("pq", Str(p->GetListItemValue(0)));
    EXPECT_EQ("pq", Str(p->GetStringValue(p->GetListItemNode(0))));

    ASSERT_TRUE(p->SetDataStr("//e/text()", "X", 1)) << p->GetLastError();
    ASSERT_TRUE(p->SetDataStr("//d/text()", "Y", 1)) << p->GetLastError();
    ASSERT_TRUE(p->RemoveNode("//f/text()[1]", 1)) << p->GetLastError();
    // A run of empty CDATA sections only is no node until it holds text.
    EXPECT_FALSE(p->NodeExists("//h/text()", 1));
    ASSERT_TRUE(p->SelectNode("//h", 1));
    ASSERT_TRUE(p->UpdateRawNode(p->GetRawDOM(0, false)->getFirstChild(), "H")) << p->GetLastError();
    EXPECT_EQ("<r><e>X</e><d><![CDATA[Y]]></d><f><g/>z</f><h><![CDATA[H]]></h></r>", Str(p->GetContainedXML(1, false)));
    EXPECT_EQ("H", Str(p->GetSingleValue("//h/text()", 1)));
    EXPECT_EQ("1", Str(p->GetSingleValue("count(//f/text())", 1)));

    // The active text node stays active through a write that joins its run.
    Wrapper q(Factory().GetNewXMLDataWrapper("<r><e>a<![CDATA[b]]></e></r>", false));
    ASSERT_TRUE(q->SelectNode("/r/e/text()", 1));
    ASSERT_TRUE(q->UpdateActiveNode("Z")) << q->GetLastError();
    EXPECT_EQ("Z", Str(q->GetSingleValue("", 0)));
    EXPECT_EQ("<r><e>Z</e></r>", Str(q->GetContainedXML(1, false)));
}

// A text emptied by a write is no text node any more, as in a wrapper of the document's
// own dump, which writes nothing for it; written again, it is one again. After each write
// the live wrapper answers as fresh wrappers of its dump do, writable and read-only.
TEST_F(XMLDataWrapperWriteTest, AnEmptiedTextIsNoTextNodeAsInItsDump)
{
    const char* const queries[] = {"count(//text())",       "count(//a/text())", "count(//a/node())",
                                   "count(/r/*[text()])",   "count(//c/text())", "name(//text()[1]/..)",
                                   "count(//b/following::text())", "count(//d/text())", "string(/r)"};
    const struct
    {
        const char* szWhat;
        std::function<bool(XMLDataWrapper&)> write;
    } writes[] = {
        {"a text through text()", [](XMLDataWrapper& w) { return w.SetDataStr("//a/text()", "", 1); }},
        {"a text through its element", [](XMLDataWrapper& w) { return w.SetDataStr("//a", "", 1); }},
        {"a CDATA section", [](XMLDataWrapper& w) { return w.SetDataStr("//b/text()", "", 1); }},
        {"a run of text and CDATA", [](XMLDataWrapper& w) { return w.SetDataStr("//c/text()", "", 1); }},
        {"the active text node",
         [](XMLDataWrapper& w) { return w.SelectNode("//d/text()", 1) && w.UpdateActiveNode(""); }},
        {"a text written again", [](XMLDataWrapper& w) { return w.SetDataStr("//a", "z", 1); }},
        {"a CDATA section written again", [](XMLDataWrapper& w) { return w.SetDataStr("//b", "w", 1); }},
    };
    Wrapper p(Factory().GetNewXMLDataWrapper("<r><a>x</a><b><![CDATA[y]]></b><c>p<![CDATA[q]]></c><d>t</d></r>", false));
    ASSERT_TRUE(p->Loaded()) << p->GetLastError();
    for (const auto& write : writes)
    {
        ASSERT_TRUE(write.write(*p)) << write.szWhat << ": " << p->GetLastError();
        const std::string strDump = Str(p->GetContainedXML(1, false));
        for (bool bReadOnly : {false, true})
        {
            Wrapper pFresh(Factory().GetNewXMLDataWrapper(strDump.c_str(), bReadOnly));
            ASSERT_TRUE(pFresh->Loaded()) << strDump;
            for (const char* szQuery : queries)
                EXPECT_EQ(Str(pFresh->GetSingleValue(szQuery, 1)), Str(p->GetSingleValue(szQuery, 1)))
                    << write.szWhat << ", " << szQuery << " on " << strDump << (bReadOnly ? " (read-only)" : "");
        }
    }
    EXPECT_EQ("<r><a>z</a><b>w</b><c/><d/></r>", Str(p->GetContainedXML(1, false)));
}

TEST_F(XMLDataWrapperWriteTest, SetAttribValueChangesOrAddsAttributes)
{
    Wrapper p = FromDataFile(kWriteDoc);
    ASSERT_TRUE(p);

    EXPECT_TRUE(p->SetAttribValue("//Root", "id", "2", 1));
    EXPECT_TRUE(p->SetAttribValue("//Root", "kind", "a\"b", 1));
    EXPECT_TRUE(p->SetAttribValue("//Root/Extra/Deep", "n", "3", 1)); // the parent is created
    EXPECT_EQ("2", p->GetSingleValue("//Root/@id", 1));
    EXPECT_EQ("a\"b", p->GetSingleValue("//Root/@kind", 1));
    EXPECT_EQ("3", p->GetSingleValue("//Root/Extra/Deep/@n", 1));

    // Typed setters address attributes the same way, creating them when missing.
    EXPECT_TRUE(p->SetDataInt("//Root/Number/@unit", 12, 1));
    EXPECT_TRUE(p->SetDataInt("//Root/Number/@unit", 13, 1));
    EXPECT_EQ(13, p->GetDataInt("//Root/Number/@unit", 1));
    EXPECT_EQ("<Number unit=\"13\">7</Number>", p->GetContainedXML("//Root/Number", 1, false));

    DOMNode* pText = p->GetRawDOM("//Root/Holder/text()", 1);
    ASSERT_NE(nullptr, pText);
    EXPECT_FALSE(p->SetAttribValue(pText, "n", "1"));
    EXPECT_EQ("SetAttribValue: Parent Attributes Not Found", p->GetLastError());

    EXPECT_FALSE(p->SetAttribValue(static_cast<DOMNode*>(nullptr), "n", "1"));
    EXPECT_EQ("SetAttribValue: Parent Node Not Found", p->GetLastError());
}

TEST_F(XMLDataWrapperWriteTest, XMLStringTagsEscapeAndUnescapeTheFiveCharacters)
{
    struct Row
    {
        const char* szPlain;
        const char* szEscaped;
    };
    for (const Row& row : std::vector<Row>{{"x<y&z", "x&lt;y&amp;z"},
                                           {"\"a\" 'b' >", "&quot;a&quot; &apos;b&apos; &gt;"},
                                           {"&&", "&amp;&amp;"},
                                           {"plain", "plain"}})
    {
        EXPECT_EQ(row.szEscaped, XMLDataWrapper::AddXMLStringTags(row.szPlain)) << row.szPlain;
        EXPECT_EQ(row.szPlain, XMLDataWrapper::RemoveXMLStringTags(row.szEscaped)) << row.szEscaped;
    }
}

TEST_F(XMLDataWrapperWriteTest, UnescapingIsOneLeftToRightPass)
{
    EXPECT_EQ("&lt;", XMLDataWrapper::RemoveXMLStringTags("&amp;lt;"));
    EXPECT_EQ("&amp;", XMLDataWrapper::RemoveXMLStringTags("&amp;amp;"));
    EXPECT_EQ("&unknown; & &am", XMLDataWrapper::RemoveXMLStringTags("&unknown; &amp; &am"));
    // Escaping then unescaping gives the text back.
    for (const char* szText : {"&lt;", "&amp;", "a<b&c", "&quot;'", "", "&amp;lt;>"})
        EXPECT_EQ(szText, XMLDataWrapper::RemoveXMLStringTags(XMLDataWrapper::AddXMLStringTags(szText))) << szText;
}

TEST_F(XMLDataWrapperWriteTest, EnsureValidXMLStringReplacesBytesXMLCannotHold)
{
    struct Row
    {
        std::string strIn;
        const char* szOut;
    };
    for (const Row& row : std::vector<Row>{{std::string("a\x01z"), "a?z"},
                                           {std::string("t\tr\rn\n"), "t\tr\rn\n"},
                                           {std::string("caf\xC3\xA9"), "caf??"},
                                           {std::string("ab\0cd", 5), "ab"},
                                           {std::string("~\x7F\x80"), "~\x7F?"}})
        EXPECT_EQ(row.szOut, XMLDataWrapper::EnsureValidXMLString(zelkString(row.strIn))) << row.szOut;
}

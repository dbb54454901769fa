// Reading a wrapper's document by XPath: the bRoot addressing rule, trimming, CDATA values
// and "RefLookup=" references, the active single node and the readers' error texts.
#include "XMLWrapperTestFixture.h"

#include <malloc.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "TableValueLookup.h"
#include "XPathQueryCache.h"

using xercesc::DOMNode;

namespace
{

// A lookup that answers from a fixed table and remembers the keys it was asked for.
class FakeLookup : public TableValueLookup
{
public:
    bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override
    {
        m_asked.push_back(sKeyName);
        return TableValueLookup::GetStringValue(sKeyName, strResult, strSource);
    }

    std::vector<std::string> m_asked;
};

class XMLDataWrapperReadTest : public XMLWrapperTestFixture
{
protected:
    static std::string Str(const zelkString& s) { return std::string(s.c_str()); }

    static std::string NodeName(const DOMNode* pNode)
    {
        return pNode != nullptr ? Str(zelkString(pNode->getNodeName())) : "<null>";
    }
};

TEST_F(XMLDataWrapperReadTest, FormattedQueryPrefixesOnlyWhenRootIsExactlyOne)
{
    Wrapper p = FromText("<Root/>");
    struct Row
    {
        const char* szDataQuery;
        const char* szName;
        BOOL bRoot;
        const char* szExpected;
    };
    const Row rows[] = {
        {"//Config", "Item", 1, "//Config/Item"},
        {"//Config", "Item", 2, "Item"},
        {"//Config", "Item", -1, "Item"},
        {"//Config", "Item", 0, "Item"},
        {"//Config", "//Item", 1, "//Item"},
        {"//Config", ".//Item", 1, ".//Item"},
        {"//Config", "/Item", 1, "//Config//Item"},
        {"//Config", "./Item", 1, "//Config/./Item"},
        {"//Config", "", 1, "//Config"},
        {"//Config", "", 2, ""},
        {"//Config", "", 0, ""},
        {"", "Item", 1, "Item"},
        {"", "", 1, ""},
    };
    for (const Row& row : rows)
    {
        p->SetDataAccessQuery(row.szDataQuery);
        EXPECT_EQ(row.szExpected, Str(p->GetFormattedDataQuery(row.szName, row.bRoot)))
            << "data query '" << row.szDataQuery << "', name '" << row.szName << "', bRoot " << row.bRoot;
    }
}

// The same name reads different nodes by bRoot: 1 adds the data access query, any other
// non-zero value evaluates from the root element, 0 from the active single node.
TEST_F(XMLDataWrapperReadTest, RootFlagChoosesQueryAndStartingNode)
{
    Wrapper p = FromDataFile("h3_read.xml");
    p->SetDataAccessQuery("//Config");
    ASSERT_TRUE(p->SelectNode("//Root/Other", TRUE));
    struct Row
    {
        const char* szName;
        BOOL bRoot;
        const char* szExpected;
    };
    const Row rows[] = {
        {"Item", 1, "a"},          // //Config/Item
        {"Item", 2, "top"},        // Item below the root element
        {"Item", -1, "top"},       // any non-zero value starts at the root element
        {"Item", 0, "other"},      // Item below the active node
        {"//Item", 1, "top"},      // first in document order, no prefix
        {".//Item", 0, "other"},   // relative to the active node
        {"../Item", 0, "top"},     // up from the active node
        {"Attr/@name", 1, "first"} // attribute through the prefix
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.szExpected, Str(p->GetDataStr(row.szName, row.bRoot)))
            << "name '" << row.szName << "', bRoot " << row.bRoot;
        EXPECT_EQ("", Str(p->GetLastError())) << row.szName;
    }
    // The same rule decides existence.
    EXPECT_TRUE(p->CheckIfNodeExists("Tax", 1));
    EXPECT_FALSE(p->CheckIfNodeExists("Tax", 2));
    EXPECT_FALSE(p->CheckIfNodeExists("Tax", 0));
}

TEST_F(XMLDataWrapperReadTest, ValuesAreTrimmedUnlessTrimmingIsOffButCDATAAlwaysLosesSpaces)
{
    Wrapper p = FromDataFile("h3_read.xml");
    struct Row
    {
        const char* szQuery;
        const char* szTrimmed;
        const char* szUntrimmed;
    };
    const Row rows[] = {
        {"//Config/Item", "a", "  a  "},
        {"//Config/Spaced", "v", "\t\n v \n"},
        {"//Config/Plain", "abc", "abc"},             // CDATA: spaces go through the reference step
        {"//Config/Mixed", "axy", "axy"},             // XPath string value: all text below
        {"//Config/NotRef", "refLookup=TaxRate", "refLookup=TaxRate"}, // the prefix is case-sensitive
        {"//Config/Missing", "", ""},
    };
    for (const Row& row : rows)
    {
        p->SetTrimWhiteSpace(true);
        EXPECT_EQ(row.szTrimmed, Str(p->GetSingleValue(row.szQuery, TRUE))) << row.szQuery;
        p->SetTrimWhiteSpace(false);
        EXPECT_EQ(row.szUntrimmed, Str(p->GetSingleValue(row.szQuery, TRUE))) << row.szQuery;
        EXPECT_EQ("", Str(p->GetLastError())) << row.szQuery;
    }
}

TEST_F(XMLDataWrapperReadTest, StringValueOfANodeJoinsOnlyItsDirectText)
{
    Wrapper p = FromDataFile("h3_read.xml");
    DOMNode* pMixed = p->RetrieveNode("//Config/Mixed", TRUE, false);
    ASSERT_NE(nullptr, pMixed);
    EXPECT_EQ("ay", Str(p->GetStringValue(pMixed)));
    ASSERT_TRUE(p->SetActiveNodeFromDOM(pMixed));
    EXPECT_EQ("ay", Str(p->GetDataStr("", FALSE)));

    // A Xerces attribute keeps its value in a text child; both forms read it.
    DOMNode* pCode = p->RetrieveNode("//Config/Attr/@code", TRUE, false);
    ASSERT_NE(nullptr, pCode);
    EXPECT_EQ("42", Str(p->GetStringValue(pCode)));
    p->SetTrimWhiteSpace(false);
    EXPECT_EQ(" 42 ", Str(p->GetStringValue(pCode)));
    EXPECT_EQ(" 42 ", Str(p->GetStringValue(p->GetActiveQueryNode("//Config/Attr/@code", TRUE))));
}

TEST_F(XMLDataWrapperReadTest, RefLookupValuesResolveThroughTheLookup)
{
    Wrapper p = FromDataFile("h3_read.xml");
    // Without a lookup a reference reads as nothing.
    EXPECT_EQ("", Str(p->GetSingleValue("//Config/Tax", TRUE)));

    FakeLookup lookup;
    lookup.m_values["TaxRate"] = "19.5";
    p->SetLookupReference(&lookup);
    EXPECT_EQ("19.5", Str(p->GetSingleValue("//Config/Tax", TRUE)));
    ASSERT_FALSE(lookup.m_asked.empty());
    EXPECT_EQ("TaxRate", lookup.m_asked.back()); // the key loses its spaces

    // The active node read itself, and the DOM node's string value, resolve alike.
    ASSERT_TRUE(p->SelectNode("//Config/Tax", TRUE));
    EXPECT_EQ("19.5", Str(p->GetDataStr("", FALSE)));
    EXPECT_EQ("19.5", Str(p->GetStringValue(p->RetrieveNode("//Config/Tax", TRUE, false))));

    // An unknown key reads as nothing; a plain CDATA value is left alone.
    lookup.m_values.clear();
    EXPECT_EQ("", Str(p->GetSingleValue("//Config/Tax", TRUE)));
    EXPECT_EQ("abc", Str(p->GetSingleValue("//Config/Plain", TRUE)));
    EXPECT_EQ("", Str(p->GetLastError()));
}

TEST_F(XMLDataWrapperReadTest, QueryEndingInSlashIsRefusedByEveryReader)
{
    Wrapper p = FromDataFile("h3_read.xml");
    ASSERT_TRUE(p->SelectNode("//Root/Other", TRUE));
    const std::string strRefusal = "Invalid Xpath Provided to query: Item/";

    EXPECT_EQ("", Str(p->GetSingleValue("Item/", TRUE)));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    EXPECT_EQ("", Str(p->GetDataStr("Item/", FALSE)));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    EXPECT_FALSE(p->SelectNode("Item/", TRUE));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    EXPECT_EQ(nullptr, p->GetActiveQueryNode("Item/", TRUE));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    EXPECT_EQ(nullptr, p->RetrieveNode("Item/", TRUE, true));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    EXPECT_FALSE(p->NodeExists("Item/", TRUE));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));

    // The refusals left the active node where it was.
    EXPECT_TRUE(p->SingleNodeActive());
    EXPECT_EQ("//Root/Other", Str(p->GetActiveSelectQuery()));
    EXPECT_EQ("other", Str(p->GetDataStr("Item", FALSE)));
}

TEST_F(XMLDataWrapperReadTest, MissingNodeIsNotAnErrorButBadXPathIs)
{
    Wrapper p = FromDataFile("h3_read.xml");
    EXPECT_EQ("", Str(p->GetSingleValue("//Root/Nothing", TRUE)));
    EXPECT_EQ("", Str(p->GetLastError()));
    EXPECT_FALSE(p->NodeExists("//Root/Nothing", TRUE));
    EXPECT_EQ(nullptr, p->RetrieveNode("//Root/Nothing", TRUE, false));
    EXPECT_EQ(nullptr, p->GetActiveQueryNode("//Root/Nothing", TRUE));
    EXPECT_FALSE(p->SelectNode("//Root/Nothing", TRUE));
    EXPECT_EQ("", Str(p->GetLastError()));

    EXPECT_EQ("", Str(p->GetSingleValue("//Root[", TRUE)));
    EXPECT_EQ(0u, Str(p->GetLastError()).rfind("Error loading //Root[: Err = ", 0)) << p->GetLastError();
    EXPECT_FALSE(p->NodeExists("//Root[", TRUE));
    EXPECT_EQ(0u, Str(p->GetLastError()).rfind("Error loading //Root[: Err = ", 0)) << p->GetLastError();
}

// A selection that fails on a bad query reports failure even when a node was active
// before, so a caller does not go on reading below the old node.
TEST_F(XMLDataWrapperReadTest, SelectNodeWithBadXPathFailsAndKeepsThePreviousNode)
{
    Wrapper p = FromDataFile("h3_read.xml");
    ASSERT_TRUE(p->SelectNode("//Root/Other", TRUE));
    EXPECT_FALSE(p->SelectNode("Item[", FALSE));
    EXPECT_EQ(0u, Str(p->GetLastError()).rfind("Error loading Item[: Err = ", 0)) << p->GetLastError();
    EXPECT_TRUE(p->SingleNodeActive());
    EXPECT_EQ("//Root/Other", Str(p->GetActiveSelectQuery()));
}

TEST_F(XMLDataWrapperReadTest, ActiveNodeIsSelectedFromTheRootOrFromTheActiveNode)
{
    Wrapper p = FromDataFile("h3_read.xml");
    // Relative selection needs an active node.
    EXPECT_FALSE(p->SelectNode("Config", FALSE));
    EXPECT_FALSE(p->SingleNodeActive());
    EXPECT_FALSE(p->NodeExists("", FALSE));
    EXPECT_EQ(nullptr, p->GetActiveQueryNode("", FALSE));
    EXPECT_EQ(nullptr, p->RetrieveNode("", FALSE, false));

    ASSERT_TRUE(p->SelectNode("Config", TRUE)); // relative to the root element
    EXPECT_EQ("Config", Str(p->GetActiveSelectQuery()));
    EXPECT_TRUE(p->NodeExists("", FALSE));
    EXPECT_EQ("Config", NodeName(p->RetrieveNode("", FALSE, false)));
    ASSERT_TRUE(p->SelectNode("Attr", FALSE));
    EXPECT_EQ("first", Str(p->GetAttribValue("name")));
    EXPECT_EQ("42", Str(p->GetAttribValue("code")));
    EXPECT_EQ("", Str(p->GetAttribValue("missing")));
    EXPECT_EQ("", Str(p->GetLastError()));

    // Nothing found from the active node leaves no node active.
    EXPECT_FALSE(p->SelectNode("Nothing", FALSE));
    EXPECT_FALSE(p->SingleNodeActive());
    EXPECT_EQ("", Str(p->GetAttribValue("name")));
    EXPECT_EQ("", Str(p->GetDataStr("", FALSE)));
}

TEST_F(XMLDataWrapperReadTest, ActiveQueryNodeReadsWithoutMovingTheActiveNode)
{
    Wrapper p = FromDataFile("h3_read.xml");
    p->SetDataAccessQuery("//Config");
    xalanc::XalanNode* pRoot = p->GetActiveQueryNode("", 2);
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ("Root", Str(XMLDataWrapper::zelkStringFromXalanDOMChar(pRoot->getNodeName().c_str())));

    xalanc::XalanNode* pConfig = p->GetActiveQueryNode("", TRUE); // the data access query itself
    ASSERT_NE(nullptr, pConfig);
    EXPECT_EQ("Config", Str(XMLDataWrapper::zelkStringFromXalanDOMChar(pConfig->getNodeName().c_str())));
    EXPECT_FALSE(p->SingleNodeActive());

    ASSERT_TRUE(p->SetActiveNodeFromQueryNode(pConfig));
    EXPECT_EQ("Selected DOMNode", Str(p->GetActiveSelectQuery()));
    EXPECT_EQ("a", Str(p->GetDataStr("Item", FALSE)));
    EXPECT_EQ(pConfig, p->GetActiveQueryNode("", FALSE));

    EXPECT_FALSE(p->SetActiveNodeFromQueryNode(nullptr));
    EXPECT_FALSE(p->SingleNodeActive());
}

TEST_F(XMLDataWrapperReadTest, ActiveNodeFromADOMNode)
{
    Wrapper p = FromDataFile("h3_read.xml");
    DOMNode* pOther = p->RetrieveNode("//Root/Other", TRUE, false);
    ASSERT_NE(nullptr, pOther);
    ASSERT_TRUE(p->SetActiveNodeFromDOM(pOther));
    EXPECT_EQ("Selected DOMNode", Str(p->GetActiveSelectQuery()));
    EXPECT_EQ("other", Str(p->GetDataStr("Item", FALSE)));
    EXPECT_EQ(pOther, p->GetRawDOM(FALSE, false));

    EXPECT_FALSE(p->SetActiveNodeFromDOM(nullptr));
    EXPECT_FALSE(p->SingleNodeActive());
}

TEST_F(XMLDataWrapperReadTest, RetrieveNodeCreatesTheMissingPathOnlyWhenAsked)
{
    Wrapper p = FromDataFile("h3_read.xml");
    EXPECT_EQ(nullptr, p->RetrieveNode("//Root/New/Leaf", TRUE, false));
    EXPECT_FALSE(p->NodeExists("//Root/New", TRUE));

    DOMNode* pLeaf = p->RetrieveNode("//Root/New/Leaf", TRUE, true);
    ASSERT_NE(nullptr, pLeaf);
    EXPECT_EQ("Leaf", NodeName(pLeaf));
    EXPECT_EQ("New", NodeName(pLeaf->getParentNode()));
    EXPECT_EQ(pLeaf, p->RetrieveNode("//Root/New/Leaf", TRUE, false));
}

TEST_F(XMLDataWrapperReadTest, ReadersOfAnEmptyWrapperGiveNothing)
{
    Wrapper p(Factory().GetNewXMLDataWrapper());
    ASSERT_FALSE(p->Loaded());
    p->SetLastError("before");
    EXPECT_EQ("", Str(p->GetSingleValue("//Root", TRUE)));
    EXPECT_EQ("", Str(p->GetDataStr("Root", TRUE)));
    EXPECT_FALSE(p->NodeExists("//Root", TRUE));
    p->SetLastError("before");
    EXPECT_FALSE(p->SelectNode("//Root", TRUE));
    EXPECT_EQ(nullptr, p->GetActiveQueryNode("//Root", TRUE));
    EXPECT_EQ(nullptr, p->RetrieveNode("//Root", TRUE, true));
    EXPECT_EQ("before", Str(p->GetLastError())); // these three leave it alone
    EXPECT_EQ("", Str(p->GetRootElementName()));
}

TEST_F(XMLDataWrapperReadTest, ReadOnlyDocumentReadsByXPathButHasNoDOM)
{
    Wrapper p(Factory().GetNewXMLDataWrapper(true, ""));
    ASSERT_TRUE(p->Load(DataFile("h3_read.xml").c_str())) << p->GetLastError();
    EXPECT_EQ("a", Str(p->GetDataStr("//Config/Item", TRUE)));
    ASSERT_TRUE(p->SelectNode("//Root/Config/Attr", TRUE));
    EXPECT_EQ("first", Str(p->GetAttribValue("name")));
    EXPECT_TRUE(p->NodeExists("", FALSE));

    EXPECT_EQ(nullptr, p->RetrieveNode("//Root/Config", TRUE, false));
    EXPECT_EQ("", Str(p->GetRootElementName()));
    EXPECT_NE(nullptr, p->GetActiveQueryNode("//Root/Config", TRUE));
}

TEST_F(XMLDataWrapperReadTest, RootElementName)
{
    Wrapper p = FromDataFile("h3_read.xml");
    EXPECT_EQ("Root", Str(p->GetRootElementName()));
}

TEST_F(XMLDataWrapperReadTest, CharBufferCopyStopsAtTheBufferSize)
{
    struct Row
    {
        const char* szText;
        int nMaxLen;
        std::u16string expected; // the buffer's first 6 units
    };
    const Row rows[] = {
        {"abc", 6, std::u16string(u"abc\0##", 6)}, // shorter: text and terminator
        {"abc", 3, std::u16string(u"abc###", 6)},  // as long as the buffer: no terminator
        {"abcdef", 2, std::u16string(u"ab####", 6)},
        {"", 1, std::u16string(u"\0#####", 6)},
    };
    for (const Row& row : rows)
    {
        XMLCh buffer[6];
        std::fill(buffer, buffer + 6, u'#');
        XMLDataWrapper::SetXMLCharFromZelkString(row.szText, buffer, row.nMaxLen);
        EXPECT_EQ(row.expected, std::u16string(buffer, buffer + 6)) << row.szText << " in " << row.nMaxLen;
    }
    XMLDataWrapper::SetXalanCharFromZelkString("abc", nullptr, 4); // a null buffer is left alone

    xalanc::XalanDOMString strXalan(u"old");
    XMLDataWrapper::SetXalanStringFromZelkString("new text", strXalan);
    EXPECT_EQ("new text", Str(XMLDataWrapper::zelkStringFromXalanDOMChar(strXalan.c_str())));
    EXPECT_EQ("", Str(XMLDataWrapper::zelkStringFromXMLCh(nullptr)));
}

} // namespace

// Reads, writes and node lookups all aim at the first selected node in document order, also
// where the descendant axis meets an element nested in one of its own name.
TEST_F(XMLDataWrapperReadTest, SingleNodeSelectionsTakeTheFirstNodeInDocumentOrder)
{
    Wrapper p = FromText("<Root id='outer'><Root id='inner'><Leaf>deep</Leaf></Root><Leaf>top</Leaf></Root>");
    DOMNode* pRoot = p->RetrieveNode("//Root", TRUE, false);
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(p->GetRawDOM(TRUE, false), pRoot);
    EXPECT_EQ("outer", Str(p->GetDataStr("//Root/@id", TRUE)));
    EXPECT_EQ("outer", Str(p->GetDataStr("(//Root)[1]/@id", TRUE)));
    EXPECT_EQ("outer", Str(p->GetSingleValue("//Root/@id", TRUE)));
    EXPECT_EQ("deep", Str(p->GetDataStr("//Leaf", TRUE)));
    ASSERT_TRUE(p->SelectNode("//Root", TRUE));
    EXPECT_EQ("outer", Str(p->GetAttribValue("id")));
    ASSERT_TRUE(p->SelectNode("//Leaf", TRUE));
    EXPECT_EQ("deep", Str(p->GetDataStr("", FALSE)));

    p->SetDataAccessQuery("//Root");
    ASSERT_TRUE(p->SetDataStr("A", "v", 1));
    EXPECT_EQ("v", Str(p->GetDataStr("/Root/A", 2)));
    EXPECT_FALSE(p->NodeExists("/Root/Root/A", 2));
}

// Paths of plain names are read by walking the view; each must read what the same path
// with its axes spelt out reads through an evaluation: the first match in document order
// even where an earlier parent has no match, nothing for a missing node, names in a
// namespace, CDATA and "RefLookup=" values, from the root and from the active node, and
// whole lists.
TEST_F(XMLDataWrapperReadTest, PlainPathsReadWhatTheirEvaluatedFormsRead)
{
    struct Row
    {
        const char* szXml;
        const char* szActive; // selected from the root first when set
        const char* szPlain;
        const char* szSpelt;
        BOOL bRoot;
    };
    const Row rows[] = {
        {"<D><B/><B><C>2</C><C>3</C></B></D>", nullptr, "/D/B/C", "/child::D/child::B/child::C", TRUE},
        {"<D><B><X>1</X></B><B><C>2</C></B></D>", nullptr, "/D/B/C", "/child::D/child::B/child::C", TRUE},
        {"<D><B>a<E>b</E>c</B></D>", nullptr, "/D/B", "/child::D/child::B", TRUE},
        {"<D><B/></D>", nullptr, "/D/Missing", "/child::D/child::Missing", TRUE},
        {"<D><B/></D>", nullptr, "/Other/B", "/child::Other/child::B", TRUE},
        {"<D xmlns='urn:x'><B>ns</B></D>", nullptr, "/D/B", "/child::D/child::B", TRUE},
        {"<D xmlns:p='urn:x'><p:B>ns</p:B><B>plain</B></D>", nullptr, "/D/B", "/child::D/child::B", TRUE},
        {"<D><B><![CDATA[ in cdata ]]></B></D>", nullptr, "/D/B", "/child::D/child::B", TRUE},
        {"<D><B><![CDATA[RefLookup=Key]]></B></D>", nullptr, "/D/B", "/child::D/child::B", TRUE},
        {"<D><B><C>1</C></B><C>top</C></D>", "/D/B", "C", "child::C", FALSE},
        {"<D><B><C>1</C></B><C>top</C></D>", "/D/B", "/D/C", "/child::D/child::C", FALSE},
        {"<D><and>x</and><B_2>y</B_2></D>", nullptr, "/D/B_2", "/child::D/child::B_2", TRUE},
        {"<D><B>1</B></D>", nullptr, "D/B", "child::D/child::B", TRUE},
        // More steps than a path holds in place.
        {"<A><B><C><D><E><F><G><H><I><J>deep</J></I></H></G></F></E></D></C></B></A>", nullptr,
         "/A/B/C/D/E/F/G/H/I/J",
         "/child::A/child::B/child::C/child::D/child::E/child::F/child::G/child::H/child::I/child::J", TRUE},
        {"<A><B><C><D><E><F><G><H><I><J>deep</J></I></H></G></F></E></D></C></B></A>", nullptr,
         "//B/C/D/E/F/G/H/I/J",
         "/descendant-or-self::node()/child::B/child::C/child::D/child::E/child::F/child::G/child::H/child::I/"
         "child::J",
         TRUE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szXml) + " " + row.szPlain);
        Wrapper p = FromText(row.szXml);
        FakeLookup lookup;
        lookup.m_values["Key"] = "looked up";
        p->SetLookupReference(&lookup);
        if (row.szActive != nullptr)
        {
            ASSERT_TRUE(p->SelectNode(row.szActive, TRUE));
        }
        const std::string strSpelt = Str(p->GetSingleValue(row.szSpelt, row.bRoot));
        const std::string strSpeltError = Str(p->GetLastError());
        EXPECT_EQ(strSpelt, Str(p->GetSingleValue(row.szPlain, row.bRoot)));
        EXPECT_EQ(strSpeltError, Str(p->GetLastError()));
        EXPECT_EQ(p->NodeExists(row.szSpelt, row.bRoot), p->NodeExists(row.szPlain, row.bRoot));
        EXPECT_EQ(p->GetActiveQueryNode(row.szSpelt, row.bRoot), p->GetActiveQueryNode(row.szPlain, row.bRoot));

        // Lists hold every selected node in document order, and stay alike after a change
        // makes the view again.
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            SCOPED_TRACE(nPass);
            if (row.szActive != nullptr)
            {
                ASSERT_TRUE(p->SelectNode(row.szActive, TRUE));
            }
            ASSERT_EQ(p->LoadNodeList(row.szSpelt, "spelt", row.bRoot),
                      p->LoadNodeList(row.szPlain, "plain", row.bRoot));
            ASSERT_EQ(p->GetNodeListlength("spelt"), p->GetNodeListlength("plain"));
            for (int i = 0; i < p->GetNodeListlength("plain"); ++i)
                EXPECT_EQ(p->GetListItemNode(i, "spelt"), p->GetListItemNode(i, "plain"));
            if (nPass == 0)
            {
                ASSERT_TRUE(p->AppendDataToRawNode(p->GetRawDOM(TRUE, false), "Added", "x", true));
            }
        }
    }
}

// A plain path that starts anywhere ("//A/B") is walked too, in the DOM for a value from a
// writable document's root and in the view otherwise, and in the read-only source tree: each
// must read what the same query read through an evaluation (in parentheses) reads. The
// first match in document order even where a later match's element comes first (a nested
// A's B before its outer A's), the document element itself, a chain of steps broken part way,
// names in a namespace, string values among comments and instructions, CDATA and
// "RefLookup=" values, from the root and from the active node, and whole lists.
TEST_F(XMLDataWrapperReadTest, PathsFromAnywhereReadWhatTheirEvaluatedFormsRead)
{
    struct Row
    {
        const char* szXml;
        const char* szActive; // selected from the root first when set
        const char* szPlain;
        BOOL bRoot;
    };
    const Row rows[] = {
        {"<D><A><X><A><B>inner</B></A></X><B>outer</B></A></D>", nullptr, "//A/B", TRUE},
        {"<B>top<B>in</B></B>", nullptr, "//B", TRUE},
        {"<D><A><X><B>no</B></X></A><A><B>yes</B></A></D>", nullptr, "//A/B", TRUE},
        {"<D><C><A><B>1</B></A></C><A><B>2</B></A><C><A><B>3</B></A></C></D>", nullptr, "//C/A/B", TRUE},
        {"<D xmlns:p='urn:x'><p:B>ns</p:B><B>plain</B></D>", nullptr, "//B", TRUE},
        {"<D xmlns='urn:x'><B>ns</B></D>", nullptr, "//B", TRUE},
        {"<D xmlns:p='urn:x'><p:E><B>under</B></p:E><B>after</B></D>", nullptr, "//B", TRUE},
        {"<D><A>a<!--c-->b<?pi x?><![CDATA[c]]><E>d</E></A></D>", nullptr, "//A", TRUE},
        {"<D><A><![CDATA[RefLookup=Key]]></A></D>", nullptr, "//A", TRUE},
        {"<D><A>  spaced  </A></D>", nullptr, "//A", TRUE},
        {"<D><B/></D>", nullptr, "//Missing", TRUE},
        {"<D><B><C>1</C></B><C>top</C></D>", "/D/C", "//C", FALSE},
        {"<D><B><C>1</C></B><C>top</C></D>", "/D/C", "//B/C", TRUE},
        {"<D><A><X><B>x</B></X></A></D>", nullptr, "//A//B", TRUE},
    };
    for (const bool bReadOnly : {false, true})
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(bReadOnly ? "read-only " : "writable ") + row.szXml + " " + row.szPlain);
            Wrapper p(Factory().GetNewXMLDataWrapper(bReadOnly, ""));
            ASSERT_TRUE(p->LoadFromXML(row.szXml)) << p->GetLastError();
            FakeLookup lookup;
            lookup.m_values["Key"] = "looked up";
            p->SetLookupReference(&lookup);
            const std::string strEvaluated = std::string("(") + row.szPlain + ")";
            if (row.szActive != nullptr)
            {
                ASSERT_TRUE(p->SelectNode(row.szActive, TRUE));
            }
            const std::string strValue = Str(p->GetSingleValue(strEvaluated.c_str(), row.bRoot));
            const std::string strError = Str(p->GetLastError());
            EXPECT_EQ(strValue, Str(p->GetSingleValue(row.szPlain, row.bRoot)));
            EXPECT_EQ(strError, Str(p->GetLastError()));
            EXPECT_EQ(p->NodeExists(strEvaluated.c_str(), row.bRoot), p->NodeExists(row.szPlain, row.bRoot));
            EXPECT_EQ(p->GetActiveQueryNode(strEvaluated.c_str(), row.bRoot),
                      p->GetActiveQueryNode(row.szPlain, row.bRoot));

            ASSERT_EQ(p->LoadNodeList(strEvaluated.c_str(), row.bRoot), p->LoadNodeList(row.szPlain, "plain", row.bRoot));
            ASSERT_EQ(p->GetNodeListlength(), p->GetNodeListlength("plain"));
            std::vector<std::string> vEvaluated;
            for (int i = 0; i < p->GetNodeListlength(); ++i)
            {
                vEvaluated.push_back(Str(p->GetListItemValue(i)));
                EXPECT_EQ(p->GetListItemNode(i), p->GetListItemNode(i, "plain"));
            }
            ASSERT_TRUE(p->LoadNodeList(row.szPlain, row.bRoot) || vEvaluated.empty());
            for (int i = 0; i < static_cast<int>(vEvaluated.size()); ++i)
                EXPECT_EQ(vEvaluated[i], Str(p->GetListItemValue(i))) << i;
        }
    }
}

TEST_F(XMLDataWrapperReadTest, ReadOnlyDocumentSelectsInDocumentOrderToo)
{
    Wrapper p(Factory().GetNewXMLDataWrapper(true, ""));
    ASSERT_TRUE(p->LoadFromXML("<Root id='outer'><Root id='inner'/></Root>")) << p->GetLastError();
    EXPECT_EQ("outer", Str(p->GetDataStr("//Root/@id", TRUE)));
    ASSERT_TRUE(p->SelectNode("//Root", TRUE));
    EXPECT_EQ("outer", Str(p->GetAttribValue("id")));
}

// A query is compiled once for the process: every wrapper, on every thread, uses the same
// compiled form, and reads stay right while other threads compile and the cache starts
// over.
TEST_F(XMLDataWrapperReadTest, CompiledQueriesAreSharedByWrappersAndThreads)
{
    const XPathQueryCache::CompiledQuery pFirst = XPathQueryCache::Find("/Root/Shared");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, XPathQueryCache::Find("/Root/Shared"));
    EXPECT_EQ(nullptr, XPathQueryCache::Find("/Root/n:Shared")) << "a prefix is the document's own";

    const int nThreads = 4;
    const int nFields = 40;
    std::vector<std::string> vFailures(nThreads);
    std::vector<std::thread> vThreads;
    for (int nThread = 0; nThread < nThreads; ++nThread)
    {
        vThreads.emplace_back([&, nThread] {
            std::string strXML = "<Root>";
            for (int i = 0; i < nFields; ++i)
                strXML += "<F" + std::to_string(i) + ">" + std::to_string(nThread * 1000 + i) + "</F" +
                          std::to_string(i) + ">";
            Wrapper p = FromText((strXML + "</Root>").c_str());
            for (int nRound = 0; nRound < 3 && vFailures[nThread].empty(); ++nRound)
            {
                for (int i = 0; i < nFields; ++i)
                {
                    const std::string strRead = Str(p->GetDataStr(("/Root/F" + std::to_string(i)).c_str(), TRUE));
                    if (strRead != std::to_string(nThread * 1000 + i))
                        vFailures[nThread] = "F" + std::to_string(i) + " read " + strRead;
                }
                // Thread 0 fills the cache past its bound meanwhile, so it starts over.
                for (std::size_t i = 0; nThread == 0 && i <= XPathQueryCache::MAX_QUERIES / 2; ++i)
                    XPathQueryCache::Find("/Other/Q" + std::to_string(nRound) + "_" + std::to_string(i));
            }
        });
    }
    for (std::thread& thread : vThreads)
        thread.join();
    for (int nThread = 0; nThread < nThreads; ++nThread)
        EXPECT_EQ("", vFailures[nThread]) << "thread " << nThread;
    EXPECT_LE(XPathQueryCache::Size(), XPathQueryCache::MAX_QUERIES);
    // The query handed out first outlives the start-over and still runs.
    Wrapper p = FromText("<Root><Shared>kept</Shared></Root>");
    EXPECT_EQ("kept", Str(p->GetDataStr("/Root/Shared", TRUE)));
}

// A compiled query's token texts are kept where it was compiled, and the cache starts over
// when it is full: queries that each carry values of their own (an item's code) kept those
// texts for the process, about 500 bytes a query and without end. Ten times the cache's worth
// of such queries come and go, and the memory the process holds for them stays the same.
TEST_F(XMLDataWrapperReadTest, QueriesThatComeAndGoHoldNoMemoryOnceTheCacheStartsOver)
{
    auto compile = [](std::size_t nFirst, std::size_t nCount) {
        for (std::size_t i = nFirst; i < nFirst + nCount; ++i)
            ASSERT_NE(nullptr, XPathQueryCache::Find("//Item[@Code='" + std::to_string(i) + "']/Price"));
    };
    const std::size_t nKept = XPathQueryCache::MAX_QUERIES;
    compile(0, 2 * nKept);
    const std::size_t nBefore = ::mallinfo2().uordblks;
    compile(2 * nKept, 10 * nKept);
    const std::size_t nAfter = ::mallinfo2().uordblks;
    EXPECT_LT(nAfter, nBefore + 1024 * 1024) << "held " << nBefore << " bytes, then " << nAfter;
}

// Compiled queries are kept and used again, more of them than the wrapper keeps at once;
// a query with a namespace prefix is compiled against the document's own prefixes each
// time, also after a change has rebuilt the view.
TEST_F(XMLDataWrapperReadTest, QueriesReadTheSameWhenUsedAgain)
{
    std::string strXML = "<Root xmlns:n='urn:n'><n:Item>named</n:Item>";
    const int nFields = 100;
    for (int i = 0; i < nFields; ++i)
        strXML += "<F" + std::to_string(i) + ">" + std::to_string(i) + "</F" + std::to_string(i) + ">";
    Wrapper p = FromText((strXML + "</Root>").c_str());
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        for (int i = 0; i < nFields; ++i)
            ASSERT_EQ(std::to_string(i), Str(p->GetDataStr(("/Root/F" + std::to_string(i)).c_str(), TRUE)))
                << "round " << nRound;
        EXPECT_EQ("named", Str(p->GetDataStr("/Root/n:Item", TRUE))) << "round " << nRound;
        EXPECT_EQ("named", Str(p->GetDataStr("/Root/*[local-name()='Item']", TRUE)));
        ASSERT_TRUE(p->SetDataStr("/Root/F0", "0", TRUE));
        // A new node: the next reads go over a rebuilt view.
        ASSERT_TRUE(p->SetDataStr(("//Root/Extra" + std::to_string(nRound)).c_str(), "x", TRUE));
    }
    EXPECT_FALSE(p->SelectNode("/Root/[", TRUE));
    EXPECT_FALSE(Str(p->GetLastError()).empty());
}

// The read-only wrapper (a Xalan source tree) and the writable one (a view of the Xerces
// DOM) answer every query alike, a CDATA section being text to XPath: each query runs on
// both and every answer is compared, the single value, whether a node exists, and the node
// list with each item's value.
TEST_F(XMLDataWrapperReadTest, BothWrappersAnswerEveryQueryAlike)
{
    struct Row
    {
        std::string strXml;
        std::vector<const char*> vQueries;
    };
    const std::vector<Row> rows = {
        {"<C><w><![CDATA[only]]></w></C>",
         {"/C/w/text()", "count(/C/w/text())", "string(/C/w/text())", "/C/w", "//text()", "count(//node())",
          "/C/w/node()", "/C/w[text()='only']", "count(/C/w[text()])", "/C/w/text()[1]", "/C/w/child::text()",
          "/C/w/text ( )", "count(//node()[self::text()])", "count(/C/w/text()/ancestor-or-self::text())",
          "count(/C/w/text()/ancestor::text())", "count(/C/w/@text())", "count(/C/w[.!='text()']/text())",
          "/C/w/text()/..", "name(/C/w/text()/parent::*)"}},
        {"<C><w>a<e/><![CDATA[b]]><f/>c</w><v><![CDATA[x]]><g/><![CDATA[y]]></v><t>text()</t></C>",
         {"count(//text())", "/C/w/text()", "/C/v/text()", "count(/C/w/text())", "/C/w/text()[2]", "/C/v/text()[last()]",
          "string-length(/C/v/text()[2])", "count(/C/w/node())", "/C/w/node()[3]", "count(//e/following::text())",
          "count(//f/preceding-sibling::text())", "count(//e/following-sibling::text())", "name(//text()[.='b']/..)",
          "//text()[contains(.,'y')]", "count(/C/*[text()])", "count(//text()/preceding::text())",
          "count(//descendant::text())", "/C/t[text()='text()']", "concat(/C/w/text()[1], /C/v/text()[1])",
          "count(/C/w/text() | /C/v/text())", "sum(//text()[. = 'b'])", "/C/*[text()='y']"}},
        {"<C><w>a<![CDATA[b]]>c<e/><![CDATA[d]]>e</w><v><![CDATA[]]>x<![CDATA[ y ]]></v></C>",
         {"//text()", "/C/w/text()", "/C/w/node()", "/C/w/text()[2]", "/C/w/text()[last()]",
          "//e/preceding-sibling::node()", "//e/following::text()", "//text()/following-sibling::node()", "/C/v/text()", "name(/C/*[text()='abc'])",
          "name(/C/w/text()/..)", "//text()[position()=1]", "string(/C/w)", "normalize-space(/C/v)"}},
        {"<C><Port><![CDATA[RefLookup=Key]]></Port><Sev>Severe</Sev><Sev><![CDATA[Severe]]></Sev></C>",
         {"/C/Port/text()", "count(//Sev[text()='Severe'])", "//Sev[text()='Severe']", "/C/Sev[2]/text()",
          ".//Sev[text()='Severe']"}},
        {ReadFile(RepositoryConfig() / "Lane" / "CommConfig.xml"),
         {"count(//text())", "count(//Port/text())", "//Port/text()", "count(//node())",
          "count(//*[text()=normalize-space(text())])", "//Port[starts-with(text(),'RefLookup=')]/../Mode"}},
    };
    for (const Row& row : rows)
    {
        Wrapper pWritable(Factory().GetNewXMLDataWrapper(row.strXml.c_str(), false));
        Wrapper pReadOnly(Factory().GetNewXMLDataWrapper(row.strXml.c_str(), true));
        ASSERT_TRUE(pWritable->Loaded() && pReadOnly->Loaded()) << row.strXml.substr(0, 80);
        FakeLookup lookup;
        lookup.m_values["Key"] = "looked up";
        pWritable->SetLookupReference(&lookup);
        pReadOnly->SetLookupReference(&lookup);
        for (const char* szQuery : row.vQueries)
        {
            SCOPED_TRACE(row.strXml.substr(0, 80) + " " + szQuery);
            const std::string strValue = Str(pReadOnly->GetSingleValue(szQuery, TRUE));
            EXPECT_EQ("", Str(pReadOnly->GetLastError()));
            EXPECT_EQ(strValue, Str(pWritable->GetSingleValue(szQuery, TRUE)));
            EXPECT_EQ("", Str(pWritable->GetLastError()));
            EXPECT_EQ(pReadOnly->NodeExists(szQuery, TRUE), pWritable->NodeExists(szQuery, TRUE));
            ASSERT_EQ(pReadOnly->LoadNodeList(szQuery, TRUE), pWritable->LoadNodeList(szQuery, TRUE));
            ASSERT_EQ(pReadOnly->GetNodeListlength(), pWritable->GetNodeListlength());
            for (int i = 0; i < pReadOnly->GetNodeListlength(); ++i)
                EXPECT_EQ(Str(pReadOnly->GetListItemValue(i)), Str(pWritable->GetListItemValue(i))) << i;
        }
    }
}

// text() as the XPath data model has it, in both wrappers: an attribute is no text node on
// any axis, an empty CDATA section is no node, text and CDATA side by side are one text node
// whose value is the whole run (counts, positions, the sibling and document-order axes and
// the parent's string value see one node), and a query that does not compile is named as
// written. The answers are those of XPath 1.0; libxml2 with CDATA merged (xmllint --nocdata)
// gives the same, except that it keeps an empty text node for an empty CDATA section (the
// rows on //m).
TEST_F(XMLDataWrapperReadTest, TextTestsFollowTheXPathDataModelInBothWrappers)
{
    struct Row
    {
        const char* szQuery;
        const char* szExpected;
    };
    const struct
    {
        const char* szXml;
        std::vector<Row> rows;
    } documents[] = {
        {"<r><e x=\"1\">t<f y=\"2\"/></e><c><![CDATA[]]></c><g><![CDATA[]]><h/></g></r>",
         {
             {"count(//e/@x/self::text())", "0"},
             {"count(//e/@x/ancestor-or-self::text())", "0"},
             {"count(//e/@x/descendant-or-self::text())", "0"},
             {"count(//f/@y/ancestor-or-self::text())", "0"},
             {"count(//e/text()/self::text())", "1"},
             {"count(//e/text()/ancestor-or-self::text())", "1"},
             {"count(//e/descendant-or-self::text())", "1"},
             {"count(//c/text())", "0"},
             {"count(//g/text())", "0"},
             {"count(//text())", "1"},
             {"count(/r/*[text()])", "1"},
             {"string(//e/@x/self::node())", "1"},
         }},
        {"<r><e>a<![CDATA[b]]>c</e><f><![CDATA[x]]>y<g/>z<![CDATA[]]><![CDATA[w]]></f><h> <![CDATA[ p ]]> </h>"
         "<k><![CDATA[]]>q</k><m><![CDATA[]]></m></r>",
         {
             {"count(//e/text())", "1"},
             {"//e/text()", "abc"},
             {"string(//e/text())", "abc"},
             {"string(//e)", "abc"},
             {"count(//e/node())", "1"},
             {"count(//e/text() | //e/node())", "1"},
             {"count(//e/text()/following-sibling::node())", "0"},
             {"count(//e/text()/ancestor-or-self::text())", "1"},
             {"count(//text()[.='b'])", "0"},
             {"name(//text()[.='abc']/..)", "e"},
             {"string(//*[text()='abc'])", "abc"},
             {"count(//f/text())", "2"},
             {"//f/text()[1]", "xy"},
             {"//f/text()[2]", "zw"},
             {"//f/text()[last()]", "zw"},
             {"string(//f)", "xyzw"},
             {"count(//f/node()[2]/self::text())", "0"},
             {"count(//f/text()[1]/following-sibling::*)", "1"},
             {"name(//f/text()[2]/preceding-sibling::node()[1])", "g"},
             {"count(//g/preceding-sibling::node())", "1"},
             {"count(//g/following-sibling::text())", "1"},
             {"//g/following-sibling::text()", "zw"},
             {"//g/preceding::text()[1]", "xy"},
             {"//f/text()[contains(., 'w')]/preceding::text()[2]", "abc"},
             {"//text()[preceding-sibling::*]", "zw"},
             {"count(//text()[2])", "1"},
             {"count(//text()[contains(., 'y')])", "1"},
             {"concat(//e/text(), '|', //f/text()[2])", "abc|zw"},
             {"normalize-space(//h)", "p"},
             {"string-length(//h/text())", "5"},
             {"count(//k/text())", "1"},
             {"//k/text()", "q"},
             {"count(//m/node())", "0"},
             {"count(//e/following::text())", "4"},
             {"count(//text())", "5"},
             {"count(/r/*[text()])", "4"},
             {"count(//node())", "12"},
         }},
    };
    for (const auto& document : documents)
    {
        for (bool bReadOnly : {false, true})
        {
            Wrapper p(Factory().GetNewXMLDataWrapper(document.szXml, bReadOnly));
            ASSERT_TRUE(p->Loaded()) << p->GetLastError();
            // The values as they are, spaces and all.
            p->SetTrimWhiteSpace(false);
            for (const Row& row : document.rows)
            {
                EXPECT_EQ(row.szExpected, Str(p->GetSingleValue(row.szQuery, TRUE)))
                    << row.szQuery << (bReadOnly ? " (read-only)" : " (writable)");
                EXPECT_EQ("", Str(p->GetLastError())) << row.szQuery;
            }
            EXPECT_FALSE(p->NodeExists("//r/text()text()", TRUE));
            const std::string strError = Str(p->GetLastError());
            EXPECT_NE(std::string::npos, strError.find("//r/text()text()")) << strError;
            EXPECT_EQ(std::string::npos, strError.find("node()[")) << strError;
        }
    }
}

// Both wrappers give an element's attributes in document order, the order the text holds
// them in (as libxml2 does), not the writable DOM's order by name; copies of a writable
// document keep it, and an attribute a write adds comes after those there.
TEST_F(XMLDataWrapperReadTest, AttributesAreInDocumentOrderInBothWrappersAndTheirCopies)
{
    const char* const kNames = "concat(name(/d/@*[1]), ',', name(/d/@*[2]), ',', name(/d/@*[3]))";
    const struct
    {
        const char* szXml;
        const char* szNames;
    } documents[] = {
        {"<d bt=\"2\" at=\"1\"/>", "bt,at,"},
        {"<d at=\"1\" bt=\"2\"/>", "at,bt,"},
        {"<d c=\"3\" a=\"1\" b=\"2\"/>", "c,a,b"},
        {"<d c=\"3\" a=\"1\" b=\"2\"><e/></d>", "c,a,b"},
        {"<d xmlns:p=\"urn:p\" p:z=\"1\" y=\"2\" p:x=\"3\"/>", "p:z,y,p:x"},
    };
    for (const auto& document : documents)
    {
        for (bool bReadOnly : {false, true})
        {
            SCOPED_TRACE(std::string(document.szXml) + (bReadOnly ? " (read-only)" : " (writable)"));
            Wrapper p(Factory().GetNewXMLDataWrapper(document.szXml, bReadOnly));
            ASSERT_TRUE(p->Loaded()) << p->GetLastError();
            EXPECT_EQ(document.szNames, Str(p->GetSingleValue(kNames, TRUE)));
            const std::string strFirst = Str(p->GetSingleValue("name(/d/@*[1])", TRUE));
            EXPECT_EQ(strFirst, Str(p->GetSingleValue("name((//@*)[1])", TRUE)));
            ASSERT_TRUE(p->LoadNodeList("//@*", TRUE));
            ASSERT_LT(0, p->GetNodeListlength());
            EXPECT_EQ(Str(p->GetSingleValue("string(/d/@*[1])", TRUE)), Str(p->GetListItemValue(0)));
            if (bReadOnly)
                continue;
            Wrapper pClone(p->Clone());
            ASSERT_NE(nullptr, pClone);
            EXPECT_EQ(document.szNames, Str(pClone->GetSingleValue(kNames, TRUE))) << "the clone";
            Wrapper pCopy(p->GetDataXML("/d", TRUE, false));
            ASSERT_NE(nullptr, pCopy);
            EXPECT_EQ(document.szNames, Str(pCopy->GetSingleValue(kNames, TRUE))) << "a copy of the element";
        }
    }
    // A dump writes them in the order shown.
    Wrapper pDumped(Factory().GetNewXMLDataWrapper("<d c=\"3\" a=\"1\" b=\"2\"/>", false));
    EXPECT_EQ("c,a,b", Str(pDumped->GetSingleValue(kNames, TRUE)));
    EXPECT_EQ("<d c=\"3\" a=\"1\" b=\"2\"/>", Str(pDumped->GetContainedXML(TRUE, false)));

    for (const char* szXml : {"<d bt=\"1\"/>", "<d c=\"3\" a=\"1\"/>"})
    {
        SCOPED_TRACE(szXml);
        Wrapper p(Factory().GetNewXMLDataWrapper(szXml, false));
        ASSERT_TRUE(p->SetAttribValue("/d", "aa", "0", TRUE)) << p->GetLastError();
        EXPECT_EQ("aa", Str(p->GetSingleValue("name(/d/@*[last()])", TRUE)));
        ASSERT_TRUE(p->SetAttribValue(p->GetRawDOM(TRUE, false), "ab", "0"));
        EXPECT_EQ("aa,ab", Str(p->GetSingleValue("concat(name(/d/@*[last() - 1]), ',', name(/d/@*[last()]))", TRUE)));
    }
}

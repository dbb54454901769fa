// Node lists, the active node taken from list items and from a DOM tree walk, the Xerces
// nodes behind a wrapper, the static node tests, and what lists and walks hold after the
// document's structure has changed.
#include "XMLWrapperTestFixture.h"

#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeFilter.hpp>

using xercesc::DOMNode;
using xercesc::DOMNodeFilter;

namespace
{

// Accepts elements and skips every other node.
class ElementFilter : public DOMNodeFilter
{
public:
    FilterAction acceptNode(const DOMNode* node) const override
    {
        return node->getNodeType() == DOMNode::ELEMENT_NODE ? FILTER_ACCEPT : FILTER_SKIP;
    }
};

class XMLDataWrapperListsTest : public XMLWrapperTestFixture
{
protected:
    static std::string Str(const zelkString& s) { return std::string(s.c_str()); }

    static std::string NodeName(const DOMNode* pNode)
    {
        return pNode != nullptr ? Str(zelkString(pNode->getNodeName())) : "<null>";
    }

    // Every item of the active list through GetListItemValue.
    static std::vector<std::string> ActiveListValues(XMLDataWrapper& wrapper)
    {
        std::vector<std::string> values;
        for (int i = 0; i < wrapper.GetNodeListlength(); ++i)
            values.push_back(Str(wrapper.GetListItemValue(i)));
        return values;
    }

    // Every item of a named list, each made active and read as the active node's text.
    static std::vector<std::string> NamedListValues(XMLDataWrapper& wrapper, const char* szListId)
    {
        std::vector<std::string> values;
        for (int i = 0; i < wrapper.GetNodeListlength(szListId); ++i)
        {
            EXPECT_TRUE(wrapper.SetActiveNodeFromListItem(i, szListId)) << szListId << "(" << i << ")";
            values.push_back(Str(wrapper.GetDataStr("", FALSE)));
        }
        return values;
    }

    // The names of the nodes a walk makes active, and their selection texts.
    static std::vector<std::string> WalkRest(XMLDataWrapper& wrapper)
    {
        std::vector<std::string> names;
        while (wrapper.ActivateNextTreeWalkerNode())
        {
            EXPECT_EQ("TreeWalker", Str(wrapper.GetActiveSelectQuery()));
            names.push_back(NodeName(wrapper.GetRawDOM(FALSE, false)));
        }
        return names;
    }

    // The name of the node the next walk step makes active, or "<end>".
    static std::string WalkNext(XMLDataWrapper& wrapper)
    {
        return wrapper.ActivateNextTreeWalkerNode() ? NodeName(wrapper.GetRawDOM(FALSE, false)) : "<end>";
    }

    typedef std::vector<std::string> Texts;
};

TEST_F(XMLDataWrapperListsTest, ActiveListIsCountedReadAndWalkedByIndex)
{
    Wrapper p = FromDataFile("h3_items.xml");
    EXPECT_EQ(-1, p->GetNodeListlength());
    EXPECT_EQ("", Str(p->GetLastError()));
    EXPECT_EQ(nullptr, p->GetListItemNode(0));
    EXPECT_EQ("<ERROR::Node list not active.>", Str(p->GetLastError()));

    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    EXPECT_TRUE(p->NodeListActive());
    EXPECT_EQ("//Root/Item", Str(p->GetActiveListQuery()));
    EXPECT_EQ(Texts({"one", "two", "three"}), ActiveListValues(*p));
    for (int nIndex : {3, -1})
    {
        EXPECT_EQ("<ERROR::Array Index out of Bounds>", Str(p->GetListItemValue(nIndex)));
        EXPECT_EQ("", Str(p->GetLastError()));
        EXPECT_EQ(nullptr, p->GetListItemNode(nIndex));
        EXPECT_EQ("<ERROR::List Index out of Bounds.>", Str(p->GetLastError()));
    }

    DOMNode* pSecond = p->GetListItemNode(1);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ("two", Str(p->GetStringValue(pSecond)));
    EXPECT_EQ(pSecond, p->RetrieveNode("//Root/Item[2]", TRUE, false));

    ASSERT_TRUE(p->SetActiveNodeFromListItem(2));
    EXPECT_EQ("//Root/Item(2)", Str(p->GetActiveSelectQuery()));
    EXPECT_EQ("3", Str(p->GetDataStr("@id", FALSE)));

    // A miss leaves no active node and no message.
    EXPECT_FALSE(p->SetActiveNodeFromListItem(3));
    EXPECT_FALSE(p->SingleNodeActive());
    EXPECT_EQ("", Str(p->GetLastError()));
}

TEST_F(XMLDataWrapperListsTest, ActiveListLoadOutcomes)
{
    Wrapper p = FromDataFile("h3_items.xml");
    // Nothing matched is still a list.
    ASSERT_TRUE(p->LoadNodeList("//Root/Nothing", TRUE));
    EXPECT_EQ(0, p->GetNodeListlength());

    // A refused query drops the list that was there.
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    EXPECT_FALSE(p->LoadNodeList("//Root/", TRUE));
    EXPECT_EQ("Invalid Xpath Provided to query: //Root/", Str(p->GetLastError()));
    EXPECT_FALSE(p->NodeListActive());
    EXPECT_EQ(-1, p->GetNodeListlength());

    // Relative to the active node, which must exist.
    EXPECT_FALSE(p->LoadNodeList("Entry", FALSE));
    EXPECT_EQ("", Str(p->GetLastError()));
    ASSERT_TRUE(p->SelectNode("//Root/Group", TRUE));
    ASSERT_TRUE(p->LoadNodeList("Entry", FALSE));
    EXPECT_EQ(Texts({"e1", "e2"}), ActiveListValues(*p));

    // The data access query is not applied to list queries.
    p->SetDataAccessQuery("//Root/Group");
    ASSERT_TRUE(p->LoadNodeList("Item", TRUE));
    EXPECT_EQ(3, p->GetNodeListlength());

    EXPECT_FALSE(p->LoadNodeList("//Root[", TRUE));
    EXPECT_EQ(0u, Str(p->GetLastError()).rfind("Error loading //Root[: Err = ", 0)) << p->GetLastError();

    Wrapper pEmpty(Factory().GetNewXMLDataWrapper());
    EXPECT_FALSE(pEmpty->LoadNodeList("//Root", TRUE));
    EXPECT_FALSE(pEmpty->LoadNodeList("//Root", "id", TRUE));
}

TEST_F(XMLDataWrapperListsTest, NamedListsLiveUnderTheirExactId)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE)); // the active list, untouched below
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", "items", TRUE));
    EXPECT_EQ(3, p->GetNodeListlength("items"));

    struct Row
    {
        const char* szListId;
        const char* szLengthError;
        const char* szSelectError;
        const char* szNodeError;
    };
    // A name never loaded, and one whose failed reload left it without a list.
    ASSERT_FALSE(p->LoadNodeList("//Root/", "broken", TRUE));
    const Row rows[] = {
        {"Items", "Node List Selection not found: Items", "Node List Selection not found: Items",
         "<ERROR::Node list not found.>"},
        {"broken", "Node List Selection not found: broken", "Node List Selection not found: broken",
         "<ERROR::Node list not found.>"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(-1, p->GetNodeListlength(row.szListId));
        EXPECT_EQ(row.szLengthError, Str(p->GetLastError()));
        EXPECT_FALSE(p->SetActiveNodeFromListItem(0, row.szListId));
        EXPECT_EQ(row.szSelectError, Str(p->GetLastError()));
        EXPECT_EQ(nullptr, p->GetListItemNode(0, row.szListId));
        EXPECT_EQ(row.szNodeError, Str(p->GetLastError()));
    }

    ASSERT_TRUE(p->SetActiveNodeFromListItem(1, "items"));
    EXPECT_EQ("Node List - items(1)", Str(p->GetActiveSelectQuery()));
    EXPECT_EQ("two", Str(p->GetDataStr("", FALSE)));
    EXPECT_EQ("three", Str(p->GetStringValue(p->GetListItemNode(2, "items"))));
    EXPECT_EQ(nullptr, p->GetListItemNode(3, "items"));
    EXPECT_EQ("<ERROR::List Index out of Bounds.>", Str(p->GetLastError()));
    EXPECT_FALSE(p->SetActiveNodeFromListItem(5, "items"));
    EXPECT_EQ("", Str(p->GetLastError()));

    // Loading an id again replaces its list.
    ASSERT_TRUE(p->SelectNode("//Root/Group", TRUE));
    ASSERT_TRUE(p->LoadNodeList("Entry", "items", FALSE));
    EXPECT_EQ(Texts({"e1", "e2"}), NamedListValues(*p, "items"));

    ASSERT_TRUE(p->LoadNodeList("//Root/Group", "group", TRUE));
    p->ReleaseNodeList("items");
    EXPECT_EQ("", Str(p->GetLastError()));
    EXPECT_EQ(-1, p->GetNodeListlength("items"));
    p->ReleaseNodeList("items");
    EXPECT_EQ("Node List Selection not found: items", Str(p->GetLastError()));

    p->ReleaseAllLists();
    EXPECT_EQ(-1, p->GetNodeListlength("group"));
    EXPECT_EQ(3, p->GetNodeListlength()); // the active list stays
}

TEST_F(XMLDataWrapperListsTest, TreeWalkMakesEachAcceptedNodeActiveInDocumentOrder)
{
    Wrapper p = FromDataFile("h3_items.xml");
    EXPECT_FALSE(p->ActivateTreeWalker(nullptr, true)); // no filter at all

    ElementFilter filter;
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    ASSERT_TRUE(p->ActivateTreeWalker(&filter, false));
    EXPECT_FALSE(p->NodeListActive()); // a walk and the active list exclude each other

    ASSERT_TRUE(p->ActivateNextTreeWalkerNode());
    EXPECT_EQ("1", Str(p->GetDataStr("@id", FALSE)));
    EXPECT_EQ(Texts({"Item", "Item", "Group", "Entry", "Entry"}), WalkRest(*p));
    EXPECT_FALSE(p->SingleNodeActive());
    EXPECT_FALSE(p->ActivateNextTreeWalkerNode()); // the end stays the end

    // A null filter reuses the one set before; loading the active list ends the walk.
    ASSERT_TRUE(p->ActivateTreeWalker(nullptr, false));
    ASSERT_TRUE(p->ActivateNextTreeWalkerNode());
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    EXPECT_FALSE(p->ActivateNextTreeWalkerNode());

    EXPECT_FALSE(p->SetActiveFilter(nullptr));
    EXPECT_FALSE(p->ActivateTreeWalker(nullptr, false));
    EXPECT_TRUE(p->SetActiveFilter(&filter));
    EXPECT_TRUE(p->ActivateTreeWalker(nullptr, false));
}

TEST_F(XMLDataWrapperListsTest, RawDOMGivesTheDocumentElementTheActiveNodeOrACopy)
{
    Wrapper p = FromDataFile("h3_items.xml");
    DOMNode* pRoot = p->GetRawDOM(TRUE, false);
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(p->GetContainedDocument()->getDocumentElement(), pRoot);

    DOMNode* pCopy = p->GetRawDOM(TRUE, true);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_NE(pRoot, pCopy);
    EXPECT_EQ(nullptr, pCopy->getParentNode());
    EXPECT_EQ("Root", NodeName(pCopy));
    EXPECT_EQ(p->GetContainedDocument(), pCopy->getOwnerDocument());

    EXPECT_EQ(nullptr, p->GetRawDOM(FALSE, false)); // no active node
    ASSERT_TRUE(p->SelectNode("//Root/Group", TRUE));
    EXPECT_EQ(p->RetrieveNode("//Root/Group", TRUE, false), p->GetRawDOM(FALSE, false));

    p->SetDataAccessQuery("//Root/Group");
    EXPECT_EQ("Entry", NodeName(p->GetRawDOM("Entry", TRUE)));
    EXPECT_EQ(nullptr, p->GetRawDOM("Missing", TRUE));
}

TEST_F(XMLDataWrapperListsTest, ReadOnlyWrapperListsButRefusesWalksAndRawNodes)
{
    Wrapper p(Factory().GetNewXMLDataWrapper(true, ""));
    ASSERT_TRUE(p->Load(DataFile("h3_items.xml").c_str())) << p->GetLastError();
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    EXPECT_EQ(Texts({"one", "two", "three"}), ActiveListValues(*p));
    ASSERT_TRUE(p->SetActiveNodeFromListItem(0));
    EXPECT_EQ("1", Str(p->GetDataStr("@id", FALSE)));
    EXPECT_EQ(nullptr, p->GetListItemNode(0)); // no DOM behind a read-only document

    const std::string strRefusal = "Function not supported with Read Only Data ";
    ElementFilter filter;
    EXPECT_FALSE(p->ActivateTreeWalker(&filter, false));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    p->SetLastError("");
    EXPECT_FALSE(p->ActivateNextTreeWalkerNode());
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
    p->SetLastError("");
    EXPECT_EQ(nullptr, p->GetRawDOM(TRUE, false));
    EXPECT_EQ(strRefusal, Str(p->GetLastError()));
}

TEST_F(XMLDataWrapperListsTest, StaticNodeTests)
{
    Wrapper p = FromDataFile("h3_nodes.xml");
    struct Row
    {
        const char* szQuery;
        bool bHasChildElements;
        const char* szFirstChildElement;
        bool bContainsAttributes;
        bool bChildrenWithAttributes;
    };
    const Row rows[] = {
        {"//Root/TextOnly", false, "<null>", false, false},
        {"//Root/Deep", true, "Mid", true, true}, // the grandchild's attribute counts
        {"//Root/Owner", true, "Child", true, false}, // its own attribute does not count for children
        {"//Root/Empty", false, "<null>", false, false},
    };
    for (const Row& row : rows)
    {
        DOMNode* pNode = p->RetrieveNode(row.szQuery, TRUE, false);
        ASSERT_NE(nullptr, pNode) << row.szQuery;
        EXPECT_EQ(row.bHasChildElements, XMLDataWrapper::NodeHasChildNodes(pNode)) << row.szQuery;
        EXPECT_EQ(row.szFirstChildElement, NodeName(XMLDataWrapper::GetFirstChildElement(pNode))) << row.szQuery;
        EXPECT_EQ(row.bContainsAttributes, XMLDataWrapper::NodeContainsAttributes(pNode)) << row.szQuery;
        EXPECT_EQ(row.bChildrenWithAttributes, XMLDataWrapper::NodeHasChileNodesWithAttributes(pNode))
            << row.szQuery;
    }
}

// ---- After a structural change: lists and walks must not keep nodes of the old view ----

// The usual loop: make each item active and write below it. Each write that creates a node
// rebuilds the view; the list, evaluated again, keeps serving the same items.
TEST_F(XMLDataWrapperListsTest, ActiveListStaysUsableWhileItsItemsAreWritten)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    for (int i = 0; i < p->GetNodeListlength(); ++i)
    {
        ASSERT_TRUE(p->SetActiveNodeFromListItem(i)) << i;
        const std::string strId = Str(p->GetDataStr("@id", FALSE));
        ASSERT_TRUE(p->SetDataStr("Seen", ("seen " + strId).c_str(), FALSE)) << p->GetLastError();
        EXPECT_FALSE(p->SingleNodeActive()); // the new node rebuilt the view
    }
    EXPECT_EQ(3, p->GetNodeListlength());
    EXPECT_EQ("seen 1", Str(p->GetDataStr("//Root/Item[1]/Seen", TRUE)));
    EXPECT_EQ("seen 2", Str(p->GetDataStr("//Root/Item[2]/Seen", TRUE)));
    EXPECT_EQ("seen 3", Str(p->GetDataStr("//Root/Item[3]/Seen", TRUE)));
    ASSERT_TRUE(p->SetActiveNodeFromListItem(1));
    EXPECT_EQ("seen 2", Str(p->GetDataStr("Seen", FALSE)));
    EXPECT_EQ(p->RetrieveNode("//Root/Item[2]", TRUE, false), p->GetListItemNode(1));
}

TEST_F(XMLDataWrapperListsTest, ListsAreEvaluatedAgainByTheirQueryAfterAChange)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", "items", TRUE));
    ASSERT_TRUE(p->SelectNode("//Root/Group", TRUE));
    ASSERT_TRUE(p->LoadNodeList("Entry", "entries", FALSE));

    ASSERT_TRUE(p->RemoveNode("//Root/Item[1]", TRUE)) << p->GetLastError();
    EXPECT_EQ(Texts({"two", "three"}), ActiveListValues(*p));
    EXPECT_EQ(Texts({"two", "three"}), NamedListValues(*p, "items"));
    // A relative list follows its context node, which is still in the document.
    ASSERT_TRUE(p->SetDataStr("//Root/Group/Entry[2]/Note", "n", TRUE)) << p->GetLastError();
    EXPECT_EQ(Texts({"e1", "e2"}), NamedListValues(*p, "entries"));
    EXPECT_EQ("n", Str(p->GetDataStr("Note", FALSE)));
}

// A run of changes with no read in between (removals, then nodes added by query and on the
// DOM): the first read after them sees all of them, lists included, and a single-node
// selection still takes the first match in document order.
TEST_F(XMLDataWrapperListsTest, ReadsAfterARunOfChangesSeeEveryChange)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", "items", TRUE));
    ASSERT_TRUE(p->RemoveNode("//Root/Item[1]", TRUE));
    ASSERT_TRUE(p->RemoveNode("//Root/Group", TRUE));
    ASSERT_TRUE(p->SetDataStr("//Root/Extra/Item", "last", TRUE)) << p->GetLastError();
    xercesc::DOMNode* pRoot = p->GetRawDOM(TRUE, false);
    ASSERT_NE(nullptr, pRoot);
    ASSERT_TRUE(p->AppendDataToRawNode(pRoot, "Item", "zero", false)) << p->GetLastError();

    EXPECT_EQ(Texts({"two", "three", "zero"}), NamedListValues(*p, "items"));
    ASSERT_TRUE(p->SelectNode("//Item", TRUE));
    EXPECT_EQ("two", Str(p->GetDataStr("", FALSE)));
    EXPECT_EQ("last", Str(p->GetDataStr("//Root/Extra/Item", TRUE)));
    const std::string strText = Str(p->GetContainedXML(TRUE, false));
    EXPECT_EQ(std::string::npos, strText.find("Group")) << strText;
    EXPECT_LT(strText.find("three"), strText.find("last")) << strText;
    EXPECT_LT(strText.find("last"), strText.find("zero")) << strText;
}

TEST_F(XMLDataWrapperListsTest, ListsWhoseContextWasRemovedAreDropped)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", "items", TRUE));
    ASSERT_TRUE(p->SelectNode("//Root/Group", TRUE));
    ASSERT_TRUE(p->LoadNodeList("Entry", "entries", FALSE));
    ASSERT_TRUE(p->LoadNodeList("Entry", FALSE));

    ASSERT_TRUE(p->RemoveNode("//Root/Group", TRUE)) << p->GetLastError();
    EXPECT_FALSE(p->NodeListActive());
    EXPECT_EQ(-1, p->GetNodeListlength());
    EXPECT_EQ(-1, p->GetNodeListlength("entries"));
    EXPECT_EQ("Error in Node List Selection : entries", Str(p->GetLastError()));
    EXPECT_FALSE(p->SetActiveNodeFromListItem(0, "entries"));
    EXPECT_EQ("Error in Node List Selection: entries", Str(p->GetLastError()));
    EXPECT_EQ(3, p->GetNodeListlength("items"));

    // The id can be loaded again.
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", "entries", TRUE));
    EXPECT_EQ(3, p->GetNodeListlength("entries"));
}

TEST_F(XMLDataWrapperListsTest, TreeWalkGoesOnAfterAChangeUnlessItsNodeWasRemoved)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ElementFilter filter;
    ASSERT_TRUE(p->ActivateTreeWalker(&filter, false));
    ASSERT_TRUE(p->ActivateNextTreeWalkerNode());
    ASSERT_TRUE(p->SetDataStr("Note", "n", FALSE)) << p->GetLastError(); // under the first Item
    EXPECT_EQ(Texts({"Note", "Item"}), Texts({WalkNext(*p), WalkNext(*p)}));

    // The second Item is where the walk stands; removing it ends the walk.
    ASSERT_TRUE(p->RemoveNode("//Root/Item[2]", TRUE)) << p->GetLastError();
    EXPECT_FALSE(p->ActivateNextTreeWalkerNode());
    EXPECT_EQ("3", Str(p->GetDataStr("//Root/Item[2]/@id", TRUE)));
}

// Each call holds the wrapper's lock, so a reader on another thread sees the list either
// before or after a rebuild, never half way.
TEST_F(XMLDataWrapperListsTest, ListReadsOnAnotherThreadSurviveConcurrentRebuilds)
{
    Wrapper p = FromDataFile("h3_items.xml");
    ASSERT_TRUE(p->LoadNodeList("//Root/Item", TRUE));
    const int nWrites = 40;
    std::thread writer([&p]() {
        for (int i = 0; i < nWrites; ++i)
        {
            const std::string strName = "//Root/Added/N" + std::to_string(i);
            EXPECT_TRUE(p->SetDataStr(strName.c_str(), "x", TRUE)) << p->GetLastError();
        }
    });
    const Texts expected = {"one", "two", "three"};
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(expected[i], Str(p->GetListItemValue(i))) << "round " << nRound;
    }
    writer.join();
    EXPECT_EQ(nWrites, static_cast<int>(p->GetDataInt("count(//Root/Added/*)", TRUE)));
    EXPECT_EQ(expected, ActiveListValues(*p));
}

} // namespace

// Fragments in and out of a wrapper, and the node primitives beneath them, on real
// documents through Xerces and Xalan.
#include "XMLDataWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "FactoryBase.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ThesselFactory.h"
#include "XMLWrapperTestFixture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

using xercesc::DOMNode;

namespace
{

// The tests compare this text whole, so a read-only refusal in other words fails them.
const char* const kReadOnly = "Contained Data is Read Only";

// Holds the helpers these tests share: load a text, write a wrapper back out, and reach its
// document element for the calls that take raw nodes.
class XMLDataWrapperFragmentsTest : public XMLWrapperTestFixture
{
protected:
    // Also read-only wrappers, unlike the fixture's.
    static Wrapper FromText(const char* szXML, bool bReadOnly = false)
    {
        // The wrapper is returned even when the load fails, because EXPECT_TRUE records the
        // failure without leaving the function. The null test comes first so that a missing
        // wrapper is reported and not dereferenced here.
        Wrapper p(Factory().GetNewXMLDataWrapper(szXML, bReadOnly));
        EXPECT_TRUE(p && p->Loaded()) << szXML;
        return p;
    }

    // The whole document as it travels between subsystems.
    static std::string Xml(XMLDataWrapper& wrapper) { return wrapper.GetContainedXML(TRUE, false).c_str(); }

    // The document element of a wrapper (owned by its document).
    static DOMNode* Root(XMLDataWrapper& wrapper) { return wrapper.GetContainedDocument()->getDocumentElement(); }
};

// A bare name is resolved from the data access query, so "Target" means the Target under //Doc,
// while "//Doc/Made" names an element the document lacks and the call makes it as the last child
// of Doc.
TEST_F(XMLDataWrapperFragmentsTest, SetDataXMLKeepsTheTargetsAttributesAndReplacesOrAppendsItsChildren)
{
    struct Case
    {
        const char* szName;
        bool bAppend;
        const char* szExpected;
    };
    // Without append, both the Old element and the loose text go and New stands alone, while a="1"
    // stays. With append, New comes after Old and the text. The last row shows that making the
    // path leaves Target and Other as they were.
    const Case cases[] = {
        {"Target", false, "<Doc><Target a=\"1\"><New>y</New></Target><Other/></Doc>"},
        {"Target", true, "<Doc><Target a=\"1\"><Old>x</Old>text<New>y</New></Target><Other/></Doc>"},
        {"//Doc/Made", false, "<Doc><Target a=\"1\"><Old>x</Old>text</Target><Other/><Made><New>y</New></Made></Doc>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Wrapper target = FromText("<Doc><Target a=\"1\"><Old>x</Old>text</Target><Other/></Doc>");
        target->SetDataAccessQuery("//Doc");
        ASSERT_TRUE(target->SetDataXML(c.szName, "<New>y</New>", c.bAppend, 1)) << target->GetLastError();
        EXPECT_EQ(c.szExpected, Xml(*target));
        // Asking through XPath after the write shows that queries see the new element too. A view
        // still held from before the change would find no New, although the dump has it.
        EXPECT_EQ("y", std::string(target->GetDataStr("//Doc//New", TRUE).c_str()));
    }
}

// The text "<New>" has no end tag, so both calls fail in the parse, before the target is touched.
// They differ in what they leave behind: SetDataXML sets a last error of its own, and
// ReplaceDataXML keeps the one that was there.
TEST_F(XMLDataWrapperFragmentsTest, TextThatDoesNotParseChangesNothing)
{
    const char* const szDoc = "<Doc><Target><Old/></Target></Doc>";
    Wrapper target = FromText(szDoc);

    // A known text is planted so that the checks after the call can tell an error that was written
    // from one left alone.
    target->SetLastError("earlier");
    EXPECT_FALSE(target->SetDataXML("//Doc/Target", "<New>", false, 1));
    // One side has to be a std::string. Two character pointers would be compared by address, and
    // the check would pass whatever the text was.
    EXPECT_NE("earlier", std::string(target->GetLastError().c_str()));
    EXPECT_FALSE(target->GetLastError().empty());

    target->SetLastError("earlier");
    EXPECT_FALSE(target->ReplaceDataXML("//Doc/Target", "<New>", 1));
    EXPECT_STREQ("earlier", target->GetLastError().c_str());
    EXPECT_EQ(szDoc, Xml(*target));
}

// The relative name "Target" is found under the data access query with bRoot 0 and with bRoot 1,
// and both give the same document. The replaced element goes with its attribute a, unlike
// SetDataXML, which keeps the target element.
TEST_F(XMLDataWrapperFragmentsTest, ReplaceDataXMLResolvesTheNameFromTheRootWhateverBRootSays)
{
    for (BOOL bRoot : {0, 1})
    {
        SCOPED_TRACE(bRoot);
        Wrapper target = FromText("<Doc><Target a=\"1\"><Old/></Target><Other/></Doc>");
        target->SetDataAccessQuery("//Doc");
        // With no active node, the pass with bRoot 0 cannot have found Target by starting from
        // one.
        ASSERT_FALSE(target->SingleNodeActive());
        ASSERT_TRUE(target->ReplaceDataXML("Target", "<New z=\"2\"><In/></New>", bRoot)) << target->GetLastError();
        EXPECT_EQ("<Doc><New z=\"2\"><In/></New><Other/></Doc>", Xml(*target));
    }
}

// A document holds one element at its top, so the new root has to take the old one's place and
// cannot stand beside it. The root name and a query from the new root are checked as well as the
// dump, since both must follow the swap.
TEST_F(XMLDataWrapperFragmentsTest, ReplaceDataXMLCanReplaceTheDocumentElement)
{
    Wrapper target = FromText("<Doc><Old/></Doc>");
    Wrapper source = FromText("<Fresh><Inner>v</Inner></Fresh>");
    ASSERT_TRUE(target->ReplaceDataXML("//Doc", source.get(), 1)) << target->GetLastError();
    EXPECT_EQ("<Fresh><Inner>v</Inner></Fresh>", Xml(*target));
    EXPECT_STREQ("Fresh", target->GetRootElementName().c_str());
    EXPECT_STREQ("v", target->GetDataStr("//Fresh/Inner", TRUE).c_str());
}

// Only the contents of S move over: T keeps its name, a goes from 1 to 9, b stays 2 because S has
// no b, and Old and the text give way to N1 and N2.
TEST_F(XMLDataWrapperFragmentsTest, ReplaceDataContentsMergesAttributesAndReplacesChildren)
{
    Wrapper target = FromText("<Doc><T a=\"1\" b=\"2\"><Old/>text</T></Doc>");
    const char* const szSource = "<S a=\"9\"><N1>1</N1><N2/></S>";
    Wrapper source = FromText(szSource);
    // Selecting the node first gives the later SingleNodeActive check something to lose: the
    // replacement must drop the active node.
    ASSERT_TRUE(target->SelectNode("//Doc/T", TRUE));

    ASSERT_TRUE(target->ReplaceDataContents("//Doc/T", source.get(), 1)) << target->GetLastError();
    // A replaced attribute may move in the attribute order.
    EXPECT_STREQ("9", target->GetSingleValue("//Doc/T/@a", TRUE).c_str());
    EXPECT_STREQ("2", target->GetSingleValue("//Doc/T/@b", TRUE).c_str());
    // A count of 2 shows that a was overwritten and not added a second time, and that nothing else
    // came across from S.
    EXPECT_STREQ("2", target->GetSingleValue("count(//Doc/T/@*)", TRUE).c_str());
    EXPECT_FALSE(target->SingleNodeActive());
    // The active node went with the replacement, so T is selected again before its contents are
    // read with FALSE, which writes what is inside the active node and not T's own tags.
    ASSERT_TRUE(target->SelectNode("//Doc/T", TRUE));
    EXPECT_EQ("<N1>1</N1><N2/>", target->GetBinaryXML(FALSE, false));
    EXPECT_EQ(szSource, Xml(*source));
}

// A null source and a wrapper that never loaded anything are refused alike by the three calls,
// without a change to the document or to the last error.
TEST_F(XMLDataWrapperFragmentsTest, WrapperFormsNeedALoadedSource)
{
    const char* const szDoc = "<Doc><T/></Doc>";
    Wrapper target = FromText(szDoc);
    Wrapper unloaded(Factory().GetNewXMLDataWrapper());
    target->SetLastError("earlier");
    // The cast gives both entries of the braced list the same type. A bare nullptr beside a
    // pointer would leave the list's type undeducible, and the loop would not compile.
    for (XMLDataWrapper* pSource : {static_cast<XMLDataWrapper*>(nullptr), unloaded.get()})
    {
        EXPECT_FALSE(target->SetDataXML("//Doc/T", pSource, true, 1));
        EXPECT_FALSE(target->ReplaceDataXML("//Doc/T", pSource, 1));
        EXPECT_FALSE(target->ReplaceDataContents("//Doc/T", pSource, 1));
    }
    // One check after the loop is enough for all six calls, since an error written by one of them
    // would still have replaced the planted text.
    EXPECT_STREQ("earlier", target->GetLastError().c_str());
    EXPECT_EQ(szDoc, Xml(*target));
}

// Both sides are changed after the insert, at the same element V. If target and source shared
// nodes, the second write would show up in the source, or the first in the target.
TEST_F(XMLDataWrapperFragmentsTest, FragmentsPutInAreCopies)
{
    Wrapper target = FromText("<Doc><T/></Doc>");
    Wrapper source = FromText("<Part><V>1</V></Part>");
    ASSERT_TRUE(target->SetDataXML("//Doc/T", source.get(), false, 1));

    ASSERT_TRUE(source->SetDataStr("//Part/V", "changed in source", 1));
    ASSERT_TRUE(target->SetDataStr("//Doc/T/Part/V", "changed in target", 1));
    EXPECT_EQ("<Part><V>changed in source</V></Part>", Xml(*source));
    EXPECT_EQ("<Doc><T><Part><V>changed in target</V></Part></T></Doc>", Xml(*target));
}

// Four writes run on one document, and a select comes before each, because a structural change
// drops the active node that the next call would need. The source is put in twice and must come
// out unchanged.
TEST_F(XMLDataWrapperFragmentsTest, ActiveNodeFormsWriteThroughTheActiveNode)
{
    Wrapper target = FromText("<Doc><Value>old</Value><Empty/><Box><Old/></Box></Doc>");
    Wrapper source = FromText("<Part>p</Part>");

    // Only the text changes: the view and the active node stay.
    ASSERT_TRUE(target->SelectNode("//Doc/Value", TRUE));
    ASSERT_TRUE(target->UpdateActiveNode("new"));
    EXPECT_TRUE(target->SingleNodeActive());
    EXPECT_STREQ("new", target->GetSingleValue("", FALSE).c_str());

    // A new text node is a structural change.
    ASSERT_TRUE(target->SelectNode("//Doc/Empty", TRUE));
    ASSERT_TRUE(target->UpdateActiveNode("filled"));
    EXPECT_FALSE(target->SingleNodeActive());

    // With false, Box loses Old and holds just the Part copy, which the dump at the end shows.
    ASSERT_TRUE(target->SelectNode("//Doc/Box", TRUE));
    ASSERT_TRUE(target->AppendXMLToActiveNode(Root(*source), false));
    EXPECT_FALSE(target->SingleNodeActive());

    ASSERT_TRUE(target->SelectNode("//Doc/Value", TRUE));
    // The active element itself is replaced here, so Value is gone from the final dump and Part
    // stands in its place as first child of Doc.
    ASSERT_TRUE(target->ReplaceActiveNodeWithXML(Root(*source)));
    EXPECT_FALSE(target->SingleNodeActive());

    EXPECT_EQ("<Doc><Part>p</Part><Empty>filled</Empty><Box><Part>p</Part></Box></Doc>", Xml(*target));
    EXPECT_EQ("<Part>p</Part>", Xml(*source));
}

// No node has been selected, so the three calls return false, and neither the last error nor the
// document changes. This is a quieter refusal than the one a read-only wrapper gives.
TEST_F(XMLDataWrapperFragmentsTest, ActiveNodeFormsWithoutAnActiveNodeFailQuietly)
{
    const char* const szDoc = "<Doc><Value>old</Value></Doc>";
    Wrapper target = FromText(szDoc);
    Wrapper source = FromText("<Part/>");
    target->SetLastError("earlier");
    EXPECT_FALSE(target->UpdateActiveNode("new"));
    EXPECT_FALSE(target->AppendXMLToActiveNode(Root(*source), true));
    EXPECT_FALSE(target->ReplaceActiveNodeWithXML(Root(*source)));
    EXPECT_STREQ("earlier", target->GetLastError().c_str());
    EXPECT_EQ(szDoc, Xml(*target));
}

TEST_F(XMLDataWrapperFragmentsTest, ReadOnlyWrapperRefusesChanges)
{
    Wrapper target = FromText("<Doc><Value>old</Value></Doc>", true);
    Wrapper other = FromText("<Doc><Value>old</Value></Doc>");
    // The node comes from a second, writable wrapper, as the read-only target has no DOM to take
    // one from.
    DOMNode* pNode = Root(*other);
    // A node is made active first. Without one, the active-node forms would fail for that reason
    // and leave the last error alone, and the read-only refusal would go unchecked.
    ASSERT_TRUE(target->SelectNode("//Doc/Value", TRUE));

    // The calls are kept as functions so that the loop can reset the last error before running
    // each one. The captures are references to locals that outlive the vector.
    const std::vector<std::function<bool()>> changes = {
        [&] { return target->AppendXMLToRawNode(pNode, pNode, true); },
        [&] { return target->InsertXMLBeforeRawNode(pNode, pNode->getFirstChild(), pNode); },
        [&] { return target->UpdateActiveNode("new"); },
        [&] { return target->AppendXMLToActiveNode(pNode, true); },
        [&] { return target->ReplaceActiveNodeWithXML(pNode); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Set again on every turn; otherwise the refusal left by the change before would satisfy
        // the check below for a call that wrote nothing.
        target->SetLastError("earlier");
        EXPECT_FALSE(changes[i]());
        EXPECT_STREQ(kReadOnly, target->GetLastError().c_str());
    }
    // Without a DOM of its own there is nothing to import into.
    EXPECT_FALSE(target->ReplaceRawNodeWithXML(pNode->getFirstChild(), pNode));
    EXPECT_STREQ("Cannot import Node!!!", target->GetLastError().c_str());
    EXPECT_STREQ("old", target->GetDataStr("//Doc/Value", TRUE).c_str());
}

// The reference node decides the place: given B, the copy lands between A and B; given null, it
// goes to the end. The same source root serves both inserts, which works because a copy goes in. A
// null parent is refused.
TEST_F(XMLDataWrapperFragmentsTest, InsertXMLBeforeRawNodeInsertsBeforeTheReferenceOrAppends)
{
    Wrapper target = FromText("<Doc><A/><B/></Doc>");
    Wrapper source = FromText("<N/>");
    DOMNode* pRoot = Root(*target);

    // The last child is B at this point, so N is expected directly before it.
    ASSERT_TRUE(target->InsertXMLBeforeRawNode(pRoot, pRoot->getLastChild(), Root(*source)));
    EXPECT_EQ("<Doc><A/><N/><B/></Doc>", Xml(*target));
    ASSERT_TRUE(target->InsertXMLBeforeRawNode(pRoot, nullptr, Root(*source)));
    EXPECT_EQ("<Doc><A/><N/><B/><N/></Doc>", Xml(*target));
    EXPECT_FALSE(target->InsertXMLBeforeRawNode(nullptr, pRoot->getFirstChild(), Root(*source)));
}

// The last argument is false here, which makes AppendXMLToRawNode clear the children, yet A must
// stay. A is selected beforehand to show that the append drops the active node.
TEST_F(XMLDataWrapperFragmentsTest, AppendDataToRawNodeAlwaysKeepsTheChildren)
{
    Wrapper target = FromText("<Doc><A/></Doc>");
    ASSERT_TRUE(target->SelectNode("//Doc/A", TRUE));
    ASSERT_TRUE(target->AppendDataToRawNode(Root(*target), "Added", "v", false));
    EXPECT_EQ("<Doc><A/><Added>v</Added></Doc>", Xml(*target));
    EXPECT_FALSE(target->SingleNodeActive());
    EXPECT_FALSE(target->AppendDataToRawNode(nullptr, "Added", "v", true));
}

// True keeps A and the text and adds N after them. False then clears all three and puts in a fresh
// N, so one N remains, not two. The attribute a is no child and stays through both.
TEST_F(XMLDataWrapperFragmentsTest, AppendXMLToRawNodeReplacesOrKeepsTheChildren)
{
    Wrapper target = FromText("<Doc a=\"1\"><A/>text</Doc>");
    Wrapper source = FromText("<N>n</N>");
    ASSERT_TRUE(target->AppendXMLToRawNode(Root(*target), Root(*source), true));
    EXPECT_EQ("<Doc a=\"1\"><A/>text<N>n</N></Doc>", Xml(*target));
    ASSERT_TRUE(target->AppendXMLToRawNode(Root(*target), Root(*source), false));
    EXPECT_EQ("<Doc a=\"1\"><N>n</N></Doc>", Xml(*target));
    // The new node is null while the flag asks for the children to go. The call must fail before
    // it clears anything, which the unchanged document below confirms.
    EXPECT_FALSE(target->AppendXMLToRawNode(Root(*target), nullptr, false));
    EXPECT_FALSE(target->AppendXMLToRawNode(nullptr, Root(*source), false));
    EXPECT_EQ("<Doc a=\"1\"><N>n</N></Doc>", Xml(*target));
}

// The parent belongs to another wrapper's document. Since false asks for the children to be
// replaced, Keep is there to show that the failing call did not empty the foreign node first.
TEST_F(XMLDataWrapperFragmentsTest, AppendXMLToRawNodeLeavesANodeOfAnotherDocumentAlone)
{
    Wrapper target = FromText("<Doc/>");
    Wrapper other = FromText("<Other><Keep/></Other>");
    Wrapper source = FromText("<N/>");
    EXPECT_FALSE(target->AppendXMLToRawNode(Root(*other), Root(*source), false));
    // Comparing the position with 0 checks that the error begins with this text and leaves the
    // description after it open. Code 4 is the DOM's error for a node used with a document that
    // did not create it.
    EXPECT_EQ(0u, std::string(target->GetLastError().c_str()).find("Error in AppendXMLToActiveNode: Err = 4, Desc = "))
        << target->GetLastError();
    EXPECT_EQ("<Other><Keep/></Other>", Xml(*other));
}

// Other ways of putting a node in leave the given node where it was and insert a copy. Here the
// node itself goes into the tree, so the test follows who holds it after success and after each
// refusal.
TEST_F(XMLDataWrapperFragmentsTest, AdoptIntoRawNodeTakesOnlyAFreeNodeOfItsOwnDocumentWithoutACopy)
{
    Wrapper target = FromText("<Doc><A>a</A></Doc>");
    Wrapper other = FromText("<Other/>");
    xercesc::DOMDocument* pDocument = target->GetContainedDocument();
    DOMNode* pRoot = Root(*target);
    ASSERT_TRUE(target->SelectNode("//Doc/A", TRUE));

    // Made by the target's own document and not yet under a parent, which is the state a node must
    // be in to be taken.
    xercesc::DOMElement* pFree = XMLDataWrapper::CreateNewElement("N", pDocument);
    pFree->appendChild(XMLDataWrapper::CreateNewTextNode("n", pDocument));
    ASSERT_TRUE(target->AdoptIntoRawNode(pRoot, pFree));
    // Comparing pointers is what shows that no copy was made; the dump alone would look the same
    // with a copy.
    EXPECT_EQ(pFree, pRoot->getLastChild());
    EXPECT_EQ("<Doc><A>a</A><N>n</N></Doc>", Xml(*target));
    // The view is made again: the active node is gone and queries see the new node.
    EXPECT_FALSE(target->SingleNodeActive());
    EXPECT_STREQ("n", target->GetDataStr("//Doc/N", TRUE).c_str());

    // Refused, and the node stays the caller's: one in the tree already, one of another
    // document, one for a parent of another document, nulls.
    xercesc::DOMElement* pForeign = XMLDataWrapper::CreateNewElement("F", other->GetContainedDocument());
    // This node is fit to be taken, so the refusals it meets below come from the parent it is
    // offered to, a foreign one and then null.
    xercesc::DOMElement* pKept = XMLDataWrapper::CreateNewElement("K", pDocument);
    EXPECT_FALSE(target->AdoptIntoRawNode(pRoot, pRoot->getFirstChild()));
    EXPECT_FALSE(target->AdoptIntoRawNode(pRoot, pForeign));
    EXPECT_FALSE(target->AdoptIntoRawNode(Root(*other), pKept));
    EXPECT_FALSE(target->AdoptIntoRawNode(nullptr, pKept));
    EXPECT_FALSE(target->AdoptIntoRawNode(pRoot, nullptr));
    EXPECT_EQ("<Doc><A>a</A><N>n</N></Doc>", Xml(*target));
    EXPECT_EQ("<Other/>", Xml(*other));
    // Refused nodes are still the test's to release. Xerces throws when a node that has a parent
    // is released, so these two lines would also fail if a refused call had attached the node
    // after all.
    pForeign->release();
    pKept->release();

    // A read-only wrapper has no DOM to take it (the node stays with its own document).
    Wrapper readOnly = FromText("<Doc/>", true);
    EXPECT_FALSE(readOnly->AdoptIntoRawNode(pRoot, XMLDataWrapper::CreateNewElement("R", pDocument)));
    EXPECT_STREQ(kReadOnly, readOnly->GetLastError().c_str());
}

// The last error tells the failures apart. The rows reach further into the call one after another:
// a null on either side, then a node without a parent, then a replacement the DOM itself rejects.
TEST_F(XMLDataWrapperFragmentsTest, ReplaceRawNodeWithXMLReportsEachFailure)
{
    Wrapper target = FromText("<Doc><A/></Doc>");
    Wrapper source = FromText("<N>text</N>");
    DOMNode* pRoot = Root(*target);
    // A document node has no parent, so passing it as the node to replace gets past the null
    // checks and stops at the parent check.
    DOMNode* pDocument = target->GetContainedDocument();
    struct Case
    {
        DOMNode* pNode;
        DOMNode* pNew;
        const char* szError;
    };
    const Case cases[] = {
        {nullptr, Root(*source), "Source Node is NULL!!!"},
        {pRoot, nullptr, "Source Node is NULL!!!"},
        {pDocument, Root(*source), "Parent Node is NULL!!!"},
        // A document takes no text node in place of its element.
        {pRoot, Root(*source)->getFirstChild(), "Error in ReplaceActiveNodeWithXML: Err = 3, Desc = "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szError);
        EXPECT_FALSE(target->ReplaceRawNodeWithXML(c.pNode, c.pNew));
        // The message is matched from its start, because in the last row the DOM's description
        // follows "Desc = ". Code 3 is the DOM's error for a node put where its kind is not
        // allowed.
        EXPECT_EQ(0u, std::string(target->GetLastError().c_str()).find(c.szError)) << target->GetLastError();
    }
    EXPECT_EQ("<Doc><A/></Doc>", Xml(*target));

    // After four failures the same target still takes a valid replacement, so none of them left it
    // in a state that blocks later work.
    ASSERT_TRUE(target->ReplaceRawNodeWithXML(pRoot->getFirstChild(), Root(*source)));
    EXPECT_EQ("<Doc><N>text</N></Doc>", Xml(*target));
}

// "Part" is resolved from the data access query, as in the calls that write. The result is a
// document of its own with Part at the top, and a name that finds nothing gives null and not an
// empty wrapper.
TEST_F(XMLDataWrapperFragmentsTest, GetDataXMLCopiesTheNamedNodeIntoAWrapperTheCallerOwns)
{
    const char* const szDoc = "<Doc><Part k=\"1\"><V>v</V></Part></Doc>";
    Wrapper source = FromText(szDoc);
    source->SetDataAccessQuery("//Doc");

    Wrapper part(source->GetDataXML("Part", 1, false));
    ASSERT_NE(nullptr, part);
    ASSERT_TRUE(part->Loaded());
    EXPECT_FALSE(part->GetReadOnly());
    // A writable copy names "Clone" as its source, while a read-only one, parsed from text, names
    // "Inline". The two texts tell which way a fragment was made.
    EXPECT_STREQ("Clone", part->GetSourceFile().c_str());
    EXPECT_EQ("<Part k=\"1\"><V>v</V></Part>", Xml(*part));

    ASSERT_TRUE(part->SetDataStr("//Part/V", "changed", 1));
    EXPECT_EQ(szDoc, Xml(*source));

    EXPECT_EQ(nullptr, source->GetDataXML("Missing", 1, false));
}

// TRUE copies the whole document. FALSE asks for the active node, so it gives null until Part is
// selected and then a document with Part as its root.
TEST_F(XMLDataWrapperFragmentsTest, GetDataXMLWithoutANameCopiesTheDocumentOrTheActiveNode)
{
    Wrapper source = FromText("<Doc><Part><V>v</V></Part></Doc>");

    Wrapper whole(source->GetDataXML(TRUE, false));
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ("<Doc><Part><V>v</V></Part></Doc>", Xml(*whole));

    EXPECT_EQ(nullptr, source->GetDataXML(FALSE, false));
    ASSERT_TRUE(source->SelectNode("//Doc/Part", TRUE));
    Wrapper active(source->GetDataXML(FALSE, false));
    ASSERT_NE(nullptr, active);
    EXPECT_EQ("<Part><V>v</V></Part>", Xml(*active));
}

// The read-only copies report "Inline" as their source and answer queries from their own root:
// //Part/V in the fragment, /Doc/Part/V in the copy of the whole. A path that finds nothing gives
// null here too.
TEST_F(XMLDataWrapperFragmentsTest, ReadOnlyFragmentsAreParsedFromTheNodesText)
{
    Wrapper source = FromText("<Doc><Part><V>v</V></Part></Doc>");

    Wrapper byName(source->GetDataXML("//Doc/Part", 1, true));
    ASSERT_NE(nullptr, byName);
    EXPECT_TRUE(byName->Loaded());
    EXPECT_TRUE(byName->GetReadOnly());
    EXPECT_STREQ("Inline", byName->GetSourceFile().c_str());
    EXPECT_STREQ("v", byName->GetDataStr("//Part/V", TRUE).c_str());

    Wrapper whole(source->GetReadOnlyDataXML("", TRUE));
    ASSERT_NE(nullptr, whole);
    EXPECT_TRUE(whole->GetReadOnly());
    EXPECT_STREQ("v", whole->GetDataStr("/Doc/Part/V", TRUE).c_str());

    EXPECT_EQ(nullptr, source->GetReadOnlyDataXML("//Doc/Missing", TRUE));
}

// Although the source cannot be changed, a copy taken with false must load, report itself writable
// and accept a write. This is tried on the whole document and on a named element.
TEST_F(XMLDataWrapperFragmentsTest, FragmentsOfAReadOnlyWrapperAreWritableCopies)
{
    Wrapper source = FromText("<Doc><Part><V>v</V></Part></Doc>", true);

    // The whole document, whatever bRoot says.
    Wrapper whole(source->GetDataXML(FALSE, false));
    ASSERT_NE(nullptr, whole);
    ASSERT_TRUE(whole->Loaded());
    EXPECT_FALSE(whole->GetReadOnly());
    EXPECT_STREQ("Doc", whole->GetRootElementName().c_str());
    EXPECT_STREQ("v", whole->GetDataStr("/Doc/Part/V", TRUE).c_str());
    EXPECT_TRUE(whole->SetDataStr("//Doc/Part/V", "w", 1));

    Wrapper part(source->GetDataXML("//Doc/Part", 1, false));
    ASSERT_NE(nullptr, part);
    ASSERT_TRUE(part->Loaded());
    EXPECT_FALSE(part->GetReadOnly());
    EXPECT_EQ("<Part><V>v</V></Part>", Xml(*part));
}

// A random document whose elements declare prefixes and name elements and attributes with
// the prefixes in scope, kept as a model: for an element, the text its copy must have is its
// own with, first, the declarations of the prefixes it and its descendants use whose binding
// comes from an ancestor, in the order of first use.
class PrefixedDocument
{
public:
    // The seed fixes the whole document, so a failing seed can be run again. The root becomes node
    // 0, with no parent and position 1, and Make draws everything below it.
    explicit PrefixedDocument(unsigned nSeed) : m_random(nSeed) { Make(kNone, 0, 1); }

    std::string Text() const { return TextOf(0, {}); }
    size_t Count() const { return m_nodes.size(); }
    // The path of element n from the root, by positions.
    std::string Path(size_t n) const
    {
        std::string strPath;
        for (size_t i = n; i != kNone; i = m_nodes[i].nParent)
            strPath = (m_nodes[i].nParent == kNone ? "/*" : "/*[" + std::to_string(m_nodes[i].nPosition) + "]") + strPath;
        return strPath;
    }
    // What a copy of element n standing on its own writes.
    std::string CopyText(size_t n) const
    {
        // The element is both the place where the search for uses starts and the border that
        // separates what the copy brings itself from what it must take along.
        std::vector<std::pair<std::string, std::string>> vAdded;
        NeedFrom(n, n, vAdded);
        return TextOf(n, vAdded);
    }

private:
    // Means no parent in a node and no binder in a search. Sharing one value lets the walks up the
    // tree simply run until they reach it.
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Node
    {
        // Nodes refer to one another by index and not by pointer, because the vector that holds
        // them grows, and may move them, while the document is made.
        size_t nParent;
        // Counted from 1 among the parent's children, as XPath counts.
        int nPosition;
        std::string strName;
        // Declarations (prefix, namespace), then attributes (name, value), as written.
        std::vector<std::pair<std::string, std::string>> vDeclared;
        std::vector<std::pair<std::string, std::string>> vAttributes;
        std::vector<size_t> vChildren;
    };

    // Draws from 0 to n - 1, so n must be at least 1; callers test for an empty list before they
    // draw an index into it.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // The node that binds strPrefix for node n (kNone when none).
    size_t Binder(size_t n, const std::string& strPrefix) const
    {
        // The walk starts at n itself and stops at the first declaration found, so the nearest one
        // wins. With p0 declared on the root and again on n, the result is n.
        for (size_t i = n; i != kNone; i = m_nodes[i].nParent)
            for (const auto& declared : m_nodes[i].vDeclared)
                if (declared.first == strPrefix)
                    return i;
        return kNone;
    }
    bool Inside(size_t n, size_t nTop) const
    {
        // A node counts as inside itself, so a declaration on the copied element needs no
        // carrying.
        for (size_t i = n; i != kNone; i = m_nodes[i].nParent)
            if (i == nTop)
                return true;
        return false;
    }
    static std::string PrefixOf(const std::string& strName)
    {
        const size_t nColon = strName.find(':');
        return nColon == std::string::npos ? std::string() : strName.substr(0, nColon);
    }
    // Collects what the copy must declare by visiting the element's name, then its attributes,
    // then its children in order. That walk alone puts vAdded in the order of first use.
    void NeedFrom(size_t n, size_t nTop, std::vector<std::pair<std::string, std::string>>& vAdded) const
    {
        std::vector<std::string> vUsed{PrefixOf(m_nodes[n].strName)};
        for (const auto& attribute : m_nodes[n].vAttributes)
            vUsed.push_back(PrefixOf(attribute.first));
        for (const std::string& strPrefix : vUsed)
        {
            // Documents made here declare no default namespace, so an unprefixed name depends on
            // nothing above it.
            if (strPrefix.empty())
                continue;
            const size_t nBinder = Binder(n, strPrefix);
            bool bHave = false;
            // Comparing the prefix is enough. A binder outside nTop is the nearest one above nTop,
            // so all uses of a prefix below nTop that look outside reach the same declaration,
            // with the same namespace.
            for (const auto& added : vAdded)
                bHave = bHave || added.first == "xmlns:" + strPrefix;
            // Three cases add nothing: the prefix was added already, nothing binds it, or its
            // binder is part of the copy. The second test also keeps nNone-like indexes out of the
            // lookup that follows.
            if (bHave || nBinder == kNone || Inside(nBinder, nTop))
                continue;
            for (const auto& declared : m_nodes[nBinder].vDeclared)
                if (declared.first == strPrefix)
                    vAdded.emplace_back("xmlns:" + strPrefix, declared.second);
        }
        for (size_t nChild : m_nodes[n].vChildren)
            NeedFrom(nChild, nTop, vAdded);
    }

    void Make(size_t nParent, int nDepth, int nPosition)
    {
        const size_t n = m_nodes.size();
        // The node is stored before its contents are drawn, so its index is fixed at n and Binder
        // can start from it. Later lines go through m_nodes[n] again, since a reference would
        // dangle once a child's Make grows the vector.
        m_nodes.push_back(Node{nParent, nPosition, "", {}, {}, {}});
        std::vector<std::pair<std::string, std::string>> vDeclared;
        for (int i = Below(3); i > 0; --i)
        {
            const std::string strPrefix = "p" + std::to_string(Below(4));
            bool bTwice = false;
            for (const auto& declared : vDeclared)
                bTwice = bTwice || declared.first == strPrefix;
            // An element may not declare the same prefix twice, so a repeated draw is dropped and
            // the element ends up with fewer declarations.
            if (!bTwice)
                vDeclared.emplace_back(strPrefix, "urn:" + strPrefix + ":" + std::to_string(Below(3)));
        }
        // Stored before the scope is gathered, because Binder reads it: an element may use the
        // prefixes it declares itself.
        m_nodes[n].vDeclared = vDeclared;
        // Prefixes in scope here.
        std::vector<std::string> vScope;
        for (int k = 0; k < 4; ++k)
            if (Binder(n, "p" + std::to_string(k)) != kNone)
                vScope.push_back("p" + std::to_string(k));
        // About half of the names stay plain. With no prefix in scope the first test decides
        // alone, so Below is not asked for an index into an empty list.
        const auto Named = [&](const std::string& strLocal) {
            return vScope.empty() || Below(2) == 0 ? strLocal : vScope[static_cast<size_t>(Below(static_cast<int>(vScope.size())))] + ":" + strLocal;
        };
        m_nodes[n].strName = Named("e" + std::to_string(Below(3)));
        // Local names differ, so no two attributes of an element are the same.
        for (int i = Below(3); i > 0; --i)
            m_nodes[n].vAttributes.emplace_back(Named("a" + std::to_string(i)), std::to_string(Below(100)));
        // Children stop at depth 4 and an element has at most three, which bounds a document at 1
        // + 3 + 9 + 27 + 81 = 121 elements.
        if (nDepth < 4)
        {
            for (int i = Below(4); i > 0; --i)
            {
                // The size is the index the child is about to take in Make, so it must be recorded
                // before the call. The list has then already grown by one, and its size is the
                // child's position counted from 1.
                m_nodes[n].vChildren.push_back(m_nodes.size());
                Make(n, nDepth + 1, static_cast<int>(m_nodes[n].vChildren.size()));
            }
        }
    }

    // Writes the added declarations first, then the element's own, then the attributes, which is
    // the order expected of a copy. Children are written with nothing added, as a declaration on
    // the top element holds for all below it. An element without children is closed in its own
    // tag, as the dump does it.
    std::string TextOf(size_t n, const std::vector<std::pair<std::string, std::string>>& vAdded) const
    {
        const Node& node = m_nodes[n];
        std::string strText = "<" + node.strName;
        for (const auto& added : vAdded)
            strText += " " + added.first + "=\"" + added.second + "\"";
        for (const auto& declared : node.vDeclared)
            strText += " xmlns:" + declared.first + "=\"" + declared.second + "\"";
        for (const auto& attribute : node.vAttributes)
            strText += " " + attribute.first + "=\"" + attribute.second + "\"";
        if (node.vChildren.empty())
            return strText + "/>";
        strText += ">";
        for (size_t nChild : node.vChildren)
            strText += TextOf(nChild, {});
        return strText + "</" + node.strName + ">";
    }

    std::mt19937 m_random;
    std::vector<Node> m_nodes;
};

// The eight ways an element is taken out of its document: the text of the node and a copy
// by GetReadOnlyDataXML and by GetDataXML read-only and writable, each from a writable and a
// read-only source. Calls each with its name and the copy's text; a copy that does not load
// fails the test.
void ForEachCopy(const std::string& strDocument, const std::string& strPath,
                 const std::function<void(const std::string& strHow, const std::string& strText)>& each)
{
    struct Copy
    {
        const char* szHow;
        std::function<XMLDataWrapper*(XMLDataWrapper&, const char*)> make;
    };
    // The three calls take the same path and flag, so differences in their text come from the way
    // of copying alone.
    const Copy copies[] = {
        {"GetReadOnlyDataXML", [](XMLDataWrapper& source, const char* szPath) { return source.GetReadOnlyDataXML(szPath, TRUE); }},
        {"GetDataXML read-only", [](XMLDataWrapper& source, const char* szPath) { return source.GetDataXML(szPath, TRUE, true); }},
        {"GetDataXML writable", [](XMLDataWrapper& source, const char* szPath) { return source.GetDataXML(szPath, TRUE, false); }},
    };
    // Two kinds of source, each giving the node's own text and three copies, make the eight
    // results.
    for (const bool bReadOnlySource : {false, true})
    {
        const std::string strSource = bReadOnlySource ? " from a read-only source" : " from a writable source";
        std::unique_ptr<XMLDataWrapper> source(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strDocument.c_str(), bReadOnlySource));
        // A failed assertion leaves this function alone, not its caller. The tests wrap their
        // calls in ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_TRUE(source && source->Loaded()) << strDocument;
        each("the text of " + strPath + strSource, source->GetContainedXML(strPath.c_str(), TRUE, false).c_str());
        for (const Copy& copy : copies)
        {
            // The copy belongs to the caller, so it is held here and freed after its text has been
            // read.
            std::unique_ptr<XMLDataWrapper> copied(copy.make(*source, strPath.c_str()));
            ASSERT_NE(nullptr, copied) << copy.szHow;
            EXPECT_TRUE(copied->Loaded()) << copy.szHow << ": " << copied->GetLastError().c_str();
            // The parentheses make the first sum one of text and string; without them two
            // character pointers would be added, which does not compile.
            each(copy.szHow + (" of " + strPath) + strSource, copied->GetContainedXML(TRUE, false).c_str());
        }
    }
}

// An element copied out from under an ancestor that declares a prefix it uses carries that
// declaration, first, whichever way it is copied and from either kind of source: the copy
// loads and writes as a document of its own. The issue's example, then random documents.
TEST_F(XMLDataWrapperFragmentsTest, ACopiedElementCarriesTheDeclarationsOfThePrefixesItUsesFromItsAncestors)
{
    // One expected text serves all eight results, so the ways of copying are also held to agree
    // with one another.
    const auto Check = [&](const std::string& strDocument, const std::string& strPath, const std::string& strExpected) {
        ForEachCopy(strDocument, strPath, [&](const std::string& strHow, const std::string& strText) {
            EXPECT_EQ(strExpected, strText) << strHow;
        });
    };
    // The attribute p:z uses a prefix bound on o, outside the copy, so xmlns:p is added ahead of
    // the attributes. The plain names hi and c need nothing.
    Check("<o xmlns:p=\"urn:p\"><hi p:z=\"1\" c=\"2\"/></o>", "/*/*[1]", "<hi xmlns:p=\"urn:p\" p:z=\"1\" c=\"2\"/>");
    // Declared again below, a prefix needs nothing from outside; one bound nearer wins.
    Check("<o xmlns:p=\"urn:a\" xmlns:q=\"urn:q\"><m xmlns:p=\"urn:b\"><p:e q:x=\"1\"><p:f xmlns:p=\"urn:c\"/></p:e></m></o>",
          "/*/*[1]/*[1]", "<p:e xmlns:p=\"urn:b\" xmlns:q=\"urn:q\" q:x=\"1\"><p:f xmlns:p=\"urn:c\"/></p:e>");
    // The prefix is in scope at g, but it is e's child that uses it, so g is copied bare: being in
    // scope is not enough to be carried.
    Check("<o xmlns:p=\"urn:a\"><e><p:f/></e><g/></o>", "/*/*[2]", "<g/>");
    // Node 0 is left out, as the root has no ancestor to take from. The step is 1, 2 or 3 by seed:
    // seed 3 checks every other node, seed 1 every second one, seed 2 every third.
    for (unsigned nSeed = 1; nSeed <= 60; ++nSeed)
    {
        const PrefixedDocument document(nSeed);
        SCOPED_TRACE(document.Text());
        for (size_t n = 1; n < document.Count(); n += 1 + nSeed % 3)
            ASSERT_NO_FATAL_FAILURE(Check(document.Text(), document.Path(n), document.CopyText(n)));
    }
}

// What a namespace-aware reader (libxml2) reads of an element and everything below it: each
// element's namespace and local name, then its attributes', declarations aside.
class ExpandedNames
{
public:
    // The element strPath (positions from the root) selects in strText; empty with a
    // message in Error() when the text does not read as namespace-well-formed XML.
    ExpandedNames(const std::string& strText, const std::string& strPath)
    {
        // libxml2 can hand back a document although a prefix in it is unbound, and tells of it
        // just through this handler. The messages are therefore gathered, and a non-empty Error()
        // counts as a failed read. The lambda captures nothing, so that it converts to a C
        // function pointer, and the object travels as the first argument.
        xmlSetStructuredErrorFunc(this, [](void* pThis, xmlError* pError) {
            static_cast<ExpandedNames*>(pThis)->m_strError += pError->message != nullptr ? pError->message : "?";
        });
        xmlDocPtr pDocument =
            xmlReadMemory(strText.data(), static_cast<int>(strText.size()), nullptr, nullptr, XML_PARSE_NONET);
        // The handler is not tied to this document and would keep a pointer to this object, so it
        // is taken off right after the parse, ahead of the early return.
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        if (pDocument == nullptr)
        {
            m_strError += " (no document)";
            return;
        }
        xmlXPathContextPtr pContext = xmlXPathNewContext(pDocument);
        xmlXPathObjectPtr pResult = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(strPath.c_str()), pContext);
        // Finding nothing is recorded as an error too. Otherwise two paths that select nothing
        // would both give empty names and compare as equal.
        if (pResult != nullptr && pResult->nodesetval != nullptr && pResult->nodesetval->nodeNr > 0)
            Add(pResult->nodesetval->nodeTab[0]);
        else
            m_strError += "nothing at " + strPath;
        xmlXPathFreeObject(pResult);
        xmlXPathFreeContext(pContext);
        xmlFreeDoc(pDocument);
    }

    const std::string& Names() const { return m_strNames; }
    const std::string& Error() const { return m_strError; }

private:
    // The prefix is left out on purpose: p:e and e give the same text when both are in the same
    // namespace. A name in none gives empty braces, as in {}a.
    static std::string Expanded(const xmlNs* pNamespace, const xmlChar* szLocal)
    {
        return "{" + std::string(pNamespace != nullptr ? reinterpret_cast<const char*>(pNamespace->href) : "") + "}" +
               reinterpret_cast<const char*>(szLocal);
    }
    // Goes down through elements and passes over text and other nodes, so what is compared is
    // names and nesting, not content.
    void Add(xmlNodePtr pNode)
    {
        if (pNode->type != XML_ELEMENT_NODE)
            return;
        m_strNames += "<" + Expanded(pNode->ns, pNode->name);
        // libxml2 keeps namespace declarations apart from the properties list, so an added xmlns
        // does not change the result, just the namespaces it gives to names.
        for (xmlAttrPtr pAttribute = pNode->properties; pAttribute != nullptr; pAttribute = pAttribute->next)
            m_strNames += " " + Expanded(pAttribute->ns, pAttribute->name);
        m_strNames += ">";
        for (xmlNodePtr pChild = pNode->children; pChild != nullptr; pChild = pChild->next)
            Add(pChild);
        // The closing mark keeps the nesting visible: b inside a reads <{}a><{}b></></>, and b
        // after a reads <{}a></><{}b></>.
        m_strNames += "</>";
    }

    std::string m_strNames;
    std::string m_strError;
};

// A random document mixing prefixes, the default namespace declared, declared again and
// undeclared (xmlns=""), and prefixed and unprefixed names of elements and attributes.
std::string DefaultNamespaceDocument(unsigned nSeed, std::vector<std::string>& vPaths)
{
    std::mt19937 random(nSeed);
    const auto Below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // A std::function, because a lambda has no name to call itself by. The scope is passed by
    // value, so a prefix added for one element reaches its descendants and not its siblings.
    std::function<std::string(const std::string&, std::vector<std::string>, int)> Make =
        [&](const std::string& strPath, std::vector<std::string> vScope, int nDepth) {
            vPaths.push_back(strPath);
            std::string strDeclarations;
            // One element in four, on average, declares a default namespace and one in four draws
            // the undeclaring form, which the root skips since nothing stands above it. The rest
            // inherit.
            switch (Below(4))
            {
            case 0:
                strDeclarations += " xmlns=\"urn:d" + std::to_string(Below(2)) + "\"";
                break;
            case 1:
                if (nDepth > 0)
                    strDeclarations += " xmlns=\"\"";
                break;
            default:
                break;
            }
            for (int i = 0; i < 2; ++i)
            {
                if (Below(3) != 0)
                    continue;
                const std::string strPrefix = "p" + std::to_string(i);
                // A prefix may be bound to urn:d0, which the default namespace can also be, so the
                // same namespace turns up under different prefixes and under none.
                strDeclarations += " xmlns:" + strPrefix + "=\"urn:" + (Below(2) == 0 ? "d0" : strPrefix) + "\"";
                bool bKnown = false;
                // A prefix declared again is already in the list. Adding it twice would not change
                // the scope, just make the draw favour it.
                for (const std::string& strKnown : vScope)
                    bKnown = bKnown || strKnown == strPrefix;
                if (!bKnown)
                    vScope.push_back(strPrefix);
            }
            const auto Named = [&](const std::string& strLocal) {
                return vScope.empty() || Below(2) == 0 ? strLocal
                                                       : vScope[static_cast<size_t>(Below(static_cast<int>(vScope.size())))] + ":" + strLocal;
            };
            const std::string strName = Named("e");
            std::string strText = "<" + strName + strDeclarations;
            // The number in the local name differs for each attribute. Two prefixes bound to one
            // namespace can therefore not produce the same attribute twice, which would not be
            // well-formed.
            for (int i = Below(3); i > 0; --i)
                strText += " " + Named("a" + std::to_string(i)) + "=\"" + std::to_string(i) + "\"";
            const int nChildren = nDepth < 3 ? Below(4) : 0;
            if (nChildren == 0)
                return strText + "/>";
            strText += ">";
            // The child's path is built from its position as it is written, so the paths stay in
            // document order and the first is the root's.
            for (int i = 1; i <= nChildren; ++i)
                strText += Make(strPath + "/*[" + std::to_string(i) + "]", vScope, nDepth + 1);
            return strText + "</" + strName + ">";
        };
    return Make("/*", {}, 0);
}

// A copy of an element reads, to a namespace-aware reader, with the same namespaces as the
// element in its document: the default namespace an ancestor declares goes with an element
// whose own name, or a name below it, is unprefixed, and only then; an undeclared default
// needs nothing. Each of the eight ways of copying, over a table of documents with exact
// texts, then random ones, against libxml2.
TEST_F(XMLDataWrapperFragmentsTest, ACopyReadsInTheNamespacesOfItsElementInItsDocument)
{
    // The names of the element read in its own document are the measure, and the copy is read as a
    // document of its own, at its root. A sample that does not read cleanly stops the check before
    // any copy is made.
    const auto Check = [&](const std::string& strDocument, const std::string& strPath, const std::string& strExpected) {
        const ExpandedNames original(strDocument, strPath);
        ASSERT_EQ("", original.Error()) << strDocument;
        ForEachCopy(strDocument, strPath, [&](const std::string& strHow, const std::string& strText) {
            // Exact text is compared for the table's rows; the random documents pass none and are
            // held to the names alone.
            if (!strExpected.empty())
            {
                EXPECT_EQ(strExpected, strText) << strHow;
            }
            const ExpandedNames copied(strText, "/*");
            EXPECT_EQ("", copied.Error()) << strHow << ": " << strText;
            EXPECT_EQ(original.Names(), copied.Names()) << strHow << " of " << strDocument << ": " << strText;
        });
    };
    // In the first row ed is unprefixed and comes before its attribute, so the default urn:2 is
    // carried ahead of xmlns:p, though both name the same namespace. The prefix r is not used
    // below and stays behind.
    const struct
    {
        const char* szDocument;
        const char* szPath;
        const char* szExpected;
    } rows[] = {
        {"<r:ec xmlns:r=\"urn:1\" xmlns:p=\"urn:2\" xmlns=\"urn:2\"><ed p:ac=\"25\"/></r:ec>", "/*/*[1]",
         "<ed xmlns=\"urn:2\" xmlns:p=\"urn:2\" p:ac=\"25\"/>"},
        // Unprefixed below a prefixed element; unprefixed attributes are in no namespace.
        {"<a xmlns=\"urn:1\" xmlns:p=\"urn:p\"><p:b x=\"1\"><c/></p:b></a>", "/*/*[1]",
         "<p:b xmlns:p=\"urn:p\" xmlns=\"urn:1\" x=\"1\"><c/></p:b>"},
        {"<a xmlns=\"urn:1\" xmlns:p=\"urn:p\"><p:b x=\"1\" p:y=\"2\"/></a>", "/*/*[1]",
         "<p:b xmlns:p=\"urn:p\" x=\"1\" p:y=\"2\"/>"},
        // Declared again inside the copy, or undeclared above it: nothing to carry.
        {"<a xmlns=\"urn:1\" xmlns:p=\"urn:p\"><p:b><c xmlns=\"urn:3\"/></p:b></a>", "/*/*[1]",
         "<p:b xmlns:p=\"urn:p\"><c xmlns=\"urn:3\"/></p:b>"},
        {"<a xmlns=\"urn:d\"><b xmlns=\"\"><c/></b></a>", "/*/*[1]/*[1]", "<c/>"},
        {"<a xmlns=\"urn:d\"><b xmlns=\"\"><c/></b></a>", "/*/*[1]", "<b xmlns=\"\"><c/></b>"},
        // The nearest declaration holds.
        {"<a xmlns=\"urn:1\"><b xmlns=\"urn:2\"><c/></b><d><e/></d></a>", "/*/*[1]/*[1]", "<c xmlns=\"urn:2\"/>"},
        {"<a xmlns=\"urn:1\"><b xmlns=\"urn:2\"><c/></b><d><e/></d></a>", "/*/*[2]", "<d xmlns=\"urn:1\"><e/></d>"},
        // Undeclared below the copy's element, which needs it itself.
        {"<a xmlns=\"urn:1\"><b><c xmlns=\"\"/><d/></b></a>", "/*/*[1]", "<b xmlns=\"urn:1\"><c xmlns=\"\"/><d/></b>"},
        {"<a xmlns=\"urn:1\"><b/></a>", "/*", "<a xmlns=\"urn:1\"><b/></a>"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szDocument);
        ASSERT_NO_FATAL_FAILURE(Check(row.szDocument, row.szPath, row.szExpected));
    }
    for (unsigned nSeed = 1; nSeed <= 40; ++nSeed)
    {
        std::vector<std::string> vPaths;
        const std::string strDocument = DefaultNamespaceDocument(nSeed, vPaths);
        SCOPED_TRACE(strDocument);
        // The paths include the root and every element below it, so elements with and without an
        // ancestor to take from are both covered.
        for (const std::string& strPath : vPaths)
            ASSERT_NO_FATAL_FAILURE(Check(strDocument, strPath, ""));
    }
}

std::unique_ptr<XMLDataWrapper> Parsed(const std::string& strText)
{
    return std::unique_ptr<XMLDataWrapper>(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strText.c_str(), false));
}

// The ways an element (the document element of strSource) is put into a document: into its
// element at strPlace (positions from the root), which holds one child, <old/>. Each gives the
// path the element has there afterwards, or fails the test.
struct PutIn
{
    const char* szHow;
    // Returns what the wrapper's call returned; the test then finds the element and the old child
    // by the two positions below.
    std::function<bool(FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource)> put;
    // Where the element is afterwards, below strPlace, and where the child is (empty: gone).
    const char* szWhere;
    const char* szOld;
};

// The positions follow from what happens to <old/>: when it is replaced the new element is first
// and old is gone, when it is kept the new element is second, and when the insert goes before it
// the new element is first and old moves to second.
const PutIn kPutIns[] = {
    {"SetDataXML of the text, in place of the children",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         return target.SetDataXML(strPlace.c_str(), strSource.c_str(), false, TRUE);
     },
     "/*[1]", ""},
    {"SetDataXML of the text, after the children",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         return target.SetDataXML(strPlace.c_str(), strSource.c_str(), true, TRUE);
     },
     "/*[2]", "/*[1]"},
    {"SetDataXML of a document",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         // The source document is freed when this function returns, before the test reads the
         // target, so what was put in must not lean on the source's nodes.
         const std::unique_ptr<XMLDataWrapper> source(Parsed(strSource));
         return target.SetDataXML(strPlace.c_str(), source.get(), true, TRUE);
     },
     "/*[2]", "/*[1]"},
    {"ReplaceDataXML of the child, with the text",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         // The path names <old/> itself and not the place, because this call replaces the element
         // it finds and not that element's contents.
         return target.ReplaceDataXML((strPlace + "/*[1]").c_str(), strSource.c_str(), TRUE);
     },
     "/*[1]", ""},
    {"ReplaceDataXML of the child, with a document",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         const std::unique_ptr<XMLDataWrapper> source(Parsed(strSource));
         return target.ReplaceDataXML((strPlace + "/*[1]").c_str(), source.get(), TRUE);
     },
     "/*[1]", ""},
    {"BulkInsert of a document",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         const std::unique_ptr<XMLDataWrapper> source(Parsed(strSource));
         // The list holds plain pointers, and the source stays owned by the variable above, which
         // outlives the call.
         std::vector<XMLDataWrapper*> vData{source.get()};
         return target.BulkInsert(strPlace.c_str(), vData);
     },
     "/*[2]", "/*[1]"},
    {"InsertXMLBeforeRawNode before the child",
     [](FullFunctionXMLDataWrapper& target, const std::string& strPlace, const std::string& strSource) {
         const std::unique_ptr<XMLDataWrapper> source(Parsed(strSource));
         // The place is the parent and its first child, <old/>, the reference to insert before. A
         // path that gives no node makes the put fail instead of being dereferenced.
         DOMNode* pPlace = target.GetRawDOM(strPlace.c_str(), TRUE);
         return pPlace != nullptr &&
                target.InsertXMLBeforeRawNode(pPlace, pPlace->getFirstChild(), source->GetContainedDocument()->getDocumentElement());
     },
     "/*[1]", "/*[2]"},
};

// An element put into a document reads, to a namespace-aware reader, with the names it has
// in its own: where a default namespace other than its own is in scope, it declares its own
// (xmlns="" for none), and where the scope agrees it declares nothing; the element it goes
// into and the child beside it keep theirs. Each way of putting one in, at places under a
// default namespace, under none and under one undeclared again, with a table of elements and
// then random ones, against libxml2.
TEST_F(XMLDataWrapperFragmentsTest, AnElementPutInReadsWithTheNamesItHasInItsOwnDocument)
{
    // The default namespace is declared on the place, inherited from two levels up, undeclared in
    // between, absent, or set beside a prefixed place. The last row uses urn:d0 and binds p0
    // elsewhere, so the random sources meet it both agreeing and clashing.
    const struct
    {
        const char* szTarget;
        const char* szPlace;
    } places[] = {
        {"<dst xmlns=\"urn:9\"><old/></dst>", "/*"},
        {"<t:top xmlns:t=\"urn:t\" xmlns=\"urn:9\"><mid><dst><old/></dst></mid></t:top>", "/*/*[1]/*[1]"},
        {"<top xmlns=\"urn:9\"><mid xmlns=\"\"><dst><old/></dst></mid></top>", "/*/*[1]/*[1]"},
        {"<dst><old/></dst>", "/*"},
        {"<p0:dst xmlns:p0=\"urn:other\" xmlns=\"urn:d0\"><old/></p0:dst>", "/*"},
    };
    const auto Check = [&](const std::string& strSource, const std::string& strExpected) {
        const ExpandedNames own(strSource, "/*");
        ASSERT_EQ("", own.Error()) << strSource;
        for (const auto& place : places)
        {
            // Both are read from the target's text before anything is put in, as the measure of
            // what must not change.
            const ExpandedNames before(place.szTarget, "/*");
            const ExpandedNames child(place.szTarget, std::string(place.szPlace) + "/*[1]");
            for (const PutIn& putIn : kPutIns)
            {
                SCOPED_TRACE(std::string(putIn.szHow) + " into " + place.szTarget);
                // Each way gets a fresh target, so that <old/> is again the one child and the
                // positions in the table hold.
                std::unique_ptr<FullFunctionXMLDataWrapper> target(
                    Factory().GetNewFullFunctionXMLDataWrapper(place.szTarget, false));
                ASSERT_TRUE(target && target->Loaded()) << place.szTarget;
                ASSERT_TRUE(putIn.put(*target, place.szPlace, strSource)) << target->GetLastError().c_str();
                const std::string strText = Xml(*target);
                const ExpandedNames put(strText, place.szPlace + std::string(putIn.szWhere));
                EXPECT_EQ("", put.Error()) << strText;
                EXPECT_EQ(own.Names(), put.Names()) << strText;
                // The place and the child beside the element read as before.
                const std::string strBefore = before.Names();
                const ExpandedNames after(strText, "/*");
                // Cutting at the first > leaves the document element's own names, such as
                // <{urn:9}dst, and those of its attributes. What lies below has changed by the put
                // and cannot be compared as a whole.
                EXPECT_EQ(strBefore.substr(0, strBefore.find('>')), after.Names().substr(0, after.Names().find('>')))
                    << strText;
                if (*putIn.szOld != 0)
                {
                    EXPECT_EQ(child.Names(), ExpandedNames(strText, place.szPlace + std::string(putIn.szOld)).Names())
                        << strText;
                }
                // The exact text fits the first place alone. Under <dst> with no default
                // namespace, for example, <e a="1"> would need no xmlns="".
                if (!strExpected.empty() && std::string(place.szTarget) == places[0].szTarget)
                {
                    EXPECT_NE(std::string::npos, strText.find(strExpected)) << strText;
                }
            }
        }
    };
    // In the first row e is in no namespace and lands under urn:9, so it gains xmlns="" ahead of
    // its attribute. In the second the scope agrees, and the declaration it already has is written
    // once.
    const struct
    {
        const char* szSource;
        // What the element's text is put into <dst xmlns="urn:9">; empty: not checked.
        const char* szExpected;
    } rows[] = {
        {"<e a=\"1\"><f/></e>", "<e xmlns=\"\" a=\"1\"><f/></e>"},
        {"<e xmlns=\"urn:9\"><f/></e>", "<e xmlns=\"urn:9\"><f/></e>"},
        {"<e xmlns=\"urn:8\"><f xmlns=\"\"/></e>", "<e xmlns=\"urn:8\"><f xmlns=\"\"/></e>"},
        // Prefixed, its own name needs nothing; the unprefixed one below it does.
        {"<p:e xmlns:p=\"urn:p\"><f/></p:e>", "<p:e xmlns=\"\" xmlns:p=\"urn:p\"><f/></p:e>"},
        {"<p:e xmlns:p=\"urn:p\"><p:f/></p:e>", "<p:e xmlns:p=\"urn:p\"><p:f/></p:e>"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szSource);
        ASSERT_NO_FATAL_FAILURE(Check(row.szSource, row.szExpected));
    }
    // Here the whole random document is put in, so the paths gathered along with it are not
    // needed. Each seed runs through five places and seven ways, 35 puts.
    for (unsigned nSeed = 1; nSeed <= 25; ++nSeed)
    {
        std::vector<std::string> vPaths;
        const std::string strSource = DefaultNamespaceDocument(nSeed, vPaths);
        SCOPED_TRACE(strSource);
        ASSERT_NO_FATAL_FAILURE(Check(strSource, ""));
    }
}

} // namespace

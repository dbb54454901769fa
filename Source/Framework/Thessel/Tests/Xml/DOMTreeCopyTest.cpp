// The deep copy of DOM nodes: the copy's tree is the source's node for node, every link of it
// (parent, siblings, child list) is one the DOM itself would have made, and the copy takes
// later changes as a tree the DOM built does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "DOMTreeCopy.h"
#include "ZelkString.h"

using xercesc::DOMDocument;
using xercesc::DOMNode;

namespace
{

class DOMTreeCopyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

    void SetUp() override
    {
        m_parser.reset(new xercesc::XercesDOMParser());
        m_parser->setDoNamespaces(true);
        m_parser->setCreateEntityReferenceNodes(true);
        m_pTarget = xercesc::DOMImplementation::getImplementation()->createDocument();
    }
    void TearDown() override
    {
        m_pTarget->release();
        m_parser.reset();
    }

    // The document of the text, owned by the parser.
    DOMDocument* Parse(const std::string& strXML)
    {
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "copy");
        m_parser->parse(source);
        return m_parser->getDocument();
    }

    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
    DOMDocument* m_pTarget = nullptr;
};

// Walks the source and its copy together: the same node kind, name and value at each place,
// and in the copy every child's parent, both sibling links, the last child and the child
// count agree with the walk.
void ExpectSameTree(const DOMNode* pSource, const DOMNode* pCopy, const DOMDocument* pTarget)
{
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(pSource->getNodeType(), pCopy->getNodeType());
    EXPECT_EQ(zelkString(pSource->getNodeName()), zelkString(pCopy->getNodeName()));
    EXPECT_EQ(zelkString(pSource->getNodeValue()), zelkString(pCopy->getNodeValue()));
    EXPECT_EQ(pTarget, pCopy->getOwnerDocument());
    if (pSource->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
        return;
    EXPECT_EQ(pSource->getChildNodes()->getLength(), pCopy->getChildNodes()->getLength());
    const DOMNode* pSourceChild = pSource->getFirstChild();
    const DOMNode* pCopyChild = pCopy->getFirstChild();
    const DOMNode* pPrevious = nullptr;
    XMLSize_t nIndex = 0;
    for (; pSourceChild != nullptr && pCopyChild != nullptr; ++nIndex)
    {
        EXPECT_EQ(pCopy, pCopyChild->getParentNode());
        EXPECT_EQ(pPrevious, pCopyChild->getPreviousSibling());
        EXPECT_EQ(pCopyChild, pCopy->getChildNodes()->item(nIndex));
        ExpectSameTree(pSourceChild, pCopyChild, pTarget);
        pPrevious = pCopyChild;
        pSourceChild = pSourceChild->getNextSibling();
        pCopyChild = pCopyChild->getNextSibling();
    }
    EXPECT_EQ(nullptr, pSourceChild);
    EXPECT_EQ(nullptr, pCopyChild);
    EXPECT_EQ(pPrevious, pCopy->getLastChild());
}

TEST_F(DOMTreeCopyTest, CopiesEveryKindOfChildWithTheLinksTheDOMWouldMake)
{
    const std::string cases[] = {
        "<r/>",
        "<r>only text</r>",
        "<r><a/><b/><c/></r>",
        "<r b='2' a='1'>t1<a x='1'>in<b><c/>deep</b></a><![CDATA[<cd>]]><!--note--><?pi data?>t2<a/></r>",
        "<!DOCTYPE r [<!ENTITY e '<x>ent</x>'>]><r>&e;<y/>&e;</r>",
        "<n:r xmlns:n='urn:n'><n:a n:at='v'>1</n:a><b xmlns='urn:d'>2</b></n:r>",
    };
    for (const std::string& strXML : cases)
    {
        SCOPED_TRACE(strXML);
        DOMDocument* pSource = Parse(strXML);
        ASSERT_NE(nullptr, pSource);
        DOMNode* pCopy = zelkCopyTree(m_pTarget, pSource->getDocumentElement());
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ(nullptr, pCopy->getParentNode());
        EXPECT_EQ(nullptr, pCopy->getNextSibling());
        ExpectSameTree(pSource->getDocumentElement(), pCopy, m_pTarget);
        // As the library's own deep copy makes it (an entity reference's replacement comes
        // from the target document, which declares none).
        DOMNode* pImported = m_pTarget->importNode(pSource->getDocumentElement(), true);
        EXPECT_TRUE(pCopy->isEqualNode(pImported));
        pImported->release();
        pCopy->release();
    }
}

TEST_F(DOMTreeCopyTest, AFragmentIsCopiedWithItsChildren)
{
    DOMDocument* pSource = Parse("<r><a>1</a>t<b/></r>");
    ASSERT_NE(nullptr, pSource);
    xercesc::DOMDocumentFragment* pFragment = pSource->createDocumentFragment();
    for (DOMNode* pChild = pSource->getDocumentElement()->getFirstChild(); pChild != nullptr;
         pChild = pChild->getNextSibling())
        pFragment->appendChild(pChild->cloneNode(true));

    DOMNode* pCopy = zelkCopyTree(m_pTarget, pFragment);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(DOMNode::DOCUMENT_FRAGMENT_NODE, pCopy->getNodeType());
    ExpectSameTree(pFragment, pCopy, m_pTarget);
    pCopy->release();
    pFragment->release();
}

// A copy put into a document and changed there: its child lists take removals, inserts and
// moves as the DOM's own do, and the source never sees them.
TEST_F(DOMTreeCopyTest, TheCopyTakesChangesAsATreeTheDOMBuilt)
{
    DOMDocument* pSource = Parse("<r><a/><b>x</b><c/></r>");
    ASSERT_NE(nullptr, pSource);
    DOMNode* pCopy = zelkCopyTree(m_pTarget, pSource->getDocumentElement());
    ASSERT_NE(nullptr, pCopy);
    m_pTarget->appendChild(pCopy);
    ASSERT_EQ(pCopy, m_pTarget->getDocumentElement());

    DOMNode* pA = pCopy->getFirstChild();
    DOMNode* pB = pA->getNextSibling();
    DOMNode* pC = pCopy->getLastChild();
    pCopy->removeChild(pB)->release();
    EXPECT_EQ(pC, pA->getNextSibling());
    EXPECT_EQ(pA, pC->getPreviousSibling());
    pCopy->insertBefore(pC, pA);
    EXPECT_EQ(pC, pCopy->getFirstChild());
    EXPECT_EQ(pA, pCopy->getLastChild());
    EXPECT_EQ(2u, pCopy->getChildNodes()->getLength());
    // A cycle is still refused: the copy's ancestors are known to the DOM.
    EXPECT_THROW(pA->appendChild(pCopy), xercesc::DOMException);

    EXPECT_EQ(3u, pSource->getDocumentElement()->getChildNodes()->getLength());
    EXPECT_EQ(zelkString("x"), zelkString(pSource->getDocumentElement()->getTextContent()));
}

} // namespace

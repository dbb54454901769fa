// The parser callbacks of the XML layer: node text, tree-walker filters, the parse error
// reporter, the DOM error handler, the counting SAX handler and the entity resolver that
// keeps parsers off external files.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMLSInput.hpp>
#include <xercesc/dom/DOMLSParser.hpp>
#include <xercesc/dom/DOMTreeWalker.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

#include "DocMTestSupport.h"
#include "XMLHelper.h"

// Runs each callback of the XML layer and compares what it returns or keeps with literal values.
// The filters and the text reader are called on nodes of small documents parsed by the fixture,
// while the handlers are also, or only, attached to real Xerces parsers so that the parser makes
// the calls. The fixture's one parser owns the document that the node pointers lead into, so those
// pointers hold until the next Parse or TearDown. The reporters and the SAX handler keep state
// between calls, so their tests also check what a reset clears.
XERCES_CPP_NAMESPACE_USE

namespace
{

class XMLHelperTest : public DocMTestSupport::XMLEngineTest
{
protected:
    void TearDown() override
    {
        // The parser and its document go before the base class's TearDown, because Xerces objects
        // have to be destroyed while the Xerces platform is still initialised.
        m_parser.reset();
        DocMTestSupport::XMLEngineTest::TearDown();
    }

    // Parses strXML with a plain DOM parser; the document belongs to the fixture.
    DOMDocument* Parse(const std::string& strXML)
    {
        // Replacing the parser frees the document of an earlier Parse, so a test that calls this
        // twice must not use nodes from the first call.
        m_parser.reset(new XercesDOMParser());
        // The final false leaves the buffer with the caller. It is read only during parse, so
        // strXML need not outlive this call.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "test", false);
        m_parser->parse(source);
        // getDocument leaves ownership with the parser, so callers must not release the result.
        return m_parser->getDocument();
    }

    // Looks at direct children only and returns the first match, or null when there is none. Text
    // nodes between the elements are passed over.
    static DOMElement* Child(DOMNode* pParent, const char* szName)
    {
        for (DOMNode* p = pParent->getFirstChild(); p != nullptr; p = p->getNextSibling())
        {
            if (p->getNodeType() == DOMNode::ELEMENT_NODE && zelkString(p->getNodeName()) == szName)
                return static_cast<DOMElement*>(p);
        }
        return nullptr;
    }

    // The names of the nodes a walker with pFilter visits, in document order.
    static std::vector<std::string> Walk(DOMDocument* pDocument, DOMNodeFilter* pFilter)
    {
        std::vector<std::string> vNames;
        // SHOW_ALL hands text nodes to the filter as well as elements, so the filter itself has to
        // turn them away.
        DOMTreeWalker* pWalker = pDocument->createTreeWalker(pDocument->getDocumentElement(), DOMNodeFilter::SHOW_ALL,
                                                             pFilter, true);
        // The walker stands on the root element and nextNode moves before it returns, so the
        // root's own name is not in the list. For a walker, a rejected node takes its whole
        // subtree with it, while a skipped node is left out but its children are still visited.
        for (DOMNode* p = pWalker->nextNode(); p != nullptr; p = pWalker->nextNode())
            vNames.push_back(zelkString(p->getNodeName()));
        pWalker->release();
        return vNames;
    }

    std::unique_ptr<XercesDOMParser> m_parser;
};

TEST_F(XMLHelperTest, GetXMLStringValueJoinsOwnTextChildrenAndTrims)
{
    DOMDocument* pDocument = Parse("<Root>"
                                   "<A>\n  Total<Child>deep</Child>\t</A>"
                                   "<B><![CDATA[only cdata]]></B>"
                                   "<C> \t\r\n </C>"
                                   "<D>one<X/>two</D>"
                                   "<E/>"
                                   "</Root>");
    ASSERT_NE(nullptr, pDocument);
    DOMElement* pRoot = pDocument->getDocumentElement();
    // A's own text nodes are a line feed, two spaces and "Total", then a tab after Child; joined
    // and trimmed they give "Total", and "deep" stays out because it belongs to Child. B is empty
    // because a CDATA section is a node type of its own, not a text node. D joins "one" and "two"
    // with nothing between them.
    const struct
    {
        const char* szElement;
        const char* szExpected;
    } kCases[] = {{"A", "Total"}, {"B", ""}, {"C", ""}, {"D", "onetwo"}, {"E", ""}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.szExpected, GetXMLStringValue(Child(pRoot, c.szElement))) << c.szElement;
    // A null node reads as empty text, so a caller may pass on the result of a failed lookup.
    EXPECT_EQ("", GetXMLStringValue(nullptr));
}

TEST_F(XMLHelperTest, BasicFilterAcceptsTextSkipsContainersRejectsEmptyLeaves)
{
    DOMDocument* pDocument = Parse("<Root><Name>Joe</Name><Group><Value>1</Value><Empty/></Group></Root>");
    basicDOMFilter filter;
    DOMElement* pRoot = pDocument->getDocumentElement();
    DOMElement* pGroup = Child(pRoot, "Group");
    EXPECT_EQ(DOMNodeFilter::FILTER_ACCEPT, filter.acceptNode(Child(pRoot, "Name")));
    // Group holds only elements, so it is skipped, not rejected; a rejection would hide Value from
    // the walk below.
    EXPECT_EQ(DOMNodeFilter::FILTER_SKIP, filter.acceptNode(pGroup));
    EXPECT_EQ(DOMNodeFilter::FILTER_REJECT, filter.acceptNode(Child(pGroup, "Empty")));
    // The text node "Joe" is rejected although its parent is accepted, which keeps text nodes out
    // of the walk.
    EXPECT_EQ(DOMNodeFilter::FILTER_REJECT, filter.acceptNode(Child(pRoot, "Name")->getFirstChild()));

    EXPECT_EQ((std::vector<std::string>{"Name", "Value"}), Walk(pDocument, &filter));
}

TEST_F(XMLHelperTest, NamedFilterAcceptsItsNameInAnyCaseAndLooksThroughParents)
{
    DOMDocument* pDocument = Parse("<Root><List><Item>1</Item><ITEM>2</ITEM>"
                                   "<Other><Item>hidden</Item></Other></List>"
                                   "<list><item>3</item></list></Root>");
    zelkDOMFilter filter("item");
    // Parent names also match in any case: this one entry opens both List and list. Other is not a
    // parent, so it is rejected and the Item inside it is never reached.
    filter.AddToParentList("List");
    filter.AddToParentList("Root");
    EXPECT_EQ((std::vector<std::string>{"Item", "ITEM", "item"}), Walk(pDocument, &filter));

    // Text nodes and unknown elements are rejected.
    DOMElement* pItem = Child(Child(pDocument->getDocumentElement(), "List"), "Item");
    EXPECT_EQ(DOMNodeFilter::FILTER_REJECT, filter.acceptNode(pItem->getFirstChild()));
    EXPECT_EQ(DOMNodeFilter::FILTER_REJECT,
              filter.acceptNode(Child(Child(pDocument->getDocumentElement(), "List"), "Other")));
}

TEST_F(XMLHelperTest, NamedFilterChecksAttributesItHasFiltersFor)
{
    DOMDocument* pDocument = Parse("<List>"
                                   "<Item id='1' type='card'/>"
                                   "<Item id='2' type='cash'/>"
                                   "<Item id='3'/>"
                                   "<Item id='4' type='CASH'/>"
                                   "<Item id='5' type='cash' lane='7'/>"
                                   "</List>");
    // An attribute is compared only if the element carries it and the filter has a value for it.
    // Item 1 fails because "cash" has replaced "card", 2 matches, and 3 passes because it has no
    // type at all. Item 4 fails because values, unlike names, are compared with case, and 5 fails
    // on lane, 7 against 8.
    zelkDOMFilter filter;
    filter.SetNodeName("Item");
    filter.AddAttributeFilter("type", "card");
    filter.AddAttributeFilter("type", "cash"); // replaces the earlier value
    filter.AddAttributeFilter("lane", "8");
    std::vector<std::string> vAccepted;
    for (DOMNode* p = pDocument->getDocumentElement()->getFirstChild(); p != nullptr; p = p->getNextSibling())
    {
        if (filter.acceptNode(p) == DOMNodeFilter::FILTER_ACCEPT)
            vAccepted.push_back(zelkString(static_cast<DOMElement*>(p)->getAttribute(u"id")));
    }
    EXPECT_EQ((std::vector<std::string>{"2", "3"}), vAccepted);
}

TEST_F(XMLHelperTest, NamedFilterEdgeCases)
{
    DOMDocument* pDocument = Parse("<Root><Item/></Root>");
    DOMNode* pItem = pDocument->getDocumentElement()->getFirstChild();

    // When a name is both the wanted one and a parent, the parent list wins: the element is
    // skipped, not accepted.
    zelkDOMFilter both("item");
    both.AddToParentList("ITEM");
    both.AddToParentList("item"); // listed twice is harmless
    EXPECT_EQ(DOMNodeFilter::FILTER_SKIP, both.acceptNode(pItem));

    // With neither a name nor parents set, the filter rejects every element it is asked about
    // here.
    zelkDOMFilter none;
    EXPECT_EQ(DOMNodeFilter::FILTER_REJECT, none.acceptNode(pItem));
    EXPECT_EQ(DOMNodeFilter::FILTER_REJECT, none.acceptNode(pDocument->getDocumentElement()));
}

TEST_F(XMLHelperTest, ReporterKeepsTheLastProblemInItsOwnWords)
{
    zelkRulesErrorReporter reporter;
    EXPECT_TRUE(reporter.GetLastError().empty());
    EXPECT_TRUE(reporter.GetDocumentIdentifier().empty());

    const struct
    {
        // The three reports share one signature, so a member pointer lets one loop check them all.
        // The fatal text puts a colon before the message where the other two have dashes.
        void (zelkRulesErrorReporter::*pReport)(const SAXParseException&);
        const char* szExpected;
    } kCases[] = {
        {&zelkRulesErrorReporter::warning, "XML Rules Warning: Document - Doc.xml -- sys.xml(line 3:14) -- bad thing"},
        {&zelkRulesErrorReporter::error, "XML Rules Error: Document - Doc.xml -- sys.xml(line 3:14) -- bad thing"},
        {&zelkRulesErrorReporter::fatalError, "XML Rules Fatal Error: Document - Doc.xml -- sys.xml(line 3:14): bad thing"},
    };
    reporter.SetDocumentIdentifier("Doc.xml");
    for (const auto& c : kCases)
    {
        // The arguments are message, public id, system id, line and column. The public id "pub"
        // appears in none of the expected texts.
        const SAXParseException e(u"bad thing", u"pub", u"sys.xml", 3, 14);
        (reporter.*c.pReport)(e);
        EXPECT_EQ(c.szExpected, reporter.GetLastError());
    }

    // A percent sign in a message is text, not a format.
    reporter.error(SAXParseException(u"100% wrong %s", u"", u"", 1, 1));
    // With an empty system id, nothing stands between the dashes and the line number. The document
    // identifier set before the loop is still in use.
    EXPECT_EQ("XML Rules Error: Document - Doc.xml -- (line 1:1) -- 100% wrong %s", reporter.GetLastError());

    // The reset clears the document identifier along with the error, so it has to be set again
    // before later reports can name the document.
    reporter.resetErrors();
    EXPECT_TRUE(reporter.GetLastError().empty());
    EXPECT_TRUE(reporter.GetDocumentIdentifier().empty());
}

TEST_F(XMLHelperTest, ReporterOnAParserDescribesTheLastOfSeveralErrors)
{
    XercesDOMParser parser;
    zelkRulesErrorReporter reporter;
    parser.setErrorHandler(&reporter);
    // The text is well formed and breaks only its DTD, so without validation there would be
    // nothing to report.
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    // Several validity errors: the last one, the content model at the end of r, is kept.
    const std::string strXML = "<?xml version='1.0'?>\n"
                               "<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY>]>\n"
                               "<r><b/>\n<c/></r>";
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "XML_DATA", false);
    parser.parse(source);
    const zelkString strError = reporter.GetLastError();
    EXPECT_EQ(0u, strError.find("XML Rules Error: Document - ")) << strError;
    EXPECT_NE(std::string::npos, strError.find("XML_DATA(line 4:")) << strError;
    EXPECT_NE(std::string::npos, strError.find("content model")) << strError;
}

TEST_F(XMLHelperTest, DOMErrorHandlerKeepsTheMessageAndLetsTheOperationGoOn)
{
    zelkDOMErrorHandler handler;
    DOMImplementationLS* pImpl = DOMImplementation::getImplementation();
    DOMLSParser* pParser = pImpl->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
    // The configuration keeps only a pointer, so the handler has to live until the parser is
    // released.
    pParser->getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, &handler);
    const std::string strXML = "<Root><Open></Root>";
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "bad", false);
    // False stops the wrapper from adopting the source, which is on the stack and must not be
    // deleted by it.
    Wrapper4InputSource input(&source, false);
    pParser->parse(&input);
    // This also frees the document that parse returned, which the parser owns.
    pParser->release();

    const zelkString strError = handler.GetLastError();
    EXPECT_EQ(0u, strError.find("ContextError: ")) << strError;
    // Some parser text must follow the prefix; its wording is left open.
    EXPECT_GT(strError.size(), std::string("ContextError: ").size());
    handler.resetErrors();
    EXPECT_TRUE(handler.GetLastError().empty());
}

TEST_F(XMLHelperTest, DocumentHandlerCountsUntilReset)
{
    SAXParser parser;
    zelkDocumentHandler handler;
    parser.setDocumentHandler(&handler);
    // One pass sees three elements, three attributes (a, b and c) and five characters, "abc" and
    // "de".
    const std::string strXML = "<Root a='1' b='2'><Item c='3'>abc</Item><Item>de</Item></Root>";
    // Two passes with one handler would give 6, 6 and 10 if the counts were carried over.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "doc", false);
        parser.parse(source);
    }
    // The parser resets the handler at the start of each parse.
    EXPECT_EQ(3u, handler.getElementCount());
    EXPECT_EQ(3u, handler.getAttrCount());
    EXPECT_EQ(5u, handler.getCharacterCount());
    // Ignorable white space is reported only where a DTD gives element content, and this document
    // has no DTD.
    EXPECT_EQ(0u, handler.getSpaceCount());
    handler.resetDocument();
    EXPECT_EQ(0u, handler.getElementCount());
    EXPECT_EQ(0u, handler.getCharacterCount());
}

TEST_F(XMLHelperTest, LocalOnlyResolverAnswersEveryEntityWithNothing)
{
    zelkLocalOnlyEntityResolver& resolver = zelkLocalOnlyEntityResolver::GetInstance();
    std::unique_ptr<InputSource> pSource(resolver.resolveEntity(u"pub", u"file:///etc/passwd"));
    // A null answer would make the parser open the system id itself, so the resolver has to return
    // a real source. The caller owns it.
    ASSERT_NE(nullptr, pSource.get());
    std::unique_ptr<BinInputStream> pStream(pSource->makeStream());
    ASSERT_NE(nullptr, pStream.get());
    XMLByte buffer[16];
    // Zero bytes on the first read means end of input, so the entity is replaced by nothing.
    EXPECT_EQ(0u, pStream->readBytes(buffer, sizeof(buffer)));
}

} // namespace

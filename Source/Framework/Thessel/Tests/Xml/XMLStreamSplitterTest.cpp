// A stream of XML documents split where each document's root element ends, markup inside
// comments, CDATA sections, processing instructions, the document type declaration and
// attribute values taken as the text it is there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"
#include "XMLStreamSplitter.h"

namespace
{

using Result = XMLStreamSplitter::Result;

class XMLStreamSplitterTest : public XMLEngineFixture<::testing::Test>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartXMLEngine()); }
    void TearDown() override { StopXMLEngine(); }

    static bool Loads(const std::string& strDocument)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strDocument.c_str(), false));
        return pDocument != nullptr && pDocument->Loaded();
    }
};

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Documents whose markup-like text would end or open an element if it were read as text.
const std::vector<std::string> kDocuments = {
    "<EventPacket><Data><![CDATA[<EventPacket></EventPacket>]]></Data></EventPacket>",
    "<EventPacket><!-- </EventPacket> <EventPacket> --><Id>1</Id></EventPacket>",
    "<EventPacket Note=\"a > b\" Other='c/>d' Third=\"'/>'\"><Id>2</Id></EventPacket>",
    "<EventPacket><?note </EventPacket> ?><Id>3</Id></EventPacket>",
    "<!DOCTYPE EventPacket [ <!ELEMENT EventPacket ANY> <!-- ]> --> <!ENTITY e \"]>\"> ]><EventPacket/>",
    // Packets carried in a packet: the inner ones end nothing.
    "<EventPacket><Contained><EventPacket><Contained><EventPacket/></Contained></EventPacket></Contained>"
    "</EventPacket>",
    "<EventPacket\n Id=\"4\"\t><Id >4</Id ></EventPacket >",
    "<Open/>",
    "<caf\xc3\xa9>\xc3\xa9</caf\xc3\xa9>",
};

} // namespace

TEST_F(XMLStreamSplitterTest, EachDocumentEndsWhereItsRootElementEndsAndNotBeforeIt)
{
    for (const std::string& strBody : kDocuments)
    {
        for (const std::string& strDocument : {strBody, kDeclaration + std::string("\n<!-- lane -->\n") + strBody})
        {
            SCOPED_TRACE(strDocument);
            // The wrappers refuse every document type declaration; the splitter still
            // reads past one.
            if (strDocument.find("<!DOCTYPE") == std::string::npos)
            {
                ASSERT_TRUE(Loads(strDocument));
            }
            size_t nLength = 0;
            ASSERT_EQ(Result::Whole, XMLStreamSplitter::FirstDocument(strDocument, nLength));
            EXPECT_EQ(strDocument.size(), nLength);
            // Followed by the next document of the stream.
            nLength = 0;
            ASSERT_EQ(Result::Whole, XMLStreamSplitter::FirstDocument(strDocument + kDeclaration + "<Next/>", nLength));
            EXPECT_EQ(strDocument.size(), nLength);
            // Cut anywhere before its end, it waits for more.
            for (size_t nCut = 0; nCut < strDocument.size(); ++nCut)
                ASSERT_EQ(Result::Partial, XMLStreamSplitter::FirstDocument(strDocument.substr(0, nCut), nLength))
                    << "cut at " << nCut;
        }
    }
}

TEST_F(XMLStreamSplitterTest, MarkupNoDocumentStartsWithIsMalformed)
{
    for (const std::string strText : {"</EventPacket>", "\n</Id><Id/>", "< EventPacket/>", "<1/>",
                                      "<!ELEMENT a ANY><a/>", "<!x", "<=>"})
    {
        SCOPED_TRACE(strText);
        size_t nLength = 0;
        EXPECT_EQ(Result::Malformed, XMLStreamSplitter::FirstDocument(strText, nLength));
    }
}

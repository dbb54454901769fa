// A stream of XML documents split where each document's root element ends, markup inside
// comments, CDATA sections, processing instructions, the document type declaration and
// attribute values taken as the text it is there.
#include <gtest/gtest.h>

#include <algorithm>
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

const char* const kStreamDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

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
    // Processing instructions of the internal subset are skipped whole, quotes and all.
    "<!DOCTYPE EventPacket [<?pi it's?>]><EventPacket/>",
    "<!DOCTYPE a [<!ENTITY e 'x'> <?pi \"]>?> <!-- ' --> <?pi?>]><a/>",
};

// The documents of strStream, read as a reader of a link does: the bytes come in two reads
// cut at nCut, one splitter reads on across them, each whole document is taken from the
// front, from its first markup. "malformed" ends the list where the splitter found no
// document.
std::vector<std::string> ReadStream(const std::string& strStream, size_t nCut)
{
    std::vector<std::string> vDocuments;
    XMLStreamSplitter splitter;
    std::string strPending;
    for (const std::string& strRead : {strStream.substr(0, nCut), strStream.substr(nCut)})
    {
        strPending += strRead;
        for (;;)
        {
            size_t nLength = 0;
            size_t nStart = 0;
            const Result eResult = splitter.Next(strPending, nLength, nStart);
            if (eResult == Result::Malformed)
            {
                vDocuments.push_back("malformed");
                return vDocuments;
            }
            if (eResult == Result::Partial)
                break;
            vDocuments.push_back(strPending.substr(nStart, nLength - nStart));
            strPending.erase(0, nLength);
        }
    }
    return vDocuments;
}

// The document as a reader takes it: without the white space ahead of its first markup.
std::string FromFirstMarkup(const std::string& strText)
{
    return strText.substr(std::min(strText.find('<'), strText.size()));
}

} // namespace

TEST_F(XMLStreamSplitterTest, EachDocumentEndsWhereItsRootElementEndsAndNotBeforeIt)
{
    for (const std::string& strBody : kDocuments)
    {
        for (const std::string& strDocument : {strBody, kStreamDeclaration + std::string("\n<!-- lane -->\n") + strBody})
        {
            SCOPED_TRACE(strDocument);
            // The wrappers refuse every document type declaration; the splitter still
            // reads past one.
            if (strDocument.find("<!DOCTYPE") == std::string::npos)
            {
                ASSERT_TRUE(Loads(strDocument));
            }
            size_t nLength = 0;
            size_t nStart = 99;
            ASSERT_EQ(Result::Whole, XMLStreamSplitter::FirstDocument(strDocument, nLength, nStart));
            EXPECT_EQ(strDocument.size(), nLength);
            EXPECT_EQ(0u, nStart);
            // Followed by the next document of the stream.
            nLength = 0;
            ASSERT_EQ(Result::Whole,
                      XMLStreamSplitter::FirstDocument(strDocument + kStreamDeclaration + "<Next/>", nLength, nStart));
            EXPECT_EQ(strDocument.size(), nLength);
            // Cut anywhere before its end, it waits for more; a splitter that read the cut
            // reads on to the same end.
            for (size_t nCut = 0; nCut < strDocument.size(); ++nCut)
            {
                ASSERT_EQ(Result::Partial,
                          XMLStreamSplitter::FirstDocument(strDocument.substr(0, nCut), nLength, nStart))
                    << "cut at " << nCut;
                ASSERT_EQ(std::vector<std::string>{strDocument}, ReadStream(strDocument, nCut)) << "cut at " << nCut;
            }
        }
    }
}

TEST_F(XMLStreamSplitterTest, MarkupNoDocumentStartsWithIsMalformed)
{
    for (const std::string strText : {"</EventPacket>", "\n</Id><Id/>", "< EventPacket/>", "<1/>",
                                      "<!ELEMENT a ANY><a/>", "<!x", "<=>", "text<a/>", "\n \t\r x"})
    {
        SCOPED_TRACE(strText);
        size_t nLength = 0;
        size_t nStart = 0;
        EXPECT_EQ(Result::Malformed, XMLStreamSplitter::FirstDocument(strText, nLength, nStart));
    }
}

TEST_F(XMLStreamSplitterTest, AStreamCutAtAnyByteGivesEachOfItsDocumentsOnce)
{
    const std::vector<std::vector<std::string>> streams = {
        // A document type whose subset holds a quote in a processing instruction, then
        // three packets.
        {std::string(kStreamDeclaration) + "<!DOCTYPE EventPacket [<?pi it's?>]><EventPacket/>",
         "\n<EventPacket><Id>1</Id></EventPacket>", "<EventPacket><Id>2</Id></EventPacket>",
         "<EventPacket><Id>3</Id></EventPacket>"},
        {"<!DOCTYPE a [<!ATTLIST a b CDATA \"'\"> <?x '?>]><a b=\"1\"/>", "<a><![CDATA[</a>]]></a>",
         " <!-- ' --> <a/>"},
        kDocuments,
    };
    for (const std::vector<std::string>& vDocuments : streams)
    {
        std::string strStream;
        std::vector<std::string> vTaken;
        for (const std::string& strDocument : vDocuments)
        {
            strStream += strDocument;
            vTaken.push_back(FromFirstMarkup(strDocument));
        }
        for (size_t nCut = 0; nCut <= strStream.size(); ++nCut)
            ASSERT_EQ(vTaken, ReadStream(strStream, nCut)) << strStream << " cut at " << nCut;
    }
}

// A reader that gives up a document drops what the splitter has read of it, and the
// splitter reads on to that document's end with the depth it had: the document's rest is
// never taken for documents of its own.
TEST_F(XMLStreamSplitterTest, BytesDroppedAsTheyAreReadLeaveTheDepthAndTheDocumentsEnd)
{
    std::string strInner;
    for (int i = 0; i < 50; ++i)
        strInner += "<a>t</a>";
    const std::string strDropped =
        std::string(kStreamDeclaration) + "<EventPacket>" + strInner + "<EventPacket><Id>inner</Id></EventPacket>" + strInner +
        "<![CDATA[</EventPacket>]]></EventPacket>";
    const std::string strNext = "<EventPacket><Id>next</Id></EventPacket>";
    const std::string strStream = strDropped + strNext;
    for (size_t nRead : {1u, 7u, 64u})
    {
        XMLStreamSplitter splitter;
        std::string strPending;
        std::vector<std::string> vDocuments;
        bool bDropping = true;
        for (size_t nAt = 0; nAt < strStream.size(); nAt += nRead)
        {
            strPending += strStream.substr(nAt, nRead);
            size_t nLength = 0;
            size_t nStart = 0;
            Result eResult = Result::Whole;
            while ((eResult = splitter.Next(strPending, nLength, nStart)) == Result::Whole)
            {
                if (!bDropping)
                    vDocuments.push_back(strPending.substr(0, nLength));
                bDropping = false;
                strPending.erase(0, nLength);
            }
            ASSERT_EQ(Result::Partial, eResult);
            if (bDropping)
            {
                const size_t nSettled = splitter.Settled();
                strPending.erase(0, nSettled);
                splitter.Forget(nSettled);
                ASSERT_LE(strPending.size(), 12u) << "what is held of the dropped document";
            }
        }
        EXPECT_EQ(std::vector<std::string>{strNext}, vDocuments) << "reads of " << nRead;
    }
}

// A byte-order mark outside a root element, at depth 0, is skipped as white space is and is
// part of no document, however the reads cut it; after a comment or a processing instruction
// too, which then go with no document either (a peer that ends each document with a comment
// and starts the next as a file). Inside an element it is the element's text.
TEST_F(XMLStreamSplitterTest, AByteOrderMarkOutsideARootElementIsSkippedAndOneInsideIsText)
{
    const std::string strMark = "\xEF\xBB\xBF";
    const struct
    {
        std::string strStream;
        std::vector<std::string> vDocuments;
    } rows[] = {
        {strMark + "<EventPacket/>", {"<EventPacket/>"}},
        {strMark + kStreamDeclaration + "<EventPacket/>", {kStreamDeclaration + std::string("<EventPacket/>")}},
        {" \r\n" + strMark + "\n<a/>", {"<a/>"}},
        {strMark + strMark + "<a/>", {"<a/>"}},
        // Between documents: ahead of the next one.
        {"<a/>" + strMark + "<b>" + strMark + "</b>\n" + strMark + "<c b='" + strMark + "'/>",
         {"<a/>", "<b>" + strMark + "</b>", "<c b='" + strMark + "'/>"}},
        {kStreamDeclaration + strMark + "<a/>", {"<a/>"}},
        {"<!-- lane -->" + strMark + "<a/>", {"<a/>"}},
        {"<EventPacket/>\n<!--x-->\n" + strMark + "<EventPacket/>", {"<EventPacket/>", "<EventPacket/>"}},
        {"<a/><?pi x?>" + strMark + " <!-- b --><b/>", {"<a/>", "<!-- b --><b/>"}},
        {"<!DOCTYPE a>" + strMark + strMark + "\n<a/>", {"<a/>"}},
        {"<!--x-->" + strMark.substr(0, 2) + "<a/>", {"malformed"}},
        {"<!--x-->\n" + strMark + "q<a/>", {"malformed"}},
        {"\xEF\xBB" + std::string("<a/>"), {"malformed"}},
        {strMark.substr(0, 1) + "x<a/>", {"malformed"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.strStream);
        for (size_t nCut = 0; nCut <= row.strStream.size(); ++nCut)
            ASSERT_EQ(row.vDocuments, ReadStream(row.strStream, nCut)) << "cut at " << nCut;
        for (const std::string& strDocument : row.vDocuments)
        {
            if (strDocument != "malformed")
            {
                EXPECT_TRUE(Loads(strDocument)) << strDocument;
            }
        }
    }
}

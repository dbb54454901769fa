// The documents of a stream as its bytes arrive: a document past the bound is dropped to its
// end, whatever it carries and however the reads cut it; bytes that are no document are
// dropped and the stream starts again with what comes next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XMLDocumentStream.h"

namespace
{

// What the stream gives for strBytes arriving in reads of nRead bytes: each document, and
// "dropped" and "malformed" where it says so.
std::vector<std::string> Read(XMLDocumentStream& stream, const std::string& strBytes, size_t nRead,
                              size_t* pMostHeld = nullptr)
{
    std::vector<std::string> vSaid;
    for (size_t nAt = 0; nAt < strBytes.size(); nAt += nRead)
    {
        stream.Append(strBytes.data() + nAt, std::min(nRead, strBytes.size() - nAt));
        std::string strDocument;
        for (XMLDocumentStream::Result e; (e = stream.Next(strDocument)) != XMLDocumentStream::Result::Waiting;)
            vSaid.push_back(e == XMLDocumentStream::Result::Document  ? strDocument
                            : e == XMLDocumentStream::Result::Dropped ? "dropped"
                                                                      : "malformed");
        if (pMostHeld != nullptr && stream.PendingBytes() > *pMostHeld)
            *pMostHeld = stream.PendingBytes();
    }
    return vSaid;
}

} // namespace

TEST(XMLDocumentStreamTest, ADocumentPastTheBoundIsDroppedToItsEndAndTheNextOneComesOut)
{
    std::string strChildren;
    for (int i = 0; i < 40; ++i)
        strChildren += "<a>t</a>";
    const std::string strCarried = "<EventPacket><PacketID>carried</PacketID></EventPacket>";
    const std::string strLarge = "<?xml version=\"1.0\"?><EventPacket>" + strChildren + strCarried + strChildren +
                                 "<!-- </EventPacket> --></EventPacket>";
    const std::string strNext = "<EventPacket><PacketID>next</PacketID></EventPacket>";
    for (size_t nRead : {1u, 3u, 64u, 100000u})
    {
        SCOPED_TRACE(nRead);
        XMLDocumentStream stream(200);
        size_t nMostHeld = 0;
        EXPECT_EQ((std::vector<std::string>{strNext, "dropped", strNext}),
                  Read(stream, strNext + strLarge + strNext, nRead, &nMostHeld));
        // What is held of the dropped document is freed as it comes.
        EXPECT_LE(nMostHeld, nRead < 200 ? 200 + nRead : strLarge.size() + 2 * strNext.size());
        EXPECT_LT(200u, stream.DroppedBytes());
    }
}

TEST(XMLDocumentStreamTest, BytesThatAreNoDocumentAreDroppedAndTheStreamStartsAgain)
{
    const std::string strDocument = "<a>t</a>";
    XMLDocumentStream stream(1000);
    EXPECT_EQ((std::vector<std::string>{strDocument, "malformed"}),
              Read(stream, strDocument + "<a>< b</a>", 1000));
    EXPECT_EQ(10u, stream.DroppedBytes());
    EXPECT_EQ(0u, stream.PendingBytes());
    EXPECT_EQ(std::vector<std::string>{strDocument}, Read(stream, strDocument, 1000));
}

// A byte-order mark ahead of a document (a peer that writes each document as a file would)
// is dropped with the white space there, however the reads cut it, and so is one after a
// declaration or a comment outside a root element, with what came before it; one inside a
// root element is its text.
TEST(XMLDocumentStreamTest, ADocumentBehindAByteOrderMarkComesOutWithoutIt)
{
    const std::string strMark = "\xEF\xBB\xBF";
    const std::string strDeclared = "<?xml version=\"1.0\"?><b/>";
    for (size_t nRead : {1u, 2u, 3u, 1000u})
    {
        SCOPED_TRACE(nRead);
        XMLDocumentStream stream(1000);
        EXPECT_EQ((std::vector<std::string>{"<a>t</a>", strDeclared}),
                  Read(stream, strMark + "<a>t</a>\n" + strMark + strDeclared, nRead));
        EXPECT_EQ(0u, stream.PendingBytes());
        EXPECT_EQ((std::vector<std::string>{"<a>t</a>", "<c>" + strMark + "</c>"}),
                  Read(stream, "<?xml version=\"1.0\"?>" + strMark + "<a>t</a><!--x-->\n" + strMark + "<c>" + strMark + "</c>",
                       nRead));
        EXPECT_EQ(0u, stream.PendingBytes());
    }
}

// The length-header framers: decimal digit headers, header-less XML documents, 2/4/8-byte
// binary headers (switched and not) and the 4-byte big-endian header, receiving and sending,
// with their refusals; and every framer and link name the core factory knows.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FramerTestFixture.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"

namespace
{

class LengthHeaderFramerTest : public FramerTestFixture
{
protected:
    static std::string TextOf(const Received& received)
    {
        SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(received.pPacket.get());
        return pSimple ? std::string(pSimple->GetData()) : std::string("<no packet>");
    }

    static std::unique_ptr<SimpleEventPacket> Text(const std::string& strText)
    {
        return std::unique_ptr<SimpleEventPacket>(
            ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket("", "", strText.c_str()));
    }
};

struct ReceiveRow
{
    const char* szFramer;
    std::string strBytes;
    int nResult;
    const char* szText; // the packet text when nResult > 0, else the last error (or "")
};

const char k4Char[] = "CommBinaryTransformer_4CharHeader_UTF8_Protocol";
const char k5Char[] = "CommBinaryTransformer_5CharHeader_UTF8_Protocol";
const char k8Char[] = "CommBinaryTransformer_8CharHeader_UTF8_Protocol";
const char kXml[] = "CommBinaryTransformer_0CharHeader_UTF8_Protocol";
const char k2Hex[] = "CommBinaryTransformer_2HexHeader_UTF8_Protocol";
const char k2HexSw[] = "CommBinaryTransformer_2HexSwitchedHeader_UTF8_Protocol";
const char k4Hex[] = "CommBinaryTransformer_4HexHeader_UTF8_Protocol";
const char k4HexSw[] = "CommBinaryTransformer_4HexSwitchedHeader_UTF8_Protocol";
const char k8Hex[] = "CommBinaryTransformer_8HexHeader_UTF8_Protocol";
const char kJava[] = "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol";

const char kNChar[] = "CommBinaryTransformer_NCharHeader_UTF8_Protocol";
const char kNHex[] = "CommBinaryTransformer_NHexHeader_UTF8_Protocol";
const char kJavaClass[] = "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol";
const char kNoBytes[] = ": Number of bytes received is less than or equal to 0 - cannot process message.";
const char kBadSize[] = ": Invalid packet received - the header indicates a size less than or equal to 0.";
const char kNotDigit[] = ": Invalid packet received - the header holds a byte that is not a digit.";

} // namespace

TEST_F(LengthHeaderFramerTest, ReceivedFramesGiveTheirTextTheBytesConsumedOrTheRefusal)
{
    const ReceiveRow rows[] = {
        {k4Char, "0005hello", 9, "hello"},
        {k4Char, "00", -1, ""},
        {k4Char, "0000", 4, ""},
        {k4Char, "0005hel", -1, ""},
        {k4Char, "-005hello", 0, ""},
        // Only digits make a decimal header: garbage is refused, never read as a short frame.
        {k4Char, " 003abc", 0, ""},
        {k5Char, "GET / HTTP/1.1\r\n", 0, ""},
        {k5Char, "00003abc", 8, "abc"},
        {k4Char, std::string("0005he\0lo", 9), 9, "he"},
        {k4Char, "", 0, ""},
        // Eight nines: wider than any buffer, still only a partial frame.
        {k8Char, "99999999abc", -1, ""},
        {k2Hex, Bytes({0x03, 0x00}) + "abc", 5, "abc"},
        {k2HexSw, Bytes({0x00, 0x03}) + "abc", 5, "abc"},
        {k2Hex, Bytes({0x00}), -1, ""},
        {k2Hex, Bytes({0x00, 0x00}), 2, ""},
        {k4Hex, Bytes({0x03, 0x00, 0x00, 0x00}) + "abc", 7, "abc"},
        {k4HexSw, Bytes({0x00, 0x03, 0x00, 0x00}) + "abc", 7, "abc"},
        {k4Hex, Bytes({0x03, 0x00, 0x00, 0x80}) + "abc", 0, ""},
        // A header close to the top of the range never wraps into a small count.
        {k4Hex, Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc", -1, ""},
        {k8Hex, Bytes({0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}) + "abc", 11, "abc"},
        {kJava, Bytes({0x00, 0x00, 0x00, 0x03}) + "abc", 7, "abc"},
        {kJava, Bytes({0x00, 0x00, 0x00}), -1, ""},
        {kJava, Bytes({0x00, 0x00, 0x00, 0x00}) + "abc", 0, ""},
        {kJava, Bytes({0x80, 0x00, 0x00, 0x03}) + "abc", 0, ""},
        {kJava, Bytes({0x7F, 0xFF, 0xFF, 0xFF}) + "abc", -1, ""},
    };
    for (const ReceiveRow& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(row.szFramer);
        const Received received = ReceiveBytes(*pFramer, row.strBytes);
        EXPECT_EQ(row.nResult, received.nResult) << row.szFramer << " " << row.strBytes;
        if (row.nResult > 0)
        {
            EXPECT_EQ(row.szText, TextOf(received)) << row.szFramer << " " << row.strBytes;
        }
    }
}

// What a partial frame's header says of the whole frame, which the comm thread grows its
// read buffer to hold: known once the header's digits are all there, never for a header that
// is no number, nor for framers without a decimal header.
TEST_F(LengthHeaderFramerTest, APartialFramesDecimalHeaderTellsTheLengthOfTheWholeFrame)
{
    const struct
    {
        const char* szFramer;
        std::string strBytes;
        int nFrame;
    } rows[] = {
        {k5Char, "99999abc", 100004},
        {k5Char, "00003a", 8},
        {k5Char, "0999", 0},
        {k5Char, "0a999xyz", 0},
        {k4Char, "0005he", 9},
        {k8Char, "99999999abc", 100000007},
        {kXml, "<a>xyz", 0},
        {k4Hex, Bytes({0x03, 0x00, 0x00, 0x00}) + "a", 0},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(row.szFramer);
        ASSERT_NE(nullptr, pFramer) << row.szFramer;
        EXPECT_EQ(row.nFrame, pFramer->PartialFrameLength(reinterpret_cast<const BYTE*>(row.strBytes.data()),
                                                          static_cast<int>(row.strBytes.size())))
            << row.szFramer << " " << row.strBytes;
    }
}

TEST_F(LengthHeaderFramerTest, RefusalsOfReceivedBytesCarryTheClassAndTheText)
{
    const struct
    {
        const char* szFramer;
        std::string strBytes;
        std::string strError;
    } rows[] = {
        {k4Char, "", std::string(kNChar) + kNoBytes},
        {k4Char, "-005hello", std::string(kNChar) + kNotDigit},
        {k5Char, "GET / HTTP/1.1\r\n", std::string(kNChar) + kNotDigit},
        {k2Hex, "", std::string(kNHex) + kNoBytes},
        {k4Hex, Bytes({0x00, 0x00, 0x00, 0xF0}), std::string(kNHex) + kBadSize},
        {kJava, "", std::string(kJavaClass) + kNoBytes},
        {kJava, Bytes({0x00, 0x00, 0x00, 0x00}), std::string(kJavaClass) + kBadSize},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(row.szFramer);
        EXPECT_EQ(0, ReceiveBytes(*pFramer, row.strBytes).nResult) << row.szFramer;
        EXPECT_EQ(-1, pFramer->GetLastErrorNum()) << row.szFramer;
        EXPECT_EQ(row.strError, std::string(pFramer->GetLastError())) << row.szFramer;
    }
}

// The comm thread delivers, drops the consumed bytes and calls again with the rest.
TEST_F(LengthHeaderFramerTest, TwoFramesInOneReadComeOutOneAfterTheOther)
{
    std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(k4Char);
    std::string strBuffer = "0002ab0001z";
    Received first = ReceiveBytes(*pFramer, strBuffer);
    ASSERT_EQ(6, first.nResult);
    EXPECT_EQ("ab", TextOf(first));
    strBuffer.erase(0, 6);
    Received second = ReceiveBytes(*pFramer, strBuffer);
    ASSERT_EQ(5, second.nResult);
    EXPECT_EQ("z", TextOf(second));
}

TEST_F(LengthHeaderFramerTest, SentFramesCarryTheHeaderOfTheirFramer)
{
    const std::string strBody258(258, 'x');
    const struct
    {
        const char* szFramer;
        std::string strBody;
        std::string strHeader;
    } rows[] = {
        {k4Char, "hello", "0005"},
        {k5Char, std::string(10000, 'y'), "10000"},
        {kXml, "<?xml version=\"1.0\"?><a/>", ""},
        {k2HexSw, strBody258, Bytes({0x01, 0x02})},
        {k2Hex, strBody258, Bytes({0x02, 0x01})},
        {k4Hex, strBody258, Bytes({0x02, 0x01, 0x00, 0x00})},
        {k4HexSw, std::string(0x10203, 'z'), Bytes({0x02, 0x03, 0x00, 0x01})},
        {k8Hex, strBody258, Bytes({0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {kJava, "abc", Bytes({0x00, 0x00, 0x00, 0x03})},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(row.szFramer);
        std::unique_ptr<SimpleEventPacket> pPacket = Text(row.strBody);
        EXPECT_EQ(row.strHeader + row.strBody, SendPacket(*pFramer, pPacket.get())) << row.szFramer;
        // What is sent is received again as the same text.
        const Received back = ReceiveBytes(*pFramer, row.strHeader + row.strBody);
        EXPECT_EQ(static_cast<int>(row.strHeader.size() + row.strBody.size()), back.nResult) << row.szFramer;
        EXPECT_EQ(row.strBody, TextOf(back)) << row.szFramer;
    }
}

TEST_F(LengthHeaderFramerTest, ASendIntoASmallBufferAsksForTheFrameLengthAndTheRetryWrites)
{
    std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(k4Char);
    std::unique_ptr<SimpleEventPacket> pPacket = Text("hello");
    BYTE buffer[16] = {0};
    int nSize = 8;
    EXPECT_EQ(-2, pFramer->TransformFromEventToBinary(buffer, nSize, pPacket.get()));
    EXPECT_EQ(9, nSize);
    EXPECT_EQ(9, pFramer->TransformFromEventToBinary(buffer, nSize, pPacket.get()));
    EXPECT_EQ("0005hello", std::string(reinterpret_cast<char*>(buffer), 9));
}

TEST_F(LengthHeaderFramerTest, RefusedSendsGiveZeroAndTheirText)
{
    std::unique_ptr<SerialDataPacket> pSerial(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket());
    std::unique_ptr<SimpleEventPacket> pEmpty = Text("");
    std::unique_ptr<SimpleEventPacket> pLong = Text(std::string(10000, 'y'));
    std::unique_ptr<SimpleEventPacket> pTooBig = Text(std::string(65536, 'y'));
    const struct
    {
        const char* szFramer;
        EventPacket* pPacket;
        std::string strError;
    } rows[] = {
        {k4Char, nullptr, std::string(kNChar) + ": Invalid event packet pointer - must be of type \"SimpleEventPacket\"."},
        {k2Hex, pSerial.get(), std::string(kNHex) + ": Invalid event packet pointer - must be of type \"SimpleEventPacket\"."},
        {kJava, pEmpty.get(),
         std::string(kJavaClass) + ": Invalid event packet - simple type must contain non-empty string value."},
        {k4Char, pLong.get(),
         "CommBinaryTransformer_NCharHeader_UTF8_Protocol: Invalid event packet - binary size exceeds the capacity of "
         "the N-char header format."},
        {k2HexSw, pTooBig.get(),
         "CommBinaryTransformer_NHexHeader_UTF8_Protocol: event packet too large - message size will not fit in byte "
         "header."},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(row.szFramer);
        int nResult = 99;
        EXPECT_EQ("", SendPacket(*pFramer, row.pPacket, &nResult)) << row.szFramer;
        EXPECT_EQ(0, nResult) << row.szFramer;
        EXPECT_EQ(-1, pFramer->GetLastErrorNum()) << row.szFramer;
        EXPECT_EQ(row.strError, std::string(pFramer->GetLastError())) << row.szFramer;
    }
}

// Reads the stream the way the comm thread does, in two reads cut at nCut: each whole
// document is delivered and its bytes dropped, a partial one kept for the next read and
// handed over as kept. The texts delivered, then "refused" if a read was refused.
std::vector<std::string> ReadAsTheCommThreadDoes(CommBinaryTransformerBase& framer, const std::string& strStream,
                                                 size_t nCut)
{
    std::vector<std::string> vTexts;
    std::string strHeld;
    int nKept = 0;
    for (const std::string& strRead : {strStream.substr(0, nCut), strStream.substr(nCut)})
    {
        strHeld += strRead;
        while (!strHeld.empty())
        {
            Received received = ReceiveBytes(framer, strHeld, nKept);
            nKept = 0;
            if (received.nResult == CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET)
            {
                nKept = static_cast<int>(strHeld.size());
                break;
            }
            if (received.nResult <= 0)
            {
                vTexts.push_back("refused");
                return vTexts;
            }
            SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(received.pPacket.get());
            vTexts.push_back(pSimple ? std::string(pSimple->GetData()) : std::string("<no packet>"));
            strHeld.erase(0, static_cast<size_t>(received.nResult));
        }
    }
    return vTexts;
}

TEST_F(LengthHeaderFramerTest, TheXMLDocumentFramerCutsEachDocumentWhereItsRootEndsHoweverTheReadsCutIt)
{
    const std::string strDeclaration = "<?xml version=\"1.0\"?>";
    const std::vector<std::string> vDocuments = {
        // An end tag written in a CDATA section, a comment, a processing instruction and an
        // attribute value ends nothing.
        strDeclaration + "<EventPacket><Data><![CDATA[a </EventPacket> inside]]></Data></EventPacket>",
        strDeclaration + "<EventPacket><!-- </EventPacket> --><?note </EventPacket>?><Id>1</Id></EventPacket>",
        strDeclaration + "<EventPacket Note=\"</EventPacket>\"><Id>2</Id></EventPacket>",
        // A packet carried in a packet of the same name.
        strDeclaration + "<EventPacket><Contained><EventPacket><Id>3</Id></EventPacket></Contained></EventPacket>",
        // One empty element with attributes; a name ended by a line break.
        strDeclaration + "<a x=\"1\"/>",
        strDeclaration + "<a\n>t</a\n>",
        "<NoDeclaration>t</NoDeclaration>",
        "<!DOCTYPE EventPacket [<?pi it's?>]><EventPacket/>",
        strDeclaration + "<" + std::string(300, 'n') + ">v</" + std::string(300, 'n') + ">",
    };
    std::string strStream;
    for (size_t i = 0; i < vDocuments.size(); ++i)
        // White space, and a byte-order mark ahead of every other document, go with none;
        // so does a comment or an instruction ahead of a mark.
        strStream += (i % 2 == 0 ? "\xEF\xBB\xBF" : i % 3 == 0 ? "<!-- x -->\n\xEF\xBB\xBF" : i % 5 == 0 ? "<?x?>\xEF\xBB\xBF" : "") +
                     vDocuments[i] + "\r\n";
    std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kXml);
    for (size_t nCut = 0; nCut <= strStream.size(); ++nCut)
        ASSERT_EQ(vDocuments, ReadAsTheCommThreadDoes(*pFramer, strStream, nCut)) << "cut at " << nCut;
}

// The framer reads on from where it stopped only over bytes handed over as the ones it was
// given: a new stream that starts and runs on as the old bytes did, and differs between,
// is read from its start. The old bytes end inside a CDATA section: read on from there, the
// new stream's first document would be swallowed.
TEST_F(LengthHeaderFramerTest, TheXMLDocumentFramerReadsBytesNotHandedOverAsKeptFromTheirStart)
{
    const int kPartial = CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET;
    const std::string strStart = "<r>" + std::string(29, 'a');
    const std::string strEnd(32, 'z');
    const std::string strOld = strStart + "<![CDATA[" + strEnd;
    const std::string strNew = strStart + "</r><c>bb" + strEnd + "</c>";
    ASSERT_EQ(strOld.size() + 4, strNew.size());
    for (int nKept : {0, static_cast<int>(strOld.size()) - 1})
    {
        SCOPED_TRACE(nKept);
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kXml);
        ASSERT_EQ(kPartial, ReceiveBytes(*pFramer, strOld).nResult);
        const Received first = ReceiveBytes(*pFramer, strNew, nKept);
        ASSERT_EQ(static_cast<int>(strStart.size() + 4), first.nResult);
        EXPECT_EQ(strStart + "</r>", TextOf(first));
        const Received second = ReceiveBytes(*pFramer, strNew.substr(static_cast<size_t>(first.nResult)));
        EXPECT_EQ("<c>bb" + strEnd + "</c>", TextOf(second));
    }
    // Handed over as kept, the same bytes read on: the CDATA section still runs.
    std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kXml);
    ASSERT_EQ(kPartial, ReceiveBytes(*pFramer, strOld).nResult);
    EXPECT_EQ(kPartial,
              ReceiveBytes(*pFramer, strOld + "]]", static_cast<int>(strOld.size())).nResult);
    const Received whole = ReceiveBytes(*pFramer, strOld + "]]></r>", static_cast<int>(strOld.size() + 2));
    EXPECT_EQ(strOld + "]]></r>", TextOf(whole));
}

TEST_F(LengthHeaderFramerTest, TheXMLDocumentFramerRefusesBytesThatAreNoDocumentAndLosesTheStep)
{
    const std::string strDocument = "<?xml version=\"1.0\"?><a>t</a>";
    const struct
    {
        std::string strStream;
        std::vector<std::string> vTexts;
        const char* szError;
    } rows[] = {
        {std::string(40, 'q'), {"refused"}, ": Invalid packet received - the bytes are no XML document."},
        {"q" + strDocument, {"refused"}, ": Invalid packet received - the bytes are no XML document."},
        {"</a>" + strDocument, {"refused"}, ": Invalid packet received - the bytes are no XML document."},
        // Text after a byte-order mark outside the root.
        {"<?xml version=\"1.0\"?>\xEF\xBB\xBFt<a>t</a>", {"refused"},
         ": Invalid packet received - the bytes are no XML document."},
        {strDocument + "<=>", {strDocument, "refused"}, ": Invalid packet received - the bytes are no XML document."},
        {"<?xml version=\"1.0\"?><a>t", {}, ""},
        {std::string("<a>t\0</a>", 9), {"refused"}, ": Invalid packet received - a NUL byte before the document's end."},
        {strDocument + std::string(1, '\0') + strDocument, {strDocument, "refused"},
         ": Invalid packet received - a NUL byte before the document's end."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.strStream);
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kXml);
        EXPECT_EQ(row.vTexts, ReadAsTheCommThreadDoes(*pFramer, row.strStream, row.strStream.size()));
        if (row.szError[0] != '\0')
        {
            EXPECT_EQ(std::string(kNChar) + row.szError, std::string(pFramer->GetLastError()));
        }
        // Where the next document starts is unknown: the comm thread ends the connection.
        EXPECT_TRUE(pFramer->RefusalLosesStep());
    }
}

TEST_F(LengthHeaderFramerTest, EveryConfiguredNameMakesItsFramerOrLink)
{
    const struct
    {
        const char* szName;
        const char* szClass;
    } binary[] = {
        {kJava, "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol"},
        {kXml, kNChar},
        {k4Char, kNChar},
        {k5Char, kNChar},
        {"CommBinaryTransformer_6CharHeader_UTF8_Protocol", kNChar},
        {"CommBinaryTransformer_7CharHeader_UTF8_Protocol", kNChar},
        {k8Char, kNChar},
        {k2Hex, kNHex},
        {k4Hex, kNHex},
        {k8Hex, kNHex},
        {k2HexSw, kNHex},
        {k4HexSw, kNHex},
        {"CommBinaryTransformer_8HexSwitchedHeader_UTF8_Protocol", kNHex},
        {"CommBinaryTransformer_SecurityModule_Protocol", "CommBinaryTransformer_SecurityModule_Protocol"},
        {"CommBinaryTransformer_SerialDevice_Protocol", "CommBinaryTransformer_SerialDevice_Protocol"},
        {"CommBinaryTransformer_BizerbaScale_Protocol", "CommBinaryTransformer_BizerbaScale_Protocol"},
    };
    for (const auto& row : binary)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer(Factory()->GetNewCommBinaryTransformer(row.szName));
        ASSERT_NE(nullptr, pFramer) << row.szName;
        EXPECT_EQ(std::string("Torvik.CommBinaryTransformerBase.") + row.szClass, std::string(pFramer->GetClassName()));
    }
    for (const char* szName : {"CommEventTransformer_CaptureTransformerData", "CommEventTransformer_DIF_Header",
                               "CommEventTransformer_KORVA_SDO_Adapter", "CommEventTransformer_XMLEventPacket",
                               "CommEventTransformer_XMLEventPacket_using_XSLT"})
    {
        std::unique_ptr<CommEventTransformerBase> pLink(Factory()->GetNewCommEventTransformer(szName));
        ASSERT_NE(nullptr, pLink) << szName;
        EXPECT_EQ(std::string("Torvik.CommEventTransformerBase.") + szName, std::string(pLink->GetClassName()));
    }
}

// XML text as the library writes it: the references of each context against what the
// document serialiser writes and the parser reads back, the five entities, the plain names
// and the written-form check.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "EngineText.h"
#include "XMLMarkup.h"
#include "XMLWrapperTestFixture.h"

namespace
{

class XMLMarkupTest : public XMLWrapperTestFixture
{
protected:
    // The document of strText written again by the serialiser; "(not loaded)" when the
    // parser refuses it.
    static std::string Serialised(const std::string& strText)
    {
        Wrapper pParsed(Factory().GetNewXMLDataWrapper());
        if (!pParsed->LoadFromXML(strText.c_str()))
            return "(not loaded)";
        return std::string(pParsed->GetContainedXML(TRUE, false));
    }
};

} // namespace

// What each escaper writes is what the serialiser writes of the document it makes, and the
// parser gives back the text: for every ASCII character XML carries and a few beyond, in
// element text and in an attribute value.
TEST_F(XMLMarkupTest, EachContextWritesWhatTheSerialiserWritesAndTheParserReadsBack)
{
    std::vector<std::string> vTexts = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "a&b<c>d\"e'f", "\r\n", "&amp;"};
    for (int ch = 1; ch < 0x80; ++ch)
    {
        if (ch >= 0x20 || ch == '\t' || ch == '\n' || ch == '\r')
            vTexts.push_back("x" + std::string(1, static_cast<char>(ch)) + "y");
    }
    for (const std::string& strText : vTexts)
    {
        SCOPED_TRACE(::testing::PrintToString(strText));
        std::string strElement;
        XMLMarkup::AppendTextElement(strElement, "a", strText);
        EXPECT_EQ(strElement, Serialised(strElement));
        Wrapper pElement(Factory().GetNewXMLDataWrapper());
        ASSERT_TRUE(pElement->LoadFromXML(strElement.c_str())) << strElement;
        pElement->SetTrimWhiteSpace(false);
        EXPECT_EQ(strText, std::string(pElement->GetDataStr("/a", TRUE)));

        std::string strAttribute = "<a v=\"";
        XMLMarkup::AppendEscaped(strAttribute, strText.data(), strText.size(), XMLMarkup::Context::Attribute);
        strAttribute += "\"/>";
        EXPECT_EQ(strAttribute, Serialised(strAttribute));

        // The UTF-16 form writes the same bytes.
        const zelkEngineText wide{zelkString(strText)};
        std::string strWide = "<a v=\"";
        ASSERT_TRUE(XMLMarkup::AppendEscaped(strWide, wide.Get(), XMLMarkup::Context::Attribute));
        EXPECT_EQ(strAttribute, strWide + "\"/>");
    }
}

// The UTF-16 escapers refuse what XML cannot carry, in every context; an ASCII text is
// taken unit for unit.
TEST_F(XMLMarkupTest, TheUTF16EscapersRefuseWhatXMLCannotCarry)
{
    struct Row
    {
        std::u16string strText;
        XMLMarkup::Context eContext;
        const char* szWritten; // null: refused
    };
    const Row rows[] = {
        {u"a<b\t\n\r\"", XMLMarkup::Context::Text, "a&lt;b\t\n&#13;\""},
        {u"a<b\t\n\r\"", XMLMarkup::Context::Attribute, "a&lt;b&#9;&#10;&#13;&quot;"},
        {u"a<b\t\n\"", XMLMarkup::Context::Raw, "a<b\t\n\""},
        // A parser would read a carriage return in a name or CDATA section as a line feed.
        {u"a\rb", XMLMarkup::Context::Raw, nullptr},
        {u"\u00E9\u20AC\U0001D11E", XMLMarkup::Context::Text, "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {u"a\u0001", XMLMarkup::Context::Text, nullptr},
        {u"a\u001B", XMLMarkup::Context::Raw, nullptr},
        {u"a\xD800" u"b", XMLMarkup::Context::Attribute, nullptr},
        {u"a\xDC00", XMLMarkup::Context::Text, nullptr},
        {u"\uFFFE", XMLMarkup::Context::Text, nullptr},
        {u"\uFFFF", XMLMarkup::Context::Raw, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szWritten != nullptr ? row.szWritten : "(refused)");
        std::string strOut;
        const bool bWritten = XMLMarkup::AppendEscaped(strOut, reinterpret_cast<const XMLCh*>(row.strText.c_str()), row.eContext);
        EXPECT_EQ(row.szWritten != nullptr, bWritten);
        if (row.szWritten != nullptr)
        {
            EXPECT_EQ(row.szWritten, strOut);
        }
        bool bAscii = true;
        std::string strAscii;
        for (char16_t ch : row.strText)
        {
            bAscii = bAscii && ch < 0x80;
            strAscii += static_cast<char>(ch);
        }
        if (!bAscii)
            continue;
        std::string strFromAscii;
        EXPECT_EQ(bWritten, XMLMarkup::AppendEscapedAscii(strFromAscii, strAscii.c_str(), row.eContext));
        if (bWritten)
        {
            EXPECT_EQ(strOut, strFromAscii);
        }
    }
}

TEST_F(XMLMarkupTest, ACDataSectionIsSplitAroundItsEndMarkerAndHoldsNoCarriageReturn)
{
    std::string strOut;
    ASSERT_TRUE(XMLMarkup::AppendCDataSection(strOut, reinterpret_cast<const XMLCh*>(u"a]]>b<&]]>")));
    EXPECT_EQ("<![CDATA[a]]]]><![CDATA[>b<&]]]]><![CDATA[>]]>", strOut);
    EXPECT_EQ("<x>" + strOut + "</x>", Serialised("<x>" + strOut + "</x>"));
    EXPECT_FALSE(XMLMarkup::AppendCDataSection(strOut, reinterpret_cast<const XMLCh*>(u"a\r\nb")));
}

// Written as a parser leaves them, carriage returns become line feeds in a text carried as
// it stands; a text written as hexadecimal keeps its bytes.
TEST_F(XMLMarkupTest, TheElementWriterWritesLineEndsAsAParserLeavesThemWhenAsked)
{
    struct Row
    {
        std::string strText;
        const char* szAsTheyAre;
        const char* szAsParsed;
    };
    const Row rows[] = {
        {"a\r\nb\rc\n\rd", "<v>a&#13;\nb&#13;c\n&#13;d</v>", "<v>a\nb\nc\n\nd</v>"},
        {"\r", "<v>&#13;</v>", "<v>\n</v>"},
        {"x\r\n", "<v>x&#13;\n</v>", "<v>x\n</v>"},
        {"", "<v/>", "<v/>"},
        {"\x01\r\n", "<v encoding=\"hex\">010D0A</v>", "<v encoding=\"hex\">010D0A</v>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::PrintToString(row.strText));
        std::string strAsTheyAre;
        XMLMarkup::AppendTextElement(strAsTheyAre, "v", row.strText);
        EXPECT_EQ(row.szAsTheyAre, strAsTheyAre);
        std::string strAsParsed;
        XMLMarkup::AppendTextElement(strAsParsed, "v", row.strText, XMLMarkup::LineEnds::AsParsed);
        EXPECT_EQ(row.szAsParsed, strAsParsed);
    }
}

// A DOM element written as text: what the serialiser writes of its document, at any depth
// (100,000 levels, as a clone can hold; a writer that nested a call per level ran out of
// stack), and a refusal for a node it cannot write.
TEST_F(XMLMarkupTest, TheDOMElementWriterWritesTheTreeAtAnyDepth)
{
    const std::string strMixed =
        "<a x=\"1 &amp; &quot;2&quot;\" y=\"\"><b>t &lt; u</b><c/><![CDATA[<c>]]>text<d><e/><e>f</e></d></a>";
    Wrapper pMixed(Factory().GetNewXMLDataWrapper());
    ASSERT_TRUE(pMixed->LoadFromXML(strMixed.c_str()));
    std::string strText;
    ASSERT_TRUE(XMLMarkup::AppendElementText(strText, pMixed->GetContainedDocument()->getDocumentElement()));
    EXPECT_EQ(strMixed, strText);
    EXPECT_FALSE(XMLMarkup::AppendElementText(strText, pMixed->GetContainedDocument()));

    const int kLevels = 100000;
    xercesc::DOMDocument* pDocument = pMixed->GetContainedDocument();
    const zelkStringToWideChar name(zelkString("n"));
    xercesc::DOMElement* pTop = pDocument->createElement(name.GetReadOnlyBuffer());
    xercesc::DOMElement* pAt = pTop;
    for (int i = 1; i < kLevels; ++i)
        pAt = static_cast<xercesc::DOMElement*>(pAt->appendChild(pDocument->createElement(name.GetReadOnlyBuffer())));
    strText.clear();
    ASSERT_TRUE(XMLMarkup::AppendElementText(strText, pTop));
    std::string strDeep;
    for (int i = 1; i < kLevels; ++i)
        strDeep += "<n>";
    strDeep += "<n/>";
    for (int i = 1; i < kLevels; ++i)
        strDeep += "</n>";
    EXPECT_EQ(strDeep, strText);
}

TEST_F(XMLMarkupTest, PlainNamesAreASCIINamesThatDoNotStartWithXml)
{
    struct Row
    {
        const char* szText;
        size_t nEnd; // from position 1
    };
    const Row rows[] = {
        {"<a>", 2},       {"<_a.b-c9/>", 8}, {"<Item7 v=\"\"/>", 6}, {"<9a/>", 1}, {"<-a/>", 1}, {"<.a/>", 1},
        {"<xml/>", 1},    {"<XmLa/>", 1},    {"<xm/>", 3},             {"<axml/>", 5}, {"<n:a/>", 2}, {"<\xC3\xA9/>", 1},
        {"<", 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.nEnd, XMLMarkup::PlainNameEnd(row.szText, 1)) << row.szText;
}

TEST_F(XMLMarkupTest, TextsTakenAsWrittenAreExactlyWhatTheirDocumentSerialisesTo)
{
    // Random documents of the form: each must be taken as written and come back from its
    // document byte for byte.
    std::mt19937 random(144);
    const std::string strPlain = " !#$%()*+,-./0123456789:;=?@AZaz[]^_`{|}~";
    // Never white space alone.
    auto Text = [&](size_t nMax) {
        std::string strText(1, strPlain[1 + random() % (strPlain.size() - 1)]);
        const size_t n = random() % nMax;
        for (size_t i = 0; i < n; ++i)
            strText.insert(random() % (strText.size() + 1), 1, strPlain[random() % strPlain.size()]);
        return strText;
    };
    const std::vector<std::string> vNames = {"a", "B", "_c", "d.e", "f-g", "Item7", "EventPacket"};
    std::function<std::string(int)> Element = [&](int nDepth) {
        const std::string strName = vNames[random() % vNames.size()];
        std::string strElement = "<" + strName;
        if (random() % 2)
            strElement += " p=\"" + (random() % 4 ? Text(12) : std::string()) + "\"";
        const size_t nChildren = nDepth > 0 ? random() % 4 : 0;
        if (nChildren == 0 && random() % 2)
            return strElement + "/>";
        strElement += ">";
        if (nChildren == 0)
            strElement += Text(20);
        for (size_t i = 0; i < nChildren; ++i)
            strElement += random() % 3 ? Element(nDepth - 1) : Text(8);
        return strElement + "</" + strName + ">";
    };
    for (int i = 0; i < 2000; ++i)
    {
        const std::string strText = Element(3);
        ASSERT_TRUE(XMLMarkup::IsWrittenForm(strText)) << strText;
        std::unique_ptr<XMLDataWrapper> pParsed(Factory().GetNewXMLDataWrapper());
        ASSERT_TRUE(pParsed->LoadFromXML(strText.c_str())) << strText;
        ASSERT_EQ(strText, std::string(pParsed->GetContainedXML(TRUE, false)));
    }

    // Texts that load but that serialising writes otherwise, or that may not load: the
    // parser reads them.
    for (const char* szOther : {"<a></a>", "<a><b></b></a>", "<a x='1'/>", "<a >t</a>", "<a  x=\"1\"/>",
                                "<a x=\"1\" x=\"2\"/>", "<a x=\"1\" y=\"2\"/>", "<a x = \"1\"/>", "<a>&amp;</a>", "<a>\xC3\xA9</a>",
                                "<a>\r</a>", "<a>\t</a>", "<a>\n</a>", "<a>x>y</a>", "<a>'</a>", "<a>\"</a>",
                                "<n:a/>", "<a xmlns=\"u\"/>", "<xml/>", "<?xml version=\"1.0\"?><a/>",
                                "<a/><b/>", "<a/> ", " <a/>", "<a> <b/></a>", "<a><b/>  </a>", "<a><!-- c --></a>", "<a><![CDATA[x]]></a>",
                                "<a><?p?></a>", "<a>", "<a></b>", "<a><b></a></b>", "text", "", "<1a/>",
                                "<a x=\"1\">", "<a/", "<a>t"})
        EXPECT_FALSE(XMLMarkup::IsWrittenForm(szOther)) << szOther;
}

// The form check reads runs of text and values many bytes at a time (64 a step, then 16):
// wherever a byte that serialising would not write as it is falls in a long run, the text
// is not taken as written, and a run of bytes it writes as they are is, and comes back from
// its document.
TEST_F(XMLMarkupTest, TheFormCheckFindsEveryByteThatIsNotWrittenAsItIsWhereverItFallsInALongRun)
{
    const std::vector<std::pair<char, bool>> vBytes = {
        {' ', true},    {'~', true},     {'!', true},     {'=', true},    {'&', false},   {'<', false},
        {'>', false},   {'"', false},    {'\'', false},   {'\t', false},  {'\n', false},  {'\r', false},
        {'\x1F', false}, {'\x7F', false}, {'\x80', false}, {'\xC3', false}, {'\xFF', false}};
    for (const auto& [chByte, bPlain] : vBytes)
        for (const size_t nRun : {size_t{48}, size_t{150}})
            for (size_t nAt = 0; nAt < nRun; ++nAt)
            {
                std::string strRun(nRun, 'x');
                strRun[nAt] = chByte;
                for (const std::string& strText : {"<a>" + strRun + "</a>", "<a v=\"" + strRun + "\">t</a>",
                                                   "<a><b v=\"y\"/>" + strRun + "<c/></a>"})
                {
                    SCOPED_TRACE(strText);
                    ASSERT_EQ(bPlain, XMLMarkup::IsWrittenForm(strText));
                    if (!bPlain)
                        continue;
                    std::unique_ptr<XMLDataWrapper> pParsed(Factory().GetNewXMLDataWrapper());
                    ASSERT_TRUE(pParsed->LoadFromXML(strText.c_str()));
                    ASSERT_EQ(strText, std::string(pParsed->GetContainedXML(TRUE, false)));
                }
            }
}

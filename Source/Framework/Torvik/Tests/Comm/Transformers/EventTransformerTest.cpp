// The event-transformer links: text to parsed XML and back, the capture link, and the
// business connector's DIF and KORVA headers with the terminal number option.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommEventTransformer_KORVA_SDO_Adapter.h"
#include "CommEventTransformer_XMLEventPacket.h"
#include "ConfigOptions.h"
#include "FramerTestFixture.h"
#include "SimpleEventPacket.h"
#include "SimpleValueLookup.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLMarkup.h"

namespace
{

// Drives the event transformer links directly, without comm threads: a test fills an Events
// vector, passes it through a link made by the fixture's Link and then looks at the slots, the
// custom properties and the link's last error. A link works in place on the vector, so a slot may
// afterwards hold another packet, its old packet or null, and much of what is checked is which of
// these a failure leaves. The KORVA tests also depend on the system option store, which they set
// before they make the link and which TearDown releases.
const char kEventTransformerXml[] = "CommEventTransformer_XMLEventPacket";
// Apart from kKorva, these names also begin the error messages the tests expect. The KORVA link
// reports header errors under the DIF name.
const char kXslt[] = "CommEventTransformer_XMLEventPacket_using_XSLT";
const char kCapture[] = "CommEventTransformer_CaptureTransformerData";
const char kDif[] = "CommEventTransformer_DIF_Header";
const char kKorva[] = "CommEventTransformer_KORVA_SDO_Adapter";

// The vector a comm thread hands to its chain; it deletes what is left in it.
class Events
{
public:
    ~Events()
    {
        // Slots a failed conversion set to null need no check here, as deleting null does nothing.
        for (EventPacket* pPacket : m_events)
            delete pPacket;
    }
    SimpleEventPacket* AddText(const std::string& strText, const char* szId = "Id", const char* szSource = "Src")
    {
        SimpleEventPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(szId, szSource, strText.c_str());
        // The vector owns the packet from here on; the returned pointer is for setting it up, as
        // in AddText(...)->AddCustomProperty(...). After a transform the slot may hold another
        // packet, so fetch it again with At.
        m_events.push_back(pPacket);
        return pPacket;
    }
    std::vector<EventPacket*>& Vector() { return m_events; }
    EventPacket* At(size_t n) { return m_events.at(n); }
    std::string TextAt(size_t n)
    {
        // A null slot and a packet of another type both give "<not a text>", so a comparison fails
        // with a readable message instead of a crash. An index past the end throws from at().
        SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(m_events.at(n));
        return pSimple ? std::string(pSimple->GetData()) : std::string("<not a text>");
    }

private:
    std::vector<EventPacket*> m_events;
};

// The option store as the adapter reads it: one text option, "TerminalNumber", when given.
class TerminalOptions : public ConfigOptions
{
public:
    // Keeps the pointer and not a copy, so the text must outlive the store; the tests pass string
    // literals. Null makes a store that does not define the option.
    explicit TerminalOptions(const char* szTerminalNumber) : m_szTerminalNumber(szTerminalNumber) {}
    bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) override
    {
        // Returning false means "not defined" and leaves both results untouched. That differs from
        // having no store at all: the adapter then uses session 0, and without a store session 1.
        if (m_szTerminalNumber == nullptr || sKeyName != "TerminalNumber")
            return false;
        strResult = m_szTerminalNumber;
        strSource = "Base";
        return true;
    }

private:
    const char* m_szTerminalNumber;
};

class EventTransformerTest : public FramerTestFixture
{
protected:
    void TearDown() override
    {
        // The option store is shared by the whole process, so one left in place would reach the
        // next test. Releasing it when a test installed none is normal here, as most tests do not
        // call InstallOptions.
        Torvik::ReleaseSystemConfigOptions();
        FramerTestFixture::TearDown();
    }

    // Installs an option store that holds TerminalNumber (when given).
    static void InstallOptions(const char* szTerminalNumber)
    {
        // The store is handed over and not deleted here; ReleaseSystemConfigOptions ends its use.
        Torvik::SetSystemConfigOptions(new TerminalOptions(szTerminalNumber));
    }
};

} // namespace

TEST_F(EventTransformerTest, ATextBecomesAnXMLEventPacketAndTheSameTextAgain)
{
    // Already in the form the serialiser writes (double quotes, an escaped ampersand, a short
    // empty element), so the way back can be compared with the very same text.
    const std::string strDocument = "<EventPacket Kind=\"x\"><Item Code=\"7\">Soap &amp; water</Item><Empty/></EventPacket>";
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kEventTransformerXml);
    Events events;
    events.AddText(strDocument)->AddCustomProperty("ConnectionId", "7787");
    ASSERT_TRUE(pLink->TransformIncomingEvents(events.Vector()));
    XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(events.At(0));
    ASSERT_NE(nullptr, pXML);
    EXPECT_TRUE(pXML->Valid());
    EXPECT_EQ("Id", pXML->GetPacketID());
    EXPECT_EQ("Src", pXML->GetSourceName());
    EXPECT_EQ("EventPacket", pXML->GetContainedDataPtr()->GetRootElementName());
    // Packet id and source name are carried over to the new packet, custom properties are not:
    // ConnectionId is gone after the incoming step, and Dropped after the outgoing one.
    EXPECT_EQ(0, pXML->GetCustomPropertiesCount());

    pXML->AddCustomProperty("Dropped", "yes");
    ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector()));
    EXPECT_EQ(strDocument, events.TextAt(0));
    EXPECT_EQ("Id", events.At(0)->GetPacketID());
    EXPECT_EQ("Src", events.At(0)->GetSourceName());
    EXPECT_EQ(0, events.At(0)->GetCustomPropertiesCount());
}

// What a reader of a received packet's document can see of it.
std::vector<std::string> WhatReadersSee(XMLDataWrapper& data)
{
    // Braced initialisers are evaluated from left to right, so the last error is read after the
    // lookup of "b" and includes whatever that lookup left, for instance for "<a/>", which has no
    // b. Copying into strings lets both forms of GetContainedXML be held at once.
    return {std::to_string(data.Loaded()),
            std::string(data.GetSourceFile()),
            std::string(data.GetRootElementName()),
            std::string(data.GetContainedXML(TRUE, false)),
            std::string(data.GetContainedXML(TRUE, true)),
            std::string(data.GetDataStr("b", TRUE)),
            std::string(data.GetLastError())};
}

// In the texts below, one literal is split between \x9F and e because e is a hex digit and would
// otherwise be read as part of the escape. The \xE9 stands in a text declared as ISO-8859-1, where
// that single byte is a letter.
TEST_F(EventTransformerTest, AReceivedDocumentReadsAsTheTextParsedAndRefreshedInPlace)
{
    // The received document was built by parsing the text and refreshing the document in
    // place; a copy of the parsed document must read the same in every shape of text.
    const std::vector<std::string> vTexts = {
        "<EventPacket Kind=\"x\"><Item Code=\"7\">Soap &amp; water</Item><b>1</b></EventPacket>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>1</b></a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><a><b>caf\xE9</b></a>",
        "<!-- before --><a x='1'><b>2</b></a><!-- after --><?pi data?>",
        "<n:a xmlns:n=\"urn:x\" xmlns=\"urn:d\"><b>1</b><n:c/></n:a>",
        "<a><b><![CDATA[<raw>&]]></b></a>",
        "  <a>\n  <b> spaced </b>\n</a>\n",
        "<a><b>Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC</b></a>",
        // In the form the serialiser writes.
        "<a x=\"two words\"><b>1</b><c/><b>second, with (punctuation) = 2</b></a>",
        "<Frame>xxxxxxxxxx</Frame>",
        "<a/>",
    };
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kEventTransformerXml);
    for (const std::string& strText : vTexts)
    {
        std::unique_ptr<XMLDataWrapper> pExpected(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        ASSERT_TRUE(pExpected->LoadFromXML(strText.c_str())) << strText;
        // The refresh is part of the expectation: the link's document must match a parsed and
        // refreshed one, not one that was just parsed.
        ASSERT_TRUE(pExpected->RefreshDocument()) << strText;
        Events events;
        events.AddText(strText);
        ASSERT_TRUE(pLink->TransformIncomingEvents(events.Vector())) << strText;
        XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(events.At(0));
        ASSERT_NE(nullptr, pXML) << strText;
        EXPECT_EQ(WhatReadersSee(*pExpected), WhatReadersSee(*pXML->GetContainedDataPtr())) << strText;
    }

    // The %s%n in the first text would show up if a message were used as a format string. The last
    // text is well-formed XML but is refused for its document type with an entity.
    for (const std::string strBad : {"<a>%s%n<b></a>", "<a>", "not xml", "<a></b>", "<a/><b/>",
                                   "<!DOCTYPE a [<!ENTITY e \"text\">]><a><b>&e;</b></a>"})
    {
        std::unique_ptr<XMLDataWrapper> pExpected(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        ASSERT_FALSE(pExpected->LoadFromXML(strBad.c_str())) << strBad;
        Events events;
        events.AddText(strBad);
        EXPECT_FALSE(pLink->TransformIncomingEvents(events.Vector())) << strBad;
        // The text packet is gone and its slot is null, so the caller finds nothing there to pass
        // on.
        EXPECT_EQ(nullptr, events.At(0)) << strBad;
        // The expected message is the prefix, the parser's own error for the same text and a
        // closing bracket, which is why pExpected is kept after its failed load.
        EXPECT_EQ("Error calling LoadFromXML(): " + std::string(pExpected->GetLastError()) + ")",
                  std::string(pLink->GetLastError()))
            << strBad;
    }
}

// The written form stands for the parser's guards: a tree of the written form nested as
// deep as the parser allows travels as it came; one level more is refused with the
// parser's own words, whether its deepest element has content or not.
TEST_F(EventTransformerTest, WrittenFormTreesDeeperThanTheParserAllowsAreRefusedAsTheParserRefusesThem)
{
    // The depth is nDepth plus whatever strInnermost adds. Nested(999, "<b/>") is 1000 levels deep
    // and loads, while Nested(1000, "<b/>") is 1001 levels deep and is refused.
    const auto Nested = [](int nDepth, const std::string& strInnermost) {
        std::string strText;
        for (int i = 0; i < nDepth; ++i)
            strText += "<a>";
        strText += strInnermost;
        for (int i = 0; i < nDepth; ++i)
            strText += "</a>";
        return strText;
    };
    struct Row
    {
        std::string strText;
        bool bLoads;
    };
    const Row rows[] = {
        {Nested(1000, "x"), true},  {Nested(999, "<b/>"), true},   {Nested(1001, "x"), false},
        {Nested(1000, "<b/>"), false}, {Nested(1000, "<b>y</b>"), false}, {Nested(4000, "x"), false},
    };
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kEventTransformerXml);
    for (const Row& row : rows)
    {
        // The length stands for the text, which is thousands of characters long. For example, 1000
        // levels around "x" give 3000 + 1 + 4000 = 7001. The length 7008 belongs to two rows,
        // Nested(1001, "x") and Nested(1000, "<b>y</b>").
        SCOPED_TRACE(row.strText.size());
        // The form check has to apply the depth limit itself. If it took a text of 1001 levels for
        // the written form, that text could pass without the parser seeing it.
        EXPECT_EQ(row.bLoads, XMLMarkup::IsWrittenForm(row.strText));
        Events events;
        events.AddText(row.strText);
        if (!row.bLoads)
        {
            EXPECT_FALSE(pLink->TransformIncomingEvents(events.Vector()));
            EXPECT_EQ(nullptr, events.At(0));
            const std::string strError = pLink->GetLastError();
            EXPECT_NE(std::string::npos, strError.find("Elements nested deeper than 1000 levels are not allowed"))
                << strError;
            // The slot is null after a refusal, so there is nothing to send back out.
            continue;
        }
        ASSERT_TRUE(pLink->TransformIncomingEvents(events.Vector())) << pLink->GetLastError();
        XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(events.At(0));
        ASSERT_NE(nullptr, pXML);
        EXPECT_TRUE(pXML->Valid());
        ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector()));
        EXPECT_EQ(row.strText, events.TextAt(0));
    }
}

// A caller's text (the factory's text form) goes out as its document would be written: a
// text in the written form as it stands, any other as the parser and serialiser make it,
// one that does not load refused; a kept text changed after it was made goes out changed.
TEST_F(EventTransformerTest, ACallersTextGoesOutAsItsDocumentWouldBeWritten)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    // 20015 characters in the written form, a long text that has to go out as it stands.
    const std::string strLong = "<Frame>" + std::string(20000, 'x') + "</Frame>";
    const std::vector<std::string> vTexts = {
        strLong,
        "<a x=\"two words\"><b>1</b><c/></a>",
        "<a x='1'>\n  <b>t</b>\n</a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>1</b></a>",
        "<a><b>Soap &amp; water</b><c></c></a>",
        "<a><![CDATA[<raw>]]></a>",
        "<a x=\"1\" y=\"2\"/>",
    };
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kEventTransformerXml);
    // The packet goes into events before the transform, so it has an owner also when the link
    // refuses it. The wrapper passed in goes with the packet, which is why callers hand over a
    // fresh or released pointer.
    auto Send = [&](XMLDataWrapper* pData, Events& events) {
        events.Vector().push_back(
            pFactory->GetNewXMLEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Top", pData));
        return pLink->TransformOutgoingEvents(events.Vector());
    };
    for (const std::string& strText : vTexts)
    {
        // Cut to 60 characters because the first text is over 20000 long.
        SCOPED_TRACE(strText.substr(0, 60));
        std::unique_ptr<XMLDataWrapper> pParsed(pFactory->GetNewXMLDataWrapper());
        ASSERT_TRUE(pParsed->LoadFromXML(strText.c_str()));
        Events events;
        ASSERT_TRUE(Send(pFactory->GetNewXMLDataWrapper(strText.c_str(), false), events)) << pLink->GetLastError();
        // The expectation comes from a separately parsed document. For "<a x='1'>" it therefore
        // has the serialiser's quotes, while a text already in the written form must come out
        // unchanged.
        EXPECT_EQ(std::string(pParsed->GetContainedXML(TRUE, false)), events.TextAt(0));
        EXPECT_EQ(EventPacket::COMM_SEND_DATA_PACKET_ID, events.At(0)->GetPacketID());
        EXPECT_EQ("Top", events.At(0)->GetSourceName());
    }

    // A wrapper can be made from each of these; the refusal comes when the packet is sent. The
    // message is then the link's own and does not hold the parser's words.
    for (const char* szBad : {"<a><b></a>", "<a>", "<a>x>y</b></a>"})
    {
        SCOPED_TRACE(szBad);
        Events events;
        EXPECT_FALSE(Send(pFactory->GetNewXMLDataWrapper(szBad, false), events));
        EXPECT_EQ(nullptr, events.At(0));
        EXPECT_EQ("CommEventTransformer_XMLEventPacket: Invalid event packet - XML event packet is not loaded.",
                  std::string(pLink->GetLastError()));
    }

    std::unique_ptr<XMLDataWrapper> pChanged(pFactory->GetNewXMLDataWrapper("<a><b>1</b></a>", false));
    // Changed before the packet is made. The result must be 2: sending the text the wrapper was
    // made from would give 1.
    ASSERT_TRUE(pChanged->SetDataStr("b", "2", TRUE));
    Events events;
    ASSERT_TRUE(Send(pChanged.release(), events));
    EXPECT_EQ("<a><b>2</b></a>", events.TextAt(0));
}

// A copy of a kept text that turns out not to load when its document is built is not
// loaded from then on and says why in the parser's words, as the text's own wrapper does.
TEST_F(EventTransformerTest, ACopyWhoseBuildFailsCarriesTheParsersError)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::string strDeep;
    // Each round wraps the text once more: insert returns the string itself, so += then adds the
    // closing tag. After 1001 rounds there are 1001 nested elements, one more than the parser
    // allows.
    for (int i = 0; i < 1001; ++i)
        strDeep.insert(0, "<a>") += "</a>";
    for (const std::string& strBad : {std::string("<a><b></a>"), strDeep})
    {
        std::unique_ptr<XMLDataWrapper> pParsed(pFactory->GetNewXMLDataWrapper(strBad.c_str(), false));
        ASSERT_FALSE(pParsed->Loaded());
        // Taken after Loaded() has answered false, as the wording that the copy further down must
        // repeat.
        const std::string strParserError = pParsed->GetLastError();
        ASSERT_FALSE(strParserError.empty());

        // Taken for a written text, as a form check that missed a guard would take it.
        std::unique_ptr<XMLDataWrapper> pKept(pFactory->GetNewWrittenXMLDataWrapper(strBad));
        // Cloned before anything has asked pKept for its document, so the copy has to build its
        // own.
        std::unique_ptr<XMLDataWrapper> pCopy(pKept->Clone());
        ASSERT_NE(nullptr, pCopy);
        // Has to come before the two checks below: asking for the document is what makes the copy
        // build it, and the failed build is what marks it as not loaded and sets its error.
        EXPECT_EQ(nullptr, pCopy->GetRawDOM(TRUE, false));
        EXPECT_FALSE(pCopy->Loaded());
        EXPECT_EQ(strParserError, std::string(pCopy->GetLastError()));
    }
}

TEST_F(EventTransformerTest, AnEmptyVectorPassesEveryLinkUntouched)
{
    // The KORVA link reads its session number from the option store and would log an error without
    // one.
    InstallOptions("7");
    for (const char* szName : {kEventTransformerXml, kXslt, kCapture, kDif, kKorva})
    {
        std::unique_ptr<CommEventTransformerBase> pLink = Link(szName);
        std::vector<EventPacket*> events;
        EXPECT_TRUE(pLink->TransformIncomingEvents(events)) << szName;
        EXPECT_TRUE(pLink->TransformOutgoingEvents(events)) << szName;
        EXPECT_TRUE(events.empty()) << szName;
    }
}

TEST_F(EventTransformerTest, TheXMLLinksRefuseWhatTheyCannotConvert)
{
    for (const char* szName : {kEventTransformerXml, kXslt})
    {
        // Both links share these checks but report them under their own name.
        const std::string strClass = szName;
        std::unique_ptr<CommEventTransformerBase> pLink = Link(szName);
        Events empty;
        empty.AddText("");
        EXPECT_FALSE(pLink->TransformIncomingEvents(empty.Vector()));
        EXPECT_EQ(strClass + ": Invalid event packet - simple type must contain non-empty string value.",
                  std::string(pLink->GetLastError()));
        // An empty text is refused before any conversion, so its packet stays in the slot. A text
        // that fails to parse in the plain XML link leaves null instead.
        EXPECT_NE(nullptr, empty.At(0));

        // A plain vector will do, as a null entry leaves nothing to delete. The same null is
        // refused both ways, and the message names the type that direction expects.
        std::vector<EventPacket*> nulls{nullptr};
        EXPECT_FALSE(pLink->TransformIncomingEvents(nulls));
        EXPECT_EQ(strClass + ": Invalid event packet pointer - must be of type \"SimpleEventPacket\".",
                  std::string(pLink->GetLastError()));
        EXPECT_FALSE(pLink->TransformOutgoingEvents(nulls));
        EXPECT_EQ(strClass + ": Invalid event packet pointer - must be of type \"XMLEventPacket\".",
                  std::string(pLink->GetLastError()));
        EXPECT_EQ(-1, pLink->GetLastErrorNum());

        Events unloaded;
        // Made without a document, so the packet has the right type but nothing to write.
        unloaded.Vector().push_back(ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket("Id", "Src"));
        EXPECT_FALSE(pLink->TransformOutgoingEvents(unloaded.Vector()));
        // Unlike the empty text above, the refused XML packet is taken out of its slot.
        EXPECT_EQ(nullptr, unloaded.At(0));
        EXPECT_EQ(strClass + ": Invalid event packet - XML event packet is not loaded.",
                  std::string(pLink->GetLastError()));
    }
}

TEST_F(EventTransformerTest, ABadDocumentLeavesTheConvertedEntriesAndANullSlot)
{
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kEventTransformerXml);
    Events events;
    events.AddText("<a>1</a>");
    events.AddText("<a>%s%n<b></a>");
    EXPECT_FALSE(pLink->TransformIncomingEvents(events.Vector()));
    // Entries are converted in order and not rolled back: the first slot already holds XML when
    // the second fails. A caller must expect a mixed vector after a false result.
    EXPECT_NE(nullptr, dynamic_cast<XMLEventPacket*>(events.At(0)));
    EXPECT_EQ(nullptr, events.At(1));
    const std::string strError = pLink->GetLastError();
    // Position 0 means that the message starts with the prefix. The parser's words between it and
    // the closing bracket are left open here.
    EXPECT_EQ(0u, strError.find("Error calling LoadFromXML(): ")) << strError;
    EXPECT_EQ(')', strError.back()) << strError;
}

TEST_F(EventTransformerTest, TheXSLTLinkReportsATemplateThatCannotTransform)
{
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kXslt, "NoSuchTemplate");
    Events events;
    events.AddText("<a>1</a>");
    EXPECT_FALSE(pLink->TransformIncomingEvents(events.Vector()));
    // A template that cannot be used is reported with the same prefix as a text that cannot be
    // parsed, so the prefix does not tell the two apart.
    EXPECT_EQ(0u, std::string(pLink->GetLastError()).find("Error calling LoadFromXML(): "));
    // The text stays in its slot for the comm thread to delete.
    EXPECT_EQ("<a>1</a>", events.TextAt(0));
}

TEST_F(EventTransformerTest, TheCaptureLinkLogsEachTextAndLeavesItAlone)
{
    // The second argument is the label that the log lines show in brackets after the direction.
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kCapture, "Recycler");
    Events events;
    events.AddText("<a>%s%n</a>");
    events.AddText("second");
    ASSERT_TRUE(pLink->TransformIncomingEvents(events.Vector()));
    ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector()));
    // The %s%n has to reach the log as plain characters. The counts are read before the call that
    // fails below, as that call gets the same two texts again and could log them once more.
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_EXTERNAL_INTERFACE, "Incoming (Recycler): <a>%s%n</a>"));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_EXTERNAL_INTERFACE, "Outgoing (Recycler): second"));
    EXPECT_EQ("<a>%s%n</a>", events.TextAt(0));

    // The link takes text packets only, so an XML packet is refused even though the link changes
    // nothing.
    events.Vector().push_back(ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket());
    EXPECT_FALSE(pLink->TransformIncomingEvents(events.Vector()));
    EXPECT_EQ("CommEventTransformer_CaptureTransformerData: Invalid event packet pointer - must be of type "
              "\"SimpleEventPacket\".",
              std::string(pLink->GetLastError()));
}

TEST_F(EventTransformerTest, TheDIFHeaderCarriesOneSixDigitSessionAndIsStrippedIncoming)
{
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kDif);
    Events events;
    events.AddText("<a/>");
    events.AddText("<b/>");
    ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector()));
    std::smatch match;
    // A named copy is needed: match refers to positions inside the searched string and is read
    // again below, so a temporary would be gone by then.
    const std::string strFirst = events.TextAt(0);
    ASSERT_TRUE(std::regex_match(strFirst, match,
                                 std::regex("lurdo~Message-Profile-Id=KORVA\\|Session-Id=([1-9][0-9]{5})\\|~<a/>")))
        << strFirst;
    // The session number caught from the first text must be in the second as well: one number
    // serves the whole vector. The pattern allows 100000 to 999999, so it has six digits without a
    // leading zero.
    EXPECT_EQ("lurdo~Message-Profile-Id=KORVA|Session-Id=" + match[1].str() + "|~<b/>", events.TextAt(1));

    ASSERT_TRUE(pLink->TransformIncomingEvents(events.Vector()));
    EXPECT_EQ("<a/>", events.TextAt(0));
    EXPECT_EQ("<b/>", events.TextAt(1));
    // The DIF link adds no property, unlike the KORVA link, which keeps the message type as one.
    EXPECT_EQ(0, events.At(0)->GetCustomPropertiesCount());
}

TEST_F(EventTransformerTest, AHeaderWithoutTwoTildesIsRefusedWithTheReceivedText)
{
    InstallOptions("7");
    // Both links are held to the same messages, so the KORVA link has to report these errors under
    // the DIF name.
    for (const char* szName : {kDif, kKorva})
    {
        std::unique_ptr<CommEventTransformerBase> pLink = Link(szName);
        const struct
        {
            const char* szText;
            const char* szError;
        } rows[] = {
            {"no header %s%n", "CommEventTransformer_DIF_Header: Unable to find the first '~' character in the DIF "
                               "message: no header %s%n"},
            {"lurdo~%d|<a/>", "CommEventTransformer_DIF_Header: Unable to find the second '~' character in the DIF "
                              "message: lurdo~%d|<a/>"},
        };
        for (const auto& row : rows)
        {
            Events events;
            // A good entry ahead of the bad one shows how far the work goes: its header is already
            // stripped when the call fails, while the bad entry keeps its full text. No slot
            // becomes null, unlike with the XML link.
            events.AddText("lurdo~x|~<ok/>");
            events.AddText(row.szText);
            EXPECT_FALSE(pLink->TransformIncomingEvents(events.Vector())) << szName;
            EXPECT_EQ(row.szError, std::string(pLink->GetLastError())) << szName;
            EXPECT_EQ("<ok/>", events.TextAt(0));
            EXPECT_EQ(row.szText, events.TextAt(1));
        }
    }
}

TEST_F(EventTransformerTest, TheKORVAAdapterStripsTheHeaderAndKeepsTheMessageType)
{
    InstallOptions("7");
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kKorva);
    Events events;
    events.AddText("lurdo~Message-Type=RESP|Session-Id=99|~<Answer/>");
    events.AddText("lurdo~Session-Id=99|~<Answer/>");
    events.AddText("lurdo~Message-Type=|Session-Id=99|~<Answer/>");
    ASSERT_TRUE(pLink->TransformIncomingEvents(events.Vector()));
    // The type is read from the header before that is cut off. A header without Message-Type and
    // one with an empty value both give "Unknown".
    const char* szTypes[] = {"RESP", "Unknown", "Unknown"};
    for (size_t n = 0; n < 3; ++n)
    {
        EXPECT_EQ("<Answer/>", events.TextAt(n));
        EXPECT_EQ(szTypes[n], events.At(n)->GetCustomPropertyValue("Message-Type"));
    }
}

TEST_F(EventTransformerTest, TheKORVASessionIdIsTheTerminalNumber)
{
    enum Store
    {
        kOptions,
        kNone,
        kOtherKind
    };
    const struct
    {
        Store eStore;
        const char* szOption; // null: the store does not define it
        const char* szSession;
        int nErrorLines;
    } rows[] = {
        {kOptions, "7", "7", 0},
        {kOptions, "12", "12", 0},
        {kOptions, "-3", "-3", 0},
        {kOptions, "lane", "0", 0},
        {kOptions, nullptr, "0", 0},
        {kNone, nullptr, "1", 1},
        {kOtherKind, nullptr, "1", 1},
    };
    for (const auto& row : rows)
    {
        // The record and the store still hold what the previous row left. Without the clearing,
        // the error line of the kNone row would be counted again in the kOtherKind row.
        CaptureRecord::Get().Clear();
        Torvik::ReleaseSystemConfigOptions();
        // For kNone neither branch runs and no store is set. A SimpleValueLookup as the store has
        // the same result: session 1 and one error line. A store that lacks the option or holds a
        // word such as "lane" gives 0 and no error line.
        if (row.eStore == kOptions)
            InstallOptions(row.szOption);
        else if (row.eStore == kOtherKind)
            Torvik::SetSystemConfigOptions(new SimpleValueLookup());
        std::unique_ptr<CommEventTransformerBase> pLink = Link(kKorva);
        Events events;
        events.AddText("<Status/>");
        ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector()));
        // The text after the number is part of the comparison, so the whole number has to match: a
        // session of 12 would not pass for 1. The rest of the document is left to the next test.
        EXPECT_EQ(0u, events.TextAt(0).find(std::string("lurdo~Message-Type=REQ|Session-Id=") + row.szSession + "|~<?xml"))
            << events.TextAt(0);
        EXPECT_EQ(row.nErrorLines,
                  Count(CaptureLevelType::CAPTURE_LEVEL_ERROR, "can not read config, default korva session-id=1"));
    }
}

TEST_F(EventTransformerTest, AnOutgoingKORVADocumentGetsTheNamespacesPrefixAndHeader)
{
    InstallOptions("7");
    // One link serves all rows, so the rows also show that it can be used for one document after
    // another.
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kKorva);
    const std::string strNs = CommEventTransformer_KORVA_SDO_Adapter::KORVA_SCHEMA_NAMESPACE;
    // The block begins and ends with a space, and the comparison is character by character: the
    // root tag ends in a quote, a space and the closing bracket. Where further namespaces follow,
    // two spaces stand before xmlns:ext.
    const std::string strBlock = " xmlns:quorns=\"" + strNs +
                                 "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
                                 strNs + " " + CommEventTransformer_KORVA_SDO_Adapter::KORVA_SCHEMA_LOCATION + "\" ";
    const std::string strDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Message-Type moves from the root element into the header, REQ when there is none, and other
    // attributes stay. An Extended-NameSpace is cut at its tilde: "ext~urn:one" gives the prefix
    // ext and the namespace urn:one. The second ext, with urn:two, adds no declaration, so the
    // first one stands. "own" has no tilde and is bound to the adapter's schema namespace.
    const struct
    {
        std::string strDocument;
        std::string strText;
    } rows[] = {
        {"<Sale Message-Type=\"REQ\" Id=\"1\"><Total>5</Total></Sale>",
         "lurdo~Message-Type=REQ|Session-Id=7|~" + strDecl + "<quorns:Sale Id=\"1\"" + strBlock +
             "><Total>5</Total></quorns:Sale>"},
        {"<Sale Id=\"1\"><Total>5</Total></Sale>",
         "lurdo~Message-Type=REQ|Session-Id=7|~" + strDecl + "<quorns:Sale Id=\"1\"" + strBlock +
             "><Total>5</Total></quorns:Sale>"},
        {"<Sale Message-Type=\"RESP\"></Sale>",
         "lurdo~Message-Type=RESP|Session-Id=7|~" + strDecl + "<quorns:Sale" + strBlock + "></quorns:Sale>"},
        {"<Sale Message-Type=EVENT></Sale>",
         "lurdo~Message-Type=RESP|Session-Id=7|~" + strDecl + "<quorns:Sale" + strBlock + "></quorns:Sale>"},
        {"<Sale><Item Extended-NameSpace=\"ext~urn:one\">a</Item><Item Extended-NameSpace=\"ext~urn:two\">b</Item>"
         "<Tag Extended-NameSpace=\"own\">c</Tag></Sale>",
         "lurdo~Message-Type=REQ|Session-Id=7|~" + strDecl + "<quorns:Sale" + strBlock +
             " xmlns:ext=\"urn:one\" xmlns:own=\"" + strNs +
             "\"><ext:Item>a</ext:Item><ext:Item>b</ext:Item><own:Tag>c</own:Tag></quorns:Sale>"},
        // A document that brings its own declaration keeps only the adapter's.
        {"<?xml version=\"1.0\"?><Sale></Sale>",
         "lurdo~Message-Type=REQ|Session-Id=7|~" + strDecl + "<quorns:Sale" + strBlock + "></quorns:Sale>"},
    };
    for (const auto& row : rows)
    {
        Events events;
        events.AddText(row.strDocument);
        ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector())) << row.strDocument;
        EXPECT_EQ(row.strText, events.TextAt(0)) << row.strDocument;
    }
}

// A prefix that holds the attribute's own text cannot keep the rewriting going.
TEST_F(EventTransformerTest, AnExtendedNameSpaceThatNamesItselfEndsTheRewriting)
{
    InstallOptions("7");
    std::unique_ptr<CommEventTransformerBase> pLink = Link(kKorva);
    Events events;
    // Cut at the tilde, the prefix is "p Extended-NameSpace=" and the namespace is u. Writing that
    // prefix into the tag puts the attribute's name back into the text, where a search from the
    // start would find it again.
    events.AddText("<Sale><I Extended-NameSpace=\"p Extended-NameSpace=~u\">a</I></Sale>");
    ASSERT_TRUE(pLink->TransformOutgoingEvents(events.Vector()));
    // The call returning at all is the main result, so just the header is compared and the
    // rewritten element is left open.
    EXPECT_EQ(0u, events.TextAt(0).find("lurdo~Message-Type=REQ|Session-Id=7|~"));
}

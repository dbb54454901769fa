// A read whose parse runs on a thread of its own, ahead of the handler: the handler is given
// the events of the read made here, in the same order and with the same texts and
// attributes, the same answer, and no locator; what it throws ends the parse.
#include "EventsAhead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "ScratchFolder.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"

namespace
{

typedef XMLDataWrapper::TextRead TextRead;

// Every event a handler can be given, written out with every answer its attributes give.
class EventLog : public xercesc::DefaultHandler
{
public:
    // Throws at the nth event (counted from 1), ReadStopped or another exception.
    size_t m_nThrowAt = 0;
    bool m_bThrowStopped = true;
    std::string m_strEvents;
    size_t m_nEvents = 0;
    bool m_bLocatorGiven = false;

    void setDocumentLocator(const xercesc::Locator* const locator) override { m_bLocatorGiven = locator != nullptr; }
    void startDocument() override { Log("startDocument"); }
    void endDocument() override { Log("endDocument"); }
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override
    {
        std::string strEvent = "<" + Text(uri) + "|" + Text(localname) + "|" + Text(qname);
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
        {
            strEvent += " [" + Text(attrs.getURI(i)) + "|" + Text(attrs.getLocalName(i)) + "|" +
                        Text(attrs.getQName(i)) + "|" + Text(attrs.getType(i)) + "]=" + Text(attrs.getValue(i));
            // The look-ups by name find the same attribute.
            strEvent += " @" + std::to_string(attrs.getIndex(attrs.getQName(i))) + "," +
                        std::to_string(attrs.getIndex(attrs.getURI(i), attrs.getLocalName(i))) + "," +
                        Text(attrs.getValue(attrs.getQName(i))) + "," +
                        Text(attrs.getType(attrs.getURI(i), attrs.getLocalName(i)));
        }
        const XMLCh szMissing[] = {'n', 'o', 'n', 'e', 0};
        strEvent += " missing:" + std::to_string(attrs.getIndex(szMissing)) + Text(attrs.getValue(szMissing)) +
                    Text(attrs.getQName(attrs.getLength()));
        Log(strEvent + ">");
    }
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override
    {
        Log("</" + Text(uri) + "|" + Text(localname) + "|" + Text(qname) + ">");
    }
    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        Log("chars:" + Text(std::u16string(chars, length).c_str()));
    }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override
    {
        Log("blank:" + Text(std::u16string(chars, length).c_str()));
    }
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override
    {
        Log("<?" + Text(target) + "|" + Text(data) + "?>");
    }
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override
    {
        Log("xmlns:" + Text(prefix) + "=" + Text(uri));
    }
    void endPrefixMapping(const XMLCh* const prefix) override { Log("end xmlns:" + Text(prefix)); }
    void skippedEntity(const XMLCh* const name) override { Log("skipped:" + Text(name)); }
    void comment(const XMLCh* const chars, const XMLSize_t length) override
    {
        Log("<!--" + Text(std::u16string(chars, length).c_str()) + "-->");
    }
    void startCDATA() override { Log("<![CDATA["); }
    void endCDATA() override { Log("]]>"); }
    void startEntity(const XMLCh* const name) override { Log("&" + Text(name) + "{"); }
    void endEntity(const XMLCh* const name) override { Log("}" + Text(name) + ";"); }

private:
    void Log(const std::string& strEvent)
    {
        m_strEvents += strEvent + "\n";
        if (++m_nEvents == m_nThrowAt)
        {
            if (m_bThrowStopped)
                throw XMLDataWrapper::ReadStopped();
            throw std::runtime_error("the handler failed");
        }
    }
    // A null text as such.
    static std::string Text(const XMLCh* szText) { return szText != nullptr ? EngineUnitsText(szText) : "(null)"; }
};

class EventsAheadTest : public XMLEngineFixture<::testing::Test>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine());
        // The machines the suite runs on have more than one core; the read ahead needs two.
        if (!EventsAhead::Worthwhile())
            GTEST_SKIP() << "this process may run on one core only";
    }
    void TearDown() override { StopXMLEngine(); }

    // The text read here and ahead: both answers and logs are the same, and the handler
    // ahead was given no locator where the one here was given one.
    static void ExpectTheSameEvents(const std::string& strText)
    {
        EventLog here;
        EventLog ahead;
        const TextRead readHere = XMLDataWrapper::ReadTextEvents(strText, here);
        EXPECT_EQ(readHere, XMLDataWrapper::ReadTextEvents(strText, ahead, 0));
        EXPECT_EQ(here.m_strEvents, ahead.m_strEvents);
        EXPECT_FALSE(ahead.m_bLocatorGiven);
    }
};

// Many elements with attributes and texts, some texts and values much larger than the
// chunks they are recorded in: more chunks than are held at once, so that the parser waits
// for the handler again and again.
std::string LargeDocument(int nElements, size_t nLongText)
{
    std::string strText = "<Root xmlns='urn:d' xmlns:p='urn:p'><!-- first -->";
    for (int i = 0; i < nElements; ++i)
    {
        const std::string strIndex = std::to_string(i);
        strText += "<p:Item Index='" + strIndex + "' p:Kind='k&amp;" + strIndex + "' Empty=''>";
        strText += "<Value>v" + strIndex + " &lt;caf\xc3\xa9&gt;</Value><![CDATA[<raw " + strIndex + ">]]>";
        strText += i % 97 == 0 ? "<?note " + strIndex + "?><!--c" + strIndex + "-->" : std::string();
        strText += "</p:Item>";
    }
    strText += "<Long Text='" + std::string(nLongText, 'a') + "'>" + std::string(nLongText, 'b') + "</Long>";
    return strText + "</Root>";
}

} // namespace

TEST_F(EventsAheadTest, TheHandlerIsGivenTheEventsOfTheReadMadeHere)
{
    const std::string cases[] = {
        "<A/>",
        "<?xml version='1.0' encoding='utf-8'?><!-- before --><?first ?><A x='1' y=\" two \"><B>t</B>"
        "<C><![CDATA[c <d> &amp;]]></C>caf\xc3\xa9 &amp; &#13; &#x20AC;<?pi data?><!--c--></A><!-- after -->",
        "<p:A xmlns:p='urn:p' xmlns='urn:d' p:a='1' b='2'><B xmlns=''/><p:C/></p:A>",
        "<A>\n  <B>\n  </B>\t</A>",
        // Refused part way: the events before the fault are given, then the same answer.
        "<A><B x='1'>t</B><C></A>",
        "<A><B/></A><C/>",
        "<A b='1' b='2'/>",
        "<A>&undefined;</A>",
        // Refused before any event.
        "<!DOCTYPE A [<!ENTITY e 'x'>]><A>&e;</A>",
        "not xml",
        "",
        LargeDocument(6000, 200 * 1024),
        LargeDocument(3000, 10) + "<Extra/>",
    };
    for (const std::string& strText : cases)
    {
        SCOPED_TRACE(strText.substr(0, 120));
        ExpectTheSameEvents(strText);
    }

    // The parser's guards refuse on its own thread as they do here.
    std::string strWide = "<A";
    for (int i = 0; i < 1001; ++i)
        strWide += " a" + std::to_string(i) + "='v'";
    std::string strDeep;
    for (int i = 0; i < 1001; ++i)
        strDeep += "<A>";
    for (const std::string& strText : {strWide + "/>", strDeep})
    {
        EventLog ahead;
        EXPECT_EQ(TextRead::Refused, XMLDataWrapper::ReadTextEvents(strText, ahead, 0));
        EXPECT_EQ(std::string::npos, ahead.m_strEvents.find("a1000")) << "the refused element was given";
    }
}

TEST_F(EventsAheadTest, AFileIsReadAheadAsItIsReadHere)
{
    const std::string strFolder = MakeScratchFolder("EventsAhead");
    SCOPED_TRACE("kept when the test fails: " + strFolder);
    const std::string strPath = strFolder + "/large.xml";
    std::ofstream(strPath) << LargeDocument(2000, 70 * 1024);
    EventLog here;
    EventLog ahead;
    EXPECT_EQ(TextRead::Read, XMLDataWrapper::ReadFileEvents(strPath.c_str(), here));
    EXPECT_EQ(TextRead::Read, XMLDataWrapper::ReadFileEvents(strPath.c_str(), ahead, 0));
    EXPECT_EQ(here.m_strEvents, ahead.m_strEvents);
    EXPECT_FALSE(ahead.m_bLocatorGiven);
    // Below the size given, the file is read here.
    EventLog small;
    EXPECT_EQ(TextRead::Read, XMLDataWrapper::ReadFileEvents(strPath.c_str(), small, here.m_strEvents.size() * 4));
    EXPECT_TRUE(small.m_bLocatorGiven);
    ::unlink(strPath.c_str());
    ::rmdir(strFolder.c_str());
}

// A handler that stops (or fails) at the first event, within the first chunk, or far into a
// document while the parser waits for room: the read ends as the read here ends, the events
// before are given, and the next read is whole.
TEST_F(EventsAheadTest, WhatTheHandlerThrowsEndsTheParseAhead)
{
    const std::string strText = LargeDocument(12000, 10);
    EventLog whole;
    ASSERT_EQ(TextRead::Read, XMLDataWrapper::ReadTextEvents(strText, whole));
    for (size_t nThrowAt : {size_t(1), size_t(50), whole.m_nEvents / 2, whole.m_nEvents})
    {
        for (bool bStopped : {true, false})
        {
            SCOPED_TRACE("at event " + std::to_string(nThrowAt) + (bStopped ? ", stopped" : ", failed"));
            EventLog here;
            EventLog ahead;
            here.m_nThrowAt = ahead.m_nThrowAt = nThrowAt;
            here.m_bThrowStopped = ahead.m_bThrowStopped = bStopped;
            const TextRead expected = bStopped ? TextRead::Stopped : TextRead::Refused;
            EXPECT_EQ(expected, XMLDataWrapper::ReadTextEvents(strText, here));
            EXPECT_EQ(expected, XMLDataWrapper::ReadTextEvents(strText, ahead, 0));
            EXPECT_EQ(nThrowAt, ahead.m_nEvents);
            EXPECT_EQ(here.m_strEvents, ahead.m_strEvents);
        }
    }
    EventLog again;
    EXPECT_EQ(TextRead::Read, XMLDataWrapper::ReadTextEvents(strText, again, 0));
    EXPECT_EQ(whole.m_strEvents, again.m_strEvents);
}

// On one core the parser would only take turns with the handler: the text is read here.
TEST_F(EventsAheadTest, OnOneCoreTheTextIsReadHere)
{
    const std::string strText = LargeDocument(100, 10);
    EventLog onOneCore;
    TextRead read = TextRead::NoText;
    bool bPinned = false;
    std::thread([&] {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(sched_getcpu(), &cores);
        bPinned = pthread_setaffinity_np(pthread_self(), sizeof(cores), &cores) == 0;
        if (bPinned)
            read = XMLDataWrapper::ReadTextEvents(strText, onOneCore, 0);
    }).join();
    ASSERT_TRUE(bPinned);
    EXPECT_EQ(TextRead::Read, read);
    EXPECT_TRUE(onOneCore.m_bLocatorGiven);
}

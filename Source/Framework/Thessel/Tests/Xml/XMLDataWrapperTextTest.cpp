// A wrapper that keeps its text: it answers as the wrapper parsed at once would, whatever
// the text, and builds its document only when an operation needs one.
#include "XMLDataWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "ScratchFolder.h"
#include "XMLEngineFixture.h"

namespace
{

typedef std::unique_ptr<XMLDataWrapper> KeptTextPtr;

KeptTextPtr ParsedAtOnce(const std::string& strText)
{
    return KeptTextPtr(NewOnClassHeap<XMLDataWrapper>(strText.c_str(), false));
}

KeptTextPtr KeptText(const std::string& strText, XMLDataWrapper::TextOrigin origin = XMLDataWrapper::TextOrigin::Outside)
{
    return KeptTextPtr(NewOnClassHeap<XMLDataWrapper>(strText, origin));
}

class XMLDataWrapperTextTest : public XMLEngineFixture<::testing::Test>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartXMLEngine()); }
    void TearDown() override { StopXMLEngine(); }
};

// Texts that load and texts that do not, each for a reason of its own.
const char* const kKeptTexts[] = {
    "<A><B>1</B><B>2</B></A>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><A x=\"1\">t</A>",
    "  <A/>",
    "<A/>",
    "<A></A>",
    "<p:A xmlns:p=\"urn:x\"><p:B/></p:A>",
    "<A>caf\xc3\xa9 &amp; &#13;</A>",
    "",
    "<A>",
    "<A></B>",
    "<A/><B/>",
    "not xml",
    "<A>\xff\xfe</A>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"",
    "<!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>",
    "<!DOCTYPE A><A/>",
    "<!-- c --><!DOCTYPE A SYSTEM \"a.dtd\"><A/>",
    "<!-- <a --><?p <b ?><!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>",
    "<!-- open <!DOCTYPE A><A/>",
    "<!--><a --><!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>",
    "<!--><a --><!DOCTYPE A><A/>",
    "<!--><a --><!DOCTYPE A SYSTEM \"a.dtd\"><A/>",
    "<A><!-- <!DOCTYPE A> --><![CDATA[<!DOCTYPE A>]]></A>",
    "<A/><!DOCTYPE A>",
    "<p:A/>",
    "<A b=\"1\" b=\"2\"/>",
    "<A>&undefined;</A>",
};

} // namespace

// Every answer the text can give without a document is the parse's answer, word for word;
// so is everything once the document is built.
TEST_F(XMLDataWrapperTextTest, AKeptTextAnswersAsTheParsedTextDoes)
{
    for (const char* szText : kKeptTexts)
    {
        SCOPED_TRACE(szText);
        KeptTextPtr pParsed = ParsedAtOnce(szText);
        // Asked at once, the kept text builds its document to answer.
        KeptTextPtr pAsked = KeptText(szText);
        ASSERT_TRUE(pParsed && pAsked);
        EXPECT_TRUE(pAsked->TextPending());
        EXPECT_EQ(pParsed->Loaded(), pAsked->Loaded());
        EXPECT_FALSE(pAsked->TextPending());
        EXPECT_EQ(std::string(pParsed->GetLastError()), std::string(pAsked->GetLastError()));
        EXPECT_EQ(std::string(pParsed->GetSourceFile()), std::string(pAsked->GetSourceFile()));

        // Once read whole, a text that loads answers without its document; one that does
        // not is built to say why.
        KeptTextPtr pKept = KeptText(szText);
        xercesc::DefaultHandler noEvents;
        pKept->ReadPendingText(noEvents);
        EXPECT_TRUE(pKept->TextPending());
        EXPECT_EQ(pParsed->Loaded(), pKept->Loaded());
        EXPECT_EQ(std::string(pParsed->GetLastError()), std::string(pKept->GetLastError()));
        EXPECT_EQ(std::string(pParsed->GetSourceFile()), std::string(pKept->GetSourceFile()));
        EXPECT_EQ(pParsed->Loaded() == TRUE, pKept->TextPending());

        KeptTextPtr pKeptCopy(pKept->Clone());
        KeptTextPtr pParsedCopy(pParsed->Clone());
        ASSERT_EQ(pParsedCopy == nullptr, pKeptCopy == nullptr);
        // A text not read before is read by its copy, and both keep it when it loads.
        KeptTextPtr pFresh = KeptText(szText);
        KeptTextPtr pFreshCopy(pFresh->Clone());
        ASSERT_EQ(pParsedCopy == nullptr, pFreshCopy == nullptr);
        EXPECT_EQ(pFreshCopy != nullptr, pFresh->TextPending());
        if (pFreshCopy != nullptr)
        {
            EXPECT_TRUE(pFreshCopy->TextPending());
        }
        if (pKeptCopy != nullptr)
        {
            EXPECT_TRUE(pKeptCopy->TextPending());
            EXPECT_EQ(std::string(pParsedCopy->GetSourceFile()), std::string(pKeptCopy->GetSourceFile()));
            EXPECT_EQ(std::string(pParsedCopy->GetContainedXML(TRUE, false)),
                      std::string(pKeptCopy->GetContainedXML(TRUE, false)));
            EXPECT_EQ(pParsedCopy->GetContainedDocument() != nullptr, pKeptCopy->GetContainedDocument() != nullptr);
        }

        EXPECT_EQ(std::string(pParsed->GetContainedXML(TRUE, false)), std::string(pKept->GetContainedXML(TRUE, false)));
        EXPECT_FALSE(pKept->TextPending());
        EXPECT_EQ(std::string(pParsed->GetRootElementName()), std::string(pKept->GetRootElementName()));
        EXPECT_EQ(std::string(pParsed->GetDataStr("B", TRUE)), std::string(pKept->GetDataStr("B", TRUE)));
        EXPECT_EQ(std::string(pParsed->GetLastError()), std::string(pKept->GetLastError()));
        EXPECT_EQ(std::string(pParsed->GetSourceFile()), std::string(pKept->GetSourceFile()));
    }
}

// Settings and errors set while the text is kept hold for the document built from it, as
// they do on a document parsed at once.
TEST_F(XMLDataWrapperTextTest, WhatIsSetBeforeTheDocumentIsBuiltHoldsAfter)
{
    const char* const szText = "<A><B> padded </B></A>";
    KeptTextPtr pKept = KeptText(szText);
    KeptTextPtr pParsed = ParsedAtOnce(szText);
    for (XMLDataWrapper* pWrapper : {pKept.get(), pParsed.get()})
    {
        pWrapper->SetTrimWhiteSpace(false);
        pWrapper->SetDataAccessQuery("//A");
    }
    EXPECT_TRUE(pKept->TextPending());
    xercesc::DefaultHandler noEvents;
    ASSERT_EQ(XMLDataWrapper::TextRead::Read, pKept->ReadPendingText(noEvents));
    pKept->SetLastError("mine");
    pParsed->SetLastError("mine");
    EXPECT_TRUE(pKept->TextPending());
    EXPECT_EQ("mine", std::string(pKept->GetLastError()));
    EXPECT_EQ(" padded ", std::string(pKept->GetDataStr("B", TRUE)));
    EXPECT_EQ(" padded ", std::string(pParsed->GetDataStr("B", TRUE)));
    EXPECT_FALSE(pKept->TextPending());
    EXPECT_EQ(std::string(pParsed->GetLastError()), std::string(pKept->GetLastError()));
    EXPECT_EQ("//A", std::string(pKept->GetDataAccessQuery()));

    // A change is made on the built document.
    KeptTextPtr pChanged = KeptText("<A><B>1</B></A>");
    KeptTextPtr pParsedChanged = ParsedAtOnce("<A><B>1</B></A>");
    EXPECT_EQ(pParsedChanged->SetDataStr("B", "2", TRUE), pChanged->SetDataStr("B", "2", TRUE));
    EXPECT_EQ("<A><B>2</B></A>", std::string(pChanged->GetContainedXML(TRUE, false)));
    EXPECT_EQ(std::string(pParsedChanged->GetContainedXML(TRUE, false)),
              std::string(pChanged->GetContainedXML(TRUE, false)));
}

// A written text is given back as it is, and its copy keeps it too; the document built
// later serialises to the same bytes.
TEST_F(XMLDataWrapperTextTest, AWrittenTextIsItsOwnSerialisation)
{
    const std::string strText = "<P><Q>a &amp; b &lt;c&gt; &#13;</Q><R/></P>";
    KeptTextPtr pKept = KeptText(strText, XMLDataWrapper::TextOrigin::Written);
    EXPECT_TRUE(pKept->Loaded());
    EXPECT_EQ(strText, std::string(pKept->GetContainedXML(TRUE, false)));
    KeptTextPtr pCopy(pKept->Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_TRUE(pKept->TextPending());
    EXPECT_TRUE(pCopy->TextPending());
    EXPECT_EQ(strText, std::string(pCopy->GetContainedXML(TRUE, false)));

    // The other forms need the document.
    EXPECT_EQ(std::string(ParsedAtOnce(strText)->GetContainedXML(TRUE, true)), std::string(pKept->GetContainedXML(TRUE, true)));
    EXPECT_FALSE(pKept->TextPending());
    EXPECT_EQ(strText, std::string(pKept->GetContainedXML(TRUE, false)));
    EXPECT_EQ("Clone", std::string(pCopy->GetSourceFile()));
    ASSERT_NE(nullptr, pCopy->GetContainedDocument());
    EXPECT_FALSE(pCopy->TextPending());
    EXPECT_EQ(strText, std::string(pCopy->GetContainedXML(TRUE, false)));
}

// A reader sees the kept text's events and nothing is built; a handler may stop the read.
TEST_F(XMLDataWrapperTextTest, AReaderSeesTheTextWithoutADocument)
{
    class Counter : public xercesc::DefaultHandler
    {
    public:
        void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                          const xercesc::Attributes&) override
        {
            if (++m_nElements == m_nStopAt)
                throw XMLDataWrapper::ReadStopped();
        }
        int m_nElements = 0;
        int m_nStopAt = 0;
    };

    KeptTextPtr pKept = KeptText("<A><B/><C><D/></C></A>");
    Counter all;
    EXPECT_EQ(XMLDataWrapper::TextRead::Read, pKept->ReadPendingText(all));
    EXPECT_EQ(4, all.m_nElements);
    Counter stopping;
    stopping.m_nStopAt = 2;
    EXPECT_EQ(XMLDataWrapper::TextRead::Stopped, pKept->ReadPendingText(stopping));
    // The reader stopped is not reused, and the next read is whole again.
    Counter again;
    EXPECT_EQ(XMLDataWrapper::TextRead::Read, pKept->ReadPendingText(again));
    EXPECT_EQ(4, again.m_nElements);
    EXPECT_TRUE(pKept->TextPending());

    Counter refused;
    EXPECT_EQ(XMLDataWrapper::TextRead::Refused, KeptText("<A><B></A>")->ReadPendingText(refused));
    KeptTextPtr pDocType = KeptText("<!DOCTYPE A><A/>");
    EXPECT_EQ(XMLDataWrapper::TextRead::Refused, pDocType->ReadPendingText(refused));
    EXPECT_EQ(ParsedAtOnce("<!DOCTYPE A><A/>")->Loaded(), pDocType->Loaded());
    EXPECT_EQ(std::string(ParsedAtOnce("<!DOCTYPE A><A/>")->GetLastError()), std::string(pDocType->GetLastError()));
    std::string strDeep;
    for (int i = 0; i < 1001; ++i)
        strDeep += "<A>";
    for (int i = 0; i < 1001; ++i)
        strDeep += "</A>";
    KeptTextPtr pDeep = KeptText(strDeep);
    EXPECT_EQ(XMLDataWrapper::TextRead::Refused, pDeep->ReadPendingText(refused));
    EXPECT_EQ(ParsedAtOnce(strDeep)->Loaded(), pDeep->Loaded());

    ASSERT_NE(nullptr, pKept->GetContainedDocument());
    EXPECT_EQ(XMLDataWrapper::TextRead::NoText, pKept->ReadPendingText(again));
}

// A text that begins with its root element is read as it is, without the standard
// declaration in front: its events and its answer are those of the same text behind it.
TEST_F(XMLDataWrapperTextTest, ATextReadInPlaceGivesTheEventsOfTheTextBehindTheDeclaration)
{
    class Recorder : public xercesc::DefaultHandler
    {
    public:
        void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                          const xercesc::Attributes& attributes) override
        {
            m_strEvents += "<" + Narrow(qname);
            for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
                m_strEvents += " " + Narrow(attributes.getQName(i)) + "=" + Narrow(attributes.getValue(i));
            m_strEvents += ">";
        }
        void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override
        {
            m_strEvents += "</" + Narrow(qname) + ">";
        }
        void characters(const XMLCh* const chars, const XMLSize_t length) override
        {
            m_strEvents += Narrow(std::u16string(chars, length).c_str());
        }
        std::string m_strEvents;

    private:
        static std::string Narrow(const XMLCh* szText) { return EngineUnitsText(szText); }
    };

    const std::string strDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    for (const char* szText : {"<A x=\"1\"><B>caf\xc3\xa9</B><_C/></A>", "<A>\xe2\x82\xac &amp; &#13;</A>",
                               "<\xc3\xa9l\xc3\xa9ment/>", "<A>\xff\xfe</A>", "<A></B>", "<A/><B/>", "<p:A/>",
                               "<A b=\"1\" b=\"2\"/>"})
    {
        SCOPED_TRACE(szText);
        Recorder inPlace;
        Recorder behind;
        EXPECT_EQ(XMLDataWrapper::ReadTextEvents(strDeclaration + szText, behind),
                  XMLDataWrapper::ReadTextEvents(szText, inPlace));
        EXPECT_EQ(behind.m_strEvents, inPlace.m_strEvents);
    }
}

// One kept text read and built by many threads at once: it is built once, and every
// thread reads the same.
TEST_F(XMLDataWrapperTextTest, ThreadsSharingAKeptTextAllReadTheBuiltDocument)
{
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        KeptTextPtr pKept = KeptText("<A><B>value</B><C>2</C></A>");
        std::atomic<int> nSame{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i]() {
                bool bSame = pKept->Loaded() == TRUE;
                if (i % 2 == 0)
                    bSame = bSame && std::string(pKept->GetDataStr("B", TRUE)) == "value";
                else
                    bSame = bSame && std::string(pKept->GetContainedXML(TRUE, false)) == "<A><B>value</B><C>2</C></A>";
                KeptTextPtr pCopy(pKept->Clone());
                bSame = bSame && pCopy != nullptr && pCopy->GetDataInt("C", TRUE) == 2;
                if (bSame)
                    ++nSame;
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(4, nSame.load());
        EXPECT_FALSE(pKept->TextPending());
    }
}

// Without a document manager no text loads, for want of a support: a kept text, written
// or not, says so as the text parsed at once does.
TEST_F(XMLDataWrapperTextTest, WithoutADocumentManagerAKeptTextLoadsNoMoreThanAParsedOne)
{
    XMLDataWrapper::UnloadDocumentManager();
    KeptTextPtr pParsed = ParsedAtOnce("<A/>");
    for (XMLDataWrapper::TextOrigin origin : {XMLDataWrapper::TextOrigin::Outside, XMLDataWrapper::TextOrigin::Written})
    {
        KeptTextPtr pKept = KeptText("<A/>", origin);
        EXPECT_EQ(pParsed->Loaded(), pKept->Loaded());
        EXPECT_EQ(std::string(pParsed->GetLastError()), std::string(pKept->GetLastError()));
        EXPECT_EQ(nullptr, pKept->Clone());
    }
}

// A program may end the XML engine from a static destructor, after the statics that came
// to life later have ended (a benchmark did so, and crashed at every exit): the readers
// kept for reuse are still freed, before the engine they belong to. In a child process, so
// that the pool of readers comes to life after the engine's end is registered.
TEST_F(XMLDataWrapperTextTest, AReaderKeptToTheEndIsFreedWhenTheEngineEndsAfterTheStatics)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { StopXMLEngine(); });
            // The text is read by a reader, which goes back to the pool for the next text.
            xercesc::DefaultHandler handler;
            const bool bRead = KeptText("<A><B/></A>")->ReadPendingText(handler) == XMLDataWrapper::TextRead::Read;
            std::exit(bRead ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Only a regular file is read whole by the one-pass read: a FIFO (whose open waits for a
// writer) and a device (/dev/zero never ends) are left to the document's load, unopened.
TEST_F(XMLDataWrapperTextTest, AFileReadInOnePassIsARegularOneAndAnythingElseIsLeftUnopened)
{
    const std::string strFolder = MakeScratchFolder("OnePassFile");
    SCOPED_TRACE("the FIFO's folder, kept when the test fails: " + strFolder);
    const std::string strFifo = strFolder + "/table.xml";
    ASSERT_EQ(0, ::mkfifo(strFifo.c_str(), 0600));
    xercesc::DefaultHandler noEvents;
    auto read = std::async(std::launch::async,
                           [&] { return XMLDataWrapper::ReadFileEvents(strFifo.c_str(), noEvents); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // Let the blocked open go, so that the test ends.
        const int fd = ::open(strFifo.c_str(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "the one-pass read opened the FIFO and waited for a writer";
    }
    EXPECT_EQ(XMLDataWrapper::TextRead::Refused, read.get());
    EXPECT_EQ(XMLDataWrapper::TextRead::Refused, XMLDataWrapper::ReadFileEvents(strFolder.c_str(), noEvents));
    ::unlink(strFifo.c_str());
    ::rmdir(strFolder.c_str());
}

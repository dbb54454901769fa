// Hostile documents through every loading entry point: document type declarations (entity
// bombs, external DTDs and entities) are refused before anything in them is read, absurd
// nesting ends the parse, and each failure says why, with line and column. Large packets
// load in a time that does not grow with what they carry.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "ThreadProcessorTime.h"
#include "XMLWrapperTestFixture.h"
#include "XPathQueryCache.h"

namespace
{

std::string BillionLaughs()
{
    std::string strXML = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    strXML += " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i)
    {
        strXML += " <!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            strXML += "&lol" + std::to_string(i - 1) + ";";
        strXML += "\">\n";
    }
    return strXML + "]>\n<lolz>&lol9;</lolz>";
}

std::string RepeatedLargeEntity()
{
    std::string strXML = "<!DOCTYPE Root [<!ENTITY big \"" + std::string(100 * 1024, 'x') + "\">]><Root>";
    for (int i = 0; i < 5000; ++i)
        strXML += "&big;";
    return strXML + "</Root>";
}

struct HostileCase
{
    const char* szName;
    std::string strXML;
};

std::vector<HostileCase> HostileCases()
{
    return {
        {"billion laughs", BillionLaughs()},
        {"repeated large entity", RepeatedLargeEntity()},
        {"external DTD", "<!DOCTYPE Root SYSTEM \"file:///etc/passwd\"><Root/>"},
        {"external entity",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE Root [\n"
         "  <!ENTITY secret SYSTEM \"file:///etc/hostname\">\n]>\n<Root>[&secret;]</Root>"},
    };
}

class HostileDocumentTest : public XMLWrapperTestFixture
{
protected:
    // Runs load, which must fail quickly with an error naming the refusal. A runaway load (an
    // entity expanded, attributes searched one by one) spends the processor's time, so that is
    // what is bounded: a loaded machine's waits for a core stretch the wall clock (2.2 to 3.7 s
    // seen under ThreadSanitizer beside a whole suite, for refusals that take under a tenth of
    // a second of the processor there).
    void ExpectRefused(const std::string& strWhat, const std::function<zelkString()>& load,
                       const char* szExpected = "Document type declarations are not allowed")
    {
        const double start = ThreadProcessorSeconds();
        const zelkString strError = load();
        const double elapsed = ThreadProcessorSeconds() - start;
        EXPECT_NE(std::string::npos, strError.find(szExpected)) << strWhat << ": " << strError;
        EXPECT_NE(std::string::npos, strError.find("(line ")) << strWhat << ": " << strError;
        EXPECT_LT(elapsed, 2.0) << strWhat << ": " << elapsed << " s of processor time";
    }

    // The error of loading strXML through the wrapper (text, bytes, file; writable and
    // read-only) and through a packet load; empty when a path loaded it.
    void ExpectRefusedEverywhere(const std::string& strName, const std::string& strXML,
                                 const char* szExpected = "Document type declarations are not allowed")
    {
        const std::filesystem::path file = TempFolder() / "hostile.xml";
        WriteFile(file, strXML);
        for (bool bReadOnly : {false, true})
        {
            const std::string strWhat = strName + (bReadOnly ? " (read-only)" : "");
            ExpectRefused(strWhat + " from text", [&]() {
                Wrapper p(Factory().GetNewXMLDataWrapper(strXML.c_str(), bReadOnly));
                EXPECT_FALSE(p->Loaded());
                return p->GetLastError();
            }, szExpected);
            ExpectRefused(strWhat + " from a file", [&]() {
                Wrapper p(Factory().GetNewXMLDataWrapper(bReadOnly, ""));
                EXPECT_FALSE(p->Load(file.c_str()));
                return p->GetLastError();
            }, szExpected);
        }
        ExpectRefused(strName + " from bytes", [&]() {
            std::string strBytes = strXML;
            Wrapper p(Factory().GetNewXMLDataWrapper(reinterpret_cast<LPBYTE>(&strBytes[0]),
                                                     static_cast<int>(strBytes.size())));
            EXPECT_FALSE(p->Loaded());
            return p->GetLastError();
        }, szExpected);
        ExpectRefused(strName + " as a packet", [&]() {
            Wrapper p(Factory().GetNewXMLDataWrapper(strXML.c_str(), false));
            EventPacket* pPacket = Factory().GetNewEventPacket();
            EXPECT_FALSE(pPacket->LoadEventPacket(p.get()));
            pPacket->ReleaseContainedData(true);
            delete pPacket;
            return p->GetLastError();
        }, szExpected);
    }
};

TEST_F(HostileDocumentTest, DocumentTypeDeclarationsAreRefusedByEveryLoader)
{
    for (const HostileCase& hostile : HostileCases())
        ExpectRefusedEverywhere(hostile.szName, hostile.strXML);

    // The loaders still serve ordinary documents afterwards.
    Wrapper pWritable(Factory().GetNewXMLDataWrapper("<Root><A>1</A></Root>", false));
    EXPECT_TRUE(pWritable->Loaded()) << pWritable->GetLastError();
    Wrapper pReadOnly(Factory().GetNewXMLDataWrapper("<Root><A>1</A></Root>", true));
    EXPECT_TRUE(pReadOnly->Loaded()) << pReadOnly->GetLastError();
}

TEST_F(HostileDocumentTest, AbsurdNestingIsRefusedAndOrdinaryDepthLoads)
{
    std::string strDeep;
    for (int i = 0; i < 100000; ++i)
        strDeep += "<a>";
    ExpectRefusedEverywhere("deep nesting", strDeep, "nested deeper than");

    std::string strFine;
    for (int i = 0; i < 200; ++i)
        strFine += "<a>";
    strFine += "x";
    for (int i = 0; i < 200; ++i)
        strFine += "</a>";
    for (bool bReadOnly : {false, true})
    {
        Wrapper p(Factory().GetNewXMLDataWrapper(strFine.c_str(), bReadOnly));
        EXPECT_TRUE(p->Loaded()) << p->GetLastError();
    }
}

TEST_F(HostileDocumentTest, ReadOnlyParseFailuresNameTheParsersMessageWithLineAndColumn)
{
    Wrapper p(Factory().GetNewXMLDataWrapper("<Root>\n  <Open>\n</Root>", true));
    EXPECT_FALSE(p->Loaded());
    const zelkString strError = p->GetLastError();
    EXPECT_EQ(0u, strError.find("XML Rules Fatal Error: Document - ")) << strError;
    EXPECT_NE(std::string::npos, strError.find("(line 3:")) << strError;
}

TEST_F(HostileDocumentTest, LoadingAPacketFromADocumentThatIsNotOneSaysWhy)
{
    Wrapper p(Factory().GetNewXMLDataWrapper("<Order><Item/></Order>", false));
    ASSERT_TRUE(p->Loaded());
    EventPacket* pPacket = Factory().GetNewEventPacket();
    EXPECT_FALSE(pPacket->LoadEventPacket(p.get()));
    EXPECT_EQ("Cannot load the packet: the document holds no EventPacket with a PacketID",
              std::string(pPacket->GetLastError()));
    delete pPacket;
}

// A packet whose own fields are few and whose document is large: the bulk follows its
// ContainedData, where the reader does not look.
std::string LargePacket(std::size_t nBytes)
{
    std::string strXML =
        "<EventPacket><FrameworkClassType>SimpleEventPacket</FrameworkClassType><PacketID>JOURNAL</PacketID>"
        "<SourceName>ItemThread</SourceName><CustomProperties><CustomProperty><PropertyName>Lane</PropertyName>"
        "<PropertyValue>7</PropertyValue></CustomProperty></CustomProperties><ContainedData>abc</ContainedData>"
        "<Journal>";
    for (long i = 0; strXML.size() < nBytes; ++i)
        strXML += "<Item Id=\"" + std::to_string(i) + "\"><Code>4000</Code><Price>1.99</Price></Item>";
    return strXML + "</Journal></EventPacket>";
}

// Compared with one search of the same document, so that the bound holds on a slow or busy
// machine: a reader that searched the document for each field takes several times as long.
TEST_F(HostileDocumentTest, ALargePacketLoadsWithoutSearchingItsWholeDocumentPerField)
{
    const std::string strXML = LargePacket(2 * 1024 * 1024);
    for (bool bReadOnly : {false, true})
    {
        const char* szWhat = bReadOnly ? "read-only" : "writable";
        Wrapper p(Factory().GetNewXMLDataWrapper(strXML.c_str(), bReadOnly));
        ASSERT_TRUE(p->Loaded()) << p->GetLastError();
        const auto searchStart = std::chrono::steady_clock::now();
        EXPECT_FALSE(p->NodeExists("//EventPacket/NoSuchField", TRUE));
        const auto search = std::chrono::steady_clock::now() - searchStart;

        auto fastest = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < 3; ++i)
        {
            SimpleEventPacket* pPacket = Factory().GetNewSimpleEventPacket();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(pPacket->LoadEventPacket(p.get())) << szWhat;
            fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
            EXPECT_EQ("JOURNAL", pPacket->GetPacketID()) << szWhat;
            EXPECT_EQ("ItemThread", pPacket->GetSourceName()) << szWhat;
            EXPECT_EQ("7", pPacket->GetCustomPropertyValue("Lane")) << szWhat;
            EXPECT_EQ(1, pPacket->GetCustomPropertiesCount()) << szWhat;
            EXPECT_EQ("abc", pPacket->GetData()) << szWhat;
            EXPECT_EQ("//EventPacket", p->GetDataAccessQuery()) << szWhat;
            delete pPacket;
        }
        using std::chrono::microseconds;
        EXPECT_LT(fastest, search) << szWhat << ": a load took "
                                   << std::chrono::duration_cast<microseconds>(fastest).count()
                                   << " us, one search " << std::chrono::duration_cast<microseconds>(search).count()
                                   << " us";
    }
}

// A field read by a search of the whole document grows with the document and no faster, in
// both wrappers: the first read of a kept text, which builds the document and its view, and a
// read once they are built. By the thread's processor time: eight times the bytes take eight
// times as long, up to about twice that where the smaller document fits the processor's
// caches and the larger does not; a search that grew with the square would take 64 times.
TEST_F(HostileDocumentTest, AFieldReadOverAWholeDocumentGrowsLinearlyWithIt)
{
    for (bool bReadOnly : {false, true})
    {
        const char* szWhat = bReadOnly ? "read-only" : "writable";
        auto fastestReads = [&](std::size_t nBytes) {
            const std::string strXML = LargePacket(nBytes);
            double dFirst = std::numeric_limits<double>::max();
            double dAgain = dFirst;
            for (int nRun = 0; nRun < 2; ++nRun)
            {
                Wrapper p(Factory().GetNewXMLDataWrapper(strXML.c_str(), bReadOnly));
                for (double* pFastest : {&dFirst, &dAgain})
                {
                    const double start = ThreadProcessorSeconds();
                    EXPECT_EQ("JOURNAL", std::string(p->GetDataStr("//EventPacket/PacketID", TRUE))) << szWhat;
                    *pFastest = std::min(*pFastest, ThreadProcessorSeconds() - start);
                }
            }
            return std::make_pair(dFirst, dAgain);
        };
        const auto [dSmallFirst, dSmallAgain] = fastestReads(256 * 1024);
        const auto [dLargeFirst, dLargeAgain] = fastestReads(2048 * 1024);
        EXPECT_LT(dLargeFirst, 32 * dSmallFirst + 0.02) << szWhat << ": the first read of 256 KiB " << dSmallFirst
                                                       << " s, of 2 MiB " << dLargeFirst << " s";
        EXPECT_LT(dLargeAgain, 32 * dSmallAgain + 0.02) << szWhat << ": a later read of 256 KiB " << dSmallAgain
                                                       << " s, of 2 MiB " << dLargeAgain << " s";
        std::printf("%s: the first read of 256 KiB %.4f s, of 2 MiB %.4f s; a later read %.4f s and %.4f s\n", szWhat,
                    dSmallFirst, dLargeFirst, dSmallAgain, dLargeAgain);
    }
}

// The reader takes every field from the outermost packet: a packet carried in the payload
// lends it nothing, even where its elements come first in document order; a packet that is
// not the root of its document is still found.
TEST_F(HostileDocumentTest, APacketReadsOnlyItsOwnFieldsWhereverThePacketLies)
{
    const std::string strInner =
        "<EventPacket><PacketID>INNER</PacketID><SourceName>Inner</SourceName><CustomProperties>"
        "<CustomProperty><PropertyName>Inner</PropertyName><PropertyValue>1</PropertyValue></CustomProperty>"
        "</CustomProperties><ContainedData>inner data</ContainedData></EventPacket>";
    const struct
    {
        const char* szWhat;
        std::string strXML;
        const char* szPacketId;
        const char* szSource;
        const char* szData; // null: not checked (the payload holds the carried packet)
    } cases[] = {
        {"the carried packet first", "<EventPacket><ContainedData>" + strInner + "</ContainedData><PacketID>OUTER</PacketID></EventPacket>",
         "OUTER", "", nullptr},
        {"the outer packet first",
         "<EventPacket><PacketID>OUTER</PacketID><SourceName>Outer</SourceName><ContainedData>" + strInner +
             "</ContainedData></EventPacket>",
         "OUTER", "Outer", nullptr},
        {"a packet below the root",
         "<Envelope><Header/><EventPacket><PacketID>OUTER</PacketID><SourceName>Outer</SourceName>"
         "<ContainedData>outer data</ContainedData></EventPacket></Envelope>",
         "OUTER", "Outer", "outer data"},
    };
    for (const auto& c : cases)
    {
        for (bool bReadOnly : {false, true})
        {
            Wrapper p(Factory().GetNewXMLDataWrapper(c.strXML.c_str(), bReadOnly));
            ASSERT_TRUE(p->Loaded()) << p->GetLastError();
            SimpleEventPacket* pPacket = Factory().GetNewSimpleEventPacket();
            EXPECT_TRUE(pPacket->LoadEventPacket(p.get())) << c.szWhat;
            EXPECT_EQ(c.szPacketId, pPacket->GetPacketID()) << c.szWhat;
            EXPECT_EQ(c.szSource, pPacket->GetSourceName()) << c.szWhat;
            EXPECT_EQ(0, pPacket->GetCustomPropertiesCount()) << c.szWhat;
            if (c.szData != nullptr)
            {
                EXPECT_EQ(c.szData, pPacket->GetData()) << c.szWhat;
            }
            EXPECT_EQ("//EventPacket", p->GetDataAccessQuery()) << c.szWhat;
            delete pPacket;
        }
    }
}

// strPiece nTimes over.
std::string Repeated(const std::string& strPiece, std::size_t nTimes)
{
    std::string strResult;
    for (std::size_t i = 0; i < nTimes; ++i)
        strResult += strPiece;
    return strResult;
}

} // namespace

// The expression parser recurses once per nesting level: a query nested tens of thousands
// deep ended the process. Queries past the bounds are refused before they are compiled,
// by every reader of both wrappers, naming the bound; queries within them still run.
TEST_F(HostileDocumentTest, QueriesNestedTooDeeplyOrTooLongAreRefusedNamingTheBound)
{
    const struct
    {
        const char* szWhat;
        std::string strQuery;
        const char* szRefusal; // null: the query runs
    } cases[] = {
        {"30,000 parentheses", Repeated("(", 30000) + "1" + Repeated(")", 30000), "nested deeper than 256 levels"},
        {"20,000 predicates", "/R" + Repeated("[1", 20000) + Repeated("]", 20000), "nested deeper than 256 levels"},
        {"12,000 function calls", Repeated("not(", 12000) + "1" + Repeated(")", 12000), "nested deeper than 256 levels"},
        {"unclosed parentheses", Repeated("(", 300), "nested deeper than 256 levels"},
        {"a long query", "1" + Repeated("+1", 40000), "longer than 65536 characters"},
        {"256 parentheses", Repeated("(", 256) + "1" + Repeated(")", 256), nullptr},
        {"parentheses in a literal", "string-length('" + Repeated("(", 1000) + "')", nullptr},
    };
    for (bool bReadOnly : {false, true})
    {
        Wrapper p(Factory().GetNewXMLDataWrapper("<R><A>1</A></R>", bReadOnly));
        ASSERT_TRUE(p->Loaded()) << p->GetLastError();
        for (const auto& c : cases)
        {
            const std::string strWhat = std::string(c.szWhat) + (bReadOnly ? " (read-only)" : " (writable)");
            const zelkString strValue = p->GetSingleValue(c.strQuery.c_str(), TRUE);
            const std::string strError = p->GetLastError();
            if (c.szRefusal == nullptr)
            {
                EXPECT_EQ("", strError) << strWhat;
                EXPECT_FALSE(strValue.empty()) << strWhat;
                continue;
            }
            EXPECT_NE(std::string::npos, strError.find(std::string("XPath queries ") + c.szRefusal))
                << strWhat << ": " << strError.substr(0, 200);
            EXPECT_FALSE(p->NodeExists(c.strQuery.c_str(), TRUE)) << strWhat;
            EXPECT_NE(std::string::npos, std::string(p->GetLastError()).find(c.szRefusal)) << strWhat;
            EXPECT_FALSE(p->LoadNodeList(c.strQuery.c_str(), TRUE)) << strWhat;
            EXPECT_NE(std::string::npos, std::string(p->GetLastError()).find(c.szRefusal)) << strWhat;
        }
        EXPECT_EQ("1", std::string(p->GetSingleValue("/R/A", TRUE))) << "the wrapper still answers";
    }
}

// Xalan writes the message of a query it refuses (the expression, then every token from the
// fault on) into a string that grows by exactly each piece: 60,000 minus signs took 30 s to
// refuse. Each refusal here meets a compiler with no room left by an earlier one (the
// process's queries dropped, a new wrapper for a query with a prefix); eight times the length
// takes about eight times as long, not 64, by the thread's processor time.
TEST_F(HostileDocumentTest, AMalformedQueryIsRefusedInTimeLinearInItsLength)
{
    const struct
    {
        const char* szWhat;
        std::function<std::string(std::size_t)> query; // about that many characters
    } shapes[] = {
        {"minus signs", [](std::size_t n) { return std::string(n, '-'); }},
        {"a chain of numbers", [](std::size_t n) { return "1" + Repeated(" 1", n / 2); }},
        {"a prefix and a chain of numbers", [](std::size_t n) { return "p:A" + Repeated(" 1", n / 2); }},
    };
    for (const auto& shape : shapes)
    {
        for (bool bReadOnly : {false, true})
        {
            const std::string strWhat = std::string(shape.szWhat) + (bReadOnly ? " (read-only)" : " (writable)");
            auto fastestRefusal = [&](std::size_t nLength) {
                const std::string strQuery = shape.query(nLength);
                double fastest = std::numeric_limits<double>::max();
                for (int nRun = 0; nRun < 3; ++nRun)
                {
                    XPathQueryCache::Clear();
                    Wrapper p(Factory().GetNewXMLDataWrapper("<p:R xmlns:p=\"urn:p\"><p:A>1</p:A></p:R>", bReadOnly));
                    const double start = ThreadProcessorSeconds();
                    p->GetSingleValue(strQuery.c_str(), TRUE);
                    fastest = std::min(fastest, ThreadProcessorSeconds() - start);
                    EXPECT_EQ(0u, std::string(p->GetLastError()).find("Error loading ")) << strWhat;
                }
                return fastest;
            };
            const double dShort = fastestRefusal(4000);
            const double dLong = fastestRefusal(32000);
            EXPECT_LT(dLong, 24 * dShort + 0.02) << strWhat << ": 4,000 characters " << dShort << " s, 32,000 " << dLong << " s";
            std::printf("%s: refused at 4,000 characters in %.4f s, at 32,000 in %.4f s\n", strWhat.c_str(), dShort, dLong);
        }
    }
}

namespace
{

// The fastest runs of each of two pieces of work, in seconds of the calling thread's
// processor time, once they meet the bound or after three runs of each: the waits for a core
// of a loaded machine are not counted, and the runs alternate, so that what the load still
// changes (the caches, the memory bus) reaches both sides alike. Work that meets its bound at
// once is run once.
std::pair<double, double> FastestOfEach(const std::function<void()>& first, const std::function<void()>& second,
                                        const std::function<bool(double, double)>& bMet)
{
    auto fastest = [](const std::function<void()>& work, double& best) {
        const double start = ThreadProcessorSeconds();
        work();
        best = std::min(best, ThreadProcessorSeconds() - start);
    };
    double bestFirst = std::numeric_limits<double>::max();
    double bestSecond = bestFirst;
    for (int i = 0; i < 3; ++i)
    {
        fastest(first, bestFirst);
        fastest(second, bestSecond);
        if (bMet(bestFirst, bestSecond))
            break;
    }
    return {bestFirst, bestSecond};
}

} // namespace

std::string ManyAttributes(int nCount)
{
    std::string strXML = "<R><E";
    for (int i = 0; i < nCount; ++i)
        strXML += " a" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
    return strXML + "/></R>";
}

// The writable document searches an element's whole attribute list for each attribute it
// adds (seconds for tens of thousands on one element): every loader refuses more than 1000,
// and loads 1000 quickly.
TEST_F(HostileDocumentTest, MoreThanAThousandAttributesOnOneElementAreRefused)
{
    ExpectRefusedEverywhere("many attributes", ManyAttributes(20000), "Elements with more than 1000 attributes");
    for (bool bReadOnly : {false, true})
    {
        const std::string strXML = ManyAttributes(1000);
        Wrapper p(Factory().GetNewXMLDataWrapper(strXML.c_str(), bReadOnly));
        ASSERT_TRUE(p->Loaded()) << p->GetLastError();
        EXPECT_EQ("1000", std::string(p->GetSingleValue("count(/R/E/@*)", TRUE)));
    }
}

// One long text node loads as fast as the same bytes spread over many elements, in both
// wrappers (the read-only tree grew its text by each piece the parser handed it, the square
// of its length: 1.8 s for 40 MB against 0.12 s over 1,000 elements). Compared on the same
// machine at the same size, taken in turn, by the thread's processor time: a loaded
// machine's waits for a core once stretched the long text's best wall-clock run past the
// bound. The long text still costs more (its buffers are fresh memory, where 1,000 short
// texts reuse theirs in the caches): 3 to 4.5 times the processor time, the most with three
// copies of this test and four busy loops on two cores; the bound is 8 times, under the 10
// to 14 times of the square growth. The square shows only at this size (at 10 MB the growth
// piece by piece took 2.2 times the many elements, as the gathered text does), so the runs
// are cut instead: each pair of loads is taken again only while the bound is not met, and
// each case's texts are made only for it.
TEST_F(HostileDocumentTest, OneLongTextLoadsAsFastAsTheSameBytesInManyElements)
{
    constexpr std::size_t nBytes = 40000000;
    auto spread = [](const char* szOpen, const char* szClose) {
        std::string strXML = "<R>";
        for (int i = 0; i < 1000; ++i)
            strXML += std::string("<T>") + szOpen + std::string(nBytes / 1000, 'x') + szClose + "</T>";
        return strXML + "</R>";
    };
    const struct
    {
        const char* szWhat;
        const char* szOpen;
        const char* szClose;
    } cases[] = {
        {"text", "", ""},
        {"CDATA", "<![CDATA[", "]]>"},
    };
    for (const auto& c : cases)
    {
        const std::string strOne = std::string("<R><T>") + c.szOpen + std::string(nBytes, 'x') + c.szClose + "</T></R>";
        const std::string strMany = spread(c.szOpen, c.szClose);
        for (bool bReadOnly : {false, true})
        {
            const std::string strWhat = std::string(c.szWhat) + (bReadOnly ? " (read-only)" : " (writable)");
            auto load = [&](const std::string& strXML) {
                Wrapper p(Factory().GetNewXMLDataWrapper(strXML.c_str(), bReadOnly));
                ASSERT_TRUE(p->Loaded()) << strWhat << ": " << p->GetLastError();
                EXPECT_EQ(std::to_string(nBytes), std::string(p->GetSingleValue("string-length(/R)", TRUE)))
                    << strWhat;
            };
            auto bWithinBound = [](double dFastestMany, double dFastestOne) {
                return dFastestOne < 8 * dFastestMany + 0.05;
            };
            const auto [dMany, dOne] = FastestOfEach([&]() { load(strMany); }, [&]() { load(strOne); }, bWithinBound);
            EXPECT_TRUE(bWithinBound(dMany, dOne)) << strWhat << ": one text " << dOne << " s, many " << dMany << " s";
            std::printf("%s: one text %.4f s, 1000 elements %.4f s\n", strWhat.c_str(), dOne, dMany);
        }
    }
}

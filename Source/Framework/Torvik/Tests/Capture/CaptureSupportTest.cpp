// The capture support without a capture thread: each captured line is printed as the
// fallback line with its time, the owner's short class and unique names, the source
// position and the text, after the banner of the missing capture configuration; the
// process-wide switches drop debug and normal lines.
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// Drives one CaptureSupport while no capture thread is set, so that its lines go to standard
// output, where the tests read them back. SetUp gives the support the names that the expected
// lines contain, and the helper captures the output of a single call. The debug and normal
// switches belong to the process, not to the support, so TearDown puts them back for the next
// test.
class CaptureSupportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As in a lane process, the factories capture asks for are pooled and kept.
        ZelkQuor::LibraryLoaderPool::Initialize();
        m_support.SetClassName("Torvik.ThreadBase.ProxyThread");
        m_support.SetSubSystemName("Core");
        m_support.SetUniqueName("Proxy1");
    }

    void TearDown() override
    {
        // Debug off and normal on is the state the other tests count on; a failed row of the
        // switch test must not leak its settings.
        CaptureSupport::SetEnableDebugCapture(false);
        CaptureSupport::SetEnableNormalCapture(true);
    }

    std::string Captured(CaptureLevelType::ContainedValues eLevel, const char* szFile, const char* szText)
    {
        testing::internal::CaptureStdout();
        m_support.CaptureExt(eLevel, 0, szFile, 42, "%s", szText);
        return testing::internal::GetCapturedStdout();
    }

    CaptureSupport m_support{true};
};

} // namespace

TEST_F(CaptureSupportTest, TheFallbackLineCarriesTimeShortClassPositionNameAndText)
{
    const std::string strOut = Captured(CaptureLevelType::CAPTURE_LEVEL_ERROR, "Source/Framework/ThreadBase.cpp",
                                        "Cannot resolve Thread ID: Pike");
    // The time is matched by form only, as in (2024-01-31 08:05:09.123). The class
    // Torvik.ThreadBase.ProxyThread is cut to its last part, and the path to ThreadBase.cpp.
    EXPECT_TRUE(std::regex_search(strOut, std::regex(R"(Capture Thread not running :: \(\d{4}-\d\d-\d\d )"
                                                     R"(\d\d:\d\d:\d\d\.\d{3}\) ProxyThread \[ ThreadBase\.cpp\(42\), )"
                                                     R"(Proxy1 \] Cannot resolve Thread ID: Pike \n\n $)")))
        << strOut;
}

TEST_F(CaptureSupportTest, AMissingCaptureConfigurationIsReportedOnceForTheWholeProcess)
{
    // The first call of any support prints the banner; later calls, of this support and of
    // another, stay quiet, and none of them finds a document that is not there.
    CaptureSupport other(true);
    other.SetUniqueName("Other");
    // A debug line is used on purpose: the configuration is looked up before the switch drops the
    // line, so the banner appears without the text. It needs a process in which no support has
    // printed the banner yet.
    std::string strOut = Captured(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "a.cpp", "dropped");
    EXPECT_NE(std::string::npos, strOut.find("*   Unable to get structural config CaptureConfig\n")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("*      Error initializing configuration for 'Proxy1' with "
                                             "CaptureConfig, last error = '"))
        << strOut;
    EXPECT_NE(std::string::npos, strOut.find("  Do not recursively call capture error from Capture.\n"));
    EXPECT_EQ(std::string::npos, strOut.find("dropped")) << "the debug switch is off";

    // The first output is replaced here and that of the other support appended, so one comparison
    // with the empty string covers both.
    strOut = Captured(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "a.cpp", "dropped");
    testing::internal::CaptureStdout();
    other.CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, "b.cpp", 1, "%s", "dropped");
    strOut += testing::internal::GetCapturedStdout();
    EXPECT_EQ("", strOut);
    EXPECT_FALSE(m_support.GetInitialized());
    EXPECT_FALSE(other.GetInitialized());
}

TEST_F(CaptureSupportTest, TheMessageBoxPrintsTitleAndTextBetweenRules)
{
    const std::string strRule(46, '*');
    testing::internal::CaptureStdout();
    // Nobody answers the box: the call returns 130 by itself, and title and text stand between two
    // rules of 46 stars.
    EXPECT_EQ(130, MessageBox(nullptr, "Unhandled exception", "Critical Error", 31));
    EXPECT_EQ("\n\n\n" + strRule + "\nCritical Error: Unhandled exception \n\n" + strRule + "\n\n\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(CaptureSupportTest, TheFormatIsAppliedOnceAndTheTextIsWrittenAsItStands)
{
    testing::internal::CaptureStdout();
    m_support.CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 1, "[%s] %d of %s", "Pike", 3,
                         "100%s");
    const std::string strOut = testing::internal::GetCapturedStdout();
    // The last argument brings its own "%s" into the finished text. A second formatting pass would
    // take it for a conversion that has no argument.
    EXPECT_NE(std::string::npos, strOut.find(") ProxyThread [ a.cpp(1), Proxy1 ] [Pike] 3 of 100%s \n"))
        << strOut;
}

TEST_F(CaptureSupportTest, TheSourceFileLosesItsDirectory)
{
    struct Row
    {
        const char* szFile;
        const char* szWritten;
    };
    // Both kinds of separator count. A path that ends in one has no file part and is kept whole,
    // and null gives an empty name in front of the line number.
    const Row rows[] = {
        {"/work/Source/Framework/Torvik/ThreadBase.cpp", "[ ThreadBase.cpp(42)"},
        {"..\\Source\\ThreadBase.cpp", "[ ThreadBase.cpp(42)"},
        {"ThreadBase.cpp", "[ ThreadBase.cpp(42)"},
        {"Source/Framework/", "[ Source/Framework/(42)"},
        {nullptr, "[ (42)"},
    };
    for (const Row& row : rows)
    {
        const std::string strOut = Captured(CaptureLevelType::CAPTURE_LEVEL_ERROR, row.szFile, "text");
        EXPECT_NE(std::string::npos, strOut.find(row.szWritten)) << (row.szFile ? row.szFile : "null") << ": "
                                                                 << strOut;
    }
}

TEST_F(CaptureSupportTest, TheSwitchesDropOnlyTheirOwnLevel)
{
    struct Row
    {
        bool bDebug;
        bool bNormal;
        CaptureLevelType::ContainedValues eLevel;
        bool bWritten;
    };
    // Debug lines follow the first switch and normal lines the second. The last four rows turn
    // both off and still expect the line, so the higher levels depend on neither.
    const Row rows[] = {
        {false, true, CaptureLevelType::CAPTURE_LEVEL_DEBUG, false},
        {true, true, CaptureLevelType::CAPTURE_LEVEL_DEBUG, true},
        {true, true, CaptureLevelType::CAPTURE_LEVEL_NORMAL, true},
        {true, false, CaptureLevelType::CAPTURE_LEVEL_NORMAL, false},
        {true, false, CaptureLevelType::CAPTURE_LEVEL_DEBUG, true},
        {false, false, CaptureLevelType::CAPTURE_LEVEL_WARNING, true},
        {false, false, CaptureLevelType::CAPTURE_LEVEL_ERROR, true},
        {false, false, CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, true},
        {false, false, CaptureLevelType::CAPTURE_LEVEL_ERROR_SHUTDOWN, true},
    };
    for (const Row& row : rows)
    {
        CaptureSupport::SetEnableDebugCapture(row.bDebug);
        CaptureSupport::SetEnableNormalCapture(row.bNormal);
        EXPECT_EQ(row.bDebug, CaptureSupport::GetEnableDebugCapture());
        EXPECT_EQ(row.bNormal, CaptureSupport::GetEnableNormalCapture());
        const std::string strOut = Captured(row.eLevel, "a.cpp", "switched");
        // Only the text is searched for, so a configuration banner that falls into one of the rows
        // does not disturb the result.
        EXPECT_EQ(row.bWritten, strOut.find("switched") != std::string::npos)
            << "level " << row.eLevel << ", debug " << row.bDebug << ", normal " << row.bNormal;
    }
}

TEST_F(CaptureSupportTest, ASupportWithoutItsOwnGuardKeepsItsNamesToo)
{
    // Without a guard of its own the support must store and return its names in the same way.
    CaptureSupport support(false);
    support.SetClassName("Torvik");
    support.SetSubSystemName("Lane");
    support.SetUniqueName("Till");
    EXPECT_EQ("Torvik", support.GetClassName());
    EXPECT_EQ("Lane", support.GetSubSystemName());
    EXPECT_EQ("Till", support.GetUniqueName());
}

TEST_F(CaptureSupportTest, AnXMLDebugLineCarriesTheWrappersDocumentAfterItsText)
{
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    {
        // The enclosing block destroys the wrapper before the XML engine it depends on is
        // terminated below.
        std::unique_ptr<XMLDataWrapper> pXML(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Map><Key>1</Key></Map>", false));
        ASSERT_TRUE(pXML && pXML->Loaded());

        testing::internal::CaptureStdout();
        m_support.DebugCaptureXMLContent(pXML.get(), 0, "a.cpp", 7, "Writing XML: Key=%s, XML=", "Map");
        // With the debug switch off a loaded document prints nothing; the same call is repeated
        // below with the switch on.
        EXPECT_EQ("", testing::internal::GetCapturedStdout());

        CaptureSupport::SetEnableDebugCapture(true);
        testing::internal::CaptureStdout();
        m_support.DebugCaptureXMLContent(pXML.get(), 0, "a.cpp", 7, "Writing XML: Key=%s, XML=", "Map");
        // Without a wrapper the line is still written, with a fixed marker directly behind the
        // formatted text in place of the document.
        m_support.DebugCaptureXMLContent(nullptr, 0, "a.cpp", 8, "No XML %d", 5);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, strOut.find(") ProxyThread [ a.cpp(7), Proxy1 ] Writing "
                                                 "XML: Key=Map, XML=<Map><Key>1</Key></Map> \n"))
            << strOut;
        EXPECT_NE(std::string::npos, strOut.find("[ a.cpp(8), Proxy1 ] No XML 5*** XML InValid *** \n")) << strOut;
    }
    // The schema templates and the document manager are released while the engine still runs; it
    // goes after them, and the library pool last.
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
}

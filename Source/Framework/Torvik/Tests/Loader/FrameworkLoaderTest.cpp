// The framework loader on a lane tree: the load list, the built-in defaults, the feature
// walk, the option store, the factory map and the configuration tracker's log.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "ConfigTypes.h"
#include "FactoryBase.h"
#include "FrameworkLoader.h"
#include "LoaderTreeFixture.h"
#include "SimpleValueLookup.h"
#include "StructuralConfigLoader.h"
#include "SystemConfigLoader.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

namespace
{

// The installed factory map.
class FactoryMapProbe : public FactoryBase
{
public:
    static FactoryConfigBase* Map() { return m_pFactoryConfigBase; }
};

class ProbeLoader : public FrameworkLoader
{
public:
    using FrameworkLoader::FrameworkLoader;
    bool DebugPulse() const { return m_EnableDebugPulseTimer; }
};


bool Contains(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

using FrameworkLoaderTest = LoaderTreeFixture;

} // namespace

TEST(ConfigFileListTest, LinesNameTheirFoldersAndBadLinesAddNothing)
{
    const std::string strLong(300, 'x');
    std::istringstream in("SHARED:a.xml\r\n"
                          "shared:b.xml\n"
                          "LANE:c.xml\r\n"
                          "!SHARED:comment.xml\n"
                          "\n"
                          ":nothing.xml\n"
                          "SHARED:\n"
                          "SHARED\n"
                          "LANE:" + strLong + "\n"
                          "Other:d.xml");
    std::vector<zelkString> files{"stale"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(FrameworkLoader::ReadConfigFileList(in, "/lane/Config", files));
    const std::string strOut = testing::internal::GetCapturedStdout();

    const std::vector<zelkString> expected{"/lane/Config\\..\\Shared\\Personalizations\\a.xml",
                                           "/lane/Config\\..\\Shared\\Personalizations\\b.xml",
                                           "/lane/Config\\Personalizations\\c.xml",
                                           "/lane/Config\\Personalizations\\d.xml"};
    EXPECT_EQ(expected, files);
    EXPECT_TRUE(Contains(strOut, "longer than 254 characters skipped")) << strOut;

    std::istringstream comments("!one\n!two\n");
    EXPECT_FALSE(FrameworkLoader::ReadConfigFileList(comments, "/lane/Config", files));
    EXPECT_TRUE(files.empty());
}

TEST_F(FrameworkLoaderTest, WithoutLoadListTheBuiltInDefaultsSetTheSwitches)
{
    CaptureSupport::SetEnableDebugCapture(true);
    CaptureSupport::SetEnableNormalCapture(true);
    testing::internal::CaptureStdout();
    {
        ProbeLoader loader(ConfigDir(), false, nullptr, false);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(Contains(strOut, "Error loading config file list!!!\n")) << strOut;
        EXPECT_TRUE(Contains(strOut, "No Options from local contents, Loading system wide default !!!!!\n"));
        EXPECT_TRUE(Contains(strOut, "Config Options not loaded, System may crash !!!!!\n"));
        EXPECT_FALSE(CaptureSupport::GetEnableDebugCapture());
        EXPECT_FALSE(CaptureSupport::GetEnableNormalCapture());
        EXPECT_FALSE(loader.DebugPulse());
        EXPECT_EQ(nullptr, Torvik::GetSystemConfigOptions());
        EXPECT_EQ("Config", loader.GetAppName());
        EXPECT_EQ(120000, loader.GetForceShutdownTimer());
    }
    EXPECT_EQ(nullptr, StructuralConfigLoader::GetConfigLoader());
}

TEST_F(FrameworkLoaderTest, AListFileThatDoesNotOpenLeavesNoEarlierEntries)
{
    testing::internal::CaptureStdout();
    ProbeLoader loader(ConfigDir(), false, nullptr, false);
    testing::internal::GetCapturedStdout();
    Write("Shared/Lanes.dat", "LANE:lane.xml\n");
    std::vector<zelkString> files;
    ASSERT_TRUE(loader.LoadConfigFileList(ConfigDir() + "\\..\\Shared\\Lanes.dat", files));
    ASSERT_EQ(1u, files.size());
    EXPECT_FALSE(loader.LoadConfigFileList(ConfigDir() + "\\..\\Shared\\Missing.dat", files));
    EXPECT_TRUE(files.empty());
}

TEST_F(FrameworkLoaderTest, OptionFilesStoreFeaturesAndFactoryMapAreInstalled)
{
    WriteConfiguration();
    Write("Shared/TarviaConfigurationLoadList.dat", "! lane options\r\n"
                                                    "SHARED:missing.xml\r\n"
                                                    "SHARED:broken.xml\r\n"
                                                    "shared:store.xml\r\n"
                                                    "LANE:lane.xml\r\n");
    Write("Shared/Personalizations/broken.xml", "<BehavioralConfigValues>");
    Write("Shared/Personalizations/store.xml",
          Options(Option("Color", "blue") + Option("Size", "large") + Option("EnableDebugPulseTimer", "true")));
    Write("Config/Personalizations/lane.xml", Options(Option("Color", "red")));
    Write("Capture/AppShutdown.log", "last run\n");
    Write("Capture/FeatureLoadList.log", "old\n");

    testing::internal::CaptureStdout();
    ProbeLoader* pLoader = new ProbeLoader(ConfigDir(), false, nullptr, false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Contains(strOut, "Error loading " + ConfigDir() + "\\..\\Shared\\Personalizations\\broken.xml: "))
        << strOut;
    EXPECT_FALSE(Contains(strOut, "missing.xml"));
    EXPECT_FALSE(Contains(strOut, "System may crash"));

    EXPECT_EQ("red", StoreValue("Color"));
    EXPECT_EQ("large", StoreValue("Size"));
    EXPECT_EQ("kept", StoreValue("Unset"));
    EXPECT_EQ("Linux", StoreValue("OperatingSystem"));
    EXPECT_TRUE(pLoader->DebugPulse());
    EXPECT_NE(nullptr, dynamic_cast<SystemConfigLoader*>(StructuralConfigLoader::GetConfigLoader()));

    FactoryConfigBase* pMap = FactoryMapProbe::Map();
    ASSERT_NE(nullptr, pMap);
    zelkString strMethod;
    zelkString strLibrary;
    EXPECT_TRUE(pMap->GetFactoryConfigData("TorvikFactory", strMethod, strLibrary));
    EXPECT_EQ("CreateNewTorvikFactory", strMethod);
    EXPECT_EQ("Torvik.dll", strLibrary);
    EXPECT_FALSE(pMap->GetFactoryConfigData("torvikfactory", strMethod, strLibrary));
    // Listed without a creator: false, with the library still handed out.
    EXPECT_FALSE(pMap->GetFactoryConfigData("HalfFactory", strMethod, strLibrary));
    EXPECT_EQ("Half.dll", strLibrary);
    EXPECT_EQ("last run\n", Read((m_root / "Capture/AppShutdown_prev.log").string()));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Capture/AppShutdown.log"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Capture/FeatureLoadList.log"));

    // The tracker's log: with debug capture on and the loader registered.
    CaptureSupport::SetEnableDebugCapture(true);
    FrameworkLoader::SetFrameworkLoader(pLoader);
    ConfigTracker* pTracker = ConfigTracker::GetConfigTracker();
    for (int i = 0; i < 2; ++i)
    {
        StructuralConfigLoader* pFactories = pTracker->GetStructuralConfig(
            "FactoryConfig", "FactoryConfigType", new ClassCreator<StructuralConfigLoader, FactoryConfigType>());
        ASSERT_NE(nullptr, pFactories);
        EXPECT_TRUE(pFactories->Valid());
    }
    const std::string strLog = Read((m_root / "Capture/Config-ConfigTracker.log").string());
    const std::string strKey = "FactoryConfig ~!~ MANGLED LOOKUP KEY ~!~ FactoryConfigType";
    EXPECT_TRUE(Contains(strLog, "ConfigTracker Added: Name = FactoryConfig, Key = " + strKey + "\n")) << strLog;
    EXPECT_TRUE(Contains(strLog, "ConfigTracker Returning: Key = " + strKey + "\n")) << strLog;
    FrameworkLoader::SetFrameworkLoader(nullptr);
    CaptureSupport::SetEnableDebugCapture(false);

    delete pLoader;
    EXPECT_EQ(nullptr, Torvik::GetSystemConfigOptions());
    EXPECT_EQ(nullptr, StructuralConfigLoader::GetConfigLoader());
}

TEST_F(FrameworkLoaderTest, ASecondLoadKeepsTheStoreThatDocumentsLoadedBeforeItReadThrough)
{
    WriteConfiguration();
    Write("Shared/TarviaConfigurationLoadList.dat", "SHARED:store.xml\r\n");
    Write("Shared/Personalizations/store.xml", Options(Option("Color", "blue")));
    testing::internal::CaptureStdout();
    std::unique_ptr<FrameworkLoader> pLoader(new FrameworkLoader(ConfigDir(), false, nullptr, false));
    ValueLookupBase* pFirst = Torvik::GetSystemConfigOptions();
    ASSERT_NE(nullptr, pFirst);
    // A document that reads a value through the installed store.
    std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(
        "<Doc><Shade><![CDATA[RefLookup=Color]]></Shade></Doc>", false));
    ASSERT_TRUE(pDoc->Loaded());
    pDoc->SetLookupReference(pFirst);
    EXPECT_EQ("blue", pDoc->GetSingleValue("//Doc/Shade", TRUE));

    Write("Shared/Personalizations/store.xml", Options(Option("Color", "green")));
    EXPECT_TRUE(pLoader->LoadOptions(false, false, nullptr, false));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("green", StoreValue("Color"));
    // The earlier store still answers the document that holds it.
    EXPECT_EQ("blue", pDoc->GetSingleValue("//Doc/Shade", TRUE));
    pDoc.reset();
    pLoader.reset();
    EXPECT_EQ(nullptr, Torvik::GetSystemConfigOptions());
}


namespace
{

// One feature of a feature file: its tests are (RefLookup, Value) pairs.
std::string Feature(const std::string& strId, const std::string& strFragment, const std::string& strLogic,
                    std::initializer_list<std::pair<std::string, std::string>> tests)
{
    std::string strText = "<TarviaFeature><FeatureID>" + strId + "</FeatureID><ConfigPath>" + strFragment +
                          "</ConfigPath>";
    if (!strLogic.empty())
        strText += "<ConfigureLogic>" + strLogic + "</ConfigureLogic>";
    for (const auto& test : tests)
    {
        strText += "<Configure>";
        if (!test.first.empty())
            strText += "<RefLookup>" + test.first + "</RefLookup>";
        if (!test.second.empty())
            strText += "<Value>" + test.second + "</Value>";
        strText += "</Configure>";
    }
    return strText + "</TarviaFeature>";
}

class FeatureWalkTest : public FrameworkLoaderTest
{
protected:
    void SetUp() override
    {
        FrameworkLoaderTest::SetUp();
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        m_pOptions->Initialize(Write("Config/options.xml", Options(Option("On", "Yes") + Option("Off", "No") +
                                                                 Option("Zero", "0"))),
                             nullptr);
        // Each feature contributes a configuration named after it.
        for (const char* szId : {"Plain", "AndOff", "AndOn", "OrOn", "OrOff", "DefaultSet", "DefaultRead", "Second",
                                 "Third"})
            Write(std::string("Config/") + szId + ".xml", Catalogue({{szId, "unused.xml"}}));
        const std::string D = ConfigDir() + "/";
        m_strSecond = D + "Second.def";
        m_strMain = Write("Config/Main.def",
                          "<TarviaFeatureDefinition>" + Feature("Plain", D + "Plain.xml", "", {}) +
                              Feature("AndOff", D + "AndOff.xml", "", {{"On", ""}, {"Off", ""}}) +
                              Feature("AndOn", D + "AndOn.xml", "AND", {{"On", ""}, {"", "true"}}) +
                              Feature("OrOn", D + "OrOn.xml", "or", {{"Off", ""}, {"On", ""}}) +
                              Feature("OrOff", D + "OrOff.xml", "OR", {{"Off", ""}, {"Zero", ""}}) +
                              Feature("DefaultSet", D + "DefaultSet.xml", "", {{"Unknown", "true"}}) +
                              Feature("DefaultRead", D + "DefaultRead.xml", "", {{"Unknown", ""}}) +
                              "<Include>" + m_strSecond + "</Include><Include>" + D +
                              "Third.def</Include></TarviaFeatureDefinition>");
        // Second includes the main file again: a cycle.
        Write("Config/Second.def", "<TarviaFeatureDefinition>" + Feature("Second", D + "Second.xml", "", {}) +
                                       "<Include>" + m_strMain + "</Include></TarviaFeatureDefinition>");
        Write("Config/Third.def",
              "<TarviaFeatureDefinition>" + Feature("Third", D + "Third.xml", "", {}) + "</TarviaFeatureDefinition>");
    }

    void TearDown() override
    {
        SystemConfigLoader::ReleaseDefaultFeatureOptions();
        m_pOptions.reset();
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
        FrameworkLoaderTest::TearDown();
    }

    // Its document must go before the XML engine.
    std::unique_ptr<SimpleValueLookup> m_pOptions{new SimpleValueLookup()};
    std::string m_strMain;
    std::string m_strSecond;
};

} // namespace

TEST_F(FeatureWalkTest, TestsLogicIncludesAndTheStopIncludePickTheFragments)
{
    struct Case
    {
        bool bForceAll;
        bool bStopAfterSecond;
        std::vector<zelkString> expected;
    };
    const Case cases[] = {
        {false, false, {"Plain", "AndOn", "OrOn", "DefaultSet", "DefaultRead", "Second", "Third"}},
        {false, true, {"Plain", "AndOn", "OrOn", "DefaultSet", "DefaultRead", "Second"}},
        {true, false, {"Plain", "AndOff", "AndOn", "OrOn", "OrOff", "DefaultSet", "DefaultRead", "Second", "Third"}},
    };
    for (const Case& test : cases)
    {
        SystemConfigLoader loader;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(loader.Initialize(m_strMain, m_pOptions.get(), test.bForceAll, test.bStopAfterSecond ? m_strSecond : ""));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(test.expected, loader.GetListOfStructuralConfigs());
        EXPECT_TRUE(Contains(strOut, "Feature include " + m_strMain + " skipped")) << strOut;
        EXPECT_TRUE(loader.IsFeatureLoaded("plain"));
        EXPECT_EQ(test.bForceAll, loader.IsFeatureLoaded("OrOff"));
        SystemConfigLoader::ReleaseDefaultFeatureOptions();
    }
}

TEST_F(FeatureWalkTest, AFileThatIncludesItselfUnderAnotherSpellingIsWalkedOnce)
{
    // Given by full path, included by its path from the program folder. Its catalogue
    // is missing, so each walk of the file says so once.
    const std::string strLoop = Write("Config/Loop.def", "<TarviaFeatureDefinition>" +
                                                             Feature("Loop", ConfigDir() + "/NoLoop.xml", "", {}) +
                                                             "<Include>..\\Config\\Loop.def</Include>"
                                                             "</TarviaFeatureDefinition>");
    SystemConfigLoader loader;
    testing::internal::CaptureStdout();
    loader.Initialize(strLoop, m_pOptions.get(), false, "");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, CountOf(strOut, "[Loop] Error ")) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Feature include ..\\Config\\Loop.def skipped")) << strOut;
}

TEST_F(FeatureWalkTest, CatalogueLocationsAndDefaults)
{
    SystemConfigLoader loader;
    ASSERT_TRUE(loader.Initialize(m_strMain, nullptr, false, ""));
    // Without a lookup a named option reads its registered default.
    EXPECT_TRUE(SystemConfigLoader::IsDefaultFeatureEnabled("Unknown"));
    SystemConfigLoader::AddDefaultFeature("Unknown", false);
    EXPECT_TRUE(SystemConfigLoader::IsDefaultFeatureEnabled("Unknown"));
    EXPECT_FALSE(loader.IsFeatureLoaded("AndOn"));

    EXPECT_EQ(1, loader.GetConfigLoadSourceLength("Plain"));
    EXPECT_EQ(1, loader.GetConfigSourceLocationLength("Plain", 0));
    EXPECT_EQ(0, loader.GetConfigSourceLocationLength("Plain", 1));
    EXPECT_EQ(0, loader.GetConfigLoadSourceLength("plain"));
    std::unique_ptr<XMLDataWrapper> pPacket(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    EXPECT_FALSE(loader.GetNextConfigPacket("Plain", 1, 0, pPacket.get(), nullptr));
    // A one-pass read gets the file the packet would load, unread, and the store it would be given.
    ConfigDocumentSource source;
    ASSERT_TRUE(loader.GetNextConfigSource("Plain", 0, 0, source));
    EXPECT_TRUE(source.bFile);
    EXPECT_EQ("unused.xml", std::string(source.sFile));
    EXPECT_EQ(Torvik::GetSystemConfigOptions(), source.pLookup);
    EXPECT_FALSE(loader.GetNextConfigSource("Plain", 0, 1, source));
    EXPECT_FALSE(loader.GetNextConfigSource("Nothing", 0, 0, source));

    EXPECT_NE(nullptr, loader.GetConfigDefEntry("Plain"));
    EXPECT_EQ(nullptr, loader.GetConfigDefEntry("Nothing"));
    EXPECT_EQ(Torvik::GetSystemConfigOptions(), loader.GetLookupRef());
}

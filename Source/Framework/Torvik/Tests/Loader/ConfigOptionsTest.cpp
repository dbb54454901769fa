// The option store: values, sources and defaults taken from an option-value lookup against
// the option definitions, linked-option overrides, implicit options, setting, releasing,
// listing, writing the store out, start-up messages, and readers beside a writer.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMNode.hpp>

#include "CaptureSupport.h"
#include "ConfigDefRootType.h"
#include "ConfigLoaderBase.h"
#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "ConfigurationDefinitionType.h"
#include "ConfigurationViewsType.h"
#include "DataStorageContainer.h"
#include "OptionTestFixture.h"
#include "OptionsConfigDefType.h"
#include "SimpleValueLookup.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "TorvikFactory.h"

namespace
{

// The store with its definitions and start-up messages in view.
class ProbeOptions : public ConfigOptions
{
public:
    using ConfigOptions::m_startupMessageList;

    OptionsConfigDefType* Definition(const char* szName)
    {
        ConfigurationDefinitionType* pDefs = GetDefinitions();
        return pDefs != nullptr ? pDefs->GetConfigDef(zelkString(szName)) : nullptr;
    }

    bool HasMessage(const std::string& strMessage)
    {
        for (const zelkString& strHeld : m_startupMessageList)
        {
            if (strHeld == strMessage)
                return true;
        }
        return false;
    }
};

// A thread whose capture support is missing: its start-up messages go to the store's.
class ThreadWithoutCapture : public ThreadBase
{
public:
    CaptureSupport* GetCaptureSupport() override { return nullptr; }
    void Initialize() override {}
    void ThreadQueueImpl() override {}
    void HandleEvent(EventPacket*) override {}
};

const char* const kDefinitions =
    "<ConfigDefRoot><ConfigurationDefinition>"
    "<ConfigDef Name='Alpha'><Type>string</Type><DefaultValue>a-default</DefaultValue>"
    "<AllowRelease>true</AllowRelease></ConfigDef>"
    "<ConfigDef Name='Beta'><Type>string</Type><DefaultValue>b-default</DefaultValue></ConfigDef>"
    "<ConfigDef Name='apple'><Type>string</Type><DefaultValue>x</DefaultValue></ConfigDef>"
    "<ConfigDef Name='Mapped'><Type>string</Type><DefaultValue>m-default</DefaultValue>"
    "<ReferenceLookup>Other</ReferenceLookup></ConfigDef>"
    "<ConfigDef Name='Tree'><Type>XMLData</Type><AllowRelease>true</AllowRelease>"
    "<XMLDefaultValue><![CDATA[<Tree><Leaf>d</Leaf></Tree>]]></XMLDefaultValue></ConfigDef>"
    "<ConfigDef Name='Blank'><Type>XMLData</Type></ConfigDef>"
    "<ConfigDef Name='LevelMap'><Type>XMLData</Type></ConfigDef>"
    "<ConfigDef Name='Target'><Type>string</Type><DefaultValue>t-default</DefaultValue></ConfigDef>"
    "<ConfigDef Name='Level'><Type>string</Type><DefaultValue>1</DefaultValue><LinkedOptionList>"
    "<LinkedOption Index='1'><OptionName>Target</OptionName><CrossReferenceList>LevelMap</CrossReferenceList>"
    "<TargetValueQuery>//Entry[@Key='%s']/Value</TargetValueQuery></LinkedOption>"
    "<LinkedOption Index='2'><CrossReferenceList>LevelMap</CrossReferenceList></LinkedOption>"
    "<LinkedOption Index='3'><OptionName>Lost</OptionName><CrossReferenceList>NoSuchMap</CrossReferenceList>"
    "</LinkedOption>"
    "</LinkedOptionList></ConfigDef>"
    "</ConfigurationDefinition>"
    "<ConfigurationViews><ConfigView Name='Lane'><ConfigOption Name='Speed'><ReferenceLookup>Alpha</ReferenceLookup>"
    "</ConfigOption></ConfigView></ConfigurationViews>"
    "</ConfigDefRoot>";

std::string BaseEntries(const std::string& strLevel)
{
    return "<Config Name='Alpha'><Value>base-a</Value><Source>Store</Source></Config>"
           "<Config Name='Beta'><Value>base-b</Value><Source>Store</Source></Config>"
           "<Config Name='Mapped'><Value>own</Value></Config>"
           "<Config Name='Other'><Value>other</Value><Source>Lane</Source></Config>"
           "<Config Name='Level'><Value>" +
           strLevel +
           "</Value></Config>"
           "<Config Name='LevelMap'><Value><Value><Entries><Entry Key='2'><Value>x</Value></Entry>"
           "</Entries></Value></Value></Config>"
           "<Config Name='Blank'></Config>"
           "<Config Name='Extra'><Value>e</Value><Source>Lane</Source></Config>"
           "<Config Name='Extra'><Value>twice</Value></Config>";
}


class ConfigOptionsTest : public OptionTestFixture
{
protected:
    void TearDown() override
    {
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        OptionTestFixture::TearDown();
    }

    // An owned definition document read from a file of the lane tree.
    ConfigDefRootType* Definitions(const char* szText = kDefinitions)
    {
        ConfigDefRootType* pRoot = new ConfigDefRootType(false);
        EXPECT_TRUE(pRoot->LoadFromFile(nullptr, WriteConfigFile("Definitions.xml", szText).c_str(), false))
            << pRoot->GetLastError();
        return pRoot;
    }

    // The base option file with the level given, laid under an overlay.
    void LoadLookup(SimpleValueLookup& lookup, const std::string& strLevel = "2")
    {
        ASSERT_TRUE(lookup.Initialize(WriteConfigFile("Base.xml", OptionDocument(BaseEntries(strLevel))), nullptr));
        ASSERT_TRUE(lookup.Overlay(WriteConfigFile(
            "Overlay.xml", OptionDocument("<Config Name='Beta'><Value>over-b</Value></Config>"))));
    }

    void InstallTrackerDefinitions(const char* szText = kDefinitions)
    {
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{{"ConfigurationDefinition", szText}}));
    }
};

std::string RootName(xercesc::DOMNode* pNode)
{
    return pNode != nullptr ? std::string(zelkString(pNode->getNodeName())) : "null";
}

// The name of the first element below the node.
std::string FirstElementName(xercesc::DOMNode* pNode)
{
    for (xercesc::DOMNode* pChild = pNode != nullptr ? pNode->getFirstChild() : nullptr; pChild != nullptr;
         pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            return RootName(pChild);
    }
    return "none";
}

} // namespace

TEST_F(ConfigOptionsTest, AStoreNeverInitialisedAnswersNothing)
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    ASSERT_NE(nullptr, pFactory);
    std::unique_ptr<ConfigOptions> pStore(pFactory->GetNewConfigOptions());
    ASSERT_NE(nullptr, pStore);
    EXPECT_EQ("Configuration Definiton Not Loaded!!!", pStore->GetLastError());
    testing::internal::CaptureStdout();
    const OptionAnswer answer = AskOption(*pStore, "Alpha");
    EXPECT_FALSE(pStore->Overlay("Anything"));
    // No loader serves the definitions: the tracker gives no valid document.
    EXPECT_FALSE(pStore->Initialize("BaseConfigDef", nullptr));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(answer.bFound);
    EXPECT_EQ("untouched", answer.strValue);
    EXPECT_NE(std::string::npos,
              strOut.find(") ConfigOptions [ ConfigOptions.cpp(")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("Configuration Options Not Loaded, This is badddddd!!!!!!!")) << strOut;
        EXPECT_NE(std::string::npos, strOut.find("Function Not Supported in ConfigOptions: Overlay!!!")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("ConfigOptions Initialize exit early due to invalid pointer. \n"))
        << strOut;
    EXPECT_EQ("BaseConfigDef", pStore->GetInitializationStr());
}

TEST_F(ConfigOptionsTest, ValuesComeFromTheLookupOrTheDefinitionsDefaults)
{
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    ProbeOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));

    const ExpectedOption rows[] = {
        {"Alpha", true, "base-a", "Store"},
        // The overlay entry replaced the whole entry, its Source included.
        {"Beta", true, "over-b", "Base"},
        {"apple", true, "x", "Default"},
        // Read under its reference name only; neither name is implicit.
        {"Mapped", true, "other", "Lane"},
        {"Other", false, "untouched", "untouched"},
        // The first entry of a name listed twice, defined once.
        {"Extra", true, "e", "Lane"},
        {"Target", true, "x", "Internal"},
        {"Tree", false, "untouched", "untouched"},
    };
    ExpectAnswers(store, rows);

    OptionsConfigDefType* pExtra = store.Definition("Extra");
    ASSERT_NE(nullptr, pExtra);
    EXPECT_EQ("string", pExtra->GetType());
    EXPECT_EQ("Implicit", pExtra->GetFeatureID());
    EXPECT_EQ("Extra", pExtra->GetReferenceLookup());
    EXPECT_EQ(nullptr, store.Definition("Other"));
    EXPECT_TRUE(store.HasMessage("Implicit Option Added to runtime configuratios: Extra=e (Lane)"));
    int nExtraMessages = 0;
    for (const zelkString& strMessage : store.m_startupMessageList)
        nExtraMessages += strMessage.find("Extra=") != zelkString::npos ? 1 : 0;
    EXPECT_EQ(1, nExtraMessages);

    // XML options: the lookup's inner Value, the definition's default, or nothing.
    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    ASSERT_TRUE(store.GetXMLValue("LevelMap", pNode, strSource));
    EXPECT_EQ("Value", RootName(pNode));
    EXPECT_EQ("Entries", FirstElementName(pNode));
    EXPECT_EQ("Base", strSource);
    ASSERT_TRUE(store.GetXMLValue("Tree", pNode, strSource));
    EXPECT_EQ("Tree", RootName(pNode));
    EXPECT_EQ("Default", strSource);
    zelkString strBlankSource("untouched");
    EXPECT_FALSE(store.GetXMLValue("Blank", pNode, strBlankSource));
    EXPECT_EQ("untouched", strBlankSource);
    EXPECT_TRUE(store.IsValueXMLData("Tree"));
    EXPECT_FALSE(store.IsValueXMLData("Alpha"));
    EXPECT_FALSE(store.GetXMLValue("Alpha", pNode, strSource));

    EXPECT_EQ((std::vector<zelkString>{"Alpha", "Beta", "Extra", "Level", "Mapped", "Target", "apple", "LevelMap",
                                       "Tree"}),
              store.GetListOfOptionNames());
    ConfigurationViewsType* pViews = store.GetConfigViews();
    ASSERT_NE(nullptr, pViews);
    EXPECT_NE(nullptr, pViews->GetConfigView(zelkString("Lane")));
}

TEST_F(ConfigOptionsTest, ALinkedOptionTakesItsValueFromTheCrossReferenceDocument)
{
    struct Row
    {
        const char* szLevel;
        const char* szTarget;
        const char* szSource;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {"2",
         "x",
         "Internal",
         {"Searching for Option override //Entry[@Key='2']/Value", "Overriding option at startup Target=x"}},
        {"3",
         "",
         "Internal",
         {"Searching for Option override //Entry[@Key='3']/Value",
          "Overriding option Target with blank.  Are you sure this is correct???"}},
        // A value that could end the query's literal is never searched for.
        {"2' or '1'='1",
         "t-default",
         "Default",
         {"Option override of Target skipped, the value of Level holds a quote: 2' or '1'='1"}},
        // The query is no format: a "%" of the value reaches it as text.
        {"%d%n", "", "Internal", {"Searching for Option override //Entry[@Key='%d%n']/Value"}},
    };
    for (const Row& row : rows)
    {
        SimpleValueLookup lookup;
        ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup, row.szLevel));
        ProbeOptions store;
        ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));
        ExpectAnswer(store, "Target", true, row.szTarget, row.szSource);
        for (const std::string& strMessage : row.messages)
            EXPECT_TRUE(store.HasMessage(strMessage)) << row.szLevel << ": " << strMessage;
        EXPECT_TRUE(store.HasMessage("Cross Reference Option List is missing: NoSuchMap!!!")) << row.szLevel;
    }
}

TEST_F(ConfigOptionsTest, WithoutALookupEveryOptionTakesItsDefault)
{
    ProbeOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", nullptr, Definitions()));
    ExpectAnswer(store, "Alpha", true, "a-default", "Default");
    ExpectAnswer(store, "Level", true, "1", "Default");
    EXPECT_TRUE(store.HasMessage("Implicit Options skipped, ref lookup is null"));
    EXPECT_TRUE(store.HasMessage("Cross Reference Option List is missing: LevelMap!!!"));
}

TEST_F(ConfigOptionsTest, SettingDefinesUnknownNamesAndMarksTheSourceInternal)
{
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    ProbeOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));

    EXPECT_TRUE(store.SetStringValue("apple", "pie"));
    ExpectAnswer(store, "apple", true, "pie", "Internal");
    // A nameless option is refused, not defined.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.SetStringValue("", "v"));
    const std::string strEmpty = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strEmpty.find("SetStringValue refused: the option name is empty")) << strEmpty;
    EXPECT_EQ(nullptr, store.Definition(""));
    zelkString strEmptyValue;
    zelkString strEmptySource;
    EXPECT_FALSE(store.GetStringValue("", strEmptyValue, strEmptySource));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.SetStringValue("OperatingSystem", "Linux"));
    EXPECT_FALSE(store.SetStringValue("Tree", "text"));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              strOut.find("SetStringValue Called for Option not defined in Configs, Key=OperatingSystem, Value=Linux"))
        << strOut;
    EXPECT_NE(std::string::npos, strOut.find("SetStringValue Config corresponding to Key=Tree is not string based type"))
        << strOut;
    ExpectAnswer(store, "OperatingSystem", true, "Linux", "Internal");
    EXPECT_FALSE(store.IsValueXMLData("OperatingSystem"));
    OptionsConfigDefType* pNew = store.Definition("OperatingSystem");
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ("OperatingSystem", pNew->GetShortDescription());
    EXPECT_EQ("OperatingSystem", pNew->GetLongDescription());
    EXPECT_EQ("OperatingSystem", pNew->GetReferenceLookup());
    EXPECT_EQ("Linux", pNew->GetDefaultValue());
    EXPECT_EQ("", pNew->GetType());

    // A node handed out stays readable after its value is replaced, even when the new
    // value is copied from it.
    xercesc::DOMNode* pOld = nullptr;
    zelkString strSource;
    ASSERT_TRUE(store.GetXMLValue("Tree", pOld, strSource));
    CaptureSupport::SetEnableDebugCapture(true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.SetXMLValue("Tree", pOld->getFirstChild()));
    const std::string strDebug = testing::internal::GetCapturedStdout();
    CaptureSupport::SetEnableDebugCapture(false);
    EXPECT_NE(std::string::npos, strDebug.find(") ConfigOptions [ ")) << strDebug;
    EXPECT_NE(std::string::npos, strDebug.find("SetXMLValue - Writing XML: Key=Tree, XML=<Leaf>d</Leaf>")) << strDebug;
    EXPECT_EQ("Tree", RootName(pOld));
    xercesc::DOMNode* pNow = nullptr;
    ASSERT_TRUE(store.GetXMLValue("Tree", pNow, strSource));
    EXPECT_EQ("Leaf", RootName(pNow));
    EXPECT_EQ("Internal", strSource);
    EXPECT_FALSE(store.SetXMLValue("Alpha", pNow));
    EXPECT_FALSE(store.SetXMLValue("Unknown", pNow));
    // A node that cannot be loaded leaves neither value nor source.
    EXPECT_FALSE(store.SetXMLValue("Tree", nullptr));
    zelkString strNoSource("untouched");
    EXPECT_FALSE(store.GetXMLValue("Tree", pNow, strNoSource));
    EXPECT_EQ("untouched", strNoSource);
}

TEST_F(ConfigOptionsTest, ReleaseHonoursAllowReleaseAndForce)
{
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    ProbeOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));

    EXPECT_FALSE(store.ReleaseStringValue("Beta", false));
    ExpectAnswer(store, "Beta", true, "over-b", "Base");
    EXPECT_TRUE(store.ReleaseStringValue("Beta", true));
    ExpectAnswer(store, "Beta", false, "untouched", "untouched");
    EXPECT_FALSE(store.ReleaseStringValue("Tree", true));

    // Every releasable text option goes; XML options stay.
    EXPECT_TRUE(store.ReleaseStringValue("", false));
    ExpectAnswer(store, "Alpha", false, "untouched", "untouched");
    ExpectAnswer(store, "apple", true, "x", "Default");
    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    EXPECT_TRUE(store.GetXMLValue("Tree", pNode, strSource));
    EXPECT_TRUE(store.ReleaseXMLValue("", false));
    EXPECT_FALSE(store.GetXMLValue("Tree", pNode, strSource));
    EXPECT_TRUE(store.GetXMLValue("LevelMap", pNode, strSource));
    EXPECT_FALSE(store.ReleaseXMLValue("Tree", true));

    // Cleared values leave their sources behind.
    store.ClearStorageLists();
    EXPECT_TRUE(store.GetListOfOptionNames().empty());
    ExpectAnswer(store, "apple", false, "untouched", "Default");
}

// Readers may keep a value while the change count stands still: every step that changes
// a value moves it, and reading does not.
TEST_F(ConfigOptionsTest, EveryChangeOfAValueMovesTheChangeCountAndReadingDoesNot)
{
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    InstallTrackerDefinitions();
    ProbeOptions store;
    const unsigned long nEmpty = store.GetChangeCount();
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));
    EXPECT_NE(nEmpty, store.GetChangeCount());

    xercesc::DOMNode* pTree = nullptr;
    zelkString strSource;
    ASSERT_TRUE(store.GetXMLValue("Tree", pTree, strSource));
    const struct
    {
        const char* szStep;
        std::function<void()> step;
    } changes[] = {
        {"SetStringValue", [&] { EXPECT_TRUE(store.SetStringValue("Alpha", "set")); }},
        {"SetStringValue of a new name", [&] { EXPECT_TRUE(store.SetStringValue("Runtime", "r")); }},
        {"SetXMLValue", [&] { EXPECT_TRUE(store.SetXMLValue("Tree", pTree->getFirstChild())); }},
        {"SetXMLValue that fails after retiring", [&] { EXPECT_FALSE(store.SetXMLValue("Tree", nullptr)); }},
        {"ReleaseStringValue", [&] { EXPECT_TRUE(store.ReleaseStringValue("Beta", true)); }},
        {"ReleaseXMLValue", [&] { EXPECT_TRUE(store.ReleaseXMLValue("LevelMap", true)); }},
        {"ClearStorageLists", [&] { store.ClearStorageLists(); }},
        {"Reload", [&] { EXPECT_TRUE(store.Reload(&lookup)); }},
    };
    CaptureSupport::SetEnableNormalCapture(false);
    for (const auto& change : changes)
    {
        const unsigned long nBefore = store.GetChangeCount();
        change.step();
        EXPECT_NE(nBefore, store.GetChangeCount()) << change.szStep;
    }
    CaptureSupport::SetEnableNormalCapture(true);

    const unsigned long nLoaded = store.GetChangeCount();
    ExpectAnswer(store, "Alpha", true, "base-a", "Store");
    EXPECT_TRUE(store.GetXMLValue("Tree", pTree, strSource));
    EXPECT_FALSE(store.IsValueXMLData("Alpha"));
    EXPECT_FALSE(store.GetListOfOptionNames().empty());
    EXPECT_EQ(nLoaded, store.GetChangeCount());
}

TEST_F(ConfigOptionsTest, TheSavedStoreReadsBackWithTheSameValues)
{
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    ProbeOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));
    ASSERT_TRUE(store.SetStringValue("O'Brien \"Quote\"", "100%"));

    const std::string strSaved = (m_root / "Capture" / "capture_PersonalizationsConfig.xml").string();
    ASSERT_TRUE(store.SaveContents(strSaved));
    const std::string strText = ReadFile(strSaved);
    // Text options first, even where an XML option's name sorts before them.
    EXPECT_LT(strText.rfind("<Config Name=\"apple\""), strText.find("<Config Name=\"LevelMap\"")) << strText;

    SimpleValueLookup saved;
    ASSERT_TRUE(saved.Initialize(strSaved, nullptr));
    for (const zelkString& sName : store.GetListOfOptionNames())
    {
        if (store.IsValueXMLData(sName))
            continue;
        const OptionAnswer expected = AskOption(store, sName.c_str());
        ExpectAnswer(saved, sName.c_str(), true, expected.strValue.c_str(), expected.strSource.c_str());
    }
    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    ASSERT_TRUE(saved.GetXMLValue("Tree", pNode, strSource));
    EXPECT_EQ("Value", RootName(pNode));
    EXPECT_EQ("Tree", FirstElementName(pNode));
    ASSERT_TRUE(saved.GetXMLValue("LevelMap", pNode, strSource));
    // The stored inner Value is written inside the entry's Value, and read back as it.
    EXPECT_EQ("Value", RootName(pNode));
    EXPECT_EQ("Entries", FirstElementName(pNode));

    // An empty store writes an empty document.
    ConfigOptions empty;
    const std::string strEmpty = (m_root / "Capture" / "empty.xml").string();
    ASSERT_TRUE(empty.SaveContents(strEmpty));
    SimpleValueLookup emptyLookup;
    ASSERT_TRUE(emptyLookup.Initialize(strEmpty, nullptr));
    EXPECT_TRUE(emptyLookup.GetListOfOptionNames().empty());
}

TEST_F(ConfigOptionsTest, AppendingToAnExistingDocumentUpdatesInPlaceAndAddsAtTheEnd)
{
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    ProbeOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));
    ASSERT_TRUE(store.SetStringValue("It's", "apostrophe"));

    std::unique_ptr<DataStorageContainer> pData(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(
        "BehavioralConfigValues",
        OptionDocument("<Config Name='Alpha'><Value>old</Value><Source>File</Source></Config>"
                       "<Config Name=\"It's\"><Value>old</Value></Config>"
                       "<Config Name='Stale'><Value>kept</Value></Config>")
            .c_str(),
        false));
    ASSERT_TRUE(pData && pData->Loaded());
    testing::internal::CaptureStdout();
    store.AppendStrOptionsToConfigDocument(pData.get(), {"Alpha", "It's", "Stale", "apple"}, false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              strOut.find("Update Str Options Node failed.  Name provided not found: Option = Stale\n"))
        << strOut;
    const std::string strSaved = (m_root / "Capture" / "appended.xml").string();
    ASSERT_TRUE(pData->SaveContents(strSaved.c_str()));

    SimpleValueLookup appended;
    ASSERT_TRUE(appended.Initialize(strSaved, nullptr));
    EXPECT_EQ((std::vector<zelkString>{"Alpha", "It's", "Stale", "apple"}), appended.GetListOfOptionNames());
    ExpectAnswer(appended, "Alpha", true, "base-a", "Store");
    ExpectAnswer(appended, "It's", true, "apostrophe", "Internal");
    ExpectAnswer(appended, "Stale", true, "kept", "Base");
    ExpectAnswer(appended, "apple", true, "x", "Default");
}

TEST_F(ConfigOptionsTest, StartupMessagesReachCaptureUnchangedAndTheListEmpties)
{
    ProbeOptions store;
    store.AddStartupMessage("Searching for Option override %s", "//Entry[@Key='100%s']");
    store.AddStartupMessage(nullptr);
    ASSERT_EQ(2u, store.m_startupMessageList.size());
    EXPECT_EQ("Searching for Option override //Entry[@Key='100%s']", store.m_startupMessageList[0]);
    EXPECT_EQ("", store.m_startupMessageList[1]);

    ThreadWithoutCapture thread;
    testing::internal::CaptureStdout();
    store.WriteStartupMessagesToCapture(&thread);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find(") ConfigOptions [ ConfigOptionsDocuments.cpp("))
        << strOut;
    EXPECT_NE(std::string::npos, strOut.find("] Searching for Option override //Entry[@Key='100%s'] \n")) << strOut;
    EXPECT_TRUE(store.m_startupMessageList.empty());
}

TEST_F(ConfigOptionsTest, TheTrackersDefinitionsServeInitialiseAndReload)
{
    const int nContainers = TypedDataContainer::s_TypeDataContainerCnt;
    {
        InstallTrackerDefinitions();
        SimpleValueLookup lookup;
        ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
        ProbeOptions store;
        // First with a document of its own, then the tracker's, as the loader does.
        ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));
        ExpectAnswer(store, "Alpha", true, "base-a", "Store");
        ASSERT_TRUE(store.SetStringValue("Alpha", "set"));

        SimpleValueLookup changed;
        ASSERT_TRUE(changed.Initialize(
            WriteConfigFile("Changed.xml", OptionDocument("<Config Name='Alpha'><Value>new</Value></Config>")),
            nullptr));
        ASSERT_TRUE(store.Reload(&changed));
        ExpectAnswer(store, "Alpha", true, "new", "Base");
        ExpectAnswer(store, "Beta", true, "b-default", "Default");
        EXPECT_EQ("BaseConfigDef", store.GetInitializationStr());
        EXPECT_NE(nullptr, store.Definition("Alpha"));
    }
    // The owned document that the reload replaced went with the store; the tracker keeps its own.
    ConfigTracker::ReleaseConfigTracker();
    EXPECT_EQ(nContainers, TypedDataContainer::s_TypeDataContainerCnt);
}

TEST_F(ConfigOptionsTest, ReadersSeeAValueWithItsOwnSourceWhileAnotherThreadSets)
{
    InstallTrackerDefinitions();
    SimpleValueLookup lookup;
    ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
    ConfigOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup));
    // Only the writer's lines are of interest: the store captures each set.
    CaptureSupport::SetEnableNormalCapture(false);

    std::atomic<bool> bDone(false);
    std::atomic<int> nMismatches(0);
    std::atomic<int> nReads(0);
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
    {
        readers.emplace_back([&]() {
            while (!bDone)
            {
                const OptionAnswer answer = AskOption(store, "Alpha");
                const bool bInternal = answer.strSource == "Internal";
                const bool bBase = answer.strValue == "base-a" && answer.strSource == "Store";
                if (!answer.bFound || (!bBase && !(bInternal && answer.strValue.rfind("v", 0) == 0)))
                    ++nMismatches;
                store.GetListOfOptionNames();
                ++nReads;
            }
        });
    }
    std::thread writer([&]() {
        for (int i = 0; i < 200; ++i)
        {
            store.SetStringValue("Alpha", ("v" + std::to_string(i)).c_str());
            store.SetStringValue(("Runtime" + std::to_string(i)).c_str(), "r");
            if (i % 50 == 0)
                store.Reload(&lookup);
        }
    });
    writer.join();
    while (nReads == 0)
        std::this_thread::yield();
    bDone = true;
    for (std::thread& reader : readers)
        reader.join();
    CaptureSupport::SetEnableNormalCapture(true);
    EXPECT_EQ(0, nMismatches);
    ExpectAnswer(store, "Alpha", true, "v199", "Internal");
    ExpectAnswer(store, "Runtime199", true, "r", "Internal");
}

namespace
{

// Serves the texts; inside the load of the option definitions it runs a hook first.
class HookedDefinitionsLoader : public TextConfigLoader
{
public:
    HookedDefinitionsLoader(const char* szDefinitions, std::function<void()> fnHook)
        : TextConfigLoader(std::map<std::string, std::string>{{"ConfigurationDefinition", szDefinitions}}),
          m_fnHook(std::move(fnHook))
    {
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int nSource, int nLocation, XMLDataWrapper* pOutput,
                             zelkString* pError) override
    {
        if (sConfigName == "ConfigurationDefinition" && m_fnHook)
            m_fnHook();
        return TextConfigLoader::GetNextConfigPacket(sConfigName, nSource, nLocation, pOutput, pError);
    }

private:
    std::function<void()> m_fnHook;
};

} // namespace

// Mended: Initialize and Reload held the store's lock while they asked the tracker for the
// option definitions, and the tracker held its own across their load, which reads the
// store: a reader of the store on another thread (a comm thread's load, for one) waited
// for the whole load, and one that held the tracker's lock meanwhile never got through.
// Another thread reads the store while its definitions load.
TEST_F(ConfigOptionsTest, TheStoreIsReadOnAnotherThreadWhileItsDefinitionsLoad)
{
    const auto ReadDuringTheLoad = [this](bool bReload) {
        SimpleValueLookup lookup;
        ASSERT_NO_FATAL_FAILURE(LoadLookup(lookup));
        ProbeOptions store;
        if (bReload)
        {
            ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup, Definitions()));
        }
        std::promise<void> read;
        std::future<void> readDone = read.get_future();
        std::thread reader;
        bool bReadDuringLoad = false;
        StructuralConfigLoader::SetConfigLoader(new HookedDefinitionsLoader(kDefinitions, [&] {
            reader = std::thread([&] {
                AskOption(store, "Alpha");
                read.set_value();
            });
            bReadDuringLoad = readDone.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        }));
        EXPECT_TRUE(bReload ? store.Reload(&lookup) : store.Initialize("BaseConfigDef", &lookup));
        if (reader.joinable())
            reader.join();
        EXPECT_TRUE(bReadDuringLoad) << "the reader waited for the end of the load";
        ExpectAnswer(store, "Alpha", true, "base-a", "Store");
    };
    for (const bool bReload : {false, true})
    {
        SCOPED_TRACE(bReload ? "Reload" : "Initialize");
        ReadDuringTheLoad(bReload);
        // After the store, which reads the tracker's definitions to its end.
        ConfigTracker::ReleaseConfigTracker();
    }
}

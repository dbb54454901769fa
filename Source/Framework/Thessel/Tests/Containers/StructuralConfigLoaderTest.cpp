// Configuration by name: InitializeConfig loads the first document of a configuration
// read-only and merges the further ones in order; the process-wide loader is owned by the
// class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConfigLoaderBase.h"
#include "FeatureMergeTestSupport.h"
#include "StructuralConfigLoader.h"
#include "TableValueLookup.h"
#include "TdcTestTypes.h"
#include "XMLDataWrapper.h"

using namespace FeatureMergeTesting;

namespace
{

// Runs InitializeConfig of a TestRootType against a loader that serves its documents from memory.
// Install hands a FakeConfigLoader to the static StructuralConfigLoader; InitializeConfig then
// asks that loader for the number of sources, the number of locations in a source and one packet
// per location. The loader logs each request, so a test can check both the resulting entries and
// which documents were asked for, and in what order. The installed loader is process-wide state,
// so the fixture releases it after each test.
const char* const CONFIG_NAME = "TestConfig";
// Option references are resolved in CDATA values.
// A location whose document cannot be read.
const char* const UNREADABLE = "<TestRoot><Entry";

// Entry B follows A so that the tests can see where a feature's entry lands: one placed after A
// must come out between the two.
const char* const STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT = "<TestRoot Name=\"Lane\">"
                                  "<Entry Key=\"A\"><Name><![CDATA[RefLookup=Greeting]]></Name></Entry>"
                                  "<Entry Key=\"B\"/>"
                                  "</TestRoot>";
// Entry D names its neighbour by key and feature together, entry A of "Base", a feature the base
// document itself never spells out.
const char* const FEATURE_1 = "<TestRoot FeatureID=\"F1\">"
                              "<Entry Key=\"D\" PlacementIndex=\"A\" PlacementFeature=\"Base\">"
                              "<Name><![CDATA[RefLookup=Greeting]]></Name></Entry>"
                              "</TestRoot>";
// Placed after an entry of the first feature, so it only lands there when F1 came first.
const char* const FEATURE_2 = "<TestRoot FeatureID=\"F2\">"
                              "<Entry Key=\"E\" PlacementIndex=\"D\" PlacementFeature=\"F1\"/>"
                              "</TestRoot>";

// A configuration of load sources, each a list of document texts, for the name CONFIG_NAME.
class FakeConfigLoader : public ConfigLoaderBase
{
public:
    // The outer vector is the source and the inner one the location. The counter is optional and
    // not owned; when given, it must outlive the loader, because the destructor writes to it.
    FakeConfigLoader(std::vector<std::vector<std::string>> sources, int* pDeleted = nullptr)
        : m_sources(std::move(sources)), m_pDeleted(pDeleted)
    {
        // The value differs from the "hi" of the caller's own lookup in
        // NullLookupMeansTheLoadersOwn, so an entry's name shows which lookup resolved it.
        m_lookup.m_values["Greeting"] = "hello";
    }
    ~FakeConfigLoader() override
    {
        if (m_pDeleted != nullptr)
            ++*m_pDeleted;
    }

    // An unknown name has no sources, which is how a test gets a loader that is installed but has
    // nothing to load.
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override
    {
        return sConfigName == CONFIG_NAME ? static_cast<int>(m_sources.size()) : 0;
    }
    // The index is not checked, so the caller has to stay below the count returned by
    // GetConfigLoadSourceLength.
    int GetConfigSourceLocationLength(const zelkString&, int nSource) override
    {
        return static_cast<int>(m_sources[nSource].size());
    }
    bool GetNextConfigPacket(const zelkString&, int nSource, int nLocation, XMLDataWrapper* pOutput,
                             zelkString*) override
    {
        // Logged before the parse, so a location that cannot be read still appears in the list,
        // such as "0.1" for the second location of the first source.
        m_requests.push_back(std::to_string(nSource) + "." + std::to_string(nLocation));
        if (!pOutput->LoadFromXML(m_sources[nSource][nLocation].c_str()))
        {
            // The parser's own reason is kept here, so that a test can compare the container's
            // message with it without fixing the parser's wording.
            m_sLoadError = pOutput->GetLastError();
            return false;
        }
        return true;
    }
    // The loader keeps ownership; the pointer is good for as long as the loader lives.
    ValueLookupBase* GetLookupRef() override { return &m_lookup; }

    std::vector<std::vector<std::string>> m_sources;
    // One "source.location" text per requested packet, both counted from 0, in the order of the
    // calls.
    std::vector<std::string> m_requests;
    std::string m_sLoadError;
    TableValueLookup m_lookup;
    int* m_pDeleted;
};

class StructuralConfigLoaderTest : public FeatureMergeFixture
{
protected:
    // The loader is released before the base fixture ends. NothingToLoadLeavesTheContainerAsItWas
    // depends on this, as it starts by expecting that no loader is installed.
    void TearDown() override
    {
        StructuralConfigLoader::ReleaseStaticPointers();
        FeatureMergeFixture::TearDown();
    }

    // Installs a loader of the given sources; the class owns it, the test only looks.
    FakeConfigLoader& Install(std::vector<std::vector<std::string>> sources)
    {
        // Allocated with new and not held by a smart pointer, because SetConfigLoader takes
        // ownership. The returned reference ends with the next replacement or release.
        FakeConfigLoader* pLoader = new FakeConfigLoader(std::move(sources));
        StructuralConfigLoader::SetConfigLoader(pLoader);
        return *pLoader;
    }
};

TEST_F(StructuralConfigLoaderTest, LoadsTheFirstDocumentReadOnlyAndMergesTheRestInOrder)
{
    // Two sources with one and two locations give the requests 0.0, 1.0 and 1.1.
    FakeConfigLoader& loader = Install({{STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT}, {FEATURE_1, FEATURE_2}});
    TestRootType root(false);

    root.InitializeConfig(CONFIG_NAME, nullptr);

    EXPECT_TRUE(root.Valid());
    EXPECT_EQ((std::vector<std::string>{"0.0", "1.0", "1.1"}), loader.m_requests);
    // The base gives A B, D goes after A to make A D B, and E goes after D of F1 to make A D E B.
    EXPECT_EQ("A/Base D/F1 E/F2 B/Base", EntryOrder(root));
    EXPECT_EQ(" and @FeatureID='Base' and @Merged='Yes'", root.GetMergeAttributes());
    EXPECT_EQ("", root.GetLastError());
    // Read-only: the document is gone and copies are refused.
    EXPECT_EQ(nullptr, root.GetContainedDataPtr());
    // The refused copy sets the last error, so the check for an empty error has to come before it.
    EXPECT_EQ(nullptr, root.Clone());
    EXPECT_EQ("Clone not supported for read only objects", root.GetLastError());
}

TEST_F(StructuralConfigLoaderTest, NullLookupMeansTheLoadersOwn)
{
    Install({{STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT, FEATURE_1}});
    TestRootType byLoader(false);
    byLoader.InitializeConfig(CONFIG_NAME, nullptr);
    EXPECT_EQ("hello", byLoader.GetEntry(zelkString("A"))->GetName());
    EXPECT_EQ("hello", byLoader.GetEntry(zelkString("D"))->GetName());

    // Declared before the container that uses it, so it is destroyed after it.
    TableValueLookup own;
    own.m_values["Greeting"] = "hi";
    TestRootType byCaller(false);
    byCaller.InitializeConfig(CONFIG_NAME, &own);
    EXPECT_EQ("hi", byCaller.GetEntry(zelkString("A"))->GetName());
    // D comes from the merged document, so the caller's lookup serves the merges as well as the
    // first load.
    EXPECT_EQ("hi", byCaller.GetEntry(zelkString("D"))->GetName());
}

TEST_F(StructuralConfigLoaderTest, UnreadableDocumentStopsTheRest)
{
    FakeConfigLoader& loader = Install({{STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT, UNREADABLE, FEATURE_1}});
    TestRootType root(false);

    root.InitializeConfig(CONFIG_NAME, nullptr);

    EXPECT_TRUE(root.Valid());
    EXPECT_EQ("A/Base B/Base", EntryOrder(root));
    // There is no "0.2": the feature after the unreadable document is not even requested.
    EXPECT_EQ((std::vector<std::string>{"0.0", "0.1"}), loader.m_requests);
    // An assertion, since with an empty reason the comparison below would prove nothing about the
    // message.
    ASSERT_FALSE(loader.m_sLoadError.empty());
    EXPECT_EQ("Error Loading Config XML: " + loader.m_sLoadError, root.GetLastError());
    EXPECT_EQ(-1, root.GetLastErrorNum());
}

TEST_F(StructuralConfigLoaderTest, UnreadableFirstDocumentLeavesTheContainerInvalid)
{
    // The second document is readable, yet it does not take the place of the first one.
    FakeConfigLoader& loader = Install({{UNREADABLE, STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT}});
    TestRootType root(false);

    root.InitializeConfig(CONFIG_NAME, nullptr);

    EXPECT_FALSE(root.Valid());
    EXPECT_EQ(0, root.GetEntryLength());
    EXPECT_EQ((std::vector<std::string>{"0.0"}), loader.m_requests);
    EXPECT_EQ("Error Loading Config XML: " + loader.m_sLoadError, root.GetLastError());
}

TEST_F(StructuralConfigLoaderTest, ValidContainerMergesEveryDocumentTheFirstIncluded)
{
    Install({{FEATURE_1, STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT}});
    // Constructed valid, unlike in the other tests, so the first document is merged into it
    // instead of being loaded.
    TestRootType root(true);

    root.InitializeConfig(CONFIG_NAME, nullptr);

    // The placement of the first finds no reference yet; the second merges as "Base".
    EXPECT_EQ("A/Base B/Base", EntryOrder(root));
    EXPECT_EQ(" and @FeatureID='Base' and @Merged='Yes'", root.GetMergeAttributes());
    EXPECT_EQ("Lane", root.GetName());
}

TEST_F(StructuralConfigLoaderTest, NothingToLoadLeavesTheContainerAsItWas)
{
    // No loader is installed at this point, which is reported as an error. The second half has a
    // loader that does not know the name, and that leaves the container invalid without any error.
    TestRootType root(false);
    root.InitializeConfig(CONFIG_NAME, nullptr);
    EXPECT_FALSE(root.Valid());
    EXPECT_EQ("Config Loader Interface Class not loaded!!!", root.GetLastError());
    EXPECT_EQ(-1, root.GetLastErrorNum());

    Install({{STRUCTURAL_CONFIG_LOADER_BASE_DOCUMENT}});
    TestRootType unknown(false);
    unknown.InitializeConfig("NoSuchConfig", nullptr);
    EXPECT_FALSE(unknown.Valid());
    EXPECT_EQ("", unknown.GetLastError());
}

TEST_F(StructuralConfigLoaderTest, InstalledLoaderIsOwnedByTheClass)
{
    int nFirstDeleted = 0;
    int nSecondDeleted = 0;
    FakeConfigLoader* pFirst = new FakeConfigLoader({}, &nFirstDeleted);
    FakeConfigLoader* pSecond = new FakeConfigLoader({}, &nSecondDeleted);

    StructuralConfigLoader::SetConfigLoader(pFirst);
    // Installing the same loader again must not delete it, or the class would be left holding a
    // dead pointer.
    StructuralConfigLoader::SetConfigLoader(pFirst);
    EXPECT_EQ(0, nFirstDeleted);
    EXPECT_EQ(pFirst, StructuralConfigLoader::GetConfigLoader());

    StructuralConfigLoader::SetConfigLoader(pSecond);
    EXPECT_EQ(1, nFirstDeleted);
    EXPECT_EQ(pSecond, StructuralConfigLoader::GetConfigLoader());

    StructuralConfigLoader::ReleaseStaticPointers();
    EXPECT_EQ(1, nSecondDeleted);
    EXPECT_EQ(nullptr, StructuralConfigLoader::GetConfigLoader());
    // A second release finds nothing to delete, so the counter stays at 1. TearDown relies on this
    // too, as it releases once more.
    StructuralConfigLoader::ReleaseStaticPointers();
    EXPECT_EQ(1, nSecondDeleted);
}

TEST_F(StructuralConfigLoaderTest, LookupWithoutItsOwnValidationAcceptsEverything)
{
    TableValueLookup lookup;
    EXPECT_TRUE(lookup.ValidateContent(nullptr));
}

} // namespace

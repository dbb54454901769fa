// The set-up of the configuration document tests: a fresh lane tree (Bin the working
// folder) whose Config holds the test documents of Tests/data/config and the repository's
// template configuration with the base data template, the XML engine started on it as
// the framework loader starts it, and a configuration loader that answers from a
// catalogue as the system configuration loader does. Every data object a test makes must
// be gone when it ends: the fixture checks the count of live containers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ConfigLoaderBase.h"
#include "ConfigTypes.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LaneTreeTest.h"
#include "PacketLoader.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"

namespace ConfigTypesTesting
{

typedef std::unique_ptr<XMLDataWrapper> Document;

// Answers for StructuralConfigLoader::InitializeConfig from a catalogue: the first file
// that reads becomes the catalogue, read-only; every later one is merged onto it. The
// documents handed out are recorded in order.
class CatalogueLoader : public ConfigLoaderBase
{
public:
    CatalogueLoader() : m_catalogue(false) {}

    void Read(const std::vector<std::string>& vPaths)
    {
        for (const std::string& strPath : vPaths)
        {
            if (!m_catalogue.Valid())
                m_catalogue.LoadFromFile(nullptr, strPath.c_str(), true);
            else
                m_catalogue.MergeFromFile(nullptr, strPath.c_str());
        }
    }

    TarviaConfigType& Catalogue() { return m_catalogue; }
    const std::vector<std::string>& Loaded() const { return m_vLoaded; }

    int GetConfigLoadSourceLength(const zelkString& sConfigName) override
    {
        ConfigDefType* pConfig = m_catalogue.Valid() ? m_catalogue.GetConfig(sConfigName) : nullptr;
        return pConfig != nullptr ? pConfig->GetLoadSourceLength() : 0;
    }

    int GetConfigSourceLocationLength(const zelkString& sConfigName, int nSource) override
    {
        SourceLocationType* pLocations = Locations(sConfigName, nSource);
        return pLocations != nullptr ? pLocations->GetSrcPathLength() : 0;
    }

    bool GetNextConfigPacket(const zelkString& sConfigName, int nSource, int nLocation, XMLDataWrapper* pOutput,
                             zelkString* pSourceFile) override
    {
        SourceLocationType* pLocations = Locations(sConfigName, nSource);
        if (pLocations == nullptr || nLocation < 0 || nLocation >= pLocations->GetSrcPathLength())
            return false;
        const zelkString sPath = pLocations->GetSrcPath(nLocation);
        if (pSourceFile != nullptr)
            *pSourceFile = sPath;
        m_vLoaded.push_back(sPath);
        return pOutput->Load(SupportFunc::GetPlatformPath(sPath.c_str()).c_str()) != FALSE;
    }

    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    // Asking for a load source at the length would append one: the index is checked first.
    SourceLocationType* Locations(const zelkString& sConfigName, int nSource)
    {
        ConfigDefType* pConfig = m_catalogue.Valid() ? m_catalogue.GetConfig(sConfigName) : nullptr;
        if (pConfig == nullptr || nSource < 0 || nSource >= pConfig->GetLoadSourceLength())
            return nullptr;
        return pConfig->GetLoadSource(nSource)->GetSourceLocations();
    }

    TarviaConfigType m_catalogue;
    std::vector<std::string> m_vLoaded;
};

class ConfigTypesTest : public XMLEngineFixture<LaneTreeTest>
{
protected:
    void SetUp() override
    {
        LaneTreeTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path config = m_root / "Config";
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(LANE_TEST_DATA_DIR) / "config"))
            fs::copy_file(entry.path(), config / entry.path().filename());
        const fs::path repository = RepositoryConfig();
        fs::create_directory(config / "Templates");
        fs::copy_file(repository / "TransformerConfig.dat", config / "TransformerConfig.dat");
        for (const char* szTemplate : {"SchemaTransform.xsl", "SchemaTypes.xml"})
            fs::copy_file(repository / "Templates" / szTemplate, config / "Templates" / szTemplate);
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine(kLaneTransformerConfig));
        m_nContainers = TypedDataContainer::s_TypeDataContainerCnt;
    }

    void TearDown() override
    {
        StructuralConfigLoader::ReleaseStaticPointers();
        EXPECT_EQ(m_nContainers, TypedDataContainer::s_TypeDataContainerCnt) << "data objects left alive";
        StopXMLEngine();
        LaneTreeTest::TearDown();
    }

    // Installs a loader reading the catalogue files (paths from Bin) as the process's
    // configuration loader, which owns it from then on.
    static CatalogueLoader* InstallCatalogue(const std::vector<std::string>& vPaths)
    {
        CatalogueLoader* pLoader = new CatalogueLoader();
        pLoader->Read(vPaths);
        StructuralConfigLoader::SetConfigLoader(pLoader);
        return pLoader;
    }

    // A new document root of class T loaded by the name as the engine loads it: the first
    // packet read-only, each further one merged on as a feature.
    template <class T>
    static std::unique_ptr<T> LoadByName(const char* szName, std::vector<std::string> vPackets)
    {
        StructuralConfigLoader::SetConfigLoader(new PacketLoader({{szName, std::move(vPackets)}}));
        std::unique_ptr<T> pRoot(new T(false));
        pRoot->InitializeConfig(szName, nullptr);
        EXPECT_TRUE(pRoot->Valid()) << Str(pRoot->GetLastError());
        return pRoot;
    }

    // A new object of class T read from the text, writable (it keeps a copy of the
    // document) or read-only.
    template <class T>
    static std::unique_ptr<T> Read(const std::string& strXML, bool bReadOnly = false)
    {
        std::unique_ptr<T> pObject(new T(false));
        Document pDocument = FromText(strXML);
        pObject->LoadFromDataPacket(nullptr, bReadOnly ? pDocument.release() : pDocument.get(), bReadOnly);
        EXPECT_TRUE(pObject->Valid()) << strXML;
        return pObject;
    }

    // Dumps a document root both ways, as DOM nodes and by query into a document holding
    // only its root element, and reads each dump into a new T: describe gives the same
    // text for both, and for a copy of the first, as for the root itself.
    template <class T, class Describe>
    static void ExpectDumpsReadAgain(T& root, Describe describe)
    {
        const std::string strOriginal = describe(root);
        std::unique_ptr<XMLDataWrapper> pBuilt(root.BuildAndReturnDataContent());
        ASSERT_NE(nullptr, pBuilt);
        T rereadBuilt(false);
        ASSERT_TRUE(rereadBuilt.LoadFromDataPacket(nullptr, pBuilt.get(), false));
        EXPECT_EQ(strOriginal, describe(rereadBuilt)) << Text(pBuilt.get());

        const std::string strName = Str(root.GetContainerName());
        std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(Factory().GetNewFullFunctionXMLDataWrapper(
            ("<" + strName + "></" + strName + ">").c_str(), false));
        ASSERT_TRUE(root.DumpMergeContents("", pQueried.get(), -1, false)) << Str(root.GetLastError());
        pQueried->RebuildDocumentWrapper();
        T rereadQueried(false);
        ASSERT_TRUE(rereadQueried.LoadFromDataPacket(nullptr, pQueried.get(), false));
        EXPECT_EQ(strOriginal, describe(rereadQueried)) << Text(pQueried.get());

        std::unique_ptr<TypedDataContainer> pCopy(rereadBuilt.Clone());
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ(strOriginal, describe(static_cast<T&>(*pCopy)));
    }

    // A read-only object refuses write-back and copies, and says why.
    static void ExpectReadOnly(TypedDataContainer& object)
    {
        SCOPED_TRACE(Str(object.GetContainerName()));
        EXPECT_FALSE(object.UpdateContainedData());
        EXPECT_EQ("Update not supported for read only objects", Str(object.GetLastError()));
        EXPECT_EQ(nullptr, object.Clone());
        EXPECT_EQ("Clone not supported for read only objects", Str(object.GetLastError()));
        EXPECT_EQ(-1, object.GetLastErrorNum());
    }

    // The object as the document its members make, merge attributes included.
    static std::string Dump(TypedDataContainer& object)
    {
        std::unique_ptr<XMLDataWrapper> pContent(object.BuildAndReturnDataContent());
        return pContent ? std::string(pContent->GetContainedXML(TRUE, false)) : std::string("(no document)");
    }

    static std::string Str(const zelkString& s) { return std::string(s); }

    std::string IssueLog() { return ReadFile(m_root / "Capture" / "FeatureLoadIssueList.log"); }

private:
    int m_nContainers = 0;
};

} // namespace ConfigTypesTesting

// The frame of the tests of the loader's readers: the configuration tracker serves the
// documents a test gives through a test configuration loader, and an option store is
// built from the tracker's "ConfigurationDefinition" with every option at its default.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "ConfigurationDefinitionType.h"
#include "OptionTestFixture.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"

// The store with its definitions in view.
class ProbeStore : public ConfigOptions
{
public:
    OptionsConfigDefType* Definition(const char* szName) { return GetDefinition(zelkString(szName)); }
};

class TrackedConfigFixture : public OptionTestFixture
{
protected:
    void TearDown() override
    {
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        OptionTestFixture::TearDown();
    }

    // Installs a loader that serves the documents by configuration name.
    static void ServeConfigs(std::map<std::string, std::string> configs)
    {
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::move(configs)));
    }

    // A store of the tracker's definitions without a value lookup: every option at its default.
    static std::unique_ptr<ProbeStore> TrackedStore()
    {
        std::unique_ptr<ProbeStore> pStore(new ProbeStore());
        EXPECT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        return pStore;
    }

    // An option-definition document of the definitions and configuration views given.
    static std::string DefinitionDocument(const std::string& strDefs, const std::string& strViews = "")
    {
        return "<ConfigDefRoot><ConfigurationDefinition>" + strDefs + "</ConfigurationDefinition>" +
               (strViews.empty() ? "" : "<ConfigurationViews>" + strViews + "</ConfigurationViews>") +
               "</ConfigDefRoot>";
    }

    // One option definition: name, type, default value and further elements.
    static std::string Definition(const std::string& strName, const std::string& strType,
                                  const std::string& strDefault, const std::string& strMore = "")
    {
        return "<ConfigDef Name='" + strName + "'><Type>" + strType + "</Type><DefaultValue>" + strDefault +
               "</DefaultValue>" + strMore + "</ConfigDef>";
    }
};

// The same frame with the lane tree's Bin as working folder, where the framework runs and
// its relative paths start.
class TrackedConfigInBinFixture : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "Bin");
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_previousFolder);
        TrackedConfigFixture::TearDown();
    }

private:
    std::filesystem::path m_previousFolder;
};

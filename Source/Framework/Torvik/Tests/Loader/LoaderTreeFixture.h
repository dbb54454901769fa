// The frame of the framework loader tests: a fresh lane tree (Bin/ as the working folder,
// Config/ with Personalizations/, Shared/ with Personalizations/, Capture/), removed
// afterwards, and the process-wide switches the loader sets put back.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../../../Thessel/Tests/ScratchFolder.h"
#include "CaptureSupport.h"
#include "Torvik.h"
#include "ValueLookupBase.h"

// The installed option store's value of the option, or "<none>".
inline std::string StoreValue(const char* szName)
{
    ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
    zelkString strValue;
    zelkString strSource;
    if (pStore == nullptr || !pStore->GetStringValue(szName, strValue, strSource))
        return "<none>";
    return strValue;
}

// The working folder and the two capture switches belong to the whole process, so two of these
// tests cannot run at once in one process. A derived fixture with a SetUp or TearDown of its own
// has to call these, or the tree is not built or the process state is not put back.
class LoaderTreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree comes first because the working folder is moved into it below.
        // create_directories accepts a folder that is already there, so the order of the names
        // does not matter.
        m_root = MakeScratchFolder("LoaderTree.");
        for (const char* szFolder : {"Bin", "Config", "Config/Personalizations", "Shared", "Shared/Personalizations",
                                     "Capture"})
            std::filesystem::create_directories(m_root / szFolder);
        // Read before the move, as it could not be recovered afterwards. From Bin a relative path
        // such as ../Config/Base.xml leads into this test's own tree.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "Bin");
        // Saved here so that a test may flip either switch freely; TearDown writes both back.
        m_bDebugCapture = CaptureSupport::GetEnableDebugCapture();
        m_bNormalCapture = CaptureSupport::GetEnableNormalCapture();
    }

    void TearDown() override
    {
        CaptureSupport::SetEnableDebugCapture(m_bDebugCapture);
        CaptureSupport::SetEnableNormalCapture(m_bNormalCapture);
        // Leave the tree before deleting it: otherwise the process would stand in a removed folder
        // and the next SetUp could not read its current path.
        std::filesystem::current_path(m_previousFolder);
        // With an error code remove_all reports a failed removal here and does not throw, so
        // leftovers do not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    // Writes the text to <root>/<relative> and returns the full path.
    std::string Write(const std::string& strRelative, const std::string& strText)
    {
        // The folder part of the relative path must exist already, since the stream creates no
        // folders. An existing file is replaced, and binary mode keeps line ends as given.
        const std::filesystem::path path = m_root / strRelative;
        std::ofstream out(path, std::ios::binary);
        out << strText;
        return path.string();
    }

    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string ConfigDir() const { return (m_root / "Config").string(); }

    static std::string Options(const std::string& strEntries)
    {
        return "<BehavioralConfigValues>" + strEntries + "</BehavioralConfigValues>";
    }

    // Name and value go in unescaped, so they must be valid XML text already. Option("Color",
    // "red") gives <Config Name="Color"><Value>red</Value></Config>, ready to be joined with
    // others and passed to Options().
    static std::string Option(const std::string& strName, const std::string& strValue)
    {
        return "<Config Name=\"" + strName + "\"><Value>" + strValue + "</Value></Config>";
    }

    // A catalogue fragment naming one file for each configuration.
    static std::string Catalogue(std::initializer_list<std::pair<std::string, std::string>> entries)
    {
        std::string strText = "<TarviaConfig>";
        for (const auto& entry : entries)
            strText += "<Config Name=\"" + entry.first + "\"><ConfigType>Structural</ConfigType><LoadSource>"
                       "<SourceType>File</SourceType><SourceLocations><SrcPath>" + entry.second +
                       "</SrcPath></SourceLocations></LoadSource></Config>";
        return strText + "</TarviaConfig>";
    }

    // Feature file, catalogue, option definitions ("Color" and "Unset") and factory map of a
    // complete tree.
    void WriteConfiguration()
    {
        // The files name one another by full path, so they are found whatever the working folder
        // is. The chain runs from the feature file to Base.xml, and from there to the definitions
        // and the factory map.
        const std::string strConfig = ConfigDir();
        Write("Config/TarviaFeatureDefinition.xml",
              "<TarviaFeatureDefinition><TarviaFeature><FeatureID>Base</FeatureID><ConfigPath>" + strConfig +
                  "/Base.xml</ConfigPath></TarviaFeature></TarviaFeatureDefinition>");
        Write("Config/Base.xml", Catalogue({{"ConfigurationDefinition", strConfig + "/ConfigDef.xml"},
                                            {"FactoryConfig", strConfig + "/FactoryConfig.xml"}}));
        // Each option has a default of its own, "grey" and "kept", so a value read back shows
        // whether it came from these definitions.
        Write("Config/ConfigDef.xml", "<ConfigDefRoot><ConfigurationDefinition>"
                                      "<ConfigDef Name='Color'><Type>string</Type><DefaultValue>grey</DefaultValue>"
                                      "</ConfigDef>"
                                      "<ConfigDef Name='Unset'><Type>string</Type><DefaultValue>kept</DefaultValue>"
                                      "</ConfigDef>"
                                      "</ConfigurationDefinition></ConfigDefRoot>");
        // HalfFactory has a library but no ComponentClassFactory, which puts an incomplete entry
        // beside the complete TorvikFactory one.
        Write("Config/FactoryConfig.xml",
              "<FactoryConfig><Factory name='TorvikFactory'><LibraryPath>Torvik.dll</LibraryPath>"
              "<ComponentClassFactory>CreateNewTorvikFactory</ComponentClassFactory></Factory>"
              "<Factory name='HalfFactory'><LibraryPath>Half.dll</LibraryPath></Factory></FactoryConfig>");
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previousFolder;
    bool m_bDebugCapture = false;
    bool m_bNormalCapture = true;
};

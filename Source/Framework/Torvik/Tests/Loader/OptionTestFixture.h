// The frame of the option tests: the XML engine and the factory pool started as the
// framework loader starts them, and a fresh temporary lane tree (Bin/, Config/, Capture/)
// for the option files, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FactoryBase.h"
#include "XMLDataWrapper.h"

class OptionTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        ASSERT_TRUE(XMLDataWrapper::bInitialized);
        std::string strTemplate = (std::filesystem::temp_directory_path() / "OptionTest.XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(&strTemplate[0]));
        m_root = strTemplate;
        for (const char* szFolder : {"Bin", "Config", "Capture"})
            std::filesystem::create_directory(m_root / szFolder);
    }

    void TearDown() override
    {
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    // Writes the text to Config/<szName> and returns the file's full path.
    std::string WriteConfigFile(const char* szName, const std::string& strText)
    {
        const std::filesystem::path path = m_root / "Config" / szName;
        std::ofstream out(path);
        out << strText;
        return path.string();
    }

    static std::string ReadFile(const std::string& strPath)
    {
        std::ifstream in(strPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // An option-value document of the given Config entries.
    static std::string OptionDocument(const std::string& strEntries)
    {
        return "<BehavioralConfigValues>" + strEntries + "</BehavioralConfigValues>";
    }

    std::filesystem::path m_root;
};

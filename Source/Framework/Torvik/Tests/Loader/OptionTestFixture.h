// The frame of the option tests: the XML engine and the factory pool started as the
// framework loader starts them, and a fresh temporary lane tree (Bin/, Config/, Capture/)
// for the option files, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../../../Thessel/Tests/ScratchFolder.h"
#include "FactoryBase.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"

// One text lookup, with outputs that show whether they were touched.
struct OptionAnswer
{
    bool bFound;
    std::string strValue;
    std::string strSource;
};

inline OptionAnswer AskOption(ValueLookupBase& lookup, const char* szName)
{
    zelkString strValue("untouched");
    zelkString strSource("untouched");
    const bool bFound = lookup.GetStringValue(szName, strValue, strSource);
    return {bFound, strValue, strSource};
}

inline void ExpectAnswer(ValueLookupBase& lookup, const char* szName, bool bFound, const char* szValue,
                         const char* szSource)
{
    const OptionAnswer answer = AskOption(lookup, szName);
    EXPECT_EQ(bFound, answer.bFound) << szName;
    EXPECT_EQ(szValue, answer.strValue) << szName;
    EXPECT_EQ(szSource, answer.strSource) << szName;
}

// One row of a table of expected answers.
struct ExpectedOption
{
    const char* szName;
    bool bFound;
    const char* szValue;
    const char* szSource;
};

template <size_t N>
void ExpectAnswers(ValueLookupBase& lookup, const ExpectedOption (&rows)[N])
{
    for (const ExpectedOption& row : rows)
        ExpectAnswer(lookup, row.szName, row.bFound, row.szValue, row.szSource);
}

class OptionTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        ASSERT_TRUE(XMLDataWrapper::bInitialized);
        m_root = MakeScratchFolder("OptionTest.");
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

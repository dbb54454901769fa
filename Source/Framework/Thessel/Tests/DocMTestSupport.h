// Shared set-up of the document support tests: the XML engine started for one test, a
// fresh program tree (Bin/ as the working folder, Config/ and Capture/ beside it) and
// stand-in wrapper addresses for the client protocol.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "DocMParsed.h"
#include "ScratchFolder.h"

class XMLDataWrapper;

namespace DocMTestSupport
{

// Starts Xerces, the Xalan transformer and the XPath evaluator as the wrapper's engine start
// does, and stops them again after the test as its stop does, the parsed supports' pooled
// parsers first.
class XMLEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
        XALAN_CPP_NAMESPACE::XalanTransformer::initialize();
        XALAN_CPP_NAMESPACE::XPathEvaluator::initialize();
    }

    void TearDown() override
    {
        XALAN_CPP_NAMESPACE::XPathEvaluator::terminate();
        XALAN_CPP_NAMESPACE::XalanTransformer::terminate();
        DocMParsed::ReleasePooledParsers();
        XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
    }
};

// A fresh temporary program tree; the working folder is its Bin/ until destruction.
class ProgramTree
{
public:
    ProgramTree()
    {
        m_root = MakeScratchFolder("DocMTest.");
        for (const char* szFolder : {"Bin", "Config", "Capture"})
            std::filesystem::create_directories(m_root / szFolder);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "Bin");
    }
    ~ProgramTree()
    {
        std::error_code error;
        std::filesystem::current_path(m_previous, error);
        std::filesystem::remove_all(m_root, error);
    }
    ProgramTree(const ProgramTree&) = delete;
    ProgramTree& operator=(const ProgramTree&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Path(const std::string& strRelative) const { return m_root / strRelative; }

    // Writes strText to the file at strRelative (folders made as needed); returns its path.
    std::string Write(const std::string& strRelative, const std::string& strText) const
    {
        const std::filesystem::path path = m_root / strRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << strText;
        return path.string();
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string TestXMLFile(const char* szName)
{
    return std::string(LANE_TEST_DATA_DIR) + "/xml/" + szName;
}

// Distinct wrapper addresses for the client protocol; never dereferenced.
inline XMLDataWrapper* StandInParent(int nIndex)
{
    static char s_cells[16];
    return reinterpret_cast<XMLDataWrapper*>(&s_cells[nIndex % 16]);
}

} // namespace DocMTestSupport

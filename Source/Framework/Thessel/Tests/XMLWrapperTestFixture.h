// A running XML engine and factory pool for the length of one test, as the framework loader
// provides them, and wrappers made through ThesselFactory. Wrappers must be gone before the
// test ends: hold them in Wrapper locals.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"

namespace
{

typedef std::unique_ptr<XMLDataWrapper> Wrapper;

class XMLWrapperTestFixture : public XMLEngineFixture<::testing::Test>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartXMLEngine()); }

    void TearDown() override
    {
        StopXMLEngine();
        if (!m_tempFolder.empty())
            std::filesystem::remove_all(m_tempFolder);
    }

    // A writable wrapper loaded from Tests/data/xml/<szName>.
    static Wrapper FromDataFile(const char* szName)
    {
        const std::string strPath = DataFile(szName);
        Wrapper p(Factory().GetNewXMLDataWrapper());
        EXPECT_TRUE(p->Load(strPath.c_str())) << strPath << ": " << p->GetLastError();
        return p;
    }

    static std::string DataFile(const char* szName) { return std::string(LANE_TEST_DATA_DIR) + "/xml/" + szName; }

    // A fresh folder of this test's own, removed at the end.
    const std::filesystem::path& TempFolder()
    {
        if (m_tempFolder.empty())
        {
            m_tempFolder = MakeScratchFolder("xmlwrapper-");
        }
        return m_tempFolder;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream stInput(path, std::ios::binary);
        std::ostringstream stContents;
        stContents << stInput.rdbuf();
        return stContents.str();
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& strContents)
    {
        std::ofstream stOutput(path, std::ios::binary | std::ios::trunc);
        stOutput << strContents;
    }

private:
    std::filesystem::path m_tempFolder;
};

} // namespace

// A fresh lane tree (Bin, Config, Capture, Extract) in a temporary folder, with Bin as the
// working folder, so that "..\Config\..." paths resolve as on the lane. The old working
// folder comes back and the tree is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScratchFolder.h"

class LaneTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_root = MakeScratchFolder("lane-tree-");
        for (const char* szFolder : {"Bin", "Config", "Capture", "Extract"})
            fs::create_directory(m_root / szFolder);
        m_oldFolder = fs::current_path();
        fs::current_path(m_root / "Bin");
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_oldFolder);
        std::filesystem::remove_all(m_root);
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& strContents)
    {
        std::ofstream stOutput(path, std::ios::binary | std::ios::trunc);
        stOutput << strContents;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream stInput(path, std::ios::binary);
        std::ostringstream stContents;
        stContents << stInput.rdbuf();
        return stContents.str();
    }

    std::filesystem::path m_root;
    std::filesystem::path m_oldFolder;
};

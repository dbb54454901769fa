// Text edits of a lane tree's configuration files, for the tests that run lanehost on a tree
// of their own: read, write, insert before the last occurrence of a text, replace the first.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace LaneTreeFiles
{

inline std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Write(const std::filesystem::path& file, const std::string& strText)
{
    std::ofstream out(file, std::ios::trunc);
    out << strText;
}

// Inserts strText before the last occurrence of strBefore in the file.
inline void Insert(const std::filesystem::path& file, const std::string& strBefore, const std::string& strText)
{
    std::string strAll = Read(file);
    const size_t nAt = strAll.rfind(strBefore);
    ASSERT_NE(std::string::npos, nAt) << file;
    strAll.insert(nAt, strText);
    Write(file, strAll);
}

inline void Replace(const std::filesystem::path& file, const std::string& strOld, const std::string& strNew)
{
    std::string strAll = Read(file);
    const size_t nAt = strAll.find(strOld);
    ASSERT_NE(std::string::npos, nAt) << file;
    strAll.replace(nAt, strOld.size(), strNew);
    Write(file, strAll);
}

} // namespace LaneTreeFiles

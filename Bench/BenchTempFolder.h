// A folder of a benchmark's own under the system's temporary folder, removed with all it
// holds when the object ends: a static one at the program's exit, so that no run leaves its
// files behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class BenchTempFolder
{
public:
    // szPrefix names the folder: "<prefix>.XXXXXX". Empty when it could not be made.
    explicit BenchTempFolder(const char* szPrefix)
    {
        std::string strFolder = (std::filesystem::temp_directory_path() / (std::string(szPrefix) + ".XXXXXX")).string();
        if (::mkdtemp(&strFolder[0]) != nullptr)
            m_path = strFolder;
    }
    ~BenchTempFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    BenchTempFolder(const BenchTempFolder&) = delete;
    BenchTempFolder& operator=(const BenchTempFolder&) = delete;

    bool Made() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

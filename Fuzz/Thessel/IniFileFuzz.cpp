// Feeds arbitrary bytes as an INI file to the readers and the rewriter: INI files come
// from installers and other programs.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ParameterList.h"
#include "SupportFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string s_strPath = "/tmp/lane-ini-fuzz-" + std::to_string(::getpid()) + ".ini";
    {
        std::ofstream stOutput(s_strPath, std::ios::binary | std::ios::trunc);
        stOutput.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    }
    SupportFunc::GetConfigDataValue(s_strPath, "Main", "Key", "default");
    ParameterList list;
    SupportFunc::GetConfigDataList(s_strPath, "Main", &list);
    SupportFunc::SetConfigDataValue(s_strPath, "Main", "Key", "value");
    return 0;
}

// Feeds arbitrary bytes as a sound file to the bounded WAV loader: sound files come from
// content folders that other tools fill. A loaded file never holds more sample bytes than
// the input carries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FactoryBase.h"
#include "LinuxSoundFile.h"

// The factory pool a lane has: the loader's temporary capture supports share one factory.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ZelkQuor::LibraryLoaderPool::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string s_strPath = "/tmp/lane-wav-fuzz-" + std::to_string(::getpid()) + ".wav";
    {
        std::ofstream stOutput(s_strPath, std::ios::binary | std::ios::trunc);
        stOutput.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    }
    auto* pEntry = new AudioPlayList::AudioPlayListEntry;
    pEntry->strFileName = s_strPath.c_str();
    LinuxSoundFile* pFile = LinuxSoundFile::GetNewSoundFile(nullptr, pEntry);
    if (pFile != nullptr)
    {
        if (pFile->IsInitialized())
        {
            if (pFile->GetPlayBufferSize() > nSize)
                abort();
            pFile->GetFormat();
        }
        delete pFile;
    }
    return 0;
}

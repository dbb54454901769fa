// lanetones: writes the lane's prompt tones, one WAV file per "<name>:<frequency>" given,
// as <folder>/<name>.wav. The build runs it to put the tones where the lane's audio
// configuration looks for its sound files.
//
// Usage: lanetones <folder> <name>:<frequency> ...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LaneTones.h"

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: lanetones <folder> <name>:<frequency> ...\n");
        return 2;
    }
    // Every argument is checked before any file is written.
    std::vector<LaneTones::ToneRequest> tones;
    for (int i = 2; i < argc; ++i)
    {
        LaneTones::ToneRequest request;
        std::string strError;
        if (!LaneTones::ParseToneArgument(argv[i], request, strError))
        {
            std::fprintf(stderr, "lanetones: %s\n", strError.c_str());
            return 2;
        }
        tones.push_back(request);
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        std::fprintf(stderr, "lanetones: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const LaneTones::ToneRequest& request : tones)
    {
        const std::filesystem::path file = folder / (request.Name + ".wav");
        const std::vector<unsigned char> bytes = LaneTones::WavFile(LaneTones::ToneSamples(request.Frequency));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::fprintf(stderr, "lanetones: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

// lanetones: writes the lane's prompt tones, one WAV file per "<name>:<frequency>" given,
// as <folder>/<name>.wav. The build runs it to put the tones where the lane's audio
// configuration looks for its sound files.
//
// Usage: lanetones <folder> <name>:<frequency> ...
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LaneTones.h"

namespace
{

const char kUsage[] = "usage: lanetones <folder> <name>:<frequency> ...\n";
const char kHelp[] =
    "Writes one tone per <name>:<frequency> as <folder>/<name>.wav (a name of letters, digits and\n"
    "'_', 50 to 4000 Hz), the folder made if it is not there; the build runs it to write the\n"
    "lane's prompt tones. Every argument is checked before a file is written.\n"
    "  --help, -h  this text\n";

} // namespace

int main(int argc, char** argv)
{
    // --help answers; any other argument that begins with "-" is an option it does not know,
    // refused before anything is written.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '-')
        {
            std::fprintf(stderr, "lanetones: unknown option \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (argc < 3)
    {
        std::fprintf(stderr, "%s", kUsage);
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

// Resolving an audio key into its sound file, as the audio event processor does it for
// every event: GetFilesByKey (look-up entry, then the file search) and FindFile alone,
// with 8 search paths and 4 extensions and the one existing file at the last path and
// the last extension, so every one of the 32 candidates is tried. Against them a plain
// loop of stat calls over the same 32 candidate paths, built before the timing: the rows
// read as the cost of the framework's file test (platform path, case-insensitive match of
// a missing name in its folder) and of the look-up around it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "BaseAudioEventProcessor.h"
#include "ConfigFileBench.h"

namespace
{

const int kPaths = 8;
const char* const kExtensions[] = {"wav", "mp3", "ogg", "au"};

// The lookup document: the search orders and one key without a file name of its own.
std::string LookupDocument(const std::filesystem::path& folder)
{
    std::string strXML = "<AudioLookupConfig><GlobalParams><PathSearchOrder>";
    for (int p = 0; p < kPaths; ++p)
        strXML += "<Path Index=\"" + std::to_string(p) + "\">" + (folder / ("p" + std::to_string(p))).string() +
                  "\\%LANGUAGE%</Path>";
    strXML += "</PathSearchOrder><ExtensionSearchOrder>";
    for (const char* szExtension : kExtensions)
        strXML += std::string("<Extension>") + szExtension + "</Extension>";
    return strXML + "</ExtensionSearchOrder></GlobalParams><AudioKeyMap language=\"en_US\">"
                    "<AudioLookup key=\"Late\"/></AudioKeyMap></AudioLookupConfig>";
}

struct AudioKeyFiles
{
    AudioKeyFiles() : files(std::vector<std::pair<std::string, std::string>>{{"AudioLookup.xml", ""}})
    {
        std::ofstream(files.vPaths[0]) << LookupDocument(files.folder);
        for (int p = 0; p < kPaths; ++p)
        {
            const std::filesystem::path dir = files.folder / ("p" + std::to_string(p)) / "en_US";
            std::filesystem::create_directories(dir);
            for (const char* szExtension : kExtensions)
                candidates.push_back((dir / "Late").string() + "." + szExtension);
        }
        std::ofstream(candidates.back()) << "";
        processor.Initialize();
    }

    BenchConfigFiles::ConfigFiles files;
    std::vector<std::string> candidates;
    BaseAudioEventProcessor processor;
};

AudioKeyFiles& TheFiles()
{
    static AudioKeyFiles files;
    return files;
}

void BM_GetFilesByKey(benchmark::State& state)
{
    AudioKeyFiles& files = TheFiles();
    if (files.processor.GetFilesByKey("en_US", "Late", nullptr, nullptr, nullptr).size() != 1)
        state.SkipWithError("the key did not resolve to its file");
    for (auto _ : state)
        benchmark::DoNotOptimize(files.processor.GetFilesByKey("en_US", "Late", nullptr, nullptr, nullptr));
}
BENCHMARK(BM_GetFilesByKey);

void BM_FindFile(benchmark::State& state)
{
    AudioKeyFiles& files = TheFiles();
    if (files.processor.FindFile("en_US", "Late", false) == BaseAudioEventProcessor::FILE_NOT_FOUND)
        state.SkipWithError("the file was not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(files.processor.FindFile("en_US", "Late", false));
}
BENCHMARK(BM_FindFile);

void BM_PlainStatLoop(benchmark::State& state)
{
    AudioKeyFiles& files = TheFiles();
    for (auto _ : state)
    {
        const std::string* pFound = nullptr;
        for (const std::string& strCandidate : files.candidates)
        {
            struct stat info;
            if (::stat(strCandidate.c_str(), &info) == 0)
            {
                pFound = &strCandidate;
                break;
            }
        }
        benchmark::DoNotOptimize(pFound);
    }
}
BENCHMARK(BM_PlainStatLoop);

} // namespace

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, {{"BM_GetFilesByKey", "BM_PlainStatLoop", ""}, {"BM_FindFile", "BM_PlainStatLoop", ""}});
}

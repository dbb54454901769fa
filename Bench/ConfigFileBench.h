// What the benchmarks of documents loaded by configuration name share: the XML engine
// started once, the documents written as files into a temporary folder of their own, and
// a configuration loader that hands those files out under any name, in order (the first
// as the document, every further one as a feature merged onto it), and the baseline of
// loading the same files as bare XML documents. Lives for the whole program; the folder
// is removed at its end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "ConfigLoaderBase.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace BenchConfigFiles
{

// Hands out the files, base first, whatever configuration name is asked for.
class FileLoader : public ConfigLoaderBase
{
public:
    explicit FileLoader(std::vector<std::string> vPaths) : m_vPaths(std::move(vPaths)) {}

    int GetConfigLoadSourceLength(const zelkString&) override { return 1; }
    int GetConfigSourceLocationLength(const zelkString&, int) override { return static_cast<int>(m_vPaths.size()); }
    bool GetNextConfigPacket(const zelkString&, int, int nLocation, XMLDataWrapper* pOutput, zelkString*) override
    {
        return pOutput->Load(m_vPaths[static_cast<size_t>(nLocation)].c_str()) != FALSE;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::vector<std::string> m_vPaths;
};

// The engine, the files (name and text, in loading order) and the installed loader.
struct ConfigFiles
{
    explicit ConfigFiles(const std::vector<std::pair<std::string, std::string>>& vFiles)
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        char szFolder[] = "/tmp/config-file-bench-XXXXXX";
        folder = ::mkdtemp(szFolder);
        for (const auto& file : vFiles)
        {
            vPaths.push_back((folder / file.first).string());
            std::ofstream(vPaths.back()) << file.second;
        }
        StructuralConfigLoader::SetConfigLoader(new FileLoader(vPaths));
    }
    ~ConfigFiles()
    {
        StructuralConfigLoader::ReleaseStaticPointers();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::vector<std::string> vPaths;
};

// The baseline of a load by name: the same files loaded into XML documents alone.
inline void LoadFilesAlone(benchmark::State& state, const ConfigFiles& files)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        for (const std::string& strPath : files.vPaths)
        {
            std::unique_ptr<XMLDataWrapper> pDocument(pFactory->GetNewXMLDataWrapper());
            if (!pDocument->Load(strPath.c_str()))
                state.SkipWithError("a file did not load");
            benchmark::DoNotOptimize(pDocument.get());
        }
    }
}

} // namespace BenchConfigFiles

// The audio lookup document loaded by name (a base file of 5 languages with 10 000 audio
// keys each, then a feature file that overlays every tenth key of one language and adds a
// language of its own) into the typed audio lookup classes, against loading the same two
// files into XML documents alone: read the two rows as a ratio, the cost of the typed
// tree and of the merge. Then key look-ups by language and key in the loaded root, as
// the audio event processor makes them, against a std::map of the same keys: the rows
// give look-ups per second (items_per_second).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "AudioKeyMapType.h"
#include "AudioLookupConfigType.h"
#include "AudioLookupType.h"
#include "ConfigFileBench.h"

namespace
{

const int kLanguages = 5;
const int kKeys = 10000;
const char* const kName = "AudioLookupConfig";

std::string Language(int nLanguage)
{
    return "lang" + std::to_string(nLanguage);
}

std::string Key(int nKey)
{
    return "Key" + std::to_string(nKey);
}

std::string BaseDocument()
{
    std::string strXML = "<AudioLookupConfig><GlobalParams><PathSearchOrder><Path Index=\"1\">..\\Sounds\\%LANGUAGE%"
                         "</Path></PathSearchOrder><ExtensionSearchOrder><Extension>wav</Extension>"
                         "</ExtensionSearchOrder></GlobalParams>";
    for (int l = 0; l < kLanguages; ++l)
    {
        strXML += "<AudioKeyMap language=\"" + Language(l) + "\">";
        for (int k = 0; k < kKeys; ++k)
            strXML += "<AudioLookup key=\"" + Key(k) + "\"><FileName>" + Key(k) + ".wav</FileName>"
                      "<Priority>normal</Priority></AudioLookup>";
        strXML += "</AudioKeyMap>";
    }
    return strXML + "</AudioLookupConfig>";
}

std::string FeatureDocument()
{
    std::string strXML = "<AudioLookupConfig FeatureID=\"Lane\"><AudioKeyMap language=\"" + Language(0) + "\">";
    for (int k = 0; k < kKeys; k += 10)
        strXML += "<AudioLookup key=\"" + Key(k) + "\"><AllowAbort>false</AllowAbort></AudioLookup>";
    strXML += "</AudioKeyMap><AudioKeyMap language=\"lane\"><AudioLookup key=\"Welcome\"><FileName>Hi.wav"
              "</FileName></AudioLookup></AudioKeyMap>";
    return strXML + "</AudioLookupConfig>";
}

BenchConfigFiles::ConfigFiles& TheFiles()
{
    static BenchConfigFiles::ConfigFiles files({{"Base.xml", BaseDocument()}, {"Feature.xml", FeatureDocument()}});
    return files;
}

bool Loaded(AudioLookupConfigType& root)
{
    return root.Valid() && root.GetAudioKeyMapLength() == kLanguages + 1 &&
           root.GetAudioKeyMap(0)->GetAudioLookupLength() == kKeys;
}

void BM_InitializeAudioLookupConfig(benchmark::State& state)
{
    TheFiles();
    for (auto _ : state)
    {
        AudioLookupConfigType root(false);
        root.InitializeConfig(kName, nullptr);
        if (!Loaded(root))
            state.SkipWithError("the audio lookup document did not load");
        benchmark::DoNotOptimize(root.GetAudioKeyMapLength());
    }
}

void BM_LoadFilesIntoDocuments(benchmark::State& state)
{
    BenchConfigFiles::LoadFilesAlone(state, TheFiles());
}

// The loaded root and the keys asked for, in a scattered order: language, then key.
struct LookupSetting
{
    LookupSetting() : root(false)
    {
        TheFiles();
        root.InitializeConfig(kName, nullptr);
        for (int i = 0; i < kLanguages * kKeys; ++i)
        {
            const int nKey = static_cast<int>((static_cast<long long>(i) * 7919) % kKeys);
            vRequests.emplace_back(zelkString(Language(i % kLanguages).c_str()), zelkString(Key(nKey).c_str()));
        }
        for (int l = 0; l < kLanguages; ++l)
        {
            AudioKeyMapType* pMap = root.GetAudioKeyMap(zelkString(Language(l).c_str()));
            for (int k = 0; pMap != nullptr && k < pMap->GetAudioLookupLength(); ++k)
                plain[Language(l)][std::string(pMap->GetAudioLookup(k)->Getkey())] = pMap->GetAudioLookup(k);
        }
    }

    AudioLookupConfigType root;
    std::vector<std::pair<zelkString, zelkString>> vRequests;
    std::map<std::string, std::map<std::string, AudioLookupType*>> plain;
};

LookupSetting& TheLookups()
{
    static LookupSetting setting;
    return setting;
}

void BM_GetAudioLookupByKey(benchmark::State& state)
{
    LookupSetting& setting = TheLookups();
    if (!Loaded(setting.root))
        state.SkipWithError("the audio lookup document did not load");
    size_t nNext = 0;
    for (auto _ : state)
    {
        const auto& request = setting.vRequests[nNext];
        nNext = (nNext + 1) % setting.vRequests.size();
        AudioKeyMapType* pMap = setting.root.GetAudioKeyMap(request.first);
        AudioLookupType* pLookup = pMap != nullptr ? pMap->GetAudioLookup(request.second) : nullptr;
        benchmark::DoNotOptimize(pLookup);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StdMapLookupByKey(benchmark::State& state)
{
    LookupSetting& setting = TheLookups();
    size_t nNext = 0;
    for (auto _ : state)
    {
        const auto& request = setting.vRequests[nNext];
        nNext = (nNext + 1) % setting.vRequests.size();
        const auto language = setting.plain.find(request.first);
        AudioLookupType* pLookup = nullptr;
        if (language != setting.plain.end())
        {
            const auto key = language->second.find(request.second);
            pLookup = key != language->second.end() ? key->second : nullptr;
        }
        benchmark::DoNotOptimize(pLookup);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_InitializeAudioLookupConfig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilesIntoDocuments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAudioLookupByKey);
BENCHMARK(BM_StdMapLookupByKey);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, {{"BM_InitializeAudioLookupConfig", "BM_LoadFilesIntoDocuments", ""},
                                 {"BM_GetAudioLookupByKey", "BM_StdMapLookupByKey", ""}});
}

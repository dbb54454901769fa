// A configuration loader for the tests: serves each configuration name from XML texts, the
// first as the document and each further one as a feature laid over it, so the
// configuration tracker loads real documents without files.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ConfigLoaderBase.h"
#include "XMLDataWrapper.h"

class TextConfigLoader : public ConfigLoaderBase
{
public:
    explicit TextConfigLoader(const std::map<std::string, std::string>& configs)
    {
        for (const auto& config : configs)
            m_configs[config.first].push_back(config.second);
    }
    explicit TextConfigLoader(std::map<std::string, std::vector<std::string>> configs) : m_configs(std::move(configs))
    {
    }

    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return m_configs.count(sConfigName); }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override
    {
        auto it = m_configs.find(sConfigName);
        return it == m_configs.end() ? 0 : static_cast<int>(it->second.size());
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int nLocation, XMLDataWrapper* pOutput,
                             zelkString*) override
    {
        auto it = m_configs.find(sConfigName);
        return it != m_configs.end() && pOutput != nullptr && nLocation >= 0 &&
               nLocation < static_cast<int>(it->second.size()) &&
               pOutput->LoadFromXML(it->second[static_cast<size_t>(nLocation)].c_str());
    }
    bool GetNextConfigSource(const zelkString& sConfigName, int, int nLocation, ConfigDocumentSource& source) override
    {
        auto it = m_configs.find(sConfigName);
        if (it == m_configs.end() || nLocation < 0 || nLocation >= static_cast<int>(it->second.size()))
            return false;
        // The texts stay as they are while the loader lives: read in place.
        source.pText = &it->second[static_cast<size_t>(nLocation)];
        return true;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::map<std::string, std::vector<std::string>> m_configs;
};

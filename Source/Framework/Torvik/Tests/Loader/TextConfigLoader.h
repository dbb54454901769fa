// A configuration loader for the tests: serves each configuration name from one XML text,
// so the configuration tracker loads real documents without files.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "ConfigLoaderBase.h"
#include "XMLDataWrapper.h"

class TextConfigLoader : public ConfigLoaderBase
{
public:
    explicit TextConfigLoader(std::map<std::string, std::string> configs) : m_configs(std::move(configs)) {}

    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return m_configs.count(sConfigName); }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override
    {
        return m_configs.count(sConfigName);
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        auto it = m_configs.find(sConfigName);
        return it != m_configs.end() && pOutput != nullptr && pOutput->LoadFromXML(it->second.c_str());
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::map<std::string, std::string> m_configs;
};

// A configuration loader for tests that hands out documents held as text: each
// configuration name has one load source whose packets are the texts given, in order, as
// a base packet followed by feature packets. Installed with
// StructuralConfigLoader::SetConfigLoader, which owns it from then on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ConfigLoaderBase.h"
#include "XMLDataWrapper.h"
#include "ZelkString.h"

namespace ConfigTypesTesting
{

class PacketLoader : public ConfigLoaderBase
{
public:
    explicit PacketLoader(std::map<std::string, std::vector<std::string>> packets) : m_packets(std::move(packets)) {}

    int GetConfigLoadSourceLength(const zelkString& sConfigName) override
    {
        return m_packets.count(sConfigName) != 0 ? 1 : 0;
    }

    int GetConfigSourceLocationLength(const zelkString& sConfigName, int nSource) override
    {
        const auto it = m_packets.find(sConfigName);
        return it != m_packets.end() && nSource == 0 ? static_cast<int>(it->second.size()) : 0;
    }

    bool GetNextConfigPacket(const zelkString& sConfigName, int nSource, int nLocation, XMLDataWrapper* pOutput,
                             zelkString*) override
    {
        const auto it = m_packets.find(sConfigName);
        if (it == m_packets.end() || nSource != 0 || nLocation < 0 ||
            nLocation >= static_cast<int>(it->second.size()))
            return false;
        return pOutput->LoadFromXML(it->second[static_cast<size_t>(nLocation)].c_str()) != FALSE;
    }

    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::map<std::string, std::vector<std::string>> m_packets;
};

} // namespace ConfigTypesTesting

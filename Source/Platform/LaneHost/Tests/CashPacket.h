// The cash machine's packets as the stand-in's tests make them: a device control packet of
// the cash dispenser with its id, command and properties. The caller owns it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "DeviceControlPacket.h"
#include "ThesselFactory.h"

namespace LaneHostTesting
{

using Properties = std::vector<std::pair<const char*, const char*>>;

inline std::unique_ptr<DeviceControlPacket> CashPacket(const char* szId, const char* szCommand,
                                                       const Properties& properties)
{
    std::unique_ptr<DeviceControlPacket> pPacket(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("CashDispenser", szId, "Cash", false));
    pPacket->SetCommand(szCommand);
    for (const auto& property : properties)
        pPacket->AddCustomProperty(property.first, property.second);
    return pPacket;
}

} // namespace LaneHostTesting

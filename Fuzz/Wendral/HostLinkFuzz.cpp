// Feeds arbitrary bytes as one document from the host to the dispatch of the
// external-devices bridge and of the device manager device, both linked to a host "Host":
// the bytes are parsed as the comm thread's XML link does, and what parses goes through
// the rebuilding of device control packets, board packets and other event packets
// (LoadEventPacketFromXML). Both devices run without a thread, so whatever they would send
// is logged and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DeviceManagerDevice.h"
#include "EventPacket.h"
#include "ExternalDevicesDevice.h"
#include "FuzzInput.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

void LinkUp(ExternalDeviceBase& device, ThesselFactory* pFactory)
{
    EventPacket* pConnected = pFactory->GetNewEventPacket(EventPacket::COMM_CONNECTED_PACKET_ID, "Host");
    device.ProcessGenericPacket(pConnected);
    delete pConnected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static ThesselFactory* const s_pFactory = FuzzInput::Engine();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    // New devices each time: the bridge keeps what the host announces.
    ExternalDevicesDevice bridge(nullptr, "Fuzz", "Bridge");
    bridge.InitializeDevice("");
    DeviceManagerDevice manager(nullptr, "Fuzz", "Manager");
    manager.InitializeDevice("");
    LinkUp(bridge, s_pFactory);
    LinkUp(manager, s_pFactory);
    XMLEventPacket* pReceived = s_pFactory->GetNewXMLEventPacket(
        EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "Host", s_pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (pReceived == nullptr)
        return 0;
    bridge.ProcessGenericPacket(pReceived);
    manager.ProcessGenericPacket(pReceived);
    delete pReceived;
    return 0;
}

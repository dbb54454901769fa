// Feeds arbitrary text as the XML form of a data event packet and a data request packet,
// each carrying a configuration container that the load refills: such packets travel
// between threads and to the host application as XML.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ConfigTypes.h"
#include "DataEventPacket.h"
#include "DataRequestPacket.h"
#include "ExceptionDefs.h"
#include "FuzzInput.h"

namespace
{

void Load(EventPacket* pPacket, XMLDataWrapper* pDocument)
{
    std::unique_ptr<EventPacket> pOwned(pPacket);
    try
    {
        if (pPacket->LoadEventPacket(pDocument))
        {
            std::unique_ptr<XMLDataWrapper> pDumped(pPacket->DumpEventPacket());
        }
    }
    catch (const BaseException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* pFactory = FuzzInput::Engine();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    std::unique_ptr<XMLDataWrapper> pDocument(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pDocument || !pDocument->Loaded())
        return 0;
    LoadConfigType loadConfig(false);
    TarviaConfigType catalogue(false);
    Load(pFactory->GetNewDataEventPacket("DATA", "Fuzz", &loadConfig), pDocument.get());
    Load(pFactory->GetNewDataRequestPacket("REQUEST", "Fuzz", &catalogue, "Read"), pDocument.get());
    return 0;
}

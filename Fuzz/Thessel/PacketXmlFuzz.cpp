// Feeds arbitrary text to the XML parser and, when it parses, to every packet class's
// reader: packets arrive as XML from the host application and from TCP peers. A packet is
// also loaded from a wrapper that keeps the text, without asking first whether it loads, as
// a peer's packet is: the reader of kept texts must answer as the document does (the same
// result, error text and fields), or the target stops.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BinaryDataEventPacket.h"
#include "CapturePacket.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "ExceptionDefs.h"
#include "FuzzInput.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"

namespace
{

std::string Fields(EventPacket& packet)
{
    std::string strFields = packet.GetPacketID() + '\n' + packet.GetSourceName();
    ParameterList properties;
    packet.GetCustomProperties(properties);
    for (unsigned int i = 0; i < properties.size(); ++i)
        strFields += '\n' + properties.ItemData(i)->ElementName + '=' + properties.ItemData(i)->strValue;
    return strFields;
}

// What a load gives: its result, then the error text or the fields.
std::string Load(ThesselFactory* pFactory, XMLDataWrapper* pDocument)
{
    EventPacket* pPacket = pFactory->GetNewEventPacket();
    std::string strResult;
    try
    {
        strResult = pPacket->LoadEventPacket(pDocument) ? "loaded\n" + Fields(*pPacket)
                                                        : "refused\n" + pPacket->GetLastError();
    }
    catch (const BaseException&)
    {
        strResult = "threw";
    }
    delete pPacket;
    return strResult;
}

void LoadKeptAsBuilt(ThesselFactory* pFactory, const std::string& strText)
{
    XMLDataWrapper* pKept = pFactory->GetNewXMLDataWrapper(strText.c_str(), false);
    XMLDataWrapper* pBuilt = pFactory->GetNewXMLDataWrapper(strText.c_str(), false);
    if (pKept != nullptr && pBuilt != nullptr)
    {
        pBuilt->Loaded(); // builds its document
        if (Load(pFactory, pKept) != Load(pFactory, pBuilt))
            __builtin_trap();
    }
    delete pKept;
    delete pBuilt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static ThesselFactory* const s_pFactory = FuzzInput::Engine();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    LoadKeptAsBuilt(s_pFactory, strText);
    XMLDataWrapper* pDocument = s_pFactory->GetNewXMLDataWrapper(strText.c_str(), false);
    if (pDocument == nullptr)
        return 0;
    if (pDocument->Loaded())
    {
        const std::vector<std::function<EventPacket*()>> creators = {
            [] { return s_pFactory->GetNewEventPacket(); },
            [] { return s_pFactory->GetNewSimpleEventPacket(); },
            [] { return s_pFactory->GetNewTimerEventPacket(); },
            [] { return s_pFactory->GetNewBinaryDataEventPacket(); },
            [] { return s_pFactory->GetNewXMLEventPacket(); },
            [] { return s_pFactory->GetNewXMLRequestPacket(); },
            [] { return s_pFactory->GetDeviceControlPacket(); },
            [] { return s_pFactory->GetNewDevicePacket(); },
            [] { return s_pFactory->GetNewSerialDataPacket(); },
            [] { return s_pFactory->GetNewCapturePacket(); },
        };
        for (const auto& create : creators)
        {
            EventPacket* pPacket = create();
            try
            {
                pPacket->LoadEventPacket(pDocument);
            }
            catch (const BaseException&)
            {
            }
            delete pPacket;
        }
    }
    delete pDocument;
    return 0;
}

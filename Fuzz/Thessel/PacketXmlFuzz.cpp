// Feeds arbitrary text to the XML parser and, when it parses, to every packet class's
// reader: packets arrive as XML from the host application and from TCP peers.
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
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static ThesselFactory* const s_pFactory = FuzzInput::Engine();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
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

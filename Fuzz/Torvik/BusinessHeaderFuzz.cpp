// The business connector's DIF and KORVA links on texts from the connector (incoming) and
// on documents of the lane (outgoing). The first byte picks the link; the text runs to the
// first NUL, as a packet text does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommEventTransformerBase.h"
#include "FuzzInput.h"
#include "SimpleEventPacket.h"
#include "TorvikFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* pThessel = FuzzInput::Engine();
    if (nSize < 1)
        return 0;
    const char* szName = (pData[0] & 1) ? "CommEventTransformer_KORVA_SDO_Adapter" : "CommEventTransformer_DIF_Header";
    std::unique_ptr<CommEventTransformerBase> pLink(
        TorvikFactory::GetTorvikFactory("TorvikFactory")->GetNewCommEventTransformer(szName));
    pLink->Initialize("", false);
    const std::string strText(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    for (bool bIncoming : {true, false})
    {
        std::vector<EventPacket*> events{pThessel->GetNewSimpleEventPacket("Id", "Src", strText.c_str())};
        if (bIncoming)
            pLink->TransformIncomingEvents(events);
        else
            pLink->TransformOutgoingEvents(events);
        for (EventPacket* pPacket : events)
            delete pPacket;
    }
    return 0;
}

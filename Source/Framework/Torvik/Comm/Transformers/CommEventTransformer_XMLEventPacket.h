// CommEventTransformer_XMLEventPacket: received texts become XMLEventPackets holding the
// parsed document; XMLEventPackets to send become texts without an XML declaration. Packet
// id and source name are kept; custom properties are not carried over.
#pragma once

#include <vector>

#include "CommEventTransformerBase.h"

class CommEventTransformer_XMLEventPacket : public CommEventTransformerBase
{
public:
    CommEventTransformer_XMLEventPacket();
    ~CommEventTransformer_XMLEventPacket() override;

    // Keeps the flag; the text is not used. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // Each entry must be a SimpleEventPacket holding one well-formed document.
    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override;
    // Each entry must be a loaded XMLEventPacket.
    bool TransformOutgoingEvents(std::vector<EventPacket*>& events) override;

    // The outgoing step of the XML links: every entry of events, an XMLEventPacket, is
    // replaced by a SimpleEventPacket with its document's text; a wrapper that still keeps
    // a text in the written form (XMLMarkup::IsWrittenForm) gives that text, with no
    // document built. link's last
    // error gets the refusal, with szClass naming the link in it.
    static bool XMLPacketsToText(CommEventTransformerBase& link, LPCTSTR szClass, std::vector<EventPacket*>& events);
};

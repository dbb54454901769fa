// CommEventTransformer_XMLEventPacket: received texts become XMLEventPackets holding the
// parsed document; XMLEventPackets to send become texts without an XML declaration. Packet
// id and source name are kept; custom properties are not carried over.
#pragma once

#include <string>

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
    // a text in the written form gives that text, with no document built. link's last
    // error gets the refusal, with szClass naming the link in it.
    static bool XMLPacketsToText(CommEventTransformerBase& link, LPCTSTR szClass, std::vector<EventPacket*>& events);

    // True when strText is one well-formed element in the form the document's serialiser
    // writes, so that parsing and serialising it gives it back byte for byte: names of ASCII
    // letters, digits, '_', '.' and '-' (no prefix, none starting with "xml"), at most one
    // attribute an element (the document does not keep the order of several), after one
    // space and in double quotes, an element without content written "<a/>", no text of
    // white space alone, and text and values of printable ASCII without '&', '<', '>', '"'
    // or '\'', and no element nested deeper than the parser allows (1000 levels).
    // Such a text meets every guard of the parser (no document type declaration, no
    // entity, that depth) and needs no parse to be known to load or to be written again;
    // any other is read by the parser, which refuses what they refuse.
    static bool IsWrittenForm(const std::string& strText);
};

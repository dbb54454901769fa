// CommEventTransformer_XMLEventPacket_using_XSLT: received texts pass through a named XSLT
// transform template, with the packet's custom properties as the template's parameters,
// and become XMLEventPackets holding the result. Outgoing it works as the plain XML link:
// no transform is applied on the way out.
#pragma once

#include "CommEventTransformerBase.h"

class CommEventTransformer_XMLEventPacket_using_XSLT : public CommEventTransformerBase
{
public:
    CommEventTransformer_XMLEventPacket_using_XSLT();
    ~CommEventTransformer_XMLEventPacket_using_XSLT() override;

    // Keeps the text as the template name and the flag; always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override;
    bool TransformOutgoingEvents(std::vector<EventPacket*>& events) override;

protected:
    zelkString m_strNameOfXSLT;
};

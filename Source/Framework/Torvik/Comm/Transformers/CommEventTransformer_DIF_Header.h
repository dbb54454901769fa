// CommEventTransformer_DIF_Header: the business connector's text header. Every outgoing text
// gets "lurdo~Message-Profile-Id=KORVA|Session-Id=nnnnnn|~" in front, with one random
// six-digit session id drawn when the link is made; every incoming text loses everything
// up to its second "~".
#pragma once

#include "CommEventTransformerBase.h"

class CommEventTransformer_DIF_Header : public CommEventTransformerBase
{
public:
    // Seeds the process's pseudo-random generator with the time and draws the session id.
    CommEventTransformer_DIF_Header();
    ~CommEventTransformer_DIF_Header() override;

    // Keeps the flag; the text is not used. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // Each entry must be a SimpleEventPacket with a text holding two "~".
    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override;
    bool TransformOutgoingEvents(std::vector<EventPacket*>& events) override;

    // strText without its header (everything up to the second "~"). False, with link's
    // last error naming the missing "~" and the received text, when it has fewer than two.
    static bool StripHeader(CommEventTransformerBase& link, zelkString& strText);

protected:
    int m_rand;
};

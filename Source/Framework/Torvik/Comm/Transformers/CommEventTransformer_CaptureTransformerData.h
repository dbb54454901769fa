// CommEventTransformer_CaptureTransformerData: copies every text that passes the chain into
// the capture files, under the label of its initialize string, and leaves it unchanged.
#pragma once

#include "CommEventTransformerBase.h"

class CommEventTransformer_CaptureTransformerData : public CommEventTransformerBase
{
public:
    CommEventTransformer_CaptureTransformerData();
    ~CommEventTransformer_CaptureTransformerData() override;

    // Keeps the text as the label and the flag; always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // One capture line per entry; every entry must be a SimpleEventPacket.
    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override;
    bool TransformOutgoingEvents(std::vector<EventPacket*>& events) override;

protected:
    zelkString m_InitializationString;

private:
    bool CaptureAll(std::vector<EventPacket*>& events, LPCTSTR szFormat);
};

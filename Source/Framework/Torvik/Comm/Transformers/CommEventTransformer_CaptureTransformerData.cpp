// The capture link of the event-transformer chain.
#include "CommEventTransformer_CaptureTransformerData.h"

#include "CaptureSupport.h"
#include "SimpleEventPacket.h"

CommEventTransformer_CaptureTransformerData::CommEventTransformer_CaptureTransformerData()
{
    GenerateClassName("CommEventTransformer_CaptureTransformerData");
}

CommEventTransformer_CaptureTransformerData::~CommEventTransformer_CaptureTransformerData()
{
}

bool CommEventTransformer_CaptureTransformerData::Initialize(zelkString strInitialize, bool bDebug)
{
    m_InitializationString = strInitialize;
    m_iDebugTransformers = bDebug;
    return true;
}

bool CommEventTransformer_CaptureTransformerData::TransformIncomingEvents(std::vector<EventPacket*>& events)
{
    return CaptureAll(events, "Incoming (%s): %s");
}

bool CommEventTransformer_CaptureTransformerData::TransformOutgoingEvents(std::vector<EventPacket*>& events)
{
    return CaptureAll(events, "Outgoing (%s): %s");
}

bool CommEventTransformer_CaptureTransformerData::CaptureAll(std::vector<EventPacket*>& events, LPCTSTR szFormat)
{
    for (EventPacket* pEntry : events)
    {
        SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pEntry);
        if (pSimple == nullptr)
        {
            SetLastError(-1, "%s",
                         "CommEventTransformer_CaptureTransformerData: Invalid event packet pointer - must be of type "
                         "\"SimpleEventPacket\".");
            return false;
        }
        if (GetCaptureSupport() != nullptr)
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_EXTERNAL_INTERFACE, 0, __FILE__, __LINE__,
                                            szFormat, m_InitializationString.c_str(), pSimple->GetData().c_str());
    }
    return true;
}

// Text through a transform template to parsed XML, and parsed XML back to text.
#include "CommEventTransformer_XMLEventPacket_using_XSLT.h"

#include "CommEventTransformer_XMLEventPacket.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

const char kXMLEventPacketUsingXSLTClass[] = "CommEventTransformer_XMLEventPacket_using_XSLT";

} // namespace

CommEventTransformer_XMLEventPacket_using_XSLT::CommEventTransformer_XMLEventPacket_using_XSLT()
{
    GenerateClassName(kXMLEventPacketUsingXSLTClass);
}

CommEventTransformer_XMLEventPacket_using_XSLT::~CommEventTransformer_XMLEventPacket_using_XSLT()
{
}

bool CommEventTransformer_XMLEventPacket_using_XSLT::Initialize(zelkString strInitialize, bool bDebug)
{
    m_strNameOfXSLT = strInitialize;
    m_iDebugTransformers = bDebug;
    return true;
}

bool CommEventTransformer_XMLEventPacket_using_XSLT::TransformIncomingEvents(std::vector<EventPacket*>& events)
{
    for (EventPacket*& pEntry : events)
    {
        zelkString strText;
        SimpleEventPacket* pSimple = TakeSimpleText(pEntry, kXMLEventPacketUsingXSLTClass, strText);
        if (pSimple == nullptr)
            return false;
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        XMLDataWrapper* pWrapper = pFactory ? pFactory->GetNewXMLDataWrapper(false, m_strNameOfXSLT.c_str()) : nullptr;
        if (pWrapper == nullptr)
        {
            SetLastError(-1, "%s", "Error calling LoadFromXML(): Object Not Created");
            return false;
        }
        ParameterList parameters;
        pSimple->GetCustomProperties(parameters);
        if (!pWrapper->LoadWithTransform(false, strText.c_str(), parameters))
        {
            SetLastError(-1, "Error calling LoadFromXML(): %s)", pWrapper->GetLastError().c_str());
            delete pWrapper;
            return false;
        }
        XMLEventPacket* pXML =
            pFactory->GetNewXMLEventPacket(pSimple->GetPacketID().c_str(), pSimple->GetSourceName().c_str());
        if (pXML == nullptr)
        {
            delete pWrapper;
            SetLastError(-1, "%s", "Error calling LoadFromXML(): Object Not Created");
            return false;
        }
        pXML->SetContainedDataPtr(pWrapper, true);
        pEntry = pXML;
        delete pSimple;
        if (pXML->GetContainedDataPtr() == nullptr)
        {
            SetLastError(-1, "%s", "Error calling LoadFromXML(): Object Not Created");
            return false;
        }
        if (!pXML->GetContainedDataPtr()->Loaded())
        {
            SetLastError(-1, "Error calling LoadFromXML(): %s)", pXML->GetContainedDataPtr()->GetLastError().c_str());
            return false;
        }
    }
    return true;
}

bool CommEventTransformer_XMLEventPacket_using_XSLT::TransformOutgoingEvents(std::vector<EventPacket*>& events)
{
    return CommEventTransformer_XMLEventPacket::XMLPacketsToText(*this, kXMLEventPacketUsingXSLTClass, events);
}

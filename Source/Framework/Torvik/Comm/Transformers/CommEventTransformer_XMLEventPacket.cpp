// Text to parsed XML and back.
#include "CommEventTransformer_XMLEventPacket.h"

#include <string>
#include <utility>
#include <vector>

#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLMarkup.h"

namespace
{

const char kXMLEventPacketClass[] = "CommEventTransformer_XMLEventPacket";

} // namespace

CommEventTransformer_XMLEventPacket::CommEventTransformer_XMLEventPacket()
{
    GenerateClassName(kXMLEventPacketClass);
}

CommEventTransformer_XMLEventPacket::~CommEventTransformer_XMLEventPacket()
{
}

bool CommEventTransformer_XMLEventPacket::Initialize(zelkString, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    return true;
}

bool CommEventTransformer_XMLEventPacket::TransformIncomingEvents(std::vector<EventPacket*>& events)
{
    DeleteRetired();
    for (EventPacket*& pEntry : events)
    {
        zelkString strText;
        SimpleEventPacket* pSimple = TakeSimpleText(pEntry, kXMLEventPacketClass, strText, true);
        if (pSimple == nullptr)
            return false;
        const zelkString strPacketId = pSimple->GetPacketID();
        const zelkString strSource = pSimple->GetSourceName();
        delete pSimple;
        pEntry = nullptr;

        // The text's wrapper, and the copy of its document that the packet keeps: what
        // parsing into an empty wrapper and refreshing the document in place would give,
        // made so that a wrapper which keeps its text builds no document until a reader
        // of the packet asks for one. A text in the written form is known to load, so its
        // copy is made from the text straight away.
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        XMLDataWrapper* pWrapper = nullptr;
        if (pFactory != nullptr && XMLMarkup::IsWrittenForm(strText))
            pWrapper = pFactory->GetNewWrittenXMLDataWrapperCopy(std::move(strText));
        else
        {
            XMLDataWrapper* pLoaded = pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(strText.c_str(), false) : nullptr;
            if (pLoaded != nullptr && !pLoaded->Loaded())
            {
                SetLastError(-1, "Error calling LoadFromXML(): %s)", pLoaded->GetLastError().c_str());
                delete pLoaded;
                return false;
            }
            pWrapper = pLoaded != nullptr ? pLoaded->Clone() : nullptr;
            if (pWrapper != nullptr)
                Retire(pLoaded);
            else
                pWrapper = pLoaded;
        }
        if (pWrapper == nullptr)
        {
            SetLastError(-1, "%s", "Error Constructing new XMLDataWrapper)");
            return false;
        }
        pEntry = pFactory->GetNewXMLEventPacket(strPacketId.c_str(), strSource.c_str(), pWrapper);
        if (pEntry == nullptr)
        {
            delete pWrapper;
            SetLastError(-1, "%s", "Error calling LoadFromXML(): Object Not Created");
            return false;
        }
    }
    return true;
}

bool CommEventTransformer_XMLEventPacket::TransformOutgoingEvents(std::vector<EventPacket*>& events)
{
    return XMLPacketsToText(*this, kXMLEventPacketClass, events);
}

bool CommEventTransformer_XMLEventPacket::XMLPacketsToText(CommEventTransformerBase& link, LPCTSTR szClass,
                                                            std::vector<EventPacket*>& events)
{
    link.DeleteRetired();
    for (EventPacket*& pEntry : events)
    {
        XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(pEntry);
        if (pXML == nullptr)
        {
            link.SetLastError(-1, "%s: Invalid event packet pointer - must be of type \"XMLEventPacket\".", szClass);
            return false;
        }
        // A kept text in the written form is what serialising its document would write:
        // it goes as it stands, with no document built, moved out of the packet that is
        // retired next.
        XMLDataWrapper* pData = pXML->GetContainedDataPtr();
        std::string strKept;
        zelkString strText;
        const bool bWritten = pData != nullptr && pData->TakeWrittenText(strKept);
        if (bWritten)
            strText.assign(std::move(strKept));
        else
        {
            if (!pXML->Valid())
            {
                pEntry = nullptr;
                delete pXML;
                link.SetLastError(-1, "%s: Invalid event packet - XML event packet is not loaded.", szClass);
                return false;
            }
            strText = pData->GetContainedXML(TRUE, false);
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        SimpleEventPacket* pSimple =
            pFactory ? pFactory->GetNewSimpleEventPacket(pXML->GetPacketID().c_str(), pXML->GetSourceName().c_str(),
                                                         nullptr)
                     : nullptr;
        if (pSimple == nullptr)
        {
            link.SetLastError(-1, "%s: Unable to create the event packet for the XML text.", szClass);
            return false;
        }
        // The written form is printable ASCII: no NUL to cut the text at.
        if (bWritten)
            pSimple->SetCheckedDataText(std::move(strText));
        else
            pSimple->SetDataText(std::move(strText));
        pEntry = pSimple;
        // Its document is destroyed once the frame is sent.
        link.Retire(pXML);
    }
    return true;
}

// A core factory with two event transformers of its own, loaded by name from the factory
// map as the device library's transformer factory is: "TextToXML" makes an XML packet of
// each simple packet's text, "StampRoot" sets the attribute its initialisation text names
// ("name=value") on each XML packet's root element.
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include "CommEventTransformerBase.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

// Replaces packets instead of changing them: each incoming packet is deleted and an XML packet
// takes its position in the list.
class TextToXML : public CommEventTransformerBase
{
public:
    bool Initialize(zelkString, bool) override { return true; }

    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override
    {
        std::vector<EventPacket*> vOut;
        for (EventPacket* pPacket : events)
        {
            // A packet that is not a simple one gives null here and ends in the same failure
            // branch as text that does not parse.
            SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pPacket);
            XMLEventPacket* pXML = nullptr;
            if (pSimple != nullptr)
            {
                XMLDataWrapper* pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(
                    pSimple->GetData().c_str(), false);
                // A loaded document goes into the new packet and must not be deleted here; one
                // that did not load has no other owner.
                if (pDoc != nullptr && pDoc->Loaded())
                    pXML = ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket("XML", "Test", pDoc);
                else
                    delete pDoc;
            }
            // Deleted only after the parse, which reads text obtained from this packet.
            delete pPacket;
            if (pXML == nullptr)
            {
                for (EventPacket* pMade : vOut)
                    delete pMade;
                events.clear();
                SetLastError(-1, "%s", "Not XML");
                return false;
            }
            vOut.push_back(pXML);
        }
        // By now the old packets are deleted and vOut holds their replacements in the same order.
        // An empty list stays empty and succeeds.
        events = vOut;
        return true;
    }

    bool TransformOutgoingEvents(std::vector<EventPacket*>&) override { return true; }
};

// Edits documents in place, so the list keeps its packets. Initialize must have succeeded first,
// since it fills the name and value written here.
class StampRoot : public CommEventTransformerBase
{
public:
    bool Initialize(zelkString strInitialize, bool) override
    {
        // Splits at the first equals sign, so the value may hold others: "a=b=c" gives the name
        // "a" and the value "b=c".
        const size_t nEquals = strInitialize.find('=');
        if (nEquals == zelkString::npos)
        {
            SetLastError(-1, "%s", "No attribute");
            return false;
        }
        m_Name = strInitialize.substr(0, nEquals);
        m_Value = strInitialize.substr(nEquals + 1);
        return true;
    }

    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override
    {
        for (EventPacket* pPacket : events)
        {
            XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
            // A packet without a loaded document is passed over and does not fail the batch.
            if (pDoc == nullptr || !pDoc->Loaded())
                continue;
            xercesc::DOMElement* pRoot = dynamic_cast<xercesc::DOMElement*>(pDoc->GetRawDOM(TRUE, false));
            if (pRoot == nullptr)
                continue;
            // Xerces takes XMLCh text, and transcode allocates each copy. Both can be released
            // after setAttribute, which keeps its own.
            XMLCh* pName = xercesc::XMLString::transcode(m_Name.c_str());
            XMLCh* pValue = xercesc::XMLString::transcode(m_Value.c_str());
            pRoot->setAttribute(pName, pValue);
            xercesc::XMLString::release(&pName);
            xercesc::XMLString::release(&pValue);
        }
        return true;
    }

    bool TransformOutgoingEvents(std::vector<EventPacket*>&) override { return true; }

private:
    zelkString m_Name;
    zelkString m_Value;
};

class TestTransformerFactory : public TorvikFactory
{
public:
    TestTransformerFactory()
    {
        // Each call of a creator returns a new object, so two users of StampRoot do not share a
        // name and value.
        m_comm_event_transformers.AddMethodPointer("TextToXML", &TestTransformerFactory::NewTextToXML, this);
        m_comm_event_transformers.AddMethodPointer("StampRoot", &TestTransformerFactory::NewStampRoot, this);
    }

    virtual CommEventTransformerBase* NewTextToXML() { return new TextToXML(); }
    virtual CommEventTransformerBase* NewStampRoot() { return new StampRoot(); }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by its plain text.
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestTransformerFactory()
{
    return new TestTransformerFactory();
}

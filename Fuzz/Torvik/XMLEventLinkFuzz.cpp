// Feeds any text, as a frame a peer sent, through the XML event link: in, as the packet the
// link makes of it, then out again as text. The link takes a text in the written form
// without parsing it, and sends on a packet that still keeps such a text as it stands;
// whatever it takes or sends so must answer as the same text parsed does: loaded or refused
// alike, the parser's error in the link's, the same fields read (before anyone asks whether
// it loaded, as a reader of the packet may), and the same text written back, whether the
// packet goes out unread, as a copy made before anyone read it, or after a field was read.
// A caller's text (the factory's text form, and a copy of it) goes out the same way. The
// target stops where they differ.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CommEventTransformer_XMLEventPacket.h"
#include "FuzzInput.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLMarkup.h"

namespace
{

const char kNotLoaded[] = "CommEventTransformer_XMLEventPacket: Invalid event packet - XML event packet is not loaded.";

// What a reader of the document sees, asked in this order, and the error it is left with.
std::string Fields(XMLDataWrapper& document)
{
    std::string strFields = document.GetRootElementName();
    for (const char* szQuery : {"/*", "(//*)[last()]", "//@*", "(//text())[last()]"})
        strFields += '\n' + std::string(document.GetSingleValue(szQuery, TRUE));
    return strFields + '\n' + std::string(document.GetLastError());
}

[[noreturn]] void Differs(const char* szWhat, const std::string& strLink, const std::string& strParsed)
{
    std::fprintf(stderr, "XML event link and parser differ in %s:\nlink:   %s\nparser: %s\n", szWhat, strLink.c_str(),
                 strParsed.c_str());
    std::abort();
}

// What the text parsed at once gives.
struct Parsed
{
    bool bLoads = false;
    std::string strError;
    std::string strFields;
    std::string strWrittenBack;
};

XMLDataWrapper& DataOf(EventPacket* pPacket, const char* szWhat)
{
    XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(pPacket);
    XMLDataWrapper* pData = pXML ? pXML->GetContainedDataPtr() : nullptr;
    if (pData == nullptr || pXML->GetPacketID() != "Id" || pXML->GetSourceName() != "Src")
        Differs(szWhat, "no XMLEventPacket with a document of id Id from Src", "one");
    return *pData;
}

// Sends pPacket (an XMLEventPacket of id Id from Src, given over) out through a link of its
// own: it goes as the parsed text is written back, or is refused as not loaded when the
// text does not load.
void SendsAsParsed(EventPacket* pPacket, const Parsed& parsed, const char* szWhat)
{
    CommEventTransformer_XMLEventPacket link;
    link.Initialize("", false);
    std::vector<EventPacket*> events{pPacket};
    const bool bOut = link.TransformOutgoingEvents(events);
    if (!parsed.bLoads)
    {
        if (bOut)
            Differs(szWhat, "sent", parsed.strError);
        if (events.at(0) != nullptr || std::string(link.GetLastError()) != kNotLoaded)
            Differs(szWhat, link.GetLastError().c_str(), kNotLoaded);
        return;
    }
    if (!bOut)
        Differs(szWhat, link.GetLastError().c_str(), parsed.strWrittenBack);
    std::unique_ptr<EventPacket> pSent(events.at(0));
    SimpleEventPacket* pOut = dynamic_cast<SimpleEventPacket*>(pSent.get());
    if (pOut == nullptr || pOut->GetPacketID() != "Id" || pOut->GetSourceName() != "Src")
        Differs(szWhat, "not a text of id Id from Src", parsed.strWrittenBack);
    if (std::string(pOut->GetData()) != parsed.strWrittenBack)
        Differs(szWhat, pOut->GetData().c_str(), parsed.strWrittenBack);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* const pFactory = FuzzInput::Engine();
    // A frame's text is a C string: it ends at its first NUL, as the packet holding it cuts it.
    const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
    const std::string strText(strInput.c_str());
    const bool bWritten = XMLMarkup::IsWrittenForm(strText);

    // The reference: an empty wrapper that parses the text at once.
    std::unique_ptr<XMLDataWrapper> pParsed(pFactory->GetNewXMLDataWrapper());
    if (!pParsed)
        return 0;
    Parsed parsed;
    parsed.bLoads = pParsed->LoadFromXML(strText.c_str()) && pParsed->Loaded();
    parsed.strError = pParsed->GetLastError();
    if (parsed.bLoads)
    {
        parsed.strFields = Fields(*pParsed);
        parsed.strWrittenBack = pParsed->GetContainedXML(TRUE, false);
    }
    // A text taken as written is the text its document writes.
    if (bWritten && (!parsed.bLoads || parsed.strWrittenBack != strText))
        Differs("a text taken as written", strText, parsed.bLoads ? parsed.strWrittenBack : parsed.strError);

    // A caller's text, and a copy of it made before anyone read it, go out as parsed.
    SendsAsParsed(pFactory->GetNewXMLEventPacket("Id", "Src", pFactory->GetNewXMLDataWrapper(strText.c_str(), false)),
                  parsed, "sending a caller's text");
    {
        std::unique_ptr<XMLDataWrapper> pCallers(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
        XMLDataWrapper* pCopy = pCallers->Clone();
        if ((pCopy != nullptr) != parsed.bLoads)
            Differs("whether a caller's text copies", pCopy ? "copied" : pCallers->GetLastError().c_str(),
                    parsed.bLoads ? "loaded" : parsed.strError);
        if (pCopy != nullptr)
        {
            std::unique_ptr<XMLDataWrapper> pReadCopy(pCopy->Clone());
            SendsAsParsed(pFactory->GetNewXMLEventPacket("Id", "Src", pCopy), parsed, "sending a copy of a caller's text");
            if (!pReadCopy || Fields(*pReadCopy) != parsed.strFields)
                Differs("the fields of a copy of a caller's text", pReadCopy ? Fields(*pReadCopy) : "no copy",
                        parsed.strFields);
        }
    }

    // The text received twice in one pass, the way a framer hands frames over (the packet
    // cuts its text at the first NUL).
    CommEventTransformer_XMLEventPacket link;
    link.Initialize("", false);
    std::vector<EventPacket*> events;
    for (int nFrame = 0; nFrame < 2; ++nFrame)
    {
        SimpleEventPacket* pFrame = pFactory->GetNewSimpleEventPacket("Id", "Src", nullptr);
        pFrame->SetDataText(strInput);
        events.push_back(pFrame);
    }
    const bool bIn = link.TransformIncomingEvents(events);
    if (bIn != parsed.bLoads)
        Differs("whether it loads", bIn ? "loaded" : link.GetLastError().c_str(),
                parsed.bLoads ? "loaded" : parsed.strError);
    if (!bIn)
    {
        // An empty frame is refused before any parse, in the link's own words.
        const std::string strLinkError = link.GetLastError();
        if (!strText.empty() && strLinkError != "Error calling LoadFromXML(): " + parsed.strError + ")")
            Differs("the error", strLinkError, parsed.strError);
        for (EventPacket* pEntry : events)
            delete pEntry;
        return 0;
    }

    // The first goes on unread, as does a copy of it made before anyone read it.
    DataOf(events.at(0), "the first packet made");
    EventPacket* pUnreadCopy = events.at(0)->ClonePacket();
    DataOf(pUnreadCopy, "a copy of the first packet");
    SendsAsParsed(events.at(0), parsed, "sending the packet on unread");
    SendsAsParsed(pUnreadCopy, parsed, "sending a copy of the packet on unread");

    // The second is read first, then sent on, and so is a copy made after the read.
    XMLDataWrapper& kept = DataOf(events.at(1), "the second packet made");
    const std::string strKeptFields = Fields(kept);
    if (strKeptFields != parsed.strFields)
        Differs("the fields read", strKeptFields, parsed.strFields);
    if (!kept.Loaded() || !static_cast<XMLEventPacket*>(events.at(1))->Valid())
        Differs("whether the packet holds a loaded document", kept.GetLastError().c_str(), "loaded");
    EventPacket* pReadCopy = events.at(1)->ClonePacket();
    DataOf(pReadCopy, "a copy of the packet read");
    SendsAsParsed(events.at(1), parsed, "sending the packet on after a read");
    SendsAsParsed(pReadCopy, parsed, "sending a copy of the packet read");
    return 0;
}

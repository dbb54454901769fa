// Feeds any text, as a frame a peer sent, through the XML event link: in, as the packet the
// link makes of it, then out again as text. The link takes a text in the written form
// without parsing it; whatever it takes so must answer as the same text parsed does: loaded
// or refused alike, the parser's error in the link's, the same fields read (before anyone
// asks whether it loaded, as a reader of the packet may), and the same text written back.
// The target stops where they differ.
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

namespace
{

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* const pFactory = FuzzInput::Engine();
    // A frame's text is a C string: it ends at its first NUL.
    const std::string strText(std::string(reinterpret_cast<const char*>(pData), nSize).c_str());
    const bool bWritten = CommEventTransformer_XMLEventPacket::IsWrittenForm(strText);

    std::unique_ptr<XMLDataWrapper> pParsed(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pParsed)
        return 0;
    const bool bLoads = pParsed->Loaded();
    const std::string strParserError = pParsed->GetLastError();
    const std::string strParsedFields = bLoads ? Fields(*pParsed) : std::string();
    const std::string strWrittenBack = bLoads ? std::string(pParsed->GetContainedXML(TRUE, false)) : std::string();
    // A text taken as written is the text its document writes.
    if (bWritten && (!bLoads || strWrittenBack != strText))
        Differs("a text taken as written", strText, bLoads ? strWrittenBack : strParserError);

    CommEventTransformer_XMLEventPacket link;
    link.Initialize("", false);
    std::vector<EventPacket*> events{pFactory->GetNewSimpleEventPacket("Id", "Src", strText.c_str())};
    const bool bIn = link.TransformIncomingEvents(events);
    if (bIn != bLoads)
        Differs("whether it loads", bIn ? "loaded" : link.GetLastError().c_str(), bLoads ? "loaded" : strParserError);
    if (!bIn)
    {
        // An empty frame is refused before any parse, in the link's own words.
        const std::string strLinkError = link.GetLastError();
        if (!strText.empty() && strLinkError != "Error calling LoadFromXML(): " + strParserError + ")")
            Differs("the error", strLinkError, strParserError);
        for (EventPacket* pEntry : events)
            delete pEntry;
        return 0;
    }

    XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(events.at(0));
    XMLDataWrapper* pKept = pXML ? pXML->GetContainedDataPtr() : nullptr;
    if (pKept == nullptr || pXML->GetPacketID() != "Id" || pXML->GetSourceName() != "Src")
        Differs("the packet made", "no loaded XMLEventPacket of id Id from Src", "loaded");
    const std::string strKeptFields = Fields(*pKept);
    if (strKeptFields != strParsedFields)
        Differs("the fields read", strKeptFields, strParsedFields);
    if (!pKept->Loaded() || !pXML->Valid())
        Differs("whether the packet holds a loaded document", pKept->GetLastError().c_str(), "loaded");

    if (!link.TransformOutgoingEvents(events))
        Differs("sending it on", link.GetLastError().c_str(), strWrittenBack);
    SimpleEventPacket* pOut = dynamic_cast<SimpleEventPacket*>(events.at(0));
    if (pOut == nullptr || pOut->GetPacketID() != "Id" || pOut->GetSourceName() != "Src")
        Differs("the packet sent", "not a text of id Id from Src", strWrittenBack);
    if (std::string(pOut->GetData()) != strWrittenBack)
        Differs("the text written back", pOut->GetData().c_str(), strWrittenBack);
    delete pOut;
    return 0;
}

// Text to parsed XML and back.
#include "CommEventTransformer_XMLEventPacket.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLParserGuard.h"

namespace
{

const char kXMLEventPacketClass[] = "CommEventTransformer_XMLEventPacket";

bool IsNameStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool IsNameChar(char ch)
{
    return IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
}

// Printable ASCII that the serialiser writes as it is, in text and in attribute values, as
// a table: a text run is one look-up a byte.
struct PlainChars
{
    bool bPlain[256] = {};
    PlainChars()
    {
        for (int ch = 0x20; ch <= 0x7E; ++ch)
            bPlain[ch] = ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '\'';
    }
};
const PlainChars kPlainChars;

bool IsPlainChar(char ch)
{
    return kPlainChars.bPlain[static_cast<unsigned char>(ch)];
}

// Where the run of plain characters from nPos ends: the first byte that is not plain, or
// the end. Sixteen bytes a step where the processor has SSE2, so a long text costs a
// fraction of a byte look-up a byte; the table decides the rest.
size_t PlainRunEnd(std::string_view strText, size_t nPos)
{
#ifdef __SSE2__
    const __m128i vAboveControls = _mm_set1_epi8(0x1F);
    const __m128i vDelete = _mm_set1_epi8(0x7F);
    const __m128i vAmp = _mm_set1_epi8('&'), vLt = _mm_set1_epi8('<'), vGt = _mm_set1_epi8('>');
    const __m128i vQuot = _mm_set1_epi8('"'), vApos = _mm_set1_epi8('\'');
    while (nPos + 16 <= strText.size())
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strText.data() + nPos));
        // Signed bytes: those of 0x80 and above are negative, so one compare refuses them
        // with the control characters.
        const __m128i vInRange = _mm_and_si128(_mm_cmpgt_epi8(v, vAboveControls), _mm_cmplt_epi8(v, vDelete));
        const __m128i vMarkup =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vAmp), _mm_cmpeq_epi8(v, vLt)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vGt), _mm_cmpeq_epi8(v, vQuot)),
                                      _mm_cmpeq_epi8(v, vApos)));
        const int nPlain = _mm_movemask_epi8(_mm_andnot_si128(vMarkup, vInRange));
        if (nPlain != 0xFFFF)
            return nPos + static_cast<size_t>(__builtin_ctz(~nPlain & 0xFFFF));
        nPos += 16;
    }
#endif
    while (nPos < strText.size() && IsPlainChar(strText[nPos]))
        ++nPos;
    return nPos;
}

// The name at nPos, which moves past it; empty when there is none or it may be reserved.
std::string_view ReadName(std::string_view strText, size_t& nPos)
{
    const size_t nStart = nPos;
    if (nPos >= strText.size() || !IsNameStart(strText[nPos]))
        return std::string_view();
    while (nPos < strText.size() && IsNameChar(strText[nPos]))
        ++nPos;
    const std::string_view strName = strText.substr(nStart, nPos - nStart);
    if (strName.size() >= 3 && (strName[0] | 0x20) == 'x' && (strName[1] | 0x20) == 'm' && (strName[2] | 0x20) == 'l')
        return std::string_view();
    return strName;
}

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
        if (pFactory != nullptr && IsWrittenForm(strText))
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

bool CommEventTransformer_XMLEventPacket::IsWrittenForm(const std::string& strWhole)
{
    const std::string_view strText(strWhole);
    std::vector<std::string_view> vOpen;
    size_t nPos = 0;
    // Right after a start tag: an end tag there would be an element the serialiser writes
    // as "<a/>".
    bool bJustOpened = false;
    while (nPos < strText.size())
    {
        if (strText[nPos] != '<')
        {
            if (vOpen.empty())
                return false;
            // Text of white space alone is not written between elements.
            const size_t nStart = nPos;
            nPos = PlainRunEnd(strText, nPos);
            const bool bBlank = strText.find_first_not_of(' ', nStart) >= nPos;
            if (bBlank || nPos >= strText.size() || strText[nPos] != '<')
                return false;
            bJustOpened = false;
            continue;
        }
        ++nPos;
        if (nPos < strText.size() && strText[nPos] == '/')
        {
            ++nPos;
            const std::string_view strName = ReadName(strText, nPos);
            if (bJustOpened || vOpen.empty() || strName != vOpen.back() || nPos >= strText.size() ||
                strText[nPos] != '>')
                return false;
            ++nPos;
            vOpen.pop_back();
            if (vOpen.empty())
                return nPos == strText.size();
            continue;
        }
        if (!vOpen.empty() || nPos == 1)
        {
            const std::string_view strName = ReadName(strText, nPos);
            if (strName.empty() ||
                vOpen.size() >= static_cast<size_t>(zelkParseGuard::kMaxElementDepth))
                return false;
            // One attribute at most: the document does not keep the order of several.
            if (nPos < strText.size() && strText[nPos] == ' ')
            {
                ++nPos;
                if (ReadName(strText, nPos).empty() || strText.substr(nPos, 2) != "=\"")
                    return false;
                nPos += 2;
                nPos = PlainRunEnd(strText, nPos);
                if (nPos >= strText.size() || strText[nPos] != '"')
                    return false;
                ++nPos;
            }
            if (strText.substr(nPos, 2) == "/>")
            {
                nPos += 2;
                if (vOpen.empty())
                    return nPos == strText.size();
                bJustOpened = false;
                continue;
            }
            if (nPos >= strText.size() || strText[nPos] != '>')
                return false;
            ++nPos;
            vOpen.push_back(strName);
            bJustOpened = true;
            continue;
        }
        return false;
    }
    return false;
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
        // it goes as it stands, with no document built.
        XMLDataWrapper* pData = pXML->GetContainedDataPtr();
        std::string strKept;
        bool bWritten = false;
        zelkString strText;
        if (pData != nullptr && pData->CopyKeptText(strKept, bWritten) && (bWritten || IsWrittenForm(strKept)))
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
        pSimple->SetDataText(std::move(strText));
        pEntry = pSimple;
        // Its document is destroyed once the frame is sent.
        link.Retire(pXML);
    }
    return true;
}

// The KORVA text header and namespace rewriting.
#include "CommEventTransformer_KORVA_SDO_Adapter.h"

#include <cstring>
#include <string>

#include "CaptureSupport.h"
#include "CommEventTransformer_DIF_Header.h"
#include "ConfigOptions.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"

const char* const CommEventTransformer_KORVA_SDO_Adapter::KORVA_SCHEMA_NAMESPACE = "urn:korva:sdo:lane";
const char* const CommEventTransformer_KORVA_SDO_Adapter::KORVA_SCHEMA_LOCATION = "KorvaSDO.xsd";

namespace
{

const char kKORVASDOAdapterClass[] = "CommEventTransformer_KORVA_SDO_Adapter";
const char kPrefix[] = "quorns:";
const char kPlaceholder[] = "ADDITIONAL_SCHEMA_PLACEHOLDER";
const char kExtendedAttribute[] = " Extended-NameSpace=";
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Quoted(const std::string& strText)
{
    return "\"" + strText + "\"";
}

// A declaration of the text's own, outside any CDATA section, is dropped: the adapter puts
// its own in front.
void DropOwnDeclaration(std::string& strText)
{
    const size_t nDecl = strText.find("<?xml");
    if (nDecl == std::string::npos)
        return;
    const size_t nCData = strText.rfind("CDATA[", nDecl);
    const size_t nClose = strText.rfind('>', nDecl);
    if (nCData != std::string::npos && (nClose == std::string::npos || nClose < nCData))
        return;
    const size_t nEnd = strText.find("?>", nDecl);
    if (nEnd != std::string::npos)
        strText.erase(nDecl, nEnd + 2 - nDecl);
}

size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t n = strText.find(strPart); n != std::string::npos; n = strText.find(strPart, n + 1))
        ++nCount;
    return nCount;
}

// Gives the element whose start tag holds nAttribute the prefix, in its start tag and in
// its first closing tag after nAfterAttribute. Returns how far the start-tag edit moved
// the text after it.
long PrefixElement(std::string& strText, size_t nAttribute, size_t nAfterAttribute, const std::string& strPrefix)
{
    const size_t nOpen = strText.rfind('<', nAttribute);
    if (nOpen == std::string::npos)
        return 0;
    const size_t nSpace = strText.find(' ', nOpen);
    if (nSpace == std::string::npos)
        return 0;
    const std::string strOldName = strText.substr(nOpen + 1, nSpace - nOpen - 1);
    const size_t nColon = strOldName.find(':');
    const std::string strNewName =
        strPrefix + ":" + (nColon == std::string::npos ? strOldName : strOldName.substr(nColon + 1));
    strText.replace(nOpen + 1, strOldName.size(), strNewName);
    const long nShift = static_cast<long>(strNewName.size()) - static_cast<long>(strOldName.size());
    const size_t nClose = strText.find("</" + strOldName, nAfterAttribute + nShift);
    if (nClose != std::string::npos)
        strText.replace(nClose + 2, strOldName.size(), strNewName);
    return nShift;
}

} // namespace

CommEventTransformer_KORVA_SDO_Adapter::CommEventTransformer_KORVA_SDO_Adapter() : m_TerminalNumber(0)
{
    GenerateClassName(kKORVASDOAdapterClass);
}

CommEventTransformer_KORVA_SDO_Adapter::~CommEventTransformer_KORVA_SDO_Adapter()
{
}

bool CommEventTransformer_KORVA_SDO_Adapter::Initialize(zelkString strInitialize, bool bDebug)
{
    m_InitializationString = strInitialize;
    m_iDebugTransformers = bDebug;
    ConfigOptions* pOptions = dynamic_cast<ConfigOptions*>(Torvik::GetSystemConfigOptions());
    if (pOptions == nullptr)
    {
        if (GetCaptureSupport() != nullptr)
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, __FILE__, __LINE__, "%s",
                                            "can not read config, default korva session-id=1");
        m_TerminalNumber = 1;
        return true;
    }
    zelkString strValue;
    zelkString strSource;
    pOptions->GetStringValue("TerminalNumber", strValue, strSource);
    m_TerminalNumber = SupportFunc::GetIntValue(strValue);
    return true;
}

bool CommEventTransformer_KORVA_SDO_Adapter::TransformIncomingEvents(std::vector<EventPacket*>& events)
{
    for (EventPacket* pEntry : events)
    {
        zelkString strText;
        SimpleEventPacket* pSimple = TakeSimpleText(pEntry, kKORVASDOAdapterClass, strText);
        if (pSimple == nullptr)
            return false;
        const zelkString strReceived = strText;
        if (!CommEventTransformer_DIF_Header::StripHeader(*this, strText))
            return false;
        zelkString strType = "Unknown";
        const size_t nType = strReceived.find("Message-Type=");
        if (nType != std::string::npos)
        {
            const size_t nValue = nType + std::strlen("Message-Type=");
            const size_t nBar = strReceived.find('|', nValue);
            if (nBar != std::string::npos && nBar > nValue)
                strType = strReceived.substr(nValue, nBar - nValue);
        }
        pSimple->AddCustomProperty("Message-Type", strType.c_str());
        pSimple->SetData(strText.c_str());
    }
    return true;
}

bool CommEventTransformer_KORVA_SDO_Adapter::TransformOutgoingEvents(std::vector<EventPacket*>& events)
{
    for (EventPacket* pEntry : events)
    {
        zelkString strText;
        SimpleEventPacket* pSimple = TakeSimpleText(pEntry, kKORVASDOAdapterClass, strText);
        if (pSimple == nullptr)
            return false;
        pSimple->SetData(BuildOutgoingText(strText).c_str());
    }
    return true;
}

void CommEventTransformer_KORVA_SDO_Adapter::ApplyExtendedNameSpaces(std::string& strText,
                                                                     std::vector<NameSpaceReferences>& nameSpaces)
{
    // A prefix may itself hold the attribute's text: the rounds are bounded by the
    // attributes the document had, so no prefix can feed the loop.
    for (size_t nRounds = CountOf(strText, kExtendedAttribute); nRounds > 0; --nRounds)
    {
        const size_t nAttribute = strText.find(kExtendedAttribute);
        if (nAttribute == std::string::npos)
            break;
        const size_t nQuote = strText.find('"', nAttribute);
        const size_t nEndQuote = nQuote == std::string::npos ? std::string::npos : strText.find('"', nQuote + 1);
        if (nEndQuote == std::string::npos)
            break;
        const std::string strValue = strText.substr(nQuote + 1, nEndQuote - nQuote - 1);
        const size_t nTilde = strValue.find('~');
        const std::string strPrefix = nTilde == std::string::npos ? strValue : strValue.substr(0, nTilde);
        const std::string strUrl =
            Quoted(nTilde == std::string::npos ? std::string(KORVA_SCHEMA_NAMESPACE) : strValue.substr(nTilde + 1));

        long nShift = 0;
        if (!strPrefix.empty())
        {
            nShift = PrefixElement(strText, nAttribute, nEndQuote + 1, strPrefix);
            bool bKnown = false;
            for (const NameSpaceReferences& entry : nameSpaces)
                bKnown = bKnown || entry.name == strPrefix;
            if (!bKnown)
                nameSpaces.push_back(NameSpaceReferences{strPrefix, strUrl});
        }
        strText.erase(nAttribute + nShift, nEndQuote - nAttribute + 1);
    }
}

// Edits by text, as the peer expects them, a document the serialiser wrote (its names and
// attributes as it writes them); it reads no text from outside, so it stands apart from
// XMLMarkup.
zelkString CommEventTransformer_KORVA_SDO_Adapter::BuildOutgoingText(const zelkString& strDocument)
{
    std::string strText = strDocument;
    DropOwnDeclaration(strText);

    const size_t nOpen = strText.find('<');
    if (nOpen != std::string::npos)
        strText.insert(nOpen + 1, kPrefix);
    size_t nBlock = strText.find('>');
    if (nBlock != std::string::npos)
    {
        // An empty root element keeps its "/>" whole.
        if (nBlock > 0 && strText[nBlock - 1] == '/')
            --nBlock;
        const std::string strNameSpace = KORVA_SCHEMA_NAMESPACE;
        strText.insert(nBlock, " xmlns:quorns=" + Quoted(strNameSpace) +
                                   " xmlns:xsi=" + Quoted("http://www.w3.org/2001/XMLSchema-instance") +
                                   " xsi:schemaLocation=" + Quoted(strNameSpace + " " + KORVA_SCHEMA_LOCATION) + " " +
                                   kPlaceholder);
    }
    const size_t nEndTag = strText.rfind("</");
    if (nEndTag != std::string::npos)
        strText.insert(nEndTag + 2, kPrefix);

    std::vector<NameSpaceReferences> nameSpaces;
    ApplyExtendedNameSpaces(strText, nameSpaces);

    zelkString strResult(strText);
    zelkString strDeclarations;
    for (const NameSpaceReferences& entry : nameSpaces)
        strDeclarations += " xmlns:" + entry.name + "=" + entry.Url;
    strResult.ReplaceStr(kPlaceholder, strDeclarations.c_str());
    strResult = zelkString(kDeclaration) + strResult;

    const char* szHeader = "lurdo~Message-Type=REQ|Session-Id=%d|~";
    if (strResult.find(" Message-Type=\"REQ\"") != std::string::npos)
        strResult.ReplaceStr(" Message-Type=\"REQ\"", "");
    else if (strResult.find(" Message-Type=\"RESP\"") != std::string::npos)
    {
        strResult.ReplaceStr(" Message-Type=\"RESP\"", "");
        szHeader = "lurdo~Message-Type=RESP|Session-Id=%d|~";
    }
    else if (strResult.find(" Message-Type=RESP") != std::string::npos)
    {
        strResult.ReplaceStr(" Message-Type=RESP", "");
        szHeader = "lurdo~Message-Type=RESP|Session-Id=%d|~";
    }
    else if (strResult.find(" Message-Type=EVENT") != std::string::npos)
    {
        strResult.ReplaceStr(" Message-Type=EVENT", "");
        strResult.ReplaceStr(" Message-Type=\"EVENT\"", "");
        szHeader = "lurdo~Message-Type=RESP|Session-Id=%d|~";
    }
    zelkString strHeader;
    strHeader.Format(szHeader, m_TerminalNumber);
    return strHeader + strResult;
}

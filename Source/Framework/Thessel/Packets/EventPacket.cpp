#include "EventPacket.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "ExceptionDefs.h"
#include "MemoryTracker.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "XMLMarkup.h"
#include "XMLTextForm.h"

using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMElement;
using XERCES_CPP_NAMESPACE::DOMNode;

namespace
{

typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> PropertyLock;

const uint32_t kEventPacketNotTracked = UINT32_MAX;

// The room a packet id gets when it is too long to be held in the string itself: the ids a
// packet is given again (an answer made of its request, "..._REQUEST_..." to
// "..._RESPONSE_...") then fit without a new block.
constexpr size_t kPacketIdRoom = 31;

inline zelkString PacketIdText(const char* szPacketId)
{
    zelkString strId;
    const size_t nLength = szPacketId != nullptr ? std::strlen(szPacketId) : 0;
    if (nLength > strId.capacity())
        strId.reserve(std::max(nLength, kPacketIdRoom));
    if (nLength > 0)
        strId.append(szPacketId, nLength);
    return strId;
}

const char* const kPacketQuery = "//EventPacket";
// The outermost packet element: the root, or else found by a search. A packet carried in
// another packet's payload keeps its fields and properties to itself.
const char* const kRootPacketQuery = "/EventPacket";
const char* const kOutermostPacketQuery = "//EventPacket[not(ancestor::EventPacket)]";

// A packet's text is written directly, byte for byte as the document serialiser writes the
// document the packet used to be built as: UTF-8, no declaration, no white space between
// elements. Appends the element szName holding strText as XMLMarkup writes an element of
// one text: as it stands, or, when XML cannot carry it, as its bytes in hexadecimal with
// the element marked so. With bParsedLineEnds, carriage returns in a text carried as it
// stands are written as a parser leaves them: a property's name and value have always
// reached the text through a parsed fragment when they held one, and a peer reads them so.
void AppendElement(std::string& strOut, const char* szName, const zelkString& strText, bool bParsedLineEnds)
{
    if (strText.find('\0') != zelkString::npos)
    {
        zelkString strError;
        strError.Format("Cannot dump the packet: %s holds a 00 byte, which no load gives back", szName);
        throw BaseException(strError, -1);
    }
    XMLMarkup::AppendTextElement(strOut, szName, strText,
                                 bParsedLineEnds ? XMLMarkup::LineEnds::AsParsed : XMLMarkup::LineEnds::AsTheyAre);
}

const char* const kPropertyName = "PropertyName";
const char* const kPropertyValue = "PropertyValue";

// XMLTextForm's read-back, refusing the bytes no packet text holds: a 00 byte would end the
// text wherever it is used as a C string.
bool ReadBackText(const zelkString& strElementText, const zelkString& strEncoding, zelkString& strText,
                  zelkString& strWhy)
{
    zelkString strRead;
    if (!XMLTextForm::ReadBack(strElementText, strEncoding, strRead, strWhy))
        return false;
    if (strRead.find('\0') != zelkString::npos)
    {
        strWhy.Format("encoding %s text holding a 00 byte", strEncoding.c_str());
        return false;
    }
    strText = strRead;
    return true;
}

// Whether a load gives back a text the dump writes as strText: not when it is empty, or
// blank in element text (the reader trims element text), or holds a 00 byte.
bool LoadGivesBack(const zelkString& strText, bool bMayBeEmpty)
{
    if (strText.find('\0') != zelkString::npos)
        return false;
    // Blank is tab, CR, LF and space alone, which element text carries and the reader trims.
    return bMayBeEmpty || strText.find_first_not_of("\t\r\n ") != zelkString::npos;
}

// The text of the element szName as a dump wrote it: as it stands, or given back from the
// form of a text XML cannot carry. False, with strError naming the element and why, when
// the element holds a form that cannot be read.
bool ReadCarriedText(XMLDataWrapper* pData, const char* szName, BOOL bRoot, zelkString& strText,
                     zelkString& strError)
{
    const zelkString strElementText = pData->GetDataStr(szName, bRoot);
    xalanc::XalanNode* pNode = pData->GetActiveQueryNode(szName, bRoot);
    const zelkString strEncoding =
        pNode != nullptr ? pData->GetAttribValue(pNode, XMLTextForm::kEncodingAttribute) : zelkString();
    zelkString strWhy;
    if (ReadBackText(strElementText, strEncoding, strText, strWhy))
        return true;
    strError.Format("%s: %s", szName, strWhy.c_str());
    return false;
}

// ---- Reading a packet straight from its document's tree ----
// A document the framework wrote holds the packet as its root, each field an element of
// text alone: such a packet is read by walking the tree, without evaluating a query per
// field. The walk reads what the queries would and trims as the document trims; anything
// else (a packet carried deeper, attributes, CDATA or elements inside a field) is read by
// the queries.

bool NameIs(const XMLCh* pName, const char* szName)
{
    for (; *szName != 0; ++pName, ++szName)
        if (*pName != static_cast<XMLCh>(static_cast<unsigned char>(*szName)))
            return false;
    return *pName == 0;
}

// The first child element of pParent named szName, owned by the document, or null.
DOMElement* FirstChildElement(const DOMNode* pParent, const char* szName)
{
    for (DOMNode* pChild = pParent->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        if (pChild->getNodeType() == DOMNode::ELEMENT_NODE && NameIs(pChild->getNodeName(), szName))
            return static_cast<DOMElement*>(pChild);
    return nullptr;
}

bool HasAttributes(const DOMNode* pNode)
{
    const XERCES_CPP_NAMESPACE::DOMNamedNodeMap* pAttributes = pNode->getAttributes();
    return pAttributes != nullptr && pAttributes->getLength() != 0;
}

class PacketTreeReader
{
public:
    explicit PacketTreeReader(XMLDataWrapper* pData) : m_pData(pData), m_bTrim(pData->GetTrimWhiteSpace()) {}

    // The packet element, when the document is one the walk reads; else null.
    const DOMElement* Packet() const
    {
        DOMDocument* pDocument = m_pData->GetContainedDocument();
        const DOMElement* pRoot = pDocument != nullptr ? pDocument->getDocumentElement() : nullptr;
        if (pRoot == nullptr || !NameIs(pRoot->getNodeName(), "EventPacket") || HasAttributes(pRoot))
            return nullptr;
        return pRoot;
    }

    enum class Result
    {
        Read,
        Unreadable, // strError says why
        NotPlain,   // the queries must read it
    };

    // The text of pParent's element szName, given back from the form a dump wrote it in;
    // empty when there is none.
    Result Field(const DOMNode* pParent, const char* szName, zelkString& strText, zelkString& strError) const
    {
        const DOMElement* pElement = FirstChildElement(pParent, szName);
        if (pElement == nullptr)
        {
            strText.clear();
            return Result::Read;
        }
        zelkString strEncoding;
        const XERCES_CPP_NAMESPACE::DOMNamedNodeMap* pAttributes = pElement->getAttributes();
        for (XMLSize_t i = 0; pAttributes != nullptr && i < pAttributes->getLength(); ++i)
        {
            const DOMNode* pAttribute = pAttributes->item(i);
            if (!NameIs(pAttribute->getNodeName(), XMLTextForm::kEncodingAttribute))
                return Result::NotPlain;
            strEncoding = Trimmed(XMLDataWrapper::zelkStringFromXMLCh(pAttribute->getNodeValue()));
        }
        zelkString strElementText;
        for (const DOMNode* pChild = pElement->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() != DOMNode::TEXT_NODE)
                return Result::NotPlain;
            strElementText += XMLDataWrapper::zelkStringFromXMLCh(pChild->getNodeValue());
        }
        zelkString strWhy;
        if (ReadBackText(Trimmed(strElementText), strEncoding, strText, strWhy))
            return Result::Read;
        strError.Format("%s: %s", szName, strWhy.c_str());
        return Result::Unreadable;
    }

private:
    zelkString Trimmed(zelkString strText) const
    {
        if (m_bTrim)
            strText.Trim(true);
        return strText;
    }

    XMLDataWrapper* m_pData;
    bool m_bTrim;
};

// Reads the packet's id, source and properties from the tree: Read, Unreadable (strError
// set) or NotPlain, when the queries must read the document instead.
PacketTreeReader::Result ReadPacketTree(XMLDataWrapper* pData, zelkString& strPacketId, zelkString& strSource,
                                        std::vector<std::pair<zelkString, zelkString>>& vProperties,
                                        zelkString& strError)
{
    typedef PacketTreeReader::Result Result;
    const PacketTreeReader reader(pData);
    const DOMElement* pPacket = reader.Packet();
    if (pPacket == nullptr)
        return Result::NotPlain;
    Result result = reader.Field(pPacket, "PacketID", strPacketId, strError);
    if (result == Result::Read)
        result = reader.Field(pPacket, "SourceName", strSource, strError);
    int nProperty = 0;
    for (const DOMNode* pList = pPacket->getFirstChild(); result == Result::Read && pList != nullptr;
         pList = pList->getNextSibling())
    {
        if (pList->getNodeType() != DOMNode::ELEMENT_NODE || !NameIs(pList->getNodeName(), "CustomProperties"))
            continue;
        if (HasAttributes(pList))
            return Result::NotPlain;
        for (const DOMNode* pProperty = pList->getFirstChild(); result == Result::Read && pProperty != nullptr;
             pProperty = pProperty->getNextSibling())
        {
            if (pProperty->getNodeType() != DOMNode::ELEMENT_NODE ||
                !NameIs(pProperty->getNodeName(), "CustomProperty"))
                continue;
            if (HasAttributes(pProperty))
                return Result::NotPlain;
            ++nProperty;
            zelkString strName;
            zelkString strValue;
            zelkString strWhy;
            result = reader.Field(pProperty, kPropertyName, strName, strWhy);
            if (result == Result::Unreadable)
                strError.Format("custom property %d: %s", nProperty, strWhy.c_str());
            if (result != Result::Read)
                break;
            result = reader.Field(pProperty, kPropertyValue, strValue, strWhy);
            if (result == Result::Unreadable)
                strError.Format("custom property %s: %s", strName.c_str(), strWhy.c_str());
            if (result == Result::Read && !strName.empty())
                vProperties.emplace_back(strName, strValue);
        }
    }
    return result;
}

// ---- Reading a packet straight from a kept text ----
// The same reading as the tree walk's, done on the reader's events of a text no document
// was built for: the parts of each field are gathered in one pass, then given back in the
// walk's order, so the same field fails first and the same shapes go to the queries. The
// parser reads the text, with its guards; nothing of XMLMarkup's rules is restated here.

class PacketTextReader : public xercesc::DefaultHandler
{
public:
    typedef PacketTreeReader::Result Result;

    explicit PacketTextReader(bool bTrim) : m_bTrim(bTrim) {}

    // After a whole read: what ReadPacketTree gives for the document of the text.
    Result Read(zelkString& strPacketId, zelkString& strSource,
                std::vector<std::pair<zelkString, zelkString>>& vProperties, zelkString& strError) const
    {
        if (!m_bRootPlain)
            return Result::NotPlain;
        Result result = Field(m_PacketId, "PacketID", strPacketId, strError);
        if (result == Result::Read)
            result = Field(m_Source, "SourceName", strSource, strError);
        int nProperty = 0;
        for (size_t nList = 0; result == Result::Read && nList < m_Lists.size(); ++nList)
        {
            const List& list = m_Lists[nList];
            if (!list.bPlain)
                return Result::NotPlain;
            for (size_t i = 0; result == Result::Read && i < list.properties.size(); ++i)
            {
                const Property& property = list.properties[i];
                if (!property.bPlain)
                    return Result::NotPlain;
                ++nProperty;
                zelkString strName;
                zelkString strValue;
                zelkString strWhy;
                result = Field(property.name, kPropertyName, strName, strWhy);
                if (result == Result::Unreadable)
                    strError.Format("custom property %d: %s", nProperty, strWhy.c_str());
                if (result != Result::Read)
                    break;
                result = Field(property.value, kPropertyValue, strValue, strWhy);
                if (result == Result::Unreadable)
                    strError.Format("custom property %s: %s", strName.c_str(), strWhy.c_str());
                if (result == Result::Read && !strName.empty())
                    vProperties.emplace_back(strName, strValue);
            }
        }
        return result;
    }

    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override
    {
        // The document holds the declaration as an attribute of the next element.
        m_bPrefixDeclared = true;
    }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override
    {
        const bool bDeclaresPrefix = m_bPrefixDeclared;
        const bool bHasAttributes = attrs.getLength() != 0 || bDeclaresPrefix;
        m_bPrefixDeclared = false;
        if (m_Open.empty())
        {
            // Not a packet: the queries read whatever it is.
            if (!NameIs(qname, "EventPacket"))
                throw XMLDataWrapper::ReadStopped();
            m_bRootPlain = !bHasAttributes;
            m_Open.push_back(Role::Root);
            return;
        }
        Role role = Role::Skipped;
        switch (m_Open.back())
        {
        case Role::Root:
            if (NameIs(qname, "PacketID") && !m_PacketId.bSeen)
                role = OpenField(m_PacketId, attrs, bDeclaresPrefix);
            else if (NameIs(qname, "SourceName") && !m_Source.bSeen)
                role = OpenField(m_Source, attrs, bDeclaresPrefix);
            else if (NameIs(qname, "CustomProperties"))
            {
                m_Lists.emplace_back();
                m_Lists.back().bPlain = !bHasAttributes;
                role = Role::List;
            }
            break;
        case Role::List:
            if (NameIs(qname, "CustomProperty"))
            {
                m_Lists.back().properties.emplace_back();
                m_Lists.back().properties.back().bPlain = !bHasAttributes;
                role = Role::Property;
            }
            break;
        case Role::Property:
        {
            Property& property = m_Lists.back().properties.back();
            if (NameIs(qname, kPropertyName) && !property.name.bSeen)
                role = OpenField(property.name, attrs, bDeclaresPrefix);
            else if (NameIs(qname, kPropertyValue) && !property.value.bSeen)
                role = OpenField(property.value, attrs, bDeclaresPrefix);
            break;
        }
        case Role::Field:
            // An element inside a field: the queries read it.
            m_pField->bPlain = false;
            break;
        case Role::Skipped:
            break;
        }
        m_Open.push_back(role);
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        if (!m_Open.empty() && m_Open.back() == Role::Field)
            m_pField = nullptr;
        if (!m_Open.empty())
            m_Open.pop_back();
    }

    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        if (InField())
            m_pField->text.append(chars, length);
    }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override { characters(chars, length); }

    // Anything but text inside a field is read by the queries.
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { NotText(); }
    void comment(const XMLCh* const, const XMLSize_t) override { NotText(); }
    void startCDATA() override { NotText(); }
    void startEntity(const XMLCh* const) override { NotText(); }
    void skippedEntity(const XMLCh* const) override { NotText(); }

private:
    struct RawField
    {
        bool bSeen = false;
        bool bPlain = true;
        zelkString strEncoding;
        std::basic_string<XMLCh> text;
    };
    struct Property
    {
        bool bPlain = true;
        RawField name;
        RawField value;
    };
    struct List
    {
        bool bPlain = true;
        std::vector<Property> properties;
    };

    // What each open element is to the reading.
    enum class Role
    {
        Root,
        Field, // a field's element: its text is gathered
        List,
        Property,
        Skipped, // not read, nor anything inside it
    };

    bool InField() const { return !m_Open.empty() && m_Open.back() == Role::Field; }

    Role OpenField(RawField& field, const xercesc::Attributes& attrs, bool bDeclaresPrefix)
    {
        field.bSeen = true;
        field.bPlain = !bDeclaresPrefix;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
        {
            if (!NameIs(attrs.getQName(i), XMLTextForm::kEncodingAttribute))
                field.bPlain = false;
            else
                field.strEncoding = XMLDataWrapper::zelkStringFromXMLCh(attrs.getValue(i));
        }
        m_pField = &field;
        return Role::Field;
    }

    void NotText()
    {
        if (InField())
            m_pField->bPlain = false;
    }

    Result Field(const RawField& field, const char* szName, zelkString& strText, zelkString& strError) const
    {
        if (!field.bSeen)
        {
            strText.clear();
            return Result::Read;
        }
        if (!field.bPlain)
            return Result::NotPlain;
        zelkString strWhy;
        if (ReadBackText(Trimmed(XMLDataWrapper::zelkStringFromXMLCh(field.text.c_str())),
                                  Trimmed(field.strEncoding), strText, strWhy))
            return Result::Read;
        strError.Format("%s: %s", szName, strWhy.c_str());
        return Result::Unreadable;
    }

    zelkString Trimmed(zelkString strText) const
    {
        if (m_bTrim)
            strText.Trim(true);
        return strText;
    }

    bool m_bTrim;
    bool m_bRootPlain = false;
    bool m_bPrefixDeclared = false;
    std::vector<Role> m_Open;
    // The field of the innermost open element when it is a Field; it lives in m_Lists,
    // which gains nothing while a field is open.
    RawField* m_pField = nullptr;
    RawField m_PacketId;
    RawField m_Source;
    std::vector<List> m_Lists;
};

} // namespace

IMPLEMENT_CLASS_HEAPS(EventPacket, EventPacket::CLASS_HEAP_LIMIT)

std::atomic<LONG> EventPacket::s_ObjectCount{0};

// ---- Construction ----

EventPacket::EventPacket(HANDLE heap) : EventPacket(heap, nullptr, nullptr)
{
}

inline void EventPacket::StartTracking(const char* szPacketId, const char* szSourceName)
{
    MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
    if (pTracker != nullptr)
    {
        m_nInstanceId = pTracker->OnNewEventPacketObject();
        if (szPacketId != nullptr || szSourceName != nullptr)
            UpdateTracker();
    }
    ++s_ObjectCount;
}

// The base's own class type is a constant the compiler builds in place: the class type of
// the constructor below is a subclass's text, measured when the packet is made.
EventPacket::EventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : m_heap(heap),
      m_pRefPtr(nullptr),
      m_nInstanceId(kEventPacketNotTracked),
      m_FrameworkClassType("EventPacket"),
      m_csPacketID(PacketIdText(szPacketId)),
      m_csPacketSource(szSourceName),
      m_CustomProperties(*std::addressof(m_CustomProp_Container)),
      m_nLastError(0)
{
    StartTracking(szPacketId, szSourceName);
}

EventPacket::EventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const char* szClassType)
    : m_heap(heap),
      m_pRefPtr(nullptr),
      m_nInstanceId(kEventPacketNotTracked),
      m_FrameworkClassType(szClassType),
      m_csPacketID(PacketIdText(szPacketId)),
      m_csPacketSource(szSourceName),
      m_CustomProperties(*std::addressof(m_CustomProp_Container)),
      m_nLastError(0)
{
    StartTracking(szPacketId, szSourceName);
}

EventPacket::~EventPacket()
{
    if (m_nInstanceId != kEventPacketNotTracked)
    {
        MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
        if (pTracker != nullptr)
            pTracker->OnDestroyEventPacketObject(m_nInstanceId);
    }
    --s_ObjectCount;
}

void EventPacket::UpdateTracker()
{
    if (m_nInstanceId == kEventPacketNotTracked)
        return;
    MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
    if (pTracker != nullptr)
        pTracker->UpdateEventPacketObject(m_nInstanceId, m_csPacketID, m_csPacketSource);
}

// ---- Identity ----

zelkString EventPacket::GetPacketID()
{
    return m_csPacketID;
}

zelkString EventPacket::GetSourceName()
{
    return m_csPacketSource;
}

void EventPacket::SetPacketID(const char* szPacketId)
{
    m_csPacketID = szPacketId;
    UpdateTracker();
}

void EventPacket::SetSourceName(const char* szSourceName)
{
    m_csPacketSource = szSourceName;
    UpdateTracker();
}

EventPacket* EventPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<EventPacket> pClone(pFactory->GetNewEventPacket(GetPacketID(), GetSourceName()));
    CopyCustomProperties(pClone.get());
    return pClone.release();
}

XMLDataWrapper* EventPacket::GetContainedDataPtr()
{
    SetLastError(-1, "Get Contained Data Ptr Not Supported in Base Class");
    return nullptr;
}

void EventPacket::GetPropertiesList(ParameterList& lstProperties)
{
    const zelkString strPacketId = GetPacketID();
    const zelkString strSource = GetSourceName();
    lstProperties.Add(&strPacketId, ParameterList::dcString, "PacketID");
    lstProperties.Add(&strSource, ParameterList::dcString, "SourceName");
    GetCustomProperties(lstProperties);
}

// ---- XML form ----

XMLDataWrapper* EventPacket::DumpEventPacket()
{
    try
    {
        return FinishDumpText(DumpTextStart());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowDumpError();
    }
}

std::string EventPacket::DumpTextStart()
{
    // Nothing is written that a load would drop or refuse.
    const zelkString strPacketId = GetPacketID();
    if (!LoadGivesBack(strPacketId, false))
        throw BaseException("Cannot dump the packet: its PacketID is empty, blank or holds a 00 byte", -1);
    std::string strText = "<EventPacket>";
    AppendElement(strText, "FrameworkClassType", m_FrameworkClassType, false);
    AppendElement(strText, "PacketID", strPacketId, false);
    AppendElement(strText, "SourceName", GetSourceName(), false);
    ParameterList lstProperties;
    GetCustomProperties(lstProperties);
    if (lstProperties.size() > 0)
    {
        strText += "<CustomProperties>";
        for (unsigned int i = 0; i < lstProperties.size(); ++i)
        {
            const ParameterList::ParameterDataType* pEntry = lstProperties.ItemData(i);
            if (!LoadGivesBack(pEntry->ElementName, false) || !LoadGivesBack(pEntry->strValue, true))
            {
                zelkString strError;
                strError.Format("Cannot dump the packet: custom property %u (\"%s\") has a name that is empty or "
                                "blank, or a name or value holding a 00 byte",
                                i + 1, zelkString(pEntry->ElementName).c_str());
                throw BaseException(strError, -1);
            }
            strText += "<CustomProperty>";
            AppendElement(strText, kPropertyName, pEntry->ElementName, true);
            AppendElement(strText, kPropertyValue, pEntry->strValue, true);
            strText += "</CustomProperty>";
        }
        strText += "</CustomProperties>";
    }
    return strText;
}

void EventPacket::AppendTextField(std::string& strText, const char* szName, const zelkString& strValue)
{
    AppendElement(strText, szName, strValue, false);
}

void EventPacket::AppendBinaryField(std::string& strText, const char* szName, const BYTE* pBytes, LONG nLen)
{
    if (pBytes == nullptr || nLen < 1)
        return;
    static const char szDigits[] = "0123456789ABCDEF";
    XMLMarkup::AppendStartTag(strText, szName);
    for (LONG i = 0; i < nLen; ++i)
    {
        strText += szDigits[pBytes[i] >> 4];
        strText += szDigits[pBytes[i] & 0x0F];
    }
    XMLMarkup::AppendEndTag(strText, szName);
}

void EventPacket::AppendNumberField(std::string& strText, const char* szName, int32_t nValue)
{
    AppendElement(strText, szName, zelkString(std::to_string(nValue)), false);
}

EventPacket::CarriedDocument EventPacket::AppendDocumentField(std::string& strText, const char* szName,
                                                              XMLDataWrapper* pDocument)
{
    zelkString strXML;
    bool bSerialised = false;
    if (pDocument->TextPending())
    {
        strXML = pDocument->GetContainedXML(TRUE, false);
        bSerialised = true;
    }
    // A written text is given as it stands, with no document built: its element alone.
    if (!pDocument->TextPending())
    {
        DOMNode* pRoot = pDocument->GetRawDOM(TRUE, false);
        if (pRoot == nullptr)
        {
            AppendElement(strText, szName, zelkString(), false);
            return CarriedDocument::Written;
        }
        if (pRoot->getPreviousSibling() != nullptr || pRoot->getNextSibling() != nullptr)
            return CarriedDocument::NeedsDocument;
        if (!bSerialised)
            strXML = pDocument->GetContainedXML(TRUE, false);
    }
    if (strXML.empty())
    {
        zelkString strError;
        strError.Format("%s: %s", szName, pDocument->GetLastError().c_str());
        throw BaseException(strError, -1);
    }
    XMLMarkup::AppendStartTag(strText, szName);
    strText += strXML;
    XMLMarkup::AppendEndTag(strText, szName);
    return CarriedDocument::Written;
}

XMLDataWrapper* EventPacket::FinishDumpText(std::string strText)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    strText += "</EventPacket>";
    // The wrapper keeps the text and builds its document only when a caller reads or
    // changes the document.
    XMLDataWrapper* pData = pFactory->GetNewWrittenXMLDataWrapper(std::move(strText));
    if (pData != nullptr && pData->Loaded() == TRUE)
        pData->SetDataAccessQuery(kPacketQuery);
    return pData;
}

bool EventPacket::ReadTextField(XMLDataWrapper* pData, const char* szName, zelkString& strText, zelkString& strError)
{
    return ReadCarriedText(pData, szName, TRUE, strText, strError);
}

bool EventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    // Everything is read before anything is set: a field that cannot be read leaves the
    // packet as it was.
    zelkString strPacketId;
    zelkString strSource;
    std::vector<std::pair<zelkString, zelkString>> vProperties;
    zelkString strError;
    PacketTreeReader::Result result = PacketTreeReader::Result::NotPlain;
    // A kept text is read as it stands, with no document built for it.
    bool bTextRead = false;
    try
    {
        if (pData != nullptr && pData->TextPending())
        {
            PacketTextReader reader(pData->GetTrimWhiteSpace());
            if (pData->ReadPendingText(reader) == XMLDataWrapper::TextRead::Read)
            {
                result = reader.Read(strPacketId, strSource, vProperties, strError);
                bTextRead = true;
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
    if (pData == nullptr || pData->Loaded() != TRUE)
    {
        SetLastError(-1, "%s", "Cannot load the packet: no document loaded");
        return false;
    }
    try
    {
        if (!bTextRead)
            result = ReadPacketTree(pData, strPacketId, strSource, vProperties, strError);
        if (result == PacketTreeReader::Result::NotPlain)
        {
            strPacketId.clear();
            strSource.clear();
            vProperties.clear();
            const PacketFieldScope fields(pData);
            if (!ReadCarriedText(pData, "PacketID", TRUE, strPacketId, strError) ||
                !ReadCarriedText(pData, "SourceName", TRUE, strSource, strError) ||
                !ReadCustomProperties(pData, fields.PacketQuery(), vProperties, strError))
            {
                SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
                return false;
            }
        }
        else
        {
            pData->SetDataAccessQuery(kPacketQuery);
            if (result == PacketTreeReader::Result::Unreadable)
            {
                SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
                return false;
            }
        }
        // A packet without an id is refused before anything is set: it is left as it was.
        if (strPacketId.empty())
        {
            SetLastError(-1, "%s", "Cannot load the packet: the document holds no EventPacket with a PacketID");
            return false;
        }
        SetPacketID(strPacketId);
        SetSourceName(strSource);
        for (const auto& property : vProperties)
            AddCustomProperty(property.first, property.second);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

bool EventPacket::ReadCustomProperties(XMLDataWrapper* pData, const char* szPacketQuery,
                                       std::vector<std::pair<zelkString, zelkString>>& vProperties,
                                       zelkString& strError)
{
    zelkString strListQuery;
    strListQuery.Format("%s/CustomProperties/CustomProperty", szPacketQuery);
    if (!pData->LoadNodeList(strListQuery, TRUE))
        return true;
    for (int i = 0; i < pData->GetNodeListlength(); ++i)
    {
        if (!pData->SetActiveNodeFromListItem(i))
            continue;
        zelkString strName;
        zelkString strValue;
        if (!ReadCarriedText(pData, kPropertyName, FALSE, strName, strError))
        {
            strError.Format("custom property %d: %s", i + 1, zelkString(strError).c_str());
            return false;
        }
        if (!ReadCarriedText(pData, kPropertyValue, FALSE, strValue, strError))
        {
            strError.Format("custom property %s: %s", strName.c_str(), zelkString(strError).c_str());
            return false;
        }
        if (!strName.empty())
            vProperties.emplace_back(strName, strValue);
    }
    return true;
}

PacketFieldScope::PacketFieldScope(XMLDataWrapper* pData)
    : m_pData(pData),
      m_szPacketQuery(pData->NodeExists(kRootPacketQuery, TRUE) ? kRootPacketQuery : kOutermostPacketQuery)
{
    m_pData->SetDataAccessQuery(m_szPacketQuery);
}

PacketFieldScope::~PacketFieldScope()
{
    m_pData->SetDataAccessQuery(kPacketQuery);
}

void EventPacket::ThrowDumpError()
{
    try
    {
        throw;
    }
    catch (const BaseException& e)
    {
        zelkString strError;
        strError.Format("BaseException thrown Dumping Event Packet: %s ", e.m_strDescription.c_str());
        throw BaseException(strError, e.m_error_code);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        throw BaseException("Unknown Error Dumping Event Packet", -1);
    }
}

void EventPacket::ThrowLoadError()
{
    try
    {
        throw;
    }
    catch (const BaseException& e)
    {
        zelkString strError;
        strError.Format("BaseException thrown Loading Event Packet: %s ", e.m_strDescription.c_str());
        throw BaseException(strError, e.m_error_code);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        throw BaseException("Unknown Error Loading Event Packet", -1);
    }
}

// ---- Custom properties ----

void EventPacket::AddCustomProperty(const char* szName, const char* szValue)
{
    try
    {
        PropertyLock lock(&m_CustomProperties);
        ParameterList::ParameterDataType* pEntry = m_CustomProp_Container.ItemDataByName(szName);
        if (pEntry != nullptr)
        {
            pEntry->strValue = szValue;
            return;
        }
        m_CustomProp_Container.Add(zelkString(szValue), szName);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void EventPacket::SetCustomProperty(const char* szName, const char* szValue)
{
    PropertyLock lock(&m_CustomProperties);
    ParameterList::ParameterDataType* pEntry = m_CustomProp_Container.ItemDataByName(szName);
    if (pEntry != nullptr && pEntry->dcType == ParameterList::dcString)
    {
        pEntry->strValue = szValue;
        return;
    }
    m_CustomProp_Container.Add(zelkString(szValue), szName);
}

void EventPacket::GetCustomProperties(ParameterList& lstProperties)
{
    PropertyLock lock(&m_CustomProperties);
    for (unsigned int i = 0; i < m_CustomProp_Container.size(); ++i)
        lstProperties.Add(m_CustomProp_Container.ItemData(i));
}

zelkString EventPacket::GetCustomPropertyValue(const char* szName)
{
    PropertyLock lock(&m_CustomProperties);
    const ParameterList::ParameterDataType* pEntry = m_CustomProp_Container.ItemDataByName(szName);
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcString)
        return zelkString();
    return pEntry->strValue;
}

int EventPacket::GetCustomPropertiesCount()
{
    PropertyLock lock(&m_CustomProperties);
    return static_cast<int>(m_CustomProp_Container.size());
}

// Works on a copy taken under this packet's lock, so that the target's lock is never
// taken while this one is held.
void EventPacket::CopyCustomProperties(EventPacket* pTarget)
{
    if (pTarget == nullptr)
        return;
    ParameterList lstProperties;
    GetCustomProperties(lstProperties);
    for (unsigned int i = 0; i < lstProperties.size(); ++i)
    {
        const ParameterList::ParameterDataType* pEntry = lstProperties.ItemData(i);
        pTarget->AddCustomProperty(pEntry->ElementName, pEntry->strValue);
    }
}

// ---- Plain fields ----

void EventPacket::ReleaseContainedData(bool)
{
}

void EventPacket::SetFrameworkClassType(const char* szClassType)
{
    m_FrameworkClassType = szClassType;
}

zelkString EventPacket::GetFrameworkClassType()
{
    return m_FrameworkClassType;
}

void EventPacket::SetRefPtr(void* pRef)
{
    m_pRefPtr = pRef;
}

void* EventPacket::GetRefPtr()
{
    return m_pRefPtr;
}

HANDLE EventPacket::GetHeap()
{
    return m_heap;
}

void EventPacket::SetLastError(LONG nError, const char* szFormat, ...)
{
    m_nLastError = nError;
    if (szFormat == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    m_csLastError.FormatWithArgumentList(szFormat, args);
    va_end(args);
}

zelkString EventPacket::GetLastError()
{
    return m_csLastError;
}

LONG EventPacket::GetLastErrorNum()
{
    return m_nLastError;
}

#include "EventPacket.h"

#include <cstdarg>
#include <memory>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "EngineText.h"
#include "ExceptionDefs.h"
#include "MemoryTracker.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLTextForm.h"

using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMElement;
using XERCES_CPP_NAMESPACE::DOMNode;

namespace
{

typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> PropertyLock;

const uint32_t kEventPacketNotTracked = UINT32_MAX;

const char* const kEmptyPacket = "<EventPacket></EventPacket>";
const char* const kPacketQuery = "//EventPacket";
// The outermost packet element: the root, or else found by a search. A packet carried in
// another packet's payload keeps its fields and properties to itself.
const char* const kRootPacketQuery = "/EventPacket";
const char* const kOutermostPacketQuery = "//EventPacket[not(ancestor::EventPacket)]";
// Whether a text reads back the same when written into a DOM text node as when parsed from
// an escaped fragment: printable ASCII, tab and line feed (a parser turns carriage returns
// into line feeds, and other bytes depend on the encoding or do not parse).
bool IsPlainText(const zelkString& strText)
{
    for (char ch : strText)
    {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (!(byte == 9 || byte == 10 || (byte >= 32 && byte <= 127)))
            return false;
    }
    return true;
}

// A text as a packet element holds it: as it is, or, when XML cannot carry it, as its
// bytes in hexadecimal with the element marked so (XMLTextForm).
class CarriedText
{
public:
    explicit CarriedText(const zelkString& strText) : m_pText(&strText)
    {
        if (!XMLTextForm::CarriesAsText(strText))
        {
            m_strHex = XMLTextForm::ToHex(strText);
            m_pText = &m_strHex;
            m_bHex = true;
        }
    }
    CarriedText(const CarriedText&) = delete;
    CarriedText& operator=(const CarriedText&) = delete;

    // The element's text; valid while this object and the text it was made from live.
    const zelkString& Text() const { return *m_pText; }
    bool IsHex() const { return m_bHex; }

    // The element szName holding the text, as a fragment to parse.
    zelkString Fragment(const char* szName) const
    {
        zelkString strFragment;
        if (m_bHex)
            strFragment.Format("<%s %s=\"%s\">%s</%s>", szName, XMLTextForm::kEncodingAttribute,
                               XMLTextForm::kHexEncoding, m_pText->c_str(), szName);
        else
            strFragment.Format("<%s>%s</%s>", szName, XMLDataWrapper::AddXMLStringTags(*m_pText).c_str(), szName);
        return strFragment;
    }

private:
    const zelkString* m_pText;
    zelkString m_strHex;
    bool m_bHex = false;
};

// The element szName holding text, owned by pDocument and not in its tree.
DOMElement* NewTextElement(DOMDocument* pDocument, const char* szName, const CarriedText& text)
{
    DOMElement* pElement = XMLDataWrapper::CreateNewElement(szName, pDocument);
    if (pElement == nullptr)
        return nullptr;
    if (text.IsHex())
    {
        const zelkEngineText attribute(XMLTextForm::kEncodingAttribute);
        const zelkEngineText encoding(XMLTextForm::kHexEncoding);
        pElement->setAttribute(attribute.Get(), encoding.Get());
    }
    pElement->appendChild(XMLDataWrapper::CreateNewTextNode(text.Text(), pDocument));
    return pElement;
}

const char* const kPropertyName = "PropertyName";
const char* const kPropertyValue = "PropertyValue";

// A CustomProperty element with its name and value, owned by pDocument and not in its tree.
DOMElement* NewPropertyElement(DOMDocument* pDocument, const CarriedText& name, const CarriedText& value)
{
    DOMElement* pProperty = XMLDataWrapper::CreateNewElement("CustomProperty", pDocument);
    pProperty->appendChild(NewTextElement(pDocument, kPropertyName, name));
    pProperty->appendChild(NewTextElement(pDocument, kPropertyValue, value));
    return pProperty;
}

// Gives an element that never joined the document back to it.
struct ElementRelease
{
    void operator()(DOMElement* pElement) const
    {
        try
        {
            pElement->release();
        }
        catch (...)
        {
        }
    }
};

// Fails a dump that cannot write strWhat, with the cause pData (may be null) reports.
[[noreturn]] void ThrowWriteError(XMLDataWrapper* pData, const zelkString& strWhat)
{
    const zelkString strCause = pData != nullptr ? pData->GetLastError() : zelkString();
    zelkString strError;
    strError.Format("cannot write %s%s%s", strWhat.c_str(), strCause.empty() ? "" : ": ", strCause.c_str());
    throw BaseException(strError, -1);
}

// Appends the element szName holding strText to pPacket, an element of pData's document.
void AppendField(XMLDataWrapper* pData, DOMNode* pPacket, const char* szName, const zelkString& strText)
{
    const CarriedText text(strText);
    std::unique_ptr<DOMElement, ElementRelease> pField(NewTextElement(pData->GetContainedDocument(), szName, text));
    if (!pField || !pData->AdoptIntoRawNode(pPacket, pField.get()))
        ThrowWriteError(pData, "the field " + zelkString(szName));
    pField.release();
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
    if (XMLTextForm::ReadBack(strElementText, strEncoding, strText, strWhy))
        return true;
    strError.Format("%s: %s", szName, strWhy.c_str());
    return false;
}

} // namespace

IMPLEMENT_CLASS_HEAPS(EventPacket, EventPacket::CLASS_HEAP_LIMIT)

std::atomic<LONG> EventPacket::s_ObjectCount{0};

// ---- Construction ----

EventPacket::EventPacket(HANDLE heap) : EventPacket(heap, nullptr, nullptr)
{
}

EventPacket::EventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : m_heap(heap),
      m_pRefPtr(nullptr),
      m_nInstanceId(kEventPacketNotTracked),
      m_FrameworkClassType("EventPacket"),
      m_csPacketID(szPacketId),
      m_csPacketSource(szSourceName),
      m_CustomProperties(*std::addressof(m_CustomProp_Container)),
      m_nLastError(0)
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
    XMLDataWrapper* pData = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pData = pFactory->GetNewXMLDataWrapper(kEmptyPacket, false);
        if (pData == nullptr || pData->Loaded() != TRUE)
            return pData;

        pData->SetDataAccessQuery(kPacketQuery);
        // The new document holds only the packet element: the fields go straight under it,
        // as SetDataStr would create them, without looking for them first.
        DOMNode* pPacket = pData->GetRawDOM(TRUE, false);
        AppendField(pData, pPacket, "FrameworkClassType", m_FrameworkClassType);
        AppendField(pData, pPacket, "PacketID", GetPacketID());
        AppendField(pData, pPacket, "SourceName", GetSourceName());
        WriteCustomProperties(pData, pPacket);
        return pData;
    }
    catch (...)
    {
        delete pData;
        ThrowDumpError();
    }
}

// Each property goes in as a parsed fragment, its name and value escaped as element text.
// Plain texts, which read back the same either way, are built on the DOM instead, and so
// are texts XML cannot carry, in their hexadecimal form. A property that cannot be written
// fails the dump. The list is built apart from the tree and joins it in one step: pPacket
// has no list yet, and the document is changed (and its view made again) once instead of
// once per property.
void EventPacket::WriteCustomProperties(XMLDataWrapper* pData, DOMNode* pPacket)
{
    ParameterList lstProperties;
    GetCustomProperties(lstProperties);
    if (lstProperties.size() == 0)
        return;

    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    DOMDocument* pDocument = pData->GetContainedDocument();
    if (pFactory == nullptr || pDocument == nullptr || pPacket == nullptr)
        ThrowWriteError(pData, "the custom properties");
    std::unique_ptr<DOMElement, ElementRelease> pList(XMLDataWrapper::CreateNewElement("CustomProperties", pDocument));
    for (unsigned int i = 0; i < lstProperties.size(); ++i)
    {
        const ParameterList::ParameterDataType* pEntry = lstProperties.ItemData(i);
        const CarriedText name(pEntry->ElementName);
        const CarriedText value(pEntry->strValue);
        if (IsPlainText(name.Text()) && IsPlainText(value.Text()))
        {
            // Built on the DOM: the same nodes the fragment would give, without a parse.
            pList->appendChild(NewPropertyElement(pDocument, name, value));
            continue;
        }
        const zelkString strFragment =
            "<CustomProperty>" + name.Fragment(kPropertyName) + value.Fragment(kPropertyValue) + "</CustomProperty>";
        std::unique_ptr<XMLDataWrapper> pFragment(pFactory->GetNewXMLDataWrapper(strFragment, false));
        DOMNode* pParsed = pFragment && pFragment->Loaded() == TRUE ? pFragment->GetRawDOM(TRUE, false) : nullptr;
        const zelkString strWhat = "the custom property " + pEntry->ElementName;
        if (pParsed == nullptr)
            ThrowWriteError(pFragment.get(), strWhat);
        try
        {
            pList->appendChild(pDocument->importNode(pParsed, true));
        }
        catch (const xercesc::DOMException&)
        {
            ThrowWriteError(nullptr, strWhat);
        }
    }
    if (!pData->AdoptIntoRawNode(pPacket, pList.get()))
        ThrowWriteError(pData, "the custom properties");
    pList.release();
}

bool EventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (pData == nullptr || pData->Loaded() != TRUE)
    {
        SetLastError(-1, "%s", "Cannot load the packet: no document loaded");
        return false;
    }
    try
    {
        // Everything is read before anything is set: a field that cannot be read leaves the
        // packet as it was.
        const PacketFieldScope fields(pData);
        zelkString strPacketId;
        zelkString strSource;
        std::vector<std::pair<zelkString, zelkString>> vProperties;
        zelkString strError;
        if (!ReadCarriedText(pData, "PacketID", TRUE, strPacketId, strError) ||
            !ReadCarriedText(pData, "SourceName", TRUE, strSource, strError) ||
            !ReadCustomProperties(pData, fields.PacketQuery(), vProperties, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        SetPacketID(strPacketId);
        SetSourceName(strSource);
        for (const auto& property : vProperties)
            AddCustomProperty(property.first, property.second);
        if (GetPacketID().empty())
        {
            SetLastError(-1, "%s", "Cannot load the packet: the document holds no EventPacket with a PacketID");
            return false;
        }
        return true;
    }
    catch (...)
    {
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
        const zelkString strValue(szValue);
        m_CustomProp_Container.Add(&strValue, ParameterList::dcString, szName);
    }
    catch (...)
    {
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
    const zelkString strValue(szValue);
    m_CustomProp_Container.Add(&strValue, ParameterList::dcString, szName);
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

#include "EventPacket.h"

#include <cstdarg>
#include <memory>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "ExceptionDefs.h"
#include "MemoryTracker.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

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
const char* const kCustomPropertyTemplate =
    "<CustomProperty><PropertyName>%s</PropertyName><PropertyValue>%s</PropertyValue></CustomProperty>";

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

// A CustomProperty element with its name and value, owned by pDocument and not in its tree.
DOMElement* NewPropertyElement(DOMDocument* pDocument, const zelkString& strName, const zelkString& strValue)
{
    DOMElement* pProperty = XMLDataWrapper::CreateNewElement("CustomProperty", pDocument);
    const char* const szChildren[] = {"PropertyName", "PropertyValue"};
    const zelkString* pTexts[] = {&strName, &strValue};
    for (int i = 0; i < 2; ++i)
    {
        DOMElement* pChild = XMLDataWrapper::CreateNewElement(szChildren[i], pDocument);
        pChild->appendChild(XMLDataWrapper::CreateNewTextNode(*pTexts[i], pDocument));
        pProperty->appendChild(pChild);
    }
    return pProperty;
}

// Gives a property list that never joined the document back to it.
struct PropertyListRelease
{
    void operator()(DOMElement* pList) const
    {
        try
        {
            pList->release();
        }
        catch (...)
        {
        }
    }
};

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
        pData->AppendDataToRawNode(pPacket, "FrameworkClassType", m_FrameworkClassType, true);
        pData->AppendDataToRawNode(pPacket, "PacketID", GetPacketID(), true);
        pData->AppendDataToRawNode(pPacket, "SourceName", GetSourceName(), true);
        WriteCustomProperties(pData, pPacket);
        return pData;
    }
    catch (...)
    {
        delete pData;
        ThrowDumpError();
    }
}

// Each property goes in as a parsed fragment, its name and value escaped as element text;
// a property whose fragment does not parse is left out. Plain texts, which read back the
// same either way, are built on the DOM instead. The list is built apart from the tree and
// joins it in one step: pPacket has no list yet, and the document is changed (and its view
// made again) once instead of once per property.
void EventPacket::WriteCustomProperties(XMLDataWrapper* pData, DOMNode* pPacket)
{
    ParameterList lstProperties;
    GetCustomProperties(lstProperties);
    if (lstProperties.size() == 0)
        return;

    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    DOMDocument* pDocument = pData->GetContainedDocument();
    if (pFactory == nullptr || pDocument == nullptr || pPacket == nullptr)
        return;
    std::unique_ptr<DOMElement, PropertyListRelease> pList(
        XMLDataWrapper::CreateNewElement("CustomProperties", pDocument));
    if (!pList)
        return;
    for (unsigned int i = 0; i < lstProperties.size(); ++i)
    {
        const ParameterList::ParameterDataType* pEntry = lstProperties.ItemData(i);
        if (IsPlainText(pEntry->ElementName) && IsPlainText(pEntry->strValue))
        {
            // Built on the DOM: the same nodes the fragment would give, without a parse.
            pList->appendChild(NewPropertyElement(pDocument, pEntry->ElementName, pEntry->strValue));
            continue;
        }
        zelkString strFragment;
        strFragment.Format(kCustomPropertyTemplate, XMLDataWrapper::AddXMLStringTags(pEntry->ElementName).c_str(),
                           XMLDataWrapper::AddXMLStringTags(pEntry->strValue).c_str());
        std::unique_ptr<XMLDataWrapper> pFragment(pFactory->GetNewXMLDataWrapper(strFragment, false));
        DOMNode* pParsed = pFragment && pFragment->Loaded() == TRUE ? pFragment->GetRawDOM(TRUE, false) : nullptr;
        if (pParsed == nullptr)
            continue;
        try
        {
            pList->appendChild(pDocument->importNode(pParsed, true));
        }
        catch (const xercesc::DOMException&)
        {
        }
    }
    if (pData->AdoptIntoRawNode(pPacket, pList.get()))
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
        const PacketFieldScope fields(pData);
        SetPacketID(pData->GetDataStr("PacketID", TRUE));
        SetSourceName(pData->GetDataStr("SourceName", TRUE));
        ReadCustomProperties(pData, fields.PacketQuery());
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

void EventPacket::ReadCustomProperties(XMLDataWrapper* pData, const char* szPacketQuery)
{
    zelkString strListQuery;
    strListQuery.Format("%s/CustomProperties/CustomProperty", szPacketQuery);
    if (!pData->LoadNodeList(strListQuery, TRUE))
        return;
    for (int i = 0; i < pData->GetNodeListlength(); ++i)
    {
        if (!pData->SetActiveNodeFromListItem(i))
            continue;
        const zelkString strName = pData->GetDataStr("PropertyName", FALSE);
        const zelkString strValue = pData->GetDataStr("PropertyValue", FALSE);
        if (!strName.empty())
            AddCustomProperty(strName, strValue);
    }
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

// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
// The container base: construction, the load family, write-back support, the dump into a
// new document, the DOM node helpers, simple-typed values and the last error. The feature
// merge lives in TypedDataContainerMerge.cpp.
#include "TypedDataContainer.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMCDATASection.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "ContainerBlocks.h"
#include "DataClassSupport.h"
#include "FullFunctionXMLDataWrapper.h"
#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"
#include "XMLModelList.h"

using xercesc::DOMAttr;
using xercesc::DOMCDATASection;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::DOMText;

void* TypedDataContainer::operator new(std::size_t nSize)
{
    return ContainerBlocks::Allocate(nSize);
}

void TypedDataContainer::operator delete(void* p) noexcept
{
    ContainerBlocks::Release(p);
}

XMLModelList* TypedDataContainer::m_XMLModelList = nullptr;
const char* const TypedDataContainer::TDC_BASE_DATA_TEMPLATE = "SchemaTransform";
std::atomic<std::int32_t> TypedDataContainer::s_TypeDataContainerCnt{0};
thread_local std::int32_t* TypedDataContainer::t_pMadeInRead = nullptr;

namespace
{

const std::uint32_t NO_INSTANCE_ID = UINT32_MAX;

void ReleaseWrapper(XMLDataWrapper*& pData)
{
    delete pData;
    pData = nullptr;
}

// The text of an empty element named sName: "<sName></sName>".
zelkString EmptyElementText(const zelkString& sName)
{
    zelkString sText;
    sText.Format("<%s></%s>", sName.c_str(), sName.c_str());
    return sText;
}

// Releases the wrapper a container owns. Its members were read from that wrapper and its
// entries and child objects still point into it, so they are reset first.
void ReleaseOwnedWrapper(TypedDataContainer& container, XMLDataWrapper*& rData)
{
    if (rData == nullptr)
        return;
    container.ResetDataMembers();
    ReleaseWrapper(rData);
}

// Steps 1 and 2 of every load: invalid, the lookup replaced when one is given and the
// owned wrapper released. The next wrapper is the container's own, even for a container
// that was a child (a child's wrapper is its parent's and is never deleted here).
void BeginLoad(TypedDataContainer& container, bool& rValid, ValueLookupBase*& rLookupRef, XMLDataWrapper*& rData,
               bool& rChildContainer, ValueLookupBase* pLookup)
{
    container.SettlePending();
    rValid = false;
    if (pLookup != nullptr)
        rLookupRef = pLookup;
    if (rChildContainer)
        rData = nullptr;
    else
        ReleaseOwnedWrapper(container, rData);
    rChildContainer = false;
}

// The shared end of every load, once the new wrapper sits in rData: the wrapper settings,
// the reading of the members from the root element and, for a read-only load, the release
// of the wrapper (when it loaded, or always with bReleaseUnloaded).
void ReadLoadedWrapper(TypedDataContainer& container, XMLDataWrapper*& rData, bool& rValid,
                       ValueLookupBase* pLookup, bool bReadOnly, bool bReleaseUnloaded)
{
    if (rData == nullptr)
        return;
    rData->SetTrimWhiteSpace(true);
    rData->SetNoCreateUnchangedNodes(true);
    const bool bLoaded = rData->Loaded() != FALSE;
    if (bLoaded)
    {
        if (pLookup != nullptr)
            rData->SetLookupReference(pLookup);
        xalanc::XalanNode* pRoot = rData->GetActiveQueryNode("", TRUE);
        rValid = pRoot != nullptr && container.PopulateDataMembers(pRoot);
    }
    if (bReadOnly && (bLoaded || bReleaseUnloaded))
        ReleaseWrapper(rData);
}

// The fields of a container that a load changes.
struct LoadTarget
{
    TypedDataContainer& container;
    bool& rValid;
    ValueLookupBase*& rLookupRef;
    XMLDataWrapper*& rData;
    bool& rChildContainer;
    bool& rReadOnly;
};

// The common procedure of the load family. fnObtain(factory) makes the new wrapper (null
// for none; the factory may be null). A read-only load drops the wrapper once it is read,
// an unloaded one only with bReleaseUnloaded. Returns the validity afterwards.
template <class Obtain>
bool RunLoad(LoadTarget target, ValueLookupBase* pLookup, bool bReadOnly, bool bReleaseUnloaded,
             const char* szExceptionText, Obtain fnObtain)
{
    try
    {
        BeginLoad(target.container, target.rValid, target.rLookupRef, target.rData, target.rChildContainer, pLookup);
        target.rReadOnly = bReadOnly;
        target.rData = fnObtain(ThesselFactory::GetThesselFactory());
        ReadLoadedWrapper(target.container, target.rData, target.rValid, target.rLookupRef, bReadOnly,
                          bReleaseUnloaded);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        target.container.SetLastError(-1, "%s", szExceptionText);
        // A read-only container keeps no document, not even after a failed read.
        if (target.rReadOnly)
            ReleaseWrapper(target.rData);
    }
    return target.rValid;
}

// A wrapper on the named transform template, nothing loaded yet; null without a factory.
XMLDataWrapper* NewTemplateWrapper(ThesselFactory* pFactory, const char* szTemplateName)
{
    return pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(false, szTemplateName) : nullptr;
}

} // namespace

TypedDataContainer::TypedDataContainer(bool bBuildFromScratch) : TypedDataContainer(bBuildFromScratch, nullptr)
{
}

TypedDataContainer::TypedDataContainer(bool bBuildFromScratch, const char* szContainerName)
    : m_sFeatureID("Base"), m_pLookupRef(nullptr), m_ContainedData(nullptr),
      m_ContainerName(szContainerName != nullptr ? szContainerName : ""), m_nLastError(0),
      m_nInstanceId(NO_INSTANCE_ID), m_bMerged(false), m_bReadOnly(false), m_bBuildFromScratch(bBuildFromScratch),
      m_bChildContainer(false), m_Valid(bBuildFromScratch)
{
    if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
    {
        m_nInstanceId = pTracker->OnNewMiscObject("TypedDataContainer");
        // A container made without a name is told to the tracker once it is named.
        if (m_nInstanceId != NO_INSTANCE_ID && !m_ContainerName.empty())
            pTracker->UpdateMiscObject(m_nInstanceId, m_ContainerName);
    }
    if (t_pMadeInRead != nullptr)
        ++*t_pMadeInRead;
    else
        ++s_TypeDataContainerCnt;
}

TypedDataContainer::~TypedDataContainer()
{
    if (m_nInstanceId != NO_INSTANCE_ID)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->OnDestroyMiscObject(m_nInstanceId);
    }
    --s_TypeDataContainerCnt;
    if (!m_bChildContainer)
        delete m_ContainedData;
    m_ContainedData = nullptr;
}

bool TypedDataContainer::Valid()
{
    return m_Valid;
}

void TypedDataContainer::Clear()
{
    m_pPendingCopy.reset();
    m_pPendingDocument.reset();
    ResetDataMembers();
    if (!m_bChildContainer)
        delete m_ContainedData;
    m_ContainedData = nullptr;
    m_Valid = false;
}

XMLDataWrapper* TypedDataContainer::GetContainedDataPtr()
{
    return m_ContainedData;
}

// ---- Deferred copies ----

TypedDataContainer* TypedDataContainer::CloneDeferred()
{
    const DataClassSupport::DeferredCopyScope deferred;
    return Clone();
}

void TypedDataContainer::AttachDeferred(XMLDataWrapper* pData)
{
    if (m_pLookupRef != nullptr || m_bChildContainer)
    {
        // A lookup resolves values when the members are read: they are read now.
        SetContainedDataPtr(pData, nullptr, false, false);
        return;
    }
    // What attaching does before it reads: the members are read from nothing else.
    SettlePending();
    m_Valid = false;
    ReleaseOwnedWrapper(*this, m_ContainedData);
    m_bReadOnly = false;
    m_pPendingDocument.reset(pData);
}

void TypedDataContainer::Complete()
{
    if (m_pPendingDocument != nullptr)
    {
        SetContainedDataPtr(m_pPendingDocument.release(), nullptr, false, false);
        return;
    }
    if (m_pPendingCopy == nullptr)
        return;
    const std::unique_ptr<std::string> pText(std::move(m_pPendingCopy));
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return;
    // The document Clone would have made of the members, from the text they were written to.
    LoadOwnDocument(nullptr, pFactory->GetNewFullFunctionXMLDataWrapper(pText->c_str(), false));
}

bool TypedDataContainer::Pending() const
{
    return m_pPendingCopy != nullptr || m_pPendingDocument != nullptr;
}

void TypedDataContainer::SettlePending()
{
    if (m_pPendingDocument != nullptr)
    {
        m_pPendingDocument.reset();
        ResetDataMembers();
        return;
    }
    if (m_pPendingCopy == nullptr)
        return;
    // The start tag and the end tag are the only markup of an element without children
    // (text and attribute values are written with "<" escaped).
    if (std::count(m_pPendingCopy->begin(), m_pPendingCopy->end(), '<') > 2)
    {
        Complete();
        return;
    }
    m_pPendingCopy.reset();
    ResetDataMembers();
}

// ---- Load family ----

bool TypedDataContainer::LoadFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName,
                                          const char* szDataPrefix, const char* szComplexType, bool bReadOnly)
{
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, bReadOnly,
                   true, "Unknown Exception LoadFromTemplate", [&](ThesselFactory* pFactory) {
                       XMLDataWrapper* pData = NewTemplateWrapper(pFactory, szTemplateName);
                       if (pData != nullptr)
                           pData->LoadWithTransform("", 2, TextOrEmpty(szDataPrefix), TextOrEmpty(szComplexType));
                       return pData;
                   });
}

bool TypedDataContainer::LoadFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName,
                                          const char* szSourceFile, bool bReadOnly)
{
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, bReadOnly,
                   true, "Unknown Exception LoadFromTemplate", [&](ThesselFactory* pFactory) {
                       XMLDataWrapper* pData = NewTemplateWrapper(pFactory, szTemplateName);
                       if (pData != nullptr)
                           pData->LoadWithTransform(TextOrEmpty(szSourceFile), 0);
                       return pData;
                   });
}

bool TypedDataContainer::LoadFromModel(ValueLookupBase* pLookup, const char* szModelName, const char* szModelXPath,
                                       bool bReadOnly)
{
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, bReadOnly,
                   true, "Unknown Exception LoadFromModel", [&](ThesselFactory*) -> XMLDataWrapper* {
                       if (m_XMLModelList == nullptr)
                           return nullptr;
                       return m_XMLModelList->GetXMLFromModel(szModelName, szModelXPath);
                   });
}

bool TypedDataContainer::LoadFromFile(ValueLookupBase* pLookup, const char* szPath, bool bReadOnly)
{
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, bReadOnly,
                   false, "Unknown Exception LoadFromFile", [&](ThesselFactory* pFactory) -> XMLDataWrapper* {
                       XMLDataWrapper* pData = pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr;
                       if (pData != nullptr)
                           pData->Load(szPath);
                       return pData;
                   });
}

bool TypedDataContainer::LoadFromDataPacket(ValueLookupBase* pLookup, XMLDataWrapper* pData, bool bReadOnly)
{
    SetContainerName(GetContainerName().c_str());
    // The container's own wrapper handed back to it is read again, not deleted first; it
    // goes when the load is over, as a caller's wrapper would.
    std::unique_ptr<XMLDataWrapper> pOwnWrapper;
    if (pData != nullptr && pData == m_ContainedData && !m_bChildContainer)
    {
        pOwnWrapper.reset(m_ContainedData);
        m_ContainedData = nullptr;
        try
        {
            ResetDataMembers();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, bReadOnly,
                   false, "Unknown Exception LoadFromDataPacket", [&](ThesselFactory* pFactory) -> XMLDataWrapper* {
                       if (pData == nullptr || !pData->Loaded())
                           return nullptr; // the caller keeps it
                       if (bReadOnly)
                       {
                           // Adopted: deleted once read, whatever the result.
                           pOwnWrapper.release();
                           return pData;
                       }
                       if (pFactory == nullptr)
                           return nullptr;
                       return pFactory->GetNewXMLDataWrapper(pData->GetRawDOM(TRUE, false));
                   });
}

bool TypedDataContainer::LoadOwnDocument(ValueLookupBase* pLookup, XMLDataWrapper* pData)
{
    std::unique_ptr<XMLDataWrapper> pOwned(pData);
    // The container's own wrapper is not given to it twice.
    if (pData != nullptr && pData == m_ContainedData)
        return LoadFromDataPacket(pLookup, pOwned.release(), false);
    SetContainerName(GetContainerName().c_str());
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, false,
                   false, "Unknown Exception LoadFromDataPacket", [&](ThesselFactory*) -> XMLDataWrapper* {
                       if (pOwned == nullptr || !pOwned->Loaded())
                           return nullptr;
                       return pOwned.release();
                   });
}

bool TypedDataContainer::LoadFromDOMNode(ValueLookupBase* pLookup, xercesc::DOMNode* pNode, bool bReadOnly)
{
    return RunLoad({*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, m_bReadOnly}, pLookup, bReadOnly,
                   false, "Unknown Exception LoadFromDOMNode", [&](ThesselFactory* pFactory) -> XMLDataWrapper* {
                       if (pFactory == nullptr)
                           return nullptr;
                       XMLDataWrapper* pData = pNode != nullptr ? pFactory->GetNewXMLDataWrapper(pNode) : nullptr;
                       if (pData == nullptr || !pData->Loaded())
                       {
                           ReleaseWrapper(pData);
                           pData = pFactory->GetNewXMLDataWrapper(EmptyElementText(m_ContainerName).c_str(), false);
                       }
                       return pData;
                   });
}

bool TypedDataContainer::SetContainedDataPtr(XMLDataWrapper* pData, xalanc::XalanNode* pNode, bool bReadOnly,
                                             bool bChildContainer)
{
    SettlePending();
    SetContainerName(GetContainerName().c_str());
    m_Valid = false;
    try
    {
        // Attaching the wrapper the container already holds must not delete it.
        if (!m_bChildContainer && m_ContainedData != pData)
            ReleaseOwnedWrapper(*this, m_ContainedData);
        m_ContainedData = pData;
        m_bReadOnly = bReadOnly;
        m_bChildContainer = bChildContainer;
        if (pData != nullptr && pData->Loaded())
        {
            pData->SetTrimWhiteSpace(true);
            pData->SetNoCreateUnchangedNodes(true);
            if (m_pLookupRef != nullptr)
                pData->SetLookupReference(m_pLookupRef);
            if (pNode == nullptr)
                pNode = pData->GetActiveQueryNode("", m_bChildContainer ? FALSE : TRUE);
            m_Valid = pNode != nullptr && PopulateDataMembers(pNode);
            if (m_bReadOnly && !m_bChildContainer)
                ReleaseWrapper(m_ContainedData);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return m_Valid;
}

void TypedDataContainer::BeginEventRead(ValueLookupBase* pLookup, bool bReadOnly, bool bChildContainer)
{
    // As a load does, the name is given again, which tells a tracked instance's memory
    // record; an untracked one keeps it as it is, unchanged either way.
    const bool bTracked = m_nInstanceId != NO_INSTANCE_ID;
    if (bChildContainer)
    {
        SettlePending();
        if (bTracked)
            SetContainerName(GetContainerName().c_str());
        m_Valid = false;
        if (!m_bChildContainer)
            ReleaseOwnedWrapper(*this, m_ContainedData);
        // The parent's document, which the child would share, is not there to keep.
        m_ContainedData = nullptr;
        m_bChildContainer = true;
    }
    else
    {
        if (bTracked)
            SetContainerName(GetContainerName().c_str());
        BeginLoad(*this, m_Valid, m_pLookupRef, m_ContainedData, m_bChildContainer, pLookup);
    }
    m_bReadOnly = bReadOnly;
}

void TypedDataContainer::EndEventRead()
{
    m_Valid = true;
}

// ---- Write and dump ----

bool TypedDataContainer::SaveContents(const char* szPath)
{
    try
    {
        if (!UpdateContainedData())
            return false;
        if (m_ContainedData == nullptr)
        {
            // Nothing was ever loaded: there is no document to save.
            SetLastError(-1, "SaveContents Failed: %s", "No document loaded");
            return false;
        }
        if (!m_ContainedData->SaveContents(szPath))
        {
            SetLastError(-1, "SaveContents Failed: %s", m_ContainedData->GetLastError().c_str());
            return false;
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

XMLDataWrapper* TypedDataContainer::BuildAndReturnDataContent()
{
    FullFunctionXMLDataWrapper* pOutput = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pOutput = pFactory->GetNewFullFunctionXMLDataWrapper(EmptyElementText(m_ContainerName).c_str(), false);
        if (pOutput == nullptr || !pOutput->Loaded())
            return pOutput;
        DOMNode* pElement = nullptr;
        if (!DumpMergeContentsII(nullptr, pOutput, pElement, true))
        {
            delete pOutput;
            return nullptr;
        }
        pOutput->RebuildDocumentWrapper();
        zelkString sQuery;
        sQuery.Format("//%s", m_ContainerName.c_str());
        pOutput->SetDataAccessQuery(sQuery.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pOutput;
}

zelkString TypedDataContainer::BuildUpdateQuery(zelkString sName, TypedDataContainer* pObj)
{
    if (pObj == nullptr)
        return sName;
    const zelkString sAttributes = pObj->GetAttributeList();
    if (sAttributes.empty())
        return sName;
    return sName + "[" + sAttributes + "]";
}

zelkString TypedDataContainer::GetCDataValue(XMLDataWrapper* pData, zelkString sQuery)
{
    if (pData == nullptr || !pData->Loaded())
        return zelkString();
    xalanc::XalanNode* pNode = pData->GetActiveQueryNode(sQuery.c_str(), FALSE);
    if (pNode == nullptr)
        return zelkString();
    return pData->GetCDATAValue(pNode);
}

bool TypedDataContainer::AppendCDataValue(FullFunctionXMLDataWrapper* pData, xercesc::DOMNode* pNode,
                                          zelkString sName, zelkString sInput)
{
    if (pData == nullptr || pNode == nullptr)
        return false;
    try
    {
        DOMDocument* pDoc = pNode->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(pNode)
                                                                           : pNode->getOwnerDocument();
        if (pDoc == nullptr)
            return false;
        DOMElement* pElement = XMLDataWrapper::CreateNewElement(sName, pDoc);
        // The text is the section's own: decoding entities in it would change the value.
        DOMCDATASection* pSection = XMLDataWrapper::CreateNewCDATAElement(sInput, pDoc);
        if (pElement == nullptr || pSection == nullptr)
            return false;
        pElement->appendChild(pSection);
        pNode->appendChild(pElement);
        pData->RebuildDocumentWrapper();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

// ---- DOM node operations ----

bool TypedDataContainer::CreateTextNode(xercesc::DOMNode* pParent, xercesc::DOMDocument* pDoc, zelkString sNodeName,
                                        zelkString sNodeValue)
{
    return CreateTextNodeWithAttr(pParent, pDoc, sNodeName, sNodeValue, zelkString(), zelkString());
}

bool TypedDataContainer::CreateCDataNode(xercesc::DOMNode* pParent, xercesc::DOMDocument* pDoc, zelkString sNodeName,
                                         zelkString sNodeValue)
{
    if (pParent == nullptr || pDoc == nullptr)
        return false;
    try
    {
        DOMElement* pElement = XMLDataWrapper::CreateNewElement(sNodeName, pDoc);
        DOMCDATASection* pSection = XMLDataWrapper::CreateNewCDATAElement(sNodeValue, pDoc);
        if (pElement == nullptr || pSection == nullptr)
            return false;
        pElement->appendChild(pSection);
        return pParent->appendChild(pElement) != nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

bool TypedDataContainer::CreateTextNodeWithAttr(xercesc::DOMNode* pParent, xercesc::DOMDocument* pDoc,
                                                zelkString sNodeName, zelkString sNodeValue, zelkString sAttribName,
                                                zelkString sAttribValue)
{
    if (pParent == nullptr || pDoc == nullptr)
        return false;
    try
    {
        DOMElement* pElement = XMLDataWrapper::CreateNewElement(sNodeName, pDoc);
        DOMText* pText = XMLDataWrapper::CreateNewTextNode(sNodeValue, pDoc);
        if (pElement == nullptr || pText == nullptr)
            return false;
        pElement->appendChild(pText);
        if (!sAttribName.empty())
        {
            DOMAttr* pAttr = XMLDataWrapper::CreateNewAttribute(sAttribName, pDoc);
            if (pAttr == nullptr)
                return false;
            XMLDataWrapper::SetAttributeValue(sAttribValue, pAttr);
            pElement->setAttributeNode(pAttr);
        }
        return pParent->appendChild(pElement) != nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

// ---- Simple-typed values ----

zelkString TypedDataContainer::GetSimpleTypeData(SimpleDataContainer* pGet)
{
    if (pGet == nullptr)
        return zelkString();
    switch (pGet->dcType)
    {
    case ParameterList::dcLong:
        return SupportFunc::GetStrValue(pGet->lValue);
    case ParameterList::dcBool:
        return SupportFunc::GetStrValue(pGet->bValue);
    case ParameterList::dcInt:
        return SupportFunc::GetStrValue(static_cast<LONG>(pGet->iValue));
    case ParameterList::dcDouble:
        return SupportFunc::GetStrValue(pGet->dValue);
    case ParameterList::dcChar:
        return SupportFunc::GetStrValue(pGet->cValue);
    default:
        return pGet->strValue;
    }
}

bool TypedDataContainer::SetSimpleTypeData(SimpleDataContainer* pSet, zelkString sNew)
{
    if (pSet == nullptr)
        return true;
    switch (pSet->dcType)
    {
    case ParameterList::dcLong:
        pSet->lValue = SupportFunc::GetLongValue(sNew);
        break;
    case ParameterList::dcBool:
        pSet->bValue = SupportFunc::GetBoolValue(sNew);
        break;
    case ParameterList::dcInt:
        pSet->iValue = SupportFunc::GetIntValue(sNew);
        break;
    case ParameterList::dcDouble:
        pSet->dValue = SupportFunc::GetDoubleValue(sNew);
        break;
    case ParameterList::dcChar:
        pSet->cValue = SupportFunc::GetCharValue(sNew);
        break;
    default:
        pSet->strValue = sNew;
        break;
    }
    return true;
}

// ---- Names, feature and errors ----

zelkString TypedDataContainer::GetContainerName()
{
    return m_ContainerName;
}

void TypedDataContainer::SetContainerName(const char* csNew)
{
    // Mostly given the name it has (by its list, then by its read): not copied again.
    const char* szName = csNew != nullptr ? csNew : "";
    const size_t nLength = std::strlen(szName);
    if (m_ContainerName.size() != nLength || std::memcmp(m_ContainerName.data(), szName, nLength) != 0)
        m_ContainerName.assign(szName, nLength);
    if (m_nInstanceId != NO_INSTANCE_ID)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->UpdateMiscObject(m_nInstanceId, m_ContainerName);
    }
}

void TypedDataContainer::SetFeatureID(const zelkString& sNew)
{
    // Mostly given the id it has (every new entry and child is given its parent's): not copied again.
    if (m_sFeatureID != sNew)
        m_sFeatureID = sNew;
}

zelkString TypedDataContainer::GetFeatureID()
{
    return m_sFeatureID;
}

void TypedDataContainer::SetLastError(int nErr, const char* szErrorFmt, ...)
{
    m_nLastError = nErr;
    if (szErrorFmt == nullptr)
        return;
    try
    {
        if (m_pLastError == nullptr)
            m_pLastError.reset(new zelkString());
        va_list args;
        va_start(args, szErrorFmt);
        m_pLastError->FormatWithArgumentList(szErrorFmt, args);
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

zelkString TypedDataContainer::GetLastError()
{
    return LastErrorText();
}

const zelkString& TypedDataContainer::LastErrorText() const
{
    static const zelkString s_none;
    return m_pLastError != nullptr ? *m_pLastError : s_none;
}

int TypedDataContainer::GetLastErrorNum()
{
    return m_nLastError;
}

// ---- Statics ----

void TypedDataContainer::LoadModelList()
{
    m_XMLModelList = new XMLModelList();
}

void TypedDataContainer::ReleaseModelList()
{
    delete m_XMLModelList;
    m_XMLModelList = nullptr;
}

zelkString TypedDataContainer::QuoteXPathValue(const zelkString& sValue)
{
    const bool bApostrophe = sValue.find('\'') != zelkString::npos;
    const bool bQuote = sValue.find('"') != zelkString::npos;
    if (!bApostrophe || !bQuote)
    {
        // Made in the result itself: no sum of strings copied into it.
        const char chQuote = bApostrophe ? '"' : '\'';
        zelkString sQuoted;
        sQuoted.reserve(sValue.size() + 2);
        sQuoted.push_back(chQuote);
        sQuoted.append(sValue);
        sQuoted.push_back(chQuote);
        return sQuoted;
    }
    // Both kinds: the pieces between apostrophes in apostrophes, each apostrophe in quotes.
    zelkString sResult("concat(");
    bool bFirst = true;
    size_t nStart = 0;
    for (;;)
    {
        const size_t nEnd = sValue.find('\'', nStart);
        const zelkString sPiece = sValue.substr(nStart, nEnd == zelkString::npos ? zelkString::npos : nEnd - nStart);
        if (!sPiece.empty())
        {
            sResult += bFirst ? "'" : ",'";
            sResult += sPiece + "'";
            bFirst = false;
        }
        if (nEnd == zelkString::npos)
            break;
        sResult += bFirst ? "\"'\"" : ",\"'\"";
        bFirst = false;
        nStart = nEnd + 1;
    }
    return sResult + ")";
}

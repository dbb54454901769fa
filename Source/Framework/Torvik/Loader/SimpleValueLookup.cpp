// SimpleValueLookup: loading, overlays and the lookups of the option-value document.
#include "SimpleValueLookup.h"

#include <cstdio>
#include <memory>
#include <utility>

#include <xercesc/dom/DOMNode.hpp>

#include "ExceptionDefs.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "OptionNameQuery.h"
#include "ThreadCancel.h"

namespace
{

const char* const kEmptyDocument = "<BehavioralConfigValues></BehavioralConfigValues>";
const char* const kDataAccessQuery = "//BehavioralConfigValues";

// The names each thread is resolving right now, per lookup. A reference chain that comes
// back to one of them would never end: that name is then taken as not found.
thread_local std::vector<std::pair<const void*, zelkString>> t_resolving;

class ResolveGuard
{
public:
    ResolveGuard(const void* pLookup, const zelkString& sKeyName) : m_bRevisited(false)
    {
        for (const auto& entry : t_resolving)
        {
            if (entry.first == pLookup && entry.second == sKeyName)
            {
                m_bRevisited = true;
                return;
            }
        }
        t_resolving.emplace_back(pLookup, sKeyName);
    }
    ~ResolveGuard()
    {
        if (!m_bRevisited)
            t_resolving.pop_back();
    }
    bool Revisited() const { return m_bRevisited; }

private:
    ResolveGuard(const ResolveGuard&) = delete;
    ResolveGuard& operator=(const ResolveGuard&) = delete;

    bool m_bRevisited;
};

// The XML value of an entry: an inner element named "Value" when the outer one has one.
xercesc::DOMNode* InnerValueNode(xercesc::DOMNode* pValue)
{
    if (pValue == nullptr)
        return nullptr;
    for (xercesc::DOMNode* pChild = pValue->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && zelkString(pChild->getNodeName()) == "Value")
            return pChild;
    }
    return pValue;
}

} // namespace

SimpleValueLookup::SimpleValueLookup() : m_ValueRef(nullptr), m_pXML(nullptr)
{
}

SimpleValueLookup::~SimpleValueLookup()
{
    m_ValueRef = nullptr;
    delete m_pXML;
    m_pXML = nullptr;
}

zelkString SimpleValueLookup::GetLastError()
{
    if (m_pXML == nullptr)
        return m_strLoadError.empty() ? zelkString("No valid xml pointer") : m_strLoadError;
    return m_pXML->GetLastError();
}

bool SimpleValueLookup::DocumentLoaded()
{
    return m_pXML != nullptr && m_pXML->Loaded();
}

// ---- Loading ----

bool SimpleValueLookup::Initialize(zelkString strInitializeString, ValueLookupBase* pRefLookup)
{
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<FullFunctionXMLDataWrapper> pNew(pFactory != nullptr ? pFactory->GetNewFullFunctionXMLDataWrapper()
                                                                              : nullptr);
        if (!pNew)
            return false;
        BOOL bLoaded = FALSE;
        if (SupportFunc::FileExists(strInitializeString))
            bLoaded = pNew->Load(strInitializeString.c_str());
        else
        {
            bLoaded = pNew->LoadFromXML(kEmptyDocument);
            std::printf("Option file [%s] not loaded, loading empty container!!!\n", strInitializeString.c_str());
        }
        if (!bLoaded)
        {
            m_strLoadError = pNew->GetLastError();
            std::printf("Error loading option file [%s]: %s\n", strInitializeString.c_str(), m_strLoadError.c_str());
            return false;
        }
        if (!Initialize(pNew.release(), pRefLookup))
            return false;
        m_FileSource = strInitializeString;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

bool SimpleValueLookup::Initialize(FullFunctionXMLDataWrapper* pData, ValueLookupBase* pRefLookup)
{
    try
    {
        delete m_pXML;
        m_pXML = pData;
        if (pData == nullptr || !pData->Loaded())
            return false;
        pData->SetDataAccessQuery(kDataAccessQuery);
        m_ValueRef = pRefLookup != nullptr ? pRefLookup : this;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

bool SimpleValueLookup::Overlay(zelkString strOverlayString)
{
    try
    {
        if (!DocumentLoaded())
            return false;
        if (!m_pXML->MergeFromFile(strOverlayString.c_str()))
            return false;
        m_OverlayList.push_back(strOverlayString);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

bool SimpleValueLookup::Overlay(FullFunctionXMLDataWrapper* pData)
{
    // Taken over on every path, the refusals included.
    std::unique_ptr<FullFunctionXMLDataWrapper> pOwned(pData);
    try
    {
        bool bResult = false;
        if (DocumentLoaded() && pData != nullptr && pData->Loaded())
        {
            xercesc::DOMNode* pRoot = pData->GetRawDOM(TRUE, false);
            if (pRoot != nullptr)
            {
                zelkString sQuery;
                sQuery.Format("//%s", zelkString(pRoot->getNodeName()).c_str());
                bResult = m_pXML->MergeElement(sQuery, pRoot);
                if (!bResult)
                    std::printf("SimpleValueLookup::Overlay() [%s] Error merging data: %s \n", sQuery.c_str(),
                                m_pXML->GetLastError().c_str());
            }
        }
        else
        {
            std::printf("SimpleValueLookup::Overlay() Error with pointers pdata = %p, pxml = %p \n",
                        static_cast<void*>(pData), static_cast<void*>(m_pXML));
        }
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::printf("SimpleValueLookup::Overlay() Unknown exception encountered!!! \n");
    }
    return false;
}

bool SimpleValueLookup::Reload(ValueLookupBase* pRefLookup)
{
    const bool bResult = Initialize(m_FileSource, pRefLookup);
    if (bResult)
    {
        const std::vector<zelkString> vOverlays(std::move(m_OverlayList));
        m_OverlayList.clear();
        for (const zelkString& sOverlay : vOverlays)
            Overlay(sOverlay);
    }
    return bResult;
}

// ---- Finding entries ----

bool SimpleValueLookup::FindEntry(const zelkString& sKeyName, Entry& entry)
{
    if (!DocumentLoaded())
        return false;
    const zelkString sQuery = OptionNameQuery::ConfigEntry(sKeyName);
    if (!m_pXML->SelectNode(m_pXML->GetFormattedDataQuery(sQuery.c_str(), TRUE).c_str(), TRUE))
        return false;
    entry.bHasValue = m_pXML->NodeExists("Value", FALSE);
    if (entry.bHasValue)
    {
        // Read once untrimmed; the value is what the document's trimming would have given.
        const bool bTrim = m_pXML->GetTrimWhiteSpace();
        m_pXML->SetTrimWhiteSpace(false);
        entry.strWritten = m_pXML->GetDataStr("Value", FALSE);
        m_pXML->SetTrimWhiteSpace(bTrim);
        entry.strValue = entry.strWritten;
        if (bTrim)
            entry.strValue.Trim(true);
        entry.pValueNode = m_pXML->RetrieveNode("Value", FALSE, false);
    }
    entry.bHasSource = m_pXML->NodeExists("Source", FALSE);
    if (entry.bHasSource)
        entry.strSource = m_pXML->GetDataStr("Source", FALSE);
    entry.bHasRefLookup = m_pXML->NodeExists("RefLookup", FALSE);
    if (entry.bHasRefLookup)
        entry.strRefLookup = m_pXML->GetDataStr("RefLookup", FALSE);
    return true;
}

bool SimpleValueLookup::ReferenceName(const zelkString& sKeyName, const Entry* pEntry, zelkString& sName)
{
    if (m_ValueRef == nullptr)
        return false;
    // An entry that refers to itself through this very object has nothing to follow.
    if (pEntry != nullptr && pEntry->bHasRefLookup && !(m_ValueRef == this && pEntry->strRefLookup == sKeyName))
    {
        sName = pEntry->strRefLookup;
        return true;
    }
    // A separate reference lookup overrides this document for every option it knows.
    if (m_ValueRef != this)
    {
        sName = sKeyName;
        return true;
    }
    return false;
}

bool SimpleValueLookup::AskReference(const zelkString& sKeyName, const Entry* pEntry, bool bWritten,
                                     zelkString& strResult, zelkString& strSource)
{
    zelkString sName;
    if (!ReferenceName(sKeyName, pEntry, sName))
        return false;
    zelkString strValue;
    zelkString strRefSource;
    const bool bAnswered = bWritten ? m_ValueRef->GetWrittenStringValue(sName, strValue, strRefSource)
                                    : m_ValueRef->GetStringValue(sName, strValue, strRefSource);
    if (!bAnswered)
        return false;
    strResult = strValue;
    strSource = strRefSource;
    return true;
}

bool SimpleValueLookup::AskReferenceXML(const zelkString& sKeyName, const Entry* pEntry, xercesc::DOMNode*& pResult,
                                        zelkString& sSource)
{
    zelkString sName;
    if (!ReferenceName(sKeyName, pEntry, sName))
        return false;
    xercesc::DOMNode* pNode = nullptr;
    zelkString strRefSource;
    if (!m_ValueRef->GetXMLValue(sName, pNode, strRefSource))
        return false;
    pResult = pNode;
    sSource = strRefSource;
    return true;
}

// ---- Lookups ----

bool SimpleValueLookup::GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource)
{
    return LookupString(sKeyName, false, strResult, strSource);
}

bool SimpleValueLookup::GetWrittenStringValue(const zelkString& sKeyName, zelkString& strResult,
                                              zelkString& strSource)
{
    return LookupString(sKeyName, true, strResult, strSource);
}

bool SimpleValueLookup::LookupString(const zelkString& sKeyName, bool bWritten, zelkString& strResult,
                                     zelkString& strSource)
{
    strSource = "Base";
    const bool bLoaded = DocumentLoaded();
    if (m_ValueRef == nullptr && !bLoaded)
    {
        std::printf("SimpleValueLookup cannot lookup option Value [%s]: Document not loaded and value ref not "
                    "provided. \n",
                    sKeyName.c_str());
        strResult.clear();
        return false;
    }
    const ResolveGuard guard(this, sKeyName);
    if (guard.Revisited())
        return false;

    Entry entry;
    if (bLoaded && FindEntry(sKeyName, entry))
    {
        if (AskReference(sKeyName, &entry, bWritten, strResult, strSource))
            return true;
        if (entry.bHasSource)
            strSource = entry.strSource;
        if (!entry.bHasValue)
            return false;
        strResult = bWritten ? entry.strWritten : entry.strValue;
        return true;
    }
    if (!bLoaded)
        std::printf("SimpleValueLookup cannot lookup option Value [%s]: Document not loaded and value ref not "
                    "provided. \n",
                    sKeyName.c_str());
    return AskReference(sKeyName, nullptr, bWritten, strResult, strSource);
}

bool SimpleValueLookup::LookupXMLNode(const zelkString& sKeyName, bool bInnerValue, xercesc::DOMNode*& pResult,
                                      zelkString& sSource)
{
    const bool bLoaded = DocumentLoaded();
    if (m_ValueRef == nullptr && !bLoaded)
        return false;
    const ResolveGuard guard(this, sKeyName);
    if (guard.Revisited())
        return false;

    Entry entry;
    if (bLoaded && FindEntry(sKeyName, entry))
    {
        if (AskReferenceXML(sKeyName, &entry, pResult, sSource))
            return true;
        pResult = bInnerValue ? InnerValueNode(entry.pValueNode) : entry.pValueNode;
        return true;
    }
    return AskReferenceXML(sKeyName, nullptr, pResult, sSource);
}

bool SimpleValueLookup::GetXMLValue(const zelkString& sKeyName, xercesc::DOMNode*& pResult, zelkString& sSource)
{
    try
    {
        sSource = "Base";
        pResult = nullptr;
        return LookupXMLNode(sKeyName, true, pResult, sSource);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        throw BaseException("Unhandled Exception in Simple Value Lookup Get XML Value", 0);
    }
}

bool SimpleValueLookup::IsValueXMLData(const zelkString& sKeyName)
{
    try
    {
        // Here the outer "Value" element is tested, not an inner one.
        xercesc::DOMNode* pNode = nullptr;
        zelkString sSource;
        LookupXMLNode(sKeyName, false, pNode, sSource);
        if (pNode == nullptr)
            return false;
        // The indentation of an option file is no part of the value.
        xercesc::DOMNode* pLast = pNode->getLastChild();
        while (pLast != nullptr && pLast->getNodeType() == xercesc::DOMNode::TEXT_NODE &&
               zelkString(pLast->getNodeValue()).find_first_not_of(" \t\r\n") == zelkString::npos)
            pLast = pLast->getPreviousSibling();
        return pLast != nullptr && pLast->getNodeType() != xercesc::DOMNode::TEXT_NODE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

std::vector<zelkString> SimpleValueLookup::GetListOfOptionNames()
{
    std::vector<zelkString> vNames;
    try
    {
        if (!DocumentLoaded() || !m_pXML->LoadNodeList("//BehavioralConfigValues/Config", TRUE))
            return vNames;
        const int nLength = m_pXML->GetNodeListlength();
        for (int i = 0; i < nLength; ++i)
        {
            if (m_pXML->SetActiveNodeFromListItem(i))
                vNames.push_back(m_pXML->GetAttribValue("Name"));
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return vNames;
}

// ---- Changes are not supported ----

bool SimpleValueLookup::ReleaseStringValue(const zelkString& /*sKeyName*/, bool /*bForce*/)
{
    return false;
}

bool SimpleValueLookup::ReleaseXMLValue(const zelkString& /*sKeyName*/, bool /*bForce*/)
{
    return false;
}

bool SimpleValueLookup::SetStringValue(const zelkString& /*sKeyName*/, zelkString /*strValue*/)
{
    std::printf("SetStringValue Not supported on SimpleValueLookup!!!\n");
    return false;
}

bool SimpleValueLookup::SetXMLValue(const zelkString& /*sKeyName*/, xercesc::DOMNode* /*pValue*/)
{
    std::printf("SetXMLValue Not supported on SimpleValueLookup!!!\n");
    return false;
}

zelkString SimpleValueLookup::GetInitializationStr()
{
    return m_FileSource;
}

FullFunctionXMLDataWrapper* SimpleValueLookup::GetSourceXML()
{
    return m_pXML;
}

#include "ActiveStorageList.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>

#include "FullFunctionXMLDataWrapper.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// Indentation between the entries of a file names no entry.
bool IsWhiteSpaceText(xercesc::DOMNode* pNode)
{
    if (pNode->getNodeType() != xercesc::DOMNode::TEXT_NODE)
        return false;
    const XMLCh* pText = pNode->getNodeValue();
    return pText == nullptr || xercesc::XMLChar1_0::isAllSpaces(pText, xercesc::XMLString::stringLen(pText));
}

} // namespace

ActiveStorageList::ActiveStorageList(LPCTSTR szName) : StorageListBase(szName)
{
    GenerateClassName("ActiveStorageList");
}

ActiveStorageList::~ActiveStorageList()
{
    m_XMLList.clearMap(true);
}

// ---- Lifecycle ----

bool ActiveStorageList::Initialize(zelkString szInitialize)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("Initialize"), false, [&] {
        if (szInitialize.empty())
            return true;
        std::unique_ptr<XMLDataWrapper> pFile(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        if (pFile == nullptr)
            return false;
        pFile->Load(szInitialize.c_str());
        if (!pFile->Loaded())
            return false;
        LoadEntries(pFile.get());
        m_sFileSource = szInitialize;
        return true;
    });
}

void ActiveStorageList::LoadEntries(XMLDataWrapper* pFile)
{
    xercesc::DOMNode* pRoot = pFile->GetRawDOM(TRUE, false);
    if (pRoot == nullptr)
        return;
    m_sStorageName = XMLDataWrapper::zelkStringFromXMLCh(pRoot->getNodeName());
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (xercesc::DOMNode* pNode = pRoot->getFirstChild(); pNode != nullptr; pNode = pNode->getNextSibling())
    {
        const zelkString strName = XMLDataWrapper::zelkStringFromXMLCh(pNode->getNodeName());
        if (!XMLDataWrapper::NodeHasChildNodes(pNode))
        {
            if (IsWhiteSpaceText(pNode))
                continue;
            m_StringList.remove(strName);
            m_StringList.setValue(strName, pFile->GetStringValue(pNode));
            continue;
        }
        if (FindDocument(strName) != nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Duplicate Entry in load Source (%s)", strName.c_str());
            continue;
        }
        std::unique_ptr<FullFunctionXMLDataWrapper> pDoc(
            pFactory->GetNewFullFunctionXMLDataWrapper(XMLDataWrapper::GetFirstChildElement(pNode)));
        if (pDoc == nullptr || !pDoc->Loaded())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Error inserting New Node (%s) into ActiveStorageList",
                           strName.c_str());
            continue;
        }
        m_XMLList.setValue(strName, pDoc.release());
    }
}

bool ActiveStorageList::Reload()
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("Reload"), false, [&] {
        if (m_sFileSource.empty())
            return false;
        m_XMLList.clearMap(true);
        m_StringList.clearMap(false);
        return Initialize(m_sFileSource);
    });
}

bool ActiveStorageList::PersistContents(zelkString szFile, zelkString szOverrideName)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("PersistContents"), false, [&] {
        const zelkString strRoot = szOverrideName.empty() ? m_sStorageName : szOverrideName;
        if (!IsElementName(strRoot))
            return false;
        std::unique_ptr<FullFunctionXMLDataWrapper> pDoc(
            ThesselFactory::GetThesselFactory()->GetNewFullFunctionXMLDataWrapper());
        if (pDoc == nullptr)
            return false;
        zelkString strFrame;
        strFrame.Format("<%s></%s>", strRoot.c_str(), strRoot.c_str());
        pDoc->LoadFromXML(strFrame.c_str());
        if (!pDoc->Loaded())
            return false;
        zelkString strParent;
        strParent.Format("//%s", strRoot.c_str());
        if (!m_StringList.m_map.empty())
            pDoc->InsertKeyedList(strParent.c_str(), TRUE, m_StringList);
        if (!m_XMLList.m_map.empty())
            pDoc->InsertKeyedList(strParent.c_str(), TRUE, m_XMLList);
        return pDoc->SaveContents(szFile.c_str());
    });
}

void ActiveStorageList::RefreshContainerList()
{
    AutoLock<SyncMutex> lock(&m_lock);
    Guarded(zelkString("UnHandled exception in RefreshContainerList"), true, [&] {
        std::vector<FullFunctionXMLDataWrapper*> vDocs;
        m_XMLList.getListOfValues(vDocs);
        for (FullFunctionXMLDataWrapper* pDoc : vDocs)
        {
            if (pDoc == nullptr)
                continue;
            if (!pDoc->RefreshDocument())
                THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Error Refreshing Storage List Container: %s",
                               pDoc->GetLastError().c_str());
            else if (!pDoc->GetLastError().empty())
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Storage List Container Refreshed with errors: %s",
                               pDoc->GetLastError().c_str());
        }
        return true;
    });
}

// ---- Reading ----

FullFunctionXMLDataWrapper* ActiveStorageList::FindDocument(const zelkString& sKeyName)
{
    FullFunctionXMLDataWrapper* pDoc = nullptr;
    m_XMLList.getValue(sKeyName, pDoc);
    return pDoc;
}

FullFunctionXMLDataWrapper* ActiveStorageList::FindFirst(const zelkString& sQuery, bool bXPath, bool bInverse,
                                                         zelkString* pKey)
{
    std::vector<zelkString> vKeys;
    std::vector<FullFunctionXMLDataWrapper*> vDocs;
    {
        AutoLock<SyncMutex> mapLock(&m_XMLList.m_guardedMap);
        m_XMLList.getListOfNames(vKeys);
        m_XMLList.getListOfValues(vDocs);
    }
    for (size_t i = 0; i < vDocs.size(); ++i)
    {
        if (vDocs[i] == nullptr || Matches(vDocs[i], sQuery, bXPath) == bInverse)
            continue;
        if (pKey != nullptr)
            *pKey = vKeys[i];
        return vDocs[i];
    }
    return nullptr;
}

bool ActiveStorageList::IsValueXMLData(zelkString sKeyName)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("IsValueXMLData"), false, [&] { return FindDocument(sKeyName) != nullptr; });
}

zelkString ActiveStorageList::GetStringValue(zelkString sKeyName)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("GetStringValue"), zelkString(), [&] {
        zelkString strValue;
        if (!m_StringList.getValue(sKeyName, strValue))
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL,
                           "ActiveStorageList::GetStringValue returning Empty String; Name = %s", sKeyName.c_str());
        return strValue;
    });
}

XMLDataWrapper* ActiveStorageList::GetXMLValue(zelkString sKeyName, zelkString sTestQuery, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_lock);
    XMLDataWrapper* const pNone = nullptr;
    return Guarded(Unhandled("GetXMLValue"), pNone, [&] {
        const Search search = ParseSearch(sKeyName, sTestQuery);
        FullFunctionXMLDataWrapper* pDoc =
            search.eMode == SearchMode::Key
                ? FindDocument(sKeyName)
                : FindFirst(sTestQuery, search.eMode == SearchMode::XPath, search.bInverse);
        return pDoc != nullptr ? CopyForCaller(pDoc, bReadOnly) : pNone;
    });
}

XMLDataWrapper* ActiveStorageList::GetXMLContentXML(zelkString sKeyName, zelkString strXPath, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_lock);
    XMLDataWrapper* const pNone = nullptr;
    return Guarded(Unhandled("GetXMLContentXML"), pNone, [&] {
        FullFunctionXMLDataWrapper* pDoc =
            sKeyName.empty() ? FindFirst(strXPath, true, false) : FindDocument(sKeyName);
        if (pDoc == nullptr)
            return pNone;
        if (strXPath.empty())
            return pDoc->GetDataXML(TRUE, bReadOnly);
        return pDoc->GetDataXML(strXPath.c_str(), TRUE, bReadOnly);
    });
}

zelkString ActiveStorageList::GetXMLContentStr(zelkString sKeyName, zelkString strXPath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("GetXMLContentStr"), zelkString(), [&] {
        FullFunctionXMLDataWrapper* pDoc =
            sKeyName.empty() ? FindFirst(strXPath, true, false) : FindDocument(sKeyName);
        return pDoc != nullptr ? pDoc->GetDataStr(strXPath.c_str(), TRUE) : zelkString();
    });
}

zelkString ActiveStorageList::SearchAndReturnKeyName(zelkString sTestQuery)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SearchAndReturnKeyName"), zelkString(), [&] {
        zelkString strKey;
        FindFirst(sTestQuery, true, false, &strKey);
        return strKey;
    });
}

bool ActiveStorageList::GetContainedXMLList(std::vector<FullFunctionXMLDataWrapper*>& vList)
{
    AutoLock<SyncMutex> lock(&m_lock);
    std::vector<FullFunctionXMLDataWrapper*> vDocs;
    m_XMLList.getListOfValues(vDocs);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (FullFunctionXMLDataWrapper* pDoc : vDocs)
    {
        if (pDoc == nullptr)
            continue;
        FullFunctionXMLDataWrapper* pCopy = pFactory->GetNewFullFunctionXMLDataWrapper(pDoc->GetRawDOM(TRUE, false));
        if (pCopy != nullptr)
            vList.push_back(pCopy);
    }
    return true;
}

void ActiveStorageList::GetContainedStringList(std::vector<zelkString>& vList)
{
    AutoLock<SyncMutex> lock(&m_lock);
    m_StringList.getListOfValues(vList);
}

void ActiveStorageList::GetKeyNameList(std::vector<zelkString>& vNameList, bool bXMLData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    Guarded(zelkString("Unhandled Exception in Get Key Name List!!!"), true, [&] {
        if (bXMLData)
            m_XMLList.getListOfNames(vNameList);
        else
            m_StringList.getListOfNames(vNameList);
        return true;
    });
}

int ActiveStorageList::GetStorageListLen(bool bGetStringList, zelkString sSearchQuery, bool bXPathSearch,
                                         bool bInverseSearch)
{
    AutoLock<SyncMutex> lock(&m_lock);
    if (bGetStringList)
        return static_cast<int>(m_StringList.m_map.size());
    if (sSearchQuery.empty())
        return static_cast<int>(m_XMLList.m_map.size());
    std::vector<FullFunctionXMLDataWrapper*> vDocs;
    m_XMLList.getListOfValues(vDocs);
    int nCount = 0;
    for (FullFunctionXMLDataWrapper* pDoc : vDocs)
        if (pDoc != nullptr && Matches(pDoc, sSearchQuery, bXPathSearch) != bInverseSearch)
            ++nCount;
    return nCount;
}

// ---- Changing string entries ----

bool ActiveStorageList::SetStringValue(zelkString sKeyName, zelkString strStrData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetStringValue"), false, [&] {
        m_StringList.remove(sKeyName);
        m_StringList.setValue(sKeyName, strStrData);
        return true;
    });
}

bool ActiveStorageList::ClearStringValue(zelkString sKeyName)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("ClearStringValue"), false, [&] { return m_StringList.remove(sKeyName); });
}

// ---- Changing XML entries as a whole ----

bool ActiveStorageList::SetXMLValue(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLValue"), false, [&] {
        m_XMLList.remove(sKeyName, true);
        if (pSrcData == nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "[%s] SetXMLValue() srcdata=NULL.  implicitly clearing XMLValue. ",
                           sKeyName.c_str());
            return false;
        }
        std::unique_ptr<FullFunctionXMLDataWrapper> pDoc(CopyForStorage(pSrcData, sOverrideRootElement));
        if (pDoc == nullptr || !pDoc->Loaded())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "ActiveStorageList::SetXMLValue - Invalid Document for Key %s!!!",
                           sKeyName.c_str());
            return false;
        }
        m_XMLList.setValue(sKeyName, pDoc.release());
        return true;
    });
}

bool ActiveStorageList::ClearXMLValue(zelkString sKeyName)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("ClearXMLValue"), false, [&] { return m_XMLList.remove(sKeyName, true); });
}

void ActiveStorageList::ClearStorageLists(bool bClearStringList, bool bClearXMLList)
{
    AutoLock<SyncMutex> lock(&m_lock);
    Guarded(Unhandled("ClearStorageLists"), true, [&] {
        if (bClearStringList)
            m_StringList.clearMap(false);
        if (bClearXMLList)
            m_XMLList.clearMap(true);
        return true;
    });
}

// ---- Changing the inside of one document ----

template <class Edit>
bool ActiveStorageList::EditDocument(const zelkString& sKeyName, Edit edit)
{
    FullFunctionXMLDataWrapper* pDoc = FindDocument(sKeyName);
    return pDoc != nullptr && edit(pDoc);
}

bool ActiveStorageList::SetXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLContentStr"), false, [&] {
        if (FindDocument(sKeyName) == nullptr)
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "ActiveStorageList::SetXMLContentStr - XML Data Key not found: %s!!!", sKeyName.c_str());
        return EditDocument(sKeyName, [&](FullFunctionXMLDataWrapper* pDoc) {
            return EditContentStr(pDoc, strXPath, strStrData);
        });
    });
}

bool ActiveStorageList::SetXMLContentXML(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLContentXML"), false, [&] {
        return EditDocument(sKeyName, [&](FullFunctionXMLDataWrapper* pDoc) {
            return EditContentXML(pDoc, strXPath, pSrcData);
        });
    });
}

bool ActiveStorageList::SetXMLContentCDATA(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData,
                                           bool bConvertXMLTags, bool bIncludeXMLHeader)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLContentCDATA"), false, [&] {
        return EditDocument(sKeyName, [&](FullFunctionXMLDataWrapper* pDoc) {
            return EditContentCDATA(pDoc, strXPath, pSrcData, bConvertXMLTags, bIncludeXMLHeader);
        });
    });
}

bool ActiveStorageList::RemoveXMLContentNode(zelkString sKeyName, zelkString strXPath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("RemoveXMLContentNode"), false, [&] {
        return EditDocument(sKeyName,
                            [&](FullFunctionXMLDataWrapper* pDoc) { return pDoc->RemoveNode(strXPath.c_str(), TRUE); });
    });
}

bool ActiveStorageList::BulkInsertIntoXMLValue(zelkString sKeyName, zelkString sXPath,
                                               std::vector<FullFunctionXMLDataWrapper*>& vData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    zelkString strMessage;
    strMessage.Format("Unknown Exception in BulkInsertIntoXMLValue Key=%s, XPath=%s", sKeyName.c_str(), sXPath.c_str());
    return Guarded(strMessage, false, [&] {
        return EditDocument(sKeyName,
                            [&](FullFunctionXMLDataWrapper* pDoc) { return pDoc->BulkInsert(sXPath.c_str(), vData); });
    });
}

bool ActiveStorageList::AppendXMLDataContent(zelkString sKeyName, zelkString sXPath, XMLDataWrapper* pData,
                                             zelkString sRefXpath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("AppendXMLDataContent"), false, [&] {
        return EditDocument(sKeyName, [&](FullFunctionXMLDataWrapper* pDoc) {
            return EditAppendXML(pDoc, sXPath, pData, sRefXpath);
        });
    });
}

bool ActiveStorageList::AppendStrDataContent(zelkString sKeyName, zelkString sXPath, zelkString sElementName,
                                             zelkString sData, zelkString sRefXpath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("AppendStrDataContent"), false, [&] {
        return EditDocument(sKeyName, [&](FullFunctionXMLDataWrapper* pDoc) {
            return EditAppendStr(pDoc, sXPath, sElementName, sData, sRefXpath);
        });
    });
}

bool ActiveStorageList::SetMultipleXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    bool bResult = false;
    Guarded(Unhandled("SetMultipleXMLContentStr"), true, [&] {
        if (sKeyName.empty())
        {
            // The list's own documents, changed in place under the lock.
            std::vector<FullFunctionXMLDataWrapper*> vDocs;
            m_XMLList.getListOfValues(vDocs);
            bResult = !vDocs.empty();
            for (FullFunctionXMLDataWrapper* pDoc : vDocs)
                if (pDoc != nullptr && pDoc->Loaded() && !pDoc->SetDataStr(strXPath.c_str(), strStrData.c_str(), TRUE))
                    bResult = false;
            return true;
        }
        FullFunctionXMLDataWrapper* pDoc = FindDocument(sKeyName);
        if (pDoc == nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "Entry not found for XPathQuery: %s in ActiveStorageList with Key: %s!!!", strXPath.c_str(),
                           sKeyName.c_str());
            return true;
        }
        if (!pDoc->LoadNodeList(strXPath.c_str(), TRUE))
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "No Nodes Found for XPathQuery: %s in ActiveStorageList with Key: %s!!!", strXPath.c_str(),
                           sKeyName.c_str());
            return true;
        }
        const int nNodes = pDoc->GetNodeListlength();
        for (int i = 0; i < nNodes; ++i)
        {
            xercesc::DOMNode* pNode = pDoc->GetListItemNode(i);
            if (pNode != nullptr && pDoc->UpdateRawNode(pNode, strStrData.c_str()))
                bResult = true;
        }
        return true;
    });
    return bResult;
}

bool ActiveStorageList::SetMultipleWithSearchXMLContentStr(zelkString sKeyName, zelkString strXPath,
                                                           zelkString strStrData, zelkString /*sText*/,
                                                           bool /*bInverse*/)
{
    AutoLock<SyncMutex> lock(&m_lock);
    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                   "SetMultipleWithSearchXMLContentStr not supported for ActiveStorageList, defaulting to "
                   "SetMultipleXMLContentStr!!!");
    return SetMultipleXMLContentStr(sKeyName, strXPath, strStrData);
}

// StorageListBase: the keyed entries of a list container and their file form:
//   <StorageList Name="...">
//     <Entry><Key>k</Key><Value>text</Value><Data><AnyRoot>...</AnyRoot></Data></Entry>
//   </StorageList>
// An entry carries Value, Data or both.
#include "StorageListBase.h"

#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <vector>

#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "SafeFileWriter.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

const char LIST_ROOT[] = "StorageList";
const char ENTRY[] = "Entry";
const char KEY[] = "Key";
const char VALUE[] = "Value";
const char DATA[] = "Data";

std::string Text(LPCTSTR szText)
{
    return szText != nullptr ? szText : "";
}

std::string EscapeXML(const std::string& strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    for (char ch : strText)
    {
        switch (ch)
        {
        case '&': strOut += "&amp;"; break;
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '"': strOut += "&quot;"; break;
        default: strOut += ch; break;
        }
    }
    return strOut;
}

zelkString NameOf(xercesc::DOMNode* pNode)
{
    return XMLDataWrapper::zelkStringFromXMLCh(pNode->getNodeName());
}

xercesc::DOMElement* FirstElement(xercesc::DOMNode* pParent)
{
    for (xercesc::DOMNode* p = pParent->getFirstChild(); p != nullptr; p = p->getNextSibling())
        if (p->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            return static_cast<xercesc::DOMElement*>(p);
    return nullptr;
}

// A new container of that name holding a copy of the XML text, or null when it does not parse.
DataStorageContainer* NewDocument(const std::string& strKey, const zelkString& strXML)
{
    DataStorageContainer* pDoc =
        ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(strKey.c_str(), strXML.c_str(), false);
    if (pDoc != nullptr && !pDoc->Loaded())
    {
        delete pDoc;
        pDoc = nullptr;
    }
    return pDoc;
}

} // namespace

StorageListBase::StorageListBase(LPCTSTR szStorageName) : Torvik(true), m_strStorageName(Text(szStorageName).c_str())
{
    GenerateClassName("StorageListBase");
}

StorageListBase::~StorageListBase()
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    ClearEntries();
}

zelkString StorageListBase::GetStorageName()
{
    return m_strStorageName;
}

void StorageListBase::RefreshContainerList()
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    for (auto& entry : m_documents)
    {
        if (!entry.second->RefreshDocument())
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                            "Error refreshing list entry %s-%s: %s", m_strStorageName.c_str(),
                                            entry.first.c_str(), entry.second->GetLastError().c_str());
    }
}

bool StorageListBase::PersistContents(LPCTSTR szFile, LPCTSTR /*szParam*/)
{
    const zelkString strFile(Text(szFile).c_str());
    if (strFile.empty())
        return false;
    std::string strOut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    strOut += LIST_ROOT;
    strOut += " Name=\"" + EscapeXML(m_strStorageName) + "\">\n";
    {
        AutoLock<SyncMutex> lock(&m_listGuard);
        std::vector<std::string> vKeys;
        for (const auto& entry : m_strings)
            vKeys.push_back(entry.first);
        for (const auto& entry : m_documents)
            if (m_strings.count(entry.first) == 0)
                vKeys.push_back(entry.first);
        for (const std::string& strKey : vKeys)
        {
            strOut += "  <Entry><Key>" + EscapeXML(strKey) + "</Key>";
            auto itString = m_strings.find(strKey);
            if (itString != m_strings.end())
                strOut += "<Value>" + EscapeXML(itString->second) + "</Value>";
            auto itDoc = m_documents.find(strKey);
            if (itDoc != m_documents.end())
                strOut += "<Data>" + std::string(itDoc->second->GetContainedXML(TRUE, false)) + "</Data>";
            strOut += "</Entry>\n";
        }
    }
    strOut += "</";
    strOut += LIST_ROOT;
    strOut += ">\n";

    SupportFunc support;
    zelkString strError;
    support.EnsureDirectoryExists(strFile, strError);
    return SafeFileWriter::ReplaceFileContents(SupportFunc::GetPlatformPath(strFile.c_str()), strOut);
}

void StorageListBase::SetStringValue(LPCTSTR szKey, LPCTSTR szValue)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    m_strings[Text(szKey)] = Text(szValue);
}

zelkString StorageListBase::GetStringValue(LPCTSTR szKey)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    auto it = m_strings.find(Text(szKey));
    return it != m_strings.end() ? zelkString(it->second.c_str()) : zelkString();
}

bool StorageListBase::ClearStringValue(LPCTSTR szKey)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    return m_strings.erase(Text(szKey)) > 0;
}

bool StorageListBase::SetXMLValue(LPCTSTR szKey, XMLDataWrapper* pData, LPCTSTR szOverrideRoot)
{
    if (pData == nullptr || !pData->Loaded())
        return false;
    const std::string strKey = Text(szKey);
    DataStorageContainer* pCopy = NewDocument(strKey, pData->GetContainedXML(TRUE, false));
    if (pCopy == nullptr)
        return false;
    if (!Text(szOverrideRoot).empty())
    {
        std::unique_ptr<XMLDataWrapper> pRenamed(pCopy->Clone(szOverrideRoot));
        delete pCopy;
        pCopy = pRenamed != nullptr ? NewDocument(strKey, pRenamed->GetContainedXML(TRUE, false)) : nullptr;
        if (pCopy == nullptr)
            return false;
    }
    AutoLock<SyncMutex> lock(&m_listGuard);
    DataStorageContainer*& pSlot = m_documents[strKey];
    delete pSlot;
    pSlot = pCopy;
    return true;
}

bool StorageListBase::ClearXMLValue(LPCTSTR szKey)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    auto it = m_documents.find(Text(szKey));
    if (it == m_documents.end())
        return false;
    delete it->second;
    m_documents.erase(it);
    return true;
}

zelkString StorageListBase::GetXMLContentStr(LPCTSTR szKey, LPCTSTR szXPath)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    auto it = m_documents.find(Text(szKey));
    return it != m_documents.end() ? it->second->GetStrDataContent(szXPath) : zelkString();
}

namespace
{

// A new copy of the document, read-only on request; the caller owns it.
XMLDataWrapper* CopyOf(DataStorageContainer* pDoc, bool bReadOnly)
{
    const zelkString strXML = pDoc->GetContainedXML(TRUE, false);
    return ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), bReadOnly);
}

} // namespace

XMLDataWrapper* StorageListBase::GetXMLValue(LPCTSTR szKey, LPCTSTR szTestQuery, bool bReadOnly)
{
    const std::string strKey = Text(szKey);
    const std::string strQuery = Text(szTestQuery);
    const bool bTextSearch = strKey.find("~TEXT_SEARCH") != std::string::npos;
    const bool bSearch = bTextSearch || strKey.find("~XPATH_SEARCH") != std::string::npos ||
                         (strKey.empty() && !strQuery.empty());
    AutoLock<SyncMutex> lock(&m_listGuard);
    if (!bSearch)
    {
        auto it = m_documents.find(strKey);
        return it != m_documents.end() ? CopyOf(it->second, bReadOnly) : nullptr;
    }
    const bool bInverse = strKey.find("INVERSE") != std::string::npos;
    for (auto& entry : m_documents)
    {
        const bool bMatch = bTextSearch
                                ? entry.second->GetContainedXML(TRUE, false).find(strQuery) != std::string::npos
                                : entry.second->NodeExists(strQuery.c_str(), TRUE);
        if (bMatch != bInverse)
            return CopyOf(entry.second, bReadOnly);
    }
    return nullptr;
}

XMLDataWrapper* StorageListBase::GetXMLContentXML(LPCTSTR szKey, LPCTSTR szXPath, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    auto it = m_documents.find(Text(szKey));
    if (it == m_documents.end())
        return nullptr;
    if (Text(szXPath).empty())
        return CopyOf(it->second, bReadOnly);
    return it->second->GetXMLDataContent(szXPath, bReadOnly);
}

void StorageListBase::ClearStorageLists(bool bClearStrings, bool bClearXML)
{
    AutoLock<SyncMutex> lock(&m_listGuard);
    if (bClearStrings)
        m_strings.clear();
    if (bClearXML)
    {
        for (auto& entry : m_documents)
            delete entry.second;
        m_documents.clear();
    }
}

void StorageListBase::ClearEntries()
{
    ClearStorageLists(true, true);
}

bool StorageListBase::LoadEntriesFromFile(LPCTSTR szFile)
{
    std::unique_ptr<DataStorageContainer> pFile(
        ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, m_strStorageName.c_str()));
    if (pFile == nullptr || !pFile->Load(Text(szFile).c_str()) || !pFile->Loaded())
        return false;
    xercesc::DOMNode* pRoot = pFile->GetRawDOM(TRUE, false);
    if (pRoot == nullptr || NameOf(pRoot) != LIST_ROOT)
        return false;

    std::map<std::string, std::string> strings;
    std::map<std::string, DataStorageContainer*> documents;
    for (xercesc::DOMNode* pEntry = pRoot->getFirstChild(); pEntry != nullptr; pEntry = pEntry->getNextSibling())
    {
        if (pEntry->getNodeType() != xercesc::DOMNode::ELEMENT_NODE || NameOf(pEntry) != ENTRY)
            continue;
        std::string strKey;
        std::unique_ptr<std::string> pValue;
        xercesc::DOMElement* pData = nullptr;
        for (xercesc::DOMNode* p = pEntry->getFirstChild(); p != nullptr; p = p->getNextSibling())
        {
            if (p->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
                continue;
            const zelkString strName = NameOf(p);
            if (strName == KEY)
                strKey = XMLDataWrapper::zelkStringFromXMLCh(p->getTextContent());
            else if (strName == VALUE)
                pValue.reset(new std::string(XMLDataWrapper::zelkStringFromXMLCh(p->getTextContent())));
            else if (strName == DATA)
                pData = FirstElement(p);
        }
        if (pValue != nullptr)
            strings[strKey] = *pValue;
        if (pData != nullptr)
        {
            DataStorageContainer* pDoc =
                ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(strKey.c_str(), pData);
            if (pDoc != nullptr && pDoc->Loaded())
            {
                delete documents[strKey];
                documents[strKey] = pDoc;
            }
            else
                delete pDoc;
        }
    }

    AutoLock<SyncMutex> lock(&m_listGuard);
    ClearEntries();
    m_strings.swap(strings);
    m_documents.swap(documents);
    return true;
}

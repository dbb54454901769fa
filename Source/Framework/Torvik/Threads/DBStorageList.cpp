#include "DBStorageList.h"

#include <memory>

#include "DBAccessBase.h"
#include "DBInterfaceThread.h"
#include "DataPacketManager.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ParameterList.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

const char kInterfaceConfig[] = "DBStorageListConfig";
const char kRequestID[] = "???";

} // namespace

// In declaration order.
const DBStorageList::ManagerSlot DBStorageList::s_Managers[8] = {
    {&DBStorageList::m_dbaGetStringEntry, "GetStorageListStringEntry"},
    {&DBStorageList::m_dbaGetStringListLen, "GetStorageListStringLen"},
    {&DBStorageList::m_dbaGetXMLListLen, "GetStorageListLength"},
    {&DBStorageList::m_dbaGetXMLSelectiveListLen, "GetSelectiveStorageListLength"},
    {&DBStorageList::m_dbaGetXMLSelectiveInverseListLen, "GetInverseSelectiveStorageListLength"},
    {&DBStorageList::m_dbaGetNameList, "GetListNames"},
    {&DBStorageList::m_dbaGetSelectiveNameList, "GetSelectiveListNames"},
    {&DBStorageList::m_dbaGetInverseSelectiveNameList, "GetInverseSelectiveListNames"},
};

DBStorageList::DBStorageList(LPCTSTR szName)
    : StorageListBase(szName), m_bUsePooledConnection(false),
      m_DBInterfacePtr(static_cast<DBInterfaceThread*>(CreateNewDBInterfaceThread()))
{
    GenerateClassName("DBStorageList");
}

DBStorageList::~DBStorageList()
{
    ReleaseAll();
}

void DBStorageList::ReleaseAll()
{
    if (m_DBInterfacePtr != nullptr)
        m_DBInterfacePtr->ReleaseDBConnections();
    for (int i = 7; i >= 0; --i)
        (this->*s_Managers[i].pMember).reset();
    m_DBInterfacePtr.reset();
}

// ---- Lifecycle ----

bool DBStorageList::Initialize(zelkString szInitialize)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("Initialize"), false, [&] {
        if (szInitialize.empty())
            return false;
        m_sStorageType = szInitialize;
        // A list initialised again starts over with a new interface object, which never
        // re-targets the managers replaced here.
        if (m_dbaGetNameList != nullptr || m_DBInterfacePtr == nullptr)
        {
            ReleaseAll();
            m_DBInterfacePtr.reset(static_cast<DBInterfaceThread*>(CreateNewDBInterfaceThread()));
        }
        DBInterfaceThread* pInterface = m_DBInterfacePtr.get();
        pInterface->SetInitializeString(kInterfaceConfig);
        zelkString strName;
        strName.Format("%s-DBInterfaceRef", GetUniqueName().c_str());
        pInterface->SetUniqueName(strName.c_str());
        pInterface->SetSubSystemName(GetSubSystemName().c_str());
        pInterface->Initialize();
        pInterface->SetStandaloneOperation(true);
        pInterface->InitializeDBConnection(false);
        m_bUsePooledConnection = pInterface->GetDBConnection() != nullptr;
        MakeManagers(m_bUsePooledConnection);
        return true;
    });
}

void DBStorageList::MakeManagers(bool bPooled)
{
    DBInterfaceThread* pInterface = m_DBInterfacePtr.get();
    for (const ManagerSlot& slot : s_Managers)
        (this->*slot.pMember)
            .reset(bPooled ? new DataPacketManager(slot.szQuery, pInterface->GetDBEnvironment(),
                                                   pInterface->GetDBConnection())
                           : new DataPacketManager(slot.szQuery, DBAccessBase::LANE_STORE_DB));
    if (!bPooled)
        return;
    for (const ManagerSlot& slot : s_Managers)
        if ((this->*slot.pMember)->Valid())
            pInterface->AddExternalRefreshPacket((this->*slot.pMember).get());
}

bool DBStorageList::ResetDBConnections()
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(zelkString("Unhandled Exception in Reset DBConnections"), false, [&] {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Reconnecting DBStorageList Connections: %s",
                       m_sStorageName.c_str());
        if (m_DBInterfacePtr == nullptr || m_dbaGetNameList == nullptr)
            return false;
        if (m_bUsePooledConnection)
        {
            m_DBInterfacePtr->ReleaseDBConnections();
            m_DBInterfacePtr->ReOpenDBConnections();
        }
        else
            MakeManagers(false);
        return true;
    });
}

bool DBStorageList::Reload()
{
    return true;
}

bool DBStorageList::PersistContents(zelkString /*szFile*/, zelkString /*szOverrideName*/)
{
    return true;
}

void DBStorageList::RefreshContainerList()
{
}

// ---- String entries: none kept ----

bool DBStorageList::IsValueXMLData(zelkString /*sKeyName*/)
{
    return true;
}

zelkString DBStorageList::GetStringValue(zelkString /*sKeyName*/)
{
    return zelkString();
}

bool DBStorageList::SetStringValue(zelkString /*sKeyName*/, zelkString /*strStrData*/)
{
    return true;
}

bool DBStorageList::ClearStringValue(zelkString /*sKeyName*/)
{
    return true;
}

zelkString DBStorageList::SearchAndReturnKeyName(zelkString /*sTestQuery*/)
{
    return zelkString();
}

// ---- Queries ----

bool DBStorageList::RunInterfaceQuery(const char* szQuery, const char* szName, const zelkString& sValue,
                                      XMLDataWrapper* pInput, XMLDataWrapper** ppResult)
{
    if (ppResult != nullptr)
        *ppResult = nullptr;
    if (m_DBInterfacePtr == nullptr)
        return false;
    ParameterList parameters;
    parameters.Add(m_sStorageType, "ListType");
    if (szName != nullptr)
        parameters.Add(sValue, szName);
    ParameterList ran;
    XMLDataWrapper* pResult = nullptr;
    m_DBInterfacePtr->ExecuteDBQuery(kRequestID, szQuery, &parameters, nullptr, pInput, pResult, &ran, "");
    std::unique_ptr<XMLDataWrapper> pOwned(pResult);
    const bool bRan = ran.size() > 0;
    if (bRan && ppResult != nullptr)
        *ppResult = pOwned.release();
    return bRan;
}

XMLDataWrapper* DBStorageList::SelectValue(const zelkString& sKeyName, bool& bRan)
{
    XMLDataWrapper* pValue = nullptr;
    bRan = RunInterfaceQuery("SelectUniqueFromStorageList", "UniqueID", sKeyName, nullptr, &pValue);
    return pValue;
}

std::vector<std::unique_ptr<FullFunctionXMLDataWrapper>> DBStorageList::FetchAll()
{
    std::vector<std::unique_ptr<FullFunctionXMLDataWrapper>> vDocs;
    if (m_DBInterfacePtr == nullptr)
        return vDocs;
    ParameterList parameters;
    parameters.Add(m_sStorageType, "ListType");
    std::unique_ptr<ParameterList> pRetrieved(new ParameterList());
    ParameterList* pRows = pRetrieved.get();
    ParameterList ran;
    if (!m_DBInterfacePtr->InternalExecuteQuery(kRequestID, "CompleteUIMVoidList", &parameters, nullptr, pRows, &ran,
                                                "") ||
        ran.size() == 0)
        return vDocs;
    for (unsigned int i = 0; i < pRows->size(); ++i)
    {
        ParameterList::ParameterDataType* pItem = pRows->ItemData(i);
        if (pItem == nullptr || pItem->dcType != ParameterList::dcXMLDataPtr || pItem->pXMLData == nullptr ||
            !pItem->pXMLData->Loaded())
            continue;
        FullFunctionXMLDataWrapper* pDoc = dynamic_cast<FullFunctionXMLDataWrapper*>(pItem->pXMLData);
        if (pDoc == nullptr)
            continue;
        pItem->RequiresDelete = false;
        vDocs.emplace_back(pDoc);
    }
    return vDocs;
}

template <class Read>
void DBStorageList::RunListQuery(std::unique_ptr<DataPacketManager> DBStorageList::*pMember, const zelkString& sQuery,
                                 const char* szWhat, const char* szErrorName, Read read)
{
    DataPacketManager* pManager = (this->*pMember).get();
    if (pManager == nullptr)
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "%s:  DB Connection Not Defined!!!", szWhat);
        return;
    }
    if (!pManager->Valid())
    {
        ResetDBConnections();
        pManager = (this->*pMember).get();
        if (!pManager->Valid())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "[%s] Query Manager for %s is currently in an invalid state: %s",
                           m_sStorageType.c_str(), pManager->GetConfigName().c_str(),
                           pManager->GetLastError().c_str());
            return;
        }
    }
    bool bRetry = true;
    for (int nAttempt = 0; nAttempt < 2 && bRetry; ++nAttempt)
    {
        // A refused value leaves the one bound before: the query must not run with it.
        if (!pManager->SetStringParameter("ListType", m_sStorageType.c_str()) ||
            (!sQuery.empty() && !pManager->SetStringParameter("TextQuery", sQuery.c_str())))
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "%s: value refused, query not run: %s", szWhat,
                           pManager->GetLastError().c_str());
            return;
        }
        if (pManager->ExecuteQuery(bRetry))
        {
            read(pManager);
            return;
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Error Returned from %s %s: %s; Retry = %s", szErrorName,
                       m_sStorageType.c_str(), pManager->GetLastError().c_str(), bRetry ? "true" : "false");
        if (bRetry)
        {
            bRetry = ResetDBConnections();
            pManager = (this->*pMember).get();
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Error Returned from %s %s: %s", szErrorName,
                       m_sStorageType.c_str(), pManager->GetLastError().c_str());
    }
}

void DBStorageList::GetContainedStringListImpl(std::vector<zelkString>& vList, const zelkString& sQuery, bool bInverse)
{
    AutoLock<SyncMutex> lock(&m_lock);
    Guarded(zelkString("Unknown Exception in Get Contained String List!!!"), true, [&] {
        std::unique_ptr<DataPacketManager> DBStorageList::*pMember =
            sQuery.empty() ? &DBStorageList::m_dbaGetNameList
                           : (bInverse ? &DBStorageList::m_dbaGetInverseSelectiveNameList
                                       : &DBStorageList::m_dbaGetSelectiveNameList);
        RunListQuery(pMember, sQuery, "GetContainedStringList", "List Query", [&](DataPacketManager* pManager) {
            for (bool bMore = true; bMore;)
            {
                zelkString strID;
                bMore = pManager->GetNextRawDATA(strID);
                if (strID.empty())
                {
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Empty String Returned from GetNextRawDATA %s: %s",
                                   m_sStorageType.c_str(), pManager->GetLastError().c_str());
                    break;
                }
                vList.push_back(strID);
            }
        });
        return true;
    });
}

void DBStorageList::GetContainedStringList(std::vector<zelkString>& vList)
{
    GetContainedStringListImpl(vList, zelkString(), false);
}

void DBStorageList::GetKeyNameList(std::vector<zelkString>& vNameList, bool bXMLData)
{
    if (!bXMLData)
        return;
    try
    {
        GetContainedStringList(vNameList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

int DBStorageList::GetStorageListLen(bool bGetStringList, zelkString sSearchQuery, bool bXPathSearch,
                                     bool bInverseSearch)
{
    AutoLock<SyncMutex> lock(&m_lock);
    int nLength = 0;
    Guarded(zelkString("Unhandled Exception in GetStorageListLen"), true, [&] {
        if (bGetStringList)
            return true;
        if (!sSearchQuery.empty() && bXPathSearch)
        {
            for (const std::unique_ptr<FullFunctionXMLDataWrapper>& pDoc : FetchAll())
                if (pDoc->CheckIfNodeExists(sSearchQuery.c_str(), TRUE) != bInverseSearch)
                    ++nLength;
            return true;
        }
        std::unique_ptr<DataPacketManager> DBStorageList::*pMember =
            sSearchQuery.empty() ? &DBStorageList::m_dbaGetXMLListLen
                                 : (bInverseSearch ? &DBStorageList::m_dbaGetXMLSelectiveInverseListLen
                                                   : &DBStorageList::m_dbaGetXMLSelectiveListLen);
        RunListQuery(pMember, sSearchQuery, "GetStorageListLen", "List Len Query", [&](DataPacketManager* pManager) {
            ParameterList* pValues = pManager->GetQueryValues();
            ParameterList::ParameterDataType* pLength =
                pValues != nullptr ? pValues->ItemDataByName("ListLength") : nullptr;
            if (pLength != nullptr && pLength->dcType == ParameterList::dcLong)
                nLength = static_cast<int>(pLength->lValue);
        });
        return true;
    });
    return nLength;
}

XMLDataWrapper* DBStorageList::GetXMLValue(zelkString sKeyName, zelkString sTestQuery, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_lock);
    XMLDataWrapper* const pNone = nullptr;
    return Guarded(Unhandled("GetXMLValue"), pNone, [&] {
        const Search search = ParseSearch(sKeyName, sTestQuery);
        if (search.eMode == SearchMode::Key)
        {
            bool bRan = false;
            return SelectValue(sKeyName, bRan);
        }
        if (search.eMode == SearchMode::Text)
        {
            XMLDataWrapper* pFound = nullptr;
            RunInterfaceQuery(search.bInverse ? "RetrieveInverseSelectivelyFromStorageList"
                                              : "RetrieveSelectivelyFromStorageList",
                              "TextQuery", sTestQuery, nullptr, &pFound);
            return pFound;
        }
        for (const std::unique_ptr<FullFunctionXMLDataWrapper>& pDoc : FetchAll())
            if (pDoc->Loaded() && pDoc->CheckIfNodeExists(sTestQuery.c_str(), TRUE) != search.bInverse)
                return CopyForCaller(pDoc.get(), bReadOnly);
        return pNone;
    });
}

XMLDataWrapper* DBStorageList::GetXMLContentXML(zelkString sKeyName, zelkString strXPath, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_lock);
    XMLDataWrapper* const pNone = nullptr;
    return Guarded(Unhandled("GetXMLValue"), pNone, [&] {
        std::unique_ptr<XMLDataWrapper> pDoc(GetXMLValue(sKeyName, strXPath, bReadOnly));
        if (pDoc == nullptr || !pDoc->Loaded())
            return pNone;
        if (strXPath.empty())
            return pDoc->GetDataXML(TRUE, bReadOnly);
        return pDoc->GetDataXML(strXPath.c_str(), TRUE, bReadOnly);
    });
}

zelkString DBStorageList::GetXMLContentStr(zelkString sKeyName, zelkString strXPath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(zelkString("Unhandled Exception in GetStringValue"), zelkString(), [&] {
        std::unique_ptr<XMLDataWrapper> pDoc(GetXMLValue(sKeyName, strXPath, false));
        if (pDoc == nullptr || !pDoc->Loaded())
            return zelkString();
        return pDoc->GetDataStr(strXPath.c_str(), TRUE);
    });
}

bool DBStorageList::GetContainedXMLList(std::vector<FullFunctionXMLDataWrapper*>& vList)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("GetContainedXMLList"), true, [&] {
        for (std::unique_ptr<FullFunctionXMLDataWrapper>& pDoc : FetchAll())
            vList.push_back(pDoc.release());
        return true;
    });
}

// ---- Whole values ----

bool DBStorageList::SetXMLValue(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement)
{
    return SetXMLValueImpl(sKeyName, pSrcData, sOverrideRootElement, false);
}

bool DBStorageList::SetXMLValueImpl(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement,
                                    bool bUpdate)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLValue"), false, [&] {
        std::unique_ptr<FullFunctionXMLDataWrapper> pRenamed;
        XMLDataWrapper* pValue = pSrcData;
        if (!sOverrideRootElement.empty())
        {
            pRenamed.reset(CopyForStorage(pSrcData, sOverrideRootElement));
            pValue = pRenamed.get();
        }
        if (pValue == nullptr || !pValue->Loaded())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "SetXMLValue Invalid XML Pointer: Key= %s", sKeyName.c_str());
            return false;
        }
        bool bHeld = bUpdate;
        if (!bHeld)
        {
            bool bRan = false;
            std::unique_ptr<XMLDataWrapper> pEarlier(SelectValue(sKeyName, bRan));
            if (!bRan)
                return false;
            bHeld = pEarlier != nullptr;
        }
        if (RunInterfaceQuery(bHeld ? "UpdateStorageListEntry" : "InsertIntoStorageList", "UniqueID", sKeyName,
                              pValue, nullptr))
            return true;
        // Most often a value longer than the query's buffer: the earlier value stays.
        const int nSize = static_cast<int>(pValue->GetBinaryXML(TRUE, false).size());
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "SetXMLValue not stored: List=%s, Key=%s, Size=%d bytes",
                       m_sStorageType.c_str(), sKeyName.c_str(), nSize);
        return false;
    });
}

bool DBStorageList::ClearXMLValue(zelkString sKeyName)
{
    AutoLock<SyncMutex> lock(&m_lock);
    // A key the query cannot take runs no removal: that is no success.
    return Guarded(Unhandled("ClearXMLValue"), false, [&] {
        return RunInterfaceQuery("RemoveFromStorageList", "UniqueID", sKeyName, nullptr, nullptr);
    });
}

void DBStorageList::ClearStorageLists(bool /*bClearStringList*/, bool bClearXMLList)
{
    if (!bClearXMLList)
        return;
    AutoLock<SyncMutex> lock(&m_lock);
    Guarded(Unhandled("ClearStorageLists"), true, [&] {
        RunInterfaceQuery("PurgeStorageList", nullptr, zelkString(), nullptr, nullptr);
        return true;
    });
}

// ---- Editing one entry ----

template <class Edit>
bool DBStorageList::EditEntry(const zelkString& sKeyName, const char* szNotFound, Edit edit)
{
    bool bRan = false;
    std::unique_ptr<XMLDataWrapper> pValue(SelectValue(sKeyName, bRan));
    FullFunctionXMLDataWrapper* pDoc = dynamic_cast<FullFunctionXMLDataWrapper*>(pValue.get());
    if (pDoc == nullptr || !pDoc->Loaded())
    {
        if (szNotFound != nullptr)
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, szNotFound, sKeyName.c_str());
        return false;
    }
    if (!edit(pDoc))
        return false;
    return SetXMLValueImpl(sKeyName, pDoc, zelkString(), true);
}

bool DBStorageList::SetXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLContentStr"), false, [&] {
        return EditEntry(sKeyName, "DBStorageList::SetXMLContentStr - XML Data Key not found: %s!!!",
                         [&](FullFunctionXMLDataWrapper* pDoc) { return EditContentStr(pDoc, strXPath, strStrData); });
    });
}

bool DBStorageList::SetXMLContentXML(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLContentXML"), false, [&] {
        return EditEntry(sKeyName, "DBStorageList::SetXMLContentXML - XML Data Key not found: %s!!!",
                         [&](FullFunctionXMLDataWrapper* pDoc) { return EditContentXML(pDoc, strXPath, pSrcData); });
    });
}

bool DBStorageList::SetXMLContentCDATA(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData,
                                       bool bConvertXMLTags, bool bIncludeXMLHeader)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetXMLContentXML"), false, [&] {
        return EditEntry(sKeyName, "DBStorageList::SetXMLContentCDATA - XML Data Key not found: %s!!!",
                         [&](FullFunctionXMLDataWrapper* pDoc) {
                             return EditContentCDATA(pDoc, strXPath, pSrcData, bConvertXMLTags, bIncludeXMLHeader);
                         });
    });
}

bool DBStorageList::RemoveXMLContentNode(zelkString sKeyName, zelkString strXPath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("RemoveXMLContentNode"), false, [&] {
        return EditEntry(sKeyName, "DBStorageList::RemoveXMLContentNode - XML Data Key not found: %s!!!",
                         [&](FullFunctionXMLDataWrapper* pDoc) {
                             if (!pDoc->NodeExists(strXPath.c_str(), TRUE))
                                 pDoc->CreateDataContentNode(strXPath.c_str());
                             return pDoc->RemoveNode(strXPath.c_str(), TRUE);
                         });
    });
}

bool DBStorageList::AppendXMLDataContent(zelkString sKeyName, zelkString sXPath, XMLDataWrapper* pData,
                                         zelkString sRefXpath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("AppendXMLDataContent"), false, [&] {
        return EditEntry(sKeyName, "DBStorageList::AppendXMLDataContent - XML Data Key not found: %s!!!",
                         [&](FullFunctionXMLDataWrapper* pDoc) { return EditAppendXML(pDoc, sXPath, pData, sRefXpath); });
    });
}

bool DBStorageList::AppendStrDataContent(zelkString sKeyName, zelkString sXPath, zelkString sElementName,
                                         zelkString sData, zelkString sRefXpath)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("AppendStrDataContent"), false, [&] {
        return EditEntry(sKeyName, "DBStorageList::AppendStrDataContent - XML Data Key not found: %s!!!",
                         [&](FullFunctionXMLDataWrapper* pDoc) {
                             return EditAppendStr(pDoc, sXPath, sElementName, sData, sRefXpath);
                         });
    });
}

bool DBStorageList::BulkInsertIntoXMLValue(zelkString sKeyName, zelkString sXPath,
                                           std::vector<FullFunctionXMLDataWrapper*>& vData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    zelkString strMessage;
    strMessage.Format("Unknown Exception in BulkInsertIntoXMLValue Key=%s, XPath=%s", sKeyName.c_str(), sXPath.c_str());
    return Guarded(strMessage, false, [&] {
        return EditEntry(sKeyName, nullptr,
                         [&](FullFunctionXMLDataWrapper* pDoc) { return pDoc->BulkInsert(sXPath.c_str(), vData); });
    });
}

bool DBStorageList::SetMultipleXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData)
{
    AutoLock<SyncMutex> lock(&m_lock);
    return Guarded(Unhandled("SetMultipleXMLContentStr"), false, [&] {
        if (sKeyName.empty())
        {
            std::vector<zelkString> vIDs;
            GetContainedStringList(vIDs);
            return SetEveryEntry(vIDs, strXPath, strStrData);
        }
        bool bRan = false;
        std::unique_ptr<XMLDataWrapper> pDoc(SelectValue(sKeyName, bRan));
        if (pDoc == nullptr || !pDoc->Loaded())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Invalid XML Returned from search: %s in DBStorageList with Key: %s!!!",
                           strXPath.c_str(), sKeyName.c_str());
            return false;
        }
        if (!pDoc->LoadNodeList(strXPath.c_str(), TRUE))
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "No Nodes Found for XPathQuery: %s in DBStorageList with Key: %s!!!", strXPath.c_str(),
                           sKeyName.c_str());
            return false;
        }
        const int nNodes = pDoc->GetNodeListlength();
        if (nNodes == 0)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "0 Nodes found in XML search: %s in DBStorageList with Key: %s!!!",
                           strXPath.c_str(), sKeyName.c_str());
            return false;
        }
        for (int i = 0; i < nNodes; ++i)
        {
            xercesc::DOMNode* pNode = pDoc->GetListItemNode(i);
            if (pNode != nullptr)
                pDoc->UpdateRawNode(pNode, strStrData.c_str());
        }
        return SetXMLValueImpl(sKeyName, pDoc.get(), zelkString(), true);
    });
}

bool DBStorageList::SetMultipleWithSearchXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData,
                                                       zelkString sText, bool bInverse)
{
    AutoLock<SyncMutex> lock(&m_lock);
    if (!sKeyName.empty())
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL,
                       "Keyname specified with SetMultipleWithSearchXMLContentStr, defaulting to SetMultipleXMLContentStr");
        return SetMultipleXMLContentStr(sKeyName, strXPath, strStrData);
    }
    std::vector<zelkString> vIDs;
    GetContainedStringListImpl(vIDs, sText, bInverse);
    return SetEveryEntry(vIDs, strXPath, strStrData);
}

bool DBStorageList::SetEveryEntry(const std::vector<zelkString>& vIDs, const zelkString& strXPath,
                                  const zelkString& strStrData)
{
    bool bResult = !vIDs.empty();
    for (const zelkString& strID : vIDs)
    {
        if (strID.empty())
            continue;
        if (SetMultipleXMLContentStr(strID, strXPath, strStrData))
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "SetMultipleContentStr - Updated Name=%s, XPath=%s, Data=%s",
                           strID.c_str(), strXPath.c_str(), strStrData.c_str());
        else
            bResult = false;
    }
    return bResult;
}

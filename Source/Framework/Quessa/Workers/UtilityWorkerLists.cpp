// The active list functions of the utility worker: counts of a thread's lists, text and XML
// written into their entries, entries moved to and from XML files, and whole lists appended
// under a node. A list that is asked for and missing is made empty, in memory.
#include <memory>
#include <vector>

#include "CaptureSupport.h"
#include "DBStorageList.h"
#include "DataStorageContainer.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

namespace
{

const char kListsSourceFile[] = "UtilityWorkerLists.cpp";
const char kUpdateText[] = "Container Value after Update: Container = %s, Key = %s, Data = ";
const char kNoTargetText[] =
    "Error Setting Appending List to Data Storage location: Error = Target Container Not Found !!!";

typedef std::unique_ptr<XMLDataWrapper> OwnedXML;

bool IsDatabaseList(StorageListBase* pList)
{
    return dynamic_cast<DBStorageList*>(pList) != nullptr;
}

} // namespace

void UtilityWorkerBase::CaptureXML(XMLDataWrapper* pXML, const zelkString& strName, const zelkString& strKey)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pXML != nullptr && pCapture != nullptr)
        pCapture->DebugCaptureXMLContent(pXML, 0, kListsSourceFile, __LINE__, kUpdateText, strName.c_str(), strKey.c_str());
}

void UtilityWorkerBase::TraceListEntry(LPCTSTR szLabel, const ListEntry& entry)
{
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "%s- Thread: %s, Container: %s, Key: %s", szLabel,
                 entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str());
}

// ---- Counts ----

zelkString UtilityWorkerBase::ListLength(LPCTSTR szFunction, ParameterList* pIn, bool bValidate, bool bTextEntries,
                                         const zelkString& strSearch, bool bXPath)
{
    zelkString strResult = "0";
    try
    {
        if (bValidate)
            return strResult;
        const zelkString strName = Text(pIn, "ContainerName");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        StorageListBase* pList = pThread != nullptr ? pThread->GetListContainer(strName.c_str(), true) : nullptr;
        if (pList == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Container List Not Found: Container=%s, Return=%s", strName.c_str(),
                         strResult.c_str());
            return strResult;
        }
        strResult.Format("%d", pList->GetStorageListLen(bTextEntries, strSearch, bXPath, false));
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in %s", szFunction);
        return strResult;
    }
}

zelkString UtilityWorkerBase::GetActiveListLen(ParameterList* pIn, bool bValidate)
{
    if (!PreProcessorLookUp("GetActiveListLen", {{"ContainerName", ParameterList::dcString}}, pIn, true) ||
        !PreProcessorLookUp("GetActiveListLen",
                            {{"StringListType", ParameterList::dcBool}, {"RootNode", ParameterList::dcBool}}, pIn, false))
        return "0";
    return ListLength("GetActiveListLen", pIn, bValidate, Flag(pIn, "StringListType"), zelkString(), true);
}

zelkString UtilityWorkerBase::GetSelectiveActiveListLen(ParameterList* pIn, bool bValidate)
{
    if (!PreProcessorLookUp("GetSelectiveActiveListLen", {{"ContainerName", ParameterList::dcString}}, pIn, true) ||
        !PreProcessorLookUp("GetSelectiveActiveListLen",
                            {{"XPathQuery", ParameterList::dcString}, {"RootNode", ParameterList::dcBool}}, pIn, false))
        return "0";
    if (Entry(pIn, "MatchType", ParameterList::dcString) == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                     "(GetSelectiveActiveListLen) Parameter Missing or incorrect type: pMatchType ");
        return "0";
    }
    return ListLength("GetSelectiveActiveListLen", pIn, bValidate, false, Text(pIn, "XPathQuery"),
                      Text(pIn, "MatchType") != "STRING");
}

// ---- Writers of one entry ----

long UtilityWorkerBase::ChangeListEntry(const ListEntry& entry, LPCTSTR szNoList, LPCTSTR szFailed,
                                        const std::function<bool(StorageListBase*)>& change,
                                        const std::function<void(StorageListBase*)>& readBack)
{
    StorageListBase* pList = entry.pThread->GetListContainer(entry.strName.c_str(), true);
    if (pList == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, szNoList, entry.strName.c_str(), entry.strKey.c_str());
        return 0;
    }
    if (!change(pList))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, szFailed, entry.strName.c_str(), entry.strKey.c_str());
        return 0;
    }
    if (readBack && CaptureSupport::GetEnableDebugCapture())
        readBack(pList);
    return 1;
}

long UtilityWorkerBase::AppendListDataXMLContentStr(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strQuery = Text(pIn, "XPathQuery");
        const zelkString strElement = Text(pIn, "ElementName");
        const zelkString strInput = Text(pIn, "Input");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG,
                     "AppendListDataXMLContentStr- Thread: %s, Container: %s, Key: %s, XPath=%s, ElementName=%s, Value=%s",
                     entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                     strQuery.c_str(), strElement.c_str(), strInput.c_str());
        return ChangeListEntry(
            entry, "Error Appending Data to Container List: %s-%s; Container List not found",
            "Error Appending Data to Container List XML Node: %s-%s",
            [&](StorageListBase* pList)
            {
                return pList->AppendStrDataContent(entry.strKey, strQuery, strElement, strInput,
                                                   Text(pIn, "RefXPathQuery"));
            },
            [&](StorageListBase* pList)
            {
                OwnedXML pCopy(pList->GetXMLContentXML(entry.strKey, strQuery, false));
                if (pCopy == nullptr)
                    WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Node Not Verified after Setting in Key-%s XPath-%s !!! ",
                                 entry.strKey.c_str(), strQuery.c_str());
                else if (GetCaptureSupport() != nullptr)
                    GetCaptureSupport()->DebugCaptureXMLContent(pCopy.get(), 0, kListsSourceFile, __LINE__, "%s",
                                                                "Value after appending node to Storage Location :");
            });
    };
    return ListEntryWorker("AppendListDataXMLContentStr",
                           {{"Input", ParameterList::dcString},
                            {"ElementName", ParameterList::dcString},
                            {"XPathQuery", ParameterList::dcString},
                            {"RefXPathQuery", ParameterList::dcString},
                            {"RootNode", ParameterList::dcBool}},
                           pIn, bValidate, "UnhandledException in AppendListDataXMLContentStr", run);
}

long UtilityWorkerBase::SetListDataXMLContentStr(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strQuery = Text(pIn, "XPathQuery");
        const zelkString strInput = Text(pIn, "Input");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetListDataXMLContentStr- Thread: %s, Container: %s, Key: %s, XPath=%s, Value: %s",
                     entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                     strQuery.c_str(), strInput.c_str());
        return ChangeListEntry(
            entry, "Error Setting Container String Value: %s-%s", "Error Setting Container List String Value: %s-%s",
            [&](StorageListBase* pList) { return pList->SetXMLContentStr(entry.strKey, strQuery, strInput); },
            [&](StorageListBase* pList)
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Value after Update: %s",
                             pList->GetXMLContentStr(entry.strKey, strQuery).c_str());
            });
    };
    return ListEntryWorker("SetListDataXMLContentStr",
                           {{"XPathQuery", ParameterList::dcString},
                            {"Input", ParameterList::dcString},
                            {"RootNode", ParameterList::dcBool}},
                           pIn, bValidate, "UnhandledException in SetListDataXMLContentStr", run);
}

long UtilityWorkerBase::SetListDataXMLContentCDATA(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strQuery = Text(pIn, "XPathQuery");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetListDataXMLContentCDATA- Thread: %s, Container: %s, Key: %s, XPath=%s",
                     entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                     strQuery.c_str());
        return ChangeListEntry(
            entry, "Error Setting Container CDATA Value: %s-%s", "Error Setting Container List CDATA Value: %s-%s",
            [&](StorageListBase* pList)
            {
                return pList->SetXMLContentCDATA(entry.strKey, strQuery, Xml(pIn, "Input"), Flag(pIn, "ConvertXMLTags"),
                                                 Flag(pIn, "IncludeXMLHeader"));
            },
            [&](StorageListBase* pList)
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Value after Update: Container = %s, Key = %s, Data = %s",
                             entry.strName.c_str(), entry.strKey.c_str(),
                             pList->GetXMLContentStr(entry.strKey, strQuery).c_str());
            });
    };
    return ListEntryWorker("SetListDataXMLContentCDATA",
                           {{"XPathQuery", ParameterList::dcString},
                            {"Input", ParameterList::dcXMLDataPtr},
                            {"RootNode", ParameterList::dcBool},
                            {"ConvertXMLTags", ParameterList::dcBool},
                            {"IncludeXMLHeader", ParameterList::dcBool}},
                           pIn, bValidate, "UnhandledException in SetListDataXMLContentCDATA", run);
}

long UtilityWorkerBase::SetListDataString(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strInput = Text(pIn, "Input");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetListDataString- Thread: %s, Container: %s, Key: %s, Value: %s",
                     entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                     strInput.c_str());
        return ChangeListEntry(
            entry, "Error Setting Container String Value: %s-%s", "Error Setting Container List String Value: %s-%s",
            // A database-backed list keeps no text entries: storing nothing is no success.
            [&](StorageListBase* pList)
            { return !IsDatabaseList(pList) && pList->SetStringValue(entry.strKey, strInput); },
            [&](StorageListBase* pList)
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Value after Update: %s",
                             pList->GetStringValue(entry.strKey).c_str());
            });
    };
    return ListEntryWorker("SetListDataString",
                           {{"Input", ParameterList::dcString}, {"RootNode", ParameterList::dcBool}}, pIn, bValidate,
                           "UnhandledException in SetListDataString", run);
}

long UtilityWorkerBase::SetListDataXML(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        XMLDataWrapper* pInput = Xml(pIn, "Input");
        TraceListEntry("SetListDataXML", entry);
        return ChangeListEntry(
            entry, "Error Setting Container XML Value: %s-%s", "Error Setting Container List XML Value: %s-%s",
            // A document that cannot be stored leaves the entry as it was.
            [&](StorageListBase* pList)
            { return IsLoaded(pInput) && pList->SetXMLValue(entry.strKey, pInput, Text(pIn, "OverrideRootElement")); },
            [&](StorageListBase* pList)
            {
                OwnedXML pCopy(pList->GetXMLValue(entry.strKey, zelkString(), false));
                CaptureXML(pCopy.get(), entry.strName, entry.strKey);
            });
    };
    return ListEntryWorker("SetListDataXML",
                           {{"OverrideRootElement", ParameterList::dcString},
                            {"Input", ParameterList::dcXMLDataPtr},
                            {"RootNode", ParameterList::dcBool}},
                           pIn, bValidate, "UnhandledException in SetListDataXML", run);
}

long UtilityWorkerBase::SetListDataXMLContentXML(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strQuery = Text(pIn, "XPathQuery");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetListDataXMLContentXML- Thread: %s, Container: %s, Key: %s, XPathQuery = %s",
                     entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                     strQuery.c_str());
        return ChangeListEntry(
            entry, "Error Setting Container XML Value: %s-%s", "Error Setting Container List XML Value: %s-%s",
            [&](StorageListBase* pList) { return pList->SetXMLContentXML(entry.strKey, strQuery, Xml(pIn, "Input")); },
            [&](StorageListBase* pList)
            {
                OwnedXML pCopy(pList->GetXMLContentXML(entry.strKey, strQuery, false));
                CaptureXML(pCopy.get(), entry.strName, entry.strKey);
            });
    };
    return ListEntryWorker("SetListDataXMLContentXML",
                           {{"XPathQuery", ParameterList::dcString},
                            {"Input", ParameterList::dcXMLDataPtr},
                            {"RootNode", ParameterList::dcBool}},
                           pIn, bValidate, "UnhandledException in SetListDataXMLContentXML", run);
}

// ---- Files ----

long UtilityWorkerBase::SetListDataXMLFromFile(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strPath = Text(pIn, "FilePath");
        TraceListEntry("SetListDataXMLFromFile", entry);
        StorageListBase* pList = entry.pThread->GetListContainer(entry.strName.c_str(), true);
        bool bLoaded = false;
        OwnedXML pFile(NewFileDocument(strPath, bLoaded));
        if (!bLoaded || pList == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error loading XML File: %s, Error = %s into Key = %s", strPath.c_str(),
                         pFile != nullptr ? pFile->GetLastError().c_str() : "", entry.strKey.c_str());
            return 0;
        }
        if (!pList->SetXMLValue(entry.strKey, pFile.get(), zelkString()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Value Not Verified after Setting in Container-%s Key-%s;!!! ",
                         entry.strName.c_str(), entry.strKey.c_str());
            return 0;
        }
        entry.pThread->ResetReadOnlyStorageContainer(entry.strName.c_str());
        OwnedXML pCopy(pList->GetXMLValue(entry.strKey, zelkString(), false));
        if (pCopy == nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_ERROR, "Error retrieving Key : %s", entry.strKey.c_str());
        else if (CaptureSupport::GetEnableDebugCapture())
            CaptureXML(pCopy.get(), entry.strName, entry.strKey);
        return 1;
    };
    return ListEntryWorker("SetListDataXMLFromFile",
                           {{"FilePath", ParameterList::dcString}, {"RootNode", ParameterList::dcBool}}, pIn,
                           bValidate, "UnhandledException in SetListDataXMLFromFile", run);
}

long UtilityWorkerBase::WriteListDataXMLToFile(ParameterList* pIn, bool bValidate)
{
    // Answers whether the file was written.
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strPath = Text(pIn, "FilePath");
        const zelkString strFileQuery = Text(pIn, "XPathQueryFile");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "WriteListDataXMLToFile- Thread: %s, Container: %s, Key: %s, FilePath: %s, XPathQueryFile: %s",
                     entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                     strPath.c_str(), strFileQuery.c_str());
        StorageListBase* pList = entry.pThread->GetListContainer(entry.strName.c_str(), true);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Either file exists and XPathQueryFile is specified or File does not exist and XPathQueryFile is empty");
        bool bLoaded = false;
        OwnedXML pFile(NewFileDocument(strPath, bLoaded));
        OwnedXML pEntry(pList != nullptr ? pList->GetXMLValue(entry.strKey, zelkString(), false) : nullptr);
        if (pFile == nullptr || pEntry == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "XML not found in Container-%s Key-%s; Error = %s !!! ",
                         entry.strName.c_str(), entry.strKey.c_str(),
                         pFile != nullptr ? pFile->GetLastError().c_str() : "");
            return 0;
        }
        if (!bLoaded)
        {
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XMLDataWrapper obj ptr from StorageListBase");
            return pEntry->SaveContents(strPath.c_str()) ? 1 : 0;
        }
        entry.pThread->ResetReadOnlyStorageContainer(entry.strName.c_str());
        if (CaptureSupport::GetEnableDebugCapture() && GetCaptureSupport() != nullptr)
            GetCaptureSupport()->DebugCaptureXMLContent(pEntry.get(), 0, kListsSourceFile, __LINE__,
                                                        "Container Value : Container = %s, Key = %s, Data = ",
                                                        entry.strName.c_str(), entry.strKey.c_str());
        return StoreInFile(pFile.get(), strPath, strFileQuery, pEntry->GetContainedXML(TRUE, false));
    };
    return ListEntryWorker("WriteListDataXMLToFile",
                           {{"FilePath", ParameterList::dcString},
                            {"XPathQueryFile", ParameterList::dcString},
                            {"RootNode", ParameterList::dcBool}},
                           pIn, bValidate, "UnhandledException in WriteListDataXMLToFile", run);
}

// ---- Whole lists ----

long UtilityWorkerBase::AppendListToStorageNode(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strName = Text(pIn, "ContainerName");
        if (strName.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "Error Setting Appending List to Data Storage location: Error = List Container Not Specified!!!");
            return 0;
        }
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        if (pThread == nullptr)
            return 0;
        const ContainerNode target{pThread, strName, Text(pIn, "XPathQuery")};
        TraceNodeEntry("AppendListToStorageNode", target);
        StorageListBase* pSource = pThread->GetListContainer(Text(pIn, "ActiveListContainer").c_str(), true);
        if (pSource == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "Error Setting Appending List to Data Storage location: Error = List Container Not Found !!!");
            return 0;
        }
        // The list copies its documents under its own lock when it hands out copies.
        std::vector<FullFunctionXMLDataWrapper*> vDocs;
        const bool bOwned = pSource->GetContainedXMLList(vDocs);
        struct Release
        {
            std::vector<FullFunctionXMLDataWrapper*>& vDocs;
            bool bOwned;
            ~Release()
            {
                if (bOwned)
                    for (FullFunctionXMLDataWrapper* pDoc : vDocs)
                        delete pDoc;
            }
        } release{vDocs, bOwned};
        const zelkString strKey = Text(pIn, "Key");
        return strKey.empty() ? AppendDocumentsToContainer(target, vDocs) : AppendDocumentsToListEntry(target, strKey, vDocs);
    };
    return DeclaredWorker("AppendListToStorageNode",
                          {{"ContainerName", ParameterList::dcString},
                           {"XPathQuery", ParameterList::dcString},
                           {"Key", ParameterList::dcString},
                           {"ActiveListContainer", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in AppendListToStorageNode", run);
}

long UtilityWorkerBase::AppendDocumentsToListEntry(const ContainerNode& target, const zelkString& strKey,
                                                   std::vector<FullFunctionXMLDataWrapper*>& vDocs)
{
    StorageListBase* pList = target.pThread->GetListContainer(target.strName.c_str(), true);
    if (pList == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s", kNoTargetText);
        return 0;
    }
    if (!pList->BulkInsertIntoXMLValue(strKey, target.strQuery, vDocs))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting Data Storage location: Key = %s, XPath = %s; !!!",
                     strKey.c_str(), target.strQuery.c_str());
        return 0;
    }
    if (!CaptureSupport::GetEnableDebugCapture())
        return 1;
    OwnedXML pCopy(target.strQuery.empty() ? pList->GetXMLValue(strKey, zelkString(), false)
                                           : pList->GetXMLContentXML(strKey, target.strQuery, false));
    if (pCopy == nullptr)
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Node Not Verified after Setting in Container-%s XPath-%s; Error = %s !!! ",
                     target.strName.c_str(), target.strQuery.c_str(),
                     ContainerError(target.pThread, target.strName).c_str());
    else if (GetCaptureSupport() != nullptr)
        GetCaptureSupport()->DebugCaptureXMLContent(pCopy.get(), 0, kListsSourceFile, __LINE__, "%s",
                                                    "Value after appending node to Storage Location :");
    return 1;
}

long UtilityWorkerBase::AppendDocumentsToContainer(const ContainerNode& target,
                                                   std::vector<FullFunctionXMLDataWrapper*>& vDocs)
{
    DataStorageContainer* pContainer = ChosenContainer(target.pThread, target.strName, true);
    if (pContainer == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s", kNoTargetText);
        return 0;
    }
    if (!pContainer->BulkInsert(target.strQuery.c_str(), vDocs))
        return NodeNotStored(target, ContainerError(target.pThread, target.strName));
    target.pThread->ResetReadOnlyStorageContainer(target.strName.c_str());
    return StoredNodeAnswer(target, "Value after appending node to Storage Location :");
}

long UtilityWorkerBase::UpdateDataElementsInList(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        static const char* const kNames[] = {"SearchElement1Name", "SearchElement1Value", "SearchElement2Name",
                                             "SearchElement2Value", "TargetElement", "NewValue", "Container", "Key",
                                             "XmlQuery"};
        for (const char* szName : kNames)
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "UpdateDataElementsInList(): s%s = '%s'", szName, Text(pIn, szName).c_str());
        StorageListBase* pList = nullptr;
        OwnedXML pCopy(ReadEntryCopy("UpdateDataElementsInList", pIn, pList));
        if (pCopy == nullptr)
            return 0;
        if (!pCopy->LoadNodeList(Text(pIn, "XmlQuery").c_str(), TRUE))
            return 0;
        bool bChanged = false;
        for (int i = 0; i < pCopy->GetNodeListlength(); ++i)
        {
            if (!pCopy->SetActiveNodeFromListItem(i) || !ItemMatches(pCopy.get(), pIn, "SearchElement1Name", "SearchElement1Value") ||
                !ItemMatches(pCopy.get(), pIn, "SearchElement2Name", "SearchElement2Value"))
                continue;
            const zelkString strTarget = Text(pIn, "TargetElement");
            if (!zelkString(pCopy->GetDataStr(strTarget.c_str(), FALSE)).empty())
                bChanged = pCopy->SetDataStr(strTarget.c_str(), Text(pIn, "NewValue").c_str(), FALSE) || bChanged;
        }
        if (bChanged && !pList->SetXMLValue(Text(pIn, "Key"), pCopy.get(), zelkString()))
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UpdateDataElementsInList(): Error Updating XML Data Back to Container");
        // The lane's tables expect 0 here, whatever was changed.
        return 0;
    };
    return DeclaredWorker("UpdateDataElementsInList",
                          {{"SearchElement1Name", ParameterList::dcString},
                           {"SearchElement1Value", ParameterList::dcString},
                           {"SearchElement2Name", ParameterList::dcString},
                           {"SearchElement2Value", ParameterList::dcString},
                           {"TargetElement", ParameterList::dcString},
                           {"NewValue", ParameterList::dcString},
                           {"Container", ParameterList::dcString},
                           {"Key", ParameterList::dcString},
                           {"XmlQuery", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in UpdateDataElementsInList", run);
}

XMLDataWrapper* UtilityWorkerBase::ReadEntryCopy(LPCTSTR szFunction, ParameterList* pIn, StorageListBase*& pList)
{
    const zelkString strContainer = Text(pIn, "Container");
    const zelkString strKey = Text(pIn, "Key");
    ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
    pList = pThread != nullptr ? pThread->GetListContainer(strContainer.c_str(), true) : nullptr;
    if (pList == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s(): Error opening container:'%s'", szFunction, strContainer.c_str());
        return nullptr;
    }
    XMLDataWrapper* pCopy = pList->GetXMLValue(strKey, zelkString(), false);
    if (pCopy == nullptr)
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s(): Error Reading Data at Key: '%s'", szFunction, strKey.c_str());
    return pCopy;
}

bool UtilityWorkerBase::ItemMatches(XMLDataWrapper* pItems, ParameterList* pIn, LPCTSTR szNameParam,
                                    LPCTSTR szValueParam)
{
    const zelkString strValue = pItems->GetDataStr(Text(pIn, szNameParam).c_str(), FALSE);
    return !strValue.empty() && strValue == Text(pIn, szValueParam);
}

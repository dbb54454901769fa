// The storage container functions of the utility worker: nodes appended, merged, set and
// removed in a thread's containers, and container content moved to and from XML files.
// "RootNode" chooses the root thread of the client's tree or the client thread itself.
#include <memory>

#include <xercesc/dom/DOM.hpp>

#include "CaptureSupport.h"
#include "DBStorageList.h"
#include "DataStorageContainer.h"
#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

using namespace xercesc;

namespace
{

const char kStorageSourceFile[] = "UtilityWorkerStorage.cpp";

typedef std::unique_ptr<XMLDataWrapper> OwnedXML;

} // namespace

ThreadBase* UtilityWorkerBase::ChosenThread(bool bRootNode)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    if (pClient == nullptr)
        return nullptr;
    return bRootNode ? pClient->GetRootThread() : pClient;
}

ThreadBase* UtilityWorkerBase::ContainerThread(ParameterList* pIn)
{
    return Text(pIn, "ContainerName").empty() ? nullptr : ChosenThread(Flag(pIn, "RootNode"));
}

long UtilityWorkerBase::NamedStorageWorker(LPCTSTR szFunction, LPCTSTR szPart, std::initializer_list<Declared> further,
                                           ParameterList* pIn, bool bValidate, LPCTSTR szException,
                                           const std::function<long(ThreadBase*)>& body)
{
    std::vector<Declared> declared{{"ContainerName", ParameterList::dcString}, {szPart, ParameterList::dcString}};
    declared.insert(declared.end(), further);
    const auto run = [&]() -> long
    {
        ThreadBase* pThread = ContainerThread(pIn);
        return pThread != nullptr ? body(pThread) : 0;
    };
    return DeclaredWorker(szFunction, declared, pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, szException,
                          run);
}

long UtilityWorkerBase::ContainerNodeWorker(LPCTSTR szFunction, std::initializer_list<Declared> further,
                                            ParameterList* pIn, bool bValidate, LPCTSTR szException,
                                            const std::function<long(const ContainerNode&)>& body)
{
    return NamedStorageWorker(szFunction, "XPathQuery", further, pIn, bValidate, szException, [&](ThreadBase* pThread)
                              { return body({pThread, Text(pIn, "ContainerName"), Text(pIn, "XPathQuery")}); });
}

long UtilityWorkerBase::ListEntryWorker(LPCTSTR szFunction, std::initializer_list<Declared> further, ParameterList* pIn,
                                        bool bValidate, LPCTSTR szException,
                                        const std::function<long(const ListEntry&)>& body)
{
    return NamedStorageWorker(szFunction, "Key", further, pIn, bValidate, szException, [&](ThreadBase* pThread)
                              { return body({pThread, Text(pIn, "ContainerName"), Text(pIn, "Key")}); });
}

DataStorageContainer* UtilityWorkerBase::ChosenContainer(ThreadBase* pThread, const zelkString& strName, bool bCreate)
{
    return pThread != nullptr ? pThread->GetContainer(strName.c_str(), bCreate) : nullptr;
}

zelkString UtilityWorkerBase::ContainerError(ThreadBase* pThread, const zelkString& strName)
{
    return pThread != nullptr ? pThread->GetContainerLastError(strName.c_str()) : zelkString();
}

void UtilityWorkerBase::TraceNodeEntry(LPCTSTR szLabel, const ContainerNode& node)
{
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "%s- Thread: %s, Container: %s, XPath: %s", szLabel,
                 node.pThread->GetUniqueName().c_str(), node.strName.c_str(), node.strQuery.c_str());
}

bool UtilityWorkerBase::VerifyContainerNode(const ContainerNode& node, LPCTSTR szText)
{
    OwnedXML pCopy(node.pThread != nullptr
                       ? node.pThread->GetContainerXMLValue(node.strName.c_str(), node.strQuery.c_str(), false)
                       : nullptr);
    if (pCopy == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Node Not Verified after Setting in Container-%s XPath-%s; Error = %s !!! ",
                     node.strName.c_str(), node.strQuery.c_str(), ContainerError(node.pThread, node.strName).c_str());
        return false;
    }
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pCopy.get(), 0, kStorageSourceFile, __LINE__, "%s", szText);
    return true;
}

long UtilityWorkerBase::NodeNotStored(const ContainerNode& node, const zelkString& strError)
{
    WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting Data Storage location: %s; Error = %s !!!",
                 node.strQuery.c_str(), strError.c_str());
    return 0;
}

long UtilityWorkerBase::StoredNodeAnswer(const ContainerNode& node, LPCTSTR szText)
{
    if (CaptureSupport::GetEnableDebugCapture())
        return VerifyContainerNode(node, szText) ? 1 : 0;
    const zelkString strError = ContainerError(node.pThread, node.strName);
    return strError.empty() ? 1 : NodeNotStored(node, strError);
}

bool UtilityWorkerBase::LocalAppendDataToContainer(zelkString strContainer, zelkString strKey, zelkString strQuery,
                                                   zelkString strReference, XMLDataWrapper* pData, bool bRootNode)
{
    try
    {
        ThreadBase* pThread = ChosenThread(bRootNode);
        if (!IsLoaded(pData) || pThread == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting Container XML Value: %s-%s-%s.  XML is InValid!!!",
                         strContainer.c_str(), strKey.c_str(), strQuery.c_str());
            return false;
        }
        if (!strKey.empty())
            return AppendDataToListEntry(pThread, strContainer, strKey, strQuery, strReference, pData);

        bool bDone = false;
        if (!strReference.empty())
        {
            DataStorageContainer* pContainer = ChosenContainer(pThread, strContainer, true);
            bDone = pContainer != nullptr &&
                    pContainer->InsertXMLNode(strQuery.c_str(), strReference.c_str(), pData);
        }
        else
        {
            bDone = pThread->AppendContainerXMLValue(strContainer.c_str(), strQuery.c_str(), pData);
        }
        if (!bDone)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting Data Container XML Value: %s-%s.  Error = %s.",
                         strContainer.c_str(), strKey.c_str(), ContainerError(pThread, strContainer).c_str());
            return false;
        }
        pThread->ResetReadOnlyStorageContainer(strContainer.c_str());
        if (CaptureSupport::GetEnableDebugCapture())
        {
            OwnedXML pCopy(pThread->GetContainerXMLValue(strContainer.c_str(), strQuery.c_str(), false));
            if (pCopy != nullptr && GetCaptureSupport() != nullptr)
                GetCaptureSupport()->DebugCaptureXMLContent(pCopy.get(), 0, kStorageSourceFile, __LINE__,
                                                            "Value after Container Update %s-%s: ",
                                                            strContainer.c_str(), strQuery.c_str());
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unknown Error Setting Container XML Value: %s-%s!!!",
                     strContainer.c_str(), strKey.c_str());
        return false;
    }
}

bool UtilityWorkerBase::AppendDataToListEntry(ThreadBase* pThread, const zelkString& strContainer,
                                              const zelkString& strKey, const zelkString& strQuery,
                                              const zelkString& strReference, XMLDataWrapper* pData)
{
    StorageListBase* pList = pThread->GetListContainer(strContainer.c_str(), true);
    if (pList == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting Container XML Value: %s-%s.  Active List Container not found!!!",
                     strContainer.c_str(), strKey.c_str());
        return false;
    }
    OwnedXML pCopy;
    if (!strQuery.empty())
    {
        if (!pList->AppendXMLDataContent(strKey, strQuery, pData, strReference))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting List Container XML Value: %s-%s-%s", strContainer.c_str(),
                         strKey.c_str(), strQuery.c_str());
            return false;
        }
        if (CaptureSupport::GetEnableDebugCapture())
            pCopy.reset(pList->GetXMLContentXML(strKey, strQuery, false));
    }
    else
    {
        if (!pList->SetXMLValue(strKey, pData, zelkString()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting List Container XML Value: %s-%s", strContainer.c_str(),
                         strKey.c_str());
            return false;
        }
        if (CaptureSupport::GetEnableDebugCapture())
            pCopy.reset(pList->GetXMLValue(strKey, zelkString(), false));
    }
    if (pCopy != nullptr && GetCaptureSupport() != nullptr)
    {
        if (strQuery.empty())
            GetCaptureSupport()->DebugCaptureXMLContent(pCopy.get(), 0, kStorageSourceFile, __LINE__,
                                                        "Value after Container Update %s-%s: ", strContainer.c_str(),
                                                        strKey.c_str());
        else
            GetCaptureSupport()->DebugCaptureXMLContent(pCopy.get(), 0, kStorageSourceFile, __LINE__,
                                                        "Value after Container Update %s-%s-%s: ", strContainer.c_str(),
                                                        strKey.c_str(), strQuery.c_str());
    }
    return true;
}

// ---- Nodes of a container ----

long UtilityWorkerBase::AppendStorageNode(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        const zelkString strReference = Text(pIn, "ReferenceXPath");
        const bool bRoot = Flag(pIn, "RootNode");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetContainerValue- Thread: %s, Container: %s, XPath: %s, Reference: %s",
                     bRoot ? "Root" : "Local", node.strName.c_str(), node.strQuery.c_str(), strReference.c_str());
        return LocalAppendDataToContainer(node.strName, zelkString(), node.strQuery, strReference, Xml(pIn, "Input"),
                                          bRoot)
                   ? 1
                   : 0;
    };
    return ContainerNodeWorker("AppendStorageNode",
                               {{"ReferenceXPath", ParameterList::dcString},
                                {"Input", ParameterList::dcXMLDataPtr},
                                {"RootNode", ParameterList::dcBool}},
                               pIn, bValidate, "UnhandledException in AppendStorageNode", run);
}

XMLDataWrapper* UtilityWorkerBase::NewTextElement(const zelkString& strElement, const zelkString& strText)
{
    // The element is made through the DOM, so the text stays text whatever it holds.
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    OwnedXML pHolder(pFactory->GetNewXMLDataWrapper("<Holder/>", false));
    if (!IsLoaded(pHolder.get()))
        return nullptr;
    DOMNode* pRoot = pHolder->GetRawDOM(TRUE, false);
    if (!pHolder->AppendDataToRawNode(pRoot, strElement.c_str(), strText.c_str(), true) || pRoot->getLastChild() == nullptr)
        return nullptr;
    return pFactory->GetNewXMLDataWrapper(pRoot->getLastChild());
}

long UtilityWorkerBase::AppendStorageData(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        const zelkString strElement = Text(pIn, "ElementName");
        const zelkString strInput = Text(pIn, "Input");
        const zelkString strReference = Text(pIn, "ReferenceXPath");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetContainerValue- Thread: %s, Container: %s, XPath: %s, Value: %s, ElementName: %s",
                     node.pThread->GetUniqueName().c_str(), node.strName.c_str(), node.strQuery.c_str(),
                     strInput.c_str(), strElement.c_str());
        bool bDone = false;
        if (strReference.empty())
        {
            bDone = node.pThread->AppendContainerStringValue(node.strName.c_str(), node.strQuery.c_str(),
                                                             strElement.c_str(), strInput.c_str());
        }
        else
        {
            OwnedXML pElement(NewTextElement(strElement, strInput));
            bDone = IsLoaded(pElement.get()) && LocalAppendDataToContainer(node.strName, zelkString(), node.strQuery,
                                                                           strReference, pElement.get(),
                                                                           Flag(pIn, "RootNode"));
        }
        if (!bDone)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Appending Data to Container String Value: %s-%s; Error = %s",
                         node.strName.c_str(), node.strQuery.c_str(), ContainerError(node.pThread, node.strName).c_str());
            return 0;
        }
        if (CaptureSupport::GetEnableDebugCapture())
            VerifyContainerNode(node, "Value after setting Appending Data to Storage Location :");
        return 1;
    };
    return ContainerNodeWorker("AppendStorageData",
                               {{"ElementName", ParameterList::dcString},
                                {"ReferenceXPath", ParameterList::dcString},
                                {"Input", ParameterList::dcString},
                                {"RootNode", ParameterList::dcBool}},
                               pIn, bValidate, "Unknown Exception in AppendStorageData", run);
}

long UtilityWorkerBase::MergeDataElements(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        TraceNodeEntry("MergeDataElements", node);
        DataStorageContainer* pContainer = ChosenContainer(node.pThread, node.strName, true);
        XMLDataWrapper* pInput = Xml(pIn, "Input");
        if (pContainer == nullptr || !IsLoaded(pInput))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "MergeDataElements - Source XML invalid");
            return 0;
        }
        DOMNode* pSource = pInput->GetRawDOM(Text(pIn, "SrcXPathQuery").c_str(), TRUE);
        DOMNode* pTarget = pContainer->GetRawDOM(node.strQuery.c_str(), TRUE);
        if (pSource == nullptr)
            return 0;
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "MergeDataElements- Working with Root Element: %s",
                     XMLDataWrapper::zelkStringFromXMLCh(pSource->getNodeName()).c_str());
        if (pSource->getFirstChild() == nullptr)
            return 0;

        long nResult = 1;
        bool bChanged = false;
        for (DOMNode* pChild = pSource->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() != DOMNode::ELEMENT_NODE)
                continue;
            const zelkString strChild = XMLDataWrapper::zelkStringFromXMLCh(pChild->getNodeName());
            zelkString strPath;
            strPath.Format("%s/%s", node.strQuery.c_str(), strChild.c_str());
            bool bCopied = false;
            if (pContainer->NodeExists(strPath.c_str(), TRUE))
            {
                DOMNode* pOld = pContainer->GetRawDOM(strPath.c_str(), TRUE);
                const zelkString strOld = pOld != nullptr ? XMLDataWrapper::zelkStringFromXMLCh(pOld->getNodeName()) : zelkString();
                bCopied = pContainer->ReplaceRawNodeWithXML(pOld, pChild);
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "MergeDataElements- Replacing Element: %s -> %s", strOld.c_str(),
                             strChild.c_str());
            }
            else
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "MergeDataElements- Appending Element: %s", strChild.c_str());
                bCopied = pContainer->AppendXMLToRawNode(pTarget, pChild, true);
            }
            if (!bCopied)
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "MergeDataElements - Error Copying %s: %s", strPath.c_str(),
                             pContainer->GetLastError().c_str());
                nResult = 0;
            }
            bChanged = bChanged || bCopied;
        }
        // Readers of the read-only copy see every change, not only while debug capture is on.
        if (bChanged)
            node.pThread->ResetReadOnlyStorageContainer(node.strName.c_str());
        if (nResult == 1 && CaptureSupport::GetEnableDebugCapture())
            VerifyContainerNode(node, "MergeDataElements - Value after setting Storage Location :");
        return nResult;
    };
    return ContainerNodeWorker("MergeDataElements",
                               {{"SrcXPathQuery", ParameterList::dcString},
                                {"Input", ParameterList::dcXMLDataPtr},
                                {"RootNode", ParameterList::dcBool}},
                               pIn, bValidate, "UnhandledException in MergeDataElements", run);
}

long UtilityWorkerBase::SetStorageCDATA(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        TraceNodeEntry("SetStorageCDATA", node);
        DataStorageContainer* pContainer = ChosenContainer(node.pThread, node.strName, true);
        if (pContainer == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Finding Data Storage Container: %s; Error = %s !!!",
                         node.strName.c_str(), ContainerError(node.pThread, node.strName).c_str());
            return 0;
        }
        // The wrapper's own node creation takes only "//" paths; the content form takes any.
        if (!pContainer->NodeExists(node.strQuery.c_str(), TRUE))
            pContainer->CreateDataContentNode(node.strQuery.c_str());
        if (!pContainer->SetCDATAValue(node.strQuery.c_str(), Xml(pIn, "Input"), TRUE, false, false))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "CDATA Not Verified after Setting in Container-%s XPath-%s; Error = %s !!! ",
                         node.strName.c_str(), node.strQuery.c_str(), pContainer->GetLastError().c_str());
            return 0;
        }
        node.pThread->ResetReadOnlyStorageContainer(node.strName.c_str());
        if (CaptureSupport::GetEnableDebugCapture())
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Value after setting Storage Location : %s",
                         pContainer->GetStrDataContent(node.strQuery.c_str()).c_str());
        return 1;
    };
    return ContainerNodeWorker("SetStorageCDATA",
                               {{"Input", ParameterList::dcXMLDataPtr}, {"RootNode", ParameterList::dcBool}}, pIn,
                               bValidate, "UnhandledException in SetStorageCDATA", run);
}

long UtilityWorkerBase::ContainerOrListWorker(LPCTSTR szFunction, ParameterList* pIn, bool bValidate, LPCTSTR szFailed,
                                              LPCTSTR szException,
                                              const std::function<bool(ThreadBase*, const zelkString&)>& forList,
                                              const std::function<bool(ThreadBase*, const zelkString&)>& forContainer)
{
    const auto run = [&]() -> long
    {
        const zelkString strName = Text(pIn, "ContainerName");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        if (pThread == nullptr)
            return 0;
        const bool bList = Flag(pIn, "ActiveList");
        if ((bList ? forList : forContainer)(pThread, strName))
            return 1;
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, bList ? "%s: Container=%s -- Container not found!!!" : "%s: Container=%s!!!",
                     szFailed, strName.c_str());
        return 0;
    };
    return DeclaredWorker(szFunction,
                          {{"ContainerName", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool},
                           {"ActiveList", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, szException, run);
}

long UtilityWorkerBase::RemoveContainer(ParameterList* pIn, bool bValidate)
{
    return ContainerOrListWorker(
        "RemoveContainer", pIn, bValidate, "Cannot remove Container", "UnhandledException in RemoveContainer",
        [](ThreadBase* pThread, const zelkString& strName) { return pThread->RemoveListContainer(strName.c_str()); },
        [](ThreadBase* pThread, const zelkString& strName)
        {
            if (!pThread->RemoveContainer(strName.c_str()))
                return false;
            // A copy left behind would keep answering readers for a container that is gone.
            pThread->RemoveReadOnlyContainer(strName.c_str());
            return true;
        });
}

// ---- Copies into a container ----

long UtilityWorkerBase::CopyStorageData(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        const zelkString strInput = Text(pIn, "Input");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "SetContainerValue- Thread: %s, Container: %s, XPath: %s, Value: %s",
                     node.pThread->GetUniqueName().c_str(), node.strName.c_str(), node.strQuery.c_str(),
                     strInput.c_str());
        if (!node.pThread->SetContainerStringValue(node.strName.c_str(), node.strQuery.c_str(), strInput.c_str()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Setting Container String Value: %s-%s; Error = %s",
                         node.strName.c_str(), node.strQuery.c_str(), ContainerError(node.pThread, node.strName).c_str());
            return 0;
        }
        if (CaptureSupport::GetEnableDebugCapture())
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Value after Update: %s",
                         node.pThread->GetContainerStringValue(node.strName.c_str(), node.strQuery.c_str()).c_str());
        return 1;
    };
    return ContainerNodeWorker("CopyStorageData",
                               {{"Input", ParameterList::dcString}, {"RootNode", ParameterList::dcBool}}, pIn,
                               bValidate, "Unknown Exception in Copy Storage Data", run);
}

long UtilityWorkerBase::CopyStorageNode(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        TraceNodeEntry("SetContainerValue", node);
        if (!node.pThread->SetContainerXMLValue(node.strName.c_str(), node.strQuery.c_str(), Xml(pIn, "Input"),
                                                Flag(pIn, "UseTargetName")))
            return NodeNotStored(node, ContainerError(node.pThread, node.strName));
        return StoredNodeAnswer(node, "Value after setting Storage Location :");
    };
    return ContainerNodeWorker("CopyStorageNode",
                               {{"Input", ParameterList::dcXMLDataPtr},
                                {"RootNode", ParameterList::dcBool},
                                {"UseTargetName", ParameterList::dcBool}},
                               pIn, bValidate, "UnhandledException in CopyStorageNode", run);
}

long UtilityWorkerBase::CopyMultipleStorageData(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strName = Text(pIn, "ContainerName");
        const zelkString strQuery = Text(pIn, "XPathQuery");
        const zelkString strSubQuery = Text(pIn, "SubQuery");
        const zelkString strInput = Text(pIn, "Input");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        if (pThread == nullptr)
            return 0;
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "CopyMultipleStorageData- Thread: %s, Container: %s, XPath: %s, SubQuery:%s, Value: %s",
                     pThread->GetUniqueName().c_str(), strName.c_str(), strQuery.c_str(), strSubQuery.c_str(),
                     strInput.c_str());
        DataStorageContainer* pContainer = ChosenContainer(pThread, strName, true);
        if (pContainer == nullptr || !pContainer->LoadNodeList(strQuery.c_str(), TRUE))
            return 0;
        long nResult = 1;
        const int nTotal = pContainer->GetNodeListlength();
        int nUpdated = 0;
        for (int i = 0; i < pContainer->GetNodeListlength(); ++i)
        {
            bool bSet = false;
            if (!strSubQuery.empty())
            {
                if (!pContainer->SetActiveNodeFromListItem(i))
                    continue;
                bSet = pContainer->SetDataStr(strSubQuery.c_str(), strInput.c_str(), FALSE);
            }
            else
            {
                DOMNode* pNode = pContainer->GetListItemNode(i);
                if (pNode == nullptr)
                    continue;
                bSet = pContainer->UpdateRawNode(pNode, strInput.c_str());
            }
            if (bSet)
                ++nUpdated;
            else
                nResult = 0;
        }
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "CopyMultipleStorageData- Updated %d of %d elements", nUpdated, nTotal);
        pThread->ResetReadOnlyStorageContainer(strName.c_str());
        return nResult;
    };
    return DeclaredWorker("CopyMultipleStorageData",
                          {{"ContainerName", ParameterList::dcString},
                           {"XPathQuery", ParameterList::dcString},
                           {"SubQuery", ParameterList::dcString},
                           {"Input", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "Unknown Exception in Copy Multiple Storage Data", run);
}

// ---- Files ----

XMLDataWrapper* UtilityWorkerBase::NewFileDocument(const zelkString& strPath, bool& bLoaded)
{
    bLoaded = false;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    XMLDataWrapper* pFile = pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr;
    if (pFile != nullptr)
        bLoaded = pFile->Load(strPath.c_str()) == 1;
    return pFile;
}

long UtilityWorkerBase::StoreInFile(XMLDataWrapper* pFile, const zelkString& strPath, const zelkString& strFileQuery,
                                    const zelkString& strXML)
{
    if (!pFile->SetDataXML(strFileQuery.c_str(), strXML.c_str(), false, TRUE))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error setting XpathFile=%s, inside File =%s, Error=%s !!! ",
                     strFileQuery.c_str(), strPath.c_str(), pFile->GetLastError().c_str());
        return 0;
    }
    return pFile->SaveContents(strPath.c_str()) ? 1 : 0;
}

long UtilityWorkerBase::FileOrContainerNotLoaded(const zelkString& strPath, XMLDataWrapper* pFile, LPCTSTR szRole,
                                                 const zelkString& strName, DataStorageContainer* pContainer)
{
    WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                 "Error loading XMLDataWrapperObject from File: %s, Error = %s or loading %s container = %s, Error = %s",
                 strPath.c_str(), pFile != nullptr ? pFile->GetLastError().c_str() : "", szRole, strName.c_str(),
                 pContainer != nullptr ? pContainer->GetLastError().c_str() : "");
    return 0;
}

long UtilityWorkerBase::SetDataXMLFromFile(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        const zelkString strPath = Text(pIn, "FilePath");
        TraceNodeEntry("SetDataXMLFromFile", node);
        DataStorageContainer* pContainer = ChosenContainer(node.pThread, node.strName, true);
        bool bLoaded = false;
        OwnedXML pFile(NewFileDocument(strPath, bLoaded));
        if (!bLoaded || pContainer == nullptr)
            return FileOrContainerNotLoaded(strPath, pFile.get(), "target", node.strName, pContainer);
        if (!pContainer->SetDataXML(node.strQuery.c_str(), pFile.get(), false, TRUE))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "CDATA Not Verified after Setting in Container-%s XPath-%s; Error = %s !!! ",
                         node.strName.c_str(), node.strQuery.c_str(), pContainer->GetLastError().c_str());
            return 0;
        }
        node.pThread->ResetReadOnlyStorageContainer(node.strName.c_str());
        const zelkString strStored = pContainer->GetContainedXML(node.strQuery.c_str(), TRUE, false);
        if (strStored.empty())
            WORKER_TRACE(CAPTURE_LEVEL_ERROR, "Error retrieving XpathQuery : %s , Error = %s", node.strQuery.c_str(),
                         pContainer->GetLastError().c_str());
        else if (CaptureSupport::GetEnableDebugCapture())
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Value after setting Storage Location : %s", strStored.c_str());
        return 1;
    };
    return ContainerNodeWorker("SetDataXMLFromFile",
                               {{"FilePath", ParameterList::dcString}, {"RootNode", ParameterList::dcBool}}, pIn,
                               bValidate, "UnhandledException in SetDataXMLFromFile", run);
}

long UtilityWorkerBase::WriteDataXMLToFile(ParameterList* pIn, bool bValidate)
{
    // Answers whether the file was written; the container node is always read from the
    // document root.
    const auto run = [&](const ContainerNode& node) -> long
    {
        const zelkString strPath = Text(pIn, "FilePath");
        const zelkString strFileQuery = Text(pIn, "XPathQueryFile");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "WriteDataXMLToFile- Thread: %s, Container: %s, XPath: %s XPathFile: %s",
                     node.pThread->GetUniqueName().c_str(), node.strName.c_str(), node.strQuery.c_str(),
                     strFileQuery.c_str());
        DataStorageContainer* pContainer = ChosenContainer(node.pThread, node.strName, true);
        bool bLoaded = false;
        OwnedXML pFile(pContainer != nullptr ? NewFileDocument(strPath, bLoaded) : nullptr);
        if (pContainer != nullptr && pFile != nullptr && bLoaded)
        {
            const zelkString strXML = pContainer->GetContainedXML(node.strQuery.c_str(), TRUE, false);
            if (strXML.empty())
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "XML not found in Container-%s XPath-%s; Error = %s !!! ",
                             node.strName.c_str(), node.strQuery.c_str(), pContainer->GetLastError().c_str());
                return 0;
            }
            node.pThread->ResetReadOnlyStorageContainer(node.strName.c_str());
            return StoreInFile(pFile.get(), strPath, strFileQuery, strXML);
        }
        DOMNode* pNode = pContainer != nullptr ? pContainer->RetrieveNode(node.strQuery.c_str(), TRUE, true) : nullptr;
        if (pFile == nullptr || pNode == nullptr || pFile->LoadFromDOM(pNode) != 1)
            return FileOrContainerNotLoaded(strPath, pFile.get(), "source", node.strName, pContainer);
        return pFile->SaveContents(strPath.c_str()) ? 1 : 0;
    };
    return ContainerNodeWorker("WriteDataXMLToFile",
                               {{"FilePath", ParameterList::dcString},
                                {"XPathQueryFile", ParameterList::dcString},
                                {"RootNode", ParameterList::dcBool}},
                               pIn, bValidate, "UnhandledException in WriteDataXMLToFile", run);
}

long UtilityWorkerBase::PersistStorageContainer(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        if (!PreProcessorLookUp("PersistStorageContainer", {{"ContainerName", ParameterList::dcString}}, pIn, true) ||
            !PreProcessorLookUp("PersistStorageContainer",
                                {{"ListType", ParameterList::dcBool}, {"RootNode", ParameterList::dcBool}}, pIn, false))
            return 0;
        const zelkString strName = Text(pIn, "ContainerName");
        const zelkString strOverride = Text(pIn, "OverrideContainerName");
        const zelkString strPath = Text(pIn, "FilePath");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        if (pThread == nullptr)
            return 0;
        if (Flag(pIn, "ListType"))
        {
            StorageListBase* pList = pThread->GetListContainer(strName.c_str(), true);
            if (pList == nullptr)
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Container List Not Found: Container=%s", strName.c_str());
                return 0;
            }
            // A database-backed list writes no file; saying it did would be a false success.
            if (dynamic_cast<DBStorageList*>(pList) != nullptr)
                return 0;
            return pList->PersistContents(strPath, strOverride) ? 1 : 0;
        }
        DataStorageContainer* pContainer = ChosenContainer(pThread, strName, false);
        if (pContainer == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Container List Not Found: Container=%s", strName.c_str());
            return 0;
        }
        OwnedXML pCopy;
        XMLDataWrapper* pSaved = pContainer;
        if (!strOverride.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Overriding container name: %s", strOverride.c_str());
            pCopy.reset(pContainer->Clone(strOverride.c_str()));
            pSaved = pCopy.get();
            if (pSaved == nullptr)
                return 0;
        }
        const zelkString strFile = !strPath.empty() ? strPath : pSaved->GetSourceFile();
        if (strFile.empty())
            return 0;
        if (!pSaved->SaveContents(strFile.c_str()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Save Container Failed: %s", pSaved->GetLastError().c_str());
            return 0;
        }
        return 1;
    };
    return DeclaredWorker("PersistStorageContainer",
                          {{"ContainerName", ParameterList::dcString},
                           {"ListType", ParameterList::dcBool},
                           {"OverrideContainerName", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool},
                           {"FilePath", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in PersistStorageContainer", run);
}

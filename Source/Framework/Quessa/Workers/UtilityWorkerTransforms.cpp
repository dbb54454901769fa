// The container upkeep and transform functions of the utility worker: refreshes and node
// removals, XML fragments added to containers and list entries, produced by an XSLT
// template or by a chain of comm event transformers, and XML parameters as text.
#include <memory>
#include <vector>

#include "CommEventTransformerBase.h"
#include "DataStorageContainer.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TorvikFactoryLease.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

namespace
{

typedef std::unique_ptr<XMLDataWrapper> OwnedXML;

// The transformers and packets of one chain run; all deleted at the end.
struct TransformChain
{
    std::vector<CommEventTransformerBase*> vLinks;
    std::vector<EventPacket*> vPackets;

    void DropPackets()
    {
        for (EventPacket* pPacket : vPackets)
            delete pPacket;
        vPackets.clear();
    }

    ~TransformChain()
    {
        DropPackets();
        for (CommEventTransformerBase* pLink : vLinks)
            delete pLink;
    }
};

} // namespace

long UtilityWorkerBase::RefreshStorageContainer(ParameterList* pIn, bool bValidate)
{
    return ContainerOrListWorker(
        "RefreshStorageContainer", pIn, bValidate, "Cannot update Refresh Container Value",
        "UnhandledException in RefreshStorageContainer",
        [](ThreadBase* pThread, const zelkString& strName)
        {
            StorageListBase* pList = pThread->GetListContainer(strName.c_str(), true);
            if (pList != nullptr)
                pList->RefreshContainerList();
            return pList != nullptr;
        },
        [&](ThreadBase* pThread, const zelkString& strName)
        {
            DataStorageContainer* pContainer = ChosenContainer(pThread, strName, false);
            if (pContainer == nullptr)
                return false;
            pContainer->RefreshDocument();
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Refreshed: Container=%s", strName.c_str());
            return true;
        });
}

long UtilityWorkerBase::RemoveStorageNode(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ContainerNode& node) -> long
    {
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "RemoveStorageNode- Thread: %s, Container: %s, XPath: %s",
                     node.pThread->GetUniqueName().c_str(), node.strName.c_str(), node.strQuery.c_str());
        if (node.pThread->ClearContainerValue(node.strName.c_str(), node.strQuery.c_str()))
            return 1;
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Removing Data Storage Node: %s-%s", node.strName.c_str(),
                     node.strQuery.c_str());
        return 0;
    };
    return ContainerNodeWorker("RemoveStorageNode", {{"RootNode", ParameterList::dcBool}}, pIn, bValidate,
                               "UnhandledException in RemoveStorageNode", run);
}

long UtilityWorkerBase::AppendListDataXMLContentXML(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strName = Text(pIn, "ContainerName");
        if (strName.empty())
            return 0;
        const bool bRoot = Flag(pIn, "RootNode");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "AppendListDataXMLContentXML- Thread: %s, Container: %s, Key: %s, XPath=%s, Reference=%s",
                     bRoot ? "Root" : "Local", strName.c_str(), Text(pIn, "Key").c_str(), Text(pIn, "XPathQuery").c_str(),
                     Text(pIn, "ReferenceXPath").c_str());
        return AppendGenerated(pIn, Xml(pIn, "Input"));
    };
    return DeclaredWorker("AppendListDataXMLContentXML",
                          {{"ContainerName", ParameterList::dcString},
                           {"Key", ParameterList::dcString},
                           {"Input", ParameterList::dcXMLDataPtr},
                           {"XPathQuery", ParameterList::dcString},
                           {"ReferenceXPath", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in AppendListDataXMLContentXML", run);
}

long UtilityWorkerBase::AppendGenerated(ParameterList* pIn, XMLDataWrapper* pData)
{
    return LocalAppendDataToContainer(Text(pIn, "ContainerName"), Text(pIn, "Key"), Text(pIn, "XPathQuery"),
                                      Text(pIn, "ReferenceXPath"), pData, Flag(pIn, "RootNode"))
               ? 1
               : 0;
}

bool UtilityWorkerBase::TransformTargetFound(LPCTSTR szFunction, ParameterList* pIn, LPCTSTR szTemplate)
{
    return PreProcessorLookUp(szFunction, {{"ContainerName", ParameterList::dcString}}, pIn, true) &&
           PreProcessorLookUp(szFunction,
                              {{"XPathQuery", ParameterList::dcString},
                               {"RootNode", ParameterList::dcBool},
                               {"Key", ParameterList::dcString},
                               {"Input", ParameterList::dcString}},
                              pIn, false) &&
           (szTemplate == nullptr || PreProcessorLookUp(szFunction, {{szTemplate, ParameterList::dcString}}, pIn, false)) &&
           PreProcessorLookUp(szFunction, {{"ReferenceXPath", ParameterList::dcString}}, pIn, false);
}

long UtilityWorkerBase::SetXMLDataUsingDataTransform(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!TransformTargetFound("SetXMLDataUsingDataTransform", pIn, "XSLTransform"))
            return 0;
        if (bValidate)
            return 1;
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        OwnedXML pDoc(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(false, Text(pIn, "XSLTransform").c_str())
                                          : nullptr);
        ParameterList params;
        for (int n = 1;; ++n)
        {
            zelkString strName;
            strName.Format("Param%d", n);
            ParameterList::ParameterDataType* pItem = Entry(pIn, strName.c_str(), ParameterList::dcString, true);
            if (pItem == nullptr)
                break;
            params.Add(pItem->strValue, strName.c_str());
        }
        if (pDoc != nullptr)
            pDoc->LoadWithTransform(false, Text(pIn, "Input").c_str(), params);
        if (!IsLoaded(pDoc.get()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "SetXMLDataUsingDataTransform:  XML Data not generated.");
            return 0;
        }
        return AppendGenerated(pIn, pDoc.get());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in SetXMLDataUsingDataTransform");
        return 0;
    }
}

long UtilityWorkerBase::SetXMLDataUsingCommTransform(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!TransformTargetFound("SetXMLDataUsingCommTransform", pIn, nullptr))
            return 0;
        if (bValidate)
            return 1;
        TransformChain chain;
        {
            TorvikFactoryLease factory("TorvikFactory");
            for (int n = 1; factory.get() != nullptr; n += 2)
            {
                zelkString strName;
                strName.Format("Transform%d", n);
                ParameterList::ParameterDataType* pClass = Entry(pIn, strName.c_str(), ParameterList::dcString, true);
                if (pClass == nullptr)
                    break;
                strName.Format("Transform%d", n + 1);
                const zelkString strInit = Text(pIn, strName.c_str());
                CommEventTransformerBase* pLink = factory->GetNewCommEventTransformer(pClass->strValue.c_str());
                if (pLink == nullptr)
                    continue;
                chain.vLinks.push_back(pLink);
                if (!pLink->Initialize(strInit, false))
                {
                    WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error initializing CommEventTransformerBase object.  Error = '%s'.",
                                 pLink->GetLastError().c_str());
                    return 0;
                }
            }
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        StateProcessingClient* pClient = StateProcessingClientPtr();
        if (pFactory != nullptr)
            chain.vPackets.push_back(pFactory->GetNewSimpleEventPacket(
                "TRANSFORM_DUMMY_PACKET", pClient != nullptr ? pClient->GetUniqueName().c_str() : "",
                Text(pIn, "Input").c_str()));
        for (CommEventTransformerBase* pLink : chain.vLinks)
        {
            if (!pLink->TransformIncomingEvents(chain.vPackets))
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Transformer error: %s", pLink->GetLastError().c_str());
                chain.DropPackets();
            }
        }
        for (EventPacket* pPacket : chain.vPackets)
        {
            XMLDataWrapper* pXML = pPacket != nullptr ? pPacket->GetContainedDataPtr() : nullptr;
            if (IsLoaded(pXML))
                return AppendGenerated(pIn, pXML);
        }
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "SetXMLDataUsingCommTransform:  XML Data not generated.");
        return 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in SetXMLDataUsingCommTransform");
        return 0;
    }
}

zelkString UtilityWorkerBase::GetSerializedXMLData(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!PreProcessorLookUp("GetSerializedXMLData", {{"Input", ParameterList::dcXMLDataPtr}}, pIn, false))
            return zelkString();
        if (!IsLoaded(Xml(pIn, "Input")))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetSerializedXMLData) Parameter Missing or incorrect type: Input ");
            return zelkString();
        }
        if (!PreProcessorLookUp("GetSerializedXMLData", {{"IncludeXMLHeader", ParameterList::dcBool}}, pIn, false) ||
            bValidate)
            return zelkString();
        return Xml(pIn, "Input")->GetContainedXML(TRUE, Flag(pIn, "IncludeXMLHeader"));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetSerializedXMLData");
        return zelkString();
    }
}

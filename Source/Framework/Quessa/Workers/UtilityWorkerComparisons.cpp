// The comparison functions of the utility worker: two values given directly, or a list of
// comparisons whose values are literal or fetched from the thread's containers and lists,
// combined with AND or OR. SupportFunc::CompareValues decides every single comparison.
#include "CaptureSupport.h"
#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "SupportFunc.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

namespace
{

const char kComparisonsSourceFile[] = "UtilityWorkerComparisons.cpp";

} // namespace

struct UtilityWorkerBase::ComparedSource
{
    zelkString strValue;
    zelkString strSource;
    zelkString strContainer;
    bool bActiveList = false;
    zelkString strKey;
    bool bRootContainer = false;

    // The value strName ("Value1" or "Value2") of the entry at the active node of pList.
    ComparedSource(XMLDataWrapper* pList, const zelkString& strName)
    {
        strValue = pList->GetDataStr((strName + "/Value").c_str(), FALSE);
        const zelkString strSourcePath = strName + "/Source";
        strSource = pList->GetDataStr(strSourcePath.c_str(), FALSE);
        strContainer = pList->GetDataStr((strSourcePath + "/@Container").c_str(), FALSE);
        bActiveList = pList->GetDataBool((strSourcePath + "/@ActiveList").c_str(), FALSE);
        strKey = pList->GetDataStr((strSourcePath + "/@Key").c_str(), FALSE);
        bRootContainer = pList->GetDataBool((strSourcePath + "/@RootContainer").c_str(), FALSE);
    }
};

long UtilityWorkerBase::CompareValues(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strType = Text(pIn, "ComparisonType");
        const zelkString strValue1 = Text(pIn, "Value1");
        const zelkString strValue2 = Text(pIn, "Value2");
        const bool bTrue = SupportFunc::CompareValues(strType, strValue1, strValue2);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG,
                     bTrue ? "Comparison (%s) returned true: %s, %s=%s" : "Comparison (%s) returned false: %s, %s=%s",
                     Text(pIn, "DebugString").c_str(), strType.c_str(), strValue1.c_str(), strValue2.c_str());
        return bTrue ? 1 : 0;
    };
    return DeclaredWorker("CompareValues",
                          {{"ComparisonType", ParameterList::dcString},
                           {"Value1", ParameterList::dcString},
                           {"Value2", ParameterList::dcString},
                           {"DebugString", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in CompareValues", run);
}

long UtilityWorkerBase::CompareValueList(ParameterList* pIn, bool bValidate)
{
    // An exception answers 0: a comparison that was never decided is no success, not even
    // for an AND list whose earlier comparisons held.
    const auto run = [&]() -> long
    {
        const zelkString strDebug = Text(pIn, "DebugString");
        const zelkString strLogic = Text(pIn, "ComparisonLogic");
        const zelkString strSourceContainer = Text(pIn, "SourceContainer");
        ThreadBase* pDefault = ChosenThread(Flag(pIn, "SourceRoot"));
        XMLDataWrapper* pList = Xml(pIn, "ValueList");
        if (!IsLoaded(pList))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid XML Provided to CompareValueList: %s", strDebug.c_str());
            return 0;
        }
        if (!pList->LoadNodeList("//CompareValues/Compare", TRUE))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "CompareValueList - Node List empty: %s", strDebug.c_str());
            return 0;
        }
        long nResult = strLogic == "AND" ? 1 : 0;
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->DebugCaptureXMLContent(pList, 0, kComparisonsSourceFile, __LINE__, "Compare Value List found %d comparisons.",
                                             pList->GetNodeListlength());
        for (int i = 0; i < pList->GetNodeListlength(); ++i)
        {
            if (!pList->SetActiveNodeFromListItem(i))
                continue;
            const zelkString strType = pList->GetDataStr("ComparisonType", FALSE);
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Processing comparison at index %d: %s", i,
                         pList->GetDataStr("Doc", FALSE).c_str());
            const ComparedSource source1(pList, "Value1");
            const ComparedSource source2(pList, "Value2");
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "CompareValueList - Value1: Container = %s, Key = %s, Source = %s, Value = %s",
                         source1.strContainer.c_str(), source1.strKey.c_str(), source1.strSource.c_str(),
                         source1.strValue.c_str());
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "CompareValueList - Value2: Container = %s, Key = %s, Source = %s, Value = %s",
                         source2.strContainer.c_str(), source2.strKey.c_str(), source2.strSource.c_str(),
                         source2.strValue.c_str());
            const zelkString strValue1 = ResolveComparedValue(source1, pDefault, strSourceContainer, strDebug);
            const zelkString strValue2 = ResolveComparedValue(source2, pDefault, strSourceContainer, strDebug);
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "CompareValueList - Value1 = %s, Value2 = %s, CompareType = %s ComparisonLogic = %s",
                         strValue1.c_str(), strValue2.c_str(), strType.c_str(), strLogic.c_str());
            const bool bTrue = SupportFunc::CompareValues(strType, strValue1, strValue2);
            if (bTrue && strLogic == "OR")
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "OR - Comparison (%s) returned true: %s, %s=%s, Index = %d",
                             strDebug.c_str(), strType.c_str(), strValue1.c_str(), strValue2.c_str(), i);
                nResult = 1;
                break;
            }
            if (!bTrue && strLogic == "AND")
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "AND - Comparison (%s) returned false: %s, %s=%s, Index = %d",
                             strDebug.c_str(), strType.c_str(), strValue1.c_str(), strValue2.c_str(), i);
                nResult = 0;
                break;
            }
        }
        return nResult;
    };
    return DeclaredWorker("CompareValueList",
                          {{"SourceContainer", ParameterList::dcString},
                           {"SourceRoot", ParameterList::dcBool},
                           {"DebugString", ParameterList::dcString},
                           {"ComparisonLogic", ParameterList::dcString},
                           {"ValueList", ParameterList::dcXMLDataPtr}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in CompareValueList", run);
}

zelkString UtilityWorkerBase::ResolveComparedValue(const ComparedSource& source, ThreadBase* pDefault,
                                                   const zelkString& strSourceContainer, const zelkString& strDebug)
{
    ThreadBase* pThread = source.bRootContainer ? ChosenThread(true) : pDefault;
    if ((source.strSource.empty() && !source.bActiveList) || pThread == nullptr)
        return source.strValue;
    if (!source.strContainer.empty())
    {
        if (!source.bActiveList || source.strKey.empty())
            return pThread->GetContainerStringValue(source.strContainer.c_str(), source.strSource.c_str());
        StorageListBase* pList = pThread->GetListContainer(source.strContainer.c_str(), true);
        if (pList == nullptr)
            return source.strValue;
        return source.strSource.empty() ? pList->GetStringValue(source.strKey)
                                        : pList->GetXMLContentStr(source.strKey, source.strSource);
    }
    if (!strSourceContainer.empty())
        return pThread->GetContainerStringValue(strSourceContainer.c_str(), source.strSource.c_str());
    WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid Source Container Specified for CompareValueList: %s, %s",
                 strDebug.c_str(), source.strSource.c_str());
    return source.strValue;
}

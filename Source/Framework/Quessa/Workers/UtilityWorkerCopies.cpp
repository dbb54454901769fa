// The value-list copy of the utility worker: one action copies any number of values, each
// from a literal, a storage container or an active list of the client thread into a
// container or an active list of that thread, as the copy-instruction document lists them.
// An instruction list is not atomic: another thread may see some copies done and not others.
#include <memory>

#include "CaptureSupport.h"
#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "SupportFunc.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

namespace
{

const char kXMLData[] = "XMLDATA";
const char kBoolean[] = "BOOLEAN";
const char kCopyFailed[] = "Copy Storage Data failed: Container = %s, XPath = %s, Value = %s";
const char kListCopyFailed[] = "Copy Storage Data failed: Container = %s, Key = %s, XPath = %s, Value = %s";

} // namespace

struct UtilityWorkerBase::CopyInstruction
{
    ThreadBase* pThread = nullptr;
    int nIndex = 0;
    zelkString strType;
    bool bTrim = false;
    bool bRemoveIfEmpty = false;
    zelkString strSourceContainer;
    bool bSourceList = false;
    zelkString strSourceKey;
    // The source's XPath or literal text; a text read from the source replaces it, while an
    // XML copy keeps the XPath here, so its emptiness is judged by the XPath.
    zelkString strValue;
    zelkString strTargetContainer;
    bool bTargetList = false;
    zelkString strTargetKey;
    zelkString strTargetQuery;
    // The source document of an XML copy, owned for this instruction only.
    std::unique_ptr<XMLDataWrapper> pSource;

    bool IsXML() const { return strType == kXMLData; }
};

long UtilityWorkerBase::CopyValueList(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        XMLDataWrapper* pList = Xml(pIn, "ValueList");
        if (!IsLoaded(pList))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid XML Provided to CopyValueList!!!");
            return 0;
        }
        if (!pList->LoadNodeList("//CopyValues/Copy", TRUE))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "CopyValueList - Node List empty!!!");
            return 0;
        }
        ThreadBase* pThread = ChosenThread(false);
        long nResult = 0;
        const int nCount = pList->GetNodeListlength();
        for (int i = 0; i < nCount; ++i)
        {
            CopyInstruction copy;
            copy.pThread = pThread;
            copy.nIndex = i;
            if (pThread == nullptr || !pList->SetActiveNodeFromListItem(i) || !ReadCopyInstruction(pList, copy))
                continue;
            ReadCopySource(copy);
            if (copy.bTrim)
            {
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Trimming string: '%s')", copy.strValue.c_str());
                copy.strValue.Trim(true);
            }
            if (copy.strType == kBoolean)
                copy.strValue = SupportFunc::ValueIsBool(copy.strValue)
                                    ? SupportFunc::GetStrValue(SupportFunc::GetBoolValue(copy.strValue))
                                    : zelkString();
            if (copy.strValue.empty())
            {
                if (copy.bRemoveIfEmpty)
                {
                    RemoveCopyTarget(copy);
                    continue;
                }
                if (copy.strType == kBoolean)
                {
                    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Empty Value for boolean; assuming 'false'. Index = %d", i);
                    copy.strValue = "false";
                }
                else
                {
                    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Copying Empty Value, Is this expected??? May be. Index = %d", i);
                }
            }
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL,
                         "Copying Data from one node to another: Source: Container = %s, Key = %s, Value = %s; "
                         "Target Container = %s, Key = %s, XPath = %s.",
                         copy.strSourceContainer.c_str(), copy.strSourceKey.c_str(), copy.strValue.c_str(),
                         copy.strTargetContainer.c_str(), copy.strTargetKey.c_str(), copy.strTargetQuery.c_str());
            const bool bWritten = copy.bTargetList ? WriteCopyToList(copy) : WriteCopyToContainer(copy);
            if (bWritten)
                nResult = 1;
        }
        return nResult;
    };
    return DeclaredWorker("CopyValueList", {{"ValueList", ParameterList::dcXMLDataPtr}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in CopyValueList", run);
}

bool UtilityWorkerBase::ReadCopyInstruction(XMLDataWrapper* pList, CopyInstruction& copy)
{
    copy.strType = pList->GetDataStr("@DataType", FALSE);
    if (copy.strType.empty())
        copy.strType = "STRING";
    copy.bTrim = SupportFunc::GetBoolValue(pList->GetDataStr("@TrimString", FALSE));
    copy.bRemoveIfEmpty = SupportFunc::GetBoolValue(pList->GetDataStr("@RemoveTargetIfSourceIsEmpty", FALSE));
    copy.strSourceContainer = pList->GetDataStr("DataSource/@Container", FALSE);
    copy.bSourceList = pList->GetDataBool("DataSource/@ActiveList", FALSE);
    copy.strSourceKey = pList->GetDataStr("DataSource/@Key", FALSE);
    copy.strValue = pList->GetDataStr("DataSource", FALSE);
    copy.strTargetContainer = pList->GetDataStr("DataTarget/@Container", FALSE);
    copy.bTargetList = pList->GetDataBool("DataTarget/@ActiveList", FALSE);
    copy.strTargetKey = pList->GetDataStr("DataTarget/@Key", FALSE);
    copy.strTargetQuery = pList->GetDataStr("DataTarget", FALSE);
    if (!copy.strTargetContainer.empty() && !(copy.bTargetList ? copy.strTargetKey : copy.strTargetQuery).empty())
        return true;
    WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                 "CopyValueList - Incomplete target, copy skipped: Container = %s, Key = %s, XPath = %s, Index = %d",
                 copy.strTargetContainer.c_str(), copy.strTargetKey.c_str(), copy.strTargetQuery.c_str(), copy.nIndex);
    return false;
}

void UtilityWorkerBase::ReadCopySource(CopyInstruction& copy)
{
    // Without a source container the value is the literal text of DataSource.
    if (copy.strSourceContainer.empty())
        return;
    const LPCTSTR szContainer = copy.strSourceContainer.c_str();
    const zelkString strQuery = copy.strValue;
    if (!copy.bSourceList)
    {
        if (strQuery.empty())
            return;
        if (copy.IsXML())
            copy.pSource.reset(copy.pThread->GetContainerXMLValue(szContainer, strQuery.c_str(), false));
        else
            copy.strValue = copy.pThread->GetContainerStringValue(szContainer, strQuery.c_str());
        return;
    }
    if (strQuery.empty() && copy.strSourceKey.empty())
        return;
    StorageListBase* pList = copy.pThread->GetListContainer(szContainer, true);
    if (pList == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "List Container Not Found: %s", szContainer);
        return;
    }
    const zelkString& strKey = copy.strSourceKey;
    if (copy.IsXML() && !strQuery.empty())
    {
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XML Data via XPath: Key = %s, XPath = %s", strKey.c_str(),
                     strQuery.c_str());
        copy.pSource.reset(pList->GetXMLContentXML(strKey, strQuery, false));
    }
    else if (copy.IsXML())
    {
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XML Data from key: Key = %s", strKey.c_str());
        copy.pSource.reset(pList->GetXMLValue(strKey, zelkString(), false));
    }
    else if (!strQuery.empty())
    {
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving XPath Content: Key = %s, XPath = %s", strKey.c_str(),
                     strQuery.c_str());
        copy.strValue = pList->GetXMLContentStr(strKey, strQuery);
    }
    else
    {
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Retrieving String Content: Key = %s", strKey.c_str());
        copy.strValue = pList->GetStringValue(strKey);
    }
}

void UtilityWorkerBase::RemoveCopyTarget(CopyInstruction& copy)
{
    WORKER_TRACE(CAPTURE_LEVEL_NORMAL,
                 "Removing target because source is empty. Source: Container = %s, Key = %s; Target: Container = %s, "
                 "Key = %s, XPath = %s.",
                 copy.strSourceContainer.c_str(), copy.strSourceKey.c_str(), copy.strTargetContainer.c_str(),
                 copy.strTargetKey.c_str(), copy.strTargetQuery.c_str());
    const zelkString& strKey = copy.strTargetKey;
    const zelkString& strQuery = copy.strTargetQuery;
    bool bRemoved = false;
    if (copy.bTargetList)
    {
        StorageListBase* pList = copy.pThread->GetListContainer(copy.strTargetContainer.c_str(), true);
        if (pList == nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unable to get list container for %s", copy.strTargetContainer.c_str());
        else if (!strQuery.empty())
            bRemoved = pList->RemoveXMLContentNode(strKey, strQuery);
        else
            bRemoved = copy.IsXML() ? pList->ClearXMLValue(strKey) : pList->ClearStringValue(strKey);
    }
    else
    {
        bRemoved = copy.pThread->ClearContainerValue(copy.strTargetContainer.c_str(), strQuery.c_str());
    }
    if (!bRemoved)
        WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Unable to remove the target: Container = %s, Key = %s, XPath = %s.",
                     copy.strTargetContainer.c_str(), strKey.c_str(), strQuery.c_str());
}

bool UtilityWorkerBase::WriteCopyToList(CopyInstruction& copy)
{
    const zelkString& strKey = copy.strTargetKey;
    const zelkString& strQuery = copy.strTargetQuery;
    StorageListBase* pList = copy.pThread->GetListContainer(copy.strTargetContainer.c_str(), true);
    if (pList == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, kListCopyFailed, copy.strTargetContainer.c_str(), strKey.c_str(),
                     strQuery.c_str(), copy.strValue.c_str());
        return false;
    }
    if (copy.IsXML())
    {
        XMLDataWrapper* pSource = copy.pSource.get();
        if (!IsLoaded(pSource))
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "XMLDATA Specified in copy, but null pointer returned.");
        else if (!(strQuery.empty() ? pList->SetXMLValue(strKey, pSource, zelkString())
                                    : pList->SetXMLContentXML(strKey, strQuery, pSource)))
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "XMLDATA Specified in copy, Set Content returned Error!");
        // The lane's tables expect an XML copy into a list not to count, written or not.
        return false;
    }
    const bool bWritten = strQuery.empty() ? pList->SetStringValue(strKey, copy.strValue)
                                           : pList->SetXMLContentStr(strKey, strQuery, copy.strValue);
    // A text the list refused (no such entry for the XPath) is not reported as copied.
    if (!bWritten)
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, kListCopyFailed, copy.strTargetContainer.c_str(), strKey.c_str(),
                     strQuery.c_str(), copy.strValue.c_str());
    return bWritten;
}

bool UtilityWorkerBase::WriteCopyToContainer(CopyInstruction& copy)
{
    const zelkString& strName = copy.strTargetContainer;
    const zelkString& strQuery = copy.strTargetQuery;
    bool bWritten = false;
    if (copy.IsXML())
    {
        if (!IsLoaded(copy.pSource.get()))
            return false;
        bWritten = copy.pThread->SetContainerXMLValue(strName.c_str(), strQuery.c_str(), copy.pSource.get(), true);
    }
    else
    {
        bWritten = copy.pThread->SetContainerStringValue(strName.c_str(), strQuery.c_str(), copy.strValue.c_str());
    }
    if (!bWritten)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, kCopyFailed, strName.c_str(), strQuery.c_str(), copy.strValue.c_str());
        return false;
    }
    if (!CaptureSupport::GetEnableDebugCapture())
        return true;
    if (copy.IsXML())
        VerifyContainerNode({copy.pThread, strName, strQuery}, "Container Value after Update: ");
    else
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Value after Update: %s",
                     copy.pThread->GetContainerStringValue(strName.c_str(), strQuery.c_str()).c_str());
    return true;
}

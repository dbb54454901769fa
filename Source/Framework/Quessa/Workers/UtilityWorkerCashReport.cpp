// The cash machine activity record of the utility worker: two snapshots of the cash
// device's denomination counts are compared row by row, and every change in the items or
// in the rejects becomes one "Entry" record appended to a target container.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "CaptureSupport.h"
#include "StateProcessingClient.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

using namespace xercesc;

namespace
{

const char kCashReportSourceFile[] = "UtilityWorkerCashReport.cpp";

typedef std::unique_ptr<XMLDataWrapper> OwnedXML;

// One row of a snapshot, read relative to the list's active node.
struct CashRow
{
    int nDenomination;
    int nCount;
    int nReject;
};

CashRow ReadCashRow(XMLDataWrapper* pList)
{
    return {pList->GetDataInt("Denomination", FALSE), pList->GetDataInt("Count", FALSE),
            pList->GetDataInt("RejectCount", FALSE)};
}

long Difference(int nFirst, int nSecond)
{
    return std::labs(static_cast<long>(nFirst) - static_cast<long>(nSecond));
}

} // namespace

long UtilityWorkerBase::UpdateCashMachineActivityReportData(ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    try
    {
        if (!DeclaredValid("UpdateCashMachineActivityReportData",
                           {{"ContainerName_1", ParameterList::dcString},
                            {"RootNode_1", ParameterList::dcBool},
                            {"XPathQuery_1", ParameterList::dcString},
                            {"ContainerName_2", ParameterList::dcString},
                            {"RootNode_2", ParameterList::dcBool},
                            {"XPathQuery_2", ParameterList::dcString},
                            {"TargetContainer", ParameterList::dcString},
                            {"TargetRootNode", ParameterList::dcBool},
                            {"TargetXPathQuery", ParameterList::dcString},
                            {"TargetDeviceType", ParameterList::dcString},
                            {"TargetMediaType", ParameterList::dcString},
                            {"TargetLogAdditions", ParameterList::dcString},
                            {"TargetLogSubtractions", ParameterList::dcString},
                            {"TargetLogTransfer", ParameterList::dcString}},
                           pIn))
            return 0;
        if (bValidate)
            return 1;
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UpdateCashMachineActivityReportData(): Called");
        OwnedXML pList1(CashSnapshot(pIn, "ContainerName_1", "RootNode_1", "XPathQuery_1"));
        if (!pList1)
            return 0;
        OwnedXML pList2(CashSnapshot(pIn, "ContainerName_2", "RootNode_2", "XPathQuery_2"));
        if (!pList2)
            return 0;

        nResult = 1;
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        OwnedXML pRecord(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr);
        CompareCashSnapshots(pIn, pList1.get(), pList2.get(), pRecord.get(), nResult);
        if (nResult != 1 && nResult != 2)
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UpdateCashMachineActivityReportData Failed: Container = %s, TargetXPathQuery = %s",
                         Text(pIn, "TargetContainer").c_str(), Text(pIn, "TargetXPathQuery").c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in UpdateCashMachineActivityReportData");
    }
    return nResult;
}

XMLDataWrapper* UtilityWorkerBase::CashSnapshot(ParameterList* pIn, LPCTSTR szContainer, LPCTSTR szRootNode,
                                                LPCTSTR szQuery)
{
    ThreadBase* pThread = ChosenThread(Flag(pIn, szRootNode));
    const zelkString strName = Text(pIn, szContainer);
    const zelkString strQuery = Text(pIn, szQuery);
    XMLDataWrapper* pCopy =
        pThread != nullptr ? pThread->GetContainerXMLValue(strName.c_str(), strQuery.c_str(), false) : nullptr;
    if (pCopy == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "No Data in Container-%s XPath-%s; Error = %s !!! ", strName.c_str(),
                     strQuery.c_str(), ContainerError(pThread, strName).c_str());
        return nullptr;
    }
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pCopy, 0, kCashReportSourceFile, __LINE__, "%s:", szContainer);
    return pCopy;
}

void UtilityWorkerBase::CompareCashSnapshots(ParameterList* pIn, XMLDataWrapper* pList1, XMLDataWrapper* pList2,
                                             XMLDataWrapper* pRecord, long& nResult)
{
    if (!pList1->LoadNodeList("//Entry", TRUE))
    {
        nResult = 2;
        return;
    }
    if (!pList2->LoadNodeList("//Entry", TRUE))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UpdateCashMachineActivityReportData(): No Data in List 2 !!! ");
        nResult = 0;
        return;
    }
    const int nRows = pList1->GetNodeListlength();
    if (nRows != pList2->GetNodeListlength())
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UpdateCashMachineActivityReportData(): List Sizes do not match !!! ");
        nResult = 0;
        return;
    }
    // Rows pair by position; the record carries the first list's denomination.
    for (int nRow = 0; nRow < nRows; ++nRow)
    {
        if (!pList1->SetActiveNodeFromListItem(nRow) || !pList2->SetActiveNodeFromListItem(nRow))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UpdateCashMachineActivityReportData(): Error SetActiveNodeFromListItem()");
            nResult = 0;
            return;
        }
        const CashRow first = ReadCashRow(pList1);
        const CashRow second = ReadCashRow(pList2);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Data Entry: %d/%d, %d/%d, %d/%d", first.nDenomination,
                     second.nDenomination, first.nCount, second.nCount, first.nReject, second.nReject);
        if (first.nCount != second.nCount &&
            !AppendCashRecord(pIn, pRecord, first.nDenomination, Difference(first.nCount, second.nCount), 0,
                              first.nCount > second.nCount ? "TargetLogAdditions" : "TargetLogTransfer"))
        {
            nResult = 0;
            return;
        }
        if (first.nReject != second.nReject &&
            !AppendCashRecord(pIn, pRecord, first.nDenomination, 0, Difference(first.nReject, second.nReject),
                              first.nReject < second.nReject ? "TargetLogSubtractions" : "TargetLogTransfer"))
        {
            nResult = 0;
            return;
        }
    }
}

bool UtilityWorkerBase::AppendCashRecord(ParameterList* pIn, XMLDataWrapper* pRecord, int nDenomination, long nCount,
                                         long nReject, LPCTSTR szAction)
{
    const bool bFilled = FillCashRecord(pRecord, {std::to_string(nDenomination), std::to_string(nCount),
                                                  std::to_string(nReject), Text(pIn, "TargetDeviceType"),
                                                  Text(pIn, "TargetMediaType"), Text(pIn, szAction)});
    if (!bFilled)
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error loading Cash Template");
    if (!IsLoaded(pRecord))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Could not load created xml");
        return false;
    }
    if (!bFilled)
        return false;
    if (!LocalAppendDataToContainer(Text(pIn, "TargetContainer"), zelkString(), Text(pIn, "TargetXPathQuery"),
                                    zelkString(), pRecord, Flag(pIn, "TargetRootNode")))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error Appending Data to Container");
        return false;
    }
    return true;
}

bool UtilityWorkerBase::FillCashRecord(XMLDataWrapper* pRecord, const std::vector<zelkString>& vValues)
{
    // Built through the DOM, so the device, media and action texts stay text whatever
    // they hold.
    static const char* const kFields[] = {"Denomination", "Count", "RejectCount", "Device", "Type", "Action"};
    if (pRecord == nullptr || !pRecord->LoadFromXML("<Entry/>"))
        return false;
    DOMNode* pEntry = pRecord->GetRawDOM(TRUE, false);
    if (pEntry == nullptr || vValues.size() != sizeof(kFields) / sizeof(kFields[0]))
        return false;
    for (size_t i = 0; i < vValues.size(); ++i)
    {
        if (!pRecord->AppendDataToRawNode(pEntry, kFields[i], vValues[i].c_str(), true))
            return false;
    }
    return true;
}

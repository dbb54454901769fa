// The totals of the utility worker: one value, or the result of an operation on two
// values, added up over the records of a thread's storage, either the nodes a query
// selects in a container or the entries of a list container. Decimal totals come back in
// the locale's form, others as a plain integer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "DataStorageContainer.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"
#include "nls.h"

// The name, the parameters after "ContainerName", the sub-query names, the record value
// (of the upper-cased "Operation" and the sub-queries' numbers) and the texts of one
// total. The formats take the query and then the sub-queries; a total of one sub-query
// ignores the second.
struct UtilityWorkerBase::TotalCourse
{
    const char* szFunction;
    std::vector<Declared> required;
    std::vector<const char*> vSubQueryNames;
    std::function<double(const zelkString&, const std::vector<double>&)> recordValue;
    const char* szBadXML;
    const char* szAccumulating;
    const char* szNoNodeList;
    const char* szNoEntries;
    const char* szNoList;
    const char* szReturning;
};

int32_t UtilityWorkerBase::Saturated32(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    if (dValue >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (dValue <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(dValue);
}

double UtilityWorkerBase::DoCompOperation(zelkString strOperation, double dFirst, double dSecond)
{
    if (strOperation == "MULTIPLY")
        return dFirst * dSecond;
    if (strOperation == "ADD")
        return dFirst + dSecond;
    if (strOperation == "SUBTRACT")
        return dFirst - dSecond;
    if (strOperation == "DIVIDE")
        return dFirst / dSecond;
    // The integer operations work in 64 bits, so the one quotient beyond the 32-bit range
    // (the smallest value by -1) is exact instead of a fault; a divisor of 0 gives 0.
    const int64_t nFirst = Saturated32(dFirst);
    const int64_t nSecond = Saturated32(dSecond);
    if (strOperation == "DIV")
        return nSecond != 0 ? static_cast<double>(nFirst / nSecond) : 0.0;
    if (strOperation == "MOD")
        return nSecond != 0 ? static_cast<double>(nFirst % nSecond) : 0.0;
    if (strOperation == "AND")
        return static_cast<double>(nFirst & nSecond);
    if (strOperation == "OR")
        return static_cast<double>(nFirst | nSecond);
    return 0.0;
}

void UtilityWorkerBase::AddUpTotal(const TotalCourse& course, ParameterList* pIn, zelkString& strResult)
{
    const zelkString strName = Text(pIn, "ContainerName");
    const zelkString strQuery = Text(pIn, "XPathQuery");
    std::vector<zelkString> vSubQueries;
    for (const char* szSubQuery : course.vSubQueryNames)
        vSubQueries.push_back(Text(pIn, szSubQuery));
    const zelkString strSecond = vSubQueries.size() > 1 ? vSubQueries[1] : zelkString();
    const bool bDecimal = Text(pIn, "DataType") == "DOUBLE";
    const bool bAbs = Flag(pIn, "ABS");
    const zelkString strOperation = Text(pIn, "Operation");

    ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
    // Alive until the total is formatted: plain numbers are read under its locale too.
    std::unique_ptr<CNLS> pFormatter(NewThreadFormatter(pIn));
    if (pThread == nullptr || pFormatter == nullptr)
        return;
    double dTotal = 0.0;

    const auto addRecord = [&](XMLDataWrapper* pRecord, BOOL bRoot)
    {
        std::vector<double> vNumbers;
        for (const zelkString& strSubQuery : vSubQueries)
        {
            const zelkString strText = pRecord->GetDataStr(strSubQuery.c_str(), bRoot);
            const double dNumber = bDecimal ? pFormatter->FromNumberString(strText.c_str())
                                            : std::strtod(strText.c_str(), nullptr);
            vNumbers.push_back(bAbs ? std::fabs(dNumber) : dNumber);
        }
        dTotal += course.recordValue(strOperation, vNumbers);
    };

    if (!strQuery.empty())
    {
        DataStorageContainer* pContainer = ChosenContainer(pThread, strName, false);
        if (!IsLoaded(pContainer))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s", course.szBadXML);
        }
        else
        {
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, course.szAccumulating, strQuery.c_str(), vSubQueries[0].c_str(),
                         strSecond.c_str());
            if (!pContainer->LoadNodeList(strQuery.c_str(), TRUE))
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, course.szNoNodeList, strQuery.c_str());
            }
            else
            {
                bool bFound = false;
                for (int i = 0; i < pContainer->GetNodeListlength(); ++i)
                {
                    if (!pContainer->SetActiveNodeFromListItem(i))
                        continue;
                    bool bComplete = true;
                    for (const zelkString& strSubQuery : vSubQueries)
                        bComplete = bComplete && pContainer->CheckIfNodeExists(strSubQuery.c_str(), FALSE);
                    if (!bComplete)
                        continue;
                    addRecord(pContainer, FALSE);
                    bFound = true;
                }
                if (!bFound)
                {
                    WORKER_TRACE(CAPTURE_LEVEL_WARNING, course.szNoEntries, strQuery.c_str(), vSubQueries[0].c_str(),
                                 strSecond.c_str());
                    dTotal = 0.0;
                }
            }
        }
    }
    else
    {
        StorageListBase* pList = pThread->GetListContainer(strName.c_str(), true);
        if (pList == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, course.szNoList, strName.c_str(), strResult.c_str());
        }
        else
        {
            std::vector<FullFunctionXMLDataWrapper*> vDocs;
            std::vector<std::unique_ptr<FullFunctionXMLDataWrapper>> vCopies;
            if (pList->GetContainedXMLList(vDocs))
                for (FullFunctionXMLDataWrapper* pDoc : vDocs)
                    vCopies.emplace_back(pDoc);
            for (FullFunctionXMLDataWrapper* pDoc : vDocs)
            {
                if (IsLoaded(pDoc))
                    addRecord(pDoc, TRUE);
            }
        }
    }

    if (bDecimal)
        strResult = pFormatter->ToNumberString(dTotal, -1, true);
    else
        strResult.Format("%d", Saturated32(dTotal));
    pFormatter.reset();
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, course.szReturning, strResult.c_str(), strName.c_str(), strQuery.c_str(),
                 vSubQueries[0].c_str(), strSecond.c_str());
}

zelkString UtilityWorkerBase::StorageTotal(const TotalCourse& course, ParameterList* pIn, bool bValidate)
{
    zelkString strResult = "0";
    try
    {
        if (!PreProcessorLookUp(course.szFunction, {{"ContainerName", ParameterList::dcString}}, pIn, true))
            return strResult;
        for (const Declared& entry : course.required)
        {
            if (!PreProcessorLookUp(course.szFunction, {entry}, pIn, false))
                return strResult;
        }
        for (const char* szName : {"DataType", "Operation"})
        {
            if (ParameterList::ParameterDataType* pItem = Entry(pIn, szName, ParameterList::dcString))
                pItem->strValue.MakeUpper();
        }
        if (!bValidate)
            AddUpTotal(course, pIn, strResult);
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in %s", course.szFunction);
        return strResult;
    }
}

zelkString UtilityWorkerBase::GetCalculatedTotal(ParameterList* pIn, bool bValidate)
{
    const TotalCourse course = {
        "GetCalculatedTotal",
        {{"XPathQuery", ParameterList::dcString},
         {"RootNode", ParameterList::dcBool},
         {"SubQuery", ParameterList::dcString},
         {"DataType", ParameterList::dcString},
         {"ABS", ParameterList::dcBool},
         {"LocaleID", ParameterList::dcString},
         {"UseSystemNumericFormat", ParameterList::dcBool}},
        {"SubQuery"},
        [](const zelkString&, const std::vector<double>& vNumbers) { return vNumbers[0]; },
        "CalculateAccumulatedTotal provided with bad XML pointer!!!",
        "GetCalculatedTotal Accumulting total XPath = %s, SubQuery = %s",
        "GetCalculatedTotal cannot find node list XPath = %s!!!",
        "GetCalculatedTotal No Sub Entries foun in node list XPath = %s, SubQuery=%s!!!",
        "Container List Not Found: Container=%s, Return=%s",
        "GetCalculated Total returning %s, Container = %s, XPath = %s, SubQuery=%s"};
    return StorageTotal(course, pIn, bValidate);
}

zelkString UtilityWorkerBase::GetCompoundTotal(ParameterList* pIn, bool bValidate)
{
    const TotalCourse course = {
        "GetCompoundTotal",
        {{"XPathQuery", ParameterList::dcString},
         {"RootNode", ParameterList::dcBool},
         {"SubQuery1", ParameterList::dcString},
         {"SubQuery2", ParameterList::dcString},
         {"DataType", ParameterList::dcString},
         {"Operation", ParameterList::dcString},
         {"ABS", ParameterList::dcBool},
         {"LocaleID", ParameterList::dcString},
         {"UseSystemNumericFormat", ParameterList::dcBool}},
        {"SubQuery1", "SubQuery2"},
        [this](const zelkString& strOperation, const std::vector<double>& vNumbers)
        { return DoCompOperation(strOperation, vNumbers[0], vNumbers[1]); },
        "GetCompoundTotal provided with bad XML pointer!!!",
        "GetCompoundTotal Accumulting total XPath = %s, SubQuery1 = %s, SubQuery2 = %s",
        "GetCompoundTotal cannot find node list XPath = %s!!!",
        "GetCompoundTotal No Sub Entries foun in node list XPath = %s, SubQuery1=%s, SbuQuery2=%s!!!",
        "GetCompoundTotal Container List Not Found: Container=%s, Return=%s",
        "GetCompoundTotal Returning %s, Container = %s, XPath = %s, SubQuery1=%s, SubQuery2=%s"};
    return StorageTotal(course, pIn, bValidate);
}

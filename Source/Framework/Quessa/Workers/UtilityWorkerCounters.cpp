// The counters, number pictures and plain texts of the utility worker: counters kept as
// decimal text in a container or list, the locale's picture of an amount for a display,
// and texts cut, timed, stamped or handed back as they are.
#include <memory>

#include "StateProcessingClient.h"
#include "StorageListBase.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "nls.h"

namespace
{

// The nearest UTF-8 character boundary at or after nAt (bForward) or at or before it: a
// cut there never leaves half a character on either side.
size_t CharacterBoundary(const zelkString& strText, size_t nAt, bool bForward)
{
    const auto continuation = [&](size_t n)
    { return n < strText.size() && (static_cast<unsigned char>(strText[n]) & 0xC0) == 0x80; };
    while (continuation(nAt))
        nAt = bForward ? nAt + 1 : nAt - 1;
    return nAt;
}

} // namespace

zelkString UtilityWorkerBase::Incremented(const zelkString& strOld, long long nStep)
{
    // Counters stay in the 32-bit range: a sum beyond it stops at the nearest end.
    const long long nNew = static_cast<long long>(SupportFunc::GetLongValue(strOld)) + nStep;
    zelkString strNew;
    strNew.Format("%d", Saturated32(static_cast<double>(nNew)));
    return strNew;
}

// ---- Counters ----

long UtilityWorkerBase::IncrementNumericValue(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        bool bStored = false;
        try
        {
            const zelkString strName = Text(pIn, "ContainerName");
            const zelkString strQuery = Text(pIn, "XPathQuery");
            const zelkString strKey = Text(pIn, "Key");
            const long long nStep = static_cast<long long>(Number(pIn, "Value")) * Number(pIn, "Factor");
            ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
            if (pThread == nullptr)
                return 0;
            if (!strKey.empty())
            {
                StorageListBase* pList = pThread->GetListContainer(strName.c_str(), true);
                if (pList == nullptr)
                {
                    WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                                 "Cannot update Incremented Value: Container=%s, XPath=%s, Key=%s, Value=%s.  "
                                 "Container Not Found",
                                 strName.c_str(), strQuery.c_str(), strKey.c_str(), "");
                    return 0;
                }
                const zelkString strNew = Incremented(
                    strQuery.empty() ? pList->GetStringValue(strKey) : pList->GetXMLContentStr(strKey, strQuery), nStep);
                bStored = strQuery.empty() ? pList->SetStringValue(strKey, strNew)
                                           : pList->SetXMLContentStr(strKey, strQuery, strNew);
                if (!bStored)
                    return 0;
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Update Incremented Value: Container=%s, XPath=%s, Key=%s, Value=%s",
                             strName.c_str(), strQuery.c_str(), strKey.c_str(), strNew.c_str());
                return 1;
            }
            const zelkString strNew =
                Incremented(pThread->GetContainerStringValue(strName.c_str(), strQuery.c_str()), nStep);
            bStored = pThread->SetContainerStringValue(strName.c_str(), strQuery.c_str(), strNew.c_str());
            if (!bStored)
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Cannot update Incremented Value: Container=%s, XPath=%s, Value=%s",
                             strName.c_str(), strQuery.c_str(), strNew.c_str());
                return 0;
            }
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Update Incremented Value: Container=%s, XPath=%s, Value=%s",
                         strName.c_str(), strQuery.c_str(), strNew.c_str());
            return 1;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            // A value already stored counts, whatever failed after it.
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in IncrementNumericValue");
            return bStored ? 1 : 0;
        }
    };
    return DeclaredWorker("IncrementNumericValue",
                          {{"ContainerName", ParameterList::dcString},
                           {"XPathQuery", ParameterList::dcString},
                           {"Key", ParameterList::dcString},
                           {"Value", ParameterList::dcLong},
                           {"Factor", ParameterList::dcLong},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in IncrementNumericValue", run);
}

zelkString UtilityWorkerBase::ReturnAndIncrementValue(ParameterList* pIn, bool bValidate)
{
    zelkString strResult = "0";
    try
    {
        if (!PreProcessorLookUp("ReturnAndIncrementValue",
                                {{"ContainerName", ParameterList::dcString}, {"XPathQuery", ParameterList::dcString}},
                                pIn, true) ||
            !PreProcessorLookUp("ReturnAndIncrementValue",
                                {{"IncrementQty", ParameterList::dcLong}, {"RootNode", ParameterList::dcBool}}, pIn,
                                false) ||
            bValidate)
            return strResult;
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        if (pThread == nullptr)
            return strResult;
        const zelkString strName = Text(pIn, "ContainerName");
        const zelkString strQuery = Text(pIn, "XPathQuery");
        const zelkString strOld = pThread->GetContainerStringValue(strName.c_str(), strQuery.c_str());
        strResult = Incremented(strOld, 0);
        const zelkString strNew = Incremented(strOld, Number(pIn, "IncrementQty"));
        if (pThread->SetContainerStringValue(strName.c_str(), strQuery.c_str(), strNew.c_str()))
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Update Incremented Value: Container=%s, XPath=%s, Value=%s, Return=%s",
                         strName.c_str(), strQuery.c_str(), strNew.c_str(), strResult.c_str());
        else
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Cannot update Incremented Value: Container=%s, XPath=%s, Value=%s Return=%s",
                         strName.c_str(), strQuery.c_str(), strNew.c_str(), strResult.c_str());
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in ReturnAndIncrementValue");
        return strResult;
    }
}

// ---- Number pictures ----

zelkString UtilityWorkerBase::NumberTemplate(LPCTSTR szFunction, ParameterList* pIn, bool bValidate,
                                             LPCTSTR szValidateText, double dSample, int iDigits)
{
    zelkString strResult;
    try
    {
        if (!PreProcessorLookUp(szFunction,
                                {{"LocaleID", ParameterList::dcString},
                                 {"IncludeCurrencySymbol", ParameterList::dcBool},
                                 {"UseSystemNumericFormat", ParameterList::dcBool}},
                                pIn, false))
            return strResult;
        if (bValidate)
            return szValidateText;
        std::unique_ptr<CNLS> pFormatter(NewThreadFormatter(pIn));
        if (pFormatter == nullptr)
            return strResult;
        zelkString strPicture = Flag(pIn, "IncludeCurrencySymbol") ? pFormatter->ToCurrencyString(dSample, iDigits, true)
                                                                   : pFormatter->ToNumberString(dSample, iDigits, true);
        pFormatter.reset();
        strPicture.ReplaceStr("9", "#");
        strPicture.ReplaceStr("1", "0");
        strResult = strPicture;
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in %s", szFunction);
        return strResult;
    }
}

zelkString UtilityWorkerBase::GetFormattedCurrencyTemplate(ParameterList* pIn, bool bValidate)
{
    return NumberTemplate("GetFormattedCurrencyTemplate", pIn, bValidate, "$##,##0.00", 99991.11, -1);
}

zelkString UtilityWorkerBase::GetFormattedIntegerTemplate(ParameterList* pIn, bool bValidate)
{
    return NumberTemplate("GetFormattedIntegerTemplate", pIn, bValidate, "$##,##0", 99991, 0);
}

// ---- Texts ----

zelkString UtilityWorkerBase::GetTruncatedString(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        // This one words its parameter warning in its own way; the input is the answer
        // from the moment it is found.
        const auto found = [&](const Declared& entry)
        {
            if (Entry(pIn, entry.first, entry.second) != nullptr)
                return true;
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetTruncatedString) Parameter Missing or invalid: %s ", entry.first);
            return false;
        };
        if (!found({"Input", ParameterList::dcString}))
            return strResult;
        strResult = Text(pIn, "Input");
        if (!found({"Orientation", ParameterList::dcString}) || !found({"FixedLength", ParameterList::dcInt}) ||
            !found({"ReducedLength", ParameterList::dcInt}) || bValidate)
            return strResult;
        zelkString& strOrientation = pIn->ItemDataByName("Orientation")->strValue;
        strOrientation.MakeUpper();
        const bool bRight = strOrientation == "RIGHT";
        const long nFixed = Number(pIn, "FixedLength");
        const long nReduced = Number(pIn, "ReducedLength");
        const size_t nLength = strResult.size();
        if (nFixed < 1 && nReduced < 1)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetTruncatedString) Cannot Process Truncated String!!! invalid input.");
            return strResult;
        }
        // A length beyond the text's keeps it whole.
        const size_t nCut = static_cast<size_t>(nFixed >= 1 ? nFixed : nReduced);
        if (nCut > nLength)
            return strResult;
        // The lengths count bytes; the kept part ends (or starts) on a character boundary,
        // so it may come out shorter but never holds half a character.
        const size_t nKeep = nFixed >= 1 ? nCut : nLength - nCut;
        strResult = bRight ? zelkString(strResult.substr(CharacterBoundary(strResult, nLength - nKeep, true)))
                           : strResult.Left(static_cast<int>(CharacterBoundary(strResult, nKeep, false)));
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetTruncatedString: resulting Return= %s",
                     strResult.c_str());
        return strResult;
    }
}

zelkString UtilityWorkerBase::GetFormattedTimer(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        if (!PreProcessorLookUp("GetFormattedTimer",
                                {{"Value", ParameterList::dcString},
                                 {"ShowMilliseconds", ParameterList::dcBool},
                                 {"Locale", ParameterList::dcString}},
                                pIn, false) ||
            bValidate)
            return strResult;
        strResult = SupportFunc::GetTimeStrValue(SupportFunc::GetLongValue(Text(pIn, "Value")),
                                                 Flag(pIn, "ShowMilliseconds"), Text(pIn, "Locale"));
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Returning formatted timer: %s", strResult.c_str());
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetFormattedTimer");
        return strResult;
    }
}

zelkString UtilityWorkerBase::GetCurrentTimestamp(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        if (!PreProcessorLookUp("GetCurrentTimestamp", {{"USE_DATE_FORMAT", ParameterList::dcString}}, pIn, false) ||
            bValidate)
            return strResult;
        const zelkString strFormat = Text(pIn, "USE_DATE_FORMAT");
        if (strFormat == "DEFAULT" || strFormat == "SYSTEM")
            strResult = SupportFunc::GetDateStrValue(SupportFunc::GetCurrentTimeStamp(), true);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Returning Timestamp: %s", strResult.c_str());
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetCurrentTimestamp");
        return strResult;
    }
}

zelkString UtilityWorkerBase::ReturnStringValue(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        if (!PreProcessorLookUp("ReturnStringValue", {{"Value", ParameterList::dcString}}, pIn, false) || bValidate)
            return strResult;
        strResult = Text(pIn, "Value");
        if (strResult.empty())
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "ReturnStringValue returning --%s--", strResult.c_str());
        else
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "ReturnStringValue returning --%s--", strResult.c_str());
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in ReturnStringValue");
        return strResult;
    }
}

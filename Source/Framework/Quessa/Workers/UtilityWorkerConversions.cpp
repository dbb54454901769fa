// The value conversions of the utility worker: amounts and weights between their integer
// form and the texts of a locale, booleans as texts, and ConvertDataList, which runs such a
// conversion over values held in the client thread's containers and lists.
//
// Each conversion makes its own formatter whose locale holds on the calling thread only,
// while the formatter lives: clients converting in different locales at the same time keep
// their own separators.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CaptureSupport.h"
#include "StateActionDefType.h"
#include "StateActionHandlerType.h"
#include "StateActionMapType.h"
#include "StateProcessingEngine.h"
#include "StorageListBase.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "VarInputType.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"
#include "nls.h"

namespace
{

typedef std::unique_ptr<CNLS> Formatter;

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

zelkString IntegerText(long long nValue)
{
    zelkString strText;
    strText.Format("%lld", nValue);
    return strText;
}

// Amounts and weights are read in 64 bits; a value beyond them is refused with the
// conversion's error result (the empty text) and this error, never clamped.
const char kBeyondRange[] = "%s (%s) refused: the value lies beyond the 64-bit range";

// The leading decimal integer of the text, as GetIntValue reads it but in 64 bits; false
// beyond them.
bool WholeNumber64(const zelkString& strText, long long& nValue)
{
    errno = 0;
    nValue = std::strtoll(strText.c_str(), nullptr, 10);
    return errno != ERANGE;
}

} // namespace

zelkString UtilityWorkerBase::Conversion(LPCTSTR szFunction, std::initializer_list<Declared> required,
                                         ParameterList* pIn, bool bValidate, zelkString strStart,
                                         const std::function<void(zelkString&)>& convert)
{
    try
    {
        if (!PreProcessorLookUp(szFunction, required, pIn, false))
            return zelkString();
        if (!bValidate)
            convert(strStart);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in %s", szFunction);
    }
    return strStart;
}

CNLS* UtilityWorkerBase::NewThreadFormatter(ParameterList* pIn)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    const zelkString strLocale = Text(pIn, "LocaleID");
    if (Flag(pIn, "UseSystemNumericFormat"))
        return pFactory->GetNewThreadCNLS(strLocale.c_str(), m_SystemNumericFormat.c_str());
    return pFactory->GetNewThreadCNLS(strLocale.c_str());
}

zelkString UtilityWorkerBase::LocaleConversion(LPCTSTR szFunction, std::initializer_list<Declared> further,
                                               ParameterList* pIn, bool bValidate,
                                               const std::function<zelkString(CNLS&, const zelkString&)>& convert)
{
    const auto run = [&](zelkString& strResult) {
        if (!PreProcessorLookUp(szFunction, further, pIn, false))
        {
            strResult.clear();
            return;
        }
        if (bValidate)
            return;
        const zelkString strInput = Text(pIn, "Input");
        Formatter pNls(NewThreadFormatter(pIn));
        if (pNls == nullptr)
            return;
        strResult = convert(*pNls, strInput);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "%s (%s) returning --%s--", szFunction, strInput.c_str(), strResult.c_str());
    };
    // The further parameters are checked after the three, also in validation.
    return Conversion(szFunction,
                      {{"Input", ParameterList::dcString},
                       {"LocaleID", ParameterList::dcString},
                       {"UseSystemNumericFormat", ParameterList::dcBool}},
                      pIn, false, zelkString(), run);
}

zelkString UtilityWorkerBase::Refused(LPCTSTR szFunction, const zelkString& strInput)
{
    WORKER_TRACE(CAPTURE_LEVEL_ERROR, kBeyondRange, szFunction, strInput.c_str());
    return zelkString();
}

// ---- Booleans ----

zelkString UtilityWorkerBase::ConvertDataNumberToBoolean(ParameterList* pIn, bool bValidate)
{
    return Conversion("ConvertDataNumberToBoolean", {{"Input", ParameterList::dcString}}, pIn, bValidate, zelkString(),
                      [&](zelkString& strResult) {
                          const zelkString strInput = Text(pIn, "Input");
                          strResult = BoolText(SupportFunc::GetBoolValue(strInput));
                          WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "ConvertDataNumberToBoolean (%s) returning --%s--",
                                       strInput.c_str(), strResult.c_str());
                      });
}

zelkString UtilityWorkerBase::GetInverseBoolean(ParameterList* pIn, bool bValidate)
{
    return Conversion("GetInverseBoolean", {{"Value", ParameterList::dcString}}, pIn, bValidate, zelkString(),
                      [&](zelkString& strResult) {
                          strResult = BoolText(!SupportFunc::GetBoolValue(Text(pIn, "Value")));
                          WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GetInverseBoolean returning --%s--", strResult.c_str());
                      });
}

// ---- Amounts ----

zelkString UtilityWorkerBase::ConvertDataIntToCurrency(ParameterList* pIn, bool bValidate)
{
    return LocaleConversion("ConvertDataIntToCurrency", {{"DisplayThousandSeparator", ParameterList::dcBool}}, pIn,
                            bValidate, [&](CNLS& nls, const zelkString& strInput) {
                                long long nAmount = 0;
                                if (!WholeNumber64(strInput, nAmount))
                                    return Refused("ConvertDataIntToCurrency", strInput);
                                return nls.ToNumberString(nAmount / 100.0, 2, Flag(pIn, "DisplayThousandSeparator"));
                            });
}

zelkString UtilityWorkerBase::ConvertDataCurrencyToInt(ParameterList* pIn, bool bValidate)
{
    return LocaleConversion("ConvertDataCurrencyToInt", {}, pIn, bValidate,
                            [&](CNLS& nls, const zelkString& strInput) {
                                long long nAmount = 0;
                                if (!nls.Integer64FromCurrencyString(strInput.c_str(), 100, nAmount))
                                    return Refused("ConvertDataCurrencyToInt", strInput);
                                return IntegerText(nAmount);
                            });
}

zelkString UtilityWorkerBase::ConvertDataDoubleToCurrency(ParameterList* pIn, bool bValidate)
{
    // Without an input the answer is the zero amount; a later parameter missing answers
    // the empty text.
    const zelkString strZero = "$0.00";
    if (!PreProcessorLookUp("ConvertDataDoubleToCurrency", {{"Input", ParameterList::dcString}}, pIn, false))
        return strZero;
    return Conversion("ConvertDataDoubleToCurrency",
                      {{"LocaleID", ParameterList::dcString},
                       {"IncludeCurrencySymbol", ParameterList::dcBool},
                       {"UseSystemNumericFormat", ParameterList::dcBool},
                       {"DisplayThousandSeparator", ParameterList::dcBool}},
                      pIn, bValidate, strZero, [&](zelkString& strResult) {
                          Formatter pNls(NewThreadFormatter(pIn));
                          if (pNls == nullptr)
                              return;
                          // Read while the formatter's locale holds on this thread.
                          const double dValue = std::strtod(Text(pIn, "Input").c_str(), nullptr);
                          const bool bGrouping = Flag(pIn, "DisplayThousandSeparator");
                          strResult = Flag(pIn, "IncludeCurrencySymbol") ? pNls->ToCurrencyString(dValue, -1, bGrouping)
                                                                         : pNls->ToNumberString(dValue, -1, bGrouping);
                      });
}

zelkString UtilityWorkerBase::GetCurrencySymbol(ParameterList* pIn, bool bValidate)
{
    return Conversion("GetCurrencySymbol", {{"LocaleID", ParameterList::dcString}}, pIn, bValidate, "$",
                      [&](zelkString& strResult) {
                          Formatter pNls(NewThreadFormatter(pIn));
                          if (pNls == nullptr)
                              return;
                          strResult = pNls->GetCurrencySymbol();
                          if (Text(pIn, "LocaleID") == "0401")
                              strResult = "SR";
                      });
}

// ---- Weights ----

zelkString UtilityWorkerBase::ConvertDataWeightToInt(ParameterList* pIn, bool bValidate)
{
    return LocaleConversion("ConvertDataWeightToInt", {}, pIn, bValidate, [&](CNLS& nls, const zelkString& strInput) {
        std::printf("NLS class initialized calling IntegerFromNumberString: %s \n", strInput.c_str());
        long long nWeight = 0;
        if (!nls.Integer64FromNumberString(strInput.c_str(), nls.UseMetric() ? 1000 : 100, nWeight))
            return Refused("ConvertDataWeightToInt", strInput);
        return IntegerText(nWeight);
    });
}

zelkString UtilityWorkerBase::ConvertDataIntToWeight(ParameterList* pIn, bool bValidate)
{
    return LocaleConversion("ConvertDataIntToWeight", {}, pIn, bValidate, [&](CNLS& nls, const zelkString& strInput) {
        // Factor 0: a text with a decimal separator is no whole weight and reads 0.
        long long nWeight = 0;
        if (!nls.Integer64FromNumberString(strInput.c_str(), 0, nWeight))
            return Refused("ConvertDataIntToWeight", strInput);
        return nls.UseMetric() ? nls.ToNumberString(nWeight / 1000.0, 3, true)
                               : nls.ToNumberString(nWeight / 100.0, 2, true);
    });
}

// ---- Conversions of stored values ----

long UtilityWorkerBase::ConvertDataList(ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    const auto run = [&]() -> long
    {
        // Entries already written back stay counted when a later one throws.
        try
        {
            XMLDataWrapper* pEntries = Xml(pIn, "ConvertDataList");
            if (!IsLoaded(pEntries))
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid XML Provided to ConvertData!!!");
                return nResult;
            }
            if (!pEntries->LoadNodeList("//ConvertData/Convert", TRUE))
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "ConvertData - Node List empty!!!");
                return nResult;
            }
            const zelkString strLocale = Text(pIn, "LocaleID");
            const bool bSystemFormat = Flag(pIn, "UseSystemNumericFormat");
            const int nCount = pEntries->GetNodeListlength();
            for (int i = 0; i < nCount; ++i)
            {
                if (pEntries->SetActiveNodeFromListItem(i) && ConvertListEntry(pEntries, i, strLocale, bSystemFormat))
                    nResult = 1;
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in ConvertDataList");
        }
        return nResult;
    };
    return DeclaredWorker("ConvertDataList",
                          {{"ConvertDataList", ParameterList::dcXMLDataPtr},
                           {"LocaleID", ParameterList::dcString},
                           {"UseSystemNumericFormat", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in ConvertDataList",
                          run);
}

bool UtilityWorkerBase::ConvertListEntry(XMLDataWrapper* pEntries, int nIndex, const zelkString& strLocale,
                                         bool bSystemFormat)
{
    const zelkString strContainer = pEntries->GetDataStr("Source/@Container", FALSE);
    const bool bActiveList = pEntries->GetDataBool("Source/@ActiveList", FALSE);
    const zelkString strKey = pEntries->GetDataStr("Source/@Key", FALSE);
    const zelkString strQuery = pEntries->GetDataStr("Source", FALSE);
    const zelkString strFunction = pEntries->GetDataStr("ConvertFunction", FALSE);
    if (strContainer.empty() || (strQuery.empty() && !bActiveList) || (bActiveList && strKey.empty()) ||
        strFunction.empty())
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                     "Convert Skipped due to invalid convert Data: Index = %d, Container = %s, Key=%s, XPath = %s, "
                     "ConvertFunction = %s",
                     nIndex, strContainer.c_str(), strKey.c_str(), strQuery.c_str(), strFunction.c_str());
        return false;
    }
    // A function that names no pre-processor would leave the engine's placeholder "?" as
    // the value; the stored value is kept instead.
    if (!NamesPreProcessorHandler(strFunction))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                     "Convert Skipped due to unknown ConvertFunction: Index = %d, Container = %s, Key=%s, XPath = %s, "
                     "ConvertFunction = %s",
                     nIndex, strContainer.c_str(), strKey.c_str(), strQuery.c_str(), strFunction.c_str());
        return false;
    }
    ThreadBase* pThread = ChosenThread(false);
    if (pThread == nullptr)
        return false;

    StorageListBase* pList = bActiveList ? pThread->GetListContainer(strContainer.c_str(), true) : nullptr;
    zelkString strValue;
    if (pList != nullptr)
        strValue = strQuery.empty() ? pList->GetStringValue(strKey) : pList->GetXMLContentStr(strKey, strQuery);
    else if (!bActiveList)
    {
        if (!pThread->CheckContainerNodeExists(strContainer.c_str(), strQuery.c_str()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "Convert Skipped due to Empty Node (Don't want to convert \"\" to something valid): Index = "
                         "%d, Container = %s, XPath = %s, ConvertFunction = %s",
                         nIndex, strContainer.c_str(), strQuery.c_str(), strFunction.c_str());
            return false;
        }
        strValue = pThread->GetContainerStringValue(strContainer.c_str(), strQuery.c_str());
    }

    strValue = ConvertWithHandler(strFunction, strValue, strLocale, bSystemFormat);
    if (strValue.empty())
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Copying Empty Value, Is this expected??? May be. Index = %d", nIndex);
    WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Converting Data: Container = %s, Key=%s, XPath = %s, Value = %s.",
                 strContainer.c_str(), strKey.c_str(), strQuery.c_str(), strValue.c_str());

    bool bWritten = false;
    if (pList != nullptr)
        bWritten = strQuery.empty() ? pList->SetStringValue(strKey, strValue)
                                    : pList->SetXMLContentStr(strKey, strQuery, strValue);
    else
        bWritten = pThread->SetContainerStringValue(strContainer.c_str(), strQuery.c_str(), strValue.c_str());
    if (!bWritten)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Copy Storage Data failed: Container = %s, sKey = %s, XPath = %s, Value = %s",
                     strContainer.c_str(), strKey.c_str(), strQuery.c_str(), strValue.c_str());
        return false;
    }
    if (pList == nullptr && CaptureSupport::GetEnableDebugCapture())
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Value after Update: %s",
                     pThread->GetContainerStringValue(strContainer.c_str(), strQuery.c_str()).c_str());
    return true;
}

bool UtilityWorkerBase::NamesPreProcessorHandler(const zelkString& strFunction)
{
    StateProcessingEngine* pEngine = Engine();
    StateActionDefType* pTable = pEngine != nullptr ? pEngine->GetActionTable() : nullptr;
    StateActionMapType* pMap = pTable != nullptr ? pTable->GetActionMap() : nullptr;
    StateActionHandlerType* pHandler = pMap != nullptr ? pMap->GetActionHandler(strFunction) : nullptr;
    return pHandler != nullptr && !pHandler->GetClassName().empty() && !pHandler->GetMethod().empty();
}

zelkString UtilityWorkerBase::ConvertWithHandler(const zelkString& strFunction, const zelkString& strValue,
                                                 const zelkString& strLocale, bool bSystemFormat)
{
    // The texts go in escaped, so that markup in a stored value stays part of the value.
    zelkString strXML;
    strXML.Format("<VarInput><InputSource><PreProcessRef>%s</PreProcessRef><PreProcessData>"
                  "<ProcessData Name=\"Input\"><Value>%s</Value></ProcessData>"
                  "<ProcessData Name=\"LocaleID\"><Value>%s</Value></ProcessData>"
                  "<ProcessData Name=\"UseSystemNumericFormat\"><Value>%s</Value></ProcessData>"
                  "</PreProcessData></InputSource></VarInput>",
                  XMLDataWrapper::AddXMLStringTags(strFunction).c_str(),
                  XMLDataWrapper::AddXMLStringTags(strValue).c_str(),
                  XMLDataWrapper::AddXMLStringTags(strLocale).c_str(), BoolText(bSystemFormat));
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pXML(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(strXML.c_str(), false)
                                                             : nullptr);
    if (pXML == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Cannot Format XML Data For ConvertFunction: %s", strXML.c_str());
        return strValue;
    }
    VarInputType inputs(false);
    if (!inputs.LoadFromDataPacket(nullptr, pXML.get(), false))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Cannot Load Type Data For ConvertFunction: %s, Error = %s", strXML.c_str(),
                     inputs.GetLastError().c_str());
        return strValue;
    }
    StateProcessingEngine* pEngine = Engine();
    return pEngine != nullptr ? pEngine->PreProcessXPathQuery("?", &inputs, 1, -1, false) : strValue;
}

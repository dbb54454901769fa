// Feeds arbitrary texts, as state tables take them from events, to the utility worker's
// value conversions, called by name on a real worker: amounts, weights, booleans and
// currency symbols for any locale name; then the two texts through the numeric
// comparison types of CompareValues.
//
// Input: the first byte holds the switches (bit 0 "UseSystemNumericFormat", bit 1
// "DisplayThousandSeparator", bit 2 "IncludeCurrencySymbol"); the rest is the value up to
// its first NUL byte and the locale name after it (none: "0409").
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "ParameterList.h"
#include "UtilityWorkerBase.h"

namespace
{

struct Switches
{
    bool bSystemFormat;
    bool bGrouping;
    bool bSymbol;
};

// Each conversion by name with the parameters it looks up; a call may throw nothing out.
void Conversions(UtilityWorkerBase& worker, const std::string& strValue, const std::string& strLocale,
                 const Switches& switches)
{
    for (const char* szName : {"ConvertDataIntToCurrency", "ConvertDataCurrencyToInt", "ConvertDataWeightToInt",
                               "ConvertDataIntToWeight", "ConvertDataDoubleToCurrency", "ConvertDataNumberToBoolean",
                               "GetInverseBoolean", "GetCurrencySymbol"})
    {
        ParameterList params;
        params.Add(strValue.c_str(), "Input");
        params.Add(strValue.c_str(), "Value");
        params.Add(strLocale.c_str(), "LocaleID");
        params.Add(switches.bSystemFormat, "UseSystemNumericFormat");
        params.Add(switches.bGrouping, "DisplayThousandSeparator");
        params.Add(switches.bSymbol, "IncludeCurrencySymbol");
        worker.InvokePreProcessorMethod(szName, &params, false);
    }
}

// The numeric comparison types of CompareValues, with their modifiers, on the two texts.
void Comparisons(UtilityWorkerBase& worker, const std::string& strFirst, const std::string& strSecond)
{
    for (const char* szType : {"NUMERICEQUAL", "NUMERICGTEQ", "NUMERICLTEQ", "NUMERICGT", "NUMERICLT", "NUMERIC",
                               "NUMERICGT-ABS", "NUMERICLT-STRINGLEN", "NUMERICEQUAL-ABS-STRINGLEN-IGNORECASE"})
    {
        ParameterList params;
        params.Add(szType, "ComparisonType");
        params.Add(strFirst.c_str(), "Value1");
        params.Add(strSecond.c_str(), "Value2");
        params.Add("fuzz", "DebugString");
        worker.InvokeMethod("CompareValues", &params, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    static UtilityWorkerBase s_worker;
    if (nSize == 0)
        return 0;
    const Switches switches = {(pData[0] & 1) != 0, (pData[0] & 2) != 0, (pData[0] & 4) != 0};
    std::pair<std::string, std::string> texts = FuzzInput::SplitAtNul(pData + 1, nSize - 1);
    if (texts.second.empty())
        texts.second = "0409";
    Conversions(s_worker, texts.first, texts.second, switches);
    Comparisons(s_worker, texts.first, texts.second);
    return 0;
}

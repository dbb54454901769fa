/*
 * Turns audio function calls into the list of keys or texts to be played. The constructor
 * registers the functions by name, and each of them first has ParameterIndex pick the one event
 * parameter that the function refers to. PlayKey and PlayFile hand that text back, while
 * VoiceAmount sends it through ReadAmount to get minor units and then through VoiceAmountImpl.
 * That method adds number keys and currency words in spoken order, with help from
 * GetNumericKeyName and AppendCurrencyAudio. Problems are logged and give an empty or shorter
 * list.
 */
#include "CommonFunctionHandlerBase.h"

#include <cstdarg>
#include <memory>

#include "AudioFunctionType.h"
#include "AudioLookupConfigType.h"
#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "CurrencyAudioKeysType.h"
#include "CurrencyAudioMapType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "VoiceCurrencyType.h"
#include "nls.h"

// Needs to be a macro so that __LINE__ is the line of the call; inside a function it would be the
// same number for every message.
#define AUDIO_HANDLER_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* const kAmountLocale = "en_US";

// An amount text as the "en_US" formatter reads it: digits with at most one ".", around
// them only the currency symbol, "," grouping, blanks, a minus sign or parentheses.
bool IsAmountText(zelkString strText, const zelkString& strSymbol)
{
    // strText is taken by value because the symbol is cut out of it here; the caller's text keeps
    // its symbol for the formatter.
    if (!strSymbol.empty())
        strText.ReplaceStr(strSymbol.c_str(), "");
    // Digits and points are counted because allowed characters alone do not make an amount: "-"
    // has no digit and "1.2.3" has two points, so both fail, while "1,234.50" has six digits and
    // one point and passes.
    int nDigits = 0;
    int nPoints = 0;
    for (const char c : strText)
    {
        if (c >= '0' && c <= '9')
            ++nDigits;
        else if (c == '.')
            ++nPoints;
        else if (c != ',' && c != ' ' && c != '-' && c != '(' && c != ')')
            return false;
    }
    return nDigits > 0 && nPoints <= 1;
}

} // namespace

CommonFunctionHandlerBase::CommonFunctionHandlerBase(const char* strInit)
    : AudioFunctionHandlerBase(strInit), m_AudioLookupConfig(nullptr), m_EnableCurrencyUnitsAudio(false)
{
    GenerateClassName("CommonFunctionHandlerBase");
    // The tracker finds the document by name, and the creator tells it which class to build for
    // it. The pointer is kept but not deleted here.
    StructuralConfigLoader* pDocument = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        "AudioLookupConfig", "AudioLookupConfigType",
        new ClassCreator<StructuralConfigLoader, AudioLookupConfigType>());
    // The cast gives null both for a missing document and for one of another type, so
    // AppendCurrencyAudio tests the pointer before each use.
    m_AudioLookupConfig = dynamic_cast<AudioLookupConfigType*>(pDocument);
    // The option view has to be initialized before the GetOptionBool call below reads from it.
    m_AudioLookupOptions.Initialize("AudioConfigOptions", Torvik::GetSystemConfigOptions());
    SetLanguageID("Common");
    m_EnableCurrencyUnitsAudio = m_AudioLookupOptions.GetOptionBool("EnableCurrencyUnitsAudio");
    // A pointer to a virtual method is resolved on the object's real type at the call, so a
    // derived handler that overrides VoiceAmount is reached through this entry without registering
    // again.
    m_AudioFunctions.AddMethodPointer("VoiceAmount", &CommonFunctionHandlerBase::VoiceAmount, this);
    m_AudioFunctions.AddMethodPointer("PlayKey", &CommonFunctionHandlerBase::PlayKey, this);
    m_AudioFunctions.AddMethodPointer("PlayFile", &CommonFunctionHandlerBase::PlayFile, this);
}

CommonFunctionHandlerBase::~CommonFunctionHandlerBase() {}

void CommonFunctionHandlerBase::Log(CaptureLevelType::ContainedValues eLevel, unsigned int nLine,
                                    const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    // Without capture support the message is dropped before any formatting is done.
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The finished text goes in as an argument of "%s", not as the format, because it can hold
    // event data: a percent sign in an amount text would otherwise be read as a conversion.
    pCapture->CaptureExt(eLevel, 0, __FILE__, nLine, "%s", strText.c_str());
}

// ---- The parameter reference ----

int CommonFunctionHandlerBase::ParameterIndex(const std::vector<zelkString>& vParms, AudioFunctionType* pFunction,
                                              const char* szFunction)
{
    // The null test has to come first, as the count is read through the pointer. Zero references
    // and two or more are refused alike.
    if (pFunction == nullptr || pFunction->GetParmRefLength() != 1)
    {
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                    "Unable to process audio command function: Invalid number of parameters for function '%s'.",
                    szFunction);
        return -1;
    }
    const zelkString strRef = pFunction->GetParmRef(0);
    const int nIndex = SupportFunc::GetIntValue(strRef);
    // Valid indexes run from 0 to size - 1: with two event parameters, 0 and 1 pass while 2 and -1
    // are refused. The size is cast to int so that the comparison stays signed. With no parameters
    // at all, every index is refused.
    if (nIndex < 0 || nIndex >= static_cast<int>(vParms.size()))
    {
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                    "Unable to process audio command function: Invalid parameter reference '%s' for function '%s'.",
                    strRef.c_str(), szFunction);
        return -1;
    }
    return nIndex;
}

// Wraps the chosen text in a list of one element, so that a parameter that is present but empty
// still differs from a failure, which gives a list with no elements.
std::vector<zelkString> CommonFunctionHandlerBase::ReferencedParameter(const std::vector<zelkString>& vParms,
                                                                       AudioFunctionType* pFunction,
                                                                       const char* szFunction)
{
    try
    {
        const int nIndex = ParameterIndex(vParms, pFunction, szFunction);
        if (nIndex < 0)
            return std::vector<zelkString>();
        return std::vector<zelkString>{vParms[static_cast<size_t>(nIndex)]};
    }
    catch (...)
    {
        // On Linux, glibc cancels a thread by an unwind that catch (...) also intercepts and that
        // must not be swallowed. This call therefore stays ahead of the logging, here and in the
        // other handlers.
        ThreadCancel::PassOn();
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING, "Unhandled exception caught in BaseAudioEventProcessor::%s()!", szFunction);
    }
    return std::vector<zelkString>();
}

// The language is left unnamed because the text is passed on unchanged whatever the language is.
std::vector<zelkString> CommonFunctionHandlerBase::PlayKey(std::vector<zelkString> GUIParms,
                                                           AudioFunctionType* pFunction, const char*)
{
    return ReferencedParameter(GUIParms, pFunction, "PlayKey");
}

// Differs from PlayKey in nothing but the name given to the warnings; whether the text is a key or
// a file is for the receiver of the list to know.
std::vector<zelkString> CommonFunctionHandlerBase::PlayFile(std::vector<zelkString> GUIParms,
                                                            AudioFunctionType* pFunction, const char*)
{
    return ReferencedParameter(GUIParms, pFunction, "PlayFile");
}

// ---- Amounts ----

bool CommonFunctionHandlerBase::ReadAmount(const zelkString& strAmount, long long& nMinorUnits)
{
    // Made and deleted here, on the calling thread: the locale is this thread's only, and
    // only for this reading.
    std::unique_ptr<CNLS> pFormat(ThesselFactory::GetThesselFactory()->GetNewThreadCNLS(kAmountLocale));
    // The formatter is tested first because its currency symbol is needed for the text check. Text
    // that fails the check never reaches the conversion.
    if (!pFormat || !IsAmountText(strAmount, pFormat->GetCurrencySymbol()))
        return false;
    // The 100 matches the split in VoiceAmountImpl, where 100 minor units make one major unit:
    // "12.50" stands for 1250. The caller may use nMinorUnits only when the result is true.
    return pFormat->Integer64FromCurrencyString(strAmount.c_str(), 100, nMinorUnits);
}

std::vector<zelkString> CommonFunctionHandlerBase::VoiceAmount(std::vector<zelkString> GUIParms,
                                                               AudioFunctionType* pFunction, const char* strLanguage)
{
    try
    {
        const int nIndex = ParameterIndex(GUIParms, pFunction, "VoiceAmount");
        if (nIndex < 0)
            return std::vector<zelkString>();
        // A reference is enough, since GUIParms is this call's own copy and lives until the method
        // returns.
        const zelkString& strAmount = GUIParms[static_cast<size_t>(nIndex)];
        long long nAmount = 0;
        // Unreadable text ends in an empty list, not in a spoken zero, so a listener is not told a
        // wrong amount.
        if (!ReadAmount(strAmount, nAmount))
        {
            AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING, "VoiceAmount(): Amount '%s' is not an amount.  No amount will be played.",
                        strAmount.c_str());
            return std::vector<zelkString>();
        }
        // Beyond the spoken range either way: VoiceAmountImpl refuses it with its warning.
        if (nAmount > kMaxAmount || nAmount < -kMaxAmount)
            nAmount = nAmount > 0 ? kMaxAmount + 1 : -(kMaxAmount + 1);
        // The narrowing to long loses nothing, because the value has just been limited to one step
        // beyond kMaxAmount on either side. The null test keeps a zelkString from being built from
        // a null pointer.
        return VoiceAmountImpl(static_cast<long>(nAmount), strLanguage != nullptr ? strLanguage : "");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING, "Unhandled exception caught in BaseAudioEventProcessor::VoiceAmount()!");
    }
    return std::vector<zelkString>();
}

zelkString CommonFunctionHandlerBase::GetNumericKeyName(long lNumber)
{
    zelkString strKey;
    try
    {
        // Pads with zeros to four digits, so 7 gives "N-0007" and 400 gives "N-0400". The names
        // must match the keys under which the recordings are found.
        strKey.Format("N-%04ld", lNumber);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // An exception gives an empty name, not a partly formatted one.
        strKey.clear();
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in CommonFunctionHandlerBase::GetNumericKeyName()!");
    }
    return strKey;
}

// Splits the amount from the largest group down, with R holding what is still to be spoken. For
// 12345678 (123,456.78) in "en_US" with the units option off, the keys are "N-0100+", "N-0023",
// "N-1000", "N-0400", "N-0056" and "N-0078".
std::vector<zelkString> CommonFunctionHandlerBase::VoiceAmountImpl(long lAmount, zelkString strLanguage)
{
    // Declared outside the try block so that keys added before an exception are still returned.
    std::vector<zelkString> vKeys;
    // The limit also bounds the groups below: up to 99999999, h is at most 9, and so the hundreds
    // key is at most "N-0900".
    if (lAmount > kMaxAmount || lAmount < -kMaxAmount)
    {
        // The size without the sign, safe for the most negative value too.
        const unsigned long ulSize = static_cast<unsigned long>(lAmount < 0 ? -(lAmount + 1) : lAmount - 1) + 1;
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING, "VoiceAmount(): Amount (%lu) exceeded maximum (%ld).  No amount will be played.",
                    ulSize, kMaxAmount);
        return vKeys;
    }
    try
    {
        const long A = lAmount < 0 ? -lAmount : lAmount;
        // Decides between two wordings. With units, both parts are named, as in 5.25 with a "Note"
        // and a "Coin" word; without them, 5.25 is just "N-0005", "N-0025". Any language other
        // than "en_US" gets the units whatever the option says.
        const bool bCurrencyUnits = m_EnableCurrencyUnitsAudio || strLanguage != "en_US";
        long R = A;
        bool bThousandOwed = false;

        // One step of h is 100,000.00, that is 10000000 minor units. A single hundred has two
        // keys: "N-0100+" when at least one more thousand follows, from 101,000.00 up, and
        // "N-0100" otherwise.
        const long h = A / 10000000;
        if (h == 1)
            vKeys.push_back(A >= 10100000 ? "N-0100+" : "N-0100");
        else if (h >= 2)
            vKeys.push_back(GetNumericKeyName(h * 100));
        if (h >= 1)
        {
            R = A % 10000000;
            // "N-1000" has not been added yet, because 1 to 99 further thousands may come between:
            // 123,000 is "N-0100+", "N-0023", "N-1000".
            bThousandOwed = true;
        }

        // R is below 10000000 here, so t is 0 to 99. One thousand uses the key "One", not a number
        // key.
        const long t = R / 100000;
        if (t == 1)
        {
            vKeys.push_back("One");
            vKeys.push_back("N-1000");
        }
        else if (t >= 2)
        {
            vKeys.push_back(GetNumericKeyName(t));
            vKeys.push_back("N-1000");
        }
        else if (bThousandOwed)
        {
            // Exact hundreds of thousands end here: 300,000.00 gives "N-0300" and then the
            // "N-1000" that is still owed.
            vKeys.push_back("N-1000");
        }
        R %= 100000;

        // Same choice as for the hundred thousands, one group lower: 100.50 takes "N-0100", but
        // 101.00 takes "N-0100+" because "One" follows.
        const long m = R / 10000;
        if (m == 1)
            vKeys.push_back(R >= 10100 ? "N-0100+" : "N-0100");
        else if (m >= 2)
            vKeys.push_back(GetNumericKeyName(m * 100));
        R %= 10000;

        const long u = R / 100;
        if (u == 1)
            vKeys.push_back("One");
        else if (u >= 2)
            vKeys.push_back(GetNumericKeyName(u));
        const long cents = R % 100;

        if (bCurrencyUnits)
        {
            // Uses the whole amount, not u: 201.00 has u equal to 1 but needs the plural. 1.00 to
            // 1.99 take the singular, and amounts below 1.00 get no "Note" word.
            if (A > 199)
                AppendCurrencyAudio(vKeys, strLanguage, "Note", 1);
            else if (u == 1)
                AppendCurrencyAudio(vKeys, strLanguage, "Note", 0);
        }
        else
        {
            // In this wording a currency word follows whole amounts only. For 5.05 there is none,
            // and "Oh" keeps the parts apart: "N-0005", "Oh", "N-0005".
            if (A == 100)
                AppendCurrencyAudio(vKeys, strLanguage, "Note", 0);
            else if (A > 100 && A % 100 == 0)
                AppendCurrencyAudio(vKeys, strLanguage, "Note", 1);
            if (A > 100 && cents >= 1 && cents <= 9)
                vKeys.push_back("Oh");
        }

        if (cents == 0)
        {
            // Zero has added no key so far, so it is spoken here as "N-0000" with the plural word.
            if (A == 0)
            {
                vKeys.push_back(GetNumericKeyName(0));
                AppendCurrencyAudio(vKeys, strLanguage, "Note", 1);
            }
            return vKeys;
        }
        vKeys.push_back(cents == 1 ? zelkString("One") : GetNumericKeyName(cents));

        // Without units, "Coin" is added only to amounts below 1.00: 0.25 gets the plural and 0.01
        // the singular, while 5.25 ends with its number.
        if (bCurrencyUnits)
            AppendCurrencyAudio(vKeys, strLanguage, "Coin", cents == 1 ? 0 : 1);
        else if (A == 1)
            AppendCurrencyAudio(vKeys, strLanguage, "Coin", 0);
        else if (A >= 2 && A <= 99)
            AppendCurrencyAudio(vKeys, strLanguage, "Coin", 1);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::VoiceAmount()!");
    }
    return vKeys;
}

// Looks the word up by language, then currency, then type and plural. Finding nothing is logged
// and leaves vKeys as it was, so the amount is still spoken, without that word.
void CommonFunctionHandlerBase::AppendCurrencyAudio(std::vector<zelkString>& vKeys, zelkString strLanguage,
                                                    zelkString strType, int nPlural)
{
    try
    {
        zelkString strKey;
        zelkString strCurrency;
        if (m_AudioLookupConfig == nullptr || !m_AudioLookupConfig->Valid())
        {
            AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                        "CommonFunctionHandlerBase::GetCurrencyAudio()  Configuration not loaded: Lang = %s, Type = "
                        "%s, Plural = %d",
                        strLanguage.c_str(), strType.c_str(), nPlural);
        }
        else
        {
            CurrencyAudioMapType* pMap = m_AudioLookupConfig->GetCurrencyAudioMap(strLanguage);
            if (pMap == nullptr)
            {
                // The by-value parameter is overwritten, so the messages from here on name
                // "Common", the map really searched, and not the language asked for.
                strLanguage = "Common";
                pMap = m_AudioLookupConfig->GetCurrencyAudioMap(strLanguage);
            }
            if (pMap == nullptr)
            {
                AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                            "Cannot Determine Current Map for Currency Audio Lookup: Lang = %s, Type = %s, Plural = %d",
                            strLanguage.c_str(), strType.c_str(), nPlural);
            }
            else
            {
                strCurrency = m_AudioLookupOptions.GetOptionStr("LocalCurrency");
                CurrencyAudioKeysType* pKeys = nullptr;
                if (strCurrency.empty())
                    AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                                "CommonFunctionHandlerBase::GetCurrencyAudio()  Invalid Local Currency Defined for "
                                "system: Currency=%s, Lang = %s, Type = %s, Plural = %d",
                                strCurrency.c_str(), strLanguage.c_str(), strType.c_str(), nPlural);
                else if ((pKeys = pMap->GetCurrencyAudioKeys(strCurrency)) == nullptr)
                    AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                                "CommonFunctionHandlerBase::GetCurrencyAudio()  Local Currency  map not found for "
                                "system: Currency=%s, Lang = %s, Type = %s, Plural = %d",
                                strCurrency.c_str(), strLanguage.c_str(), strType.c_str(), nPlural);
                // A missing currency or key set becomes zero entries, which skips the loop and
                // lets one path handle every lookup failure.
                const int nEntries = pKeys != nullptr ? pKeys->GetVoiceCurrencyLength() : 0;
                // The first match with a non-empty key ends the search; a match whose key is empty
                // lets it go on to later entries.
                for (int i = 0; i < nEntries && strKey.empty(); ++i)
                {
                    VoiceCurrencyType* pEntry = pKeys->GetVoiceCurrency(i);
                    if (pEntry == nullptr)
                    {
                        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                                    "CommonFunctionHandlerBase::GetCurrencyAudio()  Voice Currency type invalid: "
                                    "Currency=%s, Lang = %s, Type = %s, Plural = %d, index = %d",
                                    strCurrency.c_str(), strLanguage.c_str(), strType.c_str(), nPlural, i);
                        continue;
                    }
                    AUDIO_HANDLER_LOG(CAPTURE_LEVEL_DEBUG,
                                "AppendCurrencyAudio:: Comparing Voice Currency Entry Cur=%s, type=%s, plural=%d ",
                                strCurrency.c_str(), pEntry->Gettype().c_str(), pEntry->Getplural());
                    if (pEntry->Gettype() == strType && pEntry->Getplural() == nPlural)
                        strKey = pEntry->GetKey();
                }
                if (strKey.empty())
                    AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                                "CommonFunctionHandlerBase::GetCurrencyAudio()  Currency Audio Match not found: "
                                "Currency=%s, Lang = %s, Type = %s, Plural = %d",
                                strCurrency.c_str(), strLanguage.c_str(), strType.c_str(), nPlural);
            }
        }
        // All branches meet here, so an empty key is never pushed.
        if (!strKey.empty())
            vKeys.push_back(strKey);
        else
            AUDIO_HANDLER_LOG(CAPTURE_LEVEL_DEBUG,
                        "CommonFunctionHandlerBase::GetCurrencyAudio()  Currency Audio Match not found: Lang = %s, "
                        "Type = %s, Plural = %d",
                        strLanguage.c_str(), strType.c_str(), nPlural);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_HANDLER_LOG(CAPTURE_LEVEL_WARNING,
                    "CommonFunctionHandlerBase::GetCurrencyAudio()  Unhandled Exception Occurred: Lang = %s, Type = "
                    "%s, Plural = %d",
                    strLanguage.c_str(), strType.c_str(), nPlural);
    }
}

#undef AUDIO_HANDLER_LOG

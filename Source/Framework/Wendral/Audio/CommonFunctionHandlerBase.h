// CommonFunctionHandlerBase: the audio function handler of the language "Common", the
// fallback of every language without a handler of its own. Its functions, by name:
// - "VoiceAmount": the amount in the referenced event parameter as number keys ("N-0012",
//   "N-0100+", "N-1000", "One", "Oh") and the currency words of the lane's currency;
// - "PlayKey", "PlayFile": the referenced event parameter as it is.
// Each function takes exactly one "ParmRef", the index of the event parameter.
//
// Amounts are read with the "en_US" separators through a formatter that applies its
// locale to the calling thread only, made for each amount: the process locale, which
// other threads format with, is never touched.
//
// A handler for another language derives from this class and overrides the virtual
// operations; the function table calls the overrides.
//
// Options (view "AudioConfigOptions"): "EnableCurrencyUnitsAudio", read once here, and
// "LocalCurrency", read at every currency word. The audio lookup document is the
// configuration tracker's and is not owned.
// Threads: as every handler, the audio device thread only.
#pragma once

#include <vector>

#include "AudioFunctionHandlerBase.h"
#include "CaldenEnums.h"
#include "OptionView.h"
#include "ZelkString.h"

class AudioLookupConfigType;

class CommonFunctionHandlerBase : public AudioFunctionHandlerBase
{
public:
    // The largest amount spoken, in minor units.
    static constexpr long kMaxAmount = 99999999;

    explicit CommonFunctionHandlerBase(const char* strInit);
    ~CommonFunctionHandlerBase() override;

    virtual std::vector<zelkString> VoiceAmount(std::vector<zelkString> GUIParms, AudioFunctionType* pFunction,
                                                const char* strLanguage);
    virtual std::vector<zelkString> PlayKey(std::vector<zelkString> GUIParms, AudioFunctionType* pFunction,
                                            const char* strLanguage);
    virtual std::vector<zelkString> PlayFile(std::vector<zelkString> GUIParms, AudioFunctionType* pFunction,
                                             const char* strLanguage);
    // The keys for the amount in minor units; the sign is not spoken.
    virtual std::vector<zelkString> VoiceAmountImpl(long lAmount, zelkString strLanguage);
    // "N-" and the number in at least four digits.
    virtual zelkString GetNumericKeyName(long lNumber);
    // Appends the configured key of that currency word ("Note" or "Coin", nPlural 0 or 1)
    // when there is one.
    virtual void AppendCurrencyAudio(std::vector<zelkString>& vKeys, zelkString strLanguage, zelkString strType,
                                     int nPlural);

protected:
    // The referenced event parameter's index, or -1 after the function's warning.
    int ParameterIndex(const std::vector<zelkString>& vParms, AudioFunctionType* pFunction, const char* szFunction);
    // The referenced parameter as the one text to play; empty after a warning.
    std::vector<zelkString> ReferencedParameter(const std::vector<zelkString>& vParms, AudioFunctionType* pFunction,
                                                const char* szFunction);
    // Reads an amount text in minor units with the "en_US" separators; false for a text
    // that is no amount.
    bool ReadAmount(const zelkString& strAmount, long long& nMinorUnits);
    void Log(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));

    OptionView m_AudioLookupOptions;
    // The tracker's; null when the document did not load.
    AudioLookupConfigType* m_AudioLookupConfig;
    bool m_EnableCurrencyUnitsAudio;
};

// AudioFunctionHandlerBase: the base of the audio function handlers, which carry out the
// functions an audio lookup entry names ("Function" with "Name" and "ParmRef"s). A handler
// answers a call with the ordered texts (audio keys or file names) to play in the
// function's place; it never plays anything itself.
//
// Subclasses register their member operations by name in their constructors; a member
// pointer to a virtual operation calls the most-derived override. Look-up is exact and
// case-sensitive, and of two entries of one name the first is called.
//
// Ownership: the handler belongs to the audio event processor that made it, which files it
// under the language GetLanguageID reports. pFunction stays the configuration's.
// Threads: no lock; called from the audio device thread only, the table filled in the
// constructor and only read afterwards.
#pragma once

#include <vector>

#include "FactoryBase.h"
#include "Torvik.h"
#include "ZelkString.h"

class AudioFunctionType;

class AudioFunctionHandlerBase : public Torvik
{
public:
    // The signature of every audio function: event parameters (copied), the function
    // element and the language.
    typedef DynamicMethodManager3<std::vector<zelkString>, std::vector<zelkString>, AudioFunctionType*, const char*>
        FunctionTable;

    AudioFunctionHandlerBase();
    explicit AudioFunctionHandlerBase(const char* strInit);
    ~AudioFunctionHandlerBase() override;

    // The texts of the function szFunction; an empty list, after a warning, for an unknown
    // name or a function that fails. Never throws.
    virtual std::vector<zelkString> CallAudioFunction(const char* szFunction, std::vector<zelkString> vParms,
                                                      AudioFunctionType* pFunction, const char* strLanguage);
    virtual zelkString GetLanguageID();
    virtual void SetLanguageID(zelkString strLanguage);

protected:
    zelkString m_InitString;
    zelkString m_LanguageID;
    FunctionTable m_AudioFunctions;
};

// LangTranslate: turns a text key and a language code into a display text from the
// translation document "TranslationConfig". A language without texts falls back to the
// language "neutral"; a text found nowhere gives an empty text or the marker
// "[language:key]".
//
// Lifetime: the translator reads the configuration tracker's document without owning it,
// so it must not be used after the tracker's documents are torn down with the framework.
//
// Locking: none. Translation only reads the shared document, which stays unchanged after
// loading; each worker owns its translator.
#pragma once

#include "Torvik.h"
#include "ZelkString.h"

class TranslationConfigType;

class LangTranslate : public Torvik
{
public:
    // A translator without document.
    LangTranslate();
    // Leaves the document to the tracker.
    ~LangTranslate() override;

    // Fetches the document from the configuration tracker; a missing or invalid document is
    // captured as an error, and every later translation then gives its fallback.
    void Initialize();
    // The text of sLookupKey in sLanguageCode (empty: the default language), else under
    // "neutral", unchanged. Not found: empty when bReturnBlank, else "[language:key]". An
    // empty key gives an empty text and captures nothing.
    zelkString TranslateTextKey(zelkString sLanguageCode, zelkString sLookupKey, bool bReturnBlank);

protected:
    // Not owned: the tracker's document; null until Initialize.
    TranslationConfigType* m_config;
    // The default language; empty, and nothing sets it.
    zelkString m_sLanguageCode;

private:
    LangTranslate(const LangTranslate&) = delete;
    LangTranslate& operator=(const LangTranslate&) = delete;
};

// LangTranslate: fetching the translation document and looking texts up in it.
#include "LangTranslate.h"

#include "ClassCreator.h"
#include "ConfigOptionsCapture.h"
#include "ConfigTracker.h"
#include "StructuralConfigLoader.h"
#include "ThreadCancel.h"
#include "TranslationConfigType.h"
#include "TranslationKeyMapType.h"
#include "TranslationTextType.h"
#include "TranslationType.h"

namespace
{

const char* const kNeutral = "neutral";

zelkString Marker(const char* szPrefix, const zelkString& sLanguage, const zelkString& sKey)
{
    zelkString sMarker;
    sMarker.Format("%s[%s:%s]", szPrefix, sLanguage.c_str(), sKey.c_str());
    return sMarker;
}

} // namespace

LangTranslate::LangTranslate() : Torvik(false), m_config(nullptr)
{
    GenerateClassName("LangTranslate");
}

LangTranslate::~LangTranslate()
{
}

void LangTranslate::Initialize()
{
    try
    {
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Initializing Language Translator");
        StructuralConfigLoader* pConfig = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            "TranslationConfig", "TranslationConfigType",
            new ClassCreator<StructuralConfigLoader, TranslationConfigType>());
        m_config = dynamic_cast<TranslationConfigType*>(pConfig);
        if (m_config == nullptr)
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR,
                           "Initialization of the translation table failed: the translation object cannot be created");
        else if (!m_config->Valid())
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Initialization of the translation table failed: %s",
                           m_config->GetLastError().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unhandled exception caught in LangTranslate::Initialize()!");
    }
}

zelkString LangTranslate::TranslateTextKey(zelkString sLanguageCode, zelkString sLookupKey, bool bReturnBlank)
{
    if (sLookupKey.empty())
        return zelkString();
    zelkString sResult;
    try
    {
        if (sLanguageCode.empty())
            sLanguageCode = m_sLanguageCode;
        if (!bReturnBlank)
            sResult = Marker("", sLanguageCode, sLookupKey);

        if (m_config == nullptr || !m_config->Valid())
        {
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Config Not Valid, [%s:%s]", sLanguageCode.c_str(),
                           sLookupKey.c_str());
            return sResult;
        }
        TranslationTextType* pText = m_config->GetTranslationText();
        if (pText == nullptr)
        {
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "No Text Translation, [%s:%s]", sLanguageCode.c_str(),
                           sLookupKey.c_str());
            return sResult;
        }
        TranslationKeyMapType* pMap = pText->GetTranslationKeyMap(sLanguageCode);
        if (pMap == nullptr)
        {
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "No Elements for Language, [%s:%s]", sLanguageCode.c_str(),
                           sLookupKey.c_str());
            pMap = pText->GetTranslationKeyMap(kNeutral);
            if (pMap == nullptr)
                return sResult;
        }
        TranslationType* pTranslation = pMap->GetTranslation(sLookupKey);
        if (pTranslation == nullptr)
        {
            TranslationKeyMapType* pNeutral = pText->GetTranslationKeyMap(kNeutral);
            pTranslation = pNeutral != nullptr ? pNeutral->GetTranslation(sLookupKey) : nullptr;
        }
        if (pTranslation != nullptr)
            return pTranslation->GetResultValue();

        if (!bReturnBlank)
            OBJECT_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Missing Translation, [%s:%s]", sLanguageCode.c_str(),
                           sLookupKey.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OBJECT_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Unhandled exception caught in LangTranslate::TranslateTextKey()!");
        sResult = Marker("$$$ERROR$$$", sLanguageCode, sLookupKey);
    }
    return sResult;
}

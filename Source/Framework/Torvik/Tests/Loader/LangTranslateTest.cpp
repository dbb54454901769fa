// Text translation: texts by language and key from the tracker's translation document,
// the fall-back to "neutral", the marker or empty text for missing texts, and the reports
// of a missing or empty document.
#include <string>

#include <gtest/gtest.h>

#include "CapturedOutput.h"
#include "LangTranslate.h"
#include "TrackedConfigFixture.h"

namespace
{

std::string KeyMap(const std::string& strLanguage, const std::string& strTranslations)
{
    return "<TranslationKeyMap language='" + strLanguage + "'>" + strTranslations + "</TranslationKeyMap>";
}

std::string Translation(const std::string& strKey, const std::string& strText)
{
    return "<Translation LookupData='" + strKey + "'><ResultValue>" + strText + "</ResultValue></Translation>";
}

std::string TranslationDocument(const std::string& strKeyMaps)
{
    return "<TranslationConfig><TranslationText>" + strKeyMaps + "</TranslationText></TranslationConfig>";
}

class LangTranslateTest : public TrackedConfigFixture
{
protected:
    // A translator initialised against the document; the standard output of the start.
    std::string Start(LangTranslate& translator, const std::string& strDocument)
    {
        ServeConfigs({{"TranslationConfig", strDocument}});
        return CapturedOutputOf([&]() { translator.Initialize(); });
    }

    // The translation and the standard output it wrote.
    static std::pair<std::string, std::string> Translate(LangTranslate& translator, const char* szLanguage,
                                                         const char* szKey, bool bReturnBlank)
    {
        std::string strResult;
        const std::string strOut = CapturedOutputOf(
            [&]() { strResult = translator.TranslateTextKey(szLanguage, szKey, bReturnBlank); });
        return {strResult, strOut};
    }
};

} // namespace

TEST_F(LangTranslateTest, TextsComeFromTheLanguageOrNeutralElseTheMarkerOrBlank)
{
    LangTranslate translator;
    const std::string strStart = Start(
        translator,
        TranslationDocument(KeyMap("neutral", Translation("key", "Neutral text") + Translation("only", "Only neutral") +
                                                  Translation("blank", "")) +
                            KeyMap("de", Translation("key", "Deutscher Text") + Translation("pct", "100%s"))));
    EXPECT_EQ(1, CaptureLines(strStart, "CAPTURE_LEVEL_NORMAL", "Initializing Language Translator")) << strStart;
    EXPECT_EQ(1, AllCaptureLines(strStart)) << strStart;

    struct Row
    {
        const char* szLanguage;
        const char* szKey;
        bool bReturnBlank;
        const char* szResult;
        const char* szNormalLine;  // or null
        const char* szWarningLine; // or null
    };
    const Row rows[] = {
        {"de", "key", false, "Deutscher Text", nullptr, nullptr},
        {"de", "pct", false, "100%s", nullptr, nullptr},
        {"de", "only", false, "Only neutral", nullptr, nullptr},
        {"de", "blank", false, "", nullptr, nullptr},
        {"fr", "key", false, "Neutral text", "No Elements for Language, [fr:key]", nullptr},
        // Language codes compare with case.
        {"DE", "key", false, "Neutral text", "No Elements for Language, [DE:key]", nullptr},
        // The default language is empty.
        {"", "key", false, "Neutral text", "No Elements for Language, [:key]", nullptr},
        {"fr", "missing", false, "[fr:missing]", "No Elements for Language, [fr:missing]",
         "Missing Translation, [fr:missing]"},
        {"de", "missing", false, "[de:missing]", nullptr, "Missing Translation, [de:missing]"},
        {"de", "missing", true, "", nullptr, nullptr},
        // A key is text, never a format.
        {"de", "%s%n", false, "[de:%s%n]", nullptr, "Missing Translation, [de:%s%n]"},
        {"de", "", false, "", nullptr, nullptr},
        {"fr", "", false, "", nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        const auto result = Translate(translator, row.szLanguage, row.szKey, row.bReturnBlank);
        const std::string strCase = std::string(row.szLanguage) + ":" + row.szKey;
        EXPECT_EQ(row.szResult, result.first) << strCase;
        const std::string& strOut = result.second;
        int nLines = 0;
        if (row.szNormalLine != nullptr)
        {
            EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_NORMAL", row.szNormalLine)) << strCase << strOut;
            ++nLines;
        }
        if (row.szWarningLine != nullptr)
        {
            EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", row.szWarningLine)) << strCase << strOut;
            ++nLines;
        }
        EXPECT_EQ(nLines, AllCaptureLines(strOut)) << strCase << strOut;
    }
}

TEST_F(LangTranslateTest, WithoutNeutralTextsAMissingLanguageGivesTheMarker)
{
    LangTranslate translator;
    Start(translator, TranslationDocument(KeyMap("de", Translation("key", "Deutscher Text"))));
    const auto result = Translate(translator, "fr", "key", false);
    EXPECT_EQ("[fr:key]", result.first);
    EXPECT_EQ(1, CaptureLines(result.second, "CAPTURE_LEVEL_NORMAL", "No Elements for Language, [fr:key]"))
        << result.second;
    EXPECT_EQ(1, AllCaptureLines(result.second)) << result.second;
}

TEST_F(LangTranslateTest, AMissingOrEmptyDocumentIsReportedOnEveryTranslation)
{
    // Never initialised, and initialised without a document being served.
    LangTranslate unstarted;
    LangTranslate invalid;
    const std::string strStart = Start(invalid, "");
    EXPECT_EQ(1, CountOf(strStart, "] Initialization of the translation table failed: ")) << strStart;

    for (LangTranslate* pTranslator : {&unstarted, &invalid})
    {
        auto result = Translate(*pTranslator, "de", "key", true);
        EXPECT_EQ("", result.first);
        EXPECT_EQ(1, CaptureLines(result.second, "CAPTURE_LEVEL_WARNING", "Config Not Valid, [de:key]"))
            << result.second;
        result = Translate(*pTranslator, "de", "key", false);
        EXPECT_EQ("[de:key]", result.first);
        result = Translate(*pTranslator, "de", "", false);
        EXPECT_EQ("", result.first);
        EXPECT_EQ("", result.second);
    }
}

TEST_F(LangTranslateTest, ADocumentWithoutTextsIsReported)
{
    LangTranslate translator;
    Start(translator, "<TranslationConfig/>");
    const auto result = Translate(translator, "de", "key", false);
    EXPECT_EQ("[de:key]", result.first);
    EXPECT_EQ(1, CaptureLines(result.second, "CAPTURE_LEVEL_WARNING", "No Text Translation, [de:key]"))
        << result.second;
    EXPECT_EQ(1, AllCaptureLines(result.second)) << result.second;
}

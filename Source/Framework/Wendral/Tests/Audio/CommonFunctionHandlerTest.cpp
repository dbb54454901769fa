// The common audio function handler: spoken amounts in both forms with the configured
// currency words, amount texts, the parameter reference of its three functions, the
// function table's look-up, and the process locale left alone.
#include <gtest/gtest.h>

#include <clocale>
#include <thread>

#include "AudioFixture.h"
#include "AudioFunctionType.h"
#include "CommonFunctionHandlerBase.h"

namespace AudioTesting
{
namespace
{

using ThreadTreeTesting::HasLine;
typedef std::vector<zelkString> Keys;

class CommonFunctionHandlerTest : public AudioTest
{
protected:
    // The handler goes first, while the option store and the factory map it was built on still
    // exist.
    void TearDown() override
    {
        m_pHandler.reset();
        AudioTest::TearDown();
    }

    // The configuration has to be served before the handler is constructed. Options given here
    // replace the defaults of the store, such as "USD" for "LocalCurrency".
    CommonFunctionHandlerBase& MakeHandler(const std::map<std::string, std::string>& options = {})
    {
        Serve(LaneLookup(), options);
        m_pHandler.reset(new CommonFunctionHandlerBase("init"));
        return *m_pHandler;
    }

    // The function with these parameter references.
    static std::unique_ptr<AudioFunctionType> Function(const char* szName, const std::vector<const char*>& vRefs)
    {
        std::unique_ptr<AudioFunctionType> pFunction(new AudioFunctionType(true));
        pFunction->SetName(szName);
        for (const char* szRef : vRefs)
            pFunction->AddNewParmRef(szRef);
        return pFunction;
    }

    // Runs one function through the handler's look-up by name, so m_pHandler must be set first.
    // The default reference "0" picks the first of vParms. The keys leave the lambda by reference
    // because CapturedOutputOf returns only the text.
    Keys Call(const char* szName, const Keys& vParms, const char* szLanguage, std::string* pOut = nullptr,
              const std::vector<const char*>& vRefs = {"0"})
    {
        std::unique_ptr<AudioFunctionType> pFunction = Function(szName, vRefs);
        Keys vKeys;
        const std::string strOut =
            CapturedOutputOf([&] { vKeys = m_pHandler->CallAudioFunction(szName, vParms, pFunction.get(), szLanguage); });
        if (pOut != nullptr)
            *pOut = strOut;
        return vKeys;
    }

    std::unique_ptr<CommonFunctionHandlerBase> m_pHandler;
};

// An empty list gives "", which is how the cases below say that nothing is spoken.
std::string Joined(const Keys& vKeys)
{
    std::string strText;
    for (const zelkString& strKey : vKeys)
        strText += (strText.empty() ? "" : ", ") + std::string(strKey);
    return strText;
}

TEST_F(CommonFunctionHandlerTest, AmountsSpeakTheWorkedListsInTheShortAndTheCurrencyUnitsForm)
{
    MakeHandler();
    EXPECT_EQ("Common", std::string(m_pHandler->GetLanguageID()));
    struct Case
    {
        // Without a decimal point the digits count minor units, so "1234" is 12 main units and 34
        // minor ones.
        const char* Amount; // minor units
        // A currency word comes only when one of the two parts is zero: "200" ends in USDollars
        // and "5" in USCents, but "1234" is just its two numbers. Minor units below ten after a
        // main part get "Oh" before them, so "505" is N-0005, Oh, N-0005.
        const char* Short;  // en_US, with its own currency words
        // Each part that is not zero gets its word, singular for one and plural otherwise: "101"
        // is One, Dollar, One, Cent. An amount of zero is spoken as N-0000, Dollars.
        const char* Units;  // fr_FR, which has no map: Common's words
    };
    // The main part is spoken in groups of three digits with N-1000 between them. N-0100+ is a
    // hundred with more to follow in its own group: "10100" has 101 and gives N-0100+, One, while
    // "10050000" has 100 thousand and gives plain N-0100. The other hundreds keep one form, as 456
    // does with N-0400, N-0056.
    const Case cases[] = {
        {"0", "N-0000, USDollars", "N-0000, Dollars"},
        {"1", "One, USCent", "One, Cent"},
        {"5", "N-0005, USCents", "N-0005, Cents"},
        {"100", "One, USDollar", "One, Dollar"},
        {"101", "One, Oh, One", "One, Dollar, One, Cent"},
        {"150", "One, N-0050", "One, Dollar, N-0050, Cents"},
        {"200", "N-0002, USDollars", "N-0002, Dollars"},
        {"505", "N-0005, Oh, N-0005", "N-0005, Dollars, N-0005, Cents"},
        {"1234", "N-0012, N-0034", "N-0012, Dollars, N-0034, Cents"},
        {"10000", "N-0100, USDollars", "N-0100, Dollars"},
        {"10100", "N-0100+, One, USDollars", "N-0100+, One, Dollars"},
        {"12345", "N-0100+, N-0023, N-0045", "N-0100+, N-0023, Dollars, N-0045, Cents"},
        {"123456", "One, N-1000, N-0200, N-0034, N-0056", "One, N-1000, N-0200, N-0034, Dollars, N-0056, Cents"},
        {"10050000", "N-0100, N-1000, N-0500, USDollars", "N-0100, N-1000, N-0500, Dollars"},
        {"10100000", "N-0100+, One, N-1000, USDollars", "N-0100+, One, N-1000, Dollars"},
        {"12345678", "N-0100+, N-0023, N-1000, N-0400, N-0056, N-0078",
         "N-0100+, N-0023, N-1000, N-0400, N-0056, Dollars, N-0078, Cents"},
        {"99999999", "N-0900, N-0099, N-1000, N-0900, N-0099, N-0099",
         "N-0900, N-0099, N-1000, N-0900, N-0099, Dollars, N-0099, Cents"},
    };
    for (const Case& c : cases)
    {
        // One handler serves both calls, so the language argument alone picks the form and the
        // words.
        EXPECT_EQ(c.Short, Joined(Call("VoiceAmount", {c.Amount}, "en_US"))) << c.Amount;
        EXPECT_EQ(c.Units, Joined(Call("VoiceAmount", {c.Amount}, "fr_FR"))) << c.Amount;
    }
}

TEST_F(CommonFunctionHandlerTest, TheCurrencyUnitsOptionGivesEveryLanguageTheCurrencyUnitsForm)
{
    MakeHandler({{"EnableCurrencyUnitsAudio", "true"}});
    // The option changes the form but not the words: en_US still uses its own map, where the short
    // form would be One, Oh, One.
    EXPECT_EQ("One, USDollar, One, USCent", Joined(Call("VoiceAmount", {"101"}, "en_US")));
}

TEST_F(CommonFunctionHandlerTest, AmountTextsAreReadInMainUnitsWithADecimalPointAndWithoutTheirSign)
{
    MakeHandler();
    struct Case
    {
        const char* Text;
        const char* Keys;
        const char* Line; // a warning the text gives, or ""
    };
    // "12.34" and "250" both end up as minor units, 1234 and 250. The limit is inclusive:
    // 999999.99 is 99999999 and is spoken, and 1000000.00 is one more and is refused. A far larger
    // amount that still fits 64 bits is reported as 100000000 too, so the warning does not always
    // show the amount given.
    const Case cases[] = {
        {"12.34", "N-0012, N-0034", ""},
        {"250", "N-0002, N-0050", ""},
        {"-2.50", "N-0002, N-0050", ""},
        {"$1,234.56", "One, N-1000, N-0200, N-0034, N-0056", ""},
        {"999999.99", "N-0900, N-0099, N-1000, N-0900, N-0099, N-0099", ""},
        {"1000000.00", "", "VoiceAmount(): Amount (100000000) exceeded maximum (99999999).  No amount will be played."},
        {"-99999999999999999999999", "", // beyond 64 bits: not read
         "VoiceAmount(): Amount '-99999999999999999999999' is not an amount.  No amount will be played."},
        {"-99999999999", "", "VoiceAmount(): Amount (100000000) exceeded maximum (99999999).  No amount will be played."},
        {"abc", "", "VoiceAmount(): Amount 'abc' is not an amount.  No amount will be played."},
        {"", "", "VoiceAmount(): Amount '' is not an amount.  No amount will be played."},
        {"1.2.3", "", "VoiceAmount(): Amount '1.2.3' is not an amount.  No amount will be played."},
    };
    for (const Case& c : cases)
    {
        std::string strOut;
        EXPECT_EQ(c.Keys, Joined(Call("VoiceAmount", {c.Text}, "en_US", &strOut))) << c.Text;
        // Only rows with a line look at the output; for the others the keys alone count.
        if (c.Line[0] != '\0')
        {
            EXPECT_TRUE(HasLine(strOut, {c.Line})) << c.Text << "\n" << strOut;
        }
    }
}

TEST_F(CommonFunctionHandlerTest, AnAmountLeavesTheProcessLocaleAsItWas)
{
    MakeHandler();
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns. A null second argument only asks for the locale.
    const std::string strBefore = std::setlocale(LC_ALL, nullptr);
    // Another thread's locale-dependent reading meanwhile sees the process locale ("C").
    std::thread other([] { EXPECT_EQ(1.5, std::strtod("1.5", nullptr)); });
    // "12.34" takes the path that reads a decimal point, the step where a locale could matter.
    EXPECT_EQ("N-0012, N-0034", Joined(Call("VoiceAmount", {"12.34"}, "en_US")));
    // A thread that is still joinable when destroyed ends the program.
    other.join();
    EXPECT_EQ(strBefore, std::setlocale(LC_ALL, nullptr));
}

TEST_F(CommonFunctionHandlerTest, WithoutALocalCurrencyNoCurrencyWordIsSpoken)
{
    MakeHandler({{"LocalCurrency", ""}});
    std::string strOut;
    // The number is still spoken, only its word is left out. 200 is two main units, hence Type =
    // Note and Plural = 1 in both warnings, and fr_FR has no currency map, hence Lang = Common.
    EXPECT_EQ("N-0002", Joined(Call("VoiceAmount", {"200"}, "fr_FR", &strOut)));
    EXPECT_TRUE(HasLine(strOut, {"CommonFunctionHandlerBase::GetCurrencyAudio()  Invalid Local Currency Defined for "
                                 "system: Currency=, Lang = Common, Type = Note, Plural = 1"}))
        << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CommonFunctionHandlerBase::GetCurrencyAudio()  Currency Audio Match not found: "
                                 "Currency=, Lang = Common, Type = Note, Plural = 1"}))
        << strOut;
}

TEST_F(CommonFunctionHandlerTest, EachFunctionTakesExactlyOneValidParameterReference)
{
    MakeHandler();
    struct Case
    {
        const char* Function;
        std::vector<const char*> Refs;
        const char* Keys;
        const char* Line;
    };
    // The spaces around the first value show that PlayKey and PlayFile return a parameter
    // untrimmed. The second, "500", is five main units when it is spoken as an amount.
    const Keys vParms = {"  Thanks  ", "500"};
    // With two parameters the valid references are 0 and 1, so "2" is the first one past the end
    // and "-1" lies below the start. A wrong number of references gives no keys even when each of
    // them is valid.
    const Case cases[] = {
        {"PlayKey", {"0"}, "  Thanks  ", ""},
        {"PlayFile", {"1"}, "500", ""},
        {"PlayFile", {"x"}, "  Thanks  ", ""}, // not a number: parameter 0
        {"VoiceAmount", {"1"}, "N-0005, USDollars", ""},
        {"PlayKey", {}, "", "Unable to process audio command function: Invalid number of parameters for function 'PlayKey'."},
        {"VoiceAmount", {"0", "1"}, "",
         "Unable to process audio command function: Invalid number of parameters for function 'VoiceAmount'."},
        {"PlayFile", {"2"}, "",
         "Unable to process audio command function: Invalid parameter reference '2' for function 'PlayFile'."},
        {"PlayKey", {"-1"}, "",
         "Unable to process audio command function: Invalid parameter reference '-1' for function 'PlayKey'."},
    };
    for (const Case& c : cases)
    {
        std::string strOut;
        EXPECT_EQ(c.Keys, Joined(Call(c.Function, vParms, "en_US", &strOut, c.Refs))) << c.Function;
        if (c.Line[0] != '\0')
        {
            EXPECT_TRUE(HasLine(strOut, {c.Line})) << c.Function << "\n" << strOut;
        }
    }
}

// A handler that overrides one function, registers a second "PlayKey" and one that throws.
class ProbeHandler : public CommonFunctionHandlerBase
{
public:
    // The base constructor runs first and has already registered its own "PlayKey", so the entry
    // added here stands behind it.
    ProbeHandler() : CommonFunctionHandlerBase("")
    {
        m_AudioFunctions.AddMethodPointer("PlayKey", &ProbeHandler::Second, this);
        m_AudioFunctions.AddMethodPointer("Throw", &ProbeHandler::Throw, this);
    }
    // Not registered again: the base's table entry reaches this override through the virtual call.
    Keys VoiceAmount(Keys, AudioFunctionType*, const char*) override { return {"overridden"}; }
    Keys Second(Keys, AudioFunctionType*, const char*) { return {"second"}; }
    // An int is not a std::exception, so only a handler that catches everything stops it.
    Keys Throw(Keys, AudioFunctionType*, const char*) { throw 1; }
};

TEST_F(CommonFunctionHandlerTest, FunctionsAreFoundByExactNameTheFirstOfANameAndTheOverride)
{
    Serve(LaneLookup());
    // Built here because MakeHandler would create the plain base handler; that is also why the
    // test calls Serve itself.
    m_pHandler.reset(new ProbeHandler());
    std::string strOut;
    // Only the case of the first letter differs, and that is enough for the look-up to fail with a
    // warning and no keys.
    EXPECT_EQ("", Joined(Call("voiceAmount", {"1"}, "en_US", &strOut)));
    EXPECT_TRUE(HasLine(strOut, {"AudioFunctionHandlerBase::CallAudioFunction:  Unable to process audio command "
                                 "function: Unknown function 'voiceAmount'."}))
        << strOut;
    EXPECT_EQ("overridden", Joined(Call("VoiceAmount", {"1"}, "en_US")));
    // The result is the parameter, not "second", so the earlier entry of the name won.
    EXPECT_EQ("first", Joined(Call("PlayKey", {"first"}, "en_US")));
    // The exception stays inside CallAudioFunction, and the caller sees just an empty list.
    EXPECT_EQ("", Joined(Call("Throw", {"1"}, "en_US")));
}

} // namespace
} // namespace AudioTesting

// The audio event processor on a recording source: audio events become command packets at
// the front of the device thread's queue, keys resolve along the language and "Common"
// fallbacks into files found along the search orders, and bad documents play nothing.
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "AudioFunctionType.h"

namespace AudioTesting
{
namespace
{

using ThreadTreeTesting::HasLine;
typedef std::vector<std::string> Lines;

std::string Phrase(const std::string& strKey, const std::string& strLanguage, const Lines& vParms,
                   const std::string& strExtra = "")
{
    std::string strParms;
    for (const std::string& strParm : vParms)
        strParms += "<Parm>" + strParm + "</Parm>";
    return "<AudioEvent><Phrase><Key>" + strKey + "</Key><LanguageCode>" + strLanguage +
           "</LanguageCode></Phrase><ParmList>" + strParms + "</ParmList>" + strExtra + "</AudioEvent>";
}

std::string FileKey(const std::string& strKey, const std::string& strLanguage, const std::string& strExtra = "")
{
    return "<AudioEvent><File><Key>" + strKey + "</Key><LanguageCode>" + strLanguage + "</LanguageCode></File>" +
           strExtra + "</AudioEvent>";
}

class AudioEventProcessorTest : public AudioTest
{
};

TEST_F(AudioEventProcessorTest, APhraseBecomesPlayCommandsAtTheFrontOfTheQueueInResolvedOrder)
{
    Serve(LaneLookup());
    MakeProcessor();
    const std::string strOut = Process(Phrase("TotalDue", "en_US", {"12.34"}, "<Group>Totals</Group>"));
    const std::string strTail = " Group=Totals AllowAbort=false OnCancel= AllowQueueing=true";
    EXPECT_EQ((Lines{"self-front Audio/Audio PlayAudio FileName=..\\Sounds\\en_US\\YourTotalIs.wav Priority=normal" +
                         strTail,
                     "self-front Audio/Audio PlayAudio FileName=..\\Sounds\\en_US\\N-0012.wav Priority=normal" + strTail,
                     "self-front Audio/Audio PlayAudio FileName=..\\Sounds\\en_US\\N-0034.wav Priority=normal" + strTail}),
              Commands())
        << strOut;
    // Posted last first, so that they stand in the queue in the resolved order.
    EXPECT_EQ("..\\Sounds\\en_US\\N-0034.wav", std::string(m_source.m_sent.front().Control()->GetCustomPropertyValue("FileName")));
    EXPECT_TRUE(HasLine(strOut, {"Processing audio phrase, key = 'TotalDue', language = 'en_US'"})) << strOut;
}

TEST_F(AudioEventProcessorTest, KeysFallBackFromTheLanguageToCommonToKeyNotFound)
{
    Serve(LaneLookup());
    MakeProcessor();
    struct Case
    {
        const char* Key;
        const char* Language;
        const char* File;
    };
    const Case cases[] = {
        {"Welcome", "en_US", "..\\Sounds\\en_US\\Welcome_en.wav"},      // the language's entry wins
        {"Welcome", "de_DE", "..\\Sounds\\Common\\Welcome_common.wav"}, // no de_DE map: Common's
        {"Thanks", "en_US", "..\\Sounds\\Common\\Thanks.wav"},          // only in Common
        {"Nowhere", "en_US", "..\\Sounds\\en_US\\Beep.wav"},            // the language's KEY_NOT_FOUND
        {"Nowhere", "de_DE", "..\\Sounds\\Common\\Boop.wav"},           // Common's KEY_NOT_FOUND
        {"Cancelled", "en_US", "..\\Sounds\\en_US\\Goodbye.wav"},       // a phrase of two keys...
    };
    for (const Case& c : cases)
    {
        const std::vector<zelkString> vFiles = m_pProcessor->GetFilesByKey(c.Language, c.Key, nullptr, nullptr, nullptr);
        ASSERT_FALSE(vFiles.empty()) << c.Key << " " << c.Language;
        EXPECT_EQ(c.File, std::string(vFiles[0])) << c.Key << " " << c.Language;
    }
    // ...gives both files in order.
    EXPECT_EQ((std::vector<zelkString>{"..\\Sounds\\en_US\\Goodbye.wav", "..\\Sounds\\Common\\Thanks.wav"}),
              m_pProcessor->GetFilesByKey("en_US", "Cancelled", nullptr, nullptr, nullptr));
}

TEST_F(AudioEventProcessorTest, WithoutAnEntryTheKeyIsAFileNameTriedWithEveryExtensionAlongEveryPath)
{
    Serve(BareLookup());
    MakeProcessor();
    // Only Chime.mp3 exists: "wav" is tried first, then "mp3".
    EXPECT_EQ((std::vector<zelkString>{"..\\Sounds\\en_US\\Chime.mp3"}),
              m_pProcessor->GetFilesByKey("en_US", "Chime", nullptr, nullptr, nullptr));
    // "%SECURITY_CONTENT%" is "FullLane" by default.
    EXPECT_EQ((std::vector<zelkString>{"..\\Sounds\\FullLane\\en_US\\Secure.wav"}),
              m_pProcessor->GetFilesByKey("en_US", "Secure", nullptr, nullptr, nullptr));
    std::vector<zelkString> vNone;
    const std::string strOut = CapturedOutputOf(
        [&] { vNone = m_pProcessor->GetFilesByKey("en_US", "Missing", nullptr, nullptr, nullptr); });
    EXPECT_TRUE(vNone.empty());
    EXPECT_TRUE(HasLine(strOut, {"AUDIO FILE OR KEY NOT FOUND: 'Missing'.  Unable to find a matching file based on "
                                 "the path / extension search order."}))
        << strOut;

    // An empty language finds nothing.
    const std::string strEmpty = CapturedOutputOf([&] { vNone = m_pProcessor->GetFilesByKey("", "Chime", nullptr, nullptr, nullptr); });
    EXPECT_TRUE(vNone.empty());
    EXPECT_TRUE(HasLine(strEmpty, {"Unable to process audio file lookup, 'Chime'.  No language specified."})) << strEmpty;
}

TEST_F(AudioEventProcessorTest, TheLaneSecurityOptionNamesTheSecurityContentFolder)
{
    Serve(BareLookup(), {{"LaneSecurityContentFolder", "Kiosk"}});
    MakeProcessor();
    EXPECT_EQ((std::vector<zelkString>{"..\\Sounds\\Kiosk\\en_US\\Secure.mp3"}),
              m_pProcessor->GetFilesByKey("en_US", "Secure", nullptr, nullptr, nullptr));
}

TEST_F(AudioEventProcessorTest, TheOutermostKeySetsPriorityAbortAndQueueingUnlessTheEventSaysOtherwise)
{
    Serve(LaneLookup());
    MakeProcessor();
    struct Case
    {
        const char* Key;
        const char* Priority; // as the event gives it
        const char* AllowAbort;
        const char* WantPriority;
        const char* WantAllowAbort;
        bool WantQueueing;
    };
    const Case cases[] = {
        {"TotalDue", "", "", "normal", "false", true},
        {"TotalDue", "high", "true", "high", "true", true},
        {"Thanks", "", "", "low", "true", false},   // defaults of an entry without settings
        {"Missing", "", "", "low", "true", false},  // KEY_NOT_FOUND's entry
    };
    for (const Case& c : cases)
    {
        zelkString strPriority = c.Priority;
        zelkString strAllowAbort = c.AllowAbort;
        bool bQueueing = !c.WantQueueing;
        m_pProcessor->GetFilesByKey("en_US", c.Key, &strPriority, &strAllowAbort, &bQueueing);
        EXPECT_EQ(c.WantPriority, std::string(strPriority)) << c.Key;
        EXPECT_EQ(c.WantAllowAbort, std::string(strAllowAbort)) << c.Key;
        EXPECT_EQ(c.WantQueueing, bQueueing) << c.Key;
    }
}

TEST_F(AudioEventProcessorTest, PhrasesAreChosenByTheirConditionsOverTheEventsParameters)
{
    Serve(LaneLookup());
    MakeProcessor();
    // Two parameters: the first phrase refers to a third and fails, the second holds.
    std::string strOut = Process(Phrase("ByCard", "en_US", {"x", "Card"}));
    EXPECT_EQ((Lines{"..\\Sounds\\en_US\\Welcome_en.wav"}), PlayedFiles());
    EXPECT_TRUE(HasLine(strOut, {"Invalid parm reference: The 'Condition' element tried to reference parm '2', which "
                                 "does not exist."}))
        << strOut;
    // A phrase without conditions holds.
    m_source.m_sent.clear();
    Process(Phrase("ByCard", "en_US", {"x", "Cash"}));
    EXPECT_EQ((Lines{"..\\Sounds\\en_US\\Goodbye.wav"}), PlayedFiles());
}

TEST_F(AudioEventProcessorTest, FunctionResultsAreKeysUnlessTheyHoldADotAndOnlyTheFirstFunctionRuns)
{
    Serve(LaneLookup());
    MakeProcessor();
    // "Mixed" calls PlayKey only: "Thanks" is a key; "Named" calls PlayFile: "one.wav" a file.
    Process(Phrase("Mixed", "en_US", {"Thanks"}));
    EXPECT_EQ((Lines{"..\\Sounds\\Common\\Thanks.wav"}), PlayedFiles());
    m_source.m_sent.clear();
    Process(Phrase("Named", "en_US", {"Thanks", "one.wav"}));
    EXPECT_EQ((Lines{"..\\Sounds\\en_US\\one.wav"}), PlayedFiles());
}

TEST_F(AudioEventProcessorTest, AKeyThatLeadsBackToItselfEndsAtTheDepthLimit)
{
    Serve(LaneLookup());
    MakeProcessor();
    std::vector<zelkString> vFiles;
    const std::string strOut =
        CapturedOutputOf([&] { vFiles = m_pProcessor->GetFilesByKey("en_US", "Loop", nullptr, nullptr, nullptr); });
    EXPECT_TRUE(vFiles.empty());
    EXPECT_EQ(1, CountOf(strOut, "Audio key 'Loop' not resolved: keys nested deeper than 16")) << strOut;
}

TEST_F(AudioEventProcessorTest, FileRequestsPlayAValueUnchangedAndTurnOnCancelIntoItsFiles)
{
    Serve(LaneLookup());
    MakeProcessor();
    Process("<AudioEvent><File><Value>C:\\Any\\thing.wav</Value><Key>Welcome</Key><LanguageCode>en_US</LanguageCode></File></AudioEvent>");
    Process("<AudioEvent><File><Value>C:\\Any\\thing.wav</Value><LanguageCode>en_US</LanguageCode></File>"
            "<Priority>low</Priority><OnCancel>Cancelled</OnCancel></AudioEvent>");
    const Lines vCommands = Commands();
    // The key wins over the value; a value is played as it is, never queued again.
    EXPECT_EQ((Lines{"self-front Audio/Audio PlayAudio FileName=..\\Sounds\\en_US\\Welcome_en.wav Priority=high Group= "
                     "AllowAbort=true OnCancel= AllowQueueing=false",
                     "self-front Audio/Audio PlayAudio FileName=C:\\Any\\thing.wav Priority=low Group= AllowAbort= "
                     "OnCancel=..\\Sounds\\en_US\\Goodbye.wav|..\\Sounds\\Common\\Thanks.wav| AllowQueueing=false"}),
              Lines(vCommands.rbegin(), vCommands.rend()));
}

TEST_F(AudioEventProcessorTest, DefaultLanguageComesFromTheShopperLanguageOption)
{
    Serve(LaneLookup(), {{"DefaultShopperLanguage", "de_DE"}});
    MakeProcessor();
    Process(FileKey("Welcome", "DEFAULT"));
    EXPECT_EQ((Lines{"..\\Sounds\\Common\\Welcome_common.wav"}), PlayedFiles());
}

TEST_F(AudioEventProcessorTest, StopRequestsStopByPriorityBeforeGroup)
{
    Serve(LaneLookup());
    MakeProcessor();
    Process("<AudioEvent><Stop/><Priority>high</Priority><Group>G</Group><File><Key>Welcome</Key></File></AudioEvent>");
    Process("<AudioEvent><Stop/><Group>G</Group></AudioEvent>");
    const std::string strOut = Process("<AudioEvent><Stop/></AudioEvent>");
    EXPECT_EQ((Lines{"self-front Audio/Audio StopByGroup Group=G", "self-front Audio/Audio StopByPriority Priority=high"}),
              Commands());
    EXPECT_TRUE(HasLine(strOut, {"Unable to process audio command: unknown 'Stop' request, xml = "})) << strOut;
}

TEST_F(AudioEventProcessorTest, BadDocumentsAreLoggedAndPlayNothing)
{
    Serve(LaneLookup());
    MakeProcessor();
    struct Case
    {
        const char* Document;
        const char* Line;
    };
    const Case cases[] = {
        {"<AudioEvent><Phrase", "Unable to process audio command: unloaded or NULL xml data."},
        {"<AudioEvent><Phrase><LanguageCode>en_US</LanguageCode></Phrase></AudioEvent>",
         "Unable to process audio command: unknown 'Phrase' request, xml = "},
        {"<AudioEvent><File><LanguageCode>en_US</LanguageCode></File></AudioEvent>",
         "Unable to process audio command: unknown 'File' request, xml = "},
        {"<AudioEvent><Other/></AudioEvent>", "Unable to process audio command: unknown audio request, xml = "},
        {"<Unrelated/>", "Unable to process audio command: unknown audio request, xml = "},
    };
    for (const Case& c : cases)
    {
        const std::string strOut = Process(c.Document);
        EXPECT_TRUE(HasLine(strOut, {c.Line})) << c.Document << "\n" << strOut;
    }
    const std::string strNull = CapturedOutputOf([&] { m_pProcessor->ProcessAudioEvent(nullptr); });
    EXPECT_TRUE(HasLine(strNull, {"Unable to process audio command: unloaded or NULL xml data."}));
    EXPECT_TRUE(m_source.m_sent.empty());
}

TEST_F(AudioEventProcessorTest, AConfigurationThatDoesNotLoadLeavesFileSearchThatFindsNothing)
{
    Serve("<AudioLookupConfig><Broken>");
    MakeProcessor();
    std::vector<zelkString> vFiles;
    const std::string strOut =
        CapturedOutputOf([&] { vFiles = m_pProcessor->GetFilesByKey("en_US", "Chime", nullptr, nullptr, nullptr); });
    EXPECT_TRUE(vFiles.empty());
    EXPECT_TRUE(HasLine(strOut, {"Configuration is missing path / extension search order."})) << strOut;
}

TEST_F(AudioEventProcessorTest, HandlersAreFiledByTheLanguageTheyReportTheLaterOneOfALanguageStaying)
{
    const std::string strHandlers =
        R"(<FunctionHandlerMap>
    <FunctionHandler language="ignored"><FactoryName>WendralFactory</FactoryName>
      <FactoryMethod>GetNewTaggedFunctionHandler</FactoryMethod><InitializeString>en_US;first</InitializeString></FunctionHandler>
    <FunctionHandler language="ignored2"><FactoryName>WendralFactory</FactoryName>
      <FactoryMethod>GetNewTaggedFunctionHandler</FactoryMethod><InitializeString>en_US;second</InitializeString></FunctionHandler>
    <FunctionHandler language="x"><FactoryName>NoSuchFactory</FactoryName><FactoryMethod>M</FactoryMethod></FunctionHandler>
    <FunctionHandler language="y"><FactoryName>WendralFactory</FactoryName><FactoryMethod>NoSuchMaker</FactoryMethod></FunctionHandler>
  </FunctionHandlerMap>)";
    std::string strLookup = LaneLookup();
    strLookup.replace(strLookup.find("<FunctionHandlerMap>"),
                      strLookup.find("</FunctionHandlerMap>") + 21 - strLookup.find("<FunctionHandlerMap>"), strHandlers);
    Serve(strLookup);
    const std::string strOut = CapturedOutputOf([&] { MakeProcessor(); });
    // A factory name the map does not know still gives the library's own factory, which
    // has no such maker.
    EXPECT_TRUE(HasLine(strOut, {"Error Loading Audio Function Class - Class Method Failed: Factory = NoSuchFactory, "
                                 "Method = M"}))
        << strOut;
    EXPECT_TRUE(HasLine(strOut, {"Error Loading Audio Function Class - Class Method Failed: Factory = WendralFactory, "
                                 "Method = NoSuchMaker"}))
        << strOut;
    AudioFunctionType function(true);
    function.SetName("Tag");
    EXPECT_EQ((std::vector<zelkString>{"en_US;second"}), m_pProcessor->CallFunction(&function, "en_US"));
    // No handler for fr_FR nor for "Common" in this map.
    std::vector<zelkString> vNone;
    const std::string strMissing = CapturedOutputOf([&] { vNone = m_pProcessor->CallFunction(&function, "fr_FR"); });
    EXPECT_TRUE(vNone.empty());
    EXPECT_TRUE(HasLine(strMissing, {"Function Handler Not Found: Function = Tag, Language = fr_FR!!!!"})) << strMissing;
}

} // namespace
} // namespace AudioTesting

// The audio lookup document: loading by name from a base and a feature packet, what the
// audio subsystem reads of it (search orders, function handlers, currency keys, the
// lookups of a language with their functions and phrase expansions), repeated keys kept
// first and logged once, the feature's new language and its replaced and removed lookups,
// the getters at the end of each list, write-back, both dumps and copies.
#include "ConfigTypesTestFixture.h"

#include <functional>
#include <sstream>

#include "AudioExpandPhraseConditionType.h"
#include "AudioExpandPhraseType.h"
#include "AudioExtensionSearchOrderType.h"
#include "AudioFunctionType.h"
#include "AudioGlobalParamsType.h"
#include "AudioKeyMapType.h"
#include "AudioLookupConfigType.h"
#include "AudioLookupType.h"
#include "AudioPathSearchOrderType.h"
#include "CurrencyAudioKeysType.h"
#include "CurrencyAudioMapType.h"
#include "FunctionHandlerMapType.h"
#include "FunctionHandlerType.h"
#include "TestText.h"
#include "VoiceCurrencyType.h"

namespace ConfigTypesTesting
{
namespace
{

// Serves as the name the loader is asked for, and is also the name of the document's root element.
const char* const kConfigName = "AudioLookupConfig";

// The second "en_US" map repeats a language: only the first is kept.
const char* const kBaseAudio = R"(<AudioLookupConfig>
  <GlobalParams>
    <PathSearchOrder>
      <Path Index="2">..\Sounds\%LANGUAGE%</Path>
      <Path Index="1">..\Sounds\Common\%LANGUAGE%</Path>
    </PathSearchOrder>
    <ExtensionSearchOrder><Extension>wav</Extension><Extension>mp3</Extension></ExtensionSearchOrder>
  </GlobalParams>
  <FunctionHandlerMap>
    <FunctionHandler language="Common"><FactoryName>AudioHandlers</FactoryName>
      <FactoryMethod>CreateCommonHandler</FactoryMethod><InitializeString>voice=1</InitializeString></FunctionHandler>
  </FunctionHandlerMap>
  <CurrencyAudioMap language="Common">
    <CurrencyAudioKeys currencyCode="USD">
      <VoiceCurrency index="3" type="Note" plural="1"><Key>Dollars</Key></VoiceCurrency>
      <VoiceCurrency index="1" type="Note" plural="0"><Key>Dollar</Key></VoiceCurrency>
      <VoiceCurrency index="2" type="Coin" plural=" 1"><Key>Cents</Key></VoiceCurrency>
    </CurrencyAudioKeys>
  </CurrencyAudioMap>
  <AudioKeyMap language="en_US">
    <AudioLookup key="TotalDue">
      <FileName>TotalDue.wav</FileName>
      <Function><Name>VoiceAmount</Name><ParmRef>2</ParmRef><ParmRef>0</ParmRef></Function>
      <ExpandPhrase>
        <Key>YourTotal</Key>
        <Condition description="large" parmRef="0" type="NUMERICGT" compareTo="100"><Unused>x</Unused></Condition>
        <Key>Amount</Key>
        <Condition description="card" parmRef="1" type="EQUALS" compareTo="Card"/>
      </ExpandPhrase>
      <ExpandPhrase><Key>Amount</Key></ExpandPhrase>
      <Priority>high</Priority>
      <AllowAbort>false</AllowAbort>
    </AudioLookup>
    <AudioLookup key="Welcome"><FileName>Welcome.wav</FileName><AllowQueueing>1</AllowQueueing></AudioLookup>
    <AudioLookup key="Bye"><FileName>Bye.wav</FileName></AudioLookup>
  </AudioKeyMap>
  <AudioKeyMap language="Common">
    <AudioLookup key="KEY_NOT_FOUND"><FileName>Beep.wav</FileName><Priority>Loud</Priority></AudioLookup>
  </AudioKeyMap>
  <AudioKeyMap language="en_US"><AudioLookup key="Extra"><FileName>Extra.wav</FileName></AudioLookup></AudioKeyMap>
</AudioLookupConfig>)";

// A new language, a lookup replaced, one removed, one overlaid.
const char* const kFeatureAudio = R"(<AudioLookupConfig FeatureID="French">
  <AudioKeyMap language="fr_FR">
    <AudioLookup key="TotalDue"><FileName>Total.wav</FileName></AudioLookup>
  </AudioKeyMap>
  <AudioKeyMap language="en_US">
    <AudioLookup key="Welcome" MergeAction="REPLACE"><FileName>Hello.wav</FileName></AudioLookup>
    <AudioLookup key="Bye" MergeAction="remove"/>
    <AudioLookup key="TotalDue"><AllowQueueing>7</AllowQueueing>
      <Function><Name>PlayKey</Name><ParmRef>3</ParmRef></Function></AudioLookup>
  </AudioKeyMap>
</AudioLookupConfig>)";

// Accepts null and then returns an empty text, because a lookup without a PathSearchOrder element
// has no such object.
std::string Describe(AudioPathSearchOrderType* pPaths)
{
    std::string strText;
    // Stays below the length, as do the other loops here: several of these lists append an entry
    // when read at their length, which would alter the object being described.
    for (int i = 0; pPaths != nullptr && i < pPaths->GetPathLength(); ++i)
        strText += " " + std::string(pPaths->GetPath(i));
    return strText;
}

// The priority is written separately because Properties does not contain it. Without it, a dump
// that lost the priority would still compare equal.
std::string Describe(AudioLookupType& lookup)
{
    std::ostringstream out;
    out << "  Lookup " << Properties(lookup) << " Priority=" << lookup.GetPriority().StringOf()
        << " Paths:" << Describe(lookup.GetPathSearchOrder()) << "\n";
    for (int f = 0; f < lookup.GetFunctionLength(); ++f)
    {
        AudioFunctionType& function = *lookup.GetFunction(f);
        out << "   Function " << function.GetName() << " (";
        for (int p = 0; p < function.GetParmRefLength(); ++p)
            out << (p > 0 ? "," : "") << function.GetParmRef(p);
        out << ")\n";
    }
    for (int e = 0; e < lookup.GetExpandPhraseLength(); ++e)
    {
        AudioExpandPhraseType& phrase = *lookup.GetExpandPhrase(e);
        out << "   Phrase";
        // Conditions and keys are held in two separate lists, so the description gives all
        // conditions first and then the keys. How the two were interleaved in the document is not
        // compared.
        for (int c = 0; c < phrase.GetConditionLength(); ++c)
            out << " [" << Properties(*phrase.GetCondition(c)) << "]";
        for (int k = 0; k < phrase.GetKeyLength(); ++k)
            out << " " << phrase.GetKey(k);
        out << "\n";
    }
    return out.str();
}

// Everything the audio subsystem reads of the document, in list order.
std::string Describe(AudioLookupConfigType& root)
{
    std::ostringstream out;
    // Absent children are skipped, so a root with no elements yields an empty description and can
    // still be compared.
    if (AudioGlobalParamsType* pGlobal = root.GetGlobalParams())
    {
        out << "Paths:" << Describe(pGlobal->GetPathSearchOrder()) << "\nExtensions:";
        // The extension list can be missing even when GlobalParams is there, so it is tested on
        // its own before its length is used.
        for (int i = 0; pGlobal->GetExtensionSearchOrder() && i < pGlobal->GetExtensionSearchOrder()->GetExtensionLength();
             ++i)
            out << " " << pGlobal->GetExtensionSearchOrder()->GetExtension(i);
        out << "\n";
    }
    for (int i = 0; root.GetFunctionHandlerMap() && i < root.GetFunctionHandlerMap()->GetFunctionHandlerLength(); ++i)
        out << "Handler " << Properties(*root.GetFunctionHandlerMap()->GetFunctionHandler(i)) << "\n";
    for (int m = 0; m < root.GetCurrencyAudioMapLength(); ++m)
    {
        CurrencyAudioMapType& map = *root.GetCurrencyAudioMap(m);
        out << "Currencies " << map.Getlanguage() << "\n";
        for (int k = 0; k < map.GetCurrencyAudioKeysLength(); ++k)
        {
            CurrencyAudioKeysType& keys = *map.GetCurrencyAudioKeys(k);
            out << " " << keys.GetcurrencyCode() << ":";
            for (int v = 0; v < keys.GetVoiceCurrencyLength(); ++v)
                out << " [" << Properties(*keys.GetVoiceCurrency(v)) << "]";
            out << "\n";
        }
    }
    for (int m = 0; m < root.GetAudioKeyMapLength(); ++m)
    {
        AudioKeyMapType& map = *root.GetAudioKeyMap(m);
        out << "Keys " << map.Getlanguage() << "\n";
        for (int k = 0; k < map.GetAudioLookupLength(); ++k)
            out << Describe(*map.GetAudioLookup(k));
    }
    return out.str();
}

class AudioTypesTest : public ConfigTypesTest
{
protected:
    // Packets are merged in list order, so the base has to come first. The result is read-only,
    // and tests that change values use Read instead.
    static std::unique_ptr<AudioLookupConfigType> LoadAudio(std::vector<std::string> vPackets)
    {
        return LoadByName<AudioLookupConfigType>(kConfigName, std::move(vPackets));
    }
};

} // namespace

TEST_F(AudioTypesTest, TheDocumentLoadsByNameAndAnswersTheAudioSubsystemsLookups)
{
    std::unique_ptr<AudioLookupConfigType> pRoot = LoadAudio({kBaseAudio});

    AudioGlobalParamsType* pGlobal = pRoot->GetGlobalParams();
    ASSERT_NE(nullptr, pGlobal);
    EXPECT_EQ("GlobalParams", Str(pGlobal->GetContainerName()));
    AudioPathSearchOrderType* pPaths = pGlobal->GetPathSearchOrder();
    ASSERT_NE(nullptr, pPaths);
    ASSERT_EQ(2, pPaths->GetPathLength());
    // Positions follow the document and not the Index attribute: the path with Index "2" comes
    // first in the packet and so sits at position 0.
    EXPECT_EQ("..\\Sounds\\%LANGUAGE%", Str(pPaths->GetPath(0)));
    // The zelkString argument selects the getter that searches by key; a plain number selects the
    // one by position. Key "1" is the second path, at position 1 of the list.
    EXPECT_EQ("..\\Sounds\\Common\\%LANGUAGE%", Str(pPaths->GetPath(zelkString("1"))));
    // Keys are compared as text, so "01" does not find the path filed under "1".
    EXPECT_EQ("", Str(pPaths->GetPath(zelkString("01"))));
    ASSERT_NE(nullptr, pGlobal->GetExtensionSearchOrder());
    ASSERT_EQ(2, pGlobal->GetExtensionSearchOrder()->GetExtensionLength());
    EXPECT_EQ("mp3", Str(pGlobal->GetExtensionSearchOrder()->GetExtension(1)));

    ASSERT_NE(nullptr, pRoot->GetFunctionHandlerMap());
    FunctionHandlerType* pHandler = pRoot->GetFunctionHandlerMap()->GetFunctionHandler(zelkString("Common"));
    ASSERT_NE(nullptr, pHandler);
    EXPECT_EQ("FactoryName=AudioHandlers|FactoryMethod=CreateCommonHandler|InitializeString=voice=1|language=Common",
              Properties(*pHandler));

    // The currency keys in document order, not by index.
    ASSERT_NE(nullptr, pRoot->GetCurrencyAudioMap(zelkString("Common")));
    EXPECT_EQ(nullptr, pRoot->GetCurrencyAudioMap(zelkString("en_US")));
    CurrencyAudioKeysType* pUsd = pRoot->GetCurrencyAudioMap(zelkString("Common"))->GetCurrencyAudioKeys(zelkString("USD"));
    ASSERT_NE(nullptr, pUsd);
    ASSERT_EQ(3, pUsd->GetVoiceCurrencyLength());
    EXPECT_EQ("Key=Dollars|index=3|type=Note|plural=1", Properties(*pUsd->GetVoiceCurrency(0)));
    EXPECT_EQ("Dollar", Str(pUsd->GetVoiceCurrency(1)->GetKey()));
    EXPECT_EQ(0, pUsd->GetVoiceCurrency(1)->Getplural());
    EXPECT_EQ("Coin", Str(pUsd->GetVoiceCurrency(2)->Gettype()));
    // The attribute is written as " 1" in the packet; the leading blank does not keep it from
    // reading as 1.
    EXPECT_EQ(1, pUsd->GetVoiceCurrency(2)->Getplural());
    // The list is keyed by index, so reading at its length of 3 gives null and adds nothing.
    EXPECT_EQ(nullptr, pUsd->GetVoiceCurrency(3));

    // Every member of one lookup.
    AudioKeyMapType* pEnglish = pRoot->GetAudioKeyMap(zelkString("en_US"));
    ASSERT_NE(nullptr, pEnglish);
    AudioLookupType* pTotal = pEnglish->GetAudioLookup(zelkString("TotalDue"));
    ASSERT_NE(nullptr, pTotal);
    EXPECT_EQ("AudioLookup", Str(pTotal->GetContainerName()));
    EXPECT_EQ("TotalDue", Str(pTotal->Getkey()));
    EXPECT_EQ("TotalDue.wav", Str(pTotal->GetFileName()));
    // TotalDue has no search order of its own. The one under GlobalParams is not handed out in its
    // place.
    EXPECT_EQ(nullptr, pTotal->GetPathSearchOrder());
    EXPECT_EQ("high", Str(pTotal->GetPriority().StringOf()));
    EXPECT_FALSE(pTotal->GetAllowAbort());
    EXPECT_FALSE(pTotal->GetAllowQueueing());
    ASSERT_EQ(1, pTotal->GetFunctionLength());
    EXPECT_EQ("Function", Str(pTotal->GetFunction(0)->GetContainerName()));
    EXPECT_EQ("VoiceAmount", Str(pTotal->GetFunction(0)->GetName()));
    ASSERT_EQ(2, pTotal->GetFunction(0)->GetParmRefLength());
    EXPECT_EQ("2", Str(pTotal->GetFunction(0)->GetParmRef(0)));
    EXPECT_EQ("0", Str(pTotal->GetFunction(0)->GetParmRef(1)));
    ASSERT_EQ(2, pTotal->GetExpandPhraseLength());
    AudioExpandPhraseType* pPhrase = pTotal->GetExpandPhrase(0);
    EXPECT_EQ("ExpandPhrase", Str(pPhrase->GetContainerName()));
    ASSERT_EQ(2, pPhrase->GetConditionLength());
    // The child element comes first in the property text, followed by the attributes.
    EXPECT_EQ("Unused=x|description=large|parmRef=0|type=NUMERICGT|compareTo=100", Properties(*pPhrase->GetCondition(0)));
    // Conditions are found by their description, not by parmRef or type.
    ASSERT_NE(nullptr, pPhrase->GetCondition(zelkString("card")));
    EXPECT_EQ("Card", Str(pPhrase->GetCondition(zelkString("card"))->GetcompareTo()));
    EXPECT_EQ("Condition", Str(pPhrase->GetCondition(1)->GetContainerName()));
    // In the packet a condition stands between the two keys. The keys still end up next to each
    // other, at positions 0 and 1.
    ASSERT_EQ(2, pPhrase->GetKeyLength());
    EXPECT_EQ("YourTotal", Str(pPhrase->GetKey(0)));
    EXPECT_EQ("Amount", Str(pPhrase->GetKey(1)));
    // The second phrase has only a Key, so its condition list exists but is empty.
    EXPECT_EQ(0, pTotal->GetExpandPhrase(1)->GetConditionLength());

    // Absent elements read as their defaults: the priority of a read entry is "low", and a
    // name that is no priority leaves none.
    AudioLookupType* pWelcome = pEnglish->GetAudioLookup(zelkString("Welcome"));
    ASSERT_NE(nullptr, pWelcome);
    EXPECT_EQ("low", Str(pWelcome->GetPriority().StringOf()));
    EXPECT_TRUE(pWelcome->GetAllowAbort());
    // Welcome gives AllowQueueing as "1", which reads as true. Bye, which lacks the element, reads
    // false.
    EXPECT_TRUE(pWelcome->GetAllowQueueing());
    EXPECT_FALSE(pEnglish->GetAudioLookup(zelkString("Bye"))->GetAllowQueueing());
    AudioLookupType* pNotFound = pRoot->GetAudioKeyMap(zelkString("Common"))->GetAudioLookup(zelkString("KEY_NOT_FOUND"));
    ASSERT_NE(nullptr, pNotFound);
    // The packet says "Loud", which is not a known priority. The result is no priority at all, not
    // the "low" that an absent element gives.
    EXPECT_EQ("", Str(pNotFound->GetPriority().StringOf()));

    // Absent keys and languages, and keys of another case.
    EXPECT_EQ(nullptr, pEnglish->GetAudioLookup(zelkString("Missing")));
    EXPECT_EQ(nullptr, pEnglish->GetAudioLookup(zelkString("totaldue")));
    EXPECT_EQ(nullptr, pRoot->GetAudioKeyMap(zelkString("fr_FR")));
    // Position 2 is the length here, since the repeated en_US map was refused. A third map at this
    // place would mean the repeat had been kept.
    EXPECT_EQ(nullptr, pRoot->GetAudioKeyMap(2));
    EXPECT_EQ(2, pRoot->GetAudioKeyMapLength());

    // The repeated language keeps the first map whole and is logged once.
    ASSERT_EQ(3, pEnglish->GetAudioLookupLength());
    // Extra exists only in the refused map. Its absence shows that the second map was dropped as a
    // whole and not merged into the first.
    EXPECT_EQ(nullptr, pEnglish->GetAudioLookup(zelkString("Extra")));
    EXPECT_EQ(-2, pRoot->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for AudioKeyMap, Index = en_US", Str(pRoot->GetLastError()));
    EXPECT_EQ(1u, Count(IssueLog(), "Duplicate Index for AudioKeyMap, Index = en_US\n")) << IssueLog();
    // Counts every message logged for the document, so nothing but the repeated language may be
    // reported. The unknown priority "Loud" passes without an entry.
    EXPECT_EQ(1u, Count(IssueLog(), "Msg=")) << IssueLog();

    // Only read, throughout: neither written back nor copied.
    for (TypedDataContainer* pObject : std::vector<TypedDataContainer*>{pRoot.get(), pGlobal, pPaths, pUsd, pEnglish,
                                                                         pTotal, pPhrase, pTotal->GetFunction(0)})
        ExpectReadOnly(*pObject);
}

TEST_F(AudioTypesTest, AFeatureAddsALanguageAndReplacesRemovesAndOverlaysLookups)
{
    std::unique_ptr<AudioLookupConfigType> pRoot = LoadAudio({kBaseAudio, kFeatureAudio});

    AudioKeyMapType* pFrench = pRoot->GetAudioKeyMap(zelkString("fr_FR"));
    ASSERT_NE(nullptr, pFrench);
    // A map that did not exist before carries the id of the feature that brought it.
    EXPECT_EQ("French", Str(pFrench->GetFeatureID()));
    ASSERT_NE(nullptr, pFrench->GetAudioLookup(zelkString("TotalDue")));
    EXPECT_EQ("Total.wav", Str(pFrench->GetAudioLookup(zelkString("TotalDue"))->GetFileName()));

    AudioKeyMapType* pEnglish = pRoot->GetAudioKeyMap(zelkString("en_US"));
    ASSERT_NE(nullptr, pEnglish);
    // The packet spells the action "remove" in lower case and REPLACE in upper case; both take
    // effect.
    EXPECT_EQ(nullptr, pEnglish->GetAudioLookup(zelkString("Bye")));
    // Of the base's three lookups one is gone, one was replaced and one overlaid, which leaves
    // two.
    ASSERT_EQ(2, pEnglish->GetAudioLookupLength());

    // Replaced: only what the feature gives, with the construction defaults.
    AudioLookupType* pWelcome = pEnglish->GetAudioLookup(zelkString("Welcome"));
    ASSERT_NE(nullptr, pWelcome);
    EXPECT_EQ("French", Str(pWelcome->GetFeatureID()));
    EXPECT_EQ("Hello.wav", Str(pWelcome->GetFileName()));
    // The base's Welcome had AllowQueueing "1". Reading false here proves that the replacing entry
    // did not inherit it.
    EXPECT_FALSE(pWelcome->GetAllowQueueing());

    // Overlaid: the base's members stay, the feature's function follows the base's, and a
    // merged boolean takes the wrapper's rule (7 is true there, false when read).
    AudioLookupType* pTotal = pEnglish->GetAudioLookup(zelkString("TotalDue"));
    ASSERT_NE(nullptr, pTotal);
    EXPECT_EQ("TotalDue.wav", Str(pTotal->GetFileName()));
    EXPECT_EQ("high", Str(pTotal->GetPriority().StringOf()));
    EXPECT_FALSE(pTotal->GetAllowAbort());
    // The feature gives "7". In a document that is simply read this would be false, so the
    // expectation holds only for the merge path.
    EXPECT_TRUE(pTotal->GetAllowQueueing());
    // Functions have no key, so the feature's is added to the base's instead of replacing it: one
    // and one make two.
    ASSERT_EQ(2, pTotal->GetFunctionLength());
    EXPECT_EQ("PlayKey", Str(pTotal->GetFunction(1)->GetName()));
    // The feature gives no ExpandPhrase, so both of the base's phrases remain.
    EXPECT_EQ(2, pTotal->GetExpandPhraseLength());
    EXPECT_EQ(std::string::npos, IssueLog().find("Merge Action")) << IssueLog();
}

TEST_F(AudioTypesTest, AMergeActionTheFamilyDoesNotKnowChangesNothing)
{
    // The unknown action is tried both on a key that is held and on a new one. It must neither
    // overlay the first nor add the second.
    std::unique_ptr<AudioLookupConfigType> pRoot = LoadAudio(
        {kBaseAudio, R"(<AudioLookupConfig FeatureID="Odd"><AudioKeyMap language="en_US">
             <AudioLookup key="Welcome" MergeAction="FROB"><FileName>Odd.wav</FileName></AudioLookup>
             <AudioLookup key="New" MergeAction="FROB"/></AudioKeyMap></AudioLookupConfig>)"});
    AudioKeyMapType* pEnglish = pRoot->GetAudioKeyMap(zelkString("en_US"));
    ASSERT_NE(nullptr, pEnglish);
    // Still the three lookups of the base: the refused new entry is not in the list by position
    // either.
    EXPECT_EQ(3, pEnglish->GetAudioLookupLength());
    EXPECT_EQ("Welcome.wav", Str(pEnglish->GetAudioLookup(zelkString("Welcome"))->GetFileName()));
    EXPECT_EQ(nullptr, pEnglish->GetAudioLookup(zelkString("New")));
    // Each refusal is left on the map; the last one stays.
    EXPECT_EQ(0u, Str(pEnglish->GetLastError()).find("Cannot Identify Merge Action, Key = New,"))
        << Str(pEnglish->GetLastError());
}

TEST_F(AudioTypesTest, RepeatedKeysOfEveryListKeepTheFirstAndAreLoggedOnce)
{
    struct Row
    {
        const char* szDocument;
        const char* szMessage;
        // Reduces each document to the number 1, so that one check serves every row. Rows that
        // also hold a key that merely looks alike subtract one: EUR, EUR and eur keep two entries,
        // and two minus one is 1.
        std::function<int(AudioLookupConfigType&)> length;
    };
    const Row rows[] = {
        {R"(<AudioLookupConfig><CurrencyAudioMap language="C"/><CurrencyAudioMap language="C"/></AudioLookupConfig>)",
         "Duplicate Index for CurrencyAudioMap, Index = C",
         [](AudioLookupConfigType& root) { return root.GetCurrencyAudioMapLength(); }},
        {R"(<AudioLookupConfig><CurrencyAudioMap language="C"><CurrencyAudioKeys currencyCode="EUR"/>
            <CurrencyAudioKeys currencyCode="EUR"/><CurrencyAudioKeys currencyCode="eur"/></CurrencyAudioMap>
            </AudioLookupConfig>)",
         "Duplicate Index for CurrencyAudioKeys, Index = EUR",
         [](AudioLookupConfigType& root) { return root.GetCurrencyAudioMap(0)->GetCurrencyAudioKeysLength() - 1; }},
        {R"(<AudioLookupConfig><CurrencyAudioMap language="C"><CurrencyAudioKeys currencyCode="EUR">
            <VoiceCurrency index="1"/><VoiceCurrency index="01"/><VoiceCurrency index="1"/></CurrencyAudioKeys>
            </CurrencyAudioMap></AudioLookupConfig>)",
         "Duplicate Index for VoiceCurrency, Index = 1",
         [](AudioLookupConfigType& root) {
             // The indexes are "1", "01" and "1". "01" is a key of its own and stays, the second
             // "1" is refused, so two entries remain and the function returns 1.
             return root.GetCurrencyAudioMap(0)->GetCurrencyAudioKeys(0)->GetVoiceCurrencyLength() - 1;
         }},
        {R"(<AudioLookupConfig><FunctionHandlerMap><FunctionHandler/><FunctionHandler language=""/>
            </FunctionHandlerMap></AudioLookupConfig>)",
         "Duplicate Index for FunctionHandler, Index = ",
         [](AudioLookupConfigType& root) { return root.GetFunctionHandlerMap()->GetFunctionHandlerLength(); }},
        {R"(<AudioLookupConfig><AudioKeyMap><AudioLookup key="a"/><AudioLookup key="a"><FileName>b</FileName>
            </AudioLookup></AudioKeyMap></AudioLookupConfig>)",
         "Duplicate Index for AudioLookup, Index = a",
         [](AudioLookupConfigType& root) { return root.GetAudioKeyMap(zelkString(""))->GetAudioLookupLength(); }},
        {R"(<AudioLookupConfig><AudioKeyMap><AudioLookup><ExpandPhrase><Condition/><Condition parmRef="1"/>
            </ExpandPhrase></AudioLookup></AudioKeyMap></AudioLookupConfig>)",
         "Duplicate Index for Condition, Index = ",
         [](AudioLookupConfigType& root) {
             // The two conditions differ in parmRef, yet the second is refused, because the
             // description alone forms the key.
             return root.GetAudioKeyMap(0)->GetAudioLookup(0)->GetExpandPhrase(0)->GetConditionLength();
         }},
        {R"(<AudioLookupConfig><GlobalParams><PathSearchOrder><Path Index="a">x</Path><Path Index="a">y</Path>
            </PathSearchOrder></GlobalParams></AudioLookupConfig>)",
         "Duplicate Index for Path, Index = a",
         [](AudioLookupConfigType& root) { return root.GetGlobalParams()->GetPathSearchOrder()->GetPathLength(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szMessage);
        // The log keeps growing from row to row. Its text is remembered here so that only what
        // this row adds is examined.
        const std::string strBefore = IssueLog();
        std::unique_ptr<AudioLookupConfigType> pRoot = Read<AudioLookupConfigType>(row.szDocument, true);
        EXPECT_EQ(1, row.length(*pRoot));
        const std::string strLog = IssueLog().substr(strBefore.size());
        // The line break ends the searched text directly after the index, so a message about a
        // longer key cannot be counted by mistake.
        EXPECT_EQ(1u, Count(strLog, std::string(row.szMessage) + "\n")) << strLog;
        EXPECT_EQ(1u, Count(strLog, "Msg=")) << strLog;
    }
    // The error stays on the list that refused the key.
    std::unique_ptr<AudioLookupConfigType> pRoot = Read<AudioLookupConfigType>(rows[6].szDocument);
    // The document read above is rows[6], the one with two paths under Index "a". Inserting or
    // moving a row changes what that number selects.
    AudioPathSearchOrderType* pPaths = pRoot->GetGlobalParams()->GetPathSearchOrder();
    EXPECT_EQ(-2, pPaths->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for Path, Index = a", Str(pPaths->GetLastError()));
    // The second path had the text "y"; the first one stays.
    EXPECT_EQ("x", Str(pPaths->GetPath(zelkString("a"))));
}

TEST_F(AudioTypesTest, GettersAtTheLengthAppendOneTemplateElementOrOneEmptyTextAndKeyedListsGiveNothing)
{
    std::unique_ptr<AudioLookupConfigType> pRoot = Read<AudioLookupConfigType>(kBaseAudio);
    AudioLookupType* pTotal = pRoot->GetAudioKeyMap(zelkString("en_US"))->GetAudioLookup(zelkString("TotalDue"));
    ASSERT_NE(nullptr, pTotal);

    // TotalDue has one function in the packet, so position 1 is the length and the getter appends
    // an empty function. A caller that only wants to know whether another entry exists must ask
    // for the length, or the list grows.
    AudioFunctionType* pFunction = pTotal->GetFunction(1);
    ASSERT_NE(nullptr, pFunction);
    EXPECT_EQ(2, pTotal->GetFunctionLength());
    EXPECT_EQ("", Str(pFunction->GetName()));
    EXPECT_EQ(0, pFunction->GetParmRefLength());
    // Phrases behave the same way: two were read, and asking for position 2 makes the third.
    ASSERT_NE(nullptr, pTotal->GetExpandPhrase(2));
    EXPECT_EQ(3, pTotal->GetExpandPhraseLength());

    AudioFunctionType* pVoice = pTotal->GetFunction(0);
    // Lists of plain texts also grow at their length, by one empty text: the ParmRefs "2" and "0"
    // become three entries.
    EXPECT_EQ("", Str(pVoice->GetParmRef(2)));
    EXPECT_EQ(3, pVoice->GetParmRefLength());
    AudioExpandPhraseType* pPhrase = pTotal->GetExpandPhrase(0);
    EXPECT_EQ("", Str(pPhrase->GetKey(2)));
    EXPECT_EQ(3, pPhrase->GetKeyLength());
    AudioExtensionSearchOrderType* pExtensions = pRoot->GetGlobalParams()->GetExtensionSearchOrder();
    EXPECT_EQ("", Str(pExtensions->GetExtension(2)));
    EXPECT_EQ(3, pExtensions->GetExtensionLength());

    // Keyed lists answer null or "" at the length and stay as they are.
    EXPECT_EQ(nullptr, pPhrase->GetCondition(2));
    EXPECT_EQ(2, pPhrase->GetConditionLength());
    AudioPathSearchOrderType* pPaths = pRoot->GetGlobalParams()->GetPathSearchOrder();
    // Paths are plain texts too, but filed under a key. Without one no entry can be made, so the
    // answer is an empty text and the length stays 2.
    EXPECT_EQ("", Str(pPaths->GetPath(2)));
    EXPECT_EQ(2, pPaths->GetPathLength());
    // The packet has one currency map and one function handler, so position 1 is the length of
    // both lists.
    EXPECT_EQ(nullptr, pRoot->GetCurrencyAudioMap(1));
    EXPECT_EQ(nullptr, pRoot->GetFunctionHandlerMap()->GetFunctionHandler(1));
    EXPECT_EQ(1, pRoot->GetFunctionHandlerMap()->GetFunctionHandlerLength());

    // A new entry starts with the construction defaults.
    AudioLookupType fresh(true);
    EXPECT_EQ("FileName=|AllowAbort=true|AllowQueueing=false|key=", Properties(fresh));
    // An entry made from scratch has no priority, whereas an entry read without a Priority element
    // has "low".
    EXPECT_EQ("", Str(fresh.GetPriority().StringOf()));
}

TEST_F(AudioTypesTest, DocumentsReadAgainFromBothDumpsAndCopies)
{
    // The last document is chosen for its awkward values: a key with an apostrophe, a path without
    // an Index, a description holding both kinds of quote, and a "]" inside a value. XPath 1.0
    // cannot write a text with both kinds of quote as a single literal, and a bracket could end a
    // predicate too early.
    const std::vector<std::string> vDocuments = {
        kBaseAudio, kFeatureAudio, "<AudioLookupConfig/>",
        R"(<AudioLookupConfig><AudioKeyMap language="Common"><AudioLookup key="k">
             <PathSearchOrder><Path Index="it's">a&amp;b</Path><Path>c</Path></PathSearchOrder>
             <ExpandPhrase><Condition description='say "it&apos;s"' compareTo="a]b"/></ExpandPhrase>
           </AudioLookup></AudioKeyMap><GlobalParams/></AudioLookupConfig>)"};
    for (const std::string& strDocument : vDocuments)
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<AudioLookupConfigType> pRoot = Read<AudioLookupConfigType>(strDocument);
        // The lambda names the parameter type and so picks the root's version of Describe, which
        // has several overloads here.
        ExpectDumpsReadAgain(*pRoot, [](AudioLookupConfigType& root) { return Describe(root); });
    }
}

TEST_F(AudioTypesTest, ChangedValuesAreWrittenBackIntoTheDocument)
{
    std::unique_ptr<AudioLookupConfigType> pRoot = Read<AudioLookupConfigType>(R"(<AudioLookupConfig>
        <GlobalParams><PathSearchOrder><Path Index="it's">old</Path><Path Index="2">two</Path></PathSearchOrder>
        </GlobalParams>
        <AudioKeyMap language="en_US"><AudioLookup key="TotalDue"><FileName>TotalDue.wav</FileName>
          <Priority>high</Priority></AudioLookup>
          <AudioLookup key="x' or '1'='1"><FileName>Other.wav</FileName></AudioLookup></AudioKeyMap>
        <CurrencyAudioMap language="Common"><CurrencyAudioKeys currencyCode="USD">
          <VoiceCurrency index="1" type="Note" plural="0"><Key>Dollar</Key></VoiceCurrency>
        </CurrencyAudioKeys></CurrencyAudioMap></AudioLookupConfig>)");
    AudioKeyMapType* pEnglish = pRoot->GetAudioKeyMap(zelkString("en_US"));
    pEnglish->GetAudioLookup(zelkString("TotalDue"))->SetFileName("Total2.wav");
    // Placed between single quotes, this key would turn the predicate into @key='x' or '1'='1',
    // which is true for every lookup. The write must quote the key as a whole, so that the new
    // file name reaches this entry and not TotalDue.
    pEnglish->GetAudioLookup(zelkString("x' or '1'='1"))->SetFileName("Quoted.wav");
    VoiceCurrencyType* pDollar =
        pRoot->GetCurrencyAudioMap(zelkString("Common"))->GetCurrencyAudioKeys(zelkString("USD"))->GetVoiceCurrency(0);
    // A negative number checks that the sign survives writing and reading.
    pDollar->Setplural(-4);
    pDollar->SetKey("Dollars");
    // The path records hold their texts; write-back takes them from there.
    AudioPathSearchOrderType* pPaths = pRoot->GetGlobalParams()->GetPathSearchOrder();
    pPaths->ClearPath();
    // The text comes first and the key second. The keys repeat those in the document, so the new
    // texts replace the old ones under the same Index.
    pPaths->AddPath("new", "it's");
    pPaths->AddPath("zwei", "2");

    // One call on the root writes the changes made several levels below it; no entry is updated by
    // itself.
    ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());
    const std::string strWritten = Text(pRoot->GetContainedDataPtr());
    AudioLookupConfigType reread(false);
    // The text is parsed into a new object, so the checks below see what was written and not the
    // members that were set above.
    Document pCopy = FromText(strWritten);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pCopy.get(), false)) << strWritten;
    AudioKeyMapType* pRereadEnglish = reread.GetAudioKeyMap(zelkString("en_US"));
    ASSERT_NE(nullptr, pRereadEnglish);
    EXPECT_EQ("Total2.wav", Str(pRereadEnglish->GetAudioLookup(zelkString("TotalDue"))->GetFileName())) << strWritten;
    // The priority was not changed, and it must come through the write-back unharmed.
    EXPECT_EQ("high", Str(pRereadEnglish->GetAudioLookup(zelkString("TotalDue"))->GetPriority().StringOf()));
    EXPECT_EQ("Quoted.wav", Str(pRereadEnglish->GetAudioLookup(zelkString("x' or '1'='1"))->GetFileName()))
        << strWritten;
    // Still two lookups: the values were changed in place, and no second element was added beside
    // the old one.
    EXPECT_EQ(2, pRereadEnglish->GetAudioLookupLength()) << strWritten;
    EXPECT_EQ("Key=Dollars|index=1|type=Note|plural=-4",
              Properties(*reread.GetCurrencyAudioMap(0)->GetCurrencyAudioKeys(0)->GetVoiceCurrency(0)));
    AudioPathSearchOrderType* pRereadPaths = reread.GetGlobalParams()->GetPathSearchOrder();
    ASSERT_EQ(2, pRereadPaths->GetPathLength()) << strWritten;
    EXPECT_EQ("new", Str(pRereadPaths->GetPath(zelkString("it's")))) << strWritten;
    EXPECT_EQ("zwei", Str(pRereadPaths->GetPath(zelkString("2")))) << strWritten;
}

TEST_F(AudioTypesTest, PredicatesQuoteEveryAttributeValue)
{
    VoiceCurrencyType voice(true);
    // The number is part of the predicate even when it was never set, and then appears as '0'.
    EXPECT_EQ("@index=''  and @type=''  and @plural='0' ", Str(voice.GetAttributeList()));
    voice.Setindex("it's");
    voice.Settype("a\"b");
    voice.Setplural(-12);
    EXPECT_EQ("index=it's|type=a\"b|plural=-12", Attributes(voice));
    // The quote sign is chosen for each value: it's contains an apostrophe and goes in double
    // quotes, a"b contains a double quote and goes in single quotes. The attribute list above
    // shows the same values unquoted.
    EXPECT_EQ("@index=\"it's\"  and @type='a\"b'  and @plural='-12' ", Str(voice.GetAttributeList()));

    AudioExpandPhraseConditionType condition(true);
    EXPECT_EQ("@description=''  and @parmRef=''  and @type=''  and @compareTo='' ", Str(condition.GetAttributeList()));
    AudioKeyMapType map(true);
    map.Setlanguage("en_US");
    EXPECT_EQ("@language='en_US' ", Str(map.GetAttributeList()));
    EXPECT_EQ("", Str(AudioLookupConfigType(true).GetAttributeList()));
    // The object is created on the heap and dereferenced because this gives an lvalue, which a
    // helper taking a non-const reference needs. It lives until the whole statement is done.
    EXPECT_EQ("", Attributes(*std::make_unique<AudioGlobalParamsType>(true)));
}

TEST_F(AudioTypesTest, RemoveAndAddNewLeaveEveryEntryOwnedOnce)
{
    // Removing with another feature id deletes nothing and forgets the key; AddNew over a
    // held key files the new entry under it. Every entry is still deleted once with its
    // map (the fixture counts the live objects).
    AudioKeyMapType map(true);
    // With no document to read from, the call still creates an entry and files it under "a".
    ASSERT_TRUE(map.AddAudioLookup(nullptr, nullptr, "a"));
    AudioLookupType* pFirst = map.GetAudioLookup(zelkString("a"));
    ASSERT_NE(nullptr, pFirst);
    // The entry's own key member is separate from the key the map filed it under, so it is set
    // here by hand.
    pFirst->Setkey("a");
    EXPECT_FALSE(map.RemoveAudioLookup("a", "Lane"));
    EXPECT_EQ(nullptr, map.GetAudioLookup(zelkString("a")));
    // The entry can no longer be found by key, but it keeps its place in the list and is therefore
    // still deleted with the map.
    EXPECT_EQ(1, map.GetAudioLookupLength());

    AudioLookupType* pSecond = new AudioLookupType(true);
    pSecond->Setkey("b");
    map.AddNewAudioLookup(pSecond, "b");
    AudioLookupType* pThird = new AudioLookupType(true);
    pThird->Setkey("b");
    // The map now holds three entries: pFirst, pSecond and pThird. Key "b" leads to pThird, while
    // pSecond can be reached by position only.
    map.AddNewAudioLookup(pThird, "b");
    EXPECT_EQ(pThird, map.GetAudioLookup(zelkString("b")));
    EXPECT_EQ(3, map.GetAudioLookupLength());
    EXPECT_TRUE(map.RemoveAudioLookup("b", "Base"));
    EXPECT_EQ(2, map.GetAudioLookupLength());
    // Removing "b" took out pSecond, the earlier of the two entries with that key, so pThird moved
    // from position 2 to position 1. pSecond must not be used from here on.
    EXPECT_EQ(pThird, map.GetAudioLookup(1));

    AudioLookupConfigType root(true);
    root.SetGlobalParams(new AudioGlobalParamsType(true));
    // The root owns the object it was given, so setting null has to delete that object as well as
    // forget it.
    root.SetGlobalParams(nullptr);
    EXPECT_EQ(nullptr, root.GetGlobalParams());
    map.ClearAudioLookup();
    EXPECT_EQ(0, map.GetAudioLookupLength());
}

TEST_F(AudioTypesTest, WithoutALoaderNothingLoads)
{
    // The loader is held statically and shared by all configuration objects. It has to be released
    // here, or one set earlier would still answer.
    StructuralConfigLoader::ReleaseStaticPointers();
    AudioLookupConfigType root(false);
    root.InitializeConfig(kConfigName, nullptr);
    // InitializeConfig does not throw when there is no loader. The failure shows only in Valid and
    // in the last error, which callers must therefore check.
    EXPECT_FALSE(root.Valid());
    EXPECT_EQ(-1, root.GetLastErrorNum());
    EXPECT_EQ("Config Loader Interface Class not loaded!!!", Str(root.GetLastError()));
    EXPECT_EQ(nullptr, root.GetGlobalParams());
    EXPECT_EQ(0, root.GetAudioKeyMapLength());
}

TEST_F(AudioTypesTest, ABadDocumentIsRefusedWithItsLineAndColumn)
{
    // Builds 1001 nested elements below the root, 1002 levels in all, and closes each of them. The
    // document is well formed, so its depth is the only reason to refuse it.
    std::string strDeep = "<AudioLookupConfig>";
    for (int i = 0; i < 1001; ++i)
        strDeep += "<a>";
    for (int i = 0; i < 1001; ++i)
        strDeep += "</a>";
    strDeep += "</AudioLookupConfig>";
    const struct
    {
        const char* szName;
        std::string strXML;
        const char* szReason;
    } rows[] = {
        {"not well formed", "<AudioLookupConfig>\n<AudioKeyMap></AudioLookupConfig>", ""},
        {"document type", "<!DOCTYPE AudioLookupConfig [<!ENTITY e 'x'>]><AudioLookupConfig/>",
         "Document type declarations are not allowed"},
        {"deep nesting", strDeep, "nested deeper than"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szName);
        // Each row installs a new loader. The second packet is a valid feature, offered to show
        // that it does not make up for a base that was refused.
        StructuralConfigLoader::SetConfigLoader(new PacketLoader({{kConfigName, {row.strXML, kFeatureAudio}}}));
        AudioLookupConfigType root(false);
        root.InitializeConfig(kConfigName, nullptr);
        EXPECT_FALSE(root.Valid());
        EXPECT_EQ(-1, root.GetLastErrorNum());
        const std::string strError = Str(root.GetLastError());
        // A position of 0 means that the message begins with this text, not merely that it
        // contains it.
        EXPECT_EQ(0u, strError.find("Error Loading Config XML: ")) << strError;
        EXPECT_NE(std::string::npos, strError.find(row.szReason)) << strError;
        EXPECT_NE(std::string::npos, strError.find("(line ")) << strError;
        // The feature packet would bring two key maps. An empty list shows that none of it was
        // merged after the base had failed.
        EXPECT_EQ(0, root.GetAudioKeyMapLength());
    }
}

} // namespace ConfigTypesTesting

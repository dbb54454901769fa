// Whole documents loaded by configuration name from a base packet and feature packets:
// the option-definition document, the translation document, the language document and
// the GUI configurations document.
#include "ConfigTypesTestFixture.h"

#include "ConfigDefRootType.h"
#include "ConfigLevelViewMapType.h"
#include "ConfigLevelViewType.h"
#include "ConfigOptionType.h"
#include "ConfigViewType.h"
#include "ConfigurationDefinitionType.h"
#include "ConfigurationViewsType.h"
#include "GUIConfigListType.h"
#include "GUIConfigSettingsType.h"
#include "GUIConfigType.h"
#include "GUIConfigurationsType.h"
#include "LaneConfigRefListType.h"
#include "LanguageConfigType.h"
#include "LanguageDefType.h"
#include "LanguageListType.h"
#include "OptionsConfigDefType.h"
#include "PacketLoader.h"
#include "TestText.h"
#include "TranslationConfigType.h"
#include "TranslationKeyMapType.h"
#include "TranslationTextType.h"
#include "TranslationType.h"
#include "ViewListType.h"
#include "ViewMapType.h"

namespace ConfigTypesTesting
{
namespace
{

// This packet has no FeatureID, and what is read from it reports the feature Base. The second
// Currency has the type Repeated so that a test can tell which of the two was kept; Timeout and
// Obsolete are there for the feature packet to replace and remove.
const char* const kBaseDefinitions = R"(<ConfigDefRoot>
  <ConfigurationDefinition>
    <ConfigDef Name="Currency"><Type>String</Type><DefaultValue>EUR</DefaultValue></ConfigDef>
    <ConfigDef Name="Timeout"><Type>Integer</Type></ConfigDef>
    <ConfigDef Name="Currency"><Type>Repeated</Type></ConfigDef>
    <ConfigDef Name="Obsolete"><Type>String</Type></ConfigDef>
  </ConfigurationDefinition>
  <ConfigurationViews>
    <ConfigView Name="Cashier" IsPublic="true">
      <ConfigOption Name="Money"><ReferenceLookup>Currency</ReferenceLookup></ConfigOption>
    </ConfigView>
  </ConfigurationViews>
  <ConfigLevelViewMap>
    <ConfigLevelView Level="Store">
      <ViewList><View name="Cashier"><Lookup>c</Lookup><Visible>true</Visible></View></ViewList>
    </ConfigLevelView>
    <ConfigLevelView Level="Lane"><ForceSaveRules>false</ForceSaveRules></ConfigLevelView>
  </ConfigLevelViewMap>
</ConfigDefRoot>)";

// Each definition here takes a different merge path: Scale has no counterpart and is added,
// Obsolete is removed, Timeout is replaced, and Early is placed before the Currency of feature
// Base. The view Cashier names no action and leaves out IsPublic, so it merges into the base view
// of the same name.
const char* const kFeatureDefinitions = R"(<ConfigDefRoot FeatureID="Lane">
  <ConfigurationDefinition>
    <ConfigDef Name="Scale"><Type>Boolean</Type></ConfigDef>
    <ConfigDef Name="Obsolete" MergeAction="REMOVE"/>
    <ConfigDef Name="Timeout" MergeAction="REPLACE"><Type>Seconds</Type></ConfigDef>
    <ConfigDef Name="Early" PlacementIndex="Currency" PlacementFeature="Base" PlacementOrder="BEFORE">
      <Type>String</Type></ConfigDef>
  </ConfigurationDefinition>
  <ConfigurationViews>
    <ConfigView Name="Cashier">
      <ConfigOption Name="Weigh"><ReferenceLookup>Scale</ReferenceLookup></ConfigOption>
    </ConfigView>
  </ConfigurationViews>
</ConfigDefRoot>)";

// The map's key is the configuration name that a test later passes to InitializeConfig. The vector
// holds that document's packets in load order, the base packet first and the feature packets after
// it.
void InstallPackets(std::map<std::string, std::vector<std::string>> packets)
{
    // The loader is set on the class, not on one document, so this must run before
    // InitializeConfig. The raw pointer is given away and no handle is kept; a test that wants
    // other packets installs another loader.
    StructuralConfigLoader::SetConfigLoader(new PacketLoader(std::move(packets)));
}

// Reads the names by position, because a lookup by name would not show where a merge put an entry.
std::vector<std::string> DefinitionNames(ConfigurationDefinitionType& definitions)
{
    std::vector<std::string> vNames;
    for (int i = 0; i < definitions.GetConfigDefLength(); ++i)
        vNames.push_back(std::string(definitions.GetConfigDef(i)->GetName()));
    return vNames;
}

} // namespace

// Follows one document from its two packets to the finished tree: first the order and content of
// the definitions, then the way from a view to the definition it refers to, then the level views,
// and last what a read-only document refuses and still permits.
TEST_F(ConfigTypesTest, TheOptionDefinitionDocumentAssemblesItsBaseAndFeaturePackets)
{
    InstallPackets({{"ConfigurationDefinition", {kBaseDefinitions, kFeatureDefinitions}}});
    ConfigDefRootType root(false);
    // Loading reports its outcome through Valid and GetLastError, so the assertion on Valid has to
    // come before any part is fetched.
    root.InitializeConfig("ConfigurationDefinition", nullptr);
    ASSERT_TRUE(root.Valid()) << Str(root.GetLastError());

    // Definitions of both packets, the feature's placed, replaced and removed by key.
    ConfigurationDefinitionType* pDefinitions = root.GetConfigurationDefinition();
    ASSERT_NE(nullptr, pDefinitions);
    // The base list is Currency, Timeout, Obsolete once the repeated Currency is dropped. Removing
    // Obsolete, replacing Timeout where it stands, adding Scale at the end and putting Early
    // before Currency gives the four names in this order.
    EXPECT_EQ((std::vector<std::string>{"Early", "Currency", "Timeout", "Scale"}), DefinitionNames(*pDefinitions));
    OptionsConfigDefType* pCurrency = pDefinitions->GetConfigDef("Currency");
    ASSERT_NE(nullptr, pCurrency);
    EXPECT_EQ("String", Str(pCurrency->GetType())); // the first of the repeated name
    EXPECT_EQ("EUR", Str(pCurrency->GetDefaultValue()));
    EXPECT_EQ("Seconds", Str(pDefinitions->GetConfigDef("Timeout")->GetType()));
    // An entry that only the feature packet has keeps that packet's FeatureID, even inside a list
    // that began in the base packet.
    EXPECT_EQ("Lane", Str(pDefinitions->GetConfigDef("Scale")->GetFeatureID()));
    EXPECT_EQ(nullptr, pDefinitions->GetConfigDef("Obsolete"));
    EXPECT_EQ(nullptr, pDefinitions->GetConfigDef("currency"));

    // The repeated name was refused once, on the list and in the issue log.
    EXPECT_EQ(-2, pDefinitions->GetLastErrorNum());
    // The refused duplicate leaves an error on the list but does not make the document invalid:
    // root.Valid() was true above with this same message pending.
    EXPECT_EQ("Duplicate Index for ConfigDef, Index = Currency", Str(pDefinitions->GetLastError()));
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=ConfigurationDefinition] Feature = Base; "
                                    "Msg=Duplicate Index for ConfigDef, Index = Currency\n"))
        << IssueLog();

    // View, option entry, reference lookup, definition.
    ConfigViewType* pView = root.GetConfigurationViews()->GetConfigView("Cashier");
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(pView->GetIsPublic()); // the feature does not say
    // Money comes from the base packet and Weigh from the feature. Both are found in one view, so
    // merging a view joins its options and does not replace them.
    EXPECT_EQ("Currency", Str(pView->GetConfigOption("Money")->GetReferenceLookup()));
    ConfigOptionType* pWeigh = pView->GetConfigOption("Weigh");
    ASSERT_NE(nullptr, pWeigh);
    // An option stores the name of its definition, not a pointer, so a second lookup is needed to
    // reach it. Comparing the pointers shows that the stored text leads to the same object as the
    // literal name.
    EXPECT_EQ(pDefinitions->GetConfigDef("Scale"), pDefinitions->GetConfigDef(pWeigh->GetReferenceLookup()));
    EXPECT_EQ(nullptr, root.GetConfigurationViews()->GetConfigView("cashier"));
    EXPECT_EQ(nullptr, pView->GetConfigOption("money"));

    // Level views: the flag is true where the document does not give it.
    ConfigLevelViewMapType* pLevels = root.GetConfigLevelViewMap();
    ASSERT_NE(nullptr, pLevels);
    ConfigLevelViewType* pStore = pLevels->GetConfigLevelView("Store");
    ASSERT_NE(nullptr, pStore);
    EXPECT_TRUE(pStore->GetForceSaveRules());
    EXPECT_FALSE(pLevels->GetConfigLevelView("Lane")->GetForceSaveRules());
    // A level without a ViewList element gives null here, not an empty list, so callers have to
    // test the pointer before they use it.
    EXPECT_EQ(nullptr, pLevels->GetConfigLevelView("Lane")->GetViewList());
    ViewMapType* pStoreView = pStore->GetViewList()->GetView("Cashier");
    ASSERT_NE(nullptr, pStoreView);
    EXPECT_EQ("c", Str(pStoreView->GetLookup()));
    EXPECT_TRUE(pStoreView->GetVisible());

    // Nothing keeps a pointer into a packet.
    for (TypedDataContainer* pObject : std::vector<TypedDataContainer*>{
             pDefinitions, pCurrency, pDefinitions->GetConfigDef("Scale"), pDefinitions->GetConfigDef("Early"), pView,
             pWeigh, pStore, pStoreView})
        EXPECT_EQ(nullptr, pObject->GetContainedDataPtr()) << Str(pObject->GetContainerName());

    // The assembled document is read-only, but the option store may still add definitions.
    EXPECT_FALSE(root.UpdateContainedData());
    // The refusal is reported twice, by the false return and by this text on the object that was
    // asked. Read the text right after the failing call, because the refused Clone below puts its
    // own message in the same place.
    EXPECT_EQ("Update not supported for read only objects", Str(root.GetLastError()));
    EXPECT_EQ(nullptr, root.Clone());
    EXPECT_EQ("Clone not supported for read only objects", Str(root.GetLastError()));
    // The entries are read-only too, not just the root: the definition refuses to be cloned and
    // the view refuses to be written back.
    EXPECT_EQ(nullptr, pCurrency->Clone());
    EXPECT_FALSE(pView->UpdateContainedData());
    // The new entry is handed to the list and must not be deleted here. The lookup below returns
    // the same address, so the list holds this very object and not a copy.
    OptionsConfigDefType* pAdded = new OptionsConfigDefType(true);
    // The key is given separately from the object. No name is set on the new definition, yet it is
    // found as Added; the length then goes from 4 to 5.
    pDefinitions->AddNewConfigDef(pAdded, "Added");
    EXPECT_EQ(pAdded, pDefinitions->GetConfigDef("Added"));
    EXPECT_EQ(5, pDefinitions->GetConfigDefLength());
}

// Checks that a part is null until some packet holds it, that a later packet can supply it, and
// that a root built in code writes out just the parts it was given.
TEST_F(ConfigTypesTest, APartOfTheOptionDefinitionDocumentComesWithTheFirstPacketThatHoldsIt)
{
    const std::string strViewsOnly = R"(<ConfigDefRoot><ConfigurationViews>
        <ConfigView Name="V"><ConfigOption Name="o"><ReferenceLookup>Opt</ReferenceLookup></ConfigOption></ConfigView>
      </ConfigurationViews></ConfigDefRoot>)";
    {
        // The inner scope ends the life of this first root before the loader is exchanged for the
        // one with two packets.
        InstallPackets({{"ConfigurationDefinition", {strViewsOnly}}});
        ConfigDefRootType root(false);
        root.InitializeConfig("ConfigurationDefinition", nullptr);
        ASSERT_TRUE(root.Valid()) << Str(root.GetLastError());
        // The packet has views only, so the other two parts stay null instead of becoming empty
        // objects.
        EXPECT_EQ(nullptr, root.GetConfigurationDefinition());
        EXPECT_EQ(nullptr, root.GetConfigLevelViewMap());
        ASSERT_NE(nullptr, root.GetConfigurationViews());
    }

    const std::string strDefinitions = R"(<ConfigDefRoot FeatureID="Lane"><ConfigurationDefinition>
        <ConfigDef Name="Opt"><Type>String</Type></ConfigDef>
      </ConfigurationDefinition></ConfigDefRoot>)";
    // The packets are given base first, so the definitions come in by way of the merge and not of
    // the first read.
    InstallPackets({{"ConfigurationDefinition", {strViewsOnly, strDefinitions}}});
    ConfigDefRootType root(false);
    root.InitializeConfig("ConfigurationDefinition", nullptr);
    ASSERT_TRUE(root.Valid()) << Str(root.GetLastError());
    ConfigurationDefinitionType* pDefinitions = root.GetConfigurationDefinition();
    ASSERT_NE(nullptr, pDefinitions);
    // The container reports Base although its content came with the Lane packet, unlike a single
    // keyed entry such as Scale in the test above, which reports the packet's feature.
    EXPECT_EQ("Base", Str(pDefinitions->GetFeatureID())); // the root's own
    EXPECT_EQ(nullptr, pDefinitions->GetContainedDataPtr());
    // The option was read from the base packet and its definition from the feature packet. The
    // reference resolves because it is looked up by name after both are in.
    const zelkString sLookup = root.GetConfigurationViews()->GetConfigView("V")->GetConfigOption("o")->GetReferenceLookup();
    ASSERT_NE(nullptr, pDefinitions->GetConfigDef(sLookup));
    EXPECT_EQ("String", Str(pDefinitions->GetConfigDef(sLookup)->GetType()));
    EXPECT_EQ(nullptr, pDefinitions->GetConfigDef(sLookup)->GetContainedDataPtr());

    // A root holding only its definitions is written out with that one part.
    ConfigDefRootType built(true);
    ConfigurationDefinitionType* pBuilt = new ConfigurationDefinitionType(true);
    OptionsConfigDefType* pFirst = new OptionsConfigDefType(true);
    pFirst->SetName("B");
    OptionsConfigDefType* pSecond = new OptionsConfigDefType(true);
    pSecond->SetName("A");
    // B is added before A so that the dump can be told apart from one sorted by name.
    pBuilt->AddNewConfigDef(pFirst, "B");
    pBuilt->AddNewConfigDef(pSecond, "A");
    // The root takes over the definitions, as the list took over its two entries, so none of the
    // three is deleted here.
    built.SetConfigurationDefinition(pBuilt);
    const std::string strDump = Dump(built);
    EXPECT_EQ(std::string::npos, strDump.find("ConfigurationViews")) << strDump;
    EXPECT_LT(strDump.find("Name=\"B\""), strDump.find("Name=\"A\"")) << strDump;
}

// Both packets have the language en, only the base has neutral and only the feature has de. This
// covers a merged map, an untouched one and one taken over whole.
TEST_F(ConfigTypesTest, TheTranslationDocumentAnswersByExactLanguageCodeAndKey)
{
    InstallPackets({{"TranslationConfig",
                     {R"(<TranslationConfig><TranslationText>
                           <TranslationKeyMap language="en">
                             <Translation LookupData="Hello"><ResultValue>Hello</ResultValue><Doc>A</Doc><Doc>B</Doc></Translation>
                             <Translation LookupData="Gone"><ResultValue>x</ResultValue></Translation>
                           </TranslationKeyMap>
                           <TranslationKeyMap language="neutral">
                             <Translation LookupData="Hello"><ResultValue>Hi there</ResultValue></Translation>
                           </TranslationKeyMap>
                         </TranslationText></TranslationConfig>)",
                      R"(<TranslationConfig FeatureID="Lane"><TranslationText>
                           <TranslationKeyMap language="en">
                             <Translation LookupData="Hello"><ResultValue>Hi</ResultValue><Doc>B</Doc></Translation>
                             <Translation LookupData="Gone" MergeAction="REMOVE"/>
                           </TranslationKeyMap>
                           <TranslationKeyMap language="de">
                             <Translation LookupData="Hello"><ResultValue>Hallo</ResultValue></Translation>
                           </TranslationKeyMap>
                         </TranslationText></TranslationConfig>)"}}});
    TranslationConfigType translations(false);
    translations.InitializeConfig("TranslationConfig", nullptr);
    ASSERT_TRUE(translations.Valid()) << Str(translations.GetLastError());
    TranslationTextType* pTable = translations.GetTranslationText();
    ASSERT_NE(nullptr, pTable);

    EXPECT_EQ(nullptr, pTable->GetTranslationKeyMap("EN"));
    TranslationKeyMapType* pEnglish = pTable->GetTranslationKeyMap("en");
    ASSERT_NE(nullptr, pEnglish);
    TranslationType* pHello = pEnglish->GetTranslation("Hello");
    ASSERT_NE(nullptr, pHello);
    EXPECT_EQ("Hi", Str(pHello->GetResultValue()));
    // The two base texts and the feature's one make three. ResultValue is overwritten by the
    // merge, while Doc is a list without keys, so the second B is kept.
    ASSERT_EQ(3, pHello->GetDocLength());
    EXPECT_EQ("A", Str(pHello->GetDoc(0)));
    EXPECT_EQ("B", Str(pHello->GetDoc(1)));
    EXPECT_EQ("B", Str(pHello->GetDoc(2)));
    EXPECT_EQ(nullptr, pEnglish->GetTranslation("hello"));
    EXPECT_EQ(nullptr, pEnglish->GetTranslation("Gone"));
    // Only Hello is left after Gone was removed. The two failed lookups just before have not added
    // an entry either.
    EXPECT_EQ(1, pEnglish->GetTranslationLength());
    EXPECT_EQ("Hi there", Str(pTable->GetTranslationKeyMap("neutral")->GetTranslation("Hello")->GetResultValue()));
    TranslationKeyMapType* pGerman = pTable->GetTranslationKeyMap("de");
    ASSERT_NE(nullptr, pGerman);
    EXPECT_EQ("Lane", Str(pGerman->GetFeatureID()));
    EXPECT_EQ("Hallo", Str(pGerman->GetTranslation("Hello")->GetResultValue()));
    EXPECT_EQ(nullptr, pGerman->GetTranslation("Hello")->GetContainedDataPtr());

    EXPECT_FALSE(translations.UpdateContainedData());
    EXPECT_EQ(nullptr, translations.Clone());
}

// The names Languages and GUI differ from the root elements LanguageConfig and GUIConfigurations:
// the name only selects the packets, while the class that is asked decides which elements are
// read.
TEST_F(ConfigTypesTest, TheLanguageAndGUIDocumentsLoadUnderTheNameTheirCallerGives)
{
    InstallPackets(
        {{"Languages",
          {R"(<LanguageConfig><LanguageList>
                <Language index="1"><Name>English</Name><LanguageCode>en</LanguageCode><Default>Yes</Default></Language>
                <Language index="2"><Name>French</Name><LanguageCode>fr</LanguageCode></Language>
              </LanguageList></LanguageConfig>)",
           R"(<LanguageConfig FeatureID="Lane"><LanguageList>
                <Language index="2" MergeAction="REPLACE"><Name>Dutch</Name><LanguageCode>nl</LanguageCode></Language>
                <Language index="3"><Name>German</Name></Language>
              </LanguageList></LanguageConfig>)"}},
         {"GUI",
          {R"(<GUIConfigurations>
                <LaneConfigRefList><LaneConfigRef>A</LaneConfigRef><LaneConfigRef>B</LaneConfigRef></LaneConfigRefList>
                <GUIConfigList><GUIConfigSettings id="Main">
                  <GUIConfig><Key>k1</Key></GUIConfig><GUIConfig><Key>k2</Key></GUIConfig>
                </GUIConfigSettings></GUIConfigList>
              </GUIConfigurations>)",
           R"(<GUIConfigurations FeatureID="Lane">
                <LaneConfigRefList><LaneConfigRef>B</LaneConfigRef></LaneConfigRefList>
                <GUIConfigList>
                  <GUIConfigSettings id="Main"><GUIConfig><Key>k1</Key><Value>lane</Value></GUIConfig></GUIConfigSettings>
                  <GUIConfigSettings id="Extra"/>
                </GUIConfigList>
              </GUIConfigurations>)"}}});

    LanguageConfigType languages(false);
    languages.InitializeConfig("Languages", nullptr);
    ASSERT_TRUE(languages.Valid()) << Str(languages.GetLastError());
    LanguageListType* pList = languages.GetLanguageList();
    ASSERT_NE(nullptr, pList);
    // Index 2 is replaced and index 3 is new, so two base languages and two feature languages make
    // three.
    ASSERT_EQ(3, pList->GetLanguageLength());
    // GetLanguage with a string looks up the index attribute, with a number the position counted
    // from zero. Key "2" and position 1 are therefore the same language.
    EXPECT_TRUE(pList->GetLanguage("1")->GetDefault());
    EXPECT_EQ("Dutch", Str(pList->GetLanguage("2")->GetName()));
    EXPECT_EQ("nl", Str(pList->GetLanguage(1)->GetLanguageCode()));
    EXPECT_EQ("German", Str(pList->GetLanguage(2)->GetName()));
    EXPECT_FALSE(pList->GetLanguage("3")->GetDefault());

    GUIConfigurationsType gui(false);
    gui.InitializeConfig("GUI", nullptr);
    ASSERT_TRUE(gui.Valid()) << Str(gui.GetLastError());
    LaneConfigRefListType* pRefs = gui.GetLaneConfigRefList();
    ASSERT_NE(nullptr, pRefs);
    // References have no key to match on, so the feature's B is appended after the base's A and B
    // and stands at position 2.
    ASSERT_EQ(3, pRefs->GetLaneConfigRefLength());
    EXPECT_EQ("B", Str(pRefs->GetLaneConfigRef(2)));
    GUIConfigListType* pSettingsList = gui.GetGUIConfigList();
    ASSERT_NE(nullptr, pSettingsList);
    // Main is in both packets and is merged by its id; Extra is added, which makes two.
    EXPECT_EQ(2, pSettingsList->GetGUIConfigSettingsLength());
    GUIConfigSettingsType* pMain = pSettingsList->GetGUIConfigSettings("Main");
    ASSERT_NE(nullptr, pMain);
    ASSERT_EQ(3, pMain->GetGUIConfigLength()); // the feature's entry is appended, not matched by Key
    // Position 0 is still the base entry k1, which has no Value element and reads as empty text.
    // The feature's k1 with the value lane is at position 2.
    EXPECT_EQ("", Str(pMain->GetGUIConfig(0)->GetValue()));
    EXPECT_EQ("lane", Str(pMain->GetGUIConfig(2)->GetValue()));
    EXPECT_EQ(nullptr, pMain->GetGUIConfig(2)->GetContainedDataPtr());
    EXPECT_EQ("Lane", Str(pSettingsList->GetGUIConfigSettings("Extra")->GetFeatureID()));

    EXPECT_FALSE(gui.UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", Str(gui.GetLastError()));
    EXPECT_EQ(nullptr, gui.Clone());
}

} // namespace ConfigTypesTesting

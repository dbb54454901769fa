// The cash devices configuration: the document loaded by name with a feature, its cassette
// maps and cassettes as the devices read them, duplicates (of cassettes and of tokens), the
// boolean rules, the feature merge of a map's attributes, write-back, dumps and copies, and
// the keyed lists' ownership.
#include "CashDevicesTestFixture.h"

#include <sstream>

#include "CashDevicesType.h"
#include "CassetteDefinitionType.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "TestText.h"
#include "TokenDefinitionType.h"
#include "TokenEntryType.h"
#include "TokenMapType.h"

namespace ConfigTypesTesting
{
namespace
{

// A map's attributes, then each cassette's members, in list order.
std::string Describe(CassetteMapType& map)
{
    std::ostringstream out;
    out << Properties(map);
    for (int i = 0; i < map.GetCassetteLength(); ++i)
        out << "\n  " << Properties(*map.GetCassette(i));
    return out.str();
}

std::string Describe(CashDevicesType& root)
{
    std::ostringstream out;
    out << "tokens " << (root.GetTokenDefinition() != nullptr) << "\n";
    if (CassetteDefinitionType* pDefinition = root.GetCassetteDefinition())
    {
        for (int i = 0; i < pDefinition->GetCassetteMapLength(); ++i)
            out << Describe(*pDefinition->GetCassetteMap(i)) << "\n";
    }
    return out.str();
}

std::string Definition(const std::string& strMaps)
{
    return "<CashDevices><CassetteDefinition>" + strMaps + "</CassetteDefinition></CashDevices>";
}

const char* const kCassetteDefaults = "Enabled=false|Value=0|Display=|ShortThreshold=0|LongThreshold=0|BillThickness=0|"
                                      "CoinCassetteOnly=false|id=";

class CashDevicesTypesTest : public CashDevicesTest
{
};

} // namespace

TEST_F(CashDevicesTypesTest, TheConfigurationLoadsReadOnlyByNameWithItsFeatureInDocumentOrder)
{
    CatalogueLoader* pLoader = InstallCatalogue({"..\\Config\\Catalogue.xml"});
    CashDevicesType root(false);
    root.InitializeConfig("CashDevices", nullptr);
    ASSERT_TRUE(root.Valid()) << Str(root.GetLastError());
    EXPECT_EQ((std::vector<std::string>{"..\\Config\\CashDevices.xml", "..\\Config\\CashDevicesLane.xml"}),
              pLoader->Loaded());

    // The feature's "USCoins" carries only its id and Factor: nothing else of the map changes.
    // A map added by a feature reads a missing Factor as 0, as the base document does.
    EXPECT_EQ("tokens 1\n"
              "id=USNotes|Currency=USD|Type=Note|MinDispense=100|MaxDispense=50000|Factor=1|DirectFactor=1|"
              "PolymerFlagRequired=true\n"
              "  Enabled=true|Value=2000|Display=$20|ShortThreshold=20|LongThreshold=40|BillThickness=11|"
              "CoinCassetteOnly=false|id=A\n"
              "  Enabled=false|Value=500|Display=$5|ShortThreshold=0|LongThreshold=0|BillThickness=0|"
              "CoinCassetteOnly=false|id=B\n"
              "id=USCoins|Currency=USD|Type=Coin|MinDispense=0|MaxDispense=50|Factor=5|DirectFactor=5|"
              "PolymerFlagRequired=false\n"
              "  Enabled=true|Value=25|Display=25c|ShortThreshold=0|LongThreshold=0|BillThickness=0|"
              "CoinCassetteOnly=true|id=A\n"
              "id=CANotes|Currency=CAD|Type=Note|MinDispense=0|MaxDispense=20000|Factor=0|DirectFactor=0|"
              "PolymerFlagRequired=false\n"
              "  Enabled=true|Value=1000|Display=$10|ShortThreshold=0|LongThreshold=0|BillThickness=0|"
              "CoinCassetteOnly=false|id=A\n",
              Describe(root));

    CassetteDefinitionType* pDefinition = root.GetCassetteDefinition();
    ASSERT_NE(nullptr, pDefinition);
    EXPECT_EQ("Lane", Str(pDefinition->GetCassetteMap(2)->GetFeatureID()));
    EXPECT_EQ("Base", Str(pDefinition->GetCassetteMap(1)->GetFeatureID()));
    CassetteMapType* pNotes = pDefinition->GetCassetteMap(zelkString("USNotes"));
    ASSERT_NE(nullptr, pNotes);
    EXPECT_EQ("$5", Str(pNotes->GetCassette(zelkString("B"))->GetDisplay()));
    EXPECT_EQ(nullptr, pNotes->GetCassette(zelkString("b")));
    EXPECT_EQ(nullptr, pDefinition->GetCassetteMap(zelkString("usnotes")));
    EXPECT_EQ("TokenDefinition", Str(root.GetTokenDefinition()->GetContainerName()));
    EXPECT_EQ("TokenDefinitionType", Str(root.GetTokenDefinition()->GetBaseType()));

    // Read-only from the root down: no write-back, no copy, and no document kept.
    ExpectReadOnly({&root, pNotes, pNotes->GetCassette(0)});
    EXPECT_EQ("", IssueLog());
}

TEST_F(CashDevicesTypesTest, ARepeatedIdKeepsTheFirstEntryAndLogsOneIssue)
{
    // The list that refuses the second entry (a map found by the id "M"), and its length
    // with what it kept.
    typedef TypedDataContainer* (*ListOf)(CashDevicesType&);
    typedef std::string (*KeptIn)(CashDevicesType&);
    const ListOf cassetteMaps = [](CashDevicesType& root) -> TypedDataContainer* { return root.GetCassetteDefinition(); };
    const ListOf cassettes = [](CashDevicesType& root) -> TypedDataContainer* {
        return root.GetCassetteDefinition()->GetCassetteMap(zelkString("M"));
    };
    const KeptIn keptCassetteMap = [](CashDevicesType& root) {
        CassetteDefinitionType& definition = *root.GetCassetteDefinition();
        return std::to_string(definition.GetCassetteMapLength()) + " " +
               Str(definition.GetCassetteMap(zelkString("M"))->GetType());
    };
    const KeptIn keptCassette = [](CashDevicesType& root) {
        CassetteMapType& map = *root.GetCassetteDefinition()->GetCassetteMap(zelkString("M"));
        return std::to_string(map.GetCassetteLength()) + " " + std::to_string(map.GetCassette(0)->GetValue());
    };
    const ListOf tokenMaps = [](CashDevicesType& root) -> TypedDataContainer* { return root.GetTokenDefinition(); };
    const ListOf tokens = [](CashDevicesType& root) -> TypedDataContainer* {
        return root.GetTokenDefinition()->GetTokenMap(zelkString("M"));
    };
    const KeptIn keptTokenMap = [](CashDevicesType& root) {
        TokenDefinitionType& definition = *root.GetTokenDefinition();
        return std::to_string(definition.GetTokenMapLength()) + " " +
               Str(definition.GetTokenMap(zelkString("M"))->GetType());
    };
    const KeptIn keptToken = [](CashDevicesType& root) {
        TokenMapType& map = *root.GetTokenDefinition()->GetTokenMap(zelkString("M"));
        return std::to_string(map.GetTokenLength()) + " " + std::to_string(map.GetToken(zelkString("0x05"))->GetValue());
    };
    struct Row
    {
        std::string strDocument;
        ListOf pList;
        const char* szError;
        KeptIn pKept;
        const char* szKept;
    };
    const Row rows[] = {
        {Definition("<CassetteMap id=\"M\" Type=\"Coin\"/><CassetteMap id=\"N\"/><CassetteMap id=\"M\" Type=\"Note\"/>"),
         cassetteMaps, "Duplicate Index for CassetteMap, Index = M", keptCassetteMap, "2 Coin"},
        {Definition("<CassetteMap id=\"M\"><Cassette id=\"A\"><Value>1</Value></Cassette>"
                    "<Cassette id=\"A\"><Value>2</Value></Cassette></CassetteMap>"),
         cassettes, "Duplicate Index for Cassette, Index = A", keptCassette, "1 1"},
        // An entry without an id is held under the empty key; a second such is a duplicate.
        {Definition("<CassetteMap id=\"M\"><Cassette><Value>1</Value></Cassette><Cassette><Value>2</Value></Cassette>"
                    "</CassetteMap>"),
         cassettes, "Duplicate Index for Cassette, Index = ", keptCassette, "1 1"},
        {"<CashDevices><TokenDefinition><TokenMap id=\"M\" Type=\"Coin\"/><TokenMap id=\"N\"/>"
         "<TokenMap id=\"M\" Type=\"Note\"/></TokenDefinition></CashDevices>",
         tokenMaps, "Duplicate Index for TokenMap, Index = M", keptTokenMap, "2 Coin"},
        {"<CashDevices><TokenDefinition><TokenMap id=\"M\"><Token id=\"0x05\"><Value>5</Value></Token>"
         "<Token id=\"0x06\"/><Token id=\"0x05\"><Value>50</Value></Token></TokenMap></TokenDefinition></CashDevices>",
         tokens, "Duplicate Index for Token, Index = 0x05", keptToken, "2 5"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.strDocument);
        std::unique_ptr<CashDevicesType> pRoot = LoadByName<CashDevicesType>("CashDevices", {row.strDocument});
        TypedDataContainer* pList = row.pList(*pRoot);
        ASSERT_NE(nullptr, pList);
        EXPECT_EQ(-2, pList->GetLastErrorNum());
        EXPECT_EQ(row.szError, Str(pList->GetLastError()));
        EXPECT_EQ(1u, Count(IssueLog(), std::string("Msg=") + row.szError + "\n")) << IssueLog();
        EXPECT_EQ(1u, Count(IssueLog(), "\n")) << IssueLog();
        EXPECT_EQ(row.szKept, row.pKept(*pRoot));
        std::filesystem::remove(m_root / "Capture" / "FeatureLoadIssueList.log");
    }
}

TEST_F(CashDevicesTypesTest, AttributesReadAsTheElementGivesThemAndMakeTheMapsPredicate)
{
    CassetteMapType fresh(false);
    EXPECT_EQ(1, fresh.GetFactor());
    EXPECT_EQ(1, fresh.GetDirectFactor());
    EXPECT_EQ("CassetteMap", Str(fresh.GetContainerName()));
    EXPECT_EQ("CassetteMapType", Str(fresh.GetBaseType()));

    struct Row
    {
        const char* szAttributes;
        const char* szRead;
    };
    const Row rows[] = {
        // A missing Factor or DirectFactor reads as 0, not as the new object's 1.
        {"", "id=|Currency=|Type=|MinDispense=0|MaxDispense=0|Factor=0|DirectFactor=0|PolymerFlagRequired=false"},
        {"id=\"m\" Currency=\"EUR\" Type=\"Coin\" MinDispense=\" -5\" MaxDispense=\"12abc\" Factor=\"x\" DirectFactor=\"3\""
         " PolymerFlagRequired=\" yes\"",
         "id=m|Currency=EUR|Type=Coin|MinDispense=-5|MaxDispense=12|Factor=0|DirectFactor=3|PolymerFlagRequired=true"},
        {"PolymerFlagRequired=\"2\"",
         "id=|Currency=|Type=|MinDispense=0|MaxDispense=0|Factor=0|DirectFactor=0|PolymerFlagRequired=false"},
    };
    for (const Row& row : rows)
    {
        const std::string strDocument = std::string("<CassetteMap ") + row.szAttributes + "/>";
        SCOPED_TRACE(strDocument);
        std::unique_ptr<CassetteMapType> pMap = Read<CassetteMapType>(strDocument, true);
        EXPECT_EQ(row.szRead, Properties(*pMap));
        EXPECT_EQ(row.szRead, Attributes(*pMap));
    }

    std::unique_ptr<CassetteMapType> pMap = Read<CassetteMapType>(
        "<CassetteMap id=\"m\" Currency=\"USD\" Type=\"Note\" MaxDispense=\"50\" Factor=\"2\" PolymerFlagRequired=\"T\">"
        "<Cassette id=\"A\"/></CassetteMap>");
    EXPECT_EQ("@id='m'  and @Currency='USD'  and @Type='Note'  and @MinDispense='0'  and @MaxDispense='50'  and "
              "@Factor='2'  and @DirectFactor='0'  and @PolymerFlagRequired='true' ",
              Str(pMap->GetAttributeList()));
    EXPECT_EQ("@id='A' ", Str(pMap->GetCassette(0)->GetAttributeList()));
    EXPECT_EQ("id=A", Attributes(*pMap->GetCassette(0)));
    EXPECT_EQ(std::string(kCassetteDefaults) + "A", Properties(*pMap->GetCassette(0)));
    EXPECT_EQ(nullptr, pMap->GetCassette(1));
    EXPECT_EQ(nullptr, pMap->GetCassette(-1));
    EXPECT_EQ(1, pMap->GetCassetteLength());

    pMap->ResetDataMembers();
    EXPECT_EQ("id=|Currency=|Type=|MinDispense=0|MaxDispense=0|Factor=1|DirectFactor=1|PolymerFlagRequired=false",
              Describe(*pMap));
}

TEST_F(CashDevicesTypesTest, ABooleanReadsByTheLoadRuleWhenLoadedAndByTheWrapperWhenMerged)
{
    struct Row
    {
        const char* szText;
        bool bLoaded;
        bool bMerged;
    };
    const Row rows[] = {
        {"2", false, true}, {"01", false, true}, {"1", true, true}, {"yes", true, true}, {" true ", true, true},
        {"0", false, false}, {"no", false, false}, {"", false, false},
    };
    for (const Row& row : rows)
    {
        ExpectBoolean("Enabled", "<Cassette id=\"A\"><Enabled>%s</Enabled></Cassette>",
                      "<Cassette id=\"A\"><Value>5</Value></Cassette>", &CassetteType::GetEnabled, row.szText,
                      row.bLoaded, row.bMerged);
        ExpectBoolean("Enabled", "<Token id=\"0x05\"><Enabled>%s</Enabled></Token>",
                      "<Token id=\"0x05\"><Value>25</Value></Token>", &TokenEntryType::GetEnabled, row.szText,
                      row.bLoaded, row.bMerged);
        ExpectBoolean("ExpandedData", "<TokenMap id=\"M\" ExpandedData=\"%s\"/>", "<TokenMap id=\"M\" Currency=\"USD\"/>",
                      &TokenMapType::GetExpandedData, row.szText, row.bLoaded, row.bMerged);
    }
}

TEST_F(CashDevicesTypesTest, WriteBackWritesAttributesAsAttributesAndFindsEntriesByTheirReadAttributes)
{
    std::unique_ptr<CashDevicesType> pRoot = Read<CashDevicesType>(Definition(
        "<CassetteMap id=\"M\" Type=\"Coin\" Factor=\"2\"><Cassette id=\"A\"><Value>5</Value></Cassette>"
        "<Cassette id=\"B\"><Value>10</Value></Cassette></CassetteMap><CassetteMap id=\"N\"/>"));
    CassetteMapType& map = *pRoot->GetCassetteDefinition()->GetCassetteMap(zelkString("M"));
    map.SetFactor(3);
    map.SetPolymerFlagRequired(true);
    map.Setid("Renamed");
    CassetteType& cassette = *map.GetCassette(zelkString("B"));
    cassette.Setid("C");
    cassette.SetValue(20);
    cassette.SetCoinCassetteOnly(true);
    ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());

    EXPECT_EQ("3", Held(*pRoot, "//CassetteMap[@id='Renamed']/@Factor"));
    EXPECT_EQ("true", Held(*pRoot, "//CassetteMap[@id='Renamed']/@PolymerFlagRequired"));
    EXPECT_EQ("Coin", Held(*pRoot, "//CassetteMap[@id='Renamed']/@Type"));
    EXPECT_FALSE(pRoot->GetContainedDataPtr()->NodeExists("//CassetteMap/Factor", TRUE));
    EXPECT_FALSE(pRoot->GetContainedDataPtr()->NodeExists("//Cassette/id", TRUE));
    EXPECT_EQ("20", Held(*pRoot, "//CassetteMap[@id='Renamed']/Cassette[@id='C']/Value"));
    EXPECT_EQ("true", Held(*pRoot, "//CassetteMap[@id='Renamed']/Cassette[@id='C']/CoinCassetteOnly"));
    EXPECT_EQ("5", Held(*pRoot, "//CassetteMap[@id='Renamed']/Cassette[@id='A']/Value"));

    // Found again by the attributes just written.
    map.SetFactor(4);
    cassette.SetValue(30);
    ASSERT_TRUE(pRoot->UpdateContainedData());
    EXPECT_EQ("4", Held(*pRoot, "//CassetteMap[@id='Renamed']/@Factor"));
    EXPECT_EQ("30", Held(*pRoot, "//Cassette[@id='C']/Value"));

    // The written document reads back into the same tree.
    CashDevicesType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pRoot->GetContainedDataPtr(), false));
    EXPECT_EQ(Describe(*pRoot), Describe(reread));
}

TEST_F(CashDevicesTypesTest, BothDumpsAndCopiesReadAgainIntoTheSameTree)
{
    for (const std::string& strDocument :
         {std::string("<CashDevices/>"), std::string("<CashDevices><TokenDefinition/></CashDevices>"),
          Definition("<CassetteMap id=\"M\" Currency=\"USD\" Type=\"Note\" MinDispense=\"1\" MaxDispense=\"2\" Factor=\"3\""
                     " DirectFactor=\"4\" PolymerFlagRequired=\"true\"><Cassette id=\"A\"><Enabled>true</Enabled>"
                     "<Value>100</Value><Display>$1</Display><ShortThreshold>5</ShortThreshold>"
                     "<LongThreshold>6</LongThreshold><BillThickness>7</BillThickness>"
                     "<CoinCassetteOnly>true</CoinCassetteOnly></Cassette><Cassette id=\"B\"/></CassetteMap>"
                     "<CassetteMap id=\"N\" Type=\"Coin\"/>")})
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<CashDevicesType> pRoot = Read<CashDevicesType>(strDocument);
        ExpectDumpsReadAgain(*pRoot, [](CashDevicesType& root) { return Describe(root); });
    }

    // A map read from its parent's document is copied from its own members, not from the
    // parent's whole document.
    std::unique_ptr<CashDevicesType> pRoot = Read<CashDevicesType>(
        Definition("<CassetteMap id=\"First\"/><CassetteMap id=\"M\" Factor=\"9\"><Cassette id=\"A\"><Value>3</Value>"
                   "</Cassette></CassetteMap>"));
    CassetteMapType& map = *pRoot->GetCassetteDefinition()->GetCassetteMap(zelkString("M"));
    map.SetCurrency("GBP");
    std::unique_ptr<TypedDataContainer> pCopy(map.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Describe(map), Describe(static_cast<CassetteMapType&>(*pCopy)));
    EXPECT_EQ("CassetteMap", Str(pCopy->GetContainerName()));
}

TEST_F(CashDevicesTypesTest, AFeatureGivesADefinitionToABaseWithoutOne)
{
    std::unique_ptr<CashDevicesType> pRoot = LoadByName<CashDevicesType>(
        "CashDevices", {"<CashDevices/>", "<CashDevices FeatureID=\"Store\"><CassetteDefinition>"
                                          "<CassetteMap id=\"M\" Type=\"Coin\"/></CassetteDefinition></CashDevices>"});
    ASSERT_NE(nullptr, pRoot->GetCassetteDefinition());
    EXPECT_EQ(1, pRoot->GetCassetteDefinition()->GetCassetteMapLength());
    EXPECT_EQ("Coin", Str(pRoot->GetCassetteDefinition()->GetCassetteMap(0)->GetType()));
    EXPECT_EQ(nullptr, pRoot->GetTokenDefinition());

    XMLDataWrapper* pNotLoaded = Factory().GetNewXMLDataWrapper();
    Document pEmpty(pNotLoaded);
    CassetteMapType* pMap = pRoot->GetCassetteDefinition()->GetCassetteMap(0);
    EXPECT_FALSE(pMap->MergeDataMembers(pEmpty.get(), "Lane"));
    EXPECT_EQ(-1, pMap->GetLastErrorNum());
    EXPECT_EQ("MergeSource Not Loaded", Str(pMap->GetLastError()));
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=CassetteMap] Feature = Base; Msg=MergeSource Not Loaded\n"))
        << IssueLog();
}

// The fixture fails a test that leaves a data object alive, and AddressSanitizer one that
// deletes an object twice.
TEST_F(CashDevicesTypesTest, EveryEntryIsDeletedOnceWhateverAddNewAndRemoveLeft)
{
    std::unique_ptr<CassetteMapType> pMap =
        Read<CassetteMapType>("<CassetteMap id=\"M\"><Cassette id=\"A\"/><Cassette id=\"B\"/></CassetteMap>");
    CassetteType* pHeld = pMap->GetCassette(zelkString("A"));
    pHeld->SetFeatureID("Base");

    // A new entry over a held key: the key finds the new one, the list holds both.
    CassetteType* pNew = new CassetteType(true);
    pNew->Setid("A");
    pMap->AddNewCassette(pNew, zelkString("A"));
    EXPECT_EQ(pNew, pMap->GetCassette(zelkString("A")));
    EXPECT_EQ(3, pMap->GetCassetteLength());
    EXPECT_EQ(pHeld, pMap->GetCassette(0));

    // Removal for another feature destroys nothing but forgets the key.
    EXPECT_FALSE(pMap->RemoveCassette(zelkString("B"), zelkString("Lane")));
    EXPECT_EQ(nullptr, pMap->GetCassette(zelkString("B")));
    EXPECT_EQ("B", Str(pMap->GetCassette(1)->Getid()));
    EXPECT_EQ(3, pMap->GetCassetteLength());

    // Removal for the entry's own feature takes the first entry of the key.
    EXPECT_TRUE(pMap->RemoveCassette(zelkString("A"), zelkString("Base")));
    EXPECT_EQ(2, pMap->GetCassetteLength());
    EXPECT_EQ(nullptr, pMap->GetCassette(zelkString("A")));

    pMap->AddNewCassette(new CassetteType(true), zelkString("B"));
    pMap->ClearCassette();
    EXPECT_EQ(0, pMap->GetCassetteLength());
    EXPECT_EQ(nullptr, pMap->GetCassette(zelkString("B")));

    // The root's setter keeps the object it holds and deletes one it replaces.
    CashDevicesType root(true);
    CassetteDefinitionType* pDefinition = new CassetteDefinitionType(true);
    root.SetCassetteDefinition(pDefinition);
    root.SetCassetteDefinition(pDefinition);
    EXPECT_EQ(pDefinition, root.GetCassetteDefinition());
    pDefinition->AddNewCassetteMap(new CassetteMapType(true), zelkString("M"));
    pDefinition->AddNewCassetteMap(new CassetteMapType(true), zelkString("M"));
    root.SetCassetteDefinition(new CassetteDefinitionType(true));
    root.SetTokenDefinition(new TokenDefinitionType(true));
}

} // namespace ConfigTypesTesting

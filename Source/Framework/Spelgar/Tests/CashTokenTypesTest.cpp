// The token maps of the cash devices configuration: loaded with a feature as the devices
// read them (the map of a medium and currency, a token by the id the device forms), the
// values and attributes as read, write-back, dumps, merges and copies, and the keyed lists'
// ownership. Duplicates and the boolean rules are tested with the cassettes'.
#include "CashDevicesTestFixture.h"

#include <sstream>

#include "CashDevicesType.h"
#include "TestText.h"
#include "TokenDefinitionType.h"
#include "TokenEntryType.h"
#include "TokenMapType.h"

namespace ConfigTypesTesting
{
namespace
{

// The map's attributes, then each token's members, in list order.
std::string Describe(TokenMapType& map)
{
    std::ostringstream out;
    out << Properties(map);
    for (int i = 0; i < map.GetTokenLength(); ++i)
        out << "\n  " << Properties(*map.GetToken(i));
    return out.str();
}

std::string Describe(TokenDefinitionType& definition)
{
    std::ostringstream out;
    for (int i = 0; i < definition.GetTokenMapLength(); ++i)
        out << Describe(*definition.GetTokenMap(i)) << "\n";
    return out.str();
}

// As the cash device finds its map: the first, by position, of that medium and currency.
TokenMapType* FindMap(TokenDefinitionType& definition, const std::string& strType, const std::string& strCurrency)
{
    for (int i = 0; i < definition.GetTokenMapLength(); ++i)
    {
        TokenMapType* pMap = definition.GetTokenMap(i);
        if (std::string(pMap->GetType()) == strType && std::string(pMap->GetCurrency()) == strCurrency)
            return pMap;
    }
    return nullptr;
}

std::string Tokens(const std::string& strMaps)
{
    return "<TokenDefinition>" + strMaps + "</TokenDefinition>";
}

const char* const kTwoMaps =
    "<TokenMap id=\"M\" Currency=\"USD\" Type=\"Coin\" ExpandedData=\"true\">"
    "<Token id=\"0x01\"><Enabled>true</Enabled><Value>5</Value><Display>5c</Display>"
    "<EnableCommand>C1</EnableCommand></Token>"
    "<Token id=\"0x02\"><Value>10</Value></Token></TokenMap>"
    "<TokenMap id=\"N\" Currency=\"EUR\" Type=\"Note\"><Token id=\"0x01\"><Value>500</Value></Token></TokenMap>";

class CashTokenTypesTest : public CashDevicesTest
{
};

} // namespace

TEST_F(CashTokenTypesTest, TheTokenMapsLoadReadOnlyByNameAndAnswerTheDevicesLookUps)
{
    InstallCatalogue({"..\\Config\\Catalogue.xml"});
    CashDevicesType root(false);
    root.InitializeConfig("CashDevices", nullptr);
    ASSERT_TRUE(root.Valid()) << Str(root.GetLastError());
    TokenDefinitionType* pDefinition = root.GetTokenDefinition();
    ASSERT_NE(nullptr, pDefinition);

    // The feature adds one token and turns one on: "2" reads false from the base document
    // and true through the merge. A token the feature adds is read, so its "2" is false.
    EXPECT_EQ("id=USCoins|Currency=USD|Type=Coin|ExpandedData=false\n"
              "  Enabled=true|Value=25|Display=25c|EnableCommand=C05|id=0x05\n"
              "  Enabled=true|Value=10|Display=10c|EnableCommand=C0A|id=0x0a\n"
              "  Enabled=false|Value=100|Display=$1|EnableCommand=C19|id=0x19\n"
              "id=EURNotes|Currency=EUR|Type=Note|ExpandedData=true\n"
              "  Enabled=true|Value=500|Display=5 EUR|EnableCommand=N05|id=0x05\n",
              Describe(*pDefinition));

    struct Row
    {
        const char* szType;
        const char* szCurrency;
        const char* szMap;
        const char* szToken05;
    };
    const Row rows[] = {
        {"Coin", "USD", "USCoins", "Enabled=true|Value=25|Display=25c|EnableCommand=C05|id=0x05"},
        {"Note", "EUR", "EURNotes", "Enabled=true|Value=500|Display=5 EUR|EnableCommand=N05|id=0x05"},
        {"Note", "USD", nullptr, nullptr},
        {"coin", "USD", nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szType) + " " + row.szCurrency);
        TokenMapType* pMap = FindMap(*pDefinition, row.szType, row.szCurrency);
        if (row.szMap == nullptr)
        {
            EXPECT_EQ(nullptr, pMap);
            continue;
        }
        ASSERT_NE(nullptr, pMap);
        EXPECT_EQ(row.szMap, Str(pMap->Getid()));
        EXPECT_EQ(pMap, pDefinition->GetTokenMap(zelkString(row.szMap)));
        TokenEntryType* pToken = pMap->GetToken(zelkString("0x05"));
        ASSERT_NE(nullptr, pToken);
        EXPECT_EQ(row.szToken05, Properties(*pToken));
    }

    // Ids are compared exactly: the device's "0x%02X" form does not find "0x0a".
    TokenMapType& coins = *pDefinition->GetTokenMap(zelkString("USCoins"));
    EXPECT_EQ(nullptr, coins.GetToken(zelkString("0x0A")));
    ASSERT_NE(nullptr, coins.GetToken(zelkString("0x0a")));
    EXPECT_EQ("Lane", Str(coins.GetToken(zelkString("0x19"))->GetFeatureID()));
    EXPECT_EQ("Base", Str(coins.GetToken(zelkString("0x05"))->GetFeatureID()));

    // Outside the lists nothing is found and nothing is added.
    EXPECT_EQ(nullptr, coins.GetToken(-1));
    EXPECT_EQ(nullptr, coins.GetToken(3));
    EXPECT_EQ(3, coins.GetTokenLength());
    EXPECT_EQ(nullptr, pDefinition->GetTokenMap(-1));
    EXPECT_EQ(nullptr, pDefinition->GetTokenMap(2));
    EXPECT_EQ(2, pDefinition->GetTokenMapLength());

    // Read-only from the root down: no write-back, no copy, and no document kept.
    ExpectReadOnly({pDefinition, &coins, coins.GetToken(0)});
    EXPECT_EQ("", IssueLog());
}

TEST_F(CashTokenTypesTest, ValuesAndAttributesReadAsTheElementsGiveThem)
{
    // Missing values read as their defaults; other elements and attributes are ignored.
    std::unique_ptr<TokenEntryType> pBare = Read<TokenEntryType>("<Token Other=\"x\"><Extra>1</Extra></Token>", true);
    EXPECT_EQ("Enabled=false|Value=0|Display=|EnableCommand=|id=", Properties(*pBare));
    std::unique_ptr<TokenEntryType> pToken = Read<TokenEntryType>(
        "<Token id=\"0x05\"><Value>12abc</Value><Display>5c</Display><Value>-7</Value></Token>", true);
    EXPECT_EQ("Enabled=false|Value=-7|Display=5c|EnableCommand=|id=0x05", Properties(*pToken));
    EXPECT_EQ("id=0x05", Attributes(*pToken));
    EXPECT_EQ("@id='0x05' ", Str(pToken->GetAttributeList()));
    EXPECT_EQ("Token", Str(pToken->GetContainerName()));
    EXPECT_EQ("TokenEntryType", Str(pToken->GetBaseType()));

    std::unique_ptr<TokenMapType> pMap = Read<TokenMapType>(
        "<TokenMap id=\"m\" Currency=\"USD\" Type=\"Coin\" ExpandedData=\"Y\"><Token id=\"0x01\"/></TokenMap>");
    EXPECT_EQ("id=m|Currency=USD|Type=Coin|ExpandedData=true", Attributes(*pMap));
    EXPECT_EQ("@id='m'  and @Currency='USD'  and @Type='Coin'  and @ExpandedData='true' ", Str(pMap->GetAttributeList()));
    EXPECT_EQ("TokenMapType", Str(pMap->GetBaseType()));
    pMap->ResetDataMembers();
    EXPECT_EQ("id=|Currency=|Type=|ExpandedData=false", Describe(*pMap));

    TokenDefinitionType definition(true);
    EXPECT_EQ("", Properties(definition));
    EXPECT_EQ("", Attributes(definition));
    EXPECT_EQ("", Str(definition.GetAttributeList()));
    EXPECT_EQ("TokenDefinition", Str(definition.GetContainerName()));
}

TEST_F(CashTokenTypesTest, WriteBackAfterSetCurrencyChangesOnlyThatAttribute)
{
    const std::string strDocument = "<CashDevices>" + Tokens(kTwoMaps) + "</CashDevices>";
    std::unique_ptr<CashDevicesType> pRoot = Read<CashDevicesType>(strDocument);
    TokenDefinitionType& definition = *pRoot->GetTokenDefinition();
    TokenMapType& map = *definition.GetTokenMap(zelkString("M"));
    const std::string strBefore = Describe(definition);
    map.SetCurrency("CAD");
    EXPECT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());

    // The same elements, attributes and texts (the serialiser may order the attributes of
    // an element differently): only the currency reads otherwise.
    EXPECT_EQ(strDocument.size(), Text(pRoot->GetContainedDataPtr()).size()) << Text(pRoot->GetContainedDataPtr());
    EXPECT_EQ("CAD", Held(*pRoot, "//TokenMap[@id='M']/@Currency"));
    EXPECT_EQ("EUR", Held(*pRoot, "//TokenMap[@id='N']/@Currency"));
    EXPECT_FALSE(pRoot->GetContainedDataPtr()->NodeExists("//TokenMap/Currency", TRUE));
    CashDevicesType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pRoot->GetContainedDataPtr(), false));
    std::string strExpected = strBefore;
    strExpected.replace(strExpected.find("Currency=USD"), 12, "Currency=CAD");
    EXPECT_EQ(strExpected, Describe(*reread.GetTokenDefinition()));

    // A map that is its document's root writes its own element; the values it read as
    // absent (Type, ExpandedData) stay absent.
    const std::string strMap = "<TokenMap id=\"M\" Currency=\"USD\"><Token id=\"0x01\"><Value>5</Value></Token></TokenMap>";
    std::unique_ptr<TokenMapType> pMap = Read<TokenMapType>(strMap);
    pMap->SetCurrency("CAD");
    EXPECT_TRUE(pMap->UpdateContainedData());
    std::string strMapExpected = strMap;
    strMapExpected.replace(strMapExpected.find("USD"), 3, "CAD");
    EXPECT_EQ(strMapExpected, Text(pMap->GetContainedDataPtr()));

    // A token's elements and its id are written where it stands, found by the id it was
    // read with; missing elements are created for values that are not empty.
    TokenEntryType& token = *map.GetToken(zelkString("0x02"));
    token.SetEnabled(true);
    token.SetValue(20);
    token.Setid("0x03");
    EXPECT_TRUE(pRoot->UpdateContainedData());
    EXPECT_EQ("true", Held(*pRoot, "//TokenMap[@id='M']/Token[@id='0x03']/Enabled"));
    EXPECT_EQ("20", Held(*pRoot, "//TokenMap[@id='M']/Token[@id='0x03']/Value"));
    EXPECT_FALSE(pRoot->GetContainedDataPtr()->NodeExists("//Token[@id='0x03']/Display", TRUE));
    EXPECT_EQ("500", Held(*pRoot, "//TokenMap[@id='N']/Token[@id='0x01']/Value"));
    EXPECT_FALSE(pRoot->GetContainedDataPtr()->NodeExists("//Token/id", TRUE));

    // Found again by the id just written.
    token.SetValue(30);
    EXPECT_TRUE(pRoot->UpdateContainedData());
    EXPECT_EQ("30", Held(*pRoot, "//Token[@id='0x03']/Value"));
    CashDevicesType again(false);
    ASSERT_TRUE(again.LoadFromDataPacket(nullptr, pRoot->GetContainedDataPtr(), false));
    EXPECT_EQ(Describe(definition), Describe(*again.GetTokenDefinition()));
}

TEST_F(CashTokenTypesTest, BothDumpsAndCopiesReadAgainIntoTheSameMaps)
{
    for (const std::string& strDocument : {Tokens(""), Tokens(kTwoMaps), Tokens("<TokenMap id=\"E\"/>")})
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<TokenDefinitionType> pDefinition = Read<TokenDefinitionType>(strDocument);
        ExpectDumpsReadAgain(*pDefinition, [](TokenDefinitionType& read) { return Describe(read); });
    }

    // Every value of a token as an element, in this order, also when empty.
    std::unique_ptr<TokenDefinitionType> pDefinition = Read<TokenDefinitionType>(Tokens(kTwoMaps));
    const std::string strDump = Dump(*pDefinition);
    EXPECT_EQ(1u, Count(strDump, "><Enabled>true</Enabled><Value>5</Value><Display>5c</Display>"
                                 "<EnableCommand>C1</EnableCommand></Token>")) << strDump;
    EXPECT_EQ(1u, Count(strDump, "><Enabled>false</Enabled><Value>10</Value><Display/><EnableCommand/></Token>"))
        << strDump;
    EXPECT_EQ(3u, Count(strDump, "<Enabled>")) << strDump;

    // A definition without maps, dumped into a document whose root is its element, adds nothing.
    TokenDefinitionType empty(true);
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<TokenDefinition></TokenDefinition>", false));
    xercesc::DOMNode* pCurrent = nullptr;
    EXPECT_TRUE(empty.DumpMergeContentsII(nullptr, pOutput.get(), pCurrent, false));
    EXPECT_EQ("<TokenDefinition/>", Text(pOutput.get()));

    // A map read from its parent's document is copied from its own members.
    TokenMapType& map = *pDefinition->GetTokenMap(zelkString("N"));
    map.SetType("Coin");
    std::unique_ptr<TypedDataContainer> pCopy(map.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Describe(map), Describe(static_cast<TokenMapType&>(*pCopy)));
    EXPECT_EQ("TokenMap", Str(pCopy->GetContainerName()));
}

TEST_F(CashTokenTypesTest, AMergeAddsTokensToTheMapOfItsIdAndRefusesASourceThatIsNotLoaded)
{
    std::unique_ptr<TokenDefinitionType> pDefinition = Read<TokenDefinitionType>(Tokens(kTwoMaps));
    Document pFeature = FromText(Tokens("<TokenMap id=\"N\" Currency=\"GBP\"><Token id=\"0x02\"><Value>1000</Value>"
                                        "</Token></TokenMap><TokenMap id=\"P\" Type=\"Note\"/>"));
    ASSERT_TRUE(pDefinition->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    pFeature.reset();
    EXPECT_EQ("id=M|Currency=USD|Type=Coin|ExpandedData=true\n"
              "  Enabled=true|Value=5|Display=5c|EnableCommand=C1|id=0x01\n"
              "  Enabled=false|Value=10|Display=|EnableCommand=|id=0x02\n"
              "id=N|Currency=GBP|Type=Note|ExpandedData=false\n"
              "  Enabled=false|Value=500|Display=|EnableCommand=|id=0x01\n"
              "  Enabled=false|Value=1000|Display=|EnableCommand=|id=0x02\n"
              "id=P|Currency=|Type=Note|ExpandedData=false\n",
              Describe(*pDefinition));
    EXPECT_EQ("Lane", Str(pDefinition->GetTokenMap(zelkString("N"))->GetToken(1)->GetFeatureID()));

    Document pNotLoaded(Factory().GetNewXMLDataWrapper());
    TokenMapType* pMap = pDefinition->GetTokenMap(zelkString("M"));
    EXPECT_FALSE(pMap->MergeDataMembers(pNotLoaded.get(), "Lane"));
    EXPECT_EQ(-1, pMap->GetLastErrorNum());
    EXPECT_EQ("MergeSource Not Loaded", Str(pMap->GetLastError()));
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=TokenMap] Feature = Base; Msg=MergeSource Not Loaded\n"))
        << IssueLog();
    EXPECT_EQ(2, pMap->GetTokenLength());
}

// The fixture fails a test that leaves a data object alive, and AddressSanitizer one that
// deletes an object twice.
TEST_F(CashTokenTypesTest, EveryTokenAndMapIsDeletedOnceWhateverAddNewAndRemoveLeft)
{
    std::unique_ptr<TokenMapType> pMap =
        Read<TokenMapType>("<TokenMap id=\"M\"><Token id=\"0x01\"/><Token id=\"0x02\"/></TokenMap>");
    TokenEntryType* pHeld = pMap->GetToken(zelkString("0x01"));
    pHeld->SetFeatureID("Base");

    // A new token over a held id: the id finds the new one, the list holds both.
    TokenEntryType* pNew = new TokenEntryType(true);
    pNew->Setid("0x01");
    pMap->AddNewToken(pNew, zelkString("0x01"));
    EXPECT_EQ(pNew, pMap->GetToken(zelkString("0x01")));
    EXPECT_EQ(3, pMap->GetTokenLength());
    EXPECT_EQ(pHeld, pMap->GetToken(0));

    // Removal for another feature deletes nothing but forgets the id.
    EXPECT_FALSE(pMap->RemoveToken(zelkString("0x02"), zelkString("Lane")));
    EXPECT_EQ(nullptr, pMap->GetToken(zelkString("0x02")));
    EXPECT_EQ("0x02", Str(pMap->GetToken(1)->Getid()));
    EXPECT_EQ(3, pMap->GetTokenLength());

    // Clearing deletes the displaced and the forgotten token too, each once.
    pMap->ClearToken();
    EXPECT_EQ(0, pMap->GetTokenLength());
    EXPECT_EQ(nullptr, pMap->GetToken(zelkString("0x01")));

    // The same at the map level, left to the destructor.
    std::unique_ptr<TokenDefinitionType> pDefinition =
        Read<TokenDefinitionType>(Tokens("<TokenMap id=\"M\"><Token id=\"0x01\"/></TokenMap><TokenMap id=\"N\"/>"));
    pDefinition->AddNewTokenMap(new TokenMapType(true), zelkString("M"));
    EXPECT_EQ(3, pDefinition->GetTokenMapLength());
    EXPECT_FALSE(pDefinition->RemoveTokenMap(zelkString("N"), zelkString("Lane")));
    EXPECT_EQ(nullptr, pDefinition->GetTokenMap(zelkString("N")));
    EXPECT_TRUE(pDefinition->RemoveTokenMap(zelkString("M"), zelkString("Base")));
    EXPECT_EQ(2, pDefinition->GetTokenMapLength());
    pDefinition.reset();

    // Built from scratch, a map keeps a token added without a document.
    TokenMapType scratch(true);
    EXPECT_TRUE(scratch.AddToken(nullptr, nullptr, zelkString("0x05")));
    EXPECT_FALSE(scratch.AddToken(nullptr, nullptr, zelkString("0x05")));
    EXPECT_EQ(-2, scratch.GetLastErrorNum());
    EXPECT_EQ(1, scratch.GetTokenLength());

    // The root's setter keeps the definition it holds and deletes one it replaces.
    CashDevicesType root(true);
    TokenDefinitionType* pTokens = new TokenDefinitionType(true);
    root.SetTokenDefinition(pTokens);
    root.SetTokenDefinition(pTokens);
    EXPECT_EQ(pTokens, root.GetTokenDefinition());
    pTokens->AddNewTokenMap(new TokenMapType(true), zelkString("M"));
    root.SetTokenDefinition(new TokenDefinitionType(true));
}

} // namespace ConfigTypesTesting

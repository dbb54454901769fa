// The coin recycler's coin, hopper and threshold tables: filled by the identifier and
// balance replies, the balance requests, the hopper counts set in the device, the
// thresholds by denomination, and the hoppers checked against the coin cassette map at
// the report factor 5.
#include <gtest/gtest.h>

#include "CoinRecycler/CoinRecyclerMoneyFixture.h"
#include "XMLDataWrapper.h"

namespace CoinRecyclerTesting
{
namespace
{

TEST_F(CoinRecyclerMoneyTest, CoinIdentifiersFillTheCoinTableAndOnlyCapitalCountryCodesAreKept)
{
    ASSERT_EQ(5, m_pRecycler->ReportFactor());
    struct Row
    {
        int nPosition;
        std::string strIdentifier;
        int nValue;  // -1: not kept
    };
    const std::vector<Row> vRows{{1, "GB050A", 50}, {2, "EU1K0A", 1000}, {3, "EU20KA", 20000}, {4, "1B050A", -1},
                                 {5, "gb005A", -1}, {6, "G5010A", -1},  {7, "......", -1},   {8, "US2K5A", 2500}};
    for (const Row& row : vRows)
        Feed(ExchangeOf(184, BytesOf({row.nPosition}), row.strIdentifier));
    for (const Row& row : vRows)
    {
        const MMCCoinData coin = m_pRecycler->FindCoinIDbyNumber(row.nPosition);
        EXPECT_EQ(row.nValue < 0 ? -1 : row.nPosition, coin.iNumber) << row.strIdentifier;
        if (row.nValue >= 0)
        {
            EXPECT_EQ(row.nValue, coin.iDenomination) << row.strIdentifier;
            EXPECT_EQ(row.strIdentifier, coin.sCoinInfo);
        }
    }
    EXPECT_EQ(8, m_pRecycler->MaxCoinIDNumber());
    EXPECT_EQ(4u, m_pRecycler->CoinTable().size());

    // Position 1 starts the table again.
    Feed(ExchangeOf(184, BytesOf({1}), "GB001A"));
    ASSERT_EQ(1u, m_pRecycler->CoinTable().size());
    EXPECT_EQ(1, m_pRecycler->CoinTable()[0].iDenomination);

    // Lookups that find nothing give blank records; a write for an unknown row adds none.
    MMCCoinData stray;
    stray.iNumber = 9;
    EXPECT_FALSE(m_pRecycler->SetCoinIDbyData(stray));
    EXPECT_EQ(1u, m_pRecycler->CoinTable().size());
    EXPECT_EQ(-1, m_pRecycler->FindHopperbyDenomination(1).iNumber);
    EXPECT_EQ(0, m_pRecycler->MaxHopperNumber());
}

TEST_F(CoinRecyclerMoneyTest, HopperBalancesFillTheHopperTableAndTheBalanceRequestsFollowIt)
{
    // Empty table: -1 asks for hoppers 1 to 8, a number above 8 for none.
    m_pRecycler->RequestHopperBalance(-1);
    EXPECT_EQ((std::vector<std::string>{"119 1", "119 2", "119 3", "119 4", "119 5", "119 6", "119 7", "119 8"}),
              Queued());
    m_pRecycler->EmptyQueue();
    m_pRecycler->RequestHopperBalance(9);
    EXPECT_TRUE(Queued().empty());

    // Replies for hoppers 1, 2 and 5 make rows; an empty identifier or a position outside
    // the hoppers makes none, and a short reply changes nothing.
    Hoppers({{1, "GB001A", 100}, {2, "GB002A", 300}, {3, std::string(6, '\0'), 9}, {5, "XY020A", 37},
             {9, "GB100A", 4}});
    Feed(ExchangeOf(119, BytesOf({4}), "GB05"));
    ASSERT_EQ(3u, m_pRecycler->HopperTable().size());
    const MMCHopperData five = m_pRecycler->FindHopperbyNumber(5);
    EXPECT_EQ(20, five.iDenomination);
    EXPECT_EQ(37, five.iInventory);
    EXPECT_EQ("XY020A", five.sHopperDenomination);
    EXPECT_EQ(0u, five.nCoinsDispensed);
    EXPECT_EQ(300, m_pRecycler->FindHopperbyNumber(2).iInventory);
    EXPECT_EQ(5, m_pRecycler->MaxHopperNumber());

    // A known hopper's balance changes its count only.
    Hoppers({{2, "ZZ999A", 280}});
    EXPECT_EQ(280, m_pRecycler->FindHopperbyNumber(2).iInventory);
    EXPECT_EQ("GB002A", m_pRecycler->FindHopperbyNumber(2).sHopperDenomination);

    m_pRecycler->EmptyQueue();
    m_pRecycler->RequestHopperBalance(-1);
    m_pRecycler->RequestHopperBalance(9);
    m_pRecycler->RequestHopperBalance(3);
    EXPECT_EQ((std::vector<std::string>{"119 1", "119 2", "119 5", "119 1", "119 2", "119 5", "119 3"}), Queued());

    m_pRecycler->EmptyQueue();
    m_pRecycler->RequestHopperManifestInfo(7);
    EXPECT_EQ((std::vector<std::string>{"84 3 7", "84 4 7", "84 7 7"}), Queued());
}

TEST_F(CoinRecyclerMoneyTest, AHoppersCountIsSetInTheDeviceAndTakenWhenTheDeviceAcknowledgesIt)
{
    Hoppers({{1, "GB001A", 100}, {2, "GB002A", 2500}, {4, "GB010A", 7}});
    m_pRecycler->ModifyHopperInventory(1, 2500);
    m_pRecycler->ModifyHopperInventory(10, 258);
    m_pRecycler->ModifyHopperInventory(50, 1);
    EXPECT_EQ((std::vector<std::string>{"120 1 196 9", "120 4 2 1"}), Queued());
    // The table changes with the acknowledgement only.
    EXPECT_EQ(100, m_pRecycler->FindHopperbyNumber(1).iInventory);
    Feed(ExchangeOf(120, BytesOf({1, 0xC4, 0x09}), ""));
    EXPECT_EQ(2500, m_pRecycler->FindHopperbyNumber(1).iInventory);
    Feed(ExchangeOf(120, BytesOf({6, 1, 0}), ""));
    EXPECT_EQ(3u, m_pRecycler->HopperTable().size());

    // Untracked cash: every hopper not yet at 2500 is set to it.
    m_pRecycler->EmptyQueue();
    EXPECT_TRUE(m_pRecycler->UpdateMaxHopperInventory());
    EXPECT_EQ((std::vector<std::string>{"120 4 196 9"}), Queued());
    Feed(ExchangeOf(120, BytesOf({4, 0xC4, 0x09}), ""));
    m_pRecycler->EmptyQueue();
    EXPECT_TRUE(m_pRecycler->UpdateMaxHopperInventory());
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(-1, m_pRecycler->RequestHopperInventory(1));
}

TEST_F(CoinRecyclerMoneyTest, ThresholdEntriesAreKeyedByTheirDenominationOverTheReportFactor)
{
    std::unique_ptr<XMLDataWrapper> pXML(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pXML->LoadFromXML(
        "<L>"
        "<DispenserLowLevel><Denomination>25</Denomination><FullLevel>300</FullLevel><LowLevel>20</LowLevel>"
        "<FloatLevel>50</FloatLevel><ErrorLevel>5</ErrorLevel></DispenserLowLevel>"
        "<DispenserLowLevel><Denomination>100</Denomination><FullLevel>80</FullLevel></DispenserLowLevel>"
        "<DispenserLowLevel><Denomination>27</Denomination><FullLevel>90</FullLevel><LowLevel>9</LowLevel>"
        "</DispenserLowLevel>"
        "</L>"));
    ASSERT_TRUE(pXML->LoadNodeList("//DispenserLowLevel", TRUE));
    m_pRecycler->UpdateCoinDeviceSoftwareThresholds(pXML.get());
    // 25 and 27 share the key 5 at factor 5: the later entry overwrites the row.
    const std::vector<MMCHopperCashTrackingStruct>& vRows = m_pRecycler->ThresholdTable();
    ASSERT_EQ(2u, vRows.size());
    EXPECT_EQ(5, vRows[0].nDenomination);
    EXPECT_EQ(90, vRows[0].nFullLevel);
    EXPECT_EQ(9, vRows[0].nLowLevel);
    EXPECT_EQ(0, vRows[0].nFloatLevel);
    EXPECT_EQ(20, vRows[1].nDenomination);
    EXPECT_EQ(80, vRows[1].nFullLevel);
}

TEST_F(CoinRecyclerMoneyTest, HoppersAreCheckedAgainstTheCassettesAtTheReportFactorBothWays)
{
    struct Case
    {
        const char* szName;
        std::vector<std::tuple<int, std::string, int>> vHoppers;
        bool bActive;
        int nActiveValue;
        bool bPassive;
        int nPassiveValue;
    };
    // A = 5, B = 10 enabled; C = 25 disabled; D = 50 coins only; E = 250 enabled.
    const std::vector<Case> vCases{
        {"every hopper on an enabled cassette, every cassette with a hopper",
         {{1, "GB001A", 1}, {2, "GB002A", 1}, {3, "GB050A", 1}},
         true,
         0,
         true,
         0},
        {"a hopper whose value is only on a disabled cassette",
         {{1, "GB001A", 1}, {2, "GB002A", 1}, {3, "GB050A", 1}, {4, "GB005A", 1}},
         false,
         25,
         true,
         0},
        {"an enabled cassette without a hopper", {{1, "GB001A", 1}, {3, "GB050A", 1}}, true, 0, false, 10},
        {"no hoppers at all", {}, true, 0, false, 5},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.szName);
        m_pRecycler->InitializeLocalData();
        Hoppers(c.vHoppers);
        int nValue = 0;
        EXPECT_EQ(c.bActive, m_pRecycler->ValidateHoppers(&nValue, true));
        EXPECT_EQ(c.nActiveValue, nValue);
        nValue = 0;
        EXPECT_EQ(c.bPassive, m_pRecycler->ValidateHoppers(&nValue, false));
        EXPECT_EQ(c.nPassiveValue, nValue);
    }

    // The display texts are matched at the same factor; the enabled flag is not asked.
    m_pRecycler->InitializeLocalData();
    Hoppers({{1, "GB001A", 1}, {2, "GB005A", 1}, {3, "GB003A", 1}});
    m_pRecycler->UpdateHoppersData();
    EXPECT_EQ("5c", m_pRecycler->FindHopperbyNumber(1).sDisplay);
    EXPECT_EQ("25c", m_pRecycler->FindHopperbyNumber(2).sDisplay);
    EXPECT_EQ("", m_pRecycler->FindHopperbyNumber(3).sDisplay);

    // Without a cassette map for the device's currency both checks pass and no display is set.
    MakeRecycler("EUR");
    Hoppers({{1, "GB001A", 1}});
    int nValue = 0;
    EXPECT_TRUE(m_pRecycler->ValidateHoppers(&nValue, true));
    EXPECT_TRUE(m_pRecycler->ValidateHoppers(&nValue, false));
    m_pRecycler->UpdateHoppersData();
    EXPECT_EQ("", m_pRecycler->FindHopperbyNumber(1).sDisplay);
    EXPECT_EQ("HOPPER", m_pRecycler->GetContainerTypeLabel());
    EXPECT_EQ("LOW_COIN_WARNING_WARNING", m_pRecycler->GetLowWarningLabel());
}

} // namespace
} // namespace CoinRecyclerTesting

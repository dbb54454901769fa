// The validation support's verdicts: which validator an item reaches, the ranges of each
// item type with both ends included, the ranges mirrored into the late-item record, the
// price-embedded arithmetic, overridden items, the audit draw, and records whose numbers
// do not read.
#include <atomic>
#include <set>
#include <thread>

#include "ItemRecordsFixture.h"
#include "nls.h"

using namespace ItemRecordsTesting;

namespace
{

using BVS = ItemHandlerSupport::BaseValidationState;
using ItemType = ItemTypeDefinitionEnum;

// The verdict comes back from ValidateWeight as an int, but most of what the tests compare is left
// behind in shared records: the late-item record read through Late(), the item's log record, and
// the captured traces. Late() outlives a single call, so the loops that compare ranges assign a
// fresh LastItemSecurity before validating the next item. Without that, ranges mirrored for an
// earlier case could satisfy a later expectation.
class ItemWeightValidationTest : public ItemRecordsFixture
{
protected:
    int Validate(TestItem& item) { return Support().ValidateWeight(&item, nullptr, 0); }

    // RecordActive is tested first because a slot that was not filled could still match an
    // expected range of 0 to 0 by its numbers alone. The index goes into the failure text, as
    // several slots are often checked one after the other.
    void ExpectRange(int nIndex, int nMin, int nMax)
    {
        const LastItemSecurityWeights& range = Late().ItemRange[nIndex];
        EXPECT_TRUE(range.RecordActive) << "range " << nIndex;
        EXPECT_EQ(nMin, range.ItemMinWeight) << "range " << nIndex;
        EXPECT_EQ(nMax, range.ItemMaxWeight) << "range " << nIndex;
    }

    // The price-embedded fields of the log record, in one text.
    static std::string Type2(TestItem& item)
    {
        // The log record is dereferenced without a test, so the item must have been made with one.
        // Joining the fields into one text lets a table row hold the whole outcome as a single
        // literal, and a mismatch then prints all six values at once.
        ItemHandlerLogDataType& log = *item.ItemLog;
        return "slu=" + std::to_string(log.GetType2SluUsed()) + " price=" + std::to_string(log.GetType2PriceUsed()) +
               " bycount=" + std::to_string(log.GetByCountQuantityUsed()) +
               " count=" + std::to_string(log.GetType2ItemCount()) +
               " expected=[" + std::to_string(log.GetType2ExpectedWeightMin()) + "," +
               std::to_string(log.GetType2ExpectedWeightMax()) + "]";
    }
};

// Serves the cases where a sale record only has to be present with a line item. Tests whose
// outcome depends on price, quantity or weight build their own with SaleLine.
const char* const kSale = "<LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>1</Quantity></LineItem>";

} // namespace

// The weight is 110 in every row and the only range is 100 to 120, so weight is not what rejects
// an item here. What varies is the item type, which of the two records exist, and the override
// flag. An override turns a missing security or sale record into a valid verdict.
TEST_F(ItemWeightValidationTest, TheRecordsPresentAndTheItemTypeChooseTheVerdict)
{
    const std::string strSecurity = "<ItemID>1</ItemID>" + Weights({{100, 120}});
    const struct
    {
        const char* szCase;
        ItemType eType;
        // False makes the loop pass an empty text to Item, which stands for an absent record. That
        // is a different case from a record that exists but holds no weights.
        bool bSecurity;
        bool bSale;
        bool bOverride;
        int nExpected;
    } aCases[] = {
        {"overridden without a security record", ItemType::NORMAL, false, true, true, BVS::BVS_VALID},
        {"not overridden without a security record", ItemType::NORMAL, false, true, false, BVS::BVS_INVALID},
        {"without a sale record", ItemType::NORMAL, true, false, false, BVS::BVS_INVALID},
        {"overridden without a sale record", ItemType::NORMAL, true, false, true, BVS::BVS_VALID},
        {"normal", ItemType::NORMAL, true, true, false, BVS::BVS_VALID},
        {"price department", ItemType::PRICE_DEPT, true, true, false, BVS::BVS_VALID},
        {"coupon", ItemType::COUPON, true, true, false, BVS::BVS_INVALID},
        {"membership card", ItemType::MEMBERSHIP_CARD, true, true, false, BVS::BVS_INVALID},
        {"not filled in", ItemType::NOT_FILLED_IN, true, true, false, BVS::BVS_INVALID},
        {"frequent shopper", ItemType::FREQUENT_SHOPPER, true, true, false, BVS::BVS_INVALID},
        {"data entry", ItemType::DATA_ENTRY, true, true, false, BVS::BVS_INVALID},
        {"unset", ItemType(), true, true, false, BVS::BVS_INVALID},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        std::unique_ptr<TestItem> pItem = Item(c.eType, c.bSecurity ? strSecurity : "", c.bSale ? kSale : "", 110);
        pItem->Override = c.bOverride;
        EXPECT_EQ(c.nExpected, Validate(*pItem));
        // The validated flag is compared only for rows with a security record. There it has to
        // agree with the returned verdict, including the row that is valid through its override
        // without a sale record.
        if (c.bSecurity)
        {
            EXPECT_EQ(c.nExpected == BVS::BVS_VALID, pItem->ValidationDataPtr->GetWeightValidated());
        }
    }
    // Both traces are looked up after the loop because the capture gathers over all rows. One row
    // without a security record and one without a sale record are enough to produce them.
    EXPECT_TRUE(Lane().Support().m_capture.Saw(2, "Exiting ValidateWeight due to NULL SecPtr"));
    EXPECT_TRUE(Lane().Support().m_capture.Saw(2, "Exiting ValidateWeight due to NULL PosPtr"));
}

TEST_F(ItemWeightValidationTest, NormalRangesIncludeBothEndsAndEveryRangeIsMirrored)
{
    // Two separate ranges, so the weights below can fall under, inside, between and above them.
    // For instance 121 and 299 lie in the gap and must fail, while 120 and 330 are upper ends and
    // must pass.
    const std::string strSecurity = Weights({{100, 120}, {300, 330}});
    const struct
    {
        int W;
        int nExpected;
    } aCases[] = {{99, BVS::BVS_INVALID},  {100, BVS::BVS_VALID}, {120, BVS::BVS_VALID}, {121, BVS::BVS_INVALID},
                  {299, BVS::BVS_INVALID}, {310, BVS::BVS_VALID}, {330, BVS::BVS_VALID}, {331, BVS::BVS_INVALID}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE("W = " + std::to_string(c.W));
        // A fresh record for each weight. Otherwise the ranges mirrored by the previous weight
        // would still be active, and a call that mirrored nothing would go unnoticed.
        Late() = LastItemSecurity();
        std::unique_ptr<TestItem> pItem = Item(ItemType::NORMAL, strSecurity, kSale, c.W);
        EXPECT_EQ(c.nExpected, Validate(*pItem));
        // Both ranges are expected whichever one matched, so mirroring does not stop at a match:
        // with W = 100 the first range already accepts the item, yet 300 to 330 must still appear
        // in slot 1.
        ExpectRange(0, 100, 120);
        ExpectRange(1, 300, 330);
        // Two ranges fill slots 0 and 1 and leave slot 2 inactive. AllValid stays false because it
        // marks items that had no weight data to be judged by, which is not the case here.
        EXPECT_FALSE(Late().ItemRange[2].RecordActive);
        EXPECT_FALSE(Late().AllValid);
    }
    // For a weight that fits nowhere the trace names the last range tried, so 331 is reported
    // against 300 to 330 and not against 100 to 120.
    EXPECT_TRUE(Lane().Support().m_capture.Saw(3, "IH: ValidateWgt - BVS_INVALID  - Wgt = 331, DB Min - 300  DB Max - 330"));

    // Past the ten ranges of the late-item record the ranges still count but are not kept.
    std::vector<std::pair<int, int>> vRanges;
    // Builds 0 to 10, 100 to 110, and so on up to 1100 to 1110. The weight 1105 fits only the
    // twelfth range, at index 11, so a valid verdict proves that ranges beyond the last slot are
    // still compared. Slot 9 holding 900 to 910 shows that the late-item record was filled up to
    // its end.
    for (int i = 0; i < 12; ++i)
        vRanges.push_back({i * 100, i * 100 + 10});
    std::unique_ptr<TestItem> pEleventh = Item(ItemType::NORMAL, Weights(vRanges), kSale, 1105);
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pEleventh));
    ExpectRange(9, 900, 910);

    // A handler without a late-item record judges alike.
    Lane().m_bHasLateRecord = false;
    // 310 lies in the second range, so a valid verdict needs the loop over the ranges to run
    // through even though there is nowhere to mirror them. Only the verdict is compared, since
    // there is no record to look into.
    std::unique_ptr<TestItem> pWithout = Item(ItemType::NORMAL, strSecurity, kSale, 310);
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pWithout));
}

// A missing list and an empty list are treated alike. The weight of 4321 is arbitrary, and
// AllValid is what tells the reader of the late-item record that the inactive slots mean "any
// weight" and not "no item".
TEST_F(ItemWeightValidationTest, WithoutWeightDataEveryWeightIsAcceptedAndAllValidIsMarked)
{
    const struct
    {
        const char* szCase;
        ItemType eType;
        const char* szSecurity;
    } aCases[] = {
        {"normal, no list", ItemType::NORMAL, "<ItemID>1</ItemID>"},
        {"normal, empty list", ItemType::NORMAL, "<Weights/>"},
        {"quantity, no list", ItemType::QUANTITY_REQUIRED, "<ItemID>1</ItemID>"},
        {"variable weight, no entries", ItemType::VARIABLE_WEIGHT, "<VariableWeight/>"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        Late() = LastItemSecurity();
        std::unique_ptr<TestItem> pItem = Item(c.eType, c.szSecurity, kSale, 4321);
        EXPECT_EQ(BVS::BVS_VALID, Validate(*pItem));
        EXPECT_TRUE(Late().AllValid);
        EXPECT_FALSE(Late().ItemRange[0].RecordActive);
    }
}

// With decimal entry on, a sold quantity is in hundredths: 150 is 1.50 units, so 100 to 120
// becomes 150 to 180. With it off, the quantity is a plain count, and 2 gives 200 to 240. Both
// scaled ends are included in the range.
TEST_F(ItemWeightValidationTest, QuantityRangesScaleByTheSoldQuantityAndLeaveRoomForMoreUnits)
{
    const struct
    {
        const char* szCase;
        const char* szDecimal;
        int nQuantity;
        std::vector<std::pair<int, int>> vRanges;
        int W;
        int nExpected;
        // The mirrored range can differ from the plain product. For one unit of 100 to 500 weighed
        // at 120, the top is 380, which equals 500 less 120, and AllowMultiple is set. In the
        // other rows the mirrored range is the scaled one and the flag stays false.
        int nMirrorMin;
        int nMirrorMax;
        bool bAllowMultiple;
    } aCases[] = {
        {"decimal entry, 1.50 units", "true", 150, {{100, 120}}, 160, BVS::BVS_VALID, 150, 180, false},
        {"decimal entry, low end", "true", 150, {{100, 120}}, 150, BVS::BVS_VALID, 150, 180, false},
        {"decimal entry, past the top", "true", 150, {{100, 120}}, 181, BVS::BVS_INVALID, 150, 180, false},
        {"one unit, room for more", "false", 1, {{100, 500}}, 120, BVS::BVS_VALID, 100, 380, true},
        {"two units, top end", "false", 2, {{100, 120}}, 240, BVS::BVS_VALID, 200, 240, false},
        {"two units, below", "false", 2, {{100, 120}}, 199, BVS::BVS_INVALID, 200, 240, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        Late() = LastItemSecurity();
        // Set before the item is validated in every round, because the option decides how the same
        // quantity text is read. A value left from the previous row would change the scaling by a
        // factor of a hundred.
        SetOption("EnableDecimalQuantityEntry", c.szDecimal);
        std::unique_ptr<TestItem> pItem =
            Item(ItemType::QUANTITY_REQUIRED, Weights(c.vRanges),
                 SaleLine("<Quantity>" + std::to_string(c.nQuantity) + "</Quantity>"), c.W);
        EXPECT_EQ(c.nExpected, Validate(*pItem));
        ExpectRange(0, c.nMirrorMin, c.nMirrorMax);
        EXPECT_EQ(c.bAllowMultiple, Late().AllowMultiple);
    }

    // The first matching range wins; the later ones are still mirrored.
    Late() = LastItemSecurity();
    // Stated again so that this part does not depend on which row happened to be last in the table
    // above.
    SetOption("EnableDecimalQuantityEntry", "false");
    // 155 fits both ranges, so the first one already settles the verdict. Finding 150 to 160 in
    // slot 1 afterwards shows that the loop goes on mirroring after its match.
    std::unique_ptr<TestItem> pTwo =
        Item(ItemType::QUANTITY_REQUIRED, Weights({{100, 200}, {150, 160}}), SaleLine("<Quantity>1</Quantity>"), 155);
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pTwo));
    ExpectRange(0, 100, 200);
    ExpectRange(1, 150, 160);
}

TEST_F(ItemWeightValidationTest, WeightRequiredRangesComeFromTheSoldWeight)
{
    const struct
    {
        const char* szCase;
        // Extra elements for the security record. Both pass-around values together widen the range
        // to 0 to 9999; PassaroundFull alone leaves the computed range as it is, here 250 to 250
        // because that row also sets the tolerance to 0.
        const char* szSecurityExtra;
        const char* szSoldWeight;
        const char* szTolerance;
        int nMin;
        int nMax;
    } aCases[] = {
        {"2.504 lb with option 5", "", "2.504", "5", 245, 255},
        {"record tolerances add to the option", "<ExtraMinWtTolerance>10</ExtraMinWtTolerance>"
                                                "<ExtraMaxWtTolerance>20</ExtraMaxWtTolerance>", "2.504", "5", 235, 275},
        {"a minimum of 0 or less becomes 1", "", "0.03", "5", 1, 8},
        {"pass-around both ways: any weight", "<PassaroundFull>3</PassaroundFull><PassaroundSBag>3</PassaroundSBag>",
         "2.504", "5", 0, 9999},
        {"pass-around one way only", "<PassaroundFull>3</PassaroundFull>", "2.504", "0", 250, 250},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        SetOption("ToleranceForWeightRequiredItems", c.szTolerance);
        const std::string strSale = SaleLine(std::string("<Weight>") + c.szSoldWeight + "</Weight>");
        // One step outside and exactly on each end, so an end that is wrongly excluded or off by
        // one shows up. For the row with a minimum of 1 this includes a weight of 0, which must be
        // rejected.
        for (int W : {c.nMin - 1, c.nMin, c.nMax, c.nMax + 1})
        {
            Late() = LastItemSecurity();
            std::unique_ptr<TestItem> pItem =
                Item(ItemType::WEIGHT_REQUIRED, std::string("<ItemID>1</ItemID>") + c.szSecurityExtra, strSale, W);
            EXPECT_EQ(W >= c.nMin && W <= c.nMax ? BVS::BVS_VALID : BVS::BVS_INVALID, Validate(*pItem)) << "W = " << W;
            ExpectRange(0, c.nMin, c.nMax);
        }
    }
}

// A count above zero in the entry makes it a by-count entry. The units bought are extended price
// times count divided by entry price: 2.00 gives 200 * 3 / 100 = 6 units, and six units of 50 to
// 60 give 300 to 360.
TEST_F(ItemWeightValidationTest, ByCountEntriesCountTheUnitsTheExtendedPriceBuys)
{
    // Price 100 buys 3 units; each unit weighs 50 to 60.
    const std::string strSecurity = "<VariableWeight>" + VWEntry(7, 100, 3, 0, false) + "</VariableWeight>" +
                                    Weights({{50, 60}});
    const struct
    {
        const char* szExtended;
        int W;
        int nExpected;
        // The price must buy a whole number of units, with a little slack for rounding. 0.67 works
        // out at 2.01 and counts as 2 units, so 100 to 120 is expected. 0.50 works out at 1.5, no
        // entry matches, and the log fields remain zero. At 361 the units do match and only the
        // weight fails, so the fields stay filled in.
        const char* szType2;
    } aCases[] = {
        {"2.00", 300, BVS::BVS_VALID, "slu=7 price=100 bycount=3 count=6 expected=[300,360]"},
        {"2.00", 361, BVS::BVS_INVALID, "slu=7 price=100 bycount=3 count=6 expected=[300,360]"},
        {"0.67", 120, BVS::BVS_VALID, "slu=7 price=100 bycount=3 count=2 expected=[100,120]"},
        {"0.50", 100, BVS::BVS_INVALID, "slu=0 price=0 bycount=0 count=0 expected=[0,0]"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::string(c.szExtended) + ", W = " + std::to_string(c.W));
        std::unique_ptr<TestItem> pItem = Item(ItemType::VARIABLE_WEIGHT, strSecurity,
                                               SaleLine(std::string("<ExtendedPrice>") + c.szExtended + "</ExtendedPrice>"), c.W);
        EXPECT_EQ(c.nExpected, Validate(*pItem));
        EXPECT_EQ(c.szType2, Type2(*pItem));
    }
    EXPECT_TRUE(Lane().Support().m_capture.Saw(3, "cannot be matched to SecDB Price - 100"));

    // The tare of the entry adds to both ends unless it is forced, then to the top only.
    const struct
    {
        bool bForced;
        const char* szRange;
    } aTares[] = {{false, "expected=[304,364]"}, {true, "expected=[300,364]"}};
    // 302 is chosen to tell the two kinds of tare apart. Six units give 300 to 360, and the tare
    // of 4 is added once, not per unit: 304 to 364 rejects 302, while the forced form, 300 to 364,
    // accepts it.
    for (const auto& t : aTares)
    {
        std::unique_ptr<TestItem> pItem =
            Item(ItemType::VARIABLE_WEIGHT,
                 "<VariableWeight>" + VWEntry(7, 100, 3, 4, t.bForced) + "</VariableWeight>" + Weights({{50, 60}}),
                 SaleLine("<ExtendedPrice>2.00</ExtendedPrice>"), 302);
        EXPECT_EQ(t.bForced ? BVS::BVS_VALID : BVS::BVS_INVALID, Validate(*pItem));
        EXPECT_NE(std::string::npos, Type2(*pItem).find(t.szRange)) << Type2(*pItem);
    }
}

// A count of 0 makes the entry a by-weight one with a price per pound. 3.98 at 1.99 a pound is
// 2.00 lb, or 200 hundredths, and the tare of 2 gives 202 to 202, or 200 to 202 when it is forced.
TEST_F(ItemWeightValidationTest, ByWeightEntriesWorkOutTheWeightTheExtendedPriceBuys)
{
    const struct
    {
        const char* szCase;
        int nSlu;
        bool bForcedTare;
        int nMin;
        int nMax;
    } aCases[] = {
        {"tare on both ends", 4, false, 202, 202},
        {"forced tare on the top only", 4, true, 200, 202},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        const std::string strSecurity = "<VariableWeight>" + VWEntry(c.nSlu, 199, 0, 2, c.bForcedTare) + "</VariableWeight>";
        // When both ends are the same, as in the first row, the middle weight simply runs twice.
        // The outer two are the nearest weights that must fail.
        for (int W : {c.nMin - 1, c.nMin, c.nMax, c.nMax + 1})
        {
            Late() = LastItemSecurity();
            std::unique_ptr<TestItem> pItem =
                Item(ItemType::VARIABLE_WEIGHT, strSecurity, SaleLine("<ExtendedPrice>3.98</ExtendedPrice>"), W);
            const bool bValid = W >= c.nMin && W <= c.nMax;
            EXPECT_EQ(bValid ? BVS::BVS_VALID : BVS::BVS_INVALID, Validate(*pItem)) << "W = " << W;
            // The range is mirrored on a miss as well. In the log record a miss resets the SLU to
            // -1, the price to 0 and the count to 1, but the expected range computed from the
            // entry is kept.
            ExpectRange(0, c.nMin, c.nMax);
            // A miss clears what the by-weight entry had written.
            EXPECT_EQ(bValid ? "slu=4 price=199 bycount=0 count=0 expected=[" + std::to_string(c.nMin) + "," +
                                   std::to_string(c.nMax) + "]"
                             : "slu=-1 price=0 bycount=0 count=1 expected=[" + std::to_string(c.nMin) + "," +
                                   std::to_string(c.nMax) + "]",
                      Type2(*pItem))
                << "W = " << W;
        }
    }

    // The tolerance option follows the sign of the entry's SLU.
    SetOption("ToleranceForType2ByWeightItems", "10");
    // The two options are given different values so that using the wrong one is visible. They are
    // set only after the table above, whose exact ranges leave no room for a tolerance.
    SetOption("ToleranceForType2ByWeightItemOverrides", "20");
    for (int nSlu : {4, -4})
    {
        std::unique_ptr<TestItem> pItem = Item(ItemType::VARIABLE_WEIGHT,
                                               "<VariableWeight>" + VWEntry(nSlu, 199, 0, 0, false) + "</VariableWeight>",
                                               SaleLine("<ExtendedPrice>3.98</ExtendedPrice>"), 200);
        EXPECT_EQ(BVS::BVS_VALID, Validate(*pItem));
        // Both SLUs give 200 before the tolerance. For 4 the range is 190 to 210, for -4 it is 180
        // to 220. The measured 200 passes in both, so the log fields are what shows which option
        // was used.
        const int T = nSlu < 0 ? 20 : 10;
        EXPECT_EQ(200 - T, pItem->ItemLog->GetType2ExpectedWeightMin()) << "SLU " << nSlu;
        EXPECT_EQ(200 + T, pItem->ItemLog->GetType2ExpectedWeightMax()) << "SLU " << nSlu;
    }
}

// The zero-priced entry comes first and ends the search. Had the second entry been used, 9.99 at
// 5.00 a pound would ask for about 200, and the list asks for 1 to 2, so 7777 can be valid only
// through the first. AllValid is set as for items without weight data.
TEST_F(ItemWeightValidationTest, AnEntryPricedAtZeroValidatesAtOnce)
{
    const struct
    {
        const char* szCase;
        std::string strEntries;
        const char* szType2;
    } aCases[] = {
        {"by count", VWEntry(8, 0, 2, 0, false), "slu=8 price=0 bycount=2 count=1 expected=[0,0]"},
        {"by weight", VWEntry(9, 0, 0, 0, false), "slu=9 price=0 bycount=0 count=0 expected=[0,0]"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        Late() = LastItemSecurity();
        std::unique_ptr<TestItem> pItem = Item(ItemType::VARIABLE_WEIGHT,
                                               "<VariableWeight>" + c.strEntries + VWEntry(1, 500, 0, 0, false) +
                                                   "</VariableWeight>" + Weights({{1, 2}}),
                                               SaleLine("<ExtendedPrice>9.99</ExtendedPrice>"), 7777);
        EXPECT_EQ(BVS::BVS_VALID, Validate(*pItem));
        EXPECT_EQ(c.szType2, Type2(*pItem));
        EXPECT_TRUE(Late().AllValid);
    }
}

// Price, entry and weight agree here: 3.98 at 1.99 is 200, which was measured. The scan type alone
// makes the item invalid, and the expected range stays at 0 to 0 because the entry is not
// evaluated.
TEST_F(ItemWeightValidationTest, ScannedAsCode128TheVariableWeightEntriesDoNotApply)
{
    for (const char* szSymbology : {"SCAN_SDT_EAN128", "SCAN_SDT_Code128"})
    {
        SCOPED_TRACE(szSymbology);
        std::unique_ptr<TestItem> pItem = Item(
            ItemType::VARIABLE_WEIGHT, "<VariableWeight>" + VWEntry(4, 199, 0, 0, false) + "</VariableWeight>",
            SaleLine(std::string("<ExtendedPrice>3.98</ExtendedPrice><ItemIdentifier><BarCode><ScanDataType>") +
                     szSymbology + "</ScanDataType></BarCode></ItemIdentifier>"),
            200);
        // A value that is neither the default nor -1, so finding -1 afterwards proves that the
        // validation wrote the field itself.
        pItem->ItemLog->SetType2SluUsed(55);
        EXPECT_EQ(BVS::BVS_INVALID, Validate(*pItem));
        EXPECT_EQ("slu=-1 price=0 bycount=0 count=1 expected=[0,0]", Type2(*pItem));
    }
}

TEST_F(ItemWeightValidationTest, AnOverriddenPriceEmbeddedItemTellsTheLogRecordWhatWasCharged)
{
    const struct
    {
        const char* szCase;
        // Holds the closing tag of the VariableWeight element as well, because some rows put a
        // Weights list behind it. The loop therefore adds only the opening tag.
        std::string strEntries;
        const char* szExtended;
        int W;
        const char* szType2;
    } aCases[] = {
        {"by count, divisible", VWEntry(7, 100, 3, 0, false) + "</VariableWeight>" + Weights({{50, 60}}), "2.00", 999,
         "slu=-1 price=100 bycount=3 count=6 expected=[300,360]"},
        {"by count, no entry divides", VWEntry(7, 100, 3, 0, false) + "</VariableWeight>" + Weights({{50, 60}}), "0.50",
         999, "slu=-1 price=0 bycount=1 count=1 expected=[0,0]"},
        // 253 less half the forced tare of 5 (3) is 250: 5.00 for 2.50 lb.
        {"by weight, forced tare halved", VWEntry(4, 150, 0, 5, true) + "</VariableWeight>", "5.00", 253,
         "slu=-1 price=200 bycount=0 count=1 expected=[333,338]"},
        // The measured weight never drops below 1 for the arithmetic: 0.02 for 0.01 lb.
        {"by weight, tare past the weight", VWEntry(4, 150, 0, 9, false) + "</VariableWeight>", "0.02", 3,
         "slu=-1 price=200 bycount=0 count=1 expected=[10,10]"},
        {"validates anyway", VWEntry(4, 199, 0, 0, false) + "</VariableWeight>", "3.98", 200,
         "slu=4 price=199 bycount=0 count=0 expected=[200,200]"},
    };
    // In the by-weight rows the price field tells the price per pound that was in fact charged,
    // while the range still comes from the entry. 5.00 at 1.50 a pound is 333, with the forced
    // tare of 5 on top only: 333 to 338. 0.02 at 1.50 rounds to 1, plus the tare of 9 on both
    // ends: 10 to 10. An SLU of -1 marks the override, and an item that fits without it keeps the
    // SLU of its entry.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        std::unique_ptr<TestItem> pItem =
            Item(ItemType::VARIABLE_WEIGHT, "<VariableWeight>" + c.strEntries,
                 SaleLine(std::string("<ExtendedPrice>") + c.szExtended + "</ExtendedPrice>"), c.W);
        pItem->Override = true;
        EXPECT_EQ(BVS::BVS_VALID, Validate(*pItem));
        EXPECT_EQ(c.szType2, Type2(*pItem));
        EXPECT_TRUE(pItem->ValidationDataPtr->GetWeightValidated());
    }
}

// The entry asks for 4.00 / 1.50, about 267, so the measured 200 misses and the override path has
// to work out the charged price. Price and weight are compared with the sale record separately,
// and the price event comes first.
TEST_F(ItemWeightValidationTest, AnImplausibleOverridePriceOrWeightRaisesAWarningEvent)
{
    // 4.00 for 2.00 lb is 2.00 a pound; the point of sale said 1.00 a pound and 1.00 lb.
    std::unique_ptr<TestItem> pItem =
        Item(ItemType::VARIABLE_WEIGHT, "<VariableWeight>" + VWEntry(4, 150, 0, 0, false) + "</VariableWeight>",
             SaleLine("<ExtendedPrice>4.00</ExtendedPrice><RegularUnitPrice>1.00</RegularUnitPrice><Weight>1.00</Weight>"),
             200);
    pItem->Override = true;
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pItem));
    // Reading the events also takes them away; the check for an empty list further down relies on
    // that.
    const std::vector<RaisedEvent> vEvents = RaisedEvents();
    ASSERT_EQ(2u, vEvents.size());
    EXPECT_EQ(SystemEventIdEnum::VARIABLE_WEIGHT_OVERRIDE_WARNING, vEvents[0].nEventId);
    EXPECT_EQ("Calculated Price = 2.000000, POS Unit Price = 1.000000", vEvents[0].strInformation);
    EXPECT_EQ("Measured Weight = 200, POS Weight = 100", vEvents[1].strInformation);

    // Within a tenth of both, nothing is raised.
    std::unique_ptr<TestItem> pPlausible =
        Item(ItemType::VARIABLE_WEIGHT, "<VariableWeight>" + VWEntry(4, 150, 0, 0, false) + "</VariableWeight>",
             SaleLine("<ExtendedPrice>4.00</ExtendedPrice><RegularUnitPrice>1.95</RegularUnitPrice><Weight>2.1</Weight>"),
             200);
    pPlausible->Override = true;
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pPlausible));
    EXPECT_TRUE(RaisedEvents().empty());
}

// The record holds both an entry and a range of 100 to 120 that includes the weight of 110, so the
// rejection can only come from the sale record, which has a request ID but no line item. These
// three types take their quantity, weight or price from that line item.
TEST_F(ItemWeightValidationTest, WithoutLineItemZeroThePosDependentTypesAreNotMatched)
{
    const std::string strRecord = "<VariableWeight>" + VWEntry(4, 199, 0, 0, false) + "</VariableWeight>" +
                                  Weights({{100, 120}});
    for (ItemType eType : {ItemType::QUANTITY_REQUIRED, ItemType::WEIGHT_REQUIRED, ItemType::VARIABLE_WEIGHT})
    {
        SCOPED_TRACE(eType.StringOf().c_str());
        std::unique_ptr<TestItem> pItem = Item(eType, strRecord, "<RequestID>R1</RequestID>", 110);
        EXPECT_EQ(BVS::BVS_INVALID, Validate(*pItem));
    }
    EXPECT_TRUE(Lane().Support().m_capture.Saw(3, "the sale record has no line item 0"));
}

// An unreadable number does not drop the range but makes it 0 to 0, which accepts a weight of 0
// and nothing else. An unreadable quantity has the same effect by scaling: 100 and 120 times 0
// both give 0.
TEST_F(ItemWeightValidationTest, NumbersThatDoNotReadCountAsZero)
{
    const std::string strRecord =
        "<Weights><WeightRecord><WeightMin>heavy</WeightMin><WeightMax>x</WeightMax></WeightRecord></Weights>";
    std::unique_ptr<TestItem> pZero = Item(ItemType::NORMAL, strRecord, kSale, 0);
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pZero));
    std::unique_ptr<TestItem> pHeavier = Item(ItemType::NORMAL, strRecord, kSale, 5);
    EXPECT_EQ(BVS::BVS_INVALID, Validate(*pHeavier));
    ExpectRange(0, 0, 0);

    std::unique_ptr<TestItem> pQuantity =
        Item(ItemType::QUANTITY_REQUIRED, Weights({{100, 120}}), SaleLine("<Quantity>lots</Quantity>"), 110);
    EXPECT_EQ(BVS::BVS_INVALID, Validate(*pQuantity));
    ExpectRange(0, 0, 0);
    EXPECT_TRUE(Lane().Support().m_capture.Saw(3, "IH: ValidateWgt - BVS_INVALID  - Wgt = 110, DB Min - 0  DB Max - 0"));

    // Numbers at the ends of their range are judged without overflowing the arithmetic.
    std::unique_ptr<TestItem> pHuge = Item(
        ItemType::VARIABLE_WEIGHT,
        "<VariableWeight>" + VWEntry(-2147483647, 1, 2147483647, 2147483647, false) +
            VWEntry(1, 1, 0, 2147483647, false) + "</VariableWeight>" + Weights({{2147483647, 2147483647}}),
        SaleLine("<ExtendedPrice>1e300</ExtendedPrice><Quantity>2147483647</Quantity><Weight>-1e300</Weight>"), 5);
    EXPECT_EQ(BVS::BVS_INVALID, Validate(*pHuge));
    // The same extreme item is judged under the other two types by changing its type in place. For
    // a quantity item this means 2147483647 times 2147483647, far more than a 32-bit int holds.
    for (ItemType eType : {ItemType::QUANTITY_REQUIRED, ItemType::WEIGHT_REQUIRED})
    {
        pHuge->ItemType = eType;
        EXPECT_EQ(BVS::BVS_INVALID, Validate(*pHuge)) << eType.StringOf().c_str();
    }
    pHuge->ItemType = ItemType::VARIABLE_WEIGHT;
    // The override sends the same numbers through the arithmetic for the charged price as well,
    // which the earlier rejections did not reach.
    pHuge->Override = true;
    EXPECT_EQ(BVS::BVS_VALID, Validate(*pHuge));
}

// IsItemWeightLess is asked directly, without validating. For a normal item a range that starts at
// 0 is enough; with no ranges the learning or new-item flag decides. A missing record gives
// opposite answers: false for a normal item, true for a variable-weight one.
TEST_F(ItemWeightValidationTest, WeightLessItemsFollowTheirTypeAndRecord)
{
    const struct
    {
        const char* szCase;
        ItemType eType;
        const char* szSecurity;
        bool bExpected;
    } aCases[] = {
        {"weight required, whatever the record", ItemType::WEIGHT_REQUIRED, "<Learning>true</Learning>", false},
        {"variable weight without entries", ItemType::VARIABLE_WEIGHT, "<ItemID>1</ItemID>", true},
        {"variable weight with an entry", ItemType::VARIABLE_WEIGHT,
         "<VariableWeight><VWRecord><Price>1</Price></VWRecord></VariableWeight>", false},
        {"normal with a range from 0", ItemType::NORMAL,
         "<Weights><WeightRecord><WeightMin>0</WeightMin><WeightMax>5</WeightMax></WeightRecord></Weights>", true},
        {"normal with ranges above 0", ItemType::NORMAL,
         "<Weights><WeightRecord><WeightMin>1</WeightMin><WeightMax>5</WeightMax></WeightRecord></Weights>", false},
        {"normal, no ranges, learning", ItemType::NORMAL, "<Learning>true</Learning>", true},
        {"normal, no ranges, new item", ItemType::NORMAL, "<NewItemDetected>true</NewItemDetected>", true},
        {"normal, no ranges", ItemType::NORMAL, "<ItemID>1</ItemID>", false},
        {"normal without a record", ItemType::NORMAL, "", false},
        {"variable weight without a record", ItemType::VARIABLE_WEIGHT, "", true},
    };
    for (const auto& c : aCases)
    {
        std::unique_ptr<TestItem> pItem = Item(c.eType, c.szSecurity, kSale, 0);
        EXPECT_EQ(c.bExpected, Support().IsItemWeightLess(pItem.get())) << c.szCase;
    }
}

TEST_F(ItemWeightValidationTest, TheAuditDrawIsKeptFromTheRecordOrDrawnFrom0To100)
{
    // A value carried in the record has to survive, since a new draw in its place would make the
    // outcome of the audit change between two readings of the same record.
    std::unique_ptr<SecurityRecordType> pCarried(SecurityRecord("<CheckSecurityRandomValue>42</CheckSecurityRandomValue>"));
    ASSERT_NE(nullptr, pCarried);
    EXPECT_EQ(42, pCarried->GetCheckSecurityRandomValue());

    // Handler threads draw at once from the one generator.
    std::atomic<int> nOutOfRange(0);
    // One set per thread, sized before the threads start, so the inserts need no lock. The failure
    // count is the only thing the threads share for writing here, and it is atomic.
    std::vector<std::set<int>> vSeen(4);
    std::vector<std::thread> vThreads;
    for (int t = 0; t < 4; ++t)
        vThreads.emplace_back([&, t]() {
            // The lambda takes t by value because the loop goes on changing it; the rest is taken
            // by reference and stays alive until the joins below.
            for (int i = 0; i < 50; ++i)
            {
                std::unique_ptr<SecurityRecordType> pRecord(Support().GetNewSecurityRecord(
                    ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<SecurityRecord/>", false)));
                // A record that could not be made counts as -1 and so as out of range. The failure
                // is then reported by the main thread instead of a thread dereferencing null.
                const int nDraw = pRecord ? pRecord->GetCheckSecurityRandomValue() : -1;
                if (nDraw < 0 || nDraw > 100)
                    ++nOutOfRange;
                vSeen[t].insert(nDraw);
            }
        });
    for (std::thread& thread : vThreads)
        thread.join();
    // The sets and the count are read only after all joins. The 200 draws come from 101 possible
    // values, so more than 10 different ones is a low bar that a stuck generator would still miss.
    EXPECT_EQ(0, nOutOfRange.load());
    std::set<int> all;
    for (const std::set<int>& seen : vSeen)
        all.insert(seen.begin(), seen.end());
    EXPECT_GT(all.size(), 10u) << "the draws do not vary";
}

// Metric mode is process-wide and one-way: these cases run in a child process.
TEST_F(ItemWeightValidationTest, MetricSaleWeightsAndPricesAreConvertedToHundredthsOfAPound)
{
    // The statement runs in the child, where a failed expectation would not reach the parent's
    // result. Mismatches are therefore counted and become the exit code, and the parent accepts
    // only 0.
    EXPECT_EXIT(
        {
            CNLS::InitializeMeasurementSystem("metric");
            // The child ends as a test ends, its items freed and then its fixture torn down
            // (the XML engine terminated), or the leak check at its exit counts what they hold.
            const int nFailures = [this] {
                // The items are locals of this lambda because std::exit does not unwind the stack:
                // owned by the outer block, they would not be freed. Each comparison adds 1 when
                // it fails.
                int nFailures = 0;
                // 1.0 kg sold is 1000 g, which is 220 hundredths of a pound.
                std::unique_ptr<TestItem> pSold = Item(ItemType::WEIGHT_REQUIRED, "<ItemID>1</ItemID>",
                                                       SaleLine("<Weight>1.0</Weight>"), 220);
                nFailures += Validate(*pSold) != BVS::BVS_VALID;
                nFailures += Late().ItemRange[0].ItemMinWeight != 220 || Late().ItemRange[0].ItemMaxWeight != 220;
                // 3.98 at 1.99 a kilogram is 2000 g, 441 hundredths of a pound.
                std::unique_ptr<TestItem> pPriced =
                    Item(ItemType::VARIABLE_WEIGHT, "<VariableWeight>" + VWEntry(4, 199, 0, 0, false) + "</VariableWeight>",
                         SaleLine("<ExtendedPrice>3.98</ExtendedPrice>"), 441);
                nFailures += Validate(*pPriced) != BVS::BVS_VALID;
                nFailures += pPriced->ItemLog->GetType2ExpectedWeightMin() != 441;
                return nFailures;
            }();
            TearDown();
            std::exit(nFailures);
        },
        ::testing::ExitedWithCode(0), "");
}

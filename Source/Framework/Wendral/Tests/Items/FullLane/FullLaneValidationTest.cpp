// The full lane's height, weight and break-pattern rules on real security, log and
// validation records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FullLaneValidation.h"
#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"

namespace
{
using S = FullLaneValidationStates;
using namespace FullLaneValidation;

// Rows are filled by position, so the field order is part of every table below. Seven values give
// the count and three min/max pairs; an eighth sets nFlat, a ninth nLong and a tenth nBreak. {1,
// 10, 20, 0, 0, 0, 0, 0, 1} is therefore one active range of 10 to 20 on a long item. A new field
// belongs at the end, with a default.
struct HeightRow
{
    // How many of the three ranges count, taken from the first. A range beyond this number is
    // ignored even when it is filled in.
    int nActive;
    int r1min, r1max, r2min, r2max, r3min, r3max;
    int nFlat = 0;
    int nLong = 0;
    int nBreak = MultiBreakDefinition::NONE;
};

HeightRecordType* MakeHeightRecord(const HeightRow& row)
{
    auto* pRec = new HeightRecordType(true);
    pRec->SetActiveHeights(row.nActive);
    pRec->SetHeight1Min(row.r1min);
    pRec->SetHeight1Max(row.r1max);
    pRec->SetHeight2Min(row.r2min);
    pRec->SetHeight2Max(row.r2max);
    pRec->SetHeight3Min(row.r3min);
    pRec->SetHeight3Max(row.r3max);
    pRec->SetFlatItem(row.nFlat);
    pRec->SetLongItem(row.nLong);
    pRec->SetMultiBreakItem(MultiBreakDefinition(row.nBreak));
    return pRec;
}

// One item with its own records, as the handler keeps them.
struct ItemFixture
{
    int nCurrentState = 0;
    std::unique_ptr<SecurityRecordType> pSec;
    ItemHandlerLogDataType log{true};
    SecurityValidationDataType validation{true};
    // Points into this same object: at nCurrentState, log and validation, and at the record pSec
    // owns. A copied fixture would still point at the original's members, so each test builds its
    // own in place.
    ItemFacts facts;
    std::vector<std::pair<int, std::string>> traces;
    // Captures this and collects the trace lines for Traced(), which is how the tests tell which
    // rule led to a result.
    TraceSink sink = [this](int nLevel, const std::string& sText) { traces.emplace_back(nLevel, sText); };

    // Leaves facts.pSec alone. A fixture on which neither WithHeights nor WithoutHeights is called
    // stands for an item with no security record.
    ItemFixture()
    {
        facts.pCurrentState = &nCurrentState;
        facts.pLog = &log;
        facts.pValidation = &validation;
        facts.sRequestID = "R1";
    }
    void WithHeights(const std::vector<HeightRow>& rows)
    {
        pSec = std::make_unique<SecurityRecordType>(true);
        auto* pList = new HeightsListType(true);
        for (const HeightRow& row : rows)
            pList->AddNewHeightRecord(MakeHeightRecord(row));
        pSec->SetHeights(pList);
        // Must follow every replacement of pSec: assigning a new record destroys the old one, and
        // facts.pSec would still point at it.
        facts.pSec = pSec.get();
    }
    // A security record with no heights list, which is not the same as no record: the weight rules
    // treat such an item as known.
    void WithoutHeights()
    {
        pSec = std::make_unique<SecurityRecordType>(true);
        facts.pSec = pSec.get();
    }
    // Finds a part of any line traced since the fixture was made; the list is never cleared
    // between calls.
    bool Traced(const std::string& sPart) const
    {
        for (const auto& t : traces)
            if (t.second.find(sPart) != std::string::npos)
                return true;
        return false;
    }
};

// The state bits an item needs before its height is judged. With one of them missing,
// ValidateHeight answers NOT_VALIDATED.
constexpr int kHeightMask = 4 | 8 | EVENT_FRONT_BREAK | EVENT_FRONT_UNBREAK;

TEST(FullLaneValidationTest, MatchHeightDataTable)
{
    struct Case
    {
        int nMin, nMax, nMeasured;
        bool bMatch, bZero;
    } cases[] = {
        {0, 0, 777, true, true},    // zero/zero matches anything
        {0, 50, 0, true, false},    // a real range that holds 0
        {10, 0, 5, false, false},   // max 0 never matches
        {-5, 40, 10, false, false}, // negative min never matches
        {25, 100, 25, true, false}, // bounds are inside
        {25, 100, 100, true, false},
        {25, 100, 101, false, false},
        {25, 100, 24, false, false},
    };
    for (const Case& c : cases)
    {
        // -1 occurs as no expected match bound, so it shows whether MatchHeightData wrote its
        // outputs. They are filled only by a match on a real range; a zero/zero match and a failed
        // match leave them as they were.
        int nMatchedMin = -1;
        int nMatchedMax = -1;
        bool bZero = false;
        SCOPED_TRACE(std::to_string(c.nMin) + "/" + std::to_string(c.nMax) + " h=" + std::to_string(c.nMeasured));
        EXPECT_EQ(c.bMatch, MatchHeightData(c.nMin, c.nMax, c.nMeasured, nMatchedMin, nMatchedMax, bZero));
        // The zero flag needs both ends at 0. The 0/50 row matches a height of 0 as an ordinary
        // range and leaves the flag false.
        EXPECT_EQ(c.bZero, bZero);
        if (c.bMatch && !c.bZero)
        {
            EXPECT_EQ(c.nMin, nMatchedMin);
            EXPECT_EQ(c.nMax, nMatchedMax);
        }
        else
        {
            EXPECT_EQ(-1, nMatchedMin);
            EXPECT_EQ(-1, nMatchedMax);
        }
    }
}

TEST(FullLaneValidationTest, ValidateHeightTable)
{
    // Each row is tied to its rule by the trace as well as the result, since VALID can come from
    // several rules. Traces count records from 0 and ranges from 1: height 350 misses 10 to 20 in
    // both records, then fits 300 to 400, which is Entry (2) for Index 1.
    struct Case
    {
        const char* szName;
        std::vector<HeightRow> rows;
        int nHeight;
        bool bOverride;
        int nExpected;
        const char* szTrace;
    } cases[] = {
        {"zero/zero range", {{1, 0, 0, 0, 0, 0, 0}}, 300, false, S::VALID, "Zero/Zero"},
        {"inside range 1", {{1, 100, 200, 0, 0, 0, 0}}, 150, false, S::VALID, "VALID Height Entry (1) for Index 0"},
        {"range 2 of the second record", {{1, 10, 20, 0, 0, 0, 0}, {2, 10, 20, 300, 400, 0, 0}}, 350, false, S::VALID,
         "VALID Height Entry (2) for Index 1"},
        {"range 3 not counted with two active", {{2, 10, 20, 30, 40, 100, 200}}, 150, false, S::INVALID,
         "INVALID Ht DB Rec # - 0"},
        {"range 3 counted with three active", {{3, 10, 20, 30, 40, 100, 200}}, 150, false, S::VALID, "Entry (3)"},
        {"no active heights", {{0, 10, 20, 0, 0, 0, 0}}, 150, false, S::VALID, "Found No Active Heights"},
        {"override skips the ranges", {{1, 10, 20, 0, 0, 0, 0}}, 150, true, S::VALID, "Override or NO ActiveHeights"},
        {"outside every range", {{1, 10, 20, 0, 0, 0, 0}}, 150, false, S::INVALID, "Num Active Heights = 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ItemFixture item;
        item.WithHeights(c.rows);
        item.facts.bOverride = c.bOverride;
        // The whole mask is set, so the answer depends on the ranges and the override and not on
        // an event still to come.
        item.nCurrentState = kHeightMask;
        item.log.SetMeasuredHeight(c.nHeight);
        // The empty EventFacts brings no new reading, so the height judged is the one just put in
        // the log.
        EXPECT_EQ(c.nExpected, ValidateHeight(item.facts, EventFacts{}, kHeightMask, item.sink));
        EXPECT_EQ(c.nExpected == S::VALID, item.validation.GetHeightValidated());
        EXPECT_TRUE(item.Traced(c.szTrace));
    }
}

TEST(FullLaneValidationTest, ValidateHeightKeepsTheTallestUnbreakAndWaitsForTheMask)
{
    ItemFixture item;
    item.WithHeights({{1, 250, 260, 0, 0, 0, 0}});
    item.nCurrentState = 4 | 8 | EVENT_FRONT_BREAK; // no front unbreak yet
    // The event passed in does not count towards the mask by itself: the unbreak bit is still
    // missing from nCurrentState, so there is no verdict. The 300 is kept in the log all the same,
    // which the next call depends on.
    EXPECT_EQ(S::NOT_VALIDATED, ValidateHeight(item.facts, {EVENT_FRONT_UNBREAK, 300}, kHeightMask, item.sink));
    item.nCurrentState |= EVENT_FRONT_UNBREAK;
    // The later, lower unbreak does not replace 300, so the 250..260 range fails.
    EXPECT_EQ(S::INVALID, ValidateHeight(item.facts, {EVENT_FRONT_UNBREAK, 250}, kHeightMask, item.sink));
    EXPECT_EQ(300, item.log.GetMeasuredHeight());
    EXPECT_FALSE(item.validation.GetHeightValidated());
}

// With no ranges to compare, the height cannot be wrong. This holds for a record without a list
// and for an item without a record.
TEST(FullLaneValidationTest, ValidateHeightWithoutHeightListIsValid)
{
    ItemFixture item;
    item.WithoutHeights();
    EXPECT_EQ(S::VALID, ValidateHeight(item.facts, {}, 0, item.sink));
    ItemFixture none; // no security record at all
    EXPECT_EQ(S::VALID, ValidateHeight(none.facts, {}, 0, none.sink));
}

TEST(FullLaneValidationTest, SmallWeightOfANewItemBeforeItsFrontBreakIsIgnored)
{
    constexpr int kWeightMask = 4 | 8 | EVENT_VALID_WEIGHT;
    // The tolerance is 3, so a new item's weight of 2 or 3 is dropped and 4 is kept. A security
    // record, a front break or bAllowZero each keep a weight of 2, but an override item loses it
    // despite having both a record and a front break.
    struct Case
    {
        const char* szName;
        bool bKnownItem;
        bool bOverride;
        bool bFrontBreak;
        bool bAllowZero;
        int nWeight;
        bool bIgnored;
    } cases[] = {
        {"new item, no front break, within tolerance", false, false, false, false, 2, true},
        {"new item, no front break, at the tolerance", false, false, false, false, 3, true},
        {"new item, no front break, above tolerance", false, false, false, false, 4, false},
        {"new item after its front break", false, false, true, false, 2, false},
        {"override item even after a front break", true, true, true, false, 2, true},
        {"known item", true, false, false, false, 2, false},
        {"zero weight allowed for new items", false, false, false, true, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ItemFixture item;
        if (c.bKnownItem)
            item.WithoutHeights();
        item.facts.bOverride = c.bOverride;
        // A marker for "nothing stored": an ignored weight must leave it in place.
        item.log.SetMeasuredWeight(-1);
        item.nCurrentState = 4 | 8 | EVENT_VALID_WEIGHT | (c.bFrontBreak ? EVENT_FRONT_BREAK : 0);
        const bool bRun = PrepareWeightCheck(item.facts, {EVENT_VALID_WEIGHT, c.nWeight}, kWeightMask, c.bAllowZero,
                                             [] { return 3; }, item.sink);
        EXPECT_EQ(!c.bIgnored, bRun);
        // Ignoring a weight also takes its bit out of the item's state. Otherwise the weight mask
        // would still look complete with no weight behind it.
        EXPECT_EQ(c.bIgnored, (item.nCurrentState & EVENT_VALID_WEIGHT) == 0);
        EXPECT_EQ(c.bIgnored ? -1 : c.nWeight, item.log.GetMeasuredWeight());
        EXPECT_EQ(c.bIgnored, item.Traced("Ignore weight <= .03"));
    }
}

TEST(FullLaneValidationTest, RecheckWeightHoldsTheWeightCheck)
{
    ItemFixture item;
    item.WithoutHeights();
    // The same value is passed as the mask below, so the mask is met and only RECHECK_WEIGHT can
    // hold the check back. The new weight of 400 is still stored.
    item.nCurrentState = 4 | 8 | EVENT_VALID_WEIGHT;
    item.facts.nValidWeight = S::RECHECK_WEIGHT;
    // No tolerance function is given: a known item without override has to get through without
    // one.
    EXPECT_FALSE(PrepareWeightCheck(item.facts, {EVENT_VALID_WEIGHT, 400}, item.nCurrentState, false, nullptr, item.sink));
    EXPECT_EQ(400, item.log.GetMeasuredWeight());
    EXPECT_TRUE(item.Traced("IH: ValidateWeight (Not Validated)"));
}

TEST(FullLaneValidationTest, ValidateItemTable)
{
    // H and W are the two verdicts, the Done flags what the validation record holds. VALID/VALID
    // gives VALID only with both flags set; with the weight flag missing it is NOT_VALIDATED,
    // unless the item is an override, which needs neither. RECHECK_WEIGHT passes through whether
    // the height is valid or still open.
    struct Case
    {
        int H, W;
        bool bOverride, bHeightDone, bWeightDone;
        int nExpected;
    } cases[] = {
        {S::VALID, S::INVALID, false, true, true, S::INVALID_WEIGHT},
        {S::INVALID, S::VALID, false, true, true, S::INVALID_HEIGHT},
        {S::NOT_VALIDATED, S::VALID, false, false, true, S::VALIDATED_WEIGHT},
        {S::NOT_VALIDATED, S::RECHECK_WEIGHT, false, false, false, S::RECHECK_WEIGHT},
        {S::NOT_VALIDATED, S::NOT_VALIDATED, false, false, false, S::NOT_VALIDATED},
        {S::VALID, S::VALID, false, true, true, S::VALID},
        {S::VALID, S::VALID, false, true, false, S::NOT_VALIDATED},
        {S::VALID, S::VALID, true, false, false, S::VALID},
        {S::VALID, S::RECHECK_WEIGHT, false, true, false, S::RECHECK_WEIGHT},
        {S::VALID, S::NOT_VALIDATED, false, true, false, S::VALIDATED_HEIGHT},
        {S::ABORT_ITEM, S::VALID, false, true, true, S::NOT_VALIDATED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(S::GetValidationStateString(c.H)) + "/" + S::GetValidationStateString(c.W));
        ItemFixture item;
        item.facts.nValidHeight = c.H;
        item.facts.nValidWeight = c.W;
        item.facts.bOverride = c.bOverride;
        item.validation.SetHeightValidated(c.bHeightDone);
        item.validation.SetWeightValidated(c.bWeightDone);
        EXPECT_EQ(c.nExpected, ValidateItem(item.facts));
    }
}

TEST(FullLaneValidationTest, ForceValidateHeightAndStateNames)
{
    ItemFixture item;
    item.log.SetMeasuredHeight(420);
    EXPECT_EQ(S::VALID, ForceValidateHeight(item.facts, item.sink));
    // Forcing the height discards the measured 420 as well as setting the validated flag.
    EXPECT_EQ(0, item.log.GetMeasuredHeight());
    EXPECT_TRUE(item.validation.GetHeightValidated());
    EXPECT_TRUE(item.Traced("IH: ForceValidate of Heights for Item - R1"));

    EXPECT_STREQ("NOT_VALIDATED", S::GetValidationStateString(0));
    // 13 is the last state with a name; the values just outside either end, 14 and -1, must give a
    // fixed text.
    EXPECT_STREQ("RECHECK_WEIGHT", S::GetValidationStateString(13));
    EXPECT_STREQ("UNDEFINED", S::GetValidationStateString(14));
    EXPECT_STREQ("UNDEFINED", S::GetValidationStateString(-1));
}

TEST(FullLaneValidationTest, BreakPatternClassesFromTheHeightRecords)
{
    auto breakRow = [](int nBreak) { return HeightRow{1, 10, 20, 0, 0, 0, 0, 0, 0, nBreak}; };
    // The strongest class among the records wins, LONG over SHORT over NONE, whatever their order.
    // SHORT, LONG, NONE gives LONG although NONE comes last.
    struct Case
    {
        const char* szName;
        std::vector<int> breaks;
        int nExpected;
    } cases[] = {
        {"short, long, none", {MultiBreakDefinition::SHORT, MultiBreakDefinition::LONG, MultiBreakDefinition::NONE},
         MultiBreakDefinition::LONG},
        {"long then short stays long", {MultiBreakDefinition::LONG, MultiBreakDefinition::SHORT}, MultiBreakDefinition::LONG},
        {"none, none", {MultiBreakDefinition::NONE, MultiBreakDefinition::NONE}, MultiBreakDefinition::NONE},
        {"none, short", {MultiBreakDefinition::NONE, MultiBreakDefinition::SHORT}, MultiBreakDefinition::SHORT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ItemFixture item;
        std::vector<HeightRow> rows;
        for (int nBreak : c.breaks)
            rows.push_back(breakRow(nBreak));
        item.WithHeights(rows);
        EXPECT_EQ(c.nExpected, static_cast<int>(GetMultiBreakType(item.facts.pSec, item.sink)));
    }
    ItemFixture noList;
    noList.WithoutHeights();
    // Without height records the answer is SHORT, not NONE, so an unknown item is expected to
    // break the beam more than once.
    EXPECT_EQ(MultiBreakDefinition::SHORT, static_cast<int>(GetMultiBreakType(noList.facts.pSec, noList.sink)));
    EXPECT_TRUE(noList.Traced("No Sec or Ht record found, MultiBreakType - SHORT"));
    // Both the record and the trace sink may be null here.
    EXPECT_EQ(MultiBreakDefinition::SHORT, static_cast<int>(GetMultiBreakType(nullptr, nullptr)));
}

TEST(FullLaneValidationTest, FlatAndLongItems)
{
    ItemFixture flat;
    // One flat record is enough: the first row is not flat, the second has the eighth value set.
    // An item with no record at all also counts as flat.
    flat.WithHeights({{1, 10, 20, 0, 0, 0, 0}, {1, 10, 20, 0, 0, 0, 0, 1}});
    EXPECT_TRUE(IsItemFlat(flat.facts.pSec));
    ItemFixture notFlat;
    notFlat.WithHeights({{1, 10, 20, 0, 0, 0, 0}});
    EXPECT_FALSE(IsItemFlat(notFlat.facts.pSec));
    EXPECT_TRUE(IsItemFlat(nullptr));

    auto yes = [] { return true; };
    auto no = [] { return false; };
    ItemFixture longItem;
    longItem.WithHeights({{1, 10, 20, 0, 0, 0, 0}, {1, 10, 20, 0, 0, 0, 0, 0, 1}});
    EXPECT_TRUE(GetLongItemDetected(longItem.facts.pSec, no, nullptr));
    EXPECT_FALSE(GetLongItemDetected(notFlat.facts.pSec, no, nullptr));
    EXPECT_FALSE(GetLongItemDetected(notFlat.facts.pSec, yes, nullptr)); // known, not learning
    // Only the learning flag changes here, and the same call turns from false to true.
    notFlat.pSec->SetLearning(true);
    EXPECT_TRUE(GetLongItemDetected(notFlat.facts.pSec, yes, notFlat.sink));
    EXPECT_TRUE(notFlat.Traced("Item Forced to long detected"));
    EXPECT_TRUE(GetLongItemDetected(nullptr, yes, nullptr));
    EXPECT_FALSE(GetLongItemDetected(nullptr, no, nullptr));
}
} // namespace

// The mini lane's validation support and its late item validation, on the mini-lane
// handler with items whose security and sale records are read from small documents.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AddItemResponseType.h"
#include "DataEventPacket.h"
#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"

namespace
{

using MiniLaneTesting::MiniLaneFixture;
using MiniLaneTesting::TestMiniLane;
using ValMLS = MiniLaneItemHandlerSupport;
using ValItemType = ItemTypeDefinitionEnum;

// Drives the mini lane's weight verdicts, late item record and reject statuses directly, one call
// at a time, on items assembled by hand. Item builds an OwnedMiniItem from small XML texts; a test
// then sets its state bits, override and weight verdict and hands it to Support() or to m_mini.
// The late item tests share one record, reached through Late(), which ActivateLastItemSecurity
// arms, TestForLateItemValidation spends and ResetLastItemSecurity releases, so the order of these
// calls matters. What the handler logs or sends is read back from the capture record and m_source,
// and loops that count such output per case clear both first.
const char* const kMiniSale = "<LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>1</Quantity></LineItem>";
// SEC_REC_RCV, POS_REC_RCV, VALID_WEIGHT and ZERO_WGT_SECURITY_TIMEOUT.
constexpr int kNormalItemEvents = 1548;

// Each pair becomes one WeightRecord, minimum first, in the order given; that order matters
// because the late item tests address the ranges by index. An empty list still gives a Weights
// element, only without records.
std::string MiniWeights(const std::vector<std::pair<int, int>>& vRanges)
{
    std::string strXML = "<Weights>";
    for (const auto& range : vRanges)
        strXML += "<WeightRecord><WeightMin>" + std::to_string(range.first) + "</WeightMin><WeightMax>" +
                  std::to_string(range.second) + "</WeightMax></WeightRecord>";
    return strXML + "</Weights>";
}

// A mini-lane item record owning what hangs from it.
struct OwnedMiniItem : MiniLaneItemHandler::ItemMotionStr
{
    // The record is the sole owner of these four pointers, so a test must not delete them or hang
    // the same object on two items. Deleting a null pointer does nothing, which covers items built
    // without a security or sale record.
    ~OwnedMiniItem() override
    {
        delete ItemLog;
        delete SecPtr;
        delete PosPtr;
        delete ValidationDataPtr;
    }
};

using MotionControlEventStrAlias = ItemHandlerDeviceBase::MotionControlEventStr;

class MiniLaneValidationTest : public MiniLaneFixture<TestMiniLane>
{
protected:
    // The base set-up has to come first, and Support() and Late() go through m_mini, so neither
    // can be used before this has run.
    void SetUp() override
    {
        MiniLaneFixture::SetUp();
        MakeMini();
    }

    MiniLaneItemHandlerSupport& Support() { return *m_mini->MiniSupport(); }
    LastItemSecurity& Late() { return m_mini->List().mlLastItemSecurity; }

    // A text that fails to load marks the test as failed but does not stop it, because EXPECT_TRUE
    // carries on; the failure message shows the text itself. The caller receives ownership and may
    // pass it on with release().
    static std::unique_ptr<XMLDataWrapper> Doc(const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(pDocument && pDocument->Loaded()) << strXML;
        return pDocument;
    }

    // An item of that type measuring W; an empty security or sale text leaves that record out.
    std::unique_ptr<OwnedMiniItem> Item(ValItemType eType, const std::string& strSecurity, const std::string& strSale,
                                        int W)
    {
        // The log and validation records are made for every item, while SecPtr and PosPtr depend
        // on the texts. A test that needs an item without a log record therefore declares a plain
        // OwnedMiniItem instead of calling this.
        std::unique_ptr<OwnedMiniItem> pItem(new OwnedMiniItem());
        pItem->RequestID = "R1";
        pItem->ItemType = eType;
        pItem->ItemLog = Support().GetNewItemLogRecord(nullptr);
        pItem->ItemLog->SetMeasuredWeight(W);
        pItem->ValidationDataPtr = Support().GetNewValidationData();
        // The text is only the inside of the record; the SecurityRecord root is added here.
        // release() ends the unique_ptr's ownership, so from then on the document belongs to the
        // call that receives it.
        if (!strSecurity.empty())
            pItem->SecPtr =
                Support().GetNewSecurityRecord(Doc("<SecurityRecord>" + strSecurity + "</SecurityRecord>").release());
        if (!strSale.empty())
        {
            pItem->PosPtr = new AddItemResponseType(false);
            EXPECT_TRUE(pItem->PosPtr->LoadFromDataPacket(
                nullptr, Doc("<AddItemResponse>" + strSale + "</AddItemResponse>").release(), true));
        }
        return pItem;
    }

    // Arms the record by hand, without an item. Assigning a fresh LastItemSecurity first keeps
    // ranges of an earlier step from lingering behind the new ones. The ranges fill ItemRange from
    // index 0 without a bounds check, so the list must not be longer than that array.
    void Arm(bool bAllowMultiple, const std::vector<std::pair<int, int>>& vRanges)
    {
        Late() = LastItemSecurity();
        Late().RecordActive = true;
        Late().AllowMultiple = bAllowMultiple;
        for (size_t i = 0; i < vRanges.size(); ++i)
            Late().ItemRange[i] = {true, vRanges[i].first, vRanges[i].second};
    }

    void ExpectRange(int i, bool bActive, int nMin, int nMax)
    {
        SCOPED_TRACE("range " + std::to_string(i));
        EXPECT_EQ(bActive, Late().ItemRange[i].RecordActive);
        EXPECT_EQ(nMin, Late().ItemRange[i].ItemMinWeight);
        EXPECT_EQ(nMax, Late().ItemRange[i].ItemMaxWeight);
    }

    // For a weight event nData is the whole scale reading, not the item's weight: on an item with
    // base weight 1000, a reading of 1003 is measured as 3.
    static MotionControlEventStrAlias Event(int nMotion, int nData)
    {
        MotionControlEventStrAlias event;
        event.Active = true;
        event.Motion = nMotion;
        event.EventData = nData;
        return event;
    }
};

// The order of the decisions shows in the table: a weight of -5 or an override settles the verdict
// before any event is awaited, a pending re-check then holds it back, and only with all awaited
// events present does the range 100 to 120 decide.
TEST_F(MiniLaneValidationTest, AWeightTakenOutIsABagRemovalAtOnceOtherwiseTheItemWaitsForItsEvents)
{
    const std::string strSecurity = MiniWeights({{100, 120}});
    // The rows at -5 and -4 pin the bag removal limit: -5 already counts as taken out, -4 still
    // waits. Clearing 1024 from 1548 leaves 524, so one awaited bit is missing and even the
    // fitting weight 110 stays undecided.
    const struct
    {
        const char* szCase;
        int W;
        int nState;
        bool bOverride;
        ValMLS::ValidationState eValidWeight;
        int nExpected;
    } aCases[] = {
        {"-5, no events", -5, 0, false, ValMLS::NOT_VALIDATED, ValMLS::BAG_REMOVAL},
        {"-4, no events", -4, 0, false, ValMLS::NOT_VALIDATED, ValMLS::NOT_VALIDATED},
        {"in range, one event missing", 110, kNormalItemEvents & ~1024, false, ValMLS::NOT_VALIDATED, ValMLS::NOT_VALIDATED},
        {"in range, every event", 110, kNormalItemEvents, false, ValMLS::NOT_VALIDATED, ValMLS::VALID},
        {"out of range, every event", 130, kNormalItemEvents, false, ValMLS::NOT_VALIDATED, ValMLS::INVALID},
        {"re-check pending", 110, kNormalItemEvents, false, ValMLS::RECHECK_WEIGHT, ValMLS::NOT_VALIDATED},
        {"re-check pending, -5", -5, kNormalItemEvents, false, ValMLS::RECHECK_WEIGHT, ValMLS::BAG_REMOVAL},
        {"overridden, no events", 110, 0, true, ValMLS::RECHECK_WEIGHT, ValMLS::VALID},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        std::unique_ptr<OwnedMiniItem> pItem = Item(ValItemType::NORMAL, strSecurity, kMiniSale, c.W);
        // State, override and verdict are written straight into the item, so each row stands alone
        // and no event processing is involved.
        pItem->CurrentState = c.nState;
        pItem->Override = c.bOverride;
        pItem->ValidWeight = c.eValidWeight;
        // The last argument is the set of event bits to wait for; CurrentState must hold all of
        // them before the range is looked at.
        EXPECT_EQ(c.nExpected, Support().ValidateWeight(pItem.get(), nullptr, kNormalItemEvents));
    }

    // The re-check holds until the weight changes (the processing clears RECHECK_WEIGHT).
    std::unique_ptr<OwnedMiniItem> pItem = Item(ValItemType::NORMAL, strSecurity, kMiniSale, 110);
    // Same item, same weight and same events in both calls: only ValidWeight differs, so the
    // change from NOT_VALIDATED to VALID is due to the re-check alone.
    pItem->CurrentState = kNormalItemEvents;
    pItem->ValidWeight = ValMLS::RECHECK_WEIGHT;
    EXPECT_EQ(ValMLS::NOT_VALIDATED, Support().ValidateWeight(pItem.get(), nullptr, kNormalItemEvents));
    pItem->ValidWeight = ValMLS::NOT_VALIDATED;
    EXPECT_EQ(ValMLS::VALID, Support().ValidateWeight(pItem.get(), nullptr, kNormalItemEvents));

    // Without a log record the weight reads 0: not a bag removal.
    OwnedMiniItem bare;
    // A missing log record and a missing item both end in NOT_VALIDATED, the second even with an
    // empty event mask, where there is nothing left to wait for.
    EXPECT_EQ(ValMLS::NOT_VALIDATED, Support().ValidateWeight(&bare, nullptr, kNormalItemEvents));
    EXPECT_EQ(ValMLS::NOT_VALIDATED, Support().ValidateWeight(nullptr, nullptr, 0));
}

// The item verdict is not a plain copy: VALIDATED_WEIGHT is folded into VALID, INVALID becomes
// INVALID_WEIGHT, and bag removal and maximum weight pass through. The remaining three states in
// the table mean no decision yet.
TEST_F(MiniLaneValidationTest, TheItemVerdictFollowsItsWeightVerdict)
{
    const struct
    {
        ValMLS::ValidationState eWeight;
        int nExpected;
    } aCases[] = {{ValMLS::VALID, ValMLS::VALID},
                  {ValMLS::VALIDATED_WEIGHT, ValMLS::VALID},
                  {ValMLS::INVALID, ValMLS::INVALID_WEIGHT},
                  {ValMLS::BAG_REMOVAL, ValMLS::BAG_REMOVAL},
                  {ValMLS::MAX_WEIGHT, ValMLS::MAX_WEIGHT},
                  {ValMLS::NOT_PLACED_IN_BAG, ValMLS::NOT_VALIDATED},
                  {ValMLS::RECHECK_WEIGHT, ValMLS::NOT_VALIDATED},
                  {ValMLS::INVALID_ZERO_WEIGHT, ValMLS::NOT_VALIDATED}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(MiniLaneItemHandler::GetValidationStateString(c.eWeight).c_str());
        // The item has no log, security or sale record, so the verdict has to come from
        // ValidWeight alone.
        OwnedMiniItem item;
        item.ValidWeight = c.eWeight;
        EXPECT_EQ(c.nExpected, Support().ValidateItem(&item, nullptr));
    }
    EXPECT_EQ(ValMLS::NOT_VALIDATED, Support().ValidateItem(nullptr, nullptr));

    // Three security records that differ in one respect: no VariableWeight element, an empty one,
    // and one holding a VWRecord. Only the last counts as active, so the presence of the element
    // is not enough.
    std::unique_ptr<OwnedMiniItem> pNone = Item(ValItemType::NORMAL, "<ItemID>1</ItemID>", "", 0);
    std::unique_ptr<OwnedMiniItem> pEmpty = Item(ValItemType::NORMAL, "<VariableWeight/>", "", 0);
    std::unique_ptr<OwnedMiniItem> pOne = Item(
        ValItemType::NORMAL,
        "<VariableWeight><VWRecord><SLU>1</SLU><Price>100</Price><ByCount>0</ByCount><Tare>0</Tare>"
        "<ForcedTare>false</ForcedTare></VWRecord></VariableWeight>",
        "", 0);
    EXPECT_FALSE(Support().GetVariableWeightRecordsActive(nullptr));
    EXPECT_FALSE(Support().GetVariableWeightRecordsActive(pNone->SecPtr));
    EXPECT_FALSE(Support().GetVariableWeightRecordsActive(pEmpty->SecPtr));
    EXPECT_TRUE(Support().GetVariableWeightRecordsActive(pOne->SecPtr));
}

// Each accepted unit lowers the maximum by its weight and leaves the minimum at 100. The range
// ends once the maximum can no longer hold another unit of minimum weight.
TEST_F(MiniLaneValidationTest, AMultiUnitLateItemNarrowsItsRangeByEachUnit)
{
    // Armed from a quantity item of one unit with room for more: [100, 500] sold once, 120 measured.
    std::unique_ptr<OwnedMiniItem> pItem =
        Item(ValItemType::QUANTITY_REQUIRED, MiniWeights({{100, 500}}),
             "<LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>1</Quantity></LineItem>", 120);
    // Arming already takes off the weight measured so far: 500 - 120 = 380 is what further units
    // may still weigh.
    m_mini->ActivateLastItemSecurity(pItem.get());
    ASSERT_TRUE(Late().RecordActive);
    EXPECT_TRUE(Late().AllowMultiple);
    EXPECT_EQ(ValItemType(ValItemType::QUANTITY_REQUIRED), Late().ItemType);
    ExpectRange(0, true, 100, 380);

    // 110 lies in the range 100 to 380 and is accepted, which leaves 380 - 110 = 270; the next
    // unit leaves 270 - 110 = 160.
    EXPECT_TRUE(m_mini->TestForLateItemValidation(110));
    ExpectRange(0, true, 100, 270);
    EXPECT_TRUE(m_mini->TestForLateItemValidation(110));
    ExpectRange(0, true, 100, 160);
    // This unit still fits the range 100 to 160, so the call returns true, but 160 - 110 = 50 is
    // below the minimum of 100 and the range is switched off.
    EXPECT_TRUE(m_mini->TestForLateItemValidation(110));
    EXPECT_FALSE(Late().ItemRange[0].RecordActive);
    // At least one line is asked for, not exactly one, so further logging of the same step does
    // not fail the test.
    EXPECT_GE(Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                    "Validate Last Item reducing multiple weight value: 100 - 270"),
              1);

    // No range left: a reset releases the record and turns the late-item logging back on.
    m_mini->ResetLastItemSecurity(false);
    EXPECT_FALSE(Late().RecordActive);
    // With the record released the same weight of 110 that matched three times before is no longer
    // taken for the last item.
    EXPECT_FALSE(m_mini->TestForLateItemValidation(110));
}

// For a single item the first match uses up the whole record: the other ranges are alternatives
// for the same item, not room for more units.
TEST_F(MiniLaneValidationTest, ALateWeightSpendsEveryRangeOfASingleItem)
{
    std::unique_ptr<OwnedMiniItem> pItem = Item(ValItemType::NORMAL, MiniWeights({{100, 120}, {300, 330}}), kMiniSale, 0);
    // AllValid has to be off here, because with it set any weight would match and the two ranges
    // would not be tested at all.
    Late().AllValid = false;
    m_mini->ActivateLastItemSecurity(pItem.get());
    ASSERT_TRUE(Late().RecordActive);
    EXPECT_FALSE(Late().AllowMultiple);
    ExpectRange(0, true, 100, 120);
    ExpectRange(1, true, 300, 330);

    // 310 fits only the second range, yet both are switched off, so the repeated call with 310
    // finds nothing to match.
    EXPECT_TRUE(m_mini->TestForLateItemValidation(310));
    EXPECT_FALSE(Late().ItemRange[0].RecordActive);
    EXPECT_FALSE(Late().ItemRange[1].RecordActive);
    EXPECT_FALSE(m_mini->TestForLateItemValidation(310));

    // A range still active keeps the record; none releases it.
    Arm(false, {{100, 120}});
    // An unforced reset looks at the ranges first. The zero count of the trace shows that the
    // reset kept both the record and the state of the logging.
    m_mini->ResetLastItemSecurity(false);
    EXPECT_TRUE(Late().RecordActive);
    EXPECT_EQ(0, Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Late Item Validation logging re-enabled.(LIV)"));
    // Switching off the only range by hand stands for a late weight that has spent it; the same
    // unforced call now releases the record and logs exactly once.
    Late().ItemRange[0].RecordActive = false;
    m_mini->ResetLastItemSecurity(false);
    EXPECT_FALSE(Late().RecordActive);
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Late Item Validation logging re-enabled.(LIV)"));

    // Forced: released even with a range active.
    Arm(false, {{100, 120}});
    m_mini->ResetLastItemSecurity(true);
    EXPECT_FALSE(Late().RecordActive);
}

// Arming always leaves an active record for a non-null item, whatever data is missing; what
// differs is whether any weight matches, a default range applies, or neither is set up.
TEST_F(MiniLaneValidationTest, ItemsWithoutWeightDataArmTheRecordAsAllValidOrWithADefaultRange)
{
    // No weight data: every later weight is the last item, and testing never spends it.
    std::unique_ptr<OwnedMiniItem> pNoData = Item(ValItemType::NORMAL, "<ItemID>1</ItemID>", kMiniSale, 0);
    m_mini->ActivateLastItemSecurity(pNoData.get());
    ASSERT_TRUE(Late().RecordActive);
    EXPECT_TRUE(Late().AllValid);
    // A light, a heavy and a negative weight all match, and the record is still active afterwards,
    // unlike a range, which a match would narrow or switch off.
    for (int W : {1, 5000, -20})
        EXPECT_TRUE(m_mini->TestForLateItemValidation(W)) << W;
    EXPECT_TRUE(Late().RecordActive);

    // A new or learning item without weights gets the default range [0, 3000].
    const struct
    {
        const char* szCase;
        ValItemType eType;
        const char* szFlag;
        bool bDefault;
    } aCases[] = {
        {"new normal item", ValItemType::NORMAL, "<NewItemDetected>true</NewItemDetected>", true},
        {"learning price-dept item", ValItemType::PRICE_DEPT, "<Learning>true</Learning>", true},
        {"new weight-required item", ValItemType::WEIGHT_REQUIRED, "<NewItemDetected>true</NewItemDetected>", false},
        {"normal item, not new", ValItemType::NORMAL, "<ItemID>1</ItemID>", false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        // A fresh record for each case, otherwise the default range of 0 to 3000 from one row
        // could still be there when a later row expects none.
        Late() = LastItemSecurity();
        std::unique_ptr<OwnedMiniItem> pItem = Item(c.eType, c.szFlag, kMiniSale, 0);
        m_mini->ActivateLastItemSecurity(pItem.get());
        EXPECT_TRUE(Late().RecordActive);
        if (c.bDefault)
            ExpectRange(0, true, 0, 3000);
        else
            EXPECT_NE(3000, Late().ItemRange[0].ItemMaxWeight);
    }

    // Records missing the entries a validator reads: armed, nothing dereferenced.
    for (ValItemType eType : {ValItemType::QUANTITY_REQUIRED, ValItemType::WEIGHT_REQUIRED, ValItemType::VARIABLE_WEIGHT})
    {
        // These items have neither a security nor a sale record, so SecPtr and PosPtr were never
        // filled in by Item.
        Late() = LastItemSecurity();
        std::unique_ptr<OwnedMiniItem> pBare = Item(eType, "", "", 0);
        m_mini->ActivateLastItemSecurity(pBare.get());
        EXPECT_TRUE(Late().RecordActive);
    }
    Late() = LastItemSecurity();
    // A null item raises an exception that is caught inside the call: the test goes on, the record
    // stays inactive and one warning is logged. The count of exactly one also shows that the
    // incomplete items above did not take that path.
    m_mini->ActivateLastItemSecurity(nullptr);
    EXPECT_FALSE(Late().RecordActive);
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "GeneralException in ActivateLastItemSecurity!!!"));
}

// The event data is compared with ItemBaseWeight. Differences from -4 to +2 are treated as no
// weight; +3 and -5 are the first that count on either side.
TEST_F(MiniLaneValidationTest, TheWeightEventPreCheckIgnoresAZeroWeightAndStopsOnAFullScale)
{
    m_mini->Scale().Weight = 30000;
    const struct
    {
        const char* szCase;
        int nMotion;
        int nData;
        bool bOverride;
        int nStateAfter;
        bool bKilled;
        bool bZeroTrace;
    } aCases[] = {
        {"+2 is no weight", MotionEventBaseEnum::VALID_WEIGHT, 1002, false, 0x4 | 0x8 | 0x100, false, true},
        {"+3 is a weight", MotionEventBaseEnum::VALID_WEIGHT, 1003, false, 0x4 | 0x8 | 0x100 | 0x200 | 0x800 | 0x4000 | 1024, true, false},
        {"-4 is no weight", MotionEventBaseEnum::VALID_WEIGHT, 996, false, 0x4 | 0x8 | 0x100, false, true},
        {"-5 is weight taken out", MotionEventBaseEnum::VALID_WEIGHT, 995, false, 0x4 | 0x8 | 0x100 | 0x200 | 0x800 | 0x4000 | 1024, true, false},
        {"-5 overridden: nothing", MotionEventBaseEnum::VALID_WEIGHT, 995, true, 0x4 | 0x8 | 0x100 | 0x200 | 0x800 | 0x4000, false, false},
        {"zero-weight timeout", MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT, 0, false, 0x4 | 0x8 | 0x100 | 0x200 | 0x800 | 0x4000 | 0x30, false, false},
    };
    // Each row starts from the same state bits. A zero weight clears 0x200, 0x800 and 0x4000 so
    // that the item waits again; a real weight keeps them and adds 1024; the timeout adds 0x30
    // instead. The overridden row must leave the bits and the timer alone.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        CaptureRecord::Get().Clear();
        // The timer check below reads only the first recorded entry, so the recorder has to be
        // empty before each row.
        m_source.Clear();
        std::unique_ptr<OwnedMiniItem> pItem = Item(ValItemType::NORMAL, "", "", 0);
        pItem->ItemBaseWeight = 1000;
        pItem->Override = c.bOverride;
        pItem->CurrentState = 0x4 | 0x8 | 0x100 | 0x200 | 0x800 | 0x4000;
        MotionControlEventStrAlias event = Event(c.nMotion, c.nData);
        EXPECT_TRUE(m_mini->PreProcessItemWeightStatus(pItem.get(), &event, 0));
        EXPECT_EQ(c.nStateAfter, pItem->CurrentState);
        const bool bKilled = !m_source.m_timers.empty() && m_source.m_timers[0].nId == 53 &&
                             m_source.m_timers[0].nOption == static_cast<int>(KILL_TIMER);
        EXPECT_EQ(c.bKilled, bKilled);
        EXPECT_EQ(c.bZeroTrace ? 1 : 0,
                  Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: Zero wt on item - IGNORE until timeout!!!"));
        // The timeout row carries no reading, so only weight events are checked for the logged
        // difference; 995 on a base of 1000 must be logged as -5, overridden or not.
        if (c.nMotion == MotionEventBaseEnum::VALID_WEIGHT)
        {
            EXPECT_EQ(c.nData - 1000, pItem->ItemLog->GetMeasuredWeight());
            EXPECT_EQ(1000, pItem->ItemLog->GetBaseWeight());
        }
    }

    // An item started on a scale already at its maximum stops, unless overridden.
    for (int nBase : {29999, 30000, 30001})
    {
        SCOPED_TRACE(nBase);
        std::unique_ptr<OwnedMiniItem> pItem = Item(ValItemType::NORMAL, "", "", 0);
        pItem->ItemBaseWeight = nBase;
        // The reading is 50 above the base, a normal item weight, so nothing but the base weight
        // itself can stop the item.
        MotionControlEventStrAlias event = Event(MotionEventBaseEnum::VALID_WEIGHT, nBase + 50);
        // The limit is inclusive: a base of 29999 goes on, while 30000 and 30001 return false and
        // set MAX_WEIGHT.
        const bool bFull = nBase >= 30000;
        EXPECT_EQ(!bFull, m_mini->PreProcessItemWeightStatus(pItem.get(), &event, 0));
        EXPECT_EQ(bFull ? ValMLS::MAX_WEIGHT : ValMLS::NOT_VALIDATED, pItem->ValidWeight);
        pItem->Override = true;
        // The first call may have left MAX_WEIGHT in the item; clearing it makes the second call
        // depend on the override alone.
        pItem->ValidWeight = ValMLS::NOT_VALIDATED;
        EXPECT_TRUE(m_mini->PreProcessItemWeightStatus(pItem.get(), &event, 0));
    }

    // A record without a log record is still judged; none at all stops.
    OwnedMiniItem bare;
    MotionControlEventStrAlias event = Event(MotionEventBaseEnum::VALID_WEIGHT, 1500);
    bare.ItemBaseWeight = 1000;
    EXPECT_TRUE(m_mini->PreProcessItemWeightStatus(&bare, &event, 0));
    EXPECT_FALSE(m_mini->PreProcessItemWeightStatus(nullptr, &event, 0));
}

// The awaited bits, 524 = 512 + 8 + 4, come first: with state 12 the 512 is missing and even a
// weight of +3 is not accepted. With all bits present +3 is valid at once, whereas +2 needs a
// timeout count of 2.
TEST_F(MiniLaneValidationTest, ALearnedItemIsValidOnceItWeighsOrHasWaitedTwice)
{
    const struct
    {
        int nData;
        int nCount;
        int nState;
        int nExpected;
    } aCases[] = {
        {1002, 1, 524, ValMLS::NOT_VALIDATED}, {1002, 2, 524, ValMLS::VALID}, {1003, 0, 524, ValMLS::VALID},
        {1003, 0, 12, ValMLS::NOT_VALIDATED},  {1002, 0, 524, ValMLS::NOT_VALIDATED},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.nData) + " after " + std::to_string(c.nCount));
        std::unique_ptr<OwnedMiniItem> pItem = Item(ValItemType::NORMAL, "", "", 0);
        pItem->ItemBaseWeight = 1000;
        pItem->ItemNotInBagTimeoutCount = c.nCount;
        pItem->CurrentState = c.nState;
        MotionControlEventStrAlias event = Event(MotionEventBaseEnum::VALID_WEIGHT, c.nData);
        EXPECT_EQ(c.nExpected, m_mini->ValidateLearnedWeight(pItem.get(), &event, 524));
        // The difference to the base weight is logged in every row, also when the verdict is still
        // open.
        EXPECT_EQ(c.nData - 1000, pItem->ItemLog->GetMeasuredWeight());
    }
}

TEST_F(MiniLaneValidationTest, VerdictsBecomeLogStatusesAndMessages)
{
    OwnedMiniItem item;
    // Only the ABORT_ITEM row uses this: its status is taken from the item's own abort reason and
    // not from a fixed mapping.
    item.AbortReason = ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE;
    // INVALID has no status of its own and falls to the unknown ones; ValidateItem turns it into
    // INVALID_WEIGHT, which does have one. Each unknown state gives NOT_APPLICABLE together with a
    // warning.
    const struct
    {
        ValMLS::ValidationState eState;
        int nStatus;
        bool bUnknown;
    } aCases[] = {
        {ValMLS::VALID, ItemValidationStatusType::VALIDATED, false},
        {ValMLS::VALIDATED_WEIGHT, ItemValidationStatusType::VALIDATED, false},
        {ValMLS::ABORT_ITEM, ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE, false},
        {ValMLS::INVALID_WEIGHT, ItemValidationStatusType::VALIDATED_WEIGHT_ERROR, false},
        {ValMLS::MAX_WEIGHT, ItemValidationStatusType::VALIDATED_WEIGHT_ERROR, false},
        {ValMLS::NOT_PLACED_IN_BAG, ItemValidationStatusType::VALIDATED_NOT_IN_BAG, false},
        {ValMLS::NOT_VALIDATED, ItemValidationStatusType::NOT_APPLICABLE, true},
        {ValMLS::INVALID, ItemValidationStatusType::NOT_APPLICABLE, true},
        {ValMLS::RECHECK_WEIGHT, ItemValidationStatusType::NOT_APPLICABLE, true},
        {ValMLS::BAG_REMOVAL, ItemValidationStatusType::NOT_APPLICABLE, true},
        {ValMLS::INVALID_ZERO_WEIGHT, ItemValidationStatusType::NOT_APPLICABLE, true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(MiniLaneItemHandler::GetValidationStateString(c.eState).c_str());
        CaptureRecord::Get().Clear();
        EXPECT_EQ(c.nStatus, m_mini->ConvertRejectReason(&item, c.eState, __LINE__).Value());
        EXPECT_EQ(c.bUnknown ? 1 : 0, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: Unknown Reject Reason!!!"));
    }
    // The cast produces a state that has no name, which must give the text UNDEFINED.
    EXPECT_EQ("UNDEFINED", std::string(MiniLaneItemHandler::GetValidationStateString(
                                           static_cast<ValMLS::ValidationState>(11)).c_str()));
    EXPECT_EQ("INVALID_ZERO_WEIGHT", std::string(MiniLaneItemHandler::GetValidationStateString(ValMLS::INVALID_ZERO_WEIGHT).c_str()));

    // The loop runs over the whole status list, so a status added before VALUE_END_OF_LIST is
    // expected to give the reject message until it is named in bValid. Weight error and not in bag
    // belong to the valid ones: an INVALID_WEIGHT verdict becomes VALIDATED_WEIGHT_ERROR and is
    // still reported with ITEM_VALID_MSG.
    for (int n = ItemValidationStatusType::NOT_APPLICABLE; n < ItemValidationStatusType::VALUE_END_OF_LIST; ++n)
    {
        const bool bValid = n == ItemValidationStatusType::VALIDATED || n == ItemValidationStatusType::VALIDATED_NO_CHECK ||
                            n == ItemValidationStatusType::VALIDATED_NO_SECURITY ||
                            n == ItemValidationStatusType::VALIDATED_WEIGHT_ERROR ||
                            n == ItemValidationStatusType::VALIDATED_NOT_IN_BAG;
        EXPECT_EQ(bValid ? DataEventPacket::ITEM_VALID_MSG : DataEventPacket::ITEM_REJECT_MSG,
                  std::string(m_mini->GetValidationMessage(ItemValidationStatusType(n)).c_str()))
            << n;
    }
}

} // namespace

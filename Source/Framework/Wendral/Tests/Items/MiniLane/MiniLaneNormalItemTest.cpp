// A normal item under full security on the mini lane, driven through item security by its
// records, stable weights and timer expiries; the lane actions are read where motion
// control would take them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddItemResponseType.h"
#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"
#include "SecurityRecordType.h"

namespace
{

using MiniLaneTesting::MiniLaneFixture;
using MiniLaneTesting::TestMiniLane;
using NrmMLS = MiniLaneItemHandlerSupport;
using NrmState = MiniLaneItemHandlerStateEnum;
using NrmAction = MiniLaneItemHandlerActionEnum;
using NrmMotion = MotionEventBaseEnum;

// The mini lane with its own item security and normal-item processing.
class NormalItemLane : public TestMiniLane
{
public:
    using TestMiniLane::TestMiniLane;
    void ItemSecurity(ItemMotionBaseStr* Item) override { MiniLaneItemHandler::ItemSecurity(Item); }
};

class MiniLaneNormalItemTest : public MiniLaneFixture<NormalItemLane>
{
protected:
    void SetUp() override
    {
        MiniLaneFixture::SetUp();
        m_options["MaxSecScaleWeight"] = "30000";
        // A mini lane that checks every item: the transport method is validation required.
        m_options["LaneType"] = "LTYPE_MINI_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = "100";
    }

    // The lane in a transaction at base weight 1000 with one scanned normal item whose
    // record accepts [100, 120].
    void StartItem()
    {
        StartItemWith(ItemTypeDefinitionEnum::NORMAL);
        EXPECT_EQ(NrmAction::PROCESS_LEAD_ITEM, NewAction());
    }

    // As StartItem, for an item of that type whose security record has the further
    // elements strExtra; bOverride: an attendant override scan.
    void StartItemWith(int nType, const std::string& strExtra = "", bool bOverride = false)
    {
        MakeMini();
        ASSERT_FALSE(HasFatalFailure());
        m_mini->List().SecurityMode = SecurityModeEnum::FULL_SECURITY;
        m_mini->List().State = NrmState::ACTIVE_TRANS_NO_ITEM;
        m_mini->List().TotalWeight = 1000;
        m_mini->List().NoActiveItemWeight = 1000;
        ItemHandlerDeviceBase::ItemMotionBaseStr* pItem = m_mini->ActivateItemRecord("R1", "App");
        ASSERT_NE(nullptr, pItem);
        pItem->Override = bOverride;
        ASSERT_TRUE(m_mini->StartNewItemHandling(pItem));
        ASSERT_EQ(NrmState::ITEM_IN_PROCESS, m_mini->List().State.Value());
        Item().ItemType = nType;
        Item().SecPtr = m_mini->MiniSupport()->GetNewSecurityRecord(
            Doc("<SecurityRecord><Weights><WeightRecord><WeightMin>100</WeightMin><WeightMax>120</WeightMax>"
                "</WeightRecord></Weights>" +
                strExtra + "</SecurityRecord>")
                .release());
        Item().ValidationDataPtr = m_mini->MiniSupport()->GetNewValidationData();
        Event(NrmMotion::SEC_REC_RCV, 0);
        m_source.Clear();
    }

    void Sale()
    {
        Item().PosPtr = new AddItemResponseType(false);
        EXPECT_TRUE(Item().PosPtr->LoadFromDataPacket(
            nullptr,
            Doc("<AddItemResponse><LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>1</Quantity></LineItem>"
                "</AddItemResponse>")
                .release(),
            true));
        Event(NrmMotion::POS_REC_RCV, 0);
    }

    void Weight(int nTotal)
    {
        m_mini->List().TotalWeight = nTotal;
        Event(NrmMotion::VALID_WEIGHT, nTotal);
    }

    void Event(int nMotion, int nData)
    {
        m_mini->UpdateCurrentEvent(nMotion, nData, 0);
        m_mini->ItemSecurity(nullptr);
    }

    static std::unique_ptr<XMLDataWrapper> Doc(const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(pDocument && pDocument->Loaded()) << strXML;
        return pDocument;
    }

    MiniLaneItemHandler::ItemMotionStr& Item() { return m_mini->Buffer(0); }
    int NewAction() { return m_mini->List().NewAction.Value(); }

    // How often a message to the application with that text was sent.
    int Sent(const std::string& strMessage)
    {
        int n = 0;
        for (const std::string& strLine : m_source.ControlLines())
            n += strLine.find(strMessage) != std::string::npos ? 1 : 0;
        for (const SentPacket& sent : m_source.m_sent)
            n += sent.Control() == nullptr && sent.Packet && sent.Packet->GetPacketID() == strMessage.c_str() ? 1 : 0;
        return n;
    }

    bool TimerSet(unsigned int nId, unsigned long nLength)
    {
        for (const auto& call : m_source.m_timers)
            if (call.nOption == static_cast<int>(SET_TIMER) && call.nId == nId && call.nLength == nLength)
                return true;
        return false;
    }
};

TEST_F(MiniLaneNormalItemTest, ARightWeightAfterTheSaleValidatesTheItem)
{
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    EXPECT_EQ(NrmMLS::NOT_VALIDATED, Item().ValidItem);
    EXPECT_EQ(NrmAction::PROCESS_LEAD_ITEM, NewAction());
    Weight(1110);
    EXPECT_EQ(NrmMLS::VALID, Item().ValidWeight);
    EXPECT_EQ(NrmMLS::VALID, Item().ValidItem);
    EXPECT_EQ(NrmAction::EVALUATE_NEW_LEAD, NewAction());
    EXPECT_EQ(110, Item().ItemLog->GetMeasuredWeight());
}

TEST_F(MiniLaneNormalItemTest, AnItemNotBaggedIsPromptedTwiceThenAcceptedAsInvalid)
{
    m_options["NumNIBforGeneralItems"] = "2";
    m_options["NIBGeneralItemsAudio1"] = "4";
    m_options["NIBGeneralItemsAudio2"] = "9";
    m_options["AddlGeneralItemsTime"] = "6";
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    EXPECT_TRUE(TimerSet(53, 19000));
    EXPECT_TRUE(TimerSet(14, 4000));
    ASSERT_EQ(14u, Item().ItemTimeoutID);

    m_source.Clear();
    Timer(14);
    EXPECT_EQ(1, Sent("PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_TRUE(TimerSet(14, 9000));
    EXPECT_EQ(NrmAction::PROCESS_LEAD_ITEM, NewAction());

    m_source.Clear();
    Timer(14);
    EXPECT_EQ(1, Sent("PLAY_NOT_ON_BELT_AUDIO2_MSG"));
    EXPECT_TRUE(TimerSet(14, 6500));
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG, Item().CorrectionState.Value());

    m_source.Clear();
    Timer(14);
    EXPECT_EQ(0, Sent("PLAY_NOT_ON_BELT_AUDIO2_MSG"));
    EXPECT_EQ(NrmAction::ACCEPT_INVALID_SECURITY, NewAction());
    EXPECT_EQ(NrmMLS::NOT_PLACED_IN_BAG, Item().ValidItem);
}

TEST_F(MiniLaneNormalItemTest, WithoutPromptsTheFirstExpiryGivesTheVerdictAndZeroTimesGiveAHalfSecond)
{
    // Every not-in-bag time 0 (options absent).
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    EXPECT_TRUE(TimerSet(14, 500));
    m_source.Clear();
    Timer(14);
    EXPECT_EQ(0, Sent("PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_EQ(NrmAction::ACCEPT_INVALID_SECURITY, NewAction());
}

TEST_F(MiniLaneNormalItemTest, AWrongWeightIsRecheckedEverySecondUntilTheLimit)
{
    m_options["WrongItemTimeout"] = "0";
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    m_source.Clear();
    Weight(1200);
    EXPECT_EQ(NrmMLS::RECHECK_WEIGHT, Item().ValidItem);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_INVALID, Item().CorrectionState.Value());
    EXPECT_TRUE(TimerSet(30, 1000));
    EXPECT_EQ(1u, MonitorMessages().size());

    Timer(30);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    Timer(30);
    EXPECT_EQ(NrmAction::ACCEPT_INVALID_SECURITY, NewAction());
    EXPECT_EQ(NrmMLS::INVALID_WEIGHT, Item().ValidItem);
}

TEST_F(MiniLaneNormalItemTest, AWeightThatTurnsRightDuringThePauseIsValidatedAtItsExpiry)
{
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    Weight(1200);
    ASSERT_EQ(NrmMLS::RECHECK_WEIGHT, Item().ValidWeight);
    Weight(1110);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    Timer(30);
    EXPECT_EQ(NrmMLS::VALID, Item().ValidWeight);
    EXPECT_EQ(NrmAction::EVALUATE_NEW_LEAD, NewAction());
}

TEST_F(MiniLaneNormalItemTest, AnAbortRejectsWithTheAbortsReason)
{
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    m_mini->AbortItem(&Item());
    EXPECT_EQ(MiniLaneItemHandler::REJECT_ITEM, Item().NewAction);
    EXPECT_EQ(NrmAction::REJECT, NewAction());
    EXPECT_EQ(ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE, Item().ItemLog->GetValidationStatus().Value());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Setup Steps skipped - Abort in progress..."));
}

TEST_F(MiniLaneNormalItemTest, ASecondBagRemovalOfOneItemCountsOnceAndAForgivenRemovalAfterTheSaleEndsTheItem)
{
    m_options["AllowBagRemoval"] = "true";
    m_options["EarlyBagRemovalTolerance"] = "2";
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(2, m_mini->EarlyBagRemovalTolerance());
    Weight(990);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    EXPECT_TRUE(Item().BagRemovalNegativeWeightDetected);
    Weight(985);
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "EBR Already updated - Setting = 2, Count = 1"));

    // Sold, then a removal within the tolerance: forgiven, the item ends as invalid.
    m_mini.reset();
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    m_source.Clear();
    Weight(990);
    EXPECT_EQ(NrmAction::ACCEPT_INVALID_SECURITY, NewAction());
    EXPECT_EQ(NrmMLS::INVALID_WEIGHT, Item().ValidItem);
    EXPECT_TRUE(Item().BagRemovalNegativeWeightDetected);
    EXPECT_EQ(1u, MonitorMessages().size());
}

TEST_F(MiniLaneNormalItemTest, AWeightRequiredRecordTakesItsHandlingFromTheTransportMethod)
{
    // The transport method's own settings hold over the weight-required ones.
    const struct
    {
        int nPassaround;
        int nHandling;
        int nLaneAction;
        bool bPassAround, bCheckCart, bSkipped;
    } cases[] = {
        {0, MiniLaneItemHandler::NORMAL_HANDLING, NrmAction::PROCESS_LEAD_ITEM, false, false, false},
        {1, MiniLaneItemHandler::PASS_AROUND_HANDLING, NrmAction::NO_LANE_ACTION, true, true, false},
        {2, MiniLaneItemHandler::NORMAL_HANDLING, NrmAction::PROCESS_LEAD_ITEM, false, false, false},
        {3, MiniLaneItemHandler::NORMAL_HANDLING, NrmAction::PROCESS_LEAD_ITEM, true, true, false},
        {4, MiniLaneItemHandler::NORMAL_HANDLING, NrmAction::PROCESS_LEAD_ITEM, true, false, true},
    };
    for (const auto& c : cases)
    {
        m_mini.reset();
        StartItemWith(ItemTypeDefinitionEnum::WEIGHT_REQUIRED,
                      "<PassaroundSBag>" + std::to_string(c.nPassaround) + "</PassaroundSBag>");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(c.nHandling, Item().ItemHandlingType) << c.nPassaround;
        EXPECT_EQ(c.nLaneAction, NewAction()) << c.nPassaround;
        EXPECT_EQ(MiniLaneItemHandler::NO_ITEM_ACTION, Item().NewAction) << c.nPassaround;
        EXPECT_EQ(c.bPassAround, Item().ItemLog->GetPassAround()) << c.nPassaround;
        EXPECT_EQ(c.bCheckCart, Item().ItemLog->GetFlagWithCheckCart()) << c.nPassaround;
        EXPECT_EQ(c.bSkipped, Item().ItemLog->GetSkippedItemSecurityCheck()) << c.nPassaround;
        // Validation required or optional: the shopper's entry was asked for first.
        EXPECT_EQ(c.nPassaround == 0 || c.nPassaround == 2 ? 1 : 0,
                  Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Shopper Entry Req'd - Do Not Process YET"))
            << c.nPassaround;
    }

    // An item type the processor does not know changes nothing.
    m_mini.reset();
    StartItemWith(ItemTypeDefinitionEnum::COUPON);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(NrmAction::PROCESS_LEAD_ITEM, NewAction());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH:Process1NormalItem: INVALID Item Type - COUPON"));
}

TEST_F(MiniLaneNormalItemTest, AnOverrideItemIsFinishedByItsWeightOrItsTimerAfterTheSale)
{
    m_options["NIBGeneralItemsAudio1"] = "3";
    // Sold before it weighs: the lane holds and waits for a weight.
    StartItemWith(ItemTypeDefinitionEnum::NORMAL, "", true);
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    EXPECT_EQ(MiniLaneItemHandler::HOLD_FOR_VALIDATION, Item().NewAction);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    EXPECT_TRUE(TimerSet(14, 3000));
    EXPECT_EQ(0, Item().NumTimesToPlayNIBAudio);
    // Motion control carries the hold out; then any weight above 2 finishes the item.
    Item().Action = MiniLaneItemHandler::HOLD_FOR_VALIDATION;
    m_source.Clear();
    Weight(1250);
    EXPECT_EQ(250, Item().ItemLog->GetMeasuredWeight());
    EXPECT_EQ(1000, Item().ItemLog->GetBaseWeight());
    EXPECT_EQ(MiniLaneItemHandler::PROCESS_ITEM, Item().NewAction);
    EXPECT_EQ(NrmAction::EVALUATE_NEW_LEAD, NewAction());
    EXPECT_EQ(0u, Item().ItemTimeoutID);

    // Sold and never weighed: the not-in-bag timer finishes it.
    m_mini.reset();
    StartItemWith(ItemTypeDefinitionEnum::NORMAL, "", true);
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    Timer(14);
    EXPECT_EQ(MiniLaneItemHandler::PROCESS_ITEM, Item().NewAction);
    EXPECT_EQ(NrmAction::EVALUATE_NEW_LEAD, NewAction());

    // Weighed before the sale: the sale finishes it at once.
    m_mini.reset();
    StartItemWith(ItemTypeDefinitionEnum::NORMAL, "", true);
    ASSERT_FALSE(HasFatalFailure());
    Weight(1250);
    EXPECT_EQ(250, Item().ItemLog->GetMeasuredWeight());
    Sale();
    EXPECT_EQ(MiniLaneItemHandler::PROCESS_ITEM, Item().NewAction);
    EXPECT_EQ(NrmAction::EVALUATE_NEW_LEAD, NewAction());
}

TEST_F(MiniLaneNormalItemTest, TheStableWeightWaitEndsByWhatTheItemHasHad)
{
    const struct
    {
        const char* szCase;
        bool bWeightless, bWeighed, bSold;
        int nValidItem;
        int nLaneAction;
    } cases[] = {
        {"weightless", true, false, true, NrmMLS::VALID, NrmAction::EVALUATE_NEW_LEAD},
        // A weight before the sale is not judged yet; the wait changes nothing.
        {"weighed", false, true, false, NrmMLS::NOT_VALIDATED, NrmAction::PROCESS_LEAD_ITEM},
        {"sold", false, false, true, NrmMLS::NOT_PLACED_IN_BAG, NrmAction::ACCEPT_INVALID_SECURITY},
        {"neither", false, false, false, NrmMLS::RECHECK_WEIGHT, NrmAction::STOP_FOR_VALIDATION},
    };
    for (const auto& c : cases)
    {
        m_mini.reset();
        StartItem();
        ASSERT_FALSE(HasFatalFailure());
        Item().NoWeight = c.bWeightless;
        if (c.bWeighed)
            Weight(1200);
        if (c.bSold)
            Sale();
        m_source.Clear();
        Item().WaitForStableWgtTimeoutID = 27;
        ASSERT_TRUE(Timer(27)) << c.szCase;
        EXPECT_EQ(0, Item().WaitForStableWgtTimeoutID) << c.szCase;
        EXPECT_EQ(c.nValidItem, Item().ValidItem) << c.szCase;
        EXPECT_EQ(c.nLaneAction, NewAction()) << c.szCase;
        EXPECT_EQ(c.nValidItem == NrmMLS::RECHECK_WEIGHT, TimerSet(30, 1000)) << c.szCase;
        EXPECT_EQ(c.bWeighed ? 1 : 0, Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                                            "Got WaitForStableWgt Timeout but item HAS stable weight!!"))
            << c.szCase;
        EXPECT_EQ(c.bWeightless ? 1 : 0,
                  Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Item Logged as Validated Zero weight..."))
            << c.szCase;
    }
}

TEST_F(MiniLaneNormalItemTest, ABagPutBackDuringTheRechecksRestartsTheNotInBagSupervision)
{
    m_options["NIBGeneralItemsAudio1"] = "4";
    m_options["WrongItemTimeout"] = "5";
    m_options["EbrTimeout"] = "5";
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    // Sold, then the bag taken out: the first re-check reports the removal.
    Sale();
    Weight(990);
    Timer(30);
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL, Item().CorrectionState.Value());
    ASSERT_EQ(1u, MonitorMessages().size());
    EXPECT_EQ("EARLY_BAG_REMOVAL", MonitorMessages()[0]->Data("//SecurityMessage"));
    EXPECT_EQ(1, Item().ItemExceptionTimerCount);

    // Put back, a gram short of the base: the next re-check finds the bag replaced and
    // starts the not-in-bag supervision and the re-check count again.
    m_source.Clear();
    Weight(999);
    EXPECT_EQ(-1, Item().ItemLog->GetMeasuredWeight());
    Timer(30);
    ASSERT_EQ(1u, MonitorMessages().size());
    EXPECT_EQ("EARLY_BAG_REPLACED", MonitorMessages()[0]->Data("//SecurityMessage"));
    EXPECT_TRUE(TimerSet(14, 4000));
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG, Item().CorrectionState.Value());
    EXPECT_EQ(1, Item().ItemExceptionTimerCount);
    EXPECT_EQ(NrmMLS::RECHECK_WEIGHT, Item().ValidItem);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Reset Exception TimerCount"));
}

TEST_F(MiniLaneNormalItemTest, ABagKeptOutAfterTheSaleIsRecheckedUpToTheEbrLimit)
{
    m_options["EbrTimeout"] = "1";
    m_options["WrongItemTimeout"] = "5";
    StartItem();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    Weight(990);
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());
    m_source.Clear();

    // First re-check: reported once as an early bag removal, then only re-checked.
    Timer(30);
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL, Item().CorrectionState.Value());
    ASSERT_EQ(1u, MonitorMessages().size());
    EXPECT_EQ("EARLY_BAG_REMOVAL", MonitorMessages()[0]->Data("//SecurityMessage"));
    EXPECT_TRUE(TimerSet(30, 1000));
    Timer(30);
    EXPECT_EQ(1u, MonitorMessages().size());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Bag Removal reported, but already in ICS Early bag removal."));
    EXPECT_EQ(NrmAction::STOP_FOR_VALIDATION, NewAction());

    // Third: past "EbrTimeout" 1 (not "WrongItemTimeout"), the verdict.
    Timer(30);
    EXPECT_EQ(NrmAction::ACCEPT_INVALID_SECURITY, NewAction());
    EXPECT_EQ(NrmMLS::INVALID_WEIGHT, Item().ValidItem);
    EXPECT_EQ(-10, Item().ItemLog->GetMeasuredWeight());
}

} // namespace

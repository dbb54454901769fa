// The mini lane's construction, options, record reset and small operations.
#include <gtest/gtest.h>

#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"
#include "WendralFactory.h"

namespace MiniLaneTesting
{

using Cap = CaptureLevelType;
using MiniRecordsTest = MiniLaneFixture<TestMiniLane>;

TEST_F(MiniRecordsTest, ConstructionLeavesTheLaneStartingWithEmptyRecordsAndItsOwnSupport)
{
    // The value comes back below as the Scale() weight of 5000, so this checks that MakeMini
    // carries an option through to the lane and does not just construct it.
    m_options["MaxSecScaleWeight"] = "5000";
    MakeMini();
    EXPECT_EQ("Torvik.StateWorkerBase.FrameworkDeviceBase.ItemHandlerDeviceBase.MiniLaneItemHandler",
              std::string(m_mini->GetClassName()));
    EXPECT_EQ("IH-Mini", std::string(m_mini->GetUniqueName()));
    ASSERT_NE(nullptr, m_mini->MiniSupport());
    EXPECT_EQ("Torvik.ItemHandlerSupport.MiniLaneItemHandlerSupport", std::string(m_mini->MiniSupport()->GetClassName()));
    EXPECT_TRUE(m_mini->HasTemplate());
    // List() returns a reference to the lane's live control record, not a copy. That is what lets
    // other tests in this file set State or ActiveTransaction through it and have the lane's own
    // methods see the change.
    MiniLaneItemHandler::ItemControlStr& list = m_mini->List();
    EXPECT_EQ(MiniLaneItemHandlerStateEnum::LANE_STARTUP, list.State.Value());
    EXPECT_EQ(MiniLaneItemHandlerActionEnum::WAIT_FOR_LANE_OPEN, list.Action.Value());
    EXPECT_EQ(MiniLaneItemHandlerActionEnum::NO_LANE_ACTION, list.RecoveryAction.Value());
    EXPECT_EQ(MiniLaneItemHandlerStateEnum::LANE_STARTUP, list.WarmStartState.Value());
    EXPECT_EQ('1', list.WeightStatus);
    ASSERT_EQ(1u, list.Item.size()); // one active item at a time
    EXPECT_EQ(nullptr, list.Item[0]);
    EXPECT_FALSE(list.mlLastItemSecurity.RecordActive);
    EXPECT_EQ(ItemTypeDefinitionEnum::NOT_FILLED_IN, list.mlLastItemSecurity.ItemType.Value());
    // The late-security pointer aims at the record embedded in the control structure, so it is
    // never null here and lives exactly as long as the lane. RecordActive, not the pointer, tells
    // whether there is a late item.
    EXPECT_EQ(&list.mlLastItemSecurity, m_mini->GetLateItemSecurityPtr());
    EXPECT_EQ(5000, m_mini->Scale().Weight);
    EXPECT_FALSE(m_mini->Scale().ResponseRecd);
    EXPECT_EQ(0, m_mini->Scale().NumAttempts);
    // Each buffer slot carries its own index from construction on, while RecordActive marks it
    // free. Code that is handed a record can thus find its slot, so clearing a record must not
    // wipe ItemIndex.
    for (int n = 0; n < MiniLaneItemHandler::ITEM_BUFFER_SIZE; ++n)
    {
        EXPECT_EQ(n, m_mini->Buffer(n).ItemIndex);
        EXPECT_FALSE(m_mini->Buffer(n).RecordActive);
    }
}

TEST_F(MiniRecordsTest, TheFactoryMakesBothHandlersByName)
{
    ServeConfigs();
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    ASSERT_NE(nullptr, pFactory);
    const struct
    {
        const char* szMaker;
        const char* szClass;
    } cases[] = {{"GetNewMiniLaneItemHandler", ".ItemHandlerDeviceBase.MiniLaneItemHandler"},
                 {"GetNewClientFriendlyMiniLaneItemHandler", ".MiniLaneItemHandler.ClientFriendlyMiniLaneItemHandler"}};
    for (const auto& c : cases)
    {
        // The factory hands back a bare base pointer that the test owns. The unique_ptr deletes it
        // through FrameworkDeviceBase at the end of every pass, also when an assertion leaves the
        // test early.
        std::unique_ptr<FrameworkDeviceBase> pDevice(pFactory->GetNewDevice(c.szMaker, &m_source, "Tests", "IH-Made"));
        ASSERT_NE(nullptr, pDevice) << c.szMaker;
        const std::string strClass = pDevice->GetClassName();
        // rfind must land exactly where the suffix would start if it ended the name. A plain
        // search would not do: the client-friendly name also contains .MiniLaneItemHandler, so
        // only the match at the end tells the derived class from its parent.
        EXPECT_EQ(strClass.size() - std::string(c.szClass).size(), strClass.rfind(c.szClass)) << strClass;
        EXPECT_NE(nullptr, dynamic_cast<MiniLaneItemHandler*>(pDevice.get()));
    }
}

// The threshold is the maximum times the percentage over 100: 12000 at 50 gives 6000, and 505 at
// 90 gives 454.5, stored as 454. The zero tolerance switches from 3 to the carousel's 8 only for
// the 12000 case. The early-removal tolerance keeps its 3 while bag removal is allowed and is
// forced to 0 otherwise.
TEST_F(MiniRecordsTest, OptionsSetTheToleranceThresholdAndEarlyBagRemoval)
{
    const struct
    {
        const char* szMax;
        const char* szPercent;
        const char* szTolerance;
        const char* szAllow;
        int nTolerance;
        int nThreshold;
        int nEarlyTolerance;
        int nAdjusted;
    } cases[] = {
        // Above 10000 the carousel's zero tolerance applies; 10000 itself is not above.
        {"12000", "50", "3", "true", 8, 6000, 3, 0},
        {"10000", "50", "3", "true", 3, 5000, 3, 0},
        // Truncated toward zero.
        {"505", "90", "3", "true", 3, 454, 3, 0},
        // Forgiving early bag removals needs them allowed.
        {"505", "90", "3", "false", 3, 454, 0, 1},
    };
    for (const auto& c : cases)
    {
        m_options["MaxSecScaleWeight"] = c.szMax;
        m_options["PerCentOfWeightThreshold"] = c.szPercent;
        m_options["ToleranceForZeroWeight"] = "3";
        m_options["CarouselToleranceForZeroWeight"] = "8";
        m_options["AllowBagRemoval"] = c.szAllow;
        m_options["EarlyBagRemovalTolerance"] = c.szTolerance;
        m_options["MaxNegativeWeightForAutoZero"] = "40";
        // The log counts below are exact, and the last two cases both expect a threshold of 454.
        // Without clearing the record here the last case would count the line of the case before
        // it too and find two.
        CaptureRecord::Get().Clear();
        ServeConfigs();
        // A local lane is built for every case, after its options are served, because the derived
        // values are worked out during InitializeDevice. Changing m_options afterwards would not
        // reach a lane that is already initialized.
        TestMiniLane lane(&m_source);
        lane.InitializeDevice("PortDevices");
        const std::string strCase = std::string(c.szMax) + "/" + c.szAllow;
        EXPECT_EQ(c.nTolerance, lane.ZeroTolerance()) << strCase;
        EXPECT_EQ(c.nThreshold, lane.List().MaxWeightWarningThreshold) << strCase;
        EXPECT_EQ(c.nEarlyTolerance, lane.EarlyBagRemovalTolerance()) << strCase;
        EXPECT_EQ(40, lane.MaxNegativeToAutoZero()) << strCase;
        // This line is logged only when the configured tolerance of 3 is overridden with 0, so its
        // count of 0 or 1 separates an adjusted value from one that was simply configured.
        EXPECT_EQ(c.nAdjusted, Lines(Cap::CAPTURE_LEVEL_NORMAL,
                                     "IH:InitializeDevice: m_iConfig_EarlyBagRemovalTolerance  = 0 ( Adjusted )"))
            << strCase;
        EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_NORMAL,
                           "IH:AWB Initial Threshold warning at " + std::to_string(c.nThreshold)))
            << strCase;
    }
}

// No option is set by the test itself. The threshold is a product of two options, so it comes out
// as 0 as well, and early bag removal stays off unless it is asked for.
TEST_F(MiniRecordsTest, MissingOptionsReadAsZero)
{
    MakeMini();
    EXPECT_EQ(0, m_mini->ZeroTolerance());
    EXPECT_EQ(0, m_mini->Scale().Weight);
    EXPECT_EQ(0, m_mini->List().MaxWeightWarningThreshold);
    EXPECT_FALSE(m_mini->AllowEarlyBagRemoval());
}

TEST_F(MiniRecordsTest, PurchaseMayStartOnlyInTheTwoIdleTransactionStates)
{
    MakeMini();
    // The loop relies on the state values being contiguous up to VALUE_END_OF_LIST. A state added
    // to the enum is covered without touching the test and is expected to refuse a purchase; if it
    // should allow one, bIdle has to name it.
    for (int eState = MiniLaneItemHandlerStateEnum::LANE_STARTUP; eState < MiniLaneItemHandlerStateEnum::VALUE_END_OF_LIST;
         ++eState)
    {
        m_mini->List().State = eState;
        const bool bIdle = eState == MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM ||
                           eState == MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION;
        EXPECT_EQ(bIdle, m_mini->CheckForPurchaseStartedValid()) << eState;
    }
}

TEST_F(MiniRecordsTest, TheIdleStateFollowsTheOpenTransaction)
{
    m_options["SecurityMode"] = "FULL_SECURITY";
    MakeMini();
    m_mini->List().ActiveTransaction = true;
    EXPECT_EQ(MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, m_mini->GetInactiveStateValue());
    m_mini->List().ActiveTransaction = false;
    EXPECT_EQ(MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION, m_mini->GetInactiveStateValue());
    // The base sees the lane's idle state as its own inactive state.
    EXPECT_EQ(ItemHandlerBaseStateEnum::INACTIVE,
              m_mini->GetBaseViewOfItemHandlerState(MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION));
    // The state within an open transaction is not translated: it goes through the base view
    // unchanged. Only the idle state outside a transaction becomes INACTIVE, so the two must not
    // be treated alike by code using the base view.
    EXPECT_EQ(MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM,
              m_mini->GetBaseViewOfItemHandlerState(MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM));
}

TEST_F(MiniRecordsTest, MeasuredWeightShowsOnlyForAValidWeightWithALogRecord)
{
    MakeMini();
    MiniLaneItemHandler::ItemMotionStr& item = m_mini->Buffer(2);
    EXPECT_EQ("", std::string(m_mini->GetMeasuredWeightDisplay(&item)));
    // The log record has to come from the heap, since the handler deletes it together with the
    // motion record. Before this line the display call had to cope with a record that has no log.
    item.ItemLog = new ItemHandlerLogDataType(true);
    item.ItemLog->SetMeasuredWeight(1234);
    item.ValidWeight = MiniLaneItemHandlerSupport::INVALID_WEIGHT;
    EXPECT_EQ("", std::string(m_mini->GetMeasuredWeightDisplay(&item)));
    item.ValidWeight = MiniLaneItemHandlerSupport::VALID;
    EXPECT_EQ("1234", std::string(m_mini->GetMeasuredWeightDisplay(&item)));
    // A record of another lane shows nothing.
    ItemHandlerDeviceBase::ItemMotionBaseStr other;
    EXPECT_EQ("", std::string(m_mini->GetMeasuredWeightDisplay(&other)));
    // The handler frees what its records hold when it goes.
}

// Both the option and the argument must be true. The light's timer 74 is killed before it is set
// for 5000 ms, so skipping a second item restarts the five seconds instead of leaving an earlier
// run in place.
TEST_F(MiniRecordsTest, SkippingSecurityLightsTheYellowLightForFiveSecondsOnlyWhenConfigured)
{
    const struct
    {
        const char* szOption;
        bool bEnable;
        bool bLit;
    } cases[] = {{"true", true, true}, {"true", false, false}, {"false", true, false}};
    for (const auto& c : cases)
    {
        m_options["TurnOnYellowSecurityLightWhenSkippingSecurityOnItem"] = c.szOption;
        MakeMini();
        m_mini->SkippingSecurityOnItem(c.bEnable);
        const std::vector<ItemHandlerTesting::TimerCall> expected =
            c.bLit ? std::vector<ItemHandlerTesting::TimerCall>{{KILL_TIMER, 74, 0}, {SET_TIMER, 74, 5000}}
                   : std::vector<ItemHandlerTesting::TimerCall>{};
        // The complete list of timer calls is compared, so an additional timer fails the test as
        // well. The second case expects an empty list right after the first one recorded two
        // calls, which needs a fresh recording for every pass.
        EXPECT_EQ(expected, m_source.m_timers) << c.szOption << c.bEnable;
        EXPECT_EQ(c.bLit ? 1 : 0, Lines(Cap::CAPTURE_LEVEL_NORMAL, "IH: Skipping Security on Current Item..."));
    }
}

} // namespace MiniLaneTesting

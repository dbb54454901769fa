// The security-module board's item messages on port 6 and the item handler's commands to
// the board, on a recording source.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;
using Frames = std::vector<std::string>;
using Texts = std::vector<std::string>;

class ItemBoardMessagesTest : public ItemHandlerTest
{
protected:
    void OpenLane()
    {
        MakeLane();
        ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
        Connect();
        m_source.Clear();
        ItemLaneLog::Clear();
        CaptureRecord::Get().Clear();
    }

    // The self-posted packets' ids.
    Texts SelfPosted()
    {
        Texts ids;
        for (const SentPacket& sent : m_source.m_sent)
            if (sent.Route == "self")
                ids.push_back(sent.Packet->GetPacketID());
        return ids;
    }
};

using ItemBoardMessagesOnEachLaneTest = OnEachItemLane<ItemBoardMessagesTest>;
ITEM_LANE_CASES_ON_EACH_LANE(ItemBoardMessagesOnEachLaneTest);

TEST_F(ItemBoardMessagesTest, AScaleMessageGivesTheLaneItsWeightAndEventTime)
{
    struct Case
    {
        std::string strData;
        std::string strWeight; // status, weight, time
    };
    const Case cases[] = {
        {"s00" "0123" "4B", "0 123 75"},
        {"s00" "000125" "FF", "0 125 255"},
        {"s02" "   042" "A0", "2 42 160"},
        // A sign of its own only on a reading that is not reported negative.
        {"s00" "  -042" "A0", "0 -42 160"},
        {"s01" " +0042" "00", "1 42 0"},
    };
    for (const Case& c : cases)
    {
        OpenLane();
        EXPECT_TRUE(BoardMessage(c.strData)) << c.strData;
        EXPECT_EQ((Texts{c.strWeight}), Calls("UpdateItemWeight")) << c.strData;
        EXPECT_EQ(1u, Calls("MotionControlImpl").size());
        EXPECT_TRUE(Calls("ItemSecurity").empty());
    }
    // With a current event the lane's item security runs on it.
    m_lane->m_bCurrentEventActive = true;
    EXPECT_TRUE(BoardMessage("s000000000000", 6, 11));
    EXPECT_EQ((Texts{""}), Calls("ItemSecurity"));
}

// Mended: weight digits that did not read were taken as a stable 0, and a negative report
// whose digits carried their own minus sign was read as a positive weight on the mini lane.
TEST_P(ItemBoardMessagesOnEachLaneTest, AMessageTooShortForItsLetterPastTheRecordOrWithAnUnreadableWeightIsABadMessage)
{
    struct Case
    {
        std::string strData;
        int nLength;
        const char* szText;
    };
    const Case cases[] = {
        {"s00012345F", 10, "Invalid Scale Packet Received..10:'s00012345F'"},
        {"s0", 2, "Invalid Scale Packet Received..2:'s0'"},
        {"s00ZZZZZZ10", 11, "Invalid Scale Weight Received..11:'s00ZZZZZZ10'"},
        {"s00ZZZZ10", 9, "Invalid Scale Weight Received..9:'s0000ZZZZ10'"},
        {"s00" "      " "10", 11, "Invalid Scale Weight Received..11:'s00      10'"},
        {"s00" "12 345" "10", 11, "Invalid Scale Weight Received..11:'s0012 34510'"},
        {"s00" "  -   " "10", 11, "Invalid Scale Weight Received..11:'s00  -   10'"},
        // A negative report (stable, moving, or with the cold-start bit) signed again.
        {"s02-0111010", 11, "Invalid Scale Weight Received..11:'s02-0111010'"},
        {"s03-0000010", 11, "Invalid Scale Weight Received..11:'s03-0000010'"},
        {"s06-0111010", 11, "Invalid Scale Weight Received..11:'s06-0111010'"},
        {"s02-11110", 9, "Invalid Scale Weight Received..9:'s0200-11110'"},
        {"x41", 3, "Invalid Item Message Received..3:'x41'"},
        {"z2", 2, "Invalid Item Message Received..2:'z2'"},
        // No room left in the record for the terminating zero.
        {std::string(252, 's'), 252, "Invalid Item Message Length Received..252"},
        {std::string(252, 'z'), 255, "Invalid Item Message Length Received..255"},
    };
    for (const Case& c : cases)
    {
        OpenLane();
        EXPECT_TRUE(BoardMessage(c.strData, 6, c.nLength)) << c.nLength;
        ASSERT_EQ((Texts{"ITEM_HANDLER_ERROR"}), m_source.ErrorKeys()) << c.strData;
        const SentPacket* pError = nullptr;
        for (const SentPacket& sent : m_source.m_sent)
            if (sent.Packet->GetPacketID() == "DEVICE_ERROR_PACKET_ID")
                pError = &sent;
        EXPECT_EQ(c.szText, pError->Data("//ErrorMessage"));
        EXPECT_EQ("-1", pError->Data("//ErrorNumber"));
        EXPECT_EQ("6", pError->Data("//CommPort"));
        EXPECT_TRUE(ForceValidated());
        if (!Kiosk())
        {
            EXPECT_TRUE(Calls("UpdateItemWeight").empty());
            EXPECT_TRUE(Calls("MotionControlImpl").empty());
        }
    }
}

TEST_P(ItemBoardMessagesOnEachLaneTest, ACommErrorReportForceValidatesOutsideTheStartUpAndOtherCommandsAlways)
{
    OpenLane();
    EXPECT_TRUE(BoardMessage("\x05", 15));
    EXPECT_TRUE(m_source.ErrorKeys().empty());
    EXPECT_TRUE(BaseControl().CommError);
    EXPECT_EQ(1, State());
    if (!Kiosk())
    {
        EXPECT_EQ(1u, Calls("MotionControlImpl").size());
    }

    OpenLane();
    SetState(Handler()->GetInactiveStateValue());
    EXPECT_TRUE(BoardMessage("\x05", 15));
    EXPECT_EQ((Texts{"COMM_ERROR"}), m_source.ErrorKeys());
    EXPECT_TRUE(ForceValidated());
    EXPECT_TRUE(BaseControl().CommError);

    OpenLane();
    EXPECT_TRUE(BoardMessage("ab", 9));
    EXPECT_EQ((Texts{"SECURITY_MODULE_ERROR"}), m_source.ErrorKeys());
    EXPECT_NE(std::string::npos, m_source.m_sent.front().Data("//ErrorMessage").find(
                                     "IH:  Received an INVALID Device Command from VRAX - 9"));
    EXPECT_TRUE(ForceValidated());
    EXPECT_TRUE(BaseControl().CommError);
}

TEST_P(ItemBoardMessagesOnEachLaneTest, AnEasAlarmOnVantrelLightsTheRedLightAndRestartsItsTimer)
{
    OpenLane();
    EXPECT_FALSE(BoardMessage("x41" "0000" "00"));
    if (!Kiosk())
    {
        EXPECT_EQ((Texts{"0 0 0"}), Calls("UpdateCurrentEvent"));
    }
    EXPECT_EQ((Frames{"LA"}), m_source.BoardFrames());
    EXPECT_EQ((std::vector<TimerCall>{{KILL_TIMER, 72, 0}, {SET_TIMER, 72, 5000}}), m_source.m_timers);
    if (!Kiosk())
    {
        EXPECT_TRUE(Calls("MotionControlImpl").empty());
    }
    EXPECT_EQ(1, State());

    // Another code: only the empty current event.
    OpenLane();
    EXPECT_FALSE(BoardMessage("x31" "0000" "00"));
    if (!Kiosk())
    {
        EXPECT_EQ((Texts{"0 0 0"}), Calls("UpdateCurrentEvent"));
    }
    EXPECT_TRUE(m_source.m_sent.empty());

    // Another family: nothing at all.
    m_options["LaneHardwareFamily"] = "tollmar";
    OpenLane();
    EXPECT_FALSE(BoardMessage("x41" "0000" "00"));
    if (!Kiosk())
    {
        EXPECT_TRUE(Calls("UpdateCurrentEvent").empty());
    }
    EXPECT_TRUE(m_source.m_sent.empty());
    EXPECT_TRUE(m_source.m_timers.empty());
}

TEST_P(ItemBoardMessagesOnEachLaneTest, TheVersionReplyReadiesTheDevicesAndTheStartUpEnds)
{
    OpenLane();
    ASSERT_FALSE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler"));
    m_source.Clear();
    EXPECT_TRUE(BoardMessage("z20102"));
    EXPECT_EQ((Texts{"INTERFACE_READY"}), SelfPosted());
    EXPECT_EQ((Frames{"S2", "S0"}), m_source.BoardFrames());
    EXPECT_EQ(10, Action());
    // The status document to the requester, the item handler's proxy.
    const Texts statuses = m_source.ControlLines();
    EXPECT_EQ((Texts{"proxy:App DEVICE_STATUS_UPDATE_PACKET_ID ItemHandler cmd="}), statuses);
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                                            "IH: Security Module Request Version  0102"));
    // The self-posted notice ends the start-up.
    EXPECT_TRUE(Generic("INTERFACE_READY"));
    if (Kiosk())
    {
        // The kiosk's motion control carries the exit out: idle without a transaction.
        EXPECT_EQ(KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION, State());
        EXPECT_EQ(ItemHandlerActionBaseEnum::NO_LANE_ACTION, Action());
    }
    else
    {
        EXPECT_EQ(11, Action());
    }

    // A comm error report during the start-up makes the same notice force-validate.
    OpenLane();
    ASSERT_FALSE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler"));
    ASSERT_TRUE(BoardMessage("\x01", 15));
    ASSERT_TRUE(BoardMessage("z20102"));
    m_source.Clear();
    EXPECT_TRUE(Generic("INTERFACE_READY"));
    EXPECT_EQ((Texts{"COMM_ERROR"}), m_source.ErrorKeys());
    EXPECT_TRUE(ForceValidated());
}

TEST_P(ItemBoardMessagesOnEachLaneTest, TheBoardsOwnMessagesByTheirCode)
{
    OpenLane();
    EXPECT_TRUE(BoardMessage("z6"));
    ASSERT_EQ(1u, m_source.m_sent.size());
    const SentPacket& status = m_source.m_sent[0];
    EXPECT_EQ("source", status.Route);
    DeviceControlPacket* pStatus = status.Control();
    EXPECT_EQ("SecurityModule", std::string(pStatus->GetDeviceClass()));
    EXPECT_EQ("SecurityModule", std::string(pStatus->GetDeviceName()));
    EXPECT_EQ("true", status.Data("//Online"));
    EXPECT_EQ("true", status.Data("//Enabled"));
    EXPECT_EQ("Online", status.Data("//SecurityModuleStatus/SecModuleStatus"));

    struct Case
    {
        const char* szData;
        CaptureLevelType::ContainedValues eLevel;
        const char* szLine;
    };
    const Case cases[] = {
        {"z1", CaptureLevelType::CAPTURE_LEVEL_ERROR, "Message ID - 49  THIS SHOULD NOT HAPPEN!!"},
        {"z3", CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unknown Message Recv'd from Security Module System"},
        {"zF", CaptureLevelType::CAPTURE_LEVEL_WARNING, nullptr},
    };
    for (const Case& c : cases)
    {
        OpenLane();
        EXPECT_TRUE(BoardMessage(c.szData));
        EXPECT_TRUE(m_source.m_sent.empty()) << c.szData;
        if (c.szLine != nullptr)
            EXPECT_EQ(1, CaptureRecord::Get().Count(c.eLevel, c.szLine)) << c.szData;
        else
        {
            EXPECT_EQ(0, CaptureRecord::Get().Count(c.eLevel, "Tracing Command")) << c.szData;
        }
    }
}

TEST_P(ItemBoardMessagesOnEachLaneTest, ASubDevicesLetterReachesItAndAnUnknownLetterIsDropped)
{
    OpenLane();
    EXPECT_TRUE(BoardMessage("l1"));
    if (!Kiosk())
    {
        EXPECT_EQ(1u, Calls("MotionControlImpl").size());
    }
    ItemLaneLog::Clear();
    EXPECT_FALSE(BoardMessage("q1"));
    if (!Kiosk())
    {
        EXPECT_TRUE(Calls("MotionControlImpl").empty());
    }
    EXPECT_TRUE(m_source.m_sent.empty());
}

TEST_P(ItemBoardMessagesOnEachLaneTest, VersionRequestsBeforeTheFirstConnectionAreHeldAndSentAtIt)
{
    MakeLane();
    Handler()->SendMsg2SecModule('Z', '2', "");
    Handler()->SendMsg2SecModule('Z', '6', "");
    Handler()->SendMsg2SecModule('S', '0', "");
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_EQ(2u, HeldCommands().size());
    // A status request meanwhile asks again at the connection, after the held commands.
    ASSERT_FALSE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler"));
    Connect();
    EXPECT_EQ((Frames{"Z2", "Z6", "Z2"}), m_source.BoardFrames());
    EXPECT_TRUE(HeldCommands().empty());
    // Once connected nothing more is held.
    Handler()->SendMsg2SecModule('Z', '2', "");
    EXPECT_TRUE(HeldCommands().empty());
    EXPECT_EQ((Frames{"Z2", "Z6", "Z2", "Z2"}), m_source.BoardFrames());
    EXPECT_EQ("child:", m_source.m_sent.back().Route.substr(0, 6));
}

TEST_P(ItemBoardMessagesOnEachLaneTest, ASecondWeightRequestWithoutAWeightIsReportedAsDuplicate)
{
    OpenLane();
    testing::internal::CaptureStdout();
    Handler()->SendMsg2SecModule('S', '0', "");
    const std::string strFirst = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    Handler()->SendMsg2SecModule('S', '0', "");
    const std::string strSecond = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, strFirst.find("DUPLICATE"));
    EXPECT_NE(std::string::npos, strSecond.find("--->Send SEC_SCALE_REQUEST_WEIGHT, DUPLICATE <---"));
    EXPECT_EQ((Frames{"S0", "S0"}), m_source.BoardFrames());
    EXPECT_TRUE(WeightRequestPending());
}

} // namespace

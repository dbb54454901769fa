// The mini lane's security-monitor messages, bagging-area status, generic events and the
// client-friendly handler's registration filter.
#include <gtest/gtest.h>

#include "DeviceThread.h"
#include "Items/MiniLane/MiniLaneFixture.h"

namespace MiniLaneTesting
{

using Cap = CaptureLevelType;

// A plain device thread that is never started: what the handler sends, and what it posts
// through the thread tree, is kept.
class MiniLaneDeviceThread : public DeviceThread
{
public:
    struct Post
    {
        std::string strTarget;
        std::unique_ptr<EventPacket> Packet;
        bool bPriority;
    };

    bool LocateTargeAndPostThreadMessage(LPCTSTR szTargetThread, EventPacket* pEvt, bool bPriority) override
    {
        m_posts.push_back(Post{szTargetThread, std::unique_ptr<EventPacket>(pEvt), bPriority});
        return true;
    }
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    void SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) override {}
    void SendMessageToSource(EventPacket* pEvt, bool) override { m_source.SendMessageToSource(pEvt, false); }
    void SendMessageToSelf(EventPacket* pDev, bool) override { delete pDev; }
    void SendMessageToSource(const char* szProxy, EventPacket* pEvt, bool) override
    {
        m_source.SendMessageToSource(szProxy, pEvt, false);
    }
    void SendMessageToChild(const char*, EventPacket* pDev) override { delete pDev; }
    zelkString GetThreadUniqueName() override { return "ItemHandlerThread"; }

    std::vector<Post> m_posts;
    RecordingSource m_source;
};

template <class Lane>
class MonitorFixture : public MiniLaneFixture<Lane>
{
protected:
    // The single security-monitor message sent, or a failure.
    const SentPacket* OnlyMessage(const RecordingSource& source)
    {
        std::vector<const SentPacket*> messages;
        for (const SentPacket& sent : source.m_sent)
            if (sent.Control() != nullptr && sent.Control()->GetCommand() == "SecurityMonitorData")
                messages.push_back(&sent);
        EXPECT_EQ(1u, messages.size());
        return messages.size() == 1 ? messages[0] : nullptr;
    }
    std::vector<std::string> Events(Lane& lane)
    {
        std::vector<std::string> events;
        for (const auto& event : lane.m_systemsManagement.m_events)
            events.push_back(std::to_string(event.Id) + " " + event.AdditionalInformation);
        return events;
    }
};

using MiniMonitorTest = MonitorFixture<TestMiniLane>;
using ClientFriendlyTest = MonitorFixture<TestClientFriendlyLane>;

TEST_F(MiniMonitorTest, AMessageCarriesTheEventWeightsStateAndTime)
{
    MakeMini();
    m_mini->List().State = MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
    m_mini->SendSecurityMonitorMessage("ACK_NEW_BASE_WEIGHT", 250, 1000, true);
    const SentPacket* pSent = OnlyMessage(m_source);
    ASSERT_NE(nullptr, pSent);
    DeviceControlPacket* pPacket = pSent->Control();
    EXPECT_EQ("DEVICE_DATA_RECEIVED_PACKET_ID", std::string(pPacket->GetPacketID()));
    EXPECT_EQ("ItemHandler", std::string(pPacket->GetDeviceClass()));
    EXPECT_EQ("ItemHandler", std::string(pPacket->GetDeviceName()));
    EXPECT_EQ("IH-Mini", std::string(pPacket->GetSourceName()));
    EXPECT_EQ("ACK_NEW_BASE_WEIGHT", pSent->Data("//SecurityMonitor/SecurityMessage"));
    EXPECT_EQ("250", pSent->Data("//SecurityMonitor/MeasuredWeight"));
    EXPECT_EQ("1000", pSent->Data("//SecurityMonitor/BaseWeight"));
    EXPECT_EQ("ACTIVE_TRANS_NO_ITEM", pSent->Data("//SecurityMonitor/CurrentState"));
    EXPECT_EQ(23u, pSent->Data("//SecurityMonitor/TimeStamp").size());
    // Not a system event name: the log flag raises no systems-management event.
    EXPECT_TRUE(m_mini->m_systemsManagement.m_events.empty());
}

TEST_F(MiniMonitorTest, TextsGoInAsElementTextNeverAsMarkup)
{
    MakeMini();
    const std::string strText = "</SecurityMessage><Injected/>&amp;";
    m_mini->SendSecurityMonitorMessage(strText.c_str(), 1, 2, false);
    const SentPacket* pSent = OnlyMessage(m_source);
    ASSERT_NE(nullptr, pSent);
    EXPECT_EQ(strText, pSent->Data("//SecurityMonitor/SecurityMessage"));
    EXPECT_EQ("", pSent->Data("//Injected"));
    m_source.Clear();
    m_mini->SendSecurityMonitorTraceMessage("<TraceData>x</TraceData>");
    pSent = OnlyMessage(m_source);
    ASSERT_NE(nullptr, pSent);
    const std::string strData = pSent->Data("//SecurityMonitor/TraceData");
    EXPECT_EQ(": <TraceData>x</TraceData>", strData.substr(strData.size() - 26));
}

TEST_F(MiniMonitorTest, ATraceMessageCarriesMinutesSecondsAndTheText)
{
    MakeMini();
    m_mini->SendSecurityMonitorTraceMessage("abc");
    const SentPacket* pSent = OnlyMessage(m_source);
    ASSERT_NE(nullptr, pSent);
    const std::string strStamp = pSent->Data("//SecurityMonitor/TimeStamp");
    ASSERT_EQ(23u, strStamp.size()); // "YYYY-MM-DD HH:MM:SS.mmm"
    // At 10:12:34.567 the data reads "12:34.567: abc".
    EXPECT_EQ(strStamp.substr(14) + ": abc", pSent->Data("//SecurityMonitor/TraceData"));
    EXPECT_EQ(9u, strStamp.substr(14).size());
    EXPECT_EQ("ITEM_HANDLER_TRACE", pSent->Data("//SecurityMonitor/SecurityMessage"));
    EXPECT_EQ("TraceOnly", pSent->Data("//SecurityMonitor/CurrentState"));
    EXPECT_EQ("0", pSent->Data("//SecurityMonitor/MeasuredWeight"));
    EXPECT_EQ("0", pSent->Data("//SecurityMonitor/BaseWeight"));
    EXPECT_EQ(std::vector<std::string>{"80 ITEM_HANDLER_TRACE::abc"}, Events(*m_mini));
}

TEST_F(MiniMonitorTest, AnExtraItemStopsTheScannerAndRaisesItsEvent)
{
    const struct
    {
        const char* szThread;
        const char* szMessage;
        bool bDisable;
    } cases[] = {{"ScannerScale", "EXTRA_ITEM_DETECTED", true},
                 {"", "EXTRA_ITEM_DETECTED", false},
                 {"ScannerScale", "EXTRA_ITEM_REMOVED", false}};
    for (const auto& c : cases)
    {
        m_options["ScannerScaleThreadID"] = c.szThread;
        MiniLaneDeviceThread thread;
        MakeMini(&thread);
        m_mini->List().State = MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
        m_mini->SendSecurityMonitorMessage(c.szMessage, 30, 400, true);
        const std::string strCase = std::string(c.szThread) + "/" + c.szMessage;
        ASSERT_EQ(c.bDisable ? 1u : 0u, thread.m_posts.size()) << strCase;
        if (c.bDisable)
        {
            const MiniLaneDeviceThread::Post& post = thread.m_posts[0];
            EXPECT_EQ("ScannerScale", post.strTarget);
            EXPECT_FALSE(post.bPriority);
            DeviceControlPacket* pDisable = dynamic_cast<DeviceControlPacket*>(post.Packet.get());
            ASSERT_NE(nullptr, pDisable);
            EXPECT_EQ("DEVICE_DISABLE_PACKET_ID", std::string(pDisable->GetPacketID()));
            EXPECT_EQ("Scanner", std::string(pDisable->GetDeviceClass()));
            EXPECT_EQ("", std::string(pDisable->GetDeviceName()));
        }
        const int nEvent = std::string(c.szMessage) == "EXTRA_ITEM_DETECTED" ? 56 : 57;
        EXPECT_EQ(std::vector<std::string>{std::to_string(nEvent) + " BaseWeight: 400, MeasuredWeight: 30"},
                  Events(*m_mini))
            << strCase;
        const SentPacket* pSent = OnlyMessage(thread.m_source);
        ASSERT_NE(nullptr, pSent);
        EXPECT_EQ("ACTIVE_TRANS_NO_ITEM", pSent->Data("//SecurityMonitor/CurrentState"));
        m_mini.reset();
    }
}

TEST_F(MiniMonitorTest, BaggingAreaStatusFollowsTheWeightStatus)
{
    const struct
    {
        char cStatus;
        int nWeight;
        const char* szMessage;
        const char* szMeasured;
    } cases[] = {{'0', 0, "SCALE_ZERO", "0"},        {'0', 12, "SCALE_NOT_ZERO", "12"},
                 {'1', 7, "SCALE_NOT_ZERO", "7"},    {'2', 37, "SCALE_NEGATIVE", "-1"},
                 {'3', 4, "SCALE_NOT_ZERO", "4"},    {'9', 55, "SCALE_NOT_ZERO", "1"}};
    MakeMini();
    for (const auto& c : cases)
    {
        m_source.Clear();
        m_mini->SendCBAstatus(c.cStatus, c.nWeight);
        const SentPacket* pSent = OnlyMessage(m_source);
        ASSERT_NE(nullptr, pSent) << c.cStatus;
        EXPECT_EQ(c.szMessage, pSent->Data("//SecurityMonitor/SecurityMessage")) << c.cStatus;
        EXPECT_EQ(c.szMeasured, pSent->Data("//SecurityMonitor/MeasuredWeight")) << c.cStatus;
        EXPECT_EQ("0", pSent->Data("//SecurityMonitor/BaseWeight")) << c.cStatus;
        EXPECT_EQ(c.cStatus, m_mini->List().CBA_WeightStatus);
        EXPECT_EQ(c.nWeight, m_mini->List().CBA_TotalWeight);
    }
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_WARNING, "IH: INVALID Scale Status - 57"));
    EXPECT_TRUE(m_mini->m_systemsManagement.m_events.empty());
}

TEST_F(MiniMonitorTest, OnlyTheDisableMessageMarksItemProcessingDisabled)
{
    MakeMini();
    m_mini->SendMsg2Ctrl(ItemHandlerDeviceBase::READY_NEXT_ITEM_MSG, "");
    EXPECT_FALSE(m_mini->ItemProcessingDisabled());
    const std::string strDisable = ItemHandlerDeviceBase::DISABLE_ITEM_PROCESSING_MSG;
    m_mini->SendMsg2Ctrl(strDisable.c_str(), "");
    EXPECT_TRUE(m_mini->ItemProcessingDisabled());
    EXPECT_EQ(2u, m_source.ControlLines().size());
}

TEST_F(MiniMonitorTest, PowerEventsEnterForceValidateAndRunMotionControlOnce)
{
    const struct
    {
        const char* szId;
        int eState;
        int nItems;
        bool bFailedBefore;
        bool bFailedAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {"POWER_STATUS_MSG", MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS, 1, false, true,
         {"ForceValidate recover", "MotionControl"}},
        {"POWER_STATUS_MSG", MiniLaneItemHandlerStateEnum::FORCE_VALIDATE, 1, false, false, {"MotionControl"}},
        {"POWER_STATUS_MSG", MiniLaneItemHandlerStateEnum::LANE_STARTUP, 0, false, false, {"MotionControl"}},
        {"POWER_EVENT_CLEARED_MSG", MiniLaneItemHandlerStateEnum::FORCE_VALIDATE, 1, true, true, {"MotionControl"}},
        {"POWER_EVENT_CLEARED_MSG", MiniLaneItemHandlerStateEnum::FORCE_VALIDATE, 0, true, false,
         {"ProcessForceValidateItems", "MotionControl"}},
        {"POWER_EVENT_CLEARED_MSG", MiniLaneItemHandlerStateEnum::LANE_STARTUP, 0, true, true, {"MotionControl"}},
        {"FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG", MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, 0, false, false,
         {"ForceValidate plain", "MotionControl"}},
        {"SOMETHING_ELSE", MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, 0, false, false, {}},
    };
    MakeMini();
    for (const auto& c : cases)
    {
        const std::string strCase = std::string(c.szId) + "/" + std::to_string(c.eState) + "/" + std::to_string(c.nItems);
        CaptureRecord::Get().Clear();
        m_mini->m_calls.clear();
        m_mini->List().State = c.eState;
        m_mini->List().NumItems = c.nItems;
        m_mini->List().PowerFailedEvent = c.bFailedBefore;
        m_mini->List().CurrentEvent.Active = true;
        EXPECT_TRUE(GenericPacket(c.szId)) << strCase;
        EXPECT_EQ(c.bFailedAfter, m_mini->List().PowerFailedEvent) << strCase;
        EXPECT_EQ(c.calls, m_mini->m_calls) << strCase;
        EXPECT_FALSE(m_mini->List().CurrentEvent.Active) << strCase;
    }
    m_mini->List().NumItems = 0;
}

// Power back while an item is still active: the lane stays in its power failure, tells
// neither the application nor the board anything and leaves the item to the POS or an
// abort; once the item is gone, the next clear resumes the lane.
TEST_F(MiniMonitorTest, PowerRestoredWithAnItemActiveWaitsForTheItemToGo)
{
    MakeMini();
    m_mini->List().State = MiniLaneItemHandlerStateEnum::FORCE_VALIDATE;
    m_mini->List().NumItems = 1;
    m_mini->List().PowerFailedEvent = true;
    EXPECT_TRUE(GenericPacket("POWER_EVENT_CLEARED_MSG"));
    EXPECT_TRUE(m_mini->List().PowerFailedEvent);
    EXPECT_EQ(MiniLaneItemHandlerStateEnum::FORCE_VALIDATE, m_mini->List().State.Value());
    EXPECT_TRUE(m_source.m_sent.empty());
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_EQ(std::vector<std::string>{"MotionControl"}, m_mini->m_calls);
    // The operator's log says why the lane does not go on.
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_ERROR,
                       "IH: Power Restored but Items still active, WAIT for POS or ABORT in order to continue!!!"));

    m_mini->List().NumItems = 0;
    m_mini->m_calls.clear();
    EXPECT_TRUE(GenericPacket("POWER_EVENT_CLEARED_MSG"));
    EXPECT_FALSE(m_mini->List().PowerFailedEvent);
    EXPECT_EQ((std::vector<std::string>{"ProcessForceValidateItems", "MotionControl"}), m_mini->m_calls);
}

TEST_F(MiniMonitorTest, ShutDownPreparationMarksTheThreadBusyOnlyWhileItRuns)
{
    MiniLaneDeviceThread thread;
    MakeMini(&thread);
    m_mini->List().State = MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
    EXPECT_TRUE(GenericPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID));
    EXPECT_TRUE(m_mini->m_bShutdownMarkDuringForceValidate);
    EXPECT_FALSE(thread.GetWaitingOnShutdownResponse());
    EXPECT_EQ((std::vector<std::string>{"ForceValidate recover", "MotionControl"}), m_mini->m_calls);
    m_mini.reset();
}

TEST_F(MiniMonitorTest, LaneOpeningStartsNoScaleRequest)
{
    MakeMini();
    EXPECT_TRUE(GenericPacket("OPEN_LANE_INIT"));
    EXPECT_TRUE(m_mini->Scale().ResponseRecd);
    for (const std::string& strFrame : m_source.BoardFrames())
        EXPECT_NE("SD", strFrame);
    EXPECT_TRUE(m_source.m_timers.empty());
    // A packet the base handled gets nothing more here: only the base's motion control.
    EXPECT_EQ(std::vector<std::string>{"MotionControl"}, m_mini->m_calls);
}

// ---- The client-friendly handler ----

DeviceControlPacket* RegistrationCommand(const char* szMessageId)
{
    DeviceControlPacket* pPacket =
        HostLinkTesting::Control("DEVICE_CONTROL_PACKET_ID", "ItemHandler", "ItemHandler",
                                 ClientFriendlyMiniLaneItemHandler::REGISTER_FOR_SECURITY_MONITOR_MESSAGE, "App");
    if (szMessageId != nullptr)
        pPacket->SetData((std::string("<RegisterSecurityMessage><MessageID>") + szMessageId +
                          "</MessageID></RegisterSecurityMessage>")
                             .c_str());
    return pPacket;
}

TEST_F(ClientFriendlyTest, EventMessagesGoOutOnlyOnceRegisteredTraceMessagesAlways)
{
    MakeMini();
    m_mini->List().Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION; // the lane is open
    m_mini->SendSecurityMonitorMessage("SCALE_ZERO", 0, 0, false);
    EXPECT_TRUE(MonitorMessages().empty());
    m_mini->SendSecurityMonitorTraceMessage("abc");
    EXPECT_EQ(1u, MonitorMessages().size());
    m_source.Clear();

    // Without data the command is answered and registers nothing.
    std::unique_ptr<DeviceControlPacket> pEmpty(RegistrationCommand(nullptr));
    EXPECT_TRUE(m_mini->ProcessItemHandlerCommand(pEmpty.get()));
    m_mini->SendSecurityMonitorMessage("SCALE_ZERO", 0, 0, false);
    EXPECT_TRUE(MonitorMessages().empty());

    std::unique_ptr<DeviceControlPacket> pRegister(RegistrationCommand("SCALE_ZERO"));
    EXPECT_TRUE(m_mini->ProcessItemHandlerCommand(pRegister.get()));
    m_mini->SendSecurityMonitorMessage("SCALE_ZERO", 0, 0, false);
    m_mini->SendSecurityMonitorMessage("scale_zero", 0, 0, false);
    m_mini->SendSecurityMonitorMessage("SCALE_ZERO_", 0, 0, false);
    ASSERT_EQ(1u, MonitorMessages().size());
    EXPECT_EQ("SCALE_ZERO", MonitorMessages()[0]->Data("//SecurityMonitor/SecurityMessage"));
}

TEST_F(ClientFriendlyTest, AnUnregisteredExtraItemNeitherStopsTheScannerNorLogs)
{
    m_options["ScannerScaleThreadID"] = "ScannerScale";
    MiniLaneDeviceThread thread;
    MakeMini(&thread);
    m_mini->SendSecurityMonitorMessage("EXTRA_ITEM_DETECTED", 30, 400, true);
    EXPECT_TRUE(thread.m_posts.empty());
    EXPECT_TRUE(m_mini->m_systemsManagement.m_events.empty());
    m_mini.reset();
}

TEST_F(ClientFriendlyTest, ATransactionStartLeavesClearingTheBaggingAreaWithTheTotalAsBaseWeight)
{
    const struct
    {
        int eState;
        char cStatus;
        int nExtraReported;
        int eStateAfter;
        int nBaseAfter;
        bool bWeightRequest;
    } cases[] = {
        {MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA, '0', 0, MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM,
         640, true},
        // An unstable weight is no base weight.
        {MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA, '1', 0, MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM,
         100, false},
        // A pending extra item is corrected automatically.
        {MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, '0', 5, MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM,
         640, true},
        {MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM, '0', 0, MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM,
         100, false},
    };
    MakeMini();
    m_mini->List().Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    for (const auto& c : cases)
    {
        const std::string strCase = std::to_string(c.eState) + c.cStatus + std::to_string(c.nExtraReported);
        m_source.Clear();
        m_mini->m_systemsManagement.m_events.clear();
        m_mini->List().State = c.eState;
        m_mini->List().WeightStatus = c.cStatus;
        m_mini->List().TotalWeight = 640;
        m_mini->List().NoActiveItemWeight = 100;
        m_mini->List().LastExtraItemWeightReported = c.nExtraReported;
        m_mini->List().MaxWeightWarningSent = true;
        std::unique_ptr<DeviceControlPacket> pStart(
            HostLinkTesting::Control("DEVICE_CONTROL_PACKET_ID", "ItemHandler", "ItemHandler", "TRANSACTION_STARTED_MSG", "App"));
        m_mini->ProcessItemHandlerCommand(pStart.get());
        EXPECT_EQ(c.eStateAfter, m_mini->List().State.Value()) << strCase;
        EXPECT_EQ(c.nBaseAfter, m_mini->List().NoActiveItemWeight) << strCase;
        EXPECT_EQ(c.bWeightRequest ? std::vector<std::string>{"S0"} : std::vector<std::string>{},
                  m_source.BoardFrames())
            << strCase;
        if (c.bWeightRequest)
        {
            EXPECT_EQ(0, m_mini->List().LastExtraItemWeightReported) << strCase;
            EXPECT_FALSE(m_mini->List().MaxWeightWarningSent) << strCase;
        }
        // The mini lane's own transaction start follows the correction.
        std::vector<std::string> events;
        if (c.nExtraReported > 0)
            events.push_back("58 Automatic correction. BaseWeight: 0, MeasuredWeight: 640");
        events.push_back("38 Start Transaction");
        EXPECT_EQ(events, Events(*m_mini))
            << strCase;
        m_mini->UpdateItemWeight('0', 640, 0); // answers the weight request
    }
}

} // namespace MiniLaneTesting

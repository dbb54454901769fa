// The item's verdict to the application and the item handler's events: the log message
// and its route, sending once, the refused and ignored reasons, the security-skip rule,
// simulated responses, the overweight notice, and the systems-management events. The
// device thread is a recording stand-in, so every route the handler takes shows.
#include "DataEventPacket.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "ItemRecordsFixture.h"

using namespace ItemRecordsTesting;

namespace
{

// A device thread that keeps what the handler sends and says which way it went.
class RecordingDeviceThread : public DeviceThreadBase
{
public:
    // Each entry owns its packet. The route is "sources" for the overload without a name and
    // "proxy " plus the name for the other, and clearing the vector frees the packets still held.
    struct Sent
    {
        std::string strRoute;
        std::unique_ptr<EventPacket> pPacket;
    };

    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    // Keeps the numeric event id and drops the text. The ids go into a list of their own, so a
    // notice does not change the message count that OnlyMessage checks.
    void SendSystemEventMessageToControl(LogIdTypeDefintion Event, const char*) override
    {
        m_vSystemEvents.push_back(Event.Value());
    }
    void SendMessageToSource(EventPacket* pEvt, bool) override { m_vSent.push_back({"sources", Own(pEvt)}); }
    // Packets to self, like those to a child, are taken over and freed without an entry, so the
    // size of m_vSent counts just the two SendMessageToSource overloads.
    void SendMessageToSelf(EventPacket* pDev, bool) override { delete pDev; }
    void SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool) override
    {
        // The name must not be null, since it is appended to a std::string.
        m_vSent.push_back({std::string("proxy ") + szProxyName, Own(pEvt)});
    }
    void SendMessageToChild(const char*, EventPacket* pDev) override { delete pDev; }
    zelkString GetThreadUniqueName() override { return "ItemHandlerThread"; }
    void SetDeviceImpl(FrameworkDeviceBase*) override {}
    FrameworkDeviceBase* GetDeviceImpl() override { return nullptr; }

    std::vector<Sent> m_vSent;
    std::vector<int> m_vSystemEvents;

private:
    static std::unique_ptr<EventPacket> Own(EventPacket* p) { return std::unique_ptr<EventPacket>(p); }
};

class ItemLogRecordTest : public ItemRecordsFixture
{
protected:
    // The thread pointer counts only when this call creates the lane; after that, Lane returns the
    // one it has and ignores the argument.
    ValidationLane& ThreadLane() { return Lane(&m_thread); }

    std::unique_ptr<TestItem> LoggedItem(int nWeight = 120)
    {
        // Must come before Item, which reaches the lane through Support and would otherwise create
        // it with a null thread, leaving the handler no thread to send its messages to.
        ThreadLane();
        std::unique_ptr<TestItem> pItem = Item(ItemTypeDefinitionEnum::NORMAL, "<ItemID>4011</ItemID>", "", nWeight);
        pItem->ItemLog->SetRequestID("R1");
        return pItem;
    }

    // Gives back the handler's answer, which is not the same as "a message went out": a first
    // REJECT_WEIGHT sends a message and returns false, while a repeat for a marked item sends
    // nothing and returns true. Tests therefore look at m_vSent and Marked as well.
    bool Send(TestItem& item, ItemValidationStatusType::ContainedValues eReason)
    {
        return ThreadLane().SendLogMsg2Ctrl(&item, "R1", ItemValidationStatusType(eReason));
    }

    // Tests the one bit, since CurrentState can hold several event bits at once.
    static bool Marked(TestItem& item) { return (item.CurrentState & MotionEventBaseEnum::LOG_RECORD_SENT) != 0; }

    // The one log message sent, taken from the thread; fails the test without one.
    std::unique_ptr<DeviceControlPacket> OnlyMessage(std::string& strRoute)
    {
        EXPECT_EQ(1u, m_thread.m_vSent.size());
        // EXPECT_EQ records the failure but carries on, so entry 0 may be read only after this
        // check. With several messages the first is returned and the clear frees the others.
        if (m_thread.m_vSent.empty())
            return nullptr;
        strRoute = m_thread.m_vSent[0].strRoute;
        // The packet leaves its entry here, so the clear does not free it. A packet of another
        // type gives null, which the callers check for.
        std::unique_ptr<DeviceControlPacket> pMessage(
            dynamic_cast<DeviceControlPacket*>(m_thread.m_vSent[0].pPacket.release()));
        m_thread.m_vSent.clear();
        return pMessage;
    }

    // A missing or unloaded document gives an empty string, so the searches in the tests fail with
    // a message instead of reading through a null pointer.
    static std::string Data(DeviceControlPacket& message)
    {
        XMLDataWrapper* pData = message.GetContainedDataPtr();
        return pData != nullptr && pData->Loaded() ? std::string(pData->GetContainedXML(TRUE, false)) : std::string();
    }

    // A member of the derived class is destroyed before those of the base fixture, but TearDown
    // has already reset the lane by then, so the lane does not outlive the thread it points to.
    RecordingDeviceThread m_thread;
};

} // namespace

TEST_F(ItemLogRecordTest, TheVerdictGoesOutOnceWithTheMessageOfItsStatus)
{
    using V = ItemValidationStatusType;
    const struct
    {
        // The reason handed to the handler; szStatus is what the item's log must hold afterwards.
        // The two differ only in the last row, where REJECT_WEIGHT becomes VALIDATED_NO_SECURITY.
        V::ContainedValues eReason;
        bool bSkippedSecurity;
        const char* szMessage;
        const char* szStatus;
    } aCases[] = {
        {V::VALIDATED, false, DataEventPacket::ITEM_VALID_MSG, "VALIDATED"},
        {V::VALIDATED_NO_CHECK, false, DataEventPacket::ITEM_VALID_MSG, "VALIDATED_NO_CHECK"},
        {V::VALIDATED_NO_SECURITY, false, DataEventPacket::ITEM_VALID_MSG, "VALIDATED_NO_SECURITY"},
        {V::VALIDATED_AND_CLEAR, false, DataEventPacket::ITEM_REJECT_MSG, "VALIDATED_AND_CLEAR"},
        {V::REJECT_WEIGHT, false, DataEventPacket::ITEM_REJECT_MSG, "REJECT_WEIGHT"},
        {V::REJECT_HEIGHT, false, DataEventPacket::ITEM_REJECT_MSG, "REJECT_HEIGHT"},
        {V::VALIDATED_NOT_IN_BAG, false, DataEventPacket::ITEM_REJECT_MSG, "VALIDATED_NOT_IN_BAG"},
        // A skipped security check validates whatever the lane decided.
        {V::REJECT_WEIGHT, true, DataEventPacket::ITEM_VALID_MSG, "VALIDATED_NO_SECURITY"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::string(c.szStatus) + (c.bSkippedSecurity ? " (skipped)" : ""));
        // A fresh item for each row, because the first send marks the item and a marked one is not
        // sent again. The lane and its trace lines are shared by all rows.
        std::unique_ptr<TestItem> pItem = LoggedItem();
        pItem->ItemLog->SetSkippedItemSecurityCheck(c.bSkippedSecurity);
        // Turned on beforehand so that the check after the send shows the send itself ends
        // playback mode.
        ThreadLane().SetPlayBackMode();
        // The expected answer follows the message, not the status name: VALIDATED_AND_CLEAR goes
        // out as ITEM_REJECT_MSG and so returns false, while the skipped REJECT_WEIGHT goes out as
        // ITEM_VALID_MSG and returns true.
        const bool bValid = std::string(c.szMessage) == DataEventPacket::ITEM_VALID_MSG;
        EXPECT_EQ(bValid, Send(*pItem, c.eReason));
        EXPECT_TRUE(Marked(*pItem));
        EXPECT_FALSE(ThreadLane().InPlayBackMode());
        EXPECT_EQ(c.szStatus, pItem->ItemLog->GetValidationStatus().StringOf());

        std::string strRoute;
        std::unique_ptr<DeviceControlPacket> pMessage = OnlyMessage(strRoute);
        ASSERT_NE(nullptr, pMessage);
        EXPECT_EQ("sources", strRoute);
        EXPECT_EQ(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, pMessage->GetPacketID());
        EXPECT_EQ("ItemHandlerThread", pMessage->GetSourceName());
        EXPECT_EQ("ItemHandler", pMessage->GetDeviceClass());
        EXPECT_EQ("ItemHandler", pMessage->GetDeviceName());
        EXPECT_EQ(c.szMessage, pMessage->GetCommand());
        const std::string strData = Data(*pMessage);
        EXPECT_NE(std::string::npos, strData.find(std::string("<ValidationStatus>") + c.szStatus + "</ValidationStatus>"))
            << strData;
        // 120 is the default weight of LoggedItem, which shows that the item's own log record
        // travels in the message.
        EXPECT_NE(std::string::npos, strData.find("<MeasuredWeight>120</MeasuredWeight>")) << strData;

        // Once only: a second verdict is traced and dropped.
        EXPECT_TRUE(Send(*pItem, V::REJECT_WEIGHT));
        EXPECT_TRUE(m_thread.m_vSent.empty());
    }
    // The lines of all rows are kept, so a single match at level 2 is enough.
    EXPECT_TRUE(ThreadLane().m_capture.Saw(2, "Log Message Already Sent!!! for item # R1  DO NOT SEND AGAIN"));
}

TEST_F(ItemLogRecordTest, AnItemFromAProxyAnswersOnlyThatProxy)
{
    std::unique_ptr<TestItem> pItem = LoggedItem();
    // A non-empty proxy name switches the route. OnlyMessage also expects exactly one message, so
    // an additional send to the sources would fail the test.
    pItem->ProxyName = "MobileTerminal";
    EXPECT_TRUE(Send(*pItem, ItemValidationStatusType::VALIDATED));
    std::string strRoute;
    ASSERT_NE(nullptr, OnlyMessage(strRoute));
    EXPECT_EQ("proxy MobileTerminal", strRoute);
}

TEST_F(ItemLogRecordTest, AnIgnoredAbortCountsAsSentAndARefusedReasonAsABug)
{
    std::unique_ptr<TestItem> pIgnored = LoggedItem();
    EXPECT_TRUE(Send(*pIgnored, ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE));
    EXPECT_TRUE(m_thread.m_vSent.empty());
    EXPECT_TRUE(Marked(*pIgnored));
    // The ignored abort has set the mark without sending anything, so even a good verdict is now
    // dropped, and the answer is still true.
    EXPECT_TRUE(Send(*pIgnored, ItemValidationStatusType::VALIDATED));
    EXPECT_TRUE(m_thread.m_vSent.empty());

    // Needs its own item, since the first one is marked and would be dropped before its reason
    // mattered.
    std::unique_ptr<TestItem> pRefused = LoggedItem();
    EXPECT_TRUE(Send(*pRefused, ItemValidationStatusType::NOT_APPLICABLE));
    EXPECT_TRUE(m_thread.m_vSent.empty());
    EXPECT_FALSE(Marked(*pRefused));
    // RaisedEvents empties the queue as it reads, so the result is kept; a second call would
    // return only newer events.
    const std::vector<RaisedEvent> vEvents = RaisedEvents();
    ASSERT_EQ(1u, vEvents.size());
    EXPECT_EQ(SystemEventIdEnum::ITEM_HANDLER_BUG, vEvents[0].nEventId);
    EXPECT_NE(std::string::npos, vEvents[0].strInformation.find("::SendLogMsg2Ctrl( Invalid Log Reject Reason )"));
    EXPECT_TRUE(ThreadLane().m_capture.Saw(1, "ItemHandlerDeviceBase::Invalid Log Reject Reason: NOT_APPLICABLE"));

    // The refused item still gets its real verdict later.
    EXPECT_TRUE(Send(*pRefused, ItemValidationStatusType::VALIDATED));
    std::string strRoute;
    EXPECT_NE(nullptr, OnlyMessage(strRoute));
}

TEST_F(ItemLogRecordTest, AMeasuredWeightOfExactly5500AddsTheOverweightNotice)
{
    // One weight on each side of the limit. The verdict message goes out for all three, as the
    // notice is an addition and not a replacement.
    for (int nWeight : {5499, 5500, 5501})
    {
        std::unique_ptr<TestItem> pItem = LoggedItem(nWeight);
        EXPECT_TRUE(Send(*pItem, ItemValidationStatusType::VALIDATED));
        EXPECT_EQ(1u, m_thread.m_vSent.size());
        m_thread.m_vSent.clear();
    }
    // The count covers all three weights: a comparison with >= would raise two notices, for 5500
    // and 5501, and fail here.
    ASSERT_EQ(1u, m_thread.m_vSystemEvents.size());
    EXPECT_EQ(LogIdTypeDefintion::LOG_TYPE_EVENT_SEC_SCALE_EXCEED_MAX_WEIGHT, m_thread.m_vSystemEvents[0]);
}

// Mended: a message that could not be made was reported as sent and the item marked, so
// its verdict was lost. Now the call fails and the item stays unmarked for a later call.
TEST_F(ItemLogRecordTest, AVerdictThatCannotBeSentLeavesTheItemForALaterCall)
{
    // Must be the first use of the lane in this test, because only the creating call sets the
    // thread; here it leaves the lane without one.
    ValidationLane& lane = Lane(nullptr);
    std::unique_ptr<TestItem> pItem = Item(ItemTypeDefinitionEnum::NORMAL, "<ItemID>4011</ItemID>", "", 120);
    EXPECT_FALSE(lane.SendLogMsg2Ctrl(pItem.get(), "R1", ItemValidationStatusType(ItemValidationStatusType::VALIDATED)));
    EXPECT_FALSE(Marked(*pItem));

    // Passing the thread to Lane would no longer have an effect, so the existing lane gets it
    // through this setter. From here on, the missing log record is the only obstacle for the
    // second item.
    lane.SetControllingSource(&m_thread);
    std::unique_ptr<TestItem> pWithoutLog = Item(ItemTypeDefinitionEnum::NORMAL, "<ItemID>4011</ItemID>", "", 120);
    delete pWithoutLog->ItemLog;
    // The destructor of TestItem deletes ItemLog too, so the pointer must be null to avoid a
    // second delete.
    pWithoutLog->ItemLog = nullptr;
    EXPECT_FALSE(Send(*pWithoutLog, ItemValidationStatusType::VALIDATED));
    EXPECT_FALSE(Marked(*pWithoutLog));
    EXPECT_TRUE(m_thread.m_vSent.empty());

    // The same item that failed without a thread goes out now, which works only because the failed
    // call left it unmarked.
    EXPECT_TRUE(Send(*pItem, ItemValidationStatusType::VALIDATED));
    EXPECT_TRUE(Marked(*pItem));
    std::string strRoute;
    EXPECT_NE(nullptr, OnlyMessage(strRoute));
}

TEST_F(ItemLogRecordTest, ASimulatedResponseReplacesTheMessageAndTheLogDocument)
{
    // Mended: the item id enters the query as a quoted literal, so an id with quotes
    // finds its own response and no other.
    ThreadLane().SetSimulatedResponses(
        Document("<SimulatedSecurityResponses>"
                 "<SecurityResponse ItemID='4011'><ValidationMessage>ITEM_VALID_MSG</ValidationMessage>"
                 "<ItemHandlerLogData><RequestID>old</RequestID><MeasuredWeight>777</MeasuredWeight>"
                 "<ValidationStatus>VALIDATED_NO_CHECK</ValidationStatus></ItemHandlerLogData></SecurityResponse>"
                 "<SecurityResponse ItemID=\"O'Brien&quot;s\"><ValidationMessage>ITEM_VALID_MSG</ValidationMessage>"
                 "<ItemHandlerLogData><MeasuredWeight>888</MeasuredWeight></ItemHandlerLogData></SecurityResponse>"
                 "<SecurityResponse ItemID='9'><ValidationMessage>ITEM_VALID_MSG</ValidationMessage></SecurityResponse>"
                 "</SimulatedSecurityResponses>")
            .release());
    const struct
    {
        const char* szCase;
        const char* szOption;
        // Pasted between single quotes, the id x' or @ItemID='4011 would turn the condition into
        // "x or 4011" and fetch the response with weight 777; the expected 120 shows that it
        // matches nothing.
        const char* szItemId;
        // Doubles as the expected answer: each row sends REJECT_WEIGHT, which returns false by
        // itself, while a response with ITEM_VALID_MSG makes it true.
        bool bSimulated;
        // Tells which document was sent: 777 and 888 stand only in the simulated responses, 120
        // only in the item's log.
        const char* szWeight;
    } aCases[] = {
        {"matching response", "true", "4011", true, "777"},
        {"option off", "false", "4011", false, "120"},
        {"no response for the item", "true", "4012", false, "120"},
        {"an id with both quotes", "true", "O'Brien\"s", true, "888"},
        {"an id that would rewrite the query", "true", "x' or @ItemID='4011", false, "120"},
        {"a response without a log record", "true", "9", false, "120"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        // Set for each row, since the store keeps the value of the row before.
        SetOption("SimulateSecurityResponse", c.szOption);
        std::unique_ptr<TestItem> pItem = Item(ItemTypeDefinitionEnum::NORMAL,
                                               std::string("<ItemID><![CDATA[") + c.szItemId + "]]></ItemID>", "", 120);
        pItem->ItemLog->SetRequestID("R1");
        // A starting status unlike the reason sent; without it, an untouched record could not be
        // told from one overwritten with REJECT_WEIGHT.
        pItem->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED);
        EXPECT_EQ(c.bSimulated, Send(*pItem, ItemValidationStatusType::REJECT_WEIGHT));
        std::string strRoute;
        std::unique_ptr<DeviceControlPacket> pMessage = OnlyMessage(strRoute);
        ASSERT_NE(nullptr, pMessage);
        const std::string strData = Data(*pMessage);
        EXPECT_EQ(c.bSimulated ? DataEventPacket::ITEM_VALID_MSG : DataEventPacket::ITEM_REJECT_MSG,
                  pMessage->GetCommand());
        EXPECT_NE(std::string::npos, strData.find(std::string("<MeasuredWeight>") + c.szWeight + "</MeasuredWeight>"))
            << strData;
        // The response for 4011 carries the request id "old" and the one for the quoted id has
        // none, yet both must leave with the id of the current request.
        EXPECT_NE(std::string::npos, strData.find("<RequestID>R1</RequestID>")) << strData;
        // The item's own record keeps its status when the response stands in for it.
        EXPECT_EQ(c.bSimulated ? "VALIDATED" : "REJECT_WEIGHT", pItem->ItemLog->GetValidationStatus().StringOf());
        EXPECT_TRUE(Marked(*pItem));
    }
    EXPECT_TRUE(ThreadLane().m_capture.Saw(1, "Invalid Simulated Security Response for Item: "));
}

TEST_F(ItemLogRecordTest, AnItemHandlerEventCarriesTheItemFieldsWhenThereIsAnItem)
{
    std::unique_ptr<TestItem> pItem = LoggedItem();
    // The text is a printf-style format, so the arguments must match it in number and type: 2 and
    // "bag" give "extra 2 of bag".
    ThreadLane().LogItemHandlerEvent(SystemEventIdEnum::EXTRA_ITEM_DETECTED, true, pItem.get(), "extra %d of %s", 2,
                                     "bag");
    ThreadLane().LogItemHandlerEvent(SystemEventIdEnum::BAG_REMOVAL, false, nullptr, "no item");
    const std::vector<RaisedEvent> vEvents = RaisedEvents();
    ASSERT_EQ(2u, vEvents.size());
    EXPECT_EQ(SystemEventIdEnum::EXTRA_ITEM_DETECTED, vEvents[0].nEventId);
    EXPECT_EQ("extra 2 of bag", vEvents[0].strInformation);
    EXPECT_EQ("4011", vEvents[0].strItemId);
    EXPECT_EQ("true", vEvents[0].strSystemHalted);
    EXPECT_EQ(SystemEventIdEnum::BAG_REMOVAL, vEvents[1].nEventId);
    // A null item is allowed and leaves the item fields empty.
    EXPECT_EQ("", vEvents[1].strItemId);
    EXPECT_EQ("", vEvents[1].strWeight);
    EXPECT_EQ("false", vEvents[1].strSystemHalted);
    // The weight is empty although the item's log holds a measured weight of 120, so the event
    // does not take it from there.
    EXPECT_TRUE(ThreadLane().m_capture.Saw(2, "EXTRA_ITEM_DETECTED: ItemId = 4011, Weight=, AdditionalData=extra 2 of bag."));
}

TEST_F(ItemLogRecordTest, DebugEventsFollowTheirOption)
{
    // The option still has its default "false" from the fixture's definitions, so this call raises
    // nothing.
    ThreadLane().LogItemHandlerDebugEvents("step %d", 1);
    EXPECT_TRUE(RaisedEvents().empty());
    SetOption("DisplayDebuggingDetailOnSecurityMonitorDisplay", "true");
    // The lane already exists, so the changed option takes effect without a new one. Exactly one
    // event follows: "step 1" was dropped, not held back.
    ThreadLane().LogItemHandlerDebugEvents("step %d", 2);
    const std::vector<RaisedEvent> vEvents = RaisedEvents();
    ASSERT_EQ(1u, vEvents.size());
    EXPECT_EQ(SystemEventIdEnum::ITEM_SECURITY_INFO, vEvents[0].nEventId);
    EXPECT_EQ("step 2", vEvents[0].strInformation);
}

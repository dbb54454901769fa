// The full lane's item handler on a recording controlling source: its buckets and active
// list, board input, event linking, belts and EAS deactivator, and timer expiries. The
// handler is made by name through the devices factory, as a lane's configuration makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AddItemResponseType.h"
#include "FullLaneItemHandler.h"
#include "FullLaneTimers.h"
#include "Items/ItemHandlerFixture.h"
#include "ItemHandlerLogDataType.h"
#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "TimerEventPacket.h"

namespace
{
using FL = FullLaneItemHandler;
using Ev = FullLaneMotionEventEnum;
using LaneState = FullLaneItemHandlerStateEnum;

// A support that cannot make log records.
class NoLogRecordSupport : public FullLaneItemHandlerSupport
{
public:
    // Returning null makes each activation fail at its log record, after a bucket has been chosen,
    // so the handler's way back out of a half-made activation can be followed.
    ItemHandlerLogDataType* GetNewItemLogRecord(XERCES_CPP_NAMESPACE::DOMNode*) override { return nullptr; }
};

// A record that counts its deletion into the counter it is given.
template <class Record>
class FullLaneDeleteCounted : public Record
{
public:
    // The counter is held by reference, so it must live longer than the record. The records are
    // deleted by the handler, at a moment the caller does not choose, which is why the counter
    // belongs in the fixture and not in a test body.
    explicit FullLaneDeleteCounted(int& nDeleted) : Record(true), m_nDeleted(nDeleted) {}
    ~FullLaneDeleteCounted() override { ++m_nDeleted; }

private:
    int& m_nDeleted;
};

// The handler with its records in reach and its item security and motion control counted.
class FullLaneUnderTest : public FullLaneItemHandler
{
public:
    using FullLaneItemHandler::FullLaneItemHandler;

    // Notes the item before handing the call on, so the entry is there whatever the real item
    // security does with the item. A lane event without an item leaves a null entry, so the size
    // of the list counts calls, not items.
    void ItemSecurity(ItemMotionBaseStr* Item) override
    {
        m_vSecurity.push_back(Item);
        FullLaneItemHandler::ItemSecurity(Item);
    }
    // Counts first and then runs the real motion control, so the lane still changes its state and
    // belts as it would without the counting.
    void MotionControlImpl(const char* szFile, long lLine) override
    {
        ++m_nMotionControl;
        FullLaneItemHandler::MotionControlImpl(szFile, lLine);
    }

    ItemControlStr& Lane() { return ItemList; }
    ItemMotionStr& Bucket(int n) { return ItemBuffer[n]; }
    // An empty list slot gives null here, because a dynamic_cast of a null pointer is null.
    ItemMotionStr* Active(int n) { return dynamic_cast<ItemMotionStr*>(ItemList.Item[n]); }
    void ConveyorOnline(bool bOnline)
    {
        // The thread name is set even for an offline conveyor, so the flag alone decides whether a
        // belt command goes out. ConveyorMessages looks for this same name in the route; if the
        // two differ it finds nothing.
        m_bConveyorOnline = bOnline;
        m_sConveyorSecurityModuleThread = "ConveyorSecurityModuleThread";
    }
    void IgnoreHardwareMessages() { m_IgnoreHardwareMessages = true; }
    bool StopFrontBeltWithRear(bool b) { return m_StopFrontBeltWithRear = b; }
    void VirtualPreScan(bool b) { m_VirtualPreScanStateActive = b; }
    bool LastReadyNextIgnored() const { return m_LastReadyNextIgnored; }
    FullLaneItemHandlerSupport* Support() { return m_FullLaneIHSupport; }
    // pSupport: taken over, as the factory's support is.
    void UseSupport(FullLaneItemHandlerSupport* pSupport)
    {
        // Ownership passes to m_IH_Support, which lets go of the support it held before.
        // m_FullLaneIHSupport is a second pointer to the same object and has to be moved in the
        // same step, or the handler would go on using the replaced support.
        m_IH_Support.reset(pSupport);
        pSupport->SetControllingItemHandler(this);
        m_FullLaneIHSupport = pSupport;
    }

    // The pointers are not owned. They lead to item buckets that a later activation may fill
    // again, so compare them with a known item before the lane moves on.
    std::vector<ItemMotionBaseStr*> m_vSecurity;
    int m_nMotionControl = 0;
};

class FullLaneItemHandlerTest : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    // Builds a fresh lane. The defaults below go in with emplace, which leaves an existing key
    // alone, so a test sets its own options before calling this: "ToleranceForZeroWeight" put at
    // "5" beforehand stays "5", otherwise it becomes "0".
    void MakeFullLane()
    {
        for (const char* szOption : {"TurnOnYellowSecurityLightWhenSkippingSecurityOnItem", "AllowZeroWgtForNewItem",
                                     "TreatNewItemsAsLong"})
            m_options.emplace(szOption, "false");
        for (const char* szOption : {"ToleranceForZeroWeight", "ToleranceForWeightRequiredItems",
                                     "EASDeactivatorTimerLength", "NewItemZeroWgtTolerance"})
            m_options.emplace(szOption, "0");
        ServeConfigs();
        ASSERT_FALSE(HasFatalFailure());
        // The new handler is built before the old one is destroyed, so a test may call this once
        // per case in a loop. Whatever the old handler sends or logs on its way out is wiped by
        // the clearing at the end.
        m_full.reset(new FullLaneUnderTest(&m_source, "Tests", "FullIH"));
        m_full->InitializeDevice("PortDevices");
        m_full->InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
        m_full->ConveyorOnline(true);
        // Cleared last, after the set-up's own initialisation, so that exact counts of messages,
        // timers and log lines begin at zero for the test.
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }

    void TearDown() override
    {
        // The handler goes first, while the source it reports to and the deletion counter still
        // exist. m_nRecordsDeleted is declared after m_full, so leaving this to the fixture's
        // destructor would end the counter's life before the handler's.
        m_full.reset();
        m_source.Clear();
        ItemHandlerTest::TearDown();
    }

    // One port-6 item message into the full lane.
    bool Board(const std::string& strData, int nCommand = 6)
    {
        // The packet belongs to this function and is gone when it returns. The length comes from
        // the string's size, so zero bytes and other control bytes in the data count; it is stored
        // in one byte, which limits a message to 255.
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = static_cast<uint8_t>(nCommand);
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        // The result says whether the handler took the packet, not whether it could read it:
        // unreadable messages also give true, and false is seen while hardware messages are
        // ignored.
        return m_full->ProcessDeviceData(pPacket.get());
    }

    // Hands the expiry straight to the handler on the calling thread. No timer has to be set or
    // running, so stale and unknown ids can be delivered as easily as current ones.
    void Expire(unsigned int nId)
    {
        std::unique_ptr<TimerEventPacket> pExpiry(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
            TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "Timers"));
        pExpiry->SetTimerId(nId);
        m_full->ProcessTimerData(pExpiry.get());
    }

    // Gives null when the lane refuses the item. Otherwise the result points into the handler's
    // own buckets, so the caller must not delete it, and the pointer stays readable after the item
    // is removed.
    FL::ItemMotionStr* Activate(const char* szId)
    {
        return dynamic_cast<FL::ItemMotionStr*>(m_full->ActivateItemRecord(szId, "App"));
    }

    const FL::MotionControlEventStr& Event() { return m_full->Lane().CurrentEvent; }

    // The device packets sent to the conveyor's thread, as their bytes.
    std::vector<std::vector<unsigned char>> ConveyorMessages()
    {
        std::vector<std::vector<unsigned char>> messages;
        for (const SentPacket& sent : m_source.m_sent)
        {
            auto* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get());
            if (pPacket == nullptr || sent.Route != "child:ConveyorSecurityModuleThread")
                continue;
            const auto* p = reinterpret_cast<const unsigned char*>(pPacket->GetContainedData());
            // Copies three header bytes (address, command, length), the data, and one closing
            // byte. A belt command with 4 data bytes therefore gives 3 + 4 + 1 = 8 bytes, and a
            // deactivator command with 3 gives 7.
            messages.emplace_back(p, p + 3 + pPacket->GetContainedData()->DataLength + 1);
        }
        return messages;
    }

    // Looks for a recorded timer call. Option 0 is a kill, for which the length is not compared;
    // for a set, option 1, the length must match as well, so leaving nLength out asks for a set of
    // length 0.
    bool HasTimerCall(int nOption, unsigned int nId, unsigned long nLength = 0)
    {
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if (call.nOption == nOption && call.nId == nId && (nOption == 0 || call.nLength == nLength))
                return true;
        return false;
    }

    std::unique_ptr<FullLaneUnderTest> m_full;
    int m_nRecordsDeleted = 0; // outlives the handler, which may delete counted records
};

TEST_F(FullLaneItemHandlerTest, TheFactoryMakesTheHandlerWithItsOwnSupport)
{
    ServeConfigs();
    WendralFactory* pFactory = FactoryBase::LoadFactory<WendralFactory>("WendralFactory");
    ASSERT_NE(nullptr, pFactory);
    // The maker is picked by its name in a string, so a wrong name shows up at run time and not
    // when compiling. The cast below proves that the name leads to the right class; MakeFullLane
    // builds its handler directly and does not cover this.
    std::unique_ptr<FrameworkDeviceBase> pDevice(
        pFactory->GetNewDevice("GetNewFullLaneItemHandler", &m_source, "Tests", "FullIH"));
    auto* pHandler = dynamic_cast<FullLaneItemHandler*>(pDevice.get());
    ASSERT_NE(nullptr, pHandler);
    EXPECT_EQ("FullIH", std::string(pHandler->GetUniqueName()));
    EXPECT_EQ(3, pHandler->GetMaxItemLen());
    EXPECT_EQ(14, pHandler->GetInactiveStateValue());
    std::unique_ptr<ItemHandlerSupport> pSupport(pFactory->GetNewFullLaneItemHandlerSupport("Tests"));
    EXPECT_NE(nullptr, dynamic_cast<FullLaneItemHandlerSupport*>(pSupport.get()));
}

TEST_F(FullLaneItemHandlerTest, InitialisationStopsTheBeltsAndClearsTheLanePicture)
{
    MakeFullLane();
    FL::ItemControlStr& lane = m_full->Lane();
    // The lane is first put out of its resting state: a belt at '2', a blocked arch, a live event
    // and an active item. Without that, the values expected after the second initialisation could
    // simply be left over from the first.
    lane.FrontBelt = '2';
    lane.CustomerClearableBAF = false;
    lane.RearArchBlocked = true;
    m_full->UpdateCurrentEvent(Ev::FRONT_BREAK, 4, 5);
    ASSERT_NE(nullptr, Activate("R1"));
    m_full->InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
    EXPECT_EQ('1', lane.FrontBelt);
    EXPECT_EQ('1', lane.RearBelt);
    EXPECT_EQ('1', lane.BaggingBelt);
    EXPECT_TRUE(lane.CustomerClearableBAF);
    EXPECT_FALSE(lane.RearArchBlocked);
    EXPECT_FALSE(m_full->CurrentEventActive());
    EXPECT_EQ(0, Event().Motion.Value());
    EXPECT_EQ(LaneState::LANE_STARTUP, lane.State.Value());
    EXPECT_EQ(FullLaneItemHandlerActionEnum::NO_LANE_ACTION, lane.Action.Value());
    EXPECT_EQ(0, lane.NumItems);
    EXPECT_FALSE(m_full->Bucket(0).RecordActive);
    EXPECT_EQ(nullptr, lane.Item[0]);
    EXPECT_EQ(1u, CaptureCount("IH:Setting ItemList.NewAction to NO_LANE_ACTION"));
}

TEST_F(FullLaneItemHandlerTest, ItemsTakeRunningIndexesAndTheFourthSharesTheFirstsTimerIds)
{
    MakeFullLane();
    FL::ItemMotionStr* pFirst = Activate("R0");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(0u, pFirst->IHItemIndex);
    ASSERT_NE(nullptr, Activate("R1"));
    ASSERT_NE(nullptr, Activate("R2"));
    EXPECT_EQ(3, m_full->Lane().NumItems);
    // The id is kept as a number now, because the removal below gives this bucket up and the
    // fourth item then takes it over with another index.
    const unsigned int nFirstTimer = m_full->SetItemActionTimer(FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER,
                                                                pFirst->IHItemIndex, 1900);
    m_full->RemoveItemRecord("R0");

    FL::ItemMotionStr* pFourth = Activate("R3");
    ASSERT_NE(nullptr, pFourth);
    // The list closes up when R0 leaves: R1 moves to slot 0 and R2 to slot 1, while their indexes
    // stay 1 and 2. An index is therefore not a list position, and timers must be matched by
    // index.
    EXPECT_EQ(1u, m_full->Active(0)->IHItemIndex);
    EXPECT_EQ(2u, m_full->Active(1)->IHItemIndex);
    EXPECT_EQ(3u, pFourth->IHItemIndex);
    EXPECT_EQ(pFourth, m_full->Active(2));
    EXPECT_EQ(pFirst, pFourth); // the first free bucket
    // Index 3 gets the same timer id as index 0, since the ids repeat after three items. That is
    // enough for a lane holding at most three items at a time, because three consecutive indexes
    // do not collide.
    EXPECT_EQ(nFirstTimer, m_full->SetItemActionTimer(FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, pFourth->IHItemIndex,
                                                      1900));
    // A fresh activation: own fields reset, a new log record filled in.
    EXPECT_EQ(FL::SCANNED, pFourth->Position);
    ASSERT_NE(nullptr, pFourth->ItemLog);
    EXPECT_EQ("R3", std::string(pFourth->ItemLog->GetRequestID()));
    EXPECT_EQ(-1, pFourth->ItemLog->GetType2SluUsed());
    EXPECT_EQ(ItemTypeDefinitionEnum::NOT_FILLED_IN, pFourth->ItemType.Value());
}

TEST_F(FullLaneItemHandlerTest, RefusedActivationsNameTheMissingBucketsAndNeverLoseOne)
{
    MakeFullLane();
    for (const char* szId : {"R0", "R1", "R2"})
        ASSERT_NE(nullptr, Activate(szId));
    // A fourth item finds no list slot; repeated refusals used to keep their buckets marked
    // until the ten were gone.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(nullptr, Activate("Extra"));
    // Ten refusals with this message mean that each attempt still found a bucket and failed at the
    // list. Had refusals kept their buckets, 3 + 7 would have used up the ten and the eighth
    // attempt would have failed with the other message.
    EXPECT_EQ(10u, CaptureCount("Not Enough Item Handler Pointer Buckets!!!", 1));
    int nMarked = 0;
    for (int i = 0; i < FL::ITEM_BUFFER_SIZE; ++i)
        nMarked += m_full->Bucket(i).RecordActive ? 1 : 0;
    EXPECT_EQ(3, nMarked);
    EXPECT_EQ(3, m_full->Lane().NumItems);
    m_full->RemoveItemRecord("R2");
    EXPECT_NE(nullptr, Activate("R3"));
    EXPECT_EQ(0u, CaptureCount("Not Enough Item Buckets!!!"));

    // All ten buckets held (records the lane keeps outside its list): the eleventh is refused.
    for (int i = 0; i < FL::ITEM_BUFFER_SIZE; ++i)
        m_full->Bucket(i).RecordActive = true;
    // Removing R0 opens a list slot, so the next refusal can come only from the buckets. The
    // removal also frees bucket 0, which is why it is marked again straight afterwards.
    m_full->RemoveItemRecord("R0");
    m_full->Bucket(0).RecordActive = true;
    EXPECT_EQ(nullptr, Activate("R11"));
    EXPECT_EQ(1u, CaptureCount("Not Enough Item Buckets!!!", 1));
}

TEST_F(FullLaneItemHandlerTest, RecordsLeftInABucketByAReinitialisationAreFreedAtItsNextActivation)
{
    MakeFullLane();
    FL::ItemMotionStr* pItem = Activate("R0");
    ASSERT_NE(nullptr, pItem);
    // The item takes over these three records and the test does not delete them. Each is of a
    // different type, so a total of 3 shows that none of the three pointers was overlooked.
    pItem->SecPtr = new FullLaneDeleteCounted<SecurityRecordType>(m_nRecordsDeleted);
    pItem->PosPtr = new FullLaneDeleteCounted<AddItemResponseType>(m_nRecordsDeleted);
    pItem->ValidationDataPtr = new FullLaneDeleteCounted<SecurityValidationDataType>(m_nRecordsDeleted);
    // The item is never removed: the re-initialisation only frees its bucket.
    m_full->InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
    FL::ItemMotionStr* pNext = Activate("R1");
    // The same bucket must come back, otherwise the checks below would look at a bucket that never
    // held the records. A pointer left in place here would give the new item the old item's
    // security or sale data.
    ASSERT_EQ(pItem, pNext);
    EXPECT_EQ(3, m_nRecordsDeleted);
    EXPECT_EQ(nullptr, pNext->SecPtr);
    EXPECT_EQ(nullptr, pNext->PosPtr);
    EXPECT_EQ(nullptr, pNext->ValidationDataPtr);
}

TEST_F(FullLaneItemHandlerTest, AnItemWithoutALogRecordIsRefusedAndItsBucketFreed)
{
    MakeFullLane();
    // This has to follow MakeFullLane, which builds a new handler with its usual support.
    m_full->UseSupport(new NoLogRecordSupport());
    // One attempt more than there are buckets: if a failed activation kept its bucket, the
    // eleventh would find none and report that instead of the missing log record.
    for (int n = 0; n < FL::ITEM_BUFFER_SIZE + 1; ++n)
        EXPECT_EQ(nullptr, Activate("R0"));
    // The index in the message stays 0 for all eleven attempts, so a failed activation does not
    // use up a running index either.
    EXPECT_EQ(11u, CaptureCount("Error Creating New Item Log Record for RequestID = R0, Index = 0!!!!", 1));
    EXPECT_EQ(0u, CaptureCount("Not Enough Item Buckets!!!"));
    EXPECT_FALSE(m_full->Bucket(0).RecordActive);
    EXPECT_EQ(0, m_full->Lane().NumItems);
    EXPECT_EQ(nullptr, m_full->Lane().Item[0]);
}

TEST_F(FullLaneItemHandlerTest, ArchMessagesSetTheSensorPictureAndTheCurrentEvent)
{
    MakeFullLane();
    // The message reads as arch F, status 2 for an unbreak, height digits 0125 and time 1A. The
    // time is hexadecimal, so 1A gives 26, while the height is decimal and is scaled by 0.8: 125
    // becomes 100.
    EXPECT_TRUE(Board("aF20125" "1A"));
    EXPECT_TRUE(m_full->CurrentEventActive());
    EXPECT_EQ(Ev::FRONT_UNBREAK, Event().Motion.Value());
    EXPECT_EQ(100, Event().EventData);
    EXPECT_EQ(26, Event().EventTime);
    EXPECT_EQ(1u, CaptureCount("IH: 750 to 700 conversion", 2));
    EXPECT_EQ(1, m_full->m_nMotionControl);
    EXPECT_EQ(1u, m_full->m_vSecurity.size());

    Board("aR1000000");
    EXPECT_TRUE(m_full->Lane().RearArchBlocked);
    EXPECT_EQ(Ev::REAR_BREAK, Event().Motion.Value());
    Board("aR2150000");
    // The same scaling at the rear arch: the digits 1500 become 1200.
    EXPECT_EQ(1200, Event().EventData);
    EXPECT_FALSE(m_full->Lane().RearArchBlocked);

    // An arch status of 0 only clears the flag: no event, no item security.
    m_full->Lane().FrontArchBlocked = true;
    // The flag was set by hand and the calls are forgotten here, so what the checks below find can
    // come only from the next message.
    m_full->m_vSecurity.clear();
    Board("aF4000000");
    EXPECT_FALSE(m_full->Lane().FrontArchBlocked);
    EXPECT_FALSE(m_full->CurrentEventActive());
    EXPECT_TRUE(m_full->m_vSecurity.empty());

    // The string is put together from two parts because a hexadecimal escape runs on over
    // following hex digits: written as one literal, the zeros would be taken into the \x01.
    Board(std::string("aS\x01") + "000000");
    EXPECT_EQ(Ev::SAFETY_SENSOR_OPEN, Event().Motion.Value());
    // A set bit means a closed sensor, the lowest bit for the front and the next for the rear. The
    // value 1 thus leaves only the rear open, and 3 further down closes both.
    EXPECT_FALSE(m_full->Lane().FrontSafetySensorOpen);
    EXPECT_TRUE(m_full->Lane().RearSafetySensorOpen);
    Board(std::string("aS\x03") + "000000");
    EXPECT_EQ(Ev::SAFETY_SENSOR_CLOSED, Event().Motion.Value());
    EXPECT_FALSE(m_full->Lane().RearSafetySensorOpen);

    Board("b1");
    EXPECT_TRUE(m_full->Lane().BafSensorBlocked);
    EXPECT_EQ(Ev::BAG_SENSOR_BREAK, Event().Motion.Value());
    m_full->m_vSecurity.clear();
    // A bag sensor value other than the expected ones is passed over: item security does not run,
    // and no device error is raised, as the last check shows.
    Board("b7");
    EXPECT_TRUE(m_full->m_vSecurity.empty());
    EXPECT_TRUE(m_source.ErrorKeys().empty());
}

TEST_F(FullLaneItemHandlerTest, ScaleReadingsAsTheLaneKeepsThem)
{
    m_options["ToleranceForZeroWeight"] = "5";
    MakeFullLane();
    // After the letter come two status digits, six weight digits and two more digits. The reading
    // of 6000 is kept as 5500, and the event and both lane weights agree on that figure.
    Board("s00006000" "00");
    EXPECT_EQ(Ev::VALID_WEIGHT, Event().Motion.Value());
    EXPECT_EQ(5500, Event().EventData);
    EXPECT_EQ(5500, m_full->Lane().TotalWeight);
    EXPECT_EQ(5500, m_full->Lane().UnvalidatedWeight);
    EXPECT_EQ('0', m_full->Lane().WeightStatus);

    // Status 02 marks a negative reading, here -3. Its size is within the tolerance of 5, so it
    // counts as motion and not as a weight: the total drops to 0, but the unvalidated 5500 is kept
    // for the item still waiting on it.
    Board("s02000003" "00");
    EXPECT_EQ(Ev::IN_MOTION, Event().Motion.Value());
    EXPECT_EQ(0, m_full->Lane().TotalWeight);
    EXPECT_EQ(5500, m_full->Lane().UnvalidatedWeight);
}

TEST_F(FullLaneItemHandlerTest, ANegativeReadingAboveTheToleranceIsAWeight)
{
    m_options["ToleranceForZeroWeight"] = "2";
    MakeFullLane();
    // The same message as in the test before, but 3 now exceeds the tolerance of 2, so -3 is taken
    // as a real weight and the sign is kept.
    Board("s02000003" "00");
    EXPECT_EQ(Ev::VALID_WEIGHT, Event().Motion.Value());
    EXPECT_EQ(-3, Event().EventData);
    EXPECT_EQ(-3, m_full->Lane().UnvalidatedWeight);
}

TEST_F(FullLaneItemHandlerTest, UnreadableItemMessagesAreDeviceErrorsThatForceValidation)
{
    // Too short for its letter: refused by the message parser; digits that do not read: by
    // the arch handling. Either way nothing of the message is taken.
    struct Case
    {
        std::string strData;
        const char* szKey;
    } cases[] = {
        {"aF20125", "ITEM_HANDLER_ERROR"},
        {"a", "ITEM_HANDLER_ERROR"},
        {"b", "ITEM_HANDLER_ERROR"},
        {"aR2x1250A", "SECURITY_MODULE_ERROR"},
        {"aF4 12300", "SECURITY_MODULE_ERROR"},
        // Weight digits that do not read, and a negative reading signed again.
        {"s00ZZZZZZ10", "ITEM_HANDLER_ERROR"},
        {"s02-0111010", "ITEM_HANDLER_ERROR"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strData);
        // Each case gets a new lane and emptied records, so the single error key and the single
        // disable message expected below belong to this message alone.
        MakeFullLane();
        EXPECT_TRUE(Board(c.strData));
        EXPECT_EQ(std::vector<std::string>{c.szKey}, m_source.ErrorKeys());
        // Force-validate entered (an empty lane leaves it again at once).
        const std::vector<std::string> lines = m_source.ControlLines();
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& strLine) {
                      return strLine.find("cmd=DISABLE_ITEM_PROCESSING_MSG") != std::string::npos;
                  }));
        EXPECT_TRUE(m_full->m_vSecurity.empty());
        EXPECT_FALSE(m_full->Lane().RearArchBlocked || m_full->Lane().FrontArchBlocked);
    }
}

// Mended: the base handled the EAS message and left it unhandled for the lane's motion
// control, and the full lane then handled it again: timer 72 killed and set twice (and the
// red light commanded twice), item security run twice on the one event.
TEST_F(FullLaneItemHandlerTest, AnEasAlarmIsHandledOnce)
{
    MakeFullLane();
    EXPECT_TRUE(Board("x41" "0000" "00"));
    // Whole timer calls are compared, that is option, id and length together: one kill with length
    // 0 and one set of 5000.
    EXPECT_EQ(1, std::count(m_source.m_timers.begin(), m_source.m_timers.end(),
                            ItemHandlerTesting::TimerCall{KILL_TIMER, 72, 0}));
    EXPECT_EQ(1, std::count(m_source.m_timers.begin(), m_source.m_timers.end(),
                            ItemHandlerTesting::TimerCall{SET_TIMER, 72, 5000}));
    EXPECT_EQ(1u, m_full->m_vSecurity.size());
    EXPECT_EQ(1, m_full->m_nMotionControl);
}

TEST_F(FullLaneItemHandlerTest, WhileHardwareMessagesAreIgnoredEveryBoardPacketIsRefused)
{
    MakeFullLane();
    m_full->IgnoreHardwareMessages();
    for (const std::string& strData : {std::string("aF1000000"), std::string("s00000100" "00"), std::string("b1")})
        EXPECT_FALSE(Board(strData));
    // An empty packet with another command is refused too, so the refusal comes before the handler
    // looks at what the packet holds.
    EXPECT_FALSE(Board("", 15));
    EXPECT_EQ(0, m_full->m_nMotionControl);
    EXPECT_FALSE(m_full->Lane().FrontArchBlocked);
    EXPECT_FALSE(m_full->CurrentEventActive());
}

TEST_F(FullLaneItemHandlerTest, BoardEventsReachTheItemTheyBelongTo)
{
    m_options["ToleranceForWeightRequiredItems"] = "20";
    MakeFullLane();
    FL::ItemMotionStr* pFirst = Activate("R0");
    FL::ItemMotionStr* pSecond = Activate("R1");
    m_full->Lane().State = LaneState::MULTIPLE_ITEMS;
    // The first item is made to look as if it had already passed the front arch, with one break
    // and one unbreak that balance. The next front break can then belong only to the item behind
    // it.
    pFirst->CurrentState = Ev::FRONT_BREAK | Ev::FRONT_UNBREAK;
    pFirst->FrontBreakCount = pFirst->FrontUnBreakCount = 1;
    Board("aF1000000");
    ASSERT_EQ(1u, m_full->m_vSecurity.size());
    EXPECT_EQ(pSecond, m_full->Lane().LinkedItem);
    EXPECT_EQ(Ev::FRONT_BREAK, pSecond->CurrentState);

    // A stable weight goes to the second item after the first's validated 300 is taken off;
    // 310 leaves less than the tolerance of 20 for it, so no item gets that one.
    pFirst->ValidItem = FullLaneItemHandlerSupport::VALID;
    pFirst->ItemLog->SetMeasuredWeight(300);
    // The scale reports everything lying on it, so the second item's share is 500 - 300 = 200. The
    // 300 counts as taken off because the first item is marked valid and its log holds that
    // weight.
    Board("s00000500" "00");
    EXPECT_EQ(pSecond, m_full->Lane().LinkedItem);
    // The newest entry is at HistoryCount - 1. An item with no history would make that index -1,
    // so the check relies on the front break and this weight having been linked before.
    EXPECT_EQ(200, pSecond->MotionHistory[pSecond->HistoryCount - 1].EventData);
    EXPECT_EQ(200, m_full->Lane().UnvalidatedWeight);
    const int nHistory = pSecond->HistoryCount;
    Board("s00000310" "00");
    EXPECT_EQ(nHistory, pSecond->HistoryCount);
    // The event itself still carries the remainder, 310 - 300 = 10, although no item received it.
    // An unlinked event is thus visible on the lane but missing from the items' histories.
    EXPECT_EQ(10, Event().EventData);

    // In motion links to nothing.
    const int nFirstHistory = pFirst->HistoryCount;
    const int nSecondHistory = pSecond->HistoryCount;
    Board("s01000000" "00");
    EXPECT_EQ(Ev::IN_MOTION, Event().Motion.Value());
    EXPECT_EQ(nFirstHistory, pFirst->HistoryCount);
    EXPECT_EQ(nSecondHistory, pSecond->HistoryCount);
    // Joining both state masks checks the two items at once: the bit must be missing from both.
    EXPECT_EQ(0, (pFirst->CurrentState | pSecond->CurrentState) & Ev::IN_MOTION);
}

TEST_F(FullLaneItemHandlerTest, BeltMessagesAndTheRearBeltGeneration)
{
    m_options["LaneHardwareFamily"] = "tollmar";
    MakeFullLane();
    // The three characters stand for the front, rear and bagging belts: '1' stops a belt, '2' runs
    // it forward and '0' leaves it as it is.
    m_full->SendMsg2Conveyor('1', '1', '0', __LINE__);
    const std::vector<std::vector<unsigned char>> expected = {{6, 6, 4, 'C', '1', '1', '0', 0}};
    EXPECT_EQ(expected, ConveyorMessages());
    EXPECT_EQ(1u, CaptureCount("IH:Belt Message  Front - S   Rear - S"));

    // Armed in generation 3, a forward start moves the generation to 0; another forward
    // start with nothing armed in generation 0 leaves it.
    m_full->Lane().RearBeltTimerID = 3;
    // The generation is added to the timer's id: 4 + 3 = 7 here, and 4 + 0 = 4 once the generation
    // has wrapped round from 3 to 0.
    m_full->RearBeltTimerControl(1, 2500);
    EXPECT_TRUE(HasTimerCall(1, 7, 2500));
    m_full->SendMsg2Conveyor('0', '2', '0', __LINE__);
    EXPECT_EQ(0u, m_full->Lane().RearBeltTimerID);
    EXPECT_EQ('2', m_full->Lane().RearBelt);
    EXPECT_EQ('1', m_full->Lane().FrontBelt);
    m_full->SendMsg2Conveyor('0', '2', '0', __LINE__);
    EXPECT_EQ(0u, m_full->Lane().RearBeltTimerID);

    // The stale stop of generation 3 leaves the belt running; the current one stops it.
    m_source.Clear();
    // Id 7 still names generation 3, while the lane is now in 0. Without this comparison a stop
    // armed for an earlier run would halt a belt that has been started again since.
    Expire(7);
    EXPECT_TRUE(ConveyorMessages().empty());
    EXPECT_EQ(1u, CaptureCount("Did not match so Let Belt RUN!!"));
    Expire(4);
    const std::vector<std::vector<unsigned char>> rearStop = {{6, 6, 4, 'C', '0', '1', '0', 0}};
    EXPECT_EQ(rearStop, ConveyorMessages());
    // Not "vantrel": no deactivator timer.
    EXPECT_FALSE(HasTimerCall(0, FullLaneTimers::EAS_DEACTIVATOR_TIMER));

    // Offline: nothing sent, the picture unchanged.
    m_source.Clear();
    m_full->ConveyorOnline(false);
    // The lane must not note a belt as running when no command went out, or later decisions would
    // rest on a movement that never took place.
    m_full->SendMsg2Conveyor('2', '2', '0', __LINE__);
    EXPECT_TRUE(ConveyorMessages().empty());
    EXPECT_EQ('1', m_full->Lane().FrontBelt);
    EXPECT_EQ('1', m_full->Lane().RearBelt);
}

TEST_F(FullLaneItemHandlerTest, TheEasDeactivatorRunsOnlyOnVantrel)
{
    for (const char* szFamily : {"vantrel", "tollmar"})
    {
        SCOPED_TRACE(szFamily);
        // Both options are written before MakeFullLane, which hands them to the new handler.
        // Changing them afterwards would not affect the defaults it has already filled in.
        m_options["LaneHardwareFamily"] = szFamily;
        m_options["EASDeactivatorTimerLength"] = "4";
        MakeFullLane();
        const bool bVantrel = std::string(szFamily) == "vantrel";
        m_full->EnableEASDeactivator();
        m_full->EnableEASDeactivatorTimer();
        if (bVantrel) // the off message at the expiry of the timer only vantrel sets
            Expire(FullLaneTimers::EAS_DEACTIVATOR_TIMER);
        // The last data character switches the deactivator: '1' when it is enabled, '0' when its
        // timer runs out. On the other family the list must stay empty, even though the same two
        // methods were called.
        const std::vector<std::vector<unsigned char>> expected = {{6, 6, 3, 'X', '5', '1', 0}, {6, 6, 3, 'X', '5', '0', 0}};
        EXPECT_EQ(bVantrel ? expected : std::vector<std::vector<unsigned char>>{}, ConveyorMessages());
        // The option is in seconds and the timer in milliseconds, so "4" becomes 4000.
        EXPECT_EQ(bVantrel, HasTimerCall(1, FullLaneTimers::EAS_DEACTIVATOR_TIMER, 4000));
        EXPECT_EQ(bVantrel, HasTimerCall(0, FullLaneTimers::EAS_DEACTIVATOR_TIMER));
    }
}

TEST_F(FullLaneItemHandlerTest, ANegativeEasDeactivatorLengthArmsTheTimerWithNoTime)
{
    m_options["LaneHardwareFamily"] = "vantrel";
    m_options["EASDeactivatorTimerLength"] = "-4";
    MakeFullLane();
    m_full->EnableEASDeactivatorTimer();
    // The order counts, since whole lists are compared: the old timer is killed before the new one
    // is set. The length of -4 seconds comes out as 0, not as a negative number turned into a huge
    // unsigned one.
    const std::vector<ItemHandlerTesting::TimerCall> expected = {{0, FullLaneTimers::EAS_DEACTIVATOR_TIMER, 0},
                                                                 {1, FullLaneTimers::EAS_DEACTIVATOR_TIMER, 0}};
    EXPECT_EQ(expected, m_source.m_timers);
}

TEST_F(FullLaneItemHandlerTest, ScannerRequestsHeldBackInTheVirtualPreScanState)
{
    MakeFullLane();
    m_full->VirtualPreScan(true);
    m_full->EnableScannerImpl();
    EXPECT_TRUE(m_source.ControlLines().empty());
    // A held request is remembered and not lost silently. The disable below clears this note
    // together with the hold.
    EXPECT_TRUE(m_full->LastReadyNextIgnored());
    EXPECT_EQ(1u, CaptureCount("Enable Scanner Command ignored.  In Virtual Prescan state", 2));

    m_full->DisableScannerImpl();
    EXPECT_FALSE(m_full->LastReadyNextIgnored());
    m_full->EnableScannerImpl(); // the pre-scan hold went with the disable
    const std::vector<std::string> lines = m_source.ControlLines();
    // The size is asserted before the two lines are indexed. The order matters too: the disable
    // was sent at once, and the ready message came only from the second enable.
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("cmd=DISABLE_ITEM_PROCESSING_MSG"));
    EXPECT_NE(std::string::npos, lines[1].find("cmd=READY_NEXT_ITEM_MSG"));
}

TEST_F(FullLaneItemHandlerTest, AnItemTimerExpiryClearsItsFieldAndRunsItemSecurityOnTheItem)
{
    MakeFullLane();
    FL::ItemMotionStr* pItem = Activate("R0");
    // Index 4 lies beyond the first round of three, so the id is not simply base plus index: it is
    // 24 + 4 % 3 = 25.
    pItem->IHItemIndex = 4;
    m_full->Lane().State = LaneState::ITEM_IN_PROCESS;
    pItem->BetweenArchesTimeoutID =
        m_full->SetItemActionTimer(FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, pItem->IHItemIndex, 1900);
    EXPECT_EQ(25u, pItem->BetweenArchesTimeoutID);
    EXPECT_TRUE(HasTimerCall(1, 25, 1900));

    Expire(25);
    // Expiry finds its item by the id stored in this field. Setting the field to 0 stops a late
    // second expiry from being matched to the same item, which the next expiry of 25 confirms.
    EXPECT_EQ(0u, pItem->BetweenArchesTimeoutID);
    ASSERT_EQ(1u, m_full->m_vSecurity.size());
    EXPECT_EQ(pItem, m_full->m_vSecurity[0]);
    EXPECT_EQ(Ev::TIMEOUT, Event().Motion.Value());
    // The event carries the base timer 24 and not the item's own id 25, so item security can tell
    // which kind of timer ran out without knowing the index.
    EXPECT_EQ(24, Event().EventData);
    EXPECT_EQ(1, m_full->m_nMotionControl);

    // No item holds the id any longer: no item security, motion control still runs.
    Expire(25);
    EXPECT_EQ(1u, m_full->m_vSecurity.size());
    EXPECT_EQ(2, m_full->m_nMotionControl);

    Expire(41);
    EXPECT_EQ(1u, CaptureCount("IH: Unknown Timer ID received  ID - 41", 2));
    // Motion control still runs after an unknown id, though no item security does, so the two
    // counts drift apart from here on.
    EXPECT_EQ(3, m_full->m_nMotionControl);
    EXPECT_EQ(1u, m_full->m_vSecurity.size());

    // A lane timer: TIMEOUT with its id, item security without an item.
    Expire(FullLaneTimers::WAIT_TIMER);
    ASSERT_EQ(2u, m_full->m_vSecurity.size());
    EXPECT_EQ(nullptr, m_full->m_vSecurity[1]);
    EXPECT_EQ(8, Event().EventData);
}

TEST_F(FullLaneItemHandlerTest, TheEndOrderTimerStopsTheBeltsOnlyOutsideItemProcessing)
{
    MakeFullLane();
    m_full->Lane().State = LaneState::ITEM_IN_PROCESS;
    Expire(FullLaneTimers::END_ORDER_TIMER);
    EXPECT_TRUE(ConveyorMessages().empty());
    // The timer is killed even though the expiry had no effect in this state, and the belts go on
    // carrying the item.
    EXPECT_TRUE(HasTimerCall(0, FullLaneTimers::END_ORDER_TIMER));
    EXPECT_EQ(1u, CaptureCount("inappropriate State - ITEM_IN_PROCESS", 2));

    m_source.Clear();
    m_full->Lane().State = LaneState::TENDERING;
    Expire(FullLaneTimers::END_ORDER_TIMER);
    const std::vector<std::vector<unsigned char>> stopBoth = {{6, 6, 4, 'C', '1', '1', '0', 0}};
    EXPECT_EQ(stopBoth, ConveyorMessages());
    EXPECT_TRUE(HasTimerCall(1, FullLaneTimers::SECOND_END_ORDER_TIMER, 5000));
    m_source.Clear();
    Expire(FullLaneTimers::SECOND_END_ORDER_TIMER);
    EXPECT_EQ(stopBoth, ConveyorMessages());
    // The second expiry repeats the stop but does not set its timer again, so the sequence ends
    // after two stops.
    EXPECT_FALSE(HasTimerCall(1, FullLaneTimers::SECOND_END_ORDER_TIMER, 5000));
}

TEST_F(FullLaneItemHandlerTest, ARearBeltStopWithTheFrontBeltAndTheRearArchBlockedIsABaggingAreaFull)
{
    MakeFullLane();
    // Three things are set up for the rear belt's stop: the front belt is to stop with it, the
    // rear arch is blocked and the bag sensor is blocked. The expiry then leads to the bagging
    // area state with no item on the lane.
    m_full->StopFrontBeltWithRear(true);
    m_full->Lane().RearArchBlocked = true;
    m_full->Lane().BafSensorBlocked = true;
    Expire(FullLaneTimers::REAR_BELT_TIMER);
    const std::vector<std::vector<unsigned char>> stopBoth = {{6, 6, 4, 'C', '1', '1', '0', 0}};
    EXPECT_EQ(stopBoth, ConveyorMessages());
    EXPECT_TRUE(HasTimerCall(1, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 3000));
    EXPECT_TRUE(HasTimerCall(1, FullLaneTimers::BAF_TIMER, 2000));
    EXPECT_EQ(LaneState::NO_ITEM_BAF, m_full->Lane().State.Value());
    EXPECT_EQ(FullLaneItemHandlerActionEnum::WAIT_FOR_NO_ITEM_BAF_TIMEOUT, m_full->Lane().NewAction.Value());
    bool bDisabled = false;
    // The disable message may stand anywhere among the control lines, so they are searched and the
    // position is left open.
    for (const std::string& strLine : m_source.ControlLines())
        bDisabled |= strLine.find("cmd=DISABLE_ITEM_PROCESSING_MSG") != std::string::npos;
    EXPECT_TRUE(bDisabled);
}

TEST_F(FullLaneItemHandlerTest, AnAbortRecordsItsEventAndDropsTheItem)
{
    MakeFullLane();
    FL::ItemMotionStr* pItem = Activate("R0");
    m_full->AbortItem(pItem);
    EXPECT_EQ(Ev::ABORT_RCV, Event().Motion.Value());
    EXPECT_EQ(3, Event().EventData);
    // Reading the item after the abort still works because it points into the handler's bucket
    // array, which lasts as long as the handler.
    EXPECT_EQ(FullLaneItemHandlerSupport::ABORT_ITEM, pItem->ValidItem);
    EXPECT_EQ(ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE, pItem->AbortReason.Value());
    ASSERT_EQ(1u, m_full->m_vSecurity.size());
    EXPECT_EQ(pItem, m_full->m_vSecurity[0]);
}

TEST_F(FullLaneItemHandlerTest, TheSupportJudgesTheHandlersItemRecords)
{
    m_options["NewItemZeroWgtTolerance"] = "3";
    MakeFullLane();
    FullLaneItemHandlerSupport* pSupport = m_full->Support();
    FL::ItemMotionStr* pItem = Activate("R0");
    // Made by hand in place of the records that messages would bring. The item owns them from here
    // on, so they must come from new and must not be deleted by the test.
    pItem->ValidationDataPtr = new SecurityValidationDataType(true);
    pItem->SecPtr = new SecurityRecordType(true);
    pItem->SecPtr->SetNewItemDetected(true);
    auto* pHeights = new HeightsListType(true);
    auto* pRange = new HeightRecordType(true);
    pRange->SetActiveHeights(1);
    pRange->SetHeight1Min(100);
    pRange->SetHeight1Max(200);
    pHeights->AddNewHeightRecord(pRange);
    pItem->SecPtr->SetHeights(pHeights);

    // The mask names the events that must have arrived before a height can be judged. The item's
    // state is set to exactly these bits, so the height 150 is compared with the range 100 to 200
    // at once.
    const int nHeightMask = Ev::SEC_REC_RCV | Ev::FRONT_UNBREAK;
    pItem->CurrentState = nHeightMask;
    FL::MotionControlEventStr unbreak;
    unbreak.Motion = Ev::FRONT_UNBREAK;
    unbreak.EventData = 150;
    EXPECT_EQ(FullLaneItemHandlerSupport::VALID, pSupport->ValidateHeight(pItem, &unbreak, nHeightMask));
    EXPECT_EQ(150, pItem->ItemLog->GetMeasuredHeight());
    EXPECT_TRUE(pItem->ValidationDataPtr->GetHeightValidated());

    // A new item's 2 before its front break is no weight at all.
    const int nWeightMask = Ev::SEC_REC_RCV | Ev::VALID_WEIGHT;
    pItem->CurrentState = nWeightMask;
    FL::MotionControlEventStr weight;
    weight.Motion = Ev::VALID_WEIGHT;
    weight.EventData = 2;
    // The weight of 2 is within the new-item tolerance of 3 and no front break was seen. The
    // result stays open and the weight bit is taken out of the state, so a later weight can still
    // count.
    EXPECT_EQ(FullLaneItemHandlerSupport::NOT_VALIDATED, pSupport->ValidateWeight(pItem, &weight, nWeightMask));
    EXPECT_EQ(0, pItem->CurrentState & Ev::VALID_WEIGHT);

    // A weight to be taken again waits, whatever was seen.
    pItem->CurrentState = nWeightMask | Ev::FRONT_BREAK;
    // The state was set again because the last call removed the weight bit, now with the front
    // break included, so the new-item rule no longer applies to this weight.
    weight.EventData = 420;
    pItem->ValidWeight = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
    EXPECT_EQ(FullLaneItemHandlerSupport::NOT_VALIDATED, pSupport->ValidateWeight(pItem, &weight, nWeightMask));
    // The weight reaches the log even though the judgement is put off, so the log shows the latest
    // reading and not an accepted one.
    EXPECT_EQ(420, pItem->ItemLog->GetMeasuredWeight());

    // Otherwise the general check decides: without a point-of-sale record it fails.
    pItem->ValidWeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
    // No sale record was given to this item, so PosPtr is null. That counts as a failed weight,
    // not as one still waiting.
    EXPECT_EQ(FullLaneItemHandlerSupport::INVALID, pSupport->ValidateWeight(pItem, &weight, nWeightMask));
    EXPECT_EQ(1u, CaptureCount("Exiting ValidateWeight due to NULL PosPtr"));

    pItem->ValidHeight = FullLaneItemHandlerSupport::VALID;
    pItem->ValidWeight = FullLaneItemHandlerSupport::INVALID;
    // The item's verdict is drawn from the two stored results, and no event is needed for it. With
    // the height valid and the weight not, the answer names the weight as the cause.
    EXPECT_EQ(FullLaneItemHandlerSupport::INVALID_WEIGHT, pSupport->ValidateItem(pItem, nullptr));
    EXPECT_EQ(MultiBreakDefinition::NONE, static_cast<int>(pSupport->GetMultiBreakType(pItem->SecPtr)));
    EXPECT_FALSE(pSupport->IsItemFlat(pItem));
}
} // namespace

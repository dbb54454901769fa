// The systems-management support: what each operation posts to the systems-management
// thread (an unstarted test thread stands in, so the packets stay in its queue), and that
// without that thread nothing is kept.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AvailabilityType.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "SimpleEventPacket.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "SystemsManagementSupport.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadValidator.h"
#include "../Threads/ThreadTreeTestFixture.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

// Drives the support's operations against a listed test thread and reads the results straight from
// that thread's event queue, where nothing else consumes them. Setup registers the thread with the
// support and then records the count of live packets. Each test posts, takes the packets out in
// order and checks their ids, properties and bodies. Teardown requires an empty queue and the
// recorded packet count, so a test must take and delete what it caused to be posted. The later
// tests change the thread's listing in the validator, or use a second thread that is not yet
// listed, and must hand the support back to the fixture's thread before that second one is
// destroyed.
class SystemsManagementSupportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        m_pThread.reset(NewListedTestThread());
        SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
        // Taken last, so that packets alive once the setup is done belong to the baseline and are
        // not charged to the test.
        m_nPackets = EventPacket::s_ObjectCount;
    }

    void TearDown() override
    {
        // The support lets go of the thread before the thread is destroyed. This also drops
        // packets still held for a thread, ahead of the count below.
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
        // Looked at while the thread still exists, since its queue goes with it.
        EXPECT_EQ(0u, m_pThread->m_Eventque.getSize()) << "packets not looked at";
        m_pThread.reset();
        // Compared after the thread is gone. A packet that the support refused but did not delete
        // shows up here, even in tests that check nothing more than an empty queue.
        EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount) << "packets left alive";
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    // The next packet the support posted; the test owns it.
    std::unique_ptr<EventPacket> Next()
    {
        // With false an empty queue gives null instead of a packet, so callers check the result
        // before using it.
        return std::unique_ptr<EventPacket>(m_pThread->m_Eventque.dequeue(false));
    }

    // Gives null when the packet is null, of another class or carries another kind of data, so one
    // null check in the test covers these cases. The body is still owned by the packet and must
    // not be used after it.
    static SystemsManagementPacketType* Body(EventPacket* pPacket)
    {
        SystemsManagementPacket* pSystems = dynamic_cast<SystemsManagementPacket*>(pPacket);
        return pSystems != nullptr ? dynamic_cast<SystemsManagementPacketType*>(pSystems->GetPacketDataPtr()) : nullptr;
    }

    std::unique_ptr<TestThread> m_pThread;
    // The live packet count at the end of the setup; tests state their expectations relative to
    // it, such as three more while three are held.
    LONG m_nPackets = 0;
};

} // namespace

TEST_F(SystemsManagementSupportTest, ASystemEventCarriesItsFieldsAndSeverityFromTheSourceName)
{
    SystemsManagementSupport support(true);
    support.SetSourceName("Lane");
    // The %s in the event data is there on purpose: it has to arrive unchanged, which it would not
    // if the text were used as a format string. The last argument, -1, is the severity and comes
    // back as the text "-1".
    support.SystemEventExtWithFieldData(SystemEventIdEnum::EXTRACT_TAKEN, "<CaptureData>%s</CaptureData>", "info",
                                        "true", "item", "12.5", "21", "Aisle", "Ref", -1);
    support.SystemEventExt(SystemEventIdEnum::CONFIGURATION_STATUS, nullptr, "more", 6);

    std::unique_ptr<EventPacket> pFirst = Next();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, pFirst->GetPacketID());
    EXPECT_EQ("Lane", pFirst->GetSourceName());
    EXPECT_EQ("-1", pFirst->GetCustomPropertyValue("LogSeverity"));
    SystemsManagementPacketType* pBody = Body(pFirst.get());
    ASSERT_NE(nullptr, pBody);
    EXPECT_EQ(SystemsManagementPacketTypeEnum::LANE_EVENT, pBody->GetPacketType().Value());
    EXPECT_EQ(nullptr, pBody->GetAvailability());
    SystemEventPacketType* pEvent = pBody->GetSystemEvent();
    ASSERT_NE(nullptr, pEvent);
    EXPECT_EQ(SystemEventIdEnum::EXTRACT_TAKEN, pEvent->GetEventId().Value());
    EXPECT_EQ(LaneTypeEnum::LTYPE_UNKNOWN, pEvent->GetLaneType().Value());
    // Expected value first, the packet's value second. Both become std::string, so the loop
    // compares contents and not pointers.
    const std::pair<std::string, std::string> fields[] = {
        {"", pEvent->GetQuorTransactionID()},       {"Aisle", pEvent->GetSaActivity()},
        {"Ref", pEvent->GetSaReferenceID()},        {"true", pEvent->GetSystemHalted()},
        {"item", pEvent->GetDBItemID()},            {"12.5", pEvent->GetWeight()},
        {"21", pEvent->GetAgeEntered()},            {"<CaptureData>%s</CaptureData>", pEvent->GetEventSpecificData()},
        {"info", pEvent->GetAdditionalInformation()}, {"", pEvent->GetDebugContextData()},
    };
    for (const auto& field : fields)
        EXPECT_EQ(field.first, field.second);

    // The second event was posted before the first was read, so this also shows that the queue
    // keeps the posting order. Null event data does not stop the post: the packet still has a
    // system event body, and its severity 6.
    std::unique_ptr<EventPacket> pSecond = Next();
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ("6", pSecond->GetCustomPropertyValue("LogSeverity"));
    ASSERT_NE(nullptr, Body(pSecond.get()));
    EXPECT_EQ("", Body(pSecond.get())->GetSystemEvent()->GetEventSpecificData());
    EXPECT_EQ("", Body(pSecond.get())->GetSystemEvent()->GetSaActivity());
}

TEST_F(SystemsManagementSupportTest, AnUnknownEventIdPostsNothing)
{
    SystemsManagementSupport support(false);
    // An id made from a name that is not a known event. The teardown's count adds that no packet
    // is left behind by the refusal.
    support.SystemEventExt(SystemEventIdEnum("NoSuchEvent"), "data", "info", 2);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize());
}

TEST_F(SystemsManagementSupportTest, AnAvailabilityStateIsPostedWithItsInformation)
{
    SystemsManagementSupport support(true);
    // No source name was set on this support, hence "Unknown" below. Unlike a system event, an
    // availability packet has no custom properties and so no LogSeverity.
    support.SystemAvailabilityExt(AvailabilityStateEnum::IDLE, "ready");
    std::unique_ptr<EventPacket> pPacket = Next();
    ASSERT_NE(nullptr, pPacket);
    EXPECT_EQ("Unknown", pPacket->GetSourceName());
    EXPECT_EQ(0, pPacket->GetCustomPropertiesCount());
    SystemsManagementPacketType* pBody = Body(pPacket.get());
    ASSERT_NE(nullptr, pBody);
    EXPECT_EQ(SystemsManagementPacketTypeEnum::LANE_AVAILABILITY, pBody->GetPacketType().Value());
    ASSERT_NE(nullptr, pBody->GetAvailability());
    EXPECT_EQ(nullptr, pBody->GetSystemEvent());
    EXPECT_EQ(AvailabilityStateEnum::IDLE, pBody->GetAvailability()->GetAvailabilityState().Value());
    EXPECT_EQ("ready", pBody->GetAvailability()->GetAdditionalInformation());
}

TEST_F(SystemsManagementSupportTest, ALoggingRecordCarriesACopyOfTheDocument)
{
    SystemsManagementSupport support(true);
    // A wrapper that exists but has had no document loaded; it is refused just as the null pointer
    // is.
    std::unique_ptr<XMLDataWrapper> pEmpty(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    support.SystemLoggingExt("Tender", pEmpty.get(), 3);
    support.SystemLoggingExt("Tender", nullptr, 3);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize()) << "no loaded document, nothing posted";

    std::unique_ptr<XMLDataWrapper> pDocument(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Log><Amount>5</Amount></Log>", false));
    support.SystemLoggingExt("Tender", pDocument.get(), 3);
    // The caller's document is destroyed before the packet is read, so the 5 found below can come
    // from nothing but the packet's own copy.
    pDocument.reset();
    std::unique_ptr<EventPacket> pPacket = Next();
    XMLEventPacket* pLogging = dynamic_cast<XMLEventPacket*>(pPacket.get());
    ASSERT_NE(nullptr, pLogging);
    EXPECT_EQ(EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, pLogging->GetPacketID());
    EXPECT_EQ("Tender", pLogging->GetCustomPropertyValue("LogType"));
    EXPECT_EQ("3", pLogging->GetCustomPropertyValue("LogSeverity"));
    ASSERT_NE(nullptr, pLogging->GetContainedDataPtr());
    EXPECT_EQ("5", pLogging->GetContainedDataPtr()->GetSingleValue("//Amount", TRUE));
}

TEST_F(SystemsManagementSupportTest, CallbacksAndItemTypesArePostedAsSimpleEvents)
{
    SystemsManagementSupport support(true);
    support.SystemsMgmtCallback("SMS_CALLBACK_SOFTWARE_DISTRIBUTION", 4, -1);
    // The second argument travels as the packet's data; the third leaves no trace, which the zero
    // property count below confirms.
    support.RegisterItemTypeData("", "data", "not carried");

    std::unique_ptr<EventPacket> pCallback = Next();
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pCallback.get());
    ASSERT_NE(nullptr, pSimple);
    EXPECT_EQ("SMS_CALLBACK_EVENT", pSimple->GetPacketID());
    EXPECT_EQ("", pSimple->GetSourceName());
    EXPECT_EQ("SMS_CALLBACK_SOFTWARE_DISTRIBUTION", pSimple->GetData());
    EXPECT_EQ("4", pSimple->GetCustomPropertyValue("SMS_CALLBACK_QUALIFIER"));
    EXPECT_EQ("-1", pSimple->GetCustomPropertyValue("SMS_CALLBACK_ID"));

    std::unique_ptr<EventPacket> pItem = Next();
    pSimple = dynamic_cast<SimpleEventPacket*>(pItem.get());
    ASSERT_NE(nullptr, pSimple);
    EXPECT_EQ("", pSimple->GetPacketID());
    EXPECT_EQ("data", pSimple->GetData());
    EXPECT_EQ(0, pSimple->GetCustomPropertiesCount());
}

TEST_F(SystemsManagementSupportTest, WithoutTheThreadEveryPacketIsDeleted)
{
    // Undoes what the setup set. With no thread at all the packets are deleted at once, whereas
    // for a thread that is set but not yet listed they are held.
    SystemsManagementSupport::SetSystemsManagementThread(nullptr);
    SystemsManagementSupport support(true);
    support.SystemEventExt(SystemEventIdEnum::EXTRACT_TAKEN, "data", "info", 6);
    support.SystemAvailabilityExt(AvailabilityStateEnum::IDLE, "ready");
    support.SystemsMgmtCallback("Name", 1, 2);
    EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount);
}

// Mended: packets were posted through the bare thread pointer, so one racing the shut-down
// could reach a thread already gone. They go through the validator with the generation of
// the listing the thread was set with.
TEST_F(SystemsManagementSupportTest, PacketsReachTheThreadOnlyWhileItsListingLasts)
{
    SystemsManagementSupport support(true);
    support.SystemsMgmtCallback("Name", 1, 2);
    EXPECT_TRUE(Next() != nullptr);
    // The listing ends, as when the thread is destroyed: nothing reaches it.
    ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(m_pThread.get());
    // The thread object still exists here; it is the missing listing alone that stops the packet.
    support.SystemsMgmtCallback("Name", 1, 2);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize());
    // Another listing at the same address is another thread, until it sets itself.
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(m_pThread.get());
    // The support still has the generation of the first listing, so the new one does not match
    // although the address is the same.
    support.SystemsMgmtCallback("Name", 1, 2);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize());
    // Setting the thread again takes up the generation of the current listing, and posts arrive
    // once more.
    SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
    EXPECT_TRUE(SystemsManagementSupport::PostToSystemsManagementThread(
        ThesselFactory::GetThesselFactory()->GetNewEventPacket("ANY", "Tests"), false));
    EXPECT_TRUE(Next() != nullptr);
}

namespace
{

// The ids of the packets queued to the thread, in order; the queue is emptied.
std::vector<std::string> TakeIds(TestThread& thread)
{
    // Packets are deleted as they are taken, so the id and data are copied into strings first. A
    // simple event also gets its data after a colon: a callback named First becomes
    // "SMS_CALLBACK_EVENT:First", while a plain packet stays "Third".
    std::vector<std::string> vIds;
    while (EventPacket* pPacket = thread.m_Eventque.dequeue(false))
    {
        vIds.push_back(pPacket->GetPacketID());
        if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pPacket))
            vIds.back() += ":" + std::string(pSimple->GetData());
        delete pPacket;
    }
    return vIds;
}

// The packet passes to the post call, which disposes of it even when it returns false; the caller
// must not delete it.
EventPacket* Named(const char* szId)
{
    return ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Tests");
}

} // namespace

// Mended: with posts going through the validator, packets posted between the making of the
// thread and its start (its constructor's availability, the option validation's system
// events) were deleted. They are held in order and posted once the thread is listed,
// ahead of later ones, whether a post or the thread setting itself again comes first.
TEST_F(SystemsManagementSupportTest, PacketsPostedBeforeTheThreadIsListedAreHeldAndPostedInOrder)
{
    for (const bool bSetAgainFirst : {false, true})
    {
        SCOPED_TRACE(bSetAgainFirst ? "set again at its start" : "posted to after its listing");
        // Made directly and not through NewListedTestThread, so the validator does not know it
        // yet.
        TestThread early;
        SystemsManagementSupport::SetSystemsManagementThread(&early);
        SystemsManagementSupport support(true);
        support.SystemEventExt(SystemEventIdEnum::CONFIGURATION_STATUS, "data", "info", 6);
        support.SystemsMgmtCallback("First", 1, 2);
        // True means the packet was accepted: the queue is still empty after this call, and the
        // three packets exist only as held ones.
        EXPECT_TRUE(SystemsManagementSupport::PostToSystemsManagementThread(Named("Third"), false));
        EXPECT_EQ(0u, early.m_Eventque.getSize());
        EXPECT_EQ(m_nPackets + 3, EventPacket::s_ObjectCount) << "held packets are kept";

        // Listed, as its start lists it.
        ThreadValidator::GetThreadValidator()->AddValidThreadPtr(&early);
        if (bSetAgainFirst)
            SystemsManagementSupport::SetSystemsManagementThread(&early);
        // When the thread has not set itself again, this post is the first to find the listing and
        // must bring the three held packets in ahead of its own.
        EXPECT_TRUE(SystemsManagementSupport::PostToSystemsManagementThread(Named("Fourth"), false));
        // In this order the held packets have already gone out, so setting the thread again must
        // not post them twice; the list of exactly five ids would show it.
        if (!bSetAgainFirst)
            SystemsManagementSupport::SetSystemsManagementThread(&early);
        EXPECT_TRUE(SystemsManagementSupport::PostToSystemsManagementThread(Named("Fifth"), false));
        EXPECT_EQ((std::vector<std::string>{EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, "SMS_CALLBACK_EVENT:First",
                                            "Third", "Fourth", "Fifth"}),
                  TakeIds(early));
        // The local thread ends with this round, so the support is pointed back at the fixture's
        // thread first.
        SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
        EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount);
    }
}

// Held packets are bounded, and deleted when the thread goes without being listed.
TEST_F(SystemsManagementSupportTest, HeldPacketsAreBoundedAndDeletedWhenTheThreadGoesUnlisted)
{
    // Repeats the support's own limit, so the two have to change together.
    const int kBound = 512;
    TestThread early;
    SystemsManagementSupport::SetSystemsManagementThread(&early);
    testing::internal::CaptureStderr();
    int nHeld = 0;
    // 522 posts: the first 512 are held and return true, the last 10 return false and are deleted,
    // which leaves the live count at the baseline plus 512.
    for (int i = 0; i < kBound + 10; ++i)
        nHeld += SystemsManagementSupport::PostToSystemsManagementThread(Named("Early"), false) ? 1 : 0;
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kBound, nHeld);
    EXPECT_EQ(m_nPackets + kBound, EventPacket::s_ObjectCount);
    // One line break in the captured text means one message for all ten refusals, not one each.
    EXPECT_EQ(1, static_cast<int>(std::count(strErr.begin(), strErr.end(), '\n'))) << strErr;
    EXPECT_NE(std::string::npos, strErr.find("the thread has not started")) << strErr;

    // Its end, as the thread's destructor tells it: the held packets go with it.
    SystemsManagementSupport::SetSystemsManagementThread(nullptr);
    EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount);
    // Listing and setting the same thread after its held packets were dropped must bring none of
    // them back.
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(&early);
    SystemsManagementSupport::SetSystemsManagementThread(&early);
    EXPECT_EQ(0u, early.m_Eventque.getSize());
    // Needed before the local thread goes out of scope, so that the support does not keep its
    // address.
    SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
}

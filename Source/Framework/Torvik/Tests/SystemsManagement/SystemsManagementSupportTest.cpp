// The systems-management support: what each operation posts to the systems-management
// thread (an unstarted test thread stands in, so the packets stay in its queue), and that
// without that thread nothing is kept.
#include <memory>
#include <string>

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

class SystemsManagementSupportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        m_pThread.reset(NewListedTestThread());
        SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
        m_nPackets = EventPacket::s_ObjectCount;
    }

    void TearDown() override
    {
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
        EXPECT_EQ(0u, m_pThread->m_Eventque.getSize()) << "packets not looked at";
        m_pThread.reset();
        EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount) << "packets left alive";
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    // The next packet the support posted; the test owns it.
    std::unique_ptr<EventPacket> Next()
    {
        return std::unique_ptr<EventPacket>(m_pThread->m_Eventque.dequeue(false));
    }

    static SystemsManagementPacketType* Body(EventPacket* pPacket)
    {
        SystemsManagementPacket* pSystems = dynamic_cast<SystemsManagementPacket*>(pPacket);
        return pSystems != nullptr ? dynamic_cast<SystemsManagementPacketType*>(pSystems->GetPacketDataPtr()) : nullptr;
    }

    std::unique_ptr<TestThread> m_pThread;
    LONG m_nPackets = 0;
};

} // namespace

TEST_F(SystemsManagementSupportTest, ASystemEventCarriesItsFieldsAndSeverityFromTheSourceName)
{
    SystemsManagementSupport support(true);
    support.SetSourceName("Lane");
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
    const std::pair<std::string, std::string> fields[] = {
        {"", pEvent->GetQuorTransactionID()},       {"Aisle", pEvent->GetSaActivity()},
        {"Ref", pEvent->GetSaReferenceID()},        {"true", pEvent->GetSystemHalted()},
        {"item", pEvent->GetDBItemID()},            {"12.5", pEvent->GetWeight()},
        {"21", pEvent->GetAgeEntered()},            {"<CaptureData>%s</CaptureData>", pEvent->GetEventSpecificData()},
        {"info", pEvent->GetAdditionalInformation()}, {"", pEvent->GetDebugContextData()},
    };
    for (const auto& field : fields)
        EXPECT_EQ(field.first, field.second);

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
    support.SystemEventExt(SystemEventIdEnum("NoSuchEvent"), "data", "info", 2);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize());
}

TEST_F(SystemsManagementSupportTest, AnAvailabilityStateIsPostedWithItsInformation)
{
    SystemsManagementSupport support(true);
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
    std::unique_ptr<XMLDataWrapper> pEmpty(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    support.SystemLoggingExt("Tender", pEmpty.get(), 3);
    support.SystemLoggingExt("Tender", nullptr, 3);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize()) << "no loaded document, nothing posted";

    std::unique_ptr<XMLDataWrapper> pDocument(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Log><Amount>5</Amount></Log>", false));
    support.SystemLoggingExt("Tender", pDocument.get(), 3);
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
    support.SystemsMgmtCallback("Name", 1, 2);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize());
    // Another listing at the same address is another thread, until it sets itself.
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(m_pThread.get());
    support.SystemsMgmtCallback("Name", 1, 2);
    EXPECT_EQ(0u, m_pThread->m_Eventque.getSize());
    SystemsManagementSupport::SetSystemsManagementThread(m_pThread.get());
    EXPECT_TRUE(SystemsManagementSupport::PostToSystemsManagementThread(
        ThesselFactory::GetThesselFactory()->GetNewEventPacket("ANY", "Tests"), false));
    EXPECT_TRUE(Next() != nullptr);
}

// A test lane of three item slots for the item admission and command tests: metric units on
// request, its log messages and recoveries recorded, and a removal that can be made to take
// nothing out (a lane's replacement that fails).
#pragma once

#include <string>
#include <vector>

#include "CaldenEnums.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "Items/ItemHandlerFixture.h"
#include "ThesselFactory.h"
#include "nls.h"

namespace ItemHandlerTesting
{

// A locale that answers metric units or not, whatever the process locale is.
class ItemCommandUnits : public CNLS
{
public:
    explicit ItemCommandUnits(bool bMetric) : CNLS(true), m_bMetric(bMetric) {}
    bool UseMetric() override { return m_bMetric; }

private:
    bool m_bMetric;
};

class ItemCommandLane : public TestItemLane
{
public:
    ItemCommandLane(DeviceThreadBase* pSource) : TestItemLane(pSource, "Tests", "IH-Lane") {}

    int GetMaxItemLen() override { return RECORD_POOL_SIZE; }
    bool SendLogMsg2Ctrl(ItemMotionBaseStr* Item, const char* szRequestId, ItemValidationStatusType eStatus) override
    {
        m_logs.push_back(std::string(szRequestId) + " " + std::string(eStatus.StringOf()) + " " +
                         (Item != nullptr && Item->ItemLog != nullptr ? std::string(Item->ItemLog->GetValidationStatus().StringOf())
                                                                      : std::string("-")));
        return true;
    }
    void RemoveItemRecord(const char* szRequestId) override
    {
        if (!m_bRemovalFails)
            TestItemLane::RemoveItemRecord(szRequestId);
    }
    void InitRecovery() override { ++m_nRecoveries; }

    void UseMetric(bool bMetric) { m_nls.reset(new ItemCommandUnits(bMetric)); }
    ItemHandlerSupport* Support() { return m_IH_Support.get(); }
    bool OperationSuspended() const { return m_bOperationSuspended; }
    bool WarnSkip() { return WarnWhenEverySecurityCheckIsSkipped(); }

    std::vector<std::string> m_logs;
    bool m_bRemovalFails = false;
    int m_nRecoveries = 0;
};

class ItemCommandTest : public ItemHandlerTest
{
protected:
    void TearDown() override
    {
        m_lane.reset();
        m_source.Clear();
        ItemHandlerTest::TearDown();
    }

    // The lane made and initialised on "PortDevices", open, in state eState.
    void MakeOpenLane(int eState = TestItemLane::TEST_LANE_INACTIVE)
    {
        ServeConfigs();
        ASSERT_FALSE(HasFatalFailure());
        m_pLane = new ItemCommandLane(&m_source);
        m_lane.reset(m_pLane);
        m_lane->InitializeDevice("PortDevices");
        m_lane->Control().Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        m_lane->Control().NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        m_lane->Control().State = eState;
        m_lane->Control().SecurityMode = SecurityModeEnum::FULL_SECURITY;
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }

    // A command of class "ItemHandler" from "App" with that document (none when empty).
    bool Command(const char* szCommand, const std::string& strXml = "")
    {
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler", szCommand, "App"));
        if (!strXml.empty())
            pPacket->SetData(strXml.c_str());
        return m_lane->ProcessItemHandlerCommand(pPacket.get());
    }

    bool Scan(const std::string& strRequestID, const std::string& strEntry = "")
    {
        return Command(ItemHandlerDeviceBase::ITEM_SCANNED_MSG, "<PurchaseRequest><RequestID>" + strRequestID +
                                                                    "</RequestID><TarviaItemEntry>" + strEntry +
                                                                    "</TarviaItemEntry></PurchaseRequest>");
    }

    // The mode responses sent: "command ack mode nak-reason".
    std::vector<std::string> Responses() const
    {
        std::vector<std::string> lines;
        for (const SentPacket& sent : m_source.m_sent)
            if (DeviceControlPacket* pControl = sent.Control())
                if (std::string(pControl->GetCommand()).find("_RESPONSE") != std::string::npos)
                    lines.push_back(std::string(pControl->GetCommand()) + " " + sent.Data("//ValidStartMode") + " " +
                                    sent.Data("//CurrentMode") + " " + sent.Data("//NakReason"));
        return lines;
    }

    int Traces(CaptureLevelType::ContainedValues eLevel, const char* szText)
    {
        return CaptureRecord::Get().Count(eLevel, szText);
    }

    ItemCommandLane* m_pLane = nullptr;
};

} // namespace ItemHandlerTesting

// The full lane in a running lane tree, for scenarios on the real threads: the device thread
// "ItemHandlerThread" makes the full-lane handler by name (with its own validation support),
// the security-module thread "SecMod" and its USB link reach the simulated board, whose
// port 6 carries the arch, bagging-sensor and scale messages; "ConveyorSecurityModuleThread",
// named by the "ItemHandlerDeviceConfig" option, is a recording child of "ItemHandlerThread"
// that reports itself connected and keeps every frame the lane sends it; "App" is the
// recording application (through its proxy "AppIH"); "Clock" runs the timers.
// With m_bSimulatedConveyor set before the start, "ConveyorSecurityModuleThread" is instead
// the handler's proxy of a second security-module thread "ConvSecMod", whose USB link
// reaches the simulated conveyor controller; the frames are then those the controller took.
//
// StartFullLaneTree carries the lane start-up to its end: lane open, security module ready
// (the board's version reply), devices and interface ready, and the bagging-area listener,
// after which the start-up belts run (1-2-0). Timer expiries the scenarios need before their
// time are injected into "ItemHandlerThread"; the thread hands on only expiries of timers
// that are set and not killed since (it keeps a one-shot timer so after its expiry).
//
// Every wait is on an event (a frame, a message, a trace line), bounded by ten seconds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DevicePacket.h"
#include "DeviceThread.h"
#include "Items/ItemHandlerFixture.h"
#include "ThreadBase.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimConveyor.h"
#include "UsbBoardSimFullLane.h"
#include "UsbBoardSimItems.h"
#include "XMLDataWrapper.h"

namespace FullLaneTree
{

using ThreadTestSupport::WaitUntil;

// The frames a recording conveyor thread was sent, as texts: belt frames "front-rear-bag"
// ("2-0-0"), any other frame its data characters ("A2").
struct ConveyorFrames
{
    std::mutex Lock;
    std::vector<std::string> Frames;
};

// One item's security record, as the real validation support reads it: one weight range
// and one height range (hundredths of an inch).
struct ItemSecurity
{
    int nWeightMin = 240;
    int nWeightMax = 260;
    int nHeightMin = 250;
    int nHeightMax = 350;
    const char* szItemType = "NORMAL";
};

class FullLaneTreeTest : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    static constexpr const char* kConveyor = "ConveyorSecurityModuleThread";

    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        m_options["SecurityMode"] = "FULL_SECURITY";
        // Every item is checked: the lane draws no item to skip.
        m_options["LaneType"] = "LTYPE_FULL_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnFullLanes"] = "100";
        for (const char* szOption : {"TurnOnYellowSecurityLightWhenSkippingSecurityOnItem", "AllowZeroWgtForNewItem",
                                     "TreatNewItemsAsLong"})
            m_options.emplace(szOption, "false");
        for (const char* szOption : {"ToleranceForZeroWeight", "EASDeactivatorTimerLength", "NewItemZeroWgtTolerance",
                                     "EstablishedNonZeroOverrideItemValidationTime"})
            m_options.emplace(szOption, "0");
        // Below this the scale counts the belts as empty.
        m_options["ToleranceForWeightRequiredItems"] = "300";
        // Long enough that no prompt comes while a scenario runs.
        m_options["NotOnBeltWarningTimer1"] = "5000";
        m_options["NotOnBeltWarningTimer2"] = "6000";
        m_options["NotOnBeltWarningTimer3"] = "7000";
        m_strDeviceConfig = std::string("<ItemHandlerDeviceConfig><IHDevices hardwarefamily='vantrel'><SecurityLights>"
                                        "None</SecurityLights><ConveyorSecurityModuleThread>") +
                            kConveyor + "</ConveyorSecurityModuleThread></IHDevices></ItemHandlerDeviceConfig>";
    }

    // The tree started and the lane taken through its start-up; with bListener the
    // bagging-area listener registers and the call returns once the start-up belts run,
    // without it once the interface is ready (the lane then waits for a listener).
    void StartFullLaneTree(bool bListener = true)
    {
        UsbBoardSim::SetBoardVersion("0102");
        UsbBoardSim::SetScaleWeight('0', 0, 0);
        if (m_bSimulatedConveyor)
        {
            UsbBoardSim::Attach(UsbDeviceIds::kControllerVendorId, UsbDeviceIds::kConveyorControllerProductId);
            StartItemLane("FullLaneDev", Child(kConveyor, "torvik.dll", "CreateNewProxyThread", "ConvSecMod"),
                          Child("ConvSecMod", "wendral.dll", "CreateNewSecurityModuleThread", ""),
                          "<ThreadChildList UniqueName=\"ConvSecMod\">" +
                              Child("ConvLink", "torvik.dll", "CreateNewLinuxUsbThread", "Conveyor") +
                              "</ThreadChildList>");
        }
        else
            StartItemLane("FullLaneDev", Child(kConveyor, "TorvikTestThreads.dll", "CreateNewTestThread", ""));
        ASSERT_FALSE(HasFatalFailure());
        WatchApplication();
        ASSERT_FALSE(HasFatalFailure());
        if (!m_bSimulatedConveyor)
        {
            WatchConveyor();
            ASSERT_FALSE(HasFatalFailure());
            // The conveyor thread tells its parent it is connected.
            PostInto("ItemHandlerThread", ThesselFactory::GetThesselFactory()->GetNewDevicePacket(
                                              EventPacket::DEVICE_CONNECTED_PACKET_ID, kConveyor));
            ASSERT_TRUE(WaitForTrace("Conveyor Thread status: "));
        }

        const UsbBoardSim::PortState before = UsbBoardSim::Port(6);
        PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
        ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > before.nOpens; }, std::chrono::seconds(10)));
        // The conveyor's module takes the port the lane opens on it and tells the lane its
        // link is up.
        if (m_bSimulatedConveyor)
        {
            ASSERT_TRUE(WaitForTrace("Conveyor Thread status: QUOR_EVENT_DEVICE_CONNECTED"));
        }
        // The status request asks the board for its version; the reply readies the devices,
        // and the interface-ready packet the handler posts itself ends the wait for them.
        Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
        ASSERT_TRUE(WaitForTrace("Item Handler Devices reported Ready"));
        ASSERT_TRUE(WaitForTrace("Passing through EXIT_LANE_STARTUP"));
        if (!bListener)
            return;
        Listen();
        ASSERT_TRUE(WaitForBelts({"1-2-0"}));
    }

    // The application asks for the bagging-area sensor's status, which makes it the
    // sensor's listener.
    void Listen() { Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "BaggingAreaSensor"); }

    // ---- what goes in ----

    // An item-handler command from the application with that document.
    void Command(const char* szCommand, const std::string& strXml = "")
    {
        Request("AppIH", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", szCommand, strXml);
    }
    void Scan(const std::string& strId)
    {
        Command(ItemHandlerDeviceBase::ITEM_SCANNED_MSG,
                "<PurchaseRequest><RequestID>" + strId + "</RequestID></PurchaseRequest>");
    }
    void SendSecurityRecord(const std::string& strId, const ItemSecurity& item = ItemSecurity())
    {
        Command(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG, SecurityRecordXml(strId, item));
    }
    static std::string SecurityRecordXml(const std::string& strId, const ItemSecurity& item)
    {
        return "<SecurityRecord><RequestID>" + strId + "</RequestID><ItemID>4011</ItemID><ItemType>" +
               item.szItemType + "</ItemType><Weights><WeightRecord><WeightMin>" + std::to_string(item.nWeightMin) +
               "</WeightMin><WeightMax>" + std::to_string(item.nWeightMax) +
               "</WeightMax></WeightRecord></Weights><Heights><HeightRecord><ActiveHeights>1</ActiveHeights>"
               "<Height1Min>" +
               std::to_string(item.nHeightMin) + "</Height1Min><Height1Max>" + std::to_string(item.nHeightMax) +
               "</Height1Max></HeightRecord></Heights></SecurityRecord>";
    }
    // The sale record: one line of that quantity.
    void SendSaleRecord(const std::string& strId, int nQuantity = 1)
    {
        Command(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,
                "<AddItemResponse><RequestID>" + strId +
                    "</RequestID><LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>" + std::to_string(nQuantity) +
                    "</Quantity></LineItem></AddItemResponse>");
    }
    // One message of the board on port 6 (arches "aF1000000", scale "s0000025000", ...).
    static void BoardSends(const std::string& strData)
    {
        ASSERT_TRUE(UsbBoardSim::ItemMessageSends(strData)) << strData;
    }
    // The scale now holds that weight: the board sends its stable reading and answers the
    // lane's weight requests with it from now on, as a real scale answers with what lies on it.
    static void ScaleReads(int nWeight)
    {
        UsbBoardSim::SetScaleWeight('0', nWeight, 0);
        BoardSends(UsbBoardSim::ScaleMessage('0', nWeight, 0, false));
    }
    // The expiry of that timer, handed to the lane's thread as the timer thread would.
    void Expire(unsigned int nId)
    {
        TimerEventPacket* pExpiry = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
            TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "Clock");
        pExpiry->SetTimerId(nId);
        PostInto("ItemHandlerThread", pExpiry);
    }
    // The timer was set on the lane's thread and not killed since (an expiry leaves it so).
    bool TimerActive(unsigned int nId)
    {
        ThreadBase* pThread = m_pRoot->FindDecendentThreadByUniqueName("ItemHandlerThread");
        TimerSupport* pTimers = pThread != nullptr ? pThread->GetTimerSupport() : nullptr;
        return pTimers != nullptr && pTimers->IsTimerActive(nId);
    }
    // Waits until the timer is set (the lane's thread may set it after a frame it sent).
    bool WaitForTimer(unsigned int nId)
    {
        return WaitUntil([&] { return TimerActive(nId); }, std::chrono::seconds(10));
    }

    // Returns once the lane's thread has served everything the application and the test sent
    // it before: a status request on the commands' way, whose answer comes after theirs.
    void Settle()
    {
        const size_t nStatus = AppLines("ItemHandler/ItemHandler online=").size();
        Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
        ASSERT_TRUE(WaitForApp("ItemHandler/ItemHandler online=", nStatus + 1));
    }

    // ---- what comes out ----

    std::vector<std::string> ConveyorSeen()
    {
        if (m_bSimulatedConveyor)
        {
            std::vector<std::string> frames;
            const std::vector<std::string> commands = UsbBoardSim::ConveyorCommands();
            for (size_t n = m_nConveyorSeenFrom; n < commands.size(); ++n)
                frames.push_back(ConveyorFrameText(commands[n]));
            return frames;
        }
        std::lock_guard<std::mutex> lock(m_conveyor->Lock);
        return m_conveyor->Frames;
    }
    // The belt frames the conveyor got, in order.
    std::vector<std::string> Belts()
    {
        std::vector<std::string> belts;
        for (const std::string& strFrame : ConveyorSeen())
            if (strFrame.size() == 5 && strFrame[1] == '-')
                belts.push_back(strFrame);
        return belts;
    }
    // Waits until the belt frames are exactly these.
    bool WaitForBelts(const std::vector<std::string>& belts)
    {
        return WaitUntil([&] { return Belts() == belts; }, std::chrono::seconds(10));
    }
    // The application's lines with that part: "<id> from <source> <class>/<name>", the
    // command ("cmd="), and for item results the request and status ("request=A
    // status=VALIDATED"), for mode answers "ack=", "nak=", "mode=".
    std::vector<std::string> AppLines(const std::string& strPart) { return EventsWith(strPart); }
    bool WaitForApp(const std::string& strPart, size_t nCount = 1) { return WaitForEvents(strPart, nCount); }
    static bool WaitForTrace(const std::string& strPart, size_t nCount = 1)
    {
        return WaitUntil([&] { return CaptureCount(strPart) >= nCount; }, std::chrono::seconds(10));
    }

    // Forgets the frames, the application's lines and the trace lines seen so far.
    void ClearRecords()
    {
        {
            std::lock_guard<std::mutex> lock(m_conveyor->Lock);
            m_conveyor->Frames.clear();
        }
        m_nConveyorSeenFrom = UsbBoardSim::ConveyorCommands().size();
        std::shared_ptr<Received> pApp = m_received["App"];
        {
            std::lock_guard<std::mutex> lock(pApp->Lock);
            pApp->Lines.clear();
        }
        CaptureRecord::Get().Clear();
    }

    // Set before StartFullLaneTree: the simulated conveyor controller behind its own module.
    bool m_bSimulatedConveyor = false;

private:
    // A belt frame "front-rear-bag"; any other frame as its data characters.
    static std::string ConveyorFrameText(const std::string& strData)
    {
        if (strData.size() >= 4 && strData[0] == 'C')
            return std::string{strData[1], '-', strData[2], '-', strData[3]};
        return strData;
    }

    void WatchApplication()
    {
        RecordingThread* pThread = Find("App");
        ASSERT_NE(nullptr, pThread);
        std::shared_ptr<Received> pReceived = m_received["App"] = std::make_shared<Received>();
        pThread->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            std::string strLine = Describe(packet);
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet))
            {
                if (!pControl->GetCommand().empty())
                    strLine += " cmd=" + std::string(pControl->GetCommand());
                XMLDataWrapper* pData = pControl->GetContainedDataPtr();
                if (pData != nullptr && pData->Loaded())
                    for (const auto& field : {std::make_pair("request=", "//ItemHandlerLogData/RequestID"),
                                              std::make_pair("status=", "//ItemHandlerLogData/ValidationStatus"),
                                              std::make_pair("ack=", "//ValidStartMode"),
                                              std::make_pair("nak=", "//NakReason"),
                                              std::make_pair("mode=", "//CurrentMode")})
                    {
                        const std::string strValue = pData->GetDataStr(field.second, TRUE).c_str();
                        if (!strValue.empty())
                            strLine += std::string(" ") + field.first + strValue;
                    }
            }
            std::lock_guard<std::mutex> lock(pReceived->Lock);
            pReceived->Lines.push_back(strLine);
        });
    }

    void WatchConveyor()
    {
        RecordingThread* pThread = Find(kConveyor);
        ASSERT_NE(nullptr, pThread);
        std::shared_ptr<ConveyorFrames> pFrames = m_conveyor;
        pThread->SetOnEvent([pFrames](RecordingThread&, EventPacket& packet) {
            DevicePacket* pDevice = dynamic_cast<DevicePacket*>(&packet);
            if (pDevice == nullptr)
                return;
            const DevicePacket::DataMsgStr* p = pDevice->GetContainedData();
            const std::string strFrame =
                ConveyorFrameText(std::string(reinterpret_cast<const char*>(p->DeviceData), p->DataLength));
            std::lock_guard<std::mutex> lock(pFrames->Lock);
            pFrames->Frames.push_back(strFrame);
        });
    }

    std::shared_ptr<ConveyorFrames> m_conveyor = std::make_shared<ConveyorFrames>();
    size_t m_nConveyorSeenFrom = 0;
};

} // namespace FullLaneTree

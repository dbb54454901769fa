// The frame of the item handler base tests. Two ways to run the test lane:
// - on a recording controlling source (MakeLane): the test's own thread calls the handler
//   and reads what it sent, the timers it set and its records, with the options of the
//   view "PortDevices" served through a real option store;
// - in a lane tree (the port devices' tree plus a device thread "ItemHandlerThread" made by name with the
//   test lane and the requesting thread's proxy "AppIH"), on the simulated board.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DeviceThread.h"
#include "Devices/DeviceProbe.h"
#include "KioskLaneItemHandler.h"
#include "SecurityModule/PortDevicesFixture.h"
#include "TestItemLane.h"
#include "ThreadProbe.h"
#include "TimerEventPacket.h"
#include "UsbBoardSimItems.h"

namespace ItemHandlerTesting
{

using ThreadTestSupport::WaitUntil;

// One TimerControl call: option, id, first length.
struct TimerCall
{
    int nOption;
    unsigned int nId;
    unsigned long nLength;
    bool operator==(const TimerCall& other) const
    {
        return nOption == other.nOption && nId == other.nId && nLength == other.nLength;
    }
};

class ItemRecordingSource : public RecordingSource
{
public:
    void TimerControl(TimerOption option, unsigned int nId, unsigned long nLength, unsigned long, long) override
    {
        m_timers.push_back(TimerCall{static_cast<int>(option), nId, nLength});
    }
    zelkString GetThreadUniqueName() override { return "IH"; }

    // The belt frames sent to the conveyor's thread: "front-rear-bag".
    std::vector<std::string> BeltFrames() const
    {
        std::vector<std::string> frames;
        for (const SentPacket& sent : m_sent)
        {
            auto* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get());
            if (pPacket == nullptr || sent.Route != "child:ConveyorSecurityModuleThread")
                continue;
            const DevicePacket::DataMsgStr* p = pPacket->GetContainedData();
            if (p->DataLength >= 4 && p->DeviceData[0] == 'C')
                frames.push_back(std::string{static_cast<char>(p->DeviceData[1]), '-', static_cast<char>(p->DeviceData[2]),
                                             '-', static_cast<char>(p->DeviceData[3])});
        }
        return frames;
    }

    // The board frames sent to children: (peripheral, command) pairs of port 6 packet data,
    // as two-character texts; other board packets as "port/command" and ":" with their
    // data bytes as decimal digits ("6/1:1621").
    std::vector<std::string> BoardFrames() const
    {
        std::vector<std::string> frames;
        for (const SentPacket& sent : m_sent)
        {
            DevicePacket* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get());
            if (pPacket == nullptr || sent.Route.rfind("child:", 0) != 0)
                continue;
            DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
            if (pRecord->DeviceAddress == 6 && pRecord->DeviceCommand == 6 && pRecord->DataLength == 2)
                frames.push_back(std::string(1, static_cast<char>(pRecord->DeviceData[0])) +
                                 std::string(1, static_cast<char>(pRecord->DeviceData[1])));
            else
            {
                std::string strFrame =
                    std::to_string(pRecord->DeviceAddress) + "/" + std::to_string(pRecord->DeviceCommand);
                for (int n = 0; n < pRecord->DataLength; ++n)
                    strFrame += (n == 0 ? ":" : "") + std::to_string(pRecord->DeviceData[n]);
                frames.push_back(strFrame);
            }
        }
        return frames;
    }
    // The device control packets sent: "route id cmd=command".
    std::vector<std::string> ControlLines() const
    {
        std::vector<std::string> lines;
        for (const SentPacket& sent : m_sent)
            if (DeviceControlPacket* pControl = sent.Control())
                lines.push_back(sent.Route + " " + std::string(pControl->GetPacketID()) + " " +
                                std::string(pControl->GetDeviceClass()) + " cmd=" + std::string(pControl->GetCommand()));
        return lines;
    }
    // How many control packets carried a command ending in szCommand.
    int CommandsSent(const char* szCommand) const
    {
        int nCount = 0;
        for (const std::string& strLine : ControlLines())
            if (strLine.size() >= std::strlen(szCommand) &&
                strLine.compare(strLine.size() - std::strlen(szCommand), std::string::npos, szCommand) == 0)
                ++nCount;
        return nCount;
    }
    // The device errors sent: their "ErrorKey" texts.
    std::vector<std::string> ErrorKeys() const
    {
        std::vector<std::string> keys;
        for (const SentPacket& sent : m_sent)
            if (sent.Packet && sent.Packet->GetPacketID() == "DEVICE_ERROR_PACKET_ID")
                keys.push_back(sent.Data("//ErrorKey"));
        return keys;
    }
    void Clear()
    {
        m_sent.clear();
        m_timers.clear();
    }

    std::vector<TimerCall> m_timers;
};

// The kiosk with the accessors the cases shared with the test lane read.
class FixtureKioskLane : public KioskLaneItemHandler
{
public:
    explicit FixtureKioskLane(DeviceThreadBase* pSource) : KioskLaneItemHandler(pSource, "Tests", "IH-Lane") {}
    const std::vector<zelkString>& ItemHandlerProxies() const { return m_ItemHandlerProxies; }
    const std::vector<SetTimerStr>& SetTimers() const { return m_SetTimerList; }
    const std::vector<CommandMap>& CachedCommands() const { return m_CachedCommands; }
    bool RequestWeightPending() const { return m_bRequestWeightPending; }
    bool DeviceInitializing() const { return m_DeviceInitializing; }
    const std::vector<IHDeviceStr>& SubDevices() const { return m_IHDevices; }
    zelkString ConveyorThread() const { return m_sConveyorSecurityModuleThread; }
    int ConveyorAddress() const { return m_nConveyorAddress; }
    bool ConveyorOnline() const { return m_bConveyorOnline; }
};

class ItemHandlerTest : public PortDevicesTesting::PortDevicesTest
{
protected:
    void SetUp() override
    {
        PortDevicesTest::SetUp();
        ItemLaneLog::Clear();
        m_options["LaneHardwareFamily"] = "vantrel";
        m_options["EASRedLightTimerLength"] = "5";
        m_options["SimulateSecurityResponse"] = "false";
        m_options["EnableDeviceDataCapture"] = "false";
    }

    void TearDown() override
    {
        m_kiosk.reset();
        m_lane.reset();
        m_source.Clear();
        PortDevicesTest::TearDown();
    }

    // The test lane on the recording source, initialised on "PortDevices".
    void MakeLane(bool bInitialize = true)
    {
        ServeConfigs();
        ASSERT_FALSE(HasFatalFailure());
        if (m_bKioskLane)
            m_kiosk.reset(new FixtureKioskLane(&m_source));
        else
            m_lane.reset(new TestItemLane(&m_source, "Tests", "IH-Lane"));
        if (bInitialize)
            Handler()->InitializeDevice("PortDevices");
    }

    // The handler made by MakeLane: the kiosk or the test lane.
    ItemHandlerDeviceBase* Handler()
    {
        if (m_bKioskLane)
            return m_kiosk.get();
        return m_lane.get();
    }
    ItemHandlerDeviceBase::ItemControlBaseStr& BaseControl()
    {
        if (m_bKioskLane)
            return m_kiosk->Control();
        return m_lane->Control();
    }
    void SetState(int nState)
    {
        if (m_bKioskLane)
            m_kiosk->Control().State = nState;
        else
            m_lane->Control().State = nState;
    }
    void SetAction(int nAction, bool bNewToo = false)
    {
        if (m_bKioskLane)
        {
            m_kiosk->Control().Action = nAction;
            if (bNewToo)
                m_kiosk->Control().NewAction = nAction;
        }
        else
        {
            m_lane->Control().Action = nAction;
            if (bNewToo)
                m_lane->Control().NewAction = nAction;
        }
    }
    const std::vector<zelkString>& Proxies() { return m_bKioskLane ? m_kiosk->ItemHandlerProxies() : m_lane->ItemHandlerProxies(); }
    const std::vector<ItemHandlerDeviceBase::IHDeviceStr>& SubDevices()
    {
        return m_bKioskLane ? m_kiosk->SubDevices() : m_lane->SubDevices();
    }
    zelkString ConveyorThread() { return m_bKioskLane ? m_kiosk->ConveyorThread() : m_lane->ConveyorThread(); }
    int ConveyorAddress() { return m_bKioskLane ? m_kiosk->ConveyorAddress() : m_lane->ConveyorAddress(); }
    bool ConveyorOnline() { return m_bKioskLane ? m_kiosk->ConveyorOnline() : m_lane->ConveyorOnline(); }
    // The handler destroyed.
    void DropLane()
    {
        m_kiosk.reset();
        m_lane.reset();
    }
    bool Initializing() { return m_bKioskLane ? m_kiosk->DeviceInitializing() : m_lane->DeviceInitializing(); }
    bool WeightRequestPending()
    {
        return m_bKioskLane ? m_kiosk->RequestWeightPending() : m_lane->RequestWeightPending();
    }
    const std::vector<CommandMap>& HeldCommands()
    {
        return m_bKioskLane ? m_kiosk->CachedCommands() : m_lane->CachedCommands();
    }
    const std::vector<ItemHandlerDeviceBase::SetTimerStr>& ItemTimers()
    {
        return m_bKioskLane ? m_kiosk->SetTimers() : m_lane->SetTimers();
    }

    // The port-6 connection notice from the security-module thread "SecMod".
    void Connect()
    {
        std::unique_ptr<DevicePacket> pNotice(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "SecMod"));
        Handler()->ProcessDeviceData(pNotice.get());
    }

    // One board packet of port 6 with that command and those data bytes; nLength < 0: their
    // count. The handler's result.
    bool BoardMessage(const std::string& strData, int nCommand = 6, int nLength = -1)
    {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = static_cast<uint8_t>(nCommand);
        pRecord->DataLength = static_cast<uint8_t>(nLength < 0 ? static_cast<int>(strData.size()) : nLength);
        std::memcpy(pRecord->DeviceData, strData.data(), std::min<size_t>(strData.size(), 252));
        return Handler()->ProcessDeviceData(pPacket.get());
    }

    bool Control(const char* szId, const char* szClass, const char* szName, const char* szCommand = "",
                 const char* szSource = "App")
    {
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(szId, szClass, szName, szCommand, szSource));
        return Handler()->ProcessControlData(pPacket.get());
    }

    bool Generic(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "App"));
        return Handler()->ProcessGenericPacket(pPacket.get());
    }

    std::vector<std::string> Calls(const char* szCall)
    {
        std::vector<std::string> args;
        for (const ItemLaneCall& call : ItemLaneLog::Of("IH-Lane", szCall))
            args.push_back(call.strArgs);
        return args;
    }

    // The lane tree: the port devices' threads (the master claims port 6 as it starts) and
    // the device thread "ItemHandlerThread" with the test lane (or the device entry given),
    // reaching "SecMod" through "IHSecMod"; App
    // reaches it through "AppIH". Returns once port 6 is open on the board.
    // strDevice: the device entry of "ItemHandlerThread"; strHandlerChildren: further
    // children of "ItemHandlerThread" (load-configuration entries); strTopChildren: further
    // children of the root, and strMoreLists the child lists of those (whole
    // "ThreadChildList" elements).
    void StartItemLane(const std::string& strDevice = "ItemHandlerDev", const std::string& strHandlerChildren = "",
                       const std::string& strTopChildren = "", const std::string& strMoreLists = "")
    {
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" + Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            Child("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", "") +
            Child("Master", "wendral.dll", "CreateNewDeviceThread", "MasterPort") +
            Child("ItemHandlerThread", "wendral.dll", "CreateNewDeviceThread", strDevice) +
            Child("App", "TorvikTestThreads.dll", "CreateNewTestThread", "") + strTopChildren +
            "</ThreadChildList><ThreadChildList UniqueName=\"SecMod\">" +
            Child("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
            "</ThreadChildList><ThreadChildList UniqueName=\"App\">" +
            Child("AppMaster", "torvik.dll", "CreateNewProxyThread", "Master") +
            Child("AppIH", "torvik.dll", "CreateNewProxyThread", "ItemHandlerThread") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Master\">" +
            Child("MasterSecMod", "torvik.dll", "CreateNewProxyThread", "SecMod") +
            "</ThreadChildList><ThreadChildList UniqueName=\"ItemHandlerThread\">" +
            Child("IHSecMod", "torvik.dll", "CreateNewProxyThread", "SecMod") + strHandlerChildren +
            "</ThreadChildList>" + strMoreLists + "</LoadConfig>";
        ServeConfigs(strLoad);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(nullptr, StartTreeAndWait());
        WatchEvents("App");
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::Port(6).bOpen; }, std::chrono::seconds(10)));
    }

    // Waits until the handler of "ItemHandlerThread" has heard that its port is connected.
    // The security-module thread tells it so as its own open passes, and routes the
    // board's port 6 to it from then on; what it sends the board before is dropped. The
    // board's count of opens alone does not show that: the master's claim can reach the
    // board a second time after the lane opened (the security-module thread replays an
    // owned port's set-up at the connection, then sends what it held).
    bool WaitForLaneOnline()
    {
        DeviceThread* pThread =
            m_pRoot != nullptr ? dynamic_cast<DeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("ItemHandlerThread"))
                               : nullptr;
        FrameworkDeviceBase* pDevice = pThread != nullptr ? pThread->GetDeviceImpl() : nullptr;
        // Read on the handler's thread: the flag is that thread's own.
        return pDevice != nullptr &&
               ThreadTestSupport::WaitOnThread(pThread, [pDevice] { return !pDevice->GetHardwarePortOffline(); },
                                               std::chrono::seconds(10));
    }

    // The calls of that operation by any test lane, in order.
    static std::vector<std::string> LaneCalls(const char* szCall)
    {
        std::vector<std::string> args;
        for (const ItemLaneCall& call : ItemLaneLog::Entries())
            if (call.strCall == szCall)
                args.push_back(call.strArgs);
        return args;
    }
    static bool WaitForLaneCall(const char* szCall, const std::string& strArgs)
    {
        return WaitUntil(
            [&] {
                for (const std::string& strSeen : LaneCalls(szCall))
                    if (strSeen == strArgs)
                        return true;
                return false;
            },
            std::chrono::seconds(10));
    }

    int State() { return m_bKioskLane ? m_kiosk->Control().State.Value() : m_lane->Control().State.Value(); }
    int Action() { return m_bKioskLane ? m_kiosk->Control().Action.Value() : m_lane->Control().Action.Value(); }
    int NewAction()
    {
        return m_bKioskLane ? m_kiosk->Control().NewAction.Value() : m_lane->Control().NewAction.Value();
    }

    // The index of the first control line whose command is szCommand; -1: none.
    int ControlLineIndex(const char* szCommand)
    {
        const std::vector<std::string> lines = m_source.ControlLines();
        const std::string strSuffix = std::string(" cmd=") + szCommand;
        for (size_t n = 0; n < lines.size(); ++n)
            if (lines[n].size() >= strSuffix.size() &&
                lines[n].compare(lines[n].size() - strSuffix.size(), strSuffix.size(), strSuffix) == 0)
                return static_cast<int>(n);
        return -1;
    }
    // Force-validate entered: the lane in FORCE_VALIDATE with its action. The kiosk's motion
    // control settles a lane without items at once, so there it may already be back in its
    // recovery state, the scanner disabled and then readied for the next item.
    bool ForceValidated()
    {
        if (State() == ItemHandlerBaseStateEnum::FORCE_VALIDATE && NewAction() == 18)
            return true;
        if (!m_bKioskLane)
            return false;
        const int nDisabled = ControlLineIndex(ItemHandlerDeviceBase::DISABLE_ITEM_PROCESSING_MSG);
        return nDisabled >= 0 && ControlLineIndex(ItemHandlerDeviceBase::READY_NEXT_ITEM_MSG) > nDisabled &&
               State() == m_kiosk->Control().RecoveryReturnState.Value() &&
               Action() == ItemHandlerActionBaseEnum::NO_LANE_ACTION;
    }

    ItemRecordingSource m_source;
    std::unique_ptr<TestItemLane> m_lane;
    // MakeLane makes the kiosk instead of the test lane.
    bool m_bKioskLane = false;
    std::unique_ptr<FixtureKioskLane> m_kiosk;
};

// A case of the base run on the test lane and on the kiosk; the parameter is the device
// entry of "ItemHandlerThread" ("ItemHandlerDev" or "KioskDev").
template <class Fixture>
class OnEachItemLane : public Fixture, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        this->m_bKioskLane = GetParam() == "KioskDev";
    }
    bool Kiosk() const { return this->m_bKioskLane; }
};

inline std::string ItemLaneCaseName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param == "KioskDev" ? "Kiosk" : "TestLane";
}

#define ITEM_LANE_CASES_ON_EACH_LANE(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Lanes, Suite, ::testing::Values(std::string("ItemHandlerDev"), std::string("KioskDev")), \
                             ItemHandlerTesting::ItemLaneCaseName)

} // namespace ItemHandlerTesting

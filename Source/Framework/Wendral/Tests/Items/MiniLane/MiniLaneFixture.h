// The frame of the mini lane's tests: the mini-lane handler (plain or client-friendly) on
// the recording controlling source, initialised on the options of "PortDevices", its
// board port connected. The handler under test records the lane operations later work
// fills (item security, motion control, force-validate entry and processing) and the
// systems-management events it raises, and opens its records to the test.
#pragma once

#include <string>
#include <vector>

#include "CaldenEnums.h"
#include "Devices/DeviceProbe.h"
#include "Items/ItemHandlerFixture.h"
#include "MiniLaneItemHandler.h"

namespace MiniLaneTesting
{

// Derives from the handler itself, so its accessors reach members through this-> and its overrides
// see the calls the handler makes on itself. Each overridden lane operation adds one line to
// m_calls in call order instead of doing its work; a test therefore sees which step was asked for,
// but none of that step's effects. A further subclass can put a real operation back by overriding
// it again.
template <class Handler>
class RecordingMiniLane : public Handler
{
public:
    using ItemMotionStr = MiniLaneItemHandler::ItemMotionStr;
    using ItemMotionBaseStr = ItemHandlerDeviceBase::ItemMotionBaseStr;

    // The two values reset here are static and outlive any one handler, so without this a test's
    // result would depend on the tests run before it.
    explicit RecordingMiniLane(DeviceThreadBase* pSource) : Handler(pSource, "Tests", "IH-Mini")
    {
        // Every test starts as the first weight report of the process would.
        MiniLaneItemHandler::s_lTickCountOfLastMessage = 0;
        MiniLaneItemHandler::s_lLastRecieived = 0;
    }

    void ItemSecurity(ItemMotionBaseStr* Item) override
    {
        // The cast gives null both for a null Item and for a record of another type, and both are
        // recorded as "ItemSecurity -". An item in slot 0 gives "ItemSecurity 0".
        ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(Item);
        m_calls.push_back("ItemSecurity " + (pItem != nullptr ? std::to_string(pItem->ItemIndex) : std::string("-")));
    }
    void MotionControlImpl(const char*, long) override { m_calls.push_back("MotionControl"); }
    void InitForceValidateModeImpl(bool recover, const char*, long) override
    {
        m_calls.push_back(std::string("ForceValidate ") + (recover ? "recover" : "plain"));
        // The mark is read during the call, because a value read after the handler returns could
        // already have changed. It stays false when the source is not a ThreadBase.
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(this->m_ControllingSource);
        m_bShutdownMarkDuringForceValidate = pThread != nullptr && pThread->GetWaitingOnShutdownResponse();
    }
    void ProcessItemsInForceValidateMode() override { m_calls.push_back("ProcessForceValidateItems"); }
    SystemsManagementSupport* GetSystemsManagementSupport() override { return &m_systemsManagement; }

    // This and the accessors below that return references let a test put the handler into a state
    // directly, without the events that would lead there.
    MiniLaneItemHandler::ItemControlStr& List() { return this->ItemList; }
    ItemMotionStr& Buffer(int n) { return this->ItemBuffer[n]; }
    MiniLaneItemHandler::MaxSecScaleStr& Scale() { return this->SecScale; }
    int ZeroTolerance() const { return this->ToleranceForZeroWeight; }
    int EarlyBagRemovalTolerance() const { return this->m_iConfig_EarlyBagRemovalTolerance; }
    bool AllowEarlyBagRemoval() const { return this->m_bConfig_AllowEarlyBagRemoval; }
    int MaxNegativeToAutoZero() const { return this->m_nMaxNegativeToAutoZero; }
    bool& AutoZeroTimerRunning() { return this->m_bAutoZeroTimerRunning; }
    bool ItemProcessingDisabled() const { return this->m_bItemProcessingDisabled; }
    bool RequestWeightPending() const { return this->m_bRequestWeightPending; }
    bool HasTemplate() const { return this->m_SecurityMonitorMessageSrc != nullptr; }
    MiniLaneItemHandlerSupport* MiniSupport() { return this->m_MiniLaneIHSupport; }
    static long LastReceived() { return MiniLaneItemHandler::s_lLastRecieived; }
    bool& EarlyBagRemovalAsExtraItem() { return this->m_bEarlyBagRemovalAsExtraItem; }
    bool& RequestWeightPendingFlag() { return this->m_bRequestWeightPending; }
    bool& SkipBaggingActive() { return this->m_SkipBaggingActive; }
    bool& ForceTransactionComplete() { return this->m_bForceTransactionComplete; }
    bool& ReceivedClearEarly() { return this->m_bReceivedClearEarly; }
    bool& ExitSAModeAfterItemComplete() { return this->m_bExitSAModeAfterItemComplete; }
    bool& LogLateItemValidationData() { return this->m_LogLateItemValidationData; }
    bool& ItemProcessingDisabledFlag() { return this->m_bItemProcessingDisabled; }
    bool& OperationSuspended() { return this->m_bOperationSuspended; }

    std::vector<std::string> m_calls;
    bool m_bShutdownMarkDuringForceValidate = false;
    RecordingSystemsManagement m_systemsManagement;
};

using TestMiniLane = RecordingMiniLane<MiniLaneItemHandler>;
using TestClientFriendlyLane = RecordingMiniLane<ClientFriendlyMiniLaneItemHandler>;

// Lane must be constructible from a DeviceThreadBase pointer and have an m_calls list, as
// RecordingMiniLane and its subclasses do. A derived fixture fills m_options in its SetUp and then
// calls MakeMini.
template <class Lane>
class MiniLaneFixture : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    void TearDown() override
    {
        // The handler goes first, while the source it was built on is still whole.
        m_mini.reset();
        m_source.Clear();
        DebugItemHandler = false;
        ItemHandlerTest::TearDown();
    }

    // The handler made, initialised and connected; nothing it did so far is kept.
    void MakeMini(DeviceThreadBase* pSource = nullptr)
    {
        ServeConfigs();
        // A fatal assertion only leaves the function it stands in, so a failure inside
        // ServeConfigs has to be asked for here to stop the set-up.
        ASSERT_FALSE(HasFatalFailure());
        // The new handler is built before reset destroys an old one; a test that makes a second
        // handler empties m_mini first, so the two never exist side by side.
        m_mini.reset(new Lane(pSource != nullptr ? pSource : &m_source));
        m_mini->InitializeDevice("PortDevices");
        std::unique_ptr<DevicePacket> pNotice(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "SecMod"));
        m_mini->ProcessDeviceData(pNotice.get());
        // What the set-up did is recorded in three places: the source, the handler and the capture
        // record. They are emptied only after the connection notice, which may itself add to them.
        m_source.Clear();
        m_mini->m_calls.clear();
        CaptureRecord::Get().Clear();
    }

    bool Timer(unsigned int nId)
    {
        // The packet stays owned here and is destroyed on return; the handler only borrows it for
        // the call.
        std::unique_ptr<TimerEventPacket> pTimer(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket());
        pTimer->SetTimerId(nId);
        return m_mini->ProcessTimerData(pTimer.get());
    }

    bool GenericPacket(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "App"));
        return m_mini->ProcessGenericPacket(pPacket.get());
    }

    // The security-monitor messages sent: the packets of command "SecurityMonitorData".
    std::vector<const SentPacket*> MonitorMessages() const
    {
        // The pointers lead into m_source.m_sent, so the result must not be used after the source
        // is cleared or has sent more.
        std::vector<const SentPacket*> messages;
        for (const SentPacket& sent : m_source.m_sent)
            if (sent.Control() != nullptr && sent.Control()->GetCommand() == "SecurityMonitorData")
                messages.push_back(&sent);
        return messages;
    }

    int Lines(CaptureLevelType::ContainedValues eLevel, const std::string& strPart)
    {
        // Counts from the last clearing of the capture record, so a test that checks several cases
        // clears it between them.
        return CaptureRecord::Get().Count(eLevel, strPart);
    }

    std::unique_ptr<Lane> m_mini;
};

} // namespace MiniLaneTesting

// Feeds arbitrary bytes as the document of an item command of the controlling application
// to the item handler base through ProcessControlData. Input: the first byte picks the
// command (of the fifteen the base knows, and CONFIG_CHANGED_MSG), the second the lane
// state (1 to 14, 14 the lane's idle state); the rest is the document. Items that commands
// activate stay for the next input unless the pool of three is full, so later inputs meet
// items with and without records. Packets the handler sends go to a thread stand-in that
// deletes them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "FuzzInput.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerLogDataType.h"

namespace
{

class ItemFuzzThread : public DeviceThreadBase
{
public:
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    void SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) override {}
    void SendMessageToSource(EventPacket* pEvt, bool) override { delete pEvt; }
    void SendMessageToSelf(EventPacket* pDev, bool) override { delete pDev; }
    void SendMessageToSource(const char*, EventPacket* pEvt, bool) override { delete pEvt; }
    void SendMessageToChild(const char*, EventPacket* pDev) override { delete pDev; }
    zelkString GetThreadUniqueName() override { return "IH"; }
    void SetDeviceImpl(FrameworkDeviceBase*) override {}
    FrameworkDeviceBase* GetDeviceImpl() override { return nullptr; }
};

// A lane of three item slots whose lane operations do no more than the records need.
class ItemFuzzLane : public ItemHandlerDeviceBase
{
public:
    static constexpr int IDLE = 14;
    static constexpr int POOL = 3;

    explicit ItemFuzzLane(DeviceThreadBase* pSource) : ItemHandlerDeviceBase(pSource, "Fuzz")
    {
        m_Control.StatePtr = &m_State;
        m_Control.ReturnStatePtr = &m_ReturnState;
        m_Control.PreScanReturnStatePtr = &m_PreScanReturnState;
        m_Control.RecoveryReturnStatePtr = &m_RecoveryReturnState;
        m_Control.ActionPtr = &m_Action;
        m_Control.NewActionPtr = &m_NewAction;
        SetItemControl(&m_Control);
        InitItemStructure(SecurityModeEnum::FULL_SECURITY);
    }
    ~ItemFuzzLane() override
    {
        while (m_Control.NumItems > 0 && m_Control.Item[0] != nullptr)
            RemoveItemRecord(m_Control.Item[0]->RequestID.c_str());
        for (ItemMotionBaseStr& record : m_Pool)
            delete record.ItemLog;
    }

    // Back to an open lane in eState, suspension lifted.
    void Reset(int eState)
    {
        m_State = eState;
        m_ReturnState = IDLE;
        m_Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        m_NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        m_bOperationSuspended = false;
    }

    int GetMaxItemLen() override { return POOL; }
    int GetRecoveryReturnState(ItemHandlerBaseStateEnum*) override { return IDLE; }
    ItemMotionBaseStr* ActivateItemRecord(const char* szRequestID, const char* szProxy) override
    {
        if (m_Control.NumItems >= POOL)
            return nullptr;
        for (ItemMotionBaseStr& record : m_Pool)
        {
            if (record.RecordActive)
                continue;
            record.RecordActive = true;
            record.RequestID = szRequestID;
            record.ProxyName = szProxy;
            record.Override = false;
            record.CurrentState = 0;
            delete record.ItemLog;
            record.ItemLog = new ItemHandlerLogDataType(true);
            m_Control.Item[m_Control.NumItems++] = &record;
            return &record;
        }
        return nullptr;
    }
    void UpdateCurrentEvent(int, int, int) override {}
    void AbortItem(ItemMotionBaseStr* Item) override { RemoveItemRecord(Item->RequestID.c_str()); }
    void UpdateItemWeight(char, int, int) override {}
    bool CurrentEventActive() override { return false; }
    void ItemSecurity(ItemMotionBaseStr*) override {}
    void MotionControlImpl(const char*, long) override {}
    int GetInactiveStateValue() override { return IDLE; }

private:
    ItemControlBaseStr m_Control;
    ItemHandlerBaseStateEnum m_State, m_ReturnState, m_PreScanReturnState, m_RecoveryReturnState;
    ItemHandlerActionBaseEnum m_Action, m_NewAction;
    ItemMotionBaseStr m_Pool[POOL];
};

const char* const kItemFuzzCommands[] = {
    ItemHandlerDeviceBase::ITEM_PURCHASE_STARTED_MSG, ItemHandlerDeviceBase::CANCEL_ITEM_PURCHASE_MSG,
    ItemHandlerDeviceBase::ITEM_SCANNED_MSG,          ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
    ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,     ItemHandlerDeviceBase::ITEM_TYPE_CHANGED_MSG,
    ItemHandlerDeviceBase::ASSISTANT_CARD_SCANNED_MSG, ItemHandlerDeviceBase::ABORT_ITEM_MSG,
    ItemHandlerDeviceBase::START_SA_MODE,             ItemHandlerDeviceBase::STOP_SA_MODE,
    ItemHandlerDeviceBase::START_TENDER_MODE,         ItemHandlerDeviceBase::STOP_TENDER_MODE,
    ItemHandlerDeviceBase::SUSPEND_OPERATION,         ItemHandlerDeviceBase::RESUME_OPERATION,
    ItemHandlerDeviceBase::CLEAR_EAS_PROCESS,         ItemHandlerDeviceBase::CONFIG_CHANGED_MSG};

ItemFuzzLane& Lane()
{
    static ItemFuzzThread s_thread;
    static ItemFuzzLane* const s_pLane = [] {
        FuzzInput::Engine();
        return new ItemFuzzLane(&s_thread);
    }();
    return *s_pLane;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    ItemFuzzLane& lane = Lane();
    const size_t nCommands = sizeof(kItemFuzzCommands) / sizeof(kItemFuzzCommands[0]);
    lane.Reset(1 + pData[1] % ItemFuzzLane::IDLE);
    std::unique_ptr<DeviceControlPacket> pPacket(FuzzInput::Engine()->GetDeviceControlPacket(
        "ItemHandler", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "App", false));
    pPacket->SetDeviceName("ItemHandler");
    pPacket->SetCommand(kItemFuzzCommands[pData[0] % nCommands]);
    const std::string strDocument(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    pPacket->SetData(strDocument.c_str());
    lane.ProcessControlData(pPacket.get());
    return 0;
}

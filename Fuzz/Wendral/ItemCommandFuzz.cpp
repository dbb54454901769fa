// Feeds arbitrary bytes as the document of an item command to an item handler through
// ProcessControlData. Input: the first byte picks the handler and the command: below 0x80
// the item handler base and one of the fifteen commands it knows or CONFIG_CHANGED_MSG;
// from 0x80 the client-friendly mini lane and one of the security monitor's commands (the
// new base weights, the not-in-bag range "//ActivateNIBItem/minWeight" and "maxWeight", the
// registration "//RegisterSecurityMessage/MessageID", ...) or of the item commands that give
// it an item. The second byte picks the lane state (1 to 14 for the base, 14 its idle
// state; 1 to 18 for the mini lane); the rest is the document. Items that commands activate
// stay for the next input unless the lane's item slots are full, so later inputs meet items
// with and without records. Packets the handlers send go to a thread stand-in that deletes
// them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "FuzzInput.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"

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

// The client-friendly mini lane, its records set up as the device's start would.
class ItemFuzzMiniLane : public ClientFriendlyMiniLaneItemHandler
{
public:
    static constexpr int STATES = 18;

    explicit ItemFuzzMiniLane(DeviceThreadBase* pSource) : ClientFriendlyMiniLaneItemHandler(pSource, "Fuzz", "IH-Mini")
    {
        InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
    }

    void Reset(int eState)
    {
        ItemList.State = eState;
        ItemList.Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
        m_bOperationSuspended = false;
        m_MessageRegistration.clear();
    }
};

const char* const kMiniFuzzCommands[] = {MiniLaneItemHandler::SET_NEW_BASE_WEIGHT,
                                         MiniLaneItemHandler::SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM,
                                         MiniLaneItemHandler::SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM,
                                         MiniLaneItemHandler::REQUEST_SCALE_STATUS,
                                         MiniLaneItemHandler::SET_WARMSTART_RECOVER_STATE,
                                         MiniLaneItemHandler::SET_FORCE_TRANSACTION_COMPLETE,
                                         MiniLaneItemHandler::RELEASE_FORCE_TRANSACTION_COMPLETE,
                                         MiniLaneItemHandler::SA_OVERRIDE_CURRENT_ITEM,
                                         MiniLaneItemHandler::SKIP_BAGGING_REQUEST,
                                         MiniLaneItemHandler::CLEAR_LATE_ITEM_VALIDATION_DATA,
                                         MiniLaneItemHandler::DISABLE_LATE_ITEM_VALIDATION_LOGGING,
                                         MiniLaneItemHandler::SKIP_ZERO_WGT_ITEM_TIMER,
                                         "SHOPPER_ADD_ECOLOGY_BAG",
                                         ClientFriendlyMiniLaneItemHandler::REGISTER_FOR_SECURITY_MONITOR_MESSAGE,
                                         MiniLaneItemHandler::TRANSACTION_STARTED_MSG,
                                         MiniLaneItemHandler::TRANSACTION_COMPLETED_MSG,
                                         ItemHandlerDeviceBase::ITEM_SCANNED_MSG,
                                         ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
                                         ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,
                                         ItemHandlerDeviceBase::ABORT_ITEM_MSG};

ItemFuzzMiniLane& MiniLane()
{
    static ItemFuzzThread s_miniThread;
    static ItemFuzzMiniLane* const s_pLane = [] {
        FuzzInput::Engine();
        return new ItemFuzzMiniLane(&s_miniThread);
    }();
    return *s_pLane;
}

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
    const bool bMini = (pData[0] & 0x80) != 0;
    const char* szCommand = nullptr;
    if (bMini)
    {
        const size_t nCommands = sizeof(kMiniFuzzCommands) / sizeof(kMiniFuzzCommands[0]);
        szCommand = kMiniFuzzCommands[(pData[0] & 0x7F) % nCommands];
        MiniLane().Reset(1 + pData[1] % ItemFuzzMiniLane::STATES);
    }
    else
    {
        const size_t nCommands = sizeof(kItemFuzzCommands) / sizeof(kItemFuzzCommands[0]);
        szCommand = kItemFuzzCommands[pData[0] % nCommands];
        Lane().Reset(1 + pData[1] % ItemFuzzLane::IDLE);
    }
    std::unique_ptr<DeviceControlPacket> pPacket(FuzzInput::Engine()->GetDeviceControlPacket(
        "ItemHandler", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "App", false));
    pPacket->SetDeviceName("ItemHandler");
    pPacket->SetCommand(szCommand);
    const std::string strDocument(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    pPacket->SetData(strDocument.c_str());
    if (bMini)
        MiniLane().ProcessControlData(pPacket.get());
    else
        Lane().ProcessControlData(pPacket.get());
    return 0;
}

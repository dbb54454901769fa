#include "TestItemLane.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "AddItemResponseType.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"

namespace
{

std::mutex g_ItemLaneLogLock;
std::condition_variable g_ItemLaneLogChanged;
std::vector<ItemLaneCall> g_ItemLaneCalls;

} // namespace

void ItemLaneLog::Append(const ItemLaneCall& call)
{
    {
        std::lock_guard<std::mutex> lock(g_ItemLaneLogLock);
        g_ItemLaneCalls.push_back(call);
    }
    g_ItemLaneLogChanged.notify_all();
}

std::vector<ItemLaneCall> ItemLaneLog::Entries()
{
    std::lock_guard<std::mutex> lock(g_ItemLaneLogLock);
    return g_ItemLaneCalls;
}

std::vector<ItemLaneCall> ItemLaneLog::Of(const std::string& strLane, const std::string& strCall)
{
    std::vector<ItemLaneCall> result;
    for (const ItemLaneCall& call : Entries())
        if (call.strLane == strLane && call.strCall == strCall)
            result.push_back(call);
    return result;
}

void ItemLaneLog::Clear()
{
    std::lock_guard<std::mutex> lock(g_ItemLaneLogLock);
    g_ItemLaneCalls.clear();
}

bool ItemLaneLog::WaitFor(const std::string& strLane, const std::string& strCall, size_t nCount,
                          std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(g_ItemLaneLogLock);
    return g_ItemLaneLogChanged.wait_for(lock, limit, [&] {
        size_t n = 0;
        for (const ItemLaneCall& call : g_ItemLaneCalls)
            if (call.strLane == strLane && call.strCall == strCall)
                ++n;
        return n >= nCount;
    });
}

TestItemLane::TestItemLane(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : ItemHandlerDeviceBase(pSource, szSubSystem)
{
    GenerateClassName("TestItemLane");
    SetUniqueName(szUniqueName);
    m_Control.StatePtr = &m_Control.State;
    m_Control.ReturnStatePtr = &m_Control.ReturnState;
    m_Control.PreScanReturnStatePtr = &m_Control.PreScanReturnState;
    m_Control.RecoveryReturnStatePtr = &m_Control.RecoveryReturnState;
    m_Control.ActionPtr = &m_Control.Action;
    m_Control.NewActionPtr = &m_Control.NewAction;
    for (int n = 0; n < RECORD_POOL_SIZE; ++n)
        m_Pool[n].nPoolIndex = n;
    SetItemControl(&m_Control);
}

// The records of items still active keep what the base would free on their removal.
TestItemLane::~TestItemLane()
{
    for (ItemMotionStr& record : m_Pool)
    {
        delete record.ItemLog;
        delete record.SecPtr;
        delete record.PosPtr;
        delete record.ValidationDataPtr;
    }
}

void TestItemLane::Record(const char* szCall, const std::string& strArgs)
{
    ItemLaneLog::Append(ItemLaneCall{GetUniqueName(), szCall, strArgs});
}

int TestItemLane::GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr)
{
    Record("GetRecoveryReturnState", std::to_string(pStatePtr != nullptr ? pStatePtr->Value() : -1));
    return TEST_LANE_INACTIVE;
}

ItemHandlerDeviceBase::ItemMotionBaseStr* TestItemLane::ActivateItemRecord(const char* szRequestID,
                                                                           const char* szProxy)
{
    Record("ActivateItemRecord", std::string(szRequestID ? szRequestID : "") + " " + (szProxy ? szProxy : ""));
    for (ItemMotionStr& record : m_Pool)
    {
        if (record.RecordActive)
            continue;
        auto slot = std::find(m_Control.Item.begin(), m_Control.Item.end(), nullptr);
        if (slot == m_Control.Item.end())
            return nullptr;
        record.RecordActive = true;
        record.ProxyName = szProxy ? szProxy : "";
        record.RequestID = szRequestID ? szRequestID : "";
        record.CurrentState = 0;
        record.ItemTimeoutID = 0;
        record.HistoryCount = 0;
        for (MotionControlEventStr& entry : record.MotionHistory)
            entry.Active = false;
        record.IHItemIndex = m_Control.IHItemCount++;
        delete record.ItemLog;
        record.ItemLog = m_IH_Support ? m_IH_Support->GetNewItemLogRecord(nullptr) : nullptr;
        *slot = &record;
        ++m_Control.NumItems;
        return &record;
    }
    return nullptr;
}

void TestItemLane::UpdateCurrentEvent(int Event, int EventData, int Time)
{
    Record("UpdateCurrentEvent", std::to_string(Event) + " " + std::to_string(EventData) + " " + std::to_string(Time));
}

void TestItemLane::AbortItem(ItemMotionBaseStr* Item)
{
    Record("AbortItem", Item != nullptr ? std::string(Item->RequestID) : std::string());
}

void TestItemLane::UpdateItemWeight(char WeigherStatus, int TotalWeight, int time)
{
    Record("UpdateItemWeight", std::string(1, WeigherStatus) + " " + std::to_string(TotalWeight) + " " +
                                   std::to_string(time));
}

bool TestItemLane::CurrentEventActive()
{
    Record("CurrentEventActive", m_bCurrentEventActive ? "true" : "false");
    return m_bCurrentEventActive;
}

void TestItemLane::ItemSecurity(ItemMotionBaseStr* Item)
{
    Record("ItemSecurity", Item != nullptr ? std::string(Item->RequestID) : std::string());
}

void TestItemLane::MotionControlImpl(const char*, long)
{
    if (m_Control.NewAction.Value() != m_Control.Action.Value())
        m_Control.Action = m_Control.NewAction;
    Record("MotionControlImpl", std::to_string(m_Control.State.Value()) + " " + std::to_string(m_Control.Action.Value()) +
                                    " " + std::to_string(m_Control.NewAction.Value()) + " " +
                                    (m_Control.CommError ? "commerror" : "ok"));
}

int TestItemLane::GetInactiveStateValue()
{
    Record("GetInactiveStateValue", "");
    return TEST_LANE_INACTIVE;
}

void TestItemLane::Simulate_SecurityModule_Response(int nResponse)
{
    Record("Simulate_SecurityModule_Response", std::to_string(nResponse));
    ItemHandlerDeviceBase::Simulate_SecurityModule_Response(nResponse);
}

ItemLaneTestFactory::ItemLaneTestFactory()
{
    m_devices.AddMethodPointer("GetNewTestItemLane", &ItemLaneTestFactory::GetNewTestItemLane, this);
}

FrameworkDeviceBase* ItemLaneTestFactory::GetNewTestItemLane(DeviceThreadBase* pSource, const char* szSubSystem,
                                                             const char* szUniqueName)
{
    return new TestItemLane(pSource, szSubSystem, szUniqueName);
}

FactoryBase* CreateNewItemLaneTestFactory()
{
    return new ItemLaneTestFactory();
}

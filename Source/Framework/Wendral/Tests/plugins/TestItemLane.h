// The test lane of the item handler base: a lane handler whose nine lane operations only
// record their calls (so does the simulated board answer, before the base's own), made by "ItemLaneTestFactory" (exported CreateNewItemLaneTestFactory)
// with the device maker "GetNewTestItemLane". Its motion control adopts the new action
// when it differs from the action; its inactive state is 14; it keeps a pool of three item
// records. Every call is appended to ItemLaneLog with the lane's unique name, so tests on
// other threads read what the handler did without touching it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ItemHandlerDeviceBase.h"
#include "WendralFactory.h"

struct ItemLaneCall
{
    std::string strLane; // the handler's unique name
    std::string strCall; // the operation, e.g. "UpdateItemWeight"
    std::string strArgs; // its arguments and, for MotionControlImpl, "state action newaction"
};

// The calls of every test lane of the process, in order. Any thread.
class ItemLaneLog
{
public:
    static void Append(const ItemLaneCall& call);
    static std::vector<ItemLaneCall> Entries();
    static std::vector<ItemLaneCall> Of(const std::string& strLane, const std::string& strCall);
    static void Clear();
    // Waits until that lane has at least nCount calls of strCall.
    static bool WaitFor(const std::string& strLane, const std::string& strCall, size_t nCount,
                        std::chrono::milliseconds limit);
};

class TestItemLane : public ItemHandlerDeviceBase
{
public:
    static constexpr int TEST_LANE_INACTIVE = 14;
    static constexpr int RECORD_POOL_SIZE = 3;

    struct ItemMotionStr : ItemMotionBaseStr
    {
        int nPoolIndex = 0;
    };
    struct ItemControlStr : ItemControlBaseStr
    {
        ItemHandlerBaseStateEnum State;
        ItemHandlerBaseStateEnum ReturnState;
        ItemHandlerBaseStateEnum PreScanReturnState;
        ItemHandlerBaseStateEnum RecoveryReturnState;
        ItemHandlerActionBaseEnum Action;
        ItemHandlerActionBaseEnum NewAction;
    };

    // pSource: the device thread, not owned.
    TestItemLane(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~TestItemLane() override;

    int GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr) override;
    ItemMotionBaseStr* ActivateItemRecord(const char* szRequestID, const char* szProxy) override;
    void UpdateCurrentEvent(int Event, int EventData, int Time) override;
    void AbortItem(ItemMotionBaseStr* Item) override;
    void UpdateItemWeight(char WeigherStatus, int TotalWeight, int time) override;
    bool CurrentEventActive() override;
    void ItemSecurity(ItemMotionBaseStr* Item) override;
    void MotionControlImpl(const char* szFile, long lLine) override;
    int GetInactiveStateValue() override;
    // Recorded, then the base's.
    void Simulate_SecurityModule_Response(int nResponse) override;

    // For tests that drive the handler on their own thread.
    ItemControlStr& Control() { return m_Control; }
    ItemMotionStr& PoolRecord(int n) { return m_Pool[n]; }
    const std::vector<zelkString>& ItemHandlerProxies() const { return m_ItemHandlerProxies; }
    const std::vector<SetTimerStr>& SetTimers() const { return m_SetTimerList; }
    const std::vector<CommandMap>& CachedCommands() const { return m_CachedCommands; }
    const std::vector<IHDeviceStr>& SubDevices() const { return m_IHDevices; }
    bool RequestWeightPending() const { return m_bRequestWeightPending; }
    zelkString ConveyorThread() const { return m_sConveyorSecurityModuleThread; }
    int ConveyorAddress() const { return m_nConveyorAddress; }
    bool ConveyorOnline() const { return m_bConveyorOnline; }
    bool DeviceInitializing() const { return m_DeviceInitializing; }
    // What CurrentEventActive answers.
    bool m_bCurrentEventActive = false;

private:
    void Record(const char* szCall, const std::string& strArgs);

    ItemControlStr m_Control;
    ItemMotionStr m_Pool[RECORD_POOL_SIZE];
};

class ItemLaneTestFactory : public WendralFactory
{
public:
    ItemLaneTestFactory();
    virtual FrameworkDeviceBase* GetNewTestItemLane(DeviceThreadBase* pSource, const char* szSubSystem,
                                                    const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewItemLaneTestFactory();

// StateDeviceThread: a device thread whose events are driven by a state table. It is a
// state-processing client first and a device thread towards its device second. Created
// by name (CreateNewStateDeviceThread); its initialize string names its "DeviceConfig"
// entry, whose "InitializeString" names the state tables it loads and is also the text
// given to the device's InitializeDevice.
//
// Every packet goes into the state machine: the device's filters name the trigger first,
// then the configured trigger filters. The device sees a packet only through
// ProcessEventPacket (the device utility worker's "ProcessEventPacket") and through its
// own worker functions, when the action definition registers it with "ROOT_DEVICE".
//
// Ownership: the thread owns its device and every worker of its action definition; a
// device registered as "ROOT_DEVICE" is deleted once, with the workers.
//
// Threads: Initialize, the table load, the loop, the filters and ProcessEventPacket run on
// the thread itself; others only post packets. The destructor runs after it has stopped.
#pragma once

#include <functional>
#include <thread>
#include <memory>
#include <vector>

#include "CaldenEnums.h"
#include "ConfigTypes.h"
#include "DeviceThreadBase.h"
#include "DeviceThreadSupport.h"
#include "StateProcessingClient.h"
#include "ZelkString.h"

class EventPacket;
class FrameworkDeviceBase;
class StateActionDefType;

class DataStorageContainer;

class StateDeviceThread : public StateProcessingClient, public DeviceThreadBase
{
public:
    StateDeviceThread();
    // Unloads the workers, then deletes a device still held.
    ~StateDeviceThread() override;

    // Creates the workers of the action definition (pActionMap stays the caller's), then
    // initialises the thread's device.
    bool LoadWorkerClasses(StateActionDefType* pActionMap) override;
    // The device's filters first, then the configured trigger filters. pEvent stays the
    // caller's.
    zelkString TriggerFilter(EventPacket* pEvent) override;
    void ClearWorkerList() override;

    // Passes the timer request to the client's state timers.
    virtual void TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength,
                              unsigned long RepeatingInterval, long MaxMessages) override;
    // Does nothing.
    void SendSystemEventMessageToControl(LogIdTypeDefintion Event, const char* MessageString) override;
    void SendMessageToSource(EventPacket* pEvt, bool priority) override;
    void SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool priority) override;
    void SendMessageToChild(const char* szChildName, EventPacket* pDev) override;
    void SendMessageToSelf(EventPacket* pDev, bool bPriority) override;
    // The thread's own posts to other threads (its workers' as well) are held during a
    // grouped handling like the device's; a held post counts as resolved, and one that
    // does not resolve when it goes is deleted then.
    void PostChildMessage(LPCTSTR szUniqueName, EventPacket* evtMessage, bool bPriority) override;
    void PostProxyMessage(LPCTSTR szSourceName, EventPacket* pEvt) override;
    bool LocateTargeAndPostThreadMessage(LPCTSTR szTargetThread, EventPacket* pEvt, bool bPriority) override;
    zelkString GetThreadUniqueName() override;
    // Hands one packet to the device by packet class; true when the device handled it (a
    // control packet for none of its devices counts as handled). pEvent stays the caller's.
    virtual bool ProcessEventPacket(EventPacket* pEvent);
    // The thread takes impl; a device held before is neither deleted nor told.
    void SetDeviceImpl(FrameworkDeviceBase* impl) override;
    FrameworkDeviceBase* GetDeviceImpl() override;

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    // A packet the device saves as one (HandlingSaveGroup): its whole handling runs in
    // one grouped save of the device's container, and what the thread's device posts
    // meanwhile is held until that save and sent after it, or dropped when it failed.
    // What the handling posts to the thread itself and the device books in the same
    // container (a tender, a dispense result) is handled inside the same group, so it is
    // saved with the reply that caused it, and so is what the device tells with it
    // (HandledWithHoldingSave); other posts to the thread wait for the save.
    void ProcessStateAction(EventPacket* pEvent) override;
    // A device that must finish something first (MustFinishBeforeShutdown) at the shut-down
    // warning, or that becomes busy with what was queued before it, holds the stop (SetWaitingOnShutdownResponse) until it has; the shut-down packet
    // itself (the object manager's bound ran out) ends the hold, so it is not posted again.
    bool FinishOnShutdown(EventPacket* pShutdown) override;

    DeviceConfigType m_config;
    // Inside m_config; not owned.
    DeviceEntryType* m_pConfigEntry;
    zelkString m_strDeviceInitializeString;
    // Owned.
    FrameworkDeviceBase* m_Impl;

private:
    void InstallNullDevice(const zelkString& strDeviceName);
    // After a failed table load: every packet is deleted unprocessed until the shut-down
    // packet ends the loop.
    void DiscardUntilShutdown();
    // A device worker of the entry whose name is strMethod; false when m_config has no
    // such entry (the class is then a state worker).
    bool LoadDeviceWorker(const zelkString& strName, const zelkString& strMethod);
    void LoadStateWorker(const zelkString& strName, const zelkString& strMethod, const zelkString& strFactory);
    void AddWorker(const zelkString& strName, StateWorkerBase* pWorker);
    // Dispatch of ProcessEventPacket by class; bGenericDone when the packet already went to
    // ProcessGenericPacket.
    bool DispatchToDevice(EventPacket* pEvent, bool& bGenericDone);
    DeviceThreadSupport::ThreadTrace TraceFunction();
    // True when the post was held (called on the thread, inside a held handling).
    // bToChildren: the post goes to the thread's children, strChild naming the child (empty:
    // every child); strNamed the thread a post to another names (a located target, a proxy
    // or source).
    bool HoldPost(EventPacket* pEvt, std::function<void()> send, bool bToSelf = false, bool bToChildren = false,
                  const zelkString& strChild = zelkString(), const zelkString& strNamed = zelkString());
    void ReleaseHeld(bool bSend);
    // Handles the held posts to the thread itself whose handling the device saves in
    // pStore, in order, until none is left; each one handled goes into vHandled, to hear the
    // save's outcome.
    void HandleHeldSelfPosts(DataStorageContainer* pStore, std::vector<std::unique_ptr<EventPacket>>& vHandled);

    struct HeldPost
    {
        EventPacket* pPacket;
        std::function<void()> send;
        bool bToSelf;
        bool bToChildren;
        zelkString strChild;
        zelkString strNamed;
    };
    // Posts held during a grouped handling; only the thread itself touches them.
    std::vector<HeldPost> m_HeldPosts;
    std::thread::id m_HoldingThread;
    bool m_bHolding = false;
    // The device held the stop at the warning; the release packet is on its way to the
    // thread's own queue, behind what the device's last handling posted.
    bool m_bDeviceHoldsStop = false;
    bool m_bStopReleasePosted = false;
    // The warning came (the device is asked after each packet from then on), and the
    // shut-down itself (it is no longer).
    bool m_bStopWarned = false;
    bool m_bShutdownCame = false;
    void ProcessGroupedStateAction(EventPacket* pEvent);
    void ReleaseStopHold();
    void Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));
};

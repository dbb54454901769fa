// SystemsManagementThread: the framework's one systems-management thread. It receives the
// reports that every object's SystemsManagementSupport posts (lane events, availability
// states, logging records), keeps the lane's status flags in the section "SystemStatus"
// of "..\Config\SystemConfig.Ini", and hands one XML record per report to its child comm
// thread "JMXCommInterfaceThread", which carries it to the remote management agent. The
// agent's callbacks come back from the same child: a capture extract, a
// software-distribution notice, or any other callback, forwarded to the thread registered
// for its name (or kept until one registers).
//
// Every member is touched only by the thread's own OS thread, construction and destruction
// aside; other threads reach it only by posting packets. The constructor makes it the
// target of every SystemsManagementSupport; the end of its queue loop undoes that.
#pragma once

#include <vector>

#include "FactoryBase.h"
#include "SystemRootThread.h"
#include "WinTypes.h"
#include "ZelkString.h"

class EventPacket;
class OptionView;
class SimpleEventPacket;
class SystemsManagementPacket;
class XMLEventPacket;

class SystemsManagementThread : public SystemRootThread
{
public:
    // Callback events kept for listeners that have not registered, at most; the oldest is
    // dropped beyond it.
    static const size_t MAX_FORWARDED_CALLBACKS = 100;

    // Reads the status file and becomes the process's systems-management thread.
    SystemsManagementThread();
    // Deletes the option view and the callback events still kept. After the thread ended.
    ~SystemsManagementThread() override;

    // Writes one key of the status section.
    virtual void UpdateSystemStatus(LPCTSTR KeyLookup, LPCTSTR KeyData);
    // One key of the status section; KeyDefault when it is missing.
    virtual zelkString RetreiveSystemStatus(LPCTSTR KeyLookup, LPCTSTR KeyDefault);
    // Reads the status members (bReadValues) or writes them, recomputing the derived flags.
    virtual void UpdateSystemAvailabilityStatus(bool bReadValues);
    // The availability state as the status flags turn it.
    virtual zelkString CheckForUpdateOfAvailabilityBasedOnMemberData(zelkString InputAvailabilityState);
    // Runs one agent callback; true when this thread handled it itself. Evt stays the caller's.
    virtual bool HandleJMXCallBack(EventPacket* Evt);
    // Posts one record to the comm child.
    virtual void SendJMXEvent(int NotificationSeverity, LPCTSTR Type, LPCTSTR Data);
    virtual int TakeCapture(int qual, int id);
    virtual int HandleSoftwareDistributionEvent(int qual, int id);
    virtual void InitializeJMX();

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    // Never deletes the packet; the loop does.
    void HandleEvent(EventPacket* pEvent) override;

    bool m_PESK_Socket_Connected;
    // Owned; null until Initialize.
    OptionView* m_pOption;
    bool m_InterfaceDllLoaded;
    zelkString m_ComputerName;
    zelkString m_SolicitedExtract;
    zelkString m_SaActivity;
    zelkString m_SaReferenceId;
    zelkString m_QuorTransactionID;
    zelkString m_SystemHalted;
    zelkString m_DBItemID;
    zelkString m_AgeEntered;
    zelkString m_Weight;
    zelkString m_LastPassedAvailabilityState;
    zelkString m_LastConvertedAvailabilityState;
    zelkString m_LimitedCapability;
    zelkString m_LimitedCapability_CashHardware;
    zelkString m_LimitedCapability_SignatureCapture;
    zelkString m_LimitedCapability_PinPad;
    zelkString m_LimitedCapability_MagStripeReader;
    zelkString m_ErrorState;
    zelkString m_LaneErrorStateText;
    zelkString m_LaneManagerErrorStateText;
    zelkString m_PosControllerErrorStateText;
    zelkString m_HaltedState;
    zelkString m_SAHaltedStateText;
    DynamicMethodManager2<int, int, int, SystemsManagementThread> m_CallBackHandlers;
    // Callback events waiting for a listener, in arrival order; owned.
    std::vector<SimpleEventPacket*> m_ForwardList;

private:
    SystemsManagementThread(const SystemsManagementThread&) = delete;
    SystemsManagementThread& operator=(const SystemsManagementThread&) = delete;

    // True when the packet id was one of the status packets (handled).
    bool HandleStatusPacket(const zelkString& strId, EventPacket* pEvent);
    void HandleSystemsManagementPacket(SystemsManagementPacket* pPacket);
    void HandleLaneEvent(SystemsManagementPacket* pPacket);
    void HandleAvailability(SystemsManagementPacket* pPacket);
    void HandleLogging(XMLEventPacket* pPacket);
    void HandleRegisterCallback(EventPacket* pEvent);
    void HandleCallbackEvent(SimpleEventPacket* pPacket);
    bool GetOptionBool(const char* szName);
};

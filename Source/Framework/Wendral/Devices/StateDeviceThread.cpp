#include "StateDeviceThread.h"


#include <algorithm>
#include <cstdarg>
#include <memory>

#include "BasicClassFactoryType.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "FrameworkDeviceBase.h"
#include "FrameworkLoader.h"
#include "NullDevice.h"
#include "QuessaFactory.h"
#include "SafeFileWriter.h"
#include "SerialDataPacket.h"
#include "StateActionDefType.h"
#include "StateClassFactoryType.h"
#include "StateProcessingEngine.h"
#include "StateWorkerBase.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "WendralFactory.h"
#include "XMLEventPacket.h"

#define STATE_DEVICE_TRACE(level, ...) Trace(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// The severity of the system event that reports a state table that did not load.
const int kTableFailureSeverity = 6;

// Posted by the thread to itself once its device has finished what held the stop: handled
// after what that finishing posted, and never given to the table.
constexpr const char* kStopReleasePacketId = "STATE_DEVICE_STOP_RELEASE";

} // namespace

// A device thread like the others (the cash machine's saves the books on a tender's way): on
// time with the lane's real-time option.
StateDeviceThread::StateDeviceThread() : m_config(false), m_pConfigEntry(nullptr), m_Impl(nullptr) { RunsOnTime(); }

StateDeviceThread::~StateDeviceThread()
{
    ClearWorkerList();
    delete m_Impl;
    m_Impl = nullptr;
    m_pConfigEntry = nullptr;
}

void StateDeviceThread::Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->CaptureExt(eLevel, 0, __FILE__, nLine, "%s", strText.c_str());
}

DeviceThreadSupport::ThreadTrace StateDeviceThread::TraceFunction()
{
    return [this](CaptureLevelType::ContainedValues eLevel, const char* szFile, unsigned int nLine,
                  const zelkString& strText) {
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->CaptureExt(eLevel, 0, szFile, nLine, "%s", strText.c_str());
    };
}

// ---- Start-up ----

void StateDeviceThread::Initialize()
{
    const zelkString strDeviceName = GetUniqueName() + "-DeviceImpl";
    try
    {
        m_config.InitializeConfig("DeviceConfig", nullptr);
        FrameworkDeviceBase* pDevice =
            DeviceThreadSupport::CreateConfiguredDevice(*this, this, &m_config, GetInitializeString(), strDeviceName,
                                                        m_strDeviceInitializeString, TraceFunction(), nullptr);
        if (pDevice == nullptr)
        {
            InstallNullDevice(strDeviceName);
            return;
        }
        m_pConfigEntry = m_config.GetDeviceEntry(GetInitializeString());
        SetDeviceImpl(pDevice);
        StateProcessingClient::Initialize();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in StateDeviceThread::Initialize()");
        // No worker holds the device yet: the null device replaces it, so it goes.
        delete m_Impl;
        m_Impl = nullptr;
        InstallNullDevice(strDeviceName);
    }
}

void StateDeviceThread::InstallNullDevice(const zelkString& strDeviceName)
{
    // A device set before the failure stays with the workers that registered it, if any.
    SetDeviceImpl(new NullDevice(this, GetSubSystemName().c_str(), strDeviceName.c_str()));
}

void StateDeviceThread::ThreadQueueImpl()
{
    StateProcessingEngine* pEngine = GetStateEnginePtr();
    if (!pEngine->TablesLoaded())
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING,
                           "Call LoadTables() : m_strDeviceInitializeString() = '%s', GetUniqueName() = '%s'",
                           m_strDeviceInitializeString.c_str(), GetUniqueName().c_str());
        // Always from the table's file: with database support the engine caches it again;
        // without it there is no cache to read it from (asking for the cached table there
        // left the thread without its table).
        if (!pEngine->LoadTables(m_strDeviceInitializeString.c_str(), GetUniqueName().c_str(), true))
        {
            zelkString strError;
            strError.Format("Error Loading State Table: %s!!!", m_strDeviceInitializeString.c_str());
            STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR, "%s", strError.c_str());
            // The thread no longer serves its queue: say so to the management agent too.
            if (SystemsManagementSupport* pSupport = GetSystemsManagementSupport())
                pSupport->SystemEventExt(SystemEventIdEnum(SystemEventIdEnum::APPLICATION_STATUS), "",
                                         strError.c_str(), kTableFailureSeverity);
            DiscardUntilShutdown();
            return;
        }
    }
    StateProcessingClient::ThreadQueueImpl();
}

void StateDeviceThread::DiscardUntilShutdown()
{
    for (;;)
    {
        std::unique_ptr<EventPacket> pEvent(m_Eventque.dequeue(true));
        if (pEvent && pEvent->GetPacketID() == EventPacket::SHUTDOWN_PACKET_ID)
            return;
    }
}

// ---- Workers ----

bool StateDeviceThread::LoadWorkerClasses(StateActionDefType* pActionMap)
{
    if (pActionMap == nullptr || !pActionMap->Valid() || pActionMap->GetClassFactory() == nullptr)
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING, "Cannot LoadWorkerClasses due to unparsed XML table");
        return false;
    }
    int nIndex = 0;
    try
    {
        StateClassFactoryType* pClasses = pActionMap->GetClassFactory();
        for (nIndex = 0; nIndex < pClasses->GetClassLength(); ++nIndex)
        {
            BasicClassFactoryType* pClass = pClasses->GetClass(nIndex);
            if (pClass == nullptr)
            {
                STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING, "Lingering Data at the bottom of Device Worker class List: %d",
                                   nIndex);
                continue;
            }
            const zelkString strName = pClass->GetClassName();
            const zelkString strMethod = pClass->GetClassFactoryName();
            if (strMethod == "ROOT_DEVICE" && m_Impl != nullptr)
            {
                m_Impl->SetLogicalName(strName.c_str());
                AddWorker(strName, m_Impl);
                continue;
            }
            if (!LoadDeviceWorker(strName, strMethod))
                LoadStateWorker(strName, strMethod, pClass->GetFactoryLoaderName());
        }
        if (m_Impl != nullptr)
            m_Impl->InitializeDevice(m_strDeviceInitializeString);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR, "Unknown Error in LoadWorkerClasses; Current Index = %d", nIndex);
        return false;
    }
}

bool StateDeviceThread::LoadDeviceWorker(const zelkString& strName, const zelkString& strMethod)
{
    DeviceEntryType* pEntry = m_config.GetDeviceEntry(strMethod);
    if (pEntry == nullptr)
        return false;
    const zelkString strFactoryName = pEntry->GetFactoryName();
    const zelkString strFactoryMethod = pEntry->GetFactoryMethod();
    WendralFactory* pFactory = FactoryBase::LoadFactory<WendralFactory>(strFactoryName);
    if (pFactory == nullptr)
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING,
                           "(%s) Error getting device factory, Class Name = %s factory name = '%s'.",
                           GetUniqueName().c_str(), strName.c_str(), strFactoryName.c_str());
        return true;
    }
    FrameworkDeviceBase* pDevice =
        pFactory->GetNewDevice(strFactoryMethod.c_str(), this, GetSubSystemName().c_str(), strName.c_str());
    if (pDevice == nullptr)
    {
        // Skipped: the thread's own device is kept, never replaced.
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING,
                           "(%s)Error calling device factory method, factory name = '%s', method = '%s', last error = "
                           "'%s'.",
                           GetUniqueName().c_str(), strFactoryName.c_str(), strFactoryMethod.c_str(),
                           pFactory->GetLastError().c_str());
        return true;
    }
    pDevice->SetLogicalName(strName.c_str());
    pDevice->InitializeDevice(pEntry->GetInitializeString());
    STATE_DEVICE_TRACE(CAPTURE_LEVEL_NORMAL,
                       "(%s)  Loaded Device Worker Class - Logical Name = %s, Class Factory = %s, Class Factory Method "
                       "= %s",
                       GetUniqueName().c_str(), strName.c_str(), strFactoryName.c_str(), strFactoryMethod.c_str());
    AddWorker(strName, pDevice);
    return true;
}

void StateDeviceThread::LoadStateWorker(const zelkString& strName, const zelkString& strMethod,
                                        const zelkString& strFactory)
{
    QuessaFactory* pFactory = FactoryBase::LoadFactory<QuessaFactory>(strFactory);
    StateWorkerBase* pWorker = pFactory != nullptr ? pFactory->CreateNewStateWorker(strMethod) : nullptr;
    if (pWorker == nullptr)
        return;
    pWorker->SetSubSystemName(GetSubSystemName().c_str());
    pWorker->SetUniqueName((GetUniqueName() + "-" + strMethod).c_str());
    pWorker->SetLogicalName(strName.c_str());
    STATE_DEVICE_TRACE(CAPTURE_LEVEL_NORMAL,
                       "(%s)  Loaded Worker Class - Logical Name = %s, Class Factory = %s, Class Factory Method = %s",
                       GetUniqueName().c_str(), strName.c_str(), strFactory.c_str(), strMethod.c_str());
    AddWorker(strName, pWorker);
}

void StateDeviceThread::AddWorker(const zelkString& strName, StateWorkerBase* pWorker)
{
    std::unique_ptr<WorkerClassStr> pEntry(new WorkerClassStr());
    pEntry->Name = strName;
    pEntry->Worker = pWorker->SetStateClient(this);
    m_WorkerList.push_back(pEntry.release());
}

void StateDeviceThread::ClearWorkerList()
{
    for (WorkerClassStr* pEntry : m_WorkerList)
    {
        try
        {
            if (pEntry != nullptr && pEntry->Worker != nullptr)
            {
                FrameworkLoader::writeShutdownLogMsg("[%s] unloading class - %s", GetUniqueName().c_str(),
                                                     pEntry->Worker->GetLogicalName().c_str());
                if (static_cast<StateWorkerBase*>(m_Impl) == pEntry->Worker)
                    m_Impl = nullptr;
                delete pEntry->Worker;
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        delete pEntry;
    }
    m_WorkerList.clear();
}

// ---- Triggers ----

zelkString StateDeviceThread::TriggerFilter(EventPacket* pEvent)
{
    zelkString strTrigger;
    if (pEvent != nullptr && m_Impl != nullptr)
    {
        const zelkString strId = pEvent->GetPacketID();
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent);
        SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pEvent);
        XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(pEvent);
        if (pDevice != nullptr && strId == EventPacket::DEVICE_DATA_PACKET_ID)
            strTrigger = m_Impl->FilterDeviceData(pDevice);
        else if (pSerial != nullptr && strId == EventPacket::SERIAL_DATA_PACKET_ID)
            strTrigger = m_Impl->FilterSerialData(pSerial);
        else if (pXML != nullptr && strId == EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
            strTrigger = m_Impl->FilterXMLData(pXML);
    }
    if (strTrigger.empty())
        strTrigger = StateProcessingClient::TriggerFilter(pEvent);
    return strTrigger;
}

// ---- The device's packets ----

bool StateDeviceThread::ProcessEventPacket(EventPacket* pEvent)
{
    if (m_Impl == nullptr)
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR,
                           "DeviceThreadBase::HandleEvent() called prior to initializing device impl pointer");
        return false;
    }
    // Without a packet there is nothing to hand over.
    if (pEvent == nullptr)
        return false;
    bool bResult = false;
    try
    {
        bool bGenericDone = false;
        bResult = DispatchToDevice(pEvent, bGenericDone);
        if (!bResult && !bGenericDone)
            m_Impl->ProcessGenericPacket(pEvent);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in DeviceThreadBase::HandleEvent()");
    }
    return bResult;
}

bool StateDeviceThread::DispatchToDevice(EventPacket* pEvent, bool& bGenericDone)
{
    const zelkString strId = pEvent->GetPacketID();
    if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent))
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_DEBUG,
                           "Processing device control packet, ID = '%s', Class = '%s', Name = '%s', Command = '%s'.",
                           strId.c_str(), pControl->GetDeviceClass().c_str(), pControl->GetDeviceName().c_str(),
                           pControl->GetCommand().c_str());
        bool bBroadcastByClass = false;
        if (!m_Impl->IsControlPacketValidForDeviceList(pControl, bBroadcastByClass))
        {
            STATE_DEVICE_TRACE(
                CAPTURE_LEVEL_WARNING,
                "Invalid device control packet: Invalid logical device specified, Class = '%s', Name = '%s'.",
                pControl->GetDeviceClass().c_str(), pControl->GetDeviceName().c_str());
            return true;
        }
        return bBroadcastByClass ? m_Impl->BroadcastControlPacket(pControl) : m_Impl->ProcessControlData(pControl);
    }
    if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pEvent))
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_DEBUG, "Received serial device data packet from i/o port, ID = '%s'",
                           strId.c_str());
        return m_Impl->ProcessSerialData(pSerial);
    }
    if (DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent))
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_DEBUG, "Processing device data packet from security module, ID = '%s'",
                           strId.c_str());
        return m_Impl->ProcessDeviceData(pDevice);
    }
    if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent))
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_DEBUG, "Processing timer packet, ID = '%s'", strId.c_str());
        return m_Impl->ProcessTimerData(pTimer);
    }
    if (XMLEventPacket* pXML = dynamic_cast<XMLEventPacket*>(pEvent))
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_DEBUG, "Processing xml packet, ID = '%s'", strId.c_str());
        return m_Impl->ProcessDirectXMLPacket(pXML);
    }
    STATE_DEVICE_TRACE(CAPTURE_LEVEL_DEBUG, "Processing packet, ID = '%s'", strId.c_str());
    m_Impl->ProcessGenericPacket(pEvent);
    bGenericDone = true;
    return false;
}

// ---- The interface a device sees ----

void StateDeviceThread::TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength,
                                     unsigned long RepeatingInterval, long MaxMessages)
{
    // A device's kill of a timer this thread has not set (or has killed since) changes
    // nothing in the timer thread and is not sent: a cash acceptor kills its request's
    // timer at every status, running or not, and the post woke the timer thread in the
    // handling of every note, which could take the handling's core from it.
    TimerSupport* pTimers = GetTimerSupport();
    if (timerOpt == KILL_TIMER && pTimers != nullptr && !pTimers->IsTimerActive(static_cast<std::uint32_t>(Type)))
        return;
    StateTimerControl(timerOpt, Type, static_cast<std::uint32_t>(TimerLength),
                      static_cast<std::uint32_t>(RepeatingInterval), static_cast<std::int32_t>(MaxMessages));
}

void StateDeviceThread::SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) {}

void StateDeviceThread::SendMessageToSource(EventPacket* pEvt, bool priority)
{
    if (!HoldPost(pEvt, [this, pEvt, priority] { SendMessageToSource(pEvt, priority); }))
        DeviceThreadSupport::SendToSources(*this, pEvt, priority, TraceFunction());
}

void StateDeviceThread::SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool priority)
{
    const zelkString strProxy = szProxyName != nullptr ? szProxyName : "";
    if (!HoldPost(pEvt, [this, strProxy, pEvt, priority] { SendMessageToSource(strProxy.c_str(), pEvt, priority); },
                  false, false, zelkString(), strProxy))
        DeviceThreadSupport::SendToProxy(*this, szProxyName, pEvt, priority, TraceFunction());
}

void StateDeviceThread::SendMessageToChild(const char* szChildName, EventPacket* pDev)
{
    PostChildMessage(szChildName != nullptr ? szChildName : "", pDev, false);
}

void StateDeviceThread::SendMessageToSelf(EventPacket* pDev, bool bPriority)
{
    if (!HoldPost(pDev, [this, pDev, bPriority] { SendMessageToSelf(pDev, bPriority); }, true))
        PostMessage(pDev, bPriority);
}

void StateDeviceThread::PostChildMessage(LPCTSTR szUniqueName, EventPacket* evtMessage, bool bPriority)
{
    const zelkString strChild = szUniqueName != nullptr ? szUniqueName : "";
    if (!HoldPost(
            evtMessage, [this, strChild, evtMessage, bPriority] { PostChildMessage(strChild.c_str(), evtMessage, bPriority); },
            false, true, strChild))
        StateProcessingClient::PostChildMessage(szUniqueName, evtMessage, bPriority);
}

void StateDeviceThread::PostProxyMessage(LPCTSTR szSourceName, EventPacket* pEvt)
{
    const zelkString strSource = szSourceName != nullptr ? szSourceName : "";
    if (!HoldPost(pEvt, [this, strSource, pEvt] { PostProxyMessage(strSource.c_str(), pEvt); }, false, false,
                  zelkString(), strSource))
        StateProcessingClient::PostProxyMessage(szSourceName, pEvt);
}

bool StateDeviceThread::LocateTargeAndPostThreadMessage(LPCTSTR szTargetThread, EventPacket* pEvt, bool bPriority)
{
    const zelkString strTarget = szTargetThread != nullptr ? szTargetThread : "";
    if (HoldPost(
            pEvt, [this, strTarget, pEvt, bPriority] { LocateTargeAndPostThreadMessage(strTarget.c_str(), pEvt, bPriority); },
            false, false, zelkString(), strTarget))
        return true;
    return StateProcessingClient::LocateTargeAndPostThreadMessage(szTargetThread, pEvt, bPriority);
}

// ---- Grouped handling ----

bool StateDeviceThread::HoldPost(EventPacket* pEvt, std::function<void()> send, bool bToSelf, bool bToChildren,
                                 const zelkString& strChild, const zelkString& strNamed)
{
    if (!m_bHolding || pEvt == nullptr || std::this_thread::get_id() != m_HoldingThread)
        return false;
    m_HeldPosts.push_back({pEvt, std::move(send), bToSelf, bToChildren, strChild, strNamed});
    return true;
}

void StateDeviceThread::HandleHeldSelfPosts(DataStorageContainer* pStore,
                                             std::vector<std::unique_ptr<EventPacket>>& vHandled)
{
    for (;;)
    {
        // Only what the device books in the same container (a tender, a dispense result) or
        // tells with it: any other post to the thread may make a device act, which waits for
        // the save.
        auto it = std::find_if(m_HeldPosts.begin(), m_HeldPosts.end(), [this, pStore](const HeldPost& held) {
            return held.bToSelf && (m_Impl->HandlingSaveGroup(held.pPacket) == pStore ||
                                    m_Impl->HandledWithHoldingSave(held.pPacket));
        });
        if (it == m_HeldPosts.end())
            return;
        std::unique_ptr<EventPacket> pPacket(it->pPacket);
        m_HeldPosts.erase(it);
        // Its booking is part of the save, as its own grouped handling would be: the device
        // hears of it before and of the save's outcome after.
        m_Impl->HandlingSaveBegun(pPacket.get());
        HandleEvent(pPacket.get());
        vHandled.push_back(std::move(pPacket));
    }
}

void StateDeviceThread::ReleaseHeld(bool bSend)
{
    std::vector<HeldPost> vHeld;
    vHeld.swap(m_HeldPosts);
    m_bHolding = false;
    // What goes to the devices (a reply's acknowledgement, the next command) goes after the
    // rest, each kind in its own order: every post wakes its thread, which may take this
    // thread's core, and the tender a requester waits for should not wait behind the board's
    // acknowledgement. A post to every child (a device's command that names no child) is
    // one of them too, so a reply's acknowledgement still goes before the command its
    // handling made. A post to another thread that names one of those children keeps the
    // order it was made in.
    const bool bChildNamed = std::any_of(vHeld.begin(), vHeld.end(), [this, &vHeld](const HeldPost& named) {
        return !named.strNamed.empty() &&
               std::any_of(vHeld.begin(), vHeld.end(), [this, &named](const HeldPost& child) {
                   return child.bToChildren && (child.strChild.empty() ? ChildThreadExists(named.strNamed.c_str())
                                                                       : child.strChild == named.strNamed);
               });
    });
    if (bSend && !bChildNamed)
        std::stable_partition(vHeld.begin(), vHeld.end(), [](const HeldPost& held) { return !held.bToChildren; });
    for (HeldPost& held : vHeld)
    {
        if (bSend)
            held.send();
        else
            delete held.pPacket;
    }
}

void StateDeviceThread::ProcessStateAction(EventPacket* pEvent)
{
    const zelkString strId = pEvent != nullptr ? pEvent->GetPacketID() : zelkString();
    if (strId == kStopReleasePacketId)
    {
        m_bStopReleasePosted = false;
        // Busy again since (another payout asked): the hold stays.
        if (m_bDeviceHoldsStop && m_Impl != nullptr && m_Impl->MustFinishBeforeShutdown())
            return;
        if (m_bDeviceHoldsStop)
            STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING, "(%s) The device has finished: the shut-down no longer waits for it",
                               GetUniqueName().c_str());
        ReleaseStopHold();
        return;
    }
    const bool bWarning = strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID;
    const bool bMayStart = m_Impl != nullptr && m_Impl->MayStartWorkBeforeShutdown();
    // A payout asked just before the stop may reach the thread after the warning: what is
    // queued to it behind the warning keeps the lane from being done until it is handled
    // (counted from the warning's queueing on: SetDeviceImpl).
    if (bWarning)
        m_bStopWarned = true;
    // A packet counts as handled at the first look at the queue (the handling's own, or the
    // backlog's below), and the lane may be done at that very moment: the thread holds the
    // stop while it handles the warning, and, for a device that may start such work after
    // it, each packet from then on, until it knows whether its device must finish first.
    const bool bWarningHeld =
        (bWarning || (m_bStopWarned && bMayStart)) && !m_bShutdownCame && !m_bDeviceHoldsStop && m_Impl != nullptr;
    if (bWarningHeld)
        SetWaitingOnShutdownResponse(true);
    // Let go on the way out unless the device took the hold over.
    struct WarningHold
    {
        StateDeviceThread& thread;
        bool bHeld;
        ~WarningHold()
        {
            if (bHeld && !thread.m_bDeviceHoldsStop)
                thread.SetWaitingOnShutdownResponse(false);
        }
    } warningHold{*this, bWarningHeld};
    ProcessGroupedStateAction(pEvent);
    if (pEvent != nullptr && m_Impl != nullptr)
        m_Impl->PacketHandled(pEvent);
    // Looked at only once what the handling posted is out (never inside a grouped handling).
    // The warning goes to the front of the queue: what was posted before it (a payout asked
    // just before the stop) is handled before the thread counts as done, and a device that
    // becomes busy with it holds the stop as well.
    if (!m_bStopWarned || m_bShutdownCame || m_bHolding || m_Impl == nullptr)
        return;
    const bool bBusy = m_Impl->MustFinishBeforeShutdown();
    const bool bBacklog = strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID && m_Eventque.getSize() > 0;
    if ((bBusy || bBacklog) && !m_bDeviceHoldsStop)
    {
        if (bBusy)
            STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING, "(%s) The device must finish first: the shut-down waits for it",
                               GetUniqueName().c_str());
        m_bDeviceHoldsStop = true;
        SetWaitingOnShutdownResponse(true);
    }
    if (bBusy || !m_bDeviceHoldsStop || m_bStopReleasePosted)
        return;
    // Released behind what the device's finishing posted, so that its report is on its way
    // before the stop goes on.
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (EventPacket* pRelease =
            pFactory != nullptr ? pFactory->GetNewEventPacket(kStopReleasePacketId, GetUniqueName().c_str()) : nullptr)
    {
        m_bStopReleasePosted = true;
        PostMessage(pRelease, false);
    }
    else
    {
        ReleaseStopHold();
    }
}

void StateDeviceThread::ReleaseStopHold()
{
    if (!m_bDeviceHoldsStop)
        return;
    m_bDeviceHoldsStop = false;
    m_bStopReleasePosted = false;
    SetWaitingOnShutdownResponse(false);
}

bool StateDeviceThread::FinishOnShutdown(EventPacket* pShutdown)
{
    m_bShutdownCame = true;
    if (m_bDeviceHoldsStop)
    {
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_WARNING,
                           "(%s) The shut-down came before the device had finished: it is no longer waited for",
                           GetUniqueName().c_str());
        ReleaseStopHold();
    }
    return StateProcessingClient::FinishOnShutdown(pShutdown);
}

void StateDeviceThread::ProcessGroupedStateAction(EventPacket* pEvent)
{
    DataStorageContainer* pStore =
        pEvent != nullptr && m_Impl != nullptr && !m_bHolding ? m_Impl->HandlingSaveGroup(pEvent) : nullptr;
    if (pStore == nullptr)
    {
        StateProcessingClient::ProcessStateAction(pEvent);
        return;
    }
    // The file the save replaces is let go of once what the handling posted is out.
    SafeFileWriter::ReplacedFilesKept keepReplaced;
    m_bHolding = true;
    m_HoldingThread = std::this_thread::get_id();
    pStore->BeginGroup();
    bool bSaved = false;
    // The posts to the thread handled inside the group, kept until its save is done.
    std::vector<std::unique_ptr<EventPacket>> vHandled;
    try
    {
        m_Impl->HandlingSaveBegun(pEvent);
        StateProcessingClient::ProcessStateAction(pEvent);
        HandleHeldSelfPosts(pStore, vHandled);
        bSaved = pStore->EndGroup();
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            pStore->EndGroup();
            ReleaseHeld(false);
            throw;
        }
        bSaved = pStore->EndGroup();
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in a grouped handling");
    }
    if (!bSaved)
        STATE_DEVICE_TRACE(CAPTURE_LEVEL_ERROR, "The handling of '%s' was not saved; what it posted is dropped",
                           pEvent->GetPacketID().c_str());
    ReleaseHeld(bSaved);
    for (const std::unique_ptr<EventPacket>& pHandled : vHandled)
        m_Impl->HandlingSaveEnded(pHandled.get(), bSaved);
    m_Impl->HandlingSaveEnded(pEvent, bSaved);
}

zelkString StateDeviceThread::GetThreadUniqueName()
{
    return GetUniqueName();
}

void StateDeviceThread::SetDeviceImpl(FrameworkDeviceBase* impl)
{
    m_Impl = impl;
    m_Eventque.CountEveryPacketFromTheWarning(impl != nullptr && impl->MayStartWorkBeforeShutdown());
}

FrameworkDeviceBase* StateDeviceThread::GetDeviceImpl()
{
    return m_Impl;
}

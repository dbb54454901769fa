// SystemsManagementSupport: building systems-management packets and posting them to the
// systems-management thread.
#include "SystemsManagementSupport.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "AvailabilityType.h"
#include "CaptureSupport.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

ValidatedThreadRef SystemsManagementSupport::s_systemsManagementThread;

namespace
{

const char kSourceFile[] = "SystemsManagementSupport.cpp";

// The support's own lines carry its names, not those of the owning object.
std::unique_ptr<CaptureSupport> NewCaptureSupport()
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    std::unique_ptr<CaptureSupport> pCapture(pFactory != nullptr ? pFactory->CreateNewCaptureSupport(false) : nullptr);
    if (pCapture)
    {
        pCapture->SetClassName("");
        pCapture->SetSubSystemName("SystemsManagement");
        pCapture->SetUniqueName("SystemsManagement");
    }
    return pCapture;
}

// Packets posted between the making of the systems-management thread and its listing with
// the validator (its start): held in order, with their priorities, and posted once it is
// listed, before anything posted later. At most kMaxHeldPackets are kept.
const size_t kMaxHeldPackets = 512;

struct HeldPackets
{
    std::mutex lock;
    std::deque<std::pair<EventPacket*, bool>> packets;
    // Set while packets are held: posts then go through the lock, never past them.
    std::atomic<bool> bAny{false};
    // Packets beyond the bound while held, told once.
    size_t nDropped = 0;
};

HeldPackets& Held()
{
    static HeldPackets held;
    return held;
}

void DeleteHeld(HeldPackets& held)
{
    for (const auto& packet : held.packets)
        delete packet.first;
    held.packets.clear();
    held.bAny = false;
    held.nDropped = 0;
}

class GuardLock
{
public:
    explicit GuardLock(ZelkQuor::SyncMutex* pGuard) : m_pGuard(pGuard)
    {
        if (m_pGuard != nullptr)
            m_pGuard->lock();
    }
    ~GuardLock()
    {
        if (m_pGuard != nullptr)
            m_pGuard->unlock();
    }

private:
    ZelkQuor::SyncMutex* m_pGuard;
};

} // namespace

SystemsManagementSupport::SystemsManagementSupport(bool bThreadSafe) : m_pThreadGuard(nullptr), m_SourceName("Unknown")
{
    if (bThreadSafe)
        m_pThreadGuard = new ZelkQuor::SyncMutex();
}

SystemsManagementSupport::~SystemsManagementSupport()
{
    delete m_pThreadGuard;
}

void SystemsManagementSupport::SetSystemsManagementThread(ThreadBase* pThrd)
{
    HeldPackets& held = Held();
    std::lock_guard<std::mutex> lock(held.lock);
    s_systemsManagementThread.Set(pThrd);
    if (pThrd == nullptr)
        DeleteHeld(held);
    else
        PostHeldPackets();
}

bool SystemsManagementSupport::PostHeldPackets()
{
    HeldPackets& held = Held();
    while (!held.packets.empty())
    {
        const std::pair<EventPacket*, bool> next = held.packets.front();
        if (!s_systemsManagementThread.Call([&next](ThreadBase& thread) { thread.PostMessage(next.first, next.second); }))
        {
            if (s_systemsManagementThread.SetBeforeListing())
                return false;
            DeleteHeld(held);
            return true;
        }
        held.packets.pop_front();
    }
    held.bAny = false;
    held.nDropped = 0;
    return true;
}

ThreadBase* SystemsManagementSupport::GetSystemsManagementThread()
{
    return s_systemsManagementThread.Get();
}

bool SystemsManagementSupport::PostToSystemsManagementThread(EventPacket* pPacket, bool bPriority)
{
    HeldPackets& held = Held();
    if (!held.bAny.load() && !s_systemsManagementThread.SetBeforeListing())
        return s_systemsManagementThread.Post(pPacket, bPriority);

    std::lock_guard<std::mutex> lock(held.lock);
    if (PostHeldPackets() &&
        s_systemsManagementThread.Call([&](ThreadBase& thread) { thread.PostMessage(pPacket, bPriority); }))
        return true;
    if (!s_systemsManagementThread.SetBeforeListing())
    {
        delete pPacket;
        return false;
    }
    if (held.packets.size() >= kMaxHeldPackets)
    {
        if (held.nDropped++ == 0)
            std::fprintf(stderr,
                         "Systems management: the thread has not started; packets beyond the first %zu posted "
                         "before its start are dropped\n",
                         kMaxHeldPackets);
        delete pPacket;
        return false;
    }
    held.packets.emplace_back(pPacket, bPriority);
    held.bAny = true;
    return true;
}

void SystemsManagementSupport::SetSourceName(const char* szSource)
{
    GuardLock lock(m_pThreadGuard);
    m_SourceName = TextOrEmpty(szSource);
}

zelkString SystemsManagementSupport::GetSourceName()
{
    GuardLock lock(m_pThreadGuard);
    return m_SourceName;
}

void SystemsManagementSupport::PostSystemsManagementMessage(EventPacket* evt)
{
    // Without the thread the packet is dropped; before its start it is held.
    (void)PostToSystemsManagementThread(evt, false);
}

EventPacket* SystemsManagementSupport::CreateNewSystemsManagementPacket(const char* /*szType*/,
                                                                       TypedDataContainer* pData)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    SystemsManagementPacket* pPacket =
        pFactory != nullptr ? pFactory->GetNewSystemsManagementPacket(GetSourceName().c_str()) : nullptr;
    if (pPacket != nullptr && pData != nullptr && pData->Valid())
        pPacket->SetPacketData(pData);
    return pPacket;
}

void SystemsManagementSupport::SystemAvailabilityExt(AvailabilityStateEnum AvailabilityState,
                                                     const char* AvailabilitySpecificData)
{
    GuardLock lock(m_pThreadGuard);
    try
    {
        if (std::unique_ptr<CaptureSupport> pCapture = NewCaptureSupport())
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, kSourceFile, __LINE__,
                                 "Systems Management Called: %s", AvailabilityState.StringOf().c_str());
        std::unique_ptr<SystemsManagementPacketType> pDocument(new SystemsManagementPacketType(true));
        pDocument->SetPacketType(SystemsManagementPacketTypeEnum::LANE_AVAILABILITY);
        pDocument->SetAvailability(new AvailabilityType(true));
        pDocument->GetAvailability()->SetAvailabilityState(AvailabilityState);
        pDocument->GetAvailability()->SetAdditionalInformation(TextOrEmpty(AvailabilitySpecificData));
        EventPacket* pPacket = CreateNewSystemsManagementPacket("", pDocument.get());
        if (pPacket == nullptr)
            return;
        pDocument.release();
        PostSystemsManagementMessage(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SystemsManagementSupport::SystemEventExt(SystemEventIdEnum EventId, const char* EventSpecificData,
                                              const char* AdditionalInformation, int nSeverity)
{
    SystemEventExtWithFieldData(EventId, EventSpecificData, AdditionalInformation, "", "", "", "", "", "", nSeverity);
}

void SystemsManagementSupport::SystemEventExtWithFieldData(SystemEventIdEnum EventId, const char* EventSpecificData,
                                                           const char* AdditionalInformation,
                                                           const char* sSystemHalted, const char* sDBItemID,
                                                           const char* sWeight, const char* sAgeEntered,
                                                           const char* sSaLocation, const char* sSaReferenceId,
                                                           int nSeverity)
{
    GuardLock lock(m_pThreadGuard);
    try
    {
        std::unique_ptr<CaptureSupport> pCapture = NewCaptureSupport();
        if (EventId.Value() == SystemEventIdEnum::VALUE_UNKNOWN)
        {
            if (pCapture)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, kSourceFile, __LINE__,
                                     "Invalid Event ID, Sent to Systems Event Logging Class ( %s, %s )",
                                     TextOrEmpty(EventSpecificData), TextOrEmpty(AdditionalInformation));
            return;
        }
        std::unique_ptr<SystemsManagementPacketType> pDocument(new SystemsManagementPacketType(true));
        pDocument->SetPacketType(SystemsManagementPacketTypeEnum::LANE_EVENT);
        pDocument->SetSystemEvent(new SystemEventPacketType(true));
        SystemEventPacketType* pEvent = pDocument->GetSystemEvent();
        pEvent->SetEventId(EventId);
        pEvent->SetLaneType(LaneTypeEnum::LTYPE_UNKNOWN);
        pEvent->SetQuorTransactionID("");
        pEvent->SetSaActivity(TextOrEmpty(sSaLocation));
        pEvent->SetSaReferenceID(TextOrEmpty(sSaReferenceId));
        pEvent->SetSystemHalted(TextOrEmpty(sSystemHalted));
        pEvent->SetDBItemID(TextOrEmpty(sDBItemID));
        pEvent->SetWeight(TextOrEmpty(sWeight));
        pEvent->SetAgeEntered(TextOrEmpty(sAgeEntered));
        pEvent->SetEventSpecificData(TextOrEmpty(EventSpecificData));
        pEvent->SetAdditionalInformation(TextOrEmpty(AdditionalInformation));
        if (pCapture && CaptureSupport::GetEnableDebugCapture())
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, kSourceFile, __LINE__,
                                 "Systems Management packet:  \n   EventId = %s  \n   ExtraData = %s  \n"
                                 "   AdditionalInfo = %s  \n",
                                 pEvent->GetEventId().StringOf().c_str(), pEvent->GetEventSpecificData().c_str(),
                                 pEvent->GetAdditionalInformation().c_str());
        EventPacket* pPacket = CreateNewSystemsManagementPacket(EventId.StringOf().c_str(), pDocument.get());
        if (pPacket == nullptr)
            return;
        pDocument.release();
        pPacket->AddCustomProperty("LogSeverity", SupportFunc::GetStrValue(static_cast<LONG>(nSeverity)).c_str());
        PostSystemsManagementMessage(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SystemsManagementSupport::SystemLoggingExt(const char* logType, XMLDataWrapper* pData, int nSeverity)
{
    GuardLock lock(m_pThreadGuard);
    try
    {
        if (pData == nullptr || !pData->Loaded())
        {
            if (std::unique_ptr<CaptureSupport> pCapture = NewCaptureSupport())
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kSourceFile, __LINE__,
                                     "Systems management logging packet not sent - XML data is not initialized");
            return;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return;
        XMLDataWrapper* pCopy = pData->Clone();
        XMLEventPacket* pPacket =
            pFactory->GetNewXMLEventPacket(EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, GetSourceName().c_str(), pCopy);
        if (pPacket == nullptr)
        {
            delete pCopy;
            return;
        }
        pPacket->AddCustomProperty("LogType", TextOrEmpty(logType));
        pPacket->AddCustomProperty("LogSeverity", SupportFunc::GetStrValue(static_cast<LONG>(nSeverity)).c_str());
        PostSystemsManagementMessage(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SystemsManagementSupport::RegisterItemTypeData(const char* ItemType, const char* ItemTypeData,
                                                    const char* /*AdditionalInformation*/)
{
    GuardLock lock(m_pThreadGuard);
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return;
        if (EventPacket* pPacket = pFactory->GetNewSimpleEventPacket(TextOrEmpty(ItemType), "", TextOrEmpty(ItemTypeData)))
            PostSystemsManagementMessage(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SystemsManagementSupport::SystemsMgmtCallback(const char* callbackType, long Qualifier, long id)
{
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        EventPacket* pPacket =
            pFactory != nullptr ? pFactory->GetNewSimpleEventPacket("SMS_CALLBACK_EVENT", "", TextOrEmpty(callbackType)) : nullptr;
        if (pPacket == nullptr)
            return;
        pPacket->AddCustomProperty("SMS_CALLBACK_QUALIFIER", SupportFunc::GetStrValue(static_cast<LONG>(Qualifier)).c_str());
        pPacket->AddCustomProperty("SMS_CALLBACK_ID", SupportFunc::GetStrValue(static_cast<LONG>(id)).c_str());
        PostSystemsManagementMessage(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

XMLDataWrapper* SystemsManagementSupport::CreateNewLogEntryPacket(const char* szLogEntryLabel,
                                                                  const char* szLogEntryType)
{
    XMLDataWrapper* pWrapper = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pWrapper = pFactory->GetNewXMLDataWrapper(false, "SchemaTransform");
        if (pWrapper == nullptr)
            return nullptr;
        if (!pWrapper->LoadWithTransform("", 2, TextOrEmpty(szLogEntryLabel), TextOrEmpty(szLogEntryType)))
        {
            if (std::unique_ptr<CaptureSupport> pCapture = NewCaptureSupport())
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kSourceFile, __LINE__,
                                     "Event SystemsManagement entry failed to load: %s", TextOrEmpty(szLogEntryLabel));
            delete pWrapper;
            return nullptr;
        }
        return pWrapper;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        delete pWrapper;
        return nullptr;
    }
}

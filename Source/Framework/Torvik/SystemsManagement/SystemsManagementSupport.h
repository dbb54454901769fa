// SystemsManagementSupport: the systems-management front end that every framework object
// owns. It turns availability states, system events, logging documents, item-type data
// and call-backs of the remote management agent into packets and posts them to the one
// systems-management thread of the process, which owns them from then on. Before that
// thread exists, and after its queue loop has ended, every packet is deleted at once.
// Between its making and its start (its listing with the thread validator) the packets
// are held, in order and at most 512 of them, and posted once it is listed, ahead of any
// posted later; they are deleted if the thread goes without being listed.
//
// Locking: a support built thread-safe serialises its builders and its source name on its
// own recursive guard; SystemsMgmtCallback, CreateNewLogEntryPacket and
// PostSystemsManagementMessage take none of its locks. While packets are held, or the
// thread is set but not yet listed, posts and SetSystemsManagementThread take the
// process-wide lock of the held packets, before the validator's. The thread pointer is process-wide, written
// by the systems-management thread only (its constructor, again once it is started, and
// null when its loop ends); posts go through the thread validator with the generation of
// the listing it was set with, so a post racing the shut-down never reaches a thread that
// is gone.
#pragma once

#include "CaldenEnums.h"
#include "WinTypes.h"
#include "ZelkString.h"

namespace ZelkQuor
{
class SyncMutex;
} // namespace ZelkQuor

class EventPacket;
class ThreadBase;
class TypedDataContainer;
class ValidatedThreadRef;
class XMLDataWrapper;

class SystemsManagementSupport
{
public:
    // bThreadSafe gives the support its own recursive guard.
    explicit SystemsManagementSupport(bool bThreadSafe);
    virtual ~SystemsManagementSupport();

    // A copy of the document pData (which stays the caller's) as a logging record of type
    // logType; nothing is posted when pData holds no loaded document.
    virtual void SystemLoggingExt(const char* logType, XMLDataWrapper* pData, int nSeverity);
    virtual void SystemAvailabilityExt(AvailabilityStateEnum AvailabilityState, const char* AvailabilitySpecificData);
    // SystemEventExtWithFieldData with the six field texts empty.
    virtual void SystemEventExt(SystemEventIdEnum EventId, const char* EventSpecificData,
                                const char* AdditionalInformation, int nSeverity);
    // One system event; VALUE_UNKNOWN is refused with an error line. Null texts count as
    // empty; no text is used as a format.
    virtual void SystemEventExtWithFieldData(SystemEventIdEnum EventId, const char* EventSpecificData,
                                             const char* AdditionalInformation, const char* sSystemHalted,
                                             const char* sDBItemID, const char* sWeight, const char* sAgeEntered,
                                             const char* sSaLocation, const char* sSaReferenceId, int nSeverity);
    // AdditionalInformation is accepted but not carried.
    virtual void RegisterItemTypeData(const char* ItemType, const char* ItemTypeData,
                                      const char* AdditionalInformation);
    // An "SMS_CALLBACK_EVENT" packet for the listener of callbackType.
    virtual void SystemsMgmtCallback(const char* callbackType, long Qualifier, long id);

    // The process's systems-management thread (not owned), with the generation of its
    // listing at the time (0 before it is started); null when there is none.
    static void SetSystemsManagementThread(ThreadBase* pThrd);
    static ThreadBase* GetSystemsManagementThread();
    // Takes pPacket over: queued to the systems-management thread while it keeps that
    // listing, or held until its first listing when it is not listed yet (true); deleted
    // otherwise (false). Any thread.
    static bool PostToSystemsManagementThread(EventPacket* pPacket, bool bPriority);

    void SetSourceName(const char* szSource);
    zelkString GetSourceName();

    // A new SystemsManagementPacket from this support's source, owned by the caller; it
    // takes pData over when pData is valid (otherwise pData stays the caller's). szType is
    // not used. Null when no packet can be made.
    EventPacket* CreateNewSystemsManagementPacket(const char* szType, TypedDataContainer* pData);
    // A new log-entry document from the "SchemaTransform" template, owned by the caller;
    // null when it does not load.
    XMLDataWrapper* CreateNewLogEntryPacket(const char* szLogEntryLabel, const char* szLogEntryType);
    // Takes evt over: posted to the systems-management thread, or deleted without one.
    void PostSystemsManagementMessage(EventPacket* evt);

private:
    SystemsManagementSupport(const SystemsManagementSupport&) = delete;
    SystemsManagementSupport& operator=(const SystemsManagementSupport&) = delete;

    // Under the lock of the held packets: posts them in order; true when none are held any
    // more (all posted, or deleted because their thread is gone).
    static bool PostHeldPackets();

    // Owned; null unless built thread-safe.
    ZelkQuor::SyncMutex* m_pThreadGuard;
    zelkString m_SourceName;

    static ValidatedThreadRef s_systemsManagementThread;
};

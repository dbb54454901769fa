// An optional, process-wide register of live objects, kept to find leaks in the field.
// Tracked objects ask for an id when they are made, describe themselves when they can and
// report their destruction with that id; what stays registered is alive. DumpToFile writes
// the live objects, by kind, to a text report.
//
// Off unless switched on. Callers call GetMemoryTracker() first and make no further call
// when it answers null; an object made while tracking is off keeps the id -1.
//
// Every operation may be called from any thread: record operations and dumps serialise on
// the instance's recursive lock, which a dump holds for its whole run.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>

#include "SyncTools.h"
#include "ZelkString.h"

class MemoryTracker
{
public:
    struct TorvikObject
    {
        zelkString strClass;
        zelkString strUniqueName;
        zelkString strSubSystem;
        bool bDestroyed;
    };

    struct EventPacketObject
    {
        zelkString strPacketId;
        zelkString strSource;
        bool bDestroyed;
    };

    struct XMLDataWrapperObject
    {
        zelkString strTextId;
        bool bDestroyed;
    };

    struct MiscObject
    {
        zelkString strObjectType;
        zelkString strObjectContent;
        bool bDestroyed;
    };

    virtual ~MemoryTracker();

    static void SetEnableMemoryTracker(bool bEnable);
    // The single instance, made on first use while tracking is on and owned by the class
    // until process exit; null while tracking is off. Any thread.
    static MemoryTracker* GetMemoryTracker();

    // Register: a new record under the next id of its kind (1, 2, 3, ...), returned.
    // Describe and destroyed: an id that is not registered is ignored.
    std::uint32_t OnNewTorvikObject();
    void UpdateTorvikObject(std::uint32_t nInstance, zelkString strClass, zelkString strUniqueName,
                            zelkString strSubSystem);
    void OnDestroyTorvikObject(std::uint32_t nInstance);

    std::uint32_t OnNewEventPacketObject();
    void UpdateEventPacketObject(std::uint32_t nInstance, zelkString strPacketId, zelkString strSource);
    void OnDestroyEventPacketObject(std::uint32_t nInstance);

    std::uint32_t OnNewXMLDataWrapper();
    void UpdateXMLDataWrapperObject(std::uint32_t nInstance, zelkString strTextId);
    void OnDestroyXMLDataWrapperObject(std::uint32_t nInstance);

    std::uint32_t OnNewMiscObject(zelkString strObjectType);
    void UpdateMiscObject(std::uint32_t nInstance, zelkString strObjectContent);
    void OnDestroyMiscObject(std::uint32_t nInstance);

    // Replaces the file strFile (a path as the program writes them) with a report of the
    // live objects; in summary mode only the newest records are listed, with tallies.
    void DumpToFile(zelkString strFile, bool bSummaryOnly);

    // For tests only: deletes the instance, switches tracking off and restarts the ids at 1.
    static void ResetForTesting();

private:
    MemoryTracker();
    MemoryTracker(const MemoryTracker&) = delete;
    MemoryTracker& operator=(const MemoryTracker&) = delete;

    void WriteReport(std::ostream& out, bool bSummaryOnly);

    ZelkQuor::SyncMutex m_lock;
    std::map<std::uint32_t, TorvikObject> m_TorvikObjects;
    std::map<std::uint32_t, EventPacketObject> m_EventPacketObjects;
    std::map<std::uint32_t, XMLDataWrapperObject> m_XMLDataWrapperObjects;
    std::map<std::uint32_t, MiscObject> m_MiscObjects;

    // Serialises the creation of the instance; never destroyed.
    static ZelkQuor::SyncMutex& CreateLock();

    static std::atomic<bool> m_bEnableMemoryTracker;
    // The instance; deleted at process exit (see MemoryTracker.cpp).
    static std::atomic<MemoryTracker*> m_pMemoryTracker;
    // Advanced under the instance's lock.
    static std::uint32_t m_nNextTorvikId;
    static std::uint32_t m_nNextEventPacketId;
    static std::uint32_t m_nNextXMLDataWrapperId;
    static std::uint32_t m_nNextMiscId;
};

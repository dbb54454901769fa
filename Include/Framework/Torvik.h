// Torvik: the root of every framework object. It gives the object a unique name, a
// subsystem name and a dotted class path ("Torvik.ThreadBase.ProxyThread"), tests of kind
// on that path, and two supports of its own: capture (logging) and systems management.
// It also holds the process-wide option store and the data-load-failure flag.
//
// Locking: an object built thread-safe guards its three names with its own recursive
// mutex, held while a change is passed on to the capture support and the memory tracker.
// An object built without it takes no lock; its names are set before other threads use it.
#pragma once

#include <atomic>
#include <cstdint>

#include "WinTypes.h"
#include "ZelkString.h"

class CaptureSupport;
class SystemsManagementSupport;
class ValueLookupBase;

namespace ZelkQuor
{
class SyncMutex;
} // namespace ZelkQuor

class Torvik
{
public:
    // bMakeThreadSafe gives the object its own name guard and is passed on to both supports.
    explicit Torvik(bool bMakeThreadSafe);
    virtual ~Torvik();

    // The object's own supports; the caller does not take ownership. Never null.
    virtual CaptureSupport* GetCaptureSupport();
    virtual SystemsManagementSupport* GetSystemsManagementSupport();

    // Each change reaches the capture support and the memory-tracker record at once.
    void SetSubSystemName(LPCTSTR szSubSystemName);
    void SetUniqueName(LPCTSTR szUniqueName);
    zelkString GetSubSystemName();
    zelkString GetClassName();
    zelkString GetUniqueName();
    // Whether the unique name is szName, compared without a copy of it; null reads as empty.
    bool HasUniqueName(LPCTSTR szName);

    // Counts the changes that can change where a thread's name leads: a unique name set,
    // and in a thread tree a child registered or removed, a parent link changed, a thread
    // object deleted. What routing found by name holds while the count stays. Any thread.
    static std::uint64_t NameRouteChanges() { return s_nNameRouteChanges.load(std::memory_order_acquire); }
    // Called after such a change is made.
    static void NoteNameRouteChange() { s_nNameRouteChanges.fetch_add(1, std::memory_order_acq_rel); }

    // Kind tests on the object's own class path (see the static forms).
    bool IsKindOf(LPCTSTR szClassName);
    bool IsExactKindOf(LPCTSTR szClassName);

    // True when szClassNameToCompare is szRealName or a leading run of whole components of
    // it, letter case ignored: "torvik.threadbase" is a kind of "Torvik.ThreadBase.ProxyThread",
    // "Torvik.Thread" and "ThreadBase" are not.
    static bool IsKindOf(LPCTSTR szRealName, LPCTSTR szClassNameToCompare);
    // True when both paths are equal, letter case ignored.
    static bool IsExactKindOf(LPCTSTR szRealName, LPCTSTR szClassNameToCompare);
    // The last component of a dotted path; the whole text when it has no ".".
    static zelkString GetShortClassName(LPCTSTR szClassName);

    // Installs the process-wide option store, which Torvik then owns; a store installed
    // before is deleted first. Called at start-up, before the thread trees run.
    static void SetSystemConfigOptions(ValueLookupBase* pConfig);
    // The installed store, owned by Torvik, or null. Any thread.
    static ValueLookupBase* GetSystemConfigOptions();
    // Deletes the installed store, if any. Called at tear-down, after the threads stopped.
    static void ReleaseSystemConfigOptions();
    // Forgets the installed store without deleting it and hands it to the caller.
    static ValueLookupBase* DetachSystemConfigOptions();

    static void SetDataLoadFailure(bool bNew);
    static bool GetDataLoadFailure();

    // Objects constructed and not yet destroyed.
    static std::atomic<LONG> s_TorvikCnt;

protected:
    // Appends one component to the class path; every constructor of the chain calls it
    // once with its own class name.
    void GenerateClassName(LPCTSTR szClassName);

private:
    Torvik(const Torvik&) = delete;
    Torvik& operator=(const Torvik&) = delete;

    void UpdateTrackerRecord();

    zelkString m_strSubSystemName;
    zelkString m_strClassName;
    zelkString m_strUniqueName;
    // The memory-tracker record; kNotTracked when tracking was off at construction.
    std::uint32_t m_nInstanceId;
    // Owned; null unless constructed thread-safe.
    ZelkQuor::SyncMutex* m_pThreadGuard;

protected:
    // Both owned and deleted with the object.
    CaptureSupport* m_pCaptureSupport;
    SystemsManagementSupport* m_pSystemsManagementSupport;

    // Set by the state engine from any thread, so kept atomic.
    static std::atomic<bool> s_bDataLoadFailure;
    // Owned; installed and released while no framework thread runs.
    static ValueLookupBase* m_SystemConfigOptions;

private:
    static const std::uint32_t kNotTracked = 0xFFFFFFFFu;
    static std::atomic<std::uint64_t> s_nNameRouteChanges;
};

// ConfigTracker: the cache, its instance and its release at tear-down.
#include "ConfigTracker.h"

#include <cstdio>
#include <memory>

#include "CaptureSupport.h"
#include "FrameworkLoader.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "Torvik.h"

// Guards the creation of the instance and the log stream. The cache has a lock of its own, m_lock,
// so writing a log line does not hold up requests for configurations.
ZelkQuor::SyncMutex ConfigTracker::m_createLock;
std::atomic<ConfigTracker*> ConfigTracker::m_pConfigTracker(nullptr);
std::ofstream ConfigTracker::tracker_file;
// Tells that opening was tried, not that it succeeded; it keeps LogLine from trying again for
// every line.
bool ConfigTracker::s_bFileLoaded = false;

namespace
{

// Keeps the two parts of a key apart: without it "ab" with "c" and "a" with "bc" would share one
// entry.
const char KEY_SEPARATOR[] = " ~!~ MANGLED LOOKUP KEY ~!~ ";

// Deletes an instance that is still there when the library is unloaded.
struct ReleaseAtUnload
{
    // Defined after the tracker's static members in this file and therefore destroyed before them,
    // so the lock and the log stream still exist when the destructor of the tracker uses them.
    ~ReleaseAtUnload() { ConfigTracker::ReleaseConfigTracker(); }
} s_releaseAtUnload;

} // namespace

ConfigTracker::ConfigTracker()
{
}

// Takes no lock and does not wait for loads, so no other thread may be using the tracker by now.
// The configurations it deletes are the ones that GetStructuralConfig handed out.
ConfigTracker::~ConfigTracker()
{
    Trace("----> Freeing \"ConfigTracker\" singleton class at program shutdown");
    const bool bDebugCapture = CaptureSupport::GetEnableDebugCapture();
    for (auto& entry : m_structural_config_map)
    {
        if (bDebugCapture)
        {
            if (s_bFileLoaded)
                tracker_file << "ConfigTracker Removing: Key = " << entry.first << "\n" << std::flush;
            else
                std::printf("ConfigTracker Removing: Key = %s\n", entry.first.c_str());
        }
        delete entry.second.pConfig;
        entry.second.pConfig = nullptr;
    }
    m_structural_config_map.clear();
    // Closed after the loop, which still writes to it. Clearing the flag lets a later instance
    // open the file anew, and that empties it.
    if (s_bFileLoaded)
    {
        tracker_file.close();
        tracker_file.clear();
        s_bFileLoaded = false;
    }
}

void ConfigTracker::LoadLogFile()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_createLock);
    try
    {
        FrameworkLoader* pLoader = FrameworkLoader::GetFrameworkLoader();
        // The flag is tested again under the lock, because another thread may have opened the file
        // since LogLine looked; a second open would truncate lines already written. With no loader
        // the flag stays false and a later line tries again.
        if (pLoader == nullptr || s_bFileLoaded)
            return;
        zelkString strPath;
        strPath.Format("..\\Capture\\%s-ConfigTracker.log", pLoader->GetAppName().c_str());
        tracker_file.clear();
        tracker_file.open(SupportFunc::GetPlatformPath(strPath.c_str()).c_str(), std::ios::out | std::ios::trunc);
        // Set even when the open failed: the lines are then lost.
        s_bFileLoaded = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ConfigTracker::LogLine(const zelkString& strLine)
{
    if (!CaptureSupport::GetEnableDebugCapture())
        return;
    // Called before the lock below is taken, since LoadLogFile takes the same lock itself.
    if (!s_bFileLoaded)
        LoadLogFile();
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_createLock);
    if (s_bFileLoaded)
        tracker_file << strLine << "\n" << std::flush;
}

ConfigTracker* ConfigTracker::GetConfigTracker()
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished object.
    ConfigTracker* pTracker = m_pConfigTracker.load(std::memory_order_acquire);
    if (pTracker != nullptr)
        return pTracker;

    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_createLock);
    // Read again because another thread may have created the instance while this one waited. The
    // lock already gives the ordering, so a relaxed read is enough.
    pTracker = m_pConfigTracker.load(std::memory_order_relaxed);
    if (pTracker == nullptr)
    {
        pTracker = new ConfigTracker();
        m_pConfigTracker.store(pTracker, std::memory_order_release);
    }
    return pTracker;
}

void ConfigTracker::ReleaseConfigTracker()
{
    // The exchange gives the pointer to one caller; a second call, such as the one at unload,
    // deletes null, which does nothing.
    delete m_pConfigTracker.exchange(nullptr);
}

zelkString ConfigTracker::MakeKey(const zelkString& strName, const zelkString& strClassName)
{
    return zelkString(strName + KEY_SEPARATOR + strClassName);
}

// Needs m_lock held through the given lock; the wait gives it up and takes it back. True means
// that the entry may be returned, false that waiting would never end. The loading thread itself
// gets true at once and so may see its own configuration half loaded.
bool ConfigTracker::WaitForLoad(std::unique_lock<std::mutex>& lock, const CachedConfig& entry)
{
    const std::thread::id self = std::this_thread::get_id();
    bool bWaited = false;
    while (entry.bLoading && entry.loader != self)
    {
        // Follows who waits for whom from the loader on: a circle back to this thread
        // would never end.
        std::thread::id waiter = entry.loader;
        // Example: T1 loads A and asks for B, while T2 loads B and waits for A. From B's loader T2
        // the walk reaches A, whose loader is T1, the asking thread, so false is returned.
        for (auto found = m_waiting.find(waiter); found != m_waiting.end(); found = m_waiting.find(waiter))
        {
            waiter = found->second->loader;
            if (waiter == self)
                return false;
        }
        m_waiting[self] = &entry;
        // A wake-up may belong to another entry's load, so the loop tests this entry again and
        // also repeats the search for a circle.
        m_loadEnded.wait(lock);
        m_waiting.erase(self);
        bWaited = true;
    }
    // FreeAllStructuralConfigs waits for the waiters too.
    if (bWaited)
        m_loadEnded.notify_all();
    return true;
}

// Returns the cached configuration for the name and class, or creates and loads it on the calling
// thread. The tracker keeps ownership of the result. Null means no creator for an uncached entry,
// a creator that made nothing, or a circle of waiting threads.
StructuralConfigLoader* ConfigTracker::GetStructuralConfig(zelkString strName, zelkString strClassName,
                                                           ClassCreatorBase<StructuralConfigLoader>* pClassCreator)
{
    std::unique_ptr<ClassCreatorBase<StructuralConfigLoader>> pCreator(pClassCreator);
    const zelkString strKey = MakeKey(strName, strClassName);
    StructuralConfigLoader* pConfig = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        auto found = m_structural_config_map.find(strKey);
        if (found != m_structural_config_map.end())
        {
            if (!WaitForLoad(lock, found->second))
            {
                lock.unlock();
                std::printf("ConfigTracker: %s is loading on a thread that waits for this one; not given\n",
                            strKey.c_str());
                return nullptr;
            }
            // Read before the lock is given up, as the entry may be removed afterwards.
            pConfig = found->second.pConfig;
            lock.unlock();
            LogLine(zelkString("ConfigTracker Returning: Key = " + strKey));
            return pConfig;
        }
        if (!pCreator)
            return nullptr;
        // Created under the lock, so that two threads asking for the same key cannot both make an
        // object.
        pConfig = pCreator->CreateNewClass();
        if (pConfig == nullptr)
            return nullptr;
        // Cached before it loads, so that a failed load is not repeated by later requests.
        CachedConfig& entry = m_structural_config_map[strKey];
        entry.pConfig = pConfig;
        entry.bLoading = true;
        entry.loader = std::this_thread::get_id();
    }

    // Ends the load in the cache however the load ends.
    struct LoadEnd
    {
        ConfigTracker& tracker;
        const zelkString& strKey;
        // Runs also when InitializeConfig throws. The entry then stays cached and counts as ended,
        // so waiting threads get the object instead of sleeping on.
        ~LoadEnd()
        {
            {
                std::lock_guard<std::mutex> lock(tracker.m_lock);
                auto found = tracker.m_structural_config_map.find(strKey);
                if (found != tracker.m_structural_config_map.end())
                    found->second.bLoading = false;
            }
            tracker.m_loadEnded.notify_all();
        }
    };
    {
        LoadEnd end{*this, strKey};
        // Runs without m_lock, because a load may itself ask the tracker for another configuration
        // and std::mutex cannot be locked twice by one thread.
        pConfig->InitializeConfig(strName.c_str(), Torvik::GetSystemConfigOptions());
    }
    LogLine(zelkString("ConfigTracker Added: Name = " + strName + ", Key = " + strKey));
    return pConfig;
}

// Must not be called from within a load: the caller's own entry would stay marked as loading and
// the wait would never end. Pointers handed out earlier are invalid afterwards, and a later
// request loads anew.
void ConfigTracker::FreeAllStructuralConfigs()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_loadEnded.wait(lock, [this] {
        // Waiting threads hold references to entries of the map, so the map may not be cleared
        // before the last of them has left WaitForLoad.
        if (!m_waiting.empty())
            return false;
        for (const auto& entry : m_structural_config_map)
        {
            if (entry.second.bLoading)
                return false;
        }
        return true;
    });
    for (auto& entry : m_structural_config_map)
    {
        delete entry.second.pConfig;
        entry.second.pConfig = nullptr;
    }
    m_structural_config_map.clear();
}

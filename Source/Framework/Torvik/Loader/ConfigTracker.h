// ConfigTracker: the process-wide cache of structural configuration documents, by
// configuration name and class name. The first request for a pair makes the document with
// the caller's creator and loads it by name; later requests share that object, loaded or
// not, until the framework is torn down.
//
// Locking: one lock guards the cache for lookups and creations only; a document loads
// outside it, since a load reads the option store, whose lock may be held by a thread
// that asks the tracker. A request for a document that another thread is loading waits
// for the end of that load; the loading thread itself (a load that asks again on the
// same thread) gets the document at once, and a request that would close a circle of
// loads waiting for each other gets nothing. A load may ask the tracker for other
// documents. ReleaseConfigTracker and the destructor run at tear-down, when no framework
// thread is left.
//
// With debug capture on, additions, hits and removals are logged in
// "..\Capture\<application name>-ConfigTracker.log", opened at the first logged event
// once a framework loader is registered.
#pragma once

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "ClassCreator.h"
#include "SyncTools.h"
#include "ZelkString.h"

class StructuralConfigLoader;

class ConfigTracker
{
public:
    virtual ~ConfigTracker();

    // The instance, created on first use and owned by the class. Any thread.
    static ConfigTracker* GetConfigTracker();
    // Deletes the instance, if any; a later GetConfigTracker makes a new, empty one.
    static void ReleaseConfigTracker();

    // The document cached for (strName, strClassName); on the first request it is made by
    // pClassCreator, cached and loaded with the configuration name and the process-wide
    // option store. A document whose load failed is returned not valid, with its last
    // error, on this and every later request. The tracker owns the document: callers
    // never delete it. The tracker deletes pClassCreator on every path. Null when the pair
    // is not cached and there is no creator or it makes nothing. Any thread.
    StructuralConfigLoader* GetStructuralConfig(zelkString strName, zelkString strClassName,
                                                ClassCreatorBase<StructuralConfigLoader>* pClassCreator);

    // Deletes every cached document, once the loads under way have ended.
    void FreeAllStructuralConfigs();

protected:
    ConfigTracker();

    // Opens the tracker log when a framework loader is registered.
    static void LoadLogFile();

private:
    ConfigTracker(const ConfigTracker&) = delete;
    ConfigTracker& operator=(const ConfigTracker&) = delete;

    static zelkString MakeKey(const zelkString& strName, const zelkString& strClassName);
    // One line into the tracker log (opened first when need be), with debug capture on.
    static void LogLine(const zelkString& strLine);

    // A cached document and, while it loads, the thread loading it.
    struct CachedConfig
    {
        StructuralConfigLoader* pConfig = nullptr;
        bool bLoading = false;
        std::thread::id loader;
    };

    // Under m_lock: waits until entry has loaded; false, without waiting, when its loader
    // waits (through others, perhaps) for a load of this thread.
    bool WaitForLoad(std::unique_lock<std::mutex>& lock, const CachedConfig& entry);

    std::mutex m_lock;
    // Signalled whenever a load ends.
    std::condition_variable m_loadEnded;
    // Owns the documents.
    std::map<zelkString, CachedConfig> m_structural_config_map;
    // The threads waiting for another's load, with the entry each waits for.
    std::map<std::thread::id, const CachedConfig*> m_waiting;

    // Guards the creation of the instance.
    static ZelkQuor::SyncMutex m_createLock;
    // Written once under m_createLock; an instance still there at library unload is deleted.
    static std::atomic<ConfigTracker*> m_pConfigTracker;
    // The tracker log and whether it was set up; under m_createLock.
    static std::ofstream tracker_file;
    static bool s_bFileLoaded;
};

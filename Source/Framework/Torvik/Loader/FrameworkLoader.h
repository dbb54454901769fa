// FrameworkLoader: the one object through which the host brings the framework up and down.
// The constructor prepares the process (memory tracking, the XSLT template chain, the
// library pool, the XML engine and the core factories), loads the options and rotates the
// shut-down log. Loading the options leaves three process-wide objects installed, each
// owned by the holder that installed it: the option store (Torvik::SetSystemConfigOptions),
// the feature-driven configuration loader (StructuralConfigLoader::SetConfigLoader) and the
// factory map (FactoryBase::SetFactoryConfigBase).
//
// Raw option values come from the database option tables (when asked for), then the files
// of the load list "..\Shared\TarviaConfigurationLoadList.dat" beside the configuration
// directory, each laid over the last, and only when nothing loaded from the built-in
// defaults. The loader reports on standard output: capture does not run yet.
//
// The constructor and LoadOptions run on the host's thread before any framework thread
// exists. The host registers the loader with SetFrameworkLoader; the constructor does not.
#pragma once

#include <istream>
#include <memory>
#include <vector>

#include "ZelkString.h"

namespace ZelkQuor
{
class SyncEvent;
}
class FrameworkDBOptionsLoader;
class SimpleValueLookup;
class ThreadBase;
class ValueLookupBase;

class FrameworkLoader
{
public:
    // A helper console process started for the lane.
    struct ProcessInfo
    {
        struct Handle
        {
            void* hProcess = nullptr;
        };
        Handle m_info;
        zelkString m_strAppPath;
        zelkString m_strTitle;
    };

    // strStopAfterInclude may be null (no stop include). bUseDBOptions also becomes the
    // process-wide DB-support flag.
    FrameworkLoader(zelkString strConfigDirectoryPath, bool bForceAllFeaturesEnabled,
                    const char* strStopAfterInclude, bool bUseDBOptions);
    // Releases what option loading installed, then the XML engine and the library pool.
    virtual ~FrameworkLoader();

    // Without bReload: the whole load; true when the feature-driven configuration loader
    // and the final option store were installed. With bReload: the raw values are read
    // again and handed to the installed store's Reload; true when values were read.
    virtual bool LoadOptions(bool bReload, bool bForceAllFeaturesEnabled, const char* strStopAfterInclude,
                             bool bUseDBOptions);
    // The option files named by the load list srcFile, in list order; true when at least
    // one was named. fileList is emptied first.
    virtual bool LoadConfigFileList(zelkString srcFile, std::vector<zelkString>& fileList);
    virtual void SetEnableDebugPulseTimer(bool bSet);
    // The last component of the configuration directory ("Unknown" on failure).
    virtual zelkString GetAppName();
    virtual int GetForceShutdownTimer();

    // The lines of a load list read from in; see LoadConfigFileList. Lines over 254
    // characters are reported and skipped.
    static bool ReadConfigFileList(std::istream& in, const zelkString& strConfigDirectoryPath,
                                   std::vector<zelkString>& fileList);

    static void EnableDBSupport(bool bEnabled);
    static bool DBSupportEnabled();
    // The registered loader; null until the host registers one.
    static FrameworkLoader* GetFrameworkLoader();
    static void SetFrameworkLoader(FrameworkLoader* fl);
    static void SetExitCode(int ExitCode);
    static int GetExitCode();

protected:
    // Installs the built-in option-value document in pConfig; false when it is null or the
    // document is refused.
    virtual bool LoadInternalDefaultConfig(SimpleValueLookup* pConfig);

    int m_intForceShutdowTimer;
    ZelkQuor::SyncEvent* m_ShutDownEvent;
    std::vector<ThreadBase*> m_global_threads;
    zelkString m_strConfigDirectoryPath;
    bool m_EnableDebugPulseTimer;
    std::vector<ProcessInfo> m_processes;
    std::unique_ptr<FrameworkDBOptionsLoader> m_dbOptionsLoader;
    // Option lookups that installed documents may still use as their lookup reference:
    // the pass-0 store once the final one replaces it, and the raw values when the
    // features were loaded against them. Freed after those documents, at tear-down.
    std::vector<std::unique_ptr<ValueLookupBase>> m_retiredLookups;

    static FrameworkLoader* s_FrameworkLoader;
    static bool s_bDBSupportEnabled;
    static int m_nExitCode;

private:
    FrameworkLoader(const FrameworkLoader&);
    FrameworkLoader& operator=(const FrameworkLoader&);

    // The two feature passes; P is the current lookup, updated when pass 0 installs a
    // store. True when pass 1 installed its configuration loader.
    bool LoadFeaturePasses(ValueLookupBase*& P, bool bForceAllFeaturesEnabled, const char* strStopAfterInclude);
    // The final store built from P and installed; false when it was refused.
    bool InstallFinalStore(ValueLookupBase*& P);
    void LoadFactoryMap();
    void ReadSwitches(ValueLookupBase* P);
};

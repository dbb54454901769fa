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

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "LoadTreeStatus.h"
#include "SyncTools.h"
#include "ZelkString.h"

class ParameterList;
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

    // ---- Start-up and shut-down (host's thread) ----

    // Starts the helper programs (first or last, as bStartProcessesFirst says), applies
    // the string entries of pOverrideOptions (may be null) to the option store, and
    // creates and starts the roots listed under "FrameworkLoader" in "LoadConfig", one
    // tree at a time, in list order. False when the load tree or its root list is
    // missing, on a second call, or when something threw (printed).
    virtual bool StartFramework(std::vector<zelkString> processes, ParameterList* pOverrideOptions,
                                bool bStartProcessesFirst, long nProcessSleepTime);
    // Returns when the object manager signals the shut-down event; at once without one.
    virtual void WaitForFrameworkShutdown();
    // Signals the shut-down event as the object manager would, for a host that must stop
    // the framework without it. Any thread.
    virtual void ReleaseFrameworkShutdownWait();
    // Stops and deletes the roots, last first, under the fail-safe. app_cout (may be null)
    // receives progress lines. Always true.
    virtual bool StopFramework(std::ostream* app_cout);
    // A root the caller has started already; stopped and deleted like the others. Not
    // while StartFramework or StopFramework runs.
    virtual void AddCustomRootThread(ThreadBase* pThreadAlreadyStarted);
    // The thread of that unique name in any root's tree, or null.
    virtual ThreadBase* FindThreadInLoadTree(zelkString sUniqueName);
    // What the started tree below the thread of that unique name holds, for the host to
    // report (see LoadTreeStatus); an empty status when no thread has that name. After
    // StartFramework; the status is read until StopFramework begins.
    LoadTreeStatus GetLoadTreeStatus(zelkString sUniqueName);

    // ---- Helper console processes ----

    // Starts each program in order, then sleeps nProcessSleepTime ms (when 1 or more).
    virtual void LoadStartupProcesses(std::vector<zelkString> processes, long nProcessSleepTime);
    // Forks and executes the program (backslash form) with its path as its only argument;
    // a program that cannot be executed is captured as a failure. strTitle is not used.
    virtual void StartNewConsoleProcess(zelkString strProcess, zelkString strTitle);
    // Tests nothing on this platform: 0.
    virtual int CheckConsoleProcess(zelkString sProcessPath);
    // Starts the program again (a running copy is not stopped): 1; -1 after an exception.
    virtual int RestartConsoleProcess(zelkString sProcessPath);
    // Do nothing on this platform.
    virtual void StopConsoleProcesses();
    virtual void StopConsoleProcessByTitle(zelkString strTitle, zelkString strProcess, long timeout);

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
    // Whether the constructor loaded the options against their definitions; when not, why
    // (the definition document's error names its file and line). A host does not start a
    // framework whose options it could not load.
    bool OptionsLoaded() const { return m_bOptionsLoaded; }
    const zelkString& GetOptionsError() const { return m_strOptionsError; }
    // Why the last StartFramework ran no root when its load configuration could not be
    // read (the document's error, with its file and line); empty otherwise.
    const zelkString& GetStartError() const { return m_strStartError; }

    // Appends "[<time stamp>] <message> \n" and an empty line to "..\Capture\AppShutdown.log"
    // under m_ShutdownMsgFile. Any thread; a record that cannot be written is lost.
    static void writeShutdownLogMsg(const char* szMsg, ...) __attribute__((format(printf, 1, 2)));
    // Held by every access to the shut-down log files.
    static ZelkQuor::SyncMutex m_ShutdownMsgFile;
    // True while StopFramework runs; the fail-safe ends the process only then.
    static std::atomic<bool> bShutdownFailed;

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
    // The time each root is given to end (ms) and the pause before the helper programs are
    // stopped; tests set them short.
    std::int32_t m_nRootShutdownAllowance;
    long m_nDisconnectPauseMs;
    // Set once a helper program has been started: only then does the stop pause for them.
    std::atomic<bool> m_bConsoleProcessStarted{false};
    bool m_bOptionsLoaded = false;
    zelkString m_strOptionsError;
    zelkString m_strStartError;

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
    // Names each option of the files that no definition holds on standard error, with
    // the nearest defined name when one is close.
    void ReportUndefinedOptionNames(const std::vector<zelkString>& files);

public:
    // An option file of the load list as the operator is told it: its platform path, with
    // no "." or ".." steps.
    static std::string OptionFilePath(const zelkString& strFile);
    // The option names of an option file, in file order; none for a file that cannot be read.
    static std::vector<std::string> OptionNamesInFile(const std::string& strPath);
    // The defined name nearest to strName when it is a slip of a few letters; empty
    // otherwise.
    static std::string NearestOptionName(const std::string& strName, const std::vector<std::string>& defined);

private:
    void LoadFactoryMap();
    void ReadSwitches(ValueLookupBase* P);
    bool StartRoots(std::vector<zelkString>& processes, ParameterList* pOverrideOptions, bool bStartProcessesFirst,
                    long nProcessSleepTime);
};

// The fail-safe thread's body: object is the loader (or null). Ends the process with the
// loader's exit code when StopFramework is still running after the forced shut-down time.
extern "C" void* runGrimReaperThread(void* object);

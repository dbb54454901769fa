// HostedFramework: lanehost's framework loader and its one owner. It makes the loader on the
// configuration folder and registers it as the process's loader; Stop, or the destructor on
// any other way out, stops the roots when a start was tried (a failed start may have started
// some), unregisters the loader and frees it, once.
//
// Threads: the host's thread makes, starts, stops and destroys it. RequestShutdown and
// ReleaseShutdownWait may come from any thread between Start and Stop.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "LoadTreeStatus.h"

class FrameworkLoader;

class HostedFramework
{
public:
    HostedFramework(const char* szConfigFolder, bool bUseDBOptions);
    ~HostedFramework();

    // Starts the lane when its options loaded, its roots started and its object manager is
    // among them; otherwise false, having said why on standard error with strMore after it.
    bool Start(const std::string& strMore);
    // The object manager's tree. After a Start that succeeded; read until Stop.
    LoadTreeStatus Status() const;
    // Asks the object manager to shut the lane down; false, said on standard error, when
    // the request cannot be posted.
    bool RequestShutdown();
    // Lets WaitForShutdown return as the object manager would.
    void ReleaseShutdownWait();
    // Returns when the object manager says the lane may be stopped.
    void WaitForShutdown();
    // Stops the roots (progress lines to pProgress, which may be null), unregisters and
    // frees the loader; nothing on a second call.
    void Stop(std::ostream* pProgress);

private:
    HostedFramework(const HostedFramework&) = delete;
    HostedFramework& operator=(const HostedFramework&) = delete;

    std::unique_ptr<FrameworkLoader> m_pLoader;
    // A start was tried: there may be roots to stop.
    bool m_bStartTried = false;
};

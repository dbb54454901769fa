// lanehost: constructs the framework loader on the configuration folder, registers it,
// starts the framework and waits until it asks to end, then stops it and exits with the
// framework's exit code.
//
// SIGINT and SIGTERM are blocked in every thread (the mask is set before any thread
// exists, so all inherit it) and taken by a thread of its own, which asks the object
// manager to shut down: Ctrl-C ends the framework in order. A framework without its object
// manager is not run, and a signal that cannot reach the manager stops the framework
// directly, so a signal always ends the host.
//
// Usage: lanehost [--db-options] <configuration folder>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "EventPacket.h"
#include "FrameworkLoader.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"

namespace
{

// Held while a signal is turned into a request and while the host begins to stop, so that
// no request looks into the roots that StopFramework is taking down.
std::mutex g_stopLock;
bool g_bStopping = false;

const char kObjectManager[] = "ObjectManager";

// False when the request could not be posted.
bool RequestShutdown(FrameworkLoader* pLoader)
{
    ThreadBase* pManager = pLoader->FindThreadInLoadTree(kObjectManager);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    EventPacket* pRequest =
        pFactory != nullptr
            ? pFactory->GetNewSimpleEventPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "lanehost", "TERMINATE")
            : nullptr;
    if (pManager == nullptr || pRequest == nullptr)
    {
        delete pRequest;
        std::fprintf(stderr, "lanehost: no object manager to ask for a shut-down; stopping the framework directly\n");
        return false;
    }
    pManager->PostMessage(pRequest, false);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool bUseDBOptions = false;
    const char* szConfig = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--db-options") == 0)
            bUseDBOptions = true;
        else if (szConfig == nullptr)
            szConfig = argv[i];
        else
            szConfig = "";
    }
    if (szConfig == nullptr || *szConfig == '\0')
    {
        std::fprintf(stderr, "usage: lanehost [--db-options] <configuration folder>\n");
        return 2;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    FrameworkLoader* pLoader = new FrameworkLoader(szConfig, false, nullptr, bUseDBOptions);
    FrameworkLoader::SetFrameworkLoader(pLoader);

    if (!pLoader->StartFramework(std::vector<zelkString>(), nullptr, false, 0))
    {
        std::fprintf(stderr, "lanehost: the framework did not start\n");
        pLoader->StopFramework(&std::cout);
        FrameworkLoader::SetFrameworkLoader(nullptr);
        delete pLoader;
        return 1;
    }
    // Without the object manager nothing could ask the framework to end in order.
    if (pLoader->FindThreadInLoadTree(kObjectManager) == nullptr)
    {
        std::fprintf(stderr,
                     "lanehost: the framework has no root thread \"%s\" (the object manager that shuts it "
                     "down); check the root list \"FrameworkLoader\" of \"LoadConfig\"\n",
                     kObjectManager);
        pLoader->StopFramework(&std::cout);
        FrameworkLoader::SetFrameworkLoader(nullptr);
        delete pLoader;
        return 1;
    }
    std::cout << "lanehost: framework running; Ctrl-C or SIGTERM ends it." << std::endl;

    // The roots are started: the signal thread may look them up.
    std::thread([pLoader, stopSignals] {
        for (;;)
        {
            int nSignal = 0;
            if (sigwait(&stopSignals, &nSignal) != 0)
                continue;
            std::lock_guard<std::mutex> lock(g_stopLock);
            if (g_bStopping)
                continue;
            std::cout << "lanehost: signal " << nSignal << ", shutting down." << std::endl;
            if (!RequestShutdown(pLoader))
                pLoader->ReleaseFrameworkShutdownWait();
        }
    }).detach();

    pLoader->WaitForFrameworkShutdown();
    {
        std::lock_guard<std::mutex> lock(g_stopLock);
        g_bStopping = true;
    }
    pLoader->StopFramework(&std::cout);
    FrameworkLoader::SetFrameworkLoader(nullptr);
    delete pLoader;
    return FrameworkLoader::GetExitCode();
}

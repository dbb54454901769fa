// HostedFramework: the start's refusals, the shut-down request and the one teardown.
#include "HostedFramework.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "EventPacket.h"
#include "FrameworkLoader.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"

namespace
{

// Start, Status and RequestShutdown find the root thread by this name, so it has to match the
// configured root list.
const char kObjectManager[] = "ObjectManager";

} // namespace

HostedFramework::HostedFramework(const char* szConfigFolder, bool bUseDBOptions)
    : m_pLoader(new FrameworkLoader(szConfigFolder, false, nullptr, bUseDBOptions))
{
    // Only a raw pointer is registered; m_pLoader stays the owner, so the registration has to be
    // cleared before the loader is freed.
    FrameworkLoader::SetFrameworkLoader(m_pLoader.get());
}

HostedFramework::~HostedFramework()
{
    Stop(&std::cout);
}

bool HostedFramework::Start(const std::string& strMore)
{
    // Options that cannot be checked against their definitions would run the lane on
    // guesses.
    if (!m_pLoader->OptionsLoaded())
    {
        std::fprintf(stderr, "lanehost: the lane's options cannot be loaded, so it does not start: %s%s\n",
                     m_pLoader->GetOptionsError().c_str(), strMore.c_str());
        // m_bStartTried is still false here, so Stop frees the loader without stopping roots that
        // were never started.
        return false;
    }
    // Set before the call, not after it, so that Stop also ends the roots of a start that failed
    // halfway.
    m_bStartTried = true;
    if (!m_pLoader->StartFramework(std::vector<zelkString>(), nullptr, false, 0))
    {
        const zelkString strWhy = m_pLoader->GetStartError();
        std::fprintf(stderr, "lanehost: the framework did not start%s%s%s\n", strWhy.empty() ? "" : ": ",
                     strWhy.c_str(), strMore.c_str());
        return false;
    }
    // Without the object manager nothing could ask the framework to end in order.
    if (m_pLoader->FindThreadInLoadTree(kObjectManager) == nullptr)
    {
        std::fprintf(stderr,
                     "lanehost: the framework has no root thread \"%s\" (the object manager that shuts it "
                     "down); check the root list \"FrameworkLoader\" of \"LoadConfig\"%s\n",
                     kObjectManager, strMore.c_str());
        // The roots are running at this point although Start fails; the caller's Stop, or the
        // destructor, ends them.
        return false;
    }
    return true;
}

LoadTreeStatus HostedFramework::Status() const
{
    return m_pLoader->GetLoadTreeStatus(kObjectManager);
}

bool HostedFramework::RequestShutdown()
{
    ThreadBase* pManager = m_pLoader->FindThreadInLoadTree(kObjectManager);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    EventPacket* pRequest =
        pFactory != nullptr
            ? pFactory->GetNewSimpleEventPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "lanehost", "TERMINATE")
            : nullptr;
    if (pManager == nullptr || pRequest == nullptr)
    {
        // Frees a request that was made while the manager is missing; deleting null does nothing.
        delete pRequest;
        std::fprintf(stderr, "lanehost: no object manager to ask for a shut-down; stopping the framework directly\n");
        return false;
    }
    // The manager's queue owns the request now.
    pManager->PostMessage(pRequest, false);
    return true;
}

void HostedFramework::ReleaseShutdownWait()
{
    m_pLoader->ReleaseFrameworkShutdownWait();
}

void HostedFramework::WaitForShutdown()
{
    m_pLoader->WaitForFrameworkShutdown();
}

void HostedFramework::Stop(std::ostream* pProgress)
{
    // The empty pointer marks the stop as done. The other methods use m_pLoader unchecked, so none
    // of them may be called after this.
    if (!m_pLoader)
        return;
    if (m_bStartTried)
        m_pLoader->StopFramework(pProgress);
    // Roots that are ending can still find the registered loader during StopFramework, and
    // clearing it before the reset leaves no pointer to a freed one.
    FrameworkLoader::SetFrameworkLoader(nullptr);
    m_pLoader.reset();
}

#include "DeviceThreadSupport.h"

#include <cstdarg>

#include "ConfigTypes.h"
#include "EventPacket.h"
#include "FrameworkDeviceBase.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "WendralFactory.h"

namespace DeviceThreadSupport
{

namespace
{

zelkString Formatted(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

zelkString Formatted(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    return strText;
}

// To the thread's own parent, with the thread's name as source; deleted without a parent.
void PostToOwnParent(ThreadBase& thread, EventPacket* pEvt, bool priority)
{
    pEvt->SetSourceName(thread.GetUniqueName().c_str());
    if (ThreadBase* pParent = thread.GetParent())
        pParent->PostMessage(pEvt, priority);
    else
        delete pEvt;
}

} // namespace

FrameworkDeviceBase* CreateConfiguredDevice(ThreadBase& thread, DeviceThreadBase* pSource, DeviceConfigType* pConfig,
                                            const zelkString& strLookupKey, const zelkString& strDeviceName,
                                            zelkString& strInitializeString, const ThreadTrace& trace,
                                            const StepMark& mark)
{
    auto step = [&mark](int nStep) {
        if (mark)
            mark(nStep);
    };
    step(3);
    if (pConfig == nullptr || !pConfig->Valid())
    {
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              Formatted("Error initializing device configuration: InitializeConfig( '%s' ) failed, last error = '%s'.",
                        "DeviceConfig", pConfig != nullptr ? pConfig->GetLastError().c_str() : ""));
        return nullptr;
    }
    DeviceEntryType* pEntry = pConfig->GetDeviceEntry(strLookupKey);
    step(4);
    if (pEntry == nullptr)
    {
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              Formatted("Error initializing device configuration: Cannot find an entry for '%s'.",
                        strLookupKey.c_str()));
        return nullptr;
    }
    const zelkString strFactoryName = pEntry->GetFactoryName();
    const zelkString strFactoryMethod = pEntry->GetFactoryMethod();
    strInitializeString = pEntry->GetInitializeString();
    step(5);
    WendralFactory* pFactory = WendralFactory::GetWendralFactory(strFactoryName.c_str());
    step(6);
    if (pFactory == nullptr)
    {
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              Formatted("Error getting device factory, factory name = '%s'.", strFactoryName.c_str()));
        return nullptr;
    }
    FrameworkDeviceBase* pDevice = pFactory->GetNewDevice(strFactoryMethod.c_str(), pSource,
                                                          thread.GetSubSystemName().c_str(), strDeviceName.c_str());
    step(7);
    if (pDevice == nullptr)
    {
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              Formatted("Error calling device factory method, factory name = '%s', method = '%s', last error = '%s'.",
                        strFactoryName.c_str(), strFactoryMethod.c_str(), pFactory->GetLastError().c_str()));
        return nullptr;
    }
    step(8);
    trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __FILE__, __LINE__,
          Formatted("Created device class, lookup key = '%s', unique name = '%s', class = '%s', factory name = '%s', "
                    "factory method = '%s'.",
                    strLookupKey.c_str(), pDevice->GetUniqueName().c_str(), pDevice->GetClassName().c_str(),
                    strFactoryName.c_str(), strFactoryMethod.c_str()));
    return pDevice;
}

void SendToSources(ThreadBase& thread, EventPacket* pEvt, bool priority, const ThreadTrace& trace)
{
    if (pEvt == nullptr)
        return;
    try
    {
        // Proxies register with the root of the tree, for the thread they stand for. Each is
        // reached under the root's guard: a branch being unloaded deletes its proxy meanwhile.
        bool bProxied = false;
        thread.GetRootThread()->VisitProxyThreads(thread.GetUniqueName(), [&](ThreadBase& proxy) {
            bProxied = true;
            ThreadBase* pParent = proxy.GetParent();
            if (pParent == nullptr)
                return;
            EventPacket* pClone = pEvt->ClonePacket();
            if (pClone == nullptr)
                return;
            pClone->SetSourceName(proxy.GetUniqueName().c_str());
            pParent->PostMessage(pClone, priority);
        });
        if (bProxied)
            delete pEvt;
        else
            PostToOwnParent(thread, pEvt, priority);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              "Unhandled exception in DeviceThreadBase::SendMessageToSource( EventPacket* )");
    }
}

void SendToProxy(ThreadBase& thread, const char* szProxyName, EventPacket* pEvt, bool priority,
                 const ThreadTrace& trace)
{
    if (pEvt == nullptr)
        return;
    try
    {
        const zelkString strProxy = szProxyName != nullptr ? szProxyName : "";
        bool bSent = false;
        thread.GetRootThread()->VisitProxyThreads(thread.GetUniqueName(), [&](ThreadBase& proxy) {
            if (bSent || proxy.GetUniqueName() != strProxy)
                return;
            bSent = true;
            pEvt->SetSourceName(strProxy.c_str());
            if (ThreadBase* pParent = proxy.GetParent())
                pParent->PostMessage(pEvt, priority);
            else
                delete pEvt;
        });
        if (!bSent)
            PostToOwnParent(thread, pEvt, priority);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              "Unhandled exception in DeviceThreadBase::SendMessageToSource( LPCTSTR, EventPacket* )");
    }
}

} // namespace DeviceThreadSupport

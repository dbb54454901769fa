#include "DeviceThreadSupport.h"

#include <cstdarg>
#include <vector>

#include "ConfigTypes.h"
#include "EventPacket.h"
#include "FrameworkDeviceBase.h"
#include "ThreadBase.h"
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
        // Proxies register with the root of the tree, for the thread they stand for.
        const std::vector<ThreadBase*> vProxies = thread.GetRootThread()->GetProxyThreadList(thread.GetUniqueName());
        if (vProxies.empty())
        {
            pEvt->SetSourceName(thread.GetUniqueName().c_str());
            if (ThreadBase* pParent = thread.GetParent())
                pParent->PostMessage(pEvt, priority);
            else
                delete pEvt;
            return;
        }
        for (ThreadBase* pProxy : vProxies)
        {
            ThreadBase* pParent = pProxy->GetParent();
            if (pParent == nullptr)
                continue;
            EventPacket* pClone = pEvt->ClonePacket();
            if (pClone == nullptr)
                continue;
            pClone->SetSourceName(pProxy->GetUniqueName().c_str());
            pParent->PostMessage(pClone, priority);
        }
        delete pEvt;
    }
    catch (...)
    {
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
        ThreadBase* pProxy =
            thread.GetRootThread()->GetProxyThreadPtr(szProxyName != nullptr ? szProxyName : "", thread.GetUniqueName());
        ThreadBase* pReceiver = nullptr;
        if (pProxy != nullptr)
        {
            pEvt->SetSourceName(pProxy->GetUniqueName().c_str());
            pReceiver = pProxy->GetParent();
        }
        else
        {
            pEvt->SetSourceName(thread.GetUniqueName().c_str());
            pReceiver = thread.GetParent();
        }
        if (pReceiver != nullptr)
            pReceiver->PostMessage(pEvt, priority);
        else
            delete pEvt;
    }
    catch (...)
    {
        trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, __FILE__, __LINE__,
              "Unhandled exception in DeviceThreadBase::SendMessageToSource( LPCTSTR, EventPacket* )");
    }
}

} // namespace DeviceThreadSupport

// The thread-message, device and registration functions of the utility worker: packets
// sent by name to other threads, device controls routed through the client's device
// registry, and the client's thread registry.
#include <memory>
#include <vector>

#include "CallBackEventPacket.h"
#include "CapturePacket.h"
#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "FrameworkLoader.h"
#include "SimpleEventPacket.h"
#include "StateProcessingClient.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "TimerSupport.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

const char kSourceFile[] = "UtilityWorkerMessages.cpp";
const char kMessagesLocalThread[] = "LOCAL-THREAD";

} // namespace

// ---- Thread messages ----

void UtilityWorkerBase::AddExtraProperties(ParameterList* pIn, EventPacket* pPacket,
                                           std::initializer_list<const char*> known, LPCTSTR szSkipFormat)
{
    for (unsigned int i = 0; pIn != nullptr && i < pIn->size(); ++i)
    {
        ParameterList::ParameterDataType* pItem = pIn->ItemData(i);
        bool bKnown = false;
        for (const char* szName : known)
            bKnown = bKnown || pItem->ElementName == szName;
        if (bKnown)
            continue;
        if (pItem->dcType == ParameterList::dcString)
            pPacket->AddCustomProperty(pItem->ElementName.c_str(), pItem->strValue.c_str());
        else
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, kSourceFile, __LINE__, szSkipFormat,
                  pItem->ElementName.c_str());
    }
}

long UtilityWorkerBase::SendThreadMessage(ParameterList* pIn, bool bValidate)
{
    const auto newPacket = [&](const zelkString& strTarget, bool bForce) -> EventPacket*
    {
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "%s::Send Thread Message - %s (force to top = %s)", ClientName().c_str(),
                     strTarget.c_str(), SupportFunc::GetStrValue(bForce).c_str());
        return NewSimpleOrPlainPacket(Text(pIn, "MsgPacketID"), Text(pIn, "SimpleData"));
    };
    return SendPacketWorker(pIn, bValidate, {"SimpleData", ParameterList::dcString},
                            "Send Thread Message - Parameter %s skipped due to incorrect type.",
                            "Unknown Exception in Send Thread Message", newPacket);
}

long UtilityWorkerBase::SendThreadMessageWithData(ParameterList* pIn, bool bValidate)
{
    const auto newPacket = [&](const zelkString& strTarget, bool bForce) -> EventPacket*
    {
        XMLDataWrapper* pXML = Xml(pIn, "XMLData");
        if (!IsLoaded(pXML))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "(%s)Invalid Message Packet provided to SendThreadMessageWithData:", ClientName().c_str());
            return nullptr;
        }
        GetCaptureSupport()->DebugCaptureXMLContent(
            pXML, 0, kSourceFile, __LINE__, "%s::Send Thread Message - %s (force to top = %s)", ClientName().c_str(),
            strTarget.c_str(), SupportFunc::GetStrValue(bForce).c_str());
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        std::unique_ptr<XMLDataWrapper> pCopy(pXML->Clone());
        EventPacket* pPacket =
            pFactory->GetNewXMLEventPacket(Text(pIn, "MsgPacketID").c_str(), ClientName().c_str(), pCopy.get());
        if (pPacket != nullptr)
            pCopy.release();
        return pPacket;
    };
    return SendPacketWorker(pIn, bValidate, {"XMLData", ParameterList::dcXMLDataPtr},
                            "Send Thread Message With Data - Parameter %s skipped due to incorrect type.",
                            "UnhandledException in SendThreadMessageWithData", newPacket);
}

long UtilityWorkerBase::SendPacketWorker(ParameterList* pIn, bool bValidate, Declared data, LPCTSTR szSkipFormat,
                                         LPCTSTR szException,
                                         const std::function<EventPacket*(const zelkString&, bool)>& newPacket)
{
    try
    {
        if (!WorkerLookUp({{"ThreadId", ParameterList::dcString},
                           {"MsgPacketID", ParameterList::dcString},
                           data,
                           {"ForceMessageToFrontOfQueue", ParameterList::dcBool}},
                          pIn))
            return 0;
        if (bValidate)
            return 1;
        const zelkString strTarget = ResolveTarget(Text(pIn, "ThreadId"));
        const bool bForce = Flag(pIn, "ForceMessageToFrontOfQueue");
        EventPacket* pPacket = newPacket(strTarget, bForce);
        if (pPacket == nullptr)
            return 0;
        AddExtraProperties(pIn, pPacket, {"ThreadId", "MsgPacketID", data.first, "ForceMessageToFrontOfQueue"},
                           szSkipFormat);
        return SendToTarget(strTarget, pPacket, bForce) ? 1 : 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s", szException);
        return 0;
    }
}

long UtilityWorkerBase::SendLocalThreadMessage(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        EventPacket* pPacket = NewSimpleOrPlainPacket(Text(pIn, "MsgType"), Text(pIn, "SimpleData"));
        if (pPacket == nullptr || pClient == nullptr)
        {
            delete pPacket;
            return 0;
        }
        pClient->PostMessage(pPacket, false);
        return 1;
    };
    return DeclaredWorker(
        "SendLocalThreadMessage", {{"MsgType", ParameterList::dcString}, {"SimpleData", ParameterList::dcString}}, pIn,
        bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in SendLocalThreadMessage", run);
}

long UtilityWorkerBase::ForwardThreadMessage(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        EventPacket* pGiven = Packet(pIn, "EventPacket");
        StateProcessingClient* pClient = StateProcessingClientPtr();
        if (pGiven == nullptr || pClient == nullptr)
            return 0;
        const zelkString strTarget = ResolveTarget(Text(pIn, "ThreadId"));
        EventPacket* pCopy = pGiven->ClonePacket();
        if (pCopy == nullptr)
            return 0;
        if (XMLDataWrapper* pXML = pCopy->GetContainedDataPtr())
            GetCaptureSupport()->DebugCaptureXMLContent(pXML, 0, kSourceFile, __LINE__,
                                                        "Forward Thread Message to %s with Data: ", strTarget.c_str());
        if (Flag(pIn, "AssumeSourceName"))
        {
            ThreadBase* pRoot = pClient->GetRootThread();
            // The proxy's name is the one looked up: the proxy itself may be deleted by a stop
            // as soon as the registry lets go of it, and is not used.
            const bool bProxied =
                !strTarget.empty() && pRoot != nullptr && pRoot->GetProxyThreadPtr(strTarget, GetUniqueName()) != nullptr;
            pCopy->SetSourceName(bProxied ? strTarget.c_str() : pClient->GetUniqueName().c_str());
        }
        return SendToTarget(strTarget, pCopy, false) ? 1 : 0;
    };
    return DeclaredWorker("ForwardThreadMessage",
                          {{"ThreadId", ParameterList::dcString},
                           {"EventPacket", ParameterList::dcEventPtr},
                           {"AssumeSourceName", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in ForwardThreadMessage", run);
}

long UtilityWorkerBase::BroadcastMessage(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        ThreadBase* pRoot = pClient != nullptr ? pClient->GetRootThread() : nullptr;
        EventPacket* pPacket = NewSimpleOrPlainPacket(Text(pIn, "MsgPacketID"), Text(pIn, "SimpleData"));
        if (pPacket != nullptr && pRoot != nullptr)
            pRoot->PostMessageToAllThreadsInTree(pPacket, false, "");
        else
            delete pPacket;
        return 1;
    };
    return DeclaredWorker(
        "BroadcastMessage", {{"MsgPacketID", ParameterList::dcString}, {"SimpleData", ParameterList::dcString}}, pIn,
        bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in BroadcastMessage", run);
}

long UtilityWorkerBase::SendShutdown(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        FrameworkLoader::SetExitCode(static_cast<int>(Number(pIn, "ExitCode")));
        ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
        StateProcessingClient* pClient = StateProcessingClientPtr();
        ThreadBase* pRoot = pClient != nullptr ? pClient->GetRootThread() : nullptr;
        EventPacket* pPacket =
            pFactory != nullptr
                ? pFactory->GetNewSimpleEventPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID, ClientName().c_str(),
                                                    Text(pIn, "ExtraData").c_str())
                : nullptr;
        if (pPacket != nullptr && pRoot != nullptr)
            pRoot->PostMessage(pPacket, false);
        else
            delete pPacket;
        return 1;
    };
    return DeclaredWorker("SendShutdown", {{"ExtraData", ParameterList::dcString}, {"ExitCode", ParameterList::dcInt}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in SendShutdown",
                          run);
}

long UtilityWorkerBase::SetWaitForShutdownFlag(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const bool bWait = Flag(pIn, "Input");
        WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "SetWaitForShutdownFlag() Called... Input='%s'", bWait ? "true" : "false");
        if (StateProcessingClient* pClient = StateProcessingClientPtr())
            pClient->SetWaitingOnShutdownResponse(bWait);
        return 1;
    };
    return DeclaredWorker("SetWaitForShutdownFlag", {{"Input", ParameterList::dcBool}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in SetWaitForShutdownFlag", run);
}

// ---- Devices and registration ----

DeviceControlPacket* UtilityWorkerBase::NewDeviceControl(ParameterList* pIn)
{
    const zelkString strClass = Text(pIn, "DeviceClass");
    const zelkString strType = Text(pIn, "MsgType");
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "(%s)Control Device Class=%s, Name=%s, MsgType=%s, Command=%s",
                 ClientName().c_str(), strClass.c_str(), Text(pIn, "DeviceName").c_str(), strType.c_str(),
                 Text(pIn, "DeviceCommand").c_str());
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    return pFactory != nullptr
               ? pFactory->GetDeviceControlPacket(strClass.c_str(), strType.c_str(), ClientName().c_str())
               : nullptr;
}

long UtilityWorkerBase::RouteDeviceControl(DeviceControlPacket* pPacket, bool bCopy)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    // Without bCopy the packet is handed over: posted, or deleted on the way out.
    std::unique_ptr<DeviceControlPacket> pOwned(bCopy ? nullptr : pPacket);
    if (pClient == nullptr)
        return 0;
    const zelkString strId = pPacket->GetPacketID();
    const zelkString strDeviceClass = pPacket->GetDeviceClass();
    zelkString strTarget;
    if (!strId.empty() && !strDeviceClass.empty())
    {
        strTarget = pClient->GetDeviceThreadEntry(strDeviceClass, pPacket->GetDeviceName());
        if (strTarget.empty())
        {
            Trace(bCopy ? CaptureLevelType::CAPTURE_LEVEL_NORMAL : CaptureLevelType::CAPTURE_LEVEL_DEBUG, kSourceFile,
                  __LINE__, "DeviceControl Called before Device Registered: %s::%s", strDeviceClass.c_str(),
                  pPacket->GetDeviceName().c_str());
            return 0;
        }
        if (bCopy)
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "DeviceControl %s::%s->%s(%s)", strDeviceClass.c_str(),
                         pPacket->GetDeviceName().c_str(), strId.c_str(), pPacket->GetCommand().c_str());
        LogMessageSent(pPacket, strTarget);
    }
    else if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
        // An empty child name gives every child a copy.
        LogMessageSent(pPacket, "Broadcast");
    else
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid PacketID and Device Type: PacketID=%s, DeviceClass=%s",
                     strId.c_str(), strDeviceClass.c_str());
        return 0;
    }
    pClient->PostChildMessage(strTarget.c_str(), bCopy ? pPacket->ClonePacket() : pOwned.release(), false);
    return 1;
}

long UtilityWorkerBase::ControlDevice(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strClass = Text(pIn, "DeviceClass");
        const zelkString strName = Text(pIn, "DeviceName");
        const zelkString strCommand = Text(pIn, "DeviceCommand");
        StateProcessingClient* pClient = StateProcessingClientPtr();
        // Only copies are posted; this one is deleted on the way out.
        std::unique_ptr<DeviceControlPacket> pPacket(NewDeviceControl(pIn));
        if (pClient == nullptr || !pPacket)
            return 0;
        std::vector<zelkString> vNames;
        if (!strName.empty() || strClass.empty())
            vNames.push_back(strName);
        else
            vNames = pClient->GetDeviceNameList(strClass);
        long nResult = 0;
        for (const zelkString& strDevice : vNames)
        {
            if (!strDevice.empty())
                pPacket->SetDeviceName(strDevice.c_str());
            if (!strCommand.empty())
                pPacket->SetCommand(strCommand.c_str());
            nResult = RouteDeviceControl(pPacket.get(), true);
        }
        return nResult;
    };
    return DeclaredWorker("ControlDevice",
                          {{"DeviceClass", ParameterList::dcString},
                           {"DeviceName", ParameterList::dcString},
                           {"MsgType", ParameterList::dcString},
                           {"DeviceCommand", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "Unknown Exception in Device Message", run);
}

long UtilityWorkerBase::ControlDeviceWithData(ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    try
    {
        if (!DeclaredValid("ControlDeviceWithData",
                           {{"DeviceClass", ParameterList::dcString},
                            {"DeviceName", ParameterList::dcString},
                            {"MsgType", ParameterList::dcString},
                            {"DeviceCommand", ParameterList::dcString},
                            {"DeviceData", ParameterList::dcXMLDataPtr}},
                           pIn))
            return 0;
        if (bValidate)
            return 1;
        const zelkString strName = Text(pIn, "DeviceName");
        const zelkString strCommand = Text(pIn, "DeviceCommand");
        std::unique_ptr<DeviceControlPacket> pPacket(NewDeviceControl(pIn));
        if (!pPacket)
            return 0;
        XMLDataWrapper* pData = Xml(pIn, "DeviceData");
        if (IsLoaded(pData))
        {
            GetCaptureSupport()->DebugCaptureXMLContent(pData, 0, kSourceFile, __LINE__, "Device Control XML Data: ");
            // The packet adopts a read-only document, but this one stays the caller's: the
            // packet is handed a writable copy, of which it keeps a copy of its own.
            const bool bReadOnly = pData->GetReadOnly();
            std::unique_ptr<XMLDataWrapper> pCopy(bReadOnly ? pData->GetDataXML(TRUE, false) : nullptr);
            pPacket->SetData(bReadOnly ? pCopy.get() : pData, true);
            if (!pPacket->GetLastError().empty())
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Control Device Packet Generated Error After SetData: %s!!!",
                             pPacket->GetLastError().c_str());
        }
        else
            WORKER_TRACE(
                CAPTURE_LEVEL_WARNING,
                "(%s) ControlDeviceWithData Called with non-Valid XML document: Class=%s, Name=%s, MsgType=%s, "
                "Command=%s",
                ClientName().c_str(), Text(pIn, "DeviceClass").c_str(), strName.c_str(), Text(pIn, "MsgType").c_str(),
                strCommand.c_str());
        if (!strName.empty())
            pPacket->SetDeviceName(strName.c_str());
        if (!strCommand.empty())
            pPacket->SetCommand(strCommand.c_str());
        nResult = RouteDeviceControl(pPacket.release(), false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in ControlDeviceWithData");
    }
    return nResult;
}

long UtilityWorkerBase::RegisterDevice(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        DeviceControlPacket* pPacket = dynamic_cast<DeviceControlPacket*>(Packet(pIn, "EventPacket"));
        StateProcessingClient* pClient = StateProcessingClientPtr();
        if (pPacket != nullptr && pClient != nullptr &&
            pPacket->GetPacketID() == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
            pClient->AddDeviceThreadEntry(pPacket->GetDeviceClass(), pPacket->GetDeviceName(),
                                          pPacket->GetSourceName());
        // Tables branch on this result: 0 after running.
        return 0;
    };
    return DeclaredWorker("RegisterDevice", {{"EventPacket", ParameterList::dcEventPtr}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unknown Exception in RegisterDevice", run);
}

long UtilityWorkerBase::ValidateDeviceRegistration(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        return pClient != nullptr &&
                       !pClient->GetDeviceThreadEntry(Text(pIn, "DeviceClass"), Text(pIn, "DeviceName")).empty()
                   ? 1
                   : 0;
    };
    return DeclaredWorker("ValidateDeviceRegistration",
                          {{"DeviceClass", ParameterList::dcString}, {"DeviceName", ParameterList::dcString}}, pIn,
                          bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, nullptr, run);
}

zelkString UtilityWorkerBase::CheckIfThreadRegistered(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!PreProcessorLookUp("CheckIfThreadRegistered", {{"ThreadID", ParameterList::dcString}}, pIn, true) ||
            bValidate)
            return "false";
        StateProcessingClient* pClient = StateProcessingClientPtr();
        return pClient != nullptr && !pClient->GetThreadEntry(Text(pIn, "ThreadID")).empty() ? "true" : "false";
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in CheckIfThreadRegistered");
        return "false";
    }
}

long UtilityWorkerBase::RegisterCallbackEvent(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strThread = Text(pIn, "ThreadID");
        // The framework's own threads stand outside the client's tree.
        const bool bCapture = strThread == "CAPTURE_THREAD" && CaptureSupport::GetCaptureThread() != nullptr;
        const bool bSystems =
            strThread == "SYSTEMS_MANAGEMENT" && SystemsManagementSupport::GetSystemsManagementThread() != nullptr;
        ThreadBase* pTimer = strThread == "TIMER_THREAD" ? TimerSupport::GetTimerThread() : nullptr;
        StateProcessingClient* pClient = StateProcessingClientPtr();
        ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
        if (pClient == nullptr || pFactory == nullptr)
            return 0;
        EventPacket* pPacket = pFactory->GetNewCallBackEventPacket(
            CallBackEventPacket::REGISTER_CALLBACK, ClientName().c_str(), Text(pIn, "CallBackEvent").c_str(), pClient);
        if (pPacket == nullptr)
            return 0;
        // The capture and systems-management threads through the validator, as their
        // supports post: either may be ending meanwhile.
        if (bCapture)
            return CaptureSupport::PostToCaptureThread(pPacket, false) ? 1 : 0;
        if (bSystems)
            return SystemsManagementSupport::PostToSystemsManagementThread(pPacket, false) ? 1 : 0;
        // The timer thread's pointer is process-wide too, and outlives the thread.
        if (pTimer != nullptr)
            return ThreadValidator::GetThreadValidator()->SafePost(pTimer, pPacket, false) ? 1 : 0;
        LogMessageSent(pPacket, strThread);
        return pClient->LocateTargeAndPostThreadMessage(strThread.c_str(), pPacket, false) ? 1 : 0;
    };
    return DeclaredWorker(
        "RegisterCallbackEvent", {{"ThreadID", ParameterList::dcString}, {"CallBackEvent", ParameterList::dcString}},
        pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in RegisterCallbackEvent", run);
}

long UtilityWorkerBase::RegisterThread(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateProcessingClient* pClient = StateProcessingClientPtr();
        if (pClient == nullptr)
            return 0;
        const zelkString strLogical = Text(pIn, "LogicalName");
        const zelkString strReal = Text(pIn, "RealName");
        if (strLogical.empty() || !pClient->GetThreadEntry(strLogical).empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Thread already added to registration list");
            return 0;
        }
        if (strReal.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid Thread id specified for registration");
            return 0;
        }
        pClient->AddThreadEntry(strLogical, strReal);
        return 1;
    };
    return DeclaredWorker(
        "RegisterThread", {{"LogicalName", ParameterList::dcString}, {"RealName", ParameterList::dcString}}, pIn,
        bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unknown Exception in RegisterThread", run);
}

long UtilityWorkerBase::SetThreadPriority(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        zelkString strThread = Text(pIn, "ThreadID");
        const zelkString strPriority = Text(pIn, "Priority");
        if (strThread == "CAPTURE_THREAD")
        {
            ThreadBase* pCapture = CaptureSupport::GetCaptureThread();
            CapturePacket* pPacket = pCapture != nullptr
                                         ? GetCaptureSupport()->CreateNewCapturePacket(
                                               CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, 0, kSourceFile, __LINE__,
                                               zelkString("SetPriority-") + strPriority)
                                         : nullptr;
            if (pPacket == nullptr)
                return 0;
            CaptureSupport::PostToCaptureThread(pPacket, true);
            return 1;
        }
        const ThreadPriorityType ePriority(strPriority.c_str());
        if (strThread == "TIMER_THREAD")
        {
            if (ThreadBase* pTimer = TimerSupport::GetTimerThread())
                ThreadValidator::GetThreadValidator()->SafeCall(
                    pTimer, 0, [&ePriority](ThreadBase& timer) { timer.SetThreadPriorityLevel(ePriority); });
            // Tables branch on this result: 0 for the timer thread.
            return 0;
        }
        StateProcessingClient* pClient = StateProcessingClientPtr();
        if (pClient == nullptr)
            return 0;
        const zelkString strRegistered = pClient->GetThreadEntry(strThread);
        if (!strRegistered.empty())
            strThread = strRegistered;
        ThreadBase* pParent = pClient->GetParent();
        if (pParent == nullptr)
            return 0;
        if (pParent->GetUniqueName() == strThread)
        {
            pParent->SetThreadPriorityLevel(ePriority);
            return 0;
        }
        for (ThreadBase* pChild : pParent->GetListOfChildThreads(""))
        {
            if (pChild->GetUniqueName() == strThread)
            {
                pChild->SetThreadPriorityLevel(ePriority);
                return 1;
            }
        }
        return 0;
    };
    return DeclaredWorker(
        "SetThreadPriority", {{"ThreadID", ParameterList::dcString}, {"Priority", ParameterList::dcString}}, pIn,
        bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in SetThreadPriority", run);
}

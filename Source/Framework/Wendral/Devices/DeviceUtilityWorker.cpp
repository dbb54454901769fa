#include "DeviceUtilityWorker.h"

#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

DeviceUtilityWorker::DeviceUtilityWorker(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName)
    : FrameworkDeviceBase(pSource, SubSystem)
{
    SetUniqueName(szUniqueName != nullptr ? szUniqueName : "");
    GenerateClassName("DeviceUtilityWorker");
    InitializeLocalData();
}

void DeviceUtilityWorker::InitializeLocalData()
{
    m_WorkerFunctions.AddMethodPointer("SendDeviceControlPacket", &DeviceUtilityWorker::SendDeviceControlPacket, this);
    m_WorkerFunctions.AddMethodPointer("ProcessEventPacket", &DeviceUtilityWorker::ProcessEventPacket, this);
}

void DeviceUtilityWorker::InitializeDevice(zelkString) {}

bool DeviceUtilityWorker::SimpleDevice(const char*, const char*)
{
    return false;
}

void DeviceUtilityWorker::GetDeviceList(ParameterList& list)
{
    const zelkString strName = GetLogicalName();
    list.Add(strName.c_str(), strName.c_str());
}

zelkString DeviceUtilityWorker::GetSourceProxyName(const char*, const char*)
{
    const zelkString strName = GetLogicalName();
    return FrameworkDeviceBase::GetSourceProxyName(strName.c_str(), strName.c_str());
}

long DeviceUtilityWorker::SendDeviceControlPacket(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        for (const char* szName : {"DeviceClass", "DeviceName", "PacketID", "Command"})
            expected.Add(zelkString(), szName);
        expected.Add(static_cast<XMLDataWrapper*>(nullptr), "Data");
        expected.Add(zelkString(), "TargetThreadID");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Invalid Parameters specified for %s.  Error = %s",
                "SendCashDeviceControlPacket", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        auto text = [pIn](const char* szName) { return zelkString(pIn->ItemDataByName(szName)->strValue); };
        const zelkString strThread =
            m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName() : GetUniqueName();
        DeviceControlPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(text("PacketID").c_str(), strThread.c_str());
        if (pPacket == nullptr)
            return 0;
        pPacket->SetDeviceClass(text("DeviceClass").c_str());
        pPacket->SetDeviceName(text("DeviceName").c_str());
        pPacket->SetCommand(text("Command").c_str());
        const zelkString strTarget = text("TargetThreadID");
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
            "Sending Device Control Packet: DeviceClass = %s, DeviceName = %s, Command = %s, Target = %s",
            pPacket->GetDeviceClass().c_str(), pPacket->GetDeviceName().c_str(), pPacket->GetCommand().c_str(),
            strTarget.c_str());
        XMLDataWrapper* pData = pIn->ItemDataByName("Data")->pXMLData;
        if (pData != nullptr && pData->Loaded())
            pPacket->SetData(pData, true);
        if (!strTarget.empty())
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Sending Device Control Packet to Specified Source: %s",
                strTarget.c_str());
            SendMessageToSource(strTarget.c_str(), pPacket, false);
        }
        else
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Sending Device Control Packet to Registered Source");
            SendMessageToSource(pPacket, false, false);
        }
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "UnhandledException in SendCashDeviceControlPacket");
        return 0;
    }
}

long DeviceUtilityWorker::ProcessEventPacket(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Invalid Parameters specified for %s.  Error = %s",
                "ProcessEventPacket", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        StateDeviceThread* pThread = dynamic_cast<StateDeviceThread*>(m_ControllingSource);
        if (pThread == nullptr)
            return 0;
        return pThread->ProcessEventPacket(pIn->ItemDataByName("EventPacket")->pEvt) ? 1 : 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "UnhandledException in ProcessEventPacket");
        return 0;
    }
}

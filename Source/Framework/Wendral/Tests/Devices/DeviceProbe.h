// A device on a recording controlling source, for the device base's own behaviour without
// a thread: the source keeps every packet the device hands it with the route it took, and
// the device's systems-management support keeps every system event.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CaldenEnums.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "FrameworkDeviceBase.h"
#include "ParameterList.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

// One packet a device sent and its route: "source" (to all sources), "proxy:<name>",
// "self" or "self-front", "child:<name>".
struct SentPacket
{
    std::string Route;
    std::unique_ptr<EventPacket> Packet;

    DeviceControlPacket* Control() const { return dynamic_cast<DeviceControlPacket*>(Packet.get()); }
    // The text at that path of the packet's data document; empty without one.
    std::string Data(const char* szPath) const
    {
        XMLDataWrapper* pData = Packet ? Packet->GetContainedDataPtr() : nullptr;
        return pData != nullptr && pData->Loaded() ? std::string(pData->GetDataStr(szPath, TRUE)) : std::string();
    }
};

class RecordingSource : public DeviceThreadBase
{
public:
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    void SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) override {}
    void SendMessageToSource(EventPacket* pEvt, bool) override { Keep("source", pEvt); }
    void SendMessageToSelf(EventPacket* pDev, bool bPriority) override { Keep(bPriority ? "self-front" : "self", pDev); }
    void SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool) override
    {
        Keep(std::string("proxy:") + szProxyName, pEvt);
    }
    void SendMessageToChild(const char* szChildName, EventPacket* pDev) override
    {
        Keep(std::string("child:") + szChildName, pDev);
    }
    zelkString GetThreadUniqueName() override { return "Dev"; }
    void SetDeviceImpl(FrameworkDeviceBase*) override {}
    FrameworkDeviceBase* GetDeviceImpl() override { return nullptr; }

    std::vector<SentPacket> m_sent;

private:
    void Keep(const std::string& strRoute, EventPacket* pPacket)
    {
        m_sent.push_back(SentPacket{strRoute, std::unique_ptr<EventPacket>(pPacket)});
    }
};

// Keeps (event id, specific data, additional information, severity) of every system event.
class RecordingSystemsManagement : public SystemsManagementSupport
{
public:
    RecordingSystemsManagement() : SystemsManagementSupport(false) {}

    void SystemEventExt(SystemEventIdEnum EventId, const char* EventSpecificData, const char* AdditionalInformation,
                        int nSeverity) override
    {
        m_events.push_back({static_cast<int>(EventId), EventSpecificData, AdditionalInformation,
                            nSeverity});
    }

    struct Event
    {
        int Id;
        std::string SpecificData;
        std::string AdditionalInformation;
        int Severity;
    };
    std::vector<Event> m_events;
};

// Serves the logical devices it is given, (class, name) in order; every one is simple.
class ProbeDevice : public FrameworkDeviceBase
{
public:
    ProbeDevice(DeviceThreadBase* pSource, std::vector<std::pair<std::string, std::string>> vDevices,
                bool bAlternateDocuments = true)
        : FrameworkDeviceBase(pSource, "Tests"), m_devices(std::move(vDevices))
    {
        GenerateClassName("ProbeDevice");
        SetUniqueName("Dev-DeviceImpl");
        if (bAlternateDocuments)
        {
            m_AlternateStatusPacketSource.reset(Document(Basic_Status_Template, "//DeviceStatus"));
            m_AlternateErrorPacketSource.reset(Document(Basic_Error_Template, "//DeviceError"));
        }
    }

    void InitializeDevice(zelkString) override {}
    void GetDeviceList(ParameterList& list) override
    {
        for (const auto& device : m_devices)
            list.Add(device.first.c_str(), device.second.c_str());
    }
    bool SimpleDevice(const char*, const char*) override { return true; }
    SystemsManagementSupport* GetSystemsManagementSupport() override { return &m_systemsManagement; }

    RecordingSystemsManagement m_systemsManagement;

private:
    static XMLDataWrapper* Document(const char* szText, const char* szQuery)
    {
        XMLDataWrapper* pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szText, false);
        pDoc->SetDataAccessQuery(szQuery);
        return pDoc;
    }

    std::vector<std::pair<std::string, std::string>> m_devices;
};

// A control packet from szSource; the caller owns it.
inline DeviceControlPacket* NewControl(const char* szId, const char* szClass, const char* szName,
                                       const char* szSource = "Requester", const char* szCommand = "")
{
    DeviceControlPacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szClass, szId, szSource, false);
    pPacket->SetDeviceName(szName);
    pPacket->SetCommand(szCommand);
    return pPacket;
}

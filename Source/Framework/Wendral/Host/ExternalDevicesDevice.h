// ExternalDevicesDevice: the bridge between the host application and the lane's devices.
// Its device thread has the host link's comm thread as a child; everything crossing the
// link is an event packet in its XML form.
//
// Toward the host it forwards the framework's packets, holding back only device notify
// packets while the link is down (flushed on connect). From the host it rebuilds device
// control packets and board packets: the host's device notifications are kept and replayed
// to every framework thread that asks to follow the host's devices (notify threads); the
// host's other packets go to the proxy registered for their device, to the listeners of an
// unsolicited class, or to the thread's sources. Raw scanner data becomes an item entry.
//
// For the lane's device threads the bridge also stands in for the security-module board:
// it records which thread initialised each board port, forwards the owners' board packets
// to the host, routes the host's board packets back to the owner and tells the owners when
// the link comes up or goes down.
//
// Notify threads are kept by unique name with their validator listing and reached through
// the thread validator; listeners and port owners by unique name only. A thread gone since
// is never touched. The device owns its held packets, its kept notifications and the
// stored port packets, and frees them all when destroyed.
//
// Threads: the device thread only, except the listener map, which has its own lock.
#pragma once

#include <cstdint>
#include <vector>

#include "ExternalDeviceBase.h"
#include "ScanDataValidator.h"
#include "SecurityModuleThread.h"
#include "SyncContainers.h"

class ThreadBase;

class ExternalDevicesDevice : public ExternalDeviceBase
{
public:
    ExternalDevicesDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ExternalDevicesDevice();
    ~ExternalDevicesDevice() override;

    // Turns the packet's raw scanner data into an item entry; false, after a reject to the
    // sources, when the scan was refused. packet stays the caller's.
    virtual bool ExtractRawScanData(DeviceControlPacket* packet);
    virtual void SendBarcodeRejectMessage(bool DataFromHandScanner, zelkString sDevice, zelkString sError);
    virtual void AddUnsolicitedDevice(zelkString sDeviceClass);
    virtual bool UnsolicitedDevice(zelkString sDeviceClass);
    virtual void RegisterListener(zelkString sDeviceClass, zelkString sThreadID);
    // Takes packet.
    virtual void SendUnsolicitedMessage(zelkString sDeviceClass, DeviceControlPacket* packet);
    // Sets up the 7 consecutive port records from pPortConfig on.
    virtual void InitializePortConfiguration(SecurityModuleThread::PortConfigurationStruct* pPortConfig);
    virtual void LogDeviceError(DeviceControlPacket* packet);
    // A null thread is ignored; a thread not alive is not registered.
    virtual void NotifyNewThread(ThreadBase* pThread);
    // Takes packet: kept, or handed to the sources.
    virtual void NotifyNewDevice(DeviceControlPacket* packet);
    virtual void ClearNotifyPackets();

    void InitializeDevice(zelkString strInitializeString) override;
    // Always true.
    bool ProcessControlData(DeviceControlPacket* pData) override;
    // Board packets of the lane's device threads; always true.
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void CommDeviceConnected(EventPacket* pData) override;
    bool IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;

    // For tests: the owner of a port ("" for none or a port outside 0 to 6).
    zelkString GetPortOwner(int nPort);
    size_t GetForwardCount() const { return m_ForwardList.size(); }

protected:
    // One notify thread: its name and its listing with the thread validator.
    struct NotifyThreadEntry
    {
        zelkString Name;
        ThreadBase* Thread;
        std::uint64_t Generation;
    };

    std::vector<NotifyThreadEntry> m_notifyThreads;
    // Owned until sent.
    std::vector<EventPacket*> m_ForwardList;
    std::vector<zelkString> m_UnsolicitedDevices;
    ZelkQuor::SyncMap<zelkString, std::vector<zelkString>> m_RegisteredListeners;
    // Owned.
    std::vector<DeviceControlPacket*> m_notifyPackets;
    SecurityModuleThread::PortConfigurationStruct PortConfig[SecurityModuleThread::kHighestPort + 1];
    ScanDataValidator m_ScanValidator;

private:
    // The owners of the ports each get a board packet of that id (connect or disconnect).
    void TellPortOwners(const char* szPacketId);
    // Routes a board packet rebuilt from the host (taken) to its port's owner, else to the
    // thread's parent.
    void RouteHostBoardPacket(DevicePacket* pPacket);
    // The scan-data steps for a host scanner packet; false when the scan was refused and
    // the packet is to be dropped. packet stays the caller's.
    bool ProcessHostScanData(DeviceControlPacket* packet);
    // Dispatch of a host document; true when it was consumed.
    bool DispatchHostDocument(XMLEventPacket* pXml);
    void PostToNotifyThread(const NotifyThreadEntry& entry, EventPacket* pPacket);
    void ReleasePortPackets();
};

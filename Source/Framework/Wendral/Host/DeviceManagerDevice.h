// DeviceManagerDevice: the lane-side device manager for the host application. Its device
// thread has the lane's device threads and the host link's comm thread as children. It
// learns which devices exist, and in which thread, from device notify packets; routes the
// host's device control packets to those threads by class (every device of the class for
// a packet without a device name, the first match for one with a name), and refuses a host
// packet for a device it does not know with an error packet to the host; forwards the lane's
// packets to the host while the link is up; answers the host's status request for the
// manager itself; and turns a host shut-down or prepare-for-shut-down packet into one
// shut-down request to its thread's sources.
//
// Option view "DeviceManagerOptions", option "AutoInitializeDevices": with it set, the
// manager asks every child for its devices at start and starts each newly learnt device
// disabled.
//
// Threads: the device thread only; no locks.
#pragma once

#include <vector>

#include "ExternalDeviceBase.h"
#include "OptionView.h"
#include "ZelkString.h"

class DeviceManagerDevice : public ExternalDeviceBase
{
public:
    struct DeviceListStruct
    {
        zelkString DeviceClass;
        zelkString DeviceName;
        // Unique name of the thread that announced the device.
        zelkString ThreadId;
    };

    DeviceManagerDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    DeviceManagerDevice();
    ~DeviceManagerDevice() override;

    virtual void CheckNewDevice(const char* szDeviceClass, const char* szDeviceName, const char* szSourceName);
    // Takes pEvt.
    virtual void NotifyDevices(DeviceControlPacket* pEvt);
    // Takes pEvt: a clone to each target thread, then pEvt is deleted.
    virtual void SendEventToDevice(DeviceControlPacket* pEvt);

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    void CommDeviceConnected(EventPacket* pData) override;
    // The host's asks (a payout asked just before the stop) reach the devices through this
    // thread: what is queued to it behind the shut-down warning is waited for too.
    bool MayStartWorkBeforeShutdown() override { return true; }

    // For tests: the known devices, in the order first announced.
    const std::vector<DeviceListStruct>& GetKnownDevices() const { return m_vDeviceList; }

protected:
    std::vector<DeviceListStruct> m_vDeviceList;
    OptionView m_Config;

private:
    bool AutoInitializeDevices();
    // A notify packet for the manager itself, into its own queue.
    void NotifySelf(bool bPriority);
    // The threads of the known devices a packet for that class and name goes to.
    std::vector<zelkString> TargetThreads(const zelkString& strClass, const zelkString& strName) const;
    // A host document rebuilt as a device control packet; true when consumed.
    bool DispatchHostControlPacket(XMLEventPacket* pXml);
    // A host packet for a device not (yet) known: the host gets an "INVALID_TARGET_DEVICE"
    // error naming it, so that nothing it asked is lost without a word.
    void RefuseForUnknownDevice(DeviceControlPacket& control);
    // Another host event packet; the result of the dispatch.
    bool DispatchHostEvent(EventPacket* pData);
};

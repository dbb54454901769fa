// SecurityModuleThread: the thread that owns the lane's security-module board. Device
// threads send it board packets through proxy children; it keeps, per board port, the
// thread that claimed the port and the last INIT and OPEN packets sent to it, passes the
// packets to its children (the USB link among them) and delivers what the board sends to
// the port's owner. On every link connection it replays the saved port set-up and tells
// the owners; on a disconnection it tells them too.
//
// This is the part the cash port needs: no command trace, no firmware or cash-hardware
// trace decoding, no port limit.
//
// Threads: one; the port table and the pending packets are touched by this thread only.
#pragma once

#include <deque>

#include "ThreadBase.h"
#include "ZelkString.h"

class DevicePacket;
class EventPacket;

class SecurityModuleThread : public ThreadBase
{
public:
    // One board port: 0 is the system port, 1 to 6 the user ports.
    struct PortConfigurationStruct
    {
        bool IsSystemPort = false;
        bool IsUserPort = false;
        // Unique name of the thread that last initialised the port; "" for none.
        zelkString strOwnerThreadName;
        // The last init-port and open-port packets, owned by whoever keeps the record; null for none.
        EventPacket* pLastInitPortPacket = nullptr;
        EventPacket* pLastOpenPortPacket = nullptr;
    };

    // The board's ports are numbered 0 to this.
    static constexpr int kHighestPort = 6;
    static const int kPortCount = kHighestPort + 1;
    // Packet data carries 1 to 120 bytes.
    static const int kMaxPacketData = 120;

    SecurityModuleThread();
    ~SecurityModuleThread() override;

    void Initialize() override;
    void ThreadQueueImpl() override;
    // The loop handles every packet itself.
    void HandleEvent(EventPacket* pEvent) override;

    // Take the packet. False when it was refused (and deleted).
    virtual bool SendVraxMessage(DevicePacket* pPacket);
    virtual bool ProcessIncomingVraxMessage(DevicePacket* pPacket);
    virtual void InitializeSecurityModulePorts();
    virtual void InitializePortConfiguration(PortConfigurationStruct* pPorts);
    virtual void CloseSecurityModulePorts();
    virtual void ClearPortConfig();
    virtual void NotifyDevicesDisconnected();
    virtual void NotifyDevicesConnected();
    virtual void NotifyCurrentStatus(unsigned char uPort);

    // The port's record (a copy); for tests and diagnostics.
    PortConfigurationStruct GetPortConfig(int nPort) const { return PortConfig[nPort]; }
    bool IsConnected() const { return m_bIsConnected; }

protected:
    // One packet of the queue; false when the loop ends.
    bool HandleQueuedPacket(EventPacket* pEvent);
    void HandleDevicePacket(DevicePacket* pPacket);
    void PostToOwner(unsigned char uPort, const char* szPacketId);
    DevicePacket* NewBoardPacket(const char* szPacketId, unsigned char uPort, unsigned char uCommand);
    void Log(int nLevel, unsigned int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

    bool m_bSystemMode;
    bool m_bIsConnected;
    PortConfigurationStruct PortConfig[kPortCount];
    std::deque<EventPacket*> m_pendingPackets; // owned, oldest first
};

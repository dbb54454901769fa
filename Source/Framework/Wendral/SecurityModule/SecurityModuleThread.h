// SecurityModuleThread: the thread that owns the lane's security-module board. Device
// threads send it board packets through proxy children; it keeps, per board port, the
// thread that claimed the port and the last INIT and OPEN packets sent to it, passes the
// packets to its children (the USB link among them) and delivers what the board sends to
// the port's owner. On every link connection it replays the saved port set-up and tells
// the owners; on a disconnection it tells them too. Every board packet is checked in both
// directions; with the trace options on it is traced in readable form.
//
// Threads: the thread's own, and any thread that posts a board packet: such a packet is
// handled at once on the poster's thread when the queue is empty and no packet is being
// handled (m_handling), else it is queued. Packets are handled one at a time, in the order
// posted, and the port table is touched only by whoever handles packets. The held packets
// sit in a lock-guarded queue, bounded (the oldest go first when it is full).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "DevicePacket.h"
#include "SyncContainers.h"
#include "ThreadBase.h"
#include "ZelkString.h"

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
    // The held packets kept while the link is down, by default.
    static const size_t kDefaultPendingLimit = 4096;
    // The shut-down poll while proxies remain.
    static const unsigned int kShutdownTimerId = 101;
    static const unsigned int kShutdownPollMs = 500;
    // Between the timer's steps the proxies are counted this often, so that the stop goes on
    // as soon as the last one is gone.
    static const unsigned int kProxyCountPollMs = 20;

    SecurityModuleThread();
    ~SecurityModuleThread() override;

    void Initialize() override;
    void ThreadQueueImpl() override;
    // Board packets (device packets "QUOR_EVENT_DEVICE_DATA" from the devices and
    // "QUOR_COMM_DATA_RECEIVED" from the link) are handled on the caller's thread when
    // nothing is ahead of them; everything else is queued. Any thread.
    void PostMessage(EventPacket* pEvent, bool bPriority) override;
    // The loop handles every packet itself.
    void HandleEvent(EventPacket* pEvent) override;

    // Take the packet. False when it was refused (and deleted).
    virtual bool SendVraxMessage(DevicePacket* pPacket);
    virtual bool ProcessIncomingVraxMessage(DevicePacket* pPacket);
    // The board packet checks; false with the reason in strError.
    virtual bool CheckPacketData(const DevicePacket::DataMsgStr* pMsg, zelkString& strError);
    // The "SMT:IN "/"SMT:OUT" trace; false when the packet cannot be decoded (the reason
    // ends strTrace). bSuppress comes back true for a repeated cash reply.
    virtual bool OutputSecurityModuleTraceData(bool bFromBoard, const DevicePacket::DataMsgStr* pMsg,
                                               zelkString& strTrace, bool& bSuppress);
    // A cash-hardware trace record ('z' 'F' on port 6) decoded and logged; bFilter comes
    // back true when the record must be kept from the devices. True when the packet is no
    // such record or was decoded.
    virtual bool DetectAndProcessSecModFirmwareTraceData(bool& bFilter, const DevicePacket::DataMsgStr* pMsg,
                                                         zelkString& strTrace, bool& bSuppress);
    // "Address = 0x.., Command = 0x.., Length = n, Data = 0x( ..), '..'"; "" for null.
    virtual zelkString FormatPacketDataForCapture(const DevicePacket::DataMsgStr* pMsg);
    virtual void InitializeSecurityModulePorts();
    virtual void InitializePortConfiguration(PortConfigurationStruct* pPorts);
    virtual void CloseSecurityModulePorts();
    virtual void ClearPortConfig();
    virtual void NotifyDevicesDisconnected();
    virtual void NotifyDevicesConnected();
    virtual void NotifyCurrentStatus(unsigned char uPort);

    // The bound of the held-packet queue (at least 1); set before the link connects.
    void SetPendingPacketLimit(size_t nLimit) { m_nPendingLimit = nLimit > 0 ? nLimit : 1; }
    size_t PendingPacketCount() { return m_pendingPackets.getSize(); }
    // Whether a packet is being handled or waits in the queue now; for tests and diagnostics.
    bool Busy();

    // The port's record (a copy); for tests and diagnostics.
    PortConfigurationStruct GetPortConfig(int nPort) const { return PortConfig[nPort]; }
    bool IsConnected() const { return m_bIsConnected; }
    int GetLimitedPortNumber() const { return m_nLimitedPortNumber; }
    int GetAlternatePortNumber() const { return m_nAlternatePortNumber; }

protected:
    // One packet of the queue; false when the loop ends. Under m_handling.
    bool HandleQueuedPacket(EventPacket* pEvent);
    static bool IsBoardTraffic(EventPacket& packet);
    // Whether proxies registered on the root still stand for this thread.
    bool ProxiesRemain();
    void HandleDevicePacket(DevicePacket* pPacket);
    // Reads the trace options and the port limit.
    void ReadOptions();
    void ParsePortLimit(const zelkString& strInitialize);
    // The served ports: all seven, or only the limited one.
    bool IsServedPort(int nPort) const;
    // Traces (when on) and checks a packet; false, logged, when the check fails.
    bool TraceAndCheck(bool bFromBoard, DevicePacket* pPacket);
    void HoldPacket(DevicePacket* pPacket);
    void PassOnToChildren(const zelkString& strId);
    void WriteTraceLine(const zelkString& strTrace, const DevicePacket::DataMsgStr& msg);
    void PostToOwner(unsigned char uPort, const char* szPacketId);
    DevicePacket* NewBoardPacket(const char* szPacketId, unsigned char uPort, unsigned char uCommand);
    void Log(int nLevel, unsigned int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

    bool m_bSystemMode;
    bool m_bIsConnected;
    bool m_bSecurityModuleCommandTrace_Enable;
    bool m_bSecurityModuleCommandTrace_SuppressRepeatedPollData;
    bool m_bEnableCashHardwareTracing;
    bool m_bLimitSecurityModulePorts;
    PortConfigurationStruct PortConfig[kPortCount];
    ZelkQuor::SyncQueue<EventPacket> m_pendingPackets; // owned, oldest first
    int m_nLimitedPortNumber;
    int m_nAlternatePortNumber;
    std::atomic<size_t> m_nPendingLimit;
    // A shut-down waits for the proxies that target this thread.
    bool m_bAwaitingProxies;
    // Timer 101 is set and has not fired yet.
    bool m_bShutdownTimerArmed;
    // Held by whoever handles a packet: this thread, or a poster of a board packet.
    std::mutex m_handling;
    // The loop runs: posted board packets may be handled at once. Under m_handling.
    bool m_bServing = false;
};

// FrameworkDeviceBase: the base of every device object. A device lives inside one device
// thread (its controlling source, DeviceThreadBase) which hands it every packet of its
// queue through the Process... operations and carries everything it sends. It is also a
// state worker, so state tables can call its functions by name.
//
// A device serves one or more logical devices, each a (device class, device name) pair
// that GetDeviceList reports. The first status request for a logical device registers its
// sender as that device's proxy; replies and events for the device then go to that proxy,
// and without one to all the thread's sources.
//
// Ownership: every send operation takes its packet, also when it fails. A Process...
// operation must neither keep nor forward the packet it is given (the thread deletes it);
// to forward one it sends a clone. The device owns its two alternate documents.
//
// Threads: constructed, called and deleted by its device thread only; no locks.
#pragma once

#include <cstdarg>
#include <memory>
#include <vector>

#include "CaldenEnums.h"
#include "DeviceThreadBase.h"
#include "StateWorkerBase.h"
#include "ZelkString.h"

class DataStorageContainer;
class DeviceControlPacket;
class DevicePacket;
class EventPacket;
class ParameterList;
class SerialDataPacket;
class TimerEventPacket;
class XMLDataWrapper;
class XMLEventPacket;

// The condition of a device event. Fixed to int: a value outside the list is a valid
// condition and reads as OK.
enum DeviceCondition : int
{
    CONDITION_OK = 1,
    CONDITION_WARNING = 2,
    CONDITION_MINOR_ERROR = 3,
    CONDITION_CRITICAL_ERROR = 4
};

class FrameworkDeviceBase : public StateWorkerBase
{
public:
    // Packets for (DeviceClass, DeviceName) go to the proxy thread ProxyName.
    struct DeviceProxyList
    {
        zelkString DeviceClass;
        zelkString DeviceName;
        zelkString ProxyName;
    };

    // The security-module board commands a device sends.
    static constexpr unsigned char VRAX_DC_INIT_PORT = 1;
    static constexpr unsigned char VRAX_DC_OPEN_COMM_PORT = 2;
    static constexpr unsigned char VRAX_DC_CLOSE_COMM_PORT = 3;

    // Documents for subclasses that fill the alternate status and error documents.
    static const char* const Basic_Status_Template;
    static const char* const Basic_Error_Template;

    // pSource: the hosting thread, not owned (null: every send is logged and dropped).
    FrameworkDeviceBase(DeviceThreadBase* pSource, const char* SubSystem);
    // Sends nothing.
    ~FrameworkDeviceBase() override;

    // Called once by a device thread as it creates the device, before any thread of the
    // lane serves packets (InitializeDevice comes only then, in whatever order a loaded
    // machine runs the threads). A device that claims a board port for the start only, which
    // another device takes over later, claims it here: the later device always comes after
    // it. Nothing by default.
    virtual void ClaimPortsAtStart() {}
    // 1. Called once by the thread, before the first packet.
    virtual void InitializeDevice(zelkString strInitializeString) = 0;
    // 2-7. Each takes its packet (see the note above the class).
    virtual void SendMessageToSource(DeviceControlPacket* pMsg, bool bForceAll, bool priority);
    virtual void SendMessageToSource(const char* szProxyName, DeviceControlPacket* pMsg, bool priority);
    virtual void SendDiscoverRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                            const char* szUniqueName);
    // An empty DeviceThreadId sends to the security-module thread learnt from the last
    // device-connected packet.
    virtual void SendMessageToDevice(DevicePacket* pMsg, zelkString DeviceThreadId);
    // An empty sThreadId gives every child thread a copy.
    virtual void SendMessageToSerialPort(SerialDataPacket* pMsg, zelkString sThreadId);
    virtual void SendMessageToComm(XMLEventPacket* pMsg, const zelkString& sThreadId);
    // 8-9. Not owned.
    virtual void SetControllingSource(DeviceThreadBase* pSource);
    virtual DeviceThreadBase* GetControllingSource();
    // 10-15. True when the packet was handled; false offers it to ProcessGenericPacket.
    // The packet stays the thread's.
    virtual bool ProcessDeviceData(DevicePacket* pData);
    virtual bool ProcessSerialData(SerialDataPacket* pData);
    virtual bool ProcessControlData(DeviceControlPacket* pData);
    virtual bool ProcessTimerData(TimerEventPacket* pData);
    virtual bool ProcessGenericPacket(EventPacket* pData);
    virtual bool ProcessDirectXMLPacket(XMLEventPacket* pData);
    // 16-18. A trigger name for the state device thread; empty for none.
    virtual zelkString FilterDeviceData(DevicePacket* pData);
    virtual zelkString FilterSerialData(SerialDataPacket* pData);
    virtual zelkString FilterXMLData(XMLEventPacket* pData);
    // A packet whose whole handling on a state device thread (filter, device, the table's
    // actions) is saved as one: the container saved in one group around it, before
    // anything the handling posted goes out; null (the default) for none. pEvent stays
    // the caller's.
    virtual DataStorageContainer* HandlingSaveGroup(EventPacket* pEvent);
    // A post to the thread that, made inside such a handling, is handled inside it too, in
    // the order posted (a device's word that goes with what the save books), though alone it
    // is no save of its own; false (the default) for none.
    virtual bool HandledWithHoldingSave(EventPacket* pEvent);
    // Inside that group, before the handling: what is written here is saved with it.
    virtual void HandlingSaveBegun(EventPacket* pEvent);
    // After that group: bSaved false when its save failed; the container then holds what
    // it held before and what the handling posted was dropped.
    virtual void HandlingSaveEnded(EventPacket* pEvent, bool bSaved);
    // After a state device thread's whole handling of a packet (the table's actions, and a
    // grouped save with what it posted), also of one handled inside another's save: what the
    // device makes of it once handled; nothing by default. pEvent stays the caller's.
    virtual void PacketHandled(EventPacket* pEvent);
    // Whether the device is in the middle of something the shut-down must wait for (a payout
    // being paid): asked by the state device thread at the shut-down warning and after each
    // packet until it no longer is; false (the default) for none.
    virtual bool MustFinishBeforeShutdown() { return false; }
    // Whether the device may be handed such work even after the warning, or carries it on
    // to the device that is (the device manager: the host's payout); its thread then counts
    // every packet queued to it behind the warning until handled. False (the default) for
    // none.
    virtual bool MayStartWorkBeforeShutdown() { return false; }
    // 19-21.
    virtual bool SecurityModuleThroughputTesting();
    virtual void EnableSecurityModuleThroughputTesting();
    virtual void DisableSecurityModuleThroughputTesting();
    // 22. One status packet for that logical device to its sources.
    virtual void SendGenericStatusResponse(const char* szDeviceClass, const char* szDeviceName);
    // 23. The bytes as upper-case hexadecimal pairs; empty for nLen <= 0.
    virtual zelkString GetDebugString(char* szData, int nLen);
    // 24. Called at a normal shut-down of the thread.
    virtual void ShutdownDevice();
    // 25. One text entry per logical device: name = device name, value = device class.
    virtual void GetDeviceList(ParameterList& list) = 0;
    // 26. True when status requests for that device get the generic status response.
    virtual bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) = 0;
    // 27. Whether the packet addresses this device; bBroadcastByClass when it names only
    // a class that the device serves.
    virtual bool IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass);
    // 28. Posts a copy addressed by name for each listed device of p's class, at the front
    // of the thread's queue; p stays the caller's.
    virtual bool BroadcastControlPacket(DeviceControlPacket* p);
    // 29-30. The first registration for a (class, name) pair stays.
    virtual void RegisterSourceProxy(const char* szDeviceClass, const char* szDeviceName, const char* szProxyName);
    virtual zelkString GetSourceProxyName(const char* szDeviceClass, const char* szDeviceName);
    // 31-34.
    virtual bool GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName);
    virtual bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName);
    virtual bool GetHardwarePortOffline();
    virtual void SetHardwarePortOffline(bool bVal);
    // 35-36. A log line and a system event; the message is a printf format.
    virtual void LogDeviceEvent(zelkString sDeviceClass, DeviceCondition cond, const char* szEventMessage, ...);
    virtual void LogSysmgmtEvent(SystemEventIdEnum EventId, const char* szEventMessage, ...);
    // 37. Called after the thread's storage containers were refreshed.
    virtual void CompactData();
    // 38-40.
    virtual void SetLastError(int nErr, const char* szErrorFmt, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();
    // 41. Port connect and disconnect; true when pData was one of them.
    virtual bool ManagePortStatus(EventPacket* pData);
    // 42-43.
    virtual void LogDeviceEvent(zelkString sDeviceClass, zelkString sCond, zelkString sAction,
                                const char* szEventMessage, va_list& pArgList);
    virtual void LogSysmgmtEvent(SystemEventIdEnum EventId, const char* szEventMessage, va_list& pArgList);
    // 44-45. Asks every child thread (the comm threads) to open or close its port.
    virtual void OpenDeviceConnection();
    virtual void CloseDeviceConnection();

    // Board port messages to every child thread: close, init, open in this order.
    void OpenSecurityModulePort(int cPort, unsigned char PortMode, unsigned char BaudRate, unsigned char DataBits,
                                unsigned char Parity);
    void CloseSecurityModulePort(int cPort);
    // One "DEVICE_ERROR_PACKET_ID" packet to szTarget, or to the device's sources when it
    // is empty. Callers pass their own __FILE__ and __LINE__.
    void PostDeviceErrorMessageImpl(const char* szTarget, const char* DeviceClass, const char* DeviceName,
                                    int CommPort, int ErrorNum, const char* ErrorKey, const char* ErrorMessage,
                                    long LineNum, const char* szFile);

protected:
    // The "DEVICE_ERROR_PACKET_ID" packet PostDeviceErrorMessageImpl sends (its message
    // logged); null when none could be made. The caller owns it.
    DeviceControlPacket* NewDeviceErrorPacket(const char* DeviceClass, const char* DeviceName, int CommPort,
                                              int ErrorNum, const char* ErrorKey, const char* ErrorMessage,
                                              long LineNum, const char* szFile);
    // A log line through the capture support; szFormat is a printf format.
    void Log(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));

    zelkString m_csLastError;
    int m_nLastError;
    DeviceThreadBase* m_ControllingSource;
    std::unique_ptr<XMLDataWrapper> m_AlternateStatusPacketSource;
    std::unique_ptr<XMLDataWrapper> m_AlternateErrorPacketSource;
    std::vector<DeviceProxyList> m_ProxyList;
    bool m_HardwarePortOffline;
    bool m_DeviceEnabled;
    bool m_DeviceInitializing;
    zelkString m_SecModuleThread;
    bool m_EnableSecurityModuleThroughputTesting;

private:
    // A board message of cPort with that command and data, to every child thread.
    void SendBoardMessage(int cPort, unsigned char Command, const unsigned char* pData, unsigned char DataLength);
};

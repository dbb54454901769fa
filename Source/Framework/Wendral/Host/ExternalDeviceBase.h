// ExternalDeviceBase: the base of the devices that talk to the host application through a
// comm child thread of their device thread. It keeps the link state and the comm thread's
// name, learnt from that thread's connect and disconnect packets, and carries a packet to
// the host as its XML form.
//
// Every device control packet passes the device-list test (the host's devices are not
// listed here), and board packets are left to ProcessGenericPacket.
//
// Threads: the device thread only; no locks.
#pragma once

#include "FrameworkDeviceBase.h"
#include "ZelkString.h"

class XMLDataWrapper;

class ExternalDeviceBase : public FrameworkDeviceBase
{
public:
    ExternalDeviceBase(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ExternalDeviceBase();
    ~ExternalDeviceBase() override;

    virtual bool GetCommConnected();
    // Called once each time the link comes up, with the connect packet (the thread's).
    virtual void CommDeviceConnected(EventPacket* pData) = 0;

    void InitializeDevice(zelkString strInitializeString) override;
    void ShutdownDevice() override;
    void GetDeviceList(ParameterList& list) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;
    bool IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass) override;
    // True for the link packets (connect, disconnect, thread notify), which it consumes.
    bool ProcessGenericPacket(EventPacket* pData) override;

protected:
    // pPacket's XML form, through the debug capture with szCapturePrefix, to the comm child
    // (every child before the first connection). False, with nothing sent, when the form
    // does not load; the caller logs its own warning. pPacket stays the caller's.
    bool ForwardToHost(EventPacket* pPacket, const char* szCapturePrefix);
    // The packet's XML form, new and the caller's; null when it cannot be made.
    static XMLDataWrapper* XmlFormOf(EventPacket* pPacket);
    // The document x (taken) in a new send-data packet to the comm child.
    void PostDocumentToComm(XMLDataWrapper* x);
    // The document's text on standard output with the label, while debug capture is on.
    static void DebugPrint(const char* szLabel, XMLDataWrapper* pDocument);
    zelkString ThreadName();

    bool m_bConnected;
    zelkString m_sCommDeviceThread;
};

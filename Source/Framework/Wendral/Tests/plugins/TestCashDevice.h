// The test cash devices: a factory "TestCashDeviceFactory" (exported
// CreateNewTestCashDeviceFactory, derived from the devices factory) whose makers give cash
// devices of each kind the cash machine selects by: coin and note acceptors and
// dispensers, a note recycler (acceptor and dispenser), and a note device that speaks XML
// through "GetNewXMLCommCashIO". Each is a class of its own, so timer registration tells
// them apart by class.
//
// As the concrete devices do, InitializeDevice keeps the initialize string as the port id,
// and Initialize chooses the transport (the parent's default, or the XML transport), runs
// CashDevice::Initialize, marks its sides initialized and online, and registers for timer
// 2030. In a plain device thread (no cash machine to call Initialize) the initialize string
// is also the logical name, and InitializeDevice runs Initialize itself. What reaches a test
// cash device goes to the process-wide DeviceLog:
// "CashInit(<logical>)", "CashTimer(<logical>,<timer name>)",
// "CashRecord(<logical>,<Tag>)" from its worker "Record", "CashXml(<logical>,<result>)"
// when a "SENDXML" control command handed its data to the transport,
// "CashGeneric(<logical>,<id>)" for every generic packet, "CashReply(<logical>,<hex>)" for
// every reply it parses (the reply's bytes from 3 on are the trigger it yields), "CashCall(<logical>,<operation>)"
// for the side operations (EnableAcceptor, ResetDispenser, ...). Its worker "Force"
// (State, Event) forces that cash machine state and event and logs
// "CashState(<logical>,<state now>)".
#pragma once

#include <string>

#include "CashDevice.h"
#include "WendralFactory.h"

class TestCashDevice : public CashDevice
{
public:
    // szClass: the class path's last part; szMedia "Coin" or "Note"; szTransport empty for
    // the parent's default transport.
    TestCashDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName, const char* szClass,
                   const char* szMedia, bool bAcceptor, bool bDispenser, const char* szTransport = "");

    void InitializeDevice(zelkString strInitializeString) override;
    long Initialize() override;
    zelkString ProcessDeviceData(unsigned char* pData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;

    void ResetAcceptor() override;
    void ResetDispenser() override;
    long EnableAcceptor() override;
    long DisableAcceptor() override;
    long EnableDispenser() override;
    long DisableDispenser() override;

    long Record(ParameterList* pIn, bool bValidate);
    long Force(ParameterList* pIn, bool bValidate);
    CashDeviceManager* Parent() { return m_Parent; }

private:
    long Called(const char* szOperation);

    std::string m_strTransport;
};

class TestCashDeviceFactory : public WendralFactory
{
public:
    TestCashDeviceFactory();
    virtual FrameworkDeviceBase* GetNewTestCoinAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestCoinDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestNoteDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestNoteRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestXmlCashDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestCashDeviceFactory();

// SystemPortDevice: the device of the security-module board's system port 0. Its first
// status request sends the board the trace configuration and, half a second later, a
// loopback request, whose answer becomes "SECURITY_MODULE_CONNECTED"; the board's power,
// UPS and reset-button messages become device events; the host's shutdown requests go to
// the board as power commands. It claims no port: the security-module thread delivers
// port 0 to it once it has sent there.
//
// Threads: made, called and deleted by its device thread only; no locks.
#pragma once

#include "DevicePacket.h"
#include "FrameworkDeviceBase.h"
#include "OptionView.h"

class SystemPortDevice : public FrameworkDeviceBase
{
public:
    static constexpr unsigned char VRAX_DC_CONFIG_TRACING = 12;
    static constexpr unsigned char VRAX_DC_RESET_BUTTON = 13;
    static constexpr unsigned char VRAX_DC_POWER_COMMAND = 14;
    static constexpr unsigned char VRAX_DC_SYSTEM_LOOPBACK = 0xA0;

    SystemPortDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~SystemPortDevice() override;

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;

    virtual bool SendResponsePacket(zelkString strEvent);
    virtual bool SendPowerCommand(char cCode);
    virtual bool SendLoopBackRequest();
    virtual bool SendSecurityModuleConfigurationCommand();
    // The message is changed in place: length 1, byte 0 masked to the code.
    virtual bool ProcessPowerCommand(DevicePacket::DataMsgStr* pMsg);

protected:
    OptionView m_Config;
    bool m_bInitialized;
    bool m_bEnableCashHardwareTracing;

private:
    // A port-0 packet with that command and data to the security-module thread.
    void SendSystemPacket(unsigned char uCommand, const unsigned char* pData, unsigned char uLength);
};

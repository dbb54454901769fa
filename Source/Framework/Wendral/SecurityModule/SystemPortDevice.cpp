#include "SystemPortDevice.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "Torvik.h"

#define SYSPORT_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* const kSystemPortName = "SystemPortDevice";

struct PowerCodeRow
{
    const char* szEvent;
    const char* szLine;
};

const PowerCodeRow kPowerCodes[] = {
    {"SECURITY_MODULE_POWER_IS_ON", "~VRAX:T:%06u: Power Command: Power is ON, Shutdown NOT Active..."},
    {"SECURITY_MODULE_POWER_IS_OFF", "~VRAX:T:%06u: Power Command: Power is OFF, Shutdown NOT Active..."},
    {"SECURITY_MODULE_SHUTDOWN_ACTIVE_P_ON", "~VRAX:T:%06u: Power Command: Power is ON, Shutdown is Active..."},
    {"SECURITY_MODULE_SHUTDOWN_ACTIVE_P_OFF", "~VRAX:T:%06u: Power Command: Power is OFF, Shutdown is Active..."},
    {"SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED", "~VRAX:T:%06u: Power Command: Red Emergency Shutoff Triggered..."},
    {"SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED", "~VRAX:T:%06u: Power Command: Red EPO OFF, Power is OFF, Shutdown OFF..."},
    {"SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED", "~VRAX:T:%06u: Power Command: Red EPO OFF, Power is OFF, Shutdown ON..."},
};

unsigned int SystemPortTick()
{
    return static_cast<unsigned int>(SupportFunc::getTickCount()) % 1000000u;
}

// The host's shutdown requests that become power command 120, with their lines.
struct ShutdownRequestRow
{
    const char* szCommand;
    char cCode;
    const char* szLine;
};

const ShutdownRequestRow kShutdownRequests[] = {
    {"ClearShutdownStatus", 0, "_________________ Cancel UPS Shutdown _________________ "},
    {"ExtendShutdownTimer", 120, "_________________ Delay Shutdown for 2 Minutes _________________ "},
    {"ShuttingDownTimer", 120, "_________________ Setting New Shutdown Delay for 2 Minute _________________ "},
    {"EnableShutdownTimer", 120, "_________________ Shutdown in 2 Minutes _________________ "},
};

} // namespace

SystemPortDevice::SystemPortDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem), m_bInitialized(false), m_bEnableCashHardwareTracing(false)
{
    GenerateClassName(kSystemPortName);
    SetUniqueName(szUniqueName);
}

SystemPortDevice::~SystemPortDevice() {}

void SystemPortDevice::InitializeDevice(zelkString strInitializeString)
{
    m_bEnableCashHardwareTracing = false;
    try
    {
        std::unique_ptr<OptionView> pView(new OptionView());
        if (pView->Initialize("SupportAndAnalysisOptions", Torvik::GetSystemConfigOptions()))
            m_bEnableCashHardwareTracing = pView->GetOptionBool("EnableCashHardwareTracing");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_bEnableCashHardwareTracing = false;
    }
    m_Config.Initialize(strInitializeString, Torvik::GetSystemConfigOptions());
    SYSPORT_LOG(CAPTURE_LEVEL_DEBUG, "InitializeDevice(): Opening security module port.");
}

bool SystemPortDevice::ProcessDeviceData(DevicePacket* pData)
{
    try
    {
        if (FrameworkDeviceBase::ProcessDeviceData(pData))
            return true;
        if (pData == nullptr)
            return false;
        DevicePacket::DataMsgStr* pMsg = pData->GetContainedData();
        if (pMsg->DeviceAddress != 0)
        {
            SYSPORT_LOG(CAPTURE_LEVEL_WARNING,
                        "Invalid Data recieved - in ProcessDeviceData() this device will Only system port data!!!");
            return false;
        }
        switch (pMsg->DeviceCommand)
        {
        case VRAX_DC_POWER_COMMAND:
            return ProcessPowerCommand(pMsg);
        case VRAX_DC_SYSTEM_LOOPBACK:
            return SendResponsePacket("SECURITY_MODULE_CONNECTED");
        case VRAX_DC_RESET_BUTTON:
            return SendResponsePacket("SECURITY_MODULE_RESET_BUTTON_PRESSED");
        default:
            SYSPORT_LOG(CAPTURE_LEVEL_WARNING,
                        "Unhandled Device Message Received: DeviceCommand = %c, Data[0] = %c, Data[1] = %c, "
                        "Data[2] = %c",
                        pMsg->DeviceCommand, pMsg->DeviceData[0], pMsg->DeviceData[1], pMsg->DeviceData[2]);
            return false;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ProcessDeviceData()!!!");
    }
    return false;
}

bool SystemPortDevice::ProcessPowerCommand(DevicePacket::DataMsgStr* pMsg)
{
    try
    {
        if (pMsg->DataLength > 1)
            pMsg->DataLength = 1;
        pMsg->DeviceData[0] &= 7;
        const unsigned int uCode = pMsg->DeviceData[0];
        if (uCode >= sizeof(kPowerCodes) / sizeof(kPowerCodes[0]))
        {
            SYSPORT_LOG(CAPTURE_LEVEL_ERROR, "Invalid VRAX/USB Power Command Recived::T:%06u: Command: 0x%02X",
                        SystemPortTick(), uCode);
            return false;
        }
        SendResponsePacket(kPowerCodes[uCode].szEvent);
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, kPowerCodes[uCode].szLine, SystemPortTick());
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "Error Processing Power Event Message");
    }
    return false;
}

bool SystemPortDevice::ProcessControlData(DeviceControlPacket* pData)
{
    bool bHandled = false;
    zelkString strCommand;
    try
    {
        if (pData == nullptr)
            return false;
        strCommand = pData->GetCommand();
        bHandled = FrameworkDeviceBase::ProcessControlData(pData);
        const zelkString strId = pData->GetPacketID();
        if (bHandled)
        {
            if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID && !m_bInitialized)
            {
                m_bInitialized = true;
                SendSecurityModuleConfigurationCommand();
                // sleep_for resumes for the remaining time when interrupted.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                SendLoopBackRequest();
            }
            return bHandled;
        }
        if (strId != DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID)
            return bHandled;
        if (strCommand == "TestForSecurityModuleAvailable")
        {
            if (m_Config.GetOptionBool("SecurityModuleAvailable"))
                return SendLoopBackRequest();
            return SendResponsePacket("SECURITY_MODULE_CONNECTED");
        }
        for (const ShutdownRequestRow& row : kShutdownRequests)
        {
            if (strCommand == row.szCommand)
            {
                SendPowerCommand(row.cCode);
                SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "%s", row.szLine);
                return true;
            }
        }
        if (strCommand == "SystemShutdownInProgress")
        {
            SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "_________________ Client Shutdown Pending _________________ ");
            return false;
        }
        zelkString strMessage;
        strMessage.Format("Invalid Request() : %s", strCommand.c_str());
        PostDeviceErrorMessageImpl("", kSystemPortName, kSystemPortName, 0, 0, "INVALID_COMMAND", strMessage.c_str(),
                                   __LINE__, __FILE__);
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_ERROR, "Exception occured in SendSecurityModuleCommand: %s", strCommand.c_str());
    }
    return bHandled;
}

void SystemPortDevice::GetDeviceList(ParameterList& list)
{
    list.Add(kSystemPortName, ParameterList::dcString, kSystemPortName, false);
}

bool SystemPortDevice::SimpleDevice(const char*, const char*)
{
    return true;
}

bool SystemPortDevice::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    return GetDeviceOnline(szDeviceClass, szDeviceName);
}

bool SystemPortDevice::SendResponsePacket(zelkString strEvent)
{
    try
    {
        DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            kSystemPortName, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
        if (pEvent == nullptr)
            return false;
        pEvent->SetDeviceName(kSystemPortName);
        pEvent->SetCommand(strEvent.c_str());
        SendMessageToSource(pEvent, false, false);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "Exception occurred attempting Send response to Client");
    }
    return false;
}

void SystemPortDevice::SendSystemPacket(unsigned char uCommand, const unsigned char* pData, unsigned char uLength)
{
    const zelkString strSource =
        m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName() : GetUniqueName();
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket(strSource.c_str()));
    if (!pPacket)
        return;
    DevicePacket::DataMsgStr record;
    std::memset(&record, 0, sizeof(record));
    record.DeviceAddress = 0;
    record.DeviceCommand = uCommand;
    record.DataLength = uLength;
    std::memcpy(record.DeviceData, pData, uLength);
    pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
    SendMessageToDevice(pPacket.release(), "");
}

bool SystemPortDevice::SendPowerCommand(char cCode)
{
    try
    {
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "~VRAX:T:%06u: Sending Power Command...", SystemPortTick());
        const unsigned char uCode = static_cast<unsigned char>(cCode);
        SendSystemPacket(VRAX_DC_POWER_COMMAND, &uCode, 1);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in SendPowerCommand!!!");
    }
    return true;
}

bool SystemPortDevice::SendLoopBackRequest()
{
    try
    {
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "_________________ Test for Security Module _________________ ");
        SendSystemPacket(VRAX_DC_SYSTEM_LOOPBACK, reinterpret_cast<const unsigned char*>("LOOPBACK"), 8);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "Exception Occured in SendLoopBackRequest!!!");
    }
    return false;
}

bool SystemPortDevice::SendSecurityModuleConfigurationCommand()
{
    try
    {
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING,
                    m_bEnableCashHardwareTracing
                        ? "_________________ Sending Enabling Cash Machine Trace _________________ "
                        : "_________________ Disabling Cash Machine Trace _________________ ");
        const unsigned char data[2] = {'1', static_cast<unsigned char>(m_bEnableCashHardwareTracing ? '1' : '0')};
        SendSystemPacket(VRAX_DC_CONFIG_TRACING, data, 2);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SYSPORT_LOG(CAPTURE_LEVEL_WARNING, "Exception Occured in SendSecurityModuleConfigurationCommand!!!");
    }
    return false;
}

#include <memory>

#include "DeviceControlPacket.h"
#include "FrameworkDeviceBase.h"
#include "ItemHandlerDeviceContainer.h"
#include "ItemSecuritySurrogateDevice.h"
#include "ParameterList.h"
#include "ScopedCaptureLog.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

const CommandMap ProximitySensorDeviceBase::SendProximityCommandTable[] = {
    {"ProximitySensor", "ProximitySensor", "ReportStatus", 'M', REPORT_SENSOR_STATUS},
    {"ProximitySensor", "ProximitySensor", "StopSensor", 'M', STOP_SENSOR_STATUS},
    {"", "", "", 0, 0}};

void ProximitySensorDeviceBase::GetDeviceList(ParameterList& list)
{
    list.Add("ProximitySensor", ParameterList::dcString, "ProximitySensor", false);
}

bool ProximitySensorDeviceBase::RequestStatus(const zelkString&, const zelkString&)
{
    m_bStatusRequested = true;
    SendDataToDevice('M', REQUEST_SENSOR_STATUS);
    return true;
}

bool ProximitySensorDeviceBase::DisableAllDevices()
{
    SendDeviceCommand("ProximitySensor", "StopSensor");
    return true;
}

bool ProximitySensorDeviceBase::SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand)
{
    return SendTableCommand(SendProximityCommandTable, sDeviceName, sCommand);
}

bool ProximitySensorDeviceBase::EnableDevice(const zelkString& sDeviceName)
{
    if (sDeviceName != "ProximitySensor")
        return false;
    SendDeviceCommand("ProximitySensor", "ReportStatus");
    return true;
}

void ProximitySensorDeviceBase::Initialize()
{
}

bool ProximitySensorDeviceBase::SendSensorStatus(bool bSensor1, bool bSensor2, bool bSensor3)
{
    std::unique_ptr<DeviceControlPacket> pPacket(NewStatusPacket("ProximitySensor"));
    if (!pPacket)
        return false;
    XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
    if (pDoc != nullptr && pDoc->Loaded())
    {
        pDoc->SetDataBool("ProximitySensorStatus/Sensor_1", bSensor1, TRUE);
        pDoc->SetDataBool("ProximitySensorStatus/Sensor_2", bSensor2, TRUE);
        pDoc->SetDataBool("ProximitySensorStatus/Sensor_3", bSensor3, TRUE);
    }
    m_pOwner->SendMessageToSource(pPacket.release(), false, false);
    return true;
}

bool LegacyProximitySensorDevice::ProcessDataEvent(ItemHandlerDeviceContainer* pData)
{
    ScopedCaptureLog log("ProximitySensorDevice");
    try
    {
        // The container holds at least the letter and the state byte (its minimum for 'm').
        if (m_pOwner == nullptr || pData == nullptr || pData->GetLength() < 2)
            return false;
        const unsigned char uState = static_cast<unsigned char>(pData->GetData()[1]);
        return SendSensorStatus((uState & 1) != 0, (uState & 2) != 0, (uState & 4) != 0);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Unknown Exception occured in ProcessProximitySensor");
        return false;
    }
}

bool VantrelProximitySensorDevice::ProcessDataEvent(ItemHandlerDeviceContainer* pData)
{
    if (m_pOwner == nullptr || pData == nullptr || pData->GetData()[1] != '1')
        return false;
    // A report needs its third byte.
    if (pData->GetLength() < 3)
    {
        ScopedCaptureLog("ProximitySensorDevice")
            .Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                  "Proximity sensor report too short, ignored: %d bytes", pData->GetLength());
        return false;
    }
    const unsigned char uState = static_cast<unsigned char>(pData->GetData()[2]);
    return SendSensorStatus((uState & 1) != 0, false, false);
}

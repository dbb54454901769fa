// ItemHandlerDeviceBase: the device command tables, the device list, the enable map and
// the start of normal work once the board is ready.
#include <cstdio>
#include <cstring>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemSecuritySurrogateDevice.h"
#include "ParameterList.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

const CommandMap ItemHandlerDeviceBase::RequestStatusCommandTable[] = {
    {"SecurityScale", "SecurityScale", "", 'S', SEC_SCALE_REQUEST_WEIGHT},
    {"ItemHandler", "ItemHandler", "", 'Z', SEC_MOD_REQUEST_VER_NO},
    {"Sensormatic", "Sensormatic", "", 0, 0},
    {"", "", "", 0, 0}};

const CommandMap ItemHandlerDeviceBase::SendDataCommandTable[] = {
    {"SecurityScale", "SecurityScale", "ZeroScale", 'S', SEC_SCALE_REZERO_SCALE},
    {"Sensormatic", "Sensormatic", "PowerLow", 'X', '0'},
    {"", "", "", 0, 0}};

namespace
{

bool CommandRowMatches(const CommandMap& row, const zelkString& strClass, const zelkString& strName,
                       const zelkString& strCommand)
{
    return strClass == row.DeviceClass && (row.DeviceName[0] == 0 || strName == row.DeviceName) &&
           (row.Command[0] == 0 || strCommand == row.Command);
}

} // namespace

bool ItemHandlerDeviceBase::SendDeviceDataCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                                  const zelkString& Command)
{
    if (GetHardwarePortOffline())
    {
        if (DeviceClass == "SecurityScale")
            Simulate_SecurityModule_Response(1);
        else
            IH_LOG(CAPTURE_LEVEL_NORMAL,
                   "IH: Device Command Message Ignored, Security Module offline: DeviceName= %s, Command %s",
                   DeviceName.c_str(), Command.c_str());
        return false;
    }
    bool bMatched = false;
    for (const CommandMap* pRow = SendDataCommandTable; pRow->DeviceClass[0] != 0; ++pRow)
    {
        if (!CommandRowMatches(*pRow, DeviceClass, DeviceName, Command))
            continue;
        bMatched = true;
        if (Command == "ZeroScale")
        {
            const unsigned long nTick = static_cast<unsigned long>(SupportFunc::getTickCount() % 100000);
            IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: SEC_SCALE_REZERO_SCALE (IHDB), L=%u (T:%1lu)",
                   static_cast<unsigned>(__LINE__), nTick);
            if (bDStd)
                printf("IH: SEC_SCALE_REZERO_SCALE (IHDB), L=%u (T:%1lu)\n", static_cast<unsigned>(__LINE__), nTick);
        }
        const zelkString strSource =
            m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName() : GetUniqueName();
        DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(strSource.c_str());
        if (pPacket == nullptr)
            continue;
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = SECURITY_SENSOR_PORT;
        pRecord->DeviceCommand = BOARD_PACKET_DATA;
        pRecord->DataLength = 2;
        pRecord->DeviceData[0] = static_cast<uint8_t>(pRow->SecModID);
        pRecord->DeviceData[1] = static_cast<uint8_t>(pRow->SecModCmd);
        pRecord->DeviceData[2] = 0;
        SendMessageToDevice(pPacket, "");
    }
    if (bMatched)
        return true;
    ItemSecuritySurrogateDevice* pDevice = FindSubDevice(DeviceClass);
    if (pDevice == nullptr)
        return false;
    const bool bResult = pDevice->SendDeviceCommand(DeviceName, Command);
    const zelkString strError = pDevice->GetLastError();
    if (!strError.empty())
        IH_LOG(CAPTURE_LEVEL_WARNING, "%s::%s", DeviceName.c_str(), strError.c_str());
    return bResult;
}

bool ItemHandlerDeviceBase::SendStatusRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                                     const zelkString& Command)
{
    bool bMatched = false;
    for (const CommandMap* pRow = RequestStatusCommandTable; pRow->DeviceClass[0] != 0; ++pRow)
        if (CommandRowMatches(*pRow, DeviceClass, DeviceName, Command))
        {
            bMatched = true;
            SendMsg2SecModule(pRow->SecModID, pRow->SecModCmd, "");
        }
    if (bMatched)
        return true;
    ItemSecuritySurrogateDevice* pDevice = FindSubDevice(DeviceClass);
    if (pDevice == nullptr)
        return false;
    IH_LOG(CAPTURE_LEVEL_DEBUG, "Requesting status: %s", DeviceClass.c_str());
    return pDevice->RequestStatus(DeviceName, Command);
}

void ItemHandlerDeviceBase::GetDeviceList(ParameterList& list)
{
    for (const CommandMap* pRow = RequestStatusCommandTable; pRow->DeviceClass[0] != 0; ++pRow)
        list.Add(pRow->DeviceClass, ParameterList::dcString, pRow->DeviceName, false);
    for (IHDeviceStr& device : m_IHDevices)
        if (device.devPtr != nullptr)
            device.devPtr->GetDeviceList(list);
}

bool ItemHandlerDeviceBase::SimpleDevice(const char* szDeviceClass, const char* szDeviceName)
{
    const zelkString strClass = szDeviceClass != nullptr ? szDeviceClass : "";
    const zelkString strName = szDeviceName != nullptr ? szDeviceName : "";
    for (const CommandMap* pRow = RequestStatusCommandTable; pRow->DeviceClass[0] != 0; ++pRow)
        if (strClass == pRow->DeviceClass && strName == pRow->DeviceName)
            return pRow->SecModID == 0 && pRow->SecModCmd == 0;
    ItemSecuritySurrogateDevice* pDevice = FindSubDevice(strClass);
    return pDevice != nullptr && pDevice->IsSimpleDevice();
}

bool ItemHandlerDeviceBase::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    std::map<zelkString, bool>& names = m_bEnabledDevices[szDeviceClass != nullptr ? szDeviceClass : ""];
    return names.emplace(szDeviceName != nullptr ? szDeviceName : "", true).first->second;
}

bool ItemHandlerDeviceBase::SetDevicesReady()
{
    if (LaneAction() == ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY)
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "Item Handler Devices reported Ready");
        if (m_ItemControlPtr->NewActionPtr != nullptr)
            *m_ItemControlPtr->NewActionPtr = ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY;
        if (m_ItemControlPtr->ControllingSourceConnected && m_ControllingSource != nullptr)
        {
            EventPacket* pReady = ThesselFactory::GetThesselFactory()->GetNewEventPacket(
                EventPacket::INTERFACE_READY_PACKET_ID, GetUniqueName().c_str());
            if (pReady != nullptr)
                m_ControllingSource->SendMessageToSelf(pReady, false);
        }
        SendMsg2SecModule('S', SEC_SCALE_NET_MODE, "");
        IH_LOG(CAPTURE_LEVEL_NORMAL, "Sent Command to put Scale in TARE Mode");
        if (bDStd)
            printf("IH: SEC_SCALE_REQUEST_WEIGHT(DeviceReady), L=%u (T:%1lu)\n", static_cast<unsigned>(__LINE__),
                   static_cast<unsigned long>(SupportFunc::getTickCount() % 100000));
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
    }
    SendItemHandlerStatusMessage("");
    return true;
}

zelkString ItemHandlerDeviceBase::GetItemHandlerDeviceStatus(int eState)
{
    switch (eState)
    {
    case ItemHandlerBaseStateEnum::TENDERING:
        return "TENDER_MODE";
    case ItemHandlerBaseStateEnum::SA_MODE:
    case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
        return "SA_MODE";
    default:
        return "NORMAL_MODE";
    }
}

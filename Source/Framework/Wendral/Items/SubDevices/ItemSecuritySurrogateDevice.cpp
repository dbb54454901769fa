#include "ItemSecuritySurrogateDevice.h"

#include <cstring>
#include <memory>

#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "FrameworkDeviceBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

const unsigned char kSubDeviceBoardPort = 6;
const unsigned char kSubDevicePacketData = 6;

// The makers the devices factory's table calls by class name; one for the process.
class SurrogateMakers
{
public:
    template <class T>
    ItemSecuritySurrogateDevice* Make(FrameworkDeviceBase* pOwner)
    {
        return new T(pOwner);
    }
};

SurrogateMakers g_SurrogateMakers;

} // namespace

std::atomic<int> ItemSecuritySurrogateDevice::s_nLiveSubDevices(0);

ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice(FrameworkDeviceBase* pOwner) : m_pOwner(pOwner)
{
    ++s_nLiveSubDevices;
}

ItemSecuritySurrogateDevice::~ItemSecuritySurrogateDevice()
{
    --s_nLiveSubDevices;
}

void ItemSecuritySurrogateDevice::GetDeviceList(ParameterList&)
{
}

bool ItemSecuritySurrogateDevice::RequestStatus(const zelkString&, const zelkString&)
{
    return false;
}

bool ItemSecuritySurrogateDevice::SendDeviceCommand(const zelkString&, const zelkString&)
{
    return false;
}

bool ItemSecuritySurrogateDevice::ProcessDataEvent(ItemHandlerDeviceContainer*)
{
    return false;
}

bool ItemSecuritySurrogateDevice::IsSimpleDevice()
{
    return false;
}

bool ItemSecuritySurrogateDevice::EnableDevice(const zelkString&)
{
    return true;
}

void ItemSecuritySurrogateDevice::Initialize()
{
}

bool ItemSecuritySurrogateDevice::StatusRequestReceived()
{
    return m_bStatusRequested;
}

zelkString ItemSecuritySurrogateDevice::GetLastError()
{
    return m_sLastError;
}

void ItemSecuritySurrogateDevice::ClearLastError()
{
    m_sLastError.clear();
}

bool ItemSecuritySurrogateDevice::SendTableCommand(const CommandMap* pTable, const zelkString& sDeviceName,
                                                   const zelkString& sCommand)
{
    if (m_pOwner == nullptr || pTable == nullptr)
        return false;
    bool bSent = false;
    for (const CommandMap* pRow = pTable; pRow->DeviceClass[0] != 0; ++pRow)
        if ((sDeviceName.empty() || sDeviceName == pRow->DeviceName) && sCommand == pRow->Command)
            bSent = SendDataToDevice(pRow->SecModID, pRow->SecModCmd) || bSent;
    return bSent;
}

DeviceControlPacket* ItemSecuritySurrogateDevice::NewStatusPacket(const char* szDeviceClass)
{
    if (m_pOwner == nullptr)
        return nullptr;
    DeviceThreadBase* pThread = m_pOwner->GetControllingSource();
    const zelkString strSource = pThread != nullptr ? pThread->GetThreadUniqueName() : m_pOwner->GetUniqueName();
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        szDeviceClass, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, strSource.c_str(), true);
    if (pPacket == nullptr)
        return nullptr;
    XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
    if (pDoc != nullptr && pDoc->Loaded())
    {
        pPacket->SetDeviceName(szDeviceClass);
        pDoc->SetDataBool("Initialized", true, TRUE);
        pDoc->SetDataBool("Online", true, TRUE);
        pDoc->SetDataBool("Enabled", m_pOwner->GetDeviceEnabled(szDeviceClass, szDeviceClass), TRUE);
    }
    return pPacket;
}

bool ItemSecuritySurrogateDevice::SendDataToDevice(char cDeviceCode, char cCommandCode)
{
    if (m_pOwner == nullptr)
        return false;
    DeviceThreadBase* pThread = m_pOwner->GetControllingSource();
    const zelkString strSource = pThread != nullptr ? pThread->GetThreadUniqueName() : m_pOwner->GetUniqueName();
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket(strSource.c_str()));
    if (!pPacket)
        return false;
    DevicePacket::DataMsgStr record;
    std::memset(&record, 0, sizeof(record));
    record.DeviceAddress = kSubDeviceBoardPort;
    record.DeviceCommand = kSubDevicePacketData;
    record.DataLength = 2;
    record.DeviceData[0] = static_cast<uint8_t>(cDeviceCode);
    record.DeviceData[1] = static_cast<uint8_t>(cCommandCode);
    pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
    m_pOwner->SendMessageToDevice(pPacket.release(), "");
    return true;
}

void RegisterItemHandlerSurrogates(
    DynamicMethodManager1<ItemSecuritySurrogateDevice*, FrameworkDeviceBase*, WendralFactory>& table, WendralFactory*)
{
    table.AddMethodPointer("LegacyLightsInterface", &SurrogateMakers::Make<LegacyLightsInterface>, &g_SurrogateMakers);
    table.AddMethodPointer("CouponDeviceBase", &SurrogateMakers::Make<CouponDeviceBase>, &g_SurrogateMakers);
    table.AddMethodPointer("VantrelCouponDevice", &SurrogateMakers::Make<VantrelCouponDevice>, &g_SurrogateMakers);
    table.AddMethodPointer("LegacyProximitySensorDevice", &SurrogateMakers::Make<LegacyProximitySensorDevice>,
                           &g_SurrogateMakers);
    table.AddMethodPointer("VantrelProximitySensorDevice", &SurrogateMakers::Make<VantrelProximitySensorDevice>,
                           &g_SurrogateMakers);
}

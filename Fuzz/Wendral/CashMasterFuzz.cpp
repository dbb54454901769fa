// Feeds any board data to the cash port master device's ProcessDeviceData, without a
// thread (what it sends is dropped), sequence numbers and EEPROM offsets included. Input:
// byte 0 picks the start: bit 0 the cash hardware initialisation (the cash port held,
// the sequence check on), bit 1 a warning command (staged during the initialisation,
// else an EEPROM read when the dispenser allows it), bit 2 timer 503 at the end, bit 3
// timer 500. Then records: one byte whose bit 7 picks port 6 (else 5) and whose low bits
// are the record's DataLength (0 to 127, more than is left is cut), then its data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"
#include "UserMasterPortDevice.h"
#include "XMLDataWrapper.h"

namespace
{

void CashMasterFuzzTimer(UserMasterPortDevice& device, unsigned int nId)
{
    std::unique_ptr<TimerEventPacket> pTimer(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("Fuzz"));
    pTimer->SetTimerId(nId);
    device.ProcessTimerData(pTimer.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);
        return true;
    }();
    (void)s_bStarted;
    if (nSize < 1)
        return 0;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    UserMasterPortDevice device(nullptr, "Fuzz", "FuzzMaster");
    device.SetHardwarePortOffline(false);
    if ((pData[0] & 0x01) != 0)
        device.InitializeCashHardware(nullptr);
    if ((pData[0] & 0x02) != 0)
    {
        std::unique_ptr<XMLDataWrapper> pDoc(pFactory->GetNewXMLDataWrapper(
            "<ConfigureCash><DeviceName>CoinDispenser</DeviceName><Operation>EnableDisableLowWarningMessage"
            "</Operation><Data>true</Data></ConfigureCash>",
            false));
        device.ConfigureCashHardware(pDoc.get());
    }
    size_t nAt = 1;
    while (nAt < nSize)
    {
        const uint8_t uHead = pData[nAt++];
        const size_t nLen = std::min<size_t>(uHead & 0x7F, nSize - nAt);
        DevicePacket::DataMsgStr record{};
        record.DeviceAddress = (uHead & 0x80) != 0 ? 6 : 5;
        record.DeviceCommand = 6;
        record.DataLength = static_cast<uint8_t>(nLen);
        std::copy(pData + nAt, pData + nAt + nLen, record.DeviceData);
        nAt += nLen;
        std::unique_ptr<DevicePacket> pPacket(pFactory->GetNewDevicePacket(EventPacket::DEVICE_DATA_PACKET_ID, "Fuzz"));
        pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
        device.ProcessDeviceData(pPacket.get());
    }
    if ((pData[0] & 0x04) != 0)
        CashMasterFuzzTimer(device, UserMasterPortDevice::kEepromTimer);
    if ((pData[0] & 0x08) != 0)
        CashMasterFuzzTimer(device, UserMasterPortDevice::kInitTimer);
    return 0;
}

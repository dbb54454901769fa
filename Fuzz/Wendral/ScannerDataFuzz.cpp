// Feeds any bytes as one scanner, scale or hand-scanner packet to the scanner data
// container, for every model, cable and port, as the scanner/scale devices hand it their
// board and serial packets. Input: byte 0 picks the model, byte 1 the cable or port
// (1 scanner, 2 scale, anything else), bit 0x80 of byte 1 sets "TruncateCode128Barcodes";
// the rest is the packet. The container is then read as the devices read it.
//
// The same packet then goes to both scanner/scale devices, enabled, online and set to the
// model, without a thread (what they send is dropped): to the board device as a board
// packet of that port (command 15 instead of 6 when bit 0x40 of byte 1 is set), and to the
// serial device from the comm thread that bits 0x18 of byte 1 pick.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "../Source/Framework/Thessel/Tests/TableValueLookup.h"
#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "ScannerDataContainer.h"
#include "ScannerScaleDevice.h"
#include "SerialDataPacket.h"
#include "SerialScannerScaleDevice.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

namespace
{

const ScannerScaleType kFuzzModels[] = {HS_NONE,
                                        HS_DATALOGIC_GD4400,
                                        HS_SYMBOL_LS4071,
                                        HS_SYMBOL_LS9100,
                                        SS_KESTA_7870,
                                        SS_MAGELLAN,
                                        SS_MAGELLAN_DUAL_CABLE,
                                        static_cast<ScannerScaleType>(3),
                                        SS_MAGELLAN_SCANNER_ONLY,
                                        SS_BIZERBA_DUAL_CABLE,
                                        SS_UNDEFINED};

const char* const kFuzzSerialSources[] = {"Scanner", "DirectAttached_Scale_DATALOGIC_DUAL_CABLE",
                                          "DirectAttached_Scale_BIZERBA_DUAL_CABLE",
                                          "DirectAttached_Scanner_BIZERBA_DUAL_CABLE"};

// The scanner and the scale of a device enabled, the scale polled continuously.
void FuzzEnable(FrameworkDeviceBase& device, const char* szScanner)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (const char* szClass : {"Scanner", "Scale"})
    {
        DeviceControlPacket* pEnable =
            pFactory->GetDeviceControlPacket(szClass, DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "Fuzz", false);
        pEnable->SetDeviceName(std::string(szClass) == "Scale" ? "Scale" : szScanner);
        device.ProcessControlData(pEnable);
        delete pEnable;
    }
    DeviceControlPacket* pPoll =
        pFactory->GetDeviceControlPacket("Scale", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Fuzz", false);
    pPoll->SetDeviceName("Scale");
    pPoll->SetCommand("StartContinuousPolling");
    device.ProcessControlData(pPoll);
    delete pPoll;
    device.SetHardwarePortOffline(false);
}

void FuzzDevices(ScannerScaleType eModel, uint8_t uSelect, const std::string& strPacket)
{
    static ScannerScaleDevice* s_pBoard = new ScannerScaleDevice(nullptr, "Fuzz", "FuzzBoard");
    static SerialScannerScaleDevice* s_pSerial = new SerialScannerScaleDevice(nullptr, "Fuzz", "FuzzSerial");
    static const bool s_bEnabled = [] {
        FuzzEnable(*s_pBoard, "Scanner");
        FuzzEnable(*s_pSerial, "Scanner");
        return true;
    }();
    (void)s_bEnabled;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();

    s_pBoard->Initialize(HS_SYMBOL_LS9100, eModel, 4);
    DevicePacket::DataMsgStr record{};
    record.DeviceAddress = static_cast<uint8_t>(uSelect & 0x07);
    record.DeviceCommand = (uSelect & 0x40) != 0 ? 15 : 6;
    record.DataLength = static_cast<uint8_t>(strPacket.size() < 252 ? strPacket.size() : 252);
    std::copy(strPacket.begin(), strPacket.begin() + record.DataLength, record.DeviceData);
    DevicePacket* pBoardPacket = pFactory->GetNewDevicePacket(EventPacket::DEVICE_DATA_PACKET_ID, "FuzzProxy");
    pBoardPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
    s_pBoard->ProcessDeviceData(pBoardPacket);
    delete pBoardPacket;

    s_pSerial->Initialize(eModel);
    SerialDataPacket* pSerialPacket = pFactory->GetNewSerialDataPacket(
        EventPacket::SERIAL_DATA_PACKET_ID, kFuzzSerialSources[(uSelect >> 3) & 0x03]);
    pSerialPacket->SetData(reinterpret_cast<const BYTE*>(strPacket.data()), static_cast<LONG>(strPacket.size()));
    s_pSerial->ProcessSerialData(pSerialPacket);
    delete pSerialPacket;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The factory pool keeps the factory of the ignored-packet line, as in a lane; that line
    // is formatted but not printed.
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);
        return true;
    }();
    (void)s_bStarted;
    if (nSize < 2)
        return 0;
    const ScannerScaleType eModel = kFuzzModels[pData[0] % (sizeof(kFuzzModels) / sizeof(kFuzzModels[0]))];
    const char cAddress = static_cast<char>(pData[1] & 0x7f);
    TableValueLookup* pOptions = new TableValueLookup();
    pOptions->SetStringValue("TruncateCode128Barcodes", (pData[1] & 0x80) != 0 ? "true" : "false");
    Torvik::SetSystemConfigOptions(pOptions);

    // The packet in a buffer of its own length, so a read past it is seen.
    std::string strPacket(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    ScannerDataContainer container(cAddress, strPacket.empty() ? nullptr : &strPacket[0],
                                   static_cast<int>(strPacket.size()), eModel);
    container.GetPacketContent();
    container.GetScanData();
    container.GetScaleWeight();
    ScannerDataContainer::GetScaleStatusString(container.GetScaleStatus());
    container.GetNextProtocolCommand();
    container.GetLastDataPacket();
    container.GetLastError();
    FuzzDevices(eModel, pData[1], strPacket);
    Torvik::ReleaseSystemConfigOptions();
    return 0;
}

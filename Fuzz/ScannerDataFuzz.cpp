// Feeds any bytes as one scanner, scale or hand-scanner packet to the scanner data
// container, for every model, cable and port, as the scanner/scale devices hand it their
// board and serial packets. Input: byte 0 picks the model, byte 1 the cable or port
// (1 scanner, 2 scale, anything else), bit 0x80 of byte 1 sets "TruncateCode128Barcodes";
// the rest is the packet. The container is then read as the devices read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../Source/Framework/Thessel/Tests/TableValueLookup.h"
#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "ScannerDataContainer.h"
#include "Torvik.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The factory pool keeps the factory of the ignored-packet line, as in a lane; that line
    // is formatted but not printed.
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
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
    Torvik::ReleaseSystemConfigOptions();
    return 0;
}

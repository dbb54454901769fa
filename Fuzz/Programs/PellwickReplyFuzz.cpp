// Arbitrary board replies through pellwick's read path and reply decoders, and arbitrary
// files through its hardware versions file update and its firmware loaders. Decoders must
// stay inside the record, the texts and the buffers they fill; the update must leave a
// file it refuses as it was; a loader keeps at most its image's size.
//
// Input: the first byte picks the case; 0 to 127: the rest is one record as the board
// sends it (header, data, any length), read through the link of the simulated board and
// given to every decoder; 128 to 191: the rest is a hardware versions file; 192 to 223 a
// board firmware (.TSK) file; 224 to 255 a bill acceptor firmware (.BIN) file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BillAcceptorInfo.h"
#include "BillAcceptorUpload.h"
#include "BoardFirmwareUpload.h"
#include "BoardInfo.h"
#include "CoinDispenser.h"
#include "DispenseHistory.h"
#include "IniUpdate.h"
#include "NoteDispenser.h"
#include "PellwickState.h"
#include "UsbBoardSim.h"
#include "UsbLink.h"

namespace
{

const uint16_t kFuzzBoardVendor = 0x0F66;
const uint16_t kFuzzBoardProduct = 0x0001;
const uint8_t kFuzzDevicesIn = 0x82;

bool LinkUp()
{
    static const bool bUp = [] {
        std::freopen("/dev/null", "w", stdout);
        UsbBoardSim::Attach(kFuzzBoardVendor, kFuzzBoardProduct);
        return Pellwick::USB_Initalize() == 0;
    }();
    return bUp;
}

void CheckTerminated(const char* szText, size_t nSize)
{
    if (std::memchr(szText, '\0', nSize) == nullptr)
        std::abort();
}

void DecodeRecord(const std::vector<uint8_t>& record)
{
    using namespace Pellwick;
    UsbBoardSim::QueueRead(kFuzzBoardProduct, kFuzzDevicesIn, record);
    USB_DataMsgStru packet;
    if (VRAX_Read_Packet(&packet) == 0)
        return;
    if (ReplyLength(packet) > 61)
        std::abort();
    char szVersion[17];
    int nNumber = 0;
    if (DecodeVersionReply(packet, szVersion, &nNumber) && (nNumber < 0 || nNumber > 999))
        std::abort();
    CheckTerminated(szVersion, sizeof(szVersion));
    bool bValid = false;
    char szChecksum[5] = {0};
    DecodeChecksumReply(packet, &bValid, szChecksum);
    CheckTerminated(szChecksum, sizeof(szChecksum));
    char szModel[4] = {0};
    DecodeModelReply(packet, szModel);
    char cSetting = 0;
    DecodeSettingReply(packet, &cSetting);
    BAStatus status;
    if (DecodeBAStatus(packet, &status) && (status.nStartingBlock < 0 || status.nStartingBlock > 65000))
        std::abort();
    char szText[4] = {0};
    if (DecodeBAText(packet, szText))
        DecodeBAVersionNumber(szText, &nNumber);
    int nFlags = 0;
    char szFlags[96];
    if (DecodeCDStatus(packet, &nFlags))
        StatusFlagTexts(nFlags, szFlags, sizeof(szFlags));
    char szCDVersion[61] = {0};
    DecodeCDVersion(packet, szCDVersion);
    CheckTerminated(szCDVersion, sizeof(szCDVersion));
    char cModel = 0;
    if (DecodeCDModel(packet, &cModel))
        SetCDModel(cModel);
    DecodeCDImagePart(packet, CD_EEPROM);
    char szINI[6] = {0};
    DecodeCDINI(packet, szINI);
    // A "d4" block into an answer that is nearly full must stop at its end.
    static uint8_t answer[kBrannockDataSize];
    int nLength = kBrannockDataSize - 10;
    AppendBrannockBlock(packet, answer, &nLength);
    if (nLength > kBrannockDataSize)
        std::abort();
    char szLetters[4] = {0};
    if (DecodeCassettes(packet, szLetters))
        CheckTerminated(szLetters, sizeof(szLetters));
    HistoryEntry entry;
    if (DecodeHistoryEntry(packet, &entry))
    {
        static HistoryTotals totals;
        AddHistoryEntry(&totals, entry);
        if (totals.nDistinct > kErrorTablePairs)
            std::abort();
    }
}

// A firmware file through its loader: never more than the image holds, and a larger file
// is refused, never cut.
void LoadFirmware(const uint8_t* pData, size_t nSize, bool bBoard)
{
    using namespace Pellwick;
    bGbl_CommandLineValid = true; // nobody to ask about a wrong sum
    sGbl_SM_AltFileName[0] = '\0';
    const std::string strPath = "/tmp/pellwick-fuzz-" + std::to_string(::getpid()) + (bBoard ? ".TSK" : ".BIN");
    {
        std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    }
    if (bBoard)
    {
        const int nResult = LoadTSKFile(strPath.c_str());
        if (NoOfBytesInFile < 0 || NoOfBytesInFile > kTSKBufferSize || (nSize < 2 && nResult == 0) ||
            (nSize > static_cast<size_t>(kTSKBufferSize) && nResult == 0))
            std::abort();
    }
    else
    {
        const int nExpected = nSize > static_cast<size_t>(kBABufferSize) ? 2 : 0;
        if (LoadFile(strPath.c_str()) != nExpected || BA_NoOfBytesInFile < 0 || BA_NoOfBytesInFile > kBABufferSize)
            std::abort();
    }
    ::unlink(strPath.c_str());
}

void UpdateFile(const uint8_t* pData, size_t nSize)
{
    using namespace Pellwick;
    iGbl_SM_Version = 466;
    std::strcpy(sGbl_SM_Version, "04.66 02/05/2015");
    iGbl_BA_Model = 85;
    bGbl_SCxx = true;
    std::strcpy(sGbl_CD_Model, "CX25-Hopper");
    const std::string strPath = "/tmp/pellwick-fuzz-" + std::to_string(::getpid()) + ".ini";
    const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
    {
        std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
        out << strInput;
    }
    const int nResult = Update_INI_File(strPath.c_str());
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream after;
    after << in.rdbuf();
    if (nResult != 0 && after.str() != strInput)
        std::abort();
    if (after.str().size() > static_cast<size_t>(kIniTextSize) + 20 * kIniLineSize)
        std::abort();
    ::unlink(strPath.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || !LinkUp())
        return 0;
    if (pData[0] < 128)
        DecodeRecord(std::vector<uint8_t>(pData + 1, pData + nSize));
    else if (pData[0] < 192)
        UpdateFile(pData + 1, nSize - 1);
    else
        LoadFirmware(pData + 1, nSize - 1, pData[0] < 224);
    return 0;
}

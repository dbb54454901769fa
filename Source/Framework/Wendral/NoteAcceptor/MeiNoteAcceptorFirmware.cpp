// The MEI note acceptor's firmware download: the request, the start, one block per
// firmware reply, progress and the end, and the watchdog's restart message.
#include <sys/stat.h>

#include <cstring>

#include "MeiNoteAcceptor.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

#define MEI_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const unsigned char kMeiFirmwareStartPoll[3] = {0x00, 0x00, 0x00};
const unsigned char kMeiFirmwareDownloadStart[3] = {0x00, 0x00, 0x00};
const long kMeiBlockBytes = 32;
// Block numbers travel in 16 bits, and 0xFFFF stands for "none yet".
const long kMeiMostBlocks = 0xFFFF;

// The n characters from the first "SC"; throws when there is none, as a file or model
// without it cannot be compared.
zelkString MeiFirmwareType(const zelkString& sText, size_t n)
{
    const size_t nAt = sText.find("SC");
    if (nAt == std::string::npos)
        throw std::out_of_range("no SC");
    return zelkString(sText.substr(nAt, n).c_str());
}

// A regular file we can read whose length is a whole number of blocks that block numbers
// can count; the length, or -1.
long MeiFirmwareFileLength(const zelkString& sPath)
{
    struct stat info
    {
    };
    if (::stat(sPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    std::FILE* pFile = std::fopen(sPath.c_str(), "rb");
    if (pFile == nullptr)
        return -1;
    std::fclose(pFile);
    const long long llLength = static_cast<long long>(info.st_size);
    if (llLength <= 0 || llLength % kMeiBlockBytes != 0 || llLength / kMeiBlockBytes > kMeiMostBlocks)
        return -1;
    return static_cast<long>(llLength);
}

} // namespace

long MeiNoteAcceptor::UpdateFirmware(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(zelkString(), "FileName");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            MEI_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "UpdateFirmware", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        const zelkString sPath = pIn->ItemDataByName("FileName")->strValue;
        if (sPath.empty())
        {
            SendCashDeviceHardwareMessage("FirmwareUpdateFailed_MeiNoteAcceptor", "");
            MEI_LOG(2, "BASTATUS:UpdateFirmware called with blank file name.");
            return 0;
        }
        // A file the download could never finish is refused before the acceptor is put
        // into download mode.
        if (MeiFirmwareFileLength(sPath) < 0)
        {
            SendCashDeviceHardwareMessage("FirmwareUpdateFailed_MeiNoteAcceptor", "");
            MEI_LOG(2, "BASTATUS:UpdateFirmware file %s is not a readable file of whole 32-byte blocks",
                    sPath.c_str());
            return 0;
        }
        const size_t n = sPath.compare(0, 7, "SCN_APP") == 0 ? 4 : 3;
        const zelkString sAcceptorType = MeiFirmwareType(m_strVersionInfo.sModel, n);
        const zelkString sFileType = MeiFirmwareType(sPath, n);
        if (sAcceptorType == sFileType)
        {
            RequestFirmwareUpdate(sPath);
            MEI_LOG(3, "BASTATUS:UpdateFirmware Returned, update in progress");
            return 1;
        }
        SendCashDeviceHardwareMessage("FirmwareUpdateFailed_MeiNoteAcceptor", "");
        MEI_LOG(2, "BASTATUS:UpdateFirmware called invalid file type: FileType - %s  AcceptorType - %s",
                sFileType.c_str(), sAcceptorType.c_str());
        return 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MEI_LOG(2, "BKD: UnhandledException in UpdateFirmware");
    }
    return 0;
}

void MeiNoteAcceptor::RequestFirmwareUpdate(const zelkString& sPath)
{
    m_sFirmwareUpdateLocation = sPath;
    if (!WriteFirmwareRecord(sPath))
        MEI_LOG(1, "MMC: Unable to open Persistant Data for keeping the current firmware update info.");
    m_bRequestFirmwareUpgrade = true;
    SendSingle(0x10, kMeiFirmwareStartPoll, 3);
    MEI_LOG(2, "BASTATUS: send FirmwareUpgrade Start Poll...");
}

void MeiNoteAcceptor::NotifyDeviceToStartFirmwareUpdate()
{
    SendSingle(0x50, kMeiFirmwareDownloadStart, 3);
    MEI_LOG(2, "BASTATUS: send FirmwareUpgrade Start ...");
}

void MeiNoteAcceptor::CloseFirmwareFile()
{
    if (m_pFirmwareFile != nullptr)
        std::fclose(m_pFirmwareFile);
    m_pFirmwareFile = nullptr;
    m_bFirmwareFileToOpen = true;
}

void MeiNoteAcceptor::ProcessFirmwareReply(const unsigned char* pData, long nLength, zelkString& sResult)
{
    if (nLength < 5)
    {
        MEI_LOG(2, "MEI firmware reply of %ld bytes is too short; ignored", nLength);
        return;
    }
    if (!m_bFirwareUpdateInProgress)
    {
        if (!m_bReceivedFirstStatus)
        {
            MEI_LOG(4, "BASTATUS: Request received on start up.  Thus device is recovering into firmware");
            m_bFirwareUpdateInProgress = true;
            SetSerialMaxRetryCount(0);
            SetDuplicatePacketsAllowed(false);
            NotifyDeviceToStartFirmwareUpdate();
            m_bFirmwareStart = false;
            RestartTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, m_times.ulWatchdogRearm);
            m_WatchDogTimeout = Ticks();
            return;
        }
        if ((pData[4] & 0x02) == 0)
        {
            MEI_LOG(4, "BASTATUS: Requesting Start FirmwareUpdate Again");
            NotifyDeviceToStartFirmwareUpdate();
            return;
        }
        m_bFirmwareStart = true;
        SetDuplicatePacketsAllowed(false);
        SetSerialMaxRetryCount(0);
        RestartTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, m_times.ulWatchdogRearm);
        m_bFirwareUpdateInProgress = true;
    }
    unsigned long ulReported = 0xFFFFFFFFul;
    if (m_bFirmwareStart)
        m_bFirmwareStart = false;
    else
        ulReported = (static_cast<unsigned long>(pData[1] & 0x0F) << 12) |
                     (static_cast<unsigned long>(pData[2] & 0x0F) << 8) |
                     (static_cast<unsigned long>(pData[3] & 0x0F) << 4) | (pData[4] & 0x0Fu);
    MEI_LOG(3, "BASTATUS: Firmware Upload, at position %lX", ulReported);
    m_bResendLastAckNak = (pData[0] & 1) != m_cLastAckNak;
    m_WatchDogTimeout = Ticks();
    LogStatusMessage(__FILE__, __LINE__, true, false, "FIRMWARE_UPLOAD");
    sResult = "EVT_DEVICE_STATUS";
    ProcessFirmwareUpgrade(ulReported);
}

void MeiNoteAcceptor::ProcessFirmwareUpgrade(unsigned long ulReported)
{
    if (m_bFirmwareFileToOpen)
    {
        if (m_sFirmwareUpdateLocation.empty())
        {
            bool bOk = false;
            m_sFirmwareUpdateLocation = ReadFirmwareRecord(bOk);
        }
        m_pFirmwareFile = std::fopen(m_sFirmwareUpdateLocation.c_str(), "rb");
        if (m_pFirmwareFile == nullptr)
        {
            MEI_LOG(2, "BASTATUS: Firmware File %s was not opened", m_sFirmwareUpdateLocation.c_str());
            return;
        }
        std::fseek(m_pFirmwareFile, 0, SEEK_END);
        m_lFirmwareFileLength = std::ftell(m_pFirmwareFile);
        m_bFirmwareFileToOpen = false;
        m_lProgressStep = m_lFirmwareFileLength / 20;
    }
    unsigned long ulBlock = 0;
    if (ulReported == 0xFFFF)
    {
        if (m_lFirmwareFileLength == 0)
        {
            FinishFirmwareUpgrade();
            return;
        }
    }
    else
    {
        ulBlock = (ulReported + 1) & 0xFFFFFFFFul;
        if (m_bResendLastAckNak)
            MEI_LOG(4, "BASTATUS: Sending the Packet on NAK: %lx ", ulBlock);
        if (static_cast<unsigned long long>(ulBlock) * kMeiBlockBytes ==
            static_cast<unsigned long long>(m_lFirmwareFileLength))
        {
            FinishFirmwareUpgrade();
            return;
        }
    }
    unsigned char block[68] = {};
    block[0] = (ulBlock >> 12) & 0x0F;
    block[1] = (ulBlock >> 8) & 0x0F;
    block[2] = (ulBlock >> 4) & 0x0F;
    block[3] = ulBlock & 0x0F;
    MEI_LOG(3, "BASTATUS: Firmware Sending, at position %lX", ulBlock);
    const long long llOffset = static_cast<long long>(ulBlock) * kMeiBlockBytes;
    if (llOffset > m_lFirmwareFileLength || std::fseek(m_pFirmwareFile, static_cast<long>(llOffset), SEEK_SET) != 0)
    {
        MEI_LOG(2, "BASTATUS: Unable to seek to position %lu is File", ulBlock);
        return;
    }
    unsigned char bytes[kMeiBlockBytes];
    const size_t nRead = std::fread(bytes, 1, sizeof(bytes), m_pFirmwareFile);
    if (nRead < sizeof(bytes))
    {
        MEI_LOG(2, "BASTATUS: Unable to read 32 bytes read:%zu for position %lu", nRead, ulBlock);
        return;
    }
    if (m_lProgressStep > 0 && llOffset / m_lProgressStep > m_lProgressCount)
    {
        ++m_lProgressCount;
        zelkString sProgress;
        sProgress.Format("FirmwareUpdate_MeiNoteAcceptor_PercentDone_%03ld", 5 * m_lProgressCount);
        SendCashDeviceHardwareMessage(sProgress, "");
    }
    for (long n = 0; n < kMeiBlockBytes; ++n)
    {
        block[4 + 2 * n] = bytes[n] >> 4;
        block[5 + 2 * n] = bytes[n] & 0x0F;
    }
    ParameterList extra;
    extra.Add(zelkString(m_bResendLastAckNak ? "true" : "false"), "RetryDueToError");
    SendDeviceCommandWithExtraInfo(0x50, block, sizeof(block), &extra);
}

void MeiNoteAcceptor::FinishFirmwareUpgrade()
{
    MEI_LOG(4, "BASTATUS: Finished processing firmware update");
    m_bFirwareUpdateInProgress = false;
    CloseFirmwareFile();
    SetDuplicatePacketsAllowed(true);
    SetSerialMaxRetryCount(5);
    KillTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER);
    m_sFirmwareUpdateLocation = "";
    if (!WriteFirmwareRecord(m_sFirmwareUpdateLocation))
        MEI_LOG(1, "MMC: Unable to open Container, to get MEINoteacceptorFirmware");
    SendCashDeviceHardwareMessage("FirmwareUpdateSuccessful_MeiNoteAcceptor", "");
    zelkString sDone;
    sDone.Format("FirmwareUpdate_MeiNoteAcceptor_PercentDone_%d", 100);
    SendCashDeviceHardwareMessage(sDone, "");
    m_lProgressCount = 0;
    m_lProgressStep = 0;
    RestartTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, m_times.ulAfterFirmware);
}

// The coin recycler's service work: coin-set and firmware uploads, emptying the coin sets,
// the audit data container and the device dump (a text file of the identity, the tables
// and the audit counters, and a binary file of the controller's 1600 log blocks).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "CashDeviceManager.h"
#include "MoneyControlsCoinRecycler.h"
#include "SafeFileWriter.h"
#include "StateProcessingClient.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

// Runs the service jobs as chains of queued device commands. A by-name method checks its
// parameters and calls a Request method, which stops the polling timers and queues the first
// command; from then on the replies drive the job, with ProcessServiceReply routing them by header
// to handlers that queue the next step. The two uploads share m_sFirmwareUpdateLocation and
// m_bDoneUpdatingFirmware, so one upload runs at a time and starting one closes whatever was open.
// A dump reads the audit counters, writes the text file, then fetches the log blocks one by one
// under a stall timer. Outcomes go out as hardware messages.
#define MMC_SERVICE_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

// Both kinds of upload report with this pair of messages, so a coin-set failure carries the
// firmware text too.
const char kUploadFailed[] = "FirmwareUpdateFailed_MoneyControlsCoinRecycler";
const char kUploadSuccessful[] = "FirmwareUpdateSuccessful_MoneyControlsCoinRecycler";
const char kEmptySuccessful[] = "CoinSetEmptySuccessful_MoneyControlsCoinRecycler";
const char kEmptyFailed[] = "CoinSetEmptyFailed_MoneyControlsCoinRecycler";
const char kLogFailed[] = "LogCreationFailed_MoneyControlsCoinRecycler";
const char kLogSuccessful[] = "LogCreationSuccessful_MoneyControlsCoinRecycler";
// Paths are kept in backslash form and go through SupportFunc::GetPlatformPath before a file is
// touched.
const char kTriggerPath[] = "..\\Logs\\CoinHandler-NonCriticalTrigger.trg";
const char kSystemConfigPath[] = "..\\Config\\SystemConfig.ini";
const char kDumpSeparator[] = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";

// A read shorter than this marks the end of the coin-set file. With the subcommand byte in front,
// a full block makes 250 data bytes.
const int kCoinSetBlockBytes = 249;
// A shorter read ends the firmware file. ProcessFirmwareUpgrade counts 256 such packets to a
// block, so one block covers 32768 bytes of the file.
const int kFirmwarePacketBytes = 128;
const int kMaxCoinPosition = 16;
// 8 logs of 200 blocks at 225 bytes make the binary file 360000 bytes long. The request stepping,
// the buffer size and the block offsets all rest on these three values.
const int kDumpLogCount = 8;
const int kDumpBlocksPerLog = 200;
const size_t kDumpBlockBytes = 225;

// The polling a service exchange stops, in this order.
const int kServiceStoppedTimers[] = {CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER,
                                     CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER,
                                     CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER,
                                     CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER,
                                     CashMachineTimers::CMC_MMC_PROCESS_QUEUE_TIMER,
                                     CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER,
                                     CashMachineTimers::CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER};

// One row stands for the counters iFirstCounter to iLastCounter inclusive: {70, 1, 16} expands to
// sixteen entries, {1, 0, 0} to a single entry with counter 0. The order of the rows is also the
// order of the requests, and ProcessDumpAuditCounter takes audit 103, counter 0 as the end of the
// audit phase, so that row has to stay last.
struct AuditRow
{
    int iAuditIndex;
    int iFirstCounter;
    int iLastCounter;
    const char* szDescription;
};

// The dump's counters, in the order the text file prints them (176 entries).
const AuditRow kAuditRows[] = {
    {1, 0, 0, "Operating lifetime"},
    {2, 0, 0, "No. of power-ups"},
    {3, 0, 0, "No. of software reset commands"},
    {4, 0, 0, "No. of controller firmware updates"},
    {5, 0, 0, "No. of audit data request commands"},
    {6, 0, 0, "No. of audit data clear commands ( clear all zeros this )"},
    {7, 0, 0, "No. of comms errors ( timeouts and bad checksums )"},
    {8, 0, 0, "No. of times Real Time Clock has been set"},
    {9, 0, 0, "No. of times host polling has timed out"},
    {10, 0, 0, "No. of internal comms errors to coin acceptor"},
    {11, 0, 0, "No. of internal comms errors to hoppers"},
    {12, 0, 0, "No. of coin acceptor firmware updates"},
    {13, 0, 0, "No. of hopper firmware updates"},
    {20, 0, 0, "No. of motor starts"},
    {21, 0, 0, "No. of motor stalls"},
    {22, 0, 0, "No. of motor jams"},
    {23, 0, 0, "Total no. of coins accepted"},
    {24, 0, 0, "Total no. of coins rejected"},
    {25, 0, 0, "Overall acceptance rate * 10 ( e.g. 984 = 98.4 )"},
    {26, 0, 0, "Total no. of coins dispensed"},
    {27, 0, 0, "Total no. of hopper jams"},
    {28, 0, 0, "Total no. of hoppers becoming empty"},
    {29, 0, 0, "Total no. of hopper faults"},
    {30, 0, 0, "Total no. of hoppers becoming full"},
    {31, 0, 0, "Total no. of coins purged"},
    {32, 0, 0, "Total no. of coins flushed from singulator belt to reject"},
    {33, 0, 0, "Total no. of hoppers with new serial numbers"},
    {34, 0, 0, "Total no. of coins to cashbox ( life )"},
    {35, 0, 0, "Total no. of coins to cashbox ( session )"},
    {36, 0, 0, "Total no. of coins refilled"},
    {40, 0, 0, "No. of singulator starts"},
    {41, 0, 0, "No. of singulator stalls"},
    {42, 0, 0, "No. of singulator jams"},
    {43, 0, 0, "No. of events on singulator belt sensor"},
    {44, 0, 0, "No. of singulator door opens"},
    {45, 0, 0, "No. of singulator belt sensor blocked events"},
    {50, 0, 0, "No. of conveyor starts"},
    {51, 0, 0, "No. of conveyor stalls"},
    {52, 0, 0, "No. of conveyor jams"},
    {60, 0, 0, "No. of carousel starts"},
    {61, 0, 0, "No. of carousel stalls"},
    {62, 0, 0, "No. of carousel jams"},
    {63, 0, 0, "No. of events on carousel credit sensor"},
    {64, 0, 0, "No. of carousel lid opens"},
    {65, 0, 0, "No. of carousel credit sensor blocked events"},
    {70, 1, 16, "No. of coins accepted by coin acceptor by coin type"},
    {71, 0, 0, "No. of starts with coin acceptor missing"},
    {72, 0, 0, "No. of starts with new coin acceptor serial no."},
    {73, 0, 0, "No. of times controller enabled ( = money transactions )"},
    {74, 0, 0, "No. of times coin acceptor notifies \x91" "Continuous rejects\x92"},
    {75, 1, 16, "No. of coins refilled by coin acceptor by coin type"},
    {80, 1, 8, "No. of coins dispensed by hopper no."},
    {81, 1, 8, "No. of jams by hopper no."},
    {82, 1, 8, "No. of hoppers becoming empty by hopper no."},
    {83, 1, 8, "No. of hopper faults by hopper no."},
    {84, 1, 8, "No. of starts with new hopper serial no. by hopper no."},
    {85, 1, 8, "No. of hoppers becoming full by hopper no."},
    {86, 0, 0, "No. of hopper tray removals"},
    {87, 1, 8, "No. of coins purged by hopper no."},
    {90, 0, 0, "No. of cashbox overflows"},
    {91, 0, 0, "No. of cashbox removals"},
    {92, 1, 16, "No. of coins entering cashbox by coin type ( life )"},
    {93, 1, 16, "No. of coins entering cashbox by coin type ( session )"},
    {100, 0, 0, "No. of events on wake-up sensor"},
    {101, 0, 0, "No. of avalanches detected during normal transaction"},
    {102, 0, 0, "No. of full conditions on exit cup full sensor"},
    {103, 0, 0, "No. of avalanches detected during refill"},
};

// The decimal value of up to two leading digits of the text at nFrom; 0 without digits.
int RevisionNumberAt(const zelkString& sRevision, size_t nFrom)
{
    // An nFrom at or past the end of the text skips the loop and gives 0, so callers may pass the
    // position after a trailing ".".
    int nValue = 0;
    for (size_t i = nFrom; i < sRevision.size() && i < nFrom + 2; ++i)
    {
        // Digits end at the first other character: "5a" gives 5, and "a5" gives 0.
        if (sRevision[i] < '0' || sRevision[i] > '9')
            break;
        nValue = nValue * 10 + (sRevision[i] - '0');
    }
    return nValue;
}

// A dump needs controller firmware above 28.10 (major after the first ".", minor after
// the last; both from the start of a text without one).
bool DumpFirmwareHighEnough(const zelkString& sRevision)
{
    // For "A.28.11" the major is 28 and the minor 11, which passes; "A.28.10" fails and "A.29.0"
    // passes on its major alone. In a text with a single "." both searches find the same one, so
    // both numbers come from the digits behind it.
    const size_t nFirst = sRevision.find('.');
    const size_t nLast = sRevision.rfind('.');
    const int nMajor = RevisionNumberAt(sRevision, nFirst == std::string::npos ? 0 : nFirst + 1);
    const int nMinor = RevisionNumberAt(sRevision, nLast == std::string::npos ? 0 : nLast + 1);
    return nMajor > 28 || (nMajor == 28 && nMinor > 10);
}

// A file an upload can read: an existing regular file this process may open.
bool IsReadableRegularFile(const zelkString& sLocalPath)
{
    struct stat info;
    // The regular-file test matters because on Linux a directory can be opened for reading
    // although no data can be read from it.
    return ::stat(sLocalPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(sLocalPath.c_str(), R_OK) == 0;
}

// szFormat must hold exactly one %s, which takes the stem. The result is already in platform form
// and can go straight to the file functions.
zelkString LocalPathOf(const char* szFormat, const zelkString& sStem)
{
    zelkString strPath;
    strPath.Format(szFormat, sStem.c_str());
    return SupportFunc::GetPlatformPath(strPath.c_str());
}

} // namespace

// Puts the upload back to the state from which OpenUploadFile starts a file anew. It may be called
// on an upload that is not open, since a null stream is skipped, and the request and failure paths
// rely on that.
void MMCUploadFile::Close()
{
    if (stream != nullptr)
        std::fclose(stream);
    stream = nullptr;
    // True means the next block call has to open the file, not that a file is open.
    bOpenFile = true;
    // lLastPercent is cleared here and not in OpenUploadFile, so a new upload reports its tenths
    // from the start only if Close ran before it.
    lFileLength = lFilePosition = lFileBreak = lLastPercent = 0;
    iBlock = iLine = 0;
}

// ---- By-name methods ----

long MoneyControlsCoinRecycler::UpdateFirmware(ParameterList* pIn, bool bValidate)
{
    // Returns 1 for valid input or a started upload and 0 for a refusal. A start only means the
    // first command was queued; success or failure of the transfer follows later as a hardware
    // message.
    try
    {
        ParameterList expected;
        expected.Add(zelkString(), "FileName");
        expected.Add(0, "UpdateType");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            MMC_SERVICE_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "UpdateFirmware", strError.c_str());
            return 0;
        }
        // A validation call ends here, before any member is changed or any message is sent.
        if (bValidate)
            return 1;
        // Kept in a member because the type is sent twice: with command 141 now, and with command
        // 139 once the device has answered.
        m_iFirmwareUpdateType = pIn->ItemDataByName("UpdateType")->iValue;
        const zelkString sFile = pIn->ItemDataByName("FileName")->strValue;
        if (sFile.empty())
        {
            MMC_SERVICE_LOG(2, "MMC:UpdateFirmware called with blank file name.");
            SendCashDeviceHardwareMessage(kUploadFailed, "");
            return 0;
        }
        // Nothing goes to the device for a file the upload could not read.
        if (!IsReadableRegularFile(SupportFunc::GetPlatformPath(sFile.c_str())))
        {
            MMC_SERVICE_LOG(2, "MMC: Firmware File %s was not opened", sFile.c_str());
            SendCashDeviceHardwareMessage(kUploadFailed, "");
            return 0;
        }
        RequestFirmwareUpdate(sFile);
        MMC_SERVICE_LOG(3, "MMC:UpdateFirmware Returned, update in progress");
        return 1;
    }
    catch (...)
    {
        // With glibc the cancelling of a thread also unwinds through catch (...), and swallowing
        // that unwind aborts the process. That is why this call comes first in the handlers here,
        // ahead of the logging.
        ThreadCancel::PassOn();
        MMC_SERVICE_LOG(2, "MMC: UnhandledException in UpdateFirmware");
    }
    return 0;
}

long MoneyControlsCoinRecycler::UpdateCoinSet(ParameterList* pIn, bool bValidate)
{
    // Follows the same steps as UpdateFirmware but takes no update type, because the coin-set
    // commands carry none.
    try
    {
        ParameterList expected;
        expected.Add(zelkString(), "FileName");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            MMC_SERVICE_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "UpdateCoinSet", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        const zelkString sFile = pIn->ItemDataByName("FileName")->strValue;
        if (sFile.empty())
        {
            MMC_SERVICE_LOG(2, "MMC:UpdateCoinSet called with blank file name.");
            SendCashDeviceHardwareMessage(kUploadFailed, "");
            return 0;
        }
        // Tested before RequestCoinSetUpdate, which would already stop the polling and empty the
        // queue for a file that cannot be sent.
        if (!IsReadableRegularFile(SupportFunc::GetPlatformPath(sFile.c_str())))
        {
            MMC_SERVICE_LOG(2, "MMC: Firmware File %s was not opened", sFile.c_str());
            SendCashDeviceHardwareMessage(kUploadFailed, "");
            return 0;
        }
        RequestCoinSetUpdate(sFile);
        MMC_SERVICE_LOG(3, "MMC:UpdateCoinSet Returned, update in progress");
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_SERVICE_LOG(2, "MMC: UnhandledException in UpdateCoinSet");
    }
    return 0;
}

long MoneyControlsCoinRecycler::EmptyCoinSet(ParameterList* pIn, bool bValidate)
{
    try
    {
        // The expected list stays empty: this method takes no parameters.
        ParameterList expected;
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            MMC_SERVICE_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "EmptyCoinSet", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        RequestCoinSetEmpty();
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_SERVICE_LOG(2, "MMC: UnhandledException in EmptyCoinSet");
    }
    return 0;
}

long MoneyControlsCoinRecycler::GenerateLogFile(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(0, "LogType");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            MMC_SERVICE_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "GenerateLogFile", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        // LogType 1 picks the non-critical name, and every other value the external one. The name
        // becomes the start of both dump file names.
        RequestDumpFile(pIn->ItemDataByName("LogType")->iValue == 1 ? "CoinHandler-NonCriticalLog"
                                                                      : "CoinHandler-ExternalLog");
        MMC_SERVICE_LOG(3, "MMC:GenerateLogFile Returned, update in progress");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_SERVICE_LOG(2, "MMC: UnhandledException in GenerateLogFile");
    }
    return 0;
}

// ---- Starting the uploads ----

void MoneyControlsCoinRecycler::StopServicePolling()
{
    // With these timers dead, no periodic request gets queued between the steps of an upload, an
    // emptying or a dump.
    for (int nTimer : kServiceStoppedTimers)
        KillRecyclerTimer(nTimer);
}

// Starts the chain 141 (capability), 139 (begin), 140 for each packet and 138 (finish), where
// every step is queued by the reply to the one before. m_iFirmwareUpdateType must be set before
// the call, as UpdateFirmware does.
bool MoneyControlsCoinRecycler::RequestFirmwareUpdate(zelkString sFirmwareFile)
{
    StopServicePolling();
    m_sFirmwareUpdateLocation = sFirmwareFile;
    // An upload abandoned before its end is never continued by this one.
    m_FirmwareUpload.Close();
    m_CoinSetUpload.Close();
    // Emptied before the first command is added, so that nothing left from earlier work is sent
    // ahead of it or in the middle of the upload.
    EmptyQueue();
    const unsigned char chType = static_cast<unsigned char>(m_iFirmwareUpdateType & 0xFF);
    AddQueueCommand(141, &chType, 1, false, 0, false);
    ProcessNextQueueCommand();
    return true;
}

// Starts the chain on command 96, whose first data byte is the subcommand: 255 begins, 254 carries
// a block and 253 posts the data to a coin position. ProcessCoinSetCommandReply moves it from one
// step to the next.
bool MoneyControlsCoinRecycler::RequestCoinSetUpdate(zelkString sCoinSetFile)
{
    StopServicePolling();
    m_sFirmwareUpdateLocation = sCoinSetFile;
    m_FirmwareUpload.Close();
    // Close also sets bOpenFile, which makes the first block open the file now named in
    // m_sFirmwareUpdateLocation.
    m_CoinSetUpload.Close();
    EmptyQueue();
    const unsigned char chBegin = 255;
    AddQueueCommand(96, &chBegin, 1, false, 0, false);
    ProcessNextQueueCommand();
    return true;
}

// Unlike the uploads, this queues all its commands at once, one per loaded coin set, and the
// replies are merely gathered into one outcome.
bool MoneyControlsCoinRecycler::RequestCoinSetEmpty()
{
    StopServicePolling();
    EmptyQueue();
    // bFailed gathers the failures of one batch, so it has to be clear before the first reply of
    // this batch comes in.
    bFailed = false;
    // Without coin sets no reply would ever report the end, so success and the acceptor reset
    // happen here. The loop below then has nothing to queue.
    if (m_vCoinID.empty())
    {
        MMC_SERVICE_LOG(3, "MMC: Clear CoinSet Requested with 0 Coinsets loaded, returning complete.");
        SendCashDeviceHardwareMessage(kEmptySuccessful, "");
        ResetAcceptor();
    }
    for (const MMCCoinData& coin : m_vCoinID)
    {
        MMC_SERVICE_LOG(3, "MMC: Sending Empty Coinset for %s at Position %d", coin.sCoinInfo.c_str(), coin.iNumber);
        // Subcommand 249 followed by the coin position in one byte. The reply handler reads that
        // position back from the request.
        const unsigned char chData[2] = {249, static_cast<unsigned char>(coin.iNumber & 0xFF)};
        AddQueueCommand(96, chData, 2, false, 0, false);
    }
    ProcessNextQueueCommand();
    return true;
}

// ---- Block senders ----

namespace
{

// Opens the upload's file when the next call must; false when it cannot be read.
bool OpenUploadFile(MMCUploadFile& upload, const zelkString& sLocation)
{
    // A file already open is simply used further, so the block senders can call this before every
    // block.
    if (!upload.bOpenFile)
        return upload.stream != nullptr;
    FILE* pFile = std::fopen(SupportFunc::GetPlatformPath(sLocation.c_str()).c_str(), "rb");
    // bOpenFile stays true on this path, so a later call tries to open the file again.
    if (pFile == nullptr)
        return false;
    // The length is found by seeking to the end. The seek back to the start is needed, or the
    // first read would find no data.
    std::fseek(pFile, 0, SEEK_END);
    const long lLength = std::ftell(pFile);
    std::fseek(pFile, 0, SEEK_SET);
    upload.stream = pFile;
    upload.bOpenFile = false;
    // ftell gives -1 on failure; a length of 0 then turns off the progress steps and leaves the
    // transfer itself unchanged.
    upload.lFileLength = lLength < 0 ? 0 : lLength;
    upload.lFilePosition = 0;
    // One tenth in whole bytes: 2505 bytes give steps of 250, and 9 bytes give 0, which
    // NextUploadTenth takes as no steps.
    upload.lFileBreak = upload.lFileLength / 10;
    upload.iBlock = 0;
    upload.iLine = 0;
    return true;
}

// True when another tenth of the file has been passed since the last report (one step
// per block); a file under ten bytes has no tenths.
bool NextUploadTenth(MMCUploadFile& upload)
{
    // The zero test comes first because it guards the division. For a coin-set file of 1000 bytes
    // the step is 100: after the first block 249 / 100 = 2 is above 0, so 10 percent is reported,
    // and after the second 498 / 100 = 4 is above 1, so 20 percent is. The report may thus lag
    // behind the position, but it skips no step.
    if (upload.lFileBreak <= 0 || upload.lLastPercent >= upload.lFilePosition / upload.lFileBreak)
        return false;
    ++upload.lLastPercent;
    return true;
}

} // namespace

// Reads one block, queues it and returns true while more may follow. After false for a short
// block, that block is already in the queue and the upload is closed, so the caller has only the
// posting step left to do.
bool MoneyControlsCoinRecycler::ProcessCoinSetUpgrade()
{
    MMCUploadFile& upload = m_CoinSetUpload;
    if (!OpenUploadFile(upload, m_sFirmwareUpdateLocation))
    {
        MMC_SERVICE_LOG(2, "MMC: Firmware File %s was not opened", m_sFirmwareUpdateLocation.c_str());
        return false;
    }
    // The subcommand takes the first byte, and the file data is read in behind it.
    unsigned char chData[1 + kCoinSetBlockBytes] = {254};
    const size_t nRead = std::fread(chData + 1, 1, kCoinSetBlockBytes, upload.stream);
    // The length follows what was read: 100 bytes left in the file are sent as 101 data bytes,
    // without padding.
    AddQueueCommand(96, chData, static_cast<int>(nRead) + 1, false, 0, false);
    upload.lFilePosition += static_cast<long>(nRead);
    if (NextUploadTenth(upload))
    {
        zelkString sMessage;
        sMessage.Format("FirmwareUpdateCoinSet_MoneyControlsCoinRecycler_PercentDone_%ld", upload.lLastPercent * 10);
        SendCashDeviceHardwareMessage(sMessage, "");
    }
    // A full block never counts as the last, even at the exact end of the file. A file of 498
    // bytes gives two full blocks and then a third holding only the subcommand byte, and it is
    // that one which ends the upload.
    if (nRead == static_cast<size_t>(kCoinSetBlockBytes))
        return true;
    MMC_SERVICE_LOG(3, "MMC: Process Coinset Firmware Upgrade Last data block found at size: %d", static_cast<int>(nRead));
    SendCashDeviceHardwareMessage("FirmwareUpdateCoinSet_MoneyControlsCoinRecycler_PercentDone_100", "");
    upload.Close();
    return false;
}

// Queues one packet per call, headed by its block and line number, and returns true while more may
// follow. On false for a short packet, that packet is already queued and the file closed.
bool MoneyControlsCoinRecycler::ProcessFirmwareUpgrade()
{
    MMCUploadFile& upload = m_FirmwareUpload;
    // Must be read before OpenUploadFile, which clears the flag. Afterwards the first packet could
    // no longer be told from the later ones.
    const bool bOpening = upload.bOpenFile;
    if (!OpenUploadFile(upload, m_sFirmwareUpdateLocation))
    {
        MMC_SERVICE_LOG(2, "MMC: Firmware File %s was not opened", m_sFirmwareUpdateLocation.c_str());
        return false;
    }
    if (bOpening)
        std::printf("Current Line - %d \n", 0);
    else
    {
        if (upload.iLine == 256)
        {
            upload.iLine = 0;
            ++upload.iBlock;
            MMC_SERVICE_LOG(3, "MMC: Process Firmware Upgrade shifting to new Block: %d", upload.iBlock);
            std::printf("Block Change - %d \n", upload.iBlock);
        }
        if (upload.iLine % 17 == 0)
            std::printf("Current Line - %d \n", upload.iLine);
    }
    unsigned char chData[2 + kFirmwarePacketBytes] = {static_cast<unsigned char>(upload.iBlock & 0xFF),
                                                      static_cast<unsigned char>(upload.iLine & 0xFF)};
    // Counted up only after the header bytes were taken, so iLine now names the next packet and
    // may stand at 256 until the next call moves on to a new block.
    ++upload.iLine;
    const size_t nRead = std::fread(chData + 2, 1, kFirmwarePacketBytes, upload.stream);
    // Two header bytes plus what was read: a last piece of 40 bytes goes out as 42.
    AddQueueCommand(140, chData, static_cast<int>(nRead) + 2, false, 0, false);
    upload.lFilePosition += static_cast<long>(nRead);
    if (NextUploadTenth(upload))
    {
        zelkString sMessage;
        sMessage.Format("FirmwareUpdate_MoneyControlsCoinRecycler_PercentDone_%ld", upload.lLastPercent * 10);
        SendCashDeviceHardwareMessage(sMessage, "");
    }
    // As with the coin sets, a file whose size is a multiple of 128 needs one more packet, with
    // the two header bytes alone, to reach its end.
    if (nRead == static_cast<size_t>(kFirmwarePacketBytes))
        return true;
    MMC_SERVICE_LOG(3, "MMC: Process Firmware Upgrade Last data block found at size: %d", static_cast<int>(nRead));
    // A file under ten bytes passes no tenth on its way; its end is its whole.
    if (upload.lFileBreak <= 0)
        SendCashDeviceHardwareMessage("FirmwareUpdate_MoneyControlsCoinRecycler_PercentDone_100", "");
    upload.Close();
    return false;
}

// Picks the position for the transferred data and queues the posting command behind the last
// block. A coin set already loaded keeps its position; a new one takes the next number.
void MoneyControlsCoinRecycler::FinishCoinSetUpload()
{
    // The reply to the last block is still to come at this point. The flag stops it from starting
    // another read of the file.
    m_bDoneUpdatingFirmware = true;
    const size_t nSlash = m_sFirmwareUpdateLocation.rfind('/');
    const size_t nFrom = nSlash == std::string::npos ? 0 : nSlash + 1;
    // The coin set is recognised by the first six characters of the file name: "sets/AB010C.bin"
    // gives "AB010C", which is compared with sCoinInfo.
    const zelkString sName = m_sFirmwareUpdateLocation.substr(nFrom, 6);
    int iPosition = 0;
    for (const MMCCoinData& coin : m_vCoinID)
    {
        if (coin.sCoinInfo == sName)
        {
            iPosition = coin.iNumber;
            break;
        }
    }
    // Coin positions start at 1 in this logic, so 0 can stand for "not found".
    if (iPosition == 0)
    {
        // siPosition remembers the last position given to a new set. If the highest loaded number
        // is 7, the first new set gets 8 and the next one 9, even when the coin table does not
        // show the first one yet.
        iPosition = siPosition == 0 ? MaxCoinIDNumber() + 1 : siPosition + 1;
        siPosition = iPosition;
    }
    // Position 16 is the last that can be used. At 17 the data already sent is not posted to any
    // position, and the upload is reported as failed.
    if (iPosition > kMaxCoinPosition)
    {
        MMC_SERVICE_LOG(2, "MMC: CoinSet not found and there are no open spots to load");
        m_bDoneUpdatingFirmware = false;
        SendCashDeviceHardwareMessage(kUploadFailed, "");
        ResetAcceptor();
        return;
    }
    MMC_SERVICE_LOG(3, "MMC: CoinSet Update Data Posting to Position %d", iPosition);
    // Subcommand 253 with the chosen position; its reply decides whether success or failure is
    // reported.
    const unsigned char chData[2] = {253, static_cast<unsigned char>(iPosition)};
    AddQueueCommand(96, chData, 2, false, 0, false);
}

// Common end for a refused upload step. Both uploads are closed without asking which one ran, as
// Close does no harm to an idle one.
void MoneyControlsCoinRecycler::AbandonUpload(const char* szWhy, int iResult)
{
    MMC_SERVICE_LOG(2, "MMC: %s refused with result %d; the upload is stopped", szWhy, iResult);
    m_CoinSetUpload.Close();
    m_FirmwareUpload.Close();
    // Drops steps that are still queued, so the device gets no further block of an upload it has
    // refused.
    EmptyQueue();
    m_bDoneUpdatingFirmware = false;
    m_iFirmwareUpdateType = 0;
    SendCashDeviceHardwareMessage(kUploadFailed, "");
}

// ---- Upload replies ----

bool MoneyControlsCoinRecycler::ProcessServiceReply(int iHeader, const Exchange& ex, zelkString&)
{
    // Returns true when the header belongs to service work and has been dealt with, and false to
    // leave the reply to the caller.
    switch (iHeader)
    {
    case 96:
        ProcessCoinSetCommandReply(ex);
        return true;
    case 141:
        ProcessFirmwareCapability(ex);
        return true;
    case 139:
        ProcessBeginFirmware(ex);
        return true;
    case 140:
        ProcessFirmwareBlockAck(ex);
        return true;
    case 138:
        ProcessFinishFirmware(ex);
        return true;
    case 65:
        ProcessDeviceLogBlock(ex);
        return true;
    default:
        return false;
    }
}

void MoneyControlsCoinRecycler::ProcessCoinSetCommandReply(const Exchange& ex)
{
    // The subcommand and position are taken from the request that this reply answers. An empty
    // request gives -1, which ends in the default branch.
    const int iSub = ex.iRequestLength >= 1 ? ex.Request(0) : -1;
    const int iPosition = ex.iRequestLength >= 2 ? ex.Request(1) : 0;
    // Byte 3 of the response is the device's result, with 0 for success; the payload starts at
    // byte 4. The other handlers here read replies the same way.
    const int iResult = ex.chResponseData[3];
    switch (iSub)
    {
    case 255:
        MMC_SERVICE_LOG(3, "MMC: CoinSet Update Begin Upload Responded");
        if (iResult != 0)
        {
            AbandonUpload("CoinSet Update Begin Upload", iResult);
            break;
        }
        // The first block goes out on the begin reply. A file under 249 bytes is finished with
        // that one block, so the posting command is queued right behind it.
        if (ProcessCoinSetUpgrade())
            m_bDoneUpdatingFirmware = false;
        else
        {
            MMC_SERVICE_LOG(3, "MMC: CoinSet Update All Data Processed");
            FinishCoinSetUpload();
        }
        break;
    case 254:
        MMC_SERVICE_LOG(3, "MMC: CoinSet Update Packet Processed");
        if (iResult != 0)
        {
            AbandonUpload("CoinSet Update Packet", iResult);
            break;
        }
        // Each block reply sends one more block, so the device sets the pace. Once
        // FinishCoinSetUpload has set the flag, the reply to the last block leads to nothing more.
        if (!m_bDoneUpdatingFirmware && !ProcessCoinSetUpgrade())
        {
            MMC_SERVICE_LOG(3, "MMC: CoinSet Update All Data Processed");
            FinishCoinSetUpload();
        }
        break;
    case 253:
        // The posting reply ends the upload either way. Clearing the flag keeps it from holding
        // back the blocks of the next one.
        m_bDoneUpdatingFirmware = false;
        if (iResult == 0)
        {
            SendCashDeviceHardwareMessage(kUploadSuccessful, "");
            MMC_SERVICE_LOG(3, "MMC: Coinset firmware update completed succesfully");
        }
        else
        {
            SendCashDeviceHardwareMessage(kUploadFailed, "");
            MMC_SERVICE_LOG(2, "MMC: Coinset firmware failed with error: %d", iResult);
        }
        break;
    case 249:
        MMC_SERVICE_LOG(3, "MMC: Recieved Empty Coinset Response on Position %d", iPosition);
        if (iResult != 0)
        {
            // Only the first failure of a batch is sent as a message; later ones are just logged,
            // and bFailed also suppresses the success message at the end.
            if (!bFailed)
                SendCashDeviceHardwareMessage(kEmptyFailed, "");
            MMC_SERVICE_LOG(2, "MMC: Coinset firmware failed with error: %d in Position %d", iResult, iPosition);
            bFailed = true;
        }
        // The batch is taken as complete on the reply for the highest coin position, so the
        // command for that position has to be the last one queued.
        if (iPosition == MaxCoinIDNumber())
        {
            if (!bFailed)
                SendCashDeviceHardwareMessage(kEmptySuccessful, "");
            MMC_SERVICE_LOG(3, "MMC: Coinset firmware completed");
            // Cleared at the end so that one batch's failure does not colour the next.
            bFailed = false;
            ResetAcceptor();
        }
        break;
    case 243:
    {
        int iIssue = 0;
        // The issue number comes as up to five ASCII digits, and reading stops at the first other
        // character: "00012" gives 12, and a reply without digits gives 0.
        for (int i = 0; i < 5 && i < ex.iReplyLength; ++i)
        {
            const unsigned char c = ex.Reply(i);
            if (c < '0' || c > '9')
                break;
            iIssue = iIssue * 10 + (c - '0');
        }
        // This is a copy, with iNumber -1 when no coin has the position. The new issue reaches the
        // table only through SetCoinIDbyData below.
        MMCCoinData coin = FindCoinIDbyNumber(iPosition);
        if (coin.iNumber == -1)
            break;
        coin.iIssue = iIssue;
        SetCoinIDbyData(coin);
        MMC_SERVICE_LOG(3, "MMC: CoinSet Issue Denom:%s Issue:%d", coin.sCoinInfo.c_str(), iIssue);
        break;
    }
    default:
        MMC_SERVICE_LOG(2, "MMC: Warning received unknown coin program subcommand %d for position %d", iSub, iPosition);
        break;
    }
}

void MoneyControlsCoinRecycler::ProcessFirmwareCapability(const Exchange& ex)
{
    if (ex.iReplyLength != 1)
    {
        MMC_SERVICE_LOG(2, "MMC: Request Firmware Update Capability Repsonse size incorrect, expected 1 received %d",
                        ex.iReplyLength);
        return;
    }
    // A nonzero result stops the upload. The payload byte read further down does not: whatever its
    // value, the upload goes on and only the log text differs.
    if (ex.chResponseData[3] != 0)
    {
        AbandonUpload("Request Firmware Update Capability", ex.chResponseData[3]);
        return;
    }
    if (ex.Reply(0) == 1)
        MMC_SERVICE_LOG(3, "MMC: Request Firmware Update Capability Responded ready to update");
    else
        MMC_SERVICE_LOG(3, "MMC: Request Firmware Update Capability Responded failed, Ignoring per Crane");
    // Must be false before the first packet is acknowledged, because ProcessFirmwareBlockAck sends
    // nothing more while it is set.
    m_bDoneUpdatingFirmware = false;
    EmptyQueue();
    const unsigned char chType = static_cast<unsigned char>(m_iFirmwareUpdateType & 0xFF);
    AddQueueCommand(139, &chType, 1, false, 0, false);
}

void MoneyControlsCoinRecycler::ProcessBeginFirmware(const Exchange& ex)
{
    // The device has accepted the start, so the first packet is sent from here; the later ones are
    // sent by ProcessFirmwareBlockAck.
    if (ex.chResponseData[3] != 0)
    {
        AbandonUpload("Begin Firmware Upgrade", ex.chResponseData[3]);
        return;
    }
    MMC_SERVICE_LOG(3, "MMC: Begin Firmware Upgrade returned ACK");
    if (!ProcessFirmwareUpgrade())
        MMC_SERVICE_LOG(2, "MMC: ProcessFirmwareUpgrade returned false on first call, invalid response");
}

void MoneyControlsCoinRecycler::ProcessFirmwareBlockAck(const Exchange& ex)
{
    if (ex.chResponseData[3] != 0)
    {
        AbandonUpload("Upload Firmware", ex.chResponseData[3]);
        return;
    }
    // Reached for the reply to the last packet. The finish command is queued by then, and reading
    // on would open the closed file again from its start.
    if (m_bDoneUpdatingFirmware)
        return;
    if (!ProcessFirmwareUpgrade())
    {
        MMC_SERVICE_LOG(2, "MMC: ProcessFirmwareUpgrade returned false so no more packets to send");
        // Queued behind the last packet, which ProcessFirmwareUpgrade has added just before, so
        // the device gets all data ahead of the finish command.
        AddQueueCommand(138, nullptr, 0, false, 0, false);
        m_bDoneUpdatingFirmware = true;
    }
}

void MoneyControlsCoinRecycler::ProcessFinishFirmware(const Exchange& ex)
{
    // Result 0 alone counts as success. The file was closed with its last packet, so only the flag
    // and the update type remain to be reset.
    const int iResult = ex.chResponseData[3];
    if (iResult == 0)
    {
        SendCashDeviceHardwareMessage(kUploadSuccessful, "");
        MMC_SERVICE_LOG(3, "MMC: Finish Firmware Upgrade returned with an ACK");
    }
    else
    {
        // A NAK (5), or a result the device does not define: not a success.
        MMC_SERVICE_LOG(2, iResult == 5 ? "MMC: Finish Firmware Upgrade returned with a NAK, Firmware Not Updated"
                                        : "MMC: Finish Firmware Upgrade returned with result %d, Firmware Not Updated",
                        iResult);
        SendCashDeviceHardwareMessage(kUploadFailed, "");
    }
    m_bDoneUpdatingFirmware = false;
    m_iFirmwareUpdateType = 0;
}

// ---- Audit data ----

void MoneyControlsCoinRecycler::BuildAuditContainerData()
{
    MMC_SERVICE_LOG(3, "MMC: Clearing all Audit Data and rebuilding the required requests");
    // Old counts are dropped with the old entries. This has to run before RequestAuditData, which
    // queues one command for each entry found here.
    m_vAuditInfo.clear();
    for (const AuditRow& row : kAuditRows)
        for (int iCounter = row.iFirstCounter; iCounter <= row.iLastCounter; ++iCounter)
            CreateNewAuditContainer(row.iAuditIndex, iCounter, row.szDescription);
}

void MoneyControlsCoinRecycler::CreateNewAuditContainer(int iAuditCounter, int iCounterIndex,
                                                        const zelkString& sDisplay)
{
    MCCDeviceAuditInfoStruct entry;
    entry.iAuditIndex = iAuditCounter;
    entry.iCounterIndex = iCounterIndex;
    // A counter whose reply never comes, or is dropped for its length, is printed with this 0.
    entry.nCounterUnit = 0;
    entry.sDisplayString = sDisplay;
    m_vAuditInfo.push_back(entry);
}

void MoneyControlsCoinRecycler::RequestAuditData()
{
    // Read before the loop adds anything. A queue that already held commands is left to run on by
    // itself, and only an empty one has to be started below.
    const bool bWasEmpty = m_vCommandList.empty();
    for (const MCCDeviceAuditInfoStruct& entry : m_vAuditInfo)
    {
        // The index and counter travel in the request, and ProcessDumpAuditCounter reads them back
        // from there to find the entry.
        const unsigned char chData[2] = {static_cast<unsigned char>(entry.iAuditIndex & 0xFF),
                                         static_cast<unsigned char>(entry.iCounterIndex & 0xFF)};
        AddQueueCommand(86, chData, 2, false, 0, false);
    }
    if (bWasEmpty)
        ProcessNextQueueCommand();
}

void MoneyControlsCoinRecycler::UpdateAuditDataContainer(int iAuditIndex, int iCounterIndex, unsigned int nCount)
{
    // Fills an existing entry and never adds one. A pair missing from the table is logged, and its
    // count is dropped.
    for (MCCDeviceAuditInfoStruct& entry : m_vAuditInfo)
    {
        if (entry.iAuditIndex == iAuditIndex && entry.iCounterIndex == iCounterIndex)
        {
            entry.nCounterUnit = nCount;
            return;
        }
    }
    MMC_SERVICE_LOG(2, "MMC: Unable to locate prefilled AuditData for Audit Index %d, Counter Index %d, with result of %d",
                    iAuditIndex, iCounterIndex, static_cast<int>(nCount));
}

void MoneyControlsCoinRecycler::ProcessDumpAuditCounter(const Exchange& ex)
{
    // One refused counter ends the whole dump. The queue is emptied first, since the remaining
    // counter requests were all queued together.
    if (ex.chResponseData[3] != 0)
    {
        MMC_SERVICE_LOG(2, "MMC: Audit counter refused with result %d during the dump", ex.chResponseData[3]);
        EmptyQueue();
        FailDump();
        return;
    }
    // A reply of another length is passed over without setting the stall timer again, so it does
    // not count as progress.
    if (ex.iReplyLength != 4 || ex.iRequestLength < 2)
        return;
    // Set again with each good reply, so the limit applies to the silence between two replies and
    // not to the length of the whole dump.
    SetRecyclerTimer(kDumpStallTimer, static_cast<unsigned long>(m_Waits.lDumpStallTimeoutMs));
    const int iAudit = ex.Request(0);
    const int iCounter = ex.Request(1);
    UpdateAuditDataContainer(iAudit, iCounter, Convert4byteLSBToMSBChartoUnsignedInt(ex.chResponseData + 4));
    // This is the last entry of kAuditRows, so all the other counters have been requested before
    // it. A row added behind it would be missing from the text file unless this test changes too.
    if (iAudit == 103 && iCounter == 0)
    {
        MMC_SERVICE_LOG(3, "MMC: Last Audit Data replied, Moving to build the Dump Files.");
        CreateCraneDumpTextFile();
    }
}

// ---- The dump ----

namespace
{

// Does nothing without a manager or a state client. A hold set for a critical dump must be
// released at its end, which the success path and FailDump both do.
void HoldCashThreadShutdown(CashDeviceManager* pManager, bool bHold)
{
    StateProcessingClient* pClient = pManager != nullptr ? pManager->StateProcessingClientPtr() : nullptr;
    if (pClient != nullptr)
        pClient->SetWaitingOnShutdownResponse(bHold);
}

} // namespace

void MoneyControlsCoinRecycler::RequestDumpFile(const zelkString& sFileName)
{
    // The refusals come before anything is stopped. FailDump is used here although no dump has
    // begun, because it also releases a shutdown hold that the caller may have set.
    if (!m_sDeviceInfo.bRecycler)
    {
        MMC_SERVICE_LOG(3, "MMC:Generate Log File failed, because the device is not a recycler");
        FailDump();
        return;
    }
    if (m_bGeneratingLogFile)
    {
        // The running dump goes on untouched; this one is only reported as failed.
        MMC_SERVICE_LOG(2, "MMC:Generate Log File failed, a dump is already in progress");
        // FailDump would clear the running dump's flag and stop its timer, so only the message and
        // the trigger file are produced here. A shutdown hold stays until the running dump ends.
        SendCashDeviceHardwareMessage(kLogFailed, "");
        ProcessErrorAutoDumpRequest(false, true);
        return;
    }
    // Checked before the polling and the acceptor are stopped, so that a refusal leaves
    // them running.
    if (!DumpFirmwareHighEnough(m_sDeviceInfo.sSoftwareRevision))
    {
        MMC_SERVICE_LOG(3, "MMC:Generate Log File failed, Firmware Not at High enough level");
        FailDump();
        return;
    }
    StopServicePolling();
    if (m_bExternalAccepting)
        DisableAcceptor();

    char szTime[32] = {};
    const timeb now = SupportFunc::GetCurrentTimeStamp();
    const time_t tNow = now.time;
    struct tm local;
    localtime_r(&tNow, &local);
    std::strftime(szTime, sizeof(szTime), "%Y-%m-%d-%H_%M", &local);
    const int iStore = SupportFunc::GetIntValue(
        SupportFunc::GetConfigDataValue(kSystemConfigPath, "SystemConfig", "STORE_NUM", "0"));
    const int iIdentifier = SupportFunc::GetIntValue(
        SupportFunc::GetConfigDataValue(kSystemConfigPath, "SystemConfig", "PESKIDENTIFIER", "999"));
    // Store 42 and identifier 7 give "CoinHandler-ExternalLog-0042-007-", followed by the local
    // time to the minute. The text and the binary file share this stem.
    m_sCraneLogFileName.Format("%s-%04d-%03d-", sFileName.c_str(), iStore, iIdentifier);
    m_sCraneLogFileName += szTime;

    // Every dump reads all its blocks into its own file.
    siIndex = 0;
    siBlockNum = 0;
    sbFileOpen = false;
    sbLastTime = false;
    // Sized in full and zeroed at once, so each block can be copied to its place by log and block
    // number.
    m_strDumpBinary.assign(kDumpLogCount * kDumpBlocksPerLog * kDumpBlockBytes, '\0');

    // Set before any request goes out, because ProcessDeviceLogBlock throws away blocks that
    // arrive while it is false.
    m_bGeneratingLogFile = true;
    if (m_Parent != nullptr)
        m_Parent->RegisterForTimerEvent(kDumpStallTimer, this);
    SetRecyclerTimer(kDumpStallTimer, static_cast<unsigned long>(m_Waits.lDumpStallTimeoutMs));
    // The entries must exist before they are requested. Any commands still in the queue go first,
    // as it is not emptied here.
    BuildAuditContainerData();
    RequestAuditData();
}

void MoneyControlsCoinRecycler::CreateCraneDumpTextFile()
{
    const zelkString sStamp = SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
    zelkString sText;
    zelkString sLine;
    // Formats one line and appends it. The whole text is built in memory, so the file is written
    // in one step and not line by line.
    const auto add = [&](const char* szFormat, auto... values)
    {
        sLine.Format(szFormat, values...);
        sText += sLine;
    };
    add("Timestamp         : %s \n", sStamp.c_str());
    add("Firmware Version  : %s \n", m_sDeviceInfo.sSoftwareRevision.c_str());
    add("Serial Number     : %3u \n", m_sDeviceInfo.nSerialNumber);
    add("Product Code      : %s \n", m_sDeviceInfo.sProductCode.c_str());
    add("Build             : %s \n", m_sDeviceInfo.sBuildCode.c_str());
    add("Comms Rev.        : Version %d.%d \n", m_sDeviceInfo.stCommRevision.iMajorRevision,
        m_sDeviceInfo.stCommRevision.iMinorRevision);
    sText += kDumpSeparator;
    add("Firmware Version  : %s \n", m_sDeviceInfo.sAcceptorSoftwareRevision.c_str());
    add("Serial Number     : %d \n", m_sDeviceInfo.iAcceptorSerialNumber);
    add("Build Code        : %s \n", m_sDeviceInfo.sAcceptorBuildCode.c_str());
    add("BootLoader FW     : %s \n", m_sDeviceInfo.sBootLoaderFirmware.c_str());
    for (const MMCCoinData& coin : m_vCoinID)
        add("Channel %2d        : %s Issue : %05d\n", coin.iNumber, coin.sCoinInfo.c_str(), coin.iIssue);
    sText += kDumpSeparator;
    for (const MMCHopperData& hopper : m_vHopperInfo)
    {
        add("Hopper %d \n", hopper.iNumber);
        add("Coin              : %s \n", hopper.sHopperDenomination.c_str());
        add("Serial Number     : %d \n", hopper.iSerialNumber);
        add("Firmware Version  : %s \n", hopper.sFirmware.c_str());
        add("Balance           : %d \n", hopper.iInventory);
        add("Capacity          : %d \n", hopper.iCapacity);
        sText += kDumpSeparator;
    }
    sText += "Audit Data \n";
    // Audit 70, counter 3 is printed as "070.003", followed by the description and the count.
    for (const MCCDeviceAuditInfoStruct& entry : m_vAuditInfo)
        add("%03d.%03d %s :  %u\n", entry.iAuditIndex, entry.iCounterIndex, entry.sDisplayString.c_str(),
            entry.nCounterUnit);

    if (!SafeFileWriter::ReplaceFileContents(LocalPathOf("..\\Capture\\%s.txt", m_sCraneLogFileName), sText))
    {
        MMC_SERVICE_LOG(2, "MMC: Failed to open CraneControllerDump Text file for writing");
        FailDump();
        return;
    }
    // Queues the request for log 0, block 0; from here on the block replies keep the dump going.
    // True would mean the very last block was requested, which cannot be right on a first call.
    if (ProcessDumpFileCommand())
    {
        MMC_SERVICE_LOG(2, "MMC: Dumpfile returned finished on first call, something went wrong.");
        EmptyQueue();
        FailDump();
    }
}

// Requests the block the two counters point at, then moves them on, and returns true when that
// request was for the last block.
bool MoneyControlsCoinRecycler::ProcessDumpFileCommand()
{
    const bool bWasEmpty = m_vCommandList.empty();
    // Taken before the counters move. After log 0, block 199 comes log 1, block 0; after log 7,
    // block 199 both return to 0 and bLast is set.
    const unsigned char chData[2] = {static_cast<unsigned char>(siIndex), static_cast<unsigned char>(siBlockNum)};
    AddQueueCommand(65, chData, 2, false, 0, false);
    bool bLast = false;
    if (siBlockNum < kDumpBlocksPerLog - 1)
        ++siBlockNum;
    else
    {
        siBlockNum = 0;
        if (siIndex < kDumpLogCount - 1)
            ++siIndex;
        else
        {
            siIndex = 0;
            MMC_SERVICE_LOG(3, "MMC: Dump CoinHandler Last command sent for Binary Trace File");
            bLast = true;
        }
    }
    if (bWasEmpty)
        ProcessNextQueueCommand();
    return bLast;
}

void MoneyControlsCoinRecycler::ProcessDeviceLogBlock(const Exchange& ex)
{
    // A block can still come in after its dump has failed or been given up. It must not touch the
    // buffer or start a new request.
    if (!m_bGeneratingLogFile)
    {
        MMC_SERVICE_LOG(2, "MMC: Device log block received with no dump running; not written");
        return;
    }
    if (ex.chResponseData[3] != 0)
    {
        MMC_SERVICE_LOG(2, "MMC: Device log block refused with result %d", ex.chResponseData[3]);
        EmptyQueue();
        FailDump();
        return;
    }
    SetRecyclerTimer(kDumpStallTimer, static_cast<unsigned long>(m_Waits.lDumpStallTimeoutMs));
    const zelkString sPath = LocalPathOf("..\\Capture\\%s.bin", m_sCraneLogFileName);
    // The first block creates the file empty, so a place that cannot be written ends the dump now
    // and not after all 1600 blocks.
    if (!sbFileOpen)
    {
        if (!SafeFileWriter::ReplaceFileContents(sPath, std::string()))
        {
            MMC_SERVICE_LOG(2, "MMC: Failed to open CraneControllerDump bin file for writing");
            EmptyQueue();
            FailDump();
            return;
        }
        sbFileOpen = true;
    }
    // The place in the file follows from the request, not from the order of arrival. Without both
    // bytes the values are -1, which the range test turns away.
    const int iLog = ex.iRequestLength >= 2 ? ex.Request(0) : -1;
    const int iBlock = ex.iRequestLength >= 2 ? ex.Request(1) : -1;
    if (iLog < 0 || iLog >= kDumpLogCount || iBlock < 0 || iBlock >= kDumpBlocksPerLog)
        MMC_SERVICE_LOG(2, "MMC: Device log block %d of log %d is outside the dump; not written", iBlock, iLog);
    else
    {
        // Log 2, block 5 lies at (2 * 200 + 5) * 225 = 91125.
        const size_t nAt = (static_cast<size_t>(iLog) * kDumpBlocksPerLog + static_cast<size_t>(iBlock)) * kDumpBlockBytes;
        if (ex.iReplyLength == static_cast<int>(kDumpBlockBytes))
            std::memcpy(&m_strDumpBinary[nAt], ex.chResponseData + 4, kDumpBlockBytes);
        else
        {
            MMC_SERVICE_LOG(2, "MMC: Device log block %d of log %d has %d bytes, not %d; written as zeros", iBlock, iLog,
                            ex.iReplyLength, static_cast<int>(kDumpBlockBytes));
            // A block of the wrong size keeps its place as zeros, so the blocks after it stay at
            // their offsets.
            std::memset(&m_strDumpBinary[nAt], 0, kDumpBlockBytes);
        }
    }
    // sbLastTime is set when the request for the last block is queued, on the reply to the one
    // before. That reply still returns here, and only the next one, carrying the last block, goes
    // on to write the file.
    if (!sbLastTime)
    {
        if (ProcessDumpFileCommand())
            sbLastTime = true;
        return;
    }
    // The last block has come: the file is written whole.
    sbFileOpen = false;
    sbLastTime = false;
    // Replaces the empty file made at the first block with the full buffer.
    if (!SafeFileWriter::ReplaceFileContents(sPath, m_strDumpBinary))
    {
        MMC_SERVICE_LOG(2, "MMC: Failed to open CraneControllerDump bin file for writing");
        FailDump();
        return;
    }
    // The dump is marked as over before its success is reported, so a new dump request is no
    // longer refused as already running.
    m_bGeneratingLogFile = false;
    KillRecyclerTimer(kDumpStallTimer);
    HoldCashThreadShutdown(m_Parent, false);
    SendCashDeviceHardwareMessage(kLogSuccessful, "");
    InternalRequestStatus();
}

// Common end of a dump that failed or was refused: it resets the state, reports the failure,
// releases the shutdown hold and writes the trigger file. It leaves the command queue alone, so a
// caller with dump requests still queued has to empty it first.
void MoneyControlsCoinRecycler::FailDump()
{
    m_bGeneratingLogFile = false;
    sbFileOpen = false;
    sbLastTime = false;
    KillRecyclerTimer(kDumpStallTimer);
    SendCashDeviceHardwareMessage(kLogFailed, "");
    HoldCashThreadShutdown(m_Parent, false);
    ProcessErrorAutoDumpRequest(false, true);
}

void MoneyControlsCoinRecycler::ProcessDumpStalled()
{
    // The timer event may arrive just after the dump has ended; it then has nothing to do.
    if (!m_bGeneratingLogFile)
        return;
    MMC_SERVICE_LOG(2, "MMC: Dump given up: no reply from the device for %ld ms", m_Waits.lDumpStallTimeoutMs);
    EmptyQueue();
    // The reply being waited for is given up along with the dump, so the wait must not hold back
    // the status request made below.
    m_bWaitResponseLastMessage = false;
    FailDump();
    InternalRequestStatus();
}

bool MoneyControlsCoinRecycler::ProcessErrorAutoDumpRequest(bool bMajor, bool bMinor)
{
    // bMajor wins over bMinor, and with neither set nothing happens. A refused critical dump comes
    // back here through FailDump, but with bMinor alone, so it writes the trigger file and does
    // not start another dump.
    if (bMajor)
    {
        MMC_SERVICE_LOG(3, "MMC: Starting the CriticalLog error file generation");
        // The hold must come before the request. RequestDumpFile can fail at once, and FailDump
        // then releases the hold; set afterwards, it would stay with no dump left to release it.
        HoldCashThreadShutdown(m_Parent, true);
        RequestDumpFile("CoinHandler-CriticalLog");
        // Says that a dump was asked for, not that it runs; a refusal is reported by message.
        return true;
    }
    if (!bMinor)
        return false;
    // The trigger file is empty: its presence is the signal, and writing it again changes nothing.
    if (!SafeFileWriter::ReplaceFileContents(SupportFunc::GetPlatformPath(kTriggerPath), std::string()))
    {
        MMC_SERVICE_LOG(2, "MMC: Failed to create trigger file");
        return false;
    }
    MMC_SERVICE_LOG(3, "MMC: Created Trigger File complete");
    return true;
}

void MoneyControlsCoinRecycler::ResetServiceState()
{
    // A stream still open means an upload was cut off in the middle. The test has to come before
    // the Close calls, which set the streams to null.
    if (m_CoinSetUpload.stream != nullptr || m_FirmwareUpload.stream != nullptr)
    {
        MMC_SERVICE_LOG(2, "MMC: Upload abandoned by the re-initialisation");
        if (!m_bDoneUpdatingFirmware)
            SendCashDeviceHardwareMessage(kUploadFailed, "");
    }
    m_CoinSetUpload.Close();
    m_FirmwareUpload.Close();
    // FailDump gives a cut-off dump the usual ending, so a shutdown hold is released and its
    // failure reported.
    if (m_bGeneratingLogFile)
    {
        MMC_SERVICE_LOG(2, "MMC: Dump abandoned by the re-initialisation");
        FailDump();
    }
    // Reset whether or not a dump was running, so that the next service job starts from the first
    // log block and with a clear failure mark.
    siIndex = 0;
    siBlockNum = 0;
    sbFileOpen = false;
    sbLastTime = false;
    bFailed = false;
}

/*
 * Drives a cash controller behind the security-module board by chained commands, where a reply
 * picks the next command to send. Control packets start a chain; ProcessDeviceData checks and
 * acknowledges the reply's sequence number, and ProcessCashReply takes the next step. The
 * in-progress and pending flags decide where a chain branches, and timers end one whose replies
 * stay away. The initialization and warning-setting chains end in an event to the source. The last
 * sequence number lives in an XML container loaded when the cash port opens, so a reply can be
 * checked only between OpenCashModulePort and CloseCashModulePort.
 */
#include "UserMasterPortDevice.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <xercesc/dom/DOM.hpp>

#include "CancelPause.h"
#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "SafeFileWriter.h"
#include "StartedAfreshMark.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

// A macro rather than a function, so that __LINE__ is the line of the logging call.
#define MASTER_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// Serves as the class name, as the device name in the events sent and as the entry in the device
// list.
const char* const kMasterName = "UserMasterPortDevice";
// Address of the commands SendMsg2CAD sends, and the one address whose replies go through the
// sequence check.
const unsigned char kMasterCashPort = 5;
const unsigned char kMasterBoardPort = 6;
const unsigned char kMasterPacketData = 6;
// A controller message: sequence number, letter, command character, then its data.
const int kMasterReplyHeader = 3;
// The version reply carries its number at bytes 3 to 6 and its date at 7 to 14.
const int kMasterVersionReplyLength = 15;
// The model reply's model byte.
const int kMasterModelByte = 4;
// The EEPROM status reply: offset at byte 3, the block from byte 4.
const int kMasterEepromReplyLength = 4 + UserMasterPortDevice::kEepromBlock;
// A block copied to this offset ends one byte short of kEepromSize. ProcessEepromStatusReply
// compares the offset byte of a reply with it before copying.
const int kMasterHighestEepromOffset = UserMasterPortDevice::kEepromSize - 1 - UserMasterPortDevice::kEepromBlock;

// One lock per persisted file, for the whole process: every writer of that file in this
// process reads, changes and replaces it under it.
std::mutex& MasterPersistedFileLock(const std::string& strPath)
{
    // This lock guards the map alone and is released on return; the caller then locks the mutex it
    // got. Entries are never erased, so the reference stays valid. The key is the path as spelled,
    // so writers of one file must pass the same spelling to share a lock.
    static std::mutex s_registryLock;
    static std::map<std::string, std::unique_ptr<std::mutex>> s_locks;
    std::lock_guard<std::mutex> guard(s_registryLock);
    std::unique_ptr<std::mutex>& pLock = s_locks[strPath];
    if (!pLock)
        pLock.reset(new std::mutex());
    return *pLock;
}

// Strict hexadecimal: pairs of digits, at most nSize bytes. False for anything else.
bool MasterDecodeHex(const zelkString& strText, unsigned char* pBytes, int nSize, long& nBytes)
{
    // The count grows with each pair: "80FF" gives the bytes 128 and 255 and a count of 2. Empty
    // text succeeds with a count of 0, so callers must test the count as well as the result. After
    // a bad digit it holds the pairs read before it.
    nBytes = 0;
    if (strText.size() % 2 != 0 || static_cast<int>(strText.size() / 2) > nSize)
        return false;
    for (size_t i = 0; i < strText.size(); i += 2)
    {
        // Both characters are tested first because stoi is laxer: it would skip the blank in " 8"
        // and stop quietly at the x in "8x", giving 8 for both.
        if (!std::isxdigit(static_cast<unsigned char>(strText[i])) ||
            !std::isxdigit(static_cast<unsigned char>(strText[i + 1])))
            return false;
        pBytes[nBytes++] = static_cast<unsigned char>(std::stoi(std::string(strText.substr(i, 2)), nullptr, 16));
    }
    return true;
}

// The board's first number, after its power-up or a reset.
const unsigned char kMasterFirstSeqNum = 128;

// Numbers run 128 to 255 and wrap to 128.
unsigned char MasterNextSeqNum(unsigned char cSaved)
{
    // 255 is a case of its own because 256 cast to a byte would be 0, which ProcessSeqNum reads as
    // no number kept.
    return cSaved == 255 ? 128 : static_cast<unsigned char>(cSaved + 1);
}

// The host's persisted path is used only inside the lane's tree: relative to its root,
// without "..", without a drive.
bool MasterPathInsideLane(const zelkString& strPath)
{
    if (strPath.empty() || strPath[0] == '/' || strPath[0] == '\\' || strPath.find(':') != zelkString::npos)
        return false;
    size_t nStart = 0;
    // Looks at each component between slashes of either kind. Only a whole component of two dots
    // is refused: "a/../b" fails while "a..b/c" passes. After the last component nStart is one
    // past the size, which ends the loop.
    while (nStart <= strPath.size())
    {
        size_t nEnd = strPath.find_first_of("/\\", nStart);
        if (nEnd == zelkString::npos)
            nEnd = strPath.size();
        if (strPath.substr(nStart, nEnd - nStart) == "..")
            return false;
        nStart = nEnd + 1;
    }
    return true;
}

zelkString MasterPrintable(const unsigned char* pData, int nLen)
{
    return SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nLen);
}

} // namespace

// Everything starts idle and closed. The board port is opened later by ClaimPortsAtStart or
// InitializeDevice, and the cash port only when a cash command needs it.
UserMasterPortDevice::UserMasterPortDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                           const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem),
      m_bInitialized(false),
      m_EnableCoinDispenerWarningNotification(false),
      m_PendingCoinDispenerEpromStatusRequest(false),
      m_PendingCoinDispenerEpromSetRequest(false),
      m_bCashHardwareInitInProgress(false),
      m_bCashModulePortOpen(false),
      m_bBoardPortClaimed(false),
      m_EnhancedCoinDispenserFunctionAvailable(false),
      m_PendingCDWarningMessageCommand(false),
      m_bPersistCashData(false),
      m_bSavedSequenceUnreadable(false)
{
    std::memset(m_DeviceEEPROM, 0, sizeof(m_DeviceEEPROM));
    GenerateClassName(kMasterName);
    SetUniqueName(szUniqueName);
}

UserMasterPortDevice::~UserMasterPortDevice()
{
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    // An exception leaving a destructor would end the process, so a failure to close the port is
    // swallowed here.
    try
    {
        CloseSecurityModulePort(kMasterBoardPort);
    }
    catch (...)
    {
    }
}

void UserMasterPortDevice::ClaimPortsAtStart()
{
    // Opened at the device's start on a loaded machine, the port would be taken back from an
    // item handler whose lane opened first: the board's replies to it would come here, and
    // the lane would hear neither its scale nor its security module again.
    MASTER_LOG(CAPTURE_LEVEL_DEBUG, "ClaimPortsAtStart(): Opening security module port.");
    OpenSecurityModulePort(kMasterBoardPort, 1, 6, 2, 1);
    // Makes the later InitializeDevice skip its own opening, which would otherwise take the port
    // back from a lane that opened it in between.
    m_bBoardPortClaimed = true;
}

void UserMasterPortDevice::InitializeDevice(zelkString strInitializeString)
{
    m_Config.Initialize(strInitializeString, Torvik::GetSystemConfigOptions());
    // The options are read in either case; only the opening of the port depends on whether
    // ClaimPortsAtStart ran first.
    if (m_bBoardPortClaimed)
        return;
    MASTER_LOG(CAPTURE_LEVEL_DEBUG, "InitializeDevice(): Opening security module port.");
    OpenSecurityModulePort(kMasterBoardPort, 1, 6, 2, 1);
}

void UserMasterPortDevice::GetDeviceList(ParameterList& list)
{
    list.Add(kMasterName, ParameterList::dcString, kMasterName, false);
}

bool UserMasterPortDevice::SimpleDevice(const char*, const char*)
{
    return true;
}

bool UserMasterPortDevice::GetDeviceEnabled(const char*, const char*)
{
    return false;
}

// Without a controlling source no timer is set, and a chain whose replies stay away then has
// nothing to end it.
void UserMasterPortDevice::SetTimer(unsigned int nId, unsigned long nLength)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, nId, nLength, 0, 1);
}

void UserMasterPortDevice::KillTimer(unsigned int nId)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, nId, 0, 0, 0);
}

// Returns false when the factory gives no packet. The methods here don't look at the result, so a
// lost event leaves no trace in the device's state.
bool UserMasterPortDevice::SendMasterEvent(const char* szEvent)
{
    DeviceControlPacket* pEvent = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kMasterName, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pEvent == nullptr)
        return false;
    pEvent->SetDeviceName(kMasterName);
    pEvent->SetCommand(szEvent);
    SendMessageToSource(pEvent, false, false);
    return true;
}

// ---- Control packets ----

bool UserMasterPortDevice::ProcessControlData(DeviceControlPacket* pData)
{
    bool bHandled = false;
    try
    {
        if (pData == nullptr)
            return false;
        // The base class looks first; the command names below are compared only for packets it
        // leaves unhandled.
        bHandled = FrameworkDeviceBase::ProcessControlData(pData);
        if (bHandled)
        {
            // The first status request resets the security module once. The flag is set after the
            // reset, so if the reset throws, the next status request tries again.
            if (pData->GetPacketID() == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID && !m_bInitialized)
            {
                ResetSecurityModule();
                m_bInitialized = true;
            }
            return true;
        }
        const zelkString strCommand = pData->GetCommand();
        if (strCommand == "ResetSecurityModule")
        {
            ResetSecurityModule();
            bHandled = true;
        }
        else if (strCommand == "InitializeCashHardware")
        {
            // With another cash option there is no controller exchange to run, so the completion
            // event goes out at once.
            if (m_Config.GetOptionStr("CashOptionSet") == "LCASH_SECMODULE")
                InitializeCashHardware(pData->GetContainedDataPtr());
            else
                SendMasterEvent("COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE");
        }
        else if (strCommand == "ResetCashHardware")
        {
            // A reset ends by closing the cash port and dropping the container. Started in the
            // middle of an EEPROM exchange, it would take both away from replies still to come.
            if (m_bCashHardwareInitInProgress || m_PendingCoinDispenerEpromStatusRequest ||
                m_PendingCoinDispenerEpromSetRequest)
                MASTER_LOG(CAPTURE_LEVEL_WARNING, "Reset ignored, pending request being processed!!!");
            else
                ResetCashHardware();
            bHandled = true;
        }
        else if (strCommand == "ConfigureCashHardware")
        {
            ConfigureCashHardware(pData->GetContainedDataPtr());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ProcessControlData()!!!");
    }
    return bHandled;
}

// ---- The persisted document and the sequence number ----

bool UserMasterPortDevice::OpenCashModulePort()
{
    // A container still present was loaded since the last close and holds the current number.
    // CloseCashModulePort drops it, so the next opening reads the file anew and sees a number
    // saved meanwhile.
    if (!m_PersistedContainer)
    {
        std::unique_ptr<XMLDataWrapper> pFile(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        bool bLoaded = false;
        // Until InitializeCashHardware has accepted a path this is empty; loading is skipped and
        // the fallback below is used.
        if (pFile && !m_sPersistedCashPath.empty())
            bLoaded = pFile->Load(SupportFunc::GetPlatformPath(m_sPersistedCashPath.c_str()).c_str()) &&
                      pFile->Loaded();
        xercesc::DOMDocument* pDocument = bLoaded ? pFile->GetContainedDocument() : nullptr;
        if (pDocument != nullptr && pDocument->getDocumentElement() != nullptr)
        {
            // The query is built from the root element found in the file: a root "Cash" gives
            // "//Cash/CAD-CommSequenceNum". The root's name is therefore not fixed by this code.
            const zelkString strRoot(pDocument->getDocumentElement()->getTagName());
            m_PersistedContainer.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(
                strRoot.c_str(), pFile->GetContainedXML(TRUE, false).c_str(), false));
            m_CADQuery = "//" + strRoot + "/CAD-CommSequenceNum";
            m_bPersistCashData = true;
        }
        else
        {
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "Cannot load persist file: %s, %s", m_sPersistedCashPath.c_str(),
                       pFile ? pFile->GetLastError().c_str() : "");
            m_PersistedContainer.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(
                "(PersistedCashData", "<PersistedCashData></PersistedCashData>", false));
            m_CADQuery = "//PersistedCashData/CAD-CommSequenceNum";
            // Numbers are now kept in memory only. They are checked and acknowledged as usual but
            // never written, and closing the port forgets them, so the first reply after the next
            // opening counts as an initial one.
            m_bPersistCashData = false;
        }
    }
    OpenSecurityModulePort(kMasterCashPort, 10, 5, 2, 1);
    m_bCashModulePortOpen = true;
    return true;
}

// Ends the sequence check: ProcessDeviceData tests the flag before it calls ProcessSeqNum. The
// container's contents are discarded without a save, which is why SetCashSeqNumber writes the file
// at each change rather than at the close.
bool UserMasterPortDevice::CloseCashModulePort()
{
    m_PersistedContainer.reset();
    m_bCashModulePortOpen = false;
    return true;
}

// An empty result stands both for no loaded document and for no number in it. SavedSequenceBytes
// reads it as "00", while SendAcknowledgePacket sends nothing.
zelkString UserMasterPortDevice::GetCashSeqNumber()
{
    if (!m_PersistedContainer || !m_PersistedContainer->Loaded())
        return zelkString();
    return m_PersistedContainer->GetDataStr(m_CADQuery.c_str(), TRUE);
}

// Turns the two start flags into the text stored beside the number. The flags must be set before
// SetCashSeqNumber is called; for an empty text the callers leave the stored element as it is.
std::string UserMasterPortDevice::MarkToSave() const
{
    return StartedAfreshMark{m_bModuleStartedAfresh, m_bStartUntold}.Write();
}

zelkString UserMasterPortDevice::AfreshQuery() const
{
    const std::string strQuery = m_CADQuery.c_str();
    // Keeps the number's query up to and including its last slash and puts the mark's element
    // after it: "//PersistedCashData/CAD-CommSequenceNum" becomes "//PersistedCashData/" plus
    // kElement. The mark is thus a sibling of the number whatever the root is called.
    return strQuery.substr(0, strQuery.rfind('/') + 1).c_str() + zelkString(StartedAfreshMark::kElement);
}

// The container is changed first, then the file. If only the file fails, the result is false but
// the new number is already in memory, so the acknowledgement still carries it.
bool UserMasterPortDevice::SetCashSeqNumber(zelkString strSeqNum)
{
    if (!m_PersistedContainer || !m_PersistedContainer->Loaded())
        return false;
    if (!m_PersistedContainer->SetDataStr(m_CADQuery.c_str(), strSeqNum.c_str(), TRUE))
        return false;
    const std::string strMark = MarkToSave();
    if (!strMark.empty() && !m_PersistedContainer->SetDataStr(AfreshQuery().c_str(), strMark.c_str(), TRUE))
        return false;
    return m_bPersistCashData ? SavePersistedSequenceNumber(strSeqNum) : true;
}

bool UserMasterPortDevice::SavePersistedSequenceNumber(const zelkString& strSeqNum)
{
    const zelkString strLocal = SupportFunc::GetPlatformPath(m_sPersistedCashPath.c_str());
    // The cash device manager's container keeps this file while the cash thread runs: the
    // number goes into that one document, under its lock, and it saves it. Writing the file
    // beside it would be overwritten by its next save, and its own number would go stale.
    bool bChanged = false;
    const std::string strMark = MarkToSave();
    // A true result means a live container took the change. The file is then not touched here, and
    // bChanged is the answer for the whole save.
    if (DataStorageContainer::UpdatePersisted(
            strLocal.c_str(),
            [this, &strSeqNum, &strMark](DataStorageContainer& kept) {
                return kept.SetStrDataContent(m_CADQuery.c_str(), strSeqNum.c_str()) &&
                       (strMark.empty() || kept.SetStrDataContent(AfreshQuery().c_str(), strMark.c_str()));
            },
            bChanged))
        return bChanged;
    std::lock_guard<std::mutex> guard(MasterPersistedFileLock(std::string(strLocal.c_str())));
    // No container keeps it: the file as it is now, so a value another writer saved since
    // the port was opened is kept; only the sequence number changes.
    std::unique_ptr<XMLDataWrapper> pFile(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    // If the file can't be loaded now, the whole document in memory is written in its place.
    // Otherwise pTarget moves to the freshly loaded file further down.
    XMLDataWrapper* pTarget = m_PersistedContainer.get();
    if (pFile && pFile->Load(strLocal.c_str()) && pFile->Loaded())
    {
        if (!pFile->SetDataStr(m_CADQuery.c_str(), strSeqNum.c_str(), TRUE) ||
            (!strMark.empty() && !pFile->SetDataStr(AfreshQuery().c_str(), strMark.c_str(), TRUE)))
            return false;
        pTarget = pFile.get();
    }
    // The whole document replaces the file, number and mark together, so a reader of the saved
    // file doesn't find one without the other.
    return SafeFileWriter::ReplaceFileContents(strLocal, std::string(pTarget->GetContainedXML(TRUE, true).c_str()));
}

bool UserMasterPortDevice::SavedSequenceBytes(unsigned char* pBytes, int nSize, long& nBytes)
{
    zelkString strSaved = GetCashSeqNumber();
    // "00" stands for no number kept. It decodes to the single byte 0, which makes ProcessSeqNum
    // accept the next number as an initial one.
    if (strSaved.empty())
        strSaved = "00";
    if (MasterDecodeHex(strSaved, pBytes, nSize, nBytes) && nBytes > 0)
        return true;
    MASTER_LOG(CAPTURE_LEVEL_WARNING, "Saved sequence number is not hexadecimal, message ignored: %s",
               strSaved.c_str());
    return false;
}

// Compares a reply's number with the kept one and stores it. With "85" kept, which is 133, a 134
// is in order, a 133 is a duplicate, and both 140 and 128 are mismatches, 128 being also marked as
// a fresh start. A mismatch is logged, but the new number is kept and the result stays OK, so the
// chain goes on. With bReset any number is accepted.
void UserMasterPortDevice::ProcessSeqNum(unsigned char SeqNum, bool bReset)
{
    m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_OK;
    m_bSavedSequenceUnreadable = false;
    unsigned char saved[10] = {0};
    long nSaved = 0;
    if (!SavedSequenceBytes(saved, sizeof(saved), nSaved))
    {
        // CMC_SEQ_NUMBER_FAIL also results from a failed save. This separate flag lets
        // ProcessDeviceData drop the message unacknowledged in this case alone.
        m_bSavedSequenceUnreadable = true;
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL;
        return;
    }
    const unsigned char cSaved = saved[0];
    MASTER_LOG(CAPTURE_LEVEL_NORMAL, "Message SeqNum  New CAD - %x   Saved CMC - %x", SeqNum, cSaved);
    zelkString strNew;
    // Two digits, padded with a zero, because MasterDecodeHex refuses an odd length. 133 is stored
    // as "85".
    strNew.Format("%02X", SeqNum);
    // The run's first reply the master takes (it holds the port at the start): numbered 128 at
    // the wrap after the number kept, or repeating a kept 128, it reads the same for the module
    // the lane talked to before and for one started afresh. The cash machine, which would have
    // read it as its own first reply, is told so.
    const bool bFirstReply = !m_bFirstReplyRead;
    // Set for whatever number the reply carries, reset replies included. A message that met an
    // unreadable kept number returned earlier and doesn't use up the first reply.
    m_bFirstReplyRead = true;
    m_bStartUntold = bFirstReply && !bReset && SeqNum == kMasterFirstSeqNum &&
                     (cSaved == 255 || cSaved == kMasterFirstSeqNum);
    if (m_bStartUntold)
        MASTER_LOG(CAPTURE_LEVEL_WARNING,
                   "The cash module's first reply, %x after the kept %x, cannot tell whether it started afresh", SeqNum,
                   cSaved);
    // The controller's numbers start at 128, so a kept 0 can only mean that there is none to
    // compare with.
    if (cSaved != 0 && !bReset)
    {
        if (SeqNum == cSaved)
        {
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "DUPLICATE SEQNUM - %x", SeqNum);
            m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE;
            // Not acted upon; the number stays, and the untold start is saved with it.
            if (m_bStartUntold && !SetCashSeqNumber(strNew))
                MASTER_LOG(CAPTURE_LEVEL_WARNING, "The cash module's untold start could not be saved");
            m_bStartUntold = false;
            return;
        }
        if (SeqNum != MasterNextSeqNum(cSaved))
        {
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "SEQNUM MISMATCH  CM- %x CAD - %x", cSaved, SeqNum);
            // Numbered from the first number again, not after a reset asked for: a fresh start.
            m_bModuleStartedAfresh = SeqNum == kMasterFirstSeqNum;
            if (m_bModuleStartedAfresh)
                MASTER_LOG(CAPTURE_LEVEL_WARNING, "The cash module started afresh (%x kept, %x now)", cSaved, SeqNum);
        }
    }
    else
    {
        if (bReset)
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "Seq Num Reset - %x", SeqNum);
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_INIT;
    }
    // MarkToSave reads both start flags during this call, so they are cleared only afterwards.
    // Left set, they would be written again with the next ordinary number.
    const bool bSaved = SetCashSeqNumber(strNew);
    m_bModuleStartedAfresh = false;
    m_bStartUntold = false;
    if (!bSaved)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING,
                   "Error Writing Sequence Number back to Storage Container: Sequence Validation = %s, Sequence "
                   "Number = %s",
                   m_SequenceCheck.StringOf().c_str(), strNew.c_str());
        // After a failed save an initial number stays INIT, while an OK becomes FAIL. A duplicate
        // never gets here, having returned above.
        m_SequenceCheck = m_SequenceCheck == CashSyncResultEnum::CMC_SEQ_NUMBER_INIT
                              ? CashSyncResultEnum::CMC_SEQ_NUMBER_INIT
                              : CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL;
    }
}

// Acknowledges with the number in the container, not the one in the message, so ProcessSeqNum must
// have stored it before this runs.
void UserMasterPortDevice::SendAcknowledgePacket()
{
    const zelkString strSaved = GetCashSeqNumber();
    if (strSaved.empty())
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Cannot Send Acknowledge Packet for Empty Sequence Number");
        return;
    }
    unsigned char bytes[10] = {0};
    long nBytes = 0;
    if (!MasterDecodeHex(strSaved, bytes, sizeof(bytes), nBytes) || nBytes == 0)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Cannot Send Acknowledge Packet, sequence number not hexadecimal: %s",
                   strSaved.c_str());
        return;
    }
    // The length counts the letter and the command too: a kept "85" is one byte, so 3 is passed.
    SendMsg2CAD('S', '0', bytes, static_cast<int>(nBytes) + 2);
}

// ---- Controller messages ----

void UserMasterPortDevice::SendMsg2CAD(char Peripheral, char Command, const unsigned char* message, int length)
{
    try
    {
        // The length includes Peripheral and Command, so a command without data passes 2 and gives
        // 0 here. The caller must supply length - 2 readable bytes in message, and they must fit
        // the record after its first two bytes.
        const int nData = length > 2 ? length - 2 : 0;
        // A command for an offline port is dropped, not queued. The chain then gets no reply, and
        // its timer brings it to an end.
        if (GetHardwarePortOffline())
        {
            MASTER_LOG(CAPTURE_LEVEL_NORMAL,
                       "Device Command Message Ignored, Security Module offline: Peripheral %c, Command %c Message[0] "
                       "%c",
                       Peripheral, Command, (message != nullptr && nData > 0) ? message[0] : 0);
            return;
        }
        const zelkString strSource =
            m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName() : GetUniqueName();
        std::unique_ptr<DevicePacket> pPacket(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(strSource.c_str()));
        if (!pPacket)
            return;
        DevicePacket::DataMsgStr record;
        // The full fixed-size record is handed over below, so the bytes after the data must be
        // zero rather than leftovers from the stack.
        std::memset(&record, 0, sizeof(record));
        record.DeviceAddress = kMasterCashPort;
        record.DeviceCommand = kMasterPacketData;
        record.DataLength = static_cast<uint8_t>(length);
        record.DeviceData[0] = static_cast<uint8_t>(Peripheral);
        record.DeviceData[1] = static_cast<uint8_t>(Command);
        if (message != nullptr && nData > 0)
            std::memcpy(record.DeviceData + 2, message, static_cast<size_t>(nData));
        pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
        MASTER_LOG(CAPTURE_LEVEL_DEBUG, "SendMsg2CAD     Periph - %c     Command - %c  Msg - %s", Peripheral, Command,
                   MasterPrintable(record.DeviceData + 2, static_cast<int>(strnlen(
                                                              reinterpret_cast<const char*>(record.DeviceData + 2),
                                                              static_cast<size_t>(nData))))
                       .c_str());
        // Until this release the packet belongs to the unique_ptr, so an exception on the way here
        // frees it.
        SendMessageToDevice(pPacket.release(), "");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception Occured in SendMsg2CAD: %s", GetUniqueName().c_str());
        SetLastError(-1, "Unknown Exception Occured in SendMsg2CAD");
    }
}

bool UserMasterPortDevice::ProcessDeviceData(DevicePacket* pData)
{
    try
    {
        if (FrameworkDeviceBase::ProcessDeviceData(pData))
            return true;
        if (pData == nullptr)
            return false;
        DevicePacket::DataMsgStr* pMsg = pData->GetContainedData();
        // The length byte comes from the message. Clipping it to the buffer's size keeps the reply
        // handlers, which rely on nLen, from reading past DeviceData.
        const int nLen = std::min<int>(pMsg->DataLength, DevicePacket::MAX_DEVICE_DATA_LEN);
        const unsigned char* pReply = pMsg->DeviceData;
        MASTER_LOG(CAPTURE_LEVEL_NORMAL,
                   "Device Data Message Received: DeviceCommand = %c, Data[0] = %c, Data[1] = %c, Data[2] = %c",
                   pMsg->DeviceCommand, pReply[0], pReply[1], pReply[2]);
        if (nLen < kMasterReplyHeader)
        {
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "Board message of port %u too short (%d bytes), ignored",
                       pMsg->DeviceAddress, nLen);
            return false;
        }
        if (pMsg->DeviceAddress == kMasterCashPort && m_bCashModulePortOpen)
        {
            // The reply 's' '1' answers the reset command 'S' '1', after which the controller may
            // number afresh, so its number is taken without comparison.
            ProcessSeqNum(pReply[0], pReply[1] == 's' && pReply[2] == '1');
            if (m_bSavedSequenceUnreadable)
                return false;
            // Repeats are acknowledged too, before they are dropped.
            SendAcknowledgePacket();
            // A repeated message was acted upon when it first came.
            if (m_SequenceCheck == CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE)
                return false;
            if (pReply[1] != 's' && pReply[1] != 'a')
            {
                MASTER_LOG(CAPTURE_LEVEL_ERROR,
                           "Cash message acknowledged while the cash port is held here, not acted upon: peripheral "
                           "%c, command %c, sequence number %x",
                           pReply[1], pReply[2], pReply[0]);
                return false;
            }
        }
        return ProcessCashReply(pReply, nLen);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ProcessDeviceData()!!!");
    }
    return false;
}

// Steps through the chains. Both start with 'S' '4', then '1' and '3'; an initialization goes on
// with 'S' '2' for the version, then 'A' '1', '3', '5' for the model and 'A' '4'. A warning change
// is 'A' '7' to read the EEPROM and 'A' '8' to write it. The reply to a command carries the same
// character after a small letter.
bool UserMasterPortDevice::ProcessCashReply(const unsigned char* pReply, int nLen)
{
    const char cLetter = static_cast<char>(pReply[1]);
    const char cCommand = static_cast<char>(pReply[2]);
    if (cLetter == 's')
    {
        switch (cCommand)
        {
        case '4':
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "CAD System Sync responded");
            SendMsg2CAD('S', '1', nullptr, 2);
            return false;
        case '1':
            MASTER_LOG(CAPTURE_LEVEL_WARNING, "CAD System reset responded");
            SendMsg2CAD('S', '3', nullptr, 2);
            return false;
        case '3':
            // The point where the two chains part: an initialization asks for the version, while a
            // plain reset is complete and only has to stop its timer and close the port.
            if (m_bCashHardwareInitInProgress)
                SendMsg2CAD('S', '2', nullptr, 2);
            else
            {
                KillTimer(kResetTimer);
                CloseCashModulePort();
            }
            return false;
        case '2':
            ProcessVersionReply(pReply, nLen);
            return true;
        default:
            return false;
        }
    }
    if (cLetter != 'a')
        return false;
    switch (cCommand)
    {
    case '1':
        SendMsg2CAD('A', '3', nullptr, 2);
        return false;
    case '3':
        SendMsg2CAD('A', '5', nullptr, 2);
        return false;
    case '5':
        ProcessModelReply(pReply, nLen);
        return true;
    case '4':
        // Runs a warning command staged during the initialization. The two pending flags are
        // tested because the in-progress flag falls already at the model reply: a configure
        // command arriving between 'a' '5' and 'a' '4' may have started the EEPROM exchange
        // itself.
        if (m_PendingCDWarningMessageCommand && !m_PendingCoinDispenerEpromStatusRequest &&
            !m_PendingCoinDispenerEpromSetRequest)
        {
            m_PendingCoinDispenerEpromStatusRequest = true;
            SetTimer(kEepromTimer, 60000);
            SendMsg2CAD('A', '7', nullptr, 2);
        }
        // The initialization timer has covered the whole chain from 'S' '4' up to this reply. The
        // EEPROM exchange has a timer of its own.
        KillTimer(kInitTimer);
        SendMasterEvent("COIN_DISPENSER_MODEL_IDENTIFIED");
        return true;
    case '7':
        ProcessEepromStatusReply(pReply, nLen);
        return true;
    case '8':
        ProcessEepromSetReply(pReply, nLen);
        return false;
    default:
        return false;
    }
}

// Ends an initialization early, for a version or dispenser model without the enhanced function.
// The host gets the same event as after a full chain, so the event alone doesn't tell it which
// model was found.
void UserMasterPortDevice::EndInitialization()
{
    m_EnhancedCoinDispenserFunctionAvailable = false;
    m_EnableCoinDispenerWarningNotification = false;
    m_bCashHardwareInitInProgress = false;
    KillTimer(kInitTimer);
    CloseCashModulePort();
    SendMasterEvent("COIN_DISPENSER_MODEL_IDENTIFIED");
}

void UserMasterPortDevice::ProcessVersionReply(const unsigned char* pReply, int nLen)
{
    MASTER_LOG(CAPTURE_LEVEL_WARNING, "Cash Machine:: CAD_SYSTEM_VERSION_RESPONSE Received... ");
    if (nLen < kMasterVersionReplyLength)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Version reply too short (%d bytes), ignored", nLen);
        return;
    }
    const std::string strNumber(reinterpret_cast<const char*>(pReply + 3), 4);
    MASTER_LOG(CAPTURE_LEVEL_WARNING, "Security Module Version  %s  Date  %s", MasterPrintable(pReply + 3, 4).c_str(),
               MasterPrintable(pReply + 7, 8).c_str());
    // Reads leading digits and stops at the first other character: "0444" gives 444, "44a1" gives
    // 44, and a text without a leading digit gives 0, which counts as an old version.
    int nVersion = 0;
    for (char c : strNumber)
    {
        if (c < '0' || c > '9')
            break;
        nVersion = nVersion * 10 + (c - '0');
    }
    // 443 itself still ends the initialization here; 444 is the first version asked for the
    // dispenser model.
    if (nVersion > 443)
    {
        SendMsg2CAD('A', '1', nullptr, 2);
        return;
    }
    MASTER_LOG(CAPTURE_LEVEL_NORMAL,
               "Security module version does not support enhanced function. reporting cash machine init complete.");
    EndInitialization();
}

void UserMasterPortDevice::ProcessModelReply(const unsigned char* pReply, int nLen)
{
    // The model byte is at index 4, so at least five bytes are needed. A shorter reply changes no
    // flag, and the initialization timer ends the chain.
    if (nLen <= kMasterModelByte)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Coin dispenser model reply too short (%d bytes), ignored", nLen);
        return;
    }
    const char cModel = static_cast<char>(pReply[kMasterModelByte]);
    const char* szModel = cModel == '1' ? "CoinExpress/Hopper" : cModel == '0' ? "T-Flex" : "CX25/Hopper";
    if (cModel == '1')
    {
        m_EnhancedCoinDispenserFunctionAvailable = true;
        // From here a configure command is no longer staged but starts its EEPROM exchange at
        // once, though the timer still waits for 'a' '4'.
        m_bCashHardwareInitInProgress = false;
        SendMsg2CAD('A', '4', nullptr, 2);
    }
    else
        EndInitialization();
    // The text need not end in a zero byte, so the search for one is limited to the bytes left
    // after the three-byte header.
    const std::string strData(reinterpret_cast<const char*>(pReply + 3),
                              strnlen(reinterpret_cast<const char*>(pReply + 3), static_cast<size_t>(nLen - 3)));
    MASTER_LOG(CAPTURE_LEVEL_WARNING, "Coin Dispenser Model Info: %s (%s)", szModel,
               MasterPrintable(reinterpret_cast<const unsigned char*>(strData.data()), static_cast<int>(strData.size()))
                   .c_str());
}

void UserMasterPortDevice::ProcessEepromStatusReply(const unsigned char* pReply, int nLen)
{
    const zelkString strData = MasterPrintable(pReply, nLen);
    // A refused reply leaves the pending status flag set. Further warning commands are turned away
    // until the EEPROM timer clears it.
    if (nLen < kMasterEepromReplyLength || pReply[3] > kMasterHighestEepromOffset)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Error processing eprom response: %s", strData.c_str());
        return;
    }
    // Cleared first, so that bytes outside the reported block are zero and not left from an
    // earlier reply.
    std::memset(m_DeviceEEPROM, 0, sizeof(m_DeviceEEPROM));
    std::memcpy(m_DeviceEEPROM + pReply[3], pReply + 4, kEepromBlock);
    MASTER_LOG(CAPTURE_LEVEL_NORMAL, "eprom response received: %s", strData.c_str());
    // The write is already on its way, so this extra status reply must not send a second one.
    if (m_PendingCoinDispenerEpromSetRequest)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "EPROM Status message received while waiting for EPROM set response.");
        return;
    }
    // Changes one bit and keeps the other seven as the dispenser reported them: 0x01 becomes 0x05
    // when the warning is enabled, and 0x05 becomes 0x01 when it is not.
    if (m_EnableCoinDispenerWarningNotification)
        m_DeviceEEPROM[kWarningByte] |= 0x04;
    else
        m_DeviceEEPROM[kWarningByte] &= static_cast<unsigned char>(~0x04);
    m_PendingCoinDispenerEpromStatusRequest = false;
    // The data is the address and the new value of one byte, so the message length is 4 with the
    // letter and the command.
    const unsigned char data[2] = {static_cast<unsigned char>(kWarningByte), m_DeviceEEPROM[kWarningByte]};
    SendMsg2CAD('A', '8', data, 4);
    m_PendingCoinDispenerEpromSetRequest = true;
}

void UserMasterPortDevice::ProcessEepromSetReply(const unsigned char* pReply, int nLen)
{
    MASTER_LOG(CAPTURE_LEVEL_NORMAL, "eprom set response received: %s", MasterPrintable(pReply, nLen).c_str());
    // Both this flag and the status flag must be down before the next warning or reset command is
    // accepted.
    m_PendingCoinDispenerEpromSetRequest = false;
    // The staged warning command has run its exchange; a later 'a' '4' must not repeat it.
    m_PendingCDWarningMessageCommand = false;
    KillTimer(kEepromTimer);
    CloseCashModulePort();
    SendMasterEvent("COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE");
}

// ---- The host's cash work ----

void UserMasterPortDevice::InitializeCashHardware(XMLDataWrapper* pControl)
{
    // Must be set before the replies come in: it makes 's' '3' go on to the version request, and
    // it stages a warning command that arrives meanwhile.
    m_bCashHardwareInitInProgress = true;
    if (pControl != nullptr && pControl->Loaded() &&
        pControl->GetDataStr("//ConfigureCash/Operation", TRUE) == "SetPersistedCashPath")
    {
        // The path is taken before the port is opened because OpenCashModulePort loads the file.
        // "data\cash.xml" becomes "..\data\cash.xml"; a refused path leaves the earlier one in
        // force.
        const zelkString strPath = pControl->GetDataStr("//ConfigureCash/Data", TRUE);
        // Relative to the lane's tree, the parent of the program folder.
        if (MasterPathInsideLane(strPath))
            m_sPersistedCashPath = "..\\" + strPath;
        else
            MASTER_LOG(CAPTURE_LEVEL_ERROR,
                       "SetPersistedCashPath refused, the path is not inside the lane's tree: %s", strPath.c_str());
    }
    if (!m_bCashModulePortOpen)
        OpenCashModulePort();
    SendMsg2CAD('S', '4', nullptr, 2);
    SetTimer(kInitTimer, 30000);
}

// Sends the same first command as an initialization but leaves the in-progress flag down, so the
// chain stops at 's' '3'. No event reports its end.
bool UserMasterPortDevice::ResetCashHardware()
{
    try
    {
        // Called even if the port is open: the container is then kept, and only the port is
        // claimed again.
        OpenCashModulePort();
        SendMsg2CAD('S', '4', nullptr, 2);
        SetTimer(kResetTimer, 30000);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

// A warning change runs at once, is staged or is turned away, depending on what is under way. Each
// path returns true, so the result doesn't tell which one was taken.
bool UserMasterPortDevice::ConfigureCashHardware(XMLDataWrapper* pControl)
{
    if (pControl == nullptr || !pControl->Loaded())
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Configure Cash Hardware selected without controlling Data!!!");
        return true;
    }
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pControl, 0, __FILE__, __LINE__, "Configure Cash Hardware: ");
    if (pControl->GetDataStr("//ConfigureCash/DeviceName", TRUE) != "CoinDispenser" ||
        pControl->GetDataStr("//ConfigureCash/Operation", TRUE) != "EnableDisableLowWarningMessage")
        return true;
    m_EnableCoinDispenerWarningNotification = pControl->GetDataBool("//ConfigureCash/Data", TRUE);
    // This case comes first because until the model reply it isn't known whether the dispenser has
    // the enhanced function. ProcessCashReply picks the staged command up at 'a' '4'.
    if (m_bCashHardwareInitInProgress)
    {
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "EnableDisableLowWarningMessage staged...init in progress.");
        m_PendingCDWarningMessageCommand = true;
    }
    else if (m_PendingCoinDispenerEpromStatusRequest || m_PendingCoinDispenerEpromSetRequest)
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "EnableDisableLowWarningMessage ignored...only one allowed at a time!!!");
    else if (m_EnhancedCoinDispenserFunctionAvailable)
    {
        if (!m_bCashModulePortOpen)
            OpenCashModulePort();
        // The EEPROM is read before it is written because the warning is one bit of a shared byte.
        // The flag blocks a second change, and the one timer covers both the read and the write.
        m_PendingCoinDispenerEpromStatusRequest = true;
        SetTimer(kEepromTimer, 60000);
        SendMsg2CAD('A', '7', nullptr, 2);
    }
    else
    {
        MASTER_LOG(CAPTURE_LEVEL_NORMAL,
                   "EnableDisableLowWarningMessage command does nothing with non-CoinExpress or non-drumlow solution");
        // There is nothing to send to this dispenser, but the host still gets the completion
        // event.
        SendMasterEvent("COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE");
    }
    return true;
}

// ---- Timers ----

bool UserMasterPortDevice::ProcessTimerData(TimerEventPacket* pData)
{
    if (pData == nullptr)
        return false;
    switch (pData->GetTimerId())
    {
    case kInitTimer:
        // Without a complete answer the dispenser counts as one without the enhanced function. The
        // event is the one a successful initialization sends, so the host goes on in both cases.
        m_EnhancedCoinDispenserFunctionAvailable = false;
        m_EnableCoinDispenerWarningNotification = false;
        m_bCashHardwareInitInProgress = false;
        if (m_bCashModulePortOpen)
            CloseCashModulePort();
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Cash machine initialize timed out!!!!");
        SendMasterEvent("COIN_DISPENSER_MODEL_IDENTIFIED");
        return true;
    // A reset that timed out is only logged; as after a successful one, no event is sent.
    case kResetTimer:
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Cash machine reset timed out!!!!");
        if (m_bCashModulePortOpen)
            CloseCashModulePort();
        return false;
    case kEepromTimer:
        MASTER_LOG(CAPTURE_LEVEL_WARNING, "Coin Dispenser Set Eprom timed out!!!!");
        // All three flags fall together. A status or set flag left up would turn away each later
        // warning and reset command, and a staged one left up would run again at the next 'a' '4'.
        m_PendingCoinDispenerEpromStatusRequest = false;
        m_PendingCoinDispenerEpromSetRequest = false;
        m_PendingCDWarningMessageCommand = false;
        if (m_bCashModulePortOpen)
            CloseCashModulePort();
        SendMasterEvent("COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE");
        return false;
    default:
        return false;
    }
}

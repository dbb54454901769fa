// LinuxUsbThread: the libusb bulk transfers, the per-group write queues, the completion
// callbacks with the joining of pieces, and the event-loop and processing threads.
#include <libusb.h>

#include <cctype>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "CaptureSupport.h"
#include "CommBinaryTransformerBase.h"
#include "DevicePacket.h"
#include "LinuxUsbThread.h"
#include "LinuxUsbThreadShared.h"
#include "RealTimeThreads.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "UsbDeviceIds.h"

namespace LinuxUsbShared
{

namespace
{

// Builds a group with its two endpoint addresses and everything else zero or null, so no transfer
// exists until SecMod_AllocTransfers makes one. The braces matter: the in-flight flags and
// transfer pointers are tested before anything else sets them.
EndpointGroup MakeGroup(uint8_t uIn, uint8_t uOut)
{
    EndpointGroup group = {};
    group.uEndpointIn = uIn;
    group.uEndpointOut = uOut;
    // A plain mutex, not a recursive one. Code that runs with a group's lock held, such as
    // CheckForNeedingToSubmitNextWriteRequest, must not construct a GroupLock for the same group,
    // or the thread would block on itself.
    group.lock = PTHREAD_MUTEX_INITIALIZER;
    group.cond = PTHREAD_COND_INITIALIZER;
    return group;
}

} // namespace

// The order must match GroupId, because the enum value is used directly as the index. The two
// controller kinds share endpoint addresses but are separate entries, so each has its own buffers,
// transfers and lock.
EndpointGroup g_groups[4] = {
    MakeGroup(UsbDeviceIds::kBoardSystemPortIn, UsbDeviceIds::kBoardSystemPortOut),
    MakeGroup(UsbDeviceIds::kBoardDevicesIn, UsbDeviceIds::kBoardDevicesOut),
    MakeGroup(UsbDeviceIds::kControllerDevicesIn, UsbDeviceIds::kControllerDevicesOut),
    MakeGroup(UsbDeviceIds::kControllerDevicesIn, UsbDeviceIds::kControllerDevicesOut),
};

// A negative wait becomes zero, since converting it to unsigned long would give an enormous sleep.
void Pause(long nMilliseconds)
{
    ZelkQuor::LinuxThreadTools::LinuxSleep(static_cast<unsigned long>(nMilliseconds > 0 ? nMilliseconds : 0));
}

// Formats in two passes: the first measures the text, the second writes it into a string of that
// size. An empty result and a formatting error both give an empty string.
std::string FormatText(const char* szFormat, va_list args)
{
    va_list copy;
    // A va_list can be walked once, so the measuring pass uses a copy and leaves args for the real
    // pass.
    va_copy(copy, args);
    const int nNeeded = std::vsnprintf(nullptr, 0, szFormat, copy);
    va_end(copy);
    if (nNeeded <= 0)
        return std::string();
    // The extra character makes room for the terminating zero that vsnprintf writes. For a text of
    // 42 characters the buffer holds 43, and the resize below cuts it back to 42.
    std::string strText(static_cast<size_t>(nNeeded) + 1, '\0');
    std::vsnprintf(&strText[0], strText.size(), szFormat, args);
    strText.resize(static_cast<size_t>(nNeeded));
    return strText;
}

} // namespace LinuxUsbShared

using LinuxUsbShared::g_groups;
using LinuxUsbShared::GroupLock;

namespace
{

// The bytes of a record besides its data: address, command and length in front, the checksum
// behind. A record with 60 data bytes is therefore 64 bytes long.
const int kLinuxUsbTransfersRecordOverhead = 4;
// The command of a whole data record. ProcessDevicesRead also gives it to a message joined from
// pieces, so the parent sees one ordinary data record.
const uint8_t kPacketData = 6;
const uint8_t kIncompletePiece = CommBinaryTransformer_SecurityModule_Protocol::USB_IncompletePiece;
const uint8_t kCompletingPiece = CommBinaryTransformer_SecurityModule_Protocol::USB_CompletingPiece;
const unsigned int kRecordData = CommBinaryTransformer_SecurityModule_Protocol::USB_DataSize;
// The most data bytes joined from pieces: with the 3 header bytes and one trailing byte
// the packet still fits the 255-byte board record.
const int kMaxJoined = 251;

// A line of a callback or worker entry, through a capture support of its own.
void CallbackCapture(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
void CallbackCapture(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
{
    // Debug lines are dropped before any formatting, so the per-transfer lines cost little while
    // extended debug is off.
    if (eLevel == CaptureLevelType::CAPTURE_LEVEL_DEBUG && !LinuxUsbThread::bDisplayExtendedDebug)
        return;
    va_list args;
    va_start(args, szFormat);
    const std::string strText = LinuxUsbShared::FormatText(szFormat, args);
    va_end(args);
    std::unique_ptr<CaptureSupport> pCapture = CommBinaryTransformerBase::NewCallCapture("LinuxUsbThread");
    // The finished text goes through "%s", so that a percent sign inside it is not read as a
    // format again.
    pCapture->CaptureExt(eLevel, 0, __FILE__, uiLine, "%s", strText.c_str());
}

// The worker threads: which link slot, which group (-1: the event loop) and start line.
struct WorkerDescription
{
    int nSlot;
    int nGroup;
    const char* szStartLine;
};

// StartWorkerThreads picks entries by fixed index, so a row may not be moved or inserted without
// changing the indices there. The table has static lifetime because each new thread receives a
// pointer to its row.
const WorkerDescription kWorkers[] = {
    {1, -1, "Starting Class Thread Legacy_ProcessLibUsbEventLoop"},
    {2, -1, "Starting Class Thread ScanCtl_ProcessLibUsbEventLoop"},
    {3, -1, "Starting Class Thread ConvCtl_ProcessLibUsbEventLoop"},
    {1, 0, "Starting Class Thread Legacy_SystemPortProcessingThread"},
    {1, 1, "Starting Class Thread Legacy_DevicesProcessingThread"},
    {2, 2, "Starting Class Thread ScanCtl_DevicesProcessingThread"},
    {3, 3, "Starting Class Thread SecMod_DevicesProcessingThread"},
};

} // namespace

// Starts true, so the first devices write to a controller waits as well.
// CheckForNeedingToSubmitNextWriteRequest clears it when it takes up the request, and sets it
// again after a devices record that carries no packet data.
std::atomic<bool> LinuxUsbThread::bsDelayNextWriteRequest(true);

// Every value other than the two controller kinds gives the board's devices group, KIND_NONE
// included. WakeWorkers and ReleaseTransfers therefore test for KIND_NONE themselves before they
// rely on the answer.
LinuxUsbThread::GroupId LinuxUsbThread::DevicesGroup() const
{
    return ArrayIndex == KIND_SCANCTL   ? GROUP_SCANCTL_DEVICES
           : ArrayIndex == KIND_CONVCTL ? GROUP_CONVCTL_DEVICES
                                        : GROUP_LEGACY_DEVICES;
}

// A link serves one devices group, so a single devices block is enough for all three kinds. The
// caller must hold the lock of eGroup while it uses the result.
LinuxUsbThread::SecMod_WriteQueue_Data& LinuxUsbThread::QueueData(GroupId eGroup)
{
    return eGroup == GROUP_LEGACY_SYSTEMPORT ? SecMod_Protected__SystemPort_Data : SecMod_Protected__Devices_Data;
}

// Milliseconds counted from the whole second in which the process first asked. If the first call
// comes at 100.250 s it returns 250, and a call at 103.007 s returns 3007. The values follow the
// wall clock, so a clock change moves them too.
unsigned long LinuxUsbThread::SecMod_GetSystemTimeValue()
{
    static std::atomic<long> suliFirstValueRequested(-1);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long nExpected = -1;
    // When several threads make the first call together, one exchange succeeds and the others
    // leave the stored second alone. Reading it back afterwards gives all of them the same base.
    suliFirstValueRequested.compare_exchange_strong(nExpected, static_cast<long>(now.tv_sec));
    const long nFirst = suliFirstValueRequested.load();
    return static_cast<unsigned long>((now.tv_sec - nFirst) * 1000L + now.tv_nsec / 1000000L);
}

// Resets the one or two groups the opened kind uses and leaves the groups of other links in the
// process untouched. The pointers are overwritten without freeing, so transfers of an earlier
// connection must have gone through ReleaseTransfers first.
void LinuxUsbThread::PrepareKindGroups()
{
    for (int nGroup = 0; nGroup < GROUP_COUNT; ++nGroup)
    {
        const bool bOfKind = nGroup == DevicesGroup() || (Legacy_Active && nGroup == GROUP_LEGACY_SYSTEMPORT);
        if (!bOfKind)
            continue;
        GroupLock lock(nGroup);
        LinuxUsbShared::EndpointGroup& group = g_groups[nGroup];
        group.pRead = group.pWrite = group.pAllocatedRead = group.pAllocatedWrite = nullptr;
        group.bReadInFlight = group.bWriteInFlight = false;
        std::memset(group.ReadData, 0, sizeof(group.ReadData));
        std::memset(group.WriteData, 0, sizeof(group.WriteData));
    }
}

// Allocates and fills one read and one write transfer per group of the opened kind. On failure it
// returns at once and keeps what it has allocated in the pAllocated pointers, where
// ReleaseTransfers finds it; pRead and pWrite of the failing group stay unset, so nothing can be
// submitted for it.
int LinuxUsbThread::SecMod_AllocTransfers()
{
    // Indexed by GroupId. The transfers carry no user data, so the choice of callback function is
    // what tells a completion which group it belongs to.
    static const libusb_transfer_cb_fn kReadCallBacks[GROUP_COUNT] = {
        Legacy_ReadSystemPort_CallBack, Legacy_ReadDevices_CallBack, ScanCtl_ReadDevices_CallBack,
        ConvCtl_ReadDevices_CallBack};
    static const libusb_transfer_cb_fn kWriteCallBacks[GROUP_COUNT] = {
        Legacy_WriteSystemPort_CallBack, Legacy_WriteDevices_CallBack, ScanCtl_WriteDevices_CallBack,
        ConvCtl_WriteDevices_CallBack};
    for (int nGroup : {static_cast<int>(GROUP_LEGACY_SYSTEMPORT), static_cast<int>(DevicesGroup())})
    {
        if (nGroup == GROUP_LEGACY_SYSTEMPORT && !Legacy_Active)
            continue;
        GroupLock lock(nGroup);
        LinuxUsbShared::EndpointGroup& group = g_groups[nGroup];
        group.pAllocatedRead = libusb_alloc_transfer(0);
        if (group.pAllocatedRead == nullptr)
            return LIBUSB_ERROR_NO_MEM;
        group.pAllocatedWrite = libusb_alloc_transfer(0);
        if (group.pAllocatedWrite == nullptr)
            return LIBUSB_ERROR_NO_MEM;
        // The timeout of 0 means no limit: a read stays pending until the device sends something
        // or the transfer is cancelled.
        libusb_fill_bulk_transfer(group.pAllocatedRead, devh, group.uEndpointIn, group.ReadData,
                                  LinuxUsbShared::kTransferBufferSize, kReadCallBacks[nGroup], nullptr, 0);
        // The length given here is a placeholder, as each write fills the transfer again with the
        // record's real size. The callback set here is kept and reused by that later fill.
        libusb_fill_bulk_transfer(group.pAllocatedWrite, devh, group.uEndpointOut, group.WriteData,
                                  LinuxUsbShared::kTransferBufferSize, kWriteCallBacks[nGroup], nullptr, 0);
        group.pRead = group.pAllocatedRead;
        group.pWrite = group.pAllocatedWrite;
    }
    return 0;
}

// Takes the group locks one after the other, so the answer joins two moments rather than one
// snapshot. A record being written is no longer in the queue, which is why bWriteActive is tested
// as well.
bool LinuxUsbThread::WritesPending()
{
    for (int nGroup : {static_cast<int>(GROUP_LEGACY_SYSTEMPORT), static_cast<int>(DevicesGroup())})
    {
        if (nGroup == GROUP_LEGACY_SYSTEMPORT && !Legacy_Active)
            continue;
        GroupLock lock(nGroup);
        const SecMod_WriteQueue_Data& data = QueueData(static_cast<GroupId>(nGroup));
        if (data.bWriteActive || !data.qPendingWritePackets.empty())
            return true;
    }
    return false;
}

// Puts the first read of each group in flight; from then on ReadCallBack submits the same transfer
// again after each successful read. If the second group fails, the first group's read remains in
// flight and has to be cancelled by ReleaseTransfers.
int LinuxUsbThread::SecMod_SubmitInitialReadRequests()
{
    for (int nGroup : {static_cast<int>(GROUP_LEGACY_SYSTEMPORT), static_cast<int>(DevicesGroup())})
    {
        if (nGroup == GROUP_LEGACY_SYSTEMPORT && !Legacy_Active)
            continue;
        GroupLock lock(nGroup);
        LinuxUsbShared::EndpointGroup& group = g_groups[nGroup];
        const int nResult = group.pRead != nullptr ? libusb_submit_transfer(group.pRead) : LIBUSB_ERROR_NO_MEM;
        if (nResult == 0)
        {
            // Set while the lock is still held. A read that completes at once has its callback
            // waiting for this lock, so the callback clears the flag after it was set and not
            // before.
            group.bReadInFlight = true;
            continue;
        }
        if (nGroup == GROUP_LEGACY_SYSTEMPORT)
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                    "%s::SystemPort::Error Submitting Initial Read Request for SystemPort, rtn:%d", ActiveDevice,
                    nResult);
        else
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                    "%s::Devices::Error Submitting Initial Read Request for Devices, rtn:%d", ActiveDevice, nResult);
        return nResult;
    }
    return 0;
}

LinuxUsbThread::USB_DataMsg* LinuxUsbThread::SecMod_AllocateAndPopulateUSBDataPacket(unsigned char DeviceAddress,
                                                                                     unsigned char DeviceCommand,
                                                                                     unsigned char* DataCommand,
                                                                                     unsigned int DataCommandLen)
{
    USB_DataMsg* pRecord = new (std::nothrow) USB_DataMsg();
    if (pRecord == nullptr)
        return nullptr;
    // Data beyond one record is cut here without a message. QueueRecords splits longer packets
    // beforehand, so its pieces already fit.
    const unsigned int nLength = DataCommandLen < kRecordData ? DataCommandLen : kRecordData;
    pRecord->USB_DeviceAddress = DeviceAddress;
    pRecord->USB_DeviceCommand = DeviceCommand;
    pRecord->USB_DataLength = static_cast<uint8_t>(nLength);
    if (DataCommand != nullptr && nLength > 0)
        std::memcpy(pRecord->USB_DeviceData, DataCommand, nLength);
    return pRecord;
}

// Stores the checksum directly behind the data and returns the number of bytes to send. With 5
// data bytes it lands in USB_DeviceData[5] and the result is 9. The length and data must be final
// before the call, because the length decides where the checksum goes.
int LinuxUsbThread::AddUSBCheckSumInDataPacket(USB_DataMsgStru& USB_MsgData)
{
    USB_MsgData.USB_DeviceData[USB_MsgData.USB_DataLength] =
        CommBinaryTransformer_SecurityModule_Protocol::RecordSum(USB_MsgData);
    return USB_MsgData.USB_DataLength + kLinuxUsbTransfersRecordOverhead;
}

// Splits a packet into records and queues them in order. With 130 bytes it makes pieces of 60, 60
// and 10 with commands 7, 7 and 8; with 120 bytes, 60 and 60 with commands 7 and 8; with 60 bytes,
// one record that keeps the caller's command. Lengths above MAX_DEVICE_DATA_LEN are cut to it
// first.
void LinuxUsbThread::QueueRecords(GroupId eGroup, BYTE DeviceAddress, BYTE DeviceCommand, BYTE* DataCommand,
                                  unsigned int DataCommandLen)
{
    if (DataCommandLen > static_cast<unsigned int>(DevicePacket::MAX_DEVICE_DATA_LEN))
        DataCommandLen = DevicePacket::MAX_DEVICE_DATA_LEN;
    SecMod_WriteQueue_Data& data = QueueData(eGroup);
    // A packet longer than one record goes out as the board sends its own long messages:
    // pieces of 60 bytes with command 7 and a last piece with command 8.
    unsigned int nOffset = 0;
    // The body runs once even for a length of zero, so a command without data still produces a
    // record.
    do
    {
        const unsigned int nRemaining = DataCommandLen - nOffset;
        const bool bPieces = DataCommandLen > kRecordData;
        const unsigned int nLength = nRemaining > kRecordData ? kRecordData : nRemaining;
        const BYTE uCommand = !bPieces ? DeviceCommand : nRemaining > kRecordData ? kIncompletePiece : kCompletingPiece;
        USB_DataMsg* pRecord = SecMod_AllocateAndPopulateUSBDataPacket(
            DeviceAddress, uCommand, DataCommand != nullptr ? DataCommand + nOffset : nullptr, nLength);
        if (pRecord == nullptr)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__, "%s::Error Allocating USB Message Buffer",
                    ActiveDevice);
            m_bShutdownRequested = true;
            return;
        }
        AddUSBCheckSumInDataPacket(*pRecord);
        data.qPendingWritePackets.push_back(pRecord);
        // Counts the records waiting in the queue; the one being written has already been taken
        // off. The maximum below is what the write completion's debug line shows as BMax.
        ++data.uiPendingWriteCount;
        if (data.uiPendingWriteCount > data.uiPendingWriteCountMax)
            data.uiPendingWriteCountMax = data.uiPendingWriteCount;
        // On an idle group this sends the first piece straight away. The callback needs the lock
        // held here, so the following pieces find the write active and stay queued until
        // WriteCallBack takes them one by one.
        CheckForNeedingToSubmitNextWriteRequest(eGroup, true, __LINE__);
        nOffset += nLength;
    } while (nOffset < DataCommandLen);
}

int LinuxUsbThread::SecMod_SystemPort_CheckForNeedingToSubmitNextWriteRequest(bool bCalledAfterAddingEntry,
                                                                              unsigned int uiLine)
{
    return CheckForNeedingToSubmitNextWriteRequest(GROUP_LEGACY_SYSTEMPORT, bCalledAfterAddingEntry, uiLine);
}

// Hides the difference between "submitted" and "nothing to do": both come back as 0, and a
// negative value is a libusb error. The system-port variant passes the 1 through.
int LinuxUsbThread::SecMod_Devices_CheckForNeedingToSubmitNextWriteRequest(bool bCalledAfterAddingEntry,
                                                                           unsigned int uiLine)
{
    const int nResult = CheckForNeedingToSubmitNextWriteRequest(DevicesGroup(), bCalledAfterAddingEntry, uiLine);
    return nResult < 0 ? nResult : 0;
}

// The one place where a write is submitted. It is called after a record was queued, after a write
// completed and when a processing thread is woken, each time with the group's lock held. It
// returns 1 when a write was submitted, 0 when there is nothing to do now, and a negative libusb
// code when the submission failed.
int LinuxUsbThread::CheckForNeedingToSubmitNextWriteRequest(GroupId eGroup, bool bCalledAfterAddingEntry,
                                                            unsigned int uiLine)
{
    const bool bSystemPort = eGroup == GROUP_LEGACY_SYSTEMPORT;
    const char* szFunction = bSystemPort ? "SecMod_SystemPort_CheckForNeedingToSubmitNextWriteRequest"
                                         : "SecMod_Devices_CheckForNeedingToSubmitNextWriteRequest";
    if (bSystemPort && !Legacy_Active)
        return 0;
    LinuxUsbShared::EndpointGroup& group = g_groups[eGroup];
    SecMod_WriteQueue_Data& data = QueueData(eGroup);
    // WriteCallBack sets the pointer to null after a failed write, which stops further submissions
    // while the link is being taken down.
    if (group.pWrite == nullptr)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                "(%s)%s,%0u::We must have had a USB Transfer failure, USB Transfer Pointer NULL...", ActiveDevice,
                szFunction, uiLine);
        return 0;
    }
    // Each group has a single write buffer and transfer, so a second write must wait until the
    // first has completed. WriteCallBack then calls again and takes the next record.
    if (data.bWriteActive)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "(%s)%s,%0u::Write is Currently Active...",
                ActiveDevice, szFunction, uiLine);
        return 0;
    }
    // A newly added record starts a write when it is the sole one waiting. Otherwise older records
    // are still queued, and the next call that passes false sends the oldest.
    if (bCalledAfterAddingEntry && data.uiPendingWriteCount != 1)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "(%s)%s,%0u::More than 1 Pending Record After Add...",
                ActiveDevice, szFunction, uiLine);
        return 0;
    }
    if (data.qPendingWritePackets.empty())
    {
        DebugLine(__LINE__, "(%s)%s,%0u::No Additional Packets in Queue...", ActiveDevice, szFunction, uiLine);
        return 0;
    }
    if (!bSystemPort && bsDelayNextWriteRequest)
    {
        // Controllers get the wait that the last non-data record asked for; for the board the
        // request is just cleared. The group's lock stays held during the pause, so completions of
        // this group wait too, and on the event-loop thread the pause holds up every callback of
        // the link.
        if (!Legacy_Active)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__,
                    "Sleep 1 Second after non data packet for Security Module Firmware");
            Trace("Sleep 1 Second after non data packet for Security Module Firmware");
            LinuxUsbShared::Pause(s_Waits.controllerWrite);
        }
        bsDelayNextWriteRequest = false;
    }

    // Set before the buffer is filled. From here until the completion WriteData belongs to the
    // transfer and may not be changed.
    data.bWriteActive = true;
    USB_DataMsg* pRecord = data.qPendingWritePackets.front();
    const int nLength = pRecord->USB_DataLength + kLinuxUsbTransfersRecordOverhead;
    // Copies the record as it goes over the wire: three header bytes, the data and the checksum.
    // With 5 data bytes that is 9 bytes, and the unused rest of the record is not sent.
    std::memcpy(group.WriteData, pRecord, static_cast<size_t>(nLength));
    const uint8_t uCommand = pRecord->USB_DeviceCommand;
    // Pieces carry packet data as much as a whole data record does.
    if (!bSystemPort && uCommand != kPacketData && uCommand != kIncompletePiece && uCommand != kCompletingPiece)
    {
        Trace("LUSB::Setting Up 1 Second Delay before NEXT Packet: Command:%d", uCommand);
        // The wait falls on the next devices write, not on this one: a record with command 3 goes
        // out now, and the write after it pauses first.
        bsDelayNextWriteRequest = true;
    }
    // Filled again for each record because the length changes. The callback is taken from the
    // transfer itself, so the one chosen at allocation stays in place.
    libusb_fill_bulk_transfer(group.pWrite, devh, group.uEndpointOut, group.WriteData, nLength,
                              group.pWrite->callback, nullptr, 0);
    --data.uiPendingWriteCount;
    data.qPendingWritePackets.pop_front();
    // The bytes now live in WriteData, so the queued record can go before the transfer has
    // completed.
    delete pRecord;
    if (!bSystemPort)
        TraceRecord("(%s)LUSB::Writing: A:%02d,C:%02d,L:%02d Data:", group.WriteData, nLength);
    data.ulTimeWhenWriteLastSubmitted = SecMod_GetSystemTimeValue();
    const int nResult = libusb_submit_transfer(group.pWrite);
    if (nResult == 0)
    {
        // Tells ReleaseTransfers that libusb holds this transfer, so that it is cancelled and
        // waited for before it is freed. The lock keeps the completion from clearing the flag
        // before it is set here.
        group.bWriteInFlight = true;
        return 1;
    }
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "(%s)%s,%0u::Error submitting Write Request : %d %s",
            ActiveDevice, szFunction, uiLine, nResult, std::strerror(-nResult));
    if (bSystemPort)
        RequestLinkShutdown();
    return nResult;
}

// Writes the header and then each data byte in hex and as a character, with a dot for unprintable
// ones. szHeader must take a string and three integers, in the order device, address, command,
// length. pRecord must have at least three readable bytes even when nAvailable is smaller.
void LinuxUsbThread::TraceRecord(const char* szHeader, const unsigned char* pRecord, int nAvailable)
{
    if (!bTraceUsbDataPackets && !bCaptureUsbDatapackets)
        return;
    // Shows the length the record claims, cut to the bytes that are there. A record claiming 60
    // bytes in a read of 20 shows 17; a read of 3 bytes or fewer shows none.
    const int nData = pRecord[2] < nAvailable - 3 ? pRecord[2] : (nAvailable > 3 ? nAvailable - 3 : 0);
    char szItem[32];
    std::snprintf(szItem, sizeof(szItem), "%s", "");
    std::string strText;
    {
        char szLine[160];
        std::snprintf(szLine, sizeof(szLine), szHeader, ActiveDevice, pRecord[0], pRecord[1], pRecord[2]);
        strText = szLine;
    }
    for (int i = 0; i < nData; ++i)
    {
        const unsigned char uByte = pRecord[3 + i];
        std::snprintf(szItem, sizeof(szItem), ",(%02X,'%c')", uByte, std::isprint(uByte) ? uByte : '.');
        strText += szItem;
    }
    if (bTraceUsbDataPackets)
        Trace("%s", strText.c_str());
    if (bCaptureUsbDatapackets)
        Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s", strText.c_str());
}

// Wraps the bytes in a new packet for the parent. Without a factory or a packet the data is
// dropped and the link carries on.
void LinuxUsbThread::PostDataReceived(const unsigned char* pData, int nLength)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    DevicePacket* pPacket =
        pFactory ? pFactory->GetNewDevicePacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str())
                 : nullptr;
    if (pPacket == nullptr)
        return;
    pPacket->SetData(pData, nLength);
    PostToParent(pPacket);
}

// Hands each system-port read to the parent as it came, header and checksum included; pieces are
// not joined on this port.
void LinuxUsbThread::ProcessSystemPortRead(const unsigned char* pBuffer, int nActualLength)
{
    // A zeroed copy, so that a short read shows zeros instead of bytes left in the shared buffer
    // by an earlier read. The length is held between 0 and 65, so an actual length of -1 copies
    // nothing and one of 70 copies 65 bytes.
    unsigned char record[LinuxUsbShared::kTransferBufferSize] = {};
    const int nHeld = nActualLength < 0 ? 0 : nActualLength > LinuxUsbShared::kTransferBufferSize
                                                  ? LinuxUsbShared::kTransferBufferSize
                                                  : nActualLength;
    std::memcpy(record, pBuffer, static_cast<size_t>(nHeld));
    TraceRecord("(%s),LUSB::SYSTEM_PORT:Read: A:%02d,C:%02d,L:%02d Data:", record, nHeld);
    PostDataReceived(record, nHeld);
}

// Passes ordinary records on unchanged and collects pieces until the completing one arrives.
// Pieces of 60, 60 and 10 bytes raise the joined length to 60, 120 and 130, and the parent then
// gets one packet of 134 bytes. The collected state lives in the link between calls, so the caller
// must hold the devices group's lock.
void LinuxUsbThread::ProcessDevicesRead(const unsigned char* pBuffer, int nActualLength)
{
    unsigned char record[LinuxUsbShared::kTransferBufferSize] = {};
    const int nHeld = nActualLength < 0 ? 0 : nActualLength > LinuxUsbShared::kTransferBufferSize
                                                  ? LinuxUsbShared::kTransferBufferSize
                                                  : nActualLength;
    std::memcpy(record, pBuffer, static_cast<size_t>(nHeld));
    TraceRecord("(%s)LUSB::DEVICES:Read: A:%02d,C:%02d,L:%02d Data:", record, nHeld);
    const uint8_t uAddress = record[0];
    const uint8_t uCommand = record[1];
    if (uCommand != kIncompletePiece && uCommand != kCompletingPiece)
    {
        PostDataReceived(record, nHeld);
        return;
    }
    // The record's own length, cut to the bytes the read really holds.
    const int nAvailable = nHeld > 3 ? nHeld - 3 : 0;
    // A piece that claims 60 bytes in a read of 20 adds 17, the bytes behind its three-byte
    // header.
    const int nLength = record[2] < nAvailable ? record[2] : nAvailable;
    DebugLine(__LINE__, "%s::incomplete/completion command %01x of %d bytes to device %01x", ActiveDevice, uCommand,
              nLength, uAddress);
    // A piece that does not fit is left out whole, never in part: with 240 bytes held, 11 more fit
    // and 12 do not. At the limit of 251 the posted packet is 251 + 4 = 255 bytes, the full size
    // of the buffer.
    if (DevicesReadIncompleteDataLength + nLength <= kMaxJoined)
    {
        std::memcpy(DevicesReadIncompleteData + 3 + DevicesReadIncompleteDataLength, record + 3,
                    static_cast<size_t>(nLength));
        DevicesReadIncompleteDataLength = static_cast<unsigned char>(DevicesReadIncompleteDataLength + nLength);
    }
    else
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s::data overflow of %d bytes", ActiveDevice,
                nLength);
    }
    if (uCommand == kIncompletePiece)
        return;
    // The header is written last, when the total length is known. The address is that of the
    // completing piece.
    DevicesReadIncompleteData[0] = uAddress;
    DevicesReadIncompleteData[1] = kPacketData;
    DevicesReadIncompleteData[2] = DevicesReadIncompleteDataLength;
    PostDataReceived(DevicesReadIncompleteData, DevicesReadIncompleteDataLength + kLinuxUsbTransfersRecordOverhead);
    // Clears the buffer for the next message. The posted length includes one byte behind the data,
    // and clearing keeps old data out of that byte.
    std::memset(DevicesReadIncompleteData, 0, sizeof(DevicesReadIncompleteData));
    DevicesReadIncompleteDataLength = 0;
}

// Runs on the thread that handles libusb events: the event-loop thread, or the thread in
// ReleaseTransfers during the release. A good read is processed and the transfer submitted again;
// a failed one marks the group's read as gone and asks the link to end.
void LinuxUsbThread::ReadCallBack(GroupId eGroup, libusb_transfer* pTransfer)
{
    // The system port has no slot of its own: groups 0 and 1 both belong to the board's link in
    // slot 1. For the other groups the index equals the slot.
    LinuxUsbThread* pLink = gLinuxUsbThreadArray[eGroup == GROUP_LEGACY_SYSTEMPORT ? static_cast<int>(KIND_LEGACY) : static_cast<int>(eGroup)];
    if (pLink == nullptr || pTransfer == nullptr)
        return;
    const bool bSystemPort = eGroup == GROUP_LEGACY_SYSTEMPORT;
    LinuxUsbShared::EndpointGroup& group = g_groups[eGroup];
    SecMod_WriteQueue_Data& data = pLink->QueueData(eGroup);
    pthread_mutex_lock(&group.lock);
    // Cleared before the status is looked at, because ReleaseTransfers waits for this flag and has
    // to see it for cancelled and failed transfers too.
    group.bReadInFlight = false;
    // Transfers cancelled while the link ends are not failures.
    if (pTransfer->status == LIBUSB_TRANSFER_CANCELLED && pLink->m_bShutdownWorkerThreads)
    {
        pthread_mutex_unlock(&group.lock);
        return;
    }
    if (pTransfer->status == LIBUSB_TRANSFER_COMPLETED)
    {
        ++data.ulReadCompletedPackets;
        CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                        bSystemPort ? "%s::Successful Read of SystemPort Packet # : R:%lu, W:%lu"
                                    : "%s::Successful Read of Devices Packet # : R:%lu, W:%lu",
                        pLink->ActiveDevice, data.ulReadCompletedPackets, data.ulWriteCompletedPackets);
        if (bSystemPort)
            pLink->ProcessSystemPortRead(group.ReadData, pTransfer->actual_length);
        else
            pLink->ProcessDevicesRead(group.ReadData, pTransfer->actual_length);
        // Submitted again after the data was processed, because the next read writes into the same
        // ReadData.
        const int nResult = libusb_submit_transfer(pTransfer);
        group.bReadInFlight = nResult == 0;
        pthread_mutex_unlock(&group.lock);
        if (nResult != 0)
        {
            CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                            bSystemPort ? "%s::Submit Transfer Failed" : "%s::libusb_submit_transfer failed",
                            pLink->ActiveDevice);
            CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s::Requesting Thread Shutdown",
                            pLink->ActiveDevice);
            pLink->RequestLinkShutdown();
        }
        return;
    }
    CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__,
                    bSystemPort ? "%s::Legacy_SystemPort transfer status %d ?" : "%s::Devices transfer status %d ?",
                    pLink->ActiveDevice, static_cast<int>(pTransfer->status));
    // pAllocatedRead still points to the transfer, so it can be freed later although the group no
    // longer offers it for reading.
    group.pRead = nullptr;
    pthread_mutex_unlock(&group.lock);
    CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s::Requesting Thread Shutdown",
                    pLink->ActiveDevice);
    pLink->RequestLinkShutdown();
}

// The counterpart of ReadCallBack for writes. A completed write starts the next queued one, which
// is how a backlog drains without the processing threads; a failed write closes the group for
// writing and ends the link.
void LinuxUsbThread::WriteCallBack(GroupId eGroup, libusb_transfer* pTransfer)
{
    LinuxUsbThread* pLink = gLinuxUsbThreadArray[eGroup == GROUP_LEGACY_SYSTEMPORT ? static_cast<int>(KIND_LEGACY) : static_cast<int>(eGroup)];
    if (pLink == nullptr || pTransfer == nullptr)
        return;
    const bool bSystemPort = eGroup == GROUP_LEGACY_SYSTEMPORT;
    LinuxUsbShared::EndpointGroup& group = g_groups[eGroup];
    SecMod_WriteQueue_Data& data = pLink->QueueData(eGroup);
    pthread_mutex_lock(&group.lock);
    group.bWriteInFlight = false;
    if (pTransfer->status == LIBUSB_TRANSFER_CANCELLED && pLink->m_bShutdownWorkerThreads)
    {
        pthread_mutex_unlock(&group.lock);
        return;
    }
    if (pTransfer->status == LIBUSB_TRANSFER_COMPLETED)
    {
        ++data.ulWriteCompletedPackets;
        CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                        bSystemPort ? "%s::Successful Write of SystemPort Packet # : R:%lu, W:%lu ( Buf = %u, BMax = %u  )"
                                    : "%s::Successful Write of Devices Packet # : R:%lu, W:%lu ( Buf = %u, BMax = %u  )",
                        pLink->ActiveDevice, data.ulReadCompletedPackets, data.ulWriteCompletedPackets,
                        data.uiPendingWriteCount, data.uiPendingWriteCountMax);
        if (!data.bWriteActive)
            CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                            "%s::Write completed, but the Write Active Flag was not set", pLink->ActiveDevice);
        // Must be cleared before the next call, which otherwise would return at its active-write
        // test and leave the queue standing.
        data.bWriteActive = false;
        pLink->CheckForNeedingToSubmitNextWriteRequest(eGroup, false, __LINE__);
        pthread_mutex_unlock(&group.lock);
        return;
    }
    CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__,
                    bSystemPort ? "%s::SystemPort Write transfer status %d?" : "%s::Devices Write transfer status %d?",
                    pLink->ActiveDevice, static_cast<int>(pTransfer->status));
    if (!bSystemPort && pTransfer->status == LIBUSB_TRANSFER_NO_DEVICE)
    {
        // The device is gone: no pause brings it back, and the lane looks for it again once
        // the link has released it.
        CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                        "%s::Device gone, no pause before the exit", pLink->ActiveDevice);
    }
    else if (!bSystemPort)
    {
        CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Sleeping Before Call to Exit....");
        // A link already ending (shut down, or being released) has nothing to wait for: its
        // release needs this lock.
        LinuxUsbShared::PauseUnless(s_Waits.failedWritePause, [pLink] {
            return pLink->m_bShutdownRequested || pLink->m_bShutdownWorkerThreads;
        });
    }
    // From here on records queued for this group are not submitted. pAllocatedWrite keeps the
    // transfer for the release.
    group.pWrite = nullptr;
    pthread_mutex_unlock(&group.lock);
    CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s::Requesting Thread Shutdown",
                    pLink->ActiveDevice);
    pLink->RequestLinkShutdown();
}

void LinuxUsbThread::Legacy_ReadSystemPort_CallBack(libusb_transfer* pTransfer)
{
    ReadCallBack(GROUP_LEGACY_SYSTEMPORT, pTransfer);
}

void LinuxUsbThread::Legacy_WriteSystemPort_CallBack(libusb_transfer* pTransfer)
{
    WriteCallBack(GROUP_LEGACY_SYSTEMPORT, pTransfer);
}

void LinuxUsbThread::Legacy_ReadDevices_CallBack(libusb_transfer* pTransfer)
{
    ReadCallBack(GROUP_LEGACY_DEVICES, pTransfer);
}

void LinuxUsbThread::Legacy_WriteDevices_CallBack(libusb_transfer* pTransfer)
{
    WriteCallBack(GROUP_LEGACY_DEVICES, pTransfer);
}

void LinuxUsbThread::ScanCtl_ReadDevices_CallBack(libusb_transfer* pTransfer)
{
    ReadCallBack(GROUP_SCANCTL_DEVICES, pTransfer);
}

void LinuxUsbThread::ScanCtl_WriteDevices_CallBack(libusb_transfer* pTransfer)
{
    WriteCallBack(GROUP_SCANCTL_DEVICES, pTransfer);
}

void LinuxUsbThread::ConvCtl_ReadDevices_CallBack(libusb_transfer* pTransfer)
{
    ReadCallBack(GROUP_CONVCTL_DEVICES, pTransfer);
}

void LinuxUsbThread::ConvCtl_WriteDevices_CallBack(libusb_transfer* pTransfer)
{
    WriteCallBack(GROUP_CONVCTL_DEVICES, pTransfer);
}

// Start function of every worker. It finds its link through the slot, so the link must be entered
// in gLinuxUsbThreadArray before StartWorkerThreads runs; with an empty slot the thread ends
// without doing anything.
void* LinuxUsbThread::WorkerEntry(void* pArg)
{
    const WorkerDescription* pWorker = static_cast<const WorkerDescription*>(pArg);
    CallbackCapture(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "%s", pWorker->szStartLine);
    LinuxUsbThread* pLink = gLinuxUsbThreadArray[pWorker->nSlot];
    if (pLink == nullptr)
        return nullptr;
    // The link's workers carry the board's replies: on time as the link itself is.
    const RealTimeThreads::CallingThreadOnTime onTime(true, pWorker->szStartLine);
    if (pWorker->nGroup < 0)
        return pLink->SecMod_ProcessLibUsbEventLoop(nullptr);
    return pLink->DevicesProcessingThread(static_cast<GroupId>(pWorker->nGroup));
}

// Starts the event loop and one processing thread per group: three threads for the board, two for
// a controller. If one cannot be created the status becomes UIDS_FatalError, but the loop still
// tries the others, so those that did start must be ended and joined as usual.
void LinuxUsbThread::StartWorkerThreads()
{
    // Cleared before any thread exists. After a lost device the flag is still set from the last
    // shut-down, and new workers would leave their loops at once.
    m_bShutdownWorkerThreads = false;
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "(%s):%s : Creating Worker threads", ActiveDevice,
            "LinuxUsbThread::ConnectToDevice()");
    struct Start
    {
        const WorkerDescription* pWorker;
        pthread_t* pId;
        std::atomic<bool>* pRunning;
    };
    const Start legacy[] = {{&kWorkers[0], &SecMod_Process_thread, &m_processEventLoop},
                            {&kWorkers[3], &Legacy_ProcessSystemPort_thread, &m_LegacySystemPortProcessing},
                            {&kWorkers[4], &Legacy_ProcessDevices_thread, &m_LegacyDevicesProcessing}};
    const Start scanning[] = {{&kWorkers[1], &SecMod_Process_thread, &m_processEventLoop},
                              {&kWorkers[5], &ScanCtl_ProcessDevices_thread, &m_ScanCtlProcessing}};
    const Start conveyor[] = {{&kWorkers[2], &SecMod_Process_thread, &m_processEventLoop},
                              {&kWorkers[6], &ConvCtl_ProcessDevices_thread, &m_ConvCtlProcessing}};
    // Conveyor is the remaining case, taken when neither of the other two flags is set. Both
    // selections must test the flags in the same order, or the begin and end pointers would belong
    // to different arrays.
    const Start* pBegin = Legacy_Active ? legacy : ScanCtl_Active ? scanning : conveyor;
    const Start* pEnd = Legacy_Active ? std::end(legacy) : ScanCtl_Active ? std::end(scanning) : std::end(conveyor);
    for (const Start* pStart = pBegin; pStart != pEnd; ++pStart)
    {
        const Start& start = *pStart;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 2097152);
        // Running from now, so that clean-up waits for a thread that has not begun yet.
        *start.pRunning = true;
        const int nResult = pthread_create(start.pId, &attr, WorkerEntry, const_cast<WorkerDescription*>(start.pWorker));
        pthread_attr_destroy(&attr);
        if (nResult == 0)
        {
            // Holds just the threads that were really created, as joining an identifier that
            // pthread_create did not fill in is undefined.
            m_workerThreads.push_back(*start.pId);
            continue;
        }
        *start.pRunning = false;
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Create Thread FAILED..",
                "LinuxUsbThread::ConnectToDevice()");
        USB_InterfaceStatus = UIDS_FatalError;
    }
}

// Each flag is set before its thread is created and cleared by the thread as its last step. Once
// this returns false, JoinWorkers has next to nothing left to wait for.
bool LinuxUsbThread::WorkersRunning() const
{
    return m_processEventLoop || m_LegacySystemPortProcessing || m_LegacyDevicesProcessing || m_ScanCtlProcessing ||
           m_ConvCtlProcessing;
}

// m_bShutdownWorkerThreads must be set before this call; a processing thread woken without it
// checks its write queue and waits again. The event-loop thread waits inside libusb and not on
// these conditions, so it is not woken here.
void LinuxUsbThread::WakeWorkers()
{
    if (ArrayIndex == KIND_NONE)
        return;
    for (int nGroup : {static_cast<int>(GROUP_LEGACY_SYSTEMPORT), static_cast<int>(DevicesGroup())})
    {
        // Taking the lock closes a gap: a processing thread tests the shut-down flag and begins
        // its wait under the same lock, so the broadcast cannot fall between the two and be
        // missed.
        GroupLock lock(nGroup);
        pthread_cond_broadcast(&g_groups[nGroup].cond);
    }
}

void LinuxUsbThread::JoinWorkers()
{
    for (pthread_t thread : m_workerThreads)
        pthread_join(thread, nullptr);
    // Emptied so that a second call does not join the same threads again, which is undefined.
    m_workerThreads.clear();
}

// Completion callbacks run inside libusb_handle_events_timeout, on this thread, so anything slow
// in a callback delays all transfers of the link. The shut-down flag is read between two calls;
// with no events, a call can last the full eventWait.
void* LinuxUsbThread::SecMod_ProcessLibUsbEventLoop(void*)
{
    m_processEventLoop = true;
    while (!m_bShutdownWorkerThreads)
    {
        timeval tv;
        // Splits milliseconds into seconds and microseconds: 10000 gives 10 s and 0, and 1500
        // gives 1 s and 500000.
        tv.tv_sec = s_Waits.eventWait / 1000;
        tv.tv_usec = (s_Waits.eventWait % 1000) * 1000;
        const int nResult = libusb_handle_events_timeout(pSecModuleContext, &tv);
        if (nResult >= 0)
            continue;
        // An interrupted wait has lost nothing, so the loop just waits again. Other errors end the
        // loop and the link.
        if (nResult == LIBUSB_ERROR_INTERRUPTED)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                    "%s::Error libusb_handle_events_timeout..(Rtn=LIBUSB_ERROR_INTERRUPTED)", ActiveDevice);
            continue;
        }
        Capture(CaptureLevelType::CAPTURE_LEVEL_ERROR_SHUTDOWN, __LINE__,
                "%s :Error, unknown libusb_handle_events_timeout return code: %d", ActiveDevice, nResult);
        // Without its event loop the link can neither read nor write.
        RequestLinkShutdown();
        break;
    }
    DebugLine(__LINE__, "%s::shutting down", ActiveDevice);
    m_processEventLoop = false;
    return nullptr;
}

// Serves the system port as well as the devices groups. It sleeps on the group's condition and
// looks at the write queue when signalled. Normal traffic does not depend on it, as QueueRecords
// and WriteCallBack submit writes themselves.
void* LinuxUsbThread::DevicesProcessingThread(GroupId eGroup)
{
    std::atomic<bool>& bRunning = eGroup == GROUP_LEGACY_SYSTEMPORT ? m_LegacySystemPortProcessing
                                  : eGroup == GROUP_LEGACY_DEVICES  ? m_LegacyDevicesProcessing
                                  : eGroup == GROUP_SCANCTL_DEVICES ? m_ScanCtlProcessing
                                                                    : m_ConvCtlProcessing;
    bRunning = true;
    if (eGroup == GROUP_LEGACY_SYSTEMPORT)
        DebugLine(__LINE__, "%s::running....", ActiveDevice);
    LinuxUsbShared::EndpointGroup& group = g_groups[eGroup];
    while (!m_bShutdownWorkerThreads)
    {
        pthread_mutex_lock(&group.lock);
        timespec until;
        // pthread_cond_timedwait takes a point in time, not a duration, and measures it by the
        // realtime clock unless told otherwise.
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += s_Waits.workerWake / 1000;
        until.tv_nsec += (s_Waits.workerWake % 1000) * 1000000L;
        // Nanoseconds must stay below one second or the wait is refused. With 1500 ms added to
        // 10.7 s the fields hold 11 s and 1200000000 ns, which become 12 s and 200000000 ns.
        if (until.tv_nsec >= 1000000000L)
        {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        // The flag is tested again under the lock, because it may have been set, and WakeWorkers
        // may have finished, since the loop condition was read. Without the test the thread could
        // sleep for a whole workerWake.
        const int nResult = m_bShutdownWorkerThreads ? 0 : pthread_cond_timedwait(&group.cond, &group.lock, &until);
        if (nResult == ETIMEDOUT)
        {
            DebugLine(__LINE__, "%s::Timeout Waiting on Condition...", ActiveDevice);
            pthread_mutex_unlock(&group.lock);
            continue;
        }
        if (m_bShutdownWorkerThreads)
        {
            pthread_mutex_unlock(&group.lock);
            break;
        }
        QueueData(eGroup).ulTimeWhenConditionSignaled = SecMod_GetSystemTimeValue();
        const int nSubmitted = CheckForNeedingToSubmitNextWriteRequest(eGroup, false, __LINE__);
        DebugLine(__LINE__, nSubmitted == 1 ? "%s::Write Submitted from callback" : "%s::Did not submit write request",
                  ActiveDevice);
        pthread_mutex_unlock(&group.lock);
    }
    DebugLine(__LINE__, "%s::shutting down", ActiveDevice);
    bRunning = false;
    return nullptr;
}

// Takes the connection down in a fixed order: cancel, let the completions run, free the transfers,
// close the device, give up the slot. The worker threads must have ended and
// m_bShutdownWorkerThreads must still be set, so that the callbacks treat the cancellations as a
// normal end. Once ArrayIndex is KIND_NONE, a second call does nothing.
void LinuxUsbThread::ReleaseTransfers()
{
    if (ArrayIndex == KIND_NONE)
        return;
    const int nGroups[2] = {Legacy_Active ? static_cast<int>(GROUP_LEGACY_SYSTEMPORT) : -1,
                            static_cast<int>(DevicesGroup())};
    // Transfers still in flight are cancelled and their completions run before they are
    // freed; the event loop has ended, so this thread handles the events.
    bool bInFlight = false;
    for (int nGroup : nGroups)
    {
        if (nGroup < 0)
            continue;
        // The lock is given back before the events are handled below. The callbacks run on this
        // same thread and take it themselves, so holding it would block for good.
        GroupLock lock(nGroup);
        LinuxUsbShared::EndpointGroup& group = g_groups[nGroup];
        // Uses the allocated pointer, because pRead and pWrite may already be null after a
        // failure. A cancel that succeeds is merely a request; the transfer stays with libusb
        // until its callback has run.
        if (group.bReadInFlight && group.pAllocatedRead != nullptr)
            bInFlight |= libusb_cancel_transfer(group.pAllocatedRead) == 0;
        if (group.bWriteInFlight && group.pAllocatedWrite != nullptr)
            bInFlight |= libusb_cancel_transfer(group.pAllocatedWrite) == 0;
    }
    // At most 100 rounds with a wait of up to 50 ms each, so about 5 seconds, after which the
    // release goes on without the missing completions.
    for (int nRound = 0; bInFlight && nRound < 100 && pSecModuleContext != nullptr; ++nRound)
    {
        timeval tv = {0, 50000};
        libusb_handle_events_timeout(pSecModuleContext, &tv);
        // Worked out afresh in each round from the flags the callbacks clear, so the loop ends as
        // soon as no transfer of the link is in flight.
        bInFlight = false;
        for (int nGroup : nGroups)
        {
            if (nGroup < 0)
                continue;
            GroupLock lock(nGroup);
            bInFlight |= g_groups[nGroup].bReadInFlight || g_groups[nGroup].bWriteInFlight;
        }
    }
    for (int nGroup : nGroups)
    {
        if (nGroup < 0)
            continue;
        GroupLock lock(nGroup);
        LinuxUsbShared::EndpointGroup& group = g_groups[nGroup];
        // A transfer that never came back is left alone rather than freed under libusb.
        if (!group.bReadInFlight)
            libusb_free_transfer(group.pAllocatedRead);
        if (!group.bWriteInFlight)
            libusb_free_transfer(group.pAllocatedWrite);
        // Also cleared for a transfer that was not freed, so that nothing in the group refers to
        // it any more.
        group.pRead = group.pWrite = group.pAllocatedRead = group.pAllocatedWrite = nullptr;
    }
    if (devh != nullptr)
    {
        // The interface is released while the handle is still open, and the handle is closed after
        // the transfers made for it are done with.
        libusb_release_interface(devh, UsbDeviceIds::kInterface);
        libusb_close(devh);
        devh = nullptr;
    }
    // Given up after the completions have run: the callbacks find the link through this slot, and
    // with it empty they would return before clearing the in-flight flags. The comparison leaves
    // the slot alone if another link has taken it.
    if (gLinuxUsbThreadArray[ArrayIndex] == this)
        gLinuxUsbThreadArray[ArrayIndex] = nullptr;
    ArrayIndex = KIND_NONE;
}

// LinuxUsbThread: the USB link to the security-module board or to one lane controller
// (scanning or conveyor). The parent sends board packets ("QUOR_COMM_SEND_DATA"
// DevicePackets); each becomes a 64-byte USB record queued for the endpoint group that
// serves its port. Records read from the device go back to the parent as
// "QUOR_COMM_DATA_RECEIVED" DevicePackets, pieces (commands 7, 8) joined first.
//
// Threads of one link: the link thread itself (queues records), one libusb event-loop
// thread (runs every completion callback) and one processing thread per endpoint group.
// The callbacks and worker entries have no object: they find their link thread in
// gLinuxUsbThreadArray by device kind, so a process runs at most one link per kind.
//
// Locking: each endpoint group has one plain mutex that guards its transfers, buffers,
// write queue and (devices group) the reassembly buffer. It is held while the link thread
// queues a record, during each completion callback and while a processing thread acts.
// No two group locks are ever held together.
//
// Shut-down: Cleanup closes the board's ports, sets m_bShutdownWorkerThreads, waits for
// this link's worker threads to end, cancels and frees the transfers, closes the device
// and releases the libusb context. A failed transfer ends the connection: the parent gets
// "QUOR_COMM_DISCONNECTED", the device and its transfers are released (the libusb context
// stays, no port closes are queued) and the thread searches again; found again, the
// board's ports 1 to 6 are closed and the parent gets "QUOR_COMM_CONNECTED". Only a
// shut-down packet ends the thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "CaldenEnums.h"
#include "CommBinaryTransformer_SecurityModule_Protocol.h"
#include "SyncContainers.h"
#include "ThreadBase.h"
#include "WinTypes.h"
#include "ZelkString.h"

struct libusb_context;
struct libusb_device_handle;
struct libusb_transfer;
class EventPacket;

class LinuxUsbThread : public ThreadBase
{
public:
    enum USB_InterfaceDeviceStatus
    {
        UIDS_FatalError = 1000,
        UIDS_UnInitialized = 1001,
        UIDS_Initialized = 1002,
        UIDS_Claimed = 1003,
        UIDS_Ready = 1004
    };

    // Slots of gLinuxUsbThreadArray, one per device kind (0 is never used).
    enum DeviceKind
    {
        KIND_NONE = 0,
        KIND_LEGACY = 1,
        KIND_SCANCTL = 2,
        KIND_CONVCTL = 3
    };

    // Whether the board is connected and ready now (any thread): the host tells its
    // operator when the board goes and comes back.
    bool BoardConnected() const { return m_bBoardConnected; }

    typedef CommBinaryTransformer_SecurityModule_Protocol::USB_DataMsgStru USB_DataMsgStru;
    typedef USB_DataMsgStru USB_DataMsg;

    // Write-queue state of one endpoint group; guarded by the group's lock.
    struct SecMod_WriteQueue_Data
    {
        unsigned long ulReadCompletedPackets;
        unsigned long ulWriteCompletedPackets;
        bool bWriteActive;
        unsigned int uiPendingWriteCount;
        unsigned int uiPendingWriteCountMax;
        std::deque<USB_DataMsg*> qPendingWritePackets; // owned, oldest first
        unsigned long ulTimeWhenConditionSignaled;
        unsigned long ulTimeWhenWriteLastSubmitted;
        unsigned long ulTimeOfLastWriteComplete;
        unsigned long ulTimeOfFirstQueuedDataPacket;
    };
    typedef SecMod_WriteQueue_Data SecMod_SystemPort_Data_Stru;
    typedef SecMod_WriteQueue_Data SecMod_Devices_Data_Stru;

    // The waits the design fixes, in milliseconds. The defaults are the lane's; tests set
    // them short before a link thread starts.
    struct Waits
    {
        long searchRetry = 5000;        // between two device searches
        long controllerFirmware = 2000; // after a controller opened
        long controllerWrite = 1000;    // before a controller write after a non-data one
        long workerWake = 5000;         // a processing thread's wait on its condition
        long eventWait = 10000;         // one libusb event wait
        long failedWritePause = 10000;  // after a failed devices write, lock held (not for a device gone)
        long cleanupPause = 1000;       // before the workers are told to end, and their poll
        long idlePoll = 1000;           // the queue poll of a link that did not connect
    };
    static Waits s_Waits;

    // The link threads of the process by kind (slot 1 board, 2 scanning, 3 conveyor); not
    // owned. Written by the link thread when its device opens.
    static LinuxUsbThread* gLinuxUsbThreadArray[4];
    // Switch files, set by a constructor when present; never cleared.
    static bool bDisplayExtendedDebug;
    static bool bTraceUsbDataPackets;
    static bool bCaptureUsbDatapackets;

    // Constructed, not started: switch files read, libusb context created.
    LinuxUsbThread();
    // Deletes queued records and buffered writes; the thread must have ended.
    ~LinuxUsbThread() override;

    // A new DevicePacket "QUOR_EVENT_DEVICE_CONNECTED" from szUniqueId, owned by the caller.
    virtual EventPacket* GetConnectedMsg(zelkString szUniqueId);

    // ---- libusb completion callbacks (event-loop thread; find their link by kind) ----
    static void Legacy_ReadSystemPort_CallBack(libusb_transfer* pTransfer);
    static void Legacy_WriteSystemPort_CallBack(libusb_transfer* pTransfer);
    static void Legacy_ReadDevices_CallBack(libusb_transfer* pTransfer);
    static void Legacy_WriteDevices_CallBack(libusb_transfer* pTransfer);
    static void ScanCtl_ReadDevices_CallBack(libusb_transfer* pTransfer);
    static void ScanCtl_WriteDevices_CallBack(libusb_transfer* pTransfer);
    static void ConvCtl_ReadDevices_CallBack(libusb_transfer* pTransfer);
    static void ConvCtl_WriteDevices_CallBack(libusb_transfer* pTransfer);

protected:
    // Endpoint groups: the board's system port, and the devices group of each kind (the
    // group index equals the kind for the devices groups).
    enum GroupId
    {
        GROUP_LEGACY_SYSTEMPORT = 0,
        GROUP_LEGACY_DEVICES = 1,
        GROUP_SCANCTL_DEVICES = 2,
        GROUP_CONVCTL_DEVICES = 3,
        GROUP_COUNT = 4
    };

    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;

    // Searches until the device opens or a shut-down packet comes, then claims it and
    // starts the transfers. bReconnecting: the device was lost before.
    void ConnectToDevice(bool bReconnecting = false);
    // One connection: true when the device was lost, or a reconnection failed part-way,
    // and it must be looked for again.
    bool RunConnection(bool bReconnecting);
    void ProcessQueueEvent();
    void ProcessOutgoingEventPacket(EventPacket* pPacket);
    // Builds a board command from text and routes it; 0 when routed, else a refusal code.
    int FormatAndSendDataToSecurityModule(BYTE DeviceAddress, BYTE DeviceCommand, zelkString RawData);
    int SecMod_CloseSecurityModulePorts();
    // Callers hold the group's lock. DataCommand stays the caller's.
    int SecMod_SystemPort_SendCommandToSecurityModule(BYTE DeviceAddress, BYTE DeviceCommand, BYTE* DataCommand,
                                                      unsigned int DataCommandLen);
    int SecMod_Devices_SendCommandToSecurityModule(BYTE DeviceAddress, BYTE DeviceCommand, BYTE* DataCommand,
                                                   unsigned int DataCommandLen);

    void SendConnectMessage();
    void SendDisconnectMessage();
    void SendErrorMessage(zelkString sError);
    void ProcessReadEvent();
    void ProcessWriteEvent();
    void ProcessCommWaitEvent();
    void PurgeEventQueues(bool bDelete);
    void Cleanup();

    int SecMod_AllocTransfers();
    int SecMod_SubmitInitialReadRequests();
    // A new record (owned by the caller, freed with delete) holding at most 60 data bytes.
    USB_DataMsg* SecMod_AllocateAndPopulateUSBDataPacket(unsigned char DeviceAddress, unsigned char DeviceCommand,
                                                         unsigned char* DataCommand, unsigned int DataCommandLen);
    int AddUSBCheckSumInDataPacket(USB_DataMsgStru& USB_MsgData);
    // The caller holds the group's lock.
    int SecMod_SystemPort_CheckForNeedingToSubmitNextWriteRequest(bool bCalledAfterAddingEntry, unsigned int uiLine);
    int SecMod_Devices_CheckForNeedingToSubmitNextWriteRequest(bool bCalledAfterAddingEntry, unsigned int uiLine);

    // What a read completion does with the bytes it got, under the group's lock: the
    // record (or the joined pieces) goes to the parent. Reads never pass the 65 bytes of
    // pBuffer; nActualLength may be anything.
    void ProcessSystemPortRead(const unsigned char* pBuffer, int nActualLength);
    void ProcessDevicesRead(const unsigned char* pBuffer, int nActualLength);

    // Worker bodies (pArg unused).
    void* SecMod_ProcessLibUsbEventLoop(void* pArg);
    void* DevicesProcessingThread(GroupId eGroup);

    HANDLE h_array[10];
    int m_nHandleCount;
    ZelkQuor::SyncQueue<EventPacket> m_bufferedWritesQueue;
    std::atomic<bool> m_bShutdownRequested;
    bool m_bMessagesRemaingToBeProcessedAfterShutdownRequested;
    std::atomic<bool> m_bShutdownWorkerThreads;
    libusb_context* pSecModuleContext;
    libusb_device_handle* devh;
    SecMod_SystemPort_Data_Stru SecMod_Protected__SystemPort_Data;
    SecMod_Devices_Data_Stru SecMod_Protected__Devices_Data;
    std::atomic<int> USB_InterfaceStatus;
    bool Legacy_Active;
    bool ScanCtl_Active;
    bool ConvCtl_Active;
    const char* ActiveDevice;
    int ArrayIndex;
    pthread_t SecMod_Process_thread;
    pthread_t Legacy_ProcessSystemPort_thread;
    pthread_t Legacy_ProcessDevices_thread;
    pthread_t ScanCtl_ProcessDevices_thread;
    pthread_t ConvCtl_ProcessDevices_thread;
    unsigned char DevicesReadIncompleteData[255];
    unsigned char DevicesReadIncompleteDataLength;

    // Running flags of this link's worker threads.
    std::atomic<bool> m_processEventLoop;
    std::atomic<bool> m_LegacySystemPortProcessing;
    std::atomic<bool> m_LegacyDevicesProcessing;
    std::atomic<bool> m_ScanCtlProcessing;
    std::atomic<bool> m_ConvCtlProcessing;
    // The link failed after connecting; the parent is told once per connection.
    std::atomic<bool> m_bLinkFailed;
    // A shut-down packet was taken (a link failure alone does not end the thread).
    bool m_bShutdownPacketTaken;
    // The worker threads started, joined by Cleanup once their running flags are clear.
    std::vector<pthread_t> m_workerThreads;

private:
    std::atomic<bool> m_bBoardConnected{false};
    // Asks for a pause before the next devices write; shared by all links of the process.
    static std::atomic<bool> bsDelayNextWriteRequest;

    // The devices group of the opened kind.
    GroupId DevicesGroup() const;
    SecMod_WriteQueue_Data& QueueData(GroupId eGroup);
    // Under the group's lock: queues the records of one packet (pieces of 60 bytes for a
    // longer one) and asks for a submission.
    void QueueRecords(GroupId eGroup, BYTE DeviceAddress, BYTE DeviceCommand, BYTE* DataCommand,
                      unsigned int DataCommandLen);
    int CheckForNeedingToSubmitNextWriteRequest(GroupId eGroup, bool bCalledAfterAddingEntry, unsigned int uiLine);
    // Routes one packet like ProcessOutgoingEventPacket; szCaller names the caller in
    // the warnings.
    int RouteToDevice(BYTE DeviceAddress, BYTE DeviceCommand, BYTE* pData, unsigned int nLength, const char* szCaller);
    bool ControllerFilterPasses(BYTE DeviceAddress, BYTE DeviceCommand, const BYTE* pData, unsigned int nLength);
    // Clears the opened kind's transfer pointers and buffers.
    void PrepareKindGroups();
    void StartWorkerThreads();
    bool WorkersRunning() const;
    // Wakes the processing threads so that they see m_bShutdownWorkerThreads at once.
    void WakeWorkers();
    void JoinWorkers();
    // Sleeps between two searches, looking at the queue for a shut-down packet.
    void WaitBeforeNextSearch();
    // True while a shutdown packet waits in the queue (it stays there).
    bool ShutdownPacketQueued();
    // Pauses up to nMs, in short slices, ending early once shut-down is requested or its
    // packet is queued.
    void PauseUnlessShutdownQueued(long nMs);
    // Marks the link failed, asks the loop to end and wakes it. Any thread.
    void RequestLinkShutdown();
    void PostToParent(EventPacket* pPacket);
    void PostDataReceived(const unsigned char* pData, int nLength);
    void TraceRecord(const char* szHeader, const unsigned char* pRecord, int nAvailable);
    void ReleaseTransfers();
    // True while a record waits in a write queue of the opened kind or its write is not yet
    // completed.
    bool WritesPending();
    // Ends the worker threads, frees the transfers and closes the device (the context stays).
    void StopWorkersAndReleaseDevice();
    // After a lost device: released, write queues emptied, ready for a new search.
    void ReleaseLostDevice();
    // Deletes the send packets in the queue; other packets stay in their order.
    void DropQueuedSends();
    void Capture(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));
    void DebugLine(unsigned int uiLine, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));

    static void ReadCallBack(GroupId eGroup, libusb_transfer* pTransfer);
    static void WriteCallBack(GroupId eGroup, libusb_transfer* pTransfer);
    static void* WorkerEntry(void* pArg);
    static unsigned long SecMod_GetSystemTimeValue();
};

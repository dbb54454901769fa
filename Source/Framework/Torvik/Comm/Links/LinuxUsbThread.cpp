// LinuxUsbThread: construction, the device search, the main loop and the routing of
// outgoing board packets. The transfers, callbacks and worker threads are in
// LinuxUsbTransfers.cpp.
#include "LinuxUsbThread.h"

#include <libusb.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "LinuxUsbThreadShared.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "UsbDeviceIds.h"

namespace
{

// Refusal codes of FormatAndSendDataToSecurityModule; the codes of refused commands are
// the command numbers themselves.
const int kRefusedInitPortAddress = 101;
const int kRefusedLoopbackAddress = 102;
const int kRefusedUnknownCommand = 100;
const int kRefusedNoDevice = 103;

// Board commands the link routes.
const BYTE SECMOD_PORT_SYSTEM_PORT = 0;
const BYTE SECMOD_DC_INIT_PORT = 1;
const BYTE SECMOD_DC_OPEN_PORT = 2;
const BYTE SECMOD_DC_CLOSE_PORT = 3;
const BYTE SECMOD_DC_PACKET_DATA = 6;
const BYTE SECMOD_DC_READY_COMPLETE = 11;
const BYTE SECMOD_DC_CONFIG_TRACING = 12;
const BYTE SECMOD_DC_RESET_BUTTON = 13;
const BYTE SECMOD_DC_POWER_COMMAND = 14;
const BYTE SECMOD_DC_COMM_ERROR = 15;
const BYTE SECMOD_DC_SYSTEM_LOOPBACK = 160;
const BYTE SECMOD_DC_RESET_USB_BUFFERS = 242;
// The only port a controller serves.
const BYTE kControllerPort = 6;

// The switch files and their lines when present and absent.
struct SwitchFile
{
    const char* szPath;
    bool* pSwitch;
    const char* szPresent;
    const char* szAbsent;
};

} // namespace

LinuxUsbThread::Waits LinuxUsbThread::s_Waits;
LinuxUsbThread* LinuxUsbThread::gLinuxUsbThreadArray[4] = {nullptr, nullptr, nullptr, nullptr};
bool LinuxUsbThread::bDisplayExtendedDebug = false;
bool LinuxUsbThread::bTraceUsbDataPackets = false;
bool LinuxUsbThread::bCaptureUsbDatapackets = false;

LinuxUsbThread::LinuxUsbThread()
    : m_nHandleCount(0), m_bShutdownRequested(false), m_bMessagesRemaingToBeProcessedAfterShutdownRequested(true),
      m_bShutdownWorkerThreads(false), pSecModuleContext(nullptr), devh(nullptr), SecMod_Protected__SystemPort_Data(),
      SecMod_Protected__Devices_Data(), USB_InterfaceStatus(UIDS_UnInitialized), Legacy_Active(false),
      ScanCtl_Active(false), ConvCtl_Active(false), ActiveDevice("Unknown"), ArrayIndex(KIND_NONE),
      SecMod_Process_thread(), Legacy_ProcessSystemPort_thread(), Legacy_ProcessDevices_thread(),
      ScanCtl_ProcessDevices_thread(), ConvCtl_ProcessDevices_thread(), DevicesReadIncompleteData(),
      DevicesReadIncompleteDataLength(0), m_processEventLoop(false), m_LegacySystemPortProcessing(false),
      m_LegacyDevicesProcessing(false), m_ScanCtlProcessing(false), m_ConvCtlProcessing(false), m_bLinkFailed(false),
      m_bShutdownPacketTaken(false)
{
    GenerateClassName("LinuxUsbThread");
    RunsOnTime();
    for (HANDLE& h : h_array)
        h = nullptr;

    const SwitchFile switches[] = {
        {"..\\Config\\LinuxUsbThread.Enable.Debug", &bDisplayExtendedDebug,
         "Debug Logging ENABLED for this class on File: '%s'",
         "Debug Logging DISABLED for this class, File: '%s' Does not exist"},
        {"..\\Config\\LinuxUsbThread.Enable.TraceUsbDataPackets", &bTraceUsbDataPackets,
         "USB Data trace ENABLED for this class on File: '%s'",
         "USB Data trace DISABLED for this class, File: '%s' Does not exist"},
        {"..\\Config\\LinuxUsbThread.Enable.CaptureUsbDatapackets", &bCaptureUsbDatapackets,
         "USB Data Capture ENABLED for this class on File: '%s'",
         "USB Data Capture DISABLED for this class, File: '%s' Does not exist"},
    };
    for (const SwitchFile& file : switches)
    {
        const zelkString strPath = SupportFunc::GetPlatformPath(file.szPath);
        const bool bPresent = SupportFunc::FileExists(strPath);
        if (bPresent)
            *file.pSwitch = true;
        const char* szLine = bPresent ? file.szPresent : file.szAbsent;
        Trace(szLine, strPath.c_str());
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, szLine, strPath.c_str());
    }

    if (libusb_init(&pSecModuleContext) != 0)
    {
        pSecModuleContext = nullptr;
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "failed to initialise libusb");
        USB_InterfaceStatus = UIDS_FatalError;
    }
    else
    {
        libusb_set_option(pSecModuleContext, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_INFO);
    }
}

LinuxUsbThread::~LinuxUsbThread()
{
    if (bDisplayExtendedDebug)
        Trace("LUSB::Shutting Down USB Communications");
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "LinuxUsbThread::~LinuxUsbThread() - Done");
    for (SecMod_WriteQueue_Data* pData : {&SecMod_Protected__SystemPort_Data, &SecMod_Protected__Devices_Data})
    {
        for (USB_DataMsg* pRecord : pData->qPendingWritePackets)
            delete pRecord;
        pData->qPendingWritePackets.clear();
    }
    for (int i = 0; i < m_nHandleCount; ++i)
    {
        // Index 3 is the queue's own wait object.
        if (i != 3 && h_array[i] != nullptr)
            CloseHandle(h_array[i]);
    }
    // A thread that never ran its clean-up still holds its libusb context.
    ReleaseTransfers();
    if (pSecModuleContext != nullptr)
        libusb_exit(pSecModuleContext);
}

EventPacket* LinuxUsbThread::GetConnectedMsg(zelkString szUniqueId)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    return pFactory ? pFactory->GetNewDevicePacket("QUOR_EVENT_DEVICE_CONNECTED", szUniqueId.c_str()) : nullptr;
}

void LinuxUsbThread::Capture(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    const std::string strText = LinuxUsbShared::FormatText(szFormat, args);
    va_end(args);
    pCapture->CaptureExt(eLevel, 0, __FILE__, uiLine, "%s", strText.c_str());
}

void LinuxUsbThread::DebugLine(unsigned int uiLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (!bDisplayExtendedDebug || pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    const std::string strText = LinuxUsbShared::FormatText(szFormat, args);
    va_end(args);
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, __FILE__, uiLine, "%s", strText.c_str());
}

void LinuxUsbThread::Initialize()
{
    m_nHandleCount = 5;
    h_array[0] = CreateEvent(nullptr, TRUE, FALSE, nullptr); // read
    h_array[1] = CreateEvent(nullptr, TRUE, FALSE, nullptr); // write
    h_array[2] = CreateEvent(nullptr, TRUE, FALSE, nullptr); // close connection
    h_array[3] = m_Eventque.GetWaitLockPtr();
    h_array[4] = CreateEvent(nullptr, TRUE, FALSE, nullptr); // comm wait
    for (int i = 0; i < m_nHandleCount; ++i)
    {
        if (h_array[i] == nullptr)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Error creating Windows event handles.");
            m_bShutdownRequested = true;
            return;
        }
    }
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "LinuxUsb thread has finished initializing.");
}

void LinuxUsbThread::HandleEvent(EventPacket*)
{
}

bool LinuxUsbThread::ShutdownPacketQueued()
{
    for (size_t i = 0;; ++i)
    {
        EventPacket* pPacket = m_Eventque.GetItem(i);
        if (pPacket == nullptr)
            return false;
        if (pPacket->GetPacketID() == EventPacket::SHUTDOWN_PACKET_ID)
            return true;
    }
}

void LinuxUsbThread::PauseUnlessShutdownQueued(long nMs)
{
    LinuxUsbShared::PauseUnless(nMs, [this] { return m_bShutdownRequested || ShutdownPacketQueued(); });
}

void LinuxUsbThread::WaitBeforeNextSearch()
{
    // A shut-down packet ends the search; everything else waits for the device.
    PauseUnlessShutdownQueued(s_Waits.searchRetry);
    if (!m_bShutdownRequested && ShutdownPacketQueued())
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Shutting down...");
        m_bShutdownRequested = true;
        m_bShutdownPacketTaken = true;
    }
}

void LinuxUsbThread::ConnectToDevice(bool bReconnecting)
{
    const char* szFunction = "LinuxUsbThread::ConnectToDevice()";
    const zelkString strInit = GetInitializeString();
    const zelkString strName = GetUniqueName();
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s, Init='%s'", szFunction, strInit.c_str());
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s, Name='%s'", szFunction, strName.c_str());

    const bool bConveyor =
        std::strstr(strInit.c_str(), "Conveyor") != nullptr || std::strstr(strName.c_str(), "Conveyor") != nullptr;
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
            bConveyor ? "%s : Searching for Conveyor Controller"
                      : "%s : Searching for Security Module or Scanning Unit Controller",
            szFunction);

    struct Candidate
    {
        uint16_t uVendor;
        uint16_t uProduct;
        DeviceKind eKind;
        const char* szTag;
        const char* szTraceName;
    };
    const Candidate board = {UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId, KIND_LEGACY, "SecM",
                             "Legacy - Security Module"};
    const Candidate scanning = {UsbDeviceIds::kControllerVendorId, UsbDeviceIds::kScanningControllerProductId,
                                KIND_SCANCTL, "Scan", "Vantrel - Scanning Controller"};
    const Candidate conveyor = {UsbDeviceIds::kControllerVendorId, UsbDeviceIds::kConveyorControllerProductId,
                                KIND_CONVCTL, "Conv", "Vantrel - Conveyor Controller"};

    if (USB_InterfaceStatus == UIDS_UnInitialized)
    {
        while (!m_bShutdownRequested)
        {
            const Candidate* pOpened = nullptr;
            for (const Candidate* pCandidate : {bConveyor ? &conveyor : &board, bConveyor ? nullptr : &scanning})
            {
                if (pCandidate == nullptr)
                    continue;
                devh = libusb_open_device_with_vid_pid(pSecModuleContext, pCandidate->uVendor, pCandidate->uProduct);
                if (devh != nullptr)
                {
                    pOpened = pCandidate;
                    break;
                }
            }
            if (pOpened != nullptr)
            {
                USB_InterfaceStatus = UIDS_Initialized;
                Trace("LUSB::USB Device Opened: %s", pOpened->szTraceName);
                Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "LUSB::USB Device Opened: %s",
                        pOpened->szTraceName);
                ActiveDevice = pOpened->szTag;
                Legacy_Active = pOpened->eKind == KIND_LEGACY;
                ScanCtl_Active = pOpened->eKind == KIND_SCANCTL;
                ConvCtl_Active = pOpened->eKind == KIND_CONVCTL;
                ArrayIndex = pOpened->eKind;
                gLinuxUsbThreadArray[ArrayIndex] = this;
                PrepareKindGroups();
                std::memset(DevicesReadIncompleteData, 0, sizeof(DevicesReadIncompleteData));
                DevicesReadIncompleteDataLength = 0;
                break;
            }
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Could not find/open device", szFunction);
            Trace("LUSB::Could Not Find Any of our devices, try again in 5 Seconds");
            WaitBeforeNextSearch();
            USB_InterfaceStatus = UIDS_FatalError;
        }
    }

    if (ScanCtl_Active || ConvCtl_Active)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Sleep 2 Seconds for Security Module Firmware");
        Trace("Sleep 2 Seconds for Security Module Firmware");
        LinuxUsbShared::Pause(s_Waits.controllerFirmware);
    }

    if (USB_InterfaceStatus == UIDS_Initialized)
    {
        const int nResult = libusb_claim_interface(devh, UsbDeviceIds::kInterface);
        if (nResult == 0)
        {
            USB_InterfaceStatus = UIDS_Claimed;
            Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "(%s):%s : claimed security module",
                    ActiveDevice, szFunction);
        }
        else
        {
            USB_InterfaceStatus = UIDS_FatalError;
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "(%s):%s : sb_claim_interface error %d %s",
                    ActiveDevice, szFunction, nResult, std::strerror(-nResult));
        }
    }

    if (USB_InterfaceStatus == UIDS_Claimed)
    {
        DebugLine(__LINE__, "Allocating Transfers...");
        if (SecMod_AllocTransfers() != 0)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Allocating Transfers FAILED...",
                    szFunction);
            USB_InterfaceStatus = UIDS_FatalError;
        }
        else
        {
            USB_InterfaceStatus = UIDS_Ready;
        }
    }

    if (USB_InterfaceStatus == UIDS_Ready)
        StartWorkerThreads();

    if (USB_InterfaceStatus == UIDS_Ready)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s : Submitting Initial Request...", szFunction);
        if (SecMod_SubmitInitialReadRequests() < 0)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                    "%s : Error Submiting Initial USB Security Module Read Requests", szFunction);
            USB_InterfaceStatus = UIDS_FatalError;
            // After a loss the parent has heard of it already; it hears nothing more until
            // a connection succeeds.
            if (!bReconnecting)
                SendDisconnectMessage();
        }
    }

    if (USB_InterfaceStatus == UIDS_Ready)
    {
        // What was queued for the lost device is not sent to the new one: its owners
        // replay their set-up once they hear of the connection.
        if (bReconnecting)
            DropQueuedSends();
        Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s::Closing All Ports before Starting Processing..",
                szFunction);
        SecMod_CloseSecurityModulePorts();
    }
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s:LinuxUsb thread has finished connecting.",
            ActiveDevice);
}

void LinuxUsbThread::ThreadQueueImpl()
{
    // A board lost after connecting is released and looked for again, so that the lane
    // gets it back without a restart; only a shut-down packet ends the thread.
    bool bReconnecting = false;
    while (RunConnection(bReconnecting))
    {
        m_bBoardConnected = false;
        // A reconnection that failed part-way never became ready.
        const bool bStepFailed = USB_InterfaceStatus != UIDS_Ready;
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                bStepFailed ? "(%s) : Reconnection failed, searching again" : "(%s) : Device lost, searching for it again",
                ActiveDevice);
        ReleaseLostDevice();
        // The device is still there: without the search's pause a step that keeps failing
        // would reopen it at once, over and over.
        if (bStepFailed)
            WaitBeforeNextSearch();
        bReconnecting = true;
    }
    Cleanup();
}

bool LinuxUsbThread::RunConnection(bool bReconnecting)
{
    const char* szFunction = "LinuxUsbThread::ThreadQueueImpl";
    ConnectToDevice(bReconnecting);
    if (USB_InterfaceStatus == UIDS_Ready)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s : Send connection established", szFunction);
        if (m_Eventque.getSize() > 0)
            ProcessQueueEvent();
        SendConnectMessage();
        m_bBoardConnected = true;
        m_bMessagesRemaingToBeProcessedAfterShutdownRequested = true;
        while (!m_bShutdownRequested || m_bMessagesRemaingToBeProcessedAfterShutdownRequested)
        {
            // A shut-down taken while connecting leaves nothing to wait for.
            const bool bNothingToWaitFor = m_bShutdownRequested && m_Eventque.getSize() == 0;
            while (!bNothingToWaitFor)
            {
                try
                {
                    const DWORD nIndex = WaitForMultipleObjects(m_nHandleCount, h_array, FALSE, -1);
                    switch (nIndex)
                    {
                    case 0:
                        ResetEvent(h_array[0]);
                        DebugLine(__LINE__, "[%s] Read Event Triggered ", GetUniqueName().c_str());
                        ProcessReadEvent();
                        break;
                    case 1:
                        ResetEvent(h_array[1]);
                        DebugLine(__LINE__, "[%s] Write Event Triggered", GetUniqueName().c_str());
                        ProcessWriteEvent();
                        break;
                    case 2:
                        // Signalled once by a failing link; the loop ends on its flag.
                        ResetEvent(h_array[2]);
                        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                                "[%s] Close Connection Event Triggered", GetUniqueName().c_str());
                        break;
                    case 3:
                        ProcessQueueEvent();
                        break;
                    case 4:
                        ResetEvent(h_array[4]);
                        ProcessCommWaitEvent();
                        break;
                    default:
                        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Error Condition at Line # %d",
                                szFunction, 1);
                        break;
                    }
                }
                catch (...)
                {
                    ThreadCancel::PassOn();
                    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Error Condition at Line # %d",
                            szFunction, 2);
                }
                if (m_bShutdownRequested)
                    break;
            }

            if (m_bLinkFailed)
            {
                // Nothing more can reach the lost device: no draining, no port closes.
                SendDisconnectMessage();
                Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Link failed", szFunction);
                return !m_bShutdownPacketTaken;
            }
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Processing Pending Packets During Shutdown",
                    szFunction);
            if (m_Eventque.getSize() > 0)
                continue;
            if (m_bufferedWritesQueue.getSize() == 0)
                m_bMessagesRemaingToBeProcessedAfterShutdownRequested = false;
        }
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Thread Exiting", szFunction);
    }
    else if (bReconnecting && !m_bShutdownRequested)
    {
        // A failed step of a reconnection goes back to the search, as the loss did.
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Error Reconnecting Linux Security Module : %d",
                szFunction, static_cast<int>(USB_InterfaceStatus));
        return true;
    }
    else
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s : Error Processing Linux Security Module : %d",
                szFunction, static_cast<int>(USB_InterfaceStatus));
        while (!m_bShutdownRequested)
        {
            if (m_Eventque.getSize() > 0)
                ProcessQueueEvent();
            // The shut-down packet is taken at once, not at the next poll.
            if (!m_bShutdownRequested)
                PauseUnlessShutdownQueued(s_Waits.idlePoll);
        }
    }
    return false;
}

void LinuxUsbThread::ProcessQueueEvent()
{
    EventPacket* pPacket = m_Eventque.dequeue(false);
    if (pPacket == nullptr)
        return;
    try
    {
        const zelkString strId = pPacket->GetPacketID();
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Shutting down...");
            m_bShutdownRequested = true;
            m_bShutdownPacketTaken = true;
            m_bMessagesRemaingToBeProcessedAfterShutdownRequested =
                m_Eventque.getSize() > 0 || m_bufferedWritesQueue.getSize() > 0;
        }
        else if (strId == EventPacket::COMM_SEND_DATA_PACKET_ID)
        {
            ProcessOutgoingEventPacket(pPacket);
        }
        else
        {
            Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Ignoring packet from queue: '%s' (source: '%s')",
                    strId.c_str(), pPacket->GetSourceName().c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Capture(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__, "ProcessQueueEvent(): Unhandled Exception!!!");
    }
    delete pPacket;
}

void LinuxUsbThread::ProcessOutgoingEventPacket(EventPacket* pPacket)
{
    if (pPacket == nullptr)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                "ProcessOutgoingEventPacket() called with a NULL event packet pointer");
        return;
    }
    DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket);
    if (pDevice == nullptr)
    {
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                "ProcessOutgoingEventPacket: Invalid event packet pointer");
        return;
    }
    try
    {
        DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
        const BYTE uCommand = pMsg->DeviceCommand;
        switch (uCommand)
        {
        case SECMOD_DC_INIT_PORT:
        case SECMOD_DC_OPEN_PORT:
        case SECMOD_DC_CLOSE_PORT:
        case SECMOD_DC_PACKET_DATA:
        case SECMOD_DC_CONFIG_TRACING:
        case SECMOD_DC_POWER_COMMAND:
        case SECMOD_DC_SYSTEM_LOOPBACK:
        case SECMOD_DC_RESET_USB_BUFFERS:
            break;
        default:
            Capture(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__, "Unsupported Device Command %u in event packet",
                    static_cast<unsigned>(uCommand));
            return;
        }
        DebugLine(__LINE__, "Processing Device Command:%u for Port %u in event packet", static_cast<unsigned>(uCommand),
                  static_cast<unsigned>(pMsg->DeviceAddress));
        RouteToDevice(pMsg->DeviceAddress, uCommand, pMsg->DeviceData, pMsg->DataLength,
                      "ProcessOutgoingEventPacket()");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Capture(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__, "Error Processing Device Packet");
    }
}

int LinuxUsbThread::RouteToDevice(BYTE DeviceAddress, BYTE DeviceCommand, BYTE* pData, unsigned int nLength,
                                  const char* szCaller)
{
    if (!Legacy_Active && !ScanCtl_Active && !ConvCtl_Active)
        return kRefusedNoDevice;
    if (DeviceAddress == SECMOD_PORT_SYSTEM_PORT)
    {
        if (Legacy_Active)
        {
            LinuxUsbShared::GroupLock lock(GROUP_LEGACY_SYSTEMPORT);
            return SecMod_SystemPort_SendCommandToSecurityModule(DeviceAddress, DeviceCommand, pData, nLength);
        }
        Trace("LUSB::**WARNING** %s : Ignore SECMOD_PORT_SYSTEM_PORT Data on a Vantrel System", szCaller);
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                "**WARNING** %s : Ignore SECMOD_PORT_SYSTEM_PORT Port Data on a Vantrel System", szCaller);
        return 0;
    }
    if (Legacy_Active || DeviceAddress == kControllerPort)
    {
        LinuxUsbShared::GroupLock lock(DevicesGroup());
        return SecMod_Devices_SendCommandToSecurityModule(DeviceAddress, DeviceCommand, pData, nLength);
    }
    Trace("LUSB::**WARNING** %s : Ignore Port Data '%d' on a Vantrel System", szCaller, DeviceAddress);
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "**WARNING** %s : Ignore Port Data '%d' on a Vantrel System",
            szCaller, DeviceAddress);
    return 0;
}

int LinuxUsbThread::SecMod_SystemPort_SendCommandToSecurityModule(BYTE DeviceAddress, BYTE DeviceCommand,
                                                                  BYTE* DataCommand, unsigned int DataCommandLen)
{
    if (!Legacy_Active)
        return 0;
    QueueRecords(GROUP_LEGACY_SYSTEMPORT, DeviceAddress, DeviceCommand, DataCommand, DataCommandLen);
    return 0;
}

bool LinuxUsbThread::ControllerFilterPasses(BYTE DeviceAddress, BYTE DeviceCommand, const BYTE* pData,
                                            unsigned int nLength)
{
    if (DeviceAddress != kControllerPort)
    {
        Trace("LUSB::---- IGNORE DATA SENT to Address : %d", DeviceAddress);
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "LinuxUsb::---- IGNORE DATA SENT to Address : %d",
                DeviceAddress);
        return false;
    }
    if (DeviceCommand == SECMOD_DC_OPEN_PORT || DeviceCommand == SECMOD_DC_CLOSE_PORT)
        return true;
    if (DeviceCommand != SECMOD_DC_PACKET_DATA)
    {
        Trace("LUSB::---- IGNORE INVALID DEVICE COMMAND : %d", DeviceCommand);
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "LinuxUsb::---- IGNORE INVALID COMMAND : %d",
                DeviceCommand);
        return false;
    }
    const char cFirst = nLength > 0 && pData != nullptr ? static_cast<char>(pData[0]) : '\0';
    // The conveyor takes only its own commands; the scanning controller all but those.
    const bool bConveyorCommand = cFirst != '\0' && std::strchr("ACXZacxz", cFirst) != nullptr;
    const bool bScanningRefused = cFirst != '\0' && std::strchr("ACXacx", cFirst) != nullptr;
    const bool bPasses = ConvCtl_Active ? bConveyorCommand : !bScanningRefused;
    if (!bPasses)
    {
        Trace("(%s)LUSB::---- IGNORE INVALID Data Packet : %d : '%c'", ActiveDevice, DeviceCommand, cFirst);
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "(%s)LinuxUsb::---- IGNORE INVALID Data Packet : %d: '%c'",
                ActiveDevice, DeviceCommand, cFirst);
    }
    return bPasses;
}

int LinuxUsbThread::SecMod_Devices_SendCommandToSecurityModule(BYTE DeviceAddress, BYTE DeviceCommand,
                                                               BYTE* DataCommand, unsigned int DataCommandLen)
{
    if (!Legacy_Active && !ControllerFilterPasses(DeviceAddress, DeviceCommand, DataCommand, DataCommandLen))
        return 0;
    QueueRecords(DevicesGroup(), DeviceAddress, DeviceCommand, DataCommand, DataCommandLen);
    return 0;
}

int LinuxUsbThread::FormatAndSendDataToSecurityModule(BYTE DeviceAddress, BYTE DeviceCommand, zelkString RawData)
{
    BYTE data[DevicePacket::MAX_DEVICE_DATA_LEN] = {};
    unsigned int nLength = 0;
    const auto copyText = [&]() {
        nLength = static_cast<unsigned int>(std::strlen(RawData.c_str()));
        if (nLength > sizeof(data))
            nLength = sizeof(data);
        std::memcpy(data, RawData.c_str(), nLength);
    };
    switch (DeviceCommand)
    {
    case SECMOD_DC_INIT_PORT:
    {
        static const BYTE port1[4] = {2, 6, 1, 3};
        static const BYTE port5[4] = {10, 5, 2, 1};
        static const BYTE port6[4] = {1, 6, 2, 1};
        const BYTE* pSettings = DeviceAddress == 1 ? port1 : DeviceAddress == 5 ? port5 : DeviceAddress == 6 ? port6 : nullptr;
        if (pSettings == nullptr)
        {
            DebugLine(__LINE__,
                      "ERROR: This Device Address not Supported for Packet SECMOD_DC_INIT_PORT in "
                      "WritePacketToSecurityModule( %u )",
                      static_cast<unsigned>(DeviceAddress));
            return kRefusedInitPortAddress;
        }
        std::memcpy(data, pSettings, 4);
        nLength = 4;
        break;
    }
    case SECMOD_DC_OPEN_PORT:
    case SECMOD_DC_CLOSE_PORT:
        break;
    case SECMOD_DC_PACKET_DATA:
        copyText();
        break;
    case SECMOD_DC_SYSTEM_LOOPBACK:
        if (DeviceAddress != SECMOD_PORT_SYSTEM_PORT)
        {
            DebugLine(__LINE__, "Command SECMOD_DC_SYSTEM_LOOPBACK only valid on Port: SECMOD_PORT_SYSTEM_PORT");
            return kRefusedLoopbackAddress;
        }
        copyText();
        break;
    case SECMOD_DC_READY_COMPLETE:
    case SECMOD_DC_RESET_BUTTON:
    case SECMOD_DC_POWER_COMMAND:
    case SECMOD_DC_COMM_ERROR:
    case SECMOD_DC_RESET_USB_BUFFERS:
    {
        const char* szName = DeviceCommand == SECMOD_DC_READY_COMPLETE ? "SECMOD_DC_READY_COMPLETE"
                             : DeviceCommand == SECMOD_DC_RESET_BUTTON ? "SECMOD_DC_RESET_BUTTON"
                             : DeviceCommand == SECMOD_DC_POWER_COMMAND ? "SECMOD_DC_POWER_COMMAND"
                             : DeviceCommand == SECMOD_DC_COMM_ERROR    ? "SECMOD_DC_COMM_ERROR"
                                                                        : "SECMOD_DC_RESET_USB_BUFFERS";
        DebugLine(__LINE__, "Invalid Command Sent to FormatAndSendDataToSecurityModule( %s )", szName);
        return DeviceCommand;
    }
    default:
        DebugLine(__LINE__, "ERROR: Invalid Device Command Sent to WritePacketToSecurityModule( %u )",
                  static_cast<unsigned>(DeviceCommand));
        return kRefusedUnknownCommand;
    }
    return RouteToDevice(DeviceAddress, DeviceCommand, data, nLength, "FormatAndSendDataToSecurityModule()");
}

int LinuxUsbThread::SecMod_CloseSecurityModulePorts()
{
    int nResult = 0;
    for (BYTE uPort = 1; uPort <= 6; ++uPort)
    {
        nResult = FormatAndSendDataToSecurityModule(uPort, SECMOD_DC_CLOSE_PORT, "");
        if (nResult != 0)
            DebugLine(__LINE__, "%s::Error %d Returned on call to FormatAndSendDataToSecurityModule()", ActiveDevice,
                      nResult);
    }
    return nResult;
}

void LinuxUsbThread::PostToParent(EventPacket* pPacket)
{
    if (pPacket == nullptr)
        return;
    ThreadBase* pParent = GetParent();
    if (pParent != nullptr)
        pParent->PostMessage(pPacket, false);
    else
        delete pPacket;
}

void LinuxUsbThread::SendConnectMessage()
{
    DebugLine(__LINE__, "LinuxUsbThread::SendConnectMessage() - Called");
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory != nullptr)
        PostToParent(pFactory->GetNewEventPacket(EventPacket::COMM_CONNECTED_PACKET_ID, GetUniqueName().c_str()));
}

void LinuxUsbThread::SendDisconnectMessage()
{
    DebugLine(__LINE__, "LinuxUsbThread::SendDisconnectMessage() - Called");
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory != nullptr)
        PostToParent(pFactory->GetNewEventPacket(EventPacket::COMM_DISCONNECTED_PACKET_ID, GetUniqueName().c_str()));
}

void LinuxUsbThread::SendErrorMessage(zelkString sError)
{
    DebugLine(__LINE__, "LinuxUsbThread::SendErrorMessage() - Called");
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory != nullptr)
        PostToParent(pFactory->GetNewSimpleEventPacket(EventPacket::COMM_ERROR_PACKET_ID, GetUniqueName().c_str(),
                                                       sError.c_str()));
}

void LinuxUsbThread::ProcessReadEvent()
{
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "LinuxUsbThread::ProcessReadEvent() - Called");
}

void LinuxUsbThread::ProcessWriteEvent()
{
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "LinuxUsbThread::ProcessWriteEvent() - Called");
}

void LinuxUsbThread::ProcessCommWaitEvent()
{
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "LinuxUsbThread::ProcessCommWaitEvent() - Called");
}

void LinuxUsbThread::PurgeEventQueues(bool)
{
    DebugLine(__LINE__, "LinuxUsbThread::PurgeEventQueues() - Called");
}

void LinuxUsbThread::RequestLinkShutdown()
{
    m_bLinkFailed = true;
    m_bShutdownRequested = true;
    if (m_nHandleCount > 2 && h_array[2] != nullptr)
        SetEvent(h_array[2]);
}

void LinuxUsbThread::StopWorkersAndReleaseDevice()
{
    m_bShutdownWorkerThreads = true;
    WakeWorkers();
    // The event loop waits in libusb for up to its event wait: it is woken to see the flag.
    if (pSecModuleContext != nullptr && m_processEventLoop)
        libusb_interrupt_event_handler(pSecModuleContext);
    // Woken, they end at once: looked at in short slices, told once a clean-up pause.
    const long kSlice = 10;
    for (long nWaited = 0; WorkersRunning(); nWaited += kSlice)
    {
        if (nWaited % std::max(s_Waits.cleanupPause, kSlice) == 0)
            DebugLine(__LINE__, "Waiting for processing threads to exit.");
        LinuxUsbShared::Pause(kSlice);
    }
    JoinWorkers();
    ReleaseTransfers();
}

void LinuxUsbThread::ReleaseLostDevice()
{
    StopWorkersAndReleaseDevice();
    for (SecMod_WriteQueue_Data* pData : {&SecMod_Protected__SystemPort_Data, &SecMod_Protected__Devices_Data})
    {
        for (USB_DataMsg* pRecord : pData->qPendingWritePackets)
            delete pRecord;
        *pData = SecMod_WriteQueue_Data();
    }
    bsDelayNextWriteRequest = true;
    Legacy_Active = ScanCtl_Active = ConvCtl_Active = false;
    ActiveDevice = "Unknown";
    USB_InterfaceStatus = UIDS_UnInitialized;
    // Completions of the lost device's transfers have all run by now.
    m_bLinkFailed = false;
    m_bShutdownRequested = false;
    if (m_nHandleCount > 2 && h_array[2] != nullptr)
        ResetEvent(h_array[2]);
}

void LinuxUsbThread::DropQueuedSends()
{
    int nDropped = 0;
    const size_t nQueued = m_Eventque.getSize();
    for (size_t i = 0; i < nQueued; ++i)
    {
        EventPacket* pPacket = m_Eventque.dequeue(false);
        if (pPacket == nullptr)
            break;
        if (pPacket->GetPacketID() == EventPacket::COMM_SEND_DATA_PACKET_ID)
        {
            ++nDropped;
            delete pPacket;
        }
        else
            m_Eventque.enqueue(pPacket, false, true);
    }
    if (nDropped > 0)
        Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%d packets queued for the lost device dropped",
                nDropped);
}

void LinuxUsbThread::Cleanup()
{
    // A lost device takes no port closes; the closes of a device in use are let go out (up to
    // the clean-up pause, no longer than their writes take), and a link that never got its
    // device has none to wait for.
    if (!m_bLinkFailed)
        SecMod_CloseSecurityModulePorts();
    if (!m_bLinkFailed && USB_InterfaceStatus == UIDS_Ready)
    {
        const long kSlice = 5;
        for (long nWaited = 0; nWaited < s_Waits.cleanupPause && WritesPending(); nWaited += kSlice)
            LinuxUsbShared::Pause(std::min(kSlice, s_Waits.cleanupPause - nWaited));
    }
    StopWorkersAndReleaseDevice();
    if (pSecModuleContext != nullptr)
    {
        libusb_exit(pSecModuleContext);
        pSecModuleContext = nullptr;
    }
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "%s : Done..", ActiveDevice);
}

extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewLinuxUsbThread()
{
    return new LinuxUsbThread();
}

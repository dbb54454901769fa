// LinuxCommRS232Device: construction, port names, connecting, reading, closing and the
// identification of the handler.
#include "LinuxCommRS232Device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CaptureSupport.h"
#include "CommParametersType.h"
#include "CommThread.h"
#include "LinuxRS232PortLoader.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "SerialParametersType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "TorvikFactoryLease.h"

namespace
{

const char kClassName[] = "LinuxCommRS232Device";
const char kAutoDetect[] = "Auto-detect";
const char kSystemConfig[] = "..\\Config\\SystemConfig.ini";
const int kReadAttempts = 10;
const unsigned long kFirstReadPauseMs = 50;
const unsigned long kNextPiecePauseMs = 10;

} // namespace

LinuxCommRS232Device::LinuxCommRS232Device(CommParametersType* pParams)
    : m_hSerialPort(-1), m_bIsConnected(false), m_bReadPending(false), m_hReadEvent(nullptr), m_bCommError(false),
      m_pWriteCapture(nullptr), lowleveldebug(false), iDebugTransformers(false), bEnableAdditionalDebug(false),
      m_bFirstAttempt(true), m_hWriteEvent(nullptr), m_hCommEvent(nullptr), m_bWritePending(false),
      m_bWriteCompleted(false), m_ResponseTimeout(0), m_MaxRetryCount(5), m_dwBytesRead(0), m_dwBytesWritten(0),
      m_pReadBuffer(TARGET_COMM_BUFFER_SIZE, 0), m_pWriteBuffer(TARGET_COMM_BUFFER_SIZE, 0), m_dwWritePacketSize(0),
      m_pParent(nullptr), m_pLastEventPacket(nullptr), m_portLoader(nullptr), m_nRetryTimedOutRequest(0),
      nPollingTimerCounter(0), nPollingTimeoutCounter(0), nSingletonTimeoutCounter(0), m_nLastPollingTimer(-1),
      m_nLastPollingTimeout(-1), m_nLastSingletonTimeout(-1), m_nMaxTimers(5), m_bCommWaitPending(false),
      m_szLastError{}, m_monitor(m_bIsConnected, m_bReadPending), m_pConfigParams(nullptr), m_stxChar(0), m_etxChar(0)
{
    {
        TorvikFactoryLease factory("TorvikFactory");
        if (factory.get() != nullptr)
            m_pCaptureSupport.reset(factory->CreateNewCaptureSupport(true));
    }
    SetCaptureName(kClassName);
    if (pParams == nullptr)
        return;

    m_pConfigParams = pParams;
    m_strPortName = pParams->GetFileName();
    m_strDeviceDescList = pParams->GetDeviceDescList();
    if (m_strPortName == kAutoDetect)
        LookUpVirtualPort();
    ReadDebugSwitches();
    m_monitor.SetTrace(lowleveldebug);

    zelkString strFactory("TorvikFactory");
    zelkString strMethod("GetNewBaseRS232PortLoader");
    SerialParametersType* pSerial = pParams->GetSerialParameters();
    if (pSerial != nullptr && !pSerial->GetPortLoaderFactoryName().empty() &&
        !pSerial->GetPortLoaderFactoryMethod().empty())
    {
        strFactory = pSerial->GetPortLoaderFactoryName();
        strMethod = pSerial->GetPortLoaderFactoryMethod();
        SupportFunc support;
        BYTE byte = 0;
        if (!pSerial->GetStxchar().empty() && support.EncodeBinaryData(pSerial->GetStxchar(), &byte, 1, false) == 1)
            m_stxChar = byte;
        byte = 0;
        if (!pSerial->GetEtxchar().empty() && support.EncodeBinaryData(pSerial->GetEtxchar(), &byte, 1, false) == 1)
            m_etxChar = byte;
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "serial port setup stxchar = %02x, etxchar = %02x", m_stxChar,
            m_etxChar);
    }
    Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "[%s] Loading Port Loader: factory = %s, method = %s",
        m_strPortName.c_str(), strFactory.c_str(), strMethod.c_str());
    // The handler always uses its own loader; the configured names are only reported.
    Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Loading Port Loader!!!: %s", m_strPortName.c_str(),
        strMethod.c_str());
    m_portLoader = new LinuxRS232PortLoader(pParams);
}

LinuxCommRS232Device::~LinuxCommRS232Device()
{
    CloseConnection();
    delete m_portLoader;
    m_portLoader = nullptr;
    delete m_pLastEventPacket;
    m_pLastEventPacket = nullptr;
}

// ---- Logging ----

void LinuxCommRS232Device::LogV(int nLevel, const char* szFormat, va_list& args)
{
    CaptureSupport* pCapture = m_pWriteCapture != nullptr ? m_pWriteCapture : m_pCaptureSupport.get();
    if (pCapture == nullptr)
        return;
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, __LINE__, "%s",
                         strText.c_str());
}

void LinuxCommRS232Device::Log(int nLevel, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    LogV(nLevel, szFormat, args);
    va_end(args);
}

void LinuxCommRS232Device::Debug(const char* szFormat, ...)
{
    if (!bEnableAdditionalDebug)
        return;
    va_list args;
    va_start(args, szFormat);
    LogV(CaptureLevelType::CAPTURE_LEVEL_DEBUG, szFormat, args);
    va_end(args);
}

void LinuxCommRS232Device::SetCaptureName(const char* sName)
{
    if (m_pCaptureSupport == nullptr || sName == nullptr)
        return;
    m_pCaptureSupport->SetSubSystemName("GenericCommThread");
    const zelkString strClass = zelkString(kClassName) == sName ? zelkString(kClassName)
                                                                  : zelkString(zelkString(kClassName) + "." + sName);
    m_pCaptureSupport->SetClassName(strClass.c_str());
    m_pCaptureSupport->SetUniqueName(sName);
}

const char* LinuxCommRS232Device::LookupLinuxErrorStr(const char* szError, int nErr)
{
    std::snprintf(m_szLastError, sizeof(m_szLastError), "%s: %d", szError, nErr);
    return m_szLastError;
}

// ---- Configuration ----

void LinuxCommRS232Device::LookUpVirtualPort()
{
    zelkString strNode;
    if (SupportFunc::GetVirtualPortForDevice(m_strDeviceDescList, strNode))
    {
        m_strPortName = strNode;
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Virtual port for '%s' is '%s'", m_strDeviceDescList.c_str(),
            strNode.c_str());
    }
    else
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unable to get virtual port for '%s'",
            m_strDeviceDescList.c_str());
}

void LinuxCommRS232Device::ReadDebugSwitches()
{
    zelkString strSection;
    strSection.Format("debug_%s_port", m_strPortName.c_str());
    ParameterList entries;
    SupportFunc::GetConfigDataList(kSystemConfig, strSection, &entries);
    for (unsigned int i = 0; i < entries.size(); ++i)
    {
        const ParameterList::ParameterDataType* pEntry = entries.ItemData(i);
        if (pEntry == nullptr)
            continue;
        const bool bOn = SupportFunc::GetBoolValue(pEntry->strValue);
        if (pEntry->ElementName == "lowleveldebug")
            lowleveldebug = bOn;
        else if (pEntry->ElementName == "debugtransformers")
            iDebugTransformers = bOn;
        else if (pEntry->ElementName == "additionaldebug")
            bEnableAdditionalDebug = bOn;
    }
}

bool LinuxCommRS232Device::SetupCommProperties()
{
    if (m_portLoader == nullptr)
        return true;
    return m_portLoader->Initialize(m_hSerialPort, m_pConfigParams, !m_bLineSetUp);
}

zelkString LinuxCommRS232Device::ResolvePortNameIssue(const zelkString& sPort)
{
    long n = -1;
    const size_t nCom = sPort.find("COM");
    if (nCom != zelkString::npos)
    {
        n = std::strtol(sPort.c_str() + nCom + 3, nullptr, 10);
        if (n > 0)
            --n;
    }
    else
    {
        bool bDigits = true;
        for (const char ch : sPort)
            bDigits = bDigits && std::isdigit(static_cast<unsigned char>(ch)) != 0;
        if (bDigits)
            n = std::strtol(sPort.c_str(), nullptr, 10) - 1;
        else
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Non-numeric port resolve step skipped: %s ", sPort.c_str());
    }
    zelkString strNode(sPort);
    if (n < 0)
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Port Name un-modified: %s == %s ", sPort.c_str(),
            strNode.c_str());
    else
    {
        strNode.Format("/dev/ttyS%ld", n);
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Port Name modified: %s == %s ", sPort.c_str(), strNode.c_str());
    }
    return strNode;
}

// ---- Simple slots ----

void LinuxCommRS232Device::SetParentThread(CommThread* pParent)
{
    m_pParent = pParent;
    if (m_pParent != nullptr && m_pCaptureSupport != nullptr)
        m_pCaptureSupport->SetSubSystemName(m_pParent->GetSubSystemName().c_str());
}

bool LinuxCommRS232Device::IsClient()
{
    return true;
}

bool LinuxCommRS232Device::IsServer()
{
    return false;
}

int LinuxCommRS232Device::GetConnectionId()
{
    return 0;
}

void LinuxCommRS232Device::ServerListenForConnections()
{
}

zelkString LinuxCommRS232Device::GetCommID()
{
    return m_strPortName;
}

void LinuxCommRS232Device::ResumeIo()
{
}

void LinuxCommRS232Device::ServerStopListening()
{
}

void LinuxCommRS232Device::ServerAcceptNewConnection()
{
}

bool LinuxCommRS232Device::IsConnected()
{
    return m_bIsConnected.load();
}

bool LinuxCommRS232Device::IsServerListening()
{
    return false;
}

void LinuxCommRS232Device::SetReadEventHandle(HANDLE hEvent)
{
    m_hReadEvent = hEvent;
}

void LinuxCommRS232Device::SetWriteEventHandle(HANDLE hEvent)
{
    m_hWriteEvent = hEvent;
}

void LinuxCommRS232Device::SetAcceptEventHandle(HANDLE)
{
}

void LinuxCommRS232Device::SetCOMMEventHandle(HANDLE hEvent)
{
    m_hCommEvent = hEvent;
}

bool LinuxCommRS232Device::GetProcessWritesDuringShutdown()
{
    return false;
}

bool LinuxCommRS232Device::IsOkToStartNextRead()
{
    return m_bReadPending.load();
}

bool LinuxCommRS232Device::IsReadPending()
{
    return m_bReadPending.load();
}

void LinuxCommRS232Device::Start()
{
}

EventPacket* LinuxCommRS232Device::GetConnectedMsg(zelkString szUniqueId)
{
    Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "LinuxCommRS232Device::GetConnectedMsg( \"%s\" ) Called ",
        szUniqueId.c_str());
    return ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(EventPacket::DEVICE_CONNECTED_PACKET_ID,
                                                                       szUniqueId.c_str());
}

void LinuxCommRS232Device::SetCustomProperties(EventPacket* evt)
{
    if (evt == nullptr)
        return;
    CommHandlerBase::SetCustomProperties(evt);
    if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(evt))
        pSerial->SetPortNum(m_strPortName);
    else
        evt->AddCustomProperty("PortNum", m_strPortName.c_str());
}

// ---- Connecting ----

bool LinuxCommRS232Device::ClientConnectToServer(zelkString& strConnectionFailure)
{
    if (m_bIsConnected.load())
        return true;
    const zelkString strNode = ResolvePortNameIssue(m_strPortName);
    if (m_bFirstAttempt)
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Attempting to open port [%s] ", strNode.c_str());
        m_bFirstAttempt = false;
    }
    Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Calling open port [%s] ", strNode.c_str());
    m_hSerialPort = ::open(strNode.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_hSerialPort < 0)
    {
        const int nErr = errno;
        m_hSerialPort = -1;
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Open Failed [%s] ", strNode.c_str());
        strConnectionFailure = LookupLinuxErrorStr("open failed:", nErr);
        if (m_strPortName == kAutoDetect)
            LookUpVirtualPort();
        return false;
    }
    Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Open Success [%s] ", strNode.c_str());
    if (!SetupCommProperties())
    {
        // The comm thread finds the handler not connected and tries again later.
        CommDescriptorMonitor::CloseFd(m_hSerialPort);
        return true;
    }
    // What a reopened port holds was accepted for the line, or is the device's reply: only
    // the line's first setting up discards what was there before the lane.
    if (!m_bLineSetUp)
        ::tcflush(m_hSerialPort, TCIOFLUSH);
    m_bLineSetUp = true;
    ResetIoState();
    m_bReadPending.store(false);
    m_bIsConnected.store(true);
    m_monitor.Start(m_hSerialPort, m_hReadEvent, !m_bCommThreadWatches);
    Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "returning Open Success [%s] ", strNode.c_str());
    return true;
}

bool LinuxCommRS232Device::WatchDescriptorInCommThread()
{
    m_bCommThreadWatches = true;
    return true;
}

int LinuxCommRS232Device::GetWatchedDescriptor()
{
    return m_monitor.WatchedDescriptor();
}

void LinuxCommRS232Device::DescriptorReady(bool bReadable, bool bException)
{
    m_monitor.Ready(bReadable, bException);
}

// ---- Reading ----

void LinuxCommRS232Device::ResetReadPending()
{
    m_bReadPending.store(false);
    m_monitor.Wake();
}

void LinuxCommRS232Device::StartNextRead(int)
{
    ThreadBase::ResetEvent(m_hReadEvent);
    if (!m_bReadPending.load())
    {
        StartWaitCommEvent();
        return;
    }
    if (lowleveldebug)
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "[%s] StartNextRead: sending readevent", m_strPortName.c_str());
    ThreadBase::SetEvent(m_hReadEvent);
}

void LinuxCommRS232Device::StartWaitCommEvent()
{
    if (m_bCommWaitPending && m_portLoader != nullptr && !m_portLoader->CancelIoOnWrite())
    {
        Debug("[%s] StartWaitCommEvent exited due to Previous call", m_strPortName.c_str());
        return;
    }
    ResumeIo();
    ThreadBase::ResetEvent(m_hCommEvent);
    m_bCommWaitPending = true;
}

LONG LinuxCommRS232Device::ProcessCommEvent()
{
    if (m_bCommError)
    {
        m_bCommError = false;
        return 1;
    }
    return m_bReadPending.load() ? 2 : 1;
}

void LinuxCommRS232Device::CancelIo()
{
    // What the port accepted is the device's: a flush here would cut the request before
    // and the device's unread reply. The next write waits for it instead (QueuedOutputLeft);
    // a wait that ran out is taken up again.
    if (m_eQueueWait == QueueWait::OVER)
        m_eQueueWait = QueueWait::NOT_LOOKED;
}

bool LinuxCommRS232Device::GetQueuedOutput(int& nBytes)
{
    return ::ioctl(m_hSerialPort, TIOCOUTQ, &nBytes) == 0;
}

void LinuxCommRS232Device::GetLastReadResults(int& bytes_read)
{
    if (iDebugTransformers)
        Trace("iDebugTransformers:LinuxCommRS232Device::GetLastReadResults(Called)");
    m_dwBytesRead = 0;
    bytes_read = 0;
    int nAttemptsLeft = kReadAttempts;
    for (;;)
    {
        const size_t nFree = m_pReadBuffer.size() - m_dwBytesRead;
        const ssize_t rc = ::read(m_hSerialPort, m_pReadBuffer.data() + m_dwBytesRead, nFree);
        const int nErr = errno;
        if (lowleveldebug)
            std::printf("GetLastReadResults:%d: rc = %d, errno = %d\n", __LINE__, static_cast<int>(rc),
                        rc < 0 ? nErr : 0);
        if (rc > 0)
        {
            Debug("[%s] read %d bytes, first = %02x last = %02x ", m_strPortName.c_str(), static_cast<int>(rc),
                  m_pReadBuffer[m_dwBytesRead], m_pReadBuffer[m_dwBytesRead + static_cast<size_t>(rc) - 1]);
            m_dwBytesRead += static_cast<std::uint32_t>(rc);
            bytes_read = static_cast<int>(m_dwBytesRead);
        }
        else if (rc == 0 || (nErr == EIO && HungUp()))
        {
            // Nothing after a readable wake-up is a hang-up, never a quiet line.
            OnHangUp();
        }
        else if ((nErr == EAGAIN || nErr == EINTR) && nAttemptsLeft > 0)
        {
            if (m_dwBytesRead == 0)
            {
                Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] GetLastReadResults: no data on first read %d ",
                    m_strPortName.c_str(), nErr);
                ZelkQuor::LinuxThreadTools::LinuxSleep(kFirstReadPauseMs);
            }
            else
                Debug("[%s] GetLastReadResults: no data on mid stream read %d ", m_strPortName.c_str(), nErr);
            --nAttemptsLeft;
        }
        else
            OnReadFailure(nErr);

        if (m_etxChar == 0)
            return;
        if (m_dwBytesRead > 0 && m_pReadBuffer[m_dwBytesRead - 1] == m_etxChar)
            return;
        if (m_dwBytesRead >= m_pReadBuffer.size())
            return;
        ZelkQuor::LinuxThreadTools::LinuxSleep(kNextPiecePauseMs);
    }
}

void LinuxCommRS232Device::OnReadFailure(int nErr)
{
    Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Read low level time out", m_strPortName.c_str());
    if (m_pParent != nullptr)
    {
        m_pParent->PurgeEventQueues(true);
        m_pParent->SendErrorMessage("ERROR_NO_DEVICE_RESPONSE");
    }
    ResetReadPending();
    m_bWriteCompleted = true;
    m_bCommError = true;
    throw CommException(LookupLinuxErrorStr("read()", nErr), nErr);
}

bool LinuxCommRS232Device::HungUp()
{
    pollfd poller{m_hSerialPort, POLLIN, 0};
    return ::poll(&poller, 1, 0) > 0 && (poller.revents & POLLHUP) != 0;
}

void LinuxCommRS232Device::OnHangUp()
{
    Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] The device hung up: closing the port", m_strPortName.c_str());
    CloseConnection();
    throw CommException(LookupLinuxErrorStr("read() hung up", EIO), EIO);
}

void LinuxCommRS232Device::GetLastReadData(void* buffer, int buffsize)
{
    if (iDebugTransformers)
        Trace("iDebugTransformers:LinuxCommRS232Device::GetLastReadData(Called):%d - [%s] ",
              static_cast<int>(m_dwBytesRead), m_strPortName.c_str());
    const int nCopy = static_cast<int>(m_dwBytesRead) < buffsize ? static_cast<int>(m_dwBytesRead) : buffsize;
    if (buffer != nullptr && nCopy > 0)
        std::memcpy(buffer, m_pReadBuffer.data(), static_cast<size_t>(nCopy));
    ResetReadPending();
}

// ---- Closing ----

void LinuxCommRS232Device::ResetIoState()
{
    m_bWritePending = false;
    m_bWriteCompleted = true;
    m_dwBytesRead = 0;
    m_dwBytesWritten = 0;
    m_bCommError = false;
    m_bCommWaitPending = false;
    m_nextWriteAt = std::chrono::steady_clock::time_point();
    m_eQueueWait = QueueWait::NOT_LOOKED;
}

void LinuxCommRS232Device::CloseConnection()
{
    Debug("[%s] CloseConnection() Stopping all timers - May see some timer not set messages following...",
          m_strPortName.c_str());
    if (m_pParent != nullptr)
        for (int i = 0; i < m_nMaxTimers; ++i)
        {
            m_pParent->stopTimer(POLLING_TIMER_BASE + i);
            m_pParent->stopTimer(POLL_RESPONSE_TIMER_BASE + i);
            m_pParent->stopTimer(SINGLE_RESPONSE_TIMER_BASE + i);
        }
    m_nLastPollingTimer = m_nLastPollingTimeout = m_nLastSingletonTimeout = -1;
    m_bIsConnected.store(false);
    ResetReadPending();
    m_bFirstAttempt = true;
    ResetIoState();
    m_pReadBuffer.assign(TARGET_COMM_BUFFER_SIZE, 0);
    m_pReadBuffer.shrink_to_fit();
    m_pWriteBuffer.assign(TARGET_COMM_BUFFER_SIZE, 0);
    m_pWriteBuffer.shrink_to_fit();
    m_dwWritePacketSize = 0;
    // The monitor has ended before the port it watches is closed.
    m_monitor.Stop();
    CommDescriptorMonitor::CloseFd(m_hSerialPort);
}

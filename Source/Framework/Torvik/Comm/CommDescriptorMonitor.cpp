// The monitor thread of a comm handler.
#include "CommDescriptorMonitor.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ThreadBase.h"

namespace
{

const BYTE kWakeByte = 0xFF;

} // namespace

CommDescriptorMonitor::CommDescriptorMonitor(std::atomic<bool>& bConnected, std::atomic<bool>& bReadPending,
                                             std::atomic<bool>* pCommError)
    : m_bConnected(bConnected), m_bReadPending(bReadPending), m_pCommError(pCommError), m_bTrace(false), m_bOwnThread(true), m_fd(-1),
      m_hReadEvent(nullptr), m_pipeFds{-1, -1}
{
}

CommDescriptorMonitor::~CommDescriptorMonitor()
{
    Stop();
}

void CommDescriptorMonitor::WriteWakeByte(int fd)
{
    if (fd < 0)
        return;
    ssize_t n;
    do
        n = ::write(fd, &kWakeByte, 1);
    while (n < 0 && errno == EINTR);
}

void CommDescriptorMonitor::CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void CommDescriptorMonitor::Start(int fd, HANDLE hReadEvent, bool bOwnThread)
{
    Stop();
    m_fd = fd;
    m_hReadEvent = hReadEvent;
    m_bOwnThread = bOwnThread;
    if (!bOwnThread)
        return;
    if (::pipe2(m_pipeFds, O_CLOEXEC) != 0)
        m_pipeFds[0] = m_pipeFds[1] = -1;
    m_thread.CreateThread(&CommDescriptorMonitor::MonitorThreadEntry, this);
}

void CommDescriptorMonitor::Wake()
{
    WriteWakeByte(m_pipeFds[1]);
}

void CommDescriptorMonitor::Stop()
{
    if (m_thread.IsCreated())
    {
        Wake();
        if (!m_thread.WaitThread(THREAD_END_WAIT_MS))
            m_thread.KillThread(-1);
    }
    CloseFd(m_pipeFds[1]);
    CloseFd(m_pipeFds[0]);
    m_fd = -1;
}

bool CommDescriptorMonitor::IsRunning()
{
    return m_thread.IsCreated();
}

int CommDescriptorMonitor::WatchedDescriptor() const
{
    if (m_bOwnThread || !m_bConnected.load() || m_bReadPending.load())
        return -1;
    return m_fd;
}

void CommDescriptorMonitor::Ready(bool bReadable, bool bException)
{
    const bool bMarkError = bException && m_pCommError != nullptr;
    if (bMarkError)
        m_pCommError->store(true);
    if ((bReadable || bMarkError) && !m_bReadPending.exchange(true))
        ThreadBase::SetEvent(m_hReadEvent);
}

void* CommDescriptorMonitor::MonitorThreadEntry(void* pArg)
{
    static_cast<CommDescriptorMonitor*>(pArg)->Run();
    return nullptr;
}

void CommDescriptorMonitor::Run()
{
    const int fd = m_fd;
    const int pipeFd = m_pipeFds[0];
    const int nMaxFd = fd > pipeFd ? fd : pipeFd;
    while (m_bConnected.load())
    {
        fd_set readSet, exceptSet;
        FD_ZERO(&readSet);
        FD_ZERO(&exceptSet);
        // While a read is pending the descriptor is not watched: its data wait for the comm
        // thread, and a condition that stays would wake the monitor without end.
        const bool bPending = m_bReadPending.load();
        if (m_bTrace)
            std::printf("MonitorForDataOrStatusChange:%d: m_bReadPending = %s\n", __LINE__,
                        bPending ? "true" : "false");
        const bool bWatch = !bPending && fd >= 0;
        if (bWatch)
        {
            FD_SET(fd, &readSet);
            if (m_pCommError != nullptr)
                FD_SET(fd, &exceptSet);
        }
        if (pipeFd >= 0)
            FD_SET(pipeFd, &readSet);
        if (m_bTrace)
            std::printf("Calling Select():%d:\n", __LINE__);
        const int nReady = ::select(nMaxFd + 1, &readSet, nullptr, &exceptSet, nullptr);
        if (m_bTrace)
            std::printf("MonitorForDataOrStatusChange:%d: nRet = %d\n", __LINE__, nReady);
        if (!m_bConnected.load())
            break;
        if (nReady < 0)
            continue;
        if (bWatch)
        {
            const bool bReadable = FD_ISSET(fd, &readSet);
            if (bReadable && m_bTrace)
                std::printf("MonitorForDataOrStatusChange:%d: rdfds = SET\n", __LINE__);
            Ready(bReadable, m_pCommError != nullptr && FD_ISSET(fd, &exceptSet));
        }
        if (pipeFd >= 0 && FD_ISSET(pipeFd, &readSet))
        {
            if (m_bTrace)
                std::printf("MonitorForDataOrStatusChange:%d: Monitor:rdfds = SET\n", __LINE__);
            BYTE byte;
            if (::read(pipeFd, &byte, 1) < 0)
                continue;
        }
    }
}

// What the two source files of LinuxUsbThread share: the endpoint groups (one set per
// device kind for the whole process), their locks, and text formatting for trace lines.
// Internal to libtorvik.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <string>

struct libusb_transfer;

namespace LinuxUsbShared
{

// The size of every transfer buffer: a record and one byte more.
const int kTransferBufferSize = 65;

// One endpoint group: its transfers, 65-byte buffers, lock and condition. The lock guards
// everything here and the link's write-queue state of the group.
struct EndpointGroup
{
    libusb_transfer* pRead;  // null before allocation and after a failed read
    libusb_transfer* pWrite; // null before allocation and after a failed write
    // The transfers as allocated, kept for freeing them when the link ends.
    libusb_transfer* pAllocatedRead;
    libusb_transfer* pAllocatedWrite;
    bool bReadInFlight;
    bool bWriteInFlight;
    unsigned char ReadData[kTransferBufferSize];
    unsigned char WriteData[kTransferBufferSize];
    uint8_t uEndpointIn;
    uint8_t uEndpointOut;
    pthread_mutex_t lock;
    pthread_cond_t cond;
};

// Indexed by LinuxUsbThread::GroupId: board system port, board devices, scanning
// controller, conveyor controller.
extern EndpointGroup g_groups[4];

// Holds a group's lock for its scope.
class GroupLock
{
public:
    explicit GroupLock(int nGroup) : m_pLock(&g_groups[nGroup].lock) { pthread_mutex_lock(m_pLock); }
    ~GroupLock() { pthread_mutex_unlock(m_pLock); }
    GroupLock(const GroupLock&) = delete;
    GroupLock& operator=(const GroupLock&) = delete;

private:
    pthread_mutex_t* m_pLock;
};

// Sleeps nMilliseconds (one of the link's designed waits).
void Pause(long nMilliseconds);

// Sleeps up to nMilliseconds in short slices, ending early once bEnded() is true.
template <typename Ended>
void PauseUnless(long nMilliseconds, Ended bEnded)
{
    const long kSlice = 10;
    for (long nWaited = 0; nWaited < nMilliseconds && !bEnded(); nWaited += kSlice)
        Pause(std::min(kSlice, nMilliseconds - nWaited));
}

// printf-style text; never throws on a long text.
std::string FormatText(const char* szFormat, va_list args);

} // namespace LinuxUsbShared

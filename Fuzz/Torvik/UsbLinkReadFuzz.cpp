// The USB link's read completions with arbitrary records: the board's system port and its
// devices group, which joins pieces (commands 7 and 8) from call to call. The input is a
// series of reads, each a control byte and the bytes read: bit 7 of the control byte picks
// the system port, its low 7 bits give the transfer's actual length (0 to 127; a transfer
// buffer holds 65 bytes, so a longer length is a lying transfer), and the next
// min(length, 65) input bytes fill the buffer. Each read gets a buffer of exactly 65 bytes
// on the heap, so a read past it is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "LinuxUsbThread.h"

namespace
{

const int kTransferBufferSize = 65;

// A link that is never started; its received packets have no parent and are deleted.
class FuzzUsbLink : public LinuxUsbThread
{
public:
    void Read(bool bSystemPort, const unsigned char* pBuffer, int nActualLength)
    {
        if (bSystemPort)
            ProcessSystemPortRead(pBuffer, nActualLength);
        else
            ProcessDevicesRead(pBuffer, nActualLength);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static FuzzUsbLink* const s_pLink = [] {
        FuzzInput::Engine();
        return new FuzzUsbLink();
    }();
    size_t nOffset = 0;
    while (nOffset < nSize)
    {
        const uint8_t uControl = pData[nOffset++];
        const int nActualLength = uControl & 0x7F;
        const size_t nTake = std::min({static_cast<size_t>(nActualLength), static_cast<size_t>(kTransferBufferSize),
                                       nSize - nOffset});
        std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[kTransferBufferSize]());
        std::memcpy(pBuffer.get(), pData + nOffset, nTake);
        nOffset += nTake;
        s_pLink->Read((uControl & 0x80) != 0, pBuffer.get(), nActualLength);
    }
    return 0;
}

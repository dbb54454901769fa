// Feeds an arbitrary byte stream, cut into reads of arbitrary sizes, through the
// note-recycler server's read side (the framing of what the lane sends), then recognises
// every text it delivers and reads its dispense amount, as the control thread would. The
// kept bytes never outgrow the receive buffer and no text is longer than a frame holds.
// Runs in a fresh "Bin" folder without "Capture" or "Config" beside it, so log lines and
// failure records are dropped instead of written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "CarvellFuzzFolder.h"
#include "ControlMessagePacket.h"
#include "SocketClass.h"

namespace
{

int DeliverText(ControlMessagePacket* pPacket)
{
    if (pPacket->eMessageType != CMT_XML_UNKNOWN || pPacket->pMessageText->size() > SocketClass::MAX_TEXT_SIZE)
        std::abort();
    ControlMessagePacketPtr pCopy(CopyControlMessagePacket(*pPacket));
    ParseUnKnownXMLPacketType(pCopy.get());
    int nAmount = 0;
    ExtractNumericValueFromXMLString(*pCopy->pMessageText, "<Amount>", "</Amount>", nAmount);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The endpoint's designed pauses shortened to a millisecond.
    ::setenv("CARVELL_TEST_TIME_SCALE", "1000", 1);
    CarvellFuzz::EnterFreshBinFolder("carvell-frame-fuzz");
    return 0;
}

// Each read: two bytes give its size (1 to 65536), the bytes after them its content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::unique_ptr<SocketClass> pEndpoint(new SocketClass("Server", DeliverText));
    size_t nPosition = 0;
    while (nPosition + 2 <= nSize)
    {
        const size_t nWanted = (static_cast<size_t>(pData[nPosition]) | static_cast<size_t>(pData[nPosition + 1]) << 8) + 1;
        nPosition += 2;
        const size_t nTaken = nWanted < nSize - nPosition ? nWanted : nSize - nPosition;
        pEndpoint->ProcessReceivedBytes(reinterpret_cast<const char*>(pData + nPosition), static_cast<int>(nTaken));
        nPosition += nTaken;
        if (pEndpoint->GetKeptReceiveBytes() < 0 || pEndpoint->GetKeptReceiveBytes() >= SocketClass::SOCKET_BUFFER_SIZE)
            std::abort();
    }
    return 0;
}

// The MEI note acceptor's framer on bytes from the acceptor, read as a comm thread reads
// them (FramerDrive.h). The first byte picks what was written before the reads: bit 0 a
// poll (so unchanged replies may be held back), bit 1 a retry of it, bit 2 a second poll
// of the same request (its repeat count past 0).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FramerDrive.h"
#include "FuzzInput.h"
#include "MEINoteAcceptorCommTransformer.h"
#include "SerialDataPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* pFactory = FuzzInput::Engine();
    if (nSize < 1)
        return 0;
    MEINoteAcceptorCommTransformer framer;
    framer.Initialize("includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR", false);
    const uint8_t cMode = pData[0];
    std::unique_ptr<SerialDataPacket> pRequest(pFactory->GetNewSerialDataPacket());
    const BYTE request[] = {0x10, 0x00, 0x0C, 0x00};
    pRequest->SetData(request, sizeof(request));
    if (cMode & 1)
        pRequest->setPollingSettings(true, true, true, 250);
    if (cMode & 2)
        pRequest->SetCustomProperty("RetryDueToError", "true");
    FramerDrive::SendBack(framer, pRequest.get());
    if (cMode & 4)
    {
        pRequest->IncrementRepeatCount();
        FramerDrive::SendBack(framer, pRequest.get());
    }
    FramerDrive::Drive(framer, pData + 1, nSize - 1);
    return 0;
}

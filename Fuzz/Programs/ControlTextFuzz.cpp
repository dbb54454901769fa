// Feeds arbitrary bytes as a lane command text to the note-recycler server's recognition,
// its dispense-amount reader and its element stripper: lane texts come from the network.
// Runs in a fresh "Bin" folder without "Capture" or "Config" beside it, so the log lines
// and failure records of unrecognised texts are dropped instead of written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CarvellFuzzFolder.h"
#include "ControlMessagePacket.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CarvellFuzz::EnterFreshBinFolder("carvell-control-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const zelkString strText(reinterpret_cast<const char*>(pData), nSize);
    ControlMessagePacketPtr pPacket(NewControlMessagePacket(CMT_XML_UNKNOWN, strText));
    ParseUnKnownXMLPacketType(pPacket.get());
    if (*pPacket->pMessageText != strText)
        std::abort();
    int nAmount = 0;
    ExtractNumericValueFromXMLString(strText, "<Amount>", "</Amount>", nAmount);
    zelkString strStripped = strText;
    if (StripXMLFieldFromString(strStripped, "<Key>", "</Key>") && strStripped.size() >= strText.size())
        std::abort();
    return 0;
}

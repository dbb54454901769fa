// The length-header framers on bytes from a peer: the first byte picks the framer (N digits
// with N = 0 to 8, N bytes switched and not, the 4-byte big-endian header), the rest arrive
// as reads of varying size.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FramerDrive.h"
#include "FuzzInput.h"
#include "TorvikFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const char* const s_names[] = {
        "CommBinaryTransformer_0CharHeader_UTF8_Protocol",        "CommBinaryTransformer_4CharHeader_UTF8_Protocol",
        "CommBinaryTransformer_5CharHeader_UTF8_Protocol",        "CommBinaryTransformer_8CharHeader_UTF8_Protocol",
        "CommBinaryTransformer_2HexHeader_UTF8_Protocol",         "CommBinaryTransformer_4HexHeader_UTF8_Protocol",
        "CommBinaryTransformer_8HexHeader_UTF8_Protocol",         "CommBinaryTransformer_2HexSwitchedHeader_UTF8_Protocol",
        "CommBinaryTransformer_4HexSwitchedHeader_UTF8_Protocol", "CommBinaryTransformer_8HexSwitchedHeader_UTF8_Protocol",
        "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol",
    };
    FuzzInput::Engine();
    if (nSize < 1)
        return 0;
    const size_t nPick = pData[0] % (sizeof(s_names) / sizeof(s_names[0]));
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")->GetNewCommBinaryTransformer(s_names[nPick]));
    pFramer->Initialize("", false);
    FramerDrive::Drive(*pFramer, pData + 1, nSize - 1);
    return 0;
}

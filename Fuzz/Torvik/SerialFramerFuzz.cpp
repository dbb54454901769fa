// The configurable serial device framer on bytes from a device, under a few initialize
// texts; the first byte picks the text.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FramerDrive.h"
#include "FuzzInput.h"
#include "TorvikFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const char* const s_texts[] = {
        "includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR",
        "includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR;includeetxinchecksum=Y",
        "includestx=Y;includeetx=Y;checksumtype=MOD255",
        "lengthpos=0;checksumtype=MOD255;includeetxinchecksum=Y",
        "includestx=Y;includeetx=Y;checksumtype=MOD10",
        "lengthpos=3;includestx=Y;checksumtype=XOR",
        "includeetx=Y;etxchar=0D",
        "",
    };
    FuzzInput::Engine();
    if (nSize < 1)
        return 0;
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")
            ->GetNewCommBinaryTransformer("CommBinaryTransformer_SerialDevice_Protocol"));
    pFramer->Initialize(s_texts[pData[0] % (sizeof(s_texts) / sizeof(s_texts[0]))], false);
    FramerDrive::Drive(*pFramer, pData + 1, nSize - 1);
    return 0;
}

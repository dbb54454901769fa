// The coin recycler's exchange framer on bytes from its line, fed as a comm thread feeds
// it (FramerDrive.h); the first byte picks the initialize text.
#include <cstddef>
#include <cstdint>

#include "FramerDrive.h"
#include "FuzzInput.h"
#include "MoneyControlsCoinRecyclerCommTransformer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const char* const s_texts[] = {
        "checksumtype=MOD255;includeetxinchecksum=Y",
        "checksumtype=MOD255",
        "checksumtype=XOR",
        "",
    };
    FuzzInput::Engine();
    if (nSize < 1)
        return 0;
    MoneyControlsCoinRecyclerCommTransformer framer;
    framer.Initialize(s_texts[pData[0] % (sizeof(s_texts) / sizeof(s_texts[0]))], false);
    FramerDrive::Drive(framer, pData + 1, nSize - 1);
    return 0;
}

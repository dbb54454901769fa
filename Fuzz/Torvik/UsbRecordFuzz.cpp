// The security-module USB record framer on records from the board: one framer for the whole
// input, so pieces are joined across calls; each record arrives as one read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FramerDrive.h"
#include "FuzzInput.h"
#include "TorvikFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")
            ->GetNewCommBinaryTransformer("CommBinaryTransformer_SecurityModule_Protocol"));
    pFramer->Initialize("", false);
    FramerDrive::Drive(*pFramer, pData, nSize);
    return 0;
}

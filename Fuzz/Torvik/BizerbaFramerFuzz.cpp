// The Bizerba scale framer on bytes from the scale.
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
            ->GetNewCommBinaryTransformer("CommBinaryTransformer_BizerbaScale_Protocol"));
    pFramer->Initialize("", false);
    FramerDrive::Drive(*pFramer, pData, nSize);
    return 0;
}

// The high-level interface framer on bytes from a peer, with the packet types of the test
// definition "HLIStructures".
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FramerDrive.h"
#include "StructureDefinitions.h"
#include "TorvikFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::ServeStructureDefinitions();
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")
            ->GetNewCommBinaryTransformer("CommBinaryTransformer_HighLevel_Protocol"));
    pFramer->Initialize("HLIStructures", false);
    FramerDrive::Drive(*pFramer, pData, nSize);
    return 0;
}

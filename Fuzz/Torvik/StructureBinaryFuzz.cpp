// Arbitrary bytes read as every record of the test definitions (ConvertBinaryToXML), and
// each document made written back as bytes. The first byte picks the start offset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "StructureDefinitions.h"
#include "StructureRefMapType.h"
#include "StructureReferenceMapType.h"
#include "StructureToXMLConverter.h"
#include "StructureTransformDefType.h"
#include "XMLDataWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::ServeStructureDefinitions();
    if (nSize == 0)
        return 0;
    const int nOffset = pData[0] % 8;
    // A copy of exactly the bytes, so that a read past them is seen.
    std::vector<unsigned char> bytes(pData + 1, pData + nSize);
    std::vector<unsigned char> buffer(256);
    for (const char* szConfig : {"StructureConvert", "HLIStructures"})
    {
        StructureToXMLConverter converter(szConfig, "");
        StructureReferenceMapType* pMaps = StructureToXMLConverter::FetchDefinition(szConfig)->GetStructureReferenceMap();
        for (int i = 0; i < pMaps->GetReferenceMapLength(); ++i)
        {
            std::unique_ptr<XMLDataWrapper> pDocument(converter.ConvertBinaryToXML(
                pMaps->GetReferenceMap(i)->GetStructurePacket(), bytes.empty() ? nullptr : bytes.data(),
                static_cast<int>(bytes.size()), nOffset));
            if (pDocument == nullptr)
                continue;
            const int nWritten =
                converter.ConvertXMLToBinary(pDocument.get(), buffer.data(), static_cast<int>(buffer.size()), 0);
            if (nWritten > static_cast<int>(buffer.size()))
                std::abort();
        }
    }
    return 0;
}

// Reads arbitrary text as a state table document ("StateProcessingRoot") and writes it
// back out both ways: state tables are files edited by hand and delivered by features.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FullFunctionXMLDataWrapper.h"
#include "FuzzXmlEngine.h"
#include "StateProcessingRootType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static ThesselFactory* const s_pFactory = FuzzXmlFactory();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    std::unique_ptr<XMLDataWrapper> pDocument(s_pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pDocument || !pDocument->Loaded())
        return 0;

    StateProcessingRootType root(false);
    if (!root.LoadFromDataPacket(nullptr, pDocument.get(), false))
        return 0;
    root.UpdateContainedData();
    std::unique_ptr<XMLDataWrapper> pBuilt(root.BuildAndReturnDataContent());
    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        s_pFactory->GetNewFullFunctionXMLDataWrapper("<Dump></Dump>", false));
    if (pQueried)
        root.DumpMergeContents("//Dump", pQueried.get(), -1, true);

    // Loaded read-only as the engine loads by name, with the same text merged on as a
    // feature. A read-only load adopts a loaded document and frees it.
    std::unique_ptr<XMLDataWrapper> pBase(s_pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pBase || !pBase->Loaded())
        return 0;
    StateProcessingRootType merged(false);
    if (merged.LoadFromDataPacket(nullptr, pBase.release(), true))
        merged.MergeFromDataPacket(nullptr, "Fuzz", pDocument.get(), false);
    return 0;
}

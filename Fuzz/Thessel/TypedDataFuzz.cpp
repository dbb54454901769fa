// Feeds a base document and a feature document (the input split at its first NUL byte) to
// the generated configuration and device document classes: each loads the base, merges
// the feature over it, writes the result back into its document, dumps it both ways and
// copies itself. Configuration and feature documents come from installers and the store's
// feature packages.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ConfigDefRootType.h"
#include "ConfigTypes.h"
#include "FullFunctionXMLDataWrapper.h"
#include "FuzzInput.h"
#include "ParmListType.h"
#include "StatusDetailType.h"
#include "TokenDefinitionType.h"
#include "TokenEntryType.h"
#include "TokenMapType.h"
#include "TypedDataContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* pFactory = FuzzInput::Engine();
    const auto documents = FuzzInput::SplitAtNul(pData, nSize);
    std::unique_ptr<XMLDataWrapper> pBase(pFactory->GetNewXMLDataWrapper(documents.first.c_str(), false));
    std::unique_ptr<XMLDataWrapper> pFeature(pFactory->GetNewXMLDataWrapper(documents.second.c_str(), false));
    if (!pBase || !pBase->Loaded())
        return 0;

    const std::vector<std::function<TypedDataContainer*()>> creators = {
        [] { return new LoadConfigType(false); },
        [] { return new TarviaConfigType(false); },
        [] { return new FactoryConfigType(false); },
        [] { return new DeviceConfigType(false); },
        [] { return new ConfigDefRootType(false); },
        [] { return new StatusDetailType(false); },
        [] { return new ParmListType(false); },
        [] { return new TokenDefinitionType(false); },
        [] { return new TokenMapType(false); },
        [] { return new TokenEntryType(false); },
    };
    for (const auto& create : creators)
    {
        std::unique_ptr<TypedDataContainer> pRoot(create());
        if (!pRoot->LoadFromDataPacket(nullptr, pBase.get(), false))
            continue;
        if (pFeature && pFeature->Loaded())
            pRoot->MergeFromDataPacket(nullptr, "", pFeature.get(), false);
        pRoot->UpdateContainedData();
        std::unique_ptr<XMLDataWrapper> pBuilt(pRoot->BuildAndReturnDataContent());
        std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
            pFactory->GetNewFullFunctionXMLDataWrapper("<Merged></Merged>", false));
        if (pOutput && pOutput->Loaded())
            pRoot->DumpMergeContents("", pOutput.get(), -1, true);
        std::unique_ptr<TypedDataContainer> pCopy(pRoot->Clone());
    }
    return 0;
}

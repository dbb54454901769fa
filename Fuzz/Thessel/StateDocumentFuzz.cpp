// Reads arbitrary text as each state-processing document (the state table
// "StateProcessingRoot", the action map "StateActionDef" and the trigger filter
// "StateTriggerFilterDef") and as the audio lookup document "AudioLookupConfig", and
// writes it back out both ways: these documents are files edited by hand and delivered
// by features. The text read in one pass (DataEventReader) must give the objects its
// document gives, or be left to the document as one that does not read; a difference
// aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AudioLookupConfigType.h"
#include "ConfigLoaderBase.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "FuzzInput.h"
#include "StateActionDefType.h"
#include "StateProcessingRootType.h"
#include "StateTriggerFilterDefType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

template <class Root>
void ReadAndWrite(ThesselFactory* pFactory, const std::string& strText)
{
    std::unique_ptr<XMLDataWrapper> pDocument(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pDocument || !pDocument->Loaded())
        return;

    Root root(false);
    if (!root.LoadFromDataPacket(nullptr, pDocument.get(), false))
        return;
    root.UpdateContainedData();
    std::unique_ptr<XMLDataWrapper> pBuilt(root.BuildAndReturnDataContent());
    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        pFactory->GetNewFullFunctionXMLDataWrapper("<Dump></Dump>", false));
    if (pQueried)
        root.DumpMergeContents("//Dump", pQueried.get(), -1, true);

    // Loaded read-only as the engine loads by name, with the same text merged on as a
    // feature. A read-only load adopts a loaded document and frees it.
    std::unique_ptr<XMLDataWrapper> pBase(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pBase || !pBase->Loaded())
        return;
    Root merged(false);
    const bool bLoaded = merged.LoadFromDataPacket(nullptr, pBase.release(), true);
    std::string strLoaded;
    DataTextWriter().Write(merged, true, strLoaded);
    ConfigDocumentSource source;
    source.strText = strText;
    Root onePass(false);
    const bool bRead = DataEventReader::Read(onePass, source, nullptr);
    std::string strRead;
    DataTextWriter().Write(onePass, true, strRead);
    if (bRead != bLoaded || (bRead && (strRead != strLoaded || onePass.GetLastError() != merged.GetLastError())))
        std::abort();
    if (bLoaded)
        merged.MergeFromDataPacket(nullptr, "Fuzz", pDocument.get(), false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static ThesselFactory* const s_pFactory = FuzzInput::Engine();
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    ReadAndWrite<StateProcessingRootType>(s_pFactory, strText);
    ReadAndWrite<StateActionDefType>(s_pFactory, strText);
    ReadAndWrite<StateTriggerFilterDefType>(s_pFactory, strText);
    ReadAndWrite<AudioLookupConfigType>(s_pFactory, strText);
    return 0;
}

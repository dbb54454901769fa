// Feeds any document to the item-security record as the item handlers load the document of
// a security record message: read-only, the record taking the document over. The record
// is then read through its members and lists, as the handlers read it. The messages come
// from the store's host.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzInput.h"
#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "ParameterList.h"
#include "SecurityRecordType.h"
#include "VariableWeightListType.h"
#include "VariableWeightRecordType.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::unique_ptr<XMLDataWrapper> pMessage = FuzzInput::Message(pData, nSize);
    if (!pMessage)
        return 0;

    SecurityRecordType record(false);
    // A read-only load adopts a loaded document and frees it.
    record.LoadFromDataPacket(nullptr, pMessage.release(), true);
    ParameterList properties;
    record.GetProperties(properties);
    record.GetItemType().StringOf();
    if (WeightsListType* pWeights = record.GetWeights())
    {
        for (int i = 0; i < pWeights->GetWeightRecordLength(); ++i)
            pWeights->GetWeightRecord(i)->GetWeightMax();
    }
    if (HeightsListType* pHeights = record.GetHeights())
    {
        for (int i = 0; i < pHeights->GetHeightRecordLength(); ++i)
            pHeights->GetHeightRecord(i)->GetMultiBreakItem().StringOf();
    }
    if (VariableWeightListType* pVariable = record.GetVariableWeight())
    {
        for (int i = 0; i < pVariable->GetVWRecordLength(); ++i)
            pVariable->GetVWRecord(i)->GetTare();
    }
    record.UpdateContainedData();
    std::unique_ptr<TypedDataContainer> pCopy(record.Clone());
    return 0;
}

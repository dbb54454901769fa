// Feeds any security record and sale (add-item response) to the item weight validation,
// as the item handlers load them from the application's messages, and judges the item with
// each of the support's validators on a handler that keeps a late-item record.
//
// Input: the first byte picks the item type (its value modulo 11; 0 is unset) and, with
// bit 0x80, an overridden item; bytes 1 to 4 are the measured weight (little-endian). The
// rest is split at its first NUL byte: security record document, sale document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "AddItemResponseType.h"
#include "FuzzInput.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "LastItemSecurity.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"

namespace
{

class FuzzValidationLane : public ItemHandlerDeviceBase
{
public:
    FuzzValidationLane() : ItemHandlerDeviceBase(nullptr, "Fuzz", new ItemHandlerSupport("Fuzz")) {}
    ItemHandlerSupport& Support() { return *m_IH_Support; }
    LastItemSecurity* GetLateItemSecurityPtr() override { return &m_late; }
    int GetRecoveryReturnState(ItemHandlerBaseStateEnum*) override { return ItemHandlerBaseStateEnum::INACTIVE; }
    ItemMotionBaseStr* ActivateItemRecord(const char*, const char*) override { return nullptr; }
    void UpdateCurrentEvent(int, int, int) override {}
    void AbortItem(ItemMotionBaseStr*) override {}
    void UpdateItemWeight(char, int, int) override {}
    bool CurrentEventActive() override { return false; }
    void ItemSecurity(ItemMotionBaseStr*) override {}
    void MotionControlImpl(const char*, long) override {}
    int GetInactiveStateValue() override { return ItemHandlerBaseStateEnum::INACTIVE; }

    LastItemSecurity m_late;
};

struct FuzzItem : ItemHandlerDeviceBase::ItemMotionBaseStr
{
    ~FuzzItem() override
    {
        delete ItemLog;
        delete SecPtr;
        delete PosPtr;
        delete ValidationDataPtr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 5)
        return 0;
    FuzzInput::Engine();
    static FuzzValidationLane* const s_pLane = new FuzzValidationLane();
    ItemHandlerSupport& support = s_pLane->Support();

    FuzzItem item;
    item.ItemType = pData[0] % 11 == 0 ? -1 : pData[0] % 11;
    item.Override = (pData[0] & 0x80) != 0;
    int32_t nWeight = 0;
    std::memcpy(&nWeight, pData + 1, sizeof(nWeight));
    item.ItemLog = support.GetNewItemLogRecord(nullptr);
    item.ItemLog->SetMeasuredWeight(nWeight);
    item.ValidationDataPtr = support.GetNewValidationData();

    const auto parts = FuzzInput::SplitAtNul(pData + 5, nSize - 5);
    std::unique_ptr<XMLDataWrapper> pSecurity(
        FuzzInput::Engine()->GetNewXMLDataWrapper(parts.first.c_str(), false));
    if (pSecurity && pSecurity->Loaded())
        item.SecPtr = support.GetNewSecurityRecord(pSecurity.release());
    std::unique_ptr<XMLDataWrapper> pSale(FuzzInput::Engine()->GetNewXMLDataWrapper(parts.second.c_str(), false));
    if (pSale && pSale->Loaded())
    {
        item.PosPtr = new AddItemResponseType(false);
        item.PosPtr->LoadFromDataPacket(nullptr, pSale.release(), true);
    }

    s_pLane->m_late = LastItemSecurity();
    support.ValidateWeight(&item, nullptr, 0);
    support.ValidateNormalItemWeight(&item);
    support.ValidateQuantityRequiredItemWeight(&item);
    support.ValidateWeightRequiredItemWeight(&item);
    support.ValidateVariableWeightItemWeight(&item);
    support.IsItemWeightLess(&item);
    return 0;
}

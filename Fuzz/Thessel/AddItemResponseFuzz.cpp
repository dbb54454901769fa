// Feeds any document to the add-item response as the item handlers load the host's
// "POS_ITEM_RECEIVED_MSG": read-only, the response taking the document over. The response
// is then read through its line, coupon and points items and their identifiers, dumped
// as the handlers keep it with the item, and copied. The documents come from the host.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "AddItemResponseType.h"
#include "BarCodeType.h"
#include "CouponInfoType.h"
#include "FuzzInput.h"
#include "ItemIdentifierType.h"
#include "ItemInfoType.h"
#include "ParameterList.h"
#include "PointsGroupType.h"
#include "PointsInfoType.h"

namespace
{

void ReadIdentifier(ItemIdentifierType* pIdentifier)
{
    if (pIdentifier == nullptr)
        return;
    ParameterList properties;
    pIdentifier->GetProperties(properties);
    if (BarCodeType* pBarCode = pIdentifier->GetBarCode())
        pBarCode->GetScanDataType().StringOf();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::unique_ptr<XMLDataWrapper> pMessage = FuzzInput::Message(pData, nSize);
    if (!pMessage)
        return 0;

    AddItemResponseType response(false);
    // A read-only load adopts a loaded document and frees it.
    response.LoadFromDataPacket(nullptr, pMessage.release(), true);
    ParameterList properties;
    response.GetProperties(properties);
    for (int i = 0; i < response.GetLineItemLength(); ++i)
    {
        ItemInfoType* pLine = response.GetLineItem(i);
        pLine->GetRegularUnitPrice();
        ReadIdentifier(pLine->GetItemIdentifier());
    }
    for (int i = 0; i < response.GetCouponItemLength(); ++i)
    {
        CouponInfoType* pCoupon = response.GetCouponItem(i);
        pCoupon->GetCouponType().StringOf();
        ReadIdentifier(pCoupon->GetItemID());
    }
    for (int i = 0; i < response.GetPointsItemLength(); ++i)
    {
        PointsInfoType* pPoints = response.GetPointsItem(i);
        for (int j = 0; j < pPoints->GetPointsTotalsLength(); ++j)
            pPoints->GetPointsTotals(j)->GetPointsTotal();
    }
    response.UpdateContainedData();
    std::unique_ptr<XMLDataWrapper> pDump(response.BuildAndReturnDataContent());
    std::unique_ptr<TypedDataContainer> pCopy(response.Clone());
    return 0;
}

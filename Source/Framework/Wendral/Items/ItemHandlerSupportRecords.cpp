// The records the validation support builds for an item: its security record (with the
// audit draw that the security skip reads), its log record and its validation data.
#include "ItemHandlerSupport.h"

#include <ctime>
#include <mutex>
#include <random>

#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The audit draw, 0 to 100. Every handler thread of the process draws from one generator,
// seeded once from the clock at the first draw, behind one lock.
int IhsAuditDraw()
{
    static std::mutex s_drawGuard;
    static std::minstd_rand s_drawGenerator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    std::lock_guard<std::mutex> lock(s_drawGuard);
    return std::uniform_int_distribution<int>(0, 100)(s_drawGenerator);
}

} // namespace

SecurityRecordType* ItemHandlerSupport::GetNewSecurityRecord(XMLDataWrapper* pData)
{
    SecurityRecordType* pRecord = nullptr;
    try
    {
        pRecord = new SecurityRecordType(false);
        // Read-only: the record takes the document over. A document that does not load
        // leaves an empty record, which ValidateWeight reports.
        pRecord->LoadFromDataPacket(nullptr, pData, true);
        if (pRecord->GetCheckSecurityRandomValue() == -1)
            pRecord->SetCheckSecurityRandomValue(IhsAuditDraw());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CaptureSupport* pCapture = GetCaptureSupport();
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, "./ItemHandlerSupport.cpp", __LINE__,
                                 "Unhandled exception in GetNewSecurityRecord");
    }
    return pRecord;
}

void ItemHandlerSupport::StartItemLog(ItemHandlerLogDataType& log, const char* szRequestID)
{
    log.SetRequestID(szRequestID);
    log.SetMeasuredHeight(0);
    log.SetMeasuredWeight(0);
    log.SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::NONE));
    log.SetValidationStatus(ItemValidationStatusType(ItemValidationStatusType::NOT_APPLICABLE));
    log.SetPassAround(false);
    log.SetFlagWithCheckCart(false);
    log.SetSkippedItemSecurityCheck(false);
    log.SetLongItem(false);
    log.SetType2PriceUsed(0);
    log.SetByCountQuantityUsed(0);
    log.SetType2SluUsed(-1);
    log.SetType2ItemCount(1);
    log.SetType2ExpectedWeightMin(0);
    log.SetType2ExpectedWeightMax(0);
}

ItemHandlerLogDataType* ItemHandlerSupport::GetNewItemLogRecord(XERCES_CPP_NAMESPACE::DOMNode* pSrc)
{
    if (pSrc == nullptr)
        return new ItemHandlerLogDataType(true);
    std::unique_ptr<ItemHandlerLogDataType> pRecord(new ItemHandlerLogDataType(false));
    if (!pRecord->LoadFromDOMNode(nullptr, pSrc, false))
        return nullptr;
    return pRecord.release();
}

SecurityValidationDataType* ItemHandlerSupport::GetNewValidationData()
{
    return new SecurityValidationDataType(true);
}

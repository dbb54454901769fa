// ItemHandlerDeviceBase: the least forms of the item work that the item commands, the
// item records, the item log records and the capture and playback build on the base.
// Each keeps the handler working and sends nothing it would not send; the full forms
// replace them.
#include "ItemHandlerDeviceBase.h"

#include "CaptureSupport.h"
#include "SecurityRecordType.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

// Force-validate without recovery: item entry stops and the lane waits; the lane settles
// its own items. With recovery the open items stay where they are for now.
void ItemHandlerDeviceBase::InitForceValidateModeImpl(bool recover, const char* szFile, long lLine)
{
    IH_LOG(CAPTURE_LEVEL_WARNING, "IH:  Init ForceValidate Mode called from %s at line %ld", szFile ? szFile : "",
           lLine);
    SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
    if (m_ItemControlPtr == nullptr)
        return;
    ItemControlBaseStr& control = *m_ItemControlPtr;
    if (control.RecoveryReturnStatePtr != nullptr && control.StatePtr != nullptr)
        *control.RecoveryReturnStatePtr = GetRecoveryReturnState(control.StatePtr);
    if (control.StatePtr != nullptr)
        *control.StatePtr = ItemHandlerBaseStateEnum::FORCE_VALIDATE;
    if (!recover)
    {
        if (control.NewActionPtr != nullptr)
            *control.NewActionPtr = ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY;
        if (control.ActionPtr != nullptr)
            *control.ActionPtr = ItemHandlerActionBaseEnum::WAIT_FOR_VALIDATION;
        return;
    }
    SetLaneActions(ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY);
}

bool ItemHandlerDeviceBase::ProcessItemHandlerCommand(DeviceControlPacket*)
{
    return false;
}

void ItemHandlerDeviceBase::RemoveItemRecord(const char*)
{
}

bool ItemHandlerDeviceBase::StartNewItemHandling(ItemMotionBaseStr*)
{
    return false;
}

ItemHandlerDeviceBase::ItemMotionBaseStr* ItemHandlerDeviceBase::GetItemIndex(const char*)
{
    return nullptr;
}

int ItemHandlerDeviceBase::FixHeightMax(int nHeight, bool)
{
    return nHeight;
}

int ItemHandlerDeviceBase::FixHeightMin(int nHeight, bool)
{
    return nHeight;
}

// pSec is the caller's until an item record takes it; without one it is freed here.
ItemHandlerDeviceBase::ItemMotionBaseStr* ItemHandlerDeviceBase::SetItemSecurity(const char*, const char*,
                                                                                 SecurityRecordType* pSec)
{
    delete pSec;
    return nullptr;
}

void ItemHandlerDeviceBase::Simulate_SecurityModule_Response(int)
{
}

void ItemHandlerDeviceBase::ProcessPlayBackTimer()
{
}

int ItemHandlerDeviceBase::GetNextPlaybackCount()
{
    return m_nPlayBackCount++;
}

void ItemHandlerDeviceBase::StartPlaybackSequence()
{
}

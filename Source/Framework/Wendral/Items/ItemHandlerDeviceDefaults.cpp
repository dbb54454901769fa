// ItemHandlerDeviceBase: the least forms of the item work that the item commands, the
// item records and the capture and playback build on the base.
// Each keeps the handler working and sends nothing it would not send; the full forms
// replace them.
#include "ItemHandlerDeviceBase.h"

#include "CaptureSupport.h"
#include "SecurityRecordType.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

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

// ExternalCaptureThread: one capture line per received text.
#include "ExternalCaptureThread.h"

#include "CaptureSupport.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"

ExternalCaptureThread::ExternalCaptureThread()
{
    GenerateClassName("ExternalCaptureThread");
}

ExternalCaptureThread::~ExternalCaptureThread() = default;

void ExternalCaptureThread::Initialize()
{
}

void ExternalCaptureThread::ThreadQueueImpl()
{
    RunStandardQueueLoop();
}

void ExternalCaptureThread::HandleEvent(EventPacket* pEvent)
{
    if (pEvent == nullptr || pEvent->GetPacketID() != EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
        return;
    SimpleEventPacket* pData = dynamic_cast<SimpleEventPacket*>(pEvent);
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pData == nullptr || pCapture == nullptr)
        return;
    // The text is an argument, never a format of its own.
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__, "%s", pData->GetData().c_str());
}

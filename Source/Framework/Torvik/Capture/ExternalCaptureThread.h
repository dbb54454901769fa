// ExternalCaptureThread: writes the capture text that other processes send. Its comm child
// posts every received text as a "QUOR_COMM_DATA_RECEIVED" simple-event packet; each
// becomes one normal capture line under this thread's names, written on this thread.
#pragma once

#include "ThreadBase.h"

class ExternalCaptureThread : public ThreadBase
{
public:
    ExternalCaptureThread();
    ~ExternalCaptureThread() override;

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    // Captures the data text of a comm data-received simple-event packet; ignores the
    // rest. The loop deletes the packet.
    void HandleEvent(EventPacket* pEvent) override;

private:
    ExternalCaptureThread(const ExternalCaptureThread&) = delete;
    ExternalCaptureThread& operator=(const ExternalCaptureThread&) = delete;
};

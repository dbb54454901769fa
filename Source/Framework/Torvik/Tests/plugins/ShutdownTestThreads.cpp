// A test thread that postpones its shut-down as a device thread does: while it owes an
// answer, a shutdown packet is held back and counted, and the thread goes on serving
// packets; the answer "SHUTDOWN_RESPONSE" clears the flag and lets the held shutdown end
// the loop. Each held-back shutdown is recorded as handled, so a test can see it.
#include "TestThread.h"

#define TEST_THREAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

const char SHUTDOWN_RESPONSE[] = "SHUTDOWN_RESPONSE";

// "Torvik.ThreadBase.PostponingThread"
class PostponingTestThread : public RecordingThread
{
public:
    PostponingTestThread() { GenerateClassName("PostponingThread"); }

protected:
    void Initialize() override
    {
        RecordingThread::Initialize();
        SetWaitingOnShutdownResponse(true);
    }

    void ThreadQueueImpl() override
    {
        bool bShutdownHeld = false;
        for (;;)
        {
            EventPacket* pEvent = m_Eventque.dequeue(true);
            if (pEvent == nullptr)
                continue;
            const zelkString strId = pEvent->GetPacketID();
            if (strId == EventPacket::SHUTDOWN_PACKET_ID && !GetWaitingOnShutdownResponse())
            {
                delete pEvent;
                return;
            }
            if (strId == EventPacket::SHUTDOWN_PACKET_ID)
            {
                IncrementShutdownDelayCount();
                bShutdownHeld = true;
            }
            else if (strId == SHUTDOWN_RESPONSE)
            {
                SetWaitingOnShutdownResponse(false);
            }
            HandleEvent(pEvent);
            delete pEvent;
            if (bShutdownHeld && !GetWaitingOnShutdownResponse())
                return;
        }
    }
};

} // namespace

TEST_THREAD_EXPORT ThreadBase* CreateNewPostponingTestThread()
{
    return new PostponingTestThread();
}

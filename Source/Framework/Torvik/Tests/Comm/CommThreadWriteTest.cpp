// Single writes of a comm thread that is not running: a packet the binary transformer
// refuses, or one too large for any write buffer, is logged and deleted and never handed
// to the handler as the last packet written; a written one is.
#include <gtest/gtest.h>

#include <string>

#include "CommBinaryTransformer_NCharHeader_UTF8_Protocol.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "LinuxCommSocket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "../Threads/ThreadTestSupport.h"

namespace
{

// A socket handler that writes nowhere and keeps every packet offered to it.
class KeepingHandler : public LinuxCommSocket
{
public:
    KeepingHandler() : LinuxCommSocket(nullptr) {}
    bool SetLastBinaryPacket(EventPacket* pPacket) override
    {
        ++m_nOffered;
        delete pPacket;
        return true;
    }
    void StartNextWrite(const void*, int nBytes) override { m_vWritten.push_back(nBytes); }

    int m_nOffered = 0;
    std::vector<int> m_vWritten;
};

// A comm thread with a handler and a five-digit framer, never started.
class WriteStepThread : public CommThread
{
public:
    explicit WriteStepThread(KeepingHandler* pHandler)
    {
        m_comm = pHandler;
        m_binary_transformer = new CommBinaryTransformer_NCharHeader_UTF8_Protocol(5);
        chWrite.assign(BUFFER_TARGET_SIZE, 0);
    }
    void Write(EventPacket* pPacket)
    {
        m_bufferedWritesQueue.enqueue(pPacket, false, false);
        ProcessNextBufferedWrite();
    }
    size_t Queued() { return m_bufferedWritesQueue.getSize(); }
};

class CommThreadWriteTest : public ThreadTestSupport::PacketFixture
{
};

struct WriteCase
{
    const char* szCase;
    bool bSimple;
    size_t nText;
    bool bWritten;
};

TEST_F(CommThreadWriteTest, OnlyAWrittenPacketIsOfferedAsTheLastPacketWritten)
{
    const WriteCase cases[] = {
        {"written", true, 10, true},
        {"refused by the framer", false, 0, false},
        {"larger than any write buffer", true, CommThread::MAX_BUFFER_SIZE, false},
    };
    for (const WriteCase& row : cases)
    {
        SCOPED_TRACE(row.szCase);
        const LONG nPacketsBefore = LivePackets();
        KeepingHandler* pHandler = new KeepingHandler();
        {
            WriteStepThread thread(pHandler);
            ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
            EventPacket* pPacket =
                row.bSimple ? pFactory->GetNewSimpleEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Test",
                                                                std::string(row.nText, 'a').c_str())
                            : pFactory->GetNewEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Test");
            thread.Write(pPacket);
            EXPECT_EQ(row.bWritten ? 1 : 0, pHandler->m_nOffered);
            EXPECT_EQ(row.bWritten ? 1u : 0u, pHandler->m_vWritten.size());
            EXPECT_EQ(0u, thread.Queued());
            EXPECT_EQ(nPacketsBefore, LivePackets());
        }
    }
}

} // namespace

// The frame of the coin recycler tests without a running thread: the cash machine on an
// unstarted cash device thread that records the timers set and killed, and the real
// recycler whose transport is replaced by a record of the frames it hands on (with a
// result the test chooses). Exchanges are built as the line delivers them: the request
// echo followed by the reply, each a whole ccTalk frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CcTalkRecyclerSim.h"
#include "MoneyControlsCoinRecycler.h"
#include "SerialDataPacket.h"

namespace CoinRecyclerTesting
{

// "SET <id> <ms>" and "KILL <id>" in order.
class TimerRecordingThread : public CashTesting::WorkerListThread
{
public:
    void TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength, unsigned long,
                      long) override
    {
        m_vTimers.push_back(timerOpt == SET_TIMER
                                ? "SET " + std::to_string(Type) + " " + std::to_string(TimerLength)
                                : "KILL " + std::to_string(Type));
    }
    // What the devices hand to the comm threads: "<child>:<bytes>".
    void SendMessageToChild(const char* szChildName, EventPacket* pDev) override
    {
        std::unique_ptr<EventPacket> pOwned(pDev);
        SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pDev);
        m_vToChildren.push_back(std::string(szChildName != nullptr ? szChildName : "") + ":" +
                                (pSerial != nullptr ? std::string(reinterpret_cast<char*>(pSerial->GetData()),
                                                                  static_cast<size_t>(pSerial->GetDataSize()))
                                                    : std::string()));
    }
    std::vector<std::string> m_vTimers;
    std::vector<std::string> m_vToChildren;
};

// The real recycler; what it hands to its transport is kept as the frame's bytes behind
// the destination address ("7" + ...), and the transport answers m_lAnswer.
class RecordingRecycler : public MoneyControlsCoinRecycler
{
public:
    using MoneyControlsCoinRecycler::MoneyControlsCoinRecycler;

    long SendDeviceCommand(char Command, unsigned char* message, int length) override
    {
        m_vSent.push_back(std::string(1, Command) + std::string(reinterpret_cast<char*>(message), length));
        return m_lAnswer;
    }
    long PollDeviceCommand(char Command, unsigned char* message, int length, bool, bool, long lInterval,
                           long) override
    {
        m_vSent.push_back("poll " + std::to_string(lInterval) + " " + std::string(1, Command) +
                          std::string(reinterpret_cast<char*>(message), length));
        return m_lAnswer;
    }
    // The headers of the frames handed on, in order.
    std::vector<int> SentHeaders() const
    {
        std::vector<int> vHeaders;
        for (const std::string& strFrame : m_vSent)
            vHeaders.push_back(strFrame.size() > 3 ? static_cast<unsigned char>(strFrame[3]) : -1);
        return vHeaders;
    }

    std::vector<std::string> m_vSent;
    long m_lAnswer = 1;
};

// One exchange on the line: the lane's request echoed, then the device's reply.
inline std::string ExchangeOf(int header, const std::string& strRequest, const std::string& strReply,
                              int replyHeader = 0)
{
    return CcTalkSim::Recycler::Frame(55, 1, static_cast<uint8_t>(header), strRequest) +
           CcTalkSim::Recycler::Frame(1, 55, static_cast<uint8_t>(replyHeader), strReply);
}

inline std::string BytesOf(std::initializer_list<int> values)
{
    std::string strOut;
    for (int n : values)
        strOut += static_cast<char>(n);
    return strOut;
}

class CoinRecyclerTest : public CashTesting::CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        m_pThread.reset(new TimerRecordingThread());
        MakeManager();
        m_pRecycler.reset(new RecordingRecycler(m_pThread.get(), "Tests", "Coins"));
        m_pRecycler->SetLogicalName("Coins");
        m_pThread->m_vWorkers.push_back(m_pRecycler.get());
        Gather();
    }

    void TearDown() override
    {
        m_pThread->m_vWorkers.clear();
        m_pRecycler.reset();
        CashMachineTest::TearDown();
    }

    TimerRecordingThread& Timers() { return static_cast<TimerRecordingThread&>(*m_pThread); }

    zelkString Feed(const std::string& strExchange)
    {
        std::string strCopy = strExchange;
        return m_pRecycler->ProcessDeviceData(reinterpret_cast<unsigned char*>(&strCopy[0]),
                                              static_cast<long>(strCopy.size()));
    }

    std::unique_ptr<RecordingRecycler> m_pRecycler;
};

} // namespace CoinRecyclerTesting

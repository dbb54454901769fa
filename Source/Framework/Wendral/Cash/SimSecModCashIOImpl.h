// SimSecModCashIOImpl: the cash port without a board. It stands in for the board's cash
// module when the security module is configured but "SecurityModuleAvailable" is false:
// nothing is sent anywhere; a fixed set of commands gets canned replies in the cash-port
// format, numbered from one sequence shared by every simulated transport of the process,
// and posted into the sending device's thread as if the security-module thread had sent
// them (sequence check, acknowledgement and routing then run as usual). Unknown commands
// get no reply.
//
// Ownership: one per cash device, owned by it like the cash-port transport.
// Threads: replies go through the device thread's queue, so a reply is handled after the
// command that caused it returned. The sequence is guarded by a class-wide lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "SecModCashIOImpl.h"

class DevicePacket;

class SimSecModCashIOImpl : public SecModCashIOImpl
{
public:
    // pParent may be null (then nothing is ever answered); not owned.
    explicit SimSecModCashIOImpl(CashDevice* pParent);
    ~SimSecModCashIOImpl() override;

    // Posts "QUOR_EVENT_DEVICE_CONNECTED" to the parent's thread: its devices take their
    // port as online without a board.
    void OpenPort() override;
    // The canned reply of a command with data ('B' '2', 'D' '3' with '8'); length unread.
    void SendMsg2CAD(char Peripheral, char Command, unsigned char* message, int nLength) override;
    // The canned reply of a simple command.
    void SendCommand2CAD(char Peripheral, char Command) override;

    // The next number of the process-wide sequence (129, 130, ..., 255, 128, ...); a
    // non-zero override sets it (128 restarts the count). Any thread.
    static uint8_t GetNextseqnum(uint8_t override);
    // Tests only: the sequence as at start-up (the next reply is numbered 129).
    static void ResetSequenceForTests();

private:
    // The reply packet to the parent's thread when it holds a reply; else deleted.
    void PostReply(DevicePacket* pPacket);
    // A reply packet of the parent's thread: port 5, command 6, nothing filled in; null
    // without a parent thread.
    DevicePacket* NewReply();

    static uint8_t cur_seqnum;
    static std::mutex m_syncLock;
};

// MeiAcceptorSim: a simulated MEI note acceptor for tests and benchmarks. It owns a
// pseudo-terminal (openpty, raw) and answers on its master side from a thread of the
// process that made it; the lane opens the slave path as its serial port (no start or end
// byte in the port's settings; the framer finds the frames).
//
// Frames both ways: 0x02, the length of the whole frame, [control byte][payload], 0x03,
// the XOR of the length byte through the last payload byte. Bit 0 of the control byte is
// the acknowledgement bit: a request carrying the same bit as the request before it is a
// repeat, and gets the last reply again without being acted on; a reply carries the bit
// of the request it answers.
//
// What it answers:
// - 0x10 (the poll): a status reply 0x20 with d0..d5. With a denomination enabled and a
//   note inserted, the note goes to escrow; a poll with the stack bit (payload byte 1,
//   0x20) stacks it (d0 0x10, its index in d2 bits 3 to 5 and 7) and books it in the
//   ledger; a stacked report is given once. Jammed, cassette removed or full show in d1 (a
//   note returned by an unplug is booked, not reported). With expanded reporting asked
//   (payload byte 2, 0x10) a stacked note is reported by a 0x70 reply instead
//   ("+"/exponent value text).
//   Payload 00 00 00 (the firmware start poll) is answered as any poll.
// - 0x60: 01 00 11 (bezel) and 7F 7F 7F (reset) give an empty answer; 00 00 00 the CRC as
//   four nibbles, 00 00 08 the currency, 0E the variant and 0F the application part
//   numbers (9 characters), 04 the model (20 characters).
// - 0x50: 00 00 00 enters download mode (reply 0x50 with p4 bit 1 set); in download mode
//   a block (68 bytes) is taken when its number is the next one, and every reply reports
//   the last block taken (0xFFFF for none). A poll in download mode gets the same reply.
//
// Unplug: the acceptor stops answering (what it receives meanwhile is dropped; a note in
// escrow is returned, booked as such); replug: it answers again. An ENQ byte can be sent
// unasked. The ledger and the firmware received live in this process, so they outlive a
// lane that is killed.
//
// Threads: every operation may be called from any thread; the answering thread holds the
// object's lock while it acts on a request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MeiAcceptorSim
{

// One frame around the bytes.
std::string Frame(const std::string& strData);

class Acceptor
{
public:
    struct Version
    {
        uint8_t crc[4] = {0x01, 0x0A, 0x03, 0x0F};
        std::string strCurrency = "EUR";
        std::string strVariant = "286000042";
        std::string strApplication = "286100113";
        std::string strModel = "SC83 Advance";
        uint8_t cRevision = 0x12;
    };

    // Opens the pseudo-terminal and starts answering.
    Acceptor();
    // Stops the thread and closes both sides.
    ~Acceptor();

    bool Valid() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_strSlavePath; }
    void SetVersion(const Version& version);

    // A note of that index (1 to 15) waits at the bezel until the acceptor is enabled.
    void InsertNote(int nIndex);
    void SetJammed(bool bJammed);
    void SetCassetteRemoved(bool bRemoved);
    void SetCassetteFull(bool bFull);
    void Unplug();
    // The next note stacked is booked, and the acceptor goes away before its reply.
    void UnplugAfterNextStack();
    void Replug();
    // One ENQ byte towards the lane.
    void SendEnq();

    // The ledger: indexes stacked, in order; notes returned.
    std::vector<int> Stacked();
    int Returned();
    bool InEscrow();
    // Requests acted on (repeats not counted) and repeats answered.
    int Requests();
    int Repeats();
    // The data of every request received, repeats included, in order.
    std::vector<std::string> RequestLog();
    bool WaitForStacked(size_t nCount, std::chrono::milliseconds limit);
    bool WaitForRequests(int nCount, std::chrono::milliseconds limit);
    // A condition on the acceptor, checked under its lock whenever it acted.
    template <class Predicate>
    bool WaitUntil(Predicate done, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return done(*this); });
    }

    // When the last note was stacked (steady clock).
    std::chrono::steady_clock::time_point LastStackTime();

    bool InDownloadMode();
    // The firmware bytes taken, block by block.
    std::string Firmware();
    // The last block taken; -1 for none.
    int LastBlock();

    // For WaitUntil's predicate (the lock is held there).
    size_t StackedLocked() const { return m_vStacked.size(); }
    int LastBlockLocked() const { return m_nLastBlock; }
    bool EscrowLocked() const { return m_bEscrow; }
    // The last poll acted on enabled a denomination.
    bool EnabledLocked() const { return m_bEnabled; }
    size_t HeardLocked() const { return m_vRequestLog.size(); }
    size_t FirmwareLocked() const { return m_strFirmware.size(); }
    int VersionRequestsLocked() const { return m_nVersionRequests; }

private:
    void Run();
    void Handle(const std::string& strData);
    std::string Answer(uint8_t cType, const std::string& strPayload);
    std::string StatusReply(const std::string& strPayload);
    std::string FirmwareReply() const;
    void WriteReply(const std::string& strReply);
    // Every byte to the lane's end.
    void WriteFrame(const std::string& strBytes);

    int m_master = -1;
    int m_slave = -1;
    std::string m_strSlavePath;
    std::thread m_thread;
    bool m_bStop = false;

    std::mutex m_lock;
    std::condition_variable m_changed;
    Version m_version;
    std::vector<int> m_vPending;
    bool m_bEscrow = false;
    int m_nEscrowIndex = 0;
    int m_nReportStacked = 0; // index of a stacked note still to report
    bool m_bJammed = false;
    bool m_bCassetteRemoved = false;
    bool m_bCassetteFull = false;
    bool m_bUnplugged = false;
    bool m_bUnplugAfterStack = false;
    bool m_bEnabled = false;
    bool m_bDownload = false;
    int m_nLastBlock = -1;
    std::string m_strFirmware;
    int m_nLastAck = -1;
    std::string m_strLastReply;
    std::vector<int> m_vStacked;
    std::chrono::steady_clock::time_point m_lastStack;
    int m_nReturned = 0;
    int m_nRequests = 0;
    int m_nRepeats = 0;
    int m_nVersionRequests = 0;
    std::vector<std::string> m_vRequestLog;
};

} // namespace MeiAcceptorSim

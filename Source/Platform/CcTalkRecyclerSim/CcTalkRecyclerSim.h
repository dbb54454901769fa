// CcTalkRecyclerSim: a ccTalk coin recycler for tests and benchmarks, on the master side of
// a pseudo-terminal whose slave path a comm entry names as its port. It runs on a thread
// of its own in the test process.
//
// Each request the lane writes ([55][n][1][header][data][checksum]) is echoed byte for byte,
// as the device's single-wire line returns the lane's own bytes, and then answered
// [1][m][55][0][reply data][checksum] (MOD255: all bytes sum to 0) for the headers the
// recycler sends. A request with a bad checksum, or a header the device does not know, is
// echoed and not answered. The device's identity (manufacturer, category, product, serial
// number, revisions, build, variable set, clock) answers the identification requests.
//
// It holds the money: the coins it knows, up to eight hoppers with their counts and payout
// counters, a cashbox, the money-in total, the activity registers, the payout event
// counter, and a ledger of every coin that went in or out. A coin put in adds its value to
// the money-in total and goes to the hopper of its value (else to the cashbox); a payout
// (header 125, the amount in 4 bytes) pays from the largest hoppers down, bumps the event
// counter and the hoppers' payout counters, and reports "paying out" in the activity
// register for a few polls. On command it powers down (event counter and money-in total
// back to 0) or stops a payout part-way.
//
// Acceptance: a coin is taken only while its inhibit bit is set (231 sets the mask, bit
// n-1 for coin position n; 230 reads it; all coins open at power-up); each coin taken
// counts in its per-coin counter (audit 70, cleared by 87 70 n). A payout pays only what
// the hoppers hold. On command it reports an error status (122) and a self-check fault
// (232), with the fault bit in the activity register while either is set. Lamp requests
// (151) are recorded; a payout of 0 is the carousel purge: the carousel runs for two polls
// and the event counter stays.
//
// On command it cuts the next reply in two with a pause between, delays it, corrupts its
// checksum, drops replies (the echo still comes), or is unplugged and plugged in again:
// with a link path, the path is a symbolic link to the current slave, removed while
// unplugged, so the lane's port comes back under the same name.
//
// Threads: the commands and the record may be used from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CcTalkSim
{

// What the device reports about itself.
struct Identity
{
    std::string strManufacturer = "MCL";
    std::string strCategory = "Payout";
    std::string strProduct = "SCH3E";
    uint32_t nSerial = 197121;
    std::string strSoftwareRevision = "CR-C2.01";
    std::string strAcceptorRevision = "AC-C1.00";
    std::string strBuildCode = "CR0017";
    std::string strAcceptorBuildCode = "AC0003";
    std::string strBootLoader = "BL1.2";
    uint8_t commRevision[3] = {1, 4, 2};
    uint8_t variableSet[4] = {0, 6, 0, 1};
    uint32_t nClock = 1700000000;
    // Coin identifiers by position 1 to 16 ("" for an empty position).
    std::vector<std::string> vCoins = {"GB001A", "GB002A", "GB005A", "GB010A", "GB020A", "GB050A", "GB100A",
                                       "GB200A"};
    // Hoppers 1 to n: identifier and count.
    std::vector<std::pair<std::string, uint16_t>> vHoppers = {{"GB001A", 100}, {"GB002A", 100}, {"GB005A", 80},
                                                               {"GB010A", 80},  {"GB020A", 60},  {"GB050A", 60}};
};

// One line of the ledger: "in <value>" for a coin taken, "out <hopper> <value>" for a
// coin paid.
struct LedgerEntry
{
    bool bIn = true;
    int nHopper = 0;
    uint32_t nValue = 0;
};

// One request as the device read it.
struct Request
{
    uint8_t header = 0;
    std::string strData;
    std::chrono::steady_clock::time_point when;
};

class Recycler
{
public:
    // Opens the pseudo-terminal; strLinkPath empty: the lane uses SlavePath() itself.
    explicit Recycler(Identity identity = Identity(), std::string strLinkPath = std::string());
    // Stops the thread and closes both sides.
    ~Recycler();

    bool Valid() const;
    // The path the lane opens: the link path when one was given.
    std::string PortPath() const;

    // A whole frame: [dest][n][source][header][data][checksum], the checksum making the
    // byte sum 0 modulo 256.
    static std::string Frame(uint8_t dest, uint8_t source, uint8_t header, const std::string& strData);

    // ---- Commands (each applies to the next reply(ies) the device sends) ----
    // The reply in two writes with nPauseMs between, cut after nFirstBytes of echo and reply.
    void SplitNextReply(size_t nFirstBytes, int nPauseMs);
    void DelayNextReply(int nDelayMs);
    void CorruptNextReply();
    // The next nCount requests get their echo only.
    void DropReplies(int nCount);
    // Every request gets its echo only, until Answer().
    void Silence();
    void Answer();
    // Gone: both sides closed, the link removed. The lane sees a hung-up line.
    void Unplug();
    // A new pseudo-terminal behind the link path (only with a link path).
    bool Plug();

    // ---- Record ----
    std::vector<Request> Requests();
    std::vector<int> Headers();
    void ClearRequests();
    // True once nCount requests have been read in all, within the time.
    bool WaitForRequests(size_t nCount, std::chrono::milliseconds limit);
    // True once a request with that header is read (counting from the record's start).
    bool WaitForHeader(uint8_t header, std::chrono::milliseconds limit, size_t nOccurrence = 1);
    uint32_t Clock();

    // ---- Money ----
    // A coin of that identifier's value goes in; false for a coin the device does not know.
    bool InsertCoin(const std::string& strIdentifier);
    uint32_t MoneyInTotal();
    int HopperCount(int nHopper);
    uint32_t PayoutCounter(int nHopper);
    uint32_t CashboxCount(const std::string& strIdentifier);
    int EventCounter();
    std::vector<LedgerEntry> Ledger();
    // The value of the coins the ledger took in, and paid out.
    uint32_t LedgerIn();
    uint32_t LedgerOut();
    // Event counter and money-in total back to 0, as after a loss of power.
    void PowerDown();
    // The next payout stops after nCoins coins.
    void StopPayoutAfter(int nCoins);
    // The activity register bytes the device reports while it is not paying out.
    void SetActivity(uint8_t r1, uint8_t r2);
    // The inhibit mask (231): bit n-1 set lets coin position n in.
    uint16_t InhibitMask();
    // Coins of position n taken since the counter was last cleared.
    uint32_t AcceptedCount(int nCoin);
    // The error status (122: code, fault) and the self-check fault (232: code, extra byte)
    // the device reports from now on; (0, 0) is none.
    void SetErrorStatus(uint8_t code, uint8_t fault);
    void SetSelfCheck(uint8_t code, uint8_t extra);
    // Every lamp request, (lamp, value) in order.
    std::vector<std::pair<int, int>> Lamps();
    // Carousel purges asked for (payouts of 0).
    int Purges();
    // A value in device units from a six-character identifier ("K" as thousands).
    static uint32_t ValueOf(const std::string& strIdentifier);
    // Requests that arrived while an earlier one was still unanswered (the lane must send
    // one at a time); the same request again, the lane's resend after its reply time-out,
    // is none.
    int Overlaps();

    // ---- Service (CcTalkRecyclerSimService.cpp) ----
    // Coin sets are taken block by block (header 96: 255 begin, 254 data, 253 program into
    // a position, 249 empty a position); firmware by capability, begin, packets and finish
    // (141, 139, 140, 138). Audit counters other than the money's own read audit index x
    // 1000 + counter index; device log block (i, k) is LogBlock(i, k).
    // The coin set programmed into a position ("" for none).
    std::string CoinSet(int nPosition);
    // The firmware of the last finished upgrade, and the (block, line) of its packets.
    std::string Firmware();
    std::vector<std::pair<int, int>> FirmwarePackets();
    // Replies to that header (and, for 96, sub-command; -1 any) carry this result from now on.
    void SetResult(uint8_t header, int nSubCommand, uint8_t result);
    // After nCount more answered requests every request gets its echo only.
    void StopAnsweringAfter(int nCount);
    static std::string LogBlock(int nLog, int nBlock);

private:
    void Run();
    bool OpenPty();
    void ClosePty();
    // Closes the port Unplug took away, on the device thread (the one that uses it).
    void CloseRetiredPty();
    void HandleBytes(std::string& strPending);
    // The reply data for a request; false for a header the device does not answer.
    bool ReplyFor(uint8_t header, const std::string& strData, std::string& strReply);
    // The service headers' replies (under m_lock): 1 answered, -1 not answered, 0 not one
    // of them.
    int ServiceReplyFor(uint8_t header, const std::string& strData, std::string& strReply);
    // Pays up to nAmount from the hoppers, largest first (under m_lock).
    void PayOut(uint32_t nAmount);
    void WriteAll(const std::string& strBytes);

    Identity m_identity;
    std::string m_strLinkPath;
    std::string m_strSlavePath;
    std::atomic<int> m_master{-1};
    int m_slave = -1;
    // The port's ends Unplug took away while the device thread runs (under m_lock): the
    // thread may be reading or writing them, so it closes them itself and tells m_retired.
    int m_nRetiredMaster = -1;
    int m_nRetiredSlave = -1;
    std::condition_variable m_retired;
    std::atomic<bool> m_bStop{false};
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<Request> m_vRequests;
    size_t m_nSplitAt = 0;
    int m_nSplitPauseMs = 0;
    int m_nDelayMs = 0;
    bool m_bCorrupt = false;
    int m_nDrop = 0;
    bool m_bSilent = false;
    int m_nOverlaps = 0;
    // Money (under m_lock).
    uint32_t m_nMoneyIn = 0;
    int m_nEvent = 0;
    uint32_t m_nLastPaid = 0;
    uint32_t m_nLastUnpaid = 0;
    int m_nPayingPolls = 0;
    int m_nStopAfter = -1;
    uint8_t m_r1 = 0;
    uint8_t m_r2 = 0;
    std::vector<uint32_t> m_vPayoutCounters = std::vector<uint32_t>(8, 0);
    std::vector<uint32_t> m_vAccepted = std::vector<uint32_t>(16, 0);
    std::vector<uint32_t> m_vCashbox = std::vector<uint32_t>(16, 0);
    std::vector<LedgerEntry> m_vLedger;
    uint16_t m_nInhibit = 0xFFFF;
    uint8_t m_errorStatus[2] = {0, 0};
    uint8_t m_selfCheck[2] = {0, 0};
    std::vector<std::pair<int, int>> m_vLamps;
    int m_nPurges = 0;
    int m_nPurgePolls = 0;
    // Service (under m_lock, except the reply result, which only the device thread uses).
    std::string m_strCoinSetBuffer;
    std::map<int, std::string> m_coinSets;
    std::string m_strFirmwareBuffer;
    std::string m_strFirmware;
    std::vector<std::pair<int, int>> m_vPackets;
    std::vector<std::pair<int, int>> m_vFirmwarePackets;
    std::map<std::pair<int, int>, uint8_t> m_results;
    int m_nAnswersLeft = -1;
    uint8_t m_nReplyResult = 0;
    std::thread m_thread;
};

} // namespace CcTalkSim

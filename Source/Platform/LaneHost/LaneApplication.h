// LaneApplication: the stand-in for the lane application in lanehost, a client of the
// device manager's link like the host application. It asks the manager for the lane's
// devices, opens the lane once the item handler is known (the lane is open from then on),
// asks the cash-port master and the handler for their status and asks the lane to clear its
// bagging area; once the lane reports the area clear it starts the transaction (it ends it
// when told: lanehost passes SIGUSR1 on, and the next starts once the bags are out). It
// enables the scanner whenever the lane takes items (ready for the next item, an extra item
// gone), and answers each label the scanner reads with the item's scan, its security record
// and its sale record from the item file. Each packet the lane sends it is printed as one
// line.
//
// A label that is no item of the item file is answered as the host application answers an
// item it will not sell: "ABORT_ITEM_MSG" for its request id, so the lane rejects it and
// takes the next item.
//
// The sale: each sale record's price is added to the total when it is sent; an item the
// lane refuses ("ITEM_ACTIVATION_NOT_ALLOWED") or rejects (a "REJECT_..." validation) is
// taken out of it again, and the shopper may scan it again. The transaction's end drops
// what was not paid (and pays back what was) and starts the next sale from nothing.
//
// Weight put in the bagging area outside a transaction makes the lane clear its area: the
// application asks it for the area's status, as the lane waits for, and tells the shopper
// to take it out (or scan it: the lane then takes it as the item's weight). Inside one, the
// shopper is told what the lane waits for: an item put in without a scan taken out (unless
// its label comes right behind its weight, which sells it), weight taken out early put back
// (no scan is passed on meanwhile: the lane would sell it), and an item sold with a weight
// not its own.
//
// Paying: a label the item file names as the pay button is the shopper asking to pay the
// total (a sale of $0.00 has nothing to pay; a second press in tender mode says what is
// left to pay). The application asks the lane for tender mode ("START_TENDER_MODE") and,
// once granted, enables the cash machine's acceptors ("EnableAcceptor" to
// "CashDeviceManager"; said enabled once the machine tells "CashAcceptorsEnabled"), or,
// while the cash machine has not yet announced itself (a loaded lane's cash thread may
// still be starting), as soon as it has: the device manager refuses
// a packet for a device it does not know yet, and the shopper's note would find the
// acceptors off. Each tender ("CashCollected") is added to the amount paid; once that
// reaches the total, the acceptors are disabled and tender mode ends ("STOP_TENDER_MODE"),
// with the total, the amount paid and the change told, and the transaction ends as when told:
// the shopper takes her bags, and the next sale starts once they are out. The
// change is paid out through the cash machine's dispensers ("Dispense" with the amount in
// cents) and what they paid is told from the machine's report; what they could not pay,
// or a report that does not come in time, is told as an error. A tender that arrives after
// the payment ended (taken as the acceptors were disabled) is paid back the same way, never
// dropped. The transaction's end disables acceptors still enabled. A cash device's error is
// told: a note the lane could not credit (stacked or returned unreported) with its amount, a
// cash module that does not answer.
//
// Item file: one item a line, "<id> <type> <min>-<max>[,<min>-<max>...] <price>" (the
// price in dollars, "1.25" or "3"), or "pay <id>" for the pay button's label; '#' starts a
// comment. A line it cannot read is printed as an error and left out: a scan of that item
// is answered as an unknown item's.
//
// The payouts are LanePayouts': each report is told with what was paid, what is in doubt and
// what is owed. The stop tells a payout still in progress, in doubt or not yet sent, with its
// amount: the lane may have paid some of it, and the attendant settles it.
//
// The sale journal (SaleJournal.h, a file the owner names): each tender counted, each payment's
// end, each payout asked and each report taken is written before it is acted on. The start
// tells what the journal holds of sales an earlier run's stop cut off: the tender a sale paid
// in part had taken (owed to the shopper), and each payout asked whose report was not taken,
// from what the lane holds of it. The stop tells a sale paid in part, with what it took.
//
// Threads: one thread of its own reads the link, answers and keeps the sale; Stop joins it;
// EndTransaction may come from any thread and is carried out on the link's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LaneDay.h"
#include "LanePayouts.h"
#include "SaleJournal.h"

class DeviceControlPacket;
class EventPacket;
class XMLDataWrapper;

namespace LaneHostApplication
{

struct ItemRecord
{
    std::string strType;
    std::vector<std::pair<int, int>> ranges;
    // The sale record's price, in cents.
    long nPriceCents = 0;
    // The pay button's label, no item.
    bool bPay = false;
};

// Reads the item file; fnSay gets one line for each line it cannot read. False when the
// file cannot be opened.
bool LoadItemFile(const std::string& strPath, std::map<std::string, ItemRecord>& items,
                  const std::function<void(const std::string&)>& fnSay);
// One item line: false (and strError says why) when it is no item; blank and comment
// lines give true with an empty strId.
bool ParseItemLine(const std::string& strLine, std::string& strId, ItemRecord& item, std::string& strError);

// The one-line form of a packet document from the lane: "<packet id> <class>/<name>
// cmd=<command>" for device control packets, "<packet id> from <source>" for others;
// "<unreadable>" for a document that is no packet.
std::string DescribePacket(const std::string& strDocument);

// An amount in cents as dollars: "$1.25".
std::string Dollars(long nCents);

class LaneApplication
{
public:
    // strJournal: the sale journal's file (empty: none).
    LaneApplication(int nPort, std::map<std::string, ItemRecord> items, std::function<void(const std::string&)> fnSay,
                    const std::string& strJournal = "");
    ~LaneApplication();

    void Start();
    void Stop();
    // Ends the transaction ("TRANSACTION_COMPLETED_MSG" to the item handler), carried out on
    // the link's thread. Any thread.
    void EndTransaction();
    // How long a payout waits for the cash machine's report (default 90 s), from the next
    // payout on. Any thread.
    void SetPayoutWait(std::chrono::milliseconds wait) { m_payouts.SetWait(wait); }
    // How long a label the lane ignored waits for the lane's reason or its readiness for the
    // next item before the shopper is told it was ignored for no known reason (default 10 s),
    // from the next such label on. Any thread.
    void SetIgnoredLabelWait(std::chrono::milliseconds wait) { m_nIgnoredLabelWaitMs = wait.count(); }
    // Holds each payout report that long between its arrival and its taking, the window in
    // which a lane's booked report is not yet told (default none). Before Start.
    void SetReportHold(std::chrono::milliseconds hold) { m_reportHold = hold; }
    // The same for each tender ("CashCollected"), the window in which a tender the lane
    // booked is not yet taken (default none). Before Start.
    void SetTenderHold(std::chrono::milliseconds hold) { m_tenderHold = hold; }
    // The attendant's counts of dispensers whose payouts are in doubt beyond their records:
    // each dispenser's logical name and the cents the count found paid of its doubt, sent to
    // the cash machine ("SettleCountedDoubt") once it has announced itself. Before Start.
    void SetCounts(std::vector<std::pair<std::string, long>> counts);
    // The command the attendant runs to enter a count, as the lines that ask for one name it
    // (default "lanehost"; "./run.sh" when run.sh started the lane). Before Start.
    void SetCountCommand(std::string strCommand) { m_strCountCommand = std::move(strCommand); }
    // The day's record (the caller's, outliving this; null for none): the money told is
    // written to it, and the stop tells the day's summary from it. Before Start.
    void SetDay(LaneDay* pDay)
    {
        m_pDay = pDay;
        m_payouts.SetDay(pDay);
    }
    // Where the one-line form of each packet from the lane goes (default: with the other
    // lines). Before Start.
    void SetPacketSay(std::function<void(const std::string&)> fnSay) { m_fnSayPacket = std::move(fnSay); }

private:
    // An item whose sale record went out and whose verdict the lane has not given yet.
    struct OpenItem
    {
        std::string strLabel;
        long nPriceCents = 0;
    };
    // The shopper's sale: where it stands, its total (the sale records sent since it began,
    // less the items refused), what its payment has taken so far, and its items awaiting
    // the lane's verdict.
    struct ShopperSale
    {
        enum class Stage
        {
            Shopping,      // items are sold; no tender mode
            TenderAsked,   // the pay button pressed: tender mode asked
            TenderGranted, // tender mode granted; the acceptors not enabled yet
            Accepting      // the acceptors enabled: each tender counts
        };
        Stage eStage = Stage::Shopping;
        // Its number in the sale journal, given at its first tender (0: none yet).
        long nNumber = 0;
        long nTotal = 0;
        long nPaid = 0;
        std::vector<OpenItem> openItems;
    };

    void Run();
    bool Connect();
    // Reads the link until it closes, breaks or Stop.
    void ReadLink();
    // Starts a new transaction of the capture files (mark point "StartNewTransaction").
    void MarkNewTransaction();
    // Says that a packet (or a group of them) did not reach the device manager.
    void SayNotSent(const std::string& strWhat);
    bool SendDocument(const std::string& strDocument);
    bool SendPacket(EventPacket& packet);
    bool SendControl(const char* szId, const char* szClass, const char* szCommand = "",
                     const std::string& strData = "", const char* szAmount = nullptr);
    bool SendEvent(const char* szId);
    void Handle(const std::string& strDocument);
    void AnswerScan(const std::string& strLabel);
    // A label the lane read while its scanner was disabled ("BARCODE_IGNORED_DUE_TO_DISABLE"):
    // the shopper is told to scan it again.
    void TellLabelIgnored();
    // Tells the shopper to take out an item put in without a scan once no label came behind it.
    void TellUnscannedIfDue();
    void TellLabelIgnoredForNoKnownReason();

    // The lane's transaction: started once the lane reports its bagging area clear after
    // the opening or the last end (or at the first scan before that), ended when told.
    void StartLaneTransaction();
    void CarryOutTransactionEnd();
    // The lane's messages about its bagging area and its items.
    void HandleBaggingArea(XMLDataWrapper& monitor);
    void HandleVerdict(XMLDataWrapper& log);
    void HandleItemError(const std::string& strKey);
    // An item taken out of the sale again; the rest of the total told.
    void Uncharge(const OpenItem& item, const std::string& strWhy);

    // The shopper pays: tender mode asked.
    void Pay();
    // Granted tender mode enables the acceptors; tenders are added up, and the one that
    // reaches the total disables them and ends tender mode.
    void HandleTender(DeviceControlPacket& control);
    // Disables the acceptors and ends tender mode, telling the total, paid and change.
    void EndPayment();
    // Enables the acceptors if granted tender mode waits for it and the cash machine is known.
    void EnableAcceptorsIfAsked();
    // Enables or disables the scanner; until the scanner has announced itself the last ask
    // waits for it. False when not sent.
    bool AskScanner(bool bEnable);
    // Sends "EnableAcceptor" or "DisableAcceptor" to the cash machine.
    bool SwitchAcceptors(bool bOn);
    // The cash machine's word that its module took the enable ("CashAcceptorsEnabled") or
    // the disable ("CashAcceptorsDisabled") of every acceptor: only then are they said so.
    void HearAcceptorsAnswered(const std::string& strCommand);
    // A cash device's error: a note the lane could not credit is told with its amount, a
    // module that does not answer as such.
    void ReportCashDeviceError(DeviceControlPacket& control);
    // The cash data the start could not read: read from its copy, or lost; with what it
    // held (payouts not settled, the totals).
    static std::string CashDataText(DeviceControlPacket& control);
    // Leaves tender mode: the acceptors off, "STOP_TENDER_MODE". False when not sent.
    bool LeaveTenderMode();
    // Asks the cash machine to pay out nCents ("Dispense", with the payout's id as "SaleId"
    // when it has one); false, with the reason, when not sent.
    bool SendPayout(long nCents, const std::string& strId, std::string& strWhy);
    // Reads the sale journal and tells what an earlier run's stop cut off.
    void TellCutOffSales();
    // The sale's number in the journal, given now if it has none.
    long SaleNumber();
    // A tender the lane named (its sale, its number in it) written to the journal as taken,
    // the sale's paid and total left as they were.
    void JournalTender(long nSale, long nNumber, long nAmount);
    // A tender of a sale an earlier run's stop cut off, not taken before: told as owed to the
    // shopper, and taken.
    void TellTenderCutOff(long nSale, long nNumber, long nAmount);
    // What the lane keeps of the tenders of its last sale ("PayoutRecords": "TenderSaleId",
    // "TendersKept" how many, "TenderKept<n>" each one's cents): each one the journal has not
    // taken is told, once a run.
    void TellKeptTenders(DeviceControlPacket& control);
    // Of those, the tenders the lane booked for no sale and keeps until their payback's ask is
    // saved ("NoSaleTendersKept", their numbers; "NoSaleTender<number>", cents): paid back.
    void PayBackNoSaleTenders(DeviceControlPacket& control);
    bool m_bKeptTendersTold = false;
    // The sale whose tenders the lane keeps ("TenderSaleId"): the next sale is numbered after it.
    long m_nSaleKeptByLane = 0;
    // How many of its tenders the lane kept then: one it books later with a higher number (a
    // note the stop left in escrow) is new money, though the journal holds nothing of that sale.
    long m_nTendersKeptByLane = 0;
    // The tenders the lane booked for no sale that this run told, by the lane's number: their
    // cents, and whether their payback was asked (it waits until the cash machine has announced
    // itself). The lane's records may tell them again before that ask is saved.
    struct NoSaleTold
    {
        long nCents = 0;
        bool bPaybackAsked = false;
    };
    std::map<long, NoSaleTold> m_noSaleTold;
    // Pays back the no-sale tenders told whose payback waited for the cash machine.
    void PayBackNoSaleTendersTold();
    // Tells a failed journal write.
    void JournalWritten(bool bWritten, const std::string& strError);

    int m_nPort;
    std::map<std::string, ItemRecord> m_items;
    std::function<void(const std::string&)> m_fnSay;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    // The link's thread is woken through it: Stop, EndTransaction.
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_bEndAsked{false};
    // Guards m_nSocket, which Stop reads.
    std::mutex m_sendLock;
    int m_nSocket = -1;
    // The rest is the link thread's.
    bool m_bOpened = false;
    bool m_bMasterAsked = false;
    // The cash machine has announced itself.
    bool m_bCashKnown = false;
    // The scanner has announced itself; until then the last ask of it waits.
    bool m_bScannerKnown = false;
    enum class ScannerAsk
    {
        NONE,
        ENABLE,
        DISABLE
    };
    ScannerAsk m_eScannerAskWaiting = ScannerAsk::NONE;
    // The lane's transaction waits for the bagging area to be clear to start.
    bool m_bStartWaits = false;
    // The weight last told to be taken out of the bagging area being cleared.
    std::string m_strClearingWeight;
    // The grams taken out of the bagging area early that the lane waits to be put back
    // (empty: none); no scan is passed on until they are.
    std::string m_strBagBack;
    // The grams put in the bagging area without a scan inside the transaction (empty: none),
    // and when the shopper is told to take them out unless a label came (zero: not to tell).
    std::string m_strUnscanned;
    std::chrono::steady_clock::time_point m_unscannedDue;
    // A label the lane ignored for no reason known yet: when the shopper is told so, unless
    // the lane's reason or its readiness comes first (zero: nothing to tell).
    std::chrono::steady_clock::time_point m_ignoredDue;
    std::atomic<long long> m_nIgnoredLabelWaitMs{10000};
    ShopperSale m_sale;
    // Per cash device, the line its keyed errors were last told with.
    std::map<std::string, std::string> m_cashErrorsTold;
    std::chrono::milliseconds m_reportHold{0};
    std::chrono::milliseconds m_tenderHold{0};
    // The sale journal (null: none) and the sale number given last without one.
    std::unique_ptr<SaleJournal> m_pJournal;
    long m_nLastSale = 0;
    // The counts to send, and per dispenser what the cash machine told is in doubt until
    // counted and no count has settled yet (told at the stop).
    std::vector<std::pair<std::string, long>> m_counts;
    std::map<std::string, long> m_toCount;
    std::string m_strCountCommand = "lanehost";
    LaneDay* m_pDay = nullptr;
    std::function<void(const std::string&)> m_fnSayPacket;
    // A tender, a sale sold or what a sale owes, written to the day's record.
    void DayTender(long nSale, long nNumber, long nCents);
    void DayOwed(const std::string& strName, long nCents);
    // The day's summary, at the stop.
    void TellDay();
    // Per dispenser, the counts given and not answered yet, and the words of its doubts
    // told meanwhile: a doubt a count settles is told settled, not told again before.
    std::map<std::string, int> m_countsAwaited;
    std::map<std::string, std::vector<std::string>> m_toCountHeld;
    void SendCounts();
    // The cash machine answered a count of the dispenser: booked (bSettled) or refused.
    void CountAnswered(const std::string& strDispenser, bool bSettled);
    void TellToCountAtStop();
    LanePayouts m_payouts;
};

} // namespace LaneHostApplication

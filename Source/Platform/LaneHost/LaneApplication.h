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
// acceptors off. With a journal the enable also waits for the lane's records of its start,
// which name the sale the lane keeps tenders for: the enable names the sale by its number. Each tender ("CashCollected") is added to the amount paid; once that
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
// The books are the owners beside it: the sale's tenders (SaleTenders.h) and payouts
// (LanePayouts.h), each written to the sale journal (SaleJournal.h, a file the owner names)
// before it is told; the start's take-up of what an earlier run's stop cut off
// (StartTakeUp.h); the attendant's counts (AttendantCounts.h); the cash devices' errors
// (CashDeviceWords.h); the day (LaneDay.h), whose summary the stop tells. The stop tells a sale
// paid in part, with what it took, and a payout still in progress, in doubt or not yet sent.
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

#include "AttendantCounts.h"
#include "CashDeviceWords.h"
#include "LaneDay.h"
#include "LanePayouts.h"
#include "ManagerLink.h"
#include "SaleJournal.h"
#include "SaleTenders.h"
#include "StartTakeUp.h"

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
    // How long an enable waits for the lane's records of its start after the cash machine
    // announced itself (default 10 s; with a journal only), from the next announcement on.
    // Any thread.
    void SetRecordsWait(std::chrono::milliseconds wait) { m_nRecordsWaitMs = wait.count(); }
    // How long a label the lane ignored waits for the lane's reason or its readiness for the
    // next item before the shopper is told it was ignored for no known reason (default 10 s),
    // from the next such label on. Any thread.
    void SetIgnoredLabelWait(std::chrono::milliseconds wait) { m_prompts.nIgnoredLabelWaitMs = wait.count(); }
    // Holds each payout report that long between its arrival and its taking, the window in
    // which a lane's booked report is not yet told (default none). Before Start.
    void SetReportHold(std::chrono::milliseconds hold) { m_holds.report = hold; }
    // The same for each tender ("CashCollected"), the window in which a tender the lane
    // booked is not yet taken (default none). Before Start.
    void SetTenderHold(std::chrono::milliseconds hold) { m_holds.tender = hold; }
    // Takes the lane's records of its start ("PayoutRecords") only once the shopper's tender
    // mode is granted, other packets taken meanwhile: a loaded cash thread tells them well after
    // it announced itself. Before Start.
    void SetRecordsLate(bool bLate) { m_holds.bRecordsLate = bLate; }
    // The attendant's counts of dispensers whose payouts are in doubt beyond their records:
    // each dispenser's logical name and the cents the count found paid of its doubt, sent to
    // the cash machine ("SettleCountedDoubt") once it has announced itself. Before Start.
    void SetCounts(std::vector<std::pair<std::string, long>> counts) { m_counts.Set(std::move(counts)); }
    // The command the attendant runs to enter a count, as the lines that ask for one name it
    // (default "lanehost"; "./run.sh" when run.sh started the lane). Before Start.
    void SetCountCommand(std::string strCommand) { m_counts.SetCommand(std::move(strCommand)); }
    // The day (the caller's, outliving this; null for none): the stop tells its summary, of
    // the sale journal's records. Before Start.
    void SetDay(LaneDay* pDay);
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
    // less the items refused) and its items awaiting the lane's verdict. What it paid is the
    // tender book's.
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
        long nTotal = 0;
        std::vector<OpenItem> openItems;
    };
    // The lane's devices as they announced themselves.
    struct DevicesKnown
    {
        bool bOpened = false;
        bool bMasterAsked = false;
        bool bCashKnown = false;
        // With a journal: when the lane's records of its start are overdue, counted from the
        // cash machine's announcement, and whether they are.
        std::chrono::steady_clock::time_point recordsDue{};
        bool bRecordsOverdue = false;
        // Until the scanner is known the last ask of it waits.
        bool bScannerKnown = false;
        enum class ScannerAsk
        {
            NONE,
            ENABLE,
            DISABLE
        };
        ScannerAsk eScannerAskWaiting = ScannerAsk::NONE;
    };
    // What the shopper is told of the bagging area and the labels, and when.
    struct ShopperPrompts
    {
        // The lane's transaction waits for the bagging area to be clear to start.
        bool bStartWaits = false;
        // The weight last told to be taken out of the bagging area being cleared.
        std::string strClearingWeight;
        // The grams taken out of the bagging area early that the lane waits to be put back
        // (empty: none); no scan is passed on until they are.
        std::string strBagBack;
        // The grams put in the bagging area without a scan inside the transaction (empty:
        // none), and when the shopper is told to take them out unless a label came (zero: not
        // to tell).
        std::string strUnscanned;
        std::chrono::steady_clock::time_point unscannedDue;
        // A label the lane ignored for no reason known yet: when the shopper is told so, unless
        // the lane's reason or its readiness comes first (zero: nothing to tell).
        std::chrono::steady_clock::time_point ignoredDue;
        std::atomic<long long> nIgnoredLabelWaitMs{10000};
    };
    // The windows a test holds open.
    struct Holds
    {
        std::chrono::milliseconds report{0};
        std::chrono::milliseconds tender{0};
        // Until the first tender mode is granted.
        bool bRecordsLate = false;
        // The records held until then (empty: none).
        std::string strRecords;
    };

    void Run();
    // How long the link's reader may wait before it looks at what is due.
    int WaitMs() const;
    // What is due at each wake-up: an end asked, a payout's wait, a prompt.
    void Tick();
    // Starts a new transaction of the capture files (mark point "StartNewTransaction").
    void MarkNewTransaction();
    // Says that a packet (or a group of them) did not reach the device manager.
    void SayNotSent(const std::string& strWhat);
    void Handle(const std::string& strDocument);
    // A device announced itself.
    void HandleNotice(const std::string& strClass);
    // The scanner's packets: a label read, or one it read while disabled (pData: the packet's
    // data, null for none).
    void HandleScanner(const std::string& strCommand, XMLDataWrapper* pData);
    // The cash machine's packets: payouts, records, tenders and errors. False for none.
    bool HandleCash(DeviceControlPacket& control, const std::string& strId, const std::string& strCommand);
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
    // Whether the acceptors may be enabled for a sale: the cash machine announced, and its
    // records of the start in where the sale's number depends on them.
    bool CashReady() const;
    // Whether an enable would still wait for the lane's records (not overdue yet).
    bool RecordsPending() const;
    // Enables or disables the scanner; until the scanner has announced itself the last ask
    // waits for it. False when not sent.
    bool AskScanner(bool bEnable);
    // Sends "EnableAcceptor" or "DisableAcceptor" to the cash machine.
    bool SwitchAcceptors(bool bOn);
    // The cash machine's word that its module took the enable ("CashAcceptorsEnabled") or
    // the disable ("CashAcceptorsDisabled") of every acceptor: only then are they said so.
    void HearAcceptorsAnswered(const std::string& strCommand);
    // Leaves tender mode: the acceptors off, "STOP_TENDER_MODE". False when not sent.
    bool LeaveTenderMode();
    // Asks the cash machine to pay out nCents ("Dispense", with the payout's id as "SaleId"
    // when it has one); false, with the reason, when not sent.
    bool SendPayout(long nCents, const std::string& strId, std::string& strWhy);
    // Sends an attendant's count to the cash machine ("SettleCountedDoubt").
    bool SendCount(const std::string& strDispenser, long nCents);

    std::map<std::string, ItemRecord> m_items;
    std::function<void(const std::string&)> m_fnSay;
    std::function<void(const std::string&)> m_fnSayPacket;
    ManagerLink m_link;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bEndAsked{false};
    // The rest is the link thread's.
    DevicesKnown m_devices;
    ShopperPrompts m_prompts;
    ShopperSale m_sale;
    Holds m_holds;
    std::atomic<long long> m_nRecordsWaitMs{10000};
    // The books (the journal null: none).
    std::unique_ptr<SaleJournal> m_pJournal;
    LanePayouts m_payouts;
    SaleTenders m_tenders;
    std::unique_ptr<StartTakeUp> m_pTakeUp;
    AttendantCounts m_counts;
    CashDeviceWords m_cashWords;
    LaneDay* m_pDay = nullptr;
};

} // namespace LaneHostApplication

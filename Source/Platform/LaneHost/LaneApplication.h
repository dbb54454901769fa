// LaneApplication: the stand-in for the lane application in lanehost, a client of the
// device manager's link like the host application. It asks the manager for the lane's
// devices, opens the lane once the item handler is known (the lane is open from then on),
// asks the cash-port master and the handler for their status, starts the transaction (and
// ends it when told: lanehost passes SIGUSR1 on), enables
// the scanner whenever the lane takes items (ready for the next item, an extra item gone), and
// answers each label the scanner reads with the item's scan, its security record and its
// sale record from the item file. Each packet the lane sends it is printed as one line.
//
// A label that is no item of the item file is answered as the host application answers an
// item it will not sell: "ABORT_ITEM_MSG" for its request id, so the lane rejects it and
// takes the next item.
//
// Paying: a label the item file names as the pay button is the shopper asking to pay the
// total of the items sold since the last payment (their sale records' prices). The
// application asks the lane for tender mode ("START_TENDER_MODE") and, once granted,
// enables the cash machine's acceptors ("EnableAcceptor" to "CashDeviceManager"; said
// enabled once the machine tells "CashAcceptorsEnabled"), or, while
// the cash machine has not yet announced itself (a loaded lane's cash thread may still be
// starting), as soon as it has: the device manager refuses a packet for a device it does
// not know yet, and the shopper's note would find the acceptors off. Each
// tender ("CashCollected") is added to the amount paid; once that reaches the total, the
// acceptors are disabled and tender mode ends ("STOP_TENDER_MODE"), with the total, the
// amount paid and the change told, so the shopper may scan on. A tender that arrives after
// that (taken as the acceptors were disabled) is credited to the change, never dropped.
// The transaction's end disables acceptors still enabled. A cash device's error is told: a
// note the lane could not credit (stacked or returned unreported) with its amount, a cash
// module that does not answer.
//
// Item file: one item a line, "<id> <type> <min>-<max>[,<min>-<max>...] <price>" (the
// price in dollars, "1.25" or "3"), or "pay <id>" for the pay button's label; '#' starts a
// comment. A line it cannot read is printed as an error and left out: a scan of that item
// is answered as an unknown item's.
//
// Threads: one thread of its own reads the link and answers; Stop joins it; EndTransaction
// may come from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class DeviceControlPacket;
class EventPacket;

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
    LaneApplication(int nPort, std::map<std::string, ItemRecord> items, std::function<void(const std::string&)> fnSay);
    ~LaneApplication();

    void Start();
    void Stop();
    // Ends the transaction ("TRANSACTION_COMPLETED_MSG" to the item handler). Any thread.
    void EndTransaction();

private:
    void Run();
    bool Connect();
    // Starts a new transaction of the capture files (mark point "StartNewTransaction").
    void MarkNewTransaction();
    // Says that a packet (or a group of them) did not reach the device manager.
    void SayNotSent(const std::string& strWhat);
    bool SendDocument(const std::string& strDocument);
    bool SendPacket(EventPacket& packet);
    bool SendControl(const char* szId, const char* szClass, const char* szCommand = "",
                     const std::string& strData = "");
    bool SendEvent(const char* szId);
    void Handle(const std::string& strDocument);
    void AnswerScan(const std::string& strLabel);
    // A label the lane read while its scanner was disabled ("BARCODE_IGNORED_DUE_TO_DISABLE"):
    // the shopper is told to scan it again.
    void TellLabelIgnored();
    // The shopper pays: tender mode asked.
    void Pay();
    // Granted tender mode enables the acceptors; tenders are added up, and the one that
    // reaches the total disables them and ends tender mode.
    void HandleTender(DeviceControlPacket& control);
    // Disables the acceptors and ends tender mode, telling the total, paid and change.
    void EndPayment();
    // Enables the acceptors if granted tender mode waits for it and the cash machine is known.
    void EnableAcceptorsIfAsked();
    // Sends "EnableAcceptor" or "DisableAcceptor" to the cash machine.
    bool SwitchAcceptors(bool bOn);
    // The cash machine's word that its module took the enable ("CashAcceptorsEnabled") or
    // the disable ("CashAcceptorsDisabled") of every acceptor: only then are they said so.
    void HearAcceptorsAnswered(const std::string& strCommand);
    // A cash device's error: a note the lane could not credit is told with its amount, a
    // module that does not answer as such.
    void ReportCashDeviceError(DeviceControlPacket& control);

    int m_nPort;
    std::map<std::string, ItemRecord> m_items;
    std::function<void(const std::string&)> m_fnSay;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    // Guards m_nSocket and each document's send: the link's thread and EndTransaction send.
    std::mutex m_sendLock;
    int m_nSocket = -1;
    bool m_bOpened = false;
    bool m_bMasterAsked = false;
    // The cash machine has announced itself (link thread only).
    bool m_bCashKnown = false;
    // Guards the acceptors' state below together with the enable or disable sent for it:
    // the link's thread and EndTransaction change it.
    std::mutex m_acceptLock;
    // Tender mode was granted and the acceptors are not enabled yet.
    bool m_bEnableWaits = false;
    // The acceptors were enabled and not yet disabled; EndTransaction reads it.
    std::atomic<bool> m_bAccepting{false};
    // In cents: the sale records sent since the last payment ended, and what that payment
    // has taken so far; the change of the last payment ended.
    long m_nTotal = 0;
    long m_nPaid = 0;
    long m_nChange = 0;
};

} // namespace LaneHostApplication

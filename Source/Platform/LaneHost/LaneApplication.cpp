#include "LaneApplication.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "TorvikFactory.h"
#include "WriteAll.h"
#include "XMLDataWrapper.h"
#include "XMLDocumentStream.h"

namespace LaneHostApplication
{

namespace
{

constexpr const char* kItemHandlerClass = "ItemHandler";
constexpr const char* kMasterClass = "UserMasterPortDevice";
constexpr const char* kScannerClass = "Scanner";
constexpr const char* kCashClass = "CashDeviceManager";
// How long a label may come behind the weight of its item put in the bagging area.
constexpr std::chrono::milliseconds kLabelBehindWeight{300};

// A whole decimal number of grams, at least 0.
bool ReadGrams(const std::string& strText, int& nGrams)
{
    if (strText.empty() || strText.size() > 7)
        return false;
    char* pEnd = nullptr;
    const long n = std::strtol(strText.c_str(), &pEnd, 10);
    if (*pEnd != '\0' || n < 0)
        return false;
    nGrams = static_cast<int>(n);
    return true;
}

// The item id as it may stand inside an element: letters, digits, '-' and '_' only.
bool PlainId(const std::string& strId)
{
    if (strId.empty() || strId.size() > 48)
        return false;
    for (char c : strId)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    return true;
}

// A price in dollars, "3" or "1.25", as cents.
bool ReadPrice(const std::string& strText, long& nCents)
{
    const size_t nDot = strText.find('.');
    const std::string strWhole = strText.substr(0, nDot);
    const std::string strCents = nDot == std::string::npos ? "00" : strText.substr(nDot + 1);
    if (strWhole.empty() || strWhole.size() > 6 || strCents.size() != 2)
        return false;
    for (char c : strWhole + strCents)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    nCents = std::stol(strWhole) * 100 + std::stol(strCents);
    return true;
}

std::unique_ptr<XMLDataWrapper> ParseDocument(const std::string& strDocument)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pDocument(
        pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(strDocument.c_str(), false) : nullptr);
    if (!pDocument || !pDocument->Loaded())
        return nullptr;
    return pDocument;
}

} // namespace

bool ParseItemLine(const std::string& strLine, std::string& strId, ItemRecord& item, std::string& strError)
{
    strId.clear();
    item = ItemRecord();
    std::istringstream in(strLine.substr(0, strLine.find('#')));
    std::vector<std::string> words;
    for (std::string strWord; in >> strWord;)
        words.push_back(strWord);
    if (words.empty())
        return true;
    if (words[0] == "pay")
    {
        if (words.size() != 2 || !PlainId(words[1]))
        {
            strError = "a pay line is \"pay\" and the pay button's label (letters, digits, '-' or '_')";
            return false;
        }
        strId = words[1];
        item.bPay = true;
        return true;
    }
    if (words.size() != 4)
    {
        strError = "an item line is an id, a type, the weight ranges and the price";
        return false;
    }
    if (!PlainId(words[0]))
    {
        strError = "the id \"" + words[0] + "\" is not letters, digits, '-' or '_' (at most 48)";
        return false;
    }
    if (!PlainId(words[1]))
    {
        strError = "the type \"" + words[1] + "\" is not a plain word";
        return false;
    }
    std::istringstream ranges(words[2]);
    for (std::string strRange; std::getline(ranges, strRange, ',');)
    {
        const size_t nDash = strRange.find('-');
        std::pair<int, int> range;
        if (nDash == std::string::npos || !ReadGrams(strRange.substr(0, nDash), range.first) ||
            !ReadGrams(strRange.substr(nDash + 1), range.second) || range.first > range.second)
        {
            strError = "the weight range \"" + strRange + "\" is not <min>-<max> in grams";
            return false;
        }
        item.ranges.push_back(range);
    }
    if (item.ranges.empty())
    {
        strError = "no weight range";
        return false;
    }
    if (!ReadPrice(words[3], item.nPriceCents))
    {
        strError = "the price \"" + words[3] + "\" is not dollars (\"3\" or \"1.25\")";
        return false;
    }
    strId = words[0];
    item.strType = words[1];
    return true;
}

bool LoadItemFile(const std::string& strPath, std::map<std::string, ItemRecord>& items,
                  const std::function<void(const std::string&)>& fnSay)
{
    std::ifstream in(strPath);
    if (!in)
        return false;
    int nLine = 0;
    for (std::string strLine; std::getline(in, strLine);)
    {
        ++nLine;
        std::string strId;
        std::string strError;
        ItemRecord item;
        if (!ParseItemLine(strLine, strId, item, strError))
            fnSay("error: item file " + strPath + " line " + std::to_string(nLine) + ": " + strError +
                  "; a scan of it is answered as an unknown item's");
        else if (!strId.empty())
            items[strId] = item;
    }
    return true;
}

std::string Dollars(long nCents)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%s$%ld.%02ld", nCents < 0 ? "-" : "", std::labs(nCents) / 100,
                  std::labs(nCents) % 100);
    return szText;
}

std::string DescribePacket(const std::string& strDocument)
{
    std::unique_ptr<XMLDataWrapper> pDocument = ParseDocument(strDocument);
    if (!pDocument)
        return "<unreadable>";
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    const std::string strClass = pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE).c_str();
    if (strClass == "DeviceControlPacket")
    {
        std::unique_ptr<DeviceControlPacket> pControl(pFactory->GetDeviceControlPacket());
        if (!pControl || !pControl->LoadEventPacket(pDocument.get()))
            return "<unreadable>";
        std::string strLine = std::string(pControl->GetPacketID().c_str()) + " " +
                              pControl->GetDeviceClass().c_str() + "/" + pControl->GetDeviceName().c_str();
        if (!pControl->GetCommand().empty())
            strLine += std::string(" cmd=") + pControl->GetCommand().c_str();
        XMLDataWrapper* pData = pControl->GetContainedDataPtr();
        if (pData != nullptr && pData->Loaded())
            for (const char* szField : {"ScanDataLabel", "KeyedItemID", "SecurityMessage", "ValidationStatus", "MeasuredWeight",
                                        "ValidStartMode", "CurrentMode", "ErrorKey", "ErrorMessage"})
            {
                const zelkString strValue = pData->GetDataStr((std::string("//") + szField).c_str(), TRUE);
                if (!strValue.empty())
                    strLine += std::string(" ") + szField + "=" + strValue.c_str();
            }
        // A tender's amount (in cents) and display; a cash device error's event, key and text,
        // and the note it names; a payout's amounts.
        for (const char* szProperty : {"Amount", "Display", "ERROR_EVENT", "ErrorKey", "ErrorMessage", "NoteAmount",
                                       "NoteDisplay", "RequestedDispenseAmount", "DispensedActual", "AmountInDoubt",
                                       "AmountOwed", "TakenUpAtStart", "SaleId", "PayingSaleId"})
        {
            const zelkString strValue = pControl->GetCustomPropertyValue(szProperty);
            if (!strValue.empty())
                strLine += std::string(" ") + szProperty + "=" + strValue.c_str();
        }
        return strLine;
    }
    std::unique_ptr<EventPacket> pPacket(pFactory->GetNewEventPacket());
    if (!pPacket || !pPacket->LoadEventPacket(pDocument.get()))
        return "<unreadable>";
    const std::string strSource = pPacket->GetSourceName().c_str();
    return std::string(pPacket->GetPacketID().c_str()) + (strSource.empty() ? "" : " from " + strSource);
}

LaneApplication::LaneApplication(int nPort, std::map<std::string, ItemRecord> items,
                                 std::function<void(const std::string&)> fnSay, const std::string& strJournal)
    : m_items(std::move(items)), m_fnSay(std::move(fnSay)), m_link(nPort, m_fnSay),
      m_pJournal(strJournal.empty() ? nullptr : new SaleJournal(strJournal)),
      m_payouts([this](long nCents, const std::string& strId,
                       std::string& strWhy) { return SendPayout(nCents, strId, strWhy); },
                m_fnSay, m_pJournal.get()),
      m_tenders(m_pJournal.get(), m_payouts, m_fnSay),
      m_pTakeUp(m_pJournal ? new StartTakeUp(*m_pJournal, m_payouts, m_tenders, m_fnSay) : nullptr),
      m_counts(m_fnSay, [this](const std::string& strDispenser, long nCents) { return SendCount(strDispenser, nCents); }),
      m_cashWords(m_counts, m_payouts, m_pJournal.get(), m_fnSay)
{
    // An enable asked before the lane booked a note of a sale cut off (it lay in escrow at the
    // stop) does not go: asked again once the note is taken.
    m_tenders.SetEnableAgain([this](long nSale) {
        if (m_sale.eStage != ShopperSale::Stage::Accepting)
            return;
        if (SwitchAcceptors(true))
            m_fnSay("pay: tender mode; the acceptors' enable sent again after the note of sale " + std::to_string(nSale));
        else
            SayNotSent("the acceptors' enable");
    });
}

LaneApplication::~LaneApplication()
{
    Stop();
}

void LaneApplication::SetDay(LaneDay* pDay)
{
    m_pDay = pDay;
    m_payouts.SetDay(pDay);
    if (m_pTakeUp)
        m_pTakeUp->SetDay(pDay);
}

void LaneApplication::Start()
{
    if (m_pTakeUp)
        m_pTakeUp->Begin(static_cast<long>(::getpid()));
    m_thread = std::thread([this] { Run(); });
}

void LaneApplication::Stop()
{
    m_bStop = true;
    m_link.Wake();
    if (m_thread.joinable())
    {
        m_thread.join();
        // The shopper's money the stop leaves: a sale paid in part, then the payouts.
        m_tenders.TellAtStop(m_sale.nTotal);
        m_payouts.TellAtStop();
        m_counts.TellAtStop();
        if (m_pJournal)
        {
            if (m_pDay != nullptr)
                m_pDay->TellSummary(*m_pJournal, m_counts.ToCount(), m_fnSay);
            // Its last step told: the next start tells none again.
            std::string strError;
            if (!m_pJournal->Append({StopRecord()}, strError))
                m_fnSay("error: the sale journal: " + strError + "; the next start tells its last step again");
        }
    }
    m_link.Close();
}

void LaneApplication::EndTransaction()
{
    m_bEndAsked = true;
    m_link.Wake();
}

void LaneApplication::Run()
{
    if (!m_link.Connect(m_bStop))
    {
        if (!m_bStop)
            m_fnSay("error: no device manager listens on 127.0.0.1 port " + std::to_string(m_link.Port()));
        return;
    }
    m_fnSay("connected to the device manager on 127.0.0.1 port " + std::to_string(m_link.Port()));
    // Every device announces itself to the manager, which passes the notices on to us.
    if (!m_link.SendControl(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, ""))
        SayNotSent("the request that every device announce itself");
    m_link.Read(
        m_bStop, [this] { return WaitMs(); }, [this] { Tick(); },
        [this](const std::string& strDocument) { Handle(strDocument); });
}

int LaneApplication::WaitMs() const
{
    // A payout's report is looked for at least once a second, an unscanned item when due.
    int nWaitMs = 1000;
    const auto recordsDue = RecordsPending() ? m_devices.recordsDue : std::chrono::steady_clock::time_point();
    for (const auto due : {m_prompts.unscannedDue, m_prompts.ignoredDue, recordsDue})
        if (due != std::chrono::steady_clock::time_point())
            nWaitMs = std::min(
                nWaitMs, static_cast<int>(std::clamp<long long>(
                             std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now())
                                     .count() +
                                 1,
                             0, 1000)));
    return nWaitMs;
}

void LaneApplication::Tick()
{
    if (m_bEndAsked.exchange(false))
        CarryOutTransactionEnd();
    m_payouts.CheckWait();
    TellUnscannedIfDue();
    if (RecordsPending() && std::chrono::steady_clock::now() >= m_devices.recordsDue)
    {
        // Bounded: a lane that never tells them does not keep the shopper from paying.
        m_devices.bRecordsOverdue = true;
        m_fnSay("error: pay: the lane has not told its records of the start within " +
                std::to_string(m_nRecordsWaitMs.load()) +
                " ms of the cash machine's announcement: the acceptors are enabled without them, and a tender it "
                "kept from before may be taken for the sale they are enabled for");
        EnableAcceptorsIfAsked();
    }
}

bool LaneApplication::RecordsPending() const
{
    return m_pJournal && m_devices.bCashKnown && !m_tenders.KeptTold() && !m_devices.bRecordsOverdue;
}

void LaneApplication::MarkNewTransaction()
{
    // As the host application does: the capture files roll with its transactions.
    TorvikFactory* pFactory = FactoryBase::LoadFactory<TorvikFactory>("TorvikFactory");
    std::unique_ptr<CaptureSupport> pCapture(pFactory != nullptr ? pFactory->CreateNewCaptureSupport(false) : nullptr);
    if (pCapture == nullptr)
    {
        m_fnSay("error: the transaction's start was not marked in the capture files (no capture support)");
        return;
    }
    pCapture->SetClassName("");
    pCapture->SetSubSystemName("LaneApplication");
    pCapture->SetUniqueName("LaneApplication");
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, 0, __FILE__, __LINE__, "%s", "StartNewTransaction");
}

void LaneApplication::SayNotSent(const std::string& strWhat)
{
    m_fnSay("error: " + strWhat + " was not sent (no link to the device manager)");
}

void LaneApplication::Handle(const std::string& strDocument)
{
    const std::string strLine = DescribePacket(strDocument);
    if (m_holds.bRecordsLate && strLine.find(" cmd=PayoutRecords") != std::string::npos)
    {
        m_holds.strRecords = strDocument;
        return;
    }
    (m_fnSayPacket ? m_fnSayPacket : m_fnSay)(strLine);
    std::unique_ptr<XMLDataWrapper> pDocument = ParseDocument(strDocument);
    if (!pDocument || pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE) != "DeviceControlPacket")
        return;
    std::unique_ptr<DeviceControlPacket> pControl(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket());
    if (!pControl || !pControl->LoadEventPacket(pDocument.get()))
        return;
    const std::string strId = pControl->GetPacketID().c_str();
    const std::string strClass = pControl->GetDeviceClass().c_str();
    const std::string strCommand = pControl->GetCommand().c_str();
    XMLDataWrapper* pData = pControl->GetContainedDataPtr();
    if (pData != nullptr && !pData->Loaded())
        pData = nullptr;
    if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
    {
        HandleNotice(strClass);
        return;
    }
    if (strClass == kItemHandlerClass && strId == DeviceControlPacket::DEVICE_ERROR_PACKET_ID && pData != nullptr)
    {
        HandleItemError(pData->GetDataStr("//ErrorKey", TRUE).c_str());
        return;
    }
    if (strClass == kItemHandlerClass && strCommand == "SecurityMonitorData" && pData != nullptr)
    {
        HandleBaggingArea(*pData);
        return;
    }
    if (strClass == kItemHandlerClass && strCommand == "ITEM_VALID_MSG" && pData != nullptr)
    {
        HandleVerdict(*pData);
        return;
    }
    // The lane takes items: the scanner reads labels.
    if (strClass == kItemHandlerClass && strCommand == "READY_NEXT_ITEM_MSG")
    {
        if (m_prompts.ignoredDue != std::chrono::steady_clock::time_point())
            TellLabelIgnoredForNoKnownReason();
        if (!AskScanner(true))
            SayNotSent("the scanner's enable");
        return;
    }
    if (HandleCash(*pControl, strId, strCommand))
        return;
    HandleTender(*pControl);
    if (strClass == kScannerClass)
        HandleScanner(strCommand, pData);
}

void LaneApplication::HandleScanner(const std::string& strCommand, XMLDataWrapper* pData)
{
    if (strCommand == "BARCODE_IGNORED_DUE_TO_DISABLE")
    {
        TellLabelIgnored();
        return;
    }
    if (pData == nullptr)
        return;
    // A bar code read as such, or a code the scanner passes on as keyed.
    zelkString strLabel = pData->GetDataStr("//ScanDataLabel", TRUE);
    if (strLabel.empty())
        strLabel = pData->GetDataStr("//KeyedItemID", TRUE);
    AnswerScan(strLabel.c_str());
}

void LaneApplication::HandleNotice(const std::string& strClass)
{
    if (strClass == kMasterClass && !m_devices.bMasterAsked)
    {
        m_devices.bMasterAsked = true;
        if (!m_link.SendControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, kMasterClass))
            SayNotSent("the master's status request");
    }
    if (strClass == kCashClass && !m_devices.bCashKnown)
    {
        m_devices.bCashKnown = true;
        m_devices.recordsDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nRecordsWaitMs.load());
        EnableAcceptorsIfAsked();
        m_tenders.CashKnown();
        m_counts.Send();
    }
    if (strClass == kScannerClass && !m_devices.bScannerKnown)
    {
        // The lane may be ready for an item before its scanner's thread has announced
        // itself (loaded), and an ask sent then reaches no device.
        m_devices.bScannerKnown = true;
        const DevicesKnown::ScannerAsk eWaiting = m_devices.eScannerAskWaiting;
        m_devices.eScannerAskWaiting = DevicesKnown::ScannerAsk::NONE;
        if (eWaiting != DevicesKnown::ScannerAsk::NONE && !AskScanner(eWaiting == DevicesKnown::ScannerAsk::ENABLE))
            SayNotSent(eWaiting == DevicesKnown::ScannerAsk::ENABLE ? "the scanner's enable" : "the scanner's disable");
    }
    if (strClass == kItemHandlerClass && !m_devices.bOpened)
    {
        m_devices.bOpened = true;
        // The status request first: once another thread has registered for the item
        // handler's messages (the lane's audio client), only registered threads get them.
        // Out of start-up the lane clears its bagging area once asked for the scale's
        // status; the transaction starts once it is clear.
        if (!m_link.SendControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, kItemHandlerClass) ||
            !m_link.SendEvent("OPEN_LANE_INIT") ||
            !m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "REQUEST_SCALE_STATUS"))
            SayNotSent("the lane's opening");
        else
            m_prompts.bStartWaits = true;
    }
}

bool LaneApplication::HandleCash(DeviceControlPacket& control, const std::string& strId, const std::string& strCommand)
{
    if (strId == DeviceControlPacket::DEVICE_ERROR_PACKET_ID && strCommand == "CashDeviceContainsErrors")
        m_cashWords.Tell(control);
    else if (strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID && strCommand == "PayoutRecords")
    {
        m_payouts.HandleRecords(control);
        if (m_pTakeUp)
            m_pTakeUp->TellKept(control, m_tenders.NumberGiven());
        m_tenders.KeptToldByLane();
        // An enable that waited for them names its sale now.
        EnableAcceptorsIfAsked();
    }
    else if (strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID)
        HearAcceptorsAnswered(strCommand);
    else if (strId != DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID)
        return true;
    else if (strCommand == "DispenseChangeComplete" || strCommand == "DispenseChangeFailed")
    {
        if (m_holds.report.count() > 0)
            std::this_thread::sleep_for(m_holds.report);
        m_payouts.HandleReport(control);
    }
    else if (strCommand == "DispenseChangeSettled")
    {
        m_payouts.HandleSettled(control);
        m_counts.Settled(control);
    }
    else if (strCommand == "DispenseCountCorrected")
    {
        // A recount settles no doubt: what it corrects was settled before.
        m_payouts.HandleCorrected(control);
        m_counts.Corrected(control);
    }
    else
        return false;
    return true;
}

void LaneApplication::TellUnscannedIfDue()
{
    if (m_prompts.ignoredDue != std::chrono::steady_clock::time_point() && std::chrono::steady_clock::now() >= m_prompts.ignoredDue)
        TellLabelIgnoredForNoKnownReason();
    if (m_prompts.unscannedDue == std::chrono::steady_clock::time_point() || std::chrono::steady_clock::now() < m_prompts.unscannedDue)
        return;
    m_prompts.unscannedDue = {};
    if (!m_prompts.strUnscanned.empty())
        m_fnSay("bagging area: " + m_prompts.strUnscanned + " g put in without a scan: take out the item (" + m_prompts.strUnscanned +
                " g) and scan it");
}

void LaneApplication::TellLabelIgnored()
{
    // The shopper's label is not lost unsaid: nothing was sold, and she is told what the
    // lane waits for before it takes the label again.
    if (!m_prompts.strBagBack.empty())
        m_fnSay("scan: a label was read while the lane waits for the " + m_prompts.strBagBack +
                " g taken out of the bagging area: nothing sold; put the item back first");
    else if (!m_prompts.strUnscanned.empty())
    {
        m_fnSay("scan: a label was read while " + m_prompts.strUnscanned +
                " g put in without a scan lie in the bagging area: nothing sold; take out the item (" +
                m_prompts.strUnscanned + " g), then scan it");
        m_prompts.unscannedDue = {};
    }
    else if (m_prompts.bStartWaits)
        m_fnSay("scan: a label was read while the lane waits for its bagging area to be emptied: nothing sold; take "
                "out what lies in it, then scan it again");
    else
    {
        // The lane's reason, an item put in without a scan, may reach us behind the label
        // (its item handler and its scanner tell us on paths of their own, however late on a
        // loaded lane): the shopper is told what to do once it has, or told this once the
        // lane is ready for the next item without one, or when the lane says neither.
        m_prompts.ignoredDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_prompts.nIgnoredLabelWaitMs.load());
    }
}

void LaneApplication::TellLabelIgnoredForNoKnownReason()
{
    m_prompts.ignoredDue = {};
    m_fnSay("scan: a label was read while the lane takes no items: nothing sold; the shopper is asked to scan it "
            "again once the lane is ready");
}

void LaneApplication::StartLaneTransaction()
{
    m_prompts.bStartWaits = false;
    if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass,
                     EventPacket::TRANSACTION_STARTED_MSG))
    {
        SayNotSent("the transaction's start");
        return;
    }
    MarkNewTransaction();
    m_fnSay("transaction started");
}

void LaneApplication::CarryOutTransactionEnd()
{
    // No cash is taken once the transaction has ended.
    if (m_sale.eStage != ShopperSale::Stage::Shopping && !LeaveTenderMode())
        SayNotSent("the acceptors' disable or tender mode's end");
    const long nPaid = m_tenders.Paid();
    if (m_sale.nTotal > 0 || nPaid > 0)
    {
        std::string strDropped = "transaction ended unpaid: " + Dollars(m_sale.nTotal - nPaid) + " not charged";
        if (nPaid > 0)
            strDropped += "; the " + Dollars(nPaid) + " paid is paid back";
        m_fnSay(strDropped);
    }
    // What was paid is asked back as a payout of its own after this.
    const long nPaidBack = m_tenders.EndUnpaid();
    m_sale = ShopperSale();
    m_prompts.strBagBack.clear();
    m_prompts.strUnscanned.clear();
    m_prompts.unscannedDue = {};
    // A clearing the lane left without a clear scale (it took the weight as an item's) is
    // over: the weight of the clearing at the end is told, whatever it is.
    m_prompts.strClearingWeight.clear();
    if (m_prompts.ignoredDue != std::chrono::steady_clock::time_point())
        TellLabelIgnoredForNoKnownReason();
    // The lane then clears its bagging area: asked for the scale's status, it waits until
    // the bags are out; the next transaction starts then.
    if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass,
                     EventPacket::TRANSACTION_COMPLETED_MSG) ||
        !m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "REQUEST_SCALE_STATUS"))
        SayNotSent("the transaction's end");
    else
    {
        m_prompts.bStartWaits = true;
        m_fnSay("transaction completed sent");
    }
    if (nPaidBack > 0)
        m_payouts.PayOut(nPaidBack, "paid back");
}

void LaneApplication::HandleBaggingArea(XMLDataWrapper& monitor)
{
    const std::string strMessage = monitor.GetDataStr("//SecurityMessage", TRUE).c_str();
    const std::string strWeight = monitor.GetDataStr("//MeasuredWeight", TRUE).c_str();
    if (strMessage == "EXTRA_ITEM_CORRECTED")
    {
        m_prompts.strUnscanned.clear();
        m_prompts.unscannedDue = {};
        // The extra item is gone: the lane takes items again.
        if (!AskScanner(true))
            SayNotSent("the scanner's enable");
        else
            m_fnSay("bagging area: what was put in without a scan is out; the lane takes items again");
        return;
    }
    if (strMessage == "EXTRA_ITEM_DETECTED" && monitor.GetDataStr("//CurrentState", TRUE) == "NO_ACTIVE_TRANSACTION" &&
        m_sale.openItems.empty())
    {
        // Outside a transaction the lane clears its bagging area and waits to be asked for
        // its status; it then reports it until the area is clear. Behind a label already
        // read, the lane takes the weight as that item's: asked now, it would clear its
        // bagging area with the item in it.
        if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "REQUEST_SCALE_STATUS"))
        {
            SayNotSent("the request to clear the bagging area");
            return;
        }
        m_fnSay("bagging area: " + strWeight + " g put in before the first scan; the lane clears its bagging area: "
                "scan the item, or take it out");
        return;
    }
    if (strMessage == "EXTRA_ITEM_DETECTED" && m_sale.openItems.empty() && m_sale.eStage == ShopperSale::Stage::Shopping && !m_prompts.bStartWaits)
    {
        // Inside a transaction the lane has disabled its scanner and waits for the item to be
        // taken out. A label the scanner read just before is still taken with the weight as
        // its item's: the shopper is told only when none comes within a moment.
        m_prompts.strUnscanned = strWeight;
        m_prompts.unscannedDue = std::chrono::steady_clock::now() + kLabelBehindWeight;
        // A label ignored just before was ignored for this weight.
        if (m_prompts.ignoredDue != std::chrono::steady_clock::time_point())
        {
            m_prompts.ignoredDue = {};
            TellLabelIgnored();
        }
        return;
    }
    if (strMessage == "EXTRA_ITEM_DETECTED" && m_sale.openItems.empty() && m_sale.eStage != ShopperSale::Stage::Shopping)
    {
        m_fnSay("bagging area: " + strWeight + " g put in while paying: take it out");
        return;
    }
    if (strMessage == "EARLY_BAG_REMOVAL")
    {
        // The lane waits for the weight to come back and would sell a scan meanwhile: the
        // scanner is off until it is back.
        m_prompts.strBagBack = strWeight.compare(0, 1, "-") == 0 ? strWeight.substr(1) : strWeight;
        if (!AskScanner(false))
            SayNotSent("the scanner's disable");
        m_fnSay("bagging area: " + m_prompts.strBagBack + " g taken out before the sale ended: put the item back in the bagging "
                "area; the lane takes items once it is back");
        return;
    }
    if (strMessage == "EARLY_BAG_REPLACED")
    {
        m_prompts.strBagBack.clear();
        m_fnSay("bagging area: what was taken out is back; the lane takes items again");
        return;
    }
    if (strMessage == "SCALE_NOT_ZERO" && monitor.GetDataStr("//CurrentState", TRUE) == "CLEARING_BAGGING_AREA")
    {
        // Told once for each weight the lane reports.
        if (strWeight != m_prompts.strClearingWeight)
            m_fnSay("bagging area: take out what lies in it (" + strWeight + " g); the lane takes items once it is empty");
        m_prompts.strClearingWeight = strWeight;
        return;
    }
    if (strMessage == "SCALE_ZERO")
    {
        m_prompts.strClearingWeight.clear();
        if (m_prompts.bStartWaits)
        {
            m_fnSay("bagging area clear");
            StartLaneTransaction();
        }
    }
}

void LaneApplication::HandleVerdict(XMLDataWrapper& log)
{
    const std::string strRequest = log.GetDataStr("//RequestID", TRUE).c_str();
    const std::string strStatus = log.GetDataStr("//ValidationStatus", TRUE).c_str();
    const auto found = std::find_if(m_sale.openItems.begin(), m_sale.openItems.end(),
                                    [&](const OpenItem& item) { return item.strLabel == strRequest; });
    if (found == m_sale.openItems.end())
        return;
    const OpenItem item = *found;
    m_sale.openItems.erase(found);
    if (strStatus.compare(0, 6, "REJECT") == 0)
        Uncharge(item, "rejected by the lane (" + strStatus + ")");
    else if (strStatus == "VALIDATED_WEIGHT_ERROR")
        m_fnSay("item " + item.strLabel + ": sold, though the bagging area took " +
                log.GetDataStr("//MeasuredWeight", TRUE).c_str() +
                " g with it, not its own weight: leave the bagging area as it is and scan the next item");
}

void LaneApplication::HandleItemError(const std::string& strKey)
{
    // The lane takes one item at a time and refuses a scan as it comes: the refusal is the
    // one of the item answered last. Its records, sent after, are refused too (they name
    // no item of the lane) and change nothing more.
    if (strKey != "ITEM_ACTIVATION_NOT_ALLOWED" || m_sale.openItems.empty())
        return;
    const OpenItem item = m_sale.openItems.back();
    m_sale.openItems.pop_back();
    Uncharge(item, "refused by the lane (" + strKey + ")");
}

void LaneApplication::Uncharge(const OpenItem& item, const std::string& strWhy)
{
    m_sale.nTotal -= item.nPriceCents;
    m_fnSay("item " + item.strLabel + ": " + strWhy + "; not charged (total " + Dollars(m_sale.nTotal) +
            "); it may be scanned again");
}

void LaneApplication::AnswerScan(const std::string& strLabel)
{
    if (!PlainId(strLabel))
    {
        m_fnSay("error: a label that is no item id: \"" + strLabel + "\"");
        return;
    }
    if (!m_prompts.strBagBack.empty())
    {
        // The lane would sell it while it waits for what was taken out of its bagging area.
        m_fnSay("scan " + strLabel + ": not taken: the lane waits for the " + m_prompts.strBagBack +
                " g taken out of the bagging area: put the item back first");
        return;
    }
    const auto found = m_items.find(strLabel);
    if (found != m_items.end() && found->second.bPay)
    {
        Pay();
        return;
    }
    // A label behind an unscanned weight: the lane takes the weight as its item's.
    m_prompts.strUnscanned.clear();
    m_prompts.unscannedDue = {};
    // The shopper's first scan starts the transaction if the lane has not reported its
    // bagging area clear yet.
    if (m_prompts.bStartWaits)
        StartLaneTransaction();
    if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "ITEM_SCANNED_MSG",
                     "<PurchaseRequest><RequestID>" + strLabel + "</RequestID><TarviaItemEntry/></PurchaseRequest>"))
    {
        SayNotSent("item " + strLabel + ": the scan");
        return;
    }
    if (found == m_items.end())
    {
        // As the host application does with an item it will not sell: the lane drops it.
        m_sale.openItems.push_back({strLabel, 0});
        if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "ABORT_ITEM_MSG",
                         "<PurchaseRequest><RequestID>" + strLabel + "</RequestID></PurchaseRequest>"))
        {
            SayNotSent("item " + strLabel + ": its abort");
            return;
        }
        m_fnSay("item " + strLabel + ": not in the item file; not sold, aborted");
        return;
    }
    std::string strWeights;
    for (const std::pair<int, int>& range : found->second.ranges)
        strWeights += "<WeightRecord><WeightMin>" + std::to_string(range.first) + "</WeightMin><WeightMax>" +
                      std::to_string(range.second) + "</WeightMax></WeightRecord>";
    if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "SECURITY_RECORD_RECEIVED_MSG",
                     "<SecurityRecord><RequestID>" + strLabel + "</RequestID><ItemType>" + found->second.strType +
                         "</ItemType><Weights>" + strWeights + "</Weights></SecurityRecord>") ||
        !m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "POS_ITEM_RECEIVED_MSG",
                     "<AddItemResponse><RequestID>" + strLabel + "</RequestID><LineItem><ExtendedPrice>" +
                         Dollars(found->second.nPriceCents).substr(1) +
                         "</ExtendedPrice><Quantity>1</Quantity></LineItem></AddItemResponse>"))
    {
        SayNotSent("item " + strLabel + ": its security record or sale record");
        // The lane holds the item without its sale record: the item handler refuses it, and
        // it is not charged.
        m_sale.openItems.push_back({strLabel, 0});
        return;
    }
    m_sale.nTotal += found->second.nPriceCents;
    m_sale.openItems.push_back({strLabel, found->second.nPriceCents});
    m_fnSay("item " + strLabel + ": scan, security record and sale record sent (" +
            Dollars(found->second.nPriceCents) + "; total " + Dollars(m_sale.nTotal) + ")");
}

void LaneApplication::Pay()
{
    if (m_sale.eStage != ShopperSale::Stage::Shopping)
    {
        m_fnSay("pay: already in tender mode; " + Dollars(m_sale.nTotal - m_tenders.Paid()) + " to pay");
        return;
    }
    if (m_sale.nTotal <= 0)
    {
        m_fnSay("pay: nothing to pay (total " + Dollars(m_sale.nTotal) + "); tender mode not entered");
        return;
    }
    if (!m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "START_TENDER_MODE"))
    {
        SayNotSent("the request for tender mode");
        return;
    }
    m_sale.eStage = ShopperSale::Stage::TenderAsked;
    m_fnSay("pay: total " + Dollars(m_sale.nTotal) + "; tender mode asked");
}

bool LaneApplication::SwitchAcceptors(bool bOn)
{
    if (!bOn || !m_pJournal)
        return m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kCashClass,
                           bOn ? "EnableAcceptor" : "DisableAcceptor");
    // The lane keeps the tenders it books for the sale named until the acceptors are enabled
    // for another, and names each tender by it.
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kCashClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, ManagerLink::kSource, false));
    if (!pPacket)
        return false;
    pPacket->SetDeviceName(kCashClass);
    pPacket->SetCommand("EnableAcceptor");
    pPacket->AddCustomProperty("SaleId", std::to_string(m_tenders.Number()).c_str());
    return m_link.SendPacket(*pPacket);
}

bool LaneApplication::LeaveTenderMode()
{
    const bool bWasAccepting = m_sale.eStage == ShopperSale::Stage::Accepting;
    m_sale.eStage = ShopperSale::Stage::Shopping;
    return (!bWasAccepting || SwitchAcceptors(false)) &&
           m_link.SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "STOP_TENDER_MODE");
}

void LaneApplication::HandleTender(DeviceControlPacket& control)
{
    const std::string strCommand = control.GetCommand().c_str();
    if (strCommand == "START_TENDER_RESPONSE")
    {
        if (m_sale.eStage != ShopperSale::Stage::TenderAsked)
            return;
        XMLDataWrapper* pData = control.GetContainedDataPtr();
        if (pData == nullptr || !pData->Loaded() || pData->GetDataStr("//ValidStartMode", TRUE) != "true")
        {
            m_sale.eStage = ShopperSale::Stage::Shopping;
            m_fnSay("pay: tender mode refused; no cash taken");
            return;
        }
        m_sale.eStage = ShopperSale::Stage::TenderGranted;
        if (!m_devices.bCashKnown)
            m_fnSay("pay: tender mode; the acceptors are enabled once the cash machine has announced itself");
        else if (!CashReady())
            m_fnSay("pay: tender mode; the acceptors are enabled once the lane has told its records of the start");
        EnableAcceptorsIfAsked();
        if (m_holds.bRecordsLate)
        {
            m_holds.bRecordsLate = false;
            const std::string strRecords = std::move(m_holds.strRecords);
            m_holds.strRecords.clear();
            if (!strRecords.empty())
                Handle(strRecords);
        }
        return;
    }
    if (strCommand != "CashCollected")
        return;
    if (m_holds.tender.count() > 0)
        std::this_thread::sleep_for(m_holds.tender);
    const bool bAccepting = m_sale.eStage == ShopperSale::Stage::Accepting;
    if (m_tenders.Take(control, bAccepting, m_sale.nTotal) == SaleTenders::Taken::Counted &&
        m_tenders.Paid() >= m_sale.nTotal)
        EndPayment();
}

void LaneApplication::EndPayment()
{
    const long nTotal = m_sale.nTotal;
    const long nPaid = m_tenders.Paid();
    const std::string strPaid =
        "total " + Dollars(nTotal) + ", paid " + Dollars(nPaid) + ", change " + Dollars(nPaid - nTotal);
    // The sale's end is in the journal before it is told; its change is asked as a payout of
    // its own after this.
    const long nChange = m_tenders.EndPaid(nTotal);
    // The next sale starts from nothing (LeaveTenderMode below takes its tender mode).
    m_sale.nTotal = 0;
    m_sale.openItems.clear();
    if (!LeaveTenderMode())
        m_fnSay("error: pay: " + strPaid + ", but the acceptors' disable or tender mode's end was not sent");
    else
        m_fnSay("pay: " + strPaid + "; acceptors disabled, tender mode ended");
    if (nChange > 0)
        m_payouts.PayOut(nChange, "change");
    // The sale is over: the lane lets the shopper take her bags, and the next sale starts
    // once they are out, as after the operator's end.
    CarryOutTransactionEnd();
}

bool LaneApplication::SendPayout(long nCents, const std::string& strId, std::string& strWhy)
{
    if (!m_devices.bCashKnown)
    {
        strWhy = "the cash machine has not announced itself";
        return false;
    }
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kCashClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, ManagerLink::kSource, false));
    if (pPacket)
    {
        pPacket->SetDeviceName(kCashClass);
        pPacket->SetCommand("Dispense");
        pPacket->AddCustomProperty("Amount", std::to_string(nCents).c_str());
        if (!strId.empty())
            pPacket->AddCustomProperty("SaleId", strId.c_str());
        // The lane keeps the no-sale tenders it pays back until this ask is saved.
        if (!m_payouts.PaysBackNoSale().empty())
            pPacket->AddCustomProperty("PaysBackNoSale", m_payouts.PaysBackNoSale().c_str());
    }
    if (!pPacket || !m_link.SendPacket(*pPacket))
    {
        strWhy = "no link to the device manager";
        return false;
    }
    return true;
}

bool LaneApplication::SendCount(const std::string& strDispenser, long nCents)
{
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kCashClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, ManagerLink::kSource, false));
    if (!pPacket)
        return false;
    pPacket->SetDeviceName(kCashClass);
    pPacket->SetCommand("SettleCountedDoubt");
    pPacket->AddCustomProperty("Dispenser", strDispenser.c_str());
    pPacket->AddCustomProperty("Amount", std::to_string(nCents).c_str());
    return m_link.SendPacket(*pPacket);
}

bool LaneApplication::AskScanner(bool bEnable)
{
    if (!m_devices.bScannerKnown)
    {
        m_devices.eScannerAskWaiting = bEnable ? DevicesKnown::ScannerAsk::ENABLE : DevicesKnown::ScannerAsk::DISABLE;
        return true;
    }
    const char* szId = bEnable ? DeviceControlPacket::DEVICE_ENABLE_PACKET_ID : DeviceControlPacket::DEVICE_DISABLE_PACKET_ID;
    return m_link.SendControl(szId, kScannerClass);
}

bool LaneApplication::CashReady() const
{
    // With a journal, the sale's number waits for the lane's records of its start too: the sale
    // the lane keeps is never numbered again, though the journal may hold nothing of it, and a
    // sale numbered as that one would take its kept tenders for her own, never told.
    return m_devices.bCashKnown && (!m_pJournal || m_tenders.KeptTold() || m_devices.bRecordsOverdue);
}

void LaneApplication::EnableAcceptorsIfAsked()
{
    if (m_sale.eStage != ShopperSale::Stage::TenderGranted || !CashReady())
        return;
    if (!SwitchAcceptors(true))
    {
        SayNotSent("the acceptors' enable");
        return;
    }
    m_sale.eStage = ShopperSale::Stage::Accepting;
    // Said enabled once the cash machine tells that its module took the enable.
    m_fnSay("pay: tender mode; the acceptors' enable sent");
}

void LaneApplication::HearAcceptorsAnswered(const std::string& strCommand)
{
    if (strCommand == "CashAcceptorsEnabled")
        m_fnSay(m_sale.eStage == ShopperSale::Stage::Accepting ? "pay: tender mode; acceptors enabled"
                                                                : "cash: acceptors enabled");
    else if (strCommand == "CashAcceptorsDisabled")
        m_fnSay("cash: acceptors disabled");
}

} // namespace LaneHostApplication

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

constexpr const char* kSource = "Application";
constexpr const char* kItemHandlerClass = "ItemHandler";
constexpr const char* kMasterClass = "UserMasterPortDevice";
constexpr const char* kScannerClass = "Scanner";
constexpr const char* kCashClass = "CashDeviceManager";
constexpr int kConnectSeconds = 30;
// How long a label may come behind the weight of its item put in the bagging area.
constexpr std::chrono::milliseconds kLabelBehindWeight{300};

// The most bytes one document of the link may hold, as the framework's comm threads read
// them; a longer one is dropped to its end.
constexpr size_t kMostDocumentBytes = 1 << 20;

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

// The coin tubes a short dispense ran out of, by their coins: "the $0.01 coin tube is empty
// or low", or "the $0.25, $0.10 and $0.01 coin tubes are empty or low" ("TubeValues", or the
// one "TubeValue" a lane that names one tube gives).
std::string CoinTubesText(DeviceControlPacket& control)
{
    std::string strValues = control.GetCustomPropertyValue("TubeValues").c_str();
    if (strValues.empty())
        strValues = control.GetCustomPropertyValue("TubeValue").c_str();
    std::vector<std::string> tubes;
    std::istringstream in(strValues);
    for (std::string strValue; std::getline(in, strValue, ',');)
        tubes.push_back(CentsText(strValue));
    if (tubes.size() <= 1)
        return "the " + (tubes.empty() ? CentsText("") : tubes[0]) + " coin tube is empty or low";
    std::string strTubes = tubes[0];
    for (size_t n = 1; n < tubes.size(); ++n)
        strTubes += (n + 1 == tubes.size() ? " and " : ", ") + tubes[n];
    return "the " + strTubes + " coin tubes are empty or low";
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
    : m_nPort(nPort), m_items(std::move(items)), m_fnSay(std::move(fnSay)),
      m_pJournal(strJournal.empty() ? nullptr : new SaleJournal(strJournal)),
      m_payouts([this](long nCents, const std::string& strId,
                       std::string& strWhy) { return SendPayout(nCents, strId, strWhy); },
                [this](const std::string& strLine) { m_fnSay(strLine); }, m_pJournal.get())
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

LaneApplication::~LaneApplication()
{
    Stop();
    for (int nEnd : m_wake)
        if (nEnd >= 0)
            ::close(nEnd);
}

void LaneApplication::Start()
{
    TellCutOffSales();
    m_thread = std::thread([this] { Run(); });
}

void LaneApplication::JournalWritten(bool bWritten, const std::string& strError)
{
    if (!bWritten)
        m_fnSay("error: the sale journal: " + strError + "; a stop from here on is not told at the next start");
}

void LaneApplication::TellCutOffSales()
{
    if (!m_pJournal)
        return;
    std::string strError;
    if (!m_pJournal->Open(strError))
        m_fnSay("error: the sale journal: " + strError + "; what of it reads is told");
    for (const JournalSale& sale : m_pJournal->OpenSales())
    {
        const std::string strSale = "sale " + std::to_string(sale.nNumber);
        if (!sale.bEnded)
        {
            strError.clear();
            JournalWritten(m_pJournal->Ended(sale.nNumber, strError), strError);
            if (sale.nPaid > 0)
            {
                m_fnSay("error: pay: " + strSale + " was cut off by the lane's stop with " + Dollars(sale.nPaid) +
                        " taken of its " + Dollars(sale.nTotal) + ": the shopper is owed the " + Dollars(sale.nPaid) +
                        " taken; the attendant pays it back");
                strError.clear();
                JournalWritten(m_pJournal->ToldOwed(sale.nNumber, sale.nPaid, strError), strError);
                DayOwed("owed:" + std::to_string(sale.nNumber), sale.nPaid);
            }
        }
        else if (sale.payouts.empty() && SaleJournal::OwedAtEnd(sale) > 0)
        {
            // Ended, and stopped before its payout was asked; a journal with a line that does
            // not read cannot know that its ask was not that line.
            const long nOwed = SaleJournal::OwedAtEnd(sale);
            const std::string strEnded = "error: pay: " + strSale + "'s payment ended before the lane's stop with " +
                                         Dollars(sale.nPaid) + " taken of its " + Dollars(sale.nTotal);
            if (m_pJournal->Damaged())
                m_fnSay(strEnded + ", and the sale journal, a line of which does not read, holds no payout of its " +
                        Dollars(nOwed) + ": whether it was paid out is unknown; the attendant counts the dispensers, "
                        "and pays the shopper the " + Dollars(nOwed) + " if it was not");
            else
                m_fnSay(strEnded + ", and the stop came before its " + Dollars(nOwed) +
                        " was paid out: the shopper is owed the " + Dollars(nOwed) + "; the attendant pays it back");
            strError.clear();
            JournalWritten(m_pJournal->ToldOwed(sale.nNumber, nOwed, strError), strError);
            DayOwed("owed:" + std::to_string(sale.nNumber), nOwed);
        }
        for (const JournalPayout& payout : sale.payouts)
        {
            if (payout.bDone)
                continue;
            m_fnSay("pay: " + strSale + ": its payout of " + Dollars(payout.nCents) +
                    " was asked before the lane's stop; what became of it is told once the lane says what it holds");
            m_payouts.AwaitCutOff(payout.strId, payout.nCents);
        }
    }
}

void LaneApplication::DayTender(long nSale, long nNumber, long nCents)
{
    if (m_pDay != nullptr)
        m_pDay->Tender(nSale > 0 && nNumber > 0 ? std::to_string(nSale) + ":" + std::to_string(nNumber) : std::string(),
                       nCents);
}

void LaneApplication::DayOwed(const std::string& strName, long nCents)
{
    if (m_pDay != nullptr)
        m_pDay->Payout(strName, nCents, 0, 0, nCents, false);
}

void LaneApplication::TellDay()
{
    if (m_pDay == nullptr)
        return;
    long nToCount = 0;
    for (const auto& doubt : m_toCount)
        nToCount += std::max(0L, doubt.second);
    const LaneDay::Totals totals = m_pDay->Sum();
    const std::string strError = m_pDay->TakeWriteError();
    if (!strError.empty())
        m_fnSay("error: the day's record: " + strError + "; the day's summary counts what it holds");
    m_fnSay(LaneDay::SummaryLine(totals, nToCount));
}

void LaneApplication::JournalTender(long nSale, long nNumber, long nAmount)
{
    DayTender(nSale, nNumber, nAmount);
    const JournalSale* pSale = m_pJournal->SaleOf(nSale);
    std::string strError;
    JournalWritten(m_pJournal->Tender(nSale, nAmount, pSale != nullptr ? pSale->nPaid : 0,
                                      pSale != nullptr ? pSale->nTotal : 0, strError, nNumber),
                   strError);
}

void LaneApplication::TellTenderCutOff(long nSale, long nNumber, long nAmount)
{
    const JournalSale* pSale = m_pJournal->SaleOf(nSale);
    const bool bEnded = pSale != nullptr && pSale->bEnded;
    // Taken once told: a stop before the journal has it tells it again at the next start.
    m_fnSay("error: pay: sale " + std::to_string(nSale) + " was cut off by the lane's stop with " + Dollars(nAmount) +
            " more taken that was not told then: the shopper is owed the " + Dollars(nAmount) +
            "; the attendant pays it back");
    JournalTender(nSale, nNumber, nAmount);
    DayOwed("owed:" + std::to_string(nSale) + ":" + std::to_string(nNumber), nAmount);
    if (!bEnded)
    {
        std::string strError;
        JournalWritten(m_pJournal->Ended(nSale, strError), strError);
    }
    // An enable asked before the lane booked that note (it lay in escrow at the stop) does
    // not go: asked again now the note is taken.
    if (m_sale.eStage == ShopperSale::Stage::Accepting)
    {
        if (SwitchAcceptors(true))
            m_fnSay("pay: tender mode; the acceptors' enable sent again after the note of sale " +
                    std::to_string(nSale));
        else
            SayNotSent("the acceptors' enable");
    }
}

void LaneApplication::TellKeptTenders(DeviceControlPacket& control)
{
    if (!m_pJournal || m_bKeptTendersTold)
        return;
    m_bKeptTendersTold = true;
    PayBackNoSaleTenders(control);
    long nSale = 0;
    if (!ReadCents(control.GetCustomPropertyValue("TenderSaleId").c_str(), nSale) || nSale == 0)
        return;
    // The sale the lane's acceptors were last enabled for is never numbered again, though the
    // journal holds nothing of it (stopped before it took anything): a note of it that lay in
    // escrow is booked for it at this start.
    m_nSaleKeptByLane = nSale;
    // How many it keeps ("TendersKept"), then each one's cents ("TenderKept1", ...).
    const std::string strCount = control.GetCustomPropertyValue("TendersKept").c_str();
    long nCount = 0;
    if (strCount.empty())
        return;
    if (ReadCents(strCount, nCount))
        m_nTendersKeptByLane = nCount;
    else
    {
        m_fnSay("error: pay: the lane keeps \"" + strCount.substr(0, 20) + "\" tenders of sale " + std::to_string(nSale) +
                ", no number; the attendant counts the acceptors");
        return;
    }
    // Tenders of the sale being paid now come to it as they are booked.
    if (nSale == m_sale.nNumber)
        return;
    for (long nNumber = 1; nNumber <= nCount; ++nNumber)
    {
        const std::string strCents =
            control.GetCustomPropertyValue(("TenderKept" + std::to_string(nNumber)).c_str()).c_str();
        long nCents = 0;
        if (!ReadCents(strCents, nCents))
        {
            m_fnSay("error: pay: the lane keeps a tender of sale " + std::to_string(nSale) + " as \"" +
                    strCents.substr(0, 20) + "\", no number of cents; the attendant counts the acceptors");
            continue;
        }
        if (!m_pJournal->TenderTaken(nSale, nNumber))
            TellTenderCutOff(nSale, nNumber, nCents);
    }
}

void LaneApplication::PayBackNoSaleTenders(DeviceControlPacket& control)
{
    // Booked for no sale by a lane before, which stopped before their payback's ask was saved.
    const std::string strNumbers = control.GetCustomPropertyValue("NoSaleTendersKept").c_str();
    size_t nFrom = 0;
    while (!strNumbers.empty() && nFrom <= strNumbers.size())
    {
        const size_t nEnd = std::min(strNumbers.find(',', nFrom), strNumbers.size());
        const std::string strNumber = strNumbers.substr(nFrom, nEnd - nFrom);
        nFrom = nEnd + 1;
        const std::string strCents = control.GetCustomPropertyValue(("NoSaleTender" + strNumber).c_str()).c_str();
        long nNumber = 0;
        long nCents = 0;
        if (!ReadCents(strNumber, nNumber) || nNumber == 0 || !ReadCents(strCents, nCents))
        {
            m_fnSay("error: pay: the lane keeps a tender taken with no sale as \"" + strNumber.substr(0, 20) + "\" of \"" +
                    strCents.substr(0, 20) + "\", no number of cents; the attendant counts the acceptors");
            continue;
        }
        // Told by this run as the lane booked it (a module bringing again what the lane before did
        // not acknowledge comes first): paid back once, as it was told.
        if (m_noSaleTold.count(nNumber) != 0)
            continue;
        // Told, and counted in the day, by the run whose payback's ask the lane never took.
        if (m_payouts.NoSaleTenderAskedBefore(nNumber))
            m_fnSay("pay: the " + Dollars(nCents) +
                    " taken with no sale before the lane's stop, whose payback the lane never took, is paid back");
        else
        {
            DayTender(0, 0, nCents);
            m_fnSay("pay: " + Dollars(nCents) +
                    " taken after the payment ended, before the lane's stop, is told again by the lane; paid back");
        }
        m_payouts.PayOut(nCents, "paid back", nNumber);
    }
}

void LaneApplication::PayBackNoSaleTendersTold()
{
    for (auto& told : m_noSaleTold)
    {
        if (told.second.bPaybackAsked)
            continue;
        told.second.bPaybackAsked = true;
        m_payouts.PayOut(told.second.nCents, "paid back", told.first);
    }
}

long LaneApplication::SaleNumber()
{
    if (m_sale.nNumber == 0)
    {
        m_sale.nNumber = m_pJournal ? std::max(m_pJournal->NextSale(), m_nSaleKeptByLane + 1) : m_nLastSale + 1;
        m_nLastSale = m_sale.nNumber;
        m_payouts.SetSale(m_sale.nNumber);
    }
    return m_sale.nNumber;
}

void LaneApplication::Stop()
{
    m_bStop = true;
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "s", 1);
    if (m_thread.joinable())
    {
        m_thread.join();
        // The shopper's money the stop leaves: a sale paid in part, then the payouts.
        if (m_sale.nPaid > 0)
            m_fnSay("error: pay: the lane stops with sale " + std::to_string(m_sale.nNumber) + " paid in part: " +
                    Dollars(m_sale.nPaid) + " taken of its " + Dollars(m_sale.nTotal) + "; the shopper is owed the " +
                    Dollars(m_sale.nPaid) + " taken: the attendant pays it back");
        if (m_sale.nPaid > 0)
            DayOwed(m_pJournal ? "owed:" + std::to_string(m_sale.nNumber) : std::string(), m_sale.nPaid);
        m_payouts.TellAtStop();
        TellToCountAtStop();
        TellDay();
    }
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_nSocket >= 0)
        ::close(m_nSocket);
    m_nSocket = -1;
}

bool LaneApplication::Connect()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kConnectSeconds);
    while (!m_bStop && std::chrono::steady_clock::now() < until)
    {
        const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (nSocket < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_nPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            // Each document goes at once: held for the manager's acknowledgement of the one
            // before, a payout asked just before a stop reached the lane after it was done.
            const int nNoDelay = 1;
            if (::setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof(nNoDelay)) != 0)
                m_fnSay(std::string("the link to the device manager may hold a document back for the "
                                    "manager's acknowledgement of the one before (") +
                        std::strerror(errno) + ")");
            std::lock_guard<std::mutex> lock(m_sendLock);
            m_nSocket = nSocket;
            return true;
        }
        ::close(nSocket);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void LaneApplication::EndTransaction()
{
    m_bEndAsked = true;
    // Without the wake-up the link's thread still finds it within its second of waiting.
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "e", 1);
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

bool LaneApplication::SendDocument(const std::string& strDocument)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_nSocket < 0)
        return false;
    return SendAll(m_nSocket, strDocument.data(), strDocument.size());
}

bool LaneApplication::SendControl(const char* szId, const char* szClass, const char* szCommand,
                                  const std::string& strData, const char* szAmount)
{
    std::unique_ptr<DeviceControlPacket> pPacket(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szClass, szId, kSource, false));
    if (!pPacket)
        return false;
    pPacket->SetDeviceName(szClass);
    pPacket->SetCommand(szCommand);
    if (!strData.empty())
        pPacket->SetData(strData.c_str());
    if (szAmount != nullptr)
        pPacket->AddCustomProperty("Amount", szAmount);
    return SendPacket(*pPacket);
}

bool LaneApplication::SendEvent(const char* szId)
{
    std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, kSource));
    if (!pPacket)
        return false;
    return SendPacket(*pPacket);
}

// The device manager's link reads a document only with its XML declaration.
bool LaneApplication::SendPacket(EventPacket& packet)
{
    std::unique_ptr<XMLDataWrapper> pDocument(packet.DumpEventPacket());
    return pDocument && SendDocument(pDocument->GetContainedXML(TRUE, true).c_str());
}

void LaneApplication::Run()
{
    if (!Connect())
    {
        if (!m_bStop)
            m_fnSay("error: no device manager listens on 127.0.0.1 port " + std::to_string(m_nPort));
        return;
    }
    m_fnSay("connected to the device manager on 127.0.0.1 port " + std::to_string(m_nPort));
    // Every device announces itself to the manager, which passes the notices on to us.
    if (!SendControl(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, ""))
        SayNotSent("the request that every device announce itself");
    ReadLink();
}

void LaneApplication::ReadLink()
{
    XMLDocumentStream stream(kMostDocumentBytes);
    while (!m_bStop)
    {
        pollfd pollers[2] = {{m_nSocket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A payout's report is looked for at least once a second, an unscanned item when due.
        int nWaitMs = 1000;
        for (const auto due : {m_unscannedDue, m_ignoredDue})
            if (due != std::chrono::steady_clock::time_point())
                nWaitMs = std::min(nWaitMs, static_cast<int>(std::clamp<long long>(
                                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    due - std::chrono::steady_clock::now())
                                                        .count() +
                                                    1,
                                                0, 1000)));
        const int nReady = ::poll(pollers, m_wake[0] >= 0 ? 2 : 1, nWaitMs);
        if (nReady < 0 && errno != EINTR)
            break;
        if (nReady > 0 && (pollers[1].revents & POLLIN) != 0)
        {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof(drain)) > 0)
            {
            }
        }
        if (m_bEndAsked.exchange(false))
            CarryOutTransactionEnd();
        m_payouts.CheckWait();
        TellUnscannedIfDue();
        if (nReady <= 0 || (pollers[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buffer[8192];
        const ssize_t n = ::recv(m_nSocket, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_fnSay("the device manager closed the link");
            return;
        }
        stream.Append(buffer, static_cast<size_t>(n));
        std::string strDocument;
        for (XMLDocumentStream::Result eNext; (eNext = stream.Next(strDocument)) != XMLDocumentStream::Result::Waiting;)
        {
            if (eNext == XMLDocumentStream::Result::Document)
                Handle(strDocument);
            else if (eNext == XMLDocumentStream::Result::Dropped)
                m_fnSay("error: the device manager sent a document of more than " + std::to_string(kMostDocumentBytes) +
                        " bytes; dropped to its end");
            else
            {
                // Where the next document would start is unknown.
                m_fnSay("error: the device manager sent " + std::to_string(stream.DroppedBytes()) +
                        " bytes that are no XML document; the link ends");
                ::shutdown(m_nSocket, SHUT_RDWR);
                return;
            }
        }
    }
}

void LaneApplication::Handle(const std::string& strDocument)
{
    const std::string strLine = DescribePacket(strDocument);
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
        if (strClass == kMasterClass && !m_bMasterAsked)
        {
            m_bMasterAsked = true;
            if (!SendControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, kMasterClass))
                SayNotSent("the master's status request");
        }
        if (strClass == kCashClass && !m_bCashKnown)
        {
            m_bCashKnown = true;
            EnableAcceptorsIfAsked();
            PayBackNoSaleTendersTold();
            SendCounts();
        }
        if (strClass == kScannerClass && !m_bScannerKnown)
        {
            // The lane may be ready for an item before its scanner's thread has announced
            // itself (loaded), and an ask sent then reaches no device.
            m_bScannerKnown = true;
            const ScannerAsk eWaiting = m_eScannerAskWaiting;
            m_eScannerAskWaiting = ScannerAsk::NONE;
            if (eWaiting != ScannerAsk::NONE && !AskScanner(eWaiting == ScannerAsk::ENABLE))
                SayNotSent(eWaiting == ScannerAsk::ENABLE ? "the scanner's enable" : "the scanner's disable");
        }
        if (strClass == kItemHandlerClass && !m_bOpened)
        {
            m_bOpened = true;
            // The status request first: once another thread has registered for the item
            // handler's messages (the lane's audio client), only registered threads get them.
            // Out of start-up the lane clears its bagging area once asked for the scale's
            // status; the transaction starts once it is clear.
            if (!SendControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, kItemHandlerClass) ||
                !SendEvent("OPEN_LANE_INIT") ||
                !SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "REQUEST_SCALE_STATUS"))
                SayNotSent("the lane's opening");
            else
                m_bStartWaits = true;
        }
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
        if (m_ignoredDue != std::chrono::steady_clock::time_point())
            TellLabelIgnoredForNoKnownReason();
        if (!AskScanner(true))
            SayNotSent("the scanner's enable");
        return;
    }
    if (strId == DeviceControlPacket::DEVICE_ERROR_PACKET_ID && strCommand == "CashDeviceContainsErrors")
    {
        ReportCashDeviceError(*pControl);
        return;
    }
    if (strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID && strCommand == "PayoutRecords")
    {
        m_payouts.HandleRecords(*pControl);
        TellKeptTenders(*pControl);
        return;
    }
    if (strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID)
    {
        HearAcceptorsAnswered(strCommand);
        return;
    }
    if (strId != DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID)
        return;
    if (strCommand == "DispenseChangeComplete" || strCommand == "DispenseChangeFailed")
    {
        if (m_reportHold.count() > 0)
            std::this_thread::sleep_for(m_reportHold);
        m_payouts.HandleReport(*pControl);
        return;
    }
    if (strCommand == "DispenseChangeSettled")
    {
        // A doubt told left to the count, settled by the count or by the module's own answer
        // after all, waits for no count any more.
        long nCounted = 0;
        if ((pControl->GetCustomPropertyValue("Counted") == "true" ||
             pControl->GetCustomPropertyValue("LeftToCount") == "true") &&
            ReadCents(pControl->GetCustomPropertyValue("RequestedDispenseAmount").c_str(), nCounted))
            m_toCount[pControl->GetCustomPropertyValue("Dispenser").c_str()] -= nCounted;
        m_payouts.HandleSettled(*pControl);
        if (pControl->GetCustomPropertyValue("Counted") == "true")
            CountAnswered(pControl->GetCustomPropertyValue("Dispenser").c_str(), true);
        return;
    }
    if (strCommand == "DispenseCountCorrected")
    {
        // A recount settles no doubt: what it corrects was settled before.
        m_payouts.HandleCorrected(*pControl);
        CountAnswered(pControl->GetCustomPropertyValue("Dispenser").c_str(), false);
        return;
    }
    HandleTender(*pControl);
    if (strClass == kScannerClass && strCommand == "BARCODE_IGNORED_DUE_TO_DISABLE")
    {
        TellLabelIgnored();
        return;
    }
    if (strClass == kScannerClass && pData != nullptr)
    {
        // A bar code read as such, or a code the scanner passes on as keyed.
        zelkString strLabel = pData->GetDataStr("//ScanDataLabel", TRUE);
        if (strLabel.empty())
            strLabel = pData->GetDataStr("//KeyedItemID", TRUE);
        AnswerScan(strLabel.c_str());
    }
}

void LaneApplication::TellUnscannedIfDue()
{
    if (m_ignoredDue != std::chrono::steady_clock::time_point() && std::chrono::steady_clock::now() >= m_ignoredDue)
        TellLabelIgnoredForNoKnownReason();
    if (m_unscannedDue == std::chrono::steady_clock::time_point() || std::chrono::steady_clock::now() < m_unscannedDue)
        return;
    m_unscannedDue = {};
    if (!m_strUnscanned.empty())
        m_fnSay("bagging area: " + m_strUnscanned + " g put in without a scan: take out the item (" + m_strUnscanned +
                " g) and scan it");
}

void LaneApplication::TellLabelIgnored()
{
    // The shopper's label is not lost unsaid: nothing was sold, and she is told what the
    // lane waits for before it takes the label again.
    if (!m_strBagBack.empty())
        m_fnSay("scan: a label was read while the lane waits for the " + m_strBagBack +
                " g taken out of the bagging area: nothing sold; put the item back first");
    else if (!m_strUnscanned.empty())
    {
        m_fnSay("scan: a label was read while " + m_strUnscanned +
                " g put in without a scan lie in the bagging area: nothing sold; take out the item (" +
                m_strUnscanned + " g), then scan it");
        m_unscannedDue = {};
    }
    else if (m_bStartWaits)
        m_fnSay("scan: a label was read while the lane waits for its bagging area to be emptied: nothing sold; take "
                "out what lies in it, then scan it again");
    else
    {
        // The lane's reason, an item put in without a scan, may reach us behind the label
        // (its item handler and its scanner tell us on paths of their own, however late on a
        // loaded lane): the shopper is told what to do once it has, or told this once the
        // lane is ready for the next item without one, or when the lane says neither.
        m_ignoredDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nIgnoredLabelWaitMs.load());
    }
}

void LaneApplication::TellLabelIgnoredForNoKnownReason()
{
    m_ignoredDue = {};
    m_fnSay("scan: a label was read while the lane takes no items: nothing sold; the shopper is asked to scan it "
            "again once the lane is ready");
}

void LaneApplication::StartLaneTransaction()
{
    m_bStartWaits = false;
    if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass,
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
    if (m_sale.nTotal > 0 || m_sale.nPaid > 0)
    {
        std::string strDropped = "transaction ended unpaid: " + Dollars(m_sale.nTotal - m_sale.nPaid) + " not charged";
        if (m_sale.nPaid > 0)
            strDropped += "; the " + Dollars(m_sale.nPaid) + " paid is paid back";
        m_fnSay(strDropped);
    }
    const long nPaidBack = m_sale.nPaid;
    if (nPaidBack > 0 && m_pJournal)
    {
        // What was paid is asked back as a payout of its own after this.
        std::string strError;
        JournalWritten(m_pJournal->Ended(SaleNumber(), strError), strError);
    }
    m_sale = ShopperSale();
    m_strBagBack.clear();
    m_strUnscanned.clear();
    m_unscannedDue = {};
    // A clearing the lane left without a clear scale (it took the weight as an item's) is
    // over: the weight of the clearing at the end is told, whatever it is.
    m_strClearingWeight.clear();
    if (m_ignoredDue != std::chrono::steady_clock::time_point())
        TellLabelIgnoredForNoKnownReason();
    // The lane then clears its bagging area: asked for the scale's status, it waits until
    // the bags are out; the next transaction starts then.
    if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass,
                     EventPacket::TRANSACTION_COMPLETED_MSG) ||
        !SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "REQUEST_SCALE_STATUS"))
        SayNotSent("the transaction's end");
    else
    {
        m_bStartWaits = true;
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
        m_strUnscanned.clear();
        m_unscannedDue = {};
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
        if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "REQUEST_SCALE_STATUS"))
        {
            SayNotSent("the request to clear the bagging area");
            return;
        }
        m_fnSay("bagging area: " + strWeight + " g put in before the first scan; the lane clears its bagging area: "
                "scan the item, or take it out");
        return;
    }
    if (strMessage == "EXTRA_ITEM_DETECTED" && m_sale.openItems.empty() && m_sale.eStage == ShopperSale::Stage::Shopping && !m_bStartWaits)
    {
        // Inside a transaction the lane has disabled its scanner and waits for the item to be
        // taken out. A label the scanner read just before is still taken with the weight as
        // its item's: the shopper is told only when none comes within a moment.
        m_strUnscanned = strWeight;
        m_unscannedDue = std::chrono::steady_clock::now() + kLabelBehindWeight;
        // A label ignored just before was ignored for this weight.
        if (m_ignoredDue != std::chrono::steady_clock::time_point())
        {
            m_ignoredDue = {};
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
        m_strBagBack = strWeight.compare(0, 1, "-") == 0 ? strWeight.substr(1) : strWeight;
        if (!AskScanner(false))
            SayNotSent("the scanner's disable");
        m_fnSay("bagging area: " + m_strBagBack + " g taken out before the sale ended: put the item back in the bagging "
                "area; the lane takes items once it is back");
        return;
    }
    if (strMessage == "EARLY_BAG_REPLACED")
    {
        m_strBagBack.clear();
        m_fnSay("bagging area: what was taken out is back; the lane takes items again");
        return;
    }
    if (strMessage == "SCALE_NOT_ZERO" && monitor.GetDataStr("//CurrentState", TRUE) == "CLEARING_BAGGING_AREA")
    {
        // Told once for each weight the lane reports.
        if (strWeight != m_strClearingWeight)
            m_fnSay("bagging area: take out what lies in it (" + strWeight + " g); the lane takes items once it is empty");
        m_strClearingWeight = strWeight;
        return;
    }
    if (strMessage == "SCALE_ZERO")
    {
        m_strClearingWeight.clear();
        if (m_bStartWaits)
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
    if (!m_strBagBack.empty())
    {
        // The lane would sell it while it waits for what was taken out of its bagging area.
        m_fnSay("scan " + strLabel + ": not taken: the lane waits for the " + m_strBagBack +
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
    m_strUnscanned.clear();
    m_unscannedDue = {};
    // The shopper's first scan starts the transaction if the lane has not reported its
    // bagging area clear yet.
    if (m_bStartWaits)
        StartLaneTransaction();
    if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "ITEM_SCANNED_MSG",
                     "<PurchaseRequest><RequestID>" + strLabel + "</RequestID><TarviaItemEntry/></PurchaseRequest>"))
    {
        SayNotSent("item " + strLabel + ": the scan");
        return;
    }
    if (found == m_items.end())
    {
        // As the host application does with an item it will not sell: the lane drops it.
        m_sale.openItems.push_back({strLabel, 0});
        if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "ABORT_ITEM_MSG",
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
    if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "SECURITY_RECORD_RECEIVED_MSG",
                     "<SecurityRecord><RequestID>" + strLabel + "</RequestID><ItemType>" + found->second.strType +
                         "</ItemType><Weights>" + strWeights + "</Weights></SecurityRecord>") ||
        !SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "POS_ITEM_RECEIVED_MSG",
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
        m_fnSay("pay: already in tender mode; " + Dollars(m_sale.nTotal - m_sale.nPaid) + " to pay");
        return;
    }
    if (m_sale.nTotal <= 0)
    {
        m_fnSay("pay: nothing to pay (total " + Dollars(m_sale.nTotal) + "); tender mode not entered");
        return;
    }
    if (!SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "START_TENDER_MODE"))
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
        return SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kCashClass,
                           bOn ? "EnableAcceptor" : "DisableAcceptor");
    // The lane keeps the tenders it books for the sale named until the acceptors are enabled
    // for another, and names each tender by it.
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kCashClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kSource, false));
    if (!pPacket)
        return false;
    pPacket->SetDeviceName(kCashClass);
    pPacket->SetCommand("EnableAcceptor");
    pPacket->AddCustomProperty("SaleId", std::to_string(SaleNumber()).c_str());
    return SendPacket(*pPacket);
}

bool LaneApplication::LeaveTenderMode()
{
    const bool bWasAccepting = m_sale.eStage == ShopperSale::Stage::Accepting;
    m_sale.eStage = ShopperSale::Stage::Shopping;
    return (!bWasAccepting || SwitchAcceptors(false)) &&
           SendControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kItemHandlerClass, "STOP_TENDER_MODE");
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
        if (!m_bCashKnown)
            m_fnSay("pay: tender mode; the acceptors are enabled once the cash machine has announced itself");
        EnableAcceptorsIfAsked();
        return;
    }
    if (strCommand != "CashCollected")
        return;
    if (m_tenderHold.count() > 0)
        std::this_thread::sleep_for(m_tenderHold);
    const std::string strAmount = control.GetCustomPropertyValue("Amount").c_str();
    long nAmount = 0;
    if (!ReadCents(strAmount, nAmount))
    {
        m_fnSay("error: a tender whose amount \"" + strAmount + "\" is no number of cents; not counted");
        return;
    }
    // The lane names a tender by its sale and its number in it; one taken before (the lane
    // tells what it kept again at a start) is not taken twice.
    long nTenderSale = 0;
    long nNumber = 0;
    const bool bNumbered = m_pJournal && ReadCents(control.GetCustomPropertyValue("SaleId").c_str(), nTenderSale) &&
                           nTenderSale > 0 &&
                           ReadCents(control.GetCustomPropertyValue("TenderNumber").c_str(), nNumber) && nNumber > 0;
    // A sale the journal never held reads as done once a later one is in it: a tender of the
    // sale the lane kept, numbered past those it kept at this start, is new all the same.
    const bool bNewOfKeptSale = bNumbered && nTenderSale == m_nSaleKeptByLane && nNumber > m_nTendersKeptByLane &&
                                m_pJournal->SaleOf(nTenderSale) == nullptr;
    if (bNumbered && !bNewOfKeptSale && m_pJournal->TenderTaken(nTenderSale, nNumber))
    {
        m_fnSay("pay: sale " + std::to_string(nTenderSale) + "'s tender " + std::to_string(nNumber) + " (" +
                Dollars(nAmount) + ") is told again by the lane; it was taken before");
        return;
    }
    // A sale an earlier run's stop cut off: the lane booked it after its restart (the module
    // brought its stacked note again).
    if (bNumbered && nTenderSale != m_sale.nNumber && nTenderSale != m_nLastSale)
    {
        TellTenderCutOff(nTenderSale, nNumber, nAmount);
        return;
    }
    // The lane booked it for no sale (acceptors its stop left enabled) and keeps it until
    // its payback's ask is saved: it is no sale's, whatever sale is open.
    long nNoSale = 0;
    const bool bNoSale = !bNumbered && ReadCents(control.GetCustomPropertyValue("NoSaleTender").c_str(), nNoSale) &&
                         nNoSale > 0;
    if (m_sale.eStage != ShopperSale::Stage::Accepting || bNoSale)
    {
        // Taken while the acceptors were being disabled: the shopper's money is theirs (its
        // payout's ask is in the journal before it goes).
        if (bNumbered)
            JournalTender(nTenderSale, nNumber, nAmount);
        else
            DayTender(0, 0, nAmount);
        m_fnSay("pay: " + Dollars(nAmount) + " taken after the payment ended; paid back");
        if (bNoSale)
        {
            // The lane may book it before its cash machine has announced itself: the payback
            // waits for that, and the records it tells then name it again.
            NoSaleTold& told = m_noSaleTold[nNoSale];
            told.nCents = nAmount;
            told.bPaybackAsked = m_bCashKnown;
            if (!m_bCashKnown)
                return;
        }
        m_payouts.PayOut(nAmount, "paid back", nNoSale);
        return;
    }
    m_sale.nPaid += nAmount;
    const long nSale = SaleNumber();
    DayTender(nSale, bNumbered && nTenderSale == nSale ? nNumber : 0, nAmount);
    if (m_pJournal)
    {
        // On the tender's way: one small synced append before it counts.
        std::string strError;
        JournalWritten(m_pJournal->Tender(nSale, nAmount, m_sale.nPaid, m_sale.nTotal, strError,
                                          bNumbered && nTenderSale == nSale ? nNumber : 0),
                       strError);
    }
    // Taken in though the lane could not book it: credited, and said so.
    const std::string strUnsaved = control.GetCustomPropertyValue("CashDataSaved") == "false"
                                       ? " (not saved: the lane's cash data cannot be saved)"
                                       : "";
    if (m_sale.nPaid < m_sale.nTotal)
    {
        m_fnSay("pay: " + Dollars(nAmount) + " taken" + strUnsaved + "; paid " + Dollars(m_sale.nPaid) + " of " +
                Dollars(m_sale.nTotal) + ", " + Dollars(m_sale.nTotal - m_sale.nPaid) + " to pay");
        return;
    }
    if (!strUnsaved.empty())
        m_fnSay("pay: " + Dollars(nAmount) + " taken" + strUnsaved);
    EndPayment();
}

bool LaneApplication::AskScanner(bool bEnable)
{
    if (!m_bScannerKnown)
    {
        m_eScannerAskWaiting = bEnable ? ScannerAsk::ENABLE : ScannerAsk::DISABLE;
        return true;
    }
    const char* szId = bEnable ? DeviceControlPacket::DEVICE_ENABLE_PACKET_ID : DeviceControlPacket::DEVICE_DISABLE_PACKET_ID;
    return SendControl(szId, kScannerClass);
}

void LaneApplication::EnableAcceptorsIfAsked()
{
    if (m_sale.eStage != ShopperSale::Stage::TenderGranted || !m_bCashKnown)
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

void LaneApplication::ReportCashDeviceError(DeviceControlPacket& control)
{
    const std::string strDevice = control.GetDeviceName().c_str();
    const std::string strKey = control.GetCustomPropertyValue("ErrorKey").c_str();
    const std::string strEvent = control.GetCustomPropertyValue("ERROR_EVENT").c_str();
    const std::string strDisplay = control.GetCustomPropertyValue("NoteDisplay").c_str();
    const std::string strAmount = control.GetCustomPropertyValue("NoteAmount").c_str();
    const std::string strMessage = control.GetCustomPropertyValue("ErrorMessage").c_str();
    const std::string strKeys = control.GetCustomPropertyValue("ErrorKeys").c_str();
    auto amount = [&control](const char* szName) { return CentsText(control.GetCustomPropertyValue(szName).c_str()); };
    long nCents = 0;
    const std::string strNote =
        "the " + strDisplay + " note (" +
        (ReadCents(strAmount, nCents) ? Dollars(nCents) : std::string("of unknown value")) + ")";
    if (strKey == "BILL_NOT_REPORTED")
        m_fnSay("cash: " + strDevice + ": " + strNote +
                " was taken in and not reported stacked or returned: not credited; the attendant counts the cassette");
    else if (strKey == "DISPENSE_IN_DOUBT")
        m_fnSay("cash: " + strDevice + ": the dispenser does not answer; what it paid of " + amount("AmountInDoubt") +
                " is unknown until it answers");
    else if (strKey == "DISPENSE_TO_COUNT")
    {
        long nToCount = 0;
        if (ReadCents(control.GetCustomPropertyValue("AmountInDoubt").c_str(), nToCount))
        {
            m_toCount[strDevice] += nToCount;
            m_payouts.LeftToCount(nToCount);
        }
        const std::string strLine =
            "error: cash: " + strDevice + ": " + strMessage + " (" + m_strCountCommand + " --count " + strDevice + "=<cents paid>)";
        if (m_countsAwaited[strDevice] > 0)
            m_toCountHeld[strDevice].push_back(strLine);
        else
            m_fnSay(strLine);
    }
    else if (strKey == "COUNT_REFUSED")
    {
        const std::string strDispenser = control.GetCustomPropertyValue("Dispenser").c_str();
        long nInDoubt = 0;
        ReadCents(control.GetCustomPropertyValue("AmountInDoubt").c_str(), nInDoubt);
        // A recount names the count it would have corrected, which stays.
        const std::string strAmount = control.GetCustomPropertyValue("Amount").c_str();
        const std::string strBooked = control.GetCustomPropertyValue("CountBooked").c_str();
        const std::string strCounted = "the " + amount("CountedInDoubt") + " in doubt settled last";
        long nAmount = -1;
        long nBooked = -1;
        std::string strStays;
        if (nInDoubt > 0)
            strStays = ", and the " + Dollars(nInDoubt) + " stays in doubt until a right count is entered";
        else if (ReadCents(strAmount, nAmount) && ReadCents(strBooked, nBooked) && nAmount == nBooked)
            strStays = ": it is the count booked already of " + strCounted;
        else if (!strBooked.empty())
            strStays = ", and the count booked of " + strCounted + " stays " + amount("CountBooked") + " paid";
        m_fnSay("error: cash: the attendant's count of " + strDispenser + " (" + CentsText(strAmount) +
                " paid) is refused: " + strMessage + "; nothing of it is booked" + strStays);
        CountAnswered(strDispenser, false);
    }
    else if (strKey == "CASSETTE_EMPTY_OR_LOW")
        m_fnSay("cash: " + strDevice + ": cassette " + control.GetCustomPropertyValue("CassetteName").c_str() + " (" +
                amount("CassetteValue") + " notes) is empty or low: it paid " +
                control.GetCustomPropertyValue("NotesPaid").c_str() + " of the " +
                control.GetCustomPropertyValue("NotesAsked").c_str() + " notes asked");
    else if (strKey == "TUBE_EMPTY_OR_LOW")
        m_fnSay("cash: " + strDevice + ": " + CoinTubesText(control) + ": the dispense came " + amount("AmountShort") +
                " short");
    else if (strKey == "CASH_DATA_FROM_COPY" || strKey == "CASH_DATA_LOST")
        m_fnSay("error: cash: " + CashDataText(control));
    else if (strKey == "CASH_DATA_NONE")
    {
        // The lane cannot tell a first start from books lost with both their files; the
        // journal's sales say the lane has taken money before.
        const std::string strNote = control.GetCustomPropertyValue("CashDataNote").c_str();
        const long nLastSale = m_pJournal ? m_pJournal->NextSale() - 1 : 0;
        if (nLastSale > 0)
            m_fnSay("error: cash: the lane's cash data is lost: " + strNote +
                    ", though the lane has run before (its sale journal holds sales up to sale " +
                    std::to_string(nLastSale) +
                    "): the lane starts with empty books, and a payout asked before that they hold no record of is "
                    "in doubt; the attendant counts the cash");
        else
            m_fnSay("cash: the lane's cash data starts anew: " + strNote);
    }
    else if (strKey == "CASH_DATA_NOT_SAVED")
        m_fnSay("error: cash: the lane's cash data cannot be saved (" +
                std::string(control.GetCustomPropertyValue("CashDataNote").c_str()) +
                "): the acceptors are disabled; no cash is taken until it can be saved");
    else if (strKey == "ENABLE_NOT_CARRIED_OUT")
        m_fnSay("cash: the acceptors' enable for sale " + std::string(control.GetCustomPropertyValue("SaleId").c_str()) +
                " was not carried out: a note the lane's stop left in the acceptor was booked first for sale " +
                control.GetCustomPropertyValue("TenderSaleId").c_str() + "; the enable is asked again once it is told");
    else if (strKey == "NOTE_FROM_BEFORE_RETURNED")
        m_fnSay("cash: the " + (ReadCents(strAmount, nCents) ? Dollars(nCents) : std::string("unknown")) +
                " note sale " + control.GetCustomPropertyValue("TenderSaleId").c_str() +
                "'s shopper put in was handed back by the acceptor: not credited");
    else if (strKey == "CASH_DATA_SAVED")
        m_fnSay("cash: the lane's cash data is saved again: cash can be taken");
    else if (strKey == "BACK_ONLINE")
    {
        // Told once, and only for a dispenser told offline before.
        const auto told = m_cashErrorsTold.find(strDevice);
        if (told != m_cashErrorsTold.end() && told->second.find("OFFLINE") != std::string::npos)
        {
            m_fnSay("cash: " + strDevice + " is back online");
            m_cashErrorsTold.erase(told);
        }
    }
    else if (strKey == "NOT_ANSWERING")
        m_fnSay("cash: " + strDevice + ": the cash module does not answer" +
                (strDisplay.empty() ? std::string() : "; " + strNote + " was being stacked") +
                "; no cash is taken until it answers");
    else if (!strMessage.empty())
        m_fnSay("cash: " + strDevice + ": " + strMessage + (strKey.empty() ? std::string() : " (" + strKey + ")"));
    else if (!strKeys.empty())
    {
        // A device's errors by their keys, and what the known ones mean, told once while they
        // stay as they are.
        static const std::pair<const char*, const char*> kWords[] = {
            {"LOW_COIN_WARNING", "a coin tube is low or empty"},
            {"LOW_NOTE_WARNING", "a note cassette is low"},
            {"BILL_NOT_REPORTED", "a note it took in was not reported stacked or returned: not credited, and the "
                                  "attendant counts the cassette"},
            {"NOT_ANSWERING", "the cash module does not answer; no cash is taken until it answers"}};
        std::string strWords;
        for (const auto& words : kWords)
            if (strKeys.find(words.first) != std::string::npos)
                strWords += (strWords.empty() ? ": " : "; ") + std::string(words.second);
        const std::string strLine = "cash: " + strDevice + " reports " + strKeys + strWords;
        if (m_cashErrorsTold[strDevice] != strLine)
            m_fnSay(strLine);
        m_cashErrorsTold[strDevice] = strLine;
    }
    else
        m_fnSay("cash: " + strDevice + " reports an error" + (strEvent.empty() ? std::string() : " (" + strEvent + ")"));
}

std::string LaneApplication::CashDataText(DeviceControlPacket& control)
{
    const bool bFromCopy = control.GetCustomPropertyValue("ErrorKey") == "CASH_DATA_FROM_COPY";
    auto amount = [&control](const char* szName) { return CentsText(control.GetCustomPropertyValue(szName).c_str()); };
    const std::string strCount = control.GetCustomPropertyValue("PayoutsOpenCount").c_str();
    std::string strHeld;
    if (strCount.empty())
        strHeld = "what its payouts were owed cannot be read";
    else if (strCount == "0")
        strHeld = "no payout not settled";
    else
        strHeld = amount("PayoutsOpen") + " of " + strCount + (strCount == "1" ? " payout" : " payouts") +
                  " not settled";
    if (!control.GetCustomPropertyValue("TotalCollected").empty())
        strHeld += ", " + amount("TotalCollected") + " taken in";
    if (!control.GetCustomPropertyValue("TotalDispensed").empty())
        strHeld += ", " + amount("TotalDispensed") + " paid out";
    const std::string strNote = control.GetCustomPropertyValue("CashDataNote").c_str();
    if (bFromCopy)
        return "the lane's cash data did not read; it goes on from its last good copy, which holds " + strHeld +
               " (" + strNote + "); the attendant checks the cash against it";
    return "the lane's cash data is lost: no copy of it reads, and the lane starts with empty books; the last of it "
           "shows " + strHeld + " (" + strNote + "); the attendant counts the cash";
}

void LaneApplication::EndPayment()
{
    const long nChange = m_sale.nPaid - m_sale.nTotal;
    const std::string strPaid =
        "total " + Dollars(m_sale.nTotal) + ", paid " + Dollars(m_sale.nPaid) + ", change " + Dollars(nChange);
    if (m_pJournal)
    {
        // Its change is asked as a payout of its own after this.
        std::string strError;
        JournalWritten(m_pJournal->Ended(SaleNumber(), strError), strError);
    }
    if (m_pDay != nullptr)
        m_pDay->Sold(m_pJournal ? std::to_string(SaleNumber()) : std::string(), m_sale.nTotal);
    // The next sale starts from nothing (LeaveTenderMode below takes its tender mode).
    m_sale.nTotal = 0;
    m_sale.nPaid = 0;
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

void LaneApplication::SendCounts()
{
    for (const auto& count : m_counts)
    {
        std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            kCashClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kSource, false));
        if (!pPacket)
            continue;
        pPacket->SetDeviceName(kCashClass);
        pPacket->SetCommand("SettleCountedDoubt");
        pPacket->AddCustomProperty("Dispenser", count.first.c_str());
        pPacket->AddCustomProperty("Amount", std::to_string(count.second).c_str());
        // Only the sending holds now: the lane books the count, or refuses it and says why.
        if (SendPacket(*pPacket))
            m_fnSay("cash: the attendant's count of " + count.first + " (" + Dollars(count.second) +
                    " paid) is sent; the lane books it or refuses it");
        else
        {
            SayNotSent("the attendant's count of " + count.first);
            CountAnswered(count.first, false);
        }
    }
    m_counts.clear();
}

void LaneApplication::SetCounts(std::vector<std::pair<std::string, long>> counts)
{
    m_counts = std::move(counts);
    for (const auto& count : m_counts)
        ++m_countsAwaited[count.first];
}

void LaneApplication::CountAnswered(const std::string& strDispenser, bool bSettled)
{
    std::vector<std::string>& held = m_toCountHeld[strDispenser];
    // The oldest doubt is the one a count settles.
    if (bSettled && !held.empty())
        held.erase(held.begin());
    if (m_countsAwaited[strDispenser] > 0 && --m_countsAwaited[strDispenser] > 0)
        return;
    for (const std::string& strLine : held)
        m_fnSay(strLine);
    held.clear();
}

void LaneApplication::TellToCountAtStop()
{
    // Counts never answered: the doubts told meanwhile are told now.
    for (auto& held : m_toCountHeld)
        for (const std::string& strLine : held.second)
            m_fnSay(strLine);
    m_toCountHeld.clear();
    std::string strDoubts;
    long nAll = 0;
    for (const auto& doubt : m_toCount)
    {
        if (doubt.second <= 0)
            continue;
        strDoubts += (strDoubts.empty() ? "" : ", ") + doubt.first + " " + Dollars(doubt.second);
        nAll += doubt.second;
    }
    if (nAll > 0)
        m_fnSay("error: pay: the lane stops with " + Dollars(nAll) + " of payouts in doubt until the attendant counts (" +
                strDoubts + "): " + m_strCountCommand + " --count <dispenser>=<cents paid> enters a count");
}

bool LaneApplication::SendPayout(long nCents, const std::string& strId, std::string& strWhy)
{
    if (!m_bCashKnown)
    {
        strWhy = "the cash machine has not announced itself";
        return false;
    }
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kCashClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kSource, false));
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
    if (!pPacket || !SendPacket(*pPacket))
    {
        strWhy = "no link to the device manager";
        return false;
    }
    return true;
}

} // namespace LaneHostApplication

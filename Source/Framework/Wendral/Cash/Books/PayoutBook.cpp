// The cash machine's book of its payouts (PayoutBook.h).
#include "PayoutBook.h"

#include <algorithm>
#include <cstdarg>

#include "BooksOnDisk.h"
#include "CashNumberText.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "KeptPayoutReport.h"
#include "SpelgarEnums.h"
#include "SupportFunc.h"

#define BOOK_LOG(level, ...) Log(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kBookSavedPayoutsPath = "/SavedPayouts";
const char* const kBookKeptReportPath = "/PayoutReportKept";
const char* const kBookCountsPath = "/CountsBooked";
const char* const kBookRequestedPath = "/CashTotalsReport/CashDispensedData/RequestedDispenseAmount";

// The latest share of the dispenser that keeps a command: a dispenser has one command not
// answered at most.
SavedShare* ShareWithCommand(std::vector<SavedPayout>& payouts, const std::string& strDispenser)
{
    for (auto it = payouts.rbegin(); it != payouts.rend(); ++it)
    {
        SavedShare* pShare = it->ShareOf(strDispenser);
        if (pShare != nullptr && !pShare->strCommand.empty())
            return pShare;
    }
    return nullptr;
}

std::string NameOf(PayoutDispenser* pDispenser)
{
    return pDispenser->ShareName().c_str();
}

} // namespace

zelkString PayoutBook::PathOf(const char* szPath)
{
    return m_machine.pathOf(szPath);
}

void PayoutBook::Log(int nLevel, const char* szFile, unsigned int nLine, const char* szFormat, ...) const
{
    zelkString sLine;
    va_list args;
    va_start(args, szFormat);
    sLine.FormatWithArgumentList(szFormat, args);
    va_end(args);
    if (m_machine.log)
        m_machine.log(nLevel, szFile, nLine, sLine.c_str());
}

void PayoutBook::Event(bool bError, const char* szFormat, ...) const
{
    zelkString sLine;
    va_list args;
    va_start(args, szFormat);
    sLine.FormatWithArgumentList(szFormat, args);
    va_end(args);
    if (m_machine.event)
        m_machine.event(bError, sLine.c_str());
}

// ---- The payout's stage ----

void PayoutBook::Begin(long lAmount)
{
    m_eStage = Stage::Paying;
    m_bTakenUpAtStart = false;
    BeginSaved(lAmount);
}

bool PayoutBook::TakeReport(const char* szCommand)
{
    if (m_eStage == Stage::Reported)
    {
        BOOK_LOG(1, "%s not sent: the payout is reported already", szCommand);
        return false;
    }
    if (m_eStage == Stage::Paying)
        m_eStage = Stage::Reported;
    return true;
}

// ---- The saved payouts ----

void PayoutBook::Read()
{
    if (m_bRead)
        return;
    m_bRead = true;
    m_vSaved.clear();
    DataStorageContainer* pStore = m_machine.books();
    if (pStore == nullptr)
        return;
    const std::string strText = pStore->GetStrDataContent(PathOf(kBookSavedPayoutsPath).c_str()).c_str();
    std::string strError;
    if (SavedPayouts::Read(strText, m_vSaved, strError))
        return;
    // Nothing of them can be settled: the attendant counts the dispensers.
    BOOK_LOG(1, "The saved payouts cannot be read (%s): \"%s\"", strError.c_str(), strText.c_str());
    Event(true, "The saved payouts cannot be read, none is settled: %s", strError.c_str());
}

bool PayoutBook::Write()
{
    DataStorageContainer* pStore = m_machine.books();
    if (pStore == nullptr)
        return false;
    const zelkString sPath = PathOf(kBookSavedPayoutsPath);
    const bool bWritten =
        m_vSaved.empty() ? (pStore->GetStrDataContent(sPath.c_str()).empty() || pStore->SetStrDataContent(sPath.c_str(), ""))
                         : pStore->SetStrDataContent(sPath.c_str(), SavedPayouts::Write(m_vSaved).c_str());
    if (!bWritten)
    {
        BOOK_LOG(1, "The saved payouts could not be written: %s", SavedPayouts::Write(m_vSaved).c_str());
        // What the file holds is what counts.
        m_bRead = false;
    }
    return bWritten;
}

SavedPayout* PayoutBook::InProgress()
{
    Read();
    if (m_vSaved.empty() || m_vSaved.back().bReported)
        return nullptr;
    return &m_vSaved.back();
}

SavedShare* PayoutBook::ShareInProgress(PayoutDispenser* pDispenser)
{
    SavedPayout* pPayout = InProgress();
    return pPayout != nullptr ? pPayout->ShareOf(NameOf(pDispenser)) : nullptr;
}

void PayoutBook::BeginSaved(long lAmount)
{
    if (SavedPayout* pOld = InProgress())
    {
        // A payout that was never reported (a stop cut it off and the start took nothing up):
        // it cannot be settled any more.
        BOOK_LOG(1, "A payout of %ld that was never reported is dropped from the saved payouts (%s)", pOld->lAmount,
                   SavedPayouts::Write({*pOld}).c_str());
        m_vSaved.pop_back();
    }
    SavedPayout payout;
    payout.lAmount = lAmount;
    payout.strSale = m_strSale;
    m_vSaved.push_back(payout);
    Write();
}

// ---- A dispenser's share ----

bool PayoutBook::SaveShare(PayoutDispenser* pDispenser, long lAsked, long lPaidBefore, int nCountBefore,
                           const std::string& strCommand, char cFirstTagAfter)
{
    const std::string strName = NameOf(pDispenser);
    if (!SavedPayouts::NameFits(strName))
    {
        BOOK_LOG(1, "The dispenser \"%s\" cannot be named in the saved payout", strName.c_str());
        return false;
    }
    if (!strCommand.empty() && !SavedPayouts::CommandFits(strCommand))
    {
        BOOK_LOG(1, "%s: its command \"%s\" cannot be kept in the saved payout", strName.c_str(),
                   strCommand.c_str());
        return false;
    }
    SavedPayout* pPayout = InProgress();
    if (pPayout == nullptr)
    {
        // A dispense outside a payout the machine prepared is saved as one of its own.
        BeginSaved(m_machine.dispenseTotal());
        pPayout = InProgress();
    }
    SavedShare share;
    share.strDispenser = strName;
    share.lAsked = lAsked;
    share.lPaidBefore = lPaidBefore;
    share.nCountBefore = nCountBefore;
    share.strCommand = strCommand;
    share.cFirstTagAfter = cFirstTagAfter;
    if (SavedShare* pShare = pPayout->ShareOf(strName))
        *pShare = share;
    else
        pPayout->shares.push_back(share);
    return Write();
}

bool PayoutBook::SaveResend(PayoutDispenser* pDispenser, char cFirstTagAfter)
{
    SavedShare* pShare = ShareInProgress(pDispenser);
    if (pShare == nullptr)
    {
        BOOK_LOG(1, "%s: no saved payout holds the dispense to be sent again", NameOf(pDispenser).c_str());
        return false;
    }
    pShare->cFirstTagAfter = cFirstTagAfter;
    return Write();
}

void PayoutBook::SaveCount(PayoutDispenser* pDispenser, int nCountBefore)
{
    SavedShare* pShare = ShareInProgress(pDispenser);
    // A share left to the count stays so: a count learnt later is of a module that started
    // afresh, and tells nothing of the command before.
    if (pShare == nullptr || pShare->nCountBefore == nCountBefore || pShare->bLeftToCount)
        return;
    pShare->nCountBefore = nCountBefore;
    Write();
}

bool PayoutBook::SaveAnswered(PayoutDispenser* pDispenser)
{
    Read();
    SavedShare* pShare = ShareWithCommand(m_vSaved, NameOf(pDispenser));
    if (pShare == nullptr)
        return true;
    pShare->strCommand.clear();
    return Write();
}

std::string PayoutBook::CommandOf(PayoutDispenser* pDispenser)
{
    Read();
    const SavedShare* pShare = ShareWithCommand(m_vSaved, NameOf(pDispenser));
    return pShare != nullptr ? pShare->strCommand : std::string();
}

void PayoutBook::SaveInDoubt(PayoutDispenser* pDispenser, long lInDoubt)
{
    SavedShare* pShare = ShareInProgress(pDispenser);
    if (pShare == nullptr)
        return;
    pShare->lInDoubt = lInDoubt;
    Write();
}

void PayoutBook::SaveToCount(PayoutDispenser* pDispenser, long lInDoubt)
{
    Read();
    const std::string strName = NameOf(pDispenser);
    // The payout in progress, else the latest one its doubt is still asked after for.
    SavedShare* pShare = nullptr;
    for (auto it = m_vSaved.rbegin(); it != m_vSaved.rend() && pShare == nullptr; ++it)
    {
        SavedShare* pOf = it->ShareOf(strName);
        if (pOf != nullptr && (!it->bReported || (pOf->lInDoubt > 0 && pOf->CountKnown())))
            pShare = pOf;
    }
    if (pShare == nullptr)
    {
        BOOK_LOG(1, "%s: no saved payout holds the %ld left to a count", strName.c_str(), lInDoubt);
        return;
    }
    pShare->lInDoubt = std::max(lInDoubt, 1L);
    pShare->LeaveToCount();
    Write();
}

void PayoutBook::LeaveToCount(PayoutDispenser* pDispenser, long lInDoubt, bool bStartUntold)
{
    SaveToCount(pDispenser, lInDoubt);
    TellDoubtToCount(pDispenser, lInDoubt, bStartUntold);
}

void PayoutBook::PartDone()
{
    m_machine.decide();
}

// ---- What waits for the attendant's count ----

void PayoutBook::TellDoubtToCount(PayoutDispenser* pDispenser, long lInDoubt, bool bStartUntold)
{
    // A take-up done before the application is there (the module seen afresh as the cash port
    // connects) would tell it to nobody, and it is told once.
    if (!m_bApplicationAnnounced)
    {
        BOOK_LOG(2, "%s: the %ld left to a count is told once the application asks the devices to announce",
                   NameOf(pDispenser).c_str(), lInDoubt);
        m_doubtsToCount.Hold(m_doubtsToCount.WordOf(pDispenser, lInDoubt, bStartUntold));
        return;
    }
    // Ahead of what the machine's thread holds queued: a reply behind it may settle the doubt
    // after all (the reply its module lost at the number wrap), and the application never hears
    // a doubt settled before it hears of the doubt.
    SendDoubtToCount(m_doubtsToCount.WordOf(pDispenser, lInDoubt, bStartUntold), true);
}

void PayoutBook::SendDoubtToCount(const DoubtsToCount::Word& word, bool bAhead)
{
    PayoutDispenser* pDispenser = word.pDispenser;
    const long lInDoubt = word.lAmount;
    const zelkString sAmount = pDispenser->AmountText(lInDoubt);
    zelkString sMessage;
    sMessage.Format("what it paid of %s of a payout cannot be told by its records (%s): it is not paid again and "
                    "stays in doubt until the attendant counts the dispenser and enters the count",
                    sAmount.c_str(), DoubtsToCount::Why(word).c_str());
    pDispenser->TellShareError("CME_CAD_REQUEST_STATUS_FAIL",
                               {{"ErrorKey", "DISPENSE_TO_COUNT"},
                                {"AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt))},
                                {"ErrorMessage", sMessage}},
                               bAhead);
}

void PayoutBook::Announced()
{
    m_bApplicationAnnounced = true;
    // After what the announcement tells of the payouts.
    for (const DoubtsToCount::Word& held : m_doubtsToCount.TakeHeld())
        SendDoubtToCount(held, false);
}

void PayoutBook::VoidCounts()
{
    // A payout not taken up yet is then told in doubt at its take-up, never sent again; a
    // doubt waits for a count.
    Read();
    bool bVoided = false;
    for (SavedPayout& payout : m_vSaved)
        for (SavedShare& share : payout.shares)
            if (share.CountKnown() && (!payout.bReported || share.lInDoubt > 0))
            {
                share.LeaveToCount();
                bVoided = true;
            }
    if (bVoided)
        Write();
}

long PayoutBook::SettleCounted(DeviceControlPacket* pCount)
{
    const std::string strDispenser = pCount->GetCustomPropertyValue("Dispenser").c_str();
    const std::string strAmount = pCount->GetCustomPropertyValue("Amount").c_str();
    long lPaid = 0;
    PayoutDispenser* pDispenser = m_machine.member(strDispenser);
    if (pDispenser == nullptr || !pDispenser->PaysOut())
        return RefuseCount(strDispenser, strAmount, 0, strDispenser + " is no dispenser of the lane");
    if (!CashNumberText::ReadWhole(strAmount, lPaid) || lPaid < 0)
        return RefuseCount(strDispenser, strAmount, 0, "\"" + strAmount + "\" is no amount in cents");
    // Its oldest doubt left to a count that no count taken before is for.
    Read();
    int nCounted = m_attendantCount.NotBooked(strDispenser);
    for (const SavedPayout& payout : m_vSaved)
    {
        for (const SavedShare& share : payout.shares)
        {
            if (!payout.bReported || share.strDispenser != strDispenser || share.lInDoubt <= 0 ||
                share.CountKnown() || nCounted-- > 0)
                continue;
            auto amount = [pDispenser](long lAmount) { return std::string(pDispenser->AmountText(lAmount).c_str()); };
            const std::string strWhy =
                AttendantCount::Refusal(lPaid, share.lInDoubt, pDispenser->ShareDenominations(), amount);
            if (!strWhy.empty())
                return RefuseCount(strDispenser, strAmount, share.lInDoubt, strWhy);
            BOOK_LOG(2, "%s: the attendant's count settles the %ld in doubt of a payout of %ld: %ld paid",
                       strDispenser.c_str(), share.lInDoubt, payout.lAmount, lPaid);
            m_attendantCount.Taken(strDispenser, {share.lInDoubt, lPaid, payout.strSale});
            SendSettled(pDispenser, share.lInDoubt, lPaid, SettledBy::Count);
            return 1;
        }
    }
    return Recount(pDispenser, strDispenser, strAmount, lPaid);
}

long PayoutBook::Recount(PayoutDispenser* pDispenser, const std::string& strDispenser, const std::string& strAmount,
                         long lPaid)
{
    const std::string strNoDoubt = strDispenser + " has no payout in doubt left to a count";
    // A doubt its records are still asked after, or one of the payout being paid, is settled
    // first: a count now is no recount of an older one. (The doubts left to a count here are
    // those the counts not booked yet settle.)
    for (const SavedPayout& payout : m_vSaved)
        for (const SavedShare& share : payout.shares)
            if (share.strDispenser == strDispenser && share.lInDoubt > 0 && (!payout.bReported || share.CountKnown()))
                return RefuseCount(strDispenser, strAmount, 0, strNoDoubt);
    AttendantCount::Counted latest;
    if (!LatestCount(strDispenser, latest))
        return RefuseCount(strDispenser, strAmount, 0, strNoDoubt);
    // The count it would correct, told with the refusal: it stays as booked.
    const Properties vLatest{{"CountedInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(latest.lInDoubt))},
                             {"CountBooked", SupportFunc::GetStrValue(static_cast<LONG>(latest.lPaid))}};
    if (lPaid == latest.lPaid)
        return RefuseCount(strDispenser, strAmount, 0, strNoDoubt, vLatest);
    // A person's recount is checked as the count was: against the doubt it settled.
    auto amount = [pDispenser](long lAmount) { return std::string(pDispenser->AmountText(lAmount).c_str()); };
    const std::string strWhy =
        AttendantCount::Refusal(lPaid, latest.lInDoubt, pDispenser->ShareDenominations(), amount);
    if (!strWhy.empty())
        return RefuseCount(strDispenser, strAmount, 0, strWhy, vLatest);
    BOOK_LOG(2, "%s: the attendant's recount corrects the count of the %ld in doubt settled last: %ld paid, not %ld",
             strDispenser.c_str(), latest.lInDoubt, lPaid, latest.lPaid);
    m_attendantCount.Recounted(strDispenser, {latest.lInDoubt, lPaid, latest.strSale});
    m_machine.post("DispenseCountCorrected",
                   {{"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(latest.lInDoubt))},
                    {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lPaid))},
                    {"CountedBefore", SupportFunc::GetStrValue(static_cast<LONG>(latest.lPaid))},
                    {"Dispenser", pDispenser->ShareName()},
                    {"SaleId", latest.strSale.c_str()},
                    {"Counted", "true"}});
    return 1;
}

bool PayoutBook::LatestCount(const std::string& strDispenser, AttendantCount::Counted& latest)
{
    if (const AttendantCount::Counted* pTaken = m_attendantCount.Latest(strDispenser))
    {
        latest = *pTaken;
        return true;
    }
    std::vector<BookedCount> counts;
    if (!ReadCounts(counts))
        return false;
    const BookedCount* pBooked = CountsBooked::Of(counts, strDispenser);
    if (pBooked == nullptr)
        return false;
    latest = {pBooked->lInDoubt, pBooked->lPaid, pBooked->strSale};
    return true;
}

bool PayoutBook::ReadCounts(std::vector<BookedCount>& counts)
{
    DataStorageContainer* pStore = m_machine.books();
    const std::string strText =
        pStore != nullptr ? pStore->GetStrDataContent(PathOf(kBookCountsPath).c_str()).c_str() : "";
    std::string strError;
    if (CountsBooked::Read(strText, counts, strError))
        return true;
    // No count of them is corrected; a count booked next starts them again.
    BOOK_LOG(1, "The attendant's counts booked cannot be read (%s): \"%.120s\"", strError.c_str(), strText.c_str());
    Event(true, "The attendant's counts booked cannot be read, none is recounted: %s", strError.c_str());
    return false;
}

void PayoutBook::WriteCounts(const std::vector<BookedCount>& counts)
{
    DataStorageContainer* pStore = m_machine.books();
    const std::string strText = CountsBooked::Write(counts);
    if (pStore == nullptr || !pStore->SetStrDataContent(PathOf(kBookCountsPath).c_str(), strText.c_str()))
        BOOK_LOG(1, "The attendant's counts booked could not be written: %s", strText.c_str());
}

void PayoutBook::KeepCount(const BookedCount& count)
{
    std::vector<BookedCount> counts;
    ReadCounts(counts);
    CountsBooked::Put(counts, count);
    WriteCounts(counts);
}

bool PayoutBook::BookRecount(DeviceControlPacket* pCorrection, const std::function<bool(long)>& fnTotals)
{
    const std::string strDispenser = pCorrection->GetCustomPropertyValue("Dispenser").c_str();
    m_attendantCount.Booked(strDispenser, true);
    auto Amount = [pCorrection](const char* szName, long& lAmount) {
        return CashNumberText::ReadWhole(pCorrection->GetCustomPropertyValue(szName).c_str(), lAmount) && lAmount >= 0;
    };
    long lInDoubt = 0;
    long lBefore = 0;
    long lNow = 0;
    std::vector<BookedCount> counts;
    const bool bRead = Amount("RequestedDispenseAmount", lInDoubt) && Amount("CountedBefore", lBefore) &&
                       Amount("DispensedActual", lNow) && lNow <= lInDoubt && ReadCounts(counts);
    const BookedCount* pBooked = bRead ? CountsBooked::Of(counts, strDispenser) : nullptr;
    // The settlements and recounts taken before it are booked before it, in the order taken:
    // the count it corrects is the one on the books, or the books lost it (a save taken back).
    if (pBooked == nullptr || pBooked->lInDoubt != lInDoubt || pBooked->lPaid != lBefore)
    {
        BOOK_LOG(1, "The attendant's recount of %s (%ld paid of %ld, counted %ld before) corrects no count booked: "
                    "nothing of it is booked",
                 strDispenser.c_str(), lNow, lInDoubt, lBefore);
        RefuseCount(strDispenser, pCorrection->GetCustomPropertyValue("DispensedActual").c_str(), 0,
                    "the count it corrects is not the one the books hold");
        return false;
    }
    if (!fnTotals(lNow - lBefore))
    {
        BOOK_LOG(1, "The attendant's recount of %s (%ld paid of %ld, counted %ld before): the totals could not be "
                    "corrected; nothing of it is booked",
                 strDispenser.c_str(), lNow, lInDoubt, lBefore);
        return false;
    }
    BookedCount corrected = *pBooked;
    corrected.lPaid = lNow;
    CountsBooked::Put(counts, corrected);
    WriteCounts(counts);
    return true;
}

long PayoutBook::RefuseCount(const std::string& strDispenser, const std::string& strAmount, long lInDoubt,
                             const std::string& strWhy, const Properties& vMore)
{
    // Nothing of it is booked: the doubt stays as it was, and the application hears why.
    BOOK_LOG(2, "The attendant's count of \"%s\" (\"%s\" paid) is refused: %s", strDispenser.c_str(),
               strAmount.c_str(), strWhy.c_str());
    Properties vProperties{{"ErrorKey", "COUNT_REFUSED"},
                           {"Dispenser", strDispenser.c_str()},
                           {"Amount", strAmount.c_str()},
                           {"AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt))},
                           {"ErrorMessage", strWhy.c_str()}};
    vProperties.insert(vProperties.end(), vMore.begin(), vMore.end());
    m_machine.tell("", vProperties);
    return 0;
}

// ---- Bookings ----

void PayoutBook::Reported(DeviceControlPacket* pReport)
{
    if (SavedPayout* pPayout = InProgress())
    {
        pPayout->bReported = true;
        pPayout->shares.erase(std::remove_if(pPayout->shares.begin(), pPayout->shares.end(),
                                             [](const SavedShare& share) { return share.lInDoubt <= 0; }),
                              pPayout->shares.end());
        if (pPayout->shares.empty())
            m_vSaved.pop_back();
        Write();
    }
    KeepReport(pReport);
}

void PayoutBook::Settled(DeviceControlPacket* pSettlement)
{
    const std::string strDispenser = pSettlement->GetCustomPropertyValue("Dispenser").c_str();
    const bool bCounted = pSettlement->GetCustomPropertyValue("Counted") == "true";
    const bool bOfCount = bCounted || pSettlement->GetCustomPropertyValue("LeftToCount") == "true";
    if (bCounted)
        m_attendantCount.Booked(strDispenser);
    Read();
    // A doubt left to a count is settled only as such a doubt, and such a settlement settles
    // only one: a count its oldest, the module's answer after all its latest (the one the
    // wrap just left to the count; an older one may be what a count taken is for).
    auto settles = [&](const SavedPayout& payout, const SavedShare* pShare) {
        return pShare != nullptr && pShare->lInDoubt > 0 && (!payout.bReported || bOfCount == !pShare->CountKnown());
    };
    auto found = m_vSaved.end();
    for (auto it = m_vSaved.begin(); it != m_vSaved.end(); ++it)
        if (settles(*it, it->ShareOf(strDispenser)) && (found == m_vSaved.end() || (bOfCount && !bCounted)))
            found = it;
    if (found != m_vSaved.end())
    {
        SavedShare* pShare = found->ShareOf(strDispenser);
        if (!found->bReported)
        {
            // Settled before its payout was reported: the report tells what it paid.
            pShare->lInDoubt = 0;
        }
        else
        {
            // The count is kept with the settlement, for a recount to correct.
            long lCounted = 0;
            if (bCounted &&
                CashNumberText::ReadWhole(pSettlement->GetCustomPropertyValue("DispensedActual").c_str(), lCounted) &&
                lCounted >= 0 && lCounted <= pShare->lInDoubt)
                KeepCount({strDispenser, pShare->lInDoubt, lCounted, found->strSale});
            found->shares.erase(found->shares.begin() + (pShare - found->shares.data()));
            if (found->shares.empty())
                m_vSaved.erase(found);
        }
    }
    Write();
}

// ---- Settlements ----

void PayoutBook::SendSettled(PayoutDispenser* pDispenser, long lInDoubt, long lPaid, SettledBy eBy)
{
    if (m_eStage == Stage::Paying && eBy != SettledBy::Count)
    {
        BOOK_LOG(2, "%s: the settlement of %ld (%ld paid) goes after the report of the payout being paid",
                   NameOf(pDispenser).c_str(), lInDoubt, lPaid);
        m_vHeld.push_back({pDispenser, lInDoubt, lPaid, eBy});
        return;
    }
    PostSettled(pDispenser, lInDoubt, lPaid, eBy);
}

long PayoutBook::HeldInDoubt() const
{
    long lInDoubt = 0;
    for (const HeldSettlement& held : m_vHeld)
        lInDoubt += held.lInDoubt;
    return lInDoubt;
}

long PayoutBook::HeldToCount() const
{
    long lToCount = 0;
    for (const HeldSettlement& held : m_vHeld)
        if (held.eBy == SettledBy::AnswerAfterAll)
            lToCount += held.lInDoubt;
    return lToCount;
}

void PayoutBook::PostHeld()
{
    std::vector<HeldSettlement> vHeld;
    vHeld.swap(m_vHeld);
    for (const HeldSettlement& held : vHeld)
        PostSettled(held.pDispenser, held.lInDoubt, held.lPaid, held.eBy);
}

void PayoutBook::PostSettled(PayoutDispenser* pDispenser, long lInDoubt, long lPaid, SettledBy eBy)
{
    // A count gives no detail: the amount alone is booked.
    const bool bCounted = eBy == SettledBy::Count;
    const bool bCoins = pDispenser->PaysCoins();
    m_machine.post("DispenseChangeSettled",
                   {{"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt))},
                    {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lPaid))},
                    {"CoinDispenseDetail", bCoins && !bCounted ? pDispenser->PaidDetail() : zelkString()},
                    {"NoteDispenseDetail", bCoins || bCounted ? zelkString() : pDispenser->PaidDetail()},
                    {"NoteRejectDetail", bCoins || bCounted ? zelkString() : pDispenser->RejectedDetail()},
                    {"CoinPositionDetail", ""},
                    {"NotePositionDetail", ""},
                    {"Dispenser", pDispenser->ShareName()},
                    {"SaleId", SaleInDoubt(NameOf(pDispenser)).c_str()},
                    {"Counted", bCounted ? "true" : ""},
                    // The application was told the doubt waits for the attendant's count.
                    {"LeftToCount", eBy != SettledBy::Dispenser ? "true" : ""},
                    // Why the rest is owed: the dispenser's own record (a count names nothing).
                    {"OwedBecause", !bCounted && lPaid < lInDoubt
                                        ? pDispenser->ShareName() + "'s record shows the rest did not go out"
                                        : zelkString()}});
}

// ---- At the start ----

bool PayoutBook::FirstTakeUp()
{
    if (m_bSavedTakenUp)
        return false;
    m_bSavedTakenUp = true;
    return true;
}

long PayoutBook::TakeUp()
{
    Read();
    bool bResumed = false;
    std::map<std::string, int> countsLeft;
    for (size_t n = 0; n < m_vSaved.size(); ++n)
    {
        SavedPayout& payout = m_vSaved[n];
        if (payout.bReported)
            TakeUpDoubts(payout, countsLeft);
        else if (n + 1 == m_vSaved.size())
            bResumed = Resume(payout);
    }
    // What could not be taken up is told and goes; only what is asked after stays.
    m_vSaved.erase(std::remove_if(m_vSaved.begin(), m_vSaved.end(),
                                  [](const SavedPayout& payout) { return payout.bReported && payout.shares.empty(); }),
                   m_vSaved.end());
    Write();
    return bResumed ? 1 : 0;
}

bool PayoutBook::Resume(SavedPayout& payout)
{
    std::vector<PayoutDispenser*> vDispensers;
    bool bCan = true;
    for (PayoutDispenser* pMember : m_machine.members())
    {
        if (!pMember->PaysOut())
            continue;
        vDispensers.push_back(pMember);
        bCan = bCan && pMember->CanTakeUpSavedDispense(payout.ShareOf(NameOf(pMember)));
    }
    // Every share belongs to a dispenser of the lane.
    for (const SavedShare& share : payout.shares)
        bCan = bCan && m_machine.member(share.strDispenser) != nullptr;
    if (!bCan)
    {
        ReportCutOff(payout);
        return false;
    }
    BOOK_LOG(2, "A payout of %ld the lane's stop cut off is taken up: its dispensers' records are asked (%s)",
               payout.lAmount, SavedPayouts::Write({payout}).c_str());
    // The amount the report names is the payout's.
    if (DataStorageContainer* pStore = m_machine.books())
        if (m_machine.dispenseTotal() != payout.lAmount)
            pStore->SetStrDataContent(PathOf(kBookRequestedPath).c_str(),
                                      SupportFunc::GetStrValue(static_cast<LONG>(payout.lAmount)).c_str());
    m_eStage = Stage::Paying;
    m_bTakenUpAtStart = true;
    m_strSale = payout.strSale;
    for (PayoutDispenser* pDispenser : vDispensers)
    {
        pDispenser->PrepareForDispense();
        pDispenser->TakeUpSavedDispense(payout.ShareOf(NameOf(pDispenser)), false);
    }
    return true;
}

void PayoutBook::TakeUpDoubts(SavedPayout& payout, std::map<std::string, int>& countsLeft)
{
    for (auto it = payout.shares.begin(); it != payout.shares.end();)
    {
        PayoutDispenser* pDispenser = m_machine.member(it->strDispenser);
        if (it->lInDoubt <= 0)
        {
            it = payout.shares.erase(it);
            continue;
        }
        // The attendant's count came before the cash port connected (a loaded lane's port
        // comes late) and is being booked: it settles this doubt, which is neither asked
        // after nor told to be counted again. Counts go to the oldest doubts first.
        if (!it->CountKnown())
        {
            const auto left = countsLeft.emplace(it->strDispenser, m_attendantCount.NotBooked(it->strDispenser)).first;
            if (left->second > 0)
            {
                --left->second;
                BOOK_LOG(2, "%s: the %ld in doubt of a payout of %ld is settled by the attendant's count being booked",
                         it->strDispenser.c_str(), it->lInDoubt, payout.lAmount);
                ++it;
                continue;
            }
        }
        if (pDispenser != nullptr && pDispenser->CanTakeUpSavedDispense(&*it))
        {
            BOOK_LOG(2, "%s: the %ld in doubt of a payout of %ld the lane's stop left is asked after",
                       it->strDispenser.c_str(), it->lInDoubt, payout.lAmount);
            pDispenser->TakeUpSavedDispense(&*it, true);
            ++it;
            continue;
        }
        // Its records cannot settle it: it stays on the books, told at every start, until
        // the attendant's count settles it; the dispenser pays on.
        BOOK_LOG(2, "%s: the %ld in doubt of a payout of %ld waits for the attendant's count", it->strDispenser.c_str(),
                   it->lInDoubt, payout.lAmount);
        Event(false, "%s - %ld of a payout stays in doubt: the attendant counts the dispenser", it->strDispenser.c_str(),
              it->lInDoubt);
        it->LeaveToCount();
        if (pDispenser != nullptr)
            TellDoubtToCount(pDispenser, it->lInDoubt);
        ++it;
    }
}

void PayoutBook::ReportCutOff(const SavedPayout& payout)
{
    long lPaidBefore = 0;
    for (const SavedShare& share : payout.shares)
        lPaidBefore += share.lPaidBefore;
    BOOK_LOG(1, "A payout of %ld the lane's stop cut off cannot be taken up: told in doubt (%s)", payout.lAmount,
               SavedPayouts::Write({payout}).c_str());
    // Nothing of it is asked after: what each dispenser was asked stays on the books, in
    // doubt until the attendant's count settles it.
    m_eStage = Stage::Paying;
    if (SavedPayout* pPayout = InProgress())
        for (SavedShare& share : pPayout->shares)
        {
            share.lInDoubt = share.lAsked;
            share.LeaveToCount();
            if (PayoutDispenser* pDispenser = m_machine.member(share.strDispenser))
                if (share.lAsked > 0)
                    TellDoubtToCount(pDispenser, share.lAsked);
        }
    const long lInDoubt = std::max(0L, payout.lAmount - lPaidBefore);
    if (!TakeReport("DispenseChangeFailed"))
        return;
    Properties vProperties{
        {"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(payout.lAmount))},
        {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lPaidBefore))},
        {"TakenUpAtStart", "true"}};
    if (!payout.strSale.empty())
        vProperties.emplace_back("SaleId", payout.strSale.c_str());
    if (lInDoubt > 0)
    {
        vProperties.emplace_back("AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt)));
        vProperties.emplace_back("AmountToCount", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt)));
    }
    vProperties.emplace_back("NewState", CashMachineStates(CashMachineStates::CMC_IDLE).StringOf());
    vProperties.emplace_back("ErrorEvent",
                             CashMachineErrorEvents(CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE).StringOf());
    m_machine.post("DispenseChangeFailed", vProperties);
    PostHeld();
}

// ---- The application's sale and the kept report ----

void PayoutBook::TakeSale(EventPacket* pEvent)
{
    // An ask while a payout is being paid (one taken up at the start) is not taken by the
    // table: the payout in progress keeps its sale, and the report kept stays.
    if (m_eStage == Stage::Paying)
    {
        BOOK_LOG(1, "A payout is asked while one is being paid: the sale of the one in progress stays");
        return;
    }
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    const std::string strSale = pControl != nullptr ? pControl->GetCustomPropertyValue("SaleId").c_str() : "";
    m_strSale = SavedPayouts::SaleFits(strSale) ? strSale : std::string();
    if (!strSale.empty() && m_strSale.empty())
        BOOK_LOG(1, "The payout's sale \"%.40s\" is no sale id: its reports name none", strSale.c_str());
    // The application asks again only once it has taken the report before.
    DataStorageContainer* pStore = m_machine.books();
    const zelkString sPath = PathOf(kBookKeptReportPath);
    if (pStore != nullptr && !pStore->GetStrDataContent(sPath.c_str()).empty())
        pStore->SetStrDataContent(sPath.c_str(), "");
    BooksOnDisk::ClearAtPayout(pStore, PathOf(BooksOnDisk::kNotLatestPath));
}

void PayoutBook::KeepReport(DeviceControlPacket* pReport)
{
    DataStorageContainer* pStore = m_machine.books();
    KeptPayoutReport kept;
    kept.strSale = pReport->GetCustomPropertyValue("SaleId").c_str();
    if (pStore == nullptr || !SavedPayouts::SaleFits(kept.strSale))
        return;
    kept.strCommand = pReport->GetCommand().c_str();
    std::string* amounts[] = {&kept.strAsked, &kept.strPaid, &kept.strInDoubt, &kept.strOwed};
    for (size_t n = 0; n < 4; ++n)
        *amounts[n] = pReport->GetCustomPropertyValue(KeptPayoutReport::kAmountNames[n]).c_str();
    kept.strOwedBecause = pReport->GetCustomPropertyValue("OwedBecause").c_str();
    const std::string strUnfit = kept.Unfit();
    if (!strUnfit.empty())
    {
        BOOK_LOG(1, "The report of the payout of sale %s gives %s as \"%.20s\": it is not kept", kept.strSale.c_str(),
                   strUnfit.c_str(), pReport->GetCustomPropertyValue(strUnfit.c_str()).c_str());
        return;
    }
    const std::string strKept = kept.Write();
    if (!pStore->SetStrDataContent(PathOf(kBookKeptReportPath).c_str(), strKept.c_str()))
        BOOK_LOG(1, "The report of the payout of sale %s could not be kept: %s", kept.strSale.c_str(), strKept.c_str());
}

void PayoutBook::TellPayingSale(std::vector<std::pair<const char*, zelkString>>& vProperties)
{
    if (SavedPayout* pPayout = InProgress())
        if (!pPayout->strSale.empty())
            vProperties.emplace_back("PayingSaleId", pPayout->strSale.c_str());
}

void PayoutBook::TellKeptReport(std::vector<std::pair<const char*, zelkString>>& vProperties)
{
    DataStorageContainer* pStore = m_machine.books();
    const std::string strKept =
        pStore != nullptr ? pStore->GetStrDataContent(PathOf(kBookKeptReportPath).c_str()).c_str() : "";
    KeptPayoutReport kept;
    if (KeptPayoutReport::Read(strKept, kept))
    {
        vProperties.emplace_back("SaleId", kept.strSale.c_str());
        vProperties.emplace_back("Report", kept.strCommand.c_str());
        for (const auto& amount : kept.Amounts())
            vProperties.emplace_back(amount.first, amount.second.c_str());
        if (!kept.strOwedBecause.empty())
            vProperties.emplace_back("OwedBecause", kept.strOwedBecause.c_str());
        // Booked before its module was seen to start afresh, the report named its doubt as
        // awaiting a dispenser: what of it is left to the attendant's count now is told with it.
        const long lToCount = DoubtToCountOfSale(kept.strSale);
        if (lToCount > 0)
            vProperties.emplace_back("AmountToCount", std::to_string(lToCount).c_str());
    }
    else if (!strKept.empty())
        BOOK_LOG(1, "The kept payout report \"%.80s\" does not read: it is not told", strKept.c_str());
}

std::string PayoutBook::SaleInDoubt(const std::string& strDispenser)
{
    Read();
    for (SavedPayout& payout : m_vSaved)
    {
        SavedShare* pShare = payout.ShareOf(strDispenser);
        if (pShare != nullptr && pShare->lInDoubt > 0)
            return payout.strSale;
    }
    return std::string();
}

long PayoutBook::DoubtToCountOfSale(const std::string& strSale)
{
    Read();
    long lToCount = 0;
    for (const SavedPayout& payout : m_vSaved)
        if (payout.bReported && payout.strSale == strSale)
            for (const SavedShare& share : payout.shares)
                if (!share.CountKnown())
                    lToCount += share.lInDoubt;
    return lToCount;
}

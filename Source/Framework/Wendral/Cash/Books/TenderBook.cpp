// The tenders' book and its check at the start (TenderBook.h).
#include "TenderBook.h"

#include <algorithm>

#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "SavedFields.h"

namespace
{

// A tender's amount as the report gave it: digits only, at most nine.
bool CentsOf(const std::string& strAmount, long& lCents)
{
    // Nine digits at most keep the value, up to 999999999, within a 32-bit long, so std::stol
    // cannot throw; digits only also rules out a sign or spaces. On false lCents is left as it
    // was.
    if (strAmount.empty() || strAmount.size() > 9 || strAmount.find_first_not_of("0123456789") != std::string::npos)
        return false;
    lCents = std::stol(strAmount);
    return true;
}

} // namespace

// The callbacks in m_machine may be unset; without a log the line is dropped.
void TenderBook::Log(int nLevel, const std::string& strLine) const
{
    if (m_machine.log)
        m_machine.log(nLevel, strLine);
}

// Reads the store anew at each call and caches nothing. A caller that changes the result changes a
// copy, and has to write the whole text back for it to count. Without a store the text is empty.
TendersKept TenderBook::Kept()
{
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    const std::string strText = pStore != nullptr ? pStore->GetStrDataContent(m_machine.keptPath().c_str()).c_str() : "";
    TendersKept kept;
    std::string strWhy;
    if (!TendersKept::Read(strText, kept, strWhy))
        Log(1, "The kept tenders \"" + strText.substr(0, 80) + "\" do not read (" + strWhy + "): they are not told");
    return kept;
}

void TenderBook::SaleNamed(const std::string& strSale)
{
    // Asked before the sale is held below: HoldsForStartNotes starts the timer only while no sale
    // and no enable are held yet.
    if (HoldsForStartNotes())
    {
        Log(2, "The acceptors' sale " + strSale +
                   " waits for the note acceptor's word of what it held from before this start");
        // A later sale named during the wait replaces this one; only the last is handled by
        // StartNotesOver.
        m_strSaleHeld = strSale;
        return;
    }
    KeepSale(strSale);
}

void TenderBook::KeepSale(const std::string& strSale)
{
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    // The sale already kept is left alone, as writing it afresh would drop its tenders: with 500
    // and 1000 kept, naming the same sale again still lets the next tender be number 3.
    if (pStore == nullptr || Kept().strSale == strSale)
        return;
    // Starts without the former sale's tenders, so the new sale's first tender is number 1.
    TendersKept fresh;
    fresh.strSale = strSale;
    // The tenders booked for no sale are no sale's: they stay until they are paid back.
    fresh.vNoSale = Kept().vNoSale;
    if (!pStore->SetStrDataContent(m_machine.keptPath().c_str(), fresh.Text().c_str()))
        Log(1, "The acceptors' sale " + strSale + " could not be saved: a stop before its tenders are told loses their sale");
}

// Decides whose tender this is and marks the packet accordingly: no sale's (NoSaleTender), the
// sale of the note from before the start, or the kept sale's next one (SaleId and TenderNumber). A
// tender that could not be kept goes on without these marks.
void TenderBook::KeepTender(DeviceControlPacket* pTender)
{
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    TendersKept kept = Kept();
    const std::string strAmount = pTender->GetCustomPropertyValue("Amount").c_str();
    const std::string strAcceptor = pTender->GetDeviceName().c_str();
    std::string strSaleBefore;
    size_t nNumberBefore = 0;
    // Asked first because its answer comes before the other test: a note from before the start
    // belongs to its sale even when its acceptor was still taking before the disable.
    const bool bNoteFromBefore = m_noteFromBefore.TakeTender(strAcceptor, strSaleBefore, nNumberBefore);
    // As its acceptor judged it when it was reported, or as it is now.
    const bool bTakenBeforeDisable =
        pTender->GetCustomPropertyValue(kTakenBeforeStartDisableProperty) == "true" ||
        (m_machine.takesBeforeStartDisable && m_machine.takesBeforeStartDisable(strAcceptor));
    if (!bNoteFromBefore && bTakenBeforeDisable)
    {
        // Taken by acceptors a stop left enabled, after this start and before its disable was
        // carried out: not the kept sale's, and no enable has gone for any other. It goes
        // to the application without a sale, kept under a number of its own until the
        // application's payback ask naming it is saved.
        KeepNoSaleTender(pTender, kept, strAmount);
        return;
    }
    if (bNoteFromBefore && strSaleBefore != kept.strSale)
    {
        // The acceptors were enabled for another sale while the module was silent: the note
        // the stop left in the acceptor is still the sale's it was put in for.
        Log(2, "The note the lane's stop left in the acceptor is booked for sale " + strSaleBefore + ", its tender " +
                   std::to_string(nNumberBefore));
        // Only the packet is marked; the kept record now belongs to another sale and must not
        // count this note. When both sales are the same, the tender is kept below like any other.
        pTender->SetCustomProperty("SaleId", strSaleBefore.c_str());
        pTender->SetCustomProperty("TenderNumber", std::to_string(nNumberBefore).c_str());
        return;
    }
    if (pStore == nullptr || kept.strSale.empty())
        return;
    long lCents = 0;
    if (!CentsOf(strAmount, lCents))
    {
        Log(1, "A tender of sale " + kept.strSale + " gives its amount as \"" + strAmount.substr(0, 20) +
                   "\": it is not kept");
        return;
    }
    // Pushed first, so the size after it is the tender's number: with two kept, this one becomes
    // number 3.
    kept.vCents.push_back(lCents);
    if (!pStore->SetStrDataContent(m_machine.keptPath().c_str(), kept.Text().c_str()))
    {
        Log(1, "The tender of " + strAmount + " of sale " + kept.strSale + " could not be kept");
        return;
    }
    // Marked only after the write succeeded, so the application never gets a number the record
    // does not hold.
    pTender->SetCustomProperty("SaleId", kept.strSale.c_str());
    pTender->SetCustomProperty("TenderNumber", std::to_string(kept.vCents.size()).c_str());
    // Only a tender of the sale kept at the start counts here; TellKept then also tells how many
    // were kept before this run.
    if (!m_strSaleAtStart.empty() && kept.strSale == m_strSaleAtStart)
        m_bBookedSinceStart = true;
}

// Works on its own copy of the kept tenders, so a failed write leaves nothing behind. The kept
// sale and its tenders are written back unchanged with the new entry.
void TenderBook::KeepNoSaleTender(DeviceControlPacket* pTender, TendersKept kept, const std::string& strAmount)
{
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    long lCents = 0;
    if (pStore == nullptr || !CentsOf(strAmount, lCents))
    {
        Log(1, "A tender of \"" + strAmount.substr(0, 20) +
                   "\" taken before the start's disable was carried out is booked for no sale, and not kept");
        return;
    }
    TendersKept::NoSaleTender tender;
    tender.lNumber = kept.NextNoSaleNumber();
    tender.lCents = lCents;
    kept.vNoSale.push_back(tender);
    if (!pStore->SetStrDataContent(m_machine.keptPath().c_str(), kept.Text().c_str()))
    {
        Log(1, "The tender of " + strAmount + " booked for no sale could not be kept");
        return;
    }
    Log(2, "A tender of " + strAmount + " taken before the start's disable was carried out is booked for no sale, kept as " +
               std::to_string(tender.lNumber) + " until it is paid back");
    pTender->SetCustomProperty("NoSaleTender", std::to_string(tender.lNumber).c_str());
}

// Lets go of the no-sale tenders the payout names by number, separated by commas. With 3 and 4
// kept and "3,9" named, 3 is dropped, 9 is only logged and 4 stays. A bad entry does not stop the
// rest.
void TenderBook::PaybackAsked(EventPacket* pAsk)
{
    const std::string strNamed = pAsk != nullptr ? pAsk->GetCustomPropertyValue("PaysBackNoSale").c_str() : "";
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    if (strNamed.empty() || pStore == nullptr)
        return;
    TendersKept kept = Kept();
    const size_t nBefore = kept.vNoSale.size();
    for (const std::string& strNumber : SavedFields::Split(strNamed, ','))
    {
        // CentsOf serves here as a plain number reader, with the same limit of nine digits.
        long lNumber = 0;
        if (!CentsOf(strNumber, lNumber))
        {
            Log(1, "A payout names \"" + strNumber.substr(0, 20) + "\" as a no-sale tender it pays back: no number");
            continue;
        }
        const auto found = std::find_if(kept.vNoSale.begin(), kept.vNoSale.end(),
                                        [lNumber](const TendersKept::NoSaleTender& tender) { return tender.lNumber == lNumber; });
        if (found == kept.vNoSale.end())
            Log(1, "A payout pays back the no-sale tender " + strNumber + ", which is not kept");
        else
            kept.vNoSale.erase(found);
    }
    // Saved with the payout's ask: a stop before it leaves them told again, none after.
    if (kept.vNoSale.size() != nBefore && !pStore->SetStrDataContent(m_machine.keptPath().c_str(), kept.Text().c_str()))
        Log(1, "The no-sale tenders paid back by the payout could not be let go: they are told again at the next start");
}

void TenderBook::TellKept(Properties& vProperties)
{
    const TendersKept kept = Kept();
    // All the names are gathered before a pointer to one is taken, as a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<std::string> vNames;
    for (size_t n = 0; n < kept.vCents.size(); ++n)
        vNames.push_back("TenderKept" + std::to_string(n + 1));
    std::string strNoSale;
    for (const TendersKept::NoSaleTender& tender : kept.vNoSale)
    {
        strNoSale += (strNoSale.empty() ? "" : ",") + std::to_string(tender.lNumber);
        vNames.push_back("NoSaleTender" + std::to_string(tender.lNumber));
    }
    // The names outlive the properties that point at them, until the next TellKept.
    m_vPropertyNames = vNames;
    if (!kept.strSale.empty())
    {
        vProperties.emplace_back("TenderSaleId", kept.strSale.c_str());
        // The count is told only when there are tenders; a sale without any is still named.
        if (!kept.vCents.empty())
            vProperties.emplace_back("TendersKept", std::to_string(kept.vCents.size()).c_str());
        // Without it the application cannot tell a tender it was told before these records,
        // numbered within their count, from one the run before kept.
        if (m_bBookedSinceStart && kept.strSale == m_strSaleAtStart && m_nKeptAtStart <= kept.vCents.size())
            vProperties.emplace_back("TendersKeptAtStart", std::to_string(m_nKeptAtStart).c_str());
        for (size_t n = 0; n < kept.vCents.size(); ++n)
            vProperties.emplace_back(m_vPropertyNames[n].c_str(), std::to_string(kept.vCents[n]).c_str());
    }
    if (kept.vNoSale.empty())
        return;
    vProperties.emplace_back("NoSaleTendersKept", strNoSale.c_str());
    // The no-sale names follow the sale's in m_vPropertyNames, hence the offset: with two sale
    // tenders and no-sale tender 7, NoSaleTender7 stands at index 2. Both loops must keep the
    // order in which the names were gathered.
    for (size_t n = 0; n < kept.vNoSale.size(); ++n)
        vProperties.emplace_back(m_vPropertyNames[kept.vCents.size() + n].c_str(),
                                 std::to_string(kept.vNoSale[n].lCents).c_str());
}

// Takes a snapshot of the sale and its number of tenders before this run adds to them. With two
// kept now and one booked later, TellKept gives TendersKept 3 and TendersKeptAtStart 2.
void TenderBook::StartCheckBegins()
{
    const TendersKept kept = Kept();
    m_noteFromBefore.CheckBegins(kept.strSale, kept.vCents.size());
    m_strSaleAtStart = kept.strSale;
    m_nKeptAtStart = kept.vCents.size();
    m_bBookedSinceStart = false;
}

// True while an enable has to wait for the start's check. The call that finds nothing held yet
// starts the timer; later ones do not restart it, so the bound runs from the first ask. Once the
// check is over it stays false, and without a check of notes it ends at once.
bool TenderBook::HoldsForStartNotes()
{
    if (m_eStartCheck == StartCheck::Over)
        return false;
    if (!m_machine.checksNotesAtStart || !m_machine.checksNotesAtStart())
    {
        m_eStartCheck = StartCheck::Over;
        return false;
    }
    // A module that never answers does not keep the acceptors off for good.
    if (m_strSaleHeld.empty() && !m_bEnableHeld && m_machine.holdTimer)
        m_machine.holdTimer(true);
    return true;
}

void TenderBook::StartNotesShown(bool bNoteHeld)
{
    if (m_eStartCheck == StartCheck::Over)
        return;
    if (bNoteHeld)
    {
        // The hold goes on: it ends when that note's tender is booked, when a later call shows no
        // note, or when the timer runs out.
        m_eStartCheck = StartCheck::NoteAwaited;
        return;
    }
    StartNotesOver(false);
}

void TenderBook::NoteFromBeforeTendered(const char* szAcceptor)
{
    m_noteFromBefore.Tendered(szAcceptor);
    // Names the acceptor whose next booked tender ends the hold (TenderBooked). With the check
    // over there is no hold to end, so no name is kept.
    if (m_eStartCheck != StartCheck::Over)
        m_strStartNoteTenderOf = szAcceptor;
}

// Only tells the application of the note handed back, and nothing when no sale is known for it;
// the hold on the enable is not ended here.
void TenderBook::NoteFromBeforeReturned(const char* szAcceptor, const zelkString& sAmount)
{
    const std::string strSale = m_noteFromBefore.TakeReturned();
    if (strSale.empty())
        return;
    Log(2, std::string(szAcceptor) + " handed back the note of " + sAmount.c_str() +
               " the lane's stop left in it: sale " + strSale + " is told");
    Tell("NOTE_FROM_BEFORE_RETURNED",
         {{"TenderSaleId", strSale.c_str()}, {"NoteAmount", sAmount}, {"Acceptor", szAcceptor}});
}

void TenderBook::TenderBooked(DeviceControlPacket* pTender)
{
    if (m_strStartNoteTenderOf.empty() || pTender->GetDeviceName() != m_strStartNoteTenderOf.c_str())
        return;
    // Cleared so that a further tender of the same acceptor does not count as the note from
    // before.
    m_strStartNoteTenderOf.clear();
    StartNotesOver(true);
}

void TenderBook::HoldRanOut()
{
    if (m_eStartCheck != StartCheck::Over)
        Log(1, "The note acceptor has not told within " + std::to_string(kStartNotesMs) +
                   " ms what it held from before this start: the enable asked goes");
    // No note was booked, so the held enable goes for its own sale without being compared with the
    // kept one.
    StartNotesOver(false);
}

// The one way a hold ends: it stops the timer, then either carries out what was held or drops it.
// A second call does nothing, so the timer and a booked note may both arrive.
void TenderBook::StartNotesOver(bool bNoteBooked)
{
    if (m_eStartCheck == StartCheck::Over)
        return;
    m_eStartCheck = StartCheck::Over;
    m_strStartNoteTenderOf.clear();
    if (m_machine.holdTimer)
        m_machine.holdTimer(false);
    // What was held is copied and cleared before a callback runs, so a new ask made from inside
    // one finds the check over and nothing held.
    const std::string strSale = m_strSaleHeld;
    const bool bEnable = m_bEnableHeld;
    m_strSaleHeld.clear();
    m_bEnableHeld = false;
    const std::string strKept = bNoteBooked ? Kept().strSale : std::string();
    // With sale B held and the note booked for sale A, B is neither saved nor enabled, since
    // saving it would drop A's tenders. With A held as well, KeepSale finds it already kept and
    // the enable goes.
    if (bNoteBooked && !strSale.empty() && strSale != strKept)
    {
        // Its sale's tenders stay kept until the application, told of the note, asks again.
        Log(2, "The enable for sale " + strSale + ", asked before the note the lane before left was booked for sale " +
                   strKept + ", does not go: the application asks again once it has taken that note");
        Tell("ENABLE_NOT_CARRIED_OUT", {{"SaleId", strSale.c_str()}, {"TenderSaleId", strKept.c_str()}});
        return;
    }
    // Saved before the acceptors are enabled, so the first tender they take finds its sale kept.
    if (!strSale.empty())
        KeepSale(strSale);
    if (bEnable && m_machine.enableAcceptors)
        m_machine.enableAcceptors();
}

void TenderBook::Announced()
{
    // Set before the loop, or Tell would put each word back into the queue.
    m_bAnnounced = true;
    std::vector<std::pair<const char*, Properties>> vHeld;
    // The swap empties the member first, so the loop does not run over a vector that a callback
    // could change. The words go out in the order they were told.
    vHeld.swap(m_vToldBeforeAnnounced);
    for (const auto& held : vHeld)
        Tell(held.first, held.second);
}

void TenderBook::Tell(const char* szKey, const Properties& vProperties)
{
    // The start's check may end before the application has connected (a loaded lane's
    // application comes late): the word waits for it.
    if (!m_bAnnounced)
    {
        Log(2, std::string("Told once the application asks the devices to announce: ") + szKey);
        // The key is stored as a pointer, not as a copy, so callers have to pass a string that
        // outlives the wait, such as a literal.
        m_vToldBeforeAnnounced.emplace_back(szKey, vProperties);
        return;
    }
    if (m_machine.tell)
        m_machine.tell(szKey, vProperties);
}

// Replaces the last part of the kept tenders' path: "/Books/Tenders" would give
// "/Books/AcceptorsTakingBeforeStartDisable". A path without a slash gives an empty one, which
// TakingKept reads as no acceptors.
std::string TenderBook::TakingPath() const
{
    // Beside the kept tenders, in the machine's part of the books.
    std::string strPath = m_machine.keptPath ? m_machine.keptPath().c_str() : "";
    const size_t nName = strPath.rfind('/');
    return nName == std::string::npos ? std::string() : strPath.substr(0, nName) + "/AcceptorsTakingBeforeStartDisable";
}

std::vector<std::string> TenderBook::TakingKept()
{
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    const std::string strPath = TakingPath();
    if (pStore == nullptr || strPath.empty())
        return {};
    const std::string strText = pStore->GetStrDataContent(strPath.c_str()).c_str();
    std::vector<std::string> vNames;
    // Empty parts are skipped, so an empty text or a stray comma names no acceptor.
    for (const std::string& strName : SavedFields::Split(strText, ','))
        if (!strName.empty())
            vNames.push_back(strName);
    return vNames;
}

bool TenderBook::LeftTakingBefore(const std::string& strAcceptor)
{
    // Read once a run and then answered from memory: the stored list changes as this run's
    // acceptors report, while this answer must stay what the run before left.
    if (!m_bTakingBeforeRead)
    {
        m_bTakingBeforeRead = true;
        m_vTakingBefore = TakingKept();
        for (const std::string& strName : m_vTakingBefore)
            Log(2, "The lane before stopped with " + strName +
                       " taking what no sale asked: what it reports before this start's check ends is no sale's");
    }
    return std::find(m_vTakingBefore.begin(), m_vTakingBefore.end(), strAcceptor) != m_vTakingBefore.end();
}

void TenderBook::TakingBeforeStartDisable(const std::string& strAcceptor, bool bTakes)
{
    // What the run before left is read before this run's word replaces it.
    LeftTakingBefore(strAcceptor);
    std::vector<std::string> vNames = TakingKept();
    const auto found = std::find(vNames.begin(), vNames.end(), strAcceptor);
    // Already stored as wanted, whether listed or not: nothing is written and no name is listed
    // twice. Past this point, found is a valid entry whenever a name is to be erased.
    if (bTakes == (found != vNames.end()))
        return;
    if (bTakes)
        vNames.push_back(strAcceptor);
    else
        vNames.erase(found);
    // The whole list is written anew; when the last name goes, the text is empty.
    std::string strText;
    for (const std::string& strName : vNames)
        strText += (strText.empty() ? "" : ",") + strName;
    DataStorageContainer* pStore = m_machine.store ? m_machine.store() : nullptr;
    if (pStore == nullptr || !pStore->SetStrDataContent(TakingPath().c_str(), strText.c_str()))
        Log(1, "Whether " + strAcceptor + " takes what no sale asked could not be kept: a stop now leaves the next start "
                   "without it");
}

// True only when the state differs from the last one passed in, which is remembered here, so a
// caller that acts on true acts once for each change.
bool TenderBook::AcceptorsAnsweredChanged(AcceptorsAnswered eNow)
{
    if (eNow == m_eAcceptorsTold)
        return false;
    m_eAcceptorsTold = eNow;
    return true;
}

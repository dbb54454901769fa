// TenderBook: the tenders' book of the cash machine and its one check at the start. The
// application names its sale ("SaleId") as it enables the acceptors; every tender booked from
// then on is kept with its booking (TendersKept.h), in the same save, until the acceptors are
// enabled for another sale, and goes to the application with its sale and its number in it
// ("TenderNumber", from 1). A tender booked for no sale is kept beside them until the
// application's payback ask naming it is saved.
//
// The check at the start: the lane stopped before may have left the acceptors enabled, and a
// note in escrow. Each acceptor checks itself (its AcceptorWatch: the start's disable, and the
// note acceptor's note from before); the book holds the machine's side of it, one stage of
// the same StartCheck: Checking until the note acceptor has shown what it held from before,
// NoteAwaited while that note is still in escrow or on its way, Over after. While it is not
// over, the sale an enable names and the enable itself wait, bounded by kStartNotesMs; the
// note from before is booked for the sale whose tenders were kept when the check began
// (NoteFromBefore), and told returned, with that sale, if it is handed back.
//
// Ownership: a member of the cash machine (CashDeviceManager), which gives it the hooks it
// needs of the machine once. Threads: the cash device thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "NoteFromBefore.h"
#include "StartCheck.h"
#include "TendersKept.h"
#include "ZelkString.h"

class DataStorageContainer;
class DeviceControlPacket;
class EventPacket;

class TenderBook
{
public:
    using Properties = std::vector<std::pair<const char*, zelkString>>;
    // What the book needs of the machine.
    struct Machine
    {
        // The persisted cash data (null without one) and the kept tenders' path in it.
        std::function<DataStorageContainer*()> store;
        std::function<zelkString()> keptPath;
        // Whether some acceptor on the machine's port checks its notes at the start.
        std::function<bool()> checksNotesAtStart;
        // Whether the acceptor of that name took what it reports before the start's disable
        // was carried out (CashDevice::TakesBeforeStartDisable).
        std::function<bool(const std::string&)> takesBeforeStartDisable;
        // The start's hold timer set (true) or killed.
        std::function<void(bool)> holdTimer;
        // A device error of the machine, with its properties.
        std::function<void(const char*, const Properties&)> tell;
        // The acceptors' enable that waited goes (unless the books hold it).
        std::function<void()> enableAcceptors;
        // A line of the cash log at that level.
        std::function<void(int, const std::string&)> log;
    };

    // The property ("true") of a tender its acceptor reported while it took what no sale
    // asked (CashDevice::TakesBeforeStartDisable): booked for no sale whatever it is by then.
    static constexpr const char* kTakenBeforeStartDisableProperty = "TakenBeforeStartDisable";

    static const int kStartNotesTimer = 1054;
    static const unsigned long kStartNotesMs = 10000;

    void SetMachine(Machine machine) { m_machine = std::move(machine); }

    // ---- The kept tenders ----
    // The tenders kept; none when they do not read (logged).
    TendersKept Kept();
    // The enable names strSale: kept from now on, saved at once, and the tenders kept go
    // when it is another sale. It waits while the start's check holds the enable.
    void SaleNamed(const std::string& strSale);
    // A tender is being booked: kept in the same save, and named by its sale and its number.
    void KeepTender(DeviceControlPacket* pTender);
    // A payout's ask is being saved: the no-sale tenders it names ("PaysBackNoSale", their
    // numbers joined by ',') go in the same save.
    void PaybackAsked(EventPacket* pAsk);
    // The kept tenders for the application: "TenderSaleId", "TendersKept" (how many) and one
    // "TenderKept<n>" (cents) per tender, n from 1; the tenders booked for no sale and not
    // yet paid back: "NoSaleTendersKept" (their numbers joined by ',') and one
    // "NoSaleTender<number>" (cents) each. Once this run has booked a tender of the sale kept
    // when its start's check began, "TendersKeptAtStart" gives how many it kept then: those
    // past it went to the application as they were booked (a module bringing again what the
    // run before did not acknowledge brings them before the application may have asked for
    // these). The names stay the book's, valid until its next TellKept.
    void TellKept(Properties& vProperties);

    // ---- The start's check ----
    // The cash port connected the first time: the check begins with the tenders kept now.
    void StartCheckBegins();
    // True while the note acceptor has not shown what it held from before (none on the
    // machine: never); the first hold sets the timer.
    bool HoldsForStartNotes();
    // An acceptor enable is held until the check is over, or is let go.
    void HoldEnable() { m_bEnableHeld = true; }
    void ReleaseEnable() { m_bEnableHeld = false; }
    // The note acceptor's check ended showing a note from before (bNoteHeld) or none; a
    // later false: that note went without a tender.
    void StartNotesShown(bool bNoteHeld);
    void NoteFromBeforeTendered(const char* szAcceptor);
    void NoteFromBeforeReturned(const char* szAcceptor, const zelkString& sAmount);
    // After a tender's booking: the note from before booked ends the check.
    void TenderBooked(DeviceControlPacket* pTender);
    // The hold's timer ran out.
    void HoldRanOut();
    // The application is there from now on ("PayoutRecords" told): what the book told before
    // it was, which would have reached nobody, goes now.
    void Announced();

    // ---- Acceptors a stop leaves taking what no sale asked ----
    // Whether the lane before stopped with the acceptor taking what no sale asked: read once a
    // run from the books, before this run keeps its own there.
    bool LeftTakingBefore(const std::string& strAcceptor);
    // Whether the acceptor takes what no sale asked now: kept in the books ("/AcceptorsTaking
    // BeforeStartDisable", the acceptors' names joined by ','), saved with the handling, so the
    // next start books what the module brings again from before as no sale's too.
    void TakingBeforeStartDisable(const std::string& strAcceptor, bool bTakes);

    // ---- What the acceptors' asks came to ----
    enum class AcceptorsAnswered
    {
        Pending,
        Enabled,
        Disabled
    };
    // True when eNow differs from what was told last (it is told now).
    bool AcceptorsAnsweredChanged(AcceptorsAnswered eNow);

private:
    void KeepSale(const std::string& strSale);
    // The books' entry of the acceptors taking what no sale asked, beside the kept tenders.
    std::string TakingPath() const;
    std::vector<std::string> TakingKept();
    // A tender booked for no sale: kept under the next number, which the tender carries
    // ("NoSaleTender") for the application's payback ask to name.
    void KeepNoSaleTender(DeviceControlPacket* pTender, TendersKept kept, const std::string& strAmount);
    void StartNotesOver(bool bNoteBooked);
    // A device error of the machine for the application, held until it is there.
    void Tell(const char* szKey, const Properties& vProperties);
    void Log(int nLevel, const std::string& strLine) const;

    Machine m_machine;
    StartCheck m_eStartCheck = StartCheck::Checking;
    // The acceptor whose note from before is tendered; its booking ends the check.
    std::string m_strStartNoteTenderOf;
    NoteFromBefore m_noteFromBefore;
    // The sale kept when the check began and how many of its tenders were kept then, and
    // whether this run has booked one of that sale since.
    std::string m_strSaleAtStart;
    size_t m_nKeptAtStart = 0;
    bool m_bBookedSinceStart = false;
    // The sale an enable named, and the enable, while they wait for the check.
    std::string m_strSaleHeld;
    bool m_bEnableHeld = false;
    AcceptorsAnswered m_eAcceptorsTold = AcceptorsAnswered::Pending;
    // The acceptors the lane before left taking what no sale asked, read once a run.
    bool m_bTakingBeforeRead = false;
    std::vector<std::string> m_vTakingBefore;
    // The names of the properties TellKept gave.
    std::vector<std::string> m_vPropertyNames;
    // What was told before the application was there (its keys are literals).
    bool m_bAnnounced = false;
    std::vector<std::pair<const char*, Properties>> m_vToldBeforeAnnounced;
};

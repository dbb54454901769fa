// BooksSaving: the saving of the cash machine's books (its persisted cash data), and what the
// application is told of it and of the books the start read.
//
// A grouped save that fails takes the acceptors off (no cash is taken in that the books cannot
// hold), tells "CASH_DATA_NOT_SAVED" with why, and saves the books again every kRetryMs (the
// acceptors, off, bring no reply whose save would show the disk back); the first save that
// goes through tells "CASH_DATA_SAVED" and gives the acceptors back what was asked of them.
// Money a failed save would lose is passed on all the same, said unsaved ("CashDataSaved"
// "false"): a tender the board's cash port brought (nothing brings it again once its booking is
// lost) and a payout's report (the application's only word of what it paid).
//
// At the start it tells the application when the books were read from their copy or lost,
// with the amounts they held (or what is left of the damaged file shows), or when neither file
// was there (a first start, or both lost: the application knows whether the lane ran before),
// and keeps the mark of books that are not the lane's latest (BooksOnDisk).
//
// Threads: the cash thread's.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BooksOnDisk.h"
#include "ZelkString.h"

class CaptureSupport;
class DataStorageContainer;
class EventPacket;

class BooksSaving
{
public:
    // What a handling whose save ended brought that its lost booking would lose.
    enum class Money
    {
        None,
        // A tender from the board's cash port.
        CashPortTender,
        // A payout's report.
        PayoutReport
    };

    // What the saving asks of the cash machine that owns it.
    struct Machine
    {
        // The persisted cash data; null without one.
        std::function<DataStorageContainer*()> books;
        // The path of an entry in the machine's part of the books.
        std::function<zelkString(const char*)> pathOf;
        // A packet to the machine's own thread, which takes it.
        std::function<void(EventPacket*)> passOn;
        // Whether some acceptor was asked to enable and not to disable since.
        std::function<bool()> acceptorsAsked;
        // The acceptors enabled (true) or disabled.
        std::function<void(bool)> acceptors;
        // The machine's device error of that key, with its note (none when empty).
        std::function<void(const char*, const zelkString&)> tell;
        // That timer of the machine to go off once after that many milliseconds.
        std::function<void(int, unsigned long)> arm;
        // Where the saving logs; null: nowhere.
        std::function<CaptureSupport*()> capture;
        // What of a handling's money its lost booking would lose.
        std::function<Money(EventPacket*)> moneyAtRisk;
    };
    explicit BooksSaving(Machine machine) : m_machine(std::move(machine)) {}

    // ---- A handling's grouped save ----
    // The handling's save ended: why it failed is kept, before any write clears the
    // container's word.
    void HandlingEnded(bool bSaved);
    // After the handling's own word on it: money the failed save would lose (pEvent, a
    // DeviceControlPacket, by moneyAtRisk) is passed on unsaved; the first failed save takes the
    // acceptors off and tells it, the first that goes through again tells that and gives them
    // back.
    void SaveEnded(EventPacket* pEvent, bool bSaved);
    // A tender of the reply being ended was passed on unsaved (cleared by the asking): the
    // reply counts as taken.
    bool TakeUnsavedTenderPassedOn();
    // A tender or a payout's report passed on after its save failed (it is booked ungrouped).
    static bool IsPassedOnUnsaved(EventPacket* pEvent);
    // Why the last failed save failed.
    zelkString SaveError() const { return m_disk.SaveError(); }
    // The persisted cash data while a reply's grouped save is open (null: none).
    DataStorageContainer* ReplyGroup() const { return m_pReplyGroup; }
    void SetReplyGroup(DataStorageContainer* pStore) { m_pReplyGroup = pStore; }

    // ---- The acceptors while the books cannot be saved ----
    // True, and the ask kept for later, while the books cannot be saved: an acceptor's
    // enable waits for a save that goes through.
    bool HoldAcceptors();
    // The acceptors were asked to disable: nothing is given back to them.
    void AcceptorsDisableAsked() { m_bAcceptorsHeld = false; }
    // The retry's timer went off: the books are saved again, while they cannot be.
    static constexpr int kRetryTimer = 1053;
    static constexpr unsigned long kRetryMs = 2000;
    void Retry();

    // ---- The books the start read ----
    // The properties of the word that the start read the books from their copy or lost them
    // ("CASH_DATA_FROM_COPY" or "CASH_DATA_LOST", the start's note, what they hold or the
    // damaged file still shows), or found neither file ("CASH_DATA_NONE" and the note); false
    // when they were read.
    bool CashDataWord(std::vector<std::pair<const char*, zelkString>>& vProperties);
    // The key of the mark of books that are not the lane's latest (empty: they are), marked
    // first once a run.
    std::string NotLatest();

private:
    CaptureSupport* Capture();
    void PassOnUnsaved(EventPacket* pEvent, Money money);
    // What the damaged file kept at the start still shows, or the copy read holds.
    bool ReadBooksLeft(DataStorageContainer* pStore, bool bFromCopy, std::string& strPayouts,
                       std::string& strCollected, std::string& strDispensed);

    Machine m_machine;
    // Whether the books read at the start are the latest, and why the last save failed.
    BooksOnDisk m_disk;
    bool m_bUnsaved = false;
    bool m_bAcceptorsHeld = false;
    bool m_bUnsavedTenderPassedOn = false;
    DataStorageContainer* m_pReplyGroup = nullptr; // not owned
};

// BooksOnDisk: what the cash machine knows of its books on disk beside what the persisted
// cash data holds: whether the books this start read are the lane's latest, and why the last
// save of them failed.
//
// The copy of the cash data is written unsynced: a power cut may leave it a generation behind
// or empty. Books read from it, or lost, are not the lane's latest, and of a payout the
// application asked before such a start they may hold no record though some of it was paid.
// The start marks the books so ("/CashDataNotLatest": the load's error key,
// "CASH_DATA_FROM_COPY" or "CASH_DATA_LOST"), and "PayoutRecords" names the mark until the
// application's next payout clears it in that payout's save: a stop before the application
// took the records leaves it to the next start, whose load reads the same books as the latest.
//
// A start that found neither the file nor its copy starts empty books: a first start, or one
// whose books were both lost. The lane cannot tell which; the application, which knows whether
// the lane has run before, can. Such books are marked too ("CASH_DATA_NONE"): they hold no
// record of anything asked before them, and a payout the application asked before is not
// shown unpaid by them.
//
// The container's error of a failed save is cleared by the next write, which comes before the
// failure is told: it is kept here from the failure on.
//
// Threads: the cash thread's.
#pragma once

#include <string>

#include "DataStorageContainer.h"
#include "ZelkString.h"

class BooksOnDisk
{
public:
    // Where the mark is kept in the persisted cash data (before the device's own path).
    static constexpr const char* kNotLatestPath = "/CashDataNotLatest";
    // The mark as saved of a load's outcome; empty for a load that read the latest books, or
    // found none (a first start's books are the latest; see kNone).
    static std::string WriteNotLatest(DataStorageContainer::LoadOutcome eOutcome);
    // The mark of books a start made anew, neither file there.
    static constexpr const char* kNone = "CASH_DATA_NONE";
    // The key of a saved mark; empty for none, or a text that is no mark.
    static std::string ReadNotLatest(const std::string& strText);

    // Once a run, before the application first hears the records: the start's outcome is
    // marked at sPath of pStore (null: nothing), saved with the next save (auto-persist:
    // at once).
    void MarkAtStart(DataStorageContainer* pStore, const zelkString& sPath);
    // The key of the mark (empty: the books are the latest).
    static std::string NotLatest(DataStorageContainer* pStore, const zelkString& sPath);
    // The application asks its next payout: the mark goes, written in that payout's save.
    static void ClearAtPayout(DataStorageContainer* pStore, const zelkString& sPath);

    // A save of the books failed with the container's error sWhy (an empty one keeps the
    // error before).
    void SaveFailed(const zelkString& sWhy);
    // Why the last failed save failed, its paths named from the lane tree (ShortLoadNote).
    zelkString SaveError() const;

    // The note of the start's load as the application is told it: one line, each path in it
    // named from the lane tree (the parent of the working folder), each reason by its first
    // line.
    static std::string ShortLoadNote(const std::string& strNote);

private:
    bool m_bMarked = false;
    zelkString m_sSaveError;
};

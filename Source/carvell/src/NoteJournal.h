// The server's journal of collected notes, "carvellNoteJournal.dat" in its folder
// ("../Config" for the server): one record per note the recycler took, written and synced
// before the note is reported to the lane, and marked once the note's "BillCollected" frame
// went out whole. A record still unmarked after a stop names a note the lane may never
// have booked.
//
// Records are fixed-size text lines, so that record n lies at (n - 1) * RECORD_SIZE:
//   "<state> <number> <cash-in id> <value> <total> <cash-in number> <place> <check>\n"
// six ten-digit unsigned decimals and the record's CRC-32 in eight hex digits, taken over
// what comes before it with a reported note's state read as taken (the mark of a report
// changes the state byte alone). The states: 'T' a note taken, 'R' a note reported, 'S' the
// mark of a cash-in the recycler started, 'C' a count of the recycler taken at that start,
// 'N' notes to reconcile kept in the journal because their own file could not take them,
// 'A' a record set aside once it was reconciled (a damaged one rewritten whole, of no fields;
// a kept reconcile by its state byte alone, so that a stop in mid-write cannot tear it: an
// 'A' record is checked with its state read as 'N'). An earlier version set records aside
// as counts of no cash-in, which read as set aside.
// Each record names its own identity: a note's cash-in number and place; a mark its cash-in
// number (also in the cash-in id field), the notes of that cash-in before it (also in the
// value field: 0, or what an emptying left out) and in its total field the count records
// written with it; a count the mark's number, in its value field a note value and in its
// total field the recycler's cash-in count of that value. The counts are taken only when
// every one the mark names is on file right behind it (a mark of an earlier version names
// none): a start cut short in its write is a mark without counts. A count of value 0 after
// the notes says that the cash-in's end was checked against the journal and every note its
// order counts is on file (its total field: the cash-in's notes on file then).
// A reconcile kept in the journal holds its identity number in the cash-in id field, its
// notes and amount in the value and total fields, its identity's seconds in the cash-in
// number field and in the place field its reason (see ReconcileReason) and flags; it names
// the cash-in of the last mark before it, and as booked the notes of that cash-in whole on file
// before it (those before a second mark of the cash-in too), as it was filed and as every rewrite
// of it names them. A later one of the same identity number stands for an earlier.
// The notes after the last mark are the open cash-in's. Records of zeros at the file's end
// were never written (a power loss may leave a write's size without its data).
// A note's identity is "<cash-in number>-<place>"; it stays the same across a restart, so
// that a lane credits a note sent again only once. Its place is <value> * 1000 + n, the n-th
// note of that value in its cash-in, whether the journal took it or not (taken while the
// server was down, or while the journal could not be written): the recovery gives a note
// it finds missing the first place of its value that the notes on file leave free, which is
// the place the live server gave it, also when its record was lost from the journal's end,
// whatever the order of the notes of other values. A note taken live goes after every note
// of its value given so far. Cash-in numbers only grow, also without the journal: the last
// one given is kept apart, in "carvellCashInNumber.dat" beside it.
// A journal of the earlier layout (46-byte records without the last three fields) is read,
// and rewritten in this layout, when it is opened. Notes after a mark of an earlier version
// (number 0), or before any mark, have no identity.
// Journal numbers go on from the records already in the file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "ZelkString.h"

// One whole record of the journal.
struct JournalRecord
{
    uint32_t ulNumber;
    bool bReported;
    bool bCashInStart; // the mark of a cash-in's start, not a note
    int32_t nCashInId; // the recycler's; for a mark, the server's cash-in number
    uint32_t ulValue;  // for a mark, the notes of its cash-in before it
    uint32_t ulTotal;  // for a mark, the count records written with it
    // A note's cash-in number (0: none) and place in that cash-in.
    uint32_t ulCashInNumber;
    uint32_t ulPlace;
};

// What one slot of a journal file holds, as the journal's one reader finds it.
struct JournalSlot
{
    enum Kind
    {
        NOTE,
        MARK,
        COUNT,   // record.ulValue the note value, record.ulTotal the recycler's count
        RECONCILE, // notes to reconcile kept in the journal
        ASIDE,     // a damaged record or a kept reconcile set aside once it was reconciled
        DAMAGED,   // does not read as a record, fails its check or holds another number
        TORN       // never written whole: the last piece of the file, shorter than a record, or
                   // one of the records of zeros that end it
    };
    Kind eKind = DAMAGED;
    JournalRecord record{};
};

// The CRC-32 that checks the journal's records and the reconcile file's lines.
uint32_t JournalCrc32(const char* pData, size_t nSize);
// The slots of a journal's text in the current layout, in order, one for each record's
// bytes. Any thread; the text is the caller's.
std::vector<JournalSlot> ReadJournalSlots(const std::string& strText);
// The text of a note, mark or count slot as the journal writes it, and the slots of a
// note, of a mark (its cash-in number, the notes before it, the counts written with it) and
// of a count; their journal numbers are the writer's to set.
std::string FormatJournalSlot(const JournalSlot& slot);
JournalSlot JournalNoteSlot(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal, uint32_t ulCashInNumber, uint32_t ulPlace);
JournalSlot JournalMarkSlot(uint32_t ulCashInNumber, uint32_t ulNotesBefore, uint32_t ulCounts);
JournalSlot JournalCountSlot(uint32_t ulCashInNumber, uint32_t ulValue, uint32_t ulCount);
// A record set aside, of no fields.
JournalSlot JournalAsideSlot();
JournalSlot JournalReconcileSlot(uint32_t ulIdentityNumber, uint32_t ulIdentitySeconds, uint32_t ulNotes, uint32_t ulAmount,
                                 uint32_t ulReasonAndFlags);

// Why the notes of a cash-in the recovery ended are to be reconciled; each has its text
// (ReconcileReasonText), and a reconcile kept in the journal its number.
enum class ReconcileReason : uint32_t
{
    None = 0,
    Damaged,          // "the Note Journal is Damaged"
    NoMark,           // "the Note Journal holds no Mark of the Cash-In ( Missing or Emptied )"
    NotesNotInCashIn, // "the Note Journal holds Notes the Recycler's Cash-In does not"
    NoCounts,         // "the Note Journal holds no Counts of the Cash-In's Start"
    CountsUnreadable, // "the Recycler's Cash-In Counts cannot be Read"
    CountsWentBack    // "the Recycler's Cash-In Counts went back"
};
const char* ReconcileReasonText(ReconcileReason eReason);

// What the journal tells of the cash-in the recycler opened last.
struct LastCashIn
{
    uint32_t ulCashInNumber = 0;              // of its mark; 0 when there is none
    std::vector<JournalRecord> notes;         // after the mark, oldest first
    bool bCounted = false;                    // the recycler's counts at its start are on file
    std::map<uint32_t, uint32_t> countAtStart; // note value -> the recycler's cash-in count
    uint32_t ulDamaged = 0;                   // records after its mark that do not read
    // Notes of this run sent under the place of a note the journal did not take, and not on
    // file (the journal could not be written): note value -> count.
    std::map<uint32_t, uint32_t> sentUnjournaled;
};

// Notes of one cash-in that the journal cannot account for, for the cash office, kept in
// "carvellNotesToReconcile.dat" beside the journal until a lane has heard them. The cash
// office has to reconcile the notes and amount the recycler took less those booked.
// The file's first line says how many lines follow and the last identity number given
// ("#carvellNotesToReconcile\t<lines>\t<n>"); each line ends in its CRC-32. A line that
// fails its check, and each line the first line counts and the file lacks, is a reconcile
// of its own that "does not read", told as such and never with the numbers it seems to hold.
// A file without the first line is one of the earlier version: its lines are read without
// a check. The last identity number given is also kept apart, in "carvellReconcileNumber.dat"
// beside it, so that a file deleted or damaged gives no number again. Where the file cannot
// be written, a reconcile made from a cash-in's end is kept in the journal under its
// identity (see the journal's 'N' records) until the file can take it or a lane has heard it.
struct NotesToReconcile
{
    // "R<seconds>-<n>", given when it is filed (a line that does not read, lines missing or
    // an empty file, when found), n one above the last given on the installation, or a
    // random step above where no number on file vouches for the last; "R0-<n>" only in a
    // file of an earlier version.
    std::string strId;
    uint32_t ulCashInNumber = 0; // 0: none, or the journal holds no mark of it
    uint32_t ulNotes = 0;        // the notes the recycler took in the cash-in
    uint32_t ulAmount = 0;       // their amount in cents
    bool bAmountKnown = true;    // false: damaged records of notes of unknown value are among them
    // The cash-in's notes whole on file: the lane has booked them, or books them now when
    // they are sent again, under these identities ("<identity>:<value>", blank-separated).
    uint32_t ulBookedNotes = 0;
    uint32_t ulBookedAmount = 0;
    std::string strBookedIds;
    // false: the journal holds no mark of the cash-in (lost or emptied), so what the lane
    // booked of it is not known; no booked notes are named, not even none.
    bool bBookedKnown = true;
    std::string strReason;
    // A line that does not read, as it was read (one that lacked its line end with a mark of
    // that, '\x01', which no reconcile line holds): written back so, and under the same
    // identity, until a lane has heard it.
    std::string strDamagedLine;
};

// The journal of one folder. Any thread; one lock serialises every call. The object owns
// its file, opened at the first call that needs it and closed with the object.
class NoteJournal
{
public:
    static const char JOURNAL_FILE_NAME[];        // "carvellNoteJournal.dat"
    static const char CASH_IN_NUMBER_FILE_NAME[]; // "carvellCashInNumber.dat"
    static const char RECONCILE_FILE_NAME[];      // "carvellNotesToReconcile.dat"
    static const char RECONCILE_NUMBER_FILE_NAME[]; // "carvellReconcileNumber.dat"
    // The booked identities of reconciles a lane was told only in part, kept for the cash
    // office once the reconcile is off its file: "<identity>\t<booked identities>" a line.
    static const char RECONCILE_BOOKED_FILE_NAME[]; // "carvellReconcileBookedNotes.dat"
    // The server's name, made at its first need ("<name>" and a line end): a lane keeps it
    // with each reconcile it heard and names the reconcile to this server alone.
    static const char SERVER_NAME_FILE_NAME[]; // "carvellServerName.dat"
    // Follows the reason of a reconcile whose booked notes are not known, as a lane is told it.
    static const char BOOKED_UNKNOWN_REASON[];
    // How much of a reconcile's booked identities a lane is told (see BookedIdsAsTold).
    static const size_t MOST_TOLD_ID_BYTES = 16384;
    static const int RECORD_SIZE = 77;
    static const int EARLIER_RECORD_SIZE = 46;
    // A note's place in its cash-in: <value> * 1000 + n, the n-th note of that value; from
    // the 1000th note of a value on, 2^31 + (n - 1000) * 2^19 + <value>, so that no place
    // reaches another value's range (a note value is below 2^19).
    static const uint32_t PLACE_FACTOR = 1000;
    static const uint32_t LATE_PLACE_BASE = 0x80000000u;
    static const uint32_t LATE_PLACE_VALUES = 1u << 19;
    static const uint32_t LATE_PLACE_STEPS = 1u << 12;
    // The place of the n-th note of that value, 0 when there is none (no such n).
    static uint32_t PlaceOf(uint32_t ulValue, uint32_t ulOrdinal);

    // The journal in strFolder (a local path, without the trailing '/').
    explicit NoteJournal(std::string strFolder);
    ~NoteJournal();

    std::string JournalPath() const { return m_strFolder + "/" + JOURNAL_FILE_NAME; }
    std::string CashInNumberPath() const { return m_strFolder + "/" + CASH_IN_NUMBER_FILE_NAME; }
    std::string ReconcilePath() const { return m_strFolder + "/" + RECONCILE_FILE_NAME; }
    std::string ReconcileNumberPath() const { return m_strFolder + "/" + RECONCILE_NUMBER_FILE_NAME; }
    std::string BookedIdsPath() const { return m_strFolder + "/" + RECONCILE_BOOKED_FILE_NAME; }
    std::string ServerNamePath() const { return m_strFolder + "/" + SERVER_NAME_FILE_NAME; }
    // The server's name: what its file holds, or one made anew (sixteen hex digits, random)
    // where there is none or it does not read, kept in the file (one that cannot be written
    // is logged and recorded, and the name serves this run).
    std::string ServerName();
    // Where record n begins in the file.
    static off_t RecordOffset(uint32_t ulJournalNumber) { return static_cast<off_t>(ulJournalNumber - 1) * RECORD_SIZE; }

    // "<cash-in number>-<place>", or empty for a record that has no identity.
    static zelkString NoteIdentity(const JournalRecord& record);

    // Appends and syncs the record of a collected note. The record as written, its journal
    // number 0 when the journal cannot be written (logged at error level and recorded as a
    // failure); it then still has the identity the recovery will give it when the cash-in's
    // mark is on file.
    JournalRecord RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal);
    // Notes the recycler counts and the journal lacks, found by a recovery: appended in one
    // synced write, each at the place of a note the journal did not take, and with
    // bEndChecked the count that says the cash-in's end was checked and every note of it is
    // on file. The records with their identities (numbers 0 when they cannot be written);
    // *pWritten whether the write is on file.
    std::vector<JournalRecord> RecordNotesRecovered(int32_t nCashInId, const std::vector<uint32_t>& values, uint32_t ulTotalBefore,
                                                    bool bEndChecked = false, bool* pWritten = nullptr);
    // A cash-in the recycler started: a journal whose notes are all reported is emptied, and
    // the cash-in's mark with its new number and the recycler's cash-in counts per note value
    // at the start are appended in one synced write. False, logged and recorded, when the
    // journal cannot be changed; the cash-in's notes then have no identity.
    bool RecordCashInStarted(const std::map<uint32_t, uint32_t>& countAtStart = {});
    // Whether the journal holds the mark of the cash-in the recycler started last.
    bool CashInMarkOnFile();
    // Whether ulNotes more notes of any one value have places in the cash-in: past a
    // value's last place a note would have no identity.
    bool CashInHasPlacesFor(uint32_t ulNotes);
    // The last n a place has (see PlaceOf).
    static const uint32_t LAST_ORDINAL = PLACE_FACTOR - 1 + LATE_PLACE_STEPS;
    // Marks the record as reported and syncs it; 0 is ignored. False, logged and recorded,
    // when the mark cannot be written.
    bool MarkNoteReported(uint32_t ulJournalNumber);
    // The journal's whole notes and marks, oldest first: a record cut short by a stop in
    // mid-write, or one that does not read as a record or fails its check, is left out. None
    // when there is no journal file.
    std::vector<JournalRecord> ReadRecords();
    // Records that fail their check or do not read, a last one cut short excepted.
    uint32_t DamagedRecords();
    // The notes of the cash-in the recycler opened last: those after the last mark, every
    // note when there is none. Oldest first.
    std::vector<JournalRecord> NotesOfLastCashIn();
    LastCashIn ReadLastCashIn();
    // The notes an earlier run of the program wrote and never marked as reported: notes the
    // lane may never have booked.
    std::vector<JournalRecord> UnreportedFromEarlierRuns();
    // Empties the journal when every whole note in it is marked as reported and no damaged
    // record waits to be reconciled, down to the mark of its last cash-in (which then holds
    // the highest n of its places); true when it did. A cash-in's end calls it: no note can
    // be taken until the next cash-in starts.
    bool EmptyWhenAllReported();

    // ---- Notes to reconcile
    // The open cash-in the recovery is about to end, whose notes the journal cannot account
    // for: filed before the end (in the journal when its file cannot take it), so that a
    // stop after it does not lose it. With bCounted, ulNotes of ulAmount are what the
    // recycler's counts say it took (eReason, why the journal cannot account for them);
    // without, what it took is known only from the end (a stop before the end is read
    // leaves it told as the notes the journal holds, of an unknown amount). A reconcile of
    // that cash-in filed so by an earlier run that did not end it is made again in its
    // place. Its identity, or empty when it is kept nowhere (logged and recorded): the
    // cash-in must then not be ended, its open cash-in is the only evidence left.
    std::string ReconcileBeforeCashInEnd(ReconcileReason eReason, bool bCounted, uint32_t ulNotes, uint32_t ulAmount);
    // The cash-in ended with every note the journal holds: the reconcile filed before the
    // end (strFiledBefore) is withdrawn.
    void WithdrawReconcile(const std::string& strFiledBefore);
    // A cash-in started, so no earlier one is open: the reconciles filed before an earlier
    // run's recovery ended its cash-in are settled. Where the journal says that end was
    // checked and every note of it is on file, it is withdrawn; else it stands, naming as
    // booked every note of its cash-in the journal holds (they are sent as money) and, where
    // the amount was not known, those notes as its notes.
    void SettleReconcilesBeforeEnd();
    // The open cash-in the recycler ended with ulNotes of ulAmount that the journal cannot
    // account for (eReason): filed for reconciling with the notes whole on file after the
    // last mark as booked, in the place of strFiledBefore when that was filed before the
    // end; its damaged records are set aside once it is on file. Where the file cannot be
    // written it is kept in the journal under its identity; where neither can be written it
    // is kept in memory, the damaged records stay, the journal is not emptied, and it is
    // filed at the next call that can.
    void ReconcileLastCashIn(ReconcileReason eReason, uint32_t ulNotes, uint32_t ulAmount, const std::string& strFiledBefore = "");
    // Damaged records of cash-ins that are over: every cash-in before the last mark, and with
    // pCountsNow (the recycler's cash-in counts at a new cash-in's start) the last one too.
    // Each such cash-in is filed for reconciling with what the recycler's counts at its start
    // and at the next say it took (where they cannot tell: the notes whole on file and the
    // damaged records, of an amount unknown); the damaged records are set aside.
    void ReconcileDamagedCashIns(const std::map<uint32_t, uint32_t>* pCountsNow);
    // The reconciles filed since the last call, oldest first, to be told to the lane now; one
    // that could not be kept on file (logged and recorded) has no identity, says so in its
    // reason and is told each time it fails again.
    std::vector<NotesToReconcile> TakeNewReconciles();
    // Every reconcile on file or kept in the journal that no lane has heard, oldest first.
    std::vector<NotesToReconcile> ReconcilesNotHeard();
    // A lane has heard that reconcile: it is kept no longer. It is taken off by the journal's
    // own thread, so that the lane that said so waits on no rewrite, and several heard
    // meanwhile go in one rewrite; until then no other lane is told it. One that cannot be
    // taken off (the file cannot be rewritten: logged and recorded) stays, to be told to the
    // next lane (TakeHeardButKept).
    void ReconcileHeard(const std::string& strId);
    // Called on the journal's thread with the identities of the reconciles heard that are
    // off the file and the journal for good (synced): they are never told again. Set before
    // a lane is told any.
    void SetReconcilesTakenOffHandler(std::function<void(const std::vector<std::string>&)> tellTakenOff);
    // Waits until every reconcile heard so far is taken off, or known to stay.
    void AwaitReconcilesHeardTakenOff();
    // A lane that connects names the reconciles it keeps as heard, not yet told they are off:
    // those neither on file, nor in the journal, nor being taken off are off for good (the
    // word of their take-off was lost to a stop), and the lane is told so; one on file is told
    // to the lane again, which says it heard it.
    // Named for another server (strServerName not this one's), none is off: this server did
    // not make them. Named without a server (a lane of an earlier version), each is settled.
    void SettleKeptReconciles(const std::vector<std::string>& kept, const std::string& strServerName = "");
    // The reconciles a lane heard since the last call that are on file all the same (the
    // file could not be rewritten): each goes to the next lane that connects.
    std::set<std::string> TakeHeardButKept();
    // The booked identities of a reconcile as a lane is told them: the places of one value
    // of one cash-in that follow one another as a range ("<cash-in>-<first>..<last>:<value>"),
    // and no more than MOST_TOLD_ID_BYTES of them ("... and <n> more on File" after).
    static std::string BookedIdsAsTold(const std::string& strBookedIds);

private:
    NoteJournal(const NoteJournal&) = delete;
    NoteJournal& operator=(const NoteJournal&) = delete;

    // What the slots in memory say.
    struct Scan
    {
        std::vector<JournalRecord> records; // notes and marks
        LastCashIn last;
    };

    // All under m_lock.
    // The open file, opened on first use with its slots read; a reader (bCreate false)
    // finds no journal when there is no file yet: no note was taken.
    bool OpenLocked(bool bCreate = true);
    Scan ScanLocked() const;
    // 0 when every byte is written and synced, and the file's name lasts with them; else the
    // reason (the bytes may then be in the file).
    int WriteAtLocked(const char* pData, size_t nSize, off_t nOffset);
    // Appends the records in one write and syncs them; the number of the first, or 0 with
    // the reason in nError. Each record's number is set here.
    uint32_t AppendRecordsLocked(std::vector<JournalSlot> slots, int& nError);
    // The n of a note's place (see PlaceOf), 0 for a place of an earlier version.
    static uint32_t OrdinalOf(const JournalRecord& record);
    // The place of a note of that value in the last cash-in, taken: the first free one
    // (bFirstFree) or the one after every one given.
    uint32_t TakeOrdinalLocked(uint32_t ulValue, bool bFirstFree);
    // The highest n given in the last cash-in, of any value.
    uint32_t HighestOrdinalLocked() const;
    // Every whole record is a mark, a count or a reported note; bNotes when there are notes.
    bool AllReportedLocked(bool& bNotes) const;
    // Empties the file (false, logged and recorded, when it cannot be) and, with bKeepMark,
    // keeps the mark of the last cash-in counting its notes so far, so that its number and
    // its notes' places go on after a restart.
    bool EmptyLocked(bool bKeepMark);
    // The last cash-in number given on this installation, kept apart from the journal:
    // false when there is no number file, or (bUnreadable) it holds no number.
    bool CashInNumberOnFile(uint32_t& ulNumber, bool& bUnreadable, std::string& strText) const;
    // The next cash-in's number, above ulLast and at least the time; where what is on file
    // may not know every number given on the installation (bDoubt), a random step of up to
    // about 48 days further on, so that numbers a lost or restored Config forgot are not
    // given again. 0 when the numbers are used up.
    static uint32_t NextCashInNumber(uint32_t ulLast, bool bDoubt);
    // A cash-in of the journal from its mark (or the start of the file) to the next mark.
    struct Segment
    {
        size_t nFirst = 0;       // its first slot: the mark, a damaged mark, or slot 0
        size_t nEnd = 0;         // the slot after its last
        size_t nCountsEnd = 0;   // the slot after its mark's counts
        uint32_t ulCashInNumber = 0;
        bool bMarkWhole = false;
        bool bCountsComplete = false;
        std::map<uint32_t, uint32_t> countAtStart;
    };
    std::vector<Segment> SegmentsLocked() const;
    // The notes after the last whole mark (every slot when there is none), as the recovery
    // read the open cash-in.
    Segment LastSegmentLocked() const;
    bool DamagedInLocked(const Segment& segment) const;
    // Whether what the lane booked of the last cash-in is known to a reconcile of it made for
    // that reason (not where the journal was lost or emptied).
    bool BookedKnownLocked(ReconcileReason eReason);
    // Where a reconcile is kept.
    enum class Kept
    {
        OnFile,
        InJournal,
        Nowhere
    };
    // Files the reconcile (its identity set here, or strInPlaceOf's when that is on file or
    // in the journal) and keeps it for TakeNewReconciles. Where the file cannot be written, a
    // reconcile of the last cash-in made from its end (bKeepInJournal) goes into the journal
    // under its identity; where that fails too it is told once without one and, with
    // bKeepUnfiled, kept to be filed at the next call that files one.
    Kept FileReconcileLocked(NotesToReconcile reconcile, const std::string& strInPlaceOf = "", bool bKeepUnfiled = false,
                             bool bKeepInJournal = false);
    // Files the reconciles that could not be written before, those kept in the journal
    // included; false while any cannot be.
    bool FileUnfiledLocked();
    // A reconcile kept in the journal: its slot, its identity number and what it says.
    struct KeptReconcile
    {
        size_t nSlot;
        uint32_t ulNumber;
        NotesToReconcile reconcile;
    };
    // The reconciles kept in the journal, the last of each identity number, oldest first.
    std::vector<KeptReconcile> KeptInJournalLocked() const;
    // Appends the reconcile to the journal under its identity; false when it cannot be.
    bool KeepInJournalLocked(const NotesToReconcile& reconcile);
    // The identities given to what the reconcile file held that does not read, kept in the
    // journal while the file could not keep them, by the CRC-32 of their key (UnreadKey).
    std::map<uint32_t, std::string> KeptUnreadIdsLocked() const;
    // Keeps that identity in the journal under the key's CRC-32; false when it cannot.
    bool KeepUnreadIdLocked(const std::string& strKey, const std::string& strId);
    // The reconciles kept in the journal go (those of that identity number alone, when it is
    // not 0), with the damaged records of their cash-ins before them: each is on file now,
    // or a lane has heard it.
    void SetKeptAsideLocked(uint32_t ulNumber = 0);
    // Sets the slot aside, which every reader passes over: a kept reconcile by its state byte
    // alone, any other slot rewritten whole.
    bool SetSlotAsideLocked(size_t nSlot);
    // A cash-in whose notes are reconciled is over for a recovery: where the slot lies after
    // the last mark and that mark names counts, a mark of that cash-in naming none (its places
    // so far, as an emptying keeps it) is appended. False when it cannot be written.
    bool EndCountedMarkLocked(size_t nSlot);
    // Whether a reconcile kept in the journal lies among the segment's slots.
    bool HoldsKeptLocked(const Segment& segment) const;
    // The reconciles of the file and those kept in the journal (each standing for a line of
    // its identity), oldest first, and the last identity number given as far as the file,
    // the journal, the number file or this run tell. *pRead false when the file or the
    // journal is there and cannot be read: what they hold is not known, so nothing may be
    // said to be off them nor written over them, and what is read lacks an identity until
    // both read (the journal may keep the one it was given).
    std::vector<NotesToReconcile> ReconcilesLocked(uint32_t* pLastNumber = nullptr, bool* pRead = nullptr);
    // Whether the journal is read, or there is none: false while it cannot be opened or read.
    bool JournalKnownLocked();
    // A new identity, its number one above ulLastNumber (set to it), kept in the number file
    // before it is used (a number file that cannot be written is logged and recorded); a
    // run's first where the number file does not vouch for the last number goes on from a
    // random step. NewReconcileIdsLocked gives nCount of them in one write of the number file.
    std::string NewReconcileIdLocked(uint32_t& ulLastNumber);
    std::vector<std::string> NewReconcileIdsLocked(uint32_t& ulLastNumber, size_t nCount);
    // Gives each reconcile read without an identity (a line that does not read, lines
    // missing, an empty file) one of its own and writes the file with them; false when none
    // lacked one.
    bool GiveIdentitiesLocked(std::vector<NotesToReconcile>& reconciles, uint32_t& ulLastNumber);
    // Names those read without an identity by what this run gave them; the rest, each with
    // its key.
    std::vector<std::pair<NotesToReconcile*, std::string>> NameFromGivenLocked(std::vector<NotesToReconcile>& reconciles) const;
    // The number the number file holds, 0 when there is none or it does not read.
    uint32_t ReconcileNumberOnFile() const;
    // The segment's whole notes as booked in the reconcile, its damaged records overwritten
    // with counts of no cash-in (which every reader passes over) once it is filed.
    void NameBookedNotesLocked(const Segment& segment, NotesToReconcile& reconcile) const;
    // The notes on file of the reconcile's cash-in (ulCashInNumber), in every segment of it,
    // named as booked.
    void NameBookedNotesOfCashInLocked(NotesToReconcile& reconcile) const;
    void SetDamagedAsideLocked(const Segment& segment);
    // The reconciles on file; ulLastNumber the last identity number given as far as the
    // file tells; *pRead false when the file is there and cannot be read.
    std::vector<NotesToReconcile> ReadReconcilesLocked(uint32_t* pLastNumber = nullptr, bool* pRead = nullptr) const;
    // Rewrites the file with them; false, logged and recorded, when it cannot, or its folder
    // cannot be synced after (*pReplacedUnsynced true then: the file holds them, but a power
    // loss may bring the old one back).
    bool WriteReconcilesLocked(const std::vector<NotesToReconcile>& reconciles, uint32_t ulLastNumber,
                               bool* pReplacedUnsynced = nullptr);
    // Appends the lines to the booked identities file and syncs them; false, logged and
    // recorded, when it cannot.
    bool KeepBookedIdsLocked(const std::string& strLines);
    // Takes the reconciles off the file and the journal: those that stay (the file cannot be
    // rewritten: logged and recorded).
    std::set<std::string> RemoveReconcilesLocked(const std::set<std::string>& ids);
    // Of the reconciles taken off, those off for good: the file rewritten without them with
    // its folder synced. Those an earlier rewrite took off unsynced (m_offUnsynced) join them
    // once a rewrite's folder sync holds; until then none of them is.
    std::vector<std::string> TakenOffForGoodLocked(std::vector<std::string> takenOff);
    // Whether the segment of that cash-in says its end was checked and every note is on file.
    bool EndCheckedLocked(uint32_t ulCashInNumber) const;
    // The journal's thread that takes heard reconciles off, until the journal goes.
    void TakeOffHeard();
    // A journal of the earlier layout, read as that version did: the text of its whole
    // records in this layout, numbered anew.
    static std::string ConvertEarlierLayout(int nFd, uint64_t ullSize);
    static bool IsEarlierLayout(int nFd, uint64_t ullSize);

    std::string m_strFolder;
    mutable std::mutex m_lock;
    int m_nFd = -1;
    // Whether the folder was synced since the file was opened, so that its name lasts.
    bool m_bNameLasting = false;
    // Why the journal could not be opened or read last (0: it could, or there is none).
    int m_nOpenError = 0;
    // The slots of the file as written, one per journal number from 1.
    std::vector<JournalSlot> m_slots;
    // The first journal number of this run's records; those before it are an earlier run's.
    uint32_t m_ulFirstNumberOfRun = 0;
    // The cash-in number of the last mark (0: none, or one of an earlier version); per note
    // value the n of the places its notes have (on file, or sent while the journal could not
    // be written); the n every place is above (the notes an emptying left out); and per note
    // value the notes of this run sent while the journal could not be written.
    uint32_t m_ulCashInNumber = 0;
    std::map<uint32_t, std::set<uint32_t>> m_usedOrdinals;
    uint32_t m_ulOrdinalFloor = 0;
    std::map<uint32_t, uint32_t> m_sentUnjournaled;
    // Reconciles filed and not yet taken to be told, and those that could not be filed.
    std::vector<NotesToReconcile> m_newReconciles;
    std::vector<NotesToReconcile> m_unfiled;
    // The reconciles told this run as not on file (cash-in number and reason).
    std::set<std::string> m_toldUnfiled;
    // The reconciles heard that the file still holds, until taken to be told again.
    std::set<std::string> m_heardButKept;
    // The reconciles heard whose file was rewritten without them but whose folder could not
    // be synced: a power loss may bring the old file back, so the lane is not told they are
    // off until a sync of the folder holds.
    std::set<std::string> m_offUnsynced;
    // The reconcile filed before this run's recovery ended its cash-in, until the end is read.
    std::string m_strHeldBeforeEnd;
    // The server's name, once read or made.
    std::string m_strServerName;
    // The last reconcile identity number this run gave.
    uint32_t m_ulLastReconcileNumber = 0;
    // The identities this run gave to what the reconcile file holds that does not read, by
    // its text and place (see UnreadKey), for as long as the file cannot keep them.
    std::map<std::string, std::string> m_givenIds;
    // An earlier run's reconcile filed before its end that could not be settled yet: the
    // journal keeps what settles it.
    bool m_bSettlePending = false;
    // The reconciles heard and not yet taken off (waiting, and in the rewrite under way),
    // under their own lock, which is taken after m_lock where both are held.
    std::mutex m_heardLock;
    std::condition_variable m_heardWake;
    std::set<std::string> m_heardWaiting;
    std::set<std::string> m_heardInWork;
    bool m_bHeardStop = false;
    std::thread m_heardTaker;
    // Tells the lane which reconciles are taken off (under m_lock).
    std::function<void(const std::vector<std::string>&)> m_tellTakenOff;
};

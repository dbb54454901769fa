// The server's journal of collected notes, "../Config/carvellNoteJournal.dat": one record per
// note the recycler took, written and synced before the note is reported to the lane, and
// marked once the note's "BillCollected" frame went out whole. A record still unmarked
// after a stop names a note the lane may never have booked.
//
// Records are fixed-size text lines, so that record n lies at (n - 1) * RECORD_SIZE:
//   "<state> <journal number> <cash-in id> <note value> <running total>\n"
// with the state 'T' (taken) or 'R' (reported) and four ten-digit unsigned decimals. Each
// cash-in the recycler starts begins with a mark of state 'S': its cash-in field holds the
// server's cash-in number and its value field the notes of that cash-in before the mark
// (0, or what an emptying left out). The notes after the last mark are the open cash-in's,
// and without a mark every note in the journal is.
// A note's identity is its cash-in number and its place in that cash-in,
// "<cash-in number>-<place>"; it stays the same across a restart, so that a lane credits a
// note sent again only once. Cash-in numbers only grow: an emptied journal keeps the mark
// of its last cash-in, and a new journal starts at the time's seconds. Notes after a mark of
// an earlier version (number 0), or before any mark, have no identity.
// Journal numbers go on from the records already in the file. Any thread; the journal's
// own lock serialises the writes.
#pragma once

#include <cstdint>
#include <vector>

#include "ZelkString.h"

namespace NoteJournal
{

extern const char JOURNAL_FILE_NAME[]; // "../Config/carvellNoteJournal.dat"
const int RECORD_SIZE = 46;

// One whole record of the journal.
struct JournalRecord
{
    uint32_t ulNumber;
    bool bReported;
    bool bCashInStart; // the mark of a cash-in's start, not a note
    int32_t nCashInId; // the recycler's; for a mark, the server's cash-in number
    uint32_t ulValue;  // for a mark, the notes of its cash-in before it
    uint32_t ulTotal;
    // A note's cash-in number (0: none) and place in that cash-in, from the mark before it.
    uint32_t ulCashInNumber;
    uint32_t ulPlace;
};

// "<cash-in number>-<place>", or empty for a record that has no identity.
zelkString NoteIdentity(const JournalRecord& record);

// Appends and syncs the record of a collected note. The record as written, its journal
// number 0 when the journal cannot be written (logged at error level and recorded as a
// failure).
JournalRecord RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal);
// A cash-in the recycler started: a journal whose notes are all reported is emptied, and
// the cash-in's mark with its new number is appended, synced. False, logged and recorded,
// when the journal cannot be changed; the cash-in's notes then have no identity.
bool RecordCashInStarted();
// Marks the record as reported and syncs it; 0 is ignored. False, logged and recorded,
// when the mark cannot be written.
bool MarkNoteReported(uint32_t ulJournalNumber);
// The journal's whole records, oldest first: a record cut short by a stop in mid-write, or
// one that does not read as a record, is left out. None when there is no journal file.
std::vector<JournalRecord> ReadRecords();
// The notes of the cash-in the recycler opened last: those after the last mark, every
// note when there is none. Oldest first.
std::vector<JournalRecord> NotesOfLastCashIn();
// The notes an earlier run of the program wrote and never marked as reported: notes the
// lane may never have booked.
std::vector<JournalRecord> UnreportedFromEarlierRuns();
// Empties the journal when every whole note in it is marked as reported, down to the mark
// of its last cash-in (which then counts the notes left out); true when it did. A
// cash-in's end calls it: no note can be taken until the next cash-in starts.
bool EmptyWhenAllReported();
// Closes the file; the next record opens it again and reads the numbering from it (tests,
// which give each run its own folder).
void CloseJournal();

} // namespace NoteJournal

// The server's journal of collected notes, "../Config/carvellNoteJournal.dat": one record per
// note the recycler took, written and synced before the note is reported to the lane, and
// marked once the note's "BillCollected" frame went out whole. A record still unmarked
// after a stop names a note the lane may never have booked.
//
// Records are fixed-size text lines, so that record n lies at (n - 1) * RECORD_SIZE:
//   "<state> <journal number> <cash-in id> <note value> <running total>\n"
// with the state 'T' (taken) or 'R' (reported) and four ten-digit unsigned decimals. A
// cash-in the recycler started while earlier notes were still unreported begins with a
// mark of state 'S' (its value and total 0): the notes after the last mark are the open
// cash-in's, and without a mark every note in the journal is.
// Journal numbers go on from the records already in the file. Any thread; the journal's
// own lock serialises the writes.
#pragma once

#include <cstdint>
#include <vector>

namespace NoteJournal
{

extern const char JOURNAL_FILE_NAME[]; // "../Config/carvellNoteJournal.dat"
const int RECORD_SIZE = 46;

// Appends and syncs the record of a collected note. Its journal number, or 0 when the
// journal cannot be written (logged at error level and recorded as a failure).
uint32_t RecordNoteTaken(int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal);
// A cash-in the recycler started: an empty journal stays empty, one whose notes are all
// reported is emptied, any other gets the cash-in's mark, synced. False, logged and
// recorded, when the journal cannot be changed.
bool RecordCashInStarted();
// Marks the record as reported and syncs it; 0 is ignored. False, logged and recorded,
// when the mark cannot be written.
bool MarkNoteReported(uint32_t ulJournalNumber);
// One whole record of the journal.
struct JournalRecord
{
    uint32_t ulNumber;
    bool bReported;
    bool bCashInStart; // the mark of a cash-in's start, not a note
    int32_t nCashInId;
    uint32_t ulValue;
    uint32_t ulTotal;
};

// The journal's whole records, oldest first: a record cut short by a stop in mid-write, or
// one that does not read as a record, is left out. None when there is no journal file.
std::vector<JournalRecord> ReadRecords();
// The notes of the cash-in the recycler opened last: those after the last mark, every
// note when there is none. Oldest first.
std::vector<JournalRecord> NotesOfLastCashIn();
// The notes an earlier run of the program wrote and never marked as reported: notes the
// lane may never have booked.
std::vector<JournalRecord> UnreportedFromEarlierRuns();
// Empties the journal when every whole note in it is marked as reported; true when it
// did. A cash-in's end calls it: no note can be taken until the next cash-in starts.
bool EmptyWhenAllReported();
// Closes the file; the next record opens it again and reads the numbering from it (tests,
// which give each run its own folder).
void CloseJournal();

} // namespace NoteJournal

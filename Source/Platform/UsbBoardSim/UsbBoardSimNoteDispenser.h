// The note dispenser 'D' behind the simulated board's cash port, for tests that pay change
// in notes. Off by default (and after Reset); switched on, it answers through the cash
// module (numbered replies, acknowledged, repeated when the module's repeat switch is on)
// and keeps a ledger of every note it paid out, outside any lane's process.
//
// Up to four feed modules, module n holding one cassette (a letter 'A'..'H' and a count
// of notes); a cassette with fewer than five notes reports itself low.
//
// Commands and replies ('d'):
// - "D2" general status: one byte (0x00, or the byte a test sets);
// - "D384" cassette status: model, revision, 0x1C, one byte per module (the letter, lower
//   case when low, '@' for an empty module);
// - "D385" feed-module diagnostic: system byte '@', four modules of 0x1C and five bytes
//   (byte 0 with 0x20 when low, byte 4 '@' plus the cassette's number), the diverter
//   (0x1C "@@@@H", present);
// - "D38B", 0x1C, '0', then 0x1C, letter and three digits per cassette: pays the notes
//   module by module and answers "3","8","B" with one entry per commanded cassette
//   (0x1C, module digit, letter, three digits dispensed, three digits rejected); a
//   stopped dispense answers the codes "E01" before its entries;
// - "D38L" and a tag byte: the dispense on record, "3","8","L", the tag, how many dispense
//   commands it took (three digits, from "000") and the body the last one's response had
//   (or would have had, when the module fell silent or it was rejected: then the codes
//   "E01" and what it paid).
// Unsolicited status ("3","8","a") goes out when a test asks.
//
// On command the next dispense stops part-way (with its codes), is rejected ("3","8","0"
// with two code bytes, nothing paid), or the module goes silent after some notes. Notes
// set to be rejected leave their cassette for the reject bin and are counted as rejected.
//
// Threads: any thread; under the simulator's lock.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace UsbBoardSim
{

void SetNoteDispenser(bool bOn);

struct NoteCassette
{
    char cLetter;
    int nNotes;
};
// Module n gets vCassettes[n]; modules past the list are empty.
void SetNoteCassettes(const std::vector<NoteCassette>& vCassettes);
std::vector<NoteCassette> NoteCassettes();
// The general status byte answered to "D2".
void SetNoteDispenserStatus(unsigned char uStatus);

enum class NoteDispenseCut
{
    None,
    Stop,   // pays the notes, then answers with the codes "E01" and what was paid
    Reject, // answers "3","8","0" and pays nothing
    Silent  // the module goes silent after the notes
};
// For the next dispense only.
void CutNextNoteDispense(NoteDispenseCut eCut, int nNotesBefore);
// The next n notes picked are rejected.
void RejectNextNotes(int nNotes);
// Picking a note takes that long (none by default): a dispense's response goes once its
// notes are out, unless the module has fallen silent by then.
void SetNotePickTime(std::chrono::milliseconds pick);
// An unsolicited status of the modules now.
void SendNoteUnsolicitedStatus();

struct NoteLedgerEntry
{
    int nDispense; // 1 for the first dispense command, 2 for the next, ...
    char cLetter;
    bool bRejected;
    std::chrono::steady_clock::time_point when;
};
std::vector<NoteLedgerEntry> NoteLedger();
// Notes paid out (not rejected) of that cassette; of all with 0.
int NotesPaid(char cLetter = 0);
// The dispense commands' cassette parts as sent ("A001B002"), in order.
std::vector<std::string> NoteDispensesAsked();
bool WaitForNoteDispenses(size_t nCount, std::chrono::milliseconds limit);

} // namespace UsbBoardSim

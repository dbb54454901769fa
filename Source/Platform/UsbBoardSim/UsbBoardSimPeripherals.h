// The service devices of the simulated board beyond scripted answers: the board's own
// firmware loader (system endpoint, port 0), the bill acceptor's loader ("B7", "B8",
// "B9"), the note dispenser ('D') and the board's dispense history ("ZJ", "ZI"). They
// live in the process that owns the board (a test, or the served board's process).
//
// A once-queued answer (QueuePeripheralAnswer, QueueBoardAnswer) still comes first, so a
// test can make any of them fail; the devices here answer before standing answers. Reset
// puts them back to their start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UsbBoardSim
{

// ---- The board's firmware loader: 0xF0 (size high, size low, three guard bytes of any
// value) starts an upload, each 0xF1 adds its data. ----
struct BoardLoaderUpload
{
    int nStarts = 0;                 // 0xF0 commands taken
    int nAnnouncedSize = -1;         // the size the last 0xF0 gave
    std::vector<uint8_t> guard;      // its guard bytes
    std::vector<size_t> packets;     // data lengths of the 0xF1 packets since
    std::vector<uint8_t> image;      // their data, in order
};
BoardLoaderUpload BoardLoader();

// ---- The bill acceptor's loader ----
// "B7" enters it (status: loader, nothing received); each "B8" block (number high, low,
// 32 bytes) is kept and echoed with its number in a "b1" status; "B9" leaves it, without
// an answer. While in it, "B1" and "B4" answer with the last block taken (0xFFFF: none).
// Puts the acceptor in its loader with nLastBlock taken (-1: none).
void SetAcceptorInLoader(int nLastBlock);
// The next echo carries a wrong block number.
void AcceptorWrongEchoNext();
// From the next "B9" on the acceptor answers nothing, scripted answers included.
void AcceptorSilentAfterLoader();
struct AcceptorLoaderState
{
    bool bInLoader = false;
    int nEntries = 0;               // "B7" taken
    int nExits = 0;                 // "B9" taken
    std::vector<int> blocks;        // block numbers in the order taken
    std::vector<uint8_t> image;     // the blocks laid out by number
};
AcceptorLoaderState AcceptorLoader();

// ---- The note dispenser ----
// Its answers to the status and log-counter "D4" requests, sent in "d4" data blocks of
// nBlock bytes and an end block; a clear-counters request is not answered.
void SetNoteDispenserAnswers(const std::vector<uint8_t>& status, const std::vector<uint8_t>& counters,
                             size_t nBlock = 40);
// "D6": the last error.
void SetNoteDispenserLastError(uint8_t uHigh, uint8_t uLow);
// "D385": the installed cassettes, three letters; any other character is an empty place.
void SetNoteDispenserCassettes(const std::string& strLetters);
// "D38B": each cassette asked gives its notes, none rejected.

// ---- The board's dispense history ----
struct HistoryRecord
{
    uint8_t uBin1, uBin2, uBin3, uErrorHigh, uErrorLow, uTotal, uRejected;
};
// "ZJ" answers the start date, one "zJ" per record and an end record; "ZI" and a date
// answers "zI" and clears the records.
void SetDispenseHistory(const std::string& strStartDate, const std::vector<HistoryRecord>& records);

} // namespace UsbBoardSim

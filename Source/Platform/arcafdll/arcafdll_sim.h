// The simulated dispenser behind libarcafdll, and the switches the tests script it with.
//
// The dispenser holds up to four cassettes (positions 0 to 3), each of a type 1 to 14 with
// a number of notes; a dispense by amount pays the fewest notes, largest value first, from
// the values the request gives per type. Every note paid or rejected is appended to the
// ledger file at once (synced), so the ledger outlives a killed lane; the file is named
// by SetLedgerPath or, when that was never called, by the environment variable
// ARCAFDLL_LEDGER (none: no ledger).
//
// Scripted results: SetResult makes the next calls of one library call return a code
// without acting (a dispense still pays what StopDispenseAfter allows). Every call is
// recorded by name in Calls.
//
// Threads: all of it is guarded by one lock; the progress values are written atomically
// through the caller's pointers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arcafdll.h"

#define ARCAFSIM_API __attribute__((visibility("default")))

namespace ArcaFSim
{

// The dispenser as built: closed, cassettes of types 1 to 4 with 50 notes each, replies
// positive with no error text, no scripted results, progress steps 1, 2, 3, no calls
// recorded. The ledger file is left as it is.
ARCAFSIM_API void Reset();
ARCAFSIM_API void SetLedgerPath(const std::string& strPath);

// The next nTimes calls named szCall ("ARFDeviceStatus" and so on) return nResult.
ARCAFSIM_API void SetResult(const char* szCall, int nResult, int nTimes = 1);
// The positive flag and the error text (at most 5 characters) of every reply.
ARCAFSIM_API void SetPositive(bool bPositive);
ARCAFSIM_API void SetErrorText(const char* szText);

// Cassettes: type 0 removes the cassette of that position. The status reports each
// present cassette by its register byte ('1' + position unless given), and a cassette
// request names the cassette by that byte: one no cassette has is answered with type 0.
ARCAFSIM_API void SetCassette(int nPosition, uint8_t uType, int nNotes, bool bLow = false, uint8_t uRegister = 0);
ARCAFSIM_API int NotesLeft(int nPosition);
// Status registers of the replies.
ARCAFSIM_API void SetSensReg3(uint8_t uValue);
ARCAFSIM_API void SetPomLevel(uint8_t uValue);

// The next dispense stops after nNotes notes paid and returns nResult (10, a mechanical
// error, by default); nRejected notes of position nRejectPosition are rejected first.
// ARCAFDLL_REJECT_FIRST ("<position>:<count>") sets the rejects for the first dispense of a
// process.
ARCAFSIM_API void StopDispenseAfter(int nNotes, int nResult = ARF_ERR_MECHERR);
ARCAFSIM_API void RejectNext(int nRejectPosition, int nRejected);
// The values a dispense writes through its progress pointer, in order, before it pays.
ARCAFSIM_API void SetProgressSteps(const std::vector<int>& vSteps);

// While sensor transit runs: refreshes the caller's common record and bumps its count.
ARCAFSIM_API void SignalSensorChange();

// What the lane did.
ARCAFSIM_API std::vector<std::string> Calls();
ARCAFSIM_API int CountCalls(const char* szCall);
ARCAFSIM_API void ClearCalls();
ARCAFSIM_API bool IsOpen();
ARCAFSIM_API std::string LastPort();
ARCAFSIM_API ARFInitPrm_t LastInitPrm();
ARCAFSIM_API ARFLogControl_t LastLogControl();
ARCAFSIM_API uint32_t LastDownloadSize();
// The next dispense waits that long after its first note (a lane can be killed mid-dispense).
// ARCAFDLL_PAUSE_AFTER_FIRST_NOTE_MS sets it for every dispense of a process.
ARCAFSIM_API void PauseAfterFirstNote(int nMilliseconds);
// The pick counter of that position as the initialisation log reports it: notes picked,
// paid or rejected, counted from the ledger file when there is one (from 100 × (position + 1)
// until a clear), so it outlives a killed lane.
ARCAFSIM_API uint32_t PickCount(int nPosition);
// The auto-reject counter of that position as the initialisation log reports it
// (totRetrAutoRej: each rejected note is retried once), counted from the ledger file as the
// pick counter is (from 10 × (position + 1) until a clear of errors and retries).
ARCAFSIM_API uint16_t RejectCount(int nPosition);
// Notes paid from that position according to the ledger file.
ARCAFSIM_API int LedgerNotesPaid(int nPosition);

} // namespace ArcaFSim

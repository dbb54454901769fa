// What the flash routines share: the flash lock file, the gate, the command data text,
// the flash step with its outcome wait, and the texts they print. Main thread only.
#pragma once

#include <atomic>
#include <functional>

#include "ZelkString.h"

// The lock files, relative to the working folder.
extern const char* const BILL_DISPENSER_LOCK;
extern const char* const BILL_ACCEPTOR_LOCK;
extern const char* const COIN_HANDLER_LOCK;

extern const char* const FLASH_STARTED_LINE;
// Printed without a line end.
extern const char* const REINITIALIZE_FAILED_TEXT;

// How long an outcome wait lasts before the routine gives up: 30 minutes.
const unsigned long FLASH_OUTCOME_LIMIT_MS = 30ul * 60ul * 1000ul;

// A lock file left behind means a flash began and its run ended before the outcome came.
bool FlashLockExists(const char* szLockPath);

// Whether a flash may go on: the device reported its version (state 2) or a lock file
// from an interrupted flash exists.
bool FlashGateOpen(const std::atomic<int>& state, const char* szLockPath);

// Calls stillWaiting, then sleeps 1000 ms and calls again while it holds. False when it
// still holds once nLimitMs have been slept.
bool PollWhile(const std::function<bool()>& stillWaiting, unsigned long nLimitMs);

// The nCount characters (all when npos) that begin nSkip characters after the first
// strLabel in strText; fewer at the end of the text, empty without the label.
zelkString TextAfterLabel(const zelkString& strText, const char* szLabel, size_t nSkip = 0,
                          size_t nCount = zelkString::npos);

// One firmware or coin set load: sets the state to 3, prints szFlashLine (a format taking
// the path, or null), sends szCommand with "FileName=" and the path, prints szStartLine
// (or null), writes the lock and waits while the state stays 3.
struct FlashStep
{
    std::atomic<int>* pState;
    const char* szCommand;
    zelkString strPath;
    const char* szFlashLine;
    const char* szStartLine;
    const char* szLockPath;
    zelkString strLockText;
    // A file shorter than this holds no image the device takes: refused before anything is
    // sent. 1 refuses an empty file; a device that takes its image in blocks names one block.
    long nMinBytes = 1;
    // A larger file is more than the device takes: refused before anything is sent. 0: no
    // bound is known.
    long long llMaxBytes = 0;
};

enum class FlashStepEnd
{
    Ended,    // the listener moved the state away from 3; the lock is removed
    TimedOut, // no outcome within the limit; the lock stays for the next run
    Refused,  // the path does not fit the command's data text, is not a regular file that can
              // be read, or the file is shorter than nMinBytes or larger than llMaxBytes;
              // nothing sent or changed
};

FlashStepEnd RunFlashStep(const FlashStep& step, unsigned long nLimitMs = FLASH_OUTCOME_LIMIT_MS);

// The "CoinHandler" mode: acceptor firmware, controller firmware, then the coin sets
// (flashCoinHandler, FlashRoutines.h). What its phases share is declared here. Main
// thread only; the results 100, 101, 102 and 103 end the mode at once.
#pragma once

#include "ZelkString.h"

const int COIN_UPDATE_FAILED = 100;
const int COIN_NOT_READY = 101;
const int COIN_REINITIALIZE_FAILED = 102;
const int COIN_SET_CLEAR_FAILED = 103;

extern const char* const COIN_FIRMWARE_FOLDER;
extern const char* const COIN_NOT_READY_LINE;

// A unit's firmware in the coin handler's version text ("key:value,key:value,..."): the
// version is the text after the key up to the next "," (empty without one); the code is
// the two characters after the version's first "-" (or its first two).
struct CoinUnitFirmware
{
    zelkString strVersion;
    zelkString strCode;
};
CoinUnitFirmware ReadCoinUnitFirmware(const zelkString& strVersionText, const char* szKey);

// Loads strPath with szCommand; szFlashLine and szStartLine as in FlashStep. True when the
// update completed; false when it failed, timed out or was refused.
bool RunCoinHandlerFlashStep(const char* szCommand, const zelkString& strPath, bool bRecycler,
                             const char* szFlashLine, const char* szStartLine);

// Brings the coin handler back after an update or a reset: 20 s pause, disable, the two
// bounded readiness waits. True when it reported its version again.
bool ReinitializeCoinHandler();

// The coin set phase (after both firmware phases); its result ends the mode.
int UpdateCoinSets(bool bRecycler);

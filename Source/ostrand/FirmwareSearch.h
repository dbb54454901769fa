// Choosing a firmware file from a device's tier folders below the lane root
// (Override, then Update, then Base). Main thread only; nothing is kept between calls.
#pragma once

#include <string>
#include <vector>

#include "ZelkString.h"

// The text a search gives when no file qualifies.
extern const char* const NO_FIRMWARE_FILE;
// The tier folder names, in search order.
extern const char* const FIRMWARE_TIERS[3];

// strSearch is a Windows-style folder and a wildcard pattern as its last component. The
// result is the matching entry of that folder with the latest modification time (the
// first listed of equal times), as the folder, "/" and "/" and the name; or "0". An entry
// with a time of 0 or earlier is never chosen; sub-folders are not entered.
zelkString searchForMostRecentFile(zelkString strSearch);

// "PLN"/"PLZ" give "PL*", "BGN"/"BGL" "BG*", "TRY"/"TRL" "TR*"; any other code comes back
// unchanged (case-sensitive).
zelkString ConvertCurrencyCode(zelkString strCode);

// The names of strLocalFolder (a local path) that match strPattern, in listing order,
// without "." and ".."; false when the folder cannot be opened.
bool ListMatchingEntries(const zelkString& strLocalFolder, const zelkString& strPattern,
                         std::vector<std::string>& names);

// The version field of a firmware file's own name: what the first "*" of the pattern that
// found it stands for (the shortest text that lets the rest of the pattern match), e.g.
// "V1234567" of "SC83V1234567_EUR_1.BIN" for "SC83*_EUR_*.BIN". The whole name when the
// pattern has no "*" or does not match the name.
zelkString FirmwareVersionField(const zelkString& strName, const zelkString& strPattern);

// Whether strVersion stands in strText as a whole token: bounded on each side by the
// text's end or a character that is neither a letter nor a digit ("D1" is not in "D10").
// An empty version is held by no text.
bool HoldsVersionToken(const zelkString& strText, const zelkString& strVersion);

// Whether the chosen file carries strVersion: a whole token of the version field of its
// own name (what follows the path's last separator; the folders above it do not count),
// strPattern being the pattern that found the file.
bool FirmwareNameHoldsVersion(const zelkString& strPath, const zelkString& strVersion, const zelkString& strPattern);

// A file found by SearchFirmwareTiers: the path, the tier it came from (an index into
// FIRMWARE_TIERS) and the pattern that found it (an index into the patterns).
// A search that met an entry it could not look at, or a tier folder it could not list, is
// refused: the newest file cannot be told, and passing over it could flash an older one.
struct FirmwareChoice
{
    zelkString strPath = NO_FIRMWARE_FILE;
    int nTier = -1;
    int nPattern = -1;
    // The refusal's last line ("ERROR: File <path> is a dangling link, ..."); empty otherwise.
    std::string strRefusal;
    bool Found() const { return nTier >= 0; }
    bool Refused() const { return !strRefusal.empty(); }
    // Prints the refusal; whether there was one.
    bool SayRefusal() const;
};

// Searches "<sRoot>\<strDeviceFolder>\<tier>\<pattern>" tier by tier, and within a tier
// pattern by pattern; the first search that finds a file decides. A tier folder that is
// missing is passed over; one that cannot be listed, or a matching entry that cannot be looked
// at (a dangling link, a loop of links), refuses the search.
FirmwareChoice SearchFirmwareTiers(const zelkString& strDeviceFolder, const std::vector<zelkString>& patterns);

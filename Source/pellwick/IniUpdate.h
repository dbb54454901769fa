// The hardware versions file update: the board's, the bill acceptor's and the coin
// dispenser's facts, and fixed texts for the devices the board cannot ask, written over
// the lines of their keys.
#pragma once

namespace Pellwick
{

constexpr int kIniTextSize = 10240;
constexpr int kIniLineSize = 256;

// 0 when the line already holds szValue, else 1 after rewriting it to key=value and the
// line end it had ("\r\n" or "\n"), or szEndWithout for a line without an end.
int CheckUpdate(const char* szKey, const char* szValue, char* szLine, const char* szEndWithout = "\n");
// 0 rewritten or nothing to change; 1 the board is too new, or the file cannot be opened,
// is not text, or is larger than the text the update holds (then it stays as it was).
int Update_INI_File(const char* szFileName);

} // namespace Pellwick

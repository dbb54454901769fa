// Console routines that every part of pellwick uses: the bounded line reader, the
// enter-key wait, the screen clear and the case-blind text compares.
#pragma once

namespace Pellwick
{

// Reads console characters up to a line feed or the end of input; keeps at most nMax of
// them in szBuffer (which holds nMax + 1), drops the rest of the line and terminates the
// kept text. Returns the kept length.
int gets(char* szBuffer, int nMax);
// As gets; also tells whether the line was longer than nMax and whether the input ended
// before any character of the line came.
int ReadLine(char* szBuffer, int nMax, bool* pbCut, bool* pbEnded);
// One character of the console; -1 at the end of input.
int ReadChar();
// True once the console input has ended.
bool InputEnded();

// A one-key answer: the first character of the next line (the rest of the line is
// dropped, so the Enter that sends it is not the next prompt's answer); '\n' for an empty
// line, -1 at the end of input.
int ReadKey();

void WaitEnterKey();
// 24 line feeds, or one once command-line mode is set.
void Cls();

// 0 when szFirst ends before a difference (equal to szSecond, a leading part of it, or
// empty), else -1; compared upper-cased.
int StringCmp(const char* szFirst, const char* szSecond);
// 1 when szPattern matches, case-blind, at some position of szText; an empty text gives 0.
int StringFind(const char* szPattern, const char* szText);
int StringLen(const char* szText);

} // namespace Pellwick

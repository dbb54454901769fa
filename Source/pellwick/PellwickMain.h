// pellwick's entry: the run logs, the start-up that brings up the board and reads its
// devices, the command-line switches and the menus.
#pragma once

#include <string>

namespace Pellwick
{

// The whole program; returns the exit code of a run that ends at its end (others exit).
int PellwickMain(int nArgs, char** ppArgs);
// Empty when every argument is a switch (any case, or a leading part of one) and every
// switch that takes a file name has one; else the one line that refuses the command line.
std::string CommandLineUsageError(int nArgs, char** ppArgs);
// Counts the recognised switches and fills the command-line state; 0 when the command line
// is invalid or has no switch.
int ParseOutCommandLineArguments(int nArgs, char** ppArgs);
// The version number of an application or variant file: "%d" from the seventh character
// from the end of the name; 0 for a shorter name.
int FileVersionFromName(const char* szName);
// Rotates ./Utility01.txt to ./Utility05.txt and opens a new ./Utility01.txt.
void OpenRunLog();

void Main_Menu();

} // namespace Pellwick

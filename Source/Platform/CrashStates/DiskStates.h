// The states a power loss may leave of a program's money files, from the record of its file
// operations that FileOpRecorder.cpp (preloaded into the program) writes: every operation of
// a file before its last sync kept, its later writes as any first part of them, the files'
// unsynced writes in any mix, the creations, renames and removals after the folder's last
// sync as any first part of them; and, as a test asks, writes torn inside and name changes
// written in another order (Kinds). The crash-state tests of the programs build each such
// state and start the program on it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace CrashStates
{

// One recorded operation: 'O' created, 'W' written (at llAt), 'S' synced, 'T' truncated (to
// llAt), 'R' renamed (strName to strOther), 'U' removed, 'D' the folder strFolder synced, 'F'
// a sync of it that failed (nothing lasts by it); a creation, rename and removal name their
// folder too. The test's own ('X' in the log) are carried out and lasting at once.
struct FileOp
{
    char chKind = 0;
    std::string strName;
    std::string strOther;
    std::string strFolder;
    long long llAt = 0;
    std::string strData;
    bool bTests = false;
};

// The operations of a record, in their order.
std::vector<FileOp> ReadFileOps(const std::string& strLog);

// The kind of an operation and the file it is of, its temporary files named as such: what a
// crash point is grouped by.
std::string ClassOf(const FileOp& op);

// What the disk may hold of the money files after the recorded operations, each state a map
// of file name to contents, and what was left out of it.
struct DiskState
{
    std::map<std::string, std::string> files;
    std::string strLeftOut;
};

// The kinds of states made beside the first parts of the changes.
struct Kinds
{
    // Among the first parts: a write after its file's last sync torn, its first half kept, as
    // a power loss within it may leave it.
    bool bHalves = false;
    // Beside them, each a state of its own with every other change after the syncs kept: a
    // write after its file's last sync cut at each sector boundary and after each line end
    // within it (the file's writes before it kept, its later ones not),
    bool bCuts = false;
    // that write's extent past the file's end left as zeros (a power loss keeps the size a
    // write gave the file without its data; what it wrote over holds what it held),
    bool bZeros = false;
    // and each of a folder's name changes after its last sync left out alone (a disk that
    // writes the folder's changes in another order).
    bool bNamesAlone = false;
};

// The distinct states of the files named (their names as the record gives them): at most
// nMostStates of the first parts, past that an even sample, the first (nothing after the
// syncs) and the last (everything) among them; then at most nMostStates more of the kinds
// beside them, past that an even sample too. Each folder's name changes after its last sync
// last as any first part of them, whatever another folder's do.
std::vector<DiskState> StatesTheDiskMayHold(const std::vector<FileOp>& ops, const std::vector<std::string>& files,
                                            size_t nMostStates, const Kinds& kinds = Kinds());

// The kinds a list names, separated by commas: "whole" (none beside the whole writes),
// "halves", "cuts", "zeros", "names-alone"; false for a word that is none of them.
bool ReadKinds(const std::string& strList, Kinds& kinds);

} // namespace CrashStates

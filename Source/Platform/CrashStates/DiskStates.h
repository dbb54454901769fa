// The states a power loss may leave of a program's money files, from the record of its file
// operations that FileOpRecorder.cpp (preloaded into the program) writes: every operation of
// a file before its last sync kept, its later writes as any first part of them, the files'
// unsynced writes in any mix, the creations, renames and removals after the folder's last
// sync as any first part of them. The crash-state tests of the programs build each such state
// and start the program on it.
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

// Whether a write after a file's last sync lasts whole or not at all, or may also be torn (its
// first half kept, as a power loss within it may leave it).
enum class Writes
{
    Whole,
    WholeOrTorn,
};

// The distinct states of the files named (their names as the record gives them), at most
// nMostStates: past that an even sample, the first (nothing after the syncs) and the last
// (everything) among them. Each folder's name changes after its last sync last as any first
// part of them, whatever another folder's do.
std::vector<DiskState> StatesTheDiskMayHold(const std::vector<FileOp>& ops, const std::vector<std::string>& files,
                                            size_t nMostStates, Writes writes = Writes::Whole);

} // namespace CrashStates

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
// llAt), 'R' renamed (strName to strOther), 'U' removed, 'D' the folder synced, 'F' a sync of
// the folder that failed (nothing lasts by it). The test's own ('X' in the log) are carried
// out and lasting at once.
struct FileOp
{
    char chKind = 0;
    std::string strName;
    std::string strOther;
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

// The states of the files named (their names as the record gives them), at most nMostStates:
// past that an even sample, the first (nothing after the syncs) and the last (everything)
// among them.
std::vector<DiskState> StatesTheDiskMayHold(const std::vector<FileOp>& ops, const std::vector<std::string>& files,
                                            size_t nMostStates);

} // namespace CrashStates

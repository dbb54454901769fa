// Files of records that grow by one synced write a record, over zeros kept beyond the records:
// the write changes no size, so its sync writes its own block and waits for no file system
// journal; the zeros are renewed when they run out. The records end at the first NUL byte. The
// sale journal and the day's money records are kept so.
//
// Threads: any, one file at a time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace LaneHostApplication
{

// The zeros kept beyond the records.
constexpr size_t kKeptZeroBytes = 64 * 1024;

// Writes strLine where the records of nFile end (nEnd), with fresh zeros after it when those
// kept (the file is nSize bytes) run out, and syncs it; nEnd and nSize then say what the file
// holds. False, errno set, when it is not on disk.
bool AppendSynced(int nFile, off_t& nEnd, off_t& nSize, const std::string& strLine);

// The folder of the file strPath names, whose sync makes the file's name last.
std::string FolderOf(const std::string& strPath);

} // namespace LaneHostApplication

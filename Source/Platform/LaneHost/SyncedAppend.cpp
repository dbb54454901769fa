// Records appended over kept zeros (SyncedAppend.h).
#include "SyncedAppend.h"

#include <unistd.h>

#include <algorithm>

#include "WriteAll.h"

namespace LaneHostApplication
{

bool AppendSynced(int nFile, off_t& nEnd, off_t& nSize, const std::string& strLine)
{
    const off_t nNewEnd = nEnd + static_cast<off_t>(strLine.size());
    std::string strWrite = strLine;
    // An empty file given a 100-byte record grows to 65636 bytes; later records that fit overwrite
    // those zeros and leave the size alone.
    if (nNewEnd > nSize)
        strWrite.append(kKeptZeroBytes, '\0');
    // The offsets move only after the sync, so an append after a failed one starts at the same
    // place.
    if (!WriteAllAt(nFile, strWrite.data(), strWrite.size(), nEnd) || ::fdatasync(nFile) != 0)
        return false;
    nSize = std::max(nSize, nEnd + static_cast<off_t>(strWrite.size()));
    nEnd = nNewEnd;
    return true;
}

std::string FolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    // "sales" gives ".", "/sales" gives "/" and "/a/sales" gives "/a".
    return nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

} // namespace LaneHostApplication

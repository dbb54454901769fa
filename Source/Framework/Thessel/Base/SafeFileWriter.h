// Writing files so that a failure never leaves a reader with a half-written file: the
// new contents go to a temporary file of the writer's own beside the target, are flushed
// to the disk and only then renamed over the target.
#pragma once

#include <cstddef>
#include <string>

#include "ZelkString.h"

class SafeFileWriter
{
public:
    // Replaces the file at strLocalPath (a local path) with strContents. On any failure the
    // temporary file is removed, the old file stays as it was and false is returned.
    // Any thread may call; two writers of one file never share a temporary file.
    // A symbolic link is written through: its target is replaced, in the target's folder.
    // A file the writer could not open for writing is refused, as a direct write would be;
    // the replaced file keeps its mode, and its owner and group where the writer may set
    // them. A hard-linked file is replaced, not written through: its other names keep the
    // old contents. The folder is synced after the rename, so the new
    // name survives a power cut, and at the process's first save of the file its temporary
    // files left by writers that no longer run (killed mid-write) are removed. A failed
    // sync of the folder still counts as replaced, unless a FolderSyncRequired lives on the
    // thread. With bSynced false neither the file nor its folder is synced: a second copy
    // that a reader checks before it trusts it, whose cost stays off the writer's path.
    static bool ReplaceFileContents(const zelkString& strLocalPath, const std::string& strContents,
                                    bool bSynced = true);

    // While one lives on a thread, a replace whose folder sync fails reports false (errno
    // that of the sync): the new contents are in place but may not outlast a power loss, and
    // a record that work waits on (a payout saved before its dispense goes) is not saved
    // until it would. ReplacedUnsynced then tells that the file holds the new contents.
    class FolderSyncRequired
    {
    public:
        FolderSyncRequired();
        ~FolderSyncRequired();
        FolderSyncRequired(const FolderSyncRequired&) = delete;
        FolderSyncRequired& operator=(const FolderSyncRequired&) = delete;
        bool ReplacedUnsynced() const { return m_bReplacedUnsynced; }

    private:
        friend class SafeFileWriter;
        FolderSyncRequired* m_pOuter;
        bool m_bReplacedUnsynced = false;
    };

    // Syncs the folder strFolder, so that the names created, renamed or removed in it last
    // across a power loss (a file's own sync does not carry its name); false with errno
    // set when it cannot. Any thread may call.
    static bool SyncFolder(const zelkString& strFolder);

    // While one lives on a thread, the files that thread's saves replace (each already
    // synced and renamed over, its folder synced) are let go of when the last one ends,
    // not at each save: letting go wakes the closer's thread, which may take the saver's
    // core, so a handling that saves and then replies keeps one around both. They count
    // against the 64 replaced copies held in all; past that a save closes its own at once.
    class ReplacedFilesKept
    {
    public:
        ReplacedFilesKept();
        ~ReplacedFilesKept();
        ReplacedFilesKept(const ReplacedFilesKept&) = delete;
        ReplacedFilesKept& operator=(const ReplacedFilesKept&) = delete;
    };

private:
    // Removes the temporary files of strLocalPath whose writer process no longer exists.
    static void RemoveStaleTemporaryFiles(const zelkString& strLocalPath);

    // A new temporary file beside strLocalPath, open for writing, or -1. The ordinary
    // creation mode (0666 less the umask) is kept, as the replaced file had when it was
    // first written.
    static int CreateTemporaryFile(const zelkString& strLocalPath, zelkString& strTempPath);
};

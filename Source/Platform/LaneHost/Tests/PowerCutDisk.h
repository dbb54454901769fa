// The disk as a power cut leaves it, for the stand-in's tests: while one is kept, what each
// file under its folder held at its last sync (fsync or fdatasync of it, which this test
// program takes in place of the C library's and then passes on) is recorded, and Cut() puts
// every such file back to that, as a power cut would: what was written since its last sync is
// lost, and a file never synced is gone. One at a time.
#pragma once

#include <map>
#include <string>

namespace LaneHostTesting
{

class PowerCutDisk
{
public:
    // Records the syncs of the files under strFolder from now on; each file already there
    // counts as synced as it stands.
    explicit PowerCutDisk(std::string strFolder);
    ~PowerCutDisk();
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    // The power cut: each file under the folder as its last sync left it.
    void Cut();
};

} // namespace LaneHostTesting

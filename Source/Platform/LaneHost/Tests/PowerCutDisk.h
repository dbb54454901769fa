// The disk as a power cut leaves it, for the stand-in's tests: while one is kept, what each
// file under its folder held at its last sync (fsync or fdatasync of it, which this test
// program takes in place of the C library's and then passes on) is recorded, and Cut() puts
// every such file back to that, as a power cut would: what was written since its last sync is
// lost, and a file never synced is gone. One at a time.
#pragma once

#include <functional>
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

    // A state of the disk: what each file under the folder held at its last sync.
    using State = std::map<std::string, std::string>;
    // The state now (a power cut now would leave it).
    State Now() const;
    // From now on, the state at the first sync after which fnWhen holds of the file synced
    // (its path, what it holds) is kept: a power cut right after that sync. Once.
    void KeepStateWhen(std::function<bool(const std::string&, const std::string&)> fnWhen);
    // The state kept; false while none is.
    bool Kept(State& state) const;
    // The power cut that leaves the state: each file under the folder as it holds it, the
    // others gone.
    void CutTo(const State& state);
};

} // namespace LaneHostTesting

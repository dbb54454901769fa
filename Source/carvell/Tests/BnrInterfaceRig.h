// The interface object under test, in-process: a fresh installation tree with a properties
// file, the test time scale, the recycler simulator on a socket beside the folders, and the
// reports the object sends to its result callback.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BnrInterface.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "NoteJournal.h"

namespace CarvellTesting
{

ControlMessagePacketPtr InterfacePacket(ControlMessageType eType, const std::string& strText);

class InterfaceRig
{
public:
    explicit InterfaceRig(const std::string& strProperties, bool bWithSimulator = true);
    // Stops the interface thread; an object whose thread does not end is left alive.
    ~InterfaceRig();

    BnrSimulator& Simulator() { return *m_pSimulator; }
    const InstallationTree& Tree() const { return m_tree; }
    // The journal of the tree's Config folder, which the interface object writes.
    NoteJournal& Journal() { return m_journal; }
    // The journal as a restart of the program finds it: what this run knew of it is gone,
    // the file is read again. The interface object keeps its reference to it.
    void RestartJournal();
    // Makes the interface object; its thread starts opening the recycler.
    BnrInterface& Start(unsigned long ulCallbackGuardWaitMs = CALLBACK_GUARD_WAIT_MS);
    // Start, then wait until the interface thread has finished its start-up.
    BnrInterface& StartOpened(unsigned long ulCallbackGuardWaitMs = CALLBACK_GUARD_WAIT_MS);
    // The object alone: its thread brought the recycler up and was shut down, the library
    // is opened again with the object's callbacks, and the journal and the reports are
    // emptied. Tests then call its operations from their own thread without a second caller.
    BnrInterface& StartQuiet(unsigned long ulCallbackGuardWaitMs = CALLBACK_GUARD_WAIT_MS);
    BnrInterface& Interface() { return *m_pInterface; }
    // Sends the shut-down command and waits for the interface thread's end.
    bool Stop();
    bool WaitForLog(const std::string& strText, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000)) const;
    std::string Log() const;
    std::string HardwareErrorHistory() const;
    // Failure records are counted per process: the text may be in any of the ten.
    bool HasFailureRecord(const std::string& strText) const;
    std::string Property(const char* szSection, const char* szKey) const;
    // The reports sent to the result callback so far (type and text), oldest first.
    static std::vector<std::pair<ControlMessageType, std::string>> Reports();
    static void ClearReports();

private:
    InstallationTree m_tree;
    WorkingFolder m_folder;
    NoteJournal m_journal;
    std::unique_ptr<BnrSimulator> m_pSimulator;
    std::unique_ptr<BnrInterface> m_pInterface;
    bool m_bQuiet = false;
};

} // namespace CarvellTesting

// A fresh installation tree for each test ("Bin" the working folder, "Config", "Capture"
// and "Version" beside it), file helpers, waits on conditions, and the server program run
// as a child process in such a tree.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "NoteJournal.h"

class BnrSimulator;

namespace CarvellTesting
{

// The designed waits divided by this in the child program (CARVELL_TEST_TIME_SCALE).
const int TEST_TIME_SCALE = 20;

// Polls the condition every few milliseconds until it holds or the time-out passes.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

std::string ReadFile(const std::string& strPath);
bool FileExists(const std::string& strPath);
void WriteFile(const std::string& strPath, const std::string& strContents);
std::vector<std::string> SplitLines(const std::string& strText);
size_t CountOccurrences(const std::string& strText, const std::string& strFind);
// Whether the texts occur in the text in this order.
bool InOrder(const std::string& strText, const std::vector<std::string>& texts);

// The values of the notes the simulator took, in ascending order: its ledger, which a
// lane's credits are held to.
std::vector<unsigned long> TakenValues(const BnrSimulator& simulator);

// The slots of the note journal at that path, as the journal's own reader finds them
// (none when there is no file).
std::vector<JournalSlot> JournalSlotsAt(const std::string& strPath);
// The indexes of the slots that hold notes, oldest first.
std::vector<size_t> NoteSlotIndexes(const std::vector<JournalSlot>& slots);
// The marks' cash-in numbers, oldest first.
std::vector<uint32_t> MarkedCashIns(const std::vector<JournalSlot>& slots);
// Whether a note of the journal is not marked as reported.
bool HasUnreportedNote(const std::vector<JournalSlot>& slots);
// The last note of the journal: 'T' taken, 'R' reported, 0 when there is none.
char LastNoteState(const std::vector<JournalSlot>& slots);

// The start of every server message, and a whole message as the lane must receive it.
extern const char EXPECTED_MESSAGE_HEAD[];
std::string ExpectedMessage(const std::string& strEventType, const std::string& strBody);

// A command as the lane sends it.
std::string LaneCommandText(const std::string& strCommand);

// A TCP client of the lane protocol.
// A connected client socket, or -1 with errno set.
int ConnectTo(const char* szAddress, uint16_t nPort);
// Exactly nBytes from the socket, or what came before the time-out or the end.
std::string ReadBytes(int nSocket, size_t nBytes, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
// The text in a frame: five digits of length, then the text.
std::string Frame(const std::string& strText);
// The port the server's endpoint was bound to, from its log; 0 when not yet bound.
uint16_t ListeningPort(const std::string& strLog);
// Moves the test's process into a network namespace of its own, its loopback up, so that a
// server on the protocol's fixed port (7787, without [Network] settings) meets no other
// program's on this machine, nor another checkout's tests. Call it before the test starts
// a thread or a program: those started after share it. Where the system makes none (a user
// namespace refused too) it says why on standard output and the test runs on the machine's
// own network; the cases that listen on the fixed port then take turns (RESOURCE_LOCK).
void UseANetworkOfItsOwn();
// The text of the next whole frame, or "" when none comes within the time-out.
std::string ReadFrameText(int nSocket, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
// Reads frames with next(time left) until one holds the text: that frame, or "" when none
// came within the time-out or the connection ended (next gave "", having had all the time
// left or met the connection's end).
std::string AwaitFrame(const std::function<std::string(std::chrono::milliseconds)>& next, const std::string& strFind,
                       std::chrono::milliseconds timeout);

// Trees are kept, their paths printed, when the function says the running test has failed.
void KeepTreesOfFailedTests(bool (*pCurrentTestFailed)());

// A temporary tree, removed with everything in it at the end (see KeepTreesOfFailedTests).
class InstallationTree
{
public:
    InstallationTree();
    ~InstallationTree();

    std::string Path(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }
    // Writes Config/SystemConfig.ini with that currency (none for an empty code).
    void SetLaneCurrency(const std::string& strCurrency) const;

private:
    std::string m_strRoot;
};

// Runs the test in the tree's Bin folder, with the server's log paths set, and goes back to
// the former folder at the end.
class WorkingFolder
{
public:
    explicit WorkingFolder(const InstallationTree& tree);
    ~WorkingFolder();

private:
    std::string m_strFormer;
};

// The server program started from the tree's Bin folder with the test time scale; its
// standard output and error go to files beside the tree's folders.
class ServerProcess
{
public:
    // A limit on the child's address space (bytes, 0 for none) makes thread stacks fail.
    explicit ServerProcess(const InstallationTree& tree, int nTimeScale = TEST_TIME_SCALE,
                           unsigned long long ulAddressSpaceLimit = 0);
    // The process id, for a look at its signal dispositions.
    pid_t Pid() const { return m_pid; }
    ~ServerProcess();

    std::string Output() const;
    std::string Errors() const;
    bool WaitForOutput(const std::string& strText, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
    void Signal(int nSignal) const;
    // The exit code, or -1 when it did not exit normally within the time-out; then it is killed.
    int WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
    // Whether the child has ended, without waiting.
    bool HasEnded();
    // How the child ended: true when a signal ended it, with that signal.
    bool EndedBySignal(int& nSignal) const;

private:
    const InstallationTree& m_tree;
    pid_t m_pid = -1;
    int m_nStatus = 0;
    bool m_bExited = false;
};

} // namespace CarvellTesting

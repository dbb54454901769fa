/*
 * Gives tests a scratch installation, starts the server program in it as a child process and
 * watches it from outside through log files, the note journal and a TCP socket. An installation
 * tree comes first; the working folder and the server process are built on it and must be gone
 * before it, because its destructor removes the folders. Text flows from the log files through
 * ReadFile into the polling waits, and from the socket through ReadBytes into frames. Failures of
 * the set-up mostly throw, while waits that run out return an empty or negative result for the
 * test to check.
 */
#include "CarvellTestSupport.h"

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppLogging.h"
#include "BnrSimulator.h"
#include "../../Framework/Thessel/Tests/ScratchFolder.h"

namespace CarvellTesting
{

std::vector<unsigned long> TakenValues(const BnrSimulator& simulator)
{
    // Sorted so that a comparison does not depend on the order in which notes went in; equal
    // values stay, so notes of 500, 100 and 500 give 100, 500, 500.
    std::vector<unsigned long> taken;
    for (const auto& entry : simulator.Ledger())
    {
        if (entry.strKind == "taken")
            taken.push_back(entry.ulValue);
    }
    std::sort(taken.begin(), taken.end());
    return taken;
}

std::vector<JournalSlot> JournalSlotsAt(const std::string& strPath)
{
    return ReadJournalSlots(ReadFile(strPath));
}

std::vector<size_t> NoteSlotIndexes(const std::vector<JournalSlot>& slots)
{
    // These are positions in the whole slot list, not among the notes: slots NOTE, MARK, NOTE give
    // 0 and 2, so each result can index the same vector again.
    std::vector<size_t> indexes;
    for (size_t n = 0; n < slots.size(); ++n)
    {
        if (slots[n].eKind == JournalSlot::NOTE)
            indexes.push_back(n);
    }
    return indexes;
}

std::vector<uint32_t> MarkedCashIns(const std::vector<JournalSlot>& slots)
{
    std::vector<uint32_t> numbers;
    for (const JournalSlot& slot : slots)
    {
        if (slot.eKind == JournalSlot::MARK)
            numbers.push_back(slot.record.ulCashInNumber);
    }
    return numbers;
}

bool HasUnreportedNote(const std::vector<JournalSlot>& slots)
{
    return std::any_of(slots.begin(), slots.end(),
                       [](const JournalSlot& slot) { return slot.eKind == JournalSlot::NOTE && !slot.record.bReported; });
}

char LastNoteState(const std::vector<JournalSlot>& slots)
{
    const std::vector<size_t> notes = NoteSlotIndexes(slots);
    // The empty case must be tested first, since back() on an empty vector is undefined. The state
    // is that of the note latest in the slot order, whatever marks follow it.
    return notes.empty() ? 0 : slots[notes.back()].record.bReported ? 'R' : 'T';
}

std::string AwaitFrame(const std::function<std::string(std::chrono::milliseconds)>& next, const std::string& strFind,
                       std::chrono::milliseconds timeout)
{
    // One deadline covers all the frames together, so a stream of other frames cannot prolong the
    // wait. Frames without the text are dropped, and a later call cannot find them again.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const std::string strText =
            next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        if (strText.find(strFind) != std::string::npos)
            return strText;
        // Nothing came in the time left, or the connection ended: no frame will.
        if (strText.empty())
            break;
    }
    return "";
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // The condition is tested before the clock, so it runs at least once even with a zero
        // time-out, and once more after the last sleep. It runs on the caller's thread and may be
        // called many times.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ReadFile(const std::string& strPath)
{
    // A file that cannot be opened yields an empty string, not an error. Callers rely on this when
    // they poll a log the child has not created yet.
    std::ifstream stInput(strPath, std::ios::binary);
    std::ostringstream stContents;
    stContents << stInput.rdbuf();
    return stContents.str();
}

bool InOrder(const std::string& strText, const std::vector<std::string>& texts)
{
    size_t nAt = 0;
    for (const std::string& strPart : texts)
    {
        nAt = strText.find(strPart, nAt);
        if (nAt == std::string::npos)
            return false;
        // The search goes on behind the part just found, so parts cannot overlap: in "aba" the
        // parts "ab" and "ba" are not in order, as only "a" is left after the first.
        nAt += strPart.size();
    }
    return true;
}

const char EXPECTED_MESSAGE_HEAD[] =
    "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>carvell</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>";

std::string ExpectedMessage(const std::string& strEventType, const std::string& strBody)
{
    // The parentheses make a std::string out of the event part first; a character array and a
    // literal cannot be added to each other.
    return EXPECTED_MESSAGE_HEAD + ("<BNREvent><EventType>" + strEventType + "</EventType></BNREvent>") + strBody +
           "</KWVMessage>";
}

std::string LaneCommandText(const std::string& strCommand)
{
    return "<BNRCommand><Command>" + strCommand + "</Command><MsgSource>Lane</MsgSource></BNRCommand>";
}

uint16_t ListeningPort(const std::string& strLog)
{
    const std::string strBound = "bound to 127.0.0.1 Port ";
    const size_t nAt = strLog.find(strBound);
    // stoul stops at the first character that is not a digit, so the rest of the log may follow
    // the number. The first such line of the log counts.
    return nAt == std::string::npos ? 0 : static_cast<uint16_t>(std::stoul(strLog.substr(nAt + strBound.size())));
}

namespace
{

// One write of the text to a file of /proc, which takes a map in one write only.
bool WriteProcFile(const std::string& strPath, const std::string& strText)
{
    const int nFile = ::open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (nFile == -1)
        return false;
    const bool bWritten = ::write(nFile, strText.data(), strText.size()) == static_cast<ssize_t>(strText.size());
    ::close(nFile);
    return bWritten;
}

// The network namespace made, or why none could be.
std::string EnterNetworkNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0)
    {
        // Without the right to make one, a user namespace of its own gives it; the test's
        // user stays itself there, so the files it writes keep their owner.
        const std::string strFirst = std::strerror(errno);
        // Both ids are read before the call below: inside a new user namespace without maps,
        // getuid and getgid return the overflow id instead.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return std::string("unshare(CLONE_NEWNET): ") + strFirst + "; with CLONE_NEWUSER: " + std::strerror(errno);
        // The order matters: the kernel lets an unprivileged process write gid_map only after
        // setgroups is denied. A map line holds the id inside, the id outside and a count, so user
        // 1000 writes "1000 1000 1".
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return std::string("the user namespace's maps: ") + std::strerror(errno);
    }
    // A new namespace's loopback is down.
    const int nSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Nothing is sent through this socket; the interface ioctls just need some socket of the new
    // namespace to work on.
    if (nSocket == -1)
        return std::string("socket(): ") + std::strerror(errno);
    ifreq request{};
    // The structure is zeroed and one byte is left out of the copy, so the name stays terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string strWhy;
    if (::ioctl(nSocket, SIOCGIFFLAGS, &request) != 0)
        strWhy = std::string("the loopback's flags: ") + std::strerror(errno);
    else
    {
        // The flags are read first and only IFF_UP is added, so the interface's other flags
        // survive the write.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(nSocket, SIOCSIFFLAGS, &request) != 0)
            strWhy = std::string("the loopback up: ") + std::strerror(errno);
    }
    ::close(nSocket);
    return strWhy;
}

} // namespace

// Failure is reported but does not end the test. Linux refuses a new user namespace to a process
// with several threads, another reason to call this before any thread starts.
void UseANetworkOfItsOwn()
{
    const std::string strWhy = EnterNetworkNamespace();
    if (!strWhy.empty())
        std::printf("No network of its own (%s): the test runs on the machine's network\n", strWhy.c_str());
}

// The address must be numeric IPv4 text, as no name is looked up. The caller owns the returned
// socket and closes it.
int ConnectTo(const char* szAddress, uint16_t nPort)
{
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    ::inet_pton(AF_INET, szAddress, &address.sin_addr);
    if (::connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        // close() may overwrite errno, so the reason for the failed connection is saved across it.
        const int nError = errno;
        ::close(nSocket);
        errno = nError;
        return -1;
    }
    return nSocket;
}

std::string ReadBytes(int nSocket, size_t nBytes, std::chrono::milliseconds timeout)
{
    std::string strBytes;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (strBytes.size() < nBytes)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{nSocket, POLLIN, 0};
        // The time left is checked before the call because poll takes a negative time-out as "wait
        // for ever".
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        // Never asks for more than is still missing, so bytes of the next frame stay in the socket
        // for the next call. For 5000 bytes the requests are at most 4096 and then, if that came
        // in full, 904.
        const size_t nWanted = std::min(sizeof(buffer), nBytes - strBytes.size());
        const ssize_t nRead = ::recv(nSocket, buffer, nWanted, 0);
        // Zero means the other side closed the connection, a negative value an error; either way
        // the bytes collected so far are returned.
        if (nRead <= 0)
            break;
        strBytes.append(buffer, static_cast<size_t>(nRead));
    }
    return strBytes;
}

// "hello" becomes "00005hello". The length counts bytes, not characters, and the text may have at
// most 99999 of them, since the reader takes exactly five digits.
std::string Frame(const std::string& strText)
{
    char szHeader[8];
    std::snprintf(szHeader, sizeof(szHeader), "%05u", static_cast<unsigned>(strText.size()));
    return szHeader + strText;
}

// The header and the text are each given the full time-out, so a call can last up to twice as
// long. A header that does not start with a number makes stoul throw.
std::string ReadFrameText(int nSocket, std::chrono::milliseconds timeout)
{
    const std::string strHeader = ReadBytes(nSocket, 5, timeout);
    if (strHeader.size() != 5)
        return "";
    return ReadBytes(nSocket, static_cast<size_t>(std::stoul(strHeader)), timeout);
}

bool FileExists(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0;
}

void WriteFile(const std::string& strPath, const std::string& strContents)
{
    std::ofstream stOutput(strPath, std::ios::binary | std::ios::trunc);
    stOutput << strContents;
    // A failed open also leaves the stream in a failed state, so this one check covers it too.
    if (!stOutput)
        throw std::runtime_error("cannot write " + strPath);
}

std::vector<std::string> SplitLines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream stInput(strText);
    std::string strLine;
    // A final line break adds no empty line: "a\nb\n" gives two lines, and an empty text gives
    // none.
    while (std::getline(stInput, strLine))
        lines.push_back(strLine);
    return lines;
}

size_t CountOccurrences(const std::string& strText, const std::string& strFind)
{
    size_t nCount = 0;
    // Moves on by one character only, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t nPos = strText.find(strFind); nPos != std::string::npos; nPos = strText.find(strFind, nPos + 1))
        ++nCount;
    return nCount;
}

namespace
{

// Called by nftw for each entry. FTW_DEPTH delivers a folder after its contents, when remove() can
// delete it, and FTW_PHYS keeps the walk from following symbolic links out of the tree. A result
// other than zero ends the walk.
int RemoveEntry(const char* szPath, const struct stat*, int, struct FTW*)
{
    return ::remove(szPath);
}

} // namespace

InstallationTree::InstallationTree()
{
    // The root must be set before the loop, because Path() builds on it.
    m_strRoot = MakeScratchFolder("carvell-");
    for (const char* szFolder : {"Bin", "Config", "Capture", "Version"})
        ::mkdir(Path(szFolder).c_str(), 0777);
}

namespace
{

// While this is null, trees are removed whatever the test's result. It is asked when a tree is
// destroyed, so the failure must be recorded by then.
bool (*g_pCurrentTestFailed)() = nullptr;

// The end of a kept log, printed with the test's output: a failure on a machine whose
// temporary folder is gone afterwards is told by that output alone.
void PrintTail(const std::string& strPath, size_t nLines)
{
    if (::access(strPath.c_str(), R_OK) != 0)
        return;
    const std::string strText = ReadFile(strPath);
    size_t nStart = strText.size();
    size_t nSeen = 0;
    // Walks back until one line break more than nLines is seen, because the one ending the last
    // line counts too. With nLines 2, "a\nb\nc\n" has its third break from the end after "a", and
    // the output starts at "b". A text with fewer breaks is printed whole.
    while (nStart != 0 && nSeen <= nLines)
    {
        --nStart;
        if (strText[nStart] == '\n' && ++nSeen > nLines)
        {
            ++nStart;
            break;
        }
    }
    std::printf("--- the last lines of %s ---\n%s\n--- end of %s ---\n", strPath.c_str(), strText.substr(nStart).c_str(),
                strPath.c_str());
}

} // namespace

void KeepTreesOfFailedTests(bool (*pCurrentTestFailed)())
{
    g_pCurrentTestFailed = pCurrentTestFailed;
}

InstallationTree::~InstallationTree()
{
    // The server's logs of a failed test stay for a look.
    if (g_pCurrentTestFailed != nullptr && g_pCurrentTestFailed())
    {
        std::printf("The tree of the failed test is kept with the server's logs: %s\n", m_strRoot.c_str());
        PrintTail(Path("stderr.txt"), 20);
        PrintTail(Path("stdout.txt"), 20);
        PrintTail(Path("Capture/BnrInterface.0"), 60);
        return;
    }
    ::nftw(m_strRoot.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void InstallationTree::SetLaneCurrency(const std::string& strCurrency) const
{
    // The section heading is written even for an empty code, so the file then exists without a
    // LocalCurrency entry.
    std::string strContents = "[SystemConfig]\n";
    if (!strCurrency.empty())
        strContents += "LocalCurrency=" + strCurrency + "\n";
    // Replaced whole, so that a server polling the file never reads half of it.
    const std::string strTemporary = Path("Config/SystemConfig.ini.new");
    WriteFile(strTemporary, strContents);
    // rename() replaces the target in one step only within one file system, which the temporary
    // file's place in the same folder ensures.
    if (::rename(strTemporary.c_str(), Path("Config/SystemConfig.ini").c_str()) != 0)
        throw std::runtime_error("cannot replace SystemConfig.ini");
}

// The working folder belongs to the whole process, so relative paths in every thread change with
// it, and nested objects must end in reverse order.
WorkingFolder::WorkingFolder(const InstallationTree& tree)
{
    char szFormer[4096];
    if (::getcwd(szFormer, sizeof(szFormer)) == nullptr || ::chdir(tree.Path("Bin").c_str()) != 0)
        throw std::runtime_error("cannot change the working folder");
    m_strFormer = szFormer;
    AppLogging().Initialize();
}

WorkingFolder::~WorkingFolder()
{
    // A destructor must not throw, so a failed return is only printed.
    if (::chdir(m_strFormer.c_str()) != 0)
        std::perror("chdir");
}

// Keeps a reference to the tree, which must therefore outlive this object. The constructor returns
// right after the fork, so the server may not be running yet; wait for its output before
// connecting.
ServerProcess::ServerProcess(const InstallationTree& tree, int nTimeScale, unsigned long long ulAddressSpaceLimit)
    : m_tree(tree)
{
    const std::string strOutput = tree.Path("stdout.txt");
    const std::string strErrors = tree.Path("stderr.txt");
    const std::string strBin = tree.Path("Bin");
    // The environment is made before the fork: the child only calls async-signal-safe functions.
    const std::string strScale = "CARVELL_TEST_TIME_SCALE=" + std::to_string(nTimeScale);
    // Holds pointers only, into environ and strScale, which must stay unchanged until the fork. An
    // inherited time scale is left out so that the child sees just the one added here, and execve
    // needs the closing null.
    std::vector<char*> environment;
    for (char** pp = environ; *pp != nullptr; ++pp)
    {
        if (std::string(*pp).rfind("CARVELL_TEST_TIME_SCALE=", 0) != 0)
            environment.push_back(*pp);
    }
    environment.push_back(const_cast<char*>(strScale.c_str()));
    environment.push_back(nullptr);
    char* const arguments[] = {const_cast<char*>(CARVELL_PROGRAM), nullptr};
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0)
    {
        // Only async-signal-safe calls from here on.
        const int fdOut = ::open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int fdErr = ::open(strErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // _exit skips the exit handlers and the stdio buffers copied from the test's process,
        // which would otherwise run or be written twice. A set-up failure thus shows as exit code
        // 127.
        if (fdOut < 0 || fdErr < 0 || ::dup2(fdOut, STDOUT_FILENO) < 0 || ::dup2(fdErr, STDERR_FILENO) < 0 ||
            ::chdir(strBin.c_str()) != 0)
            ::_exit(127);
        if (ulAddressSpaceLimit != 0)
        {
            // Thread stacks as large as the whole limit cannot be mapped.
            struct rlimit limit;
            // Limits survive execve, so the server inherits them, while the test's own process
            // keeps its limits because this runs in the child.
            limit.rlim_cur = limit.rlim_max = ulAddressSpaceLimit;
            ::setrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = limit.rlim_max = ulAddressSpaceLimit;
            ::setrlimit(RLIMIT_STACK, &limit);
        }
        ::execve(CARVELL_PROGRAM, arguments, environment.data());
        ::_exit(127);
    }
}

ServerProcess::~ServerProcess()
{
    // A child already reaped must not be signalled, as its process id may have been given to
    // another process. Waiting after the kill leaves no zombie and ensures that the server has
    // stopped before its tree is removed.
    if (m_pid > 0 && !m_bExited)
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_nStatus, 0);
    }
}

std::string ServerProcess::Output() const
{
    return ReadFile(m_tree.Path("stdout.txt"));
}

std::string ServerProcess::Errors() const
{
    return ReadFile(m_tree.Path("stderr.txt"));
}

bool ServerProcess::WaitForOutput(const std::string& strText, std::chrono::milliseconds timeout) const
{
    // Reads the whole file anew at each poll and matches text anywhere in it, so output from
    // before the call counts as well.
    return WaitFor([&] { return Output().find(strText) != std::string::npos; }, timeout);
}

void ServerProcess::Signal(int nSignal) const
{
    ::kill(m_pid, nSignal);
}

int ServerProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const bool bEnded = WaitFor(
        [&] {
            // A child can be reaped only once; a further waitpid would fail. The flag remembers
            // it, so this method and HasEnded can be called again in either order.
            if (m_bExited)
                return true;
            const pid_t pid = ::waitpid(m_pid, &m_nStatus, WNOHANG);
            m_bExited = (pid == m_pid);
            return m_bExited;
        },
        timeout);
    if (!bEnded)
        return -1;
    // A time-out and an end by a signal both give -1; HasEnded and EndedBySignal tell them apart.
    return WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1;
}

bool ServerProcess::HasEnded()
{
    if (!m_bExited && ::waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid)
        m_bExited = true;
    return m_bExited;
}

bool ServerProcess::EndedBySignal(int& nSignal) const
{
    // The status means something only once WaitForExit or HasEnded has reaped the child, so one of
    // them must come first. When the result is false, nSignal is left as it was.
    if (!m_bExited || !WIFSIGNALED(m_nStatus))
        return false;
    nSignal = WTERMSIG(m_nStatus);
    return true;
}

} // namespace CarvellTesting

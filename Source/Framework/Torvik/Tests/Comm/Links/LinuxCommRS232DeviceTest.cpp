// The serial comm handler on real pseudo-terminals, driven call by call: port names and
// "Auto-detect", opening with the configured line, the monitor and reads with and without
// an end byte, write pacing, the clear-to-send test, closing (descriptor 0 and long names
// included), the timer ids and the resend engine against a comm thread that is not
// running, whose event queue shows what the handler posted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommBinaryTransformer_SerialDevice_Protocol.h"
#include "CommThread.h"
#include "FramerTestFixture.h"
#include "LinuxCommRS232Device.h"
#include "SerialDataPacket.h"
#include "SerialTestSupport.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"

namespace
{

using SerialTesting::Clock;
using SerialTesting::kWaitMs;
using SerialTesting::LoadParameters;
using SerialTesting::PtyPair;
using SerialTesting::SerialParameters;

// The handler with the modem lines a test sets.
class ModemLineDevice : public LinuxCommRS232Device
{
public:
    using LinuxCommRS232Device::LinuxCommRS232Device;
    // The clear-to-send check asks for the lines through this override. The count of queries lets
    // a test show that a handler without hardware flow control never asked.
    bool GetModemLines(int& nLines) override
    {
        ++m_nQueries;
        nLines = m_nLines;
        return true;
    }
    int m_nLines = 0;
    int m_nQueries = 0;
};

// The handler with the output queue a test scripts: each look takes the next count, the
// last one standing.
class QueuedOutputDevice : public LinuxCommRS232Device
{
public:
    using LinuxCommRS232Device::LinuxCommRS232Device;
    bool GetQueuedOutput(int& nBytes) override
    {
        // Emptiness is tested first, because size() - 1 on an empty vector would wrap to a huge
        // index. With {600, 300, 100, 0} looks 0 to 3 return those values in turn, and look 4 and
        // later keep returning 0. With {500} the answer is 500 for good.
        nBytes = m_vQueued.empty() ? 0 : m_vQueued[std::min(m_nLooks, m_vQueued.size() - 1)];
        ++m_nLooks;
        return true;
    }
    std::vector<int> m_vQueued;
    // Kept as size_t so that std::min gets two arguments of one type.
    size_t m_nLooks = 0;
};

// A framer whose packets are equal when their bytes are.
class ComparingFramer : public CommBinaryTransformer_SerialDevice_Protocol
{
public:
    bool ComparePackets(EventPacket* pNew, EventPacket* pLast) override
    {
        // A packet of another type casts to null. The null tests and the size test in the return
        // run before any byte is touched, so mixed or null packets simply compare as different.
        SerialDataPacket* pA = dynamic_cast<SerialDataPacket*>(pNew);
        SerialDataPacket* pB = dynamic_cast<SerialDataPacket*>(pLast);
        return pA != nullptr && pB != nullptr && pA->GetDataSize() == pB->GetDataSize() &&
               std::string(reinterpret_cast<char*>(pA->GetData()), static_cast<size_t>(pA->GetDataSize())) ==
                   std::string(reinterpret_cast<char*>(pB->GetData()), static_cast<size_t>(pB->GetDataSize()));
    }
};

// A comm thread that is never started: the handler's parent, with its queues in view.
class StepThread : public CommThread
{
public:
    // The framer decides which requests count as equal, so the duplicate test compares plain bytes
    // here.
    StepThread() { m_binary_transformer = new ComparingFramer(); }
    // The handler belongs to the fixture's m_pDevice. The pointer is cleared before the base
    // destructor runs, so the thread cannot act on a handler it does not own.
    ~StepThread() override { m_comm = nullptr; }

    // Puts a request among the buffered writes, as if it were waiting its turn. A resend later
    // moves it to the event queue, so the pointer is handed over and the test must not delete it.
    void Wait(EventPacket* pPacket) { m_bufferedWritesQueue.enqueue(pPacket, false, false); }
    // Every packet in the event queue, front first; the caller owns them.
    std::vector<std::unique_ptr<EventPacket>> TakeQueued()
    {
        std::vector<std::unique_ptr<EventPacket>> vPackets;
        // Relies on dequeue(false) giving null once the queue is empty, which ends the loop. Each
        // packet is wrapped as it comes out, and TearDown's count of live packets would show one
        // that was lost.
        while (EventPacket* pPacket = m_Eventque.dequeue(false))
            vPackets.emplace_back(pPacket);
        return vPackets;
    }
    size_t Waiting() { return m_bufferedWritesQueue.getSize(); }
};

// Returns a bare pointer that the caller must wrap, queue or hand to the handler. The default
// source name matters to the resend tests, which check that a resend carries another one.
SerialDataPacket* NewRequest(const std::string& strData, const char* szSource = "Device")
{
    SerialDataPacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, szSource);
    // The length goes along with the pointer, so request bytes are not limited to text without
    // zeros.
    pPacket->SetData(reinterpret_cast<const BYTE*>(strData.data()), static_cast<LONG>(strData.size()));
    return pPacket;
}

// A packet of another type, or one without data, gives an empty string, so a wrong packet shows up
// as a failed comparison instead of a null access.
std::string DataOf(EventPacket* pPacket)
{
    SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket);
    if (pSerial == nullptr || pSerial->GetDataSize() <= 0)
        return std::string();
    return std::string(reinterpret_cast<char*>(pSerial->GetData()), static_cast<size_t>(pSerial->GetDataSize()));
}

// Counts the entries of /proc/self/fd. The descriptor that lists the folder is itself among them,
// so the number is one too high on each call: compare two results, don't read one as an absolute
// count.
int OpenDescriptors()
{
    int nCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        (void)entry;
        ++nCount;
    }
    return nCount;
}

class LinuxCommRS232DeviceTest : public FramerTestFixture
{
protected:
    void SetUp() override
    {
        FramerTestFixture::SetUp();
        // A fatal failure here skips the test body, so no test runs on a missing terminal pair.
        ASSERT_TRUE(m_pty.Valid());
        // Manual-reset events, unset at first: a signal stays up after a wait, so a test that
        // waits for a second arrival has to call ResetEvent in between.
        m_hRead = ThreadBase::CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_hWrite = ThreadBase::CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_hComm = ThreadBase::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override
    {
        // The handler goes first: it was built on the bare pointer to m_pParams and was given the
        // three event handles, so these must outlive it.
        m_pDevice.reset();
        m_pParams.reset();
        ThreadBase::CloseHandle(m_hRead);
        ThreadBase::CloseHandle(m_hWrite);
        ThreadBase::CloseHandle(m_hComm);
        FramerTestFixture::TearDown();
    }

    // A handler on the pair's slave with the serial settings given, its events set.
    template <class Device = LinuxCommRS232Device>
    Device* Make(const std::string& strSerial = "<BaudRate>115200</BaudRate>", const std::string& strPort = "")
    {
        // An empty port name stands for the pair's slave. Tests that need a link or a missing port
        // pass their own.
        m_pParams = LoadParameters(SerialParameters(strPort.empty() ? m_pty.SlavePath() : strPort, strSerial));
        EXPECT_NE(nullptr, m_pParams);
        Device* pDevice = new Device(m_pParams.get());
        // m_pDevice owns the handler and the returned pointer is borrowed. Another Make, or a
        // reset of m_pDevice, ends the previous handler, and pointers to it are dead from then on.
        m_pDevice.reset(pDevice);
        pDevice->SetReadEventHandle(m_hRead);
        pDevice->SetWriteEventHandle(m_hWrite);
        pDevice->SetCOMMEventHandle(m_hComm);
        return pDevice;
    }

    // Both answers are needed: ClientConnectToServer also returns true when the port opened but
    // its line could not be set, and then IsConnected is false.
    bool Connect(LinuxCommRS232Device& device)
    {
        zelkString strFailure;
        return device.ClientConnectToServer(strFailure) && device.IsConnected();
    }

    // Zero is the result for a signalled event. The event is left set, so a second call returns at
    // once unless it was reset.
    bool WaitForRead() { return ThreadBase::WaitForSingleObject(m_hRead, kWaitMs) == 0; }

    PtyPair m_pty;
    HANDLE m_hRead = nullptr;
    HANDLE m_hWrite = nullptr;
    HANDLE m_hComm = nullptr;
    std::unique_ptr<CommParametersType> m_pParams;
    std::unique_ptr<LinuxCommRS232Device> m_pDevice;
};

TEST_F(LinuxCommRS232DeviceTest, PortNamesResolveToSerialDeviceNodesOrPassUnchanged)
{
    // Resolving a name needs no open port, so the handler is not connected here.
    LinuxCommRS232Device* pDevice = Make();
    // Long enough to show that neither the result nor the search for COM depends on a short name.
    const std::string strLong(400, 'x');
    // The node number is the port number less one, so COM3 gives ttyS2 and a bare 4 gives ttyS3.
    // COM0 stays at ttyS0 instead of going negative, while a bare 0 is left as it is. COM is found
    // behind other text too: 400 letters and then COM12 give ttyS11.
    const struct
    {
        std::string strName;
        std::string strNode;
    } rows[] = {
        {"COM1", "/dev/ttyS0"}, {"COM0", "/dev/ttyS0"},     {"COM3", "/dev/ttyS2"}, {"COM-2", "COM-2"},
        {"2", "/dev/ttyS1"},    {"4", "/dev/ttyS3"},       {"0", "0"},             {"", ""},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/" + strLong, "/dev/" + strLong}, {strLong + "COM12", "/dev/ttyS11"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.strNode, std::string(pDevice->ResolvePortNameIssue(row.strName.c_str()))) << row.strName;
    // The counted texts hold the port name, so a message about another row's name does not match.
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Non-numeric port resolve step skipped: /dev/ttyUSB0 "));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Port Name modified: COM3 == /dev/ttyS2 "));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Port Name un-modified: COM-2 == COM-2 "));
}

TEST_F(LinuxCommRS232DeviceTest, OpeningAppliesTheConfiguredLineAndASecondAttemptTouchesNothing)
{
    // Termios has no constant for 14400, and the test expects the next speed up, 19200, in both
    // directions.
    LinuxCommRS232Device* pDevice =
        Make("<BaudRate>14400</BaudRate><Parity>ODD</Parity><DataBits>7</DataBits><StopBits>TWO</StopBits>"
             "<Control>HARDWARE</Control>");
    ASSERT_TRUE(Connect(*pDevice));
    // A pseudo-terminal keeps 8 data bits without parity enabled whatever it is given: the
    // loader's tests check those two in the setting it applies.
    const termios line = m_pty.SlaveSettings();
    EXPECT_EQ(static_cast<speed_t>(B19200), ::cfgetospeed(&line));
    EXPECT_EQ(static_cast<speed_t>(B19200), ::cfgetispeed(&line));
    // PARODD stands in for the parity setting, since the terminal does not keep the bit that
    // enables parity.
    EXPECT_NE(0u, line.c_cflag & PARODD);
    EXPECT_NE(0u, line.c_cflag & CSTOPB);
    EXPECT_NE(0u, line.c_cflag & CRTSCTS);
    // One byte is enough for a read to return. VTIME counts in tenths of a second, so 50 means
    // five seconds.
    EXPECT_EQ(1, line.c_cc[VMIN]);
    EXPECT_EQ(50, line.c_cc[VTIME]);
    EXPECT_EQ(m_pty.SlavePath(), std::string(pDevice->GetCommID()));

    // Taken with the port open, as the base for both later comparisons: equal after a second
    // attempt, smaller after a close.
    const int nOpen = OpenDescriptors();
    EXPECT_TRUE(Connect(*pDevice));
    EXPECT_EQ(nOpen, OpenDescriptors());
    // One message of each kind although Connect ran twice: the second attempt returned before it
    // got to the opening.
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Attempting to open port [" + m_pty.SlavePath()));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "returning Open Success [" + m_pty.SlavePath()));

    // A close stops the monitor and closes the port; the next open announces itself again.
    pDevice->CloseConnection();
    EXPECT_FALSE(pDevice->IsConnected());
    // Asks for fewer descriptors, not for an exact number, so the test does not depend on how many
    // the handler holds while connected.
    EXPECT_GT(nOpen, OpenDescriptors());
    ASSERT_TRUE(Connect(*pDevice));
    EXPECT_EQ(2, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Attempting to open port [" + m_pty.SlavePath()));
}

TEST_F(LinuxCommRS232DeviceTest, AFailedOpenOrALineThatCannotBeSetLeavesTheHandlerNotConnected)
{
    // A name next to the real slave that does not exist, so open itself fails.
    LinuxCommRS232Device* pMissing = Make("<BaudRate>9600</BaudRate>", m_pty.SlavePath() + "-missing");
    zelkString strFailure;
    EXPECT_FALSE(pMissing->ClientConnectToServer(strFailure));
    // 2 is ENOENT, the system's error number for a missing file, appended to the message.
    EXPECT_EQ("open failed:: 2", std::string(strFailure));
    EXPECT_FALSE(pMissing->IsConnected());

    // Without serial parameters the loader applies nothing: the port is closed again.
    m_pParams = LoadParameters("<FileName>" + m_pty.SlavePath() + "</FileName>");
    ASSERT_NE(nullptr, m_pParams);
    m_pDevice.reset(new LinuxCommRS232Device(m_pParams.get()));
    // Taken before the attempt, so the equal count afterwards proves that the port opened in
    // between was closed again.
    const int nOpen = OpenDescriptors();
    // True reports the opening alone. The line was not set up, which IsConnected tells, so a
    // caller has to look at both.
    EXPECT_TRUE(m_pDevice->ClientConnectToServer(strFailure));
    EXPECT_FALSE(m_pDevice->IsConnected());
    EXPECT_EQ(nOpen, OpenDescriptors());
}

TEST_F(LinuxCommRS232DeviceTest, AutoDetectFindsTheDeviceLinkAndLooksAgainAfterAFailedOpen)
{
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("serial-devices-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The device folder is shared by the whole process, not held per handler. It is set before the
    // first handler is built, because the constructor already looks there, and it is put back at
    // the end of the test.
    SupportFunc::SetDeviceFolder(folder.string().c_str());
    const std::string strLink = (folder / "ttyUSB-0403:6001").string();

    m_pParams = LoadParameters(SerialParameters("Auto-detect", "<BaudRate>9600</BaudRate>", "USB Serial Port"));
    ASSERT_NE(nullptr, m_pParams);
    m_pDevice.reset(new LinuxCommRS232Device(m_pParams.get()));
    // With nothing found the configured text stays as the port name, and the next connect tries to
    // open that text and fails.
    EXPECT_EQ("Auto-detect", std::string(m_pDevice->GetCommID()));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unable to get virtual port for 'USB Serial Port'"));
    zelkString strFailure;
    EXPECT_FALSE(m_pDevice->ClientConnectToServer(strFailure));

    // The device appears: the failed attempt finds it, the next one opens it.
    std::filesystem::create_symlink(m_pty.SlavePath(), strLink);
    EXPECT_FALSE(m_pDevice->ClientConnectToServer(strFailure));
    // The attempt failed on the old name, and the lookup that followed replaced it. That is why
    // the name is right here while the port is still closed.
    EXPECT_EQ(strLink, std::string(m_pDevice->GetCommID()));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                       "Virtual port for 'USB Serial Port' is '" + strLink + "'"));
    EXPECT_TRUE(m_pDevice->ClientConnectToServer(strFailure));
    EXPECT_TRUE(m_pDevice->IsConnected());

    // A handler made while the link exists takes it at once.
    std::unique_ptr<LinuxCommRS232Device> pFound(new LinuxCommRS232Device(m_pParams.get()));
    // The constructor alone does the lookup: this handler is never connected.
    EXPECT_EQ(strLink, std::string(pFound->GetCommID()));

    // Both handlers are gone before the folder setting is restored and the link they name is
    // deleted.
    m_pDevice.reset();
    pFound.reset();
    SupportFunc::SetDeviceFolder("/dev");
    // Removes the link itself, not the terminal it points at: remove_all does not follow symbolic
    // links.
    std::filesystem::remove_all(folder);
}

TEST_F(LinuxCommRS232DeviceTest, APortNameOfAnyLengthOpens)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("serial-long-" + std::to_string(::getpid()));
    // Keeps the root before the loop lengthens the path, so the whole tree can be removed by one
    // call.
    const std::filesystem::path top = folder;
    // Four parts of 100 letters each: a single part must stay under the file system's limit for
    // one name (255 on common ones), so the length comes from nesting.
    for (int i = 0; i < 4; ++i)
        folder /= std::string(100, static_cast<char>('a' + i));
    std::filesystem::create_directories(folder);
    const std::string strLink = (folder / "port").string();
    // Four parts with their slashes make 404 characters before the temporary folder and the link's
    // own name are added. The check keeps the test from passing on a short path.
    ASSERT_GT(strLink.size(), 400u);
    std::filesystem::create_symlink(m_pty.SlavePath(), strLink);

    LinuxCommRS232Device* pDevice = Make("<BaudRate>9600</BaudRate>", strLink);
    EXPECT_TRUE(Connect(*pDevice));
    EXPECT_EQ(strLink, std::string(pDevice->GetCommID()));
    m_pDevice.reset();
    std::filesystem::remove_all(top);
}

// A port opened as descriptor 0 is watched and closed like any other.
TEST_F(LinuxCommRS232DeviceTest, APortOpenedAsDescriptorZeroIsWatchedAndClosed)
{
    // Open takes the lowest free descriptor, so with 0 closed the port gets 0. The copy made here
    // is what restores standard input at the end.
    const int nSavedInput = ::dup(0);
    ASSERT_GE(nSavedInput, 0);
    ::close(0);
    LinuxCommRS232Device* pDevice = Make();
    // From here to the restoring of descriptor 0 results are only collected in variables. A fatal
    // assertion would return early and leave the remaining tests without their standard input.
    const bool bConnected = Connect(*pDevice);
    // F_GETFD fails on a closed descriptor. Success means that 0 is in use again, taken since it
    // was closed above.
    const bool bIsZero = ::fcntl(0, F_GETFD) >= 0;
    bool bSignalled = false;
    int nRead = 0;
    if (bConnected)
    {
        m_pty.Write("xyz");
        bSignalled = WaitForRead();
        pDevice->GetLastReadResults(nRead);
    }
    pDevice->CloseConnection();
    // Has to be asked before the saved input is copied back, which would fill descriptor 0 again.
    const bool bClosed = ::fcntl(0, F_GETFD) < 0;
    ::dup2(nSavedInput, 0);
    ::close(nSavedInput);

    EXPECT_TRUE(bConnected);
    EXPECT_TRUE(bIsZero);
    EXPECT_TRUE(bSignalled);
    EXPECT_EQ(3, nRead);
    EXPECT_TRUE(bClosed);
}

TEST_F(LinuxCommRS232DeviceTest, WithoutAnEndByteEachArrivalIsSignalledOnceAndReadAsItCame)
{
    LinuxCommRS232Device* pDevice = Make();
    ASSERT_TRUE(Connect(*pDevice));
    // The second round shows that the monitor goes on watching after a read has been taken.
    for (const std::string strData : {"first", "second piece"})
    {
        SCOPED_TRACE(strData);
        m_pty.Write(strData);
        ASSERT_TRUE(WaitForRead());
        EXPECT_TRUE(pDevice->IsReadPending());
        // 2 while an arrival waits to be read, 1 once it has been taken, as the end of the round
        // checks.
        EXPECT_EQ(2, pDevice->ProcessCommEvent());
        // Cleared while the read is still pending. After GetLastReadData has released the monitor
        // a new arrival may signal, and a reset at that point could wipe that signal out.
        ThreadBase::ResetEvent(m_hRead);
        int nRead = 0;
        pDevice->GetLastReadResults(nRead);
        ASSERT_EQ(static_cast<int>(strData.size()), nRead);
        // A smaller buffer takes only its size; the monitor is released all the same.
        char buffer[4] = {0};
        pDevice->GetLastReadData(buffer, sizeof(buffer));
        // The buffer holds four bytes, so the rounds give "firs" and "seco", although the count
        // reported before was the full 5 and 12.
        EXPECT_EQ(strData.substr(0, 4), std::string(buffer, 4));
        EXPECT_FALSE(pDevice->IsReadPending());
        EXPECT_EQ(1, pDevice->ProcessCommEvent());
    }
    // A read with nothing waiting pauses and gives nothing.
    int nRead = -1;
    // No end byte is configured, so an empty read is no error: the count is set to 0 and nothing
    // is thrown. Starting from -1 shows that the handler wrote the value.
    pDevice->GetLastReadResults(nRead);
    EXPECT_EQ(0, nRead);
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "GetLastReadResults: no data on first read 11"));
}

TEST_F(LinuxCommRS232DeviceTest, WithAnEndByteAFrameInPiecesIsReadWhole)
{
    LinuxCommRS232Device* pDevice = Make("<PortLoaderFactoryName>TorvikFactory</PortLoaderFactoryName>"
                                         "<PortLoaderFactoryMethod>GetNewBaseRS232PortLoader</PortLoaderFactoryMethod>"
                                         "<Stxchar>02</Stxchar><Etxchar>03</Etxchar><BaudRate>115200</BaudRate>");
    // Logged by the time Make returns, before the port is opened, so the end byte is known from
    // the first read on.
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "serial port setup stxchar = 02, etxchar = 03"));
    ASSERT_TRUE(Connect(*pDevice));
    // The second piece holds the end byte in its middle: the read goes on.
    const std::vector<std::string> vPieces{"\x02\x0a", "ab\x03" "cd", "ef\x03"};
    // Start byte and one more, no end byte: enough to signal the arrival, not enough to finish the
    // read.
    m_pty.Write(vPieces[0]);
    ASSERT_TRUE(WaitForRead());
    // The read below keeps the test's thread busy until the end byte comes, so the other pieces
    // need a thread of their own. Each is written after the one before was taken; otherwise they
    // could arrive as one block and the end byte in the middle would prove nothing.
    std::thread feeder([&] {
        for (size_t i = 1; i < vPieces.size(); ++i)
        {
            m_pty.WaitUntilTaken();
            m_pty.Write(vPieces[i]);
        }
    });
    int nRead = 0;
    pDevice->GetLastReadResults(nRead);
    // The thread uses the pair and the pieces by reference, so it is joined before anything else
    // happens to them.
    feeder.join();
    std::vector<char> buffer(64);
    pDevice->GetLastReadData(buffer.data(), static_cast<int>(buffer.size()));
    // 2 + 5 + 3 bytes, ten in all. A read that stopped at the first end byte it saw would have
    // ended inside the second piece.
    EXPECT_EQ(vPieces[0] + vPieces[1] + vPieces[2], std::string(buffer.data(), static_cast<size_t>(nRead)));
}

TEST_F(LinuxCommRS232DeviceTest, AFrameWhoseEndNeverComesFailsTheReadOnTheEleventhEmptyRead)
{
    LinuxCommRS232Device* pDevice = Make("<PortLoaderFactoryName>TorvikFactory</PortLoaderFactoryName>"
                                         "<PortLoaderFactoryMethod>GetNewBaseRS232PortLoader</PortLoaderFactoryMethod>"
                                         "<Etxchar>03</Etxchar>");
    ASSERT_TRUE(Connect(*pDevice));
    // Eight bytes and no end byte: the handler signals the arrival and then waits for a rest that
    // does not come.
    m_pty.Write("\x02partial");
    ASSERT_TRUE(WaitForRead());
    int nRead = 0;
    try
    {
        pDevice->GetLastReadResults(nRead);
        // Reached when no exception was thrown; without it the test would pass silently.
        ADD_FAILURE() << "the read did not fail";
    }
    catch (const CommException& e)
    {
        EXPECT_EQ("read(): 11", std::string(e.m_strDescription));
        // EAGAIN is what a non-blocking read gives when no bytes are there, so the caller can tell
        // silence from a broken line.
        EXPECT_EQ(EAGAIN, e.m_error_code);
    }
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Read low level time out"));
    // The failed read has also ended the pending state, so the next arrival can be signalled.
    EXPECT_FALSE(pDevice->IsReadPending());
    // The error is reported once, the port stays open.
    EXPECT_EQ(1, pDevice->ProcessCommEvent());
    EXPECT_TRUE(pDevice->IsConnected());
}

TEST_F(LinuxCommRS232DeviceTest, WritesPauseForTheTimeTheBytesTakeOnTheLine)
{
    // The least pause is bytes times bits per byte divided by the rate. 30 bytes at 1200 are 300
    // bits, 250 ms; 12 at 9600 are 120 bits, 12.5 ms, cut to 12. A rate of 0 is paced like 9600:
    // 120 bytes, 1200 bits, 125 ms. With eleven bits 30 bytes are 330 bits, 275 ms.
    const struct
    {
        const char* szRate;
        const char* szFrame;
        size_t nBytes;
        long nLeastMs;
    } rows[] = {
        // A byte of 8N1 is ten bits on the line: start, eight, stop.
        {"1200", "", 30, 250},
        {"9600", "", 12, 12},
        {"0", "", 120, 125},
        // Start, seven, parity and two stop bits: eleven.
        {"1200", "<Parity>EVEN</Parity><DataBits>7</DataBits><StopBits>TWO</StopBits>", 30, 275},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.szRate) + row.szFrame);
        LinuxCommRS232Device* pDevice = Make(std::string("<BaudRate>") + row.szRate + "</BaudRate>" + row.szFrame);
        ASSERT_TRUE(Connect(*pDevice));
        EXPECT_TRUE(pDevice->IsOkToStartNextWrite());
        const std::string strBytes(row.nBytes, 'w');
        const Clock::time_point start = Clock::now();
        pDevice->StartNextWrite(strBytes.data(), static_cast<int>(strBytes.size()));
        // The pause is the next write's: the handler tells how long it still runs.
        const int nWaitMs = pDevice->WriteWaitLeft();
        // Taken after WriteWaitLeft, so time passing between the two calls is added to the sum and
        // cannot make it fall short.
        const long nMs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        EXPECT_GE(nMs + nWaitMs, row.nLeastMs);
        // A wide upper bound: it rules out a pause far beyond the line time without failing on a
        // slow machine.
        EXPECT_LT(nWaitMs, row.nLeastMs + 10000);
        std::string strOut;
        // The terminal may hand the bytes over in several pieces. An empty piece means that
        // nothing came within the wait, and the comparison below then shows what is lacking.
        while (strOut.size() < strBytes.size())
        {
            const std::string strPiece = m_pty.Read(strBytes.size() - strOut.size(), kWaitMs);
            if (strPiece.empty())
                break;
            strOut += strPiece;
        }
        EXPECT_EQ(strBytes, strOut);
        // The request now awaits its hand-over.
        EXPECT_FALSE(pDevice->IsOkToStartNextWrite());
        int nWritten = 0;
        // Collects the count of the finished write, the step that has to follow StartNextWrite.
        pDevice->GetLastWriteResults(nWritten);
        EXPECT_EQ(static_cast<int>(row.nBytes), nWritten);
        // Closes the port, so the next row opens it and sets its own rate and frame.
        m_pDevice.reset();
    }
}

// Requests written back to back, the device reading none of them until the last is out
// (12,000 bytes: within what a pseudo-terminal holds unread): each reaches it whole and in
// order, nothing an earlier write queued is thrown away.
TEST_F(LinuxCommRS232DeviceTest, BackToBackWritesAllReachTheDeviceWhole)
{
    LinuxCommRS232Device* pDevice = Make("<BaudRate>115200</BaudRate>");
    ASSERT_TRUE(Connect(*pDevice));
    std::string strExpected;
    for (int i = 0; i < 8; ++i)
    {
        // Each request has its own letter, so a lost, cut or swapped one changes the result.
        std::string strRequest(1500, static_cast<char>('a' + i));
        strRequest.front() = '\x02';
        strRequest.back() = '\x03';
        // Called without asking IsOkToStartNextWrite, so the pacing pause of about 130 ms for 1500
        // bytes does not spread the writes out.
        pDevice->StartNextWrite(strRequest.data(), static_cast<int>(strRequest.size()));
        int nWritten = 0;
        pDevice->GetLastWriteResults(nWritten);
        EXPECT_EQ(static_cast<int>(strRequest.size()), nWritten);
        strExpected += strRequest;
    }
    std::string strOut;
    while (strOut.size() < strExpected.size())
    {
        // Half a second of silence ends the loop, so lost bytes fail the test instead of hanging
        // it.
        const std::string strPiece = m_pty.Read(strExpected.size() - strOut.size(), 500);
        if (strPiece.empty())
            break;
        strOut += strPiece;
    }
    EXPECT_EQ(strExpected.size(), strOut.size());
    // Compared inside EXPECT_TRUE so that a failure does not print 12,000 bytes twice. The size
    // check before it gives the useful number.
    EXPECT_TRUE(strOut == strExpected);
}

// A reply the device sent just before the next request is written is still read.
TEST_F(LinuxCommRS232DeviceTest, AReplyThatCameBeforeAWriteIsStillRead)
{
    LinuxCommRS232Device* pDevice = Make();
    ASSERT_TRUE(Connect(*pDevice));
    const std::string strReply = "reply before the write";
    m_pty.Write(strReply);
    // The reply must already lie on the handler's side before the write starts, or the test would
    // not show whether writing discards it.
    ASSERT_TRUE(m_pty.WaitUntilUnread(static_cast<int>(strReply.size())));
    const std::string strRequest = "next request";
    pDevice->StartNextWrite(strRequest.data(), static_cast<int>(strRequest.size()));
    EXPECT_EQ(strRequest, m_pty.Read(strRequest.size(), kWaitMs));
    // All of the reply is still unread: neither the write nor the monitor that signals it takes
    // bytes from the port.
    ASSERT_EQ(static_cast<int>(strReply.size()), m_pty.Unread());
    ASSERT_TRUE(WaitForRead());
    int nRead = 0;
    pDevice->GetLastReadResults(nRead);
    std::vector<char> buffer(64);
    pDevice->GetLastReadData(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(strReply, std::string(buffer.data(), static_cast<size_t>(nRead)));
}

// Before a write what is still queued for the line may leave: the write waits until it has,
// and no longer than twice its time on the line and a second (a line held by flow control
// never drains), then goes on behind it with a warning. The wait is the caller's loop's: the
// handler refuses the write meanwhile and tells when to look again.
TEST_F(LinuxCommRS232DeviceTest, AWriteWaitsForWhatIsQueuedForTheLineWithinABound)
{
    for (const bool bDrains : {true, false})
    {
        SCOPED_TRACE(bDrains ? "the queue drains" : "the queue never drains");
        QueuedOutputDevice* pDevice = Make<QueuedOutputDevice>("<BaudRate>115200</BaudRate>");
        ASSERT_TRUE(Connect(*pDevice));
        // The first script reaches 0 on the fourth look. The second has one entry that stands for
        // good, like a line held by flow control.
        pDevice->m_vQueued = bDrains ? std::vector<int>{600, 300, 100, 0} : std::vector<int>{500};
        // Started before the first question to the handler, so the measured time covers the
        // handler's whole wait.
        const Clock::time_point start = Clock::now();
        // Plays the part of the caller's loop: ask, sleep for as long as the handler says, ask
        // again.
        while (!pDevice->IsOkToStartNextWrite())
        {
            const int nLookAgainMs = pDevice->WriteWaitLeft();
            ASSERT_GE(nLookAgainMs, 0);
            // The handler cannot know when the queue empties, so it asks to be polled at short
            // intervals, at most 50 ms apart.
            ASSERT_LE(nLookAgainMs, 50);
            ASSERT_LT(Clock::now() - start, std::chrono::milliseconds(kWaitMs)) << "the wait on the queue was not bounded";
            std::this_thread::sleep_for(std::chrono::milliseconds(nLookAgainMs));
        }
        const auto waited = Clock::now() - start;
        const std::string strRequest = "after the queue";
        pDevice->StartNextWrite(strRequest.data(), static_cast<int>(strRequest.size()));
        EXPECT_EQ(strRequest, m_pty.Read(strRequest.size(), kWaitMs));
        // Fewer than four looks would mean that the write started while 600, 300 or 100 bytes were
        // still reported.
        if (bDrains)
            EXPECT_GE(pDevice->m_nLooks, 4u) << "the write did not wait until the queue was empty";
        else
        {
            // 500 bytes of 8N1 at 115200 take 43 ms: the bound is 1086 ms.
            EXPECT_GE(waited, std::chrono::milliseconds(1086));
            EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "500 bytes still queued for the line after"));
        }
        m_pDevice.reset();
    }
}

// A port opened again (after a give-up or a hang-up) keeps what the line was given and what
// the device sent: only the line's first setting up discards what was there before it.
TEST_F(LinuxCommRS232DeviceTest, AReopenedPortKeepsWhatTheLineWasGivenAndTheReplyNotYetRead)
{
    LinuxCommRS232Device* pDevice = Make();
    // Sent before the port was ever opened, so the first setting up of the line has to discard it.
    m_pty.Write("stale");
    ASSERT_TRUE(m_pty.WaitUntilUnread(5));
    ASSERT_TRUE(Connect(*pDevice));
    // Zero right after connecting, with five bytes waiting before: the discard is part of the
    // opening.
    EXPECT_EQ(0, m_pty.Unread());

    const std::string strRequest = "request before the reopening";
    // Nobody reads this on the other side before the close, so it is still in the terminal when
    // the port is opened again.
    pDevice->StartNextWrite(strRequest.data(), static_cast<int>(strRequest.size()));
    const std::string strReply = "reply before the reopening";
    m_pty.Write(strReply);
    ASSERT_TRUE(m_pty.WaitUntilUnread(static_cast<int>(strReply.size())));
    pDevice->CloseConnection();
    // The first opening's monitor may already have signalled the reply. Cleared here, the wait
    // below proves that the reopened port signals it by itself.
    ThreadBase::ResetEvent(m_hRead);
    ASSERT_TRUE(Connect(*pDevice));

    EXPECT_EQ(strRequest, m_pty.Read(strRequest.size(), kWaitMs));
    ASSERT_TRUE(WaitForRead());
    int nRead = 0;
    pDevice->GetLastReadResults(nRead);
    std::vector<char> buffer(64);
    pDevice->GetLastReadData(buffer.data(), static_cast<int>(buffer.size()));
    // A negative count is raised to 0, since the cast to size_t would turn it into an enormous
    // length.
    EXPECT_EQ(strReply, std::string(buffer.data(), static_cast<size_t>(std::max(nRead, 0))));
}

TEST_F(LinuxCommRS232DeviceTest, UnderHardwareFlowControlNoWriteStartsWithoutClearToSend)
{
    ModemLineDevice* pDevice = Make<ModemLineDevice>("<Control>HARDWARE</Control>");
    // Asked before any connection, the handler refuses and warns instead of querying a port that
    // is not open.
    EXPECT_FALSE(pDevice->IsOkToStartNextWrite());
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IsOkToStartNextWrite called but port is not connected yet!!!"));
    ASSERT_TRUE(Connect(*pDevice));
    // Request-to-send is the port's own output and says nothing about the other side. The write
    // needs the clear-to-send bit.
    pDevice->m_nLines = TIOCM_RTS;
    EXPECT_FALSE(pDevice->IsOkToStartNextWrite());
    pDevice->m_nLines = TIOCM_CTS;
    EXPECT_TRUE(pDevice->IsOkToStartNextWrite());

    // Without hardware flow control the lines are not asked.
    ModemLineDevice* pPlain = Make<ModemLineDevice>("<Control>NONE</Control>");
    ASSERT_TRUE(Connect(*pPlain));
    EXPECT_TRUE(pPlain->IsOkToStartNextWrite());
    // The lines are still at 0 here, so a query would also have blocked the write. The count shows
    // directly that none was made.
    EXPECT_EQ(0, pPlain->m_nQueries);
}

TEST_F(LinuxCommRS232DeviceTest, EachTimerFamilyCountsFromItsBasePlusOneAndWraps)
{
    LinuxCommRS232Device* pDevice = Make();
    std::vector<int> vPolling;
    // Six calls pass through the whole cycle of five: the first gives base plus one, 501, and
    // after 504 comes the base 500 itself, then 501 again.
    for (int i = 0; i < 6; ++i)
        vPolling.push_back(pDevice->GetNextPollingTimerCounter());
    EXPECT_EQ((std::vector<int>{501, 502, 503, 504, 500, 501}), vPolling);
    // Still at the first value after six polling calls: the families count separately, so their
    // ids do not meet.
    EXPECT_EQ(601, pDevice->GetNextPollingTimeoutCounter());
    EXPECT_EQ(701, pDevice->GetNextSingletonTimeoutCounter());
    // The counters survive a close.
    pDevice->CloseConnection();
    // The sixth call gave 501, so the sequence goes on with 502 instead of starting over.
    EXPECT_EQ(502, pDevice->GetNextPollingTimerCounter());
}

TEST_F(LinuxCommRS232DeviceTest, PacketsToTheParentNameThePort)
{
    LinuxCommRS232Device* pDevice = Make();
    // The packet belongs to the caller. It is made although the port was never opened.
    std::unique_ptr<EventPacket> pConnected(pDevice->GetConnectedMsg("Scanner"));
    ASSERT_NE(nullptr, dynamic_cast<SerialDataPacket*>(pConnected.get()));
    EXPECT_EQ("QUOR_EVENT_DEVICE_CONNECTED", std::string(pConnected->GetPacketID()));
    EXPECT_EQ("Scanner", std::string(pConnected->GetSourceName()));

    std::unique_ptr<EventPacket> pPlain(ThesselFactory::GetThesselFactory()->GetNewEventPacket("X", "Y"));
    // A plain packet has no field for the port, so the name goes into a custom property. The
    // serial packet below keeps it in its own field, and its PortNum property stays empty.
    pDevice->SetCustomProperties(pPlain.get());
    EXPECT_EQ("0", std::string(pPlain->GetCustomPropertyValue("ConnectionId")));
    EXPECT_EQ(m_pty.SlavePath(), std::string(pPlain->GetCustomPropertyValue("PortNum")));
    SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pConnected.get());
    pDevice->SetCustomProperties(pSerial);
    EXPECT_EQ("0", std::string(pSerial->GetCustomPropertyValue("ConnectionId")));
    EXPECT_EQ("", std::string(pSerial->GetCustomPropertyValue("PortNum")));
    EXPECT_EQ(m_pty.SlavePath(), std::string(pSerial->GetPortNum()));
    // Null is accepted: returning without a crash is all that is checked.
    pDevice->SetCustomProperties(nullptr);
}

// ---- The resend engine against a comm thread that is not running ----

class SerialResendTest : public LinuxCommRS232DeviceTest
{
protected:
    void SetUp() override
    {
        LinuxCommRS232DeviceTest::SetUp();
        // The number of live packets before the thread and the handler exist, which TearDown
        // compares with the number after both are gone.
        m_nPackets = EventPacket::s_ObjectCount;
        m_pThread.reset(new StepThread());
        m_pHandler = Make();
        // Set before connecting. Without a parent the handler keeps no last packet and has no
        // queue to post a resend to.
        m_pHandler->SetParentThread(m_pThread.get());
        ASSERT_TRUE(Connect(*m_pHandler));
    }
    void TearDown() override
    {
        // The handler goes before the thread it points to. The count is taken after both, since
        // the handler holds the last request and the thread its queues. A test must therefore have
        // freed whatever it took out.
        m_pDevice.reset();
        m_pThread.reset();
        EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount) << "packets left alive";
        LinuxCommRS232DeviceTest::TearDown();
    }

    // The request written and handed over as the last one, its time on the line over.
    void Written(SerialDataPacket* pRequest)
    {
        // Copied out first, because the handler takes the packet over two steps further down.
        const std::string strData = DataOf(pRequest);
        m_pHandler->StartNextWrite(strData.data(), static_cast<int>(strData.size()));
        // On true the handler owns the request, and the caller must not delete it. On false it
        // stays with the caller.
        ASSERT_TRUE(m_pHandler->SetLastBinaryPacket(pRequest));
        // Without this sleep a later IsOkToStartNextWrite could be refused by the pacing pause and
        // not by what the test looks at.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pHandler->WriteWaitLeft()));
    }

    std::unique_ptr<StepThread> m_pThread;
    LinuxCommRS232Device* m_pHandler = nullptr;
    LONG m_nPackets = 0;
};

TEST_F(SerialResendTest, AResendStandsFirstWithItsCountAndTheWaitingRequestsFollowInTheirOrder)
{
    SerialDataPacket* pRequest = NewRequest("poll");
    // Marks the request as polled. An error resend of one that is not polled is handled as a
    // time-out instead.
    pRequest->setPollingSettings(true, false, false, 1000);
    Written(pRequest);
    for (const char* szData : {"one", "two", "three"})
        m_pThread->Wait(NewRequest(szData));

    // The first flag asks for the count, the second lands in RetryDueToError. The resend is posted
    // first and the buffered writes are moved behind it, so the three requests keep their order.
    m_pHandler->ResendLastPacket(true, false);
    EXPECT_TRUE(m_pHandler->IsOkToStartNextWrite());
    // The buffered writes were moved, not copied: the same three now stand in the event queue.
    EXPECT_EQ(0u, m_pThread->Waiting());
    std::vector<std::unique_ptr<EventPacket>> vQueued = m_pThread->TakeQueued();
    ASSERT_EQ(4u, vQueued.size());
    EXPECT_EQ("poll", DataOf(vQueued[0].get()));
    EXPECT_EQ("Resend-1", std::string(vQueued[0]->GetSourceName()));
    EXPECT_EQ("1", std::string(vQueued[0]->GetCustomPropertyValue("RetryCount")));
    EXPECT_EQ("false", std::string(vQueued[0]->GetCustomPropertyValue("RetryDueToError")));
    EXPECT_EQ(EventPacket::COMM_SEND_DATA_PACKET_ID, std::string(vQueued[0]->GetPacketID()));
    EXPECT_EQ(1, dynamic_cast<SerialDataPacket*>(vQueued[0].get())->getRepeatCount());
    EXPECT_EQ("one", DataOf(vQueued[1].get()));
    EXPECT_EQ("two", DataOf(vQueued[2].get()));
    EXPECT_EQ("three", DataOf(vQueued[3].get()));

    // The resend of a resend counts on.
    Written(dynamic_cast<SerialDataPacket*>(vQueued[0].release()));
    // The first resend, given back to the handler by release(), is now the last request. Its count
    // of 1 is read from it and raised to 2.
    m_pHandler->ResendLastPacket(true, true);
    vQueued = m_pThread->TakeQueued();
    // One packet this time, since the three waiting requests already left the buffer with the
    // first resend.
    ASSERT_EQ(1u, vQueued.size());
    EXPECT_EQ("Resend-2", std::string(vQueued[0]->GetSourceName()));
    EXPECT_EQ("2", std::string(vQueued[0]->GetCustomPropertyValue("RetryCount")));
    EXPECT_EQ("true", std::string(vQueued[0]->GetCustomPropertyValue("RetryDueToError")));
}

TEST_F(SerialResendTest, AWaitingRequestEqualToTheResendIsDroppedWhenNeitherAllowsDuplicates)
{
    SerialDataPacket* pRequest = NewRequest("status");
    pRequest->setPollingSettings(true, false, false, 1000);
    pRequest->setDuplicateAllowed(false);
    Written(pRequest);
    SerialDataPacket* pSame = NewRequest("status");
    pSame->setDuplicateAllowed(false);
    m_pThread->Wait(pSame);
    // Same bytes, but duplicates are left allowed as NewRequest made it: one side allowing them is
    // enough to keep the request.
    SerialDataPacket* pSameButAllowed = NewRequest("status");
    m_pThread->Wait(pSameButAllowed);
    SerialDataPacket* pOther = NewRequest("other");
    pOther->setDuplicateAllowed(false);
    m_pThread->Wait(pOther);

    m_pHandler->ResendLastPacket(false, false);
    std::vector<std::unique_ptr<EventPacket>> vQueued = m_pThread->TakeQueued();
    // The resend, the equal request that allows duplicates and the different one. The dropped
    // request must also be deleted, or the packet count in TearDown would not match.
    ASSERT_EQ(3u, vQueued.size());
    EXPECT_EQ("Resend-1", std::string(vQueued[0]->GetSourceName()));
    EXPECT_EQ("status", DataOf(vQueued[1].get()));
    EXPECT_EQ("other", DataOf(vQueued[2].get()));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Not requeuing pending write event because of duplicate"));

    // A request equal to the last one is a duplicate only while their retry counts differ.
    ComparingFramer framer;
    std::unique_ptr<SerialDataPacket> pNew(NewRequest("status"));
    pNew->setDuplicateAllowed(false);
    // Equal bytes and no retry count on either side: this is the same request asked anew, not a
    // leftover of a resend.
    EXPECT_FALSE(m_pHandler->CheckForDuplicate(pNew.get(), &framer));
    pNew->SetCustomProperty("RetryCount", "1");
    EXPECT_TRUE(m_pHandler->CheckForDuplicate(pNew.get(), &framer));
    pNew->setDuplicateAllowed(true);
    EXPECT_FALSE(m_pHandler->CheckForDuplicate(pNew.get(), &framer));
}

TEST_F(SerialResendTest, TimeOutResendsStopAtTheLimitWhichReportsAndClosesAndAnAnswerResetsTheCount)
{
    // Two time-out resends in a row are allowed; the third attempt gives up.
    m_pHandler->SetMaxRetryCount(2);
    m_pHandler->SetResponseTimeout(500);
    Written(NewRequest("ask"));
    m_pThread->Wait(NewRequest("later"));
    // Null stands for no answer at all. This is time-out number 1: the request is posted again and
    // the buffered one follows it.
    m_pHandler->ProcessFailedIOResponse(nullptr);
    std::vector<std::unique_ptr<EventPacket>> vQueued = m_pThread->TakeQueued();
    ASSERT_EQ(2u, vQueued.size());
    EXPECT_EQ("ask", DataOf(vQueued[0].get()));
    EXPECT_EQ("true", std::string(vQueued[0]->GetCustomPropertyValue("RetryDueToError")));
    // A time-out resend sets the error flag but no RetryCount, unlike a counted resend.
    EXPECT_EQ("", std::string(vQueued[0]->GetCustomPropertyValue("RetryCount")));
    EXPECT_EQ("later", DataOf(vQueued[1].get()));

    // An answer in between starts the count again.
    m_pHandler->PostEventProcessing(false);
    // The count runs 1, 2 here after the reset. Nothing is written in between, so each call posts
    // a fresh copy of the request the handler still keeps.
    m_pHandler->ProcessFailedIOResponse(nullptr);
    m_pHandler->ProcessFailedIOResponse(nullptr);
    EXPECT_EQ(2u, m_pThread->TakeQueued().size());
    EXPECT_TRUE(m_pHandler->IsConnected());
    // The third time-out without an answer exceeds the limit of 2: nothing is posted and the port
    // is closed.
    m_pHandler->ProcessFailedIOResponse(nullptr);
    EXPECT_TRUE(m_pThread->TakeQueued().empty());
    EXPECT_FALSE(m_pHandler->IsConnected());
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Response Timeout occured: last packet is not null"));
    // Number 1 was logged before the answer and again after it, number 2 once, which shows that
    // the count was really reset.
    for (int n : {1, 2})
        EXPECT_EQ(n == 1 ? 2 : 1,
                  Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                        "Resending Last Packet due to timeout... " + std::to_string(n)));
}

TEST_F(SerialResendTest, AnErrorResendOfARequestNotPolledIsOneLastTimeOutResend)
{
    m_pHandler->SetMaxRetryCount(5);
    Written(NewRequest("ask"));
    // The request is not polled, so the count jumps straight to the limit of 5: this one resend
    // still goes out, and no further one is left.
    m_pHandler->ResendLastPacket(false, true);
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Resend Last Packet treated this like a timeout"));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Resending Last Packet due to timeout... 5"));
    ASSERT_EQ(1u, m_pThread->TakeQueued().size());
    // The count already stands at the limit, so this attempt posts nothing and closes the port.
    m_pHandler->ResendLastPacket(false, true);
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Resend last packet aborted because retry greater than max."));
    EXPECT_TRUE(m_pThread->TakeQueued().empty());
    EXPECT_FALSE(m_pHandler->IsConnected());
}

TEST_F(SerialResendTest, OnlySerialRequestsAreKeptAndOnlyWithAParent)
{
    std::unique_ptr<EventPacket> pPlain(ThesselFactory::GetThesselFactory()->GetNewEventPacket("X", "Y"));
    // Refused because it is no serial packet, so pPlain still owns it and frees it.
    EXPECT_FALSE(m_pHandler->SetLastBinaryPacket(pPlain.get()));
    // Built without parameters and without a parent, which is enough to show that a proper serial
    // request is refused as well.
    LinuxCommRS232Device orphan(nullptr);
    std::unique_ptr<SerialDataPacket> pRequest(NewRequest("x"));
    EXPECT_FALSE(orphan.SetLastBinaryPacket(pRequest.get()));
    // Nothing to resend: ready, nothing posted.
    m_pHandler->ResendLastPacket(true, false);
    // No request was ever kept, so the resend finds nothing to post and leaves the handler ready
    // for the next write.
    EXPECT_TRUE(m_pHandler->IsOkToStartNextWrite());
    EXPECT_TRUE(m_pThread->TakeQueued().empty());
}

} // namespace

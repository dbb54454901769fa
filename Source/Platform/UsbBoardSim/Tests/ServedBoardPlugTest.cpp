// The served board unplugged and plugged in again while a lane in another process is
// connected: the board is served by this test's process, the lane's side is a child
// process whose libusb calls land in its own copy of the simulator, reaching the board
// through the socket. The child takes one command a line on a pipe and answers one line.
#include <libusb.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"

namespace
{

using namespace std::chrono_literals;
namespace Ids = UsbDeviceIds;
namespace fs = std::filesystem;

const uint8_t kLoopback = 160;

std::string Hex(const uint8_t* pData, int nCount)
{
    std::string strHex;
    char szByte[4];
    for (int i = 0; i < nCount; ++i)
    {
        std::snprintf(szByte, sizeof(szByte), "%02x", pData[i]);
        strHex += szByte;
    }
    return strHex;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    return Hex(bytes.data(), static_cast<int>(bytes.size()));
}

void ChildCallback(libusb_transfer* pTransfer)
{
    *static_cast<bool*>(pTransfer->user_data) = true;
}

// The lane's side: "open" (the board by its ids: "opened" or "none"); "read <endpoint>"
// (submits a read, answers "submitted" then "done <status> <hex>" once it ends);
// "loopback" (writes a system loopback: "done <status> <hex written>"). A submission that
// fails answers "submit <code>".
void RunLaneSide(int nIn, int nOut, const std::string& strSocket)
{
    ::setenv(UsbBoardSim::kBoardSocketVariable, strSocket.c_str(), 1);
    libusb_context* pContext = nullptr;
    if (libusb_init(&pContext) != LIBUSB_SUCCESS)
        ::_exit(3);
    libusb_device_handle* pHandle = nullptr;
    FILE* pIn = ::fdopen(nIn, "r");
    FILE* pOut = ::fdopen(nOut, "w");
    auto say = [pOut](const std::string& strLine) {
        std::fprintf(pOut, "%s\n", strLine.c_str());
        std::fflush(pOut);
    };
    auto run = [&](libusb_transfer* pTransfer, bool& bDone) {
        const int nCode = libusb_submit_transfer(pTransfer);
        if (nCode != LIBUSB_SUCCESS)
            return say("submit " + std::to_string(nCode));
        if ((pTransfer->endpoint & LIBUSB_ENDPOINT_IN) != 0)
            say("submitted");
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!bDone && std::chrono::steady_clock::now() < until)
        {
            timeval wait{0, 100000};
            libusb_handle_events_timeout(pContext, &wait);
        }
        if (!bDone)
        {
            libusb_cancel_transfer(pTransfer);
            while (!bDone)
            {
                timeval wait{0, 100000};
                libusb_handle_events_timeout(pContext, &wait);
            }
        }
        say("done " + std::to_string(pTransfer->status) + " " + Hex(pTransfer->buffer, pTransfer->actual_length));
    };
    char szLine[128];
    while (std::fgets(szLine, sizeof(szLine), pIn) != nullptr)
    {
        const std::string strCommand(szLine, std::strlen(szLine) - 1);
        if (strCommand == "open")
        {
            if (pHandle != nullptr)
                libusb_close(pHandle);
            pHandle = libusb_open_device_with_vid_pid(pContext, Ids::kBoardVendorId, Ids::kBoardProductId);
            say(pHandle != nullptr ? "opened" : "none");
            continue;
        }
        unsigned char buffer[64] = {};
        bool bDone = false;
        libusb_transfer* pTransfer = libusb_alloc_transfer(0);
        if (strCommand.rfind("read ", 0) == 0)
        {
            const uint8_t uEndpoint = static_cast<uint8_t>(std::stoi(strCommand.substr(5)));
            libusb_fill_bulk_transfer(pTransfer, pHandle, uEndpoint, buffer, sizeof(buffer), ChildCallback, &bDone, 0);
        }
        else
        {
            const std::vector<uint8_t> record = UsbBoardSim::MakeRecord(0, kLoopback, {'h', 'i'});
            std::copy(record.begin(), record.end(), buffer);
            libusb_fill_bulk_transfer(pTransfer, pHandle, Ids::kBoardSystemPortOut, buffer,
                                      static_cast<int>(record.size()), ChildCallback, &bDone, 0);
        }
        run(pTransfer, bDone);
        libusb_free_transfer(pTransfer);
    }
    ::_exit(0);
}

class ServedBoardPlugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("served-plug-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        const std::string strSocket = (m_folder / "board.sock").string();
        int toChild[2];
        int fromChild[2];
        ASSERT_EQ(0, ::pipe(toChild));
        ASSERT_EQ(0, ::pipe(fromChild));
        // The child starts before this process runs any thread of the board, and from a
        // simulator with nothing attached.
        m_pid = ::fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0)
        {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            RunLaneSide(toChild[0], fromChild[1], strSocket);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_nToChild = toChild[1];
        m_nFromChild = fromChild[0];
        UsbBoardSim::Reset();
        UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
        ASSERT_TRUE(UsbBoardSim::ServeBoard(strSocket));
    }

    void TearDown() override
    {
        if (m_nToChild >= 0)
            ::close(m_nToChild);
        if (m_pid > 0)
        {
            int nStatus = 0;
            if (!WaitForChild(nStatus))
            {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &nStatus, 0);
            }
        }
        UsbBoardSim::StopServing();
        fs::remove_all(m_folder);
    }

    bool WaitForChild(int& nStatus)
    {
        for (int n = 0; n < 100; ++n)
        {
            if (::waitpid(m_pid, &nStatus, WNOHANG) == m_pid)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void Tell(const std::string& strCommand)
    {
        const std::string strLine = strCommand + "\n";
        ASSERT_EQ(static_cast<ssize_t>(strLine.size()), ::write(m_nToChild, strLine.data(), strLine.size()));
    }

    // The child's next line; empty when none came within 15 s.
    std::string Answer()
    {
        std::string strLine;
        char c = 0;
        while (c != '\n')
        {
            pollfd poller{m_nFromChild, POLLIN, 0};
            if (::poll(&poller, 1, 15000) <= 0 || ::read(m_nFromChild, &c, 1) != 1)
                return "";
            if (c != '\n')
                strLine += c;
        }
        return strLine;
    }

    std::string Ask(const std::string& strCommand)
    {
        Tell(strCommand);
        return Answer();
    }

    fs::path m_folder;
    pid_t m_pid = -1;
    int m_nToChild = -1;
    int m_nFromChild = -1;
};

// Unplugged, the lane's read in flight ends with no device, the board is no longer found
// and a write on the old handle fails; plugged in again, the board is found, and a
// loopback on the new handle comes back. The lane's connection stays the one it was.
TEST_F(ServedBoardPlugTest, AnUnpluggedBoardFailsTheLanesTransfersAndIsFoundAgainOncePluggedIn)
{
    ASSERT_TRUE(UsbBoardSim::WaitForLaneConnections(1, 15s));
    ASSERT_EQ("opened", Ask("open"));
    const std::vector<uint8_t> record = UsbBoardSim::MakeRecord(2, 6, {'x'});
    ASSERT_EQ("submitted", Ask("read " + std::to_string(Ids::kBoardDevicesIn)));
    UsbBoardSim::QueueRead(Ids::kBoardProductId, Ids::kBoardDevicesIn, record);
    EXPECT_EQ("done " + std::to_string(LIBUSB_TRANSFER_COMPLETED) + " " + Hex(record), Answer());

    ASSERT_EQ("submitted", Ask("read " + std::to_string(Ids::kBoardDevicesIn)));
    UsbBoardSim::Detach(Ids::kBoardProductId);
    EXPECT_EQ("done " + std::to_string(LIBUSB_TRANSFER_NO_DEVICE) + " ", Answer());
    EXPECT_EQ("submit " + std::to_string(LIBUSB_ERROR_NO_DEVICE), Ask("loopback"));
    EXPECT_EQ("none", Ask("open"));

    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    std::string strOpen = Ask("open");
    for (int n = 0; n < 100 && strOpen == "none"; ++n)
    {
        std::this_thread::sleep_for(20ms);
        strOpen = Ask("open");
    }
    ASSERT_EQ("opened", strOpen);
    const std::string strLoopback = Hex(UsbBoardSim::MakeRecord(0, kLoopback, {'h', 'i'}));
    EXPECT_EQ("done " + std::to_string(LIBUSB_TRANSFER_COMPLETED) + " " + strLoopback, Ask("loopback"));
    ASSERT_EQ("submitted", Ask("read " + std::to_string(Ids::kBoardSystemPortIn)));
    EXPECT_EQ("done " + std::to_string(LIBUSB_TRANSFER_COMPLETED) + " " + strLoopback, Answer());
    // The board got the one loopback written after the plugging in, from the same lane.
    EXPECT_EQ(1u, UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardSystemPortOut).size());
    EXPECT_EQ(1, UsbBoardSim::LaneConnections());
}

} // namespace

// Small helpers of the pellwick tests: a fresh temporary folder, files, and packets.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../Framework/Thessel/Tests/ScratchFolder.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "UsbLink.h"

namespace PellwickTesting
{

namespace fs = std::filesystem;

inline fs::path MakeTempFolder()
{
    return MakeScratchFolder("pellwick-");
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& strText)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << strText;
}

// A received packet as the link leaves it: data, its length and the terminator after it.
inline Pellwick::USB_DataMsgStru Packet(uint8_t uPort, const std::string& strData)
{
    Pellwick::USB_DataMsgStru packet;
    std::memset(&packet, 0, sizeof(packet));
    packet.USB_DeviceAddress = uPort;
    packet.USB_DeviceCommand = Pellwick::kDataCommand;
    packet.USB_DataLength = static_cast<uint8_t>(std::min<size_t>(strData.size(), 60));
    std::memcpy(packet.USB_DeviceData, strData.data(), packet.USB_DataLength);
    return packet;
}

// A port-5 reply: sequence byte, then the reply text.
inline Pellwick::USB_DataMsgStru CashPacket(const std::string& strReply, uint8_t uSequence = 0x81)
{
    return Packet(Pellwick::kCashPort, std::string(1, static_cast<char>(uSequence)) + strReply);
}

// The simulated board of this process, fresh and attached, with the link up and ports 6
// and 5 open.
inline void BringUpSimulatedBoard()
{
    UsbBoardSim::Reset();
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    ASSERT_EQ(Pellwick::USB_Initalize(), 0);
    ASSERT_EQ(Pellwick::OpenP6(), 0);
    ASSERT_EQ(Pellwick::OpenP5(), 0);
}

// What a function printed on the console.
template <typename Function> std::string OutputOf(Function function)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    function();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A board firmware file: firmware bytes followed by their 16-bit sum, high byte first.
inline std::string TskImage(size_t nFirmware, unsigned char uSeed)
{
    std::string strImage;
    unsigned int uSum = 0;
    for (size_t n = 0; n < nFirmware; ++n)
    {
        const unsigned char c = static_cast<unsigned char>(uSeed + n * 7);
        strImage.push_back(static_cast<char>(c));
        uSum += c;
    }
    strImage.push_back(static_cast<char>((uSum >> 8) & 0xFF));
    strImage.push_back(static_cast<char>(uSum & 0xFF));
    return strImage;
}

// Works in a temporary folder for the test's life, as the program does in its own.
class InTempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = fs::current_path();
        m_folder = MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        fs::current_path(m_folder);
    }
    void TearDown() override
    {
        fs::current_path(m_old);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path m_old;
    fs::path m_folder;
};

} // namespace PellwickTesting

// The serial comm thread tests' frame: the comm tree of CommTestFixture.h with a serial link
// "Link", the ids of what it tells Top, and waits on them.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "CommTestFixture.h"
#include "SerialTestSupport.h"

namespace CommTesting
{

constexpr const char kDeviceConnected[] = "QUOR_EVENT_DEVICE_CONNECTED";
constexpr const char kSerialCommThreadDisconnected[] = "QUOR_COMM_DISCONNECTED";
constexpr const char kError[] = "QUOR_COMM_ERROR";
constexpr const char kSerialData[] = "SERIAL_DATA_PACKET_ID";
constexpr std::chrono::milliseconds kLong(30000);

class SerialCommThreadTest : public CommThreadTest
{
protected:
    using PtyPair = SerialTesting::PtyPair;

    // Debug lines of the comm thread "Link" and of the handler on the port go to standard
    // output.
    void EnableSerialDebug(const PtyPair& pty)
    {
        EnableDebug({"Link"});
        WriteFile(m_root / "Config" / "SystemConfig.ini", "[debug_" + pty.SlavePath() + "_port]\nadditionaldebug=1\n");
    }

    bool WaitFor(const std::string& strId, size_t nCount)
    {
        return WaitUntil([&] { return SeenOf(strId, "Link").size() >= nCount; }, kLong);
    }

    // Position of the nth (from 1) packet of that id in everything Top received; -1 when
    // there is none.
    int PositionOf(const std::string& strId, int nth)
    {
        const std::vector<Seen> vSeen = SeenPackets();
        for (size_t i = 0; i < vSeen.size(); ++i)
            if (vSeen[i].strId == strId && --nth == 0)
                return static_cast<int>(i);
        return -1;
    }

    // The reasons of the sends Top heard failed ("INVALID_PACKET_SENT"), in order.
    std::vector<std::string> SendsTold()
    {
        std::vector<std::string> vWhy;
        for (const Seen& seen : SeenOf(kError, "Link"))
            if (seen.strText == "INVALID_PACKET_SENT")
                vWhy.push_back(seen.strWhy);
        return vWhy;
    }
};

} // namespace CommTesting

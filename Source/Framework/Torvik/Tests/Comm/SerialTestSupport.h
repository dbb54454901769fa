// The serial side of the comm tests: a pseudo-terminal pair whose slave path a comm entry
// names as its port, the frames of the configurable serial framer (STX, length, data, ETX,
// XOR) and a simulated device on the master side that answers as a test scripts it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommParametersType.h"
#include "EventPacket.h"
#include "SerialDataPacket.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace SerialTesting
{

typedef std::chrono::steady_clock Clock;
// Generous: the machine may be loaded by other builds.
const int kWaitMs = 20000;

// The framer's initialize text the tests use.
const char kFramerSettings[] = "includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR";

// A pseudo-terminal pair in raw mode; the test keeps the slave open too, so that the
// master never sees a hang-up while the handler closes and reopens the port.
class PtyPair
{
public:
    PtyPair()
    {
        char szName[256] = {0};
        if (::openpty(&m_master, &m_slave, szName, nullptr, nullptr) != 0)
            return;
        m_strSlavePath = szName;
        termios raw;
        ::tcgetattr(m_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
    }
    ~PtyPair()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }

    bool Valid() const { return m_master >= 0 && m_slave >= 0; }

    // The device side goes away, as an unplugged adapter does: only the port's own
    // descriptor is left, hung up.
    void HangUp()
    {
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
    }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_strSlavePath; }

    termios SlaveSettings() const
    {
        termios settings{};
        ::tcgetattr(m_slave, &settings);
        return settings;
    }

    // Bytes written towards the port and not yet read by it.
    int Unread() const
    {
        int n = 0;
        ::ioctl(m_slave, FIONREAD, &n);
        return n;
    }

    // True when the port has taken every byte within the time.
    bool WaitUntilTaken(int nTimeoutMs = kWaitMs) const
    {
        return WaitFor([&] { return Unread() == 0; }, nTimeoutMs);
    }
    // True when nBytes wait for the port (a write to the master arrives a moment later).
    bool WaitUntilUnread(int nBytes, int nTimeoutMs = kWaitMs) const
    {
        return WaitFor([&] { return Unread() >= nBytes; }, nTimeoutMs);
    }

    void Write(const std::string& strBytes) const
    {
        size_t nDone = 0;
        while (nDone < strBytes.size())
        {
            const ssize_t n = ::write(m_master, strBytes.data() + nDone, strBytes.size() - nDone);
            if (n <= 0)
                return;
            nDone += static_cast<size_t>(n);
        }
    }

    // Up to nBytes that the port wrote, waiting at most nTimeoutMs for the first ones.
    std::string Read(size_t nBytes, int nTimeoutMs) const
    {
        pollfd poller{m_master, POLLIN, 0};
        if (::poll(&poller, 1, nTimeoutMs) <= 0)
            return std::string();
        std::string strData(nBytes, '\0');
        const ssize_t n = ::read(m_master, &strData[0], nBytes);
        strData.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return strData;
    }

private:
    static bool WaitFor(const std::function<bool()>& done, int nTimeoutMs)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (!done())
        {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_strSlavePath;
};

// The framer of devices whose frames end with ETX, without a checksum.
const char kFramerSettingsEndingWithEtx[] = "includestx=Y;includeetx=Y;lengthpos=1";

// One frame of the serial framer configured by kFramerSettings, or without the checksum
// for kFramerSettingsEndingWithEtx.
inline std::string Frame(const std::string& strData, bool bChecksum = true)
{
    std::string strFrame;
    strFrame += '\x02';
    strFrame += static_cast<char>(strData.size() + (bChecksum ? 4 : 3));
    strFrame += strData;
    strFrame += '\x03';
    if (!bChecksum)
        return strFrame;
    unsigned char sum = 0;
    for (size_t i = 1; i < strFrame.size() - 1; ++i)
        sum ^= static_cast<unsigned char>(strFrame[i]);
    strFrame += static_cast<char>(sum);
    return strFrame;
}

// A simulated device on the master side: cuts what the port writes into frames and calls
// the script with the data of each; the script answers through the pair (or not).
class SimulatedDevice
{
public:
    typedef std::function<void(const std::string& strData, int nRequest, const PtyPair& pty)> Script;

    // bChecksum: the frames carry a checksum after the end byte.
    SimulatedDevice(const PtyPair& pty, Script script, bool bChecksum = true)
        : m_pty(pty), m_script(std::move(script)), m_nOverhead(bChecksum ? 4 : 3)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~SimulatedDevice()
    {
        m_bStop.store(true);
        m_thread.join();
    }

    // The data of every request received, in order.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_vRequests;
    }
    std::vector<Clock::time_point> Times()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_vTimes;
    }
    bool WaitForRequests(size_t nCount, int nTimeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                                  [&] { return m_vRequests.size() >= nCount; });
    }

private:
    void Run()
    {
        std::string strPending;
        while (!m_bStop.load())
        {
            const std::string strIn = m_pty.Read(4096, 20);
            strPending += strIn;
            for (;;)
            {
                const size_t nStx = strPending.find('\x02');
                if (nStx == std::string::npos)
                {
                    strPending.clear();
                    break;
                }
                strPending.erase(0, nStx);
                if (strPending.size() < 2 || strPending.size() < static_cast<unsigned char>(strPending[1]))
                    break;
                const size_t nLength = static_cast<unsigned char>(strPending[1]);
                const std::string strData =
                    nLength >= m_nOverhead ? strPending.substr(2, nLength - m_nOverhead) : std::string();
                strPending.erase(0, nLength < m_nOverhead ? 1 : nLength);
                int nRequest;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_vRequests.push_back(strData);
                    m_vTimes.push_back(Clock::now());
                    nRequest = static_cast<int>(m_vRequests.size());
                }
                m_arrived.notify_all();
                m_script(strData, nRequest, m_pty);
            }
        }
    }

    const PtyPair& m_pty;
    Script m_script;
    const size_t m_nOverhead;
    std::atomic<bool> m_bStop{false};
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<std::string> m_vRequests;
    std::vector<Clock::time_point> m_vTimes;
    std::thread m_thread;
};

// The parameters of a serial comm entry, without the element itself.
inline std::string SerialParameters(const std::string& strPort, const std::string& strSerial,
                                    const std::string& strDeviceList = "")
{
    std::string strXml = "<FileName>" + strPort + "</FileName>";
    if (!strDeviceList.empty())
        strXml += "<DeviceDescList>" + strDeviceList + "</DeviceDescList>";
    if (!strSerial.empty())
        strXml += "<SerialParameters>" + strSerial + "</SerialParameters>";
    return strXml;
}

// A serial comm entry of that name: the serial handler with the parameters given and the
// serial framer with the settings given.
inline std::string SerialEntry(const std::string& strName, const std::string& strParameters,
                               const char* szFramer = kFramerSettings)
{
    return "<CommEntry name=\"" + strName +
           "\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod><Parameters>" +
           strParameters +
           "</Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
           "CommBinaryTransformer_SerialDevice_Protocol</TransformerName><InitializeString>" +
           szFramer + "</InitializeString></BinaryTransformer></CommEntry>";
}

// A send-data request from "Top" carrying the bytes; the caller's.
inline SerialDataPacket* Request(const std::string& strData)
{
    SerialDataPacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Top");
    pPacket->SetData(reinterpret_cast<const BYTE*>(strData.data()), static_cast<LONG>(strData.size()));
    return pPacket;
}

// Comm parameters read from "<Parameters>" + strInner + "</Parameters>"; null when they do
// not load. Needs the XML engine.
inline std::unique_ptr<CommParametersType> LoadParameters(const std::string& strInner)
{
    std::unique_ptr<XMLDataWrapper> pData(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    if (!pData->LoadFromXML(("<Parameters>" + strInner + "</Parameters>").c_str()))
        return nullptr;
    std::unique_ptr<CommParametersType> pParams(new CommParametersType(false));
    pParams->SetContainerName("Parameters");
    if (!pParams->LoadFromDataPacket(nullptr, pData.get(), false))
        return nullptr;
    return pParams;
}

} // namespace SerialTesting

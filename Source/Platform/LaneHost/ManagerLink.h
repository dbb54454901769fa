// ManagerLink: the application stand-in's link to the device manager, a TCP connection on
// 127.0.0.1 as the host application's. It owns the connection (its socket, which Close takes
// down from any thread) and the pipe that wakes its reader: it connects (for a bounded time),
// sends documents and packets whole, each at once, and reads documents as the framework's comm
// threads frame them, each handed to the caller in its order.
//
// Threads: Read and Connect on the caller's one thread; the sends, Wake and Close from any.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class EventPacket;

namespace LaneHostApplication
{

class ManagerLink
{
public:
    ManagerLink(int nPort, std::function<void(const std::string&)> fnSay);
    ~ManagerLink();
    ManagerLink(const ManagerLink&) = delete;
    ManagerLink& operator=(const ManagerLink&) = delete;

    // The source the stand-in's packets name.
    static constexpr const char* kSource = "Application";

    int Port() const { return m_nPort; }
    // Connects within 30 s, trying again every 100 ms until then or bStop; false when it did not.
    bool Connect(const std::atomic<bool>& bStop);
    // Reads the link until it closes, breaks or bStop: each document read goes to fnHandle;
    // fnTick runs at each wake-up, at least every fnWaitMs() milliseconds.
    void Read(const std::atomic<bool>& bStop, const std::function<int()>& fnWaitMs, const std::function<void()>& fnTick,
              const std::function<void(const std::string&)>& fnHandle);
    // Wakes Read (a stop, an end asked).
    void Wake();
    // Takes the connection down.
    void Close();

    // Each sends whole, or is false (no connection, or a send that failed).
    bool SendDocument(const std::string& strDocument);
    bool SendPacket(EventPacket& packet);
    bool SendControl(const char* szId, const char* szClass, const char* szCommand = "", const std::string& strData = "",
                     const char* szAmount = nullptr);
    bool SendEvent(const char* szId);

private:
    int m_nPort;
    std::function<void(const std::string&)> m_fnSay;
    // Guards m_nSocket, which Close and the sends read.
    std::mutex m_sendLock;
    int m_nSocket = -1;
    int m_wake[2] = {-1, -1};
};

} // namespace LaneHostApplication

// A scripted note-recycler server for tests and benchmarks: it listens on 127.0.0.1 on a
// port the system picks, takes one lane connection at a time, reads the lane's commands
// (five decimal digits of length, then the XML text) and records them, and sends the
// events a test scripts in the same framing. It keeps a ledger of the notes it collected
// and the amounts it paid out, and drops the link on command; the lane's comm thread then
// connects again. Asked to name its notes, it gives each an identity ("NoteId"), keeps it
// until the lane says "NoteBooked" for it, and sends the notes kept again on each new
// connection, as the real server does for a lane that acknowledges.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace NoteRecyclerTesting
{

class ScriptedRecyclerServer
{
public:
    ScriptedRecyclerServer()
    {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int nYes = 1;
        ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &nYes, sizeof(nYes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = 0;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t nLength = sizeof(address);
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        ::listen(m_listenFd, 4);
        m_thread = std::thread([this] { Serve(); });
    }

    ~ScriptedRecyclerServer()
    {
        m_bStop = true;
        m_thread.join();
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_connFd >= 0)
            ::close(m_connFd);
        ::close(m_listenFd);
    }

    int Port() const { return m_nPort; }

    // From now on every note collected has an identity under this cash-in number.
    void NameNotes(const std::string& strCashIn)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strCashIn = strCashIn;
    }
    // Named notes sent and not yet booked by a lane.
    size_t NotesUnbooked()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return NotesUnbookedLocked();
    }
    size_t NotesUnbookedLocked() const { return m_vUnbooked.size(); }

    // The command texts received, in order ("Dispense:<amount>" for a dispense).
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_vCommands;
    }

    size_t Connections()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nConnections;
    }

    // The predicate runs with the server's lock held: it reads the members, never the
    // locking accessors.
    template <typename Predicate>
    bool WaitFor(Predicate predicate, std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return predicate(*this); });
    }

    bool WaitForConnections(size_t nCount, std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        return WaitFor([nCount](ScriptedRecyclerServer& s) { return s.m_nConnections >= nCount && s.m_connFd >= 0; },
                       limit);
    }

    // Until the command has been received nCount times in all.
    bool WaitForCommand(const std::string& strCommand, size_t nCount = 1)
    {
        return WaitFor([&](ScriptedRecyclerServer& s) { return s.CountLocked(strCommand) >= nCount; });
    }

    size_t Count(const std::string& strCommand)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return CountLocked(strCommand);
    }

    // Sends one event message of that type with those elements inside "BNREvent"; false
    // without a connection.
    bool SendEvent(const std::string& strType, const std::string& strBody = "")
    {
        return SendText(EventText(strType, strBody));
    }

    static std::string EventText(const std::string& strType, const std::string& strBody)
    {
        return "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>BNR</Device><ConnectionId>7787</ConnectionId>"
               "<ID>BNR</ID><BNREvent><EventType>" +
               strType + "</EventType>" + strBody + "</BNREvent></KWVMessage>";
    }

    bool SendText(const std::string& strText)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return SendFrameLocked(strText);
    }

private:
    bool SendFrameLocked(const std::string& strText)
    {
        char szHeader[8];
        std::snprintf(szHeader, sizeof(szHeader), "%05zu", strText.size());
        const std::string strFrame = szHeader + strText;
        if (m_connFd < 0)
            return false;
        size_t nSent = 0;
        while (nSent < strFrame.size())
        {
            const ssize_t n = ::send(m_connFd, strFrame.data() + nSent, strFrame.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            nSent += static_cast<size_t>(n);
        }
        return true;
    }

public:
    // A note goes into the ledger and its "BillCollected" event to the lane.
    bool CollectNote(long lValue)
    {
        long lTotal = 0;
        std::string strNoteId;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_vCollected.push_back(lValue);
            for (long lNote : m_vCollected)
                lTotal += lNote;
            if (!m_strCashIn.empty())
                strNoteId = m_strCashIn + "-" + std::to_string(++m_nPlace);
        }
        const std::string strText =
            EventText("BillCollected", "<BNRCollected><Collected>" + std::to_string(lValue) + "</Collected><TotalCollected>" +
                                           std::to_string(lTotal) + "</TotalCollected>" +
                                           (strNoteId.empty() ? "" : "<NoteId>" + strNoteId + "</NoteId>") +
                                           "</BNRCollected>");
        if (!strNoteId.empty())
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_vUnbooked.emplace_back(strNoteId, strText);
        }
        // A named note kept waits for the next connection when this one fails.
        return SendText(strText) || !strNoteId.empty();
    }

    std::vector<long> Collected()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_vCollected;
    }

    // The connection is closed at once; what the lane sent and the server did not read is lost.
    void DropLink()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_connFd >= 0)
            ::close(m_connFd);
        m_connFd = -1;
        m_strPending.clear();
        m_changed.notify_all();
    }

private:
    size_t CountLocked(const std::string& strCommand) const
    {
        size_t nCount = 0;
        for (const std::string& strSeen : m_vCommands)
            if (strSeen == strCommand)
                ++nCount;
        return nCount;
    }

    static std::string CommandOf(const std::string& strXml)
    {
        const size_t nStart = strXml.find("<Command>");
        const size_t nEnd = strXml.find("</Command>");
        if (nStart == std::string::npos || nEnd == std::string::npos || nEnd < nStart)
            return "?" + strXml;
        std::string strCommand = strXml.substr(nStart + 9, nEnd - nStart - 9);
        const size_t nAmount = strXml.find("<Amount>");
        const size_t nAmountEnd = strXml.find("</Amount>");
        if (nAmount != std::string::npos && nAmountEnd != std::string::npos && nAmountEnd > nAmount)
            strCommand += ":" + strXml.substr(nAmount + 8, nAmountEnd - nAmount - 8);
        return strCommand;
    }

    // Accepts a connection (a new one replaces the old) and reads the lane's frames.
    void Serve()
    {
        while (!m_bStop)
        {
            pollfd fds[2];
            int nFds = 0;
            fds[nFds++] = pollfd{m_listenFd, POLLIN, 0};
            int connFd = -1;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                connFd = m_connFd;
            }
            if (connFd >= 0)
                fds[nFds++] = pollfd{connFd, POLLIN, 0};
            if (::poll(fds, static_cast<nfds_t>(nFds), 20) <= 0)
                continue;
            if ((fds[0].revents & POLLIN) != 0)
            {
                const int fd = ::accept(m_listenFd, nullptr, nullptr);
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_connFd >= 0)
                    ::close(m_connFd);
                m_connFd = fd;
                m_strPending.clear();
                ++m_nConnections;
                // The notes no lane booked yet go to this one first.
                for (const auto& unbooked : m_vUnbooked)
                    SendFrameLocked(unbooked.second);
                m_changed.notify_all();
                continue;
            }
            if (nFds > 1 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            {
                char buffer[8192];
                const ssize_t n = ::recv(connFd, buffer, sizeof(buffer), 0);
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_connFd != connFd)
                    continue;
                if (n <= 0)
                {
                    ::close(m_connFd);
                    m_connFd = -1;
                    m_strPending.clear();
                    m_changed.notify_all();
                    continue;
                }
                m_strPending.append(buffer, static_cast<size_t>(n));
                while (m_strPending.size() >= 5)
                {
                    const size_t nBody = static_cast<size_t>(std::strtoul(m_strPending.substr(0, 5).c_str(), nullptr, 10));
                    if (m_strPending.size() < 5 + nBody)
                        break;
                    const std::string strText = m_strPending.substr(5, nBody);
                    m_vCommands.push_back(CommandOf(strText));
                    if (m_vCommands.back() == "NoteBooked")
                    {
                        const size_t nId = strText.find("<NoteId>");
                        const size_t nIdEnd = strText.find("</NoteId>");
                        const std::string strId =
                            nId == std::string::npos || nIdEnd == std::string::npos ? "" : strText.substr(nId + 8, nIdEnd - nId - 8);
                        for (auto it = m_vUnbooked.begin(); it != m_vUnbooked.end(); ++it)
                        {
                            if (it->first == strId)
                            {
                                m_vUnbooked.erase(it);
                                break;
                            }
                        }
                    }
                    m_strPending.erase(0, 5 + nBody);
                }
                m_changed.notify_all();
            }
        }
    }

    int m_listenFd = -1;
    int m_connFd = -1;
    int m_nPort = 0;
    size_t m_nConnections = 0;
    std::string m_strPending;
    std::vector<std::string> m_vCommands;
    std::vector<long> m_vCollected;
    std::string m_strCashIn;
    int m_nPlace = 0;
    // Identity and text of each named note no lane booked yet, oldest first.
    std::vector<std::pair<std::string, std::string>> m_vUnbooked;
    std::atomic<bool> m_bStop{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
};

} // namespace NoteRecyclerTesting

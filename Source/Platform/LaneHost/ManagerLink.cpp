// The application stand-in's link to the device manager (ManagerLink.h).
#include "ManagerLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ThesselFactory.h"
#include "WriteAll.h"
#include "XMLDataWrapper.h"
#include "XMLDocumentStream.h"

namespace LaneHostApplication
{

namespace
{

// The bound is checked before each try, not during one, and against the steady clock, so setting
// the wall clock neither shortens nor lengthens it.
constexpr int kConnectSeconds = 30;
// The most bytes one document of the link may hold, as the framework's comm threads read
// them; a longer one is dropped to its end.
constexpr size_t kMostDocumentBytes = 1 << 20;

} // namespace

ManagerLink::ManagerLink(int nPort, std::function<void(const std::string&)> fnSay)
    : m_nPort(nPort), m_fnSay(std::move(fnSay))
{
    // Both ends are non-blocking: Wake does not hang on a full pipe, and the drain loop in Read
    // ends once the pipe is empty. If the pipe cannot be made, both ends stay -1, and Wake, Read
    // and the destructor each skip it.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

ManagerLink::~ManagerLink()
{
    Close();
    for (int nEnd : m_wake)
        if (nEnd >= 0)
            ::close(nEnd);
}

void ManagerLink::Wake()
{
    // Without the wake-up the reader still finds it within its wait.
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "w", 1);
}

void ManagerLink::Close()
{
    // The sends hold the same lock, so the descriptor is not closed halfway through a document.
    // With m_nSocket back at -1, a later send returns false and a second Close does nothing.
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_nSocket >= 0)
        ::close(m_nSocket);
    m_nSocket = -1;
}

bool ManagerLink::Connect(const std::atomic<bool>& bStop)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kConnectSeconds);
    while (!bStop && std::chrono::steady_clock::now() < until)
    {
        const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // No socket at all ends the attempt at once; only a refused or failed connect is tried
        // again.
        if (nSocket < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_nPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            // Each document goes at once: held for the manager's acknowledgement of the one
            // before, a payout asked just before a stop reached the lane after it was done.
            const int nNoDelay = 1;
            if (::setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof(nNoDelay)) != 0)
                m_fnSay(std::string("the link to the device manager may hold a document back for the "
                                    "manager's acknowledgement of the one before (") +
                        std::strerror(errno) + ")");
            // The socket is published under the lock only once it is connected, since other
            // threads may already be calling the sends, which take any value of 0 or more as
            // usable.
            std::lock_guard<std::mutex> lock(m_sendLock);
            m_nSocket = nSocket;
            return true;
        }
        ::close(nSocket);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void ManagerLink::Read(const std::atomic<bool>& bStop, const std::function<int()>& fnWaitMs,
                       const std::function<void()>& fnTick, const std::function<void(const std::string&)>& fnHandle)
{
    XMLDocumentStream stream(kMostDocumentBytes);
    while (!bStop)
    {
        // The set is built anew each round, so a Close from another thread shows here as -1. poll
        // ignores a negative descriptor and leaves its revents at 0, so the loop then goes on with
        // ticks alone until bStop.
        pollfd pollers[2] = {{m_nSocket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int nWaitMs = fnWaitMs();
        const int nReady = ::poll(pollers, m_wake[0] >= 0 ? 2 : 1, nWaitMs);
        // A signal is no failure: the round goes on to the tick with nothing to read and then
        // waits again.
        if (nReady < 0 && errno != EINTR)
            break;
        if (nReady > 0 && (pollers[1].revents & POLLIN) != 0)
        {
            // One read pass empties the pipe however many times Wake was called, so several
            // wake-ups may end in a single tick. A byte left behind would make the next poll
            // return at once.
            char drain[64];
            while (::read(m_wake[0], drain, sizeof(drain)) > 0)
            {
            }
        }
        // The tick comes before the receive, so it runs on a timeout and on a wake-up too, and
        // work that is due is not put off by incoming documents.
        fnTick();
        if (nReady <= 0 || (pollers[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buffer[8192];
        const ssize_t n = ::recv(m_nSocket, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is an orderly close by the other side and a negative count a broken link; both end
        // the read with the same message.
        if (n <= 0)
        {
            m_fnSay("the device manager closed the link");
            return;
        }
        stream.Append(buffer, static_cast<size_t>(n));
        std::string strDocument;
        // One receive may hold several documents or just a piece of one. Each that is complete is
        // handed on before the next receive, and the stream keeps an unfinished one until more
        // bytes come.
        for (XMLDocumentStream::Result eNext; (eNext = stream.Next(strDocument)) != XMLDocumentStream::Result::Waiting;)
        {
            if (eNext == XMLDocumentStream::Result::Document)
                fnHandle(strDocument);
            else if (eNext == XMLDocumentStream::Result::Dropped)
                m_fnSay("error: the device manager sent a document of more than " + std::to_string(kMostDocumentBytes) +
                        " bytes; dropped to its end");
            else
            {
                // Where the next document would start is unknown.
                m_fnSay("error: the device manager sent " + std::to_string(stream.DroppedBytes()) +
                        " bytes that are no XML document; the link ends");
                ::shutdown(m_nSocket, SHUT_RDWR);
                // The connection is shut down but its descriptor stays open; Close or the
                // destructor gives it back.
                return;
            }
        }
    }
}

bool ManagerLink::SendDocument(const std::string& strDocument)
{
    // Held for the whole send, so that documents sent from two threads cannot mix their bytes on
    // the link.
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_nSocket < 0)
        return false;
    return SendAll(m_nSocket, strDocument.data(), strDocument.size());
}

bool ManagerLink::SendControl(const char* szId, const char* szClass, const char* szCommand,
                                  const std::string& strData, const char* szAmount)
{
    std::unique_ptr<DeviceControlPacket> pPacket(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szClass, szId, ManagerLink::kSource, false));
    if (!pPacket)
        return false;
    pPacket->SetDeviceName(szClass);
    pPacket->SetCommand(szCommand);
    if (!strData.empty())
        pPacket->SetData(strData.c_str());
    // Only a null amount leaves the property out; an empty string still adds it. Data is the other
    // way round: empty text is not set.
    if (szAmount != nullptr)
        pPacket->AddCustomProperty("Amount", szAmount);
    return SendPacket(*pPacket);
}

bool ManagerLink::SendEvent(const char* szId)
{
    std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, ManagerLink::kSource));
    if (!pPacket)
        return false;
    return SendPacket(*pPacket);
}

// The device manager's link reads a document only with its XML declaration.
bool ManagerLink::SendPacket(EventPacket& packet)
{
    std::unique_ptr<XMLDataWrapper> pDocument(packet.DumpEventPacket());
    // The text lives until the full expression ends, so its pointer stays good while SendDocument
    // takes its copy. A packet that yields no document is reported as not sent.
    return pDocument && SendDocument(pDocument->GetContainedXML(TRUE, true).c_str());
}

} // namespace LaneHostApplication

// The simulated ccTalk coin recycler.
#include "CcTalkRecyclerSim.h"

#include "ReadAll.h"
#include "WriteAll.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace CcTalkSim
{
namespace
{

// Requests are recognised by this address as their first byte; replies carry it as their source
// and the lane's address as their destination.
const uint8_t kDeviceAddress = 55;
const uint8_t kLaneAddress = 1;

// Built from a range and not from a C string, so zero bytes stay in the data.
std::string Bytes(std::initializer_list<uint8_t> values)
{
    return std::string(values.begin(), values.end());
}

// Lowest byte first; whatever does not fit into nBytes is cut off. 500 in two bytes gives F4 01.
std::string LittleEndian(uint32_t nValue, int nBytes)
{
    std::string strOut;
    for (int i = 0; i < nBytes; ++i)
        strOut += static_cast<char>((nValue >> (8 * i)) & 0xFF);
    return strOut;
}

} // namespace

// The device thread starts after the port is open, and not at all if opening fails; the destructor
// and Unplug therefore ask whether there is a thread to join or to wait for.
Recycler::Recycler(Identity identity, std::string strLinkPath)
    : m_identity(std::move(identity)), m_strLinkPath(std::move(strLinkPath))
{
    if (!OpenPty())
        return;
    m_thread = std::thread([this] { Run(); });
}

// The order matters: the thread may be polling or writing the port, so it is stopped and joined
// before the descriptors are closed. An idle thread sees the flag within one poll time-out of 20
// ms.
Recycler::~Recycler()
{
    m_bStop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    ClosePty();
    if (!m_strLinkPath.empty())
        ::unlink(m_strLinkPath.c_str());
}

// Makes a new pseudo-terminal, whose master end is the device and whose slave end is the port a
// client opens. Used by the constructor and again by Plug, when the device thread may already be
// running.
bool Recycler::OpenPty()
{
    int master = -1;
    int slave = -1;
    char szName[256] = {0};
    if (::openpty(&master, &slave, szName, nullptr, nullptr) != 0)
        return false;
    // Raw mode, because the terminal's echo, line editing and newline translation would change
    // binary frames.
    termios raw;
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    std::lock_guard<std::mutex> lock(m_lock);
    m_strSlavePath = szName;
    // The slave end is held open here as well: on Linux the master reports a hang-up once the last
    // slave descriptor is closed, so a client could otherwise not close the port and open it again
    // unnoticed.
    m_slave = slave;
    m_master.store(master);
    // The system picks the slave's name and may pick another one at the next Plug; the link gives
    // clients one path that stays. An old link is removed first since symlink fails on an existing
    // name.
    if (!m_strLinkPath.empty())
    {
        ::unlink(m_strLinkPath.c_str());
        if (::symlink(m_strSlavePath.c_str(), m_strLinkPath.c_str()) != 0)
            return false;
    }
    return true;
}

// For use when no device thread can be using the port: after the join, or when none was started. A
// second call finds -1 and does nothing.
void Recycler::ClosePty()
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int master = m_master.exchange(-1);
    if (master >= 0)
        ::close(master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

// True while a port is open, so it turns false with Unplug and true again with Plug.
bool Recycler::Valid() const
{
    return m_master.load() >= 0;
}

std::string Recycler::PortPath() const
{
    return m_strLinkPath.empty() ? m_strSlavePath : m_strLinkPath;
}

// Destination, data length, source, header, data, checksum. The length counts the data alone, and
// the checksum brings the sum of all bytes to 0 modulo 256. A reply from 55 to 1 with header 0 and
// no data sums to 56, so its checksum is 200.
std::string Recycler::Frame(uint8_t dest, uint8_t source, uint8_t header, const std::string& strData)
{
    std::string strFrame;
    strFrame += static_cast<char>(dest);
    strFrame += static_cast<char>(strData.size() & 0xFF);
    strFrame += static_cast<char>(source);
    strFrame += static_cast<char>(header);
    strFrame += strData;
    unsigned int nSum = 0;
    for (char c : strFrame)
        nSum += static_cast<uint8_t>(c);
    strFrame += static_cast<char>((0x100u - (nSum & 0xFFu)) & 0xFFu);
    return strFrame;
}

// Works once, on the next request that is not dropped. The bytes are counted from the start of the
// echo: for a request of 5 bytes, a split at 5 puts the pause between the echo and the reply. A
// split at 0 or beyond the end sends everything in one go.
void Recycler::SplitNextReply(size_t nFirstBytes, int nPauseMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nSplitAt = nFirstBytes;
    m_nSplitPauseMs = nPauseMs;
}

// Works once and holds back the echo as well, since both go out together.
void Recycler::DelayNextReply(int nDelayMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nDelayMs = nDelayMs;
}

// Spoils the checksum of one reply; the request itself is still carried out.
void Recycler::CorruptNextReply()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCorrupt = true;
}

// Replaces a count set before. A dropped request is recorded and echoed but not carried out, so a
// payout dropped this way moves no coins.
void Recycler::DropReplies(int nCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nDrop = nCount;
}

// Lasts until Answer is called. Requests are still recorded and echoed, and a count from
// DropReplies goes on running down meanwhile.
void Recycler::Silence()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bSilent = true;
}

void Recycler::Answer()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bSilent = false;
}

// Run calls this on the device thread between two rounds, when no poll, read or write is using the
// old descriptors. The notification lets Unplug return.
void Recycler::CloseRetiredPty()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_nRetiredMaster < 0 && m_nRetiredSlave < 0)
        return;
    if (m_nRetiredMaster >= 0)
        ::close(m_nRetiredMaster);
    if (m_nRetiredSlave >= 0)
        ::close(m_nRetiredSlave);
    m_nRetiredMaster = -1;
    m_nRetiredSlave = -1;
    m_retired.notify_all();
}

void Recycler::Unplug()
{
    if (m_thread.joinable())
    {
        // Closing the port under the device thread's read or write could hand its number to
        // another file meanwhile: the thread closes it, and the unplug waits for that.
        std::unique_lock<std::mutex> lock(m_lock);
        // With m_master at -1 the thread stops using the port from its next look at it; a call
        // already under way finishes on a descriptor that is still open.
        m_nRetiredMaster = m_master.exchange(-1);
        m_nRetiredSlave = m_slave;
        m_slave = -1;
        // Waiting gives up m_lock, which CloseRetiredPty needs. It takes at most the rest of the
        // current round: a poll time-out, or a reply with its scripted pauses.
        m_retired.wait(lock, [this] { return m_nRetiredMaster < 0 && m_nRetiredSlave < 0; });
    }
    else
        ClosePty();
    if (!m_strLinkPath.empty())
        ::unlink(m_strLinkPath.c_str());
}

// Refused without a link path, because the new port may get another name that clients would not
// know, and refused while a port is still open.
bool Recycler::Plug()
{
    if (m_strLinkPath.empty() || Valid())
        return false;
    return OpenPty();
}

// A copy, so the caller can look at it while the thread records more. It includes requests that
// were dropped or had a wrong checksum.
std::vector<Request> Recycler::Requests()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vRequests;
}

std::vector<int> Recycler::Headers()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<int> vHeaders;
    for (const Request& request : m_vRequests)
        vHeaders.push_back(request.header);
    return vHeaders;
}

void Recycler::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_vRequests.clear();
}

// Counts all requests since the start or the last ClearRequests; false means the time ran out. The
// wake-up comes before the request is carried out, so true does not mean that its effect or its
// reply is there yet.
bool Recycler::WaitForRequests(size_t nCount, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_arrived.wait_for(lock, limit, [&] { return m_vRequests.size() >= nCount; });
}

// Counts all recorded requests with this header and not just new ones: to wait for a second poll,
// ask for occurrence 2 or clear the records first.
bool Recycler::WaitForHeader(uint8_t header, std::chrono::milliseconds limit, size_t nOccurrence)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_arrived.wait_for(lock, limit, [&] {
        size_t nSeen = 0;
        for (const Request& request : m_vRequests)
            nSeen += request.header == header ? 1 : 0;
        return nSeen >= nOccurrence;
    });
}

// Counts the requests behind which a different one was already waiting, that is, where the lane
// did not wait for the reply.
int Recycler::Overlaps()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nOverlaps;
}

uint32_t Recycler::Clock()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_identity.nClock;
}

// The device thread's loop: close what Unplug retired, wait for bytes, hand them on. strPending
// keeps an unfinished request from one read to the next.
void Recycler::Run()
{
    std::string strPending;
    while (!m_bStop.load())
    {
        CloseRetiredPty();
        const int master = m_master.load();
        if (master < 0)
        {
            // Half a request from before the unplug must not be joined to the first bytes from the
            // new port.
            strPending.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd poller{master, POLLIN, 0};
        // The short time-out brings the loop back to the stop flag and the retired port even when
        // the line is quiet.
        if (::poll(&poller, 1, 20) <= 0 || (poller.revents & POLLIN) == 0)
            continue;
        char buffer[512];
        const ssize_t n = ReadSome(master, buffer, sizeof(buffer));
        if (n <= 0)
            continue;
        strPending.append(buffer, static_cast<size_t>(n));
        HandleBytes(strPending);
    }
}

// Takes whole requests off the front of strPending, as many as there are, and leaves an unfinished
// one for the next read.
void Recycler::HandleBytes(std::string& strPending)
{
    for (;;)
    {
        // A request starts with the device's address; anything else is line noise.
        const size_t nStart = strPending.find(static_cast<char>(kDeviceAddress));
        if (nStart == std::string::npos)
        {
            strPending.clear();
            return;
        }
        strPending.erase(0, nStart);
        if (strPending.size() < 2)
            return;
        // The five bytes besides the data are destination, length, source, header and checksum, so
        // a request without data has 5 bytes.
        const size_t nFrame = static_cast<uint8_t>(strPending[1]) + 5u;
        if (strPending.size() < nFrame)
            return;
        const std::string strRequest = strPending.substr(0, nFrame);
        strPending.erase(0, nFrame);
        // The checksum byte is part of the sum, so an intact request gives 0 in the low byte. This
        // is tested after the request is recorded.
        unsigned int nSum = 0;
        for (char c : strRequest)
            nSum += static_cast<uint8_t>(c);
        const uint8_t header = static_cast<uint8_t>(strRequest[3]);
        const std::string strData = strRequest.substr(4, nFrame - 5);
        bool bDrop = false;
        size_t nSplitAt = 0;
        int nSplitPauseMs = 0;
        int nDelayMs = 0;
        bool bCorrupt = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_vRequests.push_back(Request{header, strData, std::chrono::steady_clock::now()});
            // The same request again is the lane's resend after its reply time-out, which a
            // device slow to read finds beside the first: no overlap.
            const size_t nNext = std::min(strPending.size(), strRequest.size());
            if (!strPending.empty() && strPending.compare(0, nNext, strRequest, 0, nNext) != 0)
                ++m_nOverlaps;
            bDrop = m_bSilent || m_nDrop > 0;
            if (m_nDrop > 0)
                --m_nDrop;
            if (!bDrop)
            {
                // Swapping with the zeroed locals takes each setting and clears it in one step. A
                // dropped request leaves them for the next one; a request that gets just its echo
                // uses them up.
                std::swap(nSplitAt, m_nSplitAt);
                std::swap(nSplitPauseMs, m_nSplitPauseMs);
                std::swap(nDelayMs, m_nDelayMs);
                std::swap(bCorrupt, m_bCorrupt);
            }
        }
        // Notified with the lock released, so a woken test does not run straight into it.
        m_arrived.notify_all();
        std::string strReplyData;
        // The order of the tests matters: ReplyFor changes the device's state, so it must not run
        // for a dropped request or one with a wrong checksum.
        const bool bAnswer = !bDrop && (nSum & 0xFFu) == 0 && ReplyFor(header, strData, strReplyData);
        if (!bAnswer)
        {
            // ccTalk sends both ways over one line, so the lane reads back its own bytes. The echo
            // therefore comes even when no reply does.
            WriteAll(strRequest);
            continue;
        }
        std::string strOut = strRequest + Frame(kLaneAddress, kDeviceAddress, m_nReplyResult, strReplyData);
        // The last byte is the checksum, and XOR with a value other than 0 is sure to change it:
        // C8 becomes 92.
        if (bCorrupt)
            strOut.back() = static_cast<char>(strOut.back() ^ 0x5A);
        // Sleeps on the device thread without the lock, so tests can go on calling in; further
        // requests wait in the port.
        if (nDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(nDelayMs));
        if (nSplitAt > 0 && nSplitAt < strOut.size())
        {
            WriteAll(strOut.substr(0, nSplitAt));
            std::this_thread::sleep_for(std::chrono::milliseconds(nSplitPauseMs));
            WriteAll(strOut.substr(nSplitAt));
        }
        else
            WriteAll(strOut);
    }
}

// Carries out one request under the lock and fills in the reply's data. True sends a reply, even
// an empty one as acknowledgement; false leaves the lane with its echo alone.
bool Recycler::ReplyFor(uint8_t header, const std::string& strData, std::string& strReply)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nReplyResult = 0;
    // The service commands get the first say: a positive result sends their reply, a negative one
    // suppresses it, and 0 passes the request on to the switch below.
    const int nService = ServiceReplyFor(header, strData, strReply);
    if (nService != 0)
        return nService > 0;
    const Identity& id = m_identity;
    // A byte missing from a short request reads as 0, so no case reads past the data.
    auto dataByte = [&](size_t n) -> unsigned { return n < strData.size() ? static_cast<uint8_t>(strData[n]) : 0; };
    switch (header)
    {
    case 87:  // clear audit counter: 70 n a coin's accepted counter, 35 the cashbox
        if (dataByte(0) == 70 && dataByte(1) >= 1 && dataByte(1) <= m_vAccepted.size())
            m_vAccepted[dataByte(1) - 1] = 0;
        else if (dataByte(0) == 35)
            std::fill(m_vCashbox.begin(), m_vCashbox.end(), 0u);
        strReply.clear();
        return true;
    case 151:
        if (strData.size() >= 2)
            m_vLamps.emplace_back(dataByte(0), dataByte(1));
        strReply.clear();
        return true;
    case 231:
        // One bit for each coin, lowest byte first: the bytes 03 00 let in the first two coins and
        // keep out the rest.
        if (strData.size() >= 2)
            m_nInhibit = static_cast<uint16_t>(dataByte(0) | (dataByte(1) << 8));
        strReply.clear();
        return true;
    case 1:    // reset
    case 116:  // modify clock (below)
    case 138:  // finish upgrade
    case 139:  // begin upgrade
    case 140:  // upload block
    case 254:  // simple poll
        // With any other length the clock stays as it is, though the request is still
        // acknowledged. The top byte is widened to unsigned before the shift because shifting it
        // by 24 as an int could reach the sign bit.
        if (header == 116 && strData.size() == 4)
            m_identity.nClock = static_cast<uint8_t>(strData[0]) | (static_cast<uint8_t>(strData[1]) << 8) |
                                (static_cast<uint8_t>(strData[2]) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(strData[3])) << 24);
        strReply.clear();
        return true;
    case 4:
        strReply = Bytes({id.commRevision[0], id.commRevision[1], id.commRevision[2]});
        return true;
    case 65:
        strReply = std::string(225, '\0');
        return true;
    case 84:
    {
        const uint8_t container = dataByte(0);
        const uint8_t item = dataByte(1);
        // Container 2 is described as the acceptor and any other number as a hopper.
        const bool bAcceptor = container == 2;
        switch (item)
        {
        case 1:
            strReply = bAcceptor ? id.strAcceptorRevision : "HP-C1.00";
            break;
        case 5:
            strReply = LittleEndian(id.nSerial + container, 3);
            break;
        case 6:
            strReply = Bytes({0});
            break;
        case 7:
            strReply = bAcceptor ? "ACCEPTOR" : "HOPPER";
            break;
        case 8:
            strReply = LittleEndian(500, 2);
            break;
        case 9:
            strReply = id.strBootLoader;
            break;
        case 12:
            strReply = id.strAcceptorBuildCode;
            break;
        default:
            strReply.clear();
            break;
        }
        return true;
    }
    case 86:
    {
        const uint8_t counter = dataByte(1);
        uint32_t nValue = 0;
        // The first byte picks the group of counters and the second the counter in it, counted
        // from one. An unknown pair reads as 0 and not as an error.
        if (dataByte(0) == 80 && counter >= 1 && counter <= 8)
            nValue = m_vPayoutCounters[counter - 1];
        else if (dataByte(0) == 70 && counter >= 1 && counter <= 16)
            nValue = m_vAccepted[counter - 1];
        else if (dataByte(0) == 93 && counter >= 1 && counter <= 16)
            nValue = m_vCashbox[counter - 1];
        strReply = LittleEndian(nValue, 4);
        return true;
    }
    case 120:
    {
        const uint8_t hopper = dataByte(0);
        // Sets the count and does not add to it; the bytes 2C 01 make 300. A wrong length or an
        // unknown hopper changes nothing but is acknowledged all the same.
        if (strData.size() == 3 && hopper >= 1 && hopper <= m_identity.vHoppers.size())
            m_identity.vHoppers[hopper - 1].second = static_cast<uint16_t>(dataByte(1) | (dataByte(2) << 8));
        strReply.clear();
        return true;
    }
    case 125:
        // An amount of zero asks for a purge. It is counted and shows as activity in the next two
        // polls of 123, while the hopper counts stay as they are.
        if (strData.size() >= 4 && strData.substr(0, 4) == std::string(4, '\0'))
        {
            ++m_nPurges;
            m_nPurgePolls = 2;
        }
        else if (strData.size() >= 4)
            PayOut(dataByte(0) | (dataByte(1) << 8) | (dataByte(2) << 16) |
                   (static_cast<uint32_t>(dataByte(3)) << 24));
        strReply.clear();
        return true;
    case 126:
        // Clears just the running total; the accepted counters, the cashbox and the ledger keep
        // their values.
        m_nMoneyIn = 0;
        strReply.clear();
        return true;
    case 96:
        strReply = dataByte(0) == 243 ? LittleEndian(1, 2) : std::string();
        return true;
    case 115:
        strReply = LittleEndian(id.nClock, 4);
        return true;
    case 119:
    {
        const uint8_t hopper = dataByte(0);
        if (hopper >= 1 && hopper <= id.vHoppers.size())
            strReply = id.vHoppers[hopper - 1].first.substr(0, 6) + LittleEndian(id.vHoppers[hopper - 1].second, 2);
        else
            strReply = std::string(8, '\0');
        return true;
    }
    case 122:
        strReply = Bytes({m_errorStatus[0], m_errorStatus[1]});
        return true;
    case 123:
    {
        // Work on copies, so the passing bits below do not stick to the values given to
        // SetActivity.
        uint8_t r1 = m_r1;
        uint8_t r2 = m_r2;
        // PayOut moves its coins at once; this bit makes the payout look under way for the next
        // two polls.
        if (m_nPayingPolls > 0)
        {
            --m_nPayingPolls;
            r1 |= 8;
        }
        if (m_nPurgePolls > 0)
        {
            --m_nPurgePolls;
            r2 |= 32;
        }
        if (m_errorStatus[0] != 0 || m_selfCheck[0] != 0)
            r1 |= 16;
        strReply = Bytes({r1, r2});
        return true;
    }
    case 124:
        // Nine bytes: the event number, then the amounts paid and left unpaid by the last payout,
        // four bytes each.
        strReply = std::string(1, static_cast<char>(m_nEvent)) + LittleEndian(m_nLastPaid, 4) +
                   LittleEndian(m_nLastUnpaid, 4);
        return true;
    case 128:
        strReply = LittleEndian(m_nMoneyIn, 4);
        return true;
    case 141:
        strReply = Bytes({1});
        return true;
    case 184:
    {
        const uint8_t position = dataByte(0);
        strReply = position >= 1 && position <= id.vCoins.size() ? id.vCoins[position - 1] : std::string(6, '.');
        return true;
    }
    case 192:
        strReply = id.strBuildCode;
        return true;
    case 230:
        strReply = LittleEndian(m_nInhibit, 2);
        return true;
    case 232:
        strReply = Bytes({m_selfCheck[0], m_selfCheck[1]});
        return true;
    case 241:
        strReply = id.strSoftwareRevision;
        return true;
    case 242:
        strReply = LittleEndian(id.nSerial, 3);
        return true;
    case 244:
        strReply = id.strProduct;
        return true;
    case 245:
        strReply = id.strCategory;
        return true;
    case 246:
        strReply = id.strManufacturer;
        return true;
    case 247:
        strReply = Bytes({id.variableSet[0], id.variableSet[1], id.variableSet[2], id.variableSet[3]});
        return true;
    default:
        return false;
    }
}

// Reads the value from the three characters after the two leading ones, where a K stands for
// thousands and also marks the decimal point: US025A gives 25, US1K5A gives 1500 and US10KA gives
// 10000. Anything too short or with other characters gives 0.
uint32_t Recycler::ValueOf(const std::string& strIdentifier)
{
    if (strIdentifier.size() < 5)
        return 0;
    std::string strDigits;
    if (strIdentifier[4] == 'K')
        strDigits = strIdentifier.substr(2, 2) + "000";
    else if (strIdentifier[3] == 'K')
        strDigits = std::string{strIdentifier[2], strIdentifier[4]} + "00";
    else
        strDigits = strIdentifier.substr(2, 3);
    uint32_t nValue = 0;
    for (char c : strDigits)
    {
        if (c < '0' || c > '9')
            return 0;
        nValue = nValue * 10 + static_cast<uint32_t>(c - '0');
    }
    return nValue;
}

// Puts in one coin as a customer would. False means it was returned, being unknown or inhibited,
// and then nothing has changed.
bool Recycler::InsertCoin(const std::string& strIdentifier)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = std::find(m_identity.vCoins.begin(), m_identity.vCoins.end(), strIdentifier);
    if (it == m_identity.vCoins.end())
        return false;
    const uint32_t nValue = ValueOf(strIdentifier);
    // The coin's place in the list is its bit in the inhibit mask, where a set bit lets the coin
    // in. The mask has 16 bits, so coins beyond that are refused before the shift.
    const size_t nCoin = static_cast<size_t>(it - m_identity.vCoins.begin());
    // An inhibited coin is returned to the customer.
    if (nCoin >= 16 || (m_nInhibit & (1u << nCoin)) == 0)
        return false;
    m_nMoneyIn += nValue;
    if (nCoin < m_vAccepted.size())
        ++m_vAccepted[nCoin];
    bool bToHopper = false;
    // The first hopper of the same value takes the coin, whatever the rest of its identifier says;
    // a coin without such a hopper goes to the cashbox.
    for (auto& hopper : m_identity.vHoppers)
    {
        if (ValueOf(hopper.first) == nValue)
        {
            ++hopper.second;
            bToHopper = true;
            break;
        }
    }
    if (!bToHopper && nCoin < m_vCashbox.size())
        ++m_vCashbox[nCoin];
    m_vLedger.push_back(LedgerEntry{true, 0, nValue});
    return true;
}

// The caller must hold m_lock, as ReplyFor does. Pays from the highest value down while coins
// last: for 180 from one coin of 100 and ten of 25 it pays 100 + 3 x 25 = 175 and leaves 5 unpaid.
void Recycler::PayOut(uint32_t nAmount)
{
    std::vector<size_t> vOrder;
    // Stops at eight hoppers, the number the payout counters are read for.
    for (size_t n = 0; n < m_identity.vHoppers.size() && n < 8; ++n)
        vOrder.push_back(n);
    std::sort(vOrder.begin(), vOrder.end(), [&](size_t a, size_t b) {
        return ValueOf(m_identity.vHoppers[a].first) > ValueOf(m_identity.vHoppers[b].first);
    });
    uint32_t nPaid = 0;
    int nCoins = 0;
    for (size_t n : vOrder)
    {
        auto& hopper = m_identity.vHoppers[n];
        const uint32_t nValue = ValueOf(hopper.first);
        // A hopper with an unreadable identifier has value 0; without the first test it would be
        // emptied without bringing the sum any further. The limit set by StopPayoutAfter counts
        // coins over all hoppers together.
        while (nValue > 0 && hopper.second > 0 && nPaid + nValue <= nAmount &&
               (m_nStopAfter < 0 || nCoins < m_nStopAfter))
        {
            --hopper.second;
            ++m_vPayoutCounters[n];
            nPaid += nValue;
            ++nCoins;
            m_vLedger.push_back(LedgerEntry{false, static_cast<int>(n + 1), nValue});
        }
    }
    // The limit holds for one payout; -1 means none.
    m_nStopAfter = -1;
    // Runs from 1 to 255 and then back to 1. It skips 0, the value PowerDown leaves, so a lane can
    // tell a restart from a wrap.
    m_nEvent = m_nEvent >= 255 ? 1 : m_nEvent + 1;
    m_nLastPaid = nPaid;
    m_nLastUnpaid = nAmount - nPaid;
    m_nPayingPolls = 2;
}

uint32_t Recycler::MoneyInTotal()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nMoneyIn;
}

// -1 for a hopper that does not exist, to tell it from an empty one.
int Recycler::HopperCount(int nHopper)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return nHopper >= 1 && static_cast<size_t>(nHopper) <= m_identity.vHoppers.size()
               ? m_identity.vHoppers[nHopper - 1].second
               : -1;
}

uint32_t Recycler::PayoutCounter(int nHopper)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return nHopper >= 1 && nHopper <= 8 ? m_vPayoutCounters[nHopper - 1] : 0;
}

uint32_t Recycler::CashboxCount(const std::string& strIdentifier)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = std::find(m_identity.vCoins.begin(), m_identity.vCoins.end(), strIdentifier);
    // An identifier that is not in the list gives the place just after the last coin, where
    // InsertCoin counts nothing.
    const size_t nCoin = static_cast<size_t>(it - m_identity.vCoins.begin());
    return nCoin < m_vCashbox.size() ? m_vCashbox[nCoin] : 0;
}

int Recycler::EventCounter()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nEvent;
}

std::vector<LedgerEntry> Recycler::Ledger()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vLedger;
}

// Sums over the whole ledger, so unlike MoneyInTotal it does not start again from 0 after a
// PowerDown or a request 126.
uint32_t Recycler::LedgerIn()
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t nSum = 0;
    for (const LedgerEntry& entry : m_vLedger)
        nSum += entry.bIn ? entry.nValue : 0;
    return nSum;
}

uint32_t Recycler::LedgerOut()
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t nSum = 0;
    for (const LedgerEntry& entry : m_vLedger)
        nSum += entry.bIn ? 0 : entry.nValue;
    return nSum;
}

// Loses the event number and the money-in total, while hopper counts, audit counters and ledger
// survive. The port stays open; Unplug is what takes it away.
void Recycler::PowerDown()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nEvent = 0;
    m_nMoneyIn = 0;
}

// Cuts the next payout short: 0 lets it pay nothing, a negative number sets no limit. The rest is
// then reported as unpaid.
void Recycler::StopPayoutAfter(int nCoins)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nStopAfter = nCoins;
}

// These bits stay until the next call; request 123 adds the passing ones for paying, purging and
// errors to them.
void Recycler::SetActivity(uint8_t r1, uint8_t r2)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_r1 = r1;
    m_r2 = r2;
}

uint16_t Recycler::InhibitMask()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nInhibit;
}

uint32_t Recycler::AcceptedCount(int nCoin)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return nCoin >= 1 && static_cast<size_t>(nCoin) <= m_vAccepted.size() ? m_vAccepted[nCoin - 1] : 0;
}

// A code other than 0 also raises bit 16 in the activity that request 123 reports; a fault with
// code 0 does not.
void Recycler::SetErrorStatus(uint8_t code, uint8_t fault)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_errorStatus[0] = code;
    m_errorStatus[1] = fault;
}

void Recycler::SetSelfCheck(uint8_t code, uint8_t extra)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_selfCheck[0] = code;
    m_selfCheck[1] = extra;
}

std::vector<std::pair<int, int>> Recycler::Lamps()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vLamps;
}

int Recycler::Purges()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nPurges;
}

void Recycler::WriteAll(const std::string& strBytes)
{
    // Read once, so the test and the write use the same number. After an Unplug it is -1 and the
    // bytes are dropped without a message.
    const int master = m_master.load();
    // A reply the lane's end no longer takes (its port closed) is lost as on a line; said,
    // so that a test that waits for it knows why.
    if (master >= 0 && !::WriteAll(master, strBytes.data(), strBytes.size()))
        std::fprintf(stderr, "ccTalk recycler simulator: %zu bytes not written: %s\n", strBytes.size(),
                     std::strerror(errno));
}

} // namespace CcTalkSim

/*
 * Plays an MEI note acceptor on the master end of a pseudo-terminal, so that the lane can open the
 * slave end as its serial port. A thread cuts the incoming bytes into frames, and each good one
 * goes through Handle, which tells a repeat from a new request, has Answer build the reply and
 * writes it after letting go of the lock. Tests steer it from their own thread by queueing notes
 * or setting faults, which show up in the answers to later requests. m_lock guards the state both
 * sides share. Answer, StatusReply and FirmwareReply run with it already held, so they must not
 * call the public methods that take it.
 */
#include "MeiAcceptorSim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ReadAll.h"
#include "WriteAll.h"

namespace MeiAcceptorSim
{

namespace
{

const char kStx = 0x02;
const char kEtx = 0x03;
const size_t kFrameOverhead = 4;

// The value text of a note index for expanded reports: base, sign, exponent.
std::string ExpandedValue(int nIndex)
{
    // Index 4 gives "005+01", 5 times 10 to the 1st, which is 50. The mask below keeps any index
    // inside the table.
    static const char* const kValues[] = {"001+00", "005+00", "001+01", "002+01", "005+01",
                                          "001+02", "002+02", "005+02"};
    return kValues[nIndex & 7];
}

} // namespace

// Wraps data as start byte, length, data, end byte and checksum. The length counts the whole
// frame, four bytes more than the data, and has one byte to fit in, so the data may be at most 251
// bytes.
std::string Frame(const std::string& strData)
{
    std::string strFrame;
    strFrame += kStx;
    strFrame += static_cast<char>(strData.size() + kFrameOverhead);
    strFrame += strData;
    strFrame += kEtx;
    unsigned char sum = 0;
    // The checksum covers the length and the data but neither the start nor the end byte. For the
    // single data byte 0x20 the frame is 02 05 20 03 25, as 05 XOR 20 is 25.
    for (size_t n = 1; n < strFrame.size() - 1; ++n)
        sum ^= static_cast<unsigned char>(strFrame[n]);
    strFrame += static_cast<char>(sum);
    return strFrame;
}

Acceptor::Acceptor()
{
    char szName[256] = {0};
    // The slave end stays open here as well, so the master does not report a hang-up when the lane
    // closes its port. If no terminal can be had, both descriptors are -1 and no thread is
    // started.
    if (::openpty(&m_master, &m_slave, szName, nullptr, nullptr) != 0)
    {
        m_master = m_slave = -1;
        return;
    }
    m_strSlavePath = szName;
    // Raw mode keeps the terminal from echoing or translating bytes, which would spoil binary
    // frames.
    termios raw;
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    // Started last, once the descriptors and the terminal mode it relies on are set.
    m_thread = std::thread([this] { Run(); });
}

Acceptor::~Acceptor()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
    }
    // The thread must end before the descriptors close, as it polls and reads the master. It sees
    // the stop flag within about one 20 ms poll; the lock is released first because it needs that
    // lock to look.
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void Acceptor::SetVersion(const Version& version)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_version = version;
}

// Only queues the note. It moves to escrow when a status request that enables the acceptor finds
// nothing else to report, no jam and the cassette in place. Notes go in the order they were
// inserted.
void Acceptor::InsertNote(int nIndex)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_vPending.push_back(nIndex);
}

void Acceptor::SetJammed(bool bJammed)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bJammed = bJammed;
}

void Acceptor::SetCassetteRemoved(bool bRemoved)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCassetteRemoved = bRemoved;
}

void Acceptor::SetCassetteFull(bool bFull)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCassetteFull = bFull;
}

void Acceptor::Unplug()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // From here on requests are still logged but get no answer, until Replug.
    m_bUnplugged = true;
    // Without power the note in escrow comes back out.
    if (m_bEscrow)
    {
        m_bEscrow = false;
        ++m_nReturned;
    }
    m_changed.notify_all();
}

void Acceptor::UnplugAfterNextStack()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Takes effect inside StatusReply at the next stacking: the note counts as stacked, but the
    // lane does not get the reply that says so.
    m_bUnplugAfterStack = true;
}

// Restores the answers and nothing else: queued notes, the last reply and download mode are as
// they were before the power went.
void Acceptor::Replug()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bUnplugged = false;
}

// Sends the single byte 0x05 bare, without length or checksum, and from the caller's thread rather
// than as an answer to a request.
void Acceptor::SendEnq()
{
    const char cEnq = 0x05;
    WriteFrame(std::string(1, cEnq));
}

std::vector<int> Acceptor::Stacked()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vStacked;
}

int Acceptor::Returned()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nReturned;
}

bool Acceptor::InEscrow()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bEscrow;
}

int Acceptor::Requests()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nRequests;
}

int Acceptor::Repeats()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nRepeats;
}

std::vector<std::string> Acceptor::RequestLog()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vRequestLog;
}

bool Acceptor::WaitForStacked(size_t nCount, std::chrono::milliseconds limit)
{
    return WaitUntil([nCount](Acceptor& self) { return self.m_vStacked.size() >= nCount; }, limit);
}

bool Acceptor::WaitForRequests(int nCount, std::chrono::milliseconds limit)
{
    return WaitUntil([nCount](Acceptor& self) { return self.m_nRequests >= nCount; }, limit);
}

std::chrono::steady_clock::time_point Acceptor::LastStackTime()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastStack;
}

bool Acceptor::InDownloadMode()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bDownload;
}

std::string Acceptor::Firmware()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strFirmware;
}

int Acceptor::LastBlock()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nLastBlock;
}

// Bytes gather in strPending because a read may end in the middle of a frame or bring several at
// once. The inner loop takes out every complete frame and leaves a partial one for the next read.
void Acceptor::Run()
{
    std::string strPending;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_bStop)
                return;
        }
        pollfd poller{m_master, POLLIN, 0};
        // The timeout bounds how long a stop request waits on a quiet line.
        if (::poll(&poller, 1, 20) <= 0)
            continue;
        char buffer[512];
        const ssize_t nRead = ReadSome(m_master, buffer, sizeof(buffer));
        if (nRead <= 0)
            continue;
        strPending.append(buffer, static_cast<size_t>(nRead));
        for (;;)
        {
            const size_t nStx = strPending.find(kStx);
            if (nStx == std::string::npos)
            {
                strPending.clear();
                break;
            }
            strPending.erase(0, nStx);
            if (strPending.size() < 2)
                break;
            const size_t nLength = static_cast<unsigned char>(strPending[1]);
            // A frame holds at least one data byte, so a length below 5 means this was no real
            // start. Dropping just that byte lets the search go on with the next one. It also
            // guarantees Handle a control byte to read.
            if (nLength < kFrameOverhead + 1)
            {
                strPending.erase(0, 1);
                continue;
            }
            if (strPending.size() < nLength)
                break;
            const std::string strFrame = strPending.substr(0, nLength);
            strPending.erase(0, nLength);
            const std::string strData = strFrame.substr(2, nLength - kFrameOverhead);
            // Building the frame anew from its data checks the end byte and the checksum in one
            // comparison.
            if (Frame(strData) != strFrame)
                continue; // a bad frame is not answered: the lane resends it
            Handle(strData);
        }
    }
}

void Acceptor::WriteReply(const std::string& strReply)
{
    WriteFrame(Frame(strReply));
}

void Acceptor::WriteFrame(const std::string& strBytes)
{
    // Bytes the lane's end no longer takes (its port closed) are lost as on a line; said,
    // so that a test that waits for them knows why.
    if (!::WriteAll(m_master, strBytes.data(), strBytes.size()))
        std::fprintf(stderr, "MEI acceptor simulator: %zu bytes not written: %s\n", strBytes.size(),
                     std::strerror(errno));
}

void Acceptor::Handle(const std::string& strData)
{
    std::string strReply;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Logged before the checks below, so the log also holds repeats and the requests that came
        // while unplugged.
        m_vRequestLog.push_back(strData);
        m_changed.notify_all();
        if (m_bUnplugged)
            return;
        const uint8_t cControl = static_cast<uint8_t>(strData[0]);
        const int nAck = cControl & 1;
        // The low bit of the control byte alternates between requests. The same bit again means
        // the lane missed the reply, so the stored one is sent again and nothing is done twice: a
        // repeated stack request does not stack a second note. With no stored reply, the first
        // request counts as new whatever its bit.
        if (nAck == m_nLastAck && !m_strLastReply.empty())
        {
            ++m_nRepeats;
            strReply = m_strLastReply;
        }
        else
        {
            ++m_nRequests;
            strReply = Answer(cControl & 0xFE, strData.substr(1));
            // The reply carries the request's bit back: control 0x11 is type 0x10 with bit 1, so a
            // reply starting 0x20 goes out as 0x21.
            strReply[0] = static_cast<char>(static_cast<uint8_t>(strReply[0]) | nAck);
            m_nLastAck = nAck;
            // Stored even when the power goes during this very request, so a lane that repeats it
            // after Replug still gets the answer it missed.
            m_strLastReply = strReply;
        }
        m_changed.notify_all();
        if (m_bUnplugged)
            return; // went away before the reply
    }
    // Outside the lock, so a slow write does not hold up a test's calls.
    WriteReply(strReply);
}

std::string Acceptor::Answer(uint8_t cType, const std::string& strPayload)
{
    // Once in download mode, these two types are answered with the last block taken and no longer
    // with a status. The other types go on as before.
    if (m_bDownload && (cType == 0x10 || cType == 0x50))
    {
        // A block is 4 number nibbles and 64 byte nibbles; only the next one is taken.
        if (cType == 0x50 && strPayload.size() == 68)
        {
            // Four nibbles, the highest first: 0, 0, 1, 2 make 0x0012, block 18.
            const int nBlock = ((strPayload[0] & 0x0F) << 12) | ((strPayload[1] & 0x0F) << 8) |
                               ((strPayload[2] & 0x0F) << 4) | (strPayload[3] & 0x0F);
            // A block that is not next in order is dropped without an error; the lane learns it
            // from the block number in the reply, which stays the same.
            if (nBlock == m_nLastBlock + 1)
            {
                // Two nibbles make a byte, the high one first: 4 and 1 give 0x41. The 64 nibbles
                // add 32 bytes to the firmware.
                for (size_t n = 4; n + 1 < strPayload.size(); n += 2)
                    m_strFirmware += static_cast<char>(((strPayload[n] & 0x0F) << 4) | (strPayload[n + 1] & 0x0F));
                m_nLastBlock = nBlock;
            }
        }
        return FirmwareReply();
    }
    if (cType == 0x50)
    {
        // The first request of this type only switches the mode; its payload is not taken as a
        // block.
        m_bDownload = true;
        std::string strReply = FirmwareReply();
        strReply[4] = static_cast<char>(strReply[4] | 0x02);
        return strReply;
    }
    if (cType == 0x60 && strPayload.size() >= 3)
    {
        if (strPayload[2] == 0x00 && strPayload[0] == 0 && strPayload[1] == 0)
            return std::string("\x60", 1) + std::string(reinterpret_cast<const char*>(m_version.crc), 4);
        if (strPayload[0] == 0 && strPayload[1] == 0)
        {
            switch (strPayload[2])
            {
            case 0x08:
                return "\x60" + m_version.strCurrency;
            case 0x0E:
                return "\x60" + m_version.strVariant.substr(0, 9);
            case 0x0F:
                ++m_nVersionRequests;
                return "\x60" + m_version.strApplication.substr(0, 9);
            case 0x04:
            {
                std::string strModel = m_version.strModel.substr(0, 20);
                // Padded with zero bytes, so that the model field is 20 bytes long however short
                // the text is.
                strModel.resize(20, '\0');
                return "\x60" + strModel;
            }
            case 0x0C: // the disable probe after a reset: a status
                return StatusReply(strPayload);
            default:
                break;
            }
        }
        // A query it does not know still gets an answer, the type and one zero byte.
        return std::string("\x60\x00", 2);
    }
    return StatusReply(strPayload);
}

// Does more than report: it moves notes on. The order of the branches sets the priority: a stacked
// note is reported first, then escrow is stacked if asked, then escrow is reported, and only then
// is a new note taken. One request therefore takes in at most one note.
std::string Acceptor::StatusReply(const std::string& strPayload)
{
    const bool bEnabled = strPayload.size() >= 1 && (strPayload[0] & 0x7F) != 0;
    const bool bStack = strPayload.size() >= 2 && (strPayload[1] & 0x20) != 0;
    const bool bExpanded = strPayload.size() >= 3 && (strPayload[2] & 0x10) != 0;
    m_bEnabled = bEnabled;
    uint8_t d0 = 0x01, d1 = 0x10, d2 = 0x00;
    if (m_nReportStacked != 0)
    {
        // Reported once; the next new request sees the acceptor idle.
        const int nIndex = m_nReportStacked;
        m_nReportStacked = 0;
        if (bExpanded)
        {
            std::string strReply = "\x71";
            strReply += "\x02XXXXXXXXXX";
            strReply += ExpandedValue(nIndex);
            strReply += "\x00\x00";
            return strReply;
        }
        d0 = 0x10;
        // The low three bits of the index go to bits 3 to 5 and its fourth bit to bit 7: index 5
        // gives 0x28, index 9 gives 0x88.
        d2 = static_cast<uint8_t>(((nIndex & 7) << 3) | ((nIndex & 8) << 4));
    }
    else if (m_bEscrow && bStack)
    {
        m_bEscrow = false;
        m_vStacked.push_back(m_nEscrowIndex);
        m_lastStack = std::chrono::steady_clock::now();
        m_nReportStacked = m_nEscrowIndex;
        if (m_bUnplugAfterStack)
        {
            m_bUnplugAfterStack = false;
            m_bUnplugged = true;
        }
        // Runs again to build the reply from the new state. Escrow is already cleared, so the
        // second pass cannot stack the same note twice.
        return StatusReply(strPayload);
    }
    else if (m_bEscrow)
        d0 = 0x04;
    else if (bEnabled && !m_vPending.empty() && !m_bJammed && !m_bCassetteRemoved)
    {
        // A jam or a removed cassette leaves the note in the queue for a later request. A full
        // cassette does not hold it back; it only sets its bit below.
        m_nEscrowIndex = m_vPending.front();
        m_vPending.erase(m_vPending.begin());
        m_bEscrow = true;
        d0 = 0x04;
    }
    // These bits add up: jammed and full together turn 0x10 into 0x1C. A removed cassette clears
    // the 0x10 that is set otherwise.
    if (m_bJammed)
        d1 |= 0x04;
    if (m_bCassetteFull)
        d1 |= 0x08;
    if (m_bCassetteRemoved)
        d1 &= static_cast<uint8_t>(~0x10);
    // Bytes 4 and 5 are left at zero.
    std::string strReply(7, '\0');
    strReply[0] = 0x20;
    strReply[1] = static_cast<char>(d0);
    strReply[2] = static_cast<char>(d1);
    strReply[3] = static_cast<char>(d2);
    strReply[6] = static_cast<char>(m_version.cRevision);
    return strReply;
}

std::string Acceptor::FirmwareReply() const
{
    // A negative number means no block has been taken yet, and goes out as 0xFFFF, four nibbles of
    // 0x0F.
    const int nBlock = m_nLastBlock < 0 ? 0xFFFF : m_nLastBlock;
    std::string strReply(5, '\0');
    strReply[0] = 0x50;
    strReply[1] = static_cast<char>((nBlock >> 12) & 0x0F);
    strReply[2] = static_cast<char>((nBlock >> 8) & 0x0F);
    strReply[3] = static_cast<char>((nBlock >> 4) & 0x0F);
    strReply[4] = static_cast<char>(nBlock & 0x0F);
    return strReply;
}

} // namespace MeiAcceptorSim

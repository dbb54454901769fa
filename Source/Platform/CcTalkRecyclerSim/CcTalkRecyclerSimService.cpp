// The simulated recycler's service side: coin-set and firmware uploads, the audit counters
// a dump reads, the device log blocks, result codes on command, and a device that stops
// answering part-way.
#include "CcTalkRecyclerSim.h"

namespace CcTalkSim
{

namespace
{

// Lowest byte first, always four bytes: 2005 (0x07D5) becomes D5 07 00 00.
std::string SimServiceLittleEndian(uint32_t nValue)
{
    std::string strOut;
    for (int n = 0; n < 4; ++n)
        strOut += static_cast<char>((nValue >> (8 * n)) & 0xFF);
    return strOut;
}

} // namespace

std::string Recycler::LogBlock(int nLog, int nBlock)
{
    // The first two bytes name the block and the rest follow from both numbers, so a test can
    // recompute any block: log 1, block 2 has 31 + 14 + 2 = 47 at index 2.
    std::string strBlock(225, '\0');
    strBlock[0] = static_cast<char>(nLog);
    strBlock[1] = static_cast<char>(nBlock);
    for (size_t n = 2; n < strBlock.size(); ++n)
        strBlock[n] = static_cast<char>((nLog * 31 + nBlock * 7 + static_cast<int>(n)) & 0xFF);
    return strBlock;
}

std::string Recycler::CoinSet(int nPosition)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_coinSets.find(nPosition);
    return it == m_coinSets.end() ? std::string() : it->second;
}

std::string Recycler::Firmware()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strFirmware;
}

std::vector<std::pair<int, int>> Recycler::FirmwarePackets()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vFirmwarePackets;
}

// Only header 96 is looked up by sub-command; for any other header the entry must use -1 or it is
// never found.
void Recycler::SetResult(uint8_t header, int nSubCommand, uint8_t result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_results[{header, nSubCommand}] = result;
}

void Recycler::StopAnsweringAfter(int nCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nAnswersLeft = nCount;
}

int Recycler::ServiceReplyFor(uint8_t header, const std::string& strData, std::string& strReply)
{
    // -1 means no limit. The count drops before the header is examined, so requests handed back
    // with 0 use it up too.
    if (m_nAnswersLeft == 0)
        return -1;
    if (m_nAnswersLeft > 0)
        --m_nAnswersLeft;
    // Bytes past the end read as 0, so a short request still gets defined values.
    auto dataByte = [&](size_t n) { return n < strData.size() ? static_cast<uint8_t>(strData[n]) : 0; };
    const int nSub = header == 96 ? dataByte(0) : -1;
    // An entry for the exact sub-command wins over the -1 entry.
    auto result = m_results.find({header, nSub});
    if (result == m_results.end())
        result = m_results.find({header, -1});
    const uint8_t nResult = result == m_results.end() ? 0 : result->second;
    strReply.clear();
    switch (header)
    {
    case 96:
        switch (nSub)
        {
        case 255:
            m_strCoinSetBuffer.clear();
            break;
        case 254:
            // Sub-command 254 was read from byte 0, so the data is not empty and substr(1) cannot
            // throw.
            m_strCoinSetBuffer += strData.substr(1);
            break;
        case 253:
            // A non-zero result is still answered but leaves the position as it was. The buffer is
            // kept, so one upload can be programmed into several positions.
            if (nResult == 0)
                m_coinSets[dataByte(1)] = m_strCoinSetBuffer;
            break;
        case 249:
            if (nResult == 0)
                m_coinSets.erase(dataByte(1));
            break;
        default:
            return 0;
        }
        break;
    case 141:
        strReply = std::string(1, '\1');
        break;
    case 139:
        m_strFirmwareBuffer.clear();
        m_vPackets.clear();
        break;
    case 140:
        if (strData.size() >= 2)
        {
            // Block and line lead the packet; only what follows them is firmware.
            m_vPackets.emplace_back(dataByte(0), dataByte(1));
            m_strFirmwareBuffer += strData.substr(2);
        }
        break;
    case 138:
        // Firmware() and FirmwarePackets() keep showing the previous upgrade until a finish with
        // result 0.
        if (nResult == 0)
        {
            m_strFirmware = m_strFirmwareBuffer;
            m_vFirmwarePackets = m_vPackets;
        }
        break;
    case 86:
        // The money's own counters are the device's (ReplyFor).
        if (dataByte(0) == 80 || dataByte(0) == 70 || dataByte(0) == 93)
            return 0;
        strReply = SimServiceLittleEndian(dataByte(0) * 1000u + dataByte(1));
        break;
    case 65:
        strReply = LogBlock(dataByte(0), dataByte(1));
        break;
    default:
        return 0;
    }
    m_nReplyResult = nResult;
    return 1;
}

} // namespace CcTalkSim

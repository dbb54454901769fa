#include "BoardTestDevice.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>

#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceThreadBase.h"
#include "ParameterList.h"
#include "ThesselFactory.h"

namespace
{

struct BoardLogState
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<BoardLogEntry> entries;
};

BoardLogState& BoardLogData()
{
    static BoardLogState* pState = new BoardLogState(); // device threads may log late
    return *pState;
}

} // namespace

void BoardLog::Append(const BoardLogEntry& entry)
{
    BoardLogState& state = BoardLogData();
    std::lock_guard<std::mutex> guard(state.lock);
    state.entries.push_back(entry);
    state.changed.notify_all();
}

std::vector<BoardLogEntry> BoardLog::Entries()
{
    BoardLogState& state = BoardLogData();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.entries;
}

void BoardLog::Clear()
{
    BoardLogState& state = BoardLogData();
    std::lock_guard<std::mutex> guard(state.lock);
    state.entries.clear();
}

std::vector<BoardLogEntry> BoardLog::Of(const std::string& strThread, const std::string& strId)
{
    std::vector<BoardLogEntry> vMatching;
    for (const BoardLogEntry& entry : Entries())
    {
        if (entry.strThread == strThread && entry.strId == strId)
            vMatching.push_back(entry);
    }
    return vMatching;
}

bool BoardLog::WaitFor(const std::string& strThread, const std::string& strId, size_t nCount,
                       std::chrono::milliseconds limit)
{
    BoardLogState& state = BoardLogData();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] {
        size_t nSeen = 0;
        for (const BoardLogEntry& entry : state.entries)
            nSeen += entry.strThread == strThread && entry.strId == strId ? 1 : 0;
        return nSeen >= nCount;
    });
}

BoardTestDevice::BoardTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char*)
    : FrameworkDeviceBase(pSource, szSubSystem)
{
}

void BoardTestDevice::InitializeDevice(zelkString) {}

bool BoardTestDevice::ProcessDeviceData(DevicePacket* pData)
{
    const DevicePacket::DataMsgStr* pMsg = pData->GetContainedData();
    BoardLogEntry entry;
    entry.strThread = m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName().c_str() : "";
    entry.strId = pData->GetPacketID().c_str();
    entry.strSource = pData->GetSourceName().c_str();
    const size_t nLength = pMsg->DataLength < DevicePacket::MAX_DEVICE_DATA_LEN ? pMsg->DataLength : 0;
    entry.bytes.assign(reinterpret_cast<const uint8_t*>(pMsg), reinterpret_cast<const uint8_t*>(pMsg) + 3 + nLength);
    entry.when = std::chrono::steady_clock::now();
    BoardLog::Append(entry);
    return FrameworkDeviceBase::ProcessDeviceData(pData);
}

bool BoardTestDevice::ProcessControlData(DeviceControlPacket* pData)
{
    if (pData->GetPacketID() != DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID)
        return FrameworkDeviceBase::ProcessControlData(pData);
    std::istringstream words(pData->GetCommand().c_str());
    std::string strVerb, strHex;
    int nPort = 0, nCommand = 0;
    words >> strVerb >> nPort;
    if (strVerb == "SEND")
    {
        words >> nCommand >> strHex;
        SendBoardPacket(nPort, nCommand, strHex);
    }
    else if (strVerb == "OPEN")
        OpenSecurityModulePort(nPort, 1, 2, 3, 4);
    else if (strVerb == "CLOSE")
        CloseSecurityModulePort(nPort);
    else if (strVerb == "PING")
    {
        BoardLogEntry entry;
        entry.strThread = m_ControllingSource->GetThreadUniqueName().c_str();
        entry.strId = "PING";
        entry.when = std::chrono::steady_clock::now();
        BoardLog::Append(entry);
    }
    else
        return FrameworkDeviceBase::ProcessControlData(pData);
    return true;
}

void BoardTestDevice::SendBoardPacket(int nPort, int nCommand, const std::string& strHex)
{
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket();
    DevicePacket::DataMsgStr msg;
    std::memset(&msg, 0, sizeof(msg));
    msg.DeviceAddress = static_cast<uint8_t>(nPort);
    msg.DeviceCommand = static_cast<uint8_t>(nCommand);
    size_t nLength = 0;
    for (size_t i = 0; i + 1 < strHex.size() && nLength < sizeof(msg.DeviceData); i += 2)
        msg.DeviceData[nLength++] = static_cast<uint8_t>(std::stoi(strHex.substr(i, 2), nullptr, 16));
    msg.DataLength = static_cast<uint8_t>(nLength);
    pPacket->SetData(reinterpret_cast<const BYTE*>(&msg), DevicePacket::DATA_MSG_SIZE);
    m_ControllingSource->SendMessageToChild("", pPacket);
}

void BoardTestDevice::GetDeviceList(ParameterList& list)
{
    list.Add("Board", "Board1");
}

bool BoardTestDevice::SimpleDevice(const char*, const char*)
{
    return true;
}

BoardTestDeviceFactory::BoardTestDeviceFactory()
{
    m_devices.AddMethodPointer("GetNewBoardTestDevice", &BoardTestDeviceFactory::GetNewBoardTestDevice, this);
}

FrameworkDeviceBase* BoardTestDeviceFactory::GetNewBoardTestDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                   const char* szUniqueName)
{
    return new BoardTestDevice(pSource, szSubSystem, szUniqueName);
}

FactoryBase* CreateNewBoardTestDeviceFactory()
{
    return new BoardTestDeviceFactory();
}

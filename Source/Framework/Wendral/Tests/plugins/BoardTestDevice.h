// A device for the security-module board tests, made by "BoardTestDeviceFactory"
// (exported CreateNewBoardTestDeviceFactory) with "GetNewBoardTestDevice". It keeps every
// device packet its thread hands it (board data and port notices) in BoardLog, and on
// the commands of "DEVICE_SEND_DATA_PACKET_ID" control packets sends board packets
// through its thread's children (its proxy to the security-module thread):
// - "SEND port command hexdata": one board packet (hexdata may be empty);
// - "OPEN port": OpenSecurityModulePort(port, 1, 2, 3, 4) (close, init, open);
// - "CLOSE port": CloseSecurityModulePort(port);
// - "PING": an entry "PING" in BoardLog (the thread serves packets).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameworkDeviceBase.h"
#include "WendralFactory.h"

struct BoardLogEntry
{
    std::string strThread; // the device thread's unique name
    std::string strId;     // the packet id
    std::string strSource; // the packet's source name
    std::vector<uint8_t> bytes; // port, command, length and DataLength data bytes
    std::chrono::steady_clock::time_point when;
};

// What the board test devices of the process got, in order. Any thread.
class BoardLog
{
public:
    static void Append(const BoardLogEntry& entry);
    static std::vector<BoardLogEntry> Entries();
    static void Clear();
    // Entries of that thread with that packet id.
    static std::vector<BoardLogEntry> Of(const std::string& strThread, const std::string& strId);
    // Waits until that thread has at least nCount entries with that id.
    static bool WaitFor(const std::string& strThread, const std::string& strId, size_t nCount,
                        std::chrono::milliseconds limit);
};

class BoardTestDevice : public FrameworkDeviceBase
{
public:
    BoardTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;

private:
    void SendBoardPacket(int nPort, int nCommand, const std::string& strHex);
};

class BoardTestDeviceFactory : public WendralFactory
{
public:
    BoardTestDeviceFactory();
    virtual FrameworkDeviceBase* GetNewBoardTestDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                       const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewBoardTestDeviceFactory();

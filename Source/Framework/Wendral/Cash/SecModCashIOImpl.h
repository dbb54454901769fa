// SecModCashIOImpl: the transport of the cash devices behind the security-module board's
// cash port (port 5). A command is the device's peripheral letter, a command letter and up
// to 118 data bytes, sent as one board packet (command 6, packet data) through the parent
// device to the security-module thread. Replies come back to the cash device thread, not
// through the transport.
//
// Threads: sends run on the caller's thread (the cash device thread); the simple-command
// map has its own lock, released before anything is sent.
#pragma once

#include <map>
#include <mutex>

#include "CashIOImplBase.h"
#include "SupportFunc.h"

class CashDevice;

class SecModCashIOImpl : public CashIOImplBase
{
public:
    struct SimpleCommandDef
    {
        char CashDeviceID;
        char CashDeviceCmd;
    };

    // The board's cash port and its set-up codes.
    static const int kCashPort = 5;
    // The board accepts 1 to 120 data bytes: two letters and at most 118 bytes of data.
    static const int kMaxCommandData = 118;

    // pParent may be null; not owned.
    explicit SecModCashIOImpl(CashDevice* pParent);
    ~SecModCashIOImpl() override;

    long SendSimpleDeviceCommand(const zelkString& sCommandName) override;
    void AddSimpleDeviceCommand(const zelkString& sCommandName, char cmd) override;
    void ClearSimpleDeviceCommands() override;
    void SetDeviceID(char cDevId) override;
    // nLength counts the two letters; 1 also when the command was dropped.
    long SendDeviceCommand(char Command, unsigned char* message, int nLength) override;
    // Close, init (10, 5, 2, 1) and open of port 5 through the parent.
    void OpenPort() override;
    void SetTargetThreadID(zelkString sTargetThread) override;
    zelkString GetTargetThread() override;

    virtual void SendMsg2CAD(char Peripheral, char Command, unsigned char* message, int nLength);
    virtual void SendCommand2CAD(char Peripheral, char Command);

protected:
    char DeviceID;
    CashDevice* m_parent;
    std::mutex m_CommandLock;
    std::map<zelkString, SimpleCommandDef> m_SimplCashDeviceCommands;
    SupportFunc m_supportFunc;
    zelkString m_sTargetThread;

private:
    // The packet of one command; false (logged) when it cannot go out.
    bool PostCommand(char Peripheral, char Command, const unsigned char* pData, int nData);
};

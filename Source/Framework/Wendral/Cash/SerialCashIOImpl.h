// SerialCashIOImpl: the transport of a cash device on its own serial port. A command
// becomes one serial data packet (the command byte, when not 0, then the message bytes)
// carrying the comm thread's per-command settings: response time-out, retry count,
// duplicate handling and, for polls, the polling settings. It is posted by name to the
// comm thread that owns the port; that thread frames, writes, waits and retries.
//
// Threads: the cash device thread only; no locks.
#pragma once

#include <vector>

#include "CashIOImplBase.h"
#include "SupportFunc.h"

class CashDevice;
class SerialDataPacket;

class SerialCashIOImpl : public CashIOImplBase
{
public:
    struct CommandMapstr
    {
        zelkString sCommand;
        char cmd;
    };

    // pParent may be null; not owned.
    explicit SerialCashIOImpl(CashDevice* pParent);
    ~SerialCashIOImpl() override;

    long SendSimpleDeviceCommand(const zelkString& sCommandName) override;
    // Appended; a name already listed keeps its first entry, which is the one sent.
    void AddSimpleDeviceCommand(const zelkString& sCommandName, char cmd) override;
    void ClearSimpleDeviceCommands() override;
    void SetDeviceID(char cDevId) override;
    void SetDuplicatesAllowed(bool bAllowed) override;
    long SendDeviceCommand(char Command, unsigned char* message, int nLength) override;
    long SendDeviceCommandWithExtraInfo(char Command, unsigned char* message, int nLength,
                                        ParameterList* pParms) override;
    // The comm thread opens its port itself.
    void OpenPort() override;
    void SetTargetThreadID(zelkString sTargetThread) override;
    zelkString GetTargetThread() override;
    long PollDeviceCommand(char Command, unsigned char* message, int nLength, bool bSendChangedOnly,
                           bool bResendOnError, long lInterval, long timeout) override;

    virtual void SetResponseTimeout(long timeout);
    virtual void SetMaxRetryCount(long maxretry);
    // Null (logged) without a parent or with its port offline.
    virtual SerialDataPacket* BuildSerialDataPacket(char Command, unsigned char* message, int nLength);

    // The command byte (when not 0) and the nLength message bytes; no source name.
    static SerialDataPacket* CreateSerialDataPacket(char Command, unsigned char* message, int nLength, long timeOut);

    bool GetDuplicatesAllowed() const { return m_DuplicatesAllowed; }
    long GetResponseTimeout() const { return m_lResponseTimeout; }
    long GetMaxRetryCount() const { return m_lMaxRetryCount; }

protected:
    bool m_DuplicatesAllowed;
    long m_lResponseTimeout;
    long m_lMaxRetryCount;
    zelkString m_sThreadId;
    char DeviceId;
    CashDevice* m_parent;
    std::vector<CommandMapstr> m_SimplCashDeviceCommands;
    SupportFunc m_supportFunc;

private:
    // Posts a built packet to the target thread; 1, or 0 on an exception.
    long SendBuiltPacket(SerialDataPacket* pPacket);
    zelkString MessageHex(const unsigned char* message, int nLength);
};

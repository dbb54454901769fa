// XMLCommCashIO: the transport of a cash device that speaks XML documents over a comm
// thread. Each document goes as a "QUOR_COMM_SEND_DATA" XML packet to the comm thread
// named by SetTargetThreadID (the device sets it when that thread reports its connection);
// the byte commands send nothing.
//
// Threads: its device's thread only; the packet reaches the comm thread through its queue.
#pragma once

#include "CashIOImplBase.h"

class CashDevice;

class XMLCommCashIO : public CashIOImplBase
{
public:
    // pParent: the owning device, not owned; it carries the packets to the comm thread.
    explicit XMLCommCashIO(CashDevice* pParent);

    long SendSimpleDeviceCommand(const zelkString& sName) override;
    void AddSimpleDeviceCommand(const zelkString& sName, char cCode) override;
    void ClearSimpleDeviceCommands() override;
    void SetDeviceID(char cDevId) override;
    long SendDeviceCommand(char cCommand, unsigned char* pData, int nLength) override;
    void OpenPort() override;
    void SetTargetThreadID(zelkString sTargetThread) override;
    zelkString GetTargetThread() override;
    // Takes pData. 1 when the packet went to the target thread; 0, with a warning and
    // pData freed, when there is no document, it did not load or no target is set.
    long SendXMLCommand(XMLDataWrapper* pData) override;
    // The packet carries the connection's number, which the comm thread writes on that
    // connection only.
    long SendXMLCommandOnConnection(XMLDataWrapper* pData, const zelkString& sConnection) override;

private:
    CashDevice* m_parent;
    zelkString m_sTargetThread;
    char m_sDevId;
};

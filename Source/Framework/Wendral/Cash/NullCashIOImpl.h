// NullCashIOImpl: the transport of a cash device without hardware. Every command is
// dropped and reported as sent, so the cash machine runs without a board; a device given
// this transport starts with its hardware port online.
//
// Threads: its device's thread only.
#pragma once

#include "CashIOImplBase.h"

class CashDevice;

class NullCashIOImpl : public CashIOImplBase
{
public:
    // pParent (not owned, may be null) gets its hardware port set online.
    explicit NullCashIOImpl(CashDevice* pParent);

    long SendSimpleDeviceCommand(const zelkString& sName) override;
    void AddSimpleDeviceCommand(const zelkString& sName, char cCode) override;
    void ClearSimpleDeviceCommands() override;
    void SetDeviceID(char cDevId) override;
    long SendDeviceCommand(char cCommand, unsigned char* pData, int nLength) override;
    void OpenPort() override;
    void SetTargetThreadID(zelkString sTargetThread) override;
    zelkString GetTargetThread() override;
    // Deletes pData and answers 1.
    long SendXMLCommand(XMLDataWrapper* pData) override;

private:
    CashDevice* m_pParent;
    zelkString m_sTargetThread;
};

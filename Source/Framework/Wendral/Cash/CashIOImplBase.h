// CashIOImplBase: the transport through which one cash device talks to its hardware. A
// device owns exactly one, made by maker name through the devices factory
// (WendralFactory::GetNewCashIOImplHandler), and reaches it only through these operations.
//
// A command is a peripheral letter (SetDeviceID, set once), a one-character command code
// and data bytes. Lengths count the peripheral and command bytes too: n data bytes travel
// with length n + 2, the data pointer addressing the n data bytes only.
//
// Threads: used from its device's thread only; its capture support is made thread-safe.
#pragma once

#include "ZelkString.h"

class CaptureSupport;
class ParameterList;
class XMLDataWrapper;

class CashIOImplBase
{
public:
    // Makes the transport's own capture support through the core factory.
    CashIOImplBase();
    virtual ~CashIOImplBase();

    // Sends the command registered under sName.
    virtual long SendSimpleDeviceCommand(const zelkString& sName) = 0;
    virtual void AddSimpleDeviceCommand(const zelkString& sName, char cCode) = 0;
    virtual void ClearSimpleDeviceCommands() = 0;
    virtual void SetDeviceID(char cDevId) = 0;
    // Only the serial transport keeps repeated packets apart; the default does nothing.
    virtual void SetDuplicatesAllowed(bool bAllowed);
    virtual long SendDeviceCommand(char cCommand, unsigned char* pData, int nLength) = 0;
    // Default: SendDeviceCommand with the first three arguments; pParms is not read.
    virtual long SendDeviceCommandWithExtraInfo(char cCommand, unsigned char* pData, int nLength,
                                                ParameterList* pParms);
    virtual void OpenPort() = 0;
    // The thread that carries the commands.
    virtual void SetTargetThreadID(zelkString sTargetThread) = 0;
    virtual zelkString GetTargetThread() = 0;
    // Default: one plain SendDeviceCommand, no polling.
    virtual long PollDeviceCommand(char cCommand, unsigned char* pData, int nLength, bool bSendChangedOnly,
                                   bool bResendOnError, long lInterval, long lTimeout);
    // Takes pData. Default: sends nothing, deletes pData and returns 0.
    virtual long SendXMLCommand(XMLDataWrapper* pData);
    // As SendXMLCommand, the command made for the link's connection of that number (empty:
    // any): one the link cannot write on it is never written on a later one. Default:
    // SendXMLCommand.
    virtual long SendXMLCommandOnConnection(XMLDataWrapper* pData, const zelkString& sConnection);
    // Subsystem "CashDevices"; class "CashIOImplBase.<name>" ("CashIOImplBase" alone for
    // that name); unique name sName. Never throws.
    virtual void SetCaptureName(const zelkString& sName);

    // The transport's capture support (may be null); still the transport's.
    CaptureSupport* GetCaptureSupport() { return m_pCaptureSupport; }

protected:
    // A log line through the capture support; nothing without one.
    void Log(int nLevel, unsigned int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

    CaptureSupport* m_pCaptureSupport;
};

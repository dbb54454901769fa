// UserMasterPortDevice: holds the security module's own port 6 from its initialisation on
// (the item-handler sub-devices it builds at a security-module reset send through it),
// and, when the host asks it to initialise, reset or configure the cash hardware, takes
// the cash port 5 and talks to the cash controller itself: synchronise, reset, version,
// coin dispenser model, and the dispenser's low-level warning in its EEPROM. While it
// holds the cash port it checks, keeps (in a persisted document) and acknowledges the
// sequence number of every controller message.
//
// Events to the sources: "COIN_DISPENSER_MODEL_IDENTIFIED" (initialisation finished) and
// "COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE" (warning setting finished).
// Timers: 500 initialisation, 501 reset (30 s each), 503 the EEPROM exchange (60 s).
//
// Threads: made, called and deleted by its device thread only. The sequence number goes
// into the live auto-persisted container that keeps the persisted file (the cash device
// manager's), under that container's lock; with none alive, the file is replaced under a
// process-wide lock of its path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DataStorageContainer.h"
#include "DevicePacket.h"
#include "FrameworkDeviceBase.h"
#include "OptionView.h"
#include "SpelgarEnums.h"
#include "SupportFunc.h"

class ItemSecuritySurrogateDevice;

class UserMasterPortDevice : public FrameworkDeviceBase
{
public:
    static constexpr unsigned int kInitTimer = 500;
    static constexpr unsigned int kResetTimer = 501;
    static constexpr unsigned int kEepromTimer = 503;
    static constexpr int kEepromSize = 255;
    static constexpr int kEepromBlock = 48;
    static constexpr int kWarningByte = 89;

    UserMasterPortDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~UserMasterPortDevice() override;

    // The board's port 6, which the item handler takes over when its lane opens.
    void ClaimPortsAtStart() override;
    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;

    // Appends the sub-devices of the lane's hardware family; the caller owns them.
    virtual void LoadIHDevices(std::vector<ItemSecuritySurrogateDevice*>& devices);
    virtual zelkString GetCashSeqNumber();
    virtual bool SetCashSeqNumber(zelkString strSeqNum);
    virtual void ProcessSeqNum(unsigned char SeqNum, bool bReset);
    virtual void SendAcknowledgePacket();
    virtual void InitializeCashHardware(XMLDataWrapper* pControl);
    virtual bool OpenCashModulePort();
    virtual bool CloseCashModulePort();
    // length counts the peripheral and command bytes: n data bytes give n + 2.
    virtual void SendMsg2CAD(char Peripheral, char Command, const unsigned char* message, int length);
    virtual bool ResetSecurityModule();
    virtual bool ResetCashHardware();
    virtual bool ConfigureCashHardware(XMLDataWrapper* pControl);

    // For tests: the state the Parts name.
    bool CashModulePortOpen() const { return m_bCashModulePortOpen; }
    bool PendingEepromRequests() const
    {
        return m_PendingCoinDispenerEpromStatusRequest || m_PendingCoinDispenerEpromSetRequest;
    }
    bool PendingWarningCommand() const { return m_PendingCDWarningMessageCommand; }
    const unsigned char* DeviceEEPROM() const { return m_DeviceEEPROM; }
    CashSyncResultEnum SequenceCheck() const { return m_SequenceCheck; }
    zelkString PersistedCashPath() const { return m_sPersistedCashPath; }

protected:
    OptionView m_Config;
    bool m_bInitialized;
    bool m_EnableCoinDispenerWarningNotification;
    bool m_PendingCoinDispenerEpromStatusRequest;
    bool m_PendingCoinDispenerEpromSetRequest;
    bool m_bCashHardwareInitInProgress;
    bool m_bCashModulePortOpen;
    // Port 6 claimed as the thread started (ClaimPortsAtStart): the device's start does not
    // claim it again.
    bool m_bBoardPortClaimed;
    bool m_EnhancedCoinDispenserFunctionAvailable;
    bool m_PendingCDWarningMessageCommand;
    unsigned char m_DeviceEEPROM[kEepromSize];
    bool m_bPersistCashData;
    SupportFunc m_supportFunc;
    zelkString m_sPersistedCashPath;
    std::unique_ptr<DataStorageContainer> m_PersistedContainer;
    zelkString m_CADQuery;
    CashSyncResultEnum m_SequenceCheck;

private:
    // One controller message from the board (port 5 or not); its reaction's result.
    bool ProcessCashReply(const unsigned char* pReply, int nLen);
    void ProcessVersionReply(const unsigned char* pReply, int nLen);
    void ProcessModelReply(const unsigned char* pReply, int nLen);
    void ProcessEepromStatusReply(const unsigned char* pReply, int nLen);
    void ProcessEepromSetReply(const unsigned char* pReply, int nLen);
    void EndInitialization();
    bool SendMasterEvent(const char* szEvent);
    void SetTimer(unsigned int nId, unsigned long nLength);
    void KillTimer(unsigned int nId);
    // Writes the persisted document's sequence number: through the container keeping the
    // file when one lives, otherwise into the file, keeping whatever else it holds now.
    bool SavePersistedSequenceNumber(const zelkString& strSeqNum);
    // The cash module's replies came numbered from the start again though another number was
    // kept: it started afresh (its counters at 0); or the run's first reply, which the master
    // took, could not tell whether it did (m_bStartUntold). Saved with the number as
    // "/CashModuleStartedAfresh" (StartedAfreshMark), for the cash machine, whose dispensers'
    // records of what they took before no longer tell, or may not; the machine clears it once
    // it has acted on it.
    bool m_bModuleStartedAfresh = false;
    bool m_bStartUntold = false;
    bool m_bFirstReplyRead = false;
    // The mark's text for the reply being saved; empty for none.
    std::string MarkToSave() const;
    zelkString AfreshQuery() const;
    // The saved number decoded; false when its text is not hexadecimal.
    bool SavedSequenceBytes(unsigned char* pBytes, int nSize, long& nBytes);
    bool m_bSavedSequenceUnreadable;
};

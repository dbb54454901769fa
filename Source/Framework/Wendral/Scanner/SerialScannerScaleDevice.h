// SerialScannerScaleDevice: the scanner/scale device for scanners, scales and hand scanners
// on the lane computer's own serial ports, through the serial comm threads that are
// children of its device thread. One instance is a hand scanner alone (initialize string
// "HandScanner") or a scanner or scanner/scale on one port, or a dual-cable scanner/scale
// on two ports whose comm threads carry fixed names.
//
// Beside the board device's behaviour it polls the scanner every 10 s as a keep-alive
// (timer 255), enables the scanner again after a lost and regained connection unless the
// application disabled it, waits for the initial "00" answer of Magellan and Kesta
// scanner/scales before it polls weights, answers the Bizerba scale's protocol records,
// and makes the post-scan window, the barcode expansion and the item-handler notice
// optional.
//
// Timers: 200 the weight poll, 201 the end of the post-scan window, 255 the keep-alive.
// Threads: made, called and deleted by its device thread only; no locks.
#pragma once

#include <memory>

#include "FrameworkDeviceBase.h"
#include "OptionView.h"
#include "ScanDataValidator.h"
#include "ScannerScaleSupport.h"

class CNLS;

class SerialScannerScaleDevice : public FrameworkDeviceBase, protected ScaleBookkeeping, private ScaleRequestTarget
{
public:
    enum ScannerCommand
    {
        SC_Enable = 100,
        SC_Wakeup = 101,
        SC_Disable = 102,
        SC_PollScale = 103,
        SC_Initialize = 110,
        SC_PollScanner = 120,
        SC_CountAndTime = 200,
        SC_Undefined = 999
    };

    static constexpr unsigned int kPollTimer = 200;
    static constexpr unsigned int kScanWindowTimer = 201;
    static constexpr unsigned int kKeepAliveTimer = 255;
    // The lengths of the device's waits, in ms. Tests shorten them; lanes keep these.
    struct Waits
    {
        unsigned long pollInterval = 250;     // timer 200, and its first firing but Bizerba's
        unsigned long bizerbaFirstPoll = 333; // timer 200's first firing for the Bizerba scale
        unsigned long keepAlive = 10000;      // timer 255
        long responseTimeout = 1000;          // of commands that expect an answer
        long maxRetries = 5;
    };
    static Waits s_Waits;

    static const SSCommandMap SerialCommandMapTable[24];
    static const char* const Scale_Weight_Response_Template;

    SerialScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~SerialScannerScaleDevice() override;

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessSerialData(SerialDataPacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;
    bool ManagePortStatus(EventPacket* pData) override;

    virtual void Initialize(ScannerScaleType ScannerType);
    virtual void ProcessScannerScaleData(SerialDataPacket* pData, ScannerScaleContent& Response,
                                         int& iNextProtocolCommand, zelkString& sLastDataPacketReceived,
                                         zelkString& DataBuffer,
                                         Enum_ScannerScale_ScaleStatusCodes& CurrentScaleWeightStatus,
                                         int& CurrentScaleWeightValue);
    virtual void SendScannerCommand(ScannerCommand Command, ScannerScaleType ScannerScaleType, zelkString ComponentID);
    virtual zelkString CreateScaleValueCustomerDisplay(Enum_ScannerScale_ScaleStatusCodes ScaleWeightStatus,
                                                       int ScaleWeightValue);
    virtual void SendBarcodeRejectMessage();
    virtual void SendUnknownScaleMessage();

    zelkString GetCurrentTimeStamp();
    void SendScannerCommand_Protocol(const char* ProtocolData, int ProtocolDataLen, zelkString ComponentID);

private:
    // The scale's requests (ScaleRequestTarget).
    void SetScalePollTimer() override;
    void KillScalePollTimer() override;
    void PollScaleForStatus() override;
    void SendScaleStatus() override;

    void ProcessScannedData(const zelkString& strScan);
    void ProcessScaleData(ScannerScaleContent eContent, int nProtocol, const zelkString& strLastPacket);
    // The Bizerba weight record's reply: the hexadecimal text after its 17th character.
    // False, with a line, when the record's text is too short to hold it.
    bool SendBizerbaReply(const zelkString& strLastPacket);
    void CloseScanWindow(const char* szWhy);
    void ArmKeepAlive();
    void SetTimer(unsigned int nId, unsigned long nLength);
    void KillTimer(unsigned int nId);

    bool m_bWaitingForPollResponse;
    bool m_bReEnableAfterOnlineMsg;
    std::unique_ptr<XMLDataWrapper> m_AlternateWeightDataPacketSource;
    bool m_bInitResponseReceived;
    bool m_bExplicitScaleRequestWhileInitializing;
    ScannerScaleType m_ScannerType;
    bool m_bScannerEnabled;
    bool m_bScannerTemporarilyDisabled;
    int m_nTimeoutForScannerTemporarilyDisabled;
    Enum_ScannerScale_ScaleStatusCodes CurrentScaleWeightStatus;
    int CurrentScaleWeightValue;
    CNLS* m_nls;
    ScanDataValidator m_ScanValidator;
    OptionView m_scannerConfigs;
    bool m_bExpandAndProcessBarcodeData;
    zelkString m_sItemHandlerThread;
    bool m_bAutoDisableScanner;
    bool m_bHandScanner;
    zelkString m_ScaleID;
    zelkString m_ScannerID;
    zelkString m_ScannerDeviceName;
};

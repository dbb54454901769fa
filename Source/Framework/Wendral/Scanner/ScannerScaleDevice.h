// ScannerScaleDevice: the lane's main scanner/scale and its optional hand scanner on the
// security-module board's scanner ports (1, 2 and 4). It opens the ports of the configured
// models, turns board packets into scanned-barcode events (expanded into item identifiers
// by its scan data validator) and scale readings, answers enable, disable and status
// requests of its three logical devices ("Scanner"/"Scanner", "Scale"/"Scale",
// "Scanner"/"HandScanner") and the scale's continuous polling, and closes the main scanner
// for a short window after each good scan. A board that comes back after a loss has its
// scanner set again as the lane last had it.
//
// Timers: 200 the weight poll (250 ms), 201 the end of the post-scan window.
// Threads: made, called and deleted by its device thread only; no locks.
#pragma once

#include <memory>

#include "FrameworkDeviceBase.h"
#include "OptionView.h"
#include "ScanDataValidator.h"
#include "ScannerScaleSupport.h"

class CNLS;

class ScannerScaleDevice : public FrameworkDeviceBase, protected ScaleBookkeeping, private ScaleRequestTarget
{
public:
    enum ScannerCommand
    {
        SC_Enable = 100,
        SC_Wakeup = 101,
        SC_Disable = 102,
        SC_PollScale = 103,
        SC_CountAndTime = 200,
        SC_Undefined = 999
    };

    static constexpr unsigned int kPollTimer = 200;
    static constexpr unsigned int kScanWindowTimer = 201;
    static constexpr unsigned long kPollInterval = 250;

    static const SSCommandMap CommandMapTable[21];

    ScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~ScannerScaleDevice() override;

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;

    virtual void Initialize(ScannerScaleType HandScannerType, ScannerScaleType ScannerType, char HandScannerPort);
    virtual void ProcessScannerScaleData(DevicePacket* pData, ScannerScaleContent& Response, zelkString& DataBuffer,
                                         Enum_ScannerScale_ScaleStatusCodes& CurrentScaleWeightStatus,
                                         int& CurrentScaleWeightValue, bool& DataFromHandScanner);
    virtual void SendScannerCommand(ScannerCommand Command, ScannerScaleType ScannerScaleType);
    virtual zelkString CreateScaleValueCustomerDisplay(Enum_ScannerScale_ScaleStatusCodes ScaleWeightStatus,
                                                       int ScaleWeightValue);
    virtual void SendBarcodeRejectMessage(bool DataFromHandScanner);
    virtual void SendUnknownScaleMessage();

    zelkString GetCurrentTimeStamp();

private:
    // The scale's requests (ScaleRequestTarget).
    void SetScalePollTimer() override;
    void KillScalePollTimer() override;
    void PollScaleForStatus() override;
    void SendScaleStatus() override;

    // The board came back after a loss: its scanner is enabled (out of a post-scan window)
    // or disabled again as the lane last had it.
    void RestoreScannerAfterLinkBack();
    void ProcessScannedData(const zelkString& strScan, bool bFromHand);
    void ProcessScaleData();
    void CloseScanWindow(const char* szWhy);
    void SetTimer(unsigned int nId, unsigned long nLength);
    void KillTimer(unsigned int nId);

    ScannerScaleType m_HandScannerType;
    ScannerScaleType m_ScannerType;
    signed char m_HandScannerPort;
    bool m_bScannerEnabled;
    bool m_bScannerTemporarilyDisabled;
    int m_nTimeoutForScannerTemporarilyDisabled;
    Enum_ScannerScale_ScaleStatusCodes CurrentScaleWeightStatus;
    int CurrentScaleWeightValue;
    CNLS* m_nls;
    ScanDataValidator m_ScanValidator;
    OptionView m_scannerConfigs;
    bool m_bHandScannerEnabled;
};

// BrannockDeviceThread: the thread that owns the Brannock note dispenser and alone calls
// its vendor library (libarcafdll). Its partner, the thread that hosts the note dispenser
// device, introduces itself with a "THREAD_NOTIFY" packet; the thread answers with a
// connected packet stamped with its port, then serves the device's requests (serial data
// packets, BrannockMessages.h) one at a time and posts every reply to the partner.
//
// The port comes from the initialise string ("COM3" gives "3") or, for "Auto-detect", from
// the search for the dispenser's USB nodes; while none is known, timer 100 searches again
// every 500 ms after the partner's notice.
//
// Threads: everything runs on this thread, except that the library writes the sensor
// transit count and record from its own context (read here atomically / by copy).
#pragma once

#include <cstdint>

#include "BrannockMessages.h"
#include "ThreadBase.h"
#include "ZelkString.h"

class SerialDataPacket;

class BrannockDeviceThread : public ThreadBase
{
public:
    // The port poll's timer id and interval.
    static const unsigned int kPortPollTimerId = 100;
    static const unsigned int kPortPollMs = 500;
    // The retries a dispense gets after a mechanical error with nothing paid.
    static const int kMaxDispenseRetries = 2;

    BrannockDeviceThread();
    // Closes the dispenser (also when it was never opened).
    ~BrannockDeviceThread() override;

    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* evt) override;

    void LoadPortID();
    int InitNoteHandlerComm();
    int CallDeviceInit(bool bClientCall);
    void RequestStatus();
    void RequestCassetteInfo(int iPos);
    void RequestSensorHealtEX();
    void RequestReadInitLog(ARFReadInitLogPrm_t strPrm);
    void Dispense(ARFDispByAmountPrm_t strAmount);
    void UpdateFirmware(BKDFirmwareUpdateStr strUpdate);
    bool EnableSensorTrans();
    bool DisableSensorTrans();
    void CheckSensorTrans();
    void SendErrorToDevice(unsigned char cCommand, bool bRetry, int iError, char* chErrCode);
    // Null (logged) when no packet could be made.
    SerialDataPacket* BuildSerialDataPacket(char Command, void* pObject, int length);
    // The request's name, "UNKNOWN_TYPE" for any other code; iCommand may be null.
    zelkString DisplayStrforCommandType(char* iCommand);

    // For tests and diagnostics.
    zelkString GetPartnerName() const { return m_sSourceName; }
    zelkString GetPortIdInUse() const { return m_PortID; }
    bool IsDispenserOpen() const { return m_bInitialized; }
    bool IsSensorTransActive() const { return m_bSensorTransActive; }
    static int GetDispenseRetryCount() { return iRetryCount; }

protected:
    void Log(int nLevel, unsigned int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));
    // Posts the connected packet with the port to the partner.
    void AnnouncePort(bool bLogDetected);
    void ArmPortPoll();
    // Builds and posts one reply; false when none could be built.
    bool SendReply(unsigned char uCode, void* pObject, int nLength);
    // Cancels sensor transit with that log line; true when it was running.
    bool CancelSensorTrans(const char* szWhy);
    void DispatchRequest(SerialDataPacket* pRequest);

    zelkString m_sSourceName;
    int m_iArcaFDLLHandle;
    bool m_bInitialized;
    zelkString m_PortID;
    zelkString sPortID;
    bool m_bSensorTransActive;
    uint32_t m_dLastSensorUpdateCount;
    // Written by the library while sensor transit runs.
    uint32_t m_dSensorUpdateCount;
    ARFStatusRepl_t m_strReply;
    ARFCommonRepl_t m_sCommonResp;
    ARFInitPrm_t m_strInitPrm;

    // Retries made for the dispense in hand, shared by every instance.
    static int iRetryCount;
};

extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewBrannockDeviceThread();

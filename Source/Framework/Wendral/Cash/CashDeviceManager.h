// CashDeviceManager: the lane's one cash machine. It is the device of the cash device
// thread (a state device thread) and itself a cash device; the thread's other cash devices
// are workers of the same thread, which the manager gathers by logical name as its member
// devices, becoming their parent. It addresses them by media class ("Note", "Coin", "ALL"
// where allowed) and by side (CashDeviceType), and answers for all of them together.
//
// The manager does not own its members: they belong to the thread's worker list. Every
// walk over them copies the member map under its lock and calls the members unlocked, in
// logical-name order; an exception of one member is swallowed and the walk goes on.
//
// Operations marked "later" belong to the rest of the cash machine (cash-port intake,
// request service, status documents, totals, detail reports); until they are built they
// log that they are not available and refuse (0, false or the empty text).
//
// Threads: everything runs on the cash device thread.
#pragma once

#include <map>
#include <vector>

#include "CashDevice.h"
#include "SpelgarEnums.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class DeviceControlPacket;
class DataStorageContainer;
class DevicePacket;
class XMLDataWrapper;

// Selects member devices by side; the media class is given separately.
enum CashDeviceType
{
    ACCEPTOR_AND_NO_DISPENSER = 0,
    DISPENSER_AND_NO_ACCEPTOR = 1,
    ACCEPTOR_AND_DISPENSER = 2,
    ACCEPTOR_AND_DONT_CARE = 3,
    DISPENSER_AND_DONT_CARE = 4,
    ACCEPTOR_OR_DISPENSER = 5
};

// What the board's cash system module reported about itself.
struct SystemSpecificDataStruct
{
    char CAD_SystemVersionNumber[5];
    char CAD_SystemVersionDate[9];
    bool CAD_ChecksumValid;
    char CAD_SystemChecksum[6];
};
typedef SystemSpecificDataStruct SystemSpecificData;

// One error entry of the cash machine.
struct ErrorEntryStruct
{
    zelkString sDeviceClass;
    zelkString sDeviceName;
    zelkString sErrorKey;
    zelkString sErrorText;
    zelkString sSeverity;
};

class CashDeviceManager : public CashDevice
{
public:
    // Made by the devices factory's maker "GetNewCashDeviceManager"; pSource is the cash
    // device thread, not owned.
    CashDeviceManager(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    // Empties the member map; the members are not deleted.
    ~CashDeviceManager() override;

    // ---- Replaced operations ----
    // Gathers the members, chooses the manager's transport, registers its timers and
    // initialises every member.
    void InitializeDevice(zelkString strInitializeString) override;
    // The base's port handling, then the manager's port state to every member without a
    // port of its own.
    bool ProcessDeviceData(DevicePacket* pData) override;
    zelkString ProcessDeviceData(unsigned char* pData, long nLength) override;
    // The members' logical names, then "CashDeviceManager".
    void GetDeviceList(ParameterList& pList) override;
    // Also a packet whose device class is a member's logical name; never a broadcast.
    bool IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass) override;
    bool GetDeviceInitialized() override;
    void SetDeviceInitialized(bool bVal) override;
    void RequestStatus() override;
    long Initialize() override;
    void ResetDeviceResponse() override;
    // Intake (CashDeviceIntake.cpp): a packet goes to the member of its device name, port
    // or connection; a cash-port reply is checked, acknowledged and routed by its letter.
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessSerialData(SerialDataPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    bool ProcessDirectXMLPacket(XMLEventPacket* pData) override;
    // A duplicate reply, or one whose number could not be saved, is acknowledged and not
    // routed: a member must never act on the same reply twice. The kept number and what
    // the reply changed are saved in one grouped save; the acknowledgement follows it.
    zelkString FilterDeviceData(DevicePacket* pData) override;
    // A cash-port reply's whole handling is one save of the persisted cash data; a failed
    // save acknowledges the number kept before.
    DataStorageContainer* HandlingSaveGroup(EventPacket* pEvent) override;
    void HandlingSaveEnded(EventPacket* pEvent, bool bSaved) override;
    zelkString FilterSerialData(SerialDataPacket* pData) override;
    long UpdateCashPositionDetail(ParameterList* pIn, bool bValidate) override;   // later

    // ---- Failure flags ----
    virtual bool GetAcceptorFail();
    virtual void SetAcceptorFail(bool bVal);
    virtual bool GetDispenserFail();
    virtual void SetDispenserFail(bool bVal);
    virtual bool GetForceCashMaint();
    virtual void SetForceCashMaint(bool bVal);

    // ---- Member lookup ----
    // The first member of that media class (exact) that the side selects; null for none.
    virtual CashDevice* GetDevicePtr(const char* csDeviceClass, CashDeviceType cdType);
    // The member of that logical name; the last in map order for equal names.
    virtual CashDevice* GetDevicePtrByName(const char* csLogicalName);

    // ---- Device-response bits ----
    virtual void ClearDevicesResponse();
    virtual unsigned int GetDevicesResponse();

    virtual long MaintenanceApplied(ParameterList* pIn, bool bValidate);  // later
    // The last machine error; the error aggregation stores it.
    virtual void SetLastErrorID(CashMachineErrorEvents eError);
    virtual CashSyncResultEnum GetSequenceCheck();

    // ---- By class and side ----
    // Whether the manager's port, and every member's, is online (any one with the flag).
    virtual bool GetAllDevicePortsOnline(bool bReportTrueForAnyDevice);
    virtual void ResetDevices(bool bResetAcceptors, bool bResetDispensers, bool bSendStatus);
    virtual void EnableDevices(bool bEnableAcceptors, bool bEnableDispensers);
    virtual void DisableDevices(bool bDisableAcceptors, bool bDisableDispensers);

    virtual long GetCollectionTotal();
    virtual void FailDispense(CashMachineStates eState, CashMachineErrorEvents eErrorEvent);  // later
    virtual void SendDispenseComplete(long lRequested, long lDispensed, zelkString sCoinDispense,
                                      zelkString sNoteDispense, zelkString sNoteReject, zelkString sCoinPosition,
                                      zelkString sNotePosition, zelkString sCommand);  // later

    // The side test; with a non-empty sDeviceClass the device's logical name must equal it.
    virtual bool IsDeviceSelected(CashDevice* pDev, zelkString sDeviceClass, CashDeviceType cdType);
    virtual std::vector<CashDevice*> GetCashDeviceList();
    virtual void SendCashMachStatus(bool bSecModStatus, XMLDataWrapper* pDefaults);                 // later
    virtual void SendCashMachineDeviceStatus(zelkString sRequest, XMLDataWrapper* pDefaults);        // later

    // The module's version number as a decimal (leading non-digits skipped); 0 for none.
    virtual long GetSystemVersionNumber();
    // The six CashDeviceType names (exact) to 0..5; -1 for any other text.
    virtual int GetFuncSpecifier(zelkString sFuncSpec);
    // Whether the cash device thread has a security-module child thread.
    virtual bool IsSecurityModuleConfigured();
    // The system option "EnableCashTracking"; false without options.
    virtual bool GetCashTrackingEnabled();
    virtual bool GetDefaultDeviceStatusContainsErrors(zelkString sDevice, XMLDataWrapper* pDefaults);  // later
    virtual bool UpdateTotals(long lAccepted, long lDispensed);                                      // later

    // Gathers every worker of the thread that is a CashDevice into the member map.
    virtual void CreateDeviceObjects();
    virtual zelkString GetDefaultCurrency();
    virtual void SetDefaultCurrency(const char* szCurrency);
    // The member whose logical name equals the text; null (logged) for none.
    virtual CashDevice* GetObjectPtr(const char* csClassName);
    virtual bool GetDevicesInitialized(const char* csDeviceClass, CashDeviceType ClassType);  // later

    // ---- By class ("ALL" for every class) and side ----
    virtual void SetDeviceOnline(const char* csDeviceClass, CashDeviceType ClassType, bool bReady);
    virtual bool GetDeviceEnabled(const char* csDeviceClass, CashDeviceType ClassType, bool bDisabling);
    using FrameworkDeviceBase::GetDeviceEnabled;
    // The first member of that class (no "ALL", no side test): its dispenser or acceptor
    // state value; 0 for none.
    virtual int GetDeviceState(const char* csDeviceClass, bool bGetAcceptorState, bool bGetDispenserState);
    virtual void ClearDeviceList();
    virtual bool GetDevicesDisabled(const char* csDeviceClass, CashDeviceType ClassType);  // later
    virtual bool GetDatabaseThreadEnabled();
    // Whether the matching members are online on that side.
    virtual bool GetDeviceOnline(const char* csDeviceClass, CashDeviceType ClassType, bool bAll);
    using FrameworkDeviceBase::GetDeviceOnline;

    // ---- Workers ----
    // Calls ProcessTimerEvent of every device registered for the timer of "TimerId" (or
    // of the timer packet in "EventPacket"); 0, logged, when none is.
    virtual long ProcessTimerEvent(ParameterList* pIn, bool bValidate);
    using CashDevice::ProcessTimerEvent;
    virtual long ShutdownDevices(ParameterList* pIn, bool bValidate);                  // later
    virtual long SendCashDeviceCommand(ParameterList* pIn, bool bValidate);            // later
    virtual long SendCashDeviceRequest(ParameterList* pIn, bool bValidate);            // later
    virtual long SetCashDeviceInitialized(ParameterList* pIn, bool bValidate);         // later
    virtual long UpdateDispenseTotal(ParameterList* pIn, bool bValidate);              // later
    virtual long UpdateRecyclerInformation(ParameterList* pIn, bool bValidate);        // later
    using CashDevice::UpdateRecyclerInformation;
    virtual long EnumerateCashDevices(ParameterList* pIn, bool bValidate);             // later
    virtual zelkString GetCashDeviceInitialized(ParameterList* pIn, bool bValidate);   // later
    virtual long CheckSoftwareThresholds(ParameterList* pIn, bool bValidate);          // later
    // Sets database thread support (when not validating); 1 always.
    virtual long EnableDatabaseThreadSupport(ParameterList* pIn, bool bValidate);
    virtual long VerifyDispenserWarningSettings(ParameterList* pIn, bool bValidate);   // later
    virtual zelkString GetCashDevicesCount(ParameterList* pIn, bool bValidate);        // later
    virtual long RequestDeviceManagedTotals(ParameterList* pIn, bool bValidate);       // later
    using CashDevice::RequestDeviceManagedTotals;
    virtual zelkString GetCashDevicesAtIndex(ParameterList* pIn, bool bValidate);      // later
    virtual bool SetCashDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType, zelkString sDenom,
                                  zelkString sCnt, zelkString sAltCnt, int opp);       // later
    virtual bool SetRecyclerDetailXML(zelkString sPath, zelkString sType, zelkString sDenom,
                                      zelkString sCnt);                                 // later
    virtual zelkString GetDeviceStatusProperty(ParameterList* pIn, bool bValidate);    // later
    virtual zelkString GetAllCashDevicesOnline(ParameterList* pIn, bool bValidate);    // later
    virtual void SetDenominationLow(zelkString sMediaType, long lDenomination);        // later
    virtual bool CheckForDispenserLow(zelkString sMediaType);                          // later
    virtual long SetDeviceErrorDetail(ParameterList* pIn, bool bValidate);             // later
    virtual long SubmitCashHardwareCommand(ParameterList* pIn, bool bValidate);        // later
    // 'S' '0' and the kept number; nothing without one.
    virtual void SendAcknowledgePacket();
    // Checks the reply's number against the kept one and keeps the new one; the result is
    // GetSequenceCheck(). False when the number could not be saved.
    virtual bool ProcessSeqNum(unsigned char cSeqNum, bool bReset);
    virtual long ServiceCashDeviceRequest(CashDevice* device, const zelkString& request,
                                          const zelkString& extraData);                 // later
    // "Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice" and "." + ClassType.
    virtual zelkString BuildSearchClassType(const char* ClassType);
    // At most one device of each exact class per timer id, in registration order.
    virtual void RegisterForTimerEvent(int TimerId, CashDevice* ptr);

    // The maker name of the manager's own transport.
    zelkString GetDefaultCashIOModule();

private:
    void InitializeLocalData();
    // A later operation called before it exists: logged, refused.
    void NotAvailable(const char* szOperation, unsigned int nLine);
    std::vector<CashDevice*> MemberCopy();
    zelkString ReadKeptSeqNum();
    // The thread's "PersistedCashData" container; null without one.
    DataStorageContainer* PersistedCashContainer();
    // The sequence check and the routing of one cash-port reply; the trigger.
    zelkString CheckAndRoute(DevicePacket* pData, unsigned char* pReply, long nLen);
    bool WriteKeptSeqNum(unsigned char cSeqNum);
    // Clears the member's general status, lets it parse, names it on the packet.
    zelkString RouteToMember(CashDevice* pDevice, EventPacket* pPacket, unsigned char* pData, long nLen);
    bool MatchesClass(CashDevice* pDevice, const char* csDeviceClass, bool bAllowAll);

protected:
    bool m_bCCUAwake;
    bool m_bReceivedStopCollect;
    bool m_bUIFReadyForMsg;
    bool m_bStatusRequestWasMadeForUI;
    bool m_bStatusRequestWasMadeForControl;
    CashSyncResultEnum m_SequenceCheck;
    unsigned int m_StopAcceptTimeoutCntr;
    bool m_bInitialized;
    bool g_VersionReceived;
    std::vector<ErrorEntryStruct> m_ErrorList;
    std::vector<long> m_OverrideBillDenominationList;
    ZelkQuor::SyncMap<zelkString, CashDevice*> m_ActiveDeviceList;
    bool m_bDatabaseThreadEnabled;
    bool m_bAcceptorFail;
    bool m_bDispenserFail;
    bool m_bForceCashMaint;
    int m_RetryDispenseCnt;
    unsigned int m_DevicesResponse;
    zelkString m_csCurrentEvent;
    CashMachineErrorEvents m_LastError;
    long m_CollectionTotal;
    unsigned int m_CollectionSequenceNum;
    int m_DispenseTotal;
    int m_nResponseRetry;
    zelkString m_sDefaultCurrency;
    SystemSpecificData m_sysData;
    std::map<int, std::vector<CashDevice*>> m_TimerRegistration;
    std::vector<CashDevice*> m_clearCacheErrorList;
    // The persisted cash data while a reply's grouped save is open; null otherwise.
    DataStorageContainer* m_pReplyStore = nullptr;
};

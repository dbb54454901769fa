// The test cash devices: a factory "TestCashDeviceFactory" (exported
// CreateNewTestCashDeviceFactory, derived from the devices factory) whose makers give cash
// devices of each kind the cash machine selects by: coin and note acceptors and
// dispensers, a note recycler (acceptor and dispenser), and a note device that speaks XML
// through "GetNewXMLCommCashIO". Each is a class of its own, so timer registration tells
// them apart by class.
//
// As the concrete devices do, InitializeDevice keeps the initialize string as the port id,
// and Initialize chooses the transport (the parent's default, or the XML transport), runs
// CashDevice::Initialize, marks its sides initialized and online, and registers for timer
// 2030. In a plain device thread (no cash machine to call Initialize) the initialize string
// is also the logical name, and InitializeDevice runs Initialize itself. What reaches a test
// cash device goes to the process-wide DeviceLog:
// "CashInit(<logical>)", "CashTimer(<logical>,<timer name>)",
// "CashRecord(<logical>,<Tag>)" from its worker "Record", "CashXml(<logical>,<result>)"
// when a "SENDXML" control command handed its data to the transport,
// "CashGeneric(<logical>,<id>)" for every generic packet, "CashReply(<logical>,<hex>)" for
// every reply it parses (the reply's bytes from 3 on are the trigger it yields), "CashCall(<logical>,<operation>)"
// for the side operations (EnableAcceptor, ResetDispenser, ...). Its worker "Force"
// (State, Event) forces that cash machine state and event and logs
// "CashState(<logical>,<state now>)".
//
// In the start-up and status cycle a test device answers RequestStatus as its answer
// setting says (silent, OK or error): it sets its responded flag and reports its kind's
// RESPONDED bit and its OK or ERROR bit to the cash machine; ResetDeviceResponse withdraws
// its kind's bits (a recycler all six note bits). Further entries:
// "CashCall(<logical>,Dispense <amount>)",
// "CashAccounting(<logical>,<type>)", "CashEvent(<logical>)" for an XML event it parses
// (its trigger is the event's property "Trigger"), "CashCall(<logical>,UpdateStatus)",
// "CashCall(<logical>,Hardware <command>)".
//
// A dispenser given a pay script answers each dispense request later, as hardware does:
// the request posts "PAY-<logical>" to the device's thread and the table runs the
// device's worker "Pay" on it. Pay hands out the next part of the script (at most the
// amount asked; -1, or a script used up, pays all of it), appends the payment to its
// ledger (and, with a ledger file, to the file, synced, before anything else), adds it
// to what the dispense paid, and ends complete or, short, in error with a retry allowed:
// "CashCall(<logical>,Paid <paid> of <asked>)". PrepareForDispense starts a dispense
// from 0. Given "DispenseId", Pay writes "<id> <paid>" lines, and the worker "Recover"
// (DispenseId, Announce) of a restarted lane takes what its ledger file says it paid for
// that dispense as paid so far and ends in error with a retry allowed (no id, or a
// device already asked for a dispense since it started: nothing); with Announce it posts
// "RECOVERED" to its thread, for the table to let the machine decide once.
// In a lane process the environment sets a dispenser up at Initialize:
// TEST_CASH_LEDGER_DIR (it pays by script, ledger file "<dir>/<logical>.ledger") and
// TEST_CASH_PAY_CAP_<logical> (the most it pays for one request). Its worker "Token" (Token) tenders what its map names for that byte, and
// "Report" (EventPacket) logs a report as
// "CashReport(<command>,<name>=<value>;...)" with the packet's custom properties.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CashDevice.h"
#include "WendralFactory.h"

class TestCashDevice : public CashDevice
{
public:
    // szClass: the class path's last part; szMedia "Coin" or "Note"; szTransport empty for
    // the parent's default transport.
    TestCashDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName, const char* szClass,
                   const char* szMedia, bool bAcceptor, bool bDispenser, const char* szTransport = "");

    void InitializeDevice(zelkString strInitializeString) override;
    long Initialize() override;
    zelkString ProcessDeviceData(unsigned char* pData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;

    void ResetAcceptor() override;
    void ResetDispenser() override;
    long EnableAcceptor() override;
    long DisableAcceptor() override;
    long EnableDispenser() override;
    long DisableDispenser() override;

    void RequestStatus() override;
    void ResetDeviceResponse() override;
    long Dispense(int Value) override;
    long GetDeviceInitializationTime() override { return m_lInitTime; }
    void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2,
                                        const char* Param3, const char* Param4, const char* Param5) override;
    zelkString ProcessEventPacket(EventPacket* pEvent) override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    long ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString& sCommandData) override;
    void GetDenominationList(XMLDataWrapper* pData) override;

    enum class Answer
    {
        Silent,
        Ok,
        Error
    };
    void SetAnswer(Answer answer) { m_answer = answer; }
    void SetDispenseResult(long lResult) { m_lDispenseResult = lResult; }
    void SetInitTime(long lTime) { m_lInitTime = lTime; }
    void SetHardwareResult(long lResult) { m_lHardwareResult = lResult; }
    // Dispense, DisableAcceptor, PrepareForDispense and ModuleAnswersAgain throw.
    void SetThrows(bool bThrows) { m_bThrows = bThrows; }
    // "CashCall(<logical>,ModuleAnswersAgain)".
    void ModuleAnswersAgain(bool bLong) override;
    // The dispense side's answer still awaited, and what of it is in doubt.
    void SetAnswerAwaited(bool bAwaited) { m_bAnswerAwaited = bAwaited; }
    bool DispenseAnswerAwaited() override { return m_bAnswerAwaited; }
    void SetInDoubt(long lInDoubt) { m_lInDoubt = lInDoubt; }
    long DispenseInDoubt() override { return m_lInDoubt; }
    // The dispense side as a dispense left it: what was paid, whether a retry is allowed.
    void SetDispensed(long lPaid) { m_DispensedValue = lPaid; }
    void SetRetryAllowed(bool bAllowed) { m_bRetryAllowed = bAllowed; }
    void SetMaintainsCashPosition(bool bKeeps) { m_MaintainsCashPosition = bKeeps; }
    bool IgnoresNextDispense() const { return m_bIgnoreNextDisenseCommand; }
    void SetIgnoreNextDispense(bool bIgnore) { m_bIgnoreNextDisenseCommand = bIgnore; }
    // "CashCall(<logical>,PrepareForDispense)"; the result set.
    bool PrepareForDispense() override;
    void SetPrepareResult(bool bResult) { m_bPrepareResult = bResult; }
    // Options of the device's view as the test sets them (none: the view's).
    void SetCashOption(const std::string& strName, const std::string& strValue) { m_options[strName] = strValue; }
    // Device events as "CashDeviceEvent(<logical>,<condition>,<text>)".
    void LogDeviceEvent(zelkString sDeviceClass, DeviceCondition cond, const char* szEventMessage, ...) override;
    using CashDevice::LogDeviceEvent;
    // The kind's RESPONDED, OK and ERROR bits.
    unsigned int KindBits(unsigned int& nOk, unsigned int& nError);

    void SetPayScript(std::vector<long> vParts);
    // Every payment so far, in order.
    std::vector<long> Ledger();
    // Payments also go to that file, one decimal line each, synced before Pay returns.
    void SetLedgerFile(const std::string& strPath) { m_strLedgerFile = strPath; }
    long Pay(ParameterList* pIn, bool bValidate);
    long Recover(ParameterList* pIn, bool bValidate);
    long Token(ParameterList* pIn, bool bValidate);
    long Report(ParameterList* pIn, bool bValidate);

    long Record(ParameterList* pIn, bool bValidate);
    // SendCashDeviceWarning.
    long Warn(ParameterList* pIn, bool bValidate);
    long Force(ParameterList* pIn, bool bValidate);
    CashDeviceManager* Parent() { return m_Parent; }

protected:
    zelkString CashOption(const char* szName) override;

private:
    long Called(const char* szOperation);

    std::map<std::string, std::string> m_options;
    bool m_bPrepareResult = true;
    std::string m_strTransport;
    Answer m_answer = Answer::Silent;
    long m_lDispenseResult = 1;
    long m_lInitTime = 0;
    long m_lHardwareResult = 0;
    bool m_bThrows = false;
    bool m_bAnswerAwaited = false;
    long m_lInDoubt = 0;
    bool m_bScripted = false;
    long m_lPayCap = -1;
    bool m_bAskedThisRun = false;
    std::vector<long> m_vScript;
    size_t m_nScriptNext = 0;
    long m_lAsked = 0;
    std::mutex m_ledgerLock;
    std::vector<long> m_vLedger;
    std::string m_strLedgerFile;
};

class TestCashDeviceFactory : public WendralFactory
{
public:
    TestCashDeviceFactory();
    virtual FrameworkDeviceBase* GetNewTestCoinAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestCoinDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestNoteDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestNoteRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestSerialNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                              const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTestXmlCashDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestCashDeviceFactory();

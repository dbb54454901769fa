/*
 * Simulates cash hardware for tests: the operations write a line to the shared DeviceLog and
 * answer with results the test has set beforehand. A scripted dispense runs in steps.
 * PrepareForDispense clears the paid total, Dispense stores the amount and posts a packet, and Pay
 * later works out the payment, records it and sets the final dispenser state. Recover rebuilds
 * that total from the ledger file after a restart. The factory at the end makes the same class
 * with different media, side flags and transport.
 */
#include "TestCashDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "CashDeviceManager.h"
#include "CashIOImplBase.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

TestCashDevice::TestCashDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName,
                               const char* szClass, const char* szMedia, bool bAcceptor, bool bDispenser,
                               const char* szTransport)
    : CashDevice(pSource, szSubSystem), m_strTransport(szTransport)
{
    GenerateClassName(szClass);
    SetUniqueName(szUniqueName);
    // The media and the acceptor flag must be set before KindBits runs below, as it picks the bits
    // from them.
    m_csCashDeviceClass = szMedia;
    m_IsAcceptor = bAcceptor;
    m_IsDispenser = bDispenser;
    m_IsRecycler = bAcceptor && bDispenser;
    unsigned int nOk = 0;
    unsigned int nError = 0;
    m_DeviceRespondedConst = static_cast<CashMachineDeviceStartupEvent>(KindBits(nOk, nError));
    // Each string is the name a worker is called by, so a renamed method must keep its string here
    // or its callers must change too.
    m_WorkerFunctions.AddMethodPointer("Record", &TestCashDevice::Record, this);
    m_WorkerFunctions.AddMethodPointer("Force", &TestCashDevice::Force, this);
    m_WorkerFunctions.AddMethodPointer("Warn", &TestCashDevice::Warn, this);
    m_WorkerFunctions.AddMethodPointer("Pay", &TestCashDevice::Pay, this);
    m_WorkerFunctions.AddMethodPointer("Token", &TestCashDevice::Token, this);
    m_WorkerFunctions.AddMethodPointer("Report", &TestCashDevice::Report, this);
    m_WorkerFunctions.AddMethodPointer("Recover", &TestCashDevice::Recover, this);
}

long TestCashDevice::Called(const char* szOperation)
{
    DeviceLog::Append("CashCall(" + std::string(GetLogicalName()) + "," + szOperation + ")");
    // The constant 1 lets the side operations log and report success in one statement.
    return 1;
}

void TestCashDevice::ResetAcceptor()
{
    Called("ResetAcceptor");
}

void TestCashDevice::ResetDispenser()
{
    Called("ResetDispenser");
}

long TestCashDevice::EnableAcceptor()
{
    return Called("EnableAcceptor");
}

long TestCashDevice::DisableAcceptor()
{
    // This throws before logging, so a failed call leaves no CashCall entry. Dispense and
    // PrepareForDispense log first and then throw, so there the entry shows that the call was
    // made.
    if (m_bThrows)
        throw std::runtime_error("DisableAcceptor");
    return Called("DisableAcceptor");
}

void TestCashDevice::ModuleAnswersAgain(bool)
{
    if (m_bThrows)
        throw std::runtime_error("the diagnostic could not be asked");
    Called("ModuleAnswersAgain");
}

bool TestCashDevice::PrepareForDispense()
{
    Called("PrepareForDispense");
    if (m_bThrows)
        throw std::runtime_error("test prepare");
    // Only a scripted device starts again from 0. Otherwise the values a test stored with
    // SetDispensed and SetRetryAllowed stay as they are.
    if (m_bScripted)
    {
        m_DispensedValue = 0;
        m_bRetryAllowed = false;
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
    }
    return m_bPrepareResult;
}

void TestCashDevice::SetPayScript(std::vector<long> vParts)
{
    // An empty script still switches scripted mode on, and each request is then paid in full, up
    // to the cap. The payments already in the ledger are kept.
    m_bScripted = true;
    m_vScript = std::move(vParts);
    m_nScriptNext = 0;
}

std::vector<long> TestCashDevice::Ledger()
{
    // The caller gets a copy made under the lock, so Pay can append on another thread while the
    // caller reads its own vector.
    std::lock_guard<std::mutex> lock(m_ledgerLock);
    return m_vLedger;
}

namespace
{

std::string LedgerDispenseId(ParameterList* pIn)
{
    // A null list and a list without the entry both give an empty id, which Pay and Recover treat
    // as no id.
    ParameterList::ParameterDataType* pId = pIn != nullptr ? pIn->ItemDataByName("DispenseId") : nullptr;
    return pId != nullptr ? std::string(pId->strValue) : std::string();
}

} // namespace

long TestCashDevice::Pay(ParameterList* pIn, bool bValidate)
{
    // A validation pass must neither use up a script part nor record a payment.
    if (bValidate)
        return 1;
    const long lAsked = m_lAsked;
    // The request is used up here, so a second Pay without a new Dispense finds 0 asked and pays
    // 0.
    m_lAsked = 0;
    long lPaid = lAsked;
    if (m_nScriptNext < m_vScript.size())
    {
        // The part is used up even when it doesn't lower the payment. With the script {200, -1}
        // and 500 asked, the first Pay gives 200. If 300 is then asked, -1 fails the range test
        // and the full 300 is paid.
        const long lPart = m_vScript[m_nScriptNext++];
        if (lPart >= 0 && lPart < lAsked)
            lPaid = lPart;
    }
    // The cap applies after the script: with 500 asked, a part of 300 and a cap of 200, 200 is
    // paid. A negative cap, the default, means no limit.
    if (m_lPayCap >= 0 && m_lPayCap < lPaid)
        lPaid = m_lPayCap;
    if (!m_strLedgerFile.empty())
    {
        // The payment is on file before anything reports it: a kill after this line
        // cannot make it unpaid.
        const int fd = ::open(m_strLedgerFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            throw std::runtime_error("ledger file");
        const std::string strId = LedgerDispenseId(pIn);
        const std::string strLine = (strId.empty() ? "" : strId + " ") + std::to_string(lPaid) + "\n";
        // The sync is tried only after the whole line was written, and the file is closed either
        // way. On failure the exception leaves the in-memory ledger, the paid total and the
        // dispenser state unchanged.
        const bool bWritten = ::write(fd, strLine.data(), strLine.size()) == static_cast<ssize_t>(strLine.size()) &&
                              ::fsync(fd) == 0;
        ::close(fd);
        if (!bWritten)
            throw std::runtime_error("ledger file");
    }
    {
        std::lock_guard<std::mutex> lock(m_ledgerLock);
        m_vLedger.push_back(lPaid);
    }
    // The total grows over the retries of one dispense: 200 and then 300 make 500, as long as
    // PrepareForDispense doesn't run between them.
    m_DispensedValue += lPaid;
    m_bRetryAllowed = lPaid < lAsked;
    // Complete means this request was paid in full, not that the total reached some target. A
    // short payment ends in error, with the retry flag set just above.
    SetDispenserState(lPaid == lAsked ? CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE
                                      : CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    Called(("Paid " + std::to_string(lPaid) + " of " + std::to_string(lAsked)).c_str());
    return 1;
}

long TestCashDevice::Recover(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    const std::string strId = LedgerDispenseId(pIn);
    // A dispense this run asked for is live, not one to take up.
    if (strId.empty() || m_strLedgerFile.empty() || m_bAskedThisRun)
        return 1;
    long lPaid = 0;
    // A ledger file that can't be opened yields no lines. The recovered amount is then 0, and the
    // device still ends in error with a retry allowed.
    std::ifstream ledger(m_strLedgerFile);
    std::string strLineId;
    long lAmount = 0;
    // One dispense can have several lines, one for each Pay. With the lines "A7 200", "B2 50" and
    // "A7 100", the id A7 gives 300.
    while (ledger >> strLineId >> lAmount)
        if (strLineId == strId)
            lPaid += lAmount;
    // The sum replaces the total and isn't added to it, so running Recover twice doesn't count a
    // payment twice.
    m_DispensedValue = lPaid;
    m_bRetryAllowed = true;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    Called(("Recovered " + std::to_string(lPaid)).c_str());
    ParameterList::ParameterDataType* pAnnounce = pIn->ItemDataByName("Announce");
    // The packet is posted last, so whoever handles it finds the recovered total and state in
    // place.
    if (pAnnounce != nullptr && pAnnounce->bValue)
        PostToOwnQueue(m_ControllingSource, "RECOVERED", "CashDispenser", GetLogicalName(), "Recovered", {});
    return 1;
}

long TestCashDevice::Token(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    ParameterList::ParameterDataType* pToken = pIn != nullptr ? pIn->ItemDataByName("Token") : nullptr;
    if (pToken == nullptr)
        return 0;
    int nValue = 0;
    zelkString sDisplay;
    // Only the low byte of the value counts: 321 is looked up as 65. A missing entry or a byte
    // without a mapping returns 0 and tenders nothing.
    if (!GetTokenValue(static_cast<unsigned char>(pToken->lValue), nValue, sDisplay))
        return 0;
    TenderWithToken(nValue, sDisplay);
    return 1;
}

long TestCashDevice::Report(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
    // The cast gives null when the entry holds another kind of packet, and the worker then returns
    // 0 without logging.
    DeviceControlPacket* pReport = pEntry != nullptr ? dynamic_cast<DeviceControlPacket*>(pEntry->pEvt) : nullptr;
    if (pReport == nullptr)
        return 0;
    ParameterList properties;
    pReport->GetCustomProperties(properties);
    std::string strLine = "CashReport(" + std::string(pReport->GetCommand()) + ",";
    // Each property ends with a semicolon, the last one too, so two of them read "A=1;B=2;" before
    // the closing bracket.
    for (unsigned int nIndex = 0; nIndex < properties.size(); ++nIndex)
        strLine += std::string(properties.ItemData(nIndex)->ElementName) + "=" +
                   properties.ItemData(nIndex)->strValue.c_str() + ";";
    DeviceLog::Append(strLine + ")");
    return 1;
}

zelkString TestCashDevice::CashOption(const char* szName)
{
    // A value set by the test wins over the base lookup, even when that value is empty.
    auto it = m_options.find(szName);
    return it != m_options.end() ? zelkString(it->second.c_str()) : CashDevice::CashOption(szName);
}

long TestCashDevice::EnableDispenser()
{
    return Called("EnableDispenser");
}

long TestCashDevice::DisableDispenser()
{
    return Called("DisableDispenser");
}

long TestCashDevice::Force(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    ParameterList::ParameterDataType* pState = pIn != nullptr ? pIn->ItemDataByName("State") : nullptr;
    ParameterList::ParameterDataType* pEvent = pIn != nullptr ? pIn->ItemDataByName("Event") : nullptr;
    ForceStateTransition(CashMachineStates(pState != nullptr ? pState->strValue.c_str() : ""),
                         CashMachineErrorEvents(), CashMachineEvents(pEvent != nullptr ? pEvent->strValue.c_str() : ""));
    // The state is read back from the device after the transition, so the entry shows where it
    // ended up and not what was asked for.
    DeviceLog::Append("CashState(" + std::string(GetLogicalName()) + "," +
                      std::string(GetCashMachineState().StringOf()) + ")");
    return 1;
}

void TestCashDevice::InitializeDevice(zelkString strInitializeString)
{
    m_PortID = strInitializeString;
    // The logical name must be set before Initialize, which uses it in the log entry, the ledger
    // file name and the name of the cap variable.
    if (GetControlingPtr() == nullptr)
    {
        SetLogicalName(strInitializeString.c_str());
        Initialize();
    }
}

long TestCashDevice::Initialize()
{
    // A transport given to the constructor wins, then the parent's default. A device with neither
    // uses the null transport.
    const std::string strTransport = !m_strTransport.empty() ? m_strTransport
                                     : m_Parent != nullptr   ? std::string(m_Parent->GetDefaultCashIOModule())
                                                             : std::string("GetNewNullCashIOImpl");
    InitializeSupportObjects(strTransport.c_str());
    CashDevice::Initialize();
    SetDeviceInitialized(true);
    SetAcceptorDeviceOnline(true);
    SetDispenserDeviceOnline(true);
    if (m_Parent != nullptr)
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER, this);
    const std::string strLogical = GetLogicalName();
    // A recycler counts as a dispenser here. Without the directory variable the cap isn't read
    // either, so setting the cap alone has no effect.
    if (const char* szDir = std::getenv("TEST_CASH_LEDGER_DIR"); szDir != nullptr && m_IsDispenser)
    {
        m_bScripted = true;
        m_strLedgerFile = std::string(szDir) + "/" + strLogical + ".ledger";
        if (const char* szCap = std::getenv(("TEST_CASH_PAY_CAP_" + strLogical).c_str()))
            m_lPayCap = std::atol(szCap);
    }
    DeviceLog::Append("CashInit(" + strLogical + ")");
    return 1;
}

zelkString TestCashDevice::ProcessDeviceData(unsigned char* pData, long nLength)
{
    // The reply's data (from byte 3) is the trigger it yields.
    std::string strHex;
    std::string strTrigger;
    // The bytes 02 10 03 41 42 are logged as "0210034142" and yield the trigger "AB". A reply of
    // three bytes or fewer, or a null pointer, yields an empty trigger.
    for (long n = 0; pData != nullptr && n < nLength; ++n)
    {
        // Two hex digits and the terminating zero.
        char szByte[3];
        snprintf(szByte, sizeof(szByte), "%02X", pData[n]);
        strHex += szByte;
        if (n >= 3)
            strTrigger += static_cast<char>(pData[n]);
    }
    DeviceLog::Append("CashReply(" + std::string(GetLogicalName()) + "," + strHex + ")");
    return strTrigger.c_str();
}

bool TestCashDevice::ProcessControlData(DeviceControlPacket* pData)
{
    if (pData->GetCommand() == "SENDXML")
    {
        XMLDataWrapper* pData2 = pData->GetContainedDataPtr();
        // The transport gets a new wrapper built from the packet's XML and not the packet's own
        // object. A packet without data passes a null pointer on.
        XMLDataWrapper* pCopy = pData2 != nullptr ? ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(
                                                        pData2->GetContainedXML(TRUE, false).c_str(), false)
                                                  : nullptr;
        // The logged -1 stands for a device without a transport. The command counts as handled
        // whatever the result, and the base class doesn't see it.
        const long lResult = m_CashIOImpl != nullptr ? m_CashIOImpl->SendXMLCommand(pCopy) : -1;
        DeviceLog::Append("CashXml(" + std::string(GetLogicalName()) + "," + std::to_string(lResult) + ")");
        return true;
    }
    return CashDevice::ProcessControlData(pData);
}

bool TestCashDevice::ProcessGenericPacket(EventPacket* pData)
{
    if (pData != nullptr)
        DeviceLog::Append("CashGeneric(" + std::string(GetLogicalName()) + "," + std::string(pData->GetPacketID()) +
                          ")");
    return CashDevice::ProcessGenericPacket(pData);
}

void TestCashDevice::ProcessTimerEvent(CashMachineTimers Timer)
{
    // The timer is only logged; the base class isn't called.
    DeviceLog::Append("CashTimer(" + std::string(GetLogicalName()) + "," + std::string(Timer.StringOf()) + ")");
}

unsigned int TestCashDevice::KindBits(unsigned int& nOk, unsigned int& nError)
{
    const bool bNote = m_csCashDeviceClass == "Note";
    // A pure dispenser answers as a dispenser; every device that accepts as an acceptor.
    const unsigned int nResponded = m_IsAcceptor ? (bNote ? CAD_BILL_ACCEPTOR_RESPONDED : CAD_COIN_ACCEPTOR_RESPONDED)
                                                 : (bNote ? CAD_BILL_DISPENSER_RESPONDED : CAD_COIN_DISPENSER_RESPONDED);
    // The three bits lie next to each other, so one constant gives them all: a responded bit of 1
    // gives OK 2 and error 4, and 8 gives 16 and 32.
    nOk = nResponded << 1;
    nError = nResponded << 2;
    return nResponded;
}

void TestCashDevice::RequestStatus()
{
    Called("RequestStatus");
    // A silent device still logs the request, but its responded flag and the parent's bits stay
    // untouched.
    if (m_answer == Answer::Silent || m_Parent == nullptr)
        return;
    unsigned int nOk = 0;
    unsigned int nError = 0;
    const unsigned int nResponded = KindBits(nOk, nError);
    // The flag is set before the parent is told, so code the parent runs on the update already
    // sees this device as answered.
    SetRespondedToStatusRequest(true);
    m_Parent->UpdateDevicesResponse(nResponded, false);
    m_Parent->UpdateDevicesResponse(m_answer == Answer::Ok ? nOk : nError, false);
}

void TestCashDevice::ResetDeviceResponse()
{
    // The flag is cleared even without a parent; only the bits need one.
    SetRespondedToStatusRequest(false);
    if (m_Parent == nullptr)
        return;
    unsigned int nOk = 0;
    unsigned int nError = 0;
    const unsigned int nResponded = KindBits(nOk, nError);
    // KindBits gives a recycler its acceptor bits only, so its mask is written out: 63 is
    // 1+2+4+8+16+32, the lowest six bits.
    m_Parent->ClearDevicesResponse(m_IsRecycler ? 63u : (nResponded | nOk | nError));
}

long TestCashDevice::Dispense(int Value)
{
    Called(("Dispense " + std::to_string(Value)).c_str());
    if (m_bThrows)
        throw std::runtime_error("Dispense");
    if (m_bScripted)
    {
        // This is not cleared again, so after the first scripted request Recover does nothing for
        // the life of the object.
        m_bAskedThisRun = true;
        // The amount and the state are stored before the post, because Pay reads the amount and
        // sets the final state. Posting first could let Pay run with the old amount and have its
        // result overwritten.
        m_lAsked = Value;
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
        const zelkString sName = GetLogicalName();
        PostToOwnQueue(m_ControllingSource, ("PAY-" + std::string(sName)).c_str(), "CashDispenser", sName, "Pay", {});
    }
    // The preset result is returned in scripted mode too. It says nothing about how much Pay will
    // hand out.
    return m_lDispenseResult;
}

void TestCashDevice::AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2,
                                                    const char* Param3, const char* Param4, const char* Param5)
{
    DeviceLog::Append("CashAccounting(" + std::string(GetLogicalName()) + "," + std::string(sLogType) + ")");
    // The base class still gets the call, so the entry is added to the normal accounting and
    // doesn't replace it.
    CashDevice::AddCashAccountingLogWithString(sLogType, Param1, Param2, Param3, Param4, Param5);
}

zelkString TestCashDevice::ProcessEventPacket(EventPacket* pEvent)
{
    DeviceLog::Append("CashEvent(" + std::string(GetLogicalName()) + ")");
    return pEvent != nullptr ? pEvent->GetCustomPropertyValue("Trigger") : zelkString();
}

long TestCashDevice::UpdateStatus(ParameterList*, bool bValidate)
{
    // Validation passes aren't logged, so the entries count real updates only.
    return bValidate ? 1 : Called("UpdateStatus");
}

long TestCashDevice::ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString&)
{
    Called(("Hardware " + std::string(sCommand)).c_str());
    return m_lHardwareResult;
}

void TestCashDevice::GetDenominationList(XMLDataWrapper* pData)
{
    // A note dispenser named ND1 yields <NoteDenominations Device="ND1"/>. A device that only
    // accepts leaves the wrapper as it was.
    if (pData != nullptr && m_IsDispenser)
        pData->LoadFromXML(("<" + std::string(m_csCashDeviceClass) + "Denominations Device=\"" +
                            std::string(GetLogicalName()) + "\"/>")
                               .c_str());
}

void TestCashDevice::LogDeviceEvent(zelkString, DeviceCondition cond, const char* szEventMessage, ...)
{
    va_list args;
    va_start(args, szEventMessage);
    zelkString sText;
    // The arguments are expanded here, so the log holds the finished text. The device class passed
    // in is not logged.
    sText.FormatWithArgumentList(szEventMessage, args);
    va_end(args);
    DeviceLog::Append("CashDeviceEvent(" + std::string(GetLogicalName()) + "," + std::to_string(static_cast<int>(cond)) +
                      "," + std::string(sText) + ")");
}

long TestCashDevice::Warn(ParameterList*, bool bValidate)
{
    if (!bValidate)
        SendCashDeviceWarning();
    return 1;
}

long TestCashDevice::Record(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    ParameterList::ParameterDataType* pTag = pIn != nullptr ? pIn->ItemDataByName("Tag") : nullptr;
    // A call without a tag is still logged, with an empty tag.
    DeviceLog::Append("CashRecord(" + std::string(GetLogicalName()) + "," +
                      std::string(pTag != nullptr ? pTag->strValue : zelkString()) + ")");
    return 1;
}

TestCashDeviceFactory::TestCashDeviceFactory()
{
    // The makers differ only in the class name, media, side flags and transport they pass. Both
    // flags true make the device a recycler.
    m_devices.AddMethodPointer("GetNewTestCoinAcceptor", &TestCashDeviceFactory::GetNewTestCoinAcceptor, this);
    m_devices.AddMethodPointer("GetNewTestCoinDispenser", &TestCashDeviceFactory::GetNewTestCoinDispenser, this);
    m_devices.AddMethodPointer("GetNewTestNoteAcceptor", &TestCashDeviceFactory::GetNewTestNoteAcceptor, this);
    m_devices.AddMethodPointer("GetNewTestNoteDispenser", &TestCashDeviceFactory::GetNewTestNoteDispenser, this);
    m_devices.AddMethodPointer("GetNewTestNoteRecycler", &TestCashDeviceFactory::GetNewTestNoteRecycler, this);
    m_devices.AddMethodPointer("GetNewTestSerialNoteAcceptor", &TestCashDeviceFactory::GetNewTestSerialNoteAcceptor,
                               this);
    m_devices.AddMethodPointer("GetNewTestXmlCashDevice", &TestCashDeviceFactory::GetNewTestXmlCashDevice, this);
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestCoinAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                   const char* szUniqueName)
{
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestCoinAcceptor", "Coin", true, false);
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestCoinDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                    const char* szUniqueName)
{
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestCoinDispenser", "Coin", false, true);
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                   const char* szUniqueName)
{
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestNoteAcceptor", "Note", true, false);
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestNoteDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                    const char* szUniqueName)
{
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestNoteDispenser", "Note", false, true);
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestNoteRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                   const char* szUniqueName)
{
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestNoteRecycler", "Note", true, true);
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestSerialNoteAcceptor(DeviceThreadBase* pSource,
                                                                         const char* szSubSystem,
                                                                         const char* szUniqueName)
{
    // Naming the transport here overrides the parent's default when Initialize chooses.
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestSerialNoteAcceptor", "Note", true, false,
                              "GetNewSerialCashIOImpl");
}

FrameworkDeviceBase* TestCashDeviceFactory::GetNewTestXmlCashDevice(DeviceThreadBase* pSource,
                                                                    const char* szSubSystem, const char* szUniqueName)
{
    // With both flags true this device also counts as a recycler, so it clears all six bits in
    // ResetDeviceResponse.
    return new TestCashDevice(pSource, szSubSystem, szUniqueName, "TestXmlCashDevice", "Note", true, true,
                              "GetNewXMLCommCashIO");
}

FactoryBase* CreateNewTestCashDeviceFactory()
{
    return new TestCashDeviceFactory();
}

// The cash machine's start-up and status cycle, its requests and commands, the questions
// it answers about its members, and the errors, warnings and versions of its devices. The
// cash thread is unstarted: it records the timers set and killed, the packets posted to
// itself and sent to its sources, and keeps its working values in memory. The manager
// records the status documents it was asked to send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "CashMachineFixture.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "ParmListType.h"
#include "SecModCashIOImpl.h"
#include "SerialCashIOImpl.h"
#include "StatusDetailType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

// One recorded TimerControl call. Equality lets a whole vector of calls be compared with an
// expected list, so the number and order of calls count as well. The last two arguments of
// TimerControl are not kept; an entry such as {KILL_TIMER, 1015, 0} pins only option, timer and
// length.
struct TimerCall
{
    int nOption;
    unsigned int nTimer;
    unsigned long ulLength;
    bool operator==(const TimerCall& other) const
    {
        return nOption == other.nOption && nTimer == other.nTimer && ulLength == other.ulLength;
    }
};

// Stands in for the cash thread: each override diverts what the manager does into a public vector
// or map, so a test can read it and empty it between rows. No timer runs and no packet is
// delivered, so a test must itself call the worker or timer event that would follow.
class CycleThread : public CashTesting::WorkerListThread
{
public:
    void TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength, unsigned long,
                      long) override
    {
        m_vTimers.push_back(TimerCall{static_cast<int>(timerOpt), Type, TimerLength});
    }
    // Takes ownership of the packet and ignores the second argument. A raw pointer taken from this
    // vector is valid only until the vector is cleared or the thread is replaced.
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    void SendMessageToSource(EventPacket* pEvt, bool) override { m_vSource.emplace_back(pEvt); }
    zelkString GetContainerStringValue(LPCTSTR szName, LPCTSTR xPath) override
    {
        // The key is container name, a bar and the path, for instance
        // "CashDevicesData|//CashDevicesData/InitializationStatus/SystemStartupState". A path that
        // was not written reads as an empty text, so a reader cannot tell it from one written as
        // empty.
        auto it = m_store.find(std::string(szName) + "|" + xPath);
        return it == m_store.end() ? zelkString() : zelkString(it->second.c_str());
    }
    bool SetContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szData) override
    {
        m_store[std::string(szName) + "|" + xPath] = szData;
        return true;
    }
    XMLDataWrapper* GetContainerXMLValue(LPCTSTR, LPCTSTR xPath, bool) override
    {
        // Only a path that mentions CashDeviceEnumeration gets a document, and only while a
        // template text is set; any other request gets null. Emptying m_strTemplate is thus how a
        // test plays a container without the template.
        if (m_strTemplate.empty() || std::string(xPath).find("CashDeviceEnumeration") == std::string::npos)
            return nullptr;
        return ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(m_strTemplate.c_str(), false);
    }

    // The commands of the control packets posted to the thread itself.
    std::vector<std::string> SelfCommands()
    {
        // Keeps the order of posting but skips packets that are no control packets. An index into
        // this list therefore matches the same index in m_vSelf only while every posted packet is
        // a control packet, which the tests that use both rely on.
        std::vector<std::string> vCommands;
        for (const auto& pPacket : m_vSelf)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
                vCommands.push_back(pControl->GetCommand());
        return vCommands;
    }

    std::vector<TimerCall> m_vTimers;
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::unique_ptr<EventPacket>> m_vSource;
    std::map<std::string, std::string> m_store;
    // Empty means there is no template to hand out; it must be set before the enumeration worker
    // is called.
    std::string m_strTemplate;
};

// The status documents are built by the status reports; here only the calls count.
class RecordingManager : public CashDeviceManager
{
public:
    explicit RecordingManager(DeviceThreadBase* pSource) : CashDeviceManager(pSource, "Tests", "Cash") {}
    void SendCashMachStatus(bool bSecModStatus, XMLDataWrapper*) override
    {
        // The words "General" and "Device" tell the two status overrides apart in the one list, so
        // a test sees which kind was sent and in what order. The document passed along is not
        // recorded.
        m_vStatus.push_back(std::string("General ") + (bSecModStatus ? "true" : "false"));
    }
    void SendCashMachineDeviceStatus(zelkString sRequest, XMLDataWrapper*) override
    {
        m_vStatus.push_back("Device " + std::string(sRequest));
    }
    void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char*, const char*, const char*,
                                        const char*) override
    {
        // Only the log type and the first parameter are kept. A null parameter becomes an empty
        // text, which leaves a trailing blank, so a comparison with the bare type has to look at
        // the start of the entry and not at the whole.
        m_vAccounting.push_back(std::string(sLogType) + " " + (Param1 != nullptr ? Param1 : ""));
    }
    // The size of 5 leaves room for four characters and the terminator: "0102" fits exactly, and
    // anything longer is cut.
    void SetVersion(const char* szVersion) { snprintf(m_sysData.CAD_SystemVersionNumber, 5, "%s", szVersion); }
    std::vector<std::string> m_vStatus;
    std::vector<std::string> m_vAccounting;
};

// Swaps the recording thread and manager into the base fixture and offers short helpers to set the
// response bits, call a worker by name and build a request. The typed pointers are views; the base
// fixture's smart pointers own the objects.
class CashMachineCycleTest : public CashTesting::CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        // The thread comes first because the manager is built with a pointer to it. Both go into
        // the base fixture's owning pointers, so the helpers inherited from there work on the
        // recording objects.
        m_pCycle = new CycleThread();
        m_pThread.reset(m_pCycle);
        m_pRecording = new RecordingManager(m_pCycle);
        m_pManager.reset(m_pRecording);
        // The command test addresses the manager itself by this name and expects the command to be
        // taken.
        m_pRecording->SetLogicalName("CashManager");
        // Many of the lines looked for are debug lines.
        m_bDebugCapture = CaptureSupport::GetEnableDebugCapture();
        // The switch is shared by the whole process and not by this fixture alone, so the old
        // value is saved first and put back in TearDown; otherwise later tests would run with
        // debug capture still on.
        CaptureSupport::SetEnableDebugCapture(true);
    }

    void TearDown() override
    {
        CaptureSupport::SetEnableDebugCapture(m_bDebugCapture);
        CashMachineTest::TearDown();
    }

    // The four kinds and a recycler, gathered: CoinIn, CoinOut, NoteIn, NoteOut (and
    // Recycler when asked).
    void FourKinds(bool bRecycler = false)
    {
        // The tests expect calls in this order, which is also the order of the names: CoinIn,
        // CoinOut, NoteIn, NoteOut, Recycler.
        m_pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
        m_pCoinOut = AddDevice("GetNewTestCoinDispenser", "CoinOut");
        m_pNoteIn = AddDevice("GetNewTestNoteAcceptor", "NoteIn");
        m_pNoteOut = AddDevice("GetNewTestNoteDispenser", "NoteOut");
        if (bRecycler)
            m_pRecycler = AddDevice("GetNewTestNoteRecycler", "Recycler");
        Gather();
        for (TestCashDevice* pDevice : Members())
            pDevice->Initialize();
        // Emptied last, so that nothing logged during set-up can get into the exact lists the
        // tests compare with.
        DeviceLog::Clear();
    }

    std::vector<TestCashDevice*> Members()
    {
        // Raw views in the order the devices were added; m_vDevices stays the owner.
        std::vector<TestCashDevice*> vMembers;
        for (auto& pDevice : m_vDevices)
            vMembers.push_back(pDevice.get());
        return vMembers;
    }

    // The response bits set to exactly that value.
    void SetBits(unsigned int nBits)
    {
        // UpdateDevicesResponse adds to the bits already there, so without the clear a row would
        // inherit the bits of the row before. A value that is one single OK bit would also log an
        // event for its device, as the first test shows.
        m_pRecording->ClearDevicesResponse();
        m_pRecording->UpdateDevicesResponse(nBits, false);
    }

    // Runs a worker by name with the last argument false, which carries it out. With true the
    // inputs are only checked: ClearErrorList called that way returns 1 and leaves its list as it
    // was. The input list stays the caller's, so a list on the stack or a temporary will do.
    long Call(const char* szWorker, ParameterList* pIn = nullptr) { return m_pRecording->InvokeMethod(szWorker, pIn, false); }

    // Builds the five inputs that SendCashDeviceRequest insists on; a sixth makes it refuse. An
    // empty media or class means no choice by that input. The tests pass .get() of the returned
    // temporary directly, which is valid because it lives until the call's full expression ends.
    static std::unique_ptr<ParameterList> Request(const char* szMedia, const char* szClass, const char* szSide,
                                                  const char* szRequest, const char* szExtra)
    {
        std::unique_ptr<ParameterList> pIn(new ParameterList());
        pIn->Add(szMedia, "Media");
        pIn->Add(szClass, "DeviceClass");
        pIn->Add(szSide, "FunctionSpecifier");
        pIn->Add(szRequest, "Request");
        pIn->Add(szExtra, "ExtraData");
        return pIn;
    }

    bool m_bDebugCapture = false;
    // These views are null until SetUp or FourKinds fills them. After FourKinds() without true,
    // m_pRecycler is still null, and a test that adds its own devices sets only the pointers it
    // uses.
    CycleThread* m_pCycle = nullptr;
    RecordingManager* m_pRecording = nullptr;
    TestCashDevice* m_pCoinIn = nullptr;
    TestCashDevice* m_pCoinOut = nullptr;
    TestCashDevice* m_pNoteIn = nullptr;
    TestCashDevice* m_pNoteOut = nullptr;
    TestCashDevice* m_pRecycler = nullptr;
};

// ---- The response bits ----

TEST_F(CashMachineCycleTest, AnOkBitIsReportedToItsDeviceOnceAndAClearLeavesTheOtherBits)
{
    FourKinds();
    CashDeviceManager& manager = *m_pRecording;
    // The second identical update returns the same mask but adds nothing to the log: the device is
    // told when the bit appears, not each time it is reported.
    EXPECT_EQ(unsigned(CAD_BILL_ACCEPTOR_OK), manager.UpdateDevicesResponse(CAD_BILL_ACCEPTOR_OK, false));
    EXPECT_EQ(unsigned(CAD_BILL_ACCEPTOR_OK), manager.UpdateDevicesResponse(CAD_BILL_ACCEPTOR_OK, false));
    EXPECT_EQ((std::vector<std::string>{"CashDeviceEvent(NoteIn,1,Device is Ok.)"}), DeviceLog::Entries())
        << "told once";

    // Two bits at once are no single OK bit: nobody is told.
    DeviceLog::Clear();
    manager.UpdateDevicesResponse(CAD_COIN_ACCEPTOR_OK | CAD_COIN_ACCEPTOR_RESPONDED, false);
    EXPECT_TRUE(DeviceLog::Entries().empty());

    // 63 is 0x3F, the low six bits. Of 0x06DB it removes 0x1B and leaves 0x06C0; the acceptor's
    // error bit goes as well, so it lies within the mask, while the two system bits lie above it
    // and stay. The call returns the remaining bits and not the ones it removed.
    SetBits(0x06DB | CAD_BILL_ACCEPTOR_ERROR | CAD_SYSTEM_FAILED_TO_RESPOND | CAD_SYSTEM_CHECKSUM_FAILED);
    EXPECT_EQ(0x06C0u | CAD_SYSTEM_FAILED_TO_RESPOND | CAD_SYSTEM_CHECKSUM_FAILED, manager.ClearDevicesResponse(63));
    EXPECT_EQ(0x06C0u | CAD_SYSTEM_FAILED_TO_RESPOND | CAD_SYSTEM_CHECKSUM_FAILED, manager.GetDevicesResponse());

    // The others' RESPONDED bits, not the one named.
    SetBits(0);
    // CoinIn's own RESPONDED bit is the one missing from the expected value. Starting from 0 makes
    // sure that all three bits found come from this call.
    manager.SetOtherDevicesResponded(m_pCoinIn);
    EXPECT_EQ(unsigned(CAD_COIN_DISPENSER_RESPONDED | CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_DISPENSER_RESPONDED),
              manager.GetDevicesResponse());
}

// The worker's answer has three values here: 0 while the start-up cannot be judged yet, 1 when all
// went well, and 2 when it is over but something failed.
TEST_F(CashMachineCycleTest, DefaultInitDevicesJudgesTheStartUpAndTakesFailedKindsOffline)
{
    FourKinds();
    // The bits are those of the good row below, so the 0 can only come from NoteIn's flag: a
    // member that is still initialising holds back the verdict whatever the bits say.
    m_pNoteIn->SetDeviceInitialized(false);
    SetBits(0x06DB);
    EXPECT_EQ(0, Call("DefaultInitDevices")) << "a member still initialising";
    m_pNoteIn->SetDeviceInitialized(true);

    struct Row
    {
        unsigned int nBits;
        long lResult;
        std::vector<const char*> vOffline; // logical names whose used side went offline
    };
    // The first row is the complete, good mask. 0x06DF adds only 0x04 to it, and that takes NoteIn
    // offline. 0x0249 lacks 0x0492 of it and yields 2 with nobody offline. 0x0009 lacks far more,
    // but the failed-to-respond bit ends the wait, and the two coin devices go offline. 0x00DB
    // lacks 0x0600 without that bit, so the answer is still 0.
    const std::vector<Row> rows = {
        {0x06DB, 1, {}},
        {0x06DF, 2, {"NoteIn"}},
        {0x0249, 2, {}},
        {0x0009 | CAD_DEVICE_FAILED_TO_RESPOND, 2, {"CoinIn", "CoinOut"}},
        {0x00DB, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.nBits));
        // An earlier row may have taken devices offline, so both sides of each member are raised
        // again. Only then does an offline side prove something about the current row.
        for (TestCashDevice* pDevice : Members())
        {
            pDevice->SetAcceptorDeviceOnline(true);
            pDevice->SetDispenserDeviceOnline(true);
        }
        SetBits(row.nBits);
        EXPECT_EQ(row.lResult, Call("DefaultInitDevices"));
        for (TestCashDevice* pDevice : Members())
        {
            const bool bExpectOffline =
                std::find_if(row.vOffline.begin(), row.vOffline.end(), [&](const char* sz) {
                    return pDevice->GetLogicalName() == sz;
                }) != row.vOffline.end();
            // A member that can accept cash is judged on its acceptor side, any other on its
            // dispenser side. This is enough for the four kinds, which have one side each; a
            // recycler's dispenser side would go unnoticed here.
            const bool bOnline = pDevice->CanAcceptCash() ? pDevice->GetAcceptorDeviceOnline()
                                                          : pDevice->GetDispenserDeviceOnline();
            EXPECT_EQ(!bExpectOffline, bOnline) << pDevice->GetLogicalName();
        }
    }
}

// Plays one status round by hand: reset, ask, judge while a member is missing, judge when all have
// answered, then judge with errors. The steps build on each other's bits and flags, so their order
// matters.
TEST_F(CashMachineCycleTest, AStatusRoundWaitsForEveryMemberAndTakesTheSidesInErrorOffline)
{
    FourKinds(true);
    for (TestCashDevice* pDevice : Members())
        pDevice->SetAnswer(TestCashDevice::Answer::Ok);
    // The silent device leaves its flag down, which is what sets it apart from the others when the
    // round is judged.
    m_pNoteOut->SetAnswer(TestCashDevice::Answer::Silent);
    // Begins with a full mask so that the 0 after the reset request shows that the members
    // withdrew their bits.
    SetBits(0x06DB);

    // The round: every member withdraws its bits, then is asked.
    EXPECT_EQ(1, Call("SendCashDeviceRequest", Request("", "", "ACCEPTOR_OR_DISPENSER", "ResetDeviceStatusDetail", "").get()));
    EXPECT_EQ(0u, m_pRecording->GetDevicesResponse());
    EXPECT_EQ(1, Call("SendCashDeviceRequest", Request("", "", "ACCEPTOR_OR_DISPENSER", "RequestDeviceStatus", "").get()));
    // The recycler answered for the note acceptor's kind; the silent note dispenser's
    // bit comes from elsewhere, but its flag is still down.
    m_pRecording->UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
    // Two conditions must hold: the mask is complete and every member's own responded flag is up.
    // Here only the mask is. If the mask alone decided, a recycler's answer could hide a silent
    // device of the same kind.
    EXPECT_EQ(0, Call("DefaultStatusResponse"));
    EXPECT_TRUE(m_pCycle->m_vTimers.empty()) << "timer 1015 stays";

    m_pNoteOut->SetRespondedToStatusRequest(true);
    m_pRecording->UpdateDevicesResponse(CAD_BILL_DISPENSER_OK, false);
    EXPECT_EQ(1, Call("DefaultStatusResponse"));
    // The list has held nothing so far, so this one entry also proves that the timer is killed
    // once and not already by the call that answered 0.
    EXPECT_EQ((std::vector<TimerCall>{{KILL_TIMER, 1015, 0}}), m_pCycle->m_vTimers);

    // The coin acceptor reports an error: its acceptor goes offline and the acceptor side fails.
    m_pRecording->UpdateDevicesResponse(CAD_COIN_ACCEPTOR_ERROR, false);
    // Lowered first, so that the true found below must come from this judgement. The dispenser's
    // flag is not touched and has to stay false: a fault on one side must not fail the other.
    m_pRecording->SetAcceptorFail(false);
    EXPECT_EQ(-1, Call("DefaultStatusResponse"));
    EXPECT_FALSE(m_pCoinIn->GetAcceptorDeviceOnline());
    EXPECT_TRUE(m_pNoteIn->GetAcceptorDeviceOnline());
    EXPECT_TRUE(m_pRecording->GetAcceptorFail());
    EXPECT_FALSE(m_pRecording->GetDispenserFail());

    // A bare failed-to-respond is an error that takes nobody offline.
    m_pCoinIn->SetAcceptorDeviceOnline(true);
    // The mask is replaced as a whole, which also drops the coin acceptor's error bit; otherwise
    // that bit would take CoinIn offline again. The round still ends with -1, because an error
    // need not belong to a particular kind.
    SetBits(0x06DB | CAD_DEVICE_FAILED_TO_RESPOND);
    EXPECT_EQ(-1, Call("DefaultStatusResponse"));
    for (TestCashDevice* pDevice : Members())
        EXPECT_TRUE(pDevice->CanAcceptCash() ? pDevice->GetAcceptorDeviceOnline() : pDevice->GetDispenserDeviceOnline())
            << pDevice->GetLogicalName();
}

TEST_F(CashMachineCycleTest, SendStatusResponseSendsTheGeneralStatusOrTheStatusOfTheDevicesNamed)
{
    FourKinds();
    struct Row
    {
        const char* szName;
        std::function<void(ParameterList&)> fill;
        long lResult;
        std::vector<std::string> vSent;
    };
    // The packets are declared outside the table because the rows capture them by reference and
    // put only the raw pointer into the inputs; they must outlive the loop.
    std::unique_ptr<DeviceControlPacket> pNamed(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Ui"));
    // In a status request the command carries the name of the device asked about. The second
    // packet has no command, so it leads to the general status.
    pNamed->SetCommand("NoteIn");
    std::unique_ptr<DeviceControlPacket> pPlain(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Ui"));
    std::unique_ptr<EventPacket> pNotControl(ThesselFactory::GetThesselFactory()->GetNewEventPacket("X", "Ui"));
    // With no inputs the security module's status is included. The flag false counts for a plain
    // request, which gives "General false", but not beside the override "DEFAULT", which gives
    // "General true" all the same. A packet of another type is refused with 0 and nothing is sent.
    const std::vector<Row> rows = {
        {"nothing", [](ParameterList&) {}, 1, {"General true"}},
        {"DEFAULT", [](ParameterList& in) { in.Add(false, "SecurityModuleStatus"); in.Add("DEFAULT", "OverrideRequestCommand"); }, 1, {"General true"}},
        {"override", [](ParameterList& in) { in.Add("CoinIn", "OverrideRequestCommand"); }, 1, {"Device CoinIn"}},
        {"request", [&](ParameterList& in) { in.Add(pNamed.get(), "EventPacket"); }, 1, {"Device NoteIn"}},
        {"plain request", [&](ParameterList& in) { in.Add(false, "SecurityModuleStatus"); in.Add(pPlain.get(), "EventPacket"); }, 1, {"General false"}},
        {"not a control packet", [&](ParameterList& in) { in.Add(pNotControl.get(), "EventPacket"); }, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szName);
        m_pRecording->m_vStatus.clear();
        // A fresh list for each row, since inputs left over from an earlier one would change which
        // branch the worker takes.
        ParameterList in;
        row.fill(in);
        EXPECT_EQ(row.lResult, Call("SendStatusResponse", &in));
        EXPECT_EQ(row.vSent, m_pRecording->m_vStatus);
    }
}

TEST_F(CashMachineCycleTest, TheDeviceStartupTimerWaitsForABusyBillDispenserAndCountsItAnswered)
{
    FourKinds();
    // The 40 comes back as the length of timer 1006 below, which shows that the length is taken
    // from this setting.
    m_pRecording->SetTimerLengths(40, 5000);
    // The note dispenser is the only kind without an answer, and it says it is busy. The expiry
    // can then close the round without a failure.
    SetBits(CAD_BILL_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_RESPONDED | CAD_COIN_DISPENSER_RESPONDED |
            CAD_BILL_DISPENSER_BUSY_STARTUP);
    DeviceLog::Clear();
    m_pRecording->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_DEVICE_STARTUP_TIMER));
    // Timer 1006 is set before 1007 is killed. The list compares the order too, so swapping the
    // two calls in the manager would fail here.
    EXPECT_EQ((std::vector<TimerCall>{{SET_TIMER, 1006, 40}, {KILL_TIMER, 1007, 0}}), m_pCycle->m_vTimers);
    EXPECT_EQ(unsigned(CAD_BILL_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_RESPONDED | CAD_COIN_DISPENSER_RESPONDED |
                       CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK),
              m_pRecording->GetDevicesResponse())
        << "answered and OK, no longer busy, nothing failed";
    EXPECT_EQ((std::vector<std::string>{"CashDeviceEvent(NoteOut,1,Device is Ok.)"}), DeviceLog::Entries());

    // Not busy: the expiry marks the round failed.
    m_pCycle->m_vTimers.clear();
    SetBits(CAD_COIN_ACCEPTOR_RESPONDED);
    m_pRecording->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_DEVICE_STARTUP_TIMER));
    EXPECT_EQ((std::vector<TimerCall>{{KILL_TIMER, 1007, 0}}), m_pCycle->m_vTimers);
    // With no busy bit there is no excuse for the missing devices: the failed bit is added, the
    // one answer already in is kept, and timer 1006 is not set.
    EXPECT_EQ(unsigned(CAD_COIN_ACCEPTOR_RESPONDED | CAD_DEVICE_FAILED_TO_RESPOND), m_pRecording->GetDevicesResponse());

    // 1015 with a busy dispenser while others are missing: answered, and failed.
    SetBits(CAD_BILL_DISPENSER_BUSY_STARTUP);
    m_pRecording->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT));
    // The busy dispenser is counted as answered even here, but the three other kinds are still
    // missing, so the failed bit is set beside it.
    EXPECT_EQ(unsigned(CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK | CAD_DEVICE_FAILED_TO_RESPOND),
              m_pRecording->GetDevicesResponse());
}

// Runs the same silence through three timers. The devices that reach the hardware through the cash
// module must go offline, the one with its own serial link must not, and the machine must report
// the error once as status, once as stored state and once as packet.
TEST_F(CashMachineCycleTest, ASilentCashModuleTakesEveryMemberBehindTheCashPortOfflineAndNoOther)
{
    m_pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    m_pNoteOut = AddDevice("GetNewTestNoteDispenser", "NoteOut");
    m_pRecycler = AddDevice("GetNewTestNoteRecycler", "Recycler");
    TestCashDevice* pSerial = AddDevice("GetNewTestSerialNoteAcceptor", "SerialNotes");
    Gather();
    for (TestCashDevice* pDevice : Members())
    {
        pDevice->Initialize();
        // Only the other members get the support object of the cash module's port. The serial
        // acceptor keeps the one it made for itself, and the assertion below checks this, because
        // the rest of the test means nothing without it.
        if (pDevice != pSerial)
            pDevice->InitializeSupportObjects("GetNewSecModCashIOImpl");
    }
    ASSERT_NE(nullptr, dynamic_cast<SerialCashIOImpl*>(pSerial->GetCashIOImpl()));

    for (CashMachineTimers::ContainedValues timer :
         {CashMachineTimers::CMC_SYSTEM_RESET_TIMER, CashMachineTimers::CMC_SYNC_REQUEST_TIMER,
          CashMachineTimers::CMC_SYSTEM_STARTUP_TIMER})
    {
        SCOPED_TRACE(CashMachineTimers(timer).StringOf().c_str());
        // Everything a timer can change is put back for each pass: both sides, the error lists,
        // the recorded calls, the stored values and the bits. The counts of 0 or 1 further down
        // hold only with empty lists at the start.
        for (TestCashDevice* pDevice : Members())
        {
            pDevice->SetAcceptorDeviceOnline(true);
            pDevice->SetDispenserDeviceOnline(true);
            pDevice->GetDeviceErrorList()->ClearStatusDetail();
        }
        m_pRecording->m_vStatus.clear();
        m_pCycle->m_vSelf.clear();
        m_pCycle->m_store.clear();
        SetBits(0);
        m_pRecording->ProcessTimerEvent(CashMachineTimers(timer));

        EXPECT_FALSE(m_pCoinIn->GetAcceptorDeviceOnline());
        EXPECT_FALSE(m_pNoteOut->GetDispenserDeviceOnline());
        EXPECT_FALSE(m_pRecycler->GetAcceptorDeviceOnline());
        EXPECT_FALSE(m_pRecycler->GetDispenserDeviceOnline());
        // This is the counter-check: taking every member offline without asking for its kind of
        // link would pass all the lines above and fail here.
        EXPECT_TRUE(pSerial->GetAcceptorDeviceOnline()) << "its own link still answers";
        EXPECT_EQ(unsigned(CAD_SYSTEM_FAILED_TO_RESPOND), m_pRecording->GetDevicesResponse());
        EXPECT_EQ((std::vector<std::string>{"General true"}), m_pRecording->m_vStatus);
        EXPECT_EQ("CMC_SYSTEM_STARTUP_RESPONSE_FAIL",
                  m_pCycle->m_store["CashDevicesData|//CashDevicesData/InitializationStatus/SystemStartupState"]);
        std::vector<std::string> vCommands = m_pCycle->SelfCommands();
        // An assertion and not an expectation, because the next lines read the first element. They
        // also take the first command and the first packet to be the same one.
        ASSERT_FALSE(vCommands.empty());
        EXPECT_EQ("CashDeviceContainsErrors", vCommands[0]);
        auto* pError = dynamic_cast<DeviceControlPacket*>(m_pCycle->m_vSelf[0].get());
        EXPECT_EQ("CME_CAD_STARTUP_SYSTEM_ERROR", std::string(pError->GetCustomPropertyValue("ERROR_EVENT")));
        // Only the reset and sync timers mark every member "OFFLINE".
        const bool bMarked = timer != CashMachineTimers::CMC_SYSTEM_STARTUP_TIMER;
        // The loop includes the serial acceptor: with the reset and sync timers it gets the error
        // entry too, although its acceptor side stays online. Being listed and being offline are
        // separate effects.
        for (TestCashDevice* pDevice : Members())
            EXPECT_EQ(bMarked ? 1 : 0, pDevice->GetDeviceErrorList()->GetStatusDetailLength()) << pDevice->GetLogicalName();
    }

    // With the module's version in, the start-up timer finds nothing wrong.
    m_pRecording->SetVersion("0102");
    for (TestCashDevice* pDevice : Members())
        pDevice->SetAcceptorDeviceOnline(true);
    SetBits(0);
    m_pRecording->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_SYSTEM_STARTUP_TIMER));
    EXPECT_EQ(0u, m_pRecording->GetDevicesResponse());
    EXPECT_TRUE(m_pCoinIn->GetAcceptorDeviceOnline());
}

TEST_F(CashMachineCycleTest, AnXmlEventGoesToTheFirstMemberOfItsConnectionAndRepliesToTheMembersOfItsClass)
{
    m_pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    m_pCoinOut = AddDevice("GetNewTestCoinDispenser", "CoinOut");
    m_pNoteIn = AddDevice("GetNewTestNoteAcceptor", "NoteIn");
    // Gives CoinIn a connection of its own. CoinOut and NoteIn keep an empty one, so an event
    // without a connection goes to CoinOut, the first that matches, and not to CoinIn, the first
    // of all.
    m_pCoinIn->InitializeDevice("Port7");
    Gather();
    struct Row
    {
        const char* szConnection;
        const char* szTrigger;
        std::string strTaker; // "" for none
    };
    for (const Row& row : std::vector<Row>{{"", "EVT_DEVICE_STATUS", "CoinOut"}, {"Port7", "EVT_X", "CoinIn"}, {"Port9", "EVT_X", ""}})
    {
        SCOPED_TRACE(row.szConnection);
        DeviceLog::Clear();
        for (TestCashDevice* pDevice : Members())
        {
            // The flag is lowered and a text planted before each event, so that a raised flag and
            // an empty text afterwards are the work of this event.
            pDevice->SetRespondedToStatusRequest(false);
            pDevice->SetGeneralAcceptorStatus("Old");
        }
        std::unique_ptr<XMLEventPacket> pEvent(ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket());
        pEvent->SetCustomProperty("ConnectionId", row.szConnection);
        pEvent->SetCustomProperty("Trigger", row.szTrigger);
        const zelkString sTrigger = m_pRecording->FilterXMLData(pEvent.get());
        // An event for an unknown connection is nobody's: the filter returns an empty trigger and
        // no device sees it. There is nothing to reply to, so the row ends here.
        if (row.strTaker.empty())
        {
            EXPECT_EQ("", std::string(sTrigger));
            EXPECT_TRUE(DeviceLog::Entries().empty());
            continue;
        }
        EXPECT_EQ(row.szTrigger, std::string(sTrigger));
        EXPECT_EQ((std::vector<std::string>{"CashEvent(" + row.strTaker + ")"}), DeviceLog::Entries());
        TestCashDevice* pTaker = dynamic_cast<TestCashDevice*>(m_pRecording->GetDevicePtrByName(row.strTaker.c_str()));
        EXPECT_EQ("", std::string(pTaker->GetGeneralAcceptorStatus())) << "cleared before parsing";
        // Only the trigger EVT_DEVICE_STATUS counts as an answer to a status request; "EVT_X"
        // reaches its device but leaves the flag down.
        EXPECT_EQ(std::string(row.szTrigger) == "EVT_DEVICE_STATUS", pTaker->GetRespondedToStatusRequest());
        // The filter writes the taker's name and media into the event. The reply below is sent
        // with this same event object, so the filter has to run before the reply worker.
        EXPECT_EQ(row.strTaker, std::string(pEvent->GetCustomPropertyValue("LogicalName")));
        EXPECT_EQ("Coin", std::string(pEvent->GetCustomPropertyValue("DeviceMedia")));

        // The reply worker takes the event to the members of that class.
        DeviceLog::Clear();
        ParameterList in;
        in.Add(pEvent.get(), "EventPacket");
        in.Add("IDLE", "DeviceState");
        EXPECT_EQ(1, Call("UpdateStatus", &in));
        EXPECT_EQ((std::vector<std::string>{"CashCall(" + row.strTaker + ",UpdateStatus)"}), DeviceLog::Entries());
    }

    // Wrong inputs and a null packet forward nothing.
    testing::internal::CaptureStdout();
    // The state is left out here, so the check of the inputs fails. In the second list both inputs
    // are present and the null packet is found only when the worker runs, which is why the two
    // messages differ.
    ParameterList missing;
    missing.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
    EXPECT_EQ(0, m_pRecording->InvokeMethod("ConfigResponse", &missing, true));
    ParameterList nullPacket;
    nullPacket.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
    nullPacket.Add("JAMMED", "DeviceState");
    EXPECT_EQ(0, Call("DispenseResponse", &nullPacket));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("Invalid Parameters specified for ConfigResponse.  Error = ")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("Invalid packet provided to DispenseResponse: JAMMED")) << strOut;
}

// ---- Requests and commands ----

TEST_F(CashMachineCycleTest, RequestsReachTheMembersThatMediaNameAndSideSelect)
{
    FourKinds(true);
    // A value unlike the usual 1, 0 and -1, so that the result of the first row can only be the
    // coin dispenser's own, handed through.
    m_pCoinOut->SetDispenseResult(7);
    struct Row
    {
        const char* szMedia;
        const char* szClass;
        const char* szSide;
        const char* szRequest;
        const char* szExtra;
        long lResult;
        std::vector<std::string> vCalls;
    };
    // -1 means no device was selected: no coin device has both sides, and nobody is called
    // "Nobody". 0 means refused or not served: an unknown request or an unknown side. A name beats
    // the side, so NoteOut is reset although the side asks for an acceptor, and even when the side
    // does not exist.
    const std::vector<Row> rows = {
        {"Coin", "", "DISPENSER_AND_NO_ACCEPTOR", "Dispense", "150", 7, {"CashCall(CoinOut,Dispense 150)"}},
        {"Coin", "", "ACCEPTOR_AND_DISPENSER", "Dispense", "150", -1, {}},
        {"", "", "ACCEPTOR_AND_DONT_CARE", "DisableAcceptor", "", 1,
         {"CashCall(CoinIn,DisableAcceptor)", "CashCall(NoteIn,DisableAcceptor)", "CashCall(Recycler,DisableAcceptor)"}},
        {"", "NoteOut", "ACCEPTOR_AND_NO_DISPENSER", "ResetDevice", "", 1, {"CashCall(NoteOut,ResetDispenser)"}},
        {"", "Nobody", "ACCEPTOR_OR_DISPENSER", "ResetDevice", "", -1, {}},
        {"", "", "ACCEPTOR_AND_DISPENSER", "NoSuchRequest", "", 0, {}},
        {"", "", "NO_SUCH_SIDE", "DisableAcceptor", "", 0, {}},
        {"Coin", "", "NO_SUCH_SIDE", "Dispense", "150", 0, {}},
        {"", "NoteOut", "NO_SUCH_SIDE", "ResetDevice", "", 1, {"CashCall(NoteOut,ResetDispenser)"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.szMedia) + "/" + row.szClass + "/" + row.szSide + "/" + row.szRequest);
        DeviceLog::Clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.lResult, Call("SendCashDeviceRequest",
                                    Request(row.szMedia, row.szClass, row.szSide, row.szRequest, row.szExtra).get()));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.vCalls, DeviceLog::Entries());
        if (std::string(row.szRequest) == "NoSuchRequest")
        {
            EXPECT_NE(std::string::npos, strOut.find("ServiceCashDeviceRequest(): Took Default Case : NoSuchRequest : -1"));
        }
        // An unknown side is refused where it would select the devices.
        EXPECT_EQ(row.lResult == 0 && std::string(row.szSide) == "NO_SUCH_SIDE",
                  strOut.find("SendCashDeviceRequest: unknown FunctionSpecifier 'NO_SUCH_SIDE'; request " +
                              std::string(row.szRequest) + " not sent") != std::string::npos)
            << strOut;
    }

    // A device that throws has not served the request.
    m_pCoinOut->SetThrows(true);
    m_pNoteIn->SetThrows(true);
    EXPECT_EQ(0, Call("SendCashDeviceRequest", Request("Coin", "", "DISPENSER_AND_NO_ACCEPTOR", "Dispense", "150").get()));
    EXPECT_EQ(0, Call("SendCashDeviceRequest", Request("", "", "ACCEPTOR_AND_DONT_CARE", "DisableAcceptor", "").get()));

    // "SetDispenserState" leaves a pure acceptor alone; "UpdateDispenserStateIdle" does not.
    EXPECT_EQ(1, m_pRecording->ServiceCashDeviceRequest(m_pCoinIn, "SetDispenserState", "CMC_DISP_STATE_BUSY"));
    EXPECT_NE(CashMachineDeviceDispenserStateEnum::CMC_DISP_STATE_BUSY, m_pCoinIn->GetDispenserState().Value());
    EXPECT_EQ(1, m_pRecording->ServiceCashDeviceRequest(m_pCoinIn, "UpdateDispenserStateIdle", ""));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE, m_pCoinIn->GetDispenserState().Value());

    // A sixth input fails the check; nothing is served.
    DeviceLog::Clear();
    std::unique_ptr<ParameterList> pSix = Request("", "", "ACCEPTOR_AND_DONT_CARE", "DisableAcceptor", "");
    pSix->Add("x", "Sixth");
    testing::internal::CaptureStdout();
    // Refused both when the inputs are merely checked and when the worker is run, so a caller that
    // skips the check does no harm. The message gives both counts, 5 expected and 6 found.
    EXPECT_EQ(0, m_pRecording->InvokeMethod("SendCashDeviceRequest", pSix.get(), true));
    EXPECT_EQ(0, Call("SendCashDeviceRequest", pSix.get()));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(DeviceLog::Entries().empty());
    EXPECT_NE(std::string::npos, strOut.find("Invalid Parameters specified for SendCashDeviceRequest.  Error = Input "
                                             "parameters invalid: number of parameters incorrect (expected=5, actual=6)"))
        << strOut;
}

TEST_F(CashMachineCycleTest, CommandsGoToOneNamedDeviceAndHardwareCommandsToTheDispensers)
{
    FourKinds();
    struct Row
    {
        const char* szClass;
        long lResult;
        const char* szLine;
    };
    // A null line means that no message is looked for. An empty class would mean every device,
    // which a command does not allow; it gets its own message, distinct from the one for a name
    // nobody has.
    for (const Row& row : std::vector<Row>{
             {"CashManager", 1, nullptr},
             {"CoinIn", 1, nullptr},
             {"Nobody", 0, "SendCashDeviceCommand - Device Class not found; Device=Nobody, Command=Poll"},
             {"", 0, "SendCashDeviceCommand - Multiple Device Classes not supported; Device=, Command=Poll"}})
    {
        ParameterList in;
        in.Add(row.szClass, "DeviceClass");
        in.Add("Poll", "Command");
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.lResult, Call("SendCashDeviceCommand", &in)) << row.szClass;
        const std::string strOut = testing::internal::GetCapturedStdout();
        if (row.szLine != nullptr)
        {
            EXPECT_NE(std::string::npos, strOut.find(row.szLine)) << strOut;
        }
    }

    // The note dispenser answers 0: the coin dispenser is tried and its answer counts.
    m_pCoinOut->SetHardwareResult(3);
    ParameterList command;
    command.Add("Purge", "Command");
    EXPECT_EQ(3, Call("SubmitCashHardwareCommand", &command));
    EXPECT_EQ((std::vector<std::string>{"CashCall(NoteOut,Hardware Purge)", "CashCall(CoinOut,Hardware Purge)"}),
              DeviceLog::Entries());
    DeviceLog::Clear();
    m_pNoteOut->SetHardwareResult(2);
    EXPECT_EQ(2, Call("SubmitCashHardwareCommand", &command));
    EXPECT_EQ((std::vector<std::string>{"CashCall(NoteOut,Hardware Purge)"}), DeviceLog::Entries());

    // Without "Command" nothing is submitted.
    DeviceLog::Clear();
    ParameterList none;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, Call("SubmitCashHardwareCommand", &none));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(DeviceLog::Entries().empty());
    EXPECT_NE(std::string::npos,
              strOut.find("Invalid Parameters specified for SubmitCashHardwareCommand.  Error = Input parameter missing: Command"))
        << strOut;

    // Shut-down disables every side and books the lane's closing.
    DeviceLog::Clear();
    // Each device is disabled only on the side it has, in the order of the members. Just one
    // accounting entry may follow, however many devices were shut down.
    EXPECT_EQ(1, Call("ShutdownDevices"));
    EXPECT_EQ((std::vector<std::string>{"CashCall(CoinIn,DisableAcceptor)", "CashCall(CoinOut,DisableDispenser)",
                                        "CashCall(NoteIn,DisableAcceptor)", "CashCall(NoteOut,DisableDispenser)"}),
              DeviceLog::Entries());
    ASSERT_EQ(1u, m_pRecording->m_vAccounting.size());
    EXPECT_EQ(0u, m_pRecording->m_vAccounting[0].find("CASH_SEQ_TOKEN_CLOSE_LANE"));
}

// ---- Errors, warnings and versions of a device ----

TEST_F(CashMachineCycleTest, AnErrorDetailIsListedOnceAndReportedOnce)
{
    FourKinds();
    // One call has three effects: an entry in the device's own list, an event with an accounting
    // line, and an entry in the manager's list. The rest of the test takes the device's list and
    // the manager's list apart.
    m_pNoteIn->AddDeviceErrorDetail("Jam");
    DeviceStatusListType* pErrors = m_pNoteIn->GetDeviceErrorList();
    ASSERT_EQ(1, pErrors->GetStatusDetailLength());
    StatusDetailType* pEntry = pErrors->GetStatusDetail(0);
    EXPECT_EQ("Severe", std::string(pEntry->GetSeverity()));
    EXPECT_EQ("Jam", std::string(pEntry->GetStatus()));
    ASSERT_EQ(1, pEntry->GetStatusMessageLength());
    EXPECT_EQ("Jam", std::string(pEntry->GetStatusMessage(0)));
    ASSERT_NE(nullptr, pEntry->GetParmList());
    EXPECT_EQ(0, pEntry->GetParmList()->GetParmLength());
    EXPECT_EQ((std::vector<std::string>{"CashDeviceEvent(NoteIn,3,Jam --  )", "CashAccounting(NoteIn,cm.status.Jam)"}),
              DeviceLog::Entries());
    // The manager listed it: the same five texts are refused now.
    EXPECT_FALSE(m_pRecording->AddErrorEntryToList("cm.status.Jam", "NoteIn", "", "", ""));
    EXPECT_TRUE(m_pRecording->AddErrorEntryToList("cm.status.Jam", "NoteIn", "x", "", ""));

    DeviceLog::Clear();
    testing::internal::CaptureStdout();
    // The device's own list already holds "Jam", so it stops there: no second entry, no event,
    // only a line saying it was ignored.
    m_pNoteIn->AddDeviceErrorDetail("Jam");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, pErrors->GetStatusDetailLength());
    EXPECT_TRUE(DeviceLog::Entries().empty());
    EXPECT_NE(std::string::npos, strOut.find("(NoteIn) Error Detail Ignored (duplicate entry): Jam --  ")) << strOut;

    // An entry the manager already lists stays in the device but is not reported again.
    m_pCoinIn->AddDeviceErrorDetail("Stuck", "1");
    DeviceLog::Clear();
    // Empties the device's list but not the manager's. The entry is therefore new to the device
    // and gets listed again, while the manager still knows it, which keeps the event from being
    // repeated.
    m_pCoinIn->GetDeviceErrorList()->ClearStatusDetail();
    m_pCoinIn->AddDeviceErrorDetail("Stuck", "1");
    EXPECT_EQ(1, m_pCoinIn->GetDeviceErrorList()->GetStatusDetailLength());
    EXPECT_TRUE(DeviceLog::Entries().empty());
}

TEST_F(CashMachineCycleTest, TheDuplicateTestComparesStatusSeverityMessageCountAndTheListedParameters)
{
    FourKinds();
    // The two counts are totals after the step and not additions, because the lists are emptied
    // per row and not per step.
    struct Step
    {
        const char* szSeverity;
        const char* szParm1;
        const char* szParm2;
        const char* szParm3;
        int nErrors;   // entries in the error list after the step
        int nWarnings; // in the warning list
    };
    struct Row
    {
        const char* szName;
        std::vector<Step> vSteps;
        const char* szSummaryLine; // a line of the last step, when given
    };
    // Only the parameters that the stored entry lists are compared. An entry stored without any
    // therefore matches a later "X", and the count stays 1; the other way round, the stored "X"
    // finds nothing to match, and the count goes to 2. Errors and warnings are kept in separate
    // lists, so the same text may stand in both.
    const std::vector<Row> rows = {
        {"another first parameter", {{"Severe", "A", nullptr, nullptr, 1, 0}, {"Severe", "B", nullptr, nullptr, 2, 0}}, nullptr},
        {"none, then one", {{"Severe", nullptr, nullptr, nullptr, 1, 0}, {"Severe", "X", nullptr, nullptr, 1, 0}}, nullptr},
        {"one, then none", {{"Severe", "X", nullptr, nullptr, 1, 0}, {"Severe", nullptr, nullptr, nullptr, 2, 0}}, nullptr},
        {"a warning beside an error", {{"Severe", "A", nullptr, nullptr, 1, 0}, {"Warning", "A", nullptr, nullptr, 1, 1}}, nullptr},
        {"an unknown severity", {{"Info", "A", nullptr, nullptr, 0, 0}}, "(CoinIn) Detail Ignored (Unknown type): Err -- A "},
        {"the first parameter empty", {{"Severe", "", "Left", "Right", 1, 0}}, "(CoinIn) Error Detail Added: Err -- , Left, Right "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szName);
        m_pCoinIn->GetDeviceErrorList()->ClearStatusDetail();
        m_pCoinIn->GetDeviceWarningList()->ClearStatusDetail();
        std::string strOut;
        // Each step overwrites the captured output, so the summary line is looked for in the
        // output of the last step only.
        for (const Step& step : row.vSteps)
        {
            testing::internal::CaptureStdout();
            m_pCoinIn->FullAddDeviceErrorDetail(step.szSeverity, "Err", "Err", step.szParm1, step.szParm2, step.szParm3,
                                                false, false);
            strOut = testing::internal::GetCapturedStdout();
            EXPECT_EQ(step.nErrors, m_pCoinIn->GetDeviceErrorList()->GetStatusDetailLength());
            EXPECT_EQ(step.nWarnings, m_pCoinIn->GetDeviceWarningList()->GetStatusDetailLength());
        }
        if (row.szSummaryLine != nullptr)
        {
            EXPECT_NE(std::string::npos, strOut.find(row.szSummaryLine)) << strOut;
        }
    }
    // The empty first parameter is left out of the entry.
    ParmListType* pParms = m_pCoinIn->GetDeviceErrorList()->GetStatusDetail(0)->GetParmList();
    ASSERT_EQ(2, pParms->GetParmLength());
    EXPECT_EQ("Left", std::string(pParms->GetParm(0)));
    EXPECT_EQ("Right", std::string(pParms->GetParm(1)));

    // Removing a key nobody carries keeps the entries (as copies).
    m_pCoinIn->RemoveDeviceErrorStatus("Nothing");
    EXPECT_EQ(1, m_pCoinIn->GetDeviceErrorList()->GetStatusDetailLength());
    m_pCoinIn->RemoveDeviceErrorStatus("Err");
    EXPECT_EQ(0, m_pCoinIn->GetDeviceErrorList()->GetStatusDetailLength());
}

TEST_F(CashMachineCycleTest, AHardwareErrorCodeIsNamedByItsMostSpecificKeyOrShownByItsNumber)
{
    FourKinds();
    // The codes are matched in hexadecimal: 0x1A finds "Error_1A" whatever the other two numbers
    // are, and 0x20 with 0x01 finds the longer key "Error_20-01". 0x7F finds nothing, and the bare
    // "Error" under [Other] is not used in its place. A third number of -1 is printed as ffffffff.
    WriteFile(m_root / "Config" / "CashhardwareErrorCodes.ini", "[Generic]\nError_1A=Coin jam\nError_20-01=Lid open\n"
                                                                "[Other]\nError=Anything\n");
    EXPECT_EQ("Coin jam ( 1a, 05, 03 )", std::string(m_pCoinIn->LookupCashMachineErrorCode(0x1A, 0x05, 0x03)));
    EXPECT_EQ("Lid open ( 20, 01, ffffffff )", std::string(m_pCoinIn->LookupCashMachineErrorCode(0x20, 0x01, -1)));
    EXPECT_EQ("Unknown Error Code ( 7f, 01, 02 )", std::string(m_pCoinIn->LookupCashMachineErrorCode(0x7F, 1, 2)));
}

TEST_F(CashMachineCycleTest, StatusTextsVersionsAndTheirPackets)
{
    FourKinds();
    m_pNoteIn->SetGeneralAcceptorStatus("Open");
    // An empty text is skipped and does not clear what is there; the next one is appended after a
    // comma. Clearing takes ClearStatusMessages.
    m_pNoteIn->SetGeneralAcceptorStatus("");
    m_pNoteIn->SetGeneralAcceptorStatus("Full");
    // With these two flags the formatted text goes to the dispenser's status only, so the
    // acceptor's text must read the same as before.
    m_pNoteIn->LogStatusMessage(__FILE__, __LINE__, false, true, "Count %d", 3);
    EXPECT_EQ("Open,Full", std::string(m_pNoteIn->GetGeneralAcceptorStatus()));
    EXPECT_EQ("Count 3", std::string(m_pNoteIn->GetGeneralDispenserStatus()));
    m_pNoteIn->ClearStatusMessages();
    EXPECT_EQ("", std::string(m_pNoteIn->GetGeneralAcceptorStatus()));

    // Each item once; the later text wins.
    m_pNoteIn->AddVersionInfo("Model", "Y");
    m_pNoteIn->AddVersionInfo("FirmwareVersion", "1.2");
    m_pNoteIn->AddVersionInfo("Model", "X");
    EXPECT_EQ(1, Call("SendCashDeviceRequest", Request("", "NoteIn", "ACCEPTOR_OR_DISPENSER", "RequestVersionInfo", "").get()));
    ASSERT_EQ(1u, m_pCycle->m_vSelf.size());
    auto* pVersions = dynamic_cast<DeviceControlPacket*>(m_pCycle->m_vSelf[0].get());
    ASSERT_NE(nullptr, pVersions);
    EXPECT_EQ(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, std::string(pVersions->GetPacketID()));
    EXPECT_EQ("VersionInfoCollectionComplete", std::string(pVersions->GetCommand()));
    EXPECT_EQ("NoteIn", std::string(pVersions->GetDeviceClass()));
    EXPECT_EQ("FirmwareVersion:1.2,Model:X", std::string(pVersions->GetCustomPropertyValue("VersionInfo")));
    EXPECT_EQ("Note", std::string(pVersions->GetCustomPropertyValue("DeviceClassType")));

    // A device with nothing stored reports an empty text; warnings and hardware messages
    // are posted with their class.
    m_pCycle->m_vSelf.clear();
    m_pCoinIn->RequestVersionInfo();
    m_pCoinIn->SendCashDeviceWarning();
    m_pCoinIn->SendCashDeviceHardwareMessage("LidOpen", "Open");
    EXPECT_EQ((std::vector<std::string>{"VersionInfoCollectionComplete", "CashDeviceContainsWarnings", "LidOpen"}),
              m_pCycle->SelfCommands());
    EXPECT_EQ("", std::string(m_pCycle->m_vSelf[0]->GetCustomPropertyValue("VersionInfo")));
    auto* pHardware = dynamic_cast<DeviceControlPacket*>(m_pCycle->m_vSelf[2].get());
    EXPECT_EQ("CashDeviceManager", std::string(pHardware->GetDeviceClass()));
    EXPECT_EQ("Open", std::string(pHardware->GetCustomPropertyValue("HardwareState")));

    // The status report shows a long unique name cut to 37 characters.
    m_pCoinIn->SetUniqueName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh");
    m_pCoinIn->AddDeviceWarningDetail(false, "Low");
    testing::internal::CaptureStdout();
    m_pCoinIn->ReportStatus();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("CM-1: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789a, AcceptorDeviceOnline -  1"))
        << strOut;
    EXPECT_NE(std::string::npos, strOut.find("CM-1: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789a, Warning Count -  1"));
}

// ---- The manager's errors ----

TEST_F(CashMachineCycleTest, SilentKindsAreForcedIntoErrorAStartingNoteAcceptorWithoutADetail)
{
    FourKinds();
    long lNow = 0;
    // The clock reads lNow by reference, so assigning it in the loop moves the manager's time
    // without any waiting.
    m_pRecording->SetTickClock([&] { return lNow; });
    m_pNoteIn->SetInitTime(100000);
    // Puts the note dispenser in error beforehand. It is not among the answered kinds either, so
    // only this entry can explain why it is left alone.
    m_pNoteOut->AddDeviceErrorDetail("Jam");
    struct Row
    {
        long lNow;
        int nNoteInDetails;
        const char* szLine;
    };
    // The note acceptor started at 100000. At 110000 it has had 10000, and the missing answer is
    // excused; at 120000 it has had 20000, and the entry is made. In both rows it goes offline:
    // only the error detail is held back.
    for (const Row& row : std::vector<Row>{{110000, 0, "Suppress OFFLINE for Note Acceptor during initial startup ( 110000 : 100000 : 10000 )"},
                                           {120000, 1, "Log OFFLINE for Note Acceptor ( 120000 : 100000 : 20000 )"}})
    {
        SCOPED_TRACE(row.lNow);
        lNow = row.lNow;
        for (TestCashDevice* pDevice : Members())
        {
            pDevice->SetAcceptorDeviceOnline(true);
            pDevice->SetDispenserDeviceOnline(true);
            // The note dispenser keeps its entry through both rows; clearing it would make it a
            // silent device like the coin dispenser.
            if (pDevice != m_pNoteOut)
                pDevice->GetDeviceErrorList()->ClearStatusDetail();
        }
        SetBits(CAD_COIN_ACCEPTOR_RESPONDED);
        testing::internal::CaptureStdout();
        EXPECT_EQ(1, Call("ForceNonResponsiveDevicesToErrorState"));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, strOut.find(row.szLine)) << strOut;
        EXPECT_FALSE(m_pNoteIn->GetAcceptorDeviceOnline());
        EXPECT_EQ(row.nNoteInDetails, m_pNoteIn->GetDeviceErrorList()->GetStatusDetailLength());
        EXPECT_FALSE(m_pCoinOut->GetDispenserDeviceOnline());
        EXPECT_EQ("OFFLINE", std::string(m_pCoinOut->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus()));
        EXPECT_TRUE(m_pNoteOut->GetDispenserDeviceOnline()) << "already in error: left alone";
        EXPECT_EQ(1, m_pNoteOut->GetDeviceErrorList()->GetStatusDetailLength());
        EXPECT_TRUE(m_pCoinIn->GetAcceptorDeviceOnline()) << "it answered";
    }
}

TEST_F(CashMachineCycleTest, TheMachineDescribesItsMembersErrorsAndWaitsForThemToClear)
{
    FourKinds();
    EXPECT_EQ("", std::string(m_pRecording->BuildErrorStringDesc()));
    EXPECT_FALSE(m_pRecording->GetDevicesInError());
    SetBits(0x06DB);
    EXPECT_EQ(1, Call("ProcessErrorState"));

    // The description puts the status first, then its parameters after tildes, and closes each
    // entry with two colons: "JAM", "3" and "A" become JAM~3~A::.
    m_pNoteIn->AddDeviceErrorDetail("JAM", "3", "A");
    m_pCoinOut->AddDeviceWarningDetail(false, "LOW");
    // A warning without a parameter list is left out of the description, so only EMPTY shows up.
    // The device still counts as being in warning.
    m_pCoinOut->GetDeviceWarningList()->GetStatusDetail(0)->SetParmList(nullptr);
    m_pCoinOut->AddDeviceWarningDetail(false, "EMPTY");
    EXPECT_EQ("NoteIn=[JAM~3~A::]", std::string(m_pRecording->BuildErrorStringDesc()));
    EXPECT_EQ("CoinOut=[EMPTY::]", std::string(m_pRecording->BuildWarningStringDesc()));
    EXPECT_TRUE(m_pRecording->GetDevicesInError());
    EXPECT_TRUE(m_pRecording->GetDevicesInWarning());
    // Three outcomes of the worker are pinned: 1 with no errors, 4 while a member has one, and 0
    // while a member is initialising, which is decided before the errors are looked at.
    EXPECT_EQ(4, Call("ProcessErrorState"));
    m_pCoinIn->SetDeviceInitialized(false);
    EXPECT_EQ(0, Call("ProcessErrorState")) << "initialising first";
    m_pCoinIn->SetDeviceInitialized(true);

    // DISABLED names its device unless a first parameter is given; every member when no name is.
    EXPECT_FALSE(m_pRecording->GetDevicesDisabled());
    EXPECT_FALSE(m_pRecording->InternalSetDeviceErrorDetail("Nobody", "DISABLED", "", "", ""));
    EXPECT_TRUE(m_pRecording->InternalSetDeviceErrorDetail("", "DISABLED", "", "", ""));
    EXPECT_TRUE(m_pRecording->GetDevicesDisabled());
    EXPECT_TRUE(m_pRecording->InternalSetDeviceErrorDetail("CoinIn", "DISABLED", "Maintenance", "", ""));
    // The first 48 characters are exactly CoinIn's part, 8 for the name and bracket, 17 and 22 for
    // the two entries and 1 for the closing bracket. The other members follow and are not
    // compared.
    EXPECT_EQ("CoinIn=[DISABLED~CoinIn::DISABLED~Maintenance::]", std::string(m_pRecording->BuildErrorStringDesc()).substr(0, 48));

    // The last machine error lives in the working data by name.
    EXPECT_EQ(-1, m_pRecording->GetLastErrorID().Value());
    m_pRecording->SetLastErrorID(CashMachineErrorEvents("CME_CAD_STARTUP_SYSTEM_ERROR"));
    EXPECT_EQ("CME_CAD_STARTUP_SYSTEM_ERROR", std::string(m_pRecording->GetLastErrorName()));
    EXPECT_EQ("CME_CAD_STARTUP_SYSTEM_ERROR", std::string(m_pRecording->GetLastErrorID().StringOf()));

    // The check alone returns 1 and clears nothing, so the entry made for NoteIn above is still
    // refused. Only the real run, which returns 0, makes room for it again.
    EXPECT_EQ(1, m_pRecording->InvokeMethod("ClearErrorList", nullptr, true));
    EXPECT_FALSE(m_pRecording->AddErrorEntryToList("cm.status.JAM", "NoteIn", "3", "A", ""));
    EXPECT_EQ(0, Call("ClearErrorList"));
    EXPECT_TRUE(m_pRecording->AddErrorEntryToList("cm.status.JAM", "NoteIn", "3", "A", ""));
}

// ---- Queries ----

TEST_F(CashMachineCycleTest, WithoutMembersNothingIsDisabledInitialisedOrOnline)
{
    Gather();
    testing::internal::CaptureStdout();
    // With no member to judge, the answers are false and not true by default. A machine without
    // devices must not pass for a ready one.
    EXPECT_FALSE(m_pRecording->GetDevicesDisabled());
    EXPECT_FALSE(m_pRecording->GetDevicesInitialized("ALL", ACCEPTOR_OR_DISPENSER));
    EXPECT_FALSE(m_pRecording->GetDeviceOnline("ALL", ACCEPTOR_OR_DISPENSER, false));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("GetDeviceOnline() No Devices Found!!!"));
    EXPECT_EQ("0", std::string(m_pRecording->GetCashDevicesCount(nullptr, false)));
    // Nobody to serve a request.
    EXPECT_EQ(-1, Call("SendCashDeviceRequest", Request("Coin", "", "DISPENSER_AND_NO_ACCEPTOR", "Dispense", "150").get()));
    EXPECT_EQ(-1, Call("SendCashDeviceRequest", Request("", "", "ACCEPTOR_AND_DONT_CARE", "DisableAcceptor", "").get()));
}

TEST_F(CashMachineCycleTest, QueriesJudgeEachSelectedMemberOnItsSide)
{
    FourKinds(true);
    CashDeviceManager& manager = *m_pRecording;
    testing::internal::CaptureStdout();
    // The side is reported as invalid and yet the answer is true, so the message alone does not
    // mean that the query failed.
    EXPECT_TRUE(manager.GetDeviceOnline("ALL", ACCEPTOR_AND_DISPENSER, false)) << "the recycler, invalid side";
    std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("GetDeviceOnline() Invalid Class Type: 2"));
    EXPECT_FALSE(manager.GetDeviceOnline("Coin", ACCEPTOR_OR_DISPENSER, false)) << "a pure acceptor's dispenser side";
    EXPECT_TRUE(manager.GetDeviceOnline("ALL", ACCEPTOR_AND_DONT_CARE, false));
    // With the last argument true it is not enough to be online; the members must also have
    // answered the status request, and no round has been run here.
    EXPECT_FALSE(manager.GetDeviceOnline("ALL", ACCEPTOR_AND_DONT_CARE, true)) << "nobody answered";
    EXPECT_FALSE(manager.GetDeviceOnline("all", ACCEPTOR_AND_DONT_CARE, false)) << "no wildcard in lower case";
    m_pNoteIn->AddDeviceErrorDetail("Jam", nullptr, nullptr, nullptr, false);
    EXPECT_FALSE(manager.GetDeviceOnline("Note", ACCEPTOR_AND_NO_DISPENSER, false)) << "in error";

    // Initialised: an online acceptor passes under either side.
    m_pCoinIn->SetDeviceInitialized(false);
    // Of these three sides only ACCEPTOR_AND_DONT_CARE brings the lowered flag to light. A caller
    // that wants to know whether the acceptor has finished has to ask with that one.
    EXPECT_TRUE(manager.GetDevicesInitialized("Coin", ACCEPTOR_OR_DISPENSER));
    EXPECT_FALSE(manager.GetDevicesInitialized("Coin", ACCEPTOR_AND_DONT_CARE));
    EXPECT_TRUE(manager.GetDevicesInitialized("Coin", DISPENSER_AND_DONT_CARE));
    EXPECT_TRUE(manager.IsDeviceSelected(m_pCoinIn, "CoinIn", DISPENSER_AND_NO_ACCEPTOR)) << "by name";

    // Count and position (from 1, in name order).
    EXPECT_EQ("5", std::string(manager.GetCashDevicesCount(nullptr, false)));
    struct Row
    {
        std::function<void(ParameterList&)> fill;
        const char* szAnswer;
        const char* szLine;
    };
    // The position counts from 1 and the message shows it less one: 0 gives -1 and 6 gives 5. The
    // text "2" is not taken as a number and ends like position 0, so the caller has to pass a
    // long.
    for (const Row& row : std::vector<Row>{
             {[](ParameterList& in) { in.Add(1L, "Index"); }, "CoinIn", nullptr},
             {[](ParameterList& in) { in.Add(5L, "Index"); }, "Recycler", nullptr},
             {[](ParameterList& in) { in.Add(0L, "Index"); }, "", "GetCashDevicesAtIndex() Invalid index: -1"},
             {[](ParameterList& in) { in.Add(6L, "Index"); }, "", "GetCashDevicesAtIndex() Invalid index: 5"},
             {[](ParameterList& in) { in.Add("2", "Index"); }, "", "GetCashDevicesAtIndex() Invalid index: -1"}})
    {
        ParameterList in;
        row.fill(in);
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.szAnswer, std::string(manager.GetCashDevicesAtIndex(&in, false)));
        strOut = testing::internal::GetCapturedStdout();
        if (row.szLine != nullptr)
        {
            EXPECT_NE(std::string::npos, strOut.find(row.szLine)) << strOut;
        }
    }

    // The manager's own initialised flag.
    EXPECT_EQ("false", std::string(manager.GetCashDeviceInitialized(nullptr, false)));
    ParameterList extra;
    extra.Add("x", "Unexpected");
    // The unexpected input makes the worker refuse, and the flag must still read "false"; the call
    // after it shows that nothing else was in the way.
    EXPECT_EQ(0, Call("SetCashDeviceInitialized", &extra));
    EXPECT_EQ("false", std::string(manager.GetCashDeviceInitialized(nullptr, false)));
    EXPECT_EQ(1, Call("SetCashDeviceInitialized"));
    EXPECT_EQ("true", std::string(manager.GetCashDeviceInitialized(nullptr, false)));
    // Every port online, the manager's and the members'.
    manager.SetHardwarePortOffline(false);
    for (TestCashDevice* pDevice : Members())
        pDevice->SetHardwarePortOffline(false);
    EXPECT_EQ("true", std::string(manager.GetAllCashDevicesOnline(nullptr, false)));
    m_pCoinIn->SetHardwarePortOffline(true);
    EXPECT_EQ("false", std::string(manager.GetAllCashDevicesOnline(nullptr, false)));
}

TEST_F(CashMachineCycleTest, TheEnumerationSendsTheDispensersDenominationsInsideTheTemplate)
{
    FourKinds();
    m_pCycle->m_strTemplate = "<CashDeviceEnumeration/>";
    ParameterList quiet;
    quiet.Add(false, "SendClientResponse");
    // The result is 1 although nothing goes out, just as in the last case without a template. It
    // does not tell a caller whether a packet was sent; only the source's list does.
    EXPECT_EQ(1, Call("EnumerateCashDevices", &quiet));
    EXPECT_TRUE(m_pCycle->m_vSource.empty());

    ParameterList send;
    send.Add(true, "SendClientResponse");
    EXPECT_EQ(1, Call("EnumerateCashDevices", &send));
    ASSERT_EQ(1u, m_pCycle->m_vSource.size());
    auto* pPacket = dynamic_cast<DeviceControlPacket*>(m_pCycle->m_vSource[0].get());
    ASSERT_NE(nullptr, pPacket);
    EXPECT_EQ("CASH_DENOMINATION_ENUMERATION", std::string(pPacket->GetCommand()));
    EXPECT_EQ("CashDeviceManager", std::string(pPacket->GetDeviceClass()));
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    // Copied out of the packet, which belongs to m_vSource and is destroyed when that list is
    // cleared further down.
    const std::string strXml = pPacket->GetContainedDataPtr()->GetContainedXML(TRUE, false);
    EXPECT_NE(std::string::npos, strXml.find("<CoinDenominations Device=\"CoinOut\"/>")) << strXml;
    EXPECT_NE(std::string::npos, strXml.find("<NoteDenominations Device=\"NoteOut\"/>")) << strXml;
    EXPECT_EQ(std::string::npos, strXml.find("CoinIn")) << "an acceptor's document did not load";

    // Without the template nothing can be sent.
    m_pCycle->m_vSource.clear();
    m_pCycle->m_strTemplate.clear();
    EXPECT_EQ(1, Call("EnumerateCashDevices", &send));
    EXPECT_TRUE(m_pCycle->m_vSource.empty());
}

} // namespace

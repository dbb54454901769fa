// The note recycler handler on an unstarted cash thread: what it shows the application,
// what it sends the server, what it books from the server's events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NoteRecycler/NoteRecyclerFixture.h"
#include "ParmListType.h"
#include "StatusDetailType.h"

namespace
{

using NoteRecyclerTesting::NoteRecyclerTest;
using State = BNRNoteHandler::NoteHandlerHardwareStatusEnum;
using Busy = BNRNoteHandler::NoteHandlerBusyStatusEnum;

const char* const kBnrTotalsTenTwentyFifty =
    "<ReportedTotals><Notes>"
    "<Note><Value>1000</Value><BillsInRecycler>12</BillsInRecycler><BillsInCashBox>3</BillsInCashBox>"
    "<Recycler>4</Recycler></Note>"
    "<Note><Value>2000</Value><BillsInRecycler>8</BillsInRecycler><BillsInCashBox>1</BillsInCashBox>"
    "<Recycler>3</Recycler></Note>"
    "<Note><Value>5000</Value><BillsInRecycler>0</BillsInRecycler><BillsInCashBox>7</BillsInCashBox>"
    "<Recycler>0</Recycler></Note>"
    "</Notes><CashBox><Bills>11</Bills><Value>0</Value></CashBox></ReportedTotals>";

std::string BnrErrorList(const std::vector<std::string>& vEntries, const char* szList = "HardwareErrors",
                      const char* szEntry = "Error")
{
    std::string strList = std::string("<") + szList + ">";
    for (const std::string& strEntry : vEntries)
        strList += std::string("<") + szEntry + ">" + strEntry + "</" + szEntry + ">";
    return strList + "</" + szList + ">";
}

const char* const kBnrLowNote = "<Message>low</Message><Key>BNR_LOW_NOTE_ERROR</Key><Denom1>2000</Denom1>"
                             "<Parm2>3</Parm2><Parm3>5</Parm3>";
const char* const kBnrJam = "<Message>jam</Message><Key>SYSTEM_spine-billTransportStatus-BTS_BILL_JAM</Key>";

// A handler whose link is up when it starts: its new transport has its target at once.
class BnrLinkedHandler : public BNRNoteHandler
{
public:
    using BNRNoteHandler::BNRNoteHandler;
    void InitializeSupportObjects(const char* szFactoryMethod) override
    {
        BNRNoteHandler::InitializeSupportObjects(szFactoryMethod);
        if (GetCashIOImpl() != nullptr)
            GetCashIOImpl()->SetTargetThreadID("BnrLink");
    }
};

TEST_F(NoteRecyclerTest, InitializeAgainstASilentServerShowsDisabledOnceAndAsksForTotalsAndStatusOnce)
{
    BnrLinkedHandler handler(m_pRecyclerThread, "Tests", "Linked");
    handler.SetLogicalName("Linked");
    handler.SetParent(m_pRecyclerManager);
    handler.InitializeDevice("7787");
    ASSERT_EQ(1, handler.Initialize());
    EXPECT_EQ((std::vector<std::string>{"DISABLED"}), StatesSent());
    EXPECT_EQ(Busy::NoteHandler_Busy_True, handler.GetBusyStatus());
    EXPECT_EQ(State::NoteHandler_DISABLED, handler.GetCurrentHardwareStatus());
    EXPECT_EQ((std::vector<std::string>{"RequestUpdatedHardwareTotals", "QueryHardwareStatus"}), Commands());
    for (const std::string& strSent : m_pRecyclerThread->m_vChild)
        EXPECT_EQ(0u, strSent.find("BnrLink|")) << strSent;
    EXPECT_EQ((std::vector<std::string>{"SET 2031 60000 60000 99999"}), m_pRecyclerThread->m_vTimers);

    // The server stays silent: the watchdog asks for the totals while the recycler is busy.
    Clear();
    handler.ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BNR_DEVICE_WATCHDOG_TIMER));
    EXPECT_EQ((std::vector<std::string>{"RequestUpdatedHardwareTotals"}), Commands());
    EXPECT_TRUE(StatesSent().empty());
}

TEST_F(NoteRecyclerTest, StartUpRequestsBeforeTheLinkIsUpAreAskedOnTheConnection)
{
    // The lane starts the handler before its comm thread reports the connection.
    testing::internal::CaptureStdout();
    Started(false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ((std::vector<std::string>{"DISABLED"}), StatesSent());
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(ThreadTreeTesting::HasLine(strOut, {"Error Sending"})) << strOut;
    EXPECT_EQ("", std::string(BNRNoteHandler::GetLastCommandSentToRecycler()));

    // The connection: what the start-up could not send goes now, once.
    std::unique_ptr<EventPacket> pConnected(ThesselFactory::GetThesselFactory()->GetNewEventPacket(
        EventPacket::COMM_CONNECTED_PACKET_ID, "BnrLink"));
    m_pHandler->ProcessGenericPacket(pConnected.get());
    EXPECT_EQ((std::vector<std::string>{"AcknowledgeNotes", "RequestUpdatedHardwareTotals", "QueryHardwareStatus"}),
              Commands());
    Clear();
    m_pHandler->ProcessGenericPacket(pConnected.get());
    EXPECT_EQ((std::vector<std::string>{"AcknowledgeNotes"}), Commands());
}

TEST_F(NoteRecyclerTest, TheStateTextFollowsErrorsWarningsAndBusyAsTheApplicationSeesIt)
{
    Started();
    // The server answered once; busy cleared.
    Event("Status", "<CountHardwareErrors>0</CountHardwareErrors>");
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SetOnly, State::NoteHandler_NO_CHANGE,
                                     Busy::NoteHandler_Busy_False, __LINE__);
    struct Case
    {
        const char* szName;
        std::vector<std::string> vErrors;
        int nWarnings;
        const char* szSent;
        State eState;
    };
    const Case kCases[] = {
        {"two low-note errors", {kBnrLowNote, kBnrLowNote}, 0, "OK", State::NoteHandler_SOFTWARE_ERROR},
        {"one hardware error", {kBnrJam}, 0, "HARDWARE_ERROR", State::NoteHandler_HARDWARE_ERROR},
        {"one low-note and one other", {kBnrLowNote, kBnrJam}, 0, "HARDWARE_ERROR", State::NoteHandler_HARDWARE_ERROR},
        {"a warning only", {}, 1, "OK", State::NoteHandler_SOFTWARE_WARNING},
        {"nothing", {}, 0, "OK", State::NoteHandler_OK},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        Clear();
        std::string strBody = "<CountHardwareErrors>" + std::to_string(c.vErrors.size()) + "</CountHardwareErrors>";
        if (!c.vErrors.empty())
            strBody += BnrErrorList(c.vErrors);
        strBody += "<CountHardwareWarnings>" + std::to_string(c.nWarnings) + "</CountHardwareWarnings>";
        if (c.nWarnings > 0)
            strBody += BnrErrorList({kBnrLowNote}, "HardwareWarnings", "Warning");
        EXPECT_EQ("EVT_DEVICE_STATUS", Event("Status", strBody));
        EXPECT_EQ(c.eState, m_pHandler->GetCurrentHardwareStatus());
        ASSERT_FALSE(StatesSent().empty());
        EXPECT_EQ(c.szSent, StatesSent().back());
    }

    // While busy every state but the hardware error reads "BUSY".
    for (State eState : {State::NoteHandler_OK, State::NoteHandler_DISABLED, State::NoteHandler_HARDWARE_ERROR})
    {
        Clear();
        m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_ForceSend, eState,
                                         Busy::NoteHandler_Busy_True, __LINE__);
        EXPECT_EQ((std::vector<std::string>{eState == State::NoteHandler_HARDWARE_ERROR ? "HARDWARE_ERROR" : "BUSY"}),
                  StatesSent());
    }
    // Send-on-change of the state last sent sends nothing; force-send sends it again.
    Clear();
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SendOnChange,
                                     State::NoteHandler_HARDWARE_ERROR, Busy::NoteHandler_Busy_NoChange, __LINE__);
    EXPECT_TRUE(StatesSent().empty());
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_ForceSend, State::NoteHandler_HARDWARE_ERROR,
                                     Busy::NoteHandler_Busy_NoChange, __LINE__);
    EXPECT_EQ(1u, StatesSent().size());
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SetOnly, State::NoteHandler_NO_CHANGE,
                                     Busy::NoteHandler_Busy_False, __LINE__);
    // A value the type holds that names no state (one outside the type's range would be
    // undefined).
    EXPECT_EQ("??ERROR??", std::string(m_pHandler->GetRecyclerHardwareStateString(static_cast<State>(7), false)));
}

TEST_F(NoteRecyclerTest, TheAcceptorAndCashInCommandsGoOnceEach)
{
    Started();
    m_pHandler->EnableAcceptor();
    m_pHandler->EnableAcceptor();
    EXPECT_EQ((std::vector<std::string>{"StartCashInputTransaction", "EnableAcceptor"}), Commands());

    // While enabled, totals requests are dropped (the hardware command still answers 1).
    Clear();
    EXPECT_EQ(1, m_pHandler->ProcessCashHardwareCommand("RequestUpdatedHardwareTotals_carvell", ""));
    m_pHandler->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER));
    EXPECT_TRUE(Commands().empty());

    // Entering the hardware error ends the suppression: the busy recycler's retry goes.
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SetOnly, State::NoteHandler_HARDWARE_ERROR,
                                     Busy::NoteHandler_Busy_NoChange, __LINE__);
    m_pHandler->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER));
    EXPECT_EQ((std::vector<std::string>{"RequestUpdatedHardwareTotals"}), Commands());
    Clear();

    // Disabled and enabled again: no new transaction.
    m_pHandler->DisableAcceptor();
    m_pHandler->EnableAcceptor();
    EXPECT_EQ((std::vector<std::string>{"DisableAcceptor", "EnableAcceptor"}), Commands());

    // Ending disables and ends once; ending again sends nothing.
    Clear();
    m_pHandler->EndCashInputSequence();
    m_pHandler->EndCashInputSequence();
    EXPECT_EQ((std::vector<std::string>{"DisableAcceptor", "EndCashInputTransaction"}), Commands());

    // A reset the server completed makes the next enable start a transaction again (its
    // totals request is dropped while the acceptor is enabled).
    Clear();
    m_pHandler->EnableAcceptor();
    Event("ResetComplete");
    m_pHandler->DisableAcceptor();
    m_pHandler->EnableAcceptor();
    EXPECT_EQ((std::vector<std::string>{"StartCashInputTransaction", "EnableAcceptor", "DisableAcceptor",
                                        "StartCashInputTransaction", "EnableAcceptor"}),
              Commands());
    EXPECT_EQ(0, m_pHandler->ProcessCashHardwareCommand("NoSuchCommand_carvell", ""));
}

TEST_F(NoteRecyclerTest, TheDuplicateFilterDropsOnlyARepeatWithNothingSentBetween)
{
    Started();
    m_pRecyclerManager->SetOverride({2000, 1000, 500});
    EXPECT_EQ(2500, m_pHandler->Dispense(2500));
    EXPECT_EQ(2500, m_pHandler->Dispense(2500));
    EXPECT_EQ((std::vector<std::string>{"Dispense:2500"}), Commands());
    // The text goes byte for byte as the server reads it.
    EXPECT_EQ("<BNRCommand><Command>Dispense</Command><DispenseCommand><Amount>2500</Amount></DispenseCommand>"
              "</BNRCommand>",
              std::string(BNRNoteHandler::GetLastCommandSentToRecycler()));

    m_pHandler->ResetCashInputSequence();
    EXPECT_EQ(2500, m_pHandler->Dispense(2500));
    EXPECT_EQ((std::vector<std::string>{"Dispense:2500", "ResetCashTransactionTotals", "Dispense:2500"}), Commands());

    // An unfiltered command always goes.
    Clear();
    m_pHandler->SendQueryStatus();
    m_pHandler->SendQueryStatus();
    EXPECT_EQ((std::vector<std::string>{"QueryHardwareStatus", "QueryHardwareStatus"}), Commands());

    // A value no note makes up: -1, complete, nothing sent.
    Clear();
    EXPECT_EQ(-1, m_pHandler->Dispense(499));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE, m_pHandler->GetDispenserState().Value());
}

// The writer's log lines of one dispense, and whether it reached the comm child.
struct BnrDispenseTry
{
    bool bSentLine;
    bool bErrorLine;
    size_t nSent;
};

TEST_F(NoteRecyclerTest, ACommandTheTransportDidNotTakeIsNotTheLastSentAndGoesWhenRepeated)
{
    m_pRecyclerManager->SetOverride({2000, 1000, 500});
    auto tryDispense = [this]() {
        testing::internal::CaptureStdout();
        EXPECT_EQ(1000, m_pHandler->Dispense(1000));
        const std::string strOut = testing::internal::GetCapturedStdout();
        return BnrDispenseTry{
            ThreadTreeTesting::HasLine(strOut, {"BNR::SendXMLCommandToCarvell(): Sent Command : "
                                                "'XML_COMMAND_DISPENSE_CASH'"}),
            ThreadTreeTesting::HasLine(strOut, {"BNR::SendXMLCommandToCarvell():Error Sending : "
                                                "'XML_COMMAND_DISPENSE_CASH'"}),
            m_pRecyclerThread->m_vChild.size()};
    };
    // No transport yet, then a transport without its target: refused, logged as such, and
    // not the last command sent.
    ASSERT_EQ(nullptr, m_pHandler->GetCashIOImpl());
    BnrDispenseTry noTransport = tryDispense();
    EXPECT_FALSE(noTransport.bSentLine);
    EXPECT_TRUE(noTransport.bErrorLine);
    EXPECT_EQ("", std::string(BNRNoteHandler::GetLastCommandSentToRecycler()));
    ASSERT_EQ(1, m_pHandler->Initialize());
    Clear();
    BnrDispenseTry noTarget = tryDispense();
    EXPECT_FALSE(noTarget.bSentLine);
    EXPECT_TRUE(noTarget.bErrorLine);
    EXPECT_EQ(0u, noTarget.nSent);
    EXPECT_EQ("", std::string(BNRNoteHandler::GetLastCommandSentToRecycler()));

    // The connection set the target: the same dispense goes, once.
    m_pHandler->GetCashIOImpl()->SetTargetThreadID("BnrLink");
    BnrDispenseTry sent = tryDispense();
    EXPECT_TRUE(sent.bSentLine);
    EXPECT_FALSE(sent.bErrorLine);
    EXPECT_EQ((std::vector<std::string>{"Dispense:1000"}), Commands());
    BnrDispenseTry repeated = tryDispense();
    EXPECT_FALSE(repeated.bSentLine);
    EXPECT_EQ(1u, repeated.nSent);
}

TEST_F(NoteRecyclerTest, ACollectedNoteIsTenderedUnlessTheRecyclersAreBeingLoaded)
{
    Started();
    EXPECT_EQ("", Event("BillCollected", "<BNRCollected><Collected>2000</Collected><TotalCollected>2500"
                                         "</TotalCollected></BNRCollected>"));
    std::vector<DeviceControlPacket*> vTenders = Posted("CashCollected");
    ASSERT_EQ(1u, vTenders.size());
    EXPECT_EQ("2000", std::string(vTenders[0]->GetCustomPropertyValue("Amount")));
    EXPECT_EQ("Bnr", std::string(vTenders[0]->GetDeviceName()));

    // Not a number: 0.
    Clear();
    Event("BillCollected", "<BNRCollected><Collected>20x0</Collected></BNRCollected>");
    ASSERT_EQ(1u, Posted("CashCollected").size());
    EXPECT_EQ("0", std::string(Posted("CashCollected")[0]->GetCustomPropertyValue("Amount")));

    // A manual loading tenders nothing; its end (the collection completed) shows the state.
    Clear();
    EXPECT_EQ(1, m_pHandler->ProcessCashHardwareCommand("StartManualLoadRecyclers_carvell", ""));
    Event("BillCollected", "<BNRCollected><Collected>2000</Collected></BNRCollected>");
    EXPECT_TRUE(Posted("CashCollected").empty());
    Event("Status", "<BNRDeviceStatus><Status>BillCollectionCompleted</Status></BNRDeviceStatus>");
    EXPECT_EQ(1u, Posted("NoteHandler_ManualLoadStopResponse").size());
}

// The handler with "PersistedCashData" on its cash thread, loaded from its file and saved on
// every change, and the cash thread's booking of the tenders it posts.
class NoteRecyclerCreditTest : public NoteRecyclerTest
{
protected:
    void SetUp() override
    {
        NoteRecyclerTest::SetUp();
        m_strFile = (m_root / "Config" / "PersistedCashData.xml").string();
        WriteFile(m_strFile, "<PersistedCashData/>");
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load(m_strFile.c_str()));
        m_pStore->SetAutoPersist(true);
        m_pRecyclerThread->m_pStore = m_pStore.get();
        Started();
    }

    void TearDown() override
    {
        m_pRecyclerThread->m_pStore = nullptr;
        m_pStore.reset();
        NoteRecyclerTest::TearDown();
    }

    // A lane restart: a new handler, on the store's file read again.
    void Restart()
    {
        m_pRecyclerThread->m_vWorkers.clear();
        m_pRecyclerThread->m_pStore = nullptr;
        m_pHandler.reset();
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load(m_strFile.c_str()));
        m_pStore->SetAutoPersist(true);
        m_pRecyclerThread->m_pStore = m_pStore.get();
        m_pHandler.reset(dynamic_cast<BNRNoteHandler*>(
            WendralFactory::GetWendralFactory("WendralFactory")->GetNewDevice("GetNewBNRNoteHandler", m_pRecyclerThread, "Tests", "Bnr")));
        ASSERT_NE(nullptr, m_pHandler.get());
        m_pHandler->SetLogicalName("Bnr");
        m_pRecyclerThread->m_vWorkers = {m_pRecyclerManager, m_pHandler.get()};
        m_pRecyclerManager->CreateDeviceObjects();
        m_pHandler->InitializeDevice("7787");
        Started();
        m_nBooked = 0;
    }

    // The server's note: its value, and its identity unless empty.
    void Note(long lValue, const std::string& strNoteId)
    {
        Event("BillCollected", "<BNRCollected><Collected>" + std::to_string(lValue) + "</Collected><TotalCollected>0"
                               "</TotalCollected>" + (strNoteId.empty() ? "" : "<NoteId>" + strNoteId + "</NoteId>") +
                                   "</BNRCollected>");
    }

    // The amounts of the tenders posted since the last call, each booked as the cash thread
    // books it: the machine's grouped save around its handling; with bFail the save fails.
    std::vector<std::string> Book(bool bFail = false)
    {
        std::vector<std::string> vAmounts;
        const std::vector<DeviceControlPacket*> vTenders = Posted("CashCollected");
        for (; m_nBooked < vTenders.size(); ++m_nBooked)
        {
            DeviceControlPacket* pTender = vTenders[m_nBooked];
            DataStorageContainer* pStore = m_pRecyclerManager->HandlingSaveGroup(pTender);
            EXPECT_EQ(m_pStore.get(), pStore);
            if (pStore == nullptr)
                continue;
            pStore->BeginGroup();
            m_pRecyclerManager->HandlingSaveBegun(pTender);
            bool bSaved = false;
            {
                std::unique_ptr<CashTesting::FileSizeLimit> pLimit(bFail ? new CashTesting::FileSizeLimit(8) : nullptr);
                bSaved = pStore->EndGroup();
            }
            m_pRecyclerManager->HandlingSaveEnded(pTender, bSaved);
            vAmounts.push_back(pTender->GetCustomPropertyValue("Amount").c_str());
        }
        return vAmounts;
    }

    std::string Credited() const
    {
        return m_pStore->GetStrDataContent("//PersistedCashData/BNRCreditedNotes").c_str();
    }

    // The errors the handler holds, each its key and then its parameters.
    std::vector<std::vector<std::string>> Errors() const
    {
        std::vector<std::vector<std::string>> vErrors;
        DeviceStatusListType* pErrors = m_pHandler->GetDeviceErrorList();
        for (int nError = 0; nError < pErrors->GetStatusDetailLength(); ++nError)
        {
            vErrors.push_back({pErrors->GetStatusDetail(nError)->GetStatus().c_str()});
            ParmListType* pParameters = pErrors->GetStatusDetail(nError)->GetParmList();
            for (int n = 0; pParameters != nullptr && n < pParameters->GetParmLength(); ++n)
                vErrors.back().push_back(pParameters->GetParm(n).c_str());
        }
        return vErrors;
    }

    // Whether the server was told any note is booked.
    bool NoteBookedSent() const
    {
        for (const std::string& strSent : m_pRecyclerThread->m_vChild)
            if (strSent.find("NoteBooked") != std::string::npos)
                return true;
        return false;
    }

    std::string m_strFile;
    std::unique_ptr<DataStorageContainer> m_pStore;
    size_t m_nBooked = 0;
};

TEST_F(NoteRecyclerCreditTest, ANoteTheServerNamesIsCreditedOnceAlsoAfterALaneRestartAndANoteWithoutANameEachTime)
{
    // Sent again (the server restarted before it knew the lane had it): tendered once,
    // also while the first tender waits for its booking.
    Note(2000, "1800000000-1");
    Note(2000, "1800000000-1");
    EXPECT_EQ((std::vector<std::string>{"2000"}), Book());
    Note(2000, "1800000000-1");
    Note(1000, "1800000000-2");
    EXPECT_EQ((std::vector<std::string>{"1000"}), Book());
    EXPECT_EQ("1800000000-1:2000 1800000000-2:1000", Credited());
    // A server that names no note: each message is a note, as it always was; so is a note
    // whose name has no known form.
    Note(500, "");
    Note(500, "");
    Note(500, "1800000000 2");
    Note(500, "1800000000 2");
    EXPECT_EQ((std::vector<std::string>{"500", "500", "500", "500"}), Book());

    // The lane restarts: what was booked is on file and holds.
    Restart();
    Note(1000, "1800000000-2");
    Note(2000, "1800000001-1");
    EXPECT_EQ((std::vector<std::string>{"2000"}), Book());
    EXPECT_EQ("1800000000-1:2000 1800000000-2:1000 1800000001-1:2000", Credited());
}

TEST_F(NoteRecyclerCreditTest, ATenderWhoseBookingWasNotSavedIsCreditedWhenItsNoteComesAgain)
{
    Note(2000, "1800000000-1");
    EXPECT_EQ((std::vector<std::string>{"2000"}), Book());
    // Nothing of the second booking is kept, its note's identity neither.
    Note(1000, "1800000000-2");
    EXPECT_EQ((std::vector<std::string>{"1000"}), Book(true));
    EXPECT_EQ("1800000000-1:2000", Credited());
    Note(1000, "1800000000-2");
    EXPECT_EQ((std::vector<std::string>{"1000"}), Book());
    EXPECT_EQ("1800000000-1:2000 1800000000-2:1000", Credited());
}

TEST_F(NoteRecyclerCreditTest, TheNotesOfTheLastFourCashInsAreKept)
{
    for (int nCashIn = 1; nCashIn <= 5; ++nCashIn)
    {
        Note(500, std::to_string(1800000000 + nCashIn) + "-1");
        Note(500, std::to_string(1800000000 + nCashIn) + "-2");
    }
    EXPECT_EQ(10u, Book().size());
    EXPECT_EQ("1800000002-1:500 1800000002-2:500 1800000003-1:500 1800000003-2:500 1800000004-1:500 1800000004-2:500 "
              "1800000005-1:500 1800000005-2:500",
              Credited());
    // An older cash-in's notes are no longer known; the kept ones are.
    Restart();
    Note(500, "1800000002-2");
    Note(1000, "1800000001-2");
    EXPECT_EQ((std::vector<std::string>{"1000"}), Book());
}

// The server keeps a note until the lane says its credit is saved: the word goes after the
// booking is saved, for a note sent again that is booked already, and never for a booking
// that was not saved or a note without an identity.
TEST_F(NoteRecyclerCreditTest, TheServerHearsANoteIsBookedOnlyOnceItsCreditIsSaved)
{
    const auto booked = [&] {
        std::vector<std::string> vIds;
        for (const std::string& strSent : m_pRecyclerThread->m_vChild)
            if (strSent.find("<Command>NoteBooked</Command>") != std::string::npos)
                vIds.push_back(strSent.substr(strSent.find("<NoteId>") + 8, strSent.find("</NoteId>") - strSent.find("<NoteId>") - 8));
        return vIds;
    };
    Note(2000, "1800000000-1");
    EXPECT_TRUE(booked().empty());
    // Sent again while its booking is under way: the booking says it.
    Note(2000, "1800000000-1");
    EXPECT_TRUE(booked().empty());
    Book();
    EXPECT_EQ((std::vector<std::string>{"1800000000-1"}), booked());
    // Sent again once booked: said again, not tendered.
    Note(2000, "1800000000-1");
    EXPECT_EQ((std::vector<std::string>{"1800000000-1", "1800000000-1"}), booked());
    Note(1000, "1800000000-2");
    Book(true);
    Note(500, "");
    Book();
    EXPECT_EQ(2u, booked().size());
    EXPECT_EQ(3u, Posted("CashCollected").size());
}

// An identity credited with another value names another note: it is not tendered, and the
// application hears of it as a cash device error naming the identity and both values. An
// identity kept before the values were kept is dropped as it was.
TEST_F(NoteRecyclerCreditTest, AnIdentityCreditedWithAnotherValueIsAnErrorTheApplicationHears)
{
    Note(2000, "1800000000-1");
    EXPECT_EQ((std::vector<std::string>{"2000"}), Book());
    Clear();
    Note(5000, "1800000000-1");
    EXPECT_TRUE(Book().empty());
    EXPECT_EQ(1u, Posted("CashDeviceContainsErrors").size());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"BNR_NOTE_CREDITED_WITH_ANOTHER_VALUE", "1800000000-1", "5000", "2000"}}),
              Errors());
    EXPECT_FALSE(NoteBookedSent());

    ASSERT_TRUE(m_pStore->SetStrDataContent("//PersistedCashData/BNRCreditedNotes", "1800000000-7"));
    Restart();
    Clear();
    Note(500, "1800000000-7");
    EXPECT_TRUE(Book().empty());
    EXPECT_TRUE(Posted("CashDeviceContainsErrors").empty());
}

// Notes the server's journal cannot account for after its restart come as one count and
// amount, in the server's own layout (the body behind the event): no tender, and the
// application hears a cash device error of the recycler naming the notes, the amount and
// the reason, for the cash office.
TEST_F(NoteRecyclerCreditTest, NotesToReconcileAreAnErrorTheApplicationHearsAndNeverATender)
{
    Note(2000, "1800000000-1");
    EXPECT_EQ((std::vector<std::string>{"2000"}), Book());
    Clear();
    std::unique_ptr<XMLEventPacket> pPacket(NoteRecyclerTesting::EventPacketOf(
        "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>carvell</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>"
        "<BNREvent><EventType>NotesToReconcile</EventType></BNREvent><BNRReconcile><Notes>4</Notes><Amount>4000</Amount>"
        "<Reason>the Note Journal is Damaged</Reason></BNRReconcile></KWVMessage>"));
    m_pHandler->ProcessEventPacket(pPacket.get());

    EXPECT_TRUE(Posted("CashCollected").empty());
    EXPECT_TRUE(Book().empty());
    EXPECT_EQ("1800000000-1:2000", Credited());
    const std::vector<DeviceControlPacket*> vErrors = Posted("CashDeviceContainsErrors");
    ASSERT_EQ(1u, vErrors.size());
    EXPECT_EQ(std::string(m_pHandler->GetLogicalName()), std::string(vErrors[0]->GetDeviceName()));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"BNR_NOTES_TO_RECONCILE", "4", "4000", "the Note Journal is Damaged"}}),
              Errors());
    EXPECT_FALSE(NoteBookedSent());

}

// A reconcile that names the notes of it the lane credits by their identities, of an amount
// the server cannot tell, with its identity: the application hears them all, and the server
// hears the lane has it.
TEST_F(NoteRecyclerCreditTest, NotesToReconcileNameTheNotesCreditedByIdentityAndAreSaidHeard)
{
    std::unique_ptr<XMLEventPacket> pPacket(NoteRecyclerTesting::EventPacketOf(
        "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>carvell</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>"
        "<BNREvent><EventType>NotesToReconcile</EventType></BNREvent><BNRReconcile><Notes>3</Notes>"
        "<Reason>the Note Journal is Damaged</Reason><BookedNotes>2</BookedNotes><BookedAmount>1500</BookedAmount>"
        "<BookedNoteIds>1800000000-500001:500 1800000000-1000001:1000</BookedNoteIds><ReconcileId>R1800000100-1</ReconcileId>"
        "</BNRReconcile></KWVMessage>"));
    m_pHandler->ProcessEventPacket(pPacket.get());
    EXPECT_TRUE(Posted("CashCollected").empty());
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {"BNR_NOTES_TO_RECONCILE", "3", "an unknown amount",
                   "the Note Journal is Damaged; of them credited by their identities: 2 Notes of 1500 ( 1800000000-500001:500 "
                   "1800000000-1000001:1000 )"}}),
              Errors());
    bool bHeard = false;
    for (const std::string& strSent : m_pRecyclerThread->m_vChild)
        bHeard = bHeard || strSent.find("<Command>NoteBooked</Command><NoteId>R1800000100-1</NoteId>") != std::string::npos;
    EXPECT_TRUE(bHeard);
}

// The server tells a reconcile again when a stop kept it from learning the lane had it: the
// application hears each identity once, also after the lane's restart, and the server hears
// each time that the lane has it. One without an identity is heard each time it comes.
TEST_F(NoteRecyclerCreditTest, NotesToReconcileToldAgainUnderTheirIdentityAreHeardOnce)
{
    const auto told = [&](const std::string& strId) {
        std::unique_ptr<XMLEventPacket> pPacket(NoteRecyclerTesting::EventPacketOf(
            "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>carvell</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>"
            "<BNREvent><EventType>NotesToReconcile</EventType></BNREvent><BNRReconcile><Notes>3</Notes><Amount>3500</Amount>"
            "<Reason>the Note Journal holds no Mark of the Cash-In ( Missing or Emptied )</Reason><BookedNotes>0</BookedNotes>"
            "<BookedAmount>0</BookedAmount><BookedNoteIds></BookedNoteIds>" +
            (strId.empty() ? std::string() : "<ReconcileId>" + strId + "</ReconcileId>") + "</BNRReconcile></KWVMessage>"));
        m_pHandler->ProcessEventPacket(pPacket.get());
    };
    const auto saidHeard = [&](const std::string& strId) {
        size_t nCount = 0;
        for (const std::string& strSent : m_pRecyclerThread->m_vChild)
            nCount += strSent.find("<Command>NoteBooked</Command><NoteId>" + strId + "</NoteId>") != std::string::npos ? 1 : 0;
        return nCount;
    };
    const auto heard = [&] { return Posted("CashDeviceContainsErrors").size(); };
    told("R1800000100-1");
    told("R1800000100-1");
    EXPECT_EQ(1u, heard());
    EXPECT_EQ(2u, saidHeard("R1800000100-1"));
    // What the restarted lane posts and sends is its own.
    Restart();
    told("R1800000100-1");
    told("R1800000200-2");
    EXPECT_EQ(1u, heard());
    EXPECT_EQ(1u, saidHeard("R1800000100-1"));
    EXPECT_EQ(1u, saidHeard("R1800000200-2"));
    told("");
    told("");
    EXPECT_EQ(3u, heard());
}

// Every reconcile passed on stays known as heard until the server says it took it off, not
// only the last ones: seventy told again are each passed on once. One told again under a
// heard identity with other notes is another reconcile, passed on; one heard under an
// identity alone (kept by an earlier version) is still known.
TEST_F(NoteRecyclerCreditTest, ReconcilesStayHeardUntilTheServerTakesThemOffAndAreComparedByWhatTheyTell)
{
    const auto told = [&](const std::string& strId, int nNotes) {
        Event("NotesToReconcile", "<BNRReconcile><Notes>" + std::to_string(nNotes) + "</Notes><Amount>" +
                                      std::to_string(nNotes * 500) +
                                      "</Amount><Reason>the Note Journal is Damaged</Reason><BookedNotes>0</BookedNotes>"
                                      "<BookedAmount>0</BookedAmount><BookedNoteIds></BookedNoteIds><ReconcileId>" +
                                      strId + "</ReconcileId></BNRReconcile>");
    };
    // What the application heard, the lane's restarts across.
    size_t nHeardBefore = 0;
    const auto heard = [&] { return nHeardBefore + Posted("CashDeviceContainsErrors").size(); };
    const auto restart = [&] {
        nHeardBefore = heard();
        Restart();
    };
    const auto id = [](int n) { return "R1800000000-" + std::to_string(n); };
    for (int n = 1; n <= 70; ++n)
        told(id(n), 1);
    EXPECT_EQ(70u, heard());
    restart();
    for (int n = 1; n <= 70; ++n)
        told(id(n), 1);
    EXPECT_EQ(70u, heard());

    // An identity given again to other notes: passed on, and known with both.
    told(id(3), 2);
    EXPECT_EQ(71u, heard());
    told(id(3), 2);
    told(id(3), 1);
    EXPECT_EQ(71u, heard());

    // Taken off by the server: known no more, so those told again are other reconciles.
    Event("NotesToReconcileTakenOff", "<BNRReconcilesTakenOff><ReconcileIds>" + id(1) + " " + id(3) +
                                          "</ReconcileIds></BNRReconcilesTakenOff>");
    const std::string strKept = m_pStore->GetStrDataContent("//PersistedCashData/BNRHeardReconciles");
    EXPECT_EQ(std::string::npos, strKept.find(id(1) + ":"));
    EXPECT_EQ(std::string::npos, strKept.find(id(3) + ":"));
    EXPECT_NE(std::string::npos, strKept.find(id(2) + ":1/500/0/0"));
    restart();
    told(id(1), 1);
    told(id(2), 1);
    EXPECT_EQ(72u, heard());

    // An earlier version's list, the identities alone: each is known whatever it tells.
    ASSERT_TRUE(m_pStore->SetStrDataContent("//PersistedCashData/BNRHeardReconciles", "R1700000000-5 R1700000000-6"));
    restart();
    told("R1700000000-5", 4);
    told("R1700000000-6", 1);
    EXPECT_EQ(72u, heard());
}

TEST_F(NoteRecyclerTest, DispenseResultsBookTheDetailOrSetTheDispenserError)
{
    Started();
    m_pRecyclerManager->SetOverride({2000, 1000});
    ASSERT_EQ(4000, m_pHandler->Dispense(4000));
    EXPECT_EQ("EVT_DISPENSE_RESPONSE",
              Event("BillDispenseComplete", "<BNRDispensed><Requested>4000</Requested><Dispensed><Total>4000</Total>"
                                            "<Detail><Entry><Denomination>2000</Denomination><Count>2</Count></Entry>"
                                            "</Detail></Dispensed></BNRDispensed>"));
    EXPECT_EQ(4000, m_pHandler->DispensedAmount());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE, m_pHandler->GetDispenserState().Value());
    EXPECT_FALSE(m_pHandler->IsDispenseDetailPending());
    EXPECT_EQ("2000:2:0;", std::string(m_pHandler->GetDispensedDetail()));
    EXPECT_EQ((std::vector<std::string>{"-1|-1||2000:2:0;||InterimNoteDispenseComplete"}),
              m_pRecyclerManager->m_vDispenseComplete);
    EXPECT_NE(std::string::npos, std::string(m_pHandler->GetGeneralAcceptorStatus())
                                     .find("Dispensed-00-Denom:2000,Dispensed-00-Count:2,"));

    m_pRecyclerManager->m_vDispenseComplete.clear();
    ASSERT_EQ(1000, m_pHandler->Dispense(1000));
    EXPECT_EQ("EVT_DISPENSE_RESPONSE",
              Event("BillDispenseFailed", "<BNRDispensed><Dispensed>0</Dispensed><ErrorString>Jam</ErrorString>"
                                          "</BNRDispensed>"));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pHandler->GetDispenserState().Value());
    EXPECT_EQ(0, m_pHandler->DispensedAmount());
    EXPECT_TRUE(m_pRecyclerManager->m_vDispenseComplete.empty());
    EXPECT_NE(std::string::npos, std::string(m_pHandler->GetGeneralDispenserStatus()).find("DispenseError:Jam"));
    EXPECT_FALSE(m_pHandler->PrepareForDispense());
}

// The server's refusal of a command, as it writes it: the type of the refused message
// behind the word, the reason in "Desc" behind the event.
std::string BnrRefusal(const std::string& strType, const std::string& strState,
                       const std::string& strWord = "CommandRejected")
{
    return "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>carvell</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>"
           "<BNREvent><EventType>" + strWord + "!" + strType + "</EventType></BNREvent><Desc>Command " + strType +
           " not valid in state " + strState + "</Desc></KWVMessage>";
}

// A refused command takes back what it started on the lane's side, so that asking again
// sends it again, and the application hears the refusal with the server's reason.
TEST_F(NoteRecyclerTest, ARefusedCommandIsTakenBackAndTheApplicationHearsWhy)
{
    struct Row
    {
        const char* szName;
        std::function<void(BNRNoteHandler&)> fnBefore; // brings the handler to the command
        std::function<void(BNRNoteHandler&)> fnCommand;
        std::vector<std::string> vRefused;              // the server's names of the commands it refuses
        std::vector<std::string> vSent;                 // what the command sends, and again once refused
        std::vector<std::string> vTold;
    };
    const auto enable = [](BNRNoteHandler& handler) { handler.EnableAcceptor(); };
    const std::vector<Row> rows = {
        {"start and enable", [](BNRNoteHandler&) {}, enable,
         {"CMT_START_CASH_TRANSACTION_CLIENT", "CMT_ENABLE_ACCEPTOR_CLIENT"},
         {"StartCashInputTransaction", "EnableAcceptor"},
         {"The note recycler server refused the start of the cash-in: Command CMT_START_CASH_TRANSACTION_CLIENT not "
          "valid in state CSS_ERROR_STATE_RESET_REQUIRED",
          "The note recycler server refused the acceptor's enable: Command CMT_ENABLE_ACCEPTOR_CLIENT not valid in state "
          "CSS_ERROR_STATE_RESET_REQUIRED"}},
        {"enable of an open cash-in",
         [](BNRNoteHandler& handler) {
             handler.EnableAcceptor();
             handler.DisableAcceptor();
         },
         enable, {"CMT_ENABLE_ACCEPTOR_CLIENT"}, {"EnableAcceptor"},
         {"The note recycler server refused the acceptor's enable: Command CMT_ENABLE_ACCEPTOR_CLIENT not valid in state "
          "CSS_ERROR_STATE_RESET_REQUIRED"}},
        {"disable and end", enable, [](BNRNoteHandler& handler) { handler.EndCashInputSequence(); },
         {"CMT_DISABLE_ACCEPTOR_CLIENT", "CMT_END_CASH_TRANSACTION_CLIENT"},
         {"DisableAcceptor", "EndCashInputTransaction"},
         {"The note recycler server refused the acceptor's disable: Command CMT_DISABLE_ACCEPTOR_CLIENT not valid in "
          "state CSS_ERROR_STATE_RESET_REQUIRED",
          "The note recycler server refused the end of the cash-in: Command CMT_END_CASH_TRANSACTION_CLIENT not valid "
          "in state CSS_ERROR_STATE_RESET_REQUIRED"}},
    };
    // Each row starts where the one before left the handler.
    Started();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szName);
        row.fnBefore(*m_pHandler);
        Clear();
        row.fnCommand(*m_pHandler);
        ASSERT_EQ(row.vSent, Commands());
        for (const std::string& strType : row.vRefused)
        {
            std::unique_ptr<XMLEventPacket> pPacket(
                NoteRecyclerTesting::EventPacketOf(BnrRefusal(strType, "CSS_ERROR_STATE_RESET_REQUIRED")));
            EXPECT_EQ("", std::string(m_pHandler->ProcessEventPacket(pPacket.get())));
        }
        std::vector<std::string> vTold;
        for (DeviceControlPacket* pError : Posted("CashDeviceContainsErrors"))
        {
            EXPECT_EQ("BNR_COMMAND_REFUSED", std::string(pError->GetCustomPropertyValue("ErrorKey")));
            vTold.push_back(pError->GetCustomPropertyValue("ErrorMessage").c_str());
        }
        EXPECT_EQ(row.vTold, vTold);
        // Refused, nothing of it stands: asked again, it goes again.
        Clear();
        row.fnCommand(*m_pHandler);
        EXPECT_EQ(row.vSent, Commands());
    }
}

// A refused dispense is a dispense that failed having paid nothing, and the application hears
// why; a refused maintenance command leaves the recycler neither busy nor its totals blocked.
TEST_F(NoteRecyclerTest, ARefusedDispenseFailsPayingNothingAndARefusedMaintenanceEndsItsBusy)
{
    Started();
    m_pRecyclerManager->SetOverride({2000, 1000});
    ASSERT_EQ(3000, m_pHandler->Dispense(3000));
    ASSERT_TRUE(m_pHandler->IsDispenseDetailPending());
    std::unique_ptr<XMLEventPacket> pPacket(
        NoteRecyclerTesting::EventPacketOf(BnrRefusal("CMT_DISPENSE", "CSS_READY_TO_INITIALIZE")));
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", std::string(m_pHandler->ProcessEventPacket(pPacket.get())));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pHandler->GetDispenserState().Value());
    EXPECT_EQ(0, m_pHandler->DispensedAmount());
    EXPECT_FALSE(m_pHandler->IsDispenseDetailPending());
    EXPECT_TRUE(m_pRecyclerManager->m_vDispenseComplete.empty());
    ASSERT_EQ(1u, Posted("CashDeviceContainsErrors").size());
    EXPECT_EQ("The note recycler server refused the dispense: Command CMT_DISPENSE not valid in state "
              "CSS_READY_TO_INITIALIZE",
              std::string(Posted("CashDeviceContainsErrors")[0]->GetCustomPropertyValue("ErrorMessage")));
    // Asked again, the same dispense goes.
    Clear();
    ASSERT_EQ(3000, m_pHandler->Dispense(3000));
    EXPECT_EQ((std::vector<std::string>{"Dispense:3000"}), Commands());

    Clear();
    ASSERT_EQ(1, m_pHandler->ProcessCashHardwareCommand("Park_carvell", ""));
    ASSERT_EQ(Busy::NoteHandler_Busy_True, m_pHandler->GetBusyStatus());
    pPacket.reset(NoteRecyclerTesting::EventPacketOf(BnrRefusal("CMT_PARK_RECYCLERS", "CSS_PROCESSING_RESET_REQUEST")));
    m_pHandler->ProcessEventPacket(pPacket.get());
    EXPECT_EQ(Busy::NoteHandler_Busy_False, m_pHandler->GetBusyStatus());
    ASSERT_EQ(1u, Posted("CashDeviceContainsErrors").size());
    EXPECT_EQ("The note recycler server refused the park of the recyclers: Command CMT_PARK_RECYCLERS not valid in state "
              "CSS_PROCESSING_RESET_REQUEST",
              std::string(Posted("CashDeviceContainsErrors")[0]->GetCustomPropertyValue("ErrorMessage")));

    // A duplicate of a request still waiting in the server, and a refused request of the
    // handler's own, tell the application nothing.
    Clear();
    for (const std::string& strText : {BnrRefusal("CMT_REQUEST_STATUS", "CSS_INPUT_TRANSACTION_ENABLED", "CommandRejected:Duplicate"),
                                       BnrRefusal("CMT_REQUEST_UPDATED_TOTALS", "CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS")})
    {
        pPacket.reset(NoteRecyclerTesting::EventPacketOf(strText));
        m_pHandler->ProcessEventPacket(pPacket.get());
    }
    EXPECT_TRUE(Posted("CashDeviceContainsErrors").empty());
}

TEST_F(NoteRecyclerTest, ServerKeysBecomeTheApplicationsKeysAndParameters)
{
    struct Case
    {
        char cKind;
        const char* szKey;
        const char* szParm1;
        const char* szParm2;
        const char* szGuiKey;
        const char* szGuiParm1;
        const char* szGuiParm2;
        bool bSevere;
    };
    const Case kCases[] = {
        {'E', "SYSTEM_cashbox-errorCode-CEC_MODULE_MISSING", "CB", "", "BNR_CASH_BOX_REMOVED",
         "SYSTEM_cashbox-errorCode-CEC_MODULE_MISSING", ":CB", true},
        {'E', "SYSTEM_mainModule-operationalStatus-OS_NOT_OPERATIONAL", "CB", "XFS_C_CDR_LCU_INOP",
         "BNR_CASH_BOX_FULL", "SYSTEM_mainModule-operationalStatus-OS_NOT_OPERATIONAL", ":CB:XFS_C_CDR_LCU_INOP", true},
        {'E', "SYSTEM_mainModule-operationalStatus-OS_NOT_OPERATIONAL", "RC3", "XFS_C_CDR_LCU_INOP",
         "BNR_NOT_OPERATIONAL", "SYSTEM_mainModule-operationalStatus-OS_NOT_OPERATIONAL", ":RC3:XFS_C_CDR_LCU_INOP",
         true},
        {'W', "SomethingNew", "", "", "BNR_HARDWARE_WARNING", "SomethingNew", "", false},
        {'W', "deviceStatus-XFS_S_CDR_DS_HARDWARE_ERROR", "", "", "BNR_HARDWARE_ERROR",
         "deviceStatus-XFS_S_CDR_DS_HARDWARE_ERROR", "", true},
        {'E', "deviceStatus-XFS_S_CDR_DS_SOMETHING", "", "", "BNR_COMMUNICATION_ERROR",
         "deviceStatus-XFS_S_CDR_DS_SOMETHING", "", true},
        {'E', "InterfaceError:Lost", "", "", "BNR_COMMUNICATION_ERROR", "InterfaceError:Lost", "", true},
        {'E', "System_errorCode-SEC_OPENED", "", "", "BNR_KEY_TURNED_OR_DOOR_OPEN", "System_errorCode-SEC_OPENED",
         "", true},
        {'E', "BNR_LOW_NOTE_ERROR", "$20.00", "3", "BNR_LOW_NOTE_ERROR", "$20.00", "3", true},
        {'W', "system_errorcode-sec_opened", "", "", "BNR_HARDWARE_WARNING", "system_errorcode-sec_opened", "", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.szKey);
        bool bSevere = !c.bSevere;
        zelkString sKey, s1, s2, s3;
        m_pHandler->ConvertNoteRecyclerErrorMessagesToGuiErrorMessage(c.cKind, bSevere, sKey, s1, s2, s3, c.szKey,
                                                                      c.szParm1, c.szParm2, "");
        EXPECT_EQ(c.szGuiKey, std::string(sKey));
        EXPECT_EQ(c.szGuiParm1, std::string(s1));
        EXPECT_EQ(c.szGuiParm2, std::string(s2));
        EXPECT_EQ("", std::string(s3));
        EXPECT_EQ(c.bSevere, bSevere);
    }
}

TEST_F(NoteRecyclerTest, AnErrorEventFillsTheDeviceListAndOnlyANewListIsReported)
{
    Started();
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SetOnly, State::NoteHandler_NO_CHANGE,
                                     Busy::NoteHandler_Busy_False, __LINE__);
    Event("Status", "<CountHardwareErrors>1</CountHardwareErrors>" +
                        BnrErrorList({"<Message>m</Message><Key>SYSTEM_cashbox-errorCode-CEC_MODULE_MISSING</Key>"
                                   "<Parm1>CB</Parm1>"}));
    DeviceStatusListType* pErrors = m_pHandler->GetDeviceErrorList();
    ASSERT_EQ(1, pErrors->GetStatusDetailLength());
    EXPECT_EQ("BNR_CASH_BOX_REMOVED", std::string(pErrors->GetStatusDetail(0)->GetStatus()));
    EXPECT_EQ(1u, Posted("CashDeviceContainsErrors").size());
    ASSERT_FALSE(StatesSent().empty());
    EXPECT_EQ("HARDWARE_ERROR", StatesSent().back());

    // The same list again reports nothing new; a lone door error while errors are known
    // does not replace them.
    Clear();
    Event("Status", "<CountHardwareErrors>1</CountHardwareErrors>" +
                        BnrErrorList({"<Message>m</Message><Key>SYSTEM_cashbox-errorCode-CEC_MODULE_MISSING</Key>"
                                   "<Parm1>CB</Parm1>"}));
    EXPECT_TRUE(Posted("CashDeviceContainsErrors").empty());
    Event("Status", "<CountHardwareErrors>1</CountHardwareErrors>" +
                        BnrErrorList({"<Message>m</Message><Key>System_errorCode-SEC_OPENED</Key>"}));
    ASSERT_EQ(1, pErrors->GetStatusDetailLength());
    EXPECT_EQ("BNR_CASH_BOX_REMOVED", std::string(pErrors->GetStatusDetail(0)->GetStatus()));

    // Errors hide warnings; a count of 0 clears the list.
    Event("Status", "<CountHardwareErrors>3</CountHardwareErrors><CountHardwareWarnings>2</CountHardwareWarnings>" +
                        BnrErrorList({kBnrJam, kBnrJam, kBnrJam}));
    EXPECT_EQ(0, m_pHandler->GetDeviceWarningList()->GetStatusDetailLength());
    EXPECT_NE(std::string::npos, std::string(m_pHandler->GetGeneralAcceptorStatus()).find("CountHardwareErrors:3,"));
    EXPECT_EQ(std::string::npos, std::string(m_pHandler->GetGeneralAcceptorStatus()).find("CountHardwareWarnings"));
    Event("Status", "<CountHardwareErrors>0</CountHardwareErrors><CountHardwareWarnings>0</CountHardwareWarnings>");
    EXPECT_EQ(0, pErrors->GetStatusDetailLength());
    EXPECT_EQ("OK", StatesSent().back());
}

TEST_F(NoteRecyclerTest, StaleTotalsAreAskedForUntilFreshOnesCome)
{
    Started();
    // The server answered: no errors, the state is OK; the first event sets the response timer.
    Event("Status", "<CountHardwareErrors>0</CountHardwareErrors>");
    EXPECT_EQ((std::vector<std::string>{"SET 2032 5000 0 -1"}), m_pRecyclerThread->m_vTimers);
    EXPECT_EQ(State::NoteHandler_OK, m_pHandler->GetCurrentHardwareStatus());
    Clear();
    Event("TotalsResponse", "<ReportedTotalError>DataSuppressTotalsReportedAsStale</ReportedTotalError>");
    EXPECT_EQ((std::vector<std::string>{"SET 2030 1000 5000 99999"}), m_pRecyclerThread->m_vTimers);
    EXPECT_TRUE(m_pHandler->TotalsAreStale());
    EXPECT_EQ(Busy::NoteHandler_Busy_True, m_pHandler->GetBusyStatus());
    // While stale, a busy flag that is set follows the request; one that is clear turns set.
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SetOnly, State::NoteHandler_NO_CHANGE,
                                     Busy::NoteHandler_Busy_False, __LINE__);
    EXPECT_EQ(Busy::NoteHandler_Busy_False, m_pHandler->GetBusyStatus());
    m_pHandler->UpdateHardwareStatus(BNRNoteHandler::NoteHandlerAction_SetOnly, State::NoteHandler_NO_CHANGE,
                                     Busy::NoteHandler_Busy_False, __LINE__);
    EXPECT_EQ(Busy::NoteHandler_Busy_True, m_pHandler->GetBusyStatus());

    Clear();
    const CashMachineTimers retry(CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER);
    m_pHandler->ProcessTimerEvent(retry);
    m_pHandler->ProcessTimerEvent(retry);
    EXPECT_EQ((std::vector<std::string>{"RequestUpdatedHardwareTotals", "RequestUpdatedHardwareTotals"}), Commands());

    // Fresh totals: sent at once, busy ends, and the next expiry kills the timer.
    Clear();
    Event("TotalsResponse", kBnrTotalsTenTwentyFifty);
    EXPECT_EQ(1, m_pRecyclerManager->m_nTotalsSent);
    EXPECT_FALSE(m_pHandler->TotalsAreStale());
    EXPECT_EQ(Busy::NoteHandler_Busy_False, m_pHandler->GetBusyStatus());
    m_pHandler->ProcessTimerEvent(retry);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ((std::vector<std::string>{"KILL 2030"}), m_pRecyclerThread->m_vTimers);

    // "HardwareInError" there does nothing; a non-recoverable error ends the waiting.
    Clear();
    Event("TotalsResponse", "<ReportedTotalError>HardwareInError</ReportedTotalError>");
    EXPECT_TRUE(m_pRecyclerThread->m_vTimers.empty());
    Event("Status", "<NonRecoverableHardwareError>true</NonRecoverableHardwareError>"
                    "<StaleHardwareTotals>true</StaleHardwareTotals>");
    EXPECT_EQ((std::vector<std::string>{"KILL 2030"}), m_pRecyclerThread->m_vTimers);
    EXPECT_FALSE(m_pHandler->TotalsAreStale());
}

TEST_F(NoteRecyclerTest, ATotalsReportFeedsTheTableTheCashPositionAndTheRecyclerDetail)
{
    Started();
    std::unique_ptr<XMLDataWrapper> pLevels(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pLevels->LoadFromXML(
        "<Levels><Level><Denomination>1000</Denomination><LowLevel>5</LowLevel></Level>"
        "<Level><Denomination>2000</Denomination><LowLevel>4</LowLevel></Level></Levels>"));
    ASSERT_TRUE(pLevels->LoadNodeList("//Level", TRUE));
    m_pHandler->UpdateNoteDeviceSoftwareThresholds(pLevels.get());

    Event("TotalsResponse", kBnrTotalsTenTwentyFifty);
    const std::string strInfo = m_pHandler->UpdateRecyclerInformation().c_str();
    EXPECT_EQ("<CashPositionDetail>"
              "<Entry><Denomination>1000</Denomination><Count>12</Count><RejectCount>3</RejectCount>"
              "<MaxCount>55</MaxCount><LowLevel>5</LowLevel></Entry>"
              "<Entry><Denomination>2000</Denomination><Count>8</Count><RejectCount>1</RejectCount>"
              "<MaxCount>30</MaxCount><LowLevel>4</LowLevel></Entry>"
              "<Entry><Denomination>5000</Denomination><Count>7</Count></Entry>"
              "</CashPositionDetail>",
              strInfo);
    EXPECT_EQ((std::vector<std::string>{"Total|CashPositionList/CashPositionDetail|Note|" + strInfo}),
              m_pRecyclerManager->m_vRecyclerDetail);
    EXPECT_EQ("1000:12:3;2000:8:1;5000:0:7;", std::string(m_pHandler->GetCashPositionDetail()));
    EXPECT_EQ((std::vector<long>{2000, 1000}), m_pRecyclerManager->GetOverrideBillDenominations());
    EXPECT_EQ(1, m_pRecyclerManager->m_nTotalsSent);

    // The same report again: not parsed again, nothing sent; the detail goes once only.
    Event("TotalsResponse", kBnrTotalsTenTwentyFifty);
    EXPECT_EQ(1, m_pRecyclerManager->m_nTotalsSent);
    EXPECT_EQ(1u, m_pRecyclerManager->m_vRecyclerDetail.size());

    // Eleven notes: the first ten are kept; counts that are not numbers read 0.
    std::string strMany = "<ReportedTotals><Notes>";
    for (int i = 1; i <= 11; ++i)
        strMany += "<Note><Value>" + std::to_string(i * 100) + "</Value><BillsInRecycler>x</BillsInRecycler>"
                   "<BillsInCashBox>1</BillsInCashBox><Recycler>0</Recycler></Note>";
    strMany += "</Notes></ReportedTotals>";
    Event("TotalsResponse", strMany);
    const std::string strMany10 = m_pHandler->UpdateRecyclerInformation().c_str();
    EXPECT_NE(std::string::npos, strMany10.find("<Denomination>1000</Denomination>"));
    EXPECT_EQ(std::string::npos, strMany10.find("<Denomination>1100</Denomination>"));
    EXPECT_NE(std::string::npos, (";" + std::string(m_pHandler->GetCashPositionDetail())).find(";100:0:1;"))
        << "\"x\" notes read as 0";
}

TEST_F(NoteRecyclerTest, AStatusEventSetsTheMirrorAndTheCashMachinesResponseBits)
{
    Started();
    m_pRecyclerManager->ClearDevicesResponse(0xFFFF);
    EXPECT_EQ("EVT_DEVICE_STATUS",
              Event("Status", "<BNRDeviceStatus><AcceptorStatus>Enabled</AcceptorStatus><DispenserStatus>Error"
                              "</DispenserStatus><Status>Initialized</Status></BNRDeviceStatus>"));
    const unsigned int nBits = m_pRecyclerManager->GetDevicesResponse();
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_ACCEPTOR_OK | CAD_BILL_DISPENSER_ERROR | CAD_BILL_ACCEPTOR_RESPONDED |
                                        CAD_BILL_DISPENSER_RESPONDED),
              nBits & 63u);
    EXPECT_TRUE(m_pHandler->GetAcceptorDeviceEnabled());
    EXPECT_FALSE(m_pHandler->GetDispenserDeviceEnabled());
    EXPECT_TRUE(m_pHandler->GetDeviceInitialized());
    EXPECT_TRUE(m_pHandler->GetAcceptorDeviceOnline());
}

TEST_F(NoteRecyclerTest, ADocumentThatIsNotAServerMessageIsDropped)
{
    Started();
    struct Case
    {
        const char* szName;
        const char* szXml;
    };
    const Case kCases[] = {
        {"another root", "<Other><BNREvent><EventType>BillCollected</EventType><BNRCollected><Collected>2000"
                         "</Collected></BNRCollected></BNREvent></Other>"},
        {"not XML", "<KWVMessage><BNREvent>"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        Clear();
        std::unique_ptr<XMLEventPacket> pPacket(NoteRecyclerTesting::EventPacketOf(c.szXml));
        EXPECT_EQ("", std::string(m_pHandler->ProcessEventPacket(pPacket.get())));
        EXPECT_TRUE(Posted("CashCollected").empty());
        EXPECT_NE(std::string::npos,
                  std::string(m_pHandler->GetGeneralAcceptorStatus()).find("Received:UnknownProcessEventPacket"));
    }
    EXPECT_EQ("", std::string(m_pHandler->ProcessEventPacket(nullptr)));
    EXPECT_EQ("", std::string(m_pHandler->ProcessDeviceData(reinterpret_cast<unsigned char*>(const_cast<char*>("x")), 1)));
}

TEST_F(NoteRecyclerTest, RequestStatusBeforeTheServerAnsweredMarksTheRecyclerOffline)
{
    Started();
    m_pRecyclerManager->ClearDevicesResponse(0xFFFF);
    m_pHandler->RequestStatus();
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_ERROR |
                                        CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_ERROR),
              m_pRecyclerManager->GetDevicesResponse() & 63u);
    ASSERT_GE(m_pHandler->GetDeviceErrorList()->GetStatusDetailLength(), 1);
    EXPECT_EQ("OFFLINE", std::string(m_pHandler->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus()));
    bool bStatusEvent = false;
    for (const auto& pPacket : m_pRecyclerThread->m_vSelf)
        if (std::string(pPacket->GetPacketID()) == "EVT_DEVICE_STATUS")
            bStatusEvent = std::string(pPacket->GetCustomPropertyValue("DeviceMedia")) == "Note";
    EXPECT_TRUE(bStatusEvent);
}

} // namespace

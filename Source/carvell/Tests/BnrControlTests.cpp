// The control input queue, the pending-command buffer, the buffering flags with their
// "who set it" texts, and the control thread's loop and close-down.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BnrControl.h"
#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "CarvellTestSupport.h"
#include "WallClockStep.h"
#include "carvell.h"

using namespace CarvellTesting;

namespace
{

const char TEST_SOURCE[] = "src/BnrControlTests";

ControlMessagePacketPtr Packet(ControlMessageType eType, const std::string& strText)
{
    return ControlMessagePacketPtr(NewControlMessagePacket(eType, strText.c_str()));
}

// Takes every packet of one queue, oldest first, as its texts.
std::vector<std::string> TakeAll(BnrControl& control, char chSelector)
{
    std::vector<std::string> texts;
    ControlMessagePacketPtr pOut = Packet(CMT_UNKNOWN, "Empty");
    while (control.GetNextMessageFromControlQueue(chSelector, pOut.get()))
        texts.push_back(*pOut->pMessageText);
    return texts;
}

} // namespace

TEST(BnrControl, PendingRecordsPushedToTheFrontReplayFirst)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    BnrControl control;
    ControlMessagePacketPtr pStatus = Packet(CMT_REQUEST_STATUS, "status");
    EXPECT_FALSE(BnrControl::CheckForMessageAlreadyInThePendingPacketBuffer(pStatus.get()));

    BnrControl::AddPacketToPendingDataQueue(Packet(CMT_DISPENSE, "older").get(), false);
    BnrControl::AddPacketToPendingDataQueue(pStatus.get(), false);
    BnrControl::AddPacketToPendingDataQueue(Packet(CMT_ENABLE_ACCEPTOR_CLIENT, "pushed").get(), true);
    EXPECT_EQ(3, control.GetPendingCount());
    // Same type, another text: still a duplicate.
    EXPECT_TRUE(BnrControl::CheckForMessageAlreadyInThePendingPacketBuffer(Packet(CMT_REQUEST_STATUS, "other").get()));
    EXPECT_FALSE(BnrControl::CheckForMessageAlreadyInThePendingPacketBuffer(Packet(CMT_PARK_RECYCLERS, "status").get()));
    // The input queue is another queue.
    ControlMessagePacketPtr pOut = Packet(CMT_UNKNOWN, "Empty");
    EXPECT_FALSE(control.GetNextMessageFromControlQueue('I', pOut.get()));
    EXPECT_EQ(CMT_UNKNOWN, pOut->eMessageType);
    EXPECT_EQ("Empty", *pOut->pMessageText);

    EXPECT_EQ((std::vector<std::string>{"pushed", "older", "status"}), TakeAll(control, 'P'));
    EXPECT_EQ(0, control.GetPendingCount());
    EXPECT_FALSE(BnrControl::CheckForMessageAlreadyInThePendingPacketBuffer(pStatus.get()));

    const std::string strLog = ReadFile(tree.Path("Capture/BnrInterface.0"));
    EXPECT_NE(std::string::npos, strLog.find("DumpDataQueueForDebugging() : Dump:EntryAdded:Startup:D:'',B:''"));
    EXPECT_NE(std::string::npos, strLog.find("Dump:EntryAdded:qControlPendingQue: 0, pushed\n"));
    EXPECT_NE(std::string::npos, strLog.find("Dump:EntryAdded:qControlPendingQue: 2, status\n"));
}

TEST(BnrControl, PacketsFromManyThreadsArriveAsCopiesInTheOrderOfEachSender)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    BnrControl control;
    const int SENDERS = 4;
    const int PACKETS = 50;
    std::vector<std::thread> senders;
    for (int s = 0; s < SENDERS; ++s)
    {
        senders.emplace_back([s] {
            for (int n = 0; n < PACKETS; ++n)
            {
                ControlMessagePacketPtr pPacket = Packet(CMT_NOTE_COLLECTED, std::to_string(s) + ":" + std::to_string(n));
                BnrControl::AddMessagePacketAndSetEvent(pPacket.get());
                // The sender's packet is its own: changing it afterwards changes nothing queued.
                *pPacket->pMessageText = "changed";
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_EQ(SENDERS * PACKETS, control.GetInputCount());

    std::vector<int> next(SENDERS, 0);
    for (const std::string& strText : TakeAll(control, 'I'))
    {
        const int nSender = std::stoi(strText.substr(0, strText.find(':')));
        EXPECT_EQ(std::to_string(nSender) + ":" + std::to_string(next[nSender]), strText);
        ++next[nSender];
    }
    EXPECT_EQ(std::vector<int>(SENDERS, PACKETS), next);
    EXPECT_EQ(0, control.GetInputCount());
}

TEST(BnrControl, BufferingFlagsRecordWhoLastChangedThem)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    BnrControl control;
    EXPECT_TRUE(BnrControl::m_bCheckForAndProcessPendingMessage);
    EXPECT_FALSE(BnrControl::m_bBufferIncommingCommands);

    const struct
    {
        int nCheckPending;
        int nBufferIncoming;
        const char* szLabel;
        unsigned long ulLine;
        bool bCheckPending;
        bool bBufferIncoming;
        const char* szDisabledBy;
        const char* szEnabledBy;
        const char* szLogged;
    } steps[] = {
        {0, -1, "First", 111, false, false, "CFPM=('First'@111)", "",
         "[PM]SetRequestBufferingStatus() - Changing m_bCheckForAndProcessPendingMessage from true to false :: First"},
        {0, -1, "Second", 222, false, false, "CFPM=('First'@111)", "",
         "[PM]SetRequestBufferingStatus() - No Change m_bCheckForAndProcessPendingMessage : false :: Second"},
        {-1, 1, "Waiting", 333, false, true, "CFPM=('First'@111)", "BIC=('Waiting'@333)",
         "Setting m_sLast_BufferIncommingCommands_EnabledBy To : BIC=('Waiting'@333)"},
        {-1, 7, "Again", 444, false, true, "CFPM=('First'@111)", "BIC=('Waiting'@333)",
         "[PM]SetRequestBufferingStatus() - No Change m_bBufferIncommingCommands : true :: Again"},
        {-1, -1, "Look", 555, false, true, "CFPM=('First'@111)", "BIC=('Waiting'@333)",
         "---> Buffering m_bBufferIncommingCommands = true, m_bCheckForAndProcessPendingMessage = false, (Look)"},
        {1, 0, "No More Queued Records", 666, true, false, "", "",
         "[PM]SetRequestBufferingStatus() - Changing m_bBufferIncommingCommands from true to false :: No More Queued Records"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.szLabel);
        BnrControl::SetRequestBufferingStatus(step.nCheckPending, step.nBufferIncoming, step.szLabel, TEST_SOURCE,
                                              step.ulLine);
        EXPECT_EQ(step.bCheckPending, BnrControl::m_bCheckForAndProcessPendingMessage);
        EXPECT_EQ(step.bBufferIncoming, BnrControl::m_bBufferIncommingCommands);
        EXPECT_EQ(step.szDisabledBy, BnrControl::m_sLast_CheckForAndProcessPendingMessage_DisabledBy);
        EXPECT_EQ(step.szEnabledBy, BnrControl::m_sLast_BufferIncommingCommands_EnabledBy);
        EXPECT_NE(std::string::npos, ReadFile(tree.Path("Capture/BnrInterface.0")).find(step.szLogged));
    }
}

TEST(BnrControl, ControlStatesHaveNamesAndChangesAreLogged)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    EXPECT_EQ(CSS_UNINITIALIZED, BnrControl::m_eControlStatus);
    BnrControl control;
    EXPECT_EQ(CSS_READY_TO_INITIALIZE, BnrControl::m_eControlStatus);
    EXPECT_EQ(CSS_CONSTRUCTED, BnrControl::m_eControlStatusPrior);
    EXPECT_EQ("Startup", BnrControl::m_sWaitingOnResponse);
    EXPECT_STREQ("CSS_CRITICAL_ERROR", BnrControl::ReturnControlClassStatusString(CSS_CRITICAL_ERROR));
    EXPECT_STREQ("CSS_EXITED", BnrControl::ReturnControlClassStatusString(CSS_EXITED));
    EXPECT_STREQ("Undefined ControlClassStatus", BnrControl::ReturnControlClassStatusString(static_cast<ControlClassStatus>(9025)));
    EXPECT_STREQ("Undefined ControlClassStatus", BnrControl::ReturnControlClassStatusString(static_cast<ControlClassStatus>(8999)));
    const std::string strLog = ReadFile(tree.Path("Capture/BnrInterface.0"));
    EXPECT_NE(std::string::npos, strLog.find("BnrControl::BnrControl() eControlStatus 9001 : CSS_UNINITIALIZED"));
    EXPECT_NE(std::string::npos,
              strLog.find("[PM]SetControlStatus() - State Change from CSS_CONSTRUCTED to CSS_READY_TO_INITIALIZE"));
}

TEST(BnrControl, ControlThreadTakesEachMessageRecognisesItAndClosesDownOnRequest)
{
    ::setenv("CARVELL_TEST_TIME_SCALE", std::to_string(TEST_TIME_SCALE).c_str(), 1);
    InstallationTree tree;
    WorkingFolder folder(tree);
    // The endpoint on a port of the system's choice; no recycler to open.
    WriteFile(tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogNormal\n[Network]\nPort=0\n");
    ::setenv("BNRSIM_SOCKET", tree.Path("no-recycler.sock").c_str(), 1);
    std::thread controlThread([] { BnrControlMain(nullptr); });
    ASSERT_TRUE(WaitFor([] { return BnrControl::pControlClassPtr.load() != nullptr; }));

    BnrControl::AddMessagePacketAndSetEvent(Packet(CMT_XML_UNKNOWN, "<BNRCommand><Command>RequestStatus</Command></BNRCommand>").get());
    BnrControl::AddMessagePacketAndSetEvent(Packet(CMT_XML_UNKNOWN, "<BNRCommand><Command>Bogus</Command></BNRCommand>").get());
    BnrControl::AddMessagePacketAndSetEvent(Packet(CMT_NOTE_COLLECTED, "<BillCollected/>").get());
    const std::string strLogFile = tree.Path("Capture/BnrInterface.0");
    EXPECT_TRUE(WaitFor([&] {
        return ReadFile(strLogFile).find("Message Received from Input Que:CMT_NOTE_COLLECTED, State:CSS_READY_TO_INITIALIZE") !=
               std::string::npos;
    }));
    const std::string strLog = ReadFile(strLogFile);
    EXPECT_NE(std::string::npos,
              strLog.find("[PM]~CPQR:0~Message Received from Input Que:CMT_REQUEST_STATUS, State:CSS_READY_TO_INITIALIZE"));
    EXPECT_NE(std::string::npos,
              strLog.find("[PM]~CPQR:0~Message Received from Input Que:CMT_XML_UNKNOWN, State:CSS_READY_TO_INITIALIZE"));
    EXPECT_NE(std::string::npos,
              strLog.find("Unable to Parse the Input Command Data: '<BNRCommand><Command>Bogus</Command></BNRCommand>'"));
    zelkString strRecord;
    GetPropertiesFileValue("LastInterfaceError_0", strRecord, "", "Status");
    EXPECT_EQ("Unable to Parse the Input Command Data: '<BNRCommand><Command>Bogus</Command></BNRCommand>'", strRecord);
    // Nothing is kept back: every message was taken and freed.
    EXPECT_EQ(0, BnrControl::pControlClassPtr.load()->GetInputCount());
    EXPECT_EQ(0, BnrControl::pControlClassPtr.load()->GetPendingCount());

    // As the main thread does after a signal: the socket threads watch the first flag.
    bShutdownApplicationRequested = true;
    gCloseDownControlThread = true;
    EXPECT_TRUE(WaitFor([] { return gControlThreadExited.load(); }));
    controlThread.join();
    const std::string strClosed = ReadFile(strLogFile);
    EXPECT_EQ(2u, CountOccurrences(strClosed, "******** Closing Down Application ****** "));
    EXPECT_TRUE(InOrder(strClosed, {"******** Closing Down Application ****** ", "Shutdown the BNR Interface thread",
                                    "BnrControlMain Exiting"}));
    // The interface thread ends on the control's shut-down command, however long its failed
    // opening took.
    EXPECT_TRUE(WaitFor([] { return BnrInterface::m_bBnrInterfaceThreadExited.load(); }));
}

#ifndef CARVELL_TESTS_SANITIZED
TEST(BnrControl, StepsOfTheWallClockNeitherStretchNorCutTheControlWait)
{
    ::setenv("CARVELL_TEST_TIME_SCALE", std::to_string(TEST_TIME_SCALE).c_str(), 1);
    InstallationTree tree;
    WorkingFolder folder(tree);
    BnrControl control;
    const std::string strLogFile = tree.Path("Capture/BnrInterface.0");
    const auto timeOuts = [&] { return CountOccurrences(ReadFile(strLogFile), "Wait on Control Message : WAIT_TIMEOUT"); };
    const std::chrono::milliseconds wait(10000 / TEST_TIME_SCALE);

    // Forward: a deadline taken from the wall clock would lie an hour ahead.
    StepWallClock(3600);
    auto started = std::chrono::steady_clock::now();
    std::thread controlThread([&control] { control.StartProcessing(); });
    EXPECT_TRUE(WaitFor([&] { return timeOuts() >= 1; }, std::chrono::milliseconds(5000)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, wait + std::chrono::milliseconds(2500));

    // Back: such a deadline would have passed already and every wait would end at once.
    StepWallClock(-7200);
    started = std::chrono::steady_clock::now();
    const size_t nBefore = timeOuts();
    EXPECT_TRUE(WaitFor([&] { return timeOuts() >= nBefore + 2; }, std::chrono::milliseconds(5000)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, wait);

    gCloseDownControlThread = true;
    BnrControl::AddMessagePacketAndSetEvent(Packet(CMT_REQUEST_STATUS, "wake").get());
    controlThread.join();
    StepWallClock(3600);
}
#endif

// The interface object in-process on the recycler simulator: its configuration, its queue,
// the opening of the recycler with its retries, and the arming of time-outs.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "carvell.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

bool SameRow(const RecyclerLevelConfig& row, const RecyclerLevelConfig& expected)
{
    return std::memcmp(&row, &expected, sizeof(row)) == 0;
}

struct ConfigurationCase
{
    const char* szCase;
    const char* szProperties;
    std::function<void(InterfaceRig&, BnrInterface&)> check;
};

TEST(BnrInterface, ReadsTheRecyclerConfigurationAsTheTableOfCasesSays)
{
    const ConfigurationCase cases[] = {
        {"notes 100, 0 and 500: the list ends at the zero",
         "[USD]\nNote01:Denomination=100\nNote02:Denomination=0\nNote03:Denomination=500\n",
         [](InterfaceRig&, BnrInterface& bnr) {
             EXPECT_EQ(2, bnr.m_iDenominationCount);
             EXPECT_EQ(100u, bnr.m_DenominationTotals[1].Value);
             EXPECT_EQ(100u, bnr.m_CollectedNotes[1].Value);
             EXPECT_EQ(0u, bnr.m_DenominationTotals[2].Value);
             EXPECT_TRUE(bnr.m_bNotesConfigured);
             EXPECT_FALSE(bnr.m_bRecyclersConfigured);
         }},
        {"a note value that is no number reads 0 and ends the list",
         "[USD]\nNote01:Denomination=abc\nNote02:Denomination=500\n",
         [](InterfaceRig& rig, BnrInterface& bnr) {
             EXPECT_EQ(1, bnr.m_iDenominationCount);
             EXPECT_FALSE(bnr.m_bNotesConfigured);
             EXPECT_NE(std::string::npos,
                       rig.Log().find("Configuration Value is not a Number, Reading 0 : [USD] Note01:Denomination = 'abc'"));
         }},
        {"row 2 holding 999999 between rows 1 and 3",
         "[USD]\nRecycler01:Denomination=100\nRecycler01:Recycler=3\nRecycler01:LowLevel=5\nRecycler01:FloatLevel=20\n"
         "Recycler02:Denomination=999999\nRecycler02:Recycler=4\n"
         "Recycler03:Denomination=1000\nRecycler03:Recycler=5\nRecycler03:ErrorLevel=2\nRecycler03:FullLevel=50\n",
         [](InterfaceRig& rig, BnrInterface& bnr) {
             EXPECT_TRUE(SameRow(bnr.m_RecyclerConfig[0], {100, 3, 5, 0, 0, 20}));
             EXPECT_TRUE(SameRow(bnr.m_RecyclerConfig[1], {0, 0, 0, 0, 0, 0}));
             EXPECT_TRUE(SameRow(bnr.m_RecyclerConfig[2], {1000, 5, 0, 2, 50, 0}));
             EXPECT_TRUE(bnr.m_bRecyclersConfigured);
             EXPECT_NE(std::string::npos, rig.Log().find("Recycler Row 2 Not Configured, Skipped"));
         }},
        {"a case-different LocalCurrency latches the mismatch",
         "[USD]\nRecycler01:Denomination=100\n[PLIX-ConfigurationData]\nLocalCurrency=usd\nRecycler01:LowLevel=9\n",
         [](InterfaceRig& rig, BnrInterface& bnr) {
             EXPECT_TRUE(bnr.m_bNonRecoverableHardwareError);
             EXPECT_TRUE(bnr.m_bHardwareError);
             EXPECT_EQ(BNR_INITIALIZATION_ERROR, bnr.m_eInterfaceStatus);
             EXPECT_EQ("Cash Hardware Configuration Error", bnr.m_sHardwareErrorKey);
             EXPECT_EQ("Currency codes do not match", bnr.m_sHardwareErrorParm1);
             EXPECT_EQ("usd", bnr.m_sHardwareErrorParm2);
             EXPECT_EQ("USD", bnr.m_sHardwareErrorParm3);
             EXPECT_EQ(0, bnr.m_RecyclerConfig[0].LowLevel); // no override is read
             bnr.ClearErrorCondition(); // a latched fault keeps its record
             EXPECT_TRUE(bnr.m_bHardwareError);
             EXPECT_EQ("Cash Hardware Configuration Error", bnr.m_sHardwareErrorKey);
             EXPECT_TRUE(rig.HasFailureRecord("Non Recoverable Error:  K:Cash Hardware Configuration Error, "
                                              "P1:Currency codes do not match, P2:usd, p3:USD"));
             // The latched fault keeps the recycler closed: the simulator saw no call.
             EXPECT_EQ((std::vector<std::string>{}), rig.Simulator().JournalCalls());
         }},
        {"an unheld override denomination at key 2 names index 1 and stops the overrides",
         "[USD]\nRecycler01:Denomination=500\nRecycler01:LowLevel=5\nRecycler01:FloatLevel=10\n"
         "Recycler02:Denomination=1000\nRecycler02:LowLevel=4\nRecycler02:FloatLevel=10\n"
         "[PLIX-ConfigurationData]\nLocalCurrency=USD\nRecycler01:Denomination=500\nRecycler01:LowLevel=7\n"
         "Recycler01:FloatLevel=\nRecycler02:Denomination=2000\nRecycler03:Denomination=1000\nRecycler03:LowLevel=99\n",
         [](InterfaceRig&, BnrInterface& bnr) {
             EXPECT_TRUE(SameRow(bnr.m_RecyclerConfig[0], {500, 0, 7, 0, 0, 10}));
             EXPECT_TRUE(SameRow(bnr.m_RecyclerConfig[1], {1000, 0, 4, 0, 0, 10}));
             EXPECT_EQ("Denomination List Incorrect", bnr.m_sHardwareErrorParm1);
             EXPECT_EQ("Denomination for Index: 1 Does not match 2000 vs 1000", bnr.m_sHardwareErrorParm2);
             EXPECT_EQ("", bnr.m_sHardwareErrorParm3);
             EXPECT_TRUE(bnr.m_bNonRecoverableHardwareError);
         }},
        {"an override of one character is ignored, one of two is looked up",
         "[USD]\nRecycler01:Denomination=10\nRecycler01:FloatLevel=30\n"
         "[PLIX-ConfigurationData]\nLocalCurrency=USD\nRecycler01:Denomination=5\nRecycler01:FloatLevel=1\n"
         "Recycler02:Denomination=10\nRecycler02:FloatLevel=40\n",
         [](InterfaceRig&, BnrInterface& bnr) {
             EXPECT_EQ(40, bnr.m_RecyclerConfig[0].FloatLevel);
             EXPECT_FALSE(bnr.m_bNonRecoverableHardwareError);
         }},
        {"row 1 with LowLevel 30 and FloatLevel 20 gets 31; row 2 is not looked at",
         "[USD]\nRecycler01:Denomination=100\nRecycler01:LowLevel=30\nRecycler01:FloatLevel=20\n"
         "Recycler02:Denomination=500\nRecycler02:LowLevel=30\nRecycler02:FloatLevel=20\n",
         [](InterfaceRig& rig, BnrInterface& bnr) {
             EXPECT_EQ(31, bnr.m_RecyclerConfig[0].FloatLevel);
             EXPECT_EQ(20, bnr.m_RecyclerConfig[1].FloatLevel);
             EXPECT_NE(std::string::npos, rig.Log().find("Adjusting Float Level for denomination 100 from 20 to 31"));
         }},
        {"row 1 absent and row 2 present: row 1's float level becomes 1",
         "[USD]\nRecycler02:Denomination=500\nRecycler02:LowLevel=3\nRecycler02:FloatLevel=9\n",
         [](InterfaceRig& rig, BnrInterface& bnr) {
             EXPECT_EQ(1, bnr.m_RecyclerConfig[0].FloatLevel);
             EXPECT_NE(std::string::npos, rig.Log().find("Adjusting Float Level for denomination 0 from 0 to 1"));
         }},
    };
    for (const ConfigurationCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig rig(testCase.szProperties);
        // A busy recycler: the thread's first status read learns nothing from it.
        rig.Simulator().ScriptResult(BnrSim::CALL_GET_SYSTEM_STATUS, -XFS_E_BUSY, 10);
        BnrInterface& bnr = rig.Start();
        ASSERT_TRUE(rig.Stop());
        testCase.check(rig, bnr);
    }
}

TEST(BnrInterface, TheCurrencyIsCopiedBoundedForTheLibrary)
{
    InterfaceRig rig("");
    rig.Simulator().ScriptResult(BnrSim::CALL_GET_SYSTEM_STATUS, -XFS_E_BUSY, 10);
    std::strcpy(gConfiguredPlixLocalCurrency, "EURO");
    BnrInterface& bnr = rig.Start();
    ASSERT_TRUE(rig.Stop());
    EXPECT_EQ("EURO", bnr.m_sCurrencyCode);
    EXPECT_STREQ("EUR", bnr.m_CurrencyCode);
    EXPECT_EQ(1, bnr.m_iDenominationCount); // no section of that name: the defaults
    EXPECT_EQ("Closing", rig.Property("Status", "Status"));
    EXPECT_EQ("N/A", rig.Property("Status", "LastHardwareError"));
}

TEST(BnrInterface, QueuedCommandsAreTakenInOrderAndTheCallerKeepsItsPacket)
{
    InterfaceRig rig("");
    // The first open fails, so the interface thread takes no command for a while.
    rig.Simulator().ScriptResult(BnrSim::CALL_OPEN, -XFS_E_HARDWAREERROR);
    rig.Start();
    for (const char* szText : {"P", "Q", "R"})
    {
        ControlMessagePacketPtr pPacket = InterfacePacket(CMT_CHECK_INTERFACE_REQUEST, szText);
        EXPECT_EQ(0, BnrInterface::AddInterfaceMessageAndSetEvent(pPacket.get()));
        EXPECT_EQ(CMT_CHECK_INTERFACE_REQUEST, pPacket->eMessageType);
        EXPECT_EQ(szText, *pPacket->pMessageText);
    } // each packet is freed here; the queued copies stay
    ASSERT_TRUE(rig.WaitForLog("  Packet Received in BNR Interface Queue, Type:CMT_CHECK_INTERFACE_REQUEST:'R'"));
    const std::string strLog = rig.Log();
    EXPECT_TRUE(InOrder(strLog, {"Adding Packet to BNR Interface Queue = Queued:0, 'P'",
                                 "Adding Packet to BNR Interface Queue = Queued:1, 'Q'",
                                 "Adding Packet to BNR Interface Queue = Queued:2, 'R'",
                                 "  Packet Received in BNR Interface Queue, Type:CMT_CHECK_INTERFACE_REQUEST:'P'",
                                 "  Packet Received in BNR Interface Queue, Type:CMT_CHECK_INTERFACE_REQUEST:'Q'",
                                 "  Packet Received in BNR Interface Queue, Type:CMT_CHECK_INTERFACE_REQUEST:'R'"}));
    EXPECT_TRUE(InOrder(strLog, {"Locking Mutex: m_BnrInterfaceMessage_lock", "Signaling Condition: m_BnrInterfaceMessage_cond",
                                 "UnLocking Mutex: m_BnrInterfaceMessage_unlock"}));
}

TEST(BnrInterface, AFirstOpenThatSucceedsNeitherClosesNorSetsTheDate)
{
    InterfaceRig rig("");
    BnrInterface& bnr = rig.Start();
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::InitializeHardware() - Done"));
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::ImplementHardwareInterfaceRecoveryProcedures() - Done"));
    ASSERT_TRUE(rig.Stop());
    const std::vector<std::string> calls = rig.Simulator().JournalCalls();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "bnr_Open"));
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "bnr_SetDateTime"));
    EXPECT_EQ("bnr_Close", calls.back()); // the shut-down's
    const std::string strLog = rig.Log();
    EXPECT_TRUE(InOrder(strLog, {"SetCompletionTimeout() = 5000, InitializeHardware Default",
                                 "BnrInterface::InitializeHardware() - Calling bnr_Open()",
                                 "BnrInterface::InitializeHardware() - bnr_Open() m_BnrResult = 0, 0x0000 :  0 : No Error",
                                 "BnrInterface::InitializeHardware() - Done", "Processing Message:  CMT_REQUEST_SHUTDOWN",
                                 "BnrInterface: - bnr_Close() m_BnrResult = 0, 0x0000"}));
    EXPECT_EQ(std::string::npos, strLog.find("Error Recovery Loop Count"));
    EXPECT_FALSE(bnr.m_bHardwareError);
    EXPECT_EQ(BNR_READY_FOR_COMMAND, bnr.m_eInterfaceStatus);
    EXPECT_EQ(0, bnr.m_BnrResult);
    EXPECT_EQ("Closing", rig.Property("Status", "Status"));
}

TEST(BnrInterface, AFailedFirstOpenPausesClosesRestartsReopensAndSetsTheDate)
{
    InterfaceRig rig("");
    rig.Simulator().ScriptResult(BnrSim::CALL_OPEN, -XFS_E_HARDWAREERROR);
    const auto started = std::chrono::steady_clock::now();
    BnrInterface& bnr = rig.Start();
    ASSERT_TRUE(rig.Simulator().WaitForCalls("bnr_SetDateTime", 1, 30000ms));
    // Three and five seconds of pauses, on the test's time scale.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds((3000 + 5000) / TEST_TIME_SCALE));
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::InitializeHardware() - Done"));
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::ImplementHardwareInterfaceRecoveryProcedures() - Done"));
    ASSERT_TRUE(rig.Stop());

    const std::vector<std::string> calls = rig.Simulator().JournalCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"bnr_Open", "bnr_Open", "bnr_SetDateTime"}),
              std::vector<std::string>(calls.begin(), calls.begin() + 3));
    EXPECT_TRUE(InOrder(rig.Log(),
                        {"Implementing Recovery Procedures for Error m_BnrResult = -1025, 0x0401 : XFS_E_HARDWAREERROR",
                         "Error Recovery Loop Count = 1, Kill and Reload in 5 seconds",
                         "Error Recovery Loop Count = 1, Kill and Reload in 4 seconds",
                         "Error Recovery Loop Count = 1, Kill and Reload in 3 seconds", "BnrInterface:: Calling bnr_Close()",
                         "BnrInterface::bnr_Close() -  m_BnrResult = -1, 0x0001 : BXR_API_NOT_OPENED",
                         "Error Recovery Loop Count = 1, Retry in 10 seconds", "Error Recovery Loop Count = 1, Retry in 6 seconds",
                         "BnrInterface::InitializeHardware() - Retry Open Command", "SetCompletionTimeout() = 1000, bnr_Open()",
                         "First Command Hack - Calling bnr_SetDateTime() After bnr_Open() Successful",
                         "First Command Hack - bnr_SetDateTime() m_BnrResult = 0, 0x0000"}));
    EXPECT_TRUE(InOrder(rig.HardwareErrorHistory(),
                        {"carvell:Open Error: bnr_Open() failed m_BnrResult = -1025, 0x0401 : XFS_E_HARDWAREERROR",
                         "carvell:KillAndReload() Called prior to open retry attempt 0"}));
    EXPECT_FALSE(bnr.m_bNonRecoverableHardwareError);
    EXPECT_EQ(0, bnr.m_BnrResult);
}

TEST(BnrInterface, ADateThatCannotBeSetAfterAReopenCountsAsAFailedAttempt)
{
    InterfaceRig rig("");
    rig.Simulator().ScriptResult(BnrSim::CALL_OPEN, -XFS_E_HARDWAREERROR);
    rig.Simulator().ScriptResult(BnrSim::CALL_SET_DATE_TIME, -XFS_E_FAILURE);
    BnrInterface& bnr = rig.Start();
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::InitializeHardware() - Done"));
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::ImplementHardwareInterfaceRecoveryProcedures() - Done"));
    ASSERT_TRUE(rig.Stop());
    const std::vector<std::string> calls = rig.Simulator().JournalCalls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ((std::vector<std::string>{"bnr_Open", "bnr_Open", "bnr_SetDateTime", "bnr_Close", "bnr_Open", "bnr_SetDateTime"}),
              std::vector<std::string>(calls.begin(), calls.begin() + 6));
    EXPECT_NE(std::string::npos,
              rig.HardwareErrorHistory().find(
                  "carvell:Open Error on Retry:0: bnr_Open() failed m_BnrResult = -1015, 0x03F7 : XFS_E_FAILURE"));
    EXPECT_NE(std::string::npos, rig.Log().find("Error Recovery Loop Count = 2, Kill and Reload in 5 seconds"));
    EXPECT_FALSE(bnr.m_bNonRecoverableHardwareError);
}

TEST(BnrInterface, OpensThatAllFailLatchTheStartupFaultAfterFiveAttempts)
{
    const struct
    {
        const char* szCase;
        bool bWithSimulator;
        int32_t nResult;
    } cases[] = {
        {"a simulator that refuses every open", true, -XFS_E_HARDWAREERROR},
        {"no simulator", false, -XFS_E_NOHARDWARE},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig rig("", testCase.bWithSimulator);
        if (testCase.bWithSimulator)
            rig.Simulator().ScriptResult(BnrSim::CALL_OPEN, testCase.nResult, 6);
        BnrInterface& bnr = rig.Start();
        ASSERT_TRUE(rig.WaitForLog("BnrInterface::InitializeHardware() - Done"));
        ASSERT_TRUE(rig.Stop());
        const std::string strName = BnrInterface::ConvertBnrDefineToString(testCase.nResult);
        EXPECT_EQ(BNR_INITIALIZATION_ERROR, bnr.m_eInterfaceStatus);
        EXPECT_TRUE(bnr.m_bNonRecoverableHardwareError);
        EXPECT_TRUE(bnr.m_bHardwareError);
        EXPECT_EQ("InterfaceError:" + strName, bnr.m_sHardwareErrorKey);
        EXPECT_EQ("Startup Interface Error", bnr.m_sHardwareErrorParm1);
        EXPECT_EQ(strName, bnr.m_sHardwareErrorParm2);
        EXPECT_EQ("", bnr.m_sHardwareErrorParm3);
        const std::string strLog = rig.Log();
        EXPECT_NE(std::string::npos, strLog.find("Error InitializeHardware() - Rtn = " + std::to_string(testCase.nResult)));
        EXPECT_NE(std::string::npos, strLog.find("Error Recovery Loop Count = 5, Retry in 6 seconds"));
        EXPECT_EQ(std::string::npos, strLog.find("Error Recovery Loop Count = 6"));
        EXPECT_NE(std::string::npos, rig.HardwareErrorHistory().find("carvell:KillAndReload() Called prior to open retry attempt 4"));
        EXPECT_NE(std::string::npos, rig.HardwareErrorHistory().find("carvell:Open Error on Retry:4: bnr_Open() failed"));
        EXPECT_TRUE(rig.HasFailureRecord("Error InitializeHardware() - Rtn = " + std::to_string(testCase.nResult)));
        if (testCase.bWithSimulator)
        {
            EXPECT_EQ(6u, rig.Simulator().JournalCalls().size());
        }
    }
}

TEST(BnrInterface, ArmingAWaitSetsItsDeadlineAndClearsOrKeepsTheAwaitedId)
{
    // The object alone: a running interface thread arms and clears the same members.
    InterfaceRig rig("");
    BnrInterface& bnr = rig.StartQuiet();

    const struct
    {
        const char* szCase;
        int32_t nAwaitedBefore;
        bool bClear;
        int32_t nAwaitedAfter;
        const char* szLine; // the id line, or none
    } cases[] = {
        {"clear flag with an awaited id", 7, true, 0, "CLEAR m_BnrResult_ForceCompletionTimeoutValue 7l ( L:"},
        {"no clear flag with an awaited id", 8, false, 8, "Preserving m_BnrResult_ForceCompletionTimeoutValue 8l ( L:"},
        {"no clear flag and no awaited id", 0, false, 0, nullptr},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        bnr.m_BnrResult_ForceCompletionTimeoutValue = testCase.nAwaitedBefore;
        bnr.m_bCurrentOpertaionCompleted = true;
        bnr.SetCompletionTimeout(2500, testCase.szCase, testCase.bClear);
        EXPECT_EQ(testCase.nAwaitedAfter, bnr.m_BnrResult_ForceCompletionTimeoutValue);
        EXPECT_FALSE(bnr.m_bCurrentOpertaionCompleted);
        EXPECT_EQ(2500u, bnr.m_TimeoutInMs);
        const std::string strLog = rig.Log();
        EXPECT_NE(std::string::npos, strLog.find(std::string("SetCompletionTimeout() = 2500, ") + testCase.szCase));
        if (testCase.szLine != nullptr)
        {
            EXPECT_NE(std::string::npos, strLog.find(testCase.szLine));
        }
    }

    // The second arming wins.
    bnr.SetCompletionTimeout(300000, "bnr_Park()", true);
    bnr.m_bCurrentOpertaionCompleted = true;
    bnr.SetCompletionTimeout(1000, "bnr_CashInStart()", true);
    const uint32_t ulNow = GetSystemTimeValue();
    EXPECT_EQ(1000u, bnr.m_TimeoutInMs);
    EXPECT_FALSE(bnr.m_bCurrentOpertaionCompleted);
    // The deadline runs on the test's time scale.
    const uint32_t ulLeft = bnr.m_ulTimeoutExpiry - ulNow;
    EXPECT_LE(ulLeft, 1000u / TEST_TIME_SCALE);
    EXPECT_GE(ulLeft + 10, 1000u / TEST_TIME_SCALE);
}

} // namespace

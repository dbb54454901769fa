// The cash-thread listener and isReadyState, fed records as the access library hands them.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "CashThreadListener.h"
#include "Hostrin.h"
#include "LaneTree.h"
#include "OstrandState.h"

namespace
{

// As much of strText as fits in the field; a text that fills it has no NUL.
template <size_t N>
void Fill(char (&field)[N], const std::string& strText)
{
    std::memcpy(field, strText.data(), std::min(N, strText.size()));
}

// Hands one record to the listener as the library does and gives what it printed.
std::string Deliver(const std::string& strSource, const std::string& strMessage, const std::string& strData)
{
    HostrinCashThreadMessage* pRecord = new HostrinCashThreadMessage();
    Fill(pRecord->Source, strSource);
    Fill(pRecord->Message, strMessage);
    Fill(pRecord->Data, strData);
    testing::internal::CaptureStdout();
    SendMsgForFrameworkCashDlgReceived(pRecord);
    return testing::internal::GetCapturedStdout();
}

std::string Outcome(const std::string& strData)
{
    return Deliver("CashDeviceManager", "CMC_CASH_HARDWARE_MESSAGE", strData);
}

bool Contains(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

class CashThreadListenerTest : public testing::Test
{
protected:
    void SetUp() override { m_tree.Enter(); }

    LaneTree m_tree;
};

} // namespace

TEST_F(CashThreadListenerTest, VersionFromATrimmedSourceIsStoredEchoedAndMovesInitializedToReported)
{
    billAcceptorState = 1;
    const std::string strOutput = Deliver("  NoteAcceptor  ", "DeviceVersion", "Model=SC~VersionInfo=ABC~Variant=USD");
    EXPECT_EQ("ABC", billAcceptorVersion.Get());
    EXPECT_EQ(2, billAcceptorState.load());
    EXPECT_TRUE(Contains(strOutput, ">>>   NoteAcceptor   (DeviceVersion/Model=SC~VersionInfo=ABC~Variant=USD)\n"));
    EXPECT_TRUE(Contains(strOutput, "NoteAcceptor:ABC\n"));
}

TEST_F(CashThreadListenerTest, VersionReportsByStateAndText)
{
    const struct
    {
        const char* szSource;
        const char* szData;
        int nStateBefore;
        const char* szVersion;
        int nStateAfter;
    } cases[] = {
        {"NoteDispenser", "VersionInfo=ABC", 0, "", 2},          // no tilde: empty, still reported
        {"CoinHandler", "VersionInfo=7.1 IsRecycler:true~", 4, "7.1 IsRecycler:true", 4}, // 4 stays
        {"CoinAcceptor", "x~VersionInfo=~", 3, "", 3},
        {"NoteHandler", "VersionInfo=B1~VersionInfo=B2~", 1, "B1", 2},
        {"CoinDispenser", "VersionInfo=CD~", 0, "CD", 2},
    };
    for (const auto& c : cases)
    {
        coinAcceptorState = coinDispenserState = coinHandlerState = billDispenserState = billHandlerState = c.nStateBefore;
        const std::string strOutput = Deliver(c.szSource, "Version", c.szData);
        const zelkString strSource(c.szSource);
        const DeviceVersionText& version = strSource == "NoteDispenser"   ? billDispenserVersion
                                           : strSource == "CoinHandler"   ? coinHandlerVersion
                                           : strSource == "CoinAcceptor"  ? coinAcceptorVersion
                                           : strSource == "NoteHandler"   ? billHandlerVersion
                                                                          : coinDispenserVersion;
        const std::atomic<int>& state = strSource == "NoteDispenser"   ? billDispenserState
                                        : strSource == "CoinHandler"   ? coinHandlerState
                                        : strSource == "CoinAcceptor"  ? coinAcceptorState
                                        : strSource == "NoteHandler"   ? billHandlerState
                                                                       : coinDispenserState;
        EXPECT_EQ(c.szVersion, version.Get()) << c.szSource;
        EXPECT_EQ(c.nStateAfter, state.load()) << c.szSource;
        EXPECT_TRUE(Contains(strOutput, std::string(c.szSource) + ":" + c.szVersion + "\n")) << strOutput;
    }
}

TEST_F(CashThreadListenerTest, VersionOfAnUnknownSourceIsPrintedNotStored)
{
    const std::string strOutput = Deliver("Scanner", "Version", "VersionInfo=9~");
    EXPECT_TRUE(Contains(strOutput, "Scanner:9\n"));
    for (const DeviceVersionText* pVersion : {&billAcceptorVersion, &billDispenserVersion, &billHandlerVersion,
                                              &coinAcceptorVersion, &coinDispenserVersion, &coinHandlerVersion})
        EXPECT_EQ("", pVersion->Get());
}

TEST_F(CashThreadListenerTest, InitializedAnswerSetsOneWhateverCameBefore)
{
    Deliver("NoteAcceptor", "Version", "VersionInfo=ABC~");
    ASSERT_EQ(2, billAcceptorState.load());
    coinDispenserState = 5;
    Deliver("CashDeviceManager", "CashDeviceStatusProperty",
            "Media=Note~DeviceType=ACCEPTOR~Media=Coin~DeviceType=DISPENSER~Property=Initialized~Value=true");
    EXPECT_EQ(1, billAcceptorState.load());
    EXPECT_EQ(1, coinDispenserState.load());
    EXPECT_EQ(0, billDispenserState.load());

    Deliver("CashDeviceManager", "CashDeviceStatusProperty", "Media=Note~DeviceType=DISPENSER~Property=Initialized~Value=false");
    Deliver("Elsewhere", "CashDeviceStatusProperty", "Media=Note~DeviceType=DISPENSER~Property=Initialized~Value=true");
    EXPECT_EQ(0, billDispenserState.load());
}

TEST_F(CashThreadListenerTest, OutcomeMarkersSetTheirDeviceStates)
{
    const struct
    {
        const char* szMarker;
        std::atomic<int>* pState;
        int nState;
        const char* szLine;
    } cases[] = {
        {"FirmwareUpdateSuccessful_MeiNoteAcceptor", &billAcceptorState, 4, "Bill Acceptor update completed successfully!"},
        {"FirmwareUpdateSuccessful_MoneyControlsCoinRecycler", &coinHandlerState, 4, "Coin Handler update completed successfully!"},
        {"LogCreationSuccessful_MoneyControlsCoinRecycler", &coinHandlerLogState, 4, "Coin Handler Log completed successfully!"},
        {"LogCreationFailed_MoneyControlsCoinRecycler", &coinHandlerLogState, 5, "Coin Handler Log Failed!!!!!"},
        {"FirmwareUpdateSuccessful_BrannockMultimediaDispenser", &billDispenserState, 4, "Bill Dispenser update completed successfully!"},
        {"FirmwareUpdateFailed_MeiNoteAcceptor", &billAcceptorState, 5, "Bill Acceptor update failed!!!!"},
        {"FirmwareUpdateFailed_MoneyControlsCoinRecycler", &coinHandlerState, 7, "Coin Handler update failed!!!!"},
        {"FirmwareUpdateFailed_BrannockMultimediaDispenser", &billDispenserState, 5, "Bill Dispenser update failed!!!!"},
        {"CoinSetEmptyFailed_MoneyControlsCoinRecycler", &coinHandlerState, 6, "Coin Handler clear failed!!!!"},
        {"CoinSetEmptySuccessful_MoneyControlsCoinRecycler", &coinHandlerState, 5, "Coin Handler clear completed successfully!"},
    };
    for (const auto& c : cases)
    {
        *c.pState = 3;
        // Another source or message changes nothing.
        Deliver("NoteAcceptor", "CMC_CASH_HARDWARE_MESSAGE", c.szMarker);
        Deliver("CashDeviceManager", "OTHER", c.szMarker);
        EXPECT_EQ(3, c.pState->load()) << c.szMarker;
        const std::string strOutput = Outcome(std::string("Status=") + c.szMarker + "~");
        EXPECT_EQ(c.nState, c.pState->load()) << c.szMarker;
        EXPECT_TRUE(Contains(strOutput, std::string(c.szLine) + "\n")) << strOutput;
    }
}

TEST_F(CashThreadListenerTest, SuccessWinsOverFailureInOneText)
{
    billAcceptorState = 3;
    const std::string strOutput =
        Outcome("FirmwareUpdateFailed_MeiNoteAcceptor~FirmwareUpdateSuccessful_MeiNoteAcceptor");
    EXPECT_EQ(4, billAcceptorState.load());
    EXPECT_FALSE(Contains(strOutput, "failed"));
}

TEST_F(CashThreadListenerTest, ProgressMarkerReplacesTheFlashStatusFile)
{
    const std::string strStatusFile = m_tree.Root() + "/Logs/FLASHSTATUS.TXT";
    Outcome("FirmwareUpdate_MeiNoteAcceptor_PercentDone_100");
    EXPECT_EQ("BillAcceptorFirmwareUpdatePercentDone100", LaneTree::Read(strStatusFile));
    Outcome("FirmwareUpdate_MeiNoteAcceptor_PercentDone_7");
    EXPECT_EQ("BillAcceptorFirmwareUpdatePercentDone7", LaneTree::Read(strStatusFile));
    // A marker cut before its number leaves the percentage empty.
    Outcome("FirmwareUpdate_MeiNoteAcceptor_PercentDone");
    EXPECT_EQ("BillAcceptorFirmwareUpdatePercentDone", LaneTree::Read(strStatusFile));
    EXPECT_EQ(0, billAcceptorState.load());
}

TEST_F(CashThreadListenerTest, ProgressWithoutItsFolderIsReportedAndChangesNothing)
{
    ASSERT_TRUE(m_tree.Remove("Logs"));
    const std::string strOutput = Outcome("FirmwareUpdate_MeiNoteAcceptor_PercentDone_50");
    EXPECT_TRUE(Contains(strOutput, "Flash status file does not exist, not writing percent complete message!!\n"));
    EXPECT_EQ(0, billAcceptorState.load());
}

TEST_F(CashThreadListenerTest, EchoOnlyOutsideTheFlashModes)
{
    const struct
    {
        bool* pFlag;
        bool bEcho;
    } cases[] = {{nullptr, true}, {&CoinHandlerLog, true}, {&BillDispenserFlash, false},
                 {&BillAcceptorFlash, false}, {&CoinHandlerFlash, false}};
    for (const auto& c : cases)
    {
        BillDispenserFlash = BillAcceptorFlash = CoinHandlerFlash = CoinHandlerLog = false;
        if (c.pFlag != nullptr)
            *c.pFlag = true;
        const std::string strOutput = Deliver("Any", "Thing", "Data");
        EXPECT_EQ(c.bEcho, Contains(strOutput, ">>> Any (Thing/Data)\n")) << strOutput;
    }
}

TEST_F(CashThreadListenerTest, CutEmptyOrMarkerlessRecordsChangeNoState)
{
    const std::string strCut(300, 'N');
    std::string strOutput = Deliver(strCut, "Version", "VersionInfo=ABC~");
    EXPECT_TRUE(Contains(strOutput, "cut text")) << strOutput;
    strOutput = Deliver("NoteAcceptor", strCut, "VersionInfo=ABC~");
    EXPECT_TRUE(Contains(strOutput, "cut text")) << strOutput;
    strOutput = Deliver("NoteAcceptor", "Version", std::string(HOSTRIN_DATA_SIZE + 10, 'V'));
    EXPECT_TRUE(Contains(strOutput, "cut text")) << strOutput;
    Deliver("", "", "");
    Deliver("NoteAcceptor", "Version", "Version=ABC~");
    SendMsgForFrameworkCashDlgReceived(nullptr);
    EXPECT_EQ(0, billAcceptorState.load());
    EXPECT_EQ("", billAcceptorVersion.Get());
}

TEST_F(CashThreadListenerTest, RestartMarkerRestartsTheFrameworkFromTheCallbackAndKeepsTheCaptures)
{
    m_tree.Write("Capture/Hostrin0.cpt", "capture 0");
    m_tree.Write("Capture/Hostrin0prev.cpt", "older capture 0");
    m_tree.Write("Capture/Hostrin2.cpt", "capture 2");
    // The first start asks for a restart; the restarted framework reports a version.
    m_tree.SetScript({"InitializeFramework|*|1|0|CashDeviceManager|CMC_CASH_HARDWARE_MESSAGE|"
                      "FirmwareUpdateRestart_MeiNoteAcceptor",
                      "InitializeFramework|*|2|0|NoteAcceptor|Version|VersionInfo=AFTER~"});
    SetCashThreadMessageEventListener(&SendMsgForFrameworkCashDlgReceived);
    InitializeFramework(HOSTRIN_CONFIG_NAME);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (billAcceptorVersion.Get() != "AFTER" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ShutdownFramework();

    EXPECT_EQ("AFTER", billAcceptorVersion.Get());
    const std::vector<std::string> expected{"SetCashThreadMessageEventListener", "InitializeFramework|..\\Config\\Hostrin",
                                            "ShutdownFramework", "InitializeFramework|..\\Config\\Hostrin",
                                            "ShutdownFramework"};
    EXPECT_EQ(expected, m_tree.Calls());
    EXPECT_EQ("capture 0", LaneTree::Read(m_tree.Root() + "/Capture/Hostrin0prev.cpt"));
    EXPECT_EQ("capture 2", LaneTree::Read(m_tree.Root() + "/Capture/Hostrin2prev.cpt"));
    EXPECT_EQ("", LaneTree::Read(m_tree.Root() + "/Capture/Hostrin1prev.cpt"));
}

TEST_F(CashThreadListenerTest, ReadinessBySideAndLevelAsksAgainForDevicesAtZero)
{
    const struct
    {
        int nLevel;
        const char* szKind;
        int billAcceptor, billDispenser, billHandler, coinAcceptor, coinDispenser, coinHandler;
        bool bReady;
        std::vector<std::string> asked; // media and device type, in the order asked
    } cases[] = {
        {1, "coin", 0, 0, 0, 0, 0, 2, true,
         {"Coin|ACCEPTOR_AND_DONT_CARE", "Note|ACCEPTOR_AND_DONT_CARE", "Coin|DISPENSER_AND_DONT_CARE",
          "Note|DISPENSER_AND_DONT_CARE"}},
        {2, "both", 2, 2, 0, 0, 0, 4, true, {"Coin|ACCEPTOR_AND_DONT_CARE", "Coin|DISPENSER_AND_DONT_CARE"}},
        {2, "note", 2, 2, 0, 2, 1, 0, false, {}},
        {1, "bill", 1, 0, 0, 1, 1, 0, false, {"Note|DISPENSER_AND_DONT_CARE"}},
        {1, "bill", 0, 0, 1, 1, 1, 0, true, {"Note|ACCEPTOR_AND_DONT_CARE", "Note|DISPENSER_AND_DONT_CARE"}},
        {2, "coin", 1, 1, 0, 2, 2, 1, true, {}},
    };
    for (const auto& c : cases)
    {
        std::remove(m_tree.LogFile().c_str());
        billAcceptorState = c.billAcceptor;
        billDispenserState = c.billDispenser;
        billHandlerState = c.billHandler;
        coinAcceptorState = c.coinAcceptor;
        coinDispenserState = c.coinDispenser;
        coinHandlerState = c.coinHandler;
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.bReady, isReadyState(c.nLevel, c.szKind)) << c.szKind << " " << c.nLevel;
        const std::string strOutput = testing::internal::GetCapturedStdout();
        std::vector<std::string> asked;
        for (const std::string& strCall : m_tree.Calls())
            asked.push_back(strCall.substr(strCall.find('|') + 1, strCall.rfind('|') - strCall.find('|') - 1));
        EXPECT_EQ(c.asked, asked) << c.szKind << " " << c.nLevel;
        char szLine[128];
        std::snprintf(szLine, sizeof(szLine), "\nbill acceptor=%d  dispenser=%d handler=%d  coin acceptor=%d dispenser=%d handler=%d\n",
                      c.billAcceptor, c.billDispenser, c.billHandler, c.coinAcceptor, c.coinDispenser, c.coinHandler);
        EXPECT_EQ(szLine, strOutput);
    }
}

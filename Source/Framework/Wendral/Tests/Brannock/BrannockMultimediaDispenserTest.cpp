// The Brannock note dispenser device with the dispenser thread over the library stand-in:
// the start-up sequence, the port ids, the status replies and their poll, the dispense
// reply, malformed replies, and the local-data reset.
#include <gtest/gtest.h>

#include <cstring>

#include "Brannock/BrannockDeviceFixture.h"
#include "StatusDetailType.h"

using BrannockTesting::BrannockDeviceTest;

namespace
{

// The entries of one name in a worker table, read from a copy: the table itself is no
// WorkerTablePeek, so it is never cast to one.
struct WorkerTablePeek : WorkerFunctionTable
{
    explicit WorkerTablePeek(const WorkerFunctionTable& table) : WorkerFunctionTable(table) {}

    // Every entry is looked at instead of stopping at the first match, so a name registered twice
    // gives 2 and an unknown name gives 0.
    static size_t Entries(const WorkerFunctionTable& table, const char* szName)
    {
        const WorkerTablePeek peek(table);
        size_t nEntries = 0;
        for (const auto& entry : peek.m_FunctionList)
            nEntries += entry.FuncName == szName ? 1 : 0;
        return nEntries;
    }
};

} // namespace

TEST_F(BrannockDeviceTest, TheStartUpOpensCollectsTheCassettesInitialisesAndPolls)
{
    // A fatal assertion inside a helper only leaves that helper. The wrapper ends the test too, so
    // m_pDevice is not used after a failed start.
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    EXPECT_EQ("3", std::string(m_pDevice->GetPortID()));
    // The capture has to begin before the start-up, because the threshold warning checked at the
    // end is written while the start-up runs.
    testing::internal::CaptureStdout();
    RunStartUp();
    const std::string strOutput = testing::internal::GetCapturedStdout();
    // The string is compared whole, so order and repeats both count: 'I' comes first and once, '1'
    // comes four times in a row, and '0' comes both near the start and last.
    EXPECT_EQ("I01111370", m_pCashThread->m_strRequests);
    EXPECT_TRUE(m_pDevice->IsCommInitialized());
    EXPECT_TRUE(m_pDevice->IsInitialized());
    EXPECT_FALSE(m_pDevice->IsRequestingCassetteInfo());
    // Fatal on purpose: back() on an empty vector is undefined. The size check before the cassette
    // loop guards its indexing in the same way.
    ASSERT_FALSE(m_vStartTriggers.empty());
    EXPECT_EQ("EVT_DEVICE_STATUS", m_vStartTriggers.back());
    // Types 1 to 4 are the letters A to D, completed from the configuration.
    ASSERT_EQ(4u, m_pDevice->Cassettes().size());
    const char* aLetters[] = {"A", "B", "C", "D"};
    const int aValues[] = {500, 2000, 1000, 5000};
    for (int nPos = 0; nPos < 4; ++nPos)
    {
        const BKDCassetteStr& cassette = m_pDevice->Cassettes()[static_cast<size_t>(nPos)];
        EXPECT_EQ(nPos, cassette.iPosition);
        EXPECT_EQ(aLetters[nPos], std::string(cassette.sCassetteConfigDecode));
        EXPECT_EQ(aValues[nPos], cassette.iCassetteDenomination);
        // Positions count from 0 but the register is a character counted from '1', so position 0
        // has '1' and position 3 has '4'.
        EXPECT_EQ('1' + nPos, cassette.cassReg);
    }
    // The device initialisation carried the thresholds, a long one of 300 as its low byte.
    const ARFInitPrm_t init = ArcaFSim::LastInitPrm();
    // 300 is 256 + 44, so 44 is what remains in one byte. The 150 of the next cassette fits and
    // arrives unchanged.
    EXPECT_EQ(44, init.billLengthLongThr[0]);
    EXPECT_EQ(150, init.billLengthLongThr[1]);
    EXPECT_EQ(100, init.billLengthShortThr[3]);
    EXPECT_EQ(12, init.billThickness[2]);
    // Only indexes 0 to 3 have a cassette; the entry after them must stay zero.
    EXPECT_EQ(0, init.billLengthLongThr[4]);
    EXPECT_EQ(0, init.specialSpecification);
    EXPECT_FALSE(m_pDevice->PolymerForCurrency("USD"));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOutput, {"BKD: Cassette A long threshold 300 does not fit its byte, 44 is sent"}))
        << strOutput;
    // The poll: 5000 ms while the link was closed, 2000 ms after the status reply.
    const std::vector<std::string>& vTimers = m_pCashThread->m_vTimers;
    // The closed-link poll may stand anywhere among the timer calls, so it is searched for; the
    // 2000 ms one must be the last call made.
    EXPECT_NE(vTimers.end(), std::find(vTimers.begin(), vTimers.end(), "SET 2007 5000"));
    ASSERT_FALSE(vTimers.empty());
    EXPECT_EQ("SET 2007 2000", vTimers.back());
}

TEST_F(BrannockDeviceTest, APortIsTakenAsTheThreadTakesItSoRepliesReachTheDevice)
{
    struct Case
    {
        std::string strConfigured;
        std::vector<const char*> vNodes;
        std::string strPort;
    };
    const Case cases[] = {
        {"COM3", {}, "3"},
        {"/dev/disp0", {}, "/dev/disp0"},
        {"Auto-detect", {"ttyUSB-04c5:1090", "disp0"}, (m_devices / "disp0").string()},
        {"Auto-detect", {}, "Auto-detect"},
    };
    for (const Case& c : cases)
    {
        // The folder is emptied for each case, or a node left by the case before could satisfy the
        // search of the last one, which expects to find nothing.
        std::filesystem::remove_all(m_devices);
        std::filesystem::create_directory(m_devices);
        for (const char* szNode : c.vNodes)
            WriteFile(m_devices / szNode, "");
        // A new device for each case, so that no port found earlier is carried over.
        BrannockMultimediaDispenser device(nullptr, "Tests", "NoteOut");
        device.InitializeDevice(c.strConfigured.c_str());
        EXPECT_EQ(c.strPort, std::string(device.GetPortID())) << c.strConfigured;
    }
    // Still "Auto-detect": the next look searches again.
    BrannockMultimediaDispenser device(nullptr, "Tests", "NoteOut");
    device.InitializeDevice("Auto-detect");
    WriteFile(m_devices / "ttyUSB-04c5:1090", "");
    WriteFile(m_devices / "disp0", "");
    // Both nodes were written after InitializeDevice returned, so this path can only come from a
    // search made by GetPortID itself.
    EXPECT_EQ((m_devices / "disp0").string(), std::string(device.GetPortID()));
}

TEST_F(BrannockDeviceTest, AnEqualStatusReplyClearsTheChangeAndThePollIsSetAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    // A copy of the reply the device already holds: sent back untouched it is equal, and each
    // later step alters one field of it.
    ARFStatusRepl_t status = m_pDevice->LastStatusReply();
    m_pCashThread->m_vTimers.clear();
    m_pDevice->InternalRequestStatus();
    // Cleared a second time so that a timer set by the request is not counted; what remains below
    // was set by the reply alone.
    m_pCashThread->m_vTimers.clear();
    EXPECT_EQ("", Reply('0', status));
    EXPECT_FALSE(m_pDevice->IsChanged());
    EXPECT_EQ((std::vector<std::string>{"SET 2007 2000"}), m_pCashThread->m_vTimers);

    // A different reply counts as a change and is an event.
    status.common.sbReg1 = 0x40;
    EXPECT_EQ("EVT_DEVICE_STATUS", Reply('0', status));
    EXPECT_TRUE(m_pDevice->IsChanged());

    // In calibration mode: the pom level, the calibration event and the faster poll.
    m_pDevice->SetCalibrationMode(true);
    m_pCashThread->m_vTimers.clear();
    // The register value set above is still in the record, so the level is the only field that
    // differs from the previous reply.
    status.common.pomLevel = 229;
    EXPECT_EQ("EVT_CALIBRATION_STATUS", Reply('0', status));
    EXPECT_EQ((std::vector<std::string>{"SET 2007 500"}), m_pCashThread->m_vTimers);
    EXPECT_NE(std::string::npos, std::string(m_pDevice->GetGeneralDispenserStatus()).find("CALIBRATION_DATA:229"));
}

TEST_F(BrannockDeviceTest, NotesWaitingForTheCustomerAreAnnouncedOnceEachWay)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    ARFStatusRepl_t status = m_pDevice->LastStatusReply();
    m_pCashThread->m_vSelf.clear();
    status.common.sensReg3 = 0x10;
    // Each state is sent twice. The first reply brings the change and the second repeats it, so
    // four replies must give just two messages.
    Reply('0', status);
    Reply('0', status);
    status.common.sensReg3 = 0;
    Reply('0', status);
    Reply('0', status);
    std::vector<std::string> vMessages;
    // Commands other than the GUI notices may be in the same list, so only those with the prefix
    // at position 0 are compared.
    for (const std::string& strCommand : m_pCashThread->m_vSelf)
        if (strCommand.rfind("NotifyGui_", 0) == 0)
            vMessages.push_back(strCommand);
    EXPECT_EQ((std::vector<std::string>{"NotifyGui_BillsAvailableForCustomer", "NotifyGui_BillsTakenByCustomer"}),
              vMessages);
}

TEST_F(BrannockDeviceTest, ADispenseReplyBooksNotesPerCassetteAndEndsTheDispense)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    ARFDispByAmountRepl_t reply = {};
    reply.common.positive = 1;
    reply.dispensed[0] = 2;
    // The rejected note is in position 2, whose denomination is 1000. It must appear in the reject
    // detail but not in the dispensed value.
    reply.rejected[2] = 1;
    reply.amountDispensed = 10;
    m_pDevice->ClearStatusMessages();
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Reply('2', reply));
    // Two notes of 500 make 1000, which agrees with the reply's amount of 10 at 100 to the unit.
    // Counting the rejected note as well would give 2000.
    EXPECT_EQ(1000, m_pDevice->DispensedValue());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE, m_pDevice->GetDispenserState().Value());
    const std::string strStatus = m_pDevice->GetGeneralDispenserStatus();
    EXPECT_NE(std::string::npos, strStatus.find("Dispense-0-Count:2,Dispense-0-Denom:500,Dispense-0-Letter:A")) << strStatus;
    EXPECT_NE(std::string::npos, strStatus.find("Reject-2-Count:1,Reject-2-Denom:1000,Reject-2-Letter:C")) << strStatus;
    EXPECT_NE(std::string::npos, std::string(m_pDevice->GetDispensedDetail()).find("500"));
    EXPECT_NE(std::string::npos, std::string(m_pDevice->GetRejectDetail()).find("1000"));
}

TEST_F(BrannockDeviceTest, UnknownAndShortRepliesChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    // This must be a copy and not a reference: the comparison at the end would otherwise set the
    // device's record against itself.
    const ARFStatusRepl_t before = m_pDevice->LastStatusReply();
    m_pCashThread->m_vTimers.clear();
    testing::internal::CaptureStdout();
    unsigned char aUnknown[] = {'X', 1, 2};
    EXPECT_EQ("", std::string(m_pDevice->ProcessDeviceData(aUnknown, sizeof(aUnknown))));
    // The code is a known one but the payload is too short for a status record. The 0xFF bytes
    // would show in the held reply if part of it were copied.
    unsigned char aShort[10] = {'0', 0xFF, 0xFF};
    EXPECT_EQ("", std::string(m_pDevice->ProcessDeviceData(aShort, sizeof(aShort))));
    unsigned char aShortError[] = {'E', '0'};
    EXPECT_EQ("", std::string(m_pDevice->ProcessDeviceData(aShortError, sizeof(aShortError))));
    const std::string strOutput = testing::internal::GetCapturedStdout();
    // The log gives the unknown code in hexadecimal: 'X' is 0x58.
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOutput, {"Invalid ProcessDeviceData message for BrannockMultimediaDispenser - 58"}))
        << strOutput;
    EXPECT_EQ(0, std::memcmp(&before, &m_pDevice->LastStatusReply(), sizeof(before)));
    EXPECT_TRUE(m_pCashThread->m_vTimers.empty());
    EXPECT_TRUE(m_pDevice->Errors().empty());
}

TEST_F(BrannockDeviceTest, TheLinkOpenedAgainAfterUseStartsOverAndTheWorkersStayRegisteredOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    RunStartUp();
    // An error held, as a failed request leaves it.
    BKDErrorStr error = {};
    error.cMessageType = '2';
    error.iErrorCode = ARF_ERR_MECHERR;
    // Four characters are copied without a terminator, and the device must still give the code
    // back as exactly "F809".
    std::memcpy(error.chErrCode, "F809", 4);
    Reply('E', error);
    ASSERT_EQ(1u, m_pDevice->Errors().size());
    EXPECT_EQ("F809", std::string(m_pDevice->Errors()[0].sErrorCode));

    m_pCashThread->m_strRequests.clear();
    // The requests recorded during the start-up and their outstanding count are dropped, so the
    // 'I' expected below belongs to the reopened link.
    m_pCashThread->m_nOutstanding = 0;
    const unsigned char aOpened[] = {'I'};
    // The message is the code alone, with a length of 1. The cast is needed because
    // ProcessDeviceData takes a pointer to non-const data.
    EXPECT_EQ("", std::string(m_pDevice->ProcessDeviceData(const_cast<unsigned char*>(aOpened), 1)));
    // The reset cleared the link flag too: the status request is an attempt to open.
    EXPECT_EQ("I", m_pCashThread->m_strRequests);
    EXPECT_FALSE(m_pDevice->IsInitialized());
    EXPECT_TRUE(m_pDevice->Errors().empty());
    // Four and not eight: starting over must not add the cassettes to those already listed. The
    // worker names below are held to the same rule.
    EXPECT_EQ(4u, m_pDevice->Cassettes().size());
    for (const char* szName : {"ProcessDispenseLog", "CalibrationMode", "UpdateFirmware"})
        EXPECT_EQ(1u, WorkerTablePeek::Entries(m_pDevice->WorkerFunctions(), szName)) << szName;
    Pump();
}

TEST_F(BrannockDeviceTest, TheFirstNoteMapOfTheCurrencyDecidesPolymer)
{
    // With true as the second argument USD counts as polymer, whereas the plain StartDevice() of
    // the first test leaves it false.
    ASSERT_NO_FATAL_FAILURE(StartDevice("COM3", true));
    EXPECT_TRUE(m_pDevice->PolymerForCurrency("USD"));
    EXPECT_TRUE(m_pDevice->PolymerForCurrency("EUR"));
    EXPECT_FALSE(m_pDevice->PolymerForCurrency("GBP"));
    // The flag is taken before the start-up because the initialisation sent there carries it:
    // specialSpecification is 1 here and 0 in the first test.
    m_pDevice->TakeUsdPolymerFlag();
    EXPECT_TRUE(m_pDevice->IsPolymerEnabled());
    RunStartUp();
    EXPECT_EQ(1, ArcaFSim::LastInitPrm().specialSpecification);
}

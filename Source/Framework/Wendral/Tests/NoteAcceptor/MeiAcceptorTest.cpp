// The MEI note acceptor on its own, driven as the cash machine and the state table drive
// it: its polls and requests, status decoding and its triggers, accepting a note into a
// tender, expanded notes, the version query, control, port loss and the timers.
#include <gtest/gtest.h>

#include <cstdio>

#include "CapturedOutput.h"
#include "MeiAcceptorFixture.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

using MeiTesting::Bytes;
using MeiTesting::MeiAcceptorTest;
using MeiTesting::MeiThread;
using MeiTesting::TestMei;
using ThreadTreeTesting::HasLine;

TEST_F(MeiAcceptorTest, TheFirstPollWaitsForTheAcceptorAndLaterPollsFollowTheErrorList)
{
    TestMei& mei = Acceptor();
    // The enable byte: 0x80 | 01 | 02 of the token map, bit 7 cleared.
    mei.EnableAcceptor();
    mei.SendActiveMessage();
    EXPECT_EQ((std::vector<std::string>{"10 03 0C 00 poll 20000/10000"}), TakeSent());

    // The first status reply: revision from d5, the bezel command; its answer marks the
    // device initialised and polls with the normal timing.
    EXPECT_FALSE(mei.GetDeviceInitialized());
    Reply(Status(0x01, 0x10, 0x00, 0x4A));
    EXPECT_EQ("4A", std::string(mei.VersionInfo().sRevision));
    EXPECT_EQ((std::vector<std::string>{"60 01 00 11"}), TakeSent());
    Reply(Bytes({0x61, 0x00}));
    EXPECT_TRUE(mei.GetDeviceInitialized());
    EXPECT_EQ((std::vector<std::string>{"10 03 0C 00 poll 250/250"}), TakeSent());

    // An error listed (cassette removed): the slower poll.
    Reply(Status(0x01, 0x00, 0x00));
    mei.SendActiveMessage();
    EXPECT_EQ((std::vector<std::string>{"10 03 0C 00 poll 500/1000"}), TakeSent());
    mei.DisableAcceptor();
    EXPECT_EQ((std::vector<std::string>{"10 00 0C 00 poll 500/1000"}), TakeSent());
}

TEST_F(MeiAcceptorTest, StatusRepliesRaiseTheStatusEventOnlyWhenChangedOrAskedFor)
{
    TestMei& mei = Acceptor();
    Started();
    TakeSent();
    // The example reply: stacked, cassette present, no denomination.
    EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Bytes({0x21, 0x10, 0x10, 0x00, 0x00, 0x4A, 0x12})));
    EXPECT_EQ(0x101000u, mei.StatusWord());
    const struct
    {
        std::string strReply;
        bool bAsk;
        const char* szTrigger;
    } rows[] = {
        {Status(0x01, 0x10, 0x00), false, "EVT_DEVICE_STATUS"},
        {Status(0x01, 0x10, 0x00), false, ""},
        // Only the bit differs: the same status.
        {Bytes({0x21, 0x01, 0x10, 0x00, 0x00, 0x00, 0x12}), false, ""},
        {Status(0x01, 0x10, 0x00), true, "EVT_DEVICE_STATUS"},
        {Status(0x01, 0x10, 0x00), false, ""},
        {Status(0x04, 0x10, 0x00), false, "EVT_DEVICE_STATUS"},
    };
    int nRow = 0;
    for (const auto& row : rows)
    {
        if (row.bAsk)
            mei.RequestStatus();
        EXPECT_EQ(row.szTrigger, Reply(row.strReply)) << "row " << nRow++;
    }
    EXPECT_EQ(0x41000u, mei.StatusWord());
}

TEST_F(MeiAcceptorTest, StatusBitsBecomeStatusMessagesAndErrorDetails)
{
    TestMei& mei = Acceptor();
    Started();
    const struct
    {
        int d0, d1, d2;
        const char* szMessage;
        const char* szError; // null: none listed
    } rows[] = {
        {0x01, 0x00, 0x00, "CASSETTE_REMOVED", "CASSETTE_REMOVED"},
        {0x01, 0x18, 0x00, "CASSETTE_FULL", "CASSETTE_FULL"},
        {0x01, 0x14, 0x00, "JAMMED", "JAMMED"},
        {0x01, 0x30, 0x00, "BILL_STUCK", "BILL_STUCK"},
        {0x01, 0x10, 0x01, "RESET_MODE", "RESET_MODE"},
        {0x01, 0x10, 0x04, "CRITICAL_ERROR", "HARDWARE_ERROR"},
        {0x01, 0x10, 0x40, "CRITICAL_ERROR", "OFFLINE"},
        {0x01, 0x50, 0x00, "DISABLED", "CALIBRATION_MODE"},
        {0x01, 0x12, 0x00, "REJECTED", nullptr},
        {0x01, 0x11, 0x00, "CHEAT", nullptr},
        {0x01, 0x10, 0x00, "DISABLED", nullptr},
    };
    for (const auto& row : rows)
    {
        mei.ClearStatusMessages();
        mei.GetDeviceErrorList()->ClearStatusDetail();
        Reply(Status(row.d0, row.d1, row.d2));
        EXPECT_NE(std::string::npos, std::string(mei.GetGeneralAcceptorStatus()).find(row.szMessage))
            << row.szMessage << " in " << mei.GetGeneralAcceptorStatus();
        if (row.szError != nullptr)
        {
            EXPECT_TRUE(HasError(row.szError)) << row.szError;
        }
        else
            EXPECT_EQ(0, mei.GetDeviceErrorList()->GetStatusDetailLength()) << row.szMessage;
    }
    mei.ClearStatusMessages();
    mei.EnableAcceptor();
    Reply(Status(0x01, 0x10, 0x00));
    EXPECT_EQ("ENABLED", std::string(mei.GetGeneralAcceptorStatus()));
}

TEST_F(MeiAcceptorTest, ANoteInEscrowIsStackedAndTheStackedNoteTendered)
{
    const struct
    {
        const char* szCurrency;
        int nDenomination; // d2 with the note's index
        const char* szTender; // null: nothing tendered
    } rows[] = {
        {"EUR", 0x28, "CashCollected 5000"},
        {"EUR", 0x08, "CashCollected 500"},
        {"SEK", 0x20, "CashCollected 50000"},
        // No translation: code 0, not tendered although the map holds a token 0x00.
        {"XYZ", 0x08, nullptr},
        // An index the map does not hold.
        {"EUR", 0x18, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szCurrency + std::string(" ") + std::to_string(row.nDenomination));
        TearDown();
        SetUp();
        TestMei& mei = Acceptor(row.szCurrency);
        Started();
        mei.EnableAcceptor();
        TakeSent();
        // Escrow: the stack command becomes the active message.
        EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Status(0x04, 0x10, 0x00)));
        EXPECT_EQ(0, UpdateStatus("DEVICE_NORMAL"));
        EXPECT_EQ((std::vector<std::string>{"10 7F 2C 00 poll 250/250"}), TakeSent());
        EXPECT_TRUE(m_pMei->m_vSelf.empty());
        // Stacked: tendered once, then disabled.
        EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Status(0x10, 0x10, row.nDenomination)));
        std::string strOut = CapturedOutputOf([&] { UpdateStatus("DEVICE_NORMAL"); });
        std::vector<std::string> vSelf = SelfCommands();
        if (row.szTender != nullptr)
        {
            EXPECT_EQ((std::vector<std::string>{row.szTender}), vSelf);
            EXPECT_FALSE(m_pManager->GetForceCashMaint());
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{"CashDeviceContainsErrors"}), vSelf);
            EXPECT_TRUE(HasLine(strOut, {"Stacked Bill of unknown VALUE"})) << strOut;
            EXPECT_TRUE(m_pManager->GetForceCashMaint());
        }
        if (std::string(row.szCurrency) == "XYZ")
        {
            EXPECT_TRUE(HasLine(strOut, {"MEI Translate missing for currency: XYZ"})) << strOut;
        }
        EXPECT_FALSE(mei.Accepting());
        // A note of unknown value resets the acceptors.
        if (row.szTender != nullptr)
        {
            EXPECT_EQ((std::vector<std::string>{"10 00 0C 00 poll 250/250"}), TakeSent());
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{"60 7F 7F 7F", "10 00 0C 00 poll 250/250"}), TakeSent());
        }
    }
}

TEST_F(MeiAcceptorTest, AStackedReportInTheFirstReplySinceStartUpIsNotTenderedAgain)
{
    TestMei& mei = Acceptor();
    mei.EnableAcceptor();
    // A restarted lane: its first reply is the acceptor's repeat of a stacked report.
    std::string strOut;
    EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Status(0x10, 0x10, 0x28)));
    strOut = CapturedOutputOf([&] { EXPECT_EQ(0, UpdateStatus("DEVICE_NORMAL")); });
    EXPECT_TRUE(HasLine(strOut, {"Stacked Bill reported at start-up not tendered"})) << strOut;
    EXPECT_TRUE(SelfCommands().empty());
    EXPECT_FALSE(m_pManager->GetForceCashMaint());
    // Later stacked reports are tendered.
    Reply(Bytes({0x60, 0x00}));
    mei.EnableAcceptor();
    Reply(Status(0x01, 0x10, 0x00));
    Reply(Status(0x10, 0x10, 0x28));
    UpdateStatus("DEVICE_NORMAL");
    EXPECT_EQ((std::vector<std::string>{"CashCollected 5000"}), SelfCommands());
}

TEST_F(MeiAcceptorTest, TheDenominationFieldTranslatesToTheTokenCodeOfTheCurrency)
{
    TestMei& mei = Acceptor();
    const struct
    {
        const char* szCurrency;
        uint32_t ulStatus;
        int nCode;
    } rows[] = {
        {"EUR", 0x28, 0x38}, {"EUR", 0x30, 0x80}, {"SEK", 0x20, 0x88}, {"SEK", 0x08, 0x28},
        {"USD", 0x38, 0x38}, {"AUD", 0x80, 0xC0}, {"GBP", 0x08, 0x10}, {"PLN", 0x08, 0x20},
        {"XYZ", 0x08, 0x00},
    };
    for (const auto& row : rows)
    {
        mei.SetCurrency(row.szCurrency);
        EXPECT_EQ(row.nCode, mei.TranslateDenominationToken(row.ulStatus | 0x101000)) << row.szCurrency;
    }
}

TEST_F(MeiAcceptorTest, AnExpandedNoteIsTenderedByItsValueAtOnce)
{
    TestMei& mei = Acceptor("USD");
    EXPECT_TRUE(mei.UseExpanded());
    auto expanded = [](const std::string& strValue) {
        std::string strReply = Bytes({0x71}) + "USDxxxxxxxx" + strValue;
        return strReply;
    };
    const struct
    {
        std::string strValue;
        const char* szTender;
    } rows[] = {
        {"005+01", "CashCollected 5000"}, // disabled token: tendered all the same
        {"005-01", nullptr},               // 0: no token of that value
        {"005+00", "CashCollected 500"},
        {"005-00", "CashCollected 500"},
    };
    for (const auto& row : rows)
    {
        m_pMei->m_vSelf.clear();
        EXPECT_EQ("", Reply(expanded(row.strValue))) << row.strValue;
        if (row.szTender != nullptr)
        {
            EXPECT_EQ((std::vector<std::string>{row.szTender}), SelfCommands()) << row.strValue;
        }
        else
        {
            EXPECT_TRUE(SelfCommands().empty()) << row.strValue;
        }
    }
    EXPECT_EQ(0u, mei.StatusWord());
}

TEST_F(MeiAcceptorTest, AnExpandedValueThatCannotBeANoteIsRefusedWithItsBytesAndTheAcceptorGoesOn)
{
    TestMei& mei = Acceptor("USD");
    Started();
    TakeSent();
    const uint32_t ulStatus = mei.StatusWord();
    const std::string strHead = Bytes({0x71, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const struct
    {
        const char* szValue;
        const char* szWhy;
    } rows[] = {
        {"005-64", "the power of ten wraps to 0 in 64 bits: a division by zero"},
        {"005+64", "the power wraps"},
        {"001+19", "the power overflows 64 bits"},
        {"999+08", "past any note"},
        {"001+08", "past any note though it would fit"},
        {"999+05", "fits no token value (99900000000)"},
        {"005-08", "past any note, though it divides to 0"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szWhy);
        m_pMei->m_vSelf.clear();
        std::string strTrigger = "x";
        const std::string strOut = CapturedOutputOf([&] { strTrigger = Reply(strHead + row.szValue); });
        EXPECT_EQ("", strTrigger);
        std::string strHex;
        for (unsigned char c : strHead + row.szValue)
        {
            char szByte[3];
            std::snprintf(szByte, sizeof(szByte), "%02X", c);
            strHex += szByte;
        }
        EXPECT_TRUE(HasLine(strOut, {"MEI expanded note reply refused", "is no note value; bytes " + strHex})) << strOut;
        EXPECT_FALSE(HasLine(strOut, {"Resulting Value"})) << strOut;
        EXPECT_TRUE(SelfCommands().empty()) << ::testing::PrintToString(SelfCommands());
    }
    // The acceptor goes on: the next good note is tendered.
    m_pMei->m_vSelf.clear();
    EXPECT_EQ("", Reply(strHead + "005+00"));
    EXPECT_EQ((std::vector<std::string>{"CashCollected 500"}), SelfCommands());
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(ulStatus, mei.StatusWord());
}

TEST_F(MeiAcceptorTest, RepliesTooShortForWhatIsReadAreLoggedAndIgnored)
{
    TestMei& mei = Acceptor();
    Started();
    TakeSent();
    const struct
    {
        std::string strReply;
        const char* szLine;
    } rows[] = {
        {Bytes({0x21, 0x10, 0x10, 0x00, 0x00, 0x4A}), "MEI status reply of 6 bytes is too short; ignored"},
        {Bytes({0x71}) + "USDxxxxxxxx005+0", "MEI expanded note reply of 17 bytes is too short; ignored"},
        {Bytes({0x51, 0x00, 0x00, 0x02}), "MEI firmware reply of 4 bytes is too short; ignored"},
        {Bytes({0x61, 0x01}), "MEI CRC answer of 2 bytes is too short; ignored"},
        {Bytes({0x31, 0x00}), "CAD_MEI_2_CMC_BILL_ACCEPTOR invalid message type  -  48"},
    };
    for (const auto& row : rows)
    {
        std::string strTrigger = "x";
        const std::string strOut = CapturedOutputOf([&] { strTrigger = Reply(row.strReply); });
        EXPECT_EQ("", strTrigger) << row.szLine;
        EXPECT_TRUE(HasLine(strOut, {row.szLine})) << strOut;
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(SelfCommands().empty());
    EXPECT_EQ(0x11000u, mei.StatusWord() | 0x10000);
}

TEST_F(MeiAcceptorTest, TheVersionQueryReadsEachItemInTurnAndKeepsWhatItMustConvert)
{
    TestMei& mei = Acceptor();
    Started();
    TakeSent();
    mei.RequestVersionInfo();
    mei.RequestVersionInfo();
    EXPECT_EQ((std::vector<std::string>{"60 00 00 00"}), TakeSent());
    Reply(Bytes({0x61, 0x01, 0x0A, 0x03, 0x0F}));
    EXPECT_EQ("1A3F", std::string(mei.VersionInfo().sCRC));
    Reply(Bytes({0x60}) + "PLZ");
    EXPECT_EQ("PLN", std::string(mei.VersionInfo().sCurrency));
    Reply(Bytes({0x61}) + "123456042");
    Reply(Bytes({0x60}) + std::string("sc83 model\0\0\0\0\0\0\0\0\0\0", 20));
    EXPECT_EQ("SC83 MODEL", std::string(mei.VersionInfo().sModel));
    // A second request while the query runs sends nothing.
    mei.RequestVersionInfo();
    Reply(Bytes({0x61}) + "ABCDEF113");
    EXPECT_EQ((std::vector<std::string>{"60 00 00 08", "60 00 00 0E", "60 00 00 04", "60 00 00 0F",
                                        "10 00 0C 00 poll 250/250"}),
              TakeSent());
    EXPECT_EQ("CRC:1A3F,Currency:PLN,FirmwareVersion:042_113,Model:SC83 MODEL,Revision:12",
              std::string(mei.GetFormattedVersionString()));

    // Answers of the wrong length: the chain goes on with its stand-ins.
    mei.RequestVersionInfo();
    Reply(Bytes({0x61, 0x01, 0x0A, 0x03, 0x0F}));
    Reply(Bytes({0x60}) + "TRL");
    Reply(Bytes({0x61}) + "12345604");
    Reply(Bytes({0x60}) + std::string(19, 'a'));
    Reply(Bytes({0x61}) + "ABCDEF113");
    EXPECT_EQ("TRY", std::string(mei.VersionInfo().sCurrency));
    EXPECT_EQ("?????????", std::string(mei.VersionInfo().sVariantPartNumber));
    EXPECT_EQ("UNKNOWN", std::string(mei.VersionInfo().sModel));
    EXPECT_EQ("EUR", std::string(MeiNoteAcceptor::ConvertCountryCode("EUR")));
    EXPECT_EQ("BGN", std::string(MeiNoteAcceptor::ConvertCountryCode("BGL")));
}

TEST_F(MeiAcceptorTest, AResetIsProbedUntilTheAcceptorAnswers)
{
    TestMei& mei = Acceptor();
    Started();
    TakeSent();
    TakeTimers();
    mei.ResetAcceptor();
    EXPECT_EQ((std::vector<std::string>{"60 7F 7F 7F"}), TakeSent());
    EXPECT_EQ(0, m_pMei->m_vSerial.size());
    std::vector<MeiThread::Timer> vTimers = TakeTimers();
    ASSERT_EQ(1u, vTimers.size());
    EXPECT_EQ(SET_TIMER, vTimers[0].option);
    EXPECT_EQ(2008u, vTimers[0].nId);
    EXPECT_EQ(5000u, vTimers[0].ulLength);
    mei.ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER));
    EXPECT_EQ((std::vector<std::string>{"60 00 0C 00"}), TakeSent());
    EXPECT_EQ(2500, dynamic_cast<SerialCashIOImpl*>(mei.GetCashIOImpl())->GetResponseTimeout());
    EXPECT_EQ(1u, TakeTimers().size());
    // The first status reply ends the reset and polls again.
    Reply(Status(0x01, 0x10, 0x00));
    EXPECT_EQ((std::vector<std::string>{"10 00 0C 00 poll 250/250"}), TakeSent());
    vTimers = TakeTimers();
    ASSERT_FALSE(vTimers.empty());
    EXPECT_EQ(KILL_TIMER, vTimers[0].option);
    // Without a reset the firmware timer polls the disable message.
    mei.ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER));
    EXPECT_EQ((std::vector<std::string>{"10 00 0C 00 poll 1000/1000"}), TakeSent());
}

TEST_F(MeiAcceptorTest, APortLostAfterTheStartUpGraceIsReportedOffline)
{
    const struct
    {
        long lAfter;
        bool bOffline;
    } rows[] = {{10000, false}, {15000, false}, {20000, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lAfter);
        TearDown();
        SetUp();
        TestMei& mei = Acceptor();
        EXPECT_EQ(100000, mei.GetDeviceInitializationTime());
        m_lNow += row.lAfter;
        std::unique_ptr<EventPacket> pLost(ThesselFactory::GetThesselFactory()->GetNewEventPacket(
            EventPacket::COMM_DISCONNECTED_PACKET_ID, "MeiLink"));
        const std::string strOut = CapturedOutputOf([&] { EXPECT_TRUE(mei.ProcessGenericPacket(pLost.get())); });
        EXPECT_EQ(row.bOffline, HasError("OFFLINE"));
        EXPECT_TRUE(HasLine(strOut, {row.bOffline ? "Log OFFLINE for Note Acceptor" : "Suppress OFFLINE"})) << strOut;
        EXPECT_FALSE(mei.GetAcceptorDeviceOnline());
        EXPECT_EQ((std::vector<std::string>{"CashDeviceContainsErrors"}), SelfCommands());
        const unsigned int nBits = m_pManager->GetDevicesResponse();
        EXPECT_EQ(CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_ERROR,
                  nBits & (CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_ERROR));
    }
}

TEST_F(MeiAcceptorTest, AnAcceptorTheCommLayerGaveUpOnStartsAfreshWhenItsPortComesBack)
{
    TestMei& mei = Acceptor();
    Started();
    mei.EnableAcceptor();
    TakeSent();
    std::unique_ptr<SimpleEventPacket> pError(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(
        EventPacket::COMM_ERROR_PACKET_ID, "MeiLink", "ERROR_NO_DEVICE_RESPONSE"));
    std::string strOut = CapturedOutputOf([&] { EXPECT_TRUE(mei.ProcessGenericPacket(pError.get())); });
    EXPECT_TRUE(HasLine(strOut, {"COMM_ERROR received: ERROR_NO_DEVICE_RESPONSE"})) << strOut;
    std::unique_ptr<EventPacket> pLost(ThesselFactory::GetThesselFactory()->GetNewEventPacket(
        EventPacket::COMM_DISCONNECTED_PACKET_ID, "MeiLink"));
    mei.ProcessGenericPacket(pLost.get());
    EXPECT_TRUE(TakeSent().empty());
    std::unique_ptr<SerialDataPacket> pBack(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::DEVICE_CONNECTED_PACKET_ID, "MeiLink"));
    EXPECT_TRUE(mei.ManagePortStatus(pBack.get()));
    EXPECT_FALSE(mei.Accepting());
    EXPECT_EQ((std::vector<std::string>{"10 00 0C 00 poll 250/250"}), TakeSent());
    // Without the comm layer's give-up a reconnect only polls again.
    mei.ProcessGenericPacket(pLost.get());
    mei.EnableAcceptor();
    EXPECT_TRUE(TakeSent().empty());
    mei.ManagePortStatus(pBack.get());
    EXPECT_TRUE(mei.Accepting());
    EXPECT_EQ((std::vector<std::string>{"10 03 0C 00 poll 250/250"}), TakeSent());
}

TEST_F(MeiAcceptorTest, AStatusRequestOnAnOfflinePortReportsTheAcceptorOffline)
{
    TestMei& mei = Acceptor();
    mei.SetHardwarePortOffline(true);
    mei.RequestStatus();
    EXPECT_TRUE(HasError("OFFLINE"));
    EXPECT_TRUE(mei.GetRespondedToStatusRequest());
    ASSERT_EQ(1u, m_pMei->m_vPosted.size());
    EventPacket* pEvent = m_pMei->m_vPosted[0].get();
    EXPECT_EQ("EVT_DEVICE_STATUS", std::string(pEvent->GetPacketID()));
    EXPECT_EQ("NoteIn", std::string(pEvent->GetCustomPropertyValue("LogicalName")));
    EXPECT_EQ("MeiNoteAcceptor", std::string(pEvent->GetCustomPropertyValue("TargetDeviceClass")));
    EXPECT_EQ("Note", std::string(pEvent->GetCustomPropertyValue("DeviceMedia")));
}

TEST_F(MeiAcceptorTest, AnAcceptorThatAnswersAfterBeingReportedOfflineIsOnlineWithoutTheError)
{
    const struct
    {
        const char* szHow;
        bool bStartedBefore;
    } rows[] = {
        // The lane asks before the port is open (a lane's start-up).
        {"asked while the port was offline", false},
        // The port lost after the start-up grace.
        {"port lost", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szHow);
        TearDown();
        SetUp();
        TestMei& mei = Acceptor();
        if (row.bStartedBefore)
        {
            Started();
            m_lNow += 20000;
            std::unique_ptr<EventPacket> pLost(ThesselFactory::GetThesselFactory()->GetNewEventPacket(
                EventPacket::COMM_DISCONNECTED_PACKET_ID, "MeiLink"));
            mei.ProcessGenericPacket(pLost.get());
        }
        else
        {
            mei.SetHardwarePortOffline(true);
            mei.RequestStatus();
        }
        ASSERT_TRUE(HasError("OFFLINE"));
        ASSERT_EQ((std::vector<std::string>{"CashDeviceContainsErrors"}), SelfCommands());
        m_pMei->m_vSelf.clear();
        m_pMei->m_vPosted.clear();

        std::unique_ptr<SerialDataPacket> pBack(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
            EventPacket::DEVICE_CONNECTED_PACKET_ID, "MeiLink"));
        mei.ManagePortStatus(pBack.get());
        // Its first answer: online, the error gone, and the lane told the status.
        std::string strTrigger;
        const std::string strOut =
            CapturedOutputOf([&] { strTrigger = Reply(Status(0x01, 0x10, 0x00)); });
        EXPECT_EQ("EVT_DEVICE_STATUS", strTrigger);
        EXPECT_TRUE(HasLine(strOut, {"Note Acceptor answers again", "OFFLINE cleared"})) << strOut;
        EXPECT_TRUE(mei.GetAcceptorDeviceOnline());
        EXPECT_FALSE(HasError("OFFLINE"));
        EXPECT_EQ(0, mei.GetDeviceErrorList()->GetStatusDetailLength());
        EXPECT_EQ(0u, m_pManager->GetDevicesResponse() & CAD_BILL_ACCEPTOR_ERROR);
        Reply(Bytes({0x60, 0x00}));
        // A note through escrow to the stacker: status changes, none of them a device error.
        mei.EnableAcceptor();
        EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Status(0x04, 0x10, 0x00)));
        UpdateStatus("DEVICE_NORMAL");
        EXPECT_EQ("EVT_DEVICE_STATUS", Reply(Status(0x10, 0x10, 0x28)));
        UpdateStatus("DEVICE_NORMAL");
        EXPECT_EQ((std::vector<std::string>{"CashCollected 5000"}), SelfCommands());
        // The acceptor's own offline bit is still its error.
        m_pMei->m_vSelf.clear();
        Reply(Status(0x01, 0x10, 0x40));
        EXPECT_TRUE(HasError("OFFLINE"));
        EXPECT_EQ((std::vector<std::string>{"CashDeviceContainsErrors"}), SelfCommands());
    }
}

TEST_F(MeiAcceptorTest, AStuckOrJammedNoteIsWaitedForBeforeTheCashAcceptorsAreDisabled)
{
    const struct
    {
        int d1;
        int nRearms;
    } rows[] = {{0x14, 2}, {0x30, 7}, {0x10, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.d1);
        TearDown();
        SetUp();
        TestMei& mei = Acceptor();
        Started();
        Reply(Status(0x01, row.d1, 0x00));
        m_pMei->m_vSelf.clear();
        TakeTimers();
        int nRearms = 0;
        for (int nExpiry = 1; nExpiry <= 10 && SelfCommands().empty(); ++nExpiry)
        {
            mei.ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_STOP_COLLECT_TIMER));
            const std::vector<MeiThread::Timer> vTimers = TakeTimers();
            if (!vTimers.empty())
            {
                EXPECT_EQ(1012u, vTimers[0].nId);
                EXPECT_EQ(10000u, vTimers[0].ulLength);
                ++nRearms;
            }
        }
        EXPECT_EQ(row.nRearms, nRearms);
        ASSERT_EQ(1u, m_pMei->m_vSelf.size());
        DeviceControlPacket* pDisable = dynamic_cast<DeviceControlPacket*>(m_pMei->m_vSelf[0].get());
        ASSERT_NE(nullptr, pDisable);
        EXPECT_EQ(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, std::string(pDisable->GetPacketID()));
        EXPECT_EQ("CashDeviceManager", std::string(pDisable->GetDeviceClass()));
        EXPECT_EQ("CashDeviceManager", std::string(pDisable->GetDeviceName()));
        EXPECT_EQ("DISABLE_CASH_ACCEPTORS", std::string(pDisable->GetCommand()));
    }
}

TEST_F(MeiAcceptorTest, AJamStillThereWhenItsTimerEndsBecomesADeviceError)
{
    TestMei& mei = Acceptor();
    Started();
    Reply(Status(0x01, 0x14, 0x00));
    m_pMei->m_vSelf.clear();
    mei.ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT));
    ASSERT_EQ(1u, m_pMei->m_vSelf.size());
    EXPECT_EQ("CME_CAD_MEI_ACCEPTOR_FAIL_DURING_COLLECT",
              std::string(m_pMei->m_vSelf[0]->GetCustomPropertyValue("ERROR_EVENT")));
    EXPECT_EQ(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR, mei.GetAcceptorState().Value());
    Reply(Status(0x01, 0x10, 0x00));
    m_pMei->m_vSelf.clear();
    const std::string strOut = CapturedOutputOf(
        [&] { mei.ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT)); });
    EXPECT_TRUE(HasLine(strOut, {"Bill Jammed timer triggered but NO bill Jammed!"})) << strOut;
    EXPECT_TRUE(m_pMei->m_vSelf.empty());
}

TEST_F(MeiAcceptorTest, UpdateStatusChecksItsInputsAndReportsErrorStatus)
{
    TestMei& mei = Acceptor();
    ParameterList none;
    EXPECT_EQ(0, mei.UpdateStatus(&none, false));
    Started();
    Reply(Status(0x01, 0x10, 0x04));
    EXPECT_EQ(-1, UpdateStatus("DEVICE_NORMAL"));
    Reply(Status(0x01, 0x10, 0x00));
    EXPECT_EQ(0, UpdateStatus("DEVICE_ERROR"));
    EXPECT_TRUE(m_pManager->GetForceCashMaint());
    EXPECT_EQ(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR, mei.GetAcceptorState().Value());
}

} // namespace

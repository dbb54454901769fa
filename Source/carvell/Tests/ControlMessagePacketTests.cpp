// Message type names, the recognition of lane command texts, the two XML text helpers and
// the millisecond clock.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AppLogging.h"
#include "CarvellTestSupport.h"
#include "ControlMessagePacket.h"
#include "WallClockStep.h"
#include "carvell.h"

using namespace CarvellTesting;

TEST(ControlMessagePacket, EveryTypeHasItsNameAndOtherValuesAreUndefined)
{
    const struct
    {
        int nValue;
        const char* szName;
    } cases[] = {
        {0, "CMT_UNKNOWN"},
        {5000, "CMT_INITIALIZE"},
        {5003, "CMT_XML_UNKNOWN"},
        {5018, "CMT_EMPTY_CASHBOX_CLEAR_TOTAL"},
        {5038, "CMT_DISPENSE"},
        {5058, "CMT_INF_REPORT_GENERAL_STATUS"},
        {4999, "Undefined Control Message Type"},
        {5059, "Undefined Control Message Type"},
        {-1, "Undefined Control Message Type"},
        {1, "Undefined Control Message Type"},
    };
    for (const auto& oneCase : cases)
        EXPECT_STREQ(oneCase.szName, ReturnControlMessageTypeString(static_cast<ControlMessageType>(oneCase.nValue)));

    std::set<std::string> names;
    for (int n = CMT_INITIALIZE; n <= CMT_INF_REPORT_GENERAL_STATUS; ++n)
        names.insert(ReturnControlMessageTypeString(static_cast<ControlMessageType>(n)));
    EXPECT_EQ(59u, names.size());
    EXPECT_EQ(0u, names.count("Undefined Control Message Type"));
}

namespace
{

// The type a lane text is given, starting as received.
ControlMessageType Recognise(const std::string& strText)
{
    ControlMessagePacketPtr pPacket(NewControlMessagePacket(CMT_XML_UNKNOWN, strText.c_str()));
    EXPECT_EQ(0, ParseUnKnownXMLPacketType(pPacket.get()));
    EXPECT_EQ(strText, *pPacket->pMessageText);
    return pPacket->eMessageType;
}

std::string Command(const std::string& strName)
{
    return "<BNRCommand><Command>" + strName + "</Command><MsgSource>Lane</MsgSource></BNRCommand>";
}

} // namespace

TEST(ControlMessagePacket, LaneCommandTextsAreRecognisedByTheirCommandElement)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    const struct
    {
        std::string strText;
        ControlMessageType eType;
    } rows[] = {
        {Command("QueryHardwareStatus"), CMT_QUERY_HARDWARE_STATUS},
        {"<BNRCommand><Command>Dispense</Command><Amount>500</Amount></BNRCommand>", CMT_DISPENSE},
        {Command("StartCashInputTransaction"), CMT_START_CASH_TRANSACTION_CLIENT},
        {Command("ResumeCashInputTransaction"), CMT_RESUME_CASH_TRANSACTION},
        {Command("EndCashInputTransaction"), CMT_END_CASH_TRANSACTION_CLIENT},
        {Command("EnableAcceptor"), CMT_ENABLE_ACCEPTOR_CLIENT},
        {Command("ResetDeviceByClient"), CMT_RESET_DEVICE_BY_CLIENT},
        {Command("ParkRecyclers"), CMT_PARK_RECYCLERS},
        {Command("RequestAuditReport"), CMT_REQUEST_AUDIT_REPORT},
        {Command("EnableAutoReset"), CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT},
        {Command("DisableAutoReset"), CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT},
        {Command("EnableSendDetailedStatusData"), CMT_ENABLE_SEND_DETAILED_STATUS},
        {Command("DisableSendDetailedStatusData"), CMT_DISABLE_SEND_DETAILED_STATUS},
        {Command("FloatRecyclersToCashBox"), CMT_FLOAT_RECYCLERS_TO_CASHBOX},
        {Command("EmptyRecyclersToCashBox"), CMT_EMPTY_RECYCLERS_TO_CASHBOX},
        {Command("EmptyRecyclersAndClearTotals"), CMT_EMPTY_RECYCLERS_CLEAR_TOTALS},
        {Command("ResetTotalsAfterEmptingCashBox"), CMT_EMPTY_CASHBOX_CLEAR_TOTAL},
        {Command("DisableAcceptor"), CMT_DISABLE_ACCEPTOR_CLIENT},
        {Command("RequestUpdatedHardwareTotals"), CMT_REQUEST_UPDATED_TOTALS},
        {Command("CheckInterface"), CMT_CHECK_INTERFACE_REQUEST},
        {Command("RequestStatus"), CMT_REQUEST_STATUS},
        {"<BNRCommand><Command>ShutdownInterface</Command></BNRCommand>", CMT_REQUEST_SHUTDOWN},
        {"<BNRCommand><Command>ClientConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
         CMT_CLIENT_CONNECTED},
        {"<BNRCommand><Command>ClientDisConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
         CMT_CLIENT_DISCONNECTED},
        // The table's order decides, not the place in the text.
        {"<Command>DisableAcceptor</Command><Command>EnableAcceptor</Command>", CMT_ENABLE_ACCEPTOR_CLIENT},
        {"<Command>RequestStatus</Command><Command>Dispense</Command>", CMT_DISPENSE},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.eType, Recognise(row.strText)) << row.strText;
    // Nothing of that was a failure.
    EXPECT_FALSE(FileExists(tree.Path("Config/carvellConfig.ini")));
}

TEST(ControlMessagePacket, UnrecognisedTextsKeepTheirTypeAndAreLoggedAndRecorded)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    const std::string texts[] = {
        Command(" EnableAcceptor"),
        Command("enableacceptor"),
        Command("ResetDispenser"),
        Command("ResetCashTransactionTotals"),
        // The connection notices must be the whole text.
        " <BNRCommand><Command>ClientConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
        Command("ClientConnected"),
        // Conversions in a lane text are never taken as a format.
        "<Command>%s%n%d</Command>",
    };
    for (const std::string& strText : texts)
        EXPECT_EQ(CMT_XML_UNKNOWN, Recognise(strText)) << strText;

    const std::string strLog = ReadFile(tree.Path("Capture/BnrInterface.0"));
    for (size_t n = 0; n < sizeof(texts) / sizeof(texts[0]); ++n)
    {
        const std::string strFailure = "Unable to Parse the Input Command Data: '" + texts[n] + "'";
        EXPECT_NE(std::string::npos, strLog.find("ControlMessagePacket::") ) << strFailure;
        EXPECT_NE(std::string::npos, strLog.find(")" + strFailure + "\n")) << strFailure;
        zelkString strRecord;
        GetPropertiesFileValue(("LastInterfaceError_" + std::to_string(n)).c_str(), strRecord, "<missing>", "Status");
        EXPECT_EQ(strFailure, strRecord);
    }
}

TEST(ControlMessagePacket, NumbersAreReadBetweenTheFirstTags)
{
    const struct
    {
        const char* szText;
        bool bFound;
        int nValue;
    } cases[] = {
        {"<Command>Dispense</Command><Amount>500</Amount>", true, 500},
        {"<Amount></Amount>", true, 0},
        {"<Amount>12x</Amount>", true, 12},
        {"<Amount> -7</Amount>", true, -7},
        {"<Amount>x12</Amount>", true, 0},
        {"<Amount>2147483647</Amount>", true, 2147483647},
        {"<Amount>-2147483648</Amount>", true, -2147483647 - 1},
        {"<Amount>1</Amount><Amount>2</Amount>", true, 1},
        // Refused, the value left as it was.
        {"</Amount>500<Amount>", false, -99},
        {"<Amount>500", false, -99},
        {"500</Amount>", false, -99},
        {"<Amount>2147483648</Amount>", false, -99},
        {"<Amount>4294967796</Amount>", false, -99},
        {"<Amount>-2147483649</Amount>", false, -99},
        {"<Amount>99999999999999999999999</Amount>", false, -99},
    };
    for (const auto& oneCase : cases)
    {
        int nValue = -99;
        EXPECT_EQ(oneCase.bFound, ExtractNumericValueFromXMLString(oneCase.szText, "<Amount>", "</Amount>", nValue))
            << oneCase.szText;
        EXPECT_EQ(oneCase.nValue, nValue) << oneCase.szText;
    }
    // Tags that overlap leave nothing between them.
    int nValue = -99;
    EXPECT_FALSE(ExtractNumericValueFromXMLString("<A>5", "<A>", "A>", nValue));
    EXPECT_EQ(-99, nValue);
}

TEST(ControlMessagePacket, StrippingRemovesEveryCopyOfTheFirstElement)
{
    const struct
    {
        const char* szText;
        bool bStripped;
        const char* szResult;
    } cases[] = {
        {"<a><Key>1</Key><b/><Key>1</Key><Key>2</Key></a>", true, "<a><b/><Key>2</Key></a>"},
        {"<Key></Key>x<Key></Key>", true, "x"},
        {"<a>no key</a>", false, "<a>no key</a>"},
        {"</Key><Key>1", false, "</Key><Key>1"},
    };
    for (const auto& oneCase : cases)
    {
        zelkString strText(oneCase.szText);
        EXPECT_EQ(oneCase.bStripped, StripXMLFieldFromString(strText, "<Key>", "</Key>")) << oneCase.szText;
        EXPECT_EQ(oneCase.szResult, strText);
    }
}

TEST(ControlMessagePacket, SystemTimeCountsMillisecondsFromTheFirstCallsSecond)
{
    const uint32_t ulFirst = GetSystemTimeValue();
    EXPECT_LT(ulFirst, 1000u);
    Sleep(120);
    const uint32_t ulSecond = GetSystemTimeValue();
    EXPECT_GE(ulSecond - ulFirst, 120u);
    EXPECT_LT(ulSecond - ulFirst, 5000u);
}

#ifndef CARVELL_TESTS_SANITIZED
TEST(ControlMessagePacket, SystemTimeIgnoresStepsOfTheWallClock)
{
    const uint32_t ulBefore = GetSystemTimeValue();
    timespec tsWall;
    clock_gettime(CLOCK_REALTIME, &tsWall);
    StepWallClock(-3600);
    timespec tsStepped;
    clock_gettime(CLOCK_REALTIME, &tsStepped);
    // The step is seen by whoever reads the wall clock...
    ASSERT_LE(tsStepped.tv_sec, tsWall.tv_sec - 3599);
    // ...but a time-out measured with the system time neither jumps nor runs backwards.
    const uint32_t ulBackwards = GetSystemTimeValue();
    EXPECT_LT(ulBackwards - ulBefore, 5000u);
    StepWallClock(7200);
    const uint32_t ulForwards = GetSystemTimeValue();
    EXPECT_LT(ulForwards - ulBefore, 5000u);
    EXPECT_GE(ulForwards, ulBackwards);
}
#endif

// The note dispenser's screens, counters and history in this process, against the
// simulated dispenser and board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DispenseHistory.h"
#include "NoteDispenser.h"
#include "PellwickState.h"
#include "PellwickTestSupport.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimPeripherals.h"
#include "UsbDeviceIds.h"
#include "UsbLink.h"

using namespace Pellwick;
using namespace PellwickTesting;

namespace
{

// Feeds made-up dispenser and board answers to the Brannock screens, then checks what comes back:
// return codes, captured output, log and history files, and the commands the simulator recorded. A
// test first sets the simulator's answers, then puts keystrokes into standard input where a screen
// asks for them, and only then runs the screen. The simulator's command record grows through a
// test, so later checks count on from earlier ones. This flag sets the short-sleeps variable
// during static initialization, before any test body runs, and the fixture refuses to start if
// that failed.
const bool kDispenserTestShortSleeps = ::setenv(UsbBoardSim::kShortSleepsVariable, "1", 1) == 0;

std::tm FifthOfFebruary2015()
{
    // std::tm counts years from 1900 and months from zero, so 115 and 1 mean February 2015.
    std::tm when{};
    when.tm_year = 115;
    when.tm_mon = 1;
    when.tm_mday = 5;
    when.tm_hour = 12;
    when.tm_min = 30;
    return when;
}

// A status answer: registers, cassettes, thickness, release date and firmware version.
std::vector<uint8_t> StatusAnswer()
{
    // Unset bytes stay zero, which is what the "No Errors", "All Clear" and "None" lines of the
    // status test rely on.
    std::vector<uint8_t> status(64, 0);
    status[6] = 0x12;
    status[7] = 0x34;
    status[12] = 0x81;
    status[20] = 0x06;
    // The screen is expected to show this cassette as 0C, so the top bit must not reach the
    // printed status.
    status[21] = 0x8C;
    status[22] = 0x0A;
    status[25] = 231;
    const std::string strRelease = "150205V1.23A";
    // The twelve characters fill bytes 42 to 53. The screen splits them: 150205 becomes 0205/2015
    // and the rest is the version V1.23A.
    std::copy(strRelease.begin(), strRelease.end(), status.begin() + 42);
    return status;
}

// A log counters answer: the stored message and every counter of cassette n being n.
std::vector<uint8_t> CountersAnswer()
{
    // 176 bytes are 80 ahead of the counters plus three cassette blocks of 32.
    std::vector<uint8_t> counters(176, 0);
    const std::string strMessage = "serviced";
    std::copy(strMessage.begin(), strMessage.end(), counters.begin() + 40);
    for (int nCassette = 1; nCassette <= 3; ++nCassette)
    {
        // Blocks start at 80, 112 and 144.
        const int nBlock = 80 + 32 * (nCassette - 1);
        // Counters are sent high byte first, so a small value goes in the last byte: offset 3 of
        // the four here, and the second byte of each 16-bit pair below.
        counters[nBlock + 3] = static_cast<uint8_t>(nCassette); // pick operations, 32 bits
        for (int nOffset = 4; nOffset <= 26; nOffset += 2)
            counters[nBlock + nOffset + 1] = static_cast<uint8_t>(nCassette);
    }
    return counters;
}

} // namespace

// Gives each test a fresh temporary folder, a simulated board that is already up, and the globals
// the screens read. Tests reach the screens through Type for input and Printed for output.
class PellwickNoteDispenser : public InTempFolder
{
protected:
    void SetUp() override
    {
        InTempFolder::SetUp();
        ASSERT_TRUE(kDispenserTestShortSleeps);
        BringUpSimulatedBoard();
        Gbl_CommandLineValid = true;
        // The status screen prints this as its currency code, so the expected "Currency Code: USD"
        // depends on it.
        std::strcpy(sGbl_BA_ISO, "USD");
    }
    void TearDown() override
    {
        USB_Close();
        InTempFolder::TearDown();
    }
    void Type(const std::string& strKeys)
    {
        // Standard input is reopened on a file, so the keys must be complete before the screen
        // runs, and a later call replaces whatever was left unread.
        WriteFile(m_folder / "keys.txt", strKeys);
        ASSERT_NE(std::freopen((m_folder / "keys.txt").c_str(), "r", stdin), nullptr);
    }
    template <typename Function> static std::string Printed(Function function) { return OutputOf(function); }
    static bool Has(const std::string& strText, const std::string& strPart)
    {
        return strText.find(strPart) != std::string::npos;
    }
    // Recognizes a counters clear by its length of 47 bytes, its leading 'D' and 0x29 at index 4.
    // The count covers every command recorded so far, not just those since the last call.
    static int CountersClears()
    {
        int nClears = 0;
        for (const auto& command : UsbBoardSim::CashCommands())
            nClears += command.size() == 47 && command[0] == 'D' && command[4] == 0x29 ? 1 : 0;
        return nClears;
    }
};

TEST_F(PellwickNoteDispenser, TheStatusScreenNamesRegistersAndCassettes)
{
    UsbBoardSim::SetNoteDispenserAnswers(StatusAnswer(), CountersAnswer(), 20);
    UsbBoardSim::SetNoteDispenserLastError(0xAB, 0xCD);
    Type("X\n");
    const std::string strOut = Printed([] { EXPECT_EQ(Brannock_Report_Status(), 0); });
    for (const char* szLine :
         {"Firmware Version V1.23A,    Release Data: 0205/2015  Currency Code: USD", "Cassette 1 Status:0C - A Cassette, Bills Low\n",
          "Cassette 2 Status:0A - B Cassette, \n", "Cassette 3 Status:00 - None\n", "Status Register  :06 - INIBL,REJBL,\n",
          "Error Code       :12-34", "Last Error Code  :AB-CD", "Error Register 1 :81 - CPERR,EQPNR\n",
          "Error Register 2 :00 - No Errors", "Sensor Register 1:00 - All Clear", "Thickness Sensor 231"})
        EXPECT_TRUE(Has(strOut, szLine)) << szLine << "\n" << strOut;

    // An answer cut short ends the screen with a message.
    UsbBoardSim::SetNoteDispenserAnswers(std::vector<uint8_t>(30, 0), CountersAnswer());
    // Thirty bytes include the thickness value at 25 but not the release text at 42, and even so
    // no thickness line may appear.
    Type("X\n");
    const std::string strCut = Printed([] { Brannock_Report_Status(); });
    EXPECT_TRUE(Has(strCut, "Error: Dispenser answer cut short")) << strCut;
    EXPECT_FALSE(Has(strCut, "Thickness Sensor")) << strCut;

    // No answer at all.
    UsbBoardSim::QueuePeripheralAnswer("D4", {});
    // Silence is reported through the return value 1, where a full answer gives 0.
    const std::string strNone = Printed([] { EXPECT_EQ(Brannock_Report_Status(), 1); });
    EXPECT_TRUE(Has(strNone, "Error: No Data from Dispenser\nRequesting Data failed")) << strNone;
}

TEST_F(PellwickNoteDispenser, ThicknessBarsMarkTheValue)
{
    struct Case
    {
        int nThickness;
        int nColumn;
    };
    // The column is the thickness minus 176, held at 0 from below: 231 gives 55, 255 gives the
    // last column 79, and 150 would give -26 and so lands on 0.
    for (const Case& c : {Case{231, 55}, Case{150, 0}, Case{176, 0}, Case{255, 79}, Case{223, 47}})
    {
        // Eighty columns and the terminating zero.
        char szLine[81];
        BrannockGraphLine(c.nThickness, szLine);
        EXPECT_EQ(std::strlen(szLine), 80u);
        EXPECT_EQ(std::string(szLine).find('*'), static_cast<size_t>(c.nColumn)) << c.nThickness;
        EXPECT_EQ(szLine[63], '|');
        // For 231 the star replaces the dot in column 55, so the neighbouring column is checked
        // instead.
        EXPECT_EQ(szLine[c.nColumn == 55 ? 54 : 55], '.');
    }
}

TEST_F(PellwickNoteDispenser, TheLogFileHoldsTheCountersOrSaysItWasCutShort)
{
    char szName[64];
    // The name is month, day, two-digit year, hour and minute, without seconds.
    BrannockLogFileName(FifthOfFebruary2015(), szName, sizeof(szName));
    EXPECT_STREQ(szName, "./BrannockLogFile0205151230.txt");

    UsbBoardSim::SetNoteDispenserAnswers(StatusAnswer(), CountersAnswer(), 56);
    std::string strOut = Printed([] { EXPECT_EQ(Brannock_Log_Report(1), 0); });
    const size_t nAt = strOut.find("Creating Log File ./BrannockLogFile");
    ASSERT_NE(nAt, std::string::npos) << strOut;
    // The report stamps the current time into the name, so the name is taken from the output: 18
    // characters of "Creating Log File " are skipped and the next 31 are the path.
    const std::string strFile = strOut.substr(nAt + 18, 31);
    const std::string strLog = ReadFile(strFile);
    EXPECT_EQ(strLog.substr(0, 74), "Total Number of               Cassette 1       Cassette 2      Cassette 3\n");
    EXPECT_TRUE(Has(strLog, "Pick Operations                      1                2                3\n")) << strLog;
    EXPECT_TRUE(Has(strLog, "Jam Errors                           1                2                3\n")) << strLog;
    EXPECT_TRUE(Has(strLog, "Bill Dispenser Stored Message:serviced\n")) << strLog;
    EXPECT_EQ(strLog.substr(strLog.size() - 4), "END\n");

    // Cut short after the first counters: what was read, then the message, no end mark.
    std::vector<uint8_t> cut = CountersAnswer();
    // Cassette 3's block starts at 144, so eight bytes of it remain: the 32-bit pick count and two
    // 16-bit counters. A row needs all three cassettes, so the rows stop there.
    cut.resize(144 + 8);
    UsbBoardSim::SetNoteDispenserAnswers(StatusAnswer(), cut);
    strOut = Printed([] { EXPECT_EQ(Brannock_Log_Report(1), 1); });
    const std::string strCut = ReadFile(strFile);
    EXPECT_TRUE(Has(strCut, "Length Short Errors")) << strCut;
    EXPECT_FALSE(Has(strCut, "Thickness Errors")) << strCut;
    EXPECT_TRUE(Has(strCut, "Error: Dispenser answer cut short\n")) << strCut;
    EXPECT_FALSE(Has(strCut, "END")) << strCut;
}

TEST_F(PellwickNoteDispenser, OnlyAnUpperCaseYesClearsTheCounters)
{
    UsbBoardSim::SetNoteDispenserAnswers(StatusAnswer(), CountersAnswer());
    // The lines are the number that ends up in byte 5 of the command, the confirmation, and the
    // next line asked for. A lower case y counts as a refusal here.
    Type("3\ny\n\n");
    std::string strOut = Printed([] { EXPECT_EQ(Brannock_Log_Clear(), 0); });
    EXPECT_TRUE(Has(strOut, "Current Stored Message :serviced")) << strOut;
    EXPECT_TRUE(Has(strOut, "Counters Not Cleared!")) << strOut;
    EXPECT_EQ(CountersClears(), 0);

    Type("3\nY\nnew message\n");
    Printed([] { EXPECT_EQ(Brannock_Log_Clear(), 0); });
    ASSERT_EQ(CountersClears(), 1);
    // The clear is the last command but one, because a status request is sent after it.
    const std::vector<uint8_t> clear = UsbBoardSim::CashCommands()[UsbBoardSim::CashCommands().size() - 2];
    EXPECT_EQ(clear[5], 3);
    EXPECT_EQ(std::string(clear.begin() + 6, clear.begin() + 17), "new message");
    // The eleven characters of the message fill bytes 6 to 16, and the next byte must be zero, not
    // leftover text.
    EXPECT_EQ(clear[17], 0);
    EXPECT_EQ(clear[46], 0x1C);
    // The status request follows the clear.
    EXPECT_EQ(UsbBoardSim::CashCommands().back().size(), 10u);
}

class PellwickHistory : public PellwickNoteDispenser
{
protected:
    // Both files are read again at each call, so a check sees the most recent report.
    static std::string Report() { return ReadFile(kReportFileName); }
    static std::string History() { return ReadFile(kHistoryFileName); }
};

TEST_F(PellwickHistory, EntriesAndTheirSummary)
{
    UsbBoardSim::SetDispenseHistory("01/02/15", {{2, 0, 1, 0, 0, 3, 0}});
    std::string strOut = Printed([] { EXPECT_EQ(Brannock_Report_History_Log(), 0); });
    EXPECT_TRUE(Has(strOut, "Init Date: 01/02/15")) << strOut;
    // The file puts the bins first, then the total, the last field, and the two error bytes joined
    // as four hex digits.
    EXPECT_EQ(History(), "2,0,1,3,0,0000\n");
    EXPECT_TRUE(Has(Report(), "Initalize Date 01/02/15\n\nLast 1 Transactions:\nBin 1              :2\n")) << Report();
    // With no errors there is nothing to divide by, so the ratio stays blank.
    EXPECT_TRUE(Has(Report(), "Transactions Short :0\nRejected           :0\nError Count        :0\n"
                              "Trans/Error        :\nError History None\n"))
        << Report();

    // A short entry; 0x1805 listed, not counted; 0x0105 both.
    UsbBoardSim::SetDispenseHistory("01/02/15", {{1, 0, 0, 0x18, 0x05, 2, 1}, {1, 0, 0, 0x01, 0x05, 1, 0},
                                                 {1, 0, 0, 0x01, 0x05, 1, 0}});
    strOut = Printed([] { EXPECT_EQ(Brannock_Report_History_Log(), 0); });
    // Three lines and no trace of the earlier entry: a new report replaces the history file
    // instead of adding to it.
    EXPECT_EQ(History(), "1,0,0,2,1,1805\n1,0,0,1,0,0105\n1,0,0,1,0,0105\n");
    // Only the two 0x0105 entries count as errors, so the ratio is 3 / 2, cut to 1. The list below
    // it gives each distinct code once, with how often it came.
    EXPECT_TRUE(Has(Report(), "Transactions Short :1\nRejected           :1\nError Count        :2\n"
                              "Trans/Error        :1\nError History\n      1 - 1805\n      2 - 0105\n"))
        << Report();
}

TEST_F(PellwickHistory, TheFirstHundredAreSummedAtTheHundredth)
{
    std::vector<UsbBoardSim::HistoryRecord> records(250, UsbBoardSim::HistoryRecord{1, 0, 0, 0, 0, 1, 0});
    records[99].uBin3 = 7; // the 100th is in the first summary
    // The total is raised along with the bin, 1 + 7 = 8, so the entry does not look short.
    records[99].uTotal = 8;
    records[100].uBin3 = 5; // the 101st is not
    records[100].uTotal = 6;
    UsbBoardSim::SetDispenseHistory("01/02/15", records);
    Printed([] { EXPECT_EQ(Brannock_Report_History_Log(), 0); });
    const std::string strReport = Report();
    EXPECT_TRUE(Has(strReport, "\nLast 100 Transactions:\nBin 1              :100\nBin 2              :0\n"
                               "Bin 3              :7\n"))
        << strReport;
    // The second summary covers the whole run, not just the entries after the first hundred: bin 3
    // is 7 + 5 = 12, and the total is 248 + 8 + 6 = 262.
    EXPECT_TRUE(Has(strReport, "\nLast 250 Transactions:\nBin 1              :250\nBin 2              :0\n"
                               "Bin 3              :12\nTotal Dispensed    :262\n"))
        << strReport;
    const std::string strHistory = History();
    EXPECT_EQ(std::count(strHistory.begin(), strHistory.end(), '\n'), 250);
}

TEST_F(PellwickHistory, AnEntryCutShortEndsTheListingKeepingWhatWasRead)
{
    // The replies are the date, one full entry and one stub. The explicit length 9 is needed
    // because the entry contains zero bytes, which would otherwise end the string early.
    UsbBoardSim::QueueBoardAnswer("ZJ", {"zJ01/02/15", std::string("zJ\x02\x00\x01\x00\x00\x03\x00", 9), "zJ\x01"});
    const std::string strOut = Printed([] { EXPECT_EQ(Brannock_Report_History_Log(), 1); });
    EXPECT_TRUE(Has(strOut, "Error: History entry cut short after 1 entries")) << strOut;
    EXPECT_EQ(History(), "2,0,1,3,0,0000\n");
    // The entry already read stays in the history file, but a broken listing gets no summary.
    EXPECT_FALSE(Has(Report(), "Transactions:")) << Report();
}

TEST_F(PellwickHistory, TheErrorTableNeverPassesItsFiveHundredCodes)
{
    static HistoryTotals totals;
    // The static object keeps its values between runs in one process, so it is cleared before use.
    totals = HistoryTotals();
    // Each pass adds a new code split into high and low byte; 500, for example, is 0x01 and 0xF4.
    for (int nCode = 1; nCode <= 501; ++nCode)
        AddHistoryEntry(&totals, HistoryEntry{1, 0, 0, static_cast<uint8_t>(nCode >> 8),
                                              static_cast<uint8_t>(nCode & 0xFF), 1, 0});
    EXPECT_EQ(totals.nErrors, 501u);
    EXPECT_EQ(totals.nDistinct, 500u);
    // The last row still holds code 500: the 501st was counted as an error but neither stored nor
    // written over an older row.
    EXPECT_EQ(totals.Err_A[499][1], 500u);
}

TEST_F(PellwickHistory, ClearingSendsTheDate)
{
    // Ten characters, "ZI" and the date as mm/dd/yy, plus the terminating zero.
    char szCommand[11];
    ClearHistoryCommand(FifthOfFebruary2015(), szCommand);
    EXPECT_STREQ(szCommand, "ZI02/05/15");

    UsbBoardSim::SetDispenseHistory("01/02/15", {{2, 0, 1, 0, 0, 3, 0}});
    // Unlike the counters clear, this prompt accepts a lower case y.
    Type("y\n");
    const std::string strOut = Printed(Brannock_Clear_History_Log);
    EXPECT_TRUE(Has(strOut, "History Log Clear Complete")) << strOut;
    const std::vector<std::string> requests = UsbBoardSim::BoardRequests();
    ASSERT_FALSE(requests.empty());
    // The date sent is today's, so only the prefix and the length can be compared.
    EXPECT_EQ(requests.back().substr(0, 2), "ZI");
    EXPECT_EQ(requests.back().size(), 10u);
    Printed([] { EXPECT_EQ(Brannock_Report_History_Log(), 0); });
    EXPECT_EQ(History(), ""); // the board's history is gone

    Type("n\n");
    EXPECT_TRUE(Has(Printed(Brannock_Clear_History_Log), "Data will not be cleared"));
    // The list was copied before the second report, whose "ZJ" is the one addition; the refused
    // clear sent nothing.
    EXPECT_EQ(UsbBoardSim::BoardRequests().size(), requests.size() + 1); // only the "ZJ"
}

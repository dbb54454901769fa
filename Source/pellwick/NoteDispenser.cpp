#include "NoteDispenser.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "BillAcceptorInfo.h"
#include "Console.h"
#include "PellwickState.h"

namespace Pellwick
{

uint8_t BrannockData[kBrannockDataSize];
int BrannockDataLength = 0;
uint8_t BrannockLastError[2] = {0, 0};
char Msg[41] = {0};

namespace
{

const int kMaxAnswerBlocks = 256;
const int kMaxD3Replies = 20;
const int kMessageSize = 40;
const int kMessageOffset = 40;
const int kCounterBlocks[3] = {80, 112, 144};
const int kCounterBlockSize = 32;
const uint8_t kFieldSeparator = 0x1C;
const char* const kCutShort = "Error: Dispenser answer cut short";

const char* const kStatusNames[8] = {"?????,", "?????,", "ALARM,", "DFCSALM,", "?????,", "INIBL,", "REJBL,", "RTVBL"};
const char* const kErrorNames[3][8] = {
    {"CPERR,", "MDIVP,", "NMASP,", "INCND,", "HRDTR,", "CNTNC,", "JAMER,", "EQPNR"},
    {"PULER,", "MHDTR,", "SNSRA,", "SHTTR,", "FRSRD,", "RBXOV,", "?????,", "CCNTR"},
    {"LNGBL,", "SHTBL,", "?????,", "THKBL,", "CLSBL,", "OTRBL,", "ECST1,", "ECST2"}};
const char* const kSensorNames[3][8] = {
    {"?????,", "?????,", "FDLS6,", "FDLS5,", "FDLS4,", "FDLS3,", "FDLS2,", "FDLS1"},
    {"BRS1,", "BRS2,", "BRS3,", "EJSF,", "EJFR,", "REJS,", "BPS,", "DFSS"},
    {"BALM,", "?????,", "?????,", "?????,", "?????,", "?????,", "TUS,", "THS"}};

struct CounterRow
{
    const char* szLabel;
    int nOffset;
    bool b32;
    bool bSingleLineFeed; // the screen puts no blank line after it
};
const CounterRow kCounterRows[] = {
    {"Pick Operations", 0, true, false},
    {"Length Long Errors", 4, false, true},
    {"Length Short Errors", 6, false, false},
    {"Thickness Errors", 10, false, true},
    {"Spacing Errors", 12, false, false},
    {"Pick From Wrong Cassette Errors", 14, false, false},
    {"Pick Errors While Bills Not Low", 16, false, false},
    {"Count Unmatch Errors", 18, false, false},
    {"Pick Retries", 20, false, false},
    {"Count Retries by Count Error", 22, false, true},
    {"Retries After Auto-Reject", 24, false, false},
    {"Jam Errors", 26, false, false},
};
const char* const kCountersHeader = "Total Number of               Cassette 1       Cassette 2      Cassette 3\n";

// True when the answer holds the bytes up to nEnd; otherwise says it was cut short.
bool AnswerHolds(int nEnd)
{
    if (BrannockDataLength >= nEnd)
        return true;
    std::printf("\n%s\n", kCutShort);
    WriteLog("%s\n", kCutShort);
    return false;
}

void PrintBitNames(const char* const names[8], uint8_t uValue)
{
    for (int nBit = 0; nBit < 8; ++nBit)
    {
        if ((uValue & (0x80 >> nBit)) != 0)
            std::printf("%s", names[nBit]);
    }
}

int BlockOf(int nCassette)
{
    return nCassette == 1 ? kCounterBlocks[0] : nCassette == 3 ? kCounterBlocks[2] : kCounterBlocks[1];
}

uint32_t Convert32(int nCassette, int nOffset)
{
    const uint8_t* p = BrannockData + BlockOf(nCassette) + nOffset;
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint32_t Convert16(int nCassette, int nOffset)
{
    const uint8_t* p = BrannockData + BlockOf(nCassette) + nOffset;
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}

void CounterLine(const CounterRow& row, char* szLine, int nSize)
{
    uint32_t counts[3];
    for (int nCassette = 1; nCassette <= 3; ++nCassette)
        counts[nCassette - 1] = row.b32 ? Convert32(nCassette, row.nOffset) : Convert16(nCassette, row.nOffset);
    std::snprintf(szLine, static_cast<size_t>(nSize), "%-33s%5u            %5u            %5u\n", row.szLabel,
                  counts[0], counts[1], counts[2]);
}

// The answer to a status or log request; false (said) when none came.
bool AskBrannock(void (*pRequest)())
{
    pRequest();
    if (Wait_Brannock_Data() == 0)
        return true;
    std::printf("Requesting Data failed\n");
    return false;
}

void SendFailed()
{
    std::printf("\nError sending request to Controller\n");
}

// The "d3" reply whose byte 4 is cFunction; false when none came.
bool WaitD3(char cFunction, USB_DataMsgStru* pReply, bool bLogEach)
{
    for (int n = 0; n < kMaxD3Replies; ++n)
    {
        if (P5_RecData(pReply, "d3") == 0)
            break;
        if (bLogEach)
            WriteLog("Data In:%s\n", reinterpret_cast<const char*>(pReply->USB_DeviceData));
        if (ReplyLength(*pReply) > 4 && pReply->USB_DeviceData[4] == cFunction)
            return true;
    }
    std::printf("Error: Time-Out, Brannock\n");
    return false;
}

bool IsRefreshEnd(int nKey)
{
    return nKey < 0 || std::toupper(nKey) == 'X';
}

} // namespace

bool AppendBrannockBlock(const USB_DataMsgStru& reply, uint8_t* pBuffer, int* pnLength)
{
    const int nLength = ReplyLength(reply);
    if (nLength < 4)
        return false;
    if (reply.USB_DeviceData[3] == 'X')
        return true;
    if (reply.USB_DeviceData[3] != 'D')
        return false;
    for (int n = 4; n < nLength && *pnLength < kBrannockDataSize; ++n)
        pBuffer[(*pnLength)++] = reply.USB_DeviceData[n];
    return false;
}

bool DecodeCassettes(const USB_DataMsgStru& reply, char szLetters[4])
{
    static const char kLetterOf[16] = {'A', '?', '?', 'D', '?', 'F', 'G', '?', '?', 'B', 'C', '?', 'E', '?', 'I', 'H'};
    if (ReplyLength(reply) < 24)
        return false;
    for (int n = 0; n < 3; ++n)
    {
        const int nCode = reply.USB_DeviceData[11 + 6 * n] - 0x40;
        const uint8_t uCheck = reply.USB_DeviceData[7 + 6 * n];
        szLetters[n] = (nCode >= 0 && nCode < 16 && (uCheck == 'A' || uCheck == 'a')) ? kLetterOf[nCode] : '?';
    }
    szLetters[3] = '\0';
    return true;
}

void BrannockGraphLine(int nThickness, char szLine[81])
{
    std::memset(szLine, ' ', 80);
    szLine[80] = '\0';
    szLine[47] = '|';
    szLine[63] = '|';
    for (int n = 53; n <= 57; ++n)
        szLine[n] = '.';
    int nColumn = nThickness < 176 ? 0 : nThickness - 176;
    if (nColumn > 79)
        nColumn = 79;
    szLine[nColumn] = '*';
}

void BrannockLogFileName(const std::tm& when, char* szName, int nSize)
{
    char szTime[32];
    std::strftime(szTime, sizeof(szTime), "%x %X", &when);
    // Characters 1, 2, 4, 5, 7, 8, 10, 11, 13 and 14 of "MM/DD/YY HH:MM:SS".
    static const int kPicks[10] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13};
    char szDigits[11];
    const size_t nTime = std::strlen(szTime);
    for (int n = 0; n < 10; ++n)
        szDigits[n] = static_cast<size_t>(kPicks[n]) < nTime ? szTime[kPicks[n]] : '0';
    szDigits[10] = '\0';
    std::snprintf(szName, static_cast<size_t>(nSize), "./BrannockLogFile%s.txt", szDigits);
}

void Request_Brannock_Status()
{
    static const uint8_t kRequest[10] = {'D', '4', 0x60, 0x01, 0xFF, 0x00, 0x00, 0x01, 0x00, kFieldSeparator};
    P5_SendLenData(kRequest, sizeof(kRequest));
}

void Request_Brannock_Logs()
{
    static const uint8_t kRequest[7] = {'D', '4', 0x60, 0x12, 0x01, 0x00, kFieldSeparator};
    P5_SendLenData(kRequest, sizeof(kRequest));
}

void BrannockUpdateTotals(int nOption)
{
    uint8_t request[47] = {'D', '4', 0x60, 0x12, 0x29, static_cast<uint8_t>(nOption)};
    std::memcpy(request + 6, Msg, std::strlen(Msg));
    request[46] = kFieldSeparator;
    P5_SendLenData(request, sizeof(request));
}

int Wait_Brannock_Data()
{
    std::memset(BrannockData, 0, sizeof(BrannockData));
    BrannockDataLength = 0;
    for (int nBlock = 0; nBlock < kMaxAnswerBlocks; ++nBlock)
    {
        USB_DataMsgStru reply;
        if (P5_RecData(&reply, "d4") == 0)
            break;
        if (AppendBrannockBlock(reply, BrannockData, &BrannockDataLength))
            return 0;
    }
    std::printf("Error: No Data from Dispenser\n");
    return 1;
}

int Request_Brannock_Last_Error()
{
    BrannockLastError[0] = BrannockLastError[1] = 0;
    if (P5_SendData("D6") != 0)
    {
        SendFailed();
        return 1;
    }
    USB_DataMsgStru reply;
    if (P5_RecData(&reply, "d6") == 0 || ReplyLength(reply) < 5)
    {
        std::printf("Error: Time-Out, Brannock\n");
        return 1;
    }
    BrannockLastError[0] = reply.USB_DeviceData[3];
    BrannockLastError[1] = reply.USB_DeviceData[4];
    return 0;
}

void DisplayCassetteStatus(uint8_t uStatus)
{
    switch (uStatus & 0x0F)
    {
    case 0: std::printf("None"); break;
    case 2: std::printf("I Cassette, "); break;
    case 3: std::printf("F Cassette, "); break;
    case 4: std::printf("H Cassette, "); break;
    case 5: std::printf("E Cassette, "); break;
    case 6: std::printf("D Cassette, "); break;
    case 8: std::printf("G Cassette, "); break;
    case 9: std::printf("C Cassette, "); break;
    case 10: std::printf("B Cassette, "); break;
    case 12: std::printf("A Cassette, "); break;
    default: std::printf("Unknown Cassette"); break;
    }
    if ((uStatus & 0x80) != 0)
        std::printf("Bills Low");
    std::printf("\n");
}

int Display_Brannock_Data()
{
    Cls();
    std::printf("%s\n", std::string(69, '=').c_str());
    const uint8_t* p = BrannockData;
    if (!AnswerHolds(54))
        return 1;
    std::printf("Firmware Version %.6s,  ", reinterpret_cast<const char*>(p + 48));
    std::printf("  Release Data: %.4s/20%.2s", reinterpret_cast<const char*>(p + 44), reinterpret_cast<const char*>(p + 42));
    std::printf("  Currency Code: %.3s\n\n", sGbl_BA_ISO);
    for (int n = 0; n < 3; ++n)
    {
        std::printf("Cassette %d Status:%.2X - ", n + 1, p[21 + n] & 0x7F);
        DisplayCassetteStatus(p[21 + n]);
    }
    std::printf("\n");
    std::printf("Status Register  :%.2X - ", p[20]);
    if (p[20] == 0)
        std::printf("All Clear\n");
    else
        PrintBitNames(kStatusNames, p[20]);
    std::printf("\n%s", p[20] == 0 ? "" : "\n");
    std::printf("Error Code       :%.2X-%.2X\n", p[6], p[7]);
    std::printf("Last Error Code  :%.2X-%.2X\n", BrannockLastError[0], BrannockLastError[1]);
    for (int n = 0; n < 3; ++n)
    {
        std::printf("Error Register %d :%.2X - ", n + 1, p[12 + n]);
        if (p[12 + n] == 0)
            std::printf("No Errors");
        else
            PrintBitNames(kErrorNames[n], p[12 + n]);
        std::printf("\n");
    }
    for (int n = 0; n < 3; ++n)
    {
        std::printf("%sSensor Register %d:%.2X - ", n == 0 ? "\n" : "", n + 1, p[15 + n]);
        if (p[15 + n] == 0)
            std::printf("All Clear");
        else
            PrintBitNames(kSensorNames[n], p[15 + n]);
        std::printf("\n");
    }
    std::printf("Sensor Register 4:%.2X\n", p[18]);
    std::printf("Sensor Register 5:%.2X\n", p[19]);
    std::printf("\nThickness Sensor %.3d ---->> 231 is normal, Valid rage is 223 to 239\n", p[25]);
    return 0;
}

void Display_Brannock_Graph()
{
    if (!AnswerHolds(26))
        return;
    char szLine[81];
    BrannockGraphLine(BrannockData[25], szLine);
    std::printf("%s\n", szLine);
    WriteLog("%s\n", szLine);
}

int Display_Log_Data()
{
    Cls();
    std::printf("%s", kCountersHeader);
    for (const CounterRow& row : kCounterRows)
    {
        if (!AnswerHolds(kCounterBlocks[2] + row.nOffset + (row.b32 ? 4 : 2)))
            return 1;
        char szLine[128];
        CounterLine(row, szLine, sizeof(szLine));
        std::printf("%s%s", szLine, row.bSingleLineFeed ? "" : "\n");
    }
    std::printf("Bill Dispenser Stored Message:%.40s\n", reinterpret_cast<const char*>(BrannockData + kMessageOffset));
    return 0;
}

int Report_Log_Data(int nReportMode)
{
    std::tm local{};
    char szTime[32];
    LocalTimeNow(&local, szTime, sizeof(szTime));
    char szName[64];
    BrannockLogFileName(local, szName, sizeof(szName));
    if (nReportMode == 1)
        std::printf("Creating Log File %s\n", szName);
    FILE* pFile = std::fopen(szName, "w");
    if (pFile == nullptr)
    {
        std::printf("Error: Can not open %s\n", szName);
        WriteLog("Error: Can not open %s\n", szName);
        return 1;
    }
    std::fprintf(pFile, "%s", kCountersHeader);
    int nResult = 0;
    for (const CounterRow& row : kCounterRows)
    {
        if (BrannockDataLength < kCounterBlocks[2] + row.nOffset + (row.b32 ? 4 : 2))
        {
            std::fprintf(pFile, "%s\n", kCutShort);
            nResult = 1;
            break;
        }
        char szLine[128];
        CounterLine(row, szLine, sizeof(szLine));
        std::fprintf(pFile, "%s", szLine);
    }
    if (nResult == 0)
    {
        std::fprintf(pFile, "Bill Dispenser Stored Message:%.40s\n",
                     reinterpret_cast<const char*>(BrannockData + kMessageOffset));
        std::fprintf(pFile, "%s\n", szTime);
        std::fprintf(pFile, "END\n");
    }
    std::fclose(pFile);
    return nResult;
}

int Brannock_Report_Status()
{
    Request_Brannock_Last_Error();
    for (;;)
    {
        std::printf("\n\n\nRequesting Brannock Data\n");
        if (!AskBrannock(Request_Brannock_Status))
            return 1;
        Display_Brannock_Data();
        std::printf("\nR - Refresh, X - Exit ");
        if (IsRefreshEnd(ReadKey()))
            return 0;
    }
}

int Brannock_Log_Report(int nReportMode)
{
    Cls();
    Request_Brannock_Last_Error();
    for (;;)
    {
        std::printf("Requesting Brannock Data\n");
        if (!AskBrannock(Request_Brannock_Logs))
            return 1;
        if (nReportMode == 1)
            return Report_Log_Data(1);
        Display_Log_Data();
        Report_Log_Data(0);
        std::printf("\nR - Refresh, X - Exit ");
        if (IsRefreshEnd(ReadKey()))
            return 0;
    }
}

int Brannock_Set_Thickness_Sensor()
{
    for (;;)
    {
        std::printf("\n\nEnter number of sample to display :");
        char szEntry[4];
        gets(szEntry, 3);
        if (!std::isdigit(static_cast<unsigned char>(szEntry[0])))
            return 0;
        int nSamples = 0;
        std::sscanf(szEntry, "%d", &nSamples);
        if (nSamples == 0)
            return 0;
        for (int n = 0; n < nSamples; ++n)
        {
            Request_Brannock_Status();
            if (Wait_Brannock_Data() != 0)
            {
                std::printf("Requesting Data failed\n");
                WriteLog("ERROR: Requesting Data Failed!\n");
                return 1;
            }
            Display_Brannock_Graph();
        }
    }
}

int Brannock_Log_Clear()
{
    std::memset(Msg, 0, sizeof(Msg));
    Request_Brannock_Last_Error();
    std::printf("\n\n\nRequesting Brannock Data\n");
    if (!AskBrannock(Request_Brannock_Logs))
        return 1;
    std::printf("\n\nCurrent Stored Message :%.40s\n", reinterpret_cast<const char*>(BrannockData + kMessageOffset));
    std::printf("\n\nTotals Clearing Options:\n");
    std::printf("1 - Clear Error Counter and Retry COunter Only\n2 - Clear Pick Counters Only\n3 - Clear all Counters\n");
    std::printf("\n Enter Option :");
    const int nOption = ReadKey();
    if (IsRefreshEnd(nOption))
        return 0;
    std::printf("Are you sure you want to clear counters Y/N :");
    if (ReadKey() != 'Y')
    {
        std::printf("Counters Not Cleared!\n");
        WaitEnterKey();
        return 0;
    }
    std::printf("\nEnter message (40 max) :");
    gets(Msg, kMessageSize);
    if (nOption >= '1' && nOption <= '3')
        BrannockUpdateTotals(nOption - '0');
    Request_Brannock_Status();
    return 0;
}

int Get_Cassettes_Installed(char szLetters[4])
{
    std::strcpy(szLetters, "???");
    if (P5_SendData("D385") != 0)
    {
        SendFailed();
        return 1;
    }
    USB_DataMsgStru reply;
    if (!WaitD3('5', &reply, false))
        return 1;
    if (!DecodeCassettes(reply, szLetters))
    {
        std::printf("%s\n", kCutShort);
        WriteLog("%s\n", kCutShort);
        return 1;
    }
    WriteLog("Cassettes Found :%s\n", szLetters);
    return 0;
}

int Brannock_Test_Dispense()
{
    Cls();
    for (bool bFirst = true;; bFirst = false)
    {
        std::printf("\n\n");
        char szLetters[4];
        if (Get_Cassettes_Installed(szLetters) != 0)
            return 1;
        std::printf("Cassettes Found %s\n", szLetters);
        if (bFirst)
        {
            // The user proves to be at the dispenser by taking a cassette out and back.
            std::printf("Remove any Cassette and press enter key, X - exit function");
            if (IsRefreshEnd(ReadKey()))
                return 0;
            char szAfter[4];
            if (Get_Cassettes_Installed(szAfter) != 0)
                return 1;
            if (std::strcmp(szAfter, szLetters) == 0)
            {
                std::printf("No Cassette Removed, Can not Dispense\n");
                return 0;
            }
            std::printf("Replace removed cassette\n");
            WaitEnterKey();
            if (Get_Cassettes_Installed(szLetters) != 0)
                return 1;
            std::printf("\n");
            WriteLog("User is Valid to Dispense\n");
        }
        char szRequest[32] = "D38B\x1C" "1";
        size_t nRequest = std::strlen(szRequest);
        for (int n = 0; n < 3; ++n)
        {
            if (!std::isalpha(static_cast<unsigned char>(szLetters[n])))
                continue;
            std::printf("Enter Number of bills from cassette %c :", szLetters[n]);
            const int nKey = ReadKey();
            if (IsRefreshEnd(nKey))
                return 0;
            if (nKey < '1' || nKey > '9')
                continue;
            const char part[6] = {static_cast<char>(kFieldSeparator),
                                  static_cast<char>(std::toupper(static_cast<unsigned char>(szLetters[n]))), '0', '0',
                                  static_cast<char>(nKey), '\0'};
            std::memcpy(szRequest + nRequest, part, sizeof(part));
            nRequest += 5;
        }
        WriteLog("Test Dispense :%s\n", szRequest);
        std::printf("\nDispensing\n");
        if (P5_SendData(szRequest) != 0)
        {
            SendFailed();
            WriteLog("Dispense Failed, Code = 1\n");
            return 1;
        }
        USB_DataMsgStru reply;
        if (!WaitD3('B', &reply, true))
            return 1;
        const uint8_t* p = reply.USB_DeviceData;
        const int nLength = ReplyLength(reply);
        int nPos = 5;
        if (nLength > 6 && p[5] != kFieldSeparator)
        {
            std::printf("Dispenser Error %.2X%.2X\n", p[5], p[6]);
            WriteLog("Dispenser Error %.2X%.2X\n", p[5], p[6]);
            nPos = 8;
        }
        for (int n = 0; n < 3 && nPos < nLength && p[nPos] == kFieldSeparator; ++n)
        {
            if (nPos + 8 >= nLength)
            {
                std::printf("%s\n", kCutShort);
                WriteLog("%s\n", kCutShort);
                break;
            }
            const char cLetter = static_cast<char>(std::toupper(p[nPos + 2]));
            std::printf("Cassette %c Dispensed %c%c%c, Rejected %c%c%c\n", cLetter, p[nPos + 3], p[nPos + 4], p[nPos + 5],
                        p[nPos + 6], p[nPos + 7], p[nPos + 8]);
            WriteLog("Cassette %c Dispensed %c%c%c, Rejected %c%c%c\n", cLetter, p[nPos + 3], p[nPos + 4], p[nPos + 5],
                     p[nPos + 6], p[nPos + 7], p[nPos + 8]);
            nPos += 9;
        }
        std::printf("\n\nDispense More :");
        const int nMore = ReadKey();
        if (nMore < 0 || std::toupper(nMore) != 'Y')
            return 0;
    }
}

} // namespace Pellwick

// The note dispenser behind the cash port: "D4" carries the dispenser's own requests and
// its answer comes back in "d4" blocks joined into BrannockData; "D6" gives the last
// error, "D3" the installed cassettes and the test dispense.
#pragma once

#include <cstdint>
#include <ctime>

#include "UsbLink.h"

namespace Pellwick
{

constexpr int kBrannockDataSize = 512;
extern uint8_t BrannockData[kBrannockDataSize];
extern int BrannockDataLength;
extern uint8_t BrannockLastError[2];
extern char Msg[41];

// One "d4" reply: a data block ("D") is appended to pBuffer up to kBrannockDataSize;
// returns true for the end block ("X"). Other blocks change nothing.
bool AppendBrannockBlock(const USB_DataMsgStru& reply, uint8_t* pBuffer, int* pnLength);
// The three cassette letters of the installed-cassettes reply ("?" for none or unknown);
// false when the reply is too short to hold them.
bool DecodeCassettes(const USB_DataMsgStru& reply, char szLetters[4]);
// The thickness bar: 80 columns with the range marks and "*" at the value.
void BrannockGraphLine(int nThickness, char szLine[81]);
// "./BrannockLogFile" MMDDYYHHMM ".txt" for that local time.
void BrannockLogFileName(const std::tm& when, char* szName, int nSize);

int Brannock_Report_Status();
int Brannock_Log_Report(int nReportMode);
int Brannock_Set_Thickness_Sensor();
int Brannock_Test_Dispense();
int Brannock_Log_Clear();

void Request_Brannock_Status();
void Request_Brannock_Logs();
void BrannockUpdateTotals(int nOption);
int Wait_Brannock_Data();
int Request_Brannock_Last_Error();
int Get_Cassettes_Installed(char szLetters[4]);
// 0 written; 1 the file could not be made or the answer was cut short.
int Report_Log_Data(int nReportMode);
// 0 shown; 1 the answer was cut short (what it held is shown).
int Display_Log_Data();
int Display_Brannock_Data();
void DisplayCassetteStatus(uint8_t uStatus);
void Display_Brannock_Graph();

} // namespace Pellwick

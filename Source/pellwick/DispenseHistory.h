// The board's own history of note dispenses (boards above version 465): read with "ZJ"
// into a history file and a report with transaction summaries, cleared with "ZI".
#pragma once

#include <cstdint>
#include <ctime>

#include "UsbLink.h"

namespace Pellwick
{

constexpr int kErrorTablePairs = 500;
constexpr const char* kHistoryFileName = "./BrannockHistoryLogFile.txt";
constexpr const char* kReportFileName = "./BrannockReportLogFile.txt";

// One "zJ" entry.
struct HistoryEntry
{
    uint8_t uBin1, uBin2, uBin3, uErrorHigh, uErrorLow, uTotal, uRejected;
};
// False when the reply is cut short of a whole entry.
bool DecodeHistoryEntry(const USB_DataMsgStru& reply, HistoryEntry* pEntry);
bool IsHistoryEnd(const HistoryEntry& entry);

// The running totals and the error table (count, code) in the order codes first came.
struct HistoryTotals
{
    uint32_t nEntries = 0, nBin1 = 0, nBin2 = 0, nBin3 = 0, nTotal = 0, nRejected = 0, nShort = 0, nErrors = 0,
             nDistinct = 0;
    uint32_t Err_A[kErrorTablePairs][2] = {};
};
// Adds an entry. A code past the table's 500 pairs is counted but not listed.
void AddHistoryEntry(HistoryTotals* pTotals, const HistoryEntry& entry);
// "ZI" and the date MM/DD/YY of that local time.
void ClearHistoryCommand(const std::tm& when, char szCommand[11]);

int Brannock_Report_History_Log();
void Brannock_Clear_History_Log();
void Brannock_Clear_History_Log_Procedure();
// Prints the summary and writes it to pReport.
void TranSummary(const HistoryTotals& totals, FILE* pReport);

} // namespace Pellwick

#include "DispenseHistory.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Console.h"
#include "PellwickState.h"

namespace Pellwick
{

namespace
{

const uint32_t kFirstSummaryAt = 100;

// Both the console and the report file get each summary line; the file's first line
// starts with a line feed of its own.
void SummaryLine(FILE* pReport, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
void SummaryLine(FILE* pReport, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    va_list copy;
    va_copy(copy, args);
    std::vprintf(szFormat, args);
    if (pReport != nullptr)
        std::vfprintf(pReport, szFormat, copy);
    va_end(copy);
    va_end(args);
}

bool IsUncountedError(uint8_t uHigh)
{
    return uHigh == 0x18 || uHigh == 0x28 || uHigh == 0x38;
}

void CreateFailed(const char* szName)
{
    std::printf("Error: Can not open %s\n", szName);
    WriteLog("Error: Can not open %s\n", szName);
}

} // namespace

bool DecodeHistoryEntry(const USB_DataMsgStru& reply, HistoryEntry* pEntry)
{
    if (ReplyLength(reply) < 9)
        return false;
    const uint8_t* p = reply.USB_DeviceData;
    *pEntry = HistoryEntry{p[2], p[3], p[4], p[5], p[6], p[7], p[8]};
    return true;
}

bool IsHistoryEnd(const HistoryEntry& entry)
{
    return entry.uBin1 == 0 && entry.uBin2 == 0 && entry.uBin3 == 0 && entry.uErrorHigh == 0 && entry.uErrorLow == 0;
}

void AddHistoryEntry(HistoryTotals* pTotals, const HistoryEntry& entry)
{
    HistoryTotals& totals = *pTotals;
    ++totals.nEntries;
    totals.nBin1 += entry.uBin1;
    totals.nBin2 += entry.uBin2;
    totals.nBin3 += entry.uBin3;
    totals.nTotal += entry.uTotal;
    totals.nRejected += entry.uRejected;
    if (entry.uTotal != entry.uBin1 + entry.uBin2 + entry.uBin3)
        ++totals.nShort;
    const uint32_t uCode = entry.uErrorHigh * 256u + entry.uErrorLow;
    if (uCode == 0)
        return;
    if (!IsUncountedError(entry.uErrorHigh))
        ++totals.nErrors;
    for (uint32_t n = 0; n < kErrorTablePairs; ++n)
    {
        if (totals.Err_A[n][0] == 0)
        {
            totals.Err_A[n][0] = 1;
            totals.Err_A[n][1] = uCode;
            ++totals.nDistinct;
            return;
        }
        if (totals.Err_A[n][1] == uCode)
        {
            ++totals.Err_A[n][0];
            return;
        }
    }
    WriteLog("Error History Full, %04X Not Listed\n", uCode);
}

void ClearHistoryCommand(const std::tm& when, char szCommand[11])
{
    char szDate[32];
    std::strftime(szDate, sizeof(szDate), "%x %X", &when);
    std::snprintf(szCommand, 11, "ZI%.8s", szDate);
}

void TranSummary(const HistoryTotals& totals, FILE* pReport)
{
    std::printf("Last %u Transactions:\n", totals.nEntries);
    if (pReport != nullptr)
        std::fprintf(pReport, "\nLast %u Transactions:\n", totals.nEntries);
    SummaryLine(pReport, "Bin 1              :%u\n", totals.nBin1);
    SummaryLine(pReport, "Bin 2              :%u\n", totals.nBin2);
    SummaryLine(pReport, "Bin 3              :%u\n", totals.nBin3);
    SummaryLine(pReport, "Total Dispensed    :%u\n", totals.nTotal);
    SummaryLine(pReport, "Transactions Short :%u\n", totals.nShort);
    SummaryLine(pReport, "Rejected           :%u\n", totals.nRejected);
    SummaryLine(pReport, "Error Count        :%u\n", totals.nErrors);
    if (totals.nErrors != 0)
        SummaryLine(pReport, "Trans/Error        :%u\n", totals.nEntries / totals.nErrors);
    else
        SummaryLine(pReport, "Trans/Error        :\n");
    if (totals.nDistinct == 0)
    {
        SummaryLine(pReport, "Error History None\n");
        return;
    }
    SummaryLine(pReport, "Error History\n");
    for (uint32_t n = 0; n < kErrorTablePairs && totals.Err_A[n][0] != 0; ++n)
        SummaryLine(pReport, "      %u - %04X\n", totals.Err_A[n][0], totals.Err_A[n][1]);
}

int Brannock_Report_History_Log()
{
    static HistoryTotals totals;
    totals = HistoryTotals();
    std::tm local{};
    char szTime[32];
    LocalTimeNow(&local, szTime, sizeof(szTime));

    std::printf("Creating File %s\n", kHistoryFileName);
    WriteLog("Creating File %s\n", kHistoryFileName);
    FILE* pHistory = std::fopen(kHistoryFileName, "w");
    if (pHistory == nullptr)
    {
        CreateFailed(kHistoryFileName);
        return 1;
    }
    std::printf("Creating File %s\n", kReportFileName);
    WriteLog("Creating File %s\n", kReportFileName);
    FILE* pReport = std::fopen(kReportFileName, "w");
    if (pReport == nullptr)
    {
        CreateFailed(kReportFileName);
        std::fclose(pHistory);
        return 1;
    }
    int nResult = 1;
    if (SM_SendData("ZJ") != 0)
    {
        std::printf("\nError sending request to Controller\n");
    }
    else
    {
        for (bool bFirst = true;; bFirst = false)
        {
            USB_DataMsgStru reply;
            if (P6_RecData(&reply, "zJ") == 0)
            {
                std::printf("Error: Time-Out, Brannock\n");
                break;
            }
            if (bFirst)
            {
                const char* szStart = reinterpret_cast<const char*>(reply.USB_DeviceData + 2);
                std::printf("Init Date: %s\n", szStart);
                std::fprintf(pReport, "Date %s\n", szTime);
                std::fprintf(pReport, "Initalize Date %s\n", szStart);
                continue;
            }
            HistoryEntry entry;
            if (!DecodeHistoryEntry(reply, &entry))
            {
                std::printf("Error: History entry cut short after %u entries\n", totals.nEntries);
                WriteLog("Error: History entry cut short after %u entries\n", totals.nEntries);
                break;
            }
            if (IsHistoryEnd(entry))
            {
                std::printf("\n");
                TranSummary(totals, pReport);
                nResult = 0;
                break;
            }
            AddHistoryEntry(&totals, entry);
            if (totals.nEntries == kFirstSummaryAt)
                TranSummary(totals, pReport);
            std::fprintf(pHistory, "%d,%d,%d,%d,%d,%.02X%.02X\n", entry.uBin1, entry.uBin2, entry.uBin3, entry.uTotal,
                         entry.uRejected, entry.uErrorHigh, entry.uErrorLow);
        }
    }
    std::fclose(pHistory);
    std::fclose(pReport);
    return nResult;
}

void Brannock_Clear_History_Log()
{
    Cls();
    std::printf("Clear History Log Data\n");
    std::printf("Enter Y to clear history load data :");
    const int nKey = ReadKey();
    if (nKey >= 0 && std::toupper(nKey) == 'Y')
    {
        Brannock_Clear_History_Log_Procedure();
        return;
    }
    std::printf("Data will not be cleared\n");
    WriteLog("Data will not be cleared\n");
}

void Brannock_Clear_History_Log_Procedure()
{
    std::tm local{};
    char szTime[32];
    LocalTimeNow(&local, szTime, sizeof(szTime));
    std::printf("Clearing History Logs on %s\n", szTime);
    WriteLog("Clearing History Logs on %s\n", szTime);
    char szCommand[11];
    ClearHistoryCommand(local, szCommand);
    WriteLog("Zero String %s\n", szCommand);
    if (P6_SendData(szCommand) != 0)
    {
        std::printf("\nError sending request to Controller\n");
        return;
    }
    USB_DataMsgStru reply;
    if (P6_RecData(&reply, "zI") != 0)
    {
        std::printf("History Log Clear Complete\n");
        WriteLog("History Log Clear Complete\n");
    }
    else
    {
        std::printf("Error: Time-Out, Brannock\n");
    }
}

} // namespace Pellwick

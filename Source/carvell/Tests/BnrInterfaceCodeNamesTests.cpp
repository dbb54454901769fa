// The names of the recycler library's numbers: each conversion as a table of cases, its
// edges and its default text among them.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "BnrInterface.h"

namespace
{

// Rows pair a number with the text a BnrInterface conversion must return, and each test loops over
// its rows calling a static conversion directly, so no interface object or simulator is started.
// Plain names need only this pair. Conversions that also write a fault text use a wider row
// holding the expected fault as well. The checks are EXPECT macros that print the row's number, so
// one wrong row does not hide those after it.
struct CodeNameCase
{
    long lValue;
    const char* szName;
};

TEST(BnrInterfaceCodeNames, ResultsAndConstantsAreNamedByTheirMagnitude)
{
    // Both signs of a number must give one name: -1017 and 1017 are each XFS_E_BUSY. INT32_MIN is
    // the edge of that rule, since its magnitude, 2147483648, does not fit in an int32_t; it must
    // end in the default text. The pairs 6044/6045 and 10524/10525 put a named number beside an
    // unnamed neighbour.
    const CodeNameCase cases[] = {
        {-1017, "XFS_E_BUSY"},
        {1017, "XFS_E_BUSY"},
        {-1, "BXR_API_NOT_OPENED"},
        {0, " 0 : No Error ( BXR_NO_ERROR: XFS_RC_SUCCESSFUL )"},
        {1012, "XFS_C_UNDEFINED_VALUE"}, // a gap of the table
        {INT32_MIN, "XFS_C_UNDEFINED_VALUE"},
        {-6072, "XFS_E_CDR_CASHIN_ACTIVE"},
        {6044, "XFS_C_CDR_MXA_MIN_BILLS"},
        {6045, "XFS_C_UNDEFINED_VALUE"},
        {10524, "BXR_USB_DEVICE_LOCKED"},
        {10525, "XFS_C_UNDEFINED_VALUE"},
        {-10001, "BXR_USB_CRC"},
    };
    // STREQ compares the characters; comparing the returned const char* directly would compare
    // addresses.
    for (const CodeNameCase& testCase : cases)
        EXPECT_STREQ(testCase.szName, BnrInterface::ConvertBnrDefineToString(testCase.lValue, false)) << testCase.lValue;
}

TEST(BnrInterfaceCodeNames, TransportSectionsThresholdsModuleStatusesAndInterfaceStatuses)
{
    // Named sections run from 0 to 22, so 23 and -1 are the first values outside on either side.
    const CodeNameCase transport[] = {{0, "BTSE_UNKNOWN"}, {14, "BTSE_MODULE_BW"}, {22, "BTSE_OUTLET_BW"},
                                      {23, "BTSE_UNDEFINED_VALUE"}, {-1, "BTSE_UNDEFINED_VALUE"}};
    for (const CodeNameCase& testCase : transport)
        EXPECT_STREQ(testCase.szName, BnrInterface::ConvertTransportSystemToString(testCase.lValue)) << testCase.lValue;

    // The thresholds are matched as whole values, not as a set of bits: 3 gets the default text
    // although it lies between named values.
    const CodeNameCase thresholds[] = {{0, "XFS_S_BIN_OK"},     {4, "XFS_S_BIN_LOW"}, {32, "XFS_S_BIN_NOTSUPPORTED"},
                                       {3, "XFS_S_UNDEFINED_VALUE"}, {64, "XFS_S_UNDEFINED_VALUE"}};
    for (const CodeNameCase& testCase : thresholds)
        EXPECT_STREQ(testCase.szName, BnrInterface::ConvertBnrThresholdToString(testCase.lValue)) << testCase.lValue;

    // 6205 lies between two named statuses and still gets the default text, so a range check would
    // not be enough here.
    const CodeNameCase moduleStatuses[] = {{0, "BXR_NO_ERROR"},
                                           {6162, "XFS_S_CDR_DEVICE_STATUS_CHANGED"},
                                           {6223, "XFS_S_CDR_CASH_AVAILABLE"},
                                           {6205, "Undefined Cash Module status"},
                                           {-6152, "Undefined Cash Module status"}}; // no magnitude taken
    for (const CodeNameCase& testCase : moduleStatuses)
    {
        // The parameter is unsigned, so -6152 arrives as a very large number and matches no
        // status.
        EXPECT_STREQ(testCase.szName, BnrInterface::ReturnBnrCashModuleStatusString(static_cast<unsigned long>(testCase.lValue)))
            << testCase.lValue;
    }

    // This range spans zero, from -6 to 2, with -7 and 3 just outside it.
    const CodeNameCase interfaceStatuses[] = {{-6, "BNR_INITIALIZING"},  {-3, "BNR_CRITICAL_ERROR"},
                                              {2, "BNR_SHUTDOWN_INITIATED"}, {3, "Undefined BNR Interface Status"},
                                              {-7, "Undefined BNR Interface Status"}};
    for (const CodeNameCase& testCase : interfaceStatuses)
    {
        EXPECT_STREQ(testCase.szName, BnrInterface::ConvertBnrInterfaceStatusToString(static_cast<BNRInfStatus>(testCase.lValue)))
            << testCase.lValue;
    }
}

// A status conversion that also writes a fault text: its name, and the fault text it leaves.
struct FaultCase
{
    int32_t nValue;
    // Read by the storage loop only; the operational conversions take no such flag, and their rows
    // hold false as filler.
    bool bFullIsFault;
    const char* szName;
    // Empty means the status is no fault, and the conversion must then have cleared the caller's
    // string.
    const char* szFault;
};

TEST(BnrInterfaceCodeNames, StatusConversionsEmptyTheFaultTextAndNameOnlyFaultsInIt)
{
    // The flag decides only for 4: BSS_FULL is a fault with true and none with false. With true, 3
    // (BSS_ALMOST_FULL) still leaves the fault text empty, while 6, 7 and undefined values are
    // faults even with false.
    const FaultCase storage[] = {
        {0, false, "BSS_NO_ERROR", ""},          {4, false, "BSS_FULL", ""},
        {4, true, "BSS_FULL", "BSS_FULL"},       {3, true, "BSS_ALMOST_FULL", ""},
        {6, false, "BSS_WRONG_DENO", "BSS_WRONG_DENO"}, {7, false, "BSS_BILLS_NOT_VALID", "BSS_BILLS_NOT_VALID"},
        {8, false, "BSS_UNDEFINED_VALUE", "BSS_UNDEFINED_VALUE"}, {-1, false, "BSS_UNDEFINED_VALUE", "BSS_UNDEFINED_VALUE"},
    };
    for (const FaultCase& testCase : storage)
    {
        // Filled beforehand so that a conversion which leaves the string untouched, or appends to
        // it, fails the comparison below.
        zelkString strFault = "left from before";
        EXPECT_STREQ(testCase.szName, BnrInterface::ConvertBillStorageStatusToString(testCase.nValue, strFault, testCase.bFullIsFault))
            << testCase.nValue;
        EXPECT_EQ(testCase.szFault, strFault) << testCase.nValue << " " << testCase.bFullIsFault;
    }

    // The two operational conversions share the input and differ in texts and faults.
    typedef const char* (*OperationalConversion)(T_OperationalStatus, zelkString&);
    // The tables part at 1 and 3: 1 is a fault only for a module, and 3 (degraded) is a fault only
    // in the first conversion. The module texts also mix prefixes, with OS_ for 0, 3 and 4 and
    // MOS_ for the others.
    const struct
    {
        const char* szConversion;
        OperationalConversion pConvert;
        std::vector<FaultCase> cases;
    } conversions[] = {
        {"ConvertOperationalStatusToString",
         BnrInterface::ConvertOperationalStatusToString,
         {{0, false, "OS_OPERATIONAL", ""},
          {1, false, "OS_CHECKING_ERROR", ""},
          {2, false, "OS_NOT_OPERATIONAL", "OS_NOT_OPERATIONAL"},
          {3, false, "OS_OPERATIONAL_DEGRADED", "OS_OPERATIONAL_DEGRADED"},
          {4, false, "OS_SW_LOCKED", ""},
          {5, false, "OS_UNDEFINED_VALUE", "OS_UNDEFINED_VALUE"}}},
        {"ConvertModuleOperationalStatusToString",
         BnrInterface::ConvertModuleOperationalStatusToString,
         {{0, false, "OS_OPERATIONAL", ""},
          {1, false, "MOS_CHECKING_ERROR", "MOS_CHECKING_ERROR"},
          {2, false, "MOS_NOT_OPERATIONAL", "MOS_NOT_OPERATIONAL"},
          {3, false, "OS_OPERATIONAL_DEGRADED", ""},
          {4, false, "OS_SW_LOCKED", ""},
          {-1, false, "MOS_UNDEFINED_VALUE", "MOS_UNDEFINED_VALUE"}}},
    };
    for (const auto& conversion : conversions)
    {
        for (const FaultCase& testCase : conversion.cases)
        {
            // Declared inside the loop, so each row starts from the stale text and not from the
            // previous row's result.
            zelkString strFault = "left from before";
            EXPECT_STREQ(testCase.szName, conversion.pConvert(testCase.nValue, strFault))
                << conversion.szConversion << " " << testCase.nValue;
            EXPECT_EQ(testCase.szFault, strFault) << conversion.szConversion << " " << testCase.nValue;
        }
    }

    // The empty braces set every field to zero, and a cash unit in that state must validate with
    // result 0.
    T_XfsCashUnit cashUnit = {};
    EXPECT_EQ(0, BnrInterface::ValidateResultFromQueryCashUnit(cashUnit));
}

} // namespace

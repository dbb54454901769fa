// The scan data validator's check digits, UPC-E expansion, validators by name, range tests
// and labels with or without their check digit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScanDataValidator.h"

namespace
{

// Turns the validator's zelkString results into std::string, so the expectations compare contents
// against literals and can print both sides.
std::string ValidatorText(const zelkString& s)
{
    return std::string(s);
}

// Each operation gets its own copies of the texts, as the configuration's callers pass them.
struct Texts
{
    Texts(std::string a, std::string b = "") : first(std::move(a)), second(std::move(b)) {}
    // For an empty text this points at the string's own terminating null, so the rows with "" hand
    // over an empty C string and not a null pointer.
    char* A() { return &first[0]; }
    char* B() { return &second[0]; }
    std::string first;
    std::string second;
};

typedef bool (ScanDataValidator::*ComputeOperation)(char*, char*);

} // namespace

// The digits are weighted 3 and 1 alternately, with 3 on the rightmost, and the check digit lifts
// the sum to a multiple of ten. For 03600029145 that is 3 * (0+6+0+2+1+5) + (3+0+0+9+4) = 58, so
// the digit is 2. Too few digits or a letter makes the call return false.
TEST(ScanDataValidatorTest, Gs1CheckDigitsOfUpcAEan13AndEan8)
{
    ScanDataValidator validator;
    struct Case
    {
        ComputeOperation pCompute;
        std::string strData;
        bool bResult;
        char cDigit;
    };
    const std::vector<Case> cases = {
        {&ScanDataValidator::ComputeUPCTypeAChecksum, "03600029145", true, '2'},
        {&ScanDataValidator::ComputeUPCTypeAChecksum, "036000291452", true, '2'}, // digits after the 11 unread
        {&ScanDataValidator::ComputeUPCTypeAChecksum, "0360002914", false, '0'},  // ten digits
        {&ScanDataValidator::ComputeUPCTypeAChecksum, "0360002914A", false, '0'},
        {&ScanDataValidator::ComputeUPCTypeAChecksum, "", false, '0'},
        {&ScanDataValidator::ComputeLongEANChecksum, "400638133393", true, '1'},
        {&ScanDataValidator::ComputeShortEANChecksum, "9638507", true, '4'},
    };
    for (const Case& c : cases)
    {
        // The "x" is room for the one character the computation writes. As it is no digit, the
        // expected '0' on refused input proves that a failed call writes its output too.
        Texts texts(c.strData, "x");
        // The outer parentheses are required, because a function call binds tighter than .* does.
        EXPECT_EQ(c.bResult, (validator.*c.pCompute)(texts.A(), texts.B())) << c.strData;
        EXPECT_EQ(c.cDigit, texts.second[0]) << c.strData;
    }
}

// The data here still carries its own last digit, and the check text is passed apart from it. The
// whole check text has to match: "20" fails although it begins with the right digit 2. For UPC-E
// the digit is that of the expanded number, so 0654321 takes 7 from 065100004327.
TEST(ScanDataValidatorTest, ValidatorsMatchTheWholeCheckDigitTextByName)
{
    ScanDataValidator validator;
    struct Case
    {
        const char* szName;
        std::string strData;
        std::string strCheck;
        bool bResult;
    };
    const std::vector<Case> cases = {
        {"ValidateUPCTypeAChecksum", "036000291452", "2", true},
        {"ValidateUPCTypeAChecksum", "036000291452", "3", false},
        {"ValidateUPCTypeAChecksum", "036000291452", "20", false},
        {"ValidateUPCTypeAChecksum", "03600029145x", "2", false},
        {"ValidateLongEANChecksum", "4006381333931", "1", true},
        {"ValidateShortEANChecksum", "96385074", "4", true},
        {"ValidateShortEANChecksum", "96385074", "5", false},
        {"ValidateUPCTypeEChecksum", "0654321", "7", true},
        {"ValidateUPCTypeEChecksum", "0654321", "8", false},
        {"ValidateUPCTypeEChecksum", "065432", "7", false},
        {"ValidateRSS14Checksum", "", "", true},
    };
    for (const Case& c : cases)
    {
        Texts texts(c.strData, c.strCheck);
        EXPECT_EQ(c.bResult, validator.CallValidator(c.szName, texts.A(), texts.B()))
            << c.szName << " " << c.strData << " " << c.strCheck;
    }
    // Failed validations are ordinary results and leave the error number at 0. Only the lookup of
    // an unknown name below sets it to -1, and names are case-sensitive.
    EXPECT_EQ(0, validator.GetLastErrorNum());

    Texts texts("036000291452", "2");
    EXPECT_FALSE(validator.CallValidator("validateupctypeachecksum", texts.A(), texts.B()));
    EXPECT_EQ(-1, validator.GetLastErrorNum());
    EXPECT_EQ("Barcode Validator specified but not found: Name = validateupctypeachecksum, p1 = 036000291452, p2 = 2",
              ValidatorText(validator.GetLastError()));
}

TEST(ScanDataValidatorTest, UpcEExpandsToUpcAByItsLastDigit)
{
    ScanDataValidator validator;
    // The seventh character picks the layout. 0654321 ends in 1, so 65, that 1, four zeros and 432
    // follow the leading 0, and the check digit 7 closes the twelve. In 01234565 the seventh
    // character 6 still decides, and the eighth is the check digit.
    const std::vector<std::pair<std::string, std::string>> expansions = {
        {"0654321", "065100004327"},  {"0123450", "012000003455"}, {"0123453", "012300000451"},
        {"0123454", "012340000053"},  {"0123455", "012345000058"}, {"0123459", "012345000096"},
        {"01234565", "012345000065"},
    };
    for (const auto& expansion : expansions)
    {
        // Thirteen characters hold the twelve digits and their terminating null. Filled with 'x',
        // the buffer would show surplus characters in the comparison below if the null were not
        // written.
        Texts texts(expansion.first, std::string(13, 'x'));
        EXPECT_TRUE(validator.ExpandTypeEtoTypeAUpc(texts.A(), texts.B())) << expansion.first;
        EXPECT_EQ(expansion.second, std::string(texts.second.c_str())) << expansion.first;
    }
    // Six digits, a letter among seven characters and an empty text are refused. Just the return
    // value is checked, not what the buffer then holds.
    for (const char* szRefused : {"012345", "01234a5", ""})
    {
        Texts texts(szRefused, std::string(13, 0));
        EXPECT_FALSE(validator.ExpandTypeEtoTypeAUpc(texts.A(), texts.B())) << szRefused;
    }
}

// Both bounds belong to the range. Shorter data is compared as if zeros stood before it, so 35
// counts as 0035 and lies within 0030 to 0039, while 1000 lies above 250 although its first digits
// sort below it.
TEST(ScanDataValidatorTest, RangesHoldStartToEndOverTheLeftPaddedDigits)
{
    ScanDataValidator validator;
    struct Case
    {
        const char* szData;
        const char* szStart;
        const char* szEnd;
        bool bInRange;
    };
    const std::vector<Case> cases = {
        {"1534", "1500", "1599", true},
        {"1600", "1500", "1599", false},
        {"1500", "1500", "1599", true},
        {"1599", "1500", "1599", true},
        {"35", "0030", "0039", true},
        {"40", "0030", "0039", false},
        // Start and end differ before the deciding position.
        {"160", "150", "250", true},
        {"200", "150", "250", true},
        {"149", "150", "250", false},
        {"251", "150", "250", false},
        {"1000", "150", "250", false},
        {"", "", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bInRange, validator.CheckItemInBarcodeRange(c.szData, c.szStart, c.szEnd))
            << c.szData << " in " << c.szStart << ".." << c.szEnd;
}

// Adding a digit needs data that is short of one, and removing needs data that has one; otherwise
// the text comes back unchanged, as with 036 or the full thirteen digits. UPC-E labels stay as
// they are for either flag.
TEST(ScanDataValidatorTest, LabelsWithOrWithoutTheirCheckDigitBySymbology)
{
    ScanDataValidator validator;
    struct Case
    {
        ScanDataTypeEnum::ContainedValues eType;
        const char* szData;
        bool bInclude;
        const char* szLabel;
    };
    const std::vector<Case> cases = {
        {ScanDataTypeEnum::SCAN_SDT_EAN8, "9638507", true, "96385074"},
        {ScanDataTypeEnum::SCAN_SDT_EAN8, "96385074", false, "9638507"},
        {ScanDataTypeEnum::SCAN_SDT_UPCA, "03600029145", true, "036000291452"},
        {ScanDataTypeEnum::SCAN_SDT_UPCA, "036", false, "036"},
        {ScanDataTypeEnum::SCAN_SDT_EAN13, "400638133393", true, "4006381333931"},
        {ScanDataTypeEnum::SCAN_SDT_EAN13, "4006381333931", true, "4006381333931"}, // more than 12
        {ScanDataTypeEnum::SCAN_SDT_EAN13, "40063A", true, "40063A"},               // compute fails
        {ScanDataTypeEnum::SCAN_SDT_UPCE, "0654321", true, "0654321"},
        {ScanDataTypeEnum::SCAN_SDT_UPCE, "06543217", false, "06543217"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.szLabel, ValidatorText(validator.GetDataLabelWithOrWithoutChecksum(c.szData, c.eType, c.bInclude)))
            << c.szData;
}

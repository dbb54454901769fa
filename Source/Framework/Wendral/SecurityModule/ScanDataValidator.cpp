#include "ScanDataValidator.h"

#include <cstring>
#include <exception>
#include <vector>

#include "CaptureSupport.h"
#include "ScopedCaptureLog.h"
#include "SupportFunc.h"

#define VALIDATOR_LOG(level, ...) \
    GetCaptureSupport()->CaptureExt(CaptureLevelType::level, 0, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// A range position's digit: the character read as a base-10 number, anything else 0.
int RangeDigitOf(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// -1, 0 or 1 as a is below, equal to or above b, position by position; both have one width.
int CompareRangeDigits(const zelkString& a, const zelkString& b)
{
    for (size_t i = 0; i < a.length() && i < b.length(); ++i)
    {
        const int nA = RangeDigitOf(a[i]);
        const int nB = RangeDigitOf(b[i]);
        if (nA != nB)
            return nA < nB ? -1 : 1;
    }
    return 0;
}

} // namespace

const char* const ScanDataValidator::DATA_VALIDATOR_CONFIG = "BarcodeDataIdentifier";

ScanDataValidator::ScanDataValidator() : Torvik(false), m_nLastError(0)
{
    GenerateClassName("ScanDataValidator");
    m_Validators.AddMethodPointer("ValidateUPCTypeAChecksum", &ScanDataValidator::ValidateUPCTypeAChecksum, this);
    m_Validators.AddMethodPointer("ValidateUPCTypeEChecksum", &ScanDataValidator::ValidateUPCTypeEChecksum, this);
    m_Validators.AddMethodPointer("ValidateLongEANChecksum", &ScanDataValidator::ValidateLongEANChecksum, this);
    m_Validators.AddMethodPointer("ValidateShortEANChecksum", &ScanDataValidator::ValidateShortEANChecksum, this);
    m_Validators.AddMethodPointer("ValidateRSS14Checksum", &ScanDataValidator::ValidateRSS14Checksum, this);
    m_Validators.AddMethodPointer("ExpandTypeEtoTypeAUpc", &ScanDataValidator::ExpandTypeEtoTypeAUpc, this);
}

ScanDataValidator::~ScanDataValidator() {}

// ---- Check digits ----

bool ScanDataValidator::ValidateNumericData(char* szData)
{
    if (szData == nullptr || *szData == 0)
        return false;
    for (const char* p = szData; *p != 0; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

bool ScanDataValidator::NumericOrLogged(const char* szName, char* szData)
{
    if (ValidateNumericData(szData))
        return true;
    VALIDATOR_LOG(CAPTURE_LEVEL_WARNING, "%s:: Incorrect Data supplied - %s", szName, TextOrEmpty(szData));
    return false;
}

bool ScanDataValidator::ComputeGS1Checksum(const char* szName, int nDigits, char* szData, char* checksum)
{
    if (checksum == nullptr)
        return false;
    checksum[0] = '0';
    if (!NumericOrLogged(szName, szData))
        return false;
    int nSum = 0;
    for (int i = 0; i < nDigits; ++i)
    {
        // A shorter text ends on its terminating zero, which is no digit.
        if (szData[i] < '0' || szData[i] > '9')
            return false;
        // Weight 3 on the odd positions counted from the right-hand end of the data.
        const int nWeight = (nDigits - i) % 2 == 1 ? 3 : 1;
        nSum += nWeight * (szData[i] - '0');
    }
    checksum[0] = static_cast<char>('0' + (10 - nSum % 10) % 10);
    return true;
}

bool ScanDataValidator::ComputeUPCTypeAChecksum(char* UpcPtr, char* checksum)
{
    return ComputeGS1Checksum("ComputeUPCTypeAChecksum", 11, UpcPtr, checksum);
}

bool ScanDataValidator::ComputeLongEANChecksum(char* EanPtr, char* checksum)
{
    return ComputeGS1Checksum("ComputeLongEANChecksum", 12, EanPtr, checksum);
}

bool ScanDataValidator::ComputeShortEANChecksum(char* EanPtr, char* checksum)
{
    return ComputeGS1Checksum("ComputeShortEANChecksum", 7, EanPtr, checksum);
}

bool ScanDataValidator::ValidateGS1Checksum(const char* szName, ComputeOperation pCompute, char* szData,
                                            char* szChecksum)
{
    if (!NumericOrLogged(szName, szData))
        return false;
    // The computed digit must be the whole check-digit text.
    char szComputed[2] = {};
    return (this->*pCompute)(szData, szComputed) && szChecksum != nullptr && std::strcmp(szComputed, szChecksum) == 0;
}

bool ScanDataValidator::ValidateUPCTypeAChecksum(char* szData, char* szChecksum)
{
    return ValidateGS1Checksum("ValidateUPCTypeAChecksum", &ScanDataValidator::ComputeUPCTypeAChecksum, szData,
                               szChecksum);
}

bool ScanDataValidator::ValidateLongEANChecksum(char* szData, char* szChecksum)
{
    return ValidateGS1Checksum("ValidateLongEANChecksum", &ScanDataValidator::ComputeLongEANChecksum, szData,
                               szChecksum);
}

bool ScanDataValidator::ValidateShortEANChecksum(char* szData, char* szChecksum)
{
    return ValidateGS1Checksum("ValidateShortEANChecksum", &ScanDataValidator::ComputeShortEANChecksum, szData,
                               szChecksum);
}

bool ScanDataValidator::ValidateUPCTypeEChecksum(char* szData, char* szChecksum)
{
    return ValidateGS1Checksum("ValidateUPCTypeEChecksum", &ScanDataValidator::ComputeExpandedUPCEChecksum, szData,
                               szChecksum);
}

bool ScanDataValidator::ComputeExpandedUPCEChecksum(char* szData, char* checksum)
{
    char szExpanded[14] = {};
    return ExpandTypeEtoTypeAUpc(szData, szExpanded) && ComputeUPCTypeAChecksum(szExpanded, checksum);
}

bool ScanDataValidator::ValidateRSS14Checksum(char*, char*)
{
    return true;
}

bool ScanDataValidator::ExpandTypeEtoTypeAUpc(char* szInput, char* szOutput)
{
    ScopedCaptureLog log("SystemDevices");
    if (!ValidateNumericData(szInput))
    {
        log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "ExpandTypeEtoTypeAUpc:: Incorrect Data supplied - %s",
                 TextOrEmpty(szInput));
        return false;
    }
    if (std::strlen(szInput) < 7)
    {
        log.Line(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__, "Invalid UPC_E Passed ExpandTypeEtoTypeAUpc : '%s'",
                 szInput);
        return false;
    }
    if (szOutput == nullptr)
        return false;
    const char n = szInput[0];
    // d[1] to d[6]: the six UPC-E digits. A shape names each place of the eleven UPC-A data
    // digits: 'N' the number system, '1' to '6' that UPC-E digit, '0' a zero.
    const char* d = szInput;
    const char* szShape = nullptr;
    switch (d[6])
    {
    case '0':
    case '1':
    case '2':
        szShape = "N1260000345"; // N d1 d2 d6 0 0 0 0 d3 d4 d5
        break;
    case '3':
        szShape = "N1230000045";
        break;
    case '4':
        szShape = "N1234000005";
        break;
    default:
        szShape = "N1234500006";
        break;
    }
    for (int i = 0; i < 11; ++i)
    {
        const char c = szShape[i];
        szOutput[i] = c == 'N' ? n : (c == '0' ? '0' : d[c - '0']);
    }
    szOutput[11] = 0;
    char szCheck[2] = {};
    const bool bResult = ComputeUPCTypeAChecksum(szOutput, szCheck);
    szOutput[11] = szCheck[0];
    szOutput[12] = 0;
    return bResult;
}

// ---- By name ----

bool ScanDataValidator::CallValidator(const char* szFunctionName, char* p1, char* p2)
{
    const char* szName = TextOrEmpty(szFunctionName);
    try
    {
        bool bResult = false;
        if (m_Validators.CallMethod(bResult, szName, p1, p2))
            return bResult;
        SetLastError(-1, "Barcode Validator specified but not found: Name = %s, p1 = %s, p2 = %s", szName,
                     TextOrEmpty(p1), TextOrEmpty(p2));
    }
    catch (const std::exception&)
    {
        SetLastError(-1, "Unknown Exception Occured Calling Validator Function - %s", szName);
    }
    VALIDATOR_LOG(CAPTURE_LEVEL_WARNING, "%s", m_sLastError.c_str());
    return false;
}

// ---- Ranges and labels ----

bool ScanDataValidator::CheckItemInBarcodeRange(zelkString sData, zelkString sStart, zelkString sEnd)
{
    try
    {
        size_t nWidth = sData.length();
        if (sStart.length() > nWidth)
            nWidth = sStart.length();
        if (sEnd.length() > nWidth)
            nWidth = sEnd.length();
        const int nPad = static_cast<int>(nWidth);
        sData = SupportFunc::padl(sData, nPad, "0");
        sStart = SupportFunc::padl(sStart, nPad, "0");
        sEnd = SupportFunc::padl(sEnd, nPad, "0");
        return CompareRangeDigits(sStart, sData) <= 0 && CompareRangeDigits(sData, sEnd) <= 0;
    }
    catch (const std::exception&)
    {
        VALIDATOR_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception in CheckItemInBarcodeRange!!!");
        return false;
    }
}

zelkString ScanDataValidator::GetDataLabelWithOrWithoutChecksum(const zelkString& sData, ScanDataTypeEnum ScanDataType,
                                                                bool bIncludeChecksum)
{
    try
    {
        size_t nDigits = 0;
        bool (ScanDataValidator::*pCompute)(char*, char*) = nullptr;
        switch (ScanDataType.Value())
        {
        case ScanDataTypeEnum::SCAN_SDT_UPCA:
            nDigits = 11;
            pCompute = &ScanDataValidator::ComputeUPCTypeAChecksum;
            break;
        case ScanDataTypeEnum::SCAN_SDT_EAN13:
            nDigits = 12;
            pCompute = &ScanDataValidator::ComputeLongEANChecksum;
            break;
        case ScanDataTypeEnum::SCAN_SDT_EAN8:
            nDigits = 7;
            pCompute = &ScanDataValidator::ComputeShortEANChecksum;
            break;
        default:
            return sData;
        }
        if (!bIncludeChecksum)
            return sData.Left(static_cast<int>(nDigits));
        if (sData.length() > 12)
            return sData;
        std::vector<char> data(sData.c_str(), sData.c_str() + sData.length() + 1);
        char szCheck[2] = {};
        if (!(this->*pCompute)(data.data(), szCheck))
            return sData;
        return sData + szCheck;
    }
    catch (const std::exception&)
    {
        return sData;
    }
}

// ---- Last error ----

void ScanDataValidator::SetLastError(int nErr, const char* szErrorFmt, ...)
{
    m_nLastError = nErr;
    if (szErrorFmt == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, szErrorFmt);
        m_sLastError.FormatWithArgumentList(szErrorFmt, args);
        va_end(args);
    }
    catch (const std::exception&)
    {
        m_sLastError = "";
    }
}

zelkString ScanDataValidator::GetLastError()
{
    return m_sLastError;
}

int ScanDataValidator::GetLastErrorNum()
{
    return m_nLastError;
}

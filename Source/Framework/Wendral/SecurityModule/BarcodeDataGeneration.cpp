// ScanDataValidator::GenerateBarcodeData: a raw scan through the "BarcodeDataIdentifier"
// entries and their data tests into an item-identifier and an extra-data document.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "BarcodeDataEntryType.h"
#include "BarcodeDataIdentifierType.h"
#include "BarcodeRangeListType.h"
#include "BarcodeRangeType.h"
#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "DataConfigType.h"
#include "DataTestType.h"
#include "ExtraDataConfigType.h"
#include "OutputDefinitionType.h"
#include "OutputSrcType.h"
#include "ScanDataValidator.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

#define GENERATION_LOG(level, ...) \
    GetCaptureSupport()->CaptureExt(CaptureLevelType::level, 0, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// A work area: the longest scan or data and its terminating zero.
const int kGenerationAreaSize = ScanDataValidator::MAX_SCAN_LENGTH + 1;

// Texts written into the item identifier keep CR, LF and 32 to 128; any other byte (the
// group separator of GS1 data) becomes "^]".
zelkString ItemIdentifierText(const zelkString& sText)
{
    return SupportFunc::GetXMLFriendlyDataString(sText, "^]");
}

bool HasOutputSources(DataTestType& test)
{
    OutputDefinitionType* pDefinition = test.GetOutputDefinition();
    return pDefinition != nullptr && pDefinition->GetOutputSrcLength() > 0;
}

// The output label joined from the pieces of the output source; a piece that does not lie
// wholly within the source adds nothing.
zelkString JoinOutputSources(OutputDefinitionType& definition, const zelkString& sSource)
{
    zelkString sLabel;
    const long long nSource = static_cast<long long>(sSource.length());
    for (int i = 0; i < definition.GetOutputSrcLength(); ++i)
    {
        OutputSrcType* pSource = definition.GetOutputSrc(i);
        if (pSource == nullptr)
            continue;
        const long long nOffset = pSource->GetOffSet();
        const long long nLength = pSource->GetDataLength();
        if (nLength <= 0 || nOffset < 0 || nOffset + nLength > nSource)
            continue;
        sLabel += sSource.substr(static_cast<size_t>(nOffset), static_cast<size_t>(nLength));
    }
    return sLabel;
}

} // namespace

bool ScanDataValidator::GenerateBarcodeData(const zelkString& szRawData, XMLDataWrapper*& pOutput,
                                            XMLDataWrapper*& pExtraData, bool bGenerateUnknownResponse)
{
    std::vector<char> raw(szRawData.c_str(), szRawData.c_str() + szRawData.length() + 1);
    return GenerateBarcodeData(raw.data(), pOutput, pExtraData, bGenerateUnknownResponse);
}

bool ScanDataValidator::GenerateBarcodeData(char* szRawData, XMLDataWrapper*& pOutput, XMLDataWrapper*& pExtraData,
                                            bool bGenerateUnknownResponse)
{
    bool bResult = false;
    const char* szScan = szRawData != nullptr ? szRawData : "";
    try
    {
        BarcodeDataIdentifierType* pConfig =
            dynamic_cast<BarcodeDataIdentifierType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
                DATA_VALIDATOR_CONFIG, "BarcodeDataIdentifierType",
                new ClassCreator<StructuralConfigLoader, BarcodeDataIdentifierType>()));
        if (pConfig == nullptr || !pConfig->Valid())
        {
            SetLastError(-1, "Config File Not Loaded");
            GENERATION_LOG(CAPTURE_LEVEL_WARNING, "Scan Data Config file not loaded!!!");
            return false;
        }
        const size_t nScan = std::strlen(szScan);
        if (nScan > static_cast<size_t>(MAX_SCAN_LENGTH))
        {
            SetLastError(-1, "Scan Data too long: Length = %d, at most %d", static_cast<int>(nScan), MAX_SCAN_LENGTH);
            GENERATION_LOG(CAPTURE_LEVEL_WARNING, "%s", m_sLastError.c_str());
            return false;
        }

        // Set once a data test has made documents: the search is over, whatever the result.
        bool bDocuments = false;
        for (int i = 0; i < pConfig->GetBarcodeDataEntryLength() && !bDocuments; ++i)
        {
            BarcodeDataEntryType* pEntry = pConfig->GetBarcodeDataEntry(i);
            if (pEntry == nullptr)
                continue;
            const zelkString sPrefix = pEntry->GetPrefix();
            const long long nLength = static_cast<long long>(nScan);
            if (nLength < pEntry->GetMinLength() || nLength > pEntry->GetMaxLength() ||
                std::strncmp(szScan, sPrefix.c_str(), sPrefix.length()) != 0)
                continue;
            GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "GenerateBarcodeData match: id=%s, prefix=%s, maxlen=%d, minlen=%d",
                           pEntry->Getid().c_str(), sPrefix.c_str(), pEntry->GetMaxLength(), pEntry->GetMinLength());
            zelkString sOutputSource = szScan;
            for (int j = 0; j < pEntry->GetDataTestLength() && !bDocuments; ++j)
            {
                DataTestType* pTest = pEntry->GetDataTest(j);
                if (pTest == nullptr || !pTest->GetEnabled())
                    continue;
                bResult = RunDataTest(szScan, *pEntry, *pTest, sOutputSource, pOutput, pExtraData, bDocuments);
            }
        }

        if (!bResult && bGenerateUnknownResponse)
        {
            GENERATION_LOG(CAPTURE_LEVEL_NORMAL,
                           "Barcode not found in Barcode Data validation, Generating Default entry for "
                           "GenerateBarcodeData: data= %s",
                           szScan);
            // The documents of a matched test whose item identifier failed are this call's own.
            if (bDocuments)
            {
                delete pOutput;
                pOutput = nullptr;
                delete pExtraData;
                pExtraData = nullptr;
            }
            if (NewItemIdentifier(pOutput))
                bResult = pOutput->SetDataStr("//ItemIdentifier/KeyedItemID", ItemIdentifierText(szScan).c_str(), TRUE);
            pExtraData = NewExtraData(nullptr);
        }
        else
            GENERATION_LOG(CAPTURE_LEVEL_NORMAL,
                           "Barcode node found in Barcode Data validation, No Default entry returned, data= %s", szScan);
    }
    catch (const std::exception&)
    {
        SetLastError(-1, "Unknown Exception Occured in GenerateBarcodeData");
        GENERATION_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception Occured in GenerateBarcodeData!!!");
    }
    return bResult;
}

bool ScanDataValidator::RunDataTest(const char* szScan, BarcodeDataEntryType& entry, DataTestType& test,
                                    zelkString& sOutputSource, XMLDataWrapper*& pOutput, XMLDataWrapper*& pExtraData,
                                    bool& bDocuments)
{
    const long long nScan = static_cast<long long>(std::strlen(szScan));
    const zelkString sPrefix = entry.GetPrefix();
    const long long nPrefix = static_cast<long long>(sPrefix.length());
    const long long nPartial = std::max(0LL, static_cast<long long>(entry.GetMinLength()) - nPrefix);
    const long long nStart = test.GetTestStart() < 1 ? nPrefix : test.GetTestStart();
    const char* szFrom = nStart < nScan ? szScan + nStart : "";
    const bool bPartialCopy = test.GetAllowPartialCopy();
    const bool bValidationOnly = test.GetUseDataForValidationOnly();

    // 1. Conversion into the data area; the scan fits it (the caller refused longer ones).
    std::vector<char> data(kGenerationAreaSize, 0);
    bool bSound = true;
    const zelkString sPreProcessor = test.GetPreProcessor();
    if (sPreProcessor.empty())
        std::strcpy(data.data(), szFrom);
    else
    {
        std::vector<char> input(kGenerationAreaSize, 0);
        const size_t nFrom = std::strlen(szFrom);
        std::memcpy(input.data(), szFrom, bPartialCopy ? std::min(nFrom, static_cast<size_t>(nPartial)) : nFrom);
        GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "Prepocessing input scan: Processor = %s, data = %s", sPreProcessor.c_str(),
                       input.data());
        bSound = CallValidator(sPreProcessor.c_str(), input.data(), data.data());
        // A validator's output past the area's last character is refused, never used.
        data[kGenerationAreaSize - 1] = 0;
        if (bSound && bPartialCopy)
        {
            const char* szRest = nStart + nPartial < nScan ? szScan + nStart + nPartial : "";
            if (std::strlen(data.data()) + std::strlen(szRest) > static_cast<size_t>(MAX_SCAN_LENGTH))
            {
                SetLastError(-1, "Converted Scan Data too long: %s%s, at most %d characters", data.data(), szRest,
                             MAX_SCAN_LENGTH);
                GENERATION_LOG(CAPTURE_LEVEL_WARNING, "%s", m_sLastError.c_str());
                return false;
            }
            std::strcat(data.data(), szRest);
            GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "Expanded String after re-assembly: %s ", data.data());
        }
        if (bSound && HasOutputSources(test))
        {
            sOutputSource = sPrefix + data.data();
            GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "Output Data String source has been replaced with %s",
                           sOutputSource.c_str());
        }
    }

    // 2. Length: D data characters, then K check digits.
    const long long nCheckDigits = test.GetCheckSumDigits();
    if (nCheckDigits < 0 || nCheckDigits > MAX_CHECKSUM_DIGITS)
    {
        SetLastError(-1, "Barcode Data Entry Skipped due to invalid check digit count: %d, at most %d",
                     static_cast<int>(nCheckDigits), MAX_CHECKSUM_DIGITS);
        GENERATION_LOG(CAPTURE_LEVEL_WARNING, "%s", m_sLastError.c_str());
        return false;
    }
    const long long nDataLength = test.GetDataLength();
    long long nConverted = static_cast<long long>(std::strlen(data.data()));
    long long nData = 0;
    if (nDataLength > 0)
    {
        const long long nWanted = nDataLength + nCheckDigits;
        if (nConverted > nWanted)
        {
            if (bPartialCopy || bValidationOnly)
            {
                data[static_cast<size_t>(nWanted)] = 0;
                nConverted = nWanted;
                GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "New Barcode after removing extra data: %s", data.data());
            }
            else
            {
                bSound = false;
                GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "Converted Scan Data (%s) longer than Data length (%d)!!! ",
                               data.data(), static_cast<int>(nWanted));
            }
        }
        if (nConverted < nWanted)
        {
            GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "Converted Scan Data (%s) shorter than Data length (%d)!!! ",
                           data.data(), static_cast<int>(nWanted));
            bSound = false;
        }
        nData = bSound ? nDataLength : 0;
    }
    else
        nData = nConverted - nCheckDigits;
    if (!bSound || nData <= 0)
    {
        GENERATION_LOG(CAPTURE_LEVEL_DEBUG,
                       "Barcode Data Entry Skipped due to invalid data length: Data = %s, Length = %d!!! ",
                       data.data(), static_cast<int>(nCheckDigits + nData));
        return false;
    }
    const zelkString sData(data.data(), static_cast<size_t>(nData));

    // 3. Ranges: the data must lie in one of them, when there are any.
    BarcodeRangeListType* pRanges = test.GetBarcodeRangeList();
    if (pRanges != nullptr && pRanges->GetBarcodeRangeLength() > 0)
    {
        bool bInRange = false;
        for (int i = 0; i < pRanges->GetBarcodeRangeLength(); ++i)
        {
            BarcodeRangeType* pRange = pRanges->GetBarcodeRange(i);
            if (pRange == nullptr || !CheckItemInBarcodeRange(sData, pRange->GetStart(), pRange->GetEnd()))
                continue;
            bInRange = true;
            GENERATION_LOG(CAPTURE_LEVEL_DEBUG, "Scan Data Validation Entry Matched: data = %s, start = %s, end = %s",
                           data.data(), pRange->GetStart().c_str(), pRange->GetEnd().c_str());
        }
        if (!bInRange)
        {
            GENERATION_LOG(CAPTURE_LEVEL_DEBUG,
                           "Scan Data Validation Entry skipped due to input barcode not in range match: %s",
                           data.data());
            return false;
        }
    }

    // 4. Check digits. The area is a whole work area: a validator named here may write more
    // than the digits into it.
    std::vector<char> checkDigits(kGenerationAreaSize, 0);
    std::memcpy(checkDigits.data(), data.data() + nData, static_cast<size_t>(nCheckDigits));
    const zelkString sCheckSumValidation = test.GetCheckSumValidation();
    if (!sCheckSumValidation.empty() && !CallValidator(sCheckSumValidation.c_str(), data.data(), checkDigits.data()))
        return false;

    // 5. The output label.
    zelkString sLabel;
    if (HasOutputSources(test))
        sLabel = JoinOutputSources(*test.GetOutputDefinition(), sOutputSource);
    else if (!bValidationOnly)
        sLabel = sData;
    else
        sLabel = szFrom;

    // 6. Documents: the search ends here.
    bDocuments = true;
    bool bResult = false;
    if (NewItemIdentifier(pOutput))
        bResult = pOutput->SetDataStr("//ItemIdentifier/BarCode/ScanDataLabel", ItemIdentifierText(sLabel).c_str(),
                                      TRUE) &&
                  pOutput->SetDataStr("//ItemIdentifier/BarCode/ScanDataType", test.GetBarcodeLabelType().c_str(), TRUE);
    pExtraData = NewExtraData(&test);
    return bResult;
}

bool ScanDataValidator::NewItemIdentifier(XMLDataWrapper*& pOutput)
{
    pOutput = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(false, "SchemaTransform");
    if (pOutput != nullptr && pOutput->LoadWithTransform("", 2, "ItemIdentifier", "ItemIdentifierType"))
        return true;
    SetLastError(-1, "Error Loading Output packet from Schema: %s",
                 pOutput != nullptr ? pOutput->GetLastError().c_str() : "");
    GENERATION_LOG(CAPTURE_LEVEL_NORMAL, "%s", m_sLastError.c_str());
    return false;
}

XMLDataWrapper* ScanDataValidator::NewExtraData(DataTestType* pTest)
{
    XMLDataWrapper* pExtra = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<ExtraData></ExtraData>", false);
    ExtraDataConfigType* pConfig = pTest != nullptr ? pTest->GetExtraDataConfig() : nullptr;
    if (pExtra == nullptr || pConfig == nullptr)
        return pExtra;
    for (int i = 0; i < pConfig->GetDataConfigLength(); ++i)
    {
        DataConfigType* pData = pConfig->GetDataConfig(i);
        if (pData != nullptr)
            pExtra->SetDataStr((zelkString("//ExtraData/") + pData->GetType()).c_str(), pData->GetValue().c_str(), TRUE);
    }
    return pExtra;
}

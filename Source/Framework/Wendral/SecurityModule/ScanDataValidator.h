// ScanDataValidator: the GS1 check digits of UPC-A, UPC-E, EAN-13 and EAN-8 labels, the
// UPC-E to UPC-A expansion, digit-wise range tests, and the barcode data generation that
// turns a raw scan into an item-identifier document by the "BarcodeDataIdentifier"
// configuration. The check and conversion operations are also registered by name, so the
// configuration names them as pre-processors and check-digit validators.
//
// Threads: one owner (a scanner/scale device, the external-devices bridge); no locks. The
// configuration is shared through the configuration tracker and only read.
#pragma once

#include <cstdarg>

#include "CaldenEnums.h"
#include "FactoryBase.h"
#include "Torvik.h"
#include "ZelkString.h"

class XMLDataWrapper;
class DataTestType;
class BarcodeDataEntryType;

class ScanDataValidator : public Torvik
{
public:
    ScanDataValidator();
    ~ScanDataValidator() override;

    // The callers pass null outputs. pOutput and pExtraData are written only on the paths
    // that make documents; whatever they hold after the call is the caller's to delete,
    // whatever the result. True when a data test, or the default when asked for, produced
    // the item identifier. szRawData stays the caller's and is only read.
    virtual bool GenerateBarcodeData(char* szRawData, XMLDataWrapper*& pOutput, XMLDataWrapper*& pExtraData,
                                     bool bGenerateUnknownResponse);
    virtual bool GenerateBarcodeData(const zelkString& szRawData, XMLDataWrapper*& pOutput,
                                     XMLDataWrapper*& pExtraData, bool bGenerateUnknownResponse);

    // checksum: the caller's area of at least two bytes; its first character gets the
    // digit ('0' on failure).
    virtual bool ComputeUPCTypeAChecksum(char* UpcPtr, char* checksum);
    // szOutput: the caller's area of at least 13 bytes.
    virtual bool ExpandTypeEtoTypeAUpc(char* szInput, char* szOutput);
    virtual bool ComputeLongEANChecksum(char* EanPtr, char* checksum);
    virtual bool ComputeShortEANChecksum(char* EanPtr, char* checksum);
    virtual bool ValidateUPCTypeAChecksum(char* szData, char* szChecksum);
    virtual bool ValidateUPCTypeEChecksum(char* szData, char* szChecksum);
    virtual bool ValidateLongEANChecksum(char* szData, char* szChecksum);
    virtual bool ValidateShortEANChecksum(char* szData, char* szChecksum);
    virtual bool ValidateRSS14Checksum(char* szData, char* szChecksum);
    // The registered operation of that exact name with (p1, p2); false, with a last error,
    // when there is none.
    virtual bool CallValidator(const char* szFunctionName, char* p1, char* p2);
    virtual zelkString GetDataLabelWithOrWithoutChecksum(const zelkString& sData, ScanDataTypeEnum ScanDataType,
                                                         bool bIncludeChecksum);
    virtual bool ValidateNumericData(char* szData);
    // start <= data <= end over the three texts padded on the left with '0' to one width.
    virtual bool CheckItemInBarcodeRange(zelkString sData, zelkString sStart, zelkString sEnd);
    virtual void SetLastError(int nErr, const char* szErrorFmt, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

    // The longest scan, and the longest data a test may build, the work areas hold.
    static constexpr int MAX_SCAN_LENGTH = 259;
    // The most check digits a test may name.
    static constexpr int MAX_CHECKSUM_DIGITS = 9;

private:
    static const char* const DATA_VALIDATOR_CONFIG;

    typedef bool (ScanDataValidator::*ComputeOperation)(char*, char*);

    // False, with the "Incorrect Data supplied" warning of szName, when szData is not all digits.
    bool NumericOrLogged(const char* szName, char* szData);
    // One GS1 check digit over the first nDigits of szData.
    bool ComputeGS1Checksum(const char* szName, int nDigits, char* szData, char* checksum);
    bool ValidateGS1Checksum(const char* szName, ComputeOperation pCompute, char* szData, char* szChecksum);
    // The UPC-A check digit of a UPC-E label's expansion, which is the label's own.
    bool ComputeExpandedUPCEChecksum(char* szData, char* checksum);

    // Barcode data generation, one data test of a tried entry: true when it produced the
    // documents (bDocuments then tells the search is over, whatever the result).
    bool RunDataTest(const char* szScan, BarcodeDataEntryType& entry, DataTestType& test, zelkString& sOutputSource,
                     XMLDataWrapper*& pOutput, XMLDataWrapper*& pExtraData, bool& bDocuments);
    // A new item-identifier document into pOutput (an earlier one is freed first); false,
    // with a last error, when it does not load.
    bool NewItemIdentifier(XMLDataWrapper*& pOutput);
    XMLDataWrapper* NewExtraData(DataTestType* pTest);

    DynamicMethodManager2<bool, char*, char*, ScanDataValidator> m_Validators;
    zelkString m_sLastError;
    int m_nLastError;
};

#include "ScanDataValidator.h"

ScanDataValidator::ScanDataValidator() : Torvik(false)
{
    GenerateClassName("ScanDataValidator");
}

ScanDataValidator::~ScanDataValidator() {}

bool ScanDataValidator::GenerateBarcodeData(const zelkString&, XMLDataWrapper*& pOutput, XMLDataWrapper*& pExtraData,
                                            bool)
{
    pOutput = nullptr;
    pExtraData = nullptr;
    return false;
}

// ScanDataValidator: turns raw scanner text into an item-identifier document by the lane's
// barcode rules. The rules are not built yet, so every scan is refused for now: callers
// take their reject path.
//
// Threads: one owner; no locks.
#pragma once

#include "Torvik.h"
#include "ZelkString.h"

class XMLDataWrapper;

class ScanDataValidator : public Torvik
{
public:
    ScanDataValidator();
    ~ScanDataValidator() override;

    // On success pOutput and pExtraData receive new documents that the caller deletes.
    // False when no data was made; both then stay null.
    virtual bool GenerateBarcodeData(const zelkString& szRawData, XMLDataWrapper*& pOutput,
                                     XMLDataWrapper*& pExtraData, bool bGenerateUnknownResponse);
};

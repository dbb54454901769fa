// The value-lookup interface that configuration option stores implement. A document
// wrapper resolves values of the form "RefLookup=<key>" through one; the wrapper keeps a
// pointer to it and never owns or deletes it.
#pragma once

#include "ZelkString.h"

class ValueLookupBase
{
public:
    virtual ~ValueLookupBase() {}

    // True when sKeyName is known: strResult then holds its value and strSource the name
    // of the source that supplied it. False when the key is unknown or the lookup cannot
    // answer; the caller then ignores both outputs. Thread: as the implementation allows.
    virtual bool GetStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource) = 0;
};

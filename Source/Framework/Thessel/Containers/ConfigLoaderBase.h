// How a structural configuration learns which documents make it up and obtains them.
// The framework loader installs one implementation as the process-wide loader
// (StructuralConfigLoader::SetConfigLoader). Implementations must allow concurrent calls:
// threads initialise their configurations at the same time.
#pragma once

#include "ZelkString.h"

class ValueLookupBase;
class XMLDataWrapper;

class ConfigLoaderBase
{
public:
    ConfigLoaderBase() {}
    virtual ~ConfigLoaderBase() {}

    // Number of load sources of the named configuration; 0 when there is nothing to load.
    virtual int GetConfigLoadSourceLength(const zelkString& sConfigName) = 0;
    // Number of locations of load source nSource.
    virtual int GetConfigSourceLocationLength(const zelkString& sConfigName, int nSource) = 0;
    // Loads the document of that location into pOutput; true when it did. pSourceFile,
    // when not null, receives the name of the source file.
    virtual bool GetNextConfigPacket(const zelkString& sConfigName, int nSource, int nLocation,
                                     XMLDataWrapper* pOutput, zelkString* pSourceFile) = 0;
    // The option store to use when a caller gives none; the caller does not own it.
    virtual ValueLookupBase* GetLookupRef() = 0;
};

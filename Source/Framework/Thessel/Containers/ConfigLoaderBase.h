// How a structural configuration learns which documents make it up and obtains them.
// The framework loader installs one implementation as the process-wide loader
// (StructuralConfigLoader::SetConfigLoader). Implementations must allow concurrent calls:
// threads initialise their configurations at the same time.
#pragma once

#include <string>

#include "ZelkString.h"

class ValueLookupBase;
class XMLDataWrapper;

// One document of a configuration as a reader that parses it itself takes it: the file
// that GetNextConfigPacket would load, or the text it would load, and the option store it
// would give the packet.
struct ConfigDocumentSource
{
    bool bFile = false;
    zelkString sFile;
    std::string strText;
    // Not owned, null for none: the text read instead of strText, which the loader keeps
    // unchanged while it is installed, so that a large text is not copied for each read.
    const std::string* pText = nullptr;
    // Not owned; null for none.
    ValueLookupBase* pLookup = nullptr;
};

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
    // The document of that location as its file or text, unparsed; false where the loader
    // gives its documents only as loaded packets (the default) or has no such location,
    // and then the caller takes the packet.
    virtual bool GetNextConfigSource(const zelkString& /*sConfigName*/, int /*nSource*/, int /*nLocation*/,
                                     ConfigDocumentSource& /*source*/)
    {
        return false;
    }
};

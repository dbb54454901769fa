// Helpers shared by the fuzz targets: the XML engine started once per process, and the
// split of one input into two documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace FuzzInput
{

// Started on first use and left running: the fuzzer ends the process.
inline ThesselFactory* Engine()
{
    static ThesselFactory* const s_pFactory = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        return ThesselFactory::GetThesselFactory();
    }();
    return s_pFactory;
}

// The input up to its first NUL byte, and what follows it (empty when there is none). A
// NUL never occurs in a well-formed document, so each part may be any document.
inline std::pair<std::string, std::string> SplitAtNul(const uint8_t* pData, size_t nSize)
{
    const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
    const std::size_t nSplit = strInput.find('\0');
    if (nSplit == std::string::npos)
        return {strInput, std::string()};
    return {strInput.substr(0, nSplit), strInput.substr(nSplit + 1)};
}

// The input parsed as one writable message document, as a host's message arrives; null
// when it does not parse. The caller owns it.
inline std::unique_ptr<XMLDataWrapper> Message(const uint8_t* pData, size_t nSize)
{
    const std::string strDocument(reinterpret_cast<const char*>(pData), nSize);
    std::unique_ptr<XMLDataWrapper> pMessage(Engine()->GetNewXMLDataWrapper(strDocument.c_str(), false));
    if (!pMessage || !pMessage->Loaded())
        return nullptr;
    return pMessage;
}

} // namespace FuzzInput

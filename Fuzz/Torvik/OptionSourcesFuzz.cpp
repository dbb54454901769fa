// Feeds arbitrary bytes to the option sources that read outside input: the configuration
// load list, and option documents as the database hands them over (rows split at each
// zero byte; the first row that parses initialises the lookup, later rows overlay it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FactoryBase.h"
#include "FrameworkLoader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SimpleValueLookup.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        return true;
    }();
    (void)s_bStarted;

    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    std::istringstream list(strBytes);
    std::vector<zelkString> files;
    FrameworkLoader::ReadConfigFileList(list, "/lane/Config", files);

    SimpleValueLookup lookup;
    bool bInitialized = false;
    size_t nStart = 0;
    while (nStart <= strBytes.size())
    {
        size_t nEnd = strBytes.find('\0', nStart);
        if (nEnd == std::string::npos)
            nEnd = strBytes.size();
        std::string strRow = strBytes.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strRow.empty())
            continue;
        std::unique_ptr<FullFunctionXMLDataWrapper> pRow(
            ThesselFactory::GetThesselFactory()->GetNewFullFunctionXMLDataWrapper(false, ""));
        if (!pRow->LoadFromXML(reinterpret_cast<unsigned char*>(&strRow[0]), static_cast<int>(strRow.size())))
            continue;
        if (!bInitialized)
            bInitialized = lookup.Initialize(pRow.release(), nullptr);
        else
            lookup.Overlay(pRow.release());
    }
    zelkString strValue;
    zelkString strSource;
    lookup.GetStringValue("EnableDebugCapture", strValue, strSource);
    lookup.GetListOfOptionNames();
    return 0;
}

// The set-up around the benchmarks that run the framework, as the loader makes it for a
// lane: factory pool and XML engine, and with a configuration loader also the factory map
// from its "FactoryConfig"; normal capture lines are off. The board benchmarks also check
// that libusb's calls land in the simulated board and take the link's short waits.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "XMLDataWrapper.h"

namespace BenchFramework
{

// pLoader (owned from here on) may be null: then there is no factory map either.
inline void Start(ConfigLoaderBase* pLoader)
{
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    if (pLoader != nullptr)
    {
        StructuralConfigLoader::SetConfigLoader(pLoader);
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
    }
    CaptureSupport::SetEnableNormalCapture(false);
}

inline void Stop()
{
    FactoryBase::ReleaseFactoryConfigBase();
    ConfigTracker::ReleaseConfigTracker();
    StructuralConfigLoader::ReleaseStaticPointers();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
}

// False, with a line, when libusb_init is not the simulated board's: a benchmark must never
// reach a real device.
inline bool LibusbIsSimulated()
{
    Dl_info info = {};
    void* pInit = dlsym(RTLD_DEFAULT, "libusb_init");
    if (pInit != nullptr && dladdr(pInit, &info) != 0 && info.dli_fname != nullptr &&
        std::strstr(info.dli_fname, "UsbBoardSim") != nullptr)
        return true;
    std::fprintf(stderr, "libusb_init does not come from the simulated board\n");
    return false;
}

} // namespace BenchFramework

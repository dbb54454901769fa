// The core's comm handler names and their creators.
#include "CommHandlerCreators.h"

#include "LinuxCommRS232Device.h"
#include "LinuxCommSocket.h"
#include "LinuxRS232PortLoader.h"
#include "TorvikFactory.h"

// Fills a factory's tables with creator methods under fixed names, one table for comm handlers and
// one for serial port loaders. Calling a creator makes a fresh object that the caller then owns.
// Four of the handler names share a creator that returns null instead.
void CommHandlerCreators::Register(
    DynamicMethodManager1<CommHandlerBase*, CommParametersType*, TorvikFactory>& handlers)
{
    static CommHandlerCreators s_creators;
    handlers.AddMethodPointer("GetNewCommSocket", &CommHandlerCreators::GetNewCommSocket, &s_creators);
    handlers.AddMethodPointer("GetNewAsyncCommRS232IO", &CommHandlerCreators::GetNewAsyncCommRS232IO, &s_creators);
    // These names stay known to the table although nothing is built for them: a comm entry that
    // uses one gets a null handler, and CommThread::Initialize then reports the failure and
    // requests shutdown.
    for (const char* szName :
         {"GetNewSyncCommRS232IO", "GetNewCommDeviceIO", "GetNewCommPipe", "GetNewCommSystemDeviceIO"})
        handlers.AddMethodPointer(szName, &CommHandlerCreators::GetNewNoHandler, &s_creators);
}

CommHandlerBase* CommHandlerCreators::GetNewCommSocket(CommParametersType* pParams)
{
    return new LinuxCommSocket(pParams);
}

void CommHandlerCreators::RegisterPortLoaders(
    DynamicMethodManager1<LinuxRS232PortLoader*, CommParametersType*, TorvikFactory>& loaders)
{
    static CommHandlerCreators s_creators;
    loaders.AddMethodPointer("GetNewBaseRS232PortLoader", &CommHandlerCreators::GetNewBaseRS232PortLoader,
                             &s_creators);
}

CommHandlerBase* CommHandlerCreators::GetNewAsyncCommRS232IO(CommParametersType* pParams)
{
    return new LinuxCommRS232Device(pParams);
}

LinuxRS232PortLoader* CommHandlerCreators::GetNewBaseRS232PortLoader(CommParametersType* pParams)
{
    return new LinuxRS232PortLoader(pParams);
}

CommHandlerBase* CommHandlerCreators::GetNewNoHandler(CommParametersType*)
{
    return nullptr;
}

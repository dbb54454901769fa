// The core's comm handler names and their creators.
#include "CommHandlerCreators.h"

#include "LinuxCommSocket.h"
#include "TorvikFactory.h"

void CommHandlerCreators::Register(
    DynamicMethodManager1<CommHandlerBase*, CommParametersType*, TorvikFactory>& handlers)
{
    static CommHandlerCreators s_creators;
    handlers.AddMethodPointer("GetNewCommSocket", &CommHandlerCreators::GetNewCommSocket, &s_creators);
    for (const char* szName :
         {"GetNewSyncCommRS232IO", "GetNewCommDeviceIO", "GetNewCommPipe", "GetNewCommSystemDeviceIO"})
        handlers.AddMethodPointer(szName, &CommHandlerCreators::GetNewNoHandler, &s_creators);
}

CommHandlerBase* CommHandlerCreators::GetNewCommSocket(CommParametersType* pParams)
{
    return new LinuxCommSocket(pParams);
}

CommHandlerBase* CommHandlerCreators::GetNewNoHandler(CommParametersType*)
{
    return nullptr;
}

// CommHandlerCreators: the creators behind the names under which TorvikFactory makes comm
// handlers from a comm entry's CommHandlerFactoryMethod, and serial port loaders. The
// creators keep no state; one process-wide instance serves every factory's table.
#pragma once

#include "FactoryBase.h"

class CommHandlerBase;
class CommParametersType;
class LinuxRS232PortLoader;
class TorvikFactory;

class CommHandlerCreators
{
public:
    // Appends every handler name of the core to a factory's table.
    static void Register(DynamicMethodManager1<CommHandlerBase*, CommParametersType*, TorvikFactory>& handlers);
    // Appends every port loader name of the core to a factory's table.
    static void RegisterPortLoaders(
        DynamicMethodManager1<LinuxRS232PortLoader*, CommParametersType*, TorvikFactory>& loaders);

    // A new LinuxCommSocket, owned by the caller; pParams stays the caller's.
    CommHandlerBase* GetNewCommSocket(CommParametersType* pParams);
    // A new LinuxCommRS232Device, owned by the caller; pParams stays the caller's and must
    // outlive the handler.
    CommHandlerBase* GetNewAsyncCommRS232IO(CommParametersType* pParams);
    // A new LinuxRS232PortLoader, owned by the caller.
    LinuxRS232PortLoader* GetNewBaseRS232PortLoader(CommParametersType* pParams);
    // Handlers this system does not have: always null.
    CommHandlerBase* GetNewNoHandler(CommParametersType* pParams);
};

// CommHandlerCreators: the creators behind the names under which TorvikFactory makes comm
// handlers from a comm entry's CommHandlerFactoryMethod. The creators keep no state; one
// process-wide instance serves every factory's table.
#pragma once

#include "FactoryBase.h"

class CommHandlerBase;
class CommParametersType;
class TorvikFactory;

class CommHandlerCreators
{
public:
    // Appends every handler name of the core to a factory's table.
    static void Register(DynamicMethodManager1<CommHandlerBase*, CommParametersType*, TorvikFactory>& handlers);

    // A new LinuxCommSocket, owned by the caller; pParams stays the caller's.
    CommHandlerBase* GetNewCommSocket(CommParametersType* pParams);
    // Handlers this system does not have: always null.
    CommHandlerBase* GetNewNoHandler(CommParametersType* pParams);
};

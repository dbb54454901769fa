#include "MiniLaneItemHandlerSupport.h"

#include "WendralFactory.h"

MiniLaneItemHandlerSupport::MiniLaneItemHandlerSupport(const char* SubSystem) : ItemHandlerSupport(SubSystem)
{
    GenerateClassName("MiniLaneItemHandlerSupport");
}

MiniLaneItemHandlerSupport::~MiniLaneItemHandlerSupport() {}

MiniLaneItemHandlerSupport* WendralFactory::GetNewMiniLaneItemHandlerSupport(const char* szSubSystem)
{
    return new MiniLaneItemHandlerSupport(szSubSystem);
}

#include "ThreadCancel.h"

#include <cxxabi.h>

// The unwinding carries no exception object, so the clause that passes it on binds its
// reference to null: no fault, but the null check of an UndefinedBehaviorSanitizer build
// would end the process there.
__attribute__((no_sanitize("null"))) void ThreadCancel::PassOn()
{
    try
    {
        throw;
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
    }
}

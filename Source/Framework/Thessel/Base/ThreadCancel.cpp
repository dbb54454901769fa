#include "ThreadCancel.h"

#include <cxxabi.h>

bool ThreadCancel::Cancelling()
{
    // The unwinding is no C++ exception: it has no type. Caught by its own type and not
    // rethrown there it would abort the process, and the null check of an
    // UndefinedBehaviorSanitizer build ends it at such a clause anyway.
    return abi::__cxa_current_exception_type() == nullptr;
}

void ThreadCancel::PassOn()
{
    if (Cancelling())
        throw;
}

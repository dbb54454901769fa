#include "ValueLookupBase.h"

bool ValueLookupBase::ValidateContent(ConfigOptionValidator*)
{
    return true;
}

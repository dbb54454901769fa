#include "ValueLookupBase.h"

bool ValueLookupBase::ValidateContent(ConfigOptionValidator*)
{
    return true;
}

bool ValueLookupBase::GetWrittenStringValue(const zelkString& sKeyName, zelkString& strResult, zelkString& strSource)
{
    return GetStringValue(sKeyName, strResult, strSource);
}

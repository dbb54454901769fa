// StateCacheQueryValues: reads one value of the current row of a named query. A text
// counts only as a fixed text entry and an integer only as a long entry; a value of
// another kind counts as absent.
#pragma once

#include "DataPacketManager.h"
#include "ParameterList.h"
#include "ZelkString.h"

namespace StateCacheQueryValues
{

// The text of that name; empty when absent. pQuery stays the caller's.
inline zelkString Text(DataPacketManager* pQuery, LPCTSTR szName)
{
    ParameterList::ParameterDataType* pEntry = pQuery->GetQueryValues()->ItemDataByName(szName);
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcFixedChar || pEntry->tcValue == nullptr)
        return zelkString();
    return zelkString(pEntry->tcValue);
}

// True with the integer of that name in nValue; false, nValue untouched, when absent.
inline bool Long(DataPacketManager* pQuery, LPCTSTR szName, long& nValue)
{
    ParameterList::ParameterDataType* pEntry = pQuery->GetQueryValues()->ItemDataByName(szName);
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcLong)
        return false;
    nValue = pEntry->lValue;
    return true;
}

} // namespace StateCacheQueryValues

// The texts the document tests compare: the members of a data object as the engine reads
// them through GetProperties and GetPLAttributeList ("Name=value" of every entry, joined
// by "|"), and how often a part occurs in a text such as the issue log.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "ParameterList.h"
#include "TypedDataContainer.h"

namespace ConfigTypesTesting
{

inline std::string Joined(ParameterList& list)
{
    std::string strResult;
    for (unsigned int i = 0; i < list.size(); ++i)
        strResult += (i > 0 ? "|" : "") + std::string(list.ItemData(i)->ElementName) + "=" +
                     std::string(list.ItemData(i)->strValue);
    return strResult;
}

inline std::string Properties(TypedDataContainer& object)
{
    ParameterList list;
    object.GetProperties(list);
    return Joined(list);
}

inline std::string Attributes(TypedDataContainer& object)
{
    std::unique_ptr<ParameterList> pList(object.GetPLAttributeList());
    return Joined(*pList);
}

inline size_t Count(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}

} // namespace ConfigTypesTesting

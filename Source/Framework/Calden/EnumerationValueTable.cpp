#include "EnumerationValueTable.h"

#include <cstring>

int32_t EnumerationValueTable::NumberOf(LPCTSTR szText) const
{
    if (szText == nullptr)
        return -1;
    for (size_t i = 0; i < m_nCount; ++i)
    {
        if (std::strcmp(m_pValues[i].szName, szText) == 0)
            return m_pValues[i].nNumber;
    }
    return -1;
}

zelkString EnumerationValueTable::NameOf(int32_t nNumber) const
{
    for (size_t i = 0; i < m_nCount; ++i)
    {
        if (m_pValues[i].nNumber == nNumber)
            return zelkString(m_pValues[i].szName);
    }
    return zelkString();
}

void EnumerationValueTable::AppendNames(std::vector<zelkString>& vecNames) const
{
    for (size_t i = 0; i < m_nCount; ++i)
        vecNames.push_back(zelkString(m_pValues[i].szName));
}

bool EnumerationValueTable::SameText(const zelkString& sName, LPCTSTR szText)
{
    return std::strcmp(sName.c_str(), szText != nullptr ? szText : "") == 0;
}

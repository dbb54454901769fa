#include "DeviceDataContainer.h"

#include <cstdarg>
#include <cstring>
#include "ThreadCancel.h"

DeviceDataContainer::DeviceDataContainer(char* cData, int nLen) : m_DataLength(0), m_nLastError(0)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    if (cData != nullptr && nLen > 0 && nLen < DATA_SIZE)
    {
        std::memcpy(m_Data, cData, static_cast<size_t>(nLen));
        m_DataLength = nLen;
    }
}

DeviceDataContainer::~DeviceDataContainer() {}

char* DeviceDataContainer::GetData()
{
    return m_Data;
}

int DeviceDataContainer::GetLength()
{
    return m_DataLength;
}

void DeviceDataContainer::SetLastError(int nErr, const char* szErrorFmt, ...)
{
    m_nLastError = nErr;
    if (szErrorFmt == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, szErrorFmt);
        m_csLastError.FormatWithArgumentList(szErrorFmt, args);
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_csLastError.clear();
    }
}

zelkString DeviceDataContainer::GetLastError()
{
    return m_csLastError;
}

int DeviceDataContainer::GetLastErrorNum()
{
    return m_nLastError;
}

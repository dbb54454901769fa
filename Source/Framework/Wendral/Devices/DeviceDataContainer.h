// DeviceDataContainer: one raw message of device data as the security-module board sent
// it, with an error number and text. The base of the parsers that read such bytes into
// fields (the scanner/scale and item-handler containers); they record a parse failure
// with SetLastError.
//
// The data always ends with at least one zero byte, so it also reads as a terminated
// string. Used by one thread at a time; no locks.
#pragma once

#include "ZelkString.h"

class DeviceDataContainer
{
public:
    // The size of m_Data; a message holds at most one byte less.
    static constexpr int DATA_SIZE = 252;

    // Copies nLen bytes of cData (the caller's) when nLen is 1 to 251; any other length
    // leaves the container empty and does not read cData.
    DeviceDataContainer(char* cData, int nLen);
    virtual ~DeviceDataContainer();

    // The container's bytes; they stay the container's.
    virtual char* GetData();
    virtual int GetLength();
    // Stores nErr and, when szErrorFmt is not null, the formatted text. Never throws.
    virtual void SetLastError(int nErr, const char* szErrorFmt, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

protected:
    char m_Data[DATA_SIZE];
    int m_DataLength;
    zelkString m_csLastError;
    int m_nLastError;
};

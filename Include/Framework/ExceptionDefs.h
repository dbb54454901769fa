// The one exception type that framework code throws; caught by reference at method boundaries.
#pragma once

#include "ZelkString.h"

class BaseException
{
public:
    BaseException(zelkString strDescription, long errorCode)
        : m_strDescription(strDescription), m_error_code(errorCode)
    {
    }
    BaseException(const BaseException&) = default;
    virtual ~BaseException() {}

    zelkString m_strDescription;
    long m_error_code;
};

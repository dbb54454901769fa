// Calls of a utility worker's named functions with what they wrote to standard output
// (their capture lines, while no capture thread runs).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ParameterList.h"
#include "UtilityWorkerBase.h"

// The worker function's result; its output into *pOut when given.
inline long CallWorker(UtilityWorkerBase& worker, const char* szName, ParameterList& params,
                       std::string* pOut = nullptr, bool bValidate = false)
{
    testing::internal::CaptureStdout();
    const long nResult = worker.InvokeMethod(szName, &params, bValidate);
    const std::string strOut = testing::internal::GetCapturedStdout();
    if (pOut != nullptr)
        *pOut = strOut;
    return nResult;
}

// The pre-processor's text; its output into *pOut when given.
inline std::string CallPreProcessor(UtilityWorkerBase& worker, const char* szName, ParameterList& params,
                                    std::string* pOut = nullptr, bool bValidate = false)
{
    testing::internal::CaptureStdout();
    const std::string strResult = worker.InvokePreProcessorMethod(szName, &params, bValidate);
    const std::string strOut = testing::internal::GetCapturedStdout();
    if (pOut != nullptr)
        *pOut = strOut;
    return strResult;
}

// Calls of a utility worker's named functions with what they wrote to standard output
// (their capture lines, while no capture thread runs), and parameter lists written as
// tables.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ParameterList.h"
#include "UtilityWorkerBase.h"

// The answer of the named function, a worker function's number in decimal; the capture
// lines of the call in strOut.
inline std::string CallCaptured(UtilityWorkerBase& worker, const char* szName, bool bPreProcessor,
                                ParameterList& params, bool bValidate, std::string& strOut)
{
    testing::internal::CaptureStdout();
    const std::string strResult = bPreProcessor ? std::string(worker.InvokePreProcessorMethod(szName, &params, bValidate))
                                                : std::to_string(worker.InvokeMethod(szName, &params, bValidate));
    strOut = testing::internal::GetCapturedStdout();
    return strResult;
}

// The worker function's result; its output into *pOut when given.
inline long CallWorker(UtilityWorkerBase& worker, const char* szName, ParameterList& params,
                       std::string* pOut = nullptr, bool bValidate = false)
{
    std::string strOut;
    const long nResult = std::stol(CallCaptured(worker, szName, false, params, bValidate, strOut));
    if (pOut != nullptr)
        *pOut = strOut;
    return nResult;
}

// The pre-processor's text; its output into *pOut when given.
inline std::string CallPreProcessor(UtilityWorkerBase& worker, const char* szName, ParameterList& params,
                                    std::string* pOut = nullptr, bool bValidate = false)
{
    std::string strOut;
    const std::string strResult = CallCaptured(worker, szName, true, params, bValidate, strOut);
    if (pOut != nullptr)
        *pOut = strOut;
    return strResult;
}

// Kind 's' text, 'b' bool ("true" or "false"), 'l' long, 'i' int.
struct WorkerParam
{
    const char* szName;
    char cKind;
    const char* szValue;
};

inline void AddWorkerParams(ParameterList& list, const std::vector<WorkerParam>& params)
{
    for (const WorkerParam& param : params)
    {
        if (param.cKind == 'b')
            list.Add(std::string(param.szValue) == "true", param.szName);
        else if (param.cKind == 'l')
            list.Add(std::strtol(param.szValue, nullptr, 10), param.szName);
        else if (param.cKind == 'i')
            list.Add(std::atoi(param.szValue), param.szName);
        else
            list.Add(param.szValue, param.szName);
    }
}

// Calls of the utility worker's named functions written as tables: each parameter a name,
// a kind and the value as text; the answer as text with the capture lines of the call.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ParameterList.h"
#include "UtilityWorkerBase.h"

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

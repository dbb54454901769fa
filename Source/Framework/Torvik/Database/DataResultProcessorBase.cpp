/*
 * Dispatches calls by name through the method table, keeping the table's own success apart from
 * the method's answer, and holds a plain pointer to the parent thread.
 */
#include "DataResultProcessorBase.h"

#include "CaptureSupport.h"

// GetParent gives null until SetParent has been called.
DataResultProcessorBase::DataResultProcessorBase() : Torvik(false), m_pParent(nullptr)
{
    GenerateClassName("DataResultProcessorBase");
}

DataResultProcessorBase::~DataResultProcessorBase() = default;

bool DataResultProcessorBase::InvokeMethod(const char* FunctionName, ParameterList* pData, ParameterList* pExtraInfo,
                                           XMLDataWrapper*& pOutputXML)
{
    bool bResult = false;
    // The call's return says whether a method ran, and bResult what it answered: a method that ran
    // and answered false returns here without a warning.
    if (m_ProcessorMethods.CallMethod(bResult, FunctionName, pData, pExtraInfo, pOutputXML))
        return bResult;
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture != nullptr)
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                             "Dynamic Method Manager reported Error: %s", m_ProcessorMethods.GetLastError().c_str());
    return false;
}

bool DataResultProcessorBase::MethodExists(const char* FunctionName)
{
    return m_ProcessorMethods.MethodExists(FunctionName);
}

void DataResultProcessorBase::SetParent(ThreadBase* pParent)
{
    m_pParent = pParent;
}

ThreadBase* DataResultProcessorBase::GetParent()
{
    return m_pParent;
}

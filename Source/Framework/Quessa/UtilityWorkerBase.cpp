/*
 * Sets up and tears down the general-purpose worker. Both constructors run InitializeWorker, which
 * names the class and then reads the translation options; the destructor empties the packet queue
 * and the parameter stack.
 */
#include "UtilityWorkerBase.h"

#include "SupportFunc.h"
#include "ValueLookupBase.h"

UtilityWorkerBase::UtilityWorkerBase() : StateWorkerBase(), m_bEnableNLSSupport(false), m_SystemNumericFormat("standard")
{
    InitializeWorker();
}

UtilityWorkerBase::UtilityWorkerBase(StateProcessingClient* pClient, LPCTSTR szSubSystem, LPCTSTR szUniqueName)
    : StateWorkerBase(pClient, szSubSystem, szUniqueName), m_bEnableNLSSupport(false), m_SystemNumericFormat("standard")
{
    InitializeWorker();
}

UtilityWorkerBase::~UtilityWorkerBase()
{
    while (m_QueuedEvents.getSize() > 0)
        delete m_QueuedEvents.dequeue(false);
    while (m_InputParametersStack.getSize() > 0)
        m_InputParametersStack.PopAndGetNewTop();
}

void UtilityWorkerBase::InitializeWorker()
{
    GenerateClassName("UtilityWorkerBase");
    AddWorkerFunctions();
}

void UtilityWorkerBase::AddWorkerFunctions()
{
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    if (pOptions == nullptr)
        return;
    // Translation starts as off, and the currency format is looked up only when it is on. An empty
    // CurrencyFormatCommand leaves "standard" in place, so m_SystemNumericFormat is not
    // overwritten with an empty text.
    zelkString strValue = "false";
    zelkString strSource;
    pOptions->GetStringValue("EnableNLSSupport", strValue, strSource);
    m_bEnableNLSSupport = SupportFunc::GetBoolValue(strValue);
    if (!m_bEnableNLSSupport)
        return;
    m_LangTranslate.Initialize();
    zelkString strFormat;
    pOptions->GetStringValue("CurrencyFormatCommand", strFormat, strSource);
    if (!strFormat.empty())
        m_SystemNumericFormat = strFormat;
}

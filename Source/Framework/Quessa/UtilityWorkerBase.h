// UtilityWorkerBase: the library's general-purpose state worker, created by the library
// factory under "CreateUtilityWorkerBase". Its named functions are registered in
// AddWorkerFunctions; the frame reads the translation options at construction.
//
// Threads: called only on the owning client's thread; the input-parameter stack and the
// event queue lock themselves.
#pragma once

#include "EventPacket.h"
#include "LangTranslate.h"
#include "ParameterList.h"
#include "StateWorkerBase.h"
#include "SyncContainers.h"

class UtilityWorkerBase : public StateWorkerBase
{
public:
    UtilityWorkerBase();
    // pClient is not owned.
    UtilityWorkerBase(StateProcessingClient* pClient, LPCTSTR szSubSystem, LPCTSTR szUniqueName);
    // Deletes the queued packets and the stacked parameter lists.
    ~UtilityWorkerBase() override;

protected:
    // Fills the name tables and reads "EnableNLSSupport" and "CurrencyFormatCommand"; once,
    // at the end of each constructor.
    void AddWorkerFunctions();

    LangTranslate m_LangTranslate;
    bool m_bEnableNLSSupport;
    // Owned lists; the top one holds the inputs of the running action list.
    ZelkQuor::SyncStack<ParameterList> m_InputParametersStack;
    // Owned packets held back for later processing.
    ZelkQuor::SyncQueue<EventPacket> m_QueuedEvents;
    zelkString m_SystemNumericFormat;

private:
    void InitializeWorker();
};

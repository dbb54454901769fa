// State table validation: the last step of loading a table. Every node must have loaded
// without error, every trigger action must name a worker function that accepts its data,
// and the client's trigger filters must be sound.
#include "ActionItemType.h"
#include "QuessaTrace.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionListType.h"
#include "StateDefinitionType.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "ThreadCancel.h"

#define ENGINE_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

// The unnamed argument is ignored: the table checked is the one Table() gives. States are taken in
// index order and the first failure ends the walk, so one run reports one bad node, not a full
// list. Without a client, or when the client asks for no validation, the answer is true before the
// table is looked at, so even a missing table passes then.
bool StateProcessingEngine::ValidateTables(LPCTSTR)
{
    if (m_pClient == nullptr || !m_pClient->TableValidationRequired())
        return true;
    StateTableType* pTable = Table();
    if (pTable == nullptr)
        return false;
    try
    {
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Validation Started, StateTableLength=%d",
                     GetCurrentState().c_str(), pTable->GetStateLength());
        for (int i = 0; i < pTable->GetStateLength(); ++i)
        {
            if (!pTable->GetLastError().empty())
            {
                ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "Validation Failed: %s !!!", pTable->GetLastError().c_str());
                return false;
            }
            StateDefinitionType* pState = pTable->GetState(i);
            // ValidateState uses both pointers without a test of its own, so this check has to
            // stay ahead of the call. A skipped state does not fail the table.
            if (pState == nullptr || pState->GetStateTriggers() == nullptr)
            {
                ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[%d] Skipping State due to No Pointer or State Triggers defined!!!", i);
                continue;
            }
            const StepResult eResult = ValidateState(pState);
            // Both results fail the table; they differ only in the trace. A load error has been
            // traced where it was found and returns at once, while a failed call also gets the
            // closing "Validation Ended" line.
            if (eResult == kLoadError)
                return false;
            if (eResult == kCallFailed)
            {
                ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Validation Ended", GetCurrentState().c_str());
                return false;
            }
        }
        // Reached only when no state failed, so the filters are not tried on a table already
        // refused. Their result becomes the result of the whole validation.
        const bool bResult = m_pClient->ValidateFilters();
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Validation Ended", GetCurrentState().c_str());
        return bResult;
    }
    catch (...)
    {
        // This comes before the trace and the return, so an exception it throws onward skips both.
        // Otherwise the exception ends as a failed validation and does not reach the caller.
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Exception occurred in State Validation!!!!",
                     GetCurrentState().c_str());
        return false;
    }
}

// Checks one state from the outside in: its own load error, that of its trigger set, then each
// list and each item. The caller must have made sure that pState and its triggers are not null.
StateProcessingEngine::StepResult StateProcessingEngine::ValidateState(StateDefinitionType* pState)
{
    const zelkString strState = pState->GetName();
    StateTriggersListType* pTriggers = pState->GetStateTriggers();
    // Both texts are fetched before the first is tested; when both are set, the state's own error
    // is the one traced.
    for (const zelkString& strError : {pState->GetLastError(), pTriggers->GetLastError()})
        if (!strError.empty())
        {
            ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "(---%s---) Error Loading: %s", strState.c_str(), strError.c_str());
            return kLoadError;
        }
    for (int i = 0; i < pTriggers->GetStateActionLength(); ++i)
    {
        StateActionListType* pList = pTriggers->GetStateAction(i);
        if (pList == nullptr)
            continue;
        if (!pList->GetLastError().empty())
        {
            ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "(---%s -- %s---) Error Loading: %s", strState.c_str(),
                         pList->GetTrigger().c_str(), pList->GetLastError().c_str());
            return kLoadError;
        }
        for (int j = 0; j < pList->GetActionItemLength(); ++j)
        {
            ActionItemType* pItem = pList->GetActionItem(j);
            if (pItem == nullptr)
                continue;
            // The position j goes along for the traces and counts from 0, whatever the item's
            // Index attribute says: items with Index 5, 7 and 9 are traced as 0, 1 and 2.
            const StepResult eResult = ValidateItem(strState, pList->GetTrigger(), j, pItem);
            // The result is handed up unchanged, because ValidateTables tells a load error from a
            // failed call.
            if (eResult != kPassed)
                return eResult;
        }
    }
    return kPassed;
}

// The load errors of the item and its data are tested before the function is called, so a worker
// is never asked to judge data that did not load.
StateProcessingEngine::StepResult StateProcessingEngine::ValidateItem(const zelkString& strState,
                                                                      const zelkString& strTrigger, int nItem,
                                                                      ActionItemType* pItem)
{
    if (!pItem->GetLastError().empty())
    {
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "(---%s -- %s -- %d---) Error Loading: %s", strState.c_str(),
                     strTrigger.c_str(), nItem, pItem->GetLastError().c_str());
        return kLoadError;
    }
    const zelkString strFunction = pItem->GetActionRef();
    ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "[--- %s ---] Validating %s - %s", GetCurrentState().c_str(), strState.c_str(),
                 strFunction.c_str());
    // An item without a function has nothing to call and passes; the check stands before the data
    // is fetched, so its data is not examined either.
    if (strFunction.empty())
    {
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING,
                     "[--- %s ---] [--- %s ---] [%d] Skipping Validation due to FunctionRef Not Specified!!!",
                     strState.c_str(), strTrigger.c_str(), nItem);
        return kPassed;
    }
    StateActionDataType* pData = pItem->GetActionData();
    // Having no data is allowed: the null pointer skips these checks and is passed on to CallFunc
    // as it is.
    if (pData != nullptr)
    {
        if (!pData->GetLastError().empty())
        {
            ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "(---%s -- %s -- %d---) Error Loading Data : %s", strState.c_str(),
                         strTrigger.c_str(), nItem, pData->GetLastError().c_str());
            return kLoadError;
        }
        for (int i = 0; i < pData->GetDataLength(); ++i)
        {
            StateActionDataEntryType* pEntry = pData->GetData(i);
            if (pEntry != nullptr && !pEntry->GetLastError().empty())
            {
                ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "(---%s -- %s -- %d---) Error Loading Data Index %d: %s",
                             strState.c_str(), strTrigger.c_str(), nItem, i, pEntry->GetLastError().c_str());
                return kLoadError;
            }
        }
    }
    // Exactly 1 means accepted. Any other value, such as 0 or 2, ends the validation with
    // kCallFailed.
    if (CallFunc(strFunction.c_str(), pData, true, nullptr) == 1)
        return kPassed;
    ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] [--- %s ---] [%d] Validation Failed: %s -- See Previous Warning/Error!!!",
                 strState.c_str(), strTrigger.c_str(), nItem, strFunction.c_str());
    return kCallFailed;
}

// The state-flow, action-list, event-queue, state-timer, permanent-handler and debug
// functions of the utility worker: they drive the engine and the client of the worker.
#include <sched.h>

#include <memory>
#include <vector>

#include "CaptureThread.h"
#include "OptionView.h"
#include "StateDefinitionType.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "StateActionListType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "VarInputType.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

namespace
{

// Table data goes into the pre-processor's input document as XML text, so that markup in
// it can neither break the document nor name another pre-processor.
zelkString StatesXmlText(const zelkString& strText)
{
    return XMLDataWrapper::AddXMLStringTags(XMLDataWrapper::EnsureValidXMLString(strText));
}

// The string results of this worker are the words "true" and "false", not numbers. Both are
// literals, so the returned pointer stays valid.
const char* StatesBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

} // namespace

// ---- State flow ----

StateTableType* UtilityWorkerBase::TableInMemory()
{
    StateProcessingEngine* pEngine = Engine();
    // Without an engine there is no table, and the result is null. RemoveState and
    // RemoveTransientStatesAndTriggers both test for that and return 0.
    return pEngine != nullptr ? pEngine->TableToChange() : nullptr;
}

// The last step shared by GotoState and GotoStateFromValueMatch. It reads the three flags from the
// caller's own parameter list, so both must declare BaseState, StackState and ExitProcessing under
// these names. The result is 1 only when there is an engine and SetNewState returns true.
long UtilityWorkerBase::NewStateFromFlags(const zelkString& strState, ParameterList* pIn)
{
    StateProcessingEngine* pEngine = Engine();
    return pEngine != nullptr && pEngine->SetNewState(strState, Flag(pIn, "BaseState"), Flag(pIn, "StackState"),
                                                      Flag(pIn, "ExitProcessing"))
               ? 1
               : 0;
}

long UtilityWorkerBase::GotoState(ParameterList* pIn, bool bValidate)
{
    // Read before the try block so that the handler can still name the state in its trace.
    const zelkString strState = Text(pIn, "StateName");
    try
    {
        // Comes before the validation test, so a table with missing or wrong inputs already fails
        // while it is being validated.
        if (!DeclaredValid("GotoState",
                           {{"StateName", ParameterList::dcString},
                            {"StackState", ParameterList::dcBool},
                            {"BaseState", ParameterList::dcBool},
                            {"ClearStack", ParameterList::dcBool},
                            {"ExitProcessing", ParameterList::dcBool}},
                           pIn))
            return 0;
        if (bValidate)
            return 1;
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GotoState: %s", strState.c_str());
        StateProcessingEngine* pEngine = Engine();
        // The stack is reset before the new state is set. In the other order the reset would work
        // on a stack that the new state had already changed. If SetNewState then fails, the reset
        // is not undone here.
        if (Flag(pIn, "ClearStack") && pEngine != nullptr)
        {
            pEngine->ReturnPreviousBaseState();
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "State stack reset to last base state");
        }
        return NewStateFromFlags(strState, pIn);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_ERROR, "Exception occured in GotoState: %s", strState.c_str());
        return 0;
    }
}

long UtilityWorkerBase::GotoStateFromValueMatch(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strType = Text(pIn, "ComparisonType");
        const zelkString strValue1 = Text(pIn, "Value1");
        const zelkString strValue2 = Text(pIn, "Value2");
        const bool bMatch = SupportFunc::CompareValues(strType, strValue1, strValue2);
        // Only the name of the chosen side is read. The other one may be empty without any effect
        // on this call.
        const zelkString strTarget = Text(pIn, bMatch ? "MatchState" : "UnMatchState");
        // Both formats are fed by the same five arguments, so a change to one must keep the number
        // and order of its "%s" equal to the other.
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG,
                     bMatch ? "GotoStateFromValueMatch (%s) returned true: %s, %s=%s, MatchState=%s"
                            : "GotoStateFromValueMatch (%s) returned false: %s, %s=%s, UnMatchState=%s",
                     Text(pIn, "DebugString").c_str(), strType.c_str(), strValue1.c_str(), strValue2.c_str(),
                     strTarget.c_str());
        // An empty target means "stay here" and counts as success. With MatchState "Done", an
        // empty UnMatchState and values that don't match, the result is 1 and no state is set. A
        // result of 0 from this lambda therefore means that setting a named state failed.
        if (strTarget.empty())
            return 1;
        return NewStateFromFlags(strTarget, pIn);
    };
    return DeclaredWorker("GotoStateFromValueMatch",
                          {{"ComparisonType", ParameterList::dcString},
                           {"Value1", ParameterList::dcString},
                           {"Value2", ParameterList::dcString},
                           {"MatchState", ParameterList::dcString},
                           {"UnMatchState", ParameterList::dcString},
                           {"DebugString", ParameterList::dcString},
                           {"StackState", ParameterList::dcBool},
                           {"BaseState", ParameterList::dcBool},
                           {"ExitProcessing", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in GotoStateFromValueMatch", run);
}

long UtilityWorkerBase::RemoveState(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        StateTableType* pTable = TableInMemory();
        if (pTable == nullptr)
            return 0;
        const zelkString strState = Text(pIn, "StateName");
        // The table removes by name and feature ID together, and the caller gives only the name.
        // The state is looked up first to get its ID, which also shows whether there is anything
        // to remove.
        StateDefinitionType* pState = pTable->GetState(strState);
        if (pState == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "State Not Found to remove: %s", strState.c_str());
            return 0;
        }
        // pState must not be used after this call, which is why the trace below takes the name
        // from the caller's parameter.
        pTable->RemoveState(strState, pState->GetFeatureID());
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "State Removed from memory: %s", strState.c_str());
        return 1;
    };
    return DeclaredWorker("RemoveState", {{"StateName", ParameterList::dcString}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unhandled exception in RemoveState", run);
}

// Cleans the table on two levels. A transient state goes as a whole, while a state that stays
// loses only its transient action lists. No parameters are read.
long UtilityWorkerBase::RemoveTransientStatesAndTriggers(ParameterList*, bool bValidate)
{
    try
    {
        if (bValidate)
            return 1;
        StateTableType* pTable = TableInMemory();
        if (pTable == nullptr)
            return 0;
        // States go only after the walk, so the walk sees the table unchanged.
        std::vector<std::pair<zelkString, zelkString>> vStates;
        for (int i = 0; i < pTable->GetStateLength(); ++i)
        {
            StateDefinitionType* pState = pTable->GetState(i);
            StateTriggersListType* pTriggers = pState != nullptr ? pState->GetStateTriggers() : nullptr;
            if (pTriggers == nullptr)
                continue;
            // The state is only noted here. Its triggers need no look of their own, because they
            // go with it.
            if (pState->GetTransient())
            {
                vStates.emplace_back(pState->GetName(), pState->GetFeatureID());
                continue;
            }
            // Collected for one state at a time and removed only after the index loop. If a
            // removal closes the gap, taking out entry 0 inside the loop would move entry 1 to 0,
            // and j = 1 would step over it.
            std::vector<std::pair<zelkString, zelkString>> vTriggers;
            for (int j = 0; j < pTriggers->GetStateActionLength(); ++j)
            {
                StateActionListType* pList = pTriggers->GetStateAction(j);
                // Trigger and feature ID are both kept, as RemoveStateAction needs the pair. They
                // are stored as strings of their own, so they don't depend on pList once its entry
                // is gone.
                if (pList != nullptr && pList->GetTransient())
                    vTriggers.emplace_back(pList->GetTrigger(), pList->GetFeatureID());
            }
            for (const auto& trigger : vTriggers)
            {
                pTriggers->RemoveStateAction(trigger.first, trigger.second);
                WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "State Action Removed from memory: %s - %s (%s)",
                             pState->GetName().c_str(), trigger.first.c_str(), trigger.second.c_str());
            }
        }
        // The result speaks of states only. It is 0 when no transient state was found, even if
        // transient triggers were removed above.
        if (vStates.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "No States were Found to remove");
            return 0;
        }
        // The indexes are no longer used at this point, so the table may change with each removal.
        for (const auto& state : vStates)
        {
            pTable->RemoveState(state.first, state.second);
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "State Removed from memory: %s (%s)", state.first.c_str(),
                         state.second.c_str());
        }
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled exception in RemoveTransientStatesAndTriggers");
        return 0;
    }
}

long UtilityWorkerBase::SetCurrentStateIsFinal(ParameterList*, bool bValidate)
{
    try
    {
        if (bValidate)
            return 1;
        // The flag is set on the engine for its current state. The result is 1 whether or not
        // there is an engine.
        if (StateProcessingEngine* pEngine = Engine())
            pEngine->SetCurrentStateIsFinal(true);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_ERROR, "Exception occurred in SetCurrentStateIsFinal");
        return 0;
    }
}

zelkString UtilityWorkerBase::GetCurrentState(ParameterList*, bool bValidate)
{
    // Validation gets a fixed word and never asks the engine, so this text must not be taken for a
    // state name.
    if (bValidate)
        return "Validating";
    StateProcessingEngine* pEngine = Engine();
    // Without an engine the result is an empty string, and the trace then shows nothing between
    // the dashes.
    const zelkString strState = pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GetCurrentState returning --%s--", strState.c_str());
    return strState;
}

zelkString UtilityWorkerBase::GetStackedStateName(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        // The lookup runs during validation too, but an empty string is returned whether it
        // succeeds or not.
        if (!PreProcessorLookUp("GetStackedStateName", {{"Index", ParameterList::dcLong}}, pIn, false) || bValidate)
            return strResult;
        if (StateProcessingEngine* pEngine = Engine())
            strResult = pEngine->GetStateNameOffStack(static_cast<int>(Number(pIn, "Index")));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetStackedStateName");
    }
    // Shared by the normal path and the handler. If the lookup throws, the result is still the
    // empty string it started as.
    return strResult;
}

zelkString UtilityWorkerBase::GetStateStacked(ParameterList*, bool bValidate)
{
    try
    {
        StateProcessingEngine* pEngine = Engine();
        if (bValidate || pEngine == nullptr)
            return "false";
        // One entry on the stack doesn't count as stacked. A size of 1 gives "false" and a size of
        // 2 gives "true".
        return StatesBoolText(pEngine->GetStateStackSize() > 1);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetStateStacked");
        return "false";
    }
}

zelkString UtilityWorkerBase::GetEventTriggeredAction(ParameterList*, bool bValidate)
{
    try
    {
        StateProcessingEngine* pEngine = Engine();
        // Validation and a missing engine answer just like an engine without a triggered event, so
        // "false" alone doesn't prove that there was none.
        if (bValidate || pEngine == nullptr)
            return "false";
        return StatesBoolText(pEngine->GetEventTriggered());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return "false";
    }
}

// The validation flag is ignored, so the client is asked and the result traced during validation
// as well. Without a client the result is empty.
zelkString UtilityWorkerBase::GetLastTrigger(ParameterList*, bool)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    const zelkString strTrigger = pClient != nullptr ? pClient->GetLastTrigger() : zelkString();
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GetLastTrigger returning --%s--", strTrigger.c_str());
    return strTrigger;
}

// ---- Action lists ----

long UtilityWorkerBase::RunActionList(const zelkString& strState, const zelkString& strTrigger, ParameterList* pInputs)
{
    // The inputs must be on the stack before the engine starts, because actions in the list read
    // them through GetActionListInput from the top entry. A list called from within this one puts
    // its own inputs on top, and the pop brings these back. The caller hands pInputs over and
    // doesn't delete it.
    m_InputParametersStack.stackElem(pInputs, true);
    WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Calling Action List [--- %s ---][--- %s ---] - Input Parameter Stack Size = %d",
                 strState.c_str(), strTrigger.c_str(), static_cast<int>(m_InputParametersStack.getSize()));
    long nResult = 0;
    try
    {
        StateProcessingEngine* pEngine = Engine();
        // A missing engine is treated like a list that returned false: a warning and the result 0.
        if (pEngine != nullptr && pEngine->ProcessActionItems(strState.c_str(), strTrigger.c_str(), true))
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Completing Action List [--- %s ---][--- %s ---]", strState.c_str(),
                         strTrigger.c_str());
            nResult = 1;
        }
        else
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Action List [--- %s ---][--- %s ---] returned false!!!",
                         strState.c_str(), strTrigger.c_str());
    }
    catch (...)
    {
        // The stack stays balanced when the list throws.
        PopInputs();
        // Thrown on so that the calling worker function's own handling decides the result. The
        // inputs are already off the stack by then.
        throw;
    }
    // Reached only when nothing was thrown, so each call pops exactly once for its one push.
    PopInputs();
    return nResult;
}

long UtilityWorkerBase::DoActionList(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        const zelkString strState = Text(pIn, "StateName");
        const zelkString strTrigger = Text(pIn, "TriggerName");
        // Both names are needed to find a list. If either is empty, nothing is pushed and the
        // engine isn't called.
        if (strState.empty() || strTrigger.empty())
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "Skipping Action List due to unspecified input [--- %s ---][--- %s ---]", strState.c_str(),
                         strTrigger.c_str());
            return 0;
        }
        // An empty list is pushed although there are no inputs. It hides those of an outer list:
        // if the caller ran with an input "A", an action in this list that asks for "A" finds
        // nothing.
        return RunActionList(strState, strTrigger, new ParameterList());
    };
    return DeclaredWorker(
        "DoActionList", {{"StateName", ParameterList::dcString}, {"TriggerName", ParameterList::dcString}}, pIn,
        bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in DoActionList", run);
}

long UtilityWorkerBase::DoActionListWithInput(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!WorkerLookUp({{"StateName", ParameterList::dcString}, {"TriggerName", ParameterList::dcString}}, pIn,
                          true))
            return 0;
        if (bValidate)
            return 1;
        // The smart pointer covers CollectInputs, so the list is freed if collecting throws.
        // release() then gives up ownership, and from there the list belongs to the input stack.
        std::unique_ptr<ParameterList> pInputs(new ParameterList());
        CollectInputs(pIn, pInputs.get());
        return RunActionList(Text(pIn, "StateName"), Text(pIn, "TriggerName"), pInputs.release());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in DoActionListWithInput");
        return 0;
    }
}

// Runs the same action list up to LoopMax times, each pass with its own inputs. It ends early when
// a pass returns false or when one of the engine's two interrupt flags is set.
long UtilityWorkerBase::DoActionListLoop(ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    try
    {
        if (!WorkerLookUp({{"StateName", ParameterList::dcString}, {"TriggerName", ParameterList::dcString}}, pIn,
                          true) ||
            !WorkerLookUp({{"LoopMax", ParameterList::dcLong}}, pIn))
            return 0;
        if (bValidate)
            return 1;
        const zelkString strState = Text(pIn, "StateName");
        const zelkString strTrigger = Text(pIn, "TriggerName");
        // With 0 or a negative number the loop body never runs. The result is then 0 and the exit
        // is traced as normal.
        const long nMax = Number(pIn, "LoopMax");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Starting loop - MAX = %d", static_cast<int>(nMax));
        StateProcessingClient* pClient = StateProcessingClientPtr();
        OptionView* pOptions = pClient != nullptr ? pClient->GetStateTableOptions() : nullptr;
        // Read once before the loop, so a change of the option during the loop has no effect until
        // the next call.
        const bool bYield =
            pOptions != nullptr && pOptions->GetOptionBool("StateProcessing-DoThreadYieldBetweenMessages");
        StateProcessingEngine* pEngine = Engine();
        bool bPremature = false;
        for (long nPass = 1; nPass <= nMax && !bPremature; ++nPass)
        {
            // Each pass gets a new list, since the one before it has left with its pop. In the
            // second of three passes it holds LoopCount "2" and LoopMax "3" besides the collected
            // inputs.
            std::unique_ptr<ParameterList> pInputs(new ParameterList());
            // The numbers are added as text, because GetActionListInput looks inputs up as
            // strings.
            pInputs->Add(SupportFunc::GetStrValue(static_cast<LONG>(nPass)), "LoopCount");
            pInputs->Add(SupportFunc::GetStrValue(static_cast<LONG>(nMax)), "LoopMax");
            CollectInputs(pIn, pInputs.get());
            // Ownership moves to the stack here. Everything after this line must reach one of the
            // two PopInputs calls, or later reads would see the inputs of this pass.
            m_InputParametersStack.stackElem(pInputs.release(), true);
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Calling Action List Loop [--- %s ---][--- %s ---] LoopCount = %d ",
                         strState.c_str(), strTrigger.c_str(), static_cast<int>(nPass));
            // Declared outside the inner try so that the block covers only the engine call. The
            // pop in its handler and the pop at the end of the pass can therefore never both run
            // for one pass.
            bool bRan = false;
            try
            {
                bRan = pEngine != nullptr && pEngine->ProcessActionItems(strState.c_str(), strTrigger.c_str(), true);
            }
            catch (...)
            {
                PopInputs();
                throw;
            }
            // bRan can be true only with an engine, so pEngine needs no further test in this
            // branch.
            if (bRan)
            {
                WORKER_TRACE(CAPTURE_LEVEL_NORMAL,
                             "Completing Action List Loop [--- %s ---][--- %s ---] LoopCount = %d ", strState.c_str(),
                             strTrigger.c_str(), static_cast<int>(nPass));
                nResult = 1;
                // This flag is read but left set, so a loop further out that runs the current list
                // sees it too and ends as well.
                if (pEngine->GetInterrupProcessingLoop())
                    bPremature = true;
                if (pEngine->GetInterrupProcessingState())
                {
                    // Cleared once it has been acted on. Left set, it would end an enclosing loop,
                    // or the next one, after its first pass.
                    pEngine->SetInterrupProcessingState(false);
                    bPremature = true;
                }
            }
            else
            {
                WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                             "Action List [--- %s ---][--- %s ---] returned false, Exiting loop!!!", strState.c_str(),
                             strTrigger.c_str());
                // The last pass decides the result. If passes 1 and 2 succeed and pass 3 returns
                // false, the loop reports 0 although two passes did their work.
                nResult = 0;
                bPremature = true;
            }
            // Comes after the flags have been read and before the thread gives way, so no inputs
            // of a finished pass stay on the stack between passes.
            PopInputs();
            if (bYield)
                sched_yield();
        }
        // "Prematurely" means that a pass asked for the end. It also appears when that was the
        // last pass allowed by LoopMax.
        WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "Action List Loop Exited %s ", bPremature ? "Prematurely" : "Normally");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in DoActionListLoop");
        return 0;
    }
    return nResult;
}

zelkString UtilityWorkerBase::GetActionListInput(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return "";
    zelkString strResult;
    try
    {
        ParameterList::ParameterDataType* pName = Entry(pIn, "ParameterName", ParameterList::dcString, true);
        // Fetched early but used only after the size and null tests below. The order of the
        // branches lets each cause have a warning of its own.
        ParameterList* pTop = m_InputParametersStack.GetTop();
        if (pName == nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "ParameterName not found in Inputs for GetActionListInput");
        else if (m_InputParametersStack.getSize() == 0)
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Input Paramter List is empty");
        else if (pTop == nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Error retrieving Input Paramter List with input parameters");
        else if (ParameterList::ParameterDataType* pItem =
                     Entry(pTop, pName->strValue.c_str(), ParameterList::dcString))
            strResult = pItem->strValue;
        else
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Input Parameter Not Found in DoActionList Parameters: %s",
                         pName->strValue.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetActionListInput");
    }
    // An empty result can mean a missing input or one whose value is empty. The warnings above are
    // what tells the two apart.
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "GetActionListInput returning --%s--", strResult.c_str());
    return strResult;
}

long UtilityWorkerBase::ExitActionItemsLoop(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // Only a flag is set, and the engine acts on it after this function has returned. The
        // result is 1 even without an engine.
        if (StateProcessingEngine* pEngine = Engine())
            pEngine->SetExitActionItemsLoop(true);
        return 1;
    };
    return DeclaredWorker("ExitActionItemsLoop", {}, pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in ExitActionItemsLoop", run);
}

long UtilityWorkerBase::StopProcessingActions(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        if (StateProcessingEngine* pEngine = Engine())
        {
            // Each call sets one of two flags. True sets the loop flag, which DoActionListLoop
            // leaves standing, so that enclosing loops stop too. False sets the state flag, which
            // the first such loop clears as it ends. Both are tested there only after
            // ProcessActionItems has returned true, so the pass in progress is not cut short by
            // that loop.
            if (Flag(pIn, "StopAllActions"))
                pEngine->SetInterrupProcessingLoop(true);
            else
                pEngine->SetInterrupProcessingState(true);
        }
        return 1;
    };
    return DeclaredWorker("StopProcessingActions", {{"StopAllActions", ParameterList::dcBool}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in StopProcessingActions", run);
}

long UtilityWorkerBase::CacheStateActions(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // The call behind this function removes cached actions, and CacheTransient is passed
        // straight to it. Without an engine nothing happens and the result is still 1.
        if (StateProcessingEngine* pEngine = Engine())
            pEngine->RemoveCachedActions(Flag(pIn, "CacheTransient"));
        return 1;
    };
    return DeclaredWorker("CacheStateActions", {{"CacheTransient", ParameterList::dcBool}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_ERROR, "Exception occured in CacheStateActions", run);
}

// Lets a table call a pre-processor by name. It builds a small input document with one value named
// "Input", loads that into a VarInputType and has the engine apply it to FormatString. Each
// failure on the way is traced and leaves the result empty.
zelkString UtilityWorkerBase::CallPreProcessor(ParameterList* pIn, bool bValidate)
{
    zelkString strResult;
    try
    {
        if (!PreProcessorLookUp("CallPreProcessor",
                                {{"PreProcessorName", ParameterList::dcString},
                                 {"Input", ParameterList::dcString},
                                 {"FormatString", ParameterList::dcString}},
                                pIn, true) ||
            bValidate)
            return strResult;
        const zelkString strName = Text(pIn, "PreProcessorName");
        const zelkString strInput = Text(pIn, "Input");
        // The name and the input are written as XML text, so that markup in them stays text.
        zelkString strXML;
        // The first "%s" is the pre-processor's name and the second the value. The layout has to
        // stay one that VarInputType::LoadFromDataPacket can read.
        strXML.Format("<VarInput><InputSource><PreProcessRef>%s</PreProcessRef><PreProcessData><ProcessData "
                      "Name=\"Input\"><Value>%s</Value></ProcessData></PreProcessData></InputSource></VarInput>",
                      StatesXmlText(strName).c_str(), StatesXmlText(strInput).c_str());
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        // The inputs are loaded as a copy, so the document stays ours.
        std::unique_ptr<XMLDataWrapper> pXML(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(strXML.c_str(), false)
                                                                 : nullptr);
        // Also catches a missing factory, since pXML is null in that case.
        if (!IsLoaded(pXML.get()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Cannot Format XML Data For PreProcessor: %s", strXML.c_str());
        }
        else
        {
            // A local object whose address goes to the engine. It lives until the end of this
            // block, so it covers the whole PreProcessXPathQuery call but nothing after it.
            VarInputType inputs(false);
            // Loading comes before the engine is asked for, so a document that can't be read is
            // reported even when there is no engine.
            if (!inputs.LoadFromDataPacket(nullptr, pXML.get(), false))
                WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Cannot Load Type Data For PreProcessor: %s, Error = %s",
                             strXML.c_str(), inputs.GetLastError().c_str());
            else if (StateProcessingEngine* pEngine = Engine())
                strResult = pEngine->PreProcessXPathQuery(Text(pIn, "FormatString"), &inputs, 1, -1, false);
        }
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Call PreProcessor (%s) %s returning --%s--", strName.c_str(),
                     strInput.c_str(), strResult.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in CallPreProcessor");
    }
    return strResult;
}

// ---- Event queue, state timers and permanent handlers ----

long UtilityWorkerBase::QueueStateEvent(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        EventPacket* pPacket = Packet(pIn, "EventPacket");
        if (pPacket == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                         "QueueStateEvent:  No Event Provided to Queue (This method was probably "
                         "called in a auto trigger)!!!");
            return 0;
        }
        // The queue lives on in the worker after this call, so it gets a clone and doesn't depend
        // on how long the caller's packet lasts.
        EventPacket* pClone = pPacket->ClonePacket();
        if (pClone == nullptr)
            return 0;
        // From here the queue holds the clone. It waits in this member until DeQueueStateEvent
        // takes it out and posts it.
        m_QueuedEvents.enqueue(pClone, false);
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Event Queued. Current queue size = %d",
                     static_cast<int>(m_QueuedEvents.getSize()));
        return 1;
    };
    return DeclaredWorker("QueueStateEvent", {{"EventPacket", ParameterList::dcEventPtr}}, pIn, bValidate,
                          CaptureLevelType::CAPTURE_LEVEL_WARNING, "UnhandledException in QueueStateEvent", run);
}

long UtilityWorkerBase::DeQueueStateEvent(ParameterList* pIn, bool bValidate)
{
    long nResult = 0;
    try
    {
        if (!DeclaredValid("DeQueueStateEvent", {{"DequeueAll", ParameterList::dcBool}}, pIn))
            return 0;
        if (bValidate)
            return 1;
        // Tested before anything leaves the queue. Without a client the events stay queued for a
        // later call.
        StateProcessingClient* pClient = StateProcessingClientPtr();
        if (pClient == nullptr)
            return 0;
        const bool bAll = Flag(pIn, "DequeueAll");
        // The step expression decides how far this goes. With three events queued and DequeueAll
        // false, it yields null after the first, so one is posted and two remain. With true, it
        // goes on until the queue is empty.
        for (EventPacket* pPacket = m_QueuedEvents.dequeue(false); pPacket != nullptr;
             pPacket = bAll ? m_QueuedEvents.dequeue(false) : nullptr)
        {
            // Set before posting, so whoever handles the event can tell that it came from this
            // queue. The packet isn't touched again after PostMessage.
            pPacket->SetCustomProperty("EventQueued", "true");
            pClient->PostMessage(pPacket, false);
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Event DeQueued. Current queue size = %d",
                         static_cast<int>(m_QueuedEvents.getSize()));
            // One posted event is enough for success, and an empty queue gives 0. The value also
            // survives an exception later in the loop, as the handler falls through to the return.
            nResult = 1;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in DeQueueStateEvent");
    }
    return nResult;
}

long UtilityWorkerBase::TimerCommand(LPCTSTR szFunction, LPCTSTR szTraceFormat, TimerOption eOption, ParameterList* pIn,
                                     bool bValidate)
{
    // Read outside the try block so that the handler can name the timer.
    const long nTimerId = Number(pIn, "TimerID");
    try
    {
        // Stopping a timer needs only its ID. The other options must also have both durations and
        // the count declared in the list.
        const bool bValid = eOption == KILL_TIMER ? DeclaredValid(szFunction, {{"TimerID", ParameterList::dcLong}}, pIn)
                                                  : DeclaredValid(szFunction,
                                                                  {{"TimerID", ParameterList::dcLong},
                                                                   {"Duration", ParameterList::dcLong},
                                                                   {"RepeatDuration", ParameterList::dcLong},
                                                                   {"RepeatCount", ParameterList::dcLong}},
                                                                  pIn);
        if (!bValid)
            return 0;
        if (bValidate)
            return 1;
        const long nDuration = Number(pIn, "Duration");
        const long nRepeat = Number(pIn, "RepeatDuration");
        const long nCount = Number(pIn, "RepeatCount");
        // The ID and the durations are passed as unsigned 32-bit numbers. RepeatCount alone stays
        // signed, so a negative count reaches the client as one.
        if (StateProcessingClient* pClient = StateProcessingClientPtr())
            pClient->StateTimerControl(eOption, static_cast<std::uint32_t>(nTimerId),
                                       static_cast<std::uint32_t>(nDuration), static_cast<std::uint32_t>(nRepeat),
                                       static_cast<std::int32_t>(nCount));
        // A null format means no trace. Any other format must take four integers in this order:
        // ID, duration, repeat duration and count.
        if (szTraceFormat != nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, szTraceFormat, static_cast<int>(nTimerId), static_cast<int>(nDuration),
                         static_cast<int>(nRepeat), static_cast<int>(nCount));
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_ERROR, "Exception occured in %s: %d", szFunction, static_cast<int>(nTimerId));
        return 0;
    }
}

long UtilityWorkerBase::SetStateTimer(ParameterList* pIn, bool bValidate)
{
    // Differs from StartStateTimer in the option and the trace text only. All checks and the call
    // to the client are in TimerCommand.
    return TimerCommand("SetStateTimer", "SetTimer: TimerID = %d, Duration = %d, RepeatDuration = %d, RepeatCount = %d",
                        SET_TIMER, pIn, bValidate);
}

long UtilityWorkerBase::StartStateTimer(ParameterList* pIn, bool bValidate)
{
    return TimerCommand("StartStateTimer",
                        "StartTimer: TimerID = %d, Duration = %d, RepeatDuration = %d, RepeatCount = %d", BEGIN_TIMER,
                        pIn, bValidate);
}

long UtilityWorkerBase::KillStateTimer(ParameterList* pIn, bool bValidate)
{
    // No trace format is given, as the durations and the count have no meaning when a timer is
    // stopped.
    return TimerCommand("KillStateTimer", nullptr, KILL_TIMER, pIn, bValidate);
}

long UtilityWorkerBase::RegisterPermanentHandler(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!PreProcessorLookUp("RegisterPermenantHandler",
                                {{"TriggerName", ParameterList::dcString},
                                 {"WorkerClass", ParameterList::dcString},
                                 {"WorkerMethod", ParameterList::dcString}},
                                pIn, true))
            return 0;
        if (bValidate)
            return 1;
        StateProcessingClient* pClient = StateProcessingClientPtr();
        // Tested before the inputs are collected, since without a client there is nothing to
        // register with.
        if (pClient == nullptr)
            return 0;
        // A local list that ends with this function. The client gets its address only for the
        // length of the call.
        ParameterList handlerList;
        zelkString strData;
        for (int n = 1; n <= 99; ++n)
        {
            zelkString strName;
            strName.Format("Input%d", n);
            ParameterList::ParameterDataType* pItem = Entry(pIn, strName.c_str(), ParameterList::dcString);
            // A gap doesn't end the search, unlike the VarInput values in FillPlaceholders. With
            // Input1 and Input3 given, both are passed on, and each keeps its own name and number.
            if (pItem == nullptr)
                continue;
            handlerList.Add(pItem->strValue, strName.c_str());
            zelkString strPair;
            // Builds text for the trace only, such as "Input1=A, Input3=B, ". The handler itself
            // gets its data from handlerList.
            strPair.Format("%s=%s, ", strName.c_str(), pItem->strValue.c_str());
            strData += strPair;
        }
        const zelkString strTrigger = Text(pIn, "TriggerName");
        const zelkString strClass = Text(pIn, "WorkerClass");
        const zelkString strMethod = Text(pIn, "WorkerMethod");
        WORKER_TRACE(CAPTURE_LEVEL_NORMAL,
                     "Registering Permanent Handler for Trigger = %s, Class = %s, Func = %s, Data = %s",
                     strTrigger.c_str(), strClass.c_str(), strMethod.c_str(), strData.c_str());
        return pClient->RegisterPermanentHandler(strTrigger, strClass, strMethod, &handlerList) ? 1 : 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in RegisterPermenantHandler");
        return 0;
    }
}

// ---- Debug and trace ----

long UtilityWorkerBase::DumpStateTablesMergeResult(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        SupportFunc support;
        zelkString strError;
        support.EnsureDirectoryExists("..\\MergedStateTables\\myfile.xml", strError);
        StateProcessingEngine* pEngine = Engine();
        StateProcessingClient* pClient = StateProcessingClientPtr();
        // The result is 1 only if the state tables and the triggers were both saved. A missing
        // engine counts as a failed save.
        long nResult =
            pEngine != nullptr && pEngine->SaveStateTables(Text(pIn, "StateTablePath"), Text(pIn, "ActionMapPath")) ? 1
                                                                                                                    : 0;
        // The triggers are written even when the tables could not be, so a 0 can still leave one
        // part of the output behind. This test can lower the result but never raise it.
        if (pClient == nullptr || !pClient->SaveTriggers(Text(pIn, "TriggerFilterPath")))
            nResult = 0;
        return nResult;
    };
    return DeclaredWorker("DumpStateTablesMergeResult",
                          {{"StateTablePath", ParameterList::dcString},
                           {"TriggerFilterPath", ParameterList::dcString},
                           {"ActionMapPath", ParameterList::dcString}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in DumpStateTablesMergeResult", run);
}

long UtilityWorkerBase::StateTableAddDebugCaptureTraceMessage(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // Both texts are passed as arguments and not as the format, so a "%" in table data is
        // printed as it stands.
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "StateTableCapture:'%s':'%s'", Text(pIn, "MatchString").c_str(),
                     Text(pIn, "CaptureString").c_str());
        // Tables branch on this result: 0 after tracing.
        return 0;
    };
    return DeclaredWorker("StateTableAddDebugCaptureTraceMessage",
                          {{"MatchString", ParameterList::dcString}, {"CaptureString", ParameterList::dcString}}, pIn,
                          bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in StateTableAddDebugCaptureTraceMessage", run);
}

long UtilityWorkerBase::CompactMemory(ParameterList*, bool)
{
    try
    {
        // Not held back by validation: the flag is ignored, so memory is compacted then as well.
        CaptureThread::CompactMemory();
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled exception in CompactMemory");
        return 0;
    }
}

long UtilityWorkerBase::SuppressDebugAllTraceMessages(ParameterList*, bool)
{
    // Leaves tracing as it is and only reports success, as ResumeDebugAllTraceMessages does too.
    return 1;
}

long UtilityWorkerBase::ResumeDebugAllTraceMessages(ParameterList*, bool)
{
    return 1;
}

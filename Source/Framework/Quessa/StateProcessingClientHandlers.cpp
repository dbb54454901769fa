// The handlers of the client: permanent handlers that take a trigger in every state, the
// registry of event handlers, and the debug processor called around each worker call.
#include <cstdint>
#include <string>

#include "CaptureSupport.h"
#include "EventPacket.h"
#include "QuessaTrace.h"
#include "StateActionHandlerType.h"
#include "StateActionMapType.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

#define CLIENT_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

namespace
{

const char kEventPacketEntry[] = "EventPacket";

// Frees what a list entry owns before the entry is made to point elsewhere.
void ReleaseOwnedValue(ParameterList::ParameterDataType& entry)
{
    if (!entry.RequiresDelete)
        return;
    if (entry.dcType == ParameterList::dcEventPtr)
        delete entry.pEvt;
    else if (entry.dcType == ParameterList::dcXMLDataPtr)
        delete entry.pXMLData;
    else if (entry.dcType == ParameterList::dcTypdeDCPtr)
        delete entry.pTDC;
    entry.pEvt = nullptr;
    entry.pXMLData = nullptr;
    entry.pTDC = nullptr;
    entry.RequiresDelete = false;
}

// An address as the decimal text of its full width: a 32-bit number cannot hold a pointer
// on a 64-bit lane.
zelkString AddressText(const void* pAddress)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(pAddress)).c_str();
}

} // namespace

// ---- Permanent handlers ----

bool StateProcessingClient::RegisterPermanentHandler(zelkString sTrigger, zelkString sClassName, zelkString sHandler,
                                                     ParameterList* pList)
{
    try
    {
        std::shared_ptr<PermanentHandler> pRecord = std::make_shared<PermanentHandler>();
        pRecord->Handler = sHandler;
        pRecord->ClassName = sClassName;
        for (unsigned int i = 0; pList != nullptr && i < pList->size(); ++i)
            pRecord->pList.Add(pList->ItemData(i));
        // A replaced record lives on while its handler is still running.
        return !m_PermanentHandlerList.setValue(sTrigger, pRecord);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled Exception Registering Permanent Handler: %s", sTrigger.c_str());
        return false;
    }
}

bool StateProcessingClient::DeRegisterPermanentHandler(zelkString sTrigger)
{
    return m_PermanentHandlerList.remove(sTrigger);
}

bool StateProcessingClient::PermanentHandlerProcessing(const zelkString& sTrigger, EventPacket* pEvent)
{
    try
    {
        // The copy keeps the record alive until the handler returns, whatever the handler
        // does to the registration meanwhile.
        std::shared_ptr<PermanentHandler> pRecord;
        // Most tables register none: every event asks.
        if (m_PermanentHandlerList.SeemsEmpty() || !m_PermanentHandlerList.getValue(sTrigger, pRecord) ||
            pRecord == nullptr)
            return false;
        ParameterList::ParameterDataType* pEntry = pRecord->pList.ItemDataByName(kEventPacketEntry);
        if (pEntry != nullptr)
        {
            ReleaseOwnedValue(*pEntry);
            pEntry->dcType = ParameterList::dcEventPtr;
            pEntry->pEvt = pEvent;
        }
        else
            pRecord->pList.Add(pEvent, kEventPacketEntry, false, false);
        const long nResult = Invoke(pRecord->ClassName, pRecord->Handler, &pRecord->pList, false);
        CLIENT_TRACE(CAPTURE_LEVEL_DEBUG,
                     "[--- %s ---] ------> TRIGGER '%s' HANDLED BY PERMENANT PROCESSOR : '%s' Return = %d <------",
                     m_StateEngine->GetCurrentState().c_str(), sTrigger.c_str(), pRecord->Handler.c_str(),
                     static_cast<int>(nResult));
        if (ParameterList::ParameterDataType* pAfter = pRecord->pList.ItemDataByName(kEventPacketEntry))
            pAfter->pEvt = nullptr;
        return nResult > 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled exception processing permenant Handler: %s ", sTrigger.c_str());
        return false;
    }
}

// ---- Registered event handlers ----

bool StateProcessingClient::RegisterEventHandler(zelkString sEventName, zelkString sThreadId)
{
    return m_EventRegistrationList.setValue(sEventName, sThreadId);
}

zelkString StateProcessingClient::GetRegisteredEventHandler(zelkString sEventName)
{
    zelkString strThreadId;
    m_EventRegistrationList.getValue(sEventName, strThreadId);
    return strThreadId;
}

// ---- Breakpoints ----

void StateProcessingClient::ProcessBreakPoint(CurrentActionItem* pItem, StateActionHandlerType* pHandler,
                                              StateActionDataType* pData, ParameterList* pList, bool bAfter)
{
    try
    {
        if (m_DebugProcessor.empty() || pItem == nullptr)
            return;
        StateActionMapType* pMap = m_StateEngine->GetActionTable()->GetActionMap();
        StateActionHandlerType* pDebugger = pMap != nullptr ? pMap->GetActionHandler(m_DebugProcessor) : nullptr;
        if (pDebugger == nullptr)
            return;
        const zelkString strClass = pDebugger->GetClassName();
        const zelkString strMethod = pDebugger->GetMethod();
        if (strClass.empty() || strMethod.empty())
        {
            CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Debugger Specified, but Method not found.  Debugger = %s.",
                         m_DebugProcessor.c_str());
            return;
        }
        ParameterList params;
        params.Add(pItem->StateName, "StateName");
        params.Add(pItem->TriggerName, "TriggerName");
        params.Add(pItem->ActionItemIndex, "ActionItemIndex");
        params.Add(zelkString(bAfter ? "After" : "Before"), "ActionItemBreakPointOrder");
        if (bAfter)
            params.Add(pItem->FuncResponse, "ActionItemFuncResponse");
        params.Add(AddressText(pItem->ActionItemPtr), "ActionItemPointer");
        params.Add(AddressText(pHandler), "StateActionHandlerPointer");
        params.Add(AddressText(pData), "StateActionDataPointer");
        for (unsigned int i = 0; pList != nullptr && i < pList->size(); ++i)
            params.Add(pList->ItemData(i));
        Invoke(strClass, strMethod, &params, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ProcessBreakPoint");
    }
}

#include "RecordingWorker.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>

#include "EventPacket.h"
#include "ParameterList.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "XMLDataWrapper.h"

namespace
{

std::mutex g_logMutex;
std::condition_variable g_logChanged;
std::vector<std::string> g_log;
// The entry counts that waiters wait for: an entry wakes them only when the log reaches the
// smallest, so that a waiter for many calls is not woken by each of them.
std::multiset<size_t> g_awaited;
// The entry whose recording thread is to be held, how long at most, and whether one is held.
std::optional<std::string> g_holdAfter;
std::chrono::milliseconds g_holdLimit{0};
bool g_bHeld = false;
std::condition_variable g_holdReleased;

ParameterList::ParameterDataType* Find(ParameterList* pIn, const char* szName)
{
    return pIn != nullptr ? pIn->ItemDataByName(szName) : nullptr;
}

std::string Text(ParameterList* pIn, const char* szName)
{
    ParameterList::ParameterDataType* pItem = Find(pIn, szName);
    return pItem != nullptr ? std::string(pItem->strValue) : std::string();
}

bool Flag(ParameterList* pIn, const char* szName)
{
    ParameterList::ParameterDataType* pItem = Find(pIn, szName);
    return pItem != nullptr && pItem->bValue;
}

long Number(ParameterList* pIn, const char* szName, long nDefault)
{
    ParameterList::ParameterDataType* pItem = Find(pIn, szName);
    return pItem != nullptr && pItem->dcType == ParameterList::dcLong ? pItem->lValue : nDefault;
}

StateProcessingEngine* Engine(StateWorkerBase* pWorker)
{
    StateProcessingClient* pClient = pWorker->StateProcessingClientPtr();
    return pClient != nullptr ? pClient->GetStateEnginePtr() : nullptr;
}

std::string Value(ParameterList::ParameterDataType* pItem)
{
    switch (pItem->dcType)
    {
    case ParameterList::dcString:
        return pItem->strValue;
    case ParameterList::dcLong:
        return std::to_string(pItem->lValue);
    case ParameterList::dcInt:
        return std::to_string(pItem->iValue);
    case ParameterList::dcBool:
        return pItem->bValue ? "true" : "false";
    case ParameterList::dcChar:
        return std::to_string(static_cast<int>(static_cast<unsigned char>(pItem->cValue)));
    case ParameterList::dcXMLDataPtr:
        return pItem->pXMLData != nullptr && pItem->pXMLData->Loaded() ? std::string(pItem->pXMLData->GetDataStr("/*", TRUE))
                                                                        : "null";
    case ParameterList::dcEventPtr:
        return pItem->pEvt != nullptr ? std::string(pItem->pEvt->GetPacketID()) : "null";
    case ParameterList::dcTypdeDCPtr:
        return pItem->pTDC != nullptr ? "container" : "null";
    default:
        return "?";
    }
}

} // namespace

void RecordingLog::Append(const std::string& strEntry)
{
    std::unique_lock<std::mutex> lock(g_logMutex);
    g_log.push_back(strEntry);
    if (!g_awaited.empty() && g_log.size() >= *g_awaited.begin())
        g_logChanged.notify_all();
    if (g_holdAfter && *g_holdAfter == strEntry)
    {
        g_holdAfter.reset();
        g_bHeld = true;
        g_holdReleased.wait_for(lock, g_holdLimit, [] { return !g_bHeld; });
        g_bHeld = false;
    }
}

void RecordingLog::HoldAfter(const std::string& strEntry, std::chrono::milliseconds limit)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_holdAfter = strEntry;
    g_holdLimit = limit;
}

void RecordingLog::Release()
{
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_holdAfter.reset();
        g_bHeld = false;
    }
    g_holdReleased.notify_all();
}

std::vector<std::string> RecordingLog::Entries()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

void RecordingLog::Clear()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
    g_holdAfter.reset();
}

bool RecordingLog::WaitForEntries(size_t nCount, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(g_logMutex);
    if (g_log.size() >= nCount)
        return true;
    const auto itAwaited = g_awaited.insert(nCount);
    const bool bReached = g_logChanged.wait_for(lock, limit, [nCount] { return g_log.size() >= nCount; });
    g_awaited.erase(itAwaited);
    return bReached;
}

std::string RecordingLog::Describe(const char* szMethod, ParameterList* pIn)
{
    std::string strEntry = std::string(szMethod) + "(";
    for (unsigned int i = 0; pIn != nullptr && i < pIn->size(); ++i)
    {
        ParameterList::ParameterDataType* pItem = pIn->ItemData(i);
        strEntry += (i == 0 ? "" : ",") + std::string(pItem->ElementName) + "=" + Value(pItem);
    }
    return strEntry + ")";
}

RecordingWorker::RecordingWorker()
{
    GenerateClassName("RecordingWorker");
    m_WorkerFunctions.AddMethodPointer("Record", &RecordingWorker::Record, this);
    m_WorkerFunctions.AddMethodPointer("GotoState", &RecordingWorker::GotoState, this);
    m_WorkerFunctions.AddMethodPointer("SetFinal", &RecordingWorker::SetFinal, this);
    m_WorkerFunctions.AddMethodPointer("StopAll", &RecordingWorker::StopAll, this);
    m_WorkerFunctions.AddMethodPointer("StopState", &RecordingWorker::StopState, this);
    m_WorkerFunctions.AddMethodPointer("ExitLoop", &RecordingWorker::ExitLoop, this);
    m_WorkerFunctions.AddMethodPointer("WaitForShutdown", &RecordingWorker::WaitForShutdown, this);
    m_WorkerFunctions.AddMethodPointer("TimerControl", &RecordingWorker::TimerControl, this);
    m_WorkerFunctions.AddMethodPointer("WaitForCacheUpload", &RecordingWorker::WaitForCacheUpload, this);
    m_WorkerFunctions.AddMethodPointer("RegisterHandler", &RecordingWorker::RegisterHandler, this);
    m_WorkerFunctions.AddMethodPointer("Handle", &RecordingWorker::Handle, this);
    m_WorkerFunctions.AddMethodPointer("SetDebugger", &RecordingWorker::SetDebugger, this);
    m_WorkerFunctions.AddMethodPointer("Debug", &RecordingWorker::Debug, this);
    m_PreProcessors.AddMethodPointer("Echo", &RecordingWorker::Echo, this);
    m_PreProcessors.AddMethodPointer("EchoInput", &RecordingWorker::EchoInput, this);
}

long RecordingWorker::Record(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("Record", pIn));
    return Number(pIn, "Result", 1);
}

long RecordingWorker::GotoState(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("GotoState", pIn));
    StateProcessingEngine* pEngine = Engine(this);
    return pEngine != nullptr && pEngine->SetNewState(Text(pIn, "StateName"), Flag(pIn, "BaseState"),
                                                      Flag(pIn, "StackState"), Flag(pIn, "ExitProcessing"))
               ? 1
               : 0;
}

long RecordingWorker::WaitForCacheUpload(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    StateProcessingEngine* pEngine = Engine(this);
    const bool bStored = pEngine != nullptr && pEngine->WaitForCacheUpload();
    RecordingLog::Append(std::string("CacheUpload(stored=") + (bStored ? "true" : "false") + ")");
    return bStored ? 1 : 0;
}

long RecordingWorker::SetFinal(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("SetFinal", pIn));
    if (StateProcessingEngine* pEngine = Engine(this))
        pEngine->SetCurrentStateIsFinal(true);
    return 1;
}

long RecordingWorker::StopAll(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("StopAll", pIn));
    if (StateProcessingEngine* pEngine = Engine(this))
        pEngine->SetInterrupProcessingLoop(true);
    return 1;
}

long RecordingWorker::StopState(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("StopState", pIn));
    if (StateProcessingEngine* pEngine = Engine(this))
        pEngine->SetInterrupProcessingState(true);
    return 1;
}

long RecordingWorker::ExitLoop(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("ExitLoop", pIn));
    if (StateProcessingEngine* pEngine = Engine(this))
        pEngine->SetExitActionItemsLoop(true);
    return 1;
}

long RecordingWorker::WaitForShutdown(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("WaitForShutdown", pIn));
    if (StateProcessingClient* pClient = StateProcessingClientPtr())
        pClient->SetWaitingOnShutdownResponse(Flag(pIn, "Wait"));
    return 1;
}

long RecordingWorker::TimerControl(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("TimerControl", pIn));
    if (StateProcessingClient* pClient = StateProcessingClientPtr())
        pClient->StateTimerControl(static_cast<TimerOption>(Number(pIn, "Option", 0)),
                                   static_cast<std::uint32_t>(Number(pIn, "TimerID", 0)),
                                   static_cast<std::uint32_t>(Number(pIn, "Length", 0)), 0, 1);
    return 1;
}

zelkString RecordingWorker::Echo(ParameterList* pIn, bool)
{
    RecordingLog::Append(RecordingLog::Describe("Echo", pIn));
    return Text(pIn, "Text");
}

zelkString RecordingWorker::EchoInput(ParameterList* pIn, bool)
{
    return Text(pIn, "Input");
}

long RecordingWorker::RegisterHandler(ParameterList* pIn, bool bValidate)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    if (bValidate || pClient == nullptr)
        return 1;
    ParameterList handlerList;
    handlerList.Add(zelkString(Text(pIn, "Trigger")), "Trigger");
    handlerList.Add(zelkString(Text(pIn, "Tag")), "Tag");
    handlerList.Add(Number(pIn, "Result", 1), "Result");
    handlerList.Add(Flag(pIn, "Deregister"), "Deregister");
    handlerList.Add(zelkString("none"), "EventPacket");
    const bool bNew = pClient->RegisterPermanentHandler(Text(pIn, "Trigger"), "Recorder", "Handle", &handlerList);
    RecordingLog::Append("RegisterHandler(" + Text(pIn, "Trigger") + ")=" + (bNew ? "true" : "false"));
    return 1;
}

long RecordingWorker::Handle(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    RecordingLog::Append(RecordingLog::Describe("Handle", pIn));
    StateProcessingClient* pClient = StateProcessingClientPtr();
    if (Flag(pIn, "Deregister") && pClient != nullptr)
    {
        pClient->DeRegisterPermanentHandler(Text(pIn, "Trigger"));
        // The list this call was given must still be there.
        RecordingLog::Append(RecordingLog::Describe("Handled", pIn));
    }
    return Number(pIn, "Result", 1);
}

long RecordingWorker::SetDebugger(ParameterList* pIn, bool bValidate)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    if (bValidate || pClient == nullptr)
        return 1;
    if (Text(pIn, "Name").empty())
        pClient->ClearDebugProcessor();
    else
        pClient->RegisterDebugProcessor(Text(pIn, "Name"));
    return 1;
}

long RecordingWorker::Debug(ParameterList* pIn, bool bValidate)
{
    // The tests' own "SYNC" marks the end of a post and is left out.
    if (bValidate || Text(pIn, "TriggerName") == "SYNC")
        return 1;
    std::string strEntry = "Debug(";
    for (unsigned int i = 0; pIn != nullptr && i < pIn->size(); ++i)
    {
        ParameterList::ParameterDataType* pItem = pIn->ItemData(i);
        const std::string strName = pItem->ElementName;
        std::string strValue = Value(pItem);
        if (strName.size() > 7 && strName.compare(strName.size() - 7, 7, "Pointer") == 0)
            strValue = std::strtoull(strValue.c_str(), nullptr, 10) != 0 ? "set" : "0";
        strEntry += (i == 0 ? "" : ",") + strName + "=" + strValue;
    }
    RecordingLog::Append(strEntry + ")");
    StateProcessingEngine* pEngine = Engine(this);
    if (pEngine != nullptr && Text(pIn, "ActionItemBreakPointOrder") == "Before" && Text(pIn, "Tag") == "halt")
        pEngine->SetInterrupProcessingState(true);
    return 1;
}

RecordingFactory::RecordingFactory()
{
    m_workers.AddMethodPointer("CreateRecordingWorker", &RecordingFactory::CreateRecordingWorker, this);
}

StateWorkerBase* RecordingFactory::CreateRecordingWorker()
{
    return new RecordingWorker();
}

FactoryBase* CreateNewRecordingFactory()
{
    return new RecordingFactory();
}

// The test worker library: a factory "RecordingFactory" (exported CreateNewRecordingFactory)
// that adds the creator "CreateRecordingWorker" to the library's own. The recording worker
// writes every call with its parameters to one process-wide log, returns the value its
// "Result" parameter asks for, and makes transitions and flag changes on request. In
// validation every function only accepts its parameters (1).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "QuessaFactory.h"
#include "StateWorkerBase.h"

class ParameterList;

// The calls of every recording worker of the process, in call order. Any thread.
class RecordingLog
{
public:
    static void Append(const std::string& strEntry);
    static std::vector<std::string> Entries();
    static void Clear();
    // Waits until the log holds at least nCount entries; false when the time ran out.
    static bool WaitForEntries(size_t nCount, std::chrono::milliseconds limit);
    // The thread that next records strEntry stays in that call, once the entry is in, until
    // Release (or until the limit passes): a test knows where that thread stands while it
    // posts what the thread is to find queued.
    static void HoldAfter(const std::string& strEntry, std::chrono::milliseconds limit);
    static void Release();
    // "Method(Name=value,...)": texts as they are, numbers in decimal, booleans as
    // true/false, XML as its root text or "null", packets as their id or "null".
    static std::string Describe(const char* szMethod, ParameterList* pIn);
};

class RecordingWorker : public StateWorkerBase
{
public:
    RecordingWorker();

    // Records the call; returns the long "Result" when given, else 1.
    long Record(ParameterList* pIn, bool bValidate);
    // SetNewState with "StateName", "BaseState", "StackState", "ExitProcessing".
    long GotoState(ParameterList* pIn, bool bValidate);
    long SetFinal(ParameterList* pIn, bool bValidate);
    long StopAll(ParameterList* pIn, bool bValidate);
    long StopState(ParameterList* pIn, bool bValidate);
    long ExitLoop(ParameterList* pIn, bool bValidate);
    // Sets or clears the client's waiting-on-shutdown flag from "Wait".
    long WaitForShutdown(ParameterList* pIn, bool bValidate);
    // StateTimerControl with "Option", "TimerID", "Length".
    long TimerControl(ParameterList* pIn, bool bValidate);
    // Waits for the engine's cache upload; records "CacheUpload(stored=true)" or "...false)".
    long WaitForCacheUpload(ParameterList* pIn, bool bValidate);
    // Records the call and returns "Text".
    zelkString Echo(ParameterList* pIn, bool bValidate);
    // Returns "Input", as pre-processors called by name are given their input.
    zelkString EchoInput(ParameterList* pIn, bool bValidate);
    // Registers "Handle" of the logical worker "Recorder" as the permanent handler of
    // "Trigger", its list holding "Trigger", "Tag", "Result", "Deregister" and an
    // "EventPacket" text; records "RegisterHandler(<Trigger>)=<result>".
    long RegisterHandler(ParameterList* pIn, bool bValidate);
    // A permanent handler: records the call; with "Deregister" it removes its own
    // registration, then records its list again ("Handled(...)"). Returns "Result".
    long Handle(ParameterList* pIn, bool bValidate);
    // Registers the debug processor "Name", or clears it when the name is empty.
    long SetDebugger(ParameterList* pIn, bool bValidate);
    // A debug processor: records "Debug(...)" with the addresses shown as "set" or "0";
    // stops the action before a worker whose "Tag" is "halt". The breakpoints of the
    // trigger "SYNC" are not recorded.
    long Debug(ParameterList* pIn, bool bValidate);
};

class RecordingFactory : public QuessaFactory
{
public:
    RecordingFactory();
    virtual StateWorkerBase* CreateRecordingWorker();
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewRecordingFactory();

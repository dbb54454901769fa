// StateWorkerBase: the base of every state worker. A worker carries two name tables of
// member functions that state tables call by name: worker functions (long result) and
// pre-processors (text result). A derived class fills them in its constructor; the first
// entry of a name wins and names are compared exactly.
//
// Threads: a worker is called only on the thread of the client that owns it; the tables
// are filled once, in the constructor, and only read afterwards.
#pragma once

#include "FactoryBase.h"
#include "Torvik.h"
#include "ZelkString.h"

class ParameterList;
class StateProcessingClient;
class StateWorkerBase;

typedef DynamicMethodManager2<long, ParameterList*, bool, StateWorkerBase> WorkerFunctionTable;
typedef DynamicMethodManager2<zelkString, ParameterList*, bool, StateWorkerBase> PreProcessorTable;

class StateWorkerBase : public Torvik
{
public:
    StateWorkerBase();
    // pClient is not owned; it owns the worker.
    StateWorkerBase(StateProcessingClient* pClient, LPCTSTR szSubSystem, LPCTSTR szUniqueName);
    ~StateWorkerBase() override;

    // Calls the worker function of that name with pIn (the caller's); 0 with a warning when
    // there is none. Exceptions of the function pass through.
    virtual long InvokeMethod(LPCTSTR szFunction, ParameterList* pIn, bool bValidate);
    // The same for pre-processors; the empty text when there is none.
    virtual zelkString InvokePreProcessorMethod(LPCTSTR szFunction, ParameterList* pIn, bool bValidate);
    // Whether either table has the name.
    virtual bool MethodExists(LPCTSTR szFunction);
    virtual zelkString GetLogicalName();
    virtual void SetLogicalName(LPCTSTR szName);

    // pClient is not owned. Returns this worker.
    StateWorkerBase* SetStateClient(StateProcessingClient* pClient);
    StateProcessingClient* StateProcessingClientPtr();

protected:
    zelkString m_sLogicalName;
    WorkerFunctionTable m_WorkerFunctions;
    PreProcessorTable m_PreProcessors;
    StateProcessingClient* m_StateClient;
};

// QuessaFactory: the factory of the state-processing library. Found by name through
// FactoryBase::LoadFactory; a name the factory map does not know still gives a working
// "Static-<name>" factory of this library. It creates state workers by creator name, the
// general-purpose worker and state engines. A derived factory in another library adds
// creator names of its own to m_workers in its constructor.
//
// The tables are filled in the constructor and only read afterwards, so any thread may
// call. Every object a creator returns belongs to the caller.
#pragma once

#include "FactoryBase.h"
#include "ZelkString.h"

class StateProcessingClient;
class StateProcessingEngine;
class StateWorkerBase;

class QuessaFactory : public FactoryBase
{
public:
    QuessaFactory();
    ~QuessaFactory() override;

    // The pooled factory of that name (see FactoryBase::LoadFactory); the pool owns it.
    static QuessaFactory* GetQuessaFactory(LPCTSTR szFactory);

    // A new worker from the creator registered under exactly that name; null, with the
    // last error -1, when there is none.
    virtual StateWorkerBase* CreateNewStateWorker(zelkString strCreator);
    virtual StateWorkerBase* CreateNewUtilityWorkerBase();
    // A new engine for pClient (not owned), with no tables.
    virtual StateProcessingEngine* CreateNewStateProcessingEngine(StateProcessingClient* pClient);

protected:
    DynamicMethodManager0<StateWorkerBase*, QuessaFactory> m_workers;
    DynamicMethodManager0<StateProcessingClient*, QuessaFactory> m_Clients;
};

class ThreadBase;
// Exported under their plain names for the factory map and the thread load tree; the new
// object belongs to the caller.
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewQuessaFactory();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewStateProcessingClient();

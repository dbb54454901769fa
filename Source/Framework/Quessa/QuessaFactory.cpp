/*
 * Creates the objects of the state library: workers, engines and the client thread. The
 * constructor ties a creator name to a member function, and CreateNewStateWorker finds and calls a
 * creator by that name.
 */
#include "QuessaFactory.h"

#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "UtilityWorkerBase.h"

QuessaFactory::QuessaFactory()
{
    // The pointer names a virtual function, so calling it on this object runs a derived factory's
    // override where there is one.
    m_workers.AddMethodPointer("CreateUtilityWorkerBase", &QuessaFactory::CreateNewUtilityWorkerBase, this);
}

QuessaFactory::~QuessaFactory() {}

QuessaFactory* QuessaFactory::GetQuessaFactory(LPCTSTR szFactory)
{
    return FactoryBase::LoadFactory<QuessaFactory>(szFactory);
}

StateWorkerBase* QuessaFactory::CreateNewStateWorker(zelkString strCreator)
{
    StateWorkerBase* pWorker = nullptr;
    if (m_workers.CallMethod(pWorker, strCreator.c_str()))
        return pWorker;
    SetLastError(-1, "Error creating state worker: '%s' not found", strCreator.c_str());
    return nullptr;
}

StateWorkerBase* QuessaFactory::CreateNewUtilityWorkerBase()
{
    return new UtilityWorkerBase();
}

StateProcessingEngine* QuessaFactory::CreateNewStateProcessingEngine(StateProcessingClient* pClient)
{
    return new StateProcessingEngine(pClient);
}

FactoryBase* CreateNewQuessaFactory()
{
    return new QuessaFactory();
}

ThreadBase* CreateNewStateProcessingClient()
{
    return new StateProcessingClient();
}

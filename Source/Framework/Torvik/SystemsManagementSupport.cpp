// SystemsManagementSupport: construction and destruction.
#include "SystemsManagementSupport.h"

#include "SyncTools.h"

SystemsManagementSupport::SystemsManagementSupport(bool bThreadSafe) : m_pThreadGuard(nullptr)
{
    if (bThreadSafe)
        m_pThreadGuard = new ZelkQuor::SyncMutex();
}

SystemsManagementSupport::~SystemsManagementSupport()
{
    delete m_pThreadGuard;
}

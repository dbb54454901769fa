// A TorvikFactory fetched by name for one scope. Without the factory pools every lookup
// makes a factory that nobody else holds; the lease deletes such a one when it ends and
// leaves a pooled one to the pool.
#pragma once

#include "FactoryBase.h"
#include "TorvikFactory.h"

class TorvikFactoryLease
{
public:
    explicit TorvikFactoryLease(LPCTSTR szName) : m_pFactory(TorvikFactory::GetTorvikFactory(szName)) {}
    ~TorvikFactoryLease()
    {
        if (m_pFactory != nullptr && FactoryBase::GetFactoryFromManagedPool(m_pFactory->m_FactoryName) != m_pFactory)
            delete m_pFactory;
    }

    // Null when no TorvikFactory goes by that name; stays the lease's.
    TorvikFactory* get() const { return m_pFactory; }
    TorvikFactory* operator->() const { return m_pFactory; }

private:
    TorvikFactoryLease(const TorvikFactoryLease&) = delete;
    TorvikFactoryLease& operator=(const TorvikFactoryLease&) = delete;

    TorvikFactory* m_pFactory;
};

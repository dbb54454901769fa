// FactoryBase, the factory and loader pools, and creator lookup in libraries loaded by name.
#include "FactoryBase.h"

#include <atomic>
#include <cstdarg>

#include "LibraryLoader.h"
#include "SyncTools.h"
#include "ThreadCancel.h"

FactoryConfigBase* FactoryBase::m_pFactoryConfigBase = nullptr;

namespace
{
std::atomic<std::uint64_t> s_nPoolGeneration{1};
} // namespace

std::uint64_t FactoryBase::PoolGeneration()
{
    return s_nPoolGeneration.load(std::memory_order_acquire);
}

void FactoryBase::PoolChanged()
{
    s_nPoolGeneration.fetch_add(1, std::memory_order_acq_rel);
}

namespace ZelkQuor
{
std::vector<LibraryLoader*>* LibraryLoaderPool::m_pPool = nullptr;
std::vector<FactoryBase*>* LibraryLoaderPool::m_pFactories = nullptr;
SyncMutex* LibraryLoaderPool::m_pMutex = nullptr;
} // namespace ZelkQuor

using ZelkQuor::LibraryLoader;
using ZelkQuor::LibraryLoaderPool;

namespace
{

const char STATIC_PREFIX[] = "Static-";
const size_t STATIC_PREFIX_LEN = sizeof(STATIC_PREFIX) - 1;

// Loaders made while there is no pool. Their libraries stay loaded for the rest of the
// process: the creators looked up in them, and the objects those create, run their code.
std::vector<LibraryLoader*>& UnpooledLoaders()
{
    static std::vector<LibraryLoader*>* s_pLoaders = new std::vector<LibraryLoader*>();
    return *s_pLoaders;
}

ZelkQuor::SyncMutex& UnpooledLoadersLock()
{
    static ZelkQuor::SyncMutex* s_pLock = new ZelkQuor::SyncMutex();
    return *s_pLock;
}

// Factories made while there is no pool, kept for the process so that every later load of
// the same name finds the one made first instead of making another.
std::vector<FactoryBase*>& UnpooledFactories()
{
    static std::vector<FactoryBase*>* s_pFactories = new std::vector<FactoryBase*>();
    return *s_pFactories;
}

FactoryBase* FindFactoryNamed(const std::vector<FactoryBase*>& vFactories, const zelkString& strName)
{
    for (FactoryBase* pFactory : vFactories)
    {
        if (pFactory->m_FactoryName == strName)
            return pFactory;
    }
    return nullptr;
}

LibraryLoader* FindPooledLoader(const zelkString& strLibraryPath)
{
    FactoryBaseDetail::PoolLock lock;
    if (LibraryLoaderPool::m_pPool == nullptr)
        return nullptr;
    for (LibraryLoader* pLoader : *LibraryLoaderPool::m_pPool)
    {
        if (strLibraryPath == pLoader->GetContainedModuleName())
            return pLoader;
    }
    return nullptr;
}

template <class T>
void DeleteSwallowingExceptions(T* p)
{
    try
    {
        delete p;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

} // namespace

// ---- FactoryBase ----

FactoryBase::FactoryBase() : m_nLastError(0)
{
}

FactoryBase::~FactoryBase()
{
}

void FactoryBase::SetLastError(int nErr, LPCTSTR format, ...)
{
    m_nLastError = nErr;
    if (format == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, format);
        m_sLastError.FormatWithArgumentList(format, args);
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

zelkString FactoryBase::GetLastError()
{
    return m_sLastError;
}

int FactoryBase::GetLastErrorNum()
{
    return m_nLastError;
}

FactoryBase* FactoryBase::LoadFactoryBase(zelkString strName)
{
    if (strName.empty())
        return nullptr;

    FactoryBaseDetail::PoolLock lock;
    if (m_pFactoryConfigBase == nullptr)
        return nullptr;
    zelkString strMethod;
    zelkString strLibrary;
    if (!m_pFactoryConfigBase->GetFactoryConfigData(strName, strMethod, strLibrary))
        return nullptr;
    FactoryBase* pFactory = CallGenericClassFactory<FactoryBase>(strMethod, strLibrary);
    if (pFactory != nullptr)
        pFactory->m_FactoryName = strName;
    return pFactory;
}

FactoryBase* FactoryBase::GetFactoryFromManagedPool(zelkString strName)
{
    FactoryBaseDetail::PoolLock lock;
    if (LibraryLoaderPool::m_pFactories != nullptr)
        return FindFactoryNamed(*LibraryLoaderPool::m_pFactories, strName);
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> unpooledLock(&UnpooledLoadersLock());
    return FindFactoryNamed(UnpooledFactories(), strName);
}

void FactoryBase::AddFactoryToManagedPool(FactoryBase* p)
{
    LibraryLoaderPool::AddFactoryToPool(p);
}

void FactoryBase::LockMutex()
{
    if (LibraryLoaderPool::m_pMutex != nullptr)
        LibraryLoaderPool::m_pMutex->lock();
}

void FactoryBase::UnlockMutex()
{
    if (LibraryLoaderPool::m_pMutex != nullptr)
        LibraryLoaderPool::m_pMutex->unlock();
}

void FactoryBase::SetFactoryConfigBase(FactoryConfigBase* pConfig)
{
    FactoryBaseDetail::PoolLock lock;
    // Installing the object that is installed already must not delete it.
    if (pConfig == m_pFactoryConfigBase)
        return;
    FactoryConfigBase* pOld = m_pFactoryConfigBase;
    m_pFactoryConfigBase = pConfig;
    PoolChanged();
    DeleteSwallowingExceptions(pOld);
}

void FactoryBase::ReleaseFactoryConfigBase()
{
    FactoryBaseDetail::PoolLock lock;
    // Forgotten before it is deleted, so that a failing destructor leaves no dangling pointer.
    FactoryConfigBase* pOld = m_pFactoryConfigBase;
    m_pFactoryConfigBase = nullptr;
    PoolChanged();
    DeleteSwallowingExceptions(pOld);
}

// ---- Creator lookup ----

void* GetFactorySymbol(zelkString strClassFactoryMethod, zelkString strLibraryPath)
{
    LibraryLoader* pLoader = FindPooledLoader(strLibraryPath);
    if (pLoader == nullptr)
    {
        pLoader = new LibraryLoader();
        pLoader->loadLibrary(strLibraryPath.c_str());
        bool bPooled = false;
        {
            FactoryBaseDetail::PoolLock lock;
            if (LibraryLoaderPool::m_pPool != nullptr)
            {
                LibraryLoaderPool::m_pPool->push_back(pLoader);
                bPooled = true;
            }
        }
        if (!bPooled)
        {
            if (!pLoader->IsLoaded())
            {
                delete pLoader;
                return nullptr;
            }
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&UnpooledLoadersLock());
            UnpooledLoaders().push_back(pLoader);
        }
    }
    if (!pLoader->IsLoaded())
        return nullptr;
    return pLoader->getExportSymbol(strClassFactoryMethod.c_str());
}

// ---- LibraryLoaderPool ----

namespace ZelkQuor
{

void LibraryLoaderPool::Initialize()
{
    if (m_pPool == nullptr)
        m_pPool = new std::vector<LibraryLoader*>();
    if (m_pFactories == nullptr)
        m_pFactories = new std::vector<FactoryBase*>();
    if (m_pMutex == nullptr)
        m_pMutex = new SyncMutex();
    FactoryBase::PoolChanged();
}

void LibraryLoaderPool::AddFactoryToPool(FactoryBase* p)
{
    if (m_pFactories == nullptr)
    {
        // Kept as it is, fallback included: a caller may still hold an earlier one.
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> unpooledLock(&UnpooledLoadersLock());
        UnpooledFactories().push_back(p);
        FactoryBase::PoolChanged();
        return;
    }

    FactoryBaseDetail::PoolLock lock;
    if (p->m_FactoryName.compare(0, STATIC_PREFIX_LEN, STATIC_PREFIX) != 0)
    {
        const zelkString strStaticName(STATIC_PREFIX + p->m_FactoryName);
        for (auto it = m_pFactories->begin(); it != m_pFactories->end(); ++it)
        {
            if ((*it)->m_FactoryName == strStaticName)
            {
                FactoryBase* pFallback = *it;
                m_pFactories->erase(it);
                DeleteSwallowingExceptions(pFallback);
                break;
            }
        }
    }
    m_pFactories->push_back(p);
    FactoryBase::PoolChanged();
}

void LibraryLoaderPool::Free()
{
    FactoryBase::PoolChanged();
    delete m_pMutex;
    m_pMutex = nullptr;

    // Factories first: their code may live in the libraries the loaders unload.
    if (m_pFactories != nullptr)
    {
        std::vector<FactoryBase*>* pFactories = m_pFactories;
        m_pFactories = nullptr;
        for (FactoryBase* pFactory : *pFactories)
            DeleteSwallowingExceptions(pFactory);
        delete pFactories;
    }

    if (m_pPool != nullptr)
    {
        std::vector<LibraryLoader*>* pPool = m_pPool;
        m_pPool = nullptr;
        for (LibraryLoader* pLoader : *pPool)
            DeleteSwallowingExceptions(pLoader);
        delete pPool;
    }
}

} // namespace ZelkQuor

#include "MemoryManager.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <xercesc/util/PlatformUtils.hpp>

#include "SupportFunc.h"
#include "ThreadCancel.h"

namespace
{

// Guards the registry of every zelkMemoryManager. Made on first use and never destroyed, so
// blocks returned while the process exits still find it.
ZelkQuor::SyncMutex& RegistryMutex()
{
    static ZelkQuor::SyncMutex* const mymutex = new ZelkQuor::SyncMutex();
    return *mymutex;
}

} // namespace

IMPLEMENT_CLASS_HEAP_LIST(zelkMemoryManager, 0)

// ---- zelkMemoryManager ----

zelkMemoryManager::zelkMemoryManager()
{
}

zelkMemoryManager::~zelkMemoryManager()
{
}

void* zelkMemoryManager::allocate(std::size_t size, int nOwner)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
    void* p = std::malloc(size);
    try
    {
        m_memList.push_back(MemoryData{nullptr, p, static_cast<uint32_t>(size), nOwner});
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // Without a record the block could never be collected: give it back.
        std::free(p);
        return nullptr;
    }
    return p;
}

void zelkMemoryManager::deallocate(void* p, int /*nOwner*/)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
    // A live block is recorded once, and blocks mostly go back soon after they came: the
    // search starts from the latest record, which is also the cheapest to erase.
    for (std::vector<MemoryData>::reverse_iterator it = m_memList.rbegin(); it != m_memList.rend(); ++it)
    {
        if (it->p == p)
        {
            m_memList.erase(std::next(it).base());
            break;
        }
    }
    std::free(p);
}

bool zelkMemoryManager::deallocateAll(int m_nOwner)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
    zelkString strProgress;
    try
    {
        strProgress = "Starting...";
        std::vector<MemoryData> vRemoved;
        strProgress = "Removing MemoryData from main List...";
        std::vector<MemoryData>::iterator it = m_memList.begin();
        while (it != m_memList.end())
        {
            if (it->Owner == m_nOwner)
            {
                vRemoved.push_back(*it);
                it = m_memList.erase(it);
                strProgress = "MemoryData Removed from main List";
            }
            else
            {
                ++it;
            }
        }
        strProgress = "Deleting Data Removed from main List...";
        for (const MemoryData& data : vRemoved)
        {
            strProgress = "Explicit Delete - pointer not attached...";
            std::free(data.p);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace("%s", "Exception Thrown -- zelkMemoryManager::deallocateAll(void* p)");
        m_Error.Format("Exception in deallocateAll(): %s", strProgress.c_str());
        return false;
    }
    return true;
}

int zelkMemoryManager::GetAllocationCount(int m_nOwner)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
    int nCount = 0;
    for (const MemoryData& data : m_memList)
    {
        if (data.Owner == m_nOwner)
            ++nCount;
    }
    return nCount;
}

zelkString zelkMemoryManager::GetLastError()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
    return m_Error;
}

void zelkMemoryManager::GetCurrentMemoryAlloc(std::vector<unsigned int>& vList)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
    for (const MemoryData& data : m_memList)
        vList.push_back(data.t);
}

bool zelkMemoryManager::DumpSealedHeapContents(int nSizeThreshold, int nDumpMax, std::string sFile)
{
    try
    {
        std::ofstream out(SupportFunc::GetPlatformPath(sFile.c_str()).c_str(),
                          std::ios::out | std::ios::trunc | std::ios::binary);
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&RegistryMutex());
        // A block qualifies only when it lies on a complete class heap holding at most
        // nSizeThreshold objects. Every record names no heap (all blocks come from the
        // general allocator) and the class heap list stays empty, so nothing is written.
        int nDumped = 0;
        for (const MemoryData& data : m_memList)
        {
            if (data.heap == nullptr || nDumped > nDumpMax)
                continue;
            if (GetHeapObjCount(data.heap) > nSizeThreshold)
                continue;
            std::string strBlock(static_cast<const char*>(data.p), data.t);
            out << strBlock.c_str();
            ++nDumped;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_Error = "Unknown Exception in Dump Sealed Heap Contents";
        return false;
    }
    return true;
}

std::vector<int> zelkMemoryManager::GetSealedMemoryIds(int /*nSizeThreshold*/)
{
    return std::vector<int>();
}

// ---- zelkMemoryWorker ----

zelkMemoryWorker::zelkMemoryWorker(zelkMemoryManager* pMemoryManager, int nId)
    : m_MemoryManager(pMemoryManager), m_pInt(nullptr), m_bAttached(true), m_nId(nId)
{
}

zelkMemoryWorker::~zelkMemoryWorker()
{
}

void* zelkMemoryWorker::allocate(XMLSize_t size)
{
    if (m_MemoryManager == nullptr)
        return std::malloc(size);
    try
    {
        return m_MemoryManager->allocate(size, m_nId);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return nullptr;
    }
}

void zelkMemoryWorker::deallocate(void* p)
{
    if (m_MemoryManager != nullptr && p != nullptr)
    {
        try
        {
            m_MemoryManager->deallocate(p, m_nId);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        return;
    }
    std::free(p);
}

XERCES_CPP_NAMESPACE::MemoryManager* zelkMemoryWorker::getExceptionMemoryManager()
{
    return XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager;
}

bool zelkMemoryWorker::IsAttached()
{
    return m_bAttached;
}

void zelkMemoryWorker::detatch()
{
    m_bAttached = false;
}

int zelkMemoryWorker::GetWorkerID()
{
    return m_nId;
}

DocMInterface* zelkMemoryWorker::GetInterface()
{
    return m_pInt;
}

void zelkMemoryWorker::SetInterface(DocMInterface* pInt)
{
    m_pInt = pInt;
}

zelkString zelkMemoryWorker::GetDesc()
{
    return m_Desc;
}

void zelkMemoryWorker::SetDesc(const zelkString& sDesc)
{
    m_Desc = sDesc;
}

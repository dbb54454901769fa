// Torvik: names, kind tests, per-object supports and the process-wide option store.
#include "Torvik.h"

#include <cctype>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "MemoryTracker.h"
#include "SyncTools.h"
#include "SystemsManagementSupport.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "ValueLookupBase.h"

std::atomic<LONG> Torvik::s_TorvikCnt(0);
std::atomic<bool> Torvik::s_bDataLoadFailure(false);
std::atomic<std::uint64_t> Torvik::s_nNameRouteChanges(0);
ValueLookupBase* Torvik::m_SystemConfigOptions = nullptr;

namespace
{

const char TORVIK_CORE_FACTORY_NAME[] = "TorvikFactory";

// The core factory for one creation. In a process that never set up the factory pools,
// LoadFactory hands out a new factory on every call and nobody else holds it; such a
// factory is deleted here rather than leaked with every object.
class CoreFactoryForCreation
{
public:
    CoreFactoryForCreation() : m_pFactory(TorvikFactory::GetTorvikFactory(TORVIK_CORE_FACTORY_NAME)), m_bOwned(false)
    {
        if (m_pFactory != nullptr)
            m_bOwned = FactoryBase::GetFactoryFromManagedPool(m_pFactory->m_FactoryName) != m_pFactory;
    }
    ~CoreFactoryForCreation()
    {
        if (m_bOwned)
            delete m_pFactory;
    }

    // Null only when a factory of another class is pooled or mapped under the name.
    TorvikFactory* Get() const { return m_pFactory; }

private:
    CoreFactoryForCreation(const CoreFactoryForCreation&) = delete;
    CoreFactoryForCreation& operator=(const CoreFactoryForCreation&) = delete;

    TorvikFactory* m_pFactory;
    bool m_bOwned;
};

// Every object has both supports: a wrongly mapped core factory must not leave one
// without them, so the supports are then built here as the factory would build them.
CaptureSupport* NewCaptureSupport(bool bMakeThreadSafe)
{
    CoreFactoryForCreation factory;
    if (factory.Get() == nullptr)
        return new CaptureSupport(bMakeThreadSafe);
    return factory.Get()->CreateNewCaptureSupport(bMakeThreadSafe);
}

SystemsManagementSupport* NewSystemsManagementSupport(bool bMakeThreadSafe)
{
    CoreFactoryForCreation factory;
    if (factory.Get() == nullptr)
        return new SystemsManagementSupport(bMakeThreadSafe);
    return factory.Get()->CreateNewSystemsManagementSupport(bMakeThreadSafe);
}

// ASCII upper case, nothing else normalised.
zelkString UpperCopy(LPCTSTR szText)
{
    zelkString strResult(szText);
    for (char& ch : strResult)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return strResult;
}

} // namespace

Torvik::Torvik(bool bMakeThreadSafe)
    : m_nInstanceId(kNotTracked), m_pThreadGuard(nullptr), m_pCaptureSupport(nullptr),
      m_pSystemsManagementSupport(nullptr)
{
    m_pCaptureSupport = NewCaptureSupport(bMakeThreadSafe);
    m_pSystemsManagementSupport = NewSystemsManagementSupport(bMakeThreadSafe);

    MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
    if (pTracker != nullptr)
        m_nInstanceId = pTracker->OnNewTorvikObject();

    // The guard does not exist yet, so this first component is written without a lock.
    GenerateClassName("Torvik");

    if (bMakeThreadSafe)
        m_pThreadGuard = new ZelkQuor::SyncMutex();

    ++s_TorvikCnt;
}

Torvik::~Torvik()
{
    --s_TorvikCnt;

    if (m_nInstanceId != kNotTracked)
    {
        MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
        if (pTracker != nullptr)
            pTracker->OnDestroyTorvikObject(m_nInstanceId);
    }

    delete m_pSystemsManagementSupport;
    delete m_pCaptureSupport;
    delete m_pThreadGuard;
}

CaptureSupport* Torvik::GetCaptureSupport()
{
    return m_pCaptureSupport;
}

SystemsManagementSupport* Torvik::GetSystemsManagementSupport()
{
    return m_pSystemsManagementSupport;
}

void Torvik::GenerateClassName(LPCTSTR szClassName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    if (!m_strClassName.empty())
        m_strClassName += ".";
    m_strClassName += zelkString(szClassName);
    if (m_pCaptureSupport != nullptr)
        m_pCaptureSupport->SetClassName(m_strClassName.c_str());
    UpdateTrackerRecord();
}

void Torvik::SetSubSystemName(LPCTSTR szSubSystemName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strSubSystemName = szSubSystemName;
    if (m_pCaptureSupport != nullptr)
        m_pCaptureSupport->SetSubSystemName(m_strSubSystemName.c_str());
    UpdateTrackerRecord();
}

void Torvik::SetUniqueName(LPCTSTR szUniqueName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strUniqueName = szUniqueName;
    NoteNameRouteChange();
    if (m_pCaptureSupport != nullptr)
        m_pCaptureSupport->SetUniqueName(m_strUniqueName.c_str());
    UpdateTrackerRecord();
}

// Called with the name guard held.
void Torvik::UpdateTrackerRecord()
{
    if (m_nInstanceId == kNotTracked)
        return;
    MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
    if (pTracker != nullptr)
        pTracker->UpdateTorvikObject(m_nInstanceId, m_strClassName, m_strUniqueName, m_strSubSystemName);
}

zelkString Torvik::GetSubSystemName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strSubSystemName;
}

zelkString Torvik::GetClassName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strClassName;
}

zelkString Torvik::GetUniqueName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strUniqueName;
}

bool Torvik::HasUniqueName(LPCTSTR szName)
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strUniqueName.compare(szName != nullptr ? szName : "") == 0;
}

bool Torvik::IsKindOf(LPCTSTR szClassName)
{
    const zelkString strPath = GetClassName();
    return IsKindOf(strPath.c_str(), szClassName);
}

bool Torvik::IsExactKindOf(LPCTSTR szClassName)
{
    const zelkString strPath = GetClassName();
    return IsExactKindOf(strPath.c_str(), szClassName);
}

bool Torvik::IsKindOf(LPCTSTR szRealName, LPCTSTR szClassNameToCompare)
{
    const zelkString strPath = UpperCopy(szRealName);
    const zelkString strPrefix = UpperCopy(szClassNameToCompare);
    if (strPrefix.size() > strPath.size())
        return false;
    // The prefix must end on a component boundary.
    if (strPrefix.size() < strPath.size() && strPath[strPrefix.size()] != '.')
        return false;
    return strPath.compare(0, strPrefix.size(), strPrefix) == 0;
}

bool Torvik::IsExactKindOf(LPCTSTR szRealName, LPCTSTR szClassNameToCompare)
{
    return UpperCopy(szRealName) == UpperCopy(szClassNameToCompare);
}

zelkString Torvik::GetShortClassName(LPCTSTR szClassName)
{
    const zelkString strPath(szClassName);
    const size_t nDot = strPath.rfind('.');
    if (nDot == zelkString::npos)
        return strPath;
    return zelkString(strPath.substr(nDot + 1));
}

void Torvik::SetSystemConfigOptions(ValueLookupBase* pConfig)
{
    // Installing the store that is installed already must not delete it.
    if (pConfig == m_SystemConfigOptions)
        return;
    ReleaseSystemConfigOptions();
    m_SystemConfigOptions = pConfig;
}

ValueLookupBase* Torvik::GetSystemConfigOptions()
{
    return m_SystemConfigOptions;
}

void Torvik::ReleaseSystemConfigOptions()
{
    // Forgotten before it is deleted, so that a failing destructor leaves no dangling pointer.
    ValueLookupBase* pOld = m_SystemConfigOptions;
    m_SystemConfigOptions = nullptr;
    try
    {
        delete pOld;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

ValueLookupBase* Torvik::DetachSystemConfigOptions()
{
    ValueLookupBase* pOld = m_SystemConfigOptions;
    m_SystemConfigOptions = nullptr;
    return pOld;
}

void Torvik::SetDataLoadFailure(bool bNew)
{
    s_bDataLoadFailure = bNew;
}

bool Torvik::GetDataLoadFailure()
{
    return s_bDataLoadFailure;
}

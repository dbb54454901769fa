// SystemFactoryConfig: the factory map's document and its lookups.
#include "SystemFactoryConfig.h"
#include "ThreadCancel.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

SystemFactoryConfig::SystemFactoryConfig()
    : m_pFactoryConfigType(new FactoryConfigType(false)), m_SyncLock(new SyncMutex())
{
}

SystemFactoryConfig::~SystemFactoryConfig()
{
}

bool SystemFactoryConfig::Initialize(const zelkString& sConfigName)
{
    std::unique_ptr<FactoryConfigType> pLoaded(new FactoryConfigType(false));
    pLoaded->InitializeConfig(sConfigName.c_str(), nullptr);
    const bool bValid = pLoaded->Valid();
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    m_pFactoryConfigType.swap(pLoaded);
    return bValid;
}

bool SystemFactoryConfig::GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                                               zelkString& strDLLName)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    try
    {
        FactoryType* pFactory = m_pFactoryConfigType->Valid() ? m_pFactoryConfigType->GetFactory(strName) : nullptr;
        if (pFactory == nullptr)
            return false;
        strClassFactoryMethod = pFactory->GetComponentClassFactory();
        strDLLName = pFactory->GetLibraryPath();
        return !strClassFactoryMethod.empty() && !strDLLName.empty();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

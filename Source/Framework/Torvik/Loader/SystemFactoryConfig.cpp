// SystemFactoryConfig: the factory map's document and its lookups.
#include "SystemFactoryConfig.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

SystemFactoryConfig::SystemFactoryConfig() : m_pFactoryConfigType(false), m_SyncLock(new SyncMutex())
{
}

SystemFactoryConfig::~SystemFactoryConfig()
{
}

bool SystemFactoryConfig::Initialize(const zelkString& sConfigName)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    m_pFactoryConfigType.InitializeConfig(sConfigName.c_str(), nullptr);
    return m_pFactoryConfigType.Valid();
}

bool SystemFactoryConfig::GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                                               zelkString& strDLLName)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    try
    {
        FactoryType* pFactory = m_pFactoryConfigType.Valid() ? m_pFactoryConfigType.GetFactory(strName) : nullptr;
        if (pFactory == nullptr)
            return false;
        strClassFactoryMethod = pFactory->GetComponentClassFactory();
        strDLLName = pFactory->GetLibraryPath();
        return !strClassFactoryMethod.empty() && !strDLLName.empty();
    }
    catch (...)
    {
    }
    return false;
}

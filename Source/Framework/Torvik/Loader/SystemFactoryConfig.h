// SystemFactoryConfig: the factory-to-library map over the structural configuration
// "FactoryConfig": for a factory name, the creator function and the library that exports
// it. Installed with FactoryBase::SetFactoryConfigBase, which then owns it.
//
// Locking: one lock serialises lookups, from any thread that loads a factory, with each
// other and with the swap at the end of Initialize. The document is loaded outside the
// lock: loading asks for factories, and a factory load holds the pool lock while it looks
// here, so loading under this lock would order the two locks both ways.
#pragma once

#include <memory>

#include "ConfigTypes.h"
#include "FactoryBase.h"
#include "SyncTools.h"
#include "ZelkString.h"

class SystemFactoryConfig : public FactoryConfigBase
{
public:
    SystemFactoryConfig();
    ~SystemFactoryConfig() override;

    // Out texts are set from the entry named exactly strName; true when both are non-empty.
    bool GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                              zelkString& strDLLName) override;
    // Loads the document through the process-wide configuration loader; true when valid.
    virtual bool Initialize(const zelkString& sConfigName);

protected:
    std::unique_ptr<FactoryConfigType> m_pFactoryConfigType;
    std::unique_ptr<ZelkQuor::SyncMutex> m_SyncLock;

private:
    SystemFactoryConfig(const SystemFactoryConfig&) = delete;
    SystemFactoryConfig& operator=(const SystemFactoryConfig&) = delete;
};

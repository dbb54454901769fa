// The base of every generated class that is the root of a configuration document: it
// fills itself from a configuration known by name, loading the first document read-only
// and merging every further one onto it.
#pragma once

#include "ConfigLoaderBase.h"
#include "TypedDataContainer.h"

class StructuralConfigLoader : public TypedDataContainer
{
public:
    explicit StructuralConfigLoader(bool bBuildFromScratch);
    ~StructuralConfigLoader() override;

    // Success is told by Valid() afterwards, failure by the last error. A null lookup
    // means the configuration loader's own.
    virtual void InitializeConfig(const char* szConfigName, ValueLookupBase* pLookup);
    // The same load with its first document read in one pass straight from its file or
    // text, without a document (DataEventReader), where the loader gives it so and the
    // object's class has a reader; otherwise, and for a document that does not read that
    // way, as InitializeConfig loads it, which then says why. The object ends the same.
    void InitializeConfigInOnePass(const char* szConfigName, ValueLookupBase* pLookup);

    // Installs the process-wide loader (null allowed), deleting the one before; the class
    // owns it from then on. Set before the framework's threads start.
    static void SetConfigLoader(ConfigLoaderBase* pLoader);
    static ConfigLoaderBase* GetConfigLoader();
    // Deletes the installed loader. Called once at shut-down.
    static void ReleaseStaticPointers();

protected:
    static ConfigLoaderBase* m_pConfigLoader;

private:
    void LoadConfig(const char* szConfigName, ValueLookupBase* pLookup, bool bOnePass);
};

// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
#include "StructuralConfigLoader.h"

#include "DataEventReader.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

ConfigLoaderBase* StructuralConfigLoader::m_pConfigLoader = nullptr;

StructuralConfigLoader::StructuralConfigLoader(bool bBuildFromScratch) : TypedDataContainer(bBuildFromScratch) {}

StructuralConfigLoader::~StructuralConfigLoader() {}

void StructuralConfigLoader::InitializeConfig(const char* szConfigName, ValueLookupBase* pLookup)
{
    LoadConfig(szConfigName, pLookup, false);
}

void StructuralConfigLoader::InitializeConfigInOnePass(const char* szConfigName, ValueLookupBase* pLookup)
{
    LoadConfig(szConfigName, pLookup, true);
}

void StructuralConfigLoader::LoadConfig(const char* szConfigName, ValueLookupBase* pLookup, bool bOnePass)
{
    ConfigLoaderBase* pLoader = m_pConfigLoader;
    if (pLoader == nullptr)
    {
        SetLastError(-1, "Config Loader Interface Class not loaded!!!");
        return;
    }
    if (pLookup == nullptr)
        pLookup = pLoader->GetLookupRef();

    const zelkString sConfigName(szConfigName);
    for (int nSource = 0; nSource < pLoader->GetConfigLoadSourceLength(sConfigName); ++nSource)
    {
        for (int nLocation = 0; nLocation < pLoader->GetConfigSourceLocationLength(sConfigName, nSource);
             ++nLocation)
        {
            ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
            ConfigDocumentSource source;
            if (bOnePass && !Valid() && pFactory != nullptr &&
                pLoader->GetNextConfigSource(sConfigName, nSource, nLocation, source) &&
                DataEventReader::Read(*this, source, pLookup))
                continue;
            XMLDataWrapper* pPacket = pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr;
            if (pPacket == nullptr)
                continue;

            if (pLoader->GetNextConfigPacket(sConfigName, nSource, nLocation, pPacket, nullptr) && pPacket->Loaded())
            {
                if (Valid())
                {
                    // A failed merge is told by the merge itself; the next document still
                    // comes.
                    MergeFromDataPacket(pLookup, "", pPacket, false);
                    delete pPacket;
                    continue;
                }
                // Read-only: the load adopts the packet and deletes it.
                if (LoadFromDataPacket(pLookup, pPacket, true))
                    continue;
                return;
            }

            SetLastError(-1, "Error Loading Config XML: %s", pPacket->GetLastError().c_str());
            delete pPacket;
            return;
        }
    }
}

void StructuralConfigLoader::SetConfigLoader(ConfigLoaderBase* pLoader)
{
    // Installing the loader already installed must not delete it under its new owner.
    if (pLoader == m_pConfigLoader)
        return;
    try
    {
        delete m_pConfigLoader;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    m_pConfigLoader = pLoader;
}

ConfigLoaderBase* StructuralConfigLoader::GetConfigLoader()
{
    return m_pConfigLoader;
}

void StructuralConfigLoader::ReleaseStaticPointers()
{
    try
    {
        delete m_pConfigLoader;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    m_pConfigLoader = nullptr;
}

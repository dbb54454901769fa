// SystemConfigLoader: the feature walk, the catalogue and its lookups.
#include "SystemConfigLoader.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

std::vector<FeatureDefaultType> SystemConfigLoader::m_DefaultFeatureOptions;

namespace
{

XMLDataWrapper* NewWrapper()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    return pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr;
}

// The file a path names, resolved and normalised: one file reached by two spellings (a
// full path and "..\Config\..." from the program folder) is one entry of the stack.
zelkString ResolvedInclude(const zelkString& strPath)
{
    const std::filesystem::path local(SupportFunc::GetPlatformPath(strPath.c_str()).c_str());
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(local, error);
    if (error)
        resolved = std::filesystem::absolute(local, error).lexically_normal();
    return zelkString(resolved.string().c_str());
}

// Removes the last path of the include stack when the walk of a file ends, however.
class IncludeStackEntry
{
public:
    IncludeStackEntry(std::vector<zelkString>& stack, const zelkString& strPath) : m_stack(stack)
    {
        m_stack.push_back(strPath);
    }
    ~IncludeStackEntry() { m_stack.pop_back(); }

private:
    IncludeStackEntry(const IncludeStackEntry&) = delete;
    IncludeStackEntry& operator=(const IncludeStackEntry&) = delete;

    std::vector<zelkString>& m_stack;
};

} // namespace

SystemConfigLoader::SystemConfigLoader() : m_TarviaConfig(false), m_SyncLock(new SyncMutex())
{
}

SystemConfigLoader::~SystemConfigLoader()
{
}

bool SystemConfigLoader::Initialize(zelkString strFeaturesFilePath, ValueLookupBase* pLookupRef,
                                    bool bForceAllFeaturesEnabled, zelkString strStopAfterInclude)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    m_vFeatureList.clear();
    try
    {
        std::unique_ptr<XMLDataWrapper> pFeatures(NewWrapper());
        if (pFeatures && pFeatures->Load(strFeaturesFilePath.c_str()))
        {
            IncludeStackEntry entry(m_vIncludeStack, ResolvedInclude(strFeaturesFilePath));
            LoadFeatures(pFeatures.get(), pLookupRef, bForceAllFeaturesEnabled, strStopAfterInclude);
        }
        else
        {
            std::printf("Error initializing Feature file %s: %s \n", strFeaturesFilePath.c_str(),
                        pFeatures ? pFeatures->GetLastError().c_str() : "");
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("Exception initializing System Config Loader!!!");
    }
    return m_TarviaConfig.Valid();
}

bool SystemConfigLoader::LoadFeatures(XMLDataWrapper* pActiveFeatureDoc, ValueLookupBase* pLookupRef,
                                      bool bForceAllFeaturesEnabled, zelkString strStopAfterInclude)
{
    if (pActiveFeatureDoc == nullptr || !pActiveFeatureDoc->Loaded())
        return false;
    try
    {
        if (pActiveFeatureDoc->LoadNodeList("//TarviaFeatureDefinition/TarviaFeature", TRUE))
        {
            const int nFeatures = pActiveFeatureDoc->GetNodeListlength();
            for (int i = 0; i < nFeatures; ++i)
            {
                if (pActiveFeatureDoc->SetActiveNodeFromListItem(i))
                    LoadFeature(pActiveFeatureDoc, pLookupRef, bForceAllFeaturesEnabled);
            }
        }

        if (!pActiveFeatureDoc->LoadNodeList("//TarviaFeatureDefinition/Include", TRUE))
            return false;
        std::vector<zelkString> vIncludes;
        for (int i = 0; i < pActiveFeatureDoc->GetNodeListlength(); ++i)
            vIncludes.push_back(pActiveFeatureDoc->GetListItemValue(i));

        bool bStop = false;
        for (size_t i = 0; i < vIncludes.size() && !bStop; ++i)
        {
            const zelkString& strPath = vIncludes[i];
            const zelkString strResolved = ResolvedInclude(strPath);
            if (std::find(m_vIncludeStack.begin(), m_vIncludeStack.end(), strResolved) != m_vIncludeStack.end())
            {
                std::printf("Feature include %s skipped: it is already being loaded\n", strPath.c_str());
            }
            else
            {
                std::unique_ptr<XMLDataWrapper> pInclude(NewWrapper());
                if (pInclude && pInclude->Load(strPath.c_str()))
                {
                    IncludeStackEntry entry(m_vIncludeStack, strResolved);
                    bStop = LoadFeatures(pInclude.get(), pLookupRef, bForceAllFeaturesEnabled, strStopAfterInclude);
                }
            }
            if (strPath == strStopAfterInclude)
                bStop = true;
        }
        return bStop;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return true;
}

void SystemConfigLoader::LoadFeature(XMLDataWrapper* pFeatures, ValueLookupBase* pLookupRef,
                                     bool bForceAllFeaturesEnabled)
{
    if (pFeatures == nullptr || !pFeatures->Loaded() || !pFeatures->SingleNodeActive())
        return;
    try
    {
        const zelkString strConfigPath = pFeatures->GetDataStr("ConfigPath", FALSE);
        const zelkString strFeatureID = pFeatures->GetDataStr("FeatureID", FALSE);
        zelkString strLogic = pFeatures->GetDataStr("ConfigureLogic", FALSE);
        std::transform(strLogic.begin(), strLogic.end(), strLogic.begin(), ::toupper);
        if (strLogic.empty())
            strLogic = "AND";
        const bool bOr = strLogic == "OR";
        const bool bAnd = strLogic == "AND";

        // A feature without tests is on, whatever its logic.
        bool bOn = true;
        const int nTests = pFeatures->LoadNodeList("Configure", "ConfigList", FALSE)
                               ? pFeatures->GetNodeListlength("ConfigList")
                               : 0;
        if (nTests > 0)
        {
            bool bDecided = false;
            for (int i = 0; i < nTests && !bDecided; ++i)
            {
                if (!pFeatures->SetActiveNodeFromListItem(i, "ConfigList"))
                    continue;
                const zelkString strValue = pFeatures->GetDataStr("Value", FALSE);
                const zelkString strRefLookup = pFeatures->GetDataStr("RefLookup", FALSE);
                const bool bValue = !strValue.empty() && SupportFunc::GetBoolValue(strValue);
                bool bTest = bValue;
                if (!strRefLookup.empty())
                {
                    zelkString strOption;
                    zelkString strSource;
                    if (pLookupRef != nullptr && pLookupRef->GetStringValue(strRefLookup, strOption, strSource))
                        bTest = SupportFunc::GetBoolValue(strOption);
                    else if (!strValue.empty())
                        AddDefaultFeature(strRefLookup, bValue);
                    else
                        bTest = IsDefaultFeatureEnabled(strRefLookup);
                }
                if (bTest && bOr)
                {
                    bOn = true;
                    bDecided = true;
                }
                else if (!bTest && bAnd)
                {
                    bOn = false;
                    bDecided = true;
                }
            }
            // Without a decision: no test was true under OR; none was false otherwise.
            if (!bDecided)
                bOn = !bOr;
        }
        pFeatures->ReleaseNodeList("ConfigList");

        if (!bOn && !bForceAllFeaturesEnabled)
            return;
        m_vFeatureList.push_back(strFeatureID);
        if (m_TarviaConfig.Valid())
        {
            if (!m_TarviaConfig.MergeFromFile(pLookupRef, strConfigPath.c_str()))
                std::printf("[%s] Error Merging feature from file %s: %s \n", strFeatureID.c_str(),
                            strConfigPath.c_str(), m_TarviaConfig.GetLastError().c_str());
        }
        else if (!m_TarviaConfig.LoadFromFile(pLookupRef, strConfigPath.c_str(), true))
        {
            std::printf("[%s] Error Loading feature from file %s: %s \n", strFeatureID.c_str(), strConfigPath.c_str(),
                        m_TarviaConfig.GetLastError().c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

bool SystemConfigLoader::IsFeatureLoaded(zelkString strFeature)
{
    for (const zelkString& strLoaded : m_vFeatureList)
    {
        if (strcasecmp(strLoaded.c_str(), strFeature.c_str()) == 0)
            return true;
    }
    return false;
}

std::vector<zelkString> SystemConfigLoader::GetListOfStructuralConfigs()
{
    std::vector<zelkString> vNames;
    if (!m_TarviaConfig.Valid())
        return vNames;
    for (int i = 0; i < m_TarviaConfig.GetConfigLength(); ++i)
    {
        ConfigDefType* pEntry = m_TarviaConfig.GetConfig(i);
        if (pEntry != nullptr && !pEntry->GetName().empty())
            vNames.push_back(pEntry->GetName());
    }
    return vNames;
}

ConfigDefType* SystemConfigLoader::GetConfigDefEntry(const char* strConfigName)
{
    if (strConfigName == nullptr || !m_TarviaConfig.Valid())
        return nullptr;
    return m_TarviaConfig.GetConfig(zelkString(strConfigName));
}

int SystemConfigLoader::GetConfigLoadSourceLength(const zelkString& strConfigName)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    ConfigDefType* pEntry = m_TarviaConfig.Valid() ? m_TarviaConfig.GetConfig(strConfigName) : nullptr;
    return pEntry != nullptr ? pEntry->GetLoadSourceLength() : 0;
}

int SystemConfigLoader::GetConfigSourceLocationLength(const zelkString& strConfigName, int LoadSourceIndex)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    ConfigDefType* pEntry = m_TarviaConfig.Valid() ? m_TarviaConfig.GetConfig(strConfigName) : nullptr;
    LoadSourceType* pSource = pEntry != nullptr ? pEntry->GetLoadSource(LoadSourceIndex) : nullptr;
    SourceLocationType* pLocations = pSource != nullptr ? pSource->GetSourceLocations() : nullptr;
    return pLocations != nullptr ? pLocations->GetSrcPathLength() : 0;
}

bool SystemConfigLoader::FindSourcePath(const zelkString& strConfigName, int LoadSourceIndex,
                                        int SourceLocationIndex, zelkString& strPath)
{
    ConfigDefType* pEntry = m_TarviaConfig.Valid() ? m_TarviaConfig.GetConfig(strConfigName) : nullptr;
    LoadSourceType* pSource = pEntry != nullptr ? pEntry->GetLoadSource(LoadSourceIndex) : nullptr;
    SourceLocationType* pLocations = pSource != nullptr ? pSource->GetSourceLocations() : nullptr;
    if (pLocations == nullptr || SourceLocationIndex < 0 || SourceLocationIndex >= pLocations->GetSrcPathLength())
        return false;
    strPath = pLocations->GetSrcPath(SourceLocationIndex);
    return true;
}

bool SystemConfigLoader::GetNextConfigPacket(const zelkString& strConfigName, int LoadSourceIndex,
                                             int SourceLocationIndex, XMLDataWrapper* pOutput,
                                             zelkString* pSourceFileName)
{
    if (pOutput == nullptr)
        return false;
    try
    {
        zelkString strPath;
        {
            AutoLock<SyncMutex> lock(m_SyncLock.get());
            if (!FindSourcePath(strConfigName, LoadSourceIndex, SourceLocationIndex, strPath))
                return false;
        }
        // Read outside the loader's lock: the caller's packet has a lock of its own, which
        // its reader holds while it looks option values up in the store, and a thread that
        // holds the store's lock may come here (a first capture loads the capture
        // configuration).
        if (!pOutput->Load(strPath.c_str()))
            return false;
        ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
        if (pStore != nullptr)
            pOutput->SetLookupReference(pStore);
        if (pSourceFileName != nullptr)
            *pSourceFileName = strPath;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

bool SystemConfigLoader::GetNextConfigSource(const zelkString& strConfigName, int LoadSourceIndex,
                                             int SourceLocationIndex, ConfigDocumentSource& source)
{
    AutoLock<SyncMutex> lock(m_SyncLock.get());
    if (!FindSourcePath(strConfigName, LoadSourceIndex, SourceLocationIndex, source.sFile))
        return false;
    source.bFile = true;
    source.pLookup = Torvik::GetSystemConfigOptions();
    return true;
}

ValueLookupBase* SystemConfigLoader::GetLookupRef()
{
    return Torvik::GetSystemConfigOptions();
}

bool SystemConfigLoader::IsDefaultFeatureEnabled(const zelkString& sOption)
{
    for (const FeatureDefaultType& entry : m_DefaultFeatureOptions)
    {
        if (entry.Name == sOption)
            return entry.Enabled;
    }
    return false;
}

void SystemConfigLoader::AddDefaultFeature(const zelkString& sOption, bool bEnabled)
{
    for (const FeatureDefaultType& entry : m_DefaultFeatureOptions)
    {
        if (entry.Name == sOption)
            return;
    }
    m_DefaultFeatureOptions.push_back({sOption, bEnabled});
}

void SystemConfigLoader::ReleaseDefaultFeatureOptions()
{
    m_DefaultFeatureOptions.clear();
}

// FrameworkLoader: construction, tear-down, the option load and the load list.
#include "FrameworkLoader.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <mutex>

#include "CaptureSupport.h"
#include "ConfigDefRootType.h"
#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "DocumentManager.h"
#include "FactoryBase.h"
#include "FrameworkDBOptionsLoader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "MemoryTracker.h"
#include "SimpleValueLookup.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "SystemConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"
#include "nls.h"

FrameworkLoader* FrameworkLoader::s_FrameworkLoader = nullptr;
bool FrameworkLoader::s_bDBSupportEnabled = true;
int FrameworkLoader::m_nExitCode = 0;

namespace
{

const int kForceShutdownTime = 120000;
// A load-list line holds at most this many characters (a 255-byte buffer).
const size_t kMaxListLine = 254;

const char* const kInternalDefaultConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BehavioralConfigValues>"
    "<Config Name=\"EnableDebugPulseTimer\"><Value>false</Value></Config>"
    "<Config Name=\"EnableDebugCapture\"><Value>false</Value></Config>"
    "<Config Name=\"EnableNormalCapture\"><Value>false</Value></Config>"
    "<Config Name=\"MeasurementSystem\"><Value>US</Value></Config>"
    "<Config Name=\"EnableTraceAllCapture\"><Value>false</Value></Config>"
    "</BehavioralConfigValues>";

TorvikFactory* CoreFactory()
{
    return TorvikFactory::GetTorvikFactory("TorvikFactory");
}

bool ReadOption(ValueLookupBase* pLookup, const char* szName, zelkString& strValue)
{
    zelkString strSource;
    return pLookup != nullptr && pLookup->GetStringValue(szName, strValue, strSource);
}

void ReportUnreadOptionFile(const zelkString& strFile, const zelkString& strError)
{
    std::fprintf(stderr, "Option file %s cannot be read (%s); the lane runs without it.\n",
                 SupportFunc::GetPlatformPath(strFile.c_str()).c_str(),
                 strError.empty() ? "no option-value document" : strError.c_str());
}

} // namespace

FrameworkLoader::FrameworkLoader(zelkString strConfigDirectoryPath, bool bForceAllFeaturesEnabled,
                                 const char* strStopAfterInclude, bool bUseDBOptions)
    : m_intForceShutdowTimer(kForceShutdownTime), m_ShutDownEvent(nullptr),
      m_strConfigDirectoryPath(strConfigDirectoryPath), m_EnableDebugPulseTimer(false),
      m_nRootShutdownAllowance(90000), m_nDisconnectPauseMs(2000)
{
    const zelkString& D = m_strConfigDirectoryPath;
    if (SupportFunc::FileExists(D + "\\MemoryTracker.on"))
        MemoryTracker::SetEnableMemoryTracker(true);

    for (const char* szFolder : {"\\StoreExtensions", "\\CompanyExtensions", "\\WexoExtensions", "\\ZelkExtensions", ""})
        DocumentManager::AppendTransformerConfigPath(D + szFolder + "\\TransformerConfig.dat");

    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    ThesselFactory::GetThesselFactory();
    CoreFactory();

    EnableDBSupport(bUseDBOptions);
    m_bOptionsLoaded = LoadOptions(false, bForceAllFeaturesEnabled, strStopAfterInclude, bUseDBOptions);
    if (!m_bOptionsLoaded && m_strOptionsError.empty())
        m_strOptionsError = "Config Options not loaded";
    if (m_bOptionsLoaded)
    {
        ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
        if (pStore != nullptr)
            pStore->SetStringValue("OperatingSystem", "Linux");
    }

    // The shut-down log of the previous run becomes the previous copy.
    std::lock_guard<ZelkQuor::SyncMutex> lock(m_ShutdownMsgFile);
    SupportFunc::CopyFile(SupportFunc::GetPlatformPath("..\\Capture\\AppShutdown.log"),
                          SupportFunc::GetPlatformPath("..\\Capture\\AppShutdown_prev.log"), false);
    SupportFunc::DeleteFilesWithWildcards(SupportFunc::GetPlatformPath("..\\Capture\\AppShutdown.log"));
}

FrameworkLoader::~FrameworkLoader()
{
    delete m_ShutDownEvent;
    m_ShutDownEvent = nullptr;
    SystemConfigLoader::ReleaseDefaultFeatureOptions();
    Torvik::ReleaseSystemConfigOptions();
    FactoryBase::ReleaseFactoryConfigBase();
    ConfigTracker::GetConfigTracker()->FreeAllStructuralConfigs();
    ConfigTracker::ReleaseConfigTracker();
    StructuralConfigLoader::ReleaseStaticPointers();
    // Every document that could refer to them is gone now.
    m_retiredLookups.clear();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    m_dbOptionsLoader.reset();
}

bool FrameworkLoader::LoadOptions(bool bReload, bool bForceAllFeaturesEnabled, const char* strStopAfterInclude,
                                  bool bUseDBOptions)
{
    bool bSuccess = false;
    try
    {
        SupportFunc::DeleteFilesWithWildcards(SupportFunc::GetPlatformPath("..\\Capture\\FeatureLoadIssueList.log"));
        SupportFunc::DeleteFilesWithWildcards(SupportFunc::GetPlatformPath("..\\Capture\\FeatureLoadList.log"));

        std::unique_ptr<SimpleValueLookup> L(new SimpleValueLookup());
        ValueLookupBase* P = L.get();
        const zelkString& D = m_strConfigDirectoryPath;

        if (bUseDBOptions)
        {
            zelkString strDBConfigPath;
            strDBConfigPath.Format("%s\\..\\.", D.c_str());
            m_dbOptionsLoader.reset(new FrameworkDBOptionsLoader(strDBConfigPath));
            bSuccess = m_dbOptionsLoader->InitializeOptions(*L);
        }

        std::vector<zelkString> fileList;
        if (!LoadConfigFileList(D + "\\..\\Shared\\TarviaConfigurationLoadList.dat", fileList))
            std::puts("Error loading config file list!!!");
        ConfigOptions::SetOptionFiles(fileList);
        for (const zelkString& strFile : fileList)
        {
            // A listed file that is not there leaves its options at what the others and the
            // definitions give; the operator is told so.
            if (!SupportFunc::FileExists(strFile))
            {
                std::fprintf(stderr, "Option file %s is missing; the lane runs without it (its options keep their "
                                     "defaults).\n",
                             SupportFunc::GetPlatformPath(strFile.c_str()).c_str());
                continue;
            }
            // A file that cannot be read leaves the options of the others; the lane runs
            // without it, and says so where the operator looks.
            if (bSuccess)
            {
                if (!L->Overlay(strFile))
                    ReportUnreadOptionFile(strFile, L->GetLastError());
            }
            else if (L->Initialize(strFile, nullptr))
            {
                bSuccess = true;
            }
            else
            {
                std::printf("Error loading %s: %s\n", strFile.c_str(), L->GetLastError().c_str());
                ReportUnreadOptionFile(strFile, L->GetLastError());
            }
        }

        if (bReload)
        {
            ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
            if (pStore != nullptr)
                pStore->Reload(L.get());
            ReadSwitches(P);
            return bSuccess;
        }

        bool bFeatures = true;
        if (!bSuccess)
        {
            std::puts("No Options from local contents, Loading system wide default !!!!!");
            bSuccess = LoadInternalDefaultConfig(L.get());
            if (!bSuccess)
            {
                std::puts("Configuration not loaded properly!!!");
                bFeatures = false;
            }
        }
        if (bFeatures)
        {
            bSuccess = LoadFeaturePasses(P, bForceAllFeaturesEnabled, strStopAfterInclude);
            // The installed catalogue was read against the raw values: they stay until
            // tear-down.
            if (bSuccess && P == L.get())
                m_retiredLookups.emplace_back(L.release());
        }
        LoadFactoryMap();
        if (bSuccess)
        {
            bSuccess = InstallFinalStore(P);
            if (!bSuccess)
                std::puts("Error Loading Configs, System may crash !!!!!");
            else
                ReportUndefinedOptionNames(fileList);
        }
        else
        {
            std::puts("Config Options not loaded, System may crash !!!!!");
        }
        ReadSwitches(P);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return bSuccess;
}

bool FrameworkLoader::LoadFeaturePasses(ValueLookupBase*& P, bool bForceAllFeaturesEnabled,
                                        const char* strStopAfterInclude)
{
    const zelkString strFeatureFile = m_strConfigDirectoryPath + "\\TarviaFeatureDefinition.xml";
    const zelkString strStopAfter(strStopAfterInclude != nullptr ? strStopAfterInclude : "");
    bool bSuccess = false;
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        bSuccess = false;
        std::unique_ptr<SystemConfigLoader> S(new SystemConfigLoader());
        if (!S->Initialize(strFeatureFile, P, bForceAllFeaturesEnabled, strStopAfter))
        {
            std::printf("Error Loading system config!!!");
            continue;
        }
        if (nPass == 1)
        {
            StructuralConfigLoader::SetConfigLoader(S.release());
            bSuccess = true;
            continue;
        }

        std::unique_ptr<ConfigOptions> A(CoreFactory() != nullptr ? CoreFactory()->GetNewConfigOptions() : nullptr);
        if (!A)
        {
            StructuralConfigLoader::SetConfigLoader(nullptr);
            continue;
        }
        StructuralConfigLoader::SetConfigLoader(S.release());
        std::unique_ptr<ConfigDefRootType> R(new ConfigDefRootType(false));
        R->InitializeConfig("ConfigurationDefinition", P);
        if (!R->Valid())
        {
            m_strOptionsError = R->GetLastError();
            std::printf("Loading framework without configuration definition: %s\n", R->GetLastError().c_str());
        }
        else if (A->Initialize("BaseConfigDef", P, R.release()))
        {
            // A now owns the definition document, read against the raw values.
            P = static_cast<ValueLookupBase*>(A.get());
            // The store of an earlier load is the lookup reference of documents loaded
            // since: it is kept until they are gone.
            if (ValueLookupBase* pEarlier = Torvik::DetachSystemConfigOptions())
                m_retiredLookups.emplace_back(pEarlier);
            Torvik::SetSystemConfigOptions(A.release());
        }
        else
        {
            std::printf("Error Loading system config: %s", A->GetLastError().c_str());
        }
        StructuralConfigLoader::SetConfigLoader(nullptr);
    }
    return bSuccess;
}

void FrameworkLoader::LoadFactoryMap()
{
    std::unique_ptr<SystemFactoryConfig> M(new SystemFactoryConfig());
    if (M->Initialize("FactoryConfig"))
        FactoryBase::SetFactoryConfigBase(M.release());
}

bool FrameworkLoader::InstallFinalStore(ValueLookupBase*& P)
{
    std::unique_ptr<ConfigOptions> B(CoreFactory() != nullptr ? CoreFactory()->GetNewConfigOptions() : nullptr);
    if (!B || !B->Initialize("BaseConfigDef", P))
        return false;
    P = static_cast<ValueLookupBase*>(B.get());
    // The pass-0 store is the lookup reference of documents loaded since (the catalogue,
    // the factory map, the tracked definitions): it is kept until they are gone.
    ValueLookupBase* pFirst = Torvik::DetachSystemConfigOptions();
    if (pFirst != nullptr)
        m_retiredLookups.emplace_back(pFirst);
    Torvik::SetSystemConfigOptions(B.release());
    return true;
}

void FrameworkLoader::ReadSwitches(ValueLookupBase* P)
{
    zelkString strValue;
    CaptureSupport::SetEnableDebugCapture(false);
    if (ReadOption(P, "EnableDebugCapture", strValue))
        CaptureSupport::SetEnableDebugCapture(SupportFunc::GetBoolValue(strValue));
    if (ReadOption(P, "EnableDebugPulseTimer", strValue))
        SetEnableDebugPulseTimer(SupportFunc::GetBoolValue(strValue));
    CaptureSupport::SetEnableNormalCapture(true);
    if (ReadOption(P, "EnableNormalCapture", strValue))
        CaptureSupport::SetEnableNormalCapture(SupportFunc::GetBoolValue(strValue));
    if (ReadOption(P, "MeasurementSystem", strValue))
        CNLS::InitializeMeasurementSystem(strValue.c_str());
}

bool FrameworkLoader::LoadConfigFileList(zelkString srcFile, std::vector<zelkString>& fileList)
{
    // A list that does not open is an empty list, never the caller's earlier one.
    fileList.clear();
    std::ifstream in(SupportFunc::GetPlatformPath(srcFile.c_str()).c_str(), std::ios::binary);
    if (!in.is_open())
        return false;
    return ReadConfigFileList(in, m_strConfigDirectoryPath, fileList);
}

bool FrameworkLoader::ReadConfigFileList(std::istream& in, const zelkString& strConfigDirectoryPath,
                                         std::vector<zelkString>& fileList)
{
    fileList.clear();
    bool bSuccess = false;
    try
    {
        std::string strLine;
        while (std::getline(in, strLine))
        {
            // The text ends at a zero byte, as it would in a C buffer.
            const size_t nZero = strLine.find('\0');
            if (nZero != std::string::npos)
                strLine.erase(nZero);
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            if (strLine.size() > kMaxListLine)
            {
                std::printf("Config file list line longer than %zu characters skipped: %.40s...\n", kMaxListLine,
                            strLine.c_str());
                continue;
            }
            if (strLine.empty() || strLine[0] == '!')
                continue;
            const size_t nColon = strLine.find(':');
            if (nColon == std::string::npos || nColon == 0 || nColon + 1 == strLine.size())
                continue;
            const zelkString strType(strLine.substr(0, nColon));
            const zelkString strFolder = strcasecmp(strType.c_str(), "SHARED") == 0
                                             ? strConfigDirectoryPath + "\\..\\Shared\\Personalizations"
                                             : strConfigDirectoryPath + "\\Personalizations";
            zelkString strEntry;
            strEntry.Format("%s\\%s", strFolder.c_str(), strLine.c_str() + nColon + 1);
            fileList.push_back(strEntry);
            bSuccess = true;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return bSuccess;
}

bool FrameworkLoader::LoadInternalDefaultConfig(SimpleValueLookup* pConfig)
{
    if (pConfig == nullptr)
        return false;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<FullFunctionXMLDataWrapper> W(pFactory->GetNewFullFunctionXMLDataWrapper(false, ""));
        if (!W || !W->LoadFromXML(kInternalDefaultConfig))
        {
            std::printf("Error loading Internal Default xml: %s\n", W ? W->GetLastError().c_str() : "");
            return false;
        }
        if (pConfig->Initialize(W.release(), nullptr))
            return true;
        std::printf("Error loading Internal Default configs: %s\n", pConfig->GetLastError().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("Exception Error loading Internal Default configs ");
    }
    return false;
}

zelkString FrameworkLoader::GetAppName()
{
    zelkString strName("Unknown");
    try
    {
        const size_t nSlash = m_strConfigDirectoryPath.find_last_of('/');
        strName = nSlash == zelkString::npos ? m_strConfigDirectoryPath
                                             : zelkString(m_strConfigDirectoryPath.substr(nSlash + 1));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return strName;
}

void FrameworkLoader::SetEnableDebugPulseTimer(bool bSet)
{
    m_EnableDebugPulseTimer = bSet;
}

int FrameworkLoader::GetForceShutdownTimer()
{
    return m_intForceShutdowTimer;
}

void FrameworkLoader::EnableDBSupport(bool bEnabled)
{
    s_bDBSupportEnabled = bEnabled;
}

bool FrameworkLoader::DBSupportEnabled()
{
    return s_bDBSupportEnabled;
}

FrameworkLoader* FrameworkLoader::GetFrameworkLoader()
{
    return s_FrameworkLoader;
}

void FrameworkLoader::SetFrameworkLoader(FrameworkLoader* fl)
{
    s_FrameworkLoader = fl;
}

void FrameworkLoader::SetExitCode(int ExitCode)
{
    m_nExitCode = ExitCode;
}

int FrameworkLoader::GetExitCode()
{
    return m_nExitCode;
}

// CaptureSupport: names, switches, rules and records.
#include "CaptureSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "CaptureConfigRuleType.h"
#include "CaptureConfigSubRuleType.h"
#include "CaptureConfigType.h"
#include "CapturePacket.h"
#include "CaptureThread.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "EventPacket.h"
#include "RulesListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

ValidatedThreadRef CaptureSupport::m_captureThread;
std::atomic<bool> CaptureSupport::m_bEnableDebugCapture(false);
std::atomic<bool> CaptureSupport::m_bEnableNormalCapture(true);
std::atomic<bool> CaptureSupport::m_bMissingConfigReported(false);

namespace
{

const char kAsterisks55[] = "*******************************************************";
const char kCaptureSupportCriticalError[] = "Critical Error";

// The source file name without its directory ("\" or "/" separated); a name that ends
// in a separator is kept whole.
zelkString StripSourceDirectory(LPCTSTR szCaptureSourceFileName)
{
    const zelkString strOriginal(szCaptureSourceFileName);
    zelkString strPath(strOriginal);
    for (char& ch : strPath)
    {
        if (ch == '/')
            ch = '\\';
    }
    const size_t nSlash = strPath.rfind('\\');
    if (nSlash == zelkString::npos || nSlash + 1 == strPath.size())
        return strOriginal;
    return zelkString(strPath.substr(nSlash + 1));
}

zelkString FormatArguments(LPCTSTR szFormatString, va_list& args)
{
    zelkString strText;
    if (szFormatString != nullptr)
        strText.FormatWithArgumentList(szFormatString, args);
    return strText;
}

bool LevelListed(CaptureConfigSubRuleType* pSubRule, LONG nLevel)
{
    const int nLength = pSubRule->GetCaptureLevelLength();
    if (nLength <= 0)
        return true;
    for (int i = 0; i < nLength; ++i)
    {
        const CaptureLevelType* pLevel = pSubRule->GetCaptureLevel(i);
        if (pLevel != nullptr && pLevel->Value() == nLevel)
            return true;
    }
    return false;
}

} // namespace

int MessageBox(void* /*pOwner*/, LPCTSTR szStr, LPCTSTR szTitle, unsigned long /*ulStyle*/)
{
    std::printf("\n\n\n**********************************************\n");
    std::printf("%s: %s \n", szTitle != nullptr ? szTitle : "", szStr != nullptr ? szStr : "");
    std::printf("\n**********************************************\n\n\n");
    std::fflush(stdout);
    return 130;
}

CaptureSupport::CaptureSupport(bool bMakeThreadSafe)
    : m_Initialized(false), m_pThreadGuard(nullptr), m_pconfig(nullptr)
{
    if (bMakeThreadSafe)
        m_pThreadGuard = new ZelkQuor::SyncMutex();
}

CaptureSupport::~CaptureSupport()
{
    delete m_pThreadGuard;
}

// The flag is atomic and only ever goes from false to true, after the configuration is
// set under the write lock: it is read without the lock, as every capture call asks.
bool CaptureSupport::GetInitialized()
{
    return m_Initialized;
}

void CaptureSupport::Initialize()
{
    // The tracker is asked before the guard is taken: a document it loads may capture on
    // this thread through another support whose guard another thread holds while it waits
    // for the tracker.
    StructuralConfigLoader* pLoaded = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        "CaptureConfig", "CaptureConfigType", new ClassCreator<StructuralConfigLoader, CaptureConfigType>());
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    CaptureConfigType* pConfig = dynamic_cast<CaptureConfigType*>(pLoaded);
    m_pconfig = pConfig;
    if (pConfig != nullptr && pConfig->Valid())
    {
        m_Initialized = true;
        m_bMissingConfigReported = false;
        return;
    }
    // Every support of the process asks on every call until the document is there; one
    // banner says it is missing, more would bury the lines they are about.
    if (!m_bMissingConfigReported.exchange(true))
        PrintInitializeBanner();
}

void CaptureSupport::PrintInitializeBanner()
{
    CaptureConfigType* pConfig = m_pconfig;
    const zelkString strLastError = pConfig != nullptr ? pConfig->GetLastError() : zelkString("Pointer is NULL");
    std::printf("%s\n*\n*CaptureSupport::Initialize()\n*\n*   Unable to get structural config CaptureConfig\n*\n",
                kAsterisks55);
    std::printf("*      Error initializing configuration for '%s' with CaptureConfig, last error = '%s'.\n",
                m_strUniqueName.c_str(), strLastError.c_str());
    std::printf("*\n%s\n%s\n  Do not recursively call capture error from Capture.\n%s\n", kAsterisks55, kAsterisks55,
                kAsterisks55);
    std::fflush(stdout);
}

void CaptureSupport::InitializeIfNeeded()
{
    if (!GetInitialized())
        Initialize();
}

void CaptureSupport::CaptureRaw(LPCTSTR szFileName, LPCTSTR szFormatString, ...)
{
    va_list args;
    va_start(args, szFormatString);
    try
    {
        InitializeIfNeeded();
        const zelkString strText = FormatArguments(szFormatString, args);
        CaptureThread::WriteCaptureLineToFile(szFileName, strText.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    va_end(args);
}

bool CaptureSupport::TakesLevel(CaptureLevelType::ContainedValues eCaptureLevel)
{
    try
    {
        InitializeIfNeeded();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    if (eCaptureLevel == CaptureLevelType::CAPTURE_LEVEL_DEBUG && !m_bEnableDebugCapture)
        return false;
    return eCaptureLevel != CaptureLevelType::CAPTURE_LEVEL_NORMAL || m_bEnableNormalCapture;
}

void CaptureSupport::CaptureExt(CaptureLevelType::ContainedValues eCaptureLevel, int nAdditionalParams,
                                LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                                LPCTSTR szFormatString, ...)
{
    if (!TakesLevel(eCaptureLevel))
        return;

    va_list args;
    va_start(args, szFormatString);
    CaptureFormatted(eCaptureLevel, nAdditionalParams, szCaptureSourceFileName, uiCaptureSourceFileLine, false,
                     nullptr, true, szFormatString, args);
    va_end(args);
}

void CaptureSupport::DebugCaptureXMLContent(XMLDataWrapper* pXML, int nAdditionalParams,
                                            LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                                            LPCTSTR szFormatString, ...)
{
    if (!m_bEnableDebugCapture)
        return;
    try
    {
        InitializeIfNeeded();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }

    va_list args;
    va_start(args, szFormatString);
    CaptureFormatted(CaptureLevelType::CAPTURE_LEVEL_DEBUG, nAdditionalParams, szCaptureSourceFileName,
                     uiCaptureSourceFileLine, true, pXML, false, szFormatString, args);
    va_end(args);
}

void CaptureSupport::CaptureFormatted(CaptureLevelType::ContainedValues eCaptureLevel, int nAdditionalParams,
                                      LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                                      bool bAppendXML, XMLDataWrapper* pXML, bool bReportBadCall,
                                      LPCTSTR szFormatString, va_list& args)
{
    try
    {
        zelkString strText = FormatArguments(szFormatString, args);
        if (bAppendXML)
        {
            if (pXML != nullptr && pXML->Loaded())
                strText += pXML->GetContainedXML(TRUE, false);
            else
                strText += "*** XML InValid ***";
        }
        PostCaptureMessage(CreateNewCapturePacket(eCaptureLevel, nAdditionalParams, szCaptureSourceFileName,
                                                  uiCaptureSourceFileLine, strText));
        return;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    try
    {
        if (bReportBadCall)
        {
            std::printf("\n%s\n*\n* Bad Capture Call in Capture Support\n*\n", kAsterisks55);
            std::printf("*    File Name    = %s\n", szCaptureSourceFileName != nullptr ? szCaptureSourceFileName : "");
            std::printf("*    Line Number  = %u\n", uiCaptureSourceFileLine);
            std::printf("*    FormatString = %s\n", szFormatString != nullptr ? szFormatString : "");
            std::printf("*\n%s\n\n", kAsterisks55);
            std::fflush(stdout);
        }
        PostCaptureMessage(CreateNewCapturePacket(eCaptureLevel, nAdditionalParams, szCaptureSourceFileName,
                                                  uiCaptureSourceFileLine,
                                                  zelkString("(CAPTURE FORMATTING NOT VALID): ") +
                                                      zelkString(szFormatString)));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

CapturePacket* CaptureSupport::CreateNewCapturePacket(CaptureLevelType::ContainedValues eCaptureLevel,
                                                      int nAdditionalParams, LPCTSTR szCaptureSourceFileName,
                                                      unsigned int uiCaptureSourceFileLine,
                                                      const zelkString& strCaptureString)
{
    const zelkString strSubSystem = GetSubSystemName();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    CapturePacket* pPacket =
        pFactory != nullptr ? pFactory->GetNewCapturePacket(EventPacket::CAPTURE_PACKET_ID, strSubSystem.c_str())
                            : nullptr;
    if (pPacket == nullptr)
        return nullptr;
    pPacket->SetSubSystemName(strSubSystem.c_str());
    pPacket->SetClassName(GetClassName().c_str());
    pPacket->SetFileName(StripSourceDirectory(szCaptureSourceFileName).c_str());
    pPacket->SetUniqueName(GetUniqueName().c_str());
    pPacket->SetAdditionalParams(nAdditionalParams);
    pPacket->SetLineNum(static_cast<LONG>(uiCaptureSourceFileLine));
    pPacket->SetCaptureLevel(eCaptureLevel);
    pPacket->SetTimeStamp(SupportFunc::GetCurrentTimeStamp());
    pPacket->SetOutputMessage(strCaptureString.c_str());
    return pPacket;
}

namespace
{

std::atomic<std::uint64_t> g_nErrorCount(0);
std::mutex g_errorNotesLock;
std::condition_variable g_errorNoted;
std::vector<CaptureSupport::ErrorNote> g_errorNotes;

} // namespace

std::uint64_t CaptureSupport::GetErrorCount()
{
    return g_nErrorCount.load();
}

std::vector<CaptureSupport::ErrorNote> CaptureSupport::GetFirstErrors()
{
    std::lock_guard<std::mutex> lock(g_errorNotesLock);
    return g_errorNotes;
}

std::uint64_t CaptureSupport::WaitForMoreErrors(std::uint64_t nSeen, int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(g_errorNotesLock);
    g_errorNoted.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [nSeen] { return g_nErrorCount.load() > nSeen; });
    return g_nErrorCount.load();
}

void CaptureSupport::NoteError(CapturePacket* pPacket)
{
    {
        std::lock_guard<std::mutex> lock(g_errorNotesLock);
        g_nErrorCount.fetch_add(1);
        if (g_errorNotes.size() < KEPT_ERROR_NOTES)
        {
            ErrorNote note;
            note.strFile = pPacket->GetFileName();
            note.nLine = pPacket->GetLineNum();
            note.strUniqueName = pPacket->GetUniqueName();
            note.strText = pPacket->GetOutputMessage();
            g_errorNotes.push_back(note);
        }
    }
    g_errorNoted.notify_all();
}

void CaptureSupport::PostCaptureMessage(CapturePacket* pPacket)
{
    if (pPacket == nullptr)
        return;
    try
    {
        if (pPacket->GetCaptureLevel() == CaptureLevelType::CAPTURE_LEVEL_ERROR_SHUTDOWN)
        {
            pPacket->SetCaptureLevel(CaptureLevelType::CAPTURE_LEVEL_ERROR);
            pPacket->SetShutdownRequested(true);
        }
        if (pPacket->GetCaptureLevel() == CaptureLevelType::CAPTURE_LEVEL_ERROR)
            NoteError(pPacket);
        ThreadBase* pCaptureThread = m_captureThread.Get();
        CaptureConfigType* pConfig = nullptr;
        {
            ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
            pConfig = m_pconfig;
        }
        if (pCaptureThread == nullptr || pConfig == nullptr)
        {
            PrintFallbackLine(pPacket);
            delete pPacket;
            return;
        }
        if (RulesListType* pRules = pConfig->GetRules())
        {
            const int nRules = pRules->GetRuleLength();
            for (int nRule = 0; nRule < nRules; ++nRule)
            {
                CaptureConfigRuleType* pRule = pRules->GetRule(nRule);
                const int nSubRules = pRule != nullptr ? pRule->GetSubRuleLength() : 0;
                for (int nSub = 0; nSub < nSubRules; ++nSub)
                {
                    if (ProcessPacketIfMatchFound(pRule->GetSubRule(nSub), pPacket))
                        break;
                }
            }
        }
        const LONG nLevel = pPacket->GetCaptureLevel();
        if (nLevel == CaptureLevelType::CAPTURE_LEVEL_MARKPOINT || nLevel == CaptureLevelType::CAPTURE_LEVEL_ERROR)
            PostToCaptureThread(pPacket, false);
        else
            delete pPacket;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

bool CaptureSupport::ProcessPacketIfMatchFound(CaptureConfigSubRuleType* pSubRule, CapturePacket* pPacket)
{
    if (pSubRule == nullptr || pPacket == nullptr)
        return false;
    try
    {
        const zelkString strClass = pPacket->GetClassName();
        const zelkString strExact = pSubRule->GetIsExactKindOf();
        if (!strExact.empty() && !Torvik::IsExactKindOf(strClass.c_str(), strExact.c_str()))
            return false;
        const zelkString strKind = pSubRule->GetIsKindOf();
        if (!strKind.empty() && !Torvik::IsKindOf(strClass.c_str(), strKind.c_str()))
            return false;
        const zelkString strUnique = pSubRule->GetUniqueName();
        if (!strUnique.empty() && strUnique != pPacket->GetUniqueName())
            return false;
        const zelkString strSubSystem = pSubRule->GetSubSystem();
        if (!strSubSystem.empty() && strSubSystem != pPacket->GetSubSystemName())
            return false;
        if (!LevelListed(pSubRule, pPacket->GetCaptureLevel()))
            return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MessageBox(nullptr, "Unhandled exception caught in CaptureSupport::ProcessPacketIfMatchFound()! - Part 1",
                   kCaptureSupportCriticalError, 31);
    }
    zelkString strOutput;
    try
    {
        strOutput = pSubRule->GetOutput();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MessageBox(nullptr, "Unhandled exception caught in CaptureSupport::ProcessPacketIfMatchFound()! - Part 2",
                   kCaptureSupportCriticalError, 31);
    }
    try
    {
        if (!strOutput.empty())
            CaptureThread::WriteCaptureLineToFile(strOutput.c_str(), BuildCaptureRecord(pPacket).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MessageBox(nullptr, "Unhandled exception caught in CaptureThread::ProcessPacketIfMatchFound()! - Part 3",
                   kCaptureSupportCriticalError, 31);
    }
    return true;
}

zelkString CaptureSupport::RecordText(const zelkString& strText)
{
    return XMLDataWrapper::AddXMLStringTags(XMLDataWrapper::EnsureValidXMLString(strText));
}

zelkString CaptureSupport::BuildCaptureRecord(CapturePacket* pPacket)
{
    // The names come from configuration and callers: escaped like the message, so that no
    // name can break the capture file.
    const zelkString strLevel = CaptureLevelType(static_cast<int>(pPacket->GetCaptureLevel())).StringOf();
    zelkString strRecord;
    strRecord.Format("<Capture><Msg>%s</Msg><Time>%s</Time><File>%s</File><SubSystem>%s</SubSystem>"
                     "<UniqueName>%s</UniqueName><Class>%s</Class><Line>%d</Line><Level>%s</Level></Capture>",
                     RecordText(pPacket->GetOutputMessage()).c_str(), pPacket->GetFormattedTime().c_str(),
                     RecordText(pPacket->GetFileName()).c_str(), RecordText(pPacket->GetSubSystemName()).c_str(),
                     RecordText(pPacket->GetUniqueName()).c_str(), RecordText(pPacket->GetClassName()).c_str(),
                     static_cast<int>(pPacket->GetLineNum()), strLevel.c_str());
    return strRecord;
}

void CaptureSupport::PrintFallbackLine(CapturePacket* pPacket)
{
    // Only the line number is formatted: the texts may hold '%' and are printed whole.
    const std::string strLine = "Capture Thread not running :: (" + std::string(pPacket->GetFormattedTime()) + ") " +
                                std::string(Torvik::GetShortClassName(pPacket->GetClassName().c_str())) + " [ " +
                                std::string(pPacket->GetFileName()) + "(" + std::to_string(pPacket->GetLineNum()) +
                                "), " + std::string(pPacket->GetUniqueName()) + " ] " +
                                std::string(pPacket->GetOutputMessage()) + " \n\n ";
    std::fwrite(strLine.data(), 1, strLine.size(), stdout);
    std::fflush(stdout);
}

void CaptureSupport::SetSubSystemName(LPCTSTR szSubSystemName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strSubSystemName = szSubSystemName;
}

void CaptureSupport::SetClassName(LPCTSTR szClassName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strClassName = szClassName;
}

void CaptureSupport::SetUniqueName(LPCTSTR szUniqueName)
{
    ZelkQuor::AutoWriteLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    m_strUniqueName = szUniqueName;
}

zelkString CaptureSupport::GetSubSystemName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strSubSystemName;
}

zelkString CaptureSupport::GetClassName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strClassName;
}

zelkString CaptureSupport::GetUniqueName()
{
    ZelkQuor::AutoReadLock<ZelkQuor::SyncMutex> lock(m_pThreadGuard);
    return m_strUniqueName;
}

void CaptureSupport::SetCaptureThread(ThreadBase* pThread)
{
    m_captureThread.Set(pThread);
}

bool CaptureSupport::PostToCaptureThread(EventPacket* pPacket, bool bPriority)
{
    return m_captureThread.Post(pPacket, bPriority);
}

bool CaptureSupport::CallCaptureThread(const std::function<void(ThreadBase&)>& fnCall)
{
    return m_captureThread.Call(fnCall);
}

ThreadBase* CaptureSupport::GetCaptureThread()
{
    return m_captureThread.Get();
}

void CaptureSupport::SetEnableDebugCapture(bool bEnable)
{
    m_bEnableDebugCapture = bEnable;
}

bool CaptureSupport::GetEnableDebugCapture()
{
    return m_bEnableDebugCapture;
}

void CaptureSupport::SetEnableNormalCapture(bool bEnable)
{
    m_bEnableNormalCapture = bEnable;
}

bool CaptureSupport::GetEnableNormalCapture()
{
    return m_bEnableNormalCapture;
}

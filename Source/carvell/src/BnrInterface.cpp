#include "BnrInterface.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "AppLogging.h"
#include "ServerSupport.h"
#include "carvell.h"

std::atomic<BnrInterface*> BnrInterface::pInterfaceClassPtr(nullptr);
std::atomic<bool> BnrInterface::m_BNR_InterfaceShutdown(false);
std::atomic<bool> BnrInterface::m_bBnrInterfaceThreadExited(false);
std::atomic<int> BnrInterface::m_CS_DataStructures_locked(0);

pthread_mutex_t m_BnrInterfaceQueue_lock;
pthread_mutex_t m_BnrInterfaceMessage_lock;
pthread_cond_t m_BnrInterfaceMessage_cond;
pthread_mutex_t m_BnrInterfaceDataStructs_lock = PTHREAD_MUTEX_INITIALIZER;

namespace
{

const char BNR_INTERFACE_SOURCE[] = "src/BnrInterface";
const char PLIX_SECTION[] = "PLIX-ConfigurationData";
const char STATUS_SECTION[] = "Status";
const char ABSENT_ROW[] = "999999";
const char CONFIGURATION_ERROR_KEY[] = "Cash Hardware Configuration Error";

const int NOTE_KEYS = 9;
const int OPEN_ATTEMPTS = 5;
const unsigned long OPEN_COUNTDOWN_STEP_MS = 1000;
const unsigned long FIRST_OPEN_TIMEOUT_MS = 5000;
const unsigned long REOPEN_TIMEOUT_MS = 1000;

// The row keys after the denomination, in the order of RecyclerLevelConfig's fields.
const char* const RECYCLER_FIELD_KEYS[] = {"Recycler%02d:Recycler", "Recycler%02d:LowLevel", "Recycler%02d:ErrorLevel",
                                           "Recycler%02d:FullLevel", "Recycler%02d:FloatLevel"};

int32_t* RecyclerField(RecyclerLevelConfig& row, int nField)
{
    int32_t* const fields[] = {&row.Recycler, &row.LowLevel, &row.ErrorLevel, &row.FullLevel, &row.FloatLevel};
    return fields[nField];
}

zelkString NumberedKey(const char* szFormat, int nNumber)
{
    zelkString strKey;
    strKey.Format(szFormat, nNumber);
    return strKey;
}

zelkString ReadProperty(const zelkString& strSection, const zelkString& strKey, const char* szDefault)
{
    zelkString strValue;
    GetPropertiesFileValue(strKey, strValue, szDefault, strSection);
    return strValue;
}

// A properties value as a base-10 integer: leading blanks and a sign are allowed and the
// reading stops at the first other character. A text without digits reads as 0, with a
// line that names it.
int32_t PropertyInteger(const zelkString& strValue, const zelkString& strSection, const zelkString& strKey)
{
    const char* szText = strValue.c_str();
    char* pEnd = nullptr;
    errno = 0;
    const long lValue = std::strtol(szText, &pEnd, 10);
    if (pEnd == szText)
    {
        AppLog(LogWarning, BNR_INTERFACE_SOURCE, __LINE__, "Configuration Value is not a Number, Reading 0 : [%s] %s = '%s'",
               strSection.c_str(), strKey.c_str(), szText);
        return 0;
    }
    if (errno == ERANGE || lValue > INT32_MAX || lValue < INT32_MIN)
    {
        AppLog(LogWarning, BNR_INTERFACE_SOURCE, __LINE__, "Configuration Value out of Range, Reading 0 : [%s] %s = '%s'",
               strSection.c_str(), strKey.c_str(), szText);
        return 0;
    }
    return static_cast<int32_t>(lValue);
}

} // namespace

void* gblRedirect_BnrInterfaceWorkerThread(void* pInterface)
{
    BnrInterface::BnrInterfaceThreadMain(pInterface);
    return nullptr;
}

BnrInterface::BnrInterface(BnrResultCallback pControlCallback, NoteJournal& noteJournal, unsigned long ulCallbackGuardWaitMs)
    : m_eClientCommandInProgress(CMT_UNKNOWN), m_eInterfaceStatus(BNR_INITIALIZING), m_InterfaceThread(),
      m_pControlCallback(nullptr), m_CurrencyCode(), m_BnrResult(0), m_BnrResult_ForceCompletionTimeoutValue(0),
      m_OpComplete_BnrResult(0), m_bCancelAllowed(false), m_GetSystemStatus_valid(false), m_GetStatus_valid(false),
      m_QueryCashUnit_valid(false), m_QueryDenominations_valid(false), m_bResetRequestedByClient(false), m_bRecoveryResetStarted(false),
      m_bStartupRecoveryRunning(false), m_bCheckNextCashInEnd(false),
      m_MaintenanceCompletionResult(0),
      m_TotalCollected(0), m_CollectedNoteCount(0), m_bNonRecoverableHardwareError(false), m_bHardwareError(false),
      m_bCashAvailable(false), m_bCancelIssued(false), m_bHardwareConfigurationUpdated(false),
      m_iHardwareErrorCount(0), m_iHardwareWarningCount(0), m_bMaxBillsAccepted(false), m_RecyclerConfig(),
      m_TimeoutInMs(0), m_ulTimeoutExpiry(0), m_bCurrentOpertaionCompleted(false), m_bCollectionStarted(false),
      m_bNotesConfigured(false), m_bRecyclersConfigured(false), m_bDeviceNotOnLine(true), m_bDeviceStatusChanged(false),
      m_bDeviceOffLine(false), m_bAutoResetDisabled(false), m_bSendDetailedStatus(false), m_bClientConnected(false),
      m_bSendHardwareUpdateToClient(false), m_iDenominationCount(1), m_DenominationTotals(), m_CollectedNotes(),
      m_CollectedNotesSecondary(), m_iCashBoxBills(0), m_iCashBoxValue(0), m_bTotalsQueryNotValid(true),
      m_bTotalsStale(true), m_noteJournal(noteJournal), m_ulCallbackGuardWaitMs(ulCallbackGuardWaitMs), m_pTempSystemStatus(new T_BnrSystemStatus()),
      m_pTempBaseStatus(new T_BnrBaseStatus()), m_pTempCashUnit(new T_XfsCashUnit()),
      m_pTempDenominationList(new T_BnrDenominationList()), m_pResetQueryCashUnit(new T_XfsCashUnit()),
      m_pConfigurationQueryCashUnit(new T_XfsCashUnit())
{
    UpdatePropertiesFile("Status", "Initializing", STATUS_SECTION);
    UpdatePropertiesFile("LastHardwareError", "N/A", STATUS_SECTION);

    m_pControlCallback = pControlCallback;
    pInterfaceClassPtr = this;
    m_eInterfaceStatus = BNR_INITIALIZING;
    m_bDeviceNotOnLine = true;

    // The vendor library takes a three-letter code and its NUL; a longer configured code is
    // cut, never written past the field.
    m_sCurrencyCode = gConfiguredPlixLocalCurrency;
    std::snprintf(m_CurrencyCode, sizeof(m_CurrencyCode), "%s", m_sCurrencyCode.c_str());

    m_bHardwareError = false;
    ClearErrorCondition();

    m_BnrResult = 0;
    m_BnrResult_ForceCompletionTimeoutValue = 0;
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "m_BnrResult_ForceCompletionTimeoutValue = %d ( L:%u )",
           m_BnrResult_ForceCompletionTimeoutValue.load(), static_cast<unsigned>(__LINE__));

    std::memset(&m_OpComplete_CashInEnd, 0, sizeof(m_OpComplete_CashInEnd));
    std::memset(&m_OpComplete_CashDispensed, 0, sizeof(m_OpComplete_CashDispensed));
    std::memset(&m_GetSystemStatus, 0, sizeof(m_GetSystemStatus));
    std::memset(&m_GetStatus, 0, sizeof(m_GetStatus));
    std::memset(&m_QueryCashUnit, 0, sizeof(m_QueryCashUnit));
    std::memset(&m_QueryDenominations, 0, sizeof(m_QueryDenominations));
    m_TimeoutInMs = 0;
    m_ulTimeoutExpiry = GetSystemTimeValue();
    m_bCurrentOpertaionCompleted = false;
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "m_BnrResult_ForceCompletionTimeoutValue = %d ( L:%u )",
           m_BnrResult_ForceCompletionTimeoutValue.load(), static_cast<unsigned>(__LINE__));

    m_bCollectionStarted = false;
    m_iHardwareErrorCount = 0;
    m_sHardwareErrors.clear();
    m_iHardwareWarningCount = 0;
    m_sHardwareWarnings.clear();

    InitializeConfigInformation(m_sCurrencyCode);

    m_bCancelAllowed = false;
    m_bMaxBillsAccepted = false;
    m_bResetRequestedByClient = false;
    m_bBnrInterfaceThreadExited = false;
    m_BNR_InterfaceShutdown = false;
    m_TotalCollected = 0;
    m_CollectedNoteCount = 0;

    pthread_mutex_init(&m_BnrInterfaceQueue_lock, nullptr);
    // The waits of the interface thread are measured on the monotonic clock.
    CreateMonotonicCondition(&m_BnrInterfaceMessage_lock, &m_BnrInterfaceMessage_cond);

    const int nResult = pthread_create(&m_InterfaceThread, nullptr, gblRedirect_BnrInterfaceWorkerThread, this);
    if (nResult != 0)
    {
        LogAndRecordFailure(BNR_INTERFACE_SOURCE, __LINE__, "Error %li Starting BNR Interface Thread",
                            static_cast<long>(nResult));
        m_eInterfaceStatus = BNR_CRITICAL_ERROR;
        AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "Setting Interface Status to : %s",
               ConvertBnrInterfaceStatusToString(m_eInterfaceStatus));
        return;
    }
    // Never joined: it ends with the shut-down command or with the process.
    pthread_detach(m_InterfaceThread);
}

BnrInterface::~BnrInterface()
{
    BnrInterface* pThis = this;
    pInterfaceClassPtr.compare_exchange_strong(pThis, nullptr);
}

void BnrInterface::InitializeConfigInformation(zelkString strCurrencyCode)
{
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeConfigInformation( %s ) Started...",
           strCurrencyCode.c_str());
    std::memset(m_DenominationTotals, 0, sizeof(m_DenominationTotals));
    std::memset(m_CollectedNotes, 0, sizeof(m_CollectedNotes));
    std::memset(m_CollectedNotesSecondary, 0, sizeof(m_CollectedNotesSecondary));
    std::memset(m_RecyclerConfig, 0, sizeof(m_RecyclerConfig));
    m_iCashBoxBills = 0;
    m_iCashBoxValue = 0;
    m_bTotalsQueryNotValid = true;
    m_bTotalsStale = true;
    m_iDenominationCount = 1;
    m_bRecyclersConfigured = false;
    m_bNotesConfigured = false;

    // The note list ends at the first zero, missing or unreadable value.
    for (int nNote = 1; nNote <= NOTE_KEYS; ++nNote)
    {
        const zelkString strKey = NumberedKey("Note%02d:Denomination", nNote);
        const int32_t nValue = PropertyInteger(ReadProperty(strCurrencyCode, strKey, "0"), strCurrencyCode, strKey);
        if (nValue == 0)
            break;
        m_bNotesConfigured = true;
        m_DenominationTotals[m_iDenominationCount].Value = static_cast<uint32_t>(nValue);
        m_CollectedNotes[m_iDenominationCount].Value = static_cast<uint32_t>(nValue);
        m_CollectedNotesSecondary[m_iDenominationCount].Value = static_cast<uint32_t>(nValue);
        ++m_iDenominationCount;
    }

    ReadRecyclerRows(strCurrencyCode);

    const zelkString strLocalCurrency = ReadProperty(PLIX_SECTION, "LocalCurrency", "");
    if (!strLocalCurrency.empty())
    {
        if (strLocalCurrency != strCurrencyCode)
            TriggerNonRecoverableHardwareError(CONFIGURATION_ERROR_KEY, "Currency codes do not match", strLocalCurrency,
                                               strCurrencyCode);
        else
        {
            for (int nKey = 1; nKey <= RECYCLER_CONFIG_ROWS; ++nKey)
            {
                if (!ApplyRecyclerOverride(nKey))
                    break;
            }
        }
    }
    AdjustFloatLevel();
}

void BnrInterface::ReadRecyclerRows(const zelkString& strSection)
{
    for (int nRow = 1; nRow <= RECYCLER_CONFIG_ROWS; ++nRow)
    {
        const zelkString strKey = NumberedKey("Recycler%02d:Denomination", nRow);
        const zelkString strDenomination = ReadProperty(strSection, strKey, ABSENT_ROW);
        if (strDenomination == ABSENT_ROW)
        {
            AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "Recycler Row %d Not Configured, Skipped", nRow);
            continue;
        }
        m_bRecyclersConfigured = true;
        RecyclerLevelConfig& row = m_RecyclerConfig[nRow - 1];
        row.Denomination = PropertyInteger(strDenomination, strSection, strKey);
        for (int nField = 0; nField < 5; ++nField)
        {
            const zelkString strFieldKey = NumberedKey(RECYCLER_FIELD_KEYS[nField], nRow);
            *RecyclerField(row, nField) = PropertyInteger(ReadProperty(strSection, strFieldKey, "0"), strSection, strFieldKey);
        }
    }
}

bool BnrInterface::ApplyRecyclerOverride(int nKey)
{
    const zelkString strKey = NumberedKey("Recycler%02d:Denomination", nKey);
    const zelkString strDenomination = ReadProperty(PLIX_SECTION, strKey, "");
    // One character is no denomination of this lane.
    if (strDenomination.size() < 2)
        return true;
    const int32_t nDenomination = PropertyInteger(strDenomination, PLIX_SECTION, strKey);
    RecyclerLevelConfig* pRow = nullptr;
    for (RecyclerLevelConfig& row : m_RecyclerConfig)
    {
        if (row.Denomination == nDenomination)
        {
            pRow = &row;
            break;
        }
    }
    if (pRow == nullptr)
    {
        zelkString strText;
        strText.Format("Denomination for Index: %d Does not match %d vs %d", nKey - 1, nDenomination,
                       m_RecyclerConfig[nKey - 1].Denomination);
        TriggerNonRecoverableHardwareError(CONFIGURATION_ERROR_KEY, "Denomination List Incorrect", strText, "");
        return false;
    }
    m_bRecyclersConfigured = true;
    for (int nField = 0; nField < 5; ++nField)
    {
        const zelkString strFieldKey = NumberedKey(RECYCLER_FIELD_KEYS[nField], nKey);
        const zelkString strValue = ReadProperty(PLIX_SECTION, strFieldKey, "");
        if (!strValue.empty())
            *RecyclerField(*pRow, nField) = PropertyInteger(strValue, PLIX_SECTION, strFieldKey);
    }
    return true;
}

void BnrInterface::AdjustFloatLevel()
{
    // Only the first row is looked at.
    RecyclerLevelConfig& row = m_RecyclerConfig[0];
    if (!m_bRecyclersConfigured || row.LowLevel < row.FloatLevel)
        return;
    AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "Adjusting Float Level for denomination %u from %u to %u",
           static_cast<unsigned>(row.Denomination), static_cast<unsigned>(row.FloatLevel),
           static_cast<unsigned>(row.LowLevel + 1));
    row.FloatLevel = row.LowLevel + 1;
}

int BnrInterface::AddInterfaceMessageAndSetEvent(ControlMessagePacket* pPacket)
{
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "Adding Packet Input Queue : %s", pPacket->pMessageText->c_str());
    BnrInterface* pInterface = pInterfaceClassPtr.load();
    if (pInterface == nullptr)
    {
        LogAndRecordFailure(BNR_INTERFACE_SOURCE, __LINE__, "No Interface Class to take Packet : %s",
                            ReturnControlMessageTypeString(pPacket->eMessageType));
        return 0;
    }
    ControlMessagePacketPtr pCopy(CopyControlMessagePacket(*pPacket));
    pthread_mutex_lock(&m_BnrInterfaceQueue_lock);
    AppLog(LogFine, BNR_INTERFACE_SOURCE, __LINE__, "Adding Packet to BNR Interface Queue = Queued:%d, '%s'",
           static_cast<int>(pInterface->m_InterfaceQueue.size()), pPacket->pMessageText->c_str());
    pInterface->m_InterfaceQueue.push_back(std::move(pCopy));
    pthread_mutex_unlock(&m_BnrInterfaceQueue_lock);
    SignalInterfaceThread();
    return 0;
}

void BnrInterface::SignalInterfaceThread()
{
    AppLogLockTrace(BNR_INTERFACE_SOURCE, __LINE__, "Locking Mutex: m_BnrInterfaceMessage_lock");
    pthread_mutex_lock(&m_BnrInterfaceMessage_lock);
    AppLogLockTrace(BNR_INTERFACE_SOURCE, __LINE__, "Signaling Condition: m_BnrInterfaceMessage_cond");
    pthread_cond_signal(&m_BnrInterfaceMessage_cond);
    AppLogLockTrace(BNR_INTERFACE_SOURCE, __LINE__, "UnLocking Mutex: m_BnrInterfaceMessage_unlock");
    pthread_mutex_unlock(&m_BnrInterfaceMessage_lock);
}

bool BnrInterface::GetNextInterfaceMessageFromQueue(ControlMessagePacket* pOut)
{
    pthread_mutex_lock(&m_BnrInterfaceQueue_lock);
    if (m_InterfaceQueue.empty())
    {
        pthread_mutex_unlock(&m_BnrInterfaceQueue_lock);
        return false;
    }
    CopyControlMessagePacketInto(*m_InterfaceQueue.front(), *pOut);
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "  Input Control Message,'%s'", pOut->pMessageText->c_str());
    m_InterfaceQueue.pop_front();
    pthread_mutex_unlock(&m_BnrInterfaceQueue_lock);
    return true;
}

int BnrInterface::InitializeHardware(zelkString /*strCaller*/)
{
    AppLog(LogFine, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeHardware");
    SetCompletionTimeout(FIRST_OPEN_TIMEOUT_MS, "InitializeHardware Default", true);
    BnrCtlL32_init();
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeHardware() - Calling bnr_Open()");
    m_BnrResult = bnr_Open(operationCompleteOccured, statusOccured, intermediateOccured);
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeHardware() - bnr_Open() m_BnrResult = %s",
           BnrResultText(m_BnrResult).c_str());

    if (m_BnrResult < 0)
    {
        AppLog(LogHardwareError, BNR_INTERFACE_SOURCE, __LINE__, "carvell:Open Error: bnr_Open() failed m_BnrResult = %s",
               BnrResultText(m_BnrResult).c_str());
        AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__,
               "BnrInterface::InitializeHardware() - Implementing Recovery Procedures for Error m_BnrResult = %s",
               BnrResultText(m_BnrResult).c_str());
        if (!RetryOpen())
            m_bNonRecoverableHardwareError = true;
    }

    if (m_bNonRecoverableHardwareError)
    {
        m_eInterfaceStatus = BNR_INITIALIZATION_ERROR;
        m_bHardwareError = true;
        const char* szName = ConvertBnrDefineToString(m_BnrResult);
        pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
        m_sHardwareErrorKey.Format("InterfaceError:%s", szName);
        m_sHardwareErrorParm1 = "Startup Interface Error";
        m_sHardwareErrorParm2 = szName;
        m_sHardwareErrorParm3.clear();
        pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    }
    AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeHardware() - Done");
    return m_BnrResult;
}

bool BnrInterface::RetryOpen()
{
    for (int nAttempt = 1; nAttempt <= OPEN_ATTEMPTS; ++nAttempt)
    {
        for (int nCountdown = 5; nCountdown >= 3; --nCountdown)
        {
            AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "Error Recovery Loop Count = %d, Kill and Reload in %d seconds",
                   nAttempt, nCountdown);
            Sleep(DesignWait(OPEN_COUNTDOWN_STEP_MS));
        }
        AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface:: Calling bnr_Close()");
        m_BnrResult = bnr_Close();
        AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::bnr_Close() -  m_BnrResult = %s",
               BnrResultText(m_BnrResult).c_str());
        AppLog(LogHardwareError, BNR_INTERFACE_SOURCE, __LINE__,
               "carvell:KillAndReload() Called prior to open retry attempt %d", nAttempt - 1);
        for (int nCountdown = 10; nCountdown >= 6; --nCountdown)
        {
            AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "Error Recovery Loop Count = %d, Retry in %d seconds",
                   nAttempt, nCountdown);
            Sleep(DesignWait(OPEN_COUNTDOWN_STEP_MS));
        }
        BnrCtlL32_init();
        AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeHardware() - Retry Open Command");
        SetCompletionTimeout(REOPEN_TIMEOUT_MS, "bnr_Open()", true);
        m_BnrResult = bnr_Open(operationCompleteOccured, statusOccured, intermediateOccured);
        AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "BnrInterface::InitializeHardware() - bnr_Open() m_BnrResult = %s",
               BnrResultText(m_BnrResult).c_str());
        if (m_BnrResult >= 0)
        {
            AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__,
                   "First Command Hack - Calling bnr_SetDateTime() After bnr_Open() Successful");
            m_BnrResult = bnr_SetDateTime(static_cast<int64_t>(std::time(nullptr)));
            AppLog(LogImportant, BNR_INTERFACE_SOURCE, __LINE__, "First Command Hack - bnr_SetDateTime() m_BnrResult = %s",
                   BnrResultText(m_BnrResult).c_str());
            if (m_BnrResult >= 0)
                return true;
        }
        AppLog(LogHardwareError, BNR_INTERFACE_SOURCE, __LINE__,
               "carvell:Open Error on Retry:%d: bnr_Open() failed m_BnrResult = %s", nAttempt - 1,
               BnrResultText(m_BnrResult).c_str());
    }
    return false;
}

void BnrInterface::SetCompletionTimeout(unsigned long ulTimeoutInMs, zelkString strLabel, bool bClearAwaitedId)
{
    AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__, "SetCompletionTimeout() = %lu, %s", ulTimeoutInMs, strLabel.c_str());
    m_TimeoutInMs = static_cast<uint32_t>(ulTimeoutInMs);
    // The millisecond clock wraps after 2^32 ms; so does the expiry.
    m_ulTimeoutExpiry = GetSystemTimeValue() + static_cast<uint32_t>(DesignWait(ulTimeoutInMs));
    m_bCurrentOpertaionCompleted = false;
    const int32_t nAwaitedId = m_BnrResult_ForceCompletionTimeoutValue;
    if (bClearAwaitedId)
    {
        AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__,
               "CLEAR m_BnrResult_ForceCompletionTimeoutValue %ul ( L:%u ) on SetCompletionTimeout()",
               static_cast<unsigned>(nAwaitedId), static_cast<unsigned>(__LINE__));
        m_BnrResult_ForceCompletionTimeoutValue = 0;
    }
    else if (nAwaitedId != 0)
    {
        AppLog(LogNormal, BNR_INTERFACE_SOURCE, __LINE__,
               "Preserving m_BnrResult_ForceCompletionTimeoutValue %ul ( L:%u ) on SetCompletionTimeout()",
               static_cast<unsigned>(nAwaitedId), static_cast<unsigned>(__LINE__));
    }
}

void BnrInterface::RememberCompletion(int32_t nIdentificationId)
{
    std::lock_guard<std::mutex> lock(m_CompletedIdsLock);
    m_CompletedIds.push_back(nIdentificationId);
    if (m_CompletedIds.size() > COMPLETED_IDS_KEPT)
        m_CompletedIds.pop_front();
}

bool BnrInterface::TakeRememberedCompletion(int32_t nIdentificationId)
{
    std::lock_guard<std::mutex> lock(m_CompletedIdsLock);
    for (auto it = m_CompletedIds.begin(); it != m_CompletedIds.end(); ++it)
    {
        if (*it == nIdentificationId)
        {
            m_CompletedIds.erase(it);
            return true;
        }
    }
    return false;
}

bool BnrInterface::EndOperationStart(int32_t nIdentificationId, bool bStarted)
{
    std::lock_guard<std::mutex> lock(m_CompletedIdsLock);
    if (!m_bStartingOperation)
        return false;
    m_bStartingOperation = false;
    const auto& came = m_CompletedWhileStarting;
    const bool bCame = bStarted ? std::find(came.begin(), came.end(), nIdentificationId) != came.end() : !came.empty();
    m_CompletedWhileStarting.clear();
    if (bCame)
    {
        if (bStarted)
            m_BnrResult_ForceCompletionTimeoutValue = 0;
        m_bCurrentOpertaionCompleted = true;
    }
    return bCame;
}

namespace
{
// Set while the running thread is the library's callback thread.
thread_local bool t_bOnLibraryCallbackThread = false;
} // namespace

BnrInterface::LibraryCallbackScope::LibraryCallbackScope() : m_bWasMarked(t_bOnLibraryCallbackThread)
{
    t_bOnLibraryCallbackThread = true;
}

BnrInterface::LibraryCallbackScope::~LibraryCallbackScope()
{
    t_bOnLibraryCallbackThread = m_bWasMarked;
}

bool BnrInterface::OnLibraryCallbackThread()
{
    return t_bOnLibraryCallbackThread;
}

zelkString BnrInterface::BnrResultText(long lResult)
{
    const int32_t nResult = static_cast<int32_t>(lResult);
    const uint32_t ulMagnitude = nResult < 0 ? 0u - static_cast<uint32_t>(nResult) : static_cast<uint32_t>(nResult);
    zelkString strText;
    strText.Format("%d, 0x%04X : %s", nResult, ulMagnitude, ConvertBnrDefineToString(nResult));
    return strText;
}

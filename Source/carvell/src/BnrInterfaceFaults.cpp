// BnrInterface's error condition and report lists: the fault record, the
// <ReportedWarningsAndErrors> fragment, the non-recoverable latch and the busy answer.
#include "BnrInterface.h"

#include "AppLogging.h"
#include "NoteRecyclerProtocol.h"
#include "carvell.h"

namespace
{

const char FAULTS_SOURCE[] = "src/BnrInterface";
const char FAULT_BANNER[] = "******************************************************************";

} // namespace

bool BnrInterface::CheckForAndFormatHardwareError()
{
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    const bool bReported = CheckForAndFormatHardwareErrorLocked();
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    return bReported;
}

bool BnrInterface::CheckForAndFormatHardwareErrorLocked()
{
    if (!m_bHardwareError && !m_bNonRecoverableHardwareError)
        return false;
    const char* szKey = m_sHardwareErrorKey.c_str();
    const char* szParm1 = m_sHardwareErrorParm1.c_str();
    const char* szParm2 = m_sHardwareErrorParm2.c_str();
    const char* szParm3 = m_sHardwareErrorParm3.c_str();
    zelkString strMessage;
    strMessage.Format("<Message>Hardware Status Error : %s:%s:%s:%s</Message>", szKey, szParm1, szParm2, szParm3);
    zelkString strFields;
    strFields.Format("<Key>%s</Key><Parm1>%s</Parm1><Parm2>%s</Parm2><Parm3>%s</Parm3>", szKey, szParm1, szParm2, szParm3);
    m_iHardwareErrorCount = 1;
    m_sHardwareErrors = "<HardwareErrors><Error>";
    m_sHardwareErrors += strMessage;
    m_sHardwareErrors += strFields;
    m_sHardwareErrors += "</Error></HardwareErrors>";
    if (m_bNonRecoverableHardwareError)
        m_sHardwareErrors += "<NonRecoverableHardwareError>true</NonRecoverableHardwareError>";
    AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "%s", FAULT_BANNER);
    AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "*** Returning Hardware Error : %s ", szKey);
    AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "*** Detail: %s", m_sHardwareErrors.c_str());
    AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "%s", FAULT_BANNER);
    return true;
}

void BnrInterface::FormatWarningAndErrorData(zelkString& strOut, bool bLogFlag)
{
    strOut.clear();
    AppLog(LogNormal, FAULTS_SOURCE, __LINE__, "BnrInterface::FormatWarningAndErrorData(%1d) : '%s'", bLogFlag ? 1 : 0,
           strOut.c_str());
    // The lists are rewritten by the rebuild and the status report on other threads.
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    CheckForAndFormatHardwareErrorLocked();
    strOut = "<ReportedWarningsAndErrors>";
    if (m_iHardwareErrorCount != -1)
    {
        zelkString strCount;
        strCount.Format("<CountHardwareErrors>%d</CountHardwareErrors>", m_iHardwareErrorCount);
        strOut += strCount;
        strOut += m_sHardwareErrors;
        if (m_iHardwareErrorCount == 0 && m_iHardwareWarningCount != -1)
        {
            strCount.Format("<CountHardwareWarnings>%d</CountHardwareWarnings>", m_iHardwareWarningCount);
            strOut += strCount;
            strOut += m_sHardwareWarnings;
        }
    }
    strOut += m_sHardwareStatusNote;
    strOut += "</ReportedWarningsAndErrors>";
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    AppLog(LogNormal, FAULTS_SOURCE, __LINE__, "BnrInterface::FormatWarningAndErrorData(%1d) : '%s'", bLogFlag ? 1 : 0,
           strOut.c_str());
}

bool BnrInterface::TestForNonRecoverableHardwareError(bool bInitializing, long lResult, zelkString strFunction,
                                                      zelkString strOperation)
{
    if (static_cast<int32_t>(lResult) == -XFS_E_BUSY)
    {
        AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "Do Not Treat %s ( %d, 0x%04X ) as a NonRecoverableHardwareError *****",
               "XFS_E_BUSY", -XFS_E_BUSY, XFS_E_BUSY);
        return false;
    }
    zelkString strKey;
    strKey.Format("InterfaceError:%s", ConvertBnrDefineToString(m_BnrResult));
    TriggerNonRecoverableHardwareError(strKey, strFunction, strOperation, BnrResultText(lResult));
    m_eInterfaceStatus = bInitializing ? BNR_NOT_INITIALIZED : BNR_CRITICAL_ERROR;
    AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "Setting Interface Status to : %s",
           ConvertBnrInterfaceStatusToString(m_eInterfaceStatus));
    return true;
}

void BnrInterface::TriggerNonRecoverableHardwareError(zelkString strKey, zelkString strParm1, zelkString strParm2,
                                                      zelkString strParm3)
{
    m_eInterfaceStatus = BNR_INITIALIZATION_ERROR;
    AppLog(LogImportant, FAULTS_SOURCE, __LINE__, "Setting Interface Status to : %s",
           ConvertBnrInterfaceStatusToString(m_eInterfaceStatus));
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    m_bNonRecoverableHardwareError = true;
    m_bHardwareError = true;
    m_sHardwareErrorKey = strKey;
    m_sHardwareErrorParm1 = strParm1;
    m_sHardwareErrorParm2 = strParm2;
    m_sHardwareErrorParm3 = strParm3;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    LogAndRecordFailure(FAULTS_SOURCE, __LINE__, "Non Recoverable Error:  K:%s, P1:%s, P2:%s, p3:%s", strKey.c_str(),
                        strParm1.c_str(), strParm2.c_str(), strParm3.c_str());
}

void BnrInterface::ClearErrorCondition()
{
    if (m_bNonRecoverableHardwareError)
        return;
    m_bHardwareError = false;
    m_sHardwareErrorKey.clear();
    m_sHardwareErrorParm1.clear();
    m_sHardwareErrorParm2.clear();
    m_sHardwareErrorParm3.clear();
}

bool BnrInterface::SendDefaultResponseForErrorReturn(long lResult)
{
    if (static_cast<int32_t>(lResult) != -XFS_E_BUSY)
        return false;
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    const bool bErrorsReported = m_iHardwareErrorCount > 0;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    if (bErrorsReported)
    {
        ReportToControlTwice(CMT_INF_HARDWARE_BUSY, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_HARDWARE_BUSY"));
    }
    return true;
}

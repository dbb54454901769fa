// CaptureThread: mark points (the command channel of capture) and capture errors.
#include <exception>

#include "CapturePacket.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "DocumentManager.h"
#include "FactoryBase.h"
#include "MemoryManager.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerSupport.h"
#include "XMLDataWrapper.h"

namespace
{

const char kCaptureMarkPointsSourceFile[] = "CaptureMarkPoints.cpp";

// The mark points that flush, take one extract and reopen the files.
struct ExtractMarkPoint
{
    const char* szText;
    bool bCurrent;
    bool bPrior;
    CaptureThread::ExtractType eType;
};

const ExtractMarkPoint kExtractMarkPoints[] = {
    {"TakeExtract-Current", true, false, CaptureThread::EXTRACT_TYPE_SA_SCREEN},
    {"TakeExtract-Prior", false, true, CaptureThread::EXTRACT_TYPE_SA_SCREEN},
    {"TakeExtract-PeskSolicitedForceAll", true, true, CaptureThread::EXTRACT_TYPE_PESK_SOLICITED_FORCE_ALL},
    {"TakeExtract-PeskSolicited", true, true, CaptureThread::EXTRACT_TYPE_PESK_SOLICITED},
    {"TakeExtract-CurrentAndPrior", true, true, CaptureThread::EXTRACT_TYPE_SA_SCREEN},
    {"TakeExtract-Auto", true, true, CaptureThread::EXTRACT_TYPE_AUTOMATIC_MISC},
    {"TakeExtract-GreenButton", true, true, CaptureThread::EXTRACT_TYPE_GREEN_BUTTON},
    {"TakeExtract-GUIForced", true, true, CaptureThread::EXTRACT_TYPE_GUI_ERROR},
    {"TakeExtract-ForceAll", true, true, CaptureThread::EXTRACT_TYPE_FORCE_ALL},
};

const long kHandlerTakeExtract = 1;
const long kHandlerShutdown = 2;

} // namespace

void CaptureThread::SetTakeExtractID(int nExtractId)
{
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
        m_extract_id = nExtractId;
    }
    m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, kCaptureMarkPointsSourceFile, __LINE__,
                                  "Take Extract ID set to %d", nExtractId);
}

void CaptureThread::HandleCaptureMarkPoint(EventPacket* pEvent)
{
    CapturePacket* pPacket = dynamic_cast<CapturePacket*>(pEvent);
    if (pPacket == nullptr)
        return;
    try
    {
        const zelkString strText = pPacket->GetOutputMessage();
        if (strText.compare(0, 11, "TakeExtract") == 0 && CaptureSupport::GetEnableDebugCapture())
            DumpSealedHeap();
        if (strText == "StartNewTransaction")
        {
            StartNewTransaction();
            return;
        }
        if (strText == "TimerThreadStarted")
        {
            if (m_pTimerSupport)
                m_pTimerSupport->SetTimerImpl(static_cast<std::uint32_t>(CAPTURE_TIMER_ID),
                                              static_cast<std::uint32_t>(FlushTimerDelay),
                                              static_cast<std::uint32_t>(FlushTimerDelay), 2147483647);
            return;
        }
        for (const ExtractMarkPoint& entry : kExtractMarkPoints)
        {
            if (strText != entry.szText)
                continue;
            FlushWritesPendingToFile(true, true);
            TakeExtract(entry.bCurrent, entry.bPrior, entry.eType);
            ResetFilePointers(false);
            return;
        }
        if (strText == "TakeExtract-CurrentAtEndTransaction")
        {
            m_bTakeExtractAtEndTransaction = true;
            return;
        }
        if (strText.compare(0, 12, "SetPriority-") == 0)
            SetThreadPriorityLevel(ThreadPriorityType(strText.substr(12).c_str()));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void CaptureThread::DumpSealedHeap()
{
    DocumentManager* pManager = XMLDataWrapper::GetDocumentManager();
    zelkMemoryManager* pMemory = pManager != nullptr ? pManager->GetMemoryManager() : nullptr;
    if (pMemory != nullptr)
        pMemory->DumpSealedHeapContents(6, 18, SupportFunc::GetPlatformPath("..\\Capture\\SealedHeap_XMLData_Dump.dat"));
}

void CaptureThread::StartNewTransaction()
{
    CompactMemory();
    FlushWritesPendingToFile(true, false);
    if (m_bTakeExtractAtEndTransaction)
    {
        // The extract holds the transaction that has just ended.
        TakeExtract(true, false, EXTRACT_TYPE_SA_SCREEN);
        m_bTakeExtractAtEndTransaction = false;
    }
    m_filesInPreviousTransaction = m_filesInCurrentTransaction;
    m_filesInCurrentTransaction.clear();
    ClearPersistedList();
    m_nTransactionNumber = m_nTransactionNumber == INITIALIZING_FIRST_TRANSACTION
                               ? 0
                               : (m_nTransactionNumber + 1) % TransactionNumberMax;
    ResetFilePointers(true);
}

void CaptureThread::HandleCaptureError(EventPacket* pEvent)
{
    CapturePacket* pPacket = dynamic_cast<CapturePacket*>(pEvent);
    if (pPacket == nullptr)
        return;
    bool bTakeExtractRequired = false;
    bool bShutdownRequired = false;
    {
        // Other threads' capture lines wait while the handler or the message box runs.
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
        try
        {
            if (m_pCaptureHandler != nullptr)
            {
                ParameterList params;
                params.Add(pPacket->GetOutputMessage(), "OutputMessage");
                params.Add(pPacket->GetFormattedTime(), "FormattedTime");
                params.Add(pPacket->GetFileName(), "FileName");
                params.Add(pPacket->GetSubSystemName(), "SubSystemName");
                params.Add(pPacket->GetUniqueName(), "UniqueName");
                params.Add(pPacket->GetClassName(), "ClassName");
                params.Add(SupportFunc::GetStrValue(pPacket->GetLineNum()), "LineNum");
                params.Add(m_bExtractOnErrorOptional, "ExtractOnErrorOptional");
                params.Add(pPacket->GetShutdownRequested(), "ShutdownOnErrorOptional");
                const long nAnswer = m_pCaptureHandler->HandleCaptureError(params);
                if ((nAnswer & kHandlerTakeExtract) != 0)
                    bTakeExtractRequired = true;
                if ((nAnswer & kHandlerShutdown) != 0)
                    bShutdownRequired = pPacket->GetShutdownRequested();
            }
            else
            {
                zelkString strMessage;
                strMessage.Format("%s\n\nTime = %s\nFile = %s\nSubSystem = %s\nUniqueName = %s\nClass = %s\nLine = %d",
                                  pPacket->GetOutputMessage().c_str(), pPacket->GetFormattedTime().c_str(),
                                  pPacket->GetFileName().c_str(), pPacket->GetSubSystemName().c_str(),
                                  pPacket->GetUniqueName().c_str(), pPacket->GetClassName().c_str(),
                                  static_cast<int>(pPacket->GetLineNum()));
                if (m_bExtractOnErrorOptional)
                {
                    strMessage += "\n\n\nTake Extract and Send via Systems Management?\n\n";
                    bTakeExtractRequired = MessageBox(nullptr, strMessage.c_str(), "Critical Error", 95) == 129;
                }
                else
                {
                    MessageBox(nullptr, strMessage.c_str(), "Critical Error", 31);
                    bTakeExtractRequired = true;
                }
                bShutdownRequired = pPacket->GetShutdownRequested();
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    if (m_bInitialized && bTakeExtractRequired)
    {
        FlushWritesPendingToFile(true, true);
        TakeExtract(true, true, EXTRACT_TYPE_AUTOMATIC_ON_ERROR);
        ResetFilePointers(false);
    }
    if (bShutdownRequired)
        RequestShutdown();
}

void CaptureThread::RequestShutdown()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    ThreadBase* pRoot = GetGlobalRootThread();
    if (pFactory == nullptr || pRoot == nullptr)
        return;
    if (EventPacket* pRequest = pFactory->GetNewSimpleEventPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID,
                                                                  GetUniqueName().c_str(), "TERMINATE"))
        pRoot->PostMessage(pRequest, false);
}

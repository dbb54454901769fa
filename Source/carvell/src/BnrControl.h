// The control thread's object: the control input queue that every thread posts to, the
// pending-command buffer, the two buffering flags with who last set them, and the control
// state. There is one control object per process; it is created by the control thread.
#pragma once

#include <atomic>
#include <deque>

#include <pthread.h>

#include "ControlMessagePacket.h"
#include "ZelkString.h"

enum ControlClassStatus
{
    CSS_CRITICAL_ERROR = 9000,
    CSS_UNINITIALIZED,
    CSS_CONSTRUCTED,
    CSS_PARKED,
    CSS_READY_TO_INITIALIZE,
    CSS_ERROR_NON_RECOVERABLE_ERROR,
    CSS_ERROR_STATE_RESET_REQUIRED,
    CSS_IDLE_READY_FOR_COMMAND,
    CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS,
    CSS_PROCESSING_RESET_REQUEST,
    CSS_PENDING_APPLICATION_RESET,
    CSS_PENDING_CLIENT_COMMAND,
    CSS_INPUT_TRANSACTION_START_PENDING,
    CSS_INPUT_TRANSACTION_DISABLE_PENDING,
    CSS_INPUT_TRANSACTION_DISABLED,
    CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS,
    CSS_INPUT_TRANSACTION_ENABLE_PENDING,
    CSS_INPUT_TRANSACTION_ENABLED,
    CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS,
    CSS_INPUT_TRANSACTION_COMPLETE_PENDING,
    CSS_INPUT_TRANSACTION_MAX_BILLS_ACCEPTED,
    CSS_DISPENSE_PENDING,
    CSS_PRESENT_PENDING,
    CSS_SHUTDOWN_INITIATED,
    CSS_EXITED
};

// Signalled after every append to the control input queue; the control thread waits on it
// with a deadline, without a predicate. Created by the BnrControl constructor.
extern pthread_mutex_t m_BnrControlMessage_lock;
extern pthread_cond_t m_BnrControlMessage_cond;

// Locking: m_ControlInputQueue_lock guards both queues and both counts; the message lock is
// taken only after it has been released. The flags, their texts and the control state are
// used only on the control thread.
class BnrControl
{
public:
    // Sets pControlClassPtr; the state goes to CSS_CONSTRUCTED, then CSS_READY_TO_INITIALIZE.
    BnrControl();
    // Frees the messages still queued.
    virtual ~BnrControl();

    // The control thread's message loop, until gCloseDownControlThread is seen at the end of
    // a wait of at most 10 s. Returns 0.
    int StartProcessing();
    // Recognises a lane command text and logs the message. Control thread; the packet stays
    // the caller's. Returns 0.
    int ProcessControlInputMessage(ControlMessagePacket* pPacket);

    // Appends a copy of the packet to the control input queue and wakes the control thread.
    // Any thread; the packet stays the caller's. Always 0.
    static int AddMessagePacketAndSetEvent(ControlMessagePacket* pPacket);
    // Takes the oldest packet of the input queue ('I') or of the pending buffer (any other
    // selector) into pOut, whose text must be allocated. False, pOut unchanged, when that
    // queue is empty.
    bool GetNextMessageFromControlQueue(char chSelector, ControlMessagePacket* pOut);
    // Puts a copy of the packet at the front (replayed first) or the back of the pending
    // buffer. Control thread; the packet stays the caller's. Always 0.
    static int AddPacketToPendingDataQueue(ControlMessagePacket* pPacket, bool bAtFront);
    // Whether the pending buffer holds a packet of the same type (texts are not compared).
    static bool CheckForMessageAlreadyInThePendingPacketBuffer(ControlMessagePacket* pPacket);
    // Sets check-pending and buffer-incoming: -1 leaves a flag, 0 turns it off, anything
    // else on. Label, source and line say who asked, in the log and in the texts that
    // record who last turned check-pending off and buffer-incoming on. Control thread.
    static void SetRequestBufferingStatus(int nCheckPending, int nBufferIncoming, zelkString strLabel,
                                          const char* szSourceFile, unsigned long ulLine);
    // Logs the pending buffer, front to back; nothing for an empty buffer.
    static void DumpDataQueueForDebugging(zelkString strLabel);

    static void SetControlStatus(ControlClassStatus eStatus, const char* szSourceFile, int nLine);
    static const char* ReturnControlClassStatusString(ControlClassStatus eStatus);

    int GetInputCount() const;
    int GetPendingCount() const;

    // The one control object; null until it is constructed. Other threads read it.
    static std::atomic<BnrControl*> pControlClassPtr;
    static ControlClassStatus m_eControlStatus;
    static ControlClassStatus m_eControlStatusPrior;
    static zelkString m_sWaitingOnResponse;

    static bool m_bCheckForAndProcessPendingMessage;
    static bool m_bBufferIncommingCommands;
    // "CFPM=('<label>'@<line>)" of the last call that turned check-pending off; empty while on.
    static zelkString m_sLast_CheckForAndProcessPendingMessage_DisabledBy;
    // "BIC=('<label>'@<line>)" of the last call that turned buffer-incoming on; empty while off.
    static zelkString m_sLast_BufferIncommingCommands_EnabledBy;

private:
    BnrControl(const BnrControl&) = delete;
    BnrControl& operator=(const BnrControl&) = delete;

    // Under m_ControlInputQueue_lock.
    void LockInputQueue() const;
    void UnlockInputQueue() const;

    static pthread_mutex_t m_ControlInputQueue_lock;

    int m_iControlInputQueRecords = 0;
    std::deque<ControlMessagePacketPtr> m_qControlInputQue;
    int m_iControlPendingQueRecords = 0;
    std::deque<ControlMessagePacketPtr> m_qControlPendingQue;
};

// The control thread's start routine; the argument is unused. Ends by setting
// gControlThreadExited. Returns null.
void* BnrControlMain(void* pArgument);

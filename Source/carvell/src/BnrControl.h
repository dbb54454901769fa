// The control thread's object: the control input queue that every thread posts to, the
// pending-command buffer, the two buffering flags with who last set them, and the control
// state. There is one control object per process; it is created by the control thread.
#pragma once

#include <atomic>
#include <deque>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

#include <pthread.h>

#include "AppLogging.h"
#include "ControlMessagePacket.h"
#include "ZelkString.h"

class BnrInterface;
class NoteJournal;
class SocketClass;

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

// Membership tests of the state and type tables.
inline bool IsTypeBetween(ControlMessageType eType, ControlMessageType eFirst, ControlMessageType eLast)
{
    return eType >= eFirst && eType <= eLast;
}

inline bool IsTypeIn(ControlMessageType eType, std::initializer_list<ControlMessageType> types)
{
    for (ControlMessageType eListed : types)
    {
        if (eType == eListed)
            return true;
    }
    return false;
}

inline bool IsStateIn(ControlClassStatus eState, std::initializer_list<ControlClassStatus> states)
{
    for (ControlClassStatus eListed : states)
    {
        if (eState == eListed)
            return true;
    }
    return false;
}

// Signalled after every append to the control input queue; the control thread waits on it
// with a deadline, for the queue to hold a message. Created once, by CreateControlMessageSignal.
extern pthread_mutex_t m_BnrControlMessage_lock;
extern pthread_cond_t m_BnrControlMessage_cond;
// Creates the lock and condition above on its first call, from any thread; later calls do
// nothing. Called before the control thread starts, so that a close-down that comes before
// the thread has made its BnrControl signals a made condition (and the constructor never
// makes them again while another thread holds them).
void CreateControlMessageSignal();
// Wakes the control thread's wait once gCloseDownControlThread is set, so that the close-down
// does not wait for the wait's deadline. Any thread.
void WakeControlThreadForCloseDown();

// Locking: m_ControlInputQueue_lock guards both queues and both counts; the message lock is
// taken only after it has been released. The flags, their texts and the control state are
// used only on the control thread.
class BnrControl
{
public:
    // Lane commands held in the pending buffer at most; one more is rejected.
    static constexpr int PENDING_BUFFER_LIMIT = 256;

    // Sets pControlClassPtr; the state goes to CSS_CONSTRUCTED, then CSS_READY_TO_INITIALIZE.
    explicit BnrControl(int nPendingBufferLimit = PENDING_BUFFER_LIMIT);
    // Frees the messages still queued.
    virtual ~BnrControl();

    // Creates the note journal of "../Config", the lane endpoint and the interface object
    // (which starts the interface thread), both reporting to AddMessagePacketAndSetEvent.
    // Returns 0.
    int InitializeWorkerClasses();
    // Starts the endpoint's threads, then pauses a second. Returns 0.
    int StartupWorkerClasses();
    // Takes worker objects made elsewhere in place of InitializeWorkerClasses (tests drive
    // the control with an endpoint and an interface object of their own). Any may be null;
    // they stay the caller's.
    void UseWorkerClasses(SocketClass* pSocket, BnrInterface* pInterface, NoteJournal* pNoteJournal = nullptr);
    SocketClass* GetSocketClass() const { return m_pSocketClass; }
    // The requests of that connection still queued whose only effect is an answer to its
    // lane (status, interface and totals requests) go with the lane: a lane that flooded
    // the server and went leaves nothing to work through. Any thread.
    void DropStatusRequestsOfConnection(int nConnection);

    // The control thread's message loop, until gCloseDownControlThread is seen at the end of
    // a wait of at most 10 s; then the interface thread is shut down. Returns 0.
    int StartProcessing();
    // Takes every message of the input queue through the first stage. Control thread.
    // Returns the number taken.
    int ProcessAvailableMessages();
    // First stage: recognises a lane command, filters it by state and buffering, then
    // processes it and replays the pending buffer. Control thread; the packet stays the
    // caller's (a replayed message is fetched into it). Returns 0.
    int ProcessControlInputMessage(ControlMessagePacket* pPacket);
    // Second stage: the state filter and the dispatch to the processors. Returns 0.
    int ProcessInputMessage(ControlMessagePacket* pPacket);

    // ---- Processors. Control thread; each takes the packet being processed, keeps nothing
    // of it, and returns 0.
    int ProcessCollectAndUpdateTotalsCommand(ControlMessagePacket* pPacket);
    int ProcessDispenseCommand(ControlMessagePacket* pPacket);
    int ProcessRequestUpdatedTotalsCommand(ControlMessagePacket* pPacket);
    int ProcessDeviceCommandsFromClient(ControlMessagePacket* pPacket);
    int ProcessConfigCommandsFromClient(ControlMessagePacket* pPacket);
    int ProcessInterfaceResponses(ControlMessagePacket* pPacket);
    // The "BillCollected" of every note an earlier run journaled and never saw sent, each
    // marked in the journal once its lane has it, and every reconcile no lane has heard.
    void SendNotesLeftUnreported();
    int ProcessStatusRequests(ControlMessagePacket* pPacket);
    // The greeting of the lane the last connection notice announced: "Initialized", the
    // notes and reconciles left for it, and the hardware status query, holding the lane's
    // commands until its answer. The early one waits for the interface's start-up.
    void GreetLane();
    void GreetLaneThatCameEarly();
    // The device-status reply for the packet: event type by its type, acceptor and dispenser
    // by the state, its text, then the warnings and errors.
    int SendHardwareStatusResponse(ControlMessagePacket* pPacket);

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

    // While set, the status messages of the automatic max-bills cycle stay from the lane.
    bool m_bSuppressStatusResponses = false;
    // The state an interface-requested reset returns to.
    ControlClassStatus m_eResetReturnStatus = CSS_CONSTRUCTED;
    // The journal numbers of an earlier run's notes already queued for the lane: each frame
    // stays queued, across lanes, until it went out whole, so a later lane's greeting never
    // queues it again. Control thread.
    std::set<uint32_t> m_queuedEarlierNotes;
    // The same for the reconciles no lane has heard, by identity.
    std::set<std::string> m_queuedReconciles;
    // The lane connection the message being processed came from (0: the server's own), so
    // that its answers go to that lane only and none to a later one. Control thread.
    int m_nAnswerConnection = 0;
    // The lane connection the last connection notice announced: the server's own messages
    // (results, status replies) are for that lane, none for a later one not yet greeted.
    int m_nGreetedConnection = 0;
    // A lane that connected while the interface still started up, greeted once it is ready.
    int m_nConnectionToGreet = 0;

private:
    BnrControl(const BnrControl&) = delete;
    BnrControl& operator=(const BnrControl&) = delete;

    // Under m_ControlInputQueue_lock.
    void LockInputQueue() const;
    void UnlockInputQueue() const;

    // Lane messages and the processors' common steps.
    // A note journal number rides beside the text to the write thread; the text is for the
    // connection of the message being processed.
    void SendToLane(const zelkString& strMessage, uint32_t ulNoteJournalNumber = 0);
    void SendRefusal(const char* szWord, ControlMessagePacket* pPacket, const zelkString& strDescription);
    // "CommandRejected!<type>" with the not-valid-in-state description.
    void RejectCommand(ControlMessagePacket* pPacket);
    void IgnoreWithNotice(ControlMessagePacket* pPacket, AppLogLevel eLogLevel);
    // Logged and recorded; a lane command is rejected to the lane.
    void RefuseCommand(ControlMessagePacket* pPacket);
    void LogInvalidMessage(ControlMessagePacket* pPacket);
    // The rejection of a lane command ("CommandRejected!<type>", not valid in the state).
    void AnswerRefusedLaneCommand(ControlMessagePacket* pPacket);
    void LogUnexpectedResponse(ControlMessagePacket* pPacket);
    // A copy at the front of the pending buffer.
    void BufferCommand(ControlMessagePacket* pPacket, const char* szWaitingOn);
    void Hold(const char* szLabel, int nLine);
    void Release(const char* szLabel, int nLine);
    void Forward(ControlMessagePacket* pPacket);
    void ForwardNew(ControlMessageType eType, const zelkString& strText);
    void PassOn(ControlMessagePacket* pPacket);
    void SendGeneralStatus(ControlMessagePacket* pPacket);
    // The processors of the transaction commands, by kind.
    void ProcessStartCommand(ControlMessagePacket* pPacket);
    void ProcessEndCommand(ControlMessagePacket* pPacket);
    void ProcessEnableCommand(ControlMessagePacket* pPacket);
    void ProcessDisableCommand(ControlMessagePacket* pPacket);
    void ProcessFloatOrEmptyCommand(ControlMessagePacket* pPacket);
    void ProcessResetComplete(ControlMessagePacket* pPacket);
    void ProcessResetOnLockOrDoor(ControlMessagePacket* pPacket);
    void ProcessMaxBillsAccepted(ControlMessagePacket* pPacket);
    // Rejects the lane command when the pending buffer holds its bound (logged and recorded).
    bool RejectedForAFullBuffer(ControlMessagePacket* pPacket);
    // A cash-in command that came while the interface starts: kept in the pending buffer, in
    // the order of coming, until the start ends (rejected when the buffer is full).
    void HoldUntilReady(ControlMessagePacket* pPacket);
    // Drops the held commands of every connection but the one greeted last.
    void DropHeldCommandsOfLanesGone();
    // First stage, step 6: false when the message was held, rejected or buffered.
    bool AdmitWhileBuffering(ControlMessagePacket* pPacket);
    // Second stage, step 2: false when the state filter answered the message.
    bool PassesStateFilter(ControlMessagePacket* pPacket);
    void ShutDownInterfaceThread();
    bool WaitForControlMessage();

    static pthread_mutex_t m_ControlInputQueue_lock;

    // The journal InitializeWorkerClasses makes; it lives as long as the workers.
    std::unique_ptr<NoteJournal> m_pOwnNoteJournal;
    NoteJournal* m_pNoteJournal = nullptr;
    SocketClass* m_pSocketClass = nullptr;
    BnrInterface* m_pBnrInterface = nullptr;
    int m_nPendingBufferLimit;

    // Changed under m_ControlInputQueue_lock; read by the control thread's wait under
    // m_BnrControlMessage_lock, which every append takes to signal after the change.
    std::atomic<int> m_iControlInputQueRecords{0};
    std::deque<ControlMessagePacketPtr> m_qControlInputQue;
    int m_iControlPendingQueRecords = 0;
    std::deque<ControlMessagePacketPtr> m_qControlPendingQue;
};

// The control thread's start routine; the argument is unused. Ends by setting
// gControlThreadExited. Returns null.
void* BnrControlMain(void* pArgument);

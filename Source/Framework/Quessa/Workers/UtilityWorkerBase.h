// UtilityWorkerBase: the library's general-purpose state worker, created by the library
// factory under "CreateUtilityWorkerBase". State tables call its named functions through
// StateWorkerBase::InvokeMethod (worker functions, long result) and
// InvokePreProcessorMethod (pre-processors, text result); AddWorkerFunctions registers
// them, and the frame reads the translation options at construction.
//
// Every named function takes the action's parameter list, which stays the caller's, and
// the validate flag: with it set the function only checks its parameters. No exception
// leaves a named function that has a handler of its own.
//
// Threads: called only on the owning client's thread; the input-parameter stack and the
// event queue lock themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <initializer_list>
#include <utility>

#include "CaldenEnums.h"
#include "EventPacket.h"
#include "LangTranslate.h"
#include "ParameterList.h"
#include "StateProcessingClient.h"
#include "StateWorkerBase.h"
#include "SyncContainers.h"

class CNLS;
class DataStorageContainer;
class DeviceControlPacket;
class FullFunctionXMLDataWrapper;
class StateProcessingEngine;
class StateTableType;
class StorageListBase;
class ThreadBase;
class XMLDataWrapper;

class UtilityWorkerBase : public StateWorkerBase
{
public:
    UtilityWorkerBase();
    // pClient is not owned.
    UtilityWorkerBase(StateProcessingClient* pClient, LPCTSTR szSubSystem, LPCTSTR szUniqueName);
    // Deletes the queued packets and the stacked parameter lists.
    ~UtilityWorkerBase() override;

    // ---- Named functions, in declaration order; pIn stays the caller's ----
    virtual long GotoState(ParameterList* pIn, bool bValidate);
    virtual long SetCurrentStateIsFinal(ParameterList* pIn, bool bValidate);
    virtual long SetStateTimer(ParameterList* pIn, bool bValidate);
    virtual long StartStateTimer(ParameterList* pIn, bool bValidate);
    virtual long KillStateTimer(ParameterList* pIn, bool bValidate);
    virtual long LogErrorState(ParameterList* pIn, bool bValidate);
    virtual long ControlDevice(ParameterList* pIn, bool bValidate);
    virtual long RegisterDevice(ParameterList* pIn, bool bValidate);
    virtual long SendThreadMessage(ParameterList* pIn, bool bValidate);
    virtual long RegisterThread(ParameterList* pIn, bool bValidate);
    virtual long ValidateDeviceRegistration(ParameterList* pIn, bool bValidate);
    virtual long StopProcessingActions(ParameterList* pIn, bool bValidate);
    virtual long SendLocalThreadMessage(ParameterList* pIn, bool bValidate);
    virtual long ForwardThreadMessage(ParameterList* pIn, bool bValidate);
    virtual long IssueDBRequest(ParameterList* pIn, bool bValidate);
    virtual long SendSystemsManagementLoggingPacket(ParameterList* pIn, bool bValidate);
    virtual zelkString GetLastTrigger(ParameterList* pIn, bool bValidate);
    virtual long GotoStateFromValueMatch(ParameterList* pIn, bool bValidate);
    virtual zelkString GetEventProperty(ParameterList* pIn, bool bValidate);
    virtual long ControlDeviceWithData(ParameterList* pIn, bool bValidate);
    virtual long SuppressDebugAllTraceMessages(ParameterList* pIn, bool bValidate);
    virtual long ResumeDebugAllTraceMessages(ParameterList* pIn, bool bValidate);
    virtual long SendThreadMessageWithData(ParameterList* pIn, bool bValidate);
    virtual long SendShutdown(ParameterList* pIn, bool bValidate);
    virtual zelkString CallPreProcessor(ParameterList* pIn, bool bValidate);
    virtual long DoActionList(ParameterList* pIn, bool bValidate);
    virtual long SetCaptureMarkPoint(ParameterList* pIn, bool bValidate);
    virtual zelkString GetCurrentState(ParameterList* pIn, bool bValidate);
    virtual long DoActionListWithInput(ParameterList* pIn, bool bValidate);
    virtual zelkString GetActionListInput(ParameterList* pIn, bool bValidate);
    virtual long LogMessage(ParameterList* pIn, bool bValidate);
    virtual long DumpStateTablesMergeResult(ParameterList* pIn, bool bValidate);
    virtual long SetEventPacketData(ParameterList* pIn, bool bValidate);
    virtual long SetEventPacketNode(ParameterList* pIn, bool bValidate);
    virtual long DoActionListLoop(ParameterList* pIn, bool bValidate);
    virtual long SetEventPacketProperty(ParameterList* pIn, bool bValidate);
    virtual long RemoveState(ParameterList* pIn, bool bValidate);
    virtual long CompactMemory(ParameterList* pIn, bool bValidate);
    virtual long RemoveTransientStatesAndTriggers(ParameterList* pIn, bool bValidate);
    virtual long CacheStateActions(ParameterList* pIn, bool bValidate);
    virtual zelkString GetEventPacketRootElement(ParameterList* pIn, bool bValidate);
    virtual zelkString CheckIfThreadRegistered(ParameterList* pIn, bool bValidate);
    virtual long StateTableAddDebugCaptureTraceMessage(ParameterList* pIn, bool bValidate);
    virtual long SetWaitForShutdownFlag(ParameterList* pIn, bool bValidate);
    virtual zelkString GetEventTriggeredAction(ParameterList* pIn, bool bValidate);
    virtual long RegisterCallbackEvent(ParameterList* pIn, bool bValidate);
    virtual long ExitActionItemsLoop(ParameterList* pIn, bool bValidate);
    virtual long BroadcastMessage(ParameterList* pIn, bool bValidate);
    virtual long QueueStateEvent(ParameterList* pIn, bool bValidate);
    virtual long DeQueueStateEvent(ParameterList* pIn, bool bValidate);
    virtual long RegisterPermanentHandler(ParameterList* pIn, bool bValidate);
    virtual long SetThreadPriority(ParameterList* pIn, bool bValidate);
    virtual zelkString GetStateStacked(ParameterList* pIn, bool bValidate);
    virtual zelkString GetStackedStateName(ParameterList* pIn, bool bValidate);
    virtual long StartConsoleProcess(ParameterList* pIn, bool bValidate);
    virtual long WriteMessageToFile(ParameterList* pIn, bool bValidate);

    // ---- Storage containers of the client thread or of its root thread ----
    virtual long CopyStorageData(ParameterList* pIn, bool bValidate);
    virtual long CopyStorageNode(ParameterList* pIn, bool bValidate);
    virtual long CopyMultipleStorageData(ParameterList* pIn, bool bValidate);
    virtual long AppendStorageNode(ParameterList* pIn, bool bValidate);
    virtual long AppendStorageData(ParameterList* pIn, bool bValidate);
    virtual long RemoveContainer(ParameterList* pIn, bool bValidate);
    virtual long SetDataXMLFromFile(ParameterList* pIn, bool bValidate);
    virtual long WriteDataXMLToFile(ParameterList* pIn, bool bValidate);
    virtual long PersistStorageContainer(ParameterList* pIn, bool bValidate);
    virtual long SetStorageCDATA(ParameterList* pIn, bool bValidate);
    virtual long MergeDataElements(ParameterList* pIn, bool bValidate);

    // ---- Active lists of the client thread or of its root thread ----
    virtual zelkString GetActiveListLen(ParameterList* pIn, bool bValidate);
    virtual zelkString GetSelectiveActiveListLen(ParameterList* pIn, bool bValidate);
    virtual long AppendListDataXMLContentStr(ParameterList* pIn, bool bValidate);
    virtual long SetListDataXMLContentStr(ParameterList* pIn, bool bValidate);
    virtual long SetListDataXMLContentCDATA(ParameterList* pIn, bool bValidate);
    virtual long SetListDataString(ParameterList* pIn, bool bValidate);
    virtual long SetListDataXML(ParameterList* pIn, bool bValidate);
    virtual long SetListDataXMLContentXML(ParameterList* pIn, bool bValidate);
    virtual long SetListDataXMLFromFile(ParameterList* pIn, bool bValidate);
    virtual long WriteListDataXMLToFile(ParameterList* pIn, bool bValidate);
    virtual long AppendListToStorageNode(ParameterList* pIn, bool bValidate);
    virtual long UpdateDataElementsInList(ParameterList* pIn, bool bValidate);

    // ---- List data, node queries, container upkeep and transforms ----
    virtual long RemoveListDataXML(ParameterList* pIn, bool bValidate);
    virtual long RemoveListDataStr(ParameterList* pIn, bool bValidate);
    virtual long RemoveListDataXMLContentXML(ParameterList* pIn, bool bValidate);
    virtual long RemoveDataElementsInList(ParameterList* pIn, bool bValidate);
    virtual long ResetActiveList(ParameterList* pIn, bool bValidate);
    virtual long GetListSizeNumber(ParameterList* pIn, bool bValidate);
    virtual zelkString GetListSize(ParameterList* pIn, bool bValidate);
    virtual zelkString ListNodeExists(ParameterList* pIn, bool bValidate);
    virtual zelkString NodeExists(ParameterList* pIn, bool bValidate);
    virtual zelkString GetNodeName(ParameterList* pIn, bool bValidate);
    virtual zelkString GetNodeAttributeQuery(ParameterList* pIn, bool bValidate);
    virtual long RefreshStorageContainer(ParameterList* pIn, bool bValidate);
    virtual long RemoveStorageNode(ParameterList* pIn, bool bValidate);
    virtual long AppendListDataXMLContentXML(ParameterList* pIn, bool bValidate);
    virtual long SetXMLDataUsingDataTransform(ParameterList* pIn, bool bValidate);
    virtual long SetXMLDataUsingCommTransform(ParameterList* pIn, bool bValidate);
    virtual zelkString GetSerializedXMLData(ParameterList* pIn, bool bValidate);

    // ---- Cash machine activity record ----
    virtual long UpdateCashMachineActivityReportData(ParameterList* pIn, bool bValidate);
    // ---- Value-list copying and value comparisons ----
    virtual long CompareValues(ParameterList* pIn, bool bValidate);
    // The "ValueList" document stays the caller's; its node list and active node change.
    virtual long CompareValueList(ParameterList* pIn, bool bValidate);
    // The "ValueList" document stays the caller's; its node list and active node change.
    virtual long CopyValueList(ParameterList* pIn, bool bValidate);
    // ---- Processes, environment, files, options, translation and container dumps ----
    virtual long StopConsoleProcess(ParameterList* pIn, bool bValidate);
    virtual long CheckIfProcessAlive(ParameterList* pIn, bool bValidate);
    virtual zelkString GetEnvVariable(ParameterList* pIn, bool bValidate);
    virtual long DeleteFile(ParameterList* pIn, bool bValidate);
    virtual zelkString GetOptionValue(ParameterList* pIn, bool bValidate);
    virtual long UpdateRuntimeOptionString(ParameterList* pIn, bool bValidate);
    virtual long UpdateRuntimeOptionXML(ParameterList* pIn, bool bValidate);
    virtual long ReleaseOptionValue(ParameterList* pIn, bool bValidate);
    virtual long WriteAppSetting(ParameterList* pIn, bool bValidate);
    virtual zelkString GetTranslatedText(ParameterList* pIn, bool bValidate);
    virtual long DumpAllThreadContainers(ParameterList* pIn, bool bValidate);
    virtual long RefreshAllThreadContainers(ParameterList* pIn, bool bValidate);

    // Saves the containers of pThread (not owned) and of every thread below it, on the
    // calling thread, by the path format strFormat (one "%s" for the container's name);
    // the answer of the last subtree saved.
    virtual bool LocalDumpAllThreadContainers(ThreadBase* pThread, const zelkString& strFormat);
    // Refreshes the containers of pThread (not owned) and of every thread below it on the
    // calling thread, instead of asking each thread to do it on its own loop.
    virtual bool LocalRefreshAllThreadContainers(ThreadBase* pThread);
    // Writes the option store's values, when it is the loader's store, to the file that
    // strFormat names for "PersonalizationsConfig".
    virtual void DumpPersonalizations(const zelkString& strFormat);
    // ---- Totals over storage data, counters, format templates and text values ----
    virtual zelkString GetCalculatedTotal(ParameterList* pIn, bool bValidate);
    virtual zelkString GetCompoundTotal(ParameterList* pIn, bool bValidate);
    virtual long IncrementNumericValue(ParameterList* pIn, bool bValidate);
    virtual zelkString ReturnAndIncrementValue(ParameterList* pIn, bool bValidate);
    virtual zelkString GetFormattedCurrencyTemplate(ParameterList* pIn, bool bValidate);
    virtual zelkString GetFormattedIntegerTemplate(ParameterList* pIn, bool bValidate);
    virtual zelkString GetTruncatedString(ParameterList* pIn, bool bValidate);
    virtual zelkString GetFormattedTimer(ParameterList* pIn, bool bValidate);
    virtual zelkString GetCurrentTimestamp(ParameterList* pIn, bool bValidate);
    virtual zelkString ReturnStringValue(ParameterList* pIn, bool bValidate);

    // The arithmetic of one GetCompoundTotal record: strOperation (upper case) on the two
    // operands; 0 for an unknown operation. A derived worker may replace it.
    virtual double DoCompOperation(zelkString strOperation, double dFirst, double dSecond);
    // ---- Value conversions: amounts, weights and booleans for a locale ----
    virtual zelkString GetInverseBoolean(ParameterList* pIn, bool bValidate);
    virtual zelkString ConvertDataIntToCurrency(ParameterList* pIn, bool bValidate);
    virtual zelkString ConvertDataCurrencyToInt(ParameterList* pIn, bool bValidate);
    virtual zelkString ConvertDataWeightToInt(ParameterList* pIn, bool bValidate);
    virtual zelkString ConvertDataIntToWeight(ParameterList* pIn, bool bValidate);
    virtual zelkString ConvertDataNumberToBoolean(ParameterList* pIn, bool bValidate);
    virtual zelkString ConvertDataDoubleToCurrency(ParameterList* pIn, bool bValidate);
    virtual zelkString GetCurrencySymbol(ParameterList* pIn, bool bValidate);
    // Converts values of the client thread's containers and lists in place; the document
    // "ConvertDataList" stays the caller's, only its active node list moves.
    virtual long ConvertDataList(ParameterList* pIn, bool bValidate);

    // Adds a copy of pData's root element (stays the caller's) to the container
    // strContainer (empty key) or to the entry strKey of the active list strContainer of
    // the thread that bRootNode chooses; under strQuery, before strReference when that is
    // not empty. False, after a warning, when nothing was added.
    virtual bool LocalAppendDataToContainer(zelkString strContainer, zelkString strKey, zelkString strQuery,
                                            zelkString strReference, XMLDataWrapper* pData, bool bRootNode);

    // Writes the "MessageSent" scenario-trace entry of a packet about to be posted to
    // strTarget, when the table's options ask for it. pPacket stays the caller's.
    virtual void LogMessageSent(EventPacket* pPacket, const zelkString& strTarget);

protected:
    // Fills the name tables and reads "EnableNLSSupport" and "CurrencyFormatCommand"; once,
    // at the end of each constructor.
    void AddWorkerFunctions();

    LangTranslate m_LangTranslate;
    bool m_bEnableNLSSupport;
    // Owned lists; the top one holds the inputs of the running action list.
    ZelkQuor::SyncStack<ParameterList> m_InputParametersStack;
    // Owned packets held back for later processing.
    ZelkQuor::SyncQueue<EventPacket> m_QueuedEvents;
    zelkString m_SystemNumericFormat;

    // One capture line through the worker's own capture support; skipped without one.
    void Trace(CaptureLevelType::ContainedValues eLevel, LPCTSTR szFile, unsigned int nLine, LPCTSTR szFormat, ...)
        __attribute__((format(printf, 5, 6)));

private:
    // One parameter of a declared list: its name and kind.
    typedef std::pair<const char*, ParameterList::ParameterDataEnum> Declared;

    void InitializeWorker();
    // Exactly the declared parameters, each of its kind; otherwise the invalid-parameters
    // warning naming szFunction.
    bool DeclaredValid(LPCTSTR szFunction, const std::vector<Declared>& declared, ParameterList* pIn);
    // The frame of a worker function with a declared list: 0 on bad parameters, 1 in
    // validation, else what body answers. An exception answers 0 after szException is
    // traced at eLevel (nothing traced without a text).
    long DeclaredWorker(LPCTSTR szFunction, const std::vector<Declared>& declared, ParameterList* pIn,
                        bool bValidate, CaptureLevelType::ContainedValues eLevel, LPCTSTR szException,
                        const std::function<long()>& body);
    // The entry of that name and kind (a text also non-empty with bNonEmpty), or null.
    static ParameterList::ParameterDataType* Entry(ParameterList* pIn, LPCTSTR szName,
                                                   ParameterList::ParameterDataEnum eKind, bool bNonEmpty = false);
    // Each entry present with its kind, in order; the first that is not gives the
    // worker-style "not found in parameter list" warning.
    bool WorkerLookUp(std::initializer_list<Declared> required, ParameterList* pIn, bool bNonEmpty = false);
    // The same with the pre-processor-style warning naming szFunction.
    bool PreProcessorLookUp(LPCTSTR szFunction, std::initializer_list<Declared> required, ParameterList* pIn,
                            bool bNonEmpty);

    static zelkString Text(ParameterList* pIn, LPCTSTR szName);
    static bool Flag(ParameterList* pIn, LPCTSTR szName);
    static long Number(ParameterList* pIn, LPCTSTR szName);
    // Not owned by the worker.
    static XMLDataWrapper* Xml(ParameterList* pIn, LPCTSTR szName);
    static EventPacket* Packet(ParameterList* pIn, LPCTSTR szName);
    static bool IsLoaded(XMLDataWrapper* pXML);

    // The client's engine, or null.
    StateProcessingEngine* Engine();
    zelkString ClientName();
    // A logical name of the client's thread registry becomes its registered thread name.
    zelkString ResolveTarget(const zelkString& strThreadId);
    // A simple packet with the data, or a plain one for empty data; owned by the caller.
    EventPacket* NewSimpleOrPlainPacket(const zelkString& strPacketId, const zelkString& strData);
    // Records the packet as sent and posts it, "LOCAL-THREAD" to the client's own queue;
    // the packet belongs to the receiver (or is deleted by the routing).
    bool SendToTarget(const zelkString& strTarget, EventPacket* pPacket, bool bPriority);
    // The course of SendThreadMessage and SendThreadMessageWithData: "ThreadId",
    // "MsgPacketID", data and "ForceMessageToFrontOfQueue" looked up, then the packet that
    // newPacket makes (owned by the caller; null when none) for the resolved target, with
    // the custom properties, sent. An exception answers 0 after szException.
    long SendPacketWorker(ParameterList* pIn, bool bValidate, Declared data, LPCTSTR szSkipFormat, LPCTSTR szException,
                          const std::function<EventPacket*(const zelkString&, bool)>& newPacket);
    // The custom properties of SendThreadMessage and SendThreadMessageWithData.
    void AddExtraProperties(ParameterList* pIn, EventPacket* pPacket, std::initializer_list<const char*> known,
                            LPCTSTR szSkipFormat);
    // The texts "Input1", "Input2", ... of pIn up to the first gap, copied into pOut.
    static void CollectInputs(ParameterList* pIn, ParameterList* pOut);
    // Runs the action list with the inputs (pushed on the stack, which owns them).
    long RunActionList(const zelkString& strState, const zelkString& strTrigger, ParameterList* pInputs);
    void PopInputs();
    long NewStateFromFlags(const zelkString& strState, ParameterList* pIn);
    // A new device control of the parameters' class and message type, after the control
    // trace; owned by the caller, null when none can be made.
    DeviceControlPacket* NewDeviceControl(ParameterList* pIn);
    // The state table the engine holds, to be changed (a fresh load's upload ended), or null.
    StateTableType* TableInMemory();
    // Posts the device control to the thread registered for its device, or for a device
    // notification without class to every child of the client. With bCopy a copy goes
    // and pPacket stays the caller's; otherwise pPacket is handed over (posted or deleted).
    long RouteDeviceControl(DeviceControlPacket* pPacket, bool bCopy);
    long TimerCommand(LPCTSTR szFunction, LPCTSTR szTraceFormat, TimerOption eOption, ParameterList* pIn,
                      bool bValidate);

    // The root thread of the client's tree with bRootNode, else the client; not owned.
    ThreadBase* ChosenThread(bool bRootNode);
    // That thread by "RootNode" for a call whose "ContainerName" is not empty; else null.
    ThreadBase* ContainerThread(ParameterList* pIn);
    // A node of a storage container as a worker names it: "ContainerName" and "XPathQuery"
    // of the thread that "RootNode" chooses (not owned).
    struct ContainerNode
    {
        ThreadBase* pThread;
        zelkString strName;
        zelkString strQuery;
    };
    // An entry of an active list as a worker names it: "ContainerName" and "Key" of the
    // thread that "RootNode" chooses (not owned).
    struct ListEntry
    {
        ThreadBase* pThread;
        zelkString strName;
        zelkString strKey;
    };
    // The frame of the workers on a named container or list: DeclaredWorker with
    // "ContainerName" and szPart declared before further; 0 for an empty container name or
    // without the thread, else what body answers for the thread.
    long NamedStorageWorker(LPCTSTR szFunction, LPCTSTR szPart, std::initializer_list<Declared> further,
                            ParameterList* pIn, bool bValidate, LPCTSTR szException,
                            const std::function<long(ThreadBase*)>& body);
    // That frame for the workers on one container node, "XPathQuery" the part.
    long ContainerNodeWorker(LPCTSTR szFunction, std::initializer_list<Declared> further, ParameterList* pIn,
                             bool bValidate, LPCTSTR szException,
                             const std::function<long(const ContainerNode&)>& body);
    // That frame for the workers on one list entry, "Key" the part.
    long ListEntryWorker(LPCTSTR szFunction, std::initializer_list<Declared> further, ParameterList* pIn,
                         bool bValidate, LPCTSTR szException, const std::function<long(const ListEntry&)>& body);
    // The frame of the workers on a whole container or, with "ActiveList", a whole active
    // list ("ContainerName", "RootNode", "ActiveList"): 1 when forList or forContainer did
    // its work, else 0 after the warning that szFailed begins ("... -- Container not found"
    // for a list).
    long ContainerOrListWorker(LPCTSTR szFunction, ParameterList* pIn, bool bValidate, LPCTSTR szFailed,
                               LPCTSTR szException,
                               const std::function<bool(ThreadBase*, const zelkString&)>& forList,
                               const std::function<bool(ThreadBase*, const zelkString&)>& forContainer);
    // The thread's container of that name (made empty when missing with bCreate), or null.
    static DataStorageContainer* ChosenContainer(ThreadBase* pThread, const zelkString& strName, bool bCreate);
    static zelkString ContainerError(ThreadBase* pThread, const zelkString& strName);
    // The debug entry trace of a worker on the node, szLabel before the thread's name.
    void TraceNodeEntry(LPCTSTR szLabel, const ContainerNode& node);
    // Reads the node back for the debug capture under szText; false, after the warning,
    // when it is not found.
    bool VerifyContainerNode(const ContainerNode& node, LPCTSTR szText);
    // 0, after the warning that the node could not be stored, naming strError.
    long NodeNotStored(const ContainerNode& node, const zelkString& strError);
    // The answer of a worker that has stored at the node: with debug capture whether the
    // node reads back, else 1 unless the container holds an error (NodeNotStored).
    long StoredNodeAnswer(const ContainerNode& node, LPCTSTR szText);
    // The list step of LocalAppendDataToContainer.
    bool AppendDataToListEntry(ThreadBase* pThread, const zelkString& strContainer, const zelkString& strKey,
                               const zelkString& strQuery, const zelkString& strReference, XMLDataWrapper* pData);
    // A new document whose root is the element strElement holding strText as text; owned
    // by the caller, null when the name is no element name.
    static XMLDataWrapper* NewTextElement(const zelkString& strElement, const zelkString& strText);
    // A new document (owned by the caller) with strPath loaded into it when bLoaded.
    static XMLDataWrapper* NewFileDocument(const zelkString& strPath, bool& bLoaded);
    // Puts the XML text strXML at strFileQuery of the file document and saves it to
    // strPath: 1 when saved; 0, after the warning when it could not be put, otherwise.
    long StoreInFile(XMLDataWrapper* pFile, const zelkString& strPath, const zelkString& strFileQuery,
                     const zelkString& strXML);
    // 0, after the warning that the file strPath or the container (szRole "target" or
    // "source") could not be loaded; either may be null.
    long FileOrContainerNotLoaded(const zelkString& strPath, XMLDataWrapper* pFile, LPCTSTR szRole,
                                  const zelkString& strName, DataStorageContainer* pContainer);

    // The XML debug capture of an entry after an update; nothing for a null pXML.
    void CaptureXML(XMLDataWrapper* pXML, const zelkString& strName, const zelkString& strKey);
    // The entry count of the list by "ContainerName" and "RootNode" (made when missing), as
    // decimal text; "0" in validation and on failure.
    zelkString ListLength(LPCTSTR szFunction, ParameterList* pIn, bool bValidate, bool bTextEntries,
                          const zelkString& strSearch, bool bXPath);
    // The debug entry trace of a worker on the list entry, szLabel before the thread's name.
    void TraceListEntry(LPCTSTR szLabel, const ListEntry& entry);
    // The course of the list writers and removals after the entry trace: the list (made when
    // missing), then change, then, while debug capture is on, readBack when given. szNoList
    // and szFailed take the list name and the key.
    long ChangeListEntry(const ListEntry& entry, LPCTSTR szNoList, LPCTSTR szFailed,
                         const std::function<bool(StorageListBase*)>& change,
                         const std::function<void(StorageListBase*)>& readBack = nullptr);
    // The two targets of AppendListToStorageNode; vDocs stay the caller's.
    long AppendDocumentsToListEntry(const ContainerNode& target, const zelkString& strKey,
                                    std::vector<FullFunctionXMLDataWrapper*>& vDocs);
    long AppendDocumentsToContainer(const ContainerNode& target, std::vector<FullFunctionXMLDataWrapper*>& vDocs);
    // A copy (owned by the caller) of the entry "Key" of the list "Container" of the thread
    // "RootNode" chooses, that list (not owned) in pList; null after the warning naming
    // szFunction when the list or the entry cannot be read.
    XMLDataWrapper* ReadEntryCopy(LPCTSTR szFunction, ParameterList* pIn, StorageListBase*& pList);
    // The text at the query named by szNameParam, relative to the active node, is not
    // empty and equals the text of szValueParam.
    static bool ItemMatches(XMLDataWrapper* pItems, ParameterList* pIn, LPCTSTR szNameParam, LPCTSTR szValueParam);

    // Fills the "?" places of strQuery (and first of *pKey when given) with the texts
    // "VarInput1", "VarInput2", ... up to the first gap; each place of the original text
    // once, a quoted place as an XPath literal. szNoPlaceText is traced when a value finds
    // no place.
    void FillPlaceholders(ParameterList* pIn, zelkString& strQuery, zelkString* pKey, LPCTSTR szNoPlaceText);
    // The frame of RemoveListDataXML and RemoveListDataStr: remove takes the entry's
    // document or text out of the list.
    long RemoveEntryValue(LPCTSTR szFunction, LPCTSTR szException, ParameterList* pIn, bool bValidate,
                          const std::function<bool(StorageListBase*, const zelkString&)>& remove);
    // The nodes "XPathQuery" selects in the entry "Key" of the client's list, or in its
    // container, named "ContainerName".
    long CountListNodes(ParameterList* pIn, LPCTSTR szFunction, bool bPlaceholders);
    // LocalAppendDataToContainer with the target parameters of pIn ("ContainerName",
    // "Key", "XPathQuery", "ReferenceXPath", "RootNode"); 1 when pData was added.
    long AppendGenerated(ParameterList* pIn, XMLDataWrapper* pData);
    // The looked-up target parameters of the two transform workers, szTemplate (when not
    // null) before "ReferenceXPath".
    bool TransformTargetFound(LPCTSTR szFunction, ParameterList* pIn, LPCTSTR szTemplate);

    // A copy (owned by the caller) of the snapshot that the three named parameters give, for
    // the cash activity record; null after the warning when there is none.
    XMLDataWrapper* CashSnapshot(ParameterList* pIn, LPCTSTR szContainer, LPCTSTR szRootNode, LPCTSTR szQuery);
    // Compares the "Entry" rows of the two snapshots and appends a record for each change;
    // nResult becomes 2 when the first has no row list, 0 on a failure.
    void CompareCashSnapshots(ParameterList* pIn, XMLDataWrapper* pList1, XMLDataWrapper* pList2,
                              XMLDataWrapper* pRecord, long& nResult);
    // Builds one record in the reused pRecord, the action text taken from szAction, and
    // appends it to the target of pIn; false after its warning.
    bool AppendCashRecord(ParameterList* pIn, XMLDataWrapper* pRecord, int nDenomination, long nCount, long nReject,
                          LPCTSTR szAction);
    // Loads the record's element with one child element per value, in the record's order.
    static bool FillCashRecord(XMLDataWrapper* pRecord, const std::vector<zelkString>& vValues);
    // ---- Value-list copying and value comparisons ----
    // One instruction of CopyValueList as its Copy element gives it, with the value read and
    // the source document it owns (defined beside the worker).
    struct CopyInstruction;
    // Reads the instruction at the active node of pList; false, after a warning, when its
    // target is incomplete.
    bool ReadCopyInstruction(XMLDataWrapper* pList, CopyInstruction& copy);
    // The value (or, for an XML copy, the document) from a container or an active list.
    void ReadCopySource(CopyInstruction& copy);
    // Removes the target of an instruction whose value is empty.
    void RemoveCopyTarget(CopyInstruction& copy);
    // Writes the value; true when the instruction counts as written.
    bool WriteCopyToList(CopyInstruction& copy);
    bool WriteCopyToContainer(CopyInstruction& copy);
    // Where one value of a CompareValueList entry comes from (defined beside the worker).
    struct ComparedSource;
    // The value to compare: the literal, or what the source names on pDefault or the root
    // thread; strDebug labels the warning for a source without a container.
    zelkString ResolveComparedValue(const ComparedSource& source, ThreadBase* pDefault,
                                    const zelkString& strSourceContainer, const zelkString& strDebug);
    // "ProcessName" and "ProcessConsoleTitle" of the console-process functions; false,
    // after the warning, when either is empty.
    bool ConsoleProcessNamed(ParameterList* pIn, zelkString& strName, zelkString& strTitle);
    // ---- Totals and counters ----
    // The texts and operands of one of the two totals.
    struct TotalCourse;
    // The frame of both totals: the parameter check, "0" in validation, the handler.
    zelkString StorageTotal(const TotalCourse& course, ParameterList* pIn, bool bValidate);
    // The total after the check, into strResult: over the nodes "XPathQuery" selects in
    // the container, or over the entries of the list of that name for an empty query.
    void AddUpTotal(const TotalCourse& course, ParameterList* pIn, zelkString& strResult);
    // Toward zero into the 32-bit range; beyond it the nearest end, NaN 0.
    static int32_t Saturated32(double dValue);
    // The decimal text of the counter strOld (0 when no number) moved by nStep.
    static zelkString Incremented(const zelkString& strOld, long long nStep);
    // A sample number in the locale's picture, 9 as # and 1 as 0; for the template
    // pre-processors.
    zelkString NumberTemplate(LPCTSTR szFunction, ParameterList* pIn, bool bValidate, LPCTSTR szValidateText,
                              double dSample, int iDigits);
    // The frame of the value conversions: the looked-up parameters (the empty text when one
    // fails), then strStart in validation, else strStart as convert leaves it. An exception
    // is traced with szFunction and answers the text as it stands.
    zelkString Conversion(LPCTSTR szFunction, std::initializer_list<Declared> required, ParameterList* pIn,
                          bool bValidate, zelkString strStart, const std::function<void(zelkString&)>& convert);
    // The conversions of "Input" through a formatter ("Input", "LocaleID" and
    // "UseSystemNumericFormat", then the further parameters, looked up): convert's text,
    // traced with szFunction; the empty text in validation and on a failed check.
    zelkString LocaleConversion(LPCTSTR szFunction, std::initializer_list<Declared> further, ParameterList* pIn,
                                bool bValidate, const std::function<zelkString(CNLS&, const zelkString&)>& convert);
    // A conversion's refusal of an input beyond 64 bits: traces the error, answers the
    // empty text.
    zelkString Refused(LPCTSTR szFunction, const zelkString& strInput);
    // A formatter for "LocaleID", with m_SystemNumericFormat when "UseSystemNumericFormat"
    // is true; its locale is in force on the calling thread only, while it lives. Owned by
    // the caller, who deletes it on this thread; null without the factory.
    CNLS* NewThreadFormatter(ParameterList* pIn);
    // One entry of ConvertDataList (the document's active node): true when a value was
    // written back.
    bool ConvertListEntry(XMLDataWrapper* pEntries, int nIndex, const zelkString& strLocale, bool bSystemFormat);
    // strValue through the pre-processor that the action handler strFunction names, by the
    // client's engine; strValue itself when the input document cannot be made.
    zelkString ConvertWithHandler(const zelkString& strFunction, const zelkString& strValue,
                                  const zelkString& strLocale, bool bSystemFormat);
    // Whether the engine's action map has a handler of that id that names a pre-processor.
    bool NamesPreProcessorHandler(const zelkString& strFunction);
};

// DBInterfaceThread: the database interface thread. It runs the named SQL queries of its
// configuration ("DBManagerThreadConfig", named by the initialize string) for other
// threads, which post "DATA_REQUEST_PACKET" or "XML_REQUEST_PACKET" to it by name and get
// the request back as its answer (a data request itself, an XML request as a clone)
// carrying the first row's document (or what a result processor made of the rows). Input
// queries write and answer nothing.
//
// One query manager per "DBInterface" entry; all of them share one connection, opened by
// the first manager that connects (the connection owner). On release the others let go
// first and the owner closes last; on reopening the owner connects first and the others
// attach to its new handles. Managers of another owner (a database storage list) may share
// the connection and are released and reloaded with the thread's own.
//
// Standalone operation: a storage list constructs the object, names it, sets the initialize
// string and the standalone flag, calls Initialize and InitializeDBConnection(false) and
// then ExecuteDBQuery on its own thread; no OS thread or parent is needed.
//
// Locking: each map has its own lock, held only for one lookup, insertion, name copy or
// clearing; no manager or processor is called under it except to delete it. Everything
// else runs on one thread: the thread's own, or the storage list's in standalone use.
#pragma once

#include <vector>

#include "DBAccessBase.h"
#include "DBManagerThreadConfigType.h"
#include "ParameterList.h"
#include "RequestLook.h"
#include "SyncContainers.h"
#include "ThreadBase.h"
#include "ZelkString.h"

class DBInterfaceType;
class DataEventPacket;
class DataPacketManager;
class DataProcessorMethodType;
class DataRequestPacket;
class DataResultProcessorBase;
class EventPacket;
class XMLDataWrapper;
class XMLRequestPacket;

class DBInterfaceThread : public ThreadBase
{
public:
    static constexpr const char* DB_INTERFACE_OPEN_CONNECTIONS = "DB_INTERFACE_OPEN_CONNECTIONS";
    static constexpr const char* DB_INTERFACE_CLOSE_CONNECTIONS = "DB_INTERFACE_CLOSE_CONNECTIONS";
    static constexpr const char* DB_INTERFACE_CONNECTIONS_CLOSED = "DB_INTERFACE_CONNECTIONS_CLOSED";
    static constexpr const char* DB_INTERFACE_CONNECTIONS_OPENED = "DB_INTERFACE_CONNECTIONS_OPENED";

    DBInterfaceThread();
    // Releases the connection when active and deletes the own managers and processors; the
    // managers registered by AddExternalRefreshPacket stay their owner's.
    ~DBInterfaceThread() override;

    // Loads the configuration named by the initialize string. On the thread's own OS thread,
    // or on the owner's thread in standalone operation.
    void Initialize() override;

    // Runs one named query; the entry point of standalone operation. pParmsList, pExtraList
    // and pInput stay the caller's. pResult: a new document owned by the caller, or null.
    // pParameters receives copies of the query's parameters once the query ran (a write
    // included), and nothing when it did not. szSource: the requester, who gets the
    // connection-failure packet. True when a result was produced.
    virtual bool ExecuteDBQuery(const zelkString& sRequestID, const zelkString& sRequestType,
                                ParameterList* pParmsList, ParameterList* pExtraList, XMLDataWrapper* pInput,
                                XMLDataWrapper*& pResult, ParameterList* pParameters, const char* szSource);
    // Runs the query and collects the outcome into pRetrievedDataList (the caller's; its XML
    // entries are owned by the list). See ExecuteDBQuery for the other arguments.
    virtual bool InternalExecuteQuery(const zelkString& sRequestID, const zelkString& sRequestType, ParameterList* pList,
                                      XMLDataWrapper* pInput, ParameterList*& pRetrievedDataList,
                                      ParameterList* pParameters, const char* szSource);
    // The answer document made from the result list: a processor's document, else the first
    // entry's document (taken out of the list's ownership when the list owns it, a copy
    // otherwise); owned by the caller, or null.
    virtual XMLDataWrapper* BuildResultXML(const zelkString& sRequestType, ParameterList* pDataList,
                                           ParameterList* pExtraList);
    // bReInit false: creates the managers and processors; true: reloads the existing managers.
    virtual void InitializeDBConnection(bool bReInit);
    virtual bool ReOpenDBConnections();
    virtual void SendFailedConnectionMsg(const char* szSource);
    virtual void ReleaseDBConnections();
    // pDM stays the caller's and must outlive this object; it was made on GetDBEnvironment
    // and GetDBConnection.
    virtual void AddExternalRefreshPacket(DataPacketManager* pDM);

    // The shared handles, owned by the connection owner's manager; null without one.
    SQLHANDLE GetDBConnection() { return m_ConHandle; }
    SQLHANDLE GetDBEnvironment() { return m_EnvHandle; }
    void SetStandaloneOperation(bool bNew) { m_bStandaloneOperation = bNew; }

    // True when one entry of the system option OptionName (texts separated by ";", each
    // trimmed of spaces) occurs in sError, byte-wise and case-sensitive. A piece that trims
    // to nothing matches nothing; only the first 1023 characters of the option are read.
    // Without an installed option store nothing matches. Touches no object state: any
    // thread, without a lock.
    static bool IsErrorFoundInOptionList(zelkString sError, zelkString OptionName);

protected:
    void ThreadQueueImpl() override;
    // evt stays the caller's.
    void HandleEvent(EventPacket* evt) override;

    // pResp (may be null) and pOutputParameters stay the caller's.
    virtual void AddParametersToEvent(EventPacket* pResp, ParameterList* pOutputParameters);
    // One output parameter as AddParametersToEvent adds it to pResp.
    void AddParameterToEvent(EventPacket* pResp, const ParameterList::ParameterDataType& entry);
    // The answer, a new packet owned by the caller, or null; pData stays the caller's. The
    // answer to a DataRequestPacket takes over pData's data object (pData carries none
    // afterwards); an XMLRequestPacket keeps its document.
    virtual DataRequestPacket* ProcessDBRequest(DataRequestPacket* pData);
    virtual XMLRequestPacket* ProcessDBRequest(XMLRequestPacket* pData);
    // The processor method's document (owned by the caller) or null.
    virtual XMLDataWrapper* CallProcessorFunc(const zelkString& sClass, const zelkString& sFunc,
                                              ParameterList* pDataList, ParameterList* pExtraList);
    // A new manager owned by the caller, or null.
    virtual DataPacketManager* GetNewDataPacketManager(const zelkString& sDBName, const zelkString& sObjName);
    // The manager of that query name, still owned by the map, or null.
    virtual DataPacketManager* GetActiveDPM(const zelkString& sName);

    ZelkQuor::SyncMap<zelkString, DataPacketManager*> m_PacketManagerList;
    ZelkQuor::SyncMap<zelkString, DataResultProcessorBase*> m_DataProcessors;
    std::vector<DataPacketManager*> m_ExternalRefreshList;
    DBManagerThreadConfigType m_dbConfig;
    bool m_DatabaseDamaged;
    SQLHANDLE m_EnvHandle;
    SQLHANDLE m_ConHandle;
    bool m_bStandaloneOperation;
    bool m_bShutdownInProgress;
    zelkString m_ConnectionOwner;
    bool m_bDBConnectionsActive;

private:
    // Whether the thread looks for its next request before it sleeps (its own loop only).
    RequestLook m_requestLook;

    DBInterfaceThread(const DBInterfaceThread&) = delete;
    DBInterfaceThread& operator=(const DBInterfaceThread&) = delete;

    // Serves one packet and posts its answer. With bMayAnswerInPlace a data request may
    // become its own answer (see AnswerDBRequest): true when it did, and the packet went
    // with it; the caller deletes it otherwise. strId: the packet's id.
    bool Serve(EventPacket* pEvt, const zelkString& strId, bool bMayAnswerInPlace);
    // ProcessDBRequest's answer; with bInPlace the request itself when it is a plain
    // DataRequestPacket, which it is done with once answered: it reads as its clone would.
    DataRequestPacket* AnswerDBRequest(DataRequestPacket* pData, bool bInPlace);
    // The query's input document: pInput, or without it the document of the request being
    // answered, asked for only here so that a request's copy of its data object is read
    // only where a query needs its input.
    XMLDataWrapper* InputDocument(XMLDataWrapper* pInput);
    // The answer to a packet of the control table, or null; new, owned by the caller.
    EventPacket* AnswerControlPacket(EventPacket* pEvt);
    bool IsConfiguredQuery(const zelkString& sName);
    void LoadQueryManagers(bool bReInit);
    void LoadQueryManager(DBInterfaceType* pEntry, bool bReInit);
    void LoadResultProcessors();
    void DeleteQueryManagers();
    // Binds the request's text and integer values to the manager's parameters of the same
    // name, appending them to *pLog (none: no line is built). False at the first value the manager refuses (its
    // last error names the parameter): the parameter still holds the value bound before,
    // so the query must not run.
    bool BindRequestValues(DataPacketManager* pManager, ParameterList* pList, zelkString* pLog);
    // Releases and reopens; on failure tells szSource. True when reopened.
    bool Reconnect(const char* szSource);
    // Adds the failure document for that error and retry text to pList.
    void AddFailureDocument(ParameterList* pList, const zelkString& sError, const char* szRetry);
    // The request's outcome when the database cannot be reached (offline operation).
    bool OfflineResult(DataPacketManager* pManager, XMLDataWrapper* pInput, ParameterList* pList,
                       const zelkString& sRequestType, const zelkString& sRequestID);
    // Posts pAnswer (taken over) to szTarget unless shut-down is in progress.
    void PostAnswer(const char* szTarget, EventPacket* pAnswer);
    // The processor method the query's entry names, which BuildResultXML calls with every
    // row; null when the entry names none or the method list does not hold it.
    DataProcessorMethodType* FindResultMethod(const zelkString& sRequestType);
    // The warning of a result that did not close after the first row was read: the rows
    // after it are let go unread (GetOnlyXMLDATA), as nothing reads them, so that the
    // statement's cursor (and the database's read lock) goes as after a full read.
    void ReportRowsNotClosed(DataPacketManager* pManager);

    // Set by ExecuteDBQuery while it collects the rows of an answer that is the first row's
    // document (no processor method for the query): InternalExecuteQuery then parses only
    // that row into a document. Any other caller of InternalExecuteQuery gets every row.
    bool m_bFirstRowOnly = false;
    // Set by ExecuteDBQuery for the request it runs: its query's name and processor method
    // (null: none), which BuildResultXML takes for that name instead of a second look-up.
    const zelkString* m_pResultMethodOf = nullptr;
    DataProcessorMethodType* m_pResultMethod = nullptr;
    // The last query name FindResultMethod looked up, and what it found: the configuration
    // is read once, at Initialize, so a name asked again is answered without the look-up.
    zelkString m_strMethodLookedUp;
    DataProcessorMethodType* m_pMethodLookedUp = nullptr;
    bool m_bMethodLookedUp = false;
    // The request AnswerDBRequest is answering, while its query runs (InputDocument).
    DataEventPacket* m_pRequestData = nullptr;
    // The request that AnswerDBRequest answers in place, while its query runs, when the
    // thread is this class itself: the query's values are added to it as properties once
    // the query ran, as AddParametersToEvent adds them to an answer from the list of them,
    // without that list (InternalExecuteQuery is then given none).
    EventPacket* m_pEchoTo = nullptr;
    // A request's rows and its query's values, cleared after each request and kept, so that
    // their room is not asked of the heap for every request; a query run while they are in
    // use (a result processor's) takes lists of its own.
    ParameterList m_requestRows;
    bool m_bRequestRowsInUse = false;
    ParameterList m_requestValues;
    bool m_bRequestValuesInUse = false;
};

// The exported creator: a new thread, not started, owned by the caller.
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewDBInterfaceThread();

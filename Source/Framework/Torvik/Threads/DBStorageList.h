// DBStorageList: the storage list kept in database rows. Its list type (the Initialize text)
// and an entry's key (its unique ID) select one row, whose value is the entry's XML
// document. Nothing is held in memory: every read is a query and every change is written at
// once, so lists of one type see each other's changes. String entries are not kept; the
// string operations accept their calls and do nothing.
//
// The queries (query document "DBConfig") and the configuration "DBStorageListConfig" of the
// private database interface object are configuration; values are always bound. The names
// and counts run through eight query managers of the list's own, which share the interface
// object's connection when it has one; the reads and writes of values run through the
// interface object, which is never started as a thread and works on the caller's thread.
//
// Failures: a read that did not run gives null or nothing (never the interface's failure
// document); a write that did not run gives false. Writing a value over a key the database
// holds updates that row, so a failed write keeps the earlier value.
//
// Locking: one recursive lock serialises every operation (the query managers and the
// interface object must not be used by two threads at once); any thread may call.
#pragma once

#include <memory>

#include "StorageListBase.h"
#include "SyncTools.h"

class DBInterfaceThread;
class DataPacketManager;
class ParameterList;

class DBStorageList : public StorageListBase
{
public:
    explicit DBStorageList(LPCTSTR szName);
    // Releases the interface object's connection before the managers that share it go.
    ~DBStorageList() override;

    // szInitialize: the list type; the empty text fails. True once set up, even when some
    // query could not be prepared (it then fails when it runs).
    bool Initialize(zelkString szInitialize) override;
    bool Reload() override;
    bool PersistContents(zelkString szFile, zelkString szOverrideName) override;
    bool IsValueXMLData(zelkString sKeyName) override;
    zelkString GetStringValue(zelkString sKeyName) override;
    XMLDataWrapper* GetXMLValue(zelkString sKeyName, zelkString sTestQuery, bool bReadOnly) override;
    XMLDataWrapper* GetXMLContentXML(zelkString sKeyName, zelkString strXPath, bool bReadOnly) override;
    zelkString GetXMLContentStr(zelkString sKeyName, zelkString strXPath) override;
    zelkString SearchAndReturnKeyName(zelkString sTestQuery) override;
    // Appends new copies, which the caller deletes; true.
    bool GetContainedXMLList(std::vector<FullFunctionXMLDataWrapper*>& vList) override;
    // Appends the unique IDs of all entries.
    void GetContainedStringList(std::vector<zelkString>& vList) override;
    void RefreshContainerList() override;
    void GetKeyNameList(std::vector<zelkString>& vNameList, bool bXMLData) override;
    bool SetXMLValue(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement) override;
    bool SetXMLContentXML(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData) override;
    bool SetXMLContentCDATA(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData, bool bConvertXMLTags,
                            bool bIncludeXMLHeader) override;
    bool SetXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData) override;
    bool SetMultipleXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData) override;
    bool SetMultipleWithSearchXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData,
                                            zelkString sText, bool bInverse) override;
    bool SetStringValue(zelkString sKeyName, zelkString strStrData) override;
    bool BulkInsertIntoXMLValue(zelkString sKeyName, zelkString sXPath,
                                std::vector<FullFunctionXMLDataWrapper*>& vData) override;
    bool AppendXMLDataContent(zelkString sKeyName, zelkString sXPath, XMLDataWrapper* pData,
                              zelkString sRefXpath) override;
    bool AppendStrDataContent(zelkString sKeyName, zelkString sXPath, zelkString sElementName, zelkString sData,
                              zelkString sRefXpath) override;
    bool ClearXMLValue(zelkString sKeyName) override;
    bool RemoveXMLContentNode(zelkString sKeyName, zelkString strXPath) override;
    bool ClearStringValue(zelkString sKeyName) override;
    int GetStorageListLen(bool bGetStringList, zelkString sSearchQuery, bool bXPathSearch,
                          bool bInverseSearch) override;
    void ClearStorageLists(bool bClearStringList, bool bClearXMLList) override;

    // Appends the unique IDs of the entries whose value contains sQuery (all of them for an
    // empty sQuery; with bInverse those that do not), in key order.
    virtual void GetContainedStringListImpl(std::vector<zelkString>& vList, const zelkString& sQuery, bool bInverse);
    // Writes a whole value: an update of the entry's row with bUpdate, otherwise an update
    // when the database holds the key and an insert when it does not. pSrcData stays the
    // caller's. False when nothing was written.
    virtual bool SetXMLValueImpl(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement,
                                 bool bUpdate);
    // Renews the list's connections.
    virtual bool ResetDBConnections();

protected:
    bool m_bUsePooledConnection;
    zelkString m_sStorageType;
    std::unique_ptr<DBInterfaceThread> m_DBInterfacePtr;
    std::unique_ptr<DataPacketManager> m_dbaGetStringEntry;
    std::unique_ptr<DataPacketManager> m_dbaGetStringListLen;
    std::unique_ptr<DataPacketManager> m_dbaGetXMLListLen;
    std::unique_ptr<DataPacketManager> m_dbaGetXMLSelectiveListLen;
    std::unique_ptr<DataPacketManager> m_dbaGetXMLSelectiveInverseListLen;
    std::unique_ptr<DataPacketManager> m_dbaGetNameList;
    std::unique_ptr<DataPacketManager> m_dbaGetSelectiveNameList;
    std::unique_ptr<DataPacketManager> m_dbaGetInverseSelectiveNameList;
    ZelkQuor::SyncMutex m_lock;

private:
    struct ManagerSlot
    {
        std::unique_ptr<DataPacketManager> DBStorageList::*pMember;
        const char* szQuery;
    };
    static const ManagerSlot s_Managers[8];

    // The names of GetContainedStringListImpl and the counts of GetStorageListLen: runs the
    // query of pMember (with "TextQuery" when sQuery is not empty), reconnecting and retrying
    // as the manager asks; read gets the manager after a successful run. szWhat names the
    // caller in the messages. Under m_lock.
    template <class Read>
    void RunListQuery(std::unique_ptr<DataPacketManager> DBStorageList::*pMember, const zelkString& sQuery,
                      const char* szWhat, const char* szErrorName, Read read);
    // Runs a query of the interface object with "ListType" and, when sName is not empty, the
    // text sValue under sName. pInput stays the caller's; *ppResult (when given) receives the
    // first row's document, new and the caller's, or null. True when the query ran.
    bool RunInterfaceQuery(const char* szQuery, const char* szName, const zelkString& sValue, XMLDataWrapper* pInput,
                           XMLDataWrapper** ppResult);
    // The entry's value read by key (null when there is none or the read failed); bRan tells
    // whether the query ran. New, the caller's.
    XMLDataWrapper* SelectValue(const zelkString& sKeyName, bool& bRan);
    // The document of every entry, new and the caller's (deleted by the holder).
    std::vector<std::unique_ptr<FullFunctionXMLDataWrapper>> FetchAll();
    // Read, change, write back: edit changes the entry's document; the change is written when
    // it succeeds. szNotFound (may be null) is logged when the key has no editable document.
    template <class Edit>
    bool EditEntry(const zelkString& sKeyName, const char* szNotFound, Edit edit);
    // SetMultipleXMLContentStr on each non-empty ID; false when there is none or one fails.
    bool SetEveryEntry(const std::vector<zelkString>& vIDs, const zelkString& strXPath, const zelkString& strStrData);
    // Makes the eight managers: sharing the interface object's connection, or each with its own.
    void MakeManagers(bool bPooled);
    // Releases the interface object's connection, then drops the managers and the object.
    void ReleaseAll();
};

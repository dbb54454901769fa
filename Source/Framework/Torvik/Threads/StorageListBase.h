// StorageListBase: a thread's named, keyed list container. Under one key it holds a text
// and, separately, an XML document. The derived classes decide where the entries come
// from (Initialize) and how they are kept: ActiveStorageList in memory, DBStorageList in
// the database.
//
// Ownership: the list owns its documents; a document handed to SetXMLValue stays the
// caller's (the list keeps a copy).
//
// Locking: every operation holds the list's own recursive lock for its whole run, so any
// thread may call.
#pragma once

#include <map>
#include <string>

#include "SyncTools.h"
#include "Torvik.h"
#include "WinTypes.h"
#include "ZelkString.h"

class DataStorageContainer;
class XMLDataWrapper;

class StorageListBase : public Torvik
{
public:
    explicit StorageListBase(LPCTSTR szStorageName);
    // Deletes every document still held.
    ~StorageListBase() override;

    // Prepares the list from szInitStr (its meaning is the derived class's); true on success.
    virtual bool Initialize(LPCTSTR szInitStr) = 0;
    // Rebuilds the document of every XML entry; failures are traced, not returned.
    virtual void RefreshContainerList();
    // Writes every entry to the file szFile (Windows paths allowed), through a temporary
    // file so a failed save leaves the old file whole. szParam is not used by this class.
    virtual bool PersistContents(LPCTSTR szFile, LPCTSTR szParam);
    virtual zelkString GetStorageName();

    // ---- Entries (any thread) ----

    // Stores the text under the key, replacing an earlier one.
    virtual void SetStringValue(LPCTSTR szKey, LPCTSTR szValue);
    // The empty text when the key holds none.
    virtual zelkString GetStringValue(LPCTSTR szKey);
    virtual bool ClearStringValue(LPCTSTR szKey);
    // Stores a copy of pData (not owned) under the key; false for a document that is not
    // loaded. A non-empty szOverrideRoot renames the copy's root element.
    virtual bool SetXMLValue(LPCTSTR szKey, XMLDataWrapper* pData, LPCTSTR szOverrideRoot);
    virtual bool ClearXMLValue(LPCTSTR szKey);
    // The text of the node szXPath selects in the entry's XML; empty when none.
    virtual zelkString GetXMLContentStr(LPCTSTR szKey, LPCTSTR szXPath);
    virtual void ClearStorageLists(bool bClearStrings, bool bClearXML);
    // A new copy of the XML under the key, owned by the caller and read-only with
    // bReadOnly; null when there is none. A key holding "~XPATH_SEARCH" or "~TEXT_SEARCH",
    // or an empty key with a query, instead gives the first entry (in key order) in which
    // szTestQuery selects a node, or whose XML text contains it; "INVERSE" in the key
    // negates the test.
    virtual XMLDataWrapper* GetXMLValue(LPCTSTR szKey, LPCTSTR szTestQuery, bool bReadOnly);
    // A new document, owned by the caller, holding a copy of the node szXPath selects in
    // the entry's XML (the whole entry for an empty path); null when nothing is found.
    virtual XMLDataWrapper* GetXMLContentXML(LPCTSTR szKey, LPCTSTR szXPath, bool bReadOnly);

protected:
    // Replaces the entries with those of an XML file written by PersistContents; false
    // (entries unchanged) when the file does not load or is not such a list.
    bool LoadEntriesFromFile(LPCTSTR szFile);
    // Under m_listGuard.
    void ClearEntries();

    ZelkQuor::SyncMutex m_listGuard;
    zelkString m_strStorageName;
    std::map<std::string, std::string> m_strings;
    // Owned.
    std::map<std::string, DataStorageContainer*> m_documents;

private:
    StorageListBase(const StorageListBase&) = delete;
    StorageListBase& operator=(const StorageListBase&) = delete;
};

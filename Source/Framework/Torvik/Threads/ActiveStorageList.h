// ActiveStorageList: the storage list held in memory. Initialize loads an XML file whose
// root element names the list and whose children are the entries: a child with element
// children is an XML entry holding its first child element, any other child a string entry
// holding its text. Each further Initialize merges one more file (the first XML entry of a
// key wins, the last string entry); PersistContents writes the same layout and Reload
// loads the last file again.
//
// Locking: m_lock (recursive) is held for every operation, then a map's own mutex, then a
// document's lock; any thread may call. GetContainedXMLList hands out copies, so nothing
// of the list is used outside its lock.
#pragma once

#include "StorageListBase.h"
#include "SyncContainers.h"
#include "SyncTools.h"

class ActiveStorageList : public StorageListBase
{
public:
    explicit ActiveStorageList(LPCTSTR szName);
    // Deletes every document.
    ~ActiveStorageList() override;

    // szInitialize: the file to load; the empty text loads nothing and succeeds.
    bool Initialize(zelkString szInitialize) override;
    bool Reload() override;
    bool PersistContents(zelkString szFile, zelkString szOverrideName) override;
    bool IsValueXMLData(zelkString sKeyName) override;
    zelkString GetStringValue(zelkString sKeyName) override;
    XMLDataWrapper* GetXMLValue(zelkString sKeyName, zelkString sTestQuery, bool bReadOnly) override;
    XMLDataWrapper* GetXMLContentXML(zelkString sKeyName, zelkString strXPath, bool bReadOnly) override;
    zelkString GetXMLContentStr(zelkString sKeyName, zelkString strXPath) override;
    zelkString SearchAndReturnKeyName(zelkString sTestQuery) override;
    // Appends copies, which the caller deletes; true.
    bool GetContainedXMLList(std::vector<FullFunctionXMLDataWrapper*>& vList) override;
    void GetContainedStringList(std::vector<zelkString>& vList) override;
    void RefreshContainerList() override;
    void GetKeyNameList(std::vector<zelkString>& vNameList, bool bXMLData) override;
    bool SetXMLValue(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement) override;
    bool SetXMLContentXML(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData) override;
    bool SetXMLContentCDATA(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData, bool bConvertXMLTags,
                            bool bIncludeXMLHeader) override;
    bool SetXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData) override;
    bool SetMultipleXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData) override;
    // No search here: logs that and runs SetMultipleXMLContentStr.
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

protected:
    zelkString m_sFileSource;
    ZelkQuor::SyncMap<zelkString, zelkString> m_StringList;
    // Owns the documents.
    ZelkQuor::SyncMap<zelkString, FullFunctionXMLDataWrapper*> m_XMLList;
    ZelkQuor::SyncMutex m_lock;

private:
    // The keyed document, still the list's, or null. Under m_lock.
    FullFunctionXMLDataWrapper* FindDocument(const zelkString& sKeyName);
    // The first document in key order that matches (or, with bInverse, does not match)
    // sQuery, still the list's, or null; its key goes to *pKey when given. Under m_lock.
    FullFunctionXMLDataWrapper* FindFirst(const zelkString& sQuery, bool bXPath, bool bInverse,
                                          zelkString* pKey = nullptr);
    // Reads the children of a load file's root into the entries. Under m_lock.
    void LoadEntries(XMLDataWrapper* pFile);
    // Runs edit on the keyed document; false for a missing key. Under m_lock.
    template <class Edit>
    bool EditDocument(const zelkString& sKeyName, Edit edit);
};

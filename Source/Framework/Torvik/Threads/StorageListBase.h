// StorageListBase: the interface of a thread's storage lists: named, keyed collections of
// string entries (key to text) and XML entries (key to document) that workers and the state
// engine read and change by key and XPath. String and XML entries have separate key spaces.
// Keys are compared and ordered byte-wise. ActiveStorageList keeps the entries in memory,
// DBStorageList in database rows.
//
// Ownership: a document passed in stays the caller's (the list keeps a copy); every document
// handed out by GetXMLValue and GetXMLContentXML is new and the caller deletes it;
// GetContainedXMLList says by its result whether the documents it appended are the caller's.
//
// Searches of GetXMLValue: with a non-empty sTestQuery, a key holding "~XPATH_SEARCH" or
// "~TEXT_SEARCH" (the first wins) is no key but asks for the first entry, in key order, in
// which sTestQuery selects a node or whose XML text contains it; "INVERSE" in such a key
// takes the first entry that does not match. An empty key with a test query is an XPath
// search.
//
// Locking: each implementation serialises its own operations; any thread may call.
#pragma once


#include <vector>

#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "WinTypes.h"
#include "ZelkString.h"

class FullFunctionXMLDataWrapper;
class XMLDataWrapper;

class StorageListBase : public Torvik
{
public:
    explicit StorageListBase(LPCTSTR szName);
    ~StorageListBase() override;

    // ---- Lifecycle ----

    // Prepares and loads the list; the meaning of szInitialize is the implementation's.
    virtual bool Initialize(zelkString szInitialize) = 0;
    // Discards the entries and loads them again from the last successful Initialize.
    virtual bool Reload() = 0;
    // Writes every entry to szFile under a root named szOverrideName, or the storage name.
    virtual bool PersistContents(zelkString szFile, zelkString szOverrideName) = 0;
    virtual zelkString GetStorageName();

    // ---- Reading ----

    virtual bool IsValueXMLData(zelkString sKeyName) = 0;
    virtual zelkString GetStringValue(zelkString sKeyName) = 0;
    // A new copy of one entry's document (key or search, see above), or null.
    virtual XMLDataWrapper* GetXMLValue(zelkString sKeyName, zelkString sTestQuery, bool bReadOnly) = 0;
    // A new document holding the node at strXPath of the keyed document (all of it for an
    // empty path; the first document where the path selects a node for an empty key), or null.
    virtual XMLDataWrapper* GetXMLContentXML(zelkString sKeyName, zelkString strXPath, bool bReadOnly) = 0;
    virtual zelkString GetXMLContentStr(zelkString sKeyName, zelkString strXPath) = 0;
    virtual zelkString SearchAndReturnKeyName(zelkString sTestQuery) = 0;
    // Appends one document per XML entry, in key order. True: they are copies the caller
    // deletes. False: they are the list's own, valid only while the entry is unchanged.
    virtual bool GetContainedXMLList(std::vector<FullFunctionXMLDataWrapper*>& vList) = 0;
    virtual void GetContainedStringList(std::vector<zelkString>& vList) = 0;
    virtual void RefreshContainerList() = 0;
    virtual void GetKeyNameList(std::vector<zelkString>& vNameList, bool bXMLData) = 0;

    // ---- Changing ----

    // A null pSrcData removes the entry and gives false.
    virtual bool SetXMLValue(zelkString sKeyName, XMLDataWrapper* pSrcData, zelkString sOverrideRootElement) = 0;
    virtual bool SetXMLContentXML(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData) = 0;
    virtual bool SetXMLContentCDATA(zelkString sKeyName, zelkString strXPath, XMLDataWrapper* pSrcData,
                                    bool bConvertXMLTags, bool bIncludeXMLHeader) = 0;
    virtual bool SetXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData) = 0;
    // An empty key sets the text in every XML entry.
    virtual bool SetMultipleXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData) = 0;
    virtual bool SetMultipleWithSearchXMLContentStr(zelkString sKeyName, zelkString strXPath, zelkString strStrData,
                                                    zelkString sText, bool bInverse) = 0;
    virtual bool SetStringValue(zelkString sKeyName, zelkString strStrData) = 0;
    // vData and its documents stay the caller's.
    virtual bool BulkInsertIntoXMLValue(zelkString sKeyName, zelkString sXPath,
                                        std::vector<FullFunctionXMLDataWrapper*>& vData) = 0;
    virtual bool AppendXMLDataContent(zelkString sKeyName, zelkString sXPath, XMLDataWrapper* pData,
                                      zelkString sRefXpath) = 0;
    // Adds an element sElementName holding sData as text (never as markup).
    virtual bool AppendStrDataContent(zelkString sKeyName, zelkString sXPath, zelkString sElementName,
                                      zelkString sData, zelkString sRefXpath) = 0;
    virtual bool ClearXMLValue(zelkString sKeyName) = 0;
    virtual bool RemoveXMLContentNode(zelkString sKeyName, zelkString strXPath) = 0;
    virtual bool ClearStringValue(zelkString sKeyName) = 0;
    virtual int GetStorageListLen(bool bGetStringList, zelkString sSearchQuery, bool bXPathSearch,
                                  bool bInverseSearch) = 0;
    virtual void ClearStorageLists(bool bClearStringList, bool bClearXMLList) = 0;

protected:
    enum class SearchMode
    {
        Key,
        XPath,
        Text
    };
    struct Search
    {
        SearchMode eMode;
        bool bInverse;
    };
    // True when sName can name an element.
    static bool IsElementName(const zelkString& sName);
    // How GetXMLValue reads its two texts (see the header comment).
    static Search ParseSearch(const zelkString& sKeyName, const zelkString& sTestQuery);
    // Whether pDoc matches the search text: by XPath, or as a substring of its XML text.
    static bool Matches(XMLDataWrapper* pDoc, const zelkString& sQuery, bool bXPath);
    // A new copy of pDoc for the caller: parsed read-only from its text, or a writable copy.
    static XMLDataWrapper* CopyForCaller(XMLDataWrapper* pDoc, bool bReadOnly);
    // A new full-function copy of pSrcData (the caller's, unchanged) for storing, rooted at
    // sOverrideRoot when that is not empty; null when none can be made. The caller owns it.
    static FullFunctionXMLDataWrapper* CopyForStorage(XMLDataWrapper* pSrcData, const zelkString& sOverrideRoot);

    // The document edits shared by the implementations; each works on pDoc in place and
    // returns its success.
    static bool EditContentStr(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath,
                               const zelkString& strStrData);
    static bool EditContentXML(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath, XMLDataWrapper* pSrcData);
    static bool EditContentCDATA(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath, XMLDataWrapper* pSrcData,
                                 bool bConvertXMLTags, bool bIncludeXMLHeader);
    static bool EditAppendXML(FullFunctionXMLDataWrapper* pDoc, const zelkString& sXPath, XMLDataWrapper* pData,
                              const zelkString& sRefXpath);
    static bool EditAppendStr(FullFunctionXMLDataWrapper* pDoc, const zelkString& sXPath,
                              const zelkString& sElementName, const zelkString& sData, const zelkString& sRefXpath);

    // "Unhandled Exception in " and the operation's name: the usual catch-all message.
    static zelkString Unhandled(const char* szOperation);
    // Runs body and returns its result; an exception logs sMessage as a warning and gives
    // failure.
    template <class R, class Body>
    R Guarded(const zelkString& sMessage, R failure, Body body)
    {
        try
        {
            return body();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            CaptureSupport* pCapture = GetCaptureSupport();
            if (pCapture != nullptr)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s",
                                     sMessage.c_str());
            return failure;
        }
    }

    zelkString m_sStorageName;

private:
    StorageListBase(const StorageListBase&) = delete;
    StorageListBase& operator=(const StorageListBase&) = delete;
};

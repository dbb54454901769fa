// The named XML document that threads, workers and devices use as working storage. Its
// content operations address the document by path from the root, create a missing target
// before they write, and run each as one step under the wrapper's lock. With auto-persist
// on, every successful change rewrites the container's source file (the file it was loaded
// from, or the one given to SetSourceFile) through a temporary file, so a failed save
// leaves the old file whole; the change then reports false and GetLastError tells why.
//
// Other libraries get containers from ThesselFactory (GetNewDataStorageContainer) and delete
// them when done; they come from the per-class heaps of XMLDataWrapper. Nothing is saved on
// destruction. A group (BeginGroup, EndGroup) saves all its changes at once, or none.
//
// Locking: containers are shared between threads. Every operation holds the wrapper's
// recursive lock for its whole run, so a change and its save are one step for other threads.
//
// Shared files: an auto-persisted container is known process-wide by its source file while
// it lives, so another part of the process changes that file through UpdatePersisted, in
// the one in-memory document that saves it, instead of writing the file behind its back.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FullFunctionXMLDataWrapper.h"
#include "SyncTools.h"
#include "WinTypes.h"
#include "ZelkString.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

// Where the copies a thread's saves leave behind wait: the thread writes them itself once it
// has nothing else to do (ThreadEventQueue's idle work), so that a handling that saves (a
// tender's) carries the file's own durable write and not its copy's.
struct CopyDeferral
{
    // The thread whose own saves leave their copies behind; none: every save writes its copy.
    std::atomic<std::thread::id> writer{};
    // Set when a copy was left behind since the writer last looked.
    std::atomic<bool> bBehind{false};
};

class DataStorageContainer : public FullFunctionXMLDataWrapper
{
public:
    // Every form takes the heap handle that the class operator new reported; auto-persist is
    // off afterwards. Texts and bytes stay the caller's. The engine must be running.

    // No document, no name.
    explicit DataStorageContainer(HANDLE heap);
    // With bAutoCreate, one empty root element named szContainerName ("Root" for an empty
    // name); without it, no document.
    DataStorageContainer(HANDLE heap, bool bAutoCreate, LPCTSTR szContainerName);
    // Built from the named transform template (a read-only parsed support with bReadOnly).
    DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, bool bReadOnly, LPCTSTR szTemplateName);
    // Parsed from the XML text.
    DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, LPCTSTR szXMLString, bool bReadOnly);
    // Parsed from nLen bytes at pData.
    DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, LPBYTE pData, int nLen);
    // A deep copy of newClone, which stays the caller's.
    DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, xercesc::DOMNode* newClone);

    ~DataStorageContainer() override;

    // A new container with the same name, document copy, source file and data access query;
    // auto-persist is off. The caller owns it. Any thread.
    XMLDataWrapper* Clone() override;
    // As Clone(), but the copy's root element is named sNewRoot and holds copies of this
    // root's children; the copy is named sNewRoot too. An empty sNewRoot gives Clone().
    XMLDataWrapper* Clone(const char* sNewRoot) override;

    // The inherited change, then the automatic save.
    // domNode: a node of this container's document; it stays the document's.
    bool UpdateRawNode(xercesc::DOMNode* domNode, const char* szData) override;
    // The inherited refresh; the container keeps its source file.
    bool RefreshDocument() override;
    // The inherited removal, then the automatic save.
    bool RemoveNode(const char* sQuery, BOOL bRoot) override;

    // ---- Content operations (paths from the root; any thread) ----

    // The text at the path; creates nothing.
    virtual zelkString GetStrDataContent(LPCTSTR szXPath);
    // A new wrapper holding a copy of the node at the path (see GetDataXML), or null. The
    // caller owns it; creates nothing.
    virtual XMLDataWrapper* GetXMLDataContent(LPCTSTR szXPath, bool bReadOnly);
    // Sets the text of the node at the path.
    virtual bool SetStrDataContent(LPCTSTR szXPath, LPCTSTR szData);
    // Puts the document of pData (not null; it stays the caller's, unchanged) at the path:
    // with bAssumeTargetName its root's children and attributes become the target's, without
    // it its root element is appended under the target.
    virtual bool SetXMLDataContent(LPCTSTR szXPath, XMLDataWrapper* pData, bool bAssumeTargetName);
    // Adds an element szElementName holding szData under the node at the path.
    virtual bool AppendStrDataContent(LPCTSTR szXPath, LPCTSTR szElementName, LPCTSTR szData);
    // Adds a copy of the root element of pData (not null; it stays the caller's) under the
    // node at the path.
    virtual bool AppendXMLDataContent(LPCTSTR szXPath, XMLDataWrapper* pData);
    // Inserts a copy of the root element of pData (not null; it stays the caller's) under the
    // node at szXPath, before the node at szRefXPath; at the end when that is missing. The
    // reference path is never created.
    virtual bool InsertXMLNode(LPCTSTR szXPath, LPCTSTR szRefXPath, XMLDataWrapper* pData);
    // A document is loaded.
    virtual bool Valid();
    // The file the automatic save writes to (and GetSourceFile returns); nothing is loaded
    // or saved.
    virtual void SetSourceFile(LPCTSTR szVal);

    // ---- Name and auto-persist (any thread) ----
    zelkString GetContainerName();
    void SetContainerName(LPCTSTR szVal);
    bool GetAutoPersist();
    void SetAutoPersist(bool bNew);

    // ---- The copy of an auto-persisted file (any thread) ----
    // With a copy file, each automatic save writes the source file and then the same
    // document to the copy, so a source file damaged or lost outside the lane leaves its
    // last good generation beside it. The copy is not synced (a power loss may leave it
    // behind or unreadable; the loader reads it only when it parses). A copy that cannot be
    // written keeps the generation it held; the save counts by its source file. Empty (the
    // default): no copy.
    void SetCopyFile(LPCTSTR szPath);
    zelkString GetCopyFile();
    // With a deferral, a save made on its writer thread leaves its copy (the very text it
    // saved) behind, for WriteCopyBehind; a copy left behind longer than kCopyMostBehind is
    // written by the next save. Saves on other threads write their copies at once. Set it
    // before the container is shared; the deferral must outlive the container.
    void SetCopyDeferral(CopyDeferral* pDeferral);
    // Writes the copy a save left behind, if any (the destructor does too). The copy never
    // goes back to an older generation than one it was given. Any thread.
    void WriteCopyBehind();
    static constexpr std::chrono::milliseconds kCopyMostBehind{1000};
    // Saves the document now as the automatic save does (the source file, then the copy),
    // changed or not: a save that failed is tried again. False, with the last error set,
    // when it fails or auto-persist is off.
    bool SaveNow();

    // How the loader found the container's file at the start, for those who keep money
    // records in it: read, read from the copy (its own file did not read or was gone),
    // lost (neither read), or new (neither was there: a first start).
    enum class LoadOutcome
    {
        READ,
        FROM_COPY,
        LOST,
        NEW
    };
    // strNote says what was found and done, in a line; strAside names where the file that
    // did not read was kept, if it was.
    void SetLoadOutcome(LoadOutcome eOutcome, const zelkString& strNote, const zelkString& strAside);
    LoadOutcome GetLoadOutcome();
    zelkString GetLoadNote();
    zelkString GetUnreadableFileKept();
    // Every note of a load that was not READ or NEW, of all containers of the process, in
    // the order made: the host's summary tells them.
    static std::vector<std::string> LoadNotes();
    // What is left of the file that did not read at the start (GetUnreadableFileKept): the
    // text of each named element it still holds whole, by the first whole one,
    // "<Name>text</Name>" (a text without markup; its references read) or else "<Name/>"
    // (empty). A name the file does not show whole (cut off, zeroed, its tag broken) is not in
    // the result, nor any without a file kept. At most kMostSalvaged bytes of it are read.
    std::map<std::string, std::string> SalvageElements(const std::vector<std::string>& vNames);
    static constexpr std::size_t kMostSalvaged = std::size_t(1) << 20;

    // ---- Grouped save (the thread that began the group) ----
    // Changes made between BeginGroup and EndGroup are saved once, at the end. The group
    // holds the container's lock from its begin to its end, so other threads see all of it
    // or none. Groups nest: only the outermost end saves. With a group lock set, the group
    // takes it first and holds it as long.
    void BeginGroup();
    // Saves what changed (with auto-persist on). A failed save restores the document as it
    // was at BeginGroup and gives false; the file keeps what it held. True otherwise (a
    // change refused inside the group has already said so to its caller).
    bool EndGroup();
    // The lock a group takes before the container's own: the owning thread's guard, which
    // that thread's storage calls take before a container's lock. A group holds the
    // container's lock across a whole handling, and the handling reaches the thread's storage
    // again; with the guard taken first, no thread can hold the guard while it waits for the
    // container. Null (the default) for a container no thread owns. The lock must outlive the
    // container; set it before the container is shared.
    void SetGroupLock(ZelkQuor::SyncMutex* pLock);

    // ---- Changes to a file an auto-persisted container keeps (any thread) ----
    // Runs fnChange on the live auto-persisted container whose source file is szPath (the
    // same file, however the path is written), under that container's lock, so its changes
    // and their save are one step for every other user of it. bChanged is fnChange's result.
    // False, with nothing run, when no live container keeps that file. The call never holds
    // the process-wide list's lock while it waits for a container; a container being
    // destroyed waits until a running change ends. Never call it holding a container's lock
    // other than the target's.
    static bool UpdatePersisted(LPCTSTR szPath, const std::function<bool(DataStorageContainer&)>& fnChange,
                                bool& bChanged);

private:
    DataStorageContainer(const DataStorageContainer&) = delete;
    DataStorageContainer& operator=(const DataStorageContainer&) = delete;

    // Steps 2 to 5 of every write: clears the last error, formats the path into sQuery and
    // creates its node when missing. False when that left an error. Under m_syncLock.
    bool PrepareWriteTarget(LPCTSTR szXPath, zelkString& sQuery);
    // After a change: with auto-persist on and bChanged, saves the document to the source
    // file. The change's result, or false when the save failed. Under m_syncLock.
    bool PersistChange(bool bChanged);
    // Tells the process-wide list which file this container keeps now (none without
    // auto-persist or a source file). Under m_syncLock.
    void RecordPersistedFile();
    // The automatic save: the source file, then the copy. A folder sync that fails fails
    // the save (bReplacedUnsynced: the source file holds the new document all the same).
    // Under m_syncLock.
    bool SaveAutoPersisted(bool& bReplacedUnsynced);
    // The copy of generation nGeneration, unless a later one is written already.
    void WriteCopy(const zelkString& sCopyFile, const std::string& strText, std::uint64_t nGeneration);

    zelkString m_sContainerName;
    bool m_bAutoPersist = false;
    zelkString m_sCopyFile;
    // The copy left behind by the last save, its generation and since when one is behind;
    // under m_syncLock. The copies written go by generation, under m_copyWrite.
    CopyDeferral* m_pCopyDeferral = nullptr; // not owned
    std::string m_strCopyBehind;
    std::uint64_t m_nSavedGeneration = 0;
    std::uint64_t m_nCopyBehindGeneration = 0;
    std::chrono::steady_clock::time_point m_tCopyBehindSince;
    std::mutex m_copyWrite;
    std::uint64_t m_nCopyWritten = 0;
    LoadOutcome m_eLoadOutcome = LoadOutcome::READ;
    zelkString m_sLoadNote;
    zelkString m_sUnreadableKept;
    // The source file as last told to the list (empty without auto-persist), so a save
    // resolves its name again only when it changed. Under m_syncLock.
    bool m_bFileRecorded = false;
    zelkString m_sRecordedSource;
    // Grouped save: depth, the document at the outermost begin, and what happened since.
    int m_nGroupDepth = 0;
    ZelkQuor::SyncMutex* m_pGroupLock = nullptr;  // not owned
    zelkString m_sGroupSnapshot;
    bool m_bGroupChanged = false;
};

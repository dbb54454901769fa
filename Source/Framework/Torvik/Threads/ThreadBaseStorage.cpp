// ThreadBase: the thread's storage containers. Three registries, each owning its values:
// data containers, read-only snapshots of some of them, and list containers. Reads prefer
// a snapshot; writes go to the data container and then renew its snapshot.
//
// Locking: m_threadGuard, then a map's own lock, then a container's own lock. A map lock
// is held only for one lookup, insertion or removal, or while values are copied out. A
// grouped save on a data container takes m_threadGuard first too (its group lock), since
// the code inside the group calls back into this thread's storage.
#include "ThreadBase.h"


#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "ConfigTypes.h"
#include "DataStorageContainer.h"
#include "StorageListBase.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

const char THREAD_BASE_STORAGE_LOAD_CONFIG_CLASS[] = "LoadConfigType";
// The single %s takes the container's name, so a container named Orders is dumped to
// ..\Capture\capture_Orders.xml. DumpContainers falls back to this when its caller gives no
// format.
const char DEFAULT_DUMP_FORMAT[] = "..\\Capture\\capture_%s.xml";
// The first %s is the thread's unique name and the second the container's, with nothing between
// "Merged" and the latter: thread T1 and container Orders give ..\Capture\T1-MergedOrders.xml.
const char MERGED_DUMP_FORMAT[] = "..\\Capture\\%s-Merged%s.xml";

// "<path>.unreadable-YYYYmmdd-HHMMSS-mmm": a name beside the file that no load path names.
zelkString UnreadableName(const zelkString& strPath)
{
    // One reading of the clock supplies both the seconds and the milliseconds, so the two parts of
    // the stamp belong to the same moment.
    const timeb now = SupportFunc::GetCurrentTimeStamp();
    const time_t tSeconds = now.time;
    struct tm tmLocal = {};
    // localtime_r fills the caller's own struct; localtime would share one static buffer between
    // threads.
    localtime_r(&tSeconds, &tmLocal);
    // The stamp needs eight digits, a hyphen and six digits, 15 characters plus the terminator, so
    // 32 bytes hold it.
    char szStamp[32] = {};
    std::strftime(szStamp, sizeof(szStamp), "%Y%m%d-%H%M%S", &tmLocal);
    zelkString strName;
    // Milliseconds are padded to three digits, 7 becoming 007, so that the names made for one file
    // sort in the order of their local time.
    strName.Format("%s.unreadable-%s-%03d", strPath.c_str(), szStamp, static_cast<int>(now.millitm));
    return strName;
}

// V must be a pointer type. Null comes back for an empty name, for an unknown one and for a stored
// null alike, so callers need one test only. The registry still owns what is returned.
template <class V>
V Lookup(ZelkQuor::SyncMap<zelkString, V>& map, const zelkString& strName)
{
    V value = nullptr;
    if (strName.empty() || !map.getValue(strName, value))
        return nullptr;
    return value;
}

// Empties the map and deletes what it held, outside its lock: destroying a container takes
// the container's lock, and a group on the container holds that lock while it looks up
// this thread's containers.
template <class V>
void DeleteAllOf(ZelkQuor::SyncMap<zelkString, V>& map)
{
    std::vector<V> vValues;
    {
        // Copying and clearing share one hold of the lock: a value inserted between the two would
        // be cleared from the map without being in vValues, and nothing would delete it.
        AutoLock<SyncMutex> lock(&map.m_guardedMap);
        map.getListOfValues(vValues);
        map.clearMap(false);
    }
    for (V value : vValues)
    {
        // Each value has its own try, so one destructor that throws does not leave the rest of the
        // values undeleted.
        try
        {
            delete value;
        }
        catch (...)
        {
            // With glibc a thread cancel unwinds through catch (...) as well and must not be
            // swallowed there. PassOn therefore stands first in the handlers of this file, before
            // any logging or return value.
            ThreadCancel::PassOn();
        }
    }
}

// A read-only copy of the whole document, or null when it does not load.
DataStorageContainer* NewSnapshot(const zelkString& strName, DataStorageContainer* pContainer)
{
    // The copy goes through text, so it shares no nodes with the data container: a later change
    // shows in the snapshot only once it is rebuilt. Each snapshot costs one full serialisation
    // and one full parse of the document.
    const zelkString strXML = pContainer->GetContainedXML(TRUE, false);
    DataStorageContainer* pSnapshot =
        ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(strName.c_str(), strXML.c_str(), true);
    // A copy that did not load is dropped here. The callers then register nothing, and reads of
    // that name fall through to the data container.
    if (pSnapshot != nullptr && !pSnapshot->Loaded())
    {
        delete pSnapshot;
        pSnapshot = nullptr;
    }
    return pSnapshot;
}

} // namespace

// ---- Reading values ----

zelkString ThreadBase::GetContainerStringValue(LPCTSTR szName, LPCTSTR xPath)
{
    // The guard covers the lookup and the read together. ResetReadOnlyStorageContainer deletes the
    // old snapshot under the same guard, so the snapshot found here cannot be replaced while it is
    // being read.
    AutoLock<SyncMutex> lock(&m_threadGuard);
    const zelkString strName = TextOrEmpty(szName);
    DataStorageContainer* pContainer = Lookup(m_ReadOnlyStorageList, strName);
    if (pContainer == nullptr)
        pContainer = Lookup(m_DataStorageList, strName);
    // An unknown container gives an empty string, just as an empty value would;
    // CheckContainerNodeExists is the call that asks whether a node is there.
    return pContainer != nullptr ? pContainer->GetStrDataContent(xPath) : zelkString();
}

// Null when neither registry knows the name. bReadOnly is only handed on to the container; it does
// not choose the registry, so a snapshot is preferred whichever value it has.
XMLDataWrapper* ThreadBase::GetContainerXMLValue(LPCTSTR szName, LPCTSTR xPath, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    const zelkString strName = TextOrEmpty(szName);
    DataStorageContainer* pContainer = Lookup(m_ReadOnlyStorageList, strName);
    if (pContainer == nullptr)
        pContainer = Lookup(m_DataStorageList, strName);
    return pContainer != nullptr ? pContainer->GetXMLDataContent(xPath, bReadOnly) : nullptr;
}

// False covers three cases: no such container, no such node, or an exception, of which only the
// last is logged here.
bool ThreadBase::CheckContainerNodeExists(LPCTSTR szName, LPCTSTR xPath)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    try
    {
        const zelkString strName = TextOrEmpty(szName);
        DataStorageContainer* pContainer = Lookup(m_ReadOnlyStorageList, strName);
        if (pContainer == nullptr)
            pContainer = Lookup(m_DataStorageList, strName);
        return pContainer != nullptr && pContainer->NodeExists(TextOrEmpty(xPath), TRUE);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Exception in CheckContainerNodeExists");
        return false;
    }
}

// Asks the data container and not its snapshot, since changes are made on the data container. An
// unknown name yields a fixed text, so a non-empty result does not prove that the container
// exists.
zelkString ThreadBase::GetContainerLastError(LPCTSTR szName)
{
    DataStorageContainer* pContainer = Lookup(m_DataStorageList, zelkString(TextOrEmpty(szName)));
    return pContainer != nullptr ? pContainer->GetLastError() : zelkString("Container Not Found In List.");
}

void ThreadBase::GetContainerNameList(std::vector<zelkString>& vNameList)
{
    // The two registries are read in separate try blocks, so a failure while listing the list
    // containers still lets the names of the data containers be collected.
    try
    {
        m_ActiveStorageList.getListOfNames(vNameList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    try
    {
        m_DataStorageList.getListOfNames(vNameList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// ---- Changing values ----

DataStorageContainer* ThreadBase::GetContainer(LPCTSTR szName, bool bCreate)
{
    // Held from the lookup to the end of the creation, so that two threads asking here for the
    // same missing name get one container: the second finds what the first registered.
    AutoLock<SyncMutex> lock(&m_threadGuard);
    DataStorageContainer* pContainer = Lookup(m_DataStorageList, zelkString(TextOrEmpty(szName)));
    // Created without a path, the container lives in memory only and starts as an empty root
    // element. The result can be null even with bCreate set, for instance for an empty name.
    if (pContainer == nullptr && bCreate)
        pContainer = AddNewContainer(szName, "", false, "");
    return pContainer;
}

bool ThreadBase::SetContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szData)
{
    // GetContainer and ResetReadOnlyStorageContainer lock m_threadGuard again inside this hold, so
    // the mutex must stay recursive. The outer hold joins the change and the snapshot's renewal: a
    // reader that takes the guard sees both or neither.
    AutoLock<SyncMutex> lock(&m_threadGuard);
    DataStorageContainer* pContainer = GetContainer(szName, true);
    if (pContainer == nullptr)
        return false;
    const bool bResult = pContainer->SetStrDataContent(xPath, szData);
    // Renewed only after a change that succeeded, since a renewal copies the whole document. Ten
    // successful sets on a name that has a snapshot rebuild it ten times; for a name without one
    // the call returns at once.
    if (bResult)
        ResetReadOnlyStorageContainer(szName);
    return bResult;
}

bool ThreadBase::SetContainerXMLValue(LPCTSTR szName, LPCTSTR xPath, XMLDataWrapper* pData, bool bAssumeTargetName)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    DataStorageContainer* pContainer = GetContainer(szName, true);
    // A null pData is refused only after GetContainer has run, so the call may return false and
    // still have created an empty container.
    if (pContainer == nullptr || pData == nullptr)
        return false;
    const bool bResult = pContainer->SetXMLDataContent(xPath, pData, bAssumeTargetName);
    if (bResult)
        ResetReadOnlyStorageContainer(szName);
    return bResult;
}

bool ThreadBase::AppendContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szNodeName, LPCTSTR szData)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    DataStorageContainer* pContainer = GetContainer(szName, true);
    if (pContainer == nullptr)
        return false;
    // Set and append differ only in this call: here the caller names the node to add, and xPath
    // goes to the container beside it. Creation and renewal follow SetContainerStringValue.
    const bool bResult = pContainer->AppendStrDataContent(xPath, szNodeName, szData);
    if (bResult)
        ResetReadOnlyStorageContainer(szName);
    return bResult;
}

bool ThreadBase::AppendContainerXMLValue(LPCTSTR szName, LPCTSTR xPath, XMLDataWrapper* pData)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    DataStorageContainer* pContainer = GetContainer(szName, true);
    if (pContainer == nullptr || pData == nullptr)
        return false;
    const bool bResult = pContainer->AppendXMLDataContent(xPath, pData);
    if (bResult)
        ResetReadOnlyStorageContainer(szName);
    return bResult;
}

// Unlike the setters this creates nothing: clearing a value in an unknown container returns false
// and leaves the registry as it was.
bool ThreadBase::ClearContainerValue(LPCTSTR szName, LPCTSTR xPath)
{
    try
    {
        DataStorageContainer* pContainer = Lookup(m_DataStorageList, zelkString(TextOrEmpty(szName)));
        if (pContainer == nullptr)
            return false;
        const bool bResult = pContainer->RemoveNode(TextOrEmpty(xPath), TRUE);
        if (bResult)
            ResetReadOnlyStorageContainer(szName);
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error Clearing Container: %s", TextOrEmpty(szName));
        return false;
    }
}

// ---- List containers ----

StorageListBase* ThreadBase::AddListContainer(LPCTSTR StorageName, LPCTSTR szInitStr, bool bDBListContainer)
{
    // A list already registered is reused. A new one is named, initialised and only then
    // registered, so another thread can never find a list in the registry that is still being set
    // up by this method.
    const zelkString strName = TextOrEmpty(StorageName);
    if (strName.empty())
        return nullptr;
    StorageListBase* pNew = nullptr;
    try
    {
        StorageListBase* pList = Lookup(m_ActiveStorageList, strName);
        if (pList != nullptr)
        {
            // An empty init string leaves the existing list untouched, which lets GetListContainer
            // fetch a list through this method without disturbing it. bDBListContainer has no
            // effect on a list that exists already.
            if (!zelkString(TextOrEmpty(szInitStr)).empty())
                pList->Initialize(szInitStr);
            return pList;
        }

        TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
        if (pFactory == nullptr)
            return nullptr;
        pNew = bDBListContainer ? pFactory->GetNewDBStorageList(strName.c_str())
                                : pFactory->GetNewActiveStorageList(strName.c_str());
        if (pNew == nullptr)
            return nullptr;
        // Both names are set before Initialize, so they are in place while it runs.
        pNew->SetSubSystemName(GetSubSystemName().c_str());
        pNew->SetUniqueName(strName.c_str());
        if (!pNew->Initialize(zelkString(TextOrEmpty(szInitStr))))
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error Initializing AddListContainer; Container Name = %s!!!",
                           strName.c_str());
            delete pNew;
            return nullptr;
        }

        // Built without the lock; another thread may have registered the name meanwhile.
        StorageListBase* pRegistered = nullptr;
        {
            // The second check and the insertion need one hold of the map's lock; otherwise two
            // threads could both find the name free and the later insertion would displace the
            // earlier list.
            AutoLock<SyncMutex> mapLock(&m_ActiveStorageList.m_guardedMap);
            if (!m_ActiveStorageList.getValue(strName, pRegistered, false))
            {
                m_ActiveStorageList.setValue(strName, pNew);
                return pNew;
            }
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Duplicate List Value found in AddListContainer; Container Name = %s!!!",
                       strName.c_str());
        // The thread that comes second gives up its own list. If A and B both build Orders and A
        // registers first, B deletes its own and returns A's, so both work on one list; B's init
        // string is not applied to it.
        delete pNew;
        return pRegistered;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unhandled Exception in AddListContainer, ContainerName = %s!!!",
                       strName.c_str());
        return nullptr;
    }
}

// With bAutoCreate a missing list is created as a plain one, not a DB list, with an empty init
// string. Without it an unknown name gives null and the registry is not changed.
StorageListBase* ThreadBase::GetListContainer(LPCTSTR StorageName, bool bAutoCreate)
{
    if (bAutoCreate)
        return AddListContainer(StorageName, "", false);
    try
    {
        return Lookup(m_ActiveStorageList, zelkString(TextOrEmpty(StorageName)));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return nullptr;
    }
}

// Looks in the list registry alone: the registries are separate, so a data container of the same
// name does not make this true.
bool ThreadBase::CheckContainerValidListType(LPCTSTR szName)
{
    try
    {
        return Lookup(m_ActiveStorageList, zelkString(TextOrEmpty(szName))) != nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

bool ThreadBase::RemoveListContainer(LPCTSTR StorageName)
{
    try
    {
        const zelkString strName = TextOrEmpty(StorageName);
        StorageListBase* pList = nullptr;
        {
            // Lookup and removal form one step under the map's lock. Of two threads removing the
            // same name, only one gets the pointer and deletes it; the other finds nothing and
            // returns false.
            AutoLock<SyncMutex> mapLock(&m_ActiveStorageList.m_guardedMap);
            if (!m_ActiveStorageList.getValue(strName, pList, false))
                return false;
            m_ActiveStorageList.remove(strName);
        }
        // Deleted after the map's lock is released, as in DeleteAllOf. Pointers that
        // GetListContainer gave out earlier end here, so their holders must be done with them
        // first.
        delete pList;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

// ---- Data containers ----

bool ThreadBase::RemoveContainer(LPCTSTR szName)
{
    try
    {
        const zelkString strName = TextOrEmpty(szName);
        DataStorageContainer* pContainer = nullptr;
        {
            // As with the lists, taking the entry out under the map's lock makes this call the one
            // that deletes it; the delete itself follows outside the lock.
            AutoLock<SyncMutex> mapLock(&m_DataStorageList.m_guardedMap);
            if (!m_DataStorageList.getValue(strName, pContainer, false))
                return false;
            m_DataStorageList.remove(strName);
        }
        delete pContainer;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

// Tries the file, then the backup, then an empty root element, and returns a container the
// registry owns. The lookup at the top and the registration near the end are one step only because
// the callers here, GetContainer and LoadDataStorageContainers, hold m_threadGuard throughout.
// Null means an empty name, or one that cannot serve as a root element.
DataStorageContainer* ThreadBase::AddNewContainer(LPCTSTR szName, LPCTSTR szPath, bool bAutoPersist,
                                                  LPCTSTR szAltBackup)
{
    const zelkString strName = TextOrEmpty(szName);
    const zelkString strPath = TextOrEmpty(szPath);
    if (strName.empty())
        return nullptr;

    DataStorageContainer* pContainer = Lookup(m_DataStorageList, strName);
    // A second call for a name merges instead of replacing: this is how several load paths build
    // one document. bAutoPersist and szAltBackup do nothing on this way; what the first call set
    // stays.
    if (pContainer != nullptr)
    {
        if (strPath.empty())
            return pContainer;
        // A merge that fails is only logged. The caller gets the container either way and cannot
        // tell from the result.
        if (pContainer->MergeFromFile(strPath.c_str()))
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Merged Storage Container: %s from file: %s!!!", strName.c_str(),
                           strPath.c_str());
        else
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error Merging Storage Container: %s from file: %s; Error = %s!!!",
                           strName.c_str(), strPath.c_str(), pContainer->GetLastError().c_str());
        return pContainer;
    }

    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    pContainer = pFactory->GetNewDataStorageContainer(false, strName.c_str());
    pContainer->SetLookupReference(Torvik::GetSystemConfigOptions());
    // False when an unreadable file could not be kept aside: it must not be written over.
    bool bSourceUsable = true;
    // No file yet is the first start of a persisted container, not a document that fails
    // to parse: it is not read, and the container starts as a missing one does.
    const bool bMissing = !strPath.empty() && !SupportFunc::FileExists(strPath);
    const zelkString strBackup = TextOrEmpty(szAltBackup);
    // Looked up once, since it decides both the log line and the outcome. File read, or no path
    // given: READ. No file and no backup: NEW. No file but a backup: READ for now, then FROM_COPY
    // or LOST below. A file that does not load: FROM_COPY if the backup loads, otherwise LOST.
    const bool bBackupThere = !strBackup.empty() && SupportFunc::FileExists(strBackup);
    if (bMissing && bBackupThere)
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Storage container [%s]: no file [%s], though its backup is there",
                       strName.c_str(), strPath.c_str());
    else if (bMissing)
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Storage container [%s]: no file [%s] yet", strName.c_str(),
                       strPath.c_str());
    // What the start found, for the container's users and the host's summary.
    DataStorageContainer::LoadOutcome eOutcome =
        bMissing && !bBackupThere ? DataStorageContainer::LoadOutcome::NEW : DataStorageContainer::LoadOutcome::READ;
    // A verb phrase, because it is set into the note after the file's name: "its file a.xml is
    // gone" or "its file a.xml does not read (...)".
    zelkString strWhy = bMissing ? zelkString("is gone") : zelkString();
    zelkString strAside;
    // An empty path skips this whole block and leaves the container unloaded, so it is built from
    // scratch further down. For a missing file the short circuit keeps Load from being called at
    // all.
    if (!strPath.empty() && (bMissing || !pContainer->Load(strPath.c_str())))
    {
        if (!bMissing)
        {
            // The error text is taken now, because the container that holds it may be deleted
            // before the note is written.
            strWhy.Format("does not read (%s)", pContainer->GetLastError().c_str());
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error loading storage container [%s] from file [%s]: %s",
                           strName.c_str(), strPath.c_str(), pContainer->GetLastError().c_str());
        }
        // A file that is there but does not load is kept aside before anything takes its
        // name, so that neither the backup nor a container built afresh destroys what it held.
        if (!bMissing)
        {
            strAside = UnreadableName(strPath);
            if (SupportFunc::RenameFile(strPath, strAside, true))
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unreadable storage container [%s] file [%s] kept as [%s]",
                               strName.c_str(), strPath.c_str(), strAside.c_str());
            else
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR,
                               "Unreadable storage container [%s] file [%s] could not be kept aside; "
                               "the container will not be saved to it",
                               strName.c_str(), strPath.c_str());
                // Cleared so that the note does not point to a file that was never made.
                // bSourceUsable then keeps this path from being set as the source, from being
                // overwritten with the backup, and from being saved to automatically.
                strAside.clear();
                bSourceUsable = false;
            }
        }
        if (bBackupThere)
        {
            // A fresh object is used for the backup, so nothing of the failed load can remain in
            // the document. It needs its own lookup reference, as that was set on the deleted one.
            delete pContainer;
            pContainer = pFactory->GetNewDataStorageContainer(false, strName.c_str());
            pContainer->SetLookupReference(Torvik::GetSystemConfigOptions());
            // Read where it is, so only a backup that reads takes the primary's place; the
            // path is never expanded as a wildcard, so no other file is touched.
            if (pContainer->Load(strBackup.c_str()))
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "loading storage container [%s] from backup [%s]",
                               strName.c_str(), strBackup.c_str());
                eOutcome = DataStorageContainer::LoadOutcome::FROM_COPY;
                // Although it was read from the backup, the container gets the primary file as its
                // source. If the copy back to that path fails, this is only logged: the document
                // in memory has loaded and stays in use.
                if (bSourceUsable)
                {
                    pContainer->SetSourceFile(strPath.c_str());
                    if (!SupportFunc::CopyFile(strBackup, strPath, false))
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                                       "Error copying storage container [%s] from backup: %s", strName.c_str(),
                                       strBackup.c_str());
                }
            }
            else
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error loading storage container [%s] from backup: %s",
                               strName.c_str(), strBackup.c_str());
                eOutcome = DataStorageContainer::LoadOutcome::LOST;
                // The container's saves would write over it: it is kept aside too.
                const zelkString strBackupAside = UnreadableName(strBackup);
                // If this rename fails too, automatic saving is turned off, even when the primary
                // file was merely missing. strAside keeps naming the primary's copy only; the
                // backup's new name appears just in the log.
                if (SupportFunc::RenameFile(strBackup, strBackupAside, true))
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                                   "Unreadable storage container [%s] backup [%s] kept as [%s]", strName.c_str(),
                                   strBackup.c_str(), strBackupAside.c_str());
                else
                    bSourceUsable = false;
            }
        }
        else if (!bMissing)
            eOutcome = DataStorageContainer::LoadOutcome::LOST;
        if (!pContainer->Loaded())
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Storage container [%s] starts empty", strName.c_str());
    }

    // Remembered until the end, where only a container built afresh gets a creation stamp.
    bool bFromScratch = false;
    if (!pContainer->Loaded())
    {
        try
        {
            // A destructor that throws must not stop the start from scratch, so the exception ends
            // here unless it is a cancel.
            delete pContainer;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        pContainer = pFactory->GetNewDataStorageContainer(false, strName.c_str());
        zelkString strRoot;
        // For Orders this gives <Orders></Orders>, which is why paths into such a container begin
        // with //Orders. The name has to be a valid XML element name: "a b" gives text that is not
        // well formed, and the method ends by returning null.
        strRoot.Format("<%s></%s>", strName.c_str(), strName.c_str());
        if (pContainer->LoadFromXML(strRoot.c_str()))
        {
            bFromScratch = true;
            // A container whose file could not be kept aside is given no source here, so it works
            // in memory without being tied to that file.
            if (!strPath.empty() && bSourceUsable)
                pContainer->SetSourceFile(strPath.c_str());
        }
        else
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error loading storage container [%s] from scratch: %s",
                           strName.c_str(), pContainer->GetLastError().c_str());
    }
    if (!pContainer->Loaded())
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Cannot Add New Storage Container: %s!!!", strName.c_str());
        delete pContainer;
        return nullptr;
    }

    // Persistence that was asked for is dropped when the unreadable file or backup still lies
    // under its own name, since a save would destroy it.
    const bool bPersist = bAutoPersist && bSourceUsable;
    if (bPersist)
    {
        // An automatic container with a backup keeps its last good generation there.
        if (!strBackup.empty())
        {
            // The copy file and its deferral are set before SetAutoPersist, so both are known from
            // the first automatic save on. The deferral stays the thread's property and is shared
            // by its containers, which is why one bBehind flag in WriteCopiesBehind speaks for all
            // of them.
            pContainer->SetCopyFile(strBackup.c_str());
            pContainer->SetCopyDeferral(m_pCopyDeferral.get());
        }
        pContainer->SetAutoPersist(true);
    }
    if (eOutcome == DataStorageContainer::LoadOutcome::FROM_COPY ||
        eOutcome == DataStorageContainer::LoadOutcome::LOST)
    {
        // With a missing file and a good backup the note reads: "storage container Orders: its
        // file a.xml is gone; read from its copy a.bak". The name of the file kept aside is added
        // only when the rename succeeded.
        zelkString strNote;
        if (eOutcome == DataStorageContainer::LoadOutcome::FROM_COPY)
            strNote.Format("storage container %s: its file %s %s; read from its copy %s", strName.c_str(),
                           strPath.c_str(), strWhy.c_str(), strBackup.c_str());
        else
            strNote.Format("storage container %s: its file %s %s, %s; it starts empty", strName.c_str(),
                           strPath.c_str(), strWhy.c_str(),
                           strBackup.empty() ? "and it keeps no copy" : "and its copy does not read either");
        if (!strAside.empty())
            strNote += zelkString(" (the file is kept as ") + strAside + ")";
        pContainer->SetLoadOutcome(eOutcome, strNote, strAside);
    }
    else if (eOutcome == DataStorageContainer::LoadOutcome::NEW)
    {
        // A first start, or one whose file and copy are both gone: only its users can tell.
        zelkString strNote;
        if (strBackup.empty())
            strNote.Format("storage container %s: its file %s is not there", strName.c_str(), strPath.c_str());
        else
            strNote.Format("storage container %s: neither its file %s nor its copy %s is there", strName.c_str(),
                           strPath.c_str(), strBackup.c_str());
        pContainer->SetLoadOutcome(eOutcome, strNote, zelkString());
    }
    else
        pContainer->SetLoadOutcome(eOutcome, zelkString(), zelkString());
    // Set before the container is registered, so whoever finds it in the registry finds it with
    // its group lock.
    pContainer->SetGroupLock(&m_threadGuard);
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Added New Storage Container: %s from file: %s, AutoPersistence = %s!!!",
                   strName.c_str(), strPath.c_str(), bAutoPersist ? "true" : "false");
    // Registered under the container's own name while lookups use the name passed in: the two must
    // agree, or a second call would not find the container and would build another.
    m_DataStorageList.setValue(pContainer->GetContainerName(), pContainer);

    // Only a container that is both new and saved automatically is stamped, at
    // //Orders/FileCreated for Orders. A document read from a file or backup keeps whatever stamp
    // it has. This comes after SetAutoPersist, so it is a change made with saving already on.
    if (bFromScratch && bPersist)
    {
        zelkString strStampPath;
        strStampPath.Format("//%s/FileCreated", strName.c_str());
        pContainer->SetStrDataContent(strStampPath.c_str(),
                                      SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp()).c_str());
    }
    return pContainer;
}

// ---- Snapshots ----

void ThreadBase::AddReadOnlyContainer(LPCTSTR szName)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    try
    {
        const zelkString strName = TextOrEmpty(szName);
        DataStorageContainer* pContainer = Lookup(m_DataStorageList, strName);
        if (pContainer == nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "Attempt to add read only container failed due to container Not Found: %s", strName.c_str());
            return;
        }
        // An existing snapshot is renewed through the reset, which deletes the old one; setting a
        // second value under the name would lose the pointer to the first.
        if (Lookup(m_ReadOnlyStorageList, strName) != nullptr)
        {
            ResetReadOnlyStorageContainer(szName);
            return;
        }
        DataStorageContainer* pSnapshot = NewSnapshot(strName, pContainer);
        // Without a usable copy nothing is registered, and reads go on using the data container.
        if (pSnapshot != nullptr)
        {
            m_ReadOnlyStorageList.setValue(strName, pSnapshot);
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "ReadOnly Storage Container Loaded: %s", strName.c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

bool ThreadBase::RemoveReadOnlyContainer(LPCTSTR szName)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    try
    {
        const zelkString strName = TextOrEmpty(szName);
        DataStorageContainer* pOld = Lookup(m_ReadOnlyStorageList, strName);
        if (pOld == nullptr)
            return false;
        // Unregistered first, then deleted, so the registry never holds a dangling pointer. From
        // then on reads of this name go to the data container; false only means there was no
        // snapshot, or an exception.
        m_ReadOnlyStorageList.remove(strName);
        delete pOld;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

void ThreadBase::ResetReadOnlyStorageContainer(LPCTSTR szName)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    try
    {
        const zelkString strName = TextOrEmpty(szName);
        DataStorageContainer* pOld = Lookup(m_ReadOnlyStorageList, strName);
        // A name without a snapshot is no error, so the setters can call this after each
        // successful change without asking first.
        if (pOld == nullptr)
            return;
        DataStorageContainer* pContainer = Lookup(m_DataStorageList, strName);
        if (pContainer == nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "Attempt to Reset read only container failed due to container Not Found: %s",
                           strName.c_str());
            return;
        }
        // The old snapshot goes before the new one is built. Should the new one not load, readers
        // fall back to the current data container instead of getting an outdated copy.
        m_ReadOnlyStorageList.remove(strName);
        // Its own try, so that an exception from the old snapshot's destructor does not keep the
        // new one from being made.
        try
        {
            delete pOld;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        DataStorageContainer* pSnapshot = NewSnapshot(strName, pContainer);
        if (pSnapshot != nullptr)
        {
            m_ReadOnlyStorageList.setValue(strName, pSnapshot);
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "ReadOnly Storage Container Refreshed: %s", strName.c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// ---- Whole registries ----

void ThreadBase::RefreshContainers()
{
    // Held for the whole refresh, so reads and writes from other threads that take the guard wait
    // until it ends. The loops run over copied pointers, so the maps' own locks are not kept
    // meanwhile.
    AutoLock<SyncMutex> lock(&m_threadGuard);
    try
    {
        std::vector<StorageListBase*> vLists;
        m_ActiveStorageList.getListOfValues(vLists);
        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "**** Refresh Storage List Containers ****");
        for (StorageListBase* pList : vLists)
            if (pList != nullptr)
                pList->RefreshContainerList();

        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "**** Refresh Storage Data Containers ****");
        std::vector<DataStorageContainer*> vContainers;
        m_DataStorageList.getListOfValues(vContainers);
        for (DataStorageContainer* pContainer : vContainers)
        {
            if (pContainer == nullptr)
                continue;
            // Success can still leave an error text behind, which is logged as a warning; a
            // refresh that fails is logged as an error. In both cases the loop goes on to the next
            // container, while an exception ends the whole pass.
            if (pContainer->RefreshDocument())
            {
                const zelkString strError = pContainer->GetLastError();
                if (!strError.empty())
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Data storage Container Refreshed with errors: %s",
                                   strError.c_str());
            }
            else
                THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Error Refreshing Data Storage Container: %s",
                               pContainer->GetLastError().c_str());
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "**** Refresh Storage Containers Complete ****");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Exception Refreshing Storage Containers!!!! This is really bad!!!");
    }
}

bool ThreadBase::DumpContainers(LPCTSTR szFormat)
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    try
    {
        // Null and empty both select the default format.
        const zelkString strFormat = zelkString(TextOrEmpty(szFormat)).empty() ? zelkString(DEFAULT_DUMP_FORMAT) : zelkString(TextOrEmpty(szFormat));
        // The string is used as a printf-style format with exactly one string argument. A second
        // %s, or a %d, would read an argument that was not passed, so such a format is refused
        // before anything is written.
        if (!SupportFunc::IsNameFormat(strFormat))
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "DumpContainers: path format '%s' must hold one %%s",
                           strFormat.c_str());
            return false;
        }
        // One failed save does not stop the dump: the rest are still written, and false at the end
        // means that at least one failed.
        bool bResult = true;
        std::vector<StorageListBase*> vLists;
        m_ActiveStorageList.getListOfValues(vLists);
        for (StorageListBase* pList : vLists)
        {
            if (pList == nullptr)
                continue;
            zelkString strPath;
            strPath.Format(strFormat.c_str(), pList->GetStorageName().c_str());
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Saving Container: %s", strPath.c_str());
            if (!pList->PersistContents(strPath.c_str(), ""))
                bResult = false;
        }
        std::vector<DataStorageContainer*> vContainers;
        m_DataStorageList.getListOfValues(vContainers);
        for (DataStorageContainer* pContainer : vContainers)
        {
            if (pContainer == nullptr)
                continue;
            zelkString strPath;
            strPath.Format(strFormat.c_str(), pContainer->GetContainerName().c_str());
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Saving Container: %s", strPath.c_str());
            if (!pContainer->SaveContents(strPath.c_str()))
                bResult = false;
        }
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

namespace
{
// How long a thread with a copy behind stays quiet before it writes the copy: past the way
// of what it handled beyond it (a tender's to the host and the host's journal append, on the
// same disk). At 5 ms a cash thread on time wrote it while the host was still appending.
const std::chrono::milliseconds kCopyQuiet(25);
} // namespace

void ThreadBase::WriteCopiesBehind(bool bAlways)
{
    // With bAlways the copies are written at once, with no look at the flag and no wait. Otherwise
    // this is idle work, and the test and the pause below decide whether now is the time.
    if (!bAlways)
    {
        // The thread's loop runs the idle work: its own saves may leave their copies to it.
        if (!m_bQueueLoopEnded && m_pCopyDeferral->writer.load() != std::this_thread::get_id())
            m_pCopyDeferral->writer.store(std::this_thread::get_id());
        // A plain atomic read, so an idle pass with nothing behind ends without the guard and
        // without waiting. If a packet turns up during the pause, say after 10 of the 25 ms, the
        // flag is still set and a later idle pass tries again.
        if (!m_pCopyDeferral->bBehind.load())
            return;
        // Written once the thread has been quiet a while: a handling's save often leads to
        // another on the same way soon after (a note's stacked report, then its tender),
        // and the copy follows both instead of coming between them. A copy behind for
        // longer than the container allows is written by its next save.
        if (m_Eventque.AwaitPacket(kCopyQuiet))
            return;
    }
    // Cleared before the writing, not after it: a save that falls behind meanwhile sets the flag
    // again and is picked up by the next pass. Clearing it afterwards would wipe out that mark.
    m_pCopyDeferral->bBehind.store(false);
    try
    {
        // The guard before the containers' locks, as every storage call takes them.
        AutoLock<SyncMutex> lock(&m_threadGuard);
        std::vector<DataStorageContainer*> vContainers;
        m_DataStorageList.getListOfValues(vContainers);
        for (DataStorageContainer* pContainer : vContainers)
            if (pContainer != nullptr)
                pContainer->WriteCopyBehind();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception writing the copies of the storage containers");
    }
}

// The containers were given a pointer to m_threadGuard as their group lock, so they have to go
// while this thread's members still exist; the destructor calls this from its body for that reason
// to hold. On registries already empty it does nothing.
void ThreadBase::ClearContainerList()
{
    AutoLock<SyncMutex> lock(&m_threadGuard);
    DeleteAllOf(m_DataStorageList);
    DeleteAllOf(m_ActiveStorageList);
    DeleteAllOf(m_ReadOnlyStorageList);
}

// ---- Loading from the thread load tree ----

void ThreadBase::LoadDataStorageContainers()
{
    // Held until all entries are loaded, so a thread that takes the guard to read sees the
    // finished set and not a container with only its first file merged.
    AutoLock<SyncMutex> lock(&m_threadGuard);
    StructuralConfigLoader* pDocument = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        m_LoadConfigName, THREAD_BASE_STORAGE_LOAD_CONFIG_CLASS, new ClassCreator<StructuralConfigLoader, LoadConfigType>());
    if (pDocument == nullptr)
        return;
    // The tracker returns the base type, so the cast also checks that the name stands for a
    // document of this kind. The error text below comes from pDocument, because pConfig may be
    // null there.
    LoadConfigType* pConfig = dynamic_cast<LoadConfigType*>(pDocument);
    if (pConfig == nullptr || !pConfig->Valid())
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR,
                       "Error initializing DataStorageContainers for '%s' with initialize string '%s': "
                       "InitializeConfig() failed, last error = '%s'.",
                       GetUniqueName().c_str(), m_LoadConfigName.c_str(), pDocument->GetLastError().c_str());
        return;
    }
    // Entries are found by the thread's unique name. A thread without an entry has nothing to
    // load, which is not an error.
    ThreadChildListType* pChildren = pConfig->GetThreadChildList(GetUniqueName());
    if (pChildren == nullptr)
        return;

    for (int i = 0; i < pChildren->GetDataStorageContainerLength(); ++i)
    {
        DataStorageContainerType* pEntry = pChildren->GetDataStorageContainer(i);
        if (pEntry == nullptr)
            continue;
        const zelkString strName = pEntry->GetStorageName();
        const int nPaths = pEntry->GetLoadPathLength();
        if (pEntry->GetListContainer())
        {
            const bool bDB = pEntry->GetDBListContainer();
            // Without load paths the list is initialised once from its init string. With paths,
            // each path is passed as the init string in turn: the first creates the list, and each
            // later non-empty one initialises the same list again.
            if (!strName.empty() && nPaths == 0)
                AddListContainer(strName.c_str(), pEntry->GetInitializeListContainer().c_str(), bDB);
            for (int p = 0; !strName.empty() && p < nPaths; ++p)
                AddListContainer(strName.c_str(), pEntry->GetLoadPath(p).c_str(), bDB);
            ResetReadOnlyStorageContainer(strName.c_str());
            continue;
        }
        if (strName.empty())
        {
            ResetReadOnlyStorageContainer(strName.c_str());
            continue;
        }
        // An entry without a path becomes a container in memory only; its persistence model and
        // backup path are not looked at, as there is no file to save to.
        if (nPaths == 0)
        {
            AddNewContainer(strName.c_str(), "", false, "");
            ResetReadOnlyStorageContainer(strName.c_str());
            continue;
        }
        const bool bAutoPersist = pEntry->GetPersistenceModel() == PersistenceModelEnum::Automatic;
        const zelkString strBackup = pEntry->GetAltLoadPath();
        // For the paths a.xml and b.xml the first call builds the container with its persistence
        // and backup, and the second merges b.xml into it. The order of the paths is thus the
        // order of merging, and only the first is the container's source.
        for (int p = 0; p < nPaths; ++p)
            AddNewContainer(strName.c_str(), pEntry->GetLoadPath(p).c_str(), bAutoPersist, strBackup.c_str());
        // Done after the last path, so the snapshot holds the merged document. When the load is
        // repeated, AddReadOnlyContainer renews the snapshot it finds.
        if (pEntry->GetReadOnly())
            AddReadOnlyContainer(strName.c_str());
        else
            ResetReadOnlyStorageContainer(strName.c_str());
    }

    if (!CaptureSupport::GetEnableDebugCapture())
        return;
    std::vector<zelkString> vNames;
    std::vector<DataStorageContainer*> vContainers;
    m_DataStorageList.getListOfNames(vNames);
    m_DataStorageList.getListOfValues(vContainers);
    // Names and values are paired by position, which relies on both calls listing the map in the
    // same order with no change in between. The double bound keeps the index valid should the
    // lists differ in length.
    for (size_t i = 0; i < vNames.size() && i < vContainers.size(); ++i)
    {
        if (vContainers[i] == nullptr)
            continue;
        zelkString strPath;
        strPath.Format(MERGED_DUMP_FORMAT, GetUniqueName().c_str(), vNames[i].c_str());
        vContainers[i]->SaveContents(strPath.c_str());
    }
}

// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
// Working storage: the named container, its path-addressed content operations and the
// automatic save after each change.
#include "DataStorageContainer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "DOMTreeCopy.h"
#include "SafeFileWriter.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

using xercesc::DOMDocument;
using xercesc::DOMNode;
using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// The auto-persisted containers alive in the process, by the file each keeps. Lock order:
// a container's lock may be held when this list's lock is taken, never the reverse; the
// list's lock is held only briefly and never while waiting for a container.
struct PersistedContainerList
{
    struct Entry
    {
        std::string strFile;
        // Callers of UpdatePersisted between finding the container and leaving it.
        int nPins = 0;
        bool bDying = false;
    };
    std::mutex lock;
    std::condition_variable released;
    std::map<DataStorageContainer*, Entry> entries;
};

PersistedContainerList& PersistedContainers()
{
    // Never destroyed: containers may still be deleted while the process ends.
    static PersistedContainerList* s_pList = new PersistedContainerList();
    return *s_pList;
}

// One spelling per file: absolute, "." and ".." resolved, links followed where the file is.
std::string PersistedFileKey(const zelkString& strPath)
{
    if (strPath.empty())
        return std::string();
    const std::filesystem::path local(SupportFunc::GetPlatformPath(strPath.c_str()).c_str());
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(local, error);
    if (error)
        absolute = local;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : canonical).string();
}

// The notes of loads that did not read their file, for the host's summary.
struct LoadNoteList
{
    std::mutex lock;
    std::vector<std::string> notes;
};

LoadNoteList& LoadNotesOfProcess()
{
    static LoadNoteList* s_pList = new LoadNoteList(); // lives to the process end
    return *s_pList;
}


// A text's references read: the five named ones and numeric ones; any other is kept as written.
std::string SalvageReadReferences(const std::string& strText)
{
    static const std::pair<const char*, char> named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    std::string strOut;
    size_t nAt = 0;
    for (size_t nRef = strText.find('&'); nRef != std::string::npos; nRef = strText.find('&', nAt))
    {
        strOut.append(strText, nAt, nRef - nAt);
        const size_t nEnd = strText.find(';', nRef);
        const std::string strName = nEnd == std::string::npos ? std::string() : strText.substr(nRef + 1, nEnd - nRef - 1);
        std::string strRead;
        for (const auto& entry : named)
            if (strName == entry.first)
                strRead = entry.second;
        if (strRead.empty() && strName.size() > 1 && strName[0] == '#')
        {
            const bool bHex = strName[1] == 'x';
            const std::string strDigits = strName.substr(bHex ? 2 : 1);
            char* pEnd = nullptr;
            const unsigned long ulCode = strDigits.empty() ? 0 : std::strtoul(strDigits.c_str(), &pEnd, bHex ? 16 : 10);
            // Only what one byte holds: a wider character is kept as written.
            if (pEnd != nullptr && *pEnd == '\0' && ulCode > 0 && ulCode < 0x80)
                strRead = std::string(1, static_cast<char>(ulCode));
        }
        if (strRead.empty())
        {
            strOut += '&';
            nAt = nRef + 1;
            continue;
        }
        strOut += strRead;
        nAt = nEnd + 1;
    }
    return strOut + strText.substr(nAt);
}

// The text of the first whole "<Name>text</Name>" (no markup in the text), or else of an
// "<Name/>"; false when neither is whole in strText.
bool SalvageFirstWholeElement(const std::string& strText, const std::string& strName, std::string& strValue)
{
    const std::string strOpen = "<" + strName + ">";
    const std::string strClose = "</" + strName + ">";
    for (size_t nOpen = strText.find(strOpen); nOpen != std::string::npos; nOpen = strText.find(strOpen, nOpen + 1))
    {
        const size_t nStart = nOpen + strOpen.size();
        const size_t nMarkup = strText.find('<', nStart);
        if (nMarkup != std::string::npos && strText.compare(nMarkup, strClose.size(), strClose) == 0)
        {
            strValue = SalvageReadReferences(strText.substr(nStart, nMarkup - nStart));
            return true;
        }
    }
    if (strText.find("<" + strName + "/>") == std::string::npos)
        return false;
    strValue.clear();
    return true;
}
} // namespace

// ---- Construction ----

DataStorageContainer::DataStorageContainer(HANDLE heap) : FullFunctionXMLDataWrapper(heap) {}

DataStorageContainer::DataStorageContainer(HANDLE heap, bool bAutoCreate, LPCTSTR szContainerName)
    : FullFunctionXMLDataWrapper(heap), m_sContainerName(szContainerName)
{
    if (!bAutoCreate)
        return;
    const zelkString sRootName = m_sContainerName.empty() ? zelkString("Root") : m_sContainerName;
    zelkString sXML;
    sXML.Format("<%s></%s>", sRootName.c_str(), sRootName.c_str());
    LoadFromXML(sXML.c_str());
}

DataStorageContainer::DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, bool bReadOnly,
                                           LPCTSTR szTemplateName)
    : FullFunctionXMLDataWrapper(heap, bReadOnly, szTemplateName), m_sContainerName(szContainerName)
{
}

DataStorageContainer::DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, LPCTSTR szXMLString,
                                           bool bReadOnly)
    : FullFunctionXMLDataWrapper(heap, szXMLString, bReadOnly), m_sContainerName(szContainerName)
{
}

DataStorageContainer::DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, LPBYTE pData, int nLen)
    : FullFunctionXMLDataWrapper(heap, pData, nLen), m_sContainerName(szContainerName)
{
}

DataStorageContainer::DataStorageContainer(HANDLE heap, LPCTSTR szContainerName, DOMNode* newClone)
    : FullFunctionXMLDataWrapper(heap, newClone), m_sContainerName(szContainerName)
{
}

DataStorageContainer::~DataStorageContainer()
{
    // A copy left behind is a saved generation: it is not lost with the container.
    WriteCopyBehind();
    // A change running through UpdatePersisted ends before the container goes.
    PersistedContainerList& list = PersistedContainers();
    std::unique_lock<std::mutex> guard(list.lock);
    auto it = list.entries.find(this);
    if (it == list.entries.end())
        return;
    it->second.bDying = true;
    list.released.wait(guard, [&list, this] { return list.entries[this].nPins == 0; });
    list.entries.erase(this);
}

// ---- Name, flag and save target ----

zelkString DataStorageContainer::GetContainerName()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return m_sContainerName;
}

void DataStorageContainer::SetContainerName(LPCTSTR szVal)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    m_sContainerName = szVal;
}

bool DataStorageContainer::GetAutoPersist()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return m_bAutoPersist;
}

void DataStorageContainer::SetAutoPersist(bool bNew)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    m_bAutoPersist = bNew;
    RecordPersistedFile();
}

void DataStorageContainer::SetSourceFile(LPCTSTR szVal)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    m_SrcFile = szVal;
    RecordPersistedFile();
}

bool DataStorageContainer::Valid()
{
    return Loaded() != FALSE;
}

// ---- The copy and the load's outcome ----

void DataStorageContainer::SetCopyFile(LPCTSTR szPath)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    m_sCopyFile = szPath != nullptr ? szPath : "";
}

zelkString DataStorageContainer::GetCopyFile()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return m_sCopyFile;
}

void DataStorageContainer::SetCopyDeferral(CopyDeferral* pDeferral)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    m_pCopyDeferral = pDeferral;
}

void DataStorageContainer::WriteCopyBehind()
{
    std::string strText;
    zelkString sCopyFile;
    std::uint64_t nGeneration = 0;
    {
        AutoLock<SyncMutex> lock(&m_syncLock);
        if (m_strCopyBehind.empty())
            return;
        strText.swap(m_strCopyBehind);
        sCopyFile = m_sCopyFile;
        nGeneration = m_nCopyBehindGeneration;
    }
    WriteCopy(sCopyFile, strText, nGeneration);
}

void DataStorageContainer::WriteCopy(const zelkString& sCopyFile, const std::string& strText,
                                     std::uint64_t nGeneration)
{
    std::lock_guard<std::mutex> guard(m_copyWrite);
    if (nGeneration <= m_nCopyWritten || sCopyFile.empty())
        return;
    // Written unsynced (the loader checks it before it reads it); a copy that cannot be
    // written keeps the generation before.
    if (SafeFileWriter::ReplaceFileContents(SupportFunc::GetPlatformPath(sCopyFile.c_str()), strText, false))
        m_nCopyWritten = nGeneration;
}

bool DataStorageContainer::SaveNow()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    if (!m_bAutoPersist)
    {
        SetLastError(zelkString("Not saved automatically"));
        return false;
    }
    RecordPersistedFile();
    bool bReplacedUnsynced = false;
    return SaveAutoPersisted(bReplacedUnsynced);
}

void DataStorageContainer::SetLoadOutcome(LoadOutcome eOutcome, const zelkString& strNote, const zelkString& strAside)
{
    {
        AutoLock<SyncMutex> lock(&m_syncLock);
        m_eLoadOutcome = eOutcome;
        m_sLoadNote = strNote;
        m_sUnreadableKept = strAside;
    }
    if (eOutcome == LoadOutcome::READ || eOutcome == LoadOutcome::NEW || strNote.empty())
        return;
    LoadNoteList& list = LoadNotesOfProcess();
    std::lock_guard<std::mutex> guard(list.lock);
    list.notes.push_back(strNote.c_str());
}

DataStorageContainer::LoadOutcome DataStorageContainer::GetLoadOutcome()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return m_eLoadOutcome;
}

zelkString DataStorageContainer::GetLoadNote()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return m_sLoadNote;
}

zelkString DataStorageContainer::GetUnreadableFileKept()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return m_sUnreadableKept;
}

std::map<std::string, std::string> DataStorageContainer::SalvageElements(const std::vector<std::string>& vNames)
{
    std::map<std::string, std::string> found;
    const zelkString sKept = GetUnreadableFileKept();
    if (sKept.empty())
        return found;
    std::ifstream kept(SupportFunc::GetPlatformPath(sKept.c_str()).c_str(), std::ios::binary);
    std::string strText(kMostSalvaged, '\0');
    kept.read(&strText[0], static_cast<std::streamsize>(kMostSalvaged));
    strText.resize(static_cast<size_t>(std::max<std::streamsize>(0, kept.gcount())));
    for (const std::string& strName : vNames)
    {
        std::string strValue;
        // A name that is no element name finds nothing, whatever the file holds.
        if (!strName.empty() && strName.find_first_of("<>/& \t\r\n") == std::string::npos &&
            SalvageFirstWholeElement(strText, strName, strValue))
            found[strName] = strValue;
    }
    return found;
}

std::vector<std::string> DataStorageContainer::LoadNotes()
{
    LoadNoteList& list = LoadNotesOfProcess();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.notes;
}

// ---- The automatic save ----

bool DataStorageContainer::PersistChange(bool bChanged)
{
    if (m_nGroupDepth > 0)
    {
        // Saved at the group's end.
        if (bChanged)
            m_bGroupChanged = true;
        return bChanged;
    }
    if (!bChanged || !GetAutoPersist())
        return bChanged;
    RecordPersistedFile();
    // The change stays in memory either way; a failed save is the caller's to hear about.
    bool bReplacedUnsynced = false;
    return SaveAutoPersisted(bReplacedUnsynced);
}

bool DataStorageContainer::SaveAutoPersisted(bool& bReplacedUnsynced)
{
    bool bSaved = false;
    std::string strSaved;
    {
        // What is saved here is waited on (a dispense goes once its payout is saved): a save
        // a power loss may undo is no save.
        SafeFileWriter::FolderSyncRequired syncRequired;
        bSaved = SaveContentsKeeping(GetSourceFile().c_str(), strSaved);
        bReplacedUnsynced = syncRequired.ReplacedUnsynced();
    }
    if (!bSaved || m_sCopyFile.empty())
        return bSaved;
    // The copy is the second line, against a file damaged or lost outside the lane: the text
    // just saved, and the save counts by the source file. On the deferral's writer thread it
    // waits until that thread has nothing else to do (a tender is passed on first).
    const std::uint64_t nGeneration = ++m_nSavedGeneration;
    const auto now = std::chrono::steady_clock::now();
    if (m_pCopyDeferral != nullptr && m_pCopyDeferral->writer.load() == std::this_thread::get_id())
    {
        if (m_strCopyBehind.empty())
            m_tCopyBehindSince = now;
        if (now - m_tCopyBehindSince < kCopyMostBehind)
        {
            m_strCopyBehind.swap(strSaved);
            m_nCopyBehindGeneration = nGeneration;
            m_pCopyDeferral->bBehind.store(true);
            return true;
        }
    }
    m_strCopyBehind.clear();
    WriteCopy(m_sCopyFile, strSaved, nGeneration);
    return true;
}

void DataStorageContainer::RecordPersistedFile()
{
    // A load may have changed the source file since it was last recorded. The same name is
    // not resolved again at every save: its stats and link walk cost as much as the
    // checks of the save itself.
    const zelkString sSource = m_bAutoPersist ? GetSourceFile() : zelkString();
    if (m_bFileRecorded && sSource == m_sRecordedSource)
        return;
    m_bFileRecorded = true;
    m_sRecordedSource = sSource;
    const std::string strFile = m_bAutoPersist ? PersistedFileKey(sSource) : std::string();
    PersistedContainerList& list = PersistedContainers();
    std::lock_guard<std::mutex> guard(list.lock);
    auto it = list.entries.find(this);
    if (it != list.entries.end())
        it->second.strFile = strFile;
    else if (!strFile.empty())
        list.entries[this].strFile = strFile;
}

bool DataStorageContainer::UpdatePersisted(LPCTSTR szPath, const std::function<bool(DataStorageContainer&)>& fnChange,
                                           bool& bChanged)
{
    bChanged = false;
    const std::string strFile = PersistedFileKey(zelkString(szPath != nullptr ? szPath : ""));
    if (strFile.empty())
        return false;
    PersistedContainerList& list = PersistedContainers();
    std::vector<DataStorageContainer*> candidates;
    {
        std::lock_guard<std::mutex> guard(list.lock);
        for (const auto& entry : list.entries)
            if (entry.second.strFile == strFile)
                candidates.push_back(entry.first);
    }
    // One container pinned at a time: a thread destroying another container while it holds
    // this one's lock is never kept waiting by this call.
    for (DataStorageContainer* pCandidate : candidates)
    {
        {
            std::lock_guard<std::mutex> guard(list.lock);
            auto it = list.entries.find(pCandidate);
            if (it == list.entries.end() || it->second.bDying)
                continue;
            ++it->second.nPins;
        }
        // Left on every way out, exceptions included.
        struct Unpin
        {
            PersistedContainerList& list;
            DataStorageContainer* pContainer;
            ~Unpin()
            {
                {
                    std::lock_guard<std::mutex> guard(list.lock);
                    --list.entries[pContainer].nPins;
                }
                list.released.notify_all();
            }
        } unpin{list, pCandidate};
        bool bRan = false;
        {
            AutoLock<SyncMutex> lock(&pCandidate->m_syncLock);
            // Checked again under its lock: the container may keep another file by now.
            if (pCandidate->m_bAutoPersist && PersistedFileKey(pCandidate->GetSourceFile()) == strFile)
            {
                bRan = true;
                bChanged = fnChange(*pCandidate);
            }
        }
        if (bRan)
            return true;
    }
    return false;
}

// ---- Reads ----

zelkString DataStorageContainer::GetStrDataContent(LPCTSTR szXPath)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return GetDataStr(szXPath, TRUE);
}

XMLDataWrapper* DataStorageContainer::GetXMLDataContent(LPCTSTR szXPath, bool bReadOnly)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return GetDataXML(szXPath, TRUE, bReadOnly);
}

// ---- Writes ----

bool DataStorageContainer::PrepareWriteTarget(LPCTSTR szXPath, zelkString& sQuery)
{
    SetLastError(zelkString());
    sQuery = GetFormattedDataQuery(szXPath, TRUE);
    if (!NodeExists(sQuery.c_str(), TRUE))
        CreateDataContentNode(sQuery.c_str());
    return GetLastError().empty();
}

bool DataStorageContainer::SetStrDataContent(LPCTSTR szXPath, LPCTSTR szData)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    zelkString sQuery;
    if (!PrepareWriteTarget(szXPath, sQuery))
        return false;
    // Writes through UpdateRawNode, which saves.
    return SetDataStr(sQuery.c_str(), szData, TRUE);
}

bool DataStorageContainer::SetXMLDataContent(LPCTSTR szXPath, XMLDataWrapper* pData, bool bAssumeTargetName)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    zelkString sQuery;
    if (!PrepareWriteTarget(szXPath, sQuery))
        return false;
    const bool bChanged = bAssumeTargetName ? ReplaceDataContents(sQuery.c_str(), pData, TRUE)
                                            : SetDataXML(sQuery.c_str(), pData, true, TRUE);
    return PersistChange(bChanged);
}

bool DataStorageContainer::AppendStrDataContent(LPCTSTR szXPath, LPCTSTR szElementName, LPCTSTR szData)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    zelkString sQuery;
    if (!PrepareWriteTarget(szXPath, sQuery))
        return false;
    DOMNode* pTarget = RetrieveNode(sQuery.c_str(), TRUE, true);
    return PersistChange(AppendDataToRawNode(pTarget, szElementName, szData, true));
}

bool DataStorageContainer::AppendXMLDataContent(LPCTSTR szXPath, XMLDataWrapper* pData)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    zelkString sQuery;
    if (!PrepareWriteTarget(szXPath, sQuery))
        return false;
    return PersistChange(SetDataXML(sQuery.c_str(), pData, true, TRUE));
}

bool DataStorageContainer::InsertXMLNode(LPCTSTR szXPath, LPCTSTR szRefXPath, XMLDataWrapper* pData)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    zelkString sQuery;
    if (!PrepareWriteTarget(szXPath, sQuery))
        return false;
    if (pData == nullptr)
        return false;
    DOMNode* pReference = GetRawDOM(GetFormattedDataQuery(szRefXPath, TRUE).c_str(), TRUE);
    DOMNode* pParent = GetRawDOM(sQuery.c_str(), TRUE);
    return PersistChange(InsertXMLBeforeRawNode(pParent, pReference, pData->GetRawDOM(TRUE, false)));
}

// ---- Overrides that save ----

bool DataStorageContainer::UpdateRawNode(DOMNode* domNode, const char* szData)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return PersistChange(FullFunctionXMLDataWrapper::UpdateRawNode(domNode, szData));
}

bool DataStorageContainer::RemoveNode(const char* sQuery, BOOL bRoot)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    return PersistChange(FullFunctionXMLDataWrapper::RemoveNode(sQuery, bRoot));
}

bool DataStorageContainer::RefreshDocument()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    const zelkString sSourceFile = GetSourceFile();
    const bool bResult = FullFunctionXMLDataWrapper::RefreshDocument();
    SetSourceFile(sSourceFile.c_str());
    return bResult;
}

// ---- Copies ----

XMLDataWrapper* DataStorageContainer::Clone()
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    DataStorageContainer* pCopy = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pCopy = pFactory->GetNewDataStorageContainer(false, m_sContainerName.c_str());
        if (pCopy == nullptr)
            return nullptr;
        pCopy->LoadFromDOM(GetRawDOM(TRUE, false));
        pCopy->SetSourceFile(GetSourceFile().c_str());
        pCopy->SetDataAccessQuery(GetDataAccessQuery().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pCopy;
}

XMLDataWrapper* DataStorageContainer::Clone(const char* sNewRoot)
{
    AutoLock<SyncMutex> lock(&m_syncLock);
    const zelkString sRootName(sNewRoot);
    if (sRootName.empty())
        return Clone();
    DataStorageContainer* pCopy = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pCopy = pFactory->GetNewDataStorageContainer(true, sRootName.c_str());
        if (pCopy == nullptr)
            return nullptr;
        DOMNode* pNewRoot = pCopy->GetRawDOM(TRUE, false);
        DOMNode* pRoot = GetRawDOM(TRUE, false);
        DOMDocument* pNewDocument = pCopy->GetContainedDocument();
        if (pNewRoot != nullptr && pRoot != nullptr && pNewDocument != nullptr)
        {
            for (DOMNode* pChild = pRoot->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
            {
                DOMNode* pImported = zelkCopyTree(pNewDocument, pChild);
                if (pImported != nullptr)
                    pNewRoot->appendChild(pImported);
            }
        }
        pCopy->RebuildDocumentWrapper();
        pCopy->SetSourceFile(GetSourceFile().c_str());
        pCopy->SetDataAccessQuery(GetDataAccessQuery().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pCopy;
}

// ---- The factory's creators of this class ----
// The class operator new fills in the heap handle before the constructor's arguments are
// evaluated; a null block constructs nothing.

DataStorageContainer* ThesselFactory::GetNewDataStorageContainer()
{
    return NewOnClassHeap<DataStorageContainer>();
}

DataStorageContainer* ThesselFactory::GetNewDataStorageContainer(bool bAutoLoad, LPCTSTR szContainerName)
{
    return NewOnClassHeap<DataStorageContainer>(bAutoLoad, szContainerName);
}

DataStorageContainer* ThesselFactory::GetNewDataStorageContainer(LPCTSTR szContainerName, bool bReadOnly,
                                                                 LPCTSTR szTemplateName)
{
    return NewOnClassHeap<DataStorageContainer>(szContainerName, bReadOnly, szTemplateName);
}

DataStorageContainer* ThesselFactory::GetNewDataStorageContainer(LPCTSTR szContainerName, LPCTSTR szXMLString,
                                                                 bool bReadOnly)
{
    return NewOnClassHeap<DataStorageContainer>(szContainerName, szXMLString, bReadOnly);
}

DataStorageContainer* ThesselFactory::GetNewDataStorageContainer(LPCTSTR szContainerName, DOMNode* newClone)
{
    return NewOnClassHeap<DataStorageContainer>(szContainerName, newClone);
}

DataStorageContainer* ThesselFactory::GetNewDataStorageContainer(LPCTSTR szContainerName, LPBYTE pData, int nLen)
{
    return NewOnClassHeap<DataStorageContainer>(szContainerName, pData, nLen);
}

// ---- Grouped save ----

void DataStorageContainer::SetGroupLock(ZelkQuor::SyncMutex* pLock)
{
    m_pGroupLock = pLock;
}

void DataStorageContainer::BeginGroup()
{
    // Held until EndGroup: the group is one step for other threads.
    if (m_pGroupLock != nullptr)
        m_pGroupLock->lock();
    m_syncLock.lock();
    if (m_nGroupDepth++ > 0)
        return;
    m_sGroupSnapshot = Loaded() ? GetContainedXML(TRUE, false) : zelkString();
    m_bGroupChanged = false;
}

bool DataStorageContainer::EndGroup()
{
    if (m_nGroupDepth <= 0)
        return false;
    bool bResult = true;
    if (--m_nGroupDepth == 0)
    {
        bool bReplacedUnsynced = false;
        if (m_bGroupChanged && m_bAutoPersist)
        {
            RecordPersistedFile();
            bResult = SaveAutoPersisted(bReplacedUnsynced);
        }
        if (!bResult && !m_sGroupSnapshot.empty())
        {
            const zelkString sSource = GetSourceFile();
            const zelkString sError = GetLastError();
            LoadFromXML(m_sGroupSnapshot.c_str());
            m_SrcFile = sSource;
            // A file that took the group's document though its folder's sync failed gets
            // the document back as it was: what was told unsaved must not be read at the
            // next start.
            if (bReplacedUnsynced)
                (void)SaveContents(sSource.c_str());
            SetLastError(sError);
        }
        m_sGroupSnapshot.clear();
        m_bGroupChanged = false;
    }
    m_syncLock.unlock();
    if (m_pGroupLock != nullptr)
        m_pGroupLock->unlock();
    return bResult;
}

// MemoryTracker: the register of live objects and its text report.
#include "MemoryTracker.h"

#include <cstdio>
#include <fstream>
#include <ostream>

#include "SupportFunc.h"
#include "ThreadCancel.h"

std::atomic<bool> MemoryTracker::m_bEnableMemoryTracker(false);
std::atomic<MemoryTracker*> MemoryTracker::m_pMemoryTracker(nullptr);
std::uint32_t MemoryTracker::m_nNextTorvikId = 0;
std::uint32_t MemoryTracker::m_nNextEventPacketId = 0;
std::uint32_t MemoryTracker::m_nNextXMLDataWrapperId = 0;
std::uint32_t MemoryTracker::m_nNextMiscId = 0;

namespace
{

const char SEPARATOR_LINE[] = "-----------------------------------------";
const char SECTION_LINE[] = "--------------";
const char RECORD_END_LINE[] = "-----";

// Summary mode lists only the records this near the end of their map.
const size_t LAST_RECORDS_LISTED = 4;
const size_t LAST_MISC_RECORDS_LISTED = 9;

// Deletes the instance at process exit. Tracking is switched off first, so objects that
// are destroyed later in the exit sequence find no tracker instead of a deleted one.
struct MemoryTrackerExitRelease
{
    std::atomic<bool>* pEnable;
    std::atomic<MemoryTracker*>* pInstance;

    ~MemoryTrackerExitRelease()
    {
        pEnable->store(false);
        delete pInstance->exchange(nullptr);
    }
};

// Counts records by key, in order of first appearance, up to 100 keys.
class MiscTrackTally
{
public:
    MiscTrackTally() : MiscTrackCnt(0) {}

    void Add(const zelkString& strKey)
    {
        for (int i = 0; i < MiscTrackCnt; ++i)
        {
            if (MiscTrackList[i].sName == strKey)
            {
                ++MiscTrackList[i].nCnt;
                return;
            }
        }
        if (MiscTrackCnt >= MAX_KEYS)
            return;
        MiscTrackList[MiscTrackCnt].sName = strKey;
        MiscTrackList[MiscTrackCnt].nCnt = 1;
        ++MiscTrackCnt;
    }

    void Write(std::ostream& out) const
    {
        for (int i = 0; i < MiscTrackCnt; ++i)
            out << "TOTAL " << MiscTrackList[i].sName << " Objects: " << MiscTrackList[i].nCnt << "\n";
    }

private:
    struct MiscTrackStr
    {
        MiscTrackStr() : nCnt(0) {}
        zelkString sName;
        int nCnt;
    };

    static const int MAX_KEYS = 100;
    MiscTrackStr MiscTrackList[MAX_KEYS];
    int MiscTrackCnt;
};

// True when a record is written: always in full mode; in summary mode while the countdown,
// which starts at the map's size and drops by one per record, is at most nListed.
bool IsListed(bool bSummaryOnly, size_t nCountdown, size_t nListed)
{
    return !bSummaryOnly || nCountdown <= nListed;
}

void WriteSectionHead(std::ostream& out, const char* szTitle)
{
    out << "\n" << szTitle << "\n" << SECTION_LINE << "\n";
}

} // namespace

MemoryTracker::MemoryTracker()
{
}

MemoryTracker::~MemoryTracker()
{
    Trace("----> Freeing \"MemoryTracker\" singleton class at program shutdown");
}

ZelkQuor::SyncMutex& MemoryTracker::CreateLock()
{
    static ZelkQuor::SyncMutex* s_pCreateLock = new ZelkQuor::SyncMutex();
    return *s_pCreateLock;
}

void MemoryTracker::SetEnableMemoryTracker(bool bEnable)
{
    m_bEnableMemoryTracker.store(bEnable);
}

MemoryTracker* MemoryTracker::GetMemoryTracker()
{
    if (!m_bEnableMemoryTracker.load())
        return nullptr;
    MemoryTracker* pTracker = m_pMemoryTracker.load();
    if (pTracker != nullptr)
        return pTracker;

    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&CreateLock());
    pTracker = m_pMemoryTracker.load();
    if (pTracker == nullptr)
    {
        static MemoryTrackerExitRelease s_exitRelease{&m_bEnableMemoryTracker, &m_pMemoryTracker};
        pTracker = new MemoryTracker();
        m_pMemoryTracker.store(pTracker);
    }
    return pTracker;
}

void MemoryTracker::ResetForTesting()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&CreateLock());
    m_bEnableMemoryTracker.store(false);
    delete m_pMemoryTracker.exchange(nullptr);
    m_nNextTorvikId = 0;
    m_nNextEventPacketId = 0;
    m_nNextXMLDataWrapperId = 0;
    m_nNextMiscId = 0;
}

// ---- Framework objects ----

std::uint32_t MemoryTracker::OnNewTorvikObject()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const std::uint32_t nInstance = ++m_nNextTorvikId;
    m_TorvikObjects[nInstance] = TorvikObject{zelkString(), zelkString(), zelkString(), false};
    return nInstance;
}

void MemoryTracker::UpdateTorvikObject(std::uint32_t nInstance, zelkString strClass, zelkString strUniqueName,
                                       zelkString strSubSystem)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    auto it = m_TorvikObjects.find(nInstance);
    if (it == m_TorvikObjects.end())
        return;
    it->second.strClass = strClass;
    it->second.strUniqueName = strUniqueName;
    it->second.strSubSystem = strSubSystem;
}

void MemoryTracker::OnDestroyTorvikObject(std::uint32_t nInstance)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_TorvikObjects.erase(nInstance);
}

// ---- Event packets ----

std::uint32_t MemoryTracker::OnNewEventPacketObject()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const std::uint32_t nInstance = ++m_nNextEventPacketId;
    m_EventPacketObjects[nInstance] = EventPacketObject{zelkString(), zelkString(), false};
    return nInstance;
}

void MemoryTracker::UpdateEventPacketObject(std::uint32_t nInstance, zelkString strPacketId, zelkString strSource)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    auto it = m_EventPacketObjects.find(nInstance);
    if (it == m_EventPacketObjects.end())
        return;
    it->second.strPacketId = strPacketId;
    it->second.strSource = strSource;
}

void MemoryTracker::OnDestroyEventPacketObject(std::uint32_t nInstance)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_EventPacketObjects.erase(nInstance);
}

// ---- XML wrappers ----

std::uint32_t MemoryTracker::OnNewXMLDataWrapper()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const std::uint32_t nInstance = ++m_nNextXMLDataWrapperId;
    m_XMLDataWrapperObjects[nInstance] = XMLDataWrapperObject{zelkString("Unknown"), false};
    return nInstance;
}

void MemoryTracker::UpdateXMLDataWrapperObject(std::uint32_t nInstance, zelkString strTextId)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    auto it = m_XMLDataWrapperObjects.find(nInstance);
    if (it == m_XMLDataWrapperObjects.end())
        return;
    it->second.strTextId = strTextId;
}

void MemoryTracker::OnDestroyXMLDataWrapperObject(std::uint32_t nInstance)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_XMLDataWrapperObjects.erase(nInstance);
}

// ---- Other objects ----

std::uint32_t MemoryTracker::OnNewMiscObject(zelkString strObjectType)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const std::uint32_t nInstance = ++m_nNextMiscId;
    m_MiscObjects[nInstance] = MiscObject{strObjectType, zelkString("Unknown"), false};
    return nInstance;
}

void MemoryTracker::UpdateMiscObject(std::uint32_t nInstance, zelkString strObjectContent)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    auto it = m_MiscObjects.find(nInstance);
    if (it == m_MiscObjects.end())
        return;
    it->second.strObjectContent = strObjectContent;
}

void MemoryTracker::OnDestroyMiscObject(std::uint32_t nInstance)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_MiscObjects.erase(nInstance);
}

// ---- Report ----

void MemoryTracker::DumpToFile(zelkString strFile, bool bSummaryOnly)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    try
    {
        if (SupportFunc::FileExists(strFile) && !SupportFunc::DeleteFilesWithWildcards(strFile))
            return;
        const zelkString strLocalPath = SupportFunc::GetPlatformPath(strFile.c_str());
        std::ofstream out(strLocalPath.c_str(), std::ios::out | std::ios::app);
        if (!out.is_open())
            Trace("MemoryTracker::DumpToFile() cannot open '%s'", strLocalPath.c_str());
        WriteReport(out, bSummaryOnly);
        out.close();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::printf("Unknown Exception in MemoryTracker::DumpToFile!!! \n\n");
    }
}

void MemoryTracker::WriteReport(std::ostream& out, bool bSummaryOnly)
{
    timeb tNow = SupportFunc::GetCurrentTimeStamp();
    out << SEPARATOR_LINE << "\n";
    out << " MEMORY DUMP\n";
    out << "   Time: " << SupportFunc::GetStrValue(tNow) << "\n";
    out << SEPARATOR_LINE << "\n";

    WriteSectionHead(out, "Torvik:");
    size_t nCountdown = m_TorvikObjects.size();
    for (const auto& entry : m_TorvikObjects)
    {
        const TorvikObject& rec = entry.second;
        if (!rec.bDestroyed && IsListed(bSummaryOnly, nCountdown, LAST_RECORDS_LISTED))
            out << rec.strClass << " ; " << rec.strUniqueName << " ; " << rec.strSubSystem << "\n";
        --nCountdown;
    }
    out << "TOTAL Torvik: " << m_TorvikObjects.size() << "\n";

    WriteSectionHead(out, "EventPacket:");
    MiscTrackTally tally;
    nCountdown = m_EventPacketObjects.size();
    for (const auto& entry : m_EventPacketObjects)
    {
        const EventPacketObject& rec = entry.second;
        if (!rec.bDestroyed && IsListed(bSummaryOnly, nCountdown, LAST_RECORDS_LISTED))
            out << rec.strPacketId << " ; " << rec.strSource << "\n";
        if (bSummaryOnly)
        {
            zelkString strKey;
            strKey.Format("%s-%s", rec.strPacketId.c_str(), rec.strSource.c_str());
            tally.Add(strKey);
        }
        --nCountdown;
    }
    if (bSummaryOnly)
        tally.Write(out);
    out << "TOTAL EventPacket: " << m_EventPacketObjects.size() << "\n";

    WriteSectionHead(out, "XMLDataWrapper:");
    nCountdown = m_XMLDataWrapperObjects.size();
    for (const auto& entry : m_XMLDataWrapperObjects)
    {
        const XMLDataWrapperObject& rec = entry.second;
        if (!rec.bDestroyed && IsListed(bSummaryOnly, nCountdown, LAST_RECORDS_LISTED))
            out << rec.strTextId << "\n" << RECORD_END_LINE << "\n";
        --nCountdown;
    }
    out << "TOTAL XMLDataWrapper: " << m_XMLDataWrapperObjects.size() << "\n";

    WriteSectionHead(out, "Misc. Objects:");
    MiscTrackTally typeTally;
    nCountdown = m_MiscObjects.size();
    for (const auto& entry : m_MiscObjects)
    {
        const MiscObject& rec = entry.second;
        if (!rec.bDestroyed && IsListed(bSummaryOnly, nCountdown, LAST_MISC_RECORDS_LISTED))
            out << "( " << rec.strObjectType << " ) " << rec.strObjectContent << "\n" << RECORD_END_LINE << "\n";
        if (bSummaryOnly)
            typeTally.Add(rec.strObjectType);
        --nCountdown;
    }
    if (bSummaryOnly)
        typeTally.Write(out);
    out << "TOTAL Misc. Objects: " << m_MiscObjects.size() << "\n";
}

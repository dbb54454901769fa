/*
 * Passes requests to play and stop sound files to a LinuxSoundSupport object that Startup creates
 * and Shutdown deletes. PlayFile checks the file, stops other audio if asked and builds an entry,
 * which OnQueueEntry stages or discards. StopByPriority and StopByGroup both go through
 * AbortAudio. When staging or aborting fails, a stopped sound thread leads to
 * ProcessSoundSupportError, and any other failure to a warning event.
 */
#include "DirectSoundAudioInterface.h"

#include <cstdio>
#include <fstream>

#include "CaptureSupport.h"
#include "LinuxSoundFile.h"
#include "LinuxSoundSupport.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

namespace
{
// Scoped guard for m_csPlayerThreadLock: it releases the mutex on every way out of a block, early
// returns and exceptions included.
typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> PlayerLock;
}

// A null m_SoundSupport marks the time before Startup and after Shutdown; methods test for it and
// do nothing, or give a neutral answer.
DirectSoundAudioInterface::DirectSoundAudioInterface() : m_pAudioDeviceThread(nullptr), m_SoundSupport(nullptr)
{
    m_bSendAudioResolutionEvent = true;
}

// The sound support is deleted in Shutdown, not here, so Shutdown has to run before this object
// goes.
DirectSoundAudioInterface::~DirectSoundAudioInterface() {}

void DirectSoundAudioInterface::Log(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine,
                                    const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    char szText[2048];
    // Longer messages are cut to 2047 characters plus the terminating null, which vsnprintf writes
    // in any case. Messages that carry the play history can get long.
    vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    // Passed through "%s" because the text can contain file names, and a percent sign in one must
    // not be read as a conversion.
    pCapture->CaptureExt(eLevel, 0, __FILE__, uiLine, "%s", szText);
}

void DirectSoundAudioInterface::SetAudioDeviceThreadPtr(DeviceThreadBase* p)
{
    m_pAudioDeviceThread = p;
}

DeviceThreadBase* DirectSoundAudioInterface::GetAudioDeviceThreadPtr()
{
    return m_pAudioDeviceThread;
}

bool DirectSoundAudioInterface::IsPlayerIdle()
{
    PlayerLock lock(&m_csPlayerThreadLock);
    // Without sound support the answer is false, so "idle" also means that the player exists.
    return m_SoundSupport != nullptr && m_SoundSupport->IsPlayerIdle();
}

int DirectSoundAudioInterface::GetQueueCount()
{
    // The lock covers just this reading; the count can change as soon as the method returns, so it
    // suits a threshold check but not an exact decision.
    PlayerLock lock(&m_csPlayerThreadLock);
    return m_SoundSupport != nullptr ? m_SoundSupport->GetFileListCount() : 0;
}

void DirectSoundAudioInterface::CompactData()
{
    try
    {
        if (m_SoundSupport == nullptr)
            return;
        // A failed compaction is only logged; no system event is raised for it.
        if (m_SoundSupport->CompactData())
            Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Sound Data Compact Complete.");
        else
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Error Compacting Data: %s",
                m_SoundSupport->GetLastError().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// Writes one bracket per heap in list order: counts 3, 0 and 5 with two sound files give
// "[3][0][5]", then "Sound File Count = 2" on the next line and a blank line that separates the
// entries.
zelkString DirectSoundAudioInterface::FormatMemorySummary(const std::vector<int>& vHeaps, int nSoundFiles)
{
    zelkString strOut;
    for (int nCount : vHeaps)
        strOut += "[" + std::to_string(nCount) + "]";
    strOut += "\nSound File Count = " + std::to_string(nSoundFiles) + "\n\n";
    return strOut;
}

void DirectSoundAudioInterface::WriteMemoryTraceData(zelkString sFile)
{
    std::vector<int> vHeaps;
    LinuxSoundFile::GetHeapList(vHeaps);
    // Opened for appending, so repeated calls add to one trace file. If it cannot be opened,
    // nothing is written.
    std::ofstream out(sFile.c_str(), std::ios::app);
    if (out)
        out << FormatMemorySummary(vHeaps, LinuxSoundFile::GetSoundFileCount());
}

void DirectSoundAudioInterface::StopByPriority(AudioAbortOption eAbortOption, bool bOverrideAllowAbort)
{
    try
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "DirectSoundAudioInterface::StopByPriority( %s )",
            GetAbortOptionStr(eAbortOption).c_str());
        // Selects by priority: the group flag is false, and the group text only fills its place.
        AbortAudio(true, eAbortOption, false, "", bOverrideAllowAbort);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ProcessSoundSupportError(__FILE__, __LINE__,
                                 "Unhandled exception caught in DirectSoundAudioInterface::StopByPriority()!.  "
                                 "PlayHistory = %s!",
                                 GetPlayHistory().c_str());
    }
}

void DirectSoundAudioInterface::StopByGroup(zelkString strGroup, bool bOverrideAllowAbort)
{
    try
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "DirectSoundAudioInterface::StopByGroup( '%s' )",
            strGroup.c_str());
        // Selects by group: the priority flag is false, and AAO_ABORT_NONE only fills its place.
        AbortAudio(false, AAO_ABORT_NONE, true, strGroup, bOverrideAllowAbort);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ProcessSoundSupportError(__FILE__, __LINE__,
                                 "Unhandled exception caught in DirectSoundAudioInterface::StopByGroup()!.  "
                                 "PlayHistory = %s!",
                                 GetPlayHistory().c_str());
    }
}

// Shared by both stop methods, which set exactly one of the two selector flags. The failure texts
// rely on that, since they name the group whenever bUsePriority is false.
void DirectSoundAudioInterface::AbortAudio(bool bUsePriority, AudioAbortOption eAbortOption, bool bUseGroup,
                                           zelkString strGroup, bool bOverrideAllowAbort)
{
    try
    {
        zelkString strOption = bUsePriority ? GetAbortOptionStr(eAbortOption) : zelkString("N/A");
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
            "DirectSoundAudioInterface::AbortAudio( Priority = '%s', Group = '%s' ).", strOption.c_str(),
            bUseGroup ? strGroup.c_str() : "N/A");
        LinuxSoundSupport* pSupport = m_SoundSupport;
        // With no sound support there is nothing to stop, which is not treated as an error.
        if (pSupport == nullptr)
            return;
        if (pSupport->AbortAudio(bUsePriority, eAbortOption, bUseGroup, strGroup, bOverrideAllowAbort))
            return;
        const char* szWhat = bUsePriority ? "priority" : "group";
        zelkString strValue = bUsePriority ? GetAbortOptionStr(eAbortOption) : strGroup;
        // A stopped sound thread means that no later request could succeed either, so it takes the
        // error path that announces a reset; with the thread still running, only this one request
        // failed and a warning is enough.
        if (pSupport->GetSoundThreadStopped())
            ProcessSoundSupportError(__FILE__, __LINE__, "Abort Audio Failed: %s. %s = %s. Audio Subsystem is being reset",
                                     pSupport->GetLastError().c_str(), szWhat, strValue.c_str());
        else
            LogSystemEvent(CONDITION_WARNING, "Abort Audio Failed: %s. %s = %s", pSupport->GetLastError().c_str(),
                           szWhat, strValue.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ProcessSoundSupportError(__FILE__, __LINE__,
                                 "Unhandled exception caught in DirectSoundAudioInterface::AbortAudio().  PlayHistory "
                                 "= %s!",
                                 GetPlayHistory().c_str());
    }
}

zelkString DirectSoundAudioInterface::GetStartupErrorMsg()
{
    // Filled by Startup when initialization fails.
    return m_strStartupError;
}

// Does nothing and reports success; files reach the player through OnQueueEntry.
bool DirectSoundAudioInterface::PlayNextAudio()
{
    return true;
}

void DirectSoundAudioInterface::PlayFile(zelkString strFileName, AudioPlayPriority ePlayPriority,
                                         AudioAbortOption eAbortOption, zelkString strGroup, bool bAllowAbort,
                                         zelkString strOnCancel, bool bAllowQueueing)
{
    try
    {
        // Counted before this request is added. A long queue is reported, but the request still
        // goes on. GetQueueCount releases the lock before returning, so the lock is not held
        // during the file checks below.
        int nCount = GetQueueCount();
        if (nCount > kQueueWarningCount)
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "************  AUDIO ERROR DETECTED ************");
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Number of Audios in queue has exceeded 25 Count = %d",
                nCount);
            LogSystemEvent(CONDITION_MINOR_ERROR, "Number of Audios in queue has exceeded 25 Count = %d", nCount);
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "************  AUDIO ERROR DETECTED ************");
            CheckForTakeAudioAutoExtract(__FILE__, __LINE__);
        }
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Before Calling platform path: %s", strFileName.c_str());
        zelkString strPath = SupportFunc::GetPlatformPath(strFileName.c_str());
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "After Calling platform path: %s", strPath.c_str());
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
            "DirectSoundAudioInterface::PlayFile( FN:'%s', P:'%s', A:'%s', D:'%s' OC:'%s' )", strPath.c_str(),
            GetPlayPriorityStr(ePlayPriority).c_str(), GetAbortOptionStr(eAbortOption).c_str(), strGroup.c_str(),
            strOnCancel.c_str());
        // Tested before FileExists so that an empty path gets its own message and is not reported
        // as a missing file.
        if (strPath.empty())
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Cannot play audio - empty filename specified.");
            return;
        }
        // Comes before the stop below, so a request for a missing file does not silence what is
        // playing now.
        if (!SupportFunc::FileExists(strPath))
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "AUDIO FILE NOT FOUND: '%s'", strPath.c_str());
            return;
        }
        // The comparison relies on AAO_ABORT_NONE ordering before the options that stop something.
        // The stop precedes the queueing, so the new file is not among those it applies to.
        // Passing false leaves the entries' own bAllowAbort setting in force.
        if (eAbortOption > AAO_ABORT_NONE)
            StopByPriority(eAbortOption, false);
        auto* pEntry = new AudioPlayList::AudioPlayListEntry;
        pEntry->strFileName = strPath;
        pEntry->ePlayPriority = ePlayPriority;
        pEntry->strGroup = strGroup;
        pEntry->strOnCancel = strOnCancel;
        pEntry->bAllowQueueing = bAllowQueueing;
        pEntry->bAllowAbort = bAllowAbort;
        // Hands over ownership: OnQueueEntry may delete the entry, so it must not be touched after
        // this call.
        OnQueueEntry(pEntry);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ProcessSoundSupportError(__FILE__, __LINE__,
                                 "Unhandled exception caught in DirectSoundAudioInterface::PlayFile()!.  PlayHistory = "
                                 "%s!",
                                 GetPlayHistory().c_str());
    }
}

// Takes ownership of pEntry, which must come from new: it is either deleted here or handed to
// StageAudioFile.
void DirectSoundAudioInterface::OnQueueEntry(AudioPlayList::AudioPlayListEntry* pEntry)
{
    if (pEntry == nullptr)
        return;
    try
    {
        // Held over both the duplicate check and the staging, so two requests for the same file
        // cannot both pass the check. Shutdown takes the same lock and so cannot delete the sound
        // support in between.
        PlayerLock lock(&m_csPlayerThreadLock);
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "DirectSoundAudioInterface::OnQueueEntry().");
        if (m_SoundSupport == nullptr)
        {
            // Only between Startup and Shutdown; anything else is dropped, not queued.
            delete pEntry;
            return;
        }
        // A file that is already present is not queued twice; the second request is dropped with a
        // log line and no error.
        if (m_SoundSupport->FindSoundFile(pEntry))
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "File Request Ignored, already playing: %s",
                pEntry->strFileName.c_str());
            delete pEntry;
            return;
        }
        // Copied for the failure messages, because pEntry is given away in the next call and is
        // not read after it.
        zelkString strName = pEntry->strFileName;
        zelkString strGroup = pEntry->strGroup;
        if (m_SoundSupport->StageAudioFile(pEntry))
            return;
        zelkString strError = m_SoundSupport->GetLastError();
        // Same split as in AbortAudio: a stopped thread is a subsystem error, anything else a
        // warning about this file.
        if (m_SoundSupport->GetSoundThreadStopped())
            ProcessSoundSupportError(__FILE__, __LINE__, "Staging Audio Failed: %s. filename = %s, group = %s",
                                     strError.c_str(), strName.c_str(), strGroup.c_str());
        else
            LogSystemEvent(CONDITION_WARNING, "Staging Audio Failed: %s. filename = %s, group = %s", strError.c_str(),
                           strName.c_str(), strGroup.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ProcessSoundSupportError(__FILE__, __LINE__,
                                 "Unhandled exception caught in DirectSoundAudioInterface::OnQueueEntry()!.  "
                                 "PlayHistory = %s!",
                                 GetPlayHistory().c_str());
    }
}

// Plays the names in a list where a bar ends each name: "a.wav|b.wav|" plays a.wav and then b.wav.
// Text after the last bar is not played, so a list without any bar plays nothing.
void DirectSoundAudioInterface::ProcessOnCancelList(zelkString strOnCancel)
{
    zelkString strRest = strOnCancel;
    size_t nBar;
    while ((nBar = strRest.find('|')) != zelkString::npos)
    {
        zelkString strName = strRest.substr(0, nBar).c_str();
        // Drops the name and its bar, so the rest gets shorter on each pass and the loop ends.
        strRest = strRest.substr(nBar + 1).c_str();
        // AAO_ABORT_NONE makes PlayFile skip its stop step, so these files do not cut off other
        // audio or one another.
        PlayFile(strName, APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "", false, "", false);
    }
}

bool DirectSoundAudioInterface::Startup()
{
    try
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "DirectSoundAudioInterface::Startup()");
        PlayerLock lock(&m_csPlayerThreadLock);
        // The sound support receives this object's pointer, so this object has to outlive it.
        m_SoundSupport = new LinuxSoundSupport(this);
        // Initialization reports failure through this query. The object stays in place after a
        // failed start, so Shutdown is needed then too.
        if (m_SoundSupport->IsInitialized())
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Sound Support Initialized");
            return true;
        }
        // Kept in a member so that GetStartupErrorMsg can return the reason after Startup has
        // returned false.
        m_strStartupError = m_SoundSupport->GetLastError();
        LogSystemEvent(CONDITION_MINOR_ERROR, "Error occurred in direct sound support startup: %s!!!",
                       m_strStartupError.c_str());
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Log(CaptureLevelType::CAPTURE_LEVEL_ERROR, __LINE__,
            "Unhandled exception caught in DirectSoundAudioInterface::Startup()!");
        return false;
    }
}

void DirectSoundAudioInterface::Shutdown()
{
    try
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "DirectSoundAudioInterface::Shutdown()");
        PlayerLock lock(&m_csPlayerThreadLock);
        if (m_SoundSupport != nullptr)
        {
            // Processing is stopped before the delete, so that the object is not destroyed while
            // still working on files.
            m_SoundSupport->StopFileProcessing();
            delete m_SoundSupport;
            // Makes a second Shutdown do nothing and lets OnQueueEntry drop late requests instead
            // of using a deleted object.
            m_SoundSupport = nullptr;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        LogSystemEvent(CONDITION_MINOR_ERROR, "Unhandled exception caught in DirectSoundAudioInterface::Shutdown()!");
    }
}

void DirectSoundAudioInterface::OnSegmentPlaybackComplete(bool bSuccess)
{
    // Reports the good state only after a segment has really played, and only while the flag set
    // in the constructor holds; a failed segment raises no event here.
    if (bSuccess && m_bSendAudioResolutionEvent)
        LogSystemEvent(CONDITION_OK, "Audio Device is operating as properly");
}

void DirectSoundAudioInterface::OnInternalThreadError(zelkString strError)
{
    // The error text goes in as an argument because LogSystemEvent takes a format string.
    LogSystemEvent(CONDITION_MINOR_ERROR, "%s", strError.c_str());
}

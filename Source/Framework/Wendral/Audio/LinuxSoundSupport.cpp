/*
 * Plays queued sound files one after another on a player thread of its own. Initialize brings up
 * the device, the writer thread and then the player; StageAudioFile loads a file, queues it and
 * sets m_FileProcessingEvent, on which the player takes the next file, hands it to the writer,
 * polls until playback ends, tells the audio interface and deletes the file. m_FileQueueMutex
 * guards both the queue and the deletion of files, so other threads hold it while they use a file
 * taken from here; m_CurrentFileMutex guards the pointer to the current file. Where both are
 * needed, m_FileQueueMutex is taken first. StopFileProcessing drains the queue and waits for the
 * player.
 */
#include "LinuxSoundSupport.h"


#include <cstdio>
#include <unistd.h>

#include "AudioBackEndLog.h"
#include "FactoryBase.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"

namespace
{
typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> SoundSupportLock;
const char* const kSoundSupportLogName = "LinuxtSound";

// Sleeps the whole period even when a signal interrupts it.
void SoundSupportSleepMs(unsigned int nMs)
{
    // tv_nsec has to stay below one second, hence the split: 1500 ms gives 1 s and 500000000 ns.
    struct timespec left = {static_cast<time_t>(nMs / 1000), static_cast<long>(nMs % 1000) * 1000000L};
    // nanosleep writes the time not yet slept back into left, so the next turn sleeps only the
    // rest.
    while (nanosleep(&left, &left) != 0)
    {
    }
}

// The pointer belongs to the entry's own string and is good only while the entry lives; a null
// entry gives an empty text.
const char* EntryFileName(AudioPlayList::AudioPlayListEntry* pEntry)
{
    return pEntry != nullptr ? pEntry->strFileName.c_str() : "";
}
} // namespace

// The constructor cannot return the outcome of Initialize, so the creator asks IsInitialized and
// GetLastError. The destructor does not delete pInterface; the player thread calls it, so it has
// to outlive that thread.
LinuxSoundSupport::LinuxSoundSupport(AudioInterface* pInterface)
    : m_pAudioInterface(pInterface),
      m_bThreadStopped(false),
      m_bInitialized(false),
      m_bContinueProcessing(true),
      m_FileProcessingEvent(nullptr),
      m_lpDirectSound(nullptr),
      m_CurrentFile(nullptr),
      m_ThreadSupp(nullptr)
{
    Initialize();
}

// On failure the objects made so far stay in their members, and the destructor frees them.
// m_LastError then names the step that failed.
bool LinuxSoundSupport::Initialize()
{
    try
    {
        AudioBackEndLog log(kSoundSupportLogName);
        if (TorvikFactory* pFactory = FactoryBase::LoadFactory<TorvikFactory>("TorvikFactory"))
            m_ThreadSupp = pFactory->CreateNewThreadSupport();
        m_lpDirectSound = new LinuxSoundBufferServer();
        auto progress = [&](const char* szText) {
            m_LastDebug = szText;
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "%s", szText);
        };
        // Each step runs only when those before it succeeded. The comma operator first logs the
        // step just completed, then the call to its right decides the branch: when
        // SetLocalPlaybackParameters fails, for example, "Sound Device Initialized" is already
        // logged, the commit is not tried and m_LastError holds the device's reason. The format
        // set here is only a starting point, since the writer changes it for a file that differs.
        if (!m_lpDirectSound->InitializeSoundDevice())
            m_LastError.Format("Sound Device Initialize Error: %s\n", m_lpDirectSound->GetLastError().c_str());
        else if (progress("Sound Device Initialized \n"),
                 !m_lpDirectSound->SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 44100, 1))
            m_LastError.Format("PlaybackParameters Initialize Error: %s\n", m_lpDirectSound->GetLastError().c_str());
        else if (progress("PlaybackParameters Initialized\n"), !m_lpDirectSound->CommitParameterChanges())
            m_LastError.Format("CommitParameterChanges Error: %s\n", m_lpDirectSound->GetLastError().c_str());
        else if (progress("CommitParameterChanges Completed\n"),
                 !LinuxSoundFile::InitializeSoundWritingThread(m_lpDirectSound))
            m_LastError = "Initialization Error: Cannot Initialize Sound Writing Thread \n";
        else if (m_ThreadSupp == nullptr)
            m_LastError = "Initialization Error: Cannot Initialize Sound Writing Thread \n";
        else
        {
            // Made before the thread, which waits on it straight away. In the Win32 argument order
            // the two FALSE values mean auto-reset and initially not set: one wait uses the signal
            // up.
            m_FileProcessingEvent = ThreadBase::CreateEvent(nullptr, FALSE, FALSE, nullptr);
            m_bInitialized = true;
            m_bThreadStopped = false;
            m_ThreadSupp->CreateThread(&LinuxSoundSupport::LinuxSoundProcessingThread, this);
            log.Line(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Direct Sound Player initialized");
            return true;
        }
        printf("%s", m_LastError.c_str());
        return false;
    }
    catch (...)
    {
        // Comes first because with glibc a cancelled thread unwinds through catch (...) as well,
        // and a handler that ends without passing the unwinding on aborts the process.
        ThreadCancel::PassOn();
        printf("Exception Occurred initializing Linux Sound Player");
        // The exception may come after the player was set up, in the last log call for instance,
        // so the flag and not a fixed false is the answer.
        return m_bInitialized;
    }
}

// The order matters: the player goes first, as it uses the event, the files and the writer; then
// the writer is stopped, as it uses the device; only then are the device and the event released.
LinuxSoundSupport::~LinuxSoundSupport()
{
    if (m_ThreadSupp != nullptr)
    {
        if (m_ThreadSupp->IsStillRunning())
            m_ThreadSupp->DestroyThread();
        delete m_ThreadSupp;
        m_ThreadSupp = nullptr;
    }
    if (m_bInitialized)
    {
        // The writer belongs to this support only when it started it.
        if (LinuxSoundFile* pHeld = LinuxSoundFile::GetNextSoundFileToPlay())
        {
            // The writer itself frees the slot once it has finished with the file, so an empty
            // slot is the sign that it can be shut down.
            pHeld->StopPlaying();
            while (LinuxSoundFile::GetNextSoundFileToPlay() != nullptr)
                SoundSupportSleepMs(500);
        }
        LinuxSoundFile::ShutdownSoundWritingThread();
    }
    delete m_lpDirectSound;
    if (m_FileProcessingEvent != nullptr)
        ThreadBase::CloseHandle(m_FileProcessingEvent);
}

// The text of the latest failure. StageAudioFile and AbortAudio clear it when they start, so it
// has to be read before the next call of either.
zelkString LinuxSoundSupport::GetLastError()
{
    return m_LastError;
}

bool LinuxSoundSupport::IsInitialized()
{
    return m_bInitialized;
}

bool LinuxSoundSupport::CompactData()
{
    return false;
}

// Takes over pEntry whatever the result: it is deleted on a refusal or handed to the sound file,
// so the caller must not use it afterwards. True means queued, not played; the playback result
// comes later through OnSegmentPlaybackComplete.
bool LinuxSoundSupport::StageAudioFile(AudioPlayList::AudioPlayListEntry* pEntry)
{
    LinuxSoundFile* pFile = nullptr;
    try
    {
        AudioBackEndLog log(kSoundSupportLogName);
        m_LastError.clear();
        // Without a running player nothing would ever take the file off the queue, so a
        // support that is not initialised refuses it rather than keep it in memory.
        if (m_lpDirectSound == nullptr || !m_bInitialized)
        {
            m_LastError.Format("Error Staging File %s:  Direct Sound Not Initialized!!!", EntryFileName(pEntry));
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s", m_LastError.c_str());
            printf("%s\n", m_LastError.c_str());
            delete pEntry;
            return false;
        }
        // The player sets this flag when it ends; a file queued after that would not be played.
        if (GetSoundThreadStopped())
        {
            m_LastError = "Sound Thread Stopped";
            delete pEntry;
            return false;
        }
        // Copied now, because the entry belongs to the sound file after the next call and may be
        // gone when the messages below need its name.
        zelkString strName = EntryFileName(pEntry);
        pFile = LinuxSoundFile::GetNewSoundFile(m_lpDirectSound, pEntry); // takes the entry on every path
        // From here on the delete in the catch block gets a null pointer and does nothing, so the
        // entry handed over is not deleted a second time.
        pEntry = nullptr;
        // The count is class-wide, so it tells of underruns in files played before and not of the
        // file being staged.
        if (int nUnderruns = LinuxSoundFile::GetBufferUnderrunCount(); nUnderruns > 0)
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Audio Buffer Underrun Count = %d", nUnderruns);
            printf("Audio Buffer Underrun Count = %d\n", nUnderruns);
        }
        if (pFile == nullptr)
        {
            m_LastError = "Unknown Error Allocating AudioFile";
            printf("Unknown Error Allocating AudioFile: %s \n", strName.c_str());
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Unknown Error Allocating AudioFile: %s",
                     strName.c_str());
            return false;
        }
        if (!pFile->IsInitialized())
        {
            // The file was read and refused (not found, no WAV, a layout the lane does not
            // play): nothing failed to be allocated.
            zelkString strFileError = pFile->GetLastError();
            m_LastError.Format("Sound file refused, not played: %s", strFileError.c_str());
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Sound file %s refused, not played: %s",
                     strName.c_str(), strFileError.c_str());
            printf("Sound file %s refused, not played: %s\n", strName.c_str(), strFileError.c_str());
            delete pFile;
            return false;
        }
        log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Audio File Added to playQueue: %s", strName.c_str());
        {
            // The lock ends before the event is set, so the woken player does not have to wait for
            // this thread to release it.
            SoundSupportLock lock(&m_FileQueueMutex);
            m_FileQueue.enqueue(pFile);
        }
        ThreadBase::SetEvent(m_FileProcessingEvent);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_LastError = "Unhandled Exception in StageAudioFile!!!";
        AudioBackEndLog(kSoundSupportLogName).Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s",
                                                   m_LastError.c_str());
        printf("Unhandled Exception in StageAudioFile!!! ");
        delete pEntry;
        return false;
    }
}

// Takes the next file off the queue, null when it is empty; the caller then has to delete it.
// bLock is false for a caller that already holds m_FileQueueMutex. Taking the file and making it
// current happen under one lock, so that IsPlayerIdle cannot find a playable file in neither
// place. A file already marked for removal is returned too, but does not become current.
LinuxSoundFile* LinuxSoundSupport::GetNextSoundFile(bool bLock)
{
    SoundSupportLock lock(bLock ? &m_FileQueueMutex : nullptr);
    LinuxSoundFile* pFile = m_FileQueue.dequeue(false);
    if (pFile != nullptr && pFile->IsInitialized() && !pFile->MarkedForRemoval())
        SetCurrentFilePlaying(pFile);
    return pFile;
}

void LinuxSoundSupport::SetCurrentFilePlaying(LinuxSoundFile* pFile)
{
    SoundSupportLock lock(&m_CurrentFileMutex);
    m_CurrentFile = pFile;
}

LinuxSoundFile* LinuxSoundSupport::GetCurrentFilePlaying()
{
    SoundSupportLock lock(&m_CurrentFileMutex);
    return m_CurrentFile;
}

// Stops only the current file; the queue stays as it is and the player goes on with the next one.
void LinuxSoundSupport::StopCurrentFile()
{
    AudioBackEndLog log(kSoundSupportLogName);
    // Held across StopPlaying: PlayOneFile needs this mutex to clear m_CurrentFile, and so cannot
    // return and let the file be deleted while it is in use here.
    SoundSupportLock lock(&m_CurrentFileMutex);
    if (m_CurrentFile != nullptr && m_CurrentFile->IsInitialized())
    {
        bool bResult = m_CurrentFile->StopPlaying();
        log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Direct sound Stop requested for file: %s, result = %s ",
                 EntryFileName(m_CurrentFile->GetPlayListEntry()), bResult ? "true" : "false");
    }
    else
    {
        log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                 "Stop current file requested, but no valid file to stop is found!!!");
    }
}

bool LinuxSoundSupport::ContinueProcessing()
{
    return m_bContinueProcessing;
}

HANDLE LinuxSoundSupport::GetFileProcessingEvent()
{
    return m_FileProcessingEvent;
}

// Ends playback for good: marks the current file for removal, deletes the queued ones, then tells
// the player to leave its loop and waits for it.
void LinuxSoundSupport::StopFileProcessing()
{
    AudioBackEndLog log(kSoundSupportLogName);
    if (LinuxSoundFile* pCurrent = GetCurrentFilePlaying())
    {
        if (m_FileProcessingEvent != nullptr)
            ThreadBase::ResetEvent(m_FileProcessingEvent);
        pCurrent->RemoveFile();
    }
    {
        SoundSupportLock lock(&m_FileQueueMutex);
        // The writer is given up to half a second to stop the current file; with none, or once
        // it has stopped, the drain goes on at once. Under this lock the player cannot delete it.
        if (LinuxSoundFile* pCurrent = GetCurrentFilePlaying())
        {
            const unsigned int kSlice = 5;
            // At most 100 slices of 5 ms. A file still playing after that does not hold up the
            // drain; the wait for the thread below covers it.
            for (unsigned int nWaited = 0; nWaited < 500 && pCurrent->IsPlaying(); nWaited += kSlice)
                SoundSupportSleepMs(kSlice);
        }
        while (LinuxSoundFile* pFile = m_FileQueue.dequeue(false))
        {
            SetCurrentFilePlaying(nullptr);
            delete pFile;
        }
    }
    // m_FileQueueMutex has to be free by now, because the player needs it to clear the current
    // file and to delete it; waiting for the thread with the lock held would never end.
    m_bContinueProcessing = false;
    // Wakes a player that is waiting for work, which then sees the cleared flag at once and not
    // only after its one-second timeout.
    if (m_FileProcessingEvent != nullptr)
        ThreadBase::SetEvent(m_FileProcessingEvent);
    if (m_ThreadSupp != nullptr && m_bInitialized)
        m_ThreadSupp->WaitThread(-1);
}

// Two entries are equal when file name, group and priority all match; other options, such as
// bAllowQueueing, do not count. A null on either side is never equal, not even to another null.
bool LinuxSoundSupport::ComparePlaylistEntries(AudioPlayList::AudioPlayListEntry* pA,
                                               AudioPlayList::AudioPlayListEntry* pB)
{
    return pA != nullptr && pB != nullptr && pA->strFileName == pB->strFileName && pA->strGroup == pB->strGroup &&
           pA->ePlayPriority == pB->ePlayPriority;
}

// True when an equal entry is already playing or queued and that earlier entry forbids duplicates;
// the bAllowQueueing of pEntry itself is not looked at. Files marked for removal are passed over,
// so a sound just aborted can be queued again. For example, with a.wav playing and duplicates
// forbidden, the same name and group at another priority gives false. pEntry is only read and
// stays with the caller.
bool LinuxSoundSupport::FindSoundFile(AudioPlayList::AudioPlayListEntry* pEntry)
{
    AudioBackEndLog log(kSoundSupportLogName);
    // One lock for both searches: otherwise the player could move a file from the queue to current
    // between them, or delete the one being compared.
    SoundSupportLock lock(&m_FileQueueMutex);
    if (LinuxSoundFile* pCurrent = GetCurrentFilePlaying())
    {
        AudioPlayList::AudioPlayListEntry* pPlaying = pCurrent->GetPlayListEntry();
        if (pPlaying != nullptr && !pCurrent->MarkedForRemoval() && !pPlaying->bAllowQueueing &&
            ComparePlaylistEntries(pPlaying, pEntry))
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                     "LinuxSoundSupport::OnQueueEntry() - Skipping File queuing duplicates not allowed (already "
                     "playing): %s ",
                     EntryFileName(pEntry));
            return true;
        }
    }
    for (int i = 0, n = GetFileQueueSize(false); i < n; ++i)
    {
        LinuxSoundFile* pFile = GetSoundFile(i);
        AudioPlayList::AudioPlayListEntry* pQueued = pFile != nullptr ? pFile->GetPlayListEntry() : nullptr;
        if (pQueued == nullptr || pFile->MarkedForRemoval() || pQueued->bAllowQueueing)
            continue;
        if (ComparePlaylistEntries(pQueued, pEntry))
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                     "LinuxSoundSupport::OnQueueEntry() - Skipping File queuing duplicates not allowed (already in "
                     "the queue): %s ",
                     EntryFileName(pEntry));
            return true;
        }
    }
    return false;
}

// Both conditions are read under one lock, since the player moves a file from the queue to current
// under the same one.
bool LinuxSoundSupport::IsPlayerIdle()
{
    SoundSupportLock lock(&m_FileQueueMutex);
    return GetFileQueueSize(false) == 0 && GetCurrentFilePlaying() == nullptr;
}

// The current file is not counted, as it has left the queue; files marked for removal are, until
// the player takes them off.
int LinuxSoundSupport::GetFileListCount()
{
    return GetFileQueueSize(true);
}

// bLock is false for callers that already hold m_FileQueueMutex.
int LinuxSoundSupport::GetFileQueueSize(bool bLock)
{
    SoundSupportLock lock(bLock ? &m_FileQueueMutex : nullptr);
    return static_cast<int>(m_FileQueue.getSize());
}

// The queue's own lock covers only the lookup, not the use of the file returned, so callers keep
// m_FileQueueMutex for as long as they use it. An index outside the queue gives null: with three
// files queued, 3 is already outside.
LinuxSoundFile* LinuxSoundSupport::GetSoundFile(int nIndex)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_FileQueue.m_guardedQueue);
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_FileQueue.m_queue.size())
        return nullptr;
    return m_FileQueue.m_queue[static_cast<size_t>(nIndex)];
}

// Decides whether an abort applies to pFile. An entry that does not allow aborts is spared unless
// the override is set. After that one match is enough: a priority whose number is at or below that
// of eAbortOption, or the same group. With option 3, priorities 2 and 3 match and 4 does not,
// unless its group does. With neither bUsePriority nor bUseGroup set, nothing matches.
bool LinuxSoundSupport::CheckForStopFileNeeded(LinuxSoundFile* pFile, bool bUsePriority, AudioAbortOption eAbortOption,
                                               bool bUseGroup, zelkString strGroup, bool bOverrideAllowAbort)
{
    SoundSupportLock lock(&m_CurrentFileMutex);
    AudioPlayList::AudioPlayListEntry* pEntry = pFile != nullptr ? pFile->GetPlayListEntry() : nullptr;
    if (pEntry == nullptr || !(pEntry->bAllowAbort || bOverrideAllowAbort))
        return false;
    bool bByPriority = bUsePriority && static_cast<int>(pEntry->ePlayPriority) <= static_cast<int>(eAbortOption);
    bool bByGroup = bUseGroup && pEntry->strGroup == strGroup;
    return bByPriority || bByGroup;
}

// Marks the matching files for removal, first in the queue, then the current one. In this order a
// player that moves on after its file was stopped finds the matching queued files already marked
// and deletes them unplayed. The result is false only when the player has ended or a queue entry
// is invalid; finding nothing to stop still gives true.
bool LinuxSoundSupport::AbortAudio(bool bUsePriority, AudioAbortOption eAbortOption, bool bUseGroup,
                                   zelkString strGroup, bool bOverrideAllowAbort)
{
    AudioBackEndLog log(kSoundSupportLogName);
    m_LastError.clear();
    if (GetSoundThreadStopped())
    {
        m_LastError = "Sound Thread Stopped";
        return false;
    }
    bool bResult = true;
    {
        SoundSupportLock lock(&m_FileQueueMutex);
        for (int i = 0; i < GetFileQueueSize(false); ++i)
        {
            LinuxSoundFile* pFile = GetSoundFile(i);
            if (pFile == nullptr || pFile->GetPlayListEntry() == nullptr)
            {
                m_LastError.Format("Invalid file entry in queue at index %d!!!", i);
                log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "%s", m_LastError.c_str());
                printf("%s\n", m_LastError.c_str());
                bResult = false;
                continue;
            }
            const char* szName = EntryFileName(pFile->GetPlayListEntry());
            if (CheckForStopFileNeeded(pFile, bUsePriority, eAbortOption, bUseGroup, strGroup, bOverrideAllowAbort))
            {
                log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Removing Audio file from play queue: %s",
                         szName);
                // Only marks the file. It stays in the queue until the player takes it off, so the
                // indexes of this loop do not shift and the queue size does not drop at once.
                pFile->RemoveFile();
            }
            else
            {
                log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                         "Audio Stop skipped for %s because stop not allowed", szName);
            }
        }
    }
    SoundSupportLock lock(&m_FileQueueMutex);
    LinuxSoundFile* pCurrent = GetCurrentFilePlaying();
    if (pCurrent == nullptr)
    {
        log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Stop requested but no file currently playing...");
    }
    else if (pCurrent->GetPlayListEntry() != nullptr)
    {
        const char* szName = EntryFileName(pCurrent->GetPlayListEntry());
        if (CheckForStopFileNeeded(pCurrent, bUsePriority, eAbortOption, bUseGroup, strGroup, bOverrideAllowAbort))
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                     "Removing Audio file from current playing operation: %s", szName);
            // The writer ends the playback of a removed file; PlayOneFile sees that through
            // IsPlaying and clears the current file.
            pCurrent->RemoveFile();
        }
        else
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                     "Audio Stop skipped for %s because stop not allowed", szName);
        }
    }
    return bResult;
}

// Once true, StageAudioFile and AbortAudio refuse their work.
void LinuxSoundSupport::SetSoundThreadStopped(bool bStopped)
{
    m_bThreadStopped = bStopped;
}

bool LinuxSoundSupport::GetSoundThreadStopped()
{
    return m_bThreadStopped;
}

// Runs on the player thread and returns only when the writer is done with the file. strCurrent is
// a reference so that the caller's exception handler can name the file. Whichever way playback
// ends, OnSegmentPlaybackComplete is called once: false when the file could not start or the
// device failed, true otherwise, even when a removal cut it short.
void LinuxSoundSupport::PlayOneFile(LinuxSoundFile* pFile, zelkString& strCurrent)
{
    AudioBackEndLog log(kSoundSupportLogName);
    strCurrent = EntryFileName(pFile->GetPlayListEntry());
    if (pFile->StartPlaying())
    {
        log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Audio File currently playing: %s",
                 pFile->GetFileInfo().c_str());
        bool bStopSeen = false;
        // The writer has no signal back to this thread, so the flag is polled; the end is noticed
        // up to about 50 ms late. bStopSeen keeps the stop message from being logged on each turn.
        while (pFile->IsPlaying())
        {
            if (!bStopSeen && pFile->MarkedForRemoval())
            {
                bStopSeen = true;
                log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Audio Stop Initiated for %s",
                         strCurrent.c_str());
            }
            SoundSupportSleepMs(50);
        }
        if (pFile->EndedWithError())
        {
            // The device refused the file or failed while it played.
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Error playing audio file: %s: %s",
                     strCurrent.c_str(), pFile->GetLastError().c_str());
            if (m_pAudioInterface != nullptr)
                m_pAudioInterface->OnSegmentPlaybackComplete(false);
        }
        else
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Audio File Completed %s: %s",
                     pFile->MarkedForRemoval() ? "forcefully" : "normally", strCurrent.c_str());
            if (m_pAudioInterface != nullptr)
                m_pAudioInterface->OnSegmentPlaybackComplete(true);
        }
    }
    else
    {
        log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Error playing audio file: %s", strCurrent.c_str());
        printf("Error playing audio file: %s\n", strCurrent.c_str());
        if (m_pAudioInterface != nullptr)
            m_pAudioInterface->OnSegmentPlaybackComplete(false);
    }
    // Cleared only after the callback, so IsPlayerIdle is still false while it runs, and the
    // callback runs without this lock. Taking the queue mutex here lets FindSoundFile and
    // AbortAudio finish with the current file first.
    SoundSupportLock lock(&m_FileQueueMutex);
    SetCurrentFilePlaying(nullptr);
}

// The player's loop, handling at most one file per turn. pParam is the support itself, which has
// to outlive the thread.
void* LinuxSoundSupport::LinuxSoundProcessingThread(void* pParam)
{
    auto* pThis = static_cast<LinuxSoundSupport*>(pParam);
    try
    {
        AudioBackEndLog(kSoundSupportLogName)
            .Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Direct Sound Player processing Thread started...");
        while (pThis->ContinueProcessing())
        {
            // The timeout bounds the delay to about one second when a signal is missed, as the
            // loop looks at the queue whether or not the event was set.
            ThreadBase::WaitForSingleObject(pThis->m_FileProcessingEvent, 1000);
            // Declared outside the inner try so that its handler can use it; it stays "Unknown"
            // until PlayOneFile has set the name.
            zelkString strCurrent = "Unknown";
            try
            {
                if (pThis->GetFileQueueSize(true) > 0)
                {
                    LinuxSoundFile* pFile = pThis->GetNextSoundFile(true);
                    // StartPlaying fails while the writer's slot is taken, so the slot has to be
                    // empty first. A removal may arrive during this wait, hence the second look at
                    // the mark below.
                    while (LinuxSoundFile::GetNextSoundFileToPlay() != nullptr)
                        SoundSupportSleepMs(100);
                    if (pFile != nullptr && pFile->IsInitialized() && !pFile->MarkedForRemoval())
                        pThis->PlayOneFile(pFile, strCurrent);
                    else if (pFile != nullptr)
                        AudioBackEndLog(kSoundSupportLogName)
                            .Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                                  "Audio file pulled from key is either invalid or marked for removal: %s",
                                  EntryFileName(pFile->GetPlayListEntry()));
                    // FindSoundFile and AbortAudio use file pointers under this mutex, so the
                    // deletion waits until they are done. Files skipped above are deleted here
                    // too.
                    SoundSupportLock lock(&pThis->m_FileQueueMutex);
                    delete pFile;
                }
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                AudioBackEndLog(kSoundSupportLogName)
                    .Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Exception occured playing audio file: %s",
                          strCurrent.c_str());
                printf("Exception occured playing audio file: %s\n", strCurrent.c_str());
            }
            // Several files staged during one playback leave the event set just once, and one wait
            // uses that up. Setting it again makes the next turn start at once; without it each
            // further file could wait for the one-second timeout.
            if (pThis->GetFileQueueSize(true) > 0)
                ThreadBase::SetEvent(pThis->m_FileProcessingEvent);
        }
        AudioBackEndLog(kSoundSupportLogName)
            .Line(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__,
                  "Direct Sound Player processing Thread exiting: Sound Files remaining = %d...",
                  LinuxSoundFile::GetSoundFileCount());
        printf("Direct Sound Player processing Thread exiting: Sound Files remaining = %d...\n",
               LinuxSoundFile::GetSoundFileCount());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AudioBackEndLog log(kSoundSupportLogName);
        log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Unhandled Exception in LinuxSoundProcessingThread, Exiting!!!");
        printf("Unhandled Exception in DirectSoundProcessingThread, Exiting!!!");
        log.Line(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, __LINE__, "TakeExtract-Auto");
    }
    // Reached after a normal end and after a handled exception alike, so that staging refuses
    // files no thread would play.
    pThis->SetSoundThreadStopped(true);
    return nullptr;
}

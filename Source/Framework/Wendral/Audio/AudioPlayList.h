// AudioPlayList: one request to play a sound (the entry) and a locked first-in first-out
// list of entries that the audio interface offers to players. The queued player hands its
// entries straight to the sound support, which wraps each in a sound file that owns it.
//
// Threads: every list operation takes the queue's lock; an entry has no lock of its own and
// is read-only once handed on.
#pragma once

#include <cstdint>

#include "AudioInterface.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class AudioPlayList
{
public:
    // One request. Deleting it releases its texts but never lpAudioData, which stays with
    // whoever filled it.
    struct AudioPlayListEntry
    {
        // Virtual so an entry may be extended and still be deleted through the list.
        virtual ~AudioPlayListEntry() = default;

        zelkStringDef<char> strFileName;
        AudioPlayPriority ePlayPriority = APP_LOW_PLAY_PRIORITY;
        zelkStringDef<char> strGroup;
        zelkStringDef<char> strOnCancel;
        bool bAllowQueueing = true;
        bool bAllowAbort = true;
        unsigned char* lpAudioData = nullptr;
        uint64_t llAudioDataLen = 0;
    };

    AudioPlayList() = default;
    // Deletes every entry still held, front to back, under the queue's lock.
    virtual ~AudioPlayList() = default;

    // The list owns pEntry from then on.
    void AddToEnd(AudioPlayListEntry* pEntry);
    // The caller owns the entry returned; null at once when the list is empty (no waiting).
    AudioPlayListEntry* GetFromFront();
    // The list keeps the entry returned; null when the list is empty.
    AudioPlayListEntry* PeekFront();

protected:
    ZelkQuor::SyncQueue<AudioPlayListEntry> m_queue;

private:
    AudioPlayList(const AudioPlayList&) = delete;
    AudioPlayList& operator=(const AudioPlayList&) = delete;
};

#include "AudioPlayList.h"

// Nothing ever waits on the list, so no semaphore unit is posted: the count stays 0 and
// removals never block.
void AudioPlayList::AddToEnd(AudioPlayListEntry* pEntry)
{
    m_queue.enqueue(pEntry, false, false);
}

AudioPlayList::AudioPlayListEntry* AudioPlayList::GetFromFront()
{
    return m_queue.dequeue(false);
}

AudioPlayList::AudioPlayListEntry* AudioPlayList::PeekFront()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_queue.m_guardedQueue);
    return m_queue.m_queue.empty() ? nullptr : m_queue.m_queue.front();
}

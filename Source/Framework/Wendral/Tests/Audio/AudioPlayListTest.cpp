/*
 * Checks the order and the ownership rules of the play list: entries leave in the order they came,
 * a taken entry belongs to the caller, and the list deletes those it still holds.
 */
#include <gtest/gtest.h>

#include "AudioPlayList.h"

namespace
{
// Counts the entries deleted, so a test sees what the list released.
int s_nPlayListEntriesDeleted = 0;

// The destructor count works because the list's deletes reach this derived type.
struct CountedPlayListEntry : AudioPlayList::AudioPlayListEntry
{
    ~CountedPlayListEntry() { ++s_nPlayListEntriesDeleted; }
};

CountedPlayListEntry* NewPlayListEntry(const char* szFile)
{
    auto* pEntry = new CountedPlayListEntry;
    pEntry->strFileName = szFile;
    return pEntry;
}
} // namespace

TEST(AudioPlayListTest, EntriesLeaveFirstInFirstOutAndPeekKeepsTheFront)
{
    AudioPlayList list;
    EXPECT_EQ(nullptr, list.PeekFront());
    EXPECT_EQ(nullptr, list.GetFromFront());

    AudioPlayList::AudioPlayListEntry* pA = NewPlayListEntry("a.wav");
    AudioPlayList::AudioPlayListEntry* pB = NewPlayListEntry("b.wav");
    list.AddToEnd(pA);
    list.AddToEnd(pB);

    EXPECT_EQ(pA, list.PeekFront());
    EXPECT_EQ(pA, list.PeekFront());
    // Taking pA hands it to the test, which deletes it below; pB stays with the list.
    AudioPlayList::AudioPlayListEntry* pTaken = list.GetFromFront();
    EXPECT_EQ(pA, pTaken);
    EXPECT_EQ(pB, list.PeekFront());
    delete pTaken;
}

TEST(AudioPlayListTest, TheListDeletesWhatItHoldsButNoEntryFreesItsAudioData)
{
    // All three entries point to this stack array, so none may free it.
    unsigned char abData[4] = {1, 2, 3, 4};
    s_nPlayListEntriesDeleted = 0;
    {
        // The inner block ends the list's life before the count is checked.
        AudioPlayList list;
        for (const char* szFile : {"a.wav", "b.wav", "c.wav"})
        {
            CountedPlayListEntry* pEntry = NewPlayListEntry(szFile);
            pEntry->lpAudioData = abData;
            pEntry->llAudioDataLen = sizeof(abData);
            list.AddToEnd(pEntry);
        }
    }
    EXPECT_EQ(3, s_nPlayListEntriesDeleted);
    EXPECT_EQ(1, abData[0]);
    EXPECT_EQ(4, abData[3]);
}

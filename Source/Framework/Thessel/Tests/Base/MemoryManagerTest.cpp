// The per-document memory registry and its workers: blocks recorded per worker id, freed one
// by one or all at once for an id, and the worker as the memory manager of a real DOM.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

#include "DocMTestSupport.h"
#include "MemoryManager.h"

XERCES_CPP_NAMESPACE_USE

namespace
{

std::vector<unsigned int> Sizes(zelkMemoryManager& manager)
{
    std::vector<unsigned int> vSizes;
    manager.GetCurrentMemoryAlloc(vSizes);
    return vSizes;
}

TEST(MemoryManagerTest, BlocksAreCountedPerOwnerAndListedInAllocationOrder)
{
    zelkMemoryManager manager;
    void* p1 = manager.allocate(10, 1);
    void* p2 = manager.allocate(20, 2);
    void* p3 = manager.allocate(30, 1);
    ASSERT_NE(nullptr, p1);
    ASSERT_NE(nullptr, p2);
    ASSERT_NE(nullptr, p3);
    std::memset(p3, 0xAB, 30);

    EXPECT_EQ(2, manager.GetAllocationCount(1));
    EXPECT_EQ(1, manager.GetAllocationCount(2));
    EXPECT_EQ(0, manager.GetAllocationCount(3));

    std::vector<unsigned int> vList{7};
    manager.GetCurrentMemoryAlloc(vList);
    EXPECT_EQ((std::vector<unsigned int>{7, 10, 20, 30}), vList);

    manager.deallocate(p1, 99); // the owner is not consulted
    EXPECT_EQ(1, manager.GetAllocationCount(1));
    EXPECT_EQ((std::vector<unsigned int>{20, 30}), Sizes(manager));
    manager.deallocate(p2, 2);
    manager.deallocate(p3, 1);
    EXPECT_TRUE(Sizes(manager).empty());
}

TEST(MemoryManagerTest, DeallocateAllFreesOneOwnerAndKeepsTheOthersInOrder)
{
    zelkMemoryManager manager;
    manager.allocate(1, 5);
    void* pKeep1 = manager.allocate(2, 6);
    manager.allocate(3, 5);
    manager.allocate(4, 5);
    void* pKeep2 = manager.allocate(5, 7);

    EXPECT_TRUE(manager.deallocateAll(5));
    EXPECT_EQ(0, manager.GetAllocationCount(5));
    EXPECT_EQ((std::vector<unsigned int>{2, 5}), Sizes(manager));

    // An owner without blocks: true, nothing changes.
    EXPECT_TRUE(manager.deallocateAll(5));
    EXPECT_TRUE(manager.deallocateAll(1234));
    EXPECT_EQ((std::vector<unsigned int>{2, 5}), Sizes(manager));
    EXPECT_TRUE(manager.GetLastError().empty());

    manager.deallocate(pKeep1, 6);
    manager.deallocate(pKeep2, 7);
}

TEST(MemoryManagerTest, AnUnrecordedAddressIsFreedAllTheSame)
{
    zelkMemoryManager manager;
    void* pRecorded = manager.allocate(8, 1);
    void* pForeign = std::malloc(16);
    manager.deallocate(pForeign, 1); // freed; the sanitizers report a leak otherwise
    EXPECT_EQ(1, manager.GetAllocationCount(1));
    manager.deallocate(pRecorded, 1);
}

TEST(MemoryManagerTest, NoWorkerIdIsEverReportedSealed)
{
    zelkMemoryManager manager;
    void* p = manager.allocate(8, 1);
    for (int nThreshold : {-1, 0, 6, 1000})
        EXPECT_TRUE(manager.GetSealedMemoryIds(nThreshold).empty()) << nThreshold;
    manager.deallocate(p, 1);
}

TEST(MemoryManagerTest, DumpSealedHeapContentsCreatesOrEmptiesTheFile)
{
    DocMTestSupport::ProgramTree tree;
    const std::filesystem::path dump = tree.Path("Capture/SealedHeap_XMLData_Dump.dat");
    tree.Write("Capture/SealedHeap_XMLData_Dump.dat", "old contents");

    zelkMemoryManager manager;
    void* p = manager.allocate(32, 3);
    std::memset(p, 'x', 32);
    EXPECT_TRUE(manager.DumpSealedHeapContents(6, 18, "..\\Capture\\SealedHeap_XMLData_Dump.dat"));
    ASSERT_TRUE(std::filesystem::exists(dump));
    EXPECT_EQ(0u, std::filesystem::file_size(dump));

    std::filesystem::remove(dump);
    EXPECT_TRUE(manager.DumpSealedHeapContents(6, 18, "..\\Capture\\SealedHeap_XMLData_Dump.dat"));
    EXPECT_TRUE(std::filesystem::exists(dump));
    manager.deallocate(p, 3);
}

TEST(MemoryManagerTest, TheClassHeapListStaysEmpty)
{
    zelkMemoryManager::CompactHeapList();
    std::vector<int> vHeaps;
    zelkMemoryManager::GetHeapList(vHeaps);
    EXPECT_TRUE(vHeaps.empty());
}

TEST(MemoryManagerTest, BlocksFromManyThreadsAreAllRecorded)
{
    zelkMemoryManager manager;
    const int kThreads = 6;
    const int kBlocks = 200;
    std::vector<std::thread> vThreads;
    for (int nThread = 1; nThread <= kThreads; ++nThread)
    {
        vThreads.emplace_back([&manager, nThread]() {
            zelkMemoryWorker worker(&manager, nThread);
            std::vector<void*> vKept;
            for (int i = 0; i < kBlocks; ++i)
            {
                void* p = worker.allocate(16);
                if (i % 2 == 0)
                    worker.deallocate(p);
                else
                    vKept.push_back(p);
            }
        });
    }
    for (std::thread& thread : vThreads)
        thread.join();
    for (int nThread = 1; nThread <= kThreads; ++nThread)
    {
        EXPECT_EQ(kBlocks / 2, manager.GetAllocationCount(nThread));
        EXPECT_TRUE(manager.deallocateAll(nThread));
    }
    EXPECT_TRUE(Sizes(manager).empty());
}

// ---- zelkMemoryWorker ----

TEST(MemoryWorkerTest, StartsAttachedWithoutSupportAndKeepsItsFields)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 17);
    EXPECT_TRUE(worker.IsAttached());
    EXPECT_EQ(17, worker.GetWorkerID());
    EXPECT_EQ(nullptr, worker.GetInterface());
    EXPECT_TRUE(worker.GetDesc().empty());

    worker.SetDesc("Root");
    worker.SetInterface(reinterpret_cast<DocMInterface*>(&manager));
    worker.detatch();
    EXPECT_FALSE(worker.IsAttached());
    EXPECT_EQ("Root", worker.GetDesc());
    EXPECT_EQ(reinterpret_cast<DocMInterface*>(&manager), worker.GetInterface());
}

TEST(MemoryWorkerTest, BlocksOutliveTheWorkerUntilCollected)
{
    zelkMemoryManager manager;
    {
        zelkMemoryWorker worker(&manager, 3);
        void* p = worker.allocate(64);
        worker.allocate(128); // left behind
        worker.deallocate(p);
        worker.deallocate(nullptr);
        EXPECT_EQ(1, manager.GetAllocationCount(3));
    }
    EXPECT_EQ(1, manager.GetAllocationCount(3));
    EXPECT_TRUE(manager.deallocateAll(3));
    EXPECT_EQ(0, manager.GetAllocationCount(3));
}

TEST(MemoryWorkerTest, WithoutManagerBlocksGoStraightToTheGeneralAllocator)
{
    zelkMemoryWorker worker(nullptr, 1);
    void* p = worker.allocate(40);
    ASSERT_NE(nullptr, p);
    std::memset(p, 0, 40);
    worker.deallocate(p);
    worker.deallocate(nullptr);
}

class MemoryWorkerDOMTest : public DocMTestSupport::XMLEngineTest
{
};

TEST_F(MemoryWorkerDOMTest, ADocumentOnAWorkerRecordsItsMemoryUnderTheWorkerId)
{
    zelkMemoryManager manager;
    zelkMemoryWorker worker(&manager, 11);
    DOMDocument* pDocument = DOMImplementation::getImplementation()->createDocument(&worker);
    ASSERT_NE(nullptr, pDocument);
    XMLCh name[] = {'R', 'o', 'o', 't', 0};
    pDocument->appendChild(pDocument->createElement(name));
    EXPECT_GT(manager.GetAllocationCount(11), 0);
    EXPECT_EQ(0, manager.GetAllocationCount(12));

    pDocument->release();
    EXPECT_EQ(0, manager.GetAllocationCount(11));
}

} // namespace

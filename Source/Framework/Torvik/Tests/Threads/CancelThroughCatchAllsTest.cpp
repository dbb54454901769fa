// A thread ended by force at the stop's bound while it waits inside catch-alls of the
// framework, hand-written and generated: the cancel's unwinding passes each of them and the
// process goes on.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "FactoryBase.h"
#include "FullFunctionXMLDataWrapper.h"
#include "PosIXThreadSupport.h"
#include "PreProcessDataType.h"
#include "SyncTools.h"

namespace
{

// A document whose node-list loads and node writes wait first in the read of a pipe nobody
// writes, as a document read from a stuck device would; it opens its gate on the way in.
class HeldDocument : public FullFunctionXMLDataWrapper
{
public:
    HeldDocument(HANDLE heap, const char* szXML, int fdHeld, ZelkQuor::SyncGate& entered)
        : FullFunctionXMLDataWrapper(heap, szXML, false), m_fdHeld(fdHeld), m_entered(entered)
    {
    }

    BOOL LoadNodeList(const char* szXPathQuery, const char* szListId, BOOL bRoot) override
    {
        Hold();
        return FullFunctionXMLDataWrapper::LoadNodeList(szXPathQuery, szListId, bRoot);
    }
    bool UpdateRawNode(xercesc::DOMNode* domNode, const char* szData) override
    {
        Hold();
        return FullFunctionXMLDataWrapper::UpdateRawNode(domNode, szData);
    }

    static HeldDocument* Make(const char* szXML, int fdHeld, ZelkQuor::SyncGate& entered)
    {
        HANDLE hHeap = nullptr;
        return new (hHeap) HeldDocument(hHeap, szXML, fdHeld, entered);
    }

private:
    // The read goes to a member: AddressSanitizer does not clear the guard of a local of a
    // frame the cancel unwinds, and its runtime trips on it in the next frames there.
    void Hold()
    {
        m_entered.open();
        const ssize_t nRead = ::read(m_fdHeld, &m_cRead, 1);
        static_cast<void>(nRead);
    }

    const int m_fdHeld;
    ZelkQuor::SyncGate& m_entered;
    char m_cRead = 0;
};

// What a cancelled thread ran, and how it left it.
struct HeldRun
{
    std::function<void()> body;
    std::atomic<bool> bReturned{false};
    std::atomic<bool> bUnwound{false};

    static void* Run(void* pArg)
    {
        HeldRun* pThis = static_cast<HeldRun*>(pArg);
        struct Unwinding
        {
            std::atomic<bool>& bUnwound;
            ~Unwinding() { bUnwound = true; }
        } unwinding{pThis->bUnwound};
        pThis->body();
        pThis->bReturned = true;
        return nullptr;
    }
};

// The XML engine started and stopped as the framework loader does it.
class CancelThroughCatchAllsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
    }
    void TearDown() override
    {
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }
};

// Each way in holds the thread inside the catch-alls named; the stop's KillThread cancels it
// there. It unwinds out (its frames' destructors run, it never returns to its caller), the
// wrapper is free again and the process goes on; the document is still read.
TEST_F(CancelThroughCatchAllsTest, AThreadCancelledInsideCatchAllsUnwindsThroughThemAndTheProcessGoesOn)
{
    const char* const kDocument =
        "<PreProcessData><ProcessData Name=\"first\"/><ProcessData Name=\"second\"/><V>v</V></PreProcessData>";
    struct WayIn
    {
        const char* szCatchAlls;
        std::function<void(HeldDocument&)> run;
    };
    const WayIn ways[] = {
        {"a generated class's merge",
         [](HeldDocument& document) {
             PreProcessDataType data(true);
             data.MergeDataMembers(&document, "");
         }},
        {"a container's merge, hand-written, around a generated class's",
         [](HeldDocument& document) {
             PreProcessDataType data(true);
             data.MergeFromDataPacket(nullptr, "", &document, false);
         }},
        {"a document's write of its active node, hand-written",
         [](HeldDocument& document) {
             document.SelectNode("/PreProcessData/V", TRUE);
             document.UpdateActiveNode("w");
         }},
    };
    for (const WayIn& way : ways)
    {
        SCOPED_TRACE(way.szCatchAlls);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        ZelkQuor::SyncGate entered;
        entered.close();
        std::unique_ptr<HeldDocument> pDocument(HeldDocument::Make(kDocument, fds[0], entered));
        ASSERT_TRUE(pDocument->Loaded());

        HeldRun run;
        run.body = [&] { way.run(*pDocument); };
        PosIXThreadSupport thread;
        thread.CreateThread(&HeldRun::Run, &run);
        ASSERT_TRUE(thread.IsCreated());
        entered.wait();
        thread.KillThread(0);

        EXPECT_FALSE(thread.IsCreated());
        EXPECT_TRUE(run.bUnwound);
        EXPECT_FALSE(run.bReturned);
        // Its lock was let go of on the way out: the document is still read.
        EXPECT_NE(std::string::npos, std::string(pDocument->GetContainedXML(TRUE, false).c_str()).find("<V>v</V>"));
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

} // namespace

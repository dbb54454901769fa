// The simple, call-back and timer packets: their defaults, what their documents and
// property lists carry, and what a clone or a load keeps.
#include "PacketTestFixture.h"

#include <string>
#include <vector>

#include "CallBackEventPacket.h"
#include "SimpleEventPacket.h"
#include "TimerEventPacket.h"

namespace
{

// The tests send packets through their XML form and back, then compare getters, form text and
// property lists. Packet owns what the factory returns, and Travel and FromText give the document
// that LoadEventPacket reads. Receivers are usually filled with other values first, so a check can
// tell a field the load replaced from one it never touched.
class SimplePacketsTest : public PacketTestFixture
{
protected:
    // Gives a distinct non-null pointer for nWhich 0 or 1. No ThreadBase lives at that address, so
    // the result may only be stored and compared, never dereferenced.
    ThreadBase* Thread(int nWhich) { return reinterpret_cast<ThreadBase*>(&m_threads[nWhich]); }

private:
    // Only the addresses of these two elements are used, not their values. Two are needed so that
    // a test can tell a thread that was kept from one that was replaced.
    int m_threads[2] = {};
};

} // namespace

// ---- Simple packets ----

TEST_F(SimplePacketsTest, SimpleTextTravelsInContainedDataAndAMissingOneReadsEmpty)
{
    Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket("A", "B", "abc"));
    Document pDocument = Travel(*pPacket);
    EXPECT_EQ("abc", pDocument->GetDataStr("/EventPacket/ContainedData", TRUE));

    // The receiver starts with "old", so reading "abc" afterwards can only come from the document.
    Packet<SimpleEventPacket> pLoaded(Factory().GetNewSimpleEventPacket("", "", "old"));
    ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("abc", pLoaded->GetData());

    // The packet id alone is enough for the load to succeed. The missing ContainedData then clears
    // the text: "abc" from the previous load becomes empty rather than staying.
    Document pBare = FromText("<EventPacket><PacketID>A</PacketID></EventPacket>");
    EXPECT_TRUE(pLoaded->LoadEventPacket(pBare.get()));
    EXPECT_EQ("", pLoaded->GetData());
}

TEST_F(SimplePacketsTest, DocumentWithoutPacketIdLeavesTheTextAsItWas)
{
    // The PacketID element is present but empty, which fails the load just as a missing one would.
    // ContainedData holds "new", so the surviving "old" shows that the text is not touched once
    // the id is refused.
    Document pDocument = FromText("<EventPacket><PacketID></PacketID><ContainedData>new</ContainedData></EventPacket>");
    Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket("A", "B", "old"));
    EXPECT_FALSE(pPacket->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("old", pPacket->GetData());
}

// ---- Call-back packets ----

TEST_F(SimplePacketsTest, CallBackThreadIsNeitherWrittenNorRead)
{
    Packet<CallBackEventPacket> pPacket(
        Factory().GetNewCallBackEventPacket(CallBackEventPacket::REGISTER_CALLBACK, "Listener", "Scale", Thread(0)));
    // The search covers the whole form, so the id, source and data used here must not contain the
    // word "Thread" themselves.
    const std::string strXML = DumpText(*pPacket);
    EXPECT_EQ(std::string::npos, strXML.find("Thread"));

    Document pDocument = FromText(strXML);
    // Starts without a thread, so a null result shows that the load invents none, while "Scale"
    // shows that the rest of the form was read.
    Packet<CallBackEventPacket> pUnbound(Factory().GetNewCallBackEventPacket());
    ASSERT_TRUE(pUnbound->LoadEventPacket(pDocument.get()));
    EXPECT_EQ(nullptr, pUnbound->GetThreadId());
    EXPECT_EQ("Scale", pUnbound->GetData());

    // Bound to Thread(1) while the sender held Thread(0). Getting Thread(1) back rules out both a
    // thread taken from the form and one cleared by the load.
    Packet<CallBackEventPacket> pBound(Factory().GetNewCallBackEventPacket("X", "Y", "Z", Thread(1)));
    ASSERT_TRUE(pBound->LoadEventPacket(pDocument.get()));
    EXPECT_EQ(Thread(1), pBound->GetThreadId());
}

// ---- Timer packets ----

TEST_F(SimplePacketsTest, TimerFormsFillTheirDefaults)
{
    struct Row
    {
        TimerEventPacket* pPacket;
        const char* szId;
        const char* szSource;
    };
    // All three packets are created as the array is filled, and the rows hold them as raw
    // pointers. Each stays unowned until its pass of the loop wraps it.
    const Row rows[] = {
        {Factory().GetNewTimerEventPacket(), "QUOR_EVENT_TIMER_TRIGGERED", "UnBoundTimerEventPacket"},
        {Factory().GetNewTimerEventPacket("TimerThread"), "QUOR_EVENT_TIMER_TRIGGERED", "TimerThread"},
        {Factory().GetNewTimerEventPacket(TimerEventPacket::SET_TIMER_PACKET_ID, "Owner"), "QUOR_EVENT_SET_TIMER",
         "Owner"},
    };
    for (const Row& row : rows)
    {
        // Takes ownership of the row's packet, so it is released at the end of the pass even when
        // an expectation fails.
        Packet<TimerEventPacket> pPacket(row.pPacket);
        SCOPED_TRACE(row.szSource);
        EXPECT_EQ(row.szId, pPacket->GetPacketID());
        EXPECT_EQ(row.szSource, pPacket->GetSourceName());
        EXPECT_EQ("TimerEventPacket", pPacket->GetFrameworkClassType());
        EXPECT_EQ(0u, pPacket->GetFirstTimerLength());
        EXPECT_EQ(0u, pPacket->GetRepeatingInterval());
        EXPECT_EQ(0, pPacket->GetMaxMessages());
        EXPECT_EQ(0u, pPacket->GetTimerId());
        EXPECT_EQ(nullptr, pPacket->GetThreadId());
        EXPECT_EQ("", pPacket->GetData());
    }
}

TEST_F(SimplePacketsTest, TimerNumbersAreWrittenInOrderAsSigned32BitTexts)
{
    Packet<TimerEventPacket> pPacket(Factory().GetNewTimerEventPacket(TimerEventPacket::SET_TIMER_PACKET_ID, "Owner"));
    // The arguments are thread, first length, repeating interval, maximum messages and timer id.
    // The form uses another order, with MaxMessages before RepeatingInterval, so 500, 60000, 0, 1
    // is written as 500, 0, 60000, 1.
    pPacket->Initialize(Thread(0), 500, 60000, 0, 1);
    pPacket->SetData("not carried");
    const std::string strXML = DumpText(*pPacket);
    EXPECT_NE(std::string::npos, strXML.find("<ContainedData><FirstTimerLength>500</FirstTimerLength><MaxMessages>0"
                                             "</MaxMessages><RepeatingInterval>60000</RepeatingInterval><TimerId>1"
                                             "</TimerId></ContainedData>"))
        << strXML;
    // A timer packet has the text getter and setter, but its ContainedData holds only the four
    // numbers.
    EXPECT_EQ(std::string::npos, strXML.find("not carried"));

    // 4294967295 is the largest unsigned 32-bit value. Its bits read as signed give -1, which is
    // the text written, and converting -1 back to unsigned on load restores 4294967295.
    pPacket->SetFirstTimerLength(4294967295u);
    Document pDocument = Travel(*pPacket);
    EXPECT_EQ("-1", pDocument->GetDataStr("/EventPacket/ContainedData/FirstTimerLength", TRUE));
    Packet<TimerEventPacket> pLoaded(Factory().GetNewTimerEventPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
    EXPECT_EQ(4294967295u, pLoaded->GetFirstTimerLength());
    EXPECT_EQ(60000u, pLoaded->GetRepeatingInterval());
    EXPECT_EQ(1u, pLoaded->GetTimerId());
    EXPECT_EQ(nullptr, pLoaded->GetThreadId());
}

TEST_F(SimplePacketsTest, TimerNumbersMissingFromTheDocumentReadAsZero)
{
    // Only the timer id is given, padded with blanks, and it must still read as 9.
    Document pDocument = FromText("<EventPacket><PacketID>QUOR_EVENT_KILL_TIMER</PacketID><ContainedData>"
                                  "<TimerId> 9 </TimerId></ContainedData></EventPacket>");
    Packet<TimerEventPacket> pPacket(Factory().GetNewTimerEventPacket());
    // Every number starts non-zero, so the zeros below come from the load: 1, 2 and 3 are reset
    // and 4 becomes 9. The thread is not part of the form and stays.
    pPacket->Initialize(Thread(0), 1, 2, 3, 4);
    ASSERT_TRUE(pPacket->LoadEventPacket(pDocument.get()));
    EXPECT_EQ(0u, pPacket->GetFirstTimerLength());
    EXPECT_EQ(0u, pPacket->GetRepeatingInterval());
    EXPECT_EQ(0, pPacket->GetMaxMessages());
    EXPECT_EQ(9u, pPacket->GetTimerId());
    EXPECT_EQ(Thread(0), pPacket->GetThreadId());
}

TEST_F(SimplePacketsTest, TimerExpiryInitializeSetsOnlyThreadAndId)
{
    Packet<TimerEventPacket> pPacket(Factory().GetNewTimerEventPacket("TimerThread"));
    pPacket->Initialize(Thread(0), 500, 60000, 3, 1);
    // The two-argument overload replaces the thread and the id (1 becomes 42) and must leave the
    // 500, 60000 and 3 set by the longer overload.
    pPacket->Initialize(Thread(1), 42);
    EXPECT_EQ(Thread(1), pPacket->GetThreadId());
    EXPECT_EQ(42u, pPacket->GetTimerId());
    EXPECT_EQ(500u, pPacket->GetFirstTimerLength());
    EXPECT_EQ(60000u, pPacket->GetRepeatingInterval());
    EXPECT_EQ(3, pPacket->GetMaxMessages());
}

// ---- Property lists and clones ----

TEST_F(SimplePacketsTest, PropertyListsEndWithEachClassOwnEntries)
{
    Packet<TimerEventPacket> pTimer(Factory().GetNewTimerEventPacket("Owner"));
    pTimer->Initialize(Thread(0), 4294967295u, 60000, -1, 7);
    pTimer->SetData("hidden");
    Packet<CallBackEventPacket> pCallBack(Factory().GetNewCallBackEventPacket("Id", "Source", "shown", Thread(0)));

    ParameterList timerList;
    pTimer->GetPropertiesList(timerList);
    // The base entries come first, then the timer's own. The unsigned first length appears as -1,
    // as in the XML form, and neither the thread nor the text "hidden" is listed.
    EXPECT_EQ((std::vector<std::string>{"PacketID=QUOR_EVENT_TIMER_TRIGGERED", "SourceName=Owner",
                                        "FirstTimerLength=-1", "MaxMessages=-1", "RepeatingInterval=60000",
                                        "TimerId=7"}),
              Entries(timerList));

    ParameterList callBackList;
    pCallBack->GetPropertiesList(callBackList);
    // Here the text is listed, as SimpleData, but the thread again is not.
    EXPECT_EQ((std::vector<std::string>{"PacketID=Id", "SourceName=Source", "SimpleData=shown"}),
              Entries(callBackList));
}

TEST_F(SimplePacketsTest, TimerCloneLeavesTheTextBehind)
{
    Packet<TimerEventPacket> pTimer(Factory().GetNewTimerEventPacket(TimerEventPacket::SET_TIMER_PACKET_ID, "Owner"));
    pTimer->Initialize(Thread(0), 500, 60000, 3, 1);
    pTimer->SetData("text");
    Packet<EventPacket> pClone(pTimer->ClonePacket());
    // ClonePacket returns the base type, so the cast checks that the clone is still a timer packet
    // before its own getters are used.
    auto* pTimerClone = dynamic_cast<TimerEventPacket*>(pClone.get());
    ASSERT_NE(nullptr, pTimerClone);
    EXPECT_EQ("", pTimerClone->GetData());
    // Unlike a trip through XML, a clone keeps the thread, because the pointer itself is copied.
    EXPECT_EQ(Thread(0), pTimerClone->GetThreadId());
    EXPECT_EQ(3, pTimerClone->GetMaxMessages());
}

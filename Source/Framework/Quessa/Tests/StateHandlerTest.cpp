// Permanent handlers, which take their trigger in every state before the state table sees
// it, and the debug processor called around each worker call of a state's actions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StateClientFixture.h"

namespace
{

typedef std::vector<std::string> TagList;

class StateHandlerTest : public StateClientTest
{
protected:
    StateProcessingClient* StartHandlerClient()
    {
        m_extraConfigs["Filters"] = {"..\\Config\\Filters.xml"};
        StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
        if (pClient != nullptr)
            Post(pClient, {});
        return pClient;
    }
};

// A client that is not started, whose worker calls are recorded instead of made.
class ProbeClient : public StateProcessingClient
{
public:
    long Invoke(const zelkString&, const zelkString& sFunction, ParameterList* pIn, bool) override
    {
        m_calls.push_back(RecordingLog::Describe(sFunction.c_str(), pIn));
        if (m_onCall)
            m_onCall(pIn);
        return m_nResult;
    }

    // The handler list's entry, while the trigger is registered.
    ParameterList::ParameterDataType* HandlerEntry(const char* szTrigger, const char* szName)
    {
        std::shared_ptr<PermanentHandler> pRecord;
        if (!m_PermanentHandlerList.getValue(szTrigger, pRecord))
            return nullptr;
        return pRecord->pList.ItemDataByName(szName);
    }

    std::vector<std::string> m_calls;
    std::function<void(ParameterList*)> m_onCall;
    long m_nResult = 1;
};

TEST_F(StateHandlerTest, AHandlerGetsTheEventForItsCallOnlyAndAResultAboveZeroTakesIt)
{
    ProbeClient client;
    ParameterList list;
    // An owned packet under the name is freed when the event takes its place: the fixture
    // counts the packets left alive.
    list.Add(NewPacket("old"), "EventPacket", true);
    list.Add(zelkString("v"), "Tag");
    EXPECT_TRUE(client.RegisterPermanentHandler("T", "C", "M", &list));
    EXPECT_EQ(2u, list.size()) << "the caller keeps its list";
    std::unique_ptr<EventPacket> pEvent(NewPacket("T"));
    EXPECT_FALSE(client.PermanentHandlerProcessing("t", pEvent.get()));
    EXPECT_TRUE(client.m_calls.empty());

    EXPECT_TRUE(client.PermanentHandlerProcessing("T", pEvent.get()));
    EXPECT_EQ((TagList{"M(EventPacket=T,Tag=v)"}), client.m_calls);
    ParameterList::ParameterDataType* pEntry = client.HandlerEntry("T", "EventPacket");
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(ParameterList::dcEventPtr, pEntry->dcType);
    EXPECT_EQ(nullptr, pEntry->pEvt);
    for (long nResult : {0L, -1L})
    {
        client.m_nResult = nResult;
        EXPECT_FALSE(client.PermanentHandlerProcessing("T", pEvent.get())) << nResult;
    }

    // A list without the entry gets one; a second registration replaces the first.
    ParameterList empty;
    EXPECT_FALSE(client.RegisterPermanentHandler("T", "C", "N", &empty));
    client.m_calls.clear();
    client.m_nResult = 1;
    EXPECT_TRUE(client.PermanentHandlerProcessing("T", pEvent.get()));
    EXPECT_EQ((TagList{"N(EventPacket=T)"}), client.m_calls);
    EXPECT_TRUE(client.DeRegisterPermanentHandler("T"));
    EXPECT_FALSE(client.DeRegisterPermanentHandler("T"));
    EXPECT_FALSE(client.PermanentHandlerProcessing("T", pEvent.get()));
}

// Mended: removing or replacing the registration while its handler runs freed the record
// and the list the handler was using.
TEST_F(StateHandlerTest, AHandlerThatRemovesOrReplacesItsOwnRegistrationKeepsItsList)
{
    ProbeClient client;
    ParameterList list;
    list.Add(zelkString("kept"), "Tag");
    for (bool bReplace : {false, true})
    {
        ASSERT_TRUE(client.RegisterPermanentHandler("T", "C", "M", &list));
        std::string strAfter;
        client.m_onCall = [&](ParameterList* pIn) {
            if (bReplace)
                client.RegisterPermanentHandler("T", "C", "Other", nullptr);
            else
                client.DeRegisterPermanentHandler("T");
            strAfter = RecordingLog::Describe("After", pIn);
        };
        std::unique_ptr<EventPacket> pEvent(NewPacket("T"));
        EXPECT_TRUE(client.PermanentHandlerProcessing("T", pEvent.get()));
        EXPECT_EQ("After(Tag=kept,EventPacket=T)", strAfter);
        client.m_onCall = nullptr;
        client.DeRegisterPermanentHandler("T");
    }
}

TEST_F(StateHandlerTest, ARegisteredHandlerTakesItsTriggerInEveryStateUnlessItReturnsZero)
{
    StateProcessingClient* pClient = StartHandlerClient();
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"RegisterHandler(HELD)=true"}), Post(pClient, {"REG"}));
    const std::string strHeld = "Handle(Trigger=HELD,Tag=held,Result=1,Deregister=false,EventPacket=HELD)";
    EXPECT_EQ((TagList{strHeld}), Post(pClient, {"HELD"}));
    EXPECT_EQ((TagList{"GotoState(StateName=Busy,BaseState=true,StackState=true,ExitProcessing=true)", "auto-Busy"}),
              Post(pClient, {"MOVE"}));
    EXPECT_EQ((TagList{strHeld}), Post(pClient, {"HELD"}));
    Post(pClient, {"BACK"});
    // Trigger names are case-sensitive.
    EXPECT_EQ(TagList(), Post(pClient, {"held"}));

    EXPECT_EQ((TagList{"RegisterHandler(HELD)=false"}), Post(pClient, {"REGAGAIN"}));
    EXPECT_EQ((TagList{"Handle(Trigger=HELD,Tag=held-again,Result=1,Deregister=false,EventPacket=HELD)"}),
              Post(pClient, {"HELD"}));

    Post(pClient, {"REGPASS"});
    EXPECT_EQ((TagList{"Handle(Trigger=PASS,Tag=pass,Result=0,Deregister=false,EventPacket=PASS)", "table-PASS"}),
              Post(pClient, {"PASS"}));

    // A handler that deregisters itself takes this event and no further one.
    Post(pClient, {"REGSELF"});
    EXPECT_EQ((TagList{"Handle(Trigger=SELF,Tag=self,Result=1,Deregister=true,EventPacket=SELF)",
                    "Handled(Trigger=SELF,Tag=self,Result=1,Deregister=true,EventPacket=SELF)"}),
              Post(pClient, {"SELF"}));
    EXPECT_EQ((TagList{"table-SELF"}), Post(pClient, {"SELF"}));
}

TEST_F(StateHandlerTest, TheDebugProcessorSeesEachWorkerCallBeforeAndAfterAndCanStopIt)
{
    StateProcessingClient* pClient = StartHandlerClient();
    ASSERT_NE(nullptr, pClient);
    const std::string strWork = "Record(Tag=work,Result=3)";
    EXPECT_EQ((TagList{strWork}), Post(pClient, {"WORK"}));

    // The call that registers the debug processor already has its "After".
    EXPECT_EQ((TagList{"Debug(StateName=Idle,TriggerName=DEBUG,ActionItemIndex=1,ActionItemBreakPointOrder=After,"
                       "ActionItemFuncResponse=1,ActionItemPointer=set,StateActionHandlerPointer=set,"
                       "StateActionDataPointer=set,Name=Debugger)"}),
              Post(pClient, {"DEBUG"}));
    const std::string strPlaces = "ActionItemPointer=set,StateActionHandlerPointer=set,StateActionDataPointer=set,";
    EXPECT_EQ((TagList{"Debug(StateName=Idle,TriggerName=WORK,ActionItemIndex=1,ActionItemBreakPointOrder=Before," +
                           strPlaces + "Tag=work,Result=3)",
                       strWork,
                       "Debug(StateName=Idle,TriggerName=WORK,ActionItemIndex=1,ActionItemBreakPointOrder=After,"
                       "ActionItemFuncResponse=3," +
                           strPlaces + "Tag=work,Result=3)"}),
              Post(pClient, {"WORK"}));
    // Each item of a list has a record of its own list, state and index.
    const auto debug = [&](const char* szIndex, const char* szOrder, const std::string& strRest) {
        return std::string("Debug(StateName=Idle,TriggerName=WORKTWO,ActionItemIndex=") + szIndex +
               ",ActionItemBreakPointOrder=" + szOrder + "," + strRest;
    };
    EXPECT_EQ((TagList{debug("1", "Before", strPlaces + "Tag=work,Result=3)"), strWork,
                       debug("1", "After", "ActionItemFuncResponse=3," + strPlaces + "Tag=work,Result=3)"),
                       debug("2", "Before", strPlaces + "Tag=work2,Result=4)"), "Record(Tag=work2,Result=4)",
                       debug("2", "After", "ActionItemFuncResponse=4," + strPlaces + "Tag=work2,Result=4)")}),
              Post(pClient, {"WORKTWO"}));
    // Stopped before its worker: the worker and the rest of the list do not run.
    EXPECT_EQ((TagList{"Debug(StateName=Idle,TriggerName=HALT,ActionItemIndex=1,ActionItemBreakPointOrder=Before," +
                       strPlaces + "Tag=halt)"}),
              Post(pClient, {"HALT"}));

    // A debug processor without a method, or none, leaves the calls alone.
    Post(pClient, {"BADDEBUG"});
    EXPECT_EQ((TagList{strWork}), Post(pClient, {"WORK"}));
    Post(pClient, {"NODEBUG"});
    EXPECT_EQ((TagList{strWork}), Post(pClient, {"WORK"}));
}

} // namespace

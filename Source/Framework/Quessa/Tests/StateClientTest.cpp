#include <gtest/gtest.h>

#include "ActionItemType.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionHandlerType.h"
#include "StateActionListType.h"
#include "StateActionMapType.h"
#include "StateActionParameterType.h"
#include "StateActionParametersListType.h"
#include "StateClientFixture.h"
#include "StateDefinitionType.h"
#include "StateTriggersListType.h"
#include "StateProcessingEngine.h"
#include "StateProcessingRootType.h"
#include "StateTableType.h"
#include "TimerEventPacket.h"

namespace
{

typedef std::vector<std::string> TagList;

TEST_F(StateClientTest, TheClientEntersItsInitialStateAndPacketsMoveItThroughThreeStates)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"pre-Idle", "auto-Idle", "post-Idle"}), Post(pClient, {}));

    // A transition without interruption lets the old list finish; the post-state group
    // then runs for the new state, and an "Auto" pass follows.
    EXPECT_EQ((TagList{"pre-Idle", "GotoState(StateName=Busy,BaseState=true,StackState=true,ExitProcessing=false)",
                    "after-move", "post-Busy", "auto-Busy", "post-Busy"}),
              Post(pClient, {"MOVE"}));
    // With interruption the rest of the pass is skipped.
    EXPECT_EQ((TagList{"GotoState(StateName=Done,BaseState=true,StackState=true,ExitProcessing=true)", "auto-Done"}),
              Post(pClient, {"MOVE"}));
    EXPECT_EQ("Done", pClient->GetStateEnginePtr()->GetCurrentState());
    EXPECT_EQ(3, pClient->GetStateEnginePtr()->GetStateStackSize());
}

TEST_F(StateClientTest, GroupsRunInOrderAndUnlistedTriggersFallBackToTheStatelessState)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {});
    EXPECT_EQ((TagList{"entry", "pre-Idle", "go-Idle", "post-Idle", "exit"}), Post(pClient, {"GO"}));
    EXPECT_EQ((TagList{"pre-Idle", "stateless", "post-Idle"}), Post(pClient, {"ORPHAN"}));
    // A list whose items have no action counts as not found.
    EXPECT_EQ((TagList{"pre-Idle", "post-Idle"}), Post(pClient, {"EMPTY"}));
}

// The engine keeps the states a pass finds; a state removed, or put in under a name, while
// the client waits is seen by the next pass.
TEST_F(StateClientTest, AStateRemovedOrReplacedBetweenPassesIsSeenAtTheNextPass)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {});
    EXPECT_EQ((TagList{"entry", "pre-Idle", "go-Idle", "post-Idle", "exit"}), Post(pClient, {"GO"}));
    StateTableType* pTable = pClient->GetStateEnginePtr()->GetStateTable()->GetStateTable();
    ASSERT_NE(nullptr, pTable);

    // Between two passes, as a worker on another thread would.
    const auto remove = [pTable](const char* szName) {
        StateDefinitionType* pState = pTable->GetState(zelkString(szName));
        return pState != nullptr && pTable->RemoveState(szName, pState->GetFeatureID());
    };
    ASSERT_TRUE(remove("ExitTrigger"));
    EXPECT_EQ((TagList{"entry", "pre-Idle", "go-Idle", "post-Idle"}), Post(pClient, {"GO"}));
    ASSERT_TRUE(remove("Idle"));
    EXPECT_EQ((TagList{"entry"}), Post(pClient, {"GO"}));

    // Another state put in under the current state's name (the table holds it under both).
    StateDefinitionType* pBusy = pTable->GetState(zelkString("Busy"));
    ASSERT_NE(nullptr, pBusy);
    pTable->AddNewState(pBusy, "Idle");
    EXPECT_EQ((TagList{"auto-Busy", "post-Busy"}), Post(pClient, {"Auto"}));
    EXPECT_EQ("Idle", pClient->GetStateEnginePtr()->GetCurrentState());
}

// The engine keeps the trigger lists, handlers and parameter pairings a pass finds; a list,
// a data entry or a declared parameter removed while the client waits is seen by the next
// pass.
TEST_F(StateClientTest, AListDataEntryOrParameterRemovedBetweenPassesIsSeenAtTheNextPass)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {});
    EXPECT_EQ((TagList{"entry", "pre-Idle", "go-Idle", "post-Idle", "exit"}), Post(pClient, {"GO"}));
    StateProcessingEngine* pEngine = pClient->GetStateEnginePtr();
    StateDefinitionType* pIdle = pEngine->GetStateTable()->GetStateTable()->GetState(zelkString("Idle"));
    ASSERT_NE(nullptr, pIdle);

    StateTriggersListType* pTriggers = pIdle->GetStateTriggers();
    ASSERT_TRUE(pTriggers->RemoveStateAction("GO", pTriggers->GetStateAction(zelkString("GO"))->GetFeatureID()));
    EXPECT_EQ((TagList{"entry", "pre-Idle", "post-Idle", "exit"}), Post(pClient, {"GO"}));

    // Without its data entry the parameter takes its default, an empty text.
    StateActionDataType* pData = pIdle->GetPreStateTrigger()->GetActionData();
    ASSERT_TRUE(pData->RemoveData("Tag", pData->GetData(zelkString("Tag"))->GetFeatureID()));
    EXPECT_EQ((TagList{"entry", "", "post-Idle", "exit"}), Post(pClient, {"GO"}));

    // A data entry the handler no longer declares: the call is refused, its result is 0 and
    // the response for 2 does not run.
    Post(pClient, {"MOVE"});
    EXPECT_EQ((TagList{"Record(Tag=result,Result=2)", "resp-2", "post-Busy"}), Post(pClient, {"RESP"}));
    StateActionParametersListType* pParams =
        pEngine->GetActionTable()->GetActionMap()->GetActionHandler(zelkString("RecResult"))->GetParameters();
    ASSERT_TRUE(pParams->RemoveParameter("Result", pParams->GetParameter(zelkString("Result"))->GetFeatureID()));
    EXPECT_EQ((TagList{"post-Busy"}), Post(pClient, {"RESP"}));
}

TEST_F(StateClientTest, InterruptFlagsCutThePassShort)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {});
    // Stop-all in the entry group: nothing else of the pass runs, the exit group neither.
    EXPECT_EQ((TagList{"StopAll()"}), Post(pClient, {"STOPENTRY"}));
    Post(pClient, {"MOVE"});
    // Stop-state in the state list: the list stops, the post-state group is skipped.
    EXPECT_EQ((TagList{"StopState()"}), Post(pClient, {"STOPSTATE"}));
    // End-list: the list stops, the post-state group still runs.
    EXPECT_EQ((TagList{"ExitLoop()", "post-Busy"}), Post(pClient, {"EXIT"}));
}

TEST_F(StateClientTest, ReturnsAndReentriesFollowTheStack)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {"MOVE", "MOVE"});
    Recent();
    EXPECT_EQ((TagList{"GotoState(StateName=STATE_RETURN,BaseState=true,StackState=true,ExitProcessing=false)",
                    "post-Busy", "auto-Busy", "post-Busy"}),
              Post(pClient, {"RETURN"}));
    Post(pClient, {"MOVE"});
    // No setup pass after a quiet return.
    EXPECT_EQ((TagList{"GotoState(StateName=STATE_RETURN_NO_INIT,BaseState=true,StackState=true,ExitProcessing=false)",
                    "post-Busy"}),
              Post(pClient, {"RETURNQUIET"}));
    EXPECT_EQ("Busy", pClient->GetStateEnginePtr()->GetCurrentState());
    Post(pClient, {"MOVE"});
    EXPECT_EQ((TagList{"GotoState(StateName=STATE_CURRENT,BaseState=true,StackState=true,ExitProcessing=false)",
                    "auto-Done"}),
              Post(pClient, {"AGAIN"}));
}

TEST_F(StateClientTest, AFinalStateRefusesEveryTransitionButReentry)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {"MOVE", "MOVE"});
    Recent();
    const TagList vFinal = Post(pClient, {"FINAL"});
    ASSERT_EQ(3u, vFinal.size());
    EXPECT_EQ("SetFinal()", vFinal[0]);
    EXPECT_EQ("Done", pClient->GetStateEnginePtr()->GetCurrentState());
    EXPECT_EQ((TagList{"GotoState(StateName=STATE_CURRENT,BaseState=true,StackState=true,ExitProcessing=false)",
                    "auto-Done"}),
              Post(pClient, {"AGAIN"}));
}

TEST_F(StateClientTest, AResultSelectsTheResponseWrittenAsItsDecimalText)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {"MOVE"});
    Recent();
    EXPECT_EQ((TagList{"Record(Tag=result,Result=2)", "resp-2", "post-Busy"}), Post(pClient, {"RESP"}));
}

// Mended: a table whose "Auto" actions enter the current state again used to hang the
// client; the passes of one event are bounded and the client goes on serving its queue.
TEST_F(StateClientTest, AutoPassesThatNeverSettleAreBoundedPerEvent)
{
    StateProcessingClient* pClient = StartClient("LoadConfigLoop.xml");
    ASSERT_NE(nullptr, pClient);
    const TagList vTags = Post(pClient, {});
    size_t nSpins = 0;
    for (const std::string& strTag : vTags)
        nSpins += strTag == "spin" ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(StateProcessingEngine::kMaxPassesPerEvent), nSpins);
}

TEST_F(StateClientTest, AQueuedExpiryOfAKilledTimerIsIgnored)
{
    StateProcessingClient* pClient = StartClient("LoadConfigTimer.xml");
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {});
    auto expiry = [pClient] {
        TimerEventPacket* pTimer = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("Clock");
        pTimer->Initialize(pClient, 5);
        pClient->PostMessage(pTimer, false);
    };
    expiry();
    EXPECT_EQ((TagList{"expired"}), Post(pClient, {}));
    Post(pClient, {"KILL"});
    expiry();
    EXPECT_EQ(TagList(), Post(pClient, {}));
}

TEST_F(StateClientTest, ATableThatFailsToLoadAsksTheRootToShutDown)
{
    ASSERT_NE(nullptr, StartClient("LoadConfigMissing.xml"));
    RecordingThread* pRoot = dynamic_cast<RecordingThread*>(m_pRoot);
    ASSERT_NE(nullptr, pRoot);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([pRoot] {
        for (const std::string& strId : pRoot->HandledIds())
            if (strId == EventPacket::REQUEST_SHUTDOWN_PACKET_ID)
                return true;
        return false;
    }));
}

TEST_F(StateClientTest, ShutDownDrainsTheQueueThroughStateProcessing)
{
    StateProcessingClient* pClient = StartClient("LoadConfigClient.xml");
    ASSERT_NE(nullptr, pClient);
    // The client is held in the pass of "SYNC" while both are posted, so that "GO" waits
    // behind the shutdown packet when the client takes it (else the client may have ended
    // before "GO" was posted).
    RecordingLog::HoldAfter("Record(Tag=sync)", ThreadTestSupport::kSoon);
    Post(pClient, {});
    pClient->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    pClient->PostMessage(NewPacket("GO"), false);
    RecordingLog::Release();
    ASSERT_TRUE(pClient->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    EXPECT_EQ((TagList{"entry", "pre-Idle", "go-Idle", "post-Idle", "exit"}), Recent());
}

TEST_F(StateClientTest, ShutDownWaitsWhileTheTableHoldsTheFinalizationFlag)
{
    StateProcessingClient* pClient = StartClient("LoadConfigFinalize.xml");
    ASSERT_NE(nullptr, pClient);
    pClient->SetFinalizationPause(5);
    ASSERT_TRUE(RecordingLog::WaitForEntries(1, ThreadTestSupport::kSoon));
    // The shutdown packet is posted again while the table holds the flag; the packets
    // behind it are served meanwhile, and those left at the end are drained.
    pClient->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    pClient->PostMessage(NewPacket("LATE"), false);
    pClient->PostMessage(NewPacket("RELEASE"), false);
    pClient->PostMessage(NewPacket("LATE"), false);
    ASSERT_TRUE(pClient->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    EXPECT_EQ((std::vector<std::string>{"WaitForShutdown(Wait=true)", "late", "WaitForShutdown(Wait=false)", "late"}),
              Tags());
}

} // namespace

namespace
{

TEST_F(StateClientTest, ParametersAreBuiltByDataTypeAndSourceType)
{
    StateProcessingClient* pClient = StartClient("LoadConfigParams.xml");
    ASSERT_NE(nullptr, pClient);
    // Types and source types in any letter case; a parameter without data takes its
    // default; a data list adds its items; "?" places take the pre-processor results in
    // order, without searching inserted text again, and a value inside a quoted literal
    // cannot end it.
    EXPECT_EQ((TagList{"Echo(Text=x?)", "Echo(Text=y)", "Echo(Text=it's)",
                    "Record(S=text,L=42,I=7,B=true,C=65,Dflt=dv,Trig=Auto,E=null,X=null,T=null,Q=ax?byc,"
                    "Q2=//a[@n=concat('', 'it', \"'\", 's', '')],d1=5,d2=v,Missing=)"}),
              Post(pClient, {}));
    // The current event, its properties and an event without XML content.
    EXPECT_EQ((TagList{"Record(E=EVT,S=Test,X=null)"}), Post(pClient, {"EVT"}));
}

} // namespace

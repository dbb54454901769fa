// Action lists that a state table calls through the utility worker, on a running client:
// loops and their inputs, nested lists, the stop flags, pre-processors called by name,
// the state stack and states removed from the table in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StateClientFixture.h"
#include "StateProcessingEngine.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

typedef std::vector<std::string> TagList;

class ActionListTest : public StateClientTest
{
protected:
    StateProcessingClient* Start()
    {
        for (const char* szName : {"ListTable", "LaneActions"})
            m_extraConfigs[szName] = {std::string("..\\Config\\") + szName + ".xml"};
        return StartClient("LoadConfigList.xml");
    }
};

struct ListCase
{
    const char* szTrigger;
    TagList vTags;
};

TEST_F(ActionListTest, ListsRunWithTheirOwnInputsAndAnswerForTheTable)
{
    StateProcessingClient* pClient = Start();
    ASSERT_NE(nullptr, pClient);
    const std::vector<ListCase> cases = {
        // No pass at all answers 0.
        {"ZERO", {"loop-0"}},
        // Each pass sees its count, the maximum and the inputs.
        {"THREE", {"pass-1-x", "pass-2-x", "pass-3-x", "loop-1"}},
        // Stopping the state ends the loop after that pass, which still counts, and the
        // flag is cleared for the caller's list.
        {"STOP", {"stop-1", "loop-1", "after-stop"}},
        // An inner list sees its own inputs; the outer one sees its own again afterwards.
        {"NEST", {"outer-outer", "inner-inner", "back-outer", "nest-1"}},
        // Inputs are taken up to the first missing number.
        {"GAP", {"show-one-"}},
        {"PLAIN", {"show--", "plain-1"}},
        {"NOLIST", {"nolist-0"}},
        // Markup in the input stays text.
        {"CALLPRE", {"[a<b&c]"}},
        {"STACK", {"stacked-false", "stacked-true"}},
        {"REMOVE", {"remove-1", "again-0"}},
        // A permanent handler registered with inputs 2 and 5 gets both; registering the
        // trigger again replaces it and answers 0.
        {"REG", {"reg-1"}},
        {"HELD", {"Record(Input2=b,Input5=e,EventPacket=HELD)"}},
        {"REG", {"reg-0"}},
        // Transient states go, and transient trigger lists of the others with them.
        {"Passing", {"passing"}},
        {"TRANSIENT", {"transient-1"}},
        {"Passing", {}},
        {"TRANSIENT", {"transient-0"}},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(c.vTags, Post(pClient, {c.szTrigger})) << c.szTrigger;
}

// Mended: a list that reaches itself through DoActionList recursed until the stack
// overflowed. The nesting is bounded: the nested lists end as failed, the event's own list
// sees its item fail and goes on, the error names the list and the depth, and the client
// answers the next event.
TEST_F(ActionListTest, AListThatReachesItselfEndsAtTheDepthBoundAndTheClientGoesOn)
{
    StateProcessingClient* pClient = Start();
    ASSERT_NE(nullptr, pClient);
    testing::internal::CaptureStdout();
    const TagList vTags = Post(pClient, {"SELFNEST"});
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ((TagList{"self-0", "after-self"}), vTags);
    const std::string strDepth = "Depth=" + std::to_string(StateProcessingEngine::kMaxActionListDepth + 1);
    EXPECT_NE(std::string::npos, strOut.find("Action list nesting too deep: State=Subs, Trigger=SELF, " + strDepth))
        << strOut.substr(0, 2000);
    EXPECT_EQ((TagList{"pass-1-x", "pass-2-x", "pass-3-x", "loop-1"}), Post(pClient, {"THREE"}));
}

// The debug processor sees each item with its own list's state, trigger and index, also
// after the item's worker ran a list of another state inside it.
TEST_F(ActionListTest, AnItemAroundANestedListKeepsItsOwnRecordForTheDebugProcessor)
{
    StateProcessingClient* pClient = Start();
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {"DEBUG"});
    const std::string strPlaces = "ActionItemPointer=set,StateActionHandlerPointer=set,StateActionDataPointer=set,";
    const auto debug = [&](const char* szList, const char* szIndex, const char* szOrder, const std::string& strRest) {
        return std::string("Debug(") + szList + ",ActionItemIndex=" + szIndex + ",ActionItemBreakPointOrder=" + szOrder +
               "," + strRest + ")";
    };
    const char szOuter[] = "StateName=Idle,TriggerName=DEBUGNEST";
    const char szInner[] = "StateName=Lists,TriggerName=Plain";
    const std::string strCall = strPlaces + "StateName=Lists,TriggerName=Plain";
    EXPECT_EQ((TagList{debug(szOuter, "1", "Before", strCall), debug(szInner, "7", "Before", strPlaces + "Tag=inner"),
                       "inner", debug(szInner, "7", "After", "ActionItemFuncResponse=1," + strPlaces + "Tag=inner"),
                       debug(szOuter, "1", "After", "ActionItemFuncResponse=1," + strCall),
                       debug(szOuter, "2", "Before", strPlaces + "Tag=after"), "after",
                       debug(szOuter, "2", "After", "ActionItemFuncResponse=1," + strPlaces + "Tag=after")}),
              Post(pClient, {"DEBUGNEST"}));
}

TEST_F(ActionListTest, TheEventUnderWayGivesItsPropertiesAndRootElement)
{
    StateProcessingClient* pClient = Start();
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"prop-", "root-"}), Post(pClient, {"PROP"}));
    XMLDataWrapper* pBasket = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Basket><Item/></Basket>", false);
    EventPacket* pEvent = ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket("PROP", "Scale", pBasket);
    pEvent->AddCustomProperty("Kind", "fruit");
    pClient->PostMessage(pEvent, false);
    EXPECT_EQ((TagList{"prop-fruit", "root-Basket"}), Post(pClient, {}));
}

} // namespace

// The state table document: loading by name from a base and a feature packet, one trigger's
// actions with every kind of entry read, dumped both ways and read again, write-back of
// changed texts, flags and results, the number-keyed responses, the data entries' two
// rules for booleans, variable inputs, and what the engine asks of the entry classes.
#include "ConfigTypesTestFixture.h"

#include <functional>
#include <sstream>

#include "ActionItemType.h"
#include "ActionRespType.h"
#include "DataClassSupport.h"
#include "DataListDataEntryType.h"
#include "DataListType.h"
#include "ExtendableDataEntryType.h"
#include "OptionsConfigDefType.h"
#include "PreProcessDataEntryType.h"
#include "PreProcessDataType.h"
#include "SimpleDataEntryType.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionListType.h"
#include "StateActionRespType.h"
#include "StateDefinitionType.h"
#include "StateProcessingRootType.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "TestText.h"
#include "VarInputSourceType.h"
#include "VarInputType.h"

namespace ConfigTypesTesting
{
namespace
{

// The base packet is laid out so that the feature packet has something to act on: Pay has items 1
// and 3 with a gap for 2, S2 is there to be removed, and S4 is the anchor for a placed state. The
// Doc carries Index 7 although it is the first, which shows that documents are not keyed by that
// attribute.
const char* const kBaseTable = R"(<StateProcessingRoot Version="2">
  <RevisionHistory fileName="a.xml">first</RevisionHistory>
  <RevisionHistory fileName="b.xml">second</RevisionHistory>
  <StateTable Name="T1" ActionMap="Actions" InitialState="S1" TriggerFilterName="Filters">
    <State Name="S1" Transient="Yes">
      <Doc Index="7">Start here</Doc>
      <PreStateTrigger Index="0"><ActionRef>Greet</ActionRef></PreStateTrigger>
      <StateTriggers>
        <StateAction Trigger="Pay">
          <ActionItem Index="1"><ActionRef>TakeCash</ActionRef></ActionItem>
          <ActionItem Index="3"><ActionRef>PrintReceipt</ActionRef></ActionItem>
        </StateAction>
        <StateAction Trigger="Cancel"><ActionItem Index="1"><ActionRef>Void</ActionRef></ActionItem></StateAction>
      </StateTriggers>
    </State>
    <!-- the second S1 is refused -->
    <State Name="S1"><Doc>Never read</Doc></State>
    <State Name="S2" BaseState="S1"/>
    <State Name="S4"/>
  </StateTable>
</StateProcessingRoot>)";

// The elements here match base ones by name or index and carry just what changes. Item 1 of Pay
// has no MergeAction and so merges into the base item, while Cancel uses REPLACE and S2 uses
// REMOVE. Item 2 comes before item 1 in this text, so the order of the merged list has to come
// from placement and not from packet order.
const char* const kFeatureTable = R"(<StateProcessingRoot FeatureID="Express">
  <StateTable>
    <State Name="S1">
      <StateTriggers>
        <StateAction Trigger="Pay">
          <ActionItem Index="2" PlacementIndex="3" PlacementFeature="Base" PlacementOrder="BEFORE">
            <ActionRef>Weigh</ActionRef></ActionItem>
          <ActionItem Index="1"><ActionRef>TakeCard</ActionRef></ActionItem>
        </StateAction>
        <StateAction Trigger="Cancel" MergeAction="REPLACE" Transient="true">
          <ActionItem Index="9"><ActionRef>Abort</ActionRef></ActionItem></StateAction>
      </StateTriggers>
    </State>
    <State Name="S2" MergeAction="REMOVE"/>
    <State Name="S3" PlacementIndex="S4" PlacementFeature="Base" PlacementOrder="BEFORE"/>
  </StateTable>
</StateProcessingRoot>)";

// One trigger's actions with every kind of entry below it.
const char* const kStateAction = R"(<StateAction Trigger="Pay" Transient="true">
  <Doc Index="5">Paying</Doc>
  <ActionListCached>Y</ActionListCached>
  <ActionItem Index="1">
    <Doc>first note</Doc><Doc Index="1">second note</Doc>
    <ActionRef>TakeCash</ActionRef>
    <ActionData>
      <Data Name="Amount" SourceType="Packet" Source="//Total" RootData="1" ReadOnly="no" ExtraData="?x">
        <Doc>the amount</Doc>
        <Value>0.00</Value>
        <VarInput>
          <InputSource><Doc>rate</Doc><PreProcessRef>Rate</PreProcessRef>
            <PreProcessData><ProcessData Name="Currency" PreProcess="Yes"><Value>EUR</Value><Unused>u</Unused></ProcessData>
            </PreProcessData></InputSource>
          <InputSource><PreProcessRef>Round</PreProcessRef></InputSource>
        </VarInput>
        <DataList>
          <DataListItem Name="Coin" DataType="int"><Value>5</Value><Unused>x</Unused></DataListItem>
          <DataListItem Name="Note" DataType="int"><Value>10</Value>
            <VarInput><InputSource><PreProcessRef>Scale</PreProcessRef></InputSource></VarInput></DataListItem>
        </DataList>
      </Data>
      <Data Name="Drawer"><Value>1</Value></Data>
    </ActionData>
    <ActionResp>
      <Doc>responses</Doc>
      <PostActionResp Result="0"><ActionRef>Done</ActionRef><Unused>n</Unused></PostActionResp>
      <PostActionResp Result="-1"><Doc>failed</Doc><ActionRef>Retry</ActionRef>
        <ActionData><Data Name="Tries"><Value>3</Value></Data></ActionData></PostActionResp>
    </ActionResp>
  </ActionItem>
  <ActionItem Index="2"><ActionRef>PrintReceipt</ActionRef></ActionItem>
</StateAction>)";

// Everything one trigger's actions hold, as the engine reaches it through the accessors.
class Describer
{
public:
    // Appends to m_out and returns all of it, so an instance serves one list; a second call would
    // return the first list's text with the second's after it. Describe therefore makes a new
    // instance per call.
    std::string operator()(StateActionListType& list)
    {
        m_out << "StateAction " << Properties(list) << Docs(list) << "\n";
        for (int i = 0; i < list.GetActionItemLength(); ++i)
        {
            ActionItemType& item = *list.GetActionItem(i);
            // The container name is part of the line because the same class serves under other
            // element names, such as PreStateTrigger, and a dump that lost the name would
            // otherwise compare equal.
            m_out << " Item " << Properties(item) << " " << item.GetContainerName() << "\n";
            Action(item, "  ");
            // An item without an ActionResp gives null here, as item 2 of kStateAction may, and
            // then prints no response lines at all. An empty ActionResp still prints its "Resp"
            // line, so the two cases stay distinct in the text.
            if (item.GetActionResp() != nullptr)
            {
                ActionRespType& resp = *item.GetActionResp();
                m_out << "  Resp" << Docs(resp) << "\n";
                for (int r = 0; r < resp.GetPostActionRespLength(); ++r)
                {
                    m_out << "   Post " << Properties(*resp.GetPostActionResp(r)) << "\n";
                    // Responses carry an ActionRef, documents and data just as items do, so the
                    // same helper prints them, indented deeper.
                    Action(*resp.GetPostActionResp(r), "    ");
                }
            }
        }
        return m_out.str();
    }

private:
    // A template, because lists, items, responses, entries and input sources are all passed to it.
    // It prints by position and not by the Index attribute, so a dump that renumbers the Doc
    // elements still compares equal, while a lost or reordered one does not.
    template <class T>
    static std::string Docs(T& object)
    {
        std::string strDocs;
        for (int i = 0; i < object.GetDocLength(); ++i)
            strDocs += " Doc[" + std::to_string(i) + "]=" + std::string(object.GetDoc(i));
        return strDocs;
    }

    // Takes the base class that items and responses share, and prints what both have: properties,
    // documents, then the data entries with their list items one level deeper.
    void Action(StateActionBasicType& action, const std::string& strIndent)
    {
        m_out << strIndent << Properties(action) << Docs(action) << "\n";
        // Without ActionData there is nothing further to print; GetActionData gives null in that
        // case, so the return also guards the dereference below.
        if (action.GetActionData() == nullptr)
            return;
        StateActionDataType& data = *action.GetActionData();
        for (int i = 0; i < data.GetDataLength(); ++i)
        {
            StateActionDataEntryType& entry = *data.GetData(i);
            Entry(entry, strIndent + " ");
            // Null for an entry that has no DataList, such as Drawer. List items go through the
            // same Entry call as the data entries, two blanks deeper than the action against one
            // for the data entry itself.
            if (entry.GetDataList() != nullptr)
            {
                for (int d = 0; d < entry.GetDataList()->GetDataListItemLength(); ++d)
                    Entry(*entry.GetDataList()->GetDataListItem(d), strIndent + "  ");
            }
        }
    }

    // Works on the class that data entries and list items both derive from. The value is printed
    // by its own accessor, since the properties of the derived classes do not include it.
    void Entry(ExtendableDataEntryType& entry, const std::string& strIndent)
    {
        m_out << strIndent << Properties(entry) << " " << Attributes(entry) << " Value=" << entry.GetValue()
              << Docs(entry) << "\n";
        VarInputType* pInput = entry.GetVarInput();
        // The pointer is tested in the loop condition, so an entry without variable input prints
        // no Input lines. The inner loop over the preprocessing data does the same for a source
        // like Round, which has none.
        for (int i = 0; pInput != nullptr && i < pInput->GetInputSourceLength(); ++i)
        {
            VarInputSourceType& source = *pInput->GetInputSource(i);
            m_out << strIndent << " Input " << Properties(source) << Docs(source) << "\n";
            PreProcessDataType* pData = source.GetPreProcessData();
            for (int p = 0; pData != nullptr && p < pData->GetProcessDataLength(); ++p)
                m_out << strIndent << "  Process " << Properties(*pData->GetProcessData(p)) << " "
                      << Attributes(*pData->GetProcessData(p)) << " Value=" << pData->GetProcessData(p)->GetValue()
                      << "\n";
        }
    }

    // Collects the text across all the nested calls and is never cleared.
    std::ostringstream m_out;
};

// Gives a text two lists can be compared by. It goes through the accessors and not through a dump,
// so a member that a dump drops shows up as a difference.
std::string Describe(StateActionListType& list)
{
    return Describer()(list);
}

// Names in list order, so a comparison checks placement as well as presence.
std::vector<std::string> StateNames(StateTableType& table)
{
    std::vector<std::string> vNames;
    for (int i = 0; i < table.GetStateLength(); ++i)
        vNames.push_back(std::string(table.GetState(i)->GetName()));
    return vNames;
}

// Writes index and reference as "1:TakeCard", in list order, so one comparison covers which items
// exist, where they stand and which action won a merge.
std::vector<std::string> ActionRefs(StateActionListType& list)
{
    std::vector<std::string> vRefs;
    for (int i = 0; i < list.GetActionItemLength(); ++i)
        vRefs.push_back(std::string(list.GetActionItem(i)->GetIndex()) + ":" +
                        std::string(list.GetActionItem(i)->GetActionRef()));
    return vRefs;
}

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class StateTableTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(StateTableTypesTest, TheDocumentLoadsByNameAndFeaturesMergeStatesTriggersAndItems)
{
    // The packets are given base first. The second one names itself Express through its FeatureID,
    // and that name is what the merged objects report further down.
    std::unique_ptr<StateProcessingRootType> pRoot =
        LoadByName<StateProcessingRootType>("T1", {kBaseTable, kFeatureTable});
    EXPECT_EQ("2", Str(pRoot->GetVersion()));
    ASSERT_EQ(2, pRoot->GetRevisionHistoryLength());
    EXPECT_EQ("second", Str(pRoot->GetRevisionHistory(1)));
    EXPECT_EQ("first", Str(pRoot->GetRevisionHistory("a.xml")));
    // File names are compared with case, and a key that is not found gives an empty text and no
    // failure.
    EXPECT_EQ("", Str(pRoot->GetRevisionHistory("A.xml")));

    StateTableType* pTable = pRoot->GetStateTable();
    ASSERT_NE(nullptr, pTable);
    // The feature's StateTable element has no attributes, and the merge leaves the base's values
    // in place where it has none.
    EXPECT_EQ("Name=T1|ActionMap=Actions|InitialState=S1|TriggerFilterName=Filters", Properties(*pTable));

    // The first S1 stays; the second is refused once.
    StateDefinitionType* pS1 = pTable->GetState("S1");
    ASSERT_NE(nullptr, pS1);
    // The lookup by name and the first position give the same object, so the refused duplicate did
    // not take over the key.
    EXPECT_EQ(pTable->GetState(0), pS1);
    // Documents are keyed by their position counted from 1. The sole Doc has Index 7 in the text,
    // yet it is found under "1" and not under "7".
    EXPECT_EQ("Start here", Str(pS1->GetDoc("1")));
    EXPECT_EQ("", Str(pS1->GetDoc("7")));
    // The error of the refused state is still the table's last one after the feature packet was
    // merged, so a refusal while reading the base can be seen once the load is done.
    EXPECT_EQ(-2, pTable->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for State, Index = S1", Str(pTable->GetLastError()));
    // Counts the whole log line, so a second report of the same refusal, or one charged to the
    // Express feature, would fail here.
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=StateTable] Feature = Base; Msg=Duplicate Index for State, Index = S1\n"))
        << IssueLog();
    // Transient was written as "Yes" and is shown as "true"; the absent CacheActions is false and
    // the absent BaseState is empty.
    EXPECT_EQ("Name=S1|Transient=true|CacheActions=false|BaseState=", Properties(*pS1));
    ASSERT_NE(nullptr, pS1->GetPreStateTrigger());
    EXPECT_EQ("PreStateTrigger", Str(pS1->GetPreStateTrigger()->GetContainerName()));
    EXPECT_EQ("Greet", Str(pS1->GetPreStateTrigger()->GetActionRef()));
    // An element that is not in the document leaves a null child, not an empty object.
    EXPECT_EQ(nullptr, pS1->GetPostStateTrigger());

    // States: S2 removed, S3 placed before S4.
    EXPECT_EQ((std::vector<std::string>{"S1", "S3", "S4"}), StateNames(*pTable));
    EXPECT_EQ("Express", Str(pTable->GetState("S3")->GetFeatureID()));

    // Triggers: Pay keeps its items, gains Weigh before item 3 and takes the feature's
    // ActionRef for item 1; Cancel is replaced whole.
    StateTriggersListType* pTriggers = pS1->GetStateTriggers();
    ASSERT_NE(nullptr, pTriggers);
    ASSERT_EQ(2, pTriggers->GetStateActionLength());
    // Item 1 stays first with the feature's reference, though the feature lists it after item 2.
    // Weigh lands before item 3 as its placement asks.
    EXPECT_EQ((std::vector<std::string>{"1:TakeCard", "2:Weigh", "3:PrintReceipt"}),
              ActionRefs(*pTriggers->GetStateAction("Pay")));
    StateActionListType* pCancel = pTriggers->GetStateAction("Cancel");
    ASSERT_NE(nullptr, pCancel);
    // The replacement takes over the position of the entry it replaces, here the second.
    EXPECT_EQ(pTriggers->GetStateAction(1), pCancel);
    // Item 1 with Void is gone. A plain merge would have kept it and given two items.
    EXPECT_EQ((std::vector<std::string>{"9:Abort"}), ActionRefs(*pCancel));
    EXPECT_TRUE(pCancel->GetTransient());
    // A replaced trigger belongs to the feature that replaced it, not to the base.
    EXPECT_EQ("Express", Str(pCancel->GetFeatureID()));
    // Trigger names are compared with case too, and a miss gives null.
    EXPECT_EQ(nullptr, pTriggers->GetStateAction("pay"));

    // A document loaded by name is read-only throughout.
    for (TypedDataContainer* pObject : std::vector<TypedDataContainer*>{pRoot.get(), pTable, pS1, pCancel})
        ExpectReadOnly(*pObject);
}

TEST_F(StateTableTypesTest, TheEnginesSkeletonLoadsValidWithATableThatCarriesOnlyItsName)
{
    StateProcessingRootType root(false);
    Document pSkeleton = FromText("<StateProcessingRoot><StateTable Name=\"T1\"/></StateProcessingRoot>");
    // release() goes together with the true in the last place: the root takes the document over.
    // Where the tests pass false they keep the document in their own pointer.
    ASSERT_TRUE(root.LoadFromDataPacket(nullptr, pSkeleton.release(), true));
    EXPECT_EQ("", Str(root.GetVersion()));
    EXPECT_EQ(0, root.GetRevisionHistoryLength());
    ASSERT_NE(nullptr, root.GetStateTable());
    EXPECT_EQ("T1", Str(root.GetStateTable()->GetName()));
    EXPECT_EQ(0, root.GetStateTable()->GetStateLength());

    // The engine then adds the states it builds itself.
    StateDefinitionType* pState = new StateDefinitionType(true);
    // The name is set on the state and passed again as the key to AddNewState below. The two have
    // to agree, since the lookup goes by the key and the dumps by the member.
    pState->SetName("Idle");
    pState->SetCacheActions(true);
    // The trigger list has to be in place before the state's GetStateTriggers is used to add to
    // it; a state without one gives null.
    pState->SetStateTriggers(new StateTriggersListType(true));
    StateActionListType* pActions = new StateActionListType(true);
    pActions->SetTrigger("Scan");
    pActions->SetActionListCached(true);
    pState->GetStateTriggers()->AddNewStateAction(pActions, "Scan");
    root.GetStateTable()->AddNewState(pState, "Idle");
    // The same pointer comes back through the whole chain, so the objects were taken over and not
    // copied. This is why the test makes them with new and deletes none of them.
    EXPECT_EQ(pActions, root.GetStateTable()->GetState("Idle")->GetStateTriggers()->GetStateAction("Scan"));
    // The default container name differs from the element name StateTriggers used in the
    // documents, so code that builds a list by hand and dumps it has to mind which name it
    // carries.
    EXPECT_EQ("StateTriggersList", Str(pState->GetStateTriggers()->GetContainerName()));
}

TEST_F(StateTableTypesTest, OneTriggersActionsReadDumpBothWaysAndReadAgainToTheSameMembers)
{
    std::unique_ptr<StateActionListType> pList = Read<StateActionListType>(kStateAction);
    // Named as a trigger list names the entries it reads.
    pList->SetContainerName("StateAction");
    // Taken before any dump or copy is made, as the reference for all three round trips below.
    const std::string strOriginal = Describe(*pList);

    // What the engine reads, spot by spot.
    EXPECT_EQ("ActionListCached=true|Trigger=Pay|Transient=true", Properties(*pList));
    // A text argument looks the item up by its Index; an int argument, as in GetActionItem(0),
    // goes by position from 0.
    ActionItemType* pItem = pList->GetActionItem("1");
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ("Index=1", Properties(*pItem));
    // The first Doc has no Index and the second has Index 1, yet the second is found under "2",
    // because the position makes the key.
    EXPECT_EQ("second note", Str(pItem->GetDoc("2")));
    StateActionDataEntryType* pAmount = pItem->GetActionData()->GetData("Amount");
    ASSERT_NE(nullptr, pAmount);
    EXPECT_EQ("ActionData", Str(pItem->GetActionData()->GetContainerName()));
    // RootData "1" reads as true and ReadOnly "no" as false, and both are shown as words from then
    // on. PreProcess is absent and stays empty.
    EXPECT_EQ("SourceType=Packet|Source=//Total|PreProcess=|RootData=true|ReadOnly=false|ExtraData=?x|Name=Amount",
              Attributes(*pAmount));
    ASSERT_NE(nullptr, pAmount->GetVarInput());
    ASSERT_EQ(2, pAmount->GetVarInput()->GetInputSourceLength());
    VarInputSourceType* pRate = pAmount->GetVarInput()->GetInputSource(0);
    EXPECT_EQ("InputSource", Str(pRate->GetContainerName()));
    EXPECT_EQ("Rate", Str(pRate->GetPreProcessRef()));
    // The chain runs from data entry to variable input, input source, preprocessing data and
    // entry, which is the deepest nesting in the sample.
    EXPECT_EQ("EUR", Str(pRate->GetPreProcessData()->GetProcessData("Currency")->GetValue()));
    EXPECT_EQ("int", Str(pAmount->GetDataList()->GetDataListItem("Coin")->GetDataType()));
    // No DataList element means null, so callers have to test the pointer before they go through
    // the items.
    EXPECT_EQ(nullptr, pItem->GetActionData()->GetData("Drawer")->GetDataList());
    StateActionRespType* pRetry = pItem->GetActionResp()->GetPostActionResp("-1");
    ASSERT_NE(nullptr, pRetry);
    // The key is the text "-1" and the member is the number; the sign survives both ways.
    EXPECT_EQ(-1, pRetry->GetResult());
    EXPECT_EQ("Retry", Str(pRetry->GetActionRef()));
    EXPECT_EQ("3", Str(pRetry->GetActionData()->GetData("Tries")->GetValue()));
    EXPECT_EQ("Unused=n|Result=0", Properties(*pItem->GetActionResp()->GetPostActionResp("0")));

    // The DOM dump.
    std::unique_ptr<XMLDataWrapper> pBuilt(pList->BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    StateActionListType rereadBuilt(false);
    // The false leaves the document with pBuilt, which is declared before rereadBuilt and so
    // outlives it.
    ASSERT_TRUE(rereadBuilt.LoadFromDataPacket(nullptr, pBuilt.get(), false));
    EXPECT_EQ(strOriginal, Describe(rereadBuilt)) << Text(pBuilt.get());

    // The dump by query, under a trigger list.
    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        Factory().GetNewFullFunctionXMLDataWrapper("<StateTriggers></StateTriggers>", false));
    // The query names the element to write under, and the list's container name, set at the top of
    // the test, names the element made there. With another name the trigger list read below would
    // not find a StateAction.
    ASSERT_TRUE(pList->DumpMergeContents("//StateTriggers", pQueried.get(), -1, false)) << Str(pList->GetLastError());
    // Stands between the last write to the document and the first read of it; the other dump by
    // query in these tests keeps the same order.
    pQueried->RebuildDocumentWrapper();
    StateTriggersListType rereadQueried(false);
    ASSERT_TRUE(rereadQueried.LoadFromDataPacket(nullptr, pQueried.get(), false));
    // Exactly one trigger, so the dump made a single element and did not spread the items over
    // several.
    ASSERT_EQ(1, rereadQueried.GetStateActionLength()) << Text(pQueried.get());
    EXPECT_EQ(strOriginal, Describe(*rereadQueried.GetStateAction("Pay"))) << Text(pQueried.get());

    // A copy reads its own document again.
    std::unique_ptr<TypedDataContainer> pCopy(pList->Clone());
    ASSERT_NE(nullptr, pCopy);
    // Clone returns the base type. The cast relies on the copy having the same class as the list
    // it was made from.
    EXPECT_EQ(strOriginal, Describe(static_cast<StateActionListType&>(*pCopy)));
}

TEST_F(StateTableTypesTest, ChangedTextsFlagsAndResultsAreWrittenBackWhereTheyWereRead)
{
    // Doc Index values that are not 1..n: each text goes back to the element it came from.
    const char* szTable = R"(<StateProcessingRoot Version="1">
      <RevisionHistory fileName="it's.xml">old</RevisionHistory><RevisionHistory>blank</RevisionHistory>
      <StateTable Name="T1"><State Name="S1"><Doc Index="7">seven</Doc><Doc Index="3">three</Doc>
        <StateTriggers><StateAction Trigger="Pay">
          <ActionItem Index="1"><Doc Index="2">item</Doc><ActionRef>TakeCash</ActionRef>
            <ActionResp><PostActionResp Result="+3"><ActionRef>Retry</ActionRef></PostActionResp></ActionResp>
          </ActionItem></StateAction></StateTriggers>
      </State></StateTable></StateProcessingRoot>)";
    std::unique_ptr<StateProcessingRootType> pRoot = Read<StateProcessingRootType>(szTable);
    StateDefinitionType* pState = pRoot->GetStateTable()->GetState("S1");
    StateActionListType* pPay = pState->GetStateTriggers()->GetStateAction("Pay");
    ActionItemType* pItem = pPay->GetActionItem("1");
    // The text says "+3", but the response is filed under the number's plain form, "3".
    StateActionRespType* pResp = pItem->GetActionResp()->GetPostActionResp("3");
    ASSERT_NE(nullptr, pResp);

    // Doc texts change by their key through the same merge a feature Doc takes.
    Document pFeature = FromText("<ActionItem Index=\"1\"><Doc Index=\"1\">item changed</Doc></ActionItem>");
    // Key "1" means the item's first Doc, which has Index 2 in the document. The write-back must
    // therefore find the element it was read from; a search for Index 1 would miss it.
    ASSERT_TRUE(pItem->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), true));
    ASSERT_EQ("item changed", Str(pItem->GetDoc("1")));
    // The StateAction element has no Transient attribute, so this change has to create one, while
    // the version changes an attribute that exists.
    pPay->SetTransient(true);
    // Changes the number but not the key the response was filed under in this list; the new key
    // shows once the document is read again.
    pResp->SetResult(5);
    pRoot->SetVersion("2");
    // One call on the root carries the changes made on four different levels: root, trigger, item
    // and response.
    ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());

    StateProcessingRootType reread(false);
    // Reads the root's own updated document, which pRoot keeps; the false leaves it there.
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pRoot->GetContainedDataPtr(), false));
    SCOPED_TRACE(Text(pRoot->GetContainedDataPtr()));
    EXPECT_EQ("2", Str(reread.GetVersion()));
    EXPECT_EQ("old", Str(reread.GetRevisionHistory("it's.xml")));
    StateDefinitionType* pReState = reread.GetStateTable()->GetState("S1");
    ASSERT_EQ(2, pReState->GetDocLength());
    // The texts stay in document order, seven before three. Sorting by their Index values would
    // swap them.
    EXPECT_EQ("seven", Str(pReState->GetDoc(0)));
    EXPECT_EQ("three", Str(pReState->GetDoc(1)));
    StateActionListType* pRePay = pReState->GetStateTriggers()->GetStateAction("Pay");
    EXPECT_TRUE(pRePay->GetTransient());
    EXPECT_EQ("item changed", Str(pRePay->GetActionItem("1")->GetDoc(0)));
    ActionRespType* pReResp = pRePay->GetActionItem("1")->GetActionResp();
    // The response moved from 3 to 5. Finding both would mean that the write-back had added an
    // element and not changed the one that was read.
    EXPECT_EQ(nullptr, pReResp->GetPostActionResp("3"));
    ASSERT_NE(nullptr, pReResp->GetPostActionResp("5"));
    // Its other content went along, so the element was updated in place or carried over whole.
    EXPECT_EQ("Retry", Str(pReResp->GetPostActionResp("5")->GetActionRef()));

    // Keys go into queries quoted: an apostrophe and an empty key are found and made.
    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        Factory().GetNewFullFunctionXMLDataWrapper("<StateProcessingRoot Version=\"2\"></StateProcessingRoot>", false));
    // The empty query writes at the document's root, which the target already has as an element
    // with the same name.
    ASSERT_TRUE(pRoot->DumpMergeContents("", pQueried.get(), -1, false)) << Str(pRoot->GetLastError());
    pQueried->RebuildDocumentWrapper();
    StateProcessingRootType dumped(false);
    ASSERT_TRUE(dumped.LoadFromDataPacket(nullptr, pQueried.get(), false));
    SCOPED_TRACE(Text(pQueried.get()));
    ASSERT_EQ(2, dumped.GetRevisionHistoryLength());
    // The apostrophe would end a query text quoted with apostrophes after "it", so the quoting has
    // to allow for it.
    EXPECT_EQ("old", Str(dumped.GetRevisionHistory("it's.xml")));
    // The second RevisionHistory has no fileName. Its key is empty, and it must neither be lost
    // nor merge with the first.
    EXPECT_EQ("blank", Str(dumped.GetRevisionHistory("")));
    EXPECT_EQ("TakeCash",
              Str(dumped.GetStateTable()->GetState("S1")->GetStateTriggers()->GetStateAction("Pay")->GetActionItem("1")
                      ->GetActionRef()));
}

TEST_F(StateTableTypesTest, ResponsesAreFiledUnderTheirResultsNumberAndRemovedByIt)
{
    std::unique_ptr<ActionRespType> pResp = Read<ActionRespType>(R"(<ActionResp>
        <PostActionResp Result="+3"><ActionRef>Plus</ActionRef></PostActionResp>
        <PostActionResp Result="3"><ActionRef>Plain</ActionRef></PostActionResp>
        <PostActionResp Result="007"><ActionRef>Padded</ActionRef></PostActionResp>
        <PostActionResp Result="x"><ActionRef>Letters</ActionRef></PostActionResp>
        <PostActionResp Result="2abc"><ActionRef>Digits</ActionRef></PostActionResp>
      </ActionResp>)");
    // The engine looks a result up by its "%d" form.
    ASSERT_EQ(4, pResp->GetPostActionRespLength());
    EXPECT_EQ("Plus", Str(pResp->GetPostActionResp("3")->GetActionRef()));
    EXPECT_EQ("Padded", Str(pResp->GetPostActionResp("7")->GetActionRef()));
    EXPECT_EQ("Letters", Str(pResp->GetPostActionResp("0")->GetActionRef()));
    EXPECT_EQ("Digits", Str(pResp->GetPostActionResp("2")->GetActionRef()));
    // The lookup compares texts and does not convert its argument, so a caller has to pass the
    // plain decimal form.
    EXPECT_EQ(nullptr, pResp->GetPostActionResp("+3"));
    EXPECT_EQ(-2, pResp->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for PostActionResp, Index = 3", Str(pResp->GetLastError()));
    // The attribute list used for queries shows the number, not the "007" that was read.
    EXPECT_EQ("@Result='7' ", Str(pResp->GetPostActionResp("7")->GetAttributeList()));

    // Removal compares numbers; no key is left naming the removed entry.
    StateActionRespType* pPadded = pResp->GetPostActionResp("7");
    // Adds the same object a second time under another key. The key is taken as given, so the list
    // now has five places and the entry is reachable as "7" and as "07".
    pResp->AddNewPostActionResp(pPadded, "07");
    // The number matches but the feature does not: the entry belongs to Base, so a removal on
    // behalf of Lane is turned down and changes nothing.
    EXPECT_FALSE(pResp->RemovePostActionResp("07", "Lane"));
    // "+7" is neither of the two keys in use, yet it removes the entry, because removal converts
    // its argument to a number first.
    EXPECT_TRUE(pResp->RemovePostActionResp("+7", "Base"));
    EXPECT_EQ(nullptr, pResp->GetPostActionResp("7"));
    EXPECT_EQ(nullptr, pResp->GetPostActionResp("07"));
    // The second AddNew left the entry twice in the list; both places went with it.
    EXPECT_EQ(3, pResp->GetPostActionRespLength());
}

TEST_F(StateTableTypesTest, TheEngineTellsDataEntriesApartByTheirClass)
{
    std::unique_ptr<StateActionListType> pList = Read<StateActionListType>(kStateAction);
    StateActionDataType* pData = pList->GetActionItem(0)->GetActionData();
    // The pointers are held as the common base type on purpose, so that the dynamic_casts below
    // are decided by the object's class at run time and not by the compiler.
    TypedDataContainer* pAmount = pData->GetData(0);
    TypedDataContainer* pCoin = pData->GetData(0)->GetDataList()->GetDataListItem(0);
    TypedDataContainer* pProcess =
        pData->GetData(0)->GetVarInput()->GetInputSource(0)->GetPreProcessData()->GetProcessData(0);
    EXPECT_NE(nullptr, dynamic_cast<StateActionDataEntryType*>(pAmount));
    EXPECT_NE(nullptr, dynamic_cast<ExtendableDataEntryType*>(pAmount));
    // A list item shares the extendable class with a data entry but is not one itself. Code that
    // tests for StateActionDataEntryType first can thus tell them apart.
    EXPECT_EQ(nullptr, dynamic_cast<StateActionDataEntryType*>(pCoin));
    EXPECT_NE(nullptr, dynamic_cast<ExtendableDataEntryType*>(pCoin));
    // A preprocessing entry is a simple entry without the extendable part, so a cast to the
    // extendable class must give null.
    EXPECT_EQ(nullptr, dynamic_cast<ExtendableDataEntryType*>(pProcess));
    EXPECT_NE(nullptr, dynamic_cast<SimpleDataEntryType*>(pProcess));
    // The type name is a text the object reports about itself and has to agree with the class the
    // casts find.
    EXPECT_EQ("StateActionDataEntryType", Str(pAmount->GetBaseType()));
    EXPECT_EQ("DataListItem", Str(pCoin->GetContainerName()));
}

TEST_F(StateTableTypesTest, DataEntriesReadBooleansByTheirFirstLetterAndMergeThemAsNumbersToo)
{
    struct Case
    {
        // One written value with the result of each of the two rules: reading goes by the first
        // letter or a "1", merging also accepts a number other than zero.
        const char* szValue;
        bool bRead;
        bool bMerged;
    };
    // The leading blank in " True" is skipped. "2" is where the rules part: a read gives false, a
    // merge gives true.
    const std::vector<Case> cases = {{"yes", true, true},   {" True", true, true}, {"t", true, true},
                                     {"1", true, true},     {"no", false, false},  {"0", false, false},
                                     {"false", false, false}, {"2", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szValue);
        std::unique_ptr<PreProcessDataEntryType> pEntry =
            Read<PreProcessDataEntryType>(std::string("<ProcessData Name=\"N\" RootData=\"") + c.szValue + "\"/>");
        EXPECT_EQ(c.bRead, pEntry->GetRootData());
        // Sets the opposite of the expected result first, so the merge must really write the
        // member; a merge that ignored the attribute would fail for every value.
        pEntry->SetRootData(!c.bMerged);
        Document pFeature = FromText(std::string("<PreProcessDataEntry RootData=\"") + c.szValue + "\"/>");
        ASSERT_TRUE(pEntry->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        EXPECT_EQ(c.bMerged, pEntry->GetRootData());
    }

    // A new entry lists every attribute, the booleans as "false", in one predicate.
    SimpleDataEntryType entry(false);
    // The predicate is compared to the blank: each value is followed by one, and the joining "and"
    // brings its own, hence the double blanks.
    EXPECT_EQ("@SourceType=''  and @Source=''  and @PreProcess=''  and @RootData='false'  and @ReadOnly='false'  "
              "and @ExtraData='' ",
              Str(entry.GetAttributeList()));
    EXPECT_EQ("Value=|SourceType=|Source=|PreProcess=|RootData=false|ReadOnly=false|ExtraData=", Properties(entry));
    DataListDataEntryType item(false);
    // The properties are those the list item class adds itself. The value and the source
    // attributes of its base classes are not among them, which is why Describer prints them
    // separately.
    EXPECT_EQ("Unused=|Name=|DataType=", Properties(item));
    ExtendableDataEntryType extendable(false);
    EXPECT_EQ("", Properties(extendable));
}

TEST_F(StateTableTypesTest, VariableInputsAppendTheirFeaturesInputsAndMakeOneAtTheirLength)
{
    std::unique_ptr<StateActionDataEntryType> pEntry = Read<StateActionDataEntryType>(
        "<Data Name=\"A\"><VarInput><InputSource><PreProcessRef>One</PreProcessRef></InputSource></VarInput></Data>");
    // Kept through the merge and the reset below to show that the entry goes on using the same
    // child object.
    VarInputType* pInput = pEntry->GetVarInput();
    ASSERT_NE(nullptr, pInput);
    Document pFeature = FromText("<StateActionDataEntry><VarInput><InputSource><PreProcessRef>Two</PreProcessRef>"
                                 "</InputSource></VarInput><DataList><DataListItem Name=\"I\"/></DataList>"
                                 "</StateActionDataEntry>");
    // The entry already has a variable input, so the feature's input is appended to it; the
    // DataList is missing and has to be made.
    ASSERT_TRUE(pEntry->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    // Frees the feature's document before the results are looked at, so anything still pointing
    // into it would show.
    pFeature.reset();
    ASSERT_EQ(2, pInput->GetInputSourceLength());
    EXPECT_EQ("Two", Str(pInput->GetInputSource(1)->GetPreProcessRef()));
    ASSERT_NE(nullptr, pEntry->GetDataList());
    // The list made during the merge reports Base, although the packet was merged for Lane.
    EXPECT_EQ("Base", Str(pEntry->GetDataList()->GetFeatureID()));
    ASSERT_NE(nullptr, pEntry->GetDataList()->GetDataListItem("I"));

    // At the length an empty input is made from the base data template.
    VarInputSourceType* pMade = pInput->GetInputSource(2);
    ASSERT_NE(nullptr, pMade) << Str(pInput->GetLastError());
    EXPECT_EQ(3, pInput->GetInputSourceLength());
    EXPECT_EQ("", Str(pMade->GetPreProcessRef()));
    // The length is now 3, so 4 lies past it and gives null; 3 would have made another input.
    EXPECT_EQ(nullptr, pInput->GetInputSource(4));

    // Reset keeps the child objects, emptied.
    pEntry->ResetDataMembers();
    // A pointer to the variable input taken before the reset is still the entry's own, but its
    // inputs are gone.
    EXPECT_EQ(pInput, pEntry->GetVarInput());
    EXPECT_EQ(0, pInput->GetInputSourceLength());
    EXPECT_EQ("", Str(pEntry->GetName()));
}

// The text a fresh load stores of each item, written from the item's dump without a document
// of its own, reads back to the same object as the text of the document that
// BuildAndReturnDataContent makes did: every kind of member, texts that need escapes in
// elements, attributes and CDATA sections, non-ASCII text and empty values. One writer
// serves object after object.
TEST_F(StateTableTypesTest, TheWrittenTextOfAnObjectReadsBackAsItsDumpedDocument)
{
    // Holds the markup characters, both quotes, the text that ends a CDATA section, a tab and a
    // line feed, UTF-8 characters of two, three and four bytes, and a blank at the end that a
    // trimming reader would lose. In an attribute, a tab or line feed written raw would come back
    // as a blank.
    const std::string strAwkward = "a&b<c>d\"e'f]]>g\th\ni \xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E ";
    std::unique_ptr<StateActionListType> pList = Read<StateActionListType>(kStateAction);
    pList->SetContainerName("StateAction");
    std::unique_ptr<ActionItemType> pAwkward(new ActionItemType(false));
    pAwkward->SetContainerName("PreStateTrigger");
    pAwkward->SetIndex(strAwkward.c_str());
    pAwkward->SetActionRef(strAwkward.c_str());
    pAwkward->AddDoc(strAwkward.c_str(), "1");
    // An empty text beside a filled one: the second Doc must survive as an element without
    // content.
    pAwkward->AddDoc("", "2");
    // The default value is spread over two CDATA sections, because "]]>" cannot stand inside one.
    // Joined, it reads <a b="1">x &amp; ]]> y</a>, and the &amp; stays as five characters since
    // references are not resolved there.
    std::unique_ptr<OptionsConfigDefType> pDefinition = Read<OptionsConfigDefType>(
        "<ConfigDef Name='X'><Type>xml</Type><XMLDefaultValue><![CDATA[<a b=\"1\">x &amp; ]]]]><![CDATA[> y</a>]]>"
        "</XMLDefaultValue><DefaultValue></DefaultValue></ConfigDef>");
    pDefinition->SetContainerName("ConfigDef");
    std::unique_ptr<OptionsConfigDefType> pAwkwardDefinition(new OptionsConfigDefType(false));
    pAwkwardDefinition->SetContainerName("ConfigDef");
    pAwkwardDefinition->SetName(strAwkward.c_str());
    pAwkwardDefinition->SetXMLDefaultValue(strAwkward.c_str());
    struct Case
    {
        // The object is borrowed from the pointers above, and make gives an empty object of the
        // same class to read the text into.
        const char* szName;
        TypedDataContainer* pObject;
        std::function<TypedDataContainer*()> make;
    };
    const std::vector<Case> cases = {
        {"every kind of entry", pList.get(), [] { return new StateActionListType(false); }},
        {"one item of the list", pList->GetActionItem("1"), [] { return new ActionItemType(false); }},
        {"escapes and non-ASCII", pAwkward.get(), [] { return new ActionItemType(false); }},
        {"a CDATA section", pDefinition.get(), [] { return new OptionsConfigDefType(false); }},
        {"escapes in a CDATA section", pAwkwardDefinition.get(), [] { return new OptionsConfigDefType(false); }},
    };
    const auto dumped = [](TypedDataContainer& object) {
        std::unique_ptr<XMLDataWrapper> pBuilt(object.BuildAndReturnDataContent());
        return pBuilt != nullptr ? pBuilt->GetBinaryXML(TRUE, false) : std::string("(none)");
    };
    // Reads a text into a new object and dumps that. Comparing these second dumps leaves out
    // harmless differences in spelling, such as which escape a writer chose, and keeps differences
    // in content.
    const auto reread = [&](const Case& c, const std::string& strText) {
        std::unique_ptr<TypedDataContainer> pReread(c.make());
        Document pDocument = FromText(strText);
        EXPECT_TRUE(pReread->LoadFromDataPacket(nullptr, pDocument.get(), false)) << strText;
        return dumped(*pReread);
    };
    // Declared outside the loops so that one writer handles every case twice; anything left from
    // one object would turn up in the next one's text.
    DataContentWriter writer;
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.szName);
            // The output starts out filled, so a writer that appended to it would produce a text
            // that does not load.
            std::string strText = "left over";
            ASSERT_TRUE(writer.Write(*c.pObject, strText));
            // The expected side goes through the dumped document and the other through the written
            // text; from there on both take the same path.
            EXPECT_EQ(reread(c, dumped(*c.pObject)), reread(c, strText)) << strText;
            EXPECT_EQ("", Str(c.pObject->GetLastError()));
        }
    }
    std::unique_ptr<TypedDataContainer> pReread(new StateActionListType(false));
    std::string strText;
    ASSERT_TRUE(writer.Write(*pList, strText));
    Document pDocument = FromText(strText);
    ASSERT_TRUE(pReread->LoadFromDataPacket(nullptr, pDocument.get(), false));
    // Compares through the accessors as well, since a member missing from the dumps would go
    // unnoticed in a comparison of dumps.
    EXPECT_EQ(Describe(*pList), Describe(static_cast<StateActionListType&>(*pReread))) << strText;

    // Where no element can have the object's name, BuildAndReturnDataContent gives no loaded
    // document: nothing is written, and the object records no error.
    for (const char* szName : {"two words", "", "p:refix"})
    {
        // A blank within the name, no name at all, and a prefix that is bound to no namespace:
        // none of them can name an element here.
        SCOPED_TRACE(szName);
        ActionItemType unnamed(false);
        unnamed.SetContainerName(szName);
        unnamed.SetActionRef("x");
        std::unique_ptr<XMLDataWrapper> pBuilt(unnamed.BuildAndReturnDataContent());
        // Either outcome counts as no document, so callers have to check for null and then for
        // Loaded.
        EXPECT_TRUE(pBuilt == nullptr || !pBuilt->Loaded());
        strText = "left over";
        // A refusal returns false and also empties the output, so old text cannot be taken for the
        // result.
        EXPECT_FALSE(writer.Write(unnamed, strText));
        EXPECT_EQ("", strText);
        EXPECT_EQ("", Str(unnamed.GetLastError()));
    }
    // The writer has to be usable after refusals; the same object it wrote earlier is written
    // again.
    ASSERT_TRUE(writer.Write(*pAwkward, strText));
    EXPECT_NE(std::string::npos, strText.find("PreStateTrigger"));

    // A character XML cannot carry would make a text no parser loads: nothing is written.
    for (const char* szValue : {"a\x01b", "\x1b[0m", "a\xEF\xBF\xBE"})
    {
        SCOPED_TRACE(szValue);
        ActionItemType uncarried(false);
        uncarried.SetContainerName("ActionItem");
        // The setter takes the value as it is; the check is made when the object is written.
        uncarried.SetActionRef(szValue);
        strText = "left over";
        EXPECT_FALSE(writer.Write(uncarried, strText));
        EXPECT_EQ("", strText);
    }
    ASSERT_TRUE(writer.Write(*pAwkward, strText));
}

// A CDATA section cannot hold a carriage return: a parser reads it back as a line feed, and
// no reference stands for one inside the section. An object whose CDATA member holds one
// is not written, so its stored text never reads back changed; the member's other texts,
// and a carriage return in element text or an attribute, are carried.
TEST_F(StateTableTypesTest, ACarriageReturnInACDataMemberIsRefusedRatherThanReadBackAsALineFeed)
{
    DataContentWriter writer;
    for (const char* szValue : {"a\rb", "a\r\nb", "\r", "x]]>\ry"})
    {
        // Prints the value with its control characters escaped, as a raw carriage return would
        // garble the trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(szValue)));
        OptionsConfigDefType definition(false);
        definition.SetContainerName("ConfigDef");
        definition.SetName("X");
        definition.SetXMLDefaultValue(szValue);
        std::string strText = "left over";
        // The return is refused wherever it stands: between letters, before a line feed, alone, or
        // right after a "]]>" that forces the section to be split.
        EXPECT_FALSE(writer.Write(definition, strText));
        EXPECT_EQ("", strText);
    }

    OptionsConfigDefType definition(false);
    definition.SetContainerName("ConfigDef");
    // In an attribute and in element text a carriage return can be written as a character
    // reference, so these two members keep theirs. The CDATA member gets a line feed, which a
    // section can hold.
    definition.SetName("a\rb");
    definition.SetDefaultValue("c\rd");
    definition.SetXMLDefaultValue("e\nf");
    std::string strText;
    // The same writer follows four refusals with a complete text.
    ASSERT_TRUE(writer.Write(definition, strText));
    std::unique_ptr<OptionsConfigDefType> pReread(new OptionsConfigDefType(false));
    Document pDocument = FromText(strText);
    ASSERT_TRUE(pReread->LoadFromDataPacket(nullptr, pDocument.get(), false)) << strText;
    // Comparing the members themselves shows that neither return became a line feed or a blank on
    // the way.
    EXPECT_EQ("a\rb", Str(pReread->GetName()));
    EXPECT_EQ("c\rd", Str(pReread->GetDefaultValue()));
    EXPECT_EQ("e\nf", Str(pReread->GetXMLDefaultValue()));
}

} // namespace ConfigTypesTesting

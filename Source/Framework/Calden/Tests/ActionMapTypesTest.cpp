// The action map document: loading by name from a base and a feature packet, the handlers
// with their parameters in order, the worker classes in order with features appending,
// both dumps read again, and what the handler and its parameters do apart from the
// pattern (their plain texts, properties and predicates).
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "AbstractMethodDefType.h"
#include "BasicClassFactoryType.h"
#include "StateActionDefType.h"
#include "StateActionHandlerType.h"
#include "StateActionMapType.h"
#include "StateActionParameterType.h"
#include "StateActionParametersListType.h"
#include "StateClassFactoryType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// Carries the repeats the tests rely on: a second Act handler, and a second Amount parameter with
// another data type. Amount also has one Doc before and one after its other elements, to show that
// texts are gathered in order wherever they stand. The root has no FeatureID, and its content is
// expected to belong to "Base".
const char* const kBaseMap = R"(<StateActionDef>
  <ActionMap>
    <ActionHandler ActionID="Act" PreProcessor="yes">
      <ClassName>Till</ClassName>
      <Doc>opens the till</Doc>
      <Method>Open</Method>
      <Parameters>
        <Parameter Name="Amount"><Doc>in cents</Doc><DataType>LONG</DataType><DefaultValue>0</DefaultValue>
          <Doc>never negative</Doc></Parameter>
        <Parameter Name="Drawer"><DataType>integer</DataType></Parameter>
        <Parameter Name="Amount"><DataType>STRING</DataType></Parameter>
      </Parameters>
    </ActionHandler>
    <!-- the second Act is refused -->
    <ActionHandler ActionID="Act"><ClassName>Other</ClassName><Method>Never</Method></ActionHandler>
    <ActionHandler ActionID="Close"><ClassName>Till</ClassName><Method>Close</Method></ActionHandler>
  </ActionMap>
  <ClassFactory>
    <Class><ClassName>Till</ClassName><ClassFactoryName>CreateTill</ClassFactoryName>
      <FactoryLoaderName>TillWorkers.dll</FactoryLoaderName><InitializationString>drawers=2</InitializationString></Class>
    <Class><ClassName>Scale</ClassName><ClassFactoryName>CreateScale</ClassFactoryName>
      <FactoryLoaderName>ScaleWorkers.dll</FactoryLoaderName></Class>
  </ClassFactory>
</StateActionDef>)";

// Covers the three ways a feature touches the document: Weigh is a new key, Close replaces a held
// key, and the Till class repeats a base entry word for word to show that the class list is not
// keyed.
const char* const kFeatureMap = R"(<StateActionDef FeatureID="Express">
  <ActionMap>
    <ActionHandler ActionID="Weigh"><ClassName>Scale</ClassName><Method>Weigh</Method></ActionHandler>
    <ActionHandler ActionID="Close" MergeAction="REPLACE"><ClassName>Till</ClassName><Method>CloseFast</Method>
    </ActionHandler>
  </ActionMap>
  <ClassFactory>
    <Class><ClassName>Till</ClassName><ClassFactoryName>CreateTill</ClassFactoryName>
      <FactoryLoaderName>TillWorkers.dll</FactoryLoaderName><InitializationString>drawers=2</InitializationString></Class>
    <Class><ClassName>Printer</ClassName><ClassFactoryName>CreatePrinter</ClassFactoryName>
      <FactoryLoaderName>PrintWorkers.dll</FactoryLoaderName></Class>
  </ClassFactory>
</StateActionDef>)";

// The plain texts of a handler or a parameter, joined by ",".
template <class T>
std::string ActionMapTypesDocs(T& object)
{
    std::string strDocs;
    // The length bounds the loop because GetDoc is not a pure read: asking for a position past the
    // end makes the list grow, and the description would then change what it describes.
    for (int i = 0; i < object.GetDocLength(); ++i)
        strDocs += (i > 0 ? "," : "") + std::string(object.GetDoc(i));
    return strDocs;
}

// Everything the engine and client read of an action map document, in list order.
std::string Describe(StateActionDefType& root)
{
    // Each handler, parameter and class ends in one line break, so the number of lines equals the
    // number of entries. The dump test counts on this.
    std::ostringstream out;
    if (StateActionMapType* pMap = root.GetActionMap())
    {
        for (int i = 0; i < pMap->GetActionHandlerLength(); ++i)
        {
            StateActionHandlerType& handler = *pMap->GetActionHandler(i);
            // Properties covers just the handler's own ActionID and PreProcessor. The class name
            // and method belong to its base type, so they are written out separately here; a
            // difference in them would otherwise go unseen.
            out << "Handler " << Properties(handler) << " " << handler.GetClassName() << "." << handler.GetMethod()
                << " ActionMapTypesDocs=" << ActionMapTypesDocs(handler) << "\n";
            StateActionParametersListType* pParameters = handler.GetParameters();
            // A handler without a Parameters element returns null here, as Close does, so the
            // pointer is tested before the length is asked for.
            for (int p = 0; pParameters != nullptr && p < pParameters->GetParameterLength(); ++p)
                out << " Parameter " << Properties(*pParameters->GetParameter(p))
                    << " ActionMapTypesDocs=" << ActionMapTypesDocs(*pParameters->GetParameter(p)) << "\n";
        }
    }
    if (StateClassFactoryType* pFactory = root.GetClassFactory())
    {
        for (int i = 0; i < pFactory->GetClassLength(); ++i)
            out << "Class " << Properties(*pFactory->GetClass(i)) << "\n";
    }
    return out.str();
}

// Returns the ids by position, which is what shows whether a replaced handler kept its place.
std::vector<std::string> ActionIDs(StateActionMapType& map)
{
    std::vector<std::string> vIDs;
    for (int i = 0; i < map.GetActionHandlerLength(); ++i)
        vIDs.push_back(std::string(map.GetActionHandler(i)->GetActionID()));
    return vIDs;
}

class ActionMapTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(ActionMapTypesTest, TheDocumentLoadsByNameAndFeaturesAddHandlersAndAppendClasses)
{
    // The packets are merged in the order given, the base first and the feature over it.
    std::unique_ptr<StateActionDefType> pRoot = LoadByName<StateActionDefType>("Actions", {kBaseMap, kFeatureMap});
    StateActionMapType* pMap = pRoot->GetActionMap();
    // ASSERT instead of EXPECT where the pointer is used next: a null then ends the test with a
    // message and not with a crash.
    ASSERT_NE(nullptr, pMap);
    EXPECT_EQ("ActionMap", Str(pMap->GetContainerName()));

    // The first Act stays; the second is refused once.
    StateActionHandlerType* pAct = pMap->GetActionHandler("Act");
    ASSERT_NE(nullptr, pAct);
    EXPECT_EQ("Till", Str(pAct->GetClassName()));
    EXPECT_EQ("Open", Str(pAct->GetMethod()));
    EXPECT_TRUE(pAct->GetPreProcessor());
    EXPECT_EQ("opens the till", Str(pAct->GetDoc(0)));
    // The refusal comes from the base packet, and its number and text are still on the map after
    // the feature has been merged.
    EXPECT_EQ(-2, pMap->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for ActionHandler, Index = Act", Str(pMap->GetLastError()));
    // The line break in the searched text pins the end of the message, so a longer index that
    // starts with "Act" would not be counted.
    EXPECT_EQ(1u, Count(IssueLog(), "Duplicate Index for ActionHandler, Index = Act\n")) << IssueLog();
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=ActionMap] Feature = Base; Msg=Duplicate Index for ActionHandler"))
        << IssueLog();
    // Keys must match exactly: neither another case nor a trailing blank finds the handler.
    EXPECT_EQ(nullptr, pMap->GetActionHandler("act"));
    EXPECT_EQ(nullptr, pMap->GetActionHandler("Act "));

    // Parameters in element order, each found by its exact name; the second Amount is refused.
    StateActionParametersListType* pParameters = pAct->GetParameters();
    ASSERT_NE(nullptr, pParameters);
    // Three Parameter elements, of which the second Amount is refused, leave two.
    ASSERT_EQ(2, pParameters->GetParameterLength());
    StateActionParameterType* pAmount = pParameters->GetParameter(0);
    EXPECT_EQ(pAmount, pParameters->GetParameter("Amount"));
    EXPECT_EQ("DataType=LONG|DefaultValue=0|Name=Amount", Properties(*pAmount));
    EXPECT_EQ("in cents,never negative", ActionMapTypesDocs(*pAmount));
    // The data type is kept as it was written, "integer" here against "LONG" above, and a missing
    // DefaultValue reads as an empty text.
    EXPECT_EQ("DataType=integer|DefaultValue=|Name=Drawer", Properties(*pParameters->GetParameter(1)));
    // Position 2 equals the length. A list with keys answers null there, unlike the class list,
    // which makes a new entry at its length when it can be changed.
    EXPECT_EQ(nullptr, pParameters->GetParameter(2));
    EXPECT_EQ(nullptr, pParameters->GetParameter("amount"));
    EXPECT_EQ("Duplicate Index for Parameter, Index = Amount", Str(pParameters->GetLastError()));
    // This is the handler the feature put in place of the base's Close, and it brings no
    // Parameters element.
    EXPECT_EQ(nullptr, pMap->GetActionHandler("Close")->GetParameters());

    // The feature adds Weigh at the end and replaces Close where it stood.
    EXPECT_EQ((std::vector<std::string>{"Act", "Close", "Weigh"}), ActionIDs(*pMap));
    EXPECT_EQ("CloseFast", Str(pMap->GetActionHandler("Close")->GetMethod()));
    EXPECT_EQ("Express", Str(pMap->GetActionHandler("Weigh")->GetFeatureID()));
    EXPECT_EQ("Scale", Str(pMap->GetActionHandler("Weigh")->GetClassName()));

    // The worker classes in order, the feature's appended after them, its repeat kept.
    StateClassFactoryType* pFactory = pRoot->GetClassFactory();
    ASSERT_NE(nullptr, pFactory);
    EXPECT_EQ("ClassFactory", Str(pFactory->GetContainerName()));
    // Two classes from the base and two from the feature. Were the list keyed by ClassName, the
    // repeated Till would be refused and only three would remain.
    ASSERT_EQ(4, pFactory->GetClassLength());
    const std::vector<std::string> vClasses = {
        "ClassName=Till|ClassFactoryName=CreateTill|FactoryLoaderName=TillWorkers.dll|InitializationString=drawers=2",
        "ClassName=Scale|ClassFactoryName=CreateScale|FactoryLoaderName=ScaleWorkers.dll|InitializationString=",
        "ClassName=Till|ClassFactoryName=CreateTill|FactoryLoaderName=TillWorkers.dll|InitializationString=drawers=2",
        "ClassName=Printer|ClassFactoryName=CreatePrinter|FactoryLoaderName=PrintWorkers.dll|InitializationString="};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vClasses[static_cast<size_t>(i)], Properties(*pFactory->GetClass(i))) << i;
    EXPECT_EQ("Class", Str(pFactory->GetClass(3)->GetContainerName()));
    EXPECT_EQ(nullptr, pFactory->GetClass(-1));
    // Uses 5, not 4, because 4 is the length, the one position at which a class list that can be
    // changed creates an entry.
    EXPECT_EQ(nullptr, pFactory->GetClass(5));

    // A document loaded by name is read-only throughout.
    for (TypedDataContainer* pObject : std::vector<TypedDataContainer*>{
             pRoot.get(), pMap, pAct, pParameters, pAmount, pFactory, pFactory->GetClass(0)})
        ExpectReadOnly(*pObject);
}

TEST_F(ActionMapTypesTest, BothDumpsOfTheMergedDocumentReadAgainToTheSameMembers)
{
    std::unique_ptr<StateActionDefType> pRoot = LoadByName<StateActionDefType>("Actions", {kBaseMap, kFeatureMap});
    // Three handlers, the two parameters of Act and four classes make nine lines. Checking this
    // first keeps the comparison below from passing on two equally empty descriptions.
    ASSERT_EQ(9u, Count(Describe(*pRoot), "\n")) << Describe(*pRoot);
    ExpectDumpsReadAgain(*pRoot, [](StateActionDefType& root) { return Describe(root); });
}

TEST_F(ActionMapTypesTest, MissingChildElementsLeaveNullGettersAndFeaturesBringThem)
{
    // The lower-case "actionmap" is not taken for an ActionMap, so that getter stays null, while
    // the ClassFactory the base lacks arrives with the second packet.
    std::unique_ptr<StateActionDefType> pRoot = LoadByName<StateActionDefType>(
        "Actions", {"<StateActionDef><actionmap/></StateActionDef>",
                    "<StateActionDef><ClassFactory><Class><ClassName>Till</ClassName></Class></ClassFactory>"
                    "</StateActionDef>"});
    EXPECT_EQ(nullptr, pRoot->GetActionMap());
    ASSERT_NE(nullptr, pRoot->GetClassFactory());
    ASSERT_EQ(1, pRoot->GetClassFactory()->GetClassLength());
    EXPECT_EQ("Till", Str(pRoot->GetClassFactory()->GetClass(0)->GetClassName()));

    std::unique_ptr<StateActionDefType> pBare = LoadByName<StateActionDefType>(
        "Bare", {"<StateActionDef><ActionMap><ActionHandler ActionID=\"A\"/></ActionMap></StateActionDef>"});
    EXPECT_EQ(nullptr, pBare->GetClassFactory());
    ASSERT_NE(nullptr, pBare->GetActionMap());
    // A handler with nothing but its ActionID is still kept and can be found.
    EXPECT_NE(nullptr, pBare->GetActionMap()->GetActionHandler("A"));

    // Reset keeps the child objects, emptied.
    pRoot->ResetDataMembers();
    ASSERT_NE(nullptr, pRoot->GetClassFactory());
    EXPECT_EQ(0, pRoot->GetClassFactory()->GetClassLength());
}

TEST_F(ActionMapTypesTest, TheClassListMakesAnEmptyEntryFromTheTemplateAtItsLength)
{
    // Uses Read because the test changes the object; a document loaded by name is read-only.
    std::unique_ptr<StateActionDefType> pRoot = Read<StateActionDefType>(kBaseMap);
    StateClassFactoryType* pFactory = pRoot->GetClassFactory();
    // The base map has two classes, so position 2 is exactly the length and the getter appends an
    // entry. It returns the entry held by the list, so the change made through it below reaches
    // the document that is built.
    BasicClassFactoryType* pMade = pFactory->GetClass(2);
    ASSERT_NE(nullptr, pMade) << Str(pFactory->GetLastError());
    EXPECT_EQ(3, pFactory->GetClassLength());
    EXPECT_EQ("Class", Str(pMade->GetContainerName()));
    EXPECT_EQ("Base", Str(pMade->GetFeatureID()));
    EXPECT_EQ("ClassName=|ClassFactoryName=|FactoryLoaderName=|InitializationString=", Properties(*pMade));
    // With three entries now, position 4 is one past the place where an entry would be made. It
    // gives null and the length does not move.
    EXPECT_EQ(nullptr, pFactory->GetClass(4));
    EXPECT_EQ(3, pFactory->GetClassLength());

    // The entry is written with the others and read back as a "Class".
    pMade->SetClassName("Drawer");
    StateActionDefType reread(false);
    // The document built is handed to the caller, who must delete it. Loading it into a second
    // object proves the entry was really written and not just held in memory.
    std::unique_ptr<XMLDataWrapper> pBuilt(pRoot->BuildAndReturnDataContent());
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pBuilt.get(), false));
    ASSERT_EQ(3, reread.GetClassFactory()->GetClassLength()) << Text(pBuilt.get());
    EXPECT_EQ("Drawer", Str(reread.GetClassFactory()->GetClass(2)->GetClassName()));
}

TEST_F(ActionMapTypesTest, HandlersAndParametersKeepPlainTextsAndDescribeThemselvesAsTheyDepart)
{
    // A new handler: its own attributes only, and its base's texts in reading and dumps.
    StateActionHandlerType handler(false);
    // The text is compared to the character: each term ends in a blank and the joining word brings
    // its own, which gives two blanks before "and" and one at the very end.
    EXPECT_EQ("@ActionID=''  and @PreProcessor='false' ", Str(handler.GetAttributeList()));
    EXPECT_EQ("ActionID=|PreProcessor=false", Properties(handler));
    EXPECT_EQ("ActionID=|PreProcessor=false", Attributes(handler));
    EXPECT_EQ("StateActionHandlerType", Str(handler.GetBaseType()));
    AbstractMethodDefType method(false);
    // The base type alone reports ClassName and Method, the two members that Properties leaves out
    // for the handler above.
    EXPECT_EQ("ClassName=|Method=", Properties(method));
    EXPECT_EQ("", Str(method.GetAttributeList()));
    EXPECT_EQ("AbstractMethod", Str(method.GetContainerName()));

    // The plain texts fill up to the position asked for.
    std::unique_ptr<StateActionHandlerType> pHandler = Read<StateActionHandlerType>(
        "<ActionHandler ActionID=\"Act\" PreProcessor=\"2\"><Doc>one</Doc><ClassName>A</ClassName>"
        "<ClassName>B</ClassName><Doc>one</Doc></ActionHandler>");
    // A flag read from a document does not take "2" as true. Merging the same value further down
    // does.
    EXPECT_FALSE(pHandler->GetPreProcessor());
    // The element appears twice and the later one wins.
    EXPECT_EQ("B", Str(pHandler->GetClassName()));
    // Equal texts are both kept, since this list has no keys.
    ASSERT_EQ(2, pHandler->GetDocLength());
    // With two texts held, asking for position 4 adds empty ones at 2, 3 and 4. The length becomes
    // 5, hence the four commas in the joined text.
    EXPECT_EQ("", Str(pHandler->GetDoc(4)));
    EXPECT_EQ("one,one,,,", ActionMapTypesDocs(*pHandler));
    // A negative position returns an empty text too, but adds nothing.
    EXPECT_EQ("", Str(pHandler->GetDoc(-1)));
    EXPECT_EQ(5, pHandler->GetDocLength());

    // A feature appends its texts, takes the texts it has, and reads the flag as a number too.
    pHandler->ClearDoc();
    pHandler->AddNewDoc("own");
    Document pFeature = FromText("<StateActionHandler PreProcessor=\"2\"><Method>Run</Method><Doc>f1</Doc>"
                                 "<Doc>f2</Doc><Parameters><Parameter Name=\"Q\"><Doc>d</Doc></Parameter>"
                                 "</Parameters></StateActionHandler>");
    // An element that the feature has takes over, one that it lacks keeps the old value: Method
    // becomes "Run", while ClassName stays "B" and ActionID stays "Act".
    ASSERT_TRUE(pHandler->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    // The feature's document is released before the checks, so merged texts and the new parameter
    // must not depend on it any longer.
    pFeature.reset();
    EXPECT_EQ("own,f1,f2", ActionMapTypesDocs(*pHandler));
    EXPECT_TRUE(pHandler->GetPreProcessor());
    EXPECT_EQ("B", Str(pHandler->GetClassName()));
    EXPECT_EQ("Run", Str(pHandler->GetMethod()));
    EXPECT_EQ("Act", Str(pHandler->GetActionID()));
    ASSERT_NE(nullptr, pHandler->GetParameters());
    StateActionParameterType* pQ = pHandler->GetParameters()->GetParameter("Q");
    ASSERT_NE(nullptr, pQ);
    EXPECT_EQ("@Name='Q' ", Str(pQ->GetAttributeList()));
    EXPECT_EQ("Name=Q", Attributes(*pQ));
    EXPECT_EQ("d", Str(pQ->GetDoc(0)));

    // Both dumps write the base's texts first, then the texts and the parameters.
    const std::string strDump = Dump(*pHandler);
    const size_t nClass = strDump.find("<ClassName>B</ClassName>");
    const size_t nMethod = strDump.find("<Method>Run</Method>");
    const size_t nDoc = strDump.find("<Doc>own</Doc>");
    // Searched without the closing bracket, so that attributes on the element would not hide it. A
    // single "<Parameter " does not match, because of the final "s".
    const size_t nParameters = strDump.find("<Parameters");
    ASSERT_NE(std::string::npos, nParameters) << strDump;
    // Checking the last position against npos is enough. npos is the largest value of its type, so
    // a text that was not found could not be smaller than nParameters, and the chain of
    // comparisons would fail.
    EXPECT_TRUE(nClass < nMethod && nMethod < nDoc && nDoc < nParameters) << strDump;

    // Changing the action id leaves the map's key as it was.
    std::unique_ptr<StateActionMapType> pMap = Read<StateActionMapType>(
        "<StateActionMap><ActionHandler ActionID=\"Act\"/></StateActionMap>");
    // The key was filed when the document was read. The setter changes the member alone, so the
    // entry keeps answering to "Act".
    pMap->GetActionHandler("Act")->SetActionID("Other");
    EXPECT_NE(nullptr, pMap->GetActionHandler("Act"));
    EXPECT_EQ(nullptr, pMap->GetActionHandler("Other"));
}

} // namespace ConfigTypesTesting

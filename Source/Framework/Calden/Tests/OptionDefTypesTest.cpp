// The records of one option definition: reading a whole "ConfigDef" and its lookups by
// key, duplicate keys, the two rules for booleans, feature merges, both dumps, write-back
// of keys and CDATA text, copies, and what every record class lists about itself.
#include "ConfigTypesTestFixture.h"

#include <functional>

#include "ChoiceConstraintType.h"
#include "ConfigSchemaDefType.h"
#include "ConstraintType.h"
#include "InValidOptionRefListType.h"
#include "InValidOptionRefType.h"
#include "LinkedOptionListType.h"
#include "LinkedOptionType.h"
#include "OptionsConfigDefType.h"
#include "ReferenceListConstraintType.h"
#include "ReferenceListType.h"
#include "ReferenceType.h"
#include "TestInValidOptionType.h"
#include "ValidationDefType.h"
#include "XMLDataListDefType.h"

namespace ConfigTypesTesting
{
namespace
{

// The tests state values that these two files must hold, so an edit to either XML file means
// changing the expectations here too. The first is loaded whole; the second is merged over it as
// the feature "Lane".
const char* const kOptionDefTypesDefinition = "../Config/OptionDef.xml";
const char* const kLaneDefinition = "../Config/OptionDefLane.xml";
// Compared byte for byte with what the definition yields. It mixes double and single quotes around
// attributes, so a parse and rewrite of the markup that evened out the quotes would show up as a
// difference.
const char* const kXMLDefault = "<Lanes><Lane Id=\"1\" Mode='express'>Fast and light</Lane></Lanes>";

// The static helpers work on whatever record they are handed. IssueLines is a normal member
// because it reads the issue log of the running test.
class OptionDefTypesTest : public ConfigTypesTest
{
protected:
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed load the caller therefore still gets the record
    // and carries on with it.
    static std::unique_ptr<OptionsConfigDefType> LoadDefinition()
    {
        // The flag false makes a record meant to be filled from a document; true, as used further
        // down, makes one that is built up by hand.
        std::unique_ptr<OptionsConfigDefType> pDefinition(new OptionsConfigDefType(false));
        EXPECT_TRUE(pDefinition->LoadFromFile(nullptr, kOptionDefTypesDefinition, false)) << Str(pDefinition->GetLastError());
        return pDefinition;
    }

    // "Name=value" of every entry GetProperties lists, joined by "|".
    static std::string Properties(TypedDataContainer& record)
    {
        // The text follows the order in which GetProperties lists its entries, so a comparison
        // with it checks order as well as values. Booleans appear as "true" or "false", as in
        // "OptionName=BagCount|Value=1|ForceOverride=false".
        ParameterList list;
        record.GetProperties(list);
        std::string strResult;
        for (unsigned int i = 0; i < list.size(); ++i)
            strResult += (i > 0 ? "|" : "") + Str(list.ItemData(i)->ElementName) + "=" + Str(list.ItemData(i)->strValue);
        return strResult;
    }

    // Every position is dereferenced, so the constraint must hold no null choice. The bound has to
    // stay below the length: GetChoice at exactly the length can append a new choice, as the test
    // on made choices shows, and the loop would then never catch up.
    static std::vector<std::string> ChoiceValues(ConstraintType& constraint)
    {
        std::vector<std::string> vValues;
        for (int i = 0; i < constraint.GetChoiceLength(); ++i)
            vValues.push_back(constraint.GetChoice(i)->GetValue());
        return vValues;
    }

    // Counts occurrences of the text, not lines. The search resumes one character after each hit,
    // so overlapping matches count too: "aa" is found twice in "aaa". Callers that mean a whole
    // line pass it with its closing line break.
    size_t IssueLines(const std::string& strMessage)
    {
        const std::string strLog = IssueLog();
        size_t nCount = 0;
        for (size_t nPos = strLog.find(strMessage); nPos != std::string::npos; nPos = strLog.find(strMessage, nPos + 1))
            ++nCount;
        return nCount;
    }
};

} // namespace

// Each nested record is checked with ASSERT before it is dereferenced where a missing one would
// otherwise crash the run and hide the remaining results.
TEST_F(OptionDefTypesTest, ADefinitionReadsEveryMemberAndAnswersLookupsByTypeValueAndIndex)
{
    std::unique_ptr<OptionsConfigDefType> pDefinition = LoadDefinition();
    OptionsConfigDefType& definition = *pDefinition;
    EXPECT_EQ("ExpressLaneLimit", Str(definition.GetName()));
    EXPECT_EQ("integer", Str(definition.GetType()));
    EXPECT_EQ("10", Str(definition.GetDefaultValue()));
    EXPECT_EQ(kXMLDefault, Str(definition.GetXMLDefaultValue()));
    EXPECT_EQ("SystemEvent", Str(definition.GetOnValidationFailed()));
    EXPECT_EQ("Store", Str(definition.GetTargetLevel()));
    EXPECT_TRUE(definition.GetAllowReload());
    // The text "2" is false when read but true when merged; the feature merge test relies on the
    // same element to show the other result.
    EXPECT_FALSE(definition.GetAllowRelease()); // "2"
    EXPECT_TRUE(definition.GetMustBeSetInConfiguration()); // "Yes"
    EXPECT_FALSE(definition.GetHidden());
    EXPECT_FALSE(definition.GetRebootRequired()); // absent

    // Constraints by Type, exactly.
    ASSERT_EQ(4, definition.GetConstraintLength());
    EXPECT_EQ("50", Str(definition.GetConstraint("Numeric")->GetMaxValue()));
    EXPECT_EQ("2", Str(definition.GetConstraint("Length")->GetMaxLength()));
    // Keys are compared with their case, so "numeric" does not find "Numeric".
    EXPECT_EQ(nullptr, definition.GetConstraint("numeric"));
    // The key and the position lead to the same object, not to two copies, so a change made
    // through one is seen through the other.
    EXPECT_EQ(definition.GetConstraint("Length"), definition.GetConstraint(1));
    ConstraintType* pEnumeration = definition.GetConstraint("Enumeration");
    ASSERT_NE(nullptr, pEnumeration);
    // The outer parentheses keep the macro from taking the commas of the braced list as separators
    // between its own arguments.
    EXPECT_EQ((std::vector<std::string>{"10", "15", "20"}), ChoiceValues(*pEnumeration));
    // Within a constraint the element is called "Choice", although a ChoiceConstraintType standing
    // alone names itself "ChoiceConstraint". Writers depend on the name being switched.
    EXPECT_EQ("Choice", Str(pEnumeration->GetChoice(2)->GetContainerName()));
    EXPECT_EQ("Twenty", Str(pEnumeration->GetChoice(2)->GetDisplay()));

    ConstraintType* pReferences = definition.GetConstraint("ReferenceList");
    ASSERT_NE(nullptr, pReferences);
    ASSERT_EQ(1, pReferences->GetReferenceListConstraintLength());
    ReferenceListConstraintType* pEntry = pReferences->GetReferenceListConstraint(0);
    EXPECT_EQ("Small basket", Str(pEntry->GetDisplay()));
    ReferenceListType* pList = pEntry->GetReferenceList();
    ASSERT_NE(nullptr, pList);
    ASSERT_EQ(2, pList->GetReferenceLength());
    EXPECT_EQ("OptionName=BasketSize|Value=Small|ForceOverride=true", Properties(*pList->GetReference(0)));
    EXPECT_EQ("OptionName=BagCount|Value=1|ForceOverride=false", Properties(*pList->GetReference(1)));
    ASSERT_NE(nullptr, pReferences->GetSchemaDef());
    EXPECT_EQ("SchemaFile=Lanes.xsd|RootElementType=LanesType|RootElementName=Lanes",
              Properties(*pReferences->GetSchemaDef()));
    ASSERT_NE(nullptr, pReferences->GetXMLDataListDef());
    EXPECT_EQ("//Lane[@Mode=\"express\"]", Str(pReferences->GetXMLDataListDef()->GetParentQuery()));

    // Invalid values by Value, linked options by Index.
    ASSERT_NE(nullptr, definition.GetValidationDef());
    InValidOptionRefListType* pInvalid = definition.GetValidationDef()->GetInValidOptionRefList();
    ASSERT_NE(nullptr, pInvalid);
    InValidOptionRefType* pZero = pInvalid->GetInValidOptionRef("0");
    ASSERT_NE(nullptr, pZero);
    // The key attribute comes last in the list, after the members kept as elements. The same holds
    // for Name, Type and Index in the other keyed records.
    EXPECT_EQ("FailedAction=SetNewDefault|NewDefault=5|Value=0", Properties(*pZero));
    ASSERT_EQ(2, pZero->GetTestInValidOptionLength());
    EXPECT_EQ("OptionName=LaneOpen|Value=true", Properties(*pZero->GetTestInValidOption(1)));
    // "5" does occur in the entry for "0", but as its NewDefault. The lookup considers the key
    // Value alone.
    EXPECT_EQ(nullptr, pInvalid->GetInValidOptionRef("5"));

    LinkedOptionListType* pLinked = definition.GetLinkedOptionList();
    ASSERT_NE(nullptr, pLinked);
    ASSERT_EQ(2, pLinked->GetLinkedOptionLength());
    // The placeholder %s comes back as plain text; reading the definition fills nothing in.
    EXPECT_EQ("//Sign[@Limit='%s']/Text", Str(pLinked->GetLinkedOption("1")->GetTargetValueQuery()));
    EXPECT_EQ("ExpressLaneLight", Str(pLinked->GetLinkedOption("2")->GetOptionName()));
    EXPECT_EQ(nullptr, pLinked->GetLinkedOption("3"));
    // A string argument is looked up as an Index, an integer as a position counted from 0. So "2"
    // finds the second entry, while 2 equals the length and gives null without adding an entry,
    // unlike GetChoice on a constraint built by hand.
    EXPECT_EQ(nullptr, pLinked->GetLinkedOption(2));
}

// A duplicate key is not a load failure. The load returns true, the later entry is dropped, and
// the error stays on the record that owns the list, with one matching line in the issue log.
TEST_F(OptionDefTypesTest, ASecondEntryOfOneKeyLeavesTheFirstAndIsReportedOnce)
{
    // pReporter is the record that holds the list, which need not be the one that was loaded. It
    // is borrowed from the loaded object and is valid only while that object lives.
    struct Outcome
    {
        TypedDataContainer* pReporter;
        int nCount;
        std::string strKept;
    };
    // make hands over a new object that the caller must own. outcome casts the object back with
    // static_cast, so both functions of one row have to name the same class; nothing checks this
    // at run time.
    struct Case
    {
        const char* szXML;
        std::function<TypedDataContainer*()> make;
        std::function<Outcome(TypedDataContainer&)> outcome;
        const char* szMessage;
        const char* szContainer;
    };
    const std::vector<Case> cases = {
        {R"(<ConfigDef Name="X"><Constraint Type="Numeric"><MaxValue>first</MaxValue></Constraint>
              <Constraint Type="Numeric"><MaxValue>second</MaxValue></Constraint></ConfigDef>)",
         [] { return new OptionsConfigDefType(false); },
         [](TypedDataContainer& o) {
             OptionsConfigDefType& d = static_cast<OptionsConfigDefType&>(o);
             return Outcome{&d, d.GetConstraintLength(), Str(d.GetConstraint("Numeric")->GetMaxValue())};
         },
         "Duplicate Index for Constraint, Index = Numeric", "ConfigDef"},
        {R"(<ValidationDef><InValidOptionRefList>
              <InValidOptionRef Value="0"><NewDefault>first</NewDefault></InValidOptionRef>
              <InValidOptionRef Value="0"><NewDefault>second</NewDefault></InValidOptionRef>
            </InValidOptionRefList></ValidationDef>)",
         [] { return new ValidationDefType(false); },
         [](TypedDataContainer& o) {
             // The error is looked for on the nested list, not on the ValidationDefType that was
             // loaded.
             InValidOptionRefListType* pList = static_cast<ValidationDefType&>(o).GetInValidOptionRefList();
             return Outcome{pList, pList->GetInValidOptionRefLength(), Str(pList->GetInValidOptionRef("0")->GetNewDefault())};
         },
         "Duplicate Index for InValidOptionRef, Index = 0", "InValidOptionRefList"},
        // Without the key attribute both stand under the empty key.
        {R"(<LinkedOptionList><LinkedOption><OptionName>first</OptionName></LinkedOption>
              <LinkedOption><OptionName>second</OptionName></LinkedOption></LinkedOptionList>)",
         [] { return new LinkedOptionListType(false); },
         [](TypedDataContainer& o) {
             // Neither entry has an Index attribute, so both get the key "". The second is refused
             // like any other duplicate, and GetLinkedOption("") returns the one named "first".
             LinkedOptionListType& l = static_cast<LinkedOptionListType&>(o);
             return Outcome{&l, l.GetLinkedOptionLength(), Str(l.GetLinkedOption("")->GetOptionName())};
         },
         "Duplicate Index for LinkedOption, Index = ", "LinkedOptionList"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szMessage);
        std::unique_ptr<TypedDataContainer> pObject(c.make());
        Document pDocument = FromText(c.szXML);
        // Success is required even though each text contains a duplicate; the refusal shows only
        // in the last error and the log.
        ASSERT_TRUE(pObject->LoadFromDataPacket(nullptr, pDocument.get(), false));
        const Outcome outcome = c.outcome(*pObject);
        EXPECT_EQ(-2, outcome.pReporter->GetLastErrorNum());
        EXPECT_EQ(c.szMessage, Str(outcome.pReporter->GetLastError()));
        EXPECT_EQ(1, outcome.nCount);
        EXPECT_EQ("first", outcome.strKept);
        // The closing line break matters for the empty key. That message ends in "Index = ", which
        // would also match the start of a message naming some other key; with the break it fits
        // only a line that ends there.
        const std::string strLine =
            std::string("[Container=") + c.szContainer + "] Feature = Base; Msg=" + c.szMessage + "\n";
        EXPECT_EQ(1u, IssueLines(strLine)) << IssueLog();
    }

    // Without a document only a record built from scratch takes entries, and refuses a key twice.
    OptionsConfigDefType scratch(true);
    EXPECT_TRUE(scratch.AddConstraint(nullptr, nullptr, "T"));
    EXPECT_FALSE(scratch.AddConstraint(nullptr, nullptr, "T"));
    EXPECT_EQ(1, scratch.GetConstraintLength());
    EXPECT_EQ("Duplicate Index for Constraint, Index = T", Str(scratch.GetLastError()));
    // The key "T" is free in this record, yet the call fails because there is no document to read
    // the entry from. The length stays 0, so no half-made constraint is left behind.
    OptionsConfigDefType read(false);
    EXPECT_FALSE(read.AddConstraint(nullptr, nullptr, "T"));
    EXPECT_EQ(0, read.GetConstraintLength());
}

// Reading goes by the first character after leading blanks: "10" is true because of its 1, "-1" is
// false because of its minus sign. Merging accepts what reading accepts and also any number other
// than zero, so "2" and "-1" become true there.
TEST_F(OptionDefTypesTest, ABooleanIsReadByItsFirstLetterAndMergedAsANumberToo)
{
    // The two results differ only in the rows "2" and "-1". These are the rows to watch if the two
    // rules are ever brought together.
    struct Case
    {
        const char* szText;
        bool bRead;
        bool bMerged;
    };
    const std::vector<Case> cases = {
        {"2", false, true}, {"-1", false, true}, {"10", true, true}, {" yes ", true, true},
        {"TRUE", true, true}, {"", false, false}, {"0", false, false}, {"no", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.szText + "\"");
        const std::string strXML = std::string("<Reference><ForceOverride>") + c.szText + "</ForceOverride></Reference>";
        EXPECT_EQ(c.bRead, Read<ReferenceType>(strXML)->GetForceOverride());

        // This record has no ForceOverride element and so starts at false. A true after the merge
        // can only have come from the feature text.
        std::unique_ptr<ReferenceType> pMerged = Read<ReferenceType>("<Reference><Value>kept</Value></Reference>");
        Document pFeature = FromText(strXML);
        ASSERT_TRUE(pMerged->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        EXPECT_EQ(c.bMerged, pMerged->GetForceOverride());
        EXPECT_EQ("kept", Str(pMerged->GetValue())); // an absent element keeps its value
    }
}

// Keyed records (constraints, linked options) can be replaced or removed by the feature, since the
// key tells which one is meant. Choices and reference list entries have no key and are added at
// the end.
TEST_F(OptionDefTypesTest, AFeatureMergeAddsReplacesAndRemovesByMergeActionAndAppendsListEntries)
{
    std::unique_ptr<OptionsConfigDefType> pDefinition = LoadDefinition();
    OptionsConfigDefType& definition = *pDefinition;
    ASSERT_TRUE(definition.MergeFromFile(nullptr, kLaneDefinition)) << Str(definition.GetLastError());

    EXPECT_EQ("<Lanes><Lane Id=\"2\"/></Lanes>", Str(definition.GetXMLDefaultValue()));
    EXPECT_TRUE(definition.GetAllowRelease()); // "2" merges true
    EXPECT_TRUE(definition.GetHidden());
    EXPECT_EQ("integer", Str(definition.GetType())); // absent in the feature

    ConstraintType* pNumeric = definition.GetConstraint("Numeric");
    ASSERT_NE(nullptr, pNumeric);
    EXPECT_EQ("Lane", Str(pNumeric->GetFeatureID()));
    // MaxValue was 50 before the merge and is now 30. Type is still "Numeric", so the constraint
    // is found under the same key.
    EXPECT_EQ("MinValue=5|MaxValue=30|MinLength=|MaxLength=|SystemValue=|Type=Numeric", Properties(*pNumeric));
    EXPECT_EQ(nullptr, definition.GetConstraint("Length"));
    ASSERT_NE(nullptr, definition.GetConstraint("Custom"));
    EXPECT_EQ("LaneLimitCheck", Str(definition.GetConstraint("Custom")->GetSystemValue()));
    // Four entries as before, but not the same four: Length was removed, Custom was added, and the
    // replaced Numeric counts once.
    EXPECT_EQ(4, definition.GetConstraintLength());

    ConstraintType* pEnumeration = definition.GetConstraint("Enumeration");
    EXPECT_EQ((std::vector<std::string>{"10", "15", "20", "25"}), ChoiceValues(*pEnumeration));
    EXPECT_EQ("Choice", Str(pEnumeration->GetChoice(3)->GetContainerName()));
    ConstraintType* pReferences = definition.GetConstraint("ReferenceList");
    // The definition had one entry and the feature brings one, which lands at position 1 behind
    // it.
    ASSERT_EQ(2, pReferences->GetReferenceListConstraintLength());
    ReferenceListType* pMergedList = pReferences->GetReferenceListConstraint(1)->GetReferenceList();
    ASSERT_NE(nullptr, pMergedList);
    ASSERT_EQ(1, pMergedList->GetReferenceLength());
    EXPECT_EQ("LaneLight", Str(pMergedList->GetReference(0)->GetOptionName()));

    LinkedOptionListType* pLinked = definition.GetLinkedOptionList();
    EXPECT_NE(nullptr, pLinked->GetLinkedOption("1"));
    EXPECT_EQ(nullptr, pLinked->GetLinkedOption("2"));
    ASSERT_NE(nullptr, pLinked->GetLinkedOption("3"));
    EXPECT_EQ("ExpressLaneBell", Str(pLinked->GetLinkedOption("3")->GetOptionName()));
    // Entries "1" and "2" lose "2" and gain "3", which again makes two.
    EXPECT_EQ(2, pLinked->GetLinkedOptionLength());

    // The feature document is gone: what was read from it keeps its members only.
    for (TypedDataContainer* pRecord : std::vector<TypedDataContainer*>{
             pNumeric, definition.GetConstraint("Custom"), pEnumeration->GetChoice(3),
             pReferences->GetReferenceListConstraint(1), pMergedList, pMergedList->GetReference(0),
             pLinked->GetLinkedOption("3")})
    {
        // A record that came from the feature must not keep a pointer into that document, because
        // any later use would reach freed memory. Allowed are null and the definition's own
        // document. The pointer is only compared here, never followed.
        XMLDataWrapper* pDocument = pRecord->GetContainedDataPtr();
        EXPECT_TRUE(pDocument == nullptr || pDocument == definition.GetContainedDataPtr())
            << Str(pRecord->GetContainerName());
    }
    // Write-back has to cope with merged records that have no place in the definition's document.
    EXPECT_TRUE(definition.UpdateContainedData());
    // A copy reads the record's own document, where write-back adds no merged element.
    std::unique_ptr<TypedDataContainer> pCopy(definition.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(nullptr, static_cast<OptionsConfigDefType&>(*pCopy).GetConstraint("Custom"));
    // Length is back in the copy: the merge removed it from the members, while its element still
    // stands in the document that the copy reads.
    EXPECT_NE(nullptr, static_cast<OptionsConfigDefType&>(*pCopy).GetConstraint("Length"));
    // The merged record dumps whole, and its dump reads back the same.
    std::unique_ptr<XMLDataWrapper> pBuilt(definition.BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    OptionsConfigDefType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pBuilt.get(), false));
    // The dump is built from the members, so unlike the copy it contains Custom and the appended
    // fourth choice.
    EXPECT_EQ("LaneLimitCheck", Str(reread.GetConstraint("Custom")->GetSystemValue()));
    EXPECT_EQ(4, reread.GetConstraint("Enumeration")->GetChoiceLength());

    // A reference list constraint merged by itself appends the feature's references.
    std::unique_ptr<ReferenceListConstraintType> pEntry = Read<ReferenceListConstraintType>(
        "<ReferenceListConstraint><Value>1</Value><ReferenceList><Reference><Value>a</Value></Reference>"
        "</ReferenceList></ReferenceListConstraint>");
    Document pFeature = FromText("<ReferenceListConstraint><ReferenceList><Reference><Value>b</Value></Reference>"
                                 "<Reference><Value>c</Value></Reference></ReferenceList></ReferenceListConstraint>");
    ASSERT_TRUE(pEntry->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    // One reference of its own plus two from the feature. The existing list is extended in place
    // of being exchanged, so "c" ends up at position 2.
    ASSERT_EQ(3, pEntry->GetReferenceList()->GetReferenceLength());
    EXPECT_EQ("c", Str(pEntry->GetReferenceList()->GetReference(2)->GetValue()));
    // The feature has no Value element, so the old one stays.
    EXPECT_EQ("1", Str(pEntry->GetValue()));
}

// There are two separate writers, one that builds a new document and one that fills a wrapper
// supplied by the caller. Both must give text from which the same records can be read.
TEST_F(OptionDefTypesTest, BothDumpsReadBackToTheSameRecordsWithTheCDataTextUnchanged)
{
    std::unique_ptr<OptionsConfigDefType> pDefinition = LoadDefinition();
    const std::string strOriginal = Dump(*pDefinition);

    std::unique_ptr<XMLDataWrapper> pBuilt(pDefinition->BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    // The target wrapper must already hold the root element with its Name attribute; the dump then
    // fills in the contents. RebuildDocumentWrapper is called after the dump and before anything
    // reads the wrapper.
    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        Factory().GetNewFullFunctionXMLDataWrapper("<ConfigDef Name=\"ExpressLaneLimit\"></ConfigDef>", false));
    ASSERT_TRUE(pDefinition->DumpMergeContents("", pQueried.get(), -1, false)) << Str(pDefinition->GetLastError());
    pQueried->RebuildDocumentWrapper();

    for (XMLDataWrapper* pOutput : std::vector<XMLDataWrapper*>{pBuilt.get(), pQueried.get()})
    {
        SCOPED_TRACE(Text(pOutput));
        OptionsConfigDefType reread(false);
        ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pOutput, false));
        EXPECT_EQ(kXMLDefault, Str(reread.GetXMLDefaultValue()));
        // Properties covers only the record's own plain values; constraints, linked options and
        // validation records are not in its list. The comparison of the full dumps below is
        // therefore needed as well.
        EXPECT_EQ(Properties(*pDefinition), Properties(reread));
        EXPECT_EQ(strOriginal, Dump(reread));
    }

    // A copy of a record bound to its own document reads that document again.
    std::unique_ptr<TypedDataContainer> pCopy(pDefinition->Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(strOriginal, Dump(*pCopy));
    EXPECT_EQ(4, static_cast<OptionsConfigDefType&>(*pCopy).GetConstraintLength());
}

// The setters are followed by UpdateContainedData, which carries the members into the document.
// The document is then checked directly, and once more through a saved file.
TEST_F(OptionDefTypesTest, WriteBackPutsKeysIntoTheirAttributesAndTheDefaultIntoItsCDataSection)
{
    std::unique_ptr<OptionsConfigDefType> pDefinition = LoadDefinition();
    pDefinition->SetName("ExpressLimit");
    pDefinition->SetXMLDefaultValue("<Lanes><Lane Id=\"9\"/></Lanes>");
    pDefinition->SetHidden(true);
    pDefinition->GetConstraint("Numeric")->SetMaxValue("40");
    // The entry is fetched under its old key "2" before the key changes. The lookup under "7" is
    // checked only on the record loaded from the saved file.
    pDefinition->GetLinkedOptionList()->GetLinkedOption("2")->SetIndex("7");
    pDefinition->GetValidationDef()->GetInValidOptionRefList()->GetInValidOptionRef("0")->SetNewDefault("6");
    ASSERT_TRUE(pDefinition->UpdateContainedData());

    XMLDataWrapper* pDocument = pDefinition->GetContainedDataPtr();
    EXPECT_EQ("ExpressLimit", Str(pDocument->GetSingleValue("/ConfigDef/@Name", TRUE))) << Text(pDocument);
    // A key written as a child element would leave the name in two places, so its absence is
    // checked along with the attribute.
    EXPECT_FALSE(pDocument->NodeExists("/ConfigDef/Name", TRUE)) << Text(pDocument);
    // Positions in XPath start at 1, so [2] is the entry that GetLinkedOption(1) would return.
    EXPECT_EQ("7", Str(pDocument->GetSingleValue("//LinkedOption[2]/@Index", TRUE)));
    EXPECT_FALSE(pDocument->NodeExists("//LinkedOption/Index", TRUE));
    // The raw text is searched because a parsed value cannot tell a CDATA section from escaped
    // markup: both give the same string.
    EXPECT_NE(std::string::npos, Text(pDocument).find("<XMLDefaultValue><![CDATA[<Lanes><Lane Id=\"9\"/></Lanes>]]>"))
        << Text(pDocument);

    const std::string strSaved = (m_root / "Config" / "Saved.xml").string();
    ASSERT_TRUE(pDefinition->SaveContents(strSaved.c_str())) << Str(pDefinition->GetLastError());
    OptionsConfigDefType saved(false);
    ASSERT_TRUE(saved.LoadFromFile(nullptr, strSaved.c_str(), false));
    EXPECT_EQ("ExpressLimit", Str(saved.GetName()));
    EXPECT_EQ("<Lanes><Lane Id=\"9\"/></Lanes>", Str(saved.GetXMLDefaultValue()));
    EXPECT_TRUE(saved.GetHidden());
    EXPECT_EQ("40", Str(saved.GetConstraint("Numeric")->GetMaxValue()));
    EXPECT_NE(nullptr, saved.GetLinkedOptionList()->GetLinkedOption("7"));
    EXPECT_EQ("6", Str(saved.GetValidationDef()->GetInValidOptionRefList()->GetInValidOptionRef("0")->GetNewDefault()));
    EXPECT_EQ(Dump(*pDefinition), Dump(saved));
}

// Unescaping once too often would turn "Fish &amp; Chips" into "Fish & Chips", and escaping once
// too often would give "&amp;amp;". The value holds named and numeric entities, in text and in an
// attribute, to catch both.
TEST_F(OptionDefTypesTest, CDataTextWithEntitiesKeepsEveryByteThroughQueryDumpAndWriteBack)
{
    // Inside a CDATA section "&amp;" is five characters of the value, not an entity.
    const std::string strValue = "<Note Kind=\"a&amp;b\">Fish &amp; Chips &lt;b&gt; &quot;x&apos; &#38;</Note>";
    // The value is pasted into the section unescaped, so it must never contain "]]>", which would
    // end the section early.
    std::unique_ptr<OptionsConfigDefType> pDefinition = Read<OptionsConfigDefType>(
        "<ConfigDef Name=\"Banner\"><Type>xml</Type><XMLDefaultValue><![CDATA[" + strValue +
        "]]></XMLDefaultValue></ConfigDef>");
    ASSERT_EQ(strValue, Str(pDefinition->GetXMLDefaultValue()));

    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        Factory().GetNewFullFunctionXMLDataWrapper("<ConfigDef Name=\"Banner\"></ConfigDef>", false));
    // This dump is taken before the write-back, so it shows the value as first read from the text.
    ASSERT_TRUE(pDefinition->DumpMergeContents("", pQueried.get(), -1, false)) << Str(pDefinition->GetLastError());
    pQueried->RebuildDocumentWrapper();

    // Write-back of the value read, saved and loaded again.
    pDefinition->SetXMLDefaultValue(pDefinition->GetXMLDefaultValue().c_str());
    // The value set is the one already held, so any difference in the saved file would come from
    // the writing itself.
    ASSERT_TRUE(pDefinition->UpdateContainedData());
    const std::string strSaved = (m_root / "Config" / "Banner.xml").string();
    ASSERT_TRUE(pDefinition->SaveContents(strSaved.c_str())) << Str(pDefinition->GetLastError());
    Document pSaved = FromText(ReadFile(strSaved));

    std::unique_ptr<XMLDataWrapper> pBuilt(pDefinition->BuildAndReturnDataContent());
    // The pairs only borrow the documents; the three owners above must outlive the loop.
    const std::vector<std::pair<const char*, XMLDataWrapper*>> outputs{
        {"DOM dump", pBuilt.get()}, {"query dump", pQueried.get()}, {"write-back", pSaved.get()}};
    for (const auto& output : outputs)
    {
        SCOPED_TRACE(output.first);
        ASSERT_NE(nullptr, output.second);
        OptionsConfigDefType reread(false);
        ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, output.second, false)) << Text(output.second);
        EXPECT_EQ(strValue, Str(reread.GetXMLDefaultValue())) << Text(output.second);
    }
}

// GetChoice doubles as a way to add: at a position equal to the length it creates an entry, beyond
// that it returns null.
TEST_F(OptionDefTypesTest, AChoiceTakenInOrMadeAtTheLengthIsWrittenAsAChoice)
{
    ChoiceConstraintType alone(true);
    EXPECT_EQ("ChoiceConstraint", Str(alone.GetContainerName()));

    ConstraintType constraint(true);
    constraint.SetType("Enumeration");
    // The constraint takes over the object, so it is not deleted here. The same object is kept,
    // not a copy, which is why pGiven can still be asked for its name below.
    ChoiceConstraintType* pGiven = new ChoiceConstraintType(true);
    pGiven->SetValue("A");
    constraint.AddNewChoice(pGiven);
    constraint.AddNewChoice(nullptr); // kept, skipped by every writer
    // The null entry counts, so the length is 2 and the new choice goes to position 2, giving a
    // length of 3.
    ChoiceConstraintType* pMade = constraint.GetChoice(constraint.GetChoiceLength());
    ASSERT_NE(nullptr, pMade);
    pMade->SetValue("B");
    EXPECT_EQ(3, constraint.GetChoiceLength());
    EXPECT_EQ(nullptr, constraint.GetChoice(1));
    // Position 3 would equal the length and create another choice; 4 is the first position that
    // gives null.
    EXPECT_EQ(nullptr, constraint.GetChoice(4));
    EXPECT_EQ("Choice", Str(pGiven->GetContainerName()));
    EXPECT_EQ("Choice", Str(pMade->GetContainerName()));

    std::unique_ptr<XMLDataWrapper> pBuilt(constraint.BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    std::unique_ptr<ConstraintType> pReread(new ConstraintType(false));
    ASSERT_TRUE(pReread->LoadFromDataPacket(nullptr, pBuilt.get(), false)) << Text(pBuilt.get());
    // The empty slot leaves no element behind, so positions close up on reading: "B" moves from 2
    // to 1.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), ChoiceValues(*pReread)) << Text(pBuilt.get());
}

// The list keeps its records in order and, apart from that, a map from key to record. A removal
// can clear the map entry while the record stays, so a record may be reachable by position only.
TEST_F(OptionDefTypesTest, RemovingAKeyOfAnotherFeatureKeepsTheRecordButForgetsTheKey)
{
    LinkedOptionListType list(true);
    LinkedOptionType* pFirst = new LinkedOptionType(true);
    pFirst->SetIndex("1");
    list.AddNewLinkedOption(pFirst, "1");
    // The record belongs to feature "Base", not "Lane", so the call returns false and removes
    // nothing from the list. The key "1" is dropped from the map all the same.
    EXPECT_FALSE(list.RemoveLinkedOption("1", "Lane"));
    EXPECT_EQ(1, list.GetLinkedOptionLength());
    EXPECT_EQ(pFirst, list.GetLinkedOption(0));
    EXPECT_EQ(nullptr, list.GetLinkedOption("1"));
    // The key is free again; the records left out of the key map are still deleted once.
    EXPECT_TRUE(list.AddLinkedOption(nullptr, nullptr, "1"));
    EXPECT_EQ(2, list.GetLinkedOptionLength());
    LinkedOptionType* pSecond = list.GetLinkedOption(1);
    // No document supplied an Index for this entry, so it is set by hand. Both records now carry
    // "1", but only this one was added after the key became free.
    pSecond->SetIndex("1");
    // The removal goes by the records' own key and feature in list order, so it takes pFirst
    // although the map no longer knew it. pFirst must not be used from here on.
    EXPECT_TRUE(list.RemoveLinkedOption("1", "Base"));
    EXPECT_EQ(1, list.GetLinkedOptionLength());
    EXPECT_EQ(pSecond, list.GetLinkedOption(0)); // the first of that key and feature went
    EXPECT_EQ(nullptr, list.GetLinkedOption("1"));
}

// Adding, renaming or reordering a member of a record class changes its row here.
TEST_F(OptionDefTypesTest, EveryRecordClassNamesItsElementKeyAndProperties)
{
    // szAttributes is the key attribute as GetAttributeList writes it, including the blank at the
    // end, and is empty for a class without a key.
    struct Case
    {
        std::function<TypedDataContainer*()> make;
        const char* szElement;
        const char* szBaseType;
        const char* szAttributes;
        const char* szProperties;
    };
    // Each record is freshly built, so strings are empty and booleans false. Classes with an empty
    // property text hold nothing but nested records, which GetProperties does not list.
    const std::vector<Case> cases = {
        {[] { return new OptionsConfigDefType(true); }, "ConfigDef", "OptionsConfigDefType", "@Name='' ",
         "Type=|LongDescription=|ShortDescription=|DefaultValue=|XMLDefaultValue=|AllowReload=false|"
         "AllowRelease=false|AllowSessionManagement=false|MustBeSetInConfiguration=false|PreserveOnWarmStart=false|"
         "CustomValidationCommand=|OnValidationFailed=|ValidationErrorEvent=|ValidationErrorCondition=|"
         "ValidationErrorValue=|ValidationErrorData=|ReferenceLookup=|RebootRequired=false|LocalUpdate=false|"
         "Hidden=false|Category=|TargetLevel=|Name="},
        {[] { return new ConstraintType(true); }, "Constraint", "ConstraintType", "@Type='' ",
         "MinValue=|MaxValue=|MinLength=|MaxLength=|SystemValue=|Type="},
        {[] { return new ChoiceConstraintType(true); }, "ChoiceConstraint", "ChoiceConstraintType", "",
         "Value=|Display="},
        {[] { return new ConfigSchemaDefType(true); }, "SchemaDef", "ConfigSchemaDefType", "",
         "SchemaFile=|RootElementType=|RootElementName="},
        {[] { return new XMLDataListDefType(true); }, "XMLDataListDef", "XMLDataListDefType", "",
         "OptionName=|ParentQuery=|ValueElement=|DisplayElement="},
        {[] { return new ReferenceListConstraintType(true); }, "ReferenceListConstraint",
         "ReferenceListConstraintType", "", "Value=|Display="},
        {[] { return new ReferenceListType(true); }, "ReferenceList", "ReferenceListType", "", ""},
        {[] { return new ReferenceType(true); }, "Reference", "ReferenceType", "",
         "OptionName=|Value=|ForceOverride=false"},
        {[] { return new ValidationDefType(true); }, "ValidationDef", "ValidationDefType", "", ""},
        {[] { return new InValidOptionRefListType(true); }, "InValidOptionRefList", "InValidOptionRefListType", "",
         ""},
        {[] { return new InValidOptionRefType(true); }, "InValidOptionRef", "InValidOptionRefType", "@Value='' ",
         "FailedAction=|NewDefault=|Value="},
        {[] { return new TestInValidOptionType(true); }, "TestInValidOption", "TestInValidOptionType", "",
         "OptionName=|Value="},
        {[] { return new LinkedOptionListType(true); }, "LinkedOptionList", "LinkedOptionListType", "", ""},
        {[] { return new LinkedOptionType(true); }, "LinkedOption", "LinkedOptionType", "@Index='' ",
         "OptionName=|CrossReferenceList=|SourceValueQuery=|TargetValueQuery=|Index="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szBaseType);
        std::unique_ptr<TypedDataContainer> pRecord(c.make());
        EXPECT_EQ(c.szElement, Str(pRecord->GetContainerName()));
        EXPECT_EQ(c.szBaseType, Str(pRecord->GetBaseType()));
        EXPECT_EQ(c.szAttributes, Str(pRecord->GetAttributeList()));
        EXPECT_EQ(c.szProperties, Properties(*pRecord));
        // The list is returned as a new object that the caller must delete, hence the unique_ptr.
        std::unique_ptr<ParameterList> pAttributes(pRecord->GetPLAttributeList());
        // A class has either one key attribute or none, so the size follows from whether the
        // attribute text is empty.
        EXPECT_EQ(std::string(c.szAttributes).empty() ? 0u : 1u, pAttributes->size());
    }
}

} // namespace ConfigTypesTesting

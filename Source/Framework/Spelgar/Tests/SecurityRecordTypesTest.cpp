// The item-security record document: the record pattern on the weight classes (reading,
// the list at its length, write-back by position and its result, the list dump's
// positions, merges), the security record as the item handlers load it, its heights,
// variable-weight data and validation flags, and documents the loader refuses.
#include "ConfigTypesTestFixture.h"

#include <sstream>
#include <type_traits>

#include <xercesc/dom/DOMNode.hpp>

#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "RefusingDocument.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "TestText.h"
#include "VariableWeightListType.h"
#include "VariableWeightRecordType.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"

namespace ConfigTypesTesting
{
namespace
{

// Each entry's members on a line of its own.
template <class List, class Entry>
std::string Entries(List* pList, int (List::*length)(), Entry* (List::*get)(int))
{
    // A missing list prints differently from a list without entries, which prints nothing here.
    // The tests need both: a record from scratch shows "(none)" under each heading, while a record
    // that was loaded and then reset shows bare headings, because its lists still exist.
    if (pList == nullptr)
        return "(none)\n";
    std::ostringstream out;
    // The length is taken once and the loop stays strictly below it. Asking a list for the entry
    // at its own length appends a new one, so going one step too far, or reading the length again
    // on each turn, could change the list being printed.
    const int nLength = (pList->*length)();
    for (int i = 0; i < nLength; ++i)
    {
        Entry* pEntry = (pList->*get)(i);
        out << "  " << Properties(*pEntry);
        // The break class is an enumeration that Properties does not print, so its number is added
        // by hand. The constexpr test drops this line for the weight entries, whose classes need
        // no GetMultiBreakItem to compile.
        if constexpr (std::is_same_v<Entry, HeightRecordType>)
            out << "|MultiBreakItem=" << pEntry->GetMultiBreakItem().Value();
        out << "\n";
    }
    return out.str();
}

// Gives the whole state of a record as one text, so a single comparison covers its members, its
// item type and its three lists. ItemType has a line of its own because Properties leaves it out,
// and a difference there would otherwise go unseen.
std::string Describe(SecurityRecordType& record)
{
    std::ostringstream out;
    out << Properties(record) << "\nItemType=" << record.GetItemType().Value() << "\nWeights\n"
        << Entries(record.GetWeights(), &WeightsListType::GetWeightRecordLength, &WeightsListType::GetWeightRecord)
        << "Heights\n"
        << Entries(record.GetHeights(), &HeightsListType::GetHeightRecordLength, &HeightsListType::GetHeightRecord)
        << "VariableWeight\n"
        << Entries(record.GetVariableWeight(), &VariableWeightListType::GetVWRecordLength,
                   &VariableWeightListType::GetVWRecord);
    return out.str();
}

// The Properties text of a record that holds no data, shared by the tests for reset, for a record
// from scratch and for refused documents. CheckSecurityRandomValue is the one number that starts
// at -1 instead of 0. ItemType is missing because Describe prints it separately.
const char* const kRecordDefaults =
    "ItemID=|Description=|PassaroundFull=0|PassaroundSBag=0|QuantityLimit=0|PromptQty=false|ExtraMaxWtTolerance=0|"
    "ExtraMinWtTolerance=0|NOFActive=false|AssistantVerification=false|Lock=false|Learning=false|Timestamp=|"
    "RequestID=|NewItemDetected=false|DefaultRecord=false|CheckSecurityRandomValue=-1";

// A record as a security record message carries it: two weight lists, which make one.
const char* const kSecurityRecord =
    "<SecurityRecord><ItemID>4011</ItemID><Description>Bananas</Description><ItemType>NORMAL</ItemType>"
    "<PassaroundFull>2</PassaroundFull><PassaroundSBag>1</PassaroundSBag><QuantityLimit>5</QuantityLimit>"
    "<PromptQty>Y</PromptQty><ExtraMaxWtTolerance>30</ExtraMaxWtTolerance>"
    "<ExtraMinWtTolerance>20</ExtraMinWtTolerance><NOFActive>true</NOFActive>"
    "<AssistantVerification>0</AssistantVerification><Lock>1</Lock><Learning>no</Learning>"
    "<Timestamp>20261217100000</Timestamp>"
    "<Weights><WeightRecord><Active>true</Active><WeightMin>100</WeightMin><WeightMax>150</WeightMax></WeightRecord>"
    "</Weights>"
    "<Heights><HeightRecord><ActiveHeights>1</ActiveHeights><Height1Min>25</Height1Min><Height1Max>1500</Height1Max>"
    "<FlatItem>1</FlatItem><MultiBreakItem>SHORT</MultiBreakItem></HeightRecord></Heights>"
    "<VariableWeight><VWRecord><SLU>12</SLU><Price>199</Price><Tare>5</Tare><ForcedTare>Yes</ForcedTare></VWRecord>"
    "<VWRecord><SLU>13kg</SLU></VWRecord></VariableWeight>"
    "<Weights><WeightRecord><WeightMin>200</WeightMin><WeightMax>260</WeightMax></WeightRecord>"
    "<WeightRecord><Active>1</Active><WeightMin>300</WeightMin></WeightRecord></Weights>"
    "<RequestID>R7</RequestID><NewItemDetected>false</NewItemDetected><DefaultRecord>true</DefaultRecord>"
    "</SecurityRecord>";

// A weight record that notes the position each dump gives it and may fail its dumps.
class NotingWeightRecord : public WeightRecordType
{
public:
    // The record keeps a reference to the caller's vector and not a copy, so the vector must
    // outlive the record. Several records can share one vector, which then shows the order of
    // their dumps as well as their positions.
    NotingWeightRecord(std::vector<int>& vPositions, bool bFails)
        : WeightRecordType(true), m_vPositions(vPositions), m_bFails(bFails)
    {
    }

    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput, int QueryPos,
                           bool bIncludeMergeAttributes) override
    {
        // The position is noted before the outcome is decided, so a failing dump leaves its trace
        // too. With bFails set, the && below stops before the base class is called, and the entry
        // fails without writing to the output.
        m_vPositions.push_back(QueryPos);
        return !m_bFails && WeightRecordType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
    }

private:
    std::vector<int>& m_vPositions;
    bool m_bFails;
};

class SecurityRecordTypesTest : public ConfigTypesTest
{
protected:
    // Reads a value out of the document the object itself holds, which shows what write-back put
    // there and not what the members say. The object must have kept its document: one loaded
    // read-only gives a null pointer here, so this helper is not for such objects.
    static std::string Held(TypedDataContainer& object, const char* szQuery)
    {
        return std::string(object.GetContainedDataPtr()->GetSingleValue(szQuery, TRUE));
    }
};

} // namespace

// Pins how element text becomes a member. Numbers take the leading digits and ignore what follows,
// so "12abc" gives 12, while "kg" has none and gives 0. Flags read " t", "Yes" and "1" as true,
// and "false", "0", "no" and an empty element as false.
TEST_F(SecurityRecordTypesTest, AWeightRecordReadsItsElementsByTheLoadRules)
{
    struct Row
    {
        const char* szChildren;
        const char* szRead;
    };
    const Row rows[] = {
        // A repeated element leaves the last value; other names and text between elements
        // are passed over.
        {"<WeightMin>5</WeightMin>between<Other>9</Other><WeightMin>7</WeightMin>", "Active=false|WeightMin=7|WeightMax=0"},
        {"<Active> t</Active><WeightMax>12abc</WeightMax>", "Active=true|WeightMin=0|WeightMax=12"},
        {"<Active>Yes</Active><WeightMin> -40</WeightMin>", "Active=true|WeightMin=-40|WeightMax=0"},
        {"<Active>1</Active><WeightMin>kg</WeightMin>", "Active=true|WeightMin=0|WeightMax=0"},
        {"<Active>false</Active>", "Active=false|WeightMin=0|WeightMax=0"},
        {"<Active>0</Active>", "Active=false|WeightMin=0|WeightMax=0"},
        {"<Active>no</Active>", "Active=false|WeightMin=0|WeightMax=0"},
        {"<Active></Active>", "Active=false|WeightMin=0|WeightMax=0"},
    };
    for (const Row& row : rows)
    {
        const std::string strRecord = std::string("<WeightRecord>") + row.szChildren + "</WeightRecord>";
        SCOPED_TRACE(strRecord);
        // The row is loaded read-only, which is enough because nothing is written back. Comparing
        // the whole property text also shows that an element absent from the row leaves its member
        // at the default.
        EXPECT_EQ(row.szRead, Properties(*Read<WeightRecordType>(strRecord, true)));
    }
    WeightRecordType fresh(false);
    EXPECT_EQ("Active=false|WeightMin=0|WeightMax=0", Properties(fresh));
    // A record constructed with false is not valid until something is loaded into it, while one
    // constructed with true is valid at once. The member defaults are the same in both cases.
    EXPECT_FALSE(fresh.Valid());
    EXPECT_EQ("WeightRecord", Str(fresh.GetContainerName()));
    EXPECT_EQ("WeightRecordType", Str(fresh.GetBaseType()));
    EXPECT_EQ("", Str(fresh.GetAttributeList()));
    EXPECT_EQ("", Attributes(fresh));
}

// Pins the rule for the index: below the length it finds an entry, exactly at the length it
// appends a new one, and a negative index or one further out gives null and leaves the list as it
// was.
TEST_F(SecurityRecordTypesTest, EachListAppendsOneTemplateEntryAtItsLengthAndGivesNullElsewhere)
{
    std::unique_ptr<WeightsListType> pWeights = Read<WeightsListType>(
        "<Weights><WeightRecord><WeightMin>1</WeightMin></WeightRecord><WeightRecord/></Weights>");
    ASSERT_EQ(2, pWeights->GetWeightRecordLength());
    // The list holds entries 0 and 1, so index 2 equals its length and makes a third entry. A
    // getter call can therefore change the list, and callers that only want to look must compare
    // with the length first.
    WeightRecordType* pAppended = pWeights->GetWeightRecord(2);
    ASSERT_NE(nullptr, pAppended);
    EXPECT_EQ(3, pWeights->GetWeightRecordLength());
    // Index 2 now lies inside the list of three, so the same call finds the entry made before and
    // does not append another.
    EXPECT_EQ(pAppended, pWeights->GetWeightRecord(2));
    EXPECT_EQ("WeightRecord", Str(pAppended->GetContainerName()));
    EXPECT_EQ("Active=false|WeightMin=0|WeightMax=0", Properties(*pAppended));
    EXPECT_EQ(nullptr, pWeights->GetWeightRecord(-1));
    // With three entries, 3 would append, so 5 is used to reach the range where null is returned.
    // The length check after it shows that neither refused index left an entry behind.
    EXPECT_EQ(nullptr, pWeights->GetWeightRecord(5));
    EXPECT_EQ(3, pWeights->GetWeightRecordLength());

    HeightsListType heights(true);
    HeightRecordType* pHeight = heights.GetHeightRecord(0);
    ASSERT_NE(nullptr, pHeight);
    EXPECT_EQ("HeightRecord", Str(pHeight->GetContainerName()));
    EXPECT_EQ("HeightRecordType", Str(pHeight->GetBaseType()));
    // An entry made by the list starts with the number 0. This differs from the -1 that a text
    // naming no value leaves, so the two states can be told apart.
    EXPECT_EQ(0, pHeight->GetMultiBreakItem().Value());
    // The list has one entry by now, so 1 would append and 2 is the first index that gives null.
    EXPECT_EQ(nullptr, heights.GetHeightRecord(2));
    EXPECT_EQ(1, heights.GetHeightRecordLength());

    VariableWeightListType variable(true);
    VariableWeightRecordType* pVariable = variable.GetVWRecord(0);
    ASSERT_NE(nullptr, pVariable);
    EXPECT_EQ("VWRecord", Str(pVariable->GetContainerName()));
    EXPECT_EQ("SLU=0|Price=0|ByCount=0|Tare=0|ForcedTare=false", Properties(*pVariable));
    EXPECT_EQ(nullptr, variable.GetVWRecord(-1));
    EXPECT_EQ(1, variable.GetVWRecordLength());
}

// Write-back pairs entry 0 with the first WeightRecord element, entry 1 with the second, and so
// on. An entry beyond the document's last element has no partner and is not added to the document,
// yet the call still reports success.
TEST_F(SecurityRecordTypesTest, WriteBackMatchesEntriesToTheDocumentsItemsByPosition)
{
    std::unique_ptr<WeightsListType> pWeights = Read<WeightsListType>(
        "<Weights><WeightRecord><WeightMin>1</WeightMin></WeightRecord><WeightRecord><WeightMin>2</WeightMin>"
        "</WeightRecord></Weights>");
    // The new entry is handed to the list and not deleted here. Its value 33 appears nowhere in
    // the document, so it would be noticed if write-back appended an element for it.
    WeightRecordType* pThird = new WeightRecordType(true);
    pThird->SetWeightMin(33);
    pWeights->AddNewWeightRecord(pThird);
    pWeights->GetWeightRecord(0)->SetWeightMax(10);
    pWeights->GetWeightRecord(1)->SetActive(true);
    ASSERT_TRUE(pWeights->UpdateContainedData()) << Str(pWeights->GetLastError());

    // A missing element whose value would read the same is not made.
    EXPECT_EQ("<Weights><WeightRecord><WeightMin>1</WeightMin><WeightMax>10</WeightMax></WeightRecord>"
              "<WeightRecord><WeightMin>2</WeightMin><Active>true</Active></WeightRecord></Weights>",
              Text(pWeights->GetContainedDataPtr()));
}

// The mend: write-back told success whenever its last write succeeded.
TEST_F(SecurityRecordTypesTest, WriteBackIsTrueOnlyWhenEveryWriteSucceeded)
{
    // The three elements are present with values that differ from those set below. A write that is
    // refused thus leaves an old value in the text, and one that is made leaves a new one.
    const char* const szRecord =
        "<WeightRecord><Active>false</Active><WeightMin>1</WeightMin><WeightMax>2</WeightMax></WeightRecord>";
    struct Row
    {
        const char* szRefused;
        bool bResult;
        const char* szWritten;
    };
    // Each row names the element whose write is refused. "None" matches no element in the record,
    // so that row is the control case where the three writes go through and the result is true.
    const Row rows[] = {
        {"None", true, "<WeightRecord><Active>true</Active><WeightMin>10</WeightMin><WeightMax>20</WeightMax></WeightRecord>"},
        // The first and a middle write fail while the last succeeds; every write is still made.
        {"Active", false, "<WeightRecord><Active>false</Active><WeightMin>10</WeightMin><WeightMax>20</WeightMax></WeightRecord>"},
        {"WeightMin", false, "<WeightRecord><Active>true</Active><WeightMin>1</WeightMin><WeightMax>20</WeightMax></WeightRecord>"},
        {"WeightMax", false, "<WeightRecord><Active>true</Active><WeightMin>10</WeightMin><WeightMax>2</WeightMax></WeightRecord>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szRefused);
        WeightRecordType record(false);
        ASSERT_TRUE(record.SetContainedDataPtr(RefusingDocument::Make(szRecord, row.szRefused), nullptr, false, false));
        record.SetActive(true);
        record.SetWeightMin(10);
        record.SetWeightMax(20);
        // The result must combine the outcomes without stopping at the first failure. If WeightMin
        // is refused, the call returns false, but the text still shows Active changed to true and
        // WeightMax to 20, with WeightMin left at 1.
        EXPECT_EQ(row.bResult, record.UpdateContainedData());
        EXPECT_EQ(row.szWritten, Text(record.GetContainedDataPtr()));
    }

    // The security record counts its enumeration's write too.
    SecurityRecordType security(false);
    ASSERT_TRUE(security.SetContainedDataPtr(
        RefusingDocument::Make("<SecurityRecord><ItemType>NORMAL</ItemType></SecurityRecord>", "ItemType"), nullptr,
        false, false));
    // The refused write is that of the enumeration, which takes a path of its own beside the plain
    // members. The next check shows that the refusal did not keep the missing
    // CheckSecurityRandomValue element from being made with -1.
    EXPECT_FALSE(security.UpdateContainedData());
    EXPECT_EQ("-1", Held(security, "//SecurityRecord/CheckSecurityRandomValue"));
}

// Positions count the entries that were really written. A failed entry gives its number back and a
// null entry takes none, so the elements in the output stay numbered without gaps.
TEST_F(SecurityRecordTypesTest, AFailedEntryDumpGivesTheNextEntryItsPosition)
{
    // Declared before the list so that it is destroyed after it. The noting records in the list
    // hold references to this vector.
    std::vector<int> vPositions;
    WeightsListType weights(true);
    weights.AddNewWeightRecord(new NotingWeightRecord(vPositions, false));
    weights.AddNewWeightRecord(new NotingWeightRecord(vPositions, true));
    weights.AddNewWeightRecord(nullptr);
    NotingWeightRecord* pLast = new NotingWeightRecord(vPositions, false);
    pLast->SetWeightMin(3);
    weights.AddNewWeightRecord(pLast);

    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<Weights></Weights>", false));
    EXPECT_FALSE(weights.DumpMergeContents("", pOutput.get(), -1, false));
    // The first entry gets 1 and succeeds. The second gets 2 and fails, the null entry is passed
    // over, and the last gets 2 again. The dump as a whole is still false, although its last entry
    // succeeded.
    EXPECT_EQ((std::vector<int>{1, 2, 2}), vPositions);
    pOutput->RebuildDocumentWrapper();
    // XPath positions start at 1, so [2] is the second element in the output. Its 3 is the value
    // set on the last entry, which shows that this entry took the place the failed one left free.
    EXPECT_EQ("3", std::string(pOutput->GetSingleValue("//Weights/WeightRecord[2]/WeightMin", TRUE)));

    // A record without attributes whose element the output lacks writes nothing.
    std::unique_ptr<FullFunctionXMLDataWrapper> pOther(
        Factory().GetNewFullFunctionXMLDataWrapper("<Other></Other>", false));
    WeightRecordType record(true);
    EXPECT_TRUE(record.DumpMergeContents("", pOther.get(), -1, false));
    EXPECT_EQ("<Other/>", Text(pOther.get()));
}

// A list and a single record merge differently. A list adds the feature's entries behind its own
// and does not match them up by position, while a record overwrites the members the feature names
// and keeps the others.
TEST_F(SecurityRecordTypesTest, AMergeAppendsTheFeaturesRecordsAndKeepsWhatTheFeatureLacks)
{
    std::unique_ptr<WeightsListType> pWeights = Read<WeightsListType>(
        "<Weights><WeightRecord><WeightMin>1</WeightMin><WeightMax>9</WeightMax></WeightRecord></Weights>");
    Document pFeature = FromText("<Weights><WeightRecord><WeightMin>5</WeightMin></WeightRecord>"
                                 "<WeightRecord><Active>Y</Active></WeightRecord></Weights>");
    ASSERT_TRUE(pWeights->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    // The first line is the entry that was there before, untouched. The feature's two records
    // follow in their own order, with defaults for the elements they do not carry.
    EXPECT_EQ("  Active=false|WeightMin=1|WeightMax=9\n  Active=false|WeightMin=5|WeightMax=0\n"
              "  Active=true|WeightMin=0|WeightMax=0\n",
              Entries(pWeights.get(), &WeightsListType::GetWeightRecordLength, &WeightsListType::GetWeightRecord));

    std::unique_ptr<WeightRecordType> pRecord =
        Read<WeightRecordType>("<WeightRecord><WeightMin>1</WeightMin><WeightMax>9</WeightMax></WeightRecord>");
    Document pPartial = FromText("<WeightRecord><WeightMin>4</WeightMin></WeightRecord>");
    ASSERT_TRUE(pRecord->MergeFromDataPacket(nullptr, "Lane", pPartial.get(), false));
    // The feature names WeightMin alone, so 1 becomes 4 while WeightMax stays 9. A merge that
    // reset the members first would give 0 there.
    EXPECT_EQ("Active=false|WeightMin=4|WeightMax=9", Properties(*pRecord));

    // A wrapper made without any text counts as not loaded. The Document on the next line takes
    // charge of it, so it is freed when the test ends.
    XMLDataWrapper* pNotLoaded = Factory().GetNewXMLDataWrapper();
    Document pEmpty(pNotLoaded);
    EXPECT_FALSE(pRecord->MergeDataMembers(pEmpty.get(), "Lane"));
    EXPECT_EQ("MergeSource Not Loaded", Str(pRecord->GetLastError()));
    // The failure must reach the issue log exactly once, besides being kept as the last error. The
    // logged line names the feature Base, although the call above passes "Lane".
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=WeightRecord] Feature = Base; Msg=MergeSource Not Loaded\n"));
}

// Loads the full message read-only and checks that the members carry the data by themselves. Of
// note are the two Weights elements, whose entries run on in document order as 100, 200 and 300,
// and the SLU text "13kg", which reads as 13.
TEST_F(SecurityRecordTypesTest, ARecordLoadedAsTheItemHandlersLoadItAnswersThroughItsMembersOnly)
{
    std::unique_ptr<SecurityRecordType> pRecord = Read<SecurityRecordType>(kSecurityRecord, true);
    EXPECT_EQ("ItemID=4011|Description=Bananas|PassaroundFull=2|PassaroundSBag=1|QuantityLimit=5|PromptQty=true|"
              "ExtraMaxWtTolerance=30|ExtraMinWtTolerance=20|NOFActive=true|AssistantVerification=false|Lock=true|"
              "Learning=false|Timestamp=20261217100000|RequestID=R7|NewItemDetected=false|DefaultRecord=true|"
              "CheckSecurityRandomValue=-1\n"
              "ItemType=2\n"
              "Weights\n"
              "  Active=true|WeightMin=100|WeightMax=150\n"
              "  Active=false|WeightMin=200|WeightMax=260\n"
              "  Active=true|WeightMin=300|WeightMax=0\n"
              "Heights\n"
              "  ActiveHeights=1|Height1Min=25|Height1Max=1500|Height2Min=0|Height2Max=0|Height3Min=0|Height3Max=0|"
              "FlatItem=1|LongItem=0|MultiBreakItem=2\n"
              "VariableWeight\n"
              "  SLU=12|Price=199|ByCount=0|Tare=5|ForcedTare=true\n"
              "  SLU=13|Price=0|ByCount=0|Tare=0|ForcedTare=false\n",
              Describe(*pRecord));
    EXPECT_EQ("Weights", Str(pRecord->GetWeights()->GetContainerName()));
    EXPECT_EQ("VariableWeight", Str(pRecord->GetVariableWeight()->GetContainerName()));

    // No document is kept, down to the lists' entries; write-back and copies are refused.
    for (TypedDataContainer* pObject : std::initializer_list<TypedDataContainer*>{
             pRecord.get(), pRecord->GetWeights(), pRecord->GetWeights()->GetWeightRecord(2)})
    {
        EXPECT_EQ(nullptr, pObject->GetContainedDataPtr());
        EXPECT_FALSE(pObject->UpdateContainedData());
        // This message must be read before Clone is called, because the refused copy replaces it
        // with a message of its own. A refused copy is a null pointer, which callers have to test
        // for.
        EXPECT_EQ("Update not supported for read only objects", Str(pObject->GetLastError()));
        EXPECT_EQ(nullptr, pObject->Clone());
        EXPECT_EQ(-1, pObject->GetLastErrorNum());
        EXPECT_EQ("Clone not supported for read only objects", Str(pObject->GetLastError()));
    }

    // Reset restores every default, -1 included, and keeps the lists, emptied.
    pRecord->ResetDataMembers();
    // The headings stand without "(none)", which is how Entries prints a list that exists but has
    // no entries. Pointers to the lists' former entries must not be used after a reset.
    EXPECT_EQ(std::string(kRecordDefaults) + "\nItemType=0\nWeights\nHeights\nVariableWeight\n", Describe(*pRecord));
}

// Three states have to stay apart: a known name gives its number, a text that names nothing gives
// -1, and an element that is absent leaves the starting 0. The names are matched by case, so
// "normal" gives -1, but a trailing blank is accepted.
TEST_F(SecurityRecordTypesTest, AnItemTypeThatNamesNoValueHoldsMinusOneAndIsWrittenEmpty)
{
    struct Row
    {
        const char* szElement;
        int nValue;
        const char* szWritten;
    };
    const Row rows[] = {
        {"<ItemType>NORMAL</ItemType>", 2, "NORMAL"},
        {"<ItemType>DATA_ENTRY</ItemType>", 10, "DATA_ENTRY"},
        {"<ItemType>normal</ItemType>", -1, ""},
        {"<ItemType>NORMAL </ItemType>", 2, "NORMAL"},
        {"<ItemType></ItemType>", -1, ""},
        {"", 0, ""},
    };
    for (const Row& row : rows)
    {
        const std::string strRecord = std::string("<SecurityRecord>") + row.szElement + "</SecurityRecord>";
        SCOPED_TRACE(strRecord);
        std::unique_ptr<SecurityRecordType> pRecord = Read<SecurityRecordType>(strRecord);
        EXPECT_EQ(row.nValue, pRecord->GetItemType().Value());
        EXPECT_EQ(-1, pRecord->GetCheckSecurityRandomValue());
        ASSERT_TRUE(pRecord->UpdateContainedData()) << Str(pRecord->GetLastError());
        // Neither 0 nor -1 has a name, so both come back as empty text after write-back. The
        // number is therefore lost for these two, and a document written this way no longer tells
        // them apart.
        EXPECT_EQ(row.szWritten, Held(*pRecord, "//SecurityRecord/ItemType"));
    }
}

// The two counts differ by ItemType, which the dump writes but GetProperties does not list. Code
// that walks the properties must handle the item type separately, as Describe does.
TEST_F(SecurityRecordTypesTest, ARecordFromScratchDumpsEighteenElementsInOrderAndListsSeventeen)
{
    SecurityRecordType record(true);
    EXPECT_TRUE(record.Valid());
    EXPECT_EQ(std::string(kRecordDefaults) + "\nItemType=0\nWeights\n(none)\nHeights\n(none)\nVariableWeight\n(none)\n",
              Describe(record));
    // The whole text is compared, so this fixes the order of the elements as well as their
    // defaults. A new element in the record means a change here, in the count of properties below
    // and in kRecordDefaults.
    EXPECT_EQ("<SecurityRecord FeatureID=\"Base\"><ItemID/><Description/><ItemType/><PassaroundFull>0</PassaroundFull>"
              "<PassaroundSBag>0</PassaroundSBag><QuantityLimit>0</QuantityLimit><PromptQty>false</PromptQty>"
              "<ExtraMaxWtTolerance>0</ExtraMaxWtTolerance><ExtraMinWtTolerance>0</ExtraMinWtTolerance>"
              "<NOFActive>false</NOFActive><AssistantVerification>false</AssistantVerification><Lock>false</Lock>"
              "<Learning>false</Learning><Timestamp/><RequestID/><NewItemDetected>false</NewItemDetected>"
              "<DefaultRecord>false</DefaultRecord><CheckSecurityRandomValue>-1</CheckSecurityRandomValue>"
              "</SecurityRecord>",
              Dump(record));
    ParameterList properties;
    record.GetProperties(properties);
    EXPECT_EQ(17u, properties.size());

    // The lists stand between Timestamp and RequestID; a list set to null is gone.
    record.SetWeights(new WeightsListType(true));
    // The record takes the lists as they are handed over, and they are not deleted here. A height
    // entry is added through the record's own getter, so the dump shows one empty list beside one
    // with content.
    record.SetHeights(new HeightsListType(true));
    record.GetHeights()->AddNewHeightRecord(new HeightRecordType(true));
    record.SetVariableWeight(new VariableWeightListType(true));
    record.SetItemType(ItemTypeDefinitionEnum(ItemTypeDefinitionEnum::COUPON));
    std::string strDump = Dump(record);
    EXPECT_NE(std::string::npos, strDump.find("<ItemType>COUPON</ItemType>")) << strDump;
    EXPECT_NE(std::string::npos,
              strDump.find("<Timestamp/><Weights FeatureID=\"Base\"/><Heights FeatureID=\"Base\">"
                           "<HeightRecord FeatureID=\"Base\"><ActiveHeights>0</ActiveHeights>"))
        << strDump;
    EXPECT_NE(std::string::npos, strDump.find("<VariableWeight FeatureID=\"Base\"/><RequestID/>")) << strDump;
    record.SetHeights(nullptr);
    EXPECT_EQ(nullptr, record.GetHeights());
    strDump = Dump(record);
    // The search also covers ActiveHeights, an element inside the height entry, so neither the
    // list nor its entry may appear any more.
    EXPECT_EQ(std::string::npos, strDump.find("Heights")) << strDump;

    // Read again, the dump gives the same record; a copy of it too.
    std::unique_ptr<SecurityRecordType> pFull = Read<SecurityRecordType>(kSecurityRecord);
    // Loaded without the read-only flag this time, because copies of a read-only record are
    // refused. Describe is passed in as the measure of sameness, since Properties would miss the
    // item type and the lists.
    ExpectDumpsReadAgain(*pFull, [](SecurityRecordType& again) { return Describe(again); });
}

// The break class has to match from start to end: "LONGER" begins with a valid name and "long"
// differs by case alone, yet both give -1. An absent element leaves 0, as it does for the item
// type.
TEST_F(SecurityRecordTypesTest, AHeightRecordsMultiBreakClassReadsOnlyItsExactNames)
{
    struct Row
    {
        const char* szElement;
        int nValue;
        const char* szWritten;
    };
    const Row rows[] = {
        {"<MultiBreakItem>LONG</MultiBreakItem>", 3, "LONG"},
        {"<MultiBreakItem>NONE</MultiBreakItem>", 1, "NONE"},
        {"<MultiBreakItem>long</MultiBreakItem>", -1, ""},
        {"<MultiBreakItem>LONGER</MultiBreakItem>", -1, ""},
        {"<MultiBreakItem/>", -1, ""},
        {"", 0, ""},
    };
    for (const Row& row : rows)
    {
        const std::string strRecord = std::string("<HeightRecord><LongItem>1</LongItem>") + row.szElement + "</HeightRecord>";
        SCOPED_TRACE(strRecord);
        std::unique_ptr<HeightRecordType> pRecord = Read<HeightRecordType>(strRecord);
        EXPECT_EQ(row.nValue, pRecord->GetMultiBreakItem().Value());
        ASSERT_TRUE(pRecord->UpdateContainedData());
        EXPECT_EQ(row.szWritten, Held(*pRecord, "//HeightRecord/MultiBreakItem"));
        // Reset brings the number back to 0 from whatever the row left, including -1, and 0 has no
        // name to print.
        pRecord->ResetDataMembers();
        EXPECT_EQ(0, pRecord->GetMultiBreakItem().Value());
        EXPECT_EQ("", Str(pRecord->GetMultiBreakItem().StringOf()));
    }

    // The replacement list of an item whose security is skipped on a full lane.
    HeightsListType replacement(false);
    HeightRecordType* pRange = new HeightRecordType(false);
    pRange->SetActiveHeights(1);
    pRange->SetHeight1Min(25);
    pRange->SetHeight1Max(1500);
    replacement.AddNewHeightRecord(pRange);
    // Objects constructed with false can still be filled by their setters and dumped. The dump
    // writes out each member, also those never set, so the height ranges 2 and 3 appear as zeros.
    EXPECT_EQ("<Heights FeatureID=\"Base\"><HeightRecord FeatureID=\"Base\"><ActiveHeights>1</ActiveHeights>"
              "<Height1Min>25</Height1Min><Height1Max>1500</Height1Max><Height2Min>0</Height2Min>"
              "<Height2Max>0</Height2Max><Height3Min>0</Height3Min><Height3Max>0</Height3Max><FlatItem>0</FlatItem>"
              "<LongItem>0</LongItem><MultiBreakItem/></HeightRecord></Heights>",
              Dump(replacement));
}

TEST_F(SecurityRecordTypesTest, ValidationFlagsStartFalseAndReadByTheLoadRule)
{
    SecurityValidationDataType flags(true);
    EXPECT_TRUE(flags.Valid());
    EXPECT_EQ("HeightValidated=false|WeightValidated=false", Properties(flags));
    EXPECT_EQ("<SecurityValidationData FeatureID=\"Base\"><HeightValidated>false</HeightValidated>"
              "<WeightValidated>false</WeightValidated></SecurityValidationData>",
              Dump(flags));

    // Only one of the two flags is in the document, so the other must come from the default.
    // Setting it to true afterwards makes write-back create the missing element.
    std::unique_ptr<SecurityValidationDataType> pRead = Read<SecurityValidationDataType>(
        "<SecurityValidationData><HeightValidated>Yes</HeightValidated></SecurityValidationData>");
    EXPECT_EQ("HeightValidated=true|WeightValidated=false", Properties(*pRead));
    pRead->SetWeightValidated(true);
    ASSERT_TRUE(pRead->UpdateContainedData());
    EXPECT_EQ("true", Held(*pRead, "//SecurityValidationData/WeightValidated"));
    // The copy belongs to the caller, so it goes straight into an owning pointer. It comes back as
    // the base type, and comparing the property texts avoids a cast.
    std::unique_ptr<TypedDataContainer> pCopy(flags.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Properties(flags), Properties(*pCopy));
}

// A message document that does not parse, declares a document type or nests past 1000
// levels is refused where it is parsed; the record loaded from it stays empty.
TEST_F(SecurityRecordTypesTest, ADocumentTheLoaderRefusesLeavesTheRecordEmpty)
{
    // The 1001 nested Weights elements inside the root make 1002 levels, a little past the limit.
    // The text is otherwise well formed, so that depth is the one reason to refuse it.
    std::string strDeep = "<SecurityRecord><ItemID>1</ItemID>";
    for (int i = 0; i < 1001; ++i)
        strDeep += "<Weights>";
    for (int i = 0; i < 1001; ++i)
        strDeep += "</Weights>";
    strDeep += "</SecurityRecord>";
    struct Row
    {
        std::string strXML;
        const char* szError;
    };
    const Row rows[] = {
        {"<SecurityRecord><ItemID>1</ItemID>", "(line "},
        {"<!DOCTYPE SecurityRecord [<!ENTITY id \"4011\">]><SecurityRecord><ItemID>&id;</ItemID></SecurityRecord>",
         "Document type declarations are not allowed"},
        {strDeep, "nested deeper than 1000 levels"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szError);
        Document pMessage(Factory().GetNewXMLDataWrapper(row.strXML.c_str(), false));
        ASSERT_NE(nullptr, pMessage);
        // A refused text still yields a wrapper object, not a null pointer. Callers therefore have
        // to ask Loaded, and the reason is found in the last error, together with the line where
        // parsing stopped.
        EXPECT_FALSE(pMessage->Loaded());
        const std::string strError = Str(pMessage->GetLastError());
        EXPECT_NE(std::string::npos, strError.find(row.szError)) << strError;
        EXPECT_NE(std::string::npos, strError.find("(line ")) << strError;

        SecurityRecordType record(false);
        EXPECT_FALSE(record.LoadFromDataPacket(nullptr, pMessage.get(), true));
        EXPECT_FALSE(record.Valid());
        // The first and third texts carry an ItemID of 1 before the point where they go wrong. The
        // defaults here show that nothing read before the refusal reaches the record.
        EXPECT_EQ(std::string(kRecordDefaults) + "\nItemType=0\nWeights\n(none)\nHeights\n(none)\nVariableWeight\n(none)\n",
                  Describe(record));
    }
}

} // namespace ConfigTypesTesting

// One status detail with its parameter list: read, merged, written back, dumped both ways
// and copied in the element order Severity, Status, StatusMessage, ParmList; the text
// lists at and beyond their ends; and the entry's ownership of its list.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "DeviceStatusListType.h"
#include "ParmListType.h"
#include "StatusDetailType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// Severity and status, each message, then the parameters in brackets ("-" for no list).
std::string Describe(StatusDetailType& detail)
{
    std::ostringstream out;
    out << Properties(detail);
    for (int i = 0; i < detail.GetStatusMessageLength(); ++i)
        out << "|" << detail.GetStatusMessage(i);
    ParmListType* pParms = detail.GetParmList();
    if (pParms == nullptr)
        return out.str() + " -";
    out << " [";
    for (int i = 0; i < pParms->GetParmLength(); ++i)
        out << (i > 0 ? "," : "") << pParms->GetParm(i);
    return out.str() + "]";
}

const char* const kFullDetail = "<StatusDetail><Severity>Severe</Severity><Status>E1</Status>"
                                "<StatusMessage>m</StatusMessage><ParmList><Parm>a</Parm><Parm>b</Parm></ParmList>"
                                "</StatusDetail>";

class StatusDetailTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(StatusDetailTypesTest, AnEntryReadsItsValuesMessagesAndParametersInDocumentOrder)
{
    struct Row
    {
        const char* szDocument;
        const char* szRead;
    };
    const Row rows[] = {
        {kFullDetail, "Severity=Severe|Status=E1|m [a,b]"},
        // A repeated value keeps the second; equal texts repeat; other elements are
        // ignored; a second list appends to the first.
        {"<StatusDetail><Severity>Warning</Severity><Other>x</Other><StatusMessage>m</StatusMessage>"
         "<Severity>Severe</Severity><StatusMessage>m</StatusMessage><ParmList><Parm>a</Parm><X/></ParmList>"
         "<ParmList><Parm>a</Parm><Parm/></ParmList></StatusDetail>",
         "Severity=Severe|Status=|m|m [a,a,]"},
        {"<StatusDetail/>", "Severity=|Status= -"},
        {"<StatusDetail><ParmList/></StatusDetail>", "Severity=|Status= []"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szDocument);
        for (bool bReadOnly : {true, false})
        {
            std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(row.szDocument, bReadOnly);
            EXPECT_EQ(row.szRead, Describe(*pDetail));
        }
    }

    std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(kFullDetail);
    ParmListType& parms = *pDetail->GetParmList();
    EXPECT_EQ("ParmList", Str(parms.GetContainerName()));
    EXPECT_EQ("ParmListType", Str(parms.GetBaseType()));
    EXPECT_EQ("Base", Str(parms.GetFeatureID()));
    EXPECT_EQ("", Properties(parms));
    EXPECT_EQ("", Attributes(parms));
    EXPECT_EQ("", Str(parms.GetAttributeList()));
    EXPECT_EQ("", Attributes(*pDetail));
    EXPECT_EQ("StatusDetailType", Str(pDetail->GetBaseType()));
}

TEST_F(StatusDetailTypesTest, AnEntryRoundTripsThroughBothDumpsWriteBackAndCloneInElementOrder)
{
    struct Row
    {
        const char* szDocument;
        // The entry as BuildAndReturnDataContent writes it, merge attributes included.
        const char* szDumped;
    };
    const Row rows[] = {
        {kFullDetail,
         "<StatusDetail FeatureID=\"Base\"><Severity>Severe</Severity><Status>E1</Status><StatusMessage>m"
         "</StatusMessage><ParmList FeatureID=\"Base\"><Parm>a</Parm><Parm>b</Parm></ParmList></StatusDetail>"},
        // Without a list no ParmList is written; an empty list writes an empty one, and
        // empty values still write their elements.
        {"<StatusDetail><StatusMessage>m</StatusMessage></StatusDetail>",
         "<StatusDetail FeatureID=\"Base\"><Severity/><Status/><StatusMessage>m</StatusMessage></StatusDetail>"},
        {"<StatusDetail><ParmList/></StatusDetail>",
         "<StatusDetail FeatureID=\"Base\"><Severity/><Status/><ParmList FeatureID=\"Base\"/></StatusDetail>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szDocument);
        std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(row.szDocument);
        EXPECT_EQ(row.szDumped, Dump(*pDetail));
        ExpectDumpsReadAgain(*pDetail, [](StatusDetailType& read) { return Describe(read); });
        std::unique_ptr<TypedDataContainer> pCopy(pDetail->Clone());
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ(Describe(*pDetail), Describe(static_cast<StatusDetailType&>(*pCopy)));
    }

    // Dumped by query, in the same order (merge attributes go into a query only with
    // attributes of the element's own, which these classes have none of).
    std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(kFullDetail);
    std::unique_ptr<FullFunctionXMLDataWrapper> pQueried(
        Factory().GetNewFullFunctionXMLDataWrapper("<StatusDetail></StatusDetail>", false));
    ASSERT_TRUE(pDetail->DumpMergeContents("", pQueried.get(), -1, false));
    EXPECT_EQ("<StatusDetail><Severity>Severe</Severity><Status>E1</Status><StatusMessage>m</StatusMessage>"
              "<ParmList><Parm>a</Parm><Parm>b</Parm></ParmList></StatusDetail>",
              Text(pQueried.get()));

    // Written back into its own document, every value in its place, and read again.
    pDetail->SetSeverity("Warning");
    pDetail->SetStatus("E2");
    pDetail->ClearStatusMessage();
    pDetail->AddNewStatusMessage("n");
    pDetail->GetParmList()->ClearParm();
    pDetail->GetParmList()->AddNewParm("c");
    pDetail->GetParmList()->AddNewParm("d");
    ASSERT_TRUE(pDetail->UpdateContainedData()) << Str(pDetail->GetLastError());
    EXPECT_EQ("<StatusDetail><Severity>Warning</Severity><Status>E2</Status><StatusMessage>n</StatusMessage>"
              "<ParmList><Parm>c</Parm><Parm>d</Parm></ParmList></StatusDetail>",
              Text(pDetail->GetContainedDataPtr()));
    StatusDetailType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pDetail->GetContainedDataPtr(), false));
    EXPECT_EQ("Severity=Warning|Status=E2|n [c,d]", Describe(reread));

    // Built from scratch as a cash device builds it, then copied through its XML form.
    StatusDetailType built(true);
    built.SetSeverity("Warning");
    built.SetStatus("CoinLow");
    built.AddNewStatusMessage("Tube %s low");
    ParmListType* pParms = new ParmListType(true);
    pParms->AddNewParm("A");
    pParms->AddParm("3");
    built.SetParmList(pParms);
    std::unique_ptr<TypedDataContainer> pCopy(built.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("Severity=Warning|Status=CoinLow|Tube %s low [A,3]", Describe(static_cast<StatusDetailType&>(*pCopy)));
}

TEST_F(StatusDetailTypesTest, WriteBackFillsTheElementsThereAreAndCreatesChangedValues)
{
    std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(
        "<StatusDetail><StatusMessage>m</StatusMessage><ParmList><Parm>a</Parm><Parm>b</Parm></ParmList>"
        "</StatusDetail>");
    pDetail->SetSeverity("Warning");
    pDetail->ClearStatusMessage();
    pDetail->AddNewStatusMessage("n");
    pDetail->AddNewStatusMessage("added");
    ParmListType& parms = *pDetail->GetParmList();
    parms.ClearParm();
    parms.AddNewParm("x");
    EXPECT_TRUE(pDetail->UpdateContainedData()) << Str(pDetail->GetLastError());
    // Messages and parameters go into the elements that exist, in order: none is added,
    // and a surplus element keeps its text. A missing value element is created only for
    // a value that is not empty.
    EXPECT_EQ("<StatusDetail><StatusMessage>n</StatusMessage><ParmList><Parm>x</Parm><Parm>b</Parm></ParmList>"
              "<Severity>Warning</Severity></StatusDetail>",
              Text(pDetail->GetContainedDataPtr()));

    // Read-only through its list: neither the entry nor its parameters write or copy.
    std::unique_ptr<DeviceStatusListType> pList =
        Read<DeviceStatusListType>(std::string("<DeviceStatusList>") + kFullDetail + "</DeviceStatusList>", true);
    StatusDetailType& detail = *pList->GetStatusDetail(0);
    for (TypedDataContainer* pObject : std::initializer_list<TypedDataContainer*>{&detail, detail.GetParmList()})
    {
        SCOPED_TRACE(Str(pObject->GetBaseType()));
        EXPECT_FALSE(pObject->UpdateContainedData());
        EXPECT_EQ("Update not supported for read only objects", Str(pObject->GetLastError()));
        EXPECT_EQ(nullptr, pObject->Clone());
        EXPECT_EQ("Clone not supported for read only objects", Str(pObject->GetLastError()));
    }
    EXPECT_EQ("Severity=Severe|Status=E1|m [a,b]", Describe(detail));
}

TEST_F(StatusDetailTypesTest, AMergeAppendsMessagesAndParametersBehindThoseHeld)
{
    struct Row
    {
        const char* szHeld;
        const char* szFeature;
        const char* szMerged;
    };
    const Row rows[] = {
        {"<StatusDetail><Severity>Severe</Severity><StatusMessage>1</StatusMessage><StatusMessage>2</StatusMessage>"
         "<ParmList><Parm>a</Parm></ParmList></StatusDetail>",
         "<StatusDetail><Status>E2</Status><StatusMessage>3</StatusMessage><ParmList><Parm>b</Parm></ParmList>"
         "</StatusDetail>",
         "Severity=Severe|Status=E2|1|2|3 [a,b]"},
        // An entry without a list takes the feature's.
        {"<StatusDetail><Severity>Severe</Severity></StatusDetail>",
         "<StatusDetail><Severity>Warning</Severity><ParmList><Parm>c</Parm></ParmList></StatusDetail>",
         "Severity=Warning|Status= [c]"},
        {kFullDetail, "<StatusDetail/>", "Severity=Severe|Status=E1|m [a,b]"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szFeature);
        std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(row.szHeld);
        Document pFeature = FromText(row.szFeature);
        ASSERT_TRUE(pDetail->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        pFeature.reset();
        EXPECT_EQ(row.szMerged, Describe(*pDetail));
    }

    // An entry a list merges in keeps no pointer into the freed source, down to its parameters.
    std::unique_ptr<DeviceStatusListType> pList = Read<DeviceStatusListType>("<DeviceStatusList/>");
    Document pDetails = FromText(std::string("<DeviceStatusList>") + kFullDetail + "</DeviceStatusList>");
    ASSERT_TRUE(pList->MergeFromDataPacket(nullptr, "Lane", pDetails.get(), false));
    pDetails.reset();
    StatusDetailType& merged = *pList->GetStatusDetail(0);
    EXPECT_EQ(nullptr, merged.GetContainedDataPtr());
    EXPECT_EQ(nullptr, merged.GetParmList()->GetContainedDataPtr());
    EXPECT_TRUE(pList->UpdateContainedData());
    std::unique_ptr<TypedDataContainer> pCopy(merged.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("Severity=Severe|Status=E1|m [a,b]", Describe(static_cast<StatusDetailType&>(*pCopy)));

    std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(kFullDetail);
    Document pNotLoaded(Factory().GetNewXMLDataWrapper());
    for (TypedDataContainer* pObject : std::initializer_list<TypedDataContainer*>{pDetail.get(), pDetail->GetParmList()})
    {
        EXPECT_FALSE(pObject->MergeDataMembers(pNotLoaded.get(), "Lane"));
        EXPECT_EQ(-1, pObject->GetLastErrorNum());
        EXPECT_EQ("MergeSource Not Loaded", Str(pObject->GetLastError()));
    }
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=StatusDetail] Feature = Base; Msg=MergeSource Not Loaded\n"));
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=ParmList] Feature = Base; Msg=MergeSource Not Loaded\n"));
    EXPECT_EQ("Severity=Severe|Status=E1|m [a,b]", Describe(*pDetail));
}

TEST_F(StatusDetailTypesTest, TextListsAppendOneEmptyTextAtTheLengthAndIgnoreOtherPositions)
{
    std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(kFullDetail);
    ParmListType& parms = *pDetail->GetParmList();
    // Below 0 and beyond the length: the empty text, and nothing changes.
    for (int nIndex : {-1, 3, 5})
    {
        SCOPED_TRACE(nIndex);
        EXPECT_EQ("", Str(pDetail->GetStatusMessage(nIndex)));
        EXPECT_EQ("", Str(parms.GetParm(nIndex)));
        EXPECT_EQ(1, pDetail->GetStatusMessageLength());
        EXPECT_EQ(2, parms.GetParmLength());
    }
    // At the length: one empty text is appended and returned.
    EXPECT_EQ("", Str(pDetail->GetStatusMessage(1)));
    EXPECT_EQ(2, pDetail->GetStatusMessageLength());
    EXPECT_EQ("", Str(parms.GetParm(2)));
    EXPECT_EQ(3, parms.GetParmLength());
    EXPECT_EQ("m", Str(pDetail->GetStatusMessage(0)));
    EXPECT_EQ("b", Str(parms.GetParm(1)));
}

TEST_F(StatusDetailTypesTest, TheEntryOwnsItsListAndResetEmptiesItInPlace)
{
    std::unique_ptr<StatusDetailType> pDetail = Read<StatusDetailType>(kFullDetail);
    ParmListType* pParms = pDetail->GetParmList();
    pDetail->ResetDataMembers();
    EXPECT_EQ(pParms, pDetail->GetParmList());
    EXPECT_EQ("Severity=|Status= []", Describe(*pDetail));

    // Setting the list it holds keeps it; another list replaces and deletes it; null drops
    // it (the fixture counts the live objects).
    pDetail->SetParmList(pParms);
    EXPECT_EQ(pParms, pDetail->GetParmList());
    pParms->AddNewParm("kept");
    pDetail->SetParmList(new ParmListType(true));
    EXPECT_EQ(0, pDetail->GetParmList()->GetParmLength());
    pDetail->SetParmList(nullptr);
    EXPECT_EQ(nullptr, pDetail->GetParmList());
    pDetail->SetParmList(new ParmListType(true));
}

} // namespace ConfigTypesTesting

// The device status documents: a device's state with its general status texts, and the
// unkeyed list of status details, read, merged, written back, dumped and copied.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "BasicStatusType.h"
#include "DeviceStatusListType.h"
#include "StatusDetailType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

std::string Describe(BasicStatusType& status)
{
    std::ostringstream out;
    out << Properties(status);
    for (int i = 0; i < status.GetGeneralStatusLength(); ++i)
        out << "|" << status.GetGeneralStatus(i);
    return out.str();
}

// Each detail's severity and status, then its messages.
std::string Describe(DeviceStatusListType& list)
{
    std::ostringstream out;
    for (int i = 0; i < list.GetStatusDetailLength(); ++i)
    {
        StatusDetailType& detail = *list.GetStatusDetail(i);
        out << Properties(detail);
        for (int j = 0; j < detail.GetStatusMessageLength(); ++j)
            out << "|" << detail.GetStatusMessage(j);
        out << "\n";
    }
    return out.str();
}

std::string Detail(const std::string& strSeverity, const std::string& strStatus)
{
    return "<StatusDetail><Severity>" + strSeverity + "</Severity><Status>" + strStatus + "</Status></StatusDetail>";
}

class DeviceStatusTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(DeviceStatusTypesTest, AStatusListBuiltFromScratchDumpsClonesAndReadsBack)
{
    DeviceStatusListType list(true);
    EXPECT_EQ("<DeviceStatusList FeatureID=\"Base\"/>", Dump(list));

    // At the length the list appends an entry made from the template.
    StatusDetailType* pFirst = list.GetStatusDetail(0);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(1, list.GetStatusDetailLength());
    EXPECT_EQ("StatusDetail", Str(pFirst->GetContainerName()));
    pFirst->SetSeverity("Severe");
    pFirst->SetStatus("NoteJam");
    pFirst->AddNewStatusMessage("Note jam at cassette %s");
    pFirst->AddNewStatusMessage("A");

    StatusDetailType* pSecond = new StatusDetailType(true);
    pSecond->SetSeverity("Warning");
    pSecond->SetStatus("CoinLow");
    list.AddNewStatusDetail(pSecond);
    list.AddNewStatusDetail(nullptr);
    EXPECT_EQ(3, list.GetStatusDetailLength());

    EXPECT_EQ("<DeviceStatusList FeatureID=\"Base\"><StatusDetail FeatureID=\"Base\"><Severity>Severe</Severity>"
              "<Status>NoteJam</Status><StatusMessage>Note jam at cassette %s</StatusMessage>"
              "<StatusMessage>A</StatusMessage></StatusDetail><StatusDetail FeatureID=\"Base\"><Severity>Warning"
              "</Severity><Status>CoinLow</Status></StatusDetail></DeviceStatusList>",
              Dump(list));
    list.AddNewStatusDetail(static_cast<StatusDetailType*>(pSecond->Clone()));
    const std::string strExpected = "Severity=Severe|Status=NoteJam|Note jam at cassette %s|A\n"
                                    "Severity=Warning|Status=CoinLow\n"
                                    "Severity=Warning|Status=CoinLow\n";
    std::unique_ptr<XMLDataWrapper> pBuilt(list.BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    DeviceStatusListType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pBuilt.get(), false));
    EXPECT_EQ(strExpected, Describe(reread));
    ExpectDumpsReadAgain(reread, [](DeviceStatusListType& read) { return Describe(read); });

    std::unique_ptr<TypedDataContainer> pCopy(list.Clone());
    ASSERT_NE(nullptr, pCopy);
    // The copy holds no empty place: its entries are those the dump wrote.
    EXPECT_EQ(strExpected, Describe(static_cast<DeviceStatusListType&>(*pCopy)));

    list.ResetDataMembers();
    EXPECT_EQ(0, list.GetStatusDetailLength());
}

TEST_F(DeviceStatusTypesTest, TheStateReadsItsTextsInOrderAndBooleansByTheLoadRule)
{
    std::unique_ptr<BasicStatusType> pStatus = Read<BasicStatusType>(
        "<DeviceStatus><Online>yes</Online><GeneralStatus>Jam</GeneralStatus><Other>x</Other>"
        "<GeneralStatus>Door open</GeneralStatus><DeviceState>Idle</DeviceState><DeviceState>Disabled</DeviceState>"
        "<Enabled>2</Enabled><Initialized> T</Initialized></DeviceStatus>",
        true);
    EXPECT_EQ("Initialized=true|Online=true|Enabled=false|DeviceState=Disabled|Jam|Door open", Describe(*pStatus));
    EXPECT_EQ("", Str(pStatus->GetAttributeList()));
    EXPECT_EQ("", Attributes(*pStatus));
    EXPECT_EQ("BasicStatusType", Str(pStatus->GetBaseType()));

    for (const char* szText : {"0", "no", "", "01"})
    {
        SCOPED_TRACE(szText);
        std::unique_ptr<BasicStatusType> pOffline =
            Read<BasicStatusType>(std::string("<DeviceStatus><Online>") + szText + "</Online></DeviceStatus>");
        EXPECT_FALSE(pOffline->GetOnline());
    }

    // A second read adds its texts and leaves what it does not name as it was (a read-only
    // object holds no document whose entries a new load would drop first).
    pStatus->SetEnabled(true);
    Document pSecond = FromText("<DeviceStatus><GeneralStatus>Later</GeneralStatus></DeviceStatus>");
    ASSERT_TRUE(pStatus->LoadFromDataPacket(nullptr, pSecond.release(), true));
    EXPECT_EQ("Initialized=true|Online=true|Enabled=true|DeviceState=Disabled|Jam|Door open|Later", Describe(*pStatus));

    BasicStatusType fresh(true);
    EXPECT_EQ("Initialized=false|Online=false|Enabled=false|DeviceState=", Properties(fresh));
    EXPECT_EQ("DeviceStatus", Str(fresh.GetContainerName()));
    EXPECT_EQ("", Str(fresh.GetGeneralStatus(0)));
    EXPECT_EQ(1, fresh.GetGeneralStatusLength());
}

TEST_F(DeviceStatusTypesTest, AMergeTakesTheNamedMembersByTheWrapperRuleAndAppendsEntries)
{
    std::unique_ptr<BasicStatusType> pStatus = Read<BasicStatusType>(
        "<DeviceStatus><Online>true</Online><DeviceState>Idle</DeviceState><GeneralStatus>a</GeneralStatus>"
        "<GeneralStatus>b</GeneralStatus></DeviceStatus>");
    Document pFeature = FromText(
        "<DeviceStatus FeatureID=\"Lane\"><Enabled>2</Enabled><GeneralStatus>c</GeneralStatus></DeviceStatus>");
    ASSERT_TRUE(pStatus->MergeFromDataPacket(nullptr, "", pFeature.get(), false));
    EXPECT_EQ("Initialized=false|Online=true|Enabled=true|DeviceState=Idle|a|b|c", Describe(*pStatus));

    std::unique_ptr<DeviceStatusListType> pList =
        Read<DeviceStatusListType>("<DeviceStatusList>" + Detail("Severe", "Jam") + "</DeviceStatusList>");
    Document pDetails = FromText("<DeviceStatusList>" + Detail("Warning", "Low") + "<Other/>" +
                                 Detail("Warning", "Low") + "</DeviceStatusList>");
    ASSERT_TRUE(pList->MergeFromDataPacket(nullptr, "Lane", pDetails.get(), false));
    EXPECT_EQ(3, pList->GetStatusDetailLength());
    ASSERT_TRUE(pList->MergeFromDataPacket(nullptr, "Lane", pDetails.get(), false));
    pDetails.reset();
    EXPECT_EQ("Severity=Severe|Status=Jam\n"
              "Severity=Warning|Status=Low\nSeverity=Warning|Status=Low\n"
              "Severity=Warning|Status=Low\nSeverity=Warning|Status=Low\n",
              Describe(*pList));
    // What the merges added keeps no pointer into the freed source.
    EXPECT_EQ(nullptr, pList->GetStatusDetail(4)->GetContainedDataPtr());
}

TEST_F(DeviceStatusTypesTest, WriteBackPairsTextsWithTheElementsThereAre)
{
    std::unique_ptr<BasicStatusType> pStatus = Read<BasicStatusType>(
        "<DeviceStatus><GeneralStatus>a</GeneralStatus><GeneralStatus>b</GeneralStatus></DeviceStatus>");
    pStatus->AddNewGeneralStatus("c");
    pStatus->SetOnline(true);
    pStatus->SetDeviceState("Accepting");
    ASSERT_TRUE(pStatus->UpdateContainedData()) << Str(pStatus->GetLastError());
    XMLDataWrapper& document = *pStatus->GetContainedDataPtr();
    EXPECT_EQ("<DeviceStatus><GeneralStatus>a</GeneralStatus><GeneralStatus>b</GeneralStatus>"
              "<Online>true</Online><DeviceState>Accepting</DeviceState></DeviceStatus>",
              Text(&document));

    std::unique_ptr<DeviceStatusListType> pList = Read<DeviceStatusListType>(
        "<DeviceStatusList>" + Detail("Severe", "Jam") + Detail("Warning", "Low") + "</DeviceStatusList>");
    pList->GetStatusDetail(1)->SetStatus("Empty");
    pList->AddNewStatusDetail(new StatusDetailType(true));
    ASSERT_TRUE(pList->UpdateContainedData());
    EXPECT_EQ("<DeviceStatusList>" + Detail("Severe", "Jam") + Detail("Warning", "Empty") + "</DeviceStatusList>",
              Text(pList->GetContainedDataPtr()));
}

} // namespace ConfigTypesTesting

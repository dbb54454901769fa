// The device control packet: the data-document table and the documents the device template
// builds from it, the three texts and their property names, who owns the data document,
// and what its XML form carries in and out.
#include "PayloadPacketTestFixture.h"

#include <string>
#include <vector>

#include "DeviceControlPacket.h"

using namespace PayloadPacketTesting;

namespace
{

typedef DeviceControlPacket DCP;

// Opens the table look-ups to the tests.
class TableProbe : public DeviceControlPacket
{
public:
    TableProbe(HANDLE heap, const char* szPacketId) : DeviceControlPacket(heap, szPacketId, "Probe") {}
    using DeviceControlPacket::GetRootElement;
    using DeviceControlPacket::GetXMLDataType;
};

class DeviceControlPacketTest : public PayloadPacketTest
{
protected:
    static Packet<DCP> Make(const char* szDeviceClass, const char* szPacketId, bool bInit)
    {
        Packet<DCP> pPacket(Factory().GetDeviceControlPacket(szDeviceClass, szPacketId, "DeviceThread", bInit));
        EXPECT_NE(nullptr, pPacket);
        return pPacket;
    }

    static std::string RootName(DCP& packet)
    {
        XMLDataWrapper* pData = packet.GetContainedDataPtr();
        return pData != nullptr && pData->Loaded() ? std::string(pData->GetRootElementName()) : std::string();
    }

    // A packet form with the given ContainedData children.
    static Document Form(const std::string& strPacketId, const std::string& strContained)
    {
        return FromText("<EventPacket><FrameworkClassType>DeviceControlPacket</FrameworkClassType><PacketID>" +
                        strPacketId + "</PacketID><SourceName>S</SourceName><ContainedData>" + strContained +
                        "</ContainedData></EventPacket>");
    }
};

// A lane whose configuration has no device template.
class DeviceControlPacketWithoutTemplateTest : public DeviceControlPacketTest
{
protected:
    bool InstallTemplates() const override { return false; }
};

struct TableRow
{
    const char* szPacketId;
    const char* szDeviceClass;
    const char* szRootElement; // "" when no row matches
    const char* szXMLType;
};

const TableRow kTable[] = {
    {DCP::DEVICE_STATUS_UPDATE_PACKET_ID, "ProximitySensor", "DeviceStatus", "DeviceStatusType"},
    {DCP::DEVICE_STATUS_UPDATE_PACKET_ID, "Scanner", "DeviceStatus", "DeviceStatusType"},
    {DCP::DEVICE_ERROR_PACKET_ID, "CashMachine", "DeviceError", "DeviceErrorType"},
    {DCP::DEVICE_PROCESS_HARDWARE_MESSAGE_PACKET_ID, "", "DeviceHardwareMessage", "DeviceHardwareMessageType"},
    {DCP::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner", "TarviaItemEntry", "TarviaItemEntryType"},
    {DCP::DEVICE_DATA_RECEIVED_PACKET_ID, "Scale", "WeightEntry", "WeightEntryType"},
    {DCP::DEVICE_DATA_RECEIVED_PACKET_ID, "CashMachine", "CashRecvData", "CashRecvDataType"},
    {DCP::DEVICE_SEND_DATA_PACKET_ID, "CashMachine", "CashSendData", "CashSendDataType"},
    // Exact, case-sensitive classes; "All" is a row's wildcard, not a class that matches rows.
    {DCP::DEVICE_DATA_RECEIVED_PACKET_ID, "scanner", "", ""},
    {DCP::DEVICE_DATA_RECEIVED_PACKET_ID, "All", "", ""},
    {DCP::DEVICE_SEND_DATA_PACKET_ID, "Scanner", "", ""},
    {DCP::DEVICE_ENABLE_PACKET_ID, "Scanner", "", ""},
    {DCP::DEVICE_ENABLE_PACKET_ID, "All", "", ""},
    {DCP::DEVICE_REQUEST_STATUS_PACKET_ID, "CashMachine", "", ""},
    {"device_status_update_packet_id", "Scanner", "", ""},
};

} // namespace

TEST_F(DeviceControlPacketTest, TheTableGivesTheFirstRowForTheIdAndClassOrAll)
{
    for (const TableRow& row : kTable)
    {
        SCOPED_TRACE(std::string(row.szPacketId) + " / " + row.szDeviceClass);
        HANDLE hHeap = nullptr;
        Packet<TableProbe> pProbe(new (hHeap) TableProbe(hHeap, row.szPacketId));
        ASSERT_NE(nullptr, pProbe);
        EXPECT_EQ(row.szRootElement, pProbe->GetRootElement(row.szDeviceClass));
        EXPECT_EQ(row.szXMLType, pProbe->GetXMLDataType(row.szDeviceClass));
    }
}

TEST_F(DeviceControlPacketTest, InitialisingBuildsTheEmptyDocumentOfTheRowThroughTheTemplate)
{
    for (const TableRow& row : kTable)
    {
        SCOPED_TRACE(std::string(row.szPacketId) + " / " + row.szDeviceClass);
        Packet<DCP> pPacket = Make(row.szDeviceClass, row.szPacketId, true);
        ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
        if (*row.szRootElement != '\0')
        {
            EXPECT_EQ(std::string("<") + row.szRootElement + "/>", Text(pPacket->GetContainedDataPtr()));
            EXPECT_EQ("", pPacket->GetLastError());
        }
        else
        {
            // The packet keeps an unloaded document: no DeviceData, and a clone has none.
            EXPECT_FALSE(pPacket->GetContainedDataPtr()->Loaded());
            EXPECT_EQ(-1, pPacket->GetLastErrorNum());
            EXPECT_EQ(std::string("Cannot Load Data Template - Cannot resolve Complex type or root Element: ") +
                          row.szDeviceClass,
                      pPacket->GetLastError());
            EXPECT_FALSE(Exists(*Travel(*pPacket), "/EventPacket/ContainedData/DeviceData"));
            Packet<EventPacket> pClone(pPacket->ClonePacket());
            EXPECT_EQ(nullptr, pClone->GetContainedDataPtr());
        }
    }
}

// Devices fill the template's document by name; it travels in DeviceData. A second packet
// of the same shape gets its own document, and a later id change does not rebuild it.
TEST_F(DeviceControlPacketTest, DevicesFillTheTemplateDocumentAndItTravelsInDeviceData)
{
    Packet<DCP> pFirst = Make("ProximitySensor", DCP::DEVICE_STATUS_UPDATE_PACKET_ID, true);
    Packet<DCP> pSecond = Make("ProximitySensor", DCP::DEVICE_STATUS_UPDATE_PACKET_ID, true);
    ASSERT_EQ("DeviceStatus", RootName(*pFirst));
    ASSERT_EQ("DeviceStatus", RootName(*pSecond));
    ASSERT_NE(pFirst->GetContainedDataPtr(), pSecond->GetContainedDataPtr());

    pFirst->SetDeviceName("ProximitySensor");
    EXPECT_TRUE(pFirst->GetContainedDataPtr()->SetDataStr("Online", "true", TRUE));
    pFirst->SetPacketID(DCP::DEVICE_ENABLE_PACKET_ID);
    EXPECT_EQ("<DeviceStatus><Online>true</Online></DeviceStatus>", Text(pFirst->GetContainedDataPtr()));
    EXPECT_EQ("<DeviceStatus/>", Text(pSecond->GetContainedDataPtr()));

    Document pForm = Travel(*pFirst);
    EXPECT_EQ("true", Value(*pForm, "/EventPacket/ContainedData/DeviceData/DeviceStatus/Online"));
    Packet<DCP> pLoaded(Factory().GetDeviceControlPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pForm.get()));
    EXPECT_EQ("<DeviceStatus><Online>true</Online></DeviceStatus>", Text(pLoaded->GetContainedDataPtr()));
    EXPECT_EQ("ProximitySensor", pLoaded->GetDeviceName());
    EXPECT_EQ("ProximitySensor", pLoaded->GetDeviceClass());
}

TEST_F(DeviceControlPacketWithoutTemplateTest, WithoutTheTemplateTheDocumentStaysUnloadedWithTheError)
{
    Packet<DCP> pPacket = Make("Scale", DCP::DEVICE_DATA_RECEIVED_PACKET_ID, true);
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_FALSE(pPacket->GetContainedDataPtr()->Loaded());
    EXPECT_EQ(-1, pPacket->GetLastErrorNum());
    EXPECT_EQ("Cannot Load Data Template: Scale", pPacket->GetLastError());
}

TEST_F(DeviceControlPacketTest, OnlyTheExactFieldNamesOfSetCustomPropertySetTheFields)
{
    Packet<DCP> pPacket = Make("Scanner", DCP::DEVICE_ENABLE_PACKET_ID, false);
    pPacket->SetCustomProperty("DeviceName", "Scanner1");
    pPacket->SetCustomProperty("DeviceClass", "Scale");
    pPacket->SetCustomProperty("DeviceCommand", "Reset");
    EXPECT_EQ("Scanner1", pPacket->GetDeviceName());
    EXPECT_EQ("Scale", pPacket->GetDeviceClass());
    EXPECT_EQ("Reset", pPacket->GetCommand());
    EXPECT_EQ(0, pPacket->GetCustomPropertiesCount());

    pPacket->SetCustomProperty("devicename", "lower");
    pPacket->AddCustomProperty("DeviceName", "through Add");
    EXPECT_EQ((std::vector<std::string>{"devicename=lower", "DeviceName=through Add"}), CustomProperties(*pPacket));
    EXPECT_EQ("Scanner1", pPacket->GetDeviceName());
}

TEST_F(DeviceControlPacketTest, PropertiesListTheThreeTextsAfterTheBaseEntries)
{
    Packet<DCP> pPacket = Make("Scale", DCP::DEVICE_REQUEST_STATUS_PACKET_ID, false);
    pPacket->SetDeviceName("Scale1");
    pPacket->AddCustomProperty("Lane", "4");
    ParameterList list;
    pPacket->GetPropertiesList(list);
    EXPECT_EQ((std::vector<std::string>{"PacketID=DEVICE_REQUEST_STATUS_PACKET_ID", "SourceName=DeviceThread",
                                        "Lane=4", "DeviceClass=Scale", "DeviceName=Scale1", "DeviceCommand="}),
              Entries(list));
}

TEST_F(DeviceControlPacketTest, APacketWithoutDocumentWritesEmptyTextsAndNoDeviceData)
{
    Packet<DCP> pPacket(Factory().GetDeviceControlPacket(DCP::DEVICE_ENABLE_PACKET_ID, "Host"));
    EXPECT_EQ("<EventPacket><FrameworkClassType>DeviceControlPacket</FrameworkClassType>"
              "<PacketID>DEVICE_ENABLE_PACKET_ID</PacketID><SourceName>Host</SourceName><ContainedData>"
              "<DeviceClass/><DeviceName/><DeviceCommand/></ContainedData></EventPacket>",
              DumpText(*pPacket));
}

TEST_F(DeviceControlPacketTest, ReadingTakesTheFirstDeviceDataElementAndKeepsTheDocumentWithoutOne)
{
    Packet<DCP> pPacket(Factory().GetDeviceControlPacket());
    ASSERT_TRUE(pPacket->LoadEventPacket(
        Form("P", "<DeviceClass>Scale</DeviceClass><DeviceData><WeightEntry><Weight>12</Weight></WeightEntry>"
                  "<Second/></DeviceData>")
            .get()));
    EXPECT_EQ("<WeightEntry><Weight>12</Weight></WeightEntry>", Text(pPacket->GetContainedDataPtr()));
    EXPECT_EQ("", pPacket->GetDeviceName());

    // No DeviceData: the held document stays; the texts are read again.
    XMLDataWrapper* pHeld = pPacket->GetContainedDataPtr();
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("P", "<DeviceName>S2</DeviceName>").get()));
    EXPECT_EQ(pHeld, pPacket->GetContainedDataPtr());
    EXPECT_EQ("", pPacket->GetDeviceClass());
    EXPECT_EQ("S2", pPacket->GetDeviceName());

    // An empty DeviceData keeps it too.
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("P", "<DeviceData/>").get()));
    EXPECT_EQ(pHeld, pPacket->GetContainedDataPtr());

    // An empty packet id fails before ContainedData is read.
    pPacket->SetDeviceClass("Kept");
    EXPECT_FALSE(pPacket->LoadEventPacket(Form("", "<DeviceClass>Other</DeviceClass>").get()));
    EXPECT_EQ("Kept", pPacket->GetDeviceClass());
    EXPECT_EQ(pHeld, pPacket->GetContainedDataPtr());
}

// A device control packet can carry another packet's form as its data (the bridge forwards
// them); the outer one reads its texts and properties from its own elements only.
TEST_F(DeviceControlPacketTest, APacketCarriedInDeviceDataLendsTheOuterOneNothing)
{
    Packet<DCP> pPacket(Factory().GetDeviceControlPacket());
    ASSERT_TRUE(pPacket->LoadEventPacket(FromText(
        "<EventPacket><PacketID>Outer</PacketID><ContainedData><DeviceData>"
        "<EventPacket><PacketID>Inner</PacketID><CustomProperties><CustomProperty><PropertyName>InnerOnly</PropertyName>"
        "<PropertyValue>1</PropertyValue></CustomProperty></CustomProperties><ContainedData>"
        "<DeviceClass>InnerClass</DeviceClass><DeviceName>InnerName</DeviceName><DeviceCommand>InnerCommand"
        "</DeviceCommand></ContainedData></EventPacket>"
        "</DeviceData></ContainedData></EventPacket>")
                                              .get()));
    EXPECT_EQ("Outer", pPacket->GetPacketID());
    EXPECT_EQ("", pPacket->GetDeviceClass());
    EXPECT_EQ("", pPacket->GetDeviceName());
    EXPECT_EQ("", pPacket->GetCommand());
    EXPECT_EQ(0, pPacket->GetCustomPropertiesCount());

    // The carried packet is the data document and reads back whole.
    Packet<DCP> pInner(Factory().GetDeviceControlPacket());
    ASSERT_TRUE(pInner->LoadEventPacket(pPacket->GetContainedDataPtr()));
    EXPECT_EQ("InnerClass", pInner->GetDeviceClass());
    EXPECT_EQ((std::vector<std::string>{"InnerOnly=1"}), CustomProperties(*pInner));
}

TEST_F(DeviceControlPacketTest, AReadOnlyDocumentIsAdoptedAndAWritableOneCopied)
{
    Packet<DCP> pPacket = Make("Scanner", DCP::DEVICE_SEND_DATA_PACKET_ID, false);

    XMLDataWrapper* pReadOnly = Factory().GetNewXMLDataWrapper("<ReadOnly/>", true);
    ASSERT_TRUE(pReadOnly->GetReadOnly());
    pPacket->SetData(pReadOnly, false);
    EXPECT_EQ(pReadOnly, pPacket->GetContainedDataPtr()); // the packet deletes it now

    Document pWritable = FromText("<Writable/>");
    pPacket->SetData(pWritable.get(), true);
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_NE(pWritable.get(), pPacket->GetContainedDataPtr());
    EXPECT_EQ("<Writable/>", Text(pPacket->GetContainedDataPtr()));
    pWritable->SetDataStr("Changed", "yes", TRUE);
    EXPECT_EQ("<Writable/>", Text(pPacket->GetContainedDataPtr()));
}

TEST_F(DeviceControlPacketTest, SettingDataReportsInvalidDocumentsAndLetsGoOfTheOldAsAsked)
{
    Packet<DCP> pPacket = Make("Scanner", DCP::DEVICE_SEND_DATA_PACKET_ID, false);
    pPacket->SetData("<Held/>");
    pPacket->SetData(nullptr, true);
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_EQ(-1, pPacket->GetLastErrorNum());
    EXPECT_EQ("SetData Error - Invalid Data packet provided!!!", pPacket->GetLastError());

    pPacket->SetData("<Held/>");
    Document pOld(pPacket->GetContainedDataPtr());
    Document pUnloaded(Factory().GetNewXMLDataWrapper());
    pPacket->SetData(pUnloaded.get(), false); // the old one is left to the caller
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_EQ("<Held/>", Text(pOld.get()));

    // Text that does not parse leaves an unloaded document and no error.
    pPacket->SetLastError(0, "%s", "");
    pPacket->SetData("<not xml");
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_FALSE(pPacket->GetContainedDataPtr()->Loaded());
    EXPECT_EQ("", pPacket->GetLastError());
}

// Handing the packet its own document must not read it after deleting it.
TEST_F(DeviceControlPacketTest, SettingTheHeldDocumentAgainKeepsItsContents)
{
    Packet<DCP> pPacket = Make("Scanner", DCP::DEVICE_SEND_DATA_PACKET_ID, false);
    pPacket->SetData("<Held><Value>1</Value></Held>");
    pPacket->SetData(pPacket->GetContainedDataPtr(), true);
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_EQ("<Held><Value>1</Value></Held>", Text(pPacket->GetContainedDataPtr()));

    XMLDataWrapper* pReadOnly = Factory().GetNewXMLDataWrapper("<ReadOnly/>", true);
    pPacket->SetData(pReadOnly, true);
    pPacket->SetData(pReadOnly, true);
    EXPECT_EQ(pReadOnly, pPacket->GetContainedDataPtr());
}

TEST_F(DeviceControlPacketTest, PacketsComeFromTheirOwnPool)
{
    const int nBefore = PoolCount<DeviceControlPacket>();
    const int nEventBefore = PoolCount<EventPacket>();
    {
        Packet<DCP> pPacket = Make("Scanner", DCP::DEVICE_ENABLE_PACKET_ID, false);
        Packet<EventPacket> pClone(pPacket->ClonePacket());
        EXPECT_EQ(nBefore + 2, PoolCount<DeviceControlPacket>());
        EXPECT_EQ(nEventBefore, PoolCount<EventPacket>());
    }
    EXPECT_EQ(nBefore, PoolCount<DeviceControlPacket>());
}

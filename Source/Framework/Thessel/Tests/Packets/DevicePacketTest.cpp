// The device packet (the board's fixed 255-byte record) and the serial data packet (bytes
// for a serial port with the comm handler's settings): their defaults, their XML forms as
// hexadecimal text, the bounds every decode keeps, and what a clone keeps.
#include "PayloadPacketTestFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DevicePacket.h"
#include "SerialDataPacket.h"

using namespace PayloadPacketTesting;

namespace
{

// The helpers build inputs and read results in forms that compare whole: XML around a payload,
// counted bytes, the full 255-byte record and the DeviceData property as text.
class DevicePacketTest : public PayloadPacketTest
{
protected:
    // Supplies both base fields, so whether a load succeeds depends on the contained part alone.
    // An empty argument gives a packet with no ContainedData element at all.
    static Document Form(const std::string& strContained)
    {
        return FromText("<EventPacket><PacketID>P</PacketID><SourceName>S</SourceName>" + strContained +
                        "</EventPacket>");
    }

    // The values count up from first and wrap as a BYTE does: Bytes(256, 1) runs from 1 to 255 and
    // ends with 0. Neighbours differ, so a shifted copy shows.
    static std::vector<BYTE> Bytes(size_t nCount, BYTE first)
    {
        std::vector<BYTE> bytes(nCount);
        for (size_t i = 0; i < nCount; ++i)
            bytes[i] = static_cast<BYTE>(first + i);
        return bytes;
    }

    // Takes the full fixed size whatever length was last set, so comparisons also cover the bytes
    // after the message, where leftovers of an earlier record would sit.
    static std::vector<BYTE> Record(DevicePacket& packet)
    {
        return std::vector<BYTE>(packet.GetData(), packet.GetData() + DevicePacket::DATA_MSG_SIZE);
    }

    // The marker for a missing entry keeps an absent property apart from one that is present with
    // an empty value.
    static std::string DeviceDataProperty(DevicePacket& packet)
    {
        ParameterList list;
        packet.GetPropertiesList(list);
        const ParameterList::ParameterDataType* pEntry = list.ItemDataByName("DeviceData");
        return pEntry != nullptr ? std::string(pEntry->strValue) : "<missing>";
    }
};

} // namespace

// ---- Device packet ----

TEST_F(DevicePacketTest, AFreshDevicePacketTravelsAs510ZerosAndComesBackZero)
{
    Packet<DevicePacket> pPacket(Factory().GetNewDevicePacket());
    EXPECT_EQ("QUOR_EVENT_DEVICE_DATA", pPacket->GetPacketID());
    EXPECT_EQ("Unknown", pPacket->GetSourceName());
    EXPECT_EQ("DevicePacket", pPacket->GetFrameworkClassType());
    Document pForm = Travel(*pPacket);
    EXPECT_EQ(std::string(510, '0'), Value(*pForm, "/EventPacket/ContainedData"));

    Packet<DevicePacket> pLoaded(Factory().GetNewDevicePacket("Other"));
    // Forty non-zero bytes go in first, so the zeros found after the load must come from the
    // document and not from a new packet's initial state.
    const std::vector<BYTE> bytes = Bytes(40, 1);
    pLoaded->SetData(bytes.data(), static_cast<LONG>(bytes.size()));
    ASSERT_TRUE(pLoaded->LoadEventPacket(pForm.get()));
    EXPECT_EQ(std::vector<BYTE>(255, 0), Record(*pLoaded));
}

TEST_F(DevicePacketTest, SetDataTakesUpTo255BytesAndRefusesBadLengthsKeepingTheRecord)
{
    Packet<DevicePacket> pPacket(Factory().GetNewDevicePacket("Board"));
    // One byte more than the record holds: the first 255 fill it, and the refused call with length
    // 256 still points at that many real bytes.
    const std::vector<BYTE> full = Bytes(256, 1);
    pPacket->SetData(full.data(), 255);
    EXPECT_EQ(std::vector<BYTE>(full.begin(), full.begin() + 255), Record(*pPacket));
    // The same bytes read through the record's fields: address at 0, command at 1, length at 2 and
    // data from 3 on, which leaves 255 - 3 = 252 data bytes.
    EXPECT_EQ(full[0], pPacket->GetContainedData()->DeviceAddress);
    EXPECT_EQ(full[1], pPacket->GetContainedData()->DeviceCommand);
    EXPECT_EQ(full[2], pPacket->GetContainedData()->DataLength);
    EXPECT_EQ(full[3], pPacket->GetContainedData()->DeviceData[0]);

    struct BadCall
    {
        const BYTE* pData;
        LONG nLength;
        const char* szError;
    };
    // Each message ends with the length that was given. The null pointer comes with a length that
    // would fit, so only the pointer can cause that refusal.
    const BadCall calls[] = {
        {full.data(), 256, "Length greater than Data Packet Size 256"},
        {full.data(), -1, "Negative Length for Data Packet Size -1"},
        {nullptr, 4, "General Exception Setting Device Packet, Size 4"},
    };
    for (const BadCall& call : calls)
    {
        SCOPED_TRACE(call.nLength);
        pPacket->SetData(call.pData, call.nLength);
        EXPECT_EQ(call.szError, pPacket->GetLastError());
        EXPECT_EQ(0, pPacket->GetLastErrorNum());
        EXPECT_EQ(std::vector<BYTE>(full.begin(), full.begin() + 255), Record(*pPacket));
    }

    // A shorter record clears what the longer one left behind.
    pPacket->SetData(full.data(), 5);
    std::vector<BYTE> expected(255, 0);
    std::memcpy(expected.data(), full.data(), 5);
    EXPECT_EQ(expected, Record(*pPacket));
}

// Dropping the header of the record in place: the source lies in the record itself.
TEST_F(DevicePacketTest, SetDataFromTheRecordItselfCopiesBeforeClearing)
{
    Packet<DevicePacket> pPacket(Factory().GetNewDevicePacket("Board"));
    const std::vector<BYTE> bytes = Bytes(10, 0x10);
    pPacket->SetData(bytes.data(), 10);
    // Source bytes 3 to 9 overlap the destination 0 to 6. Clearing the record before copying would
    // wipe the source; copied first, 0x13 to 0x19 move to the front and the rest is zero.
    pPacket->SetData(pPacket->GetData() + 3, 7);
    std::vector<BYTE> expected(255, 0);
    std::memcpy(expected.data(), bytes.data() + 3, 7);
    EXPECT_EQ(expected, Record(*pPacket));
}

TEST_F(DevicePacketTest, TheDeviceDataPropertyHoldsTheBytesInUseAndNeverMoreThanTheRecord)
{
    Packet<DevicePacket> pPacket(Factory().GetNewDevicePacket("Board"));
    // The third byte, 0x02, announces two data bytes, so three header bytes plus two make five in
    // use. The sixth, 0x99, lies in the record but not in the property.
    const BYTE message[] = {0x07, 0xAB, 0x02, 0x10, 0xFF, 0x99};
    pPacket->SetData(message, sizeof(message));
    EXPECT_EQ("07AB0210FF", DeviceDataProperty(*pPacket));

    std::vector<BYTE> full(255, 0xEE);
    full[2] = 255; // a length beyond the 252 data bytes
    pPacket->SetData(full.data(), 255);
    // The length byte claims 255, but the count stops at the 252 data bytes: 6 digits of header
    // and 504 of data, the 510 of a whole record.
    EXPECT_EQ(std::string("EEEEFF") + std::string(252 * 2, 'E'), DeviceDataProperty(*pPacket));
}

TEST_F(DevicePacketTest, ARecordFromXMLIsMeasuredBeforeItIsDecoded)
{
    struct Case
    {
        std::string strContained;
        bool bLoads;
        std::vector<BYTE> record; // the record afterwards, its first bytes
    };
    const std::vector<BYTE> kept = {0x01, 0x02, 0x03};
    // Digits count in pairs: 511 make 255 bytes, the odd last one being ignored, and still fit;
    // 512 make 256 and are refused. Both letter cases are read. An empty or absent element loads
    // as a zero record that replaces the kept bytes, while a refusal leaves them.
    const Case cases[] = {
        {"<ContainedData>0aFf</ContainedData>", true, {0x0A, 0xFF}},
        {"<ContainedData>" + std::string(510, 'A') + "1</ContainedData>", true, std::vector<BYTE>(255, 0xAA)},
        {"<ContainedData/>", true, {}},
        {"", true, {}},
        {"<ContainedData>" + std::string(512, '0') + "</ContainedData>", false, kept},
        {"<ContainedData>" + std::string(100000, 'F') + "</ContainedData>", false, kept},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strContained.substr(0, 40));
        Packet<DevicePacket> pPacket(Factory().GetNewDevicePacket("Board"));
        pPacket->SetData(kept.data(), static_cast<LONG>(kept.size()));
        EXPECT_EQ(c.bLoads, pPacket->LoadEventPacket(Form(c.strContained).get()));
        std::vector<BYTE> expected(255, 0);
        std::copy(c.record.begin(), c.record.end(), expected.begin());
        EXPECT_EQ(expected, Record(*pPacket));
        if (!c.bLoads)
        {
            // Position 0 means the message starts with this text; the length that follows differs
            // from row to row.
            EXPECT_EQ(0, std::string(pPacket->GetLastError()).find("Length greater than Data Packet Size "));
        }
    }
}

// ---- Serial data packet ----

TEST_F(DevicePacketTest, AFreshSerialPacketWritesItsDefaultsAndNoSerialData)
{
    Packet<SerialDataPacket> pPacket(Factory().GetNewSerialDataPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Dev"));
    EXPECT_EQ("SerialDataPacket", pPacket->GetFrameworkClassType());
    EXPECT_EQ(nullptr, pPacket->GetData());
    EXPECT_EQ(0, pPacket->GetDataSize());
    // An unset port is an empty element, whereas unset bytes have no SerialData element at all.
    // ResponseTimeout -1, MaxRetryCount 5 and DuplicateAllowed true are the defaults that are not
    // zero or false.
    EXPECT_EQ("<ContainedData><PortNum/><Polling>false</Polling><SendChangesOnly>false</SendChangesOnly>"
              "<ResendOnError>false</ResendOnError><PollInterval>0</PollInterval><RepeatCount>0</RepeatCount>"
              "<ResponseTimeout>-1</ResponseTimeout><PollTimeout>0</PollTimeout><MaxRetryCount>5</MaxRetryCount>"
              "<DuplicateAllowed>true</DuplicateAllowed></ContainedData>",
              Text(Document(Travel(*pPacket)->GetDataXML("/EventPacket/ContainedData", 2, false)).get()));

    Packet<SerialDataPacket> pDefault(Factory().GetNewSerialDataPacket());
    EXPECT_EQ("QUOR_EVENT_DEVICE_DATA", pDefault->GetPacketID());
    EXPECT_EQ("Unknown", pDefault->GetSourceName());
}

TEST_F(DevicePacketTest, SerialBytesTravelAsUpperCaseHexAndListTheSame)
{
    Packet<SerialDataPacket> pPacket(Factory().GetNewSerialDataPacket("Scanner"));
    const BYTE bytes[] = {2, 65, 3, 171};
    pPacket->SetData(bytes, sizeof(bytes));
    pPacket->SetPortNum("COM1");
    EXPECT_EQ("024103AB", Value(*Travel(*pPacket), "/EventPacket/ContainedData/SerialData"));

    ParameterList list;
    pPacket->GetPropertiesList(list);
    // Property names are not always the XML names: Polling is listed as PollingRequest,
    // SendchangesOnly has a small c, and PollInterval is not listed. Entries shows the bool and
    // long entries by name only, so some of their values are checked below.
    EXPECT_EQ((std::vector<std::string>{"PacketID=QUOR_EVENT_DEVICE_DATA", "SourceName=Scanner", "SerialData=024103AB",
                                        "PortNum=COM1", "PollingRequest", "SendchangesOnly", "ResendOnError",
                                        "RepeatCount", "ResponseTimeout", "PollTimeout", "MaxRetryCount",
                                        "DuplicateAllowed"}),
              Entries(list));
    EXPECT_EQ(ParameterList::dcBool, list.ItemDataByName("PollingRequest")->dcType);
    EXPECT_EQ(ParameterList::dcLong, list.ItemDataByName("ResponseTimeout")->dcType);
    EXPECT_EQ(-1, list.ItemDataByName("ResponseTimeout")->lValue);
    EXPECT_TRUE(list.ItemDataByName("DuplicateAllowed")->bValue);
}

TEST_F(DevicePacketTest, SerialSetDataCopiesAndEmptiesOnNoBytes)
{
    Packet<SerialDataPacket> pPacket(Factory().GetNewSerialDataPacket("Scanner"));
    std::vector<BYTE> bytes = {1, 2, 3};
    pPacket->SetData(bytes.data(), 3);
    // Changing the caller's buffer must not reach the packet, which holds its own copy.
    bytes[0] = 9;
    ASSERT_EQ(3, pPacket->GetDataSize());
    EXPECT_EQ(1, pPacket->GetData()[0]);

    // From its own bytes.
    pPacket->SetData(pPacket->GetData() + 1, 2);
    // The two bytes lie in the buffer that the call replaces, so they have to be copied before
    // that buffer is given up.
    ASSERT_EQ(2, pPacket->GetDataSize());
    EXPECT_EQ(2, pPacket->GetData()[0]);

    // Two ways to pass no bytes: length 0 with a valid pointer, and length 3 with a null one. The
    // packet is refilled each time, so the call itself must empty it.
    for (LONG nLength : {0, 3})
    {
        pPacket->SetData(bytes.data(), 3);
        pPacket->SetData(nLength == 0 ? bytes.data() : nullptr, nLength);
        EXPECT_EQ(0, pPacket->GetDataSize());
        EXPECT_EQ(nullptr, pPacket->GetData());
    }
    pPacket->SetData(bytes.data(), 3);
    // A negative length is reported and also empties the packet, unlike the device packet, which
    // keeps its record.
    pPacket->SetData(bytes.data(), -5);
    EXPECT_EQ(0, pPacket->GetDataSize());
    EXPECT_EQ("Negative Length for Data Packet Size -5", pPacket->GetLastError());
}

TEST_F(DevicePacketTest, TheRepeatCountRestartsWithNewSettingsAndSurvivesOnlyPollingClones)
{
    Packet<SerialDataPacket> pPolling(Factory().GetNewSerialDataPacket("Scale"));
    pPolling->setSetRepeatCount(7);
    // New settings start the count again, so the 7 is gone. A count meant to last has to be set
    // after them, as the 3 is below.
    pPolling->setPollingSettings(true, false, true, 500);
    EXPECT_EQ(0, pPolling->getRepeatCount());
    pPolling->IncrementRepeatCount();
    EXPECT_EQ(1, pPolling->getRepeatCount());
    pPolling->setSetRepeatCount(3);

    Packet<SerialDataPacket> pLoaded(Factory().GetNewSerialDataPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(Travel(*pPolling).get()));
    EXPECT_EQ(500, pLoaded->getPollingInterval());
    EXPECT_EQ(3, pLoaded->getRepeatCount());
    EXPECT_TRUE(pLoaded->getResendOnError());

    Packet<EventPacket> pPollingClone(pPolling->ClonePacket());
    // Polling together with an interval, here 500, is what lets the clone keep the count of 3.
    EXPECT_EQ(3, static_cast<SerialDataPacket&>(*pPollingClone).getRepeatCount());

    // Not a polling request, or polling without an interval: the copy starts again.
    for (bool bPolling : {false, true})
    {
        Packet<SerialDataPacket> pOther(Factory().GetNewSerialDataPacket("Scale"));
        // False goes with interval 500 and true with interval 0, so each pass lacks just one of
        // the two conditions.
        pOther->setPollingSettings(bPolling, false, false, bPolling ? 0 : 500);
        pOther->setSetRepeatCount(3);
        Packet<EventPacket> pClone(pOther->ClonePacket());
        EXPECT_EQ(0, static_cast<SerialDataPacket&>(*pClone).getRepeatCount());
    }
}

TEST_F(DevicePacketTest, SerialDataFromXMLIsBoundedAndOversizedDataIsRefused)
{
    Packet<SerialDataPacket> pPacket(Factory().GetNewSerialDataPacket("Comm"));
    const BYTE kept[] = {0x11, 0x22};
    pPacket->SetData(kept, sizeof(kept));
    pPacket->SetPortNum("COM2");

    // The limit counts decoded bytes at two digits each: 16384 bytes are 32768 digits. This text
    // fits exactly, and the one with two more digits is refused as 16385.
    const std::string strLimit(2 * SerialDataPacket::MAX_LOADED_DATA_SIZE, 'C');
    ASSERT_TRUE(pPacket->LoadEventPacket(
        Form("<ContainedData><SerialData>" + strLimit + "</SerialData><PortNum>COM3</PortNum></ContainedData>").get()));
    EXPECT_EQ(SerialDataPacket::MAX_LOADED_DATA_SIZE, pPacket->GetDataSize());
    EXPECT_EQ(0xCC, pPacket->GetData()[SerialDataPacket::MAX_LOADED_DATA_SIZE - 1]);
    EXPECT_EQ("COM3", pPacket->GetPortNum());

    pPacket->SetData(kept, sizeof(kept));
    EXPECT_FALSE(pPacket->LoadEventPacket(
        Form("<ContainedData><SerialData>" + strLimit + "CC</SerialData><PortNum>COM4</PortNum></ContainedData>")
            .get()));
    EXPECT_EQ("Length greater than Data Packet Size 16385", pPacket->GetLastError());
    ASSERT_EQ(2, pPacket->GetDataSize());
    EXPECT_EQ(0x11, pPacket->GetData()[0]);
    // The refused document named COM4. The port is still that of the earlier load, so the size is
    // checked before the port is taken.
    EXPECT_EQ("COM3", pPacket->GetPortNum());

    // Missing elements read as false and 0; no SerialData leaves no bytes.
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("").get()));
    EXPECT_EQ(0, pPacket->GetDataSize());
    // The defaults of a fresh packet, 5 and true, do not come back: a setting the document leaves
    // out is overwritten, not kept.
    EXPECT_EQ(0, pPacket->getMaxRetryCount());
    EXPECT_FALSE(pPacket->getDuplicateAllowed());
}

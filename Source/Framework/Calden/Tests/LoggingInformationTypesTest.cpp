// The logging-information packet: the packet with its three child records read, dumped
// and read again, the tender list keyed by the text of EntryIndex (duplicates, removal,
// adding over a held key, clearing), the entry's attribute on every path, merges by key
// and by placement, the log id names, copies, read-only records and refused documents.
#include "ConfigTypesTestFixture.h"

#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "DataClassNumbers.h"
#include "ItemInformationType.h"
#include "LoggingInformationPacketType.h"
#include "SystemEventType.h"
#include "TenderDataEntryType.h"
#include "TenderDataListType.h"
#include "TestText.h"
#include "TransactionInformationType.h"

namespace ConfigTypesTesting
{
namespace
{

// Copies of a record would share its document and its state; the type allows none.
static_assert(!std::is_copy_constructible<TenderDataEntryType>::value, "entries are not copied");
// Checked apart from construction because in C++ a type may forbid the one and still allow the
// other.
static_assert(!std::is_copy_assignable<TenderDataEntryType>::value, "entries are not copied");

// Turns the library's string into a std::string, so it can be streamed, searched with find and
// compared with a literal.
std::string LoggingInformationTypesStr(const zelkString& s)
{
    return std::string(s);
}

// Position by position: the entry's EntryIndex, feature and values.
std::string Entries(TenderDataListType& list)
{
    std::ostringstream out;
    for (int i = 0; i < list.GetTenderDataEntryLength(); ++i)
    {
        TenderDataEntryType* pEntry = list.GetTenderDataEntry(i);
        // A null below the length becomes a line of its own instead of being dereferenced, so a
        // hole in the list appears as a difference in the compared text.
        if (pEntry == nullptr)
        {
            out << "(null)\n";
            continue;
        }
        // Properties leaves enumerations out, so TenderType is printed beside it by number.
        // EntryIndex appears twice, first from its getter and again at the end of the properties;
        // both have to agree with the expected text.
        out << pEntry->GetEntryIndex() << "@" << LoggingInformationTypesStr(pEntry->GetFeatureID()) << " " << LoggingInformationTypesStr(pEntry->GetContainerName())
            << " TenderType=" << pEntry->GetTenderType().Value() << "|" << Properties(*pEntry) << "\n";
    }
    return out.str();
}

// Flattens the packet to one line per record, enumerations first by number and then the
// properties. An absent child record has no line, so losing one changes the text. The children
// come in a fixed order, event, item, transaction, whatever order the document had.
std::string Describe(LoggingInformationPacketType& packet)
{
    std::ostringstream out;
    out << "PacketType=" << packet.GetPacketType().Value() << "|" << Properties(packet) << "\n";
    if (SystemEventType* pEvent = packet.GetSystemEvent())
        out << LoggingInformationTypesStr(pEvent->GetContainerName()) << " LogId=" << pEvent->GetLogId().Value()
            << " OverrideMode=" << pEvent->GetOverrideMode().Value() << "|" << Properties(*pEvent) << "\n";
    if (ItemInformationType* pItem = packet.GetItemInformation())
        out << LoggingInformationTypesStr(pItem->GetContainerName()) << " LaneType=" << pItem->GetLaneType().Value()
            << " ItemType=" << pItem->GetItemType().Value() << " BreadTail=" << pItem->GetBreadTail().Value()
            << " ValidationStatus=" << pItem->GetValidationStatus().Value()
            << " OverrideMode=" << pItem->GetOverrideMode().Value() << "|" << Properties(*pItem) << "\n";
    if (TransactionInformationType* pTransaction = packet.GetTransactionInformation())
    {
        out << LoggingInformationTypesStr(pTransaction->GetContainerName()) << "|" << Properties(*pTransaction) << "\n";
        // The container name gets a line of its own because it depends on how the list came about:
        // "TenderData" when read from that element, "TenderDataList" for a list made by itself.
        if (TenderDataListType* pList = pTransaction->GetTenderData())
            out << LoggingInformationTypesStr(pList->GetContainerName()) << "\n" << Entries(*pList);
    }
    return out.str();
}

// The child records stand before the packet's own values and the entries are numbered 3, 1, 2, so
// document order can be told from member order and key order. Comment and TenderDataList match no
// member and have to be passed over; the LaneTransId inside the latter must not replace T-9, so
// only direct child elements count. NumberOfTenderElements says 7 for three entries, which shows
// that it is read as given and not counted.
const char* const kPacket =
    "<LoggingInformationPacket>"
    "<TransactionInformation><TenderData>"
    "<TenderDataEntry EntryIndex=\"3\"><TenderType>TENDER_GIFT_CARD</TenderType>"
    "<CurrentEntry_TenderAmount_Reported>12.5</CurrentEntry_TenderAmount_Reported><AssistantId>A7</AssistantId>"
    "</TenderDataEntry>"
    "<Comment>not an entry</Comment>"
    "<TenderDataEntry EntryIndex=\"1\"><CurrentEntry_ChangeAmount>0.25</CurrentEntry_ChangeAmount>"
    "<AssistantVoid>yes</AssistantVoid></TenderDataEntry>"
    "<TenderDataEntry EntryIndex=\"2\"><CurrentEntry_Cash_Collected>20</CurrentEntry_Cash_Collected></TenderDataEntry>"
    "</TenderData><OrderTotalAmount>1,234.50</OrderTotalAmount><LaneTransId>T-9</LaneTransId>"
    "<NumberOfTenderElements>7</NumberOfTenderElements><OrderTotalAmount>-3</OrderTotalAmount>"
    "<TenderDataList><LaneTransId>ignored</LaneTransId></TenderDataList></TransactionInformation>"
    "<ItemInformation><ItemPrice>2.5</ItemPrice><ItemType>ITEM_TYPE_COUPON</ItemType><ItemQuantity>3x</ItemQuantity>"
    "<LongItem>Y</LongItem><NofPrice>1e1</NofPrice><PriceOverrideReason>-4</PriceOverrideReason>"
    "<OverrideMode>OVERRIDE_MODE_CASHIER_SCREEN</OverrideMode><ItemDesc>Tea &amp; cake</ItemDesc></ItemInformation>"
    "<SystemEvent><SystemMessage>door open</SystemMessage>"
    "<OverrideMode>TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE</OverrideMode><LogId>LOG_TYPE_CASH</LogId></SystemEvent>"
    "<TimeStamp>2026-12-17 10:00</TimeStamp><Lane>12abc</Lane><PacketType>SYSTEM_EVENT</PacketType>"
    "</LoggingInformationPacket>";

// A tender entry whose write-back throws, as a failing entry would.
class ThrowingEntry : public TenderDataEntryType
{
public:
    ThrowingEntry() : TenderDataEntryType(true) {}
    // The list's write-back reaches this through the virtual method and has to catch what it
    // throws.
    bool UpdateContainedData() override { throw std::runtime_error("write-back"); }
};

// A tender entry that counts its destructions.
class CountedEntry : public TenderDataEntryType
{
public:
    explicit CountedEntry(int& nDeleted) : TenderDataEntryType(true), m_nDeleted(nDeleted) {}
    // Being an override of a virtual destructor, it also runs when the list deletes the entry
    // through a pointer to the base class.
    ~CountedEntry() override { ++m_nDeleted; }

private:
    // A reference to the test's own counter, which therefore has to outlive the list that owns the
    // entries.
    int& m_nDeleted;
};

class LoggingInformationTypesTest : public ConfigTypesTest
{
protected:
    // Reads from the document the object holds and not from its members, so it shows what
    // write-back has really put there. The object must still hold a document.
    static std::string Held(TypedDataContainer& object, const char* szQuery)
    {
        return std::string(object.GetContainedDataPtr()->GetSingleValue(szQuery, TRUE));
    }

    // A list read from its "TenderData" element, writable.
    static std::unique_ptr<TenderDataListType> ReadList(const std::string& strEntries, bool bReadOnly = false)
    {
        // A new list calls itself TenderDataList, so it is given the name of the element it is
        // about to read before the load.
        std::unique_ptr<TenderDataListType> pList(new TenderDataListType(false));
        pList->SetContainerName("TenderData");
        Document pDocument = FromText("<TenderData>" + strEntries + "</TenderData>");
        // A read-only load takes the document over, hence release(). Otherwise the document is
        // only lent: pDocument is destroyed on return, and the list's document is still read and
        // written afterwards, so the list has to hold its own.
        pList->LoadFromDataPacket(nullptr, bReadOnly ? pDocument.release() : pDocument.get(), bReadOnly);
        // A fatal ASSERT can be used only in functions that return void, so this helper reports
        // with EXPECT and returns the list in either case.
        EXPECT_TRUE(pList->Valid()) << strEntries;
        return pList;
    }

    // Merges the feature's entries onto the list under the feature id "Lane".
    static void Merge(TenderDataListType& list, const std::string& strEntries)
    {
        // The feature document is destroyed when this returns, so the list must not keep a pointer
        // into it after the merge.
        Document pFeature = FromText("<TenderData>" + strEntries + "</TenderData>");
        list.MergeDataMembers(pFeature.get(), "Lane");
    }
};

} // namespace

// The steps build on one packet: it is read and compared as text, addressed by position and key,
// dumped and read again, then changed and written back. The write-back comes last because it
// alters values that the earlier comparisons expect.
TEST_F(LoggingInformationTypesTest, APacketWithAllThreeChildrenReadsDumpsAndReadsAgainTheSame)
{
    std::unique_ptr<LoggingInformationPacketType> pPacket = Read<LoggingInformationPacketType>(kPacket);
    // Numbers are read as far as they go: Lane "12abc" gives 12, ItemQuantity "3x" gives 3 and
    // NofPrice "1e1" gives 10. OrderTotalAmount occurs twice and the later text, -3, wins. "Y" and
    // "yes" both read as true, and decimals are printed with six places. ItemType is -1 for the
    // name in the document, while enumerations that the document lacks are 0.
    const std::string strExpected =
        "PacketType=2|Lane=12|TimeStamp=2026-12-17 10:00\n"
        "SystemEvent LogId=3 OverrideMode=4|SystemMessage=door open\n"
        "ItemInformation LaneType=0 ItemType=-1 BreadTail=0 ValidationStatus=0 OverrideMode=3|LaneTransId=|"
        "TimeStamp=|ItemId=|ExtendedBarCode=|ItemDesc=Tea & cake|ItemPrice=2.500000|MiniPassAround=false|"
        "ItemQuantity=3|MeasuredWeight=0|ScannerScaleWeight=0|MeasuredHeight=0|SecurityAlert=0|"
        "OldInformationInSecRecord=false|PassAround=false|FlagWithCheckCart=false|SkippedItemSecurityCheck=false|"
        "LongItem=true|NewItem=false|AssistantVoid=false|UsedNofInformation=false|NewNofInformation=false|"
        "AssistantId=|NofDepartment=|NofPrice=10.000000|NofMod1=0|NofMod2=0|NofMod3=0|NofMod4=0|"
        "PricePerUnitUsed=0.000000|ByCountQuantityUsed=0|Type2SluUsed=0|PriceOverrideReason=-4\n"
        "TransactionInformation|LaneTransId=T-9|PosTransId=|OrderSavingsAmount=|OrderDiscountAmount=|"
        "OrderSubTotalAmount=|OrderTaxAmount=|OrderTotalAmount=-3|OrderFoodStampTotal=|OrderCouponTotal=|"
        "OrderAmountPaid=|OrderAmountDue=|OrderChangeAmount=|NumberOfTenderElements=7\n"
        "TenderData\n"
        "3@Base TenderDataEntry TenderType=12|CurrentEntry_TenderAmount_Reported=12.500000|"
        "CurrentEntry_Cash_Collected=0.000000|CurrentEntry_Cash_Dispense_Attempted=0.000000|"
        "CurrentEntry_Cash_Dispense_Actual=0.000000|CurrentEntry_Cash_Dispense_Vouchered=0.000000|"
        "CurrentEntry_CashBackAmount=0.000000|CurrentEntry_ChangeAmount=0.000000|AssistantVoid=false|AssistantId=A7|"
        "EntryIndex=3\n"
        "1@Base TenderDataEntry TenderType=0|CurrentEntry_TenderAmount_Reported=0.000000|"
        "CurrentEntry_Cash_Collected=0.000000|CurrentEntry_Cash_Dispense_Attempted=0.000000|"
        "CurrentEntry_Cash_Dispense_Actual=0.000000|CurrentEntry_Cash_Dispense_Vouchered=0.000000|"
        "CurrentEntry_CashBackAmount=0.000000|CurrentEntry_ChangeAmount=0.250000|AssistantVoid=true|AssistantId=|"
        "EntryIndex=1\n"
        "2@Base TenderDataEntry TenderType=0|CurrentEntry_TenderAmount_Reported=0.000000|"
        "CurrentEntry_Cash_Collected=20.000000|CurrentEntry_Cash_Dispense_Attempted=0.000000|"
        "CurrentEntry_Cash_Dispense_Actual=0.000000|CurrentEntry_Cash_Dispense_Vouchered=0.000000|"
        "CurrentEntry_CashBackAmount=0.000000|CurrentEntry_ChangeAmount=0.000000|AssistantVoid=false|AssistantId=|"
        "EntryIndex=2\n";
    // Enumerations read back from a dump: an unnamed value is written empty and reads -1.
    auto describe = [](LoggingInformationPacketType& o) {
        std::string strText = Describe(o);
        // Lists the enumerations that stand at 0 in this packet. ItemType is -1 already, and the
        // others have names that survive a dump.
        for (const char* szZero : {"LaneType=0", "BreadTail=0", "ValidationStatus=0", "TenderType=0"})
        {
            // Cuts off the final 0 and appends -1, so "LaneType=0" becomes "LaneType=-1".
            const std::string strMinus = std::string(szZero, strlen(szZero) - 1) + "-1";
            // The search goes on from the place just replaced. That cannot loop for ever, since
            // "TenderType=-1" no longer contains "TenderType=0". The loop is needed because that
            // text occurs twice, for entries 1 and 2.
            for (size_t at = strText.find(szZero); at != std::string::npos; at = strText.find(szZero, at))
                strText.replace(at, strlen(szZero), strMinus);
        }
        return strText;
    };
    EXPECT_EQ(strExpected, Describe(*pPacket));

    // Order of positions is the document's; keys find entries by their text.
    TenderDataListType* pList = pPacket->GetTransactionInformation()->GetTenderData();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(3, pList->GetTenderDataEntry(0)->GetEntryIndex());
    // Position 2 is the third entry in the document and happens to have the index 2 as well, so
    // both overloads reach the same object. At position 0, by contrast, the index is 3.
    EXPECT_EQ(pList->GetTenderDataEntry(2), pList->GetTenderDataEntry(zelkString("2")));
    // The position equal to the length gives null and, as the count below shows, does not append
    // an entry.
    EXPECT_EQ(nullptr, pList->GetTenderDataEntry(3));
    EXPECT_EQ(nullptr, pList->GetTenderDataEntry(-1));
    EXPECT_EQ(3, pList->GetTenderDataEntryLength());

    // Both dumps in member order, the child records last, the entries with their attribute.
    const std::string strDump = Dump(*pPacket);
    EXPECT_NE(std::string::npos, strDump.find("<PacketType>SYSTEM_EVENT</PacketType><Lane>12</Lane>"
                                              "<TimeStamp>2026-12-17 10:00</TimeStamp><SystemEvent"))
        << strDump;
    // The dump follows the order of the members and not that of the document, where the
    // transaction record stands before the item record.
    EXPECT_LT(strDump.find("<ItemInformation"), strDump.find("<TransactionInformation"));
    EXPECT_NE(std::string::npos, strDump.find("<NumberOfTenderElements>7</NumberOfTenderElements><TenderData"))
        << strDump;
    // The dump adds FeatureID, which the document did not have, and writes 12.5 with six decimals.
    EXPECT_NE(std::string::npos, strDump.find("<TenderDataEntry EntryIndex=\"3\" FeatureID=\"Base\">"
                                              "<TenderType>TENDER_GIFT_CARD</TenderType>"
                                              "<CurrentEntry_TenderAmount_Reported>12.500000<"))
        << strDump;
    {
        SCOPED_TRACE("dumps");
        ExpectDumpsReadAgain(*pPacket, describe);
    }

    // Write-back keeps the document's shape: the ignored elements stay, nothing is added.
    pPacket->SetLane(4);
    pList->GetTenderDataEntry(zelkString("1"))->SetCurrentEntry_ChangeAmount(1.75);
    // One call on the packet writes the whole tree: the changed amount sits three levels down,
    // below the transaction record and its tender list.
    EXPECT_TRUE(pPacket->UpdateContainedData()) << LoggingInformationTypesStr(pPacket->GetLastError());
    const std::string strWritten = Text(pPacket->GetContainedDataPtr());
    EXPECT_NE(std::string::npos, strWritten.find("<Lane>4</Lane>")) << strWritten;
    EXPECT_NE(std::string::npos, strWritten.find("<CurrentEntry_ChangeAmount>1.750000</CurrentEntry_ChangeAmount>"))
        << strWritten;
    EXPECT_EQ(1u, Count(strWritten, "<Comment>"));
    EXPECT_EQ(3u, Count(strWritten, "<TenderDataEntry "));
}

// Starts without a document, with default values and no child records, and then follows the
// children through setting, setting again, removal and reset.
TEST_F(LoggingInformationTypesTest, AFreshPacketDumpsItsThreeValuesAndNoChildRecords)
{
    LoggingInformationPacketType packet(true);
    EXPECT_EQ("LoggingInformationPacketType", LoggingInformationTypesStr(packet.GetBaseType()));
    EXPECT_EQ("Lane=0|TimeStamp=", Properties(packet));
    EXPECT_EQ("", LoggingInformationTypesStr(packet.GetAttributeList()));
    // PacketType is missing from the properties above but is part of the dump. An enumeration
    // without a named value becomes an empty element there.
    EXPECT_EQ("<LoggingInformationPacket FeatureID=\"Base\"><PacketType/><Lane>0</Lane><TimeStamp/>"
              "</LoggingInformationPacket>",
              Dump(packet));
    // The child setters: the held child is kept when given again, destroyed for null.
    SystemEventType* pEvent = new SystemEventType(true);
    pEvent->SetSystemMessage("m");
    packet.SetSystemEvent(pEvent);
    // The setter has to notice that it already holds this object. Deleting the held child first
    // and then storing the pointer would leave the packet with a destroyed record.
    packet.SetSystemEvent(pEvent);
    EXPECT_EQ(pEvent, packet.GetSystemEvent());
    EXPECT_NE(std::string::npos, Dump(packet).find("<SystemEvent FeatureID=\"Base\"><LogId/>"
                                                   "<SystemMessage>m</SystemMessage><OverrideMode/></SystemEvent>"))
        << Dump(packet);
    // The packet owns its child, so pEvent must not be used after this line.
    packet.SetSystemEvent(nullptr);
    EXPECT_EQ(nullptr, packet.GetSystemEvent());

    // A list handed in keeps its own name; the record reads nothing into it.
    TransactionInformationType* pTransaction = new TransactionInformationType(true);
    // Ownership passes inwards step by step: the list goes to the transaction record and the
    // record goes to the packet, so the test deletes neither.
    pTransaction->SetTenderData(new TenderDataListType(true));
    packet.SetTransactionInformation(pTransaction);
    // NumberOfTenderElements is empty and not 0: it is a text of its own and is not derived from
    // the list that was just handed in.
    EXPECT_EQ("LaneTransId=|PosTransId=|OrderSavingsAmount=|OrderDiscountAmount=|OrderSubTotalAmount=|"
              "OrderTaxAmount=|OrderTotalAmount=|OrderFoodStampTotal=|OrderCouponTotal=|OrderAmountPaid=|"
              "OrderAmountDue=|OrderChangeAmount=|NumberOfTenderElements=",
              Properties(*pTransaction));
    EXPECT_NE(std::string::npos, Dump(packet).find("<TenderDataList FeatureID=\"Base\"/>")) << Dump(packet);

    // Reset keeps every child object, emptied.
    packet.SetLane(3);
    TenderDataListType* pList = pTransaction->GetTenderData();
    // The entry's own index is 0 while its key is "1". The key is the text the caller passes and
    // is not taken from the entry.
    pList->AddNewTenderDataEntry(new TenderDataEntryType(true), "1");
    // The children are emptied in place and not replaced, so pTransaction and pList, both taken
    // before the reset, can still be used after it.
    packet.ResetDataMembers();
    EXPECT_EQ(0, packet.GetLane());
    EXPECT_EQ(pTransaction, packet.GetTransactionInformation());
    EXPECT_EQ(pList, pTransaction->GetTenderData());
    EXPECT_EQ(0, pList->GetTenderDataEntryLength());
    // The keys have to go together with the entries; a key left behind would lead to an entry that
    // the list no longer has.
    EXPECT_EQ(nullptr, pList->GetTenderDataEntry(zelkString("1")));
}

// EntryIndex counts as the tenth property although it is an attribute. TenderType is not among the
// ten, since enumerations are left out, but it does appear in the dump as an empty element.
TEST_F(LoggingInformationTypesTest, AFreshEntryListsTenValuesAndItsIndexAttribute)
{
    TenderDataEntryType entry(false);
    EXPECT_EQ("TenderDataEntry", LoggingInformationTypesStr(entry.GetContainerName()));
    EXPECT_EQ("TenderDataEntryType", LoggingInformationTypesStr(entry.GetBaseType()));
    EXPECT_EQ("CurrentEntry_TenderAmount_Reported=0.000000|CurrentEntry_Cash_Collected=0.000000|"
              "CurrentEntry_Cash_Dispense_Attempted=0.000000|CurrentEntry_Cash_Dispense_Actual=0.000000|"
              "CurrentEntry_Cash_Dispense_Vouchered=0.000000|CurrentEntry_CashBackAmount=0.000000|"
              "CurrentEntry_ChangeAmount=0.000000|AssistantVoid=false|AssistantId=|EntryIndex=0",
              Properties(entry));
    EXPECT_EQ("@EntryIndex='0' ", LoggingInformationTypesStr(entry.GetAttributeList()));
    EXPECT_EQ("EntryIndex=0", Attributes(entry));
    EXPECT_EQ("<TenderDataEntry EntryIndex=\"0\" FeatureID=\"Base\"><TenderType/>"
              "<CurrentEntry_TenderAmount_Reported>0.000000</CurrentEntry_TenderAmount_Reported>"
              "<CurrentEntry_Cash_Collected>0.000000</CurrentEntry_Cash_Collected>"
              "<CurrentEntry_Cash_Dispense_Attempted>0.000000</CurrentEntry_Cash_Dispense_Attempted>"
              "<CurrentEntry_Cash_Dispense_Actual>0.000000</CurrentEntry_Cash_Dispense_Actual>"
              "<CurrentEntry_Cash_Dispense_Vouchered>0.000000</CurrentEntry_Cash_Dispense_Vouchered>"
              "<CurrentEntry_CashBackAmount>0.000000</CurrentEntry_CashBackAmount>"
              "<CurrentEntry_ChangeAmount>0.000000</CurrentEntry_ChangeAmount>"
              "<AssistantVoid>false</AssistantVoid><AssistantId/></TenderDataEntry>",
              Dump(entry));
    entry.SetEntryIndex(3);
    // The description follows the member at once: the same call gave '0' before the index was set.
    EXPECT_EQ("@EntryIndex='3' ", LoggingInformationTypesStr(entry.GetAttributeList()));
}

// The index is followed through reading, write-back, dump, reading again and merging. On each of
// these paths it has to come from the attribute or go into it, and never into a child element.
TEST_F(LoggingInformationTypesTest, EntryIndexLivesInTheAttributeOnEveryPath)
{
    struct Row
    {
        // Pasted directly behind the element name, so it begins with a blank. An empty text stands
        // for an entry without the attribute.
        const char* szAttribute;
        int nRead;
        // The attribute's text after write-back. It is made from the number, so "007" comes back
        // as "7" and "abc" as "0".
        const char* szWritten;
    };
    // A sign and leading digits are read and the rest is dropped: "+7" and "7abc" both give 7,
    // while "abc" has no digits to start with and gives 0. In the last row nothing is read and
    // nothing is written.
    const Row rows[] = {
        {" EntryIndex=\"007\"", 7, "7"}, {" EntryIndex=\"7abc\"", 7, "7"}, {" EntryIndex=\"+7\"", 7, "7"},
        {" EntryIndex=\"abc\"", 0, "0"}, {" EntryIndex=\"-2\"", -2, "-2"}, {"", 0, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szAttribute);
        // A child element of the same name is no source of the index.
        std::unique_ptr<TenderDataEntryType> pEntry = Read<TenderDataEntryType>(
            std::string("<TenderDataEntry") + row.szAttribute + "><EntryIndex>5</EntryIndex></TenderDataEntry>");
        EXPECT_EQ(row.nRead, pEntry->GetEntryIndex());
        EXPECT_TRUE(pEntry->UpdateContainedData()) << LoggingInformationTypesStr(pEntry->GetLastError());
        const std::string strWritten = Text(pEntry->GetContainedDataPtr());
        // For the row without the attribute the query finds nothing and gives an empty text, so an
        // unchanged 0 does not create the attribute.
        EXPECT_EQ(row.szWritten, Held(*pEntry, "/TenderDataEntry/@EntryIndex")) << strWritten;
        // The child element with the value 5 was not read as the index, and write-back neither
        // removes nor repeats it.
        EXPECT_EQ(1u, Count(strWritten, "<EntryIndex>")) << strWritten;
        // Unlike write-back, the dump carries the attribute in the last row too, as
        // EntryIndex="0".
        const std::string strIndex = "EntryIndex=\"" + std::to_string(row.nRead) + "\"";
        EXPECT_NE(std::string::npos, Dump(*pEntry).find(strIndex)) << Dump(*pEntry);
    }

    // After SetEntryIndex the attribute takes the value; no element is written; it reads back.
    std::unique_ptr<TenderDataEntryType> pEntry =
        Read<TenderDataEntryType>("<TenderDataEntry EntryIndex=\"3\"><AssistantId>x</AssistantId></TenderDataEntry>");
    pEntry->SetEntryIndex(5);
    EXPECT_TRUE(pEntry->UpdateContainedData());
    EXPECT_EQ("5", Held(*pEntry, "/TenderDataEntry/@EntryIndex"));
    // The closing bracket is left out of the searched text, so an empty element or one with
    // attributes would be found as well.
    EXPECT_EQ(0u, Count(Text(pEntry->GetContainedDataPtr()), "<EntryIndex"));
    TenderDataEntryType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pEntry->GetContainedDataPtr(), false));
    EXPECT_EQ(5, reread.GetEntryIndex());

    // A merge takes the attribute when the feature has one and keeps the value otherwise.
    Document pFeature = FromText("<TenderDataEntry><AssistantId>y</AssistantId></TenderDataEntry>");
    ASSERT_TRUE(reread.MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    // The first feature document has no attribute, and that leaves the 5 alone instead of setting
    // the index to 0.
    EXPECT_EQ(5, reread.GetEntryIndex());
    Document pIndexed = FromText("<TenderDataEntry EntryIndex=\"08\"/>");
    ASSERT_TRUE(reread.MergeFromDataPacket(nullptr, "Lane", pIndexed.get(), false));
    // "08" is read as decimal 8; the leading zero does not make it octal.
    EXPECT_EQ(8, reread.GetEntryIndex());
    // The y came with the first merge. The second document has no AssistantId, and the merge kept
    // the value.
    EXPECT_EQ("y", LoggingInformationTypesStr(reread.GetAssistantId()));
}

// The key is the attribute's text while the index is the number read from it. Two entries may
// therefore have the same index under different keys, and an entry without a readable number can
// still be found.
TEST_F(LoggingInformationTypesTest, TheListKeysByTheAttributesTextAndKeepsTheFirstOfAKey)
{
    // "1" and "01" are two keys; no attribute is the empty key, which a second one repeats.
    std::unique_ptr<TenderDataListType> pList = ReadList(
        "<TenderDataEntry EntryIndex=\"1\"/><TenderDataEntry EntryIndex=\"01\"/><TenderDataEntry/>"
        "<TenderDataEntry EntryIndex=\"1\"><AssistantId>second</AssistantId></TenderDataEntry><TenderDataEntry/>"
        "<TenderDataEntry EntryIndex=\"abc\"/>");
    // Six elements are read and four stay, under the keys "1", "01", the empty text and "abc". The
    // second "1" and the second one without an attribute are refused.
    EXPECT_EQ(4, pList->GetTenderDataEntryLength());
    // A text that is no number reads 0 and keeps its own key.
    EXPECT_EQ(pList->GetTenderDataEntry(3), pList->GetTenderDataEntry(zelkString("abc")));
    EXPECT_EQ(0, pList->GetTenderDataEntry(3)->GetEntryIndex());
    EXPECT_NE(pList->GetTenderDataEntry(zelkString("1")), pList->GetTenderDataEntry(zelkString("01")));
    // Its index is 1, just like that of the entry under "1", so the index alone does not say which
    // key an entry has.
    EXPECT_EQ(1, pList->GetTenderDataEntry(zelkString("01"))->GetEntryIndex());
    EXPECT_EQ(pList->GetTenderDataEntry(2), pList->GetTenderDataEntry(zelkString("")));
    // The refused entry had the AssistantId "second". The empty text shows that nothing of it was
    // merged into the entry that was kept.
    EXPECT_EQ("", LoggingInformationTypesStr(pList->GetTenderDataEntry(zelkString("1"))->GetAssistantId()));
    // The last refusal was the second entry without an attribute, so the error names the empty
    // key. "abc" came after it and was accepted, which left the error standing.
    EXPECT_EQ(-2, pList->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for TenderDataEntry, Index = ", LoggingInformationTypesStr(pList->GetLastError()));
    // The newline ends the searched text right after the key. Without it, the empty key would also
    // match the message for key 1.
    EXPECT_EQ(1u, Count(IssueLog(), "Msg=Duplicate Index for TenderDataEntry, Index = \n")) << IssueLog();
    EXPECT_EQ(1u, Count(IssueLog(), "Msg=Duplicate Index for TenderDataEntry, Index = 1\n")) << IssueLog();

    // Reading the same element again keeps the first pass and reports every entry again.
    const std::string strEntries =
        "<TenderDataEntry EntryIndex=\"30\"/><TenderDataEntry EntryIndex=\"10\"/><TenderDataEntry EntryIndex=\"20\"/>";
    TenderDataListType list(false);
    list.SetContainerName("TenderData");
    // With true the list takes the document over, so it is released to it. The second load brings
    // another document with the same three keys.
    ASSERT_TRUE(list.LoadFromDataPacket(nullptr, FromText("<TenderData>" + strEntries + "</TenderData>").release(), true));
    ASSERT_TRUE(list.LoadFromDataPacket(nullptr, FromText("<TenderData>" + strEntries + "</TenderData>").release(), true));
    EXPECT_EQ(3, list.GetTenderDataEntryLength());
    // The first load reports nothing and the second refuses each entry, which makes exactly one
    // line for each key.
    for (const char* szKey : {"30", "10", "20"})
        EXPECT_EQ(1u, Count(IssueLog(), std::string("[Container=TenderData] Feature = Base; Msg=Duplicate Index for "
                                                    "TenderDataEntry, Index = ") + szKey + "\n"))
            << szKey << "\n" << IssueLog();
}

// Each entry counts its own destruction, so each step can be checked for deleting too much or too
// little. Six entries are made in all, and six have to be gone at the end.
TEST_F(LoggingInformationTypesTest, RemovingAddingAndClearingLeaveNoRecordBehind)
{
    // Declared outside the inner block because the list's destructor, at the end of that block,
    // still adds to it.
    int nDeleted = 0;
    {
        TenderDataListType list(true);
        CountedEntry* pOld = new CountedEntry(nDeleted);
        pOld->SetEntryIndex(2);
        list.AddNewTenderDataEntry(pOld, "2");
        // Over a held key: both stand in the list, the key gives the new one.
        CountedEntry* pNew = new CountedEntry(nDeleted);
        pNew->SetEntryIndex(2);
        list.AddNewTenderDataEntry(pNew, "2");
        EXPECT_EQ(2, list.GetTenderDataEntryLength());
        EXPECT_EQ(pOld, list.GetTenderDataEntry(0));
        EXPECT_EQ(pNew, list.GetTenderDataEntry(zelkString("2")));
        // Another key text of the same number removes the first match and leaves no key
        // naming it.
        EXPECT_TRUE(list.RemoveTenderDataEntry("02", "Base"));
        // "02" is not a key here, so the match goes by number. Both entries have the index 2, and
        // pOld is deleted because it comes first in the list.
        EXPECT_EQ(1, nDeleted);
        EXPECT_EQ(pNew, list.GetTenderDataEntry(0));
        // The key "2" passed to pNew when that was added, so removing pOld must not take the key
        // away.
        EXPECT_EQ(pNew, list.GetTenderDataEntry(zelkString("2")));
        // The same call now meets pNew. This time the key "2" names the removed entry and has to
        // go with it, although the caller asked for "02".
        EXPECT_TRUE(list.RemoveTenderDataEntry("02", "Base"));
        EXPECT_EQ(2, nDeleted);
        EXPECT_EQ(nullptr, list.GetTenderDataEntry(zelkString("2")));

        // An entry of another feature stays in the list, owned; its key is gone.
        CountedEntry* pOther = new CountedEntry(nDeleted);
        pOther->SetEntryIndex(2);
        pOther->SetFeatureID("F");
        list.AddNewTenderDataEntry(pOther, "2");
        // The number matches but the feature does not, so the result is false. Even so the call
        // has an effect: the key is dropped, and the entry can be reached by position only from
        // here on.
        EXPECT_FALSE(list.RemoveTenderDataEntry("2", "G"));
        EXPECT_EQ(pOther, list.GetTenderDataEntry(0));
        EXPECT_EQ(nullptr, list.GetTenderDataEntry(zelkString("2")));
        CountedEntry* pTwice = new CountedEntry(nDeleted);
        list.AddNewTenderDataEntry(pTwice, "7");
        list.AddNewTenderDataEntry(new CountedEntry(nDeleted), "8");
        list.ClearTenderDataEntry();
        // Two were removed before, and clearing deletes pOther, pTwice and the entry under "8".
        // pOther has no key any more, so clearing has to go through the list and not through the
        // keys.
        EXPECT_EQ(5, nDeleted);
        EXPECT_EQ(0, list.GetTenderDataEntryLength());
        EXPECT_EQ(nullptr, list.GetTenderDataEntry(zelkString("7")));
        // Clearing an empty list deletes nothing more, and the list can take entries again
        // afterwards.
        list.ClearTenderDataEntry();
        list.AddNewTenderDataEntry(new CountedEntry(nDeleted), "9");
    }
    // The destructor deletes what is left, once.
    EXPECT_EQ(6, nDeleted);
}

// Each row merges its feature text into a fresh list of two Base entries and compares the
// resulting order, features, values and error. Afterwards each entry must still be found under its
// key.
TEST_F(LoggingInformationTypesTest, FeatureEntriesMergeByKeyAndByPlacement)
{
    const std::string strBase =
        "<TenderDataEntry EntryIndex=\"1\"><AssistantId>one</AssistantId></TenderDataEntry>"
        "<TenderDataEntry EntryIndex=\"2\"><AssistantId>two</AssistantId></TenderDataEntry>";
    struct Row
    {
        const char* szFeature;
        const char* szOrder; // EntryIndex@feature:AssistantId by position
        // The start of the expected error text. An empty text matches whatever error stands there.
        const char* szError;
    };
    // MergeAction decides what happens to the entry with the same key. Without one the entry is
    // overlaid and keeps the feature Base; REPLACE puts the new entry in the same position as
    // Lane's. REPLACE for a key the list lacks and an action it does not know both leave the list
    // as it was and report. With a placement, a new entry goes before the reference entry for
    // "before" and after it when no order is given; a reference that is not found adds nothing.
    const Row rows[] = {
        // No action: a new key appends, a held key overlays.
        {"<TenderDataEntry EntryIndex=\"3\"><AssistantId>three</AssistantId></TenderDataEntry>"
         "<TenderDataEntry EntryIndex=\"1\"><AssistantVoid>2</AssistantVoid></TenderDataEntry>",
         "1@Base:one:true 2@Base:two:false 3@Lane:three:false", ""},
        {"<TenderDataEntry EntryIndex=\"2\" MergeAction=\"remove\"/>", "1@Base:one:false", ""},
        {"<TenderDataEntry EntryIndex=\"1\" MergeAction=\"REPLACE\"><AssistantId>new</AssistantId></TenderDataEntry>",
         "1@Lane:new:false 2@Base:two:false", ""},
        {"<TenderDataEntry EntryIndex=\"5\" MergeAction=\"REPLACE\"/>", "1@Base:one:false 2@Base:two:false",
         "Cannot Identify Merge Action, Key = 5,"},
        {"<TenderDataEntry EntryIndex=\"1\" MergeAction=\"FROB\"><AssistantId>x</AssistantId></TenderDataEntry>",
         "1@Base:one:false 2@Base:two:false", "Cannot Identify Merge Action, Key = 1,"},
        {"<TenderDataEntry EntryIndex=\"4\" PlacementIndex=\"2\" PlacementFeature=\"Base\" PlacementOrder=\"before\">"
         "<AssistantId>four</AssistantId></TenderDataEntry>",
         "1@Base:one:false 4@Lane:four:false 2@Base:two:false", ""},
        {"<TenderDataEntry EntryIndex=\"4\" PlacementIndex=\"1\" PlacementFeature=\"Base\">"
         "<AssistantId>four</AssistantId></TenderDataEntry>",
         "1@Base:one:false 4@Lane:four:false 2@Base:two:false", ""},
        {"<TenderDataEntry EntryIndex=\"4\" PlacementIndex=\"9\" PlacementFeature=\"Base\"/>",
         "1@Base:one:false 2@Base:two:false", "Cannot Find Reference Index to Add Merge Entry:  Key = 4,"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szFeature);
        std::unique_ptr<TenderDataListType> pList = ReadList(strBase);
        // Empties the error text after the read, so the check below sees what the merge reported.
        pList->SetLastError(0, "%s", "");
        Merge(*pList, row.szFeature);
        std::string strOrder;
        for (int i = 0; i < pList->GetTenderDataEntryLength(); ++i)
        {
            TenderDataEntryType* pEntry = pList->GetTenderDataEntry(i);
            strOrder += (i > 0 ? " " : "") + std::to_string(pEntry->GetEntryIndex()) + "@" +
                        LoggingInformationTypesStr(pEntry->GetFeatureID()) + ":" + LoggingInformationTypesStr(pEntry->GetAssistantId()) + ":" +
                        (pEntry->GetAssistantVoid() ? "true" : "false");
        }
        EXPECT_EQ(row.szOrder, strOrder);
        // A position of 0 means that the error begins with the expected text. What follows the key
        // in the message is not compared.
        EXPECT_EQ(0u, LoggingInformationTypesStr(pList->GetLastError()).find(row.szError)) << LoggingInformationTypesStr(pList->GetLastError());
        // The key of each entry finds it, and a merged entry no longer holds the freed document.
        for (int i = 0; i < pList->GetTenderDataEntryLength(); ++i)
        {
            TenderDataEntryType* pEntry = pList->GetTenderDataEntry(i);
            // The indexes in these rows are written without leading zeros, so the number turned
            // back into text is the entry's key.
            EXPECT_EQ(pEntry, pList->GetTenderDataEntry(zelkString(std::to_string(pEntry->GetEntryIndex()).c_str())));
            // An entry taken over from the feature carries its id. An overlaid entry keeps "Base"
            // and is not looked at here.
            if (pEntry->GetFeatureID() == "Lane")
            {
                EXPECT_EQ(nullptr, pEntry->GetContainedDataPtr());
            }
        }
    }
    // Two rows cause this message, REPLACE for the absent key 5 and the unknown action FROB. The
    // log gathers the lines of all rows, while the last error belongs to the list of a single row.
    EXPECT_EQ(2u, Count(IssueLog(), "Cannot Identify Merge Action")) << IssueLog();

    TenderDataListType list(true);
    Document pEmpty(Factory().GetNewXMLDataWrapper());
    // The wrapper was made without a document. The merge refuses it with a result of false and its
    // own error text.
    EXPECT_FALSE(list.MergeDataMembers(pEmpty.get(), "Lane"));
    EXPECT_EQ("MergeSource Not Loaded", LoggingInformationTypesStr(list.GetLastError()));
}

TEST_F(LoggingInformationTypesTest, ListWriteBackIsFalseAfterAnExceptionAndSkipsEntriesWithoutAnElement)
{
    std::unique_ptr<TenderDataListType> pList =
        ReadList("<TenderDataEntry EntryIndex=\"1\"><AssistantId>a</AssistantId></TenderDataEntry>");
    // An entry the document lacks writes nothing and does not fail the list.
    TenderDataEntryType* pAbsent = new TenderDataEntryType(true);
    pAbsent->SetEntryIndex(6);
    pList->AddNewTenderDataEntry(pAbsent, "6");
    pList->GetTenderDataEntry(zelkString("1"))->SetAssistantId("b");
    // Entry 6 has no element in the document. Write-back only updates elements that are there and
    // does not add one, and it still counts as a success.
    EXPECT_TRUE(pList->UpdateContainedData());
    const std::string strWritten = Text(pList->GetContainedDataPtr());
    EXPECT_NE(std::string::npos, strWritten.find("<AssistantId>b</AssistantId>")) << strWritten;
    EXPECT_EQ(1u, Count(strWritten, "<TenderDataEntry"));

    // The mend: an exception in write-back is a failure.
    ThrowingEntry* pThrowing = new ThrowingEntry();
    pThrowing->SetEntryIndex(1);
    pList->AddNewTenderDataEntry(pThrowing, "x");
    // The exception must not leave the list's write-back. It is turned into false and a general
    // text, and the exception's own message is not passed on.
    EXPECT_FALSE(pList->UpdateContainedData());
    EXPECT_EQ("Unknown Exception occured in UpdateContainedData", LoggingInformationTypesStr(pList->GetLastError()));

    // An empty list dumps no entry and succeeds.
    TenderDataListType empty(true);
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<TenderDataList></TenderDataList>", false));
    EXPECT_TRUE(empty.DumpMergeContents("", pOutput.get(), -1, false));
    EXPECT_EQ(0u, Count(Text(pOutput.get()), "<TenderDataEntry"));
}

// Takes each value from number to name, through a document back to the number, and by write-back
// to the name again. Two values sharing a name, or a name that reads as another value, would fail
// here.
TEST_F(LoggingInformationTypesTest, EveryLogIdNameReadsBackAsItsValue)
{
    std::vector<zelkString> vNames;
    LogIdTypeDefintion::GetContainedValueList(vNames);
    // The values run from 1 to 117 without a gap. A name added to the type changes this count, the
    // bound of the loop and the check of the last name below.
    ASSERT_EQ(117u, vNames.size());
    for (int nValue = 1; nValue <= 117; ++nValue)
    {
        const std::string strName = LoggingInformationTypesStr(LogIdTypeDefintion(nValue).StringOf());
        SCOPED_TRACE(strName);
        std::unique_ptr<SystemEventType> pEvent =
            Read<SystemEventType>("<SystemEvent><LogId>" + strName + "</LogId></SystemEvent>");
        EXPECT_EQ(nValue, pEvent->GetLogId().Value());
        EXPECT_TRUE(pEvent->UpdateContainedData());
        EXPECT_EQ(strName, Held(*pEvent, "//LogId"));
    }
    // The loop takes the names from the type itself and so does not fix which name belongs to
    // which value. These two checks pin both ends of the range.
    EXPECT_EQ("LOG_TYPE_UNKNOWN", LoggingInformationTypesStr(LogIdTypeDefintion(1).StringOf()));
    EXPECT_EQ("LOG_TYPE_EVENT_CASH_VOUCHER_PRINTED", LoggingInformationTypesStr(LogIdTypeDefintion(117).StringOf()));

    // Names are exact: lower case is unknown and written empty; a message alone keeps
    // both enumerations.
    std::unique_ptr<SystemEventType> pEvent = Read<SystemEventType>(
        "<SystemEvent><OverrideMode>transport_method_hand_scanner_override</OverrideMode></SystemEvent>");
    // A name that is present but unknown gives -1, while LogId, whose element is absent, stays at
    // 0.
    EXPECT_EQ(-1, pEvent->GetOverrideMode().Value());
    EXPECT_EQ(0, pEvent->GetLogId().Value());
    EXPECT_TRUE(pEvent->UpdateContainedData());
    // The unknown name is not kept: write-back replaces the text with an empty one.
    EXPECT_EQ("", Held(*pEvent, "//OverrideMode"));
    EXPECT_EQ("SystemMessage=", Properties(*pEvent));

    // Write-back into an empty element adds nothing for unchanged values.
    std::unique_ptr<SystemEventType> pEmpty = Read<SystemEventType>("<SystemEvent/>");
    // The values are still those that an absent element stands for, so write-back has no reason to
    // create one.
    EXPECT_TRUE(pEmpty->UpdateContainedData());
    EXPECT_EQ(0u, Count(Text(pEmpty->GetContainedDataPtr()), "<LogId"));
}

// Clone reads the held document when there is one, and otherwise writes the members out and reads
// that. Which source is used decides whether changes that were not written back reach the copy.
TEST_F(LoggingInformationTypesTest, ACopyComesFromTheDocumentOrFromTheMembers)
{
    std::unique_ptr<LoggingInformationPacketType> pPacket = Read<LoggingInformationPacketType>(kPacket);
    pPacket->SetLane(99);
    std::unique_ptr<TypedDataContainer> pCopy(pPacket->Clone());
    ASSERT_NE(nullptr, pCopy);
    auto& copy = static_cast<LoggingInformationPacketType&>(*pCopy);
    // The 99 was set on the member only and never written back. The copy is read from the
    // document, where "12abc" still gives 12.
    EXPECT_EQ(12, copy.GetLane());
    ASSERT_NE(nullptr, copy.GetTransactionInformation());
    // The copy takes in the nested records too, down to the three entries of the tender list.
    EXPECT_EQ(3, copy.GetTransactionInformation()->GetTenderData()->GetTenderDataEntryLength());

    // Without a document the members are written out first: an enumeration at 0 is
    // written empty and comes back -1.
    LoggingInformationPacketType fresh(false);
    fresh.SetLane(7);
    // The packet takes the new record over and deletes it later.
    fresh.SetSystemEvent(new SystemEventType(false));
    std::unique_ptr<TypedDataContainer> pFreshCopy(fresh.Clone());
    ASSERT_NE(nullptr, pFreshCopy);
    auto& freshCopy = static_cast<LoggingInformationPacketType&>(*pFreshCopy);
    EXPECT_EQ(7, freshCopy.GetLane());
    EXPECT_EQ(-1, freshCopy.GetPacketType().Value());
    ASSERT_NE(nullptr, freshCopy.GetSystemEvent());
    EXPECT_EQ(-1, freshCopy.GetSystemEvent()->GetLogId().Value());
}

// A read-only load has to mark each record below the packet as well. Otherwise a child or an
// entry, reached through its own pointer, could still be written back or copied.
TEST_F(LoggingInformationTypesTest, ReadOnlyRecordsRefuseWriteBackAndCopies)
{
    std::unique_ptr<LoggingInformationPacketType> pPacket = Read<LoggingInformationPacketType>(kPacket, true);
    ExpectReadOnly(*pPacket);
    ExpectReadOnly(*pPacket->GetSystemEvent());
    ExpectReadOnly(*pPacket->GetItemInformation());
    ExpectReadOnly(*pPacket->GetTransactionInformation());
    TenderDataListType* pList = pPacket->GetTransactionInformation()->GetTenderData();
    ExpectReadOnly(*pList);
    ExpectReadOnly(*pList->GetTenderDataEntry(0));
}

TEST_F(LoggingInformationTypesTest, ARefusedDocumentLeavesThePacketEmpty)
{
    // Lane is closed by the wrong tag, so the text is not well-formed. The factory still returns a
    // wrapper, which is not loaded and holds the parser's error with its line.
    Document pMessage(Factory().GetNewXMLDataWrapper(
        "<LoggingInformationPacket><Lane>1</LoggingInformationPacket>", false));
    ASSERT_NE(nullptr, pMessage);
    EXPECT_FALSE(pMessage->Loaded());
    EXPECT_NE(std::string::npos, LoggingInformationTypesStr(pMessage->GetLastError()).find("(line 1:")) << LoggingInformationTypesStr(pMessage->GetLastError());
    LoggingInformationPacketType packet(false);
    // pMessage keeps the document, hence get() and not release(): although true asks for a
    // takeover, the packet must not take over a document that it refuses.
    EXPECT_FALSE(packet.LoadFromDataPacket(nullptr, pMessage.get(), true));
    EXPECT_FALSE(packet.Valid());
    // The same text as for a newly made packet. The 1 that stood in the broken document has not
    // reached Lane.
    EXPECT_EQ("Lane=0|TimeStamp=", Properties(packet));
    EXPECT_EQ(nullptr, packet.GetSystemEvent());
}

} // namespace ConfigTypesTesting

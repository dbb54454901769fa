// The item payload records: each member kind from element text to member to written
// text, the item identifier's reading rules, the line-item base and the records derived
// from it, the add-item response with its three lists read, dumped and read again, names
// of adopted entries and children, the points lists, merges (and the feature document
// they leave behind), purchase tracking, the log record, identify entries with their read
// defaults, write-back results, read-only records and refused documents.
#include "ConfigTypesTestFixture.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <sstream>
#include <stdexcept>

#include "AddItemRequestType.h"
#include "AddItemResponseType.h"
#include "BarCodeType.h"
#include "CouponInfoType.h"
#include "DataClassNumbers.h"
#include "ItemHandlerLogDataType.h"
#include "ItemIdentifierType.h"
#include "ItemIdentifyEntryType.h"
#include "ItemInfoType.h"
#include "ItemPurchaseTrackingType.h"
#include "LineItemInfoType.h"
#include "PointsGroupType.h"
#include "PointsInfoType.h"
#include "RefusingDocument.h"
#include "nls.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// Turns the framework's string into std::string so that EXPECT_EQ with a literal compares
// characters, and so that + joins text in the helpers below.
std::string Str(const zelkString& s)
{
    return std::string(s);
}

// The five values of the line-item base, which a derived record does not list.
std::string LineBase(LineItemInfoType& line)
{
    ParameterList list;
    // The qualified name picks the base's own list and bypasses an override in the derived record.
    // LineBase and Properties of the same record therefore give two separate halves, which the
    // expected texts join as base values first, then own values.
    line.LineItemInfoType::GetProperties(list);
    return Joined(list);
}

// Writes the element name as well as the values, so a child held under the wrong name shows up as
// a difference. The same identifier reads ItemIdentifier{...} under a line item and ItemID{...}
// under a coupon. A missing identifier becomes "(none)" rather than an empty text.
std::string Identifier(ItemIdentifierType* pIdentifier)
{
    if (pIdentifier == nullptr)
        return "(none)";
    std::string strText = Str(pIdentifier->GetContainerName()) + "{" + Properties(*pIdentifier);
    // The bar code's listing holds ScanData and ScanDataLabel but not its enumeration, so
    // ScanDataType is added by hand as its number, for example 13 for SCAN_SDT_EAN13. The bar code
    // part is left out altogether when the identifier has none.
    if (BarCodeType* pBarCode = pIdentifier->GetBarCode())
        strText += "|" + Str(pBarCode->GetContainerName()) + "{" + Properties(*pBarCode) +
                   "|ScanDataType=" + std::to_string(pBarCode->GetScanDataType().Value()) + "}";
    return strText + "}";
}

// One points record as text: element name, the five base values, its own values, then each group
// in list order.
std::string Points(PointsInfoType& points)
{
    std::string strText = Str(points.GetContainerName()) + "{" + LineBase(points) + "|" + Properties(points);
    // The loop must stop below the length. Asking a new record for the index equal to its length
    // appends an entry, as the adoption test further down shows, so one step too far could change
    // the record being described.
    for (int i = 0; i < points.GetPointsTotalsLength(); ++i)
    {
        PointsGroupType* pGroup = points.GetPointsTotals(i);
        // A null entry is written as "(null)" instead of being dereferenced, so it still counts in
        // the text and keeps its position.
        strText += pGroup != nullptr ? "|" + Str(pGroup->GetContainerName()) + "{" + Properties(*pGroup) + "}"
                                     : std::string("|(null)");
    }
    return strText + "}";
}

// Every value a response holds, entry by entry, with the names the entries go by.
std::string Describe(AddItemResponseType& response)
{
    // The first line is the response's own values, followed by one line per entry: line items,
    // coupons, points items. Entries are grouped by list, so the text does not depend on how the
    // lists were interleaved in the message. They are dereferenced unchecked, so the response
    // passed in must hold no null entry.
    std::ostringstream out;
    out << Properties(response) << "\n";
    for (int i = 0; i < response.GetLineItemLength(); ++i)
    {
        ItemInfoType* pLine = response.GetLineItem(i);
        out << Str(pLine->GetContainerName()) << "{" << LineBase(*pLine) << "|" << Properties(*pLine) << "} "
            << Identifier(pLine->GetItemIdentifier()) << "\n";
    }
    for (int i = 0; i < response.GetCouponItemLength(); ++i)
    {
        // As with the bar code, the coupon's enumeration is missing from its property list and is
        // appended as a number: Manufacturer appears as CouponType=2.
        CouponInfoType* pCoupon = response.GetCouponItem(i);
        out << Str(pCoupon->GetContainerName()) << "{" << LineBase(*pCoupon) << "|" << Properties(*pCoupon)
            << "|CouponType=" << pCoupon->GetCouponType().Value() << "} " << Identifier(pCoupon->GetItemID()) << "\n";
    }
    for (int i = 0; i < response.GetPointsItemLength(); ++i)
        out << Points(*response.GetPointsItem(i)) << "\n";
    return out.str();
}

// What the host sends back for one added item, in no particular order.
const char* const kResponse =
    "<AddItemResponse>"
    "<LineItem><Description>Milk 1l</Description><RequestID>R1</RequestID><RegularUnitPrice>1.19</RegularUnitPrice>"
    "<Quantity>2</Quantity><ExtendedPrice>2.38</ExtendedPrice><TaxableFlag>Y</TaxableFlag>"
    "<ItemIdentifier><KeyedItemID>4011</KeyedItemID><Quantity>2</Quantity>"
    "<BarCode><ScanData>A4011</ScanData><ScanDataType>SCAN_SDT_EAN13</ScanDataType></BarCode></ItemIdentifier>"
    "</LineItem>"
    "<PointsItem><Type>Bonus</Type><IsRedeemed>false</IsRedeemed><Points>20</Points>"
    "<PointsTotals><GroupType>G1</GroupType><PointsTotal>120.5pts</PointsTotal></PointsTotals></PointsItem>"
    "<CouponItem><VoidFlag>true</VoidFlag><CouponType>Manufacturer</CouponType><Value>-0.50</Value>"
    "<ItemID><KeyedItemID>99</KeyedItemID></ItemID><Weight>0.25</Weight><ReducesTaxDueFlag>1</ReducesTaxDueFlag>"
    "</CouponItem>"
    "<RequestID>R1</RequestID>"
    "<LineItem><Description>Bread</Description><Weight>0.5</Weight><RestrictedAge>18</RestrictedAge></LineItem>"
    "</AddItemResponse>";

// The values an ItemInfoType lists itself, in listing order. The texts are compared whole, so
// adding, dropping or reordering a member in the record means changing this constant too. The item
// identifier is a child record and is not part of the list.
const char* const kItemInfoDefaults =
    "RegularUnitPrice=0.000000|Quantity=0|ExtendedPrice=0.000000|Weight=0.000000|DealPrice=0.000000|"
    "DealQuantity=0|LinkedItemID=|MixAndMatchPricingGroup=|TimeRestrictedFlag=false|RestrictedAge=0|"
    "FoodStampEligibleFlag=false|WICEligibleFlag=false|ItemRepeatAllowedFlag=false|TaxableFlag=false";

// The base half of a fresh line item, coupon or points record, as LineBase gives it. Tests put it
// in front of the derived record's own values.
const char* const kBaseDefaults = "Description=|ReturnFlag=false|DepositFlag=false|VoidFlag=false|RequestID=";

// A line item whose own write-back fails or throws, as a failing child would.
class FailingLine : public ItemInfoType
{
public:
    // The base is built like the other fresh line items here; the flag alone decides which of the
    // two failures this entry shows.
    explicit FailingLine(bool bThrows) : ItemInfoType(true), m_bThrows(bThrows) {}

    // Does no writing at all. With the flag set it throws, otherwise it returns false, so the
    // response holding it meets both ways in which a child's write-back can go wrong.
    bool UpdateContainedData() override
    {
        if (m_bThrows)
            throw std::runtime_error("write-back");
        return false;
    }

private:
    bool m_bThrows;
};

// Adds to the shared fixture a query on an object's own document and a table-driven check used for
// each member kind.
class ItemTypesTest : public ConfigTypesTest
{
protected:
    // The text of the first element the query finds in the object's document.
    static std::string Held(TypedDataContainer& object, const char* szQuery)
    {
        // Looks in the document the object holds, not in its members, so it shows what write-back
        // really put there. The object must hold a document: a read-only record returns a null
        // pointer here.
        return std::string(object.GetContainedDataPtr()->GetSingleValue(szQuery, TRUE));
    }

    // szText is pasted between two tags and must therefore be valid XML, with an ampersand
    // escaped. szMember and szWritten are plain text after parsing: the row with a&amp;b expects
    // a&b in both.
    struct KindRow
    {
        const char* szText;
        const char* szMember;
        const char* szWritten;
    };

    // For each row: the element szChild with the row's text, read into a fresh writable T,
    // gives the member (as value tells it), which write-back puts back as the written text.
    template <class T, size_t N, class Value>
    static void ExpectKind(const char* szChild, const KindRow (&rows)[N], Value value)
    {
        for (const KindRow& row : rows)
        {
            SCOPED_TRACE(std::string(szChild) + " '" + row.szText + "'");
            // The root element's name is taken from a throwaway object, so the XML is built under
            // the very name that T goes by and the table needs no name of its own.
            const std::string strName = Str(T(false).GetContainerName());
            std::unique_ptr<T> pObject = Read<T>("<" + strName + "><" + szChild + ">" + row.szText + "</" + szChild +
                                                 "></" + strName + ">");
            EXPECT_EQ(row.szMember, value(*pObject));
            // Nothing is set between reading and writing back, so the written text shows how the
            // member's value is normalised. The integer text "12abc" is read as 12 and replaces
            // the original text with "12". The stream after the check gives the object's last
            // error when write-back fails.
            EXPECT_TRUE(pObject->UpdateContainedData()) << Str(pObject->GetLastError());
            EXPECT_EQ(row.szWritten, Held(*pObject, ("//" + std::string(szChild)).c_str()));
        }
    }
};

} // namespace

TEST_F(ItemTypesTest, EachMemberKindGoesFromElementTextToMemberToWrittenText)
{
    const KindRow texts[] = {
        {"4011", "4011", "4011"}, {"  0401 ", "0401", "0401"}, {"", "", ""}, {"a&amp;b", "a&b", "a&b"},
    };
    // Text members lose the blanks around them but are not treated as numbers: "  0401 " becomes
    // "0401" with its leading zero kept. An empty element gives an empty text.
    ExpectKind<ItemIdentifierType>("KeyedItemID", texts, [](ItemIdentifierType& o) { return Str(o.GetKeyedItemID()); });
    const KindRow integers[] = {
        {"12", "12", "12"}, {"12abc", "12", "12"}, {" -1", "-1", "-1"}, {"+7", "7", "7"},
        {"abc", "0", "0"},  {"", "0", "0"},        {"1.9", "1", "1"},
    };
    // Integers take the leading whole number and ignore the rest: "1.9" gives 1 and "12abc" gives
    // 12. A plus sign is accepted but not written back, so "+7" ends up as "7". Text with no
    // leading number gives 0.
    ExpectKind<ItemHandlerLogDataType>("MeasuredWeight", integers,
                                       [](ItemHandlerLogDataType& o) { return std::to_string(o.GetMeasuredWeight()); });
    // Doubles: the leading decimal number, six places written; no hex, no infinity, no comma.
    const KindRow doubles[] = {
        {"1.5", "1.500000", "1.500000"},       {"2.99", "2.990000", "2.990000"}, {" -0.25kg", "-0.250000", "-0.250000"},
        {"1e2", "100.000000", "100.000000"},   {".5", "0.500000", "0.500000"},   {"1,5", "1.000000", "1.000000"},
        {"abc", "0.000000", "0.000000"},       {"", "0.000000", "0.000000"},     {"0x10", "0.000000", "0.000000"},
        {"inf", "0.000000", "0.000000"},       {"1e999", "0.000000", "0.000000"}, {"3e", "3.000000", "3.000000"},
    };
    // DoubleText is used rather than std::to_string, whose decimal sign follows the C locale.
    // Among the rows, "0x10" stops at the x and gives 0, "3e" drops the incomplete exponent and
    // gives 3, and "1e999", too large for a double, gives 0 rather than infinity.
    ExpectKind<ItemInfoType>("RegularUnitPrice", doubles,
                             [](ItemInfoType& o) { return Str(DataClassNumbers::DoubleText(o.GetRegularUnitPrice())); });
    // Booleans read true for T, Y or 1 first; "2" is false.
    const KindRow booleans[] = {
        {"yes", "1", "true"}, {" True", "1", "true"}, {"t", "1", "true"},  {"10", "1", "true"}, {"2", "0", "false"},
        {"no", "0", "false"}, {"-1", "0", "false"},  {"", "0", "false"}, {"false", "0", "false"},
    };
    // std::to_string turns the flag into "1" or "0", while write-back uses the words "true" and
    // "false". The first character after leading blanks decides, in either case of letter: "10" is
    // true for its 1, and "-1" is false because it starts with a minus sign.
    ExpectKind<LineItemInfoType>("ReturnFlag", booleans,
                                 [](LineItemInfoType& o) { return std::to_string(o.GetReturnFlag()); });
    // Enumerations by exact name; any other text is -1, written empty.
    const KindRow enumerations[] = {
        {"SCAN_SDT_EAN13", "13", "SCAN_SDT_EAN13"}, {"SCAN_SDT_Code39", "18", "SCAN_SDT_Code39"},
        {"scan_sdt_ean13", "-1", ""},               {" SCAN_SDT_UPCA x", "-1", ""}, {"", "-1", ""},
    };
    // The member is compared by number, so an unknown name (-1) can be told from a member that was
    // reset (0), although both are written as empty text. Names are case-sensitive: scan_sdt_ean13
    // is unknown.
    ExpectKind<BarCodeType>("ScanDataType", enumerations,
                            [](BarCodeType& o) { return std::to_string(o.GetScanDataType().Value()); });
}

TEST_F(ItemTypesTest, AnIdentifierReadsItsChildrenInAnyOrderByExactName)
{
    // Reverse member order with comments between; a lower-case name and an unknown one are
    // passed over; the later of two elements wins.
    std::unique_ptr<ItemIdentifierType> pIdentifier = Read<ItemIdentifierType>(
        "<ItemIdentifier><VoidFlag>yes</VoidFlag><!-- reason codes --><RefundReasonCode>R9</RefundReasonCode>"
        "<DealQuantity>2.5</DealQuantity><Tare>0.015</Tare><Quantity>3</Quantity>"
        "<KeyedPrice>1.99</KeyedPrice><DepartmentNumber>12</DepartmentNumber>"
        "<BarCode><ScanDataType>SCAN_SDT_EAN13</ScanDataType><ScanDataLabel>4006381333931</ScanDataLabel></BarCode>"
        "<!-- keyed --><keyeditemid>111</keyeditemid><Unknown>1</Unknown><KeyedItemID>222</KeyedItemID>"
        "<KeyedItemID>4006381333931</KeyedItemID></ItemIdentifier>");
    // KeyedItemID holds the second of the two elements, not 222, and the lower-case element with
    // 111 has no effect. "yes" is listed as true. Quantity is a double in this record, so 3 is
    // listed as 3.000000, whereas a line item's Quantity is a whole number.
    EXPECT_EQ("ItemIdentifier{KeyedItemID=4006381333931|ItemIDIncludesCheckDigit=false|DepartmentNumber=12|"
              "KeyedPrice=1.990000|Quantity=3.000000|Weight=0.000000|Tare=0.015000|DealPrice=0.000000|"
              "DealQuantity=2.500000|NonmerchandiseFlag=false|OriginalSalesperson=|VoidReasonCode=|"
              "PriceOverrideReasonCode=|RefundReasonCode=R9|VoidFlag=true|"
              "BarCode{ScanData=|ScanDataLabel=4006381333931|ScanDataType=13}}",
              Identifier(pIdentifier.get()));
    // The base type is the name of the type and stays apart from the container name, which is the
    // element name and can change with the holder.
    EXPECT_EQ("ItemIdentifierType", Str(pIdentifier->GetBaseType()));
    EXPECT_EQ("BarCodeType", Str(pIdentifier->GetBarCode()->GetBaseType()));

    // Dumped in member order, the bar code in its place.
    const std::string strDump = Dump(*pIdentifier);
    // The bar code is dumped between ItemIDIncludesCheckDigit and DepartmentNumber, a position the
    // property listing cannot show because it leaves out child records. An empty text member is
    // still dumped, as an element without content.
    EXPECT_NE(std::string::npos,
              strDump.find("<ItemIDIncludesCheckDigit>false</ItemIDIncludesCheckDigit><BarCode FeatureID=\"Base\">"
                           "<ScanData/><ScanDataLabel>4006381333931</ScanDataLabel>"
                           "<ScanDataType>SCAN_SDT_EAN13</ScanDataType></BarCode><DepartmentNumber>12</DepartmentNumber>"))
        << strDump;
    // Identifier serves as the comparison because it includes the nested bar code; Properties
    // alone would miss a child lost on the way through the dump.
    ExpectDumpsReadAgain(*pIdentifier, [](ItemIdentifierType& o) { return Identifier(&o); });

    // Reset keeps the bar code, emptied; its enumeration is back at 0 and written empty.
    BarCodeType* pBarCode = pIdentifier->GetBarCode();
    // The bar code pointer is taken before the reset and used after it. Reset has to empty the
    // child in place, because a replaced child would leave callers with a pointer to a freed
    // object.
    pIdentifier->ResetDataMembers();
    EXPECT_EQ(pBarCode, pIdentifier->GetBarCode());
    EXPECT_EQ(0, pBarCode->GetScanDataType().Value());
    EXPECT_EQ("", Str(pBarCode->GetScanDataType().StringOf()));
}

TEST_F(ItemTypesTest, AFreshLineItemDumpsItsFiveBaseChildrenFirst)
{
    ItemInfoType item(true);
    EXPECT_EQ("ItemInfo", Str(item.GetContainerName()));
    EXPECT_EQ("ItemInfoType", Str(item.GetBaseType()));
    // A new line item creates no identifier by itself, so code that wants to fill one in has to
    // set it or read a document that has the element first.
    EXPECT_EQ(nullptr, item.GetItemIdentifier());
    EXPECT_EQ(kItemInfoDefaults, Properties(item));
    EXPECT_EQ(kBaseDefaults, LineBase(item));
    // The attribute list is empty even though the dump below carries a FeatureID attribute on its
    // root element.
    EXPECT_EQ("", Str(item.GetAttributeList()));
    EXPECT_EQ("", Attributes(item));
    EXPECT_EQ("<ItemInfo FeatureID=\"Base\"><Description/><ReturnFlag>false</ReturnFlag>"
              "<DepositFlag>false</DepositFlag><VoidFlag>false</VoidFlag><RequestID/>"
              "<RegularUnitPrice>0.000000</RegularUnitPrice><Quantity>0</Quantity>"
              "<ExtendedPrice>0.000000</ExtendedPrice><Weight>0.000000</Weight><DealPrice>0.000000</DealPrice>"
              "<DealQuantity>0</DealQuantity><LinkedItemID/>"
              "<MixAndMatchPricingGroup/><TimeRestrictedFlag>false</TimeRestrictedFlag>"
              "<RestrictedAge>0</RestrictedAge><FoodStampEligibleFlag>false</FoodStampEligibleFlag>"
              "<WICEligibleFlag>false</WICEligibleFlag><ItemRepeatAllowedFlag>false</ItemRepeatAllowedFlag>"
              "<TaxableFlag>false</TaxableFlag></ItemInfo>",
              Dump(item));

    // The coupon and points items carry the same five first; no element is named after the base.
    CouponInfoType coupon(true);
    PointsInfoType points(true);
    // The list type is spelled out because the two addresses have different pointer types, and a
    // braced list of them would not deduce a common one.
    for (TypedDataContainer* pLine : std::initializer_list<TypedDataContainer*>{&coupon, &points})
    {
        const std::string strDump = Dump(*pLine);
        SCOPED_TRACE(strDump);
        // Position 0 is required, not just a match somewhere: the base's five children have to
        // come straight after the root tag, ahead of the derived record's own.
        EXPECT_EQ(0u, strDump.find("<" + Str(pLine->GetContainerName()) + " FeatureID=\"Base\"><Description/>"
                                   "<ReturnFlag>false</ReturnFlag><DepositFlag>false</DepositFlag>"
                                   "<VoidFlag>false</VoidFlag><RequestID/>"));
        EXPECT_EQ(std::string::npos, strDump.find("LineItemInfo"));
    }
    EXPECT_EQ("CouponInfoType", Str(coupon.GetBaseType()));
    EXPECT_EQ("PointsInfo{" + std::string(kBaseDefaults) + "|Type=|IsRedeemed=false|Points=}", Points(points));
    // A new coupon writes an empty CouponType and no ItemID; its own members alone are listed.
    EXPECT_NE(std::string::npos, Dump(coupon).find("<CouponType/>"));
    // A dumped ItemID would be found through its closing tag. LinkedItemID does not match, because
    // it is empty here and dumped as a self-closed element, with a slash before the bracket.
    EXPECT_EQ(std::string::npos, Dump(coupon).find("ItemID>"));
    // Some members differ in kind from their namesakes in a line item: RestrictedAge is text here
    // and starts empty, whereas the line item lists it as 0. Value is text as well, so an amount
    // in it keeps the form in which it was sent.
    EXPECT_EQ("TransactionLineItemInstanceNumber=|RegularUnitPrice=0.000000|Quantity=0|Value=|Weight=0.000000|"
              "DealPrice=0.000000|DealQuantity=0|LinkedItemID=|RestrictedAge=|ReducesFoodstampBalanceDueFlag=false|"
              "ReducesTaxDueFlag=false|ItemRepeatAllowedFlag=false|PricingMethod=|ManufacturerNumber=",
              Properties(coupon));
}

TEST_F(ItemTypesTest, AResponseReadsDumpsAndReadsAgainTheSame)
{
    std::unique_ptr<AddItemResponseType> pResponse = Read<AddItemResponseType>(kResponse);
    // Traced from kResponse: the coupon's Value stays "-0.50" because it is text, while its Weight
    // of 0.25 is a double and becomes 0.250000. TaxableFlag Y and ReducesTaxDueFlag 1 both become
    // true. Bread has no identifier, hence "(none)", and the coupon's identifier has no bar code,
    // so its braces close after VoidFlag. RequestID is read although it stands between entries.
    const std::string strExpected =
        "RequestID=R1\n"
        "LineItem{Description=Milk 1l|ReturnFlag=false|DepositFlag=false|VoidFlag=false|RequestID=R1|"
        "RegularUnitPrice=1.190000|Quantity=2|ExtendedPrice=2.380000|Weight=0.000000|DealPrice=0.000000|"
        "DealQuantity=0|LinkedItemID=|MixAndMatchPricingGroup=|TimeRestrictedFlag=false|RestrictedAge=0|"
        "FoodStampEligibleFlag=false|WICEligibleFlag=false|ItemRepeatAllowedFlag=false|TaxableFlag=true} "
        "ItemIdentifier{KeyedItemID=4011|ItemIDIncludesCheckDigit=false|DepartmentNumber=|KeyedPrice=0.000000|"
        "Quantity=2.000000|Weight=0.000000|Tare=0.000000|DealPrice=0.000000|DealQuantity=0.000000|"
        "NonmerchandiseFlag=false|OriginalSalesperson=|VoidReasonCode=|PriceOverrideReasonCode=|RefundReasonCode=|"
        "VoidFlag=false|BarCode{ScanData=A4011|ScanDataLabel=|ScanDataType=13}}\n"
        "LineItem{Description=Bread|ReturnFlag=false|DepositFlag=false|VoidFlag=false|RequestID=|"
        "RegularUnitPrice=0.000000|Quantity=0|ExtendedPrice=0.000000|Weight=0.500000|DealPrice=0.000000|"
        "DealQuantity=0|LinkedItemID=|MixAndMatchPricingGroup=|TimeRestrictedFlag=false|RestrictedAge=18|"
        "FoodStampEligibleFlag=false|WICEligibleFlag=false|ItemRepeatAllowedFlag=false|TaxableFlag=false} (none)\n"
        "CouponItem{Description=|ReturnFlag=false|DepositFlag=false|VoidFlag=true|RequestID=|"
        "TransactionLineItemInstanceNumber=|RegularUnitPrice=0.000000|Quantity=0|Value=-0.50|Weight=0.250000|"
        "DealPrice=0.000000|DealQuantity=0|LinkedItemID=|RestrictedAge=|ReducesFoodstampBalanceDueFlag=false|"
        "ReducesTaxDueFlag=true|ItemRepeatAllowedFlag=false|PricingMethod=|ManufacturerNumber=|CouponType=2} "
        "ItemID{KeyedItemID=99|ItemIDIncludesCheckDigit=false|DepartmentNumber=|KeyedPrice=0.000000|"
        "Quantity=0.000000|Weight=0.000000|Tare=0.000000|DealPrice=0.000000|DealQuantity=0.000000|"
        "NonmerchandiseFlag=false|OriginalSalesperson=|VoidReasonCode=|PriceOverrideReasonCode=|RefundReasonCode=|"
        "VoidFlag=false}\n"
        "PointsItem{Description=|ReturnFlag=false|DepositFlag=false|VoidFlag=false|RequestID=|Type=Bonus|"
        "IsRedeemed=false|Points=20|PointsTotals{GroupType=G1|Description=|PointsTotal=120.5pts}}\n";
    EXPECT_EQ(strExpected, Describe(*pResponse));
    // Describe reaches into all three lists and their children, so the comparison after reading
    // the dump again covers the nested records too.
    ExpectDumpsReadAgain(*pResponse, [](AddItemResponseType& o) { return Describe(o); });

    // Dumped in list order after RequestID: line, coupon, then points items.
    const std::string strDump = Dump(*pResponse);
    // The first line item also contains RequestID R1. Joining the element with the following
    // LineItem tag picks the response's own one, because inside a line item it is followed by
    // RegularUnitPrice.
    const size_t nRequest = strDump.find("<RequestID>R1</RequestID><LineItem");
    const size_t nCoupon = strDump.find("<CouponItem");
    const size_t nPoints = strDump.find("<PointsItem");
    EXPECT_NE(std::string::npos, nRequest) << strDump;
    EXPECT_LT(nRequest, nCoupon);
    EXPECT_LT(nCoupon, nPoints);
    EXPECT_NE(std::string::npos, strDump.find("<ItemID FeatureID=\"Base\"><KeyedItemID>99</KeyedItemID>")) << strDump;

    // By query, the line items go to positions 1 and 2 and the coupon starts at 1 again.
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<AddItemResponse/>", false));
    ASSERT_TRUE(pResponse->DumpMergeContents("", pOutput.get(), -1, false));
    pOutput->RebuildDocumentWrapper();
    // Query positions count from 1 and separately for each element name, while the getters count
    // from 0. Bread is therefore LineItem[2] here and GetLineItem(1) in the object.
    EXPECT_EQ("Bread", std::string(pOutput->GetSingleValue("//AddItemResponse/LineItem[2]/Description", TRUE)));
    EXPECT_EQ("99", std::string(pOutput->GetSingleValue("//AddItemResponse/CouponItem[1]/ItemID/KeyedItemID", TRUE)));

    // The request holds its identifier under the element it read it from.
    std::unique_ptr<AddItemRequestType> pRequest = Read<AddItemRequestType>(
        "<AddItemRequest><ItemIdentifier><KeyedItemID>7</KeyedItemID></ItemIdentifier></AddItemRequest>");
    ASSERT_NE(nullptr, pRequest->GetItemIdentifier());
    EXPECT_EQ("7", Str(pRequest->GetItemIdentifier()->GetKeyedItemID()));
    // The request lists no values of its own. Its identifier is a child record and has to be
    // checked through the getter.
    EXPECT_EQ("", Properties(*pRequest));
    // A single child survives the reset of its holder as the same object with emptied members, so
    // the pointer taken here may still be used afterwards. List entries behave differently: the
    // points groups are gone after a reset.
    ItemIdentifierType* pHeld = pRequest->GetItemIdentifier();
    pRequest->ResetDataMembers();
    EXPECT_EQ(pHeld, pRequest->GetItemIdentifier());
    EXPECT_EQ("", Str(pHeld->GetKeyedItemID()));
}

// The mend: entries and children handed in, or appended by a getter, kept their class's
// own name, so a dump wrote them under an element their holder does not read.
TEST_F(ItemTypesTest, AdoptedAndAppendedEntriesTakeTheNameTheirHolderReadsThemUnder)
{
    AddItemResponseType response(true);
    // Nothing handed to an Add or Set method in this test is deleted by the test, because the
    // holder takes it over.
    response.AddNewLineItem(new ItemInfoType(true));
    // One entry is present, so index 1 equals the length and the getter appends a new entry. That
    // entry has to be as usable as one handed in: named LineItem and with default values.
    ItemInfoType* pAppended = response.GetLineItem(1);
    ASSERT_NE(nullptr, pAppended);
    EXPECT_EQ("LineItem", Str(pAppended->GetContainerName()));
    EXPECT_EQ(kItemInfoDefaults, Properties(*pAppended));
    // A negative index, or one beyond the length, gives null and adds nothing. With two entries, 2
    // would append but 3 does not; the length check that follows confirms that the list was left
    // alone.
    EXPECT_EQ(nullptr, response.GetLineItem(-1));
    EXPECT_EQ(nullptr, response.GetLineItem(3));
    EXPECT_EQ(2, response.GetLineItemLength());
    // A null entry is accepted and counted, so callers walking the points items of such a response
    // have to check for null.
    response.AddNewPointsItem(nullptr);
    EXPECT_EQ(1, response.GetPointsItemLength());
    EXPECT_EQ(nullptr, response.GetPointsItem(0));
    CouponInfoType* pCoupon = new CouponInfoType(true);
    ItemIdentifierType* pItemID = new ItemIdentifierType(true);
    pItemID->SetKeyedItemID("55");
    pCoupon->SetItemID(pItemID);
    // The identifier went by its own class's name until it was set; the coupon renames it to
    // ItemID, the element it reads the child from.
    EXPECT_EQ("ItemID", Str(pItemID->GetContainerName()));
    // Setting the child that is already held must keep it alive. A setter that freed the old child
    // first would be left holding a freed object, and the reads that follow would go through it.
    pCoupon->SetItemID(pItemID);
    EXPECT_EQ(pItemID, pCoupon->GetItemID());
    response.AddNewCouponItem(pCoupon);
    EXPECT_EQ("CouponItem", Str(pCoupon->GetContainerName()));

    // The caller owns the document it gets back, hence the unique_ptr. Reading it into a second
    // response tests the names from the reader's side: an entry written under its class's name
    // would be missing from the counts below.
    std::unique_ptr<XMLDataWrapper> pBuilt(response.BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    AddItemResponseType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pBuilt.get(), false));
    EXPECT_EQ(2, reread.GetLineItemLength());
    ASSERT_EQ(1, reread.GetCouponItemLength());
    ASSERT_NE(nullptr, reread.GetCouponItem(0)->GetItemID());
    EXPECT_EQ("55", Str(reread.GetCouponItem(0)->GetItemID()->GetKeyedItemID()));
    // The null points item counted as 1 in the list but writes no element, so the response read
    // back has none.
    EXPECT_EQ(0, reread.GetPointsItemLength()) << Text(pBuilt.get());

    // The points groups and the purchase tracking's children likewise.
    PointsInfoType points(true);
    // The list is empty, so index 0 equals its length and the getter appends the first group.
    PointsGroupType* pGroup = points.GetPointsTotals(0);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ("PointsTotals", Str(pGroup->GetContainerName()));
    points.AddNewPointsTotals(new PointsGroupType(true));
    EXPECT_EQ("PointsTotals", Str(points.GetPointsTotals(1)->GetContainerName()));
    EXPECT_EQ(nullptr, points.GetPointsTotals(-1));
    EXPECT_EQ(nullptr, points.GetPointsTotals(5));
    EXPECT_EQ(2, points.GetPointsTotalsLength());

    ItemPurchaseTrackingType tracking(true);
    BarCodeType* pBarCode = new BarCodeType(true);
    pBarCode->SetScanData("A12");
    // Here the element called ItemIdentifier holds a bar code record, not an ItemIdentifierType as
    // it does in a line item or a request. The name a child goes by depends on its holder and does
    // not tell its type.
    tracking.SetItemIdentifier(pBarCode);
    EXPECT_EQ("ItemIdentifier", Str(pBarCode->GetContainerName()));
    std::unique_ptr<XMLDataWrapper> pTracked(tracking.BuildAndReturnDataContent());
    ItemPurchaseTrackingType rereadTracking(false);
    ASSERT_TRUE(rereadTracking.LoadFromDataPacket(nullptr, pTracked.get(), false));
    ASSERT_NE(nullptr, rereadTracking.GetItemIdentifier());
    // The scan data coming back proves that the bar code was written under the name the tracking
    // record looks for.
    EXPECT_EQ("A12", Str(rereadTracking.GetItemIdentifier()->GetScanData()));
}

TEST_F(ItemTypesTest, PointsGroupsAppendOnEveryReadAndGoOnReset)
{
    // Three groups with other elements mixed in. The second has GroupType twice, so B2 replaces B.
    // Its Points element is unknown to a group and must not reach the record's own Points member,
    // which stays empty in the expected text.
    const std::string strPoints =
        "<PointsInfo><PointsTotals><PointsTotal>1</PointsTotal><GroupType>A</GroupType></PointsTotals>"
        "<PointsTotals><GroupType>B</GroupType><Points>ignored</Points><GroupType>B2</GroupType></PointsTotals>"
        "<Type>T</Type><PointsTotals><Description>third</Description></PointsTotals></PointsInfo>";
    PointsInfoType points(false);
    ASSERT_TRUE(points.LoadFromDataPacket(nullptr, FromText(strPoints).release(), true));
    EXPECT_EQ(3, points.GetPointsTotalsLength());
    EXPECT_EQ("PointsInfo{" + std::string(kBaseDefaults) +
                  "|Type=T|IsRedeemed=false|Points=|PointsTotals{GroupType=A|Description=|PointsTotal=1}"
                  "|PointsTotals{GroupType=B2|Description=|PointsTotal=}"
                  "|PointsTotals{GroupType=|Description=third|PointsTotal=}}",
              Points(points));
    // A read-only record keeps no document, so a second read has nothing to reset first.
    ASSERT_TRUE(points.LoadFromDataPacket(nullptr, FromText(strPoints).release(), true));
    // The second read adds its three groups to the three already there, giving six. Index 3 is the
    // first group of the second read and is A again.
    EXPECT_EQ(6, points.GetPointsTotalsLength());
    EXPECT_EQ("A", Str(points.GetPointsTotals(3)->GetGroupType()));
    ExpectReadOnly(points);
    // The groups take over the read-only state of the record they were read into; index 5 is the
    // last group of the second read.
    ExpectReadOnly(*points.GetPointsTotals(5));
    // Unlike a single child, list entries are removed by a reset, so pointers to groups must not
    // be used after it. The record's own name is kept.
    points.ResetDataMembers();
    EXPECT_EQ(0, points.GetPointsTotalsLength());
    EXPECT_EQ("PointsInfo", Str(points.GetContainerName()));
}

TEST_F(ItemTypesTest, AFeatureOverlaysWhatItCarriesAndAppendsItsEntries)
{
    std::unique_ptr<PointsInfoType> pPoints = Read<PointsInfoType>(
        "<PointsInfo><Description>D</Description><PointsTotals><GroupType>A</GroupType></PointsTotals>"
        "<Type>T</Type><Points>5</Points></PointsInfo>");
    Document pRedeemed = FromText("<PointsInfo><IsRedeemed>2</IsRedeemed></PointsInfo>");
    // The feature carries nothing but IsRedeemed, so Description, Type, Points and the group keep
    // the values of the base document.
    ASSERT_TRUE(pPoints->MergeFromDataPacket(nullptr, "Lane", pRedeemed.get(), false));
    // "2" merges true, though it reads false.
    EXPECT_EQ("PointsInfo{Description=D|ReturnFlag=false|DepositFlag=false|VoidFlag=false|RequestID=|Type=T|"
              "IsRedeemed=true|Points=5|PointsTotals{GroupType=A|Description=|PointsTotal=}}",
              Points(*pPoints));

    // The mend: what a merge adds keeps nothing of the feature document, which its owner
    // frees; the response writes back, dumps and copies without it.
    std::unique_ptr<AddItemResponseType> pResponse = Read<AddItemResponseType>(kResponse);
    {
        Document pFeature = FromText(
            "<AddItemResponse><LineItem><Description>Eggs</Description><ItemIdentifier><KeyedItemID>8</KeyedItemID>"
            "</ItemIdentifier></LineItem><PointsItem><PointsTotals><GroupType>F</GroupType></PointsTotals>"
            "</PointsItem></AddItemResponse>");
        ASSERT_TRUE(pResponse->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    }
    // The two line items of kResponse plus the one merged in. Merged entries go to the end of the
    // list, so the new one has index 2.
    ASSERT_EQ(3, pResponse->GetLineItemLength());
    ItemInfoType* pMerged = pResponse->GetLineItem(2);
    EXPECT_EQ("Eggs", Str(pMerged->GetDescription()));
    // Null shows that the merged entry holds no document of its own. The same is checked for its
    // identifier and for a group two levels down, since each nested record could keep a pointer of
    // its own.
    EXPECT_EQ(nullptr, pMerged->GetContainedDataPtr());
    ASSERT_NE(nullptr, pMerged->GetItemIdentifier());
    EXPECT_EQ(nullptr, pMerged->GetItemIdentifier()->GetContainedDataPtr());
    ASSERT_EQ(2, pResponse->GetPointsItemLength());
    EXPECT_EQ(nullptr, pResponse->GetPointsItem(1)->GetPointsTotals(0)->GetContainedDataPtr());
    EXPECT_EQ("F", Str(pResponse->GetPointsItem(1)->GetPointsTotals(0)->GetGroupType()));
    // Entries the document lacks are not written back; the merged line item is dumped.
    pMerged->SetQuantity(4);
    EXPECT_TRUE(pResponse->UpdateContainedData()) << Str(pResponse->GetLastError());
    EXPECT_EQ(2u, Count(Text(pResponse->GetContainedDataPtr()), "<LineItem>"));
    // The dump is made from the members, not from the held document, so the merged entry does
    // appear in it.
    EXPECT_NE(std::string::npos, Dump(*pResponse).find("<Description>Eggs</Description>"));
    std::unique_ptr<TypedDataContainer> pCopy(pResponse->Clone());
    ASSERT_NE(nullptr, pCopy);
    // The copy holds the two line items of the document, not the three in memory. Entries that
    // came from a merge are lost in a clone, so code that needs them has to use the dump.
    EXPECT_EQ(2, static_cast<AddItemResponseType&>(*pCopy).GetLineItemLength());

    // A wrapper with no content loaded is the refused merge source. pEmpty takes ownership of it
    // at once.
    XMLDataWrapper* pNotLoaded = Factory().GetNewXMLDataWrapper();
    Document pEmpty(pNotLoaded);
    EXPECT_FALSE(pResponse->MergeDataMembers(pEmpty.get(), "Lane"));
    EXPECT_EQ("MergeSource Not Loaded", Str(pResponse->GetLastError()));
    // The failure is logged exactly once, under the response's container name. The entry names the
    // feature Base, not the "Lane" passed to the merge.
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=AddItemResponse] Feature = Base; Msg=MergeSource Not Loaded\n"));
}

// The mend: write-back told success when its last write did, and kept that after an
// exception; now every write, the children's included, must succeed.
TEST_F(ItemTypesTest, WriteBackIsTrueOnlyWhenEveryWriteAndEveryChildSucceeded)
{
    // The element order matters: TaxableFlag comes last, after the elements that rows refuse, so
    // its new value proves that write-back went on past a refusal. KeyedItemID belongs to the
    // child identifier.
    const char* const szItem = "<ItemInfo><Description>d</Description><Weight>1.000000</Weight>"
                               "<ItemIdentifier><KeyedItemID>1</KeyedItemID></ItemIdentifier>"
                               "<TaxableFlag>false</TaxableFlag></ItemInfo>";
    struct Row
    {
        const char* szRefused;
        bool bResult;
    };
    // "None" matches no element of szItem, so all writes pass and the result is true. The other
    // rows refuse one write each: a text, a double, and one inside the child, which has to make
    // the parent's result false too.
    const Row rows[] = {{"None", true}, {"Description", false}, {"Weight", false}, {"KeyedItemID", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szRefused);
        ItemInfoType item(false);
        // Taking the document also fills the members from it. The identifier used a few lines
        // below exists because the document has that element; a fresh line item has none.
        ASSERT_TRUE(item.SetContainedDataPtr(RefusingDocument::Make(szItem, row.szRefused), nullptr, false, false));
        item.SetDescription("e");
        item.SetWeight(2.5);
        item.GetItemIdentifier()->SetKeyedItemID("2");
        item.SetTaxableFlag(true);
        EXPECT_EQ(row.bResult, item.UpdateContainedData());
        // The last write is still made, and 0.0 adds no element the document lacks.
        EXPECT_EQ("true", Held(item, "//TaxableFlag"));
        EXPECT_EQ(0u, Count(Text(item.GetContainedDataPtr()), "DealPrice"));
    }

    // An entry that fails or throws makes the response's write-back false.
    for (bool bThrows : {false, true})
    {
        SCOPED_TRACE(bThrows);
        std::unique_ptr<AddItemResponseType> pResponse = Read<AddItemResponseType>(
            "<AddItemResponse><RequestID>R</RequestID><LineItem/><LineItem/></AddItemResponse>");
        // The document keeps its two LineItem elements while the list is emptied, so the failing
        // entry added next is the sole line item and a false result can come from it alone.
        pResponse->ClearLineItem();
        pResponse->AddNewLineItem(new FailingLine(bThrows));
        // The exception must not leave UpdateContainedData: it is turned into a false result with
        // an error text. A throw that came through would end the test here.
        EXPECT_FALSE(pResponse->UpdateContainedData());
        if (bThrows)
        {
            EXPECT_EQ("Unknown Exception occured in UpdateContainedData", Str(pResponse->GetLastError()));
        }
    }
}

TEST_F(ItemTypesTest, PurchaseTrackingReadsItsBarCodeFromItemIdentifier)
{
    // The children stand in a different order from the one they are dumped in. ItemIdentifier has
    // ScanData directly below it, because this record reads a bar code from that element.
    std::unique_ptr<ItemPurchaseTrackingType> pTracking = Read<ItemPurchaseTrackingType>(
        "<ItemPurchaseTracking><AddItemResponse><RequestID>R5</RequestID><LineItem/></AddItemResponse>"
        "<RequestID>R5</RequestID><AddItemRequest><ItemIdentifier><KeyedItemID>5</KeyedItemID></ItemIdentifier>"
        "</AddItemRequest><ItemIdentifier><ScanData>A5</ScanData><ScanDataType>SCAN_SDT_UPCA</ScanDataType>"
        "</ItemIdentifier></ItemPurchaseTracking>");
    ASSERT_NE(nullptr, pTracking->GetItemIdentifier());
    ASSERT_NE(nullptr, pTracking->GetAddItemRequest());
    ASSERT_NE(nullptr, pTracking->GetAddItemResponse());
    EXPECT_EQ("ItemIdentifier", Str(pTracking->GetItemIdentifier()->GetContainerName()));
    EXPECT_EQ("A5", Str(pTracking->GetItemIdentifier()->GetScanData()));
    EXPECT_EQ(1, pTracking->GetItemIdentifier()->GetScanDataType().Value());
    EXPECT_EQ("5", Str(pTracking->GetAddItemRequest()->GetItemIdentifier()->GetKeyedItemID()));
    // An empty LineItem element still counts as an entry.
    EXPECT_EQ(1, pTracking->GetAddItemResponse()->GetLineItemLength());
    EXPECT_EQ("RequestID=R5", Properties(*pTracking));
    const std::string strDump = Dump(*pTracking);
    // The nested response also holds RequestID R5, so the search text includes the AddItemRequest
    // tag that follows the tracking record's own one. The bar code has to come before both.
    EXPECT_LT(strDump.find("<ItemIdentifier"), strDump.find("<RequestID>R5</RequestID><AddItemRequest")) << strDump;

    ItemPurchaseTrackingType fresh(true);
    // The three child records do not exist in a fresh object and are left out of the dump
    // altogether, whereas the empty RequestID is still written.
    EXPECT_EQ("<ItemPurchaseTracking FeatureID=\"Base\"><RequestID/></ItemPurchaseTracking>", Dump(fresh));
}

TEST_F(ItemTypesTest, TheLogRecordStartsEmptyAndListsFourteenValues)
{
    // The dump has seventeen elements and the property list fourteen values. The difference is the
    // three enumerations, BreadTail, ValidationStatus and Correction, which are dumped empty and
    // not listed.
    ItemHandlerLogDataType record(true);
    EXPECT_EQ("<ItemHandlerLogData FeatureID=\"Base\"><RequestID/><MeasuredHeight>0</MeasuredHeight>"
              "<MeasuredWeight>0</MeasuredWeight><BreadTail/><ValidationStatus/>"
              "<PassAround>false</PassAround><FlagWithCheckCart>false</FlagWithCheckCart>"
              "<SkippedItemSecurityCheck>false</SkippedItemSecurityCheck><LongItem>false</LongItem>"
              "<Type2PriceUsed>0</Type2PriceUsed><ByCountQuantityUsed>0</ByCountQuantityUsed>"
              "<Type2ItemCount>0</Type2ItemCount><Type2SluUsed>0</Type2SluUsed>"
              "<Type2ExpectedWeightMin>0</Type2ExpectedWeightMin><Type2ExpectedWeightMax>0</Type2ExpectedWeightMax>"
              "<BaseWeight>0</BaseWeight><Correction/></ItemHandlerLogData>",
              Dump(record));
    EXPECT_EQ("RequestID=|MeasuredHeight=0|MeasuredWeight=0|PassAround=false|FlagWithCheckCart=false|"
              "SkippedItemSecurityCheck=false|LongItem=false|Type2PriceUsed=0|ByCountQuantityUsed=0|Type2ItemCount=0|"
              "Type2SluUsed=0|Type2ExpectedWeightMin=0|Type2ExpectedWeightMax=0|BaseWeight=0",
              Properties(record));
    // A number without a name is stored as it is and can be read back as 99, but it has no text to
    // write, so the dumped element is empty and the number would not survive a round trip.
    record.SetValidationStatus(ItemValidationStatusType(99));
    EXPECT_EQ(99, record.GetValidationStatus().Value());
    EXPECT_NE(std::string::npos, Dump(record).find("<ValidationStatus/>"));

    // A clone of a record without a document comes from its text: 0 becomes -1.
    std::unique_ptr<TypedDataContainer> pCopy(record.Clone());
    ASSERT_NE(nullptr, pCopy);
    // BreadTail is 0 in the original and dumped as an empty element. Reading empty text as an
    // enumeration gives -1, so original and clone differ here although neither was set.
    EXPECT_EQ(-1, static_cast<ItemHandlerLogDataType&>(*pCopy).GetBreadTail().Value());

    // A missing child keeps its value; "SHORT" is 2 and "short" -1.
    std::unique_ptr<ItemHandlerLogDataType> pRead = Read<ItemHandlerLogDataType>(
        "<ItemHandlerLogData><BreadTail>SHORT</BreadTail><Correction>ICS_PASS_AROUND</Correction></ItemHandlerLogData>");
    EXPECT_EQ(2, pRead->GetBreadTail().Value());
    EXPECT_EQ(4, pRead->GetCorrection().Value());
    // The document has no LongItem element, so the flag keeps the false it started with.
    EXPECT_FALSE(pRead->GetLongItem());
}

TEST_F(ItemTypesTest, AnIdentifyEntryTakesItsDefaultsOnlyWhenRead)
{
    // An entry that has not been read has 0 in both enumerations, the same as after a reset. The
    // default of 1 is put in by reading.
    ItemIdentifyEntryType fresh(true);
    EXPECT_EQ(0, fresh.GetItemProcessingType().Value());
    EXPECT_EQ(0, fresh.GetSpecialHandlingInstruction().Value());
    EXPECT_EQ("Description=", Properties(fresh));

    struct Row
    {
        const char* szXML;
        int nProcessing;
        int nHandling;
    };
    // The default stands in for a missing element, not for bad content. An absent
    // ItemProcessingType gives 1 and Coupon gives 3, but an element that is present and empty
    // gives -1, and so does "normalitem", whose letter case matches no name.
    const Row rows[] = {
        {"<ItemIdentifyEntry/>", 1, 1},
        {"<ItemIdentifyEntry><ItemProcessingType>Coupon</ItemProcessingType></ItemIdentifyEntry>", 3, 1},
        {"<ItemIdentifyEntry><ItemProcessingType/></ItemIdentifyEntry>", -1, 1},
        {"<ItemIdentifyEntry><SpecialHandlingInstruction>normalitem</SpecialHandlingInstruction></ItemIdentifyEntry>",
         1, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szXML);
        std::unique_ptr<ItemIdentifyEntryType> pEntry = Read<ItemIdentifyEntryType>(row.szXML, true);
        EXPECT_EQ(row.nProcessing, pEntry->GetItemProcessingType().Value());
        EXPECT_EQ(row.nHandling, pEntry->GetSpecialHandlingInstruction().Value());
        ExpectReadOnly(*pEntry);
    }

    // The defaults apply on every read, over what a setter put there; reset gives 0 again.
    std::unique_ptr<ItemIdentifyEntryType> pEntry = Read<ItemIdentifyEntryType>("<ItemIdentifyEntry/>");
    // The new value is set in the member but not written back to the document, which still has no
    // such element. The clone below is read from that document and so gets the default 1, not
    // HoldCoupon.
    pEntry->SetSpecialHandlingInstruction(SpecialHandlingEnum(SpecialHandlingEnum::HoldCoupon));
    pEntry->SetDescription("kept");
    std::unique_ptr<TypedDataContainer> pCopy(pEntry->Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(1, static_cast<ItemIdentifyEntryType&>(*pCopy).GetSpecialHandlingInstruction().Value());
    pEntry->ResetDataMembers();
    EXPECT_EQ(0, pEntry->GetItemProcessingType().Value());
    // A merge applies no defaults.
    Document pFeature = FromText("<ItemIdentifyEntry><Description>new</Description></ItemIdentifyEntry>");
    ASSERT_TRUE(pEntry->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    // The feature has no such element. A read would now give 1, so the 0 left by the reset shows
    // that the merge did not touch the member.
    EXPECT_EQ(0, pEntry->GetSpecialHandlingInstruction().Value());
    EXPECT_EQ("Description=new", Properties(*pEntry));
}

TEST_F(ItemTypesTest, ReadOnlyRecordsRefuseWriteBackAndCopies)
{
    // Read with the same kResponse as the writable test, but as a read-only response. It keeps no
    // document, and neither do the entries and children checked below, so there is nothing for
    // write-back to change.
    std::unique_ptr<AddItemResponseType> pResponse = Read<AddItemResponseType>(kResponse, true);
    EXPECT_EQ(nullptr, pResponse->GetContainedDataPtr());
    ExpectReadOnly(*pResponse);
    ExpectReadOnly(*pResponse->GetLineItem(0));
    ExpectReadOnly(*pResponse->GetLineItem(0)->GetItemIdentifier());
    ExpectReadOnly(*pResponse->GetCouponItem(0));
    ExpectReadOnly(*pResponse->GetPointsItem(0));
    EXPECT_EQ(nullptr, pResponse->GetCouponItem(0)->GetItemID()->GetContainedDataPtr());
}

// A host document that does not parse or declares a document type is refused where it is
// parsed, with its line and column ("line 1:68"); the response loaded from it stays empty.
TEST_F(ItemTypesTest, ARefusedResponseDocumentLeavesTheResponseEmpty)
{
    // The first row leaves LineItem unclosed. The second is well formed but declares a document
    // type with an entity, which must not be expanded into RequestID.
    const std::string rows[] = {
        "<AddItemResponse><LineItem></AddItemResponse>",
        "<!DOCTYPE AddItemResponse [<!ENTITY r \"R1\">]><AddItemResponse><RequestID>&r;</RequestID></AddItemResponse>",
    };
    for (const std::string& strXML : rows)
    {
        SCOPED_TRACE(strXML);
        Document pMessage(Factory().GetNewXMLDataWrapper(strXML.c_str(), false));
        ASSERT_NE(nullptr, pMessage);
        EXPECT_FALSE(pMessage->Loaded());
        const std::string strError = Str(pMessage->GetLastError());
        EXPECT_NE(std::string::npos, strError.find("(line ")) << strError;
        EXPECT_NE(std::string::npos, strError.find("(line 1:")) << strError;
        AddItemResponseType response(false);
        // Loading from a wrapper that failed to parse returns false and leaves the record invalid.
        EXPECT_FALSE(response.LoadFromDataPacket(nullptr, pMessage.get(), true));
        EXPECT_FALSE(response.Valid());
        // One line with an empty RequestID is all that Describe writes for a response without
        // entries, so nothing from the part before the error was taken over, nor the entity's text
        // R1.
        EXPECT_EQ("RequestID=\n", Describe(response));
    }
}

// Each case runs as its own CTest entry, so the process locale it sets goes with its
// process; it is put back all the same for a run of the whole program.
class ItemTypesInACommaLocale : public ItemTypesTest
{
protected:
    // Builds the locale to see whether the system has it, without making it current, and frees it
    // again. The tests skip when it is missing, since they could not put the comma in force.
    static bool CommaLocaleInstalled()
    {
        locale_t locale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
        if (locale == static_cast<locale_t>(nullptr))
            return false;
        freelocale(locale);
        return true;
    }

    // Prints through snprintf, whose %f uses the decimal sign of the locale in force. It is the
    // control measurement for the tests below. The result is cut at 31 characters, far more than
    // the 1.5 printed here needs.
    static std::string Printed(double dValue)
    {
        char szText[32];
        std::snprintf(szText, sizeof(szText), "%f", dValue);
        return szText;
    }

    // An amount read, written back, dumped and listed as the host's point form.
    void ExpectAmountsWithAPoint()
    {
        // Checked first because the rest proves nothing under a locale that uses a point: all
        // later amounts would then come out right in any case.
        EXPECT_EQ("1,500000", Printed(1.5)) << "the comma locale is not in force";
        EXPECT_EQ("1.500000", Str(DataClassNumbers::DoubleText(1.5)));
        // Exact comparison is intended: the text has to give the same double as the literal 2.99.
        // "2,99" stops at the comma and gives 2, even though the locale in force would take the
        // comma as the decimal sign.
        EXPECT_EQ(2.99, DataClassNumbers::DoubleValue("2.99"));
        EXPECT_EQ(2.0, DataClassNumbers::DoubleValue("2,99"));
        std::unique_ptr<ItemInfoType> pItem =
            Read<ItemInfoType>("<ItemInfo><RegularUnitPrice>2.99</RegularUnitPrice><Weight>1</Weight></ItemInfo>");
        EXPECT_EQ(2.99, pItem->GetRegularUnitPrice());
        // 0.125 has an exact binary form, so six places show it without rounding. RegularUnitPrice
        // is left alone, yet write-back rewrites it too, from "2.99" to "2.990000".
        pItem->SetWeight(0.125);
        ASSERT_TRUE(pItem->UpdateContainedData());
        EXPECT_EQ("2.990000", Held(*pItem, "//RegularUnitPrice"));
        EXPECT_EQ("0.125000", Held(*pItem, "//Weight"));
        EXPECT_NE(std::string::npos, Properties(*pItem).find("RegularUnitPrice=2.990000|"));
        EXPECT_NE(std::string::npos, Dump(*pItem).find("<Weight>0.125000</Weight>"));
        // Merging reads numbers as well and has to accept the point. With the comma rules, 0.99
        // would end at the point and give 0.
        Document pFeature = FromText("<ItemInfo><DealPrice>0.99</DealPrice></ItemInfo>");
        ASSERT_TRUE(pItem->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        EXPECT_EQ(0.99, pItem->GetDealPrice());
        // The thread's own locale is back afterwards.
        EXPECT_EQ("1,500000", Printed(1.5));
    }
};

TEST_F(ItemTypesInACommaLocale, AmountsKeepTheirPointUnderTheThreadsLocale)
{
    if (!CommaLocaleInstalled())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    CNLS german("0407", CNLS::ThreadScope); // de_DE
    ExpectAmountsWithAPoint();
}

TEST_F(ItemTypesInACommaLocale, AmountsKeepTheirPointUnderTheProcesssLocale)
{
    if (!CommaLocaleInstalled())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // With a null name setlocale only reports the current setting. The text is copied because a
    // later setlocale call may overwrite the buffer it returns.
    const std::string strPrevious = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "de_DE.UTF-8"));
    ExpectAmountsWithAPoint();
    // A failed ASSERT inside ExpectAmountsWithAPoint returns from that method only, so this line
    // still runs and later tests in the same process get their locale back.
    std::setlocale(LC_ALL, strPrevious.c_str());
}

} // namespace ConfigTypesTesting

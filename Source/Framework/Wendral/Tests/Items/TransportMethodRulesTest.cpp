// Transport method of an item: the pass-around field for the lane type, the audit-sampled
// skip of the security check and its record rewrite, the hand-scanner override, and the
// warning when every item would skip its check. Options come from a real option store read
// through an option view; records are read from small XML documents.
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureSupport.h"
#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "ItemHandlerLogDataType.h"
#include "LaneTreeFiles.h"
#include "OptionView.h"
#include "SecurityRecordType.h"
#include "SimpleValueLookup.h"
#include "TrackedConfigFixture.h"
#include "TransportMethodRules.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// Keeps every line the rules trace, with its level.
class TransportTraceRecorder : public CaptureSupport
{
public:
    TransportTraceRecorder() : CaptureSupport(true) {}
    void CaptureExt(CaptureLevelType::ContainedValues eLevel, int, LPCTSTR, unsigned int, LPCTSTR szFormat,
                    ...) override
    {
        zelkString strText;
        va_list args;
        va_start(args, szFormat);
        strText.FormatWithArgumentList(szFormat, args);
        va_end(args);
        m_lines.push_back({eLevel, strText.c_str()});
    }
    int Count(int nLevel, const std::string& strPart) const
    {
        int nCount = 0;
        for (const auto& line : m_lines)
            nCount += (line.first == nLevel && line.second.find(strPart) != std::string::npos) ? 1 : 0;
        return nCount;
    }
    std::vector<std::pair<int, std::string>> m_lines;
};

const TransportMethodDefinition::ContainedValues VALIDATION = TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED;
const TransportMethodDefinition::ContainedValues OPTIONAL = TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
const TransportMethodDefinition::ContainedValues PASS_AROUND = TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND;
const TransportMethodDefinition::ContainedValues NO_SECURITY = TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY;
const TransportMethodDefinition::ContainedValues SKIP = TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK;
const TransportMethodDefinition::ContainedValues HAND = TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE;
const SecurityModeEnum::ContainedValues FULL = SecurityModeEnum::FULL_SECURITY;
const SecurityModeEnum::ContainedValues CUSTOMER_SPEED = SecurityModeEnum::CUSTOMER_SPEED_MODE;
const SecurityModeEnum::ContainedValues CASHIER_SPEED = SecurityModeEnum::CASHIER_SPEED_MODE;

class TransportMethodRulesTest : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        ServeConfigs({{"ConfigurationDefinition",
                       DefinitionDocument(Definition("LaneType", "string", "") +
                                              Definition("MiniPercent", "integer", "0") +
                                              Definition("FullPercent", "integer", "0"),
                                          "<ConfigView Name='ItemHandler'>" + ViewOption("LaneType", "LaneType") +
                                              ViewOption("PercentChanceForSecurityCheckPerItemOnMiniLanes", "MiniPercent") +
                                              ViewOption("PercentChanceForSecurityCheckPerItemOnFullLanes", "FullPercent") +
                                              "</ConfigView>")}});
        m_pStore = TrackedStore();
        ASSERT_TRUE(m_view.Initialize("ItemHandler", m_pStore.get()));
    }

    static std::string ViewOption(const std::string& strName, const std::string& strReference)
    {
        return "<ConfigOption Name='" + strName + "'><ReferenceLookup>" + strReference + "</ReferenceLookup></ConfigOption>";
    }

    void Lane(const char* szLaneType, int nMiniPercent, int nFullPercent)
    {
        ASSERT_TRUE(m_pStore->SetStringValue("LaneType", szLaneType));
        ASSERT_TRUE(m_pStore->SetStringValue("MiniPercent", std::to_string(nMiniPercent).c_str()));
        ASSERT_TRUE(m_pStore->SetStringValue("FullPercent", std::to_string(nFullPercent).c_str()));
    }

    // A security record read from its document, with the given pass-around values, random
    // value and weight ranges, and one height entry of two active heights.
    static std::unique_ptr<SecurityRecordType> Record(int nFull, int nSBag, int nRandom,
                                                      const std::vector<std::pair<int, int>>& weights)
    {
        std::string strWeights;
        for (const auto& range : weights)
            strWeights += "<WeightRecord><WeightMin>" + std::to_string(range.first) + "</WeightMin><WeightMax>" +
                          std::to_string(range.second) + "</WeightMax></WeightRecord>";
        std::string strXml = "<SecurityRecord><RequestID>7</RequestID><ItemID>4011</ItemID><Description>Bananas</Description>"
                             "<PassaroundFull>" + std::to_string(nFull) + "</PassaroundFull><PassaroundSBag>" +
                             std::to_string(nSBag) + "</PassaroundSBag><CheckSecurityRandomValue>" +
                             std::to_string(nRandom) + "</CheckSecurityRandomValue><Weights>" + strWeights +
                             "</Weights><Heights><HeightRecord><ActiveHeights>2</ActiveHeights><Height1Min>100</Height1Min>"
                             "<Height1Max>200</Height1Max><Height2Min>50</Height2Min><Height2Max>400</Height2Max>"
                             "<Height3Min>1</Height3Min><Height3Max>9000</Height3Max></HeightRecord></Heights></SecurityRecord>";
        std::unique_ptr<SecurityRecordType> pRecord(new SecurityRecordType(false));
        // A read-only load adopts the loaded document.
        XMLDataWrapper* pData = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXml.c_str(), false);
        EXPECT_TRUE(pRecord->LoadFromDataPacket(nullptr, pData, true));
        return pRecord;
    }

    TransportMethodDefinition Ask(TransportItemView& item, SecurityModeEnum eMode, bool bValidatedItems,
                                  TransportMethodDefinition eForced = VALIDATION)
    {
        TransportLaneView lane;
        lane.SecurityMode = eMode;
        lane.ValidatedItemsInTheOrder = bValidatedItems;
        return m_rules.GetTransportMethod(&item, &lane, eForced);
    }

    static std::vector<std::pair<int, int>> Weights(SecurityRecordType* pRecord)
    {
        std::vector<std::pair<int, int>> ranges;
        WeightsListType* pList = pRecord->GetWeights();
        for (int i = 0; pList != nullptr && i < pList->GetWeightRecordLength(); ++i)
            ranges.push_back({pList->GetWeightRecord(i)->GetWeightMin(), pList->GetWeightRecord(i)->GetWeightMax()});
        return ranges;
    }

    std::unique_ptr<ProbeStore> m_pStore;
    OptionView m_view;
    TransportTraceRecorder m_trace;
    TransportMethodRules m_rules{&m_trace, &m_view, "./ItemHandlerSupport.cpp"};
};

struct TransportRow
{
    const char* szLaneType;
    int nPercent;
    int nPassaround;
    int nRandom;
    SecurityModeEnum::ContainedValues eMode;
    bool bValidatedItems;
    bool bHandScanner;
    TransportMethodDefinition::ContainedValues eExpected;
};

} // namespace

TEST_F(TransportMethodRulesTest, MethodFollowsLaneTypePassaroundPercentageAndOrderState)
{
    const TransportRow rows[] = {
        // P 100 never skips, whatever R is.
        {"LTYPE_FULL_LANE", 100, 0, 100, FULL, true, false, VALIDATION},
        // P 30: R reaching P skips once the order holds a validated item.
        {"LTYPE_FULL_LANE", 30, 0, 30, FULL, true, false, SKIP},
        {"LTYPE_FULL_LANE", 30, 0, 29, FULL, true, false, VALIDATION},
        {"LTYPE_FULL_LANE", 30, 0, 100, FULL, false, false, VALIDATION},
        {"LTYPE_FULL_LANE", 30, 0, 100, CUSTOMER_SPEED, true, false, VALIDATION},
        {"LTYPE_FULL_LANE", 30, 0, 100, CASHIER_SPEED, true, false, VALIDATION},
        // The pass-around table; pass-around items are never turned into skips.
        {"LTYPE_FULL_LANE", 100, 1, 0, FULL, true, false, PASS_AROUND},
        {"LTYPE_FULL_LANE", 30, 1, 90, FULL, true, false, PASS_AROUND},
        {"LTYPE_FULL_LANE", 100, 2, 0, FULL, true, false, OPTIONAL},
        {"LTYPE_FULL_LANE", 100, 3, 0, FULL, true, false, NO_SECURITY},
        {"LTYPE_FULL_LANE", 100, 9, 0, FULL, true, false, VALIDATION},
        // Hand-scanner input is never sampled; it overrides all but pass-around, no security and skip.
        {"LTYPE_FULL_LANE", 30, 0, 90, FULL, true, true, HAND},
        {"LTYPE_FULL_LANE", 100, 3, 0, FULL, true, true, NO_SECURITY},
        {"LTYPE_FULL_LANE", 100, 1, 0, FULL, true, true, PASS_AROUND},
        // P 0 skips every item in full security, the first of the order included.
        {"LTYPE_FULL_LANE", 0, 0, 0, FULL, false, false, SKIP},
        // The kiosk passes every item around.
        {"LTYPE_KIOSK", 0, 0, 0, FULL, false, false, PASS_AROUND},
        // A lane type of no known name: every full-security item skips, speed modes are optional.
        {"FullLane", 100, 0, 0, FULL, false, false, SKIP},
        {"FullLane", 100, 0, 0, CUSTOMER_SPEED, false, false, OPTIONAL},
        {"FullLane", 100, 0, 0, CUSTOMER_SPEED, false, true, HAND},
    };
    for (const TransportRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.szLaneType) + " P=" + std::to_string(row.nPercent) + " pass=" +
                     std::to_string(row.nPassaround) + " R=" + std::to_string(row.nRandom));
        Lane(row.szLaneType, row.nPercent, row.nPercent);
        std::unique_ptr<SecurityRecordType> pRecord = Record(row.nPassaround, row.nPassaround, row.nRandom, {{100, 120}});
        TransportItemView item;
        item.SecPtr = pRecord.get();
        item.HandScannerInput = row.bHandScanner;
        EXPECT_EQ(row.eExpected, Ask(item, row.eMode, row.bValidatedItems).Value());
    }
}

TEST_F(TransportMethodRulesTest, FullLaneSkipRewritesTheRecordToOneWideRangeAndOneHeightBand)
{
    Lane("LTYPE_FULL_LANE", 30, 30);
    std::unique_ptr<SecurityRecordType> pRecord = Record(0, 0, 30, {{100, 120}, {300, 330}});
    TransportItemView item;
    item.SecPtr = pRecord.get();
    ASSERT_EQ(SKIP, Ask(item, FULL, true).Value());

    EXPECT_EQ(3, pRecord->GetPassaroundFull());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 5500}}), Weights(pRecord.get()));
    HeightsListType* pHeights = pRecord->GetHeights();
    ASSERT_NE(nullptr, pHeights);
    ASSERT_EQ(1, pHeights->GetHeightRecordLength());
    EXPECT_EQ(1, pHeights->GetHeightRecord(0)->GetActiveHeights());
    EXPECT_EQ(25, pHeights->GetHeightRecord(0)->GetHeight1Min());
    EXPECT_EQ(1500, pHeights->GetHeightRecord(0)->GetHeight1Max());
    // The ranges before the change, over the two active heights only; the dump on both sides.
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "IH:CSRSFSS: Weight Range is 100 to 330"));
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "IH:CSRSFSS: Height Range is 50 to 400"));
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "IH:DSRD:Before update to Security Data"));
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "IH:DSRD:WEIGHTS: Index:0, Range 3 to 5500"));

    // The rewritten record starts from "no item security" and the same draw skips again.
    EXPECT_EQ(SKIP, Ask(item, FULL, true).Value());

    // Without a range above 2 the item keeps no weight range at all.
    std::unique_ptr<SecurityRecordType> pLight = Record(0, 0, 30, {{1, 2}});
    item.SecPtr = pLight.get();
    ASSERT_EQ(SKIP, Ask(item, FULL, true).Value());
    EXPECT_TRUE(Weights(pLight.get()).empty());
}

TEST_F(TransportMethodRulesTest, MiniLaneSkipLeavesNoItemSecurityAndNoRanges)
{
    Lane("LTYPE_MINI_LANE", 30, 100);
    std::unique_ptr<SecurityRecordType> pRecord = Record(0, 0, 50, {{100, 120}});
    TransportItemView item;
    item.SecPtr = pRecord.get();
    ASSERT_EQ(SKIP, Ask(item, FULL, true).Value());
    EXPECT_EQ(3, pRecord->GetPassaroundSBag());
    EXPECT_EQ(0, pRecord->GetPassaroundFull());
    EXPECT_TRUE(Weights(pRecord.get()).empty());
    EXPECT_EQ(0, pRecord->GetHeights()->GetHeightRecordLength());
}

TEST_F(TransportMethodRulesTest, UnknownLaneTypeSkipLeavesTheRecordUnchanged)
{
    Lane("", 30, 30);
    std::unique_ptr<SecurityRecordType> pRecord = Record(0, 0, 0, {{100, 120}});
    TransportItemView item;
    item.SecPtr = pRecord.get();
    ASSERT_EQ(SKIP, Ask(item, FULL, false).Value());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 120}}), Weights(pRecord.get()));
    // Both dumps name the optional pass-around of a lane of no known type.
    EXPECT_EQ(2, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "IH:DSRD: Item Passaround = PASSAROUND_OPTIONAL"));
}

TEST_F(TransportMethodRulesTest, AnswersBeforeTheRecordIsRead)
{
    Lane("LTYPE_FULL_LANE", 30, 30);
    std::unique_ptr<SecurityRecordType> pRecord = Record(0, 0, 100, {{100, 120}});
    TransportItemView item;
    item.SecPtr = pRecord.get();

    // A log record that marks the check skipped answers at once and leaves the record alone.
    ItemHandlerLogDataType log(true);
    log.SetSkippedItemSecurityCheck(true);
    item.ItemLog = &log;
    EXPECT_EQ(SKIP, Ask(item, FULL, false).Value());
    EXPECT_EQ(0, pRecord->GetPassaroundFull());
    item.ItemLog = nullptr;

    // Only a forced pass-around changes the answer.
    EXPECT_EQ(PASS_AROUND, Ask(item, FULL, false, PASS_AROUND).Value());
    EXPECT_EQ(VALIDATION, Ask(item, FULL, false, OPTIONAL).Value());

    // An item without a security record.
    TransportItemView bare;
    EXPECT_EQ(VALIDATION, Ask(bare, FULL, true).Value());
    bare.MobileTerminalInput = true;
    EXPECT_EQ(HAND, Ask(bare, FULL, true).Value());

    // Missing item or lane.
    TransportLaneView lane;
    EXPECT_EQ(VALIDATION, m_rules.GetTransportMethod(nullptr, &lane, VALIDATION).Value());
    EXPECT_EQ(VALIDATION, m_rules.GetTransportMethod(&item, nullptr, VALIDATION).Value());
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Return on Item Pointer = NULL"));
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Return on ItemControlBase Pointer = NULL"));
    EXPECT_FALSE(m_rules.ChangeSecurityRecordSettingsForSkipSecurity(&bare, &lane));
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "IH:CSRSFSS: Item->SecPtr Pointer Not initialized"));
}

TEST_F(TransportMethodRulesTest, WarnsWhenEveryItemWouldSkipItsCheck)
{
    struct WarningRow
    {
        const char* szLaneType;
        int nMini;
        int nFull;
        SecurityModeEnum::ContainedValues eMode;
        bool bWarns;
    } rows[] = {
        {"", 100, 100, FULL, true},
        {"FullLane", 100, 100, FULL, true},
        {"LTYPE_FULL_LANE", 100, 0, FULL, true},
        {"LTYPE_MINI_LANE", -5, 100, FULL, true},
        {"LTYPE_MINI_LANE", 100, 0, FULL, false},
        {"LTYPE_FULL_LANE", 30, 30, FULL, false},
        {"", 100, 100, CUSTOMER_SPEED, false},
        {"LTYPE_KIOSK", 0, 0, FULL, false},
    };
    for (const WarningRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.szLaneType) + " " + std::to_string(row.nMini) + "/" + std::to_string(row.nFull));
        Lane(row.szLaneType, row.nMini, row.nFull);
        m_trace.m_lines.clear();
        EXPECT_EQ(row.bWarns, m_rules.WarnWhenEverySecurityCheckIsSkipped(row.eMode));
        EXPECT_EQ(row.bWarns ? 1 : 0,
                  m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Item security check skipped for every item"));
    }
    Lane("LTYPE_FULL_LANE", 100, 0);
    m_trace.m_lines.clear();
    m_rules.WarnWhenEverySecurityCheckIsSkipped(FULL);
    EXPECT_EQ(1, m_trace.Count(CaptureLevelType::CAPTURE_LEVEL_ERROR,
                               "IH: Item security check skipped for every item: LaneType = LTYPE_FULL_LANE, Percentage = 0"));
}

// The sample lane's definitions and values: a mini lane checking every item.
class SampleLaneTransportTest : public TrackedConfigFixture
{
};

TEST_F(SampleLaneTransportTest, SampleLaneChecksEveryItemWithoutWarning)
{
    const std::string strSource = LANE_SOURCE_DIR;
    ServeConfigs({{"ConfigurationDefinition", LaneTreeFiles::Read(strSource + "/Config/Lane/ConfigDefinition.xml")}});
    SimpleValueLookup lookup;
    ASSERT_TRUE(lookup.Initialize(strSource + "/Config/Personalizations/LaneOptions.xml", nullptr));
    ConfigOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", &lookup));
    OptionView view;
    ASSERT_TRUE(view.Initialize("ItemHandler", &store));

    TransportTraceRecorder trace;
    TransportMethodRules rules(&trace, &view, "./ItemHandlerSupport.cpp");
    EXPECT_FALSE(rules.WarnWhenEverySecurityCheckIsSkipped(FULL));
    EXPECT_EQ(LaneTypeEnum::LTYPE_MINI_LANE, rules.ReadLaneType().Value());

    SecurityRecordType record(true);
    record.SetCheckSecurityRandomValue(100);
    TransportItemView item;
    item.SecPtr = &record;
    TransportLaneView lane;
    lane.SecurityMode = FULL;
    lane.ValidatedItemsInTheOrder = true;
    EXPECT_EQ(VALIDATION, rules.GetTransportMethod(&item, &lane, VALIDATION).Value());
}

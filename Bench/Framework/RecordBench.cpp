// The record types of the scanner and the item handlers, each against a bare parse of the
// same text in the same run:
// - the barcode data identifier document of 500 entries (each with two data tests holding
//   output sources, ranges and extra data) loaded by name into its typed classes, against
//   parsing the same packet into an XML document;
// - one item's security record read from its message as the item handlers read it
//   (parsed, then loaded read-only), against parsing the message alone;
// - one item's add-item response of three line items read as the item handlers read the
//   host's answer (parsed, loaded read-only) and dumped as they keep it with the item,
//   against parsing the answer alone;
// - a logged transaction's tender list of 1000 entries read (parsed, loaded read-only) and
//   dumped, against parsing the list alone; and a feature of 1000 entries merged onto it by
//   key (each key held, so each entry overlays its own), the reading outside the timing.
// Read each pair as a ratio: the cost of the typed tree over the parse.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "AddItemResponseType.h"
#include "BarcodeDataIdentifierType.h"
#include "PacketLoader.h"
#include "SecurityRecordType.h"
#include "StructuralConfigLoader.h"
#include "TenderDataEntryType.h"
#include "TenderDataListType.h"
#include "ThesselFactory.h"
#include "WeightsListType.h"
#include "XmlBenchMain.h"

namespace
{

// Texts are generated or held as constants, turned into typed objects inside timed loops, and set
// beside loops that only parse the same text. A loop checks what it read, mostly by entry count,
// so a load that quietly yields less shows as an error and not as a fast row. The barcode text
// takes another path from the rest: Packet installs a loader that serves it by name, and the typed
// root then asks for that name. main pairs the rows and releases the configuration loader's static
// state once they have all run.
const int kEntries = 500;

// Entry 7, for example, gets id "E7" and Prefix "7". With two tests an entry and two output
// sources a test, the 500 entries hold 1000 tests and 2000 sources.
std::string BarcodeDocument()
{
    std::string strXML = "<BarcodeDataIdentifier>";
    for (int e = 0; e < kEntries; ++e)
    {
        const std::string strId = std::to_string(e);
        strXML += "<BarcodeDataEntry id=\"E" + strId + "\" Prefix=\"" + strId + "\" MinLength=\"8\" MaxLength=\"13\">";
        // The ids "t1" and "t2" are unique only within their entry; they repeat in every
        // BarcodeDataEntry.
        for (const char* szTest : {"t1", "t2"})
            strXML += std::string("<DataTest id=\"") + szTest +
                      "\"><TestStart>2</TestStart><DataLength>5</DataLength><CheckSumDigits>1</CheckSumDigits>"
                      "<CheckSumValidation>Modulo10</CheckSumValidation><BarcodeLabelType>EAN13</BarcodeLabelType>"
                      "<OutputDefinition><OutputSrc id=\"1\"><OffSet>2</OffSet><DataLength>3</DataLength></OutputSrc>"
                      "<OutputSrc id=\"2\"><OffSet>8</OffSet><DataLength>2</DataLength></OutputSrc></OutputDefinition>"
                      "<PreProcessor>Strip</PreProcessor><BarcodeRangeList><BarcodeRange id=\"r\"><Start>100</Start>"
                      "<End>199</End></BarcodeRange></BarcodeRangeList><ExtraDataConfig><DataConfig id=\"d\">"
                      "<Type>Department</Type><Value>12</Value></DataConfig></ExtraDataConfig></DataTest>";
        strXML += "</BarcodeDataEntry>";
    }
    return strXML + "</BarcodeDataIdentifier>";
}

// BM_ReadSecurityRecordPerItem expects exactly the two WeightRecord elements in this text, so
// change the two together.
const char* const kSecurityRecord =
    "<SecurityRecord><ItemID>4011</ItemID><Description>Bananas</Description><ItemType>NORMAL</ItemType>"
    "<PassaroundFull>2</PassaroundFull><PassaroundSBag>1</PassaroundSBag><QuantityLimit>5</QuantityLimit>"
    "<PromptQty>Y</PromptQty><ExtraMaxWtTolerance>30</ExtraMaxWtTolerance><ExtraMinWtTolerance>20</ExtraMinWtTolerance>"
    "<NOFActive>true</NOFActive><AssistantVerification>0</AssistantVerification><Lock>1</Lock><Learning>no</Learning>"
    "<Timestamp>20261217100000</Timestamp>"
    "<Weights><WeightRecord><Active>true</Active><WeightMin>100</WeightMin><WeightMax>150</WeightMax></WeightRecord>"
    "<WeightRecord><Active>true</Active><WeightMin>200</WeightMin><WeightMax>260</WeightMax></WeightRecord></Weights>"
    "<Heights><HeightRecord><ActiveHeights>1</ActiveHeights><Height1Min>25</Height1Min><Height1Max>1500</Height1Max>"
    "<MultiBreakItem>SHORT</MultiBreakItem></HeightRecord></Heights>"
    "<VariableWeight><VWRecord><SLU>12</SLU><Price>199</Price><Tare>5</Tare><ForcedTare>Yes</ForcedTare></VWRecord>"
    "</VariableWeight><RequestID>R7</RequestID><NewItemDetected>false</NewItemDetected>"
    "<DefaultRecord>true</DefaultRecord></SecurityRecord>";

// The host's answer for one item: three line items, each with its identifier and bar code.
std::string AddItemResponse()
{
    // The items get the ids 4011, 4012 and 4013, and the reading benchmark checks for a length of
    // 3, so the loop's bound and that check belong together.
    std::string strXML = "<AddItemResponse><RequestID>R7</RequestID>";
    for (int i = 0; i < 3; ++i)
    {
        const std::string strId = std::to_string(4011 + i);
        strXML += "<LineItem><Description>Item " + strId + "</Description><RequestID>R7</RequestID>"
                  "<ItemIdentifier><KeyedItemID>" + strId + "</KeyedItemID><Quantity>1</Quantity>"
                  "<BarCode><ScanData>A" + strId + "</ScanData><ScanDataType>SCAN_SDT_EAN13</ScanDataType>"
                  "</BarCode></ItemIdentifier><RegularUnitPrice>1.19</RegularUnitPrice><Quantity>1</Quantity>"
                  "<ExtendedPrice>1.19</ExtendedPrice><Weight>0.5</Weight><TaxableFlag>true</TaxableFlag></LineItem>";
    }
    return strXML + "</AddItemResponse>";
}

// This count drives the generator and is also the length expected after a read and after a merge.
const int kTenders = 1000;

// A tender list of kTenders entries keyed "1" upwards; a feature's entries carry only an
// assistant id.
std::string TenderList(bool bFeature)
{
    // Both kinds of list use the same keys, which is what lets a feature entry meet its
    // counterpart in a merge. Entry 7 of the full list has the amount 7.25 and assistant "A1";
    // entry 7 of the feature has assistant "F" and nothing else.
    std::string strXML = "<TenderData>";
    for (int i = 1; i <= kTenders; ++i)
    {
        strXML += "<TenderDataEntry EntryIndex=\"" + std::to_string(i) + "\">";
        strXML += bFeature ? std::string("<AssistantId>F</AssistantId>")
                           : "<TenderType>TENDER_CASH</TenderType><CurrentEntry_TenderAmount_Reported>" +
                                 std::to_string(i) + ".25</CurrentEntry_TenderAmount_Reported>"
                                 "<AssistantVoid>false</AssistantVoid><AssistantId>A1</AssistantId>";
        strXML += "</TenderDataEntry>";
    }
    return strXML + "</TenderData>";
}

bool ReadTenderList(TenderDataListType& list, const std::string& strXML)
{
    // The container name equals the root element that TenderList writes, and it is set before the
    // load.
    list.SetContainerName("TenderData");
    // The length is looked at only after a successful load, and a list of any other length than
    // kTenders counts as a failed read.
    return list.LoadFromDataPacket(nullptr, ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false),
                                   true) &&
           list.GetTenderDataEntryLength() == kTenders;
}

// The packet, served by name for the whole program; built before any timing.
const std::string& Packet()
{
    // The initialiser of a function's static runs once, at the first call, so the loader is
    // installed a single time and later calls just return the text. The loader is given its own
    // copy of the text.
    static const std::string s_strPacket = [] {
        std::string strPacket = BarcodeDocument();
        StructuralConfigLoader::SetConfigLoader(
            new ConfigTypesTesting::PacketLoader({{"BarcodeDataIdentifier", std::vector<std::string>{strPacket}}}));
        return strPacket;
    }();
    return s_strPacket;
}

void BM_LoadBarcodeDocumentByName(benchmark::State& state)
{
    // Called for its side effect: the text must be served under its name before InitializeConfig
    // asks for it. Calling it ahead of the loop keeps the building of the document out of the
    // time.
    Packet();
    for (auto _ : state)
    {
        // A new root in each iteration makes every load start from nothing, and its destruction at
        // the end of the iteration is timed too.
        BarcodeDataIdentifierType root(false);
        root.InitializeConfig("BarcodeDataIdentifier", nullptr);
        // The outcome of InitializeConfig is judged by the state of the root: it must be valid and
        // hold all 500 entries.
        if (!root.Valid() || root.GetBarcodeDataEntryLength() != kEntries)
            state.SkipWithError("the barcode document did not load");
        benchmark::DoNotOptimize(root.GetBarcodeDataEntry(kEntries - 1));
    }
}

void BM_ParseBarcodeDocument(benchmark::State& state)
{
    // This is the very string the loader serves, so both rows of the pair work on identical bytes.
    const std::string& strPacket = Packet();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(pFactory->GetNewXMLDataWrapper());
        // The wrapper starts empty and is filled by LoadFromXML, whose result tells whether the
        // text parsed.
        if (!pDocument->LoadFromXML(strPacket.c_str()))
            state.SkipWithError("the packet did not parse");
        benchmark::DoNotOptimize(pDocument.get());
    }
}

void BM_ReadSecurityRecordPerItem(benchmark::State& state)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        SecurityRecordType record(false);
        // The tests run from left to right: the weights are asked for only after a successful
        // load, and their length only once the pointer is known not to be null.
        if (!record.LoadFromDataPacket(nullptr, pFactory->GetNewXMLDataWrapper(kSecurityRecord, false), true) ||
            record.GetWeights() == nullptr || record.GetWeights()->GetWeightRecordLength() != 2)
            state.SkipWithError("the record did not load");
        benchmark::DoNotOptimize(record.GetCheckSecurityRandomValue());
    }
}

void BM_ParseSecurityRecordMessage(benchmark::State& state)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pMessage(pFactory->GetNewXMLDataWrapper(kSecurityRecord, false));
        // Loaded is asked inside the timed part, so a wrapper that builds its document only when
        // first read still does its parse here.
        if (!pMessage->Loaded())
            state.SkipWithError("the message did not parse");
        benchmark::DoNotOptimize(pMessage.get());
    }
}

void BM_ReadAndDumpAddItemResponsePerItem(benchmark::State& state)
{
    // The text is made once before the loop, so joining its strings is not part of the reading
    // cost.
    const std::string strResponse = AddItemResponse();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        AddItemResponseType response(false);
        if (!response.LoadFromDataPacket(nullptr, pFactory->GetNewXMLDataWrapper(strResponse.c_str(), false), true) ||
            response.GetLineItemLength() != 3)
            state.SkipWithError("the response did not load");
        // The caller owns the dump, so freeing it belongs to the iteration, as does freeing the
        // response.
        std::unique_ptr<XMLDataWrapper> pDump(response.BuildAndReturnDataContent());
        benchmark::DoNotOptimize(pDump.get());
    }
}

void BM_ParseAddItemResponse(benchmark::State& state)
{
    const std::string strResponse = AddItemResponse();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pMessage(pFactory->GetNewXMLDataWrapper(strResponse.c_str(), false));
        if (!pMessage->Loaded())
            state.SkipWithError("the response did not parse");
        benchmark::DoNotOptimize(pMessage.get());
    }
}

void BM_ReadAndDumpTenderList(benchmark::State& state)
{
    const std::string strList = TenderList(false);
    for (auto _ : state)
    {
        TenderDataListType list(false);
        if (!ReadTenderList(list, strList))
            state.SkipWithError("the tender list did not load");
        // The dump is made from the typed list and not from the source text, so this row covers
        // the way in and the way out.
        std::unique_ptr<XMLDataWrapper> pDump(list.BuildAndReturnDataContent());
        benchmark::DoNotOptimize(pDump.get());
    }
}

void BM_ParseTenderList(benchmark::State& state)
{
    const std::string strList = TenderList(false);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pList(pFactory->GetNewXMLDataWrapper(strList.c_str(), false));
        if (!pList->Loaded())
            state.SkipWithError("the tender list did not parse");
        benchmark::DoNotOptimize(pList.get());
    }
}

void BM_MergeTenderListByKey(benchmark::State& state)
{
    const std::string strList = TenderList(false);
    // One feature document serves all iterations, so the merge relies on its staying intact from
    // one to the next.
    std::unique_ptr<XMLDataWrapper> pFeature(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(TenderList(true).c_str(), false));
    for (auto _ : state)
    {
        // Each iteration needs an unmerged list. On one already merged the assistant ids would be
        // "F" beforehand, and the check below would prove nothing. Reading 1000 entries would also
        // swamp the merge, so it is done with the clock stopped.
        state.PauseTiming();
        std::unique_ptr<TenderDataListType> pList(new TenderDataListType(false));
        if (!ReadTenderList(*pList, strList))
            state.SkipWithError("the tender list did not load");
        state.ResumeTiming();
        // An unchanged length of 1000 shows that the entries were overlaid and not appended. The
        // last one, at index 999 with key "1000", must have gone from "A1" to "F", which shows
        // that the merge reached the end of the list.
        if (!pList->MergeDataMembers(pFeature.get(), "Lane") || pList->GetTenderDataEntryLength() != kTenders ||
            pList->GetTenderDataEntry(kTenders - 1)->GetAssistantId() != "F")
            state.SkipWithError("the feature did not merge");
        // The list is freed by hand while the clock is stopped; left to the end of the scope, its
        // destruction would be timed. The clock runs again before the next iteration starts.
        state.PauseTiming();
        pList.reset();
        state.ResumeTiming();
    }
}

} // namespace

// Both rows of a pair are given the same unit, so their printed times can be compared directly.
BENCHMARK(BM_LoadBarcodeDocumentByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBarcodeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSecurityRecordPerItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSecurityRecordMessage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndDumpAddItemResponsePerItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAddItemResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndDumpTenderList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTenderList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeTenderListByKey)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // These benchmarks take no arguments, so their row names are the bare function names.
    // BM_ParseTenderList is the base of two pairs, since the merge has no parse of its own.
    const int nResult = RunWithXmlEngine(argc, argv,
                                         {{"BM_LoadBarcodeDocumentByName", "BM_ParseBarcodeDocument", ""},
                                          {"BM_ReadSecurityRecordPerItem", "BM_ParseSecurityRecordMessage", ""},
                                          {"BM_ReadAndDumpAddItemResponsePerItem", "BM_ParseAddItemResponse", ""},
                                          {"BM_ReadAndDumpTenderList", "BM_ParseTenderList", ""},
                                          {"BM_MergeTenderListByKey", "BM_ParseTenderList", ""}});
    // This must follow the run, because the barcode rows use the installed loader until the last
    // of them ends. The exit code is kept in nResult so that the release can come before the
    // return.
    StructuralConfigLoader::ReleaseStaticPointers();
    return nResult;
}

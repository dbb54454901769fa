// Scanner, scale and hand-scanner packets parsed by model: verdict, label, weight and
// status, the Bizerba protocol step, the last error, and the number readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../Thessel/Tests/TableValueLookup.h"
#include "ScannerDataContainer.h"
#include "Torvik.h"

namespace
{

// The protected number readers, reached through a container of no model.
class NumberReaders : public ScannerDataContainer
{
public:
    // A null packet of length 0 suffices, since the readers under test work on the text handed to
    // them and not on the container's packet.
    NumberReaders() : ScannerDataContainer(1, nullptr, 0, SS_UNDEFINED) {}
    // The parameter is taken by value so that the reader gets a writable buffer that lives until
    // the call returns.
    long Price(std::string strText) { return AsciiPriceToInt(&strText[0]); }
    long Hex(std::string strText) { return HexStringToInt(&strText[0]); }
};

// The rows below are brace-initialized in the order of these fields, so a field added or moved
// here shifts the meaning of each row.
struct PacketCase
{
    const char* szName;
    ScannerScaleType eModel;
    // The address as a number, not as a digit character. For the dual-cable models it tells the
    // scanner's cable, 1, from the scale's, 2.
    char cAddress;
    std::string strPacket;
    ScannerScaleContent eVerdict;
    std::string strLabel;
    // Carries the reading when there is one, and otherwise a negative code for the state: -1
    // unstable, -2 under zero, -3 over capacity, -4 not ready.
    int nWeight;
    Enum_ScannerScale_ScaleStatusCodes eStatus;
    // Empty: no last error.
    std::string strError;
    // 2 after a Bizerba weight record, 1 after the records that only move the protocol on, and 0
    // for the other packets.
    int nProtocolStep;
};

// Parsing is done by the constructor, so options that influence it must be set before this is
// called. The getters then read the finished result, and the packet copy outlives the container.
void ExpectParsed(const PacketCase& c)
{
    SCOPED_TRACE(c.szName);
    std::string strPacket = c.strPacket;
    // An empty packet goes in as null with length 0. The length is passed separately, so a packet
    // may contain a zero byte.
    ScannerDataContainer container(c.cAddress, strPacket.empty() ? nullptr : &strPacket[0],
                                   static_cast<int>(strPacket.size()), c.eModel);
    EXPECT_EQ(c.eVerdict, container.GetPacketContent());
    EXPECT_EQ(c.strLabel, std::string(container.GetScanData()));
    EXPECT_EQ(c.nWeight, container.GetScaleWeight());
    EXPECT_EQ(c.eStatus, container.GetScaleStatus());
    EXPECT_EQ(c.strError, std::string(container.GetLastError()));
    // The error number follows from the text: 0 without an error, -1 with one. An error does not
    // imply a rejected packet, since a truncated label reports one and is still delivered.
    EXPECT_EQ(c.strError.empty() ? 0 : -1, container.GetLastErrorNum());
    EXPECT_EQ(c.nProtocolStep, container.GetNextProtocolCommand());
}

const int kNoWeight = -5; // weight never set
// Goes together with kNoWeight: a packet that settles no scale state leaves both at these values.
const Enum_ScannerScale_ScaleStatusCodes kUnknownStatus = ESS_SSC_ScaleUnKnown;

class ScannerDataContainerTest : public ::testing::Test
{
protected:
    // The option store is global to the process, so a truncation setting would leak into the next
    // test if it stayed. This also runs after tests that never set a store.
    void TearDown() override { Torvik::ReleaseSystemConfigOptions(); }

    // A null value installs a store that lacks the option, which is a different case from having
    // no store at all.
    static void SetTruncateOption(const char* szValue)
    {
        TableValueLookup* pOptions = new TableValueLookup();
        if (szValue != nullptr)
            pOptions->SetStringValue("TruncateCode128Barcodes", szValue);
        Torvik::SetSystemConfigOptions(pOptions);
    }
};

} // namespace

// The first character is the packet type, 0 for the scanner and 1 for the scale, and the second
// the command. After 08 the rest is the label. After 14 comes the status, and status 4 is followed
// by four weight digits: 1440123 gives 123.
TEST_F(ScannerDataContainerTest, CombinedScannerScalePacketsReadByTypeCommandAndStatus)
{
    // The error texts print characters in different bases: the unknown command 'A' appears as
    // hexadecimal 41, the scale state '9' as decimal 57. The 49 of the invalid scale device is the
    // type character '1', not the command. A bad weight text or state keeps the scale verdict but
    // sets no weight.
    const std::vector<PacketCase> cases = {
        {"label", SS_MAGELLAN, 1, "08012345678905", SSR_Scanner_Data, "012345678905", kNoWeight, kUnknownStatus, "", 0},
        {"Kesta reads alike", SS_KESTA_7870, 1, "08A1", SSR_Scanner_Data, "A1", kNoWeight, kUnknownStatus, "", 0},
        {"acknowledgement", SS_MAGELLAN, 1, "00012345678905", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "", 0},
        {"status", SS_MAGELLAN, 1, "03", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "", 0},
        {"unknown command", SS_MAGELLAN, 1, "0A12", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Error Received Scanner Code: 41 From Scanner", 0},
        {"stable weight", SS_MAGELLAN, 1, "1440123", SSR_Scale_Data, "", 123, ESS_SSC_ScaleStable, "", 0},
        {"stable zero weight", SS_MAGELLAN, 1, "1440000", SSR_Scale_Data, "", 0, ESS_SSC_ScaleStableZero, "", 0},
        {"weight text too short", SS_MAGELLAN, 1, "144012", SSR_Scale_Data, "", kNoWeight, kUnknownStatus,
         "Unknown Scale data received: 012", 0},
        {"not ready", SS_MAGELLAN, 1, "140", SSR_Scale_Data, "", -4, ESS_SSC_ScaleNotReady, "", 0},
        {"unstable", SS_MAGELLAN, 1, "141", SSR_Scale_Data, "", -1, ESS_SSC_ScaleUnstable, "", 0},
        {"over capacity", SS_MAGELLAN, 1, "142", SSR_Scale_Data, "", -3, ESS_SSC_ScaleOverCapacity, "", 0},
        {"stable zero", SS_MAGELLAN, 1, "143", SSR_Scale_Data, "", 0, ESS_SSC_ScaleStableZero, "", 0},
        {"under zero", SS_MAGELLAN, 1, "145", SSR_Scale_Data, "", -2, ESS_SSC_ScaleUnderZero, "", 0},
        {"unknown status", SS_MAGELLAN, 1, "149", SSR_Scale_Data, "", kNoWeight, kUnknownStatus,
         "Error Received Scale State: 57 From Scale", 0},
        {"scale command not a monitor report", SS_MAGELLAN, 1, "15", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Error Received Invalid Scale Device 49, From Scanner Scale", 0},
        {"unknown packet type", SS_MAGELLAN, 1, "28123", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "", 0},
        {"too short for type and command", SS_MAGELLAN, 1, "1", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Scanner Data Too Short For Model 1: Length = 1, needed 2", 0},
        {"scale report without status", SS_MAGELLAN, 1, "14", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Scanner Data Too Short For Model 1: Length = 2, needed 3", 0},
    };
    for (const PacketCase& c : cases)
        ExpectParsed(c);
}

// These models have no type or command characters, so nothing is stripped from the label. The
// LS4071 accepts an upper-case letter at the start and rejects a digit, while the LS9100 takes
// either.
TEST_F(ScannerDataContainerTest, HandScannersTakeTheWholePacketAsTheLabelAndOneTestsTheStartCharacter)
{
    // A packet may have up to 251 bytes; 252 are refused as a whole and not cut. The number in the
    // error texts is the model's enum value. Models without a parser ignore the packet and report
    // no error.
    const std::vector<PacketCase> cases = {
        {"LS4071 upper-case start", HS_SYMBOL_LS4071, 1, "A012345", SSR_Scanner_Data, "A012345", kNoWeight,
         kUnknownStatus, "", 0},
        {"LS4071 digit start", HS_SYMBOL_LS4071, 1, "012345", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Bad Scanner Data From Scanner: '012345'", 0},
        {"LS9100 digit start", HS_SYMBOL_LS9100, 1, "012345", SSR_Scanner_Data, "012345", kNoWeight, kUnknownStatus, "",
         0},
        {"GD4400", HS_DATALOGIC_GD4400, 2, "x1", SSR_Scanner_Data, "x1", kNoWeight, kUnknownStatus, "", 0},
        {"scanner only", SS_MAGELLAN_SCANNER_ONLY, 1, "0123", SSR_Scanner_Data, "0123", kNoWeight, kUnknownStatus, "",
         0},
        {"empty packet", SS_MAGELLAN_SCANNER_ONLY, 1, "", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Scanner Data Too Short For Model 4: Length = 0, needed 1", 0},
        {"longer than a packet holds", HS_SYMBOL_LS9100, 1, std::string(252, 'A'), SSR_IgnorePacket, "", kNoWeight,
         kUnknownStatus, "Scanner Data Too Long For Model -1: Length = 252, at most 251", 0},
        {"longest packet", HS_SYMBOL_LS9100, 1, std::string(251, 'A'), SSR_Scanner_Data, std::string(251, 'A'),
         kNoWeight, kUnknownStatus, "", 0},
        {"no hand scanner", HS_NONE, 1, "A012345", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "", 0},
        {"model 3", static_cast<ScannerScaleType>(3), 1, "08123", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "",
         0},
        {"undefined", SS_UNDEFINED, 1, "08123", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "", 0},
    };
    for (const PacketCase& c : cases)
        ExpectParsed(c);
}

// On the scale's cable a leading '?' announces a status byte, and other packets are weights whose
// decimal point is dropped: 01.250 becomes 1250. Lengths outside five to nine bytes are ignored,
// yet still leave the state unstable.
TEST_F(ScannerDataContainerTest, DualCableScaleReadsStatusBitsInOrderAndWeightsOfFiveToNineBytes)
{
    // Several bits may be set together and the first one tested wins: 0x1f has five bits and reads
    // as unstable, 0x12 as over capacity. The motion bit 0x08 alone gives unstable too, but with
    // the ignore verdict. The zero status byte needs the std::string constructor with a length, as
    // the plain one would stop at it.
    const std::vector<PacketCase> cases = {
        {"scanner cable", SS_MAGELLAN_DUAL_CABLE, 1, "012345678905", SSR_Scanner_Data, "012345678905", kNoWeight,
         kUnknownStatus, "", 0},
        {"over capacity before stable zero", SS_MAGELLAN_DUAL_CABLE, 2, "?\x12", SSR_Scale_Data, "", -3,
         ESS_SSC_ScaleOverCapacity, "", 0},
        {"unstable bit first", SS_MAGELLAN_DUAL_CABLE, 2, "?\x1f", SSR_Scale_Data, "", -1, ESS_SSC_ScaleUnstable, "",
         0},
        {"under zero", SS_MAGELLAN_DUAL_CABLE, 2, "?\x04", SSR_Scale_Data, "", -2, ESS_SSC_ScaleUnderZero, "", 0},
        {"motion", SS_MAGELLAN_DUAL_CABLE, 2, "?\x08", SSR_IgnorePacket, "", -1, ESS_SSC_ScaleUnstable, "", 0},
        {"no bit", SS_MAGELLAN_DUAL_CABLE, 2, std::string("?\0", 2), SSR_Scale_Data, "", -4, ESS_SSC_ScaleNotReady, "",
         0},
        {"status without its byte", SS_MAGELLAN_DUAL_CABLE, 2, "?", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Scanner Data Too Short For Model 2: Length = 1, needed 2", 0},
        {"weight", SS_MAGELLAN_DUAL_CABLE, 2, "01.250", SSR_Scale_Data, "", 1250, ESS_SSC_ScaleStable, "", 0},
        {"zero weight", SS_MAGELLAN_DUAL_CABLE, 2, "00.000", SSR_Scale_Data, "", 0, ESS_SSC_ScaleStableZero, "", 0},
        {"four bytes", SS_MAGELLAN_DUAL_CABLE, 2, "1.25", SSR_IgnorePacket, "", -1, ESS_SSC_ScaleUnstable, "", 0},
        {"ten bytes", SS_MAGELLAN_DUAL_CABLE, 2, "0000001.25", SSR_IgnorePacket, "", -1, ESS_SSC_ScaleUnstable, "", 0},
        {"other address", SS_MAGELLAN_DUAL_CABLE, 3, "01.250", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "", 0},
    };
    for (const PacketCase& c : cases)
        ExpectParsed(c);
}

// The two-digit record number decides the outcome. 02 carries a weight, 06 and 24 only advance the
// protocol, 21 means not ready, 25 unstable, and 13 is ignored.
TEST_F(ScannerDataContainerTest, BizerbaRecordsSetTheProtocolStepAndWeightRecordsCarryHexDigitCodes)
{
    // Three bytes of head, the record number from byte 3, the "79" under-zero mark at 19
    // and 20, the weight's digit codes from 21.
    const std::string strHead = "\x02"
                                "A ";
    // Head, record number and 13 blanks take 3 + 3 + 13 = 19 bytes, which puts the mark at 19 and
    // the codes at 21. Each pair is the hexadecimal code of a digit: 30 31 32 33 34 spells 01234,
    // hence 1234.
    const std::string strWeight = strHead + "02;" + std::string(13, ' ') + "00" + "3031323334" + "\x03";
    std::string strUnderZero = strWeight;
    strUnderZero.replace(19, 2, "79");
    const std::string strShort = strHead + "02;" + std::string(13, ' ') + "00";
    // The error text expected below names this length, one byte short of the 22 needed, so a
    // change to the layout stops the test here.
    ASSERT_EQ(21u, strShort.size());

    const std::vector<PacketCase> cases = {
        {"scanner cable", SS_BIZERBA_DUAL_CABLE, 1, "4006381333931", SSR_Scanner_Data, "4006381333931", kNoWeight,
         kUnknownStatus, "", 0},
        {"weight record", SS_BIZERBA_DUAL_CABLE, 2, strWeight, SSR_Scale_Data, "", 1234, ESS_SSC_ScaleStable, "", 2},
        {"under zero", SS_BIZERBA_DUAL_CABLE, 2, strUnderZero, SSR_Scale_Data, "", -2, ESS_SSC_ScaleUnderZero, "", 2},
        {"weight record of 21 bytes", SS_BIZERBA_DUAL_CABLE, 2, strShort, SSR_IgnorePacket, "", kNoWeight,
         kUnknownStatus, "Scanner Data Too Short For Model 5: Length = 21, needed 22", 0},
        {"record 6", SS_BIZERBA_DUAL_CABLE, 2, strHead + "06;", SSR_ProcessProtocolOnly, "", kNoWeight, kUnknownStatus,
         "", 1},
        {"record 24", SS_BIZERBA_DUAL_CABLE, 2, strHead + "24;", SSR_ProcessProtocolOnly, "", kNoWeight, kUnknownStatus,
         "", 1},
        {"record 13", SS_BIZERBA_DUAL_CABLE, 2, strHead + "13;", SSR_IgnorePacket, "", kNoWeight, kUnknownStatus, "",
         0},
        {"record 21", SS_BIZERBA_DUAL_CABLE, 2, strHead + "21;", SSR_Scale_Data, "", -4, ESS_SSC_ScaleNotReady, "", 0},
        {"record 25", SS_BIZERBA_DUAL_CABLE, 2, strHead + "25;", SSR_IgnorePacket, "", -1, ESS_SSC_ScaleUnstable, "",
         0},
        {"head only", SS_BIZERBA_DUAL_CABLE, 2, strHead, SSR_IgnorePacket, "", kNoWeight, kUnknownStatus,
         "Scanner Data Too Short For Model 5: Length = 3, needed 4", 0},
    };
    for (const PacketCase& c : cases)
        ExpectParsed(c);

    std::string strPacket = strWeight;
    // The raw packet stays available after parsing, control bytes included.
    ScannerDataContainer record(2, &strPacket[0], static_cast<int>(strPacket.size()), SS_BIZERBA_DUAL_CABLE);
    EXPECT_EQ(strWeight, std::string(record.GetLastDataPacket()));
}

// A label is cut behind the 14 digits that follow the identifier 01. With the prefix ]C1 that
// leaves 5 + 14 = 19 characters, with B3 it leaves 4 + 14 = 18. A label that already has this
// length passes without an error text.
TEST_F(ScannerDataContainerTest, TruncationCutsGs1LabelsToTheirGtinOnlyWhenTheOptionIsTrue)
{
    const std::string strLong = "]C101"
                                "00012345678905"
                                "10ABC";
    const std::string strCut = "]C101"
                               "00012345678905";
    const std::string strTraining = "B301"
                                    "00012345678905"
                                    "10A";
    const std::string strExact = "B301"
                                 "00012345678905";
    // The error text quotes the label as it was before the cut, so the dropped part can still be
    // read there.
    const std::string strTruncated = "Truncating Scanner Data ( Training Applcation id ): '";
    const std::vector<PacketCase> on = {
        {"GS1-128", SS_MAGELLAN, 1, "08" + strLong, SSR_Scanner_Data, strCut, kNoWeight, kUnknownStatus,
         strTruncated + strLong + "'", 0},
        {"training", SS_MAGELLAN, 1, "08" + strTraining, SSR_Scanner_Data, strExact, kNoWeight, kUnknownStatus,
         strTruncated + strTraining + "'", 0},
        {"18 characters untouched", SS_MAGELLAN, 1, "08" + strExact, SSR_Scanner_Data, strExact, kNoWeight,
         kUnknownStatus, "", 0},
    };
    SetTruncateOption("true");
    for (const PacketCase& c : on)
        ExpectParsed(c);

    // Just the exact text "true" switches truncation on. The cast gives the null the type of the
    // other elements, without which the list's element type could not be deduced.
    for (const char* szValue : {"True", "1", static_cast<const char*>(nullptr)})
    {
        SetTruncateOption(szValue);
        ExpectParsed({"option not true", SS_MAGELLAN, 1, "08" + strLong, SSR_Scanner_Data, strLong, kNoWeight,
                      kUnknownStatus, "", 0});
    }
    // Parsing must also work with no store installed, and then leaves the label whole.
    Torvik::ReleaseSystemConfigOptions();
    ExpectParsed({"no option store", SS_MAGELLAN, 1, "08" + strLong, SSR_Scanner_Data, strLong, kNoWeight,
                  kUnknownStatus, "", 0});
}

TEST_F(ScannerDataContainerTest, NumberReadersSkipMarksAndStopWhereTheNumberEnds)
{
    NumberReaders readers;
    // Currency signs, commas and points are skipped, so $1,234.56 yields 123456. A letter ends the
    // number only once its value is above zero: abc12x34 stops at 12, but x0y5 goes on to 5. The
    // literals after \x80 and \xa3 are split because the next digit would otherwise join the
    // hexadecimal escape.
    const std::vector<std::pair<std::string, long>> prices = {{"$1,234.56", 123456},
                                                              {"-12", -12},
                                                              {"abc12x34", 12},
                                                              {"x0y5", 5},
                                                              {"\x80"
                                                               "1.5",
                                                               15},
                                                              {"\xa3"
                                                               "2\xa4",
                                                               2},
                                                              {"", 0},
                                                              {"99999999999999", 999999999}};
    for (const auto& price : prices)
        EXPECT_EQ(price.second, readers.Price(price.first)) << price.first;

    // Characters are read in pairs, each worth its code minus 0x30, so 3132 gives 12 and 3a gives
    // 10. A pair with a non-hexadecimal character ends the number, and a lone last character is
    // dropped. The long run of nines yields no more than 999999999.
    const std::vector<std::pair<std::string, long>> hex = {
        {"3132", 12}, {"31G2", 1}, {"313", 1}, {"3a", 10}, {"", 0}, {"3939393939393939393939", 999999999}};
    for (const auto& code : hex)
        EXPECT_EQ(code.second, readers.Hex(code.first)) << code.first;
}

// The codes agree with the negative weights above: -2 is under zero in both, and -5 is the state
// before anything was read. A number that is no status, such as 7, still gets a text.
TEST_F(ScannerDataContainerTest, ScaleStatusNames)
{
    EXPECT_EQ("ScaleUnknown", std::string(ScannerDataContainer::GetScaleStatusString(-5)));
    EXPECT_EQ("ScaleStable", std::string(ScannerDataContainer::GetScaleStatusString(1)));
    EXPECT_EQ("ScaleUnderZero", std::string(ScannerDataContainer::GetScaleStatusString(-2)));
    EXPECT_EQ("ScaleUnkown", std::string(ScannerDataContainer::GetScaleStatusString(7)));
}

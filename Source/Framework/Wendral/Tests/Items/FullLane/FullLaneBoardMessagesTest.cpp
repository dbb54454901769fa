// What the full lane reads from arch, safety, bagging-area and scale messages, and the
// belt and EAS deactivator messages it writes.
#include <gtest/gtest.h>

#include <string>

#include "FullLaneBoardMessages.h"
#include "SpelgarEnums.h"

namespace
{
using namespace FullLaneBoardMessages;

// Passes the string's own length rather than relying on a terminator, so a message holding a zero
// byte reaches the decoder whole.
Outcome Arch(const std::string& sMessage)
{
    return DecodeArchMessage(reinterpret_cast<const unsigned char*>(sMessage.data()), sMessage.size());
}

// The level must match exactly while the text may sit anywhere in the trace line, so a trace that
// moves to another level fails the checks below.
bool HasTrace(const std::vector<std::pair<int, std::string>>& traces, int nLevel, const std::string& sPart)
{
    for (const auto& t : traces)
        if (t.first == nLevel && t.second.find(sPart) != std::string::npos)
            return true;
    return false;
}

// The pairs pin where the height conversion applies: 0125, 1195 and 0055 each lose 25 (to 100,
// 1170 and 30) and 1500 comes out at 1200, while 0045 stays 45 although it too ends in 5. Heights
// that are not converted must also leave no conversion trace.
TEST(FullLaneBoardMessagesTest, UnbreakHeightsAreConvertedAlikeAtBothArches)
{
    struct Case
    {
        const char* szData;
        int nHeight;
        bool bConverted;
    } cases[] = {
        {"0125", 100, true}, {"0120", 120, false}, {"1500", 1200, true}, {"0040", 40, false},
        {"0045", 45, false}, {"1195", 1170, true}, {"1200", 1200, false}, {"0055", 30, true},
    };
    for (const char cArch : {'F', 'R'})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(1, cArch) + c.szData);
            // Builds for example "aF201251A": the arch letter, status 2 for an unbreak, four
            // decimal height digits and two hexadecimal time digits. 1A gives the event time 26
            // expected below.
            const Outcome out = Arch(std::string("a") + cArch + "2" + c.szData + "1A");
            ASSERT_FALSE(out.bUnreadable);
            EXPECT_EQ(cArch == 'F' ? FullLaneMotionEventEnum::FRONT_UNBREAK : FullLaneMotionEventEnum::REAR_UNBREAK,
                      out.nEvent);
            EXPECT_EQ(c.nHeight, out.nEventData);
            EXPECT_EQ(26, out.nEventTime);
            EXPECT_EQ(c.bConverted, HasTrace(out.Traces, 2, "750 to 700 conversion"));
            // Only the arch named in the message is looked at. The flag is optional, so it must be
            // present before its value, false for an arch that is clear again, can be read.
            const auto& blocked = cArch == 'F' ? out.FrontArchBlocked : out.RearArchBlocked;
            ASSERT_TRUE(blocked.has_value());
            EXPECT_FALSE(*blocked);
        }
    }
}

// Status 4 is decided by its digits: "aF4000721" carries 0007, so it is a front break with data 7
// and time 0x21 = 33, while 0000 only marks the arch clear, with no event and a time left at 0.
// "aM" is complete with two characters and needs neither digits nor time.
TEST(FullLaneBoardMessagesTest, ArchMessagesTable)
{
    struct Case
    {
        const char* szMessage;
        int nEvent;
        int nData;
        int nTime;
        int nFrontBlocked; // -1 untouched, else 0/1
        int nRearBlocked;
    } cases[] = {
        {"aF100001A", FullLaneMotionEventEnum::FRONT_BREAK, 0, 26, 1, -1},
        {"aR100000F", FullLaneMotionEventEnum::REAR_BREAK, 0, 15, -1, 1},
        {"aF4000721", FullLaneMotionEventEnum::FRONT_BREAK, 7, 33, 1, -1},
        {"aF400001A", NO_MOTION_EVENT, 0, 0, 0, -1}, // status 0: clear, no event
        {"aR400001A", NO_MOTION_EVENT, 0, 0, -1, 0},
        {"aF300001A", NO_MOTION_EVENT, 0, 0, -1, -1},
        {"aF900001A", NO_MOTION_EVENT, 0, 0, -1, -1},
        {"aM", FullLaneMotionEventEnum::REAR_MULTIBREAK, 0, 0, -1, -1},
        {"aQ100001A", NO_MOTION_EVENT, 0, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szMessage);
        const Outcome out = Arch(c.szMessage);
        ASSERT_FALSE(out.bUnreadable);
        EXPECT_EQ(c.nEvent, out.nEvent);
        EXPECT_EQ(c.nData, out.nEventData);
        EXPECT_EQ(c.nTime, out.nEventTime);
        // An empty optional becomes -1, which keeps "the message says nothing about this arch"
        // apart from "this arch is clear" (0).
        EXPECT_EQ(c.nFrontBlocked, out.FrontArchBlocked ? int(*out.FrontArchBlocked) : -1);
        EXPECT_EQ(c.nRearBlocked, out.RearArchBlocked ? int(*out.RearArchBlocked) : -1);
    }
    // Status 3 and an unknown type both give no event, so the trace is what tells them apart. The
    // unknown type is written as a decimal character code: 'Q' is 81.
    EXPECT_TRUE(HasTrace(Arch("aF300001A").Traces, 1, "ARCH_HEIGHT_CHANGE"));
    EXPECT_TRUE(HasTrace(Arch("aQ100001A").Traces, 2, "Unknown Message Type Received for ARCH!! - 81"));
}

// The sensor byte is raw, not a digit: bit 0x01 set means the front sensor is closed and bit 0x02
// the rear one, so 0x01 leaves the rear open and 0x00 leaves both open. One open sensor is enough
// for the OPEN event. When a '4' stands in that place, the byte after it is the one that counts.
TEST(FullLaneBoardMessagesTest, SafetySensorStatus)
{
    struct Case
    {
        // A std::string, since one case contains a zero byte and has to be built with an explicit
        // length of 3. The cases append their trailing zeros separately because a hex escape would
        // otherwise swallow the digits that follow it.
        std::string sMessage;
        bool bFrontOpen;
        bool bRearOpen;
        int nEvent;
    } cases[] = {
        {std::string("aS\x03") + "0000", false, false, FullLaneMotionEventEnum::SAFETY_SENSOR_CLOSED},
        {std::string("aS\x01") + "0000", false, true, FullLaneMotionEventEnum::SAFETY_SENSOR_OPEN},
        {std::string("aS\x02") + "0000", true, false, FullLaneMotionEventEnum::SAFETY_SENSOR_OPEN},
        {std::string("aS4\x02") + "000", true, false, FullLaneMotionEventEnum::SAFETY_SENSOR_OPEN},
        {std::string("aS\x00", 3) + "0000", true, true, FullLaneMotionEventEnum::SAFETY_SENSOR_OPEN},
    };
    for (const Case& c : cases)
    {
        const Outcome out = Arch(c.sMessage);
        ASSERT_FALSE(out.bUnreadable);
        EXPECT_EQ(c.nEvent, out.nEvent);
        EXPECT_EQ(0, out.nEventData);
        EXPECT_EQ(c.bFrontOpen, *out.FrontSafetySensorOpen);
        EXPECT_EQ(c.bRearOpen, *out.RearSafetySensorOpen);
    }
    // Here the trace shows both bytes in hexadecimal: the character '4' is 34, followed by the
    // real sensor byte 2.
    EXPECT_TRUE(HasTrace(Arch(std::string("aS4\x02") + "000").Traces, 2, "special HACK - 34   2"));
}

// Covers messages that end before their digits or time ("aF20125" lacks the two time digits) and
// digits that do not read. In "aR4 1001A" the height field is " 100", which a parser that skips
// leading blanks would accept, so every position has to be checked as a digit.
TEST(FullLaneBoardMessagesTest, ShortOrUnreadableMessagesAreRefusedNotReadPast)
{
    for (const std::string& sMessage : {std::string("a"), std::string("aF1"), std::string("aF20125"),
                                        std::string("aS\x03"), std::string("aF2012x1A"), std::string("aR4 1001A")})
    {
        SCOPED_TRACE(sMessage);
        const Outcome out = Arch(sMessage);
        EXPECT_TRUE(out.bUnreadable);
        EXPECT_FALSE(out.sError.empty());
        // A refused message must not change the lane's picture halfway: it yields an error text,
        // but no event and no sensor flag.
        EXPECT_EQ(NO_MOTION_EVENT, out.nEvent);
        EXPECT_FALSE(out.FrontArchBlocked || out.RearArchBlocked || out.FrontSafetySensorOpen);
    }
    const std::string sShortBag = "b";
    EXPECT_TRUE(DecodeBaggingAreaMessage(reinterpret_cast<const unsigned char*>(sShortBag.data()), 1).bUnreadable);
}

TEST(FullLaneBoardMessagesTest, BaggingAreaSensor)
{
    // Gives the decoder exactly two bytes, the 'b' and the reading, which is all a bagging-area
    // message needs.
    auto bag = [](char c) {
        const unsigned char msg[2] = {'b', static_cast<unsigned char>(c)};
        return DecodeBaggingAreaMessage(msg, 2);
    };
    EXPECT_EQ(FullLaneMotionEventEnum::BAG_SENSOR_BREAK, bag('1').nEvent);
    EXPECT_TRUE(*bag('1').BafSensorBlocked);
    EXPECT_EQ(FullLaneMotionEventEnum::BAG_SENSOR_UNBREAK, bag('0').nEvent);
    EXPECT_FALSE(*bag('0').BafSensorBlocked);
    // An unknown reading leaves the flag empty instead of false, so it cannot be mistaken for a
    // clear bagging area.
    const Outcome odd = bag('7');
    EXPECT_EQ(NO_MOTION_EVENT, odd.nEvent);
    EXPECT_FALSE(odd.BafSensorBlocked.has_value());
    EXPECT_TRUE(HasTrace(odd.Traces, 2, "Unknown Sensor Reading"));
}

// Status 0 is a stable weight, cut to 5500 when it is higher. Status 2 is a weight below zero: 3
// within a tolerance of 5, or exactly 3, counts as in motion, and only beyond it (tolerance 2)
// does it become a valid weight of -3. Statuses 1 and 3 are in motion whatever the weight.
TEST(FullLaneBoardMessagesTest, ScaleReadingsTable)
{
    struct Case
    {
        char cStatus;
        int nWeight;
        int nTolerance;
        int nEvent;
        int nData;
        int nTotal;
        bool bUnvalidatedSet;
    } cases[] = {
        {'0', 6000, 0, FullLaneMotionEventEnum::VALID_WEIGHT, 5500, 5500, true},
        {'0', 420, 0, FullLaneMotionEventEnum::VALID_WEIGHT, 420, 420, true},
        {'1', 420, 0, FullLaneMotionEventEnum::IN_MOTION, 0, 0, false},
        {'3', 420, 0, FullLaneMotionEventEnum::IN_MOTION, 0, 0, false},
        {'2', 3, 5, FullLaneMotionEventEnum::IN_MOTION, 0, 0, false},
        {'2', 3, 2, FullLaneMotionEventEnum::VALID_WEIGHT, -3, -3, true},
        {'2', 3, 3, FullLaneMotionEventEnum::IN_MOTION, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.cStatus) + " " + std::to_string(c.nWeight));
        // The tolerance is handed over as a function, not a number, so the decoder can ask for it
        // when a reading calls for it.
        const WeightOutcome out = DecodeWeight(c.cStatus, c.nWeight, 9, [&] { return c.nTolerance; });
        EXPECT_TRUE(out.bKnownStatus);
        EXPECT_EQ(c.nEvent, out.nEvent);
        EXPECT_EQ(c.nData, out.nEventData);
        EXPECT_EQ(c.nTotal, out.nTotalWeight);
        // In-motion readings must leave this empty, which differs from reporting a weight of 0.
        EXPECT_EQ(c.bUnvalidatedSet, out.UnvalidatedWeight.has_value());
        if (out.UnvalidatedWeight)
        {
            EXPECT_EQ(c.nTotal, *out.UnvalidatedWeight);
        }
    }
    // Statuses 0 and 9 are decoded with no tolerance function at all, so the decoder must not
    // depend on one for them.
    EXPECT_TRUE(HasTrace(DecodeWeight('0', 6000, 0, nullptr).Traces, 2, "EXCEEDING Maximum weight  - 5500"));
    const WeightOutcome odd = DecodeWeight('9', 1, 0, nullptr);
    EXPECT_FALSE(odd.bKnownStatus);
    EXPECT_EQ(NO_MOTION_EVENT, odd.nEvent);
}

TEST(FullLaneBoardMessagesTest, EventTimeAndOutgoingMessages)
{
    EXPECT_EQ(26, DecodeEventTime('1', 'A'));
    EXPECT_EQ(255, DecodeEventTime('F', 'F'));
    EXPECT_EQ(0, DecodeEventTime('0', '0'));

    const std::array<unsigned char, 8> belt = BuildBeltMessage('1', '1', '0');
    // The third byte counts the data characters: 4 for "C110", and 3 for "X51" or "X50" in the
    // deactivator messages below. The closing zero is not counted.
    const std::array<unsigned char, 8> expected = {6, 6, 4, 'C', '1', '1', '0', 0};
    EXPECT_EQ(expected, belt);
    const std::array<unsigned char, 7> easOn = {6, 6, 3, 'X', '5', '1', 0};
    const std::array<unsigned char, 7> easOff = {6, 6, 3, 'X', '5', '0', 0};
    EXPECT_EQ(easOn, BuildEasDeactivatorMessage(true));
    EXPECT_EQ(easOff, BuildEasDeactivatorMessage(false));
    // The braces build a four-character string from the letters for belt codes 0 to 3, so one
    // comparison checks the whole mapping.
    EXPECT_EQ(std::string("*SFR"), std::string({BeltTraceLetter('0'), BeltTraceLetter('1'), BeltTraceLetter('2'),
                                                BeltTraceLetter('3')}));
    // The generation wraps: the value after 3 is 0 again.
    EXPECT_EQ(1u, NextRearBeltGeneration(0));
    EXPECT_EQ(0u, NextRearBeltGeneration(3));
}
} // namespace

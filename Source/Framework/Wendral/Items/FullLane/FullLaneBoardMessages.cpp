/*
 * Turns raw arch, safety, bagging-area and scale readings into outcome values, and builds the belt
 * and EAS deactivator messages that go the other way. The decoders touch no lane state: the sensor
 * changes, the event and the trace lines are all returned for the caller to apply. Arch decoding
 * checks the length in stages, since each kind of message needs a different minimum, and hands
 * safety messages to a helper of its own. A message that is too short or has bad digits comes back
 * marked unreadable with an error text, while an unknown code usually yields just a trace.
 */
#include "FullLaneBoardMessages.h"

#include <cctype>

#include "SpelgarEnums.h"
#include "ZelkString.h"

namespace
{
using FullLaneTraceList = std::vector<std::pair<int, std::string>>;

constexpr int kFullLaneTraceError = 1;
constexpr int kFullLaneTraceWarning = 2;
constexpr int kFullLaneTraceNormal = 3;
constexpr int kFullLaneTraceDebug = 4;

// Byte offsets of an arch message: device, arch, action, four data characters, two time
// characters.
constexpr std::size_t kArchOffsetArch = 1;
constexpr std::size_t kArchOffsetAction = 2;
constexpr std::size_t kArchOffsetData = 3;
constexpr std::size_t kArchOffsetTime = 7;
constexpr std::size_t kArchLengthWithTime = 9;
// Safety messages carry no time characters, so they end after the four data characters: 3 + 4 = 7.
constexpr std::size_t kArchLengthSafety = 7;
constexpr std::size_t kArchLengthMultiBreak = 2;

// Queues the line instead of writing it, so the caller decides where it goes. A null list turns
// tracing off. The arguments go to a printf-style format, so strings must be passed as c_str().
template <typename... Args>
void FullLaneBoardTrace(FullLaneTraceList* pTraces, int nLevel, const char* szFormat, Args... args)
{
    if (pTraces == nullptr)
        return;
    zelkString sText;
    sText.Format(szFormat, args...);
    pTraces->emplace_back(nLevel, sText.c_str());
}

// Succeeds only if all four characters are decimal digits; "0125" gives 125. On failure nValue
// holds just the digits read so far and must not be used.
bool FullLaneFourDigits(const unsigned char* p, int& nValue)
{
    nValue = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (!std::isdigit(p[i]))
            return false;
        nValue = nValue * 10 + (p[i] - '0');
    }
    return true;
}

// Starts from a fresh outcome, so traces and sensor changes gathered before the failure are
// dropped. The format must take exactly one integer argument, either a length or a character.
FullLaneBoardMessages::Outcome FullLaneUnreadable(const char* szFormat, int nCode)
{
    FullLaneBoardMessages::Outcome out;
    out.bUnreadable = true;
    zelkString sText;
    sText.Format(szFormat, nCode);
    out.sError = sText.c_str();
    return out;
}

FullLaneBoardMessages::Outcome FullLaneDecodeSafety(const unsigned char* pData)
{
    FullLaneBoardMessages::Outcome out;
    unsigned char cStatus = pData[kArchOffsetAction];
    const unsigned char* d = pData + kArchOffsetData;
    FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "IH:SAFETY SENSOR message:  Status - %x", cStatus);
    FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "IH:SAFETY SENSOR message:  %x  %x %x %x %x", cStatus, d[0],
                       d[1], d[2], d[3]);
    // '4' is 0x34, whose two low bits are clear, so taken as it stands it would read as both
    // sensors open. The real status is in the first data character.
    if (cStatus == '4')
    {
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceWarning, "IH:Received SafetySensor Status special HACK - %x   %x",
                           0x34, d[0]);
        cStatus = d[0];
    }
    // A set bit means closed, bit 0 for the front and bit 1 for the rear. '3' (0x33) is both
    // closed; '1' (0x31) is front closed and rear open, which raises SAFETY_SENSOR_OPEN because
    // one open sensor is enough.
    const bool bFrontOpen = (cStatus & 0x01) == 0;
    const bool bRearOpen = (cStatus & 0x02) == 0;
    out.FrontSafetySensorOpen = bFrontOpen;
    out.RearSafetySensorOpen = bRearOpen;
    FullLaneBoardTrace(&out.Traces, kFullLaneTraceDebug, bFrontOpen ? "IH:Front Safety Sensor OPEN" : "IH:Front Safety Sensor CLOSED");
    FullLaneBoardTrace(&out.Traces, kFullLaneTraceDebug, bRearOpen ? "IH:Rear Safety Sensor OPEN" : "IH:Rear Safety Sensor CLOSED");
    if (bFrontOpen || bRearOpen)
    {
        out.nEvent = FullLaneMotionEventEnum::SAFETY_SENSOR_OPEN;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "IH:Safety Sensor OPEN");
    }
    else
    {
        out.nEvent = FullLaneMotionEventEnum::SAFETY_SENSOR_CLOSED;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "IH:Both Safety Sensors CLOSED");
    }
    return out;
}
} // namespace

namespace FullLaneBoardMessages
{
// Reads two hex characters as one number from 0 to 255, high digit first. '1' and 'A' give 16 * 1
// + 10 = 26. The characters are not validated.
int DecodeEventTime(char cTime1, char cTime2)
{
    auto value = [](char c) {
        int n = static_cast<unsigned char>(c);
        // Letters have bit 0x40 set and digits do not. Adding 9 to 'A' (0x41) gives 0x4A, whose
        // low four bits are 10; 'a' works out the same.
        if (n & 0x40)
            n += 9;
        return n & 0x0F;
    };
    return 16 * value(cTime1) + value(cTime2);
}

// The caller must have checked that all four characters are digits, since they are converted here
// without a test. pTraces may be null.
int ConvertUnbreakHeight(const char szArchData[4], std::vector<std::pair<int, std::string>>* pTraces)
{
    int h = 0;
    for (int i = 0; i < 4; ++i)
        h = h * 10 + (szArchData[i] - '0');
    const int nRead = h;
    // Only heights ending in 5 are shifted: "0755" becomes 730 and "0055" becomes 30, while "0750"
    // and "0045" stay. Anything above 1200 is capped, so "1205" gives 1200.
    if (h >= 51 && h <= 1199 && szArchData[3] == '5')
        h -= 25;
    else if (h > 1200)
        h = 1200;
    if (h != nRead)
    {
        // The four characters have no terminator of their own, so they are copied by length before
        // being printed with %s.
        const std::string sRaw(szArchData, 4);
        FullLaneBoardTrace(pTraces, kFullLaneTraceWarning,
                           "IH: 750 to 700 conversion,  750 Hgt -  %s   700 Hgt -  %d", sRaw.c_str(), h);
    }
    return h;
}

Outcome DecodeArchMessage(const unsigned char* pData, std::size_t nLength)
{
    if (pData == nullptr || nLength < kArchLengthMultiBreak)
        return FullLaneUnreadable("IH: Arch message too short - %d bytes", static_cast<int>(nLength));
    const unsigned char cArch = pData[kArchOffsetArch];
    // Tested before the longer length checks, because this message is complete with two bytes.
    if (cArch == 'M')
    {
        Outcome out;
        out.nEvent = FullLaneMotionEventEnum::REAR_MULTIBREAK;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "IH:Arch Data Received:  POSSIBLE_REAR_ONLY_MULTIBREAK");
        return out;
    }
    if (cArch == 'S')
    {
        // The decoder prints all four data characters, so the bytes up to index 6 must exist.
        if (nLength < kArchLengthSafety)
            return FullLaneUnreadable("IH: Safety sensor message too short - %d bytes", static_cast<int>(nLength));
        return FullLaneDecodeSafety(pData);
    }
    if (cArch != 'F' && cArch != 'R')
    {
        Outcome out;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceWarning, "IH:Unknown Message Type Received for ARCH!! - %d", cArch);
        return out;
    }
    if (nLength < kArchLengthWithTime)
        return FullLaneUnreadable("IH: Arch message too short - %d bytes", static_cast<int>(nLength));

    Outcome out;
    const bool bFront = cArch == 'F';
    const unsigned char cAction = pData[kArchOffsetAction];
    const unsigned char* pArchData = pData + kArchOffsetData;
    const std::string sRaw(reinterpret_cast<const char*>(pArchData), 4);
    const int t = DecodeEventTime(static_cast<char>(pData[kArchOffsetTime]), static_cast<char>(pData[kArchOffsetTime + 1]));
    // Writes only the optional of the arch that sent the message; the other stays empty and its
    // flag is left alone.
    auto setBlocked = [&](bool bBlocked) {
        if (bFront)
            out.FrontArchBlocked = bBlocked;
        else
            out.RearArchBlocked = bBlocked;
    };
    int v = 0;
    switch (cAction)
    {
    case '1':
        out.nEvent = bFront ? FullLaneMotionEventEnum::FRONT_BREAK : FullLaneMotionEventEnum::REAR_BREAK;
        out.nEventTime = t;
        setBlocked(true);
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal,
                           bFront ? "IH:Arch Data Received: FRONT_ARCH_BREAK  t = %d" : "IH:Arch Data Received: REAR_ARCH_BREAK  t = %d", t);
        break;
    case '2':
        // Must precede ConvertUnbreakHeight, which does not check its digits. The value in v
        // serves only as this test.
        if (!FullLaneFourDigits(pArchData, v))
            return FullLaneUnreadable("IH: Arch unbreak height does not read - arch %c", cArch);
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal,
                           bFront ? "IH:Arch Data Received: FRONT_ARCH_UNBREAK, Arch Data - %s  t = %d"
                                  : "IH:Arch Data Received: REAR_ARCH_UNBREAK, Arch Data - %s  t = %d",
                           sRaw.c_str(), t);
        out.nEvent = bFront ? FullLaneMotionEventEnum::FRONT_UNBREAK : FullLaneMotionEventEnum::REAR_UNBREAK;
        out.nEventData = ConvertUnbreakHeight(reinterpret_cast<const char*>(pArchData), &out.Traces);
        out.nEventTime = t;
        setBlocked(false);
        break;
    case '3':
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceError,
                           "IH:  Received ARCH_HEIGHT_CHANGE event from SecMod - Should NEVER happen!!!!");
        break;
    case '4':
        if (!FullLaneFourDigits(pArchData, v))
            return FullLaneUnreadable("IH: Arch status value does not read - arch %c", cArch);
        // A status of "0000" just clears the blocked flag and raises no event. Any other number,
        // say "0012", marks the arch blocked and reports a break with 12 as its data.
        setBlocked(v != 0);
        if (v != 0)
        {
            out.nEvent = bFront ? FullLaneMotionEventEnum::FRONT_BREAK : FullLaneMotionEventEnum::REAR_BREAK;
            out.nEventData = v;
            out.nEventTime = t;
        }
        break;
    default:
        break;
    }
    return out;
}

Outcome DecodeBaggingAreaMessage(const unsigned char* pData, std::size_t nLength)
{
    if (pData == nullptr || nLength < 2)
        return FullLaneUnreadable("IH: Bagging area sensor message too short - %d bytes", static_cast<int>(nLength));
    Outcome out;
    switch (pData[1])
    {
    case '1':
        out.nEvent = FullLaneMotionEventEnum::BAG_SENSOR_BREAK;
        out.BafSensorBlocked = true;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "Bagging Area Sensor BLOCKED Message Recv'd");
        break;
    case '0':
        out.nEvent = FullLaneMotionEventEnum::BAG_SENSOR_UNBREAK;
        out.BafSensorBlocked = false;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "Bagging Area Sensor CLEAR Message Recv'd");
        break;
    default:
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceWarning, "Unknown Sensor Reading Recv'd from Bagging Area Sensor");
        break;
    }
    return out;
}

// Status '0' is a stable weight, '1' and '3' are motion, and '2' is a negative weight whose size
// arrives as a positive number. For an unknown status bKnownStatus is false and the other results
// are not to be used.
WeightOutcome DecodeWeight(char cStatus, int nWeight, int nTime, const std::function<int()>& toleranceForZeroWeight)
{
    constexpr int kMaximumWeight = 5500;
    WeightOutcome out;
    out.bKnownStatus = true;
    // Leaves UnvalidatedWeight empty on purpose of the result: zero here means no settled weight,
    // not an empty scale.
    auto inMotion = [&]() {
        out.nTotalWeight = 0;
        out.nEvent = FullLaneMotionEventEnum::IN_MOTION;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceDebug, "IH:SecurityScale FullLaneMotionEventEnum::IN_MOTION  t = %d", nTime);
    };
    switch (cStatus)
    {
    case '0':
        out.nTotalWeight = nWeight;
        // The cap comes before the copies below, so the total, the unvalidated weight and the
        // event data agree: 6000 is reported as 5500 in all three.
        if (out.nTotalWeight > kMaximumWeight)
        {
            out.nTotalWeight = kMaximumWeight;
            FullLaneBoardTrace(&out.Traces, kFullLaneTraceWarning, "IH: Security Scale EXCEEDING Maximum weight  - %d",
                               kMaximumWeight);
        }
        out.UnvalidatedWeight = out.nTotalWeight;
        out.nEvent = FullLaneMotionEventEnum::VALID_WEIGHT;
        out.nEventData = out.nTotalWeight;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceNormal, "IH:SecurityScale Stable Wt - %d  t = %d", out.nTotalWeight, nTime);
        break;
    case '1':
    case '3':
        inMotion();
        break;
    case '2':
        // The weight must exceed the tolerance, which counts as 0 without a callback. With a
        // tolerance of 5, a reading of 6 becomes -6, while 5 is treated as motion.
        if (nWeight > (toleranceForZeroWeight ? toleranceForZeroWeight() : 0))
        {
            out.nTotalWeight = -nWeight;
            out.UnvalidatedWeight = -nWeight;
            out.nEvent = FullLaneMotionEventEnum::VALID_WEIGHT;
            out.nEventData = -nWeight;
            FullLaneBoardTrace(&out.Traces, kFullLaneTraceDebug, "IH:SecurityScale Negative Weight received. t = %d", nTime);
        }
        else
            inMotion();
        break;
    default:
        out.bKnownStatus = false;
        FullLaneBoardTrace(&out.Traces, kFullLaneTraceWarning, "IH:Unknown Scale Status Recv'd");
        break;
    }
    return out;
}

char BeltTraceLetter(char cCode)
{
    switch (cCode)
    {
    case '1':
        return 'S';
    case '2':
        return 'F';
    case '3':
        return 'R';
    default:
        return '*';
    }
}

// The three belt codes go in unchanged at indexes 4 to 6, in the order front, rear, bagging. They
// are characters such as '1', not numbers.
std::array<unsigned char, 8> BuildBeltMessage(char cFront, char cRear, char cBagging)
{
    return {6, 6, 4, 'C', static_cast<unsigned char>(cFront), static_cast<unsigned char>(cRear),
            static_cast<unsigned char>(cBagging), 0};
}

std::array<unsigned char, 7> BuildEasDeactivatorMessage(bool bOn)
{
    return {6, 6, 3, 'X', '5', static_cast<unsigned char>(bOn ? '1' : '0'), 0};
}

// Counts 0, 1, 2, 3 and back to 0; a value above 3 also restarts at 0.
unsigned NextRearBeltGeneration(unsigned nGeneration)
{
    return nGeneration >= 3 ? 0 : nGeneration + 1;
}
} // namespace FullLaneBoardMessages

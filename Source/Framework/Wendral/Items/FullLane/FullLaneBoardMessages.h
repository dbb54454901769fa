#pragma once

// The full lane's port-6 item messages: what an arch, safety, bagging-area or scale message
// means for the lane's sensor picture and its current event, and the bytes of the belt and
// EAS deactivator messages it sends. Pure functions over the message bytes; the handler
// applies the outcome.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace FullLaneBoardMessages
{
// No event: the message changes the sensor picture at most.
constexpr int NO_MOTION_EVENT = -1;

struct Outcome
{
    // The message cannot be read (too short, digits that do not read): a device error.
    bool bUnreadable = false;
    std::string sError;

    int nEvent = NO_MOTION_EVENT;
    int nEventData = 0;
    int nEventTime = 0;

    std::optional<bool> FrontArchBlocked;
    std::optional<bool> RearArchBlocked;
    std::optional<bool> BafSensorBlocked;
    std::optional<bool> FrontSafetySensorOpen;
    std::optional<bool> RearSafetySensorOpen;

    // {level, text} in the order written; levels as the capture support numbers them.
    std::vector<std::pair<int, std::string>> Traces;
};

// 16 × value(time1) + value(time2); a letter is raised by 9 before its low four bits count.
int DecodeEventTime(char cTime1, char cTime2);

// An unbreak height: 51..1199 ending in '5' loses 25, above 1200 becomes 1200.
int ConvertUnbreakHeight(const char szArchData[4], std::vector<std::pair<int, std::string>>* pTraces);

// An arch message ('a'): front and rear arches, the rear multi-break hint, the safety sensors.
Outcome DecodeArchMessage(const unsigned char* pData, std::size_t nLength);

// A bagging-area sensor message ('b').
Outcome DecodeBaggingAreaMessage(const unsigned char* pData, std::size_t nLength);

struct WeightOutcome
{
    bool bKnownStatus = false;
    int nTotalWeight = 0;
    std::optional<int> UnvalidatedWeight;
    int nEvent = NO_MOTION_EVENT;
    int nEventData = 0;
    std::vector<std::pair<int, std::string>> Traces;
};

// A scale status and weight as the base decoded them; the zero-weight tolerance is read only
// for a negative reading.
WeightOutcome DecodeWeight(char cStatus, int nWeight, int nTime, const std::function<int()>& toleranceForZeroWeight);

// Belt codes: '0' unchanged, '1' stop, '2' forward, '3' reverse.
char BeltTraceLetter(char cCode);
std::array<unsigned char, 8> BuildBeltMessage(char cFront, char cRear, char cBagging);
std::array<unsigned char, 7> BuildEasDeactivatorMessage(bool bOn);
// The rear-belt timer generation after g: 0, 1, 2, 3, 0.
unsigned NextRearBeltGeneration(unsigned nGeneration);
} // namespace FullLaneBoardMessages

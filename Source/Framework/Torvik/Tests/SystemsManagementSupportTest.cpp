// The systems-management support: until its thread runs, a raised event goes to the trace
// as one line with the id's name and number, the severity and both texts as they stand.
#include <string>

#include <gtest/gtest.h>

#include "SystemsManagementSupport.h"

TEST(SystemsManagementSupportTest, ARaisedEventIsTracedWithItsTextsAsTheyStand)
{
    SystemsManagementSupport support(true);
    testing::internal::CaptureStdout();
    support.SystemEventExt(SystemEventIdEnum::CONFIGURATION_STATUS, "<LaneEventData>C.N</LaneEventData>",
                           "ConditionValue=100%s~SystemAction=alert~TextData=%n", 6);
    support.SystemEventExt(SystemEventIdEnum("NoSuchEvent"), nullptr, nullptr, 2);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              strOut.find("Systems Management Thread not running :: SystemEvent CONFIGURATION_STATUS(76) Severity=6 "
                          "Data=<LaneEventData>C.N</LaneEventData> "
                          "Information=ConditionValue=100%s~SystemAction=alert~TextData=%n\n"))
        << strOut;
    EXPECT_NE(std::string::npos, strOut.find("(-1) Severity=2 Data= Information=\n")) << strOut;
}

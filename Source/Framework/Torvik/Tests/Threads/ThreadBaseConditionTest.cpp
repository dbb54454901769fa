// The condition under which a child thread of the load tree is created: "~"-separated
// terms tested against the process-wide option store, joined by the entry's logic word.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../Thessel/Tests/TableValueLookup.h"
#include "ThreadBase.h"
#include "Torvik.h"

namespace
{

class ThreadConditionTest : public ::testing::Test
{
protected:
    void TearDown() override { Torvik::ReleaseSystemConfigOptions(); }

    // Installs an option store holding these values; Torvik owns it.
    static void InstallOptions(const std::map<std::string, std::string>& values)
    {
        TableValueLookup* pOptions = new TableValueLookup();
        pOptions->m_values = values;
        Torvik::SetSystemConfigOptions(pOptions);
    }
};

struct Condition
{
    const char* szConfig;
    const char* szLogic;
    bool bConfigured;
};

} // namespace

TEST_F(ThreadConditionTest, TermsAreTestedExactlyAndJoinedByTheLogicWord)
{
    InstallOptions({{"EnableX", "true"}, {"EnableY", "false"}, {"Mode", "Lane"}, {"A!B", "C"}, {"Eq", "=1"},
                    {"Bare", "Bare"}, {"Bang", "B!=C"}});
    const Condition cases[] = {
        // An empty condition holds whatever the logic.
        {"", "AND", true},
        {"", "XOR", true},
        {"", "", true},
        // Empty logic is OR; the word is upper-cased but not trimmed.
        {"EnableX=false~Mode=Lane", "", true},
        {"EnableX=false~Mode=Lane", "or", true},
        {"EnableX=true~Mode=Lane", "and", true},
        {"EnableX=true~Mode=Dock", "And", false},
        {"EnableX=false~Mode=Dock", "OR", false},
        {"EnableX=true", "XOR", false},
        {"EnableX=true", " AND", false},
        // Values compare case-sensitively; a missing option has the empty value.
        {"EnableX=True", "AND", false},
        {"Missing=", "AND", true},
        {"Missing!=false", "AND", true},
        {"EnableY!=false", "OR", false},
        {"EnableX=true~EnableY!=false", "OR", true},
        {"EnableX=true~EnableY!=false", "AND", false},
        // Separators at either end or doubled add no terms.
        {"~~Mode=Lane~~", "AND", true},
        {"~Mode=Dock~", "OR", false},
        {"~~~", "OR", false},
        {"~~~", "AND", true},
        // "!=" only where the first "=" follows the first "!"; a bare term is its own value.
        {"A!B=C", "AND", true},
        {"Bang=B!=C", "AND", true},
        {"Eq==1", "AND", true},
        {"Bare", "AND", true},
        {"Mode", "AND", false},
    };
    for (const Condition& c : cases)
        EXPECT_EQ(c.bConfigured, ThreadBase::GetThreadConfigured(c.szConfig, c.szLogic))
            << "'" << c.szConfig << "' with '" << c.szLogic << "'";
}

TEST_F(ThreadConditionTest, WithoutAnOptionStoreEveryTermIsSkipped)
{
    ASSERT_EQ(nullptr, Torvik::GetSystemConfigOptions());
    const Condition cases[] = {
        {"EnableX=true~EnableY=true", "AND", true},
        {"EnableX=true~EnableY=true", "OR", false},
        {"EnableX!=true", "", false},
        {"", "OR", true},
    };
    for (const Condition& c : cases)
        EXPECT_EQ(c.bConfigured, ThreadBase::GetThreadConfigured(c.szConfig, c.szLogic))
            << "'" << c.szConfig << "' with '" << c.szLogic << "'";
}

TEST_F(ThreadConditionTest, AConditionLongerThanTheOldWorkingBufferIsReadWhole)
{
    std::map<std::string, std::string> values;
    std::string strAll;
    for (int i = 0; i < 120; ++i)
    {
        const std::string strName = "FeatureOption" + std::to_string(i);
        values[strName] = "on";
        strAll += strName + "=on~";
    }
    InstallOptions(values);
    ASSERT_GT(strAll.size(), 1023u);

    // The deciding term stands well past the first 1023 characters.
    EXPECT_TRUE(ThreadBase::GetThreadConfigured(strAll, "AND"));
    EXPECT_FALSE(ThreadBase::GetThreadConfigured(strAll + "FeatureOption119=off", "AND"));
    std::string strNone;
    for (int i = 0; i < 120; ++i)
        strNone += "FeatureOption" + std::to_string(i) + "=off~";
    EXPECT_FALSE(ThreadBase::GetThreadConfigured(strNone, "OR"));
    EXPECT_TRUE(ThreadBase::GetThreadConfigured(strNone + "FeatureOption119=on", "OR"));
}

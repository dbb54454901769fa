// What a container salvages of its file that did not read at the start: the elements the
// damaged file still holds whole, and nothing it does not.
#include "DataStorageContainer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "XMLWrapperTestFixture.h"

namespace
{

// Maps an element name to its salvaged text. A name without an entry was not salvaged; an entry
// with empty text stands for an element that was there and empty.
typedef std::map<std::string, std::string> SalvageFound;

// The cases below cut this text at places found by searching, so "12500" has to stay unique in it:
// a second one further ahead would move the cuts.
const std::string kSalvageWhole = "<Cash><FileCreated>1</FileCreated><SavedPayouts>1;925;S7;A:500:0</SavedPayouts>"
                           "<CashTotalsReport><Total><AmountCollected>12500</AmountCollected>"
                           "<AmountDispensed>925</AmountDispensed></Total></CashTotalsReport></Cash>";
const std::vector<std::string> kSalvageNames{"SavedPayouts", "AmountCollected", "AmountDispensed"};

class DataStorageContainerSalvageTest : public XMLWrapperTestFixture
{
protected:
    // What a container salvages whose file did not read and was kept aside holding strKept.
    SalvageFound SalvagedOf(const std::string& strKept, const std::vector<std::string>& vNames = kSalvageNames)
    {
        const std::filesystem::path aside = TempFolder() / "Cash.xml.unreadable";
        WriteFile(aside, strKept);
        std::unique_ptr<DataStorageContainer> p(Factory().GetNewDataStorageContainer(true, "Cash"));
        // No load is tried here. The outcome is set by hand, and its last argument names the file
        // that SalvageElements then reads, so that file is written first.
        p->SetLoadOutcome(DataStorageContainer::LoadOutcome::LOST, "lost", aside.c_str());
        return p->SalvageElements(vNames);
    }
};

} // namespace

TEST_F(DataStorageContainerSalvageTest, OnlyTheElementsTheDamagedFileStillHoldsWholeAreSalvaged)
{
    const SalvageFound all{{"SavedPayouts", "1;925;S7;A:500:0"}, {"AmountCollected", "12500"}, {"AmountDispensed", "925"}};
    // Adding 2 to this offset keeps "12" of "12500", a number that looks complete but is not and
    // so must not be salvaged.
    const size_t nCollected = kSalvageWhole.find("12500");
    // The 5 characters kept are "</Amo", so the text 925 is all there but its element never
    // closes.
    const size_t nSecondTag = kSalvageWhole.find("</AmountDispensed>") + 5;
    struct Case
    {
        const char* szDamage;
        std::string strKept;
        SalvageFound expected;
    };
    // An empty element counts only if no whole one of that name follows: <SavedPayouts/> followed
    // by one holding 2 gives 2. In the last case the known references are decoded (&#62; gives >,
    // &#x41; gives A), while &bogus; and the lone & stay as they stand.
    const std::vector<Case> cases{
        {"whole", kSalvageWhole, all},
        {"garbage after the root", kSalvageWhole + "\n<<<\x01\x02 trailing </Cash>", all},
        {"cut inside a text", kSalvageWhole.substr(0, nCollected + 2), {{"SavedPayouts", "1;925;S7;A:500:0"}}},
        {"cut inside a closing tag", kSalvageWhole.substr(0, nSecondTag),
         {{"SavedPayouts", "1;925;S7;A:500:0"}, {"AmountCollected", "12500"}}},
        {"a tag broken in the middle",
         kSalvageWhole.substr(0, nCollected) + "125</Amount\x01Collected>" + kSalvageWhole.substr(kSalvageWhole.find("<AmountDispensed>")),
         {{"SavedPayouts", "1;925;S7;A:500:0"}, {"AmountDispensed", "925"}}},
        {"zeroed", std::string(kSalvageWhole.size(), '\0'), {}},
        {"emptied", "", {}},
        {"an empty element", "<Cash><SavedPayouts/><AmountCollected/>", {{"SavedPayouts", ""}, {"AmountCollected", ""}}},
        {"a whole one before an empty one", "<SavedPayouts/><SavedPayouts>2</SavedPayouts>", {{"SavedPayouts", "2"}}},
        {"a first one broken, a later one whole", "<SavedPayouts>1<x/></SavedPayouts><SavedPayouts>3</SavedPayouts>",
         {{"SavedPayouts", "3"}}},
        {"references in the text", "<SavedPayouts>S&amp;1&lt;2&#62;&#x41;&bogus;&</SavedPayouts>",
         {{"SavedPayouts", "S&1<2>A&bogus;&"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SalvagedOf(c.strKept)) << c.szDamage;
}

TEST_F(DataStorageContainerSalvageTest, NothingIsSalvagedWithoutAFileKeptOrForANameThatIsNoElementName)
{
    std::unique_ptr<DataStorageContainer> p(Factory().GetNewDataStorageContainer(true, "Cash"));
    EXPECT_TRUE(p->SalvageElements(kSalvageNames).empty()) << "no load that failed";
    // Nothing was ever written at this path, so the outcome points to a file that cannot be
    // opened.
    p->SetLoadOutcome(DataStorageContainer::LoadOutcome::LOST, "lost", (TempFolder() / "gone.xml").c_str());
    EXPECT_TRUE(p->SalvageElements(kSalvageNames).empty()) << "the file kept is gone";

    // The text holds <>3</> and <a b>2</a b>, so a plain text search for the names "" and "a b"
    // would find something. They are refused because they are not element names.
    EXPECT_EQ(SalvageFound(), SalvagedOf("<a>1</a><a b>2</a b><>3</>", {"", "a b", "a>1</a><a"}));
}

// Mended: the salvage ran a regular expression over the whole damaged file, which the
// library matches by recursion and overflows the stack on a long text; a megabyte-long text
// is read whole now.
TEST_F(DataStorageContainerSalvageTest, ALongTextIsSalvagedWholeAndReadingStopsAtTheBound)
{
    // The 100 characters left free hold the two tags, 14 and 15 long, so the whole element ends
    // before the bound.
    const std::string strLong(DataStorageContainer::kMostSalvaged - 100, '7');
    EXPECT_EQ(SalvageFound({{"SavedPayouts", strLong}}), SalvagedOf("<SavedPayouts>" + strLong + "</SavedPayouts>"));
    // The blanks fill the bound exactly, so the element starts with the first character after it.
    const std::string strPast(DataStorageContainer::kMostSalvaged, ' ');
    EXPECT_EQ(SalvageFound(), SalvagedOf(strPast + "<SavedPayouts>1</SavedPayouts>")) << "past the bound";
}

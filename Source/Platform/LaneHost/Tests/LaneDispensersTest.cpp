// The lane's dispensers read from its configuration folder as the lane's parser reads XML: a
// commented-out entry or class is none, quotes, CDATA and character references name what
// they hold, and a folder whose files cannot be read or parsed names no dispenser at all but
// says which file and why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "LaneDispensers.h"
#include "../../../Framework/Thessel/Tests/ScratchFolder.h"

namespace
{

namespace fs = std::filesystem;

// The sample lane's two dispensers, its acceptor and the cash machine itself.
const char* const kDevices = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceConfig>
  <DeviceEntry name="CashMachine"><FactoryName>WendralFactory</FactoryName><FactoryMethod>GetNewCashDeviceManager</FactoryMethod></DeviceEntry>
  <DeviceEntry name="CashNoteIn"><FactoryName>WendralFactory</FactoryName><FactoryMethod>GetNewGenericNoteAcceptor</FactoryMethod></DeviceEntry>
  <DeviceEntry name="CashNoteOut"><FactoryName>WendralFactory</FactoryName><FactoryMethod>GetNewOrrinMultimediaDispenser</FactoryMethod></DeviceEntry>
  <DeviceEntry name="CashCoinOut"><FactoryName>WendralFactory</FactoryName><FactoryMethod> GetNewGenericCoinDispenser </FactoryMethod></DeviceEntry>
</DeviceConfig>
)";

// Ties each class to a device entry by ClassFactoryName. Class and entry names differ on purpose
// of the lookup: NoteOut leads to CashNoteOut, whose factory method makes a dispenser, and the
// name expected back is the class's, NoteOut, not CashNoteOut.
const char* const kActions = R"(<?xml version="1.0" encoding="UTF-8"?>
<StateActionDef><ActionMap></ActionMap><ClassFactory>
    <Class><ClassName>CashManager</ClassName><ClassFactoryName>CashMachine</ClassFactoryName></Class>
    <Class><ClassName>NoteIn</ClassName><ClassFactoryName>CashNoteIn</ClassFactoryName></Class>
    <Class><ClassName>NoteOut</ClassName><ClassFactoryName>CashNoteOut</ClassFactoryName></Class>
    <Class><ClassName>CoinOut</ClassName><ClassFactoryName>CashCoinOut</ClassFactoryName></Class>
</ClassFactory></StateActionDef>
)";

// Edits a copy and changes the first match only, so a pattern that occurs several times needs
// enough text around it to pick the right place. A pattern that is not found fails the test by
// name, or the case would quietly run on the unedited sample.
std::string Replaced(std::string strText, const std::string& strFrom, const std::string& strTo)
{
    const size_t nAt = strText.find(strFrom);
    EXPECT_NE(std::string::npos, nAt) << strFrom;
    // EXPECT_NE does not end the function, and replace() at npos would throw std::out_of_range.
    if (nAt != std::string::npos)
        strText.replace(nAt, strFrom.size(), strTo);
    return strText;
}

class LaneDispensersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = MakeScratchFolder("lane-dispensers-");
    }
    // Runs after a failed expectation too, and removes the folders of all cases at once.
    void TearDown() override { fs::remove_all(m_folder); }

    // A configuration folder of its own for each case; a null text leaves its file out.
    std::string Folder(const char* szDevices, const std::string* pActions, bool bLane = true)
    {
        // Counting up before use names the folders 1, 2, 3 and so on, so a file left out of one
        // case cannot be found there from the case before.
        const fs::path folder = m_folder / std::to_string(++m_nFolders);
        fs::create_directories(bLane ? folder / "Lane" : folder);
        if (szDevices != nullptr)
            std::ofstream(folder / "Lane" / "DeviceConfig.xml") << szDevices;
        if (pActions != nullptr)
            std::ofstream(folder / "Lane" / "CashActions.xml") << *pActions;
        // Not XML: never read.
        std::ofstream(folder / "Lane" / "LaneSound.conf") << "<ClassFactory>";
        // The parent of Lane, not Lane itself: the reasons expected below name their files from
        // here, as in "Lane/DeviceConfig.xml".
        return folder.string();
    }

    fs::path m_folder;
    int m_nFolders = 0;
};

TEST_F(LaneDispensersTest, ReadsTheNamesAsXmlAndRefusesAFolderItCannotRead)
{
    // The cases below point to these strings, so each variant is a named local that outlives the
    // table.
    const std::string strDevices = kDevices;
    const std::string strActions = kActions;
    // The comment opens before the last entry and closes behind it. The second pattern takes in
    // </DeviceConfig> because </DeviceEntry> alone would match the first entry's end.
    const std::string strCommentedEntry =
        Replaced(Replaced(strDevices, "<DeviceEntry name=\"CashCoinOut\">", "<!-- <DeviceEntry name=\"CashCoinOut\">"),
                 "</DeviceEntry>\n</DeviceConfig>", "</DeviceEntry> -->\n</DeviceConfig>");
    const std::string strQuoted = Replaced(strDevices, "name=\"CashNoteOut\"", "name='CashNoteOut'");
    // A plain text search for name=" would stop inside filename="Spare" and take Spare for the
    // entry's name.
    const std::string strOtherAttribute =
        Replaced(strDevices, "name=\"CashNoteOut\"", "filename=\"Spare\" name=\"CashNoteOut\"");
    // The spaces around the method name go too; the unedited sample keeps them and still expects
    // CoinOut, so it covers the trimming.
    const std::string strCData = Replaced(strDevices, " GetNewGenericCoinDispenser ", "<![CDATA[GetNewGenericCoinDispenser]]>");
    // &#x4F; is the letter O (hexadecimal 4F), so the class name still reads NoteOut.
    const std::string strReference = Replaced(strActions, "<ClassName>NoteOut", "<ClassName>Note&#x4F;ut");
    // The device entry CashCoinOut stays, but an entry that no class refers to yields no
    // dispenser.
    const std::string strCommentedClass =
        Replaced(strActions, "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CashCoinOut</ClassFactoryName></Class>",
                 "<!-- <Class><ClassName>CoinOut</ClassName><ClassFactoryName>CashCoinOut</ClassFactoryName></Class> -->");
    // The searched text is 31 characters long, so 40 keeps the closing bracket and "<Factory" and
    // ends inside a tag. The CashNoteOut entry before it is whole, yet the case expects no names:
    // a broken file gives no partial result.
    const std::string strDevicesCut = strDevices.substr(0, strDevices.find("<DeviceEntry name=\"CashCoinOut\"") + 40);
    // Cut between two elements: each tag so far is whole, but ClassFactory and StateActionDef are
    // never closed.
    const std::string strActionsCut = strActions.substr(0, strActions.find("<Class><ClassName>CoinOut"));
    const std::string strDeclared = Replaced(strDevices, "<DeviceConfig>",
                                             "<!DOCTYPE DeviceConfig [<!ENTITY out \"CashNoteOut\">]>\n<DeviceConfig>");
    // Leaves only acceptors and other devices. The folder still reads well, so the empty set comes
    // with true, unlike a refusal.
    const std::string strNoDispenser = Replaced(Replaced(strDevices, "GetNewOrrinMultimediaDispenser", "GetNewScannerScaleDevice"),
                                                " GetNewGenericCoinDispenser ", "GetNewGenericCoinAcceptor");

    const std::set<std::string> both = {"CoinOut", "NoteOut"};
    struct Case
    {
        const char* szCase;
        const std::string* pDevices; // null: no DeviceConfig.xml
        // Unlike a missing DeviceConfig.xml, a missing action map is no failure: the call returns
        // true with no names.
        const std::string* pActions; // null: no action map
        bool bLane;
        bool bRead;
        std::set<std::string> dispensers;
        // Only the start of the reason, compared when bRead is false; empty otherwise.
        const char* szWhy; // what the refusal says
    };
    const Case cases[] = {
        {"the sample lane's two dispensers", &strDevices, &strActions, true, true, both, ""},
        {"an entry commented out", &strCommentedEntry, &strActions, true, true, {"NoteOut"}, ""},
        {"a class commented out", &strDevices, &strCommentedClass, true, true, {"NoteOut"}, ""},
        {"a name in single quotes", &strQuoted, &strActions, true, true, both, ""},
        {"a name after another attribute ending in name", &strOtherAttribute, &strActions, true, true, both, ""},
        {"a factory method in a CDATA section", &strCData, &strActions, true, true, both, ""},
        {"a character reference in a class name", &strDevices, &strReference, true, true, both, ""},
        {"no dispenser made", &strNoDispenser, &strActions, true, true, {}, ""},
        {"no action map", &strDevices, nullptr, true, true, {}, ""},
        {"the device entries cut off", &strDevicesCut, &strActions, true, false, {},
         "Lane/DeviceConfig.xml: no well-formed XML: line "},
        {"an action map cut off", &strDevices, &strActionsCut, true, false, {}, "Lane/CashActions.xml: no well-formed XML: line "},
        {"a declared entity", &strDeclared, &strActions, true, false, {}, "Lane/DeviceConfig.xml: no well-formed XML: line 2"},
        {"no DeviceConfig.xml", nullptr, &strActions, true, false, {}, "Lane/DeviceConfig.xml: not there"},
        {"no Lane folder", nullptr, nullptr, false, false, {}, "Lane: not there (No such file or directory)"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.szCase);
        // The folder "absent" is never created, so not even the parent of Lane exists in that
        // case.
        const std::string strFolder =
            test.bLane ? Folder(test.pDevices != nullptr ? test.pDevices->c_str() : nullptr, test.pActions)
                       : (m_folder / "absent").string();
        // A name put in beforehand shows that the call replaces the set's content, on a refusal as
        // well as on success.
        std::set<std::string> dispensers = {"left from before"};
        std::string strWhy;
        EXPECT_EQ(test.bRead, LaneHostApplication::LaneDispensers(strFolder, dispensers, strWhy)) << strWhy;
        EXPECT_EQ(test.dispensers, dispensers);
        if (!test.bRead)
        {
            // Position 0 means the reason begins with the expected text; what follows it, such as
            // the parser's own words, is left open.
            EXPECT_EQ(0u, strWhy.find(test.szWhy)) << strWhy;
        }
    }
}

} // namespace

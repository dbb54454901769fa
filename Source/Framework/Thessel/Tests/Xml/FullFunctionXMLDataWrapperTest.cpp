/*
 * Builds small XML documents in memory or in a scratch folder, changes them through the
 * full-function wrapper, and compares the whole resulting document as text or single values by
 * XPath. Path-driven creation comes first, because the keyed-list and bulk inserts also create
 * their missing parent from a path. Merging, cloning and the factory's creators follow, then a
 * timing check on merge growth and a check that every loader accepts the same unusual texts. Many
 * tests are tables of cases, in which each row starts from a fresh wrapper so that no row sees
 * another's changes.
 */
#include "FullFunctionXMLDataWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "ThreadProcessorTime.h"
#include "XMLWrapperTestFixture.h"

using xercesc::DOMNode;

namespace
{

// The factory hands out raw pointers; this owner deletes each wrapper when its test or loop pass
// ends.
typedef std::unique_ptr<FullFunctionXMLDataWrapper> FullWrapper;

class FullFunctionXMLDataWrapperTest : public XMLWrapperTestFixture
{
protected:
    static FullWrapper FullFromText(const char* szXML)
    {
        // The second argument is the read-only flag, so wrappers made here can be changed. The
        // check below is an EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value; a failed load is reported and the test goes on.
        FullWrapper p(Factory().GetNewFullFunctionXMLDataWrapper(szXML, false));
        EXPECT_TRUE(p && p->Loaded()) << szXML;
        return p;
    }

    static std::string Xml(XMLDataWrapper& wrapper) { return wrapper.GetContainedXML(TRUE, false); }

    // An XPath expression evaluated from the root element, as text.
    static std::string Eval(XMLDataWrapper& wrapper, const std::string& strExpression)
    {
        // Numbers come back as text too, which is why the tests compare counts with strings such
        // as "1".
        return wrapper.GetSingleValue(strExpression.c_str(), TRUE);
    }
};

// ---- CreateDataContentNode ----

TEST_F(FullFunctionXMLDataWrapperTest, CreatesMissingParentAndAttributedElementOnce)
{
    FullWrapper p = FullFromText("<Cfg/>");
    // List is missing as well as Item, so one call has to make both levels and turn the predicate
    // @Name='a' into an attribute of the new Item.
    ASSERT_TRUE(p->CreateDataContentNode("//Cfg/List/Item[@Name='a']")) << p->GetLastError();
    const std::string strFirst = Xml(*p);
    EXPECT_EQ("<Cfg><List><Item Name=\"a\"/></List></Cfg>", strFirst);
    EXPECT_EQ("0", Eval(*p, "count(//Item/text())")) << "the new element's empty text is no text node, as in its dump";

    EXPECT_TRUE(p->CreateDataContentNode("//Cfg/List/Item[@Name='a']"));
    EXPECT_EQ(strFirst, Xml(*p)) << "a second call creates nothing";
}

TEST_F(FullFunctionXMLDataWrapperTest, CreatesUnderAnExistingParentFromARelativePath)
{
    // A path without leading slashes starts at the children of the root element: Cfg is looked up
    // below Root, and the existing List is used instead of a second one being made.
    FullWrapper p = FullFromText("<Root><Cfg><List/></Cfg></Root>");
    ASSERT_TRUE(p->CreateDataContentNode("Cfg/List/Item[@Name='a']")) << p->GetLastError();
    ASSERT_TRUE(p->CreateDataContentNode("Cfg/List/Item[@Name='a']"));
    EXPECT_EQ("<Root><Cfg><List><Item Name=\"a\"/></List></Cfg></Root>", Xml(*p));
}

TEST_F(FullFunctionXMLDataWrapperTest, CreatesTheTailBelowThePredicateElement)
{
    FullWrapper p = FullFromText("<Cfg/>");
    // The predicate sits on a middle step here. Item has to get its attribute before Value is made
    // below it, otherwise the second call would not find Item[@Name='a'] and would add another.
    ASSERT_TRUE(p->CreateDataContentNode("//Cfg/Item[@Name='a']/Value")) << p->GetLastError();
    ASSERT_TRUE(p->CreateDataContentNode("//Cfg/Item[@Name='a']/Value"));
    EXPECT_EQ("<Cfg><Item Name=\"a\"><Value/></Item></Cfg>", Xml(*p));
}

TEST_F(FullFunctionXMLDataWrapperTest, CreatesAParentThatHasAPredicateFirst)
{
    FullWrapper p = FullFromText("<Cfg/>");
    // Both the parent and the new element carry predicates, so the parent's attribute has to be
    // set as well: Group gets id="1" before Item goes into it.
    ASSERT_TRUE(p->CreateDataContentNode("//Cfg/Group[@id='1']/Item[@Name='a']")) << p->GetLastError();
    EXPECT_EQ("<Cfg><Group id=\"1\"><Item Name=\"a\"/></Group></Cfg>", Xml(*p));
}

TEST_F(FullFunctionXMLDataWrapperTest, SetsEveryAttributeOfThePredicate)
{
    FullWrapper p = FullFromText("<Cfg/>");
    // The predicate mixes both quote kinds, joins its tests with "and", and has blanks after the @
    // and around the equals sign; the last attribute still has to be named plain "kind", with the
    // value "k".
    ASSERT_TRUE(p->CreateDataContentNode("//Cfg/Item[@id='5' and @type=\"x\" and @ kind = 'k']"))
        << p->GetLastError();
    EXPECT_EQ("5", Eval(*p, "//Cfg/Item/@id"));
    EXPECT_EQ("x", Eval(*p, "//Cfg/Item/@type"));
    EXPECT_EQ("k", Eval(*p, "//Cfg/Item/@kind"));
}

// Each value is written in the path as XPath writes it; the element gets exactly the value,
// and a second call finds it instead of creating another.
TEST_F(FullFunctionXMLDataWrapperTest, AttributeValuesKeepQuotesAndPathCharacters)
{
    struct Case
    {
        const char* szLiteral;
        const char* szValue;
    };
    // A value holding both quote kinds cannot be written as one XPath 1.0 literal, hence concat:
    // 'it', then "'", then 's "x"' join to it's "x". The other rows hold characters that mean
    // something in a path, such as the slash, the equals sign and the brackets, and have to stay
    // part of the value.
    const Case cases[] = {
        {"\"O'Brien\"", "O'Brien"},
        {"'say \"hi\"'", "say \"hi\""},
        {"concat('it', \"'\", 's \"x\"')", "it's \"x\""},
        {"'a/b'", "a/b"},
        {"'x=y'", "x=y"},
        {"'[1]'", "[1]"},
        {"'@home'", "@home"},
    };
    for (const Case& c : cases)
    {
        FullWrapper p = FullFromText("<Cfg/>");
        const std::string strPath = std::string("//Cfg/Item[@Name=") + c.szLiteral + "]";
        ASSERT_TRUE(p->CreateDataContentNode(strPath.c_str())) << strPath << ": " << p->GetLastError();
        // The same path again has to match what the first call made; a value stored with its
        // quotes or cut at a slash would not match, and a second Item would appear.
        ASSERT_TRUE(p->CreateDataContentNode(strPath.c_str())) << strPath;
        EXPECT_EQ("1", Eval(*p, "count(//Cfg/Item)")) << strPath;
        // The count of Items misses an element of another name; counting all children of Cfg also
        // catches one made from a piece of the value, such as the part after the slash in 'a/b'.
        EXPECT_EQ("1", Eval(*p, "count(//Cfg/*)")) << strPath;
        EXPECT_EQ(c.szValue, Eval(*p, "//Cfg/Item/@Name")) << strPath;
    }
}

TEST_F(FullFunctionXMLDataWrapperTest, RefusedPathsAndTheirErrors)
{
    struct Case
    {
        const char* szPath;
        const char* szError; // null: the last error stays as it was
        bool bResult;
    };
    // An empty expected error differs from a null one: "//Cfg" already exists, so the call
    // succeeds and clears the last error, while the first two paths fail and leave it alone.
    // "Item" names no parent step and is refused although the document could hold such an element.
    const Case cases[] = {
        {"", nullptr, false},
        {"/Cfg", nullptr, false},
        {"//Cfg", "", true},
        {"//Nope", "Invalid XPath Query", false},
        {"Item", "Invalid XPath Query", false},
        {"Cfg/Item[Sub/@x='1']", "Sub Elements in Query String not supported", false},
        {"Missing/Item", "Invalid XPath Query - Root Node is Not Correct", false},
    };
    for (const Case& c : cases)
    {
        FullWrapper p = FullFromText("<Cfg/>");
        // The marker tells a call that leaves the last error alone from one that clears it; on a
        // fresh wrapper the two could look the same.
        p->SetLastError("earlier");
        EXPECT_EQ(c.bResult, p->CreateDataContentNode(c.szPath)) << c.szPath;
        EXPECT_EQ(c.szError != nullptr ? c.szError : "earlier", std::string(p->GetLastError())) << c.szPath;
        // Holds for the successful row too: finding an element that is already there must not
        // change the document.
        EXPECT_EQ("<Cfg/>", Xml(*p)) << c.szPath;
    }
}

TEST_F(FullFunctionXMLDataWrapperTest, ReadOnlyWrapperCreatesNothing)
{
    // With the flag true the text still loads, as the next line requires; only the later change is
    // refused, with its own error text.
    FullWrapper p(Factory().GetNewFullFunctionXMLDataWrapper("<Cfg/>", true));
    ASSERT_TRUE(p->Loaded());
    EXPECT_FALSE(p->CreateDataContentNode("//Cfg/Item[@Name='a']"));
    EXPECT_EQ("Contained Data is Read Only", std::string(p->GetLastError()));
}

// ---- MergeElement and MergeFromFile ----

TEST_F(FullFunctionXMLDataWrapperTest, MergeElementFollowsTheAttributeRules)
{
    struct Case
    {
        const char* szRow;
        const char* szBase;
        const char* szMerge;
        const char* szPath;
        bool bResult;
        const char* szExpected;
    };
    // Two rules meet here. An element without attributes keeps the base's content and only gains
    // what is missing: Sound stays "on" and Volume 7 is added. An element with attributes is
    // replaced whole by the merged one: Speed 1 becomes 2. The result is false when nothing was
    // taken over, as for the Title that is already present.
    const Case cases[] = {
        {"no attributes, a child merged", "<Cfg><Options><Sound>on</Sound></Options></Cfg>",
         "<Options><Sound>off</Sound><Volume>7</Volume></Options>", "//Cfg/Options", true,
         "<Cfg><Options><Sound>on</Sound><Volume>7</Volume></Options></Cfg>"},
        {"no attributes, present", "<Cfg><Title>Base</Title></Cfg>", "<Title>File</Title>", "//Cfg/Title", false,
         "<Cfg><Title>Base</Title></Cfg>"},
        {"no attributes, missing", "<Cfg/>", "<Title>File</Title>", "//Cfg/Title", true,
         "<Cfg><Title>File</Title></Cfg>"},
        {"attributes, present", "<Cfg><Device Name=\"P\"><Speed>1</Speed></Device><Device Name=\"Q\"/></Cfg>",
         "<Device Name=\"P\"><Speed>2</Speed></Device>", "//Cfg/Device[@Name='P']", true,
         "<Cfg><Device Name=\"P\"><Speed>2</Speed></Device><Device Name=\"Q\"/></Cfg>"},
        {"attributes, missing", "<Cfg/>", "<Lane Id=\"7\">open</Lane>", "//Cfg/Lane[@Id='7']", true,
         "<Cfg><Lane Id=\"7\">open</Lane></Cfg>"},
        {"attributes, a child merged", "<Cfg><Device Name=\"S\"><Speed>1</Speed></Device></Cfg>",
         "<Device Name=\"S\"><Speed>3</Speed><Mode>fast</Mode></Device>", "//Cfg/Device[@Name='S']", true,
         "<Cfg><Device Name=\"S\"><Speed>3</Speed><Mode>fast</Mode></Device></Cfg>"},
        {"a missing group: made plain, its children copied in", "<Cfg/>",
         "<Cfg><Group><Item Id=\"1\">a</Item><Note>n</Note></Group></Cfg>", "//Cfg", true,
         "<Cfg><Group><Item Id=\"1\">a</Item><Note>n</Note></Group></Cfg>"},
        {"found by its attributes among more, replaced by the merged ones only",
         "<Cfg><Device Name=\"P\" Port=\"1\">x</Device><Device Name=\"Q\"/></Cfg>",
         "<Cfg><Device Name=\"Q\">y</Device><Device Name=\"P\">z</Device></Cfg>", "//Cfg", true,
         "<Cfg><Device Name=\"P\">z</Device><Device Name=\"Q\">y</Device></Cfg>"},
        {"the first of two that match is replaced",
         "<Cfg><D N=\"a\">1</D><D N=\"a\">2</D></Cfg>", "<Cfg><D N=\"a\">3</D></Cfg>", "//Cfg", true,
         "<Cfg><D N=\"a\">3</D><D N=\"a\">2</D></Cfg>"},
    };
    for (const Case& c : cases)
    {
        FullWrapper p = FullFromText(c.szBase);
        Wrapper pMerge = FromText(c.szMerge);
        // The merged node still belongs to pMerge, so pMerge has to live through the call; its
        // text is compared afterwards to show that nodes were copied and not moved out of it.
        EXPECT_EQ(c.bResult, p->MergeElement(c.szPath, pMerge->GetRawDOM(TRUE, false))) << c.szRow;
        EXPECT_EQ(c.szExpected, Xml(*p)) << c.szRow;
        EXPECT_EQ(c.szMerge, Xml(*pMerge)) << c.szRow << ": the merged element is only read";
    }
}

TEST_F(FullFunctionXMLDataWrapperTest, MergeFromFileAppliesEveryRuleToAFile)
{
    // This wrapper starts empty and gets its document from Load, so the base comes from a file
    // just as the update does.
    FullWrapper p(Factory().GetNewFullFunctionXMLDataWrapper());
    ASSERT_TRUE(p->Load(DataFile("i2_merge_base.xml").c_str())) << p->GetLastError();

    EXPECT_TRUE(p->MergeFromFile(DataFile("i2_merge_update.xml").c_str())) << p->GetLastError();

    EXPECT_EQ("Base title", Eval(*p, "//Cfg/Title"));
    EXPECT_EQ("on", Eval(*p, "//Cfg/Options/Sound"));
    EXPECT_EQ("7", Eval(*p, "//Cfg/Options/Volume"));
    EXPECT_EQ("x", Eval(*p, "//Cfg/Footer/Line"));
    EXPECT_EQ("open", Eval(*p, "//Cfg/Lane[@Id='7']"));
    EXPECT_EQ("38400", Eval(*p, "//Cfg/Device[@Name='Printer']/Speed"));
    EXPECT_EQ("fast", Eval(*p, "//Cfg/Device[@Name='Scanner']/Mode"));
    EXPECT_EQ("1", Eval(*p, "//Cfg/Device[@Name='Drawer']/Speed"));
    // The name holds an apostrophe, so the XPath literal needs double quotes. The Note below has
    // both kinds in its attribute and is therefore found by element name alone.
    EXPECT_EQ("2", Eval(*p, "//Cfg/Owner[@Name=\"O'Brien\"]/Id"));
    EXPECT_EQ("3", Eval(*p, "//Cfg/Note/Id"));
    EXPECT_EQ("say \"hi\" to O'Brien", Eval(*p, "//Cfg/Note/@Text"));
    // Elements found by their attributes are replaced, never doubled.
    EXPECT_EQ("3", Eval(*p, "count(//Cfg/Device)"));
    EXPECT_EQ("1", Eval(*p, "count(//Cfg/Owner)"));
    EXPECT_EQ("1", Eval(*p, "count(//Cfg/Note)"));
    EXPECT_EQ("1", Eval(*p, "count(//Cfg/Lane)"));

    // Merging the same file again changes nothing that it already holds.
    const std::string strMerged = Xml(*p);
    // Only the document is compared, not the returned value. Elements with attributes are replaced
    // by equal copies, so the text stays the same even where the merge does work.
    p->MergeFromFile(DataFile("i2_merge_update.xml").c_str());
    EXPECT_EQ(strMerged, Xml(*p));
}

TEST_F(FullFunctionXMLDataWrapperTest, MergeFromAMissingFileChangesNothing)
{
    FullWrapper p = FullFromText("<Cfg/>");
    // Nothing in this test writes this file, so the load of the file to merge fails before the
    // document is touched.
    EXPECT_FALSE(p->MergeFromFile((TempFolder() / "missing.xml").c_str()));
    EXPECT_EQ("<Cfg/>", Xml(*p));
}

// ---- InsertKeyedList ----

TEST_F(FullFunctionXMLDataWrapperTest, KeyedTextsBecomeElementsInKeyOrder)
{
    FullWrapper p = FullFromText("<Cfg/>");
    ZelkQuor::SyncMap<zelkString, zelkString> map;
    // The keys are set out of order on purpose: Blue goes in first, yet Amber has to come first in
    // the document. Grey has an empty text and gets no element in this call.
    map.setValue("Blue", "2");
    map.setValue("Amber", "1");
    map.setValue("Grey", "");
    EXPECT_TRUE(p->InsertKeyedList("//Cfg/Colours", FALSE, map)) << p->GetLastError();
    EXPECT_EQ("<Cfg><Colours><Amber>1</Amber><Blue>2</Blue></Colours></Cfg>", Xml(*p));
    EXPECT_EQ(3u, map.m_map.size()) << "the map is not changed";

    ZelkQuor::SyncMap<zelkString, zelkString> empty;
    // An empty map counts as a failure even though the parent Colours already exists; BulkInsert
    // answers true for an empty list.
    EXPECT_FALSE(p->InsertKeyedList("//Cfg/Colours", TRUE, empty));
}

TEST_F(FullFunctionXMLDataWrapperTest, KeyedWrappersAreCopiedUnderTheirKeys)
{
    FullWrapper p = FullFromText("<Cfg/>");
    FullWrapper pFirst = FullFromText("<A>1</A>");
    FullWrapper pUnloaded(Factory().GetNewFullFunctionXMLDataWrapper());
    // The map holds plain pointers and owns nothing; pFirst and pUnloaded keep the wrappers alive
    // until the insert is done.
    ZelkQuor::SyncMap<zelkString, FullFunctionXMLDataWrapper*> map;
    map.setValue("First", pFirst.get());
    map.setValue("Second", nullptr);
    map.setValue("Third", pUnloaded.get());
    map.setValue("", pFirst.get());
    // Three of the four entries are passed over: the null pointer, the wrapper without a document
    // and the empty key, which could not name an element. The call still succeeds, and the root
    // element A of the first document is copied whole below an element named after its key.
    EXPECT_TRUE(p->InsertKeyedList("//Cfg/List", TRUE, map)) << p->GetLastError();
    EXPECT_EQ("<Cfg><List><First><A>1</A></First></List></Cfg>", Xml(*p));
    EXPECT_EQ("<A>1</A>", Xml(*pFirst));
}

TEST_F(FullFunctionXMLDataWrapperTest, KeyedListWithoutAParentFails)
{
    FullWrapper p = FullFromText("<Cfg/>");
    ZelkQuor::SyncMap<zelkString, zelkString> map;
    map.setValue("Amber", "1");
    // The relative path begins with a step that is not in the document, so there is no place to
    // create the parent from; the document has to stay as it was.
    EXPECT_FALSE(p->InsertKeyedList("Missing/List", TRUE, map));
    EXPECT_EQ("InsertKeyedList: Cannot Find or create Parent node", std::string(p->GetLastError()));
    EXPECT_EQ("<Cfg/>", Xml(*p));
}

// Another thread changes the map all the time; every element still holds its own key's value.
TEST_F(FullFunctionXMLDataWrapperTest, KeyedListPairsEachKeyWithItsOwnValue)
{
    // The ten even keys K0 to K18 are set before the thread starts and never removed, so the map
    // is never empty and each insert below has to succeed.
    ZelkQuor::SyncMap<zelkString, zelkString> map;
    for (int i = 0; i < 20; i += 2)
        map.setValue(zelkString("K" + std::to_string(i)), zelkString("V" + std::to_string(i)));
    std::atomic<bool> bStop{false};
    std::thread changer([&] {
        for (int n = 0; !bStop; ++n)
        {
            // Gives the odd keys only: n = 0 makes K1 and n = 9 makes K19, then it starts over. In
            // each run of 20 steps the first ten set these keys and the next ten remove them, so
            // the map's size and the neighbours of every key keep changing during the inserts.
            const std::string strKey = "K" + std::to_string(1 + 2 * (n % 10));
            if (n % 20 < 10)
                map.setValue(zelkString(strKey), zelkString("V" + strKey.substr(1)));
            else
                map.remove(zelkString(strKey));
        }
    });
    for (int nRound = 0; nRound < 100; ++nRound)
    {
        FullWrapper p = FullFromText("<Cfg/>");
        ASSERT_TRUE(p->InsertKeyedList("//Cfg/List", TRUE, map));
        // Counts the elements whose name and text differ after their first letter. K7 holding V7
        // compares "7" with "7" and is not counted; K7 holding V8, from keys and values read at
        // different moments, would be.
        EXPECT_EQ("0", Eval(*p, "count(//List/*[substring(name(), 2) != substring(., 2)])")) << Xml(*p);
    }
    // The flag has to be set before the join, since the thread's loop ends on nothing else; the
    // join has to come before the map and the flag it uses go out of scope.
    bStop = true;
    changer.join();
}

// ---- BulkInsert ----

TEST_F(FullFunctionXMLDataWrapperTest, BulkInsertCopiesLoadedDocumentsInOrder)
{
    FullWrapper p = FullFromText("<Cfg/>");
    Wrapper pA = FromText("<A>1</A>");
    Wrapper pB = FromText("<B/>");
    Wrapper pUnloaded(Factory().GetNewXMLDataWrapper());
    // The null pointer and the unloaded wrapper stand between the two good ones, so skipping them
    // must neither end the copying nor disturb the order of A and B.
    std::vector<XMLDataWrapper*> vData = {pA.get(), nullptr, pUnloaded.get(), pB.get()};
    EXPECT_TRUE(p->BulkInsert("//Cfg/Items", vData)) << p->GetLastError();
    EXPECT_EQ("<Cfg><Items><A>1</A><B/></Items></Cfg>", Xml(*p));
    EXPECT_EQ("1", Eval(*p, "//Cfg/Items/A")) << "the Xalan view shows the copies";

    std::vector<XMLDataWrapper*> vEmpty;
    // Nothing to insert is a success here, and the Items made by the first call remain as they
    // are.
    EXPECT_TRUE(p->BulkInsert("//Cfg/Items", vEmpty));
    EXPECT_EQ("<Cfg><Items><A>1</A><B/></Items></Cfg>", Xml(*p));
}

TEST_F(FullFunctionXMLDataWrapperTest, BulkInsertOfFullWrappersAndUnderTheRoot)
{
    FullWrapper p = FullFromText("<Cfg><Old/></Cfg>");
    FullWrapper pA = FullFromText("<A/>");
    std::vector<FullFunctionXMLDataWrapper*> vData = {nullptr, pA.get()};
    // An empty path means the root element itself, and the copies go behind the children it
    // already has.
    EXPECT_TRUE(p->BulkInsert("", vData));
    EXPECT_EQ("<Cfg><Old/><A/></Cfg>", Xml(*p));
}

TEST_F(FullFunctionXMLDataWrapperTest, BulkInsertWithoutAParentTellsWhy)
{
    FullWrapper p = FullFromText("<Cfg/>");
    Wrapper pA = FromText("<A/>");
    std::vector<XMLDataWrapper*> vData = {pA.get()};
    EXPECT_FALSE(p->BulkInsert("Missing/Items", vData));
    // The text after the colon is the error CreateDataContentNode gives for such a path, put
    // behind the insert's own message.
    EXPECT_EQ("Could Not Create Parent Node: Invalid XPath Query - Root Node is Not Correct",
              std::string(p->GetLastError()));
}

// ---- Clone ----

TEST_F(FullFunctionXMLDataWrapperTest, CloneIsAnIndependentFullFunctionCopy)
{
    FullWrapper p = FullFromText("<Cfg><Item>1</Item></Cfg>");
    p->SetDataAccessQuery("//Cfg");
    // One pass for each form of Clone. The cast is needed because the list's element type cannot
    // be deduced from a bare nullptr next to a string literal.
    for (const char* szName : {static_cast<const char*>(nullptr), "ignored"})
    {
        Wrapper pCopy(szName == nullptr ? p->Clone() : p->Clone(szName));
        ASSERT_NE(nullptr, pCopy);
        // The copy is held as the base type, so only the cast shows that it kept the full-function
        // type.
        FullFunctionXMLDataWrapper* pFull = dynamic_cast<FullFunctionXMLDataWrapper*>(pCopy.get());
        ASSERT_NE(nullptr, pFull);
        EXPECT_EQ(Xml(*p), Xml(*pCopy));
        EXPECT_EQ("//Cfg", std::string(pCopy->GetDataAccessQuery()));
        // The name passed to the second form does not become the source file: both forms give
        // "Clone".
        EXPECT_EQ("Clone", std::string(pCopy->GetSourceFile()));
        // Changing the copy and then reading the original shows that the two share no nodes.
        ASSERT_TRUE(pFull->CreateDataContentNode("//Cfg/New"));
        EXPECT_EQ("<Cfg><Item>1</Item></Cfg>", Xml(*p));
    }
}

TEST_F(FullFunctionXMLDataWrapperTest, CloneOfAReadOnlyOrEmptyWrapperIsNull)
{
    FullWrapper pReadOnly(Factory().GetNewFullFunctionXMLDataWrapper("<Cfg/>", true));
    // A read-only wrapper gives no clone even though it holds a document; the empty one below has
    // nothing to copy.
    EXPECT_EQ(nullptr, pReadOnly->Clone());
    FullWrapper pEmpty(Factory().GetNewFullFunctionXMLDataWrapper());
    EXPECT_EQ(nullptr, pEmpty->Clone());
}

// ---- Creators ----

TEST_F(FullFunctionXMLDataWrapperTest, EveryCreatorMakesAFullFunctionWrapper)
{
    const char szXML[] = "<Cfg>1</Cfg>";
    Wrapper pSource = FromText(szXML);
    // The size less one leaves out the literal's terminating null, so the wrapper is given the 12
    // bytes of the XML only.
    std::vector<unsigned char> vBytes(szXML, szXML + sizeof(szXML) - 1);
    ThesselFactory& factory = Factory();
    struct Case
    {
        const char* szForm;
        FullFunctionXMLDataWrapper* pWrapper;
        bool bLoaded;
        bool bReadOnly;
    };
    // All five wrappers are made while this table is filled, before the loop starts, and the rows
    // hold them as plain pointers.
    const Case cases[] = {
        {"empty", factory.GetNewFullFunctionXMLDataWrapper(), false, false},
        {"read-only, no template", factory.GetNewFullFunctionXMLDataWrapper(true, ""), false, true},
        {"bytes", factory.GetNewFullFunctionXMLDataWrapper(vBytes.data(), static_cast<int>(vBytes.size())), true,
         false},
        {"text", factory.GetNewFullFunctionXMLDataWrapper(szXML, false), true, false},
        {"node", factory.GetNewFullFunctionXMLDataWrapper(pSource->GetRawDOM(TRUE, false)), true, false},
    };
    for (const Case& c : cases)
    {
        // Takes over the row's wrapper. The loop goes on after a failed row instead of ending the
        // test, because the wrappers of later rows get their owner only when their turn comes.
        FullWrapper p(c.pWrapper);
        EXPECT_NE(nullptr, p) << c.szForm;
        if (!p)
            continue;
        // Loaded gives a BOOL, and comparing it with FALSE turns it into a bool that can be set
        // against the table's value.
        EXPECT_EQ(c.bLoaded, p->Loaded() != FALSE) << c.szForm;
        EXPECT_EQ(c.bReadOnly, p->GetReadOnly()) << c.szForm;
        if (c.bLoaded)
        {
            EXPECT_EQ(szXML, Xml(*p)) << c.szForm;
        }
    }
}

} // namespace

namespace
{

// An option document of nOptions entries; bOverlay gives every second one a new value and
// as many again that the base lacks.
std::string OptionDocument(int nOptions, bool bOverlay)
{
    std::string strXML = "<BehavioralConfigValues>";
    for (int i = 0; i < nOptions; ++i)
    {
        // The overlay leaves out the odd options. With nOptions = 4 the base holds Option0 to
        // Option3, and the overlay holds Option0 and Option2 as "changed" plus Added0 and Added1,
        // so the merge gives 4 + 2 = 6 entries.
        if (bOverlay && i % 2 == 1)
            continue;
        strXML += "<Config Name=\"Option" + std::to_string(i) + "\"><Value>" + (bOverlay ? "changed" : "base") +
                  "</Value></Config>";
    }
    // The overlay flag is part of the loop's condition, so a base document gets no added entries
    // at all.
    for (int i = 0; bOverlay && i < nOptions / 2; ++i)
        strXML += "<Config Name=\"Added" + std::to_string(i) + "\"><Value>new</Value></Config>";
    return strXML + "</BehavioralConfigValues>";
}

} // namespace

// A merge walks the document instead of querying each element's path and rebuilding the
// view after each change: eight times the options take about eight times as long, not 64.
TEST_F(FullFunctionXMLDataWrapperTest, MergingAnOptionFileGrowsLinearlyWithItsOptions)
{
    // The merge runs on this thread and is timed by its processor time.
    auto fastestMerge = [this](int nOptions) {
        const std::filesystem::path file = TempFolder() / ("overlay" + std::to_string(nOptions) + ".xml");
        WriteFile(file, OptionDocument(nOptions, true));
        const std::string strBase = OptionDocument(nOptions, false);
        // The fastest of three runs counts, since interruptions can only make a run slower; the
        // highest double lets the first run replace it.
        double fastest = std::numeric_limits<double>::max();
        for (int nRun = 0; nRun < 3; ++nRun)
        {
            // Each run needs a fresh base, as a merged one would already hold the added options.
            // It is parsed before the clock starts, so only the merge, including its reading of
            // the file, is timed.
            FullWrapper p = FullFromText(strBase.c_str());
            const double start = ThreadProcessorSeconds();
            EXPECT_TRUE(p->MergeFromFile(file.c_str())) << p->GetLastError();
            fastest = std::min(fastest, ThreadProcessorSeconds() - start);
            // 500 options give 750 entries and 4000 give 6000: changed options are replaced in
            // place, and only the added ones raise the count.
            EXPECT_EQ(std::to_string(nOptions + nOptions / 2), Eval(*p, "count(/BehavioralConfigValues/Config)"));
            EXPECT_EQ("changed", Eval(*p, "/BehavioralConfigValues/Config[@Name='Option0']/Value"));
            EXPECT_EQ("base", Eval(*p, "/BehavioralConfigValues/Config[@Name='Option1']/Value"));
            // The last entry is an added one, so new elements go to the end of the list.
            EXPECT_EQ("new", Eval(*p, "/BehavioralConfigValues/Config[last()]/Value"));
        }
        return fastest;
    };
    const double dSmall = fastestMerge(500);
    // Eight times the first size, which makes linear growth show as a factor of about 8.
    const double dLarge = fastestMerge(4000);
    // Linear is 8; the old merge gave about 64. The slack is for a loaded machine.
    EXPECT_LT(dLarge, 24 * dSmall + 0.05) << "500 options: " << dSmall << " s, 4000: " << dLarge << " s";
    std::printf("merge of 500 options %.4f s, of 4000 %.4f s\n", dSmall, dLarge);
}

// Texts every loader reads alike: a parser warning (an encoding declared against the one
// the bytes show) is traced, not a refusal, in the writable, byte and read-only loads and in
// an option file's merge; a UTF-8 byte-order mark without a declaration goes in memory as
// it does in a file.
TEST_F(FullFunctionXMLDataWrapperTest, WarningsAndAByteOrderMarkLoadInEveryLoader)
{
    // Each byte-order mark is written as hex escapes, and the "<" after it ends the last one; a
    // hex digit there would be read as part of the escape. In the first row the bytes are plain
    // one-byte characters although the declaration names UTF-16.
    const struct
    {
        const char* szWhat;
        std::string strXML;
    } cases[] = {
        {"UTF-8 declared UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Cfg><A>1</A></Cfg>"},
        {"a byte-order mark, no declaration", "\xEF\xBB\xBF<Cfg><A>1</A></Cfg>"},
        {"a byte-order mark and a declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><Cfg><A>1</A></Cfg>"},
    };
    for (const auto& c : cases)
    {
        const std::filesystem::path file = TempFolder() / "texts.xml";
        WriteFile(file, c.strXML);
        for (bool bReadOnly : {false, true})
        {
            const std::string strWhat = std::string(c.szWhat) + (bReadOnly ? " (read-only)" : " (writable)");
            Wrapper pText(Factory().GetNewXMLDataWrapper(c.strXML.c_str(), bReadOnly));
            EXPECT_TRUE(pText->Loaded()) << strWhat << " from text: " << pText->GetLastError();
            EXPECT_EQ("1", Eval(*pText, "/Cfg/A")) << strWhat << " from text";
            // A read-only wrapper made without a document can still be filled by Load; the flag
            // bars changes, not loading.
            Wrapper pFile(Factory().GetNewXMLDataWrapper(bReadOnly, ""));
            EXPECT_TRUE(pFile->Load(file.c_str())) << strWhat << " from a file: " << pFile->GetLastError();
            EXPECT_EQ("1", Eval(*pFile, "/Cfg/A")) << strWhat << " from a file";
        }
        // The byte creator takes a pointer to writable bytes and the table is const, so it gets a
        // copy.
        std::string strBytes = c.strXML;
        Wrapper pBytes(Factory().GetNewXMLDataWrapper(reinterpret_cast<LPBYTE>(&strBytes[0]),
                                                      static_cast<int>(strBytes.size())));
        EXPECT_TRUE(pBytes->Loaded()) << c.szWhat << " from bytes: " << pBytes->GetLastError();
        EXPECT_EQ("1", Eval(*pBytes, "/Cfg/A")) << c.szWhat << " from bytes";
        FullWrapper pMerged = FullFromText("<Cfg><B>2</B></Cfg>");
        EXPECT_TRUE(pMerged->MergeFromFile(file.c_str())) << c.szWhat << ": " << pMerged->GetLastError();
        // A is missing from the base and has no attributes, so the merge adds it behind B, which
        // shows that the file was really read despite the warning or the mark.
        EXPECT_EQ("<Cfg><B>2</B><A>1</A></Cfg>", Xml(*pMerged)) << c.szWhat;
    }
}

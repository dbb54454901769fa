/*
 * Checks how a DataStorageContainer is built, changed by path, saved to its file, grouped, cloned
 * and changed from outside through UpdatePersisted. Most tests take a container from FromText,
 * which has no file, or from FromNewFile, which ties it to one, and switch auto-persist on where
 * saving matters. They then compare the document in memory (Xml) or the text a save would write
 * (Saved) with what ReadFile finds on disk. Failing saves are forced with FileSizeLimit, and the
 * thread tests rely on the container's own locking, as they add none.
 */
#include "DataStorageContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "XMLWrapperTestFixture.h"

namespace
{

typedef std::unique_ptr<DataStorageContainer> StorageContainer;

class DataStorageContainerTest : public XMLWrapperTestFixture
{
protected:
    // Hides the fixture's function of the same name, so tests that want a plain wrapper call
    // XMLWrapperTestFixture::FromText. The false passed to the factory keeps the container
    // writable.
    static StorageContainer FromText(const char* szName, const char* szXML)
    {
        StorageContainer p(Factory().GetNewDataStorageContainer(szName, szXML, false));
        EXPECT_TRUE(p && p->Valid()) << szXML;
        return p;
    }

    // A container loaded from a new file holding szXML, saving to that file.
    StorageContainer FromNewFile(const char* szXML, std::filesystem::path& file)
    {
        // The path goes back to the caller, who reads the file later to see what was saved.
        // Auto-persist is still off on return, so a test that expects saves has to switch it on.
        file = TempFolder() / "Cart.xml";
        WriteFile(file, szXML);
        StorageContainer p(Factory().GetNewDataStorageContainer(false, "Cart"));
        EXPECT_TRUE(p->Load(file.c_str())) << p->GetLastError();
        return p;
    }

    static std::string Xml(XMLDataWrapper& wrapper) { return wrapper.GetContainedXML(TRUE, false); }

    // The markup inside the node at the query, without the node's own tags (attribute order
    // is the DOM's own, so attributes are read by path).
    static std::string Inner(XMLDataWrapper& wrapper, const char* szQuery)
    {
        // The read below has no query of its own and works on the node selected here, so the
        // wrapper's active node is changed by this call.
        EXPECT_TRUE(wrapper.SelectNode(szQuery, TRUE)) << szQuery;
        return wrapper.GetBinaryXML(FALSE, false);
    }

    // What SaveContents writes for the document.
    static std::string Saved(XMLDataWrapper& wrapper) { return wrapper.GetBinaryXML(TRUE, true); }
};

// While it lives, files of this process cannot grow beyond nBytes: a write past that fails
// with EFBIG instead of raising SIGXFSZ. Root is not exempt, unlike with permissions.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, not just for the container, so keep the scope down to
    // the calls that are meant to fail.
    explicit FileSizeLimit(rlim_t nBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Comes before the limit is lowered, because the default action of SIGXFSZ ends the
        // process at the first write that is too long.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit drops. The hard limit keeps its value, which lets the destructor
        // raise the soft one again without privileges.
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes up first, so no write can meet the low
    // limit with the old signal handling back in place.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler = SIG_DFL;
};

// ---- Construction ----

TEST_F(DataStorageContainerTest, AutoCreateMakesAnEmptyRootNamedAfterTheContainer)
{
    struct Case
    {
        const char* szName;
        const char* szXML;
    };
    // An empty name still needs a root element, which is then called Root, while GetContainerName
    // goes on returning the empty name.
    for (const Case& c : {Case{"Cart", "<Cart/>"}, Case{"", "<Root/>"}})
    {
        StorageContainer p(Factory().GetNewDataStorageContainer(true, c.szName));
        ASSERT_TRUE(p->Valid()) << c.szName;
        EXPECT_EQ(c.szXML, Xml(*p));
        EXPECT_EQ(c.szName, std::string(p->GetContainerName()));
        EXPECT_FALSE(p->GetAutoPersist());
    }
    // Without auto-create there is no document until something is loaded, but the name is known
    // from the start.
    StorageContainer pNotLoaded(Factory().GetNewDataStorageContainer(false, "Cart"));
    EXPECT_FALSE(pNotLoaded->Valid());
    EXPECT_EQ("Cart", std::string(pNotLoaded->GetContainerName()));
}

TEST_F(DataStorageContainerTest, EveryCreatorKeepsTheNameAndLoadsItsInput)
{
    const char szXML[] = "<Cart>1</Cart>";
    Wrapper pSource = XMLWrapperTestFixture::FromText(szXML);
    // The minus 1 drops the terminating zero, so the bytes are the document alone. This needs
    // szXML to be an array: sizeof of a pointer would give the pointer's size.
    std::vector<unsigned char> vBytes(szXML, szXML + sizeof(szXML) - 1);
    ThesselFactory& factory = Factory();
    struct Case
    {
        const char* szForm;
        DataStorageContainer* pContainer;
        const char* szName;
        bool bLoaded;
    };
    // All the containers are made here as raw pointers, and the loop takes ownership of each in
    // turn. Leaving the loop early would leak the rest, which is why its checks are EXPECT and a
    // null is skipped with continue.
    const Case cases[] = {
        {"empty", factory.GetNewDataStorageContainer(), "", false},
        {"auto-load", factory.GetNewDataStorageContainer(true, "Cart"), "Cart", true},
        {"template", factory.GetNewDataStorageContainer("T", true, ""), "T", false},
        {"text", factory.GetNewDataStorageContainer("X", szXML, false), "X", true},
        {"node", factory.GetNewDataStorageContainer("N", pSource->GetRawDOM(TRUE, false)), "N", true},
        {"bytes", factory.GetNewDataStorageContainer("B", vBytes.data(), static_cast<int>(vBytes.size())), "B", true},
    };
    for (const Case& c : cases)
    {
        StorageContainer p(c.pContainer);
        EXPECT_NE(nullptr, p) << c.szForm;
        if (!p)
            continue;
        EXPECT_EQ(c.szName, std::string(p->GetContainerName())) << c.szForm;
        EXPECT_EQ(c.bLoaded, p->Valid()) << c.szForm;
        EXPECT_FALSE(p->GetAutoPersist()) << c.szForm;
    }
}

// ---- Content operations ----

TEST_F(DataStorageContainerTest, SetStrDataContentCreatesTheMissingPath)
{
    StorageContainer p(Factory().GetNewDataStorageContainer(true, "Cart"));
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "5")) << p->GetLastError();
    EXPECT_EQ("<Cart><Total>5</Total></Cart>", Xml(*p));

    // Relative paths go behind the data access query.
    p->SetDataAccessQuery("//Cart");
    // Each missing step is created, and the predicate becomes an attribute: Item[@Id='7'] makes
    // <Item Id="7">, then Price is put inside it. Reading the same path afterwards finds that
    // element.
    EXPECT_TRUE(p->SetStrDataContent("Item[@Id='7']/Price", "1.50")) << p->GetLastError();
    EXPECT_EQ("1.50", std::string(p->GetStrDataContent("Item[@Id='7']/Price")));
    EXPECT_EQ("<Cart><Total>5</Total><Item Id=\"7\"><Price>1.50</Price></Item></Cart>", Xml(*p));
}

TEST_F(DataStorageContainerTest, WriteToAPathThatCannotBeCreatedFails)
{
    StorageContainer p = FromText("Cart", "<Cart/>");
    // Creation starts at the existing root, so a path whose first step does not name the root
    // cannot be built. The document must come out of the refusal unchanged.
    EXPECT_FALSE(p->SetStrDataContent("Missing/Total", "5"));
    EXPECT_EQ("Invalid XPath Query - Root Node is Not Correct", std::string(p->GetLastError()));
    EXPECT_EQ("<Cart/>", Xml(*p));
}

TEST_F(DataStorageContainerTest, ReadsCreateNothing)
{
    StorageContainer p = FromText("Cart", "<Cart><Item>1</Item></Cart>");
    // A missing path reads as empty text here and as a null pointer from GetXMLDataContent, so
    // only the latter tells a missing element from an empty one.
    EXPECT_EQ("", std::string(p->GetStrDataContent("//Cart/Missing")));
    EXPECT_EQ("1", std::string(p->GetStrDataContent("//Cart/Item")));
    Wrapper pCopy(p->GetXMLDataContent("//Cart/Item", false));
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("<Item>1</Item>", Xml(*pCopy));
    EXPECT_EQ(nullptr, p->GetXMLDataContent("//Cart/Missing", false));
    // Checked after both reads of the missing path: a read that created its path, as a write does,
    // would show up here.
    EXPECT_EQ("<Cart><Item>1</Item></Cart>", Xml(*p));
}

TEST_F(DataStorageContainerTest, AppendAndInsertPutElementsUnderTheTarget)
{
    StorageContainer p = FromText("Cart", "<Cart><Items><A/><C/></Items></Cart>");
    Wrapper pB = XMLWrapperTestFixture::FromText("<B/>");
    // The first path is the parent and the second the child before which the copy goes: A, C
    // becomes A, B, C.
    EXPECT_TRUE(p->InsertXMLNode("//Cart/Items", "//Cart/Items/C", pB.get())) << p->GetLastError();
    EXPECT_TRUE(p->AppendStrDataContent("//Cart/Items", "D", "4"));
    Wrapper pE = XMLWrapperTestFixture::FromText("<E/>");
    EXPECT_TRUE(p->AppendXMLDataContent("//Cart/Items", pE.get()));
    EXPECT_EQ("<Cart><Items><A/><B/><C/><D>4</D><E/></Items></Cart>", Xml(*p));

    // A missing reference is not created: the copy goes last.
    EXPECT_TRUE(p->InsertXMLNode("//Cart/Items", "//Cart/Items/Missing", pB.get()));
    EXPECT_EQ("<Cart><Items><A/><B/><C/><D>4</D><E/><B/></Items></Cart>", Xml(*p));
    // The reference A exists here, so it is the null node alone that makes the call fail.
    EXPECT_FALSE(p->InsertXMLNode("//Cart/Items", "//Cart/Items/A", nullptr));
}

TEST_F(DataStorageContainerTest, SetXMLDataContentAppendsOrTakesOverTheTarget)
{
    Wrapper pData = XMLWrapperTestFixture::FromText("<Data a=\"9\"><X/></Data>");
    StorageContainer pSet = FromText("Cart", "<Cart><T a=\"1\" b=\"2\"><Old/></T></Cart>");
    StorageContainer pAppend = FromText("Cart", "<Cart><T a=\"1\" b=\"2\"><Old/></T></Cart>");
    // With false as last argument the call does the same as AppendXMLDataContent: Data goes in as
    // a further child behind Old, and T keeps its own attributes.
    EXPECT_TRUE(pSet->SetXMLDataContent("//Cart/T", pData.get(), false));
    EXPECT_TRUE(pAppend->AppendXMLDataContent("//Cart/T", pData.get()));
    EXPECT_EQ(Xml(*pAppend), Xml(*pSet));
    EXPECT_EQ("<Old/><Data a=\"9\"><X/></Data>", Inner(*pSet, "//Cart/T"));
    EXPECT_EQ("1", std::string(pSet->GetStrDataContent("//Cart/T/@a")));

    StorageContainer pAssume = FromText("Cart", "<Cart><T a=\"1\" b=\"2\"><Old/></T></Cart>");
    // With true, T keeps its name but takes the content of Data: Old gives way to X, attribute a
    // goes from 1 to 9, and b, which Data does not have, stays 2.
    EXPECT_TRUE(pAssume->SetXMLDataContent("//Cart/T", pData.get(), true));
    EXPECT_EQ("<X/>", Inner(*pAssume, "//Cart/T"));
    EXPECT_EQ("9", std::string(pAssume->GetStrDataContent("//Cart/T/@a")));
    EXPECT_EQ("2", std::string(pAssume->GetStrDataContent("//Cart/T/@b")));
}

TEST_F(DataStorageContainerTest, ReadOnlyContainerRefusesToCreateAndSavesNothing)
{
    StorageContainer p(Factory().GetNewDataStorageContainer("Cart", "<Cart/>", true));
    ASSERT_TRUE(p->Valid());
    const std::filesystem::path file = TempFolder() / "Cart.xml";
    // A source file and auto-persist are both set so that a save would have somewhere to go.
    // Without them the missing file at the end would prove nothing.
    p->SetSourceFile(file.c_str());
    p->SetAutoPersist(true);
    EXPECT_FALSE(p->SetStrDataContent("//Cart/Total", "5"));
    EXPECT_EQ("Contained Data is Read Only", std::string(p->GetLastError()));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// ---- Automatic save ----

TEST_F(DataStorageContainerTest, EveryChangeRewritesTheSourceFile)
{
    Wrapper pData = XMLWrapperTestFixture::FromText("<Data><X/></Data>");
    struct Change
    {
        const char* szName;
        std::function<bool(DataStorageContainer&)> change;
    };
    // The starting document has neither Total nor T, so the changes aimed at those have to create
    // their target as well as save. RemoveNode and InsertXMLNode need the Old element that is
    // there.
    const Change changes[] = {
        {"SetStrDataContent", [](DataStorageContainer& c) { return c.SetStrDataContent("//Cart/Total", "5"); }},
        {"AppendStrDataContent",
         [](DataStorageContainer& c) { return c.AppendStrDataContent("//Cart/Items", "Item", "1"); }},
        {"AppendXMLDataContent",
         [&](DataStorageContainer& c) { return c.AppendXMLDataContent("//Cart/Items", pData.get()); }},
        {"SetXMLDataContent", [&](DataStorageContainer& c) { return c.SetXMLDataContent("//Cart/T", pData.get(), true); }},
        {"InsertXMLNode",
         [&](DataStorageContainer& c) { return c.InsertXMLNode("//Cart/Items", "//Cart/Items/Old", pData.get()); }},
        {"RemoveNode", [](DataStorageContainer& c) { return c.RemoveNode("//Cart/Items/Old", TRUE); }},
        {"SetDataInt", [](DataStorageContainer& c) { return c.SetDataInt("//Cart/Total", 9, TRUE); }},
        {"UpdateActiveNode",
         [](DataStorageContainer& c) { return c.SelectNode("//Cart/Items", TRUE) && c.UpdateActiveNode("text"); }},
    };
    for (const Change& change : changes)
    {
        std::filesystem::path file;
        // Each change gets a container and a file of its own, so a save made by one entry cannot
        // hide that the next one saved nothing.
        StorageContainer p = FromNewFile("<Cart><Items><Old/></Items></Cart>", file);
        p->SetAutoPersist(true);
        EXPECT_TRUE(change.change(*p)) << change.szName << ": " << p->GetLastError();
        EXPECT_EQ(Saved(*p), ReadFile(file)) << change.szName;
        // Position 0 means the file starts with the XML declaration, which the text written by
        // FromNewFile does not have.
        EXPECT_EQ(0u, ReadFile(file).find("<?xml")) << change.szName;
    }
}

TEST_F(DataStorageContainerTest, NothingIsWrittenWithoutAutoPersistOrWithoutAChange)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart><Items/></Cart>", file);
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "5"));
    EXPECT_EQ("<Cart><Items/></Cart>", ReadFile(file));

    p->SetAutoPersist(true);
    // With the file gone, any save would bring it back, so its absence shows that the failed
    // removal wrote nothing.
    std::filesystem::remove(file);
    EXPECT_FALSE(p->RemoveNode("//Cart/Missing", TRUE));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(p->RemoveNode("//Cart/Items", TRUE));
    // A save writes the whole document, so the Total that was set while auto-persist was off
    // reaches the file now too.
    EXPECT_EQ(Saved(*p), ReadFile(file));
    EXPECT_EQ(std::string::npos, ReadFile(file).find("Items"));
}

TEST_F(DataStorageContainerTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    std::filesystem::path file;
    // The padding makes the document longer than 200 bytes, so it cannot be written under a limit
    // of 64, whatever the value of Total.
    const std::string strOld = "<Cart><Total>1</Total><Padding>" + std::string(200, 'p') + "</Padding></Cart>";
    StorageContainer p = FromNewFile(strOld.c_str(), file);
    p->SetAutoPersist(true);
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(p->SetStrDataContent("//Cart/Total", "5"));
    }
    // Only the start of the message is compared, so more text may follow it.
    EXPECT_EQ(0u, std::string(p->GetLastError()).find("Cannot Save Contents to File")) << p->GetLastError();
    EXPECT_EQ(strOld, ReadFile(file));
    EXPECT_EQ("5", std::string(p->GetStrDataContent("//Cart/Total"))) << "the change stays in memory";
    // Counts the regular files beside the source file. The one expected is the source file itself.
    size_t nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        nFiles += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1u, nFiles) << "no temporary file is left behind";

    // The next change saves everything again.
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Count", "2")) << p->GetLastError();
    EXPECT_EQ(Saved(*p), ReadFile(file));
}

TEST_F(DataStorageContainerTest, RefreshKeepsTheSaveTarget)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart><Total>1</Total></Cart>", file);
    p->SetAutoPersist(true);
    // The refresh must lose neither the source file nor the auto-persist setting, or the change
    // below would stay in memory only.
    ASSERT_TRUE(p->RefreshDocument()) << p->GetLastError();
    EXPECT_EQ(file.string(), std::string(p->GetSourceFile()));
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "2"));
    EXPECT_EQ(Saved(*p), ReadFile(file));
    EXPECT_NE(std::string::npos, ReadFile(file).find("<Total>2</Total>"));
}

// Changes from several threads never interleave with each other's saves: the file ends as
// the document ends.
TEST_F(DataStorageContainerTest, ConcurrentChangesEachSaveWholeDocuments)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart/>", file);
    p->SetAutoPersist(true);
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < 4; ++nThread)
    {
        // Each thread writes an element of its own, so the last value of each is sure to be 24
        // however the threads take turns. The threads share nothing but the container.
        threads.emplace_back([&p, nThread] {
            const std::string strPath = "//Cart/T" + std::to_string(nThread);
            for (int i = 0; i < 25; ++i)
                EXPECT_TRUE(p->SetStrDataContent(strPath.c_str(), std::to_string(i).c_str()));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int nThread = 0; nThread < 4; ++nThread)
    {
        const std::string strPath = "//Cart/T" + std::to_string(nThread);
        EXPECT_EQ("24", std::string(p->GetStrDataContent(strPath.c_str())));
    }
    // Which of T0 to T3 comes first depends on which thread ran first, so the file is compared
    // with the document in memory and not with a fixed text.
    EXPECT_EQ(Saved(*p), ReadFile(file));
}

// ---- Grouped save ----

TEST_F(DataStorageContainerTest, AGroupSavesItsChangesOnceAtItsOutermostEnd)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart><Total>1</Total></Cart>", file);
    p->SetAutoPersist(true);
    p->BeginGroup();
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "2"));
    // Groups nest: two begins need two ends. The first EndGroup only closes the inner group and
    // returns true, the second writes both changes in one save.
    p->BeginGroup();
    EXPECT_TRUE(p->AppendStrDataContent("//Cart", "Item", "Tea"));
    EXPECT_TRUE(p->EndGroup());
    EXPECT_EQ("<Cart><Total>1</Total></Cart>", ReadFile(file)) << "an inner end saves nothing";
    EXPECT_TRUE(p->EndGroup());
    EXPECT_EQ(Saved(*p), ReadFile(file));
    EXPECT_NE(std::string::npos, ReadFile(file).find("<Total>2</Total>"));
    EXPECT_NE(std::string::npos, ReadFile(file).find("<Item>Tea</Item>"));

    // Without auto-persist a group writes nothing and succeeds; an end without a begin fails.
    p->SetAutoPersist(false);
    p->BeginGroup();
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "3"));
    EXPECT_TRUE(p->EndGroup());
    EXPECT_EQ(std::string::npos, ReadFile(file).find("<Total>3</Total>"));
    // The groups above are all closed, so this end has no begin to match.
    EXPECT_FALSE(p->EndGroup());
}

TEST_F(DataStorageContainerTest, AGroupWhoseSaveFailsRestoresTheDocumentAndTheFile)
{
    std::filesystem::path file;
    const std::string strOld = "<Cart><Total>1</Total><Padding>" + std::string(200, 'p') + "</Padding></Cart>";
    StorageContainer p = FromNewFile(strOld.c_str(), file);
    p->SetAutoPersist(true);
    const std::string strBefore = Xml(*p);
    {
        FileSizeLimit limit(64);
        p->BeginGroup();
        // Both changes succeed under the limit because nothing is written inside a group. The save
        // and its failure come with EndGroup.
        EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "5"));
        EXPECT_TRUE(p->AppendStrDataContent("//Cart", "Item", "Tea"));
        EXPECT_FALSE(p->EndGroup());
    }
    EXPECT_EQ(0u, std::string(p->GetLastError()).find("Cannot Save Contents to File")) << p->GetLastError();
    EXPECT_EQ(strOld, ReadFile(file));
    // This differs from a single change whose save fails, which stays in memory: a failed group
    // takes the document back to what it was at BeginGroup.
    EXPECT_EQ(strBefore, Xml(*p)) << "neither change stays";
    EXPECT_EQ(file.string(), std::string(p->GetSourceFile()));

    // The container goes on as before.
    EXPECT_TRUE(p->SetStrDataContent("//Cart/Total", "6")) << p->GetLastError();
    EXPECT_EQ(Saved(*p), ReadFile(file));
}

// Another thread's reads wait for the group: it sees the document before the group or
// after it, never half of it.
TEST_F(DataStorageContainerTest, OtherThreadsSeeAGroupWholeOrNotAtAll)
{
    std::filesystem::path file;
    // A and B start equal and each group sets both to the same number, so any snapshot in which
    // they differ was taken in the middle of a group.
    StorageContainer p = FromNewFile("<Cart><A>0</A><B>0</B></Cart>", file);
    p->SetAutoPersist(true);
    std::atomic<bool> bStop(false);
    std::atomic<int> nTorn(0);
    std::thread reader([&] {
        while (!bStop)
        {
            // Both values are read from one copy. Two separate reads of the live container could
            // fall on either side of a group and differ although no group was seen half done.
            XMLDataWrapper* pCopy = p->Clone();
            // FALSE leaves out the element's own tags. With them <A>3</A> and <B>3</B> would
            // differ even when the values agree.
            const std::string strA = pCopy->GetContainedXML("//Cart/A", FALSE, false).c_str();
            const std::string strB = pCopy->GetContainedXML("//Cart/B", FALSE, false).c_str();
            if (strA != strB)
                ++nTorn;
            delete pCopy;
        }
    });
    for (int i = 1; i <= 30; ++i)
    {
        p->BeginGroup();
        EXPECT_TRUE(p->SetStrDataContent("//Cart/A", std::to_string(i).c_str()));
        EXPECT_TRUE(p->SetStrDataContent("//Cart/B", std::to_string(i).c_str()));
        EXPECT_TRUE(p->EndGroup());
    }
    // Set before the join, since the reader loops until it sees the flag.
    bStop = true;
    reader.join();
    EXPECT_EQ(0, nTorn.load());
    EXPECT_EQ(Saved(*p), ReadFile(file));
}

// ---- Clone ----

TEST_F(DataStorageContainerTest, CloneCarriesNameSourceAndQueryButNotAutoPersist)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart><Item>1</Item></Cart>", file);
    p->SetDataAccessQuery("//Cart");
    p->SetAutoPersist(true);
    // The null pointer selects Clone without an argument. An empty root name must give the same
    // result: the root and the container name stay as they are.
    for (const char* szRoot : {static_cast<const char*>(nullptr), ""})
    {
        Wrapper pCopy(szRoot == nullptr ? p->Clone() : p->Clone(szRoot));
        // Clone returns a pointer to the base class. The cast shows that the copy is a full
        // container and not just a wrapper.
        DataStorageContainer* pContainer = dynamic_cast<DataStorageContainer*>(pCopy.get());
        ASSERT_NE(nullptr, pContainer);
        EXPECT_EQ("Cart", std::string(pContainer->GetContainerName()));
        EXPECT_EQ(file.string(), std::string(pContainer->GetSourceFile()));
        EXPECT_EQ("//Cart", std::string(pContainer->GetDataAccessQuery()));
        // The copy names the same source file, so with auto-persist on its changes would be
        // written over those of the original.
        EXPECT_FALSE(pContainer->GetAutoPersist());
        EXPECT_EQ(Xml(*p), Xml(*pContainer));
    }
}

TEST_F(DataStorageContainerTest, CloneUnderANewRootCopiesEveryChild)
{
    // The loose text "tail" is there to show that text nodes are copied too, not only elements.
    StorageContainer p = FromText("Cart", "<Cart><Item>1</Item>tail</Cart>");
    p->SetSourceFile("cart.xml");
    Wrapper pCopy(p->Clone("Snapshot"));
    DataStorageContainer* pContainer = dynamic_cast<DataStorageContainer*>(pCopy.get());
    ASSERT_NE(nullptr, pContainer);
    // The new root name also becomes the name of the copy, while the original keeps its own name
    // and root.
    EXPECT_EQ("Snapshot", std::string(pContainer->GetContainerName()));
    EXPECT_EQ("<Snapshot><Item>1</Item>tail</Snapshot>", Xml(*pContainer));
    EXPECT_EQ("1", std::string(pContainer->GetStrDataContent("//Snapshot/Item"))) << "the Xalan view is rebuilt";
    EXPECT_EQ("cart.xml", std::string(pContainer->GetSourceFile()));
    EXPECT_EQ("<Cart><Item>1</Item>tail</Cart>", Xml(*p));
}

// ---- Changes through the container that keeps a file ----

TEST_F(DataStorageContainerTest, UpdatePersistedChangesTheLiveContainerThatKeepsTheFileAndItSaves)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart><Total>1</Total></Cart>", file);
    p->SetAutoPersist(true);
    // Another spelling of the same file.
    const std::filesystem::path other = file.parent_path() / "missing" / ".." / file.filename();
    bool bChanged = false;
    // Two results come back: the return value says whether a container for the file was found and
    // the change was run, and bChanged holds what the change itself returned.
    ASSERT_TRUE(DataStorageContainer::UpdatePersisted(
        other.c_str(), [](DataStorageContainer& c) { return c.SetStrDataContent("//Cart/Seq", "81"); }, bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ("81", std::string(p->GetStrDataContent("//Cart/Seq"))) << "the owner sees the new value";
    EXPECT_EQ(Saved(*p), ReadFile(file));
    // The owner's later change keeps it, and a later update keeps the owner's.
    ASSERT_TRUE(p->SetStrDataContent("//Cart/Total", "2"));
    ASSERT_TRUE(DataStorageContainer::UpdatePersisted(
        file.c_str(), [](DataStorageContainer& c) { return c.SetStrDataContent("//Cart/Seq", "82"); }, bChanged));
    // Seq went from 81 to 82 while Total kept the owner's 2, so both sides worked on one document
    // and neither wrote back an older copy.
    EXPECT_EQ("<Cart><Total>2</Total><Seq>82</Seq></Cart>", Xml(*p));
    EXPECT_EQ(Saved(*p), ReadFile(file));
    // The change's refusal is the caller's result.
    ASSERT_TRUE(DataStorageContainer::UpdatePersisted(
        file.c_str(), [](DataStorageContainer&) { return false; }, bChanged));
    EXPECT_FALSE(bChanged);
}

// A save names the file to the list again only when the source file changed: after a load
// of another file the container is found by that file, not by the one it left.
TEST_F(DataStorageContainerTest, UpdatePersistedFindsTheContainerByTheFileItLoadedLast)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart><Total>1</Total></Cart>", file);
    p->SetAutoPersist(true);
    // This save makes the container known under the first file, the entry that must no longer lead
    // to it after the load below.
    ASSERT_TRUE(p->SetStrDataContent("//Cart/Total", "2"));
    const std::filesystem::path other = file.parent_path() / "Other.xml";
    WriteFile(other, "<Cart><Total>5</Total></Cart>");
    ASSERT_TRUE(p->Load(other.c_str())) << p->GetLastError();
    ASSERT_TRUE(p->SetStrDataContent("//Cart/Total", "6"));
    EXPECT_EQ(Saved(*p), ReadFile(other));

    const auto change = [](DataStorageContainer& c) { return c.SetStrDataContent("//Cart/Seq", "81"); };
    bool bChanged = false;
    // The container is alive and auto-persisted, but it now keeps Other.xml, so asking for the
    // first file finds nobody and the change is not run.
    EXPECT_FALSE(DataStorageContainer::UpdatePersisted(file.c_str(), change, bChanged));
    ASSERT_TRUE(DataStorageContainer::UpdatePersisted(other.c_str(), change, bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ("<Cart><Total>6</Total><Seq>81</Seq></Cart>", Xml(*p));
    EXPECT_EQ(Saved(*p), ReadFile(other));
    EXPECT_EQ(std::string::npos, ReadFile(file).find("Seq")) << "the file left is not written";
}

TEST_F(DataStorageContainerTest, UpdatePersistedRunsNothingWithoutALiveAutoPersistedContainerOfThatFile)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart/>", file);
    int nRuns = 0;
    // Starts as true so that the first case shows the flag being cleared even when no change is
    // run.
    bool bChanged = true;
    const auto change = [&nRuns](DataStorageContainer&) { return ++nRuns > 0; };
    struct Case
    {
        const char* szName;
        std::function<void()> prepare;
        std::filesystem::path path;
    };
    // The cases share one container and run in this order, each building on the state the one
    // before left: auto-persist goes on in the second, is still on for the empty path, goes off in
    // the fourth and on again in the fifth. The last asks for Moved.xml, the file the container
    // named when it was deleted.
    const Case cases[] = {
        {"auto-persist off", [] {}, file},
        {"another file", [&p] { p->SetAutoPersist(true); }, file.parent_path() / "Other.xml"},
        {"empty path", [] {}, std::filesystem::path()},
        {"auto-persist switched off again", [&p] { p->SetAutoPersist(false); }, file},
        {"source file moved elsewhere",
         [&p, &file] {
             p->SetAutoPersist(true);
             p->SetSourceFile((file.parent_path() / "Moved.xml").c_str());
         },
         file},
        {"container deleted", [&p] { p.reset(); }, file.parent_path() / "Moved.xml"},
    };
    for (const Case& c : cases)
    {
        c.prepare();
        EXPECT_FALSE(DataStorageContainer::UpdatePersisted(c.path.c_str(), change, bChanged)) << c.szName;
        EXPECT_FALSE(bChanged) << c.szName;
    }
    // Counted over all the cases, since a change that ran would have raised the number even if the
    // call returned false.
    EXPECT_EQ(0, nRuns);
    EXPECT_EQ("<Cart/>", ReadFile(file));
}

// The owner's thread and another thread write the same file in turn: with the other's values
// going through the owner's container, every last value of both is in memory and in the file.
TEST_F(DataStorageContainerTest, TwoThreadsWritingTheSameFileLoseNeitherValue)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart/>", file);
    p->SetAutoPersist(true);
    const int nRounds = 150;
    // Atomic because both threads may set it. It is read only after the join.
    std::atomic<bool> bFailed{false};
    std::thread other([&] {
        for (int i = 1; i <= nRounds; ++i)
        {
            bool bChanged = false;
            const std::string strValue = std::to_string(i);
            // The first result must be true because the owner stays alive and auto-persisted
            // throughout, and the second because the change itself succeeds.
            if (!DataStorageContainer::UpdatePersisted(
                    file.c_str(),
                    [&strValue](DataStorageContainer& c) { return c.SetStrDataContent("//Cart/Seq", strValue.c_str()); },
                    bChanged) ||
                !bChanged)
                bFailed = true;
        }
    });
    for (int i = 1; i <= nRounds; ++i)
        if (!p->SetStrDataContent("//Cart/Total", std::to_string(i).c_str()))
            bFailed = true;
    other.join();
    EXPECT_FALSE(bFailed);
    const std::string strLast = std::to_string(nRounds);
    EXPECT_EQ(strLast, std::string(p->GetStrDataContent("//Cart/Seq")));
    EXPECT_EQ(strLast, std::string(p->GetStrDataContent("//Cart/Total")));
    // The file is parsed again and checked apart from the memory, since a save based on an older
    // state could leave the memory right and the file without one of the last values.
    Wrapper pFile = XMLWrapperTestFixture::FromText(ReadFile(file).c_str());
    EXPECT_EQ(strLast, std::string(pFile->GetDataStr("//Cart/Seq", TRUE)));
    EXPECT_EQ(strLast, std::string(pFile->GetDataStr("//Cart/Total", TRUE)));
}

// A change in progress keeps the container alive: its destruction waits for the change's end.
TEST_F(DataStorageContainerTest, AContainerDeletedDuringAnUpdateGoesOnlyAfterTheChangeEnds)
{
    std::filesystem::path file;
    StorageContainer p = FromNewFile("<Cart/>", file);
    p->SetAutoPersist(true);
    // Two signals fix the order: inside tells the test that the change is running, and release
    // lets the change go on.
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool bChanged = false;
    auto update = std::async(std::launch::async, [&] {
        return DataStorageContainer::UpdatePersisted(
            file.c_str(),
            [&](DataStorageContainer& c) {
                inside.set_value();
                released.wait();
                return c.SetStrDataContent("//Cart/Seq", "90");
            },
            bChanged);
    });
    // Without this wait the deletion could come before UpdatePersisted had found the container,
    // and no change would be in progress.
    inside.get_future().wait();
    // The pointer leaves its owner so that the other thread can delete it, and the end of the test
    // does not delete it a second time.
    DataStorageContainer* pRaw = p.release();
    auto deleted = std::async(std::launch::async, [pRaw] { delete pRaw; });
    // Still waiting after 50 ms is the expected result, as the change holds the container. A
    // thread that is slow to start gives a timeout too, so a busy machine cannot make this check
    // fail.
    EXPECT_EQ(std::future_status::timeout, deleted.wait_for(std::chrono::milliseconds(50)));
    // Has to come before the two get calls: the change waits for this signal and the deletion
    // waits for the change, so neither would ever return.
    release.set_value();
    EXPECT_TRUE(update.get());
    deleted.get();
    EXPECT_TRUE(bChanged);
    EXPECT_NE(std::string::npos, ReadFile(file).find("<Seq>90</Seq>"));
    bool bAgain = false;
    // The container is gone from the list as well, so the same path finds nothing, although the
    // file still exists.
    EXPECT_FALSE(DataStorageContainer::UpdatePersisted(
        file.c_str(), [](DataStorageContainer&) { return true; }, bAgain));
}

} // namespace

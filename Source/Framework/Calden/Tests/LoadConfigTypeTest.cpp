// The thread load tree: loading by configuration name with a feature overlay, reading its
// entries, duplicate keys, write-back, dumps and copies, and the lists' bookkeeping.
#include "ConfigTypesTestFixture.h"

#include <functional>

namespace ConfigTypesTesting
{
namespace
{

// Child threads and storage containers are interleaved here, and each list counts only its own
// elements: the storage containers are at positions 0, 1 and 2 although Child stands between the
// first two. The two PersistenceModel texts differ only in case, as do the two ThreadPriority
// texts, so exact name matching can be told from loose matching. Two tests share this text and use
// its positions and counts, so an element added or moved here changes both.
const char* const kStorageList = R"(<ThreadChildList UniqueName="Parent">
  <!-- storage before the children, unknown elements and text in between -->
  <DataStorageContainer>
    <StorageName>First</StorageName>
    <StorageName>Second</StorageName>
    <ListContainer>Yes</ListContainer>
    <LoadPath>a.xml</LoadPath>
    <Unknown>ignored</Unknown>
    <LoadPath>b.xml</LoadPath>
  </DataStorageContainer>
  stray text
  <ChildThread UniqueName="Child"><ThreadPriority>PRIORITY_HIGH</ThreadPriority></ChildThread>
  <DataStorageContainer><PersistenceModel>Automatic</PersistenceModel></DataStorageContainer>
  <DataStorageContainer><PersistenceModel>automatic</PersistenceModel></DataStorageContainer>
  <ChildThread UniqueName="Other"><ThreadPriority>priority_high</ThreadPriority></ChildThread>
  <ChildThread UniqueName="Plain"/>
</ThreadChildList>)";

// Collects the keys by walking positions 0 to length - 1, so one comparison of vectors checks the
// order and the number of entries together. Every position below the length has to hold an entry,
// since its pointer is used directly.
std::vector<std::string> ChildNames(ThreadChildListType& list)
{
    std::vector<std::string> vNames;
    for (int i = 0; i < list.GetChildThreadLength(); ++i)
        vNames.push_back(list.GetChildThread(i)->GetUniqueName());
    return vNames;
}

} // namespace

// After the load, the FeatureID of an entry tells which document it came from: "Base" for the
// first and "Lane" for the overlay. The checks on threads, storage containers and the added list
// all build on that.
TEST_F(ConfigTypesTest, LoadConfigReadsItsFirstDocumentAndOverlaysTheFeatureDocument)
{
    // The catalogue comes first because the tree is then given only a name, "LoadConfig", and no
    // path. The returned loader records the documents loaded for that name.
    CatalogueLoader* pLoader = InstallCatalogue({"..\\Config\\Catalogue.xml", "..\\Config\\CatalogueLane.xml"});
    LoadConfigType tree(false);
    tree.InitializeConfig("LoadConfig", nullptr);
    ASSERT_TRUE(tree.Valid()) << Str(tree.GetLastError());
    // The order counts as well as the content: the base has to be loaded before the overlay that
    // is merged onto it. The two catalogue paths are not part of this record.
    EXPECT_EQ((std::vector<std::string>{"..\\Config\\LoadConfig.xml", "..\\Config\\LoadConfigLane.xml"}),
              pLoader->Loaded());

    ThreadChildListType* pRoots = tree.GetThreadChildList("FrameworkLoader");
    ASSERT_NE(nullptr, pRoots);
    // Comparing the whole vector also checks the length, so a DeviceThread held twice after the
    // merge would show up as a fourth name.
    EXPECT_EQ((std::vector<std::string>{"ObjectManager", "TimerThread", "DeviceThread"}), ChildNames(*pRoots));
    ChildThreadType* pDevice = pRoots->GetChildThread("DeviceThread");
    ASSERT_NE(nullptr, pDevice);
    EXPECT_EQ("Lane", Str(pDevice->GetFeatureID()));
    EXPECT_EQ("CreateNewStateDeviceThread", Str(pDevice->GetComponentClassFactory()));
    EXPECT_EQ("MiniLaneItemHandler", Str(pDevice->GetInitializeString()));
    EXPECT_EQ(ThreadPriorityType::PRIORITY_HIGHEST, pDevice->GetThreadPriority().Value());
    ChildThreadType* pTimer = pRoots->GetChildThread("TimerThread");
    // Still "Base" after the overlay: merging into a list does not restamp each entry in it, while
    // DeviceThread above carries "Lane".
    EXPECT_EQ("Base", Str(pTimer->GetFeatureID()));
    EXPECT_EQ("UseTimer", Str(pTimer->GetConfigValue()));
    EXPECT_EQ("AND", Str(pTimer->GetConfigLogic()));

    // The overlay appends its storage container after the base's.
    ASSERT_EQ(2, pRoots->GetDataStorageContainerLength());
    DataStorageContainerType* pBaseStorage = pRoots->GetDataStorageContainer(0);
    EXPECT_EQ("LaneState", Str(pBaseStorage->GetStorageName()));
    EXPECT_EQ(PersistenceModelEnum::Selective, pBaseStorage->GetPersistenceModel().Value());
    EXPECT_EQ(1, pBaseStorage->GetLoadPathLength());
    DataStorageContainerType* pLaneStorage = pRoots->GetDataStorageContainer(1);
    EXPECT_EQ("DeviceState", Str(pLaneStorage->GetStorageName()));
    EXPECT_TRUE(pLaneStorage->GetListContainer());
    EXPECT_EQ(PersistenceModelEnum::Automatic, pLaneStorage->GetPersistenceModel().Value());

    // A list the feature adds comes whole, with its own entries.
    ThreadChildListType* pDeviceChildren = tree.GetThreadChildList("DeviceThread");
    ASSERT_NE(nullptr, pDeviceChildren);
    EXPECT_EQ("Lane", Str(pDeviceChildren->GetFeatureID()));
    EXPECT_EQ((std::vector<std::string>{"ScannerComm"}), ChildNames(*pDeviceChildren));
    // Keys are matched by case, so the lower-case spelling of a list that is present finds
    // nothing.
    EXPECT_EQ(nullptr, tree.GetThreadChildList("frameworkloader"));

    // Both documents are gone: no entry keeps a pointer into either.
    for (TypedDataContainer* pEntry : std::vector<TypedDataContainer*>{
             pRoots, pTimer, pDevice, pBaseStorage, pLaneStorage, pDeviceChildren,
             pDeviceChildren->GetChildThread(0)})
        EXPECT_EQ(nullptr, pEntry->GetContainedDataPtr()) << Str(pEntry->GetContainerName());

    // The loaded tree is read-only.
    EXPECT_FALSE(tree.UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", Str(tree.GetLastError()));
    // Clone replaces the error text that UpdateContainedData left, so each text has to be checked
    // right after its own call.
    EXPECT_EQ(nullptr, tree.Clone());
    EXPECT_EQ("Clone not supported for read only objects", Str(tree.GetLastError()));
}

// The unknown element, the comment and the stray text neither fail the read nor leave an entry.
// What an absent element reads as depends on the member: Selective for the persistence model, 0
// for the priority, false for a flag.
TEST_F(ConfigTypesTest, ReadingKeepsDocumentOrderPerListAndIgnoresWhatItDoesNotKnow)
{
    std::unique_ptr<ThreadChildListType> pList = Read<ThreadChildListType>(kStorageList);
    EXPECT_EQ("Parent", Str(pList->GetUniqueName()));
    // Plain has no child elements and still counts as an entry; its key attribute is enough.
    EXPECT_EQ((std::vector<std::string>{"Child", "Other", "Plain"}), ChildNames(*pList));
    // This stops the test if the count is wrong, because positions 0 to 2 are dereferenced below,
    // and a position equal to the length would append an entry instead of giving null.
    ASSERT_EQ(3, pList->GetDataStorageContainerLength());

    DataStorageContainerType* pFirst = pList->GetDataStorageContainer(0);
    EXPECT_EQ("Second", Str(pFirst->GetStorageName())); // the last occurrence wins
    // The document says "Yes" with a capital, which reads as true. DBListContainer is absent from
    // the element and reads as false.
    EXPECT_TRUE(pFirst->GetListContainer());
    EXPECT_FALSE(pFirst->GetDBListContainer());
    // The two LoadPath elements have Unknown between them and still form one list, unlike
    // StorageName, where a repeated element overwrites the value.
    EXPECT_EQ(2, pFirst->GetLoadPathLength());
    EXPECT_EQ("b.xml", Str(pFirst->GetLoadPath(1)));

    // PersistenceModel: "Selective" when absent, by name when known, unset otherwise.
    EXPECT_EQ(PersistenceModelEnum::Selective, pFirst->GetPersistenceModel().Value());
    EXPECT_EQ(PersistenceModelEnum::Automatic, pList->GetDataStorageContainer(1)->GetPersistenceModel().Value());
    // The third container says "automatic". The name is compared by case, so it is unknown and
    // gives VALUE_UNKNOWN, not the Selective that an absent element gives.
    EXPECT_EQ(PersistenceModelEnum::VALUE_UNKNOWN, pList->GetDataStorageContainer(2)->GetPersistenceModel().Value());
    // ThreadPriority likewise, but 0 (no name) when absent.
    EXPECT_EQ(ThreadPriorityType::PRIORITY_HIGH, pList->GetChildThread("Child")->GetThreadPriority().Value());
    EXPECT_EQ(ThreadPriorityType::VALUE_UNKNOWN, pList->GetChildThread("Other")->GetThreadPriority().Value());
    EXPECT_EQ(0, pList->GetChildThread("Plain")->GetThreadPriority().Value());
    EXPECT_EQ("", Str(pList->GetChildThread("Plain")->GetThreadPriority().StringOf()));

    // Keys are exact; positions outside the list find nothing.
    EXPECT_EQ(nullptr, pList->GetChildThread("child"));
    // With three entries, 3 is the first position past the end. A keyed list gives null there and
    // keeps its length, whereas the storage container list appends an entry at that position.
    EXPECT_EQ(nullptr, pList->GetChildThread(3));
    EXPECT_EQ(nullptr, pList->GetChildThread(-1));
    EXPECT_EQ(3, pList->GetChildThreadLength());
}

// Each case loads a document in which two entries share one key. The load still succeeds, the
// first entry is the only one left, and the object that holds the list carries error -2 with the
// key in its text.
TEST_F(ConfigTypesTest, ADuplicateKeyKeepsTheFirstEntryAndReportsTheKey)
{
    // The callbacks take the base type so that one table can hold several classes. Each casts to
    // the class that make creates in the same row, so the two have to be changed together.
    struct Case
    {
        const char* szXML;
        // Returns a new object that the caller owns; the loop puts it into a unique_ptr at once.
        std::function<TypedDataContainer*()> make;
        // The object whose list refused the key, the entries left and a text of the kept one.
        std::function<TypedDataContainer*(TypedDataContainer&)> reporter;
        std::function<int(TypedDataContainer&)> count;
        std::function<std::string(TypedDataContainer&)> kept;
        const char* szMessage;
        // The log line names the container by its element name, for example ThreadChildList, and
        // not by its class ThreadChildListType.
        const char* szContainer;
    };
    // For the cases where the repeated entries stand directly in the loaded object, so that object
    // reports the error itself. In the first case the list is one level down, and the
    // ThreadChildList reports instead.
    auto root = [](TypedDataContainer& o) { return &o; };
    const std::vector<Case> cases = {
        {R"(<LoadConfig><ThreadChildList UniqueName="L">
              <ChildThread UniqueName="X"><LibraryPath>first</LibraryPath></ChildThread>
              <ChildThread UniqueName="X"><LibraryPath>second</LibraryPath></ChildThread>
            </ThreadChildList></LoadConfig>)",
         [] { return new LoadConfigType(false); },
         [](TypedDataContainer& o) { return static_cast<LoadConfigType&>(o).GetThreadChildList("L"); },
         [](TypedDataContainer& o) { return static_cast<LoadConfigType&>(o).GetThreadChildList("L")->GetChildThreadLength(); },
         [](TypedDataContainer& o) {
             // Looks the entry up by key and not by position, so it also shows that the key still
             // leads to the first entry.
             return Str(static_cast<LoadConfigType&>(o).GetThreadChildList("L")->GetChildThread("X")->GetLibraryPath());
         },
         "Duplicate Index for ChildThread, Index = X", "ThreadChildList"},
        {R"(<LoadConfig><ThreadChildList UniqueName="L"><ChildThread UniqueName="first"/></ThreadChildList>
            <ThreadChildList UniqueName="L"><ChildThread UniqueName="second"/></ThreadChildList></LoadConfig>)",
         [] { return new LoadConfigType(false); }, root,
         [](TypedDataContainer& o) { return static_cast<LoadConfigType&>(o).GetThreadChildListLength(); },
         [](TypedDataContainer& o) {
             // Both lists have the key L, so the key cannot tell them apart. The name of the child
             // inside shows which one was kept.
             return Str(static_cast<LoadConfigType&>(o).GetThreadChildList("L")->GetChildThread(0)->GetUniqueName());
         },
         "Duplicate Index for ThreadChildList, Index = L", "LoadConfig"},
        {R"(<TarviaConfig><Config Name="LoadConfig"><ConfigType>first</ConfigType></Config>
            <Config Name="LoadConfig"><ConfigType>second</ConfigType></Config></TarviaConfig>)",
         [] { return new TarviaConfigType(false); }, root,
         [](TypedDataContainer& o) { return static_cast<TarviaConfigType&>(o).GetConfigLength(); },
         [](TypedDataContainer& o) {
             // The key attribute is Name here, name for Factory and UniqueName for the thread
             // lists. The text that tells the two entries apart comes from a child element, since
             // their keys are equal.
             return Str(static_cast<TarviaConfigType&>(o).GetConfig("LoadConfig")->GetConfigType());
         },
         "Duplicate Index for Config, Index = LoadConfig", "TarviaConfig"},
        {R"(<FactoryConfig><Factory name="F"><LibraryPath>first</LibraryPath></Factory>
            <Factory name="F"><LibraryPath>second</LibraryPath></Factory></FactoryConfig>)",
         [] { return new FactoryConfigType(false); }, root,
         [](TypedDataContainer& o) { return static_cast<FactoryConfigType&>(o).GetFactoryLength(); },
         [](TypedDataContainer& o) { return Str(static_cast<FactoryConfigType&>(o).GetFactory("F")->GetLibraryPath()); },
         "Duplicate Index for Factory, Index = F", "FactoryConfig"},
        // Without the key attribute both entries stand under the empty key.
        {R"(<DeviceConfig><DeviceEntry><FactoryName>first</FactoryName></DeviceEntry>
            <DeviceEntry><FactoryName>second</FactoryName></DeviceEntry></DeviceConfig>)",
         [] { return new DeviceConfigType(false); }, root,
         [](TypedDataContainer& o) { return static_cast<DeviceConfigType&>(o).GetDeviceEntryLength(); },
         [](TypedDataContainer& o) { return Str(static_cast<DeviceConfigType&>(o).GetDeviceEntry("")->GetFactoryName()); },
         "Duplicate Index for DeviceEntry, Index = ", "DeviceConfig"},
    };
    for (const Case& c : cases)
    {
        // The assertions below are shared by all cases, so the trace is what names the failing
        // one.
        SCOPED_TRACE(c.szMessage);
        std::unique_ptr<TypedDataContainer> pObject(c.make());
        Document pDocument = FromText(c.szXML);
        // A refused key does not make the load fail; only the error number, its text and the log
        // tell of it. The document is lent here and stays owned by pDocument.
        ASSERT_TRUE(pObject->LoadFromDataPacket(nullptr, pDocument.get(), false));
        TypedDataContainer* pReporter = c.reporter(*pObject);
        ASSERT_NE(nullptr, pReporter);
        EXPECT_EQ(-2, pReporter->GetLastErrorNum());
        EXPECT_EQ(c.szMessage, Str(pReporter->GetLastError()));
        EXPECT_EQ(1, c.count(*pObject));
        EXPECT_EQ("first", c.kept(*pObject));
        // The closing newline pins the key. The DeviceEntry message ends in "Index = " with
        // nothing after it, and without the newline it would also match a line with a longer key.
        const std::string strLine =
            std::string("[Container=") + c.szContainer + "] Feature = Base; Msg=" + c.szMessage + "\n";
        EXPECT_NE(std::string::npos, IssueLog().find(strLine)) << IssueLog();
    }
}

// Dump serves as the measure of equality for the saved file, the copies and the dump by query. The
// changes have to be made and written back before these are taken, since they are compared with
// the changed tree.
TEST_F(ConfigTypesTest, WriteBackDumpAndCopyRoundTrip)
{
    LoadConfigType tree(false);
    ASSERT_TRUE(tree.LoadFromFile(nullptr, "../Config/LoadConfig.xml", false));
    ThreadChildListType* pRoots = tree.GetThreadChildList("FrameworkLoader");
    ChildThreadType* pManager = pRoots->GetChildThread("ObjectManager");
    ChildThreadType* pTimer = pRoots->GetChildThread("TimerThread");
    pManager->SetLibraryPath("..\\Bin\\Other.dll");
    pManager->SetInitializeString("started"); // absent before: the element is added
    pTimer->SetThreadPriority(ThreadPriorityType(ThreadPriorityType::PRIORITY_LOWEST));
    pRoots->GetDataStorageContainer(0)->SetReadOnly(true);
    // Moves the changed members into the document. Without it the copy of the root below, which is
    // read from the document, would still have the old values.
    ASSERT_TRUE(tree.UpdateContainedData());

    const std::string strSaved = (m_root / "Config" / "Saved.xml").string();
    ASSERT_TRUE(tree.SaveContents(strSaved.c_str())) << Str(tree.GetLastError());
    LoadConfigType saved(false);
    ASSERT_TRUE(saved.LoadFromFile(nullptr, strSaved.c_str(), true));
    // Equal dumps show that the two trees agree, but not that the changes are in them. The two
    // checks by value after it settle that.
    EXPECT_EQ(Dump(tree), Dump(saved));
    ChildThreadType* pSavedManager = saved.GetThreadChildList("FrameworkLoader")->GetChildThread("ObjectManager");
    EXPECT_EQ("..\\Bin\\Other.dll", Str(pSavedManager->GetLibraryPath()));
    EXPECT_EQ("started", Str(pSavedManager->GetInitializeString()));

    // A copy of the root reads its own document; a copy of an entry reads its members.
    std::unique_ptr<TypedDataContainer> pCopy(tree.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Dump(tree), Dump(*pCopy));
    std::unique_ptr<TypedDataContainer> pEntryCopy(pManager->Clone());
    ASSERT_NE(nullptr, pEntryCopy);
    EXPECT_EQ(Dump(*pManager), Dump(*pEntryCopy));
    EXPECT_EQ("..\\Bin\\Other.dll", Str(static_cast<ChildThreadType&>(*pEntryCopy).GetLibraryPath()));

    // The dump by query makes a document that reads back to the same members, child
    // threads before storage containers.
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<LoadConfig></LoadConfig>", false));
    // The output starts as an empty LoadConfig element that the dump fills. RebuildDocumentWrapper
    // then comes before the result is read as text and loaded.
    ASSERT_TRUE(tree.DumpMergeContents("", pOutput.get(), -1, false));
    pOutput->RebuildDocumentWrapper();
    const std::string strDumped = Text(pOutput.get());
    // Both are offsets in the text, so this compares order only. That the entries are present is
    // covered by the comparison of dumps below.
    EXPECT_LT(strDumped.find("UniqueName=\"TimerThread\""), strDumped.find("<DataStorageContainer"));
    LoadConfigType dumped(false);
    ASSERT_TRUE(dumped.LoadFromDataPacket(nullptr, pOutput.get(), false)) << strDumped;
    EXPECT_EQ(Dump(tree), Dump(dumped)) << strDumped;
}

// Write-back finds the element of an entry by its attributes. An attribute that is absent, or one
// that was changed since the load, must not keep it from being found: Plain covers the first,
// Quoted the second.
TEST_F(ConfigTypesTest, WriteBackFindsAnEntryWhoseAttributesChangedOrWereMissing)
{
    std::unique_ptr<LoadConfigType> pTree = Read<LoadConfigType>(
        R"(<LoadConfig><ThreadChildList UniqueName="L">
             <ChildThread UniqueName="Plain"><LibraryPath>old</LibraryPath></ChildThread>
             <ChildThread UniqueName="Quoted" ConfigValue="" ConfigLogic="OR"/>
           </ThreadChildList></LoadConfig>)");
    ThreadChildListType* pList = pTree->GetThreadChildList("L");
    ChildThreadType* pPlain = pList->GetChildThread("Plain");
    ChildThreadType* pQuoted = pList->GetChildThread("Quoted");
    // ConfigValue and ConfigLogic are absent on Plain; Quoted gets a value with both quotes.
    pPlain->SetLibraryPath("new");
    // An XPath 1.0 string literal cannot escape its own delimiter, so a value with both quote
    // marks does not fit into a single literal. Every lookup of this entry from here on has to
    // cope with that.
    pQuoted->SetConfigValue("it's \"on\"");
    // The new name is not in the document yet, so the next write-back still has to find the
    // element under its former attributes.
    pQuoted->SetUniqueName("Renamed");
    ASSERT_TRUE(pTree->UpdateContainedData());

    // Borrowed from the tree. The same pointer is read again after the second write-back, which
    // therefore has to work on this document and not on a new one.
    XMLDataWrapper* pDocument = pTree->GetContainedDataPtr();
    // XPath counts from 1, so ChildThread[1] is the entry at list position 0.
    EXPECT_EQ("new", Str(pDocument->GetSingleValue("//ChildThread[1]/LibraryPath", TRUE))) << Text(pDocument);
    EXPECT_EQ("Renamed", Str(pDocument->GetSingleValue("//ChildThread[2]/@UniqueName", TRUE))) << Text(pDocument);
    EXPECT_EQ("it's \"on\"", Str(pDocument->GetSingleValue("//ChildThread[2]/@ConfigValue", TRUE)));
    // An absent attribute with an empty value is not created.
    EXPECT_FALSE(pDocument->NodeExists("//ChildThread[1]/@ConfigValue", TRUE));

    // The entry is found again by what it wrote.
    pQuoted->SetConfigLogic("AND");
    // The element now says "Renamed" and holds the quoted value. A lookup by the attributes first
    // loaded, "Quoted" and an empty ConfigValue, would miss it.
    ASSERT_TRUE(pTree->UpdateContainedData());
    EXPECT_EQ("AND", Str(pDocument->GetSingleValue("//ChildThread[2]/@ConfigLogic", TRUE))) << Text(pDocument);

    // The dump by query addresses the entry by the same quoted values.
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<LoadConfig></LoadConfig>", false));
    ASSERT_TRUE(pTree->DumpMergeContents("", pOutput.get(), -1, false));
    pOutput->RebuildDocumentWrapper();
    LoadConfigType dumped(false);
    ASSERT_TRUE(dumped.LoadFromDataPacket(nullptr, pOutput.get(), false));
    ChildThreadType* pDumped = dumped.GetThreadChildList("L")->GetChildThread("Renamed");
    ASSERT_NE(nullptr, pDumped) << Text(pOutput.get());
    EXPECT_EQ("it's \"on\"", Str(pDumped->GetConfigValue()));
}

// AddNewChildThread hands the entries over to the list, so the test deletes none of them itself.
TEST_F(ConfigTypesTest, KeyedListsDeleteEachEntryOnceAndForgetRemovedOnes)
{
    ThreadChildListType list(true);
    ChildThreadType* pFirst = new ChildThreadType(true);
    ChildThreadType* pSecond = new ChildThreadType(true);
    pFirst->SetUniqueName("X");
    pSecond->SetUniqueName("X");
    // The key map then holds the second only, the list both.
    list.AddNewChildThread(pFirst, "X");
    // Adding differs from loading here: a load refuses the second entry of a key, while this call
    // takes it and lets the key lead to the newer one.
    list.AddNewChildThread(pSecond, "X");
    EXPECT_EQ(pSecond, list.GetChildThread("X"));

    ChildThreadType* pMoved = new ChildThreadType(true);
    pMoved->SetUniqueName("Y");
    list.AddNewChildThread(pMoved, "Y");
    // Renamed after it was added, so the key map says Y while the entry says Z. Removal has to
    // find it by its current name and also drop the key Y, which would otherwise lead to an entry
    // no longer in the list.
    pMoved->SetUniqueName("Z");
    EXPECT_FALSE(list.RemoveChildThread("Z", "Other")); // another feature's entry stays
    EXPECT_EQ(pMoved, list.GetChildThread("Y"));
    // The feature was never set on this entry, so "Base" is what a new one starts with. Name and
    // feature both match, and it is removed.
    EXPECT_TRUE(list.RemoveChildThread("Z", "Base"));
    EXPECT_EQ(nullptr, list.GetChildThread("Y"));
    EXPECT_EQ(2, list.GetChildThreadLength());

    // The counter is shared by the whole class, so only its difference is compared. Two entries
    // are left but only one has a key: clearing by way of the key map would delete one and give
    // nBefore - 1.
    const int nBefore = TypedDataContainer::s_TypeDataContainerCnt;
    list.ClearChildThread();
    EXPECT_EQ(nBefore - 2, TypedDataContainer::s_TypeDataContainerCnt);
    EXPECT_EQ(0, list.GetChildThreadLength());
    EXPECT_EQ(nullptr, list.GetChildThread("X"));
}

// Storage containers have no key and are reached by position only. The position equal to the
// length appends an entry; one further on or below zero gives null and leaves the length alone.
TEST_F(ConfigTypesTest, AListWithoutKeyAppendsATemplateEntryAtItsLength)
{
    std::unique_ptr<ThreadChildListType> pList = Read<ThreadChildListType>(kStorageList);
    // The list holds entries 0 to 2, so position 3 is its length and the call creates the fourth.
    DataStorageContainerType* pNew = pList->GetDataStorageContainer(3);
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(4, pList->GetDataStorageContainerLength());
    EXPECT_EQ("DataStorageContainer", Str(pNew->GetContainerName()));
    EXPECT_EQ("", Str(pNew->GetStorageName()));
    EXPECT_EQ(0, pNew->GetLoadPathLength());
    // Read from the template's empty element, so the read default holds.
    EXPECT_EQ(PersistenceModelEnum::Selective, pNew->GetPersistenceModel().Value());
    // The length is 4 by now. Position 4 would append again, so 5 is the nearest one beyond the
    // list that gives null.
    EXPECT_EQ(nullptr, pList->GetDataStorageContainer(5));
    EXPECT_EQ(nullptr, pList->GetDataStorageContainer(-1));
    EXPECT_EQ(4, pList->GetDataStorageContainerLength());

    // A list of text appends an empty text at its length and gives "" beyond it.
    EXPECT_EQ("", Str(pNew->GetLoadPath(0)));
    EXPECT_EQ(1, pNew->GetLoadPathLength());
    // The list of paths has one text now, so position 1 would append and 2 lies beyond it.
    EXPECT_EQ("", Str(pNew->GetLoadPath(2)));
    EXPECT_EQ(1, pNew->GetLoadPathLength());

    // The template makes the named element even for a class it does not know.
    Document pTemplate(Factory().GetNewXMLDataWrapper(false, TypedDataContainer::TDC_BASE_DATA_TEMPLATE));
    ASSERT_TRUE(pTemplate->LoadWithTransform("", 2, "Anything", "NoSuchType")) << Str(pTemplate->GetLastError());
    EXPECT_EQ("<Anything/>", Text(pTemplate.get()));
}

TEST_F(ConfigTypesTest, SelfDescriptionQuotesValuesAndListsTheSingleValuedMembers)
{
    ChildThreadType entry(true);
    entry.SetUniqueName("Scanner's");
    entry.SetConfigValue("x");
    // A value goes into single quotes unless it contains one, and then into double quotes:
    // Scanner's gets double ones, x gets single ones. ConfigLogic was never set and is listed all
    // the same, with an empty value. The blanks around "and" are part of the compared text.
    EXPECT_EQ("@UniqueName=\"Scanner's\"  and @ConfigValue='x'  and @ConfigLogic='' ", Str(entry.GetAttributeList()));
    ParameterList properties;
    entry.GetProperties(properties);
    ASSERT_EQ(8u, properties.size());
    // The list starts with a child element's member and ends with an attribute's, so attributes
    // count among the eight properties.
    EXPECT_EQ("LibraryPath", Str(properties.ItemData(0)->ElementName));
    EXPECT_EQ("ConfigLogic", Str(properties.ItemData(7)->ElementName));
    // The caller owns the returned list. Its values are plain, without the quotes that
    // GetAttributeList puts around them.
    std::unique_ptr<ParameterList> pAttributes(entry.GetPLAttributeList());
    ASSERT_EQ(3u, pAttributes->size());
    EXPECT_EQ("Scanner's", Str(pAttributes->ItemData(0)->strValue));

    DataStorageContainerType storage(true);
    storage.SetListContainer(true);
    ParameterList storageProperties;
    storage.GetProperties(storageProperties);
    ASSERT_EQ(6u, storageProperties.size());
    // A flag is given as the word "true", although reading also accepts other spellings such as
    // "Yes".
    EXPECT_EQ("true", Str(storageProperties.ItemDataByName("ListContainer")->strValue));
    EXPECT_EQ("", Str(storage.GetAttributeList()));
    EXPECT_EQ("LoadConfigType", Str(LoadConfigType(true).GetBaseType()));
}

} // namespace ConfigTypesTesting

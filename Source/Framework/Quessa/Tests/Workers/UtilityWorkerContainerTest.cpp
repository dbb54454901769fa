// The utility worker's storage container functions on a running tree: the client's worker
// changes the containers of the root thread "Top" (or of the client itself), and files in
// the test's own temporary tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StorageWorkerFixture.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"

namespace
{

// One parameter of a call: kind 's' text, 'b' bool ("true"/"false"), 'x' an XML document
// made from the text (an empty text gives a document that is not loaded).
struct Param
{
    const char* szName;
    char cKind;
    const char* szValue;
};

struct Call
{
    const char* szWorker;
    std::vector<Param> params;
    const char* szStart; // the container "Box" of Top before the call; null: no container
    const char* szEnd;   // "Box" after the call; null: no container
    long nResult;
    long nValidate = 1; // the answer in validate mode
};

class UtilityWorkerContainerTest : public StorageWorkerTest
{
protected:
    // A list for the call; the documents it names live until the test ends.
    ParameterList* Params(const std::vector<Param>& params)
    {
        m_lists.emplace_back(new ParameterList());
        ParameterList* pList = m_lists.back().get();
        for (const Param& param : params)
        {
            if (param.cKind == 'b')
                pList->Add(std::string(param.szValue) == "true", param.szName);
            else if (param.cKind == 'x')
                pList->Add(Document(param.szValue), param.szName);
            else
                pList->Add(param.szValue, param.szName);
        }
        return pList;
    }

    long Invoke(const char* szWorker, const std::vector<Param>& params, bool bValidate = false)
    {
        return m_pWorker->InvokeMethod(szWorker, Params(params), bValidate);
    }

    void SetBox(const char* szXML)
    {
        m_pTop->RemoveContainer("Box");
        if (szXML == nullptr)
            return;
        DataStorageContainer* pBox = m_pTop->GetContainer("Box", true);
        ASSERT_NE(nullptr, pBox);
        ASSERT_TRUE(pBox->LoadFromXML(szXML));
    }

    // The container's document as text, "<none>" without a container.
    std::string Box(ThreadBase* pThread = nullptr)
    {
        DataStorageContainer* pBox = (pThread != nullptr ? pThread : m_pTop)->GetContainer("Box", false);
        return pBox != nullptr ? std::string(pBox->GetContainedXML(TRUE, false)) : std::string("<none>");
    }

    void AddReadOnlyCopy(const char* szName)
    {
        // The thread's own registration of a read-only copy, as its load tree would ask.
        struct Access : ThreadBase
        {
            using ThreadBase::AddReadOnlyContainer;
        };
        void (ThreadBase::*pAdd)(LPCTSTR) = &Access::AddReadOnlyContainer;
        (m_pTop->*pAdd)(szName);
    }

    std::string Path(const char* szRelative) const { return (m_root / szRelative).string(); }

    std::vector<std::unique_ptr<ParameterList>> m_lists;
};

TEST_F(UtilityWorkerContainerTest, CallsChangeTheRootThreadsContainerAsTheTableSays)
{
    const std::vector<Call> calls = {
        // Containers are made on demand, with a root element named after them.
        {"CopyStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Total"}, {"Input", 's', "12"}, {"RootNode", 'b', "true"}},
         nullptr, "<Box><Total>12</Total></Box>", 1},
        {"AppendStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Items"}, {"ReferenceXPath", 's', ""},
          {"Input", 'x', "<I>2</I>"}, {"RootNode", 'b', "true"}},
         nullptr, "<Box><Items><I>2</I></Items></Box>", 1},
        {"AppendStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Items"}, {"ReferenceXPath", 's', "/Box/Items/I[2]"},
          {"Input", 'x', "<I>new</I>"}, {"RootNode", 'b', "true"}},
         "<Box><Items><I>1</I><I>2</I></Items></Box>", "<Box><Items><I>1</I><I>new</I><I>2</I></Items></Box>", 1},
        {"AppendStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Items"}, {"ReferenceXPath", 's', ""},
          {"Input", 'x', ""}, {"RootNode", 'b', "true"}},
         "<Box><Items/></Box>", "<Box><Items/></Box>", 0},
        // The element's text stays text, at the end and before a reference node.
        {"AppendStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Items"}, {"ElementName", 's', "N"},
          {"ReferenceXPath", 's', ""}, {"Input", 's', "a<b"}, {"RootNode", 'b', "true"}},
         "<Box><Items><I>1</I></Items></Box>", "<Box><Items><I>1</I><N>a&lt;b</N></Items></Box>", 1},
        {"AppendStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Items"}, {"ElementName", 's', "N"},
          {"ReferenceXPath", 's', "/Box/Items/I"}, {"Input", 's', "x</N><Evil/><N>"}, {"RootNode", 'b', "true"}},
         "<Box><Items><I>1</I></Items></Box>",
         "<Box><Items><N>x&lt;/N&gt;&lt;Evil/&gt;&lt;N&gt;</N><I>1</I></Items></Box>", 1},
        {"AppendStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Items"}, {"ElementName", 's', "not a name"},
          {"ReferenceXPath", 's', "/Box/Items/I"}, {"Input", 's', "x"}, {"RootNode", 'b', "true"}},
         "<Box><Items><I>1</I></Items></Box>", "<Box><Items><I>1</I></Items></Box>", 0},
        // Merging replaces what exists under the same path and appends the rest.
        {"MergeDataElements",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"SrcXPathQuery", 's', "/S"},
          {"Input", 'x', "<S><A>9</A>text<B>2</B></S>"}, {"RootNode", 'b', "true"}},
         "<Box><T><A>1</A><C>3</C></T></Box>", "<Box><T><A>9</A><C>3</C><B>2</B></T></Box>", 1},
        {"MergeDataElements",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"SrcXPathQuery", 's', "/S"},
          {"Input", 'x', "<S><A>1</A><B>2</B><A>3</A></S>"}, {"RootNode", 'b', "true"}},
         "<Box><T/></Box>", "<Box><T><A>3</A><B>2</B></T></Box>", 1},
        {"MergeDataElements",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"SrcXPathQuery", 's', "/S"},
          {"Input", 'x', "<S/>"}, {"RootNode", 'b', "true"}},
         "<Box><T/></Box>", "<Box><T/></Box>", 0},
        {"MergeDataElements",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Missing"}, {"SrcXPathQuery", 's', "/S"},
          {"Input", 'x', "<S><A>1</A></S>"}, {"RootNode", 'b', "true"}},
         "<Box/>", "<Box/>", 0},
        {"SetStorageCDATA",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/C"}, {"Input", 'x', "<X>1</X>"}, {"RootNode", 'b', "true"}},
         "<Box><C>old<D/></C></Box>", "<Box><C><![CDATA[<X>1</X>]]></C></Box>", 1},
        {"SetStorageCDATA",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/C"}, {"Input", 'x', ""}, {"RootNode", 'b', "true"}},
         "<Box/>", "<Box><C/></Box>", 0},
        {"CopyStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"Input", 'x', "<R a='1'><K/></R>"},
          {"RootNode", 'b', "true"}, {"UseTargetName", 'b', "true"}},
         "<Box><T b='2'><Old/></T></Box>", "<Box><T b='2' a='1'><K/></T></Box>", 1},
        {"CopyStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"Input", 'x', "<R a='1'><K/></R>"},
          {"RootNode", 'b', "true"}, {"UseTargetName", 'b', "false"}},
         "<Box><T><Old/></T></Box>", "<Box><T><Old/><R a='1'><K/></R></T></Box>", 1},
        {"CopyMultipleStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/L"}, {"SubQuery", 's', ""}, {"Input", 's', "z"},
          {"RootNode", 'b', "true"}},
         "<Box><L>1</L><L/><L>3</L></Box>", "<Box><L>z</L><L>z</L><L>z</L></Box>", 1},
        {"CopyMultipleStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/L"}, {"SubQuery", 's', "V"}, {"Input", 's', "z"},
          {"RootNode", 'b', "true"}},
         "<Box><L/><L><V>1</V></L></Box>", "<Box><L><V>z</V></L><L><V>z</V></L></Box>", 1},
        {"RemoveContainer",
         {{"ContainerName", 's', "Box"}, {"RootNode", 'b', "true"}, {"ActiveList", 'b', "false"}},
         "<Box/>", nullptr, 1},
        {"RemoveContainer",
         {{"ContainerName", 's', "Box"}, {"RootNode", 'b', "true"}, {"ActiveList", 'b', "false"}}, nullptr, nullptr, 0},
        // The parameter check: one more, or one of another kind, and nothing happens.
        {"CopyStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"Input", 's', "1"}, {"RootNode", 'b', "true"},
          {"Extra", 's', ""}},
         "<Box/>", "<Box/>", 0, 0},
        {"RemoveContainer",
         {{"ContainerName", 's', "Box"}, {"RootNode", 's', "true"}, {"ActiveList", 'b', "false"}}, "<Box/>", "<Box/>", 0,
         0},
    };
    for (const Call& call : calls)
    {
        const std::string strTitle = std::string(call.szWorker) + " " + call.params[1].szValue + " from " +
                                     (call.szStart != nullptr ? call.szStart : "<none>");
        SetBox(call.szStart);
        // Validate mode changes nothing.
        EXPECT_EQ(call.nValidate, Invoke(call.szWorker, call.params, true)) << strTitle;
        EXPECT_EQ(Expected(call.szStart), Box()) << strTitle;
        EXPECT_EQ(call.nResult, Invoke(call.szWorker, call.params)) << strTitle;
        EXPECT_EQ(Expected(call.szEnd), Box()) << strTitle;
    }
}

TEST_F(UtilityWorkerContainerTest, ValidateModeAnswersOneForACorrectListAndTouchesNothing)
{
    const std::vector<std::pair<const char*, std::vector<Param>>> calls = {
        {"AppendStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/I"}, {"ReferenceXPath", 's', ""},
          {"Input", 'x', "<I/>"}, {"RootNode", 'b', "true"}}},
        {"AppendStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box"}, {"ElementName", 's', "N"},
          {"ReferenceXPath", 's', ""}, {"Input", 's', "1"}, {"RootNode", 'b', "true"}}},
        {"MergeDataElements",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box"}, {"SrcXPathQuery", 's', "/S"},
          {"Input", 'x', "<S><A/></S>"}, {"RootNode", 'b', "true"}}},
        {"SetStorageCDATA",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/C"}, {"Input", 'x', "<X/>"}, {"RootNode", 'b', "true"}}},
        {"RemoveContainer", {{"ContainerName", 's', "Keep"}, {"RootNode", 'b', "true"}, {"ActiveList", 'b', "false"}}},
        {"CopyStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"Input", 's', "1"}, {"RootNode", 'b', "true"}}},
        {"CopyStorageNode",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"}, {"Input", 'x', "<R/>"},
          {"RootNode", 'b', "true"}, {"UseTargetName", 'b', "false"}}},
        {"CopyMultipleStorageData",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box"}, {"SubQuery", 's', "V"}, {"Input", 's', "z"},
          {"RootNode", 'b', "true"}}},
        {"SetDataXMLFromFile",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box"}, {"FilePath", 's', "../Config/In.xml"},
          {"RootNode", 'b', "true"}}},
        {"WriteDataXMLToFile",
         {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box"}, {"FilePath", 's', "../Config/Out.xml"},
          {"XPathQueryFile", 's', "/F"}, {"RootNode", 'b', "true"}}},
        {"PersistStorageContainer",
         {{"ContainerName", 's', "Keep"}, {"ListType", 'b', "false"}, {"OverrideContainerName", 's', ""},
          {"RootNode", 'b', "true"}, {"FilePath", 's', "../Config/Saved.xml"}}},
    };
    WriteFile(m_root / "Config" / "In.xml", "<In/>");
    ASSERT_NE(nullptr, m_pTop->GetContainer("Keep", true));
    for (const auto& call : calls)
    {
        EXPECT_EQ(1, Invoke(call.first, call.second, true)) << call.first;
        EXPECT_EQ("<none>", Box()) << call.first;
        EXPECT_NE(nullptr, m_pTop->GetContainer("Keep", false)) << call.first;
    }
    EXPECT_FALSE(std::filesystem::exists(m_root / "Config" / "Out.xml"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Config" / "Saved.xml"));
}

TEST_F(UtilityWorkerContainerTest, TheLocalThreadIsTheClientItself)
{
    EXPECT_EQ(1, Invoke("CopyStorageData", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"},
                                            {"Input", 's', "local"}, {"RootNode", 'b', "false"}}));
    EXPECT_EQ(Expected("<Box><T>local</T></Box>"), Box(m_pClient));
    EXPECT_EQ("<none>", Box());
}

TEST_F(UtilityWorkerContainerTest, ReadersSeeEveryChangeThroughTheReadOnlyCopy)
{
    CaptureSupport::SetEnableDebugCapture(false);
    SetBox("<Box><T><A>1</A></T></Box>");
    AddReadOnlyCopy("Box");
    EXPECT_EQ("1", std::string(m_pTop->GetContainerStringValue("Box", "/Box/T/A")));

    EXPECT_EQ(1, Invoke("MergeDataElements", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"},
                                              {"SrcXPathQuery", 's', "/S"}, {"Input", 'x', "<S><A>2</A></S>"},
                                              {"RootNode", 'b', "true"}}));
    EXPECT_EQ("2", std::string(m_pTop->GetContainerStringValue("Box", "/Box/T/A")));

    EXPECT_EQ(1, Invoke("AppendStorageData", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/T"},
                                              {"ElementName", 's', "B"}, {"ReferenceXPath", 's', "/Box/T/A"},
                                              {"Input", 's', "3"}, {"RootNode", 'b', "true"}}));
    EXPECT_EQ("3", std::string(m_pTop->GetContainerStringValue("Box", "/Box/T/B")));

    EXPECT_EQ(1, Invoke("RemoveContainer",
                        {{"ContainerName", 's', "Box"}, {"RootNode", 'b', "true"}, {"ActiveList", 'b', "false"}}));
    EXPECT_EQ("", std::string(m_pTop->GetContainerStringValue("Box", "/Box/T/A")));
    std::unique_ptr<XMLDataWrapper> pGone(m_pTop->GetContainerXMLValue("Box", "/Box", false));
    EXPECT_EQ(nullptr, pGone);
}

TEST_F(UtilityWorkerContainerTest, ContainerNodesRoundTripThroughFiles)
{
    WriteFile(m_root / "Config" / "In.xml", "<?xml version='1.0'?><Order><Line>7</Line></Order>");
    SetBox("<Box><Slot a='1'><Old/></Slot></Box>");
    EXPECT_EQ(1, Invoke("SetDataXMLFromFile", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Slot"},
                                               {"FilePath", 's', "..\\Config\\In.xml"}, {"RootNode", 'b', "true"}}));
    EXPECT_EQ(Expected("<Box><Slot a='1'><Order><Line>7</Line></Order></Slot></Box>"), Box());

    // A new file holds the container node as its root element.
    m_pTop->GetContainer("Box", false)->GetContainedXML("/Box/Slot", TRUE, false); // moves the active node
    EXPECT_EQ(1, Invoke("WriteDataXMLToFile", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Slot/Order"},
                                               {"FilePath", 's', "..\\Config\\Out\\Order.xml"},
                                               {"XPathQueryFile", 's', "/Keep/Here"}, {"RootNode", 'b', "true"}}));
    std::unique_ptr<XMLDataWrapper> pFile(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pFile->Load(Path("Config/Out/Order.xml").c_str()));
    EXPECT_EQ(Expected("<Order><Line>7</Line></Order>"), std::string(pFile->GetContainedXML(TRUE, false)));

    // An existing file takes the node at its own place, read from the root of the container.
    WriteFile(m_root / "Config" / "Doc.xml", "<Keep><Here><Stale/></Here><Other/></Keep>");
    EXPECT_EQ(1, Invoke("WriteDataXMLToFile", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Slot/Order"},
                                               {"FilePath", 's', "..\\Config\\Doc.xml"},
                                               {"XPathQueryFile", 's', "/Keep/Here"}, {"RootNode", 'b', "true"}}));
    ASSERT_TRUE(pFile->Load(Path("Config/Doc.xml").c_str()));
    EXPECT_EQ(Expected("<Keep><Here><Order><Line>7</Line></Order></Here><Other/></Keep>"),
              std::string(pFile->GetContainedXML(TRUE, false)));

    // A file that cannot be written answers 0.
    WriteFile(m_root / "Config" / "Blocker", "a file where a folder is needed");
    EXPECT_EQ(0, Invoke("WriteDataXMLToFile", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Slot"},
                                               {"FilePath", 's', "..\\Config\\Blocker\\New.xml"},
                                               {"XPathQueryFile", 's', "/F"}, {"RootNode", 'b', "true"}}));
    EXPECT_EQ(0, Invoke("SetDataXMLFromFile", {{"ContainerName", 's', "Box"}, {"XPathQuery", 's', "/Box/Slot"},
                                               {"FilePath", 's', "..\\Config\\Nothing.xml"}, {"RootNode", 'b', "true"}}));
}

TEST_F(UtilityWorkerContainerTest, ContainersAndListsPersistUnderAnOverrideRootName)
{
    SetBox("<Box flag='1'><T>5</T></Box>");
    const auto persist = [this](const char* szName, bool bList, const char* szOverride, const char* szFile)
    {
        return Invoke("PersistStorageContainer",
                      {{"ContainerName", 's', szName}, {"ListType", 'b', bList ? "true" : "false"},
                       {"OverrideContainerName", 's', szOverride}, {"RootNode", 'b', "true"}, {"FilePath", 's', szFile}});
    };
    EXPECT_EQ(1, persist("Box", false, "Saved", "..\\Config\\Saved.xml"));
    std::unique_ptr<XMLDataWrapper> pFile(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pFile->Load(Path("Config/Saved.xml").c_str()));
    EXPECT_EQ(Expected("<Saved><T>5</T></Saved>"), std::string(pFile->GetContainedXML(TRUE, false)));
    EXPECT_EQ(Expected("<Box flag='1'><T>5</T></Box>"), Box());

    // Without a file and without a source file nothing is written.
    EXPECT_EQ(0, persist("Box", false, "Saved", ""));
    EXPECT_EQ(0, persist("Nobody", false, "", "..\\Config\\Nobody.xml"));
    EXPECT_EQ(nullptr, m_pTop->GetContainer("Nobody", false));
    EXPECT_EQ(0, persist("", false, "", "..\\Config\\Nobody.xml"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Config" / "Nobody.xml"));

    // A list that does not exist is made and saved empty.
    EXPECT_EQ(1, persist("Basket", true, "Items", "..\\Config\\Basket.xml"));
    ASSERT_TRUE(pFile->Load(Path("Config/Basket.xml").c_str()));
    EXPECT_EQ(Expected("<Items/>"), std::string(pFile->GetContainedXML(TRUE, false)));
    EXPECT_NE(nullptr, m_pTop->GetListContainer("Basket", false));
}

} // namespace

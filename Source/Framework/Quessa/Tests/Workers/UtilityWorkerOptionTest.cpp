// The utility worker's option, application-setting, translation and tree-wide container
// functions on a running tree ("Top" with the timer "Clock" and the client), with a real
// option store built from option definitions and translations served from Config, and
// INI files and dumps in the test's own temporary lane tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "StorageWorkerFixture.h"
#include "CaptureSupport.h"
#include "ConfigOptions.h"
#include "DataStorageContainer.h"
#include "EventPacket.h"
#include "OptionView.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "TorvikFactory.h"
#include "UtilityWorkerBase.h"
#include "WorkerCalls.h"
#include "XMLDataWrapper.h"

namespace
{

using ThreadTestSupport::WaitUntil;
using ThreadTreeTesting::HasLine;

// One entry of a view: the name callers ask the view for, and the defined option it stands for.
// ViewOption("Color", "LaneColor") makes a view answer "Color" with the value of LaneColor. The
// text is joined without escaping, so neither argument may hold a quote or markup.
std::string ViewOption(const std::string& strName, const std::string& strReference)
{
    return "<ConfigOption Name='" + strName + "'><ReferenceLookup>" + strReference + "</ReferenceLookup></ConfigOption>";
}

// The definition of a text option. AllowRelease is set because the tests release LaneColor after
// changing it.
std::string Definition(const std::string& strName, const std::string& strDefault)
{
    return "<ConfigDef Name='" + strName + "'><Type>string</Type><DefaultValue>" + strDefault +
           "</DefaultValue><AllowRelease>true</AllowRelease></ConfigDef>";
}

// One translated text of a language.
std::string KeyMap(const std::string& strLanguage, const std::string& strKey, const std::string& strText)
{
    // Both attributes stand in single quotes and nothing is escaped, so a key or language with an
    // apostrophe would break the document.
    return "<TranslationKeyMap language='" + strLanguage + "'><Translation LookupData='" + strKey +
           "'><ResultValue>" + strText + "</ResultValue></Translation></TranslationKeyMap>";
}

// The current DOM document of the thread's container, which a refresh rebuilds.
const void* DocumentOf(ThreadBase* pThread, const char* szName)
{
    // A thread without the container yields null. The pointer serves only as an identity to
    // compare before and after a refresh; nothing reads through it, as the document it named may
    // be gone by then.
    DataStorageContainer* pContainer = pThread->GetContainer(szName, false);
    return pContainer != nullptr ? static_cast<const void*>(pContainer->GetContainedDocument()) : nullptr;
}

// Replaces the base fixture's option table with a real store. PrepareConfig writes the definitions
// and translations, BeforeStart builds the store and installs it system-wide, and TearDown takes
// things down in the reverse order of dependence: worker, tree, store, base fixture.
class UtilityWorkerOptionTest : public StorageWorkerTest
{
protected:
    void PrepareConfig() override
    {
        // Two text options and one XML option, so that text and XML calls can each be tried on an
        // option of the wrong kind. The view Lane exposes LaneColor alone, under the name Color;
        // the tests reach the other two by their defined names.
        WriteFile(m_root / "Config" / "OptionDefs.xml",
                  "<ConfigDefRoot><ConfigurationDefinition>" + Definition("LaneColor", "grey") +
                      Definition("EnableNLSSupport", "false") +
                      "<ConfigDef Name='Receipt'><Type>XMLData</Type><AllowRelease>true</AllowRelease>"
                      "<XMLDefaultValue><![CDATA[<Receipt><Lines>1</Lines></Receipt>]]></XMLDefaultValue></ConfigDef>"
                      "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='Lane'>" +
                      ViewOption("Color", "LaneColor") + "</ConfigView></ConfigurationViews></ConfigDefRoot>");
        // Only "Welcome" has a German text, which leaves any other key, such as "Goodbye", as a
        // lookup that misses.
        WriteFile(m_root / "Config" / "Translations.xml",
                  "<TranslationConfig><TranslationText>" + KeyMap("de", "Welcome", "Willkommen") +
                      "</TranslationText></TranslationConfig>");
        // The paths are relative: from the tree's Bin folder, one step up and into Config leads to
        // the files written above.
        m_extraConfigs["ConfigurationDefinition"] = {"..\\Config\\OptionDefs.xml"};
        m_extraConfigs["TranslationConfig"] = {"..\\Config\\Translations.xml"};
    }

    // The loader's kind of store, every option at its default, in place of the fixture's table.
    void BeforeStart() override
    {
        // The unique_ptr owns the store until it is handed over, so a failed Initialize, which
        // leaves this method at the assertion, does not leak it.
        std::unique_ptr<ConfigOptions> pStore(new ConfigOptions());
        ASSERT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        // Keep the plain pointer before release() empties the unique_ptr. From the next line on
        // the store belongs to the framework.
        m_pStore = pStore.get();
        Torvik::SetSystemConfigOptions(pStore.release());
        // The functions report their answers at the debug level.
        CaptureSupport::SetEnableDebugCapture(true);
    }

    void TearDown() override
    {
        // The worker goes before the threads it works on, and the threads stop before the store is
        // released, so none of them is still running when the options disappear.
        m_pWorker.reset();
        StopTree();
        // The store is a framework object: gone before the fixture counts them.
        Torvik::ReleaseSystemConfigOptions();
        // The store was destroyed by the release, so the borrowed pointer must not outlive it.
        m_pStore = nullptr;
        StorageWorkerTest::TearDown();
    }

    // Calls a worker function with a numeric result. The tests read 1 as done and 0 as refused;
    // with bValidate the call answers for its parameters without carrying out the change.
    long Run(const char* szName, ParameterList& params, std::string* pOut = nullptr, bool bValidate = false)
    {
        return CallWorker(*m_pWorker, szName, params, pOut, bValidate);
    }

    // Calls a function that answers with text. A validating call gives an empty text even for
    // parameters that would otherwise find a value.
    std::string Pre(const char* szName, ParameterList& params, std::string* pOut = nullptr, bool bValidate = false)
    {
        return CallPreProcessor(*m_pWorker, szName, params, pOut, bValidate);
    }

    // szOption is the name inside the view, not the defined name: Lane and Color lead to
    // LaneColor.
    std::string OptionThroughWorker(const char* szView, const char* szOption)
    {
        ParameterList params;
        params.Add(szView, "ViewName");
        params.Add(szOption, "OptionName");
        return Pre("GetOptionValue", params);
    }

    // The store's XML value of the option as text, "<none>" when it has none.
    std::string StoredXML(const char* szName)
    {
        // GetXMLValue fills in the node, which is not freed here. The wrapper made from it is what
        // this method owns and turns into text.
        xercesc::DOMNode* pNode = nullptr;
        zelkString strSource;
        if (!m_pStore->GetXMLValue(szName, pNode, strSource) || pNode == nullptr)
            return "<none>";
        std::unique_ptr<XMLDataWrapper> pCopy(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(pNode));
        return XmlText(pCopy.get());
    }

    // Borrowed: the framework owns the store from BeforeStart until TearDown releases it.
    ConfigOptions* m_pStore = nullptr;
};

// The value is written under its defined name and read under the view's name, once through a view
// held by the test and once through the worker. Both must agree at each step.
TEST_F(UtilityWorkerOptionTest, ARuntimeTextValueIsSeenThroughAViewUntilItIsReleased)
{
    ParameterList update;
    update.Add("LaneColor", "OptionName");
    update.Add("blue", "OptionValue");
    std::string strOut;
    EXPECT_EQ(1, Run("UpdateRuntimeOptionString", update, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Option Value Updated Name= LaneColor, New Value = blue"})) << strOut;

    // This view is kept across the release and the validating update, so the later checks show
    // that an initialized view follows the store instead of holding on to the value it first read.
    std::unique_ptr<OptionView> pView(TorvikFactory::GetTorvikFactory("TorvikFactory")->GetNewOptionView());
    ASSERT_TRUE(pView->Initialize("Lane", Torvik::GetSystemConfigOptions()));
    EXPECT_EQ("blue", std::string(pView->GetOptionStr("Color")));
    EXPECT_EQ("blue", OptionThroughWorker("Lane", "Color"));

    ParameterList release;
    release.Add("LaneColor", "OptionName");
    // False selects the option's text value; the XML test passes true for the other kind.
    release.Add(false, "XMLDataType");
    EXPECT_EQ(1, Run("ReleaseOptionValue", release));
    // Releasing does not bring back the default: the answer is empty, not "grey".
    EXPECT_EQ("", std::string(pView->GetOptionStr("Color")));
    EXPECT_EQ("", OptionThroughWorker("Lane", "Color"));
    // Nothing is left to release.
    EXPECT_EQ(0, Run("ReleaseOptionValue", release));

    // Validation touches no option.
    EXPECT_EQ(1, Run("UpdateRuntimeOptionString", update, nullptr, true));
    EXPECT_EQ("", std::string(pView->GetOptionStr("Color")));
}

// Two refusals at different depths: the store rejects text for an XML option, and the worker
// rejects a wrong number of parameters before it reaches the store.
TEST_F(UtilityWorkerOptionTest, TheStoreRefusingATextValueIsAFailure)
{
    ParameterList update;
    update.Add("Receipt", "OptionName");
    update.Add("plain", "OptionValue");
    std::string strOut;
    EXPECT_EQ(0, Run("UpdateRuntimeOptionString", update, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Error Updating Option Value Name= Receipt, New Value = plain"}))
        << strOut;

    // Both required parameters are present and valid, so the third one alone causes the refusal: 3
    // given where 2 are expected.
    ParameterList extra;
    extra.Add("LaneColor", "OptionName");
    extra.Add("blue", "OptionValue");
    extra.Add("x", "Other");
    EXPECT_EQ(0, Run("UpdateRuntimeOptionString", extra, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for UpdateRuntimeOptionString.  Error = Input parameters "
                                 "invalid: number of parameters incorrect (expected=2, actual=3)"}))
        << strOut;
    // Had the value been written before the parameters were counted, this would read "blue".
    EXPECT_EQ("grey", OptionThroughWorker("Lane", "Color"));
}

// Follows one XML option through an update, three refusals, a validating call and a release,
// comparing the stored document after each stage.
TEST_F(UtilityWorkerOptionTest, TheStoreKeepsItsOwnCopyOfAnXMLValueAndItsAnswerIsTheResult)
{
    {
        // The block ends the life of both the document and the parameter list. The list is
        // declared second and so destroyed first, and never outlasts the document it points to.
        std::unique_ptr<XMLDataWrapper> pValue(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Receipt><Lines>3</Lines></Receipt>", false));
        ParameterList update;
        // The value comes before the name here, the other way round from the calls below: the
        // function finds its parameters by name, not by position.
        update.Add(pValue.get(), "OptionValue");
        update.Add("Receipt", "OptionName");
        std::string strOut;
        EXPECT_EQ(1, Run("UpdateRuntimeOptionXML", update, &strOut));
        EXPECT_TRUE(HasLine(strOut, {"Option Value Updated with XML Data Name= Receipt"})) << strOut;
    }
    // The caller's document is gone; the store's value is not.
    EXPECT_EQ(Expected("<Receipt><Lines>3</Lines></Receipt>"), StoredXML("Receipt"));

    // Refusals: a text option, an option nobody defined, a document that is not loaded.
    struct Refused
    {
        const char* szOption;
        const char* szXML;
    };
    // Each case fails for a reason of its own, yet all must give the same warning with the
    // option's name.
    for (const Refused& refused : {Refused{"LaneColor", "<Color/>"}, Refused{"Nobody", "<N/>"}, Refused{"Receipt", ""}})
    {
        ParameterList update;
        update.Add(refused.szOption, "OptionName");
        update.Add(Document(refused.szXML), "OptionValue");
        std::string strOut;
        EXPECT_EQ(0, Run("UpdateRuntimeOptionXML", update, &strOut)) << refused.szOption;
        EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING",
                                     std::string("Error Updating Option Value Name= ") + refused.szOption}))
            << strOut;
    }
    // The last refused case aimed at Receipt itself, so a store that dropped the old value before
    // checking the new one would show up here. The three lines from the first update must remain.
    EXPECT_EQ(Expected("<Receipt><Lines>3</Lines></Receipt>"), StoredXML("Receipt"));
    EXPECT_EQ("grey", OptionThroughWorker("Lane", "Color"));

    ParameterList validate;
    validate.Add("Receipt", "OptionName");
    validate.Add(Document("<Receipt><Lines>9</Lines></Receipt>"), "OptionValue");
    // The document with 9 lines is acceptable, hence the 1, but a validating call must not store
    // it.
    EXPECT_EQ(1, Run("UpdateRuntimeOptionXML", validate, nullptr, true));
    EXPECT_EQ(Expected("<Receipt><Lines>3</Lines></Receipt>"), StoredXML("Receipt"));

    ParameterList release;
    release.Add("Receipt", "OptionName");
    release.Add(true, "XMLDataType");
    EXPECT_EQ(1, Run("ReleaseOptionValue", release));
    // As with text, a release leaves no value at all, not the defined default with its single
    // line.
    EXPECT_EQ("<none>", StoredXML("Receipt"));
}

TEST_F(UtilityWorkerOptionTest, OptionValuesNeedAViewAndBothNames)
{
    // One lookup: the view and option asked for, the expected answer, and the line the worker must
    // report.
    struct Case
    {
        const char* szView;
        const char* szOption;
        const char* szResult;
        const char* szLine;
    };
    // An unknown view or option is an ordinary lookup that finds nothing, reported as an empty
    // value between the dashes. An empty name counts as a missing parameter and is reported as
    // such, so the two kinds of empty answer can be told apart only by the report.
    const std::vector<Case> cases = {
        {"Lane", "Color", "grey", "GetOption (Color) returning --grey--"},
        {"NoSuchView", "Color", "", "GetOption (Color) returning ----"},
        {"Lane", "NotInView", "", "GetOption (NotInView) returning ----"},
        {"", "Color", "", "(GetOptionValue) Parameter Missing or incorrect type: ViewName "},
        {"Lane", "", "", "(GetOptionValue) Parameter Missing or incorrect type: OptionName "},
    };
    for (const Case& c : cases)
    {
        ParameterList params;
        params.Add(c.szView, "ViewName");
        params.Add(c.szOption, "OptionName");
        std::string strOut;
        EXPECT_EQ(c.szResult, Pre("GetOptionValue", params, &strOut)) << c.szView << "/" << c.szOption;
        EXPECT_TRUE(HasLine(strOut, {c.szLine})) << strOut;
    }
    // The same names gave "grey" in the first case; validating alone must not fetch the value.
    ParameterList params;
    params.Add("Lane", "ViewName");
    params.Add("Color", "OptionName");
    EXPECT_EQ("", Pre("GetOptionValue", params, nullptr, true));
}

TEST_F(UtilityWorkerOptionTest, AnApplicationSettingIsWrittenIntoItsSection)
{
    const std::string strFile = (m_root / "Config" / "Lane.ini").string();
    // A section already in the file, to show that writing another section leaves it alone.
    WriteFile(strFile, "[Other]\nKeep=1\n");
    // The section is fixed to Till, so the calls differ only in file, key, value and whether they
    // merely validate.
    const auto write = [&](const std::string& strTarget, const char* szKey, const char* szValue, bool bValidate)
    {
        ParameterList params;
        params.Add(strTarget.c_str(), "TargetFile");
        params.Add("Till", "Application");
        params.Add(szKey, "KeyName");
        params.Add(szValue, "Value");
        return Run("WriteAppSetting", params, nullptr, bValidate);
    };
    // Drawer goes from 2 to 3 with another key written between; the 9 is only validated. The file
    // must therefore end with Drawer=3 and Printer=on.
    EXPECT_EQ(1, write(strFile, "Drawer", "2", false));
    EXPECT_EQ(1, write(strFile, "Printer", "on", false));
    EXPECT_EQ(1, write(strFile, "Drawer", "3", false));
    EXPECT_EQ(1, write(strFile, "Drawer", "9", true));

    const std::string strText = ReadFile(strFile);
    EXPECT_NE(std::string::npos, strText.find("[Till]")) << strText;
    EXPECT_NE(std::string::npos, strText.find("Drawer=3")) << strText;
    // The second write has to replace the line, not add another one for the same key.
    EXPECT_EQ(std::string::npos, strText.find("Drawer=2")) << strText;
    // Read back through the framework's own reader as well. The fallback is empty, so a key that
    // was not found cannot pass for a written value.
    EXPECT_EQ("3", std::string(SupportFunc::GetConfigDataValue(strFile.c_str(), "Till", "Drawer", "")));
    EXPECT_EQ("on", std::string(SupportFunc::GetConfigDataValue(strFile.c_str(), "Till", "Printer", "")));
    EXPECT_EQ("1", std::string(SupportFunc::GetConfigDataValue(strFile.c_str(), "Other", "Keep", "")));

    // A file that cannot be written is a failure.
    EXPECT_EQ(0, write((m_root / "Missing" / "Lane.ini").string(), "Drawer", "2", false));
    // The failed write must not have created the folder either.
    EXPECT_FALSE(std::filesystem::exists(m_root / "Missing"));
}

TEST_F(UtilityWorkerOptionTest, TranslationIsOffUnlessTheOptionsTurnItOn)
{
    // The worker is a parameter because the test compares the fixture's worker, built with the
    // default "false", with one built after the option was changed.
    const auto translate = [](UtilityWorkerBase& worker, const char* szLanguage, const char* szKey, bool bAllowBlank,
                              std::string* pOut)
    {
        ParameterList params;
        params.Add(szLanguage, "LanguageCode");
        params.Add(szKey, "TextKey");
        params.Add(bAllowBlank, "AllowBlank");
        return CallPreProcessor(worker, "GetTranslatedText", params, pOut);
    };
    std::string strOut;
    EXPECT_EQ("Language Support Not Enabled: Welcome", translate(*m_pWorker, "de", "Welcome", false, &strOut));

    // A parameter list with one thing wrong, and the line that must name the culprit.
    struct Missing
    {
        const char* szLine;
        ParameterList params;
    };
    // Sized first and filled in place, so no ParameterList has to be copied into the vector.
    std::vector<Missing> missing(3);
    // The three faults differ in kind: the language is absent, the key is present but empty, and
    // the flag is the text "false" where a bool is needed.
    missing[0].szLine = "(GetTranslatedText) Parameter Missing or invalid: LanguageCode ";
    missing[0].params.Add("Welcome", "TextKey");
    missing[0].params.Add(false, "AllowBlank");
    missing[1].szLine = "(GetTranslatedText) Parameter Missing or invalid: TextKey ";
    missing[1].params.Add("de", "LanguageCode");
    missing[1].params.Add("", "TextKey");
    missing[1].params.Add(false, "AllowBlank");
    missing[2].szLine = "(GetTranslatedText) Parameter Missing or invalid: pAllowBlank ";
    missing[2].params.Add("de", "LanguageCode");
    missing[2].params.Add("Welcome", "TextKey");
    missing[2].params.Add("false", "AllowBlank");
    for (Missing& m : missing)
    {
        // This worker has translation turned off, yet the answer is empty and not the "Not
        // Enabled" text: the parameters are checked first.
        EXPECT_EQ("", Pre("GetTranslatedText", m.params, &strOut)) << m.szLine;
        EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", m.szLine})) << strOut;
    }

    // A worker built while the option says so translates.
    ASSERT_TRUE(m_pStore->SetStringValue("EnableNLSSupport", "true"));
    UtilityWorkerBase translating(m_pClient, "Tests", "Translating");
    // A hit gives the translated text. A miss gives an empty text if blanks are allowed, otherwise
    // the language and key in brackets, as in "[de:Goodbye]".
    EXPECT_EQ("Willkommen", translate(translating, "de", "Welcome", false, &strOut));
    EXPECT_EQ("", translate(translating, "de", "Goodbye", true, &strOut));
    EXPECT_EQ("[de:Goodbye]", translate(translating, "de", "Goodbye", false, &strOut));
    ParameterList params;
    params.Add("de", "LanguageCode");
    params.Add("Welcome", "TextKey");
    params.Add(false, "AllowBlank");
    // Called on this worker directly, because Pre is bound to the fixture's worker. The same
    // parameters translated above, so the empty answer comes from validating.
    EXPECT_EQ("", std::string(translating.InvokePreProcessorMethod("GetTranslatedText", &params, true)));
}

TEST_F(UtilityWorkerOptionTest, TheTreesContainersAndTheOptionValuesAreDumpedByTheFormat)
{
    // One container on Top and one on the client, so a dump that covered a single thread would
    // miss a file.
    ASSERT_TRUE(m_pTop->SetContainerStringValue("Box", "/Box/Total", "12"));
    ASSERT_TRUE(m_pClient->SetContainerStringValue("Till", "/Till/Drawer", "2"));
    ASSERT_TRUE(m_pStore->SetStringValue("LaneColor", "amber"));
    const std::filesystem::path dumps = m_root / "Dumps";
    const auto dump = [&](const std::string& strFormat, bool bValidate, std::string* pOut)
    {
        ParameterList params;
        params.Add(strFormat.c_str(), "FormatString");
        return Run("DumpAllThreadContainers", params, pOut, bValidate);
    };

    std::string strOut;
    // The target folder does not exist yet, so its absence afterwards proves that validating
    // neither wrote a file nor prepared the folder.
    EXPECT_EQ(1, dump((dumps / "check_%s.xml").string(), true, &strOut));
    EXPECT_FALSE(std::filesystem::exists(dumps));

    // The %s takes the container's name: Box goes to dump_Box.xml. The missing folder is created
    // on the way.
    EXPECT_EQ(1, dump((dumps / "dump_%s.xml").string(), false, &strOut));
    EXPECT_NE(std::string::npos, ReadFile(dumps / "dump_Box.xml").find("<Total>12</Total>"));
    EXPECT_NE(std::string::npos, ReadFile(dumps / "dump_Till.xml").find("<Drawer>2</Drawer>"));
    // The option values come out as one more file beside the containers. It must hold "amber", set
    // at run time, and not just the defined default.
    const std::string strOptions = ReadFile(dumps / "dump_PersonalizationsConfig.xml");
    EXPECT_NE(std::string::npos, strOptions.find("<BehavioralConfigValues")) << strOptions;
    EXPECT_NE(std::string::npos, strOptions.find("amber")) << strOptions;

    // A format with another conversion names no file: nothing is written.
    EXPECT_EQ(0, dump((dumps / "bad_%d_%s.xml").string(), false, &strOut));
    // Without a %s all the containers would share one file name, so this format is refused too.
    EXPECT_EQ(0, dump((dumps / "plain.xml").string(), false, &strOut));
    // rfind with position 0 matches only at the start of the name, giving 0 for dump_Box.xml and
    // npos for anything like bad_ or plain.xml.
    for (const auto& entry : std::filesystem::directory_iterator(dumps))
        EXPECT_EQ(0u, entry.path().filename().string().rfind("dump_", 0)) << entry.path();

    // The empty format names the lane's capture folder; here that of the test's own tree.
    ASSERT_TRUE(std::filesystem::equivalent(m_root / "Bin", std::filesystem::current_path()));
    // The assertion above has to hold first: the folder is found from the working directory, and
    // from elsewhere the files would land outside the test's tree.
    EXPECT_EQ(1, dump("", false, &strOut));
    EXPECT_NE(std::string::npos, ReadFile(m_root / "Capture" / "capture_Box.xml").find("<Total>12</Total>"));
    EXPECT_NE(std::string::npos,
              ReadFile(m_root / "Capture" / "capture_PersonalizationsConfig.xml").find("<BehavioralConfigValues"));

    ParameterList none;
    EXPECT_EQ(0, Run("DumpAllThreadContainers", none, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for DumpAllThreadContainers.  Error = Input parameters "
                                 "invalid: number of parameters incorrect (expected=1, actual=0)"}))
        << strOut;
}

// The refresh is sent as packets, so the test compares each thread's document before and after,
// and uses a thread that never runs to look at a packet directly.
TEST_F(UtilityWorkerOptionTest, EveryThreadOfTheTreeRefreshesItsContainersOnItsOwnLoop)
{
    // The order matters below: vBefore has the same indexes, and entry 0 is Top.
    std::vector<ThreadBase*> vThreads = {m_pTop, m_pTop->FindDecendentThreadByUniqueName("Clock"), m_pClient};
    for (ThreadBase* pThread : vThreads)
    {
        ASSERT_NE(nullptr, pThread);
        // The same container name on each thread but with its own name inside, so a refresh that
        // mixed up the threads' containers would be noticed.
        ASSERT_TRUE(pThread->SetContainerStringValue("Box", "/Box/Owner", pThread->GetUniqueName().c_str()));
    }
    // A systems-management thread outside the tree gets its own copy; never started, so
    // the packet stays in its queue.
    std::unique_ptr<TestThread> pOutside(NewListedTestThread());
    SystemsManagementSupport::SetSystemsManagementThread(pOutside.get());
    // Declared after pOutside, so it is destroyed first: the registration is cleared while the
    // thread object still exists, also when an assertion leaves the test early.
    struct Unset
    {
        ~Unset() { SystemsManagementSupport::SetSystemsManagementThread(nullptr); }
    } unset;

    std::vector<const void*> vBefore;
    for (ThreadBase* pThread : vThreads)
        vBefore.push_back(DocumentOf(pThread, "Box"));

    // With a parameter nothing is sent.
    ParameterList extra;
    extra.Add("now", "When");
    std::string strOut;
    EXPECT_EQ(0, Run("RefreshAllThreadContainers", extra, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for RefreshAllThreadContainers.  Error = Input parameters "
                                 "invalid: number of parameters incorrect (expected=0, actual=1)"}))
        << strOut;
    // The outside thread does not drain its queue, so an empty queue means nothing was sent to it.
    EXPECT_EQ(0u, pOutside->m_Eventque.getSize());
    ParameterList none;
    EXPECT_EQ(1, Run("RefreshAllThreadContainers", none, nullptr, true));
    EXPECT_EQ(0u, pOutside->m_Eventque.getSize());
    // A wait for Top to handle a later packet. A refresh queued by the validating call would have
    // had its turn before this Ping, so the unchanged document below is not just a matter of
    // checking too early.
    ASSERT_TRUE(ServedPacket(dynamic_cast<RecordingThread*>(m_pTop), "Ping"));
    EXPECT_EQ(vBefore[0], DocumentOf(m_pTop, "Box"));

    EXPECT_EQ(1, Run("RefreshAllThreadContainers", none));
    // The call may return before the threads have handled their packets, so each document is
    // waited for. The owner's name must survive the rebuild.
    for (size_t i = 0; i < vThreads.size(); ++i)
    {
        EXPECT_TRUE(WaitUntil([&] { return DocumentOf(vThreads[i], "Box") != vBefore[i]; }))
            << vThreads[i]->GetUniqueName();
        EXPECT_EQ(vThreads[i]->GetUniqueName(), std::string(vThreads[i]->GetContainerStringValue("Box", "/Box/Owner")));
    }
    // The dequeued packet belongs to the test from here on.
    std::unique_ptr<EventPacket> pCopy(pOutside->m_Eventque.dequeue(false));
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(ThreadBase::REFRESH_CONTAINERS_EVENT, std::string(pCopy->GetPacketID()));
    // The sender is the client on whose behalf the worker acts, not the top thread of the tree.
    EXPECT_EQ("Client", std::string(pCopy->GetSourceName()));
}

TEST_F(UtilityWorkerOptionTest, TheLocalFormsWorkOnTheCallingThread)
{
    ThreadBase* pClock = m_pTop->FindDecendentThreadByUniqueName("Clock");
    ASSERT_NE(nullptr, pClock);
    ASSERT_TRUE(pClock->SetContainerStringValue("Tick", "/Tick/N", "1"));
    ASSERT_TRUE(m_pClient->SetContainerStringValue("Till", "/Till/N", "2"));
    const void* pBefore = DocumentOf(pClock, "Tick");
    // No waiting here, unlike the packet form: the refresh is complete when the call returns.
    // Starting from Top, it must reach Clock below it and keep the container's value.
    EXPECT_TRUE(m_pWorker->LocalRefreshAllThreadContainers(m_pTop));
    EXPECT_NE(pBefore, DocumentOf(pClock, "Tick"));
    EXPECT_EQ("1", std::string(pClock->GetContainerStringValue("Tick", "/Tick/N")));

    const std::filesystem::path dumps = m_root / "Local";
    // Tick belongs to Clock and Till to the client, so the two files show that the walk covers
    // more than one branch or level of the tree.
    EXPECT_TRUE(m_pWorker->LocalDumpAllThreadContainers(m_pTop, (dumps / "%s.xml").string()));
    EXPECT_TRUE(std::filesystem::exists(dumps / "Tick.xml"));
    EXPECT_TRUE(std::filesystem::exists(dumps / "Till.xml"));
    // Without a thread to start from, the local form reports failure through its result.
    EXPECT_FALSE(m_pWorker->LocalDumpAllThreadContainers(nullptr, (dumps / "%s.xml").string()));
}

TEST_F(UtilityWorkerOptionTest, WithoutAClientThereIsNoTreeToReach)
{
    // Built without a client, this worker has no thread from which to find the tree. CallWorker is
    // used directly, since Run would go to the fixture's worker.
    UtilityWorkerBase loose;
    ParameterList format;
    format.Add((m_root / "Loose" / "%s.xml").string().c_str(), "FormatString");
    ParameterList none;
    std::string strOut;
    // The parameters are valid, so the 0 comes from the missing tree and not from the parameter
    // check.
    EXPECT_EQ(0, CallWorker(loose, "DumpAllThreadContainers", format, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "DumpAllThreadContainers: Parent cannot be found!!!"}))
        << strOut;
    EXPECT_EQ(0, CallWorker(loose, "RefreshAllThreadContainers", none, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "RefreshAllThreadContainers: Root cannot be found!!!"}))
        << strOut;
    // The dump gave up before creating its target folder.
    EXPECT_FALSE(std::filesystem::exists(m_root / "Loose"));
}

} // namespace

// The utility worker's frame: its name tables, the parameter check each named function
// makes in validation, the options it reads when built and what it owns.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EventPacket.h"
#include "ParameterList.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "UtilityWorkerBase.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

// Shows what the frame keeps.
class ExposedWorker : public UtilityWorkerBase
{
public:
    bool NLSSupport() const { return m_bEnableNLSSupport; }
    zelkString NumericFormat() const { return m_SystemNumericFormat; }
    // pPacket is taken over.
    void Hold(EventPacket* pPacket) { m_QueuedEvents.enqueue(pPacket); }
    ZelkQuor::SyncStack<ParameterList>& Inputs() { return m_InputParametersStack; }
};

// A derived worker's override answers to the registered name.
class OverridingWorker : public UtilityWorkerBase
{
public:
    long GotoState(ParameterList*, bool) override { return 42; }
};

typedef ParameterList::ParameterDataEnum Kind;
const Kind S = ParameterList::dcString;
const Kind L = ParameterList::dcLong;
const Kind B = ParameterList::dcBool;
const Kind I = ParameterList::dcInt;
const Kind X = ParameterList::dcXMLDataPtr;
const Kind E = ParameterList::dcEventPtr;
const Kind T = ParameterList::dcTypdeDCPtr;

// How a function checks its parameters: exactly a declared list, by looking each up
// (further entries allowed), or not at all.
enum Check
{
    kDeclared,
    kLookedUp,
    kNone
};

struct NameCase
{
    const char* szName;
    bool bPreProcessor;
    std::vector<std::pair<const char*, Kind>> vParams;
    Check eCheck;
    // The validation result with correct parameters: a number for a worker function.
    const char* szValid;
    // The result when the first parameter has another kind, when it is not the usual one
    // (0, or the empty text).
    const char* szFailed = nullptr;
    // The warning then, when the function words it in its own way: a format taking the
    // parameter's name.
    const char* szWarning = nullptr;
};

// Every function of the worker with a correct parameter list, in the order of the name
// tables: the worker functions, then the pre-processors.
const std::vector<NameCase> kNames = {
    {"GotoState", false, {{"StateName", S}, {"StackState", B}, {"BaseState", B}, {"ClearStack", B}, {"ExitProcessing", B}}, kDeclared, "1"},
    {"SetCurrentStateIsFinal", false, {}, kNone, "1"},
    {"SetStateTimer", false, {{"TimerID", L}, {"Duration", L}, {"RepeatDuration", L}, {"RepeatCount", L}}, kDeclared, "1"},
    {"StartStateTimer", false, {{"TimerID", L}, {"Duration", L}, {"RepeatDuration", L}, {"RepeatCount", L}}, kDeclared, "1"},
    {"KillStateTimer", false, {{"TimerID", L}}, kDeclared, "1"},
    {"LogErrorState", false, {{"ErrorDescription", S}, {"ErrorNumber", L}, {"RecoveryState", S}, {"ErrorType", S}}, kDeclared, "1"},
    {"LogMessage", false, {{"MsgDescription", S}, {"MsgNumber", L}, {"MsgType", S}}, kDeclared, "1"},
    {"ControlDevice", false, {{"DeviceClass", S}, {"DeviceName", S}, {"MsgType", S}, {"DeviceCommand", S}}, kDeclared, "1"},
    {"ValidateDeviceRegistration", false, {{"DeviceClass", S}, {"DeviceName", S}}, kDeclared, "1"},
    {"RemoveState", false, {{"StateName", S}}, kDeclared, "1"},
    {"RemoveTransientStatesAndTriggers", false, {}, kNone, "1"},
    {"CacheStateActions", false, {{"CacheTransient", B}}, kDeclared, "1"},
    {"CompactMemory", false, {}, kNone, "1"},
    {"RegisterDevice", false, {{"EventPacket", E}}, kDeclared, "1"},
    {"SendThreadMessage", false, {{"ThreadId", S}, {"MsgPacketID", S}, {"SimpleData", S}, {"ForceMessageToFrontOfQueue", B}}, kLookedUp, "1"},
    {"RegisterThread", false, {{"LogicalName", S}, {"RealName", S}}, kDeclared, "1"},
    {"CopyStorageData", false, {{"ContainerName", S}, {"XPathQuery", S}, {"Input", S}, {"RootNode", B}}, kDeclared, "1"},
    {"CopyStorageNode", false, {{"ContainerName", S}, {"XPathQuery", S}, {"Input", X}, {"RootNode", B}, {"UseTargetName", B}}, kDeclared, "1"},
    {"StopProcessingActions", false, {{"StopAllActions", B}}, kDeclared, "1"},
    {"CompareValues", false, {{"ComparisonType", S}, {"Value1", S}, {"Value2", S}, {"DebugString", S}}, kDeclared, "1"},
    {"SendLocalThreadMessage", false, {{"MsgType", S}, {"SimpleData", S}}, kDeclared, "1"},
    {"ForwardThreadMessage", false, {{"ThreadId", S}, {"EventPacket", E}, {"AssumeSourceName", B}}, kDeclared, "1"},
    {"IssueDBRequest", false, {{"ThreadId", S}, {"RequestType", S}, {"RequestID", S}, {"ResponseContainer", T}}, kLookedUp, "1"},
    {"UpdateCashMachineActivityReportData", false, {{"ContainerName_1", S}, {"RootNode_1", B}, {"XPathQuery_1", S}, {"ContainerName_2", S}, {"RootNode_2", B}, {"XPathQuery_2", S}, {"TargetContainer", S}, {"TargetRootNode", B}, {"TargetXPathQuery", S}, {"TargetDeviceType", S}, {"TargetMediaType", S}, {"TargetLogAdditions", S}, {"TargetLogSubtractions", S}, {"TargetLogTransfer", S}}, kDeclared, "1"},
    {"CopyMultipleStorageData", false, {{"ContainerName", S}, {"XPathQuery", S}, {"SubQuery", S}, {"Input", S}, {"RootNode", B}}, kDeclared, "1"},
    {"SendSystemsManagementLoggingPacket", false, {{"LogType", S}}, kLookedUp, "1"},
    {"GotoStateFromValueMatch", false, {{"ComparisonType", S}, {"Value1", S}, {"Value2", S}, {"MatchState", S}, {"UnMatchState", S}, {"DebugString", S}, {"StackState", B}, {"BaseState", B}, {"ExitProcessing", B}}, kDeclared, "1"},
    {"ControlDeviceWithData", false, {{"DeviceClass", S}, {"DeviceName", S}, {"MsgType", S}, {"DeviceCommand", S}, {"DeviceData", X}}, kDeclared, "1"},
    {"SuppressDebugAllTraceMessages", false, {}, kNone, "1"},
    {"ResumeDebugAllTraceMessages", false, {}, kNone, "1"},
    {"SendThreadMessageWithData", false, {{"ThreadId", S}, {"MsgPacketID", S}, {"XMLData", X}, {"ForceMessageToFrontOfQueue", B}}, kLookedUp, "1"},
    {"RemoveStorageNode", false, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}}, kDeclared, "1"},
    {"SendShutdown", false, {{"ExtraData", S}, {"ExitCode", I}}, kDeclared, "1"},
    {"DoActionList", false, {{"StateName", S}, {"TriggerName", S}}, kDeclared, "1"},
    {"SetCaptureMarkPoint", false, {{"MarkPointName", S}}, kDeclared, "1"},
    {"DoActionListWithInput", false, {{"StateName", S}, {"TriggerName", S}}, kLookedUp, "1"},
    {"CompareValueList", false, {{"SourceContainer", S}, {"SourceRoot", B}, {"DebugString", S}, {"ComparisonLogic", S}, {"ValueList", X}}, kDeclared, "1"},
    {"DumpStateTablesMergeResult", false, {{"StateTablePath", S}, {"TriggerFilterPath", S}, {"ActionMapPath", S}}, kDeclared, "1"},
    {"CopyValueList", false, {{"ValueList", X}}, kDeclared, "1"},
    {"UpdateDataElementsInList", false, {{"SearchElement1Name", S}, {"SearchElement1Value", S}, {"SearchElement2Name", S}, {"SearchElement2Value", S}, {"TargetElement", S}, {"NewValue", S}, {"Container", S}, {"Key", S}, {"XmlQuery", S}, {"RootNode", B}}, kDeclared, "1"},
    {"RemoveDataElementsInList", false, {{"Container", S}, {"Key", S}, {"XmlQuery", S}, {"RootNode", B}}, kDeclared, "1"},
    {"ConvertDataList", false, {{"ConvertDataList", X}, {"LocaleID", S}, {"UseSystemNumericFormat", B}}, kDeclared, "1"},
    {"IncrementNumericValue", false, {{"ContainerName", S}, {"XPathQuery", S}, {"Key", S}, {"Value", L}, {"Factor", L}, {"RootNode", B}}, kDeclared, "1"},
    {"AppendStorageNode", false, {{"ContainerName", S}, {"XPathQuery", S}, {"ReferenceXPath", S}, {"Input", X}, {"RootNode", B}}, kDeclared, "1"},
    {"AppendStorageData", false, {{"ContainerName", S}, {"XPathQuery", S}, {"ElementName", S}, {"ReferenceXPath", S}, {"Input", S}, {"RootNode", B}}, kDeclared, "1"},
    {"SetEventPacketData", false, {{"EventPacket", E}, {"XPathQuery", S}, {"Input", S}}, kDeclared, "1"},
    {"WriteAppSetting", false, {{"TargetFile", S}, {"Application", S}, {"KeyName", S}, {"Value", S}}, kDeclared, "1"},
    {"SetEventPacketNode", false, {{"EventPacket", E}, {"XPathQuery", S}, {"Input", X}}, kDeclared, "1"},
    {"RefreshStorageContainer", false, {{"ContainerName", S}, {"RootNode", B}, {"ActiveList", B}}, kDeclared, "1"},
    {"RemoveContainer", false, {{"ContainerName", S}, {"RootNode", B}, {"ActiveList", B}}, kDeclared, "1"},
    {"SetListDataString", false, {{"ContainerName", S}, {"Key", S}, {"Input", S}, {"RootNode", B}}, kDeclared, "1"},
    {"SetListDataXML", false, {{"ContainerName", S}, {"Key", S}, {"OverrideRootElement", S}, {"Input", X}, {"RootNode", B}}, kDeclared, "1"},
    {"SetListDataXMLContentStr", false, {{"ContainerName", S}, {"Key", S}, {"XPathQuery", S}, {"Input", S}, {"RootNode", B}}, kDeclared, "1"},
    {"SetListDataXMLContentXML", false, {{"ContainerName", S}, {"Key", S}, {"XPathQuery", S}, {"Input", X}, {"RootNode", B}}, kDeclared, "1"},
    {"SetDataXMLFromFile", false, {{"ContainerName", S}, {"XPathQuery", S}, {"FilePath", S}, {"RootNode", B}}, kDeclared, "1"},
    {"SetListDataXMLFromFile", false, {{"ContainerName", S}, {"Key", S}, {"FilePath", S}, {"RootNode", B}}, kDeclared, "1"},
    {"WriteDataXMLToFile", false, {{"ContainerName", S}, {"XPathQuery", S}, {"FilePath", S}, {"XPathQueryFile", S}, {"RootNode", B}}, kDeclared, "1"},
    {"WriteListDataXMLToFile", false, {{"ContainerName", S}, {"Key", S}, {"FilePath", S}, {"XPathQueryFile", S}, {"RootNode", B}}, kDeclared, "1"},
    {"RemoveListDataXML", false, {{"ContainerName", S}, {"Key", S}, {"RootNode", B}}, kDeclared, "1"},
    {"RemoveListDataStr", false, {{"ContainerName", S}, {"Key", S}, {"RootNode", B}}, kDeclared, "1"},
    {"ResetActiveList", false, {{"ContainerName", S}, {"StringListType", B}, {"RootNode", B}}, kDeclared, "1"},
    {"PersistStorageContainer", false, {{"ContainerName", S}, {"ListType", B}, {"OverrideContainerName", S}, {"RootNode", B}, {"FilePath", S}}, kDeclared, "1"},
    {"StateTableAddDebugCaptureTraceMessage", false, {{"MatchString", S}, {"CaptureString", S}}, kDeclared, "1"},
    {"SetStorageCDATA", false, {{"ContainerName", S}, {"XPathQuery", S}, {"Input", X}, {"RootNode", B}}, kDeclared, "1"},
    {"SetListDataXMLContentCDATA", false, {{"ContainerName", S}, {"Key", S}, {"XPathQuery", S}, {"Input", X}, {"RootNode", B}, {"ConvertXMLTags", B}, {"IncludeXMLHeader", B}}, kDeclared, "1"},
    {"SetWaitForShutdownFlag", false, {{"Input", B}}, kDeclared, "1"},
    {"RemoveListDataXMLContentXML", false, {{"ContainerName", S}, {"Key", S}, {"XPathQuery", S}, {"RootNode", B}}, kDeclared, "1"},
    {"AppendListDataXMLContentXML", false, {{"ContainerName", S}, {"Key", S}, {"Input", X}, {"XPathQuery", S}, {"ReferenceXPath", S}, {"RootNode", B}}, kDeclared, "1"},
    {"AppendListDataXMLContentStr", false, {{"ContainerName", S}, {"Key", S}, {"Input", S}, {"ElementName", S}, {"XPathQuery", S}, {"RefXPathQuery", S}, {"RootNode", B}}, kDeclared, "1"},
    {"AppendListToStorageNode", false, {{"ContainerName", S}, {"XPathQuery", S}, {"Key", S}, {"ActiveListContainer", S}, {"RootNode", B}}, kDeclared, "1"},
    {"RegisterCallbackEvent", false, {{"ThreadID", S}, {"CallBackEvent", S}}, kDeclared, "1"},
    {"ExitActionItemsLoop", false, {}, kDeclared, "1"},
    {"SetXMLDataUsingCommTransform", false, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}, {"Key", S}, {"Input", S}, {"ReferenceXPath", S}}, kLookedUp, "1", nullptr, "(SetXMLDataUsingCommTransform) Parameter Missing or incorrect type: %s "},
    {"SetXMLDataUsingDataTransform", false, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}, {"Key", S}, {"Input", S}, {"XSLTransform", S}, {"ReferenceXPath", S}}, kLookedUp, "1", nullptr, "(SetXMLDataUsingDataTransform) Parameter Missing or incorrect type: %s "},
    {"UpdateRuntimeOptionString", false, {{"OptionName", S}, {"OptionValue", S}}, kDeclared, "1"},
    {"UpdateRuntimeOptionXML", false, {{"OptionName", S}, {"OptionValue", X}}, kDeclared, "1"},
    {"BroadcastMessage", false, {{"MsgPacketID", S}, {"SimpleData", S}}, kDeclared, "1"},
    {"GetListSizeNumber", false, {{"ContainerName", S}, {"Key", S}, {"XPathQuery", S}}, kDeclared, "1"},
    {"DoActionListLoop", false, {{"StateName", S}, {"TriggerName", S}, {"LoopMax", L}}, kLookedUp, "1"},
    {"QueueStateEvent", false, {{"EventPacket", E}}, kDeclared, "1"},
    {"DeQueueStateEvent", false, {{"DequeueAll", B}}, kDeclared, "1"},
    {"ReleaseOptionValue", false, {{"OptionName", S}, {"XMLDataType", B}}, kDeclared, "1"},
    {"RegisterPermanentHandler", false, {{"TriggerName", S}, {"WorkerClass", S}, {"WorkerMethod", S}}, kLookedUp, "1", nullptr, "(RegisterPermenantHandler) Parameter Missing or incorrect type: %s "},
    {"DumpAllThreadContainers", false, {{"FormatString", S}}, kDeclared, "1"},
    {"RefreshAllThreadContainers", false, {}, kDeclared, "1"},
    {"SetThreadPriority", false, {{"ThreadID", S}, {"Priority", S}}, kDeclared, "1"},
    {"MergeDataElements", false, {{"ContainerName", S}, {"XPathQuery", S}, {"SrcXPathQuery", S}, {"Input", X}, {"RootNode", B}}, kDeclared, "1"},
    {"SetEventPacketProperty", false, {{"EventPacket", E}, {"PropertyName", S}, {"Input", S}}, kDeclared, "1"},
    {"StartConsoleProcess", false, {{"ProcessName", S}, {"ProcessConsoleTitle", S}}, kDeclared, "1"},
    {"StopConsoleProcess", false, {{"ProcessName", S}, {"ProcessConsoleTitle", S}, {"Timeout", L}}, kDeclared, "1"},
    // Checks nothing and answers in validation too; a name of another kind is no name.
    {"CheckIfProcessAlive", false, {{"ProcessName", S}}, kNone, "1", "0"},
    {"WriteMessageToFile", false, {{"FileName", S}, {"Message", S}}, kDeclared, "1"},
    {"DeleteFile", false, {{"FileName", S}}, kDeclared, "1"},

    {"GetLastTrigger", true, {}, kNone, ""},
    {"GetEventProperty", true, {{"PropertyName", S}}, kLookedUp, ""},
    {"ReturnStringValue", true, {{"Value", S}}, kLookedUp, ""},
    {"GetInverseBoolean", true, {{"Value", S}}, kLookedUp, ""},
    {"CallPreProcessor", true, {{"PreProcessorName", S}, {"Input", S}, {"FormatString", S}}, kLookedUp, ""},
    {"GetOptionValue", true, {{"ViewName", S}, {"OptionName", S}}, kLookedUp, ""},
    {"ReturnAndIncrementValue", true, {{"ContainerName", S}, {"XPathQuery", S}, {"IncrementQty", L}, {"RootNode", B}}, kLookedUp, "0", "0"},
    {"NodeExists", true, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}}, kLookedUp, "false", "false"},
    {"GetCurrentState", true, {}, kNone, "Validating"},
    {"GetActionListInput", true, {{"ParameterName", S}}, kNone, ""},
    {"ConvertDataIntToCurrency", true, {{"Input", S}, {"LocaleID", S}, {"UseSystemNumericFormat", B}, {"DisplayThousandSeparator", B}}, kLookedUp, ""},
    {"ConvertDataCurrencyToInt", true, {{"Input", S}, {"LocaleID", S}, {"UseSystemNumericFormat", B}}, kLookedUp, ""},
    {"ConvertDataWeightToInt", true, {{"Input", S}, {"LocaleID", S}, {"UseSystemNumericFormat", B}}, kLookedUp, ""},
    {"ConvertDataIntToWeight", true, {{"Input", S}, {"LocaleID", S}, {"UseSystemNumericFormat", B}}, kLookedUp, ""},
    {"ConvertDataNumberToBoolean", true, {{"Input", S}}, kLookedUp, ""},
    {"ConvertDataDoubleToCurrency", true, {{"Input", S}, {"LocaleID", S}, {"IncludeCurrencySymbol", B}, {"UseSystemNumericFormat", B}, {"DisplayThousandSeparator", B}}, kLookedUp, "$0.00", "$0.00"},
    {"GetFormattedCurrencyTemplate", true, {{"LocaleID", S}, {"IncludeCurrencySymbol", B}, {"UseSystemNumericFormat", B}}, kLookedUp, "$##,##0.00"},
    {"GetFormattedIntegerTemplate", true, {{"LocaleID", S}, {"IncludeCurrencySymbol", B}, {"UseSystemNumericFormat", B}}, kLookedUp, "$##,##0"},
    {"GetCurrentTimestamp", true, {{"USE_DATE_FORMAT", S}}, kLookedUp, ""},
    {"GetFormattedTimer", true, {{"Value", S}, {"ShowMilliseconds", B}, {"Locale", S}}, kLookedUp, ""},
    {"GetEventPacketRootElement", true, {}, kNone, ""},
    {"ListNodeExists", true, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}, {"Key", S}}, kLookedUp, "false", "false"},
    {"GetNodeName", true, {{"XMLRef", X}, {"XPath", S}}, kLookedUp, ""},
    {"GetActiveListLen", true, {{"ContainerName", S}, {"StringListType", B}, {"RootNode", B}}, kLookedUp, "0", "0"},
    {"CheckIfThreadRegistered", true, {{"ThreadID", S}}, kLookedUp, "false", "false"},
    {"GetSelectiveActiveListLen", true, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}, {"MatchType", S}}, kLookedUp, "0", "0"},
    {"GetSerializedXMLData", true, {{"Input", X}, {"IncludeXMLHeader", B}}, kLookedUp, ""},
    {"GetListSize", true, {{"ContainerName", S}, {"Key", S}, {"XPathQuery", S}}, kNone, "Validating"},
    {"GetEventTriggeredAction", true, {}, kNone, "false"},
    {"GetStateStacked", true, {}, kNone, "false"},
    {"GetCalculatedTotal", true, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}, {"SubQuery", S}, {"DataType", S}, {"ABS", B}, {"LocaleID", S}, {"UseSystemNumericFormat", B}}, kLookedUp, "0", "0"},
    {"GetCompoundTotal", true, {{"ContainerName", S}, {"XPathQuery", S}, {"RootNode", B}, {"SubQuery1", S}, {"SubQuery2", S}, {"DataType", S}, {"Operation", S}, {"ABS", B}, {"LocaleID", S}, {"UseSystemNumericFormat", B}}, kLookedUp, "0", "0"},
    {"GetNodeAttributeQuery", true, {{"NodeSource", X}}, kLookedUp, "text()=text()", "text()=text()", "(GetNodeAttributeQuery) Parameter Missing or invalid: %s "},
    {"GetTruncatedString", true, {{"Input", S}, {"Orientation", S}, {"FixedLength", I}, {"ReducedLength", I}}, kLookedUp, "v", "", "(GetTruncatedString) Parameter Missing or invalid: %s "},
    {"GetCurrencySymbol", true, {{"LocaleID", S}}, kLookedUp, "$"},
    {"GetTranslatedText", true, {{"LanguageCode", S}, {"TextKey", S}, {"AllowBlank", B}}, kLookedUp, "", nullptr, "(GetTranslatedText) Parameter Missing or invalid: %s "},
    {"GetStackedStateName", true, {{"Index", L}}, kLookedUp, ""},
    // Checks nothing and answers in validation too: the variable "v" is not set.
    {"GetEnvVariable", true, {{"VariableName", S}}, kNone, ""},
};

// Placeholder values: a non-empty text, numbers 1, objects none.
void AddPlaceholder(ParameterList& list, const char* szName, Kind eKind)
{
    switch (eKind)
    {
    case ParameterList::dcLong:
        list.Add(1L, szName);
        break;
    case ParameterList::dcBool:
        list.Add(false, szName);
        break;
    case ParameterList::dcInt:
        list.Add(1, szName);
        break;
    case ParameterList::dcXMLDataPtr:
        list.Add(static_cast<XMLDataWrapper*>(nullptr), szName);
        break;
    case ParameterList::dcEventPtr:
        list.Add(static_cast<EventPacket*>(nullptr), szName);
        break;
    case ParameterList::dcTypdeDCPtr:
        list.Add(static_cast<TypedDataContainer*>(nullptr), szName);
        break;
    default:
        list.Add("v", szName);
        break;
    }
}

// The validation result as text; the output of the call in strOut.
std::string Validate(UtilityWorkerBase& worker, const NameCase& c, ParameterList& params, std::string& strOut)
{
    return CallCaptured(worker, c.szName, c.bPreProcessor, params, true, strOut);
}

class UtilityWorkerFrameTest : public ThreadTreeTesting::ThreadTreeTest
{
};

TEST_F(UtilityWorkerFrameTest, EachNameValidatesWithItsParametersAndFailsWithAWrongKindOrAnExtraOne)
{
    UtilityWorkerBase worker;
    for (const NameCase& c : kNames)
    {
        SCOPED_TRACE(c.szName);
        std::string strOut;
        ParameterList correct;
        for (const auto& param : c.vParams)
            AddPlaceholder(correct, param.first, param.second);
        EXPECT_EQ(c.szValid, Validate(worker, c, correct, strOut)) << strOut;

        if (!c.vParams.empty())
        {
            // The first parameter of another kind: a text becomes a bool, anything else a text.
            ParameterList wrongKind;
            for (size_t i = 0; i < c.vParams.size(); ++i)
                AddPlaceholder(wrongKind, c.vParams[i].first,
                               i > 0 ? c.vParams[i].second : (c.vParams[i].second == S ? B : S));
            const std::string strResult = Validate(worker, c, wrongKind, strOut);
            if (c.eCheck == kDeclared)
            {
                EXPECT_EQ("0", strResult);
                EXPECT_TRUE(HasLine(strOut, {std::string("Invalid Parameters specified for ") + c.szName,
                                             std::string("Input parameter type mismatch: ") + c.vParams[0].first}))
                    << strOut;
            }
            else if (c.eCheck == kLookedUp)
            {
                EXPECT_EQ(c.szFailed != nullptr ? c.szFailed : (c.bPreProcessor ? "" : "0"), strResult);
                zelkString strWarning;
                if (c.szWarning != nullptr)
                    strWarning.Format(c.szWarning, c.vParams[0].first);
                else if (c.bPreProcessor)
                    strWarning.Format("(%s) Parameter Missing or incorrect type: %s ", c.szName, c.vParams[0].first);
                else
                    strWarning.Format("%s not found in parameter list", c.vParams[0].first);
                EXPECT_TRUE(HasLine(strOut, {std::string(strWarning.c_str())})) << strOut;
            }
            else
                EXPECT_EQ(c.szFailed != nullptr ? c.szFailed : c.szValid, strResult) << "not examined";
        }

        ParameterList extra;
        for (const auto& param : c.vParams)
            AddPlaceholder(extra, param.first, param.second);
        extra.Add("surplus", "Extra");
        const std::string strResult = Validate(worker, c, extra, strOut);
        if (c.eCheck == kDeclared)
        {
            EXPECT_EQ("0", strResult);
            const std::string strCount = "number of parameters incorrect (expected=" + std::to_string(c.vParams.size()) +
                                         ", actual=" + std::to_string(c.vParams.size() + 1) + ")";
            EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", std::string("Invalid Parameters specified for ") +
                                                                      c.szName + ".  Error = Input parameters invalid: " +
                                                                      strCount}))
                << strOut;
        }
        else
            EXPECT_EQ(c.szValid, strResult) << "further entries are allowed";
    }
}

TEST_F(UtilityWorkerFrameTest, EveryNameIsFoundExactlyInItsOwnTable)
{
    // The whole table: 93 worker functions and 38 pre-processors, each named once.
    std::set<std::string> names;
    size_t nPreProcessors = 0;
    for (const NameCase& c : kNames)
    {
        EXPECT_TRUE(names.insert(c.szName).second) << c.szName;
        nPreProcessors += c.bPreProcessor ? 1 : 0;
    }
    EXPECT_EQ(93u, kNames.size() - nPreProcessors);
    EXPECT_EQ(38u, nPreProcessors);

    UtilityWorkerBase worker;
    for (const NameCase& c : kNames)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_TRUE(worker.MethodExists(c.szName));
        std::string strLower = c.szName;
        for (char& ch : strLower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_FALSE(worker.MethodExists(strLower.c_str()));
        // A worker function is not a pre-processor and the other way round.
        ParameterList none;
        std::string strOut;
        EXPECT_EQ(c.bPreProcessor ? "0" : "", CallCaptured(worker, c.szName, !c.bPreProcessor, none, true, strOut));
    }
}

TEST_F(UtilityWorkerFrameTest, AnOverrideOfADerivedWorkerAnswersToTheName)
{
    OverridingWorker worker;
    ParameterList none;
    EXPECT_EQ(42, worker.InvokeMethod("GotoState", &none, false));
}

TEST_F(UtilityWorkerFrameTest, TranslationSupportAndTheNumberFormatFollowTheOptions)
{
    {
        SetOption("CurrencyFormatCommand", "german");
        ExposedWorker worker;
        EXPECT_FALSE(worker.NLSSupport()) << "EnableNLSSupport absent";
        EXPECT_EQ("standard", worker.NumericFormat());
    }
    {
        SetOption("EnableNLSSupport", "true");
        SetOption("CurrencyFormatCommand", "");
        ExposedWorker worker;
        EXPECT_TRUE(worker.NLSSupport());
        EXPECT_EQ("standard", worker.NumericFormat());
    }
    {
        SetOption("CurrencyFormatCommand", "german");
        ExposedWorker worker;
        EXPECT_EQ("german", worker.NumericFormat());
    }
}

TEST_F(UtilityWorkerFrameTest, DestroyingTheWorkerDeletesHeldPacketsAndStackedInputs)
{
    const LONG nPackets = EventPacket::s_ObjectCount;
    {
        ExposedWorker worker;
        worker.Hold(NewPacket("HELD1"));
        worker.Hold(NewPacket("HELD2"));
        worker.Inputs().stackElem(new ParameterList(), true);
        worker.Inputs().stackElem(nullptr, true);
        EXPECT_EQ(nPackets + 2, EventPacket::s_ObjectCount);
    }
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
}

TEST_F(UtilityWorkerFrameTest, TheInputStackPushesReplacesAndPops)
{
    ExposedWorker worker;
    ZelkQuor::SyncStack<ParameterList>& stack = worker.Inputs();
    EXPECT_EQ(nullptr, stack.GetTop());
    EXPECT_EQ(nullptr, stack.PopAndGetNewTop());
    EXPECT_EQ(0u, stack.getSize());

    ParameterList* pFirst = new ParameterList();
    stack.stackElem(pFirst, false);
    EXPECT_EQ(1u, stack.getSize()) << "replacing on an empty stack only pushes";
    ParameterList* pSecond = new ParameterList();
    stack.stackElem(pSecond, true);
    ParameterList* pThird = new ParameterList();
    stack.stackElem(pThird, false);
    EXPECT_EQ(2u, stack.getSize());
    EXPECT_EQ(pThird, stack.GetTop());
    EXPECT_EQ(pFirst, stack.PopAndGetNewTop());
}

} // namespace

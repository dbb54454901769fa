/*
 * Binds the names used in state tables to the worker's methods and gives those methods their
 * shared helpers. Construction walks two name tables and then reads the translation options. A
 * named function checks its parameters through DeclaredWorker or the look-up helpers, reads them
 * with typed accessors such as Text and Number, and sends packets by resolving a target, making a
 * packet and passing it to SendToTarget. The accessors turn a missing parameter into an empty,
 * zero or null value, so a required one has to be checked before it is read. The owning client is
 * reached anew at each use, and helpers that need it cope with its absence.
 */
#include "UtilityWorkerBase.h"
#include "ThreadCancel.h"
#include "WorkerTrace.h"

#include <cstdarg>

#include "CaptureSupport.h"
#include "StateProcessingClient.h"
#include "SimpleEventPacket.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"

namespace
{

// Given to Trace in place of __FILE__, so the trace shows the bare file name and not a build path.
const char kBaseSourceFile[] = "UtilityWorkerBase.cpp";

// Worker functions and pre-processors take the same arguments and differ in their result: a number
// here, a text for the pre-processors. The two kinds therefore need separate tables and separate
// maps.
typedef long (UtilityWorkerBase::*WorkerFunction)(ParameterList*, bool);
typedef zelkString (UtilityWorkerBase::*PreProcessor)(ParameterList*, bool);

// One row of the worker table. The name is what callers look up and the pointer is what runs, so a
// new function needs a row here before it can be called by name.
struct WorkerName
{
    const char* szName;
    WorkerFunction pFunc;
};

// The same pairing for functions that return text. They are registered in m_PreProcessors, apart
// from the worker functions.
struct PreProcessorName
{
    const char* szName;
    PreProcessor pFunc;
};

// The worker functions in the order of the lane's name table.
const WorkerName kWorkerFunctions[] = {
    {"GotoState", &UtilityWorkerBase::GotoState},
    {"SetCurrentStateIsFinal", &UtilityWorkerBase::SetCurrentStateIsFinal},
    {"SetStateTimer", &UtilityWorkerBase::SetStateTimer},
    {"StartStateTimer", &UtilityWorkerBase::StartStateTimer},
    {"KillStateTimer", &UtilityWorkerBase::KillStateTimer},
    {"LogErrorState", &UtilityWorkerBase::LogErrorState},
    {"LogMessage", &UtilityWorkerBase::LogMessage},
    {"ControlDevice", &UtilityWorkerBase::ControlDevice},
    {"ValidateDeviceRegistration", &UtilityWorkerBase::ValidateDeviceRegistration},
    {"RemoveState", &UtilityWorkerBase::RemoveState},
    {"RemoveTransientStatesAndTriggers", &UtilityWorkerBase::RemoveTransientStatesAndTriggers},
    {"CacheStateActions", &UtilityWorkerBase::CacheStateActions},
    {"CompactMemory", &UtilityWorkerBase::CompactMemory},
    {"RegisterDevice", &UtilityWorkerBase::RegisterDevice},
    {"SendThreadMessage", &UtilityWorkerBase::SendThreadMessage},
    {"RegisterThread", &UtilityWorkerBase::RegisterThread},
    {"CopyStorageData", &UtilityWorkerBase::CopyStorageData},
    {"CopyStorageNode", &UtilityWorkerBase::CopyStorageNode},
    {"StopProcessingActions", &UtilityWorkerBase::StopProcessingActions},
    {"CompareValues", &UtilityWorkerBase::CompareValues},
    {"SendLocalThreadMessage", &UtilityWorkerBase::SendLocalThreadMessage},
    {"ForwardThreadMessage", &UtilityWorkerBase::ForwardThreadMessage},
    {"IssueDBRequest", &UtilityWorkerBase::IssueDBRequest},
    {"UpdateCashMachineActivityReportData", &UtilityWorkerBase::UpdateCashMachineActivityReportData},
    {"CopyMultipleStorageData", &UtilityWorkerBase::CopyMultipleStorageData},
    {"SendSystemsManagementLoggingPacket", &UtilityWorkerBase::SendSystemsManagementLoggingPacket},
    {"GotoStateFromValueMatch", &UtilityWorkerBase::GotoStateFromValueMatch},
    {"ControlDeviceWithData", &UtilityWorkerBase::ControlDeviceWithData},
    {"SuppressDebugAllTraceMessages", &UtilityWorkerBase::SuppressDebugAllTraceMessages},
    {"ResumeDebugAllTraceMessages", &UtilityWorkerBase::ResumeDebugAllTraceMessages},
    {"SendThreadMessageWithData", &UtilityWorkerBase::SendThreadMessageWithData},
    {"RemoveStorageNode", &UtilityWorkerBase::RemoveStorageNode},
    {"SendShutdown", &UtilityWorkerBase::SendShutdown},
    {"DoActionList", &UtilityWorkerBase::DoActionList},
    {"SetCaptureMarkPoint", &UtilityWorkerBase::SetCaptureMarkPoint},
    {"DoActionListWithInput", &UtilityWorkerBase::DoActionListWithInput},
    {"CompareValueList", &UtilityWorkerBase::CompareValueList},
    {"DumpStateTablesMergeResult", &UtilityWorkerBase::DumpStateTablesMergeResult},
    {"CopyValueList", &UtilityWorkerBase::CopyValueList},
    {"UpdateDataElementsInList", &UtilityWorkerBase::UpdateDataElementsInList},
    {"RemoveDataElementsInList", &UtilityWorkerBase::RemoveDataElementsInList},
    {"ConvertDataList", &UtilityWorkerBase::ConvertDataList},
    {"IncrementNumericValue", &UtilityWorkerBase::IncrementNumericValue},
    {"AppendStorageNode", &UtilityWorkerBase::AppendStorageNode},
    {"AppendStorageData", &UtilityWorkerBase::AppendStorageData},
    {"SetEventPacketData", &UtilityWorkerBase::SetEventPacketData},
    {"WriteAppSetting", &UtilityWorkerBase::WriteAppSetting},
    {"SetEventPacketNode", &UtilityWorkerBase::SetEventPacketNode},
    {"RefreshStorageContainer", &UtilityWorkerBase::RefreshStorageContainer},
    {"RemoveContainer", &UtilityWorkerBase::RemoveContainer},
    {"SetListDataString", &UtilityWorkerBase::SetListDataString},
    {"SetListDataXML", &UtilityWorkerBase::SetListDataXML},
    {"SetListDataXMLContentStr", &UtilityWorkerBase::SetListDataXMLContentStr},
    {"SetListDataXMLContentXML", &UtilityWorkerBase::SetListDataXMLContentXML},
    {"SetDataXMLFromFile", &UtilityWorkerBase::SetDataXMLFromFile},
    {"SetListDataXMLFromFile", &UtilityWorkerBase::SetListDataXMLFromFile},
    {"WriteDataXMLToFile", &UtilityWorkerBase::WriteDataXMLToFile},
    {"WriteListDataXMLToFile", &UtilityWorkerBase::WriteListDataXMLToFile},
    {"RemoveListDataXML", &UtilityWorkerBase::RemoveListDataXML},
    {"RemoveListDataStr", &UtilityWorkerBase::RemoveListDataStr},
    {"ResetActiveList", &UtilityWorkerBase::ResetActiveList},
    {"PersistStorageContainer", &UtilityWorkerBase::PersistStorageContainer},
    {"StateTableAddDebugCaptureTraceMessage", &UtilityWorkerBase::StateTableAddDebugCaptureTraceMessage},
    {"SetStorageCDATA", &UtilityWorkerBase::SetStorageCDATA},
    {"SetListDataXMLContentCDATA", &UtilityWorkerBase::SetListDataXMLContentCDATA},
    {"SetWaitForShutdownFlag", &UtilityWorkerBase::SetWaitForShutdownFlag},
    {"RemoveListDataXMLContentXML", &UtilityWorkerBase::RemoveListDataXMLContentXML},
    {"AppendListDataXMLContentXML", &UtilityWorkerBase::AppendListDataXMLContentXML},
    {"AppendListDataXMLContentStr", &UtilityWorkerBase::AppendListDataXMLContentStr},
    {"AppendListToStorageNode", &UtilityWorkerBase::AppendListToStorageNode},
    {"RegisterCallbackEvent", &UtilityWorkerBase::RegisterCallbackEvent},
    {"ExitActionItemsLoop", &UtilityWorkerBase::ExitActionItemsLoop},
    {"SetXMLDataUsingCommTransform", &UtilityWorkerBase::SetXMLDataUsingCommTransform},
    {"SetXMLDataUsingDataTransform", &UtilityWorkerBase::SetXMLDataUsingDataTransform},
    {"UpdateRuntimeOptionString", &UtilityWorkerBase::UpdateRuntimeOptionString},
    {"UpdateRuntimeOptionXML", &UtilityWorkerBase::UpdateRuntimeOptionXML},
    {"BroadcastMessage", &UtilityWorkerBase::BroadcastMessage},
    {"GetListSizeNumber", &UtilityWorkerBase::GetListSizeNumber},
    {"DoActionListLoop", &UtilityWorkerBase::DoActionListLoop},
    {"QueueStateEvent", &UtilityWorkerBase::QueueStateEvent},
    {"DeQueueStateEvent", &UtilityWorkerBase::DeQueueStateEvent},
    {"ReleaseOptionValue", &UtilityWorkerBase::ReleaseOptionValue},
    {"RegisterPermanentHandler", &UtilityWorkerBase::RegisterPermanentHandler},
    {"DumpAllThreadContainers", &UtilityWorkerBase::DumpAllThreadContainers},
    {"RefreshAllThreadContainers", &UtilityWorkerBase::RefreshAllThreadContainers},
    {"SetThreadPriority", &UtilityWorkerBase::SetThreadPriority},
    {"MergeDataElements", &UtilityWorkerBase::MergeDataElements},
    {"SetEventPacketProperty", &UtilityWorkerBase::SetEventPacketProperty},
    {"StartConsoleProcess", &UtilityWorkerBase::StartConsoleProcess},
    {"StopConsoleProcess", &UtilityWorkerBase::StopConsoleProcess},
    {"CheckIfProcessAlive", &UtilityWorkerBase::CheckIfProcessAlive},
    {"WriteMessageToFile", &UtilityWorkerBase::WriteMessageToFile},
    {"DeleteFile", &UtilityWorkerBase::DeleteFile},
};

// The pre-processors in the order of the lane's name table.
const PreProcessorName kPreProcessors[] = {
    {"GetLastTrigger", &UtilityWorkerBase::GetLastTrigger},
    {"GetEventProperty", &UtilityWorkerBase::GetEventProperty},
    {"ReturnStringValue", &UtilityWorkerBase::ReturnStringValue},
    {"GetInverseBoolean", &UtilityWorkerBase::GetInverseBoolean},
    {"CallPreProcessor", &UtilityWorkerBase::CallPreProcessor},
    {"GetOptionValue", &UtilityWorkerBase::GetOptionValue},
    {"ReturnAndIncrementValue", &UtilityWorkerBase::ReturnAndIncrementValue},
    {"NodeExists", &UtilityWorkerBase::NodeExists},
    {"GetCurrentState", &UtilityWorkerBase::GetCurrentState},
    {"GetActionListInput", &UtilityWorkerBase::GetActionListInput},
    {"ConvertDataIntToCurrency", &UtilityWorkerBase::ConvertDataIntToCurrency},
    {"ConvertDataCurrencyToInt", &UtilityWorkerBase::ConvertDataCurrencyToInt},
    {"ConvertDataWeightToInt", &UtilityWorkerBase::ConvertDataWeightToInt},
    {"ConvertDataIntToWeight", &UtilityWorkerBase::ConvertDataIntToWeight},
    {"ConvertDataNumberToBoolean", &UtilityWorkerBase::ConvertDataNumberToBoolean},
    {"ConvertDataDoubleToCurrency", &UtilityWorkerBase::ConvertDataDoubleToCurrency},
    {"GetFormattedCurrencyTemplate", &UtilityWorkerBase::GetFormattedCurrencyTemplate},
    {"GetFormattedIntegerTemplate", &UtilityWorkerBase::GetFormattedIntegerTemplate},
    {"GetCurrentTimestamp", &UtilityWorkerBase::GetCurrentTimestamp},
    {"GetFormattedTimer", &UtilityWorkerBase::GetFormattedTimer},
    {"GetEventPacketRootElement", &UtilityWorkerBase::GetEventPacketRootElement},
    {"ListNodeExists", &UtilityWorkerBase::ListNodeExists},
    {"GetNodeName", &UtilityWorkerBase::GetNodeName},
    {"GetActiveListLen", &UtilityWorkerBase::GetActiveListLen},
    {"CheckIfThreadRegistered", &UtilityWorkerBase::CheckIfThreadRegistered},
    {"GetSelectiveActiveListLen", &UtilityWorkerBase::GetSelectiveActiveListLen},
    {"GetSerializedXMLData", &UtilityWorkerBase::GetSerializedXMLData},
    {"GetListSize", &UtilityWorkerBase::GetListSize},
    {"GetEventTriggeredAction", &UtilityWorkerBase::GetEventTriggeredAction},
    {"GetStateStacked", &UtilityWorkerBase::GetStateStacked},
    {"GetCalculatedTotal", &UtilityWorkerBase::GetCalculatedTotal},
    {"GetCompoundTotal", &UtilityWorkerBase::GetCompoundTotal},
    {"GetNodeAttributeQuery", &UtilityWorkerBase::GetNodeAttributeQuery},
    {"GetTruncatedString", &UtilityWorkerBase::GetTruncatedString},
    {"GetCurrencySymbol", &UtilityWorkerBase::GetCurrencySymbol},
    {"GetTranslatedText", &UtilityWorkerBase::GetTranslatedText},
    {"GetStackedStateName", &UtilityWorkerBase::GetStackedStateName},
    {"GetEnvVariable", &UtilityWorkerBase::GetEnvVariable},
};

// A target text that stands for the worker's own client. SendToTarget compares against it and
// posts straight to that client, without locating a thread by name.
const char kLocalThread[] = "LOCAL-THREAD";

} // namespace

UtilityWorkerBase::UtilityWorkerBase() : StateWorkerBase(), m_bEnableNLSSupport(false), m_SystemNumericFormat("standard")
{
    InitializeWorker();
}

// The client and names go to the base class. The rest of the setup is shared with the default
// constructor, so both kinds of worker answer to the same names.
UtilityWorkerBase::UtilityWorkerBase(StateProcessingClient* pClient, LPCTSTR szSubSystem, LPCTSTR szUniqueName)
    : StateWorkerBase(pClient, szSubSystem, szUniqueName), m_bEnableNLSSupport(false), m_SystemNumericFormat("standard")
{
    InitializeWorker();
}

// Packets still queued are deleted one by one as they come off. The parameter lists are only
// popped, and the pop's result is left alone. Both loops test the size first, so neither takes
// from an empty container.
UtilityWorkerBase::~UtilityWorkerBase()
{
    while (m_QueuedEvents.getSize() > 0)
        delete m_QueuedEvents.dequeue(false);
    while (m_InputParametersStack.getSize() > 0)
        m_InputParametersStack.PopAndGetNewTop();
}

// Runs while the object is still being constructed. A virtual call made from here would reach this
// class's version and not a derived one, and a derived class's members do not exist yet.
void UtilityWorkerBase::InitializeWorker()
{
    GenerateClassName("UtilityWorkerBase");
    AddWorkerFunctions();
}

// Registers the names first and reads the options second, because the option part has early
// returns. In the other order, a worker without options or with translation off would have no
// named functions.
void UtilityWorkerBase::AddWorkerFunctions()
{
    // Bound to this object, so a derived class's override answers to the same name.
    for (const WorkerName& entry : kWorkerFunctions)
        m_WorkerFunctions.AddMethodPointer(entry.szName, entry.pFunc, this);
    for (const PreProcessorName& entry : kPreProcessors)
        m_PreProcessors.AddMethodPointer(entry.szName, entry.pFunc, this);

    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    // Without system options the worker keeps the constructor's defaults: translation off and the
    // "standard" format.
    if (pOptions == nullptr)
        return;
    // Preset so that a lookup which leaves the text untouched is read as "false".
    zelkString strValue = "false";
    zelkString strSource;
    pOptions->GetStringValue("EnableNLSSupport", strValue, strSource);
    m_bEnableNLSSupport = SupportFunc::GetBoolValue(strValue);
    if (!m_bEnableNLSSupport)
        return;
    // Reached only with translation on, so a worker with it off never initialises m_LangTranslate
    // here.
    m_LangTranslate.Initialize();
    zelkString strFormat;
    pOptions->GetStringValue("CurrencyFormatCommand", strFormat, strSource);
    // An empty setting does not replace the default, so the format is never set to an empty text
    // here.
    if (!strFormat.empty())
        m_SystemNumericFormat = strFormat;
}

// ---- Support of the named functions ----

void UtilityWorkerBase::Trace(CaptureLevelType::ContainedValues eLevel, LPCTSTR szFile, unsigned int nLine,
                              LPCTSTR szFormat, ...)
{
    // Tested before the arguments are formatted, so a worker without capture support drops the
    // message at little cost.
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The finished text goes in as an argument of "%s". Passed as the format itself, a percent
    // sign in the text, as in "50% done", would be read as a conversion.
    pCapture->CaptureExt(eLevel, 0, szFile, nLine, "%s", strText.c_str());
}

// Builds a sample list with one entry for each declared name and has ValidateInputs compare the
// actual parameters with it. The values in the sample are placeholders; what the declaration
// contributes is the name and the type. A mismatch is traced with the function's name and gives
// false.
bool UtilityWorkerBase::DeclaredValid(LPCTSTR szFunction, const std::vector<Declared>& declared, ParameterList* pIn)
{
    ParameterList expected;
    for (const Declared& entry : declared)
    {
        switch (entry.second)
        {
        case ParameterList::dcLong:
            // The literal's type selects the overload of Add: 0L makes a long entry, while the
            // plain 0 further down makes an int entry. Dropping the L would change the declared
            // type.
            expected.Add(0L, entry.first);
            break;
        case ParameterList::dcBool:
            expected.Add(false, entry.first);
            break;
        case ParameterList::dcInt:
            expected.Add(0, entry.first);
            break;
        case ParameterList::dcXMLDataPtr:
            // The cast is needed because a bare nullptr does not say which pointer overload is
            // meant.
            expected.Add(static_cast<XMLDataWrapper*>(nullptr), entry.first);
            break;
        case ParameterList::dcEventPtr:
            expected.Add(static_cast<EventPacket*>(nullptr), entry.first);
            break;
        case ParameterList::dcTypdeDCPtr:
            expected.Add(static_cast<TypedDataContainer*>(nullptr), entry.first);
            break;
        default:
            // Strings take this branch, and so does a kind without a case of its own. A new kind
            // therefore needs a case, or it is declared as a string.
            expected.Add(zelkString(), entry.first);
            break;
        }
    }
    zelkString strError;
    if (SupportFunc::ValidateInputs(&expected, pIn, strError))
        return true;
    WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Invalid Parameters specified for %s.  Error = %s", szFunction,
                 strError.c_str());
    return false;
}

// The common frame of a worker function: check the parameters, then run the body. Bad parameters
// give 0 in either mode. In validation good ones give 1 without the body running, so validating
// has none of the body's effects. Otherwise the body's own result is returned, and an exception
// thrown by the check or the body becomes 0.
long UtilityWorkerBase::DeclaredWorker(LPCTSTR szFunction, const std::vector<Declared>& declared, ParameterList* pIn,
                                       bool bValidate, CaptureLevelType::ContainedValues eLevel, LPCTSTR szException,
                                       const std::function<long()>& body)
{
    try
    {
        if (!DeclaredValid(szFunction, declared, pIn))
            return 0;
        return bValidate ? 1 : body();
    }
    catch (...)
    {
        // With glibc a cancelled thread unwinds through catch (...) too, and that unwinding must
        // not be swallowed. This call therefore stands first, before the exception is turned into
        // a return value.
        ThreadCancel::PassOn();
        // A null szException makes the failure silent; the caller then sees only the 0.
        if (szException != nullptr)
            Trace(eLevel, kBaseSourceFile, __LINE__, "%s", szException);
        return 0;
    }
}

// The typed lookup behind most of the accessors. It gives null for a null list, an unknown name or
// an entry of another kind, so callers need one test for all three. The result points at the
// list's own item, so it must not be used after the list is gone.
ParameterList::ParameterDataType* UtilityWorkerBase::Entry(ParameterList* pIn, LPCTSTR szName,
                                                           ParameterList::ParameterDataEnum eKind, bool bNonEmpty)
{
    ParameterList::ParameterDataType* pItem = pIn != nullptr ? pIn->ItemDataByName(szName) : nullptr;
    if (pItem == nullptr || pItem->dcType != eKind)
        return nullptr;
    // bNonEmpty matters for strings alone: with it an empty text counts as missing, while a zero
    // number or a null pointer of the right kind is still found.
    if (bNonEmpty && eKind == ParameterList::dcString && pItem->strValue.empty())
        return nullptr;
    return pItem;
}

// Checks that each required entry exists with its declared kind, and stops at the first that does
// not. With two missing, only the earlier one in the list is traced. An empty requirement list
// passes.
bool UtilityWorkerBase::WorkerLookUp(std::initializer_list<Declared> required, ParameterList* pIn, bool bNonEmpty)
{
    for (const Declared& entry : required)
    {
        if (Entry(pIn, entry.first, entry.second, bNonEmpty) == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s not found in parameter list", entry.first);
            return false;
        }
    }
    return true;
}

// The same check for pre-processors, with the function's name in the warning so that the trace
// shows which one was called wrongly.
bool UtilityWorkerBase::PreProcessorLookUp(LPCTSTR szFunction, std::initializer_list<Declared> required,
                                           ParameterList* pIn, bool bNonEmpty)
{
    for (const Declared& entry : required)
    {
        if (Entry(pIn, entry.first, entry.second, bNonEmpty) == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(%s) Parameter Missing or incorrect type: %s ", szFunction,
                         entry.first);
            return false;
        }
    }
    return true;
}

// Gives a copy of the text. A missing entry, one of another kind and an empty string all look the
// same to the caller, who must use a look-up helper first if the difference matters.
zelkString UtilityWorkerBase::Text(ParameterList* pIn, LPCTSTR szName)
{
    ParameterList::ParameterDataType* pItem = Entry(pIn, szName, ParameterList::dcString);
    return pItem != nullptr ? pItem->strValue : zelkString();
}

// False for a missing entry as well as for a stored false. A text such as "true" is of another
// kind and also gives false; nothing is converted.
bool UtilityWorkerBase::Flag(ParameterList* pIn, LPCTSTR szName)
{
    ParameterList::ParameterDataType* pItem = Entry(pIn, szName, ParameterList::dcBool);
    return pItem != nullptr && pItem->bValue;
}

// Accepts both integer kinds, which is why it does not go through Entry with its single kind. A
// long 42 gives 42 and an int 7 gives 7, while the string "7" is not parsed and gives 0, as a
// missing entry does.
long UtilityWorkerBase::Number(ParameterList* pIn, LPCTSTR szName)
{
    ParameterList::ParameterDataType* pItem = pIn != nullptr ? pIn->ItemDataByName(szName) : nullptr;
    if (pItem == nullptr)
        return 0;
    if (pItem->dcType == ParameterList::dcLong)
        return pItem->lValue;
    return pItem->dcType == ParameterList::dcInt ? pItem->iValue : 0;
}

XMLDataWrapper* UtilityWorkerBase::Xml(ParameterList* pIn, LPCTSTR szName)
{
    ParameterList::ParameterDataType* pItem = pIn != nullptr ? pIn->ItemDataByName(szName) : nullptr;
    return pItem != nullptr ? pItem->pXMLData : nullptr;
}

// Null covers a missing entry, one of another kind and a stored null packet, so one test is enough
// before the packet is used.
EventPacket* UtilityWorkerBase::Packet(ParameterList* pIn, LPCTSTR szName)
{
    ParameterList::ParameterDataType* pItem = Entry(pIn, szName, ParameterList::dcEventPtr);
    return pItem != nullptr ? pItem->pEvt : nullptr;
}

// Tests the pointer before asking the document, so the result of Xml can be passed in directly,
// null or not.
bool UtilityWorkerBase::IsLoaded(XMLDataWrapper* pXML)
{
    return pXML != nullptr && pXML->Loaded();
}

// Null when the worker has no client, so callers must test the result before using it, as
// LogMessageSent does.
StateProcessingEngine* UtilityWorkerBase::Engine()
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    return pClient != nullptr ? pClient->GetStateEnginePtr() : nullptr;
}

// An empty name stands for no client. NewSimpleOrPlainPacket uses this text as the packet's
// source.
zelkString UtilityWorkerBase::ClientName()
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    return pClient != nullptr ? pClient->GetUniqueName() : zelkString();
}

// Turns a thread id into the name registered for it with the client. If "Display" is registered as
// "Lane1Display", the result is "Lane1Display"; if it is not registered, "Display" comes back
// unchanged. A caller can thus give either an id or a direct target name.
zelkString UtilityWorkerBase::ResolveTarget(const zelkString& strThreadId)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    const zelkString strRegistered = pClient != nullptr ? pClient->GetThreadEntry(strThreadId) : zelkString();
    return strRegistered.empty() ? strThreadId : strRegistered;
}

// Chooses the packet type by the data: an empty text gives a plain event packet, other text a
// simple packet that carries it. The result is null when there is no factory, so it must be tested
// before use.
EventPacket* UtilityWorkerBase::NewSimpleOrPlainPacket(const zelkString& strPacketId, const zelkString& strData)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    const zelkString strSource = ClientName();
    if (strData.empty())
        return pFactory->GetNewEventPacket(strPacketId.c_str(), strSource.c_str());
    return pFactory->GetNewSimpleEventPacket(strPacketId.c_str(), strSource.c_str(), strData.c_str());
}

// Takes over the packet, so the caller must not use or delete it afterwards, whatever the result.
// Without a client nobody can receive it, and it is deleted here. For a named target the result is
// that of locating the thread and posting to it.
bool UtilityWorkerBase::SendToTarget(const zelkString& strTarget, EventPacket* pPacket, bool bPriority)
{
    StateProcessingClient* pClient = StateProcessingClientPtr();
    if (pClient == nullptr)
    {
        delete pPacket;
        return false;
    }
    if (strTarget == kLocalThread)
    {
        // Logged before posting because the log reads the packet's properties. After the post the
        // packet belongs to the receiver and may already be gone.
        LogMessageSent(pPacket, pClient->GetUniqueName());
        pClient->PostMessage(pPacket, bPriority);
        return true;
    }
    LogMessageSent(pPacket, strTarget);
    return pClient->LocateTargeAndPostThreadMessage(strTarget.c_str(), pPacket, bPriority);
}

// Copies the texts Input1, Input2 and so on under the same names, and stops at the first number
// that is missing or not a string. With Input1, Input2 and Input4 given, only the first two are
// copied. An empty text does not end the run.
void UtilityWorkerBase::CollectInputs(ParameterList* pIn, ParameterList* pOut)
{
    for (int n = 1;; ++n)
    {
        zelkString strName;
        strName.Format("Input%d", n);
        ParameterList::ParameterDataType* pItem = Entry(pIn, strName.c_str(), ParameterList::dcString);
        if (pItem == nullptr)
            return;
        pOut->Add(pItem->strValue, strName.c_str());
    }
}

// Takes one list off the stack, so the inputs of the enclosing action list, if there is one, are
// on top again. On an empty stack it only warns and does not pop.
void UtilityWorkerBase::PopInputs()
{
    if (m_InputParametersStack.getSize() > 0)
        m_InputParametersStack.PopAndGetNewTop();
    else
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Input Parameter Stack size unexpectedly 0");
}

// Writes a "MessageSent" scenario entry with the target, the packet's id and its text properties.
// It changes nothing in the packet, and a failure here is traced and not thrown, so that logging
// does not stop the message from being sent.
void UtilityWorkerBase::LogMessageSent(EventPacket* pPacket, const zelkString& strTarget)
{
    try
    {
        // The engine's reading of the option, kept for the pass: a message sent is on the
        // hot path of many passes.
        StateProcessingEngine* pEngine = Engine();
        // Comes before the property list is built, so with the trace off a send pays only for
        // these tests.
        if (pPacket == nullptr || pEngine == nullptr || !pEngine->ScenarioTraceOn())
            return;
        ParameterList properties;
        pPacket->GetPropertiesList(properties);
        zelkString strDetails;
        for (unsigned int i = 0; i < properties.size(); ++i)
        {
            ParameterList::ParameterDataType* pItem = properties.ItemData(i);
            // Only text properties are shown. The id is left out because it is passed separately
            // below, and the source name is left out too.
            if (pItem->dcType != ParameterList::dcString || pItem->ElementName == "PacketID" ||
                pItem->ElementName == "SourceName")
                continue;
            zelkString strPair;
            // The separator goes in front of each pair except the first, so none trails. Data "5"
            // and Tag "x" give "Data=5~Tag=x", and a packet without further texts gives an empty
            // detail. Values are not escaped, so a "~" inside one looks like a separator.
            strPair.Format("%s%s=%s", strDetails.empty() ? "" : "~", pItem->ElementName.c_str(),
                           pItem->strValue.c_str());
            strDetails += strPair;
        }
        pEngine->LogScenarioTrace("MessageSent", strTarget, pPacket->GetPacketID(), strDetails);
    }
    catch (...)
    {
        // Stands before the trace for the same reason as in DeclaredWorker: a thread's
        // cancellation must get past this handler.
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled exception in LogMessageSent...");
    }
}

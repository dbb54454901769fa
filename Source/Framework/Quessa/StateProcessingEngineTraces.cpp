// The scenario trace and the state-action log: XML records a service engineer reads to
// follow what a state table did, each switched by an option of the client's view.
#include <thread>

#include "CaptureSupport.h"
#include "OptionView.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "XMLDataWrapper.h"

namespace
{

const char kEngineTracesSourceFile[] = "./StateProcessingEngine.cpp";

// Text from events and tables goes into the records as XML text, so that no packet id or
// trigger can break the capture file.
zelkString XmlText(const zelkString& strText)
{
    return CaptureSupport::RecordText(strText);
}

zelkString TraceDetails(const zelkString& sType, const zelkString& s1, const zelkString& s2, const zelkString& s3)
{
    zelkString strDetail;
    if (sType == "StateChange")
        strDetail.Format("\n<StateChange><Previous>%s</Previous><Current>%s</Current></StateChange>", XmlText(s2).c_str(),
                         XmlText(s1).c_str());
    else if (sType == "EventReceived" || sType == "EventReposted")
        strDetail.Format("\n<%s><Source>%s</Source><RawPacketID>%s</RawPacketID><FilteredTrigger>%s</FilteredTrigger></%s>",
                         sType.c_str(), XmlText(s1).c_str(), XmlText(s2).c_str(), XmlText(s3).c_str(), sType.c_str());
    else if (sType == "MessageSent")
        strDetail.Format("\n<EventSent><Target>%s</Target><RawPacketID>%s</RawPacketID><ExtraInfo>%s</ExtraInfo></EventSent>",
                         XmlText(s1).c_str(), XmlText(s2).c_str(), XmlText(s3).c_str());
    return strDetail;
}

const char kScenarioTraceOption[] = "GenerateScenarioTraceEntries";
const char kStateActionLogOption[] = "GenerateStateActionLogEntries";

bool OptionOn(StateProcessingClient* pClient, const char* szOption)
{
    OptionView* pOptions = pClient != nullptr ? pClient->GetStateTableOptions() : nullptr;
    return pOptions != nullptr && pOptions->GetOptionBool(szOption);
}

} // namespace

StateProcessingEngine::PassScope::PassScope(StateProcessingEngine& engine) : m_engine(engine)
{
    if (m_engine.m_nPassDepth++ > 0)
        return;
    m_engine.m_PassThread.store(std::this_thread::get_id());
}

StateProcessingEngine::PassScope::~PassScope()
{
    if (--m_engine.m_nPassDepth == 0)
        m_engine.m_PassThread.store(std::thread::id());
}

bool StateProcessingEngine::TraceOptionOn(const char* szOption, PassOption PassOptions::*pPassOption)
{
    if (m_PassThread.load() != std::this_thread::get_id())
        return OptionOn(m_pClient, szOption);
    // The view's mark is two atomic reads: an option changed since it was read, a worker of
    // this very pass included, is read again at this record. The mark is taken before the
    // option, so a change made meanwhile is read again at the next one.
    OptionView* pView = m_pClient != nullptr ? m_pClient->GetStateTableOptions() : nullptr;
    const OptionView::ChangeMark mark = pView != nullptr ? pView->GetChangeMark() : OptionView::ChangeMark();
    PassOptions& kept = m_PassOptions;
    if (pView != kept.pView || mark != kept.mark)
    {
        kept = PassOptions();
        kept.pView = pView;
        kept.mark = mark;
    }
    PassOption& option = kept.*pPassOption;
    if (!option.bRead)
    {
        option.bOn = OptionOn(m_pClient, szOption);
        option.bRead = true;
    }
    return option.bOn;
}

bool StateProcessingEngine::ScenarioTraceOn()
{
    // As in LogStateAction, no lock: the kept options are the pass thread's alone.
    return TraceOptionOn(kScenarioTraceOption, &PassOptions::scenarioTrace) && m_ScenarioTraceCapture;
}

void StateProcessingEngine::LogScenarioTrace(zelkString sType, zelkString sData1, zelkString sData2, zelkString sData3)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_TraceScenarioGuard);
    if (!TraceOptionOn(kScenarioTraceOption, &PassOptions::scenarioTrace) || !m_ScenarioTraceCapture)
        return;
    zelkString strRecord;
    strRecord.Format("<ScenarioTraceEntry Table=\"%s\" State=\"%s\" Trigger=\"%s\"  Time=\"%s\" >",
                     XmlText(m_pClient->GetStateTableConfig()).c_str(), XmlText(GetCurrentState()).c_str(),
                     XmlText(m_pClient->GetLastTrigger()).c_str(),
                     SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp()).c_str());
    strRecord += "\n<TraceDetails>\n" + TraceDetails(sType, sData1, sData2, sData3) + "\n</TraceDetails>\n" +
                 "\n</ScenarioTraceEntry>";
    m_ScenarioTraceCapture->CaptureRaw("StateScenarioTrace", "%s", strRecord.c_str());
}

void StateProcessingEngine::LogStateAction(CurrentActionItem* currentAction)
{
    if (currentAction == nullptr || !TraceOptionOn(kStateActionLogOption, &PassOptions::stateActionLog) ||
        !m_StateTransitionCapture)
        return;
    zelkString strRecord;
    strRecord.Format("<StateActionLogEntry>\n<Table>%s</Table>\n<State>%s</State>\n<Trigger>%s</Trigger>"
                     "\n<ActionItem>%s</ActionItem>\n</StateActionLogEntry>",
                     XmlText(m_pClient->GetStateTableConfig()).c_str(), XmlText(currentAction->StateName).c_str(),
                     XmlText(currentAction->TriggerName).c_str(), XmlText(currentAction->ActionItemIndex).c_str());
    m_StateTransitionCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, 0, kEngineTracesSourceFile, __LINE__, "%s",
                                         strRecord.c_str());
}

// The trigger filter of the client: an event packet becomes the trigger name of the state
// table, by the first passing test of the packet id's filter in the trigger-filter document,
// or the packet id itself.
#include "CaptureSupport.h"
#include "EventFilterTestType.h"
#include "EventPacketFilterType.h"
#include "FilterPropertyTestType.h"
#include "QuessaTrace.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "TestFilterType.h"
#include "ThreadCancel.h"
#include "TriggerFiltersType.h"
#include "XMLDataWrapper.h"

#define CLIENT_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

namespace
{

// The text is taken by value, so upper-casing changes a copy and not the caller's string. "yes",
// "Yes" and "YES" all count; an empty text, "true" or "1" does not.
bool IsYes(zelkString strText)
{
    strText.MakeUpper();
    return strText == "YES";
}

} // namespace

// A failed load is only traced and nothing is returned. MatchFilter asks Valid() again at each
// event, so without a loaded document it works with a null filter set.
void StateProcessingClient::InitializeTriggerFilters(zelkString sFilterName)
{
    // In one pass, as the table and its action map: the filters are read from their objects only.
    m_FilterDefinitions.InitializeConfigInOnePass(sFilterName.c_str(), nullptr);
    if (!m_FilterDefinitions.Valid())
        CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Error Loading Trigger Filter Definitions: %s",
                     m_FilterDefinitions.GetLastError().c_str());
}

// Serves the property tests and the content tests alike, so either kind can compare against a
// computed value. Unless the test's PreProcess says yes, the value is used as it stands in the
// document; VarInput matters only for the computed form.
zelkString StateProcessingClient::FilterValue(FilterPropertyTestType* pTest)
{
    zelkString strValue = pTest->GetValue();
    if (IsYes(pTest->GetPreProcess()))
        strValue = m_StateEngine->PreProcessXPathQuery(strValue, pTest->GetVarInput(), 1, -1, false);
    return strValue;
}

// Returns the trigger name for the event. A null event gives an empty text, and the engine ends
// its pass on an empty trigger.
zelkString StateProcessingClient::TriggerFilter(EventPacket* pEvent)
{
    zelkString strResult;
    try
    {
        if (pEvent != nullptr)
        {
            // Set before anything else is tried: MatchFilter changes it only on a match, so an
            // event without a match, or an exception before one, still yields the packet id.
            strResult = pEvent->GetPacketID();
            // The logical name is written into the event itself, so whatever reads the source name
            // afterwards, such as the engine's scenario trace, gets the logical name. An empty
            // logical name leaves the source as it came.
            const zelkString strLogical = GetThreadLogicalName(pEvent->GetSourceName());
            if (!strLogical.empty())
                pEvent->SetSourceName(strLogical.c_str());
            CLIENT_TRACE(CAPTURE_LEVEL_DEBUG, "TriggerFilter Processing: %s---%s", strResult.c_str(),
                         strLogical.c_str());
            zelkString strCriteria;
            if (MatchFilter(pEvent, strResult, strCriteria))
                CLIENT_TRACE(CAPTURE_LEVEL_DEBUG, "Trigger Matched: Result = %s Criteria:  %s", strResult.c_str(),
                             strCriteria.c_str());
            else
                TraceNotMatched(pEvent);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Unknown Exception in Trigger Filter");
    }
    // Events mostly repeat the trigger before.
    if (m_LastTrigger != strResult)
        m_LastTrigger = strResult;
    return strResult;
}

// A test passes when its property tests hold and one of its content filters matches; the first
// such pair, in document order, supplies the trigger. On false strResult is unchanged, though
// strCriteria may hold the text of the last test tried.
bool StateProcessingClient::MatchFilter(EventPacket* pEvent, zelkString& strResult, zelkString& strCriteria)
{
    TriggerFiltersType* pFilters = m_FilterDefinitions.Valid() ? m_FilterDefinitions.GetTriggerFilters() : nullptr;
    // strResult holds the packet id on entry.
    EventPacketFilterType* pFilter = m_KeptFilters.Find(pFilters, strResult, [&](TriggerFiltersType* pIn) {
        return pIn->GetEventPacketFilter(strResult);
    });
    for (int i = 0; pFilter != nullptr && i < pFilter->GetEventFilterTestLength(); ++i)
    {
        EventFilterTestType* pTest = pFilter->GetEventFilterTest(i);
        if (pTest == nullptr)
            continue;
        strCriteria.Format("Event = %s, EventFilterTestIndex = %s, TestFilterIndex = ", pEvent->GetPacketID().c_str(),
                           pTest->GetIndex().c_str());
        ParameterList lstProperties;
        ParameterList lstExpected;
        ParameterList lstMatchTypes;
        pEvent->GetPropertiesList(lstProperties);
        // The second list receives the expected values and the third the match types, each under
        // the property's name. The callee's own parameter names differ, so go by position here.
        BuildFilterPropertiesList(pTest, lstExpected, lstMatchTypes, false);
        // A test without property tests gives empty lists and passes this step, which leaves the
        // decision to its content filters.
        if (!TestPacketContent(lstExpected, lstProperties, lstMatchTypes))
            continue;
        // A test whose properties hold but which has no matching content filter, or none at all,
        // decides nothing: the outer loop goes on to the next test.
        for (int j = 0; j < pTest->GetTestFilterLength(); ++j)
        {
            TestFilterType* pContent = pTest->GetTestFilter(j);
            if (pContent != nullptr && ContentMatches(pContent, pEvent->GetContainedDataPtr()))
            {
                strResult = pContent->GetTriggerResponse();
                strCriteria += pContent->GetIndex();
                return true;
            }
        }
    }
    return false;
}

// Decides one content filter in one of three ways: by the existence of a node, by no condition at
// all, or by equality of the queried text with the expected value.
bool StateProcessingClient::ContentMatches(TestFilterType* pContent, XMLDataWrapper* pXML)
{
    const zelkString strQuery = pContent->GetTestQuery();
    if (pContent->GetTestExists())
        return pXML != nullptr && pXML->NodeExists(strQuery.c_str(), TRUE);
    FilterPropertyTestType* pValue = pContent->GetTestValue();
    // A missing value test and a value that comes out empty are treated the same: the filter then
    // sets no condition and matches, even for an event without contained XML. That is why this is
    // settled before the null test of the document.
    const zelkString strExpected = pValue != nullptr ? FilterValue(pValue) : zelkString();
    if (strExpected.empty())
        return true;
    if (pXML == nullptr)
        return false;
    if (pXML->GetDataStr(strQuery.c_str(), TRUE) == strExpected)
        return true;
    GetCaptureSupport()->DebugCaptureXMLContent(pXML, 0, __FILE__, __LINE__,
                                                "No Trigger Match on XML Query TestIndex = %s, Query= %s Value = %s: ",
                                                pContent->GetIndex().c_str(), strQuery.c_str(), strExpected.c_str());
    return false;
}

void StateProcessingClient::TraceNotMatched(EventPacket* pEvent)
{
    // Most events match no filter: the line's text is built only when it is written.
    if (!CaptureSupport::LevelSwitchedOn(CaptureLevelType::CAPTURE_LEVEL_DEBUG) ||
        !GetCaptureSupport()->TakesLevel(CaptureLevelType::CAPTURE_LEVEL_DEBUG))
        return;
    // The packet id is the short form of the line. With debug capture on it is replaced by the
    // event's properties: Line = 3 and Type = A become "-Line:3-Type:A".
    zelkString strArgument = pEvent->GetPacketID();
    if (CaptureSupport::GetEnableDebugCapture())
    {
        ParameterList lstProperties;
        pEvent->GetPropertiesList(lstProperties);
        strArgument.clear();
        for (unsigned int i = 0; i < lstProperties.size(); ++i)
        {
            ParameterList::ParameterDataType* pItem = lstProperties.ItemData(i);
            strArgument += "-" + pItem->ElementName + ":" + pItem->strValue;
        }
    }
    CLIENT_TRACE(CAPTURE_LEVEL_DEBUG, "Trigger Not Matched in Base State Processing Client: %s", strArgument.c_str());
}

// Fills two lists in step, one with match types and one with expected values, so that
// TestPacketContent can pair them by name. A null test adds nothing, and an entry without a name
// is left out because the pairing needs one.
void StateProcessingClient::BuildFilterPropertiesList(EventFilterTestType* pTest, ParameterList& lstTests,
                                                      ParameterList& lstProperties, bool)
{
    for (int i = 0; pTest != nullptr && i < pTest->GetFilterPropertyTestLength(); ++i)
    {
        FilterPropertyTestType* pProperty = pTest->GetFilterPropertyTest(i);
        if (pProperty == nullptr || pProperty->GetName().empty())
            continue;
        const zelkString strName = pProperty->GetName();
        lstProperties.Add(pProperty->GetMatchType(), strName.c_str());
        lstTests.Add(FilterValue(pProperty), strName.c_str());
    }
}

// Only a comparison that is made and fails rejects the event. With A = 1 and B = 2 expected, an
// event that has just A = 1 passes, because B is skipped; an event with A = 3 fails under EQUALS.
bool StateProcessingClient::TestPacketContent(ParameterList& lstTests, ParameterList& lstProperties,
                                              ParameterList& lstResults)
{
    for (unsigned int i = 0; i < lstTests.size(); ++i)
    {
        ParameterList::ParameterDataType* pExpected = lstTests.ItemData(i);
        const zelkString strName = pExpected->ElementName;
        // An empty expected value means that the property is not restricted, and the name "Index"
        // is left out of the comparison whatever its value.
        if (strName.empty() || strName == "Index" || pExpected->strValue.empty())
            continue;
        ParameterList::ParameterDataType* pActual = lstProperties.ItemDataByName(strName.c_str());
        // A property that the event lacks, or that is not held as a string, is skipped and does
        // not count against the event.
        if (pActual == nullptr || pActual->dcType != ParameterList::dcString)
            continue;
        ParameterList::ParameterDataType* pMatch = lstResults.ItemDataByName(strName.c_str());
        // The match type falls back to EQUALS when the entry is absent, is not a string or is
        // empty, so a test may leave it out.
        const zelkString strMatch = pMatch != nullptr && pMatch->dcType == ParameterList::dcString &&
                                            !pMatch->strValue.empty()
                                        ? pMatch->strValue
                                        : zelkString("EQUALS");
        // The event's value goes before the expected one; keep this order, as a match type need
        // not be symmetric.
        if (!SupportFunc::CompareValues(strMatch, pActual->strValue, pExpected->strValue))
            return false;
    }
    return true;
}

// Stops at the first filter with an error, so one call reports one error. A document without
// trigger filters and an exception both count as not valid, while null entries are passed over.
bool StateProcessingClient::ValidateFilters()
{
    try
    {
        TriggerFiltersType* pFilters = m_FilterDefinitions.GetTriggerFilters();
        if (pFilters == nullptr)
            return false;
        for (int i = 0; i < pFilters->GetEventPacketFilterLength(); ++i)
        {
            EventPacketFilterType* pFilter = pFilters->GetEventPacketFilter(i);
            if (pFilter != nullptr && !FilterIsSound(pFilter))
                return false;
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Exception in ValidateFilters");
        return false;
    }
}

// Goes down from the packet filter to its tests and their content filters, reading the error text
// each object holds. No query is run and no event is needed; the trace names the level at which
// the error was found.
bool StateProcessingClient::FilterIsSound(EventPacketFilterType* pFilter)
{
    const zelkString strId = pFilter->GetPacketID();
    if (!pFilter->GetLastError().empty())
    {
        CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Error with Event Packet Filter: PacketID= %s,  Error=%s", strId.c_str(),
                     pFilter->GetLastError().c_str());
        return false;
    }
    for (int i = 0; i < pFilter->GetEventFilterTestLength(); ++i)
    {
        EventFilterTestType* pTest = pFilter->GetEventFilterTest(i);
        if (pTest == nullptr)
            continue;
        if (!pTest->GetLastError().empty())
        {
            CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Error with Event Packet Filter: PacketID= %s, TestIndex=%s,  Error=%s",
                         strId.c_str(), pTest->GetIndex().c_str(), pTest->GetLastError().c_str());
            return false;
        }
        for (int j = 0; j < pTest->GetTestFilterLength(); ++j)
        {
            TestFilterType* pContent = pTest->GetTestFilter(j);
            if (pContent != nullptr && !pContent->GetLastError().empty())
            {
                CLIENT_TRACE(CAPTURE_LEVEL_ERROR,
                             "Error with Event Packet Filter: PacketID= %s, TestIndex=%s, ContentIndex=%s,  Error=%s",
                             strId.c_str(), pTest->GetIndex().c_str(), pContent->GetIndex().c_str(),
                             pContent->GetLastError().c_str());
                return false;
            }
        }
    }
    return true;
}

// Trigger filters of a started client, read by name with a feature document, and the
// client's thread, device and event-handler registries.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StateClientFixture.h"
#include "StateTriggerFilterDefType.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace
{

// Checks how a running client turns an incoming packet into a trigger name, and what its
// registries return for repeated or unknown names. A helper serves the filter document together
// with its feature, starts the client and waits until its start-up tags are consumed. Most checks
// then build a packet and call the client's filter directly from the test thread, while one sends
// the event through the queue and looks at the recorded actions. Another compares the filters the
// client saves with a separately merged document.
typedef std::vector<std::string> TagList;

class StateFilterTest : public StateClientTest
{
protected:
    // Returns the client idle, or null when the tree or the client could not be started, so
    // callers assert on the result before using it.
    StateProcessingClient* StartFilterClient(const char* szFilterFile = "Filters.xml")
    {
        // Must be set before StartClient, which copies these entries into the map given to the
        // configuration loader; a later change would not reach it.
        m_extraConfigs["Filters"] = {std::string("..\\Config\\") + szFilterFile, "..\\Config\\FiltersFeature.xml"};
        StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
        // Posts just "SYNC", which waits for the start-up pass and marks its tags as seen. Without
        // it the next Post would also return the tags of the initial state.
        if (pClient != nullptr)
            Post(pClient, {});
        return pClient;
    }

    // A packet with custom properties and, when strXML is not empty, XML content.
    static EventPacket* Packet(const char* szId, const char* szSource,
                               const std::vector<std::pair<std::string, std::string>>& vProperties,
                               const std::string& strXML)
    {
        // The packet comes back as a raw pointer owned by the caller, and the callers here hold it
        // in a unique_ptr. Empty strXML selects a plain packet, which is how the cases without XML
        // content are made.
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        EventPacket* pEvent = strXML.empty() ? pFactory->GetNewEventPacket(szId, szSource)
                                             : pFactory->GetNewXMLEventPacket(
                                                   szId, szSource, pFactory->GetNewXMLDataWrapper(strXML.c_str(), false));
        for (const auto& property : vProperties)
            pEvent->AddCustomProperty(property.first.c_str(), property.second.c_str());
        return pEvent;
    }
};

// One row of the table: the packet to build and the trigger name expected for it. Where no filter
// applies, szTrigger equals szId.
struct FilterCase
{
    const char* szId;
    const char* szSource;
    std::vector<std::pair<std::string, std::string>> vProperties;
    std::string strXML;
    const char* szTrigger;
};

// The client is idle between posts, so the test thread may ask it for triggers.
TEST_F(StateFilterTest, TheFirstPassingTestAndItsFirstMatchingTestFilterNameTheTrigger)
{
    StateProcessingClient* pClient = StartFilterClient();
    ASSERT_NE(nullptr, pClient);
    // Registered before the cases run, because the "FromScanner" row sends "scanner-thread" as its
    // source and matches only through the logical name "Scanner".
    pClient->AddThreadEntry("Scanner", "scanner-thread");
    const std::string strCode123 = "<P><Code>123</Code></P>";
    const std::string strWeighed777 = "<P><Weight>1</Weight><Code>777</Code></P>";
    // Neighbouring rows differ in one input to pin a limit. With Count 11, Weight 2.5 gives "Many"
    // but 2.6 falls back to "SCAN"; Count 10 falls back too, so 11 passes and 10 does not. Code
    // 777 gives "Item777" alone but "Weighed" once a Weight element is present, which shows that
    // the earlier match wins. In the "EXISTS" rows a Weight of 0 still matches, since presence
    // counts and not the value.
    const std::vector<FilterCase> vCases = {
        {"NOFILTER", "Test", {{"Kind", "coupon"}}, "", "NOFILTER"},
        {"SCAN", "Test", {{"Kind", "coupon"}}, strCode123, "Coupon123"},
        // A value that differs falls to the default response of the same test.
        {"SCAN", "Test", {{"Kind", "coupon"}}, "<P><Code>999</Code></P>", "Coupon"},
        {"SCAN", "Test", {{"Kind", "coupon"}}, "", "Coupon"},
        // Ignoring case; a missing property, "Index" and an empty value fail nothing.
        {"SCAN", "Test", {{"Kind", "item"}, {"Index", "x"}, {"Blank", "y"}}, strWeighed777, "Weighed"},
        {"SCAN", "Test", {{"Kind", "Item"}}, "<P><Code>777</Code></P>", "Item777"},
        // Without XML the existence test never matches.
        {"SCAN", "Test", {{"Kind", "ITEM"}}, "", "Item"},
        {"SCAN", "Test", {{"Kind", "other"}, {"Count", "11"}, {"Weight", "2.5"}}, "", "Many"},
        {"SCAN", "Test", {{"Kind", "other"}, {"Count", "11"}, {"Weight", "2.6"}}, "", "SCAN"},
        {"SCAN", "Test", {{"Kind", "other"}, {"Count", "10"}}, "", "SCAN"},
        // The source is compared under its registered logical name.
        {"SCAN", "scanner-thread", {{"Kind", "other"}, {"Count", "1"}}, "", "FromScanner"},
        {"SCAN", "Test", {{"Kind", "pre"}, {"Count", "1"}}, "", "PreProcessed"},
        {"EXISTS", "Test", {}, "", "EXISTS"},
        {"EXISTS", "Test", {}, "<P><Weight>0</Weight></P>", "Weighed"},
        {"FEAT", "Test", {}, "", "FromFeature"},
    };
    for (const FilterCase& c : vCases)
    {
        // The test keeps ownership: the filter only borrows the packet, which is freed at the end
        // of each round.
        std::unique_ptr<EventPacket> pEvent(Packet(c.szId, c.szSource, c.vProperties, c.strXML));
        EXPECT_EQ(c.szTrigger, std::string(pClient->TriggerFilter(pEvent.get()))) << c.szId << " " << c.szTrigger;
        EXPECT_EQ(c.szTrigger, std::string(pClient->GetLastTrigger()));
    }
    // The filter also rewrites the packet's source to its logical name, even for an id that keeps
    // its own name as trigger.
    std::unique_ptr<EventPacket> pRenamed(Packet("NOFILTER", "scanner-thread", {}, ""));
    pClient->TriggerFilter(pRenamed.get());
    EXPECT_EQ("Scanner", std::string(pRenamed->GetSourceName()));
    EXPECT_TRUE(pClient->ValidateFilters());
    // A null event gives an empty trigger and also clears the last trigger, which still held
    // "NOFILTER" from the call above.
    EXPECT_EQ("", std::string(pClient->TriggerFilter(nullptr)));
    EXPECT_EQ("", std::string(pClient->GetLastTrigger()));
}

TEST_F(StateFilterTest, AnEventOnTheQueueRunsTheActionsOfItsFilteredTrigger)
{
    StateProcessingClient* pClient = StartFilterClient();
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"scanned"}), Post(pClient, {"SCANNER"}));
}

// The client reads its filters in one pass of their texts: what it saves is what the
// filters' document, feature merged, gives.
TEST_F(StateFilterTest, SavedTriggersAreTheMergedDocumentOfTheFilters)
{
    StateProcessingClient* pClient = StartFilterClient();
    ASSERT_NE(nullptr, pClient);
    const auto text = [](const std::string& strPath) {
        std::ifstream in(strPath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string strSaved = (m_root / "SavedTriggers.xml").string();
    ASSERT_TRUE(pClient->SaveTriggers(strSaved.c_str()));
    // Loaded through the configuration loader that StartClient installed, so the client has to be
    // started first. It gives an independent merge of the same two files to compare with.
    StateTriggerFilterDefType document(false);
    document.InitializeConfig("Filters", nullptr);
    ASSERT_TRUE(document.Valid()) << document.GetLastError();
    const std::string strDocument = (m_root / "DocumentTriggers.xml").string();
    ASSERT_TRUE(document.DumpMergeResults(strDocument.c_str()));
    const std::string strText = text(strSaved);
    // A file that cannot be read comes back as empty text, and two empty texts would compare
    // equal. Finding both names first proves that the comparison below has real content.
    EXPECT_NE(std::string::npos, strText.find("FromFeature")) << strText;
    EXPECT_NE(std::string::npos, strText.find("Coupon123")) << strText;
    EXPECT_EQ(text(strDocument), strText);
}

TEST_F(StateFilterTest, FiltersThatDoNotLoadLeaveEveryTriggerItsPacketId)
{
    // Only the main filter document is missing. The client still starts and serves its queue; the
    // failure shows in ValidateFilters and in triggers that stay equal to the packet id.
    StateProcessingClient* pClient = StartFilterClient("NoSuchFilters.xml");
    ASSERT_NE(nullptr, pClient);
    std::unique_ptr<EventPacket> pEvent(Packet("SCANNER", "Test", {}, ""));
    EXPECT_EQ("SCANNER", std::string(pClient->TriggerFilter(pEvent.get())));
    EXPECT_FALSE(pClient->ValidateFilters());
}

TEST_F(StateFilterTest, RegistriesKeepTheFirstRegistration)
{
    StateProcessingClient* pClient = StartFilterClient();
    ASSERT_NE(nullptr, pClient);
    // The second thread for "Pos" is ignored, and "Alias" does not displace "Pos" as the logical
    // name of "thread-a". Lookup is case-sensitive, so "pos" yields an empty text.
    pClient->AddThreadEntry("Pos", "thread-a");
    pClient->AddThreadEntry("Pos", "thread-b");
    pClient->AddThreadEntry("Alias", "thread-a");
    EXPECT_EQ("thread-a", std::string(pClient->GetThreadEntry("Pos")));
    EXPECT_EQ("Pos", std::string(pClient->GetThreadLogicalName("thread-a")));
    EXPECT_EQ("", std::string(pClient->GetThreadEntry("pos")));

    // Devices are keyed by type and name together: the repeated "Scale"/"S2" keeps "dev-1". The
    // name list holds S2 before S1, in order of registration and not sorted, without the duplicate
    // and without the printer.
    pClient->AddDeviceThreadEntry("Scale", "S2", "dev-1");
    pClient->AddDeviceThreadEntry("Printer", "P1", "dev-2");
    pClient->AddDeviceThreadEntry("Scale", "S1", "dev-3");
    pClient->AddDeviceThreadEntry("Scale", "S2", "dev-4");
    EXPECT_EQ("dev-1", std::string(pClient->GetDeviceThreadEntry("Scale", "S2")));
    const std::vector<zelkString> vScales = pClient->GetDeviceNameList("Scale");
    ASSERT_EQ(2u, vScales.size());
    EXPECT_EQ("S2", std::string(vScales[0]));
    EXPECT_EQ("S1", std::string(vScales[1]));
    EXPECT_TRUE(pClient->GetDeviceNameList("Drawer").empty());

    // Event handlers differ from the registries above: the latest registration wins, and the
    // return value tells whether an earlier one was replaced.
    EXPECT_FALSE(pClient->RegisterEventHandler("Tender", "1"));
    EXPECT_TRUE(pClient->RegisterEventHandler("Tender", "2"));
    EXPECT_EQ("2", std::string(pClient->GetRegisteredEventHandler("Tender")));
    EXPECT_EQ("", std::string(pClient->GetRegisteredEventHandler("Unknown")));
}

} // namespace

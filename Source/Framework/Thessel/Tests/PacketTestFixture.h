// A running XML engine and factory pool for the length of one packet test, packets and
// documents held in owning locals, and the live-object counts of the two packet pools.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventPacket.h"
#include "ParameterList.h"
#include "PoolCount.h"
#include "SimpleEventPacket.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"

namespace
{

typedef std::unique_ptr<XMLDataWrapper> Document;

template <class T>
using Packet = std::unique_ptr<T>;

class PacketTestFixture : public XMLEngineFixture<::testing::Test>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine());
        m_nEventPoolBefore = PoolCount<EventPacket>();
        m_nSimplePoolBefore = PoolCount<SimpleEventPacket>();
        m_nLivePacketsBefore = EventPacket::s_ObjectCount;
    }

    void TearDown() override
    {
        // Every packet a test made is gone again, and its memory back in its pool.
        EXPECT_EQ(m_nEventPoolBefore, PoolCount<EventPacket>());
        EXPECT_EQ(m_nSimplePoolBefore, PoolCount<SimpleEventPacket>());
        EXPECT_EQ(m_nLivePacketsBefore, EventPacket::s_ObjectCount);
        StopXMLEngine();
    }

    // The packet's document as text, without a declaration.
    static std::string DumpText(EventPacket& packet)
    {
        Document pDocument(packet.DumpEventPacket());
        EXPECT_TRUE(pDocument && pDocument->Loaded());
        return Text(pDocument.get());
    }

    // The packet's document written out as text and parsed again, as it travels.
    static Document Travel(EventPacket& packet) { return FromText(DumpText(packet)); }

    // "name=value" of every entry, in order.
    static std::vector<std::string> Entries(ParameterList& list)
    {
        std::vector<std::string> vEntries;
        for (unsigned int i = 0; i < list.size(); ++i)
            vEntries.push_back(std::string(list.ItemData(i)->ElementName) + "=" + list.ItemData(i)->strValue);
        return vEntries;
    }

    static std::vector<std::string> CustomProperties(EventPacket& packet)
    {
        ParameterList list;
        packet.GetCustomProperties(list);
        return Entries(list);
    }

    int m_nEventPoolBefore = 0;
    int m_nSimplePoolBefore = 0;
    LONG m_nLivePacketsBefore = 0;
};

} // namespace

// The set-up shared by the XML, device control, device and serial packet tests: a fresh
// lane tree whose Config holds the repository's TransformerConfig.dat and device template,
// the XML engine started on it as the framework loader starts it, and the live-object
// counts of the three pools these packets use, which every test must leave as it found.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "LaneTreeTest.h"
#include "PacketTestFixture.h"
#include "ParameterList.h"
#include "PoolCount.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"
#include "XMLEventPacket.h"

namespace PayloadPacketTesting
{

class PayloadPacketTest : public XMLEngineFixture<LaneTreeTest>
{
protected:
    void SetUp() override
    {
        LaneTreeTest::SetUp();
        if (InstallTemplates())
        {
            namespace fs = std::filesystem;
            const fs::path source = RepositoryConfig();
            const fs::path target = m_root / "Config";
            fs::create_directory(target / "Templates");
            fs::copy_file(source / "TransformerConfig.dat", target / "TransformerConfig.dat");
            fs::copy_file(source / "Templates" / "DeviceTemplate.xsl", target / "Templates" / "DeviceTemplate.xsl");
        }
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine(kLaneTransformerConfig));
        m_nEventPool = PoolCount<EventPacket>();
        m_nXMLPool = PoolCount<XMLEventPacket>();
        m_nDevicePool = PoolCount<DeviceControlPacket>();
        m_nLivePackets = EventPacket::s_ObjectCount;
    }

    void TearDown() override
    {
        // Every packet a test made is gone again, and its memory back in its pool.
        EXPECT_EQ(m_nEventPool, PoolCount<EventPacket>());
        EXPECT_EQ(m_nXMLPool, PoolCount<XMLEventPacket>());
        EXPECT_EQ(m_nDevicePool, PoolCount<DeviceControlPacket>());
        EXPECT_EQ(m_nLivePackets, EventPacket::s_ObjectCount);
        StopXMLEngine();
        LaneTreeTest::TearDown();
    }

    // Whether the lane tree gets the device template; a test of a lane without it says no.
    virtual bool InstallTemplates() const { return true; }

    // The packet's document as text.
    static std::string DumpText(EventPacket& packet)
    {
        Document pDocument(packet.DumpEventPacket());
        EXPECT_TRUE(pDocument && pDocument->Loaded());
        return Text(pDocument.get());
    }

    // The packet's document written out as text and parsed again, as it travels between
    // the host application, TCP peers and the framework.
    static Document Travel(EventPacket& packet) { return FromText(DumpText(packet)); }

    // The text of the first node the query selects in the document, from its root.
    static std::string Value(XMLDataWrapper& document, const char* szQuery)
    {
        return std::string(document.GetSingleValue(szQuery, TRUE));
    }

    static bool Exists(XMLDataWrapper& document, const char* szQuery)
    {
        return document.NodeExists(szQuery, TRUE);
    }

    // "name=value" of every text entry, "name" alone for other kinds, in order.
    static std::vector<std::string> Entries(ParameterList& list)
    {
        std::vector<std::string> vEntries;
        for (unsigned int i = 0; i < list.size(); ++i)
        {
            const ParameterList::ParameterDataType* pEntry = list.ItemData(i);
            std::string strEntry(pEntry->ElementName);
            if (pEntry->dcType == ParameterList::dcString)
                strEntry += "=" + std::string(pEntry->strValue);
            vEntries.push_back(strEntry);
        }
        return vEntries;
    }

    static std::vector<std::string> CustomProperties(EventPacket& packet)
    {
        ParameterList list;
        packet.GetCustomProperties(list);
        return Entries(list);
    }

private:
    int m_nEventPool = 0;
    int m_nXMLPool = 0;
    int m_nDevicePool = 0;
    LONG m_nLivePackets = 0;
};

} // namespace PayloadPacketTesting

// The set-up shared by the tests of the packets that carry a typed data container (the data
// packets and the systems-management packet): the packet fixture, containers of the test
// data classes read from text, a summary of their members for comparing copies, and the
// check that every container and document a test made is gone again at its end.
#pragma once

#include "PacketTestFixture.h"

#include <memory>
#include <string>

#include "TdcTestTypes.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

namespace
{

typedef std::unique_ptr<TypedDataContainer> Container;
typedef std::unique_ptr<TestRootType> Root;

// A record with every kind of member of the test root: its attribute, a keyed list with
// flags and text lists, an unkeyed list and a child with simple values.
const char* const kRecord = "<TestRoot Name=\"Lane 3\">"
                            "<Entry Key=\"a\" Group=\"g1\"><Name>Alpha</Name><Enabled>true</Enabled>"
                            "<Tag>x</Tag><Tag>y</Tag></Entry>"
                            "<Entry Key=\"b\" Group=\"g2\"><Name>Beta</Name><Enabled>false</Enabled></Entry>"
                            "<Extra Key=\"e\" Group=\"g3\"><Name>Spare</Name></Extra>"
                            "<OptionSet><Option Index=\"1\">7</Option><Option Index=\"2\">9</Option></OptionSet>"
                            "</TestRoot>";

class ContainerPacketTestFixture : public PacketTestFixture
{
protected:
    void SetUp() override
    {
        PacketTestFixture::SetUp();
        m_nContainersBefore = TypedDataContainer::s_TypeDataContainerCnt;
        m_nWrappersBefore = XMLDataWrapper::s_nXMLDataWrapperCnt;
    }

    void TearDown() override
    {
        // Packets free the containers they own, and containers their documents.
        EXPECT_EQ(m_nContainersBefore, TypedDataContainer::s_TypeDataContainerCnt);
        EXPECT_EQ(m_nWrappersBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
        PacketTestFixture::TearDown();
    }

    // A test root read (not read-only) from the text; it keeps its own copy of the document.
    static Root RootFrom(const std::string& strXML)
    {
        Root pRoot(new TestRootType(false));
        Document pSource = FromText(strXML);
        EXPECT_TRUE(pRoot->LoadFromDataPacket(nullptr, pSource.get(), false)) << strXML;
        return pRoot;
    }

    // A test root read read-only: its members only, no document, and no copy can be made.
    static Root ReadOnlyRoot()
    {
        Root pRoot(new TestRootType(false));
        EXPECT_TRUE(pRoot->LoadFromDataPacket(nullptr, Factory().GetNewXMLDataWrapper(kRecord, false), true));
        EXPECT_EQ(nullptr, pRoot->GetContainedDataPtr());
        return pRoot;
    }

    // The members of a test root as one text, through its accessors: equal texts, equal
    // members. A null container reads "(none)".
    static std::string Members(TypedDataContainer* pContainer)
    {
        TestRootType* pRoot = dynamic_cast<TestRootType*>(pContainer);
        if (pRoot == nullptr)
            return "(none)";
        std::string strMembers = "Name=" + std::string(pRoot->GetName());
        for (int i = 0; i < pRoot->GetEntryLength(); ++i)
            strMembers += " Entry" + EntryMembers(pRoot->GetEntry(i));
        for (int i = 0; i < pRoot->GetExtraLength(); ++i)
            strMembers += " Extra" + EntryMembers(pRoot->GetExtra(i));
        if (TestOptionSetType* pOptions = pRoot->GetOptionSet())
        {
            strMembers += " Options{";
            for (int i = 0; i < pOptions->GetOptionLength(); ++i)
            {
                TypedDataContainer::SimpleDataContainer* pOption = pOptions->GetOption(i);
                strMembers += std::string(pOption->ElementName) + "=" + std::string(pOptions->GetSimpleTypeData(pOption)) +
                              ";";
            }
            strMembers += "}";
        }
        return strMembers;
    }

    static std::string RecordMembers() { return Members(RootFrom(kRecord).get()); }

private:
    static std::string EntryMembers(TestEntryType* pEntry)
    {
        std::string strMembers = "{" + std::string(pEntry->GetKey()) + "," + std::string(pEntry->GetGroup()) + "," +
                                 std::string(pEntry->GetName()) + "," + (pEntry->GetEnabled() ? "on" : "off");
        for (int i = 0; i < pEntry->GetTagLength(); ++i)
            strMembers += "," + std::string(pEntry->GetTag(i));
        return strMembers + "}";
    }

    LONG m_nContainersBefore = 0;
    LONG m_nWrappersBefore = 0;
};

} // namespace

// The systems-management packet: the container it adopts, its XML form, reading the form
// back into the container in place, its two kinds of copy and its property list.
#include "ContainerPacketTestFixture.h"

#include <string>
#include <vector>

#include "SystemsManagementPacket.h"

namespace
{

// The packet owns a typed container and writes that container's root element into its own form. A
// load fills the container already present and cannot create one, so each receiving test must set
// an empty container first. The two clone methods differ: ClonePacket reduces the packet to its
// base fields, while CloneSystemsManagementPacket also copies the container.
class SystemsManagementPacketTest : public ContainerPacketTestFixture
{
protected:
    // Builds the opening part of a form, in the order the packet writes it. The EventPacket
    // element is left open, so the caller must add any further content and the closing tag.
    static std::string Head(const char* szClass, const char* szId, const char* szSource)
    {
        return std::string("<EventPacket><FrameworkClassType>") + szClass + "</FrameworkClassType><PacketID>" + szId +
               "</PacketID><SourceName>" + szSource + "</SourceName>";
    }

    // A packet holding an empty container of the test root, ready to be loaded.
    static Packet<SystemsManagementPacket> ReadyToLoad()
    {
        // The container has to be set before the load, because a packet without one returns false
        // from LoadEventPacket.
        Packet<SystemsManagementPacket> pPacket(Factory().GetNewSystemsManagementPacket());
        pPacket->SetPacketData(new TestRootType(false));
        return pPacket;
    }

    // A packet holding a container read from kRecord.
    static Packet<SystemsManagementPacket> WithRecord(const char* szId, const char* szSource)
    {
        Packet<SystemsManagementPacket> pPacket(Factory().GetNewSystemsManagementPacket(szId, szSource));
        // The packet deletes its container, so release() must give up the smart pointer's
        // ownership here. Using get() instead would free the container twice.
        pPacket->SetPacketData(RootFrom(kRecord).release());
        return pPacket;
    }
};

} // namespace

TEST_F(SystemsManagementPacketTest, EachCreatorGivesAnEmptyPacketFromTheEventPacketPool)
{
    // Counts are compared with this starting value, so packets already alive elsewhere do not
    // matter.
    const int nBefore = PoolCount<EventPacket>();
    const struct
    {
        // The array owns its packets, so all three are still alive when the pool is counted after
        // it is built.
        Packet<SystemsManagementPacket> pPacket;
        const char* szId;
        const char* szSource;
    } cases[] = {
        {Packet<SystemsManagementPacket>(Factory().GetNewSystemsManagementPacket()), "QUOR_SYSTEMS_MANAGEMENT_PACKET",
         "Unknown"},
        {Packet<SystemsManagementPacket>(Factory().GetNewSystemsManagementPacket("Lane")),
         "QUOR_SYSTEMS_MANAGEMENT_PACKET", "Lane"},
        {Packet<SystemsManagementPacket>(Factory().GetNewSystemsManagementPacket("Id", "Lane")), "Id", "Lane"},
    };
    // The count is read from the EventPacket pool, which shows that this class has no separate
    // pool of its own.
    EXPECT_EQ(nBefore + 3, PoolCount<EventPacket>());
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.szId, c.pPacket->GetPacketID());
        EXPECT_EQ(c.szSource, c.pPacket->GetSourceName());
        EXPECT_EQ("SystemsManagementPacket", c.pPacket->GetFrameworkClassType());
        EXPECT_EQ("", c.pPacket->GetPacketType());
        EXPECT_EQ(nullptr, c.pPacket->GetPacketDataPtr());
        EXPECT_EQ(nullptr, c.pPacket->GetContainedDataPtr());
    }
}

TEST_F(SystemsManagementPacketTest, ThePacketAdoptsItsContainerAndDeletesItWithItself)
{
    // The live-container count is taken before the inner scope. It must be one higher while the
    // packet holds its container and back to this value once the packet is gone.
    const LONG nContainers = TypedDataContainer::s_TypeDataContainerCnt;
    {
        Packet<SystemsManagementPacket> pPacket(Factory().GetNewSystemsManagementPacket());
        TestRootType* pRoot = new TestRootType(false);
        pPacket->SetPacketData(pRoot);
        EXPECT_EQ(pRoot, pPacket->GetPacketDataPtr());
        EXPECT_EQ(nContainers + 1, TypedDataContainer::s_TypeDataContainerCnt);
        // Setting the same container again does not free it.
        pPacket->SetPacketData(pRoot);
        // SetPacketData has to notice that old and new are the same pointer. If it deleted the old
        // one first, the packet would be left holding freed memory.
        EXPECT_EQ(pRoot, pPacket->GetPacketDataPtr());
    }
    // The test never deletes pRoot itself, so the count returns to its start only if the packet's
    // destruction freed the container.
    EXPECT_EQ(nContainers, TypedDataContainer::s_TypeDataContainerCnt);

    Packet<SystemsManagementPacket> pPacket = WithRecord("Id", "Lane");
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    // The packet has no document of its own: its contained data pointer is the one held by the
    // container.
    EXPECT_EQ(pPacket->GetPacketDataPtr()->GetContainedDataPtr(), pPacket->GetContainedDataPtr());
}

TEST_F(SystemsManagementPacketTest, TheFormHoldsThePacketTypeThenACopyOfTheContainersRootElement)
{
    // Has a type but no container, so the type must not show up in the form.
    Packet<SystemsManagementPacket> pNone(Factory().GetNewSystemsManagementPacket("Id", "Lane"));
    pNone->SetPacketType("Availability");
    Packet<SystemsManagementPacket> pRecord = WithRecord("Id", "Lane");
    pRecord->SetPacketType("Availability");
    pRecord->AddCustomProperty("Store", "12");
    Packet<SystemsManagementPacket> pNoDocument(Factory().GetNewSystemsManagementPacket("Id", "Lane"));
    // Constructed with true, this container has no document to copy. ContainedData is still
    // written with the empty type, but without a PacketgingData element.
    pNoDocument->SetPacketData(new TestRootType(true));
    Packet<SystemsManagementPacket> pEmptyType = WithRecord("Id", "Lane");

    // The cases only borrow the packets, which the local variables above own. Whole forms are
    // compared as text, so the order of elements counts as well: base fields, custom properties,
    // then ContainedData with the type before the container's root.
    const struct
    {
        SystemsManagementPacket* pPacket;
        std::string strForm;
    } cases[] = {
        // Without a container nothing of the packet's own is written, not even the type.
        {pNone.get(), Head("SystemsManagementPacket", "Id", "Lane") + "</EventPacket>"},
        {pRecord.get(), Head("SystemsManagementPacket", "Id", "Lane") +
                            "<CustomProperties><CustomProperty><PropertyName>Store</PropertyName>"
                            "<PropertyValue>12</PropertyValue></CustomProperty></CustomProperties>"
                            "<ContainedData><PacketType>Availability</PacketType><PacketgingData>" +
                            kRecord + "</PacketgingData></ContainedData></EventPacket>"},
        {pNoDocument.get(), Head("SystemsManagementPacket", "Id", "Lane") +
                                "<ContainedData><PacketType/></ContainedData></EventPacket>"},
        {pEmptyType.get(), Head("SystemsManagementPacket", "Id", "Lane") +
                               "<ContainedData><PacketType/><PacketgingData>" + kRecord +
                               "</PacketgingData></ContainedData></EventPacket>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strForm, DumpText(*c.pPacket));
}

// The form writes the container's own root element inside PacketgingData; the load must
// hand that element, not PacketgingData, to the container, or the members come back empty.
TEST_F(SystemsManagementPacketTest, AWrittenPacketLoadsBackIntoAnEmptyContainerOfTheSameClass)
{
    Packet<SystemsManagementPacket> pSent = WithRecord("Id", "Lane");
    pSent->SetPacketType("Event");
    pSent->AddCustomProperty("Store", "12");

    Packet<SystemsManagementPacket> pReceived = ReadyToLoad();
    // The travelled document is a temporary that is gone once this statement ends. The members
    // read next must therefore be held by the container itself and not point into that document.
    ASSERT_TRUE(pReceived->LoadEventPacket(Travel(*pSent).get()));
    EXPECT_EQ(RecordMembers(), Members(pReceived->GetPacketDataPtr()));
    EXPECT_EQ("Id", pReceived->GetPacketID());
    EXPECT_EQ("Lane", pReceived->GetSourceName());
    EXPECT_EQ("Event", pReceived->GetPacketType());
    EXPECT_EQ(std::vector<std::string>{"Store=12"}, CustomProperties(*pReceived));
}

TEST_F(SystemsManagementPacketTest, WithoutAContainerALoadFailsButTakesTheBaseFields)
{
    Packet<SystemsManagementPacket> pSent = WithRecord("Id", "Lane");
    pSent->SetPacketType("Event");
    pSent->AddCustomProperty("Store", "12");

    // This packet gets no container, which is the only difference from a receiver that loads the
    // same form successfully.
    Packet<SystemsManagementPacket> pReceived(Factory().GetNewSystemsManagementPacket());
    EXPECT_FALSE(pReceived->LoadEventPacket(Travel(*pSent).get()));
    EXPECT_EQ("Id", pReceived->GetPacketID());
    EXPECT_EQ("Lane", pReceived->GetSourceName());
    EXPECT_EQ(std::vector<std::string>{"Store=12"}, CustomProperties(*pReceived));
    // The form carries the type "Event", but without a container the load stops before reading it.
    // The id, source and custom properties were already taken, so a false result does not mean an
    // unchanged packet.
    EXPECT_EQ("", pReceived->GetPacketType());
    EXPECT_EQ(nullptr, pReceived->GetPacketDataPtr());

    // A form without a packet id fails before anything of the packet's own is read.
    Packet<SystemsManagementPacket> pReady = ReadyToLoad();
    // The form has a type and a full record, and the receiver has a container, so the missing
    // packet id is the only reason to fail.
    Document pNoId = FromText(std::string("<EventPacket><ContainedData><PacketType>Event</PacketType>"
                                          "<PacketgingData>") +
                              kRecord + "</PacketgingData></ContainedData></EventPacket>");
    EXPECT_FALSE(pReady->LoadEventPacket(pNoId.get()));
    EXPECT_EQ("", pReady->GetPacketType());
    // "Name=" is what an empty container gives, so no member of the record got in.
    EXPECT_EQ("Name=", Members(pReady->GetPacketDataPtr()));
}

TEST_F(SystemsManagementPacketTest, AFormWithoutPacketgingDataLoadsTheTypeAndLeavesTheContainer)
{
    // The contained part is missing, lacks PacketgingData, or has it empty. In none of them is
    // there a root element to hand to the container, yet the load counts as a success.
    const struct
    {
        const char* szContained;
        const char* szType;
    } cases[] = {
        {"", ""},
        {"<ContainedData><PacketType>Event</PacketType></ContainedData>", "Event"},
        {"<ContainedData><PacketType>Event</PacketType><PacketgingData/></ContainedData>", "Event"},
    };
    for (const auto& c : cases)
    {
        // Everything starts as "Old" with a filled container. In the first case the type goes from
        // "Old" to empty, since a missing type is read as empty, while the container keeps its
        // record in all three.
        Packet<SystemsManagementPacket> pPacket = WithRecord("Old", "Old");
        pPacket->SetPacketType("Old");
        Document pForm = FromText(Head("SystemsManagementPacket", "New", "Lane") + c.szContained + "</EventPacket>");
        EXPECT_TRUE(pPacket->LoadEventPacket(pForm.get())) << c.szContained;
        EXPECT_EQ("New", pPacket->GetPacketID());
        EXPECT_EQ(c.szType, pPacket->GetPacketType());
        EXPECT_EQ(RecordMembers(), Members(pPacket->GetPacketDataPtr()));
    }
}

TEST_F(SystemsManagementPacketTest, ClonePacketGivesAPlainEventPacket)
{
    Packet<SystemsManagementPacket> pPacket = WithRecord("Id", "Lane");
    pPacket->SetPacketType("Event");
    pPacket->AddCustomProperty("Store", "12");

    // The clone keeps the id, source and custom properties but not the class, so it has nowhere to
    // hold the packet type or the container. Code that needs those must call
    // CloneSystemsManagementPacket.
    Packet<EventPacket> pClone(pPacket->ClonePacket());
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ("EventPacket", pClone->GetFrameworkClassType());
    EXPECT_EQ(nullptr, dynamic_cast<SystemsManagementPacket*>(pClone.get()));
    EXPECT_EQ("Id", pClone->GetPacketID());
    EXPECT_EQ("Lane", pClone->GetSourceName());
    EXPECT_EQ(std::vector<std::string>{"Store=12"}, CustomProperties(*pClone));
}

TEST_F(SystemsManagementPacketTest, TheSystemsManagementCloneHasItsOwnCopyOfTheContainer)
{
    Packet<SystemsManagementPacket> pPacket = WithRecord("Id", "Lane");
    Packet<SystemsManagementPacket> pClone(pPacket->CloneSystemsManagementPacket());
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ("SystemsManagementPacket", pClone->GetFrameworkClassType());
    EXPECT_EQ("Id", pClone->GetPacketID());
    EXPECT_EQ("Lane", pClone->GetSourceName());
    ASSERT_NE(nullptr, pClone->GetPacketDataPtr());
    // Different pointers with equal members mean a deep copy. Sharing one container would make
    // both packets delete it.
    EXPECT_NE(pPacket->GetPacketDataPtr(), pClone->GetPacketDataPtr());
    EXPECT_EQ(RecordMembers(), Members(pClone->GetPacketDataPtr()));

    // Freeing the original leaves the clone's container intact.
    pPacket.reset();
    // With a shared container this would read memory that the reset above has freed.
    EXPECT_EQ(RecordMembers(), Members(pClone->GetPacketDataPtr()));
}

TEST_F(SystemsManagementPacketTest, APacketWithoutACopyableContainerClonesWithoutOne)
{
    Packet<SystemsManagementPacket> pEmpty(Factory().GetNewSystemsManagementPacket("Id", "Lane"));
    // Holds a container that yields no copy, so its clone must end up like that of the packet that
    // never had one.
    Packet<SystemsManagementPacket> pReadOnly(Factory().GetNewSystemsManagementPacket("Id", "Lane"));
    pReadOnly->SetPacketData(ReadOnlyRoot().release());

    for (SystemsManagementPacket* p : {pEmpty.get(), pReadOnly.get()})
    {
        Packet<SystemsManagementPacket> pClone(p->CloneSystemsManagementPacket());
        // Failing to copy the container does not fail the clone: the caller gets a packet and must
        // check its container for null.
        ASSERT_NE(nullptr, pClone);
        EXPECT_EQ("Id", pClone->GetPacketID());
        EXPECT_EQ(nullptr, pClone->GetPacketDataPtr());
    }
}

TEST_F(SystemsManagementPacketTest, ThePropertyListAddsThePacketTypeAndTheContainerName)
{
    Packet<SystemsManagementPacket> pNone(Factory().GetNewSystemsManagementPacket("Id", "Lane"));
    pNone->SetPacketType("Event");
    Packet<SystemsManagementPacket> pRecord = WithRecord("Id", "Lane");
    pRecord->AddCustomProperty("Store", "12");

    // The type is listed in both cases, even when it is empty or when there is no container,
    // although the XML form leaves it out without one. The container name appears only when a
    // container is set.
    const struct
    {
        SystemsManagementPacket* pPacket;
        std::vector<std::string> vEntries;
    } cases[] = {
        {pNone.get(), {"Before=kept", "PacketID=Id", "SourceName=Lane", "PacketType=Event"}},
        {pRecord.get(),
         {"Before=kept", "PacketID=Id", "SourceName=Lane", "Store=12", "PacketType=", "GetContainerName=TestRoot"}},
    };
    for (const auto& c : cases)
    {
        ParameterList list;
        // An entry placed beforehand must stay first, which shows that GetPropertiesList appends
        // to the list and does not clear it.
        list.Add(zelkString("kept"), "Before");
        c.pPacket->GetPropertiesList(list);
        EXPECT_EQ(c.vEntries, Entries(list));
    }
}

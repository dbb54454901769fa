// Carries one systems-management record to the systems-management thread: a packet type
// text and one typed data container holding the record. Allocated from the EventPacket
// pool.
//
// The packet adopts the container set with SetPacketData and deletes it with itself. It
// holds the container through the TypedDataContainer interface and does not know its
// generated class: its XML form (ContainedData with PacketType and PacketgingData) is read
// back only into a container that is already in place. A packet is used by the one thread
// that holds it.
#pragma once

#include "EventPacket.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class TypedDataContainer;
class XMLDataWrapper;

class SystemsManagementPacket : public EventPacket
{
public:
    // Only through the ThesselFactory creators; heap as the EventPacket pool reported it.
    // The id is EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID and the source "Unknown" unless
    // given; the texts are the caller's and are copied. No container, empty packet type.
    explicit SystemsManagementPacket(HANDLE heap);
    SystemsManagementPacket(HANDLE heap, const char* szSourceName);
    SystemsManagementPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    // Deletes the container.
    ~SystemsManagementPacket() override;

    // ClonePacket is the EventPacket one: a plain EventPacket without type or container.
    // The copy of this class is CloneSystemsManagementPacket.

    // The container's document, owned by the container; null without a container.
    XMLDataWrapper* GetContainedDataPtr() override;
    // The base entries, then "PacketType" and, with a container, "GetContainerName".
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. The base load, then the packet type and the container's
    // content from PacketgingData (left as it is when the form has none). False when the
    // base load fails or no container is in place; the base fields are read all the same.
    // Throws BaseException on failure inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. Throws BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;

    // Adopts pData (may be null): the packet deletes it with itself. A container set
    // before is not deleted; set the container once, on a new packet.
    virtual void SetPacketData(TypedDataContainer* pData);
    // The container (or null); it stays the packet's.
    virtual TypedDataContainer* GetPacketDataPtr();
    // A new SystemsManagementPacket with the same id and source and its own copy of the
    // container (none when there is none or it cannot be copied), owned by the caller;
    // null when no packet can be made. Throws BaseException on failure inside.
    virtual SystemsManagementPacket* CloneSystemsManagementPacket();

    void SetPacketType(const char* szPacketType);
    zelkString GetPacketType();

protected:
    TypedDataContainer* m_PacketData;
    zelkString m_PacketType;

private:
    SystemsManagementPacket(); // not defined: every packet has a heap
    SystemsManagementPacket(const SystemsManagementPacket&) = delete;
    SystemsManagementPacket& operator=(const SystemsManagementPacket&) = delete;
};

// A packet whose payload is one typed data container (an object of a generated data class).
// Its class constants name item events. Allocated from the EventPacket pool.
//
// The packet carries its own copy of the container it is given (made by the container's
// CloneDeferred) and deletes it; the caller keeps the container it passed. A read-only
// container cannot be copied, so a packet given one carries none. The copy's members are
// read the first time the packet's container, its document or its XML form is asked for (a
// copy of the packet copies them as they are); a document attached with
// SetContainedDocument replaces them unread, and its own are read at that first ask too.
//
// The XML form adds ContainedData/TypedData, holding a copy of the root element of the
// container's document. The form does not name the container's class: reading it back
// fills the container the packet already carries, and a packet without one cannot be
// filled. A packet is used by the one thread that holds it.
#pragma once

#include "EventPacket.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class TypedDataContainer;
class XMLDataWrapper;

class DataEventPacket : public EventPacket
{
public:
    // ---- Packet ids ----
    static constexpr const char* ITEM_SCANNED_MSG = "ITEM_SCANNED_MSG";
    static constexpr const char* ITEM_OVERRIDE_MSG = "ITEM_OVERRIDE_MSG";
    static constexpr const char* ITEM_TYPE_CHANGED_MSG = "ITEM_TYPE_CHANGED_MSG";
    static constexpr const char* POS_ITEM_RECEIVED_MSG = "POS_ITEM_RECEIVED_MSG";
    static constexpr const char* ITEM_VALID_MSG = "ITEM_VALID_MSG";
    static constexpr const char* ITEM_REJECT_MSG = "ITEM_REJECT_MSG";

    // Only through the ThesselFactory creators; heap as the EventPacket pool reported it.
    // The texts are the caller's and are copied. pContainer stays the caller's: the packet
    // carries a copy of it (none when it is null or cannot be copied).
    explicit DataEventPacket(HANDLE heap);
    DataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    DataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, TypedDataContainer* pContainer);
    // Deletes the carried container.
    ~DataEventPacket() override;

    // A new DataEventPacket with the same id, source, properties and its own copy of the
    // container (none when none is carried), owned by the caller; null when no packet can
    // be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The carried container's document, owned by the container; null without a container.
    XMLDataWrapper* GetContainedDataPtr() override;
    // The base entries, then "TypedContainerName" with the container's element name when
    // a container is carried.
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. The base load, then the carried container is filled from
    // ContainedData/TypedData (left as it is when the form has none). False when the base
    // load fails or no container is carried; the base fields are read all the same. Throws
    // BaseException on failure inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. Throws BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;

    // The carried container (or null); it stays the packet's.
    virtual TypedDataContainer* GetContainedData();
    // From now on the packet carries a copy of dNew (the caller's; none when it is null or
    // cannot be copied); the container carried so far is deleted.
    virtual void SetContainedData(TypedDataContainer* dNew);
    // Lets go of the carried container, which the caller owns from then on; null when none
    // is carried. The packet carries none afterwards.
    TypedDataContainer* TakeContainedData();
    // From now on the packet carries pContainer itself (taken over; may be null), not a
    // copy; the container carried so far is deleted.
    void AdoptContainedData(TypedDataContainer* pContainer);
    // The carried container takes pData, owned from the call on, as its own document and
    // reads its members from it when first asked for (TypedDataContainer::AttachDeferred).
    // Without a container pData is deleted and the answer is false.
    bool SetContainedDocument(XMLDataWrapper* pData);

protected:
    // For a subclass's constructor: the class type szClassType (a constant text) from the start.
    DataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, TypedDataContainer* pContainer,
                    const char* szClassType);

    TypedDataContainer* m_ContainedData;

private:
    DataEventPacket(); // not defined: every packet has a heap
    DataEventPacket(const DataEventPacket&) = delete;
    DataEventPacket& operator=(const DataEventPacket&) = delete;
};

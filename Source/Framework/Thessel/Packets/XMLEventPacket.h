// A packet whose payload is one XML document. Threads hand free-form XML to one another and
// to the host application with it. Head of its own allocation family: XMLEventPacket and
// XMLRequestPacket share the XMLEventPacket pool.
//
// The packet owns the document it carries. Its XML form puts a copy of the document's root
// element inside the ContainedData element of the EventPacket document; reading the form
// back gives a document whose root element is that ContainedData element.
//
// A packet is used by the one thread that holds it; only the custom properties have a
// lock. Each call on the carried document is serialised by the document's own lock.
#pragma once

#include <cstddef>

#include "EventPacket.h"
#include "LocalHeapDef.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class XMLEventPacket : public EventPacket
{
    DECLARE_CLASS_HEAPS(XMLEventPacket)

public:
    // The maximum size of one heap of the XMLEventPacket family's pool.
    static constexpr LONG CLASS_HEAP_LIMIT = 6200000;

    // Only through the ThesselFactory creators; heap as the family's operator new reported
    // it. The texts are the caller's and are copied. pData (may be null) is adopted: the
    // packet owns and deletes it.
    explicit XMLEventPacket(HANDLE heap);
    XMLEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    XMLEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, XMLDataWrapper* pData);
    // Deletes the carried document.
    ~XMLEventPacket() override;

    // A new XMLEventPacket with the same id, source, properties and its own copy of the
    // document (none when it cannot be copied), owned by the caller; null when no packet
    // can be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The carried document, still owned by the packet; null when there is none.
    XMLDataWrapper* GetContainedDataPtr() override;
    // pData stays the caller's. On success the packet carries a new copy of the form's
    // ContainedData element (no document when it is absent); the document carried before
    // is deleted. Throws BaseException on failure inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. Throws BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;
    // Lets go of the document, deleting it when bDelete is set.
    void ReleaseContainedData(bool bDelete) override;

    // A document is carried and loaded.
    virtual bool Valid();
    // Reloads the carried document from the text, or adopts a new one parsed from it (kept
    // even when it does not parse). True when the document loaded.
    virtual bool Initialize(const char* szXML);
    // The carried document as text without a declaration; empty without one.
    virtual zelkString GetContentsAsString();
    // The carried document's last error, or "Contained Data Pointer Not Set".
    virtual zelkString GetXMLError();
    // Adopts pData (may be null); the document carried so far is deleted when bDeleteOld is
    // set, else left to whoever else holds it. Handing in the carried document keeps it.
    virtual void SetContainedDataPtr(XMLDataWrapper* pData, bool bDeleteOld);

protected:
    // Deletes pData, swallowing whatever its destructor raises.
    static void DeleteDocument(XMLDataWrapper* pData);

    XMLDataWrapper* m_pData;

private:
    XMLEventPacket(); // not defined: every packet has a heap
    XMLEventPacket(const XMLEventPacket&) = delete;
    XMLEventPacket& operator=(const XMLEventPacket&) = delete;
};

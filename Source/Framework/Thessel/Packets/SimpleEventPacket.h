// A packet that carries one text, the simple data. Head of its own allocation family:
// SimpleEventPacket, CallBackEventPacket and TimerEventPacket share the SimpleEventPacket
// pool. Its XML form puts the text in the ContainedData element of the EventPacket document.
#pragma once

#include <cstddef>

#include "EventPacket.h"
#include "LocalHeapDef.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class SimpleEventPacket : public EventPacket
{
    DECLARE_CLASS_HEAPS(SimpleEventPacket)

public:
    // The maximum size of one heap of the SimpleEventPacket family's pool.
    static constexpr LONG CLASS_HEAP_LIMIT = 3670000;

    // Only through the ThesselFactory creators; heap as the family's operator new reported
    // it. The texts are the caller's and are copied; null reads as empty.
    explicit SimpleEventPacket(HANDLE heap);
    SimpleEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    SimpleEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const char* szData);
    ~SimpleEventPacket() override;

    // A new SimpleEventPacket with the same id, source, text and properties, owned by the
    // caller; null when none can be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The base entries, then "SimpleData".
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. Reads the text of ContainedData (empty when missing).
    // The holder's thread.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller, with the text as ContainedData. The holder's
    // thread.
    XMLDataWrapper* DumpEventPacket() override;

    virtual zelkString GetData();
    virtual void SetData(const char* szData);
    // For a holder that hands the text on (a framer, a link) without copying it: the text
    // as the packet holds it (valid while the packet and its text last), the text given
    // over (it ends at its first NUL, as SetData's does), and the text taken out (the
    // packet's is empty after).
    const zelkString& DataText() const { return m_SimpleData; }
    void SetDataText(zelkString strData);
    // The same for a text the caller has found free of NUL (a document's written form,
    // checked byte by byte): kept as it is, without looking for one again.
    void SetCheckedDataText(zelkString strData);
    zelkString TakeDataText();

protected:
    zelkString m_SimpleData;

private:
    SimpleEventPacket(); // not defined: every packet has a heap
    SimpleEventPacket(const SimpleEventPacket&) = delete;
    SimpleEventPacket& operator=(const SimpleEventPacket&) = delete;
};

// CommEventTransformerBase: one link of a comm thread's chain of event transformers. The
// chain runs every received packet through the links in configured order and every packet
// to send in reverse order; a link rewrites the packets of the vector it is handed.
//
// Ownership: every entry of the vector belongs to the chain. A link that replaces a packet
// deletes the old one and stores the new one in the same slot; before it returns false it
// sets to null every slot whose packet it has deleted, and the comm thread deletes what is
// left. A link belongs to one comm thread, is called only from it and takes no lock.
//
// A packet or document a link has done with may be retired instead of deleted: the comm
// thread deletes what its links retired once the frame has gone on (sent, or posted to the
// parent), so that destroying a document is not on the frame's way. A link used on its own
// deletes what it retired at its next call and at its end.
#pragma once

#include <vector>

#include "Torvik.h"
#include "WinTypes.h"
#include "ZelkString.h"

class EventPacket;
class SimpleEventPacket;
class XMLDataWrapper;

class CommEventTransformerBase : public Torvik
{
public:
    CommEventTransformerBase();
    ~CommEventTransformerBase() override;

    // Called once by the comm thread after creation with the link's InitializeString and the
    // thread's transformer debug switch.
    virtual bool Initialize(zelkString strInitialize, bool bDebug) = 0;
    // Rewrite the packets in place; false with the last error set when one cannot be.
    virtual bool TransformIncomingEvents(std::vector<EventPacket*>& events) = 0;
    virtual bool TransformOutgoingEvents(std::vector<EventPacket*>& events) = 0;
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

    // Stores the code; with a format, the text becomes the formatted values. Never throws.
    void SetLastError(int nError, LPCTSTR szFormat, ...) __attribute__((format(printf, 3, 4)));

    // The link owns what it retires (null is ignored) until DeleteRetired deletes it.
    void Retire(EventPacket* pPacket);
    void Retire(XMLDataWrapper* pData);
    void DeleteRetired();

protected:
    // The entry as a SimpleEventPacket with a text. Otherwise null, with the last error
    // szClass + ": Invalid event packet pointer ..." or ": Invalid event packet - simple
    // type must contain non-empty string value." (szClass is the link's class name). With
    // bTakeOut the text is moved out of the packet (for a link that deletes it next) rather
    // than copied.
    SimpleEventPacket* TakeSimpleText(EventPacket* pEntry, LPCTSTR szClass, zelkString& strText,
                                      bool bTakeOut = false);

    zelkString m_csLastError;
    int m_nLastError;
    bool m_iDebugTransformers;

private:
    std::vector<EventPacket*> m_vRetiredPackets;
    std::vector<XMLDataWrapper*> m_vRetiredData;
};

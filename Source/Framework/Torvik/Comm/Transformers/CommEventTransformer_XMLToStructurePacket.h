// CommEventTransformer_XMLToStructurePacket: lets a comm thread's parent speak XML while the
// wire carries fixed-layout records. XMLEventPackets to send become BinaryDataEventPackets
// holding the record their root element maps to, named by the record (the data identifier)
// and carrying the map's interface-specific properties as custom properties; received
// BinaryDataEventPackets become XMLEventPackets again. The structure transform definition is
// named by the initialize string.
//
// Packet ids and source names are kept; custom properties are not carried over.
#pragma once

#include "CommEventTransformerBase.h"

class StructureToXMLConverter;

class CommEventTransformer_XMLToStructurePacket : public CommEventTransformerBase
{
public:
    // The size of the work buffer outgoing records are written into.
    static const int STRUCTURE_BUFFER_SIZE = 65536;

    CommEventTransformer_XMLToStructurePacket();
    ~CommEventTransformer_XMLToStructurePacket() override;

    // Keeps the definition's name and makes a converter for it, replacing one made before.
    // Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // Each entry must be a BinaryDataEventPacket with a data identifier.
    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override;
    // Each entry must be a loaded XMLEventPacket whose root element a reference map names.
    bool TransformOutgoingEvents(std::vector<EventPacket*>& events) override;

protected:
    // Owned; null until Initialize.
    StructureToXMLConverter* m_DataConverter;
    zelkString m_sConfig;

private:
    // One entry each; false with the last error set and the slot cleared when its packet
    // was deleted.
    bool ToStructure(EventPacket*& pEntry, std::vector<unsigned char>& buffer);
    bool ToXML(EventPacket*& pEntry);
};

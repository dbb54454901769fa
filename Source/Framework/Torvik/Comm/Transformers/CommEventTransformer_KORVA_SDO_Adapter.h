// CommEventTransformer_KORVA_SDO_Adapter: the business connector's REQ/RESP text header with
// the lane's terminal number as session id. Outgoing it also puts the connector's namespace
// declarations and prefix on the document, turns Extended-NameSpace attributes into prefixed
// elements with their own declarations, and puts an XML declaration in front; incoming it
// strips the header and keeps the message type as the custom property "Message-Type".
#pragma once

#include <vector>

#include "CommEventTransformerBase.h"

class CommEventTransformer_KORVA_SDO_Adapter : public CommEventTransformerBase
{
public:
    // The connector's schema namespace and the location of its main schema file.
    static const char* const KORVA_SCHEMA_NAMESPACE;
    static const char* const KORVA_SCHEMA_LOCATION;

    // One extra namespace of an outgoing document.
    struct NameSpaceReferences
    {
        zelkString name; // the prefix
        zelkString Url;  // the URI, in double quotes
    };

    CommEventTransformer_KORVA_SDO_Adapter();
    ~CommEventTransformer_KORVA_SDO_Adapter() override;

    // Keeps both and reads the option "TerminalNumber" as the session id; always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // Each entry must be a SimpleEventPacket with a text holding two "~".
    bool TransformIncomingEvents(std::vector<EventPacket*>& events) override;
    // Each entry must be a SimpleEventPacket holding a document without a declaration.
    bool TransformOutgoingEvents(std::vector<EventPacket*>& events) override;

    // The text an outgoing document becomes (header, declaration, prefixed document).
    zelkString BuildOutgoingText(const zelkString& strDocument);

protected:
    zelkString m_InitializationString;
    int m_TerminalNumber;

private:
    // Prefixes the elements that carry Extended-NameSpace attributes and removes them,
    // collecting the namespaces they name.
    static void ApplyExtendedNameSpaces(std::string& strText, std::vector<NameSpaceReferences>& nameSpaces);
};

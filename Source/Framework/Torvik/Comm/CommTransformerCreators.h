// CommTransformerCreators: the creators behind the names under which TorvikFactory makes the
// core's frame transformers and event-transformer links. The creators keep no state; one
// process-wide instance serves every factory's tables.
#pragma once

#include "FactoryBase.h"

class CommBinaryTransformerBase;
class CommEventTransformerBase;
class TorvikFactory;

class CommTransformerCreators
{
public:
    // Appends every name of the core's framers and links to the two tables of a factory.
    static void Register(DynamicMethodManager0<CommBinaryTransformerBase*, TorvikFactory>& binaryTransformers,
                         DynamicMethodManager0<CommEventTransformerBase*, TorvikFactory>& eventTransformers);

    // Each returns a new object, owned by the caller.
    CommBinaryTransformerBase* GetNewJavaIntHeader();
    CommBinaryTransformerBase* GetNew0CharHeader();
    CommBinaryTransformerBase* GetNew4CharHeader();
    CommBinaryTransformerBase* GetNew5CharHeader();
    CommBinaryTransformerBase* GetNew6CharHeader();
    CommBinaryTransformerBase* GetNew7CharHeader();
    CommBinaryTransformerBase* GetNew8CharHeader();
    CommBinaryTransformerBase* GetNew2HexHeader();
    CommBinaryTransformerBase* GetNew4HexHeader();
    CommBinaryTransformerBase* GetNew8HexHeader();
    CommBinaryTransformerBase* GetNew2HexSwitchedHeader();
    CommBinaryTransformerBase* GetNew4HexSwitchedHeader();
    CommBinaryTransformerBase* GetNew8HexSwitchedHeader();
    CommBinaryTransformerBase* GetNewSecurityModule();
    CommBinaryTransformerBase* GetNewSerialDevice();
    CommBinaryTransformerBase* GetNewBizerbaScale();
    CommBinaryTransformerBase* GetNewHighLevel();

    CommEventTransformerBase* GetNewCaptureTransformerData();
    CommEventTransformerBase* GetNewDIFHeader();
    CommEventTransformerBase* GetNewKORVASDOAdapter();
    CommEventTransformerBase* GetNewXMLEventPacket();
    CommEventTransformerBase* GetNewXMLEventPacketUsingXSLT();
    CommEventTransformerBase* GetNewXMLToStructurePacket();
};

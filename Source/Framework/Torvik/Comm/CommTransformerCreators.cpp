// The core's frame transformer and event-transformer names and their creators.
#include "CommTransformerCreators.h"

#include "CommBinaryTransformer_BizerbaScale_Protocol.h"
#include "CommBinaryTransformer_HighLevel_Protocol.h"
#include "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol.h"
#include "CommBinaryTransformer_NCharHeader_UTF8_Protocol.h"
#include "CommBinaryTransformer_NHexHeader_UTF8_Protocol.h"
#include "CommBinaryTransformer_SecurityModule_Protocol.h"
#include "CommBinaryTransformer_SerialDevice_Protocol.h"
#include "CommEventTransformer_CaptureTransformerData.h"
#include "CommEventTransformer_DIF_Header.h"
#include "CommEventTransformer_KORVA_SDO_Adapter.h"
#include "CommEventTransformer_XMLEventPacket.h"
#include "CommEventTransformer_XMLEventPacket_using_XSLT.h"
#include "CommEventTransformer_XMLToStructurePacket.h"
#include "TorvikFactory.h"

void CommTransformerCreators::Register(
    DynamicMethodManager0<CommBinaryTransformerBase*, TorvikFactory>& binaryTransformers,
    DynamicMethodManager0<CommEventTransformerBase*, TorvikFactory>& eventTransformers)
{
    static CommTransformerCreators s_creators;
    typedef CommBinaryTransformerBase* (CommTransformerCreators::*BinaryCreator)();
    struct BinaryName
    {
        const char* szName;
        BinaryCreator pCreate;
    };
    static const BinaryName binaryNames[] = {
        {"CommBinaryTransformer_JavaIntHeader_UTF8_Protocol", &CommTransformerCreators::GetNewJavaIntHeader},
        {"CommBinaryTransformer_0CharHeader_UTF8_Protocol", &CommTransformerCreators::GetNew0CharHeader},
        {"CommBinaryTransformer_4CharHeader_UTF8_Protocol", &CommTransformerCreators::GetNew4CharHeader},
        {"CommBinaryTransformer_5CharHeader_UTF8_Protocol", &CommTransformerCreators::GetNew5CharHeader},
        {"CommBinaryTransformer_6CharHeader_UTF8_Protocol", &CommTransformerCreators::GetNew6CharHeader},
        {"CommBinaryTransformer_7CharHeader_UTF8_Protocol", &CommTransformerCreators::GetNew7CharHeader},
        {"CommBinaryTransformer_8CharHeader_UTF8_Protocol", &CommTransformerCreators::GetNew8CharHeader},
        {"CommBinaryTransformer_2HexHeader_UTF8_Protocol", &CommTransformerCreators::GetNew2HexHeader},
        {"CommBinaryTransformer_4HexHeader_UTF8_Protocol", &CommTransformerCreators::GetNew4HexHeader},
        {"CommBinaryTransformer_8HexHeader_UTF8_Protocol", &CommTransformerCreators::GetNew8HexHeader},
        {"CommBinaryTransformer_2HexSwitchedHeader_UTF8_Protocol", &CommTransformerCreators::GetNew2HexSwitchedHeader},
        {"CommBinaryTransformer_4HexSwitchedHeader_UTF8_Protocol", &CommTransformerCreators::GetNew4HexSwitchedHeader},
        {"CommBinaryTransformer_8HexSwitchedHeader_UTF8_Protocol", &CommTransformerCreators::GetNew8HexSwitchedHeader},
        {"CommBinaryTransformer_SecurityModule_Protocol", &CommTransformerCreators::GetNewSecurityModule},
        {"CommBinaryTransformer_SerialDevice_Protocol", &CommTransformerCreators::GetNewSerialDevice},
        {"CommBinaryTransformer_BizerbaScale_Protocol", &CommTransformerCreators::GetNewBizerbaScale},
        {"CommBinaryTransformer_HighLevel_Protocol", &CommTransformerCreators::GetNewHighLevel},
    };
    for (const BinaryName& entry : binaryNames)
        binaryTransformers.AddMethodPointer(entry.szName, entry.pCreate, &s_creators);

    typedef CommEventTransformerBase* (CommTransformerCreators::*EventCreator)();
    struct EventName
    {
        const char* szName;
        EventCreator pCreate;
    };
    static const EventName eventNames[] = {
        {"CommEventTransformer_CaptureTransformerData", &CommTransformerCreators::GetNewCaptureTransformerData},
        {"CommEventTransformer_DIF_Header", &CommTransformerCreators::GetNewDIFHeader},
        {"CommEventTransformer_KORVA_SDO_Adapter", &CommTransformerCreators::GetNewKORVASDOAdapter},
        {"CommEventTransformer_XMLEventPacket", &CommTransformerCreators::GetNewXMLEventPacket},
        {"CommEventTransformer_XMLEventPacket_using_XSLT", &CommTransformerCreators::GetNewXMLEventPacketUsingXSLT},
        {"CommEventTransformer_XMLToStructurePacket", &CommTransformerCreators::GetNewXMLToStructurePacket},
    };
    for (const EventName& entry : eventNames)
        eventTransformers.AddMethodPointer(entry.szName, entry.pCreate, &s_creators);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNewJavaIntHeader()
{
    return new CommBinaryTransformer_JavaIntHeader_UTF8_Protocol();
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew0CharHeader()
{
    return new CommBinaryTransformer_NCharHeader_UTF8_Protocol(0);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew4CharHeader()
{
    return new CommBinaryTransformer_NCharHeader_UTF8_Protocol(4);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew5CharHeader()
{
    return new CommBinaryTransformer_NCharHeader_UTF8_Protocol(5);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew6CharHeader()
{
    return new CommBinaryTransformer_NCharHeader_UTF8_Protocol(6);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew7CharHeader()
{
    return new CommBinaryTransformer_NCharHeader_UTF8_Protocol(7);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew8CharHeader()
{
    return new CommBinaryTransformer_NCharHeader_UTF8_Protocol(8);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew2HexHeader()
{
    return new CommBinaryTransformer_NHexHeader_UTF8_Protocol(2, false);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew4HexHeader()
{
    return new CommBinaryTransformer_NHexHeader_UTF8_Protocol(4, false);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew8HexHeader()
{
    return new CommBinaryTransformer_NHexHeader_UTF8_Protocol(8, false);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew2HexSwitchedHeader()
{
    return new CommBinaryTransformer_NHexHeader_UTF8_Protocol(2, true);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew4HexSwitchedHeader()
{
    return new CommBinaryTransformer_NHexHeader_UTF8_Protocol(4, true);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNew8HexSwitchedHeader()
{
    return new CommBinaryTransformer_NHexHeader_UTF8_Protocol(8, true);
}

CommBinaryTransformerBase* CommTransformerCreators::GetNewSecurityModule()
{
    return new CommBinaryTransformer_SecurityModule_Protocol();
}

CommBinaryTransformerBase* CommTransformerCreators::GetNewSerialDevice()
{
    return new CommBinaryTransformer_SerialDevice_Protocol();
}

CommBinaryTransformerBase* CommTransformerCreators::GetNewBizerbaScale()
{
    return new CommBinaryTransformer_BizerbaScale_Protocol();
}

CommBinaryTransformerBase* CommTransformerCreators::GetNewHighLevel()
{
    return new CommBinaryTransformer_HighLevel_Protocol();
}

CommEventTransformerBase* CommTransformerCreators::GetNewCaptureTransformerData()
{
    return new CommEventTransformer_CaptureTransformerData();
}

CommEventTransformerBase* CommTransformerCreators::GetNewDIFHeader()
{
    return new CommEventTransformer_DIF_Header();
}

CommEventTransformerBase* CommTransformerCreators::GetNewKORVASDOAdapter()
{
    return new CommEventTransformer_KORVA_SDO_Adapter();
}

CommEventTransformerBase* CommTransformerCreators::GetNewXMLEventPacket()
{
    return new CommEventTransformer_XMLEventPacket();
}

CommEventTransformerBase* CommTransformerCreators::GetNewXMLEventPacketUsingXSLT()
{
    return new CommEventTransformer_XMLEventPacket_using_XSLT();
}

CommEventTransformerBase* CommTransformerCreators::GetNewXMLToStructurePacket()
{
    return new CommEventTransformer_XMLToStructurePacket();
}

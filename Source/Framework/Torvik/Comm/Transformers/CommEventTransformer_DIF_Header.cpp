// The DIF text header.
#include "CommEventTransformer_DIF_Header.h"

#include <cstdlib>
#include <ctime>

#include "SimpleEventPacket.h"

namespace
{

const char kDIFHeaderClass[] = "CommEventTransformer_DIF_Header";

} // namespace

CommEventTransformer_DIF_Header::CommEventTransformer_DIF_Header()
{
    GenerateClassName(kDIFHeaderClass);
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    m_rand = std::rand() % 1000000;
    if (m_rand < 100000)
        m_rand += 100000;
}

CommEventTransformer_DIF_Header::~CommEventTransformer_DIF_Header()
{
}

bool CommEventTransformer_DIF_Header::Initialize(zelkString, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    return true;
}

bool CommEventTransformer_DIF_Header::StripHeader(CommEventTransformerBase& link, zelkString& strText)
{
    const size_t nFirst = strText.find('~');
    if (nFirst == std::string::npos)
    {
        link.SetLastError(-1, "CommEventTransformer_DIF_Header: Unable to find the first '~' character in the DIF "
                              "message: %s",
                          strText.c_str());
        return false;
    }
    const size_t nSecond = strText.find('~', nFirst + 1);
    if (nSecond == std::string::npos)
    {
        link.SetLastError(-1, "CommEventTransformer_DIF_Header: Unable to find the second '~' character in the DIF "
                              "message: %s",
                          strText.c_str());
        return false;
    }
    strText = strText.substr(nSecond + 1);
    return true;
}

bool CommEventTransformer_DIF_Header::TransformIncomingEvents(std::vector<EventPacket*>& events)
{
    for (EventPacket* pEntry : events)
    {
        zelkString strText;
        SimpleEventPacket* pSimple = TakeSimpleText(pEntry, kDIFHeaderClass, strText);
        if (pSimple == nullptr || !StripHeader(*this, strText))
            return false;
        pSimple->SetData(strText.c_str());
    }
    return true;
}

bool CommEventTransformer_DIF_Header::TransformOutgoingEvents(std::vector<EventPacket*>& events)
{
    for (EventPacket* pEntry : events)
    {
        zelkString strText;
        SimpleEventPacket* pSimple = TakeSimpleText(pEntry, kDIFHeaderClass, strText);
        if (pSimple == nullptr)
            return false;
        zelkString strHeader;
        strHeader.Format("lurdo~Message-Profile-Id=KORVA|Session-Id=%06d|~", m_rand);
        pSimple->SetData((strHeader + strText).c_str());
    }
    return true;
}

// CommEventTransformerBase: the last error and the test every text link makes first.
#include "CommEventTransformerBase.h"

#include <cstdarg>

#include "SimpleEventPacket.h"
#include "XMLDataWrapper.h"

CommEventTransformerBase::CommEventTransformerBase() : Torvik(false), m_nLastError(0), m_iDebugTransformers(false)
{
    GenerateClassName("CommEventTransformerBase");
}

CommEventTransformerBase::~CommEventTransformerBase()
{
    DeleteRetired();
}

void CommEventTransformerBase::Retire(EventPacket* pPacket)
{
    if (pPacket != nullptr)
        m_vRetiredPackets.push_back(pPacket);
}

void CommEventTransformerBase::Retire(XMLDataWrapper* pData)
{
    if (pData != nullptr)
        m_vRetiredData.push_back(pData);
}

void CommEventTransformerBase::DeleteRetired()
{
    // Taken out of the lists first, which keep their room for the next frame.
    std::vector<EventPacket*> vPackets;
    vPackets.swap(m_vRetiredPackets);
    for (EventPacket* pPacket : vPackets)
        delete pPacket;
    vPackets.clear();
    m_vRetiredPackets.swap(vPackets);

    std::vector<XMLDataWrapper*> vData;
    vData.swap(m_vRetiredData);
    for (XMLDataWrapper* pData : vData)
        delete pData;
    vData.clear();
    m_vRetiredData.swap(vData);
}

zelkString CommEventTransformerBase::GetLastError()
{
    return m_csLastError;
}

int CommEventTransformerBase::GetLastErrorNum()
{
    return m_nLastError;
}

void CommEventTransformerBase::SetLastError(int nError, LPCTSTR szFormat, ...)
{
    m_nLastError = nError;
    if (szFormat == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, szFormat);
        m_csLastError.FormatWithArgumentList(szFormat, args);
        va_end(args);
    }
    catch (...)
    {
    }
}

SimpleEventPacket* CommEventTransformerBase::TakeSimpleText(EventPacket* pEntry, LPCTSTR szClass, zelkString& strText)
{
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pEntry);
    if (pSimple == nullptr)
    {
        SetLastError(-1, "%s: Invalid event packet pointer - must be of type \"SimpleEventPacket\".", szClass);
        return nullptr;
    }
    strText = pSimple->GetData();
    if (strText.empty())
    {
        SetLastError(-1, "%s: Invalid event packet - simple type must contain non-empty string value.", szClass);
        return nullptr;
    }
    return pSimple;
}

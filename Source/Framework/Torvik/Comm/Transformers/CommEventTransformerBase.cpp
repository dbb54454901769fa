// CommEventTransformerBase: the last error and the test every text link makes first.
#include "CommEventTransformerBase.h"

#include <cstdarg>

#include "SimpleEventPacket.h"

CommEventTransformerBase::CommEventTransformerBase() : Torvik(false), m_nLastError(0), m_iDebugTransformers(false)
{
    GenerateClassName("CommEventTransformerBase");
}

CommEventTransformerBase::~CommEventTransformerBase()
{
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

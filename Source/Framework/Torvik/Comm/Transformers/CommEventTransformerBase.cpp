// CommEventTransformerBase: the last error and the test every text link makes first.
#include "CommEventTransformerBase.h"

#include <cstdarg>

#include "SimpleEventPacket.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// Deletes what vRetired holds, taken out of it first; it keeps its room for the next frame.
template <class T>
void DeleteTaken(std::vector<T*>& vRetired)
{
    std::vector<T*> vTaken;
    vTaken.swap(vRetired);
    for (T* pItem : vTaken)
        delete pItem;
    vTaken.clear();
    vRetired.swap(vTaken);
}

} // namespace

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
    DeleteTaken(m_vRetiredPackets);
    DeleteTaken(m_vRetiredData);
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
        ThreadCancel::PassOn();
    }
}

SimpleEventPacket* CommEventTransformerBase::TakeSimpleText(EventPacket* pEntry, LPCTSTR szClass, zelkString& strText,
                                                            bool bTakeOut)
{
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pEntry);
    if (pSimple == nullptr)
    {
        SetLastError(-1, "%s: Invalid event packet pointer - must be of type \"SimpleEventPacket\".", szClass);
        return nullptr;
    }
    if (pSimple->DataText().empty())
    {
        SetLastError(-1, "%s: Invalid event packet - simple type must contain non-empty string value.", szClass);
        return nullptr;
    }
    strText = bTakeOut ? pSimple->TakeDataText() : pSimple->GetData();
    return pSimple;
}

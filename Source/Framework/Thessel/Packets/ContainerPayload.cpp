#include "ContainerPayload.h"

#include <memory>

#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"
#include "ZelkString.h"

namespace ContainerPayload
{

void Write(XMLDataWrapper* pPacketDoc, const char* szElement, TypedDataContainer* pContainer)
{
    if (pContainer == nullptr)
        return;
    XMLDataWrapper* pContainerDoc = pContainer->GetContainedDataPtr();
    if (pContainerDoc == nullptr || !pContainerDoc->Loaded())
        return;
    pPacketDoc->SetDataXML(szElement, pContainerDoc, true, TRUE);
}

// The container reads its members from the children of the root element it is given: it
// must get its own element back, not the wrapper element the form put around it.
void Read(XMLDataWrapper* pPacketDoc, const char* szElementQuery, TypedDataContainer* pContainer)
{
    zelkString strQuery;
    strQuery.Format("%s/*", szElementQuery);
    std::unique_ptr<XMLDataWrapper> pFragment(pPacketDoc->GetDataXML(strQuery.c_str(), TRUE, false));
    if (pFragment && pFragment->Loaded())
        pContainer->LoadFromDataPacket(nullptr, pFragment.get(), false);
}

void Delete(TypedDataContainer* pContainer)
{
    try
    {
        delete pContainer;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

} // namespace ContainerPayload

// ItemHandlerSupport: the validation support's construction, locale and settings. The
// weight verdicts are in ItemHandlerSupportValidators.cpp, the record makers in
// ItemHandlerSupportRecords.cpp.
#include "ItemHandlerSupport.h"

#include "ThesselFactory.h"
#include "nls.h"

ItemHandlerSupport::ItemHandlerSupport()
    : Torvik(false), m_pIHPtr(nullptr),
      m_ForcePassaround(TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED)
{
    m_nls.reset(ThesselFactory::GetThesselFactory()->GetNewCNLS(false));
    GenerateClassName("ItemHandlerSupport");
}

ItemHandlerSupport::ItemHandlerSupport(const char* SubSystem) : ItemHandlerSupport()
{
    SetSubSystemName(SubSystem);
}

ItemHandlerSupport::~ItemHandlerSupport() = default;

int ItemHandlerSupport::ValidateItem(ItemMotionBaseStr*, SecurityRecordType*)
{
    return BVS_NOT_VALIDATED;
}

void ItemHandlerSupport::SetForcedPassaround(TransportMethodDefinition eMethod)
{
    m_ForcePassaround = eMethod;
}

void ItemHandlerSupport::SetControllingItemHandler(ItemHandlerDeviceBase* pIHPtr)
{
    m_pIHPtr = pIHPtr;
}

void ItemHandlerSupport::Initialize()
{
    if (m_pIHPtr == nullptr || !m_nls)
        return;
    const zelkString strLocale = m_pIHPtr->GetConfig()->GetOptionStr("DefaultLocaleID");
    m_nls->Init(strLocale.c_str());
}

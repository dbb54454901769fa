// ItemHandlerSupport: the validation support. The record makers and the locale are here;
// the verdicts answer "not decided" until the weight validation is built on them.
#include "ItemHandlerSupport.h"

#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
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

int ItemHandlerSupport::ValidateWeight(ItemMotionBaseStr*, MotionControlEventStr*, int)
{
    return BVS_NOT_VALIDATED;
}

int ItemHandlerSupport::ValidateItem(ItemMotionBaseStr*, SecurityRecordType*)
{
    return BVS_NOT_VALIDATED;
}

bool ItemHandlerSupport::IsItemWeightLess(ItemMotionBaseStr*)
{
    return false;
}

TransportMethodDefinition ItemHandlerSupport::GetTransportMethod(ItemMotionBaseStr*, ItemControlBaseStr*)
{
    return m_ForcePassaround;
}

SecurityValidationDataType* ItemHandlerSupport::GetNewValidationData()
{
    return new SecurityValidationDataType(true);
}

SecurityRecordType* ItemHandlerSupport::GetNewSecurityRecord(XMLDataWrapper*)
{
    return new SecurityRecordType(true);
}

ItemHandlerLogDataType* ItemHandlerSupport::GetNewItemLogRecord(XERCES_CPP_NAMESPACE::DOMNode*)
{
    return new ItemHandlerLogDataType(true);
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

int ItemHandlerSupport::ValidateNormalItemWeight(ItemMotionBaseStr*)
{
    return BVS_NOT_VALIDATED;
}

int ItemHandlerSupport::ValidateWeightRequiredItemWeight(ItemMotionBaseStr*)
{
    return BVS_NOT_VALIDATED;
}

int ItemHandlerSupport::ValidateVariableWeightItemWeight(ItemMotionBaseStr*)
{
    return BVS_NOT_VALIDATED;
}

int ItemHandlerSupport::ValidateQuantityRequiredItemWeight(ItemMotionBaseStr*)
{
    return BVS_NOT_VALIDATED;
}

int ItemHandlerSupport::ValidateCustomItemTypeWeight(ItemMotionBaseStr*)
{
    return BVS_NOT_VALIDATED;
}

bool ItemHandlerSupport::ChangeSecurityRecordSettingsForSkipSecurity(ItemMotionBaseStr*, ItemControlBaseStr*)
{
    return false;
}

void ItemHandlerSupport::DumpSecurityRecordData(zelkString, ItemMotionBaseStr*, ItemControlBaseStr*)
{
}

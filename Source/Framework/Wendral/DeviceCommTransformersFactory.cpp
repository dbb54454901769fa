#include "DeviceCommTransformersFactory.h"

#include "MEINoteAcceptorCommTransformer.h"
#include "MoneyControlsCoinRecyclerCommTransformer.h"

DeviceCommTransformersFactory::DeviceCommTransformersFactory()
{
    m_comm_binary_transformers.AddMethodPointer(
        "MEINoteAcceptorCommTransformer", &DeviceCommTransformersFactory::GetNewMEINoteAcceptorCommTransformer, this);
    m_comm_binary_transformers.AddMethodPointer("MoneyControlsCoinRecyclerCommTransformer",
                                                &DeviceCommTransformersFactory::GetNewMoneyControlsCoinRecyclerCommTransformer,
                                                this);
}

DeviceCommTransformersFactory::~DeviceCommTransformersFactory() {}

CommBinaryTransformerBase* DeviceCommTransformersFactory::GetNewMEINoteAcceptorCommTransformer()
{
    return new MEINoteAcceptorCommTransformer();
}

CommBinaryTransformerBase* DeviceCommTransformersFactory::GetNewMoneyControlsCoinRecyclerCommTransformer()
{
    return new MoneyControlsCoinRecyclerCommTransformer();
}

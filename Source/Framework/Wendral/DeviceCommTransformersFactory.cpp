#include "DeviceCommTransformersFactory.h"

#include "MoneyControlsCoinRecyclerCommTransformer.h"

DeviceCommTransformersFactory::DeviceCommTransformersFactory()
{
    m_comm_binary_transformers.AddMethodPointer("MoneyControlsCoinRecyclerCommTransformer",
                                                &DeviceCommTransformersFactory::GetNewMoneyControlsCoinRecyclerCommTransformer,
                                                this);
}

DeviceCommTransformersFactory::~DeviceCommTransformersFactory() {}

CommBinaryTransformerBase* DeviceCommTransformersFactory::GetNewMoneyControlsCoinRecyclerCommTransformer()
{
    return new MoneyControlsCoinRecyclerCommTransformer();
}

#include "DeviceCommTransformersFactory.h"

#include "MEINoteAcceptorCommTransformer.h"

DeviceCommTransformersFactory::DeviceCommTransformersFactory()
{
    m_comm_binary_transformers.AddMethodPointer(
        "MEINoteAcceptorCommTransformer", &DeviceCommTransformersFactory::GetNewMEINoteAcceptorCommTransformer, this);
}

DeviceCommTransformersFactory::~DeviceCommTransformersFactory() {}

CommBinaryTransformerBase* DeviceCommTransformersFactory::GetNewMEINoteAcceptorCommTransformer()
{
    return new MEINoteAcceptorCommTransformer();
}

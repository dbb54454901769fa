// DeviceCommTransformersFactory: the core factory with the frame transformers of the
// device library's serial cash devices appended to the inherited transformer table. A
// comm entry reaches it by its "FactoryName" when the factory map names this library and
// CreateDeviceCommTransformersFactory; the core's own fallback lacks these names.
//
// Pooled like every factory; the tables are filled in the constructor and only read
// afterwards.
#pragma once

#include "TorvikFactory.h"

class DeviceCommTransformersFactory : public TorvikFactory
{
public:
    // The core's transformers, then this library's (each enters with its class).
    DeviceCommTransformersFactory();
    ~DeviceCommTransformersFactory() override;

    // "MEINoteAcceptorCommTransformer"; the caller owns it.
    virtual CommBinaryTransformerBase* GetNewMEINoteAcceptorCommTransformer();
    // The coin recycler's exchange framer; the caller's.
    virtual CommBinaryTransformerBase* GetNewMoneyControlsCoinRecyclerCommTransformer();
};

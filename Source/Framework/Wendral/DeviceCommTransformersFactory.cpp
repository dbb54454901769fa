#include "DeviceCommTransformersFactory.h"

DeviceCommTransformersFactory::DeviceCommTransformersFactory() {}

DeviceCommTransformersFactory::~DeviceCommTransformersFactory() {}

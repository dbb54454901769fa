/*
 * Looks up a creator by name and hands it the initialization text; the lookup's success, not the
 * pointer, decides whether an error is recorded.
 */
#include "DataResultProcessorFactory.h"

#include "DataResultProcessorBase.h"

DataResultProcessorFactory::DataResultProcessorFactory() = default;

DataResultProcessorFactory::~DataResultProcessorFactory() = default;

DataResultProcessorBase* DataResultProcessorFactory::CreateNewDataResultProcessor(zelkString strProcessorLogicalName,
                                                                                  zelkString InitializationStr)
{
    DataResultProcessorBase* pProcessor = nullptr;
    if (m_Processors.CallMethod(pProcessor, strProcessorLogicalName.c_str(), InitializationStr))
        return pProcessor;
    // Nothing here clears this error on a later success, so it may be an older one's text.
    SetLastError(-1, "Error creating state worker: '%s' not found", strProcessorLogicalName.c_str());
    return nullptr;
}

extern "C" FactoryBase* CreateNewDataResultProcessorFactory()
{
    return new DataResultProcessorFactory();
}

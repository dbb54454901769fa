// DataResultProcessorFactory: makes result processors by creator name. The factory this
// library exports registers no creator, so every creation through it fails; a library
// that supplies processors exports a factory (this class or a derived one) whose creator
// table is filled, and the factory-to-library map names it.
//
// The factory belongs to the factory pool; processors it makes belong to the caller.
// Creators are registered before the factory is used; no lock.
#pragma once

#include "FactoryBase.h"
#include "ZelkString.h"

class DataResultProcessorBase;

class DataResultProcessorFactory : public FactoryBase
{
public:
    DataResultProcessorFactory();
    ~DataResultProcessorFactory() override;

    // A new processor from the creator registered under strProcessorLogicalName (owned by
    // the caller; a creator may give null, which is returned without an error); null with
    // the last error "Error creating state worker: '%s' not found" when there is none.
    virtual DataResultProcessorBase* CreateNewDataResultProcessor(zelkString strProcessorLogicalName,
                                                                  zelkString InitializationStr);

protected:
    DynamicMethodManager1<DataResultProcessorBase*, zelkString> m_Processors;
};

// The library's factory creator; the new factory is owned by the caller (normally the
// factory pool).
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewDataResultProcessorFactory();

// TorvikFactory: the core's creators, the lookups by name and the exported creator.
#include "TorvikFactory.h"

#include "ActiveStorageList.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "CommHandlerCreators.h"
#include "CommTransformerCreators.h"
#include "ConfigOptions.h"
#include "DBStorageList.h"
#include "ExternalCaptureThread.h"
#include "LinuxTimerThread.h"
#include "ObjectManagerThread.h"
#include "OptionView.h"
#include "PosIXThreadSupport.h"
#include "StructureToXMLConverter.h"
#include "SystemsManagementSupport.h"
#include "TimerSupport.h"

// Names are registered here as the classes they create join the core; until then every
// configured name is reported as not known.
TorvikFactory::TorvikFactory()
{
    // The helpers receive the tables by reference and add to them. A derived factory's constructor
    // body runs after this one, so its own names join tables that already hold these.
    CommTransformerCreators::Register(m_comm_binary_transformers, m_comm_event_transformers);
    CommHandlerCreators::Register(m_comm_handlers);
    CommHandlerCreators::RegisterPortLoaders(m_port_loaders);
}

TorvikFactory::~TorvikFactory()
{
}

TorvikFactory* TorvikFactory::GetTorvikFactory(LPCTSTR szFactory)
{
    // The template argument makes the inherited lookup return this class, which spares callers a
    // cast.
    return FactoryBase::LoadFactory<TorvikFactory>(szFactory);
}

CaptureSupport* TorvikFactory::CreateNewCaptureSupport(bool bMakeThreadSafe)
{
    return new CaptureSupport(bMakeThreadSafe);
}

ConfigOptions* TorvikFactory::GetNewConfigOptions()
{
    return new ConfigOptions();
}

OptionView* TorvikFactory::GetNewOptionView()
{
    return new OptionView();
}

SystemsManagementSupport* TorvikFactory::CreateNewSystemsManagementSupport(bool bMakeThreadSafe)
{
    return new SystemsManagementSupport(bMakeThreadSafe);
}

TimerSupport* TorvikFactory::CreateNewTimerSupport()
{
    return new TimerSupport();
}

ThreadSupport* TorvikFactory::CreateNewThreadSupport()
{
    // Callers see only ThreadSupport; a derived factory can supply another wrapper by overriding
    // this creator.
    return new PosIXThreadSupport();
}

StorageListBase* TorvikFactory::GetNewActiveStorageList(LPCTSTR szName)
{
    // Both list creators return the same base type, so the choice of storage is made by which one
    // is called.
    return new ActiveStorageList(szName);
}

StorageListBase* TorvikFactory::GetNewDBStorageList(LPCTSTR szName)
{
    return new DBStorageList(szName);
}

// Shared body of the four lookups by name. R and Args are deduced from the table: m_comm_handlers
// gives R = CommHandlerBase* and Args = CommParametersType*. The argument passed must have exactly
// that type, or deduction fails. The template is defined in this source file, so it can be used
// only here.
template <class R, class... Args>
R TorvikFactory::CreateByName(DynamicMethodManagerBase<R, Args...>& table, LPCTSTR szName, Args... args)
{
    // R has to be a pointer type; null is what the caller gets when no creator runs.
    R result = nullptr;
    // The return value says whether the name was found, separately from the result. A creator that
    // runs and yields null therefore sets no error here.
    if (!table.CallMethod(result, szName, args...))
        SetLastError(-1, "Error instantiating class: '%s' not found", szName);
    return result;
}

CommHandlerBase* TorvikFactory::GetNewCommHandler(LPCTSTR szName, CommParametersType* pParams)
{
    return CreateByName(m_comm_handlers, szName, pParams);
}

CommBinaryTransformerBase* TorvikFactory::GetNewCommBinaryTransformer(LPCTSTR szName)
{
    return CreateByName(m_comm_binary_transformers, szName);
}

CommEventTransformerBase* TorvikFactory::GetNewCommEventTransformer(LPCTSTR szName)
{
    return CreateByName(m_comm_event_transformers, szName);
}

LinuxRS232PortLoader* TorvikFactory::GetNewPortLoader(LPCTSTR szName, CommParametersType* pConfig)
{
    return CreateByName(m_port_loaders, szName, pConfig);
}

StructureToXMLConverter* TorvikFactory::GetNewStructureToXMLConverter(const char* szConfig)
{
    return new StructureToXMLConverter(szConfig, "");
}

StructureToXMLConverter* TorvikFactory::GetNewStructureToXMLConverter(const char* szConfig, const char* AlternateXMLID)
{
    return new StructureToXMLConverter(szConfig, AlternateXMLID);
}

extern "C" FactoryBase* CreateNewTorvikFactory()
{
    // Returned as the base class, so that the creator's signature does not name the derived
    // factory.
    return new TorvikFactory();
}

extern "C" ThreadBase* CreateNewObjectManagerThread()
{
    // As with the other thread creators below, every call builds another object and keeps no
    // record of it; two calls give two threads to look after.
    return new ObjectManagerThread();
}

extern "C" ThreadBase* CreateNewTimerThread()
{
    return new LinuxTimerThread();
}

extern "C" ThreadBase* CreateNewCaptureThread()
{
    return new CaptureThread();
}

extern "C" ThreadBase* CreateNewExternalCaptureThread()
{
    return new ExternalCaptureThread();
}

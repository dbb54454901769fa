// TorvikFactory: the factory of the framework core. Other libraries and the core's own
// classes get the core's objects from it without naming their classes: the supports every
// framework object carries, and communication handlers, frame transformers and port
// loaders by configured name, through four name tables.
//
// Reach it with GetTorvikFactory("TorvikFactory") on every use and keep no pointer: the
// pool owns it, and a pooled fallback is replaced once the factory map names the library.
// A derived factory (the device library's comm-transformer factory) appends names of its
// own to the inherited tables in its constructor.
//
// The tables are filled while the factory is constructed and only read afterwards, so
// every creator and lookup may run from any thread at the same time. Every object a
// creator returns belongs to the caller.
#pragma once

#include "FactoryBase.h"
#include "WinTypes.h"
#include "ZelkString.h"

class CaptureSupport;
class SystemsManagementSupport;
class ThreadSupport;
class TimerSupport;
class CommHandlerBase;
class CommParametersType;
class CommBinaryTransformerBase;
class CommEventTransformerBase;
class LinuxRS232PortLoader;
class ConfigOptions;
class OptionView;
class StorageListBase;
class StructureToXMLConverter;

class TorvikFactory : public FactoryBase
{
public:
    TorvikFactory();
    ~TorvikFactory() override;

    // The factory pooled or loaded under szFactory; the pool owns it. Null only when the
    // object found or loaded under that name is not a TorvikFactory. Any thread.
    static TorvikFactory* GetTorvikFactory(LPCTSTR szFactory);

    virtual CaptureSupport* CreateNewCaptureSupport(bool bMakeThreadSafe);
    // A new, empty option store.
    virtual ConfigOptions* GetNewConfigOptions();
    // A new, unbound option view.
    virtual OptionView* GetNewOptionView();
    virtual SystemsManagementSupport* CreateNewSystemsManagementSupport(bool bMakeThreadSafe);
    // A thread's timer client, without its source thread.
    virtual TimerSupport* CreateNewTimerSupport();
    // A thread's OS thread wrapper (a PosIXThreadSupport), without a thread yet.
    virtual ThreadSupport* CreateNewThreadSupport();
    // A new, uninitialised storage list of that storage name: in memory, or in the database.
    virtual StorageListBase* GetNewActiveStorageList(LPCTSTR szName);
    virtual StorageListBase* GetNewDBStorageList(LPCTSTR szName);

    // Creation by configured name. Each calls the creator registered under exactly szName
    // (case-sensitive) and returns its result, which may be null. A name that the table
    // does not know gives null and the last error -1 "Error instantiating class: '%s' not
    // found". Comm handlers and port loaders are named by their creator method, the
    // transformers by their class.
    virtual CommHandlerBase* GetNewCommHandler(LPCTSTR szName, CommParametersType* pParams);
    virtual CommBinaryTransformerBase* GetNewCommBinaryTransformer(LPCTSTR szName);
    virtual CommEventTransformerBase* GetNewCommEventTransformer(LPCTSTR szName);
    virtual LinuxRS232PortLoader* GetNewPortLoader(LPCTSTR szName, CommParametersType* pConfig);

    // A new converter for the structure transform definition named szConfig, identifying
    // documents by their root element or, with AlternateXMLID, by the text that XPath
    // selects. The caller owns it. Any thread.
    virtual StructureToXMLConverter* GetNewStructureToXMLConverter(const char* szConfig);
    virtual StructureToXMLConverter* GetNewStructureToXMLConverter(const char* szConfig, const char* AlternateXMLID);

protected:
    DynamicMethodManager1<CommHandlerBase*, CommParametersType*, TorvikFactory> m_comm_handlers;
    DynamicMethodManager0<CommBinaryTransformerBase*, TorvikFactory> m_comm_binary_transformers;
    DynamicMethodManager0<CommEventTransformerBase*, TorvikFactory> m_comm_event_transformers;
    DynamicMethodManager1<LinuxRS232PortLoader*, CommParametersType*, TorvikFactory> m_port_loaders;

private:
    template <class R, class... Args>
    R CreateByName(DynamicMethodManagerBase<R, Args...>& table, LPCTSTR szName, Args... args);
};

// Exported under its plain name, so that the factory map can name it; the new factory
// belongs to the caller.
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTorvikFactory();

class ThreadBase;
// The thread creators, found by the names the thread load tree gives; each new thread
// belongs to the caller.
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewObjectManagerThread();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewTimerThread();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewCaptureThread();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewExternalCaptureThread();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewSystemsManagementThread();

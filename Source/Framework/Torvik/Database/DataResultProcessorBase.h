// DataResultProcessorBase: the base of the result processors that shape the rows of a
// named query into the answer document of the database interface thread. A processor
// class adds each of its methods to m_ProcessorMethods under its name in its constructor;
// the thread calls them by that name.
//
// Ownership and locking: the processor owns its method table; the database interface
// thread owns the processor and calls it from its own thread only, so no lock is taken.
#pragma once

#include "FactoryBase.h"
#include "ParameterList.h"
#include "Torvik.h"
#include "WinTypes.h"

class ThreadBase;
class XMLDataWrapper;

class DataResultProcessorBase : public Torvik
{
public:
    DataResultProcessorBase();
    ~DataResultProcessorBase() override;

    // Calls the first method registered under exactly FunctionName. pData and pExtraInfo
    // stay the caller's; a document the method puts into pOutputXML belongs to the caller.
    // Without such a method: a warning and false, pOutputXML untouched.
    virtual bool InvokeMethod(const char* FunctionName, ParameterList* pData, ParameterList* pExtraInfo,
                              XMLDataWrapper*& pOutputXML);
    virtual bool MethodExists(const char* FunctionName);
    // The owning thread; not owned.
    virtual void SetParent(ThreadBase* pParent);
    virtual ThreadBase* GetParent();

protected:
    DynamicMethodManager3<bool, ParameterList*, ParameterList*, XMLDataWrapper*&> m_ProcessorMethods;
    ThreadBase* m_pParent;

private:
    DataResultProcessorBase(const DataResultProcessorBase&) = delete;
    DataResultProcessorBase& operator=(const DataResultProcessorBase&) = delete;
};

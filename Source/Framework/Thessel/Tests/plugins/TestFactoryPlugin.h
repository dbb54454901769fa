// Factory classes shared by the creation-by-name tests and the plug-in library they load.
#pragma once

#include "FactoryBase.h"
#include "ZelkString.h"

// The factory the tests ask for by name. Its statically linked fallback is this class; the
// plug-in's creator makes a subclass that answers "library".
class TestPluginFactory : public FactoryBase
{
public:
    TestPluginFactory() : m_pDeleted(nullptr) {}
    ~TestPluginFactory() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

    virtual zelkString Origin() const { return "static"; }

    // Set to true when this factory is deleted; not owned.
    bool* m_pDeleted;
};

// A factory of another class: what a creator returns when the configuration names the
// wrong one.
class OtherTestFactory : public FactoryBase
{
public:
    virtual zelkString Origin() const { return "static"; }
};

// The plug-in's exported functions, as the tests look them up.
typedef int (*TestPluginLiveObjectsFunction)();

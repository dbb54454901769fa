// A library that exports factory creators by their unmangled names, for the tests of
// creation by name.
#include "TestFactoryPlugin.h"

#include <atomic>

#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// Objects made by this library's creators and not yet deleted.
std::atomic<int> g_nLiveObjects(0);

class LibraryTestPluginFactory : public TestPluginFactory
{
public:
    LibraryTestPluginFactory() { ++g_nLiveObjects; }
    ~LibraryTestPluginFactory() override { --g_nLiveObjects; }

    zelkString Origin() const override { return "library"; }
};

class LibraryOtherTestFactory : public OtherTestFactory
{
public:
    LibraryOtherTestFactory() { ++g_nLiveObjects; }
    ~LibraryOtherTestFactory() override { --g_nLiveObjects; }

    zelkString Origin() const override { return "library"; }
};

} // namespace

// A new factory of the class the tests ask for, owned by the caller.
TEST_PLUGIN_EXPORT FactoryBase* CreateNewTestPluginFactory()
{
    return new LibraryTestPluginFactory();
}

// A new factory of another class, owned by the caller.
TEST_PLUGIN_EXPORT FactoryBase* CreateNewOtherTestFactory()
{
    return new LibraryOtherTestFactory();
}

TEST_PLUGIN_EXPORT int TestPluginLiveObjects()
{
    return g_nLiveObjects.load();
}

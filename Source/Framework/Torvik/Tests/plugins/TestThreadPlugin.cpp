// The creators of the test thread classes, exported under their plain names so that a
// thread load tree can name them. Each new thread belongs to the caller.
#include "TestThread.h"

#define TEST_THREAD_EXPORT extern "C" __attribute__((visibility("default")))

TEST_THREAD_EXPORT ThreadBase* CreateNewTestThread()
{
    return new TestThread();
}

TEST_THREAD_EXPORT ThreadBase* CreateNewSpecialTestThread()
{
    return new SpecialTestThread();
}

TEST_THREAD_EXPORT ThreadBase* CreateNewProxyKindTestThread()
{
    return new ProxyKindTestThread();
}

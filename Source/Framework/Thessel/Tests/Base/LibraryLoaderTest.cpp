// The library loader opens configured library names through the dynamic linker's search
// path and looks exported symbols up by exact name. The plug-in library is found through
// LD_LIBRARY_PATH, which ctest points at the build's library folder.
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "LibraryLoader.h"
#include "TestFactoryPlugin.h"

using ZelkQuor::LibraryLoader;

namespace
{

// Loads and unloads the test plug-in through LibraryLoader and compares the loader's own state
// with what the process really has mapped. A loader holds at most one library: a new load, an
// unload or its destruction gives up the earlier one. Mapping is shared by the whole process, so
// the tests that expect the plug-in to disappear skip themselves when something else already holds
// it.
const char kPluginFile[] = "libTestFactoryPlugin.so";

// What fn writes on standard output.
template <class Fn>
std::string LibraryLoaderCapturedOutput(Fn fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// True while the plug-in is mapped into the process; does not load it.
bool PluginIsMapped()
{
    // The probe takes a reference when the library is present, so it has to be closed again or the
    // release checks could not succeed.
    void* pHandle = dlopen(kPluginFile, RTLD_LAZY | RTLD_NOLOAD);
    if (pHandle == nullptr)
        return false;
    dlclose(pHandle);
    return true;
}

} // namespace

TEST(LibraryLoader, PluginIsBuiltIntoTheBuildLibraryFolder)
{
    const char* szLibDir = std::getenv("LANE_BUILD_LIB_DIR");
    ASSERT_NE(nullptr, szLibDir) << "ctest sets LANE_BUILD_LIB_DIR";
    struct stat stInfo;
    EXPECT_EQ(0, stat((std::string(szLibDir) + "/" + kPluginFile).c_str(), &stInfo));
}

TEST(LibraryLoader, OpensConfiguredNamesByMappedFileNameOnly)
{
    // A row gives the configured name, the file name handed to the dynamic linker and whether that
    // opens. The folder is dropped, and each lower-case ".dll" becomes ".so" with "lib" put in
    // front: "..\\Lib\\TestFactoryPlugin.dll" opens as libTestFactoryPlugin.so, and ".dll.dll"
    // ends as ".so.so". Names without a lower-case ".dll" pass unchanged, so
    // "TestFactoryPlugin.DLL" is not found.
    struct Case
    {
        const char* szConfigured;
        const char* szOpened;
        bool bLoads;
    };
    const Case cases[] = {
        {"..\\Lib\\TestFactoryPlugin.dll", "libTestFactoryPlugin.so", true},
        {"TestFactoryPlugin.dll", "libTestFactoryPlugin.so", true},
        {"/no/such/folder/libTestFactoryPlugin.so", "libTestFactoryPlugin.so", true},
        {"TestFactoryPlugin.DLL", "TestFactoryPlugin.DLL", false},
        {"TestFactoryPlugin.dll.dll", "libTestFactoryPlugin.so.so", false},
        {"TestFactoryPlugin", "TestFactoryPlugin", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szConfigured);
        LibraryLoader loader;
        bool bLoaded = false;
        const std::string strOutput = LibraryLoaderCapturedOutput([&] { bLoaded = loader.loadLibrary(c.szConfigured); });

        EXPECT_EQ(c.bLoads, bLoaded);
        EXPECT_EQ(c.bLoads, loader.IsLoaded());
        // The loader remembers the name as configured, not the mapped one, whether or not the load
        // succeeded.
        EXPECT_STREQ(c.szConfigured, loader.GetContainedModuleName());
        EXPECT_NE(std::string::npos, strOutput.find(std::string("Loading shared library: '") + c.szOpened + "'"))
            << strOutput;
        const std::string strError = std::string("Error in LibraryLoader::loadLibrary() with '") + c.szOpened + "': ";
        // The error text must appear exactly when the load fails; a successful load that printed
        // it would fail here too.
        EXPECT_EQ(!c.bLoads, strOutput.find(strError) != std::string::npos) << strOutput;
        // Success leaves id 0 and no message, failure gives id 1 with a message.
        EXPECT_EQ(c.bLoads ? 0u : 1u, loader.getLastError().m_id);
        EXPECT_EQ(c.bLoads, loader.getLastError().m_msg == nullptr);
    }
}

TEST(LibraryLoader, LooksExportedSymbolsUpByExactName)
{
    LibraryLoader loader;
    ASSERT_TRUE(loader.loadLibrary("TestFactoryPlugin.dll"));

    typedef FactoryBase* (*Creator)();
    Creator pCreate = reinterpret_cast<Creator>(loader.getExportSymbol("CreateNewTestPluginFactory"));
    ASSERT_NE(nullptr, pCreate);
    FactoryBase* pFactory = pCreate();
    TestPluginFactory* pTyped = dynamic_cast<TestPluginFactory*>(pFactory);
    ASSERT_NE(nullptr, pTyped);
    EXPECT_EQ("library", pTyped->Origin());
    // The object is deleted while the loader is still in scope, because its destructor is code in
    // the library.
    delete pFactory;

    void* pMissing = reinterpret_cast<void*>(1);
    // Differs from the exported name in the case of its first letter alone, which is enough to
    // miss.
    const std::string strOutput =
        LibraryLoaderCapturedOutput([&] { pMissing = loader.getExportSymbol("createNewTestPluginFactory"); });
    EXPECT_EQ(nullptr, pMissing);
    EXPECT_NE(std::string::npos,
              strOutput.find("Error in LibraryLoader::getExportSymbol() with 'createNewTestPluginFactory': "))
        << strOutput;
}

TEST(LibraryLoader, EmptyLoaderFindsNothingSilentlyAndUnloadsTrivially)
{
    LibraryLoader loader;
    void* pSymbol = reinterpret_cast<void*>(1);
    const std::string strOutput = LibraryLoaderCapturedOutput([&] { pSymbol = loader.getExportSymbol("CreateNewTestPluginFactory"); });
    EXPECT_EQ(nullptr, pSymbol);
    EXPECT_EQ("", strOutput);
    // Unloading with nothing loaded counts as success.
    EXPECT_TRUE(loader.unloadLibrary());
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_STREQ("", loader.GetContainedModuleName());
    EXPECT_EQ(0u, loader.getLastError().m_id);
}

TEST(LibraryLoader, UnloadAndDestructionReleaseTheLibrary)
{
    if (PluginIsMapped())
        GTEST_SKIP() << "an earlier test in this process keeps the plug-in loaded";
    {
        // The inner block ends the loader's life before the last check, so the second load is
        // released by the destructor and the first by unloadLibrary.
        LibraryLoader loader;
        ASSERT_TRUE(loader.loadLibrary("TestFactoryPlugin.dll"));
        EXPECT_TRUE(PluginIsMapped());
        EXPECT_TRUE(loader.unloadLibrary());
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_FALSE(PluginIsMapped());
        // After the unload the loader must not look symbols up through its old handle.
        EXPECT_EQ(nullptr, loader.getExportSymbol("CreateNewTestPluginFactory"));

        ASSERT_TRUE(loader.loadLibrary("TestFactoryPlugin.dll"));
        EXPECT_TRUE(PluginIsMapped());
    }
    EXPECT_FALSE(PluginIsMapped());
}

TEST(LibraryLoader, LoadingAgainReleasesTheLibraryHeldBefore)
{
    if (PluginIsMapped())
        GTEST_SKIP() << "an earlier test in this process keeps the plug-in loaded";
    LibraryLoader loader;
    ASSERT_TRUE(loader.loadLibrary("TestFactoryPlugin.dll"));
    // The failed load still gives up the library held before and takes over the new name, so the
    // loader ends up empty instead of keeping the old plug-in.
    EXPECT_FALSE(loader.loadLibrary("NoSuchPlugin.dll"));
    EXPECT_STREQ("NoSuchPlugin.dll", loader.GetContainedModuleName());
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_FALSE(PluginIsMapped());
    EXPECT_EQ(nullptr, loader.getExportSymbol("CreateNewTestPluginFactory"));
}

TEST(LibraryLoader, SetBaseModuleNameReplacesTheName)
{
    LibraryLoader loader;
    // Sets the name without opening anything, and keeps folder and extension as given.
    loader.SetBaseModuleName("..\\Lib\\Other.dll");
    EXPECT_STREQ("..\\Lib\\Other.dll", loader.GetContainedModuleName());
}

TEST(LibraryLoader, IsGarbageMeansLineEndTabOrTerminator)
{
    for (char ch : {'\r', '\n', '\t', '\0'})
        EXPECT_TRUE(ZelkQuor::isGarbage<char>(ch)) << static_cast<int>(ch);
    // Space and vertical tab do not count, so the test is narrower than the usual one for white
    // space. Failures print the character code, as control characters would be unreadable.
    for (char ch : {' ', 'a', '\v'})
        EXPECT_FALSE(ZelkQuor::isGarbage<char>(ch)) << static_cast<int>(ch);
    for (wchar_t ch : {L'\r', L'\n', L'\t', L'\0'})
        EXPECT_TRUE(ZelkQuor::isGarbage<wchar_t>(ch)) << static_cast<int>(ch);
    // U+2028 is Unicode's line separator, yet it is not treated as a line end.
    for (wchar_t ch : {L' ', L'a', L'\x2028'})
        EXPECT_FALSE(ZelkQuor::isGarbage<wchar_t>(ch)) << static_cast<int>(ch);
}

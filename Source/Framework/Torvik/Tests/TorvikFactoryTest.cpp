// The core factory: found by the name "TorvikFactory" through the factory pool or, when the
// factory map names it, from libtorvik by its exported creator; and its lookups by name.
#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "SystemsManagementSupport.h"
#include "TorvikFactory.h"

namespace
{

// Maps the core factory to this library's creator, as the installed factory map does.
class TorvikFactoryConfig : public FactoryConfigBase
{
public:
    bool GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                              zelkString& strDLLName) override
    {
        if (strName != "TorvikFactory")
            return false;
        strClassFactoryMethod = "CreateNewTorvikFactory";
        strDLLName = "..\\Lib\\torvik.dll";
        return true;
    }
};

// A derived factory in the way the device library derives its comm-transformer factory:
// it appends a name of its own to an inherited table.
class DerivedFactory : public TorvikFactory
{
public:
    DerivedFactory() : m_nCalls(0)
    {
        m_comm_binary_transformers.AddMethodPointer("CommBinaryTransformer_Probe_Protocol",
                                                    &DerivedFactory::GetNewProbeTransformer, this);
    }

    // Stands for a creator whose handler is not available: null, and no error.
    virtual CommBinaryTransformerBase* GetNewProbeTransformer()
    {
        ++m_nCalls;
        return nullptr;
    }

    int m_nCalls;
};

class TorvikFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ZelkQuor::LibraryLoaderPool::Initialize(); }

    void TearDown() override
    {
        FactoryBase::ReleaseFactoryConfigBase();
        ZelkQuor::LibraryLoaderPool::Free();
    }
};

const char kNotFound[] = "Error instantiating class: '%s' not found";

std::string NotFoundText(const char* szName)
{
    zelkString strText;
    strText.Format(kNotFound, szName);
    return strText;
}

} // namespace

TEST_F(TorvikFactoryTest, WithoutAFactoryMapTheInProcessFactoryIsPooledOnce)
{
    TorvikFactory* pFirst = TorvikFactory::GetTorvikFactory("TorvikFactory");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ("Static-TorvikFactory", pFirst->m_FactoryName);
    EXPECT_EQ(pFirst, TorvikFactory::GetTorvikFactory("TorvikFactory"));
}

TEST_F(TorvikFactoryTest, TheMappedFactoryComesFromTheLibraryAndReplacesTheFallback)
{
    ASSERT_NE(nullptr, TorvikFactory::GetTorvikFactory("TorvikFactory"));

    FactoryBase::SetFactoryConfigBase(new TorvikFactoryConfig());
    TorvikFactory* pLoaded = TorvikFactory::GetTorvikFactory("TorvikFactory");
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ("TorvikFactory", pLoaded->m_FactoryName);
    EXPECT_EQ(pLoaded, TorvikFactory::GetTorvikFactory("TorvikFactory"));
    EXPECT_EQ(nullptr, FactoryBase::GetFactoryFromManagedPool("Static-TorvikFactory"));

    std::unique_ptr<CaptureSupport> pCapture(pLoaded->CreateNewCaptureSupport(true));
    EXPECT_NE(nullptr, pCapture);
    std::unique_ptr<SystemsManagementSupport> pManagement(pLoaded->CreateNewSystemsManagementSupport(true));
    EXPECT_NE(nullptr, pManagement);
}

TEST_F(TorvikFactoryTest, TheExportedCreatorIsFoundByItsPlainName)
{
    void* hLibrary = dlopen("libtorvik.so", RTLD_NOW);
    ASSERT_NE(nullptr, hLibrary) << dlerror();
    typedef FactoryBase* (*Creator)();
    Creator pCreate = reinterpret_cast<Creator>(dlsym(hLibrary, "CreateNewTorvikFactory"));
    ASSERT_NE(nullptr, pCreate) << dlerror();

    std::unique_ptr<FactoryBase> pFactory(pCreate());
    TorvikFactory* pTorvik = dynamic_cast<TorvikFactory*>(pFactory.get());
    ASSERT_NE(nullptr, pTorvik);
    EXPECT_EQ("", pTorvik->m_FactoryName);
    EXPECT_EQ("", pTorvik->GetLastError());
    EXPECT_EQ(0, pTorvik->GetLastErrorNum());
    pFactory.reset();
    dlclose(hLibrary);
}

TEST_F(TorvikFactoryTest, ANameNoTableKnowsGivesNullAndTheNotFoundError)
{
    TorvikFactory factory;
    struct Row
    {
        const char* szTable;
        const char* szName;
        std::function<void*(TorvikFactory&, const char*)> create;
    };
    const Row rows[] = {
        {"comm handler", "GetNewNoSuchHandler",
         [](TorvikFactory& f, const char* sz) -> void* { return f.GetNewCommHandler(sz, nullptr); }},
        {"binary transformer", "CommBinaryTransformer_NoSuch_Protocol",
         [](TorvikFactory& f, const char* sz) -> void* { return f.GetNewCommBinaryTransformer(sz); }},
        {"event transformer", "CommEventTransformer_NoSuch",
         [](TorvikFactory& f, const char* sz) -> void* { return f.GetNewCommEventTransformer(sz); }},
        {"port loader", "GetNewNoSuchPortLoader",
         [](TorvikFactory& f, const char* sz) -> void* { return f.GetNewPortLoader(sz, nullptr); }},
        {"port loader, empty name", "",
         [](TorvikFactory& f, const char* sz) -> void* { return f.GetNewPortLoader(sz, nullptr); }},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(nullptr, row.create(factory, row.szName)) << row.szTable;
        EXPECT_EQ(-1, factory.GetLastErrorNum()) << row.szTable;
        EXPECT_EQ(NotFoundText(row.szName), std::string(factory.GetLastError())) << row.szTable;
    }
}

TEST_F(TorvikFactoryTest, ANameAddedByADerivedFactoryIsKnownOnlyThere)
{
    DerivedFactory derived;
    EXPECT_EQ(nullptr, derived.GetNewCommBinaryTransformer("CommBinaryTransformer_Probe_Protocol"));
    EXPECT_EQ(1, derived.m_nCalls);
    // The creator was found: a null result records no error.
    EXPECT_EQ(0, derived.GetLastErrorNum());
    EXPECT_EQ("", derived.GetLastError());

    // Names are exact and case-sensitive, and each table knows only its own names.
    EXPECT_EQ(nullptr, derived.GetNewCommBinaryTransformer("commbinarytransformer_probe_protocol"));
    EXPECT_EQ(NotFoundText("commbinarytransformer_probe_protocol"), std::string(derived.GetLastError()));
    EXPECT_EQ(nullptr, derived.GetNewCommEventTransformer("CommBinaryTransformer_Probe_Protocol"));
    EXPECT_EQ(NotFoundText("CommBinaryTransformer_Probe_Protocol"), std::string(derived.GetLastError()));
    EXPECT_EQ(1, derived.m_nCalls);

    TorvikFactory plain;
    EXPECT_EQ(nullptr, plain.GetNewCommBinaryTransformer("CommBinaryTransformer_Probe_Protocol"));
    EXPECT_EQ(-1, plain.GetLastErrorNum());
}

// The comm thread asks the factory named in its configuration; a derived factory pooled
// under that name serves it.
TEST_F(TorvikFactoryTest, ADerivedFactoryPooledUnderItsNameIsReachedAsTheCoreFactory)
{
    DerivedFactory* pDerived = new DerivedFactory();
    pDerived->m_FactoryName = "DeviceTransformerFactory";
    FactoryBase::AddFactoryToManagedPool(pDerived);

    TorvikFactory* pFound = TorvikFactory::GetTorvikFactory("DeviceTransformerFactory");
    ASSERT_EQ(pDerived, pFound);
    pFound->GetNewCommBinaryTransformer("CommBinaryTransformer_Probe_Protocol");
    EXPECT_EQ(1, pDerived->m_nCalls);
}

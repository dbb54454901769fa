// The utilities factory: found by name through the factory pool or the configured library,
// its exported creator found with dlsym, and the wrappers and locale objects it builds.
#include <dlfcn.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMNode.hpp>

#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLWrapperTestFixture.h"
#include "nls.h"

namespace
{

// The tests reach the factory in three ways: the static fallback, the library named by a
// configuration, and the exported creator called directly. The remaining tests then check what a
// factory builds. Configuration and pool are shared through FactoryBase, so a test that sets a
// configuration also has to release it.
class ThesselFactoryTest : public XMLWrapperTestFixture
{
};

// Maps the utilities factory to this library's creator, as the installed configuration does.
class ThesselFactoryConfig : public FactoryConfigBase
{
public:
    // Answers only for "ThesselFactory". For other names it returns false and leaves both output
    // strings as they were.
    bool GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                              zelkString& strDLLName) override
    {
        if (strName != "ThesselFactory")
            return false;
        strClassFactoryMethod = "CreateNewThesselFactory";
        // The library is named in Windows form, whereas the direct test opens libthessel.so. The
        // configured load must accept this form for its test to pass.
        strDLLName = "..\\Lib\\thessel.dll";
        return true;
    }
};

} // namespace

TEST_F(ThesselFactoryTest, WithoutConfigurationTheStaticFallbackIsPooledOnce)
{
    ThesselFactory* pFirst = ThesselFactory::GetThesselFactory();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ("Static-ThesselFactory", pFirst->m_FactoryName);
    // The same pointer on the second call shows that the fallback was kept in the pool and not
    // built again.
    EXPECT_EQ(pFirst, ThesselFactory::GetThesselFactory());
}

TEST_F(ThesselFactoryTest, ConfiguredFactoryComesFromTheLibraryAndReplacesTheFallback)
{
    // Puts the fallback into the pool first. Without it, the later check that the pool no longer
    // holds it would pass without proving anything.
    ASSERT_EQ("Static-ThesselFactory", ThesselFactory::GetThesselFactory()->m_FactoryName);

    FactoryBase::SetFactoryConfigBase(new ThesselFactoryConfig());
    ThesselFactory* pLoaded = ThesselFactory::GetThesselFactory();
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ("ThesselFactory", pLoaded->m_FactoryName);
    EXPECT_EQ(pLoaded, ThesselFactory::GetThesselFactory());
    EXPECT_EQ(nullptr, FactoryBase::GetFactoryFromManagedPool("Static-ThesselFactory"));

    Wrapper p(pLoaded->GetNewXMLDataWrapper("<Root/>", false));
    EXPECT_TRUE(p->Loaded());
    p.reset();
    FactoryBase::ReleaseFactoryConfigBase();
}

TEST_F(ThesselFactoryTest, ExportedCreatorIsFoundByItsPlainName)
{
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here
    // with a message and not at a later call.
    void* hLibrary = dlopen("libthessel.so", RTLD_NOW);
    ASSERT_NE(nullptr, hLibrary) << dlerror();
    typedef FactoryBase* (*Creator)();
    // dlsym compares exact symbol names, so the lookup works only while the creator is exported
    // without C++ name mangling.
    Creator pCreate = reinterpret_cast<Creator>(dlsym(hLibrary, "CreateNewThesselFactory"));
    ASSERT_NE(nullptr, pCreate) << dlerror();

    std::unique_ptr<FactoryBase> pFactory(pCreate());
    ThesselFactory* pThessel = dynamic_cast<ThesselFactory*>(pFactory.get());
    ASSERT_NE(nullptr, pThessel);
    // A factory taken straight from the creator has no name yet. The one obtained through the pool
    // reads "ThesselFactory".
    EXPECT_EQ("", pThessel->m_FactoryName);
    EXPECT_EQ("", pThessel->GetLastError());
    EXPECT_EQ(0, pThessel->GetLastErrorNum());

    Wrapper p(pThessel->GetNewXMLDataWrapper("<Root/>", false));
    EXPECT_TRUE(p->Loaded());
    // The wrapper goes first, then the factory, and the library last, because destructors that
    // live in the library must not run after dlclose has unmapped it.
    p.reset();
    pFactory.reset();
    dlclose(hLibrary);
}

TEST_F(ThesselFactoryTest, EveryWrapperFormIsBuiltOnTheClassHeap)
{
    Wrapper pSource = FromText("<Source><A>1</A></Source>");
    ASSERT_TRUE(pSource);
    static const char kText[] = "<Root><A>1</A></Root>";
    // The array ends with a null character, so the row passes sizeof minus one: 24 bytes give a
    // length of 23. Both texts are static so that the lambdas can use them without a capture.
    static unsigned char kBytes[] = "<Bytes><A>1</A></Bytes>";

    struct Row
    {
        const char* szForm;
        // The creator is stored, not its result, so each wrapper is built inside the loop and only
        // one row's wrapper is alive at a time.
        std::function<XMLDataWrapper*(ThesselFactory&)> create;
        bool bLoaded;
        bool bReadOnly;
        const char* szSource;
        const char* szXML;
    };
    // The node belongs to pSource, which must therefore stay alive until the loop is done.
    xercesc::DOMNode* pNode = pSource->GetRawDOM("//Source/A", 1);
    ASSERT_NE(nullptr, pNode);
    const std::vector<Row> rows = {
        {"empty", [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(); }, false, false, "", ""},
        {"read-only", [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(true, ""); }, false, true, "", ""},
        {"no template", [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(false, ""); }, false, false, "", ""},
        {"text", [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(kText, false); }, true, false, "Inline",
         kText},
        {"read-only text", [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(kText, true); }, true, true,
         "Inline", kText},
        {"bytes",
         [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(kBytes, static_cast<int>(sizeof(kBytes) - 1)); }, true,
         false, "Inline", "<Bytes><A>1</A></Bytes>"},
        {"node", [pNode](ThesselFactory& f) { return f.GetNewXMLDataWrapper(pNode); }, true, false, "Clone",
         "<A>1</A>"},
        {"null node",
         [](ThesselFactory& f) { return f.GetNewXMLDataWrapper(static_cast<xercesc::DOMNode*>(nullptr)); }, false,
         false, "", ""},
    };

    for (const Row& row : rows)
    {
        Wrapper p(row.create(Factory()));
        ASSERT_NE(nullptr, p) << row.szForm;
        const HANDLE hHeap = p->GetHeap();
        EXPECT_NE(nullptr, hHeap) << row.szForm;
        const int32_t nLive = XMLDataWrapper::GetHeapObjCount(hHeap);
        EXPECT_LE(2, nLive) << row.szForm; // this one and the source
        EXPECT_EQ(row.bLoaded, p->Loaded() != FALSE) << row.szForm;
        EXPECT_EQ(row.bReadOnly, p->GetReadOnly()) << row.szForm;
        EXPECT_EQ(row.szSource, p->GetSourceFile()) << row.szForm;
        // The text is compared only for writable wrappers, so szXML in the read-only rows is not
        // used.
        if (!row.bReadOnly)
        {
            EXPECT_EQ(row.szXML, p->GetContainedXML(TRUE, false)) << row.szForm;
        }
        // Released by hand so that the count can be checked within the pass. The heap handle was
        // fetched earlier because p can no longer be asked for it.
        p.reset();
        EXPECT_EQ(nLive - 1, XMLDataWrapper::GetHeapObjCount(hHeap)) << row.szForm;
    }
}

TEST_F(ThesselFactoryTest, LocaleCreatorsCallTheMatchingConstructor)
{
    ThesselFactory& factory = Factory();

    std::unique_ptr<CNLS> pNoInit(factory.GetNewCNLS(true));
    ASSERT_NE(nullptr, pNoInit);
    // Created with true, the object has no locale data yet, so not even the point counts as a
    // decimal separator.
    EXPECT_FALSE(pNoInit->IsDecimalSeperator('.'));

    std::unique_ptr<CNLS> pCurrent(factory.GetNewCNLS());
    ASSERT_NE(nullptr, pCurrent);
    EXPECT_TRUE(pCurrent->IsDecimalSeperator('.'));

    // This call is a probe, but when it succeeds it also switches the process locale, so the next
    // statement sets it back to "C".
    if (std::setlocale(LC_ALL, "en_US.utf8") == nullptr)
        GTEST_SKIP() << "en_US.utf8 is not installed";
    std::setlocale(LC_ALL, "C");

    std::unique_ptr<CNLS> pNamed(factory.GetNewCNLS("en_US"));
    EXPECT_TRUE(pNamed->IsDecimalSeperator('.'));
    // The second argument changes the separator for the same locale name: en_US alone gives a
    // point, with "commadecimal" a comma.
    std::unique_ptr<CNLS> pComma(factory.GetNewCNLS("en_US", "commadecimal"));
    EXPECT_TRUE(pComma->IsDecimalSeperator(','));

    // The thread creators leave the process locale where it is.
    const std::string strProcess = std::setlocale(LC_ALL, nullptr);
    std::unique_ptr<CNLS> pThread(factory.GetNewThreadCNLS("en_US"));
    EXPECT_TRUE(pThread->IsDecimalSeperator('.'));
    std::unique_ptr<CNLS> pThreadComma(factory.GetNewThreadCNLS("en_US", "commadecimal"));
    EXPECT_TRUE(pThreadComma->IsDecimalSeperator(','));
    // strProcess is a copy, since the text setlocale returns may be overwritten by later calls. It
    // was taken after the named creators ran, so it holds whatever locale they left.
    EXPECT_EQ(strProcess, std::setlocale(LC_ALL, nullptr));
}

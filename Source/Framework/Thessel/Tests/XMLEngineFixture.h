// A test fixture on Base (::testing::Test, or LaneTreeTest for a lane tree) with the XML
// engine and factory pool started and stopped as the framework loader does it, and the
// document helpers the fixtures built on it share. The fixture's own SetUp and TearDown
// call StartXMLEngine and StopXMLEngine once the files the engine reads are in place.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DocumentManager.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

// The engine's text with the code units beyond ASCII in hexadecimal, for comparisons that
// need no transcoder.
inline std::string EngineUnitsText(const XMLCh* szText)
{
    std::string strOut;
    char szUnit[8];
    for (const XMLCh* p = szText; *p != 0; ++p)
    {
        std::snprintf(szUnit, sizeof(szUnit), *p < 0x80 ? "%c" : "\\%04x", static_cast<unsigned>(*p));
        strOut += szUnit;
    }
    return strOut;
}

template <class Base>
class XMLEngineFixture : public Base
{
protected:
    // The transformer configuration of a lane tree's Config folder, as Bin reaches it.
    static constexpr const char* kLaneTransformerConfig = "..\\Config\\TransformerConfig.dat";

    // With szTransformerConfig the template chain is set before the engine starts. Fails
    // the test fatally when the engine does not start: call it through
    // ASSERT_NO_FATAL_FAILURE.
    static void StartXMLEngine(const char* szTransformerConfig = nullptr)
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        if (szTransformerConfig != nullptr)
            DocumentManager::AppendTransformerConfigPath(szTransformerConfig);
        XMLDataWrapper::InitializeXMLEngine();
        ASSERT_TRUE(XMLDataWrapper::bInitialized);
    }

    static void StopXMLEngine()
    {
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    static ThesselFactory& Factory()
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        EXPECT_NE(nullptr, pFactory);
        return *pFactory;
    }

    // A writable document parsed from the text, owned by the caller.
    static std::unique_ptr<XMLDataWrapper> FromText(const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(Factory().GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(pDocument && pDocument->Loaded()) << strXML;
        return pDocument;
    }

    // The document as text, from its root and without a declaration; empty for null.
    static std::string Text(XMLDataWrapper* pDocument)
    {
        return pDocument != nullptr ? std::string(pDocument->GetContainedXML(TRUE, false)) : std::string();
    }

    // The repository's configuration folder, which ships the templates.
    static std::filesystem::path RepositoryConfig()
    {
        return (std::filesystem::path(LANE_TEST_DATA_DIR) / ".." / ".." / ".." / ".." / ".." / "Config")
            .lexically_normal();
    }
};

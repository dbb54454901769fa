// The set-up shared by the feature-merge and configuration-loader tests: a fresh lane tree
// (Bin as the working folder, so the merge logs land in its Capture folder), the XML engine
// and factory pool started as the framework loader starts them, and small helpers that
// load the test documents and print list contents in order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "LaneTreeTest.h"
#include "TdcTestTypes.h"
#include "XMLDataWrapper.h"
#include "XMLEngineFixture.h"

namespace FeatureMergeTesting
{

typedef std::unique_ptr<XMLDataWrapper> Document;

class FeatureMergeFixture : public XMLEngineFixture<LaneTreeTest>
{
protected:
    void SetUp() override
    {
        LaneTreeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine());
    }

    void TearDown() override
    {
        StopXMLEngine();
        LaneTreeTest::TearDown();
    }

    static Document Parse(const std::string& strXML) { return FromText(strXML); }

    // A root read from the text; read-only as the configuration loader reads a first
    // document, or keeping its own copy of the document.
    static std::unique_ptr<TestRootType> LoadRoot(const std::string& strXML, bool bReadOnly)
    {
        std::unique_ptr<TestRootType> pRoot(new TestRootType(false));
        Document pBase = Parse(strXML);
        if (bReadOnly)
            EXPECT_TRUE(pRoot->LoadFromDataPacket(nullptr, pBase.release(), true));
        else
            EXPECT_TRUE(pRoot->LoadFromDataPacket(nullptr, pBase.get(), false));
        return pRoot;
    }

    // Merges the feature text and frees it at once, as the configuration loader does.
    static bool Merge(TestRootType& root, const std::string& strFeatureXML)
    {
        Document pFeature = Parse(strFeatureXML);
        return root.MergeFromDataPacket(nullptr, "", pFeature.get(), false);
    }

    // "Key/Feature" of each entry in list order, blank-separated.
    static std::string EntryOrder(TestRootType& root)
    {
        std::ostringstream st;
        for (int i = 0; i < root.GetEntryLength(); ++i)
        {
            TestEntryType* pEntry = root.GetEntry(i);
            st << (i > 0 ? " " : "") << pEntry->GetKey() << "/" << pEntry->GetFeatureID();
        }
        return st.str();
    }

    // "Index=value/Feature" of each option in list order, blank-separated.
    static std::string OptionOrder(TestOptionSetType& options)
    {
        std::ostringstream st;
        for (int i = 0; i < options.GetOptionLength(); ++i)
        {
            TypedDataContainer::SimpleDataContainer* pOption = options.GetOption(i);
            st << (i > 0 ? " " : "") << pOption->ElementName << "=" << pOption->lValue << "/" << pOption->FeatureID;
        }
        return st.str();
    }

    std::string CaptureFile(const char* szName) { return ReadFile(m_root / "Capture" / szName); }
    bool CaptureFileExists(const char* szName) { return std::filesystem::exists(m_root / "Capture" / szName); }
    void CreateDetailLogFlag() { WriteFile(m_root / "Config" / "FeatureLoadList_debug", ""); }
};

} // namespace FeatureMergeTesting

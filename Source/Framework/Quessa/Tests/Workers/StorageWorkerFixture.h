// The frame of the storage worker tests: a running tree with the client "Client" under the
// root "Top", a utility worker of that client, documents that live until the test ends,
// and documents compared as the XML engine writes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../StateClientFixture.h"
#include "ThesselFactory.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"

// The document as text without the declaration; "<none>" for null.
inline std::string XmlText(XMLDataWrapper* pXML)
{
    return pXML != nullptr ? std::string(pXML->GetContainedXML(TRUE, false)) : std::string("<none>");
}

// The text the engine writes for that document, so expectations need not match its quoting.
inline std::string Expected(const char* szXML)
{
    if (szXML == nullptr)
        return "<none>";
    std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szXML, false));
    return XmlText(pDoc.get());
}

class StorageWorkerTest : public StateClientTest
{
protected:
    void SetUp() override
    {
        StateClientTest::SetUp();
        PrepareConfig();
        m_pClient = StartClient("LoadConfigTimer.xml");
        ASSERT_NE(nullptr, m_pClient);
        m_pTop = m_pClient->GetRootThread();
        ASSERT_NE(nullptr, m_pTop);
        m_pWorker.reset(new UtilityWorkerBase(m_pClient, "Tests", "Utility"));
    }

    void TearDown() override
    {
        m_pWorker.reset();
        m_documents.clear();
        StateClientTest::TearDown();
    }

    // Files and configurations the test's tree needs, written before it starts.
    virtual void PrepareConfig() {}

    // A document of the text (an empty text: one that is not loaded); the test owns it.
    XMLDataWrapper* Document(const char* szXML)
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        m_documents.emplace_back(*szXML != '\0' ? pFactory->GetNewXMLDataWrapper(szXML, false)
                                                : pFactory->GetNewXMLDataWrapper());
        return m_documents.back().get();
    }

    StateProcessingClient* m_pClient = nullptr;
    ThreadBase* m_pTop = nullptr;
    std::unique_ptr<UtilityWorkerBase> m_pWorker;
    std::vector<std::unique_ptr<XMLDataWrapper>> m_documents;
};

// Result processors called by method name, and the factory that makes them by creator name.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CapturedOutput.h"
#include "DataResultProcessorBase.h"
#include "DataResultProcessorFactory.h"
#include "OptionTestFixture.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// "Answer" is registered twice (the first one answers), "Refuse" returns false.
class ProbeProcessor : public DataResultProcessorBase
{
public:
    explicit ProbeProcessor(std::string strInit = "") : m_strInit(std::move(strInit))
    {
        m_ProcessorMethods.AddMethodPointer("Answer", &ProbeProcessor::Answer, this);
        m_ProcessorMethods.AddMethodPointer("Answer", &ProbeProcessor::Shadow, this);
        m_ProcessorMethods.AddMethodPointer("Refuse", &ProbeProcessor::Refuse, this);
    }

    bool Answer(ParameterList* pData, ParameterList* pExtraInfo, XMLDataWrapper*& pOutputXML)
    {
        m_pData = pData;
        m_pExtraInfo = pExtraInfo;
        pOutputXML = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Answer/>", false);
        return true;
    }

    bool Shadow(ParameterList*, ParameterList*, XMLDataWrapper*&)
    {
        m_bShadowCalled = true;
        return true;
    }

    bool Refuse(ParameterList*, ParameterList*, XMLDataWrapper*&) { return false; }

    std::string m_strInit;
    ParameterList* m_pData = nullptr;
    ParameterList* m_pExtraInfo = nullptr;
    bool m_bShadowCalled = false;
};

// "CreateProbe" makes a processor, "CreateNothing" gives null.
class ProbeFactory : public DataResultProcessorFactory
{
public:
    ProbeFactory()
    {
        m_Processors.AddMethodPointer("CreateProbe", &ProbeFactory::CreateProbe, this);
        m_Processors.AddMethodPointer("CreateNothing", &ProbeFactory::CreateNothing, this);
    }

    DataResultProcessorBase* CreateProbe(zelkString strInit) { return new ProbeProcessor(strInit.c_str()); }
    DataResultProcessorBase* CreateNothing(zelkString) { return nullptr; }
};

} // namespace

class DataResultProcessorTest : public OptionTestFixture
{
};

TEST_F(DataResultProcessorTest, InvokeMethodCallsTheFirstMethodOfExactlyThatName)
{
    ProbeProcessor processor;
    ParameterList data;
    ParameterList extra;
    std::unique_ptr<XMLDataWrapper> pUntouched(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Old/>", false));
    struct Case
    {
        const char* szName;
        bool bExists;
        bool bResult;
        bool bCaptured; // the "not found" capture line
    } cases[] = {{"Answer", true, true, false},
                 {"Refuse", true, false, false},
                 {"answer", false, false, true},
                 {"Missing", false, false, true}};
    for (const Case& c : cases)
    {
        XMLDataWrapper* pOutput = pUntouched.get();
        bool bResult = !c.bResult;
        const std::string strOut =
            CapturedOutputOf([&]() { bResult = processor.InvokeMethod(c.szName, &data, &extra, pOutput); });
        EXPECT_EQ(c.bExists, processor.MethodExists(c.szName)) << c.szName;
        EXPECT_EQ(c.bResult, bResult) << c.szName;
        EXPECT_EQ(c.bCaptured ? 1 : 0,
                  CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", "Dynamic Method Manager reported Error: "))
            << c.szName << ": " << strOut;
        if (c.bResult)
        {
            std::unique_ptr<XMLDataWrapper> pAnswer(pOutput);
            ASSERT_NE(pUntouched.get(), pOutput);
            EXPECT_EQ("<Answer/>", std::string(pOutput->GetContainedXML(TRUE, false).c_str()));
        }
        else
        {
            EXPECT_EQ(pUntouched.get(), pOutput) << c.szName;
        }
    }
    EXPECT_EQ(&data, processor.m_pData);
    EXPECT_EQ(&extra, processor.m_pExtraInfo);
    EXPECT_FALSE(processor.m_bShadowCalled);
}

TEST_F(DataResultProcessorTest, TheFactoryCreatesByCreatorNameAndReportsAnUnknownName)
{
    struct Case
    {
        const char* szCreator;
        bool bCreated;
        const char* szError;
    } cases[] = {{"CreateProbe", true, ""},
                 // A creator may give nothing; that is not an error.
                 {"CreateNothing", false, ""},
                 {"createprobe", false, "Error creating state worker: 'createprobe' not found"}};
    for (const Case& c : cases)
    {
        ProbeFactory factory;
        std::unique_ptr<DataResultProcessorBase> pProcessor(factory.CreateNewDataResultProcessor(c.szCreator, "init"));
        EXPECT_EQ(c.bCreated, pProcessor != nullptr) << c.szCreator;
        EXPECT_EQ(c.szError, std::string(factory.GetLastError().c_str())) << c.szCreator;
        if (ProbeProcessor* pProbe = dynamic_cast<ProbeProcessor*>(pProcessor.get()))
        {
            EXPECT_EQ("init", pProbe->m_strInit);
        }
    }
}

TEST_F(DataResultProcessorTest, TheLibrarysOwnFactoryCreatesNothing)
{
    std::unique_ptr<FactoryBase> pBase(CreateNewDataResultProcessorFactory());
    DataResultProcessorFactory* pFactory = dynamic_cast<DataResultProcessorFactory*>(pBase.get());
    ASSERT_NE(nullptr, pFactory);
    for (const char* szCreator : {"CreateRowLister", ""})
    {
        EXPECT_EQ(nullptr, pFactory->CreateNewDataResultProcessor(szCreator, ""));
        EXPECT_EQ("Error creating state worker: '" + std::string(szCreator) + "' not found",
                  std::string(pFactory->GetLastError().c_str()));
        EXPECT_EQ(-1, pFactory->GetLastErrorNum());
    }
}

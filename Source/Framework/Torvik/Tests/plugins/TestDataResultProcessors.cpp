// A result processor for the database interface thread's tests, with the factory that
// makes it: the library exports CreateNewTestDataResultProcessorFactory, which a test
// "FactoryConfig" maps to a factory name.
//
// "RowLister" (creator "CreateRowLister") has two methods:
// - "ListRows": answers <Rows> holding the "Id" text of every row document in order
//   ("Ids", comma-separated), the custom property "Tag" of the request, and the
//   initialization text the processor was made with;
// - "Refuse": returns false without a document.
#include "DataResultProcessorBase.h"
#include "DataResultProcessorFactory.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

class RowLister : public DataResultProcessorBase
{
public:
    explicit RowLister(zelkString strInit) : m_strInit(std::move(strInit))
    {
        GenerateClassName("RowLister");
        m_ProcessorMethods.AddMethodPointer("ListRows", &RowLister::ListRows, this);
        m_ProcessorMethods.AddMethodPointer("Refuse", &RowLister::Refuse, this);
    }

    bool ListRows(ParameterList* pData, ParameterList* pExtraInfo, XMLDataWrapper*& pOutputXML)
    {
        zelkString strIds;
        for (unsigned int i = 0; pData != nullptr && i < pData->size(); ++i)
        {
            ParameterList::ParameterDataType* pEntry = pData->ItemData(i);
            if (pEntry->dcType != ParameterList::dcXMLDataPtr || pEntry->pXMLData == nullptr)
                continue;
            if (!strIds.empty())
                strIds += ",";
            strIds += pEntry->pXMLData->GetDataStr("Id", TRUE);
        }
        ParameterList::ParameterDataType* pTag = pExtraInfo != nullptr ? pExtraInfo->ItemDataByName("Tag") : nullptr;
        // New elements are created only from a path that starts at the document.
        pOutputXML = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Rows/>", false);
        pOutputXML->SetDataStr("//Rows/Ids", strIds.c_str(), TRUE);
        pOutputXML->SetDataStr("//Rows/Tag", pTag != nullptr ? pTag->strValue.c_str() : "", TRUE);
        pOutputXML->SetDataStr("//Rows/Init", m_strInit.c_str(), TRUE);
        return true;
    }

    bool Refuse(ParameterList*, ParameterList*, XMLDataWrapper*&) { return false; }

private:
    zelkString m_strInit;
};

class TestDataResultProcessorFactory : public DataResultProcessorFactory
{
public:
    TestDataResultProcessorFactory()
    {
        m_Processors.AddMethodPointer("CreateRowLister", &TestDataResultProcessorFactory::CreateRowLister, this);
    }

    DataResultProcessorBase* CreateRowLister(zelkString strInit) { return new RowLister(strInit); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestDataResultProcessorFactory()
{
    return new TestDataResultProcessorFactory();
}

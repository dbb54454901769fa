// The set-up shared by the tests of the cash devices configuration (cassettes and tokens):
// the document-test fixture with a look into an object's own document and the checks that
// hold for every object of a read-only load and for every boolean value.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ConfigTypesTestFixture.h"
#include "TestText.h"

namespace ConfigTypesTesting
{

class CashDevicesTest : public ConfigTypesTest
{
protected:
    // The value the object's own document holds at the query, from its root.
    static std::string Held(TypedDataContainer& object, const char* szQuery)
    {
        return std::string(object.GetContainedDataPtr()->GetSingleValue(szQuery, TRUE));
    }

    // Objects of a read-only load keep no document: they neither write back nor copy.
    static void ExpectReadOnly(std::initializer_list<TypedDataContainer*> objects)
    {
        for (TypedDataContainer* pObject : objects)
        {
            SCOPED_TRACE(Str(pObject->GetBaseType()));
            EXPECT_EQ(nullptr, pObject->GetContainedDataPtr());
            EXPECT_FALSE(pObject->UpdateContainedData());
            EXPECT_EQ("Update not supported for read only objects", Str(pObject->GetLastError()));
            EXPECT_EQ(nullptr, pObject->Clone());
            EXPECT_EQ(-1, pObject->GetLastErrorNum());
            EXPECT_EQ("Clone not supported for read only objects", Str(pObject->GetLastError()));
        }
    }

    // The boolean szName of class T, given as strText in the element strValued (at its
    // "%s"): read from a document by the load rule, and merged by the wrapper's rule into an
    // object read from strHeld (which lacks it), whose other values stay as they are.
    template <class T>
    static void ExpectBoolean(const char* szName, const std::string& strValued, const std::string& strHeld,
                              bool (T::*pGet)(), const std::string& strText, bool bLoaded, bool bMerged)
    {
        std::string strDocument = strValued;
        strDocument.replace(strDocument.find("%s"), 2, strText);
        SCOPED_TRACE(strDocument);
        EXPECT_EQ(bLoaded, (Read<T>(strDocument, true).get()->*pGet)());

        std::unique_ptr<T> pMerged = Read<T>(strHeld);
        std::string strExpected = Properties(*pMerged);
        const std::string strFalse = std::string(szName) + "=false";
        strExpected.replace(strExpected.find(strFalse), strFalse.size(),
                            std::string(szName) + (bMerged ? "=true" : "=false"));
        Document pFeature = FromText(strDocument);
        ASSERT_TRUE(pMerged->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        EXPECT_EQ(strExpected, Properties(*pMerged));
    }
};

} // namespace ConfigTypesTesting

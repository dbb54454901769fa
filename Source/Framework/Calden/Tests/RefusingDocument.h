// A writable document that refuses to write the text of the elements of one name, as a
// document whose writes fail does; every other write goes through. Shared by the tests of
// the generated records that count their writes.
#pragma once

#include <string>

#include <xercesc/dom/DOMNode.hpp>

#include "FullFunctionXMLDataWrapper.h"
#include "ZelkString.h"

namespace ConfigTypesTesting
{

class RefusingDocument : public FullFunctionXMLDataWrapper
{
public:
    RefusingDocument(HANDLE heap, const char* szXML, const char* szRefused)
        : FullFunctionXMLDataWrapper(heap, szXML, false), m_strRefused(szRefused)
    {
    }

    bool UpdateRawNode(xercesc::DOMNode* domNode, const char* szData) override
    {
        if (domNode != nullptr && std::string(zelkString(domNode->getNodeName())) == m_strRefused)
            return false;
        return FullFunctionXMLDataWrapper::UpdateRawNode(domNode, szData);
    }

    // A new document of the text; whoever it is handed to owns it.
    static RefusingDocument* Make(const char* szXML, const char* szRefused)
    {
        HANDLE hHeap = nullptr;
        return new (hHeap) RefusingDocument(hHeap, szXML, szRefused);
    }

private:
    std::string m_strRefused;
};

} // namespace ConfigTypesTesting

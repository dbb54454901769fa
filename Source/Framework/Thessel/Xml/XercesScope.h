// XercesScope: the Xerces platform kept up for as long as it lives, for a program's own XML
// outside the framework's XML engine. Starts nest: the platform ends with the last of them,
// so one may run while the engine is up, and the engine may start after one has ended.
#pragma once

#include <xercesc/util/PlatformUtils.hpp>

class XercesScope
{
public:
    XercesScope() { XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate(); }
    XercesScope(const XercesScope&) = delete;
    XercesScope& operator=(const XercesScope&) = delete;
};

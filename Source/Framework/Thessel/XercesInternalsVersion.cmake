# Xml/XercesInternals.cpp reaches past what Xerces-C++ publishes (its DOM implementation's
# document class and child lists, the scanner of a DOM parser) and is written against this
# version only: configuring against another fails here, before anything is built. Also run as
# a script (cmake -DXercesC_VERSION=<version> -P this file) by the tests of the check.
set(LANE_XERCES_INTERNALS_VERSION 3.2.4)

if(NOT XercesC_VERSION VERSION_EQUAL LANE_XERCES_INTERNALS_VERSION)
  message(FATAL_ERROR
    "Xerces-C++ ${XercesC_VERSION} found, but Source/Framework/Thessel/Xml/XercesInternals.cpp "
    "is written against Xerces-C++ ${LANE_XERCES_INTERNALS_VERSION} only. Check what it uses "
    "(DOMDocumentImpl's constructor and release of a node, castToParentImpl and "
    "DOMParentNode::appendChildFast, XMLScanner::getLocator) against the headers of "
    "${XercesC_VERSION}, then set LANE_XERCES_INTERNALS_VERSION in "
    "Source/Framework/Thessel/XercesInternalsVersion.cmake and the version test in "
    "XercesInternals.cpp to it.")
endif()

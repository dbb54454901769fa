// An XML document addressed by XPath. Other libraries get wrappers from ThesselFactory
// and delete them when done; deleting through an XMLDataWrapper pointer releases the
// whole document.
#pragma once

#include "WinTypes.h"

class XMLDataWrapper
{
public:
    virtual ~XMLDataWrapper() {}

    // Non-zero while a document is loaded.
    virtual BOOL Loaded() = 0;

    // A new wrapper holding a deep copy of the document, or null when there is nothing to
    // copy. The caller owns the result and deletes it. Any thread; the wrapper locks itself.
    virtual XMLDataWrapper* Clone() = 0;
};

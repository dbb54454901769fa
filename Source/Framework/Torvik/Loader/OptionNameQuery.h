// Option names go into "Config[@Name=...]" queries as XPath literals made the way the
// data containers make theirs, so a name holding an apostrophe or a quote is still found
// and never changes the query.
#pragma once

#include "TypedDataContainer.h"
#include "ZelkString.h"

class OptionNameQuery : private TypedDataContainer
{
public:
    // "Config[@Name=<literal>]" for the name.
    static zelkString ConfigEntry(const zelkString& sName) { return "Config[@Name=" + QuoteXPathValue(sName) + "]"; }

private:
    OptionNameQuery() = delete;
};

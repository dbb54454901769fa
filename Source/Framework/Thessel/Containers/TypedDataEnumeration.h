// The base of every generated enumeration class. It holds nothing: each enumeration class
// keeps its own value and converts it between number and name itself. Through a pointer to
// this base an enumeration object can only be deleted, which is how the data classes that
// hold lists of enumerated values on the heap release them.
#pragma once

class TypedDataEnumeration
{
public:
    TypedDataEnumeration() = default;
    TypedDataEnumeration(const TypedDataEnumeration&) = default;
    virtual ~TypedDataEnumeration();
};

#include "TypedDataEnumeration.h"

// Defined here so that the class's virtual table and type information live in libthessel
// alone, shared by every library that derives from it.
TypedDataEnumeration::~TypedDataEnumeration() {}
